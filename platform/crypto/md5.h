// MD5 digests (RFC 1321), computed incrementally (OpenSSL).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace qv::platform::crypto {

using Md5Digest = std::array<uint8_t, 16>;

// An MD5 computation fed in pieces. Final completes the digest and starts over, so the
// object can be reused; Init starts over at any time.
class Md5 {
 public:
  Md5();
  ~Md5();
  Md5(const Md5&) = delete;
  Md5& operator=(const Md5&) = delete;

  void Init();
  void Update(const void* data, size_t length);
  void Update(std::span<const uint8_t> data) { Update(data.data(), data.size()); }
  Md5Digest Final();

  static Md5Digest Of(std::span<const uint8_t> data);

 private:
  void* context_;  // the library's digest context
};

}  // namespace qv::platform::crypto
