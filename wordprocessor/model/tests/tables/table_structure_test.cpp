// Tables, rows and cells: row lookup in small and large tables (also with rows that break
// the search's assumptions), the story's table indexes, grid columns, navigation, style
// indexes with their undo step, affected run ranges and the reset of cached row types.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_cells_manager.h"
#include "wordprocessor/model/tables/table_infos.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_row_properties.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {
namespace {

class TableStructureFixture : public ::testing::Test {
 protected:
  // `rows` rows of `cells` cells, cell by cell over consecutive made-up paragraphs.
  std::unique_ptr<Table> MakeTable(int32_t cells, int32_t rows) {
    // The caller owns the table, which is not entered in the story's list of tables. Note the
    // argument order, cells before rows; CreateTableCore, used further down, takes rows first.
    auto table = std::make_unique<Table>(story, cells, rows);
    int32_t paragraph = 0;
    table->ForEachCell([&](TableCell& cell) {
      cell.SetStartParagraphIndex(paragraph);
      // Start and end get the same number, so 2 cells by 2 rows cover paragraphs 0 to 3, one for
      // each cell.
      cell.SetEndParagraphIndex(paragraph++);
    });
    return table;
  }
  // Paragraphs "p0".."p<n-1>" in the story.
  void AppendParagraphs(int n) {
    std::vector<String> texts;
    for (int i = 0; i < n; ++i) texts.push_back(u"p" + String(1, char16_t(u'0' + i % 10)));
    model.AppendParagraphs(story, texts);
  }
  std::vector<ConditionalRowType> RowTypes(const Table& table) {
    std::vector<ConditionalRowType> types;
    table.ForEachRow([&](TableRow& row) { types.push_back(row.ConditionalType()); });
    return types;
  }
  // Gives rows and cells a known type, so that an Unknown found later must come from a reset.
  static void MarkAllTypes(Table& table) {
    table.ForEachRow([](TableRow& row) {
      row.SetConditionalType(ConditionalRowType::Normal);
      row.Cells().ForEach(
          [](TableCell& cell) { cell.SetConditionalType(ConditionalColumnType::Normal); });
    });
  }

