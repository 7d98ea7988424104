// Rows and columns added beside the selection: the pattern row or cell the selection names,
// the new element selected, again after undo and redo, one undo step each.
#include <gtest/gtest.h>

#include <memory>

#include "wordprocessor/commands/history_view_commands.h"
#include "wordprocessor/commands/insert_commands.h"
#include "wordprocessor/commands/table_selection_commands.h"
#include "wordprocessor/commands/table_structure_commands.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/commands/value_based_command_ui_state.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_style.h"
#include "wordprocessor/model/tables/table_style_collections.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {
namespace {

// A 2 x 2 table after a first paragraph, cells "a" to "d".
class TableStructureFixture : public ::testing::Test {
 protected:
  // Builds and lays out the table, then clears the history, so that a test's step count covers
  // only what the test itself does.
  TableStructureFixture() : story(static_cast<PieceTable*>(control.Model().MainPart())) {
    story->InsertPlainText(0, u"before\r");
    table = story->InsertTable(story->Paragraphs().GetItem(1)->LogPosition(), 2, 2);
    const char16_t* texts[] = {u"a", u"b", u"c", u"d"};
    // The index runs row by row: 3 is row 1, column 1 ("d"), 2 is row 1, column 0 ("c"). Going
    // backwards leaves the positions of the cells still to be filled unchanged.
    for (int32_t i = 3; i >= 0; --i) story->InsertText(Start(Cell(i / 2, i % 2)), texts[i]);
    control.View().Print();
    control.Model().History()->Clear();
  }
  TableCell* Cell(int32_t row, int32_t column) {
    return table->Rows().Items(row)->Cells().Items(column);
  }
  int32_t Start(TableCell* cell) {
    return story->Paragraphs().GetItem(cell->StartParagraphIndex())->LogPosition();
  }
  // Exclusive end, the last paragraph's mark included: for the cell "a" it is Start plus 2, which
  // is also where the next cell starts.
  int32_t End(TableCell* cell) {
    const SimpleParagraph& last = *story->Paragraphs().GetItem(cell->EndParagraphIndex());
    return last.LogPosition() + last.Length();
  }
  Selection& Sel() { return *control.Model().GetSelection(); }
  // Puts a zero-length selection at the start of the cell. Earlier steps may have left several
  // selected cells, so these are cleared first; the start cell is then set from the same position,
  // so that it agrees with the caret.
  void PlaceCaret(TableCell* cell) {
    Sel().ClearMultiSelection();
    Sel().SetInterval(Start(cell), Start(cell));
    Sel().SetStartCell(Start(cell));
  }
  SelectedCellsCollection* Cells() {
    return dynamic_cast<SelectedCellsCollection*>(Sel().SelectedCells());
  }
  // Asks for the state without running the command. The fresh state each time keeps an earlier
  // answer from leaking in, and a command object can be asked again after the selection has moved.
  bool Enabled(RichTextCommand& command) {
    DefaultCommandUIState state;
    command.UpdateUIState(state);
    return state.Enabled();
  }

