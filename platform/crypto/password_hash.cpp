// Password hashes of ECMA-376 Part 4 and MS-OFFCRYPTO.
#include "platform/crypto/password_hash.h"

#include "core/exception.h"

namespace qv::platform::crypto {

namespace {

// The initial code of the legacy key by password length 1 to 15.
constexpr uint16_t kPasswordInitialCode[15] = {0xE1F0, 0x1D0F, 0xCC9C, 0x84C0, 0x110C,
                                               0x0E10, 0xF1CE, 0x313E, 0x1872, 0xE139,
                                               0xD40F, 0x84F9, 0x280C, 0xA96A, 0x4EC3};

// The encryption matrix: each row's first value; the next of a row is the previous
// shifted left with 0x1021 folded in when the top bit falls out (the published table).
constexpr uint16_t kPasswordMatrixFirstColumn[15] = {0xAEFC, 0x7B61, 0x4563, 0x0375, 0xD849,
                                                     0x6F45, 0xEB23, 0x47D3, 0xB861, 0x45A0,
                                                     0xAA51, 0x76B4, 0x3730, 0x3331, 0x1021};

// Steps along a row instead of storing all 7 columns. The top bit is tested on the value before
// the shift: 0xAEFC becomes 0x5DF8, and since its top bit was set, folding in 0x1021 gives 0x4DD9
// for column 1.
uint16_t PasswordMatrixEntry(int row, int column) {
  uint16_t v = kPasswordMatrixFirstColumn[row];
  for (int i = 0; i < column; ++i)
    v = static_cast<uint16_t>(((v << 1) & 0xFFFF) ^ ((v & 0x8000) ? 0x1021 : 0));
  return v;
}

// Writes the low byte first whatever the machine's byte order, so U+043F gives 3F 04. No
// terminator is added, and a surrogate pair goes in as its two units.
std::vector<uint8_t> Utf16LeBytes(core::StringView text) {
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() * 2);
  for (const char16_t c : text) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  return bytes;
}

}  // namespace

bool RequestPassword(core::String& password, const GetPasswordEvent& event) {
  password.clear();
  // Calling an empty std::function would throw, hence the test. On false, `password` may still
  // hold what the callback wrote.
  return event ? event(password) : false;
}

std::vector<uint8_t> PasswordHashCodeCalculator::CalculatePasswordBytes(core::StringView password) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i < password.size() && i < 15; ++i) {
    const char16_t c = password[i];
    const uint8_t low = static_cast<uint8_t>(c & 0xFF);
    // U+0061 gives 0x61; U+0100 has a zero low byte, so its high byte 0x01 is taken.
    bytes.push_back(low != 0 ? low : static_cast<uint8_t>(c >> 8));
  }
  return bytes;
}

// Takes at most 15 bytes, the limit CalculatePasswordBytes keeps, because the length indexes the
// 15-entry table. The last byte uses row 14 at every length: 3 bytes use rows 12, 13 and 14. Bit 7
// of a byte is not used. For the single byte 0x61, bits 0, 5 and 6 turn 0xE1F0 into 0x9D77.
uint16_t PasswordHashCodeCalculator::CalculateKeyHighWord(std::span<const uint8_t> bytes) {
  const size_t n = bytes.size();
  if (n == 0) return 0;
  uint16_t key = kPasswordInitialCode[n - 1];
  for (size_t i = 0; i < n; ++i)
    for (int bit = 0; bit < 7; ++bit)
      if (bytes[i] & (1 << bit)) key ^= PasswordMatrixEntry(static_cast<int>(15 - n + i), bit);
  return key;
}

uint16_t PasswordHashCodeCalculator::CalculateKeyLowWord(std::span<const uint8_t> bytes) {
  uint32_t v = 0;
  // Rotates left within 15 bits, bit 14 coming back as bit 0, then mixes in the byte.
  auto step = [&v](uint32_t byte) { v = (((v >> 14) & 1) | ((v << 1) & 0x7FFF)) ^ byte; };
  // The bytes go in from last to first and the length after them; another order gives another
  // verifier. For the single byte 0x61, v is 0x61, then 0xC2 ^ 1 = 0xC3, and the result is 0xCE88.
  for (size_t i = bytes.size(); i-- > 0;) step(bytes[i]);
  step(static_cast<uint32_t>(bytes.size()));
  return static_cast<uint16_t>(v ^ 0xCE4B);
}

uint32_t PasswordHashCodeCalculator::CalculateLegacyKey(core::StringView password) {
  // Keeps the empty password at 0; without this the low word would make the key 0xCE4B before the
  // reversal.
  if (password.empty()) return 0;
  const std::vector<uint8_t> bytes = CalculatePasswordBytes(password);
  const uint32_t key =
      (static_cast<uint32_t>(CalculateKeyHighWord(bytes)) << 16) | CalculateKeyLowWord(bytes);
  // For "a" the words 0x9D77 and 0xCE88 become 0x88CE779D.
  return ((key & 0xFF) << 24) | ((key & 0xFF00) << 8) | ((key >> 8) & 0xFF00) | (key >> 24);
}

