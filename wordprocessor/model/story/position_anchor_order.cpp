// Position anchors of one story in position order, in blocks that move in bulk.
#include "wordprocessor/model/story/position_anchor_order.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace qv::wp {

namespace {

// Entries per block after a rebuild or a split; a block splits past twice as many.
constexpr size_t kAnchorBlockSize = 64;

}  // namespace

PositionAnchorOrder::PositionAnchorOrder() = default;

// The anchors keep their shifts alive: one read after the order is gone still adds what
// its block owed it.
PositionAnchorOrder::~PositionAnchorOrder() = default;

// The run index decides first, so run 3 at position 90 comes before run 4 at position 10.
// RunStartLogPosition takes no part. The searches and sorts below rely on this order.
bool PositionAnchorOrder::Less(const DocumentModelPosition& a, const DocumentModelPosition& b) {
  return std::tie(a.RunIndex, a.LogPosition, a.ParagraphIndex) <
         std::tie(b.RunIndex, b.LogPosition, b.ParagraphIndex);
}

// Keeps in starts_ how many entries lie before each block: blocks of 64, 70 and 10 entries start
// at 0, 64 and 134. Only the part from validStarts_ on is worked out again, so a change near the
// end costs little.
void PositionAnchorOrder::EnsureStarts() const {
  if (validStarts_ >= blocks_.size()) return;
  starts_.resize(blocks_.size());
  for (size_t i = validStarts_; i < blocks_.size(); ++i)
    starts_[i] = i == 0 ? 0 : starts_[i - 1] + blocks_[i - 1]->Entries.size();
  validStarts_ = blocks_.size();
}

// Takes an index below count_. With starts 0, 64 and 134, index 100 finds 134 as the first start
// above it, and one step back gives block 1.
size_t PositionAnchorOrder::BlockOf(size_t index) const {
  EnsureStarts();
  return static_cast<size_t>(std::upper_bound(starts_.begin(), starts_.end(), index) -
                             starts_.begin()) -
         1;
}

const PositionAnchorOrder::Entry& PositionAnchorOrder::EntryAt(size_t index) const {
  const size_t block = BlockOf(index);
  // starts_ can be read directly here because BlockOf has just brought it up to date.
  return blocks_[block]->Entries[index - starts_[block]];
}

const DocumentModelPosition& PositionAnchorOrder::PositionAt(size_t index) const {
  const Entry& entry = EntryAt(index);
  // The anchor may still be owed moves that were only noted on its block. Reading the position
  // before Settle would give an old value.
  entry.Anchor->Settle();
  return *entry.Position;
}

// Finds the first entry that is not below the bound, first among the blocks and then inside one.
// The predicate must hold for a leading part of the order and for nothing after it. The result is
// a block and an offset, so starts_ is not needed.
template <typename Pred>
PositionAnchorOrder::Place PositionAnchorOrder::FindPlace(Pred belowBound) const {
  size_t low = 0;
  size_t high = blocks_.size();
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    // A block lies wholly below the bound if its last entry does. Calling back() needs at least
    // one entry, which is why Remove drops a block as soon as it is empty.
    const Entry& last = blocks_[middle]->Entries.back();
    last.Anchor->Settle();
    if (belowBound(*last.Position))
      low = middle + 1;
    else
      high = middle;
  }
  // Every entry is below the bound, or there are none; the place past the last block stands for
  // the end.
  if (low == blocks_.size()) return {low, 0};
  const std::vector<Entry>& entries = blocks_[low]->Entries;
  size_t first = 0;
  size_t last = entries.size();
  while (first < last) {
    const size_t middle = first + (last - first) / 2;
    entries[middle].Anchor->Settle();
    if (belowBound(*entries[middle].Position))
      first = middle + 1;
    else
      last = middle;
  }
  return {low, first};
}

// Gives the place from FindPlace as an index in the whole order, or count_ when every entry is
// below the bound.
template <typename Pred>
size_t PositionAnchorOrder::PartitionPoint(Pred belowBound) const {
  const Place place = FindPlace(belowBound);
  if (place.Block == blocks_.size()) return count_;
  EnsureStarts();
  return starts_[place.Block] + place.Offset;
}

