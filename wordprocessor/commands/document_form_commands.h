// The commands that open the control's document dialogs: Find and Replace on its Find or its
// Replace page, Protect and Unprotect Document, Encrypt Document and Range Editing
// Permissions. The command table has no entry for them; keys and menus make them from the
// class. Each dialog applies what the user chose itself, so a command only opens it.
#pragma once

#include <cstdint>

#include "wordprocessor/commands/command.h"

namespace qv::wp {

enum class RichTextDocumentForm : uint8_t {
  Find,
  Replace,
  ProtectDocument,
  UnprotectDocument,
  EncryptDocument,
  RangeEditingPermissions
};

// A control that shows the document dialogs; a control that is no such host shows none.
class IRichTextDocumentFormHost {
 public:
  virtual ~IRichTextDocumentFormHost() = default;
  virtual void ShowDocumentForm(RichTextDocumentForm form) = 0;
};

class ShowDocumentFormCommandBase : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  bool ShowsModalDialog() const override { return true; }
  void ExecuteCore() override;

 protected:
  virtual RichTextDocumentForm Form() const = 0;
};

// Finding works in a document that may not be edited.
class FindCommand : public ShowDocumentFormCommandBase {
 public:
  using ShowDocumentFormCommandBase::ShowDocumentFormCommandBase;
  QV_WP_COMMAND_CLASS(FindCommand, Find, u"sqeRichTextCommandFindMenuCaption",
                      u"sqeRichTextCommandFindDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;

 protected:
  RichTextDocumentForm Form() const override { return RichTextDocumentForm::Find; }
};

class ReplaceCommand : public ShowDocumentFormCommandBase {
 public:
  using ShowDocumentFormCommandBase::ShowDocumentFormCommandBase;
  QV_WP_COMMAND_CLASS(ReplaceCommand, Replace, u"sqeRichTextCommandReplaceMenuCaption",
                      u"sqeRichTextCommandReplaceDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;

 protected:
  RichTextDocumentForm Form() const override { return RichTextDocumentForm::Replace; }
};

// Offered while the document is not protected.
class ProtectDocumentCommand : public ShowDocumentFormCommandBase {
 public:
  using ShowDocumentFormCommandBase::ShowDocumentFormCommandBase;
  QV_WP_COMMAND_CLASS(ProtectDocumentCommand, ProtectDocument,
                      u"sqeRichTextCommandProtectDocumentMenuCaption",
                      u"sqeRichTextCommandProtectDocumentDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;

 protected:
  RichTextDocumentForm Form() const override { return RichTextDocumentForm::ProtectDocument; }
};

// Offered while the document is protected, also when the control is read-only through it.
class UnprotectDocumentCommand : public ShowDocumentFormCommandBase {
 public:
  using ShowDocumentFormCommandBase::ShowDocumentFormCommandBase;
  QV_WP_COMMAND_CLASS(UnprotectDocumentCommand, UnprotectDocument,
                      u"sqeRichTextCommandUnprotectDocumentMenuCaption",
                      u"sqeRichTextCommandUnprotectDocumentDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;

 protected:
  RichTextDocumentForm Form() const override { return RichTextDocumentForm::UnprotectDocument; }
};

class EncryptDocumentCommand : public ShowDocumentFormCommandBase {
 public:
  using ShowDocumentFormCommandBase::ShowDocumentFormCommandBase;
  QV_WP_COMMAND_CLASS(EncryptDocumentCommand, EncryptDocument,
                      u"sqeRichTextCommandEncryptDocumentMenuCaption",
                      u"sqeRichTextCommandEncryptDocumentDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;

 protected:
  RichTextDocumentForm Form() const override { return RichTextDocumentForm::EncryptDocument; }
};

// Permissions are given while the document is not protected.
class ShowRangeEditingPermissionsFormCommand : public ShowDocumentFormCommandBase {
 public:
  using ShowDocumentFormCommandBase::ShowDocumentFormCommandBase;
  QV_WP_COMMAND_CLASS(ShowRangeEditingPermissionsFormCommand, ShowRangeEditingPermissionsForm,
                      u"sqeRichTextCommandShowRangeEditingPermissionsFormMenuCaption",
                      u"sqeRichTextCommandShowRangeEditingPermissionsFormDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;

 protected:
  RichTextDocumentForm Form() const override {
    return RichTextDocumentForm::RangeEditingPermissions;
  }
};

}  // namespace qv::wp
