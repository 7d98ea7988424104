// Dropping a dragged floating object.
#include "wordprocessor/layout/floating/floating_object_layout_modifier.h"

#include <algorithm>
#include <utility>

#include "wordprocessor/layout/floating/floating_object_placement.h"
#include "wordprocessor/layout/positions/document_layout_position.h"
#include "wordprocessor/layout/tables/table_view_infos.h"
#include "wordprocessor/layout/view/rich_text_view.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/editing/floating_object_anchor_insertion.h"
#include "wordprocessor/model/floating/floating_object_anchor_run.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace qv::wp {

namespace {
using DropLevel = DocumentLayoutDetailsLevel;

// Moves the anchor of a dropped floating object and rewrites its offsets to match the new place.
// Commit runs two model batches, one that takes the object out of the layout and one that puts it
// back and calls CommitCore. That picks a log position by hit test, tries to move the anchor there
// and, when refused, tries the next position. GetAnchorLogPosition stores the hit-test result that
// the later offset methods read, so it has to run before them. The corners and the smallest
// affected run index must be set before Commit.
DocumentModelChangeActions FloatingObjectBatchUpdateActions() {
  return GetFloatingObjectChangeActions(FloatingObjectChangeType::BatchUpdate);
}
}  // namespace

// Control and run are kept as plain pointers and must outlive the modifier. The index has to be
// that of the run in its piece table, since positions are looked up by it.
FloatingObjectLayoutModifier::FloatingObjectLayoutModifier(IRichTextControl* control,
                                                           int32_t floatingObjectAnchorRunIndex,
                                                           FloatingObjectAnchorRun* run)
    : control_(control), run_(run), floatingObjectAnchorRunIndex_(floatingObjectAnchorRunIndex) {}

// Defined here because the header only forward-declares the hit-test result, and unique_ptr needs
// the complete type to delete it.
FloatingObjectLayoutModifier::~FloatingObjectLayoutModifier() = default;

// The cast is unchecked, so the run must belong to a wp::PieceTable. The wp:: prefix is needed
// because the method's own name hides the class name inside the class.
wp::PieceTable* FloatingObjectLayoutModifier::PieceTable() const {
  return static_cast<wp::PieceTable*>(run_->PieceTable());
}

wp::DocumentModel* FloatingObjectLayoutModifier::DocumentModel() const {
  return static_cast<wp::DocumentModel*>(run_->DocumentModel());
}

void FloatingObjectLayoutModifier::ApplyBatchUpdateChanges(int32_t startRunIndex,
                                                           int32_t endRunIndex) {
  PieceTable()->ApplyChangesCore(FloatingObjectBatchUpdateActions(), startRunIndex, endRunIndex);
}

void FloatingObjectLayoutModifier::Commit(core::Point physicalPoint) {
  wp::DocumentModel* model = DocumentModel();
  // The batch's end lays the text out without the object before the hit test below.
  InModelBatch(model, [&] {
    run_->SetExcludeFromLayout(true);
    const SimpleParagraph* paragraph = run_->Paragraph();
    // The whole paragraph is marked, not just the anchor's run, because the text around the object
    // flows differently without it.
    ApplyBatchUpdateChanges(paragraph->FirstRunIndex(), paragraph->LastRunIndex());
  });
  InModelBatch(model, [&] {
    // The flag is cleared and the paragraph marked before the anchor is moved, so the object comes
    // back into the layout even when both attempts to move it are refused.
    run_->SetExcludeFromLayout(false);
    const SimpleParagraph* paragraph = run_->Paragraph();
    ApplyBatchUpdateChanges(paragraph->FirstRunIndex(), paragraph->LastRunIndex());
    // One drop is one undo step (a caller's transaction takes it in).
    HistoryTransaction transaction(model->History());
    CommitCore(physicalPoint);
  });
}

// When position 40 is refused, 41 is tried once; at the document's end there is no second try. If
// that is refused too, neither the anchor nor the offsets are changed here.
void FloatingObjectLayoutModifier::CommitCore(core::Point physicalPoint) {
  const int32_t logPosition = GetAnchorLogPosition(physicalPoint);
  if (!TryMoveAnchor(logPosition) && logPosition < PieceTable()->DocumentEndLogPosition())
    TryMoveAnchor(logPosition + 1);
}

