/*
 * Checks the hash, AES and RC4 functions against fixed known answers, then against themselves by
 * round trips and by splitting one input over several calls. Expected values are written as hex
 * text and turned into bytes by FromHex, readable inputs go through AsciiBytes, and the results
 * are compared as byte vectors. The Hash and RC4 objects carry state from call to call, so the
 * order of the calls on them matters. Keys, IVs, lengths and padding that do not fit must end in
 * an exception.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/exception.h"
#include "platform/crypto/cipher.h"
#include "platform/crypto/hash.h"

namespace qv::platform::crypto {
namespace {

// Takes two digits at a time, so "0011" gives the bytes 0x00 and 0x11. The bound i + 1 < size
// leaves out an odd last digit, and an empty text gives no bytes.
std::vector<uint8_t> FromHex(std::string_view hex) {
  std::vector<uint8_t> bytes;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return bytes;
}

std::vector<uint8_t> AsciiBytes(std::string_view text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

TEST(Hashes, KnownDigestsOfAbcInOneCallAndInPieces) {
  const struct {
    HashAlgorithm algorithm;
    const char* digest;
  } cases[] = {
      {HashAlgorithm::SHA256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {HashAlgorithm::SHA384,
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca1"
       "34c825a7"},
      {HashAlgorithm::SHA512,
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3"
       "feebbd454d4423643ce80e2a9ac94fa54ca49f"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ComputeHash(c.algorithm, AsciiBytes("abc")), FromHex(c.digest));
    // Two hex digits stand for one byte: the 32 bytes of SHA256 are written as 64 characters.
    EXPECT_EQ(HashSize(c.algorithm) * 2, static_cast<int32_t>(std::string_view(c.digest).size()));
    Hash hash(c.algorithm);
    hash.Update(AsciiBytes("a"));
    // An empty piece in the middle must leave the running state as it was.
    hash.Update({});
    hash.Update(AsciiBytes("bc"));
    EXPECT_EQ(hash.Final(), FromHex(c.digest));
    hash.Update(AsciiBytes("abc"));  // Final started the hash afresh
    EXPECT_EQ(hash.Final(), FromHex(c.digest));
  }
}

TEST(Aes, CbcKnownAnswersAndPadding) {
  const auto iv = FromHex("000102030405060708090a0b0c0d0e0f");
  const auto plain = FromHex("6bc1bee22e409f96e93d7e117393172a");
  const struct {
    const char* key;
    const char* cipher;
  } cases[] = {
      {"2b7e151628aed2a6abf7158809cf4f3c", "7649abac8119b246cee98e9b12e9197d"},
      {"603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
       "f58c4c04d6e5f1ba779eabfb5f7bfbd6"},
  };
  for (const auto& c : cases) {
    const auto key = FromHex(c.key);
    EXPECT_EQ(AesCbcEncrypt(key, iv, plain, false), FromHex(c.cipher));
    EXPECT_EQ(AesCbcDecrypt(key, iv, FromHex(c.cipher), false), plain);
    // With padding a whole block gains a block of padding, which decrypting removes.
    const auto padded = AesCbcEncrypt(key, iv, AsciiBytes("seven b"), true);
    // The 7 bytes are filled up with 9 bytes of padding to one block of 16.
    EXPECT_EQ(padded.size(), 16u);
    EXPECT_EQ(AesCbcDecrypt(key, iv, padded, true), AsciiBytes("seven b"));
    EXPECT_EQ(AesCbcEncrypt(key, iv, plain, true).size(), 32u);
  }
  const auto key = FromHex(cases[0].key);
  // Each of these calls spoils one argument only: a key of 2 bytes, an IV of 2 bytes, and 5 bytes
  // of data that do not fill a block while padding is off.
  EXPECT_THROW(AesCbcEncrypt(FromHex("0011"), iv, plain, false), core::Exception);
  EXPECT_THROW(AesCbcEncrypt(key, FromHex("0011"), plain, false), core::Exception);
  EXPECT_THROW(AesCbcEncrypt(key, iv, AsciiBytes("short"), false), core::Exception);
  // Bad padding is refused, not returned.
  EXPECT_THROW(AesCbcDecrypt(key, iv, FromHex(cases[0].cipher), true), core::Exception);
}

TEST(Aes, EcbAndCfb1KnownAnswers) {
  // NIST SP 800-38A, F.1.1 (ECB-AES128) and F.3.1 (CFB1-AES128, the first 8 bits).
  const auto key = FromHex("2b7e151628aed2a6abf7158809cf4f3c");
  const auto iv = FromHex("000102030405060708090a0b0c0d0e0f");
  const auto plain = FromHex("6bc1bee22e409f96e93d7e117393172a");
  // ECB chains nothing, so the IV is passed empty.
  EXPECT_EQ(AesEncrypt(AesMode::ECB, key, {}, plain), FromHex("3ad77bb40d7a3660a89ecaf32466ef97"));
  EXPECT_EQ(AesDecrypt(AesMode::ECB, key, {}, FromHex("3ad77bb40d7a3660a89ecaf32466ef97")), plain);
  EXPECT_EQ(AesEncrypt(AesMode::CFB1, key, iv, FromHex("6b")), FromHex("68"));
  const auto odd = AsciiBytes("seven b");  // any length in 1-bit CFB
  EXPECT_EQ(AesDecrypt(AesMode::CFB1, key, iv, AesEncrypt(AesMode::CFB1, key, iv, odd)), odd);
  // The general function adds no padding of its own, so it must agree with the CBC one called with
  // padding off.
  EXPECT_EQ(AesEncrypt(AesMode::CBC, key, iv, plain), AesCbcEncrypt(key, iv, plain, false));
  EXPECT_THROW(AesEncrypt(AesMode::ECB, key, {}, odd), core::Exception);
}

TEST(Rc4, KnownKeystreamsAndStateAcrossCalls) {
  // RC4 XORs its keystream into the data, so 16 zero bytes come out as the keystream itself.
  EXPECT_EQ(RC4Transform(FromHex("0102030405"), std::vector<uint8_t>(16)),
            FromHex("b2396305f03dc027ccc3524a0a1118a8"));
  EXPECT_EQ(RC4Transform(AsciiBytes("Key"), AsciiBytes("Plaintext")),
            FromHex("bbf316e8d940af0ad3"));
  RC4 rc4(AsciiBytes("Key"));
  auto data = AsciiBytes("Plaintext");
  // Apply changes the span in place. The second call must go on at the fifth keystream byte; a
  // restart would spoil the last 5 bytes.
  rc4.Apply(std::span(data).first(4));
  rc4.Apply(std::span(data).subspan(4));
  EXPECT_EQ(data, FromHex("bbf316e8d940af0ad3"));
  EXPECT_EQ(RC4Transform(AsciiBytes("Key"), FromHex("bbf316e8d940af0ad3")),
            AsciiBytes("Plaintext"));
  EXPECT_THROW(RC4(std::span<const uint8_t>()), core::ArgumentException);
}

}  // namespace
}  // namespace qv::platform::crypto
