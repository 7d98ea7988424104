// The commands that show a platform dialog and then run the formatting the user chose. The
// control's user-interface layer registers them after the engine's batches.
#pragma once

#include "wordprocessor/commands/command.h"

namespace qv::wp {

class CommandTable;
enum class RichTextForm : uint8_t;

// Shows a form of the control; its capability decides whether the command is offered.
class ShowFormCommandBase : public RichTextMenuItemSimpleCommand {
 public:
  using RichTextMenuItemSimpleCommand::RichTextMenuItemSimpleCommand;
  bool ShowsModalDialog() const override { return true; }
  void ExecuteCore() override;

 protected:
  void UpdateUIStateWithCapability(ICommandUIState& state, DocumentCapability capability);
  virtual RichTextForm Form() const = 0;
  // What the form's acceptance runs; nothing by default.
  virtual void OnFormAccepted() {}
};

class ShowEditStyleFormCommand : public ShowFormCommandBase {
 public:
  using ShowFormCommandBase::ShowFormCommandBase;
  QV_WP_COMMAND_CLASS(ShowEditStyleFormCommand, ShowEditStyleForm,
                      u"sqeRichTextCommandShowEditStyleFormMenuCaption",
                      u"sqeRichTextCommandShowEditStyleFormDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;

 protected:
  RichTextForm Form() const override;
};

// The table style form answers the same id; registered after the edit style form, it is
// the one the table creates.
class ShowTableStyleFormCommand : public ShowFormCommandBase {
 public:
  using ShowFormCommandBase::ShowFormCommandBase;
  QV_WP_COMMAND_CLASS(ShowTableStyleFormCommand, ShowEditStyleForm,
                      u"sqeRichTextCommandShowEditStyleFormMenuCaption",
                      u"sqeRichTextCommandShowEditStyleFormDescription", {})
  void UpdateUIStateCore(ICommandUIState& state) override;

 protected:
  RichTextForm Form() const override;
};

// The user-interface layer's registrations, after PopulateCommandTable.
void RegisterDialogCommands(CommandTable& table);

}  // namespace qv::wp
