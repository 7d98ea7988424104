// Recalculation after an edit: only the formulas that depend on the changed cells (through
// other formulas and other sheets too) and the volatile ones are calculated, with the
// same results as a whole calculation; changes it cannot follow cell by cell calculate
// everything.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/table_view_sorting.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {
namespace {

class RecalculationFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    book.OptionsBehavior().SetHistory(true);
    one = book.ActiveSheetAsTable();
    two = static_cast<SpreadSheetTableView*>(book.AddSheet(u"Two"));
    Set(*one, 0, 0, u"1");                  // A1
    Set(*one, 0, 1, u"=A1*2");              // B1
    Set(*one, 0, 2, u"=B1+1");              // C1
    Set(*one, 0, 3, u"=SUM(E1:E3)");        // D1
    Set(*one, 1, 0, u"=SUM(A1:C1)");        // A2
    Set(*two, 0, 0, u"=Sheet1!C1*10");      // Two!A1
    Set(*two, 0, 1, u"=IF(RAND()>2,0,7)");  // volatile
  }
  static void Set(SpreadSheetTableView& sheet, int32_t row, int32_t column, const char16_t* text) {
    sheet.CreateCell(row, column)->SetText(text);
  }
  static String Shown(SpreadSheetTableView& sheet, int32_t row, int32_t column) {
    SpreadSheetCell* cell = sheet.GetCell(row, column);
    return cell ? cell->DisplayText() : String();
  }
  int32_t Calculated() { return book.FormulaController().LastCalculatedCount(); }

  CustomSpreadSheet book;
  SpreadSheetTableView* one = nullptr;
  SpreadSheetTableView* two = nullptr;
};

TEST_F(RecalculationFixture, AnEditCalculatesItsDependentsAlone) {
  struct Step {
    int32_t Row, Column;
    const char16_t* Text;
    int32_t Calculated;  // dependents and the one volatile formula
    const char16_t* B1;
    const char16_t* C1;
    const char16_t* D1;
    const char16_t* A2;
    const char16_t* TwoA1;
  };
  const Step steps[] = {
      {0, 0, u"5", 5, u"10", u"11", u"0", u"26", u"110"},      // B1, C1, A2, Two!A1
      {1, 4, u"4", 2, u"10", u"11", u"4", u"26", u"110"},      // E2: D1
      {9, 9, u"x", 1, u"10", u"11", u"4", u"26", u"110"},      // nothing reads J10
      {2, 4, u"=A1-1", 3, u"10", u"11", u"8", u"26", u"110"},  // a new formula (E3): D1
      {0, 0, u"", 7, u"0", u"1", u"3", u"1", u"10"},           // A1 cleared: E3 and D1 as well
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(core::U8(String(s.Text)));
    Set(*one, s.Row, s.Column, s.Text);
    EXPECT_EQ(Calculated(), s.Calculated);
    EXPECT_EQ(Shown(*one, 0, 1), s.B1);
    EXPECT_EQ(Shown(*one, 0, 2), s.C1);
    EXPECT_EQ(Shown(*one, 0, 3), s.D1);
    EXPECT_EQ(Shown(*one, 1, 0), s.A2);
    EXPECT_EQ(Shown(*two, 0, 0), s.TwoA1);
    EXPECT_EQ(Shown(*two, 0, 1), u"7");
  }
}

TEST_F(RecalculationFixture, ChangesItCannotFollowCalculateEverything) {
  const int32_t all = book.FormulaController().Count();
  Set(*one, 0, 0, u"2");
  ASSERT_LT(Calculated(), all);
  // A formula replaced, undoing, inserting a row: every formula, with the right results.
  Set(*one, 0, 2, u"=B1+2");  // C1
  EXPECT_EQ(Calculated(), all);
  EXPECT_EQ(Shown(*one, 0, 2), u"6");
  EXPECT_EQ(Shown(*two, 0, 0), u"60");
  book.History().Undo();
  EXPECT_EQ(Shown(*one, 0, 2), u"5");
  one->InsertRows(0, 1);
  EXPECT_EQ(Shown(*one, 1, 1), u"4");  // B2, was B1
  EXPECT_EQ(Shown(*two, 0, 0), u"50");
  EXPECT_EQ(Calculated(), all);
  // After them, edits follow their dependents again.
  Set(*one, 1, 0, u"3");
  EXPECT_EQ(Calculated(), 5);
  EXPECT_EQ(Shown(*two, 0, 0), u"70");
}

