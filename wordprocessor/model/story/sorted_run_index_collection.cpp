// Sorted run indexes that follow run insertions, removals, splits and joins.
#include "wordprocessor/model/story/sorted_run_index_collection.h"

#include <algorithm>

namespace qv::wp {

void SortedRunIndexCollection::Shift(size_t from, int32_t delta) {
  for (size_t i = from; i < indices_.size(); ++i) indices_[i] += delta;
}

void SortedRunIndexCollection::Add(int32_t runIndex) {
  if (added_.empty() && (indices_.empty() || runIndex > indices_.back()))
    indices_.push_back(runIndex);
  else
    added_.push_back(runIndex);
}

void SortedRunIndexCollection::Normalize() const {
  if (added_.empty()) return;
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
  const auto place = std::lower_bound(indices_.begin(), indices_.end(), newRunIndex);
  Shift(static_cast<size_t>(place - indices_.begin()), 1);
}

void SortedRunIndexCollection::OnRunRemoved(CustomPieceTable* pieceTable, int32_t, int32_t runIndex,
                                            int32_t, int32_t) {
  if (pieceTable != pieceTable_) return;
  Normalize();
  auto place = std::lower_bound(indices_.begin(), indices_.end(), runIndex);
  if (place != indices_.end() && *place == runIndex) place = indices_.erase(place);
  Shift(static_cast<size_t>(place - indices_.begin()), -1);
}

void SortedRunIndexCollection::OnRunSplit(CustomPieceTable* pieceTable, int32_t, int32_t runIndex,
                                          int32_t) {
  if (pieceTable != pieceTable_) return;
  Normalize();
  auto place = std::upper_bound(indices_.begin(), indices_.end(), runIndex);
  const bool listed = place != indices_.begin() && *(place - 1) == runIndex;
  const auto from = static_cast<size_t>(place - indices_.begin());
  Shift(from, 1);
  // The new half of a listed run is listed too, right after it.
  if (listed) indices_.insert(indices_.begin() + static_cast<ptrdiff_t>(from), runIndex + 1);
}

void SortedRunIndexCollection::OnRunJoined(CustomPieceTable* pieceTable, int32_t,
                                           int32_t joinedRunIndex, int32_t, int32_t) {
  if (pieceTable != pieceTable_) return;
  Normalize();
  auto place = std::upper_bound(indices_.begin(), indices_.end(), joinedRunIndex);
  const bool listed = place != indices_.begin() && *(place - 1) == joinedRunIndex;
  // The absorbed run is the joined one's second half.
  if (listed && place != indices_.end() && *place == joinedRunIndex + 1)
    place = indices_.erase(place);
  Shift(static_cast<size_t>(place - indices_.begin()), -1);
}

}  // namespace qv::wp
