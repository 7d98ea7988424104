/*
 * Computes message digests and HMACs over the platform's hash objects, and encrypts or decrypts
 * byte strings in CBC mode over its RC2 and Triple DES blocks. A digest runs through Initialize,
 * Update and Finalize, which leaves the result in the shared digest_ buffer, so the next Finalize
 * on the same object overwrites it. The HMAC code is written against those virtual calls alone and
 * so works for each derived digest. On the cipher side the string functions add or strip padding
 * around Encode and Decode, which do the chaining and leave single blocks to the derived class.
 * The chaining vector is copied from initVector_ at the start of each call, so a message split
 * over two calls is not chained across them.
 */
#include "reports/export/pdf/signature_hashes.h"

#include <algorithm>
#include <cstring>

#include "core/stream.h"
#include "platform/crypto/block_cipher.h"
#include "platform/crypto/hash.h"

namespace qv::report {

Hash::~Hash() = default;

// An explicit size is capped at the 64 bytes of the buffer, not at DigestSize: asking a 20-byte
// digest for 32 bytes also copies 12 bytes from beyond the digest. A size of zero copies nothing.
void Hash::MoveDigestTo(void* destination, int32_t size) const {
  const int32_t n = size < 0 ? DigestSize() : std::min<int32_t>(size, 64);
  if (n > 0) std::memcpy(destination, digest_.data(), static_cast<size_t>(n));
}

std::string Hash::DigestFromAnsiToAnsi(std::string_view s) {
  Initialize();
  UpdateByAnsi(s);
  Finalize();
  return std::string(reinterpret_cast<const char*>(digest_.data()),
                     static_cast<size_t>(DigestSize()));
}

// Each round feeds the raw digest bytes of the round before, not their hex form, and the last
// digest stays in digest_. With a count of 3 the result is H(H(H(s))).
void Hash::Iterate(std::string_view s, int32_t count) {
  std::string current(s);
  for (int32_t i = 0; i < count; ++i) current = DigestFromAnsiToAnsi(current);
}

void Hash::SetData(const void* data, size_t length) {
  data_.assign(static_cast<const char*>(data), length);
}

void Hash::SetKey(const void* key, size_t length) {
  key_.assign(static_cast<const char*>(key), length);
}

// The key is brought to exactly one block, then hashed in two passes: H(k0 ^ 0x5C.. | H(k0 ^
// 0x36.. | data)). Overwrites digest_, but leaves data_ and key_ set, so a second call gives the
// same result.
void Hash::CalcHMAC() {
  const size_t b = static_cast<size_t>(BlockSize());
  std::vector<uint8_t> k0(b, 0);
  // Only a key longer than the block is hashed first. With SHA-256 a 100-byte key becomes its
  // 32-byte digest and 32 zero bytes, while a 64-byte key is used as it is.
  if (key_.size() > b) {
    Initialize();
    Update(key_.data(), key_.size());
    Finalize();
    std::memcpy(k0.data(), digest_.data(), std::min(b, static_cast<size_t>(DigestSize())));
  } else {
    std::memcpy(k0.data(), key_.data(), key_.size());
  }
  std::vector<uint8_t> pad(b);
  for (size_t i = 0; i < b; ++i) pad[i] = k0[i] ^ 0x36;
  Initialize();
  Update(pad.data(), b);
  Update(data_.data(), data_.size());
  Finalize();
  // Kept apart because digest_ receives the outer result.
  const HashDigest inner = digest_;
  for (size_t i = 0; i < b; ++i) pad[i] = k0[i] ^ 0x5C;
  Initialize();
  Update(pad.data(), b);
  Update(inner.data(), static_cast<size_t>(DigestSize()));
  Finalize();
}

std::vector<uint8_t> Hash::GetHMAC(std::string_view data, std::string_view key) {
  SetDataByAnsi(data);
  SetKey(key.data(), key.size());
  CalcHMAC();
  return std::vector<uint8_t>(digest_.begin(), digest_.begin() + DigestSize());
}

std::string Hash::GetHMACAnsi(std::string_view data, std::string_view key) {
  const std::vector<uint8_t> mac = GetHMAC(data, key);
  return std::string(mac.begin(), mac.end());
}

namespace {

// Writes the high half of each byte first, so 0xC8 gives "c8" and n bytes give 2n digits.
std::string LowerHex(const uint8_t* p, size_t n) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string s;
  s.reserve(2 * n);
  for (size_t i = 0; i < n; ++i) {
    s += kDigits[p[i] >> 4];
    s += kDigits[p[i] & 15];
  }
  return s;
}

}  // namespace