  test::FullModel model;
  PieceTable* story = model.Main();
};

TEST_F(TableStructureFixture, RowIndexesInSmallAndLargeTables) {
  // Each row is looked up at three table sizes, as the result must not depend on how the search
  // goes about it.
  for (int32_t count : {31, 32, 40}) {
    std::unique_ptr<Table> table = MakeTable(1, count);
    for (int32_t i = 0; i < count; ++i)
      EXPECT_EQ(table->Rows().Items(i)->IndexInTable(), i) << count << " rows, row " << i;
  }
  std::unique_ptr<Table> other = MakeTable(1, 40);
  std::unique_ptr<Table> table = MakeTable(1, 40);
  // Row 5 of the other table starts at paragraph 5, just like row 5 of this one. The lookup must
  // compare the row itself and not just its paragraph.
  EXPECT_EQ(table->Rows().IndexOf(other->Rows().Items(5)), -1);

  // A row without cells, found itself and probed by the search for a later row.
  table->Rows().AddRowCore(19, std::make_unique<TableRow>(table.get(), 0));
  EXPECT_EQ(table->Rows().Items(19)->IndexInTable(), 19);
  EXPECT_EQ(table->Rows().Items(30)->IndexInTable(), 30);
  // Keys out of paragraph order, and two rows with the same key.
  table->Rows().Items(10)->FirstCell()->SetStartParagraphIndex(35);
  table->Rows().Items(25)->FirstCell()->SetStartParagraphIndex(23);
  for (int32_t i : {10, 24, 25, 35}) EXPECT_EQ(table->Rows().Items(i)->IndexInTable(), i);
  EXPECT_EQ(table->Rows().Items(35)->Previous(), table->Rows().Items(34));
  EXPECT_EQ(table->LastRow()->Next(), nullptr);
}

TEST_F(TableStructureFixture, StoryTableIndexesFollowInsertionsAndRemovals) {
  TableCollection tables;
  std::vector<Table*> added;
  for (int i = 0; i < 4; ++i) added.push_back(tables.Add(MakeTable(1, 1)));
  EXPECT_EQ(added[3]->Index(), 3);
  std::unique_ptr<Table> inserted = MakeTable(1, 1);
  // An index set beforehand makes Add insert at that place; the tables above had none and were
  // appended. Tables behind it are renumbered, here 2 to 3 and 3 to 4, and Remove turns that back.
  inserted->SetIndex(2);
  Table* middle = tables.Add(std::move(inserted));
  EXPECT_EQ(tables.Items(2), middle);
  EXPECT_EQ(added[2]->Index(), 3);
  EXPECT_EQ(added[3]->Index(), 4);
  std::unique_ptr<Table> removed = tables.Remove(2);
  EXPECT_EQ(removed.get(), middle);
  EXPECT_EQ(added[2]->Index(), 2);
  EXPECT_EQ(added[3]->Index(), 3);
  // RemoveLast hands over ownership, so the table is freed at the end of this statement and
  // added[3] must not be used afterwards.
  EXPECT_EQ(tables.RemoveLast().get(), added[3]);
  EXPECT_EQ(tables.Count(), 3);
  EXPECT_THROW(added[0]->SetIndex(-1), RichTextException);
}

TEST_F(TableStructureFixture, CellsAtGridColumns) {
  // Row 0: grid-before 1, spans 2 and 1. Row 1: three cells of span 1. Row 2: one cell.
  std::unique_ptr<Table> table = std::make_unique<Table>(story, 0, 3);
  const auto addCells = [&](int32_t row, std::vector<int32_t> spans) {
    TableRow* r = table->Rows().Items(row);
    for (int32_t span : spans)
      r->Cells().AddInternal(std::make_unique<TableCell>(r))->SetColumnSpan(span);
    return r;
  };
  TableRow* first = addCells(0, {2, 1});
  first->Properties().SetGridBefore(1);
  addCells(1, {1, 1, 1});
  TableRow* last = addCells(2, {1});
  // Column 0 lies in the grid-before and gives position 0. Columns 1 and 2 belong to the first
  // cell with its span of 2, column 3 to the second, and column 4 is past the end and gives the
  // cell count, 2. The total is 1 + 2 + 1 = 4.
  for (auto [column, position] :
       std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 2}})
    EXPECT_EQ(table->GetAbsoluteCellIndexInRow(first, column, false), position) << column;
  EXPECT_EQ(table->GetTotalCellsInRowConsiderGrid(first), 4);
  EXPECT_EQ(first->Cells().Items(1)->GetStartColumnIndexConsiderRowGrid(), 3);
  EXPECT_EQ(first->Cells().Items(0)->GetEndColumnIndexConsiderRowGrid(), 2);

  // A column the last row does not reach comes from the nearest earlier row that does.
  EXPECT_EQ(table->GetCell(last, 2), table->Rows().Items(1)->Cells().Items(2));
  EXPECT_EQ(table->GetCell(2, 0), last->FirstCell());
  EXPECT_EQ(table->GetCell(last, 5), nullptr);
  // This has to come before the next row is added: with three rows index 3 is out of range,
  // afterwards it would name the new row.
  EXPECT_THROW(table->GetCell(3, 0), RichTextException);
  table->Rows().AddInternal(std::make_unique<TableRow>(table.get(), 0));
  EXPECT_THROW(table->GetAbsoluteCellIndexInRow(table->LastRow(), 0, false), RichTextException);
}