// False before the first hit test as well, so it guards both the result pointer and the parts of
// the result that belong to the level.
bool FloatingObjectLayoutModifier::HitReached(DocumentLayoutDetailsLevel level) const {
  return currentHitTestResult_ && currentHitTestResult_->IsValid(level);
}

// Besides returning the position, it fills pageViewInfo_ and currentHitTestResult_, which the
// offset methods use afterwards. The candidates are, in order: a paragraph start on the hit page,
// the anchor's present position, the start of the page, and 0.
int32_t FloatingObjectLayoutModifier::GetAnchorLogPosition(core::Point physicalPoint) {
  wp::PieceTable* pieceTable = PieceTable();
  RichTextView* view = control_->ActiveView();
  RichTextHitTestRequest request;
  // The search is tied to the run's own story, because the result is compared with that table's
  // paragraphs and positions.
  request.PieceTable = pieceTable;
  request.PhysicalPoint = physicalPoint;
  request.DetailsLevel = DropLevel::Row;
  request.Accuracy = 0;
  request.IgnoreInvalidAreas = true;
  request.SearchAnyPieceTable = false;
  pageViewInfo_ = view->GetPageViewInfoFromPhysicalPoint(physicalPoint, false);
  currentHitTestResult_ = view->HitTest(request);
  // Without a row or a page the story's start is returned. A move there is then refused by
  // MoveAnchorAndUpdateOffsets, which needs a hit row.
  if (!HitReached(DropLevel::Row) || !pageViewInfo_ || !pageViewInfo_->Page()) return 0;

  const Page& page = *pageViewInfo_->Page();
  const DocumentModelPosition first = currentHitTestResult_->Row->GetFirstPosition(pieceTable);
  const DocumentModelPosition last = page.GetLastPosition(pieceTable);
  // A page that does not show the story (or is empty) has no last paragraph of its own.
  const int32_t lastParagraphIndex =
      last.IsValid() && last.LogPosition != INT32_MAX ? last.ParagraphIndex : first.ParagraphIndex;
  // The start of the hit row's paragraph, or of the next paragraph starting on the page.
  for (int32_t i = first.ParagraphIndex; i <= lastParagraphIndex; ++i) {
    const int32_t start = pieceTable->Paragraphs().GetItem(i)->LogPosition();
    // If the hit row belongs to paragraph 5 and that began on the previous page, its start fails
    // here and the start of paragraph 6 is tried, up to the last paragraph on the page.
    if (IsPageContainsLogPosition(page, pieceTable, start)) return start;
  }
  // None starts there: the anchor stays when it already lies on the page before the row.
  const int32_t anchor = pieceTable->GetRunLogPosition(floatingObjectAnchorRunIndex_);
  // Reached, for example, when one long paragraph covers the page from the hit row to its end.
  if (IsPageContainsLogPosition(page, pieceTable, anchor) && anchor <= first.LogPosition)
    return anchor;
  if (page.PageIndex <= 0 || !pieceTable->IsMain()) return 0;
  const PageCollection& pages = view->DocumentLayout().Pages;
  // One past the previous page's last position is where the hit page begins: if that page ends at
  // 499, the anchor goes to 500. The check above makes sure that a previous page exists.
  return pages.Items(page.PageIndex - 1)->GetLastPosition(pieceTable).LogPosition + 1;
}

// Finds the page by position and then compares addresses, so the page passed in must be the object
// held by the active view's layout, not a copy.
bool FloatingObjectLayoutModifier::IsPageContainsLogPosition(const Page& page,
                                                             CustomPieceTable* pieceTable,
                                                             int32_t logPosition) const {
  const PageCollection& pages = control_->ActiveView()->DocumentLayout().Pages;
  if (pages.Empty()) return false;
  // The callback tells on which side the candidate lies: 1 when it starts after the position, -1
  // when it ends before it, 0 when it contains it.
  int32_t index = BinarySearchItems(pages, [&](const Page& candidate) {
    if (logPosition < candidate.GetFirstPosition(pieceTable).LogPosition) return 1;
    return logPosition > candidate.GetLastPosition(pieceTable).LogPosition ? -1 : 0;
  });
  // Keeps the index within the collection at its upper end: with 3 pages, 3 becomes 2.
  index = std::min(index, pages.Count() - 1);
  return pages.Items(index) == &page;
}