// A number formatted as a date reads as a date (to the nanosecond day): a change of the
// cell's number format alone reaches the formulas reading it, by the editable style or by
// a style handle, and leaves what a whole calculation gives.
TEST_F(RecalculationFixture, ANumberFormatChangeCalculatesTheFormulasReadingTheCell) {
  Set(*one, 5, 0, u"0.3333333333333");                 // A6: a third of a day, to 13 places
  Set(*one, 5, 1, u"=ROUND(A6*1E12-333333333000,0)");  // B6
  Set(*one, 5, 2, u"=B6*2");                           // C6, through B6
  ASSERT_EQ(Shown(*one, 5, 1), u"333");
  SpreadSheetCell& a6 = *one->GetCell(5, 0);
  a6.Style().DataFormat().SetFormatCodeID(14);  // a date
  EXPECT_EQ(Shown(*one, 5, 1), u"0");
  EXPECT_EQ(Shown(*one, 5, 2), u"0");
  // A style handle of another cell, with the General format again.
  SpreadSheetCell& plain = *one->CreateCell(7, 0);
  a6.Dormant();
  a6.SetStyleHandle(plain.StyleHandle());
  EXPECT_EQ(Shown(*one, 5, 1), u"333");
  EXPECT_EQ(Shown(*one, 5, 2), u"666");
  book.FormulaController().Calculate();
  EXPECT_EQ(Shown(*one, 5, 1), u"333");
}

// Copies of a formula are read from its text by the workbook's one kept parser, which
// follows the workbook's formula language: after the decimal separator becomes "," (and
// the list separator ";") a copy reads "1,5" as one number, where a parser kept from
// before would read two arguments. A copy is detached, so it writes the invariant form.
TEST(FormulaCopies, FollowTheWorkbooksFormulaLanguage) {
  CustomSpreadSheet book;
  SpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
  sheet.CreateCell(0, 0)->SetText(u"=SUM(B1,C1)*1.5");
  SpreadSheetFormula* formula = sheet.GetCell(0, 0)->GetAsFormula();
  ASSERT_NE(formula, nullptr);
  for (int i = 0; i < 3; ++i) {
    std::unique_ptr<SpreadSheetFormula> copy = formula->Clone();
    EXPECT_EQ(copy->ErrorIndex(), 0);
    EXPECT_EQ(copy->AsText(), u"=SUM(B1,C1)*1.5");
  }
  SpreadSheetFormatSettings& settings = book.FormatSettings();
  settings.SetListSeparator(u';');
  settings.SetDecimalSeparator(u',');
  settings.RebuildBreakChars();
  ASSERT_EQ(formula->AsText(), u"=SUM(B1;C1)*1,5");
  std::unique_ptr<SpreadSheetFormula> copy = formula->Clone();
  EXPECT_EQ(copy->ErrorIndex(), 0);
  EXPECT_EQ(copy->AsText(), u"=SUM(B1,C1)*1.5");
}

