// MD2 (RFC 1319) and MD4 (RFC 1320), routines of our own: OpenSSL 3 keeps them in its
// legacy provider. Only old password verifiers still name them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qv::platform::crypto {

class Md2 {
 public:
  Md2() { Init(); }
  void Init();
  void Update(std::span<const uint8_t> data);
  // The 16-byte digest; the object starts over.
  std::vector<uint8_t> Final();

 private:
  void Block(const uint8_t* block);
  std::array<uint8_t, 48> state_{};
  std::array<uint8_t, 16> checksum_{};
  std::array<uint8_t, 16> buffer_{};
  size_t used_ = 0;
};

class Md4 {
 public:
  Md4() { Init(); }
  void Init();
  void Update(std::span<const uint8_t> data);
  // The 16-byte digest; the object starts over.
  std::vector<uint8_t> Final();

 private:
  void Block(const uint8_t* block);
  std::array<uint32_t, 4> state_{};
  std::array<uint8_t, 64> buffer_{};
  uint64_t length_ = 0;
  size_t used_ = 0;
};

}  // namespace qv::platform::crypto
