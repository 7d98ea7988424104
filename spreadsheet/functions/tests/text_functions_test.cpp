// The text functions over a small sheet: characters and codes, case, parts, finding with
// and without wildcards, replacing, numbers as text in the user's locale, TEXT and VALUE,
// and the names only recognised.
#include <gtest/gtest.h>

#include "platform/text/locale_format.h"
#include "spreadsheet/formulas/function_repository.h"
#include "spreadsheet/formulas/tests/test_sheet.h"
#include "spreadsheet/functions/functions.h"

namespace qv::sheet {
namespace {

using core::String;
using core::Variant;

// Checks the text functions from formula to displayed result: Evaluate writes a formula to C1,
// calculates the workbook and returns the value, or the error's code, as text. Before each test
// the fixture builds a sheet with sample cells in column A and sets fixed separators and currency
// patterns, so the expected texts do not depend on the machine. One test runs a table of single
// formulas; the others change the code page between evaluations, pass an array, and read the
// function repository's records directly.
class TextFunctionsBook : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterSpreadSheetFunctions();
    // FIXED and DOLLAR read these settings, so "1,234.6" is expected under any system locale;
    // TearDown resets them to keep them from later tests.
    platform::text::FormatSettings user;
    user.DecimalSeparator = u'.';
    user.ThousandSeparator = u',';
    platform::text::SetUserFormatSettings(user);
    sheet_ = book_.AddSheet(u"Sheet1");
    // For TRIM: blanks at both ends, one of them a tab, and a run of three spaces inside.
    sheet_->SetValue(u"A1", Variant(String(u"  a   b\t")));
    // Codes 1 and 31 must go in CLEAN and 127 must stay. The hex escapes end before y and z
    // because those are not hex digits.
    sheet_->SetValue(u"A2", Variant(String(u"x\x01y\x1Fz\x7F")));
    // An error in a cell, to show that a function hands on the error of its argument.
    sheet_->SetError(u"A3", FormulaError::ecDivByZero);
    SpreadSheetFormatSettings& settings = book_.Controller().FormatSettings();
    // With both patterns at 0, DOLLAR is expected to write $1,235 and ($1,234.57).
    settings.CurrencyFormat = u"$";
    settings.Data.CurrencyFormat = 0;
    settings.Data.NegCurrFormat = 0;
  }
  void TearDown() override { platform::text::ResetUserFormatSettings(); }

  String Evaluate(core::StringView text) {
    // C1 is reused, so after a call it holds the latest formula, which a test may still inspect.
    auto* formula = sheet_->SetFormula(u"C1", text);
    book_.Controller().Calculate();
    // The error is looked at before the value, so one expected text can stand for either outcome.
    if (formula->ActualErrorCode() != FormulaError::ecNone)
      return ErrorCodeToText(formula->ActualErrorCode());
    // The decimal separator is passed here and does not come from the user's settings.
    return FormulaValueToText(formula->ActualValue(), u'.');
  }

  testing_sheet::TestWorkbook book_;
  testing_sheet::TestSheet* sheet_ = nullptr;
};

