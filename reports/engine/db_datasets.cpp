// Report datasets over platform datasets, and query parameters.
#include "reports/engine/db_datasets.h"

#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "platform/data/dataset.h"
#include "platform/text/case_mapping.h"

namespace qv::report {

namespace pc = platform::components;
namespace pd = platform::data;

namespace {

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

}  // namespace

// ---- database dataset --------------------------------------------------------------

const ClassInfo& DBDataset::StaticClassInfo() {
  static const ClassInfo info(u"TrpDBDataset", &CustomDBDataSet::StaticClassInfo(), {},
                              pc::ComponentFactory<DBDataset>());
  return info;
}

DBDataset::DBDataset(pc::Component* owner) : CustomDBDataSet(owner) {}

pd::DataSet* DBDataset::GetDataSet() const {
  if (dataSet_) return dataSet_;
  return dataSource_ ? dataSource_->GetDataSet() : nullptr;
}

void DBDataset::Open() {
  if (pd::DataSet* ds = GetDataSet(); ds && OpenDataSource()) ds->Open();
  OpeningFieldDefs();
  CustomDBDataSet::Open();
}

void DBDataset::Close() {
  if (pd::DataSet* ds = GetDataSet(); ds && CloseDataSource()) ds->Close();
  CustomDBDataSet::Close();
}

void DBDataset::First() {
  if (pd::DataSet* ds = GetDataSet(); ds && ds->Active()) ds->First();
  CustomDBDataSet::First();
}

void DBDataset::Next() {
  if (pd::DataSet* ds = GetDataSet(); ds && ds->Active()) ds->Next();
  CustomDBDataSet::Next();
}

void DBDataset::Prior() {
  if (pd::DataSet* ds = GetDataSet(); ds && ds->Active()) ds->Prior();
  CustomDBDataSet::Prior();
}

bool DBDataset::Eof() {
  bool eof = CustomDBDataSet::Eof();
  pd::DataSet* ds = GetDataSet();
  eof = eof || !ds || !ds->Active() || ds->Eof();
  // A range that ends at the current record ends after the first one.
  if (RangeEnd() == RangeEnd::reCurrent && recNo_ > 0) eof = true;
  return eof;
}

int32_t DBDataset::RecordCount() {
  pd::DataSet* ds = GetDataSet();
  return ds && ds->Active() ? ds->RecordCount() : CustomDBDataSet::RecordCount();
}

String DBDataset::GetDisplayText(StringView field) {
  pd::DataSet* ds = GetDataSet();
  if (!ds || !ds->Active()) return String();
  pd::Field* f = ds->FindField(ConvertAlias(field));
  return f ? f->DisplayText() : String();
}

core::Variant DBDataset::GetValue(StringView field) {
  pd::DataSet* ds = GetDataSet();
  if (!ds || !ds->Active()) return core::Variant::Null();
  pd::Field* f = ds->FindField(ConvertAlias(field));
  return f ? f->Value() : core::Variant::Null();
}

void DBDataset::GetSourceFieldList(pc::StringList& list) {
  list.Clear();
  if (pd::DataSet* ds = GetDataSet()) ds->GetFieldNames(list);
}

void DBDataset::GetFieldList(pc::StringList& list) {
  pc::StringList source;
  GetSourceFieldList(source);
  list.BeginUpdate();
  list.Clear();
  for (int32_t i = 0; i < source.Count(); ++i) list.Add(GetAlias(source.Strings(i)));
  list.EndUpdate();
}

bool DBDataset::IsBlobField(StringView field) {
  pd::DataSet* ds = GetDataSet();
  pd::Field* f = ds && ds->Active() ? ds->FindField(ConvertAlias(field)) : nullptr;
  return f && f->IsBlob();
}

void DBDataset::UpdateFieldDef(FieldDef& def, bool needSourceUpdate) {
  pd::DataSet* ds = GetDataSet();
  if (!ds) return;
  if (needSourceUpdate && !ds->Active()) ds->GetFieldDefs().Update();
  if (pd::Field* f = ds->Active() ? ds->FindField(def.FieldName()) : nullptr) {
    def.SetFieldType(ReportFieldType(f->DataType()));
    def.SetSize(f->Size());
  } else if (pd::FieldDef* d = ds->GetFieldDefs().Find(def.FieldName())) {
    def.SetFieldType(ReportFieldType(d->DataType));
    def.SetSize(d->Size);
  }
}

bool DBDataset::IsSourceFieldDefsUpdated() {
  pd::DataSet* ds = GetDataSet();
  return !ds || ds->Active() || ds->GetFieldDefs().Count() > 0;
}

// ---- custom dataset, table ---------------------------------------------------------

const ClassInfo& CustomDataset::StaticClassInfo() {
  static const ClassInfo info(u"TrpCustomDataset", &DBDataset::StaticClassInfo(), {},
                              pc::ComponentFactory<CustomDataset>());
  return info;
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

const ClassInfo& CustomTable::StaticClassInfo() {
  static const ClassInfo info(u"TrpCustomTable", &CustomDataset::StaticClassInfo(), {},
                              pc::ComponentFactory<CustomTable>());
  return info;
}

// ---- parameters and the query ------------------------------------------------------

Params::Params() : pc::Collection([] { return std::make_unique<ParamItem>(); }) {}

const ClassInfo& Params::StaticClassInfo() {
  static const ClassInfo info(u"TrpParams", &pc::Collection::StaticClassInfo(), {});
  return info;
}

ParamItem* Params::GetParam(int32_t index) const {
  return static_cast<ParamItem*>(Items(index));
}

int32_t Params::IndexOf(StringView name) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (platform::text::CompareText(GetParam(i)->Name(), name) == 0) return i;
  return -1;
}

const ClassInfo& CustomQuery::StaticClassInfo() {
  static const ClassInfo info(
      u"TrpCustomQuery", &CustomDataset::StaticClassInfo(),
      pc::PropertyTable<CustomQuery>()
          .Object(u"Params", [](CustomQuery& q) -> pc::Persistent* { return &q.Params(); })
          .Holds(&report::Params::StaticClassInfo)
          .Take(),
      pc::ComponentFactory<CustomQuery>());
  return info;
}

CustomQuery::CustomQuery(pc::Component* owner)
    : CustomDataset(owner), params_(std::make_unique<report::Params>()) {}

CustomQuery::~CustomQuery() = default;

ParamItem* CustomQuery::ParamByName(StringView name) const {
  const int32_t i = params_->IndexOf(name);
  if (i < 0) throw core::Exception(u"Parameter \"" + String(name) + u"\" not found");
  return params_->GetParam(i);
}

}  // namespace qv::report
