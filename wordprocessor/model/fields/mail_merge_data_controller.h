// The data side of mail merge: a data controller that walks the records of a dataset
// through a data link, and the adapter that puts it behind the interface the document model
// and the data service use.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "core/strings.h"
#include "core/variant.h"
#include "platform/data/dataset.h"
#include "wordprocessor/model/fields/mail_merge_properties.h"
#include "wordprocessor/model/units/utils_types.h"

namespace qv::wp {

class OfficeDataController;

// The controller's link to its data source. As a visual control's link it hears nothing
// while the dataset's controls are disabled (around a merge); it passes every opening,
// closing, content change and move of the current record to the controller.
class OfficeDataControllerDataLink : public platform::data::DataLink {
 public:
  explicit OfficeDataControllerDataLink(OfficeDataController* controller);

 protected:
  void ActiveChanged() override;
  void DataSetChanged() override;

 private:
  OfficeDataController* controller_;
};

// Walks the records of the dataset behind a data source (not owned). With MergeRecords
// Selected it keeps to the current record. ListSourceChanged is raised on every
// notification of its link.
class OfficeDataController {
 public:
  OfficeDataController();
  OfficeDataController(const OfficeDataController&) = delete;
  OfficeDataController& operator=(const OfficeDataController&) = delete;
  virtual ~OfficeDataController();

  // The link is active and its dataset has at least one field.
  virtual bool IsReady() const;
  // The current record of the linked dataset, from 0; -1 without one (or while closed).
  int32_t ActiveRecord() const;
  // The records of the linked dataset that its filter lets through; 0 while it is closed.
  int32_t RecordCount() const;
  platform::data::DataSource* GetDataSource() const;
  void SetDataSource(platform::data::DataSource* value);
  RichTextMergeRecords MergeRecords() const { return mergeRecords_; }
  void SetMergeRecords(RichTextMergeRecords value) { mergeRecords_ = value; }

  virtual void RaiseListSourceChanged();

  // To the first record: true when there is one (Selected: true without moving).
  bool First();
  // To the next record: true when there is one (Selected: false).
  bool Next();
  // The position of the field of that name (without regard to case; an aggregate field
  // stands outside the field list and gives -1); -1 without a dataset or such a field.
  int32_t GetFieldIndex(const core::String& name) const;
  // The current record's value of the field at that position, dates and time stamps as
  // date-time values; Null without a dataset or for a position outside its fields.
  core::Variant GetCurrentRowValue(int32_t fieldIndex) const;

  Event ListSourceChanged;

 private:
  platform::data::DataSet* ActiveDataSet() const;

  std::unique_ptr<OfficeDataControllerDataLink> dataLink_;
  RichTextMergeRecords mergeRecords_ = RichTextMergeRecords::All;
};

// The current row of a data controller changed: the previous and the current row.
class CurrentRowChangedEventArgs : public EventArgs {
 public:
  CurrentRowChangedEventArgs(void* previousRow, void* currentRow)
      : currentRow_(currentRow), previousRow_(previousRow) {}
  void* CurrentRow() const { return currentRow_; }
  void* PreviousRow() const { return previousRow_; }

 private:
  void* currentRow_;
  void* previousRow_;
};

class CurrentRowEventArgs : public EventArgs {};

// Told by a data controller when its current row changes.
class IDataControllerCurrentSupport {
 public:
  virtual ~IDataControllerCurrentSupport() = default;
  virtual void CurrentControllerRowChanged(CurrentRowEventArgs& args) = 0;
  virtual void CurrentControllerRowObjectChanged(CurrentRowChangedEventArgs& args) = 0;
};

// The interface over a data controller: its readiness, its records and the current
// record's values. CurrentRowChanged and DataSourceChanged are raised with the adapter as
// sender.
class OfficeDataControllerAdapterBase {
 public:
  OfficeDataControllerAdapterBase() = default;
  OfficeDataControllerAdapterBase(const OfficeDataControllerAdapterBase&) = delete;
  OfficeDataControllerAdapterBase& operator=(const OfficeDataControllerAdapterBase&) = delete;
  virtual ~OfficeDataControllerAdapterBase() = default;

  virtual int32_t ActiveRecord() const = 0;
  virtual platform::data::DataSource* GetDataSource() const = 0;
  virtual bool IsReady() const = 0;
  virtual RichTextMergeRecords MergeRecords() const = 0;
  virtual int32_t RecordCount() const = 0;
  virtual void RaiseCurrentRowChanged();
  virtual void RaiseDataSourceChanged();
  virtual void SetDataSource(platform::data::DataSource* value) = 0;
  virtual void SetMergeRecords(RichTextMergeRecords value) = 0;
  virtual int32_t GetColumnIndex(const core::String& name) = 0;
  virtual core::Variant GetCurrentRowValue(int32_t columnIndex) const = 0;
  virtual bool First() = 0;
  virtual bool Next() = 0;

  Event CurrentRowChanged;
  Event DataSourceChanged;
};

class RichTextDataControllerAdapterBase : public OfficeDataControllerAdapterBase {
 public:
  // One name per field of the dataset, then one per aggregate field, each shown by its
  // display label; none without a dataset. The caller owns the list.
  virtual MergeFieldNameList GetColumnNames() const = 0;
};

// The adapter over an owned OfficeDataController, to which every operation goes.
class RichTextDataControllerAdapter : public RichTextDataControllerAdapterBase,
                                      public IDataControllerCurrentSupport {
 public:
  RichTextDataControllerAdapter();
  ~RichTextDataControllerAdapter() override;

  int32_t ActiveRecord() const override;
  platform::data::DataSource* GetDataSource() const override;
  bool IsReady() const override;
  RichTextMergeRecords MergeRecords() const override;
  int32_t RecordCount() const override;
  void SetDataSource(platform::data::DataSource* value) override;
  void SetMergeRecords(RichTextMergeRecords value) override;
  // The controller's field index; a name it does not find is remembered among the complex
  // column names and asked once more.
  int32_t GetColumnIndex(const core::String& name) override;
  core::Variant GetCurrentRowValue(int32_t columnIndex) const override;
  bool First() override;
  bool Next() override;
  MergeFieldNameList GetColumnNames() const override;

  virtual OfficeDataController* GetDataController() const { return dataController_.get(); }
  // Frees the controller (it leaves its data source); the adapter then has no data.
  virtual void ReleaseDataController();
  virtual void SubscribeEvents();
  virtual void ListSourceChangedHandler();
  virtual void SubscribeDataControllerEvents();
  virtual void UnsubscribeDataControllerEvents();

  bool CanUseFastProperties() const { return true; }
  bool HasUserFilter() const { return false; }
  std::optional<bool> IsRowFit(int32_t listSourceRow, bool fit) const;
  void CurrentControllerRowChanged(CurrentRowEventArgs& args) override;
  void CurrentControllerRowObjectChanged(CurrentRowChangedEventArgs& args) override;

  // The names GetColumnIndex looked up without finding a field.
  bool IsComplexColumnName(const core::String& name) const {
    return complexColumnNames_.count(name) != 0;
  }

 private:
  std::unique_ptr<OfficeDataController> dataController_;
  std::unordered_set<core::String> complexColumnNames_;
  Event::Token listSourceChangedToken_ = 0;
};

}  // namespace qv::wp
