// The table grid after cells were inserted into, deleted from or split in some rows: the
// edited rows' new cell edges become grid boundaries, the other rows widen their cells,
// grid-before or grid-after to keep covering the same width, the edited cells get their new
// spans, and the rows' widths-after are evened out. Also takes cells out of the vertical
// merges that such an edit would break.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "wordprocessor/model/tables/table_grid.h"

namespace qv::wp {

class Table;
class TableCell;
class TableRow;
class TableRowProperties;
class WidthUnit;

// Where a pattern cell was before the edit: its index in its row, its row's index, and the
// first and last grid column it covered (the row's grid-before counted).
struct TableCellParameters {
  int32_t IndexInRow = 0;
  int32_t RowIndex = 0;
  int32_t StartColumnIndex = 0;
  int32_t EndColumnIndex = 0;

  static TableCellParameters Create(int32_t indexInRow, int32_t rowIndex, int32_t startColumnIndex,
                                    int32_t endColumnIndex) {
    return {indexInRow, rowIndex, startColumnIndex, endColumnIndex};
  }
};

// Positions from the grid's left edge, in the grid's units.
using DistanceCollection = std::vector<int32_t>;

// Created before the edit, run once after it. Refers to the table and to the grid columns
// without owning them; the columns (the grid before the edit) receive the new boundaries and
// must live until `Normalize` returns.
class NormalizeTableGridHelperBase {
 public:
  // With the tolerance, a boundary within 4 units of an existing one uses that one.
  NormalizeTableGridHelperBase(Table* table, bool useDeltaBetweenColumnsUpdate,
                               TableGridColumnList& gridColumns,
                               const std::vector<TableCell*>& patternCells);

  NormalizeTableGridHelperBase(const NormalizeTableGridHelperBase&) = delete;
  NormalizeTableGridHelperBase& operator=(const NormalizeTableGridHelperBase&) = delete;
  virtual ~NormalizeTableGridHelperBase() = default;

  int32_t DeltaBetweenColumnsUpdate() const { return deltaBetweenColumnsUpdate_; }
  wp::Table* GetTable() const { return table_; }
  const std::vector<TableCellParameters>& PatternCellsParameters() const {
    return patternCellsParameters_;
  }
  // The places of the pattern cells given instead (a run of cells of a row edited as one).
  void SetPatternCellsParameters(std::vector<TableCellParameters> value) {
    patternCellsParameters_ = std::move(value);
  }

  // After the edit: the grid boundaries and the spans, then the table's cached layout goes.
  void Normalize();
  // Rows that end before the widest one fill the gap with their width-after.
  void NormalizeWidthAfter(wp::Table& table);
  // Before a cell is removed from or inserted into its row: the cells to its right leave
  // their vertical merges, the rest of each merge staying consistent.
  virtual void NormalizeVerticalMerging(TableCell* cell);

  // Where a distance falls on the current grid: the column whose right edge it is (exact),
  // else the column it lies in; -1 beyond the grid.
  struct ColumnHit {
    int32_t Index = -1;
    bool Exact = false;
  };
  ColumnHit FindColumn(int32_t distance) const;

 protected:
  std::vector<TableCellParameters> CreatePatternCellsParameters(
      const std::vector<TableCell*>& cells) const;
  // The union of every pattern cell's distances (sorted) and the distances per cell.
  virtual void AdjustDistances(DistanceCollection& /*all*/,
                               std::vector<DistanceCollection>& /*perCell*/) {}
  virtual std::vector<DistanceCollection> CalculateDistances();
  // The right edges of the cells from the pattern cell's place on, moved by its width.
  virtual DistanceCollection CalculateCellDistances(const TableCellParameters& parameters);
  virtual int32_t GetFirstEdgeColumn(int32_t endColumnIndex, const TableCell& /*cell*/) const {
    return endColumnIndex;
  }
  virtual int32_t ShiftEdge(int32_t edge, int32_t width) const { return edge + width; }
  virtual std::vector<int32_t> GetPatternRowIndexes() const;
  virtual int32_t ToLayoutUnits(const WidthUnit& width) const;
  virtual int32_t GetFirstCellIndex(int32_t indexInRow) const { return indexInRow; }
  virtual std::vector<int32_t> CalculateNewSpans(const DistanceCollection& distances,
                                                 const TableCellParameters& parameters) const;
  // Model units and fiftieths of a percent; 0 for the other types.
  virtual int32_t GetWidthValue(const WidthUnit& width) const;
  virtual void ResetWidthAfter(TableRowProperties& rowProperties) const;

  // The sum of the widths of the grid columns from first to last.
  int32_t ColumnsWidth(int32_t firstIndex, int32_t lastIndex) const;
  // A row that is no pattern row takes the new boundaries into its spans.
  void AdjustRow(const DistanceCollection& all, TableRow& row) const;
  void InsertGridColumns(const DistanceCollection& all);
  void UpdatePatternRows(const std::vector<DistanceCollection>& perCell);

  TableGridColumnList& GridColumns() const { return gridColumns_; }

 private:
  int32_t deltaBetweenColumnsUpdate_;
  wp::Table* table_;
  std::vector<TableCellParameters> patternCellsParameters_;
  TableGridColumnList& gridColumns_;
};

// After a cell was inserted before each pattern cell: the pattern cell and those after it
// move right by its width.
class NormalizeTableGridAfterInsertCellHelper : public NormalizeTableGridHelperBase {
 public:
  using NormalizeTableGridHelperBase::NormalizeTableGridHelperBase;

 protected:
  int32_t GetFirstCellIndex(int32_t indexInRow) const override { return indexInRow + 1; }
  std::vector<int32_t> CalculateNewSpans(const DistanceCollection& distances,
                                         const TableCellParameters& parameters) const override;
};

// After each pattern cell was deleted: the cells that followed it move left by its width.
class NormalizeTableGridAfterDeleteCellHelper : public NormalizeTableGridHelperBase {
 public:
  using NormalizeTableGridHelperBase::NormalizeTableGridHelperBase;

 protected:
  int32_t GetFirstEdgeColumn(int32_t endColumnIndex, const TableCell& cell) const override;
  int32_t ShiftEdge(int32_t edge, int32_t width) const override { return edge - width; }
};

// After each pattern cell was split into equal parts: the split points become boundaries,
// kept more than the tolerance apart and snapped to existing boundaries near them.
class NormalizeTableGridAfterSplitCellHelper : public NormalizeTableGridHelperBase {
 public:
  // The argument error for "partsCount" below 1.
  NormalizeTableGridAfterSplitCellHelper(wp::Table* table, bool useDeltaBetweenColumnsUpdate,
                                         TableGridColumnList& gridColumns, int32_t partsCount,
                                         const std::vector<TableCell*>& patternCells);

  int32_t PartsCount() const { return partsCount_; }

 protected:
  void AdjustDistances(DistanceCollection& all, std::vector<DistanceCollection>& perCell) override;
  DistanceCollection CalculateCellDistances(const TableCellParameters& parameters) override;

 private:
  int32_t partsCount_;
};

}  // namespace qv::wp
