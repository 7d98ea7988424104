// The grid after cell edits: new boundaries with and without the tolerance, edges past the
// grid, a deleted last cell, split points kept apart and snapped, widths-after evened out,
// and cells taken out of the vertical merges an edit would break. The edits themselves are
// made here by hand on tables drawn as ASCII grids.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "wordprocessor/model/editing/normalize_table_grid_helpers.h"
#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/tests/tables/ascii_table_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

using Drawing = std::vector<std::string>;
using Widths = std::vector<int32_t>;

TableGridColumnList GridOf(const Widths& widths) {
  TableGridColumnList columns;
  for (const int32_t width : widths) columns.push_back(TableGridColumn::Create(width, false));
  return columns;
}

Widths WidthsOf(const TableGridColumnList& columns) {
  Widths widths;
  for (const TableGridColumn& column : columns) widths.push_back(column.Width);
  return widths;
}

// Exposes the split snapping on its own.
class SplitSnapping : public NormalizeTableGridAfterSplitCellHelper {
 public:
  using NormalizeTableGridAfterSplitCellHelper::AdjustDistances;
  using NormalizeTableGridAfterSplitCellHelper::NormalizeTableGridAfterSplitCellHelper;
};

class NormalizeTableGridFixture : public ::testing::Test {
 protected:
  NormalizeTableGridFixture()
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {}

