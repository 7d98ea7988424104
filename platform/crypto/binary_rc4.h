// The RC4 encryption of binary Office documents (MS-OFFCRYPTO, RC4 version 1.1): the key
// base made from a password and a salt, the encrypted verifier and its hash, and a key
// stream keyed anew for every 1,024-byte block.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "core/strings.h"

namespace qv::platform::crypto {

class RC4;

class BinaryRC4 {
 public:
  // The salt and the verifier are 16 bytes each (random ones in a document).
  BinaryRC4(core::StringView password, std::span<const uint8_t> salt,
            std::span<const uint8_t> verifier);
  ~BinaryRC4();
  BinaryRC4(const BinaryRC4&) = delete;
  BinaryRC4& operator=(const BinaryRC4&) = delete;

  const std::array<uint8_t, 16>& Salt() const { return salt_; }
  const std::array<uint8_t, 16>& EncryptedVerifier() const { return verifier_; }
  const std::array<uint8_t, 16>& EncryptedVerifierHash() const { return verifierHash_; }

  // Keys the stream for a block: the MD5 of the key base and the block number.
  void Initialize(uint32_t block);
  // Encrypts (or decrypts) in place, keying anew at each block boundary.
  void Apply(std::span<uint8_t> data);
  // Advances the key stream over bytes left in the clear.
  void Skip(size_t count);

 private:
  void Run(uint8_t* data, size_t count);
  std::array<uint8_t, 16> salt_{}, verifier_{}, verifierHash_{};
  std::array<uint8_t, 5> keyBase_{};
  std::unique_ptr<RC4> rc4_;
  size_t tail_ = 0;
  uint32_t block_ = 0;
};

}  // namespace qv::platform::crypto
