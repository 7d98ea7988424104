// Document protection: enforcing it with the password hashes, checking a password against
// the stored hashes and lifting it again, and whether a section may be edited.
#include <cstdint>
#include <vector>

#include "platform/crypto/password_hash.h"
#include "platform/crypto/random.h"
#include "wordprocessor/model/formatting/document_protection.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/sections/section.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

namespace document_protection_impl {

using Calculator = platform::crypto::PasswordHashCodeCalculator;

constexpr int32_t kSaltLength = 16;
constexpr int32_t kIterationCount = 100000;
// The largest spin count MS-OFFCRYPTO allows.
constexpr int32_t kMaxProtectionSpinCount = 10000000;

// Salt bytes from the cryptographic source, each 1 to 255 (zeros are drawn again).
std::vector<uint8_t> NewSalt() {
  std::vector<uint8_t> salt(kSaltLength);
  platform::crypto::RandomBytes(salt);
  for (uint8_t& byte : salt)
    while (byte == 0) platform::crypto::RandomBytes(std::span<uint8_t>(&byte, 1));
  return salt;
}

template <typename Action>
void InUpdate(DocumentModel& model, Action action) {
  model.BeginUpdate();
  try {
    action();
  } catch (...) {
    model.EndUpdate();
    throw;
  }
  model.EndUpdate();
}

bool Present(const ProtectionBytes& bytes) {
  return !ProtectionBytesOf(bytes).empty();
}

}  // namespace document_protection_impl

void DocumentModel::EnforceDocumentProtection(const String& password) {
  using namespace document_protection_impl;
  DocumentProtectionProperties& p = ProtectionProperties();
  InUpdate(*this, [&] {
    p.SetEnforceProtection(true);
    p.SetProtectionType(DocumentProtectionType::ReadOnly);
    if (password.empty()) {
      p.SetHashAlgorithmType(HashAlgorithmType::None);
      p.SetHashIterationCount(0);
      p.SetPasswordPrefix({});
      p.SetPasswordHash({});
      p.SetWord2003PasswordHash({});
      p.SetOpenOfficePasswordHash({});
      return;
    }
    p.SetHashAlgorithmType(HashAlgorithmType::SHA1);
    p.SetHashIterationCount(kIterationCount);
    p.SetPasswordPrefix(NewSalt());
    p.SetPasswordHash(
        Calculator::CalculateRichTextPasswordHash(password, ProtectionBytesOf(p.PasswordPrefix()),
                                                  p.HashIterationCount(), p.HashAlgorithmType()));
    p.SetWord2003PasswordHash(Calculator::CalculateLegacyPasswordHash(password));
    p.SetOpenOfficePasswordHash(Calculator::CalculateOpenOfficePasswordHash(password));
  });
}

bool DocumentModel::CheckDocumentProtectionPassword(const String& password) {
  using document_protection_impl::Present;
  const DocumentProtectionProperties& p = ProtectionProperties();
  // A document that stores no hash has no password; any other is checked against a hash
  // that is there, never passed for want of the preferred one.
  if (!Present(p.PasswordHash()) && !Present(p.Word2003PasswordHash()) &&
      !Present(p.OpenOfficePasswordHash()))
    return true;
  switch (GetDocumentSaveOptions().GetCurrentFormat()) {
    case RichTextDocumentFormat::Rtf:
      return CheckRtfDocumentProtectionPassword(password);
    case RichTextDocumentFormat::OpenXml:
      return CheckOpenXmlDocumentProtectionPassword(password);
    default:
      return CheckDocumentProtectionPasswordCore(password);
  }
}

bool DocumentModel::CheckPasswordHash(const std::vector<uint8_t>& hash,
                                      const std::vector<uint8_t>& expectedHash) {
  return !expectedHash.empty() && hash == expectedHash;
}

bool DocumentModel::CheckDocumentProtectionPasswordCore(const String& password) {
  if (document_protection_impl::Present(ProtectionProperties().OpenOfficePasswordHash()))
    return CheckOpenOfficeDocumentProtectionPassword(password);
  return CheckRtfDocumentProtectionPassword(password);
}

bool DocumentModel::CheckRtfDocumentProtectionPassword(const String& password) {
  if (document_protection_impl::Present(ProtectionProperties().Word2003PasswordHash()))
    return CheckLegacyDocumentProtectionPassword(password);
  return CheckOpenXmlDocumentProtectionPassword(password);
}

bool DocumentModel::CheckOpenXmlDocumentProtectionPassword(const String& password) {
  using namespace document_protection_impl;
  const DocumentProtectionProperties& p = ProtectionProperties();
  if (!Present(p.PasswordHash())) {
    if (Present(p.Word2003PasswordHash())) return CheckLegacyDocumentProtectionPassword(password);
    return CheckOpenOfficeDocumentProtectionPassword(password);
  }
  // More rounds than MS-OFFCRYPTO allows would freeze the application: no password opens
  // such a protection, which stays as it is.
  if (p.HashIterationCount() > kMaxProtectionSpinCount) return false;
  return CheckPasswordHash(
      Calculator::CalculateRichTextPasswordHash(password, ProtectionBytesOf(p.PasswordPrefix()),
                                                p.HashIterationCount(), p.HashAlgorithmType()),
      ProtectionBytesOf(p.PasswordHash()));
}

bool DocumentModel::CheckOpenOfficeDocumentProtectionPassword(const String& password) {
  using document_protection_impl::Calculator;
  return CheckPasswordHash(Calculator::CalculateOpenOfficePasswordHash(password),
                           ProtectionBytesOf(ProtectionProperties().OpenOfficePasswordHash()));
}

bool DocumentModel::CheckLegacyDocumentProtectionPassword(const String& password) {
  using document_protection_impl::Calculator;
  return CheckPasswordHash(Calculator::CalculateLegacyPasswordHash(password),
                           ProtectionBytesOf(ProtectionProperties().Word2003PasswordHash()));
}

bool DocumentModel::RemoveDocumentProtection(const String& password) {
  if (!CheckDocumentProtectionPassword(password)) return false;
  ForceRemoveDocumentProtection();
  return true;
}

void DocumentModel::ForceRemoveDocumentProtection() {
  document_protection_impl::InUpdate(
      *this, [this] { ProtectionProperties().SetEnforceProtection(false); });
}

bool DocumentModel::CanEditSection(const Section& section) {
  auto* main = static_cast<PieceTable*>(MainPart());
  const SimpleParagraph* first = main->Paragraphs().GetItem(section.FirstParagraphIndex());
  const SimpleParagraph* last = main->Paragraphs().GetItem(section.LastParagraphIndex());
  return main->CanEditRange(first->LogPosition(), last->LogPosition() + last->Length());
}

}  // namespace qv::wp
