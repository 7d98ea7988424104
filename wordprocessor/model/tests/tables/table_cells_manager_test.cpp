// The cell tree of a story: lookups at every nesting level, cells growing and shifting
// with paragraph insertions and removals, nesting rebuilt as cells come and go, tables
// created over a story's paragraphs and following its edits, and dropped table layouts.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "wordprocessor/model/editing/delete_content.h"
#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cells_manager.h"
#include "wordprocessor/model/tables/table_grid.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"

namespace qv::wp {
namespace {

using Range = std::pair<int32_t, int32_t>;
Range RangeOf(const TableCell* cell) {
  return {cell->StartParagraphIndex(), cell->EndParagraphIndex()};
}

// Paragraphs 0-3 and 4-5 are the cells A and B of a top-level table; A holds a table with
// the one-paragraph cells N1 (1) and N2 (2), and N2 a table with the cell D (2); paragraphs
// 7-8 are the cell C of a second top-level table. The tables stand outside the story's
// collection, so the manager here is a separate one over made-up paragraph indexes.
class TableCellsManagerFixture : public ::testing::Test {
 protected:
  TableCellsManagerFixture() {
    a = At(outer, 0, 0, 0, 3);
    b = At(outer, 0, 1, 4, 5);
    nested = std::make_unique<Table>(story, 2, 1, a);
    n1 = At(*nested, 0, 0, 1, 1);
    n2 = At(*nested, 0, 1, 2, 2);
    deep = std::make_unique<Table>(story, 1, 1, n2);
    d = At(*deep, 0, 0, 2, 2);
    c = At(second, 0, 0, 7, 8);
    for (TableCell* cell : {a, b, n1, n2, d, c}) manager.AddCell(cell);
  }
  // The cell at the row and position, given its paragraph range.
  static TableCell* At(Table& table, int32_t row, int32_t column, int32_t start, int32_t end) {
    TableCell* cell = table.Rows().Items(row)->Cells().Items(column);
    cell->SetStartParagraphIndex(start);
    cell->SetEndParagraphIndex(end);
    return cell;
  }
  test::FullModel model;
  PieceTable* story = model.Main();
  Table outer{story, 2, 1}, second{story, 1, 1};
  std::unique_ptr<Table> nested, deep;
  TableCell *a, *b, *n1, *n2, *d, *c;
  TableCellsManager manager{story};
};

TEST_F(TableCellsManagerFixture, LookupsAtEveryLevel) {
  EXPECT_EQ(manager.GetCell(0), a);
  EXPECT_EQ(manager.GetCell(1), n1);
  EXPECT_EQ(manager.GetCell(2), d);
  EXPECT_EQ(manager.GetCell(6), nullptr);
  EXPECT_EQ(manager.GetCellByNestingLevel(2, 1), n2);
  EXPECT_EQ(manager.GetCellByNestingLevel(0, 1), a);  // only a top-level cell holds it
  EXPECT_EQ(manager.GetCellByNestingLevel(6, 0), nullptr);
  EXPECT_EQ(manager.GetCellsByParagraphIndex(2, 1), (std::vector<TableCell*>{n2, d}));
  EXPECT_TRUE(manager.IsInCell(5));
  EXPECT_FALSE(manager.IsInCell(6));
  EXPECT_EQ(deep->NestedLevel(), 2);
}

TEST_F(TableCellsManagerFixture, InsertionsGrowAndShiftCells) {
  // Before the second table: it moves, nothing grows.
  manager.OnParagraphInserted(6, nullptr, false);
  EXPECT_EQ(RangeOf(c), (Range{8, 9}));
  EXPECT_EQ(RangeOf(b), (Range{4, 5}));
  // Into a nested cell: it and its enclosing cell grow, later cells on the path move.
  manager.OnParagraphInserted(1, n1, false);
  EXPECT_EQ(RangeOf(n1), (Range{1, 2}));
  EXPECT_EQ(RangeOf(a), (Range{0, 4}));
  EXPECT_EQ(RangeOf(n2), (Range{3, 3}));
  EXPECT_EQ(RangeOf(d), (Range{3, 3}));
  EXPECT_EQ(RangeOf(b), (Range{5, 6}));
  EXPECT_EQ(RangeOf(c), (Range{9, 10}));
  // An index outside the given cell is clamped to it; a merged insertion counts one back.
  manager.OnParagraphInserted(20, b, false);
  EXPECT_EQ(RangeOf(b), (Range{5, 7}));
  EXPECT_EQ(RangeOf(c), (Range{10, 11}));
  manager.OnParagraphInserted(11, c, true);
  EXPECT_EQ(RangeOf(c), (Range{10, 12}));

  // Removals shrink and shift back; a merge at p removes paragraph p - 1.
  manager.OnParagraphRemoved(1);
  EXPECT_EQ(RangeOf(n1), (Range{1, 1}));
  EXPECT_EQ(RangeOf(a), (Range{0, 3}));
  manager.OnParagraphMerged(11);
  EXPECT_EQ(RangeOf(c), (Range{9, 10}));
  EXPECT_EQ(manager.GetCell(2), d);
}

TEST_F(TableCellsManagerFixture, NestingFollowsAddedAndRemovedCells) {
  // Removing the cell that holds a table lifts that table into the enclosing cell.
  manager.RemoveTableCell(n2);
  EXPECT_EQ(deep->ParentCell(), a);
  EXPECT_EQ(deep->NestedLevel(), 1);
  EXPECT_EQ(manager.GetCellByNestingLevel(2, 1), d);
  manager.RemoveTableCell(a);
  EXPECT_EQ(deep->ParentCell(), nullptr);
  EXPECT_EQ(deep->NestedLevel(), 0);
  EXPECT_EQ(manager.GetCell(1), n1);
  manager.RemoveTableCell(a);  // not in the tree: nothing

  // An outer cell added after the cells inside it takes them under it.
  TableCellsManager later(story);
  Table inner(story, 2, 1);
  TableCell* i1 = At(inner, 0, 0, 1, 1);
  TableCell* i2 = At(inner, 0, 1, 2, 2);
  Table host(story, 1, 1);
  TableCell* h = host.FirstRow()->FirstCell();
  later.AddCell(i1);
  later.AddCell(i2);
  later.InitializeTableCell(h, 0, 3);
  EXPECT_EQ(inner.ParentCell(), h);
  EXPECT_EQ(inner.NestedLevel(), 1);
  EXPECT_EQ(later.GetCellsByParagraphIndex(2, 0), (std::vector<TableCell*>{h, i2}));
  later.Clear();
  EXPECT_EQ(later.GetCell(2), nullptr);
}

TEST_F(TableCellsManagerFixture, ParagraphsBecomeCellsAndBack) {
  Table third(story, 0, 1);
  TableRow* row = third.FirstRow();
  manager.ConvertParagraphsIntoTableCells(row, 10, 0);
  EXPECT_EQ(row->Cells().Count(), 0);
  manager.ConvertParagraphsIntoTableCells(row, 10, 3);
  ASSERT_EQ(row->Cells().Count(), 3);
  EXPECT_EQ(manager.GetCell(11), row->Cells().Items(1));
  EXPECT_EQ(RangeOf(row->Cells().Items(2)), (Range{12, 12}));
  const TableCell* last = row->Cells().Items(2);
  std::vector<std::unique_ptr<TableCell>> cells = manager.RevertParagraphsFromTableCells(row);
  EXPECT_EQ(row->Cells().Count(), 0);
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].get(), last);
  EXPECT_EQ(manager.GetCell(11), nullptr);
  EXPECT_EQ(manager.GetCell(7), c);
}

