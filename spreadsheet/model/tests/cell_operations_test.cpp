// Inserting, deleting and moving cells with everything addressed by position, the
// worksheet's cell operations and their checks, undo and redo of each.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/strings.h"
#include "platform/ui/services/message_dialog.h"
#include "spreadsheet/conditionalformatting/style_based_rules.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/cells_modification.h"
#include "spreadsheet/model/conditional_formatting.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/outline_groups.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/protection.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/values/spreadsheet_resources.h"
#include "spreadsheet/values/value_utils.h"
#include "tests/support/message_dialogs.h"

namespace qv::sheet {
namespace {

using Shift = SpreadSheetCellsModification;
using Conflict = SpreadSheetTableViewMergedCellsConflictResolution;

// Gives UTF-8, so results compare with plain char literals and can be printed by the test macros.
std::string Narrow(StringView s) {
  return core::U8(String(s));
}

// Corners are put in order first, so one area gives one text however it was built. A one-cell area
// gives the cell alone: the checks below look for "H B3", not "B3:B3".
std::string AreaText(const Area& a) {
  return Narrow(AreaToReferenceTextNoSheet(NormalizeArea(a)));
}

// The members are public because the case table's lambdas reach them through a CellOperationsTest
// reference, which protected access would not allow from the classes TEST_F derives.
class CellOperationsTest : public ::testing::Test {
 public:
  void SetUp() override {
    // Undo, Redo and the action counts in the tests below depend on the history being on.
    book.OptionsBehavior().SetHistory(true);
    sheet = book.ActiveSheetAsTable();
    other = static_cast<SpreadSheetTableView*>(book.AddSheet(u"Other"));
    // Whatever adding a sheet did to the active one, the tests start with the first sheet active.
    book.SetActiveSheet(sheet);
  }

  // Goes through typing, so "7" becomes a number and "=A5" a formula. A cell that exists keeps its
  // style.
  void Put(StringView ref, StringView text) { sheet->CreateCell(ref)->SetText(text); }
  // Gives a formula's text, not its result, so a check sees where the references point. It looks
  // the cell up without creating it; a missing cell and a blank one both read as "".
  std::string Text(StringView ref) {
    int32_t row, column;
    ReferenceTextToCell(ref, row, column);
    SpreadSheetCell* cell = sheet->GetCell(row, column);
    if (!cell) return "";
    if (cell->IsFormula()) return Narrow(cell->GetAsFormula()->AsText());
    return Narrow(cell->GetAsString());
  }