// Range functions read a column's used cells in runs and take stored numbers straight:
// the sums are those of the cells, with texts, Booleans and blank cells skipped, an error
// stopping the sum, and formulas and array results read through their formulas.
TEST(RangeWalkTest, SumsOverSparseRangesTakeWhatTheCellsHold) {
  CustomSpreadSheet book;
  SpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
  const auto set = [&](int32_t row, int32_t column, const char16_t* text) {
    sheet.CreateCell(row, column)->SetText(text);
  };
  set(0, 0, u"2");     // A1
  set(4, 0, u"0.25");  // A5, shown as a time
  sheet.GetCell(4, 0)->Style().DataFormat().SetFormatCode(u"hh:mm");
  sheet.CreateCell(8, 0)->SetAsString(u"7");  // A9, a text
  set(11, 0, u"TRUE");                        // A12
  set(19, 0, u"=A1*3");                       // A20
  sheet.CreateCell(29, 0);                    // A30, blank
  set(39, 0, u"4.5");                         // A40
  set(2, 1, u"10");                           // B3
  set(49, 1, u"1");                           // B50
  struct Case {
    const char16_t* Formula;
    double Value;
  };
  const Case cases[] = {
      {u"=SUM(A1:A40)", 12.75},      {u"=SUM(A2:A39)", 6.25},        {u"=SUM(A1:B50)", 23.75},
      {u"=SUMSQ(A1:A5)", 4.0625},    {u"=PRODUCT(A1:B50)", 135},     {u"=PRODUCT(A2:A4)", 0},
      {u"=SUM(A1:A40)+SUM(A5)", 13}, {u"=SUM(A1:A40,B1:B3)", 22.75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(String(c.Formula)));
    set(0, 5, c.Formula);
    EXPECT_DOUBLE_EQ(sheet.GetCell(0, 5)->GetAsFloat(), c.Value);
  }
  set(0, 5, u"=SUM(A1:A50)");
  set(44, 0, u"=1/0");  // A45
  EXPECT_EQ(sheet.GetCell(0, 5)->DisplayText(), u"#DIV/0!");
  sheet.GetCell(44, 0)->SetText(u"");
  EXPECT_DOUBLE_EQ(sheet.GetCell(0, 5)->GetAsFloat(), 12.75);
  // An array formula's results in the range (A46:A47).
  sheet.AddArrayFormula(u"=10", Area{0, 45, 0, 46});
  EXPECT_DOUBLE_EQ(sheet.GetCell(0, 5)->GetAsFloat(), 32.75);
}

