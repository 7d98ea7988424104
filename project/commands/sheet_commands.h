// The sheets of the Gantt control as the commands see them (controller, data provider,
// column), and what a cell edit needs: the change-cell-value command, which appends the
// blank rows an edit below the last row needs and runs the column's model command in the
// same undo step, with the focused cell recorded around it.
#pragma once

#include <cstdint>
#include <memory>

#include "core/variant.h"
#include "project/model/command.h"
#include "project/model/history.h"

namespace qv::prj {

class GanttControlModelElementListItem;

// One column of a sheet. The view's adapter derives one per field.
class GanttControlSheetColumn {
 public:
  virtual ~GanttControlSheetColumn() = default;
  const core::String& Caption() const { return caption_; }
  void SetCaption(core::String value) { caption_ = std::move(value); }
  int32_t Width() const { return width_; }
  void SetWidth(int32_t value) { width_ = value; }
  bool Visible() const { return visible_; }
  void SetVisible(bool value) { visible_ = value; }
  int32_t Index() const { return index_; }
  void SetIndex(int32_t value) { index_ = value; }
  // Whether the column's cells may be edited.
  virtual bool CanEdit() const { return true; }
  // The model command that stores `value` in the cell of `item`; null when the column
  // stores nothing.
  virtual std::unique_ptr<GanttControlCommand> CreateChangeCommand(
      GanttControlBase* control, GanttControlModelElementListItem* item,
      const core::Variant& value) const = 0;

 private:
  core::String caption_;
  int32_t width_ = 80;
  bool visible_ = true;
  int32_t index_ = 0;
};

// The rows of a sheet: the data model's task or resource list.
class GanttControlSheetCustomDataProvider {
 public:
  virtual ~GanttControlSheetCustomDataProvider() = default;
  virtual int32_t Count() const = 0;
  virtual GanttControlModelElementListItem* GetItem(int32_t index) const = 0;
  // The row of an item; -1 when it is not in the list.
  virtual int32_t IndexOf(const GanttControlModelElementListItem* item) const = 0;
  virtual GanttControlModelElementListItem* AppendBlank() = 0;
  // Takes the item at `index` out of the list without freeing it.
  virtual std::unique_ptr<GanttControlModelElementListItem> Extract(int32_t index) = 0;
  // Puts an extracted item back at `index`.
  virtual void Insert(int32_t index, std::unique_ptr<GanttControlModelElementListItem> item) = 0;
};

// The sheet's controller: the focused cell, the scroll position and the rows.
class GanttControlSheetController {
 public:
  virtual ~GanttControlSheetController() = default;
  virtual GanttControlBase* Control() const = 0;
  virtual GanttControlSheetCustomDataProvider* DataProvider() const = 0;
  virtual int32_t FocusedRowIndex() const = 0;
  virtual int32_t FocusedColumnIndex() const = 0;
  virtual void SetFocusedCell(int32_t column, int32_t row) = 0;
  virtual int32_t FirstVisibleRowIndex() const = 0;
  virtual void SetFirstVisibleRowIndex(int32_t value) = 0;
  virtual int32_t FirstVisibleColumnIndex() const = 0;
  virtual void SetFirstVisibleColumnIndex(int32_t value) = 0;
  // The column of the focused cell (null when there is none).
  virtual GanttControlSheetColumn* FocusedColumn() const = 0;
  // The sheet's own read-only test.
  virtual bool ReadOnly() const = 0;
  // The provider's item at the focused row; null below the last item.
  GanttControlModelElementListItem* FocusedDataItem() const;
};

class GanttControlSheetControllerHistoryItem : public GanttControlHistoryItem {
 public:
  explicit GanttControlSheetControllerHistoryItem(GanttControlSheetController* controller);
  GanttControlSheetController* Controller() const { return controller_; }

 protected:
  GanttControlSheetController* controller_;
};

// Puts the focused cell and the scroll position back on undo and on redo.
class GanttControlSheetFocusedCellChangeHistoryItem
    : public GanttControlSheetControllerHistoryItem {
 public:
  explicit GanttControlSheetFocusedCellChangeHistoryItem(GanttControlSheetController* controller);

 protected:
  void DoRedo() override { Restore(); }
  void DoUndo() override { Restore(); }

 private:
  void Restore();
  int32_t firstVisibleColumn_, firstVisibleRow_, focusedColumn_, focusedRow_;
};

// Holds a row while it is out of its list (owned then, and freed with the item).
class GanttControlDataItemHistoryItem : public GanttControlSheetControllerHistoryItem {
 public:
  using GanttControlSheetControllerHistoryItem::GanttControlSheetControllerHistoryItem;
  ~GanttControlDataItemHistoryItem() override;

 protected:
  std::unique_ptr<GanttControlModelElementListItem> dataItem_;
  int32_t index_ = -1;
};

class GanttControlAppendDataItemHistoryItem : public GanttControlDataItemHistoryItem {
 public:
  using GanttControlDataItemHistoryItem::GanttControlDataItemHistoryItem;

 protected:
  void DoRedo() override;
  void DoUndo() override;
};

class GanttControlSheetCommand : public GanttControlCommand {
 public:
  explicit GanttControlSheetCommand(GanttControlSheetController* controller)
      : GanttControlCommand(controller->Control()), controller_(controller) {}

 protected:
  // Adds a focused-cell item holding the present focus and scroll position (not executed).
  void RecordFocusedCell();
  // Records and executes append items until the focused row holds an item.
  void AppendBlankRowsToFocusedRow();

  GanttControlSheetController* controller_;
};

class GanttControlSheetChangeCellCommand : public GanttControlSheetCommand {
 public:
  explicit GanttControlSheetChangeCellCommand(GanttControlSheetController* controller);
  // The control is editable and the sheet is not read-only.
  bool Enabled() const override;

 protected:
  GanttControlSheetColumn* column_;
  GanttControlModelElementListItem* data_;
};

class GanttControlSheetChangeCellValueCommand : public GanttControlSheetChangeCellCommand {
 public:
  GanttControlSheetChangeCellValueCommand(GanttControlSheetController* controller,
                                          core::Variant newValue)
      : GanttControlSheetChangeCellCommand(controller), newValue_(std::move(newValue)) {}
  bool Enabled() const override;

 protected:
  void DoExecute() override;
  // The column's model command for the edited row.
  virtual std::unique_ptr<GanttControlCommand> CreateChangeCommand();

 private:
  core::Variant newValue_;
};

}  // namespace qv::prj
