// The digit buffer and the run time's float patterns over it.
#include "spreadsheet/values/decimal_digits.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace qv::sheet {

namespace {

// Powers of ten up to 10^22, the last held exactly by a double.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The same as whole numbers, up to 10^19.
constexpr uint64_t kPowers64[] = {1,
                                  10,
                                  100,
                                  1000,
                                  10000,
                                  100000,
                                  1000000,
                                  10000000,
                                  100000000,
                                  1000000000,
                                  10000000000,
                                  100000000000,
                                  1000000000000,
                                  10000000000000,
                                  100000000000000,
                                  1000000000000000,
                                  10000000000000000,
                                  100000000000000000,
                                  1000000000000000000,
                                  10000000000000000000u};

// Stores the digits of whole (at most 15 of them) with the point scale digits before its
// end; the digits after the last one stay as they are (zero).
void StoreDigits(DigitBuffer& buffer, uint64_t whole, int scale) {
  int8_t reversed[DigitBuffer::kSignificant];
  int count = 0;
  for (; whole > 0; whole /= 10) reversed[count++] = static_cast<int8_t>(whole % 10);
  int last = -1;
  for (int i = 0; i < count; ++i) {
    buffer.Digits[i] = reversed[count - 1 - i];
    if (buffer.Digits[i] != 0) last = i;
  }
  buffer.Point = count - scale;
  buffer.Length = last + 1 > buffer.Point ? last + 1 : buffer.Point;
}

}  // namespace

bool ReadShortDecimal(std::string_view text, double& value) {
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  uint64_t digits = 0;  // wraps only past 19 digits, which the count refuses
  const char* const first = p;
  for (; p != end && static_cast<unsigned char>(*p - '0') < 10; ++p)
    digits = digits * 10 + static_cast<uint64_t>(*p - '0');
  size_t count = static_cast<size_t>(p - first);
  size_t decimals = 0;
  if (p != end && *p == '.') {
    const char* const point = ++p;
    for (; p != end && static_cast<unsigned char>(*p - '0') < 10; ++p)
      digits = digits * 10 + static_cast<uint64_t>(*p - '0');
    decimals = static_cast<size_t>(p - point);
    count += decimals;
  }
  if (p != end || count == 0 || count > DigitBuffer::kSignificant) return false;
  value = static_cast<double>(digits) / kPowersOfTen[decimals];
  if (negative) value = -value;
  return true;
}

namespace {

// The 15 significant digits of a positive magnitude that is the nearest double to a decimal of
// at most 15 significant digits, as the whole number `digits` over 10^scale; false otherwise.
bool ShortDecimalDigits(double magnitude, uint64_t& digits, int& scale) {
  // A value that is the double nearest to N / 10^k for an N of at most 15 digits has those
  // digits as its 15 significant ones: 15-digit decimals are further apart than doubles, so
  // no other one is nearer. The 15 digits are tried in one go, scaled to 10^14 <= N < 10^15
  // (a value with a shorter decimal form passes there too, with zeros after its digits).
  if (!(magnitude >= 1e-7 && magnitude < 1e15)) return false;
  int exponent = 0;  // about floor(log10(magnitude)); a wrong guess only fails the test below
  if (magnitude >= 1) {
    while (exponent < 14 && magnitude >= kPowersOfTen[exponent + 1]) ++exponent;
  } else {
    while (exponent > -7 && magnitude * kPowersOfTen[-exponent] < 1) --exponent;
  }
  scale = DigitBuffer::kSignificant - 1 - exponent;  // 0..21
  const double scaled = std::nearbyint(magnitude * kPowersOfTen[scale]);
  if (!(scaled < 1e15) || scaled / kPowersOfTen[scale] != magnitude) return false;
  digits = static_cast<uint64_t>(scaled);
  return true;
}

}  // namespace

bool DigitBuffer::LoadShortDecimal(double magnitude) {
  uint64_t digits = 0;
  int scale = 0;
  if (!ShortDecimalDigits(magnitude, digits, scale)) return false;
  StoreDigits(*this, digits, scale);
  return true;
}

