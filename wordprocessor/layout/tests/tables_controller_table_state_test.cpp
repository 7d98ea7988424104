// The geometry of an open table: grid places and row spans of merged cells, the border
// positions from the grid, rows shifted by their alignment (and the layout grid that
// follows), cell bounds inside cell spacing and text bounds inside margins.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "wordprocessor/layout/tables/tables_controller_table_state.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_grid.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/tests/tables/ascii_table_fixtures.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {
namespace {

class TableStateFixture : public ::testing::Test {
 protected:
  TableStateFixture()
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {}
  const DocumentModelUnitToLayoutUnitConverter& Converter() const {
    return *model->ToDocumentLayoutUnitConverter();
  }
  static TableGrid GridOf(int32_t columns, int32_t width) {
    TableGrid grid;
    for (int32_t i = 0; i < columns; ++i) {
      TableGridColumn column;
      column.Width = width;
      grid.Columns().push_back(column);
    }
    return grid;
  }
  static void Margins(TableCell& cell, int32_t value) {
    for (MarginUnitBase* margin :
         {&cell.Properties().CellMargins().Left(), &cell.Properties().CellMargins().Right(),
          &cell.Properties().CellMargins().Top()}) {
      margin->SetType(WidthUnitType::ModelUnits);
      margin->SetValue(value);
    }
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
};

TEST_F(TableStateFixture, MergedCellsSpanTheRowsThatContinueThem) {
  test::AsciiTable table(story, {"AAbb", "AAcc", "AAdd", "eeff"});
  const TablesControllerTableState state(*table.Get(), Converter(), nullptr, false);
  EXPECT_EQ(state.CellBounds(*table.Cell(0, 0)).RowSpan, 3);
  EXPECT_EQ(state.CellBounds(*table.Cell(1, 0)).RowSpan, 0);
  EXPECT_EQ(state.CellBounds(*table.Cell(2, 0)).RowSpan, 0);
  EXPECT_EQ(state.CellBounds(*table.Cell(0, 1)).RowSpan, 1);
  EXPECT_EQ(state.CellBounds(*table.Cell(0, 1)).ColumnIndex, 2);
  EXPECT_EQ(state.CellBounds(*table.Cell(0, 1)).ColumnSpan, 2);
  EXPECT_EQ(state.CellBounds(*table.Cell(3, 1)).RowIndex, 3);
}

TEST_F(TableStateFixture, RowsMoveByTheirAlignmentAndTheLayoutGridFollows) {
  test::AsciiTable table(story, {"aabb", ".cd."});
  TablesControllerTableState state(*table.Get(), Converter(), nullptr, false);
  EXPECT_EQ(state.CalculateInitialPositions(GridOf(4, 100), 50),
            (std::vector<int32_t>{50, 150, 250, 350, 450}));
  EXPECT_EQ(state.TableRight(), 450);
  EXPECT_EQ(state.CellBounds(*table.Cell(1, 1)).Bounds, (core::Rect{250, 0, 350, 0}));

  // A centred row narrower than the width moves right by half the difference; in the simple
  // view a row wider than the width does not move left.
  TableRow& second = *table.Get()->Rows().Items(1);
  second.SetTableRowAlignment(RichTextTableRowAlignment::Center);
  state.SetMaxTableWidth(1000);
  EXPECT_EQ(state.CalculateRowOffset(second, false), 275);
  state.SetMaxTableWidth(100);
  EXPECT_EQ(state.CalculateRowOffset(second, false), -175);
  EXPECT_EQ(state.CalculateRowOffset(second, true), 0);

  // Moved by one grid column: the aligned positions are the cells' edges, so the first row's
  // first cell now spans one layout column and the second row starts at the second.
  state.SetMaxTableWidth(650);
  EXPECT_EQ(state.CalculateAlignedPositions(false), (std::vector<int32_t>{50, 250, 350, 450}));
  EXPECT_EQ(table.Cell(0, 0)->LayoutProperties().ColumnSpan, 1);
  EXPECT_EQ(second.LayoutProperties().GridBefore, 1);
  EXPECT_EQ(second.LayoutProperties().GridAfter, 0);
  EXPECT_EQ(state.CellBounds(*table.Cell(1, 1)).ColumnIndex, 2);
  EXPECT_EQ(table.Cell(1, 1)->LayoutProperties().ColumnSpan, 1);

  // Moved by half a column: edges the rows do not share split the layout grid.
  state.CalculateInitialPositions(GridOf(4, 100), 50);
  state.SetMaxTableWidth(550);
  EXPECT_EQ(state.CalculateAlignedPositions(false),
            (std::vector<int32_t>{50, 200, 250, 300, 400, 450}));
  EXPECT_EQ(table.Cell(0, 0)->LayoutProperties().ColumnSpan, 2);  // 50 to 250
  EXPECT_EQ(second.LayoutProperties().GridBefore, 1);             // from 200
  EXPECT_EQ(second.LayoutProperties().GridAfter, 1);              // 450 after 400
}

TEST_F(TableStateFixture, CellSpacingAndMarginsNarrowTheCellsAndTheirText) {
  test::AsciiTable table(story, {"aabbcc"});
  TableRow& row = *table.Get()->Rows().Items(0);
  TablesControllerTableState state(*table.Get(), Converter(), nullptr, false);
  state.CalculateInitialPositions(GridOf(6, 1000), 0);
  state.CalculateAlignedPositions(false);
  for (int32_t c = 0; c < 3; ++c) Margins(*table.Cell(0, c), 100);
  // Without spacing the cell keeps its grid extent.
  EXPECT_EQ(state.CalculateCellBounds(*table.Cell(0, 1)).Left, 2000);
  EXPECT_EQ(state.CalculateCellBounds(*table.Cell(0, 1)).Width(), 2000);

  // Spacing 72, 144 between cells: the outer edges move in by the whole of it, the inner
  // ones by half.
  row.Properties().CellSpacing().SetType(WidthUnitType::ModelUnits);
  row.Properties().CellSpacing().SetValue(72);
  const int32_t s = Converter().ToLayoutUnits(144);
  const core::Rect first = state.CalculateCellBounds(*table.Cell(0, 0));
  const core::Rect inner = state.CalculateCellBounds(*table.Cell(0, 1));
  const core::Rect last = state.CalculateCellBounds(*table.Cell(0, 2));
  EXPECT_EQ(first.Left, s);
  EXPECT_EQ(first.Right, 2000 - s / 2);
  EXPECT_EQ(inner.Left, 2000 + s / 2);
  EXPECT_EQ(inner.Right, 4000 - s / 2);
  EXPECT_EQ(last.Right, 6000 - s);

  // Text inside the margins.
  const core::Rect text = state.CalculateTextBounds(*table.Cell(0, 1), inner);
  const int32_t margin = Converter().ToLayoutUnits(100);
  EXPECT_EQ(text.Left, inner.Left + margin);
  EXPECT_EQ(text.Width(), inner.Width() - Converter().ToLayoutUnits(200));
  EXPECT_EQ(text.Top, inner.Top + margin);
}

}  // namespace
}  // namespace qv::wp