// The cells of a subtree node's children, in order (null for a group node).
std::vector<const TableCell*> CellsOf(const TableCellNode& node) {
  std::vector<const TableCell*> cells;
  for (int32_t i = 0; i < node.ChildCount(); ++i) cells.push_back(node.Child(i)->Cell());
  return cells;
}
using Cells = std::vector<const TableCell*>;

TEST_F(TableCellsManagerFixture, SubTreesOfParagraphRanges) {
  // Whole sibling cells: references, which show the tree's own children.
  std::unique_ptr<TableCellNode> sub = manager.GetCellSubTree(0, 5, 0);
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->Cell(), nullptr);
  EXPECT_EQ(CellsOf(*sub), (Cells{a, b}));
  EXPECT_EQ(CellsOf(*sub->Child(0)), (Cells{n1, n2}));
  // A range inside a cell gives that cell's inner subtree.
  sub = manager.GetCellSubTree(1, 2, 0);
  ASSERT_TRUE(sub);
  EXPECT_EQ(CellsOf(*sub), (Cells{n1, n2}));
  // From a deeper level, each examined outer cell becomes a cell-less group.
  sub = manager.GetCellSubTree(1, 2, 1);
  ASSERT_TRUE(sub);
  ASSERT_EQ(CellsOf(*sub), (Cells{nullptr}));
  EXPECT_EQ(CellsOf(*sub->Child(0)), (Cells{n1, n2}));
  // Starting between tables: the whole cells up to the end.
  sub = manager.GetCellSubTree(6, 8, 0);
  ASSERT_TRUE(sub);
  EXPECT_EQ(CellsOf(*sub), (Cells{c}));
  // Inside a cell without nested cells there is no subtree.
  EXPECT_FALSE(manager.GetCellSubTree(5, 8, 0));
  EXPECT_FALSE(TableCellsManager(story).GetCellSubTree(0, 1, 0));
  // Freeing a subtree leaves the tree whole.
  sub.reset();
  EXPECT_EQ(manager.GetCell(2), d);
  EXPECT_EQ(manager.GetCellSubTree(0, 3, 0)->ChildCount(), 1);
}

