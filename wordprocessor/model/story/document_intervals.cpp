// Position anchors, document intervals and interval collections.
#include "wordprocessor/model/story/document_intervals.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/story/simple_piece_table.h"

namespace qv::wp {

// Anchors.

DocumentModelPositionAnchor::DocumentModelPositionAnchor(DocumentModelPosition& position)
    : DocumentModelPositionAnchor(position, nullptr) {}

// The anchor edits the given position in place and borrows the id list, so both must outlive it.
DocumentModelPositionAnchor::DocumentModelPositionAnchor(DocumentModelPosition& position,
                                                         NotificationIdList* notChangeIds)
    : position_(position), notChangeIds_(notChangeIds) {}

DocumentModelPositionAnchor::~DocumentModelPositionAnchor() = default;

// A listed id holds the position where it is. Id 0 stands for no history step and does not hold
// anything.
bool DocumentModelPositionAnchor::MayMove(int32_t id) const {
  return !notChangeIds_ || id == 0 ||
         !std::binary_search(notChangeIds_->begin(), notChangeIds_->end(), id);
}

// Keeps the list ascending and free of duplicates, which the binary searches in this code depend
// on.
void AddNotificationId(NotificationIdList& ids, int32_t id) {
  if (id == 0) return;
  // The ends first: where nearly every id goes.
  if (ids.empty() || id > ids.back()) {
    ids.push_back(id);
    return;
  }
  if (id < ids.front()) {
    ids.push_front(id);
    return;
  }
  // Here the id lies between the first and last entries, so the iterator cannot be end(). Adding 5
  // to 3, 7, 9 gives 3, 5, 7, 9; adding 7 changes nothing.
  const auto it = std::lower_bound(ids.begin(), ids.end(), id);
  if (*it != id) ids.insert(it, id);
}

// Without a borrowed list the anchor makes its own, which dies with it; DocumentInterval::Update
// copies it into the interval before that.
void DocumentModelPositionAnchor::AddNotChangeId(int32_t id) {
  if (id == 0) return;
  if (!notChangeIds_) {
    ownedIds_ = std::make_unique<NotificationIdList>();
    notChangeIds_ = ownedIds_.get();
  }
  AddNotificationId(*notChangeIds_, id);
}

void DocumentModelPositionAnchor::OnParagraphInserted(CustomPieceTable* pieceTable, int32_t,
                                                      int32_t paragraphIndex, int32_t runIndex,
                                                      TableCell*, bool, int32_t, int32_t id) {
  if (!Handles(pieceTable)) return;
  // The flag describes the latest notification alone, so it is cleared before each decision.
  positionChanged_ = false;
  // Moves when the position is in a later paragraph, in a later run, or in the mark's own run,
  // unless in that last case the step is one that holds it.
  if (paragraphIndex < position_.ParagraphIndex || runIndex < position_.RunIndex ||
      (runIndex == position_.RunIndex && MayMove(id))) {
    ++position_.ParagraphIndex;
    positionChanged_ = true;
  }
}

// Later paragraphs move up by one. A position in the removed paragraph keeps its index and notes
// the step, so that undoing it under the same id does not push the position on.
void DocumentModelPositionAnchor::OnParagraphRemoved(CustomPieceTable* pieceTable, int32_t,
                                                     int32_t paragraphIndex, int32_t, int32_t id) {
  if (!Handles(pieceTable)) return;
  positionChanged_ = false;
  if (paragraphIndex < position_.ParagraphIndex && position_.ParagraphIndex > 0) {
    --position_.ParagraphIndex;
    positionChanged_ = true;
  } else if (paragraphIndex == position_.ParagraphIndex) {
    AddNotChangeId(id);
  }
}

// Takes the merge point as a paragraph and a run. For paragraph 3 at run 10, a position in
// paragraph 3, run 8 stays, one in run 12 goes to paragraph 2, and one in paragraph 5 goes to 4.
void DocumentModelPositionAnchor::OnParagraphMerged(CustomPieceTable* pieceTable, int32_t,
                                                    int32_t paragraphIndex, int32_t runIndex,
                                                    int32_t id) {
  if (!Handles(pieceTable)) return;
  positionChanged_ = false;
  if (paragraphIndex == position_.ParagraphIndex && position_.RunIndex < runIndex) return;
  if (paragraphIndex > position_.ParagraphIndex) {
    // At the merge run but still in the preceding paragraph: the position does not move now, and
    // the noted id keeps it there when the step is undone.
    if (paragraphIndex == position_.ParagraphIndex + 1 && runIndex == position_.RunIndex)
      AddNotChangeId(id);
    return;
  }
  // Reached by later paragraphs and by the merged paragraph from the merge run onward. The test
  // keeps the index from going below 0.
  if (position_.ParagraphIndex >= 1) {
    --position_.ParagraphIndex;
    positionChanged_ = true;
  }
}

void DocumentModelPositionAnchor::OnRunInserted(CustomPieceTable* pieceTable, int32_t,
                                                int32_t newRunIndex, int32_t length, int32_t id) {
  if (!Handles(pieceTable)) return;
  positionChanged_ = false;
  // A position at the new run's index moves after the inserted text even at offset 0, unlike a
  // bookmark edge, unless the id is on its list.
  if (newRunIndex < position_.RunIndex || (newRunIndex == position_.RunIndex && MayMove(id))) {
    ++position_.RunIndex;
    position_.RunStartLogPosition += length;
    position_.LogPosition += length;
    positionChanged_ = true;
  }
}

// A position inside the removed run falls to the run's start; one already there notes the step
// instead. Undoing it inserts the run at the same index under the same id, and MayMove then keeps
// the position before the restored text.
void DocumentModelPositionAnchor::OnRunRemoved(CustomPieceTable* pieceTable, int32_t,
                                               int32_t runIndex, int32_t length, int32_t id) {
  if (!Handles(pieceTable)) return;
  positionChanged_ = false;
  if (runIndex == position_.RunIndex) {
    if (position_.RunOffset() == 0)
      AddNotChangeId(id);
    else
      position_.LogPosition = position_.RunStartLogPosition;
    // Reported as changed even at offset 0, where the numbers are the same but the run under the
    // position is another one.
    positionChanged_ = true;
  } else if (runIndex < position_.RunIndex) {
    --position_.RunIndex;
    position_.RunStartLogPosition -= length;
    position_.LogPosition -= length;
    positionChanged_ = true;
  }
}

// Splitting adds no text, so the log position is untouched. If run 4 starts at 100 and is split at
// offset 6, position 108 goes to run 5 with its run start at 106.
void DocumentModelPositionAnchor::OnRunSplit(CustomPieceTable* pieceTable, int32_t,
                                             int32_t runIndex, int32_t splitOffset) {
  if (!Handles(pieceTable)) return;
  positionChanged_ = false;
  if (runIndex < position_.RunIndex) {
    ++position_.RunIndex;
    positionChanged_ = true;
  } else if (runIndex == position_.RunIndex && position_.RunOffset() >= splitOffset) {
    // Adds the length of the first half, so the notification has to arrive after the run has been
    // split.
    position_.RunStartLogPosition += pieceTable->Runs().Items(runIndex)->GetLength();
    ++position_.RunIndex;
    positionChanged_ = true;
  }
}

void DocumentModelPositionAnchor::OnRunJoined(CustomPieceTable* pieceTable, int32_t,
                                              int32_t joinedRunIndex, int32_t,
                                              int32_t tailRunLength) {
  if (!Handles(pieceTable)) return;
  positionChanged_ = false;
  // The position was in the tail run, which is now part of the joined one. For a head of 6 and a
  // tail of 4 the joined length is 10, so a run start of 106 drops by 10 - 4 to 100. The run list
  // must already hold the joined run.
  if (position_.RunIndex == joinedRunIndex + 1) {
    --position_.RunIndex;
    position_.RunStartLogPosition -=
        pieceTable->Runs().Items(joinedRunIndex)->GetLength() - tailRunLength;
    positionChanged_ = true;
  } else if (joinedRunIndex < position_.RunIndex) {
    // Runs beyond the tail lose one index but keep their text offsets.
    --position_.RunIndex;
    positionChanged_ = true;
  }
}

void DocumentModelPositionAnchor::OnRunMerged(CustomPieceTable* pieceTable, int32_t,
                                              int32_t runIndex, int32_t deltaRunLength) {
  if (!Handles(pieceTable)) return;
  positionChanged_ = false;
  // A position in the changed run itself stays, whatever its offset; text in later runs slides by
  // the delta.
  if (runIndex < position_.RunIndex) {
    position_.LogPosition += deltaRunLength;
    position_.RunStartLogPosition += deltaRunLength;
    positionChanged_ = true;
  }
}

void DocumentModelPositionAnchor::OnRunUnmerged(CustomPieceTable* pieceTable, int32_t paragraph,
                                                int32_t runIndex, int32_t deltaRunLength) {
  // The delta is added as it comes, so its sign must already tell whether the text after the run
  // moves forward or back.
  OnRunMerged(pieceTable, paragraph, runIndex, deltaRunLength);
}

// Intervals.

CustomDocumentInterval::CustomDocumentInterval(SimplePieceTable* pieceTable)
    : pieceTable_(pieceTable), interval_(pieceTable) {}

CustomDocumentInterval::~CustomDocumentInterval() = default;

SimpleDocumentModel* CustomDocumentInterval::DocumentModel() const {
  return pieceTable_->DocumentModel();
}

// The end may lie before the start, hence the absolute value.
int32_t CustomDocumentInterval::Length() const {
  return std::abs(End() - Start());
}

// The owed group move is settled first. Otherwise the comparison would see a stale position, and
// the move would later be added on top of the new one. Setting an equal position notifies nobody.
void CustomDocumentInterval::SetStartCore(const DocumentModelPosition& position) {
  ResolvePendingShift();
  NoteMayChange();
  if (position == interval_.Start) return;
  interval_.Start = position;
  OnChanged(true, false);
}

void CustomDocumentInterval::SetEndCore(const DocumentModelPosition& position) {
  ResolvePendingShift();
  NoteMayChange();
  if (position == interval_.End) return;
  interval_.End = position;
  OnChanged(false, true);
}

// Compares log positions alone, so an equal value also skips the recomputation of run and
// paragraph. The update runs before OnChanged, so a handler sees the recomputed start unless a
// subclass defers it.
void CustomDocumentInterval::SetStartLogPosition(int32_t logPosition) {
  ResolvePendingShift();
  NoteMayChange();
  if (logPosition == interval_.Start.LogPosition) return;
  interval_.Start.LogPosition = logPosition;
  UpdateStartPosition();
  OnChanged(true, false);
}

void CustomDocumentInterval::SetEndLogPosition(int32_t logPosition) {
  ResolvePendingShift();
  NoteMayChange();
  if (logPosition == interval_.End.LogPosition) return;
  interval_.End.LogPosition = logPosition;
  UpdateEndPosition();
  OnChanged(false, true);
}

// Re-derives the start from its log position; an owed move has to be taken up before that position
// is read.
void CustomDocumentInterval::UpdateStartPosition() {
  ResolvePendingShift();
  NoteMayChange();
  pieceTable_->CalculateRunInfoStart(interval_.Start.LogPosition, interval_);
}

void CustomDocumentInterval::UpdateEndPosition() {
  ResolvePendingShift();
  NoteMayChange();
  pieceTable_->CalculateRunInfoEnd(interval_.End.LogPosition, interval_);
}

// One call to OnChangedCore covers both ends, and none is made when neither moved.
void CustomDocumentInterval::OnChanged(bool startChanged, bool endChanged) {
  if (startChanged || endChanged) OnChangedCore();
}

// Works on normalized ends, so a reversed interval is compared by the stretch it covers. Null is
// contained in nothing.
bool CustomDocumentInterval::Contains(const CustomDocumentInterval* interval) const {
  return interval && Contains(interval->NormalizedStart(), interval->NormalizedEnd());
}

bool CustomDocumentInterval::IntersectsWith(const CustomDocumentInterval* interval) const {
  return interval && IntersectsWith(interval->NormalizedStart(), interval->NormalizedEnd());
}

bool CustomDocumentInterval::IntersectsWithExcludingBounds(
    const CustomDocumentInterval* interval) const {
  if (!interval) return false;
  // Two empty intervals at the same place count as overlapping, though the strict comparisons
  // below would deny it.
  if (Length() == 0 && interval->Length() == 0 && NormalizedStart() == interval->NormalizedStart())
    return true;
  // Strict on both sides: 2–5 and 5–8 do not overlap, while an empty interval at 5 does overlap
  // 2–8.
  return NormalizedStart() < interval->NormalizedEnd() &&
         interval->NormalizedStart() < NormalizedEnd();
}

// This handler and those below filter by story: a change in another story must not move this
// interval. Matching ones go to the virtual methods, where a subclass such as BookmarkBase puts
// its own edge rules.
void CustomDocumentInterval::OnParagraphInserted(CustomPieceTable* pieceTable, int32_t section,
                                                 int32_t paragraph, int32_t run, TableCell* cell,
                                                 bool merged, int32_t actual, int32_t id) {
  if (pieceTable == pieceTable_)
    ParagraphInserted(section, paragraph, run, cell, merged, actual, id);
}

void CustomDocumentInterval::OnParagraphRemoved(CustomPieceTable* pieceTable, int32_t section,
                                                int32_t paragraph, int32_t run, int32_t id) {
  if (pieceTable == pieceTable_) ParagraphRemoved(section, paragraph, run, id);
}

void CustomDocumentInterval::OnParagraphMerged(CustomPieceTable* pieceTable, int32_t section,
                                               int32_t paragraph, int32_t run, int32_t id) {
  if (pieceTable == pieceTable_) ParagraphMerged(section, paragraph, run, id);
}

void CustomDocumentInterval::OnRunInserted(CustomPieceTable* pieceTable, int32_t paragraph,
                                           int32_t run, int32_t length, int32_t id) {
  if (pieceTable == pieceTable_) RunInserted(paragraph, run, length, id);
}

void CustomDocumentInterval::OnRunRemoved(CustomPieceTable* pieceTable, int32_t paragraph,
                                          int32_t run, int32_t length, int32_t id) {
  if (pieceTable == pieceTable_) RunRemoved(paragraph, run, length, id);
}

void CustomDocumentInterval::OnRunSplit(CustomPieceTable* pieceTable, int32_t paragraph,
                                        int32_t run, int32_t offset) {
  if (pieceTable == pieceTable_) RunSplit(paragraph, run, offset);
}

void CustomDocumentInterval::OnRunJoined(CustomPieceTable* pieceTable, int32_t paragraph,
                                         int32_t run, int32_t offset, int32_t tail) {
  if (pieceTable == pieceTable_) RunJoined(paragraph, run, offset, tail);
}

void CustomDocumentInterval::OnRunMerged(CustomPieceTable* pieceTable, int32_t paragraph,
                                         int32_t run, int32_t delta) {
  if (pieceTable == pieceTable_) RunMerged(paragraph, run, delta);
}

void CustomDocumentInterval::OnRunUnmerged(CustomPieceTable* pieceTable, int32_t paragraph,
                                           int32_t run, int32_t delta) {
  if (pieceTable == pieceTable_) RunUnmerged(paragraph, run, delta);
}

void CustomDocumentInterval::OnFieldRemoved(CustomPieceTable* pieceTable, int32_t fieldIndex) {
  if (pieceTable == pieceTable_) FieldRemoved(fieldIndex);
}

void CustomDocumentInterval::OnFieldInserted(CustomPieceTable* pieceTable, int32_t fieldIndex) {
  if (pieceTable == pieceTable_) FieldInserted(fieldIndex);
}

// Intervals that follow the story.

namespace document_intervals_impl {
// A deep copy, needed because an anchor's own list is destroyed with the anchor at the end of
// Update.
std::unique_ptr<NotificationIdList> CopyOf(const NotificationIdList* ids) {
  return ids ? std::make_unique<NotificationIdList>(*ids) : nullptr;
}
}  // namespace document_intervals_impl

// Puts temporary anchors on the two ends, lets the caller send one notification to each, then
// stores new id lists and reports once. Changes that carry no history id pass false for withIds.
template <typename Notify>
void DocumentInterval::Update(bool withIds, const Notify& notify) {
  DocumentModelPositionAnchor start(Interval().Start, withIds ? NotChangedStartIds() : nullptr);
  DocumentModelPositionAnchor end(Interval().End, withIds ? NotChangedEndIds() : nullptr);
  notify(start);
  notify(end);
  // Just the lists an anchor created have to be stored; borrowed ones were changed in place.
  if (withIds) {
    // The anchors extended the lists in place, or made their own when there were none.
    if (start.IsOwnerOfNotChangeNotificationIds())
      SetNotChangedStartIds(document_intervals_impl::CopyOf(start.NotChangeNotificationIds()));
    if (end.IsOwnerOfNotChangeNotificationIds())
      SetNotChangedEndIds(document_intervals_impl::CopyOf(end.NotChangeNotificationIds()));
  }
  // Comes after the id lists are stored, so a handler finds the interval complete.
  OnChanged(start.PositionChanged(), end.PositionChanged());
}

void DocumentInterval::ParagraphInserted(int32_t section, int32_t paragraph, int32_t run,
                                         TableCell* cell, bool merged, int32_t actual, int32_t id) {
  // Both ends move (an insertion before or at a caret, every paragraph of a copy or a
  // paste): each to the next paragraph, as its anchor would move it.
  if (BothEndsMoveOnInsertion(run, id)) {
    ++Interval().Start.ParagraphIndex;
    ++Interval().End.ParagraphIndex;
    OnChanged(true, true);
    return;
  }
  // Also handles what the shortcut does not test, such as an end that moves because of its
  // paragraph index and not its run.
  Update(true, [&](DocumentModelPositionAnchor& anchor) {
    anchor.OnParagraphInserted(PieceTable(), section, paragraph, run, cell, merged, actual, id);
  });
}

void DocumentInterval::ParagraphRemoved(int32_t section, int32_t paragraph, int32_t run,
                                        int32_t id) {
  // Goes through the anchors because an end in the removed paragraph has to note the step.
  Update(true, [&](DocumentModelPositionAnchor& anchor) {
    anchor.OnParagraphRemoved(PieceTable(), section, paragraph, run, id);
  });
}

void DocumentInterval::ParagraphMerged(int32_t section, int32_t paragraph, int32_t run,
                                       int32_t id) {
  // As with a removal, an end at the merge point may have to note the step, so there is no
  // shortcut.
  Update(true, [&](DocumentModelPositionAnchor& anchor) {
    anchor.OnParagraphMerged(PieceTable(), section, paragraph, run, id);
  });
}

namespace {

// What an end's anchor decides on an insertion at `run`: it moves when it lies after the
// run, or at it and the notification is not one of those that hold it in place.
bool InsertionMovesIntervalEnd(const DocumentModelPosition& end, const NotificationIdList* ids,
                               const CustomPieceTable* story, int32_t run, int32_t id) {
  // An end in a different story refuses the shortcut, and the anchors decide instead.
  if (end.PieceTable != story) return false;
  if (end.RunIndex > run) return true;
  return end.RunIndex == run &&
         (!ids || id == 0 || !std::binary_search(ids->begin(), ids->end(), id));
}

}  // namespace

// Both must move for the ends to be shifted as a pair. If just one moves the interval stretches,
// and the anchors have to treat the ends separately.
bool DocumentInterval::BothEndsMoveOnInsertion(int32_t run, int32_t id) {
  return InsertionMovesIntervalEnd(Interval().Start, NotChangedStartIds(), PieceTable(), run, id) &&
         InsertionMovesIntervalEnd(Interval().End, NotChangedEndIds(), PieceTable(), run, id);
}

// Paragraph indexes are left alone, so this suits changes of runs and text, not of paragraphs.
// Offsets within the runs stay the same.
void DocumentInterval::ShiftEnds(int32_t runDelta, int32_t logDelta) {
  for (DocumentModelPosition* position : {&Interval().Start, &Interval().End}) {
    position->RunIndex += runDelta;
    position->RunStartLogPosition += logDelta;
    position->LogPosition += logDelta;
  }
  OnChanged(true, true);
}

// With no held ids, an interval from run 4 to run 6 shifts as a whole when run 4 is inserted.
// Inserting at index 6 moves the end alone, so the new text falls inside.
void DocumentInterval::RunInserted(int32_t paragraph, int32_t run, int32_t length, int32_t id) {
  // Returns without notifying when the whole interval lies before the change.
  if (EndsBefore(run)) return;
  if (BothEndsMoveOnInsertion(run, id)) return ShiftEnds(1, length);
  Update(true, [&](DocumentModelPositionAnchor& anchor) {
    anchor.OnRunInserted(PieceTable(), paragraph, run, length, id);
  });
}

void DocumentInterval::RunRemoved(int32_t paragraph, int32_t run, int32_t length, int32_t id) {
  if (EndsBefore(run)) return;
  // No shortcut for later intervals here: the anchors decide for each end whether it moves,
  // collapses or notes the step.
  Update(true, [&](DocumentModelPositionAnchor& anchor) {
    anchor.OnRunRemoved(PieceTable(), paragraph, run, length, id);
  });
}

void DocumentInterval::RunJoined(int32_t paragraph, int32_t run, int32_t offset, int32_t tail) {
  // Positions in the head run keep index and run start, so the first run affected is the tail, at
  // run + 1.
  if (EndsBefore(run + 1)) return;
  // Both ends beyond the tail lose one run index and no text. An end in the tail itself needs a
  // new run start, which the anchors work out.
  if (EndsAfter(run + 1)) return ShiftEnds(-1, 0);
  Update(false, [&](DocumentModelPositionAnchor& anchor) {
    anchor.OnRunJoined(PieceTable(), paragraph, run, offset, tail);
  });
}

void DocumentInterval::RunSplit(int32_t paragraph, int32_t run, int32_t offset) {
  if (EndsBefore(run)) return;
  // An end in the split run must be compared with the split offset, so just intervals wholly after
  // it are shifted directly.
  if (EndsAfter(run)) return ShiftEnds(1, 0);
  Update(false, [&](DocumentModelPositionAnchor& anchor) {
    anchor.OnRunSplit(PieceTable(), paragraph, run, offset);
  });
}

void DocumentInterval::RunMerged(int32_t paragraph, int32_t run, int32_t delta) {
  // An end in the changed run does not move, so an interval reaching no further than that run is
  // left alone.
  if (EndsBefore(run + 1)) return;
  if (EndsAfter(run)) return ShiftEnds(0, delta);
  Update(false, [&](DocumentModelPositionAnchor& anchor) {
    anchor.OnRunMerged(PieceTable(), paragraph, run, delta);
  });
}

void DocumentInterval::RunUnmerged(int32_t paragraph, int32_t run, int32_t delta) {
  if (EndsBefore(run + 1)) return;
  if (EndsAfter(run)) return ShiftEnds(0, delta);
  Update(false, [&](DocumentModelPositionAnchor& anchor) {
    anchor.OnRunUnmerged(PieceTable(), paragraph, run, delta);
  });
}

// Comparer.

int DocumentIntervalComparer::Compare(const CustomDocumentInterval& x,
                                      const CustomDocumentInterval& y) {
  // Orders by the stored start and then the stored end, without normalizing a reversed interval.
  if (x.Start() != y.Start()) return x.Start() < y.Start() ? -1 : 1;
  if (x.End() != y.End()) return x.End() < y.End() ? -1 : 1;
  return 0;
}

// Collections.

DocumentIntervalCollection::~DocumentIntervalCollection() = default;

bool DocumentIntervalCollection::Handles(const CustomPieceTable* pieceTable) const {
  return pieceTable == pieceTable_;
}

// Where the interval goes is left to the virtual AddCore: in order here, united with its
// neighbours in a merging collection.
int32_t DocumentIntervalCollection::Add(std::unique_ptr<DocumentInterval> interval) {
  return AddCore(std::move(interval));
}

int32_t DocumentIntervalCollection::AddCore(std::unique_ptr<DocumentInterval> interval) {
  // After every interval that compares equal, so equal ones keep their order of addition.
  const auto it = std::upper_bound(
      items_.begin(), items_.end(), interval,
      [](const std::unique_ptr<DocumentInterval>& a, const std::unique_ptr<DocumentInterval>& b) {
        return DocumentIntervalComparer::Compare(*a, *b) < 0;
      });
  const auto index = static_cast<int32_t>(it - items_.begin());
  Insert(index, std::move(interval));
  return index;
}

// Puts the interval at the given index without checking the order; a caller outside AddCore is
// responsible for it. Handlers run when the item is already in the list.
void DocumentIntervalCollection::Insert(int32_t index, std::unique_ptr<DocumentInterval> interval) {
  InsertCore(index, std::move(interval));
  OnIntervalInserted(index);
}

void DocumentIntervalCollection::InsertCore(int32_t index,
                                            std::unique_ptr<DocumentInterval> interval) {
  // Owed moves are stored by item index, so they must be applied before the indexes shift. The new
  // interval would otherwise inherit moves made before it came.
  ApplyPendingShifts();
  if (movesInGroups_) {
    interval->shiftOwner_ = this;
    // A known widest span is raised at once to include the new interval; a negative value means
    // not measured yet, and MaxRunSpan will count it later.
    if (maxRunSpan_ >= 0) {
      const RunInfo& added = interval->interval_;
      maxRunSpan_ = std::max(maxRunSpan_, std::abs(added.End.RunIndex - added.Start.RunIndex));
      maxParagraphSpan_ = std::max(maxParagraphSpan_,
                                   std::abs(added.End.ParagraphIndex - added.Start.ParagraphIndex));
    }
  }
  items_.insert(items_.begin() + index, std::move(interval));
}

void DocumentIntervalCollection::OnIntervalInserted(int32_t index) {
  // Skips building the event arguments when nobody listens.
  if (OnInserted.Count() == 0) return;
  DocumentIntervalEventArgs args(index);
  OnInserted.Invoke(this, args);
}

void DocumentIntervalCollection::OnIntervalRemoved(int32_t index) {
  if (OnRemoved.Count() == 0) return;
  DocumentIntervalEventArgs args(index);
  OnRemoved.Invoke(this, args);
}

// Handlers are told the index the interval had, after it has left the list. With owns true it is
// already freed and the result is null.
std::unique_ptr<DocumentInterval> DocumentIntervalCollection::Delete(int32_t index, bool owns) {
  std::unique_ptr<DocumentInterval> result = DeleteCore(index, owns);
  OnIntervalRemoved(index);
  return result;
}

std::unique_ptr<DocumentInterval> DocumentIntervalCollection::DeleteCore(int32_t index, bool owns) {
  // As on insertion, the owed moves are tied to indexes; a removed interval also has to leave with
  // its true position.
  ApplyPendingShifts();
  // A bad index throws here, before the list is changed.
  std::unique_ptr<DocumentInterval> interval = std::move(items_.at(static_cast<size_t>(index)));
  // A detached interval must not go on looking to this collection for owed moves.
  if (interval && interval->shiftOwner_ == this) interval->shiftOwner_ = nullptr;
  items_.erase(items_.begin() + index);
  if (owns) interval.reset();
  return interval;
}

void DocumentIntervalCollection::ForEach(
    const std::function<void(DocumentInterval&)>& action) const {
  for (const auto& interval : items_) action(*interval);
}

// Searches by identity, so an equal but distinct interval is not found; the result is then -1.
int32_t DocumentIntervalCollection::IndexOf(const DocumentInterval* interval) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == interval) return static_cast<int32_t>(i);
  return -1;
}