  // A new cell before the index, as wide in grid columns as `span`, drawn with the letter.
  static TableCell* InsertCell(test::AsciiTable& table, int32_t row, int32_t index, int32_t span,
                               char letter) {
    TableRow* tableRow = table.Get()->Rows().Items(row);
    const TableCell* neighbour =
        tableRow->Cells().Items(std::min(index, tableRow->Cells().Count() - 1));
    auto cell = std::make_unique<TableCell>(tableRow);
    cell->SetStartParagraphIndex(neighbour->StartParagraphIndex());
    cell->SetEndParagraphIndex(neighbour->EndParagraphIndex());
    TableCell* result = tableRow->Cells().AddCellCore(index, std::move(cell));
    if (span != 1) result->SetColumnSpan(span);
    table.Name(result, letter);
    return result;
  }
  static void DeleteCell(test::AsciiTable& table, int32_t row, int32_t index) {
    TableRow* tableRow = table.Get()->Rows().Items(row);
    tableRow->Cells().ExtractInternal(tableRow->Cells().Items(index));
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
};

TEST_F(NormalizeTableGridFixture, AnInsertedCellMovesTheRowsEdgesPastTheGrid) {
  test::AsciiTable table(story, {"ab", "cd"});
  TableGridColumnList grid = GridOf({50, 50});
  NormalizeTableGridAfterInsertCellHelper helper(table.Get(), true, grid, {table.Cell(0, 0)});
  InsertCell(table, 0, 0, 1, 'n');
  helper.Normalize();
  // The edges 100 and 150: the first is a boundary already, the second lies past the grid,
  // so the other row ends in a grid-after; no column is cut.
  EXPECT_EQ(table.Draw(), (Drawing{"nab", "cd."}));
  EXPECT_EQ(WidthsOf(grid), (Widths{50, 50}));
  EXPECT_EQ(table.Get()->CachedTableLayoutInfo(), nullptr);
}

TEST_F(NormalizeTableGridFixture, BoundariesWithinTheToleranceAreSharedAndWithoutItAreCut) {
  struct Case {
    bool tolerance;
    Drawing drawing;
    Widths widths;
  } cases[] = {
      // The edges after deleting a: 32 (b) lies 2 from the boundary 30 and takes it; 70 (c)
      // cuts the last-but-one column, and the other row's cell there grows.
      {true, {"bcc", "deff"}, {30, 32, 8, 30}},
      {false, {"bbcc", "deeff"}, {30, 2, 30, 8, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tolerance);
    test::AsciiTable table(story, {"abc", "def"});
    TableGridColumnList grid = GridOf({30, 32, 38});
    NormalizeTableGridAfterDeleteCellHelper helper(table.Get(), c.tolerance, grid,
                                                   {table.Cell(0, 0)});
    EXPECT_EQ(helper.DeltaBetweenColumnsUpdate(), c.tolerance ? 4 : 0);
    DeleteCell(table, 0, 0);
    helper.Normalize();
    EXPECT_EQ(table.Draw(), c.drawing);
    EXPECT_EQ(WidthsOf(grid), c.widths);
  }
}

TEST_F(NormalizeTableGridFixture, ADistanceJustBelowABoundaryTakesItWithTheTolerance) {
  // After inserting a 28 wide cell before b, b's right edge moves to 86 and cuts the last
  // column, and c's to 98, 2 before the boundary 100 of the other row: c ends there instead
  // of that row growing by a column that does not exist.
  test::AsciiTable table(story, {"abc.", "defg"});
  TableGridColumnList grid = GridOf({30, 28, 12, 30});
  NormalizeTableGridAfterInsertCellHelper helper(table.Get(), true, grid, {table.Cell(0, 1)});
  InsertCell(table, 0, 1, 1, 'n');
  helper.Normalize();
  EXPECT_EQ(table.Draw(), (Drawing{"anbbc.", "defgg"}));
  EXPECT_EQ(WidthsOf(grid), (Widths{30, 28, 12, 16, 14}));
}

TEST_F(NormalizeTableGridFixture, ADeletedLastCellLeavesTheGridToTheTableNormalization) {
  test::AsciiTable table(story, {"abc", "def"});
  TableGridColumnList grid = GridOf({30, 30, 30});
  NormalizeTableGridAfterDeleteCellHelper helper(table.Get(), true, grid, {table.Cell(0, 2)});
  DeleteCell(table, 0, 2);
  helper.Normalize();
  EXPECT_EQ(table.Draw(), (Drawing{"ab", "def"}));
  EXPECT_EQ(WidthsOf(grid), (Widths{30, 30, 30}));
  table.Get()->NormalizeTableGrid();
  EXPECT_EQ(table.Draw(), (Drawing{"ab.", "def"}));
}

TEST_F(NormalizeTableGridFixture, ASplitCutsTheColumnsItsPartsEndIn) {
  test::AsciiTable table(story, {"aaa", "bcd"});
  TableGridColumnList grid = GridOf({30, 40, 30});
  NormalizeTableGridAfterSplitCellHelper helper(table.Get(), true, grid, 2, {table.Cell(0, 0)});
  InsertCell(table, 0, 1, 1, 'n');
  helper.Normalize();
  // The split point 50 cuts the middle column into 20 and 20.
  EXPECT_EQ(table.Draw(), (Drawing{"aann", "bccd"}));
  EXPECT_EQ(WidthsOf(grid), (Widths{30, 20, 20, 30}));

  TableGridColumnList other = GridOf({30});
  EXPECT_THROW(
      NormalizeTableGridAfterSplitCellHelper(table.Get(), true, other, 0, {table.Cell(1, 0)}),
      RichTextException);
}

TEST_F(NormalizeTableGridFixture, SplitPointsStayApartAndSnapToBoundariesNearThem) {
  struct Case {
    const char* name;
    bool tolerance;
    std::vector<DistanceCollection> perCell;
    DistanceCollection all;
    std::vector<DistanceCollection> expectedPerCell;
    DistanceCollection expectedAll;
  } cases[] = {
      // Edges 0, 30, 70, 100.
      {"near boundaries",
       true,
       {{32, 68}, {50, 100}},
       {32, 50, 68, 100},
       {{35, 70}, {50, 100}},
       {35, 50, 70, 100}},
      {"too close together", true, {{50, 52, 100}}, {50, 52, 100}, {{50, 55, 100}}, {50, 55, 100}},
      {"without the tolerance", false, {{30, 68}}, {30, 68}, {{30, 68}}, {30, 68}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::AsciiTable table(story, {"abc"});
    TableGridColumnList grid = GridOf({30, 40, 30});
    SplitSnapping helper(table.Get(), c.tolerance, grid, 2, {table.Cell(0, 0)});
    std::vector<DistanceCollection> perCell = c.perCell;
    DistanceCollection all = c.all;
    helper.AdjustDistances(all, perCell);
    EXPECT_EQ(perCell, c.expectedPerCell);
    EXPECT_EQ(all, c.expectedAll);
  }
}

TEST_F(NormalizeTableGridFixture, RowsEndingEarlyFillTheGapWithTheirWidthAfter) {
  struct Case {
    WidthUnitType firstCellType;
    WidthUnitType widthAfterType;
    int32_t widthAfter;
    bool useWidthAfter;
  } cases[] = {
      {WidthUnitType::ModelUnits, WidthUnitType::ModelUnits, 300, true},
      {WidthUnitType::Auto, WidthUnitType::Nil, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.firstCellType));
    test::AsciiTable table(story, {"abc", "d..", "efg"});
    const auto prefer = [&](int32_t row, int32_t cell, WidthUnitType type, int32_t value) {
      WidthUnit& width = table.Cell(row, cell)->Properties().PreferredWidth();
      width.SetType(type);
      width.SetValue(value);
    };
    prefer(0, 0, c.firstCellType, 100);
    prefer(0, 1, WidthUnitType::ModelUnits, 150);
    prefer(0, 2, WidthUnitType::ModelUnits, 150);
    prefer(1, 0, WidthUnitType::ModelUnits, 100);
    // The last row ends with the others but carries a stale width-after.
    TableRowProperties& last = table.Get()->Rows().Items(2)->Properties();
    last.WidthAfter().SetType(WidthUnitType::ModelUnits);
    last.WidthAfter().SetValue(40);
    TableGridColumnList grid = GridOf({100, 150, 150});
    NormalizeTableGridAfterInsertCellHelper helper(table.Get(), true, grid, {});
    helper.NormalizeWidthAfter(*table.Get());
    const TableRowProperties& second = table.Get()->Rows().Items(1)->Properties();
    EXPECT_EQ(second.WidthAfter().Type(), c.widthAfterType);
    EXPECT_EQ(second.WidthAfter().Value(), c.widthAfter);
    EXPECT_EQ(second.UseWidthAfter(), c.useWidthAfter);
    EXPECT_EQ(last.WidthAfter().Type(), WidthUnitType::Nil);
    EXPECT_EQ(last.WidthAfter().Value(), 0);
    EXPECT_FALSE(last.UseWidthAfter());
    EXPECT_EQ(table.Get()->Rows().Items(0)->Properties().WidthAfter().Type(), WidthUnitType::Nil);
  }
}

TEST_F(NormalizeTableGridFixture, CellsRightOfAnEditLeaveTheirMergesConsistently) {
  struct Case {
    const char* name;
    Drawing grid;
    int32_t row;  // the edited cell is the row's first, the merged cell its second
    std::string states;
  } cases[] = {
      {"continuing a merge of two", {"aB", "cB"}, 1, "--"},
      {"restarting a merge of two", {"aB", "cB"}, 0, "--"},
      {"restarting a merge of three", {"aB", "cB", "dB"}, 0, "-RC"},
      {"second of four", {"aB", "cB", "dB", "eB"}, 1, "--RC"},
      {"third of four", {"aB", "cB", "dB", "eB"}, 2, "RC--"},
      {"last of three", {"aB", "cB", "dB"}, 2, "RC-"},
      {"outside a merge", {"ab", "cD", "eD"}, 0, "-RC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::AsciiTable table(story, c.grid);
    TableGridColumnList grid = GridOf({50, 50});
    NormalizeTableGridAfterDeleteCellHelper helper(table.Get(), true, grid, {});
    helper.NormalizeVerticalMerging(table.Cell(c.row, 0));
    EXPECT_EQ(table.MergeStates(1), c.states);
    EXPECT_EQ(table.MergeStates(0), std::string(c.grid.size(), '-'));
  }
}

}  // namespace
}  // namespace qv::wp
