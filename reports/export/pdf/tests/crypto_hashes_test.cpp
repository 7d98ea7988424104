// The PDF writer's digests against their standards' vectors (pushed by byte, in one buffer
// and from a stream), two chunks in finishing, unknown names, AES-128 of FIPS 197's
// example and a bad key length, and RC4's vectors with its indexes starting afresh.
#include <gtest/gtest.h>

#include <string>

#include "core/stream.h"
#include "reports/export/pdf/crypto_hashes.h"

namespace qv::report {
namespace {

// Lets digests be compared with the lower-case hex of the published vectors, and makes a failed
// comparison readable.
std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

std::vector<uint8_t> Bytes(std::string_view text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

TEST(CryptoHashesTest, DigestsEqualTheStandardsVectors) {
  // At 56 bytes the message leaves no room in a 64-byte block for the padding octet and the 8-byte
  // length of MD5 and SHA-1 (56 + 1 + 8 = 65), so finishing has to process a second block.
  const std::string fiftySix = "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq";
  // Guards the length the case depends on; a mistyped letter more or less would quietly stop it
  // from testing the extra block.
  ASSERT_EQ(fiftySix.size(), 56u);
  const struct {
    const char* Name;
    std::string Message;
    const char* Digest;
  } cases[] = {
      {"MD5", "", "d41d8cd98f00b204e9800998ecf8427e"},
      {"MD5", "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"MD5", fiftySix, "8215ef0796a20bcaaae116d3876c664a"},
      {"SHA1", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"SHA1", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"SHA1", fiftySix, "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {"Whirlpool", "",
       "19fa61d75522a4669b44e39c1d2e1726c530232130d407f89afee0964997f7a73e83be698b288febcf88e3e03"
       "c4f0757ea8964e59b63d93708b138cc42a66eb3"},
      {"Whirlpool", "abc",
       "4e2448a4c6f486bb16b6562c73b4020bf3043e3a731bce721ae1b303d97e6d4c7181eebdb6c57e277d0e34957"
       "114cbd6c797fc9d95d8b582d225292076d4eef5"},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CryptoHash> byByte = CryptoHash::Create(c.Name);
    // An assertion that ends the test, because the pointer is used right after it.
    ASSERT_NE(byByte, nullptr) << c.Name;
    std::vector<uint8_t> digest(byByte->DigestSize());
    for (char ch : c.Message) byByte->Push(static_cast<uint8_t>(ch));
    byByte->GetDigest(digest.data(), digest.size());
    EXPECT_EQ(Hex(digest), c.Digest) << c.Name << " " << c.Message;
    // Reuses the digest buffer, which is overwritten in full, so the comparison below does not
    // pass on the bytes left from the byte-wise run.
    CryptoHash::Hash(c.Name, digest.data(), digest.size(), c.Message);
    EXPECT_EQ(Hex(digest), c.Digest) << c.Name << " " << c.Message;
    // A stream is read from its start whatever its position.
    core::MemoryStream stream(Bytes(c.Message));
    // Placed at the end on purpose: reading from the current position would hash nothing and give
    // the digest of the empty message.
    stream.Seek(0, core::SeekOrigin::End);
    std::unique_ptr<CryptoHash> fromStream = CryptoHash::Create(c.Name);
    fromStream->Push(stream);
    fromStream->GetDigest(digest.data(), digest.size());
    EXPECT_EQ(Hex(digest), c.Digest) << c.Name << " " << c.Message;
  }
  // The padded one-at-a-time hash: four bytes, the same however pushed.
  std::unique_ptr<CryptoHash> jenkins = CryptoHash::Create("Jenkins");
  ASSERT_NE(jenkins, nullptr);
  EXPECT_EQ(jenkins->DigestSize(), 4u);
  std::vector<uint8_t> whole(4), pieces(4);
  // No published value is used for this hash; the test only requires that one push of the whole
  // text and 56 pushes of one byte agree.
  CryptoHash::Hash("Jenkins", whole.data(), 4, fiftySix);
  for (char ch : fiftySix) jenkins->Push(static_cast<uint8_t>(ch));
  jenkins->GetDigest(pieces.data(), 4);
  EXPECT_EQ(whole, pieces);

  // Names are matched with their case, and an unknown one gives a null pointer here, while the
  // static Hash below throws.
  EXPECT_EQ(CryptoHash::Create("md5"), nullptr);
  uint8_t unused[16];
  // Caught by hand instead of with EXPECT_THROW because the message is checked as well;
  // ADD_FAILURE reports the case where nothing is thrown.
  try {
    CryptoHash::Hash("SHA256", unused, 16, "x");
    ADD_FAILURE() << "no error";
  } catch (const CryptoHashUnknown& e) {
    EXPECT_EQ(e.Message(), u"Hash function SHA256 is unknown");
  }
  std::unique_ptr<CryptoHash> md5 = CryptoHash::Create("MD5");
  // MD5 needs 16 bytes, so a buffer one byte short must be refused.
  EXPECT_THROW(md5->GetDigest(unused, 15), core::Exception);
}

TEST(CryptoHashesTest, AesBlocksAndRc4) {
  std::vector<uint8_t> key(16);
  for (uint8_t i = 0; i < 16; ++i) key[i] = i;
  const std::vector<uint8_t> plain = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,
                                      0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
  CryptoAES aes(key);
  std::vector<uint8_t> block = plain;
  // Source and destination are the same buffer, so this also checks that a block can be
  // transformed in place.
  aes.Encrypt(block.data(), block.data());
  EXPECT_EQ(Hex(block), "69c4e0d86a7b0430d8cdb78070b4c55a");
  aes.Decrypt(block.data(), block.data());
  EXPECT_EQ(block, plain);
  try {
    // The message names the key size in bits: 20 bytes * 8 = 160.
    CryptoAES bad(std::vector<uint8_t>(20));
    ADD_FAILURE() << "no error";
  } catch (const CryptoAESInvalidKeyLength& e) {
    EXPECT_EQ(e.Message(), u"AES-160 is undefined");
  }

  const struct {
    const char *Key, *Plain, *Cipher;
  } vectors[] = {{"Key", "Plaintext", "bbf316e8d940af0ad3"},
                 {"Wiki", "pedia", "1021bf0420"},
                 {"Secret", "Attack at dawn", "4543cb48deea40ac797757fb1333"}};
  for (const auto& v : vectors) {
    RC4 rc4;
    const std::vector<uint8_t> k = Bytes(v.Key), p = Bytes(v.Plain);
    rc4.Start(k.data(), static_cast<int32_t>(k.size()));
    // Lengths outside 1 to 256 change nothing.
    rc4.Start(k.data(), 0);
    // Had this call or the one before replaced the key, the output would no longer match the
    // vector for the first Start.
    rc4.Start(k.data(), 300);
    std::vector<uint8_t> out(p.size());
    // The output has the length of the input, with no padding: 9 bytes of "Plaintext" give 18 hex
    // digits.
    rc4.Crypt(p.data(), out.data(), p.size());
    EXPECT_EQ(Hex(out), v.Cipher) << v.Key;
  }
  // Two messages after one Start are not one message: the indexes start afresh.
  RC4 twice, once;
  const std::vector<uint8_t> k = Bytes("Key"), p = Bytes("Plaintext");
  twice.Start(k.data(), 3);
  once.Start(k.data(), 3);
  std::vector<uint8_t> split(p.size()), joined(p.size());
  // Splits the nine bytes into 5 and 4. Both objects have the same key, so the first five output
  // bytes agree and the difference expected below must come from the last four.
  twice.Crypt(p.data(), split.data(), 5);
  twice.Crypt(p.data() + 5, split.data() + 5, p.size() - 5);
  once.Crypt(p.data(), joined.data(), p.size());
  EXPECT_NE(split, joined);
}

}  // namespace
}  // namespace qv::report