  // The sheet as text: the cells of A1:J14 (value or formula, and the style they show when
  // it is not the default one), merged areas, hyperlinks, rule areas, print settings,
  // frozen panes, groups and custom sizes.
  std::string Dump() {
    // Two dumps are compared as whole strings, so whatever an operation or its undo must restore
    // has to appear here. Cell contents are seen in the first 14 rows and 10 columns; a test that
    // puts a value further out has to check it by itself.
    std::string out;
    SpreadSheetCellStyleHandle* defaultStyle = book.CellStyles().DefaultStyle();
    for (int32_t row = 0; row < 14; ++row)
      for (int32_t column = 0; column < 10; ++column) {
        SpreadSheetCell* cell = sheet->GetCell(row, column);
        std::string value;
        if (cell && cell->IsFormula())
          value = Narrow(cell->GetAsFormula()->AsText());
        else if (cell && !cell->IsEmpty())
          value = Narrow(cell->GetAsString());
        // Asked by position, not from the cell, which may be null here: a style set on a whole
        // column shows up too.
        SpreadSheetCellStyleHandle* style = sheet->GetCellStyleHandle(row, column);
        // Compared as handles. This works because a style equal to the default one shares its
        // handle.
        if (value.empty() && style == defaultStyle) continue;
        out += AreaText(Area{column, row, column, row}) + "=" + value;
        // Of the borders it writes indexes 0 and 2, the two sides the neighbour borders case looks
        // at.
        if (style != defaultStyle)
          out += "{" + std::to_string(style->Brush()->BackgroundColor) + "," +
                 std::to_string(static_cast<int>(style->Borders()->BorderStyle[0])) +
                 std::to_string(static_cast<int>(style->Borders()->BorderStyle[2])) + "}";
        out += " ";
      }
    // Each section starts with a bar and a letter code, so a search for "|M E2:F3 A5:F5|" matches
    // the complete list of merges: an extra or missing one breaks the match.
    out += "|M";
    for (SpreadSheetMergedCell* m = sheet->MergedCells().First(); m; m = m->Next())
      out += " " + AreaText(m->GetArea());
    out += "|H";
    for (SpreadSheetHyperlink* h = sheet->Hyperlinks().First(); h; h = h->Next())
      out += " " + AreaText(h->GetArea());
    out += "|CF";
    for (int32_t i = 0; i < sheet->ConditionalFormatting().RuleCount(); ++i)
      out += " " + Narrow(sheet->ConditionalFormatting().GetRule(i)->Areas().ToString());
    SpreadSheetTableViewOptionsPrint& print = sheet->OptionsPrint();
    out += "|P";
    if (print.Source().Area().Assigned()) out += " area " + AreaText(print.Source().Area().Rect());
    if (print.Source().RowsToRepeat().Assigned())
      out += " rows " + AreaText(print.Source().RowsToRepeat().Rect());
    // Breaks are written as raw zero-based indexes, unlike the areas, which use A1 text.
    for (uint32_t b : print.Pagination().RowPageBreaks()) out += " r" + std::to_string(b);
    for (uint32_t b : print.Pagination().ColumnPageBreaks()) out += " c" + std::to_string(b);
    out += "|F" + std::to_string(sheet->FrozenRow()) + "," + std::to_string(sheet->FrozenColumn());
    out += "|G";
    // Rows come first, then columns, with a semicolon after each. "|G; 5-8;" therefore means no
    // row groups and one column group over indexes 5 to 8.
    for (SpreadSheetTableItems* items : {static_cast<SpreadSheetTableItems*>(&sheet->Rows()),
                                         static_cast<SpreadSheetTableItems*>(&sheet->Columns())}) {
      // A std::function, because the lambda calls itself to go down the nested groups; a group is
      // written before those inside it.
      std::function<void(SpreadSheetTableItemGroup*)> walk = [&](SpreadSheetTableItemGroup* g) {
        for (int32_t i = 0; i < g->Count(); ++i) {
          out += " " + std::to_string(g->Items(i)->StartIndex()) + "-" +
                 std::to_string(g->Items(i)->FinishIndex());
          walk(g->Items(i));
        }
      };
      walk(items->Groups().Root());
      out += ";";
    }
    out += "|S";
    // Just the rows and columns with a size of their own are listed, so an operation that moves
    // such a size to another index, or loses it, changes the text.
    for (SpreadSheetTableRow* r = sheet->Rows().First(); r; r = r->Next())
      if (!r->DefaultSize())
        out += " r" + std::to_string(r->Index()) + ":" + std::to_string(r->Size());
    for (SpreadSheetTableColumn* c = sheet->Columns().First(); c; c = c->Next())
      if (!c->DefaultSize())
        out += " c" + std::to_string(c->Index()) + ":" + std::to_string(c->Size());
    out += "|N";
    for (int32_t i = 0; i < book.DefinedNames().Count(); ++i)
      out += " " + Narrow(book.DefinedNames().GetItem(i)->Reference());
    return out;
  }

