// The special functions under the statistical functions, in extended precision: log-gamma
// and Gamma, factorials and binomial coefficients, the standard normal density,
// distribution and inverse, the regularized incomplete beta and gamma functions and
// Student's t. None checks its domain: the function procedures validate first.
#pragma once

#include <cstdint>

namespace qv::sheet {

using StatFloat = long double;

namespace stat_kernels {

inline constexpr StatFloat kMachEp = 1.1102230246251565404236316680908203125e-16L;  // 2^-53
inline constexpr StatFloat kMaxGam = 171.624376956302725L;
inline constexpr StatFloat kMaxLog = 709.78271289338399674L;
inline constexpr StatFloat kMinLog = -745.13321910194120762L;
inline constexpr StatFloat kBig = 4503599627370496.0L;                             // 2^52
inline constexpr StatFloat kBigInv = 2.220446049250313080847263336181640625e-16L;  // 2^-52

}  // namespace stat_kernels

// ln Gamma(x), x > 0, by the Stirling series after shifting x to 7 or above.
StatFloat StatGammaLn(StatFloat x);
// Gamma(x), x not 0 or a negative integer (reflection below 0).
StatFloat StatGamma(StatFloat x);
// ln Gamma(a+b) - ln Gamma(a) - ln Gamma(b), that is -ln B(a,b).
StatFloat StatInvBeta(StatFloat a, StatFloat b);
// n!, 1 for n < 2 (infinite past the extended range).
StatFloat StatFactorial(int32_t n);
// C(n, k); 0 when n < k, 1 when n = k.
StatFloat StatCombination(int32_t n, int32_t k);
// The integral of f from lo to hi by composite Simpson, the panels doubled until two sums
// agree to 1e-15 or the panels are 1e-7 wide.
StatFloat StatSimpson(StatFloat (*f)(StatFloat), StatFloat lo, StatFloat hi);
StatFloat StatNormSDensity(StatFloat z);
// Phi(z): the table value at the nearest integer plus the integral from there to z.
StatFloat StatNormSDist(StatFloat z);
// Phi((x - mu)/sigma), or the density phi((x - mu)/sigma)/sigma.
StatFloat StatNormDist(bool cumulative, StatFloat sigma, StatFloat mu, StatFloat x);
// z with Phi(z) = p, 0 < p < 1.
StatFloat StatNormSInv(StatFloat p);
// I_x(a, b), 0 < x < 1, a, b > 0.
StatFloat StatIncompleteBeta(StatFloat x, StatFloat a, StatFloat b);
// The beta distribution function, or its density, on [lower, upper].
StatFloat StatBetaDist(bool cumulative, StatFloat x, StatFloat a, StatFloat b, StatFloat lower,
                       StatFloat upper);
// P(a, x) and Q(a, x) = 1 - P(a, x).
StatFloat StatIncompleteGamma(StatFloat a, StatFloat x);
StatFloat StatIncompleteGammaC(StatFloat a, StatFloat x);
// The gamma distribution function, or its density.
StatFloat StatGammaDist(bool cumulative, StatFloat x, StatFloat alpha, StatFloat beta);
// Student's t distribution function, df >= 1.
StatFloat StatTDist(int64_t df, StatFloat t);
// The t distribution function, or its density.
StatFloat StatTDensity(int64_t df, bool cumulative, StatFloat t);

}  // namespace qv::sheet
