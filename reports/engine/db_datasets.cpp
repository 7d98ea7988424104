// Report datasets over platform datasets, the master link, tables, queries with their
// parameters, and the query assistants.
#include "reports/engine/db_datasets.h"

#include <algorithm>

#include "core/exception.h"
#include "core/strings.h"
#include "platform/components/filer.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/text/case_mapping.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/resources.h"
#include "reports/foundation/variant_rules.h"
#include "reports/foundation/xml_codecs.h"
#include "reports/foundation/xml_document.h"
#include "reports/model/data/report_datasets.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/template/template_collections.h"
#include "reports/model/template/template_schema.h"

namespace qv::report {

namespace pc = platform::components;
namespace pd = platform::data;

namespace {

const bool kDbDatasetMessages = [] {
  foundation::ReportMessages().Register({
      {u"dbNotConn", u"DataSet %s is not connected to data"},
      {u"dbFldNotFound", u"Field not found:"},
  });
  return true;
}();

// Types not listed, blobs and unknown ones included, come out as numeric. A caller that must not
// treat a blob as a number has to sort it out first, as UpdateFieldDef does.
report::FieldType ReportFieldType(pd::FieldType t) {
  switch (t) {
    case pd::FieldType::ftString:
    case pd::FieldType::ftFixedChar:
    case pd::FieldType::ftWideString:
    case pd::FieldType::ftMemo:
    case pd::FieldType::ftFmtMemo:
    case pd::FieldType::ftGuid:
      return FieldType::fftString;
    case pd::FieldType::ftBoolean:
      return FieldType::fftBoolean;
    case pd::FieldType::ftDate:
    case pd::FieldType::ftTime:
    case pd::FieldType::ftDateTime:
    case pd::FieldType::ftTimeStamp:
      return FieldType::fftDateTime;
    default:
      return FieldType::fftNumeric;
  }
}

bool DbIsWideType(pd::FieldType t) {
  return t == pd::FieldType::ftWideString || t == pd::FieldType::ftFixedChar ||
         t == pd::FieldType::ftMemo;
}

bool DbIsDateType(pd::FieldType t) {
  return t == pd::FieldType::ftDate || t == pd::FieldType::ftTime ||
         t == pd::FieldType::ftDateTime || t == pd::FieldType::ftTimeStamp;
}

bool DbIsIntegerType(pd::FieldType t) {
  return t == pd::FieldType::ftShortint || t == pd::FieldType::ftByte ||
         t == pd::FieldType::ftSmallint || t == pd::FieldType::ftInteger ||
         t == pd::FieldType::ftWord || t == pd::FieldType::ftLargeint ||
         t == pd::FieldType::ftAutoInc;
}

bool DbIsRealType(pd::FieldType t) {
  return t == pd::FieldType::ftFloat || t == pd::FieldType::ftSingle ||
         t == pd::FieldType::ftCurrency || t == pd::FieldType::ftBCD ||
         t == pd::FieldType::ftFMTBcd;
}

// The names are matched to pd::FieldType by position, so they must stay in the enumeration's
// order; one inserted in the middle would rename the types after it.
const pc::EnumInfo& DbFieldTypeInfo() {
  static const pc::EnumInfo info{
      u"TFieldType",
      {u"ftUnknown",  u"ftString",      u"ftSmallint", u"ftInteger",   u"ftWord",
       u"ftBoolean",  u"ftFloat",       u"ftCurrency", u"ftBCD",       u"ftDate",
       u"ftTime",     u"ftDateTime",    u"ftBytes",    u"ftVarBytes",  u"ftAutoInc",
       u"ftBlob",     u"ftMemo",        u"ftGraphic",  u"ftFmtMemo",   u"ftParadoxOle",
       u"ftDBaseOle", u"ftTypedBinary", u"ftCursor",   u"ftFixedChar", u"ftWideString",
       u"ftLargeint", u"ftADT",         u"ftArray",    u"ftReference", u"ftDataSet",
       u"ftOraBlob",  u"ftOraClob",     u"ftVariant",  u"ftInterface", u"ftIDispatch",
       u"ftGuid",     u"ftTimeStamp",   u"ftFMTBcd",   u"ftShortint",  u"ftByte",
       u"ftSingle"}};
  return info;
}

}  // namespace

// ---- database dataset --------------------------------------------------------------

const ClassInfo& DBDataset::StaticClassInfo() {
  using D = DBDataset;
  // DataSetOptions keeps just its two lowest bits, so a stored 7 is read as 3.
  static const ClassInfo info(
      u"TrpDBDataset", &CustomDBDataSet::StaticClassInfo(),
      pc::PropertyTable<D>()
          .Boolean(
              u"BCDToCurrency", [](const D& d) { return d.BCDToCurrency; },
              [](D& d, bool v) { d.BCDToCurrency = v; })
          .Default(0)
          .Integer(
              u"DataSetOptions", [](const D& d) { return static_cast<int32_t>(d.DataSetOptions); },
              [](D& d, int32_t v) { d.DataSetOptions = static_cast<uint32_t>(v) & 3u; })
          .Default(0)
          .Take(),
      pc::ComponentFactory<DBDataset>());
  return info;
}

DBDataset::DBDataset(pc::Component* owner) : CustomDBDataSet(owner) {}

// The installed handlers capture this object, so the dataset must get its own ones back before the
// object goes.
DBDataset::~DBDataset() {
  Unhook();
}

// A dataset set directly wins over a data source. The setters clear the other link when given a
// value, so at most one is in place; setting null leaves the other alone.
pd::DataSet* DBDataset::GetDataSet() const {
  if (dataSet_) return dataSet_;
  return dataSource_ ? dataSource_->GetDataSet() : nullptr;
}

void DBDataset::SetDataSet(pd::DataSet* dataSet) {
  dataSet_ = dataSet;
  if (dataSet) dataSource_ = nullptr;
}

void DBDataset::SetDataSource(pd::DataSource* source) {
  dataSource_ = source;
  if (source) dataSet_ = nullptr;
}

// A dataset being destroyed is just forgotten. Its old handlers are not put back, since there is
// soon nothing left to hold them.
void DBDataset::Notification(pc::Component* component, pc::Operation operation) {
  CustomDBDataSet::Notification(component, operation);
  if (operation != pc::Operation::Remove) return;
  if (component == dataSet_) dataSet_ = nullptr;
  if (component == dataSource_) dataSource_ = nullptr;
  if (component == hooked_) hooked_ = nullptr;
}

// Puts this object in front of the dataset's events: its own step runs first, then the handler
// found there. A second call for the same dataset returns at once, as saving again would store our
// handlers as the former ones and make them call themselves.
void DBDataset::Hook() {
  pd::DataSet* ds = GetDataSet();
  if (!ds || hooked_ == ds) return;
  Unhook();
  hooked_ = ds;
  saveAfterOpen_ = ds->AfterOpen;
  saveBeforeClose_ = ds->BeforeClose;
  saveAfterRefresh_ = ds->AfterRefresh;
  saveFieldsChanged_ = ds->OnFieldsChanged;
  ds->AfterOpen = [this](pd::DataSet& sender) {
    DataSetAfterOpen();
    if (saveAfterOpen_) saveAfterOpen_(sender);
  };
  ds->BeforeClose = [this](pd::DataSet& sender) {
    DataSetBeforeClose();
    if (saveBeforeClose_) saveBeforeClose_(sender);
  };
  // A refresh rebuilds the fields only if OnFieldsChanged has raised the flag since the last
  // update.
  ds->AfterRefresh = [this](pd::DataSet& sender) {
    if (needFieldsUpdate_) UpdateFields();
    if (saveAfterRefresh_) saveAfterRefresh_(sender);
  };
  ds->OnFieldsChanged = [this](pd::DataSet& sender) {
    needFieldsUpdate_ = true;
    if (saveFieldsChanged_) saveFieldsChanged_(sender);
  };
}

// Gives the four saved handlers back. It overwrites what is there, so nobody else may install
// handlers on the dataset between Hook and Unhook.
void DBDataset::Unhook() {
  if (!hooked_) return;
  hooked_->AfterOpen = std::move(saveAfterOpen_);
  hooked_->BeforeClose = std::move(saveBeforeClose_);
  hooked_->AfterRefresh = std::move(saveAfterRefresh_);
  hooked_->OnFieldsChanged = std::move(saveFieldsChanged_);
  // A moved-from std::function has an unspecified state, so the copies are emptied explicitly; the
  // next Hook or a late call then finds none.
  saveAfterOpen_ = saveBeforeClose_ = saveAfterRefresh_ = saveFieldsChanged_ = nullptr;
  hooked_ = nullptr;
}

// Prepares a run without opening the dataset; that waits for the first access through EnsureOpen.
// With neither a dataset nor a source it throws, naming this component.
void DBDataset::Initialize() {
  if (!GetDataSet())
    throw core::Exception(core::Format(foundation::ReportMessages().Get(u"dbNotConn"), {Name()}));
  (void)kDbDatasetMessages;
  Hook();
  eof_ = false;
  opened_ = false;
}

// The order counts: the cursor returns to the user's record while the dataset is still active,
// then the dataset may close, and the hooks go last so that the close still reaches
// DataSetBeforeClose.
void DBDataset::Finalize() {
  pd::DataSet* ds = GetDataSet();
  if (ds && hasBookmark_ && ds->Active()) {
    try {
      ds->GotoBookmark(bookmark_);
    } catch (const pd::DataError&) {
      // The record is gone: the dataset stays where the run left it.
    }
  }
  bookmark_.clear();
  hasBookmark_ = false;
  if (CloseDataSource()) Close();
  Unhook();
  opened_ = false;
}

void DBDataset::DataSetAfterOpen() {
  OpeningFieldDefs();
  UpdateFields();
}

// Also reached when someone else closes the dataset. A bookmark does not outlive the open dataset,
// and the cleared opened_ makes the next EnsureOpen open it again.
void DBDataset::DataSetBeforeClose() {
  bookmark_.clear();
  hasBookmark_ = false;
  opened_ = false;
}

void DBDataset::UpdateFields() {
  needFieldsUpdate_ = false;
}

// Checks the dataset as well as the flag, because the dataset may have been closed behind this
// object's back.
void DBDataset::EnsureOpen() {
  pd::DataSet* ds = GetDataSet();
  if (!opened_ || !ds || !ds->Active()) Open();
}

// Opens the dataset if that is allowed, loads the field definitions and notes the starting record.
// A dataset that was already active is used as it stands.
void DBDataset::Open() {
  pd::DataSet* ds = GetDataSet();
  if (ds) {
    const bool wasActive = ds->Active();
    if (!wasActive && OpenDataSource()) ds->Open();
    // An open dataset gave no after-open of its own.
    if (wasActive || hooked_ != ds) DataSetAfterOpen();
    // The current record is remembered only if the range starts or ends on it. This must happen
    // here, before First moves the cursor away.
    if (ds->Active() &&
        (RangeBegin() == RangeBegin::rbCurrent || RangeEnd() == RangeEnd::reCurrent)) {
      bookmark_ = ds->GetBookmark();
      hasBookmark_ = true;
    } else {
      bookmark_.clear();
      hasBookmark_ = false;
    }
  }
  // Set before the base class opens, so that an EnsureOpen reached from there does not open an
  // active dataset a second time.
  opened_ = true;
  CustomDBDataSet::Open();
}

void DBDataset::Close() {
  CustomDBDataSet::Close();
  DataSetBeforeClose();
  if (pd::DataSet* ds = GetDataSet(); ds && CloseDataSource()) ds->Close();
}

// A range that begins at the current record goes back to the bookmark taken in Open; other ranges
// start at the dataset's first record.
void DBDataset::First() {
  EnsureOpen();
  if (pd::DataSet* ds = GetDataSet(); ds && ds->Active()) {
    if (RangeBegin() == RangeBegin::rbCurrent && hasBookmark_)
      ds->GotoBookmark(bookmark_);
    else
      ds->First();
  }
  eof_ = false;
  CustomDBDataSet::First();
}

// Moves on, unless that would leave the last record of the range. The end marks are worked out
// before the move, while the cursor is still on the record just printed.
void DBDataset::Next() {
  EnsureOpen();
  eof_ = false;
  pd::DataSet* ds = GetDataSet();
  if (ds && ds->Active()) {
    // Leaving the bookmarked record ends a range that stops at the current one. The flag is needed
    // because the dataset itself may have more records.
    if (RangeEnd() == RangeEnd::reCurrent && hasBookmark_ && ds->GetBookmark() == bookmark_)
      eof_ = true;
    // With RangeEndCount 3 and recNo_ 2 the test is 3 >= 3: the third record was the last one, and
    // the dataset stays on it instead of fetching a fourth.
    const bool lastOfCount = RangeEnd() == RangeEnd::reCount && recNo_ + 1 >= RangeEndCount();
    // A range that both begins and ends at the current record holds that one record, so the cursor
    // is left there.
    const bool single = RangeEnd() == RangeEnd::reCurrent && RangeBegin() == RangeBegin::rbCurrent;
    if (!lastOfCount && !single) ds->Next();
  }
  CustomDBDataSet::Next();
}

void DBDataset::Prior() {
  EnsureOpen();
  if (pd::DataSet* ds = GetDataSet(); ds && ds->Active()) ds->Prior();
  CustomDBDataSet::Prior();
}

// A missing or inactive dataset counts as finished, so a loop over the records ends instead of
// running on without data.
bool DBDataset::Eof() {
  EnsureOpen();
  pd::DataSet* ds = GetDataSet();
  return CustomDBDataSet::Eof() || !ds || !ds->Active() || ds->Eof() || eof_;
}

// Does not open the dataset: a closed one reports 0.
int32_t DBDataset::RecordCount() {
  pd::DataSet* ds = GetDataSet();
  return ds && ds->Active() ? ds->RecordCount() : 0;
}

// Takes the alias or the real name. Null covers both an unknown field and a closed dataset, so
// callers that read data call EnsureOpen first.
pd::Field* DBDataset::FieldOf(StringView field) {
  pd::DataSet* ds = GetDataSet();
  if (!ds || !ds->Active()) return nullptr;
  return ds->FindField(ConvertAlias(field));
}

// Gives a line such as Field not found: Orders."Total". The report's error list gets it with the
// current object's name in front; the caller gets it bare, ready to show in place of the value.
String DBDataset::NotFound(StringView field) {
  const String line = foundation::ReportMessages().Get(u"dbFldNotFound") + u" " + UserName() +
                      u".\"" + String(field) + u"\"";
  if (Report* report = GetReport()) report->AddError(report->CurObject + u": " + line);
  return line;
}

// An unknown field is recorded as an error and read as null, so the report goes on. The kinds of
// field are then tested in turn: BCD, blob, display text, plain value.
core::Variant DBDataset::GetValue(StringView field) {
  EnsureOpen();
  pd::Field* f = FieldOf(field);
  if (!f) {
    NotFound(ConvertAlias(field));
    return core::Variant::Null();
  }
  const pd::FieldType type = f->DataType();
  // Both option bits must be set; one alone does not switch values to display text.
  const bool asDisplay = (DataSetOptions & 3u) == 3u;
  // BCD numbers become currency, with four exact decimals, or a double, as BCDToCurrency says.
  // Null is sorted out first, since the conversions have no way to show it.
  if (type == pd::FieldType::ftBCD || type == pd::FieldType::ftFMTBcd) {
    if (f->IsNull()) return core::Variant::Null();
    return BCDToCurrency ? core::Variant::FromCurrency(f->AsCurrency())
                         : core::Variant(f->AsFloat());
  }
  // A null blob reads as an empty string and not as null, unlike the other fields. Byte values are
  // passed on undecoded, so that pictures survive.
  if (f->IsBlob()) {
    if (asDisplay) return core::Variant(f->DisplayText());
    if (f->IsNull()) return core::Variant(String());
    const core::Variant v = f->Value();
    if (v.Type() == core::VariantType::ByteString) return v;
    return core::Variant(f->AsString());
  }
  if (asDisplay && f->OnGetText && type == pd::FieldType::ftWideString)
    return core::Variant(f->DisplayText());
  return f->Value();
}

// Does not open the dataset. While it is closed the text is the field's own reference, such as
// Orders."Total", which keeps a layout readable without data.
String DBDataset::GetDisplayText(StringView field) {
  pd::DataSet* ds = GetDataSet();
  if (!ds || !ds->Active()) return UserName() + u".\"" + String(field) + u"\"";
  pd::Field* f = FieldOf(field);
  if (!f) return NotFound(ConvertAlias(field));
  // Wide strings skip the display formatting, unless the field has an OnGetText handler and
  // dsoStringAsDisplayText asks for it.
  if (f->DataType() == pd::FieldType::ftWideString &&
      !(f->OnGetText && (DataSetOptions & dsoStringAsDisplayText)))
    return f->AsString();
  return f->DisplayText();
}

void DBDataset::GetSourceFieldList(pc::StringList& list) {
  list.Clear();
  pd::DataSet* ds = GetDataSet();
  if (!ds) return;
  try {
    // Definitions can be read without running the dataset, so a closed one with none yet loads
    // them instead of opening.
    if (!ds->Active() && ds->GetFieldDefs().Count() == 0) ds->UpdateFieldDefs();
    if (ds->Active()) {
      ds->GetFieldNames(list);
    } else {
      for (int32_t i = 0; i < ds->GetFieldDefs().Count(); ++i)
        list.Add(ds->GetFieldDefs().Items(i)->Name);
    }
    for (int32_t i = 0; i < ds->GetAggFields().Count(); ++i)
      list.Add(ds->GetAggFields().Items(i)->FieldName());
  } catch (const std::exception&) {
    // A dataset that cannot describe itself lists no fields.
  }
}

// The source names are read into a list of their own and turned into aliases one by one; the
// update bracket gathers the changes to the target.
void DBDataset::GetFieldList(pc::StringList& list) {
  pc::StringList source;
  GetSourceFieldList(source);
  list.BeginUpdate();
  list.Clear();
  for (int32_t i = 0; i < source.Count(); ++i) list.Add(GetAlias(source.Strings(i)));
  list.EndUpdate();
}

bool DBDataset::IsBlobField(StringView field) {
  pd::Field* f = FieldOf(field);
  return f && f->IsBlob();
}

bool DBDataset::IsMemoBlobField(StringView field) {
  pd::Field* f = FieldOf(field);
  return f && (f->DataType() == pd::FieldType::ftMemo || f->DataType() == pd::FieldType::ftFmtMemo);
}

bool DBDataset::IsWideMemoBlobField(StringView field) {
  pd::Field* f = FieldOf(field);
  return f && f->IsBlob() && DbIsWideType(f->DataType());
}

namespace {

// Blob types whose bytes are text.
bool DbIsTextBlobType(pd::FieldType t) {
  return t == pd::FieldType::ftString || t == pd::FieldType::ftMemo ||
         t == pd::FieldType::ftFixedChar || t == pd::FieldType::ftWideString;
}

// The blob's bytes: a byte value as it stands, a text value in the field's native form
// (UTF-16 for wide strings, UTF-8 otherwise) without a terminator.
std::string DbBlobBytes(const pd::Field& f) {
  const core::Variant v = f.Value();
  if (v.IsNull() || v.IsEmpty()) return std::string();
  if (v.Type() == core::VariantType::ByteString) return v.AsByteString();
  const String text = core::VariantToText(v);
  // Two bytes per character and no byte-order mark: "ab" gives four bytes.
  if (f.DataType() == pd::FieldType::ftWideString)
    return std::string(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
  return core::U8(text);
}

// Bytes read as text: UTF-16 after its byte-order mark, else UTF-8 (its mark skipped).
String DbTextOfBytes(const std::string& bytes) {
  if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF &&
      static_cast<uint8_t>(bytes[1]) == 0xFE) {
    // The two mark bytes are skipped and the rest is joined low byte first: FF FE 41 00 gives "A".
    // An odd last byte is dropped by the division.
    String text((bytes.size() - 2) / 2, u'\0');
    for (size_t i = 0; i < text.size(); ++i)
      text[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 + 2 * i]) |
                                      static_cast<uint8_t>(bytes[3 + 2 * i]) << 8);
    return text;
  }
  if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
    return core::U16(std::string_view(bytes).substr(3));
  return core::U16(bytes);
}

