// Insert Table, Insert Cells, Delete Cells and Split Cells over a 2 x 2 table after the
// first paragraph: each opened with its form's values, applying its choice as one undo step,
// changing nothing when cancelled or given a bad count.
#include <gtest/gtest.h>

#include "apps/docs/dialogs/insert_table_dialog.h"
#include "apps/docs/dialogs/split_cells_dialog.h"
#include "apps/docs/dialogs/table_cells_dialog.h"
#include "apps/docs/dialogs/tests/dialog_test_fixture.h"
#include "wordprocessor/commands/table_cell_merge_commands.h"
#include "wordprocessor/commands/table_structure_commands.h"
#include "wordprocessor/commands/value_based_command_ui_state.h"

namespace qv::apps::docs {
namespace {

using wp::TableCellOperation;

// Starts without a table: a test that needs the 2 x 2 one calls AddTable first, and the insert
// test calls Ready alone. Until AddTable runs, the table pointer is null and the helpers below
// must not be used.
class TableDialogsTest : public DialogFixture {
 protected:
  // The table goes in before Ready. The first cancelled case expects an undo count of 0, so
  // building the table must not show up as a step.
  void AddTable() {
    table = story->InsertTable(P(1).LogPosition(), 2, 2);
    Ready();
  }
  // Both indexes count from zero, and the column is a position within that row's own cells. Cells
  // are looked up afresh on each call, so no cell pointer is held across a command and its undo.
  wp::TableCell* Cell(int32_t row, int32_t column) {
    return table->Rows().Items(row)->Cells().Items(column);
  }
  // The two cells are opposite corners of the selection: passing the same cell twice selects just
  // that one, while (0, 0) and (1, 1) take in the whole 2 x 2 table.
  void SelectCells(wp::TableCell* first, wp::TableCell* last) {
    control.Model().GetSelection()->ManuallySetTableSelectionStructureAndChangeSelection(first,
                                                                                         last);
  }
  int32_t Rows() { return table->Rows().Count(); }
  // Counts one row's own cells, since rows may differ: after a shift right, row 0 holds 3 while
  // row 1 still holds 2.
  int32_t CellsIn(int32_t row) { return table->Rows().Items(row)->Cells().Count(); }

