// The cell tree of a story: lookups at every nesting level, cells growing and shifting
// with paragraph insertions and removals, and nesting rebuilt as cells come and go.
#include <gtest/gtest.h>

#include <vector>

#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cells_manager.h"

namespace qv::wp {
namespace {

using Range = std::pair<int32_t, int32_t>;
Range RangeOf(const TableCell* cell) {
  return {cell->StartParagraphIndex(), cell->EndParagraphIndex()};
}

// Paragraphs 0-3 and 4-5 are the cells A and B of a top-level table; A holds a table with
// the one-paragraph cells N1 (1) and N2 (2), and N2 a table with the cell D (2); paragraphs
// 7-8 are the cell C of a second top-level table.
class TableCellsManagerFixture : public ::testing::Test {
 protected:
  TableCellsManagerFixture() {
    TableRow* row = outer.AddRow();
    a = row->AddCell(0, 3);
    b = row->AddCell(4, 5);
    nested = std::make_unique<Table>(a);
    TableRow* nestedRow = nested->AddRow();
    n1 = nestedRow->AddCell(1, 1);
    n2 = nestedRow->AddCell(2, 2);
    deep = std::make_unique<Table>(n2);
    d = deep->AddRow()->AddCell(2, 2);
    c = second.AddRow()->AddCell(7, 8);
    for (TableCell* cell : {a, b, n1, n2, d, c}) manager.AddCell(cell);
  }
  Table outer, second;
  std::unique_ptr<Table> nested, deep;
  TableCell *a, *b, *n1, *n2, *d, *c;
  TableCellsManager manager;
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
  TableCellsManager later;
  Table inner;
  TableCell* i1 = inner.AddRow()->AddCell(1, 1);
  TableCell* i2 = inner.GetRow(0)->AddCell(2, 2);
  Table host;
  TableCell* h = host.AddRow()->AddCell(0, 3);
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
  Table third;
  TableRow* row = third.AddRow();
  manager.ConvertParagraphsIntoTableCells(row, 10, 0);
  EXPECT_EQ(row->CellCount(), 0);
  manager.ConvertParagraphsIntoTableCells(row, 10, 3);
  ASSERT_EQ(row->CellCount(), 3);
  EXPECT_EQ(manager.GetCell(11), row->GetCell(1));
  EXPECT_EQ(RangeOf(row->GetCell(2)), (Range{12, 12}));
  const TableCell* last = row->GetCell(2);
  std::vector<std::unique_ptr<TableCell>> cells = manager.RevertParagraphsFromTableCells(row);
  EXPECT_EQ(row->CellCount(), 0);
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
  EXPECT_FALSE(TableCellsManager().GetCellSubTree(0, 1, 0));
  // Freeing a subtree leaves the tree whole.
  sub.reset();
  EXPECT_EQ(manager.GetCell(2), d);
  EXPECT_EQ(manager.GetCellSubTree(0, 3, 0)->ChildCount(), 1);
}

}  // namespace
}  // namespace qv::wp