// Sums over long columns keep the subtotals of the blocks whose cells stayed as they were,
// and new formulas are calculated with their dependents alone: after every one of a run of
// random edits (whole numbers, fractions, texts, Booleans, errors, formulas, cleared
// cells, formats turning numbers into dates or texts, inserted and deleted rows, a sort,
// undo and redo) every formula shows what a whole calculation gives.
TEST(RangeSumBlocksTest, EditsLeaveTheSumsOfAWholeCalculation) {
  CustomSpreadSheet book;
  book.OptionsBehavior().SetHistory(true);
  SpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
  std::mt19937 random(188);
  const auto pick = [&](int32_t n) { return static_cast<int32_t>(random() % n); };
  constexpr int32_t kRows = 900;
  for (int32_t r = 0; r < kRows; r += 1 + pick(3)) {
    sheet.CreateCell(r, 0)->SetAsFloat(pick(1000) / 7.0);
    if (r % 5 == 0) sheet.CreateCell(r, 1)->SetAsInteger(pick(100));
  }
  const char16_t* const sums[] = {u"=SUM(A1:A900)", u"=SUM(A200:A600)", u"=SUM(A1:A256)",
                                  u"=SUM(A257:B768)", u"=SUM(A1:A900)*2+SUM(A300:A310)"};
  for (int32_t i = 0; i < 5; ++i) sheet.CreateCell(0, 4 + i)->SetText(sums[i]);
  // Every formula's text and number, the sums first.
  const auto read = [&] {
    std::vector<std::pair<String, double>> out;
    for (int32_t i = 0; i < 5; ++i) {
      SpreadSheetCell* cell = sheet.GetCell(0, 4 + i);
      out.emplace_back(cell->DisplayText(), cell->GetAsFloat());
    }
    for (int32_t r = 0; r <= kRows + 10; ++r)
      for (int32_t c = 0; c < 3; ++c)
        if (SpreadSheetCell* cell = sheet.GetCell(r, c); cell && cell->IsFormula())
          out.emplace_back(core::IntToStr(r) + u"," + cell->DisplayText(), cell->GetAsFloat());
    return out;
  };
  const char16_t* const formats[] = {u"yyyy-mm-dd hh:mm:ss", u"@", u"0.00", u"hh:mm"};
  for (int32_t step = 0; step < 300; ++step) {
    // A third of the edits go to the first rows, which the formulas in the columns read.
    const int32_t row = pick(3) == 0 ? 1 + pick(4) : 1 + pick(kRows - 1);
    const int32_t column = pick(2), kind = pick(15);
    SCOPED_TRACE("step " + std::to_string(step) + " kind " + std::to_string(kind));
    // Some edits are made while the book holds its changes back, as a load makes its cells.
    const bool held = kind <= 7 && step % 3 == 1;
    if (held) book.BeginUpdate();
    switch (kind) {
      case 0:
        sheet.CreateCell(row, column)->SetText(core::IntToStr(pick(1000)));
        break;
      case 1:
        sheet.CreateCell(row, column)->SetAsFloat(pick(100000) / 3.0);
        break;
      case 2:
        sheet.CreateCell(row, column)->SetText(u"text");
        break;
      case 3:
        sheet.CreateCell(row, column)->SetText(u"TRUE");
        break;
      case 4:
        if (pick(4) == 0) sheet.CreateCell(row, column)->SetText(u"#N/A");
        break;
      case 5:
        sheet.CreateCell(5 + pick(kRows - 5), column)
            ->SetText(u"=A" + core::IntToStr(2 + pick(4)) + u"/4+1");
        break;
      case 14: {
        // A sum entered beside the columns, over a part the others read.
        const int32_t top = 1 + pick(kRows);
        sheet.CreateCell(row, 2)->SetText(u"=SUM(A" + core::IntToStr(top) + u":B" +
                                          core::IntToStr(top + pick(400)) + u")+C" +
                                          core::IntToStr(1 + pick(kRows)));
        break;
      }
      case 6:
        sheet.ClearCells(Area{column, row, column, row + pick(40)}, true, false);
        break;
      case 7:
        // A format alone changes no value a formula follows; edits inside every sum do.
        sheet.CreateCell(row, column)->Style().DataFormat().SetFormatCode(formats[pick(4)]);
        sheet.CreateCell(229, 0)->SetAsFloat(pick(1000) / 7.0);
        sheet.CreateCell(299, 1)->SetAsFloat(pick(1000) / 7.0);
        break;
      case 8:
        sheet.InsertRows(row, 1 + pick(3));
        break;
      case 9:
        sheet.DeleteRows(row, 1 + pick(3));
        break;
      case 10:
      case 11:
        if (book.History().UndoActionCount() > 0) book.History().Undo(1 + pick(2));
        break;
      case 12:
        if (book.History().RedoActionCount() > 0) book.History().Redo();
        break;
      case 13:
        sheet.SortByColumnValues(Area{0, row, 1, row + pick(300)}, {SortOrder::soDescending},
                                 {pick(2)});
        break;
    }
    if (held) book.EndUpdate();
    const auto incremental = read();
    book.FormulaController().Calculate();
    const auto whole = read();
    ASSERT_EQ(incremental.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i) {
      SCOPED_TRACE(i < 5 ? core::U8(String(sums[i])) : core::U8(whole[i].first));
      EXPECT_EQ(incremental[i].first, whole[i].first);
      EXPECT_EQ(incremental[i].second, whole[i].second);
    }
    if (HasFailure()) break;
  }
}

// While the book holds its changes back and reads cells (as a load does), a value set in a row and
// sheet that hold changes of its kind already still reaches the stored result of a formula we
// cannot calculate that reads it (which goes); one whose inputs stayed keeps its stored result.
TEST(StoredResultsTest, ValuesSetInAnUpdateReachTheFormulasReadingThem) {
  CustomSpreadSheet book;
  SpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
  book.BeginUpdate();
  book.SetState(SpreadSheetState::sssReadingCells, true);
  sheet.CreateCell(0, 0)->SetAsFloat(1);  // A1: the row and the sheet take their changes
  SpreadSheetCell* b1 = sheet.CreateCell(0, 1);
  b1->SetText(u"=NOSUCHFUNCTION(C1)");
  b1->GetAsFormula()->SetStoredResult(core::Variant(99.0));
  SpreadSheetCell* d1 = sheet.CreateCell(0, 3);
  d1->SetText(u"=NOSUCHFUNCTION(A5)");
  d1->GetAsFormula()->SetStoredResult(core::Variant(77.0));
  // E1 after the formulas (entering one sees to the row's height), then C1, which B1 reads.
  sheet.CreateCell(0, 4)->SetAsFloat(2);
  sheet.CreateCell(0, 2)->SetAsFloat(5);
  book.SetState(SpreadSheetState::sssReadingCells, false);
  book.EndUpdate();
  EXPECT_EQ(b1->DisplayText(), u"#NAME?");
  EXPECT_EQ(d1->DisplayText(), u"77");
}

