// Operators and coercions against a real peer: formulas written to an .xlsx by openpyxl,
// recalculated on load by LibreOffice, exported as CSV and compared with our values.
// Skipped when the peers are missing (a failure with CI=true).
#include <gtest/gtest.h>

#include <cmath>

#include "platform/text/locale_format.h"
#include "spreadsheet/formulas/tests/peer_recalc.h"
#include "spreadsheet/formulas/tests/test_functions.h"
#include "spreadsheet/formulas/tests/test_sheet.h"
#include "tests/support/peers.h"

namespace qv::sheet {
namespace {

using core::Variant;

// Inputs in A1:A8, one formula a row from A11 on.
constexpr const char kWriter[] = R"PY(
import sys, openpyxl
formulas = open(sys.argv[1], encoding="utf-8").read().split("\n")[:-1]
book = openpyxl.Workbook()
sheet = book.active
for row, value in enumerate([3, "3", "abc", None, True, "ABC", "#N/A", "#DIV/0!"], start=1):
    sheet.cell(row=row, column=1, value=value)
for row, formula in enumerate(formulas, start=11):
    sheet.cell(row=row, column=1, value=formula)
book.save(sys.argv[2])
)PY";

const char16_t* const kFormulas[] = {
    u"=1+2*3",      u"=(1+2)*3",    u"=-2^2",     u"=2^3",
    u"=2*3^2",      u"=10-4-3",     u"=1/0",      u"=A4+A4",
    u"=A4*A4",      u"=A4/A4",      u"=A4^A4",    u"=A2+1",
    u"=\"3\"+1",    u"=A3+1",       u"=TRUE+1",   u"=A5*2",
    u"=50%",        u"=--1",        u"=1-+1",     u"=\"a\"&1&TRUE",
    u"=1+2&\"x\"",  u"=A1&A4",      u"=A3=A6",    u"=\"abc\"<\"ABD\"",
    u"=A4=\"\"",    u"=\"\"=A4",    u"=A4=0",     u"=1<\"a\"",
    u"=\"a\">1",    u"=A1>A3",      u"=A4=FALSE", u"=1<>1",
    u"=A7+1",       u"=A7+A8",      u"=A8+A7",    u"=A8&A7",
    u"=1E308*10",   u"=0.1+0.2",    u"=7/2",      u"=-A1",
    u"=A1%",        u"=\"1.5\"*2",  u"=A2&A3",    u"=A1=\"3\"",
    u"=\"a\"<TRUE", u"=(-8)^(1/3)", u"=0^0",      u"=0.1+0.2=0.3",
};

// Where LibreOffice differs from us on purpose: it takes Booleans as the numbers 1 and 0
// (we order them above texts and write them as TRUE and FALSE, as Excel does), takes odd
// roots of negative numbers, gives 1 for 0^0, and lets the left operand's error win
// (we read the right operand first).
bool IsIntendedDifference(core::StringView formula) {
  for (const char16_t* f :
       {u"=\"a\"<TRUE", u"=(-8)^(1/3)", u"=0^0", u"=A4^A4", u"=\"a\"&1&TRUE", u"=A7+A8", u"=A8+A7"})
    if (formula == f) return true;
  return false;
}

class FormulaPeerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::text::SetUserLocaleId(1033);
    testing_sheet::RegisterTestFunctions();
    sheet_ = book_.AddSheet(u"Sheet1");
    sheet_->SetValue(u"A1", Variant(int32_t{3}));
    sheet_->SetValue(u"A2", Variant(core::String(u"3")));
    sheet_->SetValue(u"A3", Variant(core::String(u"abc")));
    sheet_->SetValue(u"A5", Variant(true));
    sheet_->SetValue(u"A6", Variant(core::String(u"ABC")));
    sheet_->SetError(u"A7", FormulaError::ecNA);
    sheet_->SetError(u"A8", FormulaError::ecDivByZero);
    for (size_t i = 0; i < std::size(kFormulas); ++i)
      sheet_->SetFormula(static_cast<int32_t>(10 + i), 0, kFormulas[i]);
    book_.Controller().Calculate();
  }
  void TearDown() override { platform::text::SetUserLocaleId(0); }

  core::String OurText(size_t index) {
    auto* f = sheet_->FormulaAt(u"A" + core::IntToStr(static_cast<int64_t>(11 + index)));
    const Variant value = f->ActualValue();
    if (f->ActualErrorCode() != FormulaError::ecNone) return ErrorCodeToText(f->ActualErrorCode());
    return FormulaValueToText(value, u'.');
  }

  // Compares the peer's lines (row 1 first) with ours.
  void Compare(const std::vector<core::String>& lines, const char* peer) {
    ASSERT_GE(lines.size(), 10 + std::size(kFormulas)) << peer;
    for (size_t i = 0; i < std::size(kFormulas); ++i) {
      if (IsIntendedDifference(kFormulas[i])) continue;
      const core::String& theirs = lines[10 + i];
      const core::String ours = OurText(i);
      double a, b;
      if (testing_sheet::TryShownNumber(theirs, a) && core::TryStrToFloat(ours, b)) {
        EXPECT_NEAR(a, b, 1e-9 * std::max(1.0, std::fabs(a)))
            << peer << " " << core::U8(kFormulas[i]);
        continue;
      }
      EXPECT_EQ(core::U8(theirs), core::U8(ours)) << peer << " " << core::U8(kFormulas[i]);
    }
  }

  testing_sheet::TestWorkbook book_;
  testing_sheet::TestSheet* sheet_ = nullptr;
};

TEST_F(FormulaPeerTest, PeersCalculateTheSameValues) {
  const std::vector<core::String> formulas(std::begin(kFormulas), std::end(kFormulas));
  std::string skip;
  const std::vector<testing_sheet::PeerLines> peers =
      testing_sheet::RecalculateInPeers(kWriter, formulas, skip);
  if (!skip.empty()) QV_PEER_MISSING() << skip;
  for (const testing_sheet::PeerLines& peer : peers) Compare(peer.Lines, peer.Peer);
}

}  // namespace
}  // namespace qv::sheet
