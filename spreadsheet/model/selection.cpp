// The worksheet selection.
#include "spreadsheet/model/selection.h"

#include <algorithm>

#include "core/stream.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/values/native_stream.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

// Keeps a worksheet's selected areas and focused cell in step with merged cells, protection and
// the view. The Select methods and SetFocused mostly lead to the main Add, which normalizes the
// area, grows it over merges, checks protection, asks whether the focus may move and only then
// stores the result. Changes are bracketed by BeginUpdate and EndUpdate, which share a lock
// counter so that nested calls give the view one notification at the outermost end. The stream
// methods write and read the same state in a fixed order.
bool HasShiftOrCtrl(SpreadSheetShiftState shift) {
  return shift != SpreadSheetShiftState::None;
}

// Columns must run from 0 to the last index. Add uses this test to leave whole rows out of merge
// growth, and IsEntireRowSelected to recognise them.
bool SpansWholeRows(const Area& a) {
  return a.Left == 0 && a.Right >= kMaxColumnIndex;
}

bool SpansWholeColumns(const Area& a) {
  return a.Top == 0 && a.Bottom >= kMaxRowIndex;
}

}  // namespace

SpreadSheetTableViewSelection::SpreadSheetTableViewSelection(SpreadSheetTableView* owner)
    : items_{Area{0, 0, 0, 0}}, view_(owner) {}

void SpreadSheetTableViewSelection::EndUpdate() {
  // Notifies when the outermost lock is released, whether or not anything was modified. An
  // EndUpdate without a matching BeginUpdate does nothing, so the counter never goes below 0.
  if (lockCount_ > 0 && --lockCount_ == 0) Changed();
}

void SpreadSheetTableViewSelection::Changed() {
  // Silent while locked; the closing EndUpdate reports instead.
  if (lockCount_ == 0) view_->SelectionChanged();
}

void SpreadSheetTableViewSelection::Clear() {
  items_.clear();
  // -1 in both fields means that no cell has the focus; several methods test for it before using
  // the position.
  focusedColumn_ = focusedRow_ = -1;
  Changed();
}

Area SpreadSheetTableViewSelection::GetArea() const {
  if (items_.size() == 1) return items_.front();
  // Starts from the focused cell because the focus may lie outside the areas. With no areas left,
  // the result is just that cell's position.
  Area r{focusedColumn_, focusedRow_, focusedColumn_, focusedRow_};
  for (const Area& a : items_) r = UnionAreas(r, a);
  return r;
}

core::Point SpreadSheetTableViewSelection::FocusedCellPosition() const {
  Area a = view_->MergedCells().ExpandArea(focusedColumn_, focusedRow_);
  return core::Point{a.Left, a.Top};
}

SpreadSheetCell* SpreadSheetTableViewSelection::FocusedCell() const {
  const core::Point p = FocusedCellPosition();
  // Point holds the column in X and the row in Y, while GetCell takes the row first.
  return view_->GetCell(p.Y, p.X);
}

void SpreadSheetTableViewSelection::SetFocusedCell(SpreadSheetCell* cell) {
  if (cell) SetFocused(cell->RowIndex(), cell->ColumnIndex(), SpreadSheetShiftState::None);
}

void SpreadSheetTableViewSelection::SetFocusedContainer(int32_t index) {
  // An index outside the container list counts as "none", so asking for 7 when there are 3
  // containers clears the container focus.
  if (index < 0 || index >= view_->Containers().Count()) index = -1;
  if (index == focusedContainer_) return;
  focusedContainer_ = index;
  Changed();
}

bool SpreadSheetTableViewSelection::HasArea(const Area& area) const {
  return std::find(items_.begin(), items_.end(), area) != items_.end();
}

bool SpreadSheetTableViewSelection::IsCellSelected(int32_t row, int32_t column) const {
  // The focused cell counts as selected even when no area contains it.
  if (focusedRow_ >= 0 && focusedColumn_ >= 0 && row == focusedRow_ && column == focusedColumn_)
    return true;
  for (const Area& a : items_)
    if (AreaContainsCell(a, row, column)) return true;
  return false;
}

