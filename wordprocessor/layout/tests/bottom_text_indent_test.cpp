// The text below a row separator: the widest segment's border plus the cell's top margin
// without cell spacing, the widest bottom border at the table's bottom line, and with cell
// spacing both borders around the line plus the spacing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "wordprocessor/layout/rows/bottom_text_indent_calculators.h"
#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_border_calculator.h"
#include "wordprocessor/model/tables/table_cell_horizontal_border_calculator.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/tests/tables/ascii_table_fixtures.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {
namespace {

class BottomTextIndentFixture : public ::testing::Test {
 protected:
  BottomTextIndentFixture()
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {}
  static void UseModelGridForLayout(Table& table) {
    table.ForEachRow([](TableRow& row) {
      row.LayoutProperties().GridBefore = row.GridBefore();
      row.Cells().ForEach(
          [](TableCell& cell) { cell.LayoutProperties().ColumnSpan = cell.ColumnSpan(); });
    });
  }
  static void Border(BorderBase& border, BorderLineStyle style, int32_t width) {
    border.SetStyle(style);
    border.SetWidth(width);
  }
  static void TopMargin(TableCell& cell, int32_t value) {
    MarginUnitBase& margin = cell.Properties().CellMargins().Top();
    margin.SetType(WidthUnitType::ModelUnits);
    margin.SetValue(value);
  }
  int32_t Indent(Table& table, int32_t separator, bool& withBorders) {
    TableCellHorizontalBorderCalculator borders(table);
    const DocumentModelUnitToLayoutUnitConverter& converter =
        *model->ToDocumentLayoutUnitConverter();
    std::unique_ptr<HorizontalCellBordersInfoList> list;
    const int32_t indent =
        BottomTextIndentCalculatorBase::CreateCalculator(table, borders, converter, separator)
            ->CalculateBottomTextIndent(list);
    withBorders = list != nullptr;
    return indent;
  }
  int32_t Layout(int32_t modelUnits) const {
    return model->ToDocumentLayoutUnitConverter()->ToLayoutUnits(modelUnits);
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
};

TEST_F(BottomTextIndentFixture, BordersMarginsAndSpacingBelowEachSeparator) {
  test::AsciiTable table(story, {"aabb", "ccdd"});
  UseModelGridForLayout(*table.Get());
  // A 1.5-point border over a top margin of 0.08 inch, in twips.
  for (int32_t c = 0; c < 2; ++c) TopMargin(*table.Cell(1, c), 0);
  Border(table.Cell(1, 0)->Properties().Borders().TopBorder(), BorderLineStyle::Single, 30);
  TopMargin(*table.Cell(1, 0), 115);
  Border(table.Cell(1, 1)->Properties().Borders().BottomBorder(), BorderLineStyle::Double, 10);
  bool withBorders = false;
  EXPECT_EQ(Indent(*table.Get(), 1, withBorders), Layout(30 + 115));
  EXPECT_TRUE(withBorders);
  // The bottom line: the widest bottom border of the last row's cells (a double 10 draws 30).
  EXPECT_EQ(Indent(*table.Get(), 2, withBorders), Layout(30));
  EXPECT_TRUE(withBorders);

  // With cell spacing 72 (144 between cells): the border above, the border and margin
  // below, and the spacing; no segments.
  for (int32_t r = 0; r < 2; ++r) {
    WidthUnit& spacing = table.Get()->Rows().Items(r)->Properties().CellSpacing();
    spacing.SetType(WidthUnitType::ModelUnits);
    spacing.SetValue(72);
  }
  Border(table.Cell(0, 0)->Properties().Borders().BottomBorder(), BorderLineStyle::Single, 20);
  // The widest drawn bottom border of the row above.
  const int32_t above = std::max(
      TableBorderCalculator::GetActualWidth(&table.Cell(0, 0)->GetActualBottomCellBorder()),
      TableBorderCalculator::GetActualWidth(&table.Cell(0, 1)->GetActualBottomCellBorder()));
  EXPECT_GE(above, 20);
  EXPECT_EQ(Indent(*table.Get(), 1, withBorders), Layout(above + 30 + 115 + 144));
  EXPECT_FALSE(withBorders);
}

}  // namespace
}  // namespace qv::wp
