// The password windows drawn offscreen at their default size, with every control inside,
// the entries hidden, and OK refusing two different entries with its message.
#include <gtest/gtest.h>

#include "apps/docs/dialogs/password_dialog_form.h"
#include "wordprocessor/commands/tests/commands_test_control.h"
#include "wordprocessor/model/base/document_settings.h"
#include "wordprocessor/model/tables/table.h"

namespace qv::apps::docs {
namespace {

namespace ui = platform::ui;

// BoundsIn(form) gives the rectangle relative to the form, so it can be held against the client
// size directly. Touching the right or bottom edge still passes, and the caption in the failure
// text tells which control sticks out.
void ExpectInside(const DialogForm& form) {
  for (const auto& control : form.Controls()) {
    const ui::Rect r = control->BoundsIn(form);
    EXPECT_GE(r.Left, 0);
    EXPECT_GE(r.Top, 0);
    EXPECT_LE(r.Left + r.Width, form.ClientWidth()) << core::Utf16ToUtf8(control->CaptionText());
    EXPECT_LE(r.Top + r.Height, form.ClientHeight()) << core::Utf16ToUtf8(control->CaptionText());
  }
}

// The three windows share one model and the order matters: the unprotect part needs the protection
// and the password "pw" that the protect part leaves behind.
TEST(PasswordFormsTest, ProtectUnprotectAndEncryptWindows) {
  wp::CommandsTestControl control;
  wp::DocumentModel& model = control.Model();
  core::String refused;

  ProtectDocumentDialog protect(model);
  PasswordDialogForm protectForm(protect);
  // Catches the refusal text in a variable, so it has to be set before the first PressOk.
  protectForm.ShowRefusal = [&](const core::String& message) { refused = message; };
  // Fatal on failure, because the box is dereferenced below.
  ASSERT_NE(protectForm.ConfirmationBox(), nullptr);
  ExpectInside(protectForm);
  protectForm.Grab().SavePng(u"protect_document_dialog.png");
  protectForm.PasswordBox().SetText(u"pw");
  protectForm.ConfirmationBox()->SetText(u"pv");
  EXPECT_FALSE(protectForm.PressOk());
  EXPECT_EQ(refused, kPasswordsDiffer);
  // A mismatch empties just the confirmation. The first box keeps "pw", so retyping the second is
  // enough for the next OK to succeed.
  EXPECT_EQ(protectForm.ConfirmationBox()->Text(), u"");
  protectForm.ConfirmationBox()->SetText(u"pw");
  EXPECT_TRUE(protectForm.PressOk());
  EXPECT_TRUE(model.IsDocumentProtectionEnabled());

  UnprotectDocumentDialog unprotect(model);
  PasswordDialogForm unprotectForm(unprotect);
  unprotectForm.ShowRefusal = [&](const core::String& message) { refused = message; };
  // Removing protection needs the password once, so this window has no second box and returns null
  // for it.
  EXPECT_EQ(unprotectForm.ConfirmationBox(), nullptr);
  ExpectInside(unprotectForm);
  unprotectForm.Grab().SavePng(u"unprotect_document_dialog.png");
  unprotectForm.PasswordBox().SetText(u"nope");
  EXPECT_FALSE(unprotectForm.PressOk());
  // The variable still held the mismatch message from the first window, so this also proves that a
  // new one arrived.
  EXPECT_EQ(refused, kWrongPassword);
  unprotectForm.PasswordBox().SetText(u"pw");
  EXPECT_TRUE(unprotectForm.PressOk());
  EXPECT_FALSE(model.IsDocumentProtectionEnabled());

  // Set before the dialog is built, so that an empty box below means the password was withheld,
  // not that there was none.
  model.EncryptionProperties().SetPassword(u"old");
  EncryptDocumentDialog encrypt(model);
  PasswordDialogForm encryptForm(encrypt);
  EXPECT_EQ(encryptForm.PasswordBox().Text(), u"");  // the stored password is not shown
  ExpectInside(encryptForm);
  encryptForm.Grab().SavePng(u"encrypt_document_dialog.png");
  encryptForm.PasswordBox().SetText(u"new");
  encryptForm.ConfirmationBox()->SetText(u"new");
  EXPECT_TRUE(encryptForm.PressOk());
  // The new password replaces the old one without the old one being asked for.
  EXPECT_EQ(model.EncryptionProperties().Password(), u"new");
}

}  // namespace
}  // namespace qv::apps::docs
