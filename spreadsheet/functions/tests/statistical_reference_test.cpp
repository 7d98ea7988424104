// The statistical kernels and inverses, and the distribution functions as worksheet
// formulas, over a grid against reference values that mpmath computes at 50 digits
// (statistical_reference.py); skipped without python3 and mpmath.
// Within 1e-12 relative in the body of each function; in the tails the rounded table of the
// normal function and the solvers' stop rules allow less.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "spreadsheet/formulas/tests/test_sheet.h"
#include "spreadsheet/functions/functions.h"
#include "spreadsheet/functions/statistical_kernels.h"
#include "spreadsheet/functions/statistical_solvers.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"

namespace qv::sheet {
namespace {

// A worksheet function's name (capitals), as against a kernel's.
bool StatReferenceIsFormula(const std::string& kernel) {
  return kernel.find_first_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos;
}

// The value of the formula NAME(arguments as the script wrote them); NaN for an error.
StatFloat StatReferenceFormula(const std::string& name, const std::vector<std::string>& args) {
  struct Book {
    testing_sheet::TestWorkbook Workbook;
    testing_sheet::TestSheet* Sheet = Workbook.AddSheet(u"Sheet1");
  };
  RegisterSpreadSheetFunctions();
  static Book book;
  std::string text = "=" + name + "(";
  for (size_t i = 0; i < args.size(); ++i) text += (i ? "," : "") + args[i];
  text += ")";
  auto* f = book.Sheet->SetFormula(u"A1", core::String(text.begin(), text.end()));
  book.Workbook.Controller().Calculate();
  double value = 0;
  if (f->ActualErrorCode() != FormulaError::ecNone || !f->ActualValue().TryAsDouble(value))
    return std::nanl("");
  return value;
}

// Our value of one reference line's kernel; false for an unknown kernel.
bool StatReferenceValue(const std::string& kernel, const std::vector<StatFloat>& a,
                        StatFloat& value) {
  const auto df = [&] { return static_cast<int32_t>(a[0]); };
  if (kernel == "GammaLn")
    value = StatGammaLn(a[0]);
  else if (kernel == "NormSDist")
    value = StatNormSDist(a[0]);
  else if (kernel == "NormSInv")
    value = StatNormSInv(a[0]);
  else if (kernel == "IncompleteBeta")
    value = StatIncompleteBeta(a[0], a[1], a[2]);
  else if (kernel == "IncompleteGamma")
    value = StatIncompleteGamma(a[0], a[1]);
  else if (kernel == "IncompleteGammaC")
    value = StatIncompleteGammaC(a[0], a[1]);
  else if (kernel == "TDist")
    value = StatTDist(df(), a[1]);
  else if (kernel == "BetaInv")
    value = StatBetaInv(a[0], a[1], a[2], 0, 1);
  else if (kernel == "GammaInv")
    value = StatGammaInv(a[0], a[1], 1);
  else if (kernel == "TInv")
    value = StatTInv(df(), a[1]);
  else
    return false;
  return true;
}

// The allowed error: relative in the body; in the tails of a probability an absolute
// 1e-15 near 1 and a looser relative bound near 0 (the normal function's table holds 15
// decimals); the gamma inverse's halving stops on the relative change of Q.
StatFloat StatReferenceTolerance(const std::string& kernel, const std::vector<StatFloat>& a,
                                 StatFloat expected) {
  const StatFloat magnitude = std::fabs(expected);
  if (kernel == "NormSDist") return 2e-15L;
  if (StatReferenceIsFormula(kernel)) {
    // Formulas give doubles: nothing below the double range counts. The normal function
    // carries its table's rounding; a sum from a term through log-gamma of millions loses
    // about n ln n ulps of that logarithm. A density or a quantile is no probability.
    constexpr StatFloat kDoubleFloor = 1e-300L;
    if (kernel == "NORM.DIST" && a.back() != 0) return 2e-15L;
    if (*std::max_element(a.begin(), a.end()) > 1e6L) return 1e-10L * magnitude + kDoubleFloor;
    if (kernel.find(".INV") != std::string::npos || a.back() == 0 || magnitude > 1)
      return 1e-12L * magnitude + kDoubleFloor;
    if (expected < 1e-6L) return 1e-10L * magnitude + kDoubleFloor;
  }
  if (kernel == "GammaLn") return 1e-13L * std::max<StatFloat>(1, magnitude);
  if (kernel == "GammaInv" && (a[0] < 0.01L || a[0] > 0.99L)) return 1e-10L * magnitude;
  if (kernel == "BetaInv" || kernel == "GammaInv" || kernel == "TInv" || kernel == "NormSInv")
    return 1e-12L * magnitude;
  if (expected > 1 - 1e-6L) return 1e-15L;
  if (expected < 1e-6L) return 1e-10L * magnitude;
  return 1e-12L * magnitude;
}

TEST(StatisticalReference, KernelsAndInversesMatchMpmath) {
  const char* script = std::getenv("QV_STATISTICAL_REFERENCE_SCRIPT");
  if (!script || test::FindProgram("python3").empty())
    QV_PEER_MISSING() << "python3 is not installed";
  std::string output;
  const int status = test::RunProgram({"python3", script}, output);
  if (status == 3) QV_PEER_MISSING() << "python3-mpmath is not installed";
  ASSERT_EQ(status, 0) << output;
  std::istringstream lines(output);
  std::string line;
  int32_t checked = 0;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string kernel;
    fields >> kernel;
    std::vector<std::string> words;
    for (std::string w; fields >> w;) words.push_back(w);
    ASSERT_GE(words.size(), 2u) << line;
    std::vector<StatFloat> args;
    for (size_t i = 0; i + 1 < words.size(); ++i)
      args.push_back(std::strtold(words[i].c_str(), nullptr));
    const StatFloat expected = std::strtold(words.back().c_str(), nullptr);
    StatFloat got = 0;
    if (StatReferenceIsFormula(kernel))
      got = StatReferenceFormula(kernel, std::vector<std::string>(words.begin(), words.end() - 1));
    else
      ASSERT_TRUE(StatReferenceValue(kernel, args, got)) << line;
    EXPECT_LE(std::fabs(got - expected), StatReferenceTolerance(kernel, args, expected))
        << line << " got " << static_cast<double>(got) << " relative error "
        << static_cast<double>(std::fabs(got / expected - 1));
    ++checked;
  }
  EXPECT_GT(checked, 0) << output;
}

}  // namespace
}  // namespace qv::sheet
