// The spell-check interval lists of a story and their manager.
#include "wordprocessor/model/story/spell_check_intervals.h"

#include <algorithm>

#include "platform/text/case_mapping.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/piece_table_iterators.h"
#include "wordprocessor/model/story/simple_document_model.h"
#include "wordprocessor/model/story/simple_piece_table.h"
#include "wordprocessor/model/story/visible_text_filter.h"
#include "wordprocessor/model/units/exceptions.h"

namespace qv::wp {

// Tracks which parts of a story are misspelled, unchecked or ignored, and keeps those intervals in
// step with edits. For a text change the manager first drops misspelled and ignored marks at the
// touched place, then lets the intervals of all three lists adjust their positions, and last marks
// the words around the change unchecked. The word being edited is taken out of the unchecked list
// until the selection leaves it, when CheckModifiedWord puts it back and asks the model for a new
// check. The lists own their intervals and hold them in start order, which the binary searches
// depend on; interval lists handed out as raw pointers are only borrowed.
SpellCheckerInterval::SpellCheckerInterval(SimplePieceTable* pieceTable,
                                           const DocumentModelPosition& start,
                                           const DocumentModelPosition& end)
    : DocumentInterval(pieceTable) {
  Interval().Start = start;
  Interval().End = end;
}

MisspelledInterval::MisspelledInterval(SimplePieceTable* pieceTable,
                                       const DocumentModelPosition& start,
                                       const DocumentModelPosition& end, SpellingError errorType)
    : SpellCheckerInterval(pieceTable, start, end), errorType_(errorType) {}

// Collections.

int32_t SpellCheckerIntervalCollectionBase::SearchByPosition(int32_t position) const {
  // Intervals are half open, so a position equal to an interval's end is not inside it. A miss
  // returns the complement of the insertion place, which is negative even for place 0: with
  // intervals 0-5 and 8-12, position 6 ends with low at 1 and gives ~1, that is -2.
  int32_t low = 0, high = Count() - 1;
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    const SpellCheckerInterval& interval = *items_[static_cast<size_t>(middle)];
    if (position < interval.Start())
      high = middle - 1;
    else if (position >= interval.End())
      low = middle + 1;
    else
      return middle;
  }
  return ~low;
}

// Finds an interval that shares text with the range; one that merely touches either end does not
// count. When several overlap, the result is whichever the halving meets first, not necessarily
// the leftmost. A miss returns the complement of the insertion place, as in SearchByPosition.
int32_t SpellCheckerIntervalCollectionBase::SearchByRange(int32_t start, int32_t end) const {
  int32_t low = 0, high = Count() - 1;
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    const SpellCheckerInterval& interval = *items_[static_cast<size_t>(middle)];
    if (interval.Start() >= end)
      high = middle - 1;
    else if (interval.End() <= start)
      low = middle + 1;
    else
      return middle;
  }
  return ~low;
}

// Takes ownership and places the interval without checking the order, so the index must come from
// a search or from a known neighbour.
void SpellCheckerIntervalCollectionBase::Insert(int32_t index,
                                                std::unique_ptr<SpellCheckerInterval> interval) {
  items_.insert(items_.begin() + index, std::move(interval));
}

std::unique_ptr<SpellCheckerInterval> SpellCheckerIntervalCollectionBase::TakeAt(int32_t index) {
  // The pointer is moved out before the slot is erased, so the interval outlives its place in the
  // list. A caller that ignores the result destroys the interval.
  std::unique_ptr<SpellCheckerInterval> result = std::move(items_[static_cast<size_t>(index)]);
  items_.erase(items_.begin() + index);
  return result;
}

int32_t SpellCheckerIntervalCollectionBase::IndexOf(const SpellCheckerInterval* interval) const {
  if (!interval) return -1;
  // Sorted by start: look where that start belongs first, then (for a list whose order an
  // edit left unusual) everywhere.
  const auto first = std::lower_bound(
      items_.begin(), items_.end(), interval->Start(),
      [](const std::unique_ptr<SpellCheckerInterval>& item, int32_t start) {
        return item->Start() < start;
      });
  // Identity decides, not position, so every item with the same start is compared by pointer. The
  // interval passed in must still be alive, because its start has already been read.
  for (auto it = first; it != items_.end() && (*it)->Start() == interval->Start(); ++it)
    if (it->get() == interval) return static_cast<int32_t>(it - items_.begin());
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == interval) return static_cast<int32_t>(i);
  return -1;
}

