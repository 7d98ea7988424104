// The signing digests, HMAC and CBC ciphers against published vectors.
#include "reports/export/pdf/signature_hashes.h"

#include <gtest/gtest.h>

#include "core/stream.h"
#include "reports/export/pdf/pdf_objects_helper.h"

namespace qv::report {
namespace {

std::string Hex(const Hash& h) {
  return BytesToHex(h.Digest().data(), static_cast<size_t>(h.DigestSize()), false);
}
std::string HexOf(std::string_view s) {
  return AnsiToHex(s, false);
}
std::string Unhex(std::string_view hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
  return out;
}

TEST(SignatureHashesTest, DigestsOfKnownMessagesInAnyPieces) {
  const struct {
    HashClass make;
    const char* empty;
    const char* abc;
  } cases[] = {
      {MD5Hash::New, "d41d8cd98f00b204e9800998ecf8427e", "900150983cd24fb0d6963f7d28e17f72"},
      {SHA1Hash::New, "da39a3ee5e6b4b0d3255bfef95601890afd80709",
       "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {SHA256Hash::New, "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855",
       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
  };
  std::string message(300, '\0');
  for (size_t i = 0; i < message.size(); ++i) message[i] = static_cast<char>(i * 7);
  for (const auto& c : cases) {
    const auto h = c.make();
    h->Finalize();
    EXPECT_EQ(Hex(*h), c.empty);
    EXPECT_EQ(HexOf(h->DigestFromAnsiToAnsi("abc")), c.abc);
    const std::string whole = h->DigestFromAnsiToAnsi(message);
    for (const size_t piece : {1u, 63u, 64u, 65u}) {
      h->Initialize();
      for (size_t pos = 0; pos < message.size(); pos += piece)
        h->UpdateByAnsi(std::string_view(message).substr(pos, piece));
      h->Finalize();
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(h->Digest().data()),
                            static_cast<size_t>(h->DigestSize())),
                whole)
          << piece;
    }
    h->Iterate("abc", 2);
    EXPECT_EQ(Hex(*h), HexOf(h->DigestFromAnsiToAnsi(h->DigestFromAnsiToAnsi("abc"))));
  }
  EXPECT_EQ(Hash::SHA256(""), cases[2].empty);
  core::MemoryStream stream;
  stream.Write("xxabc", 5);
  stream.SetPosition(2);
  EXPECT_EQ(Hash::SHA256(stream), cases[2].abc);
}

TEST(SignatureHashesTest, HmacVectorsAndKeyLengths) {
  // RFC 2202 case 2 and RFC 4231 cases 2 and 6 (a 131-byte key, hashed first).
  EXPECT_EQ(HexOf(MD5Hash().GetHMACAnsi("what do ya want for nothing?", "Jefe")),
            "750c783e6ab0b503eaa86e310a5db738");
  EXPECT_EQ(HexOf(SHA1Hash().GetHMACAnsi("what do ya want for nothing?", "Jefe")),
            "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
  EXPECT_EQ(HexOf(SHA256Hash().GetHMACAnsi("what do ya want for nothing?", "Jefe")),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  EXPECT_EQ(HexOf(SHA256Hash().GetHMACAnsi("Test Using Larger Than Block-Size Key - Hash Key First",
                                           std::string(131, '\xaa'))),
            "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
  // A 64-byte key is used as it is, a 65-byte one by its digest.
  const std::string key64(64, 'k'), key65(65, 'k');
  SHA1Hash h;
  const std::string digest65 = h.DigestFromAnsiToAnsi(key65);
  EXPECT_NE(h.GetHMACAnsi("m", key64), h.GetHMACAnsi("m", key65));
  EXPECT_EQ(h.GetHMACAnsi("m", key65), h.GetHMACAnsi("m", digest65));
}

TEST(SignatureHashesTest, CbcPaddingAndCiphers) {
  const std::string iv = Unhex("0001020304050607");
  DES3Cipher des(Unhex("0123456789abcdeffedcba9876543210"), iv);
  const std::string eight = "12345678";
  const std::string sealed = des.EncodeToStr(eight);
  ASSERT_EQ(sealed.size(), 16u);
  EXPECT_EQ(des.DecodeToStr(sealed), eight);
  EXPECT_TRUE(des.EncodeToStr("").empty());
  // Without padding the whole block of 0x08 stays: decode only.
  std::string raw = sealed;
  des.Decode(reinterpret_cast<uint8_t*>(raw.data()), raw.size());
  EXPECT_EQ(raw, eight + std::string(8, '\x08'));
  // A last byte above the block length leaves the data as it is.
  std::string bad = "abcdefg\x09";
  des.Encode(reinterpret_cast<uint8_t*>(bad.data()), bad.size());
  EXPECT_EQ(des.DecodeToStr(bad), "abcdefg\x09");
  // 16-byte key = K1 K2 K1.
  DES3Cipher des24(Unhex("0123456789abcdeffedcba98765432100123456789abcdef"), iv);
  EXPECT_EQ(des24.EncodeToStr("same text here"), des.EncodeToStr("same text here"));
  // Any other key length leaves every block unchanged: with a zero vector only the
  // chaining changes the padding block.
  DES3Cipher none("short", std::string(8, '\0'));
  const std::string chained = none.EncodeToStr("abcdefgh");
  EXPECT_EQ(chained.substr(0, 8), "abcdefgh");
  EXPECT_EQ(none.DecodeToStr(chained), "abcdefgh");
  // RC2: the RFC 2268 vector with a 16-byte key of 128 effective bits, zero IV (= ECB).
  RC2Cipher rc2(Unhex("88bca90e90875a7f0f79c384627bafb2"), std::string(8, '\0'));
  std::string block(8, '\0');
  rc2.Encode(reinterpret_cast<uint8_t*>(block.data()), 8);
  EXPECT_EQ(HexOf(block), "2269552ab0f85ca6");
  RC2Cipher rc40("\x01\x02\x03\x04\x05", iv);
  const std::string text = "a partial trailing block";
  EXPECT_EQ(rc40.DecodeToStr(rc40.EncodeToStr(text)), text);
}

}  // namespace
}  // namespace qv::report
