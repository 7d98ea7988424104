// Collections and their items.
#include "platform/components/collection.h"

#include <algorithm>

#include "platform/components/type_info.h"

namespace qv::platform::components {

// Keeps items in an ordered list and reports changes through Notify and Update. Add, Insert and
// SetCollection end in InsertItem, while deletion runs through the item's destructor, which calls
// RemoveItem, so the list and the item's collection_ pointer change together. Changes made between
// BeginUpdate and EndUpdate are held back by updateCount_ and reported once, as a change of the
// whole collection.
const ClassInfo& CollectionItem::StaticClassInfo() {
  static const ClassInfo info(u"TCollectionItem", &Persistent::StaticClassInfo(), {});
  return info;
}

const ClassInfo& Collection::StaticClassInfo() {
  static const ClassInfo info(u"TCollection", &Persistent::StaticClassInfo(), {});
  return info;
}

CollectionItem::~CollectionItem() {
  // Delete and Clear rely on this to unlink the item. The derived part is already destroyed here,
  // so a Notify override that handles Extracting can't use it.
  if (collection_) collection_->RemoveItem(this);
}

Persistent* CollectionItem::GetOwner() const {
  return collection_;
}

core::String CollectionItem::GetNamePath() const {
  if (!collection_) return ClassName();
  return collection_->GetNamePath() + u"[" + core::IntToStr(Index()) + u"]";
}

void CollectionItem::BeforeInsert(Collection&) {}

void CollectionItem::SetCollection(Collection* collection) {
  if (collection == collection_) return;
  // The item leaves its old list first and gets a new id from the new collection.
  if (collection_) collection_->RemoveItem(this);
  if (collection) collection->InsertItem(this);
}

int32_t CollectionItem::Index() const {
  return collection_ ? collection_->IndexOf(this) : -1;
}

void CollectionItem::SetIndex(int32_t index) {
  if (collection_) collection_->MoveItem(this, index);
}

void CollectionItem::Changed(bool allItems) {
  // A change held back here is not stored; the outermost EndUpdate reports the whole collection
  // instead.
  if (!collection_ || collection_->updateCount_ != 0) return;
  collection_->Update(allItems ? nullptr : this);
}

Collection::Collection(ItemFactory factory, Persistent* owner)
    : factory_(std::move(factory)), owner_(owner) {}

Collection::~Collection() {
  // Clear has its own BeginUpdate and EndUpdate pair, which brings the count back to 1 and not to
  // 0.
  ++updateCount_;  // no updates while the collection goes
  Clear();
}

void Collection::Assign(const Persistent& source) {
  const auto* other = dynamic_cast<const Collection*>(&source);
  if (!other) {
    Persistent::Assign(source);
    return;
  }
  if (other == this) return;
  BeginUpdate();
  try {
    Clear();
    for (const CollectionItem* item : other->items_) Add()->Assign(*item);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

CollectionItem* Collection::Add() {
  std::unique_ptr<CollectionItem> item = factory_ ? factory_() : std::make_unique<CollectionItem>();
  CollectionItem* raw = item.get();
  InsertItem(raw);
  // The unique_ptr keeps the item until it is in the list, so it is freed if InsertItem throws.
  item.release();
  return raw;
}

CollectionItem* Collection::Insert(int32_t index) {
  // An index equal to Count is allowed and appends.
  if (index < 0 || index > Count()) ThrowListError(kListIndexError, index);
  BeginUpdate();
  CollectionItem* item = nullptr;
  try {
    item = Add();
    // The item is appended and then moved; the surrounding update turns the two changes into one
    // report.
    MoveItem(item, index);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  return item;
}

void Collection::Delete(int32_t index) {
  CollectionItem* item = Items(index);
  Notify(item, CollectionNotification::Deleting);
  delete item;
}

void Collection::Clear() {
  if (items_.empty()) return;
  BeginUpdate();
  // The loop ends because deleting an item also takes it out of items_.
  while (!items_.empty()) {
    CollectionItem* item = items_.back();
    Notify(item, CollectionNotification::Deleting);
    delete item;
  }
  EndUpdate();
}

CollectionItem* Collection::Items(int32_t index) const {
  if (index < 0 || index >= Count()) ThrowListError(kListIndexError, index);
  return items_[static_cast<size_t>(index)];
}

CollectionItem* Collection::FindItemID(int32_t id) const {
  for (CollectionItem* item : items_)
    if (item->id_ == id) return item;
  return nullptr;
}

int32_t Collection::IndexOf(const CollectionItem* item) const {
  const auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int32_t>(it - items_.begin());
}

void Collection::EndUpdate() {
  if (updateCount_ > 0) --updateCount_;
  if (updateCount_ == 0) Changed();
}

void Collection::Update(CollectionItem*) {}

void Collection::Notify(CollectionItem*, CollectionNotification) {}

void Collection::Changed() {
  if (updateCount_ == 0) Update(nullptr);
}

void Collection::InsertItem(CollectionItem* item) {
  item->BeforeInsert(*this);
  items_.push_back(item);
  item->collection_ = this;
  // Ids only count up, so a deleted item's id is not given out again by this collection.
  item->id_ = nextId_++;
  Notify(item, CollectionNotification::Added);
  Changed();
}

void Collection::RemoveItem(CollectionItem* item) {
  const auto it = std::find(items_.rbegin(), items_.rend(), item);
  if (it == items_.rend()) return;
  Notify(item, CollectionNotification::Extracting);
  // next(it).base() is the forward iterator to the element that the reverse iterator it points at.
  items_.erase(std::next(it).base());
  item->collection_ = nullptr;
  Changed();
}

void Collection::MoveItem(CollectionItem* item, int32_t index) {
  const int32_t current = IndexOf(item);
  if (current < 0 || current == index) return;
  if (index < 0 || index >= Count()) ThrowListError(kListIndexError, index);
  // index is the final position, counted after the removal: moving A to 2 in A, B, C, D gives B,
  // C, A, D.
  items_.erase(items_.begin() + current);
  items_.insert(items_.begin() + index, item);
  Changed();
}

}  // namespace qv::platform::components
