// The SHA-2 digests (SHA-256, SHA-384, SHA-512), in one call or fed piece by piece
// (OpenSSL). MD5 is md5.h.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace qv::platform::crypto {

enum class HashAlgorithm { SHA256, SHA384, SHA512 };

// The digest size in bytes (32, 48, 64).
int32_t HashSize(HashAlgorithm algorithm);

// A digest computed over data given in pieces. Final returns the digest and starts the
// hash afresh. Errors of the library throw core::Exception.
class Hash {
 public:
  explicit Hash(HashAlgorithm algorithm);
  ~Hash();
  Hash(const Hash&) = delete;
  Hash& operator=(const Hash&) = delete;

  void Update(std::span<const uint8_t> data);
  std::vector<uint8_t> Final();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

std::vector<uint8_t> ComputeHash(HashAlgorithm algorithm, std::span<const uint8_t> data);

}  // namespace qv::platform::crypto
