// The digests and ciphers of the report PDF writer behind one streaming interface: MD5,
// SHA-1, Whirlpool and the padded one-at-a-time hash, single AES blocks, and RC4 whose
// permutation carries over from one message to the next while its indexes start afresh.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/exception.h"

namespace qv::core {
class Stream;
}

namespace qv::report {

// The digest errors (ECryptoHash, whose plain name the digest base takes).
class CryptoHashException : public core::Exception {
 public:
  using core::Exception::Exception;
};
class CryptoHashUnknown : public CryptoHashException {
 public:
  using CryptoHashException::CryptoHashException;
};
class CryptoAESException : public core::Exception {
 public:
  using core::Exception::Exception;
};
class CryptoAESInvalidKeyLength : public CryptoAESException {
 public:
  using CryptoAESException::CryptoAESException;
};

class CryptoHash {
 public:
  virtual ~CryptoHash() = default;
  // "MD5", "SHA1", "Whirlpool" or "Jenkins" (exact); null for any other name.
  static std::unique_ptr<CryptoHash> Create(std::string_view name);
  // The digest of the data by name; CryptoHashUnknown "Hash function %s is unknown".
  static void Hash(std::string_view name, uint8_t* digest, size_t digestSize, const void* data,
                   size_t size);
  static void Hash(std::string_view name, uint8_t* digest, size_t digestSize,
                   std::string_view data);

  void Push(uint8_t byte) { Push(&byte, 1); }
  void Push(const void* data, size_t size);
  // The whole stream, from its start whatever its position, in chunk-sized reads.
  void Push(core::Stream& stream);
  // Finishes the digest into `digest`; `size` must be DigestSize (an assertion failure
  // otherwise). Reset before using the object again.
  void GetDigest(uint8_t* digest, size_t size);
  virtual void Reset() = 0;
  size_t ChunkSize() const { return 64; }
  virtual size_t DigestSize() const = 0;

 protected:
  virtual void Update(std::span<const uint8_t> data) = 0;
  virtual std::vector<uint8_t> Finish() = 0;
};

class CryptoMD5;
class CryptoSHA1;
class CryptoWhirlpool;
class CryptoJenkins;

// One AES block at a time (FIPS 197), no chaining or padding.
class CryptoAES {
 public:
  // 16, 24 or 32 bytes; else CryptoAESInvalidKeyLength "AES-%d is undefined".
  explicit CryptoAES(std::span<const uint8_t> key);
  // 16 bytes each; output may be input.
  void Encrypt(uint8_t* output, const uint8_t* input) const;
  void Decrypt(uint8_t* output, const uint8_t* input) const;

 private:
  std::vector<uint8_t> key_;
};

class RC4 {
 public:
  // The key schedule; a length below 1 or above 256 changes nothing.
  void Start(const uint8_t* key, int32_t keyLength);
  // The key stream XORed into target (which may be source); the indexes start at 0 at
  // every call, the permutation runs on.
  void Crypt(const uint8_t* source, uint8_t* target, size_t length);

 private:
  std::array<uint8_t, 256> key_{};
};

}  // namespace qv::report
