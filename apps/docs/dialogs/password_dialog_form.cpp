#include "apps/docs/dialogs/password_dialog_form.h"

namespace qv::apps::docs {

namespace ui = platform::ui;

PasswordDialogForm::PasswordDialogForm(core::StringView caption, core::StringView prompt,
                                       bool confirm)
    : DialogForm(caption) {
  // The prompt takes two lines where it needs them.
  ui::Label& label = AddLabel(12, 4, 336, prompt);
  label.SetWordWrap(true);
  label.SetBounds({12, 8, 336, 36});
  AddLabel(12, 52, 130, u"Password:");
  password_ = &Add<ui::PasswordEdit>(148, 52, 200, 26);
  if (confirm) {
    AddLabel(12, 84, 130, u"Confirm password:");
    confirmation_ = &Add<ui::PasswordEdit>(148, 84, 200, 26);
  }
  AddButtons();
}

PasswordDialogForm::PasswordDialogForm(ProtectDocumentDialog& dialog)
    : PasswordDialogForm(u"Protect Document",
                         u"Enter a password to stop others from editing (optional):", true) {
  OnOk = [this, &dialog] {
    dialog.Password = password_->Text();
    dialog.Confirmation = confirmation_->Text();
    core::String message;
    if (!dialog.Accept(message)) confirmation_->SetText(u"");
    return message;
  };
}

PasswordDialogForm::PasswordDialogForm(UnprotectDocumentDialog& dialog)
    : PasswordDialogForm(u"Unprotect Document", u"Enter the password to edit the document:",
                         false) {
  OnOk = [this, &dialog] {
    dialog.Password = password_->Text();
    core::String message;
    if (!dialog.Accept(message)) password_->SetText(u"");
    return message;
  };
}

PasswordDialogForm::PasswordDialogForm(EncryptDocumentDialog& dialog)
    : PasswordDialogForm(u"Encrypt Document",
                         dialog.Encrypted()
                             ? u"The document is encrypted. Enter a new password, or none to "
                               u"remove the encryption:"
                             : u"Enter a password to open the document with:",
                         true) {
  OnOk = [this, &dialog] {
    dialog.Password = password_->Text();
    dialog.Confirmation = confirmation_->Text();
    core::String message;
    if (!dialog.Accept(message)) confirmation_->SetText(u"");
    return message;
  };
}

}  // namespace qv::apps::docs
