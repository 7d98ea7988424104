// Message digests in one call or fed piece by piece: the SHA-2 family, SHA-1 and MD5
// (OpenSSL), and MD4 and MD2 of our own (legacy_digests.h). md5.h keeps a fixed-size MD5.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace qv::platform::crypto {

enum class HashAlgorithm { SHA256, SHA384, SHA512, SHA1, MD5, MD4, MD2 };

// The digest size in bytes (32, 48, 64, 20, 16, 16, 16).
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