  CommandsTestControl control;
  PieceTable* story;
  Table* table = nullptr;
};

TEST_F(TableStructureFixture, RowsGoBelowTheLastAndAboveTheFirstSelectedRowAndAreSelected) {
  PlaceCaret(Cell(0, 1));
  InsertTableRowBelowCommand below(&control);
  ASSERT_TRUE(Enabled(below));
  below.Execute();
  ASSERT_EQ(table->Rows().Count(), 3);
  // The caret was in row 0, so the new row has index 1 and the former row 1 is now row 2. The
  // selection covers the new row from its first cell to the end of its last.
  EXPECT_EQ(Sel().NormalizedStart(), Start(Cell(1, 0)));
  EXPECT_EQ(Sel().NormalizedEnd(), End(Cell(1, 1)));
  EXPECT_EQ(control.Model().History()->Count(), 1);
  // Undone and redone, the new row is selected again.
  control.Model().Undo();
  EXPECT_EQ(table->Rows().Count(), 2);
  Sel().ClearMultiSelection();
  // The caret leaves the table before the redo, so the row selection checked afterwards can come
  // only from the redo itself.
  Sel().SetInterval(0, 0);
  Sel().SetStartCell(0);
  control.Model().Redo();
  ASSERT_EQ(table->Rows().Count(), 3);
  EXPECT_EQ(Sel().NormalizedStart(), Start(Cell(1, 0)));
  // A selection ending at a row's start leaves that row out; Above goes over the first.
  Sel().ClearMultiSelection();
  // The end of this selection is the start of row 2, which is also the end of row 1. Row 1
  // therefore counts as the last selected row, and the new one lands at index 2.
  Sel().SetInterval(Start(Cell(0, 0)), Start(Cell(2, 0)));
  InsertTableRowBelowCommand(&control).Execute();
  ASSERT_EQ(table->Rows().Count(), 4);
  EXPECT_EQ(Sel().NormalizedStart(), Start(Cell(2, 0)));
  PlaceCaret(Cell(0, 0));
  InsertTableRowAboveCommand(&control).Execute();
  ASSERT_EQ(table->Rows().Count(), 5);
  // The new row takes index 0, so Cell(0, 0) now names its first cell and not the one the caret
  // was placed in.
  EXPECT_EQ(Sel().NormalizedStart(), Start(Cell(0, 0)));
  EXPECT_EQ(Sel().NormalizedEnd(), End(Cell(0, 1)));
  // Outside the table neither is enabled.
  Sel().ClearMultiSelection();
  Sel().SetInterval(1, 1);
  Sel().SetStartCell(1);
  EXPECT_FALSE(Enabled(below));
}

TEST_F(TableStructureFixture, ColumnsGoBesideThePatternCellAndAreSelected) {
  PlaceCaret(Cell(1, 0));
  InsertTableColumnToTheLeftCommand(&control).Execute();
  ASSERT_EQ(table->Rows().Items(0)->Cells().Count(), 3);
  ASSERT_EQ(table->Rows().Items(1)->Cells().Count(), 3);
  ASSERT_NE(Cells(), nullptr);
  EXPECT_EQ(Cells()->RowsCount(), 2);
  // The new column takes index 0 in both rows, though the caret was in row 1 only. Checking the
  // start cell of the first row and the end cell of the second shows that the selection is that
  // one column.
  EXPECT_EQ(Cells()->GetItem(0)->NormalizedStartCell(), Cell(0, 0));
  EXPECT_EQ(Cells()->GetItem(1)->NormalizedEndCell(), Cell(1, 0));
  EXPECT_EQ(control.Model().History()->Count(), 1);
  // After the first insertion the table has three columns, so column 2 is the last one and the
  // column added to its right gets index 3.
  PlaceCaret(Cell(0, 2));
  InsertTableColumnToTheRightCommand(&control).Execute();
  ASSERT_EQ(table->Rows().Items(0)->Cells().Count(), 4);
  ASSERT_NE(Cells(), nullptr);
  EXPECT_EQ(Cells()->GetItem(0)->NormalizedStartCell(), Cell(0, 3));
  // One undo for each insertion: four columns, then three, then the original two.
  control.Model().Undo();
  control.Model().Undo();
  EXPECT_EQ(table->Rows().Items(0)->Cells().Count(), 2);
}

TEST_F(TableStructureFixture, DeleteRowsLeavesAFreshCellStructureAndNeverEmptiesTheTable) {
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(0, 0), Cell(1, 1));
  DeleteTableRowsCommand rows(&control);
  // Every row selected: Delete Rows is off, Delete Table removes the table.
  EXPECT_FALSE(Enabled(rows));
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(0, 0), Cell(0, 1));
  ASSERT_TRUE(Enabled(rows));
  // Enabled takes a non-const reference, which a plain temporary cannot bind to. Dereferencing the
  // unique_ptr gives an lvalue that lives until the end of the statement.
  EXPECT_TRUE(Enabled(*std::make_unique<DeleteTableRowsMenuCommand>(&control)));
  rows.Execute();
  ASSERT_EQ(table->Rows().Count(), 1);
  EXPECT_EQ(Sel().Length(), 0);
  // The structure names the row that is left; Select Row works from it.
  ASSERT_NE(Sel().SelectedCells(), nullptr);
  // Cell(0, 0) is looked up after the deletion, so it is the first cell of the former row 1, the
  // one holding "c".
  EXPECT_EQ(Sel().SelectedCells()->FirstSelectedCell(), Cell(0, 0));
  SelectTableRowCommand(&control).Execute();
  EXPECT_EQ(Sel().NormalizedStart(), Start(Cell(0, 0)));
  EXPECT_EQ(Sel().NormalizedEnd(), End(Cell(0, 1)));
  control.Model().Undo();
  EXPECT_EQ(table->Rows().Count(), 2);
}

