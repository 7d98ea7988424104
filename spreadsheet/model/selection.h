// A worksheet's selection: the selected areas in the order added and one focused cell.
// Areas cover whole merged areas (whole rows and columns are never grown), the focus lies
// inside the last area, the workbook's OnActiveCellChanging may refuse a new focus, and a
// protected sheet may forbid selecting locked or unlocked cells. The undo history keeps
// it in its stream form.
#pragma once

#include <cstdint>
#include <vector>

#include "core/strings.h"
#include "spreadsheet/values/spreadsheet_types.h"

namespace qv::sheet {

class Reader;
class SpreadSheetCell;
class SpreadSheetTableView;
class Writer;

// The shift keys that matter to a selection.
enum class SpreadSheetShiftState : uint8_t { None = 0, Shift = 1, Ctrl = 2, ShiftCtrl = 3 };

class SpreadSheetTableViewSelection {
 public:
  explicit SpreadSheetTableViewSelection(SpreadSheetTableView* owner);

  void BeginUpdate() { ++lockCount_; }
  void EndUpdate();
  // Tells the sheet (when not locked).
  void Changed();
  void Clear();

  // One area: that area; otherwise the union of the focused cell and every area.
  Area GetArea() const;
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  const Area& Items(int32_t index) const { return items_[static_cast<size_t>(index)]; }
  int32_t FocusedColumn() const { return focusedColumn_; }
  int32_t FocusedRow() const { return focusedRow_; }
  void SetFocusedColumn(int32_t column) {
    SetFocused(focusedRow_, column, SpreadSheetShiftState::None);
  }
  void SetFocusedRow(int32_t row) { SetFocused(row, focusedColumn_, SpreadSheetShiftState::None); }
  // The top-left cell of the merge holding the focused cell (the cell itself outside).
  core::Point FocusedCellPosition() const;
  SpreadSheetCell* FocusedCell() const;
  void SetFocusedCell(SpreadSheetCell* cell);
  // The index of the focused drawing object or comment in the sheet's containers, -1 none.
  int32_t FocusedContainer() const { return focusedContainer_; }
  void SetFocusedContainer(int32_t index);

  bool HasArea(const Area& area) const;
  bool IsCellSelected(int32_t row, int32_t column) const;
  bool IsColumnSelected(int32_t column) const;
  bool IsRowSelected(int32_t row) const;
  bool IsEntireColumnSelected(int32_t column) const;
  bool IsEntireRowSelected(int32_t row) const;
  std::vector<Area> ToRectList() const { return items_; }

  void SelectAll();
  void SelectCell(int32_t row, int32_t column,
                  SpreadSheetShiftState shift = SpreadSheetShiftState::None);
  void SelectColumns(int32_t startColumn, int32_t finishColumn,
                     SpreadSheetShiftState shift = SpreadSheetShiftState::None);
  void SelectRows(int32_t startRow, int32_t finishRow,
                  SpreadSheetShiftState shift = SpreadSheetShiftState::None);
  // Without Shift or Ctrl the area replaces the selection; the focus goes to the asked
  // cell when it lies in the area, else to its top-left.
  void Add(const Area& area, SpreadSheetShiftState shift = SpreadSheetShiftState::None,
           int32_t focusedRow = -1, int32_t focusedColumn = -1);
  void Add(StringView area, SpreadSheetShiftState shift);
  void Add(StringView area, SpreadSheetShiftState shift, StringView focusedCell);
  void SetFocused(int32_t row, int32_t column, SpreadSheetShiftState shift);
  // After the sheet's protection changed: drops what may no longer be selected.
  void Validate();

  void LoadFromStream(Reader& reader);
  void SaveToStream(Writer& writer) const;
  void LoadFromBytes(const std::vector<uint8_t>& bytes);
  void MakeFocusedCellVisible();
  SpreadSheetTableView* View() const { return view_; }

 private:
  bool CanSelectArea(const Area& area) const;
  bool CanFocus(int32_t row, int32_t column) const;
  int32_t FirstVisibleRow() const;
  int32_t FirstVisibleColumn() const;

  int32_t focusedColumn_ = 0;
  int32_t focusedRow_ = 0;
  int32_t focusedContainer_ = -1;
  std::vector<Area> items_;
  int32_t lockCount_ = 0;
  SpreadSheetTableView* view_;
};

}  // namespace qv::sheet
