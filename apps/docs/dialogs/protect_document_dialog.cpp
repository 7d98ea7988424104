#include "apps/docs/dialogs/protect_document_dialog.h"

#include "wordprocessor/model/story/document_model.h"

namespace qv::apps::docs {

bool ProtectDocumentDialog::Accept(core::String& message) {
  if (Password != Confirmation) {
    message = kPasswordsDiffer;
    Confirmation.clear();
    return false;
  }
  model_.EnforceDocumentProtection(Password);
  Password.clear();
  Confirmation.clear();
  return true;
}

bool UnprotectDocumentDialog::Accept(core::String& message) {
  const bool removed = model_.RemoveDocumentProtection(Password);
  Password.clear();
  if (!removed) {
    message = kWrongPassword;
    return false;
  }
  return true;
}

}  // namespace qv::apps::docs
