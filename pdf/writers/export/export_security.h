// Password security of the export writer: the standard security handler with RC4 and MD5,
// 40-bit keys (revision 2) or 128-bit keys (revision 3). The encryption object of a save
// computes O, U, P, the file identifier and the file key once, writes the encryption
// dictionary and encrypts every string and stream of the file per object.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/strings.h"
#include "pdf/objects/objects.h"
#include "pdf/writers/export/pdf_file.h"

namespace qv::pdf {

class PSPDFObjectList;
class PSPDFEncryptCustomHelper;

enum class PSPDFEncryptKeyLength { pekl40, pekl128 };
enum class PSPDFDocumentAction : uint8_t {
  pdaPrint,
  pdaContentCopy,
  pdaContentEdit,
  pdaComment,
  pdaPrintHighResolution,
  pdaDocumentAssemble
};

class PSPDFSecurityOptions {
 public:
  static constexpr uint8_t kAllActions = 0x3F;
  bool Enabled = false;
  PSPDFEncryptKeyLength KeyLength = PSPDFEncryptKeyLength::pekl128;
  uint8_t AllowActions = kAllActions;  // bit n = action n
  core::String OwnerPassword;
  core::String UserPassword;
  void Assign(const PSPDFSecurityOptions& source) { *this = source; }
};

// The encryption dictionary of a file.
class PSPDFEncryptCustomInfo : public PSPDFCustomObject {
 public:
  explicit PSPDFEncryptCustomInfo(const PSPDFEncryptCustomHelper& helper) : helper_(helper) {}
  bool IsEncryptInfo() const override { return true; }
  void WriteParams(PSPDFWriter& writer) override;

 protected:
  // The version, revision and key length after "/P".
  virtual void WriteHandlerParams(PSPDFWriter& writer) = 0;
  const PSPDFEncryptCustomHelper& helper_;
};

class PSPDFEncrypt40Info : public PSPDFEncryptCustomInfo {
 public:
  using PSPDFEncryptCustomInfo::PSPDFEncryptCustomInfo;

 protected:
  void WriteHandlerParams(PSPDFWriter& writer) override;
};

class PSPDFEncrypt128Info : public PSPDFEncryptCustomInfo {
 public:
  using PSPDFEncryptCustomInfo::PSPDFEncryptCustomInfo;

 protected:
  void WriteHandlerParams(PSPDFWriter& writer) override;
};

// The encryption object of one save. With security off it leaves every byte unchanged
// and adds no dictionary.
class PSPDFEncryptCustomHelper {
 public:
  using Key32 = std::array<uint8_t, 32>;
  virtual ~PSPDFEncryptCustomHelper();
  PSPDFEncryptCustomHelper(const PSPDFEncryptCustomHelper&) = delete;
  PSPDFEncryptCustomHelper& operator=(const PSPDFEncryptCustomHelper&) = delete;

  // The helper for the options' key length, with every value computed.
  static std::unique_ptr<PSPDFEncryptCustomHelper> Make(const PSPDFSecurityOptions& options);

  bool Enabled() const { return enabled_; }
  // Encrypts in place for the object number (generation 0).
  virtual void EncryptBuffer(uint8_t* buffer, size_t size, int32_t objectNumber);
  // What the token writer encrypts strings and streams through: this helper's key, per
  // object. The helper must outlive it.
  PDFEncryptionInfoPtr EncryptionInfo();
  // Adds the encryption dictionary when enabled.
  virtual void PopulateExportList(PSPDFObjectList& list);

  // 32 lower-case hex digits of the file key, written twice as the file identifier.
  const std::string& FileID() const { return fileID_; }
  int32_t EncryptionFlags() const { return encryptionFlags_; }
  const Key32& OwnerKey() const { return ownerKey_; }
  const Key32& UserKey() const { return userKey_; }
  const std::array<uint8_t, 16>& FileKey() const { return fileKey_; }
  // The file encryption key: 5 or 16 bytes.
  const std::string& Key() const { return key_; }

  // A password as its 32 padded bytes: the first 32 bytes of its PDFDocEncoding form (which
  // revisions 2 and 3 take, so it opens with the password as typed), then the standard
  // padding. Throws PSPDFException naming a character that encoding lacks.
  static Key32 PadPassword(core::StringView password);

 protected:
  PSPDFEncryptCustomHelper() = default;
  virtual int32_t CalculatePermissions(uint8_t actions) const = 0;
  virtual Key32 CalculateOwnerKey(const PSPDFSecurityOptions& options) const;
  virtual Key32 CalculateUserKey(const PSPDFSecurityOptions& options) const = 0;
  virtual std::unique_ptr<PSPDFEncryptCustomInfo> CreateInfo() const = 0;
  virtual void CalculateFileID();
  virtual void CalculateKey(const PSPDFSecurityOptions& options);
  void Create(const PSPDFSecurityOptions& options);
  // 5 or 16.
  virtual size_t KeyBytes() const = 0;
  // The handler's revision: 3 for 128-bit keys, else 2.
  int32_t Revision() const { return KeyBytes() == 16 ? 3 : 2; }

  bool enabled_ = false;
  std::unique_ptr<PSPDFEncryptCustomInfo> info_;
  int32_t encryptionFlags_ = 0;
  Key32 ownerKey_{};
  Key32 userKey_{};
  std::array<uint8_t, 16> fileKey_{};
  std::string fileID_;
  std::string key_;
};

class PSPDFEncrypt40Helper : public PSPDFEncryptCustomHelper {
 protected:
  friend class PSPDFEncryptCustomHelper;
  int32_t CalculatePermissions(uint8_t actions) const override;
  Key32 CalculateUserKey(const PSPDFSecurityOptions& options) const override;
  std::unique_ptr<PSPDFEncryptCustomInfo> CreateInfo() const override;
  size_t KeyBytes() const override { return 5; }
};

class PSPDFEncrypt128Helper : public PSPDFEncryptCustomHelper {
 protected:
  friend class PSPDFEncryptCustomHelper;
  int32_t CalculatePermissions(uint8_t actions) const override;
  Key32 CalculateUserKey(const PSPDFSecurityOptions& options) const override;
  std::unique_ptr<PSPDFEncryptCustomInfo> CreateInfo() const override;
  size_t KeyBytes() const override { return 16; }
};

}  // namespace qv::pdf
