// The standard security handler: RC4 revisions 2 to 4, crypt filters, AES-128 and
// AES-256 (revisions 5 and 6).
#include "pdf/objects/security_handler.h"

#include <algorithm>
#include <cstring>

#include "pdf/objects/dictionary.h"
#include "pdf/objects/exceptions.h"
#include "pdf/objects/resource_strings.h"
#include "pdf/objects/standard_security.h"
#include "pdf/objects/utils.h"
#include "platform/crypto/cipher.h"
#include "platform/crypto/hash.h"
#include "platform/text/encoding.h"

namespace qv::pdf {

namespace security_handler_detail {

namespace crypto = platform::crypto;

// The permission masks of "P": revision 2, revision 3 and above.
struct PermissionMask {
  PDFDocumentPermission Permission;
  int32_t Revision2;
  int32_t Revision3;
};
// Revision 2 has fewer bits, so permissions share them: 0x4 stands for both kinds of printing
// there, while revision 3 and above tell them apart by 0x4 and 0x800. CalculatePermissions and
// CalculateEncryptionFlags both walk this table, so a changed row affects reading and writing
// alike.
constexpr PermissionMask kPermissionMasks[] = {
    {PDFDocumentPermission::AllowPrint, 0x4, 0x4},
    {PDFDocumentPermission::AllowPrintHighResolution, 0x4, 0x800},
    {PDFDocumentPermission::AllowCopyContent, 0x10, 0x10},
    {PDFDocumentPermission::AllowEditContent, 0x8, 0x8},
    {PDFDocumentPermission::AllowExtractContent, 0x10, 0x200},
    {PDFDocumentPermission::AllowAddOrModifyTextAnnotations, 0x20, 0x20},
    {PDFDocumentPermission::AllowFillFields, 0x20, 0x100},
    {PDFDocumentPermission::AllowAssembleDocument, 0x8, 0x400},
};
// As bits this is 0xFFFFFFC0: the permission bits start clear and are added one by one.
constexpr int32_t kBaseFlagsRevision2 = -64;
// As bits this is 0xFFFFF0C0, which also leaves 0x100 to 0x800 clear, the bits that revision 3
// adds.
constexpr int32_t kBaseFlagsRevision3 = -3904;

void AppendBytes(PDFBytesArray& to, std::span<const uint8_t> bytes) {
  to.insert(to.end(), bytes.begin(), bytes.end());
}

// AES-CBC decryption of data that starts with its initialization vector; the PKCS #7
// padding is removed when it is well formed. Fewer than 16 bytes give nothing.
PDFBytesArray AesDecryptWithVector(std::span<const uint8_t> key, std::span<const uint8_t> data) {
  if (data.size() < 16) return {};
  const auto iv = data.first(16);
  auto cipher = data.subspan(16);
  // Only whole blocks can be decrypted: of 40 bytes, 16 are the vector, 16 are decrypted and the
  // last 8 are dropped.
  cipher = cipher.first(cipher.size() / 16 * 16);
  // The reading of the last plain byte below needs at least one block.
  if (cipher.empty()) return {};
  PDFBytesArray plain = crypto::AesCbcDecrypt(key, iv, cipher, false);
  const uint8_t pad = plain.back();
  // The last byte gives the padding length, and that many bytes must repeat it: a block ending in
  // 4, 4, 4, 4 shrinks to 12 bytes. Anything else is kept whole, so damaged padding loses no data.
  if (pad >= 1 && pad <= 16 && pad <= plain.size() &&
      std::all_of(plain.end() - pad, plain.end(), [pad](uint8_t b) { return b == pad; }))
    plain.resize(plain.size() - pad);
  return plain;
}

PDFBytesArray AesWithZeroVector(std::span<const uint8_t> key, std::span<const uint8_t> data,
                                bool encrypt) {
  static constexpr uint8_t kZeroVector[16] = {};
  // A trailing part block is ignored, and input shorter than 16 bytes gives an empty result, which
  // callers detect by its size.
  data = data.first(data.size() / 16 * 16);
  if (data.empty()) return {};
  return encrypt ? crypto::AesCbcEncrypt(key, kZeroVector, data, false)
                 : crypto::AesCbcDecrypt(key, kZeroVector, data, false);
}

// False for an absent key as well as for an object that is not a name, so a caller to whom absence
// means something must test for it separately, as ReadCryptFilters does.
bool NameIs(const PDFDictionary& dictionary, core::StringView key, core::StringView value) {
  const PDFBase* object = dictionary.GetObject(key);
  return object && object->ObjectType() == PDFBaseType::Name &&
         static_cast<const PDFName*>(object)->Value() == value;
}

}  // namespace security_handler_detail

namespace shd = security_handler_detail;
namespace sts = standard_security;

// --- The algorithm base --------------------------------------------------------------------

PDFCustomEncryptionAlgorithm::~PDFCustomEncryptionAlgorithm() = default;

std::span<const uint8_t> PDFCustomEncryptionAlgorithm::PasswordPadding() {
  return sts::PasswordPadding();
}

// Runs before LoadFromDictionary or PrepareForWriting. Derived algorithms call it first and then
// set their own revision and key length.
void PDFCustomEncryptionAlgorithm::Initialize(const PDFDocumentID& documentID) {
  encryptMetadata_ = true;
  documentID_ = documentID;
}

void PDFCustomEncryptionAlgorithm::LoadFromDictionary(const PDFDictionary& dictionary) {
  // The revision is read first because ReadPasswordHash may depend on it, as may
  // CalculatePermissions below, which also needs the flags.
  securityHandlerRevision_ = dictionary.GetInteger(u"R", kNotSetValue);
  userPasswordHash_ = ReadPasswordHash(dictionary.GetBytes(u"U"));
  encryptionFlags_ = dictionary.GetInteger(u"P", kNotSetValue);
  encryptMetadata_ = dictionary.GetBoolean(u"EncryptMetadata", true);
  keyLength_ = ReadKeyLength(dictionary);
  ownerPasswordHash_ = ReadPasswordHash(dictionary.GetBytes(u"O"));
  permissions_ = CalculatePermissions(encryptionFlags_);
}

int32_t PDFCustomEncryptionAlgorithm::ReadKeyLength(const PDFDictionary& dictionary) const {
  // "Length" counts bits and the result counts bytes: the default 40 gives 5, and 128 gives 16.
  return dictionary.GetInteger(u"Length", 40) / 8;
}

PDFBytesArray PDFCustomEncryptionAlgorithm::ReadPasswordHash(PDFBytesArray bytes) const {
  // The RC4 revisions take exactly 32 bytes; AES revisions 5 and 6 override this check because
  // their values also carry salts.
  if (bytes.size() != 32) PDFUtils::Abort();
  return bytes;
}

void PDFCustomEncryptionAlgorithm::SaveToDictionary(PDFDictionary& dictionary) const {
  dictionary.Add(u"V", GetVersion());
  dictionary.Add(u"R", securityHandlerRevision_);
  dictionary.AddName(u"Filter", u"Standard");
  dictionary.Add(u"O", MakeRef<PDFSpecialBytes>(ownerPasswordHash_));
  dictionary.Add(u"U", MakeRef<PDFSpecialBytes>(userPasswordHash_));
  dictionary.Add(u"EncryptMetadata", encryptMetadata_, true);
  dictionary.Add(u"P", encryptionFlags_);
  // Back from bytes to bits, the inverse of ReadKeyLength: 5 is written as 40, 16 as 128.
  dictionary.Add(u"Length", keyLength_ * 8);
}

PDFBytesArray PDFCustomEncryptionAlgorithm::EncodePassword(core::StringView text) const {
  return sts::PadPassword(platform::text::Encoding::GetEncoding(1252).GetBytes(text));
}

// The padding bytes by themselves stand for an empty password, which is how CheckPassword can open
// a document without asking.
PDFBytesArray PDFCustomEncryptionAlgorithm::GetDefaultPassword() const {
  const std::span<const uint8_t> padding = sts::PasswordPadding();
  return PDFBytesArray(padding.begin(), padding.end());
}

// Tries every form as the owner password before any as the user password, so a password that fits
// both roles opens the document with owner rights.
bool PDFCustomEncryptionAlgorithm::TryPassword(core::StringView text) {
  // Writers encode a password in code page 1252 or, as the format says, in PDFDocEncoding;
  // the two differ in a few signs (euro, quotes, dashes, bullet, trade mark, some letters),
  // so a password holding one is tried both ways (AES-256 takes UTF-8 alone).
  std::vector<PDFBytesArray> forms{EncodePassword(text)};
  PDFBytesArray document;
  // The converted count must equal the text length; a password with a sign that the conversion
  // cannot express is tried in the first form only.
  if (GetVersion() < 5 && PDFUtils::ConvertFromText(text, document) == text.size()) {
    PDFBytesArray padded = sts::PadPassword(document);
    // For plain ASCII both encodings usually agree, and a second equal form would only repeat the
    // same checks.
    if (padded != forms.front()) forms.push_back(std::move(padded));
  }
  for (const PDFBytesArray& bytes : forms)
    if (CheckOwnerPassword(bytes)) {
      isOwnerKey_ = true;
      return true;
    }
  for (const PDFBytesArray& bytes : forms)
    if (CheckUserPassword(bytes)) return true;
  return false;
}

// The inverse of CalculateEncryptionFlags. With flags -3884 (0xFFFFF0D4), revision 3 finds only
// 0x4 and 0x10 of its masks set and yields AllowPrint and AllowCopyContent. A revision below 2
// yields no permissions.
PDFDocumentPermissions PDFCustomEncryptionAlgorithm::CalculatePermissions(int32_t flags) const {
  PDFDocumentPermissions result;
  if (securityHandlerRevision_ < 2) return result;
  for (const shd::PermissionMask& m : shd::kPermissionMasks) {
    const int32_t mask = securityHandlerRevision_ == 2 ? m.Revision2 : m.Revision3;
    if (flags & mask) result.Include(m.Permission);
  }
  return result;
}

int32_t PDFCustomEncryptionAlgorithm::CalculateEncryptionFlags(
    PDFDocumentPermissions permissions) const {
  if (securityHandlerRevision_ < 2) return 0;
  const bool second = securityHandlerRevision_ == 2;
  // Printing and copying at revision 3 give -3904 | 0x4 | 0x10 = -3884. At revision 2 the same
  // pair gives -44, which reads back as four permissions because of the shared bits.
  int32_t flags = second ? shd::kBaseFlagsRevision2 : shd::kBaseFlagsRevision3;
  for (const shd::PermissionMask& m : shd::kPermissionMasks)
    if (permissions.Contains(m.Permission)) flags |= second ? m.Revision2 : m.Revision3;
  return flags;
}

PDFBytesArray PDFCustomEncryptionAlgorithm::ComputeFileKey(
    std::span<const uint8_t> password) const {
  // Revisions 2 to 4 cut the key from a 16-byte digest, so more than 16 bytes cannot be had; zero
  // and negative lengths both end in the abort.
  const size_t length = static_cast<size_t>(std::clamp(keyLength_, 0, 16));
  if (length == 0) PDFUtils::Abort();
  // The key depends on the owner value, the flags, the first document ID and the metadata setting,
  // so all of them must be in place before the call, and changing one afterwards makes the key
  // useless.
  return sts::FileKey(password, ownerPasswordHash_, encryptionFlags_, documentID_[0],
                      securityHandlerRevision_, length, encryptMetadata_);
}

PDFBytesArray PDFCustomEncryptionAlgorithm::ComputeUserHash(
    std::span<const uint8_t> fileKey) const {
  // An empty key means that none has been derived yet.
  if (fileKey.empty()) PDFUtils::Abort();
  return sts::UserValue(fileKey, documentID_[0], securityHandlerRevision_);
}

PDFBytesArray PDFCustomEncryptionAlgorithm::ComputeOwnerKey(
    std::span<const uint8_t> ownerPassword) const {
  const size_t length = static_cast<size_t>(std::clamp(keyLength_, 0, 16));
  if (length == 0) PDFUtils::Abort();
  return sts::OwnerKey(ownerPassword, securityHandlerRevision_, length);
}

// Derives a file key from the padded password, computes the "U" value that this key would give and
// compares it with the stored one. The key is kept only on a match, so a failed attempt leaves
// encryptionKey_ as it was.
bool PDFCustomEncryptionAlgorithm::CheckUserPassword(std::span<const uint8_t> password) {
  PDFBytesArray key = ComputeFileKey(password);
  const PDFBytesArray hash = ComputeUserHash(key);
  // Revisions differ in how many bytes of the value are meaningful, so only that many are
  // compared; the size test below keeps the comparison inside the stored value.
  const size_t compared = sts::UserValueCheckedBytes(securityHandlerRevision_);
  if (userPasswordHash_.size() < compared ||
      std::memcmp(hash.data(), userPasswordHash_.data(), compared) != 0)
    return false;
  encryptionKey_ = std::move(key);
  PrepareEncryptionKey();
  return true;
}

// The owner password does not give the file key directly. It decrypts the user password held in
// "O", and that goes through the user check, so either password ends with the same encryptionKey_.
bool PDFCustomEncryptionAlgorithm::CheckOwnerPassword(std::span<const uint8_t> password) {
  const PDFBytesArray key = ComputeOwnerKey(password);
  return CheckUserPassword(
      sts::UserPasswordFromOwnerValue(key, ownerPasswordHash_, securityHandlerRevision_));
}

void PDFCustomEncryptionAlgorithm::PrepareForWriting(const PDFDocumentID& documentID,
                                                     core::StringView userPassword,
                                                     core::StringView ownerPassword,
                                                     PDFDocumentPermissions permissions) {
  documentID_ = documentID;
  const PDFBytesArray user = EncodePassword(userPassword);
  // Without an owner password the user password serves for both, so whoever opens the document
  // with it passes the owner check too.
  const PDFBytesArray owner = EncodePassword(ownerPassword.empty() ? userPassword : ownerPassword);
  const size_t length = static_cast<size_t>(std::clamp(keyLength_, 0, 16));
  if (length == 0) PDFUtils::Abort();
  // The steps from here on build on each other: the owner value and the flags go into the file
  // key, and the file key goes into the user value. Another order would write values that no
  // password matches.
  ownerPasswordHash_ = sts::OwnerValue(owner, user, securityHandlerRevision_, length);
  permissions_ = permissions;
  encryptionFlags_ = CalculateEncryptionFlags(permissions);
  encryptionKey_ = ComputeFileKey(user);
  userPasswordHash_ = ComputeUserHash(encryptionKey_);
  PrepareEncryptionKey();
}

PDFBytesArray PDFCustomEncryptionAlgorithm::ObjectKey(int32_t number, int32_t generation,
                                                      bool aes) const {
  // No password has been accepted and nothing prepared for writing, so there is no file key to
  // derive from.
  if (encryptionKey_.empty()) PDFUtils::Abort();
  // Number and generation go into the key, so data must be decrypted with the numbers of the
  // object it was encrypted under.
  return sts::ObjectKey(encryptionKey_, number, generation, aes);
}

PDFBytesArray PDFCustomEncryptionAlgorithm::RC4ObjectData(std::span<const uint8_t> data,
                                                          int32_t number,
                                                          int32_t generation) const {
  // RC4 combines the data with a key stream by exclusive or, so the same call encrypts and
  // decrypts, and the length stays the same.
  return platform::crypto::RC4Transform(ObjectKey(number, generation, false), data);
}

PDFBytesArray PDFCustomEncryptionAlgorithm::Decrypt(std::span<const uint8_t> data, int32_t number,
                                                    int32_t generation, bool) {
  return RC4ObjectData(data, number, generation);
}

PDFBytesArray PDFCustomEncryptionAlgorithm::Encrypt(std::span<const uint8_t> data, int32_t number,
                                                    int32_t generation) {
  return RC4ObjectData(data, number, generation);
}

// --- RC4 algorithms ------------------------------------------------------------------------

void PDF40BitEncryptionAlgorithm::Initialize(const PDFDocumentID& documentID) {
  PDFCustomEncryptionAlgorithm::Initialize(documentID);
  // The revision and key length for a new file; when a file is read, LoadFromDictionary replaces
  // both.
  securityHandlerRevision_ = 2;
  keyLength_ = 5;
}

void PDFGreater40BitEncryptionAlgorithm::Initialize(const PDFDocumentID& documentID) {
  PDFCustomEncryptionAlgorithm::Initialize(documentID);
  // Revision 3 with a 128-bit key is what a new file gets; reading replaces both values from the
  // dictionary.
  securityHandlerRevision_ = 3;
  keyLength_ = 16;
}

int32_t PDFGreater40BitEncryptionAlgorithm::ReadKeyLength(const PDFDictionary& dictionary) const {
  // The key is cut from a 16-byte digest: a longer "Length" gives 128 bits, none aborts.
  const int32_t length = std::min(PDFCustomEncryptionAlgorithm::ReadKeyLength(dictionary), 16);
  // A "Length" below 8 bits divides to zero and is refused here, while 256 has already come down
  // from 32 bytes to 16.
  if (length <= 0) PDFUtils::Abort();
  return length;
}

// --- Crypt-filter algorithms ---------------------------------------------------------------

PDFBytesArray PDFAESBasedEncryptionAlgorithm::ReadPasswordHash(PDFBytesArray bytes) const {
  // Works only because LoadFromDictionary has already read "R". The salts are later copied from
  // offsets 32 and 40, so a shorter value has to be filled up to 48 bytes.
  if (securityHandlerRevision_ != 5 && securityHandlerRevision_ != 6)
    return PDFCustomEncryptionAlgorithm::ReadPasswordHash(std::move(bytes));
  // 48 bytes: the hash and the two salts. Shorter values are padded with zeros, and
  // revision 6 values are cut to 48 (producers also write 127 bytes).
  if (bytes.size() < 48 || securityHandlerRevision_ == 6) bytes.resize(48, 0);
  return bytes;
}

void PDFAESBasedEncryptionAlgorithm::ReadCryptFilters(const PDFDictionary& dictionary) {
  const PDFDictionary* filters = dictionary.GetDictionary(u"CF");
  // An absent "StmF" or "StrF" is the identity filter.
  streamsIdentity_ = !dictionary.Contains(u"StmF") || shd::NameIs(dictionary, u"StmF", u"Identity");
  stringsIdentity_ = !dictionary.Contains(u"StrF") || shd::NameIs(dictionary, u"StrF", u"Identity");
  // Revisions above 4 store the file key itself, encrypted once under the owner password ("OE")
  // and once under the user password ("UE"), with an encrypted copy of the permissions to check it
  // by.
  if (securityHandlerRevision_ > 4) {
    encodedOwnerPassword_ = dictionary.GetBytes(u"OE");
    encodedUserPassword_ = dictionary.GetBytes(u"UE");
    encryptedPermissions_ = dictionary.GetBytes(u"Perms");
  }
  // When neither entry names "StdCF", the key length taken from the main dictionary stands.
  if (!shd::NameIs(dictionary, u"StmF", u"StdCF") && !shd::NameIs(dictionary, u"StrF", u"StdCF"))
    return;
  const PDFDictionary* standard = filters ? filters->GetDictionary(u"StdCF") : nullptr;
  if (!standard) {
    // The filter is named but not defined. A length of zero marks this, and
    // PDFMixedEncryptionAlgorithm aborts on it.
    keyLength_ = 0;
    return;
  }
  if (shd::NameIs(*standard, u"CFM", u"V2")) {
    cryptMethodVersion_ = PDFCryptMethodVersion::V2;
  } else if (shd::NameIs(*standard, u"CFM", u"AESV2")) {
    cryptMethodVersion_ = PDFCryptMethodVersion::AESV2;
  } else {
    cryptMethodVersion_ = PDFCryptMethodVersion::AESV3;
  }
  // The AES methods fix the key length themselves, whatever "Length" says; V2 alone reads it from
  // the filter.
  switch (cryptMethodVersion_) {
    case PDFCryptMethodVersion::AESV2:
      keyLength_ = 16;
      break;
    case PDFCryptMethodVersion::AESV3:
      keyLength_ = 32;
      break;
    case PDFCryptMethodVersion::V2: {
      // Producers write this length in bytes or in bits, and the ranges do not overlap. At
      // revision 4, 16 means 16 bytes and 128 also gives 16 bytes, while 20 is too long for bytes
      // and too short for bits and aborts, as does 44, which is not a multiple of 8.
      const int32_t maxBytes = securityHandlerRevision_ > 4 ? 32 : 16;
      const int32_t length = standard->GetInteger(u"Length", kNotSetValue);
      if (length >= 5 && length <= maxBytes) {
        keyLength_ = length;
      } else if (length >= 40 && length <= maxBytes * 8 && length % 8 == 0) {
        keyLength_ = length / 8;
      } else {
        PDFUtils::Abort();
      }
      break;
    }
  }
}

void PDFAESBasedEncryptionAlgorithm::SaveToDictionary(PDFDictionary&) const {
  // Crypt filters are only read: the writing constructor of PDFEncryptionInfo picks an RC4
  // algorithm or raises.
  PDFUtils::RaiseNotImplementedException();
}

PDFBytesArray PDFAESBasedEncryptionAlgorithm::Encrypt(std::span<const uint8_t>, int32_t, int32_t) {
  PDFUtils::RaiseNotImplementedException();
}

void PDFMixedEncryptionAlgorithm::LoadFromDictionary(const PDFDictionary& dictionary) {
  // The base goes first: it supplies the revision tested next and a key length that the filters
  // may then replace.
  PDFCustomEncryptionAlgorithm::LoadFromDictionary(dictionary);
  if (securityHandlerRevision_ == 4) ReadCryptFilters(dictionary);
  // A key of no bytes cannot decrypt what the filters leave encrypted.
  if ((!streamsIdentity_ || !stringsIdentity_) && keyLength_ <= 0) PDFUtils::Abort();
}

PDFBytesArray PDFMixedEncryptionAlgorithm::Decrypt(std::span<const uint8_t> data, int32_t number,
                                                   int32_t generation, bool isString) {
  // Strings and streams have separate filters, so one kind may be clear while the other is
  // encrypted; clear data comes back as a copy.
  if (isString ? stringsIdentity_ : streamsIdentity_)
    return PDFBytesArray(data.begin(), data.end());
  if (cryptMethodVersion_ == PDFCryptMethodVersion::AESV2)
    return shd::AesDecryptWithVector(ObjectKey(number, generation, true), data);
  return RC4ObjectData(data, number, generation);
}

void PDFAESEncryptionAlgorithm::LoadFromDictionary(const PDFDictionary& dictionary) {
  // Reads "O" and "U" through the overridden ReadPasswordHash, which guarantees the 48 bytes that
  // the copies below rely on.
  PDFCustomEncryptionAlgorithm::LoadFromDictionary(dictionary);
  // Any other revision leaves the salts unset, and CheckUserPassword turns it down.
  if (securityHandlerRevision_ != 5 && securityHandlerRevision_ != 6) return;
  ReadCryptFilters(dictionary);
  // Each value holds the hash in bytes 0 to 31, the validation salt in 32 to 39 and the key salt
  // in 40 to 47.
  std::copy_n(ownerPasswordHash_.begin() + 32, 8, ownerValidationSalt_.begin());
  std::copy_n(ownerPasswordHash_.begin() + 40, 8, ownerKeySalt_.begin());
  std::copy_n(userPasswordHash_.begin() + 32, 8, userValidationSalt_.begin());
  std::copy_n(userPasswordHash_.begin() + 40, 8, userKeySalt_.begin());
}

PDFBytesArray PDFAESEncryptionAlgorithm::EncodePassword(core::StringView text) const {
  // No padding is added, unlike in the base: ComputeHash takes a password of any length, an empty
  // one included.
  return platform::text::Encoding::UTF8().GetBytes(text);
}

PDFBytesArray PDFAESEncryptionAlgorithm::ComputeHash(std::span<const uint8_t> password,
                                                     std::span<const uint8_t> salt,
                                                     std::span<const uint8_t> userData) const {
  namespace crypto = platform::crypto;
  PDFBytesArray input(password.begin(), password.end());
  shd::AppendBytes(input, salt);
  shd::AppendBytes(input, userData);
  PDFBytesArray k = crypto::ComputeHash(crypto::HashAlgorithm::SHA256, input);
  // Revision 5 stops at this single SHA-256; revision 6 uses it only as the start of the rounds
  // below.
  if (securityHandlerRevision_ != 6) return k;
  PDFBytesArray k1;
  for (int32_t round = 1;; ++round) {
    k1.clear();
    // Repeating 64 times makes the length a multiple of 16 for any password, so no block is left
    // incomplete. An empty password with a 32-byte k and no user data gives 2048 bytes.
    for (int r = 0; r < 64; ++r) {
      shd::AppendBytes(k1, password);
      shd::AppendBytes(k1, k);
      shd::AppendBytes(k1, userData);
    }
    // The first 16 bytes of k are the key and the next 16 the vector; each hash used gives at
    // least 32 bytes, so both are present.
    const PDFBytesArray e =
        crypto::AesCbcEncrypt(std::span(k).first(16), std::span(k).subspan(16, 16), k1, false);
    uint32_t sum = 0;
    // The first 16 bytes, read as one big number, choose the next hash by their remainder modulo
    // 3. Since 256 leaves remainder 1, the sum of the bytes has the same remainder: a sum of 1000
    // gives 1, hence SHA-384.
    for (int b = 0; b < 16; ++b) sum += e[static_cast<size_t>(b)];
    static constexpr crypto::HashAlgorithm kRoundHashes[] = {crypto::HashAlgorithm::SHA256,
                                                             crypto::HashAlgorithm::SHA384,
                                                             crypto::HashAlgorithm::SHA512};
    k = crypto::ComputeHash(kRoundHashes[sum % 3], e);
    // At least 64 rounds run. Round 64 ends the loop if the last byte is at most 32, round 65 if
    // it is at most 33, and so on; by round 287 the limit is 255, so the loop always ends.
    if (round >= 64 && static_cast<int32_t>(e.back()) <= round - 32) break;
  }
  // The last round may have given 48 or 64 bytes, but a 32-byte result is needed as hash and as
  // AES-256 key.
  k.resize(32);
  return k;
}

bool PDFAESEncryptionAlgorithm::CheckPerms(std::span<const uint8_t> fileKey) const {
  // Decrypting "Perms" confirms the file key: a wrong key is very unlikely to produce the marker
  // and the matching flags. A value shorter than 16 bytes decrypts to nothing and fails the size
  // test.
  const PDFBytesArray perms = shd::AesWithZeroVector(fileKey, encryptedPermissions_, false);
  if (perms.size() < 12) return false;
  const uint32_t flags = static_cast<uint32_t>(encryptionFlags_) & 0xFFFFFFu;
  // The flags are stored lowest byte first: -3884 appears as D4 F0 FF, read back as 0xFFF0D4,
  // which equals the low 24 bits of "P".
  const uint32_t stored = perms[0] | (uint32_t{perms[1]} << 8) | (uint32_t{perms[2]} << 16);
  return perms[9] == 'a' && perms[10] == 'd' && perms[11] == 'b' && stored == flags;
}

bool PDFAESEncryptionAlgorithm::TryKey(std::span<const uint8_t> password,
                                       std::span<const uint8_t> validationSalt,
                                       std::span<const uint8_t> keySalt,
                                       std::span<const uint8_t> userData,
                                       std::span<const uint8_t> hash,
                                       std::span<const uint8_t> encodedKey) {
  // The comparison and the first(32) below need these sizes; a missing "UE" or "OE" therefore
  // fails the attempt instead of being read past its end.
  if (hash.size() < 16 || encodedKey.size() < 32) return false;
  const PDFBytesArray check = ComputeHash(password, validationSalt, userData);
  if (std::memcmp(check.data(), hash.data(), 16) != 0) return false;
  // The same password with the other salt gives a key that serves only to decrypt the stored file
  // key. The file key thus stays the same for both passwords, and encryptionKey_ is set only once
  // CheckPerms has agreed.
  const PDFBytesArray intermediate = ComputeHash(password, keySalt, userData);
  PDFBytesArray fileKey = shd::AesWithZeroVector(intermediate, encodedKey.first(32), false);
  if (fileKey.size() != 32 || !CheckPerms(fileKey)) return false;
  encryptionKey_ = std::move(fileKey);
  return true;
}

bool PDFAESEncryptionAlgorithm::CheckUserPassword(std::span<const uint8_t> password) {
  if (securityHandlerRevision_ != 5 && securityHandlerRevision_ != 6) return false;
  if (TryKey(password, userValidationSalt_, userKeySalt_, {}, userPasswordHash_,
             encodedUserPassword_))
    return true;
  // The owner values are hashed together with the first 48 bytes of "U", which ties them to this
  // user value; the user attempt above passes no such data.
  return TryKey(password, ownerValidationSalt_, ownerKeySalt_,
                std::span(userPasswordHash_).first(48), ownerPasswordHash_, encodedOwnerPassword_);
}

PDFBytesArray PDFAESEncryptionAlgorithm::Decrypt(std::span<const uint8_t> data, int32_t, int32_t,
                                                 bool isString) {
  if (isString ? stringsIdentity_ : streamsIdentity_)
    return PDFBytesArray(data.begin(), data.end());
  // These revisions use the file key directly for every object, so number and generation play no
  // part. Until a password has been accepted the key is missing and encrypted data aborts.
  if (encryptionKey_.size() != 32) PDFUtils::Abort();
  return shd::AesDecryptWithVector(encryptionKey_, data);
}

// --- The handler ---------------------------------------------------------------------------

PDFEncryptionInfo::PDFEncryptionInfo(const PDFDocumentID& documentID,
                                     const PDFDictionary& dictionary) {
  // A missing "Filter" is taken as the standard handler; any other name or type is refused.
  const PDFBase* filter = dictionary.GetObject(u"Filter");
  if (filter && !shd::NameIs(dictionary, u"Filter", u"Standard"))
    PDFUtils::RaiseException<PDFEncryptionException>(
        ResourceString(sqePDFEncryptionUnsupportedHandler));
  // A missing "V" reads as 0 and, like 3, ends in the unsupported-handler exception.
  switch (dictionary.GetInteger(u"V", 0)) {
    case 1:
      algorithm_ = std::make_unique<PDF40BitEncryptionAlgorithm>();
      break;
    case 2:
      algorithm_ = std::make_unique<PDFGreater40BitEncryptionAlgorithm>();
      break;
    case 4:
      algorithm_ = std::make_unique<PDFMixedEncryptionAlgorithm>();
      break;
    case 5:
      algorithm_ = std::make_unique<PDFAESEncryptionAlgorithm>();
      break;
    default:
      PDFUtils::RaiseException<PDFEncryptionException>(
          ResourceString(sqePDFEncryptionUnsupportedHandler));
  }
  // Initialize sets the defaults and LoadFromDictionary overwrites them, so the order matters. No
  // password is checked here; that is left to CheckPassword, which has to succeed before encrypted
  // data can be read.
  algorithm_->Initialize(documentID);
  algorithm_->LoadFromDictionary(dictionary);
}

PDFEncryptionInfo::PDFEncryptionInfo(const PDFDocumentID& documentID,
                                     PDFEncryptionAlgorithmType type, core::StringView userPassword,
                                     core::StringView ownerPassword,
                                     PDFDocumentPermissions permissions) {
  switch (type) {
    case PDFEncryptionAlgorithmType::RC128Bit:
      algorithm_ = std::make_unique<PDFGreater40BitEncryptionAlgorithm>();
      break;
    case PDFEncryptionAlgorithmType::AES:
      // This case ends in an exception, so no algorithm is created for it.
      PDFUtils::RaiseException<PDFEncryptionException>(
          ResourceString(sqePDFEncryptionAESNotSupported));
    case PDFEncryptionAlgorithmType::RC40Bit:
      algorithm_ = std::make_unique<PDF40BitEncryptionAlgorithm>();
      break;
  }
  // Sets the revision and key length that PrepareForWriting needs; a key length of zero would make
  // it abort.
  algorithm_->Initialize(documentID);
  algorithm_->PrepareForWriting(documentID, userPassword, ownerPassword, permissions);
}

PDFEncryptionInfo::~PDFEncryptionInfo() = default;

bool PDFEncryptionInfo::CheckPassword(int32_t attemptsLimit,
                                      const PDFGetPasswordEvent& onGetPassword) {
  const PDFBytesArray empty = algorithm_->GetDefaultPassword();
  // The owner check first: it leaves the file key of the user password it recovers.
  if (algorithm_->CheckOwnerPassword(empty)) {
    algorithm_->SetIsOwnerKey(true);
    return true;
  }
  if (algorithm_->CheckUserPassword(empty)) return true;
  // Asked only after the empty password has failed both checks; a document left clear needs no
  // file key, so the user is not bothered.
  if (algorithm_->LeavesDocumentClear()) return true;
  // A negative limit never asks, zero asks until a password fits or the callback gives up, and 3
  // allows three questions.
  if (attemptsLimit < 0) return false;
  for (int32_t attempts = 0; attemptsLimit == 0 || attempts < attemptsLimit; ++attempts) {
    if (!onGetPassword) return false;
    core::String password;
    // False from the callback means that the user gave up, which ends the loop whatever attempts
    // remain.
    if (!onGetPassword(algorithm_.get(), password)) return false;
    if (algorithm_->TryPassword(password)) {
      // Set only for a password that was asked for; opening with the empty password leaves it
      // untouched.
      acceptedPassword_ = std::move(password);
      return true;
    }
  }
  return false;
}

PDFBytesArray PDFEncryptionInfo::Decrypt(std::span<const uint8_t> data, int32_t number,
                                         int32_t generation) {
  // The last argument selects the stream filter here and the string filter in DecryptString; using
  // the wrong one matters when only one of them is the identity.
  return algorithm_->Decrypt(data, number, generation, false);
}

PDFBytesArray PDFEncryptionInfo::DecryptString(std::span<const uint8_t> data, int32_t number,
                                               int32_t generation) {
  return algorithm_->Decrypt(data, number, generation, true);
}

PDFBytesArray PDFEncryptionInfo::Encrypt(std::span<const uint8_t> data, int32_t number,
                                         int32_t generation) {
  return algorithm_->Encrypt(data, number, generation);
}

bool PDFEncryptionInfo::AllowPrinting() const {
  const PDFDocumentPermissions p = algorithm_->Permissions();
  // Owner rights override the flags. Otherwise both printing permissions are needed: at revision 2
  // the bit 0x4 gives both, but from revision 3 on 0x4 without 0x800 is not enough.
  return algorithm_->IsOwnerKey() || (p.Contains(PDFDocumentPermission::AllowPrint) &&
                                      p.Contains(PDFDocumentPermission::AllowPrintHighResolution));
}

bool PDFEncryptionInfo::AllowContentExtraction() const {
  const PDFDocumentPermissions p = algorithm_->Permissions();
  // Either permission suffices here, unlike for printing, so at revision 3 bit 0x200 alone allows
  // extraction.
  return algorithm_->IsOwnerKey() || p.Contains(PDFDocumentPermission::AllowCopyContent) ||
         p.Contains(PDFDocumentPermission::AllowExtractContent);
}

}  // namespace qv::pdf
