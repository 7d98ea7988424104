// Whether text is 7-bit: the test of a whole block of units or bytes.
#pragma once

#include <cstdint>
#include <span>

namespace qv::core {

// Whether every unit is below 0x80. One OR over all of them, without an early exit, so that
// the loop vectorises: text is mostly ASCII, and a block is tested in one go.
inline bool IsAscii(std::span<const char16_t> units) {
  char16_t any = 0;
  for (const char16_t u : units) any |= u;
  return any < 0x80;
}
inline bool IsAscii(std::span<const uint8_t> bytes) {
  uint8_t any = 0;
  for (const uint8_t b : bytes) any |= b;
  return any < 0x80;
}

}  // namespace qv::core
