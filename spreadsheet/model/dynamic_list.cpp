// The sparse index list: linked items, a cursor, and chunks of sorted item pointers.
#include "spreadsheet/model/dynamic_list.h"

#include <algorithm>

#include "core/exception.h"

namespace qv::sheet {

namespace {
// Chunks split above this size, so an insertion moves at most this many pointers.
constexpr size_t kDynamicListChunkSize = 512;
constexpr size_t kDynamicListFirstChunkRoom = 4;
// Up to this many items a list walks its links instead of keeping chunks.
constexpr size_t kDynamicListWalkLimit = 16;
}  // namespace

DynamicListItem::~DynamicListItem() {
  if (owner_ && !owner_->IsDeletion() && (next_ || prev_ || owner_->FirstItem() == this))
    owner_->RemoveItem(this);
}

DynamicItemList::~DynamicItemList() {
  Clear();
}

inline void DynamicItemList::Locate(int32_t index, size_t& chunk, size_t& position) const {
  const std::vector<int32_t>& chunkLast = chunkIndex_->ChunkLast;
  chunk = static_cast<size_t>(std::lower_bound(chunkLast.begin(), chunkLast.end(), index) -
                              chunkLast.begin());
  if (chunk == chunkIndex_->Chunks.size()) {
    position = 0;
    return;
  }
  const std::vector<int32_t>& keys = chunkIndex_->Chunks[chunk].Keys;
  position = static_cast<size_t>(std::lower_bound(keys.begin(), keys.end(), index) - keys.begin());
}

inline DynamicListItem* DynamicItemList::WalkTo(int32_t index) const {
  DynamicListItem* item = first_;
  while (item && item->index_ < index) item = item->next_;
  return item;
}

inline void DynamicItemList::IndexInsert(DynamicListItem* item) {
  if (!chunkIndex_) {
    // The item is linked already; the count does not hold it yet.
    if (itemCount_ + 1 <= kDynamicListWalkLimit) return;
    chunkIndex_ = std::make_unique<ChunkIndex>();
    chunkIndex_->Chunks.emplace_back();
    Chunk& chunk = chunkIndex_->Chunks.back();
    chunk.Keys.reserve(kDynamicListChunkSize);
    chunk.Items.reserve(kDynamicListChunkSize);
    for (DynamicListItem* linked = first_; linked; linked = linked->next_) {
      chunk.Keys.push_back(linked->index_);
      chunk.Items.push_back(linked);
    }
    chunkIndex_->ChunkLast.push_back(chunk.Keys.back());
    return;
  }
  std::vector<Chunk>& chunks = chunkIndex_->Chunks;
  std::vector<int32_t>& chunkLast = chunkIndex_->ChunkLast;
  if (chunks.empty()) {
    chunks.emplace_back();
    chunkLast.push_back(item->index_);
    // A little room, so a row of a few cells grows its index once or twice, not each time.
    chunks.back().Keys.reserve(kDynamicListFirstChunkRoom);
    chunks.back().Items.reserve(kDynamicListFirstChunkRoom);
    chunks.back().Keys.push_back(item->index_);
    chunks.back().Items.push_back(item);
    return;
  }
  // Past the last item (a load's usual order): appended, a full last chunk starting a new
  // one instead of splitting, so filling in order leaves full chunks; the new one is made
  // full size at once, as the filling goes on.
  if (item->index_ > chunkLast.back()) {
    if (chunks.back().Keys.size() >= kDynamicListChunkSize) {
      chunks.emplace_back();
      chunkLast.push_back(item->index_);
      chunks.back().Keys.reserve(kDynamicListChunkSize);
      chunks.back().Items.reserve(kDynamicListChunkSize);
    }
    Chunk& last = chunks.back();
    last.Keys.push_back(item->index_);
    last.Items.push_back(item);
    chunkLast.back() = item->index_;
    return;
  }
  size_t c, p;
  Locate(item->index_, c, p);
  if (c == chunks.size()) {
    c = chunks.size() - 1;
    p = chunks[c].Keys.size();
  }
  Chunk& chunk = chunks[c];
  chunk.Keys.insert(chunk.Keys.begin() + static_cast<std::ptrdiff_t>(p), item->index_);
  chunk.Items.insert(chunk.Items.begin() + static_cast<std::ptrdiff_t>(p), item);
  chunkLast[c] = chunk.Keys.back();
  if (chunk.Keys.size() > kDynamicListChunkSize) {
    const auto half = static_cast<std::ptrdiff_t>(chunk.Keys.size() / 2);
    Chunk upper;
    upper.Keys.assign(chunk.Keys.begin() + half, chunk.Keys.end());
    upper.Items.assign(chunk.Items.begin() + half, chunk.Items.end());
    chunk.Keys.resize(static_cast<size_t>(half));
    chunk.Items.resize(static_cast<size_t>(half));
    chunkLast[c] = chunk.Keys.back();
    const int32_t upperLast = upper.Keys.back();
    chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(c + 1), std::move(upper));
    chunkLast.insert(chunkLast.begin() + static_cast<std::ptrdiff_t>(c + 1), upperLast);
  }
}