// The blob's text: a text value's own, a byte value's decoded.
String DbBlobText(const pd::Field& f) {
  const core::Variant v = f.Value();
  if (v.IsNull() || v.IsEmpty()) return String();
  if (v.Type() == core::VariantType::ByteString) return DbTextOfBytes(v.AsByteString());
  return core::VariantToText(v);
}

}  // namespace

// Fills a string list with the blob's text or a stream with its bytes; a target of another class
// is left untouched. A missing field or one that is no blob also changes nothing, so the target
// keeps what it held.
void DBDataset::AssignBlobTo(StringView field, pc::Object* target) {
  EnsureOpen();
  pd::Field* f = FieldOf(field);
  if (!f || !f->IsBlob() || !target) return;
  auto* list = dynamic_cast<pc::StringList*>(target);
  auto* blob = dynamic_cast<BlobStream*>(target);
  // Cleared even for an empty blob, or the previous record's contents would stay. The final seek
  // lets the reader start at the first byte.
  auto writeStream = [blob](const std::string& bytes) {
    blob->Stream.Clear();
    if (!bytes.empty()) blob->Stream.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
    blob->Stream.Seek(0, core::SeekOrigin::Begin);
  };
  const bool textBlob = DbIsTextBlobType(f->DataType());
  // Display text is for text blobs alone; a picture keeps its bytes even with both options set.
  if (textBlob && (DataSetOptions & 3u) == 3u) {
    if (list) {
      list->Clear();
      list->SetText(f->DisplayText());
    } else if (blob) {
      writeStream(core::U8(f->DisplayText()));
    }
    return;
  }
  if (list) {
    list->Clear();
    list->SetText(DbBlobText(*f));
  } else if (blob) {
    // A string stream takes a text blob's text; every other stream its bytes.
    writeStream(blob->IsStringStream() && DbIsWideType(f->DataType()) ? core::U8(DbBlobText(*f))
                                                                      : DbBlobBytes(*f));
  }
}

