// The statistical kernels and inversion solvers against reference values computed at 50
// digits, their identities and the edge cases of their branches.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "spreadsheet/functions/statistical_kernels.h"
#include "spreadsheet/functions/statistical_solvers.h"

namespace qv::sheet {
namespace {

// This is the gamma function at 1/2, kept in extended precision so that the ratios below are not
// limited by the rounding of a double.
constexpr StatFloat kSqrtPi = 1.77245385090551602729816748334114518L;

TEST(StatisticalKernels, AgreeWithReferenceValues) {
  struct Case {
    std::string Kernel;
    // Arguments in the order of the kernel's own parameters; those a kernel does not take are 0 in
    // the table and appear in the failure message all the same.
    StatFloat A, B, C;
    StatFloat Expected;
  };
  // Arguments exactly representable in binary; expected values at 50 digits.
  const Case cases[] = {
      {"GammaLn", 0.25, 0, 0, 1.28802252469807745737061L},
      {"GammaLn", 3.5, 0, 0, 1.200973602347074224816022L},
      {"GammaLn", 7.75, 0, 0, 8.025458396315983871200245L},
      {"GammaLn", 42.5, 0, 0, 115.9000704704145301234203L},
      {"GammaLn", 170.5, 0, 0, 704.00442773420467079179L},
      {"NormSDist", -3.25, 0, 0, 0.0005770250423907670429169193L},
      {"NormSDist", -0.75, 0, 0, 0.2266273523768681993270622L},
      {"NormSDist", 0.375, 0, 0, 0.6461697666727237943731628L},
      {"NormSDist", 1.5, 0, 0, 0.933192798731141933995506L},
      {"NormSDist", 2.625, 0, 0, 0.9956675516369874413739596L},
      {"NormSDist", 4.125, 0, 0, 0.9999814632621537980069402L},
      {"NormSInv", 0.0009765625, 0, 0, -3.09726907819878446236483L},
      {"NormSInv", 0.046875, 0, 0, -1.675939722773443913426756L},
      {"NormSInv", 0.25, 0, 0, -0.674489750196081743202227L},
      {"NormSInv", 0.8125, 0, 0, 0.8871465590188760566856643L},
      {"NormSInv", 0.999755859375, 0, 0, 3.487104104114431106830138L},
      {"IncompleteBeta", 0.125, 0.5, 3, 0.6097414919801967422323687L},
      {"IncompleteBeta", 0.375, 2.5, 15, 0.9885826877076692936837468L},
      {"IncompleteBeta", 0.875, 10, 2, 0.5919200463686138391494751L},
      {"IncompleteBeta", 0.5, 100, 120, 0.9117960627949818021302247L},
      {"IncompleteBeta", 0.96875, 0.25, 0.75, 0.9774664968868680838953128L},
      {"IncompleteBeta", 0.0625, 40, 1.5, 4.775973914087858420275399e-48L},
      {"IncompleteGamma", 0.5, 0.25, 0, 0.5204998778130465376827467L},
      {"IncompleteGammaC", 0.5, 0.25, 0, 0.4795001221869534623172533L},
      {"IncompleteGamma", 2.5, 4, 0, 0.8437643724222776725435637L},
      {"IncompleteGammaC", 2.5, 4, 0, 0.1562356275777223274564363L},
      {"IncompleteGamma", 10, 3.5, 0, 0.003314944264632362891703965L},
      {"IncompleteGammaC", 10, 3.5, 0, 0.996685055735367637108296L},
      {"IncompleteGamma", 30, 35, 0, 0.8229545478999403032841425L},
      {"IncompleteGammaC", 30, 35, 0, 0.1770454521000596967158575L},
      {"IncompleteGamma", 0.25, 6, 0, 0.9998393546741456525376941L},
      {"IncompleteGammaC", 0.25, 6, 0, 0.0001606453258543474623059374L},
      {"TDist", 1, -3.5, 0, 0.08858553278290474887587605L},
      {"TDist", 3, 0.75, 0, 0.7461427102879328938048104L},
      {"TDist", 4, -1.25, 0, 0.1397198216832315802393006L},
      {"TDist", 10, 2.5, 0, 0.9842765778816955978752801L},
      {"TDist", 25, -6, 0, 0.000001442663829449429885795401L},
  };
  for (const Case& c : cases) {
    // A name that matches none of the branches leaves 0 here. The ratio below is then 0 and the
    // error 1, far above the tolerance, so a misspelt row fails instead of passing unnoticed.
    StatFloat got = 0;
    if (c.Kernel == "GammaLn") got = StatGammaLn(c.A);
    if (c.Kernel == "NormSDist") got = StatNormSDist(c.A);
    if (c.Kernel == "NormSInv") got = StatNormSInv(c.A);
    if (c.Kernel == "IncompleteBeta") got = StatIncompleteBeta(c.A, c.B, c.C);
    if (c.Kernel == "IncompleteGamma") got = StatIncompleteGamma(c.A, c.B);
    if (c.Kernel == "IncompleteGammaC") got = StatIncompleteGammaC(c.A, c.B);
    // The degrees of freedom are whole numbers in the table, so the cast loses nothing.
    if (c.Kernel == "TDist") got = StatTDist(static_cast<int32_t>(c.A), c.B);
    // The normal function's table holds 15 decimals, which limits its lower tail.
    const StatFloat tolerance = c.Kernel == "NormSDist" ? 1e-15L / c.Expected : 1e-13L;
    // The error is relative, which lets a value such as 4.8e-48 be checked as strictly as one near
    // 1; no expected value may be 0. For NormSDist, dividing 1e-15 by the expected value turns
    // this into an absolute bound: at 0.000577 the relative allowance is about 1.7e-12.
    EXPECT_LE(std::fabs(got / c.Expected - 1), tolerance)
        << c.Kernel << "(" << static_cast<double>(c.A) << ", " << static_cast<double>(c.B) << ", "
        << static_cast<double>(c.C) << ") = " << static_cast<double>(got);
  }
}

// Exact comparisons mark results that must come out without rounding error, such as limits,
// centres and small integers. The others allow a few units of the last digits.
TEST(StatisticalKernels, EdgesOfTheirBranches) {
  EXPECT_EQ(StatNormSDist(0), 0.5L);
  // The true value differs from 1 by about 1e-19; far out on either side the function is expected
  // to settle on exactly 1 or 0.
  EXPECT_EQ(StatNormSDist(9), 1.0L);
  EXPECT_EQ(StatNormSDist(40), 1.0L);
  EXPECT_EQ(StatNormSDist(-9), 0.0L);
  EXPECT_EQ(StatNormSDist(2), 0.977249868051821L);  // a table point: no integral
  // The first number is the standard deviation. With the point and the mean both 1, the density is
  // 1 / (2 * sqrt(2 * pi)) = 0.19947; a deviation of 1 would double it.
  EXPECT_NEAR(static_cast<double>(StatNormDist(false, 2, 1, 1)), 0.19947114020071635, 1e-16);
  // The logarithm is 0 at 1 and at 2, so the tolerance has to be absolute here.
  EXPECT_NEAR(static_cast<double>(StatGammaLn(1)), 0, 1e-14);
  EXPECT_NEAR(static_cast<double>(StatGammaLn(2)), 0, 1e-14);
  EXPECT_NEAR(static_cast<double>(StatGamma(0.5L) / kSqrtPi), 1, 1e-15);
  // A negative argument follows from gamma(x + 1) = x * gamma(x): sqrt(pi) / -0.5 = -2 * sqrt(pi).
  EXPECT_NEAR(static_cast<double>(StatGamma(-0.5L) / (-2 * kSqrtPi)), 1, 1e-15);
  // Choosing more than there are gives 0, not an error.
  EXPECT_EQ(StatCombination(5, 7), 0);
  EXPECT_EQ(StatCombination(7, 7), 1);
  EXPECT_EQ(StatCombination(10, 3), 120);
  EXPECT_EQ(StatCombination(10, 7), 120);
  EXPECT_NEAR(static_cast<double>(StatCombination(50, 25) / 126410606437752.0L), 1, 1e-15);
  EXPECT_EQ(StatFactorial(0), 1);
  EXPECT_EQ(StatFactorial(20), 2432902008176640000.0L);
  // Past the extended range, and products too long to form, end at once.
  EXPECT_TRUE(std::isinf(StatFactorial(2000000000)));
  EXPECT_TRUE(std::isinf(StatCombination(2000000000, 1000000000)));
  // This equals choosing 2 out of 2000000000, which is 2000000000 * 1999999999 / 2. A product over
  // the larger count would need almost two billion factors, so the symmetry has to be used.
  EXPECT_NEAR(static_cast<double>(StatCombination(2000000000, 1999999998)), 1999999999e9, 1e3);
  EXPECT_EQ(StatNormSInv(0.5L), 0);
  EXPECT_NEAR(static_cast<double>(StatNormSInv(0.975L)), 1.959963984540054, 1e-15);
  // Deep in the lower tail the probability must not be formed as 1 minus something, which would
  // round it away.
  EXPECT_NEAR(static_cast<double>(StatNormSInv(1e-300L)), -37.047096299361196, 1e-13);
  EXPECT_NEAR(static_cast<double>(StatIncompleteBeta(0.5L, 2, 2)), 0.5, 1e-15);
  // The last two arguments are the bounds of the interval: (15 - 10) / (20 - 10) = 0.5, the centre
  // of a symmetric distribution.
  EXPECT_NEAR(static_cast<double>(StatBetaDist(true, 15, 2, 2, 10, 20)), 0.5, 1e-15);
  EXPECT_EQ(StatBetaDist(true, 20, 2, 2, 10, 20), 1);
  // The density is divided by the width of the interval: 6 * 0.5 * 0.5 / 10 = 0.15.
  EXPECT_NEAR(static_cast<double>(StatBetaDist(false, 15, 2, 2, 10, 20)), 0.15, 1e-15);
  EXPECT_EQ(StatGammaDist(true, 0, 2, 3), 0);
  // With shape 1 the gamma distribution is the exponential one, so scale 2 at the point 2 gives
  // exp(-1) / 2.
  EXPECT_NEAR(static_cast<double>(StatGammaDist(false, 2, 1, 2)), std::exp(-1.0) / 2, 1e-16);
  EXPECT_EQ(StatTDist(7, 0), 0.5L);
  // With one degree of freedom the distribution function is 1/2 + atan(t) / pi, so t = 1 gives
  // 0.75, and the density at 0 is 1 / pi.
  EXPECT_NEAR(static_cast<double>(StatTDist(1, 1)), 0.75, 1e-16);
  EXPECT_NEAR(static_cast<double>(StatTDensity(1, false, 0)), 1 / 3.141592653589793, 1e-16);
  // Many degrees of freedom: close to the normal function, without a long series.
  EXPECT_NEAR(static_cast<double>(StatTDist(2000000000, 0.5L)),
              static_cast<double>(StatNormSDist(0.5L)), 1e-9);
}

// These checks need no reference values, so they can cover many more arguments than the table.
// Errors that cancel in a sum would escape them, which is why both tests are needed.
TEST(StatisticalKernels, IdentitiesOverAGrid) {
  const StatFloat xs[] = {0.001L, 0.2L, 0.5L, 0.8L, 0.999L};
  // The shapes run from below 1, where the density is unbounded at the ends, up to 300, where it
  // is a narrow peak.
  const StatFloat shapes[] = {0.3L, 1, 2.5L, 20, 300};
  for (StatFloat x : xs)
    for (StatFloat a : shapes)
      for (StatFloat b : shapes) {
        // Swapping the shapes and reflecting x gives the complement. The two calls work on
        // opposite sides of the distribution, so together they test both.
        const StatFloat sum = StatIncompleteBeta(x, a, b) + StatIncompleteBeta(1 - x, b, a);
        EXPECT_NEAR(static_cast<double>(sum), 1, 1e-14)
            << static_cast<double>(x) << " " << static_cast<double>(a) << " "
            << static_cast<double>(b);
      }
  // The lower and upper functions must add up to 1, whether x lies far below the shape or far
  // above it.
  for (StatFloat a : shapes)
    for (StatFloat x : {0.01L, 0.9L, 3.0L, 40.0L, 500.0L})
      EXPECT_NEAR(static_cast<double>(StatIncompleteGamma(a, x) + StatIncompleteGammaC(a, x)), 1,
                  1e-15);
  for (int32_t df : {1, 2, 5, 30})
    for (StatFloat t : {0.1L, 1.5L, 2.5L, 8.0L})
      EXPECT_NEAR(static_cast<double>(StatTDist(df, t) + StatTDist(df, -t)), 1, 1e-15);
}

// First come inverses known in closed form, then round trips: each solver's result goes back into
// its kernel and must return the probability it started from.
TEST(StatisticalSolvers, InvertTheirKernels) {
  EXPECT_NEAR(static_cast<double>(StatBetaInv(0.5L, 2, 2, 0, 1)), 0.5, 1e-14);
  // The solution 0.5 on the unit interval is mapped to 10 + 0.5 * 10 = 15.
  EXPECT_NEAR(static_cast<double>(StatBetaInv(0.5L, 2, 2, 10, 20)), 15, 1e-13);
  EXPECT_EQ(StatGammaInv(0, 2, 3), 0);
  EXPECT_EQ(StatTInv(5, 0.5L), 0);
  // For one degree of freedom the inverse is tan(pi * (p - 0.5)), which is 1 at 0.75.
  EXPECT_NEAR(static_cast<double>(StatTInv(1, 0.75L)), 1, 1e-13);
  // Small and large shapes, both sides of 0.5 (the reflected start when both exceed 1).
  for (StatFloat p : {0.001L, 0.05L, 0.3L, 0.5L, 0.7L, 0.95L, 0.999L})
    for (StatFloat a : {0.5L, 1.0L, 2.0L, 8.0L, 60.0L})
      for (StatFloat b : {0.7L, 3.0L, 20.0L}) {
        const StatFloat x = StatBetaInv(p, a, b, 0, 1);
        // Dividing by p makes the error relative, so 0.001 has to be met to as many digits as
        // 0.999.
        EXPECT_NEAR(static_cast<double>(StatIncompleteBeta(x, a, b) / p), 1, 1e-12)
            << static_cast<double>(p) << " " << static_cast<double>(a) << " "
            << static_cast<double>(b) << " x=" << static_cast<double>(x);
      }
  for (StatFloat p : {0.01L, 0.3L, 0.5L, 0.8L, 0.999999L})
    for (StatFloat alpha : {0.5L, 1.0L, 3.0L, 20.0L, 200.0L}) {
      // The last argument is the scale. The kernel knows no scale, so x is divided by 2 before the
      // check.
      const StatFloat x = StatGammaInv(p, alpha, 2);
      EXPECT_NEAR(static_cast<double>(StatIncompleteGamma(alpha, x / 2) / p), 1, 1e-12)
          << static_cast<double>(p) << " " << static_cast<double>(alpha);
    }
  for (int32_t df : {1, 2, 4, 15, 100})
    for (StatFloat p : {0.001L, 0.1L, 0.3L, 0.6L, 0.9L, 0.9999L}) {
      const StatFloat t = StatTInv(df, p);
      EXPECT_NEAR(static_cast<double>(StatTDist(df, t) / p), 1, 1e-12)
          << df << " " << static_cast<double>(p);
      // The distribution is symmetric, so the inverses at p and 1 - p must cancel. The allowance
      // grows with t, which is about -318 for one degree of freedom at 0.001, and the added 1e-12
      // covers values near 0.
      EXPECT_NEAR(static_cast<double>(t + StatTInv(df, 1 - p)), 0,
                  1e-9 * std::fabs(static_cast<double>(t)) + 1e-12)
          << df << " " << static_cast<double>(p);
    }
}

}  // namespace
}  // namespace qv::sheet
