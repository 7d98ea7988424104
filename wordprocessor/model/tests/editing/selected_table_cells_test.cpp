// The cells a selection covers: intervals per row downwards and upwards, the normalized
// corners, whole tables, rows and columns, rectangular selections with horizontal and
// vertical merges, wholly selected cells, and cells of two tables refused.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tests/tables/ascii_table_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

// Row index, start and end cell index of every interval, in list order.
using IntervalList = std::vector<std::tuple<int32_t, int32_t, int32_t>>;

class SelectedTableCellsFixture : public ::testing::Test {
 protected:
  SelectedTableCellsFixture()
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {}

  // The pairs are a row and a cell index within that row, not a grid column. The first pair is
  // where the selection starts and the second where it ends, and the result keeps that direction.
  std::unique_ptr<SelectedCellsCollection> Select(const test::AsciiTable& table,
                                                  std::pair<int32_t, int32_t> from,
                                                  std::pair<int32_t, int32_t> to,
                                                  bool columnSelected = false) const {
    return TableSelectionCalculator(story).CalculateSelectedCells(
        table.Cell(from.first, from.second), table.Cell(to.first, to.second), columnSelected);
  }
  // Reads the intervals as stored, without sorting, so an upwards selection shows its rows
  // descending and its start cell after its end cell.
  static IntervalList Intervals(const SelectedCellsCollection& cells) {
    IntervalList result;
    for (int32_t i = 0; i < cells.RowsCount(); ++i) {
      const SelectedCellsIntervalInRow* interval = cells.GetItem(i);
      result.emplace_back(interval->Row()->IndexInTable(), interval->StartCellIndex(),
                          interval->EndCellIndex());
    }
    return result;
  }

  // Declared before the story because the constructor takes the story from the model, and members
  // are initialized in the order of their declaration.
  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
};

TEST_F(SelectedTableCellsFixture, DownwardsAndUpwardsSelectionsNormalizeToTheSameRectangle) {
  const test::AsciiTable table(story, {"abc", "def", "ghi"});
  const auto down = Select(table, {0, 0}, {2, 1});
  EXPECT_EQ(Intervals(*down), (IntervalList{{0, 0, 1}, {1, 0, 1}, {2, 0, 1}}));
  const auto up = Select(table, {2, 1}, {0, 0});
  EXPECT_EQ(Intervals(*up), (IntervalList{{2, 1, 0}, {1, 1, 0}, {0, 1, 0}}));
  // Right to left within one row.
  EXPECT_EQ(Intervals(*Select(table, {1, 2}, {1, 0})), (IntervalList{{1, 2, 0}}));

  EXPECT_EQ(down->GetNormalizedTopRowIndex(), 0);
  EXPECT_EQ(down->GetNormalizedBottomRowIndex(), 2);
  // For the upwards selection these are 2 and 0, the list positions of the intervals for table
  // rows 0 and 2. GetTopRowIndex and GetBottomRowIndex below give the table rows themselves, the
  // same for both directions.
  EXPECT_EQ(up->GetNormalizedTopRowIndex(), 2);
  EXPECT_EQ(up->GetNormalizedBottomRowIndex(), 0);
  for (const SelectedCellsCollection* cells : {down.get(), up.get()}) {
    EXPECT_EQ(cells->GetTopRowIndex(), 0);
    EXPECT_EQ(cells->GetBottomRowIndex(), 2);
    EXPECT_EQ(cells->NormalizedFirst()->Row()->IndexInTable(), 0);
    EXPECT_EQ(cells->NormalizedLast()->Row()->IndexInTable(), 2);
    EXPECT_EQ(cells->TopLeftCell(), table.Cell(0, 0));
    EXPECT_TRUE(cells->IsNotEmpty());
    EXPECT_FALSE(cells->SelectedOnlyOneCell());
    EXPECT_TRUE(cells->IsSquare());
    EXPECT_FALSE(cells->IsSelectedEntireTable());
    // Cells 0 and 1 of three are selected in each row, so no row is whole.
    EXPECT_FALSE(cells->IsSelectedEntireTableRows());
    EXPECT_TRUE(cells->IsSelectedEntireTableColumns());  // every row of the table
  }
  // Unlike TopLeftCell this keeps the direction: it is the cell where the selection began, here
  // the bottom right one.
  EXPECT_EQ(up->FirstSelectedCell(), table.Cell(2, 1));
  // A column selection runs to the last row.
  EXPECT_EQ(Intervals(*Select(table, {1, 1}, {1, 1}, true)), (IntervalList{{1, 1, 1}, {2, 1, 1}}));
}