// Several anchors can share a position, so the search goes to the first of them and then compares
// pointers one by one. An anchor that is not here gives the place past the last block.
PositionAnchorOrder::Place PositionAnchorOrder::Find(
    const DocumentModelPositionAnchor* anchor) const {
  // The search key is the anchor's own position, so it has to be current before the search starts.
  anchor->Settle();
  const DocumentModelPosition& key = anchor->position_;
  Place place = FindPlace([&](const DocumentModelPosition& p) { return Less(p, key); });
  // Along the anchors at the same position.
  while (place.Block < blocks_.size()) {
    const Entry& entry = EntryAt(place);
    if (entry.Anchor == anchor) return place;
    entry.Anchor->Settle();
    if (Less(key, *entry.Position)) break;
    // Anchors at the same position may run on into the next block.
    if (++place.Offset == blocks_[place.Block]->Entries.size()) place = {place.Block + 1, 0};
  }
  return {blocks_.size(), 0};
}

// This works whenever the order is sorted, since the run index is what Less compares first.
size_t PositionAnchorOrder::FirstInRunFrom(int32_t runIndex) const {
  return PartitionPoint([&](const DocumentModelPosition& p) { return p.RunIndex < runIndex; });
}

size_t PositionAnchorOrder::FirstInParagraphFrom(int32_t paragraphIndex) const {
  // Less compares the paragraph index last, so a binary search on it is valid only while these
  // indexes rise along the order. Otherwise 0 is returned, and the caller starts from the first
  // anchor.
  if (!paragraphsRise_) return 0;
  return PartitionPoint(
      [&](const DocumentModelPosition& p) { return p.ParagraphIndex < paragraphIndex; });
}

// Walks the entries from first up to but not including last, across blocks, and settles each
// before f sees it. The function f may change an entry but must not add or remove entries or
// blocks.
template <typename F>
void PositionAnchorOrder::ForRange(size_t first, size_t last, F f) {
  if (first >= last) return;
  size_t block = BlockOf(first);
  size_t offset = first - starts_[block];
  size_t left = last - first;
  while (left > 0) {
    std::vector<Entry>& entries = blocks_[block]->Entries;
    for (; offset < entries.size() && left > 0; ++offset, --left) {
      entries[offset].Anchor->Settle();
      f(entries[offset]);
    }
    ++block;
    offset = 0;
  }
}

// Moves all entries from the given index on by the same amounts. Whole blocks only note the move
// in their shift, so the cost follows the number of blocks, not of anchors; each anchor takes up
// the move when it is settled.
void PositionAnchorOrder::MoveFrom(size_t from, const Move& move) {
  if (from >= count_ || move.Empty()) return;
  size_t block = BlockOf(from);
  if (from > starts_[block]) {
    // Part of a block: its entries move one by one.
    std::vector<Entry>& entries = blocks_[block]->Entries;
    // The block's shift would also move the entries before the given one. If the block starts at
    // 64 and the move at 70, its entries from offset 6 on are changed directly, and the later
    // blocks use their shifts.
    for (size_t i = from - starts_[block]; i < entries.size(); ++i) {
      entries[i].Anchor->Settle();
      DocumentModelPosition& p = *entries[i].Position;
      p.RunIndex += move.RunIndex;
      p.RunStartLogPosition += move.RunStartLogPosition;
      p.LogPosition += move.LogPosition;
      p.ParagraphIndex += move.ParagraphIndex;
    }
    ++block;
  }
  for (; block < blocks_.size(); ++block) {
    AnchorShift& shift = *blocks_[block]->Shift;
    // The casts turn a move of -1 into 4294967295, and adding that modulo 2^32 steps back by one.
    // Unsigned sums wrap where signed ones could overflow.
    shift.RunIndex += static_cast<uint32_t>(move.RunIndex);
    shift.RunStartLogPosition += static_cast<uint32_t>(move.RunStartLogPosition);
    shift.LogPosition += static_cast<uint32_t>(move.LogPosition);
    shift.ParagraphIndex += static_cast<uint32_t>(move.ParagraphIndex);
  }
}

// The index must be at least 1. Equal positions count as in order. The flag for rising paragraph
// indexes is only ever cleared here, so setting it is left to code that looks at all anchors.
bool PositionAnchorOrder::CheckPair(size_t index) {
  const DocumentModelPosition& previous = PositionAt(index - 1);
  const DocumentModelPosition& position = PositionAt(index);
  if (position.ParagraphIndex < previous.ParagraphIndex) paragraphsRise_ = false;
  return !Less(position, previous);
}

