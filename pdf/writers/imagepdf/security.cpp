// RC4 and MD5 encryption of image-to-PDF documents, over the standard handler's byte
// algorithms of pdf/objects.
#include "pdf/writers/imagepdf/security.h"

#include "pdf/objects/standard_security.h"
#include "pdf/objects/utils.h"
#include "pdf/writers/imagepdf/document.h"
#include "pdf/writers/imagepdf/errors.h"

namespace qv::pdf {

namespace sts = standard_security;

// Encrypts strings and streams with RC4 under keys derived from the passwords and the document's
// file identifier. Constructing a handler checks both passwords; AttachDocument then computes the
// owner value, from it the file key, and from that the user value, and publishes the results in
// the trailer. Encrypt derives each object's key from the file key, and returns its input
// unchanged until AttachDocument has run.
std::vector<uint8_t> PdfPaddedPassword(core::StringView password) {
  PDFBytesArray bytes;
  const size_t i = PDFUtils::ConvertFromText(password, bytes);
  if (i < password.size()) {
    // A high surrogate is reported together with the unit after it, so that the message shows the
    // whole character.
    const bool pair = password[i] >= 0xD800 && password[i] < 0xDC00 && i + 1 < password.size();
    throw PdfInvalidValue("The password cannot hold the character \"" +
                          core::U8(password.substr(i, pair ? 2 : 1)) +
                          "\": a password of this encryption takes Latin letters, digits and "
                          "the common signs only");
  }
  return sts::PadPassword(std::span<const uint8_t>(bytes.data(), bytes.size()));
}

std::unique_ptr<PdfEncryption> PdfEncryption::New(PdfEncryptionLevel level,
                                                  core::StringView userPassword,
                                                  core::StringView ownerPassword,
                                                  PdfEncryptionPermissions permissions) {
  if (level == PdfEncryptionLevel::elNone) return nullptr;
  return std::make_unique<PdfEncryptionRC4MD5>(level, permissions, userPassword, ownerPassword);
}

// Only the exception matters in the two calls below; AttachDocument computes the padded bytes
// again.
PdfEncryption::PdfEncryption(PdfEncryptionLevel level, PdfEncryptionPermissions permissions,
                             core::StringView userPassword, core::StringView ownerPassword)
    : level_(level),
      permissions_(permissions),
      userPassword_(userPassword),
      ownerPassword_(ownerPassword.empty() ? userPassword : ownerPassword) {
  // Refused characters fail here, before a document is built with them.
  PdfPaddedPassword(userPassword_);
  PdfPaddedPassword(ownerPassword_);
}

void PdfEncryptionRC4MD5::AttachDocument(PdfDocument& doc) {
  doc_ = &doc;
  const bool r3 = level_ == PdfEncryptionLevel::elRC4_128;
  const int32_t revision = r3 ? 3 : 2;
  const size_t keyLength = r3 ? 16 : 5;
  // Entry i is the zero-based bit of "P" for permission bit i: epPrinting (1) sets bit 2,
  // epPrintingHighResolution (128) sets bit 11.
  static constexpr int kBits[8] = {2, 3, 4, 5, 8, 9, 10, 11};
  // Revision 3 starts with bits 8 to 11 clear, so printing alone gives 0xFFFFF0C4, or -3900.
  // Revision 2 starts with them set, so the upper four permissions change nothing there.
  uint32_t p = r3 ? 0xFFFFF0C0u : 0xFFFFFFC0u;
  for (int i = 0; i < 8; ++i)
    if (permissions_ & (1u << i)) p |= 1u << kBits[i];
  flags_ = int32_t(p);
  doc.RaiseFileFormat(PdfFileFormat::pdf14);
  const std::vector<uint8_t> user = PdfPaddedPassword(userPassword_),
                             owner = PdfPaddedPassword(ownerPassword_);
  ownerValue_ = sts::OwnerValue(owner, user, revision, keyLength);
  // The identifier enters the file key, so it must not change after this point, or a reader would
  // derive another key.
  const auto& id = doc.FileID();
  fileKey_ = sts::FileKey(user, ownerValue_, flags_, id, revision, keyLength);
  userValue_ = sts::UserValue(fileKey_, id, revision);
  if (userValue_.size() < 32) {
    // The tail of "U" is arbitrary from revision 3: the padding fills it.
    const auto pad = sts::PasswordPadding();
    userValue_.insert(userValue_.end(), pad.begin(), pad.begin() + (32 - userValue_.size()));
  }
  auto dict = MakeRef<PdfDictionary>(&doc.Xref());
  dict->AddItem("Filter", std::string_view("Standard"));
  dict->AddItem("V", r3 ? 2 : 1);
  dict->AddItem("R", revision);
  dict->AddItem("Length", r3 ? 128 : 40);
  dict->AddItem("P", flags_);
  // "O" and "U" stay unencrypted because a reader needs them to check a password and derive the
  // key before it can decrypt anything.
  dict->AddItem("O", MakeRef<PdfClearText>(ownerValue_.data(), ownerValue_.size()));
  dict->AddItem("U", MakeRef<PdfClearText>(userValue_.data(), userValue_.size()));
  doc.Trailer().Attributes().AddItem("Encrypt", dict);
  // Forgets the cached object key, which would otherwise be reused for the same object number
  // although the file key is new.
  lastObjectNumber_ = lastGenerationNumber_ = -1;
}

// RC4 combines data with its key stream by exclusive or, so a second pass restores the input, and
// the decrypting methods can call this one. The cached key is shared without a lock, so calls on
// one handler must not overlap.
PDFBytesArray PdfEncryptionRC4MD5::Encrypt(std::span<const uint8_t> data, int32_t number,
                                           int32_t generation) {
  if (!doc_ || data.empty()) return PDFBytesArray(data.begin(), data.end());
  if (number != lastObjectNumber_ || generation != lastGenerationNumber_) {
    lastRC4Key_ = std::make_unique<platform::crypto::RC4>(
        sts::ObjectKey(fileKey_, number, generation, false));
    lastObjectNumber_ = number;
    lastGenerationNumber_ = generation;
  }
  // Each string and stream starts at the beginning of the key stream.
  platform::crypto::RC4 rc4 = *lastRC4Key_;
  PDFBytesArray out(data.size());
  rc4.Apply(data, out);
  return out;
}

}  // namespace qv::pdf