TEST_F(SelectedTableCellsFixture, EveryCellIsTheWholeTableItsRowsAndItsColumns) {
  const test::AsciiTable table(story, {"abc", "def"});
  for (const auto& cells : {Select(table, {0, 0}, {1, 2}), Select(table, {1, 2}, {0, 0})}) {
    EXPECT_TRUE(cells->IsSelectedEntireTable());
    EXPECT_TRUE(cells->IsSelectedEntireTableRows());
    EXPECT_TRUE(cells->IsSelectedEntireTableColumns());
    EXPECT_TRUE(cells->IsSquare());
  }
  const auto firstRow = Select(table, {0, 0}, {0, 2});
  EXPECT_TRUE(firstRow->IsSelectedEntireTableRows());
  // Row 0 is whole, but row 1 is missing, which rules out both the whole table and whole columns.
  EXPECT_FALSE(firstRow->IsSelectedEntireTable());
  EXPECT_FALSE(firstRow->IsSelectedEntireTableColumns());
}

TEST_F(SelectedTableCellsFixture, RectanglesFollowTheGridAndCountMergedRowsWhereTheyStart) {
  // The intervals hold cell indexes, yet the edges are matched by grid column. In "aab" over
  // "cde", the wide a covers columns 0 and 1, so the second row takes cells 0 and 1. In "aab" over
  // "cdd", c ends at column 0 where a ends at column 1, so the selection is not square.
  struct Case {
    const char* name;
    std::vector<std::string> grid;
    std::pair<int32_t, int32_t> from, to;
    IntervalList intervals;
    bool square;
  } cases[] = {
      {"a wide cell above two", {"aab", "cde"}, {0, 0}, {1, 1}, {{0, 0, 0}, {1, 0, 1}}, true},
      {"edges that do not meet", {"aab", "cdd"}, {0, 0}, {1, 0}, {{0, 0, 0}, {1, 0, 0}}, false},
      {"a grid-before shifts the row",
       {"abc", ".de"},
       {0, 1},
       {1, 1},
       {{0, 1, 2}, {1, 0, 1}},
       true},
      // B spans rows 0 and 1: it counts two rows where it starts.
      {"a merge wholly inside",
       {"aBc", "dBe", "fgh"},
       {0, 0},
       {1, 2},
       {{0, 0, 2}, {1, 0, 2}},
       true},
      {"only the top of a merge", {"aBc", "dBe", "fgh"}, {0, 0}, {0, 2}, {{0, 0, 2}}, false},
      {"only the end of a merge",
       {"aBc", "dBe", "fgh"},
       {1, 0},
       {2, 2},
       {{1, 0, 2}, {2, 0, 2}},
       false},
      {"the merged column alone",
       {"aBc", "dBe", "fgh"},
       {0, 1},
       {1, 1},
       {{0, 1, 1}, {1, 1, 1}},
       true},
  };
  // For squareness a merged cell adds its whole height where it starts and nothing where it
  // continues. Row 0 of "aBc" alone gives B two rows beside one for a and c. Rows 1 and 2 miss the
  // start of B, so its column counts one row beside two. Both are refused, while column B alone
  // over rows 0 and 1 fits.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All the tables are drawn in the same story; the row and cell indexes belong to the table, so
    // earlier cases do not shift them.
    const test::AsciiTable table(story, c.grid);
    const auto cells = Select(table, c.from, c.to);
    EXPECT_EQ(Intervals(*cells), c.intervals);
    EXPECT_EQ(cells->IsSquare(), c.square);
  }
}