// Returns false when the anchor cannot go to the position, which makes CommitCore try the next
// one. A position on a field's result end run is refused before the model is notified or a run is
// split.
bool FloatingObjectLayoutModifier::TryMoveAnchor(int32_t logPosition) {
  wp::PieceTable* pieceTable = PieceTable();
  const DocumentModelPosition target =
      DocumentModelPosition::FromLogPosition(pieceTable, logPosition);
  if (dynamic_cast<const FieldResultEndRun*>(pieceTable->Runs().GetItem(target.RunIndex)))
    return false;
  // Called while the anchor still stands at its old place, so that both the old and the new
  // position can be passed. It also runs when the two are equal.
  DocumentModel()->BeforeFloatingObjectDrop(
      pieceTable->GetRunLogPosition(floatingObjectAnchorRunIndex_), logPosition, pieceTable);
  std::unique_ptr<FloatingObjectAnchorRunMovedHistoryItem> item = CreateMoveItem(logPosition);
  // No item means that the anchor stays in place, so the offsets just follow the distance dragged.
  if (!item) {
    ShiftOffsets();
    return true;
  }
  return MoveAnchorAndUpdateOffsets(std::move(item), logPosition);
}

// Splitting a run leaves log positions alone but shifts run indices, so the old place is kept as a
// log position and turned into an index after the split. With the anchor in run 8 and a target at
// offset 3 of run 5, the split gives runs 5 and 6; the new index is 6 and the anchor is now run 9.
std::unique_ptr<FloatingObjectAnchorRunMovedHistoryItem>
FloatingObjectLayoutModifier::CreateMoveItem(int32_t logPosition) {
  wp::PieceTable* pieceTable = PieceTable();
  const int32_t oldLogPosition = pieceTable->GetRunLogPosition(floatingObjectAnchorRunIndex_);
  if (logPosition == oldLogPosition) return nullptr;
  const DocumentModelPosition target =
      DocumentModelPosition::FromLogPosition(pieceTable, logPosition);
  int32_t newRunIndex = target.RunIndex;
  if (target.RunOffset() != 0) {
    pieceTable->SplitTextRun(target.ParagraphIndex, target.RunIndex, target.RunOffset());
    ++newRunIndex;
    // A split before the anchor shifts its run index; the split stays when the move is
    // refused, and the retry at the next position starts from the anchor's index.
    if (target.RunIndex < floatingObjectAnchorRunIndex_) ++floatingObjectAnchorRunIndex_;
  }
  // A split before the anchor shifts its run index.
  const DocumentModelPosition old =
      DocumentModelPosition::FromLogPosition(pieceTable, oldLogPosition);
  // The item is just filled in here. It enters the history in MoveAnchorAndUpdateOffsets, once the
  // checks there have passed.
  auto item = std::make_unique<FloatingObjectAnchorRunMovedHistoryItem>(pieceTable);
  item->RunIndex = old.RunIndex;
  item->ParagraphIndex = old.ParagraphIndex;
  item->NewRunIndex = newRunIndex;
  item->NewParagraphIndex = target.ParagraphIndex;
  return item;
}

// Each axis is handled by itself. An aligned axis has no offset to shift, so its alignment is
// replaced by an offset; otherwise the drag distance is added. A left corner moved from 100 to 130
// adds 30 layout units, converted to model units.
void FloatingObjectLayoutModifier::ShiftOffsets() {
  FloatingObjectProperties& properties = run_->GetFloatingObjectProperties();
  const DocumentModelUnitToLayoutUnitConverter* converter =
      DocumentModel()->ToDocumentLayoutUnitConverter();
  if (properties.HorizontalPositionAlignment() != RichTextShapeHorizontalAlignment::None)
    ReplaceHorizontalAlignment();
  else
    properties.SetHorizontalOffset(
        properties.HorizontalOffset() +
        converter->ToModelUnits(currentTopLeftCorner_.X - oldTopLeftCorner_.X));
  if (properties.VerticalPositionAlignment() != RichTextShapeVerticalAlignment::None)
    ReplaceVerticalAlignment(PieceTable()->GetRunLogPosition(run_));
  else
    properties.SetVerticalOffset(
        properties.VerticalOffset() +
        converter->ToModelUnits(currentTopLeftCorner_.Y - oldTopLeftCorner_.Y));
  wp::PieceTable* pieceTable = PieceTable();
  const int32_t paragraphIndex = run_->Paragraph()->Index();
  // The update starts one paragraph earlier, and the clamp keeps paragraph 0 from asking for index
  // -1.
  const SimpleParagraph* first = pieceTable->Paragraphs().GetItem(std::max(paragraphIndex - 1, 0));
  ApplyBatchUpdateChanges(first->FirstRunIndex(), run_->Paragraph()->LastRunIndex());
}