// A stored result is the result of a formula we cannot calculate through every later
// calculation (its value a number, a text or an error), given before the formula has a
// result (as a load gives it) or after; a formula we can calculate drops it at its first
// calculation; an input that changes drops it.
TEST(StoredResultsTest, AStoredResultStaysUntilTheFormulaCanBeCalculatedOrItsInputChanges) {
  struct Case {
    const char16_t* Text;
    core::Variant Value;
    FormulaError Error;
    const char16_t* Shown;  // through the calculations
    const char16_t* After;  // once C1 changes
  };
  const Case cases[] = {
      {u"=NOSUCHFUNCTION(C1)", core::Variant(99.0), FormulaError::ecNone, u"99", u"#NAME?"},
      {u"=NOSUCHFUNCTION(C1)", core::Variant(String(u"kept text")), FormulaError::ecNone,
       u"kept text", u"#NAME?"},
      {u"=NOSUCHFUNCTION(C1)", core::Variant(), FormulaError::ecDivByZero, u"#DIV/0!", u"#NAME?"},
      {u"=C1*2", core::Variant(99.0), FormulaError::ecNone, u"10", u"14"},
  };
  for (const Case& c : cases)
    for (const bool calculatedFirst : {false, true}) {
      SCOPED_TRACE(core::U8(String(c.Text)) + " " + core::U8(String(c.Shown)) +
                   (calculatedFirst ? ", calculated first" : ""));
      CustomSpreadSheet book;
      SpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
      // Read as a load reads: nothing calculated until the end.
      book.BeginUpdate();
      book.SetState(SpreadSheetState::sssReadingCells, true);
      sheet.CreateCell(0, 2)->SetAsFloat(5);
      SpreadSheetCell* b1 = sheet.CreateCell(0, 1);
      b1->SetText(c.Text);
      SpreadSheetFormula* formula = b1->GetAsFormula();
      ASSERT_NE(formula, nullptr);
      if (calculatedFirst) book.FormulaController().Calculate();
      ASSERT_EQ(formula->HasResult(), calculatedFirst);
      formula->SetStoredResult(c.Value, c.Error);
      EXPECT_TRUE(formula->HasStoredResult());
      book.SetState(SpreadSheetState::sssReadingCells, false);
      book.EndUpdate();
      for (int pass = 0; pass < 3; ++pass) {
        book.FormulaController().Calculate();
        b1->DropDisplayValue();
        EXPECT_EQ(core::U8(b1->DisplayText()), core::U8(String(c.Shown))) << "pass " << pass;
      }
      EXPECT_EQ(formula->HasStoredResult(), c.After != std::u16string_view(u"14"));
      sheet.CreateCell(0, 2)->SetAsFloat(7);
      book.FormulaController().CalculateChanges();
      b1->DropDisplayValue();
      EXPECT_EQ(core::U8(b1->DisplayText()), core::U8(String(c.After)));
      EXPECT_FALSE(formula->HasStoredResult());
    }
}

// A formula's result as its kind and value, numbers to the last digit.
std::string KindAndValue(SpreadSheetCell* cell) {
  SpreadSheetFormula* formula = cell ? cell->GetAsFormula() : nullptr;
  if (!formula) return "no formula";
  if (formula->ActualErrorCode() != FormulaError::ecNone)
    return "error " + core::U8(ErrorCodeToText(formula->ActualErrorCode()));
  const core::Variant value = formula->GetValue();
  char number[40];
  double d = 0;
  value.TryAsDouble(d);
  std::snprintf(number, sizeof number, "%.17g", d);
  switch (value.Type()) {
    case core::VariantType::Integer:
      return "integer " + std::string(number);
    case core::VariantType::Double:
      return "double " + std::string(number);
    case core::VariantType::Date:
      return "date " + std::string(number);
    case core::VariantType::Boolean:
      return value.AsBoolean() ? "TRUE" : "FALSE";
    case core::VariantType::String:
      return "text " + core::U8(value.AsString());
    default:
      return "other";
  }
}

