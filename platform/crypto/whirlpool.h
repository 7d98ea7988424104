// Whirlpool (ISO/IEC 10118-3, the final version), a routine of our own: OpenSSL 3 keeps it
// in its legacy provider. And Bob Jenkins' one-at-a-time hash run over the message with
// the 64-byte padding of a 32-byte length, as the report PDF writer's digest family has it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qv::platform::crypto {

class Whirlpool {
 public:
  Whirlpool() { Init(); }
  void Init();
  void Update(std::span<const uint8_t> data);
  // The 64-byte digest; the object starts over.
  std::vector<uint8_t> Final();

 private:
  void Block(const uint8_t* block);
  std::array<uint8_t, 64> state_{};
  std::array<uint8_t, 64> buffer_{};
  size_t used_ = 0;
  uint64_t length_ = 0;  // bytes
};

// The one-at-a-time hash over the message, the byte 0x80, zeros up to 32 bytes before a
// 64-byte boundary and the bit length as 32 little-endian bytes, then the final mix; the
// digest is the 32-bit value, least significant byte first.
class PaddedJenkins {
 public:
  void Init() {
    hash_ = 0;
    length_ = 0;
  }
  void Update(std::span<const uint8_t> data);
  std::vector<uint8_t> Final();

 private:
  void Add(uint8_t b);
  uint32_t hash_ = 0;
  uint64_t length_ = 0;
};

}  // namespace qv::platform::crypto
