// RC2 of our own; Triple DES and RSA through OpenSSL's EVP interface.
#include "platform/crypto/block_cipher.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <string_view>

#include "core/exception.h"

namespace qv::platform::crypto {

namespace {

// The permutation of the digits of pi that RFC 2268 expands keys with.
constexpr uint8_t kRC2PiTable[256] = {
    0xd9, 0x78, 0xf9, 0xc4, 0x19, 0xdd, 0xb5, 0xed, 0x28, 0xe9, 0xfd, 0x79, 0x4a, 0xa0, 0xd8, 0x9d,
    0xc6, 0x7e, 0x37, 0x83, 0x2b, 0x76, 0x53, 0x8e, 0x62, 0x4c, 0x64, 0x88, 0x44, 0x8b, 0xfb, 0xa2,
    0x17, 0x9a, 0x59, 0xf5, 0x87, 0xb3, 0x4f, 0x13, 0x61, 0x45, 0x6d, 0x8d, 0x09, 0x81, 0x7d, 0x32,
    0xbd, 0x8f, 0x40, 0xeb, 0x86, 0xb7, 0x7b, 0x0b, 0xf0, 0x95, 0x21, 0x22, 0x5c, 0x6b, 0x4e, 0x82,
    0x54, 0xd6, 0x65, 0x93, 0xce, 0x60, 0xb2, 0x1c, 0x73, 0x56, 0xc0, 0x14, 0xa7, 0x8c, 0xf1, 0xdc,
    0x12, 0x75, 0xca, 0x1f, 0x3b, 0xbe, 0xe4, 0xd1, 0x42, 0x3d, 0xd4, 0x30, 0xa3, 0x3c, 0xb6, 0x26,
    0x6f, 0xbf, 0x0e, 0xda, 0x46, 0x69, 0x07, 0x57, 0x27, 0xf2, 0x1d, 0x9b, 0xbc, 0x94, 0x43, 0x03,
    0xf8, 0x11, 0xc7, 0xf6, 0x90, 0xef, 0x3e, 0xe7, 0x06, 0xc3, 0xd5, 0x2f, 0xc8, 0x66, 0x1e, 0xd7,
    0x08, 0xe8, 0xea, 0xde, 0x80, 0x52, 0xee, 0xf7, 0x84, 0xaa, 0x72, 0xac, 0x35, 0x4d, 0x6a, 0x2a,
    0x96, 0x1a, 0xd2, 0x71, 0x5a, 0x15, 0x49, 0x74, 0x4b, 0x9f, 0xd0, 0x5e, 0x04, 0x18, 0xa4, 0xec,
    0xc2, 0xe0, 0x41, 0x6e, 0x0f, 0x51, 0xcb, 0xcc, 0x24, 0x91, 0xaf, 0x50, 0xa1, 0xf4, 0x70, 0x39,
    0x99, 0x7c, 0x3a, 0x85, 0x23, 0xb8, 0xb4, 0x7a, 0xfc, 0x02, 0x36, 0x5b, 0x25, 0x55, 0x97, 0x31,
    0x2d, 0x5d, 0xfa, 0x98, 0xe3, 0x8a, 0x92, 0xae, 0x05, 0xdf, 0x29, 0x10, 0x67, 0x6c, 0xba, 0xc9,
    0xd3, 0x00, 0xe6, 0xcf, 0xe1, 0x9e, 0xa8, 0x2c, 0x63, 0x16, 0x01, 0x3f, 0x58, 0xe2, 0x89, 0xa9,
    0x0d, 0x38, 0x34, 0x1b, 0xab, 0x33, 0xff, 0xb0, 0xbb, 0x48, 0x0c, 0x5f, 0xb9, 0xb1, 0xcd, 0x2e,
    0xc5, 0xf3, 0xdb, 0x47, 0xe5, 0xa5, 0x9c, 0x77, 0x0a, 0xa6, 0x20, 0x68, 0xfe, 0x7f, 0xc1, 0xad};

// The cast drops what the shift pushes past bit 15: 0x8001 turned by 1 gives 0x0003. The callers
// use shifts of 1 to 5.
uint16_t Rol16(uint16_t v, unsigned n) {
  return static_cast<uint16_t>((v << n) | (v >> (16 - n)));
}
// Undoes Rol16 for the same count: 0x0003 turned by 1 gives 0x8001 again.
uint16_t Ror16(uint16_t v, unsigned n) {
  return static_cast<uint16_t>((v >> n) | (v << (16 - n)));
}

// Words are read low byte first whatever the machine's byte order: bytes 34 12 give 0x1234.
// StoreWords writes them back the same way.
void LoadWords(const uint8_t* block, uint16_t r[4]) {
  for (int i = 0; i < 4; ++i) r[i] = static_cast<uint16_t>(block[2 * i] | (block[2 * i + 1] << 8));
}
void StoreWords(const uint16_t r[4], uint8_t* block) {
  for (int i = 0; i < 4; ++i) {
    block[2 * i] = static_cast<uint8_t>(r[i]);
    block[2 * i + 1] = static_cast<uint8_t>(r[i] >> 8);
  }
}

// OpenSSL keeps errors in a queue per thread; it is emptied so that a later, unrelated call does
// not find this failure there.
[[noreturn]] void BlockCipherFailed() {
  ERR_clear_error();
  throw core::Exception(std::string_view("The cipher could not be applied."));
}

}  // namespace

// Expands the key to 128 bytes, reduces it to the effective length and packs it into the 64 words
// that both directions use. The key's length and the effective bits are independent: a 16-byte key
// may be used with 40 effective bits.
RC2Block::RC2Block(std::span<const uint8_t> key, int effectiveBits) {
  if (key.empty() || key.size() > 128 || effectiveBits < 1 || effectiveBits > 1024)
    throw core::ArgumentException(std::string_view("RC2 key or effective length out of range"));
  uint8_t l[128] = {};
  const size_t t = key.size();
  for (size_t i = 0; i < t; ++i) l[i] = key[i];
  // Each new byte comes from the one before it and the one t places back, so the order matters.
  // The cast wraps the sum at 256 to keep it inside the table.
  for (size_t i = t; i < 128; ++i) l[i] = kRC2PiTable[static_cast<uint8_t>(l[i - 1] + l[i - t])];
  const size_t t8 = (static_cast<size_t>(effectiveBits) + 7) / 8;
  // Keeps the effective bits of the topmost partial byte. For 40 bits t8 is 5 and the mask is 255
  // % 256 = 255; for 63 bits t8 is 8 and the mask is 255 % 128 = 127.
  const uint8_t tm = static_cast<uint8_t>(255 % (1u << (8 + effectiveBits - 8 * t8)));
  l[128 - t8] = kRC2PiTable[l[128 - t8] & tm];
  // Rewrites the lower bytes from the last t8 ones, from high to low, so the whole schedule
  // depends on the effective bits alone. The test comes before the decrement, which lets the
  // unsigned index reach 0 and stop; with 1,024 bits there is nothing to rewrite.
  for (size_t i = 128 - t8; i-- > 0;) l[i] = kRC2PiTable[l[i + 1] ^ l[i + t8]];
  for (int i = 0; i < 64; ++i) k_[i] = static_cast<uint16_t>(l[2 * i] | (l[2 * i + 1] << 8));
}

// Works in place on exactly 8 bytes. The 16 rounds use the 64 key words once each, in ascending
// order.
void RC2Block::Encrypt(uint8_t* block) const {
  static constexpr unsigned kShift[4] = {1, 2, 3, 5};
  uint16_t r[4];
  LoadWords(block, r);
  int j = 0;
  for (int round = 0; round < 16; ++round) {
    for (int i = 0; i < 4; ++i) {
      // (i + 3) & 3 is the word before i, wrapping from 0 to 3. Its bits choose between the other
      // two words: a 1 takes the bit two places back, a 0 the bit three places back. Words already
      // changed in this round are used with their new values, so the four steps cannot be
      // reordered.
      r[i] = static_cast<uint16_t>(r[i] + k_[j++] + (r[(i + 3) & 3] & r[(i + 2) & 3]) +
                                   (~r[(i + 3) & 3] & r[(i + 1) & 3]));
      r[i] = Rol16(r[i], kShift[i]);
    }
    // After the fifth and eleventh rounds each word also gets a key word picked by the low six
    // bits of its neighbour: 0x1234 & 63 is 52, so k_[52] is added.
    if (round == 4 || round == 10)
      for (int i = 0; i < 4; ++i) r[i] = static_cast<uint16_t>(r[i] + k_[r[(i + 3) & 3] & 63]);
  }
  StoreWords(r, block);
}

// Runs Encrypt backwards: key words from 63 down, words from 3 down to 0, and in each step the
// rotation is undone before the subtraction. In that order the neighbours hold the values they had
// when the word was encrypted.
void RC2Block::Decrypt(uint8_t* block) const {
  static constexpr unsigned kShift[4] = {1, 2, 3, 5};
  uint16_t r[4];
  LoadWords(block, r);
  int j = 63;
  for (int round = 15; round >= 0; --round) {
    for (int i = 3; i >= 0; --i) {
      r[i] = Ror16(r[i], kShift[i]);
      r[i] = static_cast<uint16_t>(r[i] - k_[j--] - (r[(i + 3) & 3] & r[(i + 2) & 3]) -
                                   (~r[(i + 3) & 3] & r[(i + 1) & 3]));
    }
    // Encrypt adds the picked key words between rounds 4 and 5 and between 10 and 11, so going
    // backwards they come off once round 5 or 11 is undone.
    if (round == 5 || round == 11)
      for (int i = 3; i >= 0; --i) r[i] = static_cast<uint16_t>(r[i] - k_[r[(i + 3) & 3] & 63]);
  }
  StoreWords(r, block);
}

// Owns both contexts. Freeing null is allowed, so this also cleans up when the constructor throws
// with one or both of them missing.
struct TripleDESBlock::Impl {
  EVP_CIPHER_CTX* enc = nullptr;
  EVP_CIPHER_CTX* dec = nullptr;
  ~Impl() {
    EVP_CIPHER_CTX_free(enc);
    EVP_CIPHER_CTX_free(dec);
  }
};

TripleDESBlock::TripleDESBlock(std::span<const uint8_t> key) : impl_(std::make_unique<Impl>()) {
  if (key.size() != 16 && key.size() != 24)
    throw core::ArgumentException(std::string_view("Triple DES keys have 16 or 24 bytes"));
  uint8_t full[24];
  // A 16-byte key repeats its first 8 bytes as the third DES key: index 16 takes key[0] and index
  // 23 takes key[7].
  for (size_t i = 0; i < 24; ++i) full[i] = key[i < key.size() ? i : i - 16];
  impl_->enc = EVP_CIPHER_CTX_new();
  impl_->dec = EVP_CIPHER_CTX_new();
  if (!impl_->enc || !impl_->dec ||
      EVP_EncryptInit_ex(impl_->enc, EVP_des_ede3_ecb(), nullptr, full, nullptr) != 1 ||
      EVP_DecryptInit_ex(impl_->dec, EVP_des_ede3_ecb(), nullptr, full, nullptr) != 1)
    BlockCipherFailed();
  // With padding on, decryption would hold back the latest block and report 0 bytes, which the n
  // != 8 test in Decrypt treats as a failure.
  EVP_CIPHER_CTX_set_padding(impl_->enc, 0);
  EVP_CIPHER_CTX_set_padding(impl_->dec, 0);
}

TripleDESBlock::~TripleDESBlock() = default;

// ECB carries nothing from one block to the next, so calls are independent and need no final step.
// The context still changes during a call, so one object must not be used by two threads at once.
void TripleDESBlock::Encrypt(uint8_t* block) const {
  int n = 0;
  if (EVP_EncryptUpdate(impl_->enc, block, &n, block, 8) != 1 || n != 8) BlockCipherFailed();
}

void TripleDESBlock::Decrypt(uint8_t* block) const {
  int n = 0;
  if (EVP_DecryptUpdate(impl_->dec, block, &n, block, 8) != 1 || n != 8) BlockCipherFailed();
}

// Applies the bare private-key operation. No padding is added, so the caller must supply a block
// already padded to the length of the modulus.
std::vector<uint8_t> RSAPrivateTransform(std::span<const uint8_t> rsaPrivateKeyDer,
                                         std::span<const uint8_t> block) {
  // d2i_PrivateKey moves the pointer it is given, hence the separate variable.
  const unsigned char* p = rsaPrivateKeyDer.data();
  EVP_PKEY* key =
      d2i_PrivateKey(EVP_PKEY_RSA, nullptr, &p, static_cast<long>(rsaPrivateKeyDer.size()));
  if (!key) {
    ERR_clear_error();
    throw core::Exception(std::string_view("The RSA private key is damaged"));
  }
  std::vector<uint8_t> out;
  EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
  size_t size = 0;
  // The chain stops at the first failure, a null context included. The last call passes no output
  // buffer and only asks for the size needed.
  bool ok = ctx && EVP_PKEY_sign_init(ctx) == 1 &&
            EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_NO_PADDING) == 1 &&
            EVP_PKEY_sign(ctx, nullptr, &size, block.data(), block.size()) == 1;
  if (ok) {
    out.resize(size);
    ok = EVP_PKEY_sign(ctx, out.data(), &size, block.data(), block.size()) == 1;
    // The second call sets size to the bytes really written, which may be fewer than first
    // announced.
    out.resize(size);
  }
  // Both are released before the result is tested, so the throw below leaks neither; a null
  // context is accepted.
  EVP_PKEY_CTX_free(ctx);
  EVP_PKEY_free(key);
  if (!ok) {
    ERR_clear_error();
    throw core::Exception(std::string_view("The RSA signature could not be computed"));
  }
  return out;
}

}  // namespace qv::platform::crypto
