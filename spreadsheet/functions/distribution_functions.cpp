// The probability distributions and the functions beside them: beta, binomial,
// chi-squared, exponential, gamma, hypergeometric, normal, Poisson, Student t and Weibull,
// Gamma and its logarithm, GAUSS, PERMUT and STANDARDIZE, with their legacy names. Each
// reads its arguments in order, tests them in its order (the first failing test sets its
// error) and pushes one number computed by the kernels and solvers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "spreadsheet/functions/function_helpers.h"
#include "spreadsheet/functions/statistical_kernels.h"
#include "spreadsheet/functions/statistical_registration.h"
#include "spreadsheet/functions/statistical_solvers.h"

namespace qv::sheet {

namespace {

using core::Variant;
using function_helpers::Kind;
using Result = SpreadSheetFormulaResult;
using Token = SpreadSheetFormulaToken;
using function_helpers::ArgumentNumber;
using DistFloat = StatFloat;

// Upper limit on the degrees of freedom in the chi-squared and Student t tests. It is above the
// int32_t range, so DistDegrees hands the degrees on as int64_t.
constexpr DistFloat kDistMaxDegrees = 1e10L;
// Products and sums of the terms themselves stay below this many steps; beyond it the
// terms come from log-gamma or the ratio of neighbours and the sums from the kernels.
constexpr DistFloat kDistMaxSteps = 1e6L;
// Relative to the running sum, not absolute, so a sum made up of tiny terms is not cut short.
constexpr DistFloat kDistNegligible = 1e-20L;  // a term this small against the sum no longer counts

// Reads the first `count` arguments as numbers; false (the error set) at the first that
// cannot be read.
bool DistRead(Result& sender, Token* params, int32_t count, DistFloat* out) {
  // Stops at the first unreadable argument and leaves the rest of `out` unset, so callers return
  // at once on false. `out` must have room for `count` values.
  for (int32_t i = 0; i < count; ++i) {
    Variant v;
    if (!sender.ExtractNumericParameter(v, params, i)) return false;
    out[i] = ArgumentNumber(v);
  }
  return true;
}

// An optional argument: `fallback` when the call lacks it or it is empty.
bool DistReadOptional(Result& sender, Token* params, int32_t index, double fallback,
                      DistFloat& out) {
  Variant v;
  // The fallback is passed twice, once for an argument the call lacks and once for one left empty.
  // It travels as a double, so an extended value used as a fallback is narrowed first.
  if (!sender.ExtractNumericParameterDef(v, Variant(fallback), index, params, Variant(fallback)))
    return false;
  out = ArgumentNumber(v);
  return true;
}

// Sets the error when the test holds; true then.
bool DistFail(Result& sender, bool failed, FormulaError error = FormulaError::ecNUM) {
  // Handing the test back lets callers write the check and the early return in one line. Where
  // checks are joined by ||, short-circuiting leaves the error of the first one that fails.
  if (failed) sender.SetError(error);
  return failed;
}

// The value stays extended up to this call, so the range check sees the full result and not one
// already narrowed to double.
void DistPush(Result& sender, DistFloat value) {
  sender.AddExtendedValue(value);  // outside the double range: #NUM!
}

// ln C(n, k), 0 <= k <= n.
DistFloat DistLogCombination(DistFloat n, DistFloat k) {
  // Uses Gamma(n + 1) = n!. For C(5, 2) this is ln 120 - ln 2 - ln 6 = ln 10. Working in
  // logarithms keeps large n from overflowing.
  return StatGammaLn(n + 1) - StatGammaLn(k + 1) - StatGammaLn(n - k + 1);
}

// Sums the terms of a unimodal distribution over [lo, hi] from the term at `start` (the
// mode, or the end of the range nearer to it) outward by the ratio of neighbours,
// ratio(i) = term(i + 1) / term(i), while the terms still count.
template <typename Ratio>
DistFloat DistWalk(DistFloat lo, DistFloat hi, DistFloat start, DistFloat startTerm, Ratio ratio) {
  // The start term is counted here once; both loops add only its neighbours. With lo = 0, hi = 3
  // and start = 1 the first loop adds terms 2 and 3, the second adds term 0.
  DistFloat sum = startTerm;
  DistFloat t = startTerm;
  int64_t steps = 0;
  // The step cap is 1e7 in each direction and bounds the time even when the terms shrink too
  // slowly to trigger the break.
  for (DistFloat i = start; i < hi && steps < 10 * static_cast<int64_t>(kDistMaxSteps);
       ++i, ++steps) {
    t *= ratio(i);
    sum += t;
    // Stopping here is sound only because the walk leads away from the mode, so later terms are
    // smaller still. Starting on the wrong side of the mode could end the sum before its largest
    // terms. A start term of 0 stops the walk after one step.
    if (t <= sum * kDistNegligible) break;
  }
  // Goes back to the start term for the downward pass while the sum keeps what the upward pass
  // added.
  t = startTerm;
  steps = 0;
  for (DistFloat i = start; i > lo && steps < 10 * static_cast<int64_t>(kDistMaxSteps);
       --i, ++steps) {
    // ratio(i - 1) is term(i) / term(i - 1), so dividing by it steps down to term(i - 1). The
    // ratio must therefore be nonzero from lo up to the start.
    t /= ratio(i - 1);
    sum += t;
    if (t <= sum * kDistNegligible) break;
  }
  return sum;
}

// ---- Binomial ---------------------------------------------------------------------------

// p^k C(n, k) (1-p)^(n-k) for whole 0 <= k <= n.
DistFloat DistBinomialMass(DistFloat k, DistFloat n, DistFloat p) {
  // The direct product is tried first, while n is small enough for the int32_t arguments of
  // StatCombination. For k = 2, n = 3, p = 0.5 it is 0.25 * 3 * 0.5 = 0.375.
  if (n <= kDistMaxSteps) {
    const DistFloat c = StatCombination(static_cast<int32_t>(n), static_cast<int32_t>(k));
    const DistFloat pk = std::pow(p, k);
    const DistFloat qk = std::pow(1 - p, n - k);
    // An infinite combination or a power that underflowed to 0 would spoil the product although
    // the mass itself may be representable, so those cases fall through to the logarithms. A power
    // that is 0 because p is 0 or 1 is exact and is accepted.
    if (std::isfinite(c) && (pk != 0 || p == 0) && (qk != 0 || p == 1)) return pk * c * qk;
  }
  // The logarithmic form below cannot take p = 0 or p = 1, since 0 * log(0) is not a number. The
  // whole mass then sits at k = 0 or at k = n.
  if (p == 0) return k == 0 ? 1 : 0;
  if (p == 1) return k == n ? 1 : 0;
  // log1p(-p) keeps the digits of a small p that forming 1 - p would round away.
  return std::exp(DistLogCombination(n, k) + k * std::log(p) + (n - k) * std::log1p(-p));
}

// The sum of the masses for i = lo..hi (0 <= lo <= hi <= n).
DistFloat DistBinomialSum(DistFloat lo, DistFloat hi, DistFloat n, DistFloat p) {
  // The work is estimated as the number of terms times hi + 1. From lo = 0, hi = 999 gives exactly
  // 1e6 and is still summed directly, while hi = 1000 gives 1002001 and goes on to the other
  // methods.
  if (n <= kDistMaxSteps && (hi - lo + 1) * (hi + 1) <= kDistMaxSteps) {
    DistFloat sum = 0;
    for (DistFloat i = lo; i <= hi; ++i) sum += DistBinomialMass(i, n, p);
    return sum;
  }
  // Settles the two degenerate cases before the odds are formed, which would divide by zero at p =
  // 1. The range holds the whole mass only if it includes 0 or n respectively.
  if (p == 0) return lo == 0 ? 1 : 0;
  if (p == 1) return hi == n ? 1 : 0;
  const DistFloat sd = std::sqrt(n * p * (1 - p));
  // The walk costs at most the length of the range, and terms die out within some multiple of the
  // standard deviation, so the smaller of the two decides. At p = 0.5 the second bound allows n up
  // to about 2.5e9.
  if (std::min(hi - lo + 1, 40 * sd + 100) <= kDistMaxSteps) {
    // The mode is floor((n + 1) p), moved to the nearer end when it lies outside the range. For n
    // = 10 and p = 0.3 it is 3, and a range of 5 to 10 starts at 5.
    const DistFloat start = std::clamp(std::floor((n + 1) * p), lo, hi);
    // Neighbouring masses differ by the factor (n - i) / (i + 1) * p / (1 - p). For n = 10, p =
    // 0.3 and i = 3 that is 7/4 * 3/7 = 0.75, so the masses fall beyond the mode.
    const DistFloat odds = p / (1 - p);
    return DistWalk(lo, hi, start, DistBinomialMass(start, n, p),
                    [&](DistFloat i) { return (n - i) / (i + 1) * odds; });
  }
  // Through the incomplete beta, P(X <= k) = I_(1-p)(n - k, k + 1) and
  // P(X >= k) = I_p(k, n - k + 1), each sum taken from the tails on its own side.
  const DistFloat mean = n * p;
  // With hi at n nothing lies above, and the call would get a second shape parameter of 0, so that
  // case is answered without it. The next line treats lo = 0 in the same way.
  const DistFloat above = hi >= n ? 0 : StatIncompleteBeta(p, hi + 1, n - hi);      // P(X > hi)
  const DistFloat below = lo <= 0 ? 0 : StatIncompleteBeta(1 - p, n - lo + 1, lo);  // P(X < lo)
  // A range wholly above the mean is the difference of two upper tails. Taking it as 1 minus
  // something would lose the digits of a small result.
  if (lo > mean) return StatIncompleteBeta(p, lo, n - lo + 1) - above;
  if (hi < mean) return (hi >= n ? 1 : StatIncompleteBeta(1 - p, n - hi, hi + 1)) - below;
  // The range spans the mean, so both tails outside it are subtracted from 1.
  return 1 - above - below;
}

// Serves BINOM.DIST and BINOMDIST: successes, trials, probability, and a flag choosing the sum
// from 0 over the single mass.
void fnBinomDist(Result& sender, Token* params) {
  DistFloat a[4];
  if (!DistRead(sender, params, 4, a)) return;
  const DistFloat k = a[0], n = a[1], p = a[2];
  // The limits are tested before truncation, so -0.5 successes is an error although it would
  // truncate to 0. Once k <= n holds here, it also holds for the truncated values the kernels
  // need.
  if (DistFail(sender, k < 0 || k > n || p < 0 || p > 1)) return;
  const DistFloat kk = std::trunc(k), nn = std::trunc(n);
  // Rounding in a long sum can pass 1 slightly, hence the cap on the cumulative result.
  DistPush(sender, a[3] != 0 ? std::min<DistFloat>(1, DistBinomialSum(0, kk, nn, p))
                             : DistBinomialMass(kk, nn, p));
}

// The probability of between s1 and s2 successes in n trials, both ends included.
void fnBinomDistRange(Result& sender, Token* params) {
  DistFloat a[3];
  if (!DistRead(sender, params, 3, a)) return;
  DistFloat s2;
  // Without an upper count the lower one stands in for it, so the range shrinks to one value and
  // the result is a single mass. This must follow the first read, which supplies a[2].
  if (!DistReadOptional(sender, params, 3, static_cast<double>(a[2]), s2)) return;
  const DistFloat n = a[0], p = a[1], s1 = a[2];
  // Signs and the probability are tested on the values as given; the order of the counts is tested
  // only after truncation. Counts of 2.9 and 2.2 therefore pass, both becoming 2.
  if (DistFail(sender, n < 0 || p < 0 || p > 1 || s1 < 0 || s2 < 0)) return;
  const DistFloat nn = std::trunc(n), t1 = std::trunc(s1), t2 = std::trunc(s2);
  if (DistFail(sender, t1 > nn || t2 < t1 || t2 > nn)) return;
  DistPush(sender, std::clamp<DistFloat>(DistBinomialSum(t1, t2, nn, p), 0, 1));
}

// ---- Poisson ----------------------------------------------------------------------------

DistFloat DistPoissonMass(DistFloat k, DistFloat mean) {
  // With mean 0 the whole mass is at k = 0; handled first because log(0) further down has no
  // finite value.
  if (mean == 0) return k == 0 ? 1 : 0;
  // Direct evaluation of e^-mean mean^k / k! for moderate k. When the exponential underflows, or
  // the power leaves the range at either end, the logarithmic form takes over.
  if (k <= 1700) {
    const DistFloat e = std::exp(-mean), power = std::pow(mean, k);
    const DistFloat factorial = StatFactorial(static_cast<int32_t>(k));
    if (e != 0 && power != 0 && std::isfinite(power)) return e * power / factorial;
  }
  return std::exp(-mean + k * std::log(mean) - StatGammaLn(k + 1));
}

// Serves POISSON.DIST and POISSON. A count of 2.9 is taken as 2, but a negative count is refused
// before truncation.
void fnPoissonDist(Result& sender, Token* params) {
  DistFloat a[3];
  if (!DistRead(sender, params, 3, a)) return;
  const DistFloat x = a[0], mean = a[1];
  if (DistFail(sender, x < 0 || mean < 0)) return;
  const DistFloat k = std::trunc(x);
  if (a[2] == 0) {
    DistPush(sender, DistPoissonMass(k, mean));
    return;
  }
  DistFloat sum;
  // The same cost estimate as for the binomial sum: up to k = 999 each mass is computed on its own
  // and added.
  if ((k + 1) * (k + 1) <= kDistMaxSteps) {
    sum = 0;
    for (DistFloat i = 0; i <= k; ++i) sum += DistPoissonMass(i, mean);
  } else if (mean == 0) {
    // All the mass is at 0, which lies in the range whatever k is.
    sum = 1;
  } else if (std::min(k + 1, 40 * std::sqrt(mean) + 100) <= kDistMaxSteps) {
    // The walk starts at the mode floor(mean), or at k when k is below it. For mean 2000 and k =
    // 1500 it starts at 1500 and runs only downward, where each ratio mean / (i + 1) is above 1
    // and the terms shrink.
    const DistFloat start = std::min(std::floor(mean), k);
    sum = DistWalk(0, k, start, DistPoissonMass(start, mean),
                   [&](DistFloat i) { return mean / (i + 1); });
  } else {
    sum = StatIncompleteGammaC(k + 1, mean);  // P(X <= k) = Q(k + 1, mean)
  }
  // Caps the small excess over 1 that rounding may leave.
  DistPush(sender, std::min<DistFloat>(1, sum));
}

// ---- Hypergeometric ---------------------------------------------------------------------

// C(M, k) C(N - M, n - k) / C(N, n) for k within the support.
DistFloat DistHypGeomTerm(DistFloat k, DistFloat n, DistFloat M, DistFloat N) {
  // Within this limit the populations fit the int32_t arguments of StatCombination. For k = 1, n =
  // 2, M = 3, N = 5 the term is 3 * 2 / 10 = 0.6.
  if (N <= kDistMaxSteps) {
    const auto c = [](DistFloat top, DistFloat bottom) {
      return StatCombination(static_cast<int32_t>(top), static_cast<int32_t>(bottom));
    };
    const DistFloat num = c(M, k) * c(N - M, n - k), den = c(N, n);
    // Inside the support the numerator cannot truly be 0, so a 0 or an infinity means the products
    // are unusable and the logarithms take over.
    if (std::isfinite(num) && std::isfinite(den) && num != 0) return num / den;
  }
  return std::exp(DistLogCombination(M, k) + DistLogCombination(N - M, n - k) -
                  DistLogCombination(N, n));
}

// Shared by both hypergeometric handlers. Returns true when the arguments are usable, the opposite
// sense to DistFail, with the truncated values in the references.
bool DistHypGeomArgs(Result& sender, const DistFloat* a, DistFloat& k, DistFloat& n, DistFloat& M,
                     DistFloat& N) {
  // Signs are judged on the raw values, while the sample and the successes are compared with the
  // population only after truncation.
  if (DistFail(sender, a[0] < 0 || a[1] < 0 || a[2] < 0 || a[3] <= 0)) return false;
  k = std::trunc(a[0]);
  n = std::trunc(a[1]);
  M = std::trunc(a[2]);
  N = std::trunc(a[3]);
  return !DistFail(sender, M > N || n > N);
}

DistFloat DistHypGeomMass(DistFloat k, DistFloat n, DistFloat M, DistFloat N) {
  // A count that cannot occur has probability 0 and is not an error. With n = 5, M = 8, N = 10
  // only two items are failures, so at least 3 successes must be drawn and k = 2 gives 0.
  if (k > std::min(n, M) || k < std::max<DistFloat>(0, n + M - N) || n == 0 || M == 0) return 0;
  return DistHypGeomTerm(k, n, M, N);
}

DistFloat DistHypGeomCumulative(DistFloat k, DistFloat n, DistFloat M, DistFloat N) {
  // There are only M successes to draw, so a count of M or more covers all outcomes. It also
  // leaves k below M for the ratios further down.
  if (k >= M) return 1;
  const DistFloat lo = std::max<DistFloat>(0, n + M - N);
  const DistFloat hi = std::min(k, n);  // terms past the sample size are 0
  // Even the smallest possible count is above k. This also guarantees lo <= hi, which std::clamp
  // requires below.
  if (hi < lo) return 0;
  if (N <= 1000) {  // each term at most a few thousand steps
    DistFloat sum = 0;
    for (DistFloat i = lo; i <= hi; ++i) sum += DistHypGeomTerm(i, n, M, N);
    return std::min<DistFloat>(1, sum);
  }
  // The mode of the distribution: n = 10, M = 50, N = 100 give floor(11 * 51 / 102) = 5.
  const DistFloat mode = std::floor((n + 1) * (M + 1) / (N + 2));
  const DistFloat start = std::clamp(mode, lo, hi);
  // The ratio is finite and nonzero over the whole walk: i is at least n + M - N, which keeps the
  // last factor of the divisor at 1 or more, and the upper end is at most n and below M, which
  // keeps both factors of the numerator positive. The downward pass relies on this when it
  // divides.
  const DistFloat sum = DistWalk(lo, hi, start, DistHypGeomTerm(start, n, M, N), [&](DistFloat i) {
    return (M - i) * (n - i) / ((i + 1) * (N - M - n + i + 1));
  });
  return std::min<DistFloat>(1, sum);
}

void fnHypGeomDist(Result& sender, Token* params) {
  DistFloat a[5];
  if (!DistRead(sender, params, 4, a)) return;
  // An absent or empty flag reads as 0 and selects the mass.
  if (!DistReadOptional(sender, params, 4, 0, a[4])) return;
  DistFloat k, n, M, N;
  if (!DistHypGeomArgs(sender, a, k, n, M, N)) return;
  DistPush(sender, a[4] != 0 ? DistHypGeomCumulative(k, n, M, N) : DistHypGeomMass(k, n, M, N));
}

// HYPGEOMDIST: the mass; OpenDocument files may give a fifth argument, cumulative.
void fnCompatHypGeomDist(Result& sender, Token* params) {
  DistFloat a[5];
  if (!DistRead(sender, params, 4, a)) return;
  if (!DistReadOptional(sender, params, 4, 0, a[4])) return;
  DistFloat k, n, M, N;
  if (!DistHypGeomArgs(sender, a, k, n, M, N)) return;
  DistPush(sender, a[4] != 0 ? DistHypGeomCumulative(k, n, M, N) : DistHypGeomMass(k, n, M, N));
}

// ---- Beta and gamma ---------------------------------------------------------------------

// BETA.DIST (x, alpha, beta, cumulative, lower, upper) and BETADIST (x, alpha, beta,
// lower, upper), cumulative unless a sixth argument (OpenDocument files give one) says not.
void DistBeta(Result& sender, Token* params, bool legacy) {
  // The count of leading arguments also fixes where the bounds stand: at indexes 3 and 4 in the
  // legacy form, at 4 and 5 in the newer one, whose index 3 holds the cumulative flag.
  const int32_t required = legacy ? 3 : 4;
  DistFloat a[4];
  if (!DistRead(sender, params, required, a)) return;
  DistFloat lower, upper;
  if (!DistReadOptional(sender, params, required, 0, lower) ||
      !DistReadOptional(sender, params, required + 1, 1, upper))
    return;
  // In the legacy form the flag comes last and defaults to 1. It fills the same slot a[3], so the
  // code below need not tell the two forms apart.
  if (legacy && !DistReadOptional(sender, params, 5, 1, a[3])) return;
  const DistFloat x = a[0], alpha = a[1], beta = a[2];
  // Reversed bounds need no test of their own, since no x is then both at least `lower` and at
  // most `upper`. Equal bounds do, because x could match both of them.
  if (DistFail(sender, alpha <= 0 || beta <= 0 || x < lower || x > upper || lower == upper)) return;
  DistPush(sender, StatBetaDist(a[3] != 0, x, alpha, beta, lower, upper));
}

void fnBetaDist(Result& sender, Token* params) {
  DistBeta(sender, params, false);
}
void fnCompatBetaDist(Result& sender, Token* params) {
  DistBeta(sender, params, true);
}

// Serves BETA.INV and BETAINV, whose arguments have the same layout; the bounds default to 0 and
// 1.
void fnBetaInv(Result& sender, Token* params) {
  DistFloat a[3];
  if (!DistRead(sender, params, 3, a)) return;
  DistFloat lower, upper;
  if (!DistReadOptional(sender, params, 3, 0, lower) ||
      !DistReadOptional(sender, params, 4, 1, upper))
    return;
  const DistFloat p = a[0], alpha = a[1], beta = a[2];
  // The probability must lie strictly between 0 and 1, and here reversed bounds are tested
  // explicitly because there is no x to expose them.
  if (DistFail(sender, alpha <= 0 || beta <= 0 || p <= 0 || p >= 1 || lower >= upper)) return;
  DistPush(sender, StatBetaInv(p, alpha, beta, lower, upper));
}

void fnGamma(Result& sender, Token* params) {
  DistFloat x;
  if (!DistRead(sender, params, 1, &x)) return;
  // Gamma has poles at 0 and the negative integers, so 0 and -3 fail while -2.5 passes. Just above
  // 171.6 the result leaves the double range.
  if (DistFail(sender, (x < 1 && x == std::trunc(x)) || x > 171.6L || x < -172.6L)) return;
  DistPush(sender, StatGamma(x));
}

void fnGammaDist(Result& sender, Token* params) {
  DistFloat a[4];
  if (!DistRead(sender, params, 4, a)) return;
  const DistFloat x = a[0], alpha = a[1], beta = a[2];
  const bool cumulative = a[3] != 0;
  // The density is refused at x = 0 for alpha up to 1, below which it grows without bound there.
  // The cumulative form is accepted at 0.
  if (DistFail(sender, x < 0 || alpha <= 0 || beta <= 0 || (!cumulative && x == 0 && alpha <= 1)))
    return;
  DistPush(sender, StatGammaDist(cumulative, x, alpha, beta));
}

void fnGammaInv(Result& sender, Token* params) {
  DistFloat a[3];
  if (!DistRead(sender, params, 3, a)) return;
  const DistFloat p = a[0], alpha = a[1], beta = a[2];
  // A probability of 0 is allowed; 1 is not, since its quantile would be infinite.
  if (DistFail(sender, alpha <= 0 || beta <= 0 || p < 0 || p >= 1)) return;
  DistPush(sender, StatGammaInv(p, alpha, beta));
}

// Serves GAMMALN and GAMMALN.PRECISE. Fractions are accepted, but zero and negative arguments are
// not.
void fnGammaLn(Result& sender, Token* params) {
  DistFloat x;
  if (!DistRead(sender, params, 1, &x)) return;
  if (DistFail(sender, x <= 0)) return;
  DistPush(sender, StatGammaLn(x));
}

// ---- Chi-squared ------------------------------------------------------------------------

void fnChiSqDist(Result& sender, Token* params) {
  DistFloat a[3];
  if (!DistRead(sender, params, 3, a)) return;
  const DistFloat x = a[0], df = a[1];
  const bool cumulative = a[2] != 0;
  // Below 2 degrees of freedom the density is unbounded at x = 0, so that combination is refused.
  // The test uses the degrees as given, before they are truncated.
  if (DistFail(sender,
               x < 0 || df < 1 || df > kDistMaxDegrees || (!cumulative && x == 0 && df < 2)))
    return;
  const DistFloat k = std::trunc(df);
  if (x == 0) {
    DistPush(sender, 0);
    return;
  }
  // Chi-squared with k degrees is a gamma distribution of shape k / 2 and scale 2. The density is
  // taken at x / 2 with scale 1, which needs the extra factor 1/2: for k = 2 and x = 2 it is e^-1
  // / 2, about 0.184.
  DistPush(sender, cumulative ? StatIncompleteGamma(k / 2, x / 2)
                              : StatGammaDist(false, x / 2, k / 2, 1) / 2);
}

// Serves CHISQ.DIST.RT and CHIDIST, the probability of exceeding x.
void fnChiSqDistRt(Result& sender, Token* params) {
  DistFloat a[2];
  if (!DistRead(sender, params, 2, a)) return;
  const DistFloat x = a[0], df = a[1];
  if (DistFail(sender, x < 0 || df < 1 || df > kDistMaxDegrees)) return;
  // 1 - P(k/2, x/2), taken as Q itself so the far tail keeps its digits.
  DistPush(sender, x == 0 ? 1 : StatIncompleteGammaC(std::trunc(df) / 2, x / 2));
}

void fnChiSqInv(Result& sender, Token* params) {
  DistFloat a[2];
  if (!DistRead(sender, params, 2, a)) return;
  const DistFloat p = a[0], df = a[1];
  if (DistFail(sender, p < 0 || p >= 1 || df < 1 || df > kDistMaxDegrees)) return;
  // The quantile of the gamma distribution with scale 1 is half the chi-squared one, hence the
  // factor 2.
  DistPush(sender, 2 * StatGammaInv(p, std::trunc(df) / 2, 1));
}

void fnChiSqInvRt(Result& sender, Token* params) {
  DistFloat a[2];
  if (!DistRead(sender, params, 2, a)) return;
  const DistFloat p = a[0], df = a[1];
  if (DistFail(sender, p <= 0 || p > 1 || df < 1)) return;
  // The whole distribution lies to the right of 0, so a right tail of 1 starts there and no
  // solving is needed.
  if (p == 1) {
    DistPush(sender, 0);
    return;
  }
  // The solver inverts Q directly, so a small p is not lost in 1 - p.
  GammaInvSolver solver;
  DistPush(sender, 2 * solver.Solve(std::trunc(df) / 2, p));
}

// ---- Exponential and Weibull ------------------------------------------------------------

DistFloat DistExpon(DistFloat x, DistFloat lambda, bool cumulative) {
  // expm1 keeps the result for tiny arguments: with lambda * x = 1e-20, 1 - exp(-1e-20) rounds to
  // 0, while this form returns 1e-20.
  return cumulative ? -std::expm1(-lambda * x) : lambda * std::exp(-lambda * x);
}

void fnExponDist(Result& sender, Token* params) {
  DistFloat a[3];
  if (!DistRead(sender, params, 3, a)) return;
  if (DistFail(sender, a[0] < 0 || a[1] <= 0)) return;
  DistPush(sender, DistExpon(a[0], a[1], a[2] != 0));
}

void fnWeibullDist(Result& sender, Token* params) {
  DistFloat a[4];
  if (!DistRead(sender, params, 4, a)) return;
  const DistFloat x = a[0], alpha = a[1], beta = a[2];
  const bool cumulative = a[3] != 0;
  if (DistFail(sender, x < 0 || alpha <= 0 || beta <= 0)) return;
  // With shape 1 the Weibull distribution is the exponential one with rate 1 / beta.
  if (alpha == 1) {
    DistPush(sender, DistExpon(x, 1 / beta, cumulative));
    return;
  }
  // The exponent shared by both forms: the cumulative value is 1 - e^-power, again through expm1.
  // For alpha = 2, beta = 1, x = 1 the power is 1 and the density 2 e^-1, about 0.736.
  const DistFloat power = std::pow(x / beta, alpha);
  DistPush(sender, cumulative
                       ? -std::expm1(-power)
                       : alpha / std::pow(beta, alpha) * std::pow(x, alpha - 1) * std::exp(-power));
}

// ---- Normal -----------------------------------------------------------------------------

void fnGauss(Result& sender, Token* params) {
  DistFloat z;
  if (!DistRead(sender, params, 1, &z)) return;
  // The normal probability between 0 and z, negative for negative z. Beyond 9 the remaining tail
  // is about 1e-19, too small to show in a double next to 0.5.
  DistPush(sender, z >= 9 ? 0.5L : (z <= -9 ? -0.5L : StatNormSDist(z) - 0.5L));
}

void fnNormDist(Result& sender, Token* params) {
  DistFloat a[4];
  if (!DistRead(sender, params, 4, a)) return;
  if (DistFail(sender, a[2] <= 0)) return;
  // The sheet gives x, mean, deviation; the kernel takes deviation, mean, x, so the arguments go
  // in reverse.
  DistPush(sender, StatNormDist(a[3] != 0, a[2], a[1], a[0]));
}

void fnNormInv(Result& sender, Token* params) {
  DistFloat a[3];
  if (!DistRead(sender, params, 3, a)) return;
  const DistFloat p = a[0], sd = a[2];
  if (DistFail(sender, p <= 0 || p >= 1 || sd <= 0)) return;
  // Scales the standard quantile: with mean 100, deviation 15 and a standard quantile of 2 the
  // result is 130.
  DistPush(sender, a[1] + sd * StatNormSInv(p));
}

void fnNormSDist(Result& sender, Token* params) {
  DistFloat a[2];
  if (!DistRead(sender, params, 2, a)) return;
  // The general normal kernel with deviation 1 and mean 0; the second argument chooses cumulative
  // or density.
  DistPush(sender, StatNormDist(a[1] != 0, 1, 0, a[0]));
}

// The legacy NORMSDIST takes no flag and gives the cumulative value.
void fnCompatNormSDist(Result& sender, Token* params) {
  DistFloat z;
  if (!DistRead(sender, params, 1, &z)) return;
  DistPush(sender, StatNormSDist(z));
}

void fnNormSInv(Result& sender, Token* params) {
  DistFloat p;
  if (!DistRead(sender, params, 1, &p)) return;
  if (DistFail(sender, p <= 0 || p >= 1)) return;
  DistPush(sender, StatNormSInv(p));
}

void fnStandardize(Result& sender, Token* params) {
  DistFloat a[3];
  if (!DistRead(sender, params, 3, a)) return;
  // Besides being meaningless for a deviation, 0 would be divided by below.
  if (DistFail(sender, a[2] <= 0)) return;
  DistPush(sender, (a[0] - a[1]) / a[2]);
}

// ---- Counting ---------------------------------------------------------------------------

void fnPermut(Result& sender, Token* params) {
  DistFloat a[2];
  if (!DistRead(sender, params, 2, a)) return;
  // Tested before truncation. Choosing 0 items is allowed and gives 1, the empty product.
  if (DistFail(sender, a[0] <= 0 || a[1] < 0 || a[0] < a[1])) return;
  const DistFloat n = std::trunc(a[0]), k = std::trunc(a[1]);
  // Every factor but the first is at least 2, so the product leaves the double range
  // within about a thousand steps, whatever k is.
  DistFloat product = 1;
  // Multiplies the k factors from n - k + 1 up to n: for n = 5 and k = 2, 4 * 5 = 20. A product
  // past the limit ends the loop early, and DistPush then reports it as out of range.
  for (DistFloat i = n - k + 1; i <= n && product <= 1.8e308L; ++i)
    product = std::trunc(product * i);
  DistPush(sender, product);
}

// ---- Student t --------------------------------------------------------------------------

bool DistDegrees(Result& sender, DistFloat df, int64_t& k) {
  // Tests the value as given and then truncates, so 0.9 fails and 1.9 counts as 1. On false the
  // error is set and `k` is untouched.
  if (DistFail(sender, df < 1 || df > kDistMaxDegrees)) return false;
  k = static_cast<int64_t>(df);
  return true;
}

void fnTDist(Result& sender, Token* params) {
  DistFloat a[3];
  if (!DistRead(sender, params, 3, a)) return;
  const DistFloat df = a[1];
  const bool cumulative = a[2] != 0;
  if (DistFail(sender, df > kDistMaxDegrees)) return;
  // Too few degrees give a different error for each form: #NUM! for the cumulative value, #DIV/0!
  // for the density. That is why this handler does not use DistDegrees.
  if (DistFail(sender, df < 1, cumulative ? FormulaError::ecNUM : FormulaError::ecDivByZero))
    return;
  DistPush(sender, StatTDensity(static_cast<int64_t>(df), cumulative, a[0]));
}

void fnTDist2T(Result& sender, Token* params) {
  DistFloat a[2];
  if (!DistRead(sender, params, 2, a)) return;
  int64_t k;
  // A negative x is refused first, so it decides the error before the degrees are looked at.
  if (DistFail(sender, a[0] < 0) || !DistDegrees(sender, a[1], k)) return;
  DistPush(sender, 2 * StatTDist(k, -a[0]));  // 2 (1 - T(x)), by symmetry
}

void fnTDistRt(Result& sender, Token* params) {
  DistFloat a[2];
  if (!DistRead(sender, params, 2, a)) return;
  int64_t k;
  if (!DistDegrees(sender, a[1], k)) return;
  // By symmetry the right tail at x is the left tail at -x, which avoids subtracting from 1.
  // Negative x is allowed here and gives a result above one half.
  DistPush(sender, StatTDist(k, -a[0]));
}

void fnCompatTDist(Result& sender, Token* params) {
  DistFloat a[3];
  if (!DistRead(sender, params, 3, a)) return;
  const DistFloat tails = std::trunc(a[2]);
  int64_t k;
  // The order matters for the error reported: sign of x, then degrees, then the number of tails.
  // Tails are truncated first, so 2.9 counts as 2.
  if (DistFail(sender, a[0] < 0) || !DistDegrees(sender, a[1], k) ||
      DistFail(sender, tails != 1 && tails != 2))
    return;
  // Once the test has passed, `tails` is exactly 1 or 2 and can serve as the multiplier of the
  // one-sided probability.
  DistPush(sender, tails * StatTDist(k, -a[0]));
}

// T.INV (`twoTailed` false) and T.INV.2T, which TINV shares.
void DistTInv(Result& sender, Token* params, bool twoTailed) {
  DistFloat a[2];
  if (!DistRead(sender, params, 2, a)) return;
  const DistFloat p = a[0], df = a[1];
  // Must come before the range test, which would report p = 0 as #NUM!. The degrees are compared
  // untruncated, so p = 0 with 1.5 degrees still gives #NUM!.
  if (DistFail(sender, p == 0 && df == 1, FormulaError::ecDivByZero)) return;
  int64_t k;
  if (DistFail(sender, p <= 0 || p >= (twoTailed ? 2 : 1)) || !DistDegrees(sender, df, k)) return;
  // Two-tailed, p is split evenly, and the left quantile at p / 2 is negated to give the positive
  // limit. With 1 degree and p = 0.5 the quantile at 0.25 is -1, so the result is 1.
  DistPush(sender, twoTailed ? -StatTInv(k, p / 2) : StatTInv(k, p));
}

void fnTInv(Result& sender, Token* params) {
  DistTInv(sender, params, false);
}
void fnTInv2T(Result& sender, Token* params) {
  DistTInv(sender, params, true);
}

// ---- Parameter declarations -------------------------------------------------------------

template <int Required, int Optional>
void DistParams(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  // The argument counts are template parameters, so each instantiation is a plain function the
  // tables can name. DistParams<4, 2> declares six parameters, the last two optional; the optional
  // ones must come last, where the handlers look for them.
  count = Required + Optional;
  kinds.assign(Required, Kind::fpkValue);
  kinds.insert(kinds.end(), Optional, Kind::fpkNonRequiredValue);
}

}  // namespace

// Adds the current names to the end of the caller's list and leaves what is already there. The
// declared counts must agree with the indexes the handlers read.
void AppendDistributionEntries(std::vector<StatFunctionEntry>& entries) {
  entries.insert(
      entries.end(),
      {
          {u"sfnBETADIST", u"BETA.DIST", 255, 1, fnBetaDist, DistParams<4, 2>},
          {u"sfnBETAINV", u"BETA.INV", 255, 1, fnBetaInv, DistParams<3, 2>},
          {u"sfnBINOMDIST", u"BINOM.DIST", 255, 1, fnBinomDist, DistParams<4, 0>},
          {u"sfnBINOMDISTRANGE", u"BINOM.DIST.RANGE", 255, 1, fnBinomDistRange, DistParams<3, 1>},
          {u"sfnCHISQDIST", u"CHISQ.DIST", 255, 1, fnChiSqDist, DistParams<3, 0>},
          {u"sfnCHISQDISTRT", u"CHISQ.DIST.RT", 255, 1, fnChiSqDistRt, DistParams<2, 0>},
          {u"sfnCHISQINV", u"CHISQ.INV", 255, 1, fnChiSqInv, DistParams<2, 0>},
          {u"sfnCHISQINVRT", u"CHISQ.INV.RT", 255, 1, fnChiSqInvRt, DistParams<2, 0>},
          {u"sfnEXPONDIST", u"EXPON.DIST", 255, 1, fnExponDist, DistParams<3, 0>},
          {u"sfnGAMMA", u"GAMMA", 255, 1, fnGamma, DistParams<1, 0>},
          {u"sfnGAMMADIST", u"GAMMA.DIST", 255, 1, fnGammaDist, DistParams<4, 0>},
          {u"sfnGAMMAINV", u"GAMMA.INV", 255, 1, fnGammaInv, DistParams<3, 0>},
          {u"sfnGAMMALN", u"GAMMALN", 271, 0, fnGammaLn, DistParams<1, 0>},
          {u"sfnGAMMALNPRECISE", u"GAMMALN.PRECISE", 255, 1, fnGammaLn, DistParams<1, 0>},
          {u"sfnGAUSS", u"GAUSS", 255, 1, fnGauss, DistParams<1, 0>},
          {u"sfnHYPGEOMDIST", u"HYPGEOM.DIST", 255, 1, fnHypGeomDist, DistParams<5, 0>},
          {u"sfnNORMDIST", u"NORM.DIST", 255, 1, fnNormDist, DistParams<4, 0>},
          {u"sfnNORMINV", u"NORM.INV", 255, 1, fnNormInv, DistParams<3, 0>},
          {u"sfnNORMSDIST", u"NORM.S.DIST", 255, 1, fnNormSDist, DistParams<2, 0>},
          {u"sfnNORMSINV", u"NORM.S.INV", 255, 1, fnNormSInv, DistParams<1, 0>},
          {u"sfnPERMUT", u"PERMUT", 299, 0, fnPermut, DistParams<2, 0>},
          {u"sfnPOISSONDIST", u"POISSON.DIST", 255, 1, fnPoissonDist, DistParams<3, 0>},
          {u"sfnSTANDARDIZE", u"STANDARDIZE", 297, 0, fnStandardize, DistParams<3, 0>},
          {u"sfnTDIST", u"T.DIST", 255, 1, fnTDist, DistParams<3, 0>},
          {u"sfnTDIST2T", u"T.DIST.2T", 255, 1, fnTDist2T, DistParams<2, 0>},
          {u"sfnTDISTRT", u"T.DIST.RT", 255, 1, fnTDistRt, DistParams<2, 0>},
          {u"sfnTINV", u"T.INV", 255, 1, fnTInv, DistParams<2, 0>},
          {u"sfnTINV2T", u"T.INV.2T", 255, 1, fnTInv2T, DistParams<2, 0>},
          {u"sfnWEIBULLDIST", u"WEIBULL.DIST", 255, 1, fnWeibullDist, DistParams<4, 0>},
      });
}

// Adds the legacy names. BETADIST, HYPGEOMDIST, NORMSDIST and TDIST have handlers of their own
// because their arguments differ; the others reuse those of the current names. CHIDIST and CHIINV
// map to the right-tail versions and TINV to the two-tailed one.
void AppendDistributionCompatibilityEntries(std::vector<StatFunctionEntry>& entries) {
  // The resources carry "Compat" (BETADIST and BETA.DIST would share one otherwise).
  entries.insert(
      entries.end(),
      {
          {u"sfnCompatBETADIST", u"BETADIST", 270, 0, fnCompatBetaDist, DistParams<3, 3>},
          {u"sfnCompatBETAINV", u"BETAINV", 272, 0, fnBetaInv, DistParams<3, 2>},
          {u"sfnCompatBINOMDIST", u"BINOMDIST", 273, 0, fnBinomDist, DistParams<4, 0>},
          {u"sfnCompatCHIDIST", u"CHIDIST", 274, 0, fnChiSqDistRt, DistParams<2, 0>},
          {u"sfnCompatCHIINV", u"CHIINV", 275, 0, fnChiSqInvRt, DistParams<2, 0>},
          {u"sfnCompatEXPONDIST", u"EXPONDIST", 280, 0, fnExponDist, DistParams<3, 0>},
          {u"sfnCompatGAMMADIST", u"GAMMADIST", 286, 0, fnGammaDist, DistParams<4, 0>},
          {u"sfnCompatGAMMAINV", u"GAMMAINV", 287, 0, fnGammaInv, DistParams<3, 0>},
          {u"sfnCompatHYPGEOMDIST", u"HYPGEOMDIST", 289, 0, fnCompatHypGeomDist, DistParams<4, 1>},
          {u"sfnCompatNORMDIST", u"NORMDIST", 293, 0, fnNormDist, DistParams<4, 0>},
          {u"sfnCompatNORMINV", u"NORMINV", 295, 0, fnNormInv, DistParams<3, 0>},
          {u"sfnCompatNORMSDIST", u"NORMSDIST", 294, 0, fnCompatNormSDist, DistParams<1, 0>},
          {u"sfnCompatNORMSINV", u"NORMSINV", 296, 0, fnNormSInv, DistParams<1, 0>},
          {u"sfnCompatPOISSON", u"POISSON", 300, 0, fnPoissonDist, DistParams<3, 0>},
          {u"sfnCompatTDIST", u"TDIST", 301, 0, fnCompatTDist, DistParams<3, 0>},
          {u"sfnCompatTINV", u"TINV", 332, 0, fnTInv2T, DistParams<2, 0>},
          {u"sfnCompatWEIBULL", u"WEIBULL", 302, 0, fnWeibullDist, DistParams<4, 0>},
      });
}

}  // namespace qv::sheet
