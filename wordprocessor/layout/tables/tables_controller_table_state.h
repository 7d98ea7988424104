// The geometry of an open table: every cell's place on the grid with its row span, the
// table's vertical border positions (as the grid gives them, then each row shifted by its
// alignment, which also sets the layout grid the borders and cell iterators read), the
// bounds of a cell inside cell spacing and borders, and the bounds of its text inside its
// margins.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/geometry.h"
#include "wordprocessor/layout/tables/table_view_info_manager.h"

namespace qv::wp {

class DocumentModelUnitToLayoutUnitConverter;
class Table;
class TableCell;
class TableGrid;
class TableRow;

class TablesControllerTableState {
 public:
  TablesControllerTableState(Table& table, const DocumentModelUnitToLayoutUnitConverter& converter,
                             TableViewInfoManager* tableViewInfoManager, bool nested);

  Table& CurrentTable() const { return table_; }
  TableViewInfoManager* GetTableViewInfoManager() const { return tableViewInfoManager_; }
  const LayoutGridRectangle& CellBounds(const TableCell& cell) const;
  int32_t MaxTableWidth() const { return maxTableWidth_; }
  void SetMaxTableWidth(int32_t value) { maxTableWidth_ = value; }
  int32_t TableRight() const { return tableRight_; }

  // Each cell's grid column, span and row span.
  void PrepareCellsBounds();
  int32_t CalculateRowSpan(const TableCell& cell, int32_t rowIndex) const;
  // The borders from the left offset over the grid's columns (each at least 1 wide).
  std::vector<int32_t> CalculateInitialPositions(const TableGrid& grid, int32_t leftOffset);
  // Each row moved by its alignment; writes the rows' and cells' layout grid.
  std::vector<int32_t> CalculateAlignedPositions(bool simpleView);
  int32_t CalculateRowOffset(const TableRow& row, bool simpleView) const;
  // Half the first cell's left border; a top-level table not matched to the text edge
  // pulls back by the larger of that and the cell's left margin (model units).
  int32_t CalculateModelRelativeIndent(bool matchHorizontalTableIndentsToTextEdge) const;
  // Relative to the column's left; the top below the row's start anchor, its indent, the
  // cell's top margin and top border.
  core::Rect CalculateCellBounds(TableCell& cell) const;
  core::Rect CalculateTextBounds(TableCell& cell, const core::Rect& bounds) const;

 private:
  void AddRowAlignedPositions(std::vector<int32_t>& positions, const TableRow& row, int32_t offset);
  int32_t Layout(int32_t modelUnits) const;

  Table& table_;
  const DocumentModelUnitToLayoutUnitConverter& converter_;
  TableViewInfoManager* tableViewInfoManager_;
  bool nested_;
  std::unordered_map<const TableCell*, LayoutGridRectangle> cellsBounds_;
  int32_t maxTableWidth_ = 0;
  int32_t tableRight_ = 0;
};

}  // namespace qv::wp
