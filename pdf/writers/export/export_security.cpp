// The standard security handler of the export writer (RC4 with MD5 keys).
#include "pdf/writers/export/export_security.h"

#include <span>

#include "core/stream.h"
#include "pdf/writers/export/pdf_writer.h"
#include "pdf/writers/export/value_format.h"
#include "platform/crypto/cipher.h"
#include "platform/crypto/md5.h"
#include "platform/crypto/random.h"

namespace qv::pdf {

namespace crypto = platform::crypto;

namespace {

// The standard's 32-byte password padding.
constexpr std::array<uint8_t, 32> kPadding = {
    0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
    0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

// RC4 of the data under the key with every byte XOR `pass`.
void RC4Pass(std::span<uint8_t> data, std::span<const uint8_t> key, uint8_t pass) {
  std::array<uint8_t, 16> k{};
  for (size_t i = 0; i < key.size(); ++i) k[i] = static_cast<uint8_t>(key[i] ^ pass);
  crypto::RC4(std::span<const uint8_t>(k.data(), key.size())).Apply(data);
}

// MD5, hashed 50 more times for revision 3.
crypto::Md5Digest Rehash(crypto::Md5Digest digest, bool strong) {
  if (strong)
    for (int i = 0; i < 50; ++i) digest = crypto::Md5::Of(digest);
  return digest;
}

std::string Hex(std::span<const uint8_t> bytes) {
  return PSPDFHexBytes(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

void PSPDFEncryptCustomInfo::WriteParams(PSPDFWriter& writer) {
  writer.WriteRaw("/Filter /Standard");
  writer.WriteRaw("/O <" + Hex(helper_.OwnerKey()) + ">");
  writer.WriteRaw("/U <" + Hex(helper_.UserKey()) + ">");
  writer.WriteRaw("/P " + std::to_string(helper_.EncryptionFlags()));
  WriteHandlerParams(writer);
}

void PSPDFEncrypt40Info::WriteHandlerParams(PSPDFWriter& writer) {
  writer.WriteRaw("/V 1");
  writer.WriteRaw("/R 2");
}

void PSPDFEncrypt128Info::WriteHandlerParams(PSPDFWriter& writer) {
  writer.WriteRaw("/V 2");
  writer.WriteRaw("/R 3");
  writer.WriteRaw("/Length 128");
}

PSPDFEncryptCustomHelper::~PSPDFEncryptCustomHelper() = default;

std::unique_ptr<PSPDFEncryptCustomHelper> PSPDFEncryptCustomHelper::Make(
    const PSPDFSecurityOptions& options) {
  std::unique_ptr<PSPDFEncryptCustomHelper> helper;
  if (options.KeyLength == PSPDFEncryptKeyLength::pekl40)
    helper.reset(new PSPDFEncrypt40Helper());
  else
    helper.reset(new PSPDFEncrypt128Helper());
  helper->Create(options);
  return helper;
}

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
  const std::string bytes = PSPDFToAnsi(password);
  Key32 padded{};
  const size_t n = std::min<size_t>(bytes.size(), 32);
  std::copy_n(bytes.begin(), n, padded.begin());
  std::copy_n(kPadding.begin(), 32 - n, padded.begin() + static_cast<ptrdiff_t>(n));
  return padded;
}

void PSPDFEncryptCustomHelper::CalculateFileID() {
  // Any 16 random bytes serve as the identifier; its hex form is written to the trailer.
  crypto::RandomBytes(fileKey_);
  fileID_.clear();
  static const char* digits = "0123456789abcdef";
  for (uint8_t b : fileKey_) {
    fileID_ += digits[b >> 4];
    fileID_ += digits[b & 15];
  }
}

PSPDFEncryptCustomHelper::Key32 PSPDFEncryptCustomHelper::CalculateOwnerKey(
    const PSPDFSecurityOptions& options) const {
  const core::StringView owner =
      options.OwnerPassword.empty() ? options.UserPassword : options.OwnerPassword;
  const crypto::Md5Digest digest = Rehash(crypto::Md5::Of(PadPassword(owner)), Strong());
  Key32 o = PadPassword(options.UserPassword);
  const std::span<const uint8_t> key(digest.data(), KeyBytes());
  RC4Pass(o, key, 0);
  if (Strong())
    for (uint8_t i = 1; i <= 19; ++i) RC4Pass(o, key, i);
  return o;
}

void PSPDFEncryptCustomHelper::CalculateKey(const PSPDFSecurityOptions& options) {
  crypto::Md5 md5;
  md5.Update(PadPassword(options.UserPassword));
  md5.Update(ownerKey_);
  const uint32_t p = static_cast<uint32_t>(encryptionFlags_);
  const uint8_t pBytes[4] = {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24)};
  md5.Update(pBytes);
  md5.Update(fileKey_);
  const crypto::Md5Digest digest = Rehash(md5.Final(), Strong());
  key_.assign(reinterpret_cast<const char*>(digest.data()), KeyBytes());
}

void PSPDFEncryptCustomHelper::EncryptBuffer(uint8_t* buffer, size_t size, int32_t objectNumber) {
  if (!enabled_ || size == 0) return;
  crypto::Md5 md5;
  md5.Update(std::span(reinterpret_cast<const uint8_t*>(key_.data()), key_.size()));
  const uint32_t n = static_cast<uint32_t>(objectNumber);
  const uint8_t suffix[5] = {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16), 0, 0};
  md5.Update(suffix);
  const crypto::Md5Digest digest = md5.Final();
  crypto::RC4 rc4(std::span<const uint8_t>(digest.data(), std::min<size_t>(key_.size() + 5, 16)));
  rc4.Apply(std::span(buffer, size));
}

void PSPDFEncryptCustomHelper::EncryptStream(core::MemoryStream& stream, int32_t objectNumber) {
  if (!enabled_ || stream.Data().empty()) return;
  EncryptBuffer(stream.Data().data(), stream.Data().size(), objectNumber);
}

void PSPDFEncryptCustomHelper::PopulateExportList(PSPDFObjectList& list) {
  if (enabled_ && info_) list.Add(info_.get());
}

int32_t PSPDFEncrypt40Helper::CalculatePermissions(uint8_t actions) const {
  auto has = [&](PSPDFDocumentAction a) { return (actions >> static_cast<int>(a)) & 1; };
  int32_t p = -64;
  if (has(PSPDFDocumentAction::pdaPrint)) p += 4;
  if (has(PSPDFDocumentAction::pdaContentEdit)) p += 8;
  if (has(PSPDFDocumentAction::pdaContentCopy)) p += 16;
  if (has(PSPDFDocumentAction::pdaComment)) p += 32;
  return p;
}

PSPDFEncryptCustomHelper::Key32 PSPDFEncrypt40Helper::CalculateUserKey(
    const PSPDFSecurityOptions&) const {
  Key32 u = kPadding;
  RC4Pass(u, std::span(reinterpret_cast<const uint8_t*>(key_.data()), key_.size()), 0);
  return u;
}

std::unique_ptr<PSPDFEncryptCustomInfo> PSPDFEncrypt40Helper::CreateInfo() const {
  return std::make_unique<PSPDFEncrypt40Info>(*this);
}

int32_t PSPDFEncrypt128Helper::CalculatePermissions(uint8_t actions) const {
  auto has = [&](PSPDFDocumentAction a) { return (actions >> static_cast<int>(a)) & 1; };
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
  crypto::Md5 md5;
  md5.Update(kPadding);
  md5.Update(fileKey_);
  crypto::Md5Digest digest = md5.Final();
  const std::span<const uint8_t> key(reinterpret_cast<const uint8_t*>(key_.data()), key_.size());
  for (uint8_t i = 0; i <= 19; ++i) RC4Pass(digest, key, i);
  Key32 u{};
  std::copy(digest.begin(), digest.end(), u.begin());
  // The last 16 bytes are arbitrary.
  std::array<uint8_t, 16> filler{};
  crypto::RandomBytes(filler);
  for (size_t i = 0; i < 16; ++i) u[16 + i] = static_cast<uint8_t>(32 + filler[i] % 200);
  return u;
}

std::unique_ptr<PSPDFEncryptCustomInfo> PSPDFEncrypt128Helper::CreateInfo() const {
  return std::make_unique<PSPDFEncrypt128Info>(*this);
}

}  // namespace qv::pdf