// The new start must not lie inside a listed interval; starting exactly where another one ends is
// allowed. The complement of the failed search is the sorted place.
void SpellCheckerIntervalCollectionBase::Add(std::unique_ptr<SpellCheckerInterval> interval) {
  const int32_t index = SearchByPosition(interval->Start());
  if (index >= 0) RaiseInternalError();
  Insert(~index, std::move(interval));
}

SpellCheckerIntervalList SpellCheckerIntervalCollectionBase::GetIntervals(int32_t start,
                                                                          int32_t end) const {
  // A start between intervals moves on to the next one, and an end between them falls back to the
  // previous one. With 0-5, 8-12 and 15-20, the range 3 to 15 gives first 0; position 14 misses at
  // place 2, so last is 1 and the first two intervals are returned. Intervals that are only partly
  // in the range are returned whole.
  int32_t first = SearchByPosition(start);
  if (first < 0) first = ~first;
  // The end is exclusive, so the last position that counts is the one before it.
  int32_t last = SearchByPosition(std::max(end - 1, 0));
  if (last < 0) last = ~last - 1;
  SpellCheckerIntervalList result;
  for (int32_t i = first; i <= last; ++i) result.push_back(ItemAt(i));
  return result;
}

// Accepts an interval that contains the position or, failing that, one that ends exactly there.
// With 0-5 alone, position 5 finds it; with 0-5 and 5-9, position 5 finds the second. This lets
// text added right behind a marked word reach that word's mark.
SpellCheckerInterval* SpellCheckerIntervalCollectionBase::FindInterval(int32_t position) const {
  const int32_t index = SearchByPosition(position);
  if (index >= 0) return ItemAt(index);
  const int32_t before = ~index - 1;
  if (before >= 0 && ItemAt(before)->End() == position) return ItemAt(before);
  return nullptr;
}

// Needs a real overlap, unlike the search by a single position, which also accepts a touching end.
SpellCheckerInterval* SpellCheckerIntervalCollectionBase::FindInterval(int32_t start,
                                                                       int32_t end) const {
  const int32_t index = SearchByRange(start, end);
  return index >= 0 ? ItemAt(index) : nullptr;
}

void SpellCheckerIntervalCollectionBase::RemoveRange(const SpellCheckerIntervalList& range) {
  // Each interval is looked up again by pointer, so the index changes caused by earlier removals
  // do no harm. The intervals are destroyed here, so the pointers in the list must not be used
  // afterwards, nor may one appear twice.
  for (SpellCheckerInterval* interval : range) Remove(interval);
}

// Removes whole intervals, including the parts of them that stick out of the range.
void SpellCheckerIntervalCollectionBase::RemoveRange(int32_t start, int32_t end) {
  RemoveRange(GetIntervals(start, end));
}

void SpellCheckerIntervalCollectionBase::Remove(SpellCheckerInterval* interval) {
  const int32_t index = IndexOf(interval);
  // Dropping the returned pointer destroys the interval. One that is not in the list is left
  // alone.
  if (index >= 0) TakeAt(index);
}

// Also removes an interval that only ends at the position, through FindInterval.
void SpellCheckerIntervalCollectionBase::Remove(int32_t position) {
  if (SpellCheckerInterval* interval = FindInterval(position)) Remove(interval);
}

// Hands the intervals over to the caller in the order of the given list and skips those not found
// here. Unlike RemoveRange it keeps them alive, so pointers in that list stay valid as long as the
// result does.
OwnedSpellCheckerIntervalList SpellCheckerIntervalCollectionBase::ExtractRange(
    const SpellCheckerIntervalList& range) {
  OwnedSpellCheckerIntervalList result;
  for (SpellCheckerInterval* interval : range)
    if (auto taken = Extract(interval)) result.push_back(std::move(taken));
  return result;
}

OwnedSpellCheckerIntervalList SpellCheckerIntervalCollectionBase::ExtractRange(int32_t start,
                                                                               int32_t end) {
  return ExtractRange(GetIntervals(start, end));
}

std::unique_ptr<SpellCheckerInterval> SpellCheckerIntervalCollectionBase::Extract(
    SpellCheckerInterval* interval) {
  const int32_t index = IndexOf(interval);
  return index >= 0 ? TakeAt(index) : nullptr;
}

std::unique_ptr<SpellCheckerInterval> SpellCheckerIntervalCollectionBase::Extract(
    int32_t position) {
  SpellCheckerInterval* interval = FindInterval(position);
  return interval ? Extract(interval) : nullptr;
}

