// The standard security handler: the algorithms chosen by the "Encrypt" dictionary's
// "V" (RC4 40-bit, RC4 up to 128-bit, crypt filters with RC4 or AES-128, AES-256),
// password checks, file and object keys, permissions, and the "Encrypt" entries written
// for a protected save.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "core/strings.h"
#include "pdf/objects/objects.h"

namespace qv::pdf {

class PDFDictionary;

// The trailer's "ID": its two byte strings.
using PDFDocumentID = std::array<PDFBytesArray, 2>;

enum class PDFDocumentPermission : uint8_t {
  AllowPrint,
  AllowPrintHighResolution,
  AllowCopyContent,
  AllowEditContent,
  AllowExtractContent,
  AllowAddOrModifyTextAnnotations,
  AllowFillFields,
  AllowAssembleDocument
};

// A set of permissions (one bit each).
class PDFDocumentPermissions {
 public:
  constexpr PDFDocumentPermissions() = default;
  static constexpr PDFDocumentPermissions All() { return PDFDocumentPermissions(0xFF); }
  constexpr bool Contains(PDFDocumentPermission p) const { return (bits_ >> Bit(p)) & 1; }
  constexpr void Include(PDFDocumentPermission p) { bits_ |= uint8_t(1u << Bit(p)); }
  constexpr void Exclude(PDFDocumentPermission p) { bits_ &= uint8_t(~(1u << Bit(p))); }
  constexpr uint8_t Bits() const { return bits_; }
  constexpr bool operator==(const PDFDocumentPermissions&) const = default;

 private:
  constexpr explicit PDFDocumentPermissions(uint8_t bits) : bits_(bits) {}
  static constexpr unsigned Bit(PDFDocumentPermission p) { return static_cast<unsigned>(p); }
  uint8_t bits_ = 0;
};

enum class PDFEncryptionAlgorithmType : uint8_t { RC40Bit, RC128Bit, AES };
enum class PDFCryptMethodVersion : uint8_t { V2, AESV2, AESV3 };

class PDFCustomEncryptionAlgorithm;

// Asked for a password: true when the user entered one into `password` (emptied before
// each call); false cancels. The sender is the algorithm.
using PDFGetPasswordEvent = std::function<bool(const void* sender, core::String& password)>;

// The base of the algorithms: what the "Encrypt" dictionary holds, the file key found by
// a successful password check, and the object keys made from it.
class PDFCustomEncryptionAlgorithm {
 public:
  virtual ~PDFCustomEncryptionAlgorithm();

  // Takes the identifier; the subclasses then set their revision and key length.
  virtual void Initialize(const PDFDocumentID& documentID);
  virtual void LoadFromDictionary(const PDFDictionary& dictionary);
  virtual void SaveToDictionary(PDFDictionary& dictionary) const;
  // The owner and user checks (the password's bytes as EncodePassword makes them); a
  // success leaves the file key set.
  virtual bool CheckOwnerPassword(std::span<const uint8_t> password);
  virtual bool CheckUserPassword(std::span<const uint8_t> password);
  virtual PDFBytesArray EncodePassword(core::StringView text) const;
  virtual PDFBytesArray GetDefaultPassword() const;
  // The owner check, then the user check.
  virtual bool TryPassword(core::StringView text);
  virtual PDFDocumentPermissions CalculatePermissions(int32_t flags) const;
  virtual int32_t CalculateEncryptionFlags(PDFDocumentPermissions permissions) const;
  virtual PDFEncryptionAlgorithmType GetType() const = 0;
  // "V"; kNotSetValue for the bases.
  virtual int32_t GetVersion() const { return kNotSetValue; }
  // Streams and strings are left clear (only embedded files may be encrypted): the
  // document opens without a password.
  virtual bool LeavesDocumentClear() const { return false; }
  virtual PDFBytesArray Decrypt(std::span<const uint8_t> data, int32_t number, int32_t generation,
                                bool isString);
  virtual PDFBytesArray Encrypt(std::span<const uint8_t> data, int32_t number, int32_t generation);

  // Sets the handler up for a protected save: "O", "U", the file key and "P" from the
  // passwords (an empty owner password takes the user password).
  void PrepareForWriting(const PDFDocumentID& documentID, core::StringView userPassword,
                         core::StringView ownerPassword, PDFDocumentPermissions permissions);

  PDFDocumentPermissions Permissions() const { return permissions_; }
  bool IsOwnerKey() const { return isOwnerKey_; }
  void SetIsOwnerKey(bool value) { isOwnerKey_ = value; }
  bool EncryptMetadata() const { return encryptMetadata_; }
  int32_t Revision() const { return securityHandlerRevision_; }
  int32_t KeyLength() const { return keyLength_; }
  int32_t EncryptionFlags() const { return encryptionFlags_; }
  const PDFBytesArray& FileKey() const { return encryptionKey_; }
  PDFCryptMethodVersion CryptMethodVersion() const { return cryptMethodVersion_; }

