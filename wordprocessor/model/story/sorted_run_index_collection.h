// Run indexes of one story kept sorted and following the story's run changes, so that
// the runs they name can be handled later (the split by character set at the end of an
// update).
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "wordprocessor/model/story/structure_changed_listener.h"

namespace qv::wp {

class SortedRunIndexCollection : public DocumentModelStructureChangedListenerBase {
 public:
  explicit SortedRunIndexCollection(CustomPieceTable* pieceTable) : pieceTable_(pieceTable) {}

  CustomPieceTable* PieceTable() const { return pieceTable_; }
  const std::vector<int32_t>& Indices() const {
    Normalize();
    Flush();
    CloseGap();
    return indices_;
  }
  int32_t Count() const {
    Normalize();
    return static_cast<int32_t>(Size());
  }
  int32_t GetItem(int32_t index) const {
    Normalize();
    if (index < 0 || static_cast<size_t>(index) >= Size())
      throw std::out_of_range("SortedRunIndexCollection::GetItem");
    return At(static_cast<size_t>(index)) + PendingAt(static_cast<size_t>(index));
  }
  // At its sorted place; nothing when present. Indexes added out of order (as an undo adds
  // them, last run first) are gathered and sorted in once, at the next read or run change.
  void Add(int32_t runIndex);

  void OnRunInserted(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t newRunIndex,
                     int32_t length, int32_t historyNotificationId) override;
  void OnRunRemoved(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                    int32_t length, int32_t historyNotificationId) override;
  void OnRunSplit(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                  int32_t splitOffset) override;
  void OnRunJoined(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t joinedRunIndex,
                   int32_t splitOffset, int32_t tailRunLength) override;

 private:
  // Adds `delta` to every index from position `from` on. The shift of a run change is
  // held back for the tail and folded into the stored indexes only between the place it
  // starts and the next change's place, so a series of joins or splits walking through the
  // story costs its span, not the list's length each time.
  void Shift(size_t from, int32_t delta);
  // The shift still held for the index at the position.
  int32_t PendingAt(size_t position) const { return position >= pendingFrom_ ? pendingDelta_ : 0; }
  int32_t ValueAt(size_t position) const { return At(position) + PendingAt(position); }
  // The stored indexes keep a gap where the last insertion or removal was: the next one
  // moves only the entries between the two places, so a walk of joins or splits through
  // the story costs its span instead of the list's tail each time.
  size_t Size() const { return indices_.size() - gapLength_; }
  int32_t& At(size_t position) const {
    return indices_[position < gapStart_ ? position : position + gapLength_];
  }
  void MoveGap(size_t position) const;
  void CloseGap() const;
  // The first position whose index is at least (above, with `above`) the run index.
  size_t Find(int32_t runIndex, bool above) const;
  // Stores the index at the position, taking the held shift into account.
  void InsertAt(size_t position, int32_t runIndex);
  void EraseAt(size_t position);
  // The held shift into the stored indexes.
  void Flush() const;
  // Sorts the gathered indexes into the list.
  void Normalize() const;

  CustomPieceTable* pieceTable_;
  mutable std::vector<int32_t> indices_;
  mutable size_t gapStart_ = 0;
  mutable size_t gapLength_ = 0;
  mutable std::vector<int32_t> added_;
  // Stored indexes from this position on are `pendingDelta_` below their values.
  mutable size_t pendingFrom_ = 0;
  mutable int32_t pendingDelta_ = 0;
};

}  // namespace qv::wp