TEST_F(TextFunctionsBook, ComputesTheTable) {
  struct Case {
    const char16_t* Formula;
    const char16_t* Expected;
  };
  // Near twins show the edges. LEFT("abc",) has an empty count and takes 0 characters, while
  // LEFT("abc") has none and takes 1. In "aaaa" the second "aa" starts at the second letter,
  // giving "axa", but replacing all steps past each match and gives "xx".
  const Case cases[] = {
      {u"=CHAR(65)", u"A"},
      {u"=CHAR(65.9)", u"A"},
      {u"=CHAR(0)", u"#VALUE!"},
      {u"=CHAR(256)", u"#VALUE!"},
      {u"=CODE(\"\")", u"#VALUE!"},
      // Codes in the workbook's code page, the ANSI one here.
      {u"=CODE(\"\u20ac\")", u"128"},
      {u"=CHAR(128)", u"\u20ac"},
      {u"=CODE(CHAR(129))", u"129"},
      {u"=CODE(\"\u00e9\")", u"233"},
      {u"=CODE(\"\u4e00\")", u"63"},
      {u"=CODE(\"\U0001F600\")", u"63"},
      {u"=CLEAN(A2)", u"xyz\x7F"},
      {u"=LEN(\"\U0001F600a\")", u"3"},
      {u"=UPPER(\"abc\u00e9\")", u"ABC\u00c9"},
      {u"=LOWER(\"ABC\")", u"abc"},
      {u"=PROPER(\"hello WORLD\")", u"Hello World"},
      {u"=PROPER(\"2-way's\")", u"2-Way'S"},
      {u"=PROPER(\"\u00e9t\u00e9 x\")", u"\u00e9t\u00e9 X"},
      {u"=CONCATENATE(\"a\",1,TRUE)", u"a1TRUE"},
      {u"=CONCATENATE(\"a\",A3,1/0)", u"#DIV/0!"},
      {u"=EXACT(\"Ab\",\"Ab\")", u"TRUE"},
      {u"=EXACT(\"Ab\",\"ab\")", u"FALSE"},
      {u"=T(\"x\")&T(1)&T(TRUE)", u"x"},
      {u"=T(A3)", u"#DIV/0!"},
      {u"=LEFT(\"abc\",2)", u"ab"},
      {u"=LEFT(\"abc\",5)", u"abc"},
      {u"=LEFT(\"abc\",0)", u""},
      {u"=LEFT(\"abc\",-1)", u"#VALUE!"},
      {u"=LEFT(\"abc\",)", u""},
      {u"=LEFT(\"abc\")", u"a"},
      {u"=RIGHT(\"abc\",2)", u"bc"},
      {u"=LEFT(\"abc\",1E300)", u"#NUM!"},
      {u"=MID(\"abc\",4,1)", u""},
      {u"=MID(\"abc\",0,1)", u"#VALUE!"},
      {u"=MID(\"abcdef\",2,3)", u"bcd"},
      {u"=FIND(\"b\",\"abcb\")", u"2"},
      {u"=FIND(\"b\",\"abcb\",3)", u"4"},
      {u"=FIND(\"b\",\"abcb\",5)", u"#VALUE!"},
      {u"=FIND(\"B\",\"abc\")", u"#VALUE!"},
      {u"=FIND(\"\",\"abc\",2)", u"2"},
      {u"=FIND(\"\",\"\")", u"#VALUE!"},
      {u"=SEARCH(\"B\",\"abc\")", u"2"},
      {u"=SEARCH(\"a?c\",\"xxabc\")", u"3"},
      {u"=SEARCH(\"b*d\",\"abcde\")", u"2"},
      {u"=SEARCH(\"~*\",\"a*b\")", u"2"},
      {u"=SEARCH(\"z\",\"abc\")", u"#VALUE!"},
      {u"=REPLACE(\"abcdef\",3,2,\"X\")", u"abXef"},
      {u"=REPLACE(\"abc\",10,2,\"X\")", u"abcX"},
      {u"=REPLACE(\"abc\",0,2,\"X\")", u"#VALUE!"},
      {u"=SUBSTITUTE(\"a-b-c\",\"-\",\"+\")", u"a+b+c"},
      {u"=SUBSTITUTE(\"a-b-c\",\"-\",\"+\",2)", u"a-b+c"},
      {u"=SUBSTITUTE(\"a-b-c\",\"-\",\"+\",0)", u"#VALUE!"},
      {u"=SUBSTITUTE(\"a-b-c\",\"-\",\"+\",5)", u"a-b-c"},
      {u"=SUBSTITUTE(\"aaaa\",\"aa\",\"x\",2)", u"axa"},
      {u"=SUBSTITUTE(\"aaaa\",\"aa\",\"x\")", u"xx"},
      {u"=SUBSTITUTE(\"abc\",\"\",\"x\")", u"abc"},
      {u"=LEN(REPT(\"ab\",16383))", u"32766"},
      {u"=REPT(\"ab\",16384)", u"#VALUE!"},
      {u"=REPT(\"ab\",0)", u""},
      {u"=REPT(\"ab\",-1)", u"#VALUE!"},
      {u"=TRIM(A1)", u"a b"},
      {u"=TRIM(\"a\tb  c\")", u"a\tb c"},
      {u"=FIXED(1234.567,1)", u"1,234.6"},
      {u"=FIXED(1234.567,1,TRUE)", u"1234.6"},
      {u"=FIXED(1234.567,-2)", u"1,200"},
      {u"=FIXED(1234567.891)", u"1,234,567.89"},
      {u"=FIXED(-0.001,2)", u"0.00"},
      {u"=FIXED(-1234.5,0)", u"-1,235"},
      {u"=FIXED(1,5000)", u"#NUM!"},
      {u"=DOLLAR(-1234.567)", u"($1,234.57)"},
      {u"=DOLLAR(1234.567,)", u"$1,235"},
      {u"=DOLLAR(0.5,1)", u"$0.5"},
      {u"=TEXT(0.5,\"0%\")", u"50%"},
      {u"=TEXT(1,5)", u"#VALUE!"},
      {u"=TEXT(5,\"\")", u""},
      {u"=TEXT(1234.5,\"#,##0.00\")", u"1,234.50"},
      {u"=VALUE(\"12.5\")", u"12.5"},
      {u"=VALUE(\"abc\")", u"#VALUE!"},
      {u"=VALUE(TRUE)", u"#VALUE!"},
      {u"=VALUE(7)", u"7"},
      {u"=VALUE(A3)", u"#DIV/0!"},
  };
  // A mismatch does not stop the loop, and the formula is added to the message to tell the rows
  // apart.
  for (const Case& c : cases)
    EXPECT_EQ(core::U8(Evaluate(c.Formula)), core::U8(c.Expected)) << core::U8(c.Formula);
}

