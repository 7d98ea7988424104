// The undo history: operations whose undo gives the state before exactly and whose redo
// gives the state after, and the history's own rules (merging, brackets, limits, locks,
// the modified flag and the "Insert Cells" refusal).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/strings.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/default_cell_style.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/history_commands.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/outline_groups.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {
namespace {

std::string U8Text(core::StringView s) {
  return core::U8(s);
}

void DumpGroups(SpreadSheetTableItemGroup* g, std::string& out) {
  // A nested group is written inside its parent's brackets, such as "(10-12(11-11))", so two trees
  // with the same ranges but another nesting differ. Whether a group is expanded isn't written
  // here; collapsing shows through the rows in DumpItems.
  for (int32_t i = 0; i < g->Count(); ++i) {
    SpreadSheetTableItemGroup* c = g->Items(i);
    out += "(" + std::to_string(c->StartIndex()) + "-" + std::to_string(c->FinishIndex());
    DumpGroups(c, out);
    out += ")";
  }
}

void DumpItems(SpreadSheetTableItems& items, const char* tag, CustomSpreadSheet& book,
               std::string& out) {
  for (DynamicListItem* raw = items.FirstItem(); raw; raw = raw->NextItem()) {
    auto* item = static_cast<SpreadSheetTableItem*>(raw);
    // An operation may create a row or column object that stays after the undo. With default size,
    // visibility and style it means the same as no object, so it must not count as a difference.
    if (item->DefaultSize() && item->Visible() && item->HasDefaultStyle()) continue;
    // A visible row 2 of height 44 in the default style gives "R2:44vd;".
    out += std::string(tag) + std::to_string(item->Index()) + ":" + std::to_string(item->Size()) +
           (item->Visible() ? "v" : "h") +
           (item->StyleHandle() == book.CellStyles().DefaultStyle()
                ? std::string("d")
                : std::to_string(item->StyleHandle()->Brush()->BackgroundColor)) +
           ";";
  }
}

// Everything an operation below may change, as text.
std::string DumpBook(CustomSpreadSheet& book) {
  // Turns the active sheet and the book's names into one string, so that two states can be
  // compared with a single check. An operation that changes something not written here can't be
  // tested with it until this text is extended.
  SpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
  std::string out;
  sheet.ForEachCell([&](SpreadSheetCell* cell) {
    SpreadSheetCellStyleHandle* h = cell->StyleHandle();
    // Skips cells that exist only as objects, for the same reason as the untouched rows and
    // columns.
    if (cell->IsEmpty() && h->IsDefault()) return;
    // A formula is written by its text and not its result, so a wrong formula with the right value
    // still shows. Of the borders only the first is written, enough for the border case below.
    out +=
        U8Text(cell->GetReference()) + "=" +
        (cell->IsFormula() ? U8Text(cell->GetAsFormula()->AsText()) : U8Text(cell->GetAsString())) +
        "/" + std::to_string(h->Brush()->BackgroundColor) + "/" +
        std::to_string(static_cast<int>(h->Borders()->BorderStyle[0])) + ";";
  });
  DumpItems(sheet.Rows(), "R", book, out);
  DumpItems(sheet.Columns(), "C", book, out);
  out += "M";
  // Merged cells go out in list order, so an undo that returned them in another order would be
  // noticed.
  for (SpreadSheetMergedCell* m = sheet.MergedCells().First(); m; m = m->Next())
    out += U8Text(AreaToReferenceTextNoSheet(m->GetArea())) + ",";
  out += "G";
  DumpGroups(sheet.Rows().Groups().Root(), out);
  out += "P" + std::to_string(sheet.OptionsPrint().Page().Scale());
  out += "D" + std::to_string(book.CellStyles().DefaultStyle()->Brush()->BackgroundColor);
  out += "H" + std::to_string(sheet.Rows().DefaultSize());
  SpreadSheetDefinedNames& names = book.DefinedNames();
  // Names go out by index, so their order is part of the state too.
  for (int32_t i = 0; i < names.Count(); ++i)
    out += "N" + U8Text(names.GetName(i)->Caption()) + U8Text(names.GetName(i)->Reference()) +
           U8Text(names.GetName(i)->Comment());
  return out;
}

// Fills a small book with something for the operations to change: values, a style, a merged cell,
// a row group and a name. The tests rely on these contents, such as the 1 in A1.
class HistoryBookTest : public ::testing::Test {
 protected:
  void SetUp() override {
    book.OptionsBehavior().SetHistory(true);
    sheet = book.ActiveSheetAsTable();
    // The contents are made under a lock so that the first undo of a test can't reach them. Each
    // Lock needs its Unlock, or nothing the test does would be recorded.
    book.History().Lock();
    sheet->CreateCell(0, 0)->SetAsFloat(1);
    sheet->CreateCell(0, 1)->SetText(u"x");
    sheet->CreateCell(4, 4)->Style().Brush().SetBackgroundColor(0x0000FF);
    sheet->MergedCells().Add(Area{6, 0, 7, 1});
    sheet->Rows().Groups().Add(10, 12);
    book.DefinedNames().Add(u"Base", u"=Sheet1!$A$1");
    book.History().Unlock();
  }
  CustomSpreadSheet book;
  SpreadSheetTableView* sheet = nullptr;
};

// The name goes into the failure trace, as all the cases run in one test body.
struct UndoCase {
  const char* Name;
  std::function<void(CustomSpreadSheet&, SpreadSheetTableView&)> Operation;
};

TEST_F(HistoryBookTest, UndoRestoresTheStateBeforeAndRedoTheStateAfter) {
  const UndoCase cases[] = {
      {"value",
       [](CustomSpreadSheet&, SpreadSheetTableView& s) { s.CreateCell(0, 0)->SetAsFloat(7); }},
      {"text over a new cell",
       [](CustomSpreadSheet&, SpreadSheetTableView& s) { s.CreateCell(20, 3)->SetText(u"hello"); }},
      {"formula",
       [](CustomSpreadSheet&, SpreadSheetTableView& s) { s.CreateCell(1, 0)->SetText(u"=A1*2"); }},
      {"clear a cell",
       [](CustomSpreadSheet&, SpreadSheetTableView& s) { s.GetCell(0, 1)->Clear(); }},
      {"delete a cell",
       [](CustomSpreadSheet&, SpreadSheetTableView& s) { delete s.GetCell(0, 1); }},
      {"cell style",
       [](CustomSpreadSheet&, SpreadSheetTableView& s) {
         s.CreateCell(0, 0)->Style().Brush().SetBackgroundColor(0x00FF00);
       }},
      {"cell border",
       [](CustomSpreadSheet&, SpreadSheetTableView& s) {
         s.CreateCell(0, 0)
             ->Style()
             .GetBorder(Border::bLeft)
             .SetStyle(SpreadSheetCellBorderStyle::sscbsThick);
       }},
      {"row style",
       [](CustomSpreadSheet&, SpreadSheetTableView& s) {
         s.Rows().CreateRow(4)->Style().Brush().SetBackgroundColor(0x123456);
       }},
      {"column style",
       [](CustomSpreadSheet&, SpreadSheetTableView& s) {
         s.Columns().CreateColumn(1)->Style().Brush().SetBackgroundColor(0x654321);
       }},
      {"default style",
       [](CustomSpreadSheet& b, SpreadSheetTableView&) {
         b.DefaultCellStyle().Brush().SetBackgroundColor(0x00FFFF);
       }},
      {"row height and a hidden column",
       [](CustomSpreadSheet&, SpreadSheetTableView& s) {
         // Two changes of different kinds in one operation, so the undo has to take back both.
         s.Rows().CreateRow(2)->SetSize(44);
         s.Columns().CreateColumn(3)->SetVisible(false);
       }},
      {"default row height",
       [](CustomSpreadSheet&, SpreadSheetTableView& s) { s.Rows().SetDefaultSize(33); }},
      {"merge over a value",
       [](CustomSpreadSheet&, SpreadSheetTableView& s) {
         // The area A1:C3 covers the 1 in A1 and the "x" in B1, so the undo has to give back the
         // contents as well as the merge state.
         s.MergedCells().Add(Area{0, 0, 2, 2});
       }},
      {"unmerge", [](CustomSpreadSheet&,
                     SpreadSheetTableView& s) { s.MergedCells().Delete(s.MergedCells().First()); }},
      {"group", [](CustomSpreadSheet&, SpreadSheetTableView& s) { s.Rows().Groups().Add(2, 4); }},
      {"nested group",
       [](CustomSpreadSheet&, SpreadSheetTableView& s) { s.Rows().Groups().Add(11, 11); }},
      {"joined group",
       [](CustomSpreadSheet&, SpreadSheetTableView& s) { s.Rows().Groups().Add(13, 15); }},
      {"ungroup the middle",
       [](CustomSpreadSheet&, SpreadSheetTableView& s) { s.Rows().Groups().Delete(11, 11); }},
      {"collapse a group",
       [](CustomSpreadSheet&, SpreadSheetTableView& s) {
         // The group is the one over rows 10 to 12 from the setup; its change is seen through
         // those rows.
         s.Rows().Groups().Items(0)->SetExpanded(false);
       }},
      {"print options",
       [](CustomSpreadSheet& b, SpreadSheetTableView& s) {
         // The command is added before the scale changes, while the options still hold the state
         // that the undo must bring back.
         b.History().AddCommand(std::make_unique<SpreadSheetHistoryChangePrintingOptionsCommand>());
         s.OptionsPrint().Page().SetScale(55);
       }},
      {"add a name",
       [](CustomSpreadSheet& b, SpreadSheetTableView&) {
         b.DefinedNames().Add(u"Extra", u"=Sheet1!$B$2");
       }},
      {"change a name",
       [](CustomSpreadSheet& b, SpreadSheetTableView&) {
         SpreadSheetDefinedName* n = b.DefinedNames().GetName(0);
         n->SetCaption(u"Renamed");
         n->SetComment(u"note");
       }},
      {"delete a name",
       [](CustomSpreadSheet& b, SpreadSheetTableView&) { b.DefinedNames().Delete(0); }},
  };
  // All cases share one book. Each ends with an undo, so the next starts from the setup's
  // contents, and a case that fails to restore them disturbs those after it.
  for (const UndoCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Leaves only this case's actions in the history, so undoing by the full count can't go
    // further back.
    book.History().Clear();
    const std::string before = DumpBook(book);
    // The same action kind serves all operations; what matters here is the bracket that collects
    // their commands.
    book.History().BeginAction(&SpreadSheetHistoryFormatCellAction::Create);
    c.Operation(book, *sheet);
    book.History().EndAction();
    const std::string after = DumpBook(book);
    // Guards the checks below: if the dump didn't see the change, comparing it after undo would
    // prove nothing.
    ASSERT_NE(before, after);
    ASSERT_GE(book.History().UndoActionCount(), 1);
    book.History().Undo(book.History().UndoActionCount());
    EXPECT_EQ(DumpBook(book), before);
    book.History().Redo(book.History().RedoActionCount());
    EXPECT_EQ(DumpBook(book), after);
    // A second undo shows that the redo left commands that can be undone again, and resets the
    // book for the next case.
    book.History().Undo(book.History().UndoActionCount());
    EXPECT_EQ(DumpBook(book), before);
  }
}

TEST_F(HistoryBookTest, UndoOfAnActionRestoresSelectionAndModified) {
  sheet->Selection().SelectCell(3, 3);
  // The flag and the selection are set before the bracket opens, because the action keeps them as
  // they are at that point.
  book.SetModified(false);
  book.History().BeginAction(&SpreadSheetHistoryEditCellAction::Create);
  sheet->CreateCell(3, 3)->SetAsFloat(2);
  book.History().EndAction();
  EXPECT_EQ(book.History().UndoActions(0)->Description(), u"Cell Editing");
  book.SetModified(true);
  // Moves both away from the kept state, so the undo has something to restore. Selecting a cell
  // makes no action of its own: the single undo below takes back the edit.
  sheet->Selection().SelectCell(8, 8);
  book.History().Undo();
  EXPECT_FALSE(book.Modified());
  EXPECT_EQ(sheet->Selection().FocusedRow(), 3);
  EXPECT_EQ(sheet->Selection().FocusedColumn(), 3);
  EXPECT_EQ(sheet->GetCell(3, 3), nullptr);  // the new cell goes with its value
  book.History().Redo();
  EXPECT_EQ(sheet->GetCell(3, 3)->GetAsFloat(), 2);
  EXPECT_EQ(sheet->Selection().FocusedRow(), 8);  // the selection from before the undo
}

TEST_F(HistoryBookTest, EditsOfOneCellMergeOutsideBrackets) {
  book.History().Clear();
  sheet->CreateCell(0, 0)->SetAsFloat(2);
  sheet->CreateCell(0, 0)->SetAsFloat(3);
  // Two edits in a row of the same cell outside a bracket share one action; an edit of another
  // cell starts a new one.
  EXPECT_EQ(book.History().UndoActionCount(), 1);
  sheet->CreateCell(0, 1)->SetAsFloat(4);
  EXPECT_EQ(book.History().UndoActionCount(), 2);
  book.History().Undo();
  book.History().Undo();
  // The merged action keeps the state from before the first edit, so A1 goes back to 1 and not to
  // the 2 in between.
  EXPECT_EQ(sheet->GetCell(0, 0)->GetAsFloat(), 1);
}

TEST_F(HistoryBookTest, LockedOrSwitchedOffRecordsNothing) {
  book.History().Clear();
  book.History().Lock();
  sheet->CreateCell(0, 0)->SetAsFloat(9);
  book.History().Unlock();
  EXPECT_EQ(book.History().UndoActionCount(), 0);
  // Checks that recording resumes after the unlock, and leaves an action for the switch below to
  // clear.
  sheet->CreateCell(0, 0)->SetAsFloat(10);
  EXPECT_EQ(book.History().UndoActionCount(), 1);
  book.OptionsBehavior().SetHistory(false);  // switching clears
  EXPECT_EQ(book.History().UndoActionCount(), 0);
  sheet->CreateCell(0, 0)->SetAsFloat(11);
  EXPECT_EQ(book.History().UndoActionCount(), 0);
}

TEST_F(HistoryBookTest, MaxActionCountTrimsUndoActionsOnly) {
  book.History().Clear();
  // Four different cells, since edits of one cell would merge into a single action.
  for (int i = 0; i < 4; ++i) sheet->CreateCell(30 + i, 0)->SetAsFloat(i);
  book.History().Undo(2);
  EXPECT_EQ(book.History().UndoActionCount(), 2);
  EXPECT_EQ(book.History().RedoActionCount(), 2);
  // Undo and redo actions count together: 2 + 2 is one over the limit of 3. The one that goes is
  // taken from the undo list, which leaves 1 and 2.
  book.History().SetMaxActionCount(3);
  EXPECT_EQ(book.History().UndoActionCount(), 1);
  EXPECT_EQ(book.History().RedoActionCount(), 2);
  book.History().Undo(5);  // more than there are: all, newest first
  EXPECT_EQ(book.History().UndoActionCount(), 0);
  // Zero means no limit: the three actions left can all be redone and undone without losing one.
  book.History().SetMaxActionCount(0);
  book.History().Redo(3);
  book.History().Undo(3);
  EXPECT_EQ(book.History().RedoActionCount(), 4 - 1);
  book.History().SetMaxActionCount(2);  // 0 undo and 3 redo actions: nothing goes
  EXPECT_EQ(book.History().RedoActionCount(), 3);
  // A count of zero does nothing; it doesn't mean one step or all of them.
  book.History().Undo(0);
  book.History().Redo(0);
  EXPECT_EQ(book.History().RedoActionCount(), 3);
}

TEST_F(HistoryBookTest, BracketsInsertCellsAndEmptyActions) {
  book.History().Clear();
  sheet->CreateCell(0, 0)->SetAsFloat(2);
  // Puts an action on the redo list for the empty bracket to clear, and A1 back to 1.
  book.History().Undo();
  ASSERT_EQ(book.History().RedoActionCount(), 1);
  // An empty bracket stores nothing and still clears the redo list.
  book.History().BeginAction(&SpreadSheetHistoryEditCellAction::Create);
  book.History().EndAction();
  EXPECT_EQ(book.History().UndoActionCount(), 0);
  EXPECT_EQ(book.History().RedoActionCount(), 0);
  // Nested brackets make one action; a style change inside "Insert Cells" is dropped.
  book.History().BeginAction(&SpreadSheetHistoryInsertCellsAction::Create);
  book.History().BeginAction(&SpreadSheetHistoryEditCellAction::Create);
  sheet->CreateCell(0, 0)->SetAsFloat(5);
  sheet->CreateCell(0, 0)->Style().Brush().SetBackgroundColor(0x0000AA);
  book.History().EndAction();
  book.History().EndAction();
  ASSERT_EQ(book.History().UndoActionCount(), 1);
  // The outermost bracket gives the action its kind; the inner one only adds its commands.
  EXPECT_EQ(book.History().UndoActions(0)->Description(), u"Insert Cells");
  book.History().Undo();
  EXPECT_EQ(sheet->GetCell(0, 0)->GetAsFloat(), 1);
  // Only the record of the style change is dropped. The colour was applied to the cell, so it
  // stays after the undo while the value returns to 1.
  EXPECT_EQ(sheet->GetCell(0, 0)->StyleHandle()->Brush()->BackgroundColor, 0x0000AAu);
  // A cancelled bracket drops its commands without undoing them.
  book.History().BeginAction(&SpreadSheetHistoryEditCellAction::Create);
  sheet->CreateCell(0, 0)->SetAsFloat(6);
  book.History().EndAction(true);
  EXPECT_EQ(book.History().UndoActionCount(), 0);
  // The 6 stays in the cell, and no action is left that could take it back.
  EXPECT_EQ(sheet->GetCell(0, 0)->GetAsFloat(), 6);
}

TEST_F(HistoryBookTest, ClearedCellsShareOneBufferAcrossPasses) {
  // Making the cells is kept out of the history, so the action below holds the clearing alone.
  book.History().Lock();
  for (int32_t r = 0; r < 2000; ++r) sheet->CreateCell(100 + r, 2)->SetAsFloat(r);
  book.History().Unlock();
  book.History().BeginAction(&SpreadSheetHistoryClearCellsAction::Create);
  // Column 2, rows 100 to 2099, exactly the 2000 cells made above.
  sheet->ForEachCell(Area{2, 100, 2, 2099}, [](SpreadSheetCell* c) { c->Clear(); });
  book.History().EndAction();
  // The pointer is used again after the undo and the redo, so the history has to move this same
  // object between its lists and not make a new one.
  SpreadSheetHistoryAction* action = book.History().UndoActions(0);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->CommandCount(), 2000);
  const size_t bytes = action->CellData().size();
  book.History().Undo();
  // The last row, 2099, was filled with 2099 - 100 = 1999, so the data at the far end of the
  // buffer is read back correctly.
  EXPECT_EQ(sheet->GetCell(2099, 2)->GetAsFloat(), 1999);
  book.History().Redo();
  // After the redo the cell may be gone or just empty; both count as cleared.
  EXPECT_TRUE(sheet->GetCell(2099, 2) == nullptr || sheet->GetCell(2099, 2)->IsEmpty());
  EXPECT_EQ(action->CellData().size(), bytes);  // each pass replaces the states, no growth
}

}  // namespace
}  // namespace qv::sheet
