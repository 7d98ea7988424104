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

void DynamicItemList::Locate(int32_t index, size_t& chunk, size_t& position) const {
  chunk = static_cast<size_t>(std::lower_bound(chunkLast_.begin(), chunkLast_.end(), index) -
                              chunkLast_.begin());
  if (chunk == chunks_.size()) {
    position = 0;
    return;
  }
  const std::vector<int32_t>& keys = chunks_[chunk].Keys;
  position = static_cast<size_t>(std::lower_bound(keys.begin(), keys.end(), index) - keys.begin());
}

DynamicListItem* DynamicItemList::WalkTo(int32_t index) const {
  DynamicListItem* item = first_;
  while (item && item->index_ < index) item = item->next_;
  return item;
}

void DynamicItemList::IndexInsert(DynamicListItem* item) {
  if (!indexed_) {
    // The item is linked already; the count does not hold it yet.
    if (itemCount_ + 1 <= kDynamicListWalkLimit) return;
    indexed_ = true;
    chunks_.emplace_back();
    Chunk& chunk = chunks_.back();
    chunk.Keys.reserve(kDynamicListChunkSize);
    chunk.Items.reserve(kDynamicListChunkSize);
    for (DynamicListItem* linked = first_; linked; linked = linked->next_) {
      chunk.Keys.push_back(linked->index_);
      chunk.Items.push_back(linked);
    }
    chunkLast_.push_back(chunk.Keys.back());
    return;
  }
  if (chunks_.empty()) {
    chunks_.emplace_back();
    chunkLast_.push_back(item->index_);
    // A little room, so a row of a few cells grows its index once or twice, not each time.
    chunks_.back().Keys.reserve(kDynamicListFirstChunkRoom);
    chunks_.back().Items.reserve(kDynamicListFirstChunkRoom);
    chunks_.back().Keys.push_back(item->index_);
    chunks_.back().Items.push_back(item);
    return;
  }
  // Past the last item (a load's usual order): appended, a full last chunk starting a new
  // one instead of splitting, so filling in order leaves full chunks; the new one is made
  // full size at once, as the filling goes on.
  if (item->index_ > chunkLast_.back()) {
    if (chunks_.back().Keys.size() >= kDynamicListChunkSize) {
      chunks_.emplace_back();
      chunkLast_.push_back(item->index_);
      chunks_.back().Keys.reserve(kDynamicListChunkSize);
      chunks_.back().Items.reserve(kDynamicListChunkSize);
    }
    Chunk& last = chunks_.back();
    last.Keys.push_back(item->index_);
    last.Items.push_back(item);
    chunkLast_.back() = item->index_;
    return;
  }
  size_t c, p;
  Locate(item->index_, c, p);
  if (c == chunks_.size()) {
    c = chunks_.size() - 1;
    p = chunks_[c].Keys.size();
  }
  Chunk& chunk = chunks_[c];
  chunk.Keys.insert(chunk.Keys.begin() + static_cast<std::ptrdiff_t>(p), item->index_);
  chunk.Items.insert(chunk.Items.begin() + static_cast<std::ptrdiff_t>(p), item);
  chunkLast_[c] = chunk.Keys.back();
  if (chunk.Keys.size() > kDynamicListChunkSize) {
    const auto half = static_cast<std::ptrdiff_t>(chunk.Keys.size() / 2);
    Chunk upper;
    upper.Keys.assign(chunk.Keys.begin() + half, chunk.Keys.end());
    upper.Items.assign(chunk.Items.begin() + half, chunk.Items.end());
    chunk.Keys.resize(static_cast<size_t>(half));
    chunk.Items.resize(static_cast<size_t>(half));
    chunkLast_[c] = chunk.Keys.back();
    const int32_t upperLast = upper.Keys.back();
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(c + 1), std::move(upper));
    chunkLast_.insert(chunkLast_.begin() + static_cast<std::ptrdiff_t>(c + 1), upperLast);
  }
}

