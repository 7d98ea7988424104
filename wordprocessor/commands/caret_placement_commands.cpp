// Caret placement at a point of the view.
#include "wordprocessor/commands/caret_placement_commands.h"

#include <memory>

#include "wordprocessor/commands/caret_position.h"
#include "wordprocessor/commands/enhanced_selection_manager.h"
#include "wordprocessor/commands/selection_validators.h"
#include "wordprocessor/layout/boxes/boxes.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/document_model_deferred_changes.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/runs.h"
#include "wordprocessor/model/story/selection.h"

namespace qv::wp {

using Level = DocumentLayoutDetailsLevel;

// Turns a point of the view into a caret or a longer selection. A hit test finds the character
// under the point, the selection is changed within one model update, and the caret is laid out
// again afterwards to take its X and table cell anchor from the same point. The selection's end is
// set before its start, because a collapsed start is copied from the end. PhysicalPoint has to be
// set before the command runs.
void PlaceCaretToPhysicalPointCommand::UpdateUIStateCore(ICommandUIState& state) {
  state.SetEnabled(true);
  state.SetVisible(true);
}

void PlaceCaretToPhysicalPointCommand::ExecuteCore() {
  RichTextView& view = *ActiveView();
  RichTextHitTestRequest request;
  request.PieceTable = ActivePieceTable();
  request.PhysicalPoint = PhysicalPoint;
  request.DetailsLevel = Level::Character;
  request.Accuracy = StrictHitIntoPageBounds() ? view.DefaultHitTestPageAccuracy() : 0;
  const std::unique_ptr<RichTextHitTestResultCore> hit = view.HitTest(request);
  // A point that hits no character leaves selection and caret as they were; this is checked before
  // the update opens.
  if (!hit || !hit->IsValid(Level::Character)) return;
  const int32_t logPosition = hit->Character->GetFirstPosition(hit->GetPieceTable()).LogPosition;
  wp::DocumentModel& model = *DocumentModel();
  model.BeginUpdate();
  try {
    // The deferred changes are asked for only once the update is open, and the flag is skipped
    // when there are none.
    if (DocumentModelDeferredChanges* changes = model.DeferredChanges())
      changes->SetSuppressClearOutdatedSelectionItems(SuppressClearOutdatedSelectionItems);
    ChangeSelectionAtPoint(*model.GetSelection(), logPosition, *hit);
    if (UpdateCaretX) ApplyPreferredPageIndex(GetHitPageIndex(*hit));
  } catch (...) {
    // The update is closed on this path too, so that BeginUpdate and EndUpdate stay paired when a
    // selection step throws.
    model.EndUpdate();
    throw;
  }
  model.EndUpdate();
  if (!UpdateCaretX) return;
  wp::CaretPosition& caret = *CaretPosition();
  // Runs after the update has ended, since the caret reads its position from the changed
  // selection.
  caret.Update(Level::Character);
  if (PageViewInfo* info = caret.PageViewInfo()) {
    // X comes from the point itself and not from the edge of the character hit, in the coordinates
    // of the caret's page. An anchor index of -1 means the caret is in no table cell.
    caret.SetX(view.CreateLogicalPoint(*info, PhysicalPoint).X);
    caret.SetTableCellTopAnchorIndex(
        caret.LayoutPosition().TableCell ? caret.LayoutPosition().TableCell->TopAnchorIndex() : -1);
  }
}

// A hit in the main story already names its page. For another active story the same point is
// tested again against the main story, down to the page only; page 0 is the answer when that finds
// nothing.
int32_t PlaceCaretToPhysicalPointCommand::GetHitPageIndex(const RichTextHitTestResultCore& hit) {
  CustomPieceTable* main = DocumentModel()->MainPart();
  if (hit.GetPieceTable() == main && hit.IsValid(Level::Page)) return hit.Page->PageIndex;
  RichTextHitTestRequest request;
  request.PieceTable = main;
  request.PhysicalPoint = PhysicalPoint;
  request.DetailsLevel = Level::Page;
  request.Accuracy = StrictHitIntoPageBounds() ? ActiveView()->DefaultHitTestPageAccuracy() : 0;
  const std::unique_ptr<RichTextHitTestResultCore> pageHit = ActiveView()->HitTest(request);
  return pageHit && pageHit->IsValid(Level::Page) ? pageHit->Page->PageIndex : 0;
}

void PlaceCaretToPhysicalPointCommand::ChangeSelectionAtPoint(
    Selection& selection, int32_t logPosition, const RichTextHitTestResultCore& hit) {
  // Counted before the end moves, so that the start step can tell which selection items were added
  // since.
  const int32_t count = selection.Items().Count();
  const bool usePrevious = ChangeSelectionEndAtPoint(selection, logPosition, hit);
  ChangeSelectionStartAtPoint(selection, logPosition, count, hit);
  selection.SetUsePreviousBoxBounds(usePrevious);
  if (ExtendsSelection()) ValidateSelection();
}

bool PlaceCaretToPhysicalPointCommand::ChangeSelectionEndAtPoint(
    Selection& selection, int32_t logPosition, const RichTextHitTestResultCore& hit) {
  EnhancedSelectionManager manager(ActivePieceTable());
  // When SelectToTheEndOfRow declines it may already have moved the end; SetEnd below then
  // replaces it with the hit position.
  if (manager.ShouldSelectToTheEndOfRow(hit) && hit.Row &&
      SelectToTheEndOfRow(selection, *hit.Row, ExtendsSelection()))
    return true;
  selection.SetEnd(logPosition);
  if (ExtendsSelection()) selection.UpdateTableSelectionEnd(logPosition, false);
  return false;
}

bool PlaceCaretToPhysicalPointCommand::SelectToTheEndOfRow(Selection& selection, Row& row,
                                                           bool extend) {
  PieceTable& story = *ActivePieceTable();
  const int32_t last = row.GetLastPosition(&story).LogPosition;
  bool result;
  if (extend) {
    // For a row holding 10 to 19 the end becomes 20, which is also where the next row starts.
    // Returning true makes the caret show at the end of this row instead.
    selection.SetEnd(last + 1);
    result = true;
  } else {
    Box* lastBox = row.Boxes().Last();
    TextRunBase* run = story.Runs().GetItem(lastBox->StartPos().RunIndex);
    if (run->IsParagraphRun()) return false;
    selection.SetEnd(last);
    const DocumentModelPosition at = DocumentModelPosition::FromLogPosition(&story, last);
    const String text =
        story.GetPlainText(at, DocumentModelPosition::FromLogPosition(&story, last + 1));
    // A row closed by a line break must keep the caret before the break: with the break at 19, an
    // end of 20 would be on the next line.
    result = text.empty() || text[0] != u'\v';
    if (result) selection.SetEnd(last + 1);
  }
  // Takes the row's last position and not the one after it, which may already lie in the next
  // cell.
  selection.UpdateTableSelectionEnd(last, false);
  return result;
}

void PlaceCaretToPhysicalPointCommand::ChangeSelectionStartAtPoint(
    Selection& selection, int32_t logPosition, int32_t itemCount,
    const RichTextHitTestResultCore&) {
  if (ExtendsSelection()) {
    selection.SetStart(EnhancedSelectionManager(ActivePieceTable())
                           .ExtendSelectionStartToParagraphMark(selection, logPosition));
    selection.UpdateTableSelectionStart(logPosition);
    return;
  }
  // Copied from the end and not from logPosition: with a hit at 19 and an end moved to 20,
  // logPosition would leave one character selected.
  selection.SetStart(selection.End());
  if (selection.Items().Count() > itemCount) selection.ClearMultiSelection(itemCount);
  selection.SetStartCell(logPosition);
}

void PlaceCaretToPhysicalPointCommand::ValidateSelection() {
  FieldIsSelectValidator(ActivePieceTable()).ValidateSelection(*DocumentModel()->GetSelection());
}

}  // namespace qv::wp