void SpellCheckerIntervalCollectionBase::OnRunRemoved(int32_t paragraphIndex, int32_t runIndex,
                                                      int32_t length, int32_t id) {
  // Intervals that lose all their text stay listed here; UncheckedIntervalCollection has its own
  // version that drops them.
  for (auto& item : items_) item->OnRunRemoved(pieceTable_, paragraphIndex, runIndex, length, id);
}

void SpellCheckerIntervalCollectionBase::OnRunInserted(int32_t paragraphIndex,
                                                       int32_t newRunIndex, int32_t length,
                                                       int32_t id) {
  for (auto& item : items_)
    item->OnRunInserted(pieceTable_, paragraphIndex, newRunIndex, length, id);
}

void SpellCheckerIntervalCollectionBase::OnRunMerged(int32_t paragraphIndex, int32_t runIndex,
                                                     int32_t delta) {
  for (auto& item : items_) item->OnRunMerged(pieceTable_, paragraphIndex, runIndex, delta);
}

void SpellCheckerIntervalCollectionBase::OnParagraphRemoved(int32_t sectionIndex,
                                                            int32_t paragraphIndex,
                                                            int32_t runIndex, int32_t id) {
  for (auto& item : items_)
    item->OnParagraphRemoved(pieceTable_, sectionIndex, paragraphIndex, runIndex, id);
}

void SpellCheckerIntervalCollectionBase::OnParagraphMerged(int32_t sectionIndex,
                                                           int32_t paragraphIndex,
                                                           int32_t runIndex, int32_t id) {
  for (auto& item : items_)
    item->OnParagraphMerged(pieceTable_, sectionIndex, paragraphIndex, runIndex, id);
}

void SpellCheckerIntervalCollectionBase::OnParagraphInserted(int32_t sectionIndex,
                                                             int32_t paragraphIndex,
                                                             int32_t runIndex, TableCell* cell,
                                                             bool merged, int32_t actual,
                                                             int32_t id) {
  for (auto& item : items_)
    item->OnParagraphInserted(pieceTable_, sectionIndex, paragraphIndex, runIndex, cell, merged,
                              actual, id);
}

void SpellCheckerIntervalCollectionBase::OnRunSplit(int32_t paragraphIndex, int32_t runIndex,
                                                    int32_t splitOffset) {
  for (auto& item : items_) item->OnRunSplit(pieceTable_, paragraphIndex, runIndex, splitOffset);
}

void SpellCheckerIntervalCollectionBase::OnRunJoined(int32_t paragraphIndex,
                                                     int32_t joinedRunIndex, int32_t splitOffset,
                                                     int32_t tailRunLength) {
  for (auto& item : items_)
    item->OnRunJoined(pieceTable_, paragraphIndex, joinedRunIndex, splitOffset, tailRunLength);
}

void SpellCheckerIntervalCollectionBase::OnRunUnmerged(int32_t paragraphIndex, int32_t runIndex,
                                                       int32_t delta) {
  for (auto& item : items_) item->OnRunUnmerged(pieceTable_, paragraphIndex, runIndex, delta);
}

// Adding exactly the same range again is accepted: the new interval is discarded and the old one
// keeps its error type. A start that falls inside a different interval is an internal error, since
// two marks may not cover the same place.
void MisspelledIntervalCollection::AddIfNotExists(std::unique_ptr<MisspelledInterval> interval) {
  const int32_t index = SearchByPosition(interval->Start());
  if (index >= 0) {
    const SpellCheckerInterval& existing = *ItemAt(index);
    if (existing.Start() == interval->Start() && existing.End() == interval->End()) return;
    RaiseInternalError();
  }
  Insert(~index, std::move(interval));
}

void UncheckedIntervalCollection::OnRunRemoved(int32_t paragraphIndex, int32_t runIndex,
                                               int32_t length, int32_t id) {
  auto& items = Items();
  // Going from the last item down keeps the remaining indexes valid when TakeAt removes one. An
  // interval left with no text has nothing to check.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    items[static_cast<size_t>(i)]->OnRunRemoved(PieceTable(), paragraphIndex, runIndex, length, id);
    if (items[static_cast<size_t>(i)]->Length() == 0) TakeAt(i);
  }
}

void UncheckedIntervalCollection::Add(std::unique_ptr<SpellCheckerInterval> interval) {
  // Only the covered parts are removed, because ObtainIntervals first cuts the list at both ends.
  // Adding 4-6 to a list with 0-10 cuts it into 0-4, 4-6 and 6-10, replaces the middle piece, and
  // MergeWithNeighbours then joins all three into 0-10 again.
  RemoveRange(ObtainIntervals(interval->Start(), interval->End()));
  const int32_t index = SearchByPosition(interval->Start());
  if (index >= 0) RaiseInternalError();
  Insert(~index, std::move(interval));
  MergeWithNeighbours(~index);
}

