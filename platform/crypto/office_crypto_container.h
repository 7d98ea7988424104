// The encrypted Office document container: a compound file holding "EncryptionInfo" and
// the encrypted package in "EncryptedPackage" (ECMA-376 document encryption). Standard
// encryption (version 4.2, AES in ECB mode) reads and writes; Agile encryption (version 4.4)
// only reads. Passwords stay in memory for the call only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "core/strings.h"

namespace qv::platform::crypto {

// An encrypted document that cannot be opened or written: a wrong password, an unsupported
// encryption, a malformed description.
class OLECryptoContainerError : public core::Exception {
 public:
  using core::Exception::Exception;
};

// Receives the password tried last, may replace it, and answers true to try the new one or
// false to cancel.
using OLECryptoContainerGetPasswordFunc = std::function<bool(core::String& password)>;

// One encryption method; lives for one Decrypt or Encrypt call.
class OLECryptoContainerEncryptor {
 public:
  virtual ~OLECryptoContainerEncryptor() = default;
  // The data after StreamSize into the target.
  virtual void DecryptData(core::Stream& source, core::Stream& target) = 0;
  virtual void EncryptData(core::Stream& source, core::Stream& target) = 0;
  virtual bool CheckPassword(core::StringView password) = 0;
  // StreamSize, then the data, the target cut to StreamSize. OLECryptoContainerError when
  // StreamSize exceeds the data.
  virtual void DecryptPackage(core::Stream& source, core::Stream& target);
  // The rest of EncryptionInfo after the version.
  virtual void LoadInfo(core::Stream& stream) = 0;
  // StreamSize (what remains of the source), then the data.
  virtual void EncryptPackage(core::Stream& source, core::Stream& target);
  virtual void InitializeForEncryption(core::StringView password) = 0;
  virtual void SaveInfo(core::Stream& stream) = 0;
  // The EncryptionInfo version: VersionMajor in the low half, VersionMinor in the high one.
  virtual uint32_t ID() const = 0;
};

// An encryption method as the registry keeps it: its version and how to make one.
struct OLECryptoContainerEncryptorClass {
  uint32_t ID = 0;
  std::function<std::unique_ptr<OLECryptoContainerEncryptor>()> Create;
  // Made and prepared for writing with the password.
  std::unique_ptr<OLECryptoContainerEncryptor> CreateForEncryption(core::StringView password) const;
};

// The encryption methods by version, Agile then Standard, known from the first use.
class OLECryptoContainerEncryptors {
 public:
  static bool FindByID(uint32_t id, OLECryptoContainerEncryptorClass& result);
  // OLECryptoContainerError "Unsupported encryptor (Code: %d)." for an unknown version.
  static OLECryptoContainerEncryptorClass GetByID(uint32_t id);
  static void Register(OLECryptoContainerEncryptorClass encryptorClass);
  // Whether a package can be written with the method of the version (Standard; Agile reads
  // only), so that a save can keep the encryption a file was read with.
  static bool CanWrite(uint32_t id);
  static void Unregister(uint32_t id);
};

// What the CryptoAPI-style methods share: algorithm ids as MS-OFFCRYPTO numbers them.
class OLECryptoContainerEncryptorCryptoAPI : public OLECryptoContainerEncryptor {
 public:
  uint32_t CipherAlgorithm() const { return cipherAlgorithm_; }
  uint32_t CipherChainingMode() const { return cipherChainingMode_; }
  uint32_t CipherProvider() const { return cipherProvider_; }
  uint32_t HashAlgorithm() const { return hashAlgorithm_; }
  int32_t KeySize() const { return keySize_; }
  const std::vector<uint8_t>& Salt() const { return salt_; }
  // The digest of one of the hash ids (0 = this method's own).
  std::vector<uint8_t> CalculateHash(std::span<const uint8_t> bytes, uint32_t hashId = 0) const;

 protected:
  uint32_t cipherAlgorithm_ = 0;
  uint32_t cipherChainingMode_ = 1;  // CBC
  uint32_t cipherProvider_ = 0;
  uint32_t hashAlgorithm_ = 0;
  int32_t keySize_ = 0;
  std::vector<uint8_t> salt_;
};

// ECMA-376 Standard encryption: AES-128 in ECB mode, SHA-1, 50,000 rounds. Its EncryptionInfo
// reader also serves the binary spreadsheet's strong encryption (the RC4 provider case).
class OLECryptoContainerEncryptorStandard : public OLECryptoContainerEncryptorCryptoAPI {
 public:
  static constexpr uint32_t kID = 0x00020004;
  static OLECryptoContainerEncryptorClass Class();
  OLECryptoContainerEncryptorStandard();

  void DecryptData(core::Stream& source, core::Stream& target) override;
  void EncryptData(core::Stream& source, core::Stream& target) override;
  bool CheckPassword(core::StringView password) override;
  // OLECryptoContainerError for a HeaderSize below 32, one leaving an odd number of name
  // bytes, or a header or salt past the end of the stream.
  void LoadInfo(core::Stream& stream) override;
  void InitializeForEncryption(core::StringView password) override;
  void SaveInfo(core::Stream& stream) override;
  uint32_t ID() const override { return kID; }
  virtual void CreateCipherKey(core::StringView password);

