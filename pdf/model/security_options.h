// The security settings of a protected save, and the security handler made from them.
#pragma once

#include <memory>

#include "core/strings.h"
#include "pdf/objects/security_handler.h"

namespace qv::pdf {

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

// The security handler of a save with these options and the document identifier; null
// when the options are not enabled. AES raises PDFEncryptionException.
std::shared_ptr<PDFEncryptionInfo> CreateEncryptionInfo(const PDFSecurityOptions& options,
                                                        const PDFDocumentID& documentID);

}  // namespace qv::pdf
