// A growable list of 32-bit integers with the binary search of a sorted list.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/exception.h"
#include "core/strings.h"

namespace qv::core {

// Indexes outside the list raise ArgumentOutOfRangeException "List index out of bounds
// (<index>)"; First and Last of an empty list raise it with index 0 and -1.
class IntegerList {
 public:
  virtual ~IntegerList() = default;

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  // Appends `value`; its index.
  int32_t Add(int32_t value) {
    items_.push_back(value);
    return Count() - 1;
  }
  void Clear() { items_.clear(); }
  int32_t GetItem(int32_t index) const {
    CheckIndex(index);
    return items_[static_cast<size_t>(index)];
  }
  int32_t First() const { return GetItem(0); }
  int32_t Last() const { return GetItem(Count() - 1); }
  // For a list sorted ascending: true and the index of `value` when it is there (the
  // first of equal values), else false and the index where it would be inserted.
  bool BinarySearch(int32_t value, int32_t& index) const {
    const auto it = std::lower_bound(items_.begin(), items_.end(), value);
    index = static_cast<int32_t>(it - items_.begin());
    return it != items_.end() && *it == value;
  }

 private:
  void CheckIndex(int32_t index) const {
    if (index < 0 || index >= Count())
      throw ArgumentOutOfRangeException(u"List index out of bounds (" + IntToStr(index) + u")");
  }

  std::vector<int32_t> items_;
};

}  // namespace qv::core