  const core::String& CSPName() const { return cspName_; }
  uint32_t Flags() const { return flags_; }
  const std::vector<uint8_t>& EncryptedVerifier() const { return encryptedVerifier_; }
  const std::vector<uint8_t>& EncryptedVerifierHash() const { return encryptedVerifierHash_; }
  uint32_t VerifierHashSize() const { return verifierHashSize_; }

 private:
  core::String cspName_;
  std::vector<uint8_t> encryptedVerifier_;
  std::vector<uint8_t> encryptedVerifierHash_;
  uint32_t flags_ = 0x24;
  uint32_t verifierHashSize_ = 0;
  std::vector<uint8_t> cipherKey_;
};

// ECMA-376 Agile encryption, reading only: every writing operation raises the internal
// error. The data-integrity HMAC is not checked.
class OLECryptoContainerEncryptorAgile : public OLECryptoContainerEncryptorCryptoAPI {
 public:
  static constexpr uint32_t kID = 0x00040004;
  // The largest spin count accepted (MS-OFFCRYPTO's limit).
  static constexpr int32_t kMaxSpinCount = 10000000;
  static OLECryptoContainerEncryptorClass Class();

  void DecryptData(core::Stream& source, core::Stream& target) override;
  void EncryptData(core::Stream& source, core::Stream& target) override;
  bool CheckPassword(core::StringView password) override;
  void LoadInfo(core::Stream& stream) override;
  void InitializeForEncryption(core::StringView password) override;
  void SaveInfo(core::Stream& stream) override;
  uint32_t ID() const override { return kID; }

  int32_t SpinCount() const { return spinCount_; }
  uint32_t KeyDataCipherAlgorithm() const { return keyDataCipherAlgorithm_; }
  uint32_t KeyDataHashAlgorithm() const { return keyDataHashAlgorithm_; }

 private:
  std::vector<uint8_t> DecryptWithBlockKey(std::span<const uint8_t> passwordHash,
                                           std::span<const uint8_t> blockKey,
                                           const std::string& base64) const;

  int32_t blockSize_ = 0;
  std::vector<uint8_t> cryptoKey_;
  std::string encryptedKey_;
  std::string encryptedVerifierHashInput_;
  std::string encryptedVerifierHashValue_;
  int32_t hashSize_ = 0;
  int32_t keyDataBlockSize_ = 0;
  uint32_t keyDataCipherAlgorithm_ = 0;
  uint32_t keyDataCipherChainingMode_ = 1;
  uint32_t keyDataCipherProvider_ = 0;
  uint32_t keyDataHashAlgorithm_ = 0;
  int32_t keyDataKeyBits_ = 0;
  std::vector<uint8_t> keyDataSalt_;
  int32_t spinCount_ = 0;
};

// The data-space streams of an encrypted package, each written whole into its stream.
class OLECryptoContainerDataSpaces {
 public:
  static void WriteVersion(core::Stream& stream);
  static void WriteDataSpaceMap(core::Stream& stream);
  static void WriteDataSpaceDefinition(core::Stream& stream);
  static void WriteDataTransformInfo(core::Stream& stream);
};

class OLECryptoContainer {
 public:
  // A compound file of more than 1024 bytes at the stream's position whose root holds
  // both streams; the position is kept.
  static bool IsOurStream(core::Stream& stream);
  // Decrypts the container at the source's position into a new memory stream at 0 and
  // leaves the password that worked in `password`. False (target untouched, source
  // position kept) when the source is no container. A non-empty password is tried first;
  // then the callback is asked at most `attemptCount` times. OLECryptoContainerError when
  // the attempts are spent; core::AbortException when the callback is missing or cancels.
  // On any failure the target is left empty. `encryptorID`, when given, receives the
  // method's version (OLECryptoContainerEncryptor::ID) once the package is decrypted.
  static bool Decrypt(core::Stream& source, std::unique_ptr<core::MemoryStream>& target,
                      core::String& password, const OLECryptoContainerGetPasswordFunc& getPassword,
                      int32_t attemptCount, uint32_t* encryptorID = nullptr);
  static bool Decrypt(core::Stream& source, std::unique_ptr<core::MemoryStream>& target,
                      const OLECryptoContainerGetPasswordFunc& getPassword, int32_t attemptCount);
  // One try with the password.
  static bool Decrypt(core::Stream& source, core::StringView password,
                      std::unique_ptr<core::MemoryStream>& target);
  // The whole source (from 0) as a container written at the target's position.
  static void Encrypt(core::Stream& source, core::Stream& target,
                      OLECryptoContainerEncryptor& encryptor);
  static void Encrypt(core::Stream& source, core::Stream& target, core::StringView password,
                      const OLECryptoContainerEncryptorClass& encryptorClass);
};

}  // namespace qv::platform::crypto
