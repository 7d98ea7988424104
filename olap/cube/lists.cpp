// The engine's plain and sorted pointer lists.
#include "olap/cube/lists.h"

#include <algorithm>
#include <chrono>
#include <random>

#include "platform/components/object.h"

namespace qv::olap {

using platform::components::kListCapacityError;
using platform::components::kListIndexError;

// The derived part of an OrderList is already destroyed here, so the virtual SetCapacity inside
// Clear resolves to List's version and leaves the order arrays alone.
List::~List() {
  List::Clear();
}

void List::Error(core::StringView message, int64_t data) {
  platform::components::ThrowListError(message, data);
}

void List::CheckIndex(int32_t index) const {
  if (index < 0 || index >= count_) Error(kListIndexError, index);
}

// Without a fixed step the growth depends on the current capacity. Starting empty, the capacities
// run 4, 8, 12, 28, 44, 60, 76 and then 95, as 76 / 4 adds 19.
void List::Grow() {
  int32_t delta;
  if (addBy_ > 0)
    delta = addBy_;
  else if (capacity_ <= 8)
    delta = 4;
  else if (capacity_ <= 64)
    delta = 16;
  else
    delta = capacity_ / 4;
  // The call is virtual, so an OrderList enlarges its two order arrays together with the items.
  SetCapacity(capacity_ + delta);
}

// items_ has as many elements as the capacity, not the count, and the slots past count_ stay null.
// A capacity below the count would cut off live items, so it raises an error.
void List::SetCapacity(int32_t capacity) {
  if (capacity < count_) Error(kListCapacityError, capacity);
  if (capacity == capacity_) return;
  items_.resize(static_cast<size_t>(capacity));
  items_.shrink_to_fit();
  capacity_ = capacity;
}

// Does nothing for a null item or while the list does not own its items. Items that are not an
// Object need a deleter set before the list may own them.
void List::DisposeItem(void* item) {
  if (!autoFree_ || !item) return;
  if (deleter_)
    deleter_(item);
  else
    delete static_cast<platform::components::Object*>(item);
}

// Expects an index already checked to be within 0 to count_. Growing comes first because the shift
// writes one slot past the current last item.
void List::RawInsert(int32_t index, void* item) {
  if (count_ == capacity_) Grow();
  std::move_backward(items_.begin() + index, items_.begin() + count_, items_.begin() + count_ + 1);
  items_[static_cast<size_t>(index)] = item;
  ++count_;
}

// Hands the item back without disposing of it, so Move can put it in again. The vacated last slot
// is set to null to keep unused slots empty.
void* List::RawRemove(int32_t index) {
  void* item = items_[static_cast<size_t>(index)];
  std::move(items_.begin() + index + 1, items_.begin() + count_, items_.begin() + index);
  --count_;
  items_[static_cast<size_t>(count_)] = nullptr;
  return item;
}

int32_t List::Add(void* item) {
  if (count_ == capacity_) Grow();
  items_[static_cast<size_t>(count_)] = item;
  return count_++;
}

void List::Insert(int32_t index, void* item) {
  if (index < 0 || index > count_) Error(kListIndexError, index);
  RawInsert(index, item);
}

void List::Delete(int32_t index) {
  CheckIndex(index);
  // The item has left the list by the time it is disposed of, so a deleter never finds it there.
  DisposeItem(RawRemove(index));
}

void List::Put(int32_t index, void* item) {
  CheckIndex(index);
  void* old = items_[static_cast<size_t>(index)];
  items_[static_cast<size_t>(index)] = item;
  // Putting back the same pointer must not free it, since the list still holds it.
  if (old != item) DisposeItem(old);
}

void* List::Get(int32_t index) const {
  CheckIndex(index);
  return items_[static_cast<size_t>(index)];
}

int32_t List::IndexOf(const void* item) const {
  for (int32_t i = 0; i < count_; ++i)
    if (items_[static_cast<size_t>(i)] == item) return i;
  return -1;
}

// newIndex is the final position, counted after the item was taken out: with A B C D, moving 0 to
// 2 gives B C A D. The removal frees a slot, so the insertion never has to grow the list.
void List::Move(int32_t curIndex, int32_t newIndex) {
  if (curIndex == newIndex) return;
  if (newIndex < 0 || newIndex >= count_) Error(kListIndexError, newIndex);
  CheckIndex(curIndex);
  void* item = RawRemove(curIndex);
  RawInsert(newIndex, item);
}

// Goes from the end and shortens the list before each disposal, so a deleter that looks at the
// list sees just the items not yet disposed of. The virtual SetCapacity at the end also empties an
// OrderList's order arrays.
void List::Clear() {
  for (int32_t i = count_ - 1; i >= 0; --i) {
    void* item = items_[static_cast<size_t>(i)];
    items_[static_cast<size_t>(i)] = nullptr;
    count_ = i;
    DisposeItem(item);
  }
  count_ = 0;
  SetCapacity(0);
}

// ---- OrderList

int32_t OrderList::CompareComposite(int32_t a, int32_t b) const {
  if (compare_) {
    const int32_t c = compare_(a, b);
    if (c != 0) return c;
  }
  // Ties are broken by list position, so two different positions never compare as equal. That
  // makes the sort order unique, and the partitioning in ReIndex keeps equal items in list order
  // although it swaps entries over long distances.
  return a < b ? -1 : a > b ? 1 : 0;
}

// The base call comes first, as it raises the error for a capacity that is too small before the
// order arrays are touched. Both arrays follow the capacity, which lets InsertOrderSlot write
// through raw pointers without resizing.
void OrderList::SetCapacity(int32_t capacity) {
  List::SetCapacity(capacity);
  index_.resize(static_cast<size_t>(Capacity()));
  order_.resize(static_cast<size_t>(Capacity()));
  index_.shrink_to_fit();
  order_.shrink_to_fit();
}

// Bisection that needs the first `count` entries of index_ to be sorted already. The comparison
// works on list positions, so the item at `index` must be in the list before this is called.
int32_t OrderList::FindSortPosition(int32_t index, int32_t count) const {
  int32_t low = 0, high = count - 1;
  while (low <= high) {
    const int32_t mid = (low + high) / 2;
    const int32_t c = CompareComposite(index_[static_cast<size_t>(mid)], index);
    if (c < 0) {
      low = mid + 1;
    } else if (c > 0) {
      high = mid - 1;
    } else {
      low = mid;
      break;
    }
  }
  return low;
}

// Restores order_ as the inverse of index_ for a range of sort positions: if index_[k] is i, then
// order_[i] becomes k.
void OrderList::Renumber(int32_t fromOrder, int32_t toOrder) {
  for (int32_t k = fromOrder; k <= toOrder; ++k)
    order_[static_cast<size_t>(index_[static_cast<size_t>(k)])] = k;
}

// The renumbering runs as sequential passes over the order arrays (one compare and add per
// entry), not as scattered writes, so keeping the order costs a few linear sweeps.
void OrderList::InsertOrderSlot(int32_t index, int32_t order) {
  // Example: index_ is 2 0 1 and an item enters at list position 1 with sort position 1. The list
  // positions are raised to 3 0 2, the entry goes in to give 3 1 0 2, and order_ becomes 2 1 3 0,
  // its exact inverse.
  const int32_t n = Count();  // includes the new item
  int32_t* idx = index_.data();
  int32_t* ord = order_.data();
  if (index < n - 1) {
    // List positions from `index` on move up with their items.
    for (int32_t k = 0; k < n - 1; ++k) idx[k] += idx[k] >= index ? 1 : 0;
    std::move_backward(ord + index, ord + n - 1, ord + n);
  }
  // The search has to wait until the list positions in idx were raised, because the items
  // themselves have already shifted and the comparison looks them up by position.
  if (order < 0) order = FindSortPosition(index, n - 1);
  for (int32_t i = 0; i < n; ++i) ord[i] += ord[i] >= order ? 1 : 0;
  std::move_backward(idx + order, idx + n - 1, idx + n);
  idx[order] = index;
  ord[index] = order;
}

int32_t OrderList::RemoveOrderSlot(int32_t index) {
  const int32_t n = Count();  // still includes the item
  int32_t* idx = index_.data();
  int32_t* ord = order_.data();
  const int32_t order = ord[index];
  // Undoes InsertOrderSlot: the entry is closed up in idx, then higher list positions and higher
  // sort positions each drop by one. Both arrays remain inverse permutations of 0 to n - 2.
  std::move(idx + order + 1, idx + n, idx + order);
  for (int32_t k = 0; k < n - 1; ++k) idx[k] -= idx[k] > index ? 1 : 0;
  for (int32_t i = 0; i < n; ++i) ord[i] -= ord[i] > order ? 1 : 0;
  std::move(ord + index + 1, ord + n, ord + index);
  return order;
}

int32_t OrderList::Add(void* item) {
  const int32_t index = List::Add(item);
  if (moving_) return index;
  // Without AutoSort the item takes the last sort position. The order arrays still form a full
  // permutation, which ReIndex later uses as its starting point.
  InsertOrderSlot(index, autoSort_ ? -1 : index);
  if (!autoSort_) sorted_ = false;
  return index;
}

void OrderList::Insert(int32_t index, void* item) {
  List::Insert(index, item);
  if (moving_) return;
  InsertOrderSlot(index, autoSort_ ? -1 : Count() - 1);
  if (!autoSort_) sorted_ = false;
}

void OrderList::Delete(int32_t index) {
  // The index is checked here because the order arrays are read before List::Delete makes its own
  // check. The order slot goes first, since RemoveOrderSlot counts on the item still being in the
  // list.
  CheckIndex(index);
  if (!moving_) {
    RemoveOrderSlot(index);
    if (!autoSort_) sorted_ = false;
  }
  List::Delete(index);
}

void OrderList::Put(int32_t index, void* item) {
  List::Put(index, item);
  if (!autoSort_) {
    sorted_ = false;
    return;
  }
  // The new item is already stored, so the comparison sees it. Its entry is taken out of index_,
  // searched for among the other n - 1 and put back; a change from sort position 5 to 2 renumbers
  // just 2 to 5.
  const int32_t n = Count();
  const int32_t oldOrder = order_[static_cast<size_t>(index)];
  std::move(index_.begin() + oldOrder + 1, index_.begin() + n, index_.begin() + oldOrder);
  const int32_t newOrder = FindSortPosition(index, n - 1);
  std::move_backward(index_.begin() + newOrder, index_.begin() + n - 1, index_.begin() + n);
  index_[static_cast<size_t>(newOrder)] = index;
  Renumber(std::min(oldOrder, newOrder), std::max(oldOrder, newOrder));
}

void OrderList::Move(int32_t curIndex, int32_t newIndex) {
  if (curIndex == newIndex) return;
  if (newIndex < 0 || newIndex >= Count()) Error(kListIndexError, newIndex);
  CheckIndex(curIndex);
  moving_ = true;
  List::Move(curIndex, newIndex);
  moving_ = false;
  // Every item keeps its sort position; only the list positions between the two change.
  const int32_t n = Count();
  // Example for a move from 1 to 3: list position 1 becomes 3, 2 becomes 1 and 3 becomes 2, while
  // the others stay as they are.
  for (int32_t k = 0; k < n; ++k) {
    int32_t& i = index_[static_cast<size_t>(k)];
    if (i == curIndex)
      i = newIndex;
    else if (curIndex < newIndex && i > curIndex && i <= newIndex)
      --i;
    else if (curIndex > newIndex && i >= newIndex && i < curIndex)
      ++i;
  }
  Renumber(0, n - 1);
  if (!autoSort_) sorted_ = false;
}

void OrderList::SetAutoSort(bool on) {
  autoSort_ = on;
  if (on && !sorted_) ReIndex();
}

// A new comparison makes the existing order meaningless, so it is rebuilt at once under AutoSort
// and otherwise marked as unsorted until ReIndex.
void OrderList::SetCompare(std::function<int32_t(int32_t, int32_t)> compare) {
  compare_ = std::move(compare);
  if (autoSort_)
    ReIndex();
  else
    sorted_ = false;
}

void OrderList::InsertionSort(int32_t low, int32_t high) {
  for (int32_t k = low + 1; k <= high; ++k) {
    const int32_t taken = index_[static_cast<size_t>(k)];
    int32_t j = k;
    while (j > low && CompareComposite(index_[static_cast<size_t>(j - 1)], taken) > 0) {
      index_[static_cast<size_t>(j)] = index_[static_cast<size_t>(j - 1)];
      --j;
    }
    index_[static_cast<size_t>(j)] = taken;
  }
}

// Sorts the permutation, not the items. Ranges of more than 13 entries are partitioned using an
// explicit stack instead of recursion, and the short remainders are finished by insertion sort.
void OrderList::ReIndex() {
  const int32_t n = Count();
  if (n > 13) {
    std::minstd_rand random;
    if (useRandomMiddle_)
      random.seed(
          static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    std::vector<int32_t> lows, highs;
    lows.reserve(2048);
    highs.reserve(2048);
    lows.push_back(0);
    highs.push_back(n - 1);
    auto at = [this](int32_t k) -> int32_t& { return index_[static_cast<size_t>(k)]; };
    while (!lows.empty()) {
      int32_t low = lows.back(), high = highs.back();
      lows.pop_back();
      highs.pop_back();
      while (high - low > 12) {
        const int32_t mid =
            useRandomMiddle_
                ? low + static_cast<int32_t>(random() % static_cast<uint32_t>(high - low))
                : (low + high) / 2;
        // The pivot is parked at the low end during the partition. Afterwards j stands on the last
        // entry below it, so swapping the two puts the pivot in its final place.
        const int32_t pivot = at(mid);
        at(mid) = at(low);
        at(low) = pivot;
        int32_t i = low + 1, j = high;
        for (;;) {
          while (i <= j && CompareComposite(at(i), pivot) < 0) ++i;
          while (j >= i && CompareComposite(at(j), pivot) > 0) --j;
          if (i >= j) break;
          std::swap(at(i), at(j));
          ++i;
          --j;
        }
        at(low) = at(j);
        at(j) = pivot;
        // The right part waits on the stack while the loop goes on with the left. A right part of
        // one entry is already in place and is not pushed.
        if (high - j > 1) {
          lows.push_back(j + 1);
          highs.push_back(high);
        }
        high = j - 1;
      }
      InsertionSort(low, high);
    }
  } else {
    InsertionSort(0, n - 1);
  }
  Renumber(0, n - 1);
  sorted_ = true;
}

int32_t OrderList::GetOrderAtIndex(int32_t index) const {
  CheckIndex(index);
  return order_[static_cast<size_t>(index)];
}

int32_t OrderList::GetIndexAtOrder(int32_t order) const {
  CheckIndex(order);
  return index_[static_cast<size_t>(order)];
}

void OrderList::CheckSorted(int32_t order) const {
  if (!sorted_) Error(u"Operation not allowed with nonsorted list", order);
}

void* OrderList::GetItemsByOrder(int32_t order) const {
  CheckSorted(order);
  return Get(GetIndexAtOrder(order));
}

// Put can give the item another sort position, so the same `order` may name a different item
// afterwards. Without AutoSort the list counts as unsorted after the call, and the next access by
// order raises the error.
void OrderList::SetItemsByOrder(int32_t order, void* value) {
  CheckSorted(order);
  Put(GetIndexAtOrder(order), value);
}

}  // namespace qv::olap
