// The formatting behind document protection: the document-wide protection settings with
// the stored password hashes and their parameters, and the user name and group that may
// edit a range of a protected document. Both are cached values behind undoable property
// objects; the hashes themselves are computed elsewhere, only their bytes are kept here.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "platform/crypto/password_hash.h"
#include "wordprocessor/model/base/value_storage.h"

namespace qv::wp {

enum class DocumentProtectionType : uint8_t { None, ReadOnly };

// The Office Open XML algorithm numbers, shared with the password hashes.
using HashAlgorithmType = platform::crypto::HashAlgorithmType;

// Stored arrays are replaced as a whole, never edited in place, so copies share them.
using ProtectionBytes = std::shared_ptr<const std::vector<uint8_t>>;

class DocumentProtectionInfo : public CloneableOf<DocumentProtectionInfo> {
 public:
  bool EnforceProtection = false;
  DocumentProtectionType ProtectionType = DocumentProtectionType::None;
  wp::HashAlgorithmType HashAlgorithmType = wp::HashAlgorithmType::None;
  int32_t HashIterationCount = 0;
  ProtectionBytes PasswordHash;
  // The salt.
  ProtectionBytes PasswordPrefix;
  ProtectionBytes Word2003PasswordHash;
  ProtectionBytes OpenOfficePasswordHash;

  void CopyFrom(const Cloneable& source) override;
  // Arrays by length and content (a missing array is empty).
  bool Equals(const Cloneable& other) const override;
  size_t GetHashCode() const override;
};

// Empty for a missing array.
const std::vector<uint8_t>& ProtectionBytesOf(const ProtectionBytes& bytes);
bool ProtectionBytesEqual(const ProtectionBytes& a, const ProtectionBytes& b);

class DocumentProtectionInfoCache : public UniqueItemsCache<DocumentProtectionInfo> {
 public:
  using UniqueItemsCache::UniqueItemsCache;

 protected:
  std::unique_ptr<DocumentProtectionInfo> CreateDefaultItem(
      const IDocumentModelUnitConverter*) override {
    return std::make_unique<DocumentProtectionInfo>();
  }
};

// Compared exactly (case counts).
class RangePermissionInfo : public CloneableOf<RangePermissionInfo> {
 public:
  String UserName;
  String Group;
  void CopyFrom(const Cloneable& source) override;
  bool Equals(const Cloneable& other) const override;
  size_t GetHashCode() const override;
};

class RangePermissionInfoCache : public UniqueItemsCache<RangePermissionInfo> {
 public:
  using UniqueItemsCache::UniqueItemsCache;

 protected:
  std::unique_ptr<RangePermissionInfo> CreateDefaultItem(
      const IDocumentModelUnitConverter*) override {
    return std::make_unique<RangePermissionInfo>();
  }
};

// The users and groups a permissions dialog shows.
using RangePermissionInfoList = std::vector<RangePermissionInfo>;

// The document's protection settings, bound to its main story. Every change asks for a
// redraw, the secondary layout and the content, modified and protection notifications.
class DocumentProtectionProperties : public RichTextIndexBasedObject<DocumentProtectionInfo> {
 public:
  // core::ArgumentNullException "ADocumentModel" without a model.
  explicit DocumentProtectionProperties(CustomDocumentModel* documentModel);

  bool EnforceProtection() const { return Info().EnforceProtection; }
  void SetEnforceProtection(bool value);
  DocumentProtectionType ProtectionType() const { return Info().ProtectionType; }
  void SetProtectionType(DocumentProtectionType value);
  wp::HashAlgorithmType HashAlgorithmType() const { return Info().HashAlgorithmType; }
  void SetHashAlgorithmType(wp::HashAlgorithmType value);
  int32_t HashIterationCount() const { return Info().HashIterationCount; }
  void SetHashIterationCount(int32_t value);
  const ProtectionBytes& PasswordHash() const { return Info().PasswordHash; }
  void SetPasswordHash(std::vector<uint8_t> value);
  const ProtectionBytes& PasswordPrefix() const { return Info().PasswordPrefix; }
  void SetPasswordPrefix(std::vector<uint8_t> value);
  const ProtectionBytes& Word2003PasswordHash() const { return Info().Word2003PasswordHash; }
  void SetWord2003PasswordHash(std::vector<uint8_t> value);
  const ProtectionBytes& OpenOfficePasswordHash() const { return Info().OpenOfficePasswordHash; }
  void SetOpenOfficePasswordHash(std::vector<uint8_t> value);

  static DocumentModelChangeActions ChangeActions();

 protected:
  UniqueItemsCache<DocumentProtectionInfo>& GetCache(
      CustomDocumentModel* documentModel) const override;
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override {
    return ChangeActions();
  }
  virtual DocumentModelChangeActions SetEnforceProtectionCore(DocumentProtectionInfo& info,
                                                              bool value);
  virtual DocumentModelChangeActions SetProtectionTypeCore(DocumentProtectionInfo& info,
                                                           DocumentProtectionType value);
  virtual DocumentModelChangeActions SetHashAlgorithmTypeCore(DocumentProtectionInfo& info,
                                                              wp::HashAlgorithmType value);
  virtual DocumentModelChangeActions SetHashIterationCountCore(DocumentProtectionInfo& info,
                                                               int32_t value);
  virtual DocumentModelChangeActions SetPasswordHashCore(DocumentProtectionInfo& info,
                                                         const ProtectionBytes& value);
  virtual DocumentModelChangeActions SetPasswordPrefixCore(DocumentProtectionInfo& info,
                                                           const ProtectionBytes& value);
  virtual DocumentModelChangeActions SetWord2003PasswordHashCore(DocumentProtectionInfo& info,
                                                                 const ProtectionBytes& value);
  virtual DocumentModelChangeActions SetOpenOfficePasswordHashCore(DocumentProtectionInfo& info,
                                                                   const ProtectionBytes& value);

 private:
  template <typename Core>
  void SetBytes(const ProtectionBytes& current, std::vector<uint8_t> value, Core core);
};

// The user and group of one range permission, bound to the permission's story.
class RangePermissionProperties : public RichTextIndexBasedObject<RangePermissionInfo> {
 public:
  using RichTextIndexBasedObject::RichTextIndexBasedObject;

  const String& UserName() const { return Info().UserName; }
  void SetUserName(const String& value);
  const String& Group() const { return Info().Group; }
  void SetGroup(const String& value);

  static DocumentModelChangeActions ChangeActions();

 protected:
  UniqueItemsCache<RangePermissionInfo>& GetCache(
      CustomDocumentModel* documentModel) const override;
  DocumentModelChangeActions GetBatchUpdateChangeActions() const override {
    return ChangeActions();
  }
  virtual DocumentModelChangeActions SetUserNameCore(RangePermissionInfo& info,
                                                     const String& value);
  virtual DocumentModelChangeActions SetGroupCore(RangePermissionInfo& info, const String& value);
};

}  // namespace qv::wp
