// The math functions of one value: results, domain errors and the rounding tolerances.
#include <gtest/gtest.h>

#include <cmath>

#include "spreadsheet/formulas/tests/test_sheet.h"
#include "spreadsheet/functions/functions.h"

namespace qv::sheet {
namespace {

class MathFunctionsBook : public ::testing::Test {
 protected:
  void SetUp() override {
    // This runs before each test in the same process, so registration has to bear being repeated.
    RegisterSpreadSheetFunctions();
    sheet_ = book_.AddSheet(u"Sheet1");
  }
  // The formula goes into A1 each time and replaces the previous one, so callers read the result
  // before they call again. No formula passed here may refer to A1, or it would refer to itself.
  testing_sheet::TestCellFormula* Calculate(core::StringView text) {
    auto* formula = sheet_->SetFormula(u"A1", text);
    book_.Controller().Calculate();
    return formula;
  }
  testing_sheet::TestWorkbook book_;
  testing_sheet::TestSheet* sheet_ = nullptr;
};

TEST_F(MathFunctionsBook, ValuesOfOneArgumentAndRounding) {
  struct Case {
    const char16_t* Formula;
    double Expected;
  };
  // The double nearest to 1.005 lies slightly below it, so scaling by 100 and rounding naively
  // would give 1 rather than 1.01. Halves round away from zero: -2.5 becomes -3. INT goes down,
  // -8.9 to -9, where TRUNC goes towards zero, to -8. MOD takes the sign of the divisor: -3 - 2 *
  // floor(-1.5) = 1, and 3 - (-2) * floor(-1.5) = -1.
  const Case cases[] = {
      {u"=ABS(-2.5)", 2.5},
      {u"=ROUND(1.005,2)", 1.01},
      {u"=ROUND(-2.5,0)", -3},
      {u"=ROUND(1234.5,-2)", 1200},
      {u"=ROUNDDOWN(2.99,1)", 2.9},
      {u"=ROUNDDOWN(-2.99,0)", -2},
      {u"=ROUNDUP(2.01,0)", 3},
      {u"=ROUNDUP(-2.01,1)", -2.1},
      {u"=TRUNC(-8.9)", -8},
      {u"=TRUNC(8.96,1)", 8.9},
      {u"=EVEN(1.5)", 2},
      {u"=EVEN(3)", 4},
      {u"=EVEN(-1)", -2},
      {u"=EVEN(0)", 0},
      {u"=ODD(0)", 1},
      {u"=ODD(-0.5)", -1},
      {u"=ODD(1.5)", 3},
      {u"=INT(-8.9)", -9},
      {u"=SIGN(-3)", -1},
      {u"=MOD(-3,2)", 1},
      {u"=MOD(3,-2)", -1},
      {u"=POWER(2,10)", 1024},
      {u"=LOG(100)", 2},
      {u"=LOG(8,2)", 3},
      {u"=FACT(5)", 120},
      {u"=FACT(0)", 1},
      {u"=DEGREES(PI())", 180},
      {u"=ATAN2(1,1)", std::atan(1.0)},
      {u"=SQRT(16)", 4},
      {u"=ACOT(0)", std::acos(0.0)},
  };
  for (const Case& c : cases) {
    auto* f = Calculate(c.Formula);
    // ASSERT rather than EXPECT: after an error there is no number to compare, so the test ends
    // here and names the formula.
    ASSERT_EQ(f->ActualErrorCode(), FormulaError::ecNone) << core::U8(c.Formula);
    double d = 0;
    ASSERT_TRUE(f->ActualValue().TryAsDouble(d)) << core::U8(c.Formula);
    // The tolerance is relative above 1 and absolute below it: 1200 may be off by 1.2e-9, while an
    // expected 0 still allows 1e-12.
    EXPECT_NEAR(d, c.Expected, 1e-12 * std::max(1.0, std::fabs(c.Expected))) << core::U8(c.Formula);
  }
}

TEST_F(MathFunctionsBook, SumsAndProductsOverArguments) {
  sheet_->SetValue(u"B1", core::Variant(int32_t{2}));
  sheet_->SetValue(u"B2", core::Variant(core::String(u"5")));  // a text in a range: ignored
  sheet_->SetValue(u"B3", core::Variant(true));                // a Boolean in a range: ignored
  sheet_->SetValue(u"B4", core::Variant(3.5));
  struct Case {
    const char16_t* Formula;
    const char16_t* Expected;
  };
  // A text or Boolean written as an argument does count, unlike one in a range: 5.5 + 1 + 1 = 7.5.
  // A product that meets no number at all is 0, not the empty product 1.
  const Case cases[] = {
      {u"=SUM(B1:B4)", u"5.5"},       {u"=SUM(B1:B4,\"1\",TRUE)", u"7.5"},
      {u"=SUM(1,\"x\")", u"#VALUE!"}, {u"=SUMSQ(B1:B4)", u"16.25"},
      {u"=PRODUCT(B1:B4)", u"7"},     {u"=PRODUCT(B2:B3)", u"0"},
      {u"=SUM(B1,1/0)", u"#DIV/0!"},  {u"=SUM(B9:B12)", u"0"},
  };
  for (const Case& c : cases) {
    auto* f = Calculate(c.Formula);
    // Errors and values are both turned into text, so one column of expectations serves for both.
    // The decimal separator is passed explicitly to match the "." in the table.
    const core::String text = f->ActualErrorCode() != FormulaError::ecNone
                                  ? ErrorCodeToText(f->ActualErrorCode())
                                  : FormulaValueToText(f->ActualValue(), u'.');
    EXPECT_EQ(core::U8(text), core::U8(c.Expected)) << core::U8(c.Formula);
  }
}

TEST_F(MathFunctionsBook, TextsAndRandomNumbers) {
  // 255 is FF in base 16; the third argument pads it with zeros to four digits.
  auto* base = Calculate(u"=BASE(255,16,4)");
  EXPECT_EQ(base->ActualValue().AsString(), u"00FF");
  for (int i = 0; i < 20; ++i) {
    // The start value lies outside the range of RAND, so a d that was never set could not pass the
    // first check.
    double d = -1;
    Calculate(u"=RAND()")->ActualValue().TryAsDouble(d);
    EXPECT_TRUE(d >= 0 && d < 1);
    // Both bounds are possible results here, whereas RAND excludes 1; the comparison with trunc
    // demands a whole number.
    Calculate(u"=RANDBETWEEN(-2,2)")->ActualValue().TryAsDouble(d);
    EXPECT_TRUE(d >= -2 && d <= 2 && d == std::trunc(d)) << d;
  }
}

TEST_F(MathFunctionsBook, DomainErrors) {
  struct Case {
    const char16_t* Formula;
    FormulaError Expected;
  };
  // The error tells the cause: a zero divisor gives #DIV/0!, as with LOG(10,1), where the
  // logarithm of the base is 0, and an argument outside the domain or a result too large gives
  // #NUM!. 170! is the last factorial that a double can hold, so 171 is the first to fail. A
  // negative base with a fractional exponent has no real result.
  const Case cases[] = {
      {u"=ACOS(2)", FormulaError::ecNUM},
      {u"=ATANH(1)", FormulaError::ecNUM},
      {u"=LN(0)", FormulaError::ecNUM},
      {u"=SQRT(-1)", FormulaError::ecNUM},
      {u"=COT(0)", FormulaError::ecDivByZero},
      {u"=ATAN2(0,0)", FormulaError::ecDivByZero},
      {u"=LOG(10,1)", FormulaError::ecDivByZero},
      {u"=POWER(0,0)", FormulaError::ecNUM},
      {u"=POWER(0,-1)", FormulaError::ecDivByZero},
      {u"=POWER(-8,-1/3)", FormulaError::ecNUM},
      {u"=MOD(1,0)", FormulaError::ecDivByZero},
      {u"=FACT(171)", FormulaError::ecNUM},
      {u"=FACT(1E9)", FormulaError::ecNUM},
      {u"=SQRTPI(TRUE)", FormulaError::ecValue},
      {u"=ROUND(1,1E9)", FormulaError::ecNUM},
      {u"=EXP(1000)", FormulaError::ecNUM},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Calculate(c.Formula)->ActualErrorCode(), c.Expected) << core::U8(c.Formula);
}

}  // namespace
}  // namespace qv::sheet
