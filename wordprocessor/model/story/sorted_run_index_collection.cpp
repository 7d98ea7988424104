// Sorted run indexes that follow run insertions, removals, splits and joins.
#include "wordprocessor/model/story/sorted_run_index_collection.h"

#include <algorithm>

namespace qv::wp {

// Renumbers a sorted list of run indexes while putting off two costs: the +1 or -1 that a run
// change owes the tail is held in pendingDelta_, and a gap in the storage absorbs insertions and
// removals. A run change first calls Normalize, then gets its place from Find, which reads through
// ValueAt, and hands that place to Shift, InsertAt or EraseAt. Code that uses indices_ directly
// must call Flush and CloseGap first, because stored numbers may lack the held shift and gap slots
// hold leftovers.
void SortedRunIndexCollection::MoveGap(size_t position) const {
  if (gapLength_ == 0) {
    gapStart_ = position;
    return;
  }
  const auto data = indices_.begin();
  const auto gap = static_cast<ptrdiff_t>(gapLength_);
  if (position < gapStart_) {
    // The two ranges can overlap, so entries moving up are copied from the last one down; the
    // branch for entries moving down goes forward.
    std::move_backward(data + static_cast<ptrdiff_t>(position),
                       data + static_cast<ptrdiff_t>(gapStart_),
                       data + static_cast<ptrdiff_t>(gapStart_) + gap);
  } else if (position > gapStart_) {
    std::move(data + static_cast<ptrdiff_t>(gapStart_) + gap,
              data + static_cast<ptrdiff_t>(position) + gap,
              data + static_cast<ptrdiff_t>(gapStart_));
  }
  gapStart_ = position;
}

void SortedRunIndexCollection::CloseGap() const {
  if (gapLength_ == 0) return;
  MoveGap(Size());
  indices_.resize(Size());
  gapLength_ = 0;
  gapStart_ = 0;
}

void SortedRunIndexCollection::Shift(size_t from, int32_t delta) {
  from = std::min(from, Size());
  if (pendingDelta_ == 0) {
    pendingFrom_ = from;
    pendingDelta_ = delta;
    return;
  }
  if (from >= pendingFrom_) {
    // With +1 held from position 2, Shift(5, 1) stores +1 in positions 2 to 4 and then holds +2
    // from position 5.
    for (size_t i = pendingFrom_; i < from; ++i) At(i) += pendingDelta_;
    pendingFrom_ = from;
  } else {
    // The held shift moves down to the new place: the indexes it now reaches too are
    // stored that much lower.
    for (size_t i = from; i < pendingFrom_; ++i) At(i) -= pendingDelta_;
    pendingFrom_ = from;
  }
  pendingDelta_ += delta;
}

size_t SortedRunIndexCollection::Find(int32_t runIndex, bool above) const {
  size_t high = Size();
  // Runs added after every listed one, as a copy or a paste adds them, need no search.
  if (high == 0) return 0;
  const int32_t last = ValueAt(high - 1);
  if (last < runIndex || (above && last == runIndex)) return high;
  size_t low = 0;
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    const int32_t value = ValueAt(middle);
    if (value < runIndex || (above && value == runIndex))
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

void SortedRunIndexCollection::InsertAt(size_t position, int32_t runIndex) {
  if (position >= pendingFrom_) {
    // ValueAt adds the held shift back to an entry in the tail, so the number is stored that much
    // lower.
    runIndex -= pendingDelta_;
  } else {
    ++pendingFrom_;
  }
  MoveGap(position);
  if (gapLength_ == 0) {
    const size_t grow = std::max<size_t>(16, indices_.size() / 8);
    indices_.insert(indices_.begin() + static_cast<ptrdiff_t>(position), grow, 0);
    gapLength_ = grow;
  }
  indices_[gapStart_++] = runIndex;
  --gapLength_;
}

void SortedRunIndexCollection::EraseAt(size_t position) {
  MoveGap(position);
  // The gap now starts right before the entry, so lengthening it by one swallows the entry without
  // moving anything else.
  ++gapLength_;
  if (position < pendingFrom_) --pendingFrom_;
}

void SortedRunIndexCollection::Flush() const {
  if (pendingDelta_ != 0)
    for (size_t i = pendingFrom_; i < Size(); ++i) At(i) += pendingDelta_;
  pendingFrom_ = 0;
  pendingDelta_ = 0;
}

void SortedRunIndexCollection::Add(int32_t runIndex) {
  if (added_.empty()) {
    // A listed run (a join re-adds the run it keeps) changes nothing.
    const size_t place = Find(runIndex, false);
    if (place < Size() && ValueAt(place) == runIndex) return;
    if (place == Size()) {
      InsertAt(place, runIndex);
      return;
    }
  }
  // Once something waits here, later additions join it unchecked; Normalize drops the duplicates.
  added_.push_back(runIndex);
}

void SortedRunIndexCollection::Normalize() const {
  if (added_.empty()) return;
  // Sorting and merging work on the raw storage, so the held shift and the gap must be gone first.
  Flush();
  CloseGap();
  std::sort(added_.begin(), added_.end());
  const auto middle = static_cast<ptrdiff_t>(indices_.size());
  indices_.insert(indices_.end(), added_.begin(), added_.end());
  std::inplace_merge(indices_.begin(), indices_.begin() + middle, indices_.end());
  indices_.erase(std::unique(indices_.begin(), indices_.end()), indices_.end());
  added_.clear();
}

void SortedRunIndexCollection::OnRunInserted(CustomPieceTable* pieceTable, int32_t,
                                             int32_t newRunIndex, int32_t, int32_t) {
  if (pieceTable != pieceTable_) return;
  Normalize();
  Shift(Find(newRunIndex, false), 1);
}

void SortedRunIndexCollection::OnRunRemoved(CustomPieceTable* pieceTable, int32_t, int32_t runIndex,
                                            int32_t, int32_t) {
  if (pieceTable != pieceTable_) return;
  Normalize();
  const size_t place = Find(runIndex, false);
  if (place < Size() && ValueAt(place) == runIndex) EraseAt(place);
  Shift(place, -1);
}

void SortedRunIndexCollection::OnRunSplit(CustomPieceTable* pieceTable, int32_t, int32_t runIndex,
                                          int32_t) {
  if (pieceTable != pieceTable_) return;
  Normalize();
  const size_t from = Find(runIndex, true);
  const bool listed = from > 0 && ValueAt(from - 1) == runIndex;
  // The shift comes first so that it does not move the new entry: splitting run 5 in {3, 5, 8}
  // gives {3, 5, 9} and then {3, 5, 6, 9}.
  Shift(from, 1);
  // The new half of a listed run is listed too, right after it.
  if (listed) InsertAt(from, runIndex + 1);
}

void SortedRunIndexCollection::OnRunJoined(CustomPieceTable* pieceTable, int32_t,
                                           int32_t joinedRunIndex, int32_t, int32_t) {
  if (pieceTable != pieceTable_) return;
  Normalize();
  const size_t place = Find(joinedRunIndex, true);
  const bool listed = place > 0 && ValueAt(place - 1) == joinedRunIndex;
  // The absorbed run is the joined one's second half.
  if (listed && place < Size() && ValueAt(place) == joinedRunIndex + 1) EraseAt(place);
  // If only the absorbed run was listed, this shift turns its entry into the joined run's: joining
  // at 5 in {3, 6, 9} gives {3, 5, 8}.
  Shift(place, -1);
}

}  // namespace qv::wp
