// The sheets of the Gantt control as the commands see them (controller, data provider,
// column), and what a cell edit needs: the change-cell-value command, which appends the
// blank rows an edit below the last row needs and runs the column's model command in the
// same undo step, with the focused cell recorded around it.
#pragma once

#include <cstdint>
#include <memory>

#include "core/default_boolean.h"
#include "core/variant.h"
#include "project/model/command.h"
#include "project/model/history.h"

namespace qv::prj {

class GanttControlModelElementListItem;

// The sheet's column defaults and customisation: what a column whose own setting is
// bDefault may do, whether the column-details dialog is offered, and whether rows grow to
// fit wrapped cell text (which is also what lets a column wrap by default).
struct GanttControlSheetOptions {
  bool AllowColumnSize = true;
  bool AllowColumnRename = true;
  bool AllowColumnHide = true;
  bool AllowColumnInsert = true;
  bool AllowColumnDetailCustomization = true;
  bool CellAutoHeight = true;
};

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
  // Whether it may be resized, renamed, hidden, shown again and word-wrapped: its own
  // setting, or the sheet's column defaults where that is bDefault.
  bool AllowSize() const;
  bool AllowRename() const;
  bool AllowHide() const;
  bool AllowInsert() const;
  bool AllowWordWrap() const;
  core::DefaultBoolean AllowSizeSetting() const { return allowSize_; }
  void SetAllowSize(core::DefaultBoolean value) { allowSize_ = value; }
  core::DefaultBoolean AllowRenameSetting() const { return allowRename_; }
  void SetAllowRename(core::DefaultBoolean value) { allowRename_ = value; }
  core::DefaultBoolean AllowHideSetting() const { return allowHide_; }
  void SetAllowHide(core::DefaultBoolean value) { allowHide_ = value; }
  core::DefaultBoolean AllowInsertSetting() const { return allowInsert_; }
  void SetAllowInsert(core::DefaultBoolean value) { allowInsert_ = value; }
  core::DefaultBoolean AllowWordWrapSetting() const { return allowWordWrap_; }
  void SetAllowWordWrap(core::DefaultBoolean value) { allowWordWrap_ = value; }
  // The options that bDefault settings follow (the owning sheet's; none: every default
  // holds).
  void SetOptions(const GanttControlSheetOptions* options) { options_ = options; }
  // Whether the column's cells wrap their text over several lines.
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value) { wordWrap_ = value; }
  // The model command that stores `value` in the cell of `item`; null when the column
  // stores nothing.
  virtual std::unique_ptr<GanttControlCommand> CreateChangeCommand(
      GanttControlBase* control, GanttControlModelElementListItem* item,
      const core::Variant& value) const = 0;

 private:
  core::String caption_;
  int32_t width_ = 80;
  bool visible_ = true;
  bool wordWrap_ = false;
  int32_t index_ = 0;
  core::DefaultBoolean allowSize_ = core::DefaultBoolean::bDefault;
  core::DefaultBoolean allowRename_ = core::DefaultBoolean::bDefault;
  core::DefaultBoolean allowHide_ = core::DefaultBoolean::bDefault;
  core::DefaultBoolean allowInsert_ = core::DefaultBoolean::bDefault;
  core::DefaultBoolean allowWordWrap_ = core::DefaultBoolean::bDefault;
  const GanttControlSheetOptions* options_ = nullptr;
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
  // A new blank item at `index` (the items from there move down).
  virtual void InsertBlank(int32_t index) = 0;
  // Moves an item to `newIndex` through the model's move command.
  virtual void Move(GanttControlModelElementListItem* item, int32_t newIndex) = 0;
  virtual bool IsBlank(const GanttControlModelElementListItem* item) const = 0;
  virtual bool IsExpanded(const GanttControlModelElementListItem* item) const = 0;
  virtual void Expand(GanttControlModelElementListItem* item) = 0;
  virtual void Collapse(GanttControlModelElementListItem* item) = 0;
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
  // The columns in their order (hidden ones included) and the move of one of them.
  virtual int32_t ColumnCount() const = 0;
  virtual GanttControlSheetColumn* Column(int32_t index) const = 0;
  virtual void MoveColumn(int32_t fromIndex, int32_t toIndex) = 0;
  // A column's width, caption or visibility changed: the sheet lays itself out again.
  virtual void ColumnsChanged() = 0;
  virtual int32_t RowHeaderWidth() const = 0;
  virtual void SetRowHeaderWidth(int32_t value) = 0;
  // The widest of a column's header and of its cell in every row, unscaled, including
  // the sheet's text padding.
  virtual int32_t MeasureColumnContentWidth(GanttControlSheetColumn* column) const = 0;
  // The sheet's horizontal text padding.
  virtual int32_t TextPadding() const { return 3; }
  // Whether an item's row may be expanded or collapsed (a summary).
  virtual bool CanToggleExpand(const GanttControlModelElementListItem* item) const = 0;
  // The sheet's options; its columns resolve their bDefault permissions against them.
  GanttControlSheetOptions& Options() { return options_; }
  const GanttControlSheetOptions& Options() const { return options_; }
  // Whether the sheet is laid out on screen (its rows and columns measured).
  virtual bool HasViewInfo() const { return true; }
  // The sheet's actions: an editor over a column's header holding its caption (the
  // rename command runs when it is committed) and the column-details dialog.
  virtual void ShowColumnCaptionEditor(GanttControlSheetColumn* column) { (void)column; }
  virtual void ShowColumnDetailsDialog() {}
  // The provider's item at the focused row; null below the last item.
  GanttControlModelElementListItem* FocusedDataItem() const;

 private:
  GanttControlSheetOptions options_;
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

