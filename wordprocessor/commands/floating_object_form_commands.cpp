/*
 * Backs the layout options form by deciding when it can open and by finding the run it works on.
 * The state update accepts either a selected floating object or an inline picture that can float,
 * and the two static lookups resolve those cases separately. Each lookup repeats its own selection
 * test and returns null when that test fails, so a caller can try one and then the other.
 */
#include "wordprocessor/commands/floating_object_form_commands.h"

#include "wordprocessor/commands/command_table.h"
#include "wordprocessor/commands/floating_object_commands.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/options/capability_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/inline_object_runs.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::wp {

void ShowFloatingObjectLayoutOptionsFormCommand::UpdateUIStateCore(ICommandUIState& state) {
  const Selection& selection = *DocumentModel()->GetSelection();
  state.SetEnabled(IsEditable() && (selection.IsFloatingObjectSelected() ||
                                    IsFloatableInlinePictureSelected(selection)));
  state.SetVisible(true);
  // Must follow SetEnabled, because the enabled state just computed is passed in as an argument.
  ApplyCapabilityRestriction(state, DocumentModel()->DocumentCapabilities()->FloatingObjects(),
                             state.Enabled());
  ApplyProtectionToSelection(state);
}

FloatingObjectAnchorRun* ShowFloatingObjectLayoutOptionsFormCommand::SelectedObject(
    IRichTextControl& control) {
  wp::DocumentModel* model = control.InnerControl()->DocumentModel();
  Selection& selection = *model->GetSelection();
  if (!selection.IsFloatingObjectSelected()) return nullptr;
  PieceTable& story = *static_cast<PieceTable*>(selection.PieceTable());
  const int32_t runIndex = selection.Interval().NormalizedStart().RunIndex;
  // Guards the lookup by index: with 5 runs, only 0 to 4 get past this line.
  if (runIndex < 0 || runIndex >= story.Runs().Count()) return nullptr;
  return story.Runs().GetItem(runIndex)->AsFloatingObjectAnchorRun();
}

InlinePictureRun* ShowFloatingObjectLayoutOptionsFormCommand::SelectedInlinePicture(
    IRichTextControl& control) {
  Selection& selection = *control.InnerControl()->DocumentModel()->GetSelection();
  if (!IsFloatableInlinePictureSelected(selection)) return nullptr;
  PieceTable& story = *static_cast<PieceTable*>(selection.PieceTable());
  // The cast yields null if the run at the selection start is some other kind of run, so callers
  // have one null case to handle.
  return dynamic_cast<InlinePictureRun*>(
      story.Runs().GetItem(selection.Interval().NormalizedStart().RunIndex));
}

RichTextForm ShowFloatingObjectLayoutOptionsFormCommand::Form() const {
  return RichTextForm::FloatingObjectLayout;
}

void RegisterFloatingObjectFormCommands(CommandTable& table) {
  table.RegisterCommand<ShowFloatingObjectLayoutOptionsFormCommand>();
}

}  // namespace qv::wp