bool UncheckedIntervalCollection::SplitIntervalAt(int32_t index, int32_t position) {
  SpellCheckerInterval& interval = *ItemAt(index);
  // A position on either edge needs no cut, and refusing it avoids empty pieces. The result tells
  // the caller whether the indexes behind this one have moved.
  if (!(interval.Start() < position && position < interval.End())) return false;
  DocumentModelPosition split = DocumentModelPosition::FromLogPosition(PieceTable(), position);
  // The tail must copy the old end before the next line shortens the interval.
  auto tail = std::make_unique<UncheckedInterval>(PieceTable(), split, interval.Interval().End);
  interval.Interval().End = split;
  Insert(index + 1, std::move(tail));
  return true;
}

// Joins the interval with neighbours that touch it, so that adjacent unchecked text stays one
// interval. The left neighbour survives a merge and the interval at the index is destroyed, so a
// pointer to it must not be kept across this call.
void UncheckedIntervalCollection::MergeWithNeighbours(int32_t index) {
  if (index > 0 && ItemAt(index - 1)->End() == ItemAt(index)->Start()) {
    ItemAt(index - 1)->Interval().End = ItemAt(index)->Interval().End;
    TakeAt(index);
    // The merged interval now sits one place lower, and the check on the right has to start from
    // there.
    --index;
  }
  if (index + 1 < Count() && ItemAt(index)->End() == ItemAt(index + 1)->Start()) {
    ItemAt(index)->Interval().End = ItemAt(index + 1)->Interval().End;
    TakeAt(index + 1);
  }
}

// Returns the unchecked pieces that lie within the range, and changes the list to do so: intervals
// crossing either end are cut there. With 0-10 listed, the range 3 to 7 leaves 0-3, 3-7 and 7-10
// and returns 3-7. The covered text stays the same, but the cuts are not joined again here.
SpellCheckerIntervalList UncheckedIntervalCollection::ObtainIntervals(int32_t start,
                                                                      int32_t end) {
  int32_t first = SearchByPosition(start);
  if (first >= 0) {
    // After a cut the part before start keeps the old index, so the result begins one place later.
    if (SplitIntervalAt(first, start)) ++first;
  } else {
    first = ~first;
  }
  // Searched only after the first cut, which may have moved the indexes.
  int32_t last = SearchByPosition(std::max(end - 1, 0));
  if (last >= 0)
    SplitIntervalAt(last, end);
  else
    last = ~last - 1;
  SpellCheckerIntervalList result;
  for (int32_t i = first; i <= last; ++i) result.push_back(ItemAt(i));
  return result;
}

void IgnoredList::Clear() {
  SpellCheckerIntervalCollectionBase::Clear();
  // The words ignored everywhere go too, not just the ignored places.
  ignoreAllList_.clear();
}

// A word ignored everywhere counts wherever it stands; otherwise some ignored interval has to
// overlap the range.
bool IgnoredList::Contains(int32_t start, int32_t end, core::StringView word) const {
  return Contains(word) || FindInterval(start, end) != nullptr;
}

bool IgnoredList::Contains(core::StringView word) const {
  // Both sides are lowercased, so a word stored in one case is found in another.
  const core::String folded = platform::text::ToLower(word);
  return std::any_of(ignoreAllList_.begin(), ignoreAllList_.end(), [&](const core::String& w) {
    return platform::text::ToLower(w) == folded;
  });
}

bool IgnoredList::Remove(core::StringView word) {
  // Compares the words as stored, without changing case, and removes one entry per call. False
  // means there was no such entry.
  const auto it = std::find(ignoreAllList_.begin(), ignoreAllList_.end(), word);
  if (it == ignoreAllList_.end()) return false;
  ignoreAllList_.erase(it);
  return true;
}

void IgnoredList::Add(const DocumentModelPosition& start, const DocumentModelPosition& end) {
  Add(std::make_unique<MisspelledInterval>(PieceTable(), start, end, SpellingError::Unknown));
}

// Manager.

RichTextSpellCheckerManager::RichTextSpellCheckerManager(SimplePieceTable* pieceTable)
    : pieceTable_(pieceTable),
      misspelledIntervals_(std::make_unique<MisspelledIntervalCollection>(pieceTable)),
      uncheckedIntervals_(std::make_unique<UncheckedIntervalCollection>(pieceTable)),
      ignoredIntervals_(std::make_unique<wp::IgnoredList>(pieceTable)) {}

