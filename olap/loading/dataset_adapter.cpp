// The dataset adapters.
#include "olap/loading/dataset_adapter.h"

#include "olap/cube/type_processors.h"
#include "platform/components/string_list.h"

namespace qv::olap {

FieldClassCategory DataFieldClassCategory(const platform::data::Field& field, bool) {
  const platform::data::FieldType type = field.DataType();
  // FieldTypeDataTypes gives oldt_NotImplemented for a type that has no value processor, so such a
  // field is rejected here just like a blob or memo.
  if (field.IsBlob() || type == platform::data::FieldType::ftMemo ||
      type == platform::data::FieldType::ftFmtMemo ||
      FieldTypeDataTypes(type) == DataType::oldt_NotImplemented)
    return FieldClassCategory::olfcc_Error;
  return FieldClassCategory::olfcc_GetData;
}

bool AdapterFieldValue(DataSet& adapter, int32_t fieldIndex, core::Variant& value) {
  // The handler is tested first because calling an empty std::function throws; without a handler
  // the field simply has no value.
  return adapter.OnGetValue && adapter.OnGetValue(adapter, fieldIndex, value);
}

DBDataSet::~DBDataSet() {
  Watch(dataSet_, false);
  // Before a switch both pointers name the same dataset, which the line above has already
  // released; during a multi-load they differ and both are watched.
  if (firstDataSet_ != dataSet_) Watch(firstDataSet_, false);
}

void DBDataSet::Watch(platform::data::DataSet* dataSet, bool on) {
  // Null is accepted so that callers can pass either pointer without testing it.
  if (!dataSet) return;
  if (on)
    dataSet->FreeNotification(this);
  else
    dataSet->RemoveFreeNotification(this);
}

void DBDataSet::SetDataSet(platform::data::DataSet* dataSet) {
  if (dataSet == dataSet_) return;
  // In the middle of a multi-load the first dataset is still watched besides the current one, so
  // both registrations are dropped.
  if (firstDataSet_ && firstDataSet_ != dataSet_) Watch(firstDataSet_, false);
  Watch(dataSet_, false);
  dataSet_ = dataSet;
  // Clearing the start of the chain keeps Close from going back to a dataset of the previous
  // assignment.
  firstDataSet_ = nullptr;
  Watch(dataSet_, true);
}

void DBDataSet::Notification(platform::components::Component* component,
                             platform::components::Operation operation) {
  DataSet::Notification(component, operation);
  if (operation != platform::components::Operation::Remove) return;
  // Two separate tests, since both pointers can name the dataset being destroyed and neither may
  // be left dangling.
  if (component == dataSet_) dataSet_ = nullptr;
  if (component == firstDataSet_) firstDataSet_ = nullptr;
}

void DBDataSet::GetFieldNames(platform::components::StringList& list) {
  if (dataSet_) dataSet_->GetFieldNames(list);
}

bool DBDataSet::FieldExists(StringView dataFieldName) const {
  if (!dataSet_) return false;
  if (dataSet_->Active()) return dataSet_->FindField(dataFieldName) != nullptr;
  // While the dataset is closed the refreshed definitions are searched instead, so a name can be
  // checked before Open.
  dataSet_->UpdateFieldDefs();
  return dataSet_->GetFieldDefs().Find(dataFieldName) != nullptr;
}

void DBDataSet::Open() {
  // Marks the start of the chain, to which Close returns after any number of switches.
  firstDataSet_ = dataSet_;
  if (dataSet_) dataSet_->Open();
}

void DBDataSet::Close() {
  if (firstDataSet_ && dataSet_ != firstDataSet_) {
    if (dataSet_) {
      // The last chained dataset goes back to the state it had before the load: one that was
      // already open stays open. Only the first dataset is closed unconditionally, below.
      dataSet_->SetActive(oldDataSetActive_);
      Watch(dataSet_, false);
    }
    dataSet_ = firstDataSet_;
  }
  if (dataSet_) dataSet_->Close();
}

void DBDataSet::First() {
  if (dataSet_) dataSet_->First();
}

void DBDataSet::Next() {
  if (dataSet_) dataSet_->Next();
}

// More than a query: at the end of a dataset in multi-load this switches to the next one and
// positions it on its first record.
bool DBDataSet::Eof() {
  if (!dataSet_) return true;
  if (!dataSet_->Eof() || !UseMultiLoad || !OnGetNextDataset) return dataSet_->Eof();
  platform::data::DataSet* next = nullptr;
  if (!OnGetNextDataset(*this, next) || !next) return true;
  // Must run before oldDataSetActive_ is overwritten below, as the flag still belongs to the
  // chained dataset being left. The first dataset stays open until Close.
  if (dataSet_ != firstDataSet_) dataSet_->SetActive(oldDataSetActive_);
  // Read before Open, after which it would be true for every dataset.
  const bool wasActive = next->Active();
  try {
    next->Open();
  } catch (const std::exception&) {
    // A next dataset that fails to open ends the load as if there were no more; dataSet_ still
    // names the previous one.
    return true;
  }
  if (dataSet_ != firstDataSet_) Watch(dataSet_, false);
  dataSet_ = next;
  Watch(dataSet_, true);
  dataSet_->First();
  oldDataSetActive_ = wasActive;
  needInitDataSource_ = true;
  // An empty dataset is passed over by asking again, so the recursion ends at a dataset with
  // records or when the handler has no more.
  return dataSet_->Eof() ? Eof() : false;
}

bool DBDataSet::Active() const {
  return dataSet_ && dataSet_->Active();
}

int32_t DBDataSet::FieldCount() const {
  if (!dataSet_) return 0;
  if (dataSet_->Active()) return dataSet_->FieldCount();
  dataSet_->UpdateFieldDefs();
  return dataSet_->GetFieldDefs().Count();
}

namespace {
DataFieldPropery Describe(const platform::data::Field& f) {
  DataFieldPropery p;
  p.DisplayLabel = f.DisplayName();
  p.FieldName = f.FieldName();
  p.FieldType = f.DataType();
  p.Index = f.Index();
  p.Size = f.Size();
  p.Visible = true;
  return p;
}
}  // namespace

DataFieldPropery DBDataSet::DataFieldAt(int32_t index) const {
  // Checks against the dataset's own field count, not the definitions that FieldCount uses while
  // closed. Out of range gives a description with Index -1.
  if (!dataSet_ || index < 0 || index >= dataSet_->FieldCount()) return {};
  return Describe(*dataSet_->GetFields().Items(index));
}

DataFieldPropery DBDataSet::DataFieldByName(StringView fieldName) const {
  const platform::data::Field* f = dataSet_ ? dataSet_->FindField(fieldName) : nullptr;
  if (!f || f->Index() < 0) return {};
  return Describe(*f);
}

FieldClassCategory DBDataSet::DataFieldClassCategoryAt(int32_t fieldIndex) const {
  if (!dataSet_ || fieldIndex < 0 || fieldIndex >= dataSet_->FieldCount())
    return FieldClassCategory::olfcc_Error;
  return DataFieldClassCategory(*dataSet_->GetFields().Items(fieldIndex),
                                UseGetDataInInheritedClasses);
}

FieldClassCategory DBDataSet::DataFieldClassCategoryByName(StringView fieldName) const {
  const platform::data::Field* f = dataSet_ ? dataSet_->FindField(fieldName) : nullptr;
  if (!f || f->Index() < 0) return FieldClassCategory::olfcc_Error;
  return DataFieldClassCategory(*f, UseGetDataInInheritedClasses);
}

}  // namespace qv::olap