class GanttControlDeleteDataItemHistoryItem : public GanttControlDataItemHistoryItem {
 public:
  GanttControlDeleteDataItemHistoryItem(GanttControlSheetController* controller, int32_t index)
      : GanttControlDataItemHistoryItem(controller) {
    index_ = index;
  }

 protected:
  void DoRedo() override;
  void DoUndo() override;
};

class GanttControlInsertDataItemHistoryItem : public GanttControlDataItemHistoryItem {
 public:
  GanttControlInsertDataItemHistoryItem(GanttControlSheetController* controller, int32_t index)
      : GanttControlDataItemHistoryItem(controller) {
    index_ = index;
  }

 protected:
  void DoRedo() override;
  void DoUndo() override;
};

class GanttControlSheetResizeHistoryItem : public GanttControlSheetControllerHistoryItem {
 public:
  GanttControlSheetResizeHistoryItem(GanttControlSheetController* controller,
                                     GanttControlSheetColumn* column, int32_t newWidth)
      : GanttControlSheetControllerHistoryItem(controller), column_(column), newWidth_(newWidth) {}

 protected:
  void DoRedo() override;
  void DoUndo() override;

 private:
  GanttControlSheetColumn* column_;
  int32_t oldWidth_ = 0;
  int32_t newWidth_;
};

class GanttControlSheetChangeRowHeaderWidthHistoryItem
    : public GanttControlSheetControllerHistoryItem {
 public:
  GanttControlSheetChangeRowHeaderWidthHistoryItem(GanttControlSheetController* controller,
                                                   int32_t newWidth)
      : GanttControlSheetControllerHistoryItem(controller), newWidth_(newWidth) {}

 protected:
  void DoRedo() override;
  void DoUndo() override;

 private:
  int32_t oldWidth_ = 0;
  int32_t newWidth_;
};

class GanttControlSheetToggleItemExpandStateHistoryItem
    : public GanttControlSheetControllerHistoryItem {
 public:
  GanttControlSheetToggleItemExpandStateHistoryItem(GanttControlSheetController* controller,
                                                    GanttControlModelElementListItem* data,
                                                    bool isExpanded)
      : GanttControlSheetControllerHistoryItem(controller), data_(data), isExpanded_(isExpanded) {}

 protected:
  void DoRedo() override;
  void DoUndo() override;

 private:
  void Apply(bool expand);
  GanttControlModelElementListItem* data_;
  bool isExpanded_;
};

class GanttControlSheetMoveColumnHistoryItem : public GanttControlSheetControllerHistoryItem {
 public:
  GanttControlSheetMoveColumnHistoryItem(GanttControlSheetController* controller,
                                         int32_t currentIndex, int32_t newIndex,
                                         int32_t firstVisibleColumnIndex,
                                         int32_t newFirstVisibleColumnIndex)
      : GanttControlSheetControllerHistoryItem(controller),
        currentIndex_(currentIndex),
        newIndex_(newIndex),
        firstVisibleColumnIndex_(firstVisibleColumnIndex),
        newFirstVisibleColumnIndex_(newFirstVisibleColumnIndex) {}