// The selection handler captures this manager, so it must be detached before the manager goes
// away.
RichTextSpellCheckerManager::~RichTextSpellCheckerManager() { Unsubscribe(); }

// Can be called repeatedly: the flag makes later calls do nothing, and it ensures that the token
// is used only while it belongs to a live subscription.
void RichTextSpellCheckerManager::Unsubscribe() {
  if (!subscribed_) return;
  subscribed_ = false;
  if (pieceTable_ && pieceTable_->DocumentModel())
    pieceTable_->DocumentModel()->OnInnerSelectionChanged.Remove(selectionToken_);
}

// Leaves the unchecked list empty as well; InitializeUncheckedInterval is what fills it with the
// whole story.
void RichTextSpellCheckerManager::ResetState() {
  shouldCheckDocument_ = true;
  ClearIntervals();
  ResetModifiedWord();
}

void RichTextSpellCheckerManager::ClearIntervals() {
  misspelledIntervals_->Clear();
  uncheckedIntervals_->Clear();
  ignoredIntervals_->Clear();
}

void RichTextSpellCheckerManager::ResetModifiedWord() {
  // With both ends at -1 the start is not below the end, so OnTextRangeChanged sees that no word
  // is waiting.
  modifiedWordStart_ = -1;
  modifiedWordEnd_ = -1;
  Unsubscribe();
}

// One visible run is enough to make the range visible, and without a filter everything is.
bool RichTextSpellCheckerManager::IsRangeVisible(const DocumentModelPosition& start,
                                                 const DocumentModelPosition& end) const {
  const VisibleTextFilterBase* filter = pieceTable_->VisibleTextFilter();
  if (!filter) return true;
  int32_t last = end.RunIndex;
  // An end at offset 0 takes no text from its run. From run 2 to the start of run 4, only runs 2
  // and 3 are asked; a range within one run still asks that run.
  if (last > start.RunIndex && end.RunOffset() == 0) --last;
  for (int32_t run = start.RunIndex; run <= last; ++run)
    if (filter->IsRunVisible(run)) return true;
  return false;
}

// Handles a change by visibility and edit rights. A hidden change ends the wait for the current
// word, which is checked at once if it still fits the document. A visible change in text that may
// not be edited is ignored, and any other change marks its words unchecked.
void RichTextSpellCheckerManager::OnTextRangeChanged(int32_t start, int32_t end) {
  const auto startPosition = DocumentModelPosition::FromLogPosition(pieceTable_, start);
  const auto endPosition = DocumentModelPosition::FromLogPosition(pieceTable_, end);
  if (!IsRangeVisible(startPosition, endPosition)) {
    if (modifiedWordStart_ < modifiedWordEnd_ &&
        modifiedWordEnd_ <= pieceTable_->DocumentEndLogPosition())
      CheckModifiedWord();
    ResetModifiedWord();
    return;
  }
  if (!pieceTable_->CanEditRange(start, end)) return;
  // Marking has to come before tracking, because TrackModifiedWord takes the current word out of
  // what was just marked.
  MarkRangeUnchecked(startPosition, endPosition);
  TrackModifiedWord(end);
}

void RichTextSpellCheckerManager::MarkRangeUnchecked(const DocumentModelPosition& start,
                                                     const DocumentModelPosition& end) {
  SpellCheckerWordIterator iterator(pieceTable_);
  DocumentModelPosition from = start;
  DocumentModelPosition to = end;
  // An edit can split a word or join two, so the changed characters alone are not enough. The
  // range is widened to word boundaries on both sides, which also lets an empty range, as after a
  // removal, cover the words around it.
  iterator.MoveToPrevWordStart(from);
  iterator.MoveToNextWordEnd(to);
  uncheckedIntervals_->Add(std::make_unique<UncheckedInterval>(pieceTable_, from, to));
}

