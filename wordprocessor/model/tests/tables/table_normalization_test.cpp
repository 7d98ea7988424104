// Table normalisation: invalid vertical merges, the merge head, a common right edge, trimmed
// left and right empty columns, spans rewritten onto the merged grid (idempotent), and the
// initial widths of a new table.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "wordprocessor/model/formatting/width_units.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_grid.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"

namespace qv::wp {
namespace {

using MS = MergingState;

class TableNormalizationFixture : public ::testing::Test {
 protected:
  // Rows of cells given by their spans, over consecutive paragraphs, in the story's tables.
  Table* AddTable(const std::vector<std::vector<int32_t>>& rows) {
    size_t cells = 0;
    for (const auto& row : rows) cells += row.size();
    // The table starts at the paragraph that is last before the append, so repeated calls within a
    // test place their tables one after another.
    int32_t paragraph = story->Paragraphs().Count() - 1;
    model.AppendParagraphs(story, std::vector<String>(cells + 1, u"x"));
    auto table = std::make_unique<Table>(story, 0, 0);
    for (const auto& spans : rows) {
      TableRow* row = table->Rows().AddInternal(std::make_unique<TableRow>(table.get(), 0));
      for (int32_t span : spans) {
        TableCell* cell = row->Cells().AddInternal(std::make_unique<TableCell>(row));
        cell->SetStartParagraphIndex(paragraph);
        cell->SetEndParagraphIndex(paragraph++);
        if (span != 1) cell->SetColumnSpan(span);
      }
    }
    return story->Tables().Add(std::move(table));
  }
  // The second index counts cells within the row, not grid columns: in a row of spans 2 and 2,
  // cell 1 starts at grid column 2.
  static TableCell* CellAt(Table* table, int32_t row, int32_t cell) {
    return table->Rows().Items(row)->Cells().Items(cell);
  }
  // Reads the cell at the same position in every row, so each row must have more than `column`
  // cells.
  static std::vector<MS> Merges(Table* table, int32_t column) {
    std::vector<MS> result;
    for (int32_t r = 0; r < table->Rows().Count(); ++r)
      result.push_back(CellAt(table, r, column)->VerticalMerging());
    return result;
  }
  // Each row is listed as grid-before, the cell spans, then grid-after, so the sum of a list is
  // the row's right edge. The row 0, 1, 2, 1 ends at column 4.
  static std::vector<std::vector<int32_t>> Shape(Table* table) {
    std::vector<std::vector<int32_t>> shape;
    table->ForEachRow([&](TableRow& row) {
      std::vector<int32_t> spans{row.GridBefore()};
      row.Cells().ForEach([&](TableCell& cell) { spans.push_back(cell.ColumnSpan()); });
      spans.push_back(row.GridAfter());
      shape.push_back(spans);
    });
    return shape;
  }