bool DBDataset::IsHasMaster() {
  return false;
}

// Takes size and type from the live field if the dataset is active, otherwise from its
// definitions. If neither knows the name, the definition keeps its own type.
void DBDataset::UpdateFieldDef(FieldDef& def, bool needSourceUpdate) {
  pd::DataSet* ds = GetDataSet();
  if (!ds) return;
  pd::FieldType type = pd::FieldType::ftInteger;
  int32_t size = 10;
  try {
    if (needSourceUpdate && !ds->Active()) ds->UpdateFieldDefs();
    if (pd::Field* f = ds->Active() ? ds->FindField(def.FieldName()) : nullptr) {
      type = f->DataType();
      size = f->Size();
    } else if (pd::FieldDef* d = ds->GetFieldDefs().Find(def.FieldName())) {
      type = d->DataType;
      size = d->Size;
    }
  } catch (const std::exception&) {
    // No definitions: the defaults stand.
  }
  // The starting size of 10 is also the lower limit: a text field of 50 sets 50, while a smaller
  // size, such as 0 for a date, leaves the size to at least 10.
  if (size >= 10) def.SetSize(size);
  // Only text, Boolean and date types are passed on. Numbers, blobs and other types keep the
  // definition's type, because ReportFieldType would call them all numeric.
  switch (type) {
    case pd::FieldType::ftString:
    case pd::FieldType::ftMemo:
    case pd::FieldType::ftFixedChar:
    case pd::FieldType::ftWideString:
    case pd::FieldType::ftBoolean:
    case pd::FieldType::ftDate:
    case pd::FieldType::ftTime:
    case pd::FieldType::ftDateTime:
      def.SetFieldType(ReportFieldType(type));
      break;
    default:
      break;
  }
}

