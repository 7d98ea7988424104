// The standard security handler of the export writer (RC4 with MD5 keys).
#include "pdf/writers/export/export_security.h"

#include <algorithm>
#include <array>
#include <span>

#include "pdf/objects/standard_security.h"
#include "pdf/objects/syntax.h"
#include "pdf/objects/utils.h"
#include "pdf/writers/export/pdf_writer.h"
#include "platform/crypto/random.h"

namespace qv::pdf {

namespace crypto = platform::crypto;
namespace sts = standard_security;

namespace {

std::span<const uint8_t> BytesOf(const std::string& text) {
  return std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// Longer input is cut at 32 bytes and shorter input is filled with zeros, so a 16-byte value ends
// in 16 zero bytes.
PSPDFEncryptCustomHelper::Key32 ToKey32(std::span<const uint8_t> bytes) {
  PSPDFEncryptCustomHelper::Key32 key{};
  std::copy_n(bytes.begin(), std::min(bytes.size(), key.size()), key.begin());
  return key;
}

// The password in PDFDocEncoding; a character that encoding lacks is refused by name.
PDFBytesArray DocumentEncodingBytes(core::StringView password) {
  PDFBytesArray bytes;
  // The conversion returns the index where it stopped, so any value below the length marks the
  // character that could not be converted.
  const size_t i = PDFUtils::ConvertFromText(password, bytes);
  if (i < password.size()) {
    // A character beyond U+FFFF takes two units, and half of it cannot be shown. For U+1F600,
    // stored as D83D DE00, both units go into the message.
    const bool pair = password[i] >= 0xD800 && password[i] < 0xDC00 && i + 1 < password.size();
    const core::String shown(password.substr(i, pair ? 2 : 1));
    throw PSPDFException(u"The password cannot hold the character \"" + shown +
                         u"\": a password of this encryption takes Latin letters, digits "
                         u"and the common signs only");
  }
  return bytes;
}

}  // namespace

namespace {

// The standard handler's RC4 of one object: strings and streams alike, decryption the same.
class PSPDFEncryptionInfo final : public IPDFEncryptionInfo {
 public:
  explicit PSPDFEncryptionInfo(PSPDFEncryptCustomHelper& helper) : helper_(helper) {}
  PDFBytesArray Decrypt(std::span<const uint8_t> data, int32_t number, int32_t) override {
    // RC4 combines the data with a key stream by exclusive or, so running it again with the same
    // object number restores the original. The generation is ignored, since this writer uses 0
    // throughout.
    return Encrypt(data, number, 0);
  }
  PDFBytesArray DecryptString(std::span<const uint8_t> data, int32_t number, int32_t) override {
    return Encrypt(data, number, 0);
  }
  PDFBytesArray Encrypt(std::span<const uint8_t> data, int32_t number, int32_t) override {
    // EncryptBuffer changes its buffer in place while the caller's data is read-only, so it works
    // on a copy. With security off the copy comes back unchanged.
    PDFBytesArray bytes(data.begin(), data.end());
    helper_.EncryptBuffer(bytes.data(), bytes.size(), number);
    return bytes;
  }
  bool EncryptMetadata() const override { return true; }

