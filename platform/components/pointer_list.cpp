// The pointer list.
#include "platform/components/pointer_list.h"

#include <algorithm>

namespace qv::platform::components {

PointerList::~PointerList() {
  // Notify cannot reach a subclass from here; subclasses clear in their own destructor.
  items_.clear();
}

void PointerList::Notify(void*, ListNotification) {}

// Small lists grow by 4, middling ones by 16, large ones by a quarter: from empty the capacities
// run 4, 8, 12, 28, 44, 60, 76, 95.
void PointerList::Grow() {
  const int32_t delta = capacity_ > 64 ? capacity_ / 4 : capacity_ > 8 ? 16 : 4;
  SetCapacity(capacity_ + delta);
}

int32_t PointerList::Add(void* item) {
  const int32_t index = Count();
  // capacity_ is the list's own figure, kept apart from the vector's, so it is raised before the
  // count can pass it.
  if (index == capacity_) Grow();
  items_.push_back(item);
  if (item) Notify(item, ListNotification::Added);
  return index;
}

void PointerList::Insert(int32_t index, void* item) {
  if (index < 0 || index > Count()) ThrowListError(kListIndexError, index);
  if (Count() == capacity_) Grow();
  items_.insert(items_.begin() + index, item);
  if (item) Notify(item, ListNotification::Added);
}

void PointerList::Delete(int32_t index) {
  if (index < 0 || index >= Count()) ThrowListError(kListIndexError, index);
  // The pointer is kept aside so that Notify runs after the removal and sees the list without the
  // item.
  void* item = items_[static_cast<size_t>(index)];
  items_.erase(items_.begin() + index);
  if (item) Notify(item, ListNotification::Deleted);
}

int32_t PointerList::Remove(void* item) {
  const int32_t index = IndexOf(item);
  if (index >= 0) Delete(index);
  return index;
}

void* PointerList::Extract(void* item) {
  const int32_t index = IndexOf(item);
  if (index < 0) return nullptr;
  items_.erase(items_.begin() + index);
  // Told as Extracted, not Deleted, so a subclass can tell an item handed back from one that was
  // dropped.
  Notify(item, ListNotification::Extracted);
  return item;
}

int32_t PointerList::IndexOf(const void* item) const {
  const auto it = std::find(items_.begin(), items_.end(), item);
  return it == items_.end() ? -1 : static_cast<int32_t>(it - items_.begin());
}

void PointerList::Exchange(int32_t index1, int32_t index2) {
  if (index1 < 0 || index1 >= Count()) ThrowListError(kListIndexError, index1);
  if (index2 < 0 || index2 >= Count()) ThrowListError(kListIndexError, index2);
  std::swap(items_[static_cast<size_t>(index1)], items_[static_cast<size_t>(index2)]);
}

// newIndex is the item's final place: in A B C D, Move(0, 2) gives B C A D. The same items remain,
// so Notify is not called.
void PointerList::Move(int32_t curIndex, int32_t newIndex) {
  if (curIndex == newIndex) return;
  if (curIndex < 0 || curIndex >= Count()) ThrowListError(kListIndexError, curIndex);
  if (newIndex < 0 || newIndex >= Count()) ThrowListError(kListIndexError, newIndex);
  void* item = items_[static_cast<size_t>(curIndex)];
  items_.erase(items_.begin() + curIndex);
  items_.insert(items_.begin() + newIndex, item);
}

PointerList& PointerList::Expand() {
  if (Count() == capacity_) Grow();
  return *this;
}

void PointerList::Pack() {
  // Nulls are not announced when they enter, so they leave without Notify too; capacity_ stays as
  // it was.
  items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end());
}

void PointerList::Sort(CompareFunction compare) {
  if (!compare) return;
  // Equal items may change their relative order, and compare must rank consistently, as std::sort
  // requires.
  std::sort(items_.begin(), items_.end(),
            [compare](void* a, void* b) { return compare(a, b) < 0; });
}

void PointerList::Clear() {
  // The count goes first, because SetCapacity rejects a value below it.
  SetCount(0);
  SetCapacity(0);
}

void PointerList::Assign(const PointerList& source) {
  if (&source == this) return;
  Clear();
  SetCapacity(source.Capacity());
  // Add rather than a vector copy, so that Notify hears of the items that are not null.
  for (void* item : source.items_) Add(item);
}

void PointerList::SetCount(int32_t count) {
  if (count < 0) ThrowListError(kListCountError, count);
  if (count > capacity_) SetCapacity(count);
  if (count > Count()) {
    // New places hold null and are not notified; shrinking goes through Delete, from the end, so
    // lost pointers are.
    items_.resize(static_cast<size_t>(count), nullptr);
  } else {
    while (Count() > count) Delete(Count() - 1);
  }
}

void PointerList::SetCapacity(int32_t capacity) {
  // This catches negative values too, as the count is at least 0.
  if (capacity < Count()) ThrowListError(kListCapacityError, capacity);
  capacity_ = capacity;
  items_.reserve(static_cast<size_t>(capacity));
  if (capacity == 0) items_.shrink_to_fit();
}

void* PointerList::Get(int32_t index) const {
  if (index < 0 || index >= Count()) ThrowListError(kListIndexError, index);
  return items_[static_cast<size_t>(index)];
}

void PointerList::Put(int32_t index, void* item) {
  if (index < 0 || index >= Count()) ThrowListError(kListIndexError, index);
  void* old = items_[static_cast<size_t>(index)];
  if (old == item) return;
  // The new item is in place before either notification, so a handler that reads the list finds it
  // there.
  items_[static_cast<size_t>(index)] = item;
  if (old) Notify(old, ListNotification::Deleted);
  if (item) Notify(item, ListNotification::Added);
}

}  // namespace qv::platform::components