void RichTextSpellCheckerManager::TrackModifiedWord(int32_t position) {
  SimpleDocumentModel* model = pieceTable_->DocumentModel();
  // Without an active history no word is held back, and the whole marked range stays unchecked.
  if (!model || !model->History() || model->History()->IsHistoryDisabled()) return;
  SpellCheckerWordIterator iterator(pieceTable_);
  const DocumentModelPosition wordStart = iterator.MoveToWordStart(
      DocumentModelPosition::FromLogPosition(pieceTable_, position), true);
  const DocumentModelPosition wordEnd = iterator.MoveToWordEnd(wordStart);
  modifiedWordStart_ = wordStart.LogPosition;
  modifiedWordEnd_ = wordEnd.LogPosition;
  // Cutting at the word's edges lets just this word leave the unchecked list, while marked text
  // around it remains.
  const SpellCheckerIntervalList pieces =
      uncheckedIntervals_->ObtainIntervals(modifiedWordStart_, modifiedWordEnd_);
  if (pieces.empty()) return;
  uncheckedIntervals_->RemoveRange(pieces);
  // Ends any earlier subscription first; otherwise its token would be overwritten and that handler
  // could no longer be removed.
  Unsubscribe();
  selectionToken_ = model->OnInnerSelectionChanged.Add([this](void*, EventArgs&) {
    OnSelectionChanged();
  });
  subscribed_ = true;
}

// Waits while an empty selection stays in the tracked word, both edges included: for a word at
// 10-14, a caret at 14 keeps waiting and one at 15 starts the check. Selecting text also ends the
// wait, even inside the word, while a selection in another story is ignored.
void RichTextSpellCheckerManager::OnSelectionChanged() {
  SimpleSelection* selection = pieceTable_->DocumentModel()->Selection();
  if (selection && selection->PieceTable() != pieceTable_) return;
  if (selection && selection->Length() == 0 && selection->End() >= modifiedWordStart_ &&
      selection->End() <= modifiedWordEnd_)
    return;
  // The check reads the word's positions, so it must run before they are reset.
  CheckModifiedWord();
  ResetModifiedWord();
}

void RichTextSpellCheckerManager::CheckModifiedWord() {
  // The word is kept as plain numbers that run changes do not adjust, so the document may have
  // become shorter since. Positions outside it are rejected before they are turned into document
  // positions.
  if (modifiedWordStart_ < pieceTable_->DocumentStartLogPosition() ||
      modifiedWordEnd_ > pieceTable_->DocumentEndLogPosition() ||
      modifiedWordStart_ > modifiedWordEnd_)
    return;
  const auto start = DocumentModelPosition::FromLogPosition(pieceTable_, modifiedWordStart_);
  const auto end = DocumentModelPosition::FromLogPosition(pieceTable_, modifiedWordEnd_);
  if (!IsRangeVisible(start, end) || !pieceTable_->CanEditRange(start.LogPosition, end.LogPosition))
    return;
  // The word returns to the unchecked list, which it left in TrackModifiedWord, before the model
  // is asked to reset the check of its runs.
  MarkRangeUnchecked(start, end);
  pieceTable_->DocumentModel()->ResetSpellCheck(pieceTable_, start.RunIndex, end.RunIndex, true);
}

std::unique_ptr<RichTextSpellCheckerManager> RichTextSpellCheckerManager::CreateInstance(
    SimplePieceTable* pieceTable) const {
  // The new manager starts with empty lists for the given story; nothing of this one's state is
  // passed on.
  return std::make_unique<RichTextSpellCheckerManager>(pieceTable);
}

OwnedSpellCheckerIntervalList RichTextSpellCheckerManager::PopUncheckedIntervals(
    const DocumentModelPosition& start, const DocumentModelPosition& end) {
  // Cuts at both ends first, so text outside the range stays unchecked: taking 20 to 40 out of
  // 0-100 leaves 0-20 and 40-100. The caller becomes the owner of the pieces.
  return uncheckedIntervals_->ExtractRange(
      uncheckedIntervals_->ObtainIntervals(start.LogPosition, end.LogPosition));
}

void RichTextSpellCheckerManager::RemoveMisspelledIntervals(int32_t start, int32_t end) {
  SpellCheckerIntervalList found = misspelledIntervals_->GetIntervals(start, end);
  // A Repeating mark that begins exactly at the start is kept. Only the first result can begin
  // there, since the list is sorted. The cast relies on this list holding nothing but
  // MisspelledInterval objects.
  if (!found.empty() && found.front()->Start() == start &&
      static_cast<MisspelledInterval*>(found.front())->ErrorType() == SpellingError::Repeating)
    found.erase(found.begin());
  misspelledIntervals_->RemoveRange(found);
}

void RichTextSpellCheckerManager::CreateMisspelledInterval(const DocumentModelPosition& start,
                                                           const DocumentModelPosition& end,
                                                           SpellingError errorType) {
  // Marking the same range a second time changes nothing, so text can be checked again without
  // clearing its marks.
  misspelledIntervals_->AddIfNotExists(
      std::make_unique<MisspelledInterval>(pieceTable_, start, end, errorType));
}

