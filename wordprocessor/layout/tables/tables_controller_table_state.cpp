#include "wordprocessor/layout/tables/tables_controller_table_state.h"

#include <algorithm>

#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_border_calculator.h"
#include "wordprocessor/model/tables/table_cell_vertical_border_calculator.h"
#include "wordprocessor/model/tables/table_grid.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace {

int32_t ModelUnitsOf(const WidthUnit& unit) {
  return unit.Type() == WidthUnitType::ModelUnits ? unit.Value() : 0;
}

int32_t ActualCellSpacingOf(const TableRow& row) {
  return 2 * ModelUnitsOf(row.GetCellSpacing());
}

// The index of the position in the sorted set.
int32_t PositionIndex(const std::vector<int32_t>& positions, int32_t position) {
  return static_cast<int32_t>(std::lower_bound(positions.begin(), positions.end(), position) -
                              positions.begin());
}

void InsertPosition(std::vector<int32_t>& positions, int32_t position) {
  const auto at = std::lower_bound(positions.begin(), positions.end(), position);
  if (at == positions.end() || *at != position) positions.insert(at, position);
}

}  // namespace

TablesControllerTableState::TablesControllerTableState(
    Table& table, const DocumentModelUnitToLayoutUnitConverter& converter,
    TableViewInfoManager* tableViewInfoManager, bool nested)
    : table_(table),
      converter_(converter),
      tableViewInfoManager_(tableViewInfoManager),
      nested_(nested) {
  PrepareCellsBounds();
}

int32_t TablesControllerTableState::Layout(int32_t modelUnits) const {
  return converter_.ToLayoutUnits(modelUnits);
}

const LayoutGridRectangle& TablesControllerTableState::CellBounds(const TableCell& cell) const {
  return cellsBounds_.at(&cell);
}

void TablesControllerTableState::PrepareCellsBounds() {
  cellsBounds_.clear();
  const TableRowCollection& rows = table_.Rows();
  for (int32_t r = 0; r < rows.Count(); ++r) {
    const TableRow& row = *rows.Items(r);
    int32_t column = row.GridBefore();
    for (int32_t c = 0; c < row.Cells().Count(); ++c) {
      const TableCell* cell = row.Cells().Items(c);
      LayoutGridRectangle& grid = cellsBounds_[cell];
      grid.RowIndex = r;
      grid.ColumnIndex = column;
      grid.ColumnSpan = cell->ColumnSpan();
      column += cell->ColumnSpan();
    }
  }
  for (int32_t r = 0; r < rows.Count(); ++r) {
    const TableRow& row = *rows.Items(r);
    for (int32_t c = 0; c < row.Cells().Count(); ++c) {
      const TableCell* cell = row.Cells().Items(c);
      LayoutGridRectangle& grid = cellsBounds_[cell];
      switch (cell->VerticalMerging()) {
        case MergingState::None:
          grid.RowSpan = 1;
          break;
        case MergingState::Continue:
          grid.RowSpan = 0;
          break;
        case MergingState::Restart:
          grid.RowSpan = CalculateRowSpan(*cell, r);
          break;
      }
    }
  }
}

int32_t TablesControllerTableState::CalculateRowSpan(const TableCell& cell,
                                                     int32_t rowIndex) const {
  const LayoutGridRectangle& start = cellsBounds_.at(&cell);
  const TableRowCollection& rows = table_.Rows();
  int32_t span = 1;
  for (int32_t r = rowIndex + 1; r < rows.Count(); ++r) {
    const TableRow& row = *rows.Items(r);
    bool continues = false;
    for (int32_t c = 0; c < row.Cells().Count() && !continues; ++c) {
      const TableCell* next = row.Cells().Items(c);
      const LayoutGridRectangle& grid = cellsBounds_.at(next);
      continues = next->VerticalMerging() == MergingState::Continue &&
                  grid.ColumnIndex == start.ColumnIndex && grid.ColumnSpan == start.ColumnSpan;
    }
    if (!continues) break;
    ++span;
  }
  return span;
}

