// The columns of table cells: over the parent's column, run over into the parent's next
// column once per table row, and nested cells that move their enclosing cell along.
#include <gtest/gtest.h>

#include <memory>

#include "wordprocessor/layout/pages/column_controller.h"
#include "wordprocessor/layout/tables/table_cell_column_controller.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/tree/document_layout.h"

namespace qv::wp {
namespace {

// Page columns of one size; counts how often it is asked to complete one.
class CountingPageColumns final : public FixedColumnController {
 public:
  CountingPageColumns() : FixedColumnController(core::Rect{0, 0, 1000, 500}) {}
  CompleteFormattingResult CompleteCurrentColumnFormatting(Column*) override {
    ++Completions;
    return CompleteFormattingResult::OrphanedFloatingObjects;
  }
  int Completions = 0;
};

TEST(TableCellColumnControllerTest, CellsOfOneRowShareTheColumnsTheFirstOneReached) {
  CountingPageColumns page;
  Column* first = page.GetNextColumn(nullptr, false);
  TableCellColumnController cells(&page, first, 100, 50, 300, nullptr, nullptr);
  const Counted<Column> start(cells.GetStartColumn());
  EXPECT_EQ(start->Bounds, (core::Rect{100, 50, 400, 500}));
  EXPECT_EQ(start->TopLevelColumn(), first);
  EXPECT_EQ(&start->Rows(), &first->Rows());  // cell columns share the page column's rows

  // The first cell runs over: the page is asked for its next column.
  EXPECT_EQ(cells.CompleteCurrentColumnFormatting(start.Get()),
            CompleteFormattingResult::OrphanedFloatingObjects);
  EXPECT_EQ(page.Completions, 1);
  const Counted<Column> next(cells.GetNextColumn(start.Get(), false));
  EXPECT_EQ(page.Columns().Count(), 2);
  EXPECT_EQ(cells.CurrentParentColumn(), page.Columns()[1]);
  EXPECT_EQ(next->Bounds, (core::Rect{100, 0, 400, 500}));

  // The second cell starts again in the first column and runs over into the same second one.
  cells.StartNewCell(first, 400, 50, 300, nullptr);
  EXPECT_EQ(cells.CurrentColumnIndex(), 0);
  EXPECT_EQ(cells.CompleteCurrentColumnFormatting(start.Get()), CompleteFormattingResult::Success);
  EXPECT_EQ(page.Completions, 1);  // a later column exists: the page is not asked
  const Counted<Column> again(cells.GetNextColumn(start.Get(), false));
  EXPECT_EQ(page.Columns().Count(), 2);
  EXPECT_EQ(cells.CurrentGeneratedColumn(), page.Columns()[1]);
  EXPECT_EQ(again->Bounds, (core::Rect{400, 0, 700, 500}));

  // A rollback drops the last generated column.
  cells.RemoveGeneratedColumn(page.Columns()[1]);
  EXPECT_EQ(cells.GeneratedColumns().Count(), 1);
  EXPECT_EQ(cells.CurrentParentColumn(), first);
  cells.RemoveGeneratedColumn(first);  // never the last one
  EXPECT_EQ(cells.GeneratedColumns().Count(), 1);
}

TEST(TableCellColumnControllerTest, NestedCellsMoveTheirEnclosingCellAlong) {
  CountingPageColumns page;
  Column* first = page.GetNextColumn(nullptr, false);
  TableCellColumnController outer(&page, first, 100, 0, 600, nullptr, nullptr);
  const Counted<Column> outerStart(outer.GetStartColumn());
  const Counted<Column> outerNext(outer.GetNextColumn(outerStart.Get(), false));
  outer.StartNewCell(first, 100, 0, 600, nullptr);

  TableCellColumnController inner(&outer, outerStart.Get(), 10, 20, 200, nullptr, nullptr);
  EXPECT_EQ(outer.CurrentParentColumn(), first);  // the enclosing cell's column's parent
  const Counted<Column> innerStart(inner.GetStartColumn());
  EXPECT_EQ(innerStart->Bounds, (core::Rect{110, 20, 310, 500}));
  EXPECT_EQ(innerStart->TopLevelColumn(), first);
  // The inner cell runs over: the outer controller hands out its next column (already
  // generated), and moves on with it.
  const Counted<Column> innerNext(inner.GetNextColumn(innerStart.Get(), false));
  EXPECT_EQ(outer.CurrentColumnIndex(), 1);
  EXPECT_EQ(page.Columns().Count(), 2);
  // A second inner cell back in the first column sets the outer one back too, and running
  // over moves both along without asking anyone.
  inner.StartNewCell(outerStart.Get(), 210, 20, 200, nullptr);
  EXPECT_EQ(outer.CurrentColumnIndex(), 0);
  const Counted<Column> innerAgain(inner.GetNextColumn(innerStart.Get(), false));
  EXPECT_EQ(inner.CurrentColumnIndex(), 1);
  EXPECT_EQ(outer.CurrentColumnIndex(), 1);
  EXPECT_EQ(page.Columns().Count(), 2);
}

TEST(TableCellColumnControllerTest, RowsAndAnchorsOfCells) {
  CountingPageColumns page;
  Column* first = page.GetNextColumn(nullptr, false);
  TableCellColumnController cells(&page, first, 0, 0, 100, nullptr, nullptr);
  const Counted<Row> row(cells.CreateRow());
  ASSERT_TRUE(row->IsTableCellRow());
  EXPECT_EQ(row->GetCellViewInfo(), nullptr);
  const Counted<TableCellViewInfo> cell(
      new TableCellViewInfo(nullptr, nullptr, 0, 100, 0, 100, 0, 0, 1, 0, 1));
  cells.SetCurrentCellViewInfo(cell.Get());
  EXPECT_EQ(row->GetCellViewInfo(), cell.Get());  // the last row follows the current cell

  auto borders = std::make_unique<HorizontalCellBordersInfoList>(1);
  const TableCellVerticalAnchor upper(300, 15, std::move(borders));
  const TableCellVerticalAnchor lower(400, 25, nullptr);
  const auto max = TableCellColumnController::GetMaxAnchor(upper, lower);
  EXPECT_EQ(max->VerticalPosition(), 400);
  EXPECT_EQ(max->BottomTextIndent(), 25);
  ASSERT_NE(max->CellBorders(), nullptr);  // the first one's borders
  EXPECT_EQ(max->CellBorders()->size(), 1u);
  const auto same = TableCellColumnController::GetMaxAnchor(lower, upper);
  EXPECT_EQ(same->VerticalPosition(), 400);
  EXPECT_EQ(same->CellBorders(), nullptr);
}

}  // namespace
}  // namespace qv::wp
