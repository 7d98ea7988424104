// Report datasets: navigation and ranges, user names, host events, field definitions
// of database adapters, and the process-wide dataset list.
#include "reports/model/data/dataset.h"

#include <algorithm>

#include "core/stream.h"
#include "platform/components/filer.h"
#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/text/case_mapping.h"
#include "reports/foundation/report_utils.h"
#include "reports/foundation/variant_rules.h"
#include "reports/foundation/xml_codecs.h"
#include "reports/foundation/xml_document.h"
#include "reports/model/data/report_datasets.h"
#include "reports/model/options/report_options.h"
#include "reports/model/template/report.h"
#include "reports/model/template/template_collections.h"

namespace qv::report {

namespace pc = platform::components;

// ---- the process-wide list ----

GlobalDataSetList& GlobalDataSets() {
  // The list is built on the first call, which a dataset's constructor makes, so datasets that are
  // themselves static objects find it ready and are destroyed before it.
  static GlobalDataSetList list;
  return list;
}

// Stores a plain pointer and takes no ownership; ~DataSet takes it out again. The constructor
// calls this while the user name is still empty, so a dataset enters byName_ later, through
// SetUserName and Rename.
void GlobalDataSetList::Add(DataSet* dataSet) {
  std::lock_guard lock(mutex_);
  items_.push_back(dataSet);
  if (!dataSet->UserName().empty())
    byName_[platform::text::FoldCase(dataSet->UserName())].push_back(dataSet);
}

// Takes the lock and then calls Rename, which takes it again; this works because the mutex is
// recursive. The empty new name makes Rename drop the index entry without adding another.
void GlobalDataSetList::Remove(DataSet* dataSet) {
  std::lock_guard lock(mutex_);
  auto it = std::find(items_.begin(), items_.end(), dataSet);
  if (it != items_.end()) items_.erase(it);
  Rename(dataSet, dataSet->UserName(), StringView());
}

// Moves a dataset between index buckets; items_ is not touched. Names are folded, so a change of
// case alone, such as "Sales" to "SALES", takes the dataset out of its bucket and puts it back in
// the same place.
void GlobalDataSetList::Rename(DataSet* dataSet, StringView oldName, StringView newName) {
  std::lock_guard lock(mutex_);
  if (!oldName.empty()) {
    auto bucket = byName_.find(platform::text::FoldCase(oldName));
    if (bucket != byName_.end()) {
      std::erase(bucket->second, dataSet);
      // Empty buckets are erased, so the index does not keep growing with names no longer in use.
      if (bucket->second.empty()) byName_.erase(bucket);
    }
  }
  // A dataset that is not in items_ gets no index entry, since its place in the order of creation
  // would be unknown.
  if (newName.empty() || std::find(items_.begin(), items_.end(), dataSet) == items_.end()) return;
  // Keep the bucket in order of creation, as a search of the list would find them.
  std::vector<DataSet*>& bucket = byName_[platform::text::FoldCase(newName)];
  auto position = std::find(items_.begin(), items_.end(), dataSet);
  // Finds the first bucket member that does not come before dataSet in items_. With items A, B, C
  // and bucket {A, C}, renaming B passes over A, stops at C and gives {A, B, C}. If every member
  // is older, the dataset goes to the end.
  auto at = std::find_if(bucket.begin(), bucket.end(), [&](DataSet* other) {
    return std::find(items_.begin(), position, other) == position;
  });
  bucket.insert(at, dataSet);
}

DataSet* FindGlobalDataSet(DataSet* dataSet, StringView dsName, pc::Component* owner) {
  // An empty name gives null even when the caller passed a fallback dataset; the later misses give
  // the fallback.
  if (dsName.empty()) return nullptr;
  if (!owner) return dataSet;
  GlobalDataSetList& list = GlobalDataSets();
  std::lock_guard lock(list.mutex_);
  auto bucket = list.byName_.find(platform::text::FoldCase(dsName));
  if (bucket == list.byName_.end()) return dataSet;
  const bool ownerIsReport = dynamic_cast<Report*>(owner) != nullptr;
  for (DataSet* candidate : bucket->second) {
    pc::Component* candidateOwner = candidate->Owner();
    // Skips a candidate only when it belongs to a different report. Datasets owned by something
    // other than a report, or by nothing, stay visible to every report. When the caller's owner is
    // not a report, the first in the bucket wins.
    if (ownerIsReport && candidateOwner != owner && dynamic_cast<Report*>(candidateOwner)) continue;
    return candidate;
  }
  return dataSet;
}

void GetGlobalDataSetList(pc::StringList& list) {
  list.Clear();
  GlobalDataSetList& global = GlobalDataSets();
  // Held across the whole loop because Items() returns a reference to the live vector, which Add
  // and Remove change.
  std::lock_guard lock(global.mutex_);
  list.BeginUpdate();
  for (DataSet* d : global.Items())
    if (!d->UserName().empty() && d->Enabled()) list.AddObject(d->UserName(), d);
  list.EndUpdate();
}

// The two paths treat a miss differently: the global search hands back dataSet, while the report's
// own enabled list gives null and ignores dataSet. Without a report the global search gets a null
// owner and returns dataSet for any non-empty name.
DataSet* Component::FindDataSet(DataSet* dataSet, StringView dsName) {
  Report* report = GetReport();
  if (!report || report->GetEngineOptions().UseGlobalDataSetList)
    return FindGlobalDataSet(dataSet, dsName, report);
  const DataSetItem* item = report->EnabledDataSets().Find(dsName);
  return item ? item->DataSet() : nullptr;
}

// ---- DataSet ----

namespace {

const pc::EnumInfo& RangeBeginInfo() {
  // The names stand in the order of the RangeBegin enumerators, so the default of 0 in the
  // property table means rbFirst.
  static const pc::EnumInfo info{u"TrpRangeBegin", {u"rbFirst", u"rbCurrent"}};
  return info;
}

const pc::EnumInfo& RangeEndInfo() {
  static const pc::EnumInfo info{u"TrpRangeEnd", {u"reLast", u"reCurrent", u"reCount"}};
  return info;
}

}  // namespace

const ClassInfo& DataSet::StaticClassInfo() {
  using D = DataSet;
  // The defaults here repeat the initial values of the members in the class; change both together.
  // UserName has no default.
  static const ClassInfo info(
      u"TrpDataSet", &DialogComponent::StaticClassInfo(),
      pc::PropertyTable<D>()
          .Boolean(u"Enabled", &D::Enabled, &D::SetEnabled)
          .Default(1)
          .Enumeration(u"RangeBegin", RangeBeginInfo(), &D::RangeBegin, &D::SetRangeBegin)
          .Default(0)
          .Enumeration(u"RangeEnd", RangeEndInfo(), &D::RangeEnd, &D::SetRangeEnd)
          .Default(0)
          .Integer(u"RangeEndCount", &D::RangeEndCount, &D::SetRangeEndCount)
          .Default(0)
          .String(u"UserName", &D::UserName, &D::SetUserName)
          .Method(u"OnCheckEOF")
          .Method(u"OnFirst")
          .Method(u"OnNext")
          .Method(u"OnPrior")
          .Take());
  return info;
}

DataSet::DataSet(pc::Component* owner) : DialogComponent(owner) {
  GlobalDataSets().Add(this);
}

DataSet::~DataSet() {
  // The members are still alive in the destructor body, so Remove can read the user name it needs
  // to find the index bucket.
  GlobalDataSets().Remove(this);
}

String DataSet::GetDisplayText(StringView) {
  return String();
}
int32_t DataSet::GetDisplayWidth(StringView) {
  // The same width CustomDBDataSet falls back to for a field without a definition.
  return 10;
}
FieldType DataSet::GetFieldType(StringView) {
  return FieldType::fftNumeric;
}
core::Variant DataSet::GetValue(StringView) {
  return core::Variant::Null();
}
void DataSet::GetSourceFieldList(pc::StringList& list) {
  list.Clear();
}
int32_t DataSet::FieldsCount() {
  return 0;
}
bool DataSet::IsBlobField(StringView) {
  return false;
}
void DataSet::AssignBlobTo(StringView, pc::Object*) {}
void DataSet::GetFieldList(pc::StringList& list) {
  list.Clear();
}
void DataSet::GetFieldDefsList(pc::StringList& list) {
  list.Clear();
}
void DataSet::UpdateFieldDefs(bool, const pc::StringList*) {}
Component* DataSet::CreateFieldBindComponent(StringView, pc::Component*) {
  return nullptr;
}

// Asks the virtual GetFieldList on each call, so the answer follows the descendant's current list.
// With the base's empty list it is false for every name.
bool DataSet::HasField(StringView field) {
  pc::StringList list;
  GetFieldList(list);
  return list.IndexOf(field) >= 0;
}

void DataSet::Open() {
  if (OnOpen) OnOpen(*this);
}

void DataSet::Close() {
  if (OnClose) OnClose(*this);
}

// Record numbers start at 0. Number and end flag are reset before the event, so a handler already
// sees the first record's state.
void DataSet::First() {
  recNo_ = 0;
  eofFlag_ = false;
  if (OnFirst) OnFirst(*this);
}

// In a count range, the step past the last record sets the flag and puts the number back on that
// record. With a count of 3, two calls lead from 0 to 2; the third reaches 3, returns to 2, sets
// eofFlag_ and does not run OnNext.
void DataSet::Next() {
  eofFlag_ = false;
  ++recNo_;
  if (rangeEnd_ == RangeEnd::reCount && recNo_ >= rangeEndCount_) {
    recNo_ = rangeEndCount_ - 1;
    eofFlag_ = true;
    return;
  }
  if (OnNext) OnNext(*this);
}

void DataSet::Prior() {
  --recNo_;
  if (OnPrior) OnPrior(*this);
}

// The flag is needed because Next leaves the number on the last record, where the comparison alone
// would say there is more. The comparison covers a count of 0, which is at its end right after
// First. Other ranges start from false here. OnCheckEOF receives this result and has the last
// word.
bool DataSet::Eof() {
  bool eof = rangeEnd_ == RangeEnd::reCount && (recNo_ >= rangeEndCount_ || eofFlag_);
  if (OnCheckEOF) OnCheckEOF(*this, eof);
  return eof;
}

int32_t DataSet::RecordCount() {
  return rangeBegin_ == RangeBegin::rbFirst && rangeEnd_ == RangeEnd::reCount ? rangeEndCount_ : 0;
}

// The user name follows the component name until it is given a value of its own. With both
// "Data1", renaming to "Orders" changes both; with user name "Sales" only the component name
// changes. The comparison needs the old name, so the base SetName runs last.
void DataSet::SetName(const String& name) {
  const String old = Name();
  const bool follow = !name.empty() && (userName_.empty() || userName_ == old);
  if (follow) SetUserName(name);
  DialogComponent::SetName(name);
}

// Trimming serves the check alone; the name is stored with its spaces.
void DataSet::SetUserName(const String& name) {
  if (core::Trim(name).empty()) throw core::Exception(foundation::ResourceString(u"prInvProp"));
  if (name == userName_) return;
  // The old name is kept because Rename needs it to find the bucket the dataset is leaving.
  const String old = userName_;
  userName_ = name;
  GlobalDataSets().Rename(this, old, name);
}

// ---- UserDataSet ----

const ClassInfo& UserDataSet::StaticClassInfo() {
  // Unlike DataSet and CustomDBDataSet, this class passes a component factory along with its
  // property table.
  static const ClassInfo info(
      u"TrpUserDataSet", &DataSet::StaticClassInfo(),
      pc::PropertyTable<UserDataSet>()
          .Object(u"Fields", [](UserDataSet& d) -> pc::Persistent* { return &d.Fields(); })
          .Method(u"OnGetValue")
          .Method(u"OnNewGetValue")
          .Method(u"OnGetBlobValue")
          .Method(u"OnIsBlobField")
          .Take(),
      pc::ComponentFactory<UserDataSet>());
  return info;
}

UserDataSet::UserDataSet(pc::Component* owner)
    : DataSet(owner), fields_(std::make_unique<pc::StringList>()) {}

UserDataSet::~UserDataSet() = default;

void UserDataSet::SetFields(const pc::StringList& lines) {
  fields_->Assign(lines);
}

// Both events run when both are set. OnNewGetValue comes second and receives what OnGetValue left,
// so its assignment wins. Without handlers the value stays Null.
core::Variant UserDataSet::GetValue(StringView field) {
  core::Variant value = core::Variant::Null();
  const String name(field);
  if (OnGetValue) OnGetValue(name, value);
  if (OnNewGetValue) OnNewGetValue(*this, name, value);
  return value;
}

String UserDataSet::GetDisplayText(StringView field) {
  // Without a value handler the text is empty, and no Null goes through VarToText. Otherwise each
  // call runs the host's handlers again through GetValue.
  if (!OnGetValue && !OnNewGetValue) return String();
  return foundation::VarToText(GetValue(field));
}

void UserDataSet::GetFieldList(pc::StringList& list) {
  list.Assign(*fields_);
}
int32_t UserDataSet::FieldsCount() {
  return fields_->Count();
}

bool UserDataSet::IsBlobField(StringView field) {
  return OnIsBlobField ? OnIsBlobField(*this, String(field)) : false;
}

void UserDataSet::AssignBlobTo(StringView field, pc::Object* target) {
  if (OnGetBlobValue) OnGetBlobValue(*this, String(field), target);
}

// ---- CustomDBDataSet ----

const ClassInfo& CustomDBDataSet::StaticClassInfo() {
  using D = CustomDBDataSet;
  // FieldAliases is marked as not stored because it is a view of the field definitions, which are
  // saved in their own "FieldDefs" section.
  static const ClassInfo info(
      u"TrpCustomDBDataSet", &DataSet::StaticClassInfo(),
      pc::PropertyTable<D>()
          .Boolean(u"CloseDataSource", &D::CloseDataSource, &D::SetCloseDataSource)
          .Default(0)
          .Object(u"FieldAliases", [](D& d) -> pc::Persistent* { return &d.FieldAliases(); })
          .NotStored()
          .Boolean(u"OpenDataSource", &D::OpenDataSource, &D::SetOpenDataSource)
          .Default(1)
          .Method(u"OnClose")
          .Method(u"OnOpen")
          .Take());
  return info;
}

CustomDBDataSet::CustomDBDataSet(pc::Component* owner)
    : DataSet(owner),
      fields_(std::make_unique<pc::StringList>()),
      fieldDefs_(std::make_unique<report::FieldDefs>()) {
  fields_->SetSorted(true);
  fields_->SetDuplicates(pc::Duplicates::Ignore);
  // Goes with the overrides of WriteNestedProperties and ReadNestedProperty below, which handle
  // the "FieldDefs" section.
  SetRfComponentStyle(RfComponentStyle().Include(ComponentStyleFlag::HandlesNestedProperties));
}

CustomDBDataSet::~CustomDBDataSet() = default;

void CustomDBDataSet::SetFieldAliases(const pc::StringList& lines) {
  fieldDefs_->SetLegacyAliases(lines);
}

// Counts what the virtual GetFieldList reports, not fields_. This class does not override that
// method, so the count is 0 until a descendant does.
int32_t CustomDBDataSet::FieldsCount() {
  pc::StringList list;
  GetFieldList(list);
  return list.Count();
}

// Callers may pass a user alias; definitions are looked up by source field name, so ConvertAlias
// comes first here and in the next two methods.
int32_t CustomDBDataSet::GetDisplayWidth(StringView field) {
  const FieldDef* def = fieldDefs_->FindFieldDef(ConvertAlias(field));
  return def ? def->Size() : 10;
}

FieldType CustomDBDataSet::GetFieldType(StringView field) {
  const FieldDef* def = fieldDefs_->FindFieldDef(ConvertAlias(field));
  return def ? def->FieldType() : FieldType::fftNumeric;
}

Component* CustomDBDataSet::CreateFieldBindComponent(StringView field, pc::Component* owner) {
  const FieldDef* def = fieldDefs_->FindFieldDef(ConvertAlias(field));
  return def ? def->CreateBindComponent(owner) : nullptr;
}

void CustomDBDataSet::GetFieldDefsList(pc::StringList& list) {
  list.Clear();
  fieldDefs_->GetFieldList(list);
}

// Matches each source name to a definition and adds one where none exists. With definitions A, B,
// C and source B, D, it keeps B and adds D; deleteMissing then drops A and C. An empty source with
// deleteMissing drops the unmatched definitions too, and the result is false.
bool CustomDBDataSet::SyncFieldDefs(report::FieldDefs& defs, bool deleteMissing,
                                    const pc::StringList* fromList) {
  pc::StringList source;
  if (fromList)
    source.Assign(*fromList);
  else
    GetSourceFieldList(source);
  bool needSourceUpdate = !IsSourceFieldDefsUpdated();
  // The definitions not yet matched, by folded field name.
  std::unordered_map<String, FieldDef*> unmatched;
  for (int32_t i = 0; i < defs.Count(); ++i)
    unmatched.emplace(platform::text::FoldCase(defs.Items(i)->FieldName()), defs.Items(i));
  defs.BeginUpdate();
  for (int32_t i = 0; i < source.Count(); ++i) {
    // The list may hold aliases, so each entry is turned into a field name before the lookup.
    const String name = defs.AliasToFieldName(source.Strings(i));
    FieldDef* def = defs.FindFieldDef(name);
    if (!def) {
      def = defs.AddFieldDef();
      def->SetFieldName(name);
    } else {
      unmatched.erase(platform::text::FoldCase(def->FieldName()));
    }
    UpdateFieldDef(*def, needSourceUpdate);
    // Just the first UpdateFieldDef call may ask for a refresh of the source; the rest of the loop
    // relies on it.
    needSourceUpdate = false;
  }
  if (deleteMissing)
    for (auto& [key, def] : unmatched) defs.Delete(def->Index());
  defs.EndUpdate();
  return source.Count() > 0;
}

// Adds and refreshes but never deletes, so definitions whose field is gone stay. Unless forced, it
// does nothing once the definitions count as updated.
void CustomDBDataSet::UpdateFieldDefs(bool forceUpdate, const pc::StringList* fromList) {
  if (forceUpdate || !fieldDefs_->Updated()) SyncFieldDefs(*fieldDefs_, false, fromList);
}

// Runs once until OpeningFieldDefs clears the flag. Current definitions are refreshed in place,
// the first call asking for a source refresh; otherwise the sync fills in the types as it goes.
void CustomDBDataSet::UpdateFieldTypes() {
  if (fieldDefTypesUpdated_) return;
  if (fieldDefs_->Updated()) {
    bool needSourceUpdate = true;
    for (int32_t i = 0; i < fieldDefs_->Count(); ++i) {
      UpdateFieldDef(*fieldDefs_->Items(i), needSourceUpdate);
      needSourceUpdate = false;
    }
  } else {
    UpdateFieldDefs(false, nullptr);
  }
  fieldDefTypesUpdated_ = true;
}

void CustomDBDataSet::ResetFieldDefs() {
  // Clearing first discards edits to the definitions, aliases included, so the sync builds them
  // anew from the source.
  fieldDefs_->Clear();
  SyncFieldDefs(*fieldDefs_, true, nullptr);
}

void CustomDBDataSet::OpeningFieldDefs() {
  if (fieldDefs_->IsManualDefined()) {
    // Without this reset UpdateFieldTypes would return at once on a second opening and keep the
    // old types.
    fieldDefTypesUpdated_ = false;
    UpdateFieldTypes();
  } else {
    ResetFieldDefs();
  }
}

void CustomDBDataSet::WriteNestedProperties(foundation::XMLItem& item, Component* ancestor) {
  DataSet::WriteNestedProperties(item, ancestor);
  // The serializer leaves out the defined properties of objects that write their own
  // sections; the position on the page would be lost, so the element keeps it here.
  if (!item.PropExists(u"PropData")) {
    core::MemoryStream stream;
    pc::Writer writer(stream);
    writer.SetRoot(GetReport());
    // While set, DefineProperties stops after the inherited part. Otherwise the definitions would
    // be written into PropData as well as into the "FieldDefs" element below.
    positionsOnly_ = true;
    writer.WriteDefinedProperties(*this);
    positionsOnly_ = false;
    if (stream.Size() > 0) item.SetProp(u"PropData", foundation::StreamToHex(stream));
  }
  // Null when there is no ancestor or it is not a database adapter; the collection is then written
  // without one to compare with.
  auto* theirs = dynamic_cast<CustomDBDataSet*>(ancestor);
  if (fieldDefs_->Count() == 0) return;
  WriteCollectionToXML(*fieldDefs_, u"FieldDefs", item, true, SerializeState::Template,
                       theirs ? &theirs->GetFieldDefs() : nullptr, this);
}

void CustomDBDataSet::ResetNestedProperties() {
  DataSet::ResetNestedProperties();
  fieldDefs_->Clear();
}

bool CustomDBDataSet::ReadNestedProperty(foundation::XMLItem& item) {
  if (!foundation::XMLSameName(item.Name(), u"FieldDefs")) return DataSet::ReadNestedProperty(item);
  // Cleared before reading, so the stored definitions replace the present ones instead of being
  // added to them.
  fieldDefs_->Clear();
  ReadCollectionFromXML(*fieldDefs_, item, this);
  return true;
}

// The filer route for the definitions; the XML route is WriteNestedProperties and
// ReadNestedProperty. The last argument leaves the property out when there are no definitions.
void CustomDBDataSet::DefineProperties(pc::Filer& filer) {
  DataSet::DefineProperties(filer);
  if (positionsOnly_) return;
  filer.DefineProperty(
      u"FieldDefs", [this](pc::Reader& r) { ReadCollection(*fieldDefs_, r, this); },
      [this](pc::Writer& w) { WriteCollection(*fieldDefs_, w, this); }, fieldDefs_->Count() > 0);
}

// ---- CustomDatabase ----

const ClassInfo& CustomDatabase::StaticClassInfo() {
  using D = CustomDatabase;
  // Position is published as whole numbers, with halves rounded to the even neighbour: 2.5 reads
  // as 2 and 3.5 as 4.
  static const ClassInfo info(
      u"TrpCustomDatabase", &DialogComponent::StaticClassInfo(),
      pc::PropertyTable<D>()
          .Integer(
              u"Left", [](const D& d) { return static_cast<int32_t>(RoundHalfEven(d.Left())); },
              [](D& d, int32_t v) { d.SetLeft(v); })
          .Integer(
              u"Top", [](const D& d) { return static_cast<int32_t>(RoundHalfEven(d.Top())); },
              [](D& d, int32_t v) { d.SetTop(v); })
          .Take());
  return info;
}

CustomDatabase::CustomDatabase(pc::Component* owner) : DialogComponent(owner) {}

// The handler gets the caller's flag by reference and can change it. Without a report or a handler
// the flag keeps its value.
void CustomDatabase::BeforeConnect(bool& connected) {
  Report* report = GetReport();
  if (report && report->OnBeforeConnect) report->OnBeforeConnect(*this, connected);
}

void CustomDatabase::AfterDisconnect() {
  Report* report = GetReport();
  if (report && report->OnAfterDisconnect) report->OnAfterDisconnect(*this);
}

}  // namespace qv::report