std::vector<int32_t> TablesControllerTableState::CalculateInitialPositions(const TableGrid& grid,
                                                                           int32_t leftOffset) {
  const TableGridColumnList& columns = grid.Columns();
  const auto widthOf = [&](int32_t index) {
    return index >= 0 && index < static_cast<int32_t>(columns.size())
               ? std::max(columns[static_cast<size_t>(index)].Width, 1)
               : 1;
  };
  std::vector<int32_t> positions;
  tableRight_ = 0;
  const TableRowCollection& rows = table_.Rows();
  for (int32_t r = 0; r < rows.Count(); ++r) {
    const TableRow& row = *rows.Items(r);
    int32_t x = leftOffset;
    int32_t column = 0;
    for (; column < row.GridBefore(); ++column) x += widthOf(column);
    InsertPosition(positions, x);
    for (int32_t c = 0; c < row.Cells().Count(); ++c) {
      const TableCell* cell = row.Cells().Items(c);
      int32_t width = 0;
      for (int32_t i = 0; i < cell->ColumnSpan(); ++i) width += widthOf(column++);
      LayoutGridRectangle& bounds = cellsBounds_[cell];
      bounds.Bounds = core::Rect{x, 0, x + width, 0};
      x += width;
      InsertPosition(positions, x);
    }
    tableRight_ = std::max(tableRight_, x);
  }
  return positions;
}

int32_t TablesControllerTableState::CalculateRowOffset(const TableRow& row, bool simpleView) const {
  switch (row.TableRowAlignment()) {
    case RichTextTableRowAlignment::Center: {
      const int32_t offset = (maxTableWidth_ - tableRight_) / 2;
      return simpleView && offset < 0 ? 0 : offset;
    }
    case RichTextTableRowAlignment::Right: {
      int32_t offset = maxTableWidth_ - tableRight_;
      if (!nested_ && table_.Rows().Count() > 0 && table_.Rows().First()->Cells().Count() > 0)
        offset +=
            Layout(ModelUnitsOf(table_.Rows().First()->Cells().First()->GetActualLeftMargin()));
      return offset;
    }
    default:
      return 0;
  }
}

void TablesControllerTableState::AddRowAlignedPositions(std::vector<int32_t>& positions,
                                                        const TableRow& row, int32_t offset) {
  for (int32_t c = 0; c < row.Cells().Count(); ++c) {
    LayoutGridRectangle& grid = cellsBounds_[row.Cells().Items(c)];
    grid.Bounds.Left += offset;
    grid.Bounds.Right += offset;
    InsertPosition(positions, grid.Bounds.Left);
  }
  if (row.Cells().Count() > 0)
    InsertPosition(positions, cellsBounds_[row.Cells().Last()].Bounds.Right);
}

std::vector<int32_t> TablesControllerTableState::CalculateAlignedPositions(bool simpleView) {
  std::vector<int32_t> positions;
  const TableRowCollection& rows = table_.Rows();
  for (int32_t r = 0; r < rows.Count(); ++r)
    AddRowAlignedPositions(positions, *rows.Items(r),
                           CalculateRowOffset(*rows.Items(r), simpleView));
  for (int32_t r = 0; r < rows.Count(); ++r) {
    TableRow& row = *rows.Items(r);
    if (row.Cells().Count() == 0) continue;
    const int32_t gridBefore =
        PositionIndex(positions, cellsBounds_[row.Cells().First()].Bounds.Left);
    const int32_t lastRight =
        PositionIndex(positions, cellsBounds_[row.Cells().Last()].Bounds.Right);
    row.LayoutProperties().GridBefore = gridBefore;
    row.LayoutProperties().GridAfter = static_cast<int32_t>(positions.size()) - 1 - lastRight;
    int32_t column = gridBefore;
    for (int32_t c = 0; c < row.Cells().Count(); ++c) {
      TableCell* cell = row.Cells().Items(c);
      LayoutGridRectangle& grid = cellsBounds_[cell];
      const int32_t span =
          PositionIndex(positions, grid.Bounds.Right) - PositionIndex(positions, grid.Bounds.Left);
      cell->LayoutProperties().ColumnSpan = span;
      grid.ColumnIndex = column;
      grid.ColumnSpan = span;
      column += span;
    }
  }
  return positions;
}