// Needs no Initialize call, since the constructor has already started the hash.
std::string Hash::SHA256(std::string_view data) {
  SHA256Hash h;
  h.UpdateByAnsi(data);
  h.Finalize();
  return LowerHex(h.Digest().data(), 32);
}

// Gathers the rest of the stream in one string before hashing it, so memory use grows with the
// stream's length; the chunk size bounds only a single read.
std::string Hash::SHA256(core::Stream& stream) {
  constexpr int64_t kChunk = 1048576;
  std::string bytes;
  std::vector<char> chunk(static_cast<size_t>(kChunk));
  for (;;) {
    const int64_t n = stream.Read(chunk.data(), kChunk);
    if (n <= 0) break;
    bytes.append(chunk.data(), static_cast<size_t>(n));
  }
  return SHA256(bytes);
}

PlatformHash::PlatformHash(int algorithm, int32_t digestSize)
    : algorithm_(algorithm), digestSize_(digestSize) {
  // Derived constructors pass only the algorithm and digest size; starting the hash here means
  // hash_ is set before any Update or Finalize.
  PlatformHash::Initialize();
}

// Defined here because the header only forward-declares the platform hash, and unique_ptr needs
// the complete type to delete it.
PlatformHash::~PlatformHash() = default;

void PlatformHash::Initialize() {
  // A hash that has taken no bytes since its last start is kept, which spares an allocation in
  // each round of Iterate. After an Update without a Finalize, dirty_ is set and the half-fed
  // object is replaced.
  if (hash_ && !dirty_) return;
  hash_ = std::make_unique<platform::crypto::Hash>(
      static_cast<platform::crypto::HashAlgorithm>(algorithm_));
  dirty_ = false;
}

void PlatformHash::Update(const void* buffer, size_t length) {
  // Returning early keeps dirty_ false for empty input, so the object still counts as fresh.
  if (length == 0) return;
  hash_->Update(std::span<const uint8_t>(static_cast<const uint8_t*>(buffer), length));
  dirty_ = true;
}

void PlatformHash::Finalize() {
  const std::vector<uint8_t> d = hash_->Final();
  dirty_ = false;
  std::copy(d.begin(), d.begin() + std::min<size_t>(d.size(), 64), digest_.begin());
}

MD5Hash::MD5Hash() : PlatformHash(static_cast<int>(platform::crypto::HashAlgorithm::MD5), 16) {}
SHA1Hash::SHA1Hash() : PlatformHash(static_cast<int>(platform::crypto::HashAlgorithm::SHA1), 20) {}
SHA256Hash::SHA256Hash()
    : PlatformHash(static_cast<int>(platform::crypto::HashAlgorithm::SHA256), 32) {}

Cipher::~Cipher() = default;

std::string Cipher::DecodeToStr(std::string_view s) {
  if (s.empty()) return {};
  std::string out(s);
  Decode(reinterpret_cast<uint8_t*>(out.data()), out.size());
  RemovePadding(out);
  return out;
}

// The output is longer than the input by 1 to BlockLength bytes when AddPadding is the block
// cipher's: 13 bytes become 16, and 16 become 24.
std::string Cipher::EncodeToStr(std::string_view s) {
  if (s.empty()) return {};
  std::string out(s);
  AddPadding(out);
  Encode(reinterpret_cast<uint8_t*>(out.data()), out.size());
  return out;
}

void BlockCipher::SetInitVector(std::string_view initVector) {
  // Clearing first keeps bytes of an earlier, longer vector from surviving behind a shorter one.
  initVector_.fill(0);
  const size_t n = std::min(initVector.size(), static_cast<size_t>(InitVectorLength()));
  std::memcpy(initVector_.data(), initVector.data(), n);
}

void BlockCipher::AddPadding(std::string& data) const {
  const size_t n = static_cast<size_t>(BlockLength());
  // A full block is added when the data already ends on a block boundary, so that the last byte is
  // always a padding count. With 8-byte blocks, 13 bytes get three bytes of 03 and 16 bytes get
  // eight of 08.
  const size_t pad = n - data.size() % n;
  data.append(pad, static_cast<char>(pad));
}

