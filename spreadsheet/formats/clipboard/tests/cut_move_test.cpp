// A cut pasted once is a move: the formulas that read the cut cells follow them to the paste
// place, on the same sheet and on another, and the block's own formulas keep reading what
// they read, and so do the defined names over them; one undo step puts everything back.
#include <gtest/gtest.h>

#include <string>

#include "platform/text/locale_format.h"
#include "platform/ui/services/clipboard.h"
#include "spreadsheet/formats/clipboard/clipboard_formats.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {
namespace {

// Builds a two-sheet book around the block B14:D14, moves the block through the clipboard and
// compares formula texts, results and name references afterwards. SetUp fills the book, Cut drives
// the selections and the clipboard, and Shown recalculates and turns a cell into one comparable
// string. The helpers work on the book and sheet pointers that SetUp assigns, so it has to run
// before them. A plain copy serves as the contrast: there the outside readers keep their
// addresses.
class CutMoveTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterSpreadSheetClipboardFormats(); }
  void SetUp() override {
    // Expected texts are compared literally, down to the comma in IFERROR, so fixed settings go in
    // before any text is entered; TearDown takes them out again.
    platform::text::SetUserFormatSettings(platform::text::FormatSettings{});
    // The clipboard is not part of the book, so a new book alone would not drop what an earlier
    // case left there.
    platform::ui::ClearClipboard();
    book = std::make_unique<CustomSpreadSheet>();
    book->OptionsBehavior().SetHistory(true);
    sheet1 = book->ActiveSheetAsTable();
    sheet1->SetCaption(u"Sheet1");
    sheet2 = static_cast<SpreadSheetTableView*>(book->AddSheet(u"Sheet2"));
    book->SetActiveSheet(sheet1);
    // The block B14:D14, its own formulas reading inside and outside it, and readers of it
    // on both sheets, one of them over a range that only partly lies in it.
    Set(sheet1, u"F1", u"5");
    // With F1 = 5 the block computes to B14 = 10, C14 = 5*4 = 20, D14 = 10+20 = 30. Its readers
    // give B15 = 30, E1 = 60, E2 = 20, E3 = 10+30 = 40 and Sheet2!A1 = 40.
    Set(sheet1, u"B14", u"10");
    Set(sheet1, u"C14", u"=F1*4");
    Set(sheet1, u"D14", u"=B14+C14");
    Set(sheet1, u"B15", u"=IFERROR(D14,-1)");
    Set(sheet1, u"E1", u"=SUM(B14:D14)");
    Set(sheet1, u"E2", u"=$C$14");
    Set(sheet1, u"E3", u"=SUM(B14:B15)");
    Set(sheet2, u"A1", u"=Sheet1!C14*2");
    // Names over the block, over part of it, and one of the sheet's own.
    book->DefinedNames().Add(u"Block", u"=Sheet1!$B$14:$D$14");
    book->DefinedNames().Add(u"Across", u"=Sheet1!$B$14:$B$15");
    book->DefinedNames().Add(u"First", u"=Sheet1!$B$14", sheet1);
    // Reads the block by name only, so its text must stay the same while the reference behind the
    // name changes.
    Set(sheet1, u"E4", u"=SUM(Block)");
    book->FormulaController().Calculate();
    // Drops the steps recorded while filling the sheets; the tests count undo actions from here.
    book->History().Clear();
  }
  void TearDown() override {
    book.reset();
    platform::text::ResetUserFormatSettings();
  }
  static SpreadSheetCell* Cell(SpreadSheetTableView* sheet, StringView ref) {
    int32_t row, column;
    ReferenceTextToCell(ref, row, column);
    return sheet->GetCell(row, column);
  }
  static void Set(SpreadSheetTableView* sheet, StringView ref, StringView text) {
    int32_t row, column;
    ReferenceTextToCell(ref, row, column);
    sheet->CreateCell(row, column)->SetText(text);
  }
  // "=text -> value", "" for an empty cell.
  std::string Shown(SpreadSheetTableView* sheet, StringView ref) {
    // Cut leaves recalculation to the reader, so results are brought up to date before the cell is
    // looked up.
    book->FormulaController().Calculate();
    SpreadSheetCell* cell = Cell(sheet, ref);
    // A missing cell and an existing empty one read alike, so a cut source passes whether its cell
    // was removed or just emptied.
    if (!cell || cell->IsEmptyValue()) return "";
    std::string out = cell->IsFormula() ? core::U8(cell->GetAsFormula()->AsText()) + " -> " : "";
    return out + core::U8(cell->DisplayText());
  }
  // Each sheet is made active before its clipboard call. The target is a single cell, the upper
  // left of the paste: B14:D14 pasted at B21 lands on B21:D21.
  void Cut(SpreadSheetTableView* from, StringView area, SpreadSheetTableView* to, StringView at) {
    book->SetActiveSheet(from);
    from->Selection().Add(area, SpreadSheetShiftState::None);
    from->CutToClipboard();
    book->SetActiveSheet(to);
    to->Selection().Add(at, SpreadSheetShiftState::None);
    to->PasteFromClipboard();
  }
  std::unique_ptr<CustomSpreadSheet> book;
  // Both point into the book and are not owned; they dangle once TearDown resets it, until the
  // next SetUp assigns them anew.
  SpreadSheetTableView* sheet1 = nullptr;
  SpreadSheetTableView* sheet2 = nullptr;
};

