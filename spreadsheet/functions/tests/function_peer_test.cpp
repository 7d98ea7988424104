// The function families against a real peer: a workbook of function calls over a small data
// sheet, written by openpyxl and recalculated on load by LibreOffice, gives our values.
// Skipped when the peers are missing (a failure with CI=true).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/text/locale_format.h"
#include "spreadsheet/formulas/tests/peer_recalc.h"
#include "spreadsheet/formulas/tests/test_sheet.h"
#include "spreadsheet/functions/functions.h"
#include "tests/support/peers.h"

namespace qv::sheet {
namespace {

using core::Variant;

// B1:C3 = 1, 10 / 2, 20 / 3, 30; B4 "x"; B5 4 (its row hidden); B6 a subtotal of B1:B2;
// D1:D2 apple, banana. One formula a row from A11 on.
constexpr const char kFunctionWriter[] = R"PY(
import sys, openpyxl
formulas = open(sys.argv[1], encoding="utf-8").read().split("\n")[:-1]
book = openpyxl.Workbook()
sheet = book.active
for row, (b, c) in enumerate([(1, 10), (2, 20), (3, 30), ("x", None), (4, None)], start=1):
    sheet.cell(row=row, column=2, value=b)
    if c is not None:
        sheet.cell(row=row, column=3, value=c)
sheet.cell(row=6, column=2, value="=SUBTOTAL(9,B1:B2)")
sheet.cell(row=1, column=4, value="apple")
sheet.cell(row=2, column=4, value="banana")
sheet.row_dimensions[5].hidden = True
for row, formula in enumerate(formulas, start=11):
    sheet.cell(row=row, column=1, value=formula)
book.save(sys.argv[2])
)PY";

// Entry i stands in cell A(11+i) both in our sheet and in the peer's workbook, and the loops take
// their length from this array, so a new formula only needs a line here. The formulas must stay
// clear of column A, where they are placed themselves. The subtotals rely on the prepared rows: 9
// over B1:B6 skips the nested subtotal in B6 and gives 1+2+3+4 = 10, while 109 also leaves out the
// hidden row and gives 6.
const char16_t* const kFunctionFormulas[] = {
    u"=SUBTOTAL(9,B1:B6)",
    u"=SUBTOTAL(109,B1:B6)",
    u"=SUBTOTAL(1,B1:B6)",
    u"=SUBTOTAL(102,B1:B6)",
    u"=SUBTOTAL(3,B1:B8)",
    u"=SUBTOTAL(104,B1:B6)",
    u"=SUBTOTAL(7,B1:B3)",
    u"=SUBTOTAL(110,B1:B6)",
    u"=SKEW(3,4,5,2,3,4,5,6,4,7)",
    u"=_xlfn.SKEW.P(3,4,5,2,3,4,5,6,4,7)",
    u"=SUMPRODUCT(B1:B3,C1:C3)",
    u"=SUMPRODUCT((C1:C3>15)*B1:B3)",
    u"=SUMX2MY2(B1:B3,C1:C3)",
    u"=SUMX2PY2(B1:B3,C1:C3)",
    u"=SUMXMY2(B1:B3,C1:C3)",
    u"=MMULT({1,2},{3;4})",
    u"=STDEV(B1:B3)",
    u"=STDEVP(B1:B3)",
    u"=VAR(1,2,3,4)",
    u"=VARP(B1:B5)",
    u"=VLOOKUP(2.5,B1:C3,2)",
    u"=VLOOKUP(2,B1:C3,2,FALSE)",
    u"=VLOOKUP(0,B1:C3,2)",
    u"=VLOOKUP(2,B1:C3,3)",
    u"=VLOOKUP(\"b*\",D1:D2,1,FALSE)",
    u"=HLOOKUP(20,C1:C3,1,FALSE)",
    u"=MATCH(2,B1:B3,0)",
    u"=MATCH(2.5,B1:B3)",
    u"=MATCH(25,{30,20,10},-1)",
    u"=MATCH(\"BANANA\",D1:D2,0)",
    u"=LOOKUP(2.5,B1:B3,C1:C3)",
    u"=INDEX(B1:C3,2,2)",
    u"=SUM(INDEX(B1:C3,0,2))",
    u"=INDEX(B1:C3,4,1)",
    u"=SUM(OFFSET(B1,0,0,3,1))",
    u"=OFFSET(B1,2,1)",
    u"=ADDRESS(2,3,4)",
    u"=ADDRESS(1,1)",
    u"=ADDRESS(70000,1)",
    u"=INDIRECT(\"C2\")",
    u"=ROW(B5)",
    u"=COLUMNS(B1:C3)",
    u"=ROWS(B1:C3)",
    u"=CHOOSE(2,\"a\",\"b\")",
    u"=IFERROR(1/0,5)",
    u"=_xlfn.IFNA(1/0,5)",
    u"=_xlfn.IFNA(MATCH(9,B1:B3,0),\"none\")",
    u"=MEDIAN(B1:B5)",
    u"=LARGE(C1:C3,2)",
    u"=SMALL(B1:B5,4)",
    u"=_xlfn.RANK.EQ(2,B1:B5)",
    u"=_xlfn.RANK.AVG(20,C1:C3,1)",
    u"=_xlfn.PERCENTILE.INC(B1:B5,0.3)",
    u"=_xlfn.PERCENTILE.EXC(B1:B5,0.3)",
    u"=_xlfn.QUARTILE.EXC(B1:B5,1)",
    u"=QUARTILE(B1:B5,3)",
    u"=_xlfn.MODE.SNGL(1,2,2,3,3)",
    u"=CORREL(B1:B5,C1:C5)",
    u"=RSQ(C1:C3,{1;2;4})",
    u"=SLOPE(C1:C3,B1:B3)",
    u"=INTERCEPT(C1:C3,{1;2;4})",
    u"=FORECAST(4,C1:C3,{1;2;4})",
    u"=STEYX(C1:C3,{1;2;4})",
    u"=_xlfn.COVARIANCE.S(B1:B3,C1:C3)",
    u"=_xlfn.NORM.S.DIST(1.5,TRUE)",
    u"=_xlfn.NORM.INV(0.3,1,2)",
    u"=NORMSDIST(-1)",
    u"=_xlfn.T.DIST.2T(1.5,5)",
    u"=TDIST(1.5,5,1)",
    u"=TINV(0.05,10)",
    u"=_xlfn.T.INV(0.9,4)",
    u"=_xlfn.CHISQ.DIST(3,4,TRUE)",
    u"=CHIINV(0.2,7)",
    u"=_xlfn.BINOM.DIST(3,10,0.3,TRUE)",
    u"=_xlfn.POISSON.DIST(3,2,FALSE)",
    u"=_xlfn.HYPGEOM.DIST(1,4,8,20,TRUE)",
    u"=_xlfn.GAMMA.INV(0.3,2.5,2)",
    u"=_xlfn.BETA.DIST(0.4,2,3,TRUE)",
    u"=_xlfn.WEIBULL.DIST(2,1.5,3,FALSE)",
    u"=_xlfn.EXPON.DIST(0.5,2,TRUE)",
    u"=PERMUT(10,3)",
    u"=_xlfn.GAMMA(-2.5)",
    u"=GAMMALN(10)",
    u"=_xlfn.GAUSS(1)",
    u"=STANDARDIZE(7,4,1.5)",
};

// Where LibreOffice differs on purpose: a column or row index past the table gives its
// Err:502 (invalid argument) where Excel and we give #REF!.
bool IsIntendedFunctionDifference(core::StringView formula, core::StringView theirs) {
  // Both parts must match, so another answer from the peer to these two formulas is still
  // compared. The texts have to equal their entries in the formula table character for character;
  // changing one there without changing it here brings the difference back as a failure.
  return theirs == u"Err:502" &&
         (formula == u"=VLOOKUP(2,B1:C3,3)" || formula == u"=INDEX(B1:C3,4,1)");
}

// Builds in memory the same sheet that the Python script writes for the peers, calculates it once
// in SetUp and then only reads results. The data in the two places must be changed together, or
// the values differ for reasons that have nothing to do with the functions.
class FunctionPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Fixes the user locale before anything is parsed or shown, so the result does not depend on
    // the machine's settings.
    platform::text::SetUserLocaleId(1033);
    RegisterSpreadSheetFunctions();
    sheet_ = book_.AddSheet(u"Sheet1");
    // Indexes count from 0 here, so column 1 is B and column 2 is C: row 0 writes 1 and 10 into B1
    // and C1, row 2 writes 3 and 30 into B3 and C3.
    for (int32_t row = 0; row < 3; ++row) {
      sheet_->SetValue(row, 1, Variant(row + 1));
      sheet_->SetValue(row, 2, Variant((row + 1) * 10));
    }
    sheet_->SetValue(u"B4", Variant(core::String(u"x")));
    sheet_->SetValue(u"B5", Variant(int32_t{4}));
    sheet_->SetFormula(u"B6", u"=SUBTOTAL(9,B1:B2)");
    sheet_->SetValue(u"D1", Variant(core::String(u"apple")));
    sheet_->SetValue(u"D2", Variant(core::String(u"banana")));
    // Row index 4 is the sheet's row 5, the one the script hides as row_dimensions[5].
    sheet_->SetRowHidden(4, true);
    for (size_t i = 0; i < std::size(kFunctionFormulas); ++i)
      sheet_->SetFormula(static_cast<int32_t>(10 + i), 0, kFunctionFormulas[i]);
    // A single calculation after all data and formulas are in place; OurText relies on it and does
    // not calculate again.
    book_.Controller().Calculate();
  }
  // The locale setting is not part of the fixture and would otherwise carry over into later tests
  // of the same process.
  void TearDown() override { platform::text::SetUserLocaleId(0); }

  // Addresses the cell by its name, which counts from 1: index 0 is A11, the cell SetUp filled as
  // row index 10. An error takes precedence over the value, and the decimal point is given
  // explicitly.
  core::String OurText(size_t index) {
    auto* f = sheet_->FormulaAt(u"A" + core::IntToStr(static_cast<int64_t>(11 + index)));
    if (f->ActualErrorCode() != FormulaError::ecNone) return ErrorCodeToText(f->ActualErrorCode());
    return FormulaValueToText(f->ActualValue(), u'.');
  }

  testing_sheet::TestWorkbook book_;
  testing_sheet::TestSheet* sheet_ = nullptr;
};

