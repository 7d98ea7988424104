// The datasets a report uses: items that refer to a dataset by object and by name.
#pragma once

#include "reports/foundation/lists.h"

namespace qv::report {

using core::String;
using core::StringView;
class DataSet;
class Report;
class ReportDataSets;

class DataSetItem : public foundation::CollectionItem {
 public:
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String ClassName() const override { return u"TrpDataSetItem"; }
  void Assign(const platform::components::Persistent& source) override;

  report::DataSet* DataSet() const { return dataSet_; }
  // Takes the dataset's user name as the item's name.
  void SetDataSet(report::DataSet* dataSet);
  // The dataset's user name when a dataset is set, else the stored name.
  String DataSetName() const;
  // An empty name clears the dataset; another is resolved through the collection's
  // report.
  void SetDataSetName(const String& name);

 private:
  ReportDataSets* Owner() const;

  report::DataSet* dataSet_ = nullptr;
  String dataSetName_;
};

class ReportDataSets : public foundation::Collection {
 public:
  explicit ReportDataSets(Report* report = nullptr);
  String ClassName() const override { return u"TrpReportDataSets"; }

  Report* GetReport() const { return report_; }
  DataSetItem* Add(const String& name);
  DataSetItem* Add(DataSet* dataSet);
  DataSetItem* Items(int32_t index) const {
    return static_cast<DataSetItem*>(foundation::Collection::Items(index));
  }
  DataSetItem* Find(const DataSet* dataSet) const;
  // By the dataset's user name or component name (case ignored); items without a
  // dataset are skipped.
  DataSetItem* Find(StringView name) const;
  // Frees the first item whose dataset has that user name.
  void Delete(StringView name);
  using foundation::Collection::Delete;
  // Points each dataset at the report and initializes it, in order.
  void Initialize();
  // Finalizes the datasets from the last to the first.
  void Finalize();

 private:
  Report* report_;
};

}  // namespace qv::report
