// Mail-merge settings and the data controller adapter.
#include "wordprocessor/model/fields/mail_merge_properties.h"

namespace qv::wp {

void MailMergeProperties::SetDataSource(const core::String& value) {
  if (dataSource_ == value) return;
  dataSource_ = value;
  RaiseDataSourceChanged();
}

void MailMergeProperties::SetViewMergedData(bool value) {
  if (viewMergedData_ == value) return;
  viewMergedData_ = value;
  RaiseViewMergedDataChanged();
}

void MailMergeProperties::RaiseDataSourceChanged() {
  if (!DataSourceChanged.Empty()) DataSourceChanged.Invoke(this, EventArgs::Empty());
}

void MailMergeProperties::RaiseViewMergedDataChanged() {
  if (!ViewMergedDataChanged.Empty()) ViewMergedDataChanged.Invoke(this, EventArgs::Empty());
}

void RichTextDataControllerAdapter::SetDataSource(platform::components::Component* value) {
  if (dataSource_ == value) return;
  dataSource_ = value;
  if (!OnDataSourceChanged.Empty()) OnDataSourceChanged.Invoke(this, EventArgs::Empty());
}

}  // namespace qv::wp
