// The math and trigonometry functions of one value: elementary and trigonometric
// functions with their domain tests, logarithms and powers, rounding to digits with its
// tolerances, EVEN, ODD, INT, SIGN, MOD and FACT.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "spreadsheet/functions/function_helpers.h"
#include "spreadsheet/functions/functions.h"
#include "spreadsheet/values/spreadsheet_resources.h"
#include "spreadsheet/values/value_utils.h"

namespace qv::sheet {

namespace {

using core::Variant;
using function_helpers::Kind;
using Result = SpreadSheetFormulaResult;
using Token = SpreadSheetFormulaToken;
using function_helpers::ArgumentNumber;
using function_helpers::NumberArgument;
using function_helpers::NumberArgumentDef;
using Extended = long double;

// Written with an L suffix so the digits reach long double precision; without it the literal would
// be rounded to double first.
constexpr Extended kMathPi = 3.14159265358979323846264338327950288L;

// N!: a number, a Boolean refused.
bool MathNumberWithoutBoolean(Result& sender, Token* params, int32_t index, Extended& x) {
  // When extraction fails, x is left unset, so each caller returns at once on false and does not
  // read it.
  Variant v;
  if (!sender.ExtractNumericParameterWithoutBoolean(v, params, index)) return false;
  x = ArgumentNumber(v);
  return true;
}

// Common exit for results computed in Extended: the work keeps its extra precision until this one
// narrowing to double.
void MathPush(Result& sender, Extended value) {
  sender.AddValue(static_cast<double>(value));  // a value outside the double range is #NUM!
}

// A whole number toward zero as a 64-bit integer; false (a range fault) outside it.
bool MathTrunc64(Extended x, int64_t& n) {
  const Extended t = std::trunc(x);
  // The range test is written as a negated conjunction so that NaN, for which both comparisons are
  // false, is refused as well. It has to come before the cast, because converting an out-of-range
  // floating value to an integer is undefined behaviour.
  if (!(t >= -9.2233720368547758e18L && t < 9.2233720368547758e18L)) return false;
  n = static_cast<int64_t>(t);
  return true;
}

// Zero gives 0, and so does NaN, since both comparisons fail. The rounding functions work on
// magnitudes and multiply by this at the end, so a negative input mirrors the positive one.
Extended MathSign(Extended x) {
  return x > 0 ? 1 : (x < 0 ? -1 : 0);
}

// One number in, one function of it out (no domain test).
template <Extended (*F)(Extended)>
void MathDirect(Result& sender, Token* params) {
  Extended x;
  // F is a template argument, so each instantiation is a distinct plain function with the
  // signature that MathEntry::Proc stores. When the argument can't be read, nothing is pushed
  // here.
  if (NumberArgument(sender, params, 0, x)) MathPush(sender, F(x));
}

// The small wrappers from here on pin the long double overload of each std function and give it a
// single address that MathDirect and MathDomain can take as a template argument.
Extended MathAbs(Extended x) {
  return std::fabs(x);
}
Extended MathAsinh(Extended x) {
  return std::asinh(x);
}
Extended MathAtan(Extended x) {
  return std::atan(x);
}
Extended MathCos(Extended x) {
  return std::cos(x);
}
Extended MathCosh(Extended x) {
  return std::cosh(x);
}
Extended MathDegrees(Extended x) {
  return x * 180 / kMathPi;
}
Extended MathExp(Extended x) {
  return std::exp(x);
}
Extended MathRadians(Extended x) {
  return x * kMathPi / 180;
}
Extended MathSec(Extended x) {
  return 1 / std::cos(x);
}
Extended MathSech(Extended x) {
  return 1 / std::cosh(x);
}
Extended MathSin(Extended x) {
  return std::sin(x);
}
Extended MathSinh(Extended x) {
  return std::sinh(x);
}
Extended MathTan(Extended x) {
  return std::tan(x);
}
Extended MathTanh(Extended x) {
  return std::tanh(x);
}
// Subtracting from π/2 gives a continuous result between 0 and π, also for negative input: for -1
// it is π/2 + π/4, about 2.356, where atan(1/x) would give -π/4.
Extended MathAcot(Extended x) {
  return kMathPi / 2 - std::atan(x);
}

// One number with a domain test: `bad` gives `error`.
template <Extended (*F)(Extended), bool (*Bad)(Extended), FormulaError Error>
void MathDomain(Result& sender, Token* params) {
  Extended x;
  if (!NumberArgument(sender, params, 0, x)) return;
  // The test runs before F, so F is not evaluated at the excluded points and the formula gets the
  // chosen error rather than an infinity or a NaN.
  if (Bad(x)) {
    sender.SetError(Error);
    return;
  }
  MathPush(sender, F(x));
}

bool MathAbsAboveOne(Extended x) {
  return std::fabs(x) > 1;
}
bool MathAbsBelowOne(Extended x) {
  return std::fabs(x) < 1;
}
bool MathAbsAtLeastOne(Extended x) {
  return std::fabs(x) >= 1;
}
bool MathAbsAtMostOne(Extended x) {
  return std::fabs(x) <= 1;
}
// Used for the reciprocal functions, whose pole at 0 is the one a floating value hits exactly; the
// other multiples of π have no exact representation.
bool MathIsZero(Extended x) {
  return x == 0;
}
bool MathNotPositive(Extended x) {
  return x <= 0;
}
bool MathNegative(Extended x) {
  return x < 0;
}

Extended MathAcos(Extended x) {
  return std::acos(x);
}
Extended MathAsin(Extended x) {
  return std::asin(x);
}
Extended MathAcosh(Extended x) {
  return std::acosh(x);
}
Extended MathAtanh(Extended x) {
  return std::atanh(x);
}
// Needs |x| > 1, which MathAbsAtMostOne enforces in the table: at 1 the division fails, and
// between -1 and 1 the logarithm's argument is negative. For 2 it is ln(3/1)/2, about 0.5493.
Extended MathAcoth(Extended x) {
  return std::log((x + 1) / (x - 1)) / 2;
}
Extended MathCot(Extended x) {
  return 1 / std::tan(x);
}
Extended MathCoth(Extended x) {
  return 1 / std::tanh(x);
}
Extended MathCsc(Extended x) {
  return 1 / std::sin(x);
}
Extended MathCsch(Extended x) {
  return 1 / std::sinh(x);
}
Extended MathLn(Extended x) {
  return std::log(x);
}
Extended MathLog10(Extended x) {
  return std::log10(x);
}
Extended MathSqrt(Extended x) {
  return std::sqrt(x);
}

void fnSqrtPi(Result& sender, Token* params) {
  Extended x;
  // Unlike SQRT, this argument goes through the reader that refuses Booleans.
  if (!MathNumberWithoutBoolean(sender, params, 0, x)) return;
  if (x < 0) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  // Both factors are narrowed first, so the product and the root are computed in double rather
  // than in Extended; moving this to Extended could change the last digit of results.
  sender.AddValue(std::sqrt(static_cast<double>(x) * static_cast<double>(kMathPi)));
}

void fnSign(Result& sender, Token* params) {
  Extended x;
  // The sign is pushed as a 32-bit integer, not as a double.
  if (NumberArgument(sender, params, 0, x)) sender.AddValue(static_cast<int32_t>(MathSign(x)));
}

void fnInt(Result& sender, Token* params) {
  Extended x;
  // Floor goes toward minus infinity, so -2.5 gives -3, whereas fnTrunc with zero digits gives -2.
  if (NumberArgument(sender, params, 0, x)) MathPush(sender, std::floor(x));
}

void fnPi(Result& sender, Token*) {
  MathPush(sender, kMathPi);
}

void fnAtan2(Result& sender, Token* params) {
  Extended x, y;
  if (!NumberArgument(sender, params, 0, x) || !NumberArgument(sender, params, 1, y)) return;
  // The angle of the origin is undefined, but std::atan2 returns a value for it, so the case has
  // to be caught here.
  if (x == 0 && y == 0) {
    sender.SetError(FormulaError::ecDivByZero);
    return;
  }
  // The sheet function takes x first and y second, the reverse of std::atan2. With arguments 0 and
  // 1 the point lies on the positive y axis and the result is π/2.
  MathPush(sender, std::atan2(y, x));
}

void fnLog(Result& sender, Token* params) {
  Extended number, base;
  if (!NumberArgumentDef(sender, params, 0, 0, 0, number) ||
      !NumberArgumentDef(sender, params, 1, 10, 0, base))
    return;
  // log(1) is 0 and would be the divisor below. This test precedes the sign test, so a number of
  // -1 with base 1 reports division by zero rather than ecNUM.
  if (base == 1) {
    sender.SetError(FormulaError::ecDivByZero);
    return;
  }
  if (number <= 0 || base <= 0) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  // Change of base: for 8 and base 2 this is ln 8 / ln 2 = 3, subject to floating rounding.
  MathPush(sender, std::log(number) / std::log(base));
}

void fnPower(Result& sender, Token* params) {
  Extended base, exponent;
  if (!NumberArgumentDef(sender, params, 0, 0, 0, base) ||
      !NumberArgumentDef(sender, params, 1, 0, 0, exponent))
    return;
  // std::pow returns 1 for 0 to the power 0, so the error must be raised before the call.
  if (base == 0 && exponent == 0) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  // A zero base with a negative exponent amounts to 1/0, hence the division error instead of the
  // infinity std::pow would give.
  if (base == 0 && exponent < 0) {
    sender.SetError(FormulaError::ecDivByZero);
    return;
  }
  if (base < 0 && exponent < 0 && exponent != std::trunc(exponent)) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  MathPush(sender, std::pow(base, exponent));
}

void fnMod(Result& sender, Token* params) {
  Extended n, d;
  if (!NumberArgument(sender, params, 0, n) || !NumberArgument(sender, params, 1, d)) return;
  if (d == 0) {
    sender.SetError(FormulaError::ecDivByZero);
    return;
  }
  // Flooring the quotient gives the remainder the sign of the divisor, unlike std::fmod, which
  // follows the dividend. For -7 and 3: floor(-2.33) = -3, so r = -7 + 9 = 2. For 7 and -3: r = 7
  // - 9 = -2.
  Extended r = n - d * std::floor(n / d);
  // Rounding in n / d can leave a remainder on the wrong side of zero; the flip restores the rule
  // that a nonzero result has the divisor's sign.
  if (d * r < 0) r = -r;
  MathPush(sender, r);
}

// FACT stops at once where the product leaves the double range (170! is the last).
void fnFact(Result& sender, Token* params) {
  Extended x;
  if (!NumberArgument(sender, params, 0, x)) return;
  // Truncation comes before the range test, so 170.9 is accepted as 170 and -0.5 counts as 0,
  // which skips the loop and gives 1.
  const Extended n = std::trunc(x);
  if (n < 0 || n > 170) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  Extended product = 1;
  for (int32_t i = 2; i <= static_cast<int32_t>(n); ++i) product = std::trunc(product * i);
  MathPush(sender, product);
}

// 10 to the truncated digit count; false when the count or the power is out of range.
bool MathDigitScaleOf(Extended digits, Extended& scale, bool& divide) {
  int64_t n;
  // The limit on the count keeps the power within what a wide long double can hold. Where long
  // double is no wider than double, a large count still yields infinity, which the isfinite test
  // below catches.
  if (!MathTrunc64(digits, n) || n > 4000 || n < -4000) return false;
  // The scale is kept at 1 or above and the direction is carried separately, because 100 is exact
  // in binary and 0.01 is not. Digits 2 gives scale 100 with divide false; digits -2 gives scale
  // 100 with divide true.
  divide = n < 0;
  scale = std::pow(10.0L, static_cast<Extended>(divide ? -n : n));
  return std::isfinite(scale);
}

// The scale of ROUND, ROUNDDOWN, ROUNDUP and TRUNC.
bool MathDigitScale(Result& sender, Extended digits, Extended& scale, bool& divide) {
  // Adds the error report to MathDigitScaleOf. RoundToDigits has no sender and therefore calls the
  // plain version.
  if (MathDigitScaleOf(digits, scale, divide)) return true;
  sender.SetError(FormulaError::ecNUM);
  return false;
}

void fnRound(Result& sender, Token* params) {
  Extended value, digits, rounded;
  if (!NumberArgument(sender, params, 0, value) || !NumberArgument(sender, params, 1, digits))
    return;
  // The helper signals an unusable digit count by returning false and leaving rounded unset;
  // turning that into an error is this caller's task.
  if (!function_helpers::RoundToDigits(value, digits, rounded)) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  MathPush(sender, rounded);
}

// Shared by ROUNDDOWN and TRUNC: scales the magnitude, cuts the fraction, scales back and restores
// the sign, so both directions round toward zero.
void MathRoundDown(Result& sender, Extended value, Extended digits) {
  Extended scale;
  bool divide;
  if (!MathDigitScale(sender, digits, scale, divide)) return;
  const Extended b = std::fabs(divide ? value / scale : value * scale);
  Extended c = std::trunc(b);
  // Repairs values that binary storage left just under a whole number. 0.29 held as a double times
  // 100 is slightly below 29, so truncation gives 28; the fraction is within 1e-10 of 1, c becomes
  // 29 and the result stays 0.29.
  if (std::fabs(std::fabs(b - c) - 1) <= 1e-10L) c += 1;
  MathPush(sender, MathSign(value) * (divide ? c * scale : c / scale));
}

void fnRoundDown(Result& sender, Token* params) {
  Extended value, digits;
  if (NumberArgument(sender, params, 0, value) && NumberArgument(sender, params, 1, digits))
    MathRoundDown(sender, value, digits);
}

void fnTrunc(Result& sender, Token* params) {
  Extended value, digits;
  // The digit count falls back to 0, which makes the scale 1 and the result the plain whole part.
  if (NumberArgumentDef(sender, params, 0, 0, 0, value) &&
      NumberArgumentDef(sender, params, 1, 0, 0, digits))
    MathRoundDown(sender, value, digits);
}

void fnRoundUp(Result& sender, Token* params) {
  Extended value, digits, scale;
  bool divide;
  if (!NumberArgument(sender, params, 0, value) || !NumberArgument(sender, params, 1, digits) ||
      !MathDigitScale(sender, digits, scale, divide))
    return;
  // The scaled value is deliberately a double here, unlike in MathRoundDown, and for a
  // multiplication both operands are narrowed first. This decides how much rounding noise the
  // tolerance test below sees.
  const double product = divide ? static_cast<double>(value / scale)
                                : static_cast<double>(value) * static_cast<double>(scale);
  const Extended a = std::fabs(static_cast<Extended>(product));
  Extended c = std::trunc(a);
  // A fraction up to 1e-12 counts as noise and doesn't raise the result. 2.341 to 2 digits scales
  // to about 234.1 and becomes 235, so 2.35; 1234 to -2 digits scales to 12.34 and becomes 13, so
  // 1300.
  if (a - c > 1e-12L) c += 1;
  MathPush(sender, MathSign(value) * (divide ? c * scale : c / scale));
}

void fnEven(Result& sender, Token* params) {
  Extended x;
  if (!NumberArgument(sender, params, 0, x)) return;
  int64_t n;
  // Works on the magnitude, so rounding goes away from zero. The upper limit leaves room for the
  // additions of 1 or 2 below without signed overflow.
  if (!MathTrunc64(std::fabs(x), n) || n > INT64_MAX - 2) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  // An odd whole part needs one step whether or not a fraction follows: 1.5 and 1 both give 2. An
  // even whole part moves on just when there is a fraction: 2.5 gives 4, while 2 stays 2.
  if (n % 2 != 0)
    n += 1;
  else if (x != std::trunc(x))
    n += 2;
  sender.AddValue(Variant(x < 0 ? -n : n));
}

void fnOdd(Result& sender, Token* params) {
  Extended x;
  if (!NumberArgument(sender, params, 0, x)) return;
  // Zero counts as positive here, so ODD of 0 is 1.
  const Extended away = x >= 0 ? 1 : -1;
  // First moves a fractional value to the next whole number away from zero; the parity test then
  // adds one more step if that is even. 2.5 becomes 3 and stays; 1.5 becomes 2, then 3; -1.5
  // becomes -2, then -3.
  if (x != std::trunc(x)) x = std::trunc(x + away);
  if (std::fmod(std::trunc(x), 2.0L) == 0) x += away;
  MathPush(sender, x);
}

// ---- Combinatorics, quotients, random numbers, radix texts, multiples ----------------------

// n·(n−2)·(n−4)·… over the factors above 1; beyond the double range #NUM! at once.
void fnFactDouble(Result& sender, Token* params) {
  Extended x;
  if (!NumberArgument(sender, params, 0, x)) return;
  // The limits apply to the argument before truncation, so 300.5 is refused although 300 is
  // accepted. -1 and 0 pass and give the empty product 1.
  if (x < -1 || x > 300) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  Extended product = 1;
  // The step of 2 keeps the parity of the start: 7 gives 7·5·3 = 105, and the factor 1 is left
  // out.
  for (int32_t i = static_cast<int32_t>(std::trunc(x)); i > 1; i -= 2)
    product = std::trunc(product * i);
  MathPush(sender, product);
}

// The product from..to of whole numbers, each partial product truncated; false past the
// double range.
bool MathProduct(Extended from, Extended to, Extended& product) {
  product = 1;
  // An empty range is valid and gives 1. The callers rely on this for k = 0 and for the
  // denominator when k is 1, where the range is 2..1.
  if (to < from) return true;
  // Decides long ranges without looping, which also keeps the cast to int32_t in range and limits
  // the loop to 171 factors.
  if (to - from >= 171) return from < 1 ? (product = 0, true) : false;  // past 171! at least
  const auto steps = static_cast<int32_t>(to - from);
  for (int32_t i = 0; i <= steps; ++i) {
    product = std::trunc(product * (from + i));
    // Extended can be wider than double, so passing the double limit has to be tested explicitly
    // rather than seen as an infinity.
    if (product > 1.7976931348623157e308L) return false;
  }
  return true;
}

void fnCombin(Result& sender, Token* params) {
  Extended n, k;
  if (!NumberArgument(sender, params, 0, n) || !NumberArgument(sender, params, 1, k)) return;
  n = std::trunc(n);
  k = std::trunc(k);
  if (n < 0 || k < 0 || n < k) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  if (n == k) {
    sender.AddValue(1.0);
    return;
  }
  // Uses the symmetry C(n, k) = C(n, n-k) to take the shorter product. For 10 and 8, 8 exceeds 5,
  // so smaller is 2: top = 9·10 = 90, bottom = 2, result 45.
  const Extended smaller = k > std::trunc(n / 2) ? n - k : k;
  Extended top, bottom;
  if (!MathProduct(n - smaller + 1, n, top) || !MathProduct(2, smaller, bottom)) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  MathPush(sender, top / bottom);
}

void fnCombinA(Result& sender, Token* params) {
  Extended n, k;
  if (!NumberArgument(sender, params, 0, n) || !NumberArgument(sender, params, 1, k)) return;
  n = std::trunc(n);
  k = std::trunc(k);
  // Nothing can be drawn from an empty set, so n = 0 is accepted just with k = 0, where both
  // products are empty and the result is 1.
  if (n < 0 || k < 0 || (n == 0 && k > 0)) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  Extended top, bottom;
  // Combinations with repetition: n·(n+1)·…·(n+k-1) over k!. For 4 and 3 that is 4·5·6 / 6 = 20.
  if (!MathProduct(n, n + k - 1, top) || !MathProduct(2, k, bottom)) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  MathPush(sender, top / bottom);
}

// Both of the first two arguments must be given (MROUND, QUOTIENT, RANDBETWEEN).
bool MathFirstTwoGiven(Result& sender, Token* params) {
  // v is scratch space required by ParameterIsNull. The count is tested first so that the short
  // circuit keeps the later calls from asking for an argument that isn't there.
  Variant v;
  if (Result::GetParamsCount(params) < 2 || sender.ParameterIsNull(v, params, 0) ||
      sender.ParameterIsNull(v, params, 1)) {
    sender.SetError(FormulaError::ecNA);
    return false;
  }
  return true;
}

void fnQuotient(Result& sender, Token* params) {
  Extended n, d;
  // The presence test runs before any number is read, so an absent argument is reported as ecNA.
  // The divisor refuses a Boolean; the dividend takes the ordinary reader.
  if (!MathFirstTwoGiven(sender, params) || !NumberArgument(sender, params, 0, n) ||
      !MathNumberWithoutBoolean(sender, params, 1, d))
    return;
  if (d == 0) {
    sender.SetError(FormulaError::ecDivByZero);
    return;
  }
  int64_t q;
  // Truncates toward zero, so -10 and 3 give -3 where a floor would give -4. The result is pushed
  // as a 64-bit integer.
  if (!MathTrunc64(n / d, q)) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  sender.AddValue(Variant(q));
}

// One engine shared by RAND and RANDBETWEEN, seeded once on first use. It is returned by reference
// because every draw must advance the common state; a copy would repeat the same numbers.
std::mt19937_64& MathRandomEngine() {
  static std::mt19937_64 engine{std::random_device{}()};
  return engine;
}

void fnRand(Result& sender, Token*) {
  // The distribution is half open: 0 can occur, 1 is excluded.
  sender.AddValue(std::uniform_real_distribution<double>(0.0, 1.0)(MathRandomEngine()));
}

void fnRandBetween(Result& sender, Token* params) {
  Extended bottom, top;
  if (!MathFirstTwoGiven(sender, params) || !MathNumberWithoutBoolean(sender, params, 0, bottom) ||
      !MathNumberWithoutBoolean(sender, params, 1, top))
    return;
  if (bottom > top) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  int64_t lo, hi;
  // Refuses bounds outside 64 bits and spans wider than 2^53.
  if (!MathTrunc64(bottom, lo) || !MathTrunc64(top, hi) || hi - lo > (int64_t{1} << 53)) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  if (bottom < 0) --lo;
  if (top < 0) --hi;
  // r is an offset from the lower bound, not the result itself. The distribution requires its
  // upper limit not to be below its lower one, which the max ensures.
  const int64_t r =
      std::uniform_int_distribution<int64_t>(0, std::max<int64_t>(0, hi - lo))(MathRandomEngine());
  Extended v = std::nearbyint(bottom + static_cast<Extended>(r));
  // Rounding can land under a fractional lower bound. With 1.2 and 4.7, lo is 1 and hi is 4; r = 0
  // gives 1.2, rounded to 1, which is too low and becomes lo + 1 = 2. r = 3 gives 4.2, rounded to
  // 4.
  if (v < bottom) v = static_cast<Extended>(lo + 1);
  if (top - bottom >= 1)
    v = std::min(v, static_cast<Extended>(hi));
  else if (v > top)
    v = std::min(v, static_cast<Extended>(hi + 1));
  // Results that fit 32 bits are pushed as integers, larger ones as doubles.
  if (v < -2147483648.0L || v > 2147483647.0L)
    sender.AddValue(static_cast<double>(v));
  else
    sender.AddValue(static_cast<int32_t>(v));
}

// The position of a character is its digit value. BASE indexes into this table and DECIMAL
// searches it, so a change of order or length affects both.
constexpr char16_t kMathDigits[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// BASE refuses lengths above 255 as other programs do.
void fnBase(Result& sender, Token* params) {
  Extended number, radix, minLength;
  if (!NumberArgument(sender, params, 0, number) || !NumberArgument(sender, params, 1, radix) ||
      !NumberArgumentDef(sender, params, 2, 0, 0, minLength))
    return;
  radix = std::trunc(radix);
  int64_t n;
  // The radix was truncated first, so 36.9 passes as 36, while number and minLength are tested
  // untruncated. Excluding negative numbers is what permits the unsigned conversion below.
  if (number < 0 || radix < 2 || radix > 36 || minLength < 0 || minLength > 255 ||
      !MathTrunc64(number, n)) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  const auto base = static_cast<uint64_t>(radix);
  auto value = static_cast<uint64_t>(n);
  String digits;
  // A do loop, so that 0 still produces the one digit "0". Remainders come out lowest digit first,
  // hence the insertion at the front.
  do {
    digits.insert(digits.begin(), kMathDigits[value % base]);
    value /= base;
  } while (value > 0);
  const auto length = static_cast<size_t>(std::trunc(minLength));
  // Pads and never cuts: 7 in radix 2 with length 5 turns "111" into "00111", while a longer text
  // is kept whole.
  if (digits.size() < length) digits.insert(0, length - digits.size(), u'0');
  sender.AddValue(digits);
}

void fnDecimal(Result& sender, Token* params) {
  // Upper-casing lets lower-case letters match the digit table, which holds capitals.
  const String text = UpperCaseText(sender.ExtractStringParameter(params, 0));
  if (!sender.Validate()) return;
  Extended radix;
  if (!NumberArgument(sender, params, 1, radix)) return;
  radix = std::trunc(radix);
  if (radix < 2 || radix > 36) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  const auto base = static_cast<int64_t>(radix);
  int64_t value = 0;
  for (char16_t c : text) {
    const char16_t* at = std::char_traits<char16_t>::find(kMathDigits, 36, c);
    // 99 stands for a character not in the table; it exceeds the largest radix, so the test below
    // rejects it together with digits too big for the radix, such as 2 in radix 2.
    const int64_t digit = at ? at - kMathDigits : 99;
    // The overflow test is rearranged so that value * base + digit is not computed unless it fits.
    // "FF" in radix 16 runs 15, then 15·16 + 15 = 255. An empty text skips the loop and gives 0.
    if (digit >= base || value > (INT64_MAX - digit) / base) {
      sender.SetError(FormulaError::ecNUM);
      return;
    }
    value = value * base + digit;
  }
  sender.AddValue(Variant(value));
}

// q = |number/significance|, n = Trunc(q); the result sign(number)·|significance|·n after n
// was raised by one where the rule says.
enum class MathMultipleRule {
  Ceiling,
  Floor,
  CeilingMath,
  FloorMath,
  CeilingPrecise,
  FloorPrecise
};

// The shared core of the CEILING and FLOOR families. It works on the magnitude of the quotient, so
// raising n moves the result away from zero and leaving it moves toward zero; the rule picks
// between the two.
void MathMultiple(Result& sender, Extended number, Extended significance, Extended mode,
                  MathMultipleRule rule) {
  using R = MathMultipleRule;
  // Comes before the tests on significance, so a zero number gives 0 even for FLOOR with
  // significance 0.
  if (number == 0) {
    sender.AddValue(int32_t{0});
    return;
  }
  if ((rule == R::Ceiling || rule == R::Floor) && number > 0 && significance < 0) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  if (significance == 0) {
    if (rule == R::Floor)
      sender.SetError(FormulaError::ecDivByZero);
    else
      sender.AddValue(int32_t{0});
    return;
  }
  const double q = std::fabs(static_cast<double>(number) / static_cast<double>(significance));
  Extended n = std::trunc(static_cast<Extended>(q));
  const Extended frac = static_cast<Extended>(q) - n;
  bool up = false;
  switch (rule) {
    case R::Ceiling:
      // The tolerance keeps rounding noise just above a whole quotient from adding a step. Steps
      // away from zero need equal signs: -2.5 with -2 has q = 1.25 and goes to -4, while -2.5 with
      // 2 goes to -2.
      up = frac > 1e-12L && number * significance > 0;
      break;
    case R::Floor:
      // A positive number needs no step, since truncation already goes down. -2.5 with 2 becomes
      // -4; with -2 it stays at -2.
      up = frac > 1e-12L && number < 0 && significance > 0;
      break;
    case R::CeilingMath:
      // For negative numbers mode selects the direction: -5.5 with 2 has q = 2.75 and gives -4 in
      // mode 0, -6 in any other mode.
      up = frac != 0 && (number > 0 || mode != 0);
      break;
    case R::FloorMath:
      // The mirror of CeilingMath for negative numbers: -5.5 with 2 gives -6 in mode 0 and -4
      // otherwise.
      up = frac != 0 && number < 0 && mode == 0;
      break;
    case R::CeilingPrecise:
      up = frac != 0 && number > 0;
      break;
    case R::FloorPrecise:
      up = frac != 0 && number < 0;
      break;
  }
  if (up) n += 1;
  // Taking the magnitude of significance means its sign has no effect here; it matters just in the
  // Ceiling and Floor rules above.
  MathPush(sender, MathSign(number) * std::fabs(significance) * n);
}

void fnCeiling(Result& sender, Token* params) {
  Extended number, significance;
  if (NumberArgument(sender, params, 0, number) && NumberArgument(sender, params, 1, significance))
    MathMultiple(sender, number, significance, 0, MathMultipleRule::Ceiling);
}

void fnFloor(Result& sender, Token* params) {
  Extended number, significance;
  if (NumberArgument(sender, params, 0, number) && NumberArgument(sender, params, 1, significance))
    MathMultiple(sender, number, significance, 0, MathMultipleRule::Floor);
}

void MathMultipleWithDefaults(Result& sender, Token* params, MathMultipleRule rule, bool withMode) {
  // mode starts at 0 because it is still passed on when withMode is false and the third argument
  // isn't read.
  Extended number, significance, mode = 0;
  if (!NumberArgument(sender, params, 0, number) ||
      !NumberArgumentDef(sender, params, 1, 1, 1, significance) ||
      (withMode && !NumberArgumentDef(sender, params, 2, 0, 0, mode)))
    return;
  MathMultiple(sender, number, significance, mode, rule);
}

void fnCeilingMath(Result& sender, Token* params) {
  MathMultipleWithDefaults(sender, params, MathMultipleRule::CeilingMath, true);
}
void fnFloorMath(Result& sender, Token* params) {
  MathMultipleWithDefaults(sender, params, MathMultipleRule::FloorMath, true);
}
void fnCeilingPrecise(Result& sender, Token* params) {
  MathMultipleWithDefaults(sender, params, MathMultipleRule::CeilingPrecise, false);
}
void fnFloorPrecise(Result& sender, Token* params) {
  MathMultipleWithDefaults(sender, params, MathMultipleRule::FloorPrecise, false);
}

void fnMRound(Result& sender, Token* params) {
  Extended number, multiple;
  if (!MathFirstTwoGiven(sender, params) || !NumberArgument(sender, params, 0, number) ||
      !NumberArgument(sender, params, 1, multiple))
    return;
  // Opposite signs are refused, which guarantees a quotient of zero or more for the half test
  // below. A zero operand gives product 0 and goes on to the next test.
  if (number * multiple < 0) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  if (number == 0 || multiple == 0) {
    sender.AddValue(int32_t{0});
    return;
  }
  const Extended q = number / multiple;
  const Extended t = std::trunc(q);
  // Halves go away from zero: 7.5 and 5 have q = 1.5, so 2·5 = 10, and -7.5 with -5 gives -10. For
  // 10 and 3, q is 3.33 and the result is 9.
  MathPush(sender, multiple * (q - t >= 0.5L ? t + 1 : t));
}

// One row of the registration table. Rows are initialised by position, so the field order must
// match kEntries, and Available may be left out because it is last and has a default.
struct MathEntry {
  const char16_t* Resource;
  const char16_t* Name;
  uint16_t Biff;
  int32_t Prefix;
  // Null for a function that is registered by name without an implementation.
  void (*Proc)(Result&, Token*);
  SpreadSheetFunctionParamInfo Params;
  bool Available = true;  // offered outside sheets too
};

// These callbacks describe a signature for MathEntry::Params. count must equal the number of kinds
// listed, and optional parameters follow the required ones.
void MathValueAndOptional(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 2;
  kinds = {Kind::fpkValue, Kind::fpkNonRequiredValue};
}
void MathTwoAndOptional(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 3;
  kinds = {Kind::fpkValue, Kind::fpkValue, Kind::fpkNonRequiredValue};
}
void MathValueAndTwoOptional(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 3;
  kinds = {Kind::fpkValue, Kind::fpkNonRequiredValue, Kind::fpkNonRequiredValue};
}
void MathThreeValues(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 3;
  kinds = {Kind::fpkValue, Kind::fpkValue, Kind::fpkValue};
}

}  // namespace

// Has external linkage, unlike the helpers above, so that it can be called from outside this unit;
// fnRound uses it too. rounded is written just on success.
bool function_helpers::RoundToDigits(long double value, long double digits, long double& rounded) {
  Extended scale;
  bool divide;
  if (!MathDigitScaleOf(digits, scale, divide)) return false;
  const Extended a = divide ? value / scale : value * scale;
  Extended b = std::trunc(a);
  // d is the magnitude of the halfway point beyond the truncated value; adding the half with the
  // sign of value makes it work for negatives too.
  const Extended d = std::fabs(b + MathSign(value) * 0.5L);
  // The tolerance grows with the magnitude but is at least 1e-12. 1.005 is stored slightly below
  // itself, so to 2 digits a is just under 100.5; with d = 100.5 and t about 1e-10 it still counts
  // as a half and gives 1.01.
  const Extended t = std::max(1e-12L, std::min(d, std::fabs(a)) * 1e-12L);
  if (std::fabs(a) >= d - t) b += MathSign(value);  // halves away from zero, with tolerance
  rounded = divide ? b * scale : b / scale;
  return true;
}

void RegisterMathFunctions() {
  using function_helpers::NoParams;
  using function_helpers::OneValue;
  using function_helpers::TwoValues;
  constexpr uint16_t kNone = kNoBiffFunctionToken;
  // These must be constexpr because the rows below pass them to MathDomain as template arguments.
  constexpr FormulaError kNum = FormulaError::ecNUM;
  constexpr FormulaError kDiv = FormulaError::ecDivByZero;
  // The implemented entries of the family, in its registration order.
  static const MathEntry kEntries[] = {
      {u"sfnABS", u"ABS", 24, 0, MathDirect<MathAbs>, OneValue},
      {u"sfnACOS", u"ACOS", 99, 0, MathDomain<MathAcos, MathAbsAboveOne, kNum>, OneValue},
      {u"sfnACOSH", u"ACOSH", 233, 0, MathDomain<MathAcosh, MathAbsBelowOne, kNum>, OneValue},
      {u"sfnASIN", u"ASIN", 98, 0, MathDomain<MathAsin, MathAbsAboveOne, kNum>, OneValue},
      {u"sfnASINH", u"ASINH", 232, 0, MathDirect<MathAsinh>, OneValue},
      {u"sfnATAN", u"ATAN", 18, 0, MathDirect<MathAtan>, OneValue},
      {u"sfnATANH", u"ATANH", 234, 0, MathDomain<MathAtanh, MathAbsAtLeastOne, kNum>, OneValue},
      {u"sfnCOS", u"COS", 16, 0, MathDirect<MathCos>, OneValue},
      {u"sfnCOSH", u"COSH", 230, 0, MathDirect<MathCosh>, OneValue},
      {u"sfnDEGREES", u"DEGREES", 343, 0, MathDirect<MathDegrees>, OneValue},
      {u"sfnEVEN", u"EVEN", 279, 0, fnEven, OneValue},
      {u"sfnEXP", u"EXP", 21, 0, MathDirect<MathExp>, OneValue},
      {u"sfnFACT", u"FACT", 184, 0, fnFact, OneValue},
      {u"sfnFACTDOUBLE", u"FACTDOUBLE", kNone, 0, fnFactDouble, OneValue},
      {u"sfnINT", u"INT", 25, 0, fnInt, OneValue},
      {u"sfnLN", u"LN", 22, 0, MathDomain<MathLn, MathNotPositive, kNum>, OneValue},
      {u"sfnLOG", u"LOG", 109, 0, fnLog, OneValue},
      {u"sfnLOG10", u"LOG10", 23, 0, MathDomain<MathLog10, MathNotPositive, kNum>, OneValue},
      {u"sfnODD", u"ODD", 298, 0, fnOdd, OneValue},
      {u"sfnRADIANS", u"RADIANS", 342, 0, MathDirect<MathRadians>, OneValue},
      {u"sfnSIGN", u"SIGN", 26, 0, fnSign, OneValue},
      {u"sfnSIN", u"SIN", 15, 0, MathDirect<MathSin>, OneValue},
      {u"sfnSINH", u"SINH", 229, 0, MathDirect<MathSinh>, OneValue},
      {u"sfnSQRT", u"SQRT", 20, 0, MathDomain<MathSqrt, MathNegative, kNum>, OneValue},
      {u"sfnSQRTPI", u"SQRTPI", kNone, 0, fnSqrtPi, OneValue},
      {u"sfnTAN", u"TAN", 17, 0, MathDirect<MathTan>, OneValue},
      {u"sfnTANH", u"TANH", 231, 0, MathDirect<MathTanh>, OneValue},
      {u"sfnACOT", u"ACOT", kNone, 1, MathDirect<MathAcot>, OneValue},
      {u"sfnACOTH", u"ACOTH", kNone, 1, MathDomain<MathAcoth, MathAbsAtMostOne, kNum>, OneValue},
      {u"sfnCOT", u"COT", kNone, 1, MathDomain<MathCot, MathIsZero, kDiv>, OneValue},
      {u"sfnCOTH", u"COTH", kNone, 1, MathDomain<MathCoth, MathIsZero, kDiv>, OneValue},
      {u"sfnCSC", u"CSC", kNone, 1, MathDomain<MathCsc, MathIsZero, kDiv>, OneValue},
      {u"sfnCSCH", u"CSCH", kNone, 1, MathDomain<MathCsch, MathIsZero, kDiv>, OneValue},
      {u"sfnSEC", u"SEC", kNone, 1, MathDirect<MathSec>, OneValue},
      {u"sfnSECH", u"SECH", kNone, 1, MathDirect<MathSech>, OneValue},
      {u"sfnATAN2", u"ATAN2", 97, 0, fnAtan2, TwoValues},
      {u"sfnCEILING", u"CEILING", 288, 0, fnCeiling, TwoValues},
      {u"sfnCOMBIN", u"COMBIN", 276, 0, fnCombin, TwoValues},
      {u"sfnFLOOR", u"FLOOR", 285, 0, fnFloor, TwoValues},
      {u"sfnMOD", u"MOD", 39, 0, fnMod, TwoValues},
      {u"sfnMROUND", u"MROUND", kNone, 0, fnMRound, TwoValues},
      {u"sfnPOWER", u"POWER", 337, 0, fnPower, TwoValues},
      {u"sfnQUOTIENT", u"QUOTIENT", kNone, 0, fnQuotient, TwoValues},
      {u"sfnRANDBETWEEN", u"RANDBETWEEN", kNone, 0, fnRandBetween, TwoValues},
      {u"sfnROUND", u"ROUND", 27, 0, fnRound, TwoValues},
      {u"sfnROUNDDOWN", u"ROUNDDOWN", 213, 0, fnRoundDown, TwoValues},
      {u"sfnROUNDUP", u"ROUNDUP", 212, 0, fnRoundUp, TwoValues},
      {u"sfnCOMBINA", u"COMBINA", kNone, 1, fnCombinA, TwoValues},
      {u"sfnDECIMAL", u"DECIMAL", kNone, 1, fnDecimal, TwoValues},
      {u"sfnTRUNC", u"TRUNC", 197, 0, fnTrunc, MathValueAndOptional},
      {u"sfnISOCEILING", u"ISO.CEILING", kNone, 0, fnCeilingPrecise, MathValueAndOptional},
      {u"sfnCEILINGPRECISE", u"CEILING.PRECISE", kNone, 1, fnCeilingPrecise, MathValueAndOptional},
      {u"sfnFLOORPRECISE", u"FLOOR.PRECISE", kNone, 1, fnFloorPrecise, MathValueAndOptional},
      {u"sfnBASE", u"BASE", kNone, 1, fnBase, MathTwoAndOptional},
      {u"sfnCEILINGMATH", u"CEILING.MATH", kNone, 1, fnCeilingMath, MathValueAndTwoOptional},
      {u"sfnFLOORMATH", u"FLOOR.MATH", kNone, 1, fnFloorMath, MathThreeValues},
      {u"sfnPI", u"PI", 19, 0, fnPi, NoParams},
      {u"sfnRAND", u"RAND", 63, 0, fnRand, NoParams},
      // Recognised only.
      {u"sfnAGGREGATE", u"AGGREGATE", kNone, 1, nullptr, nullptr},
      {u"sfnARABIC", u"ARABIC", kNone, 0, nullptr, nullptr},
      {u"sfnGCD", u"GCD", kNone, 0, nullptr, nullptr},
      {u"sfnLCM", u"LCM", kNone, 0, nullptr, nullptr},
      {u"sfnMDETERM", u"MDETERM", 163, 0, nullptr, nullptr, false},
      {u"sfnMINVERSE", u"MINVERSE", 164, 0, nullptr, nullptr, false},
      {u"sfnMULTINOMIAL", u"MULTINOMIAL", kNone, 0, nullptr, nullptr},
      {u"sfnMUNIT", u"MUNIT", kNone, 1, nullptr, nullptr},
      {u"sfnROMAN", u"ROMAN", 354, 0, nullptr, nullptr},
      {u"sfnSERIESSUM", u"SERIESSUM", kNone, 0, nullptr, nullptr},
  };
  SpreadSheetFunctionsRepository& repository = SpreadSheetFunctionsRepository::Instance();
  // Each row's name is registered under its resource key, and the function is then added under
  // that same key. A row without Proc gets an empty SpreadSheetFunction, so the name is known but
  // nothing is attached to compute it.
  for (const MathEntry& e : kEntries) {
    SpreadSheetResources().Register({{e.Resource, e.Name}});
    repository.Add(e.Resource, e.Proc ? SpreadSheetFunction(e.Proc) : SpreadSheetFunction(),
                   e.Params, SpreadSheetFunctionResultKind::frkValue, e.Biff,
                   SpreadSheetFunctionType::ftMath, {}, e.Prefix, e.Available);
  }
}

}  // namespace qv::sheet
