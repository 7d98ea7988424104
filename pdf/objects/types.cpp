// Not-set tests and the number routines of PDF output.
#include "pdf/objects/types.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace qv::pdf {

bool IsDoubleValid(double value) {
  // NaN fails the comparison, so the negation reports it as set.
  return !(std::fabs(value - kNotSetValue) <= 1.0);
}

bool IsIntegerValid(int32_t value) {
  return IsDoubleValid(static_cast<double>(value));
}

int32_t ClampToInt32(double value) {
  if (std::isnan(value)) return 0;
  // The bounds are tested before the cast because converting an out-of-range double to int32_t is
  // undefined; infinities end here too.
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
  // Without a point the zeros are significant: "100" must not shrink to "1".
  if (!std::memchr(text, '.', length)) return length;
  while (length > 0 && text[length - 1] == '0') --length;
  if (length > 0 && text[length - 1] == '.') --length;
  return length;
}

}  // namespace

size_t FormatDouble(double value, char* buffer) {
  if (!std::isfinite(value)) {
    buffer[0] = '0';
    return 1;
  }
  const double magnitude = std::fabs(value);
  // Below this bound the scaled value stays under 9e18 and fits in uint64_t.
  if (magnitude < 9e12) {
    // Millionths as an integer, rounded as the stored value rounds: a product close to
    // a half is decided by the product's exact rounding error.
    const double scaled = magnitude * 1e6;
    const double floor = std::floor(scaled);
    const double fraction = scaled - floor;
    bool up = fraction > 0.5;
    if (std::fabs(fraction - 0.5) <= 1e-6) {
      // fma yields the part of the product lost in rounding, so only a true tie leaves excess at 0
      // and goes to the even neighbour: 0.0078125 scales to 7812.5 and gives 0.007812, while
      // 0.0234375 scales to 23437.5 and gives 0.023438.
      const double excess = (fraction - 0.5) + std::fma(magnitude, 1e6, -scaled);
      up = excess > 0 || (excess == 0 && std::fmod(floor, 2) != 0);
    }
    const uint64_t units = static_cast<uint64_t>(up ? floor + 1 : floor);
    // Tested before the sign is written, so -0.0000001 gives "0" and not "-0".
    if (units == 0) {
      buffer[0] = '0';
      return 1;
    }
    char* out = buffer;
    if (value < 0) *out++ = '-';
    out = std::to_chars(out, out + 24, units / 1000000).ptr;
    uint32_t decimals = static_cast<uint32_t>(units % 1000000);
    if (decimals != 0) {
      *out++ = '.';
      char digits[6];
      // Filled from the right to keep leading zeros: 1.05 has 50000 millionths, giving "050000",
      // which is then cut to "05".
      for (int i = 5; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + decimals % 10);
        decimals /= 10;
      }
      int width = 6;
      while (digits[width - 1] == '0') --width;
      std::memcpy(out, digits, static_cast<size_t>(width));
      out += width;
    }
    return static_cast<size_t>(out - buffer);
  }
  // The largest double needs 309 integer digits; with sign, point, decimals and terminator that
  // still fits the buffer.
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