  wp::Table* table = nullptr;
};

TEST_F(TableDialogsTest, InsertTableStartsAtTwoByFiveAndRefusesBadCounts) {
  Ready();
  // The caret is put at the very start of the text with no cell or multiple selection left over,
  // so each table is inserted from the same plain position.
  control.Model().GetSelection()->ClearMultiSelection();
  control.Model().GetSelection()->SetInterval(0, 0);
  control.Model().GetSelection()->SetStartCell(0);
  // A null text leaves that box as the dialog opened it, so "more rows" gives 3 rows with the 5
  // columns already shown.
  const struct {
    const char* name;
    const char16_t* rows;
    const char16_t* columns;
    bool ok;
    const char16_t* message;
    int32_t tableRows, tableColumns;  // 0: no table inserted
  } cases[] = {
      {"unchanged: the size shown", nullptr, nullptr, true, u"", 2, 5},
      {"more rows", u"3", nullptr, true, u"", 3, 5},
      {"one column, spaces around", nullptr, u" 1 ", true, u"", 2, 1},
      {"cancelled", u"4", nullptr, false, u"", 0, 0},
      {"no rows", u"0", nullptr, true, u"The number of rows must be between 1 and 32767.", 0, 0},
      {"too many columns", nullptr, u"64", true, u"The number of columns must be between 1 and 63.",
       0, 0},
      {"not a number", u"two", nullptr, true, u"This is not a valid number.", 0, 0},
      {"empty", nullptr, u"", true, u"This is not a valid number.", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This callback plays the user: it runs during Execute, receives the state the command
    // prepared, and returns whether the choice was accepted.
    Answer([&](wp::ICommandUIState& state) {
      auto* value = wp::AsValueBasedState<wp::CreateTableParameters>(state);
      // EXPECT with an explicit return is used because ASSERT_NE returns no value and would not
      // compile in a lambda returning bool.
      EXPECT_NE(value, nullptr);
      if (!value) return false;
      InsertTableDialog dialog(value->Value());
      EXPECT_EQ(dialog.RowsText(), u"2");
      EXPECT_EQ(dialog.ColumnsText(), u"5");
      if (c.rows) dialog.SetRowsText(c.rows);
      if (c.columns) dialog.SetColumnsText(c.columns);
      wp::CreateTableParameters size = value->Value();
      core::String message;
      // Cancel short-circuits before Accept, so no message is produced and the expected text for
      // such a case is empty.
      const bool accepted = c.ok && dialog.Accept(size, message);
      EXPECT_EQ(message, c.message);
      // The value is written back even after Cancel or a refusal, so the returned false alone must
      // stop the command from inserting.
      value->SetValue(size);
      return accepted;
    });
    wp::InsertTableCommand(&control).Execute();
    if (!c.tableRows) {
      EXPECT_EQ(story->Tables().Count(), 0);
      EXPECT_EQ(UndoSteps(), 0);
      continue;
    }
    // An ASSERT, because the next line reads the first table and must not run without one.
    ASSERT_EQ(story->Tables().Count(), 1);
    const wp::Table& inserted = *story->Tables().Items(0);
    EXPECT_EQ(inserted.Rows().Count(), c.tableRows);
    EXPECT_EQ(inserted.Rows().Items(0)->Cells().Count(), c.tableColumns);
    EXPECT_EQ(UndoSteps(), 1);
    control.Model().Undo();
    EXPECT_EQ(story->Tables().Count(), 0);
    // Clearing the history lets the next case count its steps from zero.
    control.Model().History()->Clear();
  }
}

// Every case starts from the same 2 x 2 table with the first cell selected. Shifting right adds a
// cell to row 0 alone (3 and 2), while a whole column adds one to both rows (3 and 3).
TEST_F(TableDialogsTest, InsertAndDeleteCellsRunTheChosenOperationAsOneStep) {
  AddTable();
  const struct {
    const char* name;
    TableCellsDialog::Kind kind;
    TableCellOperation operation;
    bool ok;
    // The second row's count is not compared when one row is left, so the 0 in "delete, entire
    // row" is a filler.
    int32_t rows, firstRowCells, secondRowCells;
  } cases[] = {
      {"insert, cancelled", TableCellsDialog::Kind::Insert, TableCellOperation::RowOperation, false,
       2, 2, 2},
      {"insert, shift right (shown)", TableCellsDialog::Kind::Insert,
       TableCellOperation::ShiftToTheHorizontally, true, 2, 3, 2},
      {"insert, shift down", TableCellsDialog::Kind::Insert,
       TableCellOperation::ShiftToTheVertically, true, 3, 2, 2},
      {"insert, entire row", TableCellsDialog::Kind::Insert, TableCellOperation::RowOperation, true,
       3, 2, 2},
      {"insert, entire column", TableCellsDialog::Kind::Insert, TableCellOperation::ColumnOperation,
       true, 2, 3, 3},
      {"delete, cancelled", TableCellsDialog::Kind::Delete, TableCellOperation::ColumnOperation,
       false, 2, 2, 2},
      {"delete, shift left (shown)", TableCellsDialog::Kind::Delete,
       TableCellOperation::ShiftToTheHorizontally, true, 2, 1, 2},
      {"delete, entire row", TableCellsDialog::Kind::Delete, TableCellOperation::RowOperation, true,
       1, 2, 0},
      {"delete, entire column", TableCellsDialog::Kind::Delete, TableCellOperation::ColumnOperation,
       true, 2, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SelectCells(Cell(0, 0), Cell(0, 0));
    Answer([&](wp::ICommandUIState& state) {
      auto* value = wp::AsValueBasedState<TableCellOperation>(state);
      EXPECT_NE(value, nullptr);
      if (!value) return false;
      TableCellsDialog dialog(c.kind, value->Value());
      // Both kinds open on the horizontal shift, whatever the case is about to choose.
      EXPECT_EQ(dialog.Operation(), TableCellOperation::ShiftToTheHorizontally);
      dialog.SetOperation(c.operation);
      TableCellOperation operation = value->Value();
      // No message is passed here: the choice is one of a fixed set, with no typed text to refuse.
      dialog.Accept(operation);
      value->SetValue(operation);
      return c.ok;
    });
    if (c.kind == TableCellsDialog::Kind::Insert)
      wp::ShowInsertTableCellsFormCommand(&control).Execute();
    else
      wp::ShowDeleteTableCellsFormCommand(&control).Execute();
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(CellsIn(0), c.firstRowCells);
    // After a row is deleted there is no row 1 to look up, hence the guard.
    if (c.rows > 1) EXPECT_EQ(CellsIn(1), c.secondRowCells);
    EXPECT_EQ(UndoSteps(), c.ok ? 1 : 0);
    if (!c.ok) continue;
    // Undo must bring back the full 2 x 2 shape, which the next case relies on.
    control.Model().Undo();
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(CellsIn(0), 2);
    EXPECT_EQ(CellsIn(1), 2);
    control.Model().History()->Clear();
  }
  // Checks wording alone, without opening a form: for Delete, the vertical shift is captioned as a
  // move up.
  EXPECT_EQ(
      TableCellsDialog(TableCellsDialog::Kind::Delete, TableCellOperation::ShiftToTheVertically)
          .Captions()[1],
      u"Shift cells up");
}

// One cell split into 2 columns leaves row 0 with 2 + 1 = 3 cells. Split into 3 rows, it makes the
// table 3 + 1 = 4 rows high. A block merged first becomes a single cell, so three columns give 1
// row of 3; unmerged, each of the two cells in a row becomes two, giving 4.
TEST_F(TableDialogsTest, SplitCellsShowsTheSelectionsCountsAndSplitsOnce) {
  AddTable();
  const struct {
    const char* name;
    bool block;  // the whole table selected, else the first cell
    const char16_t* columns;
    const char16_t* rows;
    int merge;  // -1: left as shown
    bool ok;
    const char16_t* message;
    int32_t tableRows, firstRowCells;
  } cases[] = {
      {"one cell, as shown", false, nullptr, nullptr, -1, true, u"", 2, 3},
      {"one cell into three rows", false, u"1", u"3", -1, true, u"", 4, 2},
      {"one cell, cancelled", false, u"4", nullptr, -1, false, u"", 2, 2},
      {"one cell, no columns", false, u"0", nullptr, -1, true,
       u"The number of columns must be between 1 and 63.", 2, 2},
      {"one cell, rows not a number", false, nullptr, u"1.5", -1, true,
       u"This is not a valid number.", 2, 2},
      {"block merged first into three", true, u"3", u"1", -1, true, u"", 1, 3},
      {"block, each cell in two", true, u"2", u"1", 0, true, u"", 2, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.block)
      SelectCells(Cell(0, 0), Cell(1, 1));
    else
      SelectCells(Cell(0, 0), Cell(0, 0));
    Answer([&](wp::ICommandUIState& state) {
      auto* value = wp::AsValueBasedState<wp::SplitTableCellsParameters>(state);
      EXPECT_NE(value, nullptr);
      if (!value) return false;
      SplitCellsDialog dialog(value->Value());
      // For a block the dialog offers 4 columns and the 2 selected rows, with merging ticked; for
      // a single cell it offers 2 by 1, unticked.
      EXPECT_EQ(dialog.ColumnsText(), c.block ? u"4" : u"2");
      EXPECT_EQ(dialog.RowsText(), c.block ? u"2" : u"1");
      EXPECT_EQ(dialog.MergeBeforeSplit(), c.block);
      if (c.columns) dialog.SetColumnsText(c.columns);
      if (c.rows) dialog.SetRowsText(c.rows);
      // 0 unticks the box, and a negative value leaves the state checked just above.
      if (c.merge >= 0) dialog.SetMergeBeforeSplit(c.merge != 0);
      wp::SplitTableCellsParameters parameters = value->Value();
      core::String message;
      const bool accepted = c.ok && dialog.Accept(parameters, message);
      EXPECT_EQ(message, c.message);
      value->SetValue(parameters);
      return accepted;
    });
    wp::ShowSplitTableCellsFormCommand(&control).Execute();
    EXPECT_EQ(Rows(), c.tableRows);
    EXPECT_EQ(CellsIn(0), c.firstRowCells);
    // Both counts are needed: splitting each cell in two keeps 2 rows but gives 4 cells. The
    // shortcut holds while no accepted case ends at 2 rows with 2 cells in the first.
    const bool changed = c.tableRows != 2 || c.firstRowCells != 2;
    EXPECT_EQ(UndoSteps(), changed ? 1 : 0);
    if (!changed) continue;
    // One Undo must reverse the merge as well as the split.
    control.Model().Undo();
    EXPECT_EQ(Rows(), 2);
    EXPECT_EQ(CellsIn(0), 2);
    control.Model().History()->Clear();
  }
}

}  // namespace
}  // namespace qv::apps::docs
