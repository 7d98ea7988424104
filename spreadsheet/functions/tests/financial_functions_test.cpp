// The financial functions: the annuity's closed forms at zero and other rates, payments at
// the start of a period, their domain errors, NPV over argument lists; and the names that
// are recognised only.
#include <gtest/gtest.h>

#include <cmath>

#include "spreadsheet/formulas/function_repository.h"
#include "spreadsheet/formulas/tests/test_sheet.h"
#include "spreadsheet/functions/functions.h"

namespace qv::sheet {
namespace {

// Calculates each formula in A1 and lets the test inspect the formula cell itself, because the
// tests need its value, its error code or its text. Cash-flow data, where a test needs it, goes
// into B1:B3, clear of the formula. The workbook is rebuilt for each test, while the function
// entries come from the shared repository.
class FinancialFunctionsBook : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterSpreadSheetFunctions();
    sheet_ = book_.AddSheet(u"Sheet1");
  }
  testing_sheet::TestCellFormula* Calculate(core::StringView text) {
    auto* formula = sheet_->SetFormula(u"A1", text);
    book_.Controller().Calculate();
    return formula;
  }
  testing_sheet::TestWorkbook book_;
  testing_sheet::TestSheet* sheet_ = nullptr;
};

TEST_F(FinancialFunctionsBook, AnnuitiesAndNetPresentValue) {
  // With rate 0.1 the range gives 110/1.1 + 121/1.21 = 200, so the text between the numbers takes
  // up no period. An empty argument does: in NPV(0.1,B1,,B3) the 121 moves to period 3 and is
  // divided by 1.331.
  sheet_->SetValue(u"B1", core::Variant(110.0));
  sheet_->SetValue(u"B2", core::Variant(core::String(u"x")));  // a text in a range is skipped
  sheet_->SetValue(u"B3", core::Variant(121.0));
  struct Case {
    const char16_t* Formula;
    double Expected;
  };
  // At rate 0 the closed form would divide by zero, so the sums are linear: 10 payments of 100
  // make 1000. At 0.1 two payments grow to 100*(1.1+1) = 210, and paying at the start multiplies
  // that by 1.1 to 231. A type of 2 is not reduced to 1; it enters the factor as 1 + 0.1*2 = 1.2.
  // Interest and principal of a period add up to PMT: -10 and -47.619 give -57.619.
  const Case cases[] = {
      {u"=FV(0,10,-100)", 1000},
      {u"=FV(0.1,2,-100)", 210},
      {u"=FV(0.1,2,-100,0,1)", 231},
      {u"=FV(0.1,2,0,-100)", 121},
      {u"=FV(-2,2,0,1)", -1},
      {u"=PV(0,10,-100)", 1000},
      {u"=PV(0.1,2,-100)", 100 / 1.1 + 100 / 1.21},
      {u"=PV(0.1,2,-100,0,1)", 100 + 100 / 1.1},
      {u"=PV(0.1,2,-100,0,2)", 100 * 1.2 * 2.1 / 1.21},  // the type as given
      {u"=PMT(0,10,1000)", -100},
      {u"=PMT(0.1,2,100)", -57.61904761904762},
      {u"=PMT(0.1,2,100,0,1)", -57.61904761904762 / 1.1},
      {u"=NPER(0,-100,1000)", 10},
      {u"=NPER(0.1,-200,1000)", std::log(2.0) / std::log(1.1)},
      {u"=NPER(0.1,0,-100,200)", std::log(2.0) / std::log(1.1)},
      {u"=IPMT(0.1,1,2,100)", -10},
      {u"=IPMT(0.1,2,2,100)", -5.238095238095238},
      {u"=PPMT(0.1,1,2,100)", -47.61904761904762},
      {u"=PPMT(0.1,2,2,100)", -52.38095238095238},
      {u"=PPMT(0.1,1,2,100,0,1)", -57.61904761904762 / 1.1},
      {u"=PPMT(0,1,4,100)", -25},
      {u"=IPMT(0.1,1,2,100,0,1)", 0},
      {u"=IPMT(0,1,2,100)", 0},
      {u"=IPMT(0.1,3,2,100)", 0.1 * (100 * (1 - 1.21) / (1 - 1.21) - 100)},
      {u"=NPV(0.1,110,121)", 200},
      {u"=NPV(0.1,B1:B3)", 200},
      {u"=NPV(0.1,B1,,B3)", 100 + 121 / 1.331},
  };
  for (const Case& c : cases) {
    auto* f = Calculate(c.Formula);
    // Fatal, so the first formula with an error ends the test and the rows after it are not tried.
    ASSERT_EQ(f->ActualErrorCode(), FormulaError::ecNone) << core::U8(c.Formula);
    double d = 0;
    f->ActualValue().TryAsDouble(d);
    // Absolute below 1 and relative above it: 1000 may be off by 1e-6.
    EXPECT_NEAR(d, c.Expected, 1e-9 * std::max(1.0, std::fabs(c.Expected))) << core::U8(c.Formula);
  }
  struct ErrorCase {
    const char16_t* Formula;
    const char16_t* Expected;
  };
  // At rate -1 the growth factor is 0, so zero periods mean 0^0 and give #NUM!, while -1 periods
  // divide by zero. At rate -2 half a period would need the root of -1. In NPER a payment of 100
  // only covers the interest on 1000 at 0.1, and 10 not even that, so the loan never ends.
  const ErrorCase errors[] = {
      {u"=FV(-1,0,100)", u"#NUM!"},        {u"=FV(-1,-1,100)", u"#DIV/0!"},
      {u"=FV(-2,0.5,1)", u"#NUM!"},        {u"=FV(\"x\",1,1)", u"#VALUE!"},
      {u"=PV(-1,10,-100)", u"#DIV/0!"},    {u"=PMT(0.1,0,1000)", u"#NUM!"},
      {u"=NPER(0.1,-100,1000)", u"#NUM!"}, {u"=NPER(0.1,-10,1000)", u"#NUM!"},
      {u"=NPER(-1,-10,1000)", u"#NUM!"},   {u"=IPMT(0.1,0,2,100)", u"#NUM!"},
      {u"=PPMT(0.1,1,0,100)", u"#NUM!"},   {u"=NPV(-1,1)", u"#DIV/0!"},
      {u"=NPV(0.1,\"x\")", u"#VALUE!"},    {u"=NPV(0.1,1,1/0)", u"#DIV/0!"},
      {u"=FV(10,1000,-1)", u"#NUM!"},  // beyond the double range
  };
  for (const ErrorCase& c : errors) {
    auto* f = Calculate(c.Formula);
    EXPECT_EQ(core::U8(ErrorCodeToText(f->ActualErrorCode())), core::U8(c.Expected))
        << core::U8(c.Formula);
  }
}

TEST_F(FinancialFunctionsBook, RecognisedOnlyNamesKeepTheirTextAndNumber) {
  auto* f = Calculate(u"=IRR(B1:B3)");
  EXPECT_EQ(f->ActualErrorCode(), FormulaError::ecName);
  EXPECT_EQ(f->AsText(), u"=IRR(B1:B3)");
  SpreadSheetFunctionsRepository& repository = SpreadSheetFunctionsRepository::Instance();
  // The lower-case spelling must find the entry too.
  SpreadSheetFunctionInfo* irr = repository.GetInfoByName(u"irr");
  ASSERT_NE(irr, nullptr);
  EXPECT_FALSE(irr->IsValid());
  EXPECT_EQ(irr->Token, 62);
  EXPECT_EQ(repository.GetInfoByName(u"_xlfn.RRI")->GetPrefix(), u"_xlfn.");
  // Lookup also works from the number back to the name, and this entry, unlike IRR, can be
  // calculated.
  EXPECT_EQ(repository.GetInfoByID(11)->Name, u"NPV");
  EXPECT_TRUE(repository.GetInfoByID(11)->IsValid());
}

}  // namespace
}  // namespace qv::sheet
