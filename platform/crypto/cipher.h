// Block and stream ciphers: AES in CBC mode with an explicit initialization vector
// (OpenSSL), and RC4, a routine of our own (OpenSSL 3 keeps it in its legacy provider).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace qv::platform::crypto {

// AES-128, AES-192 or AES-256 by the key's length (16, 24 or 32 bytes), CBC mode, the
// 16-byte initialization vector given. With `padding` the plain text is padded as PKCS #7
// says (and the padding checked and removed when decrypting); without it the data must
// be a whole number of blocks. A wrong key or vector size, a partial block without padding
// and bad padding throw core::Exception.
std::vector<uint8_t> AesCbcEncrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                   std::span<const uint8_t> data, bool padding);
std::vector<uint8_t> AesCbcDecrypt(std::span<const uint8_t> key, std::span<const uint8_t> iv,
                                   std::span<const uint8_t> data, bool padding);

// AES by the key's length in the modes of the Rijndael programming interface, without
// padding: ECB and CBC take whole blocks, 1-bit and 8-bit CFB any length. `iv` (16 bytes)
// is ignored by ECB. Bad sizes throw core::Exception.
enum class AesMode : uint8_t { ECB, CBC, CFB1, CFB8 };
std::vector<uint8_t> AesEncrypt(AesMode mode, std::span<const uint8_t> key,
                                std::span<const uint8_t> iv, std::span<const uint8_t> data);
std::vector<uint8_t> AesDecrypt(AesMode mode, std::span<const uint8_t> key,
                                std::span<const uint8_t> iv, std::span<const uint8_t> data);

// RC4 with a key of 1 to 256 bytes (an empty key throws core::ArgumentException).
// Encrypting and decrypting are the same operation; the state runs on across calls.
class RC4 {
 public:
  explicit RC4(std::span<const uint8_t> key);
  void Apply(std::span<const uint8_t> input, std::span<uint8_t> output);
  void Apply(std::span<uint8_t> data) { Apply(data, data); }

 private:
  std::array<uint8_t, 256> s_{};
  uint8_t i_ = 0;
  uint8_t j_ = 0;
};

// The data passed through a fresh RC4 state of the key.
std::vector<uint8_t> RC4Transform(std::span<const uint8_t> key, std::span<const uint8_t> data);

}  // namespace qv::platform::crypto