// The callers must have checked that the hit reached a row, as the result and its page are used
// unchecked. rowTop is written on success alone.
bool FloatingObjectLayoutModifier::FindRowTopOnHitPage(int32_t logPosition, int32_t& rowTop) const {
  DocumentLayout& layout = control_->ActiveView()->DocumentLayout();
  Page* hitPage = currentHitTestResult_->Page;
  std::unique_ptr<DocumentLayoutPosition> position =
      layout.CreateLayoutPosition(PieceTable(), logPosition, hitPage->PageIndex);
  if (!position->Update(layout.Pages, DropLevel::Row) || position->Page != hitPage) return false;
  rowTop = position->Row->Bounds.Top;
  return true;
}

// Both refusals come before any offset or the anchor is touched. The row top is also read before
// the move, because the move resets the layout it comes from.
bool FloatingObjectLayoutModifier::MoveAnchorAndUpdateOffsets(
    std::unique_ptr<FloatingObjectAnchorRunMovedHistoryItem> item, int32_t logPosition) {
  if (!HitReached(DropLevel::Row)) return false;
  int32_t rowTop = 0;
  if (!FindRowTopOnHitPage(logPosition, rowTop)) return false;

  FloatingObjectProperties& properties = run_->GetFloatingObjectProperties();
  // Both flags are read up front: replacing an alignment sets it to None, and a later look at the
  // property would calculate the offset a second time.
  const bool horizontalAligned =
      properties.HorizontalPositionAlignment() != RichTextShapeHorizontalAlignment::None;
  const bool verticalAligned =
      properties.VerticalPositionAlignment() != RichTextShapeVerticalAlignment::None;
  if (horizontalAligned) ReplaceHorizontalAlignment();
  if (verticalAligned) ReplaceVerticalAlignment(logPosition);

  wp::PieceTable* pieceTable = PieceTable();
  // The indices are copied because ownership of the item passes to the document model below.
  const int32_t oldRunIndex = item->RunIndex;
  const int32_t oldParagraphIndex = item->ParagraphIndex;
  const int32_t newRunIndex = item->NewRunIndex;
  const int32_t newParagraphIndex = item->NewParagraphIndex;
  DocumentModel()->AddHistoryItem(std::move(item))->Execute();
  DocumentModelChangeActions actions;
  actions.Include(DocumentModelChangeAction::Redraw);
  actions.Include(DocumentModelChangeAction::ResetPrimaryLayout);
  // The range runs from the lowest touched run to one past the higher of the two places: old 9 and
  // new 6 give 6 to 10, or an earlier start if the drag touched one.
  pieceTable->ApplyChangesCore(actions, std::min({minAffectedRunIndex_, oldRunIndex, newRunIndex}),
                               std::max(oldRunIndex, newRunIndex) + 1);
  properties.SetLayoutInTableCell(pieceTable->Paragraphs().GetItem(newParagraphIndex)->IsInCell());

  // The runs on both sides of the place the anchor left may be joinable now. After a move
  // backwards the anchor's old place has shifted by one.
  const int32_t left = newRunIndex <= oldRunIndex ? oldRunIndex : oldRunIndex - 1;
  const TextRunCollection& runs = pieceTable->Runs();
  // An anchor that was run 0 and moved forwards gives left = -1 and has no left neighbour to join.
  if (left >= 0 && left + 1 < runs.Count()) {
    const TextRunBase* leftRun = runs.GetItem(left);
    const TextRunBase* rightRun = runs.GetItem(left + 1);
    const SimpleParagraph* oldParagraph = pieceTable->Paragraphs().GetItem(oldParagraphIndex);
    // Runs of two different paragraphs must not be joined, as the paragraph mark stands between
    // them.
    if (leftRun->Paragraph() == oldParagraph && rightRun->Paragraph() == oldParagraph &&
        leftRun->CanJoinWith(rightRun))
      pieceTable->JoinTextRuns(oldParagraphIndex, left);
  }

  const RichTextHitTestResultCore& hit = *currentHitTestResult_;
  const DocumentModelUnitToLayoutUnitConverter* converter =
      DocumentModel()->ToDocumentLayoutUnitConverter();
  if (!horizontalAligned) {
    FloatingObjectTargetPlacementInfo info = CreatePlacementInfo();
    info.OriginX = hit.LogicalPoint.X;
    properties.SetHorizontalOffset(
        ObjectHorizontalPositionCalculator(converter).CalculateFloatingObjectOffsetX(
            properties.HorizontalPositionType(), hit.LogicalPoint.X, info));
  }
  if (!verticalAligned) {
    FloatingObjectTargetPlacementInfo info = CreatePlacementInfo();
    info.OriginY = rowTop;
    properties.SetVerticalOffset(
        ObjectVerticalPositionCalculator(converter).CalculateFloatingObjectOffsetY(
            properties.VerticalPositionType(), hit.LogicalPoint.Y, info));
  }
  return true;
}

