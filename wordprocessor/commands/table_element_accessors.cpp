// The table element accessors and the virtual columns built from them.
#include "wordprocessor/commands/table_element_accessors.h"

#include <algorithm>
#include <functional>

#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_cell_vertical_border_calculator.h"
#include "wordprocessor/model/tables/table_row_properties.h"

namespace qv::wp {

using BorderCalculator = TableCellVerticalBorderCalculator;

// Presents table cells and the grid gaps before and after a row as one kind of element with a
// span, a preferred width and border positions, and gathers the elements that end at the same grid
// column into a virtual column for resizing. Model spans come from the stored properties, while
// positions on screen come from layout spans looked up in TableViewInfo.
// CalculateTableCellsToResizeHorizontally starts from one element, then walks the rows above and
// below it, finding the matching element by model column. Each element taken in narrows the range
// in which the shared border may move. The row parts reach through the first or last cell, so a
// row must have at least one cell.
std::unique_ptr<WidthUnitInfo> TableElementAccessorBase::NormalizePreferredWidth(
    const WidthUnitInfo& width) const {
  // An element that spans no grid column gets a Nil width. Otherwise the result is in model units
  // whatever type came in, and at least 1, so a value of 0 or -5 becomes 1. The current span
  // decides the case, so when both change, set the span before the width.
  if (ModelColumnSpan() < 1) return std::make_unique<WidthUnitInfo>(WidthUnitType::Nil, 0);
  return std::make_unique<WidthUnitInfo>(WidthUnitType::ModelUnits, std::max(width.Value(), 1));
}

bool TableElementAccessorBase::IsNextElementSelected(
    const SelectedCellsCollection& selectedCells) const {
  // The accessor may have no next element; null then counts as not selected.
  const std::unique_ptr<TableElementAccessorBase> next = GetNextElement();
  return next && next->IsElementSelected(selectedCells);
}

// Cells.

TableRow* TableCellAccessor::Row() const {
  return cell_->Row();
}

int32_t TableCellAccessor::LayoutColumnSpan() const {
  return cell_->LayoutProperties().ColumnSpan;
}

int32_t TableCellAccessor::ModelColumnSpan() const {
  return cell_->ColumnSpan();
}

void TableCellAccessor::SetModelColumnSpan(int32_t value) {
  cell_->Properties().SetColumnSpan(value);
}

WidthUnitInfo TableCellAccessor::PreferredWidth() const {
  const WidthUnit& width = cell_->GetPreferredWidth();
  return WidthUnitInfo(width.Type(), width.Value());
}

void TableCellAccessor::SetPreferredWidth(const WidthUnitInfo& value) {
  cell_->Properties().PreferredWidth().CopyFrom(*NormalizePreferredWidth(value));
}

bool TableCellAccessor::IsElementSelected(const SelectedCellsCollection& selectedCells) const {
  return selectedCells.IsWholeCellSelected(cell_);
}

// After the last cell comes the gap behind the row, even when that gap spans no columns, so a cell
// has a neighbour in every case and GetMaxRightBorderPosition can use the result without a null
// test.
std::unique_ptr<TableElementAccessorBase> TableCellAccessor::GetNextElement() const {
  if (TableCell* next = cell_->NextCellInRow()) return std::make_unique<TableCellAccessor>(next);
  return std::make_unique<TableRowAfterAccessor>(cell_->Row());
}

int32_t TableCellAccessor::GetStartColumnIndex() const {
  // The flag picks the grid: false counts model columns, true counts layout columns. The two
  // numberings can differ, so don't use one as an index into the other.
  return BorderCalculator::GetStartColumnIndex(*cell_, false);
}

int32_t TableCellAccessor::LayoutStartColumnIndex() const {
  return BorderCalculator::GetStartColumnIndex(*cell_, true);
}

std::vector<std::unique_ptr<TableElementAccessorBase>> TableCellAccessor::GetVerticalSpanElements()
    const {
  std::vector<std::unique_ptr<TableElementAccessorBase>> result;
  // Finds the vertically merged cells by this cell's model start column, hence the false flag here
  // too.
  for (TableCell* cell :
       BorderCalculator::GetVerticalSpanCells(*cell_, GetStartColumnIndex(), false))
    result.push_back(std::make_unique<TableCellAccessor>(cell));
  return result;
}

int32_t TableCellAccessor::GetMinContentWidth() const {
  return cell_->LayoutProperties().ContainerWidthsInfo.MinWidth;
}

int32_t TableCellAccessor::GetMinRightBorderPosition(const TableViewInfo& table) const {
  // The cell's left edge is the furthest its right border can go left, at which point the cell has
  // no width.
  return table.GetAlignedPosition(LayoutStartColumnIndex());
}

int32_t TableCellAccessor::GetMaxRightBorderPosition(const TableViewInfo& table) const {
  // The right border can go as far as the right border of the next element, which would then have
  // no width left.
  return GetNextElement()->GetRightBorderPosition(table);
}

int32_t TableCellAccessor::GetRightBorderPosition(const TableViewInfo& table) const {
  // Start plus span is the column just past the cell: a cell at layout column 2 spanning 3 has its
  // right border at aligned position 5.
  return table.GetAlignedPosition(LayoutStartColumnIndex() + LayoutColumnSpan());
}

bool TableCellAccessor::Equals(const TableElementAccessorBase& other) const {
  const auto* cell = dynamic_cast<const TableCellAccessor*>(&other);
  // Compares the wrapped cell by identity, as GetHashCode does, so two accessors made separately
  // for one cell are equal.
  return cell && cell->cell_ == cell_;
}

size_t TableCellAccessor::GetHashCode() const {
  return std::hash<const void*>()(cell_);
}

// Row parts.

std::vector<std::unique_ptr<TableElementAccessorBase>>
TableRowAccessorBase::GetVerticalSpanElements() const {
  std::vector<std::unique_ptr<TableElementAccessorBase>> result;
  // A row part isn't merged vertically, so the result is a copy of itself alone.
  result.push_back(Clone());
  return result;
}

size_t TableRowAccessorBase::GetHashCode() const {
  // The gaps before and after one row share this hash; Equals tells them apart by type.
  return std::hash<const void*>()(row_);
}

int32_t TableRowBeforeAccessor::LayoutColumnSpan() const {
  return Row()->LayoutProperties().GridBefore;
}

int32_t TableRowBeforeAccessor::ModelColumnSpan() const {
  return Row()->GridBefore();
}

void TableRowBeforeAccessor::SetModelColumnSpan(int32_t value) {
  Row()->Properties().SetGridBefore(value);
}

WidthUnitInfo TableRowBeforeAccessor::PreferredWidth() const {
  const WidthUnit& width = Row()->GetWidthBefore();
  return WidthUnitInfo(width.Type(), width.Value());
}

void TableRowBeforeAccessor::SetPreferredWidth(const WidthUnitInfo& value) {
  Row()->Properties().WidthBefore().CopyFrom(*NormalizePreferredWidth(value));
}

std::unique_ptr<TableElementAccessorBase> TableRowBeforeAccessor::GetNextElement() const {
  return std::make_unique<TableCellAccessor>(Row()->Cells().First());
}

int32_t TableRowBeforeAccessor::GetMaxRightBorderPosition(const TableViewInfo& table) const {
  return GetNextElement()->GetRightBorderPosition(table);
}

int32_t TableRowBeforeAccessor::GetRightBorderPosition(const TableViewInfo& table) const {
  // The right border of the leading gap is the left edge of the first cell, which that cell
  // reports as its minimum right border.
  return GetNextElement()->GetMinRightBorderPosition(table);
}

bool TableRowBeforeAccessor::Equals(const TableElementAccessorBase& other) const {
  const auto* before = dynamic_cast<const TableRowBeforeAccessor*>(&other);
  return before && before->Row() == Row();
}

int32_t TableRowAfterAccessor::LayoutColumnSpan() const {
  return Row()->LayoutProperties().GridAfter;
}

int32_t TableRowAfterAccessor::ModelColumnSpan() const {
  return Row()->GridAfter();
}

void TableRowAfterAccessor::SetModelColumnSpan(int32_t value) {
  Row()->Properties().SetGridAfter(value);
}

WidthUnitInfo TableRowAfterAccessor::PreferredWidth() const {
  const WidthUnit& width = Row()->GetWidthAfter();
  return WidthUnitInfo(width.Type(), width.Value());
}

void TableRowAfterAccessor::SetPreferredWidth(const WidthUnitInfo& value) {
  Row()->Properties().WidthAfter().CopyFrom(*NormalizePreferredWidth(value));
}

int32_t TableRowAfterAccessor::GetStartColumnIndex() const {
  TableCell& last = *Row()->Cells().Last();
  // The trailing gap starts where the last cell ends, counted in model columns;
  // GetMinRightBorderPosition does the same sum in layout columns.
  return BorderCalculator::GetStartColumnIndex(last, false) + last.ColumnSpan();
}

int32_t TableRowAfterAccessor::GetMinRightBorderPosition(const TableViewInfo& table) const {
  TableCell& last = *Row()->Cells().Last();
  return table.GetAlignedPosition(BorderCalculator::GetStartColumnIndex(last, true) +
                                  last.LayoutProperties().ColumnSpan);
}

bool TableRowAfterAccessor::Equals(const TableElementAccessorBase& other) const {
  const auto* after = dynamic_cast<const TableRowAfterAccessor*>(&other);
  return after && after->Row() == Row();
}

// Virtual columns.

std::unique_ptr<TableElementAccessorBase> GetElementAtModelColumn(TableRow& row, int32_t column) {
  if (column == row.GridBefore()) return std::make_unique<TableRowBeforeAccessor>(&row);
  int32_t i = column - row.GridBefore();
  for (int32_t c = 0; c < row.Cells().Count() && i >= 0; ++c) {
    TableCell* cell = row.Cells().Items(c);
    if (cell->ColumnSpan() == i) return std::make_unique<TableCellAccessor>(cell);
    i -= cell->ColumnSpan();
  }
  return nullptr;
}

namespace {

// Narrows the column's range to what this element also allows, keeping minDistance clear on both
// sides. Limits of 100 and 400 with a distance of 20 allow 120 to 380.
void UpdateColumnBorderLimits(VirtualTableColumn& column, const TableViewInfo& table,
                              const TableElementAccessorBase& element, int32_t minDistance) {
  column.MaxLeftBorder =
      std::max(column.MaxLeftBorder, element.GetMinRightBorderPosition(table) + minDistance);
  column.MaxRightBorder =
      std::min(column.MaxRightBorder, element.GetMaxRightBorderPosition(table) - minDistance);
  // When the limits cross, no position suits every element, so both collapse to the midpoint: 130
  // and 110 become 120. The sum is taken in 64 bits so that large positions can't overflow. Equal
  // limits also end the walk in CollectColumnElements.
  if (column.MaxRightBorder < column.MaxLeftBorder) {
    const int32_t middle = static_cast<int32_t>(
        (static_cast<int64_t>(column.MaxLeftBorder) + column.MaxRightBorder) / 2);
    column.MaxLeftBorder = middle;
    column.MaxRightBorder = middle;
  }
}

void CollectColumnElements(VirtualTableColumn& column, TableViewInfo& table, TableRow& start,
                           bool up, bool isFirstRow, const SelectedCellsCollection* onlySelected,
                           int32_t modelColumn, int32_t minDistance) {
  const RichTextTableRowAlignment alignment = start.TableRowAlignment();
  TableRowCollection& rows = start.Table()->Rows();
  int32_t index = start.IndexInTable() + (up ? -1 : 1);
  // Besides the table's edges, the walk ends once the border has no room left to move, so further
  // rows aren't added.
  while (index >= 0 && index < rows.Count() && column.MaxLeftBorder != column.MaxRightBorder) {
    TableRow& row = *rows.Items(index);
    std::unique_ptr<TableElementAccessorBase> element = GetElementAtModelColumn(row, modelColumn);
    if (element && row.TableRowAlignment() == alignment) {
      // With a selection filter, an element outside the selection is skipped and doesn't narrow
      // the limits, but the walk goes on past it.
      if (!onlySelected || element->IsRightBoundarySelected(*onlySelected)) {
        UpdateColumnBorderLimits(column, table, *element, minDistance);
        column.Elements().push_back(std::move(element));
      }
    } else if (!onlySelected && !isFirstRow) {
      break;
    }
    index += up ? -1 : 1;
  }
}

}  // namespace

std::unique_ptr<VirtualTableColumn> CalculateTableCellsToResizeHorizontally(
    TableViewInfo& table, TableRow& row, int32_t modelColumnIndex, int32_t layoutColumnIndex,
    std::unique_ptr<TableElementAccessorBase> element, const SelectedCellsCollection* selectedCells,
    int32_t minDistance) {
  auto column = std::make_unique<VirtualTableColumn>();
  column->Position = table.GetAlignedPosition(layoutColumnIndex);
  UpdateColumnBorderLimits(*column, table, *element, minDistance);
  column->SetTableViewInfo(&table);
  // The selection matters just when the starting element's right boundary is itself selected;
  // otherwise rows are gathered without a filter. This must be evaluated before the element is
  // moved into the column on the next step.
  const bool onlySelected = selectedCells && element->IsRightBoundarySelected(*selectedCells);
  column->Elements().push_back(std::move(element));
  const bool isFirstRow = row.IndexInTable() == 0;
  const SelectedCellsCollection* selected = onlySelected ? selectedCells : nullptr;
  // The upward pass comes first and both passes share the column's limits, so if it collapses them
  // the downward pass adds nothing. Elements are stored as the starting one, then those above from
  // nearest to furthest, then those below.
  CollectColumnElements(*column, table, row, true, isFirstRow, selected, modelColumnIndex,
                        minDistance);
  CollectColumnElements(*column, table, row, false, isFirstRow, selected, modelColumnIndex,
                        minDistance);
  return column;
}

}  // namespace qv::wp