// Operators over cells of every kind give the kind and value of their operands' rules:
// whole numbers stay whole while they fit, a date-formatted number reads as its date
// rounded to the nanosecond, texts, Booleans, blanks, currency, errors, formulas and
// array results are read as such, and faults give their errors.
TEST(OperatorResultsTest, CellsOfEveryKindGiveTheirOperandsResults) {
  CustomSpreadSheet book;
  SpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
  sheet.CreateCell(0, 0)->SetAsInteger(7);         // A1
  sheet.CreateCell(0, 1)->SetAsInteger(100000);    // B1
  sheet.CreateCell(0, 2)->SetAsFloat(2.5);         // C1
  SpreadSheetCell* date = sheet.CreateCell(0, 3);  // D1, a number shown as a date
  date->Style().DataFormat().SetFormatCodeID(14);
  date->SetAsFloat(45000.1234567891234);
  sheet.CreateCell(0, 4)->SetAsDateTime(45000.75);          // E1
  sheet.CreateCell(0, 5)->SetAsString(u"3");                // F1, a text
  sheet.CreateCell(0, 6)->SetAsBoolean(true);               // G1
  sheet.CreateCell(0, 7);                                   // H1, blank
  sheet.CreateCell(0, 8)->SetAsFloat(1e308);                // I1
  sheet.CreateCell(0, 9)->SetAsInteger(0);                  // J1
  sheet.CreateCell(0, 10)->SetText(u"=A1*2");               // K1
  sheet.CreateCell(0, 11)->SetAsCurrency(25000);            // L1, 2.5
  sheet.CreateCell(0, 12)->SetAsError(FormulaError::ecNA);  // M1
  sheet.AddArrayFormula(u"=A1:A2*3", Area{13, 0, 13, 1});   // N1:N2
  sheet.CreateCell(1, 0)->SetAsFloat(-0.5);                 // A2
  struct Case {
    const char16_t* Formula;
    const char* Result;
  };
  const Case cases[] = {
      {u"=A1*A1", "integer 49"},
      {u"=A1+B1", "integer 100007"},
      {u"=B1*B1", "double 10000000000"},
      {u"=A1-C1", "double 4.5"},
      {u"=A1/A1", "double 1"},
      {u"=A1/J1", "error #DIV/0!"},
      {u"=J1^J1", "error #NUM!"},
      {u"=A1^2", "double 49"},
      {u"=C1*D1", "double 112500.3086419725"},
      {u"=D1+1", "double 45001.123456788999"},
      {u"=E1-A1", "double 44993.75"},
      {u"=F1*A1", "double 21"},
      {u"=G1*A1", "integer 7"},
      {u"=H1*A1", "integer 0"},
      {u"=H1+H1", "integer 0"},
      {u"=I1*I1", "error #NUM!"},
      {u"=K1+A1", "integer 21"},
      {u"=L1*A1", "double 17.5"},
      {u"=M1+1", "error #N/A"},
      {u"=N2*2", "double -3"},
      {u"=A1*2.5", "double 17.5"},
      {u"=A1*C1+B1", "double 100017.5"},
      {u"=-A1*A1", "integer -49"},
      {u"=A1*D1+B1", "double 415000.86419752298"},
      {u"=A1&C1", "text 72.5"},
      {u"=A1<C1", "FALSE"},
      {u"=Z9-A2", "double 0.5"},
      {u"=A2*A2*A2", "double -0.125"},
      {u"=B1*B1/B1", "double 100000"},
      {u"=2147483647+A1", "double 2147483654"},
      {u"=D1-D1", "double 0"},
      {u"=E1*1", "double 45000.75"},
      // Two results in turn, a text or a formula's cell after plain numbers, a chain
      // within a function's argument.
      {u"=A1*A1+C1*C1", "double 55.25"},
      {u"=A1*A1+F1", "double 52"},
      {u"=A1*A1-K1", "integer 35"},
      {u"=SUM(A1*C1,A1/J1)", "error #DIV/0!"},
      {u"=SUM(A1*C1)+1", "double 18.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(String(c.Formula)));
    sheet.CreateCell(5, 0)->SetText(c.Formula);
    EXPECT_EQ(KindAndValue(sheet.GetCell(5, 0)), c.Result);
    // The same again in a whole calculation.
    book.FormulaController().Calculate();
    EXPECT_EQ(KindAndValue(sheet.GetCell(5, 0)), c.Result);
  }
}

}  // namespace
}  // namespace qv::sheet