// Turns an alignment into a fixed offset from the column, or from the cell when a table cell was
// hit. With the cell's left at 300 and the dropped corner at 340, the offset is 40 layout units in
// model units. Without a hit column it is 0.
void FloatingObjectLayoutModifier::ReplaceHorizontalAlignment() {
  FloatingObjectProperties& properties = run_->GetFloatingObjectProperties();
  properties.SetHorizontalPositionAlignment(RichTextShapeHorizontalAlignment::None);
  properties.SetHorizontalPositionType(RichTextShapeRelativeHorizontalPosition::Column);
  int32_t offset = 0;
  if (HitReached(DropLevel::Column)) {
    const RichTextHitTestResultCore& hit = *currentHitTestResult_;
    const int32_t left = HitReached(DropLevel::TableCell) && hit.TableCell
                             ? hit.TableCell->Left()
                             : hit.Column->Bounds.Left;
    offset = DocumentModel()->ToDocumentLayoutUnitConverter()->ToModelUnits(
        currentTopLeftCorner_.X - left);
  }
  properties.SetHorizontalOffset(offset);
}

// Alignment and type change first; when no row is found on the hit page, the stored offset stays
// as it is.
void FloatingObjectLayoutModifier::ReplaceVerticalAlignment(int32_t logPosition) {
  FloatingObjectProperties& properties = run_->GetFloatingObjectProperties();
  properties.SetVerticalPositionAlignment(RichTextShapeVerticalAlignment::None);
  properties.SetVerticalPositionType(RichTextShapeRelativeVerticalPosition::Paragraph);
  int32_t rowTop = 0;
  if (!HitReached(DropLevel::Row) || !FindRowTopOnHitPage(logPosition, rowTop)) return;
  FloatingObjectTargetPlacementInfo info = CreatePlacementInfo();
  info.OriginY = rowTop;
  properties.SetVerticalOffset(
      ObjectVerticalPositionCalculator(DocumentModel()->ToDocumentLayoutUnitConverter())
          .CalculateFloatingObjectOffsetY(RichTextShapeRelativeVerticalPosition::Paragraph,
                                          currentHitTestResult_->LogicalPoint.Y, info));
}

// Describes the hit place in the form the position calculators expect. Inside a cell, the cell's
// rectangle stands for the page, the text area and the columns. The origins are left for the
// caller to fill in, and a hit result must exist.
FloatingObjectTargetPlacementInfo FloatingObjectLayoutModifier::CreatePlacementInfo() const {
  FloatingObjectTargetPlacementInfo info;
  info.Init();
  const RichTextHitTestResultCore& hit = *currentHitTestResult_;
  if (HitReached(DropLevel::TableCell) && hit.TableCell) {
    const core::Rect cell = hit.TableCell->GetBounds();
    info.PageBounds = cell;
    info.PageClientBounds = cell;
    info.ColumnBounds = cell;
    info.OriginalColumnBounds = cell;
  } else {
    info.PageBounds = hit.Page->Bounds;
    info.PageClientBounds = hit.Page->ClientBounds;
    info.ColumnBounds = hit.Column->Bounds;
  }
  info.PageIndex = hit.Page->PageIndex;
  return info;
}

}  // namespace qv::wp