TEST_F(CutMoveTest, FormulasFollowTheCutCellsAndOneUndoPutsThemBack) {
  struct Expect {
    bool onSheet2;
    const char16_t* ref;
    const char* shown;
  };
  struct Case {
    const char* name;
    bool toSheet2;
    const char16_t* at;
    std::vector<Expect> expected;
  };
  // A reference moves only if the block holds all of it. Moving 7 rows down turns B14+C14 into
  // B21+C21, while F1 stays. E3 keeps B14:B15 and drops from 40 to 30, as B14 is now empty. On the
  // other sheet F1 gains the Sheet1! prefix, but B2+C2 needs none.
  const Case cases[] = {
      {"same sheet",
       false,
       u"B21",
       {{false, u"B14", ""},
        {false, u"B21", "10"},
        {false, u"C21", "=F1*4 -> 20"},
        {false, u"D21", "=B21+C21 -> 30"},
        {false, u"B15", "=IFERROR(D21,-1) -> 30"},
        {false, u"E1", "=SUM(B21:D21) -> 60"},
        {false, u"E2", "=$C$21 -> 20"},
        {false, u"E3", "=SUM(B14:B15) -> 30"},
        {true, u"A1", "=Sheet1!C21*2 -> 40"}}},
      {"same sheet, overlapping the cut",
       false,
       u"C14",
       {{false, u"B14", ""},
        {false, u"C14", "10"},
        {false, u"D14", "=F1*4 -> 20"},
        {false, u"E14", "=C14+D14 -> 30"},
        {false, u"B15", "=IFERROR(E14,-1) -> 30"},
        {false, u"E1", "=SUM(C14:E14) -> 60"},
        {false, u"E2", "=$D$14 -> 20"},
        {true, u"A1", "=Sheet1!D14*2 -> 40"}}},
      {"other sheet",
       true,
       u"B2",
       {{false, u"B14", ""},
        {false, u"D14", ""},
        {true, u"B2", "10"},
        {true, u"C2", "=Sheet1!F1*4 -> 20"},
        {true, u"D2", "=B2+C2 -> 30"},
        {false, u"B15", "=IFERROR(Sheet2!D2,-1) -> 30"},
        {false, u"E1", "=SUM(Sheet2!B2:D2) -> 60"},
        {false, u"E2", "=Sheet2!$C$2 -> 20"},
        {false, u"E3", "=SUM(B14:B15) -> 30"},
        {true, u"A1", "=Sheet2!C2*2 -> 40"}}},
  };
  // Without a scope this looks up a name of the whole book; "First" belongs to a sheet and needs
  // that sheet passed. A lost name yields "(none)" and so fails as a readable mismatch.
  const auto reference = [&](StringView caption, SpreadSheetCustomView* scope = nullptr) {
    SpreadSheetDefinedName* name = book->DefinedNames().GetItemByName(caption, scope);
    return name ? core::U8(name->Reference()) : std::string("(none)");
  };
  // This array and the next run parallel to the cases, by index: a new case needs an entry in
  // both.
  const char* const blockAfter[] = {"=Sheet1!$B$21:$D$21", "=Sheet1!$C$14:$E$14",
                                    "=Sheet2!$B$2:$D$2"};
  const char* const firstAfter[] = {"=Sheet1!$B$21", "=Sheet1!$C$14", "=Sheet2!$B$2"};
  int index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rebuilds the book for each case, on top of the fixture's own call before the test, so no
    // case sees the cells or history of another.
    SetUp();
    Cut(sheet1, u"B14:D14", c.toSheet2 ? sheet2 : sheet1, c.at);
    for (const Expect& e : c.expected)
      EXPECT_EQ(Shown(e.onSheet2 ? sheet2 : sheet1, e.ref), e.shown) << core::U8(e.ref);
    // Names over the block follow it; one reaching outside it stays.
    EXPECT_EQ(reference(u"Block"), blockAfter[index]);
    EXPECT_EQ(reference(u"First", sheet1), firstAfter[index]);
    EXPECT_EQ(reference(u"Across"), "=Sheet1!$B$14:$B$15");
    EXPECT_EQ(Shown(sheet1, u"E4"), "=SUM(Block) -> 60");
    ++index;
    // Emptying the source, filling the target and rewriting the readers and names must all land in
    // one action, or the single Undo below would restore only part of it.
    EXPECT_EQ(book->History().UndoActionCount(), 1);
    book->History().Undo();
    EXPECT_EQ(reference(u"Block"), "=Sheet1!$B$14:$D$14");
    EXPECT_EQ(reference(u"First", sheet1), "=Sheet1!$B$14");
    EXPECT_EQ(Shown(sheet1, u"E4"), "=SUM(Block) -> 60");
    EXPECT_EQ(Shown(sheet1, u"B14"), "10");
    EXPECT_EQ(Shown(sheet1, u"D14"), "=B14+C14 -> 30");
    EXPECT_EQ(Shown(sheet1, u"B15"), "=IFERROR(D14,-1) -> 30");
    EXPECT_EQ(Shown(sheet1, u"E2"), "=$C$14 -> 20");
    EXPECT_EQ(Shown(sheet2, u"A1"), "=Sheet1!C14*2 -> 40");
    // The fixture calls this once more after the test; resetting an already empty pointer does
    // nothing.
    TearDown();
  }
}

