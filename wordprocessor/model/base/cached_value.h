// A value the model works out when it is first read and keeps until it is reset: a run's
// merged formatting index, its font cache index, a paragraph's merged formatting index.
#pragma once

#include <atomic>

namespace qv::wp {

// A layout worker and the user-interface thread may read the model at the same time, and
// whichever reads first fills the value; both work out the same one. It is kept atomically
// and stored with release ordering, so that a reader that sees the value also sees what it
// refers to (the cache item appended before it).
template <typename T>
class CachedValue {
 public:
  constexpr explicit CachedValue(T initial) : value_(initial) {}
  CachedValue(const CachedValue& other) : value_(other.Get()) {}
  CachedValue& operator=(const CachedValue& other) {
    Set(other.Get());
    return *this;
  }
  CachedValue& operator=(T value) {
    Set(value);
    return *this;
  }
  operator T() const { return Get(); }
  T Get() const { return value_.load(std::memory_order_acquire); }
  void Set(T value) { value_.store(value, std::memory_order_release); }

 private:
  std::atomic<T> value_;
};

}  // namespace qv::wp
