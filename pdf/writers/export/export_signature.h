// Signature options of the export writer. Signing is not available yet: no certificate can
// be set, so a file is never signed.
#pragma once

#include "core/strings.h"

namespace qv::pdf {

class PSPDFSignatureOptions {
 public:
  bool Enabled = false;
  core::String Reason, Location, ContactInfo;
  bool HasCertificate() const { return false; }
  void Assign(const PSPDFSignatureOptions& source) { *this = source; }
};

}  // namespace qv::pdf
