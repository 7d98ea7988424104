// The digit buffer's 15 significant digits against the C library's correctly rounded text.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "spreadsheet/values/decimal_digits.h"

namespace qv::sheet {
namespace {

// What Load must give: the value's decimal digits rounded once to 15 significant ones.
DigitBuffer Expected(double value) {
  DigitBuffer b;
  if (!std::isfinite(value) || value == 0) return b;
  char text[64];
  std::snprintf(text, sizeof text, "%.14e", std::fabs(value));
  b.Negative = value < 0;
  int count = 0;
  const char* p = text;
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') b.Digits[count++] = static_cast<int8_t>(*p - '0');
  b.Point = std::atoi(p + 1) + 1;
  int last = -1;
  for (int i = 0; i < count; ++i)
    if (b.Digits[i] != 0) last = i;
  b.Length = last + 1 > b.Point ? last + 1 : b.Point;
  return b;
}

// Quarters, cents and thousandths as readers and formulas make them.
void AppendReaderDecimals(std::vector<double>& values) {
  for (int k = 1; k < 4000; k += 7) {
    values.push_back(k * 0.25);
    values.push_back(k / 100.0);
    values.push_back(k * 0.001);
    values.push_back(k * 1234.75 + 0.5);
  }
}

// Both ways: with the whole and short tries, and without them (a value known to be neither).
void ExpectLoads(double value) {
  const DigitBuffer expected = Expected(value);
  for (const bool notShort : {false, true}) {
    DigitBuffer loaded;
    loaded.Load(value, notShort);
    EXPECT_EQ(std::memcmp(loaded.Digits, expected.Digits, sizeof loaded.Digits), 0)
        << std::hexfloat << value << " " << notShort;
    EXPECT_EQ(loaded.Point, expected.Point) << std::hexfloat << value << " " << notShort;
    EXPECT_EQ(loaded.Length, expected.Length) << std::hexfloat << value << " " << notShort;
    EXPECT_EQ(loaded.Negative, expected.Negative) << std::hexfloat << value << " " << notShort;
  }
}

TEST(DigitBuffer, LoadGivesTheFifteenSignificantDigitsOfEveryKindOfValue) {
  std::vector<double> values = {0.25,
                                1.25,
                                0.1,
                                0.2,
                                0.3,
                                0.1 + 0.2,
                                1.005,
                                2.675,
                                1.0 / 3,
                                2.0 / 3,
                                0.5,
                                123.456,
                                1e-7,
                                9.99999999999999e-8,
                                1e-8,
                                5e-9,
                                1e14 + 0.5,
                                999999999999999.9,
                                99999999999999.99,
                                0.999999999999999,
                                0.9999999999999999,
                                0.49999999999999994,
                                3.14159265358979,
                                3.141592653589793,
                                1e15 - 0.125,
                                1e15,
                                1e16 + 2,
                                123456789012345678.0,
                                1e300,
                                4.9e-324,
                                2.2250738585072014e-308,
                                1e-300,
                                12345.678901234567,
                                0.000123456789012345};
  AppendReaderDecimals(values);
  for (double power = 1e-8; power < 1e16; power *= 10) {
    values.push_back(power);
    values.push_back(std::nextafter(power, 0.0));
    values.push_back(std::nextafter(power, 1e300));
  }
  const size_t shortOnes = values.size();
  for (size_t i = 0; i < shortOnes; ++i) {
    values.push_back(std::nextafter(values[i], 0.0));
    values.push_back(std::nextafter(values[i], 1e300));
  }
  // Doubles of every exponent the short path takes and beyond it, drawn by their bits.
  std::mt19937_64 random(20261229);
  std::uniform_real_distribution<double> exponent(-9, 17);
  for (int i = 0; i < 20000; ++i) {
    const double v = std::pow(10.0, exponent(random));
    values.push_back(v);
    // The same value cut to a few decimals, as typed numbers are.
    const int decimals = static_cast<int>(random() % 8);
    values.push_back(std::round(v * std::pow(10.0, decimals)) / std::pow(10.0, decimals));
  }
  for (double v : values) {
    ExpectLoads(v);
    ExpectLoads(-v);
  }
}

// The fixed text of so many significant digits, as the digit buffer's steps make it: the value
// loaded, its integer digits counted after rounding it whole, then rounded to the rest.
core::String FixedSignificantByTheBuffer(double value, int significant, char16_t separator) {
  DigitBuffer whole;
  whole.Load(value);
  whole.Round(0);
  const int integerDigits = whole.Point > 1 ? whole.Point : 1;
  return FormatFloatFixed(value, integerDigits < significant ? significant - integerDigits : 0,
                          separator);
}

// Short decimals are rounded in whole numbers: every text must be the digit buffer's, at the
// ties of each place (half away from zero), at carries into a new integer digit, below one
// and for the values whose digits the buffer takes from a full text.
TEST(FixedSignificantText, IsTheDigitBuffersTextForEveryKindOfValue) {
  std::vector<double> values = {0,
                                0.25,
                                1.005,
                                2.675,
                                0.1 + 0.2,
                                1.0 / 3,
                                123.456,
                                1.23456789015,
                                1.23456789025,
                                9.99999999995,
                                9.99999999994,
                                0.99999999995,
                                99999.999995,
                                9999999999.5,
                                999999999.95,
                                0.00000000005,
                                0.000000000049,
                                5e-8,
                                1e-7,
                                9.99999999999999e-8,
                                0.5,
                                0.45,
                                0.05,
                                0.049999999999999,
                                99999999999999.5,
                                999999999999999.0,
                                1e15,
                                123456789012345678.0,
                                12345.678901234567,
                                0.000123456789012345};
  AppendReaderDecimals(values);
  for (double power = 1e-9; power < 1e16; power *= 10) {
    values.push_back(power);
    values.push_back(5 * power);
    values.push_back(std::nextafter(power, 0.0));
  }
  // Decimals of up to 15 digits at every place, ties among them, and their neighbours.
  std::mt19937_64 random(20261229);
  for (int i = 0; i < 40000; ++i) {
    const int digits = 1 + static_cast<int>(random() % 15);
    uint64_t whole = random() % static_cast<uint64_t>(std::pow(10.0, digits));
    if (i % 3 == 0) whole = whole / 10 * 10 + 5;
    const int places = static_cast<int>(random() % 22);
    const double v = static_cast<double>(whole) / std::pow(10.0, places);
    values.push_back(v);
    if (i % 5 == 0) values.push_back(std::nextafter(v, 1e300));
  }
  for (double v : values)
    for (double value : {v, -v})
      for (int significant : {0, 1, 5, 10, 15})
        for (char16_t separator : {u'.', u','}) {
          core::String text = u"x";
          AppendFloatFixedSignificant(text, value, significant, separator);
          ASSERT_EQ(text, u"x" + FixedSignificantByTheBuffer(value, significant, separator))
              << std::hexfloat << value << " " << significant;
        }
}

// The quick read takes the plain decimals of up to 15 digits, each the double a full parse
// gives (bit for bit, -0 included), and leaves every other form to the full parse.
TEST(ReadShortDecimal, TakesPlainDecimalsAsAFullParseReadsThem) {
  const struct {
    const char* text;
    bool taken;
  } cases[] = {
      {"0", true},
      {"-0", true},
      {"24999.5", true},
      {"-3", true},
      {"0.25", true},
      {"5.", true},
      {".5", true},
      {"-.5", true},
      {"0.1", true},
      {"123456789012345", true},
      {"9.99999999999999", true},
      {"0.00000000000001", true},
      {"1234567890123456", false},
      {"0.000000000000001", false},
      {"00000000000000000001", false},
      {"", false},
      {"-", false},
      {".", false},
      {"-.", false},
      {"+1", false},
      {" 1", false},
      {"1 ", false},
      {"1e5", false},
      {"1.2.3", false},
      {"--1", false},
      {"0x10", false},
      {"1,5", false},
  };
  for (const auto& c : cases) {
    double got = 1.5;
    ASSERT_EQ(ReadShortDecimal(c.text, got), c.taken) << c.text;
    if (!c.taken) continue;
    const std::string_view text = c.text;
    double expected = 0;
    std::from_chars(text.data(), text.data() + text.size(), expected);
    EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(expected)) << c.text;
  }
}

}  // namespace
}  // namespace qv::sheet