bool SpreadSheetTableViewSelection::IsColumnSelected(int32_t column) const {
  // One selected cell, or the focus alone, is enough here; IsEntireColumnSelected asks for the
  // full height.
  if (column == focusedColumn_) return true;
  for (const Area& a : items_)
    if (column >= a.Left && column <= a.Right) return true;
  return false;
}

bool SpreadSheetTableViewSelection::IsRowSelected(int32_t row) const {
  if (row == focusedRow_) return true;
  for (const Area& a : items_)
    if (row >= a.Top && row <= a.Bottom) return true;
  return false;
}

bool SpreadSheetTableViewSelection::IsEntireColumnSelected(int32_t column) const {
  // A single area has to span every row; two areas that together cover the column do not count.
  for (const Area& a : items_)
    if (SpansWholeColumns(a) && column >= a.Left && column <= a.Right) return true;
  return false;
}

bool SpreadSheetTableViewSelection::IsEntireRowSelected(int32_t row) const {
  for (const Area& a : items_)
    if (SpansWholeRows(a) && row >= a.Top && row <= a.Bottom) return true;
  return false;
}

int32_t SpreadSheetTableViewSelection::FirstVisibleRow() const {
  ISpreadSheetViewController* c = view_->Controller();
  // Without a controller there is no scroll position, so the first row stands in.
  return c ? c->FirstVisibleRow() : 0;
}

int32_t SpreadSheetTableViewSelection::FirstVisibleColumn() const {
  ISpreadSheetViewController* c = view_->Controller();
  return c ? c->FirstVisibleColumn() : 0;
}

void SpreadSheetTableViewSelection::SelectAll() {
  // Keeps the current focus, and uses cell 0, 0 when there was none.
  Add(Area{0, 0, kMaxColumnIndex, kMaxRowIndex}, SpreadSheetShiftState::None,
      std::max(0, focusedRow_), std::max(0, focusedColumn_));
}

void SpreadSheetTableViewSelection::SelectCell(int32_t row, int32_t column,
                                               SpreadSheetShiftState shift) {
  Add(Area{column, row, column, row}, shift);
}

void SpreadSheetTableViewSelection::SelectColumns(int32_t startColumn, int32_t finishColumn,
                                                  SpreadSheetShiftState shift) {
  // Puts the focus in the visible part of the column rather than in row 0: with row 40 first on
  // screen, selecting columns 2 to 4 without keys focuses row 40, column 2.
  int32_t row = FirstVisibleRow();
  int32_t column = -1;
  // Bit 0 is Shift, so Shift and ShiftCtrl pass and Ctrl alone does not. The focused column is
  // then kept if it lies in the new range; otherwise Add falls back to the first column.
  if (HasShiftOrCtrl(shift) && (static_cast<uint8_t>(shift) & 1)) {
    column = focusedColumn_;
    const bool lastReachesBottom = !items_.empty() && items_.back().Bottom >= kMaxRowIndex;
    if (lastReachesBottom && focusedRow_ >= FirstVisibleRow()) row = focusedRow_;
  }
  Add(Area{startColumn, 0, finishColumn, kMaxRowIndex}, shift, row, column);
}

void SpreadSheetTableViewSelection::SelectRows(int32_t startRow, int32_t finishRow,
                                               SpreadSheetShiftState shift) {
  const bool withShift = (static_cast<uint8_t>(shift) & 1) != 0;
  const bool lastReachesRight = !items_.empty() && items_.back().Right >= kMaxColumnIndex;
  int32_t column = FirstVisibleColumn();
  // Column focus carries over only from an area that already reaches the right edge, as a row
  // selection does. Without Shift it must also not lie left of the visible part.
  if (lastReachesRight && (withShift || focusedColumn_ >= FirstVisibleColumn()))
    column = focusedColumn_;
  // -1 lies outside the area, so Add focuses its top row.
  const int32_t row = withShift ? focusedRow_ : -1;
  Add(Area{0, startRow, kMaxColumnIndex, finishRow}, shift, row, column);
}

