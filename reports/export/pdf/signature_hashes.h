// The digests and block ciphers of the report signing code: MD5, SHA-1 and SHA-256 with
// HMAC on top, and RC2 and Triple DES in CBC mode with PKCS #7 padding, which the PKCS#12
// reader decrypts key files with. The algorithms themselves are platform/crypto's.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qv::core {
class Stream;
}
namespace qv::platform::crypto {
class Hash;
class RC2Block;
class TripleDESBlock;
}  // namespace qv::platform::crypto

namespace qv::report {

using HashDigest = std::array<uint8_t, 64>;

class Hash {
 public:
  virtual ~Hash();
  virtual void Initialize() = 0;
  virtual void Update(const void* buffer, size_t length) = 0;
  // Leaves the digest in the first DigestSize bytes of Digest(); Initialize before the
  // next message.
  virtual void Finalize() = 0;
  virtual int32_t DigestSize() const { return 0; }
  virtual int32_t BlockSize() const { return 0; }

  const HashDigest& Digest() const { return digest_; }
  void UpdateByAnsi(std::string_view s) { Update(s.data(), s.size()); }
  // `size` -1 copies DigestSize bytes.
  void MoveDigestTo(void* destination, int32_t size = -1) const;
  std::string DigestFromAnsiToAnsi(std::string_view s);
  // Hashes `s`, then that digest, `count` times in all; nothing for a count below 1.
  void Iterate(std::string_view s, int32_t count);

  void SetData(const void* data, size_t length);
  void SetDataByAnsi(std::string_view s) { data_.assign(s); }
  void SetKey(const void* key, size_t length);
  void SetKeyByAnsi(std::string_view s) { key_.assign(s); }
  // The HMAC (RFC 2104) of the data under the key, left in Digest().
  void CalcHMAC();
  std::vector<uint8_t> GetHMAC(std::string_view data, std::string_view key);
  std::string GetHMACAnsi(std::string_view data, std::string_view key);

  // The SHA-256 digest in 64 lower-case hex digits, of the bytes or of the stream from its
  // current position to its end (read in 1 MiB chunks).
  static std::string SHA256(std::string_view data);
  static std::string SHA256(core::Stream& stream);

 protected:
  HashDigest digest_{};

 private:
  std::string data_, key_;
};

// A hash class: makes a fresh object of one descendant.
using HashClass = std::unique_ptr<Hash> (*)();

// The three digests over the platform's implementations.
class PlatformHash : public Hash {
 public:
  ~PlatformHash() override;
  void Initialize() override;
  void Update(const void* buffer, size_t length) override;
  void Finalize() override;
  int32_t DigestSize() const override { return digestSize_; }
  int32_t BlockSize() const override { return 64; }

 protected:
  PlatformHash(int algorithm, int32_t digestSize);

 private:
  int algorithm_;
  int32_t digestSize_;
  std::unique_ptr<platform::crypto::Hash> hash_;
  // Data went in since the last start: Initialize must start afresh (Finalize restarts
  // the platform hash by itself, so iterated digests reuse one object).
  bool dirty_ = false;
};

class MD5Hash : public PlatformHash {
 public:
  MD5Hash();
  static std::unique_ptr<Hash> New() { return std::make_unique<MD5Hash>(); }
};
class SHA1Hash : public PlatformHash {
 public:
  SHA1Hash();
  static std::unique_ptr<Hash> New() { return std::make_unique<SHA1Hash>(); }
};
class SHA256Hash : public PlatformHash {
 public:
  SHA256Hash();
  static std::unique_ptr<Hash> New() { return std::make_unique<SHA256Hash>(); }
};

// Keys, vectors and texts are byte strings taken as they are.
class Cipher {
 public:
  virtual ~Cipher();
  virtual void Init(std::string_view key, std::string_view initVector) = 0;
  virtual void AddPadding(std::string& data) const { (void)data; }
  virtual void RemovePadding(std::string& data) const { (void)data; }
  virtual void Decode(uint8_t* buffer, size_t length) = 0;
  virtual void Encode(uint8_t* buffer, size_t length) = 0;
  // Decode then RemovePadding; AddPadding then Encode. Empty input gives empty output.
  std::string DecodeToStr(std::string_view s);
  std::string EncodeToStr(std::string_view s);
  uint32_t KeyLen() const { return keyLen_; }

 protected:
  explicit Cipher(std::string_view key) : keyLen_(static_cast<uint32_t>(key.size())) {}

 private:
  uint32_t keyLen_;
};

// CBC over 8-byte blocks; a trailing part block is zero-filled, transformed and cut back.
// Padding is PKCS #7 to the block length, removed leniently: bad padding stays in place.
class BlockCipher : public Cipher {
 public:
  void AddPadding(std::string& data) const override;
  void RemovePadding(std::string& data) const override;
  void Decode(uint8_t* buffer, size_t length) override;
  void Encode(uint8_t* buffer, size_t length) override;
  virtual int32_t BlockLength() const = 0;
  virtual int32_t InitVectorLength() const = 0;
  virtual void DecodeBlock(uint8_t* block) = 0;
  virtual void EncodeBlock(uint8_t* block) = 0;

 protected:
  using Cipher::Cipher;
  // Copies InitVectorLength bytes (zero-filled when the vector is shorter).
  void SetInitVector(std::string_view initVector);
  std::array<uint8_t, 64> initVector_{};
};

// RC2 with an effective key length of eight times the key's length (1 to 128 bytes).
class RC2Cipher : public BlockCipher {
 public:
  RC2Cipher(std::string_view key, std::string_view initVector);
  ~RC2Cipher() override;
  void Init(std::string_view key, std::string_view initVector) override;
  int32_t BlockLength() const override { return 8; }
  int32_t InitVectorLength() const override { return 8; }
  void DecodeBlock(uint8_t* block) override;
  void EncodeBlock(uint8_t* block) override;

 private:
  std::unique_ptr<platform::crypto::RC2Block> key_;
};

// Triple DES with a 16- or 24-byte key; with any other key every block stays unchanged.
class DES3Cipher : public BlockCipher {
 public:
  DES3Cipher(std::string_view key, std::string_view initVector);
  ~DES3Cipher() override;
  void Init(std::string_view key, std::string_view initVector) override;
  int32_t BlockLength() const override { return 8; }
  int32_t InitVectorLength() const override { return 8; }
  void DecodeBlock(uint8_t* block) override;
  void EncodeBlock(uint8_t* block) override;

 private:
  std::unique_ptr<platform::crypto::TripleDESBlock> key_;
};

}  // namespace qv::report