void RichTextSpellCheckerManager::InitializeUncheckedInterval() {
  // Clearing first leaves a single interval that spans the story from start to end.
  uncheckedIntervals_->Clear();
  uncheckedIntervals_->Add(std::make_unique<UncheckedInterval>(
      pieceTable_,
      DocumentModelPosition::FromLogPosition(pieceTable_, pieceTable_->DocumentStartLogPosition()),
      DocumentModelPosition::FromLogPosition(pieceTable_, pieceTable_->DocumentEndLogPosition())));
}

// Runs the action on each of the three lists through their shared base, so that a position change
// cannot reach one list and miss another.
template <typename F>
void RichTextSpellCheckerManager::ForEachCollection(F action) {
  action(static_cast<SpellCheckerIntervalCollectionBase&>(*misspelledIntervals_));
  action(static_cast<SpellCheckerIntervalCollectionBase&>(*uncheckedIntervals_));
  action(static_cast<SpellCheckerIntervalCollectionBase&>(*ignoredIntervals_));
}

// The listener: only the manager's own story counts.

void RichTextSpellCheckerManager::OnParagraphInserted(CustomPieceTable* pieceTable,
                                                      int32_t section, int32_t paragraph,
                                                      int32_t run, TableCell* cell, bool merged,
                                                      int32_t actual, int32_t id) {
  if (pieceTable == pieceTable_) ParagraphInserted(section, paragraph, run, cell, merged, actual, id);
}

void RichTextSpellCheckerManager::OnParagraphRemoved(CustomPieceTable* pieceTable,
                                                     int32_t section, int32_t paragraph,
                                                     int32_t run, int32_t id) {
  if (pieceTable == pieceTable_) ParagraphRemoved(section, paragraph, run, id);
}

void RichTextSpellCheckerManager::OnParagraphMerged(CustomPieceTable* pieceTable,
                                                    int32_t section, int32_t paragraph,
                                                    int32_t run, int32_t id) {
  if (pieceTable == pieceTable_) ParagraphMerged(section, paragraph, run, id);
}

void RichTextSpellCheckerManager::OnRunInserted(CustomPieceTable* pieceTable, int32_t paragraph,
                                                int32_t run, int32_t length, int32_t id) {
  if (pieceTable == pieceTable_) RunInserted(paragraph, run, length, id);
}

void RichTextSpellCheckerManager::OnRunRemoved(CustomPieceTable* pieceTable, int32_t paragraph,
                                               int32_t run, int32_t length, int32_t id) {
  if (pieceTable == pieceTable_) RunRemoved(paragraph, run, length, id);
}

void RichTextSpellCheckerManager::OnRunSplit(CustomPieceTable* pieceTable, int32_t paragraph,
                                             int32_t run, int32_t offset) {
  if (pieceTable == pieceTable_) RunSplit(paragraph, run, offset);
}

void RichTextSpellCheckerManager::OnRunJoined(CustomPieceTable* pieceTable, int32_t paragraph,
                                              int32_t run, int32_t offset, int32_t tail) {
  if (pieceTable == pieceTable_) RunJoined(paragraph, run, offset, tail);
}

void RichTextSpellCheckerManager::OnRunMerged(CustomPieceTable* pieceTable, int32_t paragraph,
                                              int32_t run, int32_t delta) {
  if (pieceTable == pieceTable_) RunMerged(paragraph, run, delta);
}

void RichTextSpellCheckerManager::OnRunUnmerged(CustomPieceTable* pieceTable, int32_t paragraph,
                                                int32_t run, int32_t delta) {
  if (pieceTable == pieceTable_) RunUnmerged(paragraph, run, delta);
}

void RichTextSpellCheckerManager::ParagraphInserted(int32_t section, int32_t paragraph,
                                                    int32_t run, TableCell* cell, bool merged,
                                                    int32_t actual, int32_t id) {
  // Paragraph changes only adjust the intervals' positions; no text is marked unchecked for them.
  ForEachCollection([&](SpellCheckerIntervalCollectionBase& c) {
    c.OnParagraphInserted(section, paragraph, run, cell, merged, actual, id);
  });
}

void RichTextSpellCheckerManager::ParagraphMerged(int32_t section, int32_t paragraph,
                                                  int32_t run, int32_t id) {
  ForEachCollection([&](SpellCheckerIntervalCollectionBase& c) {
    c.OnParagraphMerged(section, paragraph, run, id);
  });
}