// The predicate returns a negative number for an item before the target and a positive one for an
// item after it, and must agree with the list's order. When nothing matches, the complement of the
// insertion place is returned: place 2 comes back as -3, an empty list gives -1.
int32_t DocumentIntervalCollection::BinarySearch(
    const std::function<int(const DocumentInterval&)>& predicate) const {
  int32_t low = 0, high = Count() - 1;
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    const int result = predicate(*items_[static_cast<size_t>(middle)]);
    if (result == 0) return middle;
    if (result < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return ~low;
}

void DocumentIntervalCollection::OnParagraphInserted(CustomPieceTable* pieceTable, int32_t section,
                                                     int32_t paragraph, int32_t run,
                                                     TableCell* cell, bool merged, int32_t actual,
                                                     int32_t id) {
  if (!Handles(pieceTable)) return;
  // Sent just to the items near the change when moves are grouped, otherwise to all of them.
  auto notify = [&](DocumentInterval& interval) {
    interval.OnParagraphInserted(pieceTable, section, paragraph, run, cell, merged, actual, id);
  };
  // Positions in runs after the new mark's run follow it into the next paragraph.
  if (CanMoveInGroups())
    MoveInGroups(run, run, Shift{0, 0, 1}, notify);
  else
    ForEachInterval(notify);
}

void DocumentIntervalCollection::OnParagraphRemoved(CustomPieceTable* pieceTable, int32_t section,
                                                    int32_t paragraph, int32_t run, int32_t id) {
  if (!Handles(pieceTable)) return;
  auto notify = [&](DocumentInterval& interval) {
    interval.OnParagraphRemoved(pieceTable, section, paragraph, run, id);
  };
  // Positions in later paragraphs move up one paragraph.
  if (CanMoveInGroups())
    MoveInGroups(paragraph, paragraph, Shift{0, 0, -1}, notify, true);
  else
    ForEachInterval(notify);
}

void DocumentIntervalCollection::OnParagraphMerged(CustomPieceTable* pieceTable, int32_t section,
                                                   int32_t paragraph, int32_t run, int32_t id) {
  if (!Handles(pieceTable)) return;
  auto notify = [&](DocumentInterval& interval) {
    interval.OnParagraphMerged(pieceTable, section, paragraph, run, id);
  };
  // An edge in the paragraph before may remember the step; those after move up one.
  if (CanMoveInGroups())
    MoveInGroups(paragraph - 1, paragraph, Shift{0, 0, -1}, notify, true);
  else
    ForEachInterval(notify);
}

void DocumentIntervalCollection::OnRunInserted(CustomPieceTable* pieceTable, int32_t paragraph,
                                               int32_t run, int32_t length, int32_t id) {
  // Goes through the virtual method so that a subclass can replace the pass, as
  // RangePermissionCollection does with its boundaries.
  if (Handles(pieceTable)) RunInserted(paragraph, run, length, id);
}

void DocumentIntervalCollection::RunInserted(int32_t paragraph, int32_t run, int32_t length,
                                             int32_t id) {
  auto notify = [&](DocumentInterval& interval) {
    interval.OnRunInserted(pieceTable_, paragraph, run, length, id);
  };
  // Items near the run are notified one by one, since an id list or an edge rule may decide for
  // them; those after owe one run and the inserted length.
  if (CanMoveInGroups())
    MoveInGroups(run, run, Shift{1, length, 0}, notify);
  else
    ForEachInterval(notify);
}

void DocumentIntervalCollection::OnRunRemoved(CustomPieceTable* pieceTable, int32_t paragraph,
                                              int32_t run, int32_t length, int32_t id) {
  if (!Handles(pieceTable)) return;
  auto notify = [&](DocumentInterval& interval) {
    interval.OnRunRemoved(pieceTable, paragraph, run, length, id);
  };
  // An edge at the start of the next run remembers the step: only those after it move
  // as a group.
  if (CanMoveInGroups())
    MoveInGroups(run, run + 1, Shift{-1, -length, 0}, notify);
  else
    ForEachInterval(notify);
}

void DocumentIntervalCollection::OnRunSplit(CustomPieceTable* pieceTable, int32_t paragraph,
                                            int32_t run, int32_t offset) {
  if (!Handles(pieceTable)) return;
  auto notify = [&](DocumentInterval& interval) {
    interval.OnRunSplit(pieceTable, paragraph, run, offset);
  };
  // Items after the split run owe a run index and no text; an item touching it has to look at the
  // split offset.
  if (CanMoveInGroups())
    MoveInGroups(run, run, Shift{1, 0, 0}, notify);
  else
    ForEachInterval(notify);
}

void DocumentIntervalCollection::OnRunJoined(CustomPieceTable* pieceTable, int32_t paragraph,
                                             int32_t run, int32_t offset, int32_t tail) {
  if (!Handles(pieceTable)) return;
  auto notify = [&](DocumentInterval& interval) {
    interval.OnRunJoined(pieceTable, paragraph, run, offset, tail);
  };
  // The window includes the tail run, whose positions need a new run start as well as a new index.
  if (CanMoveInGroups())
    MoveInGroups(run, run + 1, Shift{-1, 0, 0}, notify);
  else
    ForEachInterval(notify);
}

void DocumentIntervalCollection::OnRunMerged(CustomPieceTable* pieceTable, int32_t paragraph,
                                             int32_t run, int32_t delta) {
  if (Handles(pieceTable)) RunMerged(paragraph, run, delta);
}

void DocumentIntervalCollection::RunMerged(int32_t paragraph, int32_t run, int32_t delta) {
  auto notify = [&](DocumentInterval& interval) {
    interval.OnRunMerged(pieceTable_, paragraph, run, delta);
  };
  // Later items owe text alone; the run count is unchanged.
  if (CanMoveInGroups())
    MoveInGroups(run, run, Shift{0, delta, 0}, notify);
  else
    ForEachInterval(notify);
}

void DocumentIntervalCollection::OnRunUnmerged(CustomPieceTable* pieceTable, int32_t paragraph,
                                               int32_t run, int32_t delta) {
  if (!Handles(pieceTable)) return;
  // Always notifies the items one by one, without owing anything to a group.
  ForEachInterval([&](DocumentInterval& interval) {
    interval.OnRunUnmerged(pieceTable, paragraph, run, delta);
  });
}

// Group moves.

void DocumentIntervalCollection::SetMovesInGroups(bool value) {
  if (value == movesInGroups_) return;
  // Settles what is owed while the items still name this collection as their owner, before either
  // the mode or the owners change.
  ApplyPendingShifts();
  movesInGroups_ = value;
  for (const auto& item : items_) {
    if (value)
      item->shiftOwner_ = this;
    else if (item->shiftOwner_ == this)
      item->shiftOwner_ = nullptr;
  }
  // Marks the spans as unmeasured; they are found again from the items at the next request.
  maxRunSpan_ = maxParagraphSpan_ = -1;
}

// Group moves rest on items being sorted by start, with run indexes that follow the same order.
bool DocumentIntervalCollection::CanMoveInGroups() const {
  if (!movesInGroups_ || items_.empty()) return false;
  // While a document is set, positions wait for UpdateIntervals: their run indexes need
  // not follow the collection's order.
  const SimpleDocumentModel* model = pieceTable_->DocumentModel();
  return !(model->IsUpdateLocked() && model->DeferredChanges() &&
           model->DeferredChanges()->IsSetContentMode());
}

void DocumentIntervalCollection::ShiftPosition(DocumentModelPosition& position,
                                               const Shift& shift) {
  position.RunIndex += shift.Runs;
  position.RunStartLogPosition += shift.Log;
  position.LogPosition += shift.Log;
  position.ParagraphIndex += shift.Paragraphs;
}

// Sums what item `index` and the ones before it have recorded, since a move recorded at an item
// holds for all after it. The tree is a Fenwick tree counted from 1.
DocumentIntervalCollection::Shift DocumentIntervalCollection::OwedShift(size_t index) const {
  Shift sum;
  if (!shiftsPending_) return sum;
  // Clearing the lowest set bit steps to the previous block: for item 5 the nodes are 6, covering
  // items 4 and 5, and 4, covering items 0 to 3.
  for (size_t i = index + 1; i > 0; i &= i - 1) {
    const Shift& node = owedTree_[i];
    sum.Runs += node.Runs;
    sum.Log += node.Log;
    sum.Paragraphs += node.Paragraphs;
  }
  return sum;
}

// Records a move for the item at `index` and all after it in logarithmic time, without touching
// their positions. To stop at a later item, the opposite move is recorded there.
void DocumentIntervalCollection::AddOwedShift(size_t index, const Shift& shift) const {
  const size_t count = items_.size();
  // A place past the last item means that nobody owes the move.
  if (index >= count) return;
  if (!shiftsPending_) {
    // One entry longer than the list, because node 0 is not used.
    owedTree_.assign(count + 1, Shift{});
    owedFrom_.assign(count, Shift{});
    shiftsPending_ = true;
  }
  // The plain amounts are kept beside the tree so that applying everything takes one running sum
  // over the list.
  Shift& from = owedFrom_[index];
  from.Runs += shift.Runs;
  from.Log += shift.Log;
  from.Paragraphs += shift.Paragraphs;
  // Adding the lowest set bit steps to the next block containing the item: with 8 items, index 2
  // updates nodes 3, 4 and 8.
  for (size_t i = index + 1; i <= count; i += i & (~i + 1)) {
    Shift& node = owedTree_[i];
    node.Runs += shift.Runs;
    node.Log += shift.Log;
    node.Paragraphs += shift.Paragraphs;
  }
}

void DocumentIntervalCollection::ApplyPendingShiftsCore() const {
  // While this is set some items are moved and others are not, so ForEachWithEndInRuns does not
  // use its window search.
  applyingShifts_ = true;
  // The running total carries each recorded move to the items after it. With +1 at item 2 and -1
  // at item 5, items 2 to 4 move by one run.
  Shift owed;
  for (size_t i = 0; i < items_.size(); ++i) {
    owed.Runs += owedFrom_[i].Runs;
    owed.Log += owedFrom_[i].Log;
    owed.Paragraphs += owedFrom_[i].Paragraphs;
    if (owed.Runs == 0 && owed.Log == 0 && owed.Paragraphs == 0) continue;
    RunInfo& interval = items_[i]->interval_;
    // Writes to the fields directly, so no change notification goes out for these moves.
    ShiftPosition(interval.Start, owed);
    ShiftPosition(interval.End, owed);
  }
  owedTree_.clear();
  owedFrom_.clear();
  shiftsPending_ = false;
  applyingShifts_ = false;
}

// Measures both spans in one pass when first asked. Later changes may widen them but removals do
// not shrink them: too large a span costs a few extra visits, too small a one would miss items.
int32_t DocumentIntervalCollection::MaxRunSpan() const {
  if (maxRunSpan_ < 0) {
    // Owed moves shift both ends alike: the stored ends give the spans.
    maxRunSpan_ = maxParagraphSpan_ = 0;
    for (const auto& item : items_) {
      const RunInfo& interval = item->interval_;
      maxRunSpan_ =
          std::max(maxRunSpan_, std::abs(interval.End.RunIndex - interval.Start.RunIndex));
      maxParagraphSpan_ = std::max(
          maxParagraphSpan_, std::abs(interval.End.ParagraphIndex - interval.Start.ParagraphIndex));
    }
  }
  return maxRunSpan_;
}

// Returns the half-open range of items whose start lies from low to high, with owed moves counted
// in but not applied. An empty range still tells where the later items begin.
std::pair<size_t, size_t> DocumentIntervalCollection::StartWindow(int64_t low, int64_t high,
                                                                  bool byParagraphs) const {
  const size_t count = items_.size();
  auto startRun = [&](size_t i) -> int64_t {
    const DocumentModelPosition& start = items_[i]->interval_.Start;
    const Shift owed = OwedShift(i);
    // Added in 64 bits, matching bounds that the span may have pushed outside the 32-bit range.
    return byParagraphs ? static_cast<int64_t>(start.ParagraphIndex) + owed.Paragraphs
                        : static_cast<int64_t>(start.RunIndex) + owed.Runs;
  };
  // An ordinary lower-bound search; for an empty match it gives the place where such an item would
  // stand.
  auto firstAtLeast = [&](int64_t run) {
    size_t lowPlace = 0, highPlace = count;
    while (lowPlace < highPlace) {
      const size_t middle = lowPlace + (highPlace - lowPlace) / 2;
      if (startRun(middle) < run)
        lowPlace = middle + 1;
      else
        highPlace = middle;
    }
    return lowPlace;
  };
  if (count == 0) return {0, 0};
  // An edit before every item or after every one (where long insertions usually go) needs
  // no search.
  if (startRun(0) > high) return {0, 0};
  // Both places are the item count, so a move recorded from there on reaches nobody.
  if (startRun(count - 1) < low) return {count, count};
  size_t first = firstAtLeast(low);
  // Searching for high + 1 finds the first item past the window, so items starting exactly at high
  // are included.
  size_t last = firstAtLeast(high + 1);
  // Equal log positions may keep run indexes out of order across empty runs: the items
  // next to the window that still lie in it join it.
  while (first > 0 && startRun(first - 1) >= low) --first;
  while (last < count && startRun(last) <= high) ++last;
  return {first, last};
}

void DocumentIntervalCollection::ForEachWithEndInRuns(
    int32_t firstRun, int32_t lastRun,
    const std::function<void(DocumentInterval&, const DocumentModelPosition&,
                             const DocumentModelPosition&)>& visit) const {
  auto inRuns = [firstRun, lastRun](const DocumentModelPosition& position) {
    return position.RunIndex >= firstRun && position.RunIndex <= lastRun;
  };
  // Without grouping, or while positions are being changed, the starts cannot be searched, so all
  // items are examined.
  if (!CanMoveInGroups() || applyingShifts_ || handlingGroup_) {
    for (const auto& item : items_) {
      const RunInfo& interval = std::as_const(*item).Interval();
      if (inRuns(interval.Start) || inRuns(interval.End))
        visit(*item, interval.Start, interval.End);
    }
    return;
  }
  // Items are in start order: one with an end in the runs starts within the widest span
  // of them. Its ends are read with the move it is owed, which stays owed.
  const int64_t span = MaxRunSpan();
  // Widened on both sides, because either stored end can be the smaller one. With a widest span of
  // 3 and runs 10 to 12, starts from 7 to 15 are looked at.
  const auto [first, last] = StartWindow(static_cast<int64_t>(firstRun) - span,
                                         static_cast<int64_t>(lastRun) + span, false);
  for (size_t i = first; i < last; ++i) {
    // The owed move is applied to local copies; the visitor must use the passed positions during
    // the call and not keep references to them.
    const Shift owed = OwedShift(i);
    DocumentModelPosition start = items_[i]->interval_.Start;
    DocumentModelPosition end = items_[i]->interval_.End;
    ShiftPosition(start, owed);
    ShiftPosition(end, owed);
    if (inRuns(start) || inRuns(end)) visit(*items_[i], start, end);
  }
}

// Items before the window are untouched, those inside are brought up to date and notified, and
// those after it merely owe the shift. An edit thus costs the window plus logarithmic bookkeeping,
// not the whole list.
template <typename Notify>
void DocumentIntervalCollection::MoveInGroups(int32_t firstRun, int32_t lastRun, Shift shift,
                                              Notify notify, bool byParagraphs) {
  // Items are in start order, so their start runs ascend; an item meets the change only
  // if its start run lies within the widest span of the run.
  const int64_t span = byParagraphs ? MaxParagraphSpan() : MaxRunSpan();
  const auto [first, last] = StartWindow(firstRun - span, lastRun + span, byParagraphs);
  // Visits made from within a notification see this flag and scan the list instead of relying on a
  // window that is changing.
  handlingGroup_ = true;
  try {
    // The whole window is settled before the first notification, so each item decides from its
    // true position.
    for (size_t i = first; i < last; ++i) {
      const Shift owed = OwedShift(i);
      if (owed.Runs == 0 && owed.Log == 0 && owed.Paragraphs == 0) continue;
      RunInfo& interval = items_[i]->interval_;
      ShiftPosition(interval.Start, owed);
      ShiftPosition(interval.End, owed);
      // Cancels the owed move for this item alone. If 3 is owed from item 0 on and item 4 is
      // settled, -3 at item 4 and +3 at item 5 leave a total of 0 for item 4 and still 3 for item
      // 5.
      AddOwedShift(i, Shift{-owed.Runs, -owed.Log, -owed.Paragraphs});
      AddOwedShift(i + 1, owed);
    }
    for (size_t i = first; i < last; ++i) {
      notify(*items_[i]);
      const RunInfo& interval = items_[i]->interval_;
      // A notification can move one end alone and stretch the item, and a later window has to be
      // wide enough to find it.
      maxRunSpan_ =
          std::max(maxRunSpan_, std::abs(interval.End.RunIndex - interval.Start.RunIndex));
      maxParagraphSpan_ = std::max(
          maxParagraphSpan_, std::abs(interval.End.ParagraphIndex - interval.Start.ParagraphIndex));
    }
  } catch (...) {
    // Cleared before the exception goes on, so later visits can use the window again.
    handlingGroup_ = false;
    throw;
  }
  handlingGroup_ = false;
  // Recorded last, at the first item past the window; the items inside have already moved through
  // their notifications and must not owe it as well.
  AddOwedShift(last, shift);
}

}  // namespace qv::wp