TEST_F(TextFunctionsBook, CodesCountInTheCodePageTheWorkbookNames) {
  // A Macintosh workbook: the Apple sign is 240, the euro 219.
  book_.Controller().FormatSettings().CodePage = 10000;
  EXPECT_EQ(Evaluate(u"=CODE(\"\uF8FF\")"), u"240");
  EXPECT_EQ(Evaluate(u"=CHAR(219)"), u"\u20ac");
  book_.Controller().FormatSettings().CodePage = 932;
  // Two bytes, 130 and 160: 130 * 256 + 160 = 33440.
  EXPECT_EQ(Evaluate(u"=CODE(\"\u3042\")"), u"33440");
}

TEST_F(TextFunctionsBook, WorksElementByElementOverArrays) {
  // LEN takes one value, so the array gives 2 and 3, which SUM adds to 5.
  EXPECT_EQ(Evaluate(u"=SUM(LEN({\"ab\",\"cde\"}))"), u"5");
  EXPECT_EQ(Evaluate(u"=CONCATENATE(\"a\",\"b\")"), u"ab");
}

TEST_F(TextFunctionsBook, RecognisedOnlyNamesKeepTheirTextAndNumber) {
  EXPECT_EQ(Evaluate(u"=LENB(\"abc\")"), u"#NAME?");
  // The formula text must survive although it cannot be calculated.
  EXPECT_EQ(sheet_->FormulaAt(u"C1")->AsText(), u"=LENB(\"abc\")");
  SpreadSheetFunctionsRepository& repository = SpreadSheetFunctionsRepository::Instance();
  // The lower-case spelling must find the entry as well.
  SpreadSheetFunctionInfo* lenb = repository.GetInfoByName(u"lenb");
  ASSERT_NE(lenb, nullptr);
  // LENB is registered with a token but no procedure.
  EXPECT_FALSE(lenb->IsValid());
  EXPECT_EQ(lenb->Token, 211);
  SpreadSheetFunctionInfo* unichar = repository.GetInfoByName(u"UNICHAR");
  ASSERT_NE(unichar, nullptr);
  EXPECT_EQ(unichar->GetPrefix(), u"_xlfn.");
  EXPECT_EQ(repository.GetInfoByID(48)->Name, u"TEXT");
  // 336 is CONCATENATE, the one text function registered with this result kind.
  EXPECT_EQ(repository.GetInfoByID(336)->ResultKind,
            SpreadSheetFunctionResultKind::frkNonArrayValue);
}

}  // namespace
}  // namespace qv::sheet
