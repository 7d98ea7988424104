// The Encrypt Document dialog's logic, without Qt: the password to open the document with,
// typed twice, into the model's encryption properties (empty: saved without encryption).
// The stored password is never shown.
#pragma once

#include "core/strings.h"

namespace qv::wp {
class DocumentModel;
}

namespace qv::apps::docs {

class EncryptDocumentDialog {
 public:
  explicit EncryptDocumentDialog(wp::DocumentModel& model);

  // Whether the document is encrypted now (the window says so; the password stays hidden).
  bool Encrypted() const { return encrypted_; }
  core::String Password;
  core::String Confirmation;

  // OK: false with the message when the two entries differ; otherwise stores the password
  // (empty removes the encryption) and marks the document modified.
  bool Accept(core::String& message);

 private:
  wp::DocumentModel& model_;
  bool encrypted_;
};

}  // namespace qv::apps::docs