TEST_F(TableStructureFixture, DeleteColumnsPutsTheCaretInTheFirstRowsCellThere) {
  PlaceCaret(Cell(0, 0));
  // A caret alone does not turn the menu item on; the whole first column selected below does.
  EXPECT_FALSE(Enabled(*std::make_unique<DeleteTableColumnsMenuCommand>(&control)));
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(0, 0), Cell(1, 0), true);
  EXPECT_TRUE(Enabled(*std::make_unique<DeleteTableColumnsMenuCommand>(&control)));
  DeleteTableColumnsCommand(&control).Execute();
  ASSERT_EQ(table->Rows().Items(0)->Cells().Count(), 1);
  ASSERT_EQ(table->Rows().Items(1)->Cells().Count(), 1);
  EXPECT_EQ(Sel().Length(), 0);
  // The former second column has moved to index 0, so the caret is expected before "b".
  EXPECT_EQ(Sel().Start(), Start(Cell(0, 0)));
  EXPECT_EQ(control.Model().History()->Count(), 1);
}

TEST_F(TableStructureFixture, DeleteTableRemovesTheTableOfTheSelection) {
  PlaceCaret(Cell(1, 1));
  DeleteTableCommand remove(&control);
  ASSERT_TRUE(Enabled(remove));
  remove.Execute();
  EXPECT_EQ(story->Tables().Count(), 0);
  EXPECT_EQ(control.Model().History()->Count(), 1);
  Sel().ClearMultiSelection();
  Sel().SetInterval(0, 0);
  Sel().SetStartCell(0);
  EXPECT_FALSE(Enabled(remove));
}

TEST_F(TableStructureFixture, InsertTableTakesTheFormsSizeTheSimpleStyleAndJoinsATableBefore) {
  control.AcceptForms = true;
  // The position right behind the last cell, outside the table but touching it.
  const int32_t after = End(Cell(1, 1));
  // The caret right after the table: the new one joins it.
  control.FillValueForm = [](ICommandUIState& state) {
    // The form opens with 2 rows and 5 columns. The callback then sets 3 rows and 2 columns, which
    // is what the command must insert.
    auto& size = *AsValueBasedState<CreateTableParameters>(state);
    EXPECT_EQ(size.Value().RowCount, 2);
    EXPECT_EQ(size.Value().ColumnCount, 5);
    size.SetValue({3, 2});
  };
  PlaceCaret(Cell(1, 1));
  Sel().ClearMultiSelection();
  Sel().SetInterval(after, after);
  Sel().SetStartCell(after);
  InsertTableCommand(&control).Execute();
  ASSERT_EQ(story->Tables().Count(), 1);
  // The 3 new rows join the 2 old ones in the same Table object, so the table count stays at 1 and
  // a single undo brings back 2 rows.
  EXPECT_EQ(table->Rows().Count(), 5);
  EXPECT_EQ(control.Model().History()->Count(), 1);
  control.Model().Undo();
  EXPECT_EQ(table->Rows().Count(), 2);
  // At the start, apart from it, with "Table Simple 1" when the document has it.
  int32_t styleIndex = control.Model().TableStyles().GetTableSimpleStyle();
  // A negative index means that the document lacks the style. It is added then, so the comparison
  // below has a real index in both cases.
  if (styleIndex < 0)
    styleIndex =
        control.Model().TableStyles().Add(new TableStyle(&control.Model(), u"Table Simple 1"));
  // Lays the document out again after the undo, since the width of an inserted table comes from
  // the layout.
  control.View().Print();
  Sel().ClearMultiSelection();
  Sel().SetInterval(0, 0);
  Sel().SetStartCell(0);
  InsertTableCommand inserter(&control);
  // Called directly with rows and columns, so no form is involved.
  inserter.InsertTable(1, 3);
  ASSERT_EQ(story->Tables().Count(), 2);
  // The new table has one row and the old one two, so the row count tells them apart without
  // relying on their order in the collection.
  Table* inserted = story->Tables().Items(0)->Rows().Count() == 1 ? story->Tables().Items(0)
                                                                  : story->Tables().Items(1);
  EXPECT_EQ(inserted->Rows().Items(0)->Cells().Count(), 3);
  EXPECT_EQ(inserted->StyleIndex(), styleIndex);
  EXPECT_NE(table->StyleIndex(), styleIndex);
  // The caret is in the new table's first cell, where the user types next.
  EXPECT_EQ(Sel().Length(), 0);
  EXPECT_EQ(Sel().End(),
            story->Paragraphs().GetItem(inserted->StartParagraphIndex())->LogPosition());
}