void RichTextSpellCheckerManager::ParagraphRemoved(int32_t section, int32_t paragraph,
                                                   int32_t run, int32_t id) {
  ForEachCollection([&](SpellCheckerIntervalCollectionBase& c) {
    c.OnParagraphRemoved(section, paragraph, run, id);
  });
}

void RichTextSpellCheckerManager::RunInserted(int32_t paragraph, int32_t run, int32_t length,
                                              int32_t id) {
  const int32_t start = pieceTable_->GetRunLogPosition(run);
  // Must run before the lists shift, while an interval at the insertion point still has its old
  // place. With a mark on 4-9 and one character inserted at 9, the mark is found by its end and
  // dropped, and then 9-10 is reported as changed.
  misspelledIntervals_->Remove(start);
  ignoredIntervals_->Remove(start);
  ForEachCollection([&](SpellCheckerIntervalCollectionBase& c) {
    c.OnRunInserted(paragraph, run, length, id);
  });
  OnTextRangeChanged(start, start + length);
}

void RichTextSpellCheckerManager::RunJoined(int32_t paragraph, int32_t run, int32_t offset,
                                            int32_t tail) {
  // Joining runs leaves the text as it was, so only the run-based positions need updating and
  // nothing is checked again.
  ForEachCollection([&](SpellCheckerIntervalCollectionBase& c) {
    c.OnRunJoined(paragraph, run, offset, tail);
  });
}

void RichTextSpellCheckerManager::RunMerged(int32_t paragraph, int32_t run, int32_t delta) {
  const int32_t runStart = pieceTable_->GetRunLogPosition(run);
  const int32_t runEnd = runStart + pieceTable_->Runs().Items(run)->Length();
  // The run already has its new length here, and the added text is its last part. For a run that
  // starts at 10, is now 8 long and grew by 3, the end is 18 and the added text starts at 15.
  const int32_t appended = runEnd - delta;
  misspelledIntervals_->Remove(appended);
  ignoredIntervals_->Remove(appended);
  ForEachCollection([&](SpellCheckerIntervalCollectionBase& c) {
    c.OnRunMerged(paragraph, run, delta);
  });
  OnTextRangeChanged(appended, runEnd);
}

void RichTextSpellCheckerManager::RunRemoved(int32_t paragraph, int32_t run, int32_t length,
                                             int32_t id) {
  // The run is gone: the one now at its index starts where it started.
  const int32_t start = run < pieceTable_->Runs().Count() ? pieceTable_->GetRunLogPosition(run)
                                                          : pieceTable_->DocumentEndLogPosition();
  // The lists still use the positions from before the removal, so this range is the removed text.
  // After the shift below, the same numbers would mean the text that followed it.
  misspelledIntervals_->RemoveRange(start, start + length);
  ignoredIntervals_->RemoveRange(start, start + length);
  ForEachCollection([&](SpellCheckerIntervalCollectionBase& c) {
    c.OnRunRemoved(paragraph, run, length, id);
  });
  // Nothing is left of the removed text, so an empty range marks the seam, where the words on both
  // sides may have become one.
  OnTextRangeChanged(start, start);
}

void RichTextSpellCheckerManager::RunSplit(int32_t paragraph, int32_t run, int32_t offset) {
  // A split moves no text, so marks stay and only the positions' run data is updated.
  ForEachCollection([&](SpellCheckerIntervalCollectionBase& c) {
    c.OnRunSplit(paragraph, run, offset);
  });
}

void RichTextSpellCheckerManager::RunUnmerged(int32_t paragraph, int32_t run, int32_t delta) {
  const int32_t runStart = pieceTable_->GetRunLogPosition(run);
  const int32_t runEnd = runStart + pieceTable_->Runs().Items(run)->Length();
  // Delta is negative: the text that left the run followed its new end.
  misspelledIntervals_->RemoveRange(runEnd, runEnd - delta);
  ignoredIntervals_->RemoveRange(runEnd, runEnd - delta);
  ForEachCollection([&](SpellCheckerIntervalCollectionBase& c) {
    c.OnRunUnmerged(paragraph, run, delta);
  });
  OnTextRangeChanged(runStart, runStart);
}

std::unique_ptr<RichTextSpellCheckerManager> EmptySpellCheckerManager::CreateInstance(
    SimplePieceTable* pieceTable) const {
  // Creates the same kind of manager again, so a story given one by this manager gets an empty one
  // too.
  return std::make_unique<EmptySpellCheckerManager>(pieceTable);
}

}  // namespace qv::wp
