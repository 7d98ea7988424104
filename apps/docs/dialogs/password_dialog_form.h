// The window of the password dialogs (Protect Document, Unprotect Document, Encrypt
// Document): a hidden-text password box, with a second one for the confirmation where the
// dialog asks for it, and OK and Cancel.
#pragma once

#include <functional>

#include "apps/docs/dialogs/dialog_form.h"
#include "apps/docs/dialogs/encrypt_document_dialog.h"
#include "apps/docs/dialogs/protect_document_dialog.h"
#include "platform/ui/dialog_controls.h"

namespace qv::apps::docs {

class PasswordDialogForm : public DialogForm {
 public:
  explicit PasswordDialogForm(ProtectDocumentDialog& dialog);
  explicit PasswordDialogForm(UnprotectDocumentDialog& dialog);
  explicit PasswordDialogForm(EncryptDocumentDialog& dialog);

  platform::ui::PasswordEdit& PasswordBox() const { return *password_; }
  // Null where the dialog asks for the password once.
  platform::ui::PasswordEdit* ConfirmationBox() const { return confirmation_; }

 private:
  PasswordDialogForm(core::StringView caption, core::StringView prompt, bool confirm);

  platform::ui::PasswordEdit* password_ = nullptr;
  platform::ui::PasswordEdit* confirmation_ = nullptr;
};

}  // namespace qv::apps::docs