// Formulas in cells formatted as text ("@"), the moved one and one reading it, take their
// rewritten texts as formulas, not as strings.
TEST_F(CutMoveTest, FormulasInTextFormattedCellsStayFormulas) {
  // The format is set after SetUp entered the formulas, so these cells already hold formulas and
  // only the rewriting during the move meets "@". C14 moves with the block; E2 stays and reads it.
  for (const char16_t* ref : {u"C14", u"E2"})
    Cell(sheet1, ref)->Style().DataFormat().SetFormatCode(u"@");
  Cut(sheet1, u"B14:D14", sheet2, u"B2");
  for (auto [sheet, ref, text] :
       {std::tuple{sheet2, u"C2", "=Sheet1!F1*4"}, std::tuple{sheet1, u"E2", "=Sheet2!$C$2"}}) {
    SpreadSheetCell* cell = Cell(sheet, ref);
    // Asserts rather than expects, because the next line dereferences the cell and its formula.
    ASSERT_TRUE(cell && cell->IsFormula()) << core::U8(ref);
    EXPECT_EQ(core::U8(cell->GetAsFormula()->AsText()), text);
  }
  // Cell, unlike Shown, does not recalculate. The 20 is Sheet1!F1 * 4 = 5*4, read through
  // Sheet2!C2.
  book->FormulaController().Calculate();
  EXPECT_EQ(Cell(sheet1, u"E2")->GetAsFloat(), 20);
}

// In a copy, relative references shift with the pasted cell, wherever they point: 7 rows down, F1
// becomes the empty F8, so C21 is 0 and D21 is 10+0 = 10. B15 still reads the original D14.
TEST_F(CutMoveTest, ACopyStillPastesACopy) {
  book->SetActiveSheet(sheet1);
  sheet1->Selection().Add(u"B14:D14", SpreadSheetShiftState::None);
  sheet1->CopyToClipboard();
  sheet1->Selection().Add(u"B21", SpreadSheetShiftState::None);
  sheet1->PasteFromClipboard();
  EXPECT_EQ(Shown(sheet1, u"B15"), "=IFERROR(D14,-1) -> 30");
  EXPECT_EQ(Shown(sheet1, u"C21"), "=F8*4 -> 0");
  EXPECT_EQ(Shown(sheet1, u"D21"), "=B21+C21 -> 10");
}

}  // namespace
}  // namespace qv::sheet
