// Lists, owning lists, collection items with unique names and the unit registry.
#include "reports/foundation/lists.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "platform/components/string_list.h"
#include "platform/components/type_info.h"
#include "reports/foundation/maps.h"

namespace qv::report::foundation {

namespace {

using platform::components::kListCapacityError;
using platform::components::kListCountError;
using platform::components::kListIndexError;

// Membership tests for set-like assignment: a hash set once the source is large, so
// assignments between long lists stay linear.
class ListMembership {
 public:
  ListMembership(void* const* items, int32_t count) : items_(items), count_(count) {
    // Up to 16 items no set is built and Contains scans the array; the set is filled from 17 items
    // on.
    if (count_ > 16) set_.insert(items_, items_ + count_);
  }
  bool Contains(const void* item) const {
    if (count_ > 16) return set_.count(const_cast<void*>(item)) != 0;
    return std::find(items_, items_ + count_, item) != items_ + count_;
  }

 private:
  void* const* items_;
  int32_t count_;
  std::unordered_set<void*> set_;
};

}  // namespace

// ---- List ----

List::~List() {
  // Subclasses that free items clear in their own destructor; here nothing is notified.
  count_ = 0;
}

void List::ItemNotify(void*, ListNotification) {}

void List::Error(StringView message, int64_t value) const {
  platform::components::ThrowListError(message, value);
}

void List::Grow() {
  // Growth from empty runs 16, 32, 64, 96, 128, 160, then by half: 240, 360.
  const int32_t delta = capacity_ > 128 ? capacity_ / 2 : capacity_ > 16 ? 32 : 16;
  SetCapacity(capacity_ + delta);
}

int32_t List::Add(void* item) {
  if (count_ == capacity_) Grow();
  items_[static_cast<size_t>(count_)] = item;
  const int32_t index = count_++;
  // The notification comes after the item is stored and counted, so a handler sees the updated
  // list. Null entries are stored without one.
  if (item) ItemNotify(item, ListNotification::Added);
  return index;
}

void List::Insert(int32_t index, void* item) {
  // An index equal to count_ is accepted and appends.
  if (index < 0 || index > count_) return Error(kListIndexError, index);
  if (count_ == capacity_) Grow();
  // Copying starts from the end because the ranges overlap; a forward copy would overwrite items
  // not yet moved.
  std::copy_backward(items_.begin() + index, items_.begin() + count_, items_.begin() + count_ + 1);
  items_[static_cast<size_t>(index)] = item;
  ++count_;
  if (item) ItemNotify(item, ListNotification::Added);
}

// Closes the gap without checking the index or notifying; Delete and ExtractItem do both around
// it.
void List::DeleteAt(int32_t index) {
  std::copy(items_.begin() + index + 1, items_.begin() + count_, items_.begin() + index);
  --count_;
  // Slots past count_ are kept null, so no removed pointer lingers there.
  items_[static_cast<size_t>(count_)] = nullptr;
}

void List::Delete(int32_t index) {
  if (index < 0 || index >= count_) return Error(kListIndexError, index);
  // The pointer is read before the gap closes and reported afterwards, so a handler that frees the
  // item finds it already gone from the list.
  void* item = items_[static_cast<size_t>(index)];
  DeleteAt(index);
  if (item) ItemNotify(item, ListNotification::Deleted);
}

int32_t List::RemoveItem(void* item, ListDirection) {
  // The search runs from the beginning whatever the direction, as callers expect.
  const int32_t index = IndexOf(item, ListDirection::FromBeginning);
  // Going through Delete means an owning ObjectList frees the item; the index returned is the one
  // it had before removal.
  if (index >= 0) Delete(index);
  return index;
}

void* List::ExtractItem(void* item, ListDirection direction) {
  const int32_t index = IndexOf(item, direction);
  if (index < 0) return nullptr;
  void* found = items_[static_cast<size_t>(index)];
  DeleteAt(index);
  // Reported as Extracted and not Deleted, which is why an owning ObjectList hands the item to the
  // caller without freeing it.
  ItemNotify(found, ListNotification::Extracted);
  return found;
}

int32_t List::IndexOf(const void* item, ListDirection direction) const {
  if (direction == ListDirection::FromBeginning) {
    for (int32_t i = 0; i < count_; ++i)
      if (items_[static_cast<size_t>(i)] == item) return i;
  } else {
    for (int32_t i = count_ - 1; i >= 0; --i)
      if (items_[static_cast<size_t>(i)] == item) return i;
  }
  return -1;
}

void List::Exchange(int32_t index1, int32_t index2) {
  // Both indexes are checked before the swap, so a bad second one leaves the list unchanged.
  if (index1 < 0 || index1 >= count_) return Error(kListIndexError, index1);
  if (index2 < 0 || index2 >= count_) return Error(kListIndexError, index2);
  std::swap(items_[static_cast<size_t>(index1)], items_[static_cast<size_t>(index2)]);
}

void List::Move(int32_t curIndex, int32_t newIndex) {
  if (curIndex == newIndex) return;
  if (curIndex < 0 || curIndex >= count_) return Error(kListIndexError, curIndex);
  if (newIndex < 0 || newIndex >= count_) return Error(kListIndexError, newIndex);
  // The item is lifted out, the ones between shift by one, and it lands at newIndex as its final
  // position. Move(0, 2) on a, b, c, d shifts b and c down and gives b, c, a, d. The same items
  // remain in the list, so nothing is notified.
  void* item = items_[static_cast<size_t>(curIndex)];
  if (curIndex < newIndex)
    std::copy(items_.begin() + curIndex + 1, items_.begin() + newIndex + 1,
              items_.begin() + curIndex);
  else
    std::copy_backward(items_.begin() + newIndex, items_.begin() + curIndex,
                       items_.begin() + curIndex + 1);
  items_[static_cast<size_t>(newIndex)] = item;
}

void* List::Get(int32_t index) const {
  if (index < 0 || index >= count_) {
    Error(kListIndexError, index);
    return nullptr;
  }
  return items_[static_cast<size_t>(index)];
}

void List::Put(int32_t index, void* item) {
  if (index < 0 || index >= count_) return Error(kListIndexError, index);
  void* old = items_[static_cast<size_t>(index)];
  items_[static_cast<size_t>(index)] = item;
  // The new item is already in the slot when the old one is reported, and Deleted for the old
  // comes before Added for the new.
  if (old) ItemNotify(old, ListNotification::Deleted);
  if (item) ItemNotify(item, ListNotification::Added);
}

void List::SetCount(int32_t count) {
  if (count < 0) return Error(kListCountError, count);
  // The capacity is set to exactly the count asked for, without the extra room that Grow adds.
  if (count > capacity_) SetCapacity(count);
  if (count > count_) {
    // New places hold null, so growing notifies nothing.
    std::fill(items_.begin() + count_, items_.begin() + count, nullptr);
    count_ = count;
    return;
  }
  // Items leave from the end, and each slot is emptied and uncounted before its notification, so a
  // handler never finds the item still listed.
  while (count_ > count) {
    void* item = items_[static_cast<size_t>(--count_)];
    items_[static_cast<size_t>(count_)] = nullptr;
    if (item) ItemNotify(item, ListNotification::Deleted);
  }
}

void List::SetCapacity(int32_t capacity) {
  // Shrinking below the item count is refused, not treated as a deletion; this also catches
  // negative values, as count_ is never below zero.
  if (capacity < count_) return Error(kListCapacityError, capacity);
  if (capacity == capacity_) return;
  items_.resize(static_cast<size_t>(capacity), nullptr);
  // Resizing a vector downwards keeps its memory, so the release is requested separately.
  if (capacity < capacity_) items_.shrink_to_fit();
  capacity_ = capacity;
}

void List::Clear() {
  // The count has to go first: it notifies for the items, and SetCapacity(0) would be refused
  // while any remain.
  SetCount(0);
  SetCapacity(0);
}

List& List::Expand() {
  if (count_ == capacity_) Grow();
  return *this;
}

void List::Pack() {
  // std::remove keeps the order of the remaining items but leaves old pointers behind them, which
  // the fill below clears. With a, null, b, null the result is a, b and a count of 2; the capacity
  // stays.
  const auto end = std::remove(items_.begin(), items_.begin() + count_, nullptr);
  const auto kept = static_cast<int32_t>(end - items_.begin());
  std::fill(end, items_.begin() + count_, nullptr);
  count_ = kept;
}

void List::Reverse() {
  std::reverse(items_.begin(), items_.begin() + count_);
}

void List::Assign(const platform::components::PointerList& source) {
  const int32_t n = source.Count();
  if (n > capacity_) SetCapacity(n);
  // The whole capacity is cleared, not just the first n slots, so that nothing of a longer old
  // list survives past the new count. Pointers are copied directly here, without ItemNotify.
  std::fill(items_.begin(), items_.end(), nullptr);
  std::copy(source.List(), source.List() + n, items_.begin());
  count_ = n;
  // Takes over the source's capacity, which may be smaller than the current one; the maximum keeps
  // it from falling below the count.
  SetCapacity(std::max(source.Capacity(), n));
}

void List::Assign(const List& source, ListAssignOp op) {
  if (&source == this) {
    // Compared with itself every item is common to both sides, and these two operations drop
    // common items.
    if (op == ListAssignOp::Xor || op == ListAssignOp::SrcUnique) Clear();
    return;
  }
  const ListMembership inSource(source.items_.data(), source.count_);
  switch (op) {
    case ListAssignOp::Copy:
      Clear();
      // Reserving the source's capacity first spares Add from growing step by step.
      SetCapacity(source.capacity_);
      for (int32_t i = 0; i < source.count_; ++i) Add(source.items_[static_cast<size_t>(i)]);
      break;
    case ListAssignOp::And:
      // Runs backwards so that Delete does not shift items still to be tested; the other removal
      // loops below do the same.
      for (int32_t i = count_ - 1; i >= 0; --i)
        if (!inSource.Contains(items_[static_cast<size_t>(i)])) Delete(i);
      break;
    case ListAssignOp::Or: {
      const ListMembership inThis(items_.data(), count_);
      for (int32_t i = 0; i < source.count_; ++i) {
        void* item = source.items_[static_cast<size_t>(i)];
        if (!inThis.Contains(item)) Add(item);
      }
      break;
    }
    case ListAssignOp::Xor: {
      // The source's own items are collected before anything is removed, because the test needs
      // this list as it was. With a, b here and b, c in the source, c is collected, b is deleted,
      // and the result is a, c.
      std::vector<void*> collected;
      {
        const ListMembership inThis(items_.data(), count_);
        for (int32_t i = 0; i < source.count_; ++i) {
          void* item = source.items_[static_cast<size_t>(i)];
          if (!inThis.Contains(item)) collected.push_back(item);
        }
      }
      for (int32_t i = count_ - 1; i >= 0; --i)
        if (inSource.Contains(items_[static_cast<size_t>(i)])) Delete(i);
      for (void* item : collected) {
        if (count_ == capacity_) Grow();
        // Stored directly and not through Add, so these items cause no Added notification.
        items_[static_cast<size_t>(count_++)] = item;
      }
      break;
    }
    case ListAssignOp::SrcUnique:
      for (int32_t i = count_ - 1; i >= 0; --i)
        if (inSource.Contains(items_[static_cast<size_t>(i)])) Delete(i);
      break;
    case ListAssignOp::DestUnique: {
      std::vector<void*> collected;
      {
        const ListMembership inThis(items_.data(), count_);
        // The source is read from its end, so the result is in reverse order: a here and a, b, c
        // in the source give c, b.
        for (int32_t i = source.count_ - 1; i >= 0; --i) {
          void* item = source.items_[static_cast<size_t>(i)];
          if (!inThis.Contains(item)) collected.push_back(item);
        }
      }
      // Clearing comes after collecting, since membership is tested against the old contents.
      Clear();
      SetCapacity(static_cast<int32_t>(collected.size()));
      for (void* item : collected) Add(item);
      break;
    }
  }
}

// ---- ObjectList ----

ObjectList::~ObjectList() {
  // The list must be emptied here: once ~List runs, a virtual call reaches List::ItemNotify, which
  // does nothing, and owned objects would not be freed.
  Clear();
}

void ObjectList::ItemNotify(void* item, ListNotification action) {
  // Added and Extracted pass without effect; only Deleted frees the object, and only for an owning
  // list.
  if (ownsObjects_ && action == ListNotification::Deleted) delete static_cast<Object*>(item);
}

// ---- OwnObjList ----

OwnObjList::~OwnObjList() {
  Clear();
}

int32_t OwnObjList::AddNonZero(Object* object) {
  // A null object leaves the list as it is and answers -1, which is no valid index.
  return object ? Add(object) : -1;
}

void OwnObjList::Assign(platform::components::PointerList& source) {
  // Without this test, assigning a list to itself would clear it before the copy.
  if (&source == this) return;
  Clear();
  SetCapacity(source.Capacity());
  for (int32_t i = 0; i < source.Count(); ++i) Add(source.Get(i));
  if (auto* other = dynamic_cast<OwnObjList*>(&source)) {
    // Ownership moves with the pointers: the source keeps its entries but no longer frees them, so
    // the objects are not deleted twice. A source of another class leaves this list's flag as it
    // was.
    ownsObjects_ = other->ownsObjects_;
    other->ownsObjects_ = false;
  }
}

void OwnObjList::Clear() {
  if (ownsObjects_) {
    // The entries still hold the freed pointers until PointerList::Clear below, so an object's
    // destructor must not reach through this list to its neighbours.
    for (int32_t i = 0; i < Count(); ++i) delete static_cast<Object*>(Get(i));
  }
  PointerList::Clear();
}

// ---- CollectionItem ----

const platform::components::ClassInfo& CustomComponent::StaticClassInfo() {
  // Built on the first call and kept from then on; the link to the parent's class info forms the
  // chain of classes.
  static const platform::components::ClassInfo info(
      u"TrfCustomComponent", &platform::components::Component::StaticClassInfo(), {});
  return info;
}

const platform::components::ClassInfo& Component::StaticClassInfo() {
  static const platform::components::ClassInfo info(u"TrfComponent",
                                                    &CustomComponent::StaticClassInfo(), {});
  return info;
}

const platform::components::ClassInfo& CollectionItem::StaticClassInfo() {
  static const platform::components::ClassInfo info(
      u"TrfCollectionItem", &platform::components::CollectionItem::StaticClassInfo(), {});
  return info;
}

const platform::components::ClassInfo& Collection::StaticClassInfo() {
  static const platform::components::ClassInfo info(
      u"TrfCollection", &platform::components::Collection::StaticClassInfo(), {});
  return info;
}

String CollectionItem::InheritedName() const {
  // The name is derived from the number on each call, so index 3 answers "rpUIN3".
  return u"rpUIN" + core::IntToStr(uniqueIndex_);
}

void CollectionItem::SetInheritedName(const String&) {}

void CollectionItem::WriteProperties(XMLItem&, const Collection*, Persistent*) {}

void CollectionItem::ReadProperties(StringView, const XMLItem&, const Collection*) {}

void CollectionItem::CreateUniqueIName(const platform::components::Collection& collection) {
  int32_t smallest = std::numeric_limits<int32_t>::max();
  int32_t largest = 1;
  bool any = false;
  for (int32_t i = 0; i < collection.Count(); ++i) {
    const auto* item = dynamic_cast<const CollectionItem*>(collection.Items(i));
    // Items of other classes and the item itself do not count, so its own old number cannot force
    // a new one.
    if (!item || item == this) continue;
    any = true;
    smallest = std::min(smallest, item->uniqueIndex_);
    largest = std::max(largest, item->uniqueIndex_);
  }
  // Answers 1 when that number lies below all others, else one more than the largest, without
  // filling gaps: 3 and 4 give 1, while 1, 2 and 5 give 6.
  uniqueIndex_ = !any || smallest >= 2 ? 1 : largest + 1;
}

void CollectionItem::BeforeInsert(platform::components::Collection& collection) {
  if (IsUniqueNameStored()) CreateUniqueIName(collection);
}

CollectionItem* Collection::FindByName(StringView name) const {
  for (int32_t i = 0; i < Count(); ++i) {
    auto* item = dynamic_cast<CollectionItem*>(Items(i));
    // The comparison is exact, letter case included, and the first match wins.
    if (item && item->InheritedName() == name) return item;
  }
  return nullptr;
}

// ---- RegisteredUnitRepository ----

RegisteredUnitRepository::RegisteredUnitRepository()
    : dictionary_(std::make_unique<NamedObjectDictionary>(true, true)) {}

RegisteredUnitRepository::~RegisteredUnitRepository() = default;

void RegisteredUnitRepository::RegisterUnit(StringView className, StringView unitName) {
  std::lock_guard lock(mutex_);
  Object* found = nullptr;
  platform::components::StringList* units;
  if (dictionary_->TryGetValue(className, found)) {
    // The cast relies on the entries being string lists, which is what the branch below stores.
    units = static_cast<platform::components::StringList*>(found);
  } else {
    auto list = std::make_unique<platform::components::StringList>();
    units = list.get();
    // The dictionary receives the released pointer, while units still points to the same list for
    // the addition below.
    dictionary_->Add(className, list.release());
  }
  // A unit is listed once for a class, however often it is registered.
  if (units->IndexOf(unitName) < 0) units->Add(String(unitName));
}

void RegisteredUnitRepository::UnregisterUnit(StringView className, StringView unitName) {
  std::lock_guard lock(mutex_);
  Object* found = nullptr;
  if (!dictionary_->TryGetValue(className, found)) return;
  auto* units = static_cast<platform::components::StringList*>(found);
  const int32_t i = units->IndexOf(unitName);
  if (i >= 0) units->Delete(i);
  // The class entry goes with its last unit, so a later RegisterUnit starts a new list; units must
  // not be used after this.
  if (units->Count() == 0) dictionary_->Remove(className);
}

std::unique_ptr<platform::components::StringList> RegisteredUnitRepository::GetUnits(
    StringView className) const {
  std::lock_guard lock(mutex_);
  // The caller gets a copy made under the lock and can read it while other threads register units.
  // An unknown class gives an empty list, not null.
  auto out = std::make_unique<platform::components::StringList>();
  Object* found = nullptr;
  if (dictionary_->TryGetValue(className, found))
    out->AddStrings(*static_cast<platform::components::StringList*>(found));
  return out;
}

RegisteredUnitRepository& RegisteredUnits() {
  // Constructed on the first call, which the language makes safe between threads, and shared by
  // all callers.
  static RegisteredUnitRepository repository;
  return repository;
}

}  // namespace qv::report::foundation