// Does the work of CheckPair for everything from the given index on. It does not stop at the first
// pair out of order, because the later pairs can still clear paragraphsRise_.
bool PositionAnchorOrder::CheckOrder(size_t from) {
  bool sorted = true;
  const DocumentModelPosition* previous = nullptr;
  ForRange(from, count_, [&](Entry& entry) {
    const DocumentModelPosition& position = *entry.Position;
    if (previous) {
      if (position.ParagraphIndex < previous->ParagraphIndex) paragraphsRise_ = false;
      sorted &= !Less(position, *previous);
    }
    previous = &position;
  });
  return sorted;
}

// All the handlers below end here. Anchors from first up to last hear the change by their own
// rules, those from last on take the move in bulk, and the order is then checked and mended if
// needed.
template <typename Notify>
void PositionAnchorOrder::NotifyRange(size_t first, size_t last, Notify notify, const Move& move) {
  if (first >= count_) return;
  last = std::min(last, count_);
  // The end of the first run's anchors is looked up before anyone is told, because the handlers
  // may change the very run indexes the search relies on.
  const int32_t firstRun = PositionAt(first).RunIndex;
  const size_t groupEnd =
      PartitionPoint([&](const DocumentModelPosition& p) { return p.RunIndex <= firstRun; });
  // A pass over every anchor finds again whether the paragraph indexes rise.
  if (first == 0 && last == count_) paragraphsRise_ = true;
  ForRange(first, last, [&](Entry& entry) { notify(*entry.Anchor); });
  MoveFrom(last, move);
  // A move alike keeps the later entries' order among themselves: only the reached ones
  // and the first one after them are compared with the one before.
  bool sorted = true;
  // Each reached entry is compared with the one before it, and so is the first entry after them.
  // With 10 entries, first 3 and last 5, the pairs are 2-3, 3-4 and 4-5. There is at least one
  // entry here, so count_ - 1 cannot wrap.
  const size_t checkEnd = std::min(last, count_ - 1);
  for (size_t i = std::max<size_t>(first, 1); i <= checkEnd; ++i) sorted &= CheckPair(i);
  if (!sorted) Mend(first, groupEnd);
  // Anchors that are read in place get their owed moves now, not at the next search that meets
  // them.
  SettleInPlaceReaders();
}

void PositionAnchorOrder::Mend(size_t first, size_t groupEnd) {
  // The anchors of the first run parted out of order (an insertion some of them do not
  // follow): they are sorted among themselves. Positions out of step with the story are
  // sorted whole.
  if (groupEnd > first + 1) {
    // The stable sort leaves anchors at equal positions in the order they had.
    std::vector<Entry> part;
    part.reserve(groupEnd - first);
    ForRange(first, groupEnd, [&](Entry& entry) { part.push_back(entry); });
    std::stable_sort(part.begin(), part.end(),
                     [](const Entry& x, const Entry& y) { return Less(*x.Position, *y.Position); });
    size_t next = 0;
    size_t block = BlockOf(first);
    size_t offset = first - starts_[block];
    while (next < part.size()) {
      Block& target = *blocks_[block];
      for (; offset < target.Entries.size() && next < part.size(); ++offset) {
        target.Entries[offset] = part[next++];
        // Sorting may carry an anchor into another block, so it is bound to the shift of the block
        // it now sits in. The number of entries in each block stays the same, which keeps starts_
        // valid.
        target.Entries[offset].Anchor->BindShift(target.Shift);
      }
      ++block;
      offset = 0;
    }
  }
  // Starts one entry earlier, so that the pair across the front of the sorted part is checked too.
  if (CheckOrder(first > 0 ? first - 1 : 0)) return;
  std::vector<Entry> all;
  all.reserve(count_);
  // ForRange settles every anchor while its old block still exists; Rebuild then drops the blocks.
  ForRange(0, count_, [&](Entry& entry) { all.push_back(entry); });
  std::stable_sort(all.begin(), all.end(),
                   [](const Entry& x, const Entry& y) { return Less(*x.Position, *y.Position); });
  Rebuild(std::move(all));
  // CheckOrder can only clear the flag, so it is set first. The call that follows is made for this
  // effect, and its result is not used.
  paragraphsRise_ = true;
  CheckOrder(0);
}

