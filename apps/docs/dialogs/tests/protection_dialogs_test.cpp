// Protect Document, Unprotect Document and Encrypt Document over the command tests'
// control: a password typed twice is taken, two different entries and a wrong password
// are refused with their message and change nothing, and the text stays as it was.
#include <gtest/gtest.h>

#include "apps/docs/dialogs/encrypt_document_dialog.h"
#include "apps/docs/dialogs/protect_document_dialog.h"
#include "apps/docs/dialogs/tests/dialog_test_fixture.h"
#include "wordprocessor/model/base/document_settings.h"

namespace qv::apps::docs {
namespace {

using ProtectionDialogs = DialogFixture;

TEST_F(ProtectionDialogs, ProtectAndUnprotectWithAPasswordTypedTwice) {
  Ready();
  wp::DocumentModel& model = control.Model();
  core::String message;
  ProtectDocumentDialog protect(model);
  protect.Password = u"secret";
  protect.Confirmation = u"secreT";
  EXPECT_FALSE(protect.Accept(message));
  EXPECT_EQ(message, kPasswordsDiffer);
  EXPECT_FALSE(model.IsDocumentProtectionEnabled());
  EXPECT_EQ(protect.Confirmation, u"");  // typed again
  EXPECT_EQ(UndoSteps(), 0);

  protect.Confirmation = u"secret";
  message.clear();
  EXPECT_TRUE(protect.Accept(message));
  EXPECT_EQ(message, u"");
  EXPECT_TRUE(model.IsDocumentProtectionEnabled());
  EXPECT_EQ(protect.Password, u"");  // not kept in the dialog

  const struct {
    const char16_t* password;
    bool removed;
  } tries[] = {{u"", false}, {u"Secret", false}, {u"secret", true}};
  for (const auto& t : tries) {
    UnprotectDocumentDialog unprotect(model);
    unprotect.Password = t.password;
    message.clear();
    EXPECT_EQ(unprotect.Accept(message), t.removed) << core::Utf16ToUtf8(t.password);
    EXPECT_EQ(message, t.removed ? u"" : kWrongPassword);
    EXPECT_EQ(model.IsDocumentProtectionEnabled(), !t.removed);
  }
  // Starting and ending the protection are one undo step each; refusals add none.
  EXPECT_EQ(UndoSteps(), 2);

  // Without a password anyone may end the protection.
  ProtectDocumentDialog open(model);
  EXPECT_TRUE(open.Accept(message));
  EXPECT_TRUE(model.IsDocumentProtectionEnabled());
  UnprotectDocumentDialog anyone(model);
  EXPECT_TRUE(anyone.Accept(message));
  EXPECT_FALSE(model.IsDocumentProtectionEnabled());
}

TEST_F(ProtectionDialogs, EncryptSetsAndRemovesThePassword) {
  Ready();
  wp::DocumentModel& model = control.Model();
  model.SetModified(false);
  core::String message;
  EncryptDocumentDialog dialog(model);
  EXPECT_FALSE(dialog.Encrypted());
  dialog.Password = u"open me";
  dialog.Confirmation = u"open me!";
  EXPECT_FALSE(dialog.Accept(message));
  EXPECT_EQ(message, kPasswordsDiffer);
  EXPECT_FALSE(model.EncryptionProperties().IsEncrypted());
  EXPECT_FALSE(model.Modified());

  dialog.Confirmation = u"open me";
  EXPECT_TRUE(dialog.Accept(message));
  EXPECT_EQ(model.EncryptionProperties().Password(), u"open me");
  EXPECT_TRUE(model.Modified());

  EncryptDocumentDialog again(model);
  EXPECT_TRUE(again.Encrypted());
  EXPECT_EQ(again.Password, u"");  // the stored password is not shown
  model.SetModified(false);
  EXPECT_TRUE(again.Accept(message));  // both empty: encryption removed
  EXPECT_FALSE(model.EncryptionProperties().IsEncrypted());
  EXPECT_TRUE(model.Modified());
  EXPECT_EQ(UndoSteps(), 0);
}

}  // namespace
}  // namespace qv::apps::docs
