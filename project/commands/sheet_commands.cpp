// The sheet commands of a cell edit and their history items.
#include "project/commands/sheet_commands.h"

#include "project/commands/task_commands.h"
#include "project/model/gantt_control_base.h"
#include "project/model/model_element.h"

namespace qv::prj {

// The second argument is the fallback for a column with no setting of its own: true when there is
// no options object, otherwise the shared option. The other Allow methods follow the same pattern.
bool GanttControlSheetColumn::AllowSize() const {
  return core::ResolveDefaultBoolean(allowSize_, !options_ || options_->AllowColumnSize);
}

bool GanttControlSheetColumn::AllowRename() const {
  return core::ResolveDefaultBoolean(allowRename_, !options_ || options_->AllowColumnRename);
}

bool GanttControlSheetColumn::AllowHide() const {
  return core::ResolveDefaultBoolean(allowHide_, !options_ || options_->AllowColumnHide);
}

bool GanttControlSheetColumn::AllowInsert() const {
  return core::ResolveDefaultBoolean(allowInsert_, !options_ || options_->AllowColumnInsert);
}

// The fallback is CellAutoHeight, not a wrapping option, so columns that leave the setting at its
// default follow the automatic row height.
bool GanttControlSheetColumn::AllowWordWrap() const {
  return core::ResolveDefaultBoolean(allowWordWrap_, !options_ || options_->CellAutoHeight);
}

// Gives null without a provider, for a negative row and for a row below the data: with 5 items,
// row 4 yields the last item and row 7 yields null. The cell commands rely on that null to decide
// when blank rows must be appended.
GanttControlModelElementListItem* GanttControlSheetController::FocusedDataItem() const {
  GanttControlSheetCustomDataProvider* provider = DataProvider();
  const int32_t row = FocusedRowIndex();
  return provider && row >= 0 && row < provider->Count() ? provider->GetItem(row) : nullptr;
}

// Takes the history from the controller's control, so the controller must be non-null and already
// attached to a control.
GanttControlSheetControllerHistoryItem::GanttControlSheetControllerHistoryItem(
    GanttControlSheetController* controller)
    : GanttControlHistoryItem(&controller->Control()->History()), controller_(controller) {}

// The position is captured at construction, not on execution. Create the item at the exact moment
// whose focus and scroll position should be kept.
GanttControlSheetFocusedCellChangeHistoryItem::GanttControlSheetFocusedCellChangeHistoryItem(
    GanttControlSheetController* controller)
    : GanttControlSheetControllerHistoryItem(controller),
      firstVisibleColumn_(controller->FirstVisibleColumnIndex()),
      firstVisibleRow_(controller->FirstVisibleRowIndex()),
      focusedColumn_(controller->FocusedColumnIndex()),
      focusedRow_(controller->FocusedRowIndex()) {}

// The scroll indexes are set after the focus, so the saved scroll position is the one that stands
// even if focusing a cell scrolls the view.
void GanttControlSheetFocusedCellChangeHistoryItem::Restore() {
  controller_->SetFocusedCell(focusedColumn_, focusedRow_);
  controller_->SetFirstVisibleColumnIndex(firstVisibleColumn_);
  controller_->SetFirstVisibleRowIndex(firstVisibleRow_);
}

GanttControlDataItemHistoryItem::~GanttControlDataItemHistoryItem() = default;

// The first run finds dataItem_ empty and appends a new blank row. After an undo it holds the
// extracted row, and redo puts that same object back, so later history items that point to it
// still refer to a live row.
void GanttControlAppendDataItemHistoryItem::DoRedo() {
  GanttControlSheetCustomDataProvider* provider = controller_->DataProvider();
  if (dataItem_)
    provider->Insert(index_, std::move(dataItem_));
  else
    provider->AppendBlank();
}

void GanttControlAppendDataItemHistoryItem::DoUndo() {
  GanttControlSheetCustomDataProvider* provider = controller_->DataProvider();
  // Assumes that the appended row is last again, which holds when later changes have been undone
  // first. With 6 rows after the append, row 5 is taken out.
  index_ = provider->Count() - 1;
  dataItem_ = provider->Extract(index_);
}

// The history item keeps the extracted row while it is out of the provider; undo hands it back at
// the same index.
void GanttControlDeleteDataItemHistoryItem::DoRedo() {
  dataItem_ = controller_->DataProvider()->Extract(index_);
}

void GanttControlDeleteDataItemHistoryItem::DoUndo() {
  controller_->DataProvider()->Insert(index_, std::move(dataItem_));
}

// Like the append item, it creates a blank row on the first run and reuses the extracted one
// later. Here index_ is known from the start and undo does not recompute it.
void GanttControlInsertDataItemHistoryItem::DoRedo() {
  GanttControlSheetCustomDataProvider* provider = controller_->DataProvider();
  if (dataItem_)
    provider->Insert(index_, std::move(dataItem_));
  else
    provider->InsertBlank(index_);
}

void GanttControlInsertDataItemHistoryItem::DoUndo() {
  dataItem_ = controller_->DataProvider()->Extract(index_);
}

void GanttControlSheetResizeHistoryItem::DoRedo() {
  // Read on each redo, so undo returns to the width in force just before this change.
  oldWidth_ = column_->Width();
  column_->SetWidth(newWidth_);
  controller_->ColumnsChanged();
}

void GanttControlSheetResizeHistoryItem::DoUndo() {
  column_->SetWidth(oldWidth_);
  controller_->ColumnsChanged();
}

void GanttControlSheetChangeRowHeaderWidthHistoryItem::DoRedo() {
  oldWidth_ = controller_->RowHeaderWidth();
  controller_->SetRowHeaderWidth(newWidth_);
}

void GanttControlSheetChangeRowHeaderWidthHistoryItem::DoUndo() {
  controller_->SetRowHeaderWidth(oldWidth_);
}

void GanttControlSheetToggleItemExpandStateHistoryItem::Apply(bool expand) {
  GanttControlSheetCustomDataProvider* provider = controller_->DataProvider();
  if (expand)
    provider->Expand(data_);
  else
    provider->Collapse(data_);
}

// isExpanded_ is the state before the toggle. If it is true, redo collapses the row and undo
// expands it again.
void GanttControlSheetToggleItemExpandStateHistoryItem::DoRedo() {
  Apply(!isExpanded_);
}
void GanttControlSheetToggleItemExpandStateHistoryItem::DoUndo() {
  Apply(isExpanded_);
}

namespace {
// The position of column `index` among the visible columns.
int32_t SheetVisiblePosition(GanttControlSheetController* controller, int32_t index) {
  int32_t position = 0;
  // Counts only the columns before `index`, not the column itself. With column 1 hidden, index 3
  // gives position 2. An index past the end counts the visible columns of the whole list.
  for (int32_t i = 0; i < index && i < controller->ColumnCount(); ++i)
    if (controller->Column(i)->Visible()) ++position;
  return position;
}
}  // namespace

void GanttControlSheetMoveColumnHistoryItem::DoRedo() {
  controller_->MoveColumn(currentIndex_, newIndex_);
  controller_->SetFirstVisibleColumnIndex(newFirstVisibleColumnIndex_);
  // The focused cell is addressed by visible position while newIndex_ counts hidden columns too,
  // hence the conversion. It has to follow MoveColumn(), because the count depends on the new
  // column order.
  controller_->SetFocusedCell(SheetVisiblePosition(controller_, newIndex_),
                              controller_->FocusedRowIndex());
}

void GanttControlSheetMoveColumnHistoryItem::DoUndo() {
  // Swapping the two indexes reverses the move: a column taken from 1 to 4 goes back from 4 to 1.
  controller_->MoveColumn(newIndex_, currentIndex_);
  controller_->SetFirstVisibleColumnIndex(firstVisibleColumnIndex_);
}

void GanttControlSheetHideColumnHistoryItem::DoRedo() {
  controller_->Column(columnIndex_)->SetVisible(false);
  controller_->ColumnsChanged();
  // Set after ColumnsChanged(), so the scroll index is applied once the controller has been told
  // about the new set of visible columns. Undo keeps the same order.
  controller_->SetFirstVisibleColumnIndex(newFirstVisibleColumnIndex_);
}

void GanttControlSheetHideColumnHistoryItem::DoUndo() {
  controller_->Column(columnIndex_)->SetVisible(true);
  controller_->ColumnsChanged();
  controller_->SetFirstVisibleColumnIndex(firstVisibleColumnIndex_);
}

void GanttControlSheetToggleWordWrapHistoryItem::DoRedo() {
  // Undo writes back this saved value and does not flip the flag again, so it does not depend on
  // what the flag holds by then.
  oldValue_ = column_->WordWrap();
  column_->SetWordWrap(!oldValue_);
  controller_->ColumnsChanged();
}

void GanttControlSheetToggleWordWrapHistoryItem::DoUndo() {
  column_->SetWordWrap(oldValue_);
  controller_->ColumnsChanged();
}

void GanttControlSheetRenameColumnHistoryItem::DoRedo() {
  // The column is looked up by index on both redo and undo. This finds the same column as long as
  // moves made later are undone before this item.
  GanttControlSheetColumn* column = controller_->Column(columnIndex_);
  oldValue_ = column->Caption();
  column->SetCaption(newValue_);
  controller_->ColumnsChanged();
}

void GanttControlSheetRenameColumnHistoryItem::DoUndo() {
  controller_->Column(columnIndex_)->SetCaption(oldValue_);
  controller_->ColumnsChanged();
}

void GanttControlSheetShowColumnHistoryItem::DoRedo() {
  controller_->Column(columnIndex_)->SetVisible(true);
  controller_->ColumnsChanged();
}

void GanttControlSheetShowColumnHistoryItem::DoUndo() {
  controller_->Column(columnIndex_)->SetVisible(false);
  controller_->ColumnsChanged();
}

// The item is added without being executed: it saves the present position, so there is nothing to
// apply yet.
void GanttControlSheetCommand::RecordFocusedCell() {
  Control()->History().AddItem(
      std::make_unique<GanttControlSheetFocusedCellChangeHistoryItem>(controller_));
}

// Appends rows until the focused row exists. With 3 rows and the focus on row 5 it adds rows 3, 4
// and 5. Each row gets its own history item, and nothing is added when the row already exists or
// the focus is negative.
void GanttControlSheetCommand::AppendBlankRowsToFocusedRow() {
  GanttControlSheetCustomDataProvider* provider = controller_->DataProvider();
  GanttControlHistory& history = Control()->History();
  while (provider->Count() <= controller_->FocusedRowIndex()) {
    auto item = std::make_unique<GanttControlAppendDataItemHistoryItem>(controller_);
    // The raw pointer is taken before ownership passes to the history, since `item` is empty after
    // the move.
    GanttControlHistoryItem* raw = item.get();
    history.AddItem(std::move(item));
    raw->Execute();
  }
}

// An unchanged width disables the command, which keeps steps without effect out of the history.
bool GanttControlSheetResizeColumnCommand::Enabled() const {
  return column_ && column_->AllowSize() && newWidth_ != column_->Width();
}

void GanttControlSheetResizeColumnCommand::DoExecute() {
  RecordAndExecute(Control(), std::make_unique<GanttControlSheetResizeHistoryItem>(
                                  controller_, column_, newWidth_));
}

bool GanttControlSheetRenameColumnCommand::Enabled() const {
  return column_ && newValue_ != column_->Caption();
}

void GanttControlSheetRenameColumnCommand::DoExecute() {
  // Passes the column's index, not its pointer, because the history item looks the column up again
  // on each redo and undo.
  RecordAndExecute(Control(), std::make_unique<GanttControlSheetRenameColumnHistoryItem>(
                                  controller_, column_->Index(), newValue_));
}

bool GanttControlSheetChangeRowHeaderWidthCommand::Enabled() const {
  return newWidth_ != controller_->RowHeaderWidth();
}

void GanttControlSheetChangeRowHeaderWidthCommand::DoExecute() {
  RecordAndExecute(Control(), std::make_unique<GanttControlSheetChangeRowHeaderWidthHistoryItem>(
                                  controller_, newWidth_));
}

// A negative firstVisibleColumnIndex means "use the current one". A caller that has scrolled in
// the meantime passes the earlier index: given 2 while the view is at 5, undo scrolls to 2 and
// redo to 5; given -1, both use 5.
GanttControlSheetMoveColumnCommand::GanttControlSheetMoveColumnCommand(
    GanttControlSheetController* controller, int32_t currentIndex, int32_t newIndex,
    int32_t firstVisibleColumnIndex)
    : GanttControlSheetCommand(controller),
      currentIndex_(currentIndex),
      newIndex_(newIndex),
      firstVisibleColumnIndex_(firstVisibleColumnIndex < 0 ? controller->FirstVisibleColumnIndex()
                                                           : firstVisibleColumnIndex),
      newFirstVisibleColumnIndex_(controller->FirstVisibleColumnIndex()) {}

void GanttControlSheetMoveColumnCommand::DoExecute() {
  RecordAndExecute(Control(), std::make_unique<GanttControlSheetMoveColumnHistoryItem>(
                                  controller_, currentIndex_, newIndex_, firstVisibleColumnIndex_,
                                  newFirstVisibleColumnIndex_));
}

// Treats a negative firstVisibleColumnIndex as the move command does, replacing it with the
// controller's current index.
GanttControlSheetHideColumnCommand::GanttControlSheetHideColumnCommand(
    GanttControlSheetController* controller, int32_t columnIndex, int32_t firstVisibleColumnIndex)
    : GanttControlSheetCommand(controller),
      columnIndex_(columnIndex),
      firstVisibleColumnIndex_(firstVisibleColumnIndex < 0 ? controller->FirstVisibleColumnIndex()
                                                           : firstVisibleColumnIndex),
      newFirstVisibleColumnIndex_(controller->FirstVisibleColumnIndex()) {}

bool GanttControlSheetHideColumnCommand::Enabled() const {
  // The range test comes before Column() is called with the index.
  if (columnIndex_ < 0 || columnIndex_ >= controller_->ColumnCount()) return false;
  GanttControlSheetColumn* column = controller_->Column(columnIndex_);
  // A column that is already hidden is refused; otherwise undo, which always shows the column,
  // would reveal one that was hidden before the command.
  return column->AllowHide() && column->Visible();
}

void GanttControlSheetHideColumnCommand::DoExecute() {
  RecordAndExecute(Control(), std::make_unique<GanttControlSheetHideColumnHistoryItem>(
                                  controller_, columnIndex_, firstVisibleColumnIndex_,
                                  newFirstVisibleColumnIndex_));
}

bool GanttControlSheetShowColumnCommand::Enabled() const {
  if (columnIndex_ < 0 || columnIndex_ >= controller_->ColumnCount()) return false;
  GanttControlSheetColumn* column = controller_->Column(columnIndex_);
  // Showing a column is governed by the insert permission. The column must be hidden now, since
  // undo always hides it.
  return column->AllowInsert() && !column->Visible();
}

void GanttControlSheetShowColumnCommand::DoExecute() {
  RecordAndExecute(Control(), std::make_unique<GanttControlSheetShowColumnHistoryItem>(
                                  controller_, columnIndex_));
}

// Column and row are captured when the command is built, so a later change of focus does not
// redirect the edit. data_ is null when the focus lies outside the data rows.
GanttControlSheetChangeCellCommand::GanttControlSheetChangeCellCommand(
    GanttControlSheetController* controller)
    : GanttControlSheetCommand(controller),
      column_(controller->FocusedColumn()),
      data_(controller->FocusedDataItem()) {}

bool GanttControlSheetChangeCellCommand::Enabled() const {
  return Control()->IsEditable() && !controller_->ReadOnly();
}

// Adds the column's own conditions to the general ones: a column must have been focused and it
// must accept edits.
bool GanttControlSheetChangeCellValueCommand::Enabled() const {
  return GanttControlSheetChangeCellCommand::Enabled() && column_ && column_->CanEdit();
}

// With a focused item, the blank row is inserted at that item's index. With the focus below the
// data there is nothing to insert before, so rows are appended down to the focused one.
void GanttControlSheetInsertNewItemCommand::DoExecute() {
  if (data_) {
    RecordAndExecute(Control(), std::make_unique<GanttControlInsertDataItemHistoryItem>(
                                    controller_, controller_->DataProvider()->IndexOf(data_)));
  } else {
    AppendBlankRowsToFocusedRow();
  }
}

void GanttControlSheetToggleItemExpandStateCommand::DoExecute() {
  // Recorded before the toggle, so that an undo running backwards restores the cell after the rows
  // are back in their earlier state.
  RecordFocusedCell();
  // IsExpanded() is read before the toggle runs, as the history item needs the old state.
  RecordAndExecute(Control(),
                   std::make_unique<GanttControlSheetToggleItemExpandStateHistoryItem>(
                       controller_, data_, controller_->DataProvider()->IsExpanded(data_)));
}

bool GanttControlSheetExpandItemCommand::Enabled() const {
  return data_ && !controller_->DataProvider()->IsExpanded(data_);
}

bool GanttControlSheetCollapseItemCommand::Enabled() const {
  return data_ && controller_->CanToggleExpand(data_) &&
         controller_->DataProvider()->IsExpanded(data_);
}

// Reads the item at execution time, and saves the cell position before DoExecute() changes any
// rows.
void GanttControlSheetMoveFocusedItemCommand::BeforeExecute() {
  dataItem_ = controller_->FocusedDataItem();
  RecordFocusedCell();
}

void GanttControlSheetMoveFocusedItemCommand::DoExecute() {
  GanttControlSheetCustomDataProvider* provider = controller_->DataProvider();
  if (newIndex_ >= provider->Count() && provider->IsBlank(dataItem_)) {
    // A blank row moved below the data is removed instead.
    RecordAndExecute(Control(), std::make_unique<GanttControlDeleteDataItemHistoryItem>(
                                    controller_, provider->IndexOf(dataItem_)));
    // Tells AfterExecute() to leave the focus alone, since there is no moved row to follow.
    removed_ = true;
    return;
  }
  GanttControlHistory& history = Control()->History();
  // Appends just enough blank rows for newIndex_ to exist: with 5 rows and target 7 the count is
  // 3, giving rows 5 to 7. A target inside the data gives zero or less and adds none. The count is
  // computed once, so the growing provider does not affect the loop.
  for (int32_t n = newIndex_ - provider->Count() + 1; n > 0; --n) {
    auto item = std::make_unique<GanttControlAppendDataItemHistoryItem>(controller_);
    GanttControlHistoryItem* raw = item.get();
    history.AddItem(std::move(item));
    raw->Execute();
  }
  provider->Move(dataItem_, newIndex_);
}

void GanttControlSheetMoveFocusedItemCommand::AfterExecute() {
  if (removed_) return;
  // The focus follows the moved row first and is recorded afterwards, which pairs this position
  // with the one saved in BeforeExecute().
  controller_->SetFocusedCell(controller_->FocusedColumnIndex(), newFocusedRowIndex_);
  RecordFocusedCell();
}

std::unique_ptr<GanttControlCommand>
GanttControlSheetChangeCellValueCommand::CreateChangeCommand() {
  // The column chooses the command that fits its field. data_ must be set by now, which is why
  // DoExecute() creates missing rows first.
  return column_->CreateChangeCommand(Control(), data_, newValue_);
}

void GanttControlSheetChangeCellValueCommand::DoExecute() {
  if (!data_) {
    AppendBlankRowsToFocusedRow();
    GanttControlSheetCustomDataProvider* provider = controller_->DataProvider();
    // When the focus was below the data, appending stops as soon as the focused row exists, so the
    // last row is the focused one: focus on row 5 leaves 6 rows, and item 5 is taken.
    data_ = provider->GetItem(provider->Count() - 1);
  }
  RecordFocusedCell();
  // The column may return no command; the value is then left as it is, while rows appended above
  // remain. The nested command runs between the two position records, so its history items lie
  // between them.
  if (std::unique_ptr<GanttControlCommand> command = CreateChangeCommand()) command->Execute();
  RecordFocusedCell();
}

}  // namespace qv::prj