// A node whose cell starts where a child's does goes in beside it with its own children,
// ordered by start and then end (an equal range before the one there).
TEST_F(TableCellsManagerFixture, NodesWithTheStartOfASiblingKeepTheirChildren) {
  TableCellNode root;
  const auto nodeOf = [](TableCell* cell, std::vector<TableCell*> children) {
    auto node = std::make_unique<TableCellNode>(cell);
    for (TableCell* child : children) node->InsertSorted(std::make_unique<TableCellNode>(child));
    return node;
  };
  root.InsertSorted(nodeOf(b, {}));                       // 4-5
  root.InsertSorted(nodeOf(a, {n1, n2}));                 // 0-3
  root.InsertSorted(nodeOf(At(second, 0, 0, 4, 4), {}));  // c: 4-4
  root.InsertSorted(nodeOf(At(*deep, 0, 0, 0, 3), {}));   // d: 0-3, a's range
  EXPECT_EQ(CellsOf(root), (Cells{d, a, c, b}));
  EXPECT_EQ(CellsOf(*root.Child(1)), (Cells{n1, n2}));
}

// A story of ten paragraphs "p0".."p9".
class StoryTablesFixture : public ::testing::Test {
 protected:
  StoryTablesFixture() {
    std::vector<String> texts;
    for (int i = 0; i < 10; ++i) texts.push_back(u"p" + String(1, char16_t(u'0' + i)));
    model.AppendParagraphs(story, texts);
  }
  TableCellsManager& Cells() { return story->GetTableCellsManager(); }
  Paragraph* ParagraphAt(int32_t index) {
    return static_cast<Paragraph*>(story->Paragraphs().GetItem(index));
  }
  test::FullModel model;
  PieceTable* story = model.Main();
};

