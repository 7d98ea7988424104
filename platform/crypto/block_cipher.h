// Single-block ciphers of 64-bit blocks that older key files use: RC2 (RFC 2268), a routine
// of our own since OpenSSL 3 keeps it in its legacy provider, and Triple DES (SP 800-67)
// over OpenSSL; and the raw RSA private-key operation.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace qv::platform::crypto {

// RC2 with a key of 1 to 128 bytes and an effective key length of 1 to 1024 bits; a key
// or length outside those bounds throws core::ArgumentException.
class RC2Block {
 public:
  RC2Block(std::span<const uint8_t> key, int effectiveBits);
  // One 8-byte block in place.
  void Encrypt(uint8_t* block) const;
  void Decrypt(uint8_t* block) const;

 private:
  std::array<uint16_t, 64> k_{};
};

// Triple DES, encrypt-decrypt-encrypt, with a 24-byte key (K1 K2 K3) or a 16-byte key
// (K1 K2, K3 = K1); another key size throws core::ArgumentException.
class TripleDESBlock {
 public:
  explicit TripleDESBlock(std::span<const uint8_t> key);
  ~TripleDESBlock();
  TripleDESBlock(const TripleDESBlock&) = delete;
  TripleDESBlock& operator=(const TripleDESBlock&) = delete;
  void Encrypt(uint8_t* block) const;
  void Decrypt(uint8_t* block) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The RSA signature primitive (RSASP1 of RFC 8017) of an RSAPrivateKey given in DER:
// `block` (as long as the modulus, and below it as a number) raised to the private
// exponent, as many bytes as the modulus. Throws core::Exception for a damaged key or a
// block that does not fit.
std::vector<uint8_t> RSAPrivateTransform(std::span<const uint8_t> rsaPrivateKeyDer,
                                         std::span<const uint8_t> block);

}  // namespace qv::platform::crypto