bool DBDataset::IsSourceFieldDefsUpdated() {
  pd::DataSet* ds = GetDataSet();
  return ds && (ds->Active() || ds->GetFieldDefs().Count() > 0);
}

// ---- custom dataset, table ---------------------------------------------------------

const ClassInfo& CustomDataset::StaticClassInfo() {
  using D = CustomDataset;
  static const ClassInfo info(
      u"TrpCustomDataset", &DBDataset::StaticClassInfo(),
      pc::PropertyTable<D>()
          .template Reference<DBDataset>(u"Master", &D::Master, &D::SetMaster)
          .String(u"Filter", &D::Filter, &D::SetFilter)
          .Boolean(u"Filtered", &D::Filtered, &D::SetFiltered)
          .Default(0)
          .Take(),
      pc::ComponentFactory<CustomDataset>());
  return info;
}

// A component that owns its dataset also closes it at the end of a run, hence the setting.
CustomDataset::CustomDataset(pc::Component* owner)
    : DBDataset(owner), masterSource_(std::make_unique<pd::DataSource>()) {
  SetCloseDataSource(true);
}

CustomDataset::~CustomDataset() {
  masterSource_->SetDataSet(nullptr);
  SetDataSet(nullptr);
}

// Takes ownership and makes the dataset the current one. The master source is handed over once,
// through a virtual method, so this has to be called from the constructor body of the class that
// overrides it.
void CustomDataset::OwnDataSet(std::unique_ptr<pd::DataSet> dataSet) {
  owned_ = std::move(dataSet);
  SetDataSet(owned_.get());
  if (!masterSourceHanded_) {
    masterSourceHanded_ = true;
    SetMasterSource(masterSource_.get());
  }
}

