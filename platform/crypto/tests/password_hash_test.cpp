/*
 * Checks the older digests and the password hashes built on top of them. The digest test compares
 * hex text for whole and divided input. The password tests start at the bytes taken from the text,
 * go on to the two 16-bit words and the 32-bit legacy key made from them, and end at the salted,
 * repeated hashes. Some results are compared with fixed values and others with ComputeHash over
 * input put together by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/exception.h"
#include "platform/crypto/hash.h"
#include "platform/crypto/password_hash.h"

namespace qv::platform::crypto {
namespace {

// Writes the high half of each byte first, so 0xA9 becomes "a9".
std::string HexOf(const std::vector<uint8_t>& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s;
  for (const uint8_t b : bytes) {
    s.push_back(kDigits[b >> 4]);
    s.push_back(kDigits[b & 15]);
  }
  return s;
}

std::vector<uint8_t> Ascii(std::string_view text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

TEST(LegacyAndOwnDigests, KnownDigests) {
  const struct {
    HashAlgorithm algorithm;
    const char* input;
    const char* digest;
  } cases[] = {
      {HashAlgorithm::SHA1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {HashAlgorithm::MD5, "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {HashAlgorithm::MD4, "", "31d6cfe0d16ae931b73c59d7e0c089c0"},
      {HashAlgorithm::MD4, "abc", "a448017aaf21d8525fc10ae87aa6729d"},
      {HashAlgorithm::MD4,
       "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "e33b4ddc9c38f2199c3e7b164fcc0536"},
      {HashAlgorithm::MD2, "", "8350e5a3e24c153df2275c9f80692773"},
      {HashAlgorithm::MD2, "abc", "da853b0d3f88d99b30283a69e6ded6bb"},
      {HashAlgorithm::MD2, "abcdefghijklmnopqrstuvwxyz", "4e8ddff3650292ab5a4108c3aa47940b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(HexOf(ComputeHash(c.algorithm, Ascii(c.input))), c.digest) << c.input;
    // Fed in pieces, twice over one object.
    Hash hash(c.algorithm);
    // The second round gives the right digest only if Final has reset the object.
    for (int round = 0; round < 2; ++round) {
      const std::string_view text(c.input);
      // Cuts after a third: "abc" becomes "a" and "bc", and the 80 digits become 26 and 54, so the
      // second piece crosses MD4's 64-byte block. An empty input gives two empty updates.
      hash.Update(Ascii(text.substr(0, text.size() / 3)));
      hash.Update(Ascii(text.substr(text.size() / 3)));
      EXPECT_EQ(HexOf(hash.Final()), c.digest);
    }
    EXPECT_EQ(HashSize(c.algorithm) * 2, static_cast<int32_t>(std::string_view(c.digest).size()));
  }
}

using Calc = PasswordHashCodeCalculator;

TEST(PasswordHashes, LegacyVerifierAndKey) {
  EXPECT_EQ(Calc::CalculateKeyLowWord(Calc::CalculatePasswordBytes(u"password")), 0x83AF);
  EXPECT_EQ(Calc::CalculateKeyLowWord(Calc::CalculatePasswordBytes(u"test")), 0xCBEB);
  // No bytes still give a nonzero word, whereas the key of an empty password is 0 and its hash is
  // empty, as checked below.
  EXPECT_EQ(Calc::CalculateKeyLowWord({}), 0xCE4B);
  // Only 15 characters count; a character whose low byte is 0 gives its high byte.
  EXPECT_EQ(Calc::CalculatePasswordBytes(u"abcdefghijklmnopq").size(), 15u);
  EXPECT_EQ(Calc::CalculateLegacyKey(u"abcdefghijklmnopq"),
            Calc::CalculateLegacyKey(u"abcdefghijklmno"));
  // U+4E00 has the low byte 0 and so gives 0x4E; U+0141 gives its low byte 0x41, and its high byte
  // is dropped.
  EXPECT_EQ(Calc::CalculatePasswordBytes(u"\u4E00\u0141"), (std::vector<uint8_t>{0x4E, 0x41}));
  EXPECT_EQ(Calc::CalculateLegacyKey(u""), 0u);
  EXPECT_TRUE(Calc::CalculateLegacyPasswordHash(u"").empty());
  const uint32_t key = Calc::CalculateLegacyKey(u"password");
  const std::vector<uint8_t> bytes = Calc::CalculatePasswordBytes(u"password");
  // The key's bytes reversed: the low word's low byte comes first.
  EXPECT_EQ(key >> 24, 0xAFu);
  EXPECT_EQ((key >> 16) & 0xFF, 0x83u);
  // The high word fills the lower half of the key, with its two bytes swapped in the same way.
  EXPECT_EQ(key & 0xFFFF, static_cast<uint32_t>(((Calc::CalculateKeyHighWord(bytes) & 0xFF) << 8) |
                                                (Calc::CalculateKeyHighWord(bytes) >> 8)));
  const std::vector<uint8_t> hash = Calc::CalculateLegacyPasswordHash(u"password");
  ASSERT_EQ(hash.size(), 4u);
  // The key's top byte comes last in the hash.
  EXPECT_EQ(hash[3], 0xAF);
  // With no algorithm given the result is the legacy hash, and the 10 rounds change nothing.
  EXPECT_EQ(Calc::CalculateRichTextPasswordHash(u"password", {}, 10, HashAlgorithmType::None),
            hash);
}

TEST(PasswordHashes, SaltedIterationAndAlgorithms) {
  const std::vector<uint8_t> salt = {1, 2, 3, 4};
  // The last argument matters even with a single round.
  EXPECT_NE(Calc::CalculatePasswordHash(u"pw", salt, 1, HashAlgorithmType::SHA1, true),
            Calc::CalculatePasswordHash(u"pw", salt, 1, HashAlgorithmType::SHA1, false));
  // Spin count 0 or below: salt and password hashed once.
  std::vector<uint8_t> once = salt;
  // The password follows the salt as 16-bit characters, low byte first and without a terminator.
  once.insert(once.end(), {'p', 0, 'w', 0});
  EXPECT_EQ(Calc::CalculatePasswordHash(u"pw", salt, -3, HashAlgorithmType::SHA256),
            ComputeHash(HashAlgorithm::SHA256, once));
  // This hash takes neither salt nor rounds.
  EXPECT_EQ(Calc::CalculateOpenOfficePasswordHash(u"pw"),
            ComputeHash(HashAlgorithm::SHA1, std::vector<uint8_t>{'p', 0, 'w', 0}));
  for (const HashAlgorithmType type : {HashAlgorithmType::MAC, HashAlgorithmType::HMAC}) {
    try {
      Calc::GetHashAlgorithm(type);
      FAIL();
    } catch (const core::Exception& e) {
      EXPECT_EQ(core::U8(e.Message()), "Unsupported hash algorithm (Code: " +
                                           std::to_string(static_cast<int>(type)) + ").");
    }
  }
  // None is answered with an empty result, not with the exception that MAC and HMAC cause.
  EXPECT_FALSE(Calc::GetHashAlgorithm(HashAlgorithmType::None).has_value());
  EXPECT_EQ(Calc::CalculateRichTextPasswordHash(u"pw", salt, 5, HashAlgorithmType::SHA512).size(),
            64u);
}

}  // namespace
}  // namespace qv::platform::crypto
