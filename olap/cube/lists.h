// The engine's pointer lists: List (index-checked, optional growth step, optional
// ownership of its items) and OrderList (a List that keeps a sort order over its items).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/components/persistent.h"

namespace qv::olap {

// Items are untyped pointers. With AutoFree the list owns them: a removed, replaced or
// cleared item is disposed of by the deleter (by default the item is a
// platform::components::Object and is deleted).
class List : public platform::components::Persistent {
 public:
  using Deleter = void (*)(void* item);

  List() = default;
  explicit List(int32_t addBy) : addBy_(addBy > 0 ? addBy : 0) {}
  List(const List&) = delete;
  List& operator=(const List&) = delete;
  ~List() override;

  core::String ClassName() const override { return u"TolList"; }

  virtual int32_t Add(void* item);
  virtual void Insert(int32_t index, void* item);
  virtual void Delete(int32_t index);
  virtual void Put(int32_t index, void* item);
  void* Get(int32_t index) const;
  void* Items(int32_t index) const { return Get(index); }
  int32_t IndexOf(const void* item) const;
  virtual void Move(int32_t curIndex, int32_t newIndex);
  virtual void Clear();
  void ReCapacity() { SetCapacity(count_); }

  int32_t Count() const { return count_; }
  int32_t Capacity() const { return capacity_; }
  virtual void SetCapacity(int32_t capacity);
  void* const* List_() const { return items_.data(); }
  bool AutoFree() const { return autoFree_; }
  void SetAutoFree(bool on) { autoFree_ = on; }
  void SetDeleter(Deleter deleter) { deleter_ = deleter; }

  // Raises platform::components::ListError with `message` formatted with `data`.
  [[noreturn]] static void Error(core::StringView message, int64_t data);

 protected:
  void CheckIndex(int32_t index) const;
  void Grow();
  void DisposeItem(void* item);
  // Shifting without disposal.
  void RawInsert(int32_t index, void* item);
  void* RawRemove(int32_t index);

 private:
  std::vector<void*> items_;
  int32_t count_ = 0;
  int32_t capacity_ = 0;
  int32_t addBy_ = 0;
  bool autoFree_ = false;
  Deleter deleter_ = nullptr;
};

// Keeps a permutation of its positions in the order of a comparison of two positions
// (equal items keep their list order). With AutoSort every change keeps it valid;
// without, changes invalidate it until ReIndex.
class OrderList : public List {
 public:
  OrderList() = default;
  explicit OrderList(bool autoSort) : autoSort_(autoSort), sorted_(true) {}
  core::String ClassName() const override { return u"TolOrderList"; }

  int32_t Add(void* item) override;
  void Insert(int32_t index, void* item) override;
  void Delete(int32_t index) override;
  void Put(int32_t index, void* item) override;
  void Move(int32_t curIndex, int32_t newIndex) override;
  void SetCapacity(int32_t capacity) override;

  void ReIndex();
  bool AutoSort() const { return autoSort_; }
  void SetAutoSort(bool on);
  bool Sorted() const { return sorted_; }
  void SetCompare(std::function<int32_t(int32_t index1, int32_t index2)> compare);
  bool UseRandomMiddle() const { return useRandomMiddle_; }
  void SetUseRandomMiddle(bool on) { useRandomMiddle_ = on; }

  int32_t GetOrderAtIndex(int32_t index) const;
  int32_t GetIndexAtOrder(int32_t order) const;
  void* GetItemsByOrder(int32_t order) const;
  void SetItemsByOrder(int32_t order, void* value);

 private:
  int32_t CompareComposite(int32_t a, int32_t b) const;
  // The sort position where list position `index` belongs among the sort positions
  // 0..count-1 that exclude it.
  int32_t FindSortPosition(int32_t index, int32_t count) const;
  void Renumber(int32_t fromOrder, int32_t toOrder);
  // Makes room for the new item at list position `index` (already counted in Count) and
  // puts it at sort position `order` (-1: where the comparison places it).
  void InsertOrderSlot(int32_t index, int32_t order);
  // Takes list position `index` out of the order (before the item leaves the list).
  int32_t RemoveOrderSlot(int32_t index);
  void InsertionSort(int32_t low, int32_t high);
  void CheckSorted(int32_t order) const;

  bool autoSort_ = false;
  bool sorted_ = false;
  bool moving_ = false;
  bool useRandomMiddle_ = false;
  std::function<int32_t(int32_t, int32_t)> compare_;
  std::vector<int32_t> index_;  // at sort position k, the list position there
  std::vector<int32_t> order_;  // at list position i, its sort position
};

}  // namespace qv::olap
