// Base64 (RFC 4648) with its standard alphabet.
#include "core/base64.h"

#include <cstdint>

namespace qv::core {

namespace {
// Converts bytes to Base64 text and back by regrouping bits: three 8-bit bytes make four 6-bit
// indexes into this alphabet. The decoder does not read the table but repeats its order in
// arithmetic, so the two must agree.
constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  // Written as i + 2 < size because size - 2 would wrap round for inputs shorter than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t v = (uint32_t(uint8_t(bytes[i])) << 16) |
                       (uint32_t(uint8_t(bytes[i + 1])) << 8) | uint8_t(bytes[i + 2]);
    out.push_back(kBase64Alphabet[(v >> 18) & 63]);
    out.push_back(kBase64Alphabet[(v >> 12) & 63]);
    out.push_back(kBase64Alphabet[(v >> 6) & 63]);
    out.push_back(kBase64Alphabet[v & 63]);
  }
  // One or two bytes remain. "M" (0x4D) gives indexes 19 and 16, then padding: "TQ==".
  if (i < bytes.size()) {
    uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
    if (i + 1 < bytes.size()) v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
    out.push_back(kBase64Alphabet[(v >> 18) & 63]);
    out.push_back(kBase64Alphabet[(v >> 12) & 63]);
    out.push_back(i + 1 < bytes.size() ? kBase64Alphabet[(v >> 6) & 63] : '=');
    out.push_back('=');
  }
  return out;
}

std::string Base64Decode(std::string_view text) {
  size_t len = text.size();
  while (len > 0 && text[len - 1] == '=') --len;
  auto sextet = [](char c) -> uint32_t {
    if (c >= 'A' && c <= 'Z') return uint32_t(c - 'A');
    if (c >= 'a' && c <= 'z') return uint32_t(c - 'a' + 26);
    if (c >= '0' && c <= '9') return uint32_t(c - '0' + 52);
    if (c == '+') return 62;
    if (c == '/') return 63;
    return 0;
  };
  // Whole bytes only: two characters carry 12 bits and give 1 byte, three give 2, and a lone one
  // gives none.
  const size_t outLen = len * 3 / 4;
  std::string out;
  out.reserve(outLen);
  uint32_t acc = 0;
  int bits = 0;
  for (size_t i = 0; i < len && out.size() < outLen; ++i) {
    // Old bits shift out of the top harmlessly, since at most the lowest 12 are still needed.
    acc = (acc << 6) | sextet(text[i]);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  return out;
}

}  // namespace qv::core