void DynamicItemList::IndexRemove(DynamicListItem* item) {
  if (!chunkIndex_) return;
  std::vector<Chunk>& chunks = chunkIndex_->Chunks;
  std::vector<int32_t>& chunkLast = chunkIndex_->ChunkLast;
  size_t c, p;
  Locate(item->index_, c, p);
  if (c >= chunks.size() || p >= chunks[c].Items.size() || chunks[c].Items[p] != item)
    throw core::Exception(u"DynamicItemList.RemoveItem");
  Chunk& chunk = chunks[c];
  chunk.Keys.erase(chunk.Keys.begin() + static_cast<std::ptrdiff_t>(p));
  chunk.Items.erase(chunk.Items.begin() + static_cast<std::ptrdiff_t>(p));
  if (chunk.Keys.empty()) {
    chunks.erase(chunks.begin() + static_cast<std::ptrdiff_t>(c));
    chunkLast.erase(chunkLast.begin() + static_cast<std::ptrdiff_t>(c));
  } else {
    chunkLast[c] = chunk.Keys.back();
  }
}

inline void DynamicItemList::Link(DynamicListItem* item, DynamicListItem* before) {
  item->next_ = before;
  item->prev_ = before ? before->prev_ : last_;
  if (item->prev_)
    item->prev_->next_ = item;
  else
    first_ = item;
  if (before)
    before->prev_ = item;
  else
    last_ = item;
}

inline void DynamicItemList::Unlink(DynamicListItem* item) {
  if (item->prev_)
    item->prev_->next_ = item->next_;
  else if (first_ == item)
    first_ = item->next_;
  if (item->next_)
    item->next_->prev_ = item->prev_;
  else if (last_ == item)
    last_ = item->prev_;
  item->next_ = item->prev_ = nullptr;
}

DynamicListItem* DynamicItemList::SearchItem(int32_t index) {
  if (cursor_ && cursor_->prev_ && cursor_->prev_->index_ == index) return cursor_ = cursor_->prev_;
  if (last_->index_ == index) return cursor_ = last_;
  // A row's first cell after its last (the columns of a sheet, walked row by row).
  if (first_->index_ == index) return cursor_ = first_;
  if (!chunkIndex_) {
    DynamicListItem* at = WalkTo(index);
    return at && at->index_ == index ? cursor_ = at : nullptr;
  }
  size_t c, p;
  Locate(index, c, p);
  const std::vector<Chunk>& chunks = chunkIndex_->Chunks;
  if (c < chunks.size() && chunks[c].Keys[p] == index) return cursor_ = chunks[c].Items[p];
  return nullptr;
}

