// Moving the caret one line up or down on the laid-out pages: from the caret's row to the
// row above or below (in the column, across table cells and rows, nested tables and merged
// cells, or on the neighbouring page), then to the character under the caret's remembered
// X. Each step reads the layout by binary search and lays out nothing.
#pragma once

#include <cstdint>

#include "wordprocessor/model/base/piece_table_base.h"

namespace qv::wp {

class CaretPosition;
class Column;
class IRichTextControl;
class Page;
class PageArea;
class PieceTable;
class Row;
class TableCellViewInfo;
class TableRowViewInfoBase;

class NextCaretPositionVerticalDirectionCalculator {
 public:
  explicit NextCaretPositionVerticalDirectionCalculator(IRichTextControl* control)
      : control_(control) {}
  virtual ~NextCaretPositionVerticalDirectionCalculator() = default;

  IRichTextControl* Control() const { return control_; }
  PieceTable* ActivePieceTable() const;

  // The next caret position, or an invalid one when there is none.
  DocumentModelPosition CalculateNextPosition(CaretPosition& caret);
  // The column of the area entered on the page that lies under X (the nearest one).
  Column* GetTargetColumn(Page& page, int32_t x) const;
  // The position of the character under X on the row (on its page): before it, or after
  // it when X lies right of its middle and it is not the row's last.
  DocumentModelPosition GetTargetPosition(Page& page, Row& row, int32_t x) const;

 protected:
  virtual bool Down() const = 0;
  virtual DocumentModelPosition InvalidPosition() const;
  virtual void ClampCaretXToCell(const TableCellViewInfo* cell, int32_t& x) const;
  // Whether the move extends the selection (its table structure then steers the moves).
  virtual bool Extending() const { return false; }
  // Leaving a cell at its edge with no cell beyond it (the extend-down variant first resets
  // the selected cells of a selection started in the cell's parent cell).
  virtual void OnLeavingCell(const TableCellViewInfo& cell);

 private:
  struct Target {
    Row* TargetRow = nullptr;
    Page* TargetPage = nullptr;
  };
  Target FindTargetRow(CaretPosition& caret, int32_t& x);
  // The cell that holds the selection's visible end when it ends at the start of a row in
  // a cell: the row before lies in another cell or table; `index` becomes its row.
  TableCellViewInfo* VisibleEndCell(TableCellViewInfo& cell, const Column& column,
                                    int32_t& index) const;
  // The row is at the edge of its cell, of every cell holding its table and of the column:
  // the move leaves the column.
  bool IsAtNestedCellsEdge(const Column& column, TableCellViewInfo* cell, int32_t index) const;
  bool IsCellAtTableEdge(const TableCellViewInfo& cell) const;
  // Moves that extend a selection begun outside tables, or covering several cells, go cell
  // by cell instead of row by row.
  bool MovesByCells() const;
  Row* TargetRowInColumn(int32_t index, int32_t x, TableCellViewInfo* cell, Column& column);
  Row* TargetRowFromCell(int32_t index, int32_t x, TableCellViewInfo& cell, Column& column);
  // The row entered on the neighbouring page; null when there is none.
  Target ObtainTargetRowOnNeighbourPage(const Page& page, int32_t x);
  // The cell of the table row under X (the first or last when X lies beyond them).
  static TableCellViewInfo* CellUnderX(const TableRowViewInfoBase& row, int32_t x);
  // The row a move enters a cell by: its last row going up, its first going down.
  Row* RowToEnter(TableCellViewInfo& cell, const Column& column) const;
  // Enters the table holding the row at X: the top-level cell under X, then its rows.
  Row* EnterTableAt(Row& row, int32_t x, const Column& column) const;

  IRichTextControl* control_;
};

class NextCaretPositionUpDirectionCalculator : public NextCaretPositionVerticalDirectionCalculator {
 public:
  using NextCaretPositionVerticalDirectionCalculator::NextCaretPositionVerticalDirectionCalculator;

 protected:
  bool Down() const override { return false; }
};

class NextCaretPositionDownDirectionCalculator
    : public NextCaretPositionVerticalDirectionCalculator {
 public:
  using NextCaretPositionVerticalDirectionCalculator::NextCaretPositionVerticalDirectionCalculator;

 protected:
  bool Down() const override { return true; }
};

class NextCaretPositionLineUpCalculator : public NextCaretPositionUpDirectionCalculator {
 public:
  using NextCaretPositionUpDirectionCalculator::NextCaretPositionUpDirectionCalculator;
};

class NextCaretPositionLineDownCalculator : public NextCaretPositionDownDirectionCalculator {
 public:
  using NextCaretPositionDownDirectionCalculator::NextCaretPositionDownDirectionCalculator;
};

// Extending up from the first line selects to the story's start.
class ExtendNextCaretPositionLineUpCalculator : public NextCaretPositionLineUpCalculator {
 public:
  using NextCaretPositionLineUpCalculator::NextCaretPositionLineUpCalculator;

 protected:
  bool Extending() const override { return true; }
  DocumentModelPosition InvalidPosition() const override;
};

// Extending down from the last line selects to the story's end; in a table the caret enters
// the next cells at their right edge.
class ExtendNextCaretPositionLineDownCalculator : public NextCaretPositionLineDownCalculator {
 public:
  using NextCaretPositionLineDownCalculator::NextCaretPositionLineDownCalculator;

 protected:
  bool Extending() const override { return true; }
  void OnLeavingCell(const TableCellViewInfo& cell) override;
  DocumentModelPosition InvalidPosition() const override;
  void ClampCaretXToCell(const TableCellViewInfo* cell, int32_t& x) const override;
};

}  // namespace qv::wp