TEST_F(TableStructureFixture, InsertTableInACellNestsItAsWideAsTheCellText) {
  PlaceCaret(Cell(0, 1));
  InsertTableCommand(&control).InsertTable(1, 2);
  ASSERT_EQ(story->Tables().Count(), 2);
  // Picks whichever table is not the fixture's, so the order of the collection does not matter.
  Table* nested =
      story->Tables().Items(0) == table ? story->Tables().Items(1) : story->Tables().Items(0);
  EXPECT_EQ(nested->ParentCell(), Cell(0, 1));
}

TEST_F(TableStructureFixture, InsertTableTakesItsWidthFromTheCaretsCellOrColumn) {
  // The caret's layout cell's text width, or its layout column's width, in model units; the
  // table's width is that, plus the outer cell margins when indents are not matched.
  const auto tableWidth = [](const Table& t) {
    // Sums the preferred widths of the first row's cells, in model units.
    int32_t width = 0;
    const TableCellCollection& cells = t.Rows().Items(0)->Cells();
    for (int32_t c = 0; c < cells.Count(); ++c)
      width += cells.Items(c)->GetPreferredWidth().Value();
    return width;
  };
  const DocumentModelUnitToLayoutUnitConverter& units =
      *control.Model().ToDocumentLayoutUnitConverter();
  Column& column =
      *control.View().DocumentLayout().Pages.Items(0)->Areas().Items(0)->Columns().Items(0);
  // The document has one table at this point, so the first view info in the column is the
  // fixture's.
  TableViewInfo& info = *(*column.InnerTables())[0];
  int32_t cellText = 0;
  for (int32_t i = 0; i < info.Cells().Count(); ++i)
    if (info.Cells()[i]->Cell() == Cell(0, 1)) cellText = info.Cells()[i]->TextWidth();
  // cellText stays 0 when no laid-out cell matches, and the bounds below would then mean nothing.
  ASSERT_GT(cellText, 0);
  // Both widths are kept as plain numbers before anything is inserted, so the later checks do not
  // depend on layout objects from before the change.
  const int32_t inCell = units.ToModelUnits(cellText);
  const int32_t inColumn = units.ToModelUnits(column.Bounds.Width());
  PlaceCaret(Cell(0, 1));
  InsertTableCommand(&control).InsertTable(1, 2);
  ASSERT_EQ(story->Tables().Count(), 2);
  Table* nested =
      story->Tables().Items(0) == table ? story->Tables().Items(1) : story->Tables().Items(0);
  // One unit below allows for rounding between units; the 400 above leaves room for the outer cell
  // margins.
  EXPECT_GE(tableWidth(*nested), inCell - 1);
  EXPECT_LE(tableWidth(*nested), inCell + 400);
  // Removes the nested table, so the next insertion again leaves two tables and the search by
  // pointer still finds the new one.
  control.Model().Undo();
  // Outside any table: the layout column.
  Sel().ClearMultiSelection();
  Sel().SetInterval(0, 0);
  Sel().SetStartCell(0);
  InsertTableCommand(&control).InsertTable(1, 2);
  ASSERT_EQ(story->Tables().Count(), 2);
  Table* first =
      story->Tables().Items(0) == table ? story->Tables().Items(1) : story->Tables().Items(0);
  EXPECT_GE(tableWidth(*first), inColumn - 1);
  EXPECT_LE(tableWidth(*first), inColumn + 400);
  // Keeps the two cases distinct: the column must be more than twice as wide as the cell text, so
  // the two expected widths lie well apart.
  EXPECT_GT(inColumn, 2 * inCell);
}