DynamicListItem* DynamicItemList::FindNearest(int32_t index, bool forward) {
  if (!first_) return nullptr;
  DynamicListItem* at = nullptr;
  if (chunkIndex_) {
    size_t c, p;
    Locate(index, c, p);
    at = c < chunkIndex_->Chunks.size() ? chunkIndex_->Chunks[c].Items[p] : nullptr;
  } else {
    at = WalkTo(index);
  }
  if (forward) return at;
  if (at && at->index_ == index) return at;
  return at ? at->prev_ : last_;
}

[[gnu::always_inline]] inline DynamicListItem* DynamicItemList::LinkMissingItem(
    DynamicListItem* item) {
  const int32_t index = item->index_;
  DynamicListItem* before = nullptr;
  if (last_ && index <= last_->index_) {
    before = FindNearest(index, true);
    if (!before || before->index_ == index) {
      delete item;
      throw core::Exception(u"TqeDynamicItemList.InsertItem");
    }
  }
  Link(item, before);
  IndexInsert(item);
  ++itemCount_;
  cursor_ = item;
  ItemCreated(item);
  return item;
}

DynamicListItem* DynamicItemList::CreateMissingItem(int32_t index) {
  return LinkMissingItem(CreateItem(index));
}

DynamicListItem* DynamicItemList::AddMissingItem(DynamicListItem* item) {
  return LinkMissingItem(item);
}

void DynamicItemList::InsertItem(DynamicListItem* item) {
  DynamicListItem* before = nullptr;
  if (last_ && item->index_ <= last_->index_) {
    before = FindNearest(item->index_, true);
    if (before && before->index_ == item->index_)
      throw core::Exception(u"TqeDynamicItemList.InsertItem");
  }
  item->owner_ = this;
  Link(item, before);
  IndexInsert(item);
  ++itemCount_;
  cursor_ = item;
}

void DynamicItemList::RemoveItem(DynamicListItem* item) {
  IndexRemove(item);
  Unlink(item);
  if (cursor_ == item) cursor_ = nullptr;
  --itemCount_;
}

void DynamicItemList::ForEach(const std::function<void(DynamicListItem*)>& proc, int32_t first,
                              int32_t last, bool forward) {
  if (!first_ || last < first) return;
  if (forward) {
    DynamicListItem* item = FindNearest(first, true);
    while (item && item->index_ <= last) {
      DynamicListItem* next = item->next_;
      proc(item);
      item = next;
    }
  } else {
    DynamicListItem* item = FindNearest(last, false);
    while (item && item->index_ >= first) {
      DynamicListItem* prev = item->prev_;
      proc(item);
      item = prev;
    }
  }
}

void DynamicItemList::ShiftIndexes(int32_t from, int32_t delta) {
  if (delta == 0 || !first_) return;
  size_t chunk = 0, position = 0;
  if (chunkIndex_) Locate(from, chunk, position);  // the first shifted item, by the old indexes
  if (delta > 0) {
    for (DynamicListItem* item = last_; item && item->index_ >= from; item = item->prev_)
      item->ShiftIndex(delta);
  } else {
    for (DynamicListItem* item = FindNearest(from, true); item; item = item->next_)
      item->ShiftIndex(delta);
  }
  if (!chunkIndex_) return;
  for (; chunk < chunkIndex_->Chunks.size(); ++chunk, position = 0) {
    std::vector<int32_t>& keys = chunkIndex_->Chunks[chunk].Keys;
    for (size_t k = position; k < keys.size(); ++k) keys[k] += delta;
    chunkIndex_->ChunkLast[chunk] = keys.back();
  }
}

void DynamicItemList::Clear() {
  if (!first_) return;
  isDeletion_ = true;
  DynamicListItem* item = first_;
  first_ = last_ = cursor_ = nullptr;
  chunkIndex_.reset();
  itemCount_ = 0;
  while (item) {
    DynamicListItem* next = item->next_;
    FreeItem(item);
    item = next;
  }
  isDeletion_ = false;
}

}  // namespace qv::sheet
