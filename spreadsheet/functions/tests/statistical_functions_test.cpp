// Counts, averages and extremes: which values the plain and the "A" functions take.
#include <gtest/gtest.h>

#include "spreadsheet/formulas/tests/test_sheet.h"
#include "spreadsheet/functions/functions.h"

namespace qv::sheet {
namespace {

TEST(StatisticalFunctions, CountsAveragesAndExtremes) {
  // The functions have to be registered before the first formula is set, because C2 and every case
  // below need them.
  RegisterSpreadSheetFunctions();
  testing_sheet::TestWorkbook book;
  testing_sheet::TestSheet* sheet = book.AddSheet(u"Sheet1");
  sheet->SetValue(u"B1", core::Variant(int32_t{1}));
  sheet->SetValue(u"B2", core::Variant(core::String(u"x")));  // a text in a range
  sheet->SetValue(u"B3", core::Variant(true));                // a Boolean in a range
  sheet->SetValue(u"C1", core::Variant(int32_t{4}));
  // The error in C2 arises from calculating a formula, so the cases on C1:C3 also cover a range
  // that must be calculated first.
  sheet->SetFormula(u"C2", u"=1/0");
  sheet->SetValue(u"C3", core::Variant(int32_t{-2}));
  sheet->SetValue(u"D1", core::Variant(core::String(u"a")));
  sheet->SetValue(u"D2", core::Variant(core::String(u"b")));
  struct Case {
    const char16_t* Formula;
    const char16_t* Expected;
  };
  // The "A" functions count a text in a range as 0 and TRUE as 1: B1:B3 averages (1 + 0 + 1) / 3,
  // and with 3 added VARA takes 1, 0, 1, 3, whose squared deviations of 4.75 over 3 give 1.5833.
  // The plain functions see just 1 and 3, variance 2. An omitted argument counts as 0, so
  // AVERAGE(1,,3) is 4/3. COUNT skips errors where AVERAGE passes them on. The values of
  // 3000000000 lie outside 32-bit integers, and the product of 1E200 and 1E200 outside doubles.
  const Case cases[] = {
      {u"=AVERAGE(B1:B3)", u"1"},
      {u"=AVERAGEA(B1:B3)", u"0.666666666666667"},
      {u"=AVERAGE(1,\"2\",TRUE)", u"1.33333333333333"},
      {u"=AVERAGE(1,\"x\")", u"#VALUE!"},
      {u"=AVERAGE(1,,3)", u"1.33333333333333"},
      {u"=AVERAGE(D1:D2)", u"#DIV/0!"},
      {u"=AVERAGE(C1:C3)", u"#DIV/0!"},
      {u"=COUNT(C1:C3)", u"2"},
      {u"=COUNTA(C1:C3)", u"3"},
      {u"=COUNT(B1:B3,\"3\",\"y\",1/0)", u"2"},
      {u"=COUNTA(B1:B3,1/0)", u"4"},
      {u"=COUNTBLANK(E1:E3)", u"3"},
      {u"=COUNTBLANK(B1:B5)", u"2"},
      {u"=MAX(C1,C3,B1:B3)", u"4"},
      {u"=MIN(C1,C3,B1:B3)", u"-2"},
      {u"=MAX(D1:D2)", u"0"},
      {u"=MAXA(D1:D2)", u"0"},
      {u"=MINA(B1:B3,5)", u"0"},
      {u"=MAXA(B1:B3,-5)", u"1"},
      {u"=MAX(-3000000000)", u"-3000000000"},
      {u"=MIN(3000000000)", u"3000000000"},
      {u"=MAX(C1:C3)", u"#DIV/0!"},
      {u"=MIN(1,\"x\")", u"#VALUE!"},
      // Spread around the mean.
      {u"=AVEDEV(2,4,9)", u"2.66666666666667"},
      {u"=AVEDEV(E1:E3)", u"#NUM!"},
      {u"=DEVSQ(2,4,9)", u"26"},
      {u"=DEVSQ(E1:E3)", u"0"},
      {u"=DEVSQ(C1:C3)", u"#DIV/0!"},
      {u"=GEOMEAN(2,8)", u"4"},
      {u"=GEOMEAN(2,0)", u"#NUM!"},
      {u"=GEOMEAN(E1:E3)", u"#NUM!"},
      {u"=GEOMEAN(1E200,1E200)", u"1E200"},
      {u"=STDEV.S(5)", u"#DIV/0!"},
      {u"=STDEV.P(5)", u"0"},
      {u"=STDEV.S(2,4,4,4,5,5,7,9)", u"2.1380899352994"},
      {u"=STDEV.P(2,4,4,4,5,5,7,9)", u"2"},
      {u"=VAR.S(B1:B3,3)", u"2"},
      {u"=VARA(B1:B3,3)", u"1.58333333333333"},
      {u"=VARPA(B1:B3,3)", u"1.1875"},
      {u"=VAR.P(B1:B3,3)", u"1"},
      {u"=STDEVA(1,\"x\")", u"#VALUE!"},
      {u"=STDEVPA(D1:D2)", u"0"},
      {u"=VARA(D1)", u"#DIV/0!"},
  };
  for (const Case& c : cases) {
    // None of the cases refers to A1, so the formula can be replaced there in each round without a
    // circular reference.
    auto* f = sheet->SetFormula(u"A1", c.Formula);
    book.Controller().Calculate();
    // An error is compared by its name and a number by its text form, so the expected digits also
    // fix how many digits are shown.
    const core::String text = f->ActualErrorCode() != FormulaError::ecNone
                                  ? ErrorCodeToText(f->ActualErrorCode())
                                  : FormulaValueToText(f->ActualValue(), u'.');
    EXPECT_EQ(core::U8(text), core::U8(c.Expected)) << core::U8(c.Formula);
  }
}

}  // namespace
}  // namespace qv::sheet