 private:
  PSPDFEncryptCustomHelper& helper_;
};

}  // namespace

// The values are read from the helper while the dictionary is written, so the helper must have
// finished Create by then. PopulateExportList adds this object only when security is enabled.
void PSPDFEncryptCustomInfo::WriteParams(PSPDFWriter& writer) {
  PSPDFDictionary& params = writer.Params();
  params.AddNameEntry(u"Filter", "Standard");
  // The handler's values are never encrypted.
  params.AddEntry(u"O", new PDFSpecialBytes(
                            PDFBytesArray(helper_.OwnerKey().begin(), helper_.OwnerKey().end())));
  params.AddEntry(
      u"U", new PDFSpecialBytes(PDFBytesArray(helper_.UserKey().begin(), helper_.UserKey().end())));
  params.AddIntegerEntry(u"P", helper_.EncryptionFlags());
  WriteHandlerParams(writer);
}

void PSPDFEncrypt40Info::WriteHandlerParams(PSPDFWriter& writer) {
  writer.Params().AddIntegerEntry(u"V", 1);
  writer.Params().AddIntegerEntry(u"R", 2);
}

void PSPDFEncrypt128Info::WriteHandlerParams(PSPDFWriter& writer) {
  writer.Params().AddIntegerEntry(u"V", 2);
  writer.Params().AddIntegerEntry(u"R", 3);
  writer.Params().AddIntegerEntry(u"Length", 128);
}

PSPDFEncryptCustomHelper::~PSPDFEncryptCustomHelper() = default;

std::unique_ptr<PSPDFEncryptCustomHelper> PSPDFEncryptCustomHelper::Make(
    const PSPDFSecurityOptions& options) {
  std::unique_ptr<PSPDFEncryptCustomHelper> helper;
  if (options.KeyLength == PSPDFEncryptKeyLength::pekl40)
    helper.reset(new PSPDFEncrypt40Helper());
  else
    helper.reset(new PSPDFEncrypt128Helper());
  // Create is called on the finished object and not from the base constructor, because it needs
  // the overrides of the derived helper, which a base constructor cannot reach.
  helper->Create(options);
  return helper;
}

// The order of the steps matters. The file key is made from the owner value, the permissions and
// the identifier, and the user value is made from the file key. Moving a step up would feed empty
// or zero input into the next one without any error.
void PSPDFEncryptCustomHelper::Create(const PSPDFSecurityOptions& options) {
  info_ = CreateInfo();
  enabled_ = options.Enabled;
  if (!enabled_) return;
  CalculateFileID();
  encryptionFlags_ = CalculatePermissions(options.AllowActions);
  ownerKey_ = CalculateOwnerKey(options);
  CalculateKey(options);
  userKey_ = CalculateUserKey(options);
}

PSPDFEncryptCustomHelper::Key32 PSPDFEncryptCustomHelper::PadPassword(core::StringView password) {
  return ToKey32(sts::PadPassword(DocumentEncodingBytes(password)));
}

void PSPDFEncryptCustomHelper::CalculateFileID() {
  // Any 16 random bytes serve as the identifier; its hex form is written to the trailer.
  crypto::RandomBytes(fileKey_);
  fileID_.clear();
  syntax::AppendHexBytes(
      fileID_, std::string_view(reinterpret_cast<const char*>(fileKey_.data()), fileKey_.size()),
      false);
}

PSPDFEncryptCustomHelper::Key32 PSPDFEncryptCustomHelper::CalculateOwnerKey(
    const PSPDFSecurityOptions& options) const {
  // Without an owner password the user password takes its place, so the O entry always has a
  // value.
  const core::StringView owner =
      options.OwnerPassword.empty() ? options.UserPassword : options.OwnerPassword;
  return ToKey32(sts::OwnerValue(PadPassword(owner), PadPassword(options.UserPassword), Revision(),
                                 KeyBytes()));
}

void PSPDFEncryptCustomHelper::CalculateKey(const PSPDFSecurityOptions& options) {
  // Only the user password enters the file key directly. The owner password has its effect through
  // ownerKey_, which must already be computed.
  const sts::Bytes key = sts::FileKey(PadPassword(options.UserPassword), ownerKey_,
                                      encryptionFlags_, fileKey_, Revision(), KeyBytes());
  // The key is held in a string but is binary and may contain zero bytes. Use its size, as BytesOf
  // does, and never treat it as terminated text.
  key_.assign(key.begin(), key.end());
}

void PSPDFEncryptCustomHelper::EncryptBuffer(uint8_t* buffer, size_t size, int32_t objectNumber) {
  if (!enabled_ || size == 0) return;
  // The object number is part of the key of each object, so data must be encrypted under the
  // number it is finally written with. RC4 keeps the length, which is what allows working in
  // place.
  sts::EncryptObjectData(BytesOf(key_), objectNumber, 0, std::span(buffer, size));
}

PDFEncryptionInfoPtr PSPDFEncryptCustomHelper::EncryptionInfo() {
  return std::make_shared<PSPDFEncryptionInfo>(*this);
}

void PSPDFEncryptCustomHelper::PopulateExportList(PSPDFObjectList& list) {
  // The list gets a plain pointer and the helper keeps ownership, so the helper has to live as
  // long as the list uses the entry.
  if (enabled_ && info_) list.Add(info_.get());
}

int32_t PSPDFEncrypt40Helper::CalculatePermissions(uint8_t actions) const {
  // The bit tested is the position in the enum, which differs from the order of the flags below:
  // copying is bit 1 of the actions but adds 16, and editing is bit 2 but adds 8.
  auto has = [&](PSPDFDocumentAction a) { return (actions >> static_cast<int>(a)) & 1; };
  // -64 has its six low bits clear and all higher ones set, so each addition sets one clear bit
  // and never carries. Print and copy give -64 + 4 + 16 = -44, and all four give -4.
  int32_t p = -64;
  if (has(PSPDFDocumentAction::pdaPrint)) p += 4;
  if (has(PSPDFDocumentAction::pdaContentEdit)) p += 8;
  if (has(PSPDFDocumentAction::pdaContentCopy)) p += 16;
  if (has(PSPDFDocumentAction::pdaComment)) p += 32;
  return p;
}

PSPDFEncryptCustomHelper::Key32 PSPDFEncrypt40Helper::CalculateUserKey(
    const PSPDFSecurityOptions&) const {
  // The options are not needed here: the user password has already gone into key_.
  return ToKey32(sts::UserValue(BytesOf(key_), fileKey_, Revision()));
}

std::unique_ptr<PSPDFEncryptCustomInfo> PSPDFEncrypt40Helper::CreateInfo() const {
  return std::make_unique<PSPDFEncrypt40Info>(*this);
}

int32_t PSPDFEncrypt128Helper::CalculatePermissions(uint8_t actions) const {
  auto has = [&](PSPDFDocumentAction a) { return (actions >> static_cast<int>(a)) & 1; };
  // -3904 is 0xFFFFF0C0, in which the bits for 4, 8, 16, 32, 1024 and 2048 are all clear, so the
  // additions do not carry. All six actions give -3904 + 60 + 3072 = -772.
  int32_t p = -3904;
  if (has(PSPDFDocumentAction::pdaPrint)) p += 4;
  if (has(PSPDFDocumentAction::pdaContentEdit)) p += 8;
  if (has(PSPDFDocumentAction::pdaContentCopy)) p += 16;
  if (has(PSPDFDocumentAction::pdaComment)) p += 32;
  if (has(PSPDFDocumentAction::pdaDocumentAssemble)) p += 1024;
  if (has(PSPDFDocumentAction::pdaPrintHighResolution)) p += 2048;
  return p;
}

PSPDFEncryptCustomHelper::Key32 PSPDFEncrypt128Helper::CalculateUserKey(
    const PSPDFSecurityOptions&) const {
  Key32 u = ToKey32(sts::UserValue(BytesOf(key_), fileKey_, Revision()));
  // The last 16 bytes are arbitrary.
  std::array<uint8_t, 16> filler{};
  crypto::RandomBytes(filler);
  // Each filler byte falls in 32 to 231: a random 255 gives 32 + 55 = 87. The first 16 bytes must
  // stay as computed, since a reader checks the password of revision 3 against them alone.
  for (size_t i = 0; i < 16; ++i) u[16 + i] = static_cast<uint8_t>(32 + filler[i] % 200);
  return u;
}

std::unique_ptr<PSPDFEncryptCustomInfo> PSPDFEncrypt128Helper::CreateInfo() const {
  return std::make_unique<PSPDFEncrypt128Info>(*this);
}

}  // namespace qv::pdf
