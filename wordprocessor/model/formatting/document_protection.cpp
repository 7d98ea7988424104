// Document protection and range permission formatting.
#include "wordprocessor/model/formatting/document_protection.h"

#include <functional>

#include "core/exception.h"
#include "wordprocessor/model/formatting/document_cache.h"

namespace qv::wp {

// Implements the stored values for document protection and range permissions, and the property
// objects that change them. The two info types supply copying, equality and hashing, which have to
// cover the same fields for their UniqueItemsCache. A property setter first compares the new value
// with the current one, then passes SetPropertyValue a small function that writes one field and
// returns the change actions. Password data is held as shared, constant byte vectors, and this
// helper lets a null pointer read as an empty vector, so absent and empty data are treated alike
// throughout.
const std::vector<uint8_t>& ProtectionBytesOf(const ProtectionBytes& bytes) {
  static const std::vector<uint8_t> none;
  return bytes ? *bytes : none;
}

// The pointer comparison settles shared or doubly null data without reading bytes. Otherwise the
// contents decide, so a null pointer equals a pointer to an empty vector.
bool ProtectionBytesEqual(const ProtectionBytes& a, const ProtectionBytes& b) {
  return a == b || ProtectionBytesOf(a) == ProtectionBytesOf(b);
}

namespace {
// Null and empty data give the same result, which is required because ProtectionBytesEqual calls
// them equal.
size_t HashProtectionBytes(size_t seed, const ProtectionBytes& bytes) {
  for (const uint8_t b : ProtectionBytesOf(bytes)) seed = HashCombine(seed, b);
  // The length marks where one field ends. A hash of {1, 2} with an empty prefix feeds in 1, 2, 2,
  // 0, while {1} with prefix {2} feeds in 1, 1, 2, 1; without the lengths both would feed in 1, 2.
  return HashCombine(seed, ProtectionBytesOf(bytes).size());
}
}  // namespace

// The cast is unchecked, so the source must be a DocumentProtectionInfo. A field added to the type
// has to be added here, in Equals and in GetHashCode.
void DocumentProtectionInfo::CopyFrom(const Cloneable& source) {
  const auto& s = static_cast<const DocumentProtectionInfo&>(source);
  EnforceProtection = s.EnforceProtection;
  ProtectionType = s.ProtectionType;
  HashAlgorithmType = s.HashAlgorithmType;
  HashIterationCount = s.HashIterationCount;
  // Copies the pointer, not the bytes. Sharing works because the vectors are constant and a setter
  // installs a new vector instead of editing the old one.
  PasswordHash = s.PasswordHash;
  PasswordPrefix = s.PasswordPrefix;
  Word2003PasswordHash = s.Word2003PasswordHash;
  OpenOfficePasswordHash = s.OpenOfficePasswordHash;
}

bool DocumentProtectionInfo::Equals(const Cloneable& other) const {
  const auto* o = AsKind<DocumentProtectionInfo>(other);
  // A null result from AsKind makes the objects unequal. The plain fields are compared before the
  // byte vectors, so most of the cost is avoided when they already differ.
  return o && EnforceProtection == o->EnforceProtection && ProtectionType == o->ProtectionType &&
         HashAlgorithmType == o->HashAlgorithmType && HashIterationCount == o->HashIterationCount &&
         ProtectionBytesEqual(PasswordHash, o->PasswordHash) &&
         ProtectionBytesEqual(PasswordPrefix, o->PasswordPrefix) &&
         ProtectionBytesEqual(Word2003PasswordHash, o->Word2003PasswordHash) &&
         ProtectionBytesEqual(OpenOfficePasswordHash, o->OpenOfficePasswordHash);
}

size_t DocumentProtectionInfo::GetHashCode() const {
  size_t hash = HashCombine(EnforceProtection ? 1 : 0, static_cast<size_t>(ProtectionType));
  hash = HashCombine(hash, static_cast<size_t>(HashAlgorithmType));
  // Going through uint32_t prevents sign extension where size_t is wider: -1 enters the hash as
  // 4294967295 and not as a value with all upper bits set.
  hash = HashCombine(hash, static_cast<size_t>(static_cast<uint32_t>(HashIterationCount)));
  hash = HashProtectionBytes(hash, PasswordHash);
  hash = HashProtectionBytes(hash, PasswordPrefix);
  hash = HashProtectionBytes(hash, Word2003PasswordHash);
  return HashProtectionBytes(hash, OpenOfficePasswordHash);
}

void RangePermissionInfo::CopyFrom(const Cloneable& source) {
  // Requires a RangePermissionInfo as source; the cast does not check it.
  const auto& s = static_cast<const RangePermissionInfo&>(source);
  UserName = s.UserName;
  Group = s.Group;
}

bool RangePermissionInfo::Equals(const Cloneable& other) const {
  const auto* o = AsKind<RangePermissionInfo>(other);
  return o && UserName == o->UserName && Group == o->Group;
}

size_t RangePermissionInfo::GetHashCode() const {
  // Hashes exactly the two fields that Equals compares, so equal permissions get equal hashes.
  return HashCombine(std::hash<String>()(UserName), std::hash<String>()(Group));
}

// Protection properties.

namespace {
// The null check sits in a function because the base class constructor needs the main part before
// the constructor body could test anything. A null model therefore raises ArgumentNullException
// and is not dereferenced.
CustomPieceTable* ProtectionMainPart(CustomDocumentModel* documentModel) {
  if (!documentModel) throw core::ArgumentNullException(u"ADocumentModel");
  return documentModel->MainPart();
}
}  // namespace

DocumentProtectionProperties::DocumentProtectionProperties(CustomDocumentModel* documentModel)
    : RichTextIndexBasedObject(ProtectionMainPart(documentModel)) {}

// One set serves all the protection fields, so a change to a password hash asks for the same
// redraw, layout reset and notifications as switching enforcement on.
DocumentModelChangeActions DocumentProtectionProperties::ChangeActions() {
  using A = DocumentModelChangeAction;
  return {A::Redraw, A::ResetSecondaryLayout, A::RaiseContentChanged, A::RaiseModifiedChanged,
          A::RaiseDocumentProtectionChanged};
}

UniqueItemsCache<DocumentProtectionInfo>& DocumentProtectionProperties::GetCache(
    CustomDocumentModel* documentModel) const {
  // Needs a model whose cache is a DocumentCache, because the lookup casts without checking.
  return GetFullDocumentCache(documentModel).GetDocumentProtectionInfoCache();
}

void DocumentProtectionProperties::SetEnforceProtection(bool value) {
  // Setting the current value again returns before SetPropertyValue, so it produces no change
  // actions. The other setters start with the same test.
  if (value == EnforceProtection()) return;
  SetPropertyValue(
      [this](DocumentProtectionInfo& i, bool v) { return SetEnforceProtectionCore(i, v); }, value);
}
void DocumentProtectionProperties::SetProtectionType(DocumentProtectionType value) {
  if (value == ProtectionType()) return;
  SetPropertyValue([this](DocumentProtectionInfo& i,
                          DocumentProtectionType v) { return SetProtectionTypeCore(i, v); },
                   value);
}
// The type is written with its namespace because inside the class the plain name finds the getter
// HashAlgorithmType().
void DocumentProtectionProperties::SetHashAlgorithmType(wp::HashAlgorithmType value) {
  if (value == HashAlgorithmType()) return;
  SetPropertyValue([this](DocumentProtectionInfo& i,
                          wp::HashAlgorithmType v) { return SetHashAlgorithmTypeCore(i, v); },
                   value);
}
void DocumentProtectionProperties::SetHashIterationCount(int32_t value) {
  if (value == HashIterationCount()) return;
  SetPropertyValue(
      [this](DocumentProtectionInfo& i, int32_t v) { return SetHashIterationCountCore(i, v); },
      value);
}

// Common path of the four byte setters. The function passed as core decides which field is
// written, and current must be the value of that same field, or the early return would compare the
// wrong data.
template <typename Core>
void DocumentProtectionProperties::SetBytes(const ProtectionBytes& current,
                                            std::vector<uint8_t> value, Core core) {
  // Compares contents, so passing an empty vector while the field is null changes nothing and
  // leaves it null.
  if (ProtectionBytesOf(current) == value) return;
  // The vector is moved into a constant shared one, after the comparison above has finished
  // reading it. Later copies of the info can then share it.
  ProtectionBytes bytes = std::make_shared<const std::vector<uint8_t>>(std::move(value));
  SetPropertyValue(core, bytes);
}

// Takes the vector by value and moves it on, so a caller that passes a temporary causes no copy of
// the bytes.
void DocumentProtectionProperties::SetPasswordHash(std::vector<uint8_t> value) {
  SetBytes(PasswordHash(), std::move(value),
           [this](DocumentProtectionInfo& i, const ProtectionBytes& v) {
             return SetPasswordHashCore(i, v);
           });
}
void DocumentProtectionProperties::SetPasswordPrefix(std::vector<uint8_t> value) {
  SetBytes(PasswordPrefix(), std::move(value),
           [this](DocumentProtectionInfo& i, const ProtectionBytes& v) {
             return SetPasswordPrefixCore(i, v);
           });
}
void DocumentProtectionProperties::SetWord2003PasswordHash(std::vector<uint8_t> value) {
  SetBytes(Word2003PasswordHash(), std::move(value),
           [this](DocumentProtectionInfo& i, const ProtectionBytes& v) {
             return SetWord2003PasswordHashCore(i, v);
           });
}
void DocumentProtectionProperties::SetOpenOfficePasswordHash(std::vector<uint8_t> value) {
  SetBytes(OpenOfficePasswordHash(), std::move(value),
           [this](DocumentProtectionInfo& i, const ProtectionBytes& v) {
             return SetOpenOfficePasswordHashCore(i, v);
           });
}

// The Core functions write to the info they are given, not to this object, and report what has to
// be refreshed. They do not compare values; the public setters have done so.
DocumentModelChangeActions DocumentProtectionProperties::SetEnforceProtectionCore(
    DocumentProtectionInfo& info, bool value) {
  info.EnforceProtection = value;
  return ChangeActions();
}
DocumentModelChangeActions DocumentProtectionProperties::SetProtectionTypeCore(
    DocumentProtectionInfo& info, DocumentProtectionType value) {
  info.ProtectionType = value;
  return ChangeActions();
}
DocumentModelChangeActions DocumentProtectionProperties::SetHashAlgorithmTypeCore(
    DocumentProtectionInfo& info, wp::HashAlgorithmType value) {
  info.HashAlgorithmType = value;
  return ChangeActions();
}
DocumentModelChangeActions DocumentProtectionProperties::SetHashIterationCountCore(
    DocumentProtectionInfo& info, int32_t value) {
  info.HashIterationCount = value;
  return ChangeActions();
}
DocumentModelChangeActions DocumentProtectionProperties::SetPasswordHashCore(
    DocumentProtectionInfo& info, const ProtectionBytes& value) {
  // Stores a reference to the shared bytes; nothing is copied.
  info.PasswordHash = value;
  return ChangeActions();
}
DocumentModelChangeActions DocumentProtectionProperties::SetPasswordPrefixCore(
    DocumentProtectionInfo& info, const ProtectionBytes& value) {
  info.PasswordPrefix = value;
  return ChangeActions();
}
DocumentModelChangeActions DocumentProtectionProperties::SetWord2003PasswordHashCore(
    DocumentProtectionInfo& info, const ProtectionBytes& value) {
  info.Word2003PasswordHash = value;
  return ChangeActions();
}
DocumentModelChangeActions DocumentProtectionProperties::SetOpenOfficePasswordHashCore(
    DocumentProtectionInfo& info, const ProtectionBytes& value) {
  info.OpenOfficePasswordHash = value;
  return ChangeActions();
}

// Range permission properties.

DocumentModelChangeActions RangePermissionProperties::ChangeActions() {
  using A = DocumentModelChangeAction;
  // Narrower than the protection set: it includes neither a redraw nor the protection-changed
  // notification.
  return {A::ResetSecondaryLayout, A::RaiseContentChanged, A::RaiseModifiedChanged};
}

UniqueItemsCache<RangePermissionInfo>& RangePermissionProperties::GetCache(
    CustomDocumentModel* documentModel) const {
  // Range permissions also live only in the full cache, so the model must have one.
  return GetFullDocumentCache(documentModel).GetRangePermissionInfoCache();
}

void RangePermissionProperties::SetUserName(const String& value) {
  // An unchanged name ends here, without change actions.
  if (value == UserName()) return;
  SetPropertyValue(
      [this](RangePermissionInfo& i, const String& v) { return SetUserNameCore(i, v); }, value);
}
void RangePermissionProperties::SetGroup(const String& value) {
  if (value == Group()) return;
  SetPropertyValue([this](RangePermissionInfo& i, const String& v) { return SetGroupCore(i, v); },
                   value);
}
// Writes the name only; Group keeps its value, so changing both takes two setter calls, each with
// its own change actions.
DocumentModelChangeActions RangePermissionProperties::SetUserNameCore(RangePermissionInfo& info,
                                                                      const String& value) {
  info.UserName = value;
  return ChangeActions();
}
DocumentModelChangeActions RangePermissionProperties::SetGroupCore(RangePermissionInfo& info,
                                                                   const String& value) {
  info.Group = value;
  return ChangeActions();
}

}  // namespace qv::wp