  test::FullModel model;
  PieceTable* story = model.Main();
};

TEST_F(TableNormalizationFixture, InvalidVerticalMergesAreRepaired) {
  // A continuation with nothing to continue is cleared, or becomes the restart if the row below
  // continues it. A restart that no row continues is cleared too. With fixLastRow false an orphan
  // in the last row is left alone, except when that row is also the first, as the one-row case
  // shows.
  struct Case {
    std::vector<MS> in;
    bool fixLastRow;
    std::vector<MS> expected;
  } cases[] = {
      {{MS::None, MS::Continue}, true, {MS::None, MS::None}},
      {{MS::None, MS::Continue}, false, {MS::None, MS::Continue}},
      {{MS::None, MS::Continue, MS::Continue}, false, {MS::None, MS::Restart, MS::Continue}},
      {{MS::Continue, MS::None, MS::None}, false, {MS::None, MS::None, MS::None}},
      {{MS::Restart, MS::None, MS::Restart}, true, {MS::None, MS::None, MS::None}},
      {{MS::Restart, MS::Continue, MS::Continue}, true, {MS::Restart, MS::Continue, MS::Continue}},
      {{MS::Continue}, false, {MS::None}},
  };
  for (const Case& c : cases) {
    // Only the second cell of each row is given a merge state; the first keeps its default.
    Table* table = AddTable(std::vector<std::vector<int32_t>>(c.in.size(), {1, 1}));
    for (size_t r = 0; r < c.in.size(); ++r)
      CellAt(table, static_cast<int32_t>(r), 1)->SetVerticalMerging(c.in[r]);
    table->RemoveInvalidVerticalSpans(c.fixLastRow);
    EXPECT_EQ(Merges(table, 1), c.expected);
  }
  // The last row's restart goes in any case; a one-row table's too.
  Table* table = AddTable({{1}, {1}});
  CellAt(table, 1, 0)->SetVerticalMerging(MS::Restart);
  table->Normalize();
  EXPECT_EQ(Merges(table, 0), (std::vector<MS>{MS::None, MS::None}));

  // After copying: the first row's continuation restarts when the next row continues.
  table = AddTable({{1}, {1}, {1}});
  // The input is continue, continue, restart, as the next statement overwrites the last row. The
  // first row has nothing above it but is continued below, so it becomes the restart, and the last
  // row's restart has nothing under it and goes.
  for (int32_t r = 0; r < 3; ++r) CellAt(table, r, 0)->SetVerticalMerging(MS::Continue);
  CellAt(table, 2, 0)->SetVerticalMerging(MS::Restart);
  table->NormalizeTableCellVerticalMerging();
  EXPECT_EQ(Merges(table, 0), (std::vector<MS>{MS::Restart, MS::Continue, MS::None}));
}

TEST_F(TableNormalizationFixture, MergeHeadsAreFoundAbove) {
  Table* table = AddTable({{1, 2}, {1, 2}, {1, 2}, {3}});
  CellAt(table, 0, 1)->SetVerticalMerging(MS::Restart);
  CellAt(table, 1, 1)->SetVerticalMerging(MS::Continue);
  CellAt(table, 2, 1)->SetVerticalMerging(MS::Continue);
  // The search climbs from row 2 over the continuation in row 1 to the restart in row 0. A cell
  // outside any merge is its own head, and null gives null.
  EXPECT_EQ(table->GetFirstCellInVerticalMergingGroup(CellAt(table, 2, 1)), CellAt(table, 0, 1));
  EXPECT_EQ(table->GetFirstCellInVerticalMergingGroup(CellAt(table, 0, 0)), CellAt(table, 0, 0));
  EXPECT_EQ(table->GetFirstCellInVerticalMergingGroup(nullptr), nullptr);
}

TEST_F(TableNormalizationFixture, RowsShareOneRightEdgeAndTrimCommonEmptyColumns) {
  Table* table = AddTable({{2, 2}, {1, 2}});
  // The rows end at columns 4 and 3. The shorter one is filled up with a grid-after of 1, and its
  // cells keep their spans.
  table->NormalizeTableGrid();
  EXPECT_EQ(Shape(table), (std::vector<std::vector<int32_t>>{{0, 2, 2, 0}, {0, 1, 2, 1}}));

  table = AddTable({{1}, {1}, {1}});
  // The smallest grid-before, 2, is common to all rows and is taken off each, which leaves 0, 0
  // and 1.
  const int32_t before[] = {2, 2, 3};
  for (int32_t r = 0; r < 3; ++r) {
    TableRow* row = table->Rows().Items(r);
    row->SetGridBefore(before[r]);
    // Every row starts with a width before it, so the check can show that the width is set to Nil
    // only where no grid-before is left; the third row keeps its model units.
    row->Properties().WidthBefore().SetType(WidthUnitType::ModelUnits);
    row->Properties().WidthBefore().SetValue(700);
  }
  table->NormalizeRowsGridBefore(table->Rows(), true);
  std::vector<int32_t> gridBefore;
  std::vector<WidthUnitType> widthTypes;
  table->ForEachRow([&](TableRow& row) {
    gridBefore.push_back(row.GridBefore());
    widthTypes.push_back(row.GetWidthBefore().Type());
  });
  EXPECT_EQ(gridBefore, (std::vector<int32_t>{0, 0, 1}));
  EXPECT_EQ(widthTypes, (std::vector<WidthUnitType>{WidthUnitType::Nil, WidthUnitType::Nil,
                                                    WidthUnitType::ModelUnits}));
}

TEST_F(TableNormalizationFixture, SpansFollowTheMergedGridAndASecondPassChangesNothing) {
  // Boundaries at 1, 3 and 4: the span-2 cell of row 0 covers one merged interval.
  Table* table = AddTable({{1, 2, 1}, {1, 3}});
  // The spans are recounted in merged intervals: columns 0 to 1, 1 to 3 and 3 to 4. The span of 2
  // covers only the middle one and becomes 1, while the span of 3 covers the last two and becomes
  // 2.
  table->NormalizeCellColumnSpans();
  const std::vector<std::vector<int32_t>> once = Shape(table);
  EXPECT_EQ(once, (std::vector<std::vector<int32_t>>{{0, 1, 1, 1, 0}, {0, 1, 2, 0}}));
  table->NormalizeCellColumnSpans();
  EXPECT_EQ(Shape(table), once);

  // Intervals that run out stop the count.
  TableGridIntervalIterator iterator(
      {TableGridInterval::Create(0, 1, TableGridIntervalType::NotSet)}, 0);
  // The three calls share one iterator, so their order matters. The first asks for 5 columns,
  // finds a single interval and uses it up, which is why the request for 3 afterwards counts
  // nothing.
  EXPECT_EQ(Table::CalculateNewSpan(5, iterator), 1);
  EXPECT_EQ(Table::CalculateNewSpan(0, iterator), 0);
  EXPECT_EQ(Table::CalculateNewSpan(3, iterator), 0);
}

TEST_F(TableNormalizationFixture, NewTablesGetEvenWidths) {
  // The last column takes the remainder: 1000 / 3 is 333, and 334 closes the gap. A share of 0 is
  // raised to 1, so 2 over three columns adds up to 3, more than was given. No columns give an
  // empty list instead of a division by zero.
  EXPECT_EQ(Table::DistributeWidthsToAllColumns(1000, 3), (std::vector<int32_t>{333, 333, 334}));
  EXPECT_EQ(Table::DistributeWidthsToAllColumns(2, 3), (std::vector<int32_t>{1, 1, 1}));
  EXPECT_TRUE(Table::DistributeWidthsToAllColumns(10, 0).empty());
  // These three values count as no width given, which is why INT32_MIN and INT32_MAX can be passed
  // below as placeholders.
  for (int32_t value : {0, INT32_MAX, INT32_MIN}) EXPECT_FALSE(Table::IsCellWidthDefined(value));

  auto widths = [](Table* table) {
    std::vector<int32_t> result;
    table->FirstRow()->Cells().ForEach(
        [&](TableCell& cell) { result.push_back(cell.GetPreferredWidth().Value()); });
    return result;
  };
  Table* table = AddTable({{1, 1, 1}, {1, 1, 1}});
  // Both widths are undefined here and the shares come from 5000 instead: 1666 twice, and 1668
  // with the remainder of 2.
  table->InitializeColumnWidths(TableAutoFitBehaviorType::AutoFitToWindow, INT32_MIN, INT32_MIN,
                                false);
  EXPECT_EQ(widths(table), (std::vector<int32_t>{1666, 1666, 1668}));
  EXPECT_EQ(table->GetPreferredWidth().Value(), 5000);

  // The same table is initialised again, so each call must replace what the one before set. The
  // table's own width returns to Auto from 5000.
  table->InitializeColumnWidths(TableAutoFitBehaviorType::FixedColumnWidth, 1440, 0, false);
  EXPECT_EQ(widths(table), (std::vector<int32_t>{1440, 1440, 1440}));
  EXPECT_EQ(table->GetPreferredWidth().Type(), WidthUnitType::Auto);

  // With the column width undefined, the table's width is shared out among the columns. The
  // expected values are derived from GetTableWidth because that total need not equal the 3000
  // passed in.
  table->InitializeColumnWidths(TableAutoFitBehaviorType::FixedColumnWidth, INT32_MAX, 3000, false);
  const int32_t total = Table::GetTableWidth(*table, 3000, false);
  const std::vector<int32_t> even = Table::DistributeWidthsToAllColumns(total, 3);
  EXPECT_EQ(widths(table), even);
  // The helper above reads only the first row, so this looks at the second, in the column that
  // holds the remainder.
  EXPECT_EQ(CellAt(table, 1, 2)->GetPreferredWidth().Value(), even[2]);

  table->InitializeColumnWidths(TableAutoFitBehaviorType::AutoFitToContents, 0, 0, false);
  EXPECT_EQ(CellAt(table, 0, 0)->GetPreferredWidth().Type(), WidthUnitType::Auto);

  // The edges of all rows are joined, starting with 0: 1, 3, 4 from the first row and 3, 4 from
  // the second, with each shared edge listed once.
  EXPECT_EQ(AddTable({{1, 2, 1}, {3, 1}})->GetExistingValidColumnsPositions(),
            (std::vector<int32_t>{0, 1, 3, 4}));
}

}  // namespace
}  // namespace qv::wp
