// The registered position anchors of one story, kept in position order (run, then log
// position, then paragraph), so that a change of the story reaches only the anchors at or
// after its point instead of every anchor: a run change from the first anchor in that run
// or a later one, a paragraph change from the first anchor in that paragraph. Each reached
// anchor moves by its own rules, so the positions are those of handing every change to
// every anchor (the flag of a moved position is not kept for registered anchors).
//
// The order sits in blocks of neighbouring anchors. The anchors wholly after a change all
// move alike; that move is added to a shift that each block keeps for its anchors, so one
// change costs the anchors it truly reaches plus one step per block, not one per later
// anchor. An anchor adds the shift to its position when it is read (see
// DocumentModelPositionAnchor::ReadsInPlace); an anchor whose owner reads its position in
// place is brought up to date after every change.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "wordprocessor/model/story/document_intervals.h"
#include "wordprocessor/model/story/structure_changed_listener.h"

namespace qv::wp {

class PositionAnchorOrder : public DocumentModelStructureChangedListenerBase {
 public:
  PositionAnchorOrder();
  ~PositionAnchorOrder() override;
  PositionAnchorOrder(const PositionAnchorOrder&) = delete;
  PositionAnchorOrder& operator=(const PositionAnchorOrder&) = delete;

  bool Empty() const { return count_ == 0; }
  size_t Count() const { return count_; }
  // Finds the anchor's place by a binary search; false when it is already there.
  bool Add(DocumentModelPositionAnchor* anchor);
  // False when it is not there. The anchor keeps the position it has reached. An anchor
  // reads its position in place or not (SetReadsInPlace) from before it is added.
  bool Remove(DocumentModelPositionAnchor* anchor);
  bool Contains(const DocumentModelPositionAnchor* anchor) const;
  // In position order.
  template <typename F>
  void ForEach(F f) const {
    for (const auto& block : blocks_)
      for (const Entry& entry : block->Entries) f(entry.Anchor);
  }

  void OnParagraphInserted(CustomPieceTable* pieceTable, int32_t sectionIndex,
                           int32_t paragraphIndex, int32_t runIndex, TableCell* cell,
                           bool isParagraphMerged, int32_t actualParagraphIndex,
                           int32_t historyNotificationId) override;
  void OnParagraphRemoved(CustomPieceTable* pieceTable, int32_t sectionIndex,
                          int32_t paragraphIndex, int32_t runIndex,
                          int32_t historyNotificationId) override;
  void OnParagraphMerged(CustomPieceTable* pieceTable, int32_t sectionIndex, int32_t paragraphIndex,
                         int32_t runIndex, int32_t historyNotificationId) override;
  void OnRunInserted(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t newRunIndex,
                     int32_t length, int32_t historyNotificationId) override;
  void OnRunRemoved(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                    int32_t length, int32_t historyNotificationId) override;
  void OnRunSplit(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                  int32_t splitOffset) override;
  void OnRunJoined(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t joinedRunIndex,
                   int32_t splitOffset, int32_t tailRunLength) override;
  void OnRunMerged(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                   int32_t deltaRunLength) override;
  void OnRunUnmerged(CustomPieceTable* pieceTable, int32_t paragraphIndex, int32_t runIndex,
                     int32_t deltaRunLength) override;

 private:
  struct Entry {
    DocumentModelPositionAnchor* Anchor;
    DocumentModelPosition* Position;
  };
  struct Block {
    std::vector<Entry> Entries;
    // Owed to every entry of the block; each entry has taken it up to its own reading.
    std::shared_ptr<AnchorShift> Shift = std::make_shared<AnchorShift>();
  };
  // A move alike of positions.
  struct Move {
    int32_t RunIndex = 0;
    int32_t RunStartLogPosition = 0;
    int32_t LogPosition = 0;
    int32_t ParagraphIndex = 0;
    bool Empty() const {
      return RunIndex == 0 && RunStartLogPosition == 0 && LogPosition == 0 && ParagraphIndex == 0;
    }
  };

  // An entry's block and its index there; the block count for the end.
  struct Place {
    size_t Block;
    size_t Offset;
  };

  static bool Less(const DocumentModelPosition& a, const DocumentModelPosition& b);
  // The first place whose position does not satisfy `belowBound` (which holds for a prefix).
  template <typename Pred>
  Place FindPlace(Pred belowBound) const;
  // The place of the anchor, found from its position; the end when it is not there.
  Place Find(const DocumentModelPositionAnchor* anchor) const;
  const Entry& EntryAt(const Place& place) const {
    return blocks_[place.Block]->Entries[place.Offset];
  }
  // Brings the block starts up to date from the first block whose start changed.
  void EnsureStarts() const;
  void InvalidateStartsFrom(size_t blockIndex) {
    validStarts_ = std::min(validStarts_, blockIndex);
  }
  // The position of the entry at `index` of the whole order, brought up to date.
  size_t BlockOf(size_t index) const;
  const Entry& EntryAt(size_t index) const;
  const DocumentModelPosition& PositionAt(size_t index) const;
  // The first index whose position does not satisfy `belowBound` (which holds for a prefix).
  template <typename Pred>
  size_t PartitionPoint(Pred belowBound) const;
  // The first entry whose run index is at least `runIndex`.
  size_t FirstInRunFrom(int32_t runIndex) const;
  // The first entry whose paragraph index is at least `paragraphIndex`; 0 while the
  // paragraph indexes are not known to rise with the order (then every entry is reached).
  size_t FirstInParagraphFrom(int32_t paragraphIndex) const;
  // Calls f on the entries from `first` to `last`, in order.
  template <typename F>
  void ForRange(size_t first, size_t last, F f);
  // Every entry from `from` on moves by `move`: in bulk for whole blocks.
  void MoveFrom(size_t from, const Move& move);
  // The entries from `first` to `last` hear the change by their own rules, the later ones
  // move by `move` (what those rules do to each of them); then the order is put right again
  // (the anchors of the first reached run may part: some stay, some move).
  template <typename Notify>
  void NotifyRange(size_t first, size_t last, Notify notify, const Move& move);
  // Sorts the entries from `first` to `groupEnd` when they parted; the whole order when
  // that is not enough.
  void Mend(size_t first, size_t groupEnd);
  // Whether the entries from `from` on are in order; clears paragraphsRise_ when their
  // paragraph indexes fall somewhere.
  bool CheckOrder(size_t from);
  // Whether entry `index` is not before the one before it; clears paragraphsRise_ when its
  // paragraph index is lower.
  bool CheckPair(size_t index);
  // The entries, in the order given, in new blocks.
  void Rebuild(std::vector<Entry> entries);
  // Splits a block grown past twice the block size.
  void SplitIfFull(size_t blockIndex);
  // Brings the anchors read in place up to date.
  void SettleInPlaceReaders();

  std::vector<std::unique_ptr<Block>> blocks_;
  // The index of each block's first entry in the whole order; right for the blocks before
  // validStarts_ (adding and removing anchors only lower it, so they never walk the blocks).
  mutable std::vector<size_t> starts_;
  mutable size_t validStarts_ = 0;
  size_t count_ = 0;
  // The registered anchors whose owners read their positions in place.
  std::vector<DocumentModelPositionAnchor*> inPlaceReaders_;
  // Whether the paragraph indexes rise with the order. A position can keep a paragraph
  // index out of step with its run (one that stayed through a removed paragraph mark): then
  // paragraph changes reach every anchor until a pass over all of them finds the order again.
  bool paragraphsRise_ = true;
};

}  // namespace qv::wp