// Expects entries that are already sorted and settled. They go into blocks of 64, so 150 entries
// make blocks of 64, 64 and 22; an empty list leaves no blocks at all. The paragraph flag and the
// list of in-place readers are not touched.
void PositionAnchorOrder::Rebuild(std::vector<Entry> entries) {
  blocks_.clear();
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i % kAnchorBlockSize == 0) blocks_.push_back(std::make_unique<Block>());
    Block& block = *blocks_.back();
    entries[i].Anchor->BindShift(block.Shift);
    block.Entries.push_back(entries[i]);
  }
  count_ = entries.size();
  InvalidateStartsFrom(0);
}

// A block splits when it reaches 129 entries: the first 64 stay and the other 65 move to a new
// block right after it, bound to that block's shift.
void PositionAnchorOrder::SplitIfFull(size_t blockIndex) {
  Block& full = *blocks_[blockIndex];
  if (full.Entries.size() <= 2 * kAnchorBlockSize) return;
  auto half = std::make_unique<Block>();
  const auto from = full.Entries.begin() + static_cast<std::ptrdiff_t>(kAnchorBlockSize);
  for (auto it = from; it != full.Entries.end(); ++it) {
    it->Anchor->BindShift(half->Shift);
    half->Entries.push_back(*it);
  }
  full.Entries.erase(from, full.Entries.end());
  blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(blockIndex) + 1, std::move(half));
  // The split block still starts where it did; only the starts after it are out of date.
  InvalidateStartsFrom(blockIndex + 1);
}

void PositionAnchorOrder::SettleInPlaceReaders() {
  for (DocumentModelPositionAnchor* anchor : inPlaceReaders_) anchor->Settle();
}

// Puts the anchor before any others at the same position, and returns false without a change if it
// is already here.
bool PositionAnchorOrder::Add(DocumentModelPositionAnchor* anchor) {
  anchor->Settle();
  const DocumentModelPosition& key = anchor->position_;
  Place place = FindPlace([&](const DocumentModelPosition& p) { return Less(p, key); });
  // Not when it is among the anchors at the same position already.
  for (Place same = place; same.Block < blocks_.size();) {
    const Entry& entry = EntryAt(same);
    if (entry.Anchor == anchor) return false;
    entry.Anchor->Settle();
    if (Less(key, *entry.Position)) break;
    if (++same.Offset == blocks_[same.Block]->Entries.size()) same = {same.Block + 1, 0};
  }
  if (blocks_.empty()) blocks_.push_back(std::make_unique<Block>());
  // A position above all the others is appended to the last block. For the very first anchor, the
  // place found is already the start of the new block.
  if (place.Block == blocks_.size()) place = {blocks_.size() - 1, blocks_.back()->Entries.size()};
  Block& block = *blocks_[place.Block];
  block.Entries.insert(block.Entries.begin() + static_cast<std::ptrdiff_t>(place.Offset),
                       Entry{anchor, &anchor->position_});
  anchor->BindShift(block.Shift);
  ++count_;
  // The anchor's own block keeps its start, while every later one begins an entry further on.
  InvalidateStartsFrom(place.Block + 1);
  if (anchor->ReadsInPlace()) inPlaceReaders_.push_back(anchor);
  // The rest of the order already rises, so comparing with the two neighbours is enough. Between
  // paragraphs 4 and 6 an anchor in paragraph 5 keeps the flag, and one in paragraph 7 clears it.
  if (paragraphsRise_) {
    // Its neighbours in the whole order.
    const Entry* before = nullptr;
    const Entry* after = nullptr;
    if (place.Offset > 0)
      before = &block.Entries[place.Offset - 1];
    else if (place.Block > 0)
      before = &blocks_[place.Block - 1]->Entries.back();
    if (place.Offset + 1 < block.Entries.size())
      after = &block.Entries[place.Offset + 1];
    else if (place.Block + 1 < blocks_.size())
      after = &blocks_[place.Block + 1]->Entries.front();
    if (before) before->Anchor->Settle();
    if (after) after->Anchor->Settle();
    if ((before && before->Position->ParagraphIndex > key.ParagraphIndex) ||
        (after && after->Position->ParagraphIndex < key.ParagraphIndex))
      paragraphsRise_ = false;
  }
  // The split comes last because it can move entries to another block, and the neighbours above
  // are reached through the old places.
  SplitIfFull(place.Block);
  return true;
}

