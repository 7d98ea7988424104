// Text encodings: turning the engines' UTF-16 text into bytes and back (UTF-8, UTF-16
// and the code pages of ICU).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/strings.h"

namespace qv::platform::text {

using core::String;
using core::StringView;

// One encoding. Characters it cannot represent become its substitution character.
// The shared instances live as long as the process.
class Encoding {
 public:
  virtual ~Encoding() = default;
  virtual std::vector<uint8_t> GetBytes(StringView text) const = 0;
  virtual String GetString(std::span<const uint8_t> bytes) const = 0;
  // The Windows code page number of the encoding (65001 for UTF-8, 1200 for UTF-16LE).
  virtual uint32_t CodePage() const = 0;

  static const Encoding& UTF8();
  // The system's default text encoding, for text that declares none: UTF-8, as on every
  // Linux desktop. An object of its own, so that callers can tell the default from a
  // chosen UTF-8 (the default, like an ANSI code page, writes no byte-order mark).
  static const Encoding& Default();
  static const Encoding& Unicode();  // UTF-16, little-endian
  static const Encoding& BigEndianUnicode();
  // The encoding of a Windows code page number; throws core::ArgumentException for a
  // code page ICU does not know.
  static const Encoding& GetEncoding(uint32_t codePage);
};

}  // namespace qv::platform::text
