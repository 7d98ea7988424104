// Mouse drags that extend the selection by words (backwards and forwards from the word
// double-clicked), by table rows and columns (left of the start column, then back), by
// cells from a nested table into the outer one, and the selection of one text row.
#include <gtest/gtest.h>

#include <memory>

#include "wordprocessor/commands/selection_extension_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::wp {
namespace {

using L = DocumentLayoutDetailsLevel;

class SelectionExtensionFixture : public ::testing::Test {
 protected:
  SelectionExtensionFixture() : story(static_cast<PieceTable*>(control.Model().MainPart())) {}
  Selection& Sel() { return *control.Model().GetSelection(); }
  DocumentLayoutPosition At(int32_t logPosition, L level = L::Character) {
    DocumentLayoutPosition position(&control.View().DocumentLayout(), story, logPosition);
    EXPECT_TRUE(position.Update(control.View().DocumentLayout().Pages, level));
    return position;
  }
  // Runs the drag command with the mouse over the character at the position.
  void DragTo(PlaceCaretToPhysicalPointCommand& command, int32_t logPosition) {
    const core::Rect bounds = At(logPosition).Character->Bounds;
    command.PhysicalPoint = control.View().PhysicalPointOf(
        0, {(bounds.Left + bounds.Right) / 2, (bounds.Top + bounds.Bottom) / 2});
    command.Execute();
  }
  int32_t CellStart(TableCell* cell) {
    return story->Paragraphs().GetItem(cell->StartParagraphIndex())->LogPosition();
  }
  const SelectedCellsCollection& Cells() {
    return *dynamic_cast<SelectedCellsCollection*>(Sel().SelectedCells());
  }

  CommandsTestControl control;
  PieceTable* story;
};

TEST_F(SelectionExtensionFixture, ByWordsKeepsTheFirstWordWholeBothWays) {
  // alpha 0-4, beta 6-9, gamma 11-15, delta 17-21.
  story->InsertPlainText(0, u"alpha beta gamma delta");
  control.View().Print();
  ExtendSelectionByWordsCommand drag(&control);
  drag.SetInitialBox(At(13, L::Box).Box);
  ASSERT_EQ(drag.InitialLogPosition(), 11);
  Sel().SetInterval(11, 16);
  DragTo(drag, 7);
  // Backwards: from after "gamma " to the start of "beta".
  EXPECT_EQ(Sel().Start(), 17);
  EXPECT_EQ(Sel().End(), 6);
  DragTo(drag, 19);
  EXPECT_EQ(Sel().Start(), 11);
  EXPECT_EQ(Sel().End(), 22);
}

TEST_F(SelectionExtensionFixture, TableRowsColumnsAndTheLineUnderTheMouse) {
  story->InsertPlainText(0, u"first line\r");
  Table* table = story->InsertTable(story->Paragraphs().GetItem(1)->LogPosition(), 3, 4);
  auto cell = [&](int32_t r, int32_t c) { return table->Rows().Items(r)->Cells().Items(c); };
  for (int32_t i = 11; i >= 0; --i) story->InsertText(CellStart(cell(i / 4, i % 4)), u"x");
  control.View().Print();

  // Columns: from column 2 left to column 0, then back to column 1.
  ExtendSelectionByTableColumnsCommand columns(&control, table->NestedLevel(), 2);
  DragTo(columns, CellStart(cell(1, 0)));
  EXPECT_EQ(columns.StartColumnIndex(), 0);
  EXPECT_EQ(Cells().RowsCount(), 3);
  EXPECT_EQ(Cells().GetItem(0)->NormalizedStartCellIndex(), 0);
  EXPECT_EQ(Cells().GetItem(0)->NormalizedEndCellIndex(), 2);
  DragTo(columns, CellStart(cell(2, 1)));
  EXPECT_EQ(columns.StartColumnIndex(), 0);
  EXPECT_EQ(Cells().GetItem(2)->NormalizedEndCellIndex(), 1);

  // Rows: from row 0 to the row under the mouse.
  ExtendSelectionByStartTableRowsCommand rows(&control, table->NestedLevel());
  rows.StartRowIndex = 0;
  rows.StartLogPosition = CellStart(cell(0, 0));
  DragTo(rows, CellStart(cell(1, 2)));
  EXPECT_EQ(Cells().RowsCount(), 2);
  EXPECT_EQ(Cells().GetItem(1)->NormalizedEndCellIndex(), 3);
  EXPECT_EQ(Cells().OriginalStartLogPosition(), CellStart(cell(0, 0)));

  // One line, whatever was selected before.
  SelectLineCommand line(&control);
  DragTo(line, 3);
  EXPECT_EQ(Sel().Items().Count(), 1);
  EXPECT_EQ(Sel().NormalizedStart(), 0);
  EXPECT_EQ(Sel().NormalizedEnd(), 11);
}

TEST_F(SelectionExtensionFixture, ByCellsClimbsFromANestedTableToTheOuterOne) {
  story->InsertPlainText(0, u"before\r");
  Table* outer = story->InsertTable(story->Paragraphs().GetItem(1)->LogPosition(), 2, 2);
  auto cell = [](Table* t, int32_t r, int32_t c) { return t->Rows().Items(r)->Cells().Items(c); };
  story->InsertText(CellStart(cell(outer, 1, 1)), u"far");
  Table* inner = story->InsertTable(CellStart(cell(outer, 0, 0)), 2, 2);
  ASSERT_EQ(inner->ParentCell(), cell(outer, 0, 0));
  control.View().Print();
  ExtendSelectionByCellsCommand drag(&control, cell(inner, 0, 0));
  DragTo(drag, CellStart(cell(outer, 1, 1)));
  EXPECT_EQ(drag.StartCell(), cell(outer, 0, 0));
  EXPECT_EQ(Cells().RowsCount(), 2);
  EXPECT_EQ(Cells().FirstSelectedCell(), cell(outer, 0, 0));
  EXPECT_EQ(Cells().GetItem(1)->NormalizedEndCellIndex(), 1);
}

}  // namespace
}  // namespace qv::wp