bool CustomDataset::Active() const {
  pd::DataSet* ds = GetDataSet();
  return ds && ds->Active();
}

void CustomDataset::SetActive(bool on) {
  if (pd::DataSet* ds = GetDataSet()) ds->SetActive(on);
}

pd::Fields* CustomDataset::Fields() const {
  pd::DataSet* ds = GetDataSet();
  return ds ? &ds->GetFields() : nullptr;
}

// The free notification lets the link be dropped when the master is destroyed. The master's
// dataset is looked up at this moment, so the master should have its dataset by now.
void CustomDataset::SetMaster(DBDataset* master) {
  if (master_) master_->RemoveFreeNotification(this);
  master_ = master;
  if (master_) master_->FreeNotification(this);
  masterSource_->SetDataSet(master_ ? master_->GetDataSet() : nullptr);
}

// Splits "detail=master" pairs into the two name lists the driver wants. "OrderId=Id; Line=No"
// gives the master names "Id;No" and the detail names "OrderId;Line". Blank pieces, as after a
// closing semicolon, are dropped.
void CustomDataset::SetMasterFields(const String& value) {
  masterFields_ = value;
  pc::StringList pairs;
  size_t from = 0;
  while (from <= value.size() && !value.empty()) {
    const size_t cut = value.find(u';', from);
    const String piece = value.substr(from, cut == String::npos ? String::npos : cut - from);
    if (!core::Trim(piece).empty()) pairs.Add(core::Trim(piece));
    if (cut == String::npos) break;
    from = cut + 1;
  }
  String masterNames, detailNames;
  for (int32_t i = 0; i < pairs.Count(); ++i) {
    const String pair = pairs.Strings(i);
    const size_t eq = pair.find(u'=');
    String detail = eq == String::npos ? pair : pair.substr(0, eq);
    String masterName = eq == String::npos ? String() : pair.substr(eq + 1);
    if (master_) {
      detail = master_->ConvertAlias(detail);
      masterName = master_->ConvertAlias(masterName);
    }
    masterNames += (masterNames.empty() ? u"" : u";") + masterName;
    detailNames += (detailNames.empty() ? u"" : u";") + detail;
  }
  SetDataSetMasterFields(masterNames);
  // A table finds its detail rows through an index, so the detail names become its index fields. A
  // query does without them and links through its parameters.
  if (auto* table = dynamic_cast<CustomTable*>(this)) table->SetIndexFieldNames(detailNames);
}

String CustomDataset::Filter() const {
  pd::DataSet* ds = GetDataSet();
  return ds ? ds->Filter() : String();
}

void CustomDataset::SetFilter(const String& text) {
  if (pd::DataSet* ds = GetDataSet()) ds->SetFilter(text);
}

bool CustomDataset::Filtered() const {
  pd::DataSet* ds = GetDataSet();
  return ds && ds->Filtered();
}

void CustomDataset::SetFiltered(bool on) {
  if (pd::DataSet* ds = GetDataSet()) ds->SetFiltered(on);
}

// When the master is destroyed, the source is emptied along with the pointer, or the driver would
// go on reading the old master's dataset.
void CustomDataset::Notification(pc::Component* component, pc::Operation operation) {
  DBDataset::Notification(component, operation);
  if (operation == pc::Operation::Remove && component == master_) {
    master_ = nullptr;
    masterSource_->SetDataSet(nullptr);
  }
}

// A pasted copy arrives with the user name of its original. If another dataset has that name,
// compared without regard to case, the copy falls back to its component name, as expressions find
// datasets by user name.
void CustomDataset::OnPaste() {
  Report* report = GetReport();
  if (!report) return;
  ReportDataSets& sets = report->DataSets();
  bool listed = false;
  for (int32_t i = 0; i < sets.Count(); ++i) {
    DataSet* other = sets.Items(i)->DataSet();
    if (other == this)
      listed = true;
    else if (other && platform::text::CompareText(other->UserName(), UserName()) == 0)
      SetUserName(Name());
  }
  if (!listed) sets.Add(this);
  RefreshDataTree();
}

void CustomDataset::RefreshDataTree() const {
  Report* report = GetReport();
  if (CustomDesigner* designer = report ? report->Designer() : nullptr) designer->UpdateDataTree();
}

void CustomDataset::SetParent(Component* parent) {
  DBDataset::SetParent(parent);
  Report* report = GetReport();
  // A component dropped on a page of the designer joins the report's datasets; one
  // being read from a template is listed by the template's own "Datasets".
  if (!parent || !report || IsLoading() || !(IsDesigning() || report->Designer())) return;
  // A component moved from one parent to another comes through here again and must not be listed
  // twice.
  if (report->DataSets().Find(this)) return;
  report->DataSets().Add(this);
  RefreshDataTree();
}

void CustomDataset::SetUserName(const String& name) {
  // Compared before the base class stores the new name; afterwards the two would be equal and the
  // tree would not be redrawn.
  const bool changed = name != UserName();
  DBDataset::SetUserName(name);
  if (changed) RefreshDataTree();
}