  CustomSpreadSheet book;
  // Both sheet pointers point into the book. After ClearAll they must be set again, as the case
  // loop does.
  SpreadSheetTableView* sheet = nullptr;
  SpreadSheetTableView* other = nullptr;
};

// ---- Inserting and deleting: content, undo and redo ---------------------------------------

struct ShiftCase {
  // Shown by SCOPED_TRACE when a check fails.
  const char* name;
  // Runs with the history on; the loop drops the actions it recorded before the operation starts.
  std::function<void(CellOperationsTest&)> setup;
  // Must record exactly one undo action, however many things it shifts.
  std::function<void(SpreadSheetTableView&)> operation;
  // Runs after the operation and before the undo. It should just read: the dump that the redo is
  // compared with is taken after it.
  std::function<void(CellOperationsTest&)> check;
};

// The loop at the end drives each case: build the sheet, dump it, operate, check by hand, then
// undo, redo and undo again against the dumps. The hand checks cover the expected result, the
// dumps what the case did not think of.
TEST_F(CellOperationsTest, InsertAndDeleteShiftEverythingAndUndoRedoExactly) {
  const std::vector<ShiftCase> cases = {
      {"row inserted above formulas of every kind",
       [](CellOperationsTest& t) {
         t.Put(u"A5", u"7");
         t.Put(u"B1", u"=A5");
         t.Put(u"B2", u"=$A$5+SUM(A:A)");
         t.Put(u"B3", u"=SUM(A1:A6)");
         t.other->CreateCell(u"A1")->SetText(u"=Sheet1!A5");
         t.book.DefinedNames().Add(u"Total", u"=Sheet1!$A$5");
       },
       [](SpreadSheetTableView& s) { s.InsertRows(2, 2); },
       [](CellOperationsTest& t) {
         // Two rows go in at index 2, above row 3. A5 moves to A7, B1 and B2 stay put and just
         // have their references changed, and A1:A6 spans the new rows and grows to A1:A8. A:A
         // already covers the whole column and stays.
         EXPECT_EQ(t.Text(u"A7"), "7");
         EXPECT_EQ(t.Text(u"B1"), "=A7");
         EXPECT_EQ(t.Text(u"B2"), "=$A$7+SUM(A:A)");
         EXPECT_EQ(t.Text(u"B5"), "=SUM(A1:A8)");  // the formula moved too
         // References from another sheet and from a defined name follow as well.
         EXPECT_EQ(Narrow(t.other->GetCell(0, 0)->GetAsFormula()->AsText()), "=Sheet1!A7");
         EXPECT_EQ(Narrow(t.book.DefinedNames().GetItem(0)->Reference()), "=Sheet1!$A$7");
       }},
      {"row deleted under references",
       [](CellOperationsTest& t) {
         t.Put(u"A3", u"1");
         t.Put(u"A6", u"2");
         t.Put(u"C1", u"=A3");
         t.Put(u"C2", u"=A6+SUM(A1:A8)");
       },
       [](SpreadSheetTableView& s) { s.DeleteRows(2, 1); },
       [](CellOperationsTest& t) {
         // Index 2 is row 3. A reference to the deleted cell itself turns into #REF!, A6 moves up
         // to A5, and A1:A8 loses one row but stays an area.
         EXPECT_EQ(t.Text(u"C1"), "=#REF!");
         EXPECT_EQ(t.Text(u"C2"), "=A5+SUM(A1:A7)");
         EXPECT_EQ(t.Text(u"A5"), "2");
       }},
      {"column inserted: merges, hyperlinks, frozen column, column groups",
       [](CellOperationsTest& t) {
         t.Put(u"C1", u"x");
         t.sheet->MergedCells().Add(u"C2:D3");
         t.sheet->MergedCells().Add(u"A5:D5");  // crosses the insertion: grows
         t.sheet->Hyperlinks().Add(u"D7");
         t.sheet->SetFrozenColumn(3);
         t.sheet->Columns().Groups().Add(3, 6);
       },
       [](SpreadSheetTableView& s) { s.InsertColumns(2, 2); },
       [](CellOperationsTest& t) {
         // Two columns go in at index 2, before C. What starts at C or later moves by two: C2:D3
         // to E2:F3, D7 to F7, the group 3-6 to 5-8. The frozen column goes from 3 to 5.
         EXPECT_EQ(t.Text(u"E1"), "x");
         EXPECT_EQ(t.sheet->FrozenColumn(), 5);
         const std::string d = t.Dump();
         EXPECT_NE(d.find("|M E2:F3 A5:F5|"), std::string::npos) << d;
         EXPECT_NE(d.find("|H F7|"), std::string::npos) << d;
         EXPECT_NE(d.find("|G; 5-8;"), std::string::npos) << d;
       }},
      {"row deleted: frozen row, print area and breaks, row groups, rule areas",
       [](CellOperationsTest& t) {
         t.sheet->SetFrozenRow(7);
         t.sheet->OptionsPrint().Source().Area().SetRect(Area{0, 2, 5, 9});
         t.sheet->OptionsPrint().Pagination().SetRowPageBreaks({4, 8});
         t.sheet->Rows().Groups().Add(3, 6);
         t.sheet->ConditionalFormatting().Add(
             u"A3:B9", &SpreadSheetConditionalFormattingRuleAboveOrBelowAverage::Create);
       },
       [](SpreadSheetTableView& s) { s.DeleteRows(2, 3); },  // rows 3 to 5
       [](CellOperationsTest& t) {
         // Indexes 2 to 4 go, so the frozen row 7 becomes 4.
         EXPECT_EQ(t.sheet->FrozenRow(), 4);
         const std::string d = t.Dump();
         // The area A3:F10 loses its first three rows and becomes A3:F7. The break at 8 moves to
         // 5; the one at 4 lay in the deleted rows and ends at 1, just before them.
         EXPECT_NE(d.find("|P area A3:F7 r1 r5|"), std::string::npos) << d;
         // Of the group 3-6, indexes 3 and 4 are deleted; 5 and 6 remain and become 2-3.
         EXPECT_NE(d.find("|G 2-3;"), std::string::npos) << d;
         EXPECT_NE(d.find("|CF A3:B6|"), std::string::npos) << d;
       }},
      {"cells inserted shifting right keep other rows",
       [](CellOperationsTest& t) {
         t.Put(u"A2", u"a");
         t.Put(u"B2", u"b");
         t.Put(u"B3", u"c");
         t.Put(u"E1", u"=B2+B3");
       },
       [](SpreadSheetTableView& s) {
         s.InsertCells(Area{1, 1, 1, 1}, Shift::cmShiftCellsHorizontally,
                       Conflict::mccrRaiseException);
       },
       [](CellOperationsTest& t) {
         // One cell goes in at B2, so just row 2 moves right. In =B2+B3 the first reference
         // becomes C2 and the second stays.
         EXPECT_EQ(t.Text(u"B2"), "");
         EXPECT_EQ(t.Text(u"C2"), "b");
         EXPECT_EQ(t.Text(u"B3"), "c");
         EXPECT_EQ(t.Text(u"E1"), "=C2+B3");
       }},
      {"cells deleted shifting up",
       [](CellOperationsTest& t) {
         t.Put(u"B2", u"gone");
         t.Put(u"B4", u"up");
         t.Put(u"C4", u"stays");
         t.Put(u"E1", u"=B4");
         t.sheet->Hyperlinks().Add(u"B4");
       },
       [](SpreadSheetTableView& s) {
         s.DeleteCells(Area{1, 1, 1, 1}, Shift::cmShiftCellsVertically,
                       Conflict::mccrRaiseException);
       },
       [](CellOperationsTest& t) {
         // With B2 deleted, column B below it moves up one row. B4, its hyperlink and the
         // reference to it become B3, while C4 in the next column stays.
         EXPECT_EQ(t.Text(u"B3"), "up");
         EXPECT_EQ(t.Text(u"C4"), "stays");
         EXPECT_EQ(t.Text(u"E1"), "=B3");
         EXPECT_NE(t.Dump().find("|H B3|"), std::string::npos) << t.Dump();
       }},
      {"a whole-height cell area is a whole column, a merge reduced to one cell unmerges",
       [](CellOperationsTest& t) {
         t.Put(u"B1", u"b");
         t.sheet->MergedCells().Add(u"A3:B3");
       },
       [](SpreadSheetTableView& s) {
         // The area runs from row 0 to kMaxRowIndex, so column A goes as a whole. The merge A3:B3
         // would keep a single cell, and a merge of one cell is dropped.
         s.DeleteCells(Area{0, 0, 0, kMaxRowIndex}, Shift::cmShiftCellsHorizontally,
                       Conflict::mccrRaiseException);
       },
       [](CellOperationsTest& t) {
         EXPECT_EQ(t.Text(u"A1"), "b");
         EXPECT_EQ(t.sheet->MergedCells().Count(), 0);
       }},
      {"conditional format on B1:D1 loses column B; one on C1:D1 after deleting B:C",
       [](CellOperationsTest& t) {
         // Three columns wide: without column B the rule covers two, B1:C1.
         t.sheet->ConditionalFormatting().Add(
             u"B1:D1", &SpreadSheetConditionalFormattingRuleAboveOrBelowAverage::Create);
       },
       [](SpreadSheetTableView& s) { s.DeleteColumns(1, 1); },
       [](CellOperationsTest& t) { EXPECT_NE(t.Dump().find("|CF B1:C1|"), std::string::npos); }},
      {"neighbour borders: a column between two facing borders keeps them",
       [](CellOperationsTest& t) {
         // The borders are set on the columns themselves: the right side of B and the left side of
         // C, which face each other at the place of the insertion.
         auto& b = t.sheet->Columns().CreateColumn(1)->Style();
         b.GetBorder(Border::bRight).SetStyle(SpreadSheetCellBorderStyle::sscbsThin);
         auto& c = t.sheet->Columns().CreateColumn(2)->Style();
         c.GetBorder(Border::bLeft).SetStyle(SpreadSheetCellBorderStyle::sscbsThin);
       },
       [](SpreadSheetTableView& s) { s.InsertColumns(2, 1); },
       [](CellOperationsTest& t) {
         // The new column takes index 2 and the old C moves to 3. Both checked sides of the new
         // one must be thin.
         SpreadSheetCellStyleHandle* inserted = t.sheet->Columns().Items(2)->StyleHandle();
         EXPECT_EQ(inserted->Borders()->BorderStyle[0], SpreadSheetCellBorderStyle::sscbsThin);
         EXPECT_EQ(inserted->Borders()->BorderStyle[2], SpreadSheetCellBorderStyle::sscbsThin);
       }},
  };
  for (const ShiftCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from an empty workbook, so nothing of the previous case, names included, reaches this
    // one.
    book.ClearAll();
    book.OptionsBehavior().SetHistory(true);
    // Making the sheets is kept out of the history.
    book.History().Lock();
    // The name matters: the first case's formulas and defined name refer to Sheet1 by it.
    book.AddSheet(u"Sheet1");
    other = static_cast<SpreadSheetTableView*>(book.AddSheet(u"Other"));
    sheet = static_cast<SpreadSheetTableView*>(book.Sheets(0));
    book.SetActiveSheet(sheet);
    book.History().Unlock();
    c.setup(*this);
    // Drops the setup's actions, so the count below is the operation's own and one Undo leads back
    // to the dump taken next.
    book.History().Clear();
    const std::string before = Dump();
    c.operation(*sheet);
    c.check(*this);
    const std::string after = Dump();
    // An assertion, since with another count a single Undo would not lead back to the first dump
    // and the comparisons below would mean little.
    ASSERT_EQ(book.History().UndoActionCount(), 1);
    book.History().Undo();
    EXPECT_EQ(Dump(), before);
    book.History().Redo();
    EXPECT_EQ(Dump(), after);
    // A second undo shows that the redo also left a correct way back.
    book.History().Undo();
    EXPECT_EQ(Dump(), before);
  }
}

TEST_F(CellOperationsTest, RoomCheckRefusesPushingCellsOffTheSheet) {
  // A value in the last column has nowhere to go when a column is inserted before it.
  sheet->CreateCell(3, kMaxColumnIndex)->SetAsFloat(1);
  const std::string before = Dump();
  try {
    sheet->InsertColumns(0, 1);
    FAIL() << "no error";
  } catch (const SpreadSheetError& e) {
    EXPECT_EQ(String(e.Message()), SpreadSheetText(u"sqeSpreadSheetShiftingNonBlankCells"));
  }
  EXPECT_EQ(Dump(), before);
  // The dump stops at the tenth column, so the far cell is checked by itself.
  EXPECT_EQ(sheet->GetCell(3, kMaxColumnIndex)->GetAsFloat(), 1);
  // A column item with the default style and no cells is no obstacle.
  delete sheet->GetCell(3, kMaxColumnIndex);
  // The column has a size of its own but no cell, and the insertion goes through.
  sheet->Columns().CreateColumn(kMaxColumnIndex)->SetSize(40);
  EXPECT_NO_THROW(sheet->InsertColumns(0, 1));
}

TEST_F(CellOperationsTest, MergedCellConflictEachResolution) {
  // B2:C3, two columns wide. Shifting right from B would cut through the merge A2:B2, which starts
  // one column earlier.
  const Area insert{1, 1, 2, 2};
  // Puts the sheet back to the starting state before a resolution that changes it has to be tried
  // again. It is done with the history locked, so the count of zero actions below speaks for the
  // insertion alone.
  const auto setup = [&] {
    book.History().Lock();
    sheet->MergedCells().Clear();
    sheet->ForEachCell([](SpreadSheetCell* c) { c->Clear(); });
    sheet->MergedCells().Add(u"A2:B2");
    Put(u"B3", u"v");
    book.History().Unlock();
  };
  setup();
  const std::string before = Dump();
  EXPECT_THROW(
      sheet->InsertCells(insert, Shift::cmShiftCellsHorizontally, Conflict::mccrRaiseException),
      SpreadSheetError);
  EXPECT_EQ(Dump(), before);
  {
    // While the recorder is in scope it answers the question with Cancel and keeps the request for
    // the checks.
    test::MessageDialogRecorder cancel;
    cancel.Result = platform::ui::ButtonModalResult(platform::ui::MsgDlgBtn::Cancel);
    sheet->InsertCells(insert, Shift::cmShiftCellsHorizontally, Conflict::mccrShowConfirmation);
    EXPECT_EQ(cancel.Requests.size(), 1u);
    EXPECT_EQ(cancel.Last().message, SpreadSheetText(u"sqeSpreadSheetMergedCellsUnmergeQuestion"));
  }
  EXPECT_EQ(Dump(), before);
  // A cancelled insertion must leave no empty undo step behind.
  EXPECT_EQ(book.History().UndoActionCount(), 0);
  {
    test::MessageDialogRecorder ok;
    ok.Result = platform::ui::ButtonModalResult(platform::ui::MsgDlgBtn::OK);
    sheet->InsertCells(insert, Shift::cmShiftCellsHorizontally, Conflict::mccrShowConfirmation);
  }
  // After OK the merge is gone and the insertion goes on: B3 moves by the area's two columns to
  // D3.
  EXPECT_EQ(sheet->MergedCells().Count(), 0);
  EXPECT_EQ(Text(u"D3"), "v");
  setup();
  sheet->InsertCells(insert, Shift::cmShiftCellsHorizontally,
                     Conflict::mccrUnmergeAllAffectedCells);
  EXPECT_EQ(sheet->MergedCells().Count(), 0);
}

// ---- Moving --------------------------------------------------------------------------------

TEST_F(CellOperationsTest, MovingABlockRedirectsFormulasAndClearsTheTarget) {
  // The block is A1:B2. H1 lies outside it and refers to two of its corners; E6 lies inside the
  // target D5:E6 and must be overwritten.
  Put(u"A1", u"1");
  Put(u"B1", u"2");
  Put(u"A2", u"3");
  Put(u"B2", u"4");
  Put(u"H1", u"=A1+B2");
  Put(u"E6", u"old");
  sheet->MergedCells().Add(u"A1:B1");
  book.History().Clear();
  const std::string before = Dump();
  {
    SpreadSheetTableViewMoveCellsModificationHelper move(sheet);
    // The point is the column and row of the new top left cell, so the block moves by three
    // columns and four rows: B2 lands on E6.
    move.Process(Area{0, 0, 1, 1}, core::Point{3, 4});  // onto D5
  }
  EXPECT_EQ(Text(u"A1"), "");
  EXPECT_EQ(Text(u"D5"), "1");
  EXPECT_EQ(Text(u"E6"), "4");  // the target's old value went
  EXPECT_EQ(Text(u"H1"), "=D5+E6");
  EXPECT_NE(Dump().find("|M D5:E5|"), std::string::npos) << Dump();
  const std::string after = Dump();
  book.History().Undo();
  // Undo has to bring back the overwritten "old" in E6 along with the block, its merge and the
  // formula in H1.
  EXPECT_EQ(Dump(), before);
  book.History().Redo();
  EXPECT_EQ(Dump(), after);

  // One column to the right, overlapping itself.
  book.History().Clear();
  {
    SpreadSheetTableViewMoveCellsModificationHelper move(sheet);
    // D5:E6 goes to E5:F6, so column E is both source and target. E5 must end with the value of
    // D5, and F6 with what E6 held before it was overwritten.
    move.Process(Area{3, 4, 4, 5}, core::Point{4, 4});
  }
  EXPECT_EQ(Text(u"D5"), "");
  EXPECT_EQ(Text(u"E5"), "1");
  EXPECT_EQ(Text(u"F6"), "4");
}

TEST_F(CellOperationsTest, AFormulaTypedAgainAfterItsReferencesMovedTakesTheTypedText) {
  // The formula sits above the insertion at index 2 and stays in B1, while its references move one
  // row down.
  Put(u"B1", u"=A5+A6");
  sheet->InsertRows(2, 1);
  ASSERT_EQ(Text(u"B1"), "=A6+A7");
  // The text it was first typed with now means other cells: it is taken, not passed over.
  Put(u"B1", u"=A5+A6");
  EXPECT_EQ(Text(u"B1"), "=A5+A6");
  // Its text as it stands now is passed over as the same formula.
  SpreadSheetFormula* formula = sheet->GetCell(0, 1)->GetAsFormula();
  Put(u"B1", u"=A5+A6");
  // The same object, so the second typing did not build a new formula.
  EXPECT_EQ(sheet->GetCell(0, 1)->GetAsFormula(), formula);
}

// ---- Checks ---------------------------------------------------------------------------------

TEST_F(CellOperationsTest, ArrayProtectionAndSelectionChecks) {
  sheet->AddArrayFormula(u"=1+1", Area{1, 1, 2, 2});  // B2:C3
  const String arrayText = SpreadSheetText(u"sqeSpreadSheetCannotChangePartOfArray");
  // True just for the array error with its own message. Another kind of exception passes through
  // and fails the test.
  const auto raisesArray = [&](const std::function<void()>& f) {
    try {
      f();
    } catch (const SpreadSheetCannotChangePartOfArrayError& e) {
      return String(e.Message()) == arrayText;
    }
    return false;
  };
  // B2 is one of the array's four cells.
  EXPECT_TRUE(raisesArray([&] { sheet->ClearCells(Area{1, 1, 1, 1}, true, false); }));
  EXPECT_TRUE(raisesArray([&] { sheet->DeleteRows(1, 1); }));
  EXPECT_TRUE(raisesArray([&] { sheet->InsertRows(2, 1); }));  // strictly inside the array
  // The answer depends on the mode: for the same part of an array, replacing is allowed here and
  // clearing is not.
  EXPECT_TRUE(
      sheet->CanModifyDataInArea(Area{1, 1, 1, 1}, SpreadSheetCellsModificationMode::cmmReplace));
  EXPECT_FALSE(
      sheet->CanModifyDataInArea(Area{1, 1, 1, 1}, SpreadSheetCellsModificationMode::cmmClear));
  // Index 1 is the array's first row, so nothing is split and the array moves down to B3:C4.
  EXPECT_NO_THROW(sheet->InsertRows(1, 1));          // above the array
  sheet->ClearCells(Area{0, 0, 5, 5}, true, false);  // the whole array
  // Row 2, column 1 is B3, the array's first cell after that move. A removed cell and an empty one
  // both pass.
  EXPECT_FALSE(sheet->GetCell(2, 1) && !sheet->GetCell(2, 1)->IsEmpty());

  // A plain value entered as an array goes into every cell.
  sheet->AddArrayFormula(u"x", Area{5, 5, 6, 5});
  // G6 is the second cell of the area F6:G6.
  EXPECT_EQ(Text(u"G6"), "x");

  // Protection: locked cells are read-only, unlocked ones clear.
  Put(u"A1", u"locked");
  Put(u"A2", u"free");
  // Done before the protection goes on. A1 keeps the default, which is locked.
  sheet->CreateCell(u"A2")->Style().SetLocked(false);
  sheet->OptionsProtection().SetProtected(true);
  try {
    sheet->CheckCanModifyDataInArea(SpreadSheetCellsModificationMode::cmmReplace, Area{0, 0, 0, 0});
    FAIL();
  } catch (const SpreadSheetProtectionError& e) {
    EXPECT_EQ(String(e.Message()), SpreadSheetText(u"sqeSpreadSheetProtectedCell"));
  }
  // A1:A2 holds a locked and an unlocked cell; one that can be cleared is enough for a yes, and
  // the clear then passes over A1.
  EXPECT_TRUE(sheet->CanClearCells(Area{0, 0, 0, 1}));
  sheet->ClearCells(Area{0, 0, 0, 1}, true, true);
  EXPECT_EQ(Text(u"A1"), "locked");
  EXPECT_EQ(Text(u"A2"), "");
  // If clearing reset the lock, the user could empty A2 once and then no longer type into it.
  EXPECT_FALSE(HasState(sheet->GetCellStyleHandle(1, 0)->States(),
                        SpreadSheetCellState::csLocked));  // stays editable
  EXPECT_FALSE(
      sheet->CanModifyDataInArea(Area{0, 0, 0, 0}, SpreadSheetCellsModificationMode::cmmReplace));
  {
    SpreadSheetTableViewMoveCellsModificationHelper move(sheet);
    // The target A1 is locked, so the move is refused.
    EXPECT_THROW(move.Process(Area{3, 3, 3, 3}, core::Point{0, 0}), SpreadSheetProtectionError);
  }
  // Off again, since the selection checks below have to edit cells.
  sheet->OptionsProtection().SetProtected(false);

  // The selection forms want exactly one area.
  sheet->Selection().Add(Area{0, 0, 0, 0});
  // Ctrl adds a second area instead of replacing the first.
  sheet->Selection().Add(Area{3, 3, 3, 3}, SpreadSheetShiftState::Ctrl);
  ASSERT_EQ(sheet->Selection().Count(), 2);
  try {
    sheet->DeleteCells();
    FAIL();
  } catch (const SpreadSheetError& e) {
    EXPECT_EQ(String(e.Message()), SpreadSheetText(u"sqeSpreadSheetMultipleSelection"));
  }
  EXPECT_THROW(sheet->InsertCells(), SpreadSheetError);
  // One partial area: the chooser decides; without one nothing happens.
  sheet->Selection().Add(Area{1, 1, 1, 1});
  Put(u"B2", u"b");
  Put(u"B3", u"below");
  // No chooser is set yet, so this call changes nothing.
  sheet->DeleteCells();
  EXPECT_EQ(Text(u"B2"), "b");
  // It is told whether cells are deleted or inserted, writes the direction to shift, and returns
  // true to go ahead.
  sheet->CellsModificationChooser = [](bool deleting, SpreadSheetCellsModification& m) {
    EXPECT_TRUE(deleting);
    m = SpreadSheetCellsModification::cmShiftCellsVertically;
    return true;
  };
  sheet->DeleteCells();
  // B2 was deleted and B3 moved up into its place.
  EXPECT_EQ(Text(u"B2"), "below");
}

TEST_F(CellOperationsTest, FillDataWithTheTargetInsideTheSourceClearsTheRest) {
  Put(u"A1", u"1");
  Put(u"A2", u"2");
  Put(u"A3", u"3");
  // The source is A1:A3 and the target A1 alone: the part of the source outside the target is
  // cleared.
  sheet->FillData(Area{0, 0, 0, 2}, Area{0, 0, 0, 0});
  EXPECT_EQ(Text(u"A1"), "1");
  EXPECT_EQ(Text(u"A2"), "");
  EXPECT_EQ(Text(u"A3"), "");
  // Down from a block of one: repeated, formulas follow.
  Put(u"B1", u"=A1*2");
  sheet->FillData(Area{1, 0, 1, 0}, Area{1, 0, 1, 2});
  // B3 is two rows below B1, so A1 becomes A3 in the copy.
  EXPECT_EQ(Text(u"B3"), "=A3*2");
}

}  // namespace
}  // namespace qv::sheet