TEST_F(StoryTablesFixture, CreatedTablesFollowTheStorysEdits) {
  // Paragraphs 1-4: a 2 x 2 table; paragraph 2 holds a 1 x 1 table.
  Table* table = Cells().CreateTableCore(1, 2, 2);
  ASSERT_EQ(story->Tables().Count(), 1);
  EXPECT_EQ(table->Index(), 0);
  EXPECT_EQ(RangeOf(table->Rows().Items(1)->Cells().Items(0)), (Range{3, 3}));
  Table* nestedTable = Cells().CreateTableCore(2, 1, 1);
  EXPECT_EQ(nestedTable->ParentCell(), table->FirstRow()->Cells().Items(1));
  EXPECT_EQ(nestedTable->NestedLevel(), 1);
  EXPECT_EQ(nestedTable->Index(), 1);
  EXPECT_EQ(ParagraphAt(2)->GetCellCore(), nestedTable->FirstRow()->FirstCell());
  EXPECT_FALSE(ParagraphAt(5)->IsInCell());

  // Splitting paragraph 2 (in the nested cell) grows it and its enclosing cell.
  TableCell* holder = table->FirstRow()->Cells().Items(1);
  TableCell* inner = nestedTable->FirstRow()->FirstCell();
  story->InsertParagraph(ParagraphAt(2)->LogPosition() + 1);
  EXPECT_EQ(RangeOf(inner), (Range{2, 3}));
  EXPECT_EQ(RangeOf(holder), (Range{2, 3}));
  EXPECT_EQ(table->EndParagraphIndex(), 5);
  // Deleting the new mark merges the halves again.
  story->CreateDeleteContentOperation()->Execute(ParagraphAt(2)->EndLogPosition(), 1, false);
  EXPECT_EQ(RangeOf(inner), (Range{2, 2}));
  EXPECT_EQ(RangeOf(holder), (Range{2, 2}));
  EXPECT_EQ(test::FullModel::Text(*story).substr(0, 9), u"p0p1p2p3p");
  // A paragraph before the table moves it whole; undo takes it out again.
  story->InsertParagraph(ParagraphAt(0)->LogPosition() + 1);
  EXPECT_EQ(table->StartParagraphIndex(), 2);
  EXPECT_EQ(RangeOf(inner), (Range{3, 3}));
  model.Undo();
  EXPECT_EQ(RangeOf(inner), (Range{2, 2}));
  EXPECT_EQ(table->EndParagraphIndex(), 4);
  EXPECT_EQ(ParagraphAt(4)->GetCellCore(), table->LastRow()->LastCell());

  // Removing the outer table lifts the nested one to the top level; inserting it back nests
  // it again.
  std::unique_ptr<Table> removed = Cells().RemoveTable(table);
  EXPECT_EQ(story->Tables().Count(), 1);
  EXPECT_EQ(nestedTable->Index(), 0);
  EXPECT_EQ(nestedTable->NestedLevel(), 0);
  EXPECT_EQ(Cells().GetCell(1), nullptr);
  removed->SetIndex(0);
  Cells().InsertTable(std::move(removed));
  EXPECT_EQ(story->Tables().Items(0), table);
  EXPECT_EQ(nestedTable->Index(), 1);
  EXPECT_EQ(nestedTable->ParentCell(), holder);
  EXPECT_EQ(Cells().GetCell(1), table->FirstRow()->FirstCell());

  // Clearing the story clears its tables and cells.
  story->Clear();
  EXPECT_EQ(story->Tables().Count(), 0);
  EXPECT_EQ(Cells().GetCell(2), nullptr);
}

TEST_F(StoryTablesFixture, ChangedParagraphsDropTheLayoutsOfTheirTables) {
  Table* first = Cells().CreateTableCore(1, 1, 2);  // paragraphs 1-2
  Table* nestedTable = Cells().CreateTableCore(2, 1, 1);
  Table* last = Cells().CreateTableCore(5, 1, 1);
  Table* after = Cells().CreateTableCore(8, 1, 1);
  const auto cacheAll = [&] {
    for (Table* table : {first, nestedTable, last, after})
      table->SetCachedTableLayoutInfo(
          std::make_unique<TableLayoutInfo>(std::make_unique<TableGrid>(), 100, false, false, 100));
  };
  const auto cached = [&] {
    std::vector<bool> result;
    for (Table* table : {first, nestedTable, last, after})
      result.push_back(table->CachedTableLayoutInfo() != nullptr);
    return result;
  };
  cacheAll();
  story->ResetParagraphs(2, 5);  // the nested table, its holder and the table at 5
  EXPECT_EQ(cached(), (std::vector<bool>{false, false, false, true}));
  cacheAll();
  story->ResetParagraphs(3, 4);  // between tables
  EXPECT_EQ(cached(), (std::vector<bool>{true, true, true, true}));
  Cells().ResetCachedTableLayoutInfo(0, story->Paragraphs().Count() - 1);
  EXPECT_EQ(cached(), (std::vector<bool>{false, false, false, false}));
  cacheAll();
  Cells().ResetCachedTableLayoutInfo(1, 8);  // from the first to the last holding table
  EXPECT_EQ(cached(), (std::vector<bool>{false, false, false, false}));
}