TEST_F(TableStructureFixture, NavigationAndNesting) {
  std::unique_ptr<Table> table = MakeTable(2, 2);
  TableCell* a = table->FirstRow()->FirstCell();
  TableCell* b = table->FirstRow()->LastCell();
  TableCell* c = table->LastRow()->FirstCell();
  EXPECT_EQ(b->Next(), c);
  EXPECT_EQ(c->Previous(), b);
  EXPECT_EQ(a->Previous(), nullptr);
  EXPECT_EQ(table->LastRow()->LastCell()->Next(), nullptr);
  EXPECT_EQ(b->NextCellInRow(), nullptr);
  EXPECT_TRUE(a->IsFirstCellInTable());
  EXPECT_TRUE(table->LastRow()->LastCell()->IsLastCellInTable());
  EXPECT_EQ(c->RowIndex(), 1);
  EXPECT_EQ(b->IndexInRow(), 1);

  // The last argument is the parent cell, which sets the level: nested is 1 and deeper 2. Declared
  // after the outer table, these tables are destroyed before it.
  Table nested(story, 1, 1, b);
  Table deeper(story, 1, 1, nested.FirstRow()->FirstCell());
  Table sibling(story, 1, 1, a);
  EXPECT_EQ(deeper.NestedLevel(), 2);
  // Containment looks through several levels but not upwards, sideways or at the table itself.
  EXPECT_TRUE(table->ContainsTable(&deeper));
  EXPECT_TRUE(nested.ContainsTable(&deeper));
  EXPECT_FALSE(table->ContainsTable(table.get()));
  EXPECT_FALSE(nested.ContainsTable(&sibling));
  EXPECT_FALSE(deeper.ContainsTable(&nested));
}

TEST_F(TableStructureFixture, ResetOfCachedRowTypes) {
  std::unique_ptr<Table> table = MakeTable(1, 3);
  using T = ConditionalRowType;
  MarkAllTypes(*table);
  // Rows before the given one keep their types. From that row on, the types of the cells are reset
  // along with those of the rows.
  TableConditionalFormattingReset(table.get()).ResetFromRow(1);
  EXPECT_EQ(RowTypes(*table), (std::vector<T>{T::Normal, T::Unknown, T::Unknown}));
  EXPECT_EQ(table->FirstRow()->FirstCell()->ConditionalType(), ConditionalColumnType::Normal);
  EXPECT_EQ(table->LastRow()->FirstCell()->ConditionalType(), ConditionalColumnType::Unknown);
  // A row appended at the end: the former last row changes too.
  MarkAllTypes(*table);
  // Index 3 is one past the last row of this table and is allowed; the reset then starts at row 2.
  TableConditionalFormattingReset(table.get()).ResetFromRow(3);
  EXPECT_EQ(RowTypes(*table), (std::vector<T>{T::Normal, T::Normal, T::Unknown}));
}

TEST_F(TableStructureFixture, StyleIndexesAreOneUndoStep) {
  AppendParagraphs(6);
  Table* table = story->GetTableCellsManager().CreateTableCore(1, 2, 2);  // paragraphs 1-4
  MarkAllTypes(*table);
  const int32_t steps = model.History()->Count();
  table->SetStyleIndex(0);  // unchanged: no step
  EXPECT_EQ(model.History()->Count(), steps);
  // The change also clears the cached row types and reports the runs of the whole table, from the
  // first run of paragraph 1 to the last run of paragraph 4.
  table->SetStyleIndex(3);
  EXPECT_EQ(table->StyleIndex(), 3);
  EXPECT_EQ(model.History()->Count(), steps + 1);
  EXPECT_EQ(table->LastRow()->ConditionalType(), ConditionalRowType::Unknown);
  EXPECT_EQ(model.lastRange,
            (std::pair<int32_t, int32_t>{story->Paragraphs().GetItem(1)->FirstRunIndex(),
                                         story->Paragraphs().GetItem(4)->LastRunIndex()}));
  model.Undo();
  EXPECT_EQ(table->StyleIndex(), 0);

  TableCell* cell = table->LastRow()->LastCell();
  // A cell's style touches its own runs alone. The last of the four cells holds paragraph 4.
  cell->SetStyleIndex(2);
  EXPECT_EQ(cell->StyleIndex(), 2);
  EXPECT_EQ(model.lastRange.first, story->Paragraphs().GetItem(4)->FirstRunIndex());
  model.Undo();
  EXPECT_EQ(cell->StyleIndex(), 0);
  // The unary plus turns each lambda into a function pointer, which gives the list one element
  // type. Table and cell must fail with the same text.
  for (auto set : {+[](Table* t) { t->SetStyleIndex(-1); },
                   +[](Table* t) { t->FirstRow()->FirstCell()->SetStyleIndex(-1); }}) {
    try {
      set(table);
      ADD_FAILURE() << "no error for -1";
    } catch (const RichTextException& e) {
      EXPECT_STREQ(e.what(), "'-1' is not a valid value for 'TableStyleIndex'");
    }
  }
}