int32_t TablesControllerTableState::CalculateModelRelativeIndent(
    bool matchHorizontalTableIndentsToTextEdge) const {
  if (table_.Rows().Count() == 0 || table_.Rows().First()->Cells().Count() == 0) return 0;
  TableCell& first = *table_.Rows().First()->Cells().First();
  const int32_t half = TableCellVerticalBorderCalculator::GetLeftBorderWidth(first, false) / 2;
  if (nested_ || matchHorizontalTableIndentsToTextEdge) return half;
  return -std::max(half, ModelUnitsOf(first.GetActualLeftMargin()));
}

core::Rect TablesControllerTableState::CalculateCellBounds(TableCell& cell) const {
  const LayoutGridRectangle& grid = cellsBounds_.at(&cell);
  core::Rect bounds = grid.Bounds;
  int32_t top = 0;
  if (tableViewInfoManager_)
    if (const TableCellVerticalAnchor* anchor =
            tableViewInfoManager_->GetRowStartAnchor(grid.RowIndex))
      top = anchor->VerticalPosition() + anchor->BottomTextIndent();
  top -= Layout(ModelUnitsOf(cell.GetActualTopMargin())) +
         Layout(TableBorderCalculator::GetActualWidth(&cell.GetActualTopCellBorder()));
  bounds.Top = top;
  bounds.Bottom = top;
  const TableRow& row = *cell.Row();
  const int32_t spacing = ActualCellSpacingOf(row);
  if (spacing > 0) {
    const int32_t leftWidth = TableCellVerticalBorderCalculator::GetLeftBorderWidth(cell, true);
    const int32_t rightWidth = TableCellVerticalBorderCalculator::GetRightBorderWidth(cell);
    int32_t left = Layout(spacing + leftWidth / 2);
    int32_t right = Layout(spacing + rightWidth / 2);
    if (grid.ColumnIndex != 0) left /= 2;
    // The row's last cell keeps the whole spacing on its right (the cell ends at the row's
    // last grid column, in either grid).
    if (row.Cells().Last() != &cell) right /= 2;
    bounds.Left += left;
    bounds.Right -= right;
    if (bounds.Right - bounds.Left < 0) bounds.Right = bounds.Left + 1;
  }
  return bounds;
}

core::Rect TablesControllerTableState::CalculateTextBounds(TableCell& cell,
                                                           const core::Rect& bounds) const {
  const int32_t leftWidth = TableCellVerticalBorderCalculator::GetLeftBorderWidth(cell, true);
  const int32_t rightWidth = TableCellVerticalBorderCalculator::GetRightBorderWidth(cell);
  const int32_t leftInset = std::max(ModelUnitsOf(cell.GetActualLeftMargin()), leftWidth / 2);
  const int32_t rightInset = std::max(ModelUnitsOf(cell.GetActualRightMargin()), rightWidth / 2);
  const int32_t left = Layout(leftInset);
  const int32_t total = Layout(leftInset + rightInset);
  const int32_t topInset =
      Layout(TableBorderCalculator::GetActualWidth(&cell.GetActualTopCellBorder()) +
             ModelUnitsOf(cell.GetActualTopMargin()));
  const int32_t x = bounds.Left + left;
  const int32_t y = bounds.Top + topInset;
  return core::Rect{x, y, x + std::max(bounds.Width() - total, 0), y + bounds.Height()};
}

}  // namespace qv::wp
