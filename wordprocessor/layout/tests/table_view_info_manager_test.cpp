// The view infos of a table being laid out: the first one in the current column, cells
// in the view infos their rows span, row separators, and a row's cells running into the
// next column, where the later cells reuse the view info the first one made.
#include <gtest/gtest.h>

#include <memory>

#include "core/exception.h"
#include "wordprocessor/layout/measuring/box_measurer.h"
#include "wordprocessor/layout/pages/column_controller.h"
#include "wordprocessor/layout/rows/rows_controller.h"
#include "wordprocessor/layout/tables/table_cell_column_controller.h"
#include "wordprocessor/layout/tables/table_view_info_manager.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/tables/tables_controller.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_grid.h"
#include "wordprocessor/model/tests/tables/ascii_table_fixtures.h"

namespace qv::wp {
namespace {

class TableViewInfoManagerFixture : public ::testing::Test {
 protected:
  TableViewInfoManagerFixture()
      : model(DocumentModel::CreateNew()),
        story(static_cast<PieceTable*>(model->MainPart())),
        measurer(model.get()) {
    columns = std::make_unique<FixedColumnController>(core::Rect{0, 0, 2000, 1000});
    rows = std::make_unique<RowsController>(*story, *columns, measurer);
    rows->Reset(static_cast<Section*>(model->Sections()->Items(0)));
  }
  static void UseModelGridForLayout(Table& table) {
    table.ForEachRow([](TableRow& row) {
      row.LayoutProperties().GridBefore = row.GridBefore();
      row.Cells().ForEach(
          [](TableCell& cell) { cell.LayoutProperties().ColumnSpan = cell.ColumnSpan(); });
    });
  }
  static LayoutGridRectangle Grid(int32_t row, int32_t column, int32_t span, int32_t rowSpan) {
    LayoutGridRectangle grid;
    grid.Bounds = core::Rect{column * 500, 0, (column + span) * 500, 0};
    grid.RowIndex = row;
    grid.ColumnIndex = column;
    grid.ColumnSpan = span;
    grid.RowSpan = rowSpan;
    return grid;
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  GdiBoxMeasurer measurer;
  std::unique_ptr<FixedColumnController> columns;
  std::unique_ptr<RowsController> rows;
};

TEST_F(TableViewInfoManagerFixture, CellsAndSeparatorsOfATableInOneColumn) {
  test::AsciiTable table(story, {"aabb", "ccdd"});
  UseModelGridForLayout(*table.Get());
  TableViewInfoManager manager(nullptr, nullptr, *rows);
  int32_t maxRight = 0;
  TableViewInfo* info =
      manager.StartNewTable(*table.Get(), 0, 0, true, TextArea::Create(0, 2000), maxRight);
  EXPECT_EQ(maxRight, 2000);
  ASSERT_NE(manager.GetTableGrid(), nullptr);
  EXPECT_EQ(info->GetColumn(), rows->CurrentColumn());
  EXPECT_EQ(rows->CurrentColumn()->Tables().First(), info);
  EXPECT_TRUE(manager.IsFirstContentInParentCell());

  TableCellColumnController cells(columns.get(), rows->CurrentColumn(), 10, 100, 480, info,
                                  table.Cell(0, 0));
  manager.SetColumnController(&cells);
  EXPECT_THROW(manager.SetColumnController(&cells), core::Exception);
  manager.SetRowSeparator(0, std::make_unique<TableCellVerticalAnchor>(100, 20, nullptr));
  manager.StartNextCell(*table.Cell(0, 0), core::Rect{0, 0, 1000, 0}, Grid(0, 0, 2, 1),
                        core::Rect{10, 0, 990, 0});
  TableCellViewInfo* a = manager.CurrentTableCellViewInfo();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(cells.CurrentCell(), a);
  EXPECT_EQ(a->TopAnchorIndex(), 0);
  EXPECT_EQ(a->BottomAnchorIndex(), 1);
  EXPECT_EQ(a->TextLeft(), 10);
  EXPECT_EQ(a->TextWidth(), 980);
  EXPECT_EQ(info->Rows().Count(), 1);
  EXPECT_EQ(manager.GetCurrentCellTop(), 100);
  EXPECT_TRUE(manager.IsFirstTableRowViewInfoInColumn());

  // The row's bottom: stored once; a separator past the rows the view info holds is dropped.
  manager.SetRowSeparatorForCurrentTableViewInfo(
      1, std::make_unique<TableCellVerticalAnchor>(400, 0, nullptr));
  manager.SetRowSeparatorForCurrentTableViewInfo(
      3, std::make_unique<TableCellVerticalAnchor>(900, 0, nullptr));
  EXPECT_EQ(info->Anchors().Count(), 2);
  EXPECT_EQ(manager.GetRowStartAnchor(1)->VerticalPosition(), 400);
  EXPECT_EQ(manager.GetBottomCellAnchor()->VerticalPosition(), 400);
  EXPECT_EQ(manager.GetLastTableBottom(), 400);
  EXPECT_EQ(TableViewInfoManager::GetBottomCellRowSeparatorIndex(*table.Cell(0, 0), 1), 1);

  manager.SetCurrentCellHasContent();
  EXPECT_TRUE(a->EmptyCell());
  // Past the column's bottom the last anchor is raised to it.
  info->Anchors().Last()->SetVerticalPosition(1500);
  manager.FixColumnOverflow();
  EXPECT_EQ(info->Anchors().Last()->VerticalPosition(), 1000);
}

TEST_F(TableViewInfoManagerFixture, CellsOfASplitRowContinueInOneViewInfoOfTheNextColumn) {
  test::AsciiTable table(story, {"aabb"});
  UseModelGridForLayout(*table.Get());
  TableViewInfoManager manager(nullptr, nullptr, *rows);
  Column* first = rows->CurrentColumn();
  TableViewInfo* before = manager.StartNewTable(*table.Get(), nullptr, true);
  TableCellColumnController cells(columns.get(), first, 0, 100, 1000, before, table.Cell(0, 0));
  manager.SetColumnController(&cells);
  manager.SetRowSeparator(0, std::make_unique<TableCellVerticalAnchor>(100, 0, nullptr));
  manager.StartNextCell(*table.Cell(0, 0), core::Rect{0, 0, 1000, 0}, Grid(0, 0, 2, 1),
                        core::Rect{0, 0, 1000, 0});
  manager.SetCurrentCellBottom(950);

  // The first cell runs over: a new view info continues the row in the next column.
  const Counted<Column> next(cells.GetNextColumn(nullptr, false));
  manager.AfterMoveRowToNextColumn();
  ASSERT_EQ(manager.GetTableViewInfos().Count(), 2);
  TableViewInfo* after = manager.GetTableViewInfos()[1];
  EXPECT_EQ(manager.CurrentTableViewInfo(), after);
  EXPECT_EQ(after->GetColumn(), columns->Columns()[1]);
  EXPECT_EQ(after->TopRowIndex(), 0);  // the split row is in both
  EXPECT_EQ(before->Anchors().Last()->VerticalPosition(), 950);
  EXPECT_EQ(after->Anchors().First()->VerticalPosition(), 0);  // the next column's top
  EXPECT_EQ(before->NextTableViewInfo(), after);
  ASSERT_NE(manager.CurrentTableCellViewInfo(), nullptr);
  EXPECT_EQ(manager.CurrentTableCellViewInfo()->GetTableViewInfo(), after);
  EXPECT_EQ(manager.CurrentTableCellViewInfo()->Cell(), table.Cell(0, 0));
  // Separator 0 starts in the first view info; the split row's bottom is in the second.
  EXPECT_EQ(manager.GetStartTableViewInfoIndexByRowSeparatorIndex(0), 0);
  EXPECT_EQ(manager.GetEndTableViewInfoIndexByRowSeparatorIndex(1), 1);

  // The second cell starts back in the first view info and spans both.
  manager.BeforeStartNextCell(*table.Cell(0, 1), Grid(0, 2, 2, 1));
  EXPECT_EQ(manager.CurrentTableViewInfo(), before);
  EXPECT_EQ(cells.CurrentParentColumn(), first);
  manager.StartNextCell(*table.Cell(0, 1), core::Rect{1000, 0, 2000, 0}, Grid(0, 2, 2, 1),
                        core::Rect{0, 0, 1000, 0});
  EXPECT_EQ(before->Cells().Count(), 2);
  EXPECT_EQ(after->Cells().Count(), 2);
  manager.SetCurrentCellBottom(990);
  // It runs over too: the view info the first cell made is reused.
  const Counted<Column> again(cells.GetNextColumn(nullptr, false));
  EXPECT_EQ(columns->Columns().Count(), 2);
  manager.AfterMoveRowToNextColumn();
  EXPECT_EQ(manager.GetTableViewInfos().Count(), 2);
  EXPECT_EQ(manager.CurrentTableViewInfo(), after);
  EXPECT_EQ(manager.CurrentTableCellViewInfo()->Cell(), table.Cell(0, 1));
  EXPECT_EQ(before->Anchors().Last()->VerticalPosition(), 990);

  // A rollback to row 0 removes both view infos and the generated column.
  manager.RemoveAllInvalidRowsOnColumnOverfull(0);
  EXPECT_TRUE(manager.GetTableViewInfos().Empty());
  EXPECT_EQ(cells.GeneratedColumns().Count(), 1);
}

TEST_F(TableViewInfoManagerFixture, TableBreaksKeepTheFirstOfAViewInfoAndDropLaterOnes) {
  test::AsciiTable table(story, {"ab"});
  TablesController& tables = rows->TablesController();
  const Table* t = table.Get();
  int32_t bottom = -1;
  EXPECT_EQ(tables.GetTableBreak(t, 0, bottom), TableBreakType::NoBreak);
  EXPECT_EQ(bottom, 0);
  tables.AddTableBreak(t, 0, 500);
  tables.AddTableBreak(t, 2, 700);
  tables.AddTableBreak(t, 2, 900);  // the first break of a view info stays
  EXPECT_EQ(tables.GetTableBreak(t, 2, bottom), TableBreakType::NextPage);
  EXPECT_EQ(bottom, 700);
  tables.AddTableBreak(t, 1, 600);  // drops the break of the later view info
  EXPECT_EQ(tables.GetTableBreak(t, 2, bottom), TableBreakType::NoBreak);
  EXPECT_EQ(tables.GetTableBreak(t, 0, bottom), TableBreakType::NextPage);
  EXPECT_EQ(bottom, 500);
  EXPECT_EQ(tables.GetTableBreak(nullptr, 0, bottom), TableBreakType::NoBreak);

  int32_t anchor = -1;
  EXPECT_FALSE(tables.IsInfinityHeight(0, anchor));
  tables.AddInfinityTableBreak(0, 3);
  EXPECT_TRUE(tables.IsInfinityHeight(0, anchor));
  EXPECT_EQ(anchor, 3);
  tables.RemoveAllTableBreaks();
  EXPECT_FALSE(tables.IsInfinityHeight(0, anchor));
  EXPECT_EQ(tables.GetTableBreak(t, 1, bottom), TableBreakType::NoBreak);
}

}  // namespace
}  // namespace qv::wp