TEST_F(TableStructureFixture, SplitTableFromACaretInARowOrOnTheFirstRow) {
  PlaceCaret(Cell(1, 0));
  // Read before the split, because afterwards the row may no longer be found at this index of
  // `table`.
  const int32_t rowStart = Start(Cell(1, 0));
  SplitTableCommand split(&control);
  ASSERT_TRUE(Enabled(split));
  split.Execute();
  ASSERT_EQ(story->Tables().Count(), 2);
  EXPECT_EQ(Sel().Length(), 0);
  EXPECT_EQ(Sel().Start(), rowStart);
  EXPECT_EQ(control.Model().History()->Count(), 1);
  control.Model().Undo();
  ASSERT_EQ(story->Tables().Count(), 1);
  // On the first row: the caret stays where that row started.
  PlaceCaret(Cell(0, 0));
  const int32_t firstStart = Start(Cell(0, 0));
  SplitTableCommand(&control).Execute();
  EXPECT_EQ(Sel().Start(), firstStart);
  // With no row above it there is nothing to divide, so the table count stays at 1.
  EXPECT_EQ(story->Tables().Count(), 1);
}

TEST_F(TableStructureFixture, CellsInsertedAndDeletedWithTheirNeighboursShifted) {
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(0, 0), Cell(0, 0));
  InsertTableCellsWithShiftToTheHorizontallyCommand(&control).Execute();
  // Only the selected cell's row grows, so the rows may end up with different cell counts: 3 and 2
  // here.
  EXPECT_EQ(table->Rows().Items(0)->Cells().Count(), 3);
  EXPECT_EQ(table->Rows().Items(1)->Cells().Count(), 2);
  control.Model().Undo();
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(0, 1), Cell(0, 1));
  InsertTableCellsWithShiftToTheVerticallyCommand(&control).Execute();
  // Shifting one cell down makes room with one more row, 2 to 3. Each undo in this test restores
  // the 2 x 2 table for the next case.
  EXPECT_EQ(table->Rows().Count(), 3);
  control.Model().Undo();
  // Shift left: one cell goes; a whole row goes as a row; the whole table as the table.
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(0, 0), Cell(0, 0));
  DeleteTableCellsWithShiftToTheHorizontallyCommand(&control).Execute();
  EXPECT_EQ(table->Rows().Items(0)->Cells().Count(), 1);
  control.Model().Undo();
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(1, 0), Cell(1, 1));
  DeleteTableCellsWithShiftToTheHorizontallyCommand(&control).Execute();
  EXPECT_EQ(table->Rows().Count(), 1);
  control.Model().Undo();
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(0, 0), Cell(1, 1));
  DeleteTableCellsWithShiftToTheHorizontallyCommand(&control).Execute();
  EXPECT_EQ(story->Tables().Count(), 0);
}

TEST_F(TableStructureFixture, ShiftDownBesideAVerticalMergeAddsTheShortestMergesRows) {
  // The first column is one merged cell over both rows: shifting it down takes as many
  // rows as it spans, the cell beside it one.
  Cell(0, 0)->SetVerticalMerging(MergingState::Restart);
  Cell(1, 0)->SetVerticalMerging(MergingState::Continue);
  // Setting the merge up must not count towards the single step checked in the loop.
  control.Model().History()->Clear();
  struct Case {
    int32_t column;
    // Expected row counts from two rows: column 1 holds an unmerged cell and adds 1, giving 3;
    // column 0 holds a cell spanning 2 rows and adds 2, giving 4.
    int32_t rows;
  } cases[] = {{1, 3}, {0, 4}};
  for (const Case& c : cases) {
    PlaceCaret(Cell(0, c.column));
    InsertTableCellsWithShiftToTheVerticallyCommand(&control).Execute();
    EXPECT_EQ(table->Rows().Count(), c.rows) << c.column;
    EXPECT_EQ(control.Model().History()->Count(), 1);
    control.Model().Undo();
    // Clearing after the undo lets the next case count its steps from zero.
    control.Model().History()->Clear();
    ASSERT_EQ(table->Rows().Count(), 2);
  }
}

