// The Layout Options form of the selected floating object (its wrapping, position and size);
// the dialog changes the object itself, as one undo step.
#pragma once

#include "wordprocessor/commands/dialog_commands.h"

namespace qv::wp {

class FloatingObjectAnchorRun;
class InlinePictureRun;

class ShowFloatingObjectLayoutOptionsFormCommand : public ShowFormCommandBase {
 public:
  using ShowFormCommandBase::ShowFormCommandBase;
  QV_WP_COMMAND_CLASS(ShowFloatingObjectLayoutOptionsFormCommand,
                      ShowFloatingObjectLayoutOptionsForm,
                      u"sqeRichTextCommandShowFloatingObjectLayoutOptionsFormMenuCaption",
                      u"sqeRichTextCommandShowFloatingObjectLayoutOptionsFormDescription", {})
  // Enabled for an editable selection of exactly one floating object or inline picture (whose
  // dialog can float it).
  void UpdateUIStateCore(ICommandUIState& state) override;
  // The anchor of the selected floating object; null when none is selected.
  static FloatingObjectAnchorRun* SelectedObject(IRichTextControl& control);
  // The selected inline picture that can float; null when there is none.
  static InlinePictureRun* SelectedInlinePicture(IRichTextControl& control);

 protected:
  RichTextForm Form() const override;
};

void RegisterFloatingObjectFormCommands(CommandTable& table);

}  // namespace qv::wp
