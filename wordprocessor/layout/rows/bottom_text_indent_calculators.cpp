/*
 * Works out the vertical room that borders, margins and cell spacing take at a line between two
 * table rows. CreateCalculator picks one of three calculators from the cell spacing and from
 * whether the line is the table's bottom. CalculateBottomTextIndent then runs the chosen
 * CalculateCore in model units and converts the total to layout units. The two kinds without
 * spacing also hand the border segments they used back to the caller, while the kind with spacing
 * leaves that argument untouched.
 */
#include "wordprocessor/layout/rows/bottom_text_indent_calculators.h"

#include <algorithm>

#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_border_calculator.h"
#include "wordprocessor/model/tables/table_cell_horizontal_border_calculator.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {

namespace {

// Twice the row's spacing when it is given in model units, else 0.
int32_t ActualCellSpacing(const TableRow& row) {
  const WidthUnit& spacing = row.GetCellSpacing();
  return spacing.Type() == WidthUnitType::ModelUnits ? 2 * spacing.Value() : 0;
}

// A margin given in another unit type counts as 0.
int32_t TopMarginOf(const TableCell& cell) {
  const MarginUnitBase& margin = cell.GetActualTopMargin();
  return margin.Type() == WidthUnitType::ModelUnits ? margin.Value() : 0;
}

}  // namespace

std::unique_ptr<BottomTextIndentCalculatorBase> BottomTextIndentCalculatorBase::CreateCalculator(
    Table& table, const TableCellHorizontalBorderCalculator& borders,
    const DocumentModelUnitToLayoutUnitConverter& converter, int32_t rowSeparatorIndex) {
  const int32_t rowCount = table.Rows().Count();
  // The spacing is read from the row beneath the line, or from the last row for the bottom line:
  // with 3 rows, separator 3 gives row 2. The outer bounds keep the index at 0 for an empty table.
  const int32_t rowIndex =
      std::clamp(std::min(rowSeparatorIndex, rowCount - 1), 0, std::max(rowCount - 1, 0));
  // The row count is tested first, so that no row is fetched from an empty table. Such a table
  // gets a calculator without spacing, which returns 0.
  if (rowCount == 0 || ActualCellSpacing(*table.Rows().Items(rowIndex)) < 1) {
    if (rowSeparatorIndex < rowCount)
      return std::unique_ptr<BottomTextIndentCalculatorBase>(
          new NoSpacingBottomTextIndentCalculator(table, borders, converter, rowIndex,
                                                  rowSeparatorIndex));
    return std::unique_ptr<BottomTextIndentCalculatorBase>(
        new NoSpacingLastAnchorBottomTextIndentCalculator(table, borders, converter, rowIndex,
                                                          rowSeparatorIndex));
  }
  return std::unique_ptr<BottomTextIndentCalculatorBase>(new SpacingBottomTextIndentCalculator(
      table, borders, converter, rowIndex, rowSeparatorIndex));
}

int32_t BottomTextIndentCalculatorBase::CalculateBottomTextIndent(
    std::unique_ptr<HorizontalCellBordersInfoList>& cellBorders) {
  // Converting the sum once, instead of each part, rounds only once.
  return converter_.ToLayoutUnits(CalculateCore(cellBorders));
}

int32_t NoSpacingBottomTextIndentCalculator::CalculateCore(
    std::unique_ptr<HorizontalCellBordersInfoList>& cellBorders) {
  if (table_.Rows().Count() == 0) return 0;
  cellBorders = std::make_unique<HorizontalCellBordersInfoList>(
      borders_.GetTopBorders(*table_.Rows().Items(rowIndex_)));
  int32_t indent = 0;
  for (const HorizontalCellBordersInfo& segment : *cellBorders) {
    if (!segment.Border) continue;
    const int32_t margin = segment.BelowCell ? TopMarginOf(*segment.BelowCell) : 0;
    // Border and margin are added per segment before the maximum is taken. A border of 15 without
    // margin and a border of 5 with margin 30 give 35, not 45.
    indent = std::max(indent, TableBorderCalculator::GetActualWidth(segment.Border) + margin);
  }
  return indent;
}

int32_t NoSpacingLastAnchorBottomTextIndentCalculator::CalculateCore(
    std::unique_ptr<HorizontalCellBordersInfoList>& cellBorders) {
  if (table_.Rows().Count() == 0) return 0;
  cellBorders = std::make_unique<HorizontalCellBordersInfoList>(
      borders_.GetBottomBorders(*table_.Rows().Last()));
  int32_t indent = 0;
  // No row lies below this line, so no margin is added. The width comes from the bottom border of
  // the cell above, not from the segment's own border.
  for (const HorizontalCellBordersInfo& segment : *cellBorders)
    if (segment.AboveCell)
      indent = std::max(indent, TableBorderCalculator::GetActualWidth(
                                    &segment.AboveCell->GetActualBottomCellBorder()));
  return indent;
}

// Spacing separates the rows, so the borders on both sides are drawn and their widths add up. A
// border of 15 above, a border of 10 with margin 20 below, and a row spacing value of 30 give 15 +
// 30 + 60 = 105.
int32_t SpacingBottomTextIndentCalculator::CalculateCore(
    std::unique_ptr<HorizontalCellBordersInfoList>&) {
  const TableRowCollection& rows = table_.Rows();
  int32_t above = 0;
  // Above the first row there are no cells, so the table's own top border stands in; below the
  // last row the bottom border does the same, without a margin.
  if (rowSeparatorIndex_ == 0) {
    above = TableBorderCalculator::GetActualWidth(table_.GetActualTopBorder());
  } else {
    const TableRow& row = *rows.Items(rowSeparatorIndex_ - 1);
    for (int32_t i = 0; i < row.Cells().Count(); ++i)
      above = std::max(above, TableBorderCalculator::GetActualWidth(
                                  &row.Cells().Items(i)->GetActualBottomCellBorder()));
  }
  int32_t below = 0;
  if (rowSeparatorIndex_ >= rows.Count()) {
    below = TableBorderCalculator::GetActualWidth(table_.GetActualBottomBorder());
  } else {
    const TableRow& row = *rows.Items(rowSeparatorIndex_);
    for (int32_t i = 0; i < row.Cells().Count(); ++i) {
      const TableCell& cell = *row.Cells().Items(i);
      below =
          std::max(below, TableBorderCalculator::GetActualWidth(&cell.GetActualTopCellBorder()) +
                              TopMarginOf(cell));
    }
  }
  return above + below + ActualCellSpacing(*rows.Items(rowIndex_));
}

}  // namespace qv::wp