TEST_F(TableStructureFixture, TheDeleteCellsFormDeletesTheTableForEveryRowAndSparesAProtectedOne) {
  DeleteTableCellsDispatcherCommand dispatcher(&control);
  // Stands in for the form's result: the dispatcher reads the chosen operation from this state, so
  // no form is shown. Both calls below reuse it.
  DefaultValueBasedCommandUIState<TableCellOperation> rows(TableCellOperation::RowOperation);
  // Protected: the form's choice runs nothing.
  control.Model().ProtectionProperties().SetEnforceProtection(true);
  control.Model().ProtectionProperties().SetProtectionType(DocumentProtectionType::ReadOnly);
  // Row 0 alone is selected, which the operation could delete while leaving a valid table, so the
  // unchanged count is due to the protection.
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(0, 0), Cell(0, 1));
  dispatcher.ForceExecute(rows);
  EXPECT_EQ(table->Rows().Count(), 2);
  control.Model().ProtectionProperties().SetEnforceProtection(false);
  control.Model().History()->Clear();
  // "Delete entire row" over every row: no table without rows is left behind.
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(0, 0), Cell(1, 1));
  dispatcher.ForceExecute(rows);
  EXPECT_EQ(story->Tables().Count(), 0);
  EXPECT_EQ(control.Model().History()->Count(), 1);
}

TEST_F(TableStructureFixture, SelectRowAfterUndoingAnInsertedRowReadsOnlyRowsOfTheTable) {
  PlaceCaret(Cell(1, 1));
  InsertTableRowBelowCommand(&control).Execute();
  ASSERT_EQ(table->Rows().Count(), 3);
  // The insertion left the new row 2 selected, and the undo removes that row. Select Row must then
  // not work from cells of the removed row.
  UndoCommand(&control).Execute();
  ASSERT_EQ(table->Rows().Count(), 2);
  SelectTableRowCommand(&control).Execute();
  // A row of the table now, not the one the undo took away.
  EXPECT_GE(Sel().NormalizedStart(), Start(Cell(0, 0)));
  EXPECT_LE(Sel().NormalizedEnd(), End(Cell(1, 1)));
  ASSERT_NE(Sel().SelectedCells(), nullptr);
  // The owning table and the row's index are both checked, since a removed row might still refer
  // to its former table.
  EXPECT_EQ(Sel().SelectedCells()->FirstSelectedCell()->Row()->Table(), table);
  EXPECT_GE(Sel().SelectedCells()->FirstSelectedCell()->Row()->IndexInTable(), 0);
}

TEST_F(TableStructureFixture, TheDeleteCellsFormOverEveryRowDeletesTheTableInOneStep) {
  control.AcceptForms = true;
  control.FillValueForm = [](ICommandUIState& state) {
    auto& operation = *AsValueBasedState<TableCellOperation>(state);
    // The form opens with the horizontal shift preselected; the callback changes it to deleting
    // rows.
    EXPECT_EQ(operation.Value(), TableCellOperation::ShiftToTheHorizontally);
    operation.SetValue(TableCellOperation::RowOperation);
  };
  Sel().ManuallySetTableSelectionStructureAndChangeSelection(Cell(0, 0), Cell(1, 1));
  ShowDeleteTableCellsFormCommand(&control).Execute();
  EXPECT_EQ(control.ValueForms.back(), RichTextValueForm::DeleteTableCells);
  EXPECT_EQ(story->Tables().Count(), 0);
  EXPECT_EQ(control.Model().History()->Count(), 1);
  // Insert Cells: a column to the left from the form.
  control.Model().Undo();
  control.FillValueForm = [](ICommandUIState& state) {
    AsValueBasedState<TableCellOperation>(state)->SetValue(TableCellOperation::ColumnOperation);
  };
  PlaceCaret(Cell(0, 0));
  ShowInsertTableCellsFormCommand(&control).Execute();
  // The column operation adds a cell to the first row, 2 to 3.
  EXPECT_EQ(table->Rows().Items(0)->Cells().Count(), 3);
}

}  // namespace
}  // namespace qv::wp