bool SpreadSheetTableViewSelection::CanSelectArea(const Area& area) const {
  const SpreadSheetSheetProtectionOptions& p = view_->OptionsProtection();
  const bool locked = p.ActualPermission(SpreadSheetSheetPermission::AllowSelectLockedCells);
  const bool unlocked = p.ActualPermission(SpreadSheetSheetPermission::AllowSelectUnlockedCells);
  // Also the way out when protection is off, since ActualPermission then grants both and the cells
  // need not be examined.
  if (locked && unlocked) return true;
  // At most one of the two permissions is granted here, so an area that is neither state 0 nor
  // state 1 is refused.
  switch (view_->GetLockedStateOfCellsInArea(area)) {
    case 0:
      return unlocked;
    case 1:
      return locked;
    default:
      return false;
  }
}

bool SpreadSheetTableViewSelection::CanFocus(int32_t row, int32_t column) const {
  ISpreadSheetViewController* c = view_->Controller();
  // A forced selection goes ahead without asking the view.
  if (c && c->IsForcedSelection()) return true;
  return view_->DoActiveCellChanging(row, column);
}

void SpreadSheetTableViewSelection::Add(const Area& area, SpreadSheetShiftState shift,
                                        int32_t focusedRow, int32_t focusedColumn) {
  // Taken before anything changes, because the areas may already be cleared when CanFocus refuses.
  Area restoreArea = GetArea();
  core::Point restoreFocus{focusedColumn_, focusedRow_};
  // SetFocused can move the focus into an earlier area. The last area and its top-left cell are
  // then what a refusal goes back to.
  if (items_.size() > 1 && !AreaContainsCell(items_.back(), focusedRow_, focusedColumn_)) {
    restoreArea = items_.back();
    restoreFocus = core::Point{restoreArea.Left, restoreArea.Top};
  }
  Area a = NormalizeArea(area);
  if (!SpansWholeRows(a) && !SpansWholeColumns(a)) a = view_->MergedCells().ExpandArea(a);
  // Nothing has been touched yet, so a forbidden area leaves the selection as it was and sends no
  // notification.
  if (!CanSelectArea(a)) return;
  BeginUpdate();
  try {
    if (!HasShiftOrCtrl(shift)) {
      items_.clear();
    }
    // The asked cell is used only if it lies inside the area: for columns 2 to 5, asking for 4
    // gives 4, while 7 or the default -1 gives 2. Rows work the same way.
    const int32_t column =
        focusedColumn >= a.Left && focusedColumn <= a.Right ? focusedColumn : a.Left;
    const int32_t row = focusedRow >= a.Top && focusedRow <= a.Bottom ? focusedRow : a.Top;
    // The view is asked only when the focus really moves; adding an area around the focused cell
    // raises no question.
    if (row != focusedRow_ || column != focusedColumn_) {
      if (!CanFocus(row, column)) {
        Add(restoreArea, SpreadSheetShiftState::None, restoreFocus.Y, restoreFocus.X);
        // The nested Add has released just its own lock, so this one must be released before
        // returning.
        EndUpdate();
        return;
      }
      focusedRow_ = row;
      focusedColumn_ = column;
    }
    items_.push_back(a);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void SpreadSheetTableViewSelection::Add(StringView area, SpreadSheetShiftState shift) {
  Add(SpreadSheetTableView::AreaFromReference(area), shift);
}

void SpreadSheetTableViewSelection::Add(StringView area, SpreadSheetShiftState shift,
                                        StringView focusedCell) {
  const Area a = SpreadSheetTableView::AreaFromReference(area);
  const Area f = SpreadSheetTableView::AreaFromReference(focusedCell);
  Add(a, shift, f.Top, f.Left);
}

void SpreadSheetTableViewSelection::SetFocused(int32_t row, int32_t column,
                                               SpreadSheetShiftState shift) {
  // Clamped first, so arguments beyond the sheet land on its edge and the comparisons below see a
  // real cell.
  column = std::clamp(column, 0, kMaxColumnIndex);
  row = std::clamp(row, 0, kMaxRowIndex);
  if (row == focusedRow_ && column == focusedColumn_) {
    if (!HasShiftOrCtrl(shift)) items_.clear();
    // The focus is already there, so only the areas need rebuilding, down to this single cell.
    if (items_.empty()) SelectCell(row, column, SpreadSheetShiftState::None);
    return;
  }
  BeginUpdate();
  try {
    bool moved = false;
    // With Shift or Ctrl, a cell that is already selected takes the focus and the areas stay.
    // Without them kept is emptied, moved stays false and Add replaces the selection.
    if (IsCellSelected(row, column) && CanFocus(row, column)) {
      std::vector<Area> kept = items_;
      if (!HasShiftOrCtrl(shift)) kept.clear();
      if (!kept.empty()) {
        items_ = std::move(kept);
        focusedRow_ = row;
        focusedColumn_ = column;
        Changed();
        moved = true;
      }
    }
    if (!moved) Add(view_->MergedCells().ExpandArea(column, row), shift, row, column);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  // A refusal may have left the focus elsewhere, and then the view must not scroll to the
  // requested cell.
  if (focusedRow_ == row && focusedColumn_ == column) MakeFocusedCellVisible();
}

void SpreadSheetTableViewSelection::MakeFocusedCellVisible() {
  if (ISpreadSheetViewController* c = view_->Controller())
    if (focusedRow_ >= 0 && focusedColumn_ >= 0) c->MakeVisible(focusedRow_, focusedColumn_);
}

void SpreadSheetTableViewSelection::Validate() {
  BeginUpdate();
  if (!view_->OptionsProtection().ActualPermission(SpreadSheetSheetPermission::AllowEditContainers))
    focusedContainer_ = -1;
  // Runs from the last area to the first, so erasing one does not shift those still to be checked.
  // The decrement inside the condition ends the loop after index 0 without wrapping the unsigned
  // counter.
  for (size_t i = items_.size(); i-- > 0;)
    if (!CanSelectArea(items_[i])) {
      items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
      Changed();
    }
  if (focusedRow_ >= 0 && focusedColumn_ >= 0 &&
      !CanSelectArea(Area{focusedColumn_, focusedRow_, focusedColumn_, focusedRow_})) {
    focusedRow_ = focusedColumn_ = -1;
    Changed();
  }
  EndUpdate();
}

void SpreadSheetTableViewSelection::SaveToStream(Writer& writer) const {
  // LoadFromStream reads in exactly this order: row, column, container, area count, areas. Change
  // both together.
  writer.WriteInteger(focusedRow_);
  writer.WriteInteger(focusedColumn_);
  writer.WriteInteger(focusedContainer_);
  writer.WriteInteger(static_cast<int32_t>(items_.size()));
  for (const Area& a : items_) writer.WriteRect(a);
}

void SpreadSheetTableViewSelection::LoadFromStream(Reader& reader) {
  BeginUpdate();
  try {
    items_.clear();
    focusedRow_ = reader.ReadInteger();
    focusedColumn_ = reader.ReadInteger();
    const int32_t container = reader.ReadInteger();
    // Checked against the containers the sheet has now, so they must be in place before the
    // selection is loaded; otherwise the index becomes -1.
    focusedContainer_ = container < 0 || container >= view_->Containers().Count() ? -1 : container;
    const int32_t count = reader.ReadCount(16);
    items_.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) items_.push_back(NormalizeArea(reader.ReadRect()));
  } catch (...) {
    // Releases the lock on failure too; otherwise the view would get no further notifications.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void SpreadSheetTableViewSelection::LoadFromBytes(const std::vector<uint8_t>& bytes) {
  // Empty data leaves the current selection as it is rather than clearing it.
  if (bytes.empty()) return;
  core::ReadOnlyMemoryStream stream(bytes);
  Reader reader(stream);
  LoadFromStream(reader);
}

}  // namespace qv::sheet