TEST_F(FunctionPeerTest, PeersCalculateTheSameValues) {
  std::vector<core::String> formulas(std::begin(kFunctionFormulas), std::end(kFunctionFormulas));
  std::string skip;
  const std::vector<testing_sheet::PeerLines> peers =
      testing_sheet::RecalculateInPeers(kFunctionWriter, formulas, skip);
  // Has to come before the loop: without peers there may be nothing to iterate over, and the test
  // would pass without comparing anything.
  if (!skip.empty()) QV_PEER_MISSING() << skip;
  for (const testing_sheet::PeerLines& peer : peers) {
    // A peer returns one line per sheet row, and the first ten belong to the data rows. Fatal,
    // because the loop below indexes up to this length without a further check.
    ASSERT_GE(peer.Lines.size(), 10 + std::size(kFunctionFormulas)) << peer.Peer;
    for (size_t i = 0; i < std::size(kFunctionFormulas); ++i) {
      const core::String& theirs = peer.Lines[10 + i];
      if (IsIntendedFunctionDifference(kFunctionFormulas[i], theirs)) continue;
      const core::String ours = OurText(i);
      double a, b;
      // Numbers are compared as numbers, since two programs may show different digits for the same
      // value. The variables a and b start uninitialised and are read only after both conversions
      // have succeeded.
      if (testing_sheet::TryShownNumber(theirs, a) && core::TryStrToFloat(ours, b)) {
        EXPECT_NEAR(a, b, 1e-9 * std::max(1.0, std::fabs(a)))
            << peer.Peer << " " << core::U8(kFunctionFormulas[i]);
        continue;
      }
      // Covers what is not a number on both sides: texts, logical values and errors. A number
      // against an error also ends here and fails with both texts shown.
      EXPECT_EQ(core::U8(theirs), core::U8(ours))
          << peer.Peer << " " << core::U8(kFunctionFormulas[i]);
    }
  }
}

}  // namespace
}  // namespace qv::sheet
