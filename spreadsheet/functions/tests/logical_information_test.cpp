// The information and logical functions over a small sheet: type tests, N and NA, AND,
// OR, XOR, NOT, the constants, IF, IFERROR and IFNA, and the names only recognised.
#include <gtest/gtest.h>

#include "spreadsheet/formulas/function_repository.h"
#include "spreadsheet/formulas/tests/test_sheet.h"
#include "spreadsheet/functions/functions.h"

namespace qv::sheet {
namespace {

using core::Variant;

// Evaluates formulas in C1 against a column of prepared cells and compares the text a cell would
// show, so values, logical results and errors share one table of expectations. Column A holds one
// cell for each kind of content the functions must tell apart: number, empty text, errors, date,
// word and number as text. A9 is left unset on purpose of the blank cases, and a second sheet
// gives references to another sheet a target.
class LogicalInformationBook : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterSpreadSheetFunctions();
    sheet_ = book_.AddSheet(u"Sheet1");
    book_.AddSheet(u"Sheet2");
    sheet_->SetValue(u"A1", Variant(int32_t{3}));
    // An empty text is still content: ISBLANK gives FALSE here and TRUE for A9, which was never
    // set.
    sheet_->SetValue(u"A2", Variant(core::String()));
    sheet_->SetError(u"A3", FormulaError::ecDivByZero);
    sheet_->SetError(u"A4", FormulaError::ecValue);
    // A date counts as a number: ISNUMBER gives TRUE for it and N returns 45000.
    sheet_->SetValue(u"A5", Variant::FromDate(45000));
    sheet_->SetError(u"A6", FormulaError::ecRefErr);
    sheet_->SetValue(u"A7", Variant(core::String(u"yes")));
    sheet_->SetValue(u"A8", Variant(core::String(u"4")));
  }

  // The value's text as a cell shows it, or the error's text.
  core::String Evaluate(core::StringView text) {
    auto* formula = sheet_->SetFormula(u"C1", text);
    book_.Controller().Calculate();
    // The error is checked first, so a formula that ends in an error is compared by its error text
    // and its value is not read.
    if (formula->ActualErrorCode() != FormulaError::ecNone)
      return ErrorCodeToText(formula->ActualErrorCode());
    return FormulaValueToText(formula->ActualValue(), u'.');
  }

  testing_sheet::TestWorkbook book_;
  testing_sheet::TestSheet* sheet_ = nullptr;
};