std::vector<uint8_t> PasswordHashCodeCalculator::CalculateLegacyPasswordHash(
    core::StringView password) {
  if (password.empty()) return {};
  const uint32_t key = CalculateLegacyKey(password);
  // Low byte first undoes the reversal in memory: "a" is stored as 9D 77 CE 88.
  return {static_cast<uint8_t>(key), static_cast<uint8_t>(key >> 8),
          static_cast<uint8_t>(key >> 16), static_cast<uint8_t>(key >> 24)};
}

std::vector<uint8_t> PasswordHashCodeCalculator::CalculateOpenOfficePasswordHash(
    core::StringView password) {
  // Has no special case for the empty password, which gives the 20-byte SHA-1 of no input.
  return ComputeHash(HashAlgorithm::SHA1, Utf16LeBytes(password));
}

std::vector<uint8_t> PasswordHashCodeCalculator::CalculatePasswordHash(
    std::span<const uint8_t> password, std::span<const uint8_t> salt, int32_t spinCount, Hash& hash,
    bool iteratorFirst) {
  // Drops input the caller may have fed to the shared hash object, which would otherwise enter the
  // first digest.
  hash.Final();  // starts afresh
  hash.Update(salt);
  hash.Update(password);
  std::vector<uint8_t> digest = hash.Final();
  // Each round hashes the previous digest with the round number, counted from 0. A spinCount of
  // zero or less skips the loop and returns the hash of salt and password.
  for (int32_t i = 0; i < spinCount; ++i) {
    // The counter is 4 bytes, low byte first: round 258 gives 02 01 00 00.
    const uint8_t counter[4] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8),
                                static_cast<uint8_t>(i >> 16), static_cast<uint8_t>(i >> 24)};
    if (iteratorFirst) {
      hash.Update(counter);
      hash.Update(digest);
    } else {
      hash.Update(digest);
      hash.Update(counter);
    }
    digest = hash.Final();
  }
  return digest;
}

std::vector<uint8_t> PasswordHashCodeCalculator::CalculatePasswordHash(
    core::StringView password, std::span<const uint8_t> salt, int32_t spinCount, Hash& hash,
    bool iteratorFirst) {
  // The temporary byte vector lives until the call returns, so the span over it stays valid.
  return CalculatePasswordHash(Utf16LeBytes(password), salt, spinCount, hash, iteratorFirst);
}

std::vector<uint8_t> PasswordHashCodeCalculator::CalculatePasswordHash(
    core::StringView password, std::span<const uint8_t> salt, int32_t spinCount,
    HashAlgorithmType type, bool iteratorFirst) {
  const std::optional<HashAlgorithm> algorithm = GetHashAlgorithm(type);
  // Reached for None alone, with code 0; the other numbers without a digest, such as MAC (5),
  // already throw inside GetHashAlgorithm.
  if (!algorithm)
    throw core::Exception(core::Format(u"Unsupported hash algorithm (Code: %d).",
                                       {core::IntToStr(static_cast<int>(type))}));
  Hash hash(*algorithm);
  return CalculatePasswordHash(password, salt, spinCount, hash, iteratorFirst);
}

std::vector<uint8_t> PasswordHashCodeCalculator::CalculateRichTextPasswordHash(
    core::StringView password, std::span<const uint8_t> salt, int32_t spinCount,
    HashAlgorithmType type) {
  const std::optional<HashAlgorithm> algorithm = GetHashAlgorithm(type);
  if (!algorithm) return CalculateLegacyPasswordHash(password);
  static constexpr char16_t kHexUpper[] = u"0123456789ABCDEF";
  const uint32_t key = CalculateLegacyKey(password);
  core::String text;
  // Takes the highest 4 bits first, so the key of "a" becomes the text 88CE779D. Leading zeros
  // stay: an empty password is hashed as eight zeros, though with None it gives an empty result.
  for (int shift = 28; shift >= 0; shift -= 4) text.push_back(kHexUpper[(key >> shift) & 15]);
  Hash hash(*algorithm);
  return CalculatePasswordHash(text, salt, spinCount, hash, false);
}

std::optional<HashAlgorithm> PasswordHashCodeCalculator::GetHashAlgorithm(HashAlgorithmType type) {
  switch (type) {
    case HashAlgorithmType::None:
      return std::nullopt;
    case HashAlgorithmType::MD2:
      return HashAlgorithm::MD2;
    case HashAlgorithmType::MD4:
      return HashAlgorithm::MD4;
    case HashAlgorithmType::MD5:
      return HashAlgorithm::MD5;
    case HashAlgorithmType::SHA1:
      return HashAlgorithm::SHA1;
    case HashAlgorithmType::SHA256:
      return HashAlgorithm::SHA256;
    case HashAlgorithmType::SHA384:
      return HashAlgorithm::SHA384;
    case HashAlgorithmType::SHA512:
      return HashAlgorithm::SHA512;
    // A number past SHA512 (14), cast to the type, ends here too.
    default:
      break;
  }
  throw core::Exception(core::Format(u"Unsupported hash algorithm (Code: %d).",
                                     {core::IntToStr(static_cast<int>(type))}));
}

}  // namespace qv::platform::crypto
