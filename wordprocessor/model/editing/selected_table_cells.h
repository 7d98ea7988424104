// Which table cells a selection covers: only the cell where the selection started, or one
// interval of cells per table row; and the calculator that builds these structures from a
// position or from two cells of one table.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/model/tables/table_grid.h"

namespace qv::wp {

class PieceTable;
class Table;
class TableCell;
class TableRow;

// The selected cells of one row, from a start to an end cell index; the start lies after
// the end when the selection runs leftwards. Refers to its row without owning it.
class SelectedCellsIntervalInRow {
 public:
  SelectedCellsIntervalInRow(TableRow* row, int32_t startCellIndex, int32_t endCellIndex)
      : row_(row), startCellIndex_(startCellIndex), endCellIndex_(endCellIndex) {}

  TableRow* Row() const { return row_; }
  int32_t StartCellIndex() const { return startCellIndex_; }
  void SetStartCellIndex(int32_t value) { startCellIndex_ = value; }
  int32_t EndCellIndex() const { return endCellIndex_; }
  void SetEndCellIndex(int32_t value) { endCellIndex_ = value; }
  int32_t NormalizedStartCellIndex() const;
  int32_t NormalizedEndCellIndex() const;
  TableCell* NormalizedStartCell() const;
  TableCell* NormalizedEndCell() const;
  TableCell* LeftCell() const { return NormalizedStartCell(); }
  // Null when the index is not below the row's cell count.
  TableCell* StartCell() const;
  TableCell* EndCell() const;
  int32_t NormalizedLength() const;
  bool IsContainsOnlyOneCell() const { return startCellIndex_ == endCellIndex_; }
  // The column spans of the cells between the two indexes, both included.
  int32_t NormalizedColumnSpan() const;
  bool ContainsCell(const TableCell* cell) const;
  wp::Table* GetTable() const;

 private:
  TableCell* CellAt(int32_t index) const;

  TableRow* row_;
  int32_t startCellIndex_;
  int32_t endCellIndex_;
};

// The selection has only started: in one cell, or outside any table (no cell).
class StartSelectedCellInTable : public SelectedTableStructureBase {
 public:
  StartSelectedCellInTable(TableCell* firstSelectedCell, int32_t originalStartLogPosition)
      : SelectedTableStructureBase(originalStartLogPosition),
        firstSelectedCell_(firstSelectedCell) {}
  // Takes the first selected cell and the starting position of an older structure.
  explicit StartSelectedCellInTable(const SelectedTableStructureBase& source)
      : StartSelectedCellInTable(source.FirstSelectedCell(), source.OriginalStartLogPosition()) {}

  TableCell* FirstSelectedCell() const override { return firstSelectedCell_; }
  bool IsNotEmpty() const override { return firstSelectedCell_ != nullptr; }
  bool SelectedOnlyOneCell() const override { return true; }
  int32_t RowsCount() const override { return firstSelectedCell_ ? 1 : 0; }
  void SetFirstSelectedCell(TableCell* startCell, int32_t pos) override;

 private:
  TableCell* firstSelectedCell_;
};

// One interval per row, in the order the rows were added (top to bottom for a downward
// selection, bottom to top for an upward one). Owns its intervals, not the rows.
class SelectedCellsCollection : public SelectedTableStructureBase {
 public:
  SelectedCellsCollection() : SelectedTableStructureBase(0) {}
  // From the start structure's cell (an empty collection when it has none).
  explicit SelectedCellsCollection(const StartSelectedCellInTable& start);
  SelectedCellsCollection(TableCell* cell, int32_t originalStartLogPosition);

  TableCell* FirstSelectedCell() const override;
  // At least one interval, each with both a start and an end cell.
  bool IsNotEmpty() const override;
  // Exactly one interval of one cell.
  bool SelectedOnlyOneCell() const override;
  int32_t RowsCount() const override { return static_cast<int32_t>(items_.size()); }
  // Appends an interval of the cell alone and keeps the position.
  void SetFirstSelectedCell(TableCell* startCell, int32_t pos) override;

  SelectedCellsIntervalInRow* AddSelectedCells(TableRow* row, int32_t startCellIndex,
                                               int32_t endCellIndex);
  SelectedCellsIntervalInRow* Add(std::unique_ptr<SelectedCellsIntervalInRow> interval);
  // Removes and frees the interval when present.
  void Remove(const SelectedCellsIntervalInRow* interval);
  SelectedCellsIntervalInRow* GetItem(int32_t index) const {
    return items_.at(static_cast<size_t>(index)).get();
  }
  // Replaces (and frees) the interval at the index.
  void SetItem(int32_t index, std::unique_ptr<SelectedCellsIntervalInRow> interval);
  // Null when empty.
  SelectedCellsIntervalInRow* First() const;
  SelectedCellsIntervalInRow* Last() const;
  // List positions of the first and the last interval, the smaller and the larger.
  int32_t GetTopRowIndex() const;
  int32_t GetBottomRowIndex() const;
  // List positions of the intervals of the upper and the lower row in the table: the
  // first and the last interval for a downward selection, the other way round upwards.
  int32_t GetNormalizedTopRowIndex() const;
  int32_t GetNormalizedBottomRowIndex() const;
  // Null when empty.
  SelectedCellsIntervalInRow* NormalizedFirst() const;
  SelectedCellsIntervalInRow* NormalizedLast() const;
  // The left cell of the upper row; null when empty.
  TableCell* TopLeftCell() const;
  // The rows of the intervals in list order (not owned).
  std::vector<TableRow*> GetSelectedTableRows() const;
  // From the table's first cell to its last.
  bool IsSelectedEntireTable() const;
  // Every interval from the first cell of its row to the last.
  bool IsSelectedEntireTableRows() const;
  // As many intervals as the table of the first selected cell has rows.
  bool IsSelectedEntireTableColumns() const;
  // The intervals share their left and right grid edges, and every grid column between
  // them holds as many selected rows, a vertical merge counting its rows where it starts.
  bool IsSquare() const;
  // One cell alone: the document's selection covers the cell's text with its last mark.
  // Else whether the interval of the cell's row holds it.
  bool IsWholeCellSelected(const TableCell* cell) const;

 private:
  std::vector<std::unique_ptr<SelectedCellsIntervalInRow>> items_;
};

// Builds cell structures for one story.
class TableSelectionCalculator {
 public:
  explicit TableSelectionCalculator(wp::PieceTable* pieceTable) : pieceTable_(pieceTable) {}

  // A collection of the cell holding the paragraph at the position, or a start structure
  // without a cell outside tables; the position is the starting position. The caller adds
  // the first reference.
  std::unique_ptr<SelectedTableStructureBase> CalculateStartCell(int32_t logPosition) const;
  // The cells of the rectangle from the start cell to the end cell (with `columnSelected`,
  // down to the table's last row). InternalException when the cells lie in different tables.
  std::unique_ptr<SelectedCellsCollection> CalculateSelectedCells(
      TableCell* startCell, TableCell* endCell, bool columnSelected = false) const;

 private:
  wp::PieceTable* pieceTable_;
};

}  // namespace qv::wp
