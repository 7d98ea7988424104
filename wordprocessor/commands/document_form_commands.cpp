// The document dialogs' commands: each asks the control for its dialog.
#include "wordprocessor/commands/document_form_commands.h"

#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::wp {

// Running any of these commands takes one path: the base casts its control to the dialog host and
// passes on the value that the derived class's Form returns, and with a control that is no host
// nothing happens. The state methods differ only in whether document protection decides Enabled
// and whether the read-only restriction is applied afterwards.
void ShowDocumentFormCommandBase::ExecuteCore() {
  if (auto* host = dynamic_cast<IRichTextDocumentFormHost*>(RichTextControl()))
    host->ShowDocumentForm(Form());
}

void FindCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(true);
  state.SetVisible(true);
}

void ReplaceCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(true);
  state.SetVisible(true);
  ApplyReadOnlyRestriction(state);
}

void ProtectDocumentCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(!DocumentModel()->IsDocumentProtectionEnabled());
  state.SetVisible(true);
  // The restriction comes after SetEnabled, because a later SetEnabled would overwrite whatever it
  // decided about the enabled state.
  ApplyReadOnlyRestriction(state);
}

void UnprotectDocumentCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(DocumentModel()->IsDocumentProtectionEnabled());
  state.SetVisible(true);
}

void EncryptDocumentCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(true);
  state.SetVisible(true);
  ApplyReadOnlyRestriction(state);
}

void ShowRangeEditingPermissionsFormCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(!DocumentModel()->IsDocumentProtectionEnabled());
  state.SetVisible(true);
  ApplyReadOnlyRestriction(state);
}

}  // namespace qv::wp
