// The sparse index list: linked items, a cursor, and chunks of sorted item pointers.
#include "spreadsheet/model/dynamic_list.h"

#include <algorithm>

#include "core/exception.h"

namespace qv::sheet {

namespace {
// Chunks split above this size, so an insertion moves at most this many pointers.
constexpr size_t kDynamicListChunkSize = 512;
}  // namespace

DynamicListItem::~DynamicListItem() {
  if (owner_ && !owner_->IsDeletion() && (next_ || prev_ || owner_->FirstItem() == this))
    owner_->RemoveItem(this);
}

DynamicItemList::~DynamicItemList() {
  Clear();
}

void DynamicItemList::Locate(int32_t index, size_t& chunk, size_t& position) const {
  auto it = std::lower_bound(chunks_.begin(), chunks_.end(), index,
                             [](const Chunk& c, int32_t i) { return c.back()->index_ < i; });
  chunk = static_cast<size_t>(it - chunks_.begin());
  if (it == chunks_.end()) {
    position = 0;
    return;
  }
  auto pos =
      std::lower_bound(it->begin(), it->end(), index,
                       [](const DynamicListItem* item, int32_t i) { return item->index_ < i; });
  position = static_cast<size_t>(pos - it->begin());
}

void DynamicItemList::IndexInsert(DynamicListItem* item) {
  if (chunks_.empty()) {
    chunks_.emplace_back();
    chunks_.back().reserve(16);
    chunks_.back().push_back(item);
    return;
  }
  size_t c, p;
  Locate(item->index_, c, p);
  if (c == chunks_.size()) {
    c = chunks_.size() - 1;
    p = chunks_[c].size();
  }
  Chunk& chunk = chunks_[c];
  chunk.insert(chunk.begin() + static_cast<std::ptrdiff_t>(p), item);
  if (chunk.size() > kDynamicListChunkSize) {
    Chunk upper(chunk.begin() + static_cast<std::ptrdiff_t>(chunk.size() / 2), chunk.end());
    chunk.resize(chunk.size() / 2);
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(c + 1), std::move(upper));
  }
}

void DynamicItemList::IndexRemove(DynamicListItem* item) {
  size_t c, p;
  Locate(item->index_, c, p);
  if (c >= chunks_.size() || p >= chunks_[c].size() || chunks_[c][p] != item)
    throw core::Exception(u"DynamicItemList.RemoveItem");
  Chunk& chunk = chunks_[c];
  chunk.erase(chunk.begin() + static_cast<std::ptrdiff_t>(p));
  if (chunk.empty()) chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(c));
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
  size_t c, p;
  Locate(index, c, p);
  if (c < chunks_.size() && p < chunks_[c].size() && chunks_[c][p]->index_ == index)
    return cursor_ = chunks_[c][p];
  return nullptr;
}

DynamicListItem* DynamicItemList::FindNearest(int32_t index, bool forward) {
  if (!first_) return nullptr;
  size_t c, p;
  Locate(index, c, p);
  DynamicListItem* at = c < chunks_.size() ? chunks_[c][p] : nullptr;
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
  if (delta > 0) {
    for (DynamicListItem* item = last_; item && item->index_ >= from; item = item->prev_)
      item->ShiftIndex(delta);
  } else {
    for (DynamicListItem* item = FindNearest(from, true); item; item = item->next_)
      item->ShiftIndex(delta);
  }
}

void DynamicItemList::Clear() {
  if (!first_) return;
  isDeletion_ = true;
  DynamicListItem* item = first_;
  first_ = last_ = cursor_ = nullptr;
  chunks_.clear();
  itemCount_ = 0;
  while (item) {
    DynamicListItem* next = item->next_;
    FreeItem(item);
    item = next;
  }
  isDeletion_ = false;
}

}  // namespace qv::sheet