void CustomDataset::FillCaptionLines(std::vector<String>& lines) {
  DBDataset::FillCaptionLines(lines);
  if (UserName() != Name()) lines.push_back(u"( " + UserName() + u" )");
}

const ClassInfo& CustomTable::StaticClassInfo() {
  using D = CustomTable;
  static const ClassInfo info(
      u"TrpCustomTable", &CustomDataset::StaticClassInfo(),
      pc::PropertyTable<D>()
          .String(u"MasterFields", &D::MasterFields, &D::SetMasterFields)
          .String(
              u"TableName", [](const D& d) { return d.TableName(); },
              [](D& d, const String& v) { d.SetTableName(v); })
          .String(
              u"IndexName", [](const D& d) { return d.IndexName(); },
              [](D& d, const String& v) { d.SetIndexName(v); })
          .String(
              u"IndexFieldNames", [](const D& d) { return d.IndexFieldNames(); },
              [](D& d, const String& v) { d.SetIndexFieldNames(v); })
          .Take(),
      pc::ComponentFactory<CustomTable>());
  return info;
}

// ---- parameters ----------------------------------------------------------------------

const ClassInfo& ParamItem::StaticClassInfo() {
  using P = ParamItem;
  static const ClassInfo info(
      u"TrpParamItem", &pc::CollectionItem::StaticClassInfo(),
      pc::PropertyTable<P>()
          .String(u"Name", &P::Name, &P::SetName)
          .Enumeration(
              u"DataType", DbFieldTypeInfo(), [](const P& p) { return p.DataType; },
              [](P& p, pd::FieldType v) { p.DataType = v; })
          .String(
              u"Expression", [](const P& p) { return p.Expression; },
              [](P& p, const String& v) { p.Expression = v; })
          .Take(),
      [](pc::Component*) -> pc::Persistent* { return new ParamItem(); });
  return info;
}

// Copies the computed value as well as the settings; Params::UpdateParams relies on that to carry
// values over. A source of another class is ignored.
void ParamItem::Assign(const pc::Persistent& source) {
  const auto* other = dynamic_cast<const ParamItem*>(&source);
  if (!other) return;
  name_ = other->name_;
  DataType = other->DataType;
  Expression = other->Expression;
  Value = other->Value;
}

Params::Params() : pc::Collection([] { return std::make_unique<ParamItem>(); }) {}

const ClassInfo& Params::StaticClassInfo() {
  static const ClassInfo info(u"TrpParams", &pc::Collection::StaticClassInfo(), {});
  return info;
}

// The cast holds because the collection's factory makes nothing but ParamItem objects.
ParamItem* Params::GetParam(int32_t index) const {
  return static_cast<ParamItem*>(Items(index));
}

// Names are compared without regard to case. With duplicates in the list the first one is found.
int32_t Params::IndexOf(StringView name) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (platform::text::CompareText(GetParam(i)->Name(), name) == 0) return i;
  return -1;
}

ParamItem* Params::Find(StringView name) const {
  const int32_t i = IndexOf(name);
  return i < 0 ? nullptr : GetParam(i);
}

// Lists the names after colons in the order they occur, repeats included. "a = :x and b = ':y' and
// c = ::z" gives just x: quoted text is passed over and a double colon is not a parameter.
std::vector<String> ScanSQLParameters(StringView sql) {
  std::vector<String> names;
  const size_t n = sql.size();
  size_t i = 0;
  auto isQuote = [](char16_t c) { return c == u'"' || c == u'\'' || c == u'`'; };
  while (i < n) {
    const char16_t c = sql[i];
    if (isQuote(c)) {
      // A doubled quote inside a string needs no case of its own: 'it''s' is read as two strings
      // side by side. An unclosed quote ends the scan.
      const size_t close = sql.find(c, i + 1);
      i = close == StringView::npos ? n : close + 1;
    } else if (c == u':') {
      if (i + 1 < n && sql[i + 1] == u':') {
        i += 2;  // a literal colon
        continue;
      }
      size_t j = i + 1;
      // A quoted name may contain blanks: :"Order No" gives Order No, without the quotes.
      if (j < n && isQuote(sql[j])) {
        const char16_t q = sql[j];
        const size_t close = sql.find(q, j + 1);
        const size_t end = close == StringView::npos ? n : close;
        names.emplace_back(sql.substr(j + 1, end - j - 1));
        i = close == StringView::npos ? n : close + 1;
      } else {
        // An unquoted name runs up to a space, line break, closing bracket, comma or semicolon, so
        // an operator after it needs a space in front.
        while (j < n && sql[j] != u'\n' && sql[j] != u'\r' && sql[j] != u' ' && sql[j] != u')' &&
               sql[j] != u',' && sql[j] != u';')
          ++j;
        names.emplace_back(sql.substr(i + 1, j - i - 1));
        i = j;
      }
    } else {
      ++i;
    }
  }
  return names;
}

// Rebuilds the list from the SQL text but keeps what the user entered. Going from ":a, :b" to ":b,
// :c", b keeps its type, expression and value, c starts empty and a is gone.
void Params::UpdateParams(StringView sql) {
  // The new items are completed aside because Find still reads the old ones; clearing the
  // collection first would lose their settings.
  std::vector<std::unique_ptr<ParamItem>> made;
  for (const String& name : ScanSQLParameters(sql)) {
    if (IgnoreDuplicates) {
      bool seen = false;
      for (auto& m : made) seen = seen || platform::text::CompareText(m->Name(), name) == 0;
      if (seen) continue;
    }
    auto item = std::make_unique<ParamItem>();
    if (ParamItem* old = Find(name)) item->Assign(*old);
    // Set after Assign, which copies the old item's name: the spelling in the SQL wins if just the
    // case has changed.
    item->SetName(name);
    made.push_back(std::move(item));
  }
  BeginUpdate();
  Clear();
  for (auto& m : made) Add()->Assign(*m);
  EndUpdate();
}

// ---- assistants ----------------------------------------------------------------------

QueryAssistantClassRepository& QueryAssistantClassRepository::Instance() {
  static QueryAssistantClassRepository repository;
  return repository;
}

