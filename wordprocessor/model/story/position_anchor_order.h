// The registered position anchors of one story, kept in position order (run, then log
// position, then paragraph), so that a change of the story reaches only the anchors at or
// after its point instead of every anchor: a run change from the first anchor in that run
// or a later one, a paragraph change from the first anchor in that paragraph. Each reached
// anchor moves by its own rules, so the positions are those of handing every change to
// every anchor (the flag of a moved position is not kept for registered anchors). The
// positions are read in place by their owners, so every moved position is written at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "wordprocessor/model/story/document_intervals.h"
#include "wordprocessor/model/story/structure_changed_listener.h"

namespace qv::wp {

class PositionAnchorOrder : public IDocumentModelStructureChangedListener {
 public:
  bool Empty() const { return entries_.empty(); }
  size_t Count() const { return entries_.size(); }
  // Finds the anchor's place by a binary search; false when it is already there.
  bool Add(DocumentModelPositionAnchor* anchor);
  // False when it is not there.
  bool Remove(DocumentModelPositionAnchor* anchor);
  bool Contains(const DocumentModelPositionAnchor* anchor) const;
  // In position order.
  template <typename F>
  void ForEach(F f) const {
    for (const Entry& entry : entries_) f(entry.Anchor);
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
  void OnFieldRemoved(CustomPieceTable*, int32_t) override {}
  void OnFieldInserted(CustomPieceTable*, int32_t) override {}
  void OnBeginMultipleRunSplit(CustomPieceTable*) override {}
  void OnEndMultipleRunSplit(CustomPieceTable*) override {}

 private:
  struct Entry {
    DocumentModelPositionAnchor* Anchor;
    DocumentModelPosition* Position;
  };
  static bool Less(const Entry& x, const Entry& y);
  // The first entry whose run index is at least `runIndex`.
  size_t FirstInRunFrom(int32_t runIndex) const;
  // The first entry whose paragraph index is at least `paragraphIndex`; 0 while the
  // paragraph indexes are not known to rise with the order (then every entry is reached).
  size_t FirstInParagraphFrom(int32_t paragraphIndex) const;
  // Hands the change to the entries from `first` on and puts the order right again: the
  // anchors of the first reached run may part (some stay, some move), the later ones all
  // move alike.
  template <typename Notify>
  void NotifyFrom(size_t first, Notify notify);
  // A run change: the anchors in the run `runIndex` hear it by their own rules, and every
  // later one moves by `shift` (what those rules do to a position in a later run) without
  // its anchor being reached; only the places around the run's anchors can fall out of order.
  template <typename Rule, typename Shift>
  void MoveRuns(int32_t runIndex, Rule rule, Shift shift);
  // Sorts the entries from `first` to `groupEnd` when they parted; the whole order when
  // that is not enough.
  void Mend(size_t first, size_t groupEnd);
  // Whether the entries from `from` on are in order; clears paragraphsRise_ when their
  // paragraph indexes fall somewhere.
  bool CheckOrder(size_t from);
  // Whether entry `index` is not before the one before it; clears paragraphsRise_ when its
  // paragraph index is lower.
  bool CheckPair(size_t index) {
    const Entry& previous = entries_[index - 1];
    const Entry& entry = entries_[index];
    if (entry.Position->ParagraphIndex < previous.Position->ParagraphIndex) paragraphsRise_ = false;
    return !Less(entry, previous);
  }

  // A deque: ranges and positions let go in the order they were made (or its reverse)
  // leave from an end, without moving the rest.
  std::deque<Entry> entries_;
  // Whether the paragraph indexes rise with the order. A position can keep a paragraph
  // index out of step with its run (one that stayed through a removed paragraph mark): then
  // paragraph changes reach every anchor until a pass over all of them finds the order again.
  bool paragraphsRise_ = true;
};

}  // namespace qv::wp
