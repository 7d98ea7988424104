// The platform's list of untyped pointers, with change notifications for subclasses.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/components/object.h"

namespace qv::platform::components {

enum class ListNotification { Added, Extracted, Deleted };

// An ordered list of pointers (not owned). Bad indexes, counts and capacities raise
// ListError with the offending value and leave the list unchanged. Subclasses hear of
// every pointer other than null that enters or leaves through Notify.
class PointerList : public Object {
 public:
  using CompareFunction = int (*)(void* a, void* b);

  PointerList() = default;
  PointerList(const PointerList&) = delete;
  PointerList& operator=(const PointerList&) = delete;
  ~PointerList() override;

  core::String ClassName() const override { return u"TList"; }

  int32_t Add(void* item);
  void Insert(int32_t index, void* item);
  void Delete(int32_t index);
  // Removes the first occurrence; answers its former index or -1.
  int32_t Remove(void* item);
  // Removes the first occurrence without deleting it (notified as extracted); answers
  // the item, or null when absent.
  void* Extract(void* item);
  int32_t IndexOf(const void* item) const;
  void Exchange(int32_t index1, int32_t index2);
  void Move(int32_t curIndex, int32_t newIndex);
  void* First() const { return Get(0); }
  void* Last() const { return Get(Count() - 1); }
  PointerList& Expand();
  // Removes the null entries, keeping the order of the others.
  void Pack();
  void Sort(CompareFunction compare);
  virtual void Clear();
  // Copies the items of another list (no notifications for the copy's old items).
  void Assign(const PointerList& source);

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  void SetCount(int32_t count);
  int32_t Capacity() const { return capacity_; }
  void SetCapacity(int32_t capacity);
  void* Get(int32_t index) const;
  void Put(int32_t index, void* item);
  void* const* List() const { return items_.data(); }

 protected:
  virtual void Notify(void* item, ListNotification action);
  // Raises the capacity when the list is full.
  virtual void Grow();

 private:
  std::vector<void*> items_;
  int32_t capacity_ = 0;
};

}  // namespace qv::platform::components
