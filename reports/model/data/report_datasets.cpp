// The report's dataset list.
#include "reports/model/data/report_datasets.h"

#include "platform/components/type_info.h"
#include "platform/text/case_mapping.h"
#include "reports/model/data/dataset.h"
#include "reports/model/template/report.h"

namespace qv::report {

namespace pc = platform::components;

// Holds a report's list of datasets as items that point to a dataset and also store its name.
// Setting a name resolves it to a dataset through the report of the owning collection, and setting
// a dataset takes over its user name. While a dataset is set, its current user name wins over the
// stored one. The items do not own the datasets; the list only starts them in order and finishes
// them in reverse.
const pc::ClassInfo& DataSetItem::StaticClassInfo() {
  using I = DataSetItem;
  static const pc::ClassInfo info(
      u"TrpDataSetItem", &foundation::CollectionItem::StaticClassInfo(),
      pc::PropertyTable<I>()
          .Reference<report::DataSet>(u"DataSet", &I::DataSet, &I::SetDataSet)
          .String(u"DataSetName", &I::DataSetName, &I::SetDataSetName)
          .Take());
  return info;
}

ReportDataSets* DataSetItem::Owner() const {
  return dynamic_cast<ReportDataSets*>(GetCollection());
}

// Copies both fields as they are, without a new lookup, so the copy points to the same dataset as
// the source.
void DataSetItem::Assign(const pc::Persistent& source) {
  const auto* o = dynamic_cast<const DataSetItem*>(&source);
  if (!o) {
    foundation::CollectionItem::Assign(source);
    return;
  }
  dataSet_ = o->dataSet_;
  dataSetName_ = o->dataSetName_;
}

void DataSetItem::SetDataSet(report::DataSet* dataSet) {
  dataSet_ = dataSet;
  dataSetName_ = dataSet ? dataSet->UserName() : String();
}

String DataSetItem::DataSetName() const {
  return dataSet_ ? dataSet_->UserName() : dataSetName_;
}

void DataSetItem::SetDataSetName(const String& name) {
  dataSetName_ = name;
  if (name.empty()) {
    dataSet_ = nullptr;
    return;
  }
  ReportDataSets* owner = Owner();
  // An item outside a collection, or in one without a report, only stores the name.
  if (owner && owner->GetReport()) dataSet_ = owner->GetReport()->FindDataSet(dataSet_, name);
}

ReportDataSets::ReportDataSets(Report* report)
    : foundation::Collection([] { return std::make_unique<DataSetItem>(); }), report_(report) {}

// The item must join the collection before it gets its name, because the name is resolved through
// the owner.
DataSetItem* ReportDataSets::Add(const String& name) {
  auto* item = static_cast<DataSetItem*>(foundation::Collection::Add());
  item->SetDataSetName(name);
  return item;
}

DataSetItem* ReportDataSets::Add(DataSet* dataSet) {
  auto* item = static_cast<DataSetItem*>(foundation::Collection::Add());
  item->SetDataSet(dataSet);
  return item;
}

// A null argument finds the first item that has no dataset.
DataSetItem* ReportDataSets::Find(const DataSet* dataSet) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (Items(i)->DataSet() == dataSet) return Items(i);
  return nullptr;
}

DataSetItem* ReportDataSets::Find(StringView name) const {
  for (int32_t i = 0; i < Count(); ++i) {
    const DataSet* d = Items(i)->DataSet();
    if (d && (platform::text::EqualsIgnoreCase(d->UserName(), name) ||
              platform::text::EqualsIgnoreCase(d->Name(), name)))
      return Items(i);
  }
  return nullptr;
}

// Matches the user name only, whereas Find also accepts the component name.
void ReportDataSets::Delete(StringView name) {
  for (int32_t i = 0; i < Count(); ++i) {
    const DataSet* d = Items(i)->DataSet();
    if (d && platform::text::EqualsIgnoreCase(d->UserName(), name)) {
      Delete(i);
      return;
    }
  }
}

void ReportDataSets::Initialize() {
  for (int32_t i = 0; i < Count(); ++i)
    if (DataSet* d = Items(i)->DataSet()) {
      d->SetReportRef(report_);
      d->Initialize();
    }
}

// Backwards, so that a dataset is finalized before those initialized ahead of it.
void ReportDataSets::Finalize() {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (DataSet* d = Items(i)->DataSet()) d->Finalize();
}

}  // namespace qv::report