void DigitBuffer::Load(double value, bool notShort) {
  std::memset(Digits, 0, sizeof Digits);
  Negative = false;
  Point = 0;
  Length = 0;
  if (!std::isfinite(value) || value == 0) return;
  Negative = value < 0;
  const double magnitude = std::fabs(value);
  if (!notShort) {
    if (magnitude < 1e15 && magnitude == std::trunc(magnitude)) {
      // A whole number of up to 15 digits is its own 15 significant digits: no rounding,
      // and no text to read them from.
      StoreDigits(*this, static_cast<uint64_t>(magnitude), 0);
      return;
    }
    if (LoadShortDecimal(magnitude)) return;
  }
  char text[40];
  const auto result = std::to_chars(text, text + sizeof text, std::fabs(value),
                                    std::chars_format::scientific, kSignificant - 1);
  const char* end = result.ptr;
  int count = 0;
  const char* p = text;
  for (; p < end && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9' && count < kSignificant)
      Digits[count++] = static_cast<int8_t>(*p - '0');
  // to_chars writes no terminating zero, so the exponent is parsed within the text.
  int exponent = 0;
  if (p < end) {
    const char* q = p + 1;
    if (q < end && *q == '+') ++q;
    std::from_chars(q, end, exponent);
  }
  Point = exponent + 1;
  int last = -1;
  for (int i = 0; i < count; ++i)
    if (Digits[i] != 0) last = i;
  Length = last + 1 > Point ? last + 1 : Point;
}

bool DigitBuffer::IsZero() const {
  return FirstNonZero() < 0;
}

int DigitBuffer::FirstNonZero() const {
  for (int i = 0; i < kSize; ++i)
    if (Digits[i] != 0) return i;
  return -1;
}

void DigitBuffer::Round(int decimals) {
  int p = Point + decimals;
  if (p >= Length) return;
  if (p < 0) {
    std::memset(Digits, 0, sizeof Digits);
    Negative = false;
    Point = 0;
    Length = 0;
    return;
  }
  if (Point < 0) {
    const int shift = -Point;
    for (int i = kSize - 1; i >= 0; --i)
      Digits[i] = static_cast<int8_t>(i - shift >= 0 ? Digits[i - shift] : 0);
    Point = 0;
    p = decimals;
  }
  if (p < kSize && Digits[p] >= 5) {
    int j = p - 1;
    while (j >= 0 && Digits[j] == 9) Digits[j--] = 0;
    if (j >= 0) {
      ++Digits[j];
      for (int k = j + 1; k < kSize; ++k) Digits[k] = 0;
    } else {
      std::memset(Digits, 0, sizeof Digits);
      Digits[0] = 1;
      ++Point;
    }
  } else {
    for (int k = p; k < kSize; ++k) Digits[k] = 0;
  }
  const int limit = Point + decimals < kSize ? Point + decimals : kSize;
  int last = -1;
  for (int k = 0; k < limit; ++k)
    if (Digits[k] != 0) last = k;
  Length = last + 1 > Point ? last + 1 : Point;
}

namespace {

// The fixed text of rounded digits appended: at least one integer digit, the decimals
// that count. The string grows once, to its final size.
void AppendFixedDigits(core::String& out, const DigitBuffer& b, char16_t decimalSeparator) {
  const bool minus = b.Negative && !b.IsZero();
  const int integers = b.Point > 0 ? b.Point : 1;
  const int decimals = b.Length > b.Point ? b.Length - b.Point : 0;
  const size_t size = static_cast<size_t>(minus) + static_cast<size_t>(integers) +
                      (decimals > 0 ? static_cast<size_t>(decimals) + 1 : 0);
  // Made in a buffer of its own when short (most are), so the text grows by one append.
  char16_t local[48];
  core::String wide;
  char16_t* text = local;
  if (size > std::size(local)) {
    wide.assign(size, u'0');
    text = wide.data();
  }
  size_t n = 0;
  if (minus) text[n++] = u'-';
  if (b.Point <= 0) text[n++] = u'0';
  for (int i = 0; i < b.Point; ++i) text[n++] = static_cast<char16_t>(u'0' + b.Digit(i));
  if (decimals > 0) {
    text[n++] = decimalSeparator;
    for (int i = b.Point; i < b.Length; ++i) text[n++] = static_cast<char16_t>(u'0' + b.Digit(i));
  }
  out.append(text, n);
}

core::String FixedDigitsText(const DigitBuffer& b, char16_t decimalSeparator) {
  core::String out;
  AppendFixedDigits(out, b, decimalSeparator);
  return out;
}

}  // namespace

core::String FormatFloatFixed(double value, int maxDecimals, char16_t decimalSeparator) {
  if (std::isnan(value)) return u"NAN";
  if (std::isinf(value)) return value > 0 ? u"INF" : u"-INF";
  DigitBuffer b;
  b.Load(value);
  b.Round(maxDecimals);
  return FixedDigitsText(b, decimalSeparator);
}

core::String FormatFloatFixedSignificant(double value, int significant, char16_t decimalSeparator) {
  core::String out;
  AppendFloatFixedSignificant(out, value, significant, decimalSeparator);
  return out;
}

namespace {

// AppendFloatFixedSignificant of a value whose 15 significant digits are the whole number
// `digits` over 10^scale, in whole-number arithmetic: the same rounding half away from zero
// on those digits, without the digit buffer's steps. False where the digits do not fit.
bool AppendFixedSignificantOfDigits(core::String& out, bool negative, uint64_t digits, int scale,
                                    int significant, char16_t decimalSeparator) {
  if (significant < 0 || significant > DigitBuffer::kSignificant || scale < 0 ||
      scale > DigitBuffer::kSignificant + 6 || digits >= uint64_t{1000000000000000})
    return false;
  // The value rounded half away from zero to `decimals` places, as a whole number of units
  // of 10^-decimals (zero when every digit that counts is cut).
  const auto rounded = [&](int decimals) -> uint64_t {
    const int cut = scale - decimals;
    if (cut <= 0) return digits * kPowers64[-cut];
    if (cut > DigitBuffer::kSignificant) return 0;
    return (digits + 5 * kPowers64[cut - 1]) / kPowers64[cut];
  };
  const uint64_t whole = rounded(0);
  int integerDigits = 1;
  while (integerDigits < 19 && whole >= kPowers64[integerDigits]) ++integerDigits;
  int decimals = integerDigits < significant ? significant - integerDigits : 0;
  // Decimals past the digits' own are zeros, which the text leaves out anyway.
  if (decimals > scale) decimals = scale;
  const uint64_t units = rounded(decimals);
  uint64_t integers = units / kPowers64[decimals];
  uint64_t fraction = units % kPowers64[decimals];
  for (; decimals > 0 && fraction % 10 == 0; --decimals) fraction /= 10;
  char16_t text[48];
  size_t n = std::size(text);
  for (int i = 0; i < decimals; ++i, fraction /= 10)
    text[--n] = static_cast<char16_t>(u'0' + fraction % 10);
  if (decimals > 0) text[--n] = decimalSeparator;
  do {
    text[--n] = static_cast<char16_t>(u'0' + integers % 10);
    integers /= 10;
  } while (integers > 0);
  if (negative && units != 0) text[--n] = u'-';
  out.append(text + n, std::size(text) - n);
  return true;
}

}  // namespace

void AppendFloatFixedSignificant(core::String& out, double value, int significant,
                                 char16_t decimalSeparator) {
  if (!std::isfinite(value)) {
    out += FormatFloatFixed(value, 0, decimalSeparator);
    return;
  }
  // Most numbers are short decimals (typed, read from files, sums of such): their digits are
  // rounded as whole numbers.
  const double magnitude = std::fabs(value);
  uint64_t digits = 0;
  int scale = 0;
  if (magnitude < 1e15 && magnitude == std::trunc(magnitude)) {
    digits = static_cast<uint64_t>(magnitude);
  } else if (!ShortDecimalDigits(magnitude, digits, scale)) {
    scale = -1;
  }
  if (scale >= 0 &&
      AppendFixedSignificantOfDigits(out, value < 0, digits, scale, significant, decimalSeparator))
    return;
  DigitBuffer b;
  b.Load(value, scale < 0);
  // The integer digits of the value rounded to a whole number (at least one).
  DigitBuffer whole = b;
  whole.Round(0);
  const int integerDigits = whole.Point > 1 ? whole.Point : 1;
  b.Round(integerDigits < significant ? significant - integerDigits : 0);
  AppendFixedDigits(out, b, decimalSeparator);
}

core::String FormatFloatScientific(double value, int maxDecimals, char16_t decimalSeparator) {
  if (std::isnan(value)) return u"NAN";
  if (std::isinf(value)) return value > 0 ? u"INF" : u"-INF";
  DigitBuffer b;
  b.Load(value);
  int exponent = 0;
  if (!b.IsZero()) {
    // Rounded to 1 + maxDecimals significant digits with the point after the first.
    const int shift = b.Point - 1;
    b.Point = 1;
    b.Round(maxDecimals);
    exponent = shift + b.Point - 1;
  }
  core::String out;
  if (b.Negative && !b.IsZero()) out.push_back(u'-');
  out.push_back(static_cast<char16_t>(u'0' + b.Digit(0)));
  int last = 0;
  for (int i = 1; i <= maxDecimals; ++i)
    if (b.Digit(i) != 0) last = i;
  if (last > 0) {
    out.push_back(decimalSeparator);
    for (int i = 1; i <= last; ++i) out.push_back(static_cast<char16_t>(u'0' + b.Digit(i)));
  }
  out.push_back(u'E');
  out.push_back(exponent < 0 ? u'-' : u'+');
  const int magnitude = std::abs(exponent);
  if (magnitude < 10) out.push_back(u'0');
  for (const char c : std::to_string(magnitude)) out.push_back(static_cast<char16_t>(c));
  return out;
}

}  // namespace qv::sheet