// Several factories can stand under one query class, told apart by key. Registering a key again
// changes nothing, and the class name is compared without regard to case.
void QueryAssistantClassRepository::RegisterClass(StringView queryClass, const void* key,
                                                  Factory factory) {
  for (Entry& e : entries_)
    if (platform::text::CompareText(e.QueryClass, queryClass) == 0) {
      for (auto& c : e.Classes)
        if (c.first == key) return;
      e.Classes.emplace_back(key, std::move(factory));
      return;
    }
  entries_.push_back({String(queryClass), {{key, std::move(factory)}}});
}

void QueryAssistantClassRepository::UnregisterClass(StringView queryClass, const void* key) {
  for (auto it = entries_.begin(); it != entries_.end(); ++it) {
    if (platform::text::CompareText(it->QueryClass, queryClass) != 0) continue;
    auto& classes = it->Classes;
    classes.erase(std::remove_if(classes.begin(), classes.end(),
                                 [key](const auto& c) { return c.first == key; }),
                  classes.end());
    // An entry without factories is removed. The method must return right after, since erasing has
    // made the iterator invalid.
    if (classes.empty()) entries_.erase(it);
    return;
  }
}

// The factory registered last wins, and removing it brings the one before it back. The result is
// empty if the class has none, so callers must test it before the call.
QueryAssistantClassRepository::Factory QueryAssistantClassRepository::GetAssistantClass(
    StringView queryClass) const {
  for (const Entry& e : entries_)
    if (platform::text::CompareText(e.QueryClass, queryClass) == 0 && !e.Classes.empty())
      return e.Classes.back().second;
  return nullptr;
}

// ---- query -------------------------------------------------------------------------

namespace {

// What a query adds to its type in the template schema: the nested "Parameters".
class SchemaCustomQueryExtension : public CustomClassExtension {
 public:
  String ClassName() const override { return u"TrpCustomQueryExtension"; }
  const pc::ClassInfo& GetClassType() const override { return CustomQuery::StaticClassInfo(); }
  void WriteAncestorsProperties(XSDSchemeBuilder& builder, foundation::XMLItem* node,
                                const pc::ClassInfo&, StringView) const override {
    // The sequence goes in as the first child of the type's node, ahead of what was written there
    // before.
    foundation::XMLItem* seq = XSDHelper::CreateNode(XSDNodeName::rfXSNodeSequence, nullptr);
    node->InsertItem(0, seq);
    // An empty list with one item added serves as the model for describing an item; it lives just
    // for this call.
    report::Params sample;
    XSDHelper::SetOccursForElement(builder.AddCollectionElement(report::Params::StaticClassInfo(),
                                                                ParamItem::StaticClassInfo(),
                                                                u"Parameters", seq, sample.Add()),
                                   0, 1);
  }
};

}  // namespace

void RegisterQuerySchemaExtension() {
  // Registered once; removed from the registry when the program ends.
  static const struct Registration {
    // Held as a member, so it exists before the constructor registers it and is destroyed only
    // after the destructor has taken it out of the registry.
    SchemaCustomQueryExtension Extension;
    Registration() { XSDSchemeExtensions::AddExtension(Extension); }
    ~Registration() { XSDSchemeExtensions::RemoveExtension(Extension); }
  } registration;
  (void)registration;
}

const ClassInfo& CustomQuery::StaticClassInfo() {
  using Q = CustomQuery;
  static const ClassInfo info(
      u"TrpCustomQuery", &CustomDataset::StaticClassInfo(),
      pc::PropertyTable<Q>()
          .Boolean(u"IgnoreDupParams", &Q::IgnoreDupParams, &Q::SetIgnoreDupParams)
          .Object(u"Params", [](Q& q) -> pc::Persistent* { return &q.Params(); })
          .Holds(&report::Params::StaticClassInfo)
          .Object(u"SQL",
                  [](Q& q) -> pc::Persistent* {
                    // A query without a driver list has no text to keep.
                    static pc::StringList none;
                    pc::StringList* lines = q.SQL();
                    return lines ? lines : &none;
                  })
          .String(
              u"SQLSchema", [](const Q& q) { return q.SQLSchema; },
              [](Q& q, const String& v) { q.SQLSchema = v; })
          .Take(),
      pc::ComponentFactory<CustomQuery>());
  return info;
}

CustomQuery::CustomQuery(pc::Component* owner)
    : CustomDataset(owner), params_(std::make_unique<report::Params>()) {
  // The plain assistant stands until InstallDriverHooks finds a registered one for the query's
  // class.
  assistant_ = std::make_unique<QueryAssistant>(this);
}

// The handlers capture this object and must come off the driver. The driver is still alive here,
// because the base class that owns it is destroyed after this destructor.
CustomQuery::~CustomQuery() {
  if (hookedDriver_) {
    hookedDriver_->BeforeOpen = std::move(saveBeforeOpen_);
    hookedDriver_->BeforeRefresh = std::move(saveBeforeRefresh_);
  }
}

// To be called from the derived constructor after OwnDataSet, when both the driver and the SQL
// list exist. The guards hook each of them once, so a repeated call does not chain the handlers to
// themselves.
void CustomQuery::InstallDriverHooks() {
  pd::DataSet* driver = GetDataSet();
  if (driver && !hookedDriver_) {
    hookedDriver_ = driver;
    saveBeforeOpen_ = driver->BeforeOpen;
    saveBeforeRefresh_ = driver->BeforeRefresh;
    // Parameters are refreshed before the former handler runs, so that handler sees the values the
    // query will use and can still change them.
    driver->BeforeOpen = [this](pd::DataSet& sender) {
      UpdateParams();
      if (saveBeforeOpen_) saveBeforeOpen_(sender);
    };
    driver->BeforeRefresh = [this](pd::DataSet& sender) {
      DataSetBeforeRefresh();
      if (saveBeforeRefresh_) saveBeforeRefresh_(sender);
    };
  }
  if (pc::StringList* lines = SQL(); lines && !sqlHooked_) {
    sqlHooked_ = true;
    saveSQLChange_ = lines->OnChange;
    // Here the former handler goes first; the parameters are then built from the text it has left
    // behind.
    lines->OnChange = [this](pc::StringList& sender) {
      if (saveSQLChange_) saveSQLChange_(sender);
      SQLChanged();
    };
  }
  // At this point ClassName() gives the class whose constructor is running, so a factory is found
  // for that class and not for one derived from it.
  if (auto factory = QueryAssistantClassRepository::Instance().GetAssistantClass(ClassName()))
    assistant_ = factory(this);
}

