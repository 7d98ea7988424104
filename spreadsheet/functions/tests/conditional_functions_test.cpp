// Conditional counts, sums and averages over a small data sheet: the criteria with their
// wildcards covering the whole text, the argument rules, and array formulas.
#include <gtest/gtest.h>

#include "spreadsheet/formulas/enum_values.h"
#include "spreadsheet/formulas/tests/test_sheet.h"
#include "spreadsheet/functions/functions.h"

namespace qv::sheet {
namespace {

using core::String;
using core::Variant;

// Runs conditional formulas in one cell, H1, and compares what they show, number or error, as
// text. A shared fixture fills columns A to D, and the table-driven tests set a formula, calculate
// and only then read the result. Array formulas also have their second cell read back from the
// sheet. The last test leaves formula results aside and feeds the arguments of SUM formulas to the
// numeric list directly.
String ConditionalText(SpreadSheetCustomFormula* f) {
  // The error code is checked first, so a failed formula yields its error text. The fixed decimal
  // point keeps expectations such as 1.5 independent of the locale.
  return f->ActualErrorCode() != FormulaError::ecNone ? ErrorCodeToText(f->ActualErrorCode())
                                                      : FormulaValueToText(f->ActualValue(), u'.');
}

// Both columns are indexed by row, so a[i] and b[i] form the pair that a criterion on A and a sum
// over B see. Many expected totals depend on this pairing.
void ConditionalFixture(testing_sheet::TestSheet* sheet) {
  const Variant a[] = {Variant(String(u"Apple")), Variant(String(u"Apex")),
                       Variant(int32_t{12}),      Variant(String(u"12")),
                       Variant(String(u"abc")),   Variant(),
                       Variant(String(u"*")),     Variant(String(u"Banana")),
                       Variant(String(u"bar")),   Variant(int32_t{5})};
  // TRUE in B5 and the text in B7 stand beside the numbers to show that they are not added: "a*"
  // matches Apple, Apex and abc, but the sum is 1 + 2 = 3.
  const Variant b[] = {Variant(int32_t{1}),   Variant(int32_t{2}), Variant(int32_t{3}),
                       Variant(int32_t{4}),   Variant(true),       Variant(int32_t{6}),
                       Variant(String(u"x")), Variant(int32_t{8}), Variant(int32_t{9}),
                       Variant(int32_t{10})};
  for (int32_t row = 0; row < 10; ++row) {
    // A6 is left unset instead of being given an empty value, so the criteria for blanks meet a
    // cell that was never written.
    if (!a[row].IsEmpty()) sheet->SetValue(row, 0, a[row]);
    sheet->SetValue(row, 1, b[row]);
  }
  sheet->SetValue(u"C1", Variant(int32_t{1}));
  sheet->SetValue(u"C2", Variant(int32_t{-1}));
  sheet->SetValue(u"C3", Variant(String(u"t")));
  sheet->SetValue(u"D1", Variant(int32_t{1}));
  // The error stands between two numbers, so a formula can match it, pass it by or return it,
  // depending on the criterion.
  sheet->SetFormula(u"D2", u"=1/0");
  sheet->SetValue(u"D3", Variant(int32_t{3}));
}

TEST(ConditionalFunctions, CountsSumsAndAverages) {
  // Done in every test of this group, so none depends on another having run before it.
  RegisterSpreadSheetFunctions();
  testing_sheet::TestWorkbook book;
  testing_sheet::TestSheet* sheet = book.AddSheet(u"Sheet1");
  ConditionalFixture(sheet);
  struct Case {
    const char16_t* Formula;
    const char16_t* Expected;
  };
  // Column A has nine filled cells, which is why the whole column holds 1048576 - 9 = 1048567
  // blanks. SUMIF with ">2" over column B adds 3 + 4 + 6 + 8 + 9 + 10 = 40. In COUNTIFS with "a*"
  // and ">1" just the Apex row passes: Apple pairs with 1, and abc with TRUE, which is no number.
  const Case cases[] = {
      // Texts in any letter case; a pattern must cover the whole text.
      {u"=COUNTIF(A1:A10,\"apple\")", u"1"},
      {u"=COUNTIF(A1:A10,\"a*\")", u"3"},
      {u"=COUNTIF(A1:A10,\"*e\")", u"1"},
      {u"=COUNTIF(A1:A10,\"a?c\")", u"1"},
      {u"=COUNTIF(A1:A10,\"ap?\")", u"0"},
      {u"=COUNTIF(A1:A10,\"ap??\")", u"1"},
      {u"=COUNTIF(A1:A10,\"b*\")", u"2"},
      {u"=COUNTIF(A1:A10,\"~*\")", u"1"},
      // Ordering converts a number written as text; equality never equates them.
      {u"=COUNTIF(A1:A10,\">=10\")", u"2"},
      {u"=COUNTIF(B1:B10,\">0\")", u"8"},  // not TRUE, not the text x
      {u"=COUNTIF(B1:B10,TRUE)", u"1"},
      {u"=COUNTIF(A1:A10,12)", u"1"},
      {u"=COUNTIF(A1:A10,\"12\")", u"1"},
      {u"=COUNTIF(A1:A10,\"<b\")", u"5"},  // the texts 12, abc, Apex, Apple and *
      // Empty cells, also those skipped in bulk.
      {u"=COUNTIF(A1:A10,\"=\")", u"1"},
      {u"=COUNTIF(A1:A10,\"<>\")", u"9"},
      {u"=COUNTIF(A1:A20,\"=\")", u"11"},
      {u"=COUNTIF(A:A,\"=\")", u"1048567"},
      {u"=COUNTIF(B1:B10,E1)", u"0"},
      // An error in a condition range matches only its own text.
      {u"=COUNTIF(D1:D3,\">0\")", u"2"},
      {u"=COUNTIF(D1:D3,\"#DIV/0!\")", u"1"},
      {u"=COUNTIFS(D1:D3,\"<>\",A1:A3,\"ap*\")", u"2"},
      {u"=COUNTIF({1,2},1)", u"#N/A"},
      {u"=COUNTIF(A1:A10)", u"#VALUE!"},
      {u"=COUNTIFS(A1:A10,\"a*\",B1:B10,\">1\")", u"1"},
      {u"=COUNTIFS(A1:A20,\"\",B1:B20,\">5\")", u"1"},
      {u"=COUNTIFS(A1:A20,\"\",B1:B20,\"\")", u"10"},
      {u"=COUNTIFS(A1:A3,\">0\",B1:B4,\">0\")", u"#VALUE!"},
      {u"=COUNTIFS(A1:A3,\">0\",B1:B3)", u"#N/A"},
      // Only numbers of the result range add; only its corner counts in the IF forms.
      {u"=SUMIF(B1:B10,\">2\")", u"40"},
      {u"=SUMIF(A1:A10,\"a*\",B1:B10)", u"3"},
      {u"=SUMIF(A1:A10,\"a*\",B1)", u"3"},
      {u"=SUMIF(A1:A10,\"zzz\",B1:B10)", u"0"},
      {u"=SUMIF(A1:A20,\"\",B1:B20)", u"6"},
      {u"=SUMIF({1,2,3},\">1\")", u"5"},
      {u"=SUMIF(D1:D3,\"#DIV/0!\",B1:B3)", u"2"},
      // An error in a summed or averaged cell that matches is the result; one that does
      // not match is skipped.
      {u"=SUMIF(A1:A3,\"ap*\",D1:D3)", u"#DIV/0!"},
      {u"=SUMIF(A1:A3,\"apple\",D1:D3)", u"1"},
      {u"=SUMIF(D1:D3,\">0\")", u"4"},
      {u"=SUMIF(D1:D3,\"#DIV/0!\")", u"#DIV/0!"},
      {u"=SUMIFS(D1:D3,A1:A3,\"ap*\")", u"#DIV/0!"},
      {u"=SUMIFS(D1:D3,A1:A3,\"apple\")", u"1"},
      {u"=AVERAGEIF(A1:A3,\"ap*\",D1:D3)", u"#DIV/0!"},
      {u"=AVERAGEIF(A1:A3,\"<>apex\",D1:D3)", u"2"},
      {u"=AVERAGEIFS(D1:D3,A1:A3,\"ap*\")", u"#DIV/0!"},
      {u"=AVERAGEIF(C1:C3,\">0\")", u"1"},
      {u"=AVERAGEIF(C1:C3,\">5\")", u"#DIV/0!"},
      {u"=AVERAGEIF(D1:D3,\">0\")", u"2"},
      {u"=AVERAGEIFS(B1:B10,A1:A10,\"a*\",B1:B10,\"<>\")", u"1.5"},
      {u"=SUMIFS(B1:B10,A1:A10,\">=10\")", u"7"},
      {u"=SUMIFS(B1:B10,A1:A10,\">=10\",C1:C3,\">0\")", u"#VALUE!"},
      {u"=SUMIFS(B1:B10,A1:A10)", u"#N/A"},
  };
  for (const Case& c : cases) {
    // H1 lies outside columns A to D, so no formula in the table refers to its own cell.
    auto* f = sheet->SetFormula(u"H1", c.Formula);
    book.Controller().Calculate();
    EXPECT_EQ(core::U8(ConditionalText(f)), core::U8(c.Expected)) << core::U8(c.Formula);
  }
}

TEST(ConditionalFunctions, ArrayFormulasTakeEachCriterionFromTheCriteria) {
  RegisterSpreadSheetFunctions();
  testing_sheet::TestWorkbook book;
  testing_sheet::TestSheet* sheet = book.AddSheet(u"Sheet1");
  ConditionalFixture(sheet);
  struct Case {
    const char16_t* Formula;
    const char16_t* First;
    const char16_t* Second;
  };
  // The semicolon puts the two criteria in separate rows, matching the two result cells. "b*"
  // selects Banana and bar, so the second sum is 8 + 9 = 17.
  const Case cases[] = {
      {u"=COUNTIF(A1:A10,{\"a*\";\"b*\"})", u"3", u"2"},
      {u"=SUMIF(A1:A10,{\"a*\";\"b*\"},B1:B10)", u"3", u"17"},
      {u"=SUMIFS(B1:B10,A1:A10,{\"a*\";\"b*\"},B1:B10,\">1\")", u"2", u"17"},
      {u"=AVERAGEIF(C1:C3,{\">0\";\">5\"})", u"1", u"#DIV/0!"},
  };
  for (const Case& c : cases) {
    auto* f = sheet->SetFormula(u"H1", c.Formula);
    // One column wide and two rows high, H1:H2. The size is set before the formula is handed to
    // the controller and calculated.
    f->SetArrayFormulaSize(core::Size{1, 2});
    book.Controller().AddArrayFormula(f);
    book.Controller().Calculate();
    EXPECT_EQ(core::U8(ConditionalText(f)), core::U8(c.First)) << core::U8(c.Formula);
    // Zero-based row 1 and column 7, which is H2. The formula object gives just the first value,
    // so the second is read from the sheet.
    const ISpreadSheetCellData* second = sheet->GetCellData(1, 7);
    ASSERT_NE(second, nullptr);
    const String text = second->DataType() == SpreadSheetCellDataType::cdtError
                            ? ErrorCodeToText(second->ErrorCode())
                            : FormulaValueToText(second->Value(), u'.');
    EXPECT_EQ(core::U8(text), core::U8(c.Second)) << core::U8(c.Formula);
    // The next pass places another array formula over the same two cells, so this one is taken out
    // first.
    book.Controller().Remove(f);
  }
}

TEST(ConditionalFunctions, NumericListsTakeNumbersAndRefuseDirectTexts) {
  RegisterSpreadSheetFunctions();
  testing_sheet::TestWorkbook book;
  testing_sheet::TestSheet* sheet = book.AddSheet(u"Sheet1");
  ConditionalFixture(sheet);
  SpreadSheetEnumValuesProcessingInfo descending;
  descending.Init(false, false, false, false, false);
  // The SUM formula merely carries the arguments: its first child token is passed on, and the sum
  // itself is not checked.
  auto populate = [&](core::StringView text, bool all, SpreadSheetEnumValues& values) {
    auto* f = sheet->SetFormula(u"H1", text);
    book.Controller().Calculate();
    SpreadSheetFormulaResult stack(f);
    return values.PopulateNumericList(stack, f->Tokens()->FirstChild(), all);
  };
  SpreadSheetEnumValues values(&book.Settings(), descending);
  // Eight numbers come from B1:B10, since TRUE and the text x are passed over, and the direct 5
  // makes nine.
  EXPECT_EQ(populate(u"=SUM(B1:B10,5)", true, values), FormulaError::ecNone);
  values.SortNumericList();
  EXPECT_EQ(values.NumericList(), (std::vector<double>{10, 9, 8, 6, 5, 4, 3, 2, 1}));
  EXPECT_EQ(values.NumericCount(), 9);
  // A 0 at position 8 would stand before the 1 and break the descending order, so it is refused.
  // An 11 at position 0 keeps the order.
  EXPECT_FALSE(values.InsertIntoNumericList(8, 0));
  EXPECT_TRUE(values.InsertIntoNumericList(0, 11));
  // The insertion left ten elements at positions 0 to 9, so 10 is past the end and 9 is the last.
  EXPECT_FALSE(values.DeleteFromNumericList(10));
  EXPECT_TRUE(values.DeleteFromNumericList(9));
  EXPECT_FALSE(values.AddToNumericList(Variant(true), false));
  EXPECT_TRUE(values.AddToNumericList(Variant::FromDate(2), false));
  // 9 + 1 inserted - 1 deleted + 1 date = 10; refused calls leave the count alone.
  EXPECT_EQ(values.NumericCount(), 10);
  SpreadSheetEnumValues first(&book.Settings(), descending);
  // With false the direct text raises no error and the list holds 1 and 2. The same arguments with
  // true end in ecValue.
  EXPECT_EQ(populate(u"=SUM(B1:B2,\"x\")", false, first), FormulaError::ecNone);
  EXPECT_EQ(first.NumericCount(), 2);
  SpreadSheetEnumValues text(&book.Settings(), descending);
  EXPECT_EQ(populate(u"=SUM(B1:B2,\"x\")", true, text), FormulaError::ecValue);
  // A fresh list for each case keeps earlier numbers out of its count.
  SpreadSheetEnumValues error(&book.Settings(), descending);
  EXPECT_EQ(populate(u"=SUM(D1:D3)", true, error), FormulaError::ecDivByZero);
}

}  // namespace
}  // namespace qv::sheet
