// The security handler of a protected save.
#include "pdf/model/security_options.h"

namespace qv::pdf {

std::shared_ptr<PDFEncryptionInfo> CreateEncryptionInfo(const PDFSecurityOptions& options,
                                                        const PDFDocumentID& documentID) {
  if (!options.Enabled) return nullptr;
  return std::make_shared<PDFEncryptionInfo>(documentID, options.Algorithm, options.UserPassword,
                                             options.OwnerPassword, options.Permissions);
}

}  // namespace qv::pdf