void CustomQuery::DataSetBeforeRefresh() {
  UpdateParams();
}

void CustomQuery::SQLChanged() {
  if (pc::StringList* lines = SQL()) params_->UpdateParams(lines->Text());
}

void CustomQuery::SetSQL(const pc::StringList& lines) {
  if (pc::StringList* own = SQL()) {
    own->Assign(lines);
    // With the hook in place, Assign has already led to SQLChanged through OnChange; without it
    // the parameters have to be rebuilt by hand.
    if (!sqlHooked_) SQLChanged();
  }
}

void CustomQuery::SetIgnoreDupParams(bool on) {
  params_->IgnoreDuplicates = on;
  // Scans the SQL again so the setting takes effect at once: switched off, a name used twice is
  // listed twice again.
  SQLChanged();
}

// For callers that need the parameter to exist: a wrong name throws here, while Params::Find
// answers null.
ParamItem* CustomQuery::ParamByName(StringView name) const {
  ParamItem* item = params_->Find(name);
  if (!item) throw core::Exception(u"Parameter \"" + String(name) + u"\" not found");
  return item;
}

// Carries the report's parameters over to the driver's, matched by name; a driver parameter the
// report does not know is left as it is. Bound tells the caller afterwards which ones still lack a
// value.
void CustomQuery::UpdateDriverParams(pd::Params& driverParams) {
  Report* report = GetReport();
  const bool design = IsLoading() || IsDesigning();
  for (int32_t i = 0; i < driverParams.Count(); ++i) {
    pd::Param* driver = driverParams.Items(i);
    ParamItem* item = params_->Find(driver->Name);
    if (!item) continue;
    // Removes the value of the last run, so a parameter that gets none this time does not keep an
    // old one.
    driver->Clear();
    driver->DataType = item->DataType;
    // In design no expression is calculated. A parameter that has one gets 0 in its place, and the
    // rest count as bound too, so the query can be opened for its fields alone.
    if (design) {
      if (!item->Expression.empty()) driver->SetValue(core::Variant(0));
      driver->Bound = true;
    } else {
      driver->Bound = false;
    }
    if (!core::Trim(item->Expression).empty() && !design && report) {
      // Names this query as the current object, so that an error in the expression is reported
      // against it.
      report->CurObject = Name();
      item->Value = report->Calc(item->Expression);
    }
    // Empty means that nothing was ever assigned, which differs from null. Outside design the
    // parameter stays unbound, and a derived class can fill it from the master record.
    if (item->Value.IsEmpty()) continue;
    const core::Variant& v = item->Value;
    core::Variant bound;
    // Each value keeps the kind its type names; no locale text stands in between.
    if (DbIsDateType(item->DataType)) {
      // A null date stays null, while the branch below turns null of other types into empty text.
      bound = v.IsNull() ? core::Variant::Null() : v;
    } else if (v.IsNull()) {
      bound = core::Variant(String());
    } else if (DbIsIntegerType(item->DataType) || DbIsRealType(item->DataType)) {
      // An integer type is tried as a 64-bit integer before a double, because a double cannot hold
      // each whole number above 2 to the power of 53: 9007199254740993 would become
      // 9007199254740992.
      double d = 0;
      int64_t n = 0;
      if (v.IsText() && !foundation::IsFloat(v.AsString()))
        bound = v;  // not a number: SQLite compares it as the text it is
      else if (DbIsIntegerType(item->DataType) && v.TryAsInt64(n))
        bound = core::Variant(n);
      else if (v.IsText())
        bound = core::Variant(static_cast<double>(foundation::TextToFloat(v.AsString())));
      else if (v.TryAsDouble(d))
        bound = core::Variant(d);
      else
        bound = v;
    } else if (item->DataType == pd::FieldType::ftBoolean) {
      // A Boolean is converted by the report's own rules, so a value that is not Boolean yet is
      // read as expressions read it.
      bound = core::Variant(foundation::VarToBool(v));
    } else if (item->DataType == pd::FieldType::ftUnknown) {
      bound = v;
    } else {
      bound = core::Variant(foundation::VarToText(v));
    }
    driver->SetValue(bound);
    driver->Bound = true;
  }
}

void CustomQuery::ResetNestedProperties() {
  CustomDataset::ResetNestedProperties();
  params_->Clear();
}

bool CustomQuery::ReadNestedProperty(foundation::XMLItem& item) {
  if (!foundation::XMLSameName(item.Name(), u"Parameters"))
    return CustomDataset::ReadNestedProperty(item);
  // The list from the template replaces the present one. With IsAncestor() set, the items already
  // there are kept and the reading adds to them.
  if (!IsAncestor()) params_->Clear();
  ReadCollectionFromXML(*params_, item, this);
  return true;
}

void CustomQuery::WriteNestedProperties(foundation::XMLItem& item, Component* ancestor) {
  CustomDataset::WriteNestedProperties(item, ancestor);
  // A query without parameters writes no "Parameters" element at all, which fits the schema's
  // minimum of 0.
  if (params_->Count() == 0) return;
  // Null if the ancestor is missing or is no query; the parameters are then written without a list
  // to hold them against.
  auto* theirs = dynamic_cast<CustomQuery*>(ancestor);
  WriteCollectionToXML(*params_, u"Parameters", item, true, SerializeState::Template,
                       theirs ? &theirs->Params() : nullptr, this);
}

void CustomQuery::DefineProperties(pc::Filer& filer) {
  CustomDataset::DefineProperties(filer);
  filer.DefineProperty(
      u"Parameters",
      [this](pc::Reader& r) {
        ReadCollection(*params_, r, this);
        // Brings the driver into line with the list just read. During loading this only puts in
        // the design values; expressions are not calculated.
        UpdateParams();
      },
      [this](pc::Writer& w) { WriteCollection(*params_, w, this); }, true);
}

}  // namespace qv::report
