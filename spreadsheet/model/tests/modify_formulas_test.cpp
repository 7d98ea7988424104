// Auto-sum: the targets below columns and beside rows, repeating over its own results, the
// editor fallback, and the bracket balance.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/locale_format.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/modify_formulas.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"

namespace qv::sheet {
namespace {

// The in-place editor of a grid view, as the commands see it.
class AutoSumEditor final : public ISpreadSheetTextEdit, public ISpreadSheetViewController {
 public:
  String GetText() override { return text; }
  void SetText(StringView value) override { text = String(value); }
  int32_t GetCaret() override { return caret; }
  void SetCaret(int32_t position) override { caret = position; }
  // One object plays both the view controller and its text editor, so the tests can read what the
  // commands typed.
  ISpreadSheetTextEdit* InplaceEditor() override { return this; }
  bool TryUndo(int32_t) override { return false; }
  bool TryRedo(int32_t) override { return false; }
  bool TryGetUndoActionCount(int32_t&) override { return false; }
  bool TryGetRedoActionCount(int32_t&) override { return false; }
  int32_t FirstVisibleRow() override { return 0; }
  int32_t FirstVisibleColumn() override { return 0; }
  void MakeVisible(int32_t, int32_t) override {}
  bool IsForcedSelection() override { return false; }
  String text;
  // Counted in characters from the start of the text; new text goes in at this position.
  int32_t caret = 0;
};

class AutoSumTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fixed format settings keep the formula texts independent of the machine's locale.
    platform::text::SetUserFormatSettings(platform::text::FormatSettings{});
    book = std::make_unique<CustomSpreadSheet>();
    sheet = book->ActiveSheetAsTable();
    sheet->SetController(&editor);
  }
  // The controller is detached and the workbook destroyed while the editor still exists, so the
  // sheet never holds a dangling pointer to it.
  void TearDown() override {
    sheet->SetController(nullptr);
    book.reset();
    platform::text::ResetUserFormatSettings();
  }
  // Gives each cell its zero-based row plus column, so B2 holds 2 and no cell in the area stays
  // empty.
  void Numbers(StringView area) {
    const Area a = SpreadSheetTableView::AreaFromReference(area);
    for (int32_t r = a.Top; r <= a.Bottom; ++r)
      for (int32_t c = a.Left; c <= a.Right; ++c) sheet->CreateCell(r, c)->SetAsFloat(r + c);
  }
  // Clears first, since Add alone would extend the earlier selection.
  void Select(StringView area) {
    sheet->Selection().Clear();
    sheet->Selection().Add(SpreadSheetTableView::AreaFromReference(area));
  }
  // A missing cell and a cell without a formula both give an empty text, so comparing with ""
  // means that no formula is there.
  String Formula(StringView cell) {
    SpreadSheetCell* c = sheet->GetCell(SpreadSheetTableView::AreaFromReference(cell).Top,
                                        SpreadSheetTableView::AreaFromReference(cell).Left);
    return c && c->IsFormula() ? c->GetAsFormula()->AsText() : String();
  }
  AutoSumEditor editor;
  std::unique_ptr<CustomSpreadSheet> book;
  SpreadSheetTableView* sheet = nullptr;
};

TEST_F(AutoSumTest, TargetsBelowColumnsAndBesideRows) {
  struct Case {
    const char* name;
    const char16_t* numbers;
    const char16_t* selection;
    std::vector<std::pair<const char16_t*, const char16_t*>> formulas;
  };
  // The total goes into the last selected cell if that is empty, otherwise into the next one:
  // B2:B9 with B9 empty fills B9, but filled to the end it gives B10. Empty cells at the edges are
  // left out of the sum. In the block, the empty column D takes the row totals and row 5 below
  // takes the column totals.
  const Case cases[] = {
      {"empty first and last rows", u"B3:B8", u"B2:B9", {{u"B9", u"=SUM(B3:B8)"}}},
      {"full column", u"B2:B9", u"B2:B9", {{u"B10", u"=SUM(B2:B9)"}}},
      {"one row", u"B2:D2", u"B2:D2", {{u"E2", u"=SUM(B2:D2)"}}},
      {"one row, last cell empty", u"B2:C2", u"B2:D2", {{u"D2", u"=SUM(B2:C2)"}}},
      {"block with an empty last column",
       u"B2:C4",
       u"B2:D4",
       {{u"B5", u"=SUM(B2:B4)"},
        {u"C5", u"=SUM(C2:C4)"},
        {u"D2", u"=SUM(B2:C2)"},
        {u"D4", u"=SUM(B4:C4)"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Totals left by the previous case would otherwise be taken for data.
    book->ActiveSheetAsTable()->DeleteAllCells();
    Numbers(c.numbers);
    Select(c.selection);
    ModifyFormulasHelper::ApplyToSelection(u"SUM", *sheet);
    for (const auto& [cell, formula] : c.formulas)
      EXPECT_EQ(Formula(cell), formula) << core::U8(cell);
  }
  // Again over its own result: B10 is overwritten, not passed by.
  book->ActiveSheetAsTable()->DeleteAllCells();
  Numbers(u"B2:B9");
  Select(u"B2:B9");
  ModifyFormulasHelper::ApplyToSelection(u"SUM", *sheet);
  ModifyFormulasHelper::ApplyToSelection(u"SUM", *sheet);
  EXPECT_EQ(Formula(u"B10"), u"=SUM(B2:B9)");
  // A formula here would mean that the second run had skipped or summed the first result.
  EXPECT_EQ(Formula(u"B11"), u"");
}

TEST_F(AutoSumTest, NothingToSumStartsTheFunctionInTheEditor) {
  // B2 holds text and B3 is empty, so there are no numbers to add up.
  sheet->CreateCell(1, 1)->SetAsString(u"text");
  Select(u"B2:B3");
  ModifyFormulasHelper::ApplyToSelection(u"SUM", *sheet);
  EXPECT_EQ(editor.text, u"=SUM()");
  // "=SUM(" has five characters, so the caret stands between the brackets, ready for an argument.
  EXPECT_EQ(editor.caret, 5);
  struct Case {
    const char16_t* text;
    int32_t caret;
    const char16_t* result;
    int32_t after;
  };
  // After an operand a "+" is put in first: "=A1+MAX(" has 8 characters, which is where the caret
  // ends. After "*" or a comma nothing is added, and an empty text gets its "=". The open bracket
  // of IF stays open.
  const Case cases[] = {
      {u"=A1", 3, u"=A1+MAX()", 8},
      {u"=A1*", 4, u"=A1*MAX()", 8},
      {u"=IF(A1,", 7, u"=IF(A1,MAX()", 11},
      {u"", 0, u"=MAX()", 5},
  };
  for (const Case& c : cases) {
    editor.text = c.text;
    editor.caret = c.caret;
    ModifyFormulasHelper::Insert(u"MAX", &editor, true);
    EXPECT_EQ(editor.text, c.result);
    EXPECT_EQ(editor.caret, c.after);
  }
  // Opening brackets minus closing ones: two less one.
  EXPECT_EQ(ModifyFormulasHelper::GetBracketsBalance(u"=SUM((A1)"), 1);
}

}  // namespace
}  // namespace qv::sheet
