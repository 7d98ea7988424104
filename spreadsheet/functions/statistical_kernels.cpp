// The statistical kernels. Everything is computed in extended precision; the stop rules
// are stated for its 64-bit significand.
#include "spreadsheet/functions/statistical_kernels.h"

#include <cmath>
#include <utility>

namespace qv::sheet {

namespace {

using namespace stat_kernels;

constexpr StatFloat kStatLnSqrt2Pi = 0.91893853320467274178032973640561763986L;
constexpr StatFloat kStatInvSqrt2Pi = 0.39894228040143267793994605993438186848L;
constexpr StatFloat kStatPi = 3.14159265358979323846264338327950288L;
// Products and sums of more steps than this go through log-gamma instead.
constexpr int32_t kStatMaxProductSteps = 1000000;

// B_2k / (2k (2k - 1)), k = 1 ... 20: the Stirling series of ln Gamma.
constexpr StatFloat kStatStirling[20] = {
    1.0L / 12,
    -1.0L / 360,
    1.0L / 1260,
    -1.0L / 1680,
    1.0L / 1188,
    -691.0L / 360360,
    1.0L / 156,
    -3617.0L / 122400,
    43867.0L / 244188,
    -174611.0L / 125400,
    77683.0L / 5796,
    -236364091.0L / 1506960,
    657931.0L / 300,
    -3392780147.0L / 93960,
    1723168255201.0L / 2492028,
    -7709321041217.0L / 505920,
    151628697551.0L / 396,
    -26315271553053477373.0L / 2418179400,
    154210205991661.0L / 444,
    -261082718496449122051.0L / 21106800,
};

// Phi at the integers 0 to 9, to 15 decimals.
constexpr StatFloat kStatNormTable[10] = {
    0.5L,
    0.841344746068543L,
    0.977249868051821L,
    0.998650101968370L,
    0.999968328758167L,
    0.999999713348428L,
    0.999999999013412L,
    0.999999999998720L,
    0.999999999999999L,
    1.0L,
};

StatFloat StatPolynomial(const StatFloat* c, int32_t degree, StatFloat x) {
  StatFloat r = c[degree];
  for (int32_t i = degree - 1; i >= 0; --i) r = r * x + c[i];
  return r;
}

// The product lo * (lo + 1) * ... * hi, the product truncated to an integer after each
// step; infinite once it leaves the extended range.
StatFloat StatTruncatedProduct(int64_t lo, int64_t hi) {
  StatFloat p = 1;
  for (int64_t i = lo; i <= hi && std::isfinite(p); ++i)
    p = std::trunc(p * static_cast<StatFloat>(i));
  return p;
}

// Gamma(a + b) / (Gamma(a) Gamma(b)) * x^a * xc^b / a * w, directly when the Gamma values
// and powers stay in range, else through logarithms (0 below the smallest exponent).
StatFloat StatBetaScaled(StatFloat x, StatFloat xc, StatFloat a, StatFloat b, StatFloat w,
                         bool withComplement) {
  const StatFloat lx = std::log(x), lxc = withComplement ? std::log(xc) : 0;
  if (a + b < kMaxGam && std::fabs(a * lx) < kMaxLog && std::fabs(b * lxc) < kMaxLog) {
    const StatFloat powers = withComplement ? std::pow(xc, b) * std::pow(x, a) : std::pow(x, a);
    return powers * w * std::exp(StatInvBeta(a, b)) / (withComplement ? a : 1);
  }
  const StatFloat y =
      a * lx + (withComplement ? b * lxc + std::log(w / a) : std::log(w)) + StatInvBeta(a, b);
  return y < kMinLog ? 0 : std::exp(y);
}

// The power series of I_x(a, b): sum over n of (1-b)(2-b)...(n-b)/n! x^n/(a+n).
StatFloat StatBetaSeries(StatFloat a, StatFloat b, StatFloat x) {
  const StatFloat stop = kMachEp / a;
  StatFloat s = 1 / a, c = 1;
  for (int32_t n = 1; n < 100000; ++n) {
    c *= (n - b) * x / n;
    const StatFloat term = c / (a + n);
    s += term;
    if (!(std::fabs(term) > stop)) break;
  }
  return StatBetaScaled(x, 0, a, b, s, false);
}

// A continued fraction 1/(1 + d1/(1 + d2/(1 + ...))) whose terms come in pairs, two per
// step: at most 300 steps, until the relative change is below 3 MACHEP, the terms rescaled
// to stay in range.
template <typename Terms>
StatFloat StatContinuedFraction(Terms terms) {
  StatFloat pkm2 = 0, qkm2 = 1, pkm1 = 1, qkm1 = 1;
  StatFloat estimate = 1;
  for (int32_t step = 0; step < 300; ++step) {
    StatFloat pk = 0, qk = 0;
    for (int32_t half = 0; half < 2; ++half) {
      const StatFloat d = terms(step, half);
      pk = pkm1 + d * pkm2;
      qk = qkm1 + d * qkm2;
      pkm2 = pkm1;
      pkm1 = pk;
      qkm2 = qkm1;
      qkm1 = qk;
    }
    StatFloat change = 1;  // a step without a usable estimate changes nothing
    if (std::fabs(qk) > kMachEp) {
      const StatFloat r = pk / qk;
      if (std::fabs(r) > kMachEp) {
        change = std::fabs((estimate - r) / r);
        estimate = r;
      }
    }
    if (change < 3 * kMachEp) break;
    if (std::fabs(qk) + std::fabs(pk) > kBig) {
      pkm2 *= kBigInv;
      pkm1 *= kBigInv;
      qkm2 *= kBigInv;
      qkm1 *= kBigInv;
    }
    if (std::fabs(qk) < kBigInv || std::fabs(pk) < kBigInv) {
      pkm2 *= kBig;
      pkm1 *= kBig;
      qkm2 *= kBig;
      qkm1 *= kBig;
    }
  }
  return estimate;
}

// The fraction of I_x(a,b) x^-a (1-x)^-b a B(a,b), in x.
StatFloat StatBetaFractionX(StatFloat a, StatFloat b, StatFloat x) {
  return StatContinuedFraction([=](int32_t m, int32_t half) {
    if (half == 0) return -(a + m) * (a + b + m) * x / ((a + 2 * m) * (a + 2 * m + 1));
    return (m + 1) * (b - m - 1) * x / ((a + 2 * m + 1) * (a + 2 * m + 2));
  });
}

// The fraction of I_x(a,b) x^-a (1-x)^(1-b) a B(a,b), in z = x/(1-x).
StatFloat StatBetaFractionZ(StatFloat a, StatFloat b, StatFloat x) {
  const StatFloat z = x / (1 - x);
  return StatContinuedFraction([=](int32_t m, int32_t half) {
    if (half == 0) return -(b - 1 - m) * (a + m) * z / ((a + 2 * m) * (a + 2 * m + 1));
    return (m + 1) * (a + b + m) * z / ((a + 2 * m + 1) * (a + 2 * m + 2));
  });
}

// e^-x x^a / Gamma(a).
StatFloat StatGammaFactor(StatFloat a, StatFloat x) {
  return std::exp(a * std::log(x) - x - StatGammaLn(a));
}

// P(a, x) by its series.
StatFloat StatGammaSeries(StatFloat a, StatFloat x) {
  StatFloat r = a, c = 1, s = 1;
  for (int32_t i = 0; i < 1000000; ++i) {
    r += 1;
    c *= x / r;
    s += c;
    if (!(c / s > 1e-15L)) break;
  }
  return StatGammaFactor(a, x) * s / a;
}

// Q(a, x) by its continued fraction.
StatFloat StatGammaFraction(StatFloat a, StatFloat x) {
  StatFloat y = 1 - a, z = x + y + 1, c = 0;
  StatFloat pkm2 = 1, qkm2 = x, pkm1 = x + 1, qkm1 = z * x;
  StatFloat estimate = pkm1 / qkm1, change = 1;
  for (int32_t i = 0; i < 1000000 && change > 1e-15L; ++i) {
    c += 1;
    y += 1;
    z += 2;
    const StatFloat yc = y * c;
    const StatFloat pk = pkm1 * z - pkm2 * yc;
    const StatFloat qk = qkm1 * z - qkm2 * yc;
    if (std::fabs(qk) > 1e-15L) {
      const StatFloat r = pk / qk;
      change = std::fabs((estimate - r) / r);
      estimate = r;
    }
    pkm2 = pkm1;
    pkm1 = pk;
    qkm2 = qkm1;
    qkm1 = qk;
    if (std::fabs(pk) > kBig) {
      pkm2 *= kBigInv;
      pkm1 *= kBigInv;
      qkm2 *= kBigInv;
      qkm1 *= kBigInv;
    }
  }
  return StatGammaFactor(a, x) * estimate;
}

// 1 + sum of the t distribution's terms from k0 in steps of 2 while k <= df - 2.
StatFloat StatTSeries(int32_t df, StatFloat z, int32_t k0) {
  StatFloat sum = 1, term = 1;
  for (int64_t k = k0; k <= int64_t{df} - 2 && term / sum > kMachEp; k += 2) {
    term *= (k - 1) / (z * k);
    sum += term;
  }
  return sum;
}

}  // namespace

StatFloat StatGammaLn(StatFloat x) {
  StatFloat s = 0;
  while (x < 7) {
    s += std::log(x);
    x += 1;
  }
  StatFloat e = std::log(x) * (x - 0.5L) - x + kStatLnSqrt2Pi;
  StatFloat d = x;
  StatFloat a = e;
  for (StatFloat c : kStatStirling) {
    a = e + c / d;
    if (std::fabs(a - e) <= 1e-15L) break;
    d *= x * x;
    e = a;
  }
  return a - s;
}

StatFloat StatGamma(StatFloat x) {
  if (x > 0) return std::exp(StatGammaLn(x));
  return kStatPi / (std::sin(kStatPi * x) * StatGamma(1 - x));
}

StatFloat StatInvBeta(StatFloat a, StatFloat b) {
  return StatGammaLn(a + b) - StatGammaLn(a) - StatGammaLn(b);
}

StatFloat StatFactorial(int32_t n) {
  return n < 2 ? 1 : StatTruncatedProduct(2, n);
}

StatFloat StatCombination(int32_t n, int32_t k) {
  if (n < k) return 0;
  if (n == k) return 1;
  // The longer tail of n! over the factorial of the shorter remainder.
  const int32_t upper = k > n / 2 ? k : n - k;  // n! / upper! = (upper + 1) ... n
  const int32_t rest = n - upper;
  if (rest > kStatMaxProductSteps)
    return std::round(
        std::exp(StatGammaLn(n + 1.0L) - StatGammaLn(upper + 1.0L) - StatGammaLn(rest + 1.0L)));
  return StatTruncatedProduct(int64_t{upper} + 1, n) / StatFactorial(rest);
}

StatFloat StatSimpson(StatFloat (*f)(StatFloat), StatFloat lo, StatFloat hi) {
  // With n panels of width h, Simpson's sum is (T + 2 M) / 3 for the trapezoid sum T over
  // the panels' ends and the midpoint sum M; halving the panels turns (T + M) / 2 into the
  // next T, so each doubling evaluates f only at the new midpoints.
  StatFloat h = hi - lo;
  StatFloat trapezoid = h * (f(lo) + f(hi)) / 2;
  StatFloat midpoint = h * f(lo + h / 2);
  StatFloat previous = (trapezoid + 2 * midpoint) / 3;
  for (int64_t n = 2;; n *= 2) {
    trapezoid = (trapezoid + midpoint) / 2;
    h /= 2;
    StatFloat sum = 0;
    for (int64_t i = 0; i < n; ++i) sum += f(lo + (i + 0.5L) * h);
    midpoint = h * sum;
    const StatFloat current = (trapezoid + 2 * midpoint) / 3;
    if (std::fabs(current - previous) <= 1e-15L || std::fabs(hi - lo) / n <= 1e-7L) return current;
    previous = current;
  }
}

StatFloat StatNormSDensity(StatFloat z) {
  return std::exp(-z * z / 2) * kStatInvSqrt2Pi;
}

StatFloat StatNormSDist(StatFloat z) {
  const StatFloat b = std::fabs(z);
  StatFloat a = 1;
  if (b < 9) {
    const auto k = static_cast<int32_t>(std::trunc(b + 0.5L));
    a = kStatNormTable[k] + StatSimpson(StatNormSDensity, k, b);
  }
  return z < 0 ? 1 - a : a;
}

StatFloat StatNormDist(bool cumulative, StatFloat sigma, StatFloat mu, StatFloat x) {
  const StatFloat d = (x - mu) / sigma;
  return cumulative ? StatNormSDist(d) : StatNormSDensity(d) / sigma;
}

// Wichura's algorithm AS 241 (PPND16), accurate to about 1 part in 10^16.
StatFloat StatNormSInv(StatFloat p) {
  static constexpr StatFloat kA[8] = {3.3871328727963666080e0L,  1.3314166789178437745e+2L,
                                      1.9715909503065514427e+3L, 1.3731693765509461125e+4L,
                                      4.5921953931549871457e+4L, 6.7265770927008700853e+4L,
                                      3.3430575583588128105e+4L, 2.5090809287301226727e+3L};
  static constexpr StatFloat kB[8] = {1.0L,
                                      4.2313330701600911252e+1L,
                                      6.8718700749205790830e+2L,
                                      5.3941960214247511077e+3L,
                                      2.1213794301586595867e+4L,
                                      3.9307895800092710610e+4L,
                                      2.8729085735721942674e+4L,
                                      5.2264952788528545610e+3L};
  static constexpr StatFloat kC[8] = {1.42343711074968357734e0L,  4.63033784615654529590e0L,
                                      5.76949722146069140550e0L,  3.64784832476320460504e0L,
                                      1.27045825245236838258e0L,  2.41780725177450611770e-1L,
                                      2.27238449892691845833e-2L, 7.74545014278341407640e-4L};
  static constexpr StatFloat kD[8] = {1.0L,
                                      2.05319162663775882187e0L,
                                      1.67638483018380384940e0L,
                                      6.89767334985100004550e-1L,
                                      1.48103976427480074590e-1L,
                                      1.51986665636164571966e-2L,
                                      5.47593808499534494600e-4L,
                                      1.05075007164441684324e-9L};
  static constexpr StatFloat kE[8] = {6.65790464350110377720e0L,  5.46378491116411436990e0L,
                                      1.78482653991729133580e0L,  2.96560571828504891230e-1L,
                                      2.65321895265761230930e-2L, 1.24266094738807843860e-3L,
                                      2.71155556874348757815e-5L, 2.01033439929228813265e-7L};
  static constexpr StatFloat kF[8] = {1.0L,
                                      5.99832206555887937690e-1L,
                                      1.36929880922735805310e-1L,
                                      1.48753612908506148525e-2L,
                                      7.86869131145613259100e-4L,
                                      1.84631831751005468180e-5L,
                                      1.42151175831644588870e-7L,
                                      2.04426310338993978564e-15L};
  const StatFloat q = p - 0.5L;
  if (std::fabs(q) <= 0.425L) {
    const StatFloat r = 0.180625L - q * q;
    return q * StatPolynomial(kA, 7, r) / StatPolynomial(kB, 7, r);
  }
  StatFloat r = std::sqrt(-std::log(q < 0 ? p : 1 - p));
  StatFloat z;
  if (r <= 5) {
    r -= 1.6L;
    z = StatPolynomial(kC, 7, r) / StatPolynomial(kD, 7, r);
  } else {
    r -= 5;
    z = StatPolynomial(kE, 7, r) / StatPolynomial(kF, 7, r);
  }
  return q < 0 ? -z : z;
}

StatFloat StatIncompleteBeta(StatFloat x, StatFloat a, StatFloat b) {
  if (b * x <= 1 && x <= 0.95L) return StatBetaSeries(a, b, x);
  bool swapped = false;
  StatFloat xc = 1 - x;
  if (x > a / (a + b)) {
    swapped = true;
    std::swap(a, b);
    xc = x;
    x = 1 - x;
  }
  StatFloat t;
  if (swapped && b * x <= 1 && x <= 0.95L) {
    t = StatBetaSeries(a, b, x);
  } else {
    const StatFloat w = x * (a + b - 2) - (a - 1) < 0 ? StatBetaFractionX(a, b, x)
                                                      : StatBetaFractionZ(a, b, x) / xc;
    t = StatBetaScaled(x, xc, a, b, w, true);
  }
  if (!swapped) return t;
  return t <= kMachEp ? 1 - kMachEp : 1 - t;
}

StatFloat StatBetaDist(bool cumulative, StatFloat x, StatFloat a, StatFloat b, StatFloat lower,
                       StatFloat upper) {
  if (cumulative) {
    if (x == lower) return 0;
    if (x == upper) return 1;
    return StatIncompleteBeta((x - lower) / (upper - lower), a, b);
  }
  if (x == lower || x == upper) return 0;
  return std::exp(StatInvBeta(a, b) + (a - 1) * std::log(x - lower) +
                  (b - 1) * std::log(upper - x) - (a + b - 1) * std::log(upper - lower));
}

StatFloat StatIncompleteGamma(StatFloat a, StatFloat x) {
  if (x > 1 && x > a) return 1 - StatGammaFraction(a, x);
  return StatGammaSeries(a, x);
}

StatFloat StatIncompleteGammaC(StatFloat a, StatFloat x) {
  if (x < 1 || x < a) return 1 - StatGammaSeries(a, x);
  return StatGammaFraction(a, x);
}

StatFloat StatGammaDist(bool cumulative, StatFloat x, StatFloat alpha, StatFloat beta) {
  if (x == 0) return 0;
  if (cumulative) return StatIncompleteGamma(alpha, x / beta);
  return std::exp(-StatGammaLn(alpha) - alpha * std::log(beta) + (alpha - 1) * std::log(x) -
                  x / beta);
}

StatFloat StatTDist(int64_t df, StatFloat t) {
  if (t == 0) return 0.5L;
  const StatFloat rk = df;
  // The series below takes up to df/2 terms; many degrees of freedom go through the
  // incomplete beta on either side.
  if (t < -2 || df > kStatMaxProductSteps) {
    const StatFloat tail = 0.5L * StatIncompleteBeta(rk / (rk + t * t), rk / 2, 0.5L);
    return t < 0 ? tail : 1 - tail;
  }
  const StatFloat c = std::fabs(t);
  const StatFloat z = 1 + t * t / rk;
  StatFloat p;
  if (df % 2 != 0) {
    const StatFloat ratio = c / std::sqrt(rk);
    p = std::atan(ratio);
    if (df > 1) p += ratio * StatTSeries(df, z, 3) / z;
    p = 2 * p / kStatPi;
  } else {
    p = c * StatTSeries(df, z, 2) / std::sqrt(rk * z);
  }
  return t < 0 ? 0.5L - 0.5L * p : 0.5L + 0.5L * p;
}

StatFloat StatTDensity(int64_t df, bool cumulative, StatFloat t) {
  if (cumulative) return StatTDist(df, t);
  const StatFloat rk = df;
  return std::exp(StatInvBeta(0.5L, rk / 2) - std::log(std::sqrt(rk)) -
                  ((rk + 1) / 2) * std::log(t * t / rk + 1));
}

}  // namespace qv::sheet