 protected:
  void DoRedo() override;
  void DoUndo() override;

 private:
  int32_t currentIndex_, newIndex_, firstVisibleColumnIndex_, newFirstVisibleColumnIndex_;
};

class GanttControlSheetHideColumnHistoryItem : public GanttControlSheetControllerHistoryItem {
 public:
  GanttControlSheetHideColumnHistoryItem(GanttControlSheetController* controller,
                                         int32_t columnIndex, int32_t firstVisibleColumnIndex,
                                         int32_t newFirstVisibleColumnIndex)
      : GanttControlSheetControllerHistoryItem(controller),
        columnIndex_(columnIndex),
        firstVisibleColumnIndex_(firstVisibleColumnIndex),
        newFirstVisibleColumnIndex_(newFirstVisibleColumnIndex) {}

 protected:
  void DoRedo() override;
  void DoUndo() override;

 private:
  int32_t columnIndex_, firstVisibleColumnIndex_, newFirstVisibleColumnIndex_;
};

class GanttControlSheetRenameColumnHistoryItem : public GanttControlSheetControllerHistoryItem {
 public:
  GanttControlSheetRenameColumnHistoryItem(GanttControlSheetController* controller,
                                           int32_t columnIndex, core::String newValue)
      : GanttControlSheetControllerHistoryItem(controller),
        columnIndex_(columnIndex),
        newValue_(std::move(newValue)) {}

 protected:
  void DoRedo() override;
  void DoUndo() override;

 private:
  core::String oldValue_;
  int32_t columnIndex_;
  core::String newValue_;
};

// Redo turns the column's word wrap over (keeping the old value); undo puts it back.
class GanttControlSheetToggleWordWrapHistoryItem : public GanttControlSheetControllerHistoryItem {
 public:
  GanttControlSheetToggleWordWrapHistoryItem(GanttControlSheetController* controller,
                                             GanttControlSheetColumn* column)
      : GanttControlSheetControllerHistoryItem(controller), column_(column) {}

 protected:
  void DoRedo() override;
  void DoUndo() override;

 private:
  GanttControlSheetColumn* column_;
  bool oldValue_ = false;
};

class GanttControlSheetShowColumnHistoryItem : public GanttControlSheetControllerHistoryItem {
 public:
  GanttControlSheetShowColumnHistoryItem(GanttControlSheetController* controller,
                                         int32_t columnIndex)
      : GanttControlSheetControllerHistoryItem(controller), columnIndex_(columnIndex) {}

 protected:
  void DoRedo() override;
  void DoUndo() override;

 private:
  int32_t columnIndex_;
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

// Commands of the column layout: they do not ask whether the control is editable, so a
// read-only sheet can be laid out, and the change still enters the history.
class GanttControlSheetColumnCommand : public GanttControlSheetCommand {
 public:
  GanttControlSheetColumnCommand(GanttControlSheetController* controller,
                                 GanttControlSheetColumn* column)
      : GanttControlSheetCommand(controller), column_(column) {}

 protected:
  GanttControlSheetColumn* column_;
};

class GanttControlSheetResizeColumnCommand : public GanttControlSheetColumnCommand {
 public:
  GanttControlSheetResizeColumnCommand(GanttControlSheetController* controller,
                                       GanttControlSheetColumn* column, int32_t newWidth)
      : GanttControlSheetColumnCommand(controller, column), newWidth_(newWidth) {}
  bool Enabled() const override;

 protected:
  void DoExecute() override;

 private:
  int32_t newWidth_;
};

class GanttControlSheetRenameColumnCommand : public GanttControlSheetColumnCommand {
 public:
  GanttControlSheetRenameColumnCommand(GanttControlSheetController* controller,
                                       GanttControlSheetColumn* column, core::String newValue)
      : GanttControlSheetColumnCommand(controller, column), newValue_(std::move(newValue)) {}
  bool Enabled() const override;

 protected:
  void DoExecute() override;

 private:
  core::String newValue_;
};

class GanttControlSheetChangeRowHeaderWidthCommand : public GanttControlSheetCommand {
 public:
  GanttControlSheetChangeRowHeaderWidthCommand(GanttControlSheetController* controller,
                                               int32_t newWidth)
      : GanttControlSheetCommand(controller), newWidth_(newWidth) {}
  bool Enabled() const override;