TEST_F(LogicalInformationBook, FunctionsGiveTheirValues) {
  struct Case {
    const char16_t* Formula;
    const char16_t* Expected;
  };
  // Where an argument comes from matters: AND skips the word in A7 but gives #VALUE! for the
  // literal "yes", and also when skipped cells leave nothing to test, as in AND(A7,A9). Arguments
  // are taken in order and a decided result stops there, so OR(A1,A3) is TRUE while OR(A3,A1)
  // gives the error. Fractions are cut towards zero: 2.9 is even as 2, -3.5 odd as -3. In IF an
  // omitted branch gives FALSE, an empty one 0.
  const Case cases[] = {
      {u"=ISBLANK(A9)", u"TRUE"},
      {u"=ISBLANK(A2)", u"FALSE"},
      {u"=ISBLANK(A3)", u"#DIV/0!"},
      {u"=ISERR(NA())", u"FALSE"},
      {u"=ISERROR(NA())", u"TRUE"},
      {u"=ISNA(A4)", u"FALSE"},
      {u"=ISNUMBER(TRUE)", u"FALSE"},
      {u"=ISNUMBER(A5)", u"TRUE"},
      {u"=ISNUMBER(A6)", u"FALSE"},
      {u"=ISNONTEXT(NA())", u"TRUE"},
      {u"=ISTEXT(1)", u"FALSE"},
      {u"=ISTEXT(A7)", u"TRUE"},
      {u"=ISLOGICAL(1=1)", u"TRUE"},
      {u"=ISEVEN(2.9)", u"TRUE"},
      {u"=ISEVEN(TRUE)", u"#VALUE!"},
      {u"=ISODD(-3.5)", u"TRUE"},
      // A number as text counts, in a cell as well as literally.
      {u"=ISEVEN(A8)", u"TRUE"},
      {u"=ISODD(A8)", u"FALSE"},
      {u"=ISEVEN(\"4\")", u"TRUE"},
      {u"=ISEVEN(A7)", u"#VALUE!"},
      {u"=ISEVEN(A9)", u"TRUE"},
      {u"=ISREF(A1)", u"TRUE"},
      {u"=ISREF(Sheet2!A1:B2)", u"TRUE"},
      {u"=ISREF(A1+1)", u"FALSE"},
      {u"=N(TRUE)", u"1"},
      {u"=N(\"a\")", u"0"},
      {u"=N(A5)", u"45000"},
      {u"=NA()", u"#N/A"},
      {u"=AND(TRUE,1,A7)", u"TRUE"},
      {u"=AND(TRUE,\"yes\")", u"#VALUE!"},
      {u"=AND(A7,A9)", u"#VALUE!"},
      {u"=AND(FALSE,NA())", u"FALSE"},
      {u"=OR(A1,A3)", u"TRUE"},
      {u"=OR(FALSE,0)", u"FALSE"},
      {u"=OR(A3,A1)", u"#DIV/0!"},
      {u"=XOR(TRUE,TRUE,TRUE)", u"TRUE"},
      {u"=XOR(TRUE,TRUE)", u"FALSE"},
      {u"=TRUE()", u"TRUE"},
      {u"=FALSE()", u"FALSE"},
      {u"=NOT(TRUE)", u"FALSE"},
      {u"=NOT(0)", u"TRUE"},
      {u"=NOT(2.5)", u"FALSE"},
      {u"=NOT(A9)", u"TRUE"},
      {u"=NOT(\"0\")", u"TRUE"},
      {u"=NOT(\"abc\")", u"#VALUE!"},
      {u"=IF(1,10,1/0)", u"10"},
      {u"=IF(FALSE,1)", u"FALSE"},
      {u"=IF(TRUE,)", u"0"},
      {u"=IF(\"abc\",1,2)", u"#VALUE!"},
      {u"=IF(A1>2,\"big\",\"small\")", u"big"},
      {u"=IFERROR(1/0,5)", u"5"},
      {u"=IFERROR(A1,5)", u"3"},
      {u"=IFNA(1/0,5)", u"#DIV/0!"},
      {u"=IFNA(NA(),5)", u"5"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(core::U8(Evaluate(c.Formula)), core::U8(c.Expected)) << core::U8(c.Formula);
}

TEST_F(LogicalInformationBook, RecognisedOnlyNamesKeepTheirTextAndNumber) {
  EXPECT_EQ(Evaluate(u"=CELL(\"row\",A1)"), u"#NAME?");
  // The formula that could not be calculated keeps its text unchanged.
  EXPECT_EQ(sheet_->FormulaAt(u"C1")->AsText(), u"=CELL(\"row\",A1)");
  // Looked up in lower case, so the search must ignore case.
  SpreadSheetFunctionInfo* cell = SpreadSheetFunctionsRepository::Instance().GetInfoByName(u"cell");
  ASSERT_NE(cell, nullptr);
  EXPECT_FALSE(cell->IsValid());
  EXPECT_EQ(cell->Token, 125);
  SpreadSheetFunctionInfo* xorInfo =
      SpreadSheetFunctionsRepository::Instance().GetInfoByName(u"XOR");
  ASSERT_NE(xorInfo, nullptr);
  // The entry is found by the plain name and carries the prefix separately.
  EXPECT_EQ(xorInfo->GetPrefix(), u"_xlfn.");
  EXPECT_EQ(SpreadSheetFunctionsRepository::Instance().GetInfoByID(1)->Name, u"IF");
}

}  // namespace
}  // namespace qv::sheet