namespace qv::sheet {
namespace {

// Deleting a sheet: references to it become whole #REF! references (as Excel writes them),
// which read back; the formulas reading it and the names naming it show #REF! at once.
TEST(SheetDeletion, ReferencesToTheSheetBecomeRefErrorsAndRecalculateAtOnce) {
  CustomSpreadSheet book;
  SpreadSheetTableView* sales = book.ActiveSheetAsTable();
  auto* products = static_cast<SpreadSheetTableView*>(book.AddSheet(u"Products"));
  const char16_t* const names[] = {u"Widget", u"Gizmo", u"Gadget"};
  for (int32_t r = 0; r < 3; ++r) {
    products->CreateCell(r + 1, 0)->SetText(names[r]);
    products->CreateCell(r + 1, 1)->SetAsFloat(10.0 * (r + 1));
  }
  book.DefinedNames().Add(u"Prices", u"Products!$B$2:$B$4");
  struct Case {
    const char16_t* Text;
    const char16_t* Before;
    const char16_t* After;  // the text after the deletion
  };
  const Case cases[] = {
      {u"=INDEX(Products!B2:B4,MATCH(\"Gizmo\",Products!A2:A4,0))", u"20",
       u"=INDEX(#REF!,MATCH(\"Gizmo\",#REF!,0))"},
      {u"=Products!B2*2", u"20", u"=#REF!*2"},
      {u"=SUM(Prices)", u"60", u"=SUM(Prices)"},
      {u"=IFERROR(Products!$B$3,-1)", u"20", u"=IFERROR(#REF!,-1)"},
  };
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(cases)); ++i)
    sales->CreateCell(i, 0)->SetText(cases[i].Text);
  sales->CreateCell(0, 1)->SetText(u"=A4+1");  // a dependent of a dependent
  book.FormulaController().Calculate();
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(cases)); ++i)
    EXPECT_EQ(core::U8(sales->GetCell(i, 0)->DisplayText()), core::U8(cases[i].Before));

  book.DeleteSheet(products);
  for (int32_t i = 0; i < static_cast<int32_t>(std::size(cases)); ++i) {
    SCOPED_TRACE(core::U8(cases[i].Text));
    SpreadSheetCell* cell = sales->GetCell(i, 0);
    EXPECT_EQ(core::U8(cell->GetAsFormula()->AsText()), core::U8(cases[i].After));
    EXPECT_EQ(core::U8(cell->DisplayText()), i == 3 ? "-1" : "#REF!");
    // The text reads back as itself.
    SpreadSheetCell* again = sales->CreateCell(10 + i, 0);
    again->SetText(cases[i].After);
    ASSERT_TRUE(again->IsFormula());
    EXPECT_EQ(core::U8(again->GetAsFormula()->AsText()), core::U8(cases[i].After));
  }
  EXPECT_EQ(core::U8(sales->GetCell(0, 1)->DisplayText()), "0");
  SpreadSheetDefinedName* prices = book.DefinedNames().GetItemByName(u"Prices", nullptr);
  ASSERT_NE(prices, nullptr);
  // The name keeps an error reference, which reads back and gives #REF!.
  EXPECT_EQ(core::U8(prices->Reference()), "#REF!");
  prices->SetReference(prices->Reference());
  EXPECT_EQ(core::U8(prices->Reference()), "#REF!");
  book.FormulaController().Calculate();
  EXPECT_EQ(core::U8(sales->GetCell(2, 0)->DisplayText()), "#REF!");
}

}  // namespace
}  // namespace qv::sheet
