// The RC4 encryption of XLS workbook streams (MS-XLS FILEPASS, MS-OFFCRYPTO): RC4 with keys
// from MD5, written and read, and RC4 through CryptoAPI hashes, read only. The key stream
// restarts for every 1,024-byte block of the "Workbook" stream.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/strings.h"

namespace qv::platform::crypto {
class RC4;
}

namespace qv::sheet {

class XLSAbstractEncryptor {
 public:
  virtual ~XLSAbstractEncryptor();
  // Makes the salt and verifier for a password (writing).
  virtual void Initialize(core::StringView password) = 0;
  virtual bool CheckPassword(core::StringView password) = 0;
  // In place, at an absolute position of the stream; calls come in increasing positions.
  virtual void Decrypt(uint8_t* data, int64_t position, size_t count) = 0;
  virtual void Encrypt(uint8_t* data, int64_t position, size_t count) = 0;
  // The FILEPASS data after the major version; `data` is left after what was read.
  virtual void Load(std::span<const uint8_t>& data) = 0;
  // The FILEPASS data from the minor version on.
  virtual void Save(std::vector<uint8_t>& out) = 0;
};

// What both variants share: the password check against the verifier and the block-keyed
// stream.
class XLSCustomEncryptor : public XLSAbstractEncryptor {
 public:
  static constexpr int64_t kBlockSize = 1024;
  bool CheckPassword(core::StringView password) override;
  void Decrypt(uint8_t* data, int64_t position, size_t count) override;

  const std::vector<uint8_t>& Salt() const { return salt_; }
  const std::vector<uint8_t>& EncryptedVerifier() const { return encryptedVerifier_; }
  const std::vector<uint8_t>& EncryptedVerifierHash() const { return encryptedVerifierHash_; }

 protected:
  virtual std::vector<uint8_t> HashOf(std::span<const uint8_t> data) = 0;
  virtual std::vector<uint8_t> DerivePasswordHash(core::StringView password,
                                                  std::span<const uint8_t> salt) = 0;
  // Brings the key stream to `position`, `count` bytes on from where it stood: a position
  // in another block keys that block and skips to the position within it.
  void SkipKeyStream(int64_t position, int64_t count);
  virtual void SetBlockKey(const std::vector<uint8_t>& passwordHash, int64_t block) = 0;
  virtual void DecryptBlock(uint8_t* data, size_t size) = 0;
  void LoadBlockKey(int64_t block);

  std::vector<uint8_t> salt_, encryptedVerifier_, encryptedVerifierHash_, passwordHash_;
  int64_t blockNumber_ = -1;
  int64_t position_ = 0;
};

// RC4 encryption: MD5 keys from the password's first 255 characters and the salt.
class XLSStandardEncryptor final : public XLSCustomEncryptor {
 public:
  XLSStandardEncryptor();
  explicit XLSStandardEncryptor(core::StringView password);
  ~XLSStandardEncryptor() override;
  void Initialize(core::StringView password) override;
  void Encrypt(uint8_t* data, int64_t position, size_t count) override;
  void Load(std::span<const uint8_t>& data) override;
  void Save(std::vector<uint8_t>& out) override;

 protected:
  std::vector<uint8_t> HashOf(std::span<const uint8_t> data) override;
  std::vector<uint8_t> DerivePasswordHash(core::StringView password,
                                          std::span<const uint8_t> salt) override;
  void SetBlockKey(const std::vector<uint8_t>& passwordHash, int64_t block) override;
  void DecryptBlock(uint8_t* data, size_t size) override;

 private:
  std::unique_ptr<platform::crypto::RC4> rc4Key_;
};

// RC4 through CryptoAPI (a CryptoAPI encryption header in FILEPASS): reading only.
class XLSStrongEncryptor final : public XLSCustomEncryptor {
 public:
  XLSStrongEncryptor();
  ~XLSStrongEncryptor() override;
  // Each raises the internal error: this variant is not written.
  void Initialize(core::StringView password) override;
  void Encrypt(uint8_t* data, int64_t position, size_t count) override;
  void Save(std::vector<uint8_t>& out) override;
  void Load(std::span<const uint8_t>& data) override;

  uint32_t CipherAlgorithm() const { return cipherAlgorithm_; }
  uint32_t HashAlgorithm() const { return hashAlgorithm_; }
  int32_t KeySize() const { return keySize_; }  // bits; a header's 0 counts as 40

 protected:
  std::vector<uint8_t> HashOf(std::span<const uint8_t> data) override;
  std::vector<uint8_t> DerivePasswordHash(core::StringView password,
                                          std::span<const uint8_t> salt) override;
  void SetBlockKey(const std::vector<uint8_t>& passwordHash, int64_t block) override;
  void DecryptBlock(uint8_t* data, size_t size) override;

 private:
  uint32_t cipherAlgorithm_ = 0;
  uint32_t hashAlgorithm_ = 0;
  int32_t keySize_ = 40;
  std::unique_ptr<platform::crypto::RC4> cipherKey_;
};

class XLSEncryptors {
 public:
  // By FILEPASS's major version: 1 RC4, 2 to 4 RC4 CryptoAPI; any other raises
  // SpreadSheetReaderError "Unsupported Encryption Algorithm". Load fills the result.
  static std::unique_ptr<XLSCustomEncryptor> CreateEncryptor(uint16_t majorVersion);
};

}  // namespace qv::sheet
