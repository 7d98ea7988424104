// The mail-merge settings a document carries and the adapter over the data set that fills
// its merge fields. Each change event is raised with the object as sender.
#pragma once

#include <vector>

#include "core/strings.h"
#include "wordprocessor/model/units/utils_types.h"

namespace qv::platform::components {
class Component;
}

namespace qv::wp {

// Owned by the document model. A change of the data source or of ViewMergedData makes the
// model update its fields.
class MailMergeProperties {
 public:
  virtual ~MailMergeProperties() = default;
  // Text naming the data source (stored with the document).
  const core::String& DataSource() const { return dataSource_; }
  void SetDataSource(const core::String& value);
  // The document shows the current record's values instead of the field names.
  bool ViewMergedData() const { return viewMergedData_; }
  void SetViewMergedData(bool value);

  virtual void RaiseDataSourceChanged();
  virtual void RaiseViewMergedDataChanged();

  Event DataSourceChanged;
  Event ViewMergedDataChanged;

 private:
  core::String dataSource_;
  bool viewMergedData_ = false;
};

// The data set that mail merge reads, through the platform's data-source component (not
// owned). Ready once a data source is bound.
class RichTextDataControllerAdapter {
 public:
  virtual ~RichTextDataControllerAdapter() = default;
  platform::components::Component* GetDataSource() const { return dataSource_; }
  // Raises OnDataSourceChanged when the source changes.
  void SetDataSource(platform::components::Component* value);
  virtual bool GetIsReady() const { return dataSource_ != nullptr; }
  // The data set's column names (none until the data service reads them).
  virtual std::vector<core::String> GetColumnNames() const { return {}; }

  Event OnCurrentRowChanged;
  Event OnDataSourceChanged;

 private:
  platform::components::Component* dataSource_ = nullptr;
};

}  // namespace qv::wp