 protected:
  void DoExecute() override;

 private:
  int32_t newWidth_;
};

class GanttControlSheetMoveColumnCommand : public GanttControlSheetCommand {
 public:
  // A first visible column of -1 takes the controller's present one.
  GanttControlSheetMoveColumnCommand(GanttControlSheetController* controller, int32_t currentIndex,
                                     int32_t newIndex, int32_t firstVisibleColumnIndex);
  bool Enabled() const override { return currentIndex_ != newIndex_; }

 protected:
  void BeforeExecute() override { RecordFocusedCell(); }
  void DoExecute() override;

 private:
  int32_t currentIndex_, newIndex_, firstVisibleColumnIndex_, newFirstVisibleColumnIndex_;
};

class GanttControlSheetHideColumnCommand : public GanttControlSheetCommand {
 public:
  GanttControlSheetHideColumnCommand(GanttControlSheetController* controller, int32_t columnIndex,
                                     int32_t firstVisibleColumnIndex);
  bool Enabled() const override;

 protected:
  void DoExecute() override;

 private:
  int32_t columnIndex_, firstVisibleColumnIndex_, newFirstVisibleColumnIndex_;
};

class GanttControlSheetShowColumnCommand : public GanttControlSheetCommand {
 public:
  GanttControlSheetShowColumnCommand(GanttControlSheetController* controller, int32_t columnIndex)
      : GanttControlSheetCommand(controller), columnIndex_(columnIndex) {}
  bool Enabled() const override;

 protected:
  void DoExecute() override;

 private:
  int32_t columnIndex_;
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

// The base of deleting the focused row: records the focused cell; the sheet's subclass
// runs the task or resource delete command.
class GanttControlSheetDeleteFocusedItemCommand : public GanttControlSheetChangeCellCommand {
 public:
  using GanttControlSheetChangeCellCommand::GanttControlSheetChangeCellCommand;
  bool Enabled() const override { return GanttControlSheetChangeCellCommand::Enabled() && data_; }

 protected:
  void BeforeExecute() override { RecordFocusedCell(); }
};

// A blank row at the focused row (the rows below move down), or blank rows appended up to
// a focused row below the data.
class GanttControlSheetInsertNewItemCommand : public GanttControlSheetChangeCellCommand {
 public:
  using GanttControlSheetChangeCellCommand::GanttControlSheetChangeCellCommand;

 protected:
  void BeforeExecute() override { RecordFocusedCell(); }
  void DoExecute() override;
};

class GanttControlSheetToggleItemExpandStateCommand : public GanttControlSheetChangeCellCommand {
 public:
  using GanttControlSheetChangeCellCommand::GanttControlSheetChangeCellCommand;
  // View state: allowed in a read-only sheet too.
  bool Enabled() const override { return data_ && controller_->CanToggleExpand(data_); }

 protected:
  void DoExecute() override;
};

class GanttControlSheetExpandItemCommand : public GanttControlSheetToggleItemExpandStateCommand {
 public:
  using GanttControlSheetToggleItemExpandStateCommand::
      GanttControlSheetToggleItemExpandStateCommand;
  bool Enabled() const override;
};

class GanttControlSheetCollapseItemCommand : public GanttControlSheetToggleItemExpandStateCommand {
 public:
  using GanttControlSheetToggleItemExpandStateCommand::
      GanttControlSheetToggleItemExpandStateCommand;
  bool Enabled() const override;
};

class GanttControlSheetMoveFocusedItemCommand : public GanttControlSheetChangeCellCommand {
 public:
  GanttControlSheetMoveFocusedItemCommand(GanttControlSheetController* controller, int32_t newIndex,
                                          int32_t newFocusedRowIndex)
      : GanttControlSheetChangeCellCommand(controller),
        newFocusedRowIndex_(newFocusedRowIndex),
        newIndex_(newIndex) {}
  bool Enabled() const override { return GanttControlSheetChangeCellCommand::Enabled() && data_; }

 protected:
  void BeforeExecute() override;
  void DoExecute() override;
  void AfterExecute() override;

 private:
  GanttControlModelElementListItem* dataItem_ = nullptr;
  int32_t newFocusedRowIndex_;
  int32_t newIndex_;
  bool removed_ = false;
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