  // The 32-byte padding string of the standard security handler.
  static std::span<const uint8_t> PasswordPadding();

 protected:
  virtual int32_t ReadKeyLength(const PDFDictionary& dictionary) const;
  // Checks and returns "O" or "U": exactly 32 bytes, else the silent abort.
  virtual PDFBytesArray ReadPasswordHash(PDFBytesArray bytes) const;
  // Nothing here: the RC4 revisions keep their key as it is and build object keys per
  // call.
  virtual void PrepareEncryptionKey() {}

  // The file key of revisions 2 to 4 from the padded password bytes.
  PDFBytesArray ComputeFileKey(std::span<const uint8_t> password) const;
  // "U" of revisions 2 to 4 for the file key.
  PDFBytesArray ComputeUserHash(std::span<const uint8_t> fileKey) const;
  // The RC4 key made from padded owner bytes (revisions 2 to 4).
  PDFBytesArray ComputeOwnerKey(std::span<const uint8_t> ownerPassword) const;
  // The key of one object: the file key with the number's three low bytes and the
  // generation's two low bytes (and "sAlT" for AES-128), hashed.
  PDFBytesArray ObjectKey(int32_t number, int32_t generation, bool aes) const;
  // RC4 with the object key; a file key of no bytes aborts.
  PDFBytesArray RC4ObjectData(std::span<const uint8_t> data, int32_t number,
                              int32_t generation) const;

  PDFDocumentPermissions permissions_;
  PDFCryptMethodVersion cryptMethodVersion_ = PDFCryptMethodVersion::V2;
  PDFDocumentID documentID_;
  bool encryptMetadata_ = true;
  bool isOwnerKey_ = false;
  PDFBytesArray encodedOwnerPassword_;  // "OE"
  PDFBytesArray encodedUserPassword_;   // "UE"
  PDFBytesArray encryptedPermissions_;  // "Perms"
  int32_t encryptionFlags_ = 0;         // "P"
  PDFBytesArray encryptionKey_;
  int32_t keyLength_ = 0;
  PDFBytesArray ownerPasswordHash_;  // "O"
  PDFBytesArray userPasswordHash_;   // "U"
  int32_t securityHandlerRevision_ = kNotSetValue;
};

// "V" 1: RC4 with a 40-bit key, revision 2.
class PDF40BitEncryptionAlgorithm : public PDFCustomEncryptionAlgorithm {
 public:
  void Initialize(const PDFDocumentID& documentID) override;
  PDFEncryptionAlgorithmType GetType() const override {
    return PDFEncryptionAlgorithmType::RC40Bit;
  }
  int32_t GetVersion() const override { return 1; }

 protected:
  int32_t ReadKeyLength(const PDFDictionary&) const override { return 5; }
};

// "V" 2: RC4 with a key of up to 128 bits, revision 3.
class PDFGreater40BitEncryptionAlgorithm : public PDFCustomEncryptionAlgorithm {
 public:
  void Initialize(const PDFDocumentID& documentID) override;
  PDFEncryptionAlgorithmType GetType() const override {
    return PDFEncryptionAlgorithmType::RC128Bit;
  }
  int32_t GetVersion() const override { return 2; }

 protected:
  int32_t ReadKeyLength(const PDFDictionary& dictionary) const override;
};

// The base of the crypt-filter algorithms: the filters for streams and strings, and the
// salts of revisions 5 and 6.
class PDFAESBasedEncryptionAlgorithm : public PDFCustomEncryptionAlgorithm {
 public:
  PDFEncryptionAlgorithmType GetType() const override { return PDFEncryptionAlgorithmType::AES; }
  void SaveToDictionary(PDFDictionary& dictionary) const override;
  PDFBytesArray Encrypt(std::span<const uint8_t> data, int32_t number, int32_t generation) override;
  // Whether streams and strings are left clear (their crypt filter is "Identity").
  bool StreamsIdentity() const { return streamsIdentity_; }
  bool StringsIdentity() const { return stringsIdentity_; }
  bool LeavesDocumentClear() const override { return streamsIdentity_ && stringsIdentity_; }

 protected:
  PDFBytesArray ReadPasswordHash(PDFBytesArray bytes) const override;
  // "CF", "StmF", "StrF" (and "OE", "UE", "Perms" above revision 4); the method and key
  // length of "StdCF".
  void ReadCryptFilters(const PDFDictionary& dictionary);

