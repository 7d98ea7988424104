// The security settings of a protected save, and the security handler made from them.
#pragma once

#include <memory>
#include <vector>

#include "core/geometry.h"

#include "core/strings.h"
#include "pdf/objects/security_handler.h"

namespace qv::pdf {

class PDFInteractiveFormField;

// Whether and how a save encrypts the document. A loaded document takes its algorithm
// and permissions from the file's handler, so a re-save keeps them; the passwords are
// never read back from a file.
struct PDFSecurityOptions {
  PDFEncryptionAlgorithmType Algorithm = PDFEncryptionAlgorithmType::RC128Bit;
  bool Enabled = false;
  core::String OwnerPassword;
  PDFDocumentPermissions Permissions = PDFDocumentPermissions::All();
  core::String UserPassword;

  void Reset() { *this = PDFSecurityOptions(); }
};

// The signature a save is to add.
struct PDFSignatureFieldInfo {
  // The signer's certificate with its key (PKCS #12); empty for none.
  PDFBytesArray Certificate;
  core::String ContactInfo;
  core::String Location;
  core::String Reason;
  // For a signature the document holds: its field, the page of its widget (-1 for none)
  // and the widget's bounds on that page, measured down from the top.
  PDFInteractiveFormField* Field = nullptr;
  int32_t PageIndex = -1;
  core::RectF Bounds;
};

// Whether a save signs the document, and the signatures the document holds.
struct PDFSignatureOptions {
  bool Enabled = false;
  PDFSignatureFieldInfo Signature;

  // The signed signature fields of the document, in the order of the field tree; a save
  // lists them before its check.
  std::vector<PDFSignatureFieldInfo> EmbeddedSignatures;
  int32_t EmbeddedSignatureCount() const { return static_cast<int32_t>(EmbeddedSignatures.size()); }
  const PDFSignatureFieldInfo& GetEmbeddedSignature(int32_t index) const {
    return EmbeddedSignatures[static_cast<size_t>(index)];
  }
  bool IsDocumentSigned() const { return EmbeddedSignatureCount() > 0; }
  // Not enabled; the signature loses its certificate, contact, location and reason.
  void Reset() { *this = PDFSignatureOptions(); }
};

// The security handler of a save with these options and the document identifier; null
// when the options are not enabled. AES raises PDFEncryptionException.
std::shared_ptr<PDFEncryptionInfo> CreateEncryptionInfo(const PDFSecurityOptions& options,
                                                        const PDFDocumentID& documentID);

}  // namespace qv::pdf
