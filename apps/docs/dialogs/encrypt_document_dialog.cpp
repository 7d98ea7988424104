/*
 * Checks the two typed passwords against each other and stores a changed one in the model's
 * encryption properties.
 */
#include "apps/docs/dialogs/encrypt_document_dialog.h"

#include "apps/docs/dialogs/protect_document_dialog.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::apps::docs {

EncryptDocumentDialog::EncryptDocumentDialog(wp::DocumentModel& model)
    : model_(model), encrypted_(model.EncryptionProperties().IsEncrypted()) {}

bool EncryptDocumentDialog::Accept(core::String& message) {
  if (Password != Confirmation) {
    message = kPasswordsDiffer;
    // Password is kept, so only the confirmation has to be typed again.
    Confirmation.clear();
    return false;
  }
  wp::DocumentEncryptionProperties& encryption = model_.EncryptionProperties();
  // Entering the password already stored does not mark the document modified.
  if (encryption.Password() != Password) {
    encryption.SetPassword(Password);
    model_.SetModified(true);
  }
  encrypted_ = encryption.IsEncrypted();
  Password.clear();
  Confirmation.clear();
  return true;
}

}  // namespace qv::apps::docs