  std::array<uint8_t, 8> ownerKeySalt_{};
  std::array<uint8_t, 8> ownerValidationSalt_{};
  std::array<uint8_t, 8> userKeySalt_{};
  std::array<uint8_t, 8> userValidationSalt_{};
  bool streamsIdentity_ = false;
  bool stringsIdentity_ = false;
};

// "V" 4: crypt filters with RC4 or AES-128, revision 4.
class PDFMixedEncryptionAlgorithm : public PDFAESBasedEncryptionAlgorithm {
 public:
  void LoadFromDictionary(const PDFDictionary& dictionary) override;
  int32_t GetVersion() const override { return 4; }
  PDFBytesArray Decrypt(std::span<const uint8_t> data, int32_t number, int32_t generation,
                        bool isString) override;
};

// "V" 5: AES-256, revisions 5 and 6.
class PDFAESEncryptionAlgorithm : public PDFAESBasedEncryptionAlgorithm {
 public:
  void LoadFromDictionary(const PDFDictionary& dictionary) override;
  int32_t GetVersion() const override { return 5; }
  // The user check, and when it fails the owner check (an owner password opens the
  // document but keeps its permissions).
  bool CheckUserPassword(std::span<const uint8_t> password) override;
  bool CheckOwnerPassword(std::span<const uint8_t>) override { return false; }
  PDFBytesArray EncodePassword(core::StringView text) const override;
  PDFBytesArray GetDefaultPassword() const override { return {}; }
  PDFBytesArray Decrypt(std::span<const uint8_t> data, int32_t number, int32_t generation,
                        bool isString) override;

  // The password hash of revisions 5 (one SHA-256) and 6 (the iterated hash).
  PDFBytesArray ComputeHash(std::span<const uint8_t> password, std::span<const uint8_t> salt,
                            std::span<const uint8_t> userData) const;

 private:
  bool CheckPerms(std::span<const uint8_t> fileKey) const;
  bool TryKey(std::span<const uint8_t> password, std::span<const uint8_t> validationSalt,
              std::span<const uint8_t> keySalt, std::span<const uint8_t> userData,
              std::span<const uint8_t> hash, std::span<const uint8_t> encodedKey);
};

// The security handler of one document: its algorithm and the encryption interface that
// streams, parsers and the writer use. The algorithms build every key in buffers of
// their own, so several threads may decrypt at once.
class PDFEncryptionInfo : public IPDFEncryptionInfo {
 public:
  // For reading: the algorithm "V" names, from the "Encrypt" dictionary. A "Filter"
  // other than "Standard", or a "V" other than 1, 2, 4 or 5, raises
  // PDFEncryptionException; a malformed dictionary aborts.
  PDFEncryptionInfo(const PDFDocumentID& documentID, const PDFDictionary& dictionary);
  // For writing: RC4 of 40 or 128 bits; AES raises PDFEncryptionException.
  PDFEncryptionInfo(const PDFDocumentID& documentID, PDFEncryptionAlgorithmType type,
                    core::StringView userPassword, core::StringView ownerPassword,
                    PDFDocumentPermissions permissions);
  ~PDFEncryptionInfo() override;

  // The empty password first, then the event while attempts remain (0 allows any
  // number, a negative limit none); true when a password was accepted.
  bool CheckPassword(int32_t attemptsLimit, const PDFGetPasswordEvent& onGetPassword);
  // The password the event gave that opened the document (empty when none was asked
  // for); kept in memory only, so that a save can protect a copy with it.
  const core::String& AcceptedPassword() const { return acceptedPassword_; }

  PDFBytesArray Decrypt(std::span<const uint8_t> data, int32_t number, int32_t generation) override;
  PDFBytesArray DecryptString(std::span<const uint8_t> data, int32_t number,
                              int32_t generation) override;
  PDFBytesArray Encrypt(std::span<const uint8_t> data, int32_t number, int32_t generation) override;
  bool EncryptMetadata() const override { return algorithm_->EncryptMetadata(); }
  void SaveToDictionary(PDFDictionary& dictionary) const {
    algorithm_->SaveToDictionary(dictionary);
  }

  bool AllowPrinting() const;
  bool AllowContentExtraction() const;
  PDFCustomEncryptionAlgorithm& Algorithm() const { return *algorithm_; }
  PDFEncryptionAlgorithmType GetType() const { return algorithm_->GetType(); }
  PDFDocumentPermissions Permissions() const { return algorithm_->Permissions(); }

 private:
  std::unique_ptr<PDFCustomEncryptionAlgorithm> algorithm_;
  core::String acceptedPassword_;
};

}  // namespace qv::pdf
