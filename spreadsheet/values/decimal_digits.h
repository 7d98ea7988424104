// The decimal digit buffer of the number formats: a value's first 15 significant digits
// (the precision a spreadsheet shows), its sign and the place of its decimal point, with rounding
// half away from zero on the decimal digits; the fixed and scientific float texts built on it;
// and the quick read of a short decimal text.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/strings.h"

namespace qv::sheet {

struct DigitBuffer {
  static constexpr int kSize = 19;
  static constexpr int kSignificant = 15;

  int8_t Digits[kSize] = {};
  bool Negative = false;
  int32_t Point = 0;   // digits before the decimal point (0 or negative below 1)
  int32_t Length = 0;  // the index after the last digit that counts

  // The value rounded once to 15 significant digits, as spreadsheets show numbers, so
  // that 1.005 (1.00499999999999989 in binary) is 1.005 and 0.1 + 0.2 is 0.3; zero has
  // no digits, Point 0. NaN and the infinities load as zero. `notShort` tells that the
  // value is known to be neither whole nor a short decimal (see LoadShortDecimal), which
  // are then not tried again.
  void Load(double value, bool notShort = false);
  // Outside 0..18 a position reads 0; writes there, and digits outside 0..9, do nothing.
  int Digit(int index) const { return index >= 0 && index < kSize ? Digits[index] : 0; }
  void SetDigit(int index, int digit) {
    if (index >= 0 && index < kSize && digit >= 0 && digit <= 9)
      Digits[index] = static_cast<int8_t>(digit);
  }
  // Rounds half away from zero to `decimals` places; a value that rounds to zero by more
  // than one place loses its sign.
  void Round(int decimals);
  bool IsZero() const;
  // The index of the first non-zero digit, -1 when there is none.
  int FirstNonZero() const;

 private:
  // Load's digits of a positive magnitude that is the nearest double to a decimal of at most
  // 15 significant digits, found without a text; false, and nothing loaded, otherwise.
  bool LoadShortDecimal(double magnitude);
};

// A number in the run time's fixed pattern "0." followed by `maxDecimals` "#": at least
// one integer digit, no trailing zeros, no thousands separators.
core::String FormatFloatFixed(double value, int maxDecimals, char16_t decimalSeparator);
// FormatFloatFixed with as many decimals as leave `significant` digits beside the integer
// digits of the value rounded to a whole number (none when those are as many or more).
core::String FormatFloatFixedSignificant(double value, int significant, char16_t decimalSeparator);
// FormatFloatFixedSignificant appended to `out` (no text of its own made).
void AppendFloatFixedSignificant(core::String& out, double value, int significant,
                                 char16_t decimalSeparator);
// A number in the scientific pattern "0." followed by `maxDecimals` "#" and "E+00".
core::String FormatFloatScientific(double value, int maxDecimals, char16_t decimalSeparator);

// A plain decimal of at most 15 digits ("24999.5", "-3", "0.25", "5.", ".5"), as most stored
// numbers are, read as its digits divided by a power of ten: both are exact doubles, so the
// one rounding of the division gives the nearest double, as a full parse does. False for any
// other text (a '+', blanks, an exponent, more digits), which the caller parses in full.
bool ReadShortDecimal(std::string_view text, double& value);

}  // namespace qv::sheet
