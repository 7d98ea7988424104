// The statistical kernels and inverses over a grid against reference values that mpmath
// computes at 50 digits (statistical_reference.py); skipped without python3 and mpmath.
// Within 1e-12 relative in the body of each function; in the tails the rounded table of the
// normal function and the solvers' stop rules allow less.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "spreadsheet/functions/statistical_kernels.h"
#include "spreadsheet/functions/statistical_solvers.h"
#include "tests/support/run_program.h"

namespace qv::sheet {
namespace {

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
  if (!script || test::FindProgram("python3").empty()) GTEST_SKIP() << "python3 is not installed";
  std::string output;
  const int status = test::RunProgram({"python3", script}, output);
  if (status == 3) GTEST_SKIP() << "python3-mpmath is not installed";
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