// Returns false for an anchor that is not here. It is found by its position, so the order must be
// sound when this is called.
bool PositionAnchorOrder::Remove(DocumentModelPositionAnchor* anchor) {
  const Place place = Find(anchor);
  if (place.Block >= blocks_.size()) return false;
  std::vector<Entry>& entries = blocks_[place.Block]->Entries;
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(place.Offset));
  anchor->BindShift(nullptr);
  --count_;
  // An empty block would break FindPlace, which reads the last entry of each block it tries.
  if (entries.empty()) blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(place.Block));
  InvalidateStartsFrom(place.Block);
  if (anchor->ReadsInPlace()) {
    const auto reader = std::find(inPlaceReaders_.begin(), inPlaceReaders_.end(), anchor);
    if (reader != inPlaceReaders_.end()) inPlaceReaders_.erase(reader);
  }
  // With no anchors left the paragraph indexes rise trivially. Other removals do not set the flag
  // again; that waits for a pass over all anchors.
  if (count_ == 0) {
    paragraphsRise_ = true;
  } else if (blocks_.size() > 8 && count_ < blocks_.size() * kAnchorBlockSize / 4) {
    // Removals left many small blocks: they are joined again.
    std::vector<Entry> all;
    // This happens with more than 8 blocks that hold fewer than 16 entries on average. For
    // example, 150 entries in 10 blocks are below the limit of 160 and are packed into 3 blocks.
    all.reserve(count_);
    ForRange(0, count_, [&](Entry& entry) { all.push_back(entry); });
    Rebuild(std::move(all));
  }
  return true;
}

bool PositionAnchorOrder::Contains(const DocumentModelPositionAnchor* anchor) const {
  return Find(anchor).Block < blocks_.size();
}

// A paragraph change moves anchors by their paragraph index as well as by their run, so it
// reaches the anchors from the first one of either. The anchors after the paragraph (or,
// for an inserted one, after its run) all move by one paragraph; while the paragraph
// indexes do not rise with the order, every anchor from the first one hears the change.

void PositionAnchorOrder::OnParagraphInserted(CustomPieceTable* pieceTable, int32_t sectionIndex,
                                              int32_t paragraphIndex, int32_t runIndex,
                                              TableCell* cell, bool isParagraphMerged,
                                              int32_t actualParagraphIndex, int32_t id) {
  const auto notify = [&](DocumentModelPositionAnchor& a) {
    // The qualified name calls this class's own handler directly, without virtual dispatch; the
    // handlers below do the same.
    a.DocumentModelPositionAnchor::OnParagraphInserted(pieceTable, sectionIndex, paragraphIndex,
                                                       runIndex, cell, isParagraphMerged,
                                                       actualParagraphIndex, id);
  };
  // Without rising paragraph indexes no range can be found by paragraph, so every anchor hears the
  // change and nothing is left to move in bulk.
  if (!paragraphsRise_) return NotifyRange(0, count_, notify, {});
  NotifyRange(std::min(FirstInRunFrom(runIndex), FirstInParagraphFrom(paragraphIndex + 1)),
              FirstInRunFrom(runIndex + 1), notify, Move{0, 0, 0, 1});
}

void PositionAnchorOrder::OnParagraphRemoved(CustomPieceTable* pieceTable, int32_t sectionIndex,
                                             int32_t paragraphIndex, int32_t runIndex, int32_t id) {
  const auto notify = [&](DocumentModelPositionAnchor& a) {
    a.DocumentModelPositionAnchor::OnParagraphRemoved(pieceTable, sectionIndex, paragraphIndex,
                                                      runIndex, id);
  };
  if (!paragraphsRise_) return NotifyRange(0, count_, notify, {});
  // If paragraph 4 is removed, the anchors in it hear the change, and those in paragraph 5 and
  // later go down by one.
  NotifyRange(FirstInParagraphFrom(paragraphIndex), FirstInParagraphFrom(paragraphIndex + 1),
              notify, Move{0, 0, 0, -1});
}