void DynamicItemList::IndexRemove(DynamicListItem* item) {
  if (!indexed_) return;
  size_t c, p;
  Locate(item->index_, c, p);
  if (c >= chunks_.size() || p >= chunks_[c].Items.size() || chunks_[c].Items[p] != item)
    throw core::Exception(u"DynamicItemList.RemoveItem");
  Chunk& chunk = chunks_[c];
  chunk.Keys.erase(chunk.Keys.begin() + static_cast<std::ptrdiff_t>(p));
  chunk.Items.erase(chunk.Items.begin() + static_cast<std::ptrdiff_t>(p));
  if (chunk.Keys.empty()) {
    chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(c));
    chunkLast_.erase(chunkLast_.begin() + static_cast<std::ptrdiff_t>(c));
  } else {
    chunkLast_[c] = chunk.Keys.back();
  }
}

void DynamicItemList::Link(DynamicListItem* item, DynamicListItem* before) {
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

void DynamicItemList::Unlink(DynamicListItem* item) {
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

DynamicListItem* DynamicItemList::GetItem(int32_t index) {
  if (!first_ || index < first_->index_ || index > last_->index_) return nullptr;
  if (cursor_) {
    if (cursor_->index_ == index) return cursor_;
    if (cursor_->next_ && cursor_->next_->index_ == index) return cursor_ = cursor_->next_;
    if (cursor_->prev_ && cursor_->prev_->index_ == index) return cursor_ = cursor_->prev_;
  }
  if (last_->index_ == index) return cursor_ = last_;
  if (!indexed_) {
    DynamicListItem* at = WalkTo(index);
    return at && at->index_ == index ? cursor_ = at : nullptr;
  }
  size_t c, p;
  Locate(index, c, p);
  if (c < chunks_.size() && chunks_[c].Keys[p] == index) return cursor_ = chunks_[c].Items[p];
  return nullptr;
}

DynamicListItem* DynamicItemList::FindNearest(int32_t index, bool forward) {
  if (!first_) return nullptr;
  DynamicListItem* at = nullptr;
  if (indexed_) {
    size_t c, p;
    Locate(index, c, p);
    at = c < chunks_.size() ? chunks_[c].Items[p] : nullptr;
  } else {
    at = WalkTo(index);
  }
  if (forward) return at;
  if (at && at->index_ == index) return at;
  return at ? at->prev_ : last_;
}

DynamicListItem* DynamicItemList::ItemNeeded(int32_t index) {
  if (DynamicListItem* found = GetItem(index)) return found;
  DynamicListItem* item = CreateItem(index);
  DynamicListItem* before = nullptr;
  if (last_ && index < last_->index_) {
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
  size_t chunk = chunks_.size(), position = 0;
  if (indexed_) Locate(from, chunk, position);  // the first shifted item, by the old indexes
  if (delta > 0) {
    for (DynamicListItem* item = last_; item && item->index_ >= from; item = item->prev_)
      item->ShiftIndex(delta);
  } else {
    for (DynamicListItem* item = FindNearest(from, true); item; item = item->next_)
      item->ShiftIndex(delta);
  }
  for (; chunk < chunks_.size(); ++chunk, position = 0) {
    std::vector<int32_t>& keys = chunks_[chunk].Keys;
    for (size_t k = position; k < keys.size(); ++k) keys[k] += delta;
    chunkLast_[chunk] = keys.back();
  }
}

void DynamicItemList::Clear() {
  if (!first_) return;
  isDeletion_ = true;
  DynamicListItem* item = first_;
  first_ = last_ = cursor_ = nullptr;
  chunks_.clear();
  chunkLast_.clear();
  indexed_ = false;
  itemCount_ = 0;
  while (item) {
    DynamicListItem* next = item->next_;
    FreeItem(item);
    item = next;
  }
  isDeletion_ = false;
}

}  // namespace qv::sheet
