// The changes an update batch of the full model collects.
#include "wordprocessor/model/story/document_model_deferred_changes.h"

#include <algorithm>

#include "wordprocessor/model/story/document_intervals.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/footnotes.h"

namespace qv::wp {

namespace deferred_changes_impl {

using A = DocumentModelChangeAction;

// Shared by the insertion types below. It holds the primary and secondary layout resets, so an
// insertion widens the changed range, but it raises neither a selection nor a content event by
// itself.
constexpr DocumentModelChangeActions kInsert{A::Redraw,
                                             A::ResetPrimaryLayout,
                                             A::ResetSecondaryLayout,
                                             A::ResetSelectionLayout,
                                             A::ResetCaretInputPositionFormatting,
                                             A::ResetIgnoredList,
                                             A::ResetRuler};

// Asks for a reset of all primary layout in place of the plain primary reset;
// ShouldUpdatePositions accepts either, so loading or creating a document still moves the changed
// range.
constexpr DocumentModelChangeActions kNewDocument{A::Redraw,
                                                  A::ResetAllPrimaryLayout,
                                                  A::ResetSelectionLayout,
                                                  A::ResetCaretInputPositionFormatting,
                                                  A::RaiseSelectionChanged,
                                                  A::RaiseContentChanged,
                                                  A::ScrollToBeginOfDocument,
                                                  A::ResetIgnoredList,
                                                  A::ForceResetHorizontalRuler,
                                                  A::ForceResetVerticalRuler,
                                                  A::Fields};

// The common part of run splits and joins, of deletion and of switching field codes. An action
// added here reaches all of those types.
constexpr DocumentModelChangeActions kLayoutOfRuns{A::Redraw, A::ResetPrimaryLayout,
                                                   A::ResetSecondaryLayout, A::ResetSelectionLayout,
                                                   A::ResetCaretInputPositionFormatting};

}  // namespace deferred_changes_impl

DocumentModelChangeActions GetChangeActions(DocumentModelChangeType changeType) {
  using namespace deferred_changes_impl;
  using T = DocumentModelChangeType;
  // There is no default label, so a compiler that warns about unhandled enumerators can point out
  // a new change type. A value without a case falls through to the empty set at the end.
  switch (changeType) {
    case T::None:
      return {};
    case T::InsertParagraph:
    case T::InsertText:
    case T::InsertInlinePicture:
    case T::InsertInlineCustomObject:
    case T::InsertFloatingObjectAnchor:
    case T::InsertSection:
      return kInsert;
    case T::ModifySection:
      return {A::Redraw,
              A::ResetPrimaryLayout,
              A::ResetSecondaryLayout,
              A::ResetSelectionLayout,
              A::RaiseContentChanged,
              A::ResetIgnoredList,
              A::ForceResetHorizontalRuler,
              A::ForceResetVerticalRuler};
    case T::CreateEmptyDocument:
      return kNewDocument | DocumentModelChangeActions{A::RaiseEmptyDocumentCreated};
    case T::LoadNewDocument:
      return kNewDocument | DocumentModelChangeActions{A::RaiseDocumentLoaded};
    case T::DeleteContent:
      return kLayoutOfRuns | DocumentModelChangeActions{A::RaiseSelectionChanged,
                                                        A::RaiseContentChanged, A::ResetIgnoredList,
                                                        A::ForceResetHorizontalRuler,
                                                        A::ForceResetVerticalRuler};
    case T::JoinRun:
    case T::SplitRun:
      return kLayoutOfRuns;
    case T::ToggleFieldCodes:
      return kLayoutOfRuns |
             DocumentModelChangeActions{A::ResetIgnoredList, A::ValidateSelectionInterval};
    case T::ToggleFieldLocked:
      // Locking a field leaves primary and secondary layout alone, so this change redraws without
      // moving the changed range.
      return {A::Redraw, A::ResetSelectionLayout, A::ResetCaretInputPositionFormatting};
    case T::Fields:
      return {A::Fields};
  }
  return {};
}

DocumentModelDeferredChanges::DocumentModelDeferredChanges(wp::DocumentModel* documentModel)
    : SimpleDocumentModelDeferredChanges(documentModel) {
  // The main story must already hold at least one paragraph, since the start is taken from index
  // Count() - 1, which would be -1 for an empty list.
  CustomPieceTable* main = documentModel->MainPart();
  // An inverted range: the first change with layout actions narrows it in from both ends.
  changeStart_ = DocumentModelPosition::FromParagraphEnd(main, main->Paragraphs().Count() - 1);
  changeEnd_ = DocumentModelPosition::FromParagraphStart(main, 0);
  // The anchors are built once both positions have their values. Structure notifications later
  // move the two ends through these anchors alone.
  startAnchor_ = std::make_unique<DocumentModelPositionAnchor>(changeStart_);
  endAnchor_ = std::make_unique<DocumentModelPositionAnchor>(changeEnd_);
  // Takes the selection length at the start of the batch as the baseline.
  ResetSelectionState();
}

// Defined here because the header merely forward-declares DocumentModelPositionAnchor, and a
// unique_ptr needs the complete type to delete it.
DocumentModelDeferredChanges::~DocumentModelDeferredChanges() = default;

// Compares identity with the main part the model has at the moment of the call, not with a pointer
// kept since construction.
bool DocumentModelDeferredChanges::IsMain(const CustomPieceTable* pieceTable) const {
  return pieceTable == DocumentModel()->MainPart();
}

bool DocumentModelDeferredChanges::ReportsMainStoryRange(const CustomPieceTable* pieceTable) const {
  if (IsMain(pieceTable)) return true;
  const ContentTypeBase* type = pieceTable->ContentType();
  // A story without a content type does not move the range; ApplyChanges still lists it among the
  // additional stories.
  if (!type) return false;
  // A header or footer reports the runs of the sections that show it.
  if (type->IsHeaderFooter()) return true;
  // The cast gives null for a content type that is no note, and the answer is then false. A note
  // decides for itself whether its run indexes refer to the main story.
  const auto* note = dynamic_cast<const FootNoteBase*>(type);
  return note && note->ReportsMainStoryRunRanges();
}

bool DocumentModelDeferredChanges::ShouldUpdatePositions(DocumentModelChangeActions actions) {
  using A = DocumentModelChangeAction;
  return actions.Contains(A::ResetPrimaryLayout) || actions.Contains(A::ResetAllPrimaryLayout) ||
         actions.Contains(A::ResetSecondaryLayout);
}

void DocumentModelDeferredChanges::ApplyChanges(CustomPieceTable* pieceTable,
                                                DocumentModelChangeActions actions,
                                                int32_t startRunIndex, int32_t endRunIndex) {
  using A = DocumentModelChangeAction;
  // The resets go before the union and before the range test, so a suppressed change leaves no
  // trace of them in either. For example, {Redraw, ResetPrimaryLayout} becomes {Redraw}, while a
  // selection layout reset stays. The set is passed by value, so the caller's own copy keeps its
  // actions.
  if (DocumentModel()->SuppressPerformLayout()) {
    actions.Exclude(A::ResetPrimaryLayout);
    actions.Exclude(A::ResetAllPrimaryLayout);
    actions.Exclude(A::ResetSecondaryLayout);
  }
  // The union just grows here: a layout reset collected before suppression was switched on remains
  // in the batch.
  changeActions_ |= actions;
  // Notes the first run alone, even when the change covers several, in the list that belongs to
  // this story. Nothing is noted while content is being set.
  if (actions.Contains(A::SplitRunByCharset) && !IsSetContentMode())
    GetRunIndicesForSplit(pieceTable).Add(startRunIndex);
  // The range lies in the main story: a header, footer or note reports its changes as a
  // range of the main story (where its layout lives); run indexes of the other stories name
  // other runs (those stories are laid out anew whole, below), so they do not move it.
  if (ShouldUpdatePositions(actions) && ReportsMainStoryRange(pieceTable)) {
    // Clamping needs at least one run in the main story, or the upper bound would fall below zero.
    // With ten runs the last index is 9, so a start of -1 becomes 0 and a start of 40 becomes 9.
    const int32_t lastRun = changeEnd_.PieceTable->Runs().Count() - 1;
    const int32_t start = std::clamp(startRunIndex, 0, lastRun);
    // The start moves towards the beginning only. If it stands in run 5 at offset 3, a change from
    // run 5 takes it back to offset 0 of that run, which the index comparison alone would miss; a
    // change from run 7 leaves it where it is.
    if (start < changeStart_.RunIndex ||
        (start == changeStart_.RunIndex && changeStart_.RunOffset() != 0))
      changeStart_.SetRunStart(start);
    // The raw index is compared and clamped afterwards, so an end past the story still counts:
    // with last run 9 and the end in run 4, an index of 20 gives the end of run 9. Equality has to
    // pass as well, because the end may stand at the start of that same run, as it can right after
    // construction.
    if (endRunIndex >= changeEnd_.RunIndex)
      changeEnd_.SetRunEnd(std::clamp(endRunIndex, 0, lastRun));
  }
  // Done whatever the actions are, and also for stories that have just moved the main range, so a
  // changed header can appear in both places.
  if (!IsMain(pieceTable)) AddAdditionalChangedPieceTable(pieceTable);
}

void DocumentModelDeferredChanges::NoteMainStructureChange(const CustomPieceTable* pieceTable,
                                                           int32_t paragraphIndex) {
  // Told before or after the story's paragraph list changes: the count may still hold a
  // paragraph about to go, one too many, which the margin the reader adds covers.
  const int32_t fromEnd = pieceTable->Paragraphs().Count() - std::max(paragraphIndex, 0);
  // The minimum keeps the change nearest to the story's end. With ten paragraphs, a change at
  // paragraph 7 gives 3 (paragraphs 7, 8 and 9); a later one at paragraph 2 would give 8 and
  // leaves 3 in place. The inner max stops an index beyond the current count from giving a
  // negative distance.
  paragraphsFromLastStructureChangeToEnd_ =
      std::min(paragraphsFromLastStructureChangeToEnd_, std::max(fromEnd, 0));
}

void DocumentModelDeferredChanges::AddAdditionalChangedPieceTable(CustomPieceTable* pieceTable) {
  // The insertion succeeds on the first report of a story alone, so the vector stays free of
  // duplicates and keeps the order of first reports, which the set cannot give.
  if (additionalChangedSet_.insert(pieceTable).second)
    additionalChangedPieceTables_.push_back(pieceTable);
}

void DocumentModelDeferredChanges::SetChangeParagraphStart(int32_t paragraphIndex) {
  // Sets the start outright, where ApplyChanges can just move it backwards, so this call may also
  // narrow the range. The index is passed on without clamping.
  changeStart_.SetParagraphStart(paragraphIndex);
}

void DocumentModelDeferredChanges::SetChangeParagraphEnd(int32_t paragraphIndex) {
  // Replaces the end in the same direct way and does not compare it with the start.
  changeEnd_.SetParagraphEnd(paragraphIndex);
}

bool DocumentModelDeferredChanges::SelectionChanged() const {
  // Answers from the flag alone; the stored selection length is not compared here.
  return selectionChanged_;
}

void DocumentModelDeferredChanges::ResetSelectionState() {
  // Length and flag are renewed together, so what is reported afterwards refers to the selection
  // as it is now.
  StoreSelectionLength();
  selectionChanged_ = false;
}

// Structure notifications: the story's split requests first, then the range ends.

void DocumentModelDeferredChanges::OnParagraphInserted(CustomPieceTable* pieceTable,
                                                       int32_t sectionIndex, int32_t paragraphIndex,
                                                       int32_t runIndex, TableCell* cell,
                                                       bool isParagraphMerged,
                                                       int32_t actualParagraphIndex, int32_t id) {
  // Runs before the test for the main story because each story has split requests of its own,
  // counted in its own run indexes.
  GetRunIndicesForSplit(pieceTable)
      .OnParagraphInserted(pieceTable, sectionIndex, paragraphIndex, runIndex, cell,
                           isParagraphMerged, actualParagraphIndex, id);
  // Indexes of another story name other runs and paragraphs, so passing them to the anchors would
  // shift the main range wrongly.
  if (!IsMain(pieceTable)) return;
  NoteMainStructureChange(pieceTable, paragraphIndex);
  // Both ends receive the same notification, and each anchor works out its own shift. The batch's
  // actions are not touched here; those arrive through ApplyChanges.
  startAnchor_->OnParagraphInserted(pieceTable, sectionIndex, paragraphIndex, runIndex, cell,
                                    isParagraphMerged, actualParagraphIndex, id);
  endAnchor_->OnParagraphInserted(pieceTable, sectionIndex, paragraphIndex, runIndex, cell,
                                  isParagraphMerged, actualParagraphIndex, id);
}

void DocumentModelDeferredChanges::OnParagraphRemoved(CustomPieceTable* pieceTable,
                                                      int32_t sectionIndex, int32_t paragraphIndex,
                                                      int32_t runIndex, int32_t id) {
  // A waiting request is held as a run index, so it has to follow each removal or it would name a
  // different run when the batch ends.
  GetRunIndicesForSplit(pieceTable)
      .OnParagraphRemoved(pieceTable, sectionIndex, paragraphIndex, runIndex, id);
  if (!IsMain(pieceTable)) return;
  NoteMainStructureChange(pieceTable, paragraphIndex);
  startAnchor_->OnParagraphRemoved(pieceTable, sectionIndex, paragraphIndex, runIndex, id);
  endAnchor_->OnParagraphRemoved(pieceTable, sectionIndex, paragraphIndex, runIndex, id);
}

void DocumentModelDeferredChanges::OnParagraphMerged(CustomPieceTable* pieceTable,
                                                     int32_t sectionIndex, int32_t paragraphIndex,
                                                     int32_t runIndex, int32_t id) {
  GetRunIndicesForSplit(pieceTable)
      .OnParagraphMerged(pieceTable, sectionIndex, paragraphIndex, runIndex, id);
  if (!IsMain(pieceTable)) return;
  NoteMainStructureChange(pieceTable, paragraphIndex);
  startAnchor_->OnParagraphMerged(pieceTable, sectionIndex, paragraphIndex, runIndex, id);
  endAnchor_->OnParagraphMerged(pieceTable, sectionIndex, paragraphIndex, runIndex, id);
}

void DocumentModelDeferredChanges::OnRunInserted(CustomPieceTable* pieceTable,
                                                 int32_t paragraphIndex, int32_t newRunIndex,
                                                 int32_t length, int32_t id) {
  GetRunIndicesForSplit(pieceTable)
      .OnRunInserted(pieceTable, paragraphIndex, newRunIndex, length, id);
  if (!IsMain(pieceTable)) return;
  // The number of paragraphs stays the same here, yet the paragraph's content differs from what
  // the batch started with, so it must count. A run inserted in the last paragraph gives a
  // distance of 1.
  NoteMainStructureChange(pieceTable, paragraphIndex);
  startAnchor_->OnRunInserted(pieceTable, paragraphIndex, newRunIndex, length, id);
  endAnchor_->OnRunInserted(pieceTable, paragraphIndex, newRunIndex, length, id);
}

void DocumentModelDeferredChanges::OnRunRemoved(CustomPieceTable* pieceTable,
                                                int32_t paragraphIndex, int32_t runIndex,
                                                int32_t length, int32_t id) {
  GetRunIndicesForSplit(pieceTable).OnRunRemoved(pieceTable, paragraphIndex, runIndex, length, id);
  if (!IsMain(pieceTable)) return;
  NoteMainStructureChange(pieceTable, paragraphIndex);
  startAnchor_->OnRunRemoved(pieceTable, paragraphIndex, runIndex, length, id);
  endAnchor_->OnRunRemoved(pieceTable, paragraphIndex, runIndex, length, id);
}

void DocumentModelDeferredChanges::OnRunSplit(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                                              int32_t runIndex, int32_t splitOffset) {
  // A split leaves the text as it was but raises the index of each later run by one, so waiting
  // requests and both ends have to be told.
  GetRunIndicesForSplit(pieceTable).OnRunSplit(pieceTable, paragraphIndex, runIndex, splitOffset);
  if (!IsMain(pieceTable)) return;
  NoteMainStructureChange(pieceTable, paragraphIndex);
  startAnchor_->OnRunSplit(pieceTable, paragraphIndex, runIndex, splitOffset);
  endAnchor_->OnRunSplit(pieceTable, paragraphIndex, runIndex, splitOffset);
}

void DocumentModelDeferredChanges::OnRunJoined(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                                               int32_t joinedRunIndex, int32_t splitOffset,
                                               int32_t tailRunLength) {
  // A join lowers the later run indexes again. The split offset and tail length tell where the
  // former second run began and how long it was.
  GetRunIndicesForSplit(pieceTable)
      .OnRunJoined(pieceTable, paragraphIndex, joinedRunIndex, splitOffset, tailRunLength);
  if (!IsMain(pieceTable)) return;
  NoteMainStructureChange(pieceTable, paragraphIndex);
  startAnchor_->OnRunJoined(pieceTable, paragraphIndex, joinedRunIndex, splitOffset, tailRunLength);
  endAnchor_->OnRunJoined(pieceTable, paragraphIndex, joinedRunIndex, splitOffset, tailRunLength);
}

void DocumentModelDeferredChanges::OnRunMerged(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                                               int32_t runIndex, int32_t deltaRunLength) {
  GetRunIndicesForSplit(pieceTable)
      .OnRunMerged(pieceTable, paragraphIndex, runIndex, deltaRunLength);
  if (!IsMain(pieceTable)) return;
  NoteMainStructureChange(pieceTable, paragraphIndex);
  // The notification names one run and a length difference, which matters to an end that stands
  // inside that run.
  startAnchor_->OnRunMerged(pieceTable, paragraphIndex, runIndex, deltaRunLength);
  endAnchor_->OnRunMerged(pieceTable, paragraphIndex, runIndex, deltaRunLength);
}

void DocumentModelDeferredChanges::OnRunUnmerged(CustomPieceTable* pieceTable,
                                                 int32_t paragraphIndex, int32_t runIndex,
                                                 int32_t deltaRunLength) {
  GetRunIndicesForSplit(pieceTable)
      .OnRunUnmerged(pieceTable, paragraphIndex, runIndex, deltaRunLength);
  if (!IsMain(pieceTable)) return;
  NoteMainStructureChange(pieceTable, paragraphIndex);
  startAnchor_->OnRunUnmerged(pieceTable, paragraphIndex, runIndex, deltaRunLength);
  endAnchor_->OnRunUnmerged(pieceTable, paragraphIndex, runIndex, deltaRunLength);
}

}  // namespace qv::wp
