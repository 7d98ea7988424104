// Selecting table rows (keeping the direction), grid columns and one cell, the grid-lines
// toggle, and the rows the history's selection items select through the control.
#include <gtest/gtest.h>

#include <memory>

#include "wordprocessor/commands/table_selection_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {
namespace {

// A 3 x 3 table, cell texts "r0c0" to "r2c2", after a first paragraph.
class TableSelectionFixture : public ::testing::Test {
 protected:
  // "before\r" is seven characters, so positions 0 to 6 form a paragraph outside the table and the
  // table starts at the paragraph after it. Tests that need a place outside the table use
  // positions in that text.
  TableSelectionFixture() : story(static_cast<PieceTable*>(control.Model().MainPart())) {
    story->InsertPlainText(0, u"before\r");
    table = story->InsertTable(story->Paragraphs().GetItem(1)->LogPosition(), 3, 3);
    // Going from the last cell to the first, each insertion moves only text behind the cells still
    // to be filled.
    for (int32_t r = 2; r >= 0; --r)
      for (int32_t c = 2; c >= 0; --c)
        story->InsertText(Start(Cell(r, c)), u"r" + core::IntToStr(r) + u"c" + core::IntToStr(c));
    control.View().Print();
  }
  TableCell* Cell(int32_t row, int32_t column) {
    return table->Rows().Items(row)->Cells().Items(column);
  }
  int32_t Start(TableCell* cell) {
    return story->Paragraphs().GetItem(cell->StartParagraphIndex())->LogPosition();
  }
  // The end is exclusive and counts the last paragraph's mark, so a cell's End is the position
  // right after it.
  int32_t End(TableCell* cell) {
    const SimpleParagraph& last = *story->Paragraphs().GetItem(cell->EndParagraphIndex());
    return last.LogPosition() + last.Length();
  }
  Selection& Sel() { return *control.Model().GetSelection(); }
  // Null when the selection holds no cell structure or one of another type, so tests assert on it
  // before reading rows.
  SelectedCellsCollection* Cells() {
    return dynamic_cast<SelectedCellsCollection*>(Sel().SelectedCells());
  }

  CommandsTestControl control;
  PieceTable* story;
  Table* table = nullptr;
};

TEST_F(TableSelectionFixture, RowsSelectedUpwardsKeepTheDirection) {
  // The selection is anchored in row 2 and runs up to row 1, so after the command Start lies
  // behind End: Start is the end of row 2, End the start of row 1.
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(2, 1), Cell(1, 0));
  SelectTableRowCommand(&control).Execute();
  EXPECT_EQ(Sel().Start(), End(Cell(2, 2)));
  EXPECT_EQ(Sel().End(), Start(Cell(1, 0)));
  ASSERT_NE(Cells(), nullptr);
  ASSERT_EQ(Cells()->RowsCount(), 2);
  // Items follow the direction of the selection: item 0 is the anchor row 2, item 1 is row 1. The
  // normalized cells of an item still run left to right.
  EXPECT_EQ(Cells()->GetItem(0)->Row(), table->Rows().Items(2));
  EXPECT_EQ(Cells()->GetItem(1)->NormalizedStartCell(), Cell(1, 0));
  EXPECT_EQ(Cells()->GetItem(1)->NormalizedEndCell(), Cell(1, 2));
  // Outside the table nothing changes.
  Sel().ClearMultiSelection();
  Sel().SetInterval(1, 2);
  // SetStartCell takes a log position here, not a cell.
  Sel().SetStartCell(1);
  SelectTableRowCommand(&control).Execute();
  EXPECT_EQ(Sel().Start(), 1);
  EXPECT_EQ(Sel().End(), 2);
}

TEST_F(TableSelectionFixture, ColumnsAreTheGridColumnsOfEverySelectedRow) {
  // Only row 1 is selected, in columns 1 and 2; the command must spread the same columns over all
  // three rows.
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(1, 1), Cell(1, 2));
  SelectTableColumnsCommand(&control).Execute();
  ASSERT_NE(Cells(), nullptr);
  ASSERT_EQ(Cells()->RowsCount(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(Cells()->GetItem(i)->NormalizedStartCell(), Cell(i, 1)) << i;
    EXPECT_EQ(Cells()->GetItem(i)->NormalizedEndCell(), Cell(i, 2)) << i;
  }
}

TEST_F(TableSelectionFixture, OneCellIsSelectedWithItsMarkButTwoCellsAreLeft) {
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(0, 0), Cell(0, 1));
  const int32_t start = Sel().Start();
  const int32_t end = Sel().End();
  SelectTableCellCommand(&control).Execute();
  EXPECT_EQ(Sel().Start(), start);
  EXPECT_EQ(Sel().End(), end);
  // A caret in a cell selects that cell, its mark included.
  Sel().SetInterval(Start(Cell(1, 2)) + 1, Start(Cell(1, 2)) + 1);
  // The caret is one character inside the cell's text, so the checks below need the selection to
  // grow both ways.
  Sel().SetStartCell(Sel().Start());
  SelectTableCellCommand(&control).Execute();
  EXPECT_EQ(Sel().NormalizedStart(), Start(Cell(1, 2)));
  EXPECT_EQ(Sel().NormalizedEnd(), End(Cell(1, 2)));
}

TEST_F(TableSelectionFixture, GridLinesFromAutoShowThenHide) {
  TableOptions& options = control.Model().GetTableOptions();
  ASSERT_EQ(options.GridLines(), RichTextTableGridLinesVisibility::Auto);
  ToggleShowTableGridLinesCommand toggle(&control);
  // One state serves both updates, so the second must overwrite the Checked value left by the
  // first.
  DefaultCommandUIState state;
  toggle.UpdateUIState(state);
  EXPECT_FALSE(state.Checked());
  toggle.Execute();
  EXPECT_EQ(options.GridLines(), RichTextTableGridLinesVisibility::Visible);
  toggle.UpdateUIState(state);
  EXPECT_TRUE(state.Checked());
  toggle.Execute();
  EXPECT_EQ(options.GridLines(), RichTextTableGridLinesVisibility::Hidden);
}

TEST_F(TableSelectionFixture, TheControlSelectsGivenRowsAndColumns) {
  RichTextTableSelectionControl selector(&control);
  // Both indexes are inclusive: 0 and 1 select two rows, and 2 and 2 below select the single last
  // column.
  selector.SelectTableRows(table->Rows(), 0, 1);
  EXPECT_EQ(Sel().Start(), Start(Cell(0, 0)));
  EXPECT_EQ(Sel().End(), End(Cell(1, 2)));
  selector.SelectTableColumns(table->Rows(), 2, 2);
  ASSERT_NE(Cells(), nullptr);
  EXPECT_EQ(Cells()->RowsCount(), 3);
  EXPECT_EQ(Cells()->GetItem(2)->NormalizedStartCell(), Cell(2, 2));
}

}  // namespace
}  // namespace qv::wp
