// The PDF writer's digests and ciphers over platform/crypto.
#include "reports/export/pdf/crypto_hashes.h"

#include <string>

#include "core/stream.h"
#include "core/strings.h"
#include "platform/crypto/cipher.h"
#include "platform/crypto/hash.h"
#include "platform/crypto/whirlpool.h"

namespace qv::report {

namespace crypto = platform::crypto;

// Named rather than anonymous: the digest classes below derive from these.
namespace crypto_hash_detail {

class LibraryHash : public CryptoHash {
 public:
  // The size must equal the length that Final returns: GetDigest checks the caller's buffer
  // against it and then copies the whole result.
  LibraryHash(crypto::HashAlgorithm algorithm, size_t size)
      : algorithm_(algorithm), size_(size), hash_(std::make_unique<crypto::Hash>(algorithm)) {}
  // Starts over with a new hash object, which is why the algorithm is kept in a field.
  void Reset() override { hash_ = std::make_unique<crypto::Hash>(algorithm_); }
  size_t DigestSize() const override { return size_; }

 protected:
  void Update(std::span<const uint8_t> data) override { hash_->Update(data); }
  std::vector<uint8_t> Finish() override { return hash_->Final(); }

 private:
  crypto::HashAlgorithm algorithm_;
  size_t size_;
  std::unique_ptr<crypto::Hash> hash_;
};

// Adapts a routine with Init, Update and Final, held by value. Size is in bytes and must match
// what Final returns, as in LibraryHash.
template <typename Routine, size_t Size>
class OwnHash : public CryptoHash {
 public:
  void Reset() override { routine_.Init(); }
  size_t DigestSize() const override { return Size; }

 protected:
  void Update(std::span<const uint8_t> data) override { routine_.Update(data); }
  std::vector<uint8_t> Finish() override { return routine_.Final(); }

 private:
  Routine routine_;
};

}  // namespace crypto_hash_detail

using crypto_hash_detail::LibraryHash;
using crypto_hash_detail::OwnHash;

class CryptoMD5 : public LibraryHash {
 public:
  CryptoMD5() : LibraryHash(crypto::HashAlgorithm::MD5, 16) {}
};
class CryptoSHA1 : public LibraryHash {
 public:
  CryptoSHA1() : LibraryHash(crypto::HashAlgorithm::SHA1, 20) {}
};
class CryptoWhirlpool : public OwnHash<crypto::Whirlpool, 64> {};
class CryptoJenkins : public OwnHash<crypto::PaddedJenkins, 4> {};

std::unique_ptr<CryptoHash> CryptoHash::Create(std::string_view name) {
  if (name == "MD5") return std::make_unique<CryptoMD5>();
  if (name == "SHA1") return std::make_unique<CryptoSHA1>();
  if (name == "Whirlpool") return std::make_unique<CryptoWhirlpool>();
  if (name == "Jenkins") return std::make_unique<CryptoJenkins>();
  return nullptr;
}

// An unknown name throws before digest is touched. A wrong digestSize shows only in GetDigest,
// after the data has been hashed.
void CryptoHash::Hash(std::string_view name, uint8_t* digest, size_t digestSize, const void* data,
                      size_t size) {
  std::unique_ptr<CryptoHash> hash = Create(name);
  if (!hash)
    throw CryptoHashUnknown(core::Format(u"Hash function %s is unknown", {core::U16(name)}));
  hash->Push(data, size);
  hash->GetDigest(digest, digestSize);
}

void CryptoHash::Hash(std::string_view name, uint8_t* digest, size_t digestSize,
                      std::string_view data) {
  Hash(name, digest, digestSize, data.data(), data.size());
}

void CryptoHash::Push(const void* data, size_t size) {
  // Empty input never reaches Update, so data may be null when size is 0.
  if (size) Update({static_cast<const uint8_t*>(data), size});
}

void CryptoHash::Push(core::Stream& stream) {
  stream.SetPosition(0);
  uint8_t chunk[64];
  for (;;) {
    // A short read passes on only the bytes it got: a stream of 150 bytes gives 64, 64 and 22, and
    // the next read of 0 ends the loop.
    const int64_t read = stream.Read(chunk, sizeof chunk);
    if (read <= 0) break;
    Update({chunk, static_cast<size_t>(read)});
  }
}

void CryptoHash::GetDigest(uint8_t* digest, size_t size) {
  // Checked before Finish, so a call with the wrong size leaves the running digest and the buffer
  // as they were.
  if (size != DigestSize()) throw core::Exception(u"Assertion failed: the digest size");
  const std::vector<uint8_t> result = Finish();
  std::copy(result.begin(), result.end(), digest);
}

CryptoAES::CryptoAES(std::span<const uint8_t> key) {
  // The message gives the length in bits: a key of 20 bytes throws "AES-160 is undefined".
  if (key.size() != 16 && key.size() != 24 && key.size() != 32)
    throw CryptoAESInvalidKeyLength(core::Format(
        u"AES-%d is undefined", {core::IntToStr(static_cast<int64_t>(key.size() * 8))}));
  key_.assign(key.begin(), key.end());
}

// ECB over exactly one block needs no initialization vector, hence the empty argument. The result
// is built in its own vector and copied afterwards, which lets output be input.
void CryptoAES::Encrypt(uint8_t* output, const uint8_t* input) const {
  const std::vector<uint8_t> block =
      crypto::AesEncrypt(crypto::AesMode::ECB, key_, {}, std::span<const uint8_t>(input, 16));
  std::copy(block.begin(), block.begin() + 16, output);
}

void CryptoAES::Decrypt(uint8_t* output, const uint8_t* input) const {
  const std::vector<uint8_t> block =
      crypto::AesDecrypt(crypto::AesMode::ECB, key_, {}, std::span<const uint8_t>(input, 16));
  std::copy(block.begin(), block.begin() + 16, output);
}

// A rejected length returns before the permutation is touched, so an earlier key stays in force.
void RC4::Start(const uint8_t* key, int32_t keyLength) {
  if (keyLength < 1 || keyLength > 256) return;
  for (int i = 0; i < 256; ++i) key_[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
  uint8_t j = 0;
  for (int i = 0; i < 256; ++i) {
    // A short key repeats: with 5 bytes, step 7 uses key[2]. The cast wraps j modulo 256, so 300
    // becomes 44 and always indexes the table.
    j = static_cast<uint8_t>(j + key_[static_cast<size_t>(i)] + key[i % keyLength]);
    std::swap(key_[static_cast<size_t>(i)], key_[j]);
  }
}

// The same call encrypts and decrypts. Because the swaps persist in key_, the other side must
// start from the same key and process messages of the same lengths in the same order; a second
// call with the same text normally gives different output.
void RC4::Crypt(const uint8_t* source, uint8_t* target, size_t length) {
  uint8_t i = 0, j = 0;
  for (size_t n = 0; n < length; ++n) {
    i = static_cast<uint8_t>(i + 1);
    j = static_cast<uint8_t>(j + key_[i]);
    std::swap(key_[i], key_[j]);
    // The swap comes first, and the sum of the two entries wraps modulo 256 to pick the key byte.
    // Each source byte is read before its target is written, so both may be one buffer.
    target[n] = source[n] ^ key_[static_cast<uint8_t>(key_[i] + key_[j])];
  }
}

}  // namespace qv::report
