// Position anchors of one story in position order.
#include "wordprocessor/model/story/position_anchor_order.h"

#include <algorithm>
#include <tuple>

namespace qv::wp {

bool PositionAnchorOrder::Less(const Entry& x, const Entry& y) {
  const DocumentModelPosition& a = *x.Position;
  const DocumentModelPosition& b = *y.Position;
  return std::tie(a.RunIndex, a.LogPosition, a.ParagraphIndex) <
         std::tie(b.RunIndex, b.LogPosition, b.ParagraphIndex);
}

bool PositionAnchorOrder::Add(DocumentModelPositionAnchor* anchor) {
  const Entry entry{anchor, &anchor->position_};
  auto it = std::lower_bound(entries_.begin(), entries_.end(), entry, Less);
  for (auto same = it; same != entries_.end() && !Less(entry, *same); ++same)
    if (same->Anchor == anchor) return false;
  it = entries_.insert(it, entry);
  const auto index = static_cast<size_t>(it - entries_.begin());
  if (paragraphsRise_) {
    const int32_t paragraph = entry.Position->ParagraphIndex;
    if ((index > 0 && entries_[index - 1].Position->ParagraphIndex > paragraph) ||
        (index + 1 < entries_.size() && entries_[index + 1].Position->ParagraphIndex < paragraph))
      paragraphsRise_ = false;
  }
  return true;
}

bool PositionAnchorOrder::Remove(DocumentModelPositionAnchor* anchor) {
  const Entry entry{anchor, &anchor->position_};
  for (auto it = std::lower_bound(entries_.begin(), entries_.end(), entry, Less);
       it != entries_.end() && !Less(entry, *it); ++it)
    if (it->Anchor == anchor) {
      entries_.erase(it);
      if (entries_.empty()) paragraphsRise_ = true;
      return true;
    }
  return false;
}

bool PositionAnchorOrder::Contains(const DocumentModelPositionAnchor* anchor) const {
  const Entry entry{const_cast<DocumentModelPositionAnchor*>(anchor), &anchor->position_};
  for (auto it = std::lower_bound(entries_.begin(), entries_.end(), entry, Less);
       it != entries_.end() && !Less(entry, *it); ++it)
    if (it->Anchor == anchor) return true;
  return false;
}

size_t PositionAnchorOrder::FirstInRunFrom(int32_t runIndex) const {
  return static_cast<size_t>(
      std::partition_point(entries_.begin(), entries_.end(),
                           [&](const Entry& e) { return e.Position->RunIndex < runIndex; }) -
      entries_.begin());
}

size_t PositionAnchorOrder::FirstInParagraphFrom(int32_t paragraphIndex) const {
  if (!paragraphsRise_) return 0;
  return static_cast<size_t>(std::partition_point(entries_.begin(), entries_.end(),
                                                  [&](const Entry& e) {
                                                    return e.Position->ParagraphIndex <
                                                           paragraphIndex;
                                                  }) -
                             entries_.begin());
}

bool PositionAnchorOrder::CheckOrder(size_t from) {
  bool sorted = true;
  for (size_t i = from + 1; i < entries_.size(); ++i) sorted &= CheckPair(i);
  return sorted;
}

template <typename Notify>
void PositionAnchorOrder::NotifyFrom(size_t first, Notify notify) {
  if (first >= entries_.size()) return;
  const int32_t firstRun = entries_[first].Position->RunIndex;
  const auto groupEnd = static_cast<size_t>(
      std::partition_point(entries_.begin() + static_cast<std::ptrdiff_t>(first), entries_.end(),
                           [&](const Entry& e) { return e.Position->RunIndex <= firstRun; }) -
      entries_.begin());
  // Each moved anchor is compared with the one before it as it goes; a pass over every
  // anchor finds again whether the paragraph indexes rise.
  if (first == 0) paragraphsRise_ = true;
  bool sorted = true;
  for (size_t i = first; i < entries_.size(); ++i) {
    notify(*entries_[i].Anchor);
    if (i > 0) sorted &= CheckPair(i);
  }
  if (!sorted) Mend(first, groupEnd);
}

void PositionAnchorOrder::Mend(size_t first, size_t groupEnd) {
  // The anchors of the first run parted out of order (an insertion some of them do not
  // follow): they are sorted among themselves. Positions out of step with the story are
  // sorted whole.
  const auto begin = entries_.begin();
  std::sort(begin + static_cast<std::ptrdiff_t>(first),
            begin + static_cast<std::ptrdiff_t>(groupEnd), Less);
  if (CheckOrder(first > 0 ? first - 1 : 0)) return;
  std::sort(entries_.begin(), entries_.end(), Less);
  paragraphsRise_ = true;
  CheckOrder(0);
}

template <typename Rule, typename Shift>
void PositionAnchorOrder::MoveRuns(int32_t runIndex, Rule rule, Shift shift) {
  const size_t first = FirstInRunFrom(runIndex);
  if (first >= entries_.size()) return;
  const size_t groupEnd = FirstInRunFrom(runIndex + 1);
  for (size_t i = first; i < groupEnd; ++i) rule(*entries_[i].Anchor);
  for (size_t i = groupEnd; i < entries_.size(); ++i) shift(*entries_[i].Position);
  // A move alike keeps the later entries' order among themselves.
  bool sorted = true;
  const size_t last = std::min(groupEnd, entries_.size() - 1);
  for (size_t i = std::max<size_t>(first, 1); i <= last; ++i) sorted &= CheckPair(i);
  if (!sorted) Mend(first, groupEnd);
}

// A paragraph change moves anchors by their paragraph index as well as by their run, so it
// reaches the anchors from the first one of either.

void PositionAnchorOrder::OnParagraphInserted(CustomPieceTable* pieceTable, int32_t sectionIndex,
                                              int32_t paragraphIndex, int32_t runIndex,
                                              TableCell* cell, bool isParagraphMerged,
                                              int32_t actualParagraphIndex, int32_t id) {
  NotifyFrom(std::min(FirstInRunFrom(runIndex), FirstInParagraphFrom(paragraphIndex + 1)),
             [&](DocumentModelPositionAnchor& a) {
               a.DocumentModelPositionAnchor::OnParagraphInserted(
                   pieceTable, sectionIndex, paragraphIndex, runIndex, cell, isParagraphMerged,
                   actualParagraphIndex, id);
             });
}

void PositionAnchorOrder::OnParagraphRemoved(CustomPieceTable* pieceTable, int32_t sectionIndex,
                                             int32_t paragraphIndex, int32_t runIndex, int32_t id) {
  NotifyFrom(FirstInParagraphFrom(paragraphIndex), [&](DocumentModelPositionAnchor& a) {
    a.DocumentModelPositionAnchor::OnParagraphRemoved(pieceTable, sectionIndex, paragraphIndex,
                                                      runIndex, id);
  });
}

// The paragraph before the merged one hears of it too: an anchor at the run that follows
// the removed mark records the change.
void PositionAnchorOrder::OnParagraphMerged(CustomPieceTable* pieceTable, int32_t sectionIndex,
                                            int32_t paragraphIndex, int32_t runIndex, int32_t id) {
  NotifyFrom(FirstInParagraphFrom(paragraphIndex - 1), [&](DocumentModelPositionAnchor& a) {
    a.DocumentModelPositionAnchor::OnParagraphMerged(pieceTable, sectionIndex, paragraphIndex,
                                                     runIndex, id);
  });
}

// The run handlers: the later anchors move as their rules move a position in a later run.

void PositionAnchorOrder::OnRunInserted(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                                        int32_t newRunIndex, int32_t length, int32_t id) {
  MoveRuns(
      newRunIndex,
      [&](DocumentModelPositionAnchor& a) {
        a.DocumentModelPositionAnchor::OnRunInserted(pieceTable, paragraphIndex, newRunIndex,
                                                     length, id);
      },
      [&](DocumentModelPosition& p) {
        ++p.RunIndex;
        p.RunStartLogPosition += length;
        p.LogPosition += length;
      });
}

void PositionAnchorOrder::OnRunRemoved(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                                       int32_t runIndex, int32_t length, int32_t id) {
  MoveRuns(
      runIndex,
      [&](DocumentModelPositionAnchor& a) {
        a.DocumentModelPositionAnchor::OnRunRemoved(pieceTable, paragraphIndex, runIndex, length,
                                                    id);
      },
      [&](DocumentModelPosition& p) {
        --p.RunIndex;
        p.RunStartLogPosition -= length;
        p.LogPosition -= length;
      });
}

void PositionAnchorOrder::OnRunSplit(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                                     int32_t runIndex, int32_t splitOffset) {
  MoveRuns(
      runIndex,
      [&](DocumentModelPositionAnchor& a) {
        a.DocumentModelPositionAnchor::OnRunSplit(pieceTable, paragraphIndex, runIndex,
                                                  splitOffset);
      },
      [](DocumentModelPosition& p) { ++p.RunIndex; });
}

void PositionAnchorOrder::OnRunJoined(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                                      int32_t joinedRunIndex, int32_t splitOffset,
                                      int32_t tailRunLength) {
  MoveRuns(
      joinedRunIndex + 1,
      [&](DocumentModelPositionAnchor& a) {
        a.DocumentModelPositionAnchor::OnRunJoined(pieceTable, paragraphIndex, joinedRunIndex,
                                                   splitOffset, tailRunLength);
      },
      [](DocumentModelPosition& p) { --p.RunIndex; });
}

// Only the runs after the merged one move, all alike.
void PositionAnchorOrder::OnRunMerged(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                                      int32_t runIndex, int32_t deltaRunLength) {
  MoveRuns(
      runIndex + 1,
      [&](DocumentModelPositionAnchor& a) {
        a.DocumentModelPositionAnchor::OnRunMerged(pieceTable, paragraphIndex, runIndex,
                                                   deltaRunLength);
      },
      [&](DocumentModelPosition& p) {
        p.LogPosition += deltaRunLength;
        p.RunStartLogPosition += deltaRunLength;
      });
}

void PositionAnchorOrder::OnRunUnmerged(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                                        int32_t runIndex, int32_t deltaRunLength) {
  OnRunMerged(pieceTable, paragraphIndex, runIndex, deltaRunLength);
}

}  // namespace qv::wp
