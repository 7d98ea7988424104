// The property-change template: one model update over every selection range.
#include "wordprocessor/commands/selection_based_commands.h"

#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::wp {

// Applies one property change over the whole selection as a single model update. ForceExecute
// opens the control update and calls ModifyModel, which opens the model update and calls
// ModifyItems. That loop turns each item into a start and an end position and hands both to the
// family's ModifyRange. CanEditSelection walks the same items with the same expansion, so it
// checks the ranges that ModifyItems would change.
DocumentModelPosition SelectionBasedCommandBase::CalculateStartPosition(const SelectionItem& item,
                                                                        bool allowExpanding) {
  return item.CalculateStartPosition(allowExpanding);
}

DocumentModelPosition SelectionBasedCommandBase::CalculateEndPosition(const SelectionItem& item,
                                                                      bool allowExpanding) {
  return item.CalculateEndPosition(allowExpanding);
}

void SelectionBasedPropertyChangeCommandBase::ForceExecute(ICommandUIState& state) {
  IRichTextControl& control = *RichTextControl();
  control.BeginUpdate();
  try {
    ModifyModel(state);
    // Runs once ModifyModel has ended its model update, but still inside the control update.
    ActiveView()->EnsureCaretVisible(true);
  } catch (...) {
    control.EndUpdate();
    throw;
  }
  control.EndUpdate();
}

std::vector<SelectionItem*> SelectionBasedPropertyChangeCommandBase::GetSelectionItems() {
  const SelectionItems& items = DocumentModel()->GetSelection()->Items();
  return items.GetRange(0, items.Count());
}

void SelectionBasedPropertyChangeCommandBase::ModifyModel(ICommandUIState& state) {
  wp::DocumentModel& model = *DocumentModel();
  model.BeginUpdate();
  try {
    ModifyItems(state);
  } catch (...) {
    model.EndUpdate();
    throw;
  }
  model.EndUpdate();
}

void SelectionBasedPropertyChangeCommandBase::ModifyItems(ICommandUIState& state) {
  DocumentModelChangeActions actions;
  for (SelectionItem* item : GetSelectionItems()) {
    const DocumentModelPosition start = CalculateStartPosition(*item, true);
    const DocumentModelPosition end = CalculateEndPosition(*item, true);
    // The ranges only collect their change actions here; ApplyChangesCore then runs once for the
    // union, not once per range.
    actions = actions | ModifyRange(start, end, state);
  }
  ActivePieceTable()->ApplyChangesCore(actions, -1, -1);
}

bool SelectionBasedPropertyChangeCommandBase::CanEditSelection() {
  PieceTable* pieceTable = ActivePieceTable();
  for (SelectionItem* item : GetSelectionItems()) {
    const DocumentModelPosition start = CalculateStartPosition(*item, true);
    const DocumentModelPosition end = CalculateEndPosition(*item, true);
    // One range that may not be edited refuses the whole command. With no items the loop falls
    // through to true.
    if (!pieceTable->CanEditRange(start.LogPosition, end.LogPosition)) return false;
  }
  return true;
}

}  // namespace qv::wp