void BlockCipher::RemovePadding(std::string& data) const {
  if (data.empty()) return;
  const size_t n = static_cast<uint8_t>(data.back());
  // The count must be from 1 to the block length and no more than the data holds; the last test
  // also keeps the loop's start index from wrapping below zero.
  if (n == 0 || n > static_cast<size_t>(BlockLength()) || n > data.size()) return;
  for (size_t i = data.size() - n; i < data.size(); ++i)
    if (static_cast<uint8_t>(data[i]) != n) return;
  data.resize(data.size() - n);
}

void BlockCipher::Decode(uint8_t* buffer, size_t length) {
  const size_t n = static_cast<size_t>(BlockLength());
  // These buffers limit BlockLength to 64 bytes for any derived cipher.
  uint8_t vector[64], kept[64], block[64];
  std::memcpy(vector, initVector_.data(), n);
  size_t pos = 0;
  for (; pos + n <= length; pos += n) {
    // The encrypted block is the chaining vector for the next one, and DecodeBlock overwrites it
    // in place, so it must be saved first.
    std::memcpy(kept, buffer + pos, n);
    DecodeBlock(buffer + pos);
    for (size_t i = 0; i < n; ++i) buffer[pos + i] ^= vector[i];
    std::memcpy(vector, kept, n);
  }
  if (pos < length) {
    const size_t r = length - pos;
    std::memset(block, 0, n);
    std::memcpy(block, buffer + pos, r);
    DecodeBlock(block);
    for (size_t i = 0; i < r; ++i) buffer[pos + i] = block[i] ^ vector[i];
  }
}

void BlockCipher::Encode(uint8_t* buffer, size_t length) {
  const size_t n = static_cast<size_t>(BlockLength());
  uint8_t vector[64], block[64];
  std::memcpy(vector, initVector_.data(), n);
  size_t pos = 0;
  for (; pos + n <= length; pos += n) {
    for (size_t i = 0; i < n; ++i) buffer[pos + i] ^= vector[i];
    EncodeBlock(buffer + pos);
    // The vector for the next block is this block's encrypted form, hence the copy after
    // EncodeBlock.
    std::memcpy(vector, buffer + pos, n);
  }
  if (pos < length) {
    const size_t r = length - pos;
    std::memset(block, 0, n);
    std::memcpy(block, buffer + pos, r);
    for (size_t i = 0; i < n; ++i) block[i] ^= vector[i];
    EncodeBlock(block);
    std::memcpy(buffer + pos, block, r);
  }
}

RC2Cipher::RC2Cipher(std::string_view key, std::string_view initVector) : BlockCipher(key) {
  RC2Cipher::Init(key, initVector);
}

RC2Cipher::~RC2Cipher() = default;

void RC2Cipher::Init(std::string_view key, std::string_view initVector) {
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(key.data()), key.size());
  // The effective key length is given in bits, so a 5-byte key gives 40 and a 16-byte key 128.
  key_ = std::make_unique<platform::crypto::RC2Block>(bytes, static_cast<int>(8 * key.size()));
  SetInitVector(initVector);
}

void RC2Cipher::DecodeBlock(uint8_t* block) {
  key_->Decrypt(block);
}

void RC2Cipher::EncodeBlock(uint8_t* block) {
  key_->Encrypt(block);
}

DES3Cipher::DES3Cipher(std::string_view key, std::string_view initVector) : BlockCipher(key) {
  DES3Cipher::Init(key, initVector);
}

DES3Cipher::~DES3Cipher() = default;

void DES3Cipher::Init(std::string_view key, std::string_view initVector) {
  // Dropping the old key first keeps a repeated Init with a key of another length from going on
  // with the previous one.
  key_.reset();
  if (key.size() == 16 || key.size() == 24)
    key_ = std::make_unique<platform::crypto::TripleDESBlock>(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(key.data()), key.size()));
  SetInitVector(initVector);
}

void DES3Cipher::DecodeBlock(uint8_t* block) {
  if (key_) key_->Decrypt(block);
}

void DES3Cipher::EncodeBlock(uint8_t* block) {
  if (key_) key_->Encrypt(block);
}

}  // namespace qv::report
