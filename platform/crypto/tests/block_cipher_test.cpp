// RC2 and Triple DES blocks against published vectors, and the raw RSA operation against a
// key's public half.
#include "platform/crypto/block_cipher.h"

#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <string>

#include "core/exception.h"

namespace qv::platform::crypto {
namespace {

// Checks RC2Block, TripleDESBlock and RSAPrivateTransform by known answers and by undoing their
// work. HexBytes turns the hex text of keys and blocks into bytes, two digits each, and drops an
// odd last digit. The ciphers change a block in place through a raw pointer, so a test encrypts a
// vector, compares it and decrypts the same vector. The RSA key is new in each run, so its result
// is judged by recovering the input with OpenSSL.
std::vector<uint8_t> HexBytes(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

TEST(BlockCipherTest, RC2MatchesTheRfcVectorsBothWays) {
  const struct {
    const char* key;
    // The effective key length, separate from the number of key bytes: the last two rows share a
    // 16-byte key and differ only in 64 against 128 bits, which changes the cipher text.
    int bits;
    const char* plain;
    const char* cipher;
  } cases[] = {
      {"0000000000000000", 63, "0000000000000000", "ebb773f993278eff"},
      {"ffffffffffffffff", 64, "ffffffffffffffff", "278b27e42e2f0d49"},
      {"3000000000000000", 64, "1000000000000001", "30649edf9be7d2c2"},
      {"88", 64, "0000000000000000", "61a8a244adacccf0"},
      {"88bca90e90875a7f0f79c384627bafb2", 64, "0000000000000000", "1a807d272bbe5db1"},
      {"88bca90e90875a7f0f79c384627bafb2", 128, "0000000000000000", "2269552ab0f85ca6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const RC2Block rc2(HexBytes(c.key), c.bits);
    std::vector<uint8_t> block = HexBytes(c.plain);
    rc2.Encrypt(block.data());
    EXPECT_EQ(block, HexBytes(c.cipher));
    rc2.Decrypt(block.data());
    EXPECT_EQ(block, HexBytes(c.plain));
  }
  // RC2 keys have 1 to 128 bytes; the sizes just outside both ends must throw.
  EXPECT_THROW(RC2Block({}, 64), core::ArgumentException);
  EXPECT_THROW(RC2Block(std::vector<uint8_t>(129, 1), 64), core::ArgumentException);
}

TEST(BlockCipherTest, TripleDesKeyingOptions) {
  // Three equal keys are single DES: the classic FIPS 46 worked example.
  const std::vector<uint8_t> k = HexBytes("133457799bbcdff1");
  std::vector<uint8_t> key24;
  // Triple DES encrypts, decrypts and encrypts again, so with equal keys the first two steps
  // cancel out.
  for (int i = 0; i < 3; ++i) key24.insert(key24.end(), k.begin(), k.end());
  std::vector<uint8_t> block = HexBytes("0123456789abcdef");
  TripleDESBlock(key24).Encrypt(block.data());
  EXPECT_EQ(block, HexBytes("85e813540f0ab405"));

  // A 16-byte key K1 K2 is the 24-byte key K1 K2 K1.
  const std::vector<uint8_t> key16 = HexBytes("0123456789abcdeffedcba9876543210");
  std::vector<uint8_t> key121(key16);
  key121.insert(key121.end(), key16.begin(), key16.begin() + 8);
  std::vector<uint8_t> a = HexBytes("5468652071756663"), b = a;
  const TripleDESBlock two(key16), three(key121);
  two.Encrypt(a.data());
  three.Encrypt(b.data());
  EXPECT_EQ(a, b);
  two.Decrypt(a.data());
  EXPECT_EQ(a, HexBytes("5468652071756663"));
  // A single 8-byte DES key is refused, not repeated to fill 24 bytes.
  EXPECT_THROW(TripleDESBlock(std::vector<uint8_t>(8, 1)), core::ArgumentException);
}

TEST(BlockCipherTest, RsaPrivateTransformInvertsThePublicExponent) {
  EVP_PKEY* key = EVP_RSA_gen(1024);
  ASSERT_NE(key, nullptr);
  unsigned char* der = nullptr;
  // With a null pointer, i2d_PrivateKey allocates the buffer itself and leaves `der` at its start;
  // OPENSSL_free must release it after the copy.
  const int n = i2d_PrivateKey(key, &der);
  ASSERT_GT(n, 0);
  const std::vector<uint8_t> keyDer(der, der + n);
  OPENSSL_free(der);
  std::vector<uint8_t> block(128, 0xFF);
  // The leading 00 keeps the block, read as a number, below the 1024-bit modulus, which RSA
  // requires.
  block[0] = 0x00;
  block[1] = 0x01;
  const std::vector<uint8_t> sig = RSAPrivateTransform(keyDer, block);
  ASSERT_EQ(sig.size(), 128u);
  // Public operation through the library: s^e mod n gives the block back.
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
  ASSERT_EQ(EVP_PKEY_verify_recover_init(ctx), 1);
  // Without padding the library returns all 128 bytes, the leading 00 01 included, so the whole
  // block can be compared.
  EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_NO_PADDING);
  std::vector<uint8_t> back(128);
  size_t size = back.size();
  ASSERT_EQ(EVP_PKEY_verify_recover(ctx, back.data(), &size, sig.data(), sig.size()), 1);
  EXPECT_EQ(back, block);
  EVP_PKEY_CTX_free(ctx);
  EVP_PKEY_free(key);
  EXPECT_THROW(RSAPrivateTransform(std::vector<uint8_t>(10, 0x30), block), core::Exception);
  // 128 bytes of 0xFF are 2^1024 - 1, above the modulus, so the input is out of range although its
  // size is right.
  EXPECT_THROW(RSAPrivateTransform(keyDer, std::vector<uint8_t>(128, 0xFF)), core::Exception);
}

}  // namespace
}  // namespace qv::platform::crypto
