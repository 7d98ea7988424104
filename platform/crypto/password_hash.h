// The password hashes that document, sheet and workbook protection store: the legacy
// 16-bit verifier and 32-bit key of the Office binary formats (ECMA-376, MS-OFFCRYPTO),
// the OpenDocument SHA-1 hash, the salted iterated hash of Office Open XML by algorithm
// number, and the word processor's combination of the legacy key with the salted hash.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "core/strings.h"
#include "platform/crypto/hash.h"

namespace qv::platform::crypto {

// The ECMA-376 cryptographic algorithm numbers ("cryptAlgorithmSid").
enum class HashAlgorithmType : uint8_t {
  None,
  MD2,
  MD4,
  MD5,
  SHA1,
  MAC,
  Ripemd,
  Ripemd160,
  Reserved1,
  HMAC,
  Reserved2,
  Reserved3,
  SHA256,
  SHA384,
  SHA512,
};

// Asks for a password: true when one was supplied in `password`.
using GetPasswordEvent = std::function<bool(core::String& password)>;
// The password starts empty; without an event the answer is false.
bool RequestPassword(core::String& password, const GetPasswordEvent& event);

class PasswordHashCodeCalculator {
 public:
  // At most the first 15 characters, each its low byte (its high byte when the low one is 0).
  static std::vector<uint8_t> CalculatePasswordBytes(core::StringView password);
  static uint16_t CalculateKeyHighWord(std::span<const uint8_t> bytes);
  // The verifier; 0xCE4B for no bytes.
  static uint16_t CalculateKeyLowWord(std::span<const uint8_t> bytes);
  // The key (high word, low word) with its bytes reversed; 0 for an empty password.
  static uint32_t CalculateLegacyKey(core::StringView password);
  // The legacy key's 4 bytes little-endian; empty for an empty password.
  static std::vector<uint8_t> CalculateLegacyPasswordHash(core::StringView password);
  // SHA-1 of the password's UTF-16LE bytes.
  static std::vector<uint8_t> CalculateOpenOfficePasswordHash(core::StringView password);

  // The salted iterated hash of the password's UTF-16LE bytes (or of given bytes) on a
  // hash object; the iteration counter goes before the digest when `iteratorFirst`.
  static std::vector<uint8_t> CalculatePasswordHash(core::StringView password,
                                                    std::span<const uint8_t> salt,
                                                    int32_t spinCount, Hash& hash,
                                                    bool iteratorFirst);
  static std::vector<uint8_t> CalculatePasswordHash(std::span<const uint8_t> password,
                                                    std::span<const uint8_t> salt,
                                                    int32_t spinCount, Hash& hash,
                                                    bool iteratorFirst);
  // By algorithm number; None and the numbers without a digest raise the
  // unsupported-algorithm error.
  static std::vector<uint8_t> CalculatePasswordHash(core::StringView password,
                                                    std::span<const uint8_t> salt,
                                                    int32_t spinCount, HashAlgorithmType type,
                                                    bool iteratorFirst = false);
  // The word processor's hash: for None the legacy key's 4 bytes, else the salted hash
  // (digest first) of the key's 8 upper-case hexadecimal digits in UTF-16LE.
  static std::vector<uint8_t> CalculateRichTextPasswordHash(core::StringView password,
                                                            std::span<const uint8_t> salt,
                                                            int32_t spinCount,
                                                            HashAlgorithmType type);
  // The digest of an algorithm number; nothing for None; core::Exception "Unsupported
  // hash algorithm (Code: %d)." for the numbers without one.
  static std::optional<HashAlgorithm> GetHashAlgorithm(HashAlgorithmType type);
};

}  // namespace qv::platform::crypto