// The paragraph before the merged one hears of it too: an anchor at the run that follows
// the removed mark records the change.
void PositionAnchorOrder::OnParagraphMerged(CustomPieceTable* pieceTable, int32_t sectionIndex,
                                            int32_t paragraphIndex, int32_t runIndex, int32_t id) {
  const auto notify = [&](DocumentModelPositionAnchor& a) {
    a.DocumentModelPositionAnchor::OnParagraphMerged(pieceTable, sectionIndex, paragraphIndex,
                                                     runIndex, id);
  };
  if (!paragraphsRise_) return NotifyRange(0, count_, notify, {});
  // For paragraph 0 the search for index -1 simply gives the first anchor.
  NotifyRange(FirstInParagraphFrom(paragraphIndex - 1), FirstInParagraphFrom(paragraphIndex + 1),
              notify, Move{0, 0, 0, -1});
}

// The run handlers: the anchors in the run hear the change by their own rules, the later
// ones move as those rules move a position in a later run.

void PositionAnchorOrder::OnRunInserted(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                                        int32_t newRunIndex, int32_t length, int32_t id) {
  // With a run of length 5 inserted at index 3, the anchors in run 3 hear it. One in run 4 at
  // position 20 goes to run 5 and position 25.
  NotifyRange(
      FirstInRunFrom(newRunIndex), FirstInRunFrom(newRunIndex + 1),
      [&](DocumentModelPositionAnchor& a) {
        a.DocumentModelPositionAnchor::OnRunInserted(pieceTable, paragraphIndex, newRunIndex,
                                                     length, id);
      },
      Move{1, length, length, 0});
}

void PositionAnchorOrder::OnRunRemoved(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                                       int32_t runIndex, int32_t length, int32_t id) {
  // The reverse of an insertion: later anchors go back by one run and by the run's length.
  NotifyRange(
      FirstInRunFrom(runIndex), FirstInRunFrom(runIndex + 1),
      [&](DocumentModelPositionAnchor& a) {
        a.DocumentModelPositionAnchor::OnRunRemoved(pieceTable, paragraphIndex, runIndex, length,
                                                    id);
      },
      Move{-1, -length, -length, 0});
}

void PositionAnchorOrder::OnRunSplit(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                                     int32_t runIndex, int32_t splitOffset) {
  // A split adds a run but no text, so later anchors change their run index and keep their
  // positions.
  NotifyRange(
      FirstInRunFrom(runIndex), FirstInRunFrom(runIndex + 1),
      [&](DocumentModelPositionAnchor& a) {
        a.DocumentModelPositionAnchor::OnRunSplit(pieceTable, paragraphIndex, runIndex,
                                                  splitOffset);
      },
      Move{1, 0, 0, 0});
}

void PositionAnchorOrder::OnRunJoined(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                                      int32_t joinedRunIndex, int32_t splitOffset,
                                      int32_t tailRunLength) {
  // The anchors told are those in the run after the joined one. Anchors in the joined run itself
  // are not reached, and the later ones only lose one run index.
  NotifyRange(
      FirstInRunFrom(joinedRunIndex + 1), FirstInRunFrom(joinedRunIndex + 2),
      [&](DocumentModelPositionAnchor& a) {
        a.DocumentModelPositionAnchor::OnRunJoined(pieceTable, paragraphIndex, joinedRunIndex,
                                                   splitOffset, tailRunLength);
      },
      Move{-1, 0, 0, 0});
}

// Only the runs after the merged one move, all alike.
void PositionAnchorOrder::OnRunMerged(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                                      int32_t runIndex, int32_t deltaRunLength) {
  // The anchors told start at the next run, so those inside the run that changed length are not
  // reached. No run is added or removed, which leaves the run indexes alone.
  NotifyRange(
      FirstInRunFrom(runIndex + 1), FirstInRunFrom(runIndex + 2),
      [&](DocumentModelPositionAnchor& a) {
        a.DocumentModelPositionAnchor::OnRunMerged(pieceTable, paragraphIndex, runIndex,
                                                   deltaRunLength);
      },
      Move{0, deltaRunLength, deltaRunLength, 0});
}

void PositionAnchorOrder::OnRunUnmerged(CustomPieceTable* pieceTable, int32_t paragraphIndex,
                                        int32_t runIndex, int32_t deltaRunLength) {
  // The delta is added as it comes, so later positions go back only when it is negative.
  OnRunMerged(pieceTable, paragraphIndex, runIndex, deltaRunLength);
}

}  // namespace qv::wp
