// The dialog commands: each asks the control for its form.
#include "wordprocessor/commands/dialog_commands.h"

#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/document_model.h"

namespace qv::wp {

void ShowFormCommandBase::ExecuteCore() {
  RichTextControl()->ShowForm(Form(), [this] { OnFormAccepted(); });
}

void ShowFormCommandBase::UpdateUIStateWithCapability(ICommandUIState& state,
                                                      DocumentCapability capability) {
  ApplyCapabilityRestriction(state, capability);
  ApplyReadOnlyRestriction(state);
}

void ShowEditStyleFormCommand::UpdateUIStateCore(ICommandUIState& state) {
  UpdateUIStateWithCapability(state, DocumentModel()->DocumentCapabilities()->ParagraphStyle());
}

RichTextForm ShowEditStyleFormCommand::Form() const {
  return RichTextForm::EditStyle;
}

void ShowTableStyleFormCommand::UpdateUIStateCore(ICommandUIState& state) {
  UpdateUIStateWithCapability(state, DocumentModel()->DocumentCapabilities()->TableStyle());
}

RichTextForm ShowTableStyleFormCommand::Form() const {
  return RichTextForm::TableStyle;
}

void RegisterDialogCommands(CommandTable& table) {
  table.RegisterCommand<ShowEditStyleFormCommand>();
  table.RegisterCommand<ShowTableStyleFormCommand>();
}

}  // namespace qv::wp