TEST_F(TableStructureFixture, PropertyChangesReachTheirRuns) {
  AppendParagraphs(6);
  Table* table = story->GetTableCellsManager().CreateTableCore(1, 3, 1);  // paragraphs 1-3
  const auto runsOf = [&](int32_t start, int32_t end) {
    return std::pair<int32_t, int32_t>{story->Paragraphs().GetItem(start)->FirstRunIndex(),
                                       story->Paragraphs().GetItem(end)->LastRunIndex()};
  };
  using T = ConditionalRowType;
  MarkAllTypes(*table);
  // The setter on the row marks the use bit in its properties. Cached types are reset from row 1
  // on, yet the reported range is the whole table, paragraphs 1 to 3.
  table->Rows().Items(1)->SetCantSplit(true);  // the rows from row 1 on
  EXPECT_TRUE(table->Rows().Items(1)->Properties().UseCantSplit());
  EXPECT_EQ(RowTypes(*table), (std::vector<T>{T::Normal, T::Unknown, T::Unknown}));
  EXPECT_EQ(model.lastRange, runsOf(1, 3));
  table->SetTableLook(5);
  EXPECT_TRUE(table->GetTableProperties().UseTableLook());
  EXPECT_EQ(table->FirstRow()->ConditionalType(), T::Unknown);
  EXPECT_EQ(model.lastRange, runsOf(1, 3));
  // A cell property reports just that cell's paragraph: 2 for row 1, and 3 for the last row below.
  table->Rows().Items(1)->FirstCell()->SetBackgroundColor(0xFF112233u);
  EXPECT_EQ(model.lastRange, runsOf(2, 2));
  table->LastRow()->FirstCell()->SetNoWrap(true);
  EXPECT_TRUE(table->LastRow()->FirstCell()->Properties().UseNoWrap());
  EXPECT_EQ(model.lastRange, runsOf(3, 3));
  EXPECT_EQ(table->Rows().Items(1)->FirstCell()->BackgroundColor(), 0xFF112233u);
}

TEST_F(TableStructureFixture, TableParagraphsShareOneFrame) {
  AppendParagraphs(8);
  PieceTable& pieceTable = *story;
  Table* table = story->GetTableCellsManager().CreateTableCore(1, 1, 3);  // paragraphs 1-3
  const auto frameWidth = [&](int32_t paragraph, int32_t width) {
    SimpleParagraph* p = pieceTable.Paragraphs().GetItem(paragraph);
    if (!p->HasFrameProperties()) p->CreateFrameProperties();
    p->GetFrameProperties()->SetWidth(width);
  };
  for (int32_t i : {1, 2, 3}) frameWidth(i, 2000);
  frameWidth(3, 3000);  // the last paragraph is not compared
  story->FixParagraphFramesInTablesCore();
  EXPECT_FALSE(table->IsContainsFrame());
  EXPECT_EQ(pieceTable.Paragraphs().GetItem(2)->GetFrameProperties()->GetWidth(), 2000);
  // Paragraph 2 now has 2500 against 2000 in paragraph 1. The frames no longer agree, so the table
  // is marked as containing a frame and its three paragraphs end up without merged frame
  // properties.
  frameWidth(2, 2500);
  story->FixParagraphFramesInTablesCore();
  EXPECT_TRUE(table->IsContainsFrame());
  for (int32_t i : {1, 2, 3})
    EXPECT_FALSE(pieceTable.Paragraphs().GetItem(i)->GetMergedFrameProperties()) << i;
}

TEST_F(TableStructureFixture, RowMovedToAnotherTableIsFreedOnce) {
  std::unique_ptr<Table> source = MakeTable(1, 2);
  auto target = std::make_unique<Table>(story, 1, 1);
  TableRow* moved = source->Rows().Items(1);
  // For a moment both tables list the row. SetTable makes the target its table before the source
  // is destroyed, and the row must outlive that: the last check still reads it, at index 1 behind
  // the target's first row.
  target->Rows().AddInternal(std::unique_ptr<TableRow>(moved));
  moved->SetTable(target.get());
  source.reset();
  EXPECT_EQ(target->Rows().Count(), 2);
  EXPECT_EQ(moved->IndexInTable(), 1);
}

}  // namespace
}  // namespace qv::wp
