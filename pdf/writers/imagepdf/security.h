// The standard security handler of the image-to-PDF writer: RC4 keyed by MD5 (revisions 2
// and 3), its owner and user values and permissions, and the encryption interface through
// which strings and streams are encrypted with the key of their object.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/strings.h"
#include "pdf/objects/objects.h"
#include "platform/crypto/cipher.h"

namespace qv::pdf {

class PdfDocument;

enum class PdfEncryptionLevel { elNone, elRC4_40, elRC4_128 };
enum class PdfEncryptionPermission : uint8_t {
  epPrinting = 1,
  epGeneralEditing = 2,
  epContentCopy = 4,
  epAuthoringComment = 8,
  epFillingForms = 16,
  epContentExtraction = 32,
  epDocumentAssembly = 64,
  epPrintingHighResolution = 128
};
using PdfEncryptionPermissions = uint8_t;  // PdfEncryptionPermission bits

class PdfEncryption : public IPDFEncryptionInfo {
 public:
  // The handler of the level: RC4 for the two RC4 levels, null for none. An empty owner
  // password takes the user password.
  static std::unique_ptr<PdfEncryption> New(PdfEncryptionLevel level, core::StringView userPassword,
                                            core::StringView ownerPassword,
                                            PdfEncryptionPermissions permissions);
  PdfEncryption(PdfEncryptionLevel level, PdfEncryptionPermissions permissions,
                core::StringView userPassword, core::StringView ownerPassword);
  ~PdfEncryption() override = default;

  // Computes the values from the passwords and the document's file identifier and gives
  // the trailer its "Encrypt" dictionary.
  virtual void AttachDocument(PdfDocument& doc) = 0;

  PdfEncryptionLevel Level() const { return level_; }
  PdfEncryptionPermissions Permissions() const { return permissions_; }
  // The "P" value.
  int32_t Flags() const { return flags_; }

 protected:
  PdfEncryptionLevel level_;
  int32_t flags_ = 0;
  PdfEncryptionPermissions permissions_;
  core::String userPassword_, ownerPassword_;
  PdfDocument* doc_ = nullptr;
};

class PdfEncryptionRC4MD5 : public PdfEncryption {
 public:
  using PdfEncryption::PdfEncryption;
  void AttachDocument(PdfDocument& doc) override;
  // RC4 under the object's key; the same for strings and streams, both ways.
  PDFBytesArray Encrypt(std::span<const uint8_t> data, int32_t number, int32_t generation) override;
  PDFBytesArray Decrypt(std::span<const uint8_t> data, int32_t number,
                        int32_t generation) override {
    return Encrypt(data, number, generation);
  }
  PDFBytesArray DecryptString(std::span<const uint8_t> data, int32_t number,
                              int32_t generation) override {
    return Encrypt(data, number, generation);
  }
  bool EncryptMetadata() const override { return true; }

  const std::vector<uint8_t>& OwnerValue() const { return ownerValue_; }
  const std::vector<uint8_t>& UserValue() const { return userValue_; }
  const std::vector<uint8_t>& FileKey() const { return fileKey_; }

 private:
  std::vector<uint8_t> fileKey_, ownerValue_, userValue_;
  // The RC4 state right after the key schedule of the last object's key: strings and
  // streams of one object follow each other.
  int32_t lastObjectNumber_ = -1, lastGenerationNumber_ = -1;
  std::unique_ptr<platform::crypto::RC4> lastRC4Key_;
};

// A password as the padded 32 bytes of the standard handler: its PDFDocEncoding bytes, cut
// to 32. PdfInvalidValue naming a character that encoding lacks.
std::vector<uint8_t> PdfPaddedPassword(core::StringView password);

}  // namespace qv::pdf
