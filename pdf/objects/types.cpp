// Not-set tests and the number routines of PDF output.
#include "pdf/objects/types.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace qv::pdf {

bool IsDoubleValid(double value) {
  return !(std::fabs(value - kNotSetValue) <= 1.0);
}

bool IsIntegerValid(int32_t value) {
  return IsDoubleValid(static_cast<double>(value));
}

int32_t ClampToInt32(double value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(value);
}

int32_t RoundToInt32(double value) {
  return ClampToInt32(std::nearbyint(value));
}

int32_t TruncToInt32(double value) {
  return ClampToInt32(std::trunc(value));
}

double RoundValue(double value) {
  if (!std::isfinite(value) || std::fabs(value) >= 1e15) return value;
  return std::nearbyint(value * 1e6) / 1e6;
}

namespace {

// Strips trailing zeros after the point (and the point itself) from a "%.6f" text.
size_t TrimFraction(char* text, size_t length) {
  if (!std::memchr(text, '.', length)) return length;
  while (length > 0 && text[length - 1] == '0') --length;
  if (length > 0 && text[length - 1] == '.') --length;
  return length;
}

size_t WriteUnsigned(uint64_t value, char* out) {
  char digits[24];
  size_t n = 0;
  do {
    digits[n++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (size_t i = 0; i < n; ++i) out[i] = digits[n - 1 - i];
  return n;
}

}  // namespace

size_t FormatDouble(double value, char* buffer) {
  if (!std::isfinite(value)) {
    buffer[0] = '0';
    return 1;
  }
  const double magnitude = std::fabs(value);
  if (magnitude < 9e12) {
    // Millionths as an integer; a product that lies close to a half is left to the
    // exact decimal conversion below, so the rounding is that of the stored value.
    const double scaled = magnitude * 1e6;
    const double floor = std::floor(scaled);
    const double fraction = scaled - floor;
    if (std::fabs(fraction - 0.5) > 1e-6) {
      const uint64_t units = static_cast<uint64_t>(fraction > 0.5 ? floor + 1 : floor);
      if (units == 0) {
        buffer[0] = '0';
        return 1;
      }
      size_t length = 0;
      if (value < 0) buffer[length++] = '-';
      length += WriteUnsigned(units / 1000000, buffer + length);
      uint64_t decimals = units % 1000000;
      if (decimals != 0) {
        buffer[length++] = '.';
        int width = 6;
        while (decimals % 10 == 0) {
          decimals /= 10;
          --width;
        }
        char digits[8];
        for (int i = width - 1; i >= 0; --i) {
          digits[i] = static_cast<char>('0' + decimals % 10);
          decimals /= 10;
        }
        std::memcpy(buffer + length, digits, static_cast<size_t>(width));
        length += static_cast<size_t>(width);
      }
      return length;
    }
  }
  int written = std::snprintf(buffer, kFormatDoubleBufferSize, "%.6f", value);
  size_t length = TrimFraction(buffer, static_cast<size_t>(written));
  if ((length == 2 && buffer[0] == '-' && buffer[1] == '0')) {
    buffer[0] = '0';
    length = 1;
  }
  return length;
}

core::String FormatDouble(double value) {
  char buffer[kFormatDoubleBufferSize];
  const size_t length = FormatDouble(value, buffer);
  return core::String(buffer, buffer + length);
}

}  // namespace qv::pdf