TEST_F(SelectedTableCellsFixture, AOneCellSelectionIsWholeWhenTheTextAndTheMarkAreSelected) {
  story->InsertText(0, u"before");
  story->InsertParagraph(story->DocumentEndLogPosition());
  Table* table = story->InsertTable(story->DocumentEndLogPosition(), 2, 2);
  TableCell* cell = table->Rows().Items(0)->Cells().Items(1);
  const int32_t start = story->Paragraphs().GetItem(cell->StartParagraphIndex())->LogPosition();
  story->InsertText(start, u"text");
  // Read after the text went in, because "text" pushes the cell's mark four positions on. The
  // start, read before, still holds, since the text was inserted exactly there.
  const int32_t mark = story->Paragraphs().GetItem(cell->EndParagraphIndex())->EndLogPosition();
  // With a single cell the answer comes from the model's current text selection, so this one
  // object answers differently as the selection moves below.
  SelectedCellsCollection one(cell, start);
  ASSERT_TRUE(one.SelectedOnlyOneCell());
  Selection& selection = *model->GetSelection();
  const auto select = [&](int32_t from, int32_t to) {
    selection.SetStart(from);
    selection.SetEnd(to);
  };
  // The end of a selection is exclusive, so mark + 1 is needed to take in the mark itself.
  select(start, mark + 1);
  EXPECT_TRUE(one.IsWholeCellSelected(cell));
  EXPECT_FALSE(one.IsWholeCellSelected(table->Rows().Items(0)->Cells().Items(0)));
  select(mark + 1, start);  // the same range, made backwards
  EXPECT_TRUE(one.IsWholeCellSelected(cell));
  select(start, mark);  // without the cell's mark
  EXPECT_FALSE(one.IsWholeCellSelected(cell));
  // The mark is included but the first letter is not, so both ends have to reach the cell's
  // limits.
  select(start + 1, mark + 1);
  EXPECT_FALSE(one.IsWholeCellSelected(cell));

  // Several cells: the interval of the cell's row decides, whatever the text selection.
  const auto cells = TableSelectionCalculator(story).CalculateSelectedCells(
      table->Rows().Items(0)->Cells().Items(1), table->Rows().Items(0)->Cells().Items(0));
  // The text selection still lies in cell 1 and misses its first letter, yet cell 0 counts as
  // whole because the interval from 1 to 0 contains it.
  EXPECT_TRUE(cells->IsWholeCellSelected(table->Rows().Items(0)->Cells().Items(0)));
  EXPECT_FALSE(cells->IsWholeCellSelected(table->Rows().Items(1)->Cells().Items(0)));
  const test::AsciiTable other(story, {"ab"});
  // This cell has the same row and cell index as a selected one but lies in another table, so
  // matching indexes are not enough.
  EXPECT_FALSE(cells->IsWholeCellSelected(other.Cell(0, 0)));
}

TEST_F(SelectedTableCellsFixture, AnEmptyCollectionAnswersNothingAndTwoTablesAreRefused) {
  const SelectedCellsCollection empty;
  EXPECT_FALSE(empty.IsNotEmpty());
  EXPECT_EQ(empty.TopLeftCell(), nullptr);
  EXPECT_EQ(empty.NormalizedFirst(), nullptr);
  // An empty collection gives 0, which is also a valid row, so IsNotEmpty has to be asked first.
  EXPECT_EQ(empty.GetNormalizedTopRowIndex(), 0);
  EXPECT_FALSE(empty.IsSquare());
  EXPECT_FALSE(empty.IsSelectedEntireTable());
  EXPECT_FALSE(empty.IsSelectedEntireTableRows());
  EXPECT_FALSE(empty.IsSelectedEntireTableColumns());
  const test::AsciiTable first(story, {"ab"});
  const test::AsciiTable second(story, {"cd"});
  EXPECT_FALSE(empty.IsWholeCellSelected(first.Cell(0, 0)));
  // The two cells have no rows in common to build intervals from, so the calculator throws instead
  // of returning an empty collection.
  EXPECT_THROW(
      TableSelectionCalculator(story).CalculateSelectedCells(first.Cell(0, 0), second.Cell(0, 1)),
      InternalException);
}

}  // namespace
}  // namespace qv::wp