// The children list in blocks against a plain vector: random inserts and erases across many
// block splits and removals keep the order, and the search finds what a search of the keys
// finds.
TEST(TableCellNodeListTest, BlocksKeepOrderAndSearch) {
  std::mt19937 random(80);
  TableCellNodeList list;
  std::vector<TableCellNode*> reference;
  std::vector<int32_t> keys;  // sorted: the key of each child, by position
  auto keyOf = [&](const TableCellNode* node) {
    return keys[static_cast<size_t>(std::find(reference.begin(), reference.end(), node) -
                                    reference.begin())];
  };
  for (int step = 0; step < 6'000; ++step) {
    const bool grow = reference.size() < 300 || random() % 3 != 0;
    if (grow) {
      const int32_t key = static_cast<int32_t>(random() % 100'000);
      const auto at = std::lower_bound(keys.begin(), keys.end(), key) - keys.begin();
      auto node = std::make_unique<TableCellNode>();
      reference.insert(reference.begin() + at, node.get());
      keys.insert(keys.begin() + at, key);
      list.insert(static_cast<size_t>(at), std::move(node));
    } else {
      const size_t at = random() % reference.size();
      EXPECT_EQ(list.erase(at).get(), reference[at]);
      reference.erase(reference.begin() + static_cast<std::ptrdiff_t>(at));
      keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(at));
    }
    ASSERT_EQ(list.size(), reference.size());
    if (step % 500 != 0) continue;
    for (size_t i = 0; i < reference.size(); ++i) ASSERT_EQ(list[i].get(), reference[i]);
    for (int probe = 0; probe < 50; ++probe) {
      const int32_t key = static_cast<int32_t>(random() % 100'000);
      const int32_t found = list.Search([&](const std::unique_ptr<TableCellNode>& node) {
        const int32_t k = keyOf(node.get());
        return k < key ? -1 : (k > key ? 1 : 0);
      });
      const auto lower = std::lower_bound(keys.begin(), keys.end(), key);
      if (lower != keys.end() && *lower == key)
        ASSERT_EQ(keys[static_cast<size_t>(found)], key);
      else
        ASSERT_EQ(~found, lower - keys.begin());
    }
  }
  EXPECT_GT(reference.size(), 1'000u);
}

// A table of 400 rows puts 800 cells side by side in the tree: a column inserted and deleted
// keeps every paragraph in its cell, and undo brings the cells back.
TEST(TableCellsLongTableTest, ColumnsOfALongTable) {
  test::FullModel model;
  PieceTable* story = model.Main();
  story->InsertTable(0, 400, 2);
  Table* table = story->Tables().Items(0);
  auto check = [&](int32_t columns) {
    const TableCellsManager& manager = story->GetTableCellsManager();
    for (int32_t i = 0; i < 400 * columns; ++i) {
      const TableRow* row = table->Rows().Items(i / columns);
      ASSERT_EQ(row->Cells().Count(), columns);
      ASSERT_EQ(manager.GetCell(i), row->Cells().Items(i % columns)) << "paragraph " << i;
    }
    EXPECT_EQ(manager.GetCell(400 * columns), nullptr);
  };
  check(2);
  story->InsertColumnToTheLeft(table->FirstRow()->Cells().Items(1));
  check(3);
  model.Undo();
  check(2);
  SelectedCellsCollection selection;
  selection.AddSelectedCells(table->FirstRow(), 0, 0);
  story->DeleteTableColumns(selection, nullptr);
  check(1);
  for (int32_t r = 0; r < 400; ++r) EXPECT_EQ(table->Rows().Items(r)->FirstCell()->ColumnSpan(), 1);
  model.Undo();
  check(2);
}

}  // namespace
}  // namespace qv::wp
