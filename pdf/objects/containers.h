// The containers that hold shared PDF objects (a list and a map keyed by text) and the
// name-to-class registry of the engine.
//
// Their rule: an object added (also as the new value of an existing key) gets a
// reference; an object removed, replaced, cleared or left when the container is
// destroyed gets released; an object extracted keeps its count and passes to the
// caller. Null values of a map are allowed and ignored by the rule.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/exception.h"
#include "core/strings.h"
#include "pdf/objects/referenced_object.h"

namespace qv::pdf {

// Throws the list's index error.
[[noreturn]] void RaiseListIndexError(int64_t index, int64_t count);

// A list holding one reference on each element.
template <typename T>
class PDFObjectList {
 public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  bool Empty() const { return items_.empty(); }

  T* Items(int32_t index) const { return items_[CheckIndex(index)].get(); }
  T* operator[](int32_t index) const { return Items(index); }
  void SetItems(int32_t index, T* item) { items_[CheckIndex(index)].Reset(item); }

  void Add(T* item) { Add(Ref<T>(item)); }
  // The same, taking over the caller's reference.
  void Add(Ref<T>&& item) {
    // Most lists hold a few elements: one allocation takes the first four.
    if (items_.capacity() == 0) items_.reserve(4);
    items_.push_back(std::move(item));
  }
  void Insert(int32_t index, T* item) {
    if (index < 0 || index > Count()) RaiseListIndexError(index, Count());
    items_.emplace(items_.begin() + index, item);
  }
  void Delete(int32_t index) { items_.erase(items_.begin() + CheckIndex(index)); }
  // Removes the first occurrence; false when the list does not hold the object.
  bool Remove(const T* item) {
    for (auto it = items_.begin(); it != items_.end(); ++it)
      if (it->get() == item) {
        items_.erase(it);
        return true;
      }
    return false;
  }
  int32_t IndexOf(const T* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i].get() == item) return static_cast<int32_t>(i);
    return -1;
  }
  bool Contains(const T* item) const { return IndexOf(item) >= 0; }
  // Takes the element out; its reference passes to the caller.
  Ref<T> Extract(int32_t index) {
    Ref<T> item = std::move(items_[CheckIndex(index)]);
    items_.erase(items_.begin() + index);
    return item;
  }
  void Clear() { items_.clear(); }
  void Reserve(int32_t capacity) { items_.reserve(static_cast<size_t>(capacity)); }
  void TrimExcess() { items_.shrink_to_fit(); }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  size_t CheckIndex(int32_t index) const {
    if (index < 0 || index >= Count()) RaiseListIndexError(index, Count());
    return static_cast<size_t>(index);
  }
  std::vector<Ref<T>> items_;
};

// Heterogeneous hashing of text keys, so lookups by view allocate nothing.
struct PDFKeyHash {
  using is_transparent = void;
  size_t operator()(core::StringView key) const noexcept {
    return std::hash<core::StringView>{}(key);
  }
};

// A map from text to shared objects that keeps its keys in the order they were first
// added. Small maps are searched in place; larger ones get a hash index.
template <typename T>
class PDFCustomReferencedObjectDictionary {
 public:
  struct Entry {
    Entry(core::StringView key, Ref<T>&& value) : Key(key), Value(std::move(value)) {}
    core::String Key;
    Ref<T> Value;
  };

  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }

  bool ContainsKey(core::StringView key) const { return Find(key) >= 0; }
  bool ContainsValue(const T* value) const {
    for (const Entry& e : entries_)
      if (e.Value.get() == value) return true;
    return false;
  }
  bool TryGetValue(core::StringView key, T*& value) const {
    const int32_t i = Find(key);
    value = i >= 0 ? entries_[static_cast<size_t>(i)].Value.get() : nullptr;
    return i >= 0;
  }
  // The value under the key, or null when the key is absent (or holds null).
  T* Get(core::StringView key) const {
    const int32_t i = Find(key);
    return i >= 0 ? entries_[static_cast<size_t>(i)].Value.get() : nullptr;
  }
  // Stores the value under the key, replacing (and releasing) a previous value; the
  // key keeps its place.
  void AddOrSetValue(core::StringView key, T* value) { AddOrSetValue(key, Ref<T>(value)); }
  // The same, taking over the caller's reference.
  void AddOrSetValue(core::StringView key, Ref<T>&& value) {
    const int32_t i = Find(key);
    if (i >= 0) {
      entries_[static_cast<size_t>(i)].Value = std::move(value);
      return;
    }
    // Most dictionaries hold a few entries: one allocation takes the first four.
    if (entries_.empty() && entries_.capacity() == 0) entries_.reserve(4);
    entries_.emplace_back(key, std::move(value));
    if (!index_.empty()) {
      index_.emplace(entries_.back().Key, static_cast<uint32_t>(entries_.size() - 1));
    } else if (entries_.size() > kLinearLimit) {
      BuildIndex();
    }
  }
  // Removes the entry and releases its value; false when the key is absent.
  bool Remove(core::StringView key) {
    const int32_t i = Find(key);
    if (i < 0) return false;
    Erase(static_cast<size_t>(i));
    return true;
  }
  // Takes the entry out without releasing its value, whose reference passes to the
  // caller; null when the key is absent.
  Ref<T> Extract(core::StringView key) {
    const int32_t i = Find(key);
    if (i < 0) return nullptr;
    Ref<T> value = std::move(entries_[static_cast<size_t>(i)].Value);
    Erase(static_cast<size_t>(i));
    return value;
  }
  void Clear() {
    index_.clear();
    entries_.clear();
  }
  void Reserve(int32_t capacity) { entries_.reserve(static_cast<size_t>(capacity)); }

  // The entries in the order their keys were first added.
  const std::vector<Entry>& Entries() const { return entries_; }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  static constexpr size_t kLinearLimit = 16;

  int32_t Find(core::StringView key) const {
    if (index_.empty()) {
      for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].Key == key) return static_cast<int32_t>(i);
      return -1;
    }
    const auto it = index_.find(key);
    return it == index_.end() ? -1 : static_cast<int32_t>(it->second);
  }
  void BuildIndex() {
    index_.clear();
    index_.reserve(entries_.size() * 2);
    for (size_t i = 0; i < entries_.size(); ++i)
      index_.emplace(entries_[i].Key, static_cast<uint32_t>(i));
  }
  void Erase(size_t i) {
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
    if (entries_.size() <= kLinearLimit) {
      index_.clear();
    } else {
      BuildIndex();
    }
  }

  std::vector<Entry> entries_;
  std::unordered_map<core::String, uint32_t, PDFKeyHash, std::equal_to<>> index_;
};

// A registry from a name to a class (a factory or a descriptor of the class): the
// first registration of a name wins; names are compared exactly. Safe to use from
// several threads.
template <typename TClass>
class PDFFactory {
 public:
  // False (and nothing changed) when the name is registered already.
  bool Register(core::StringView key, TClass cls) {
    std::lock_guard lock(mutex_);
    return classes_.emplace(core::String(key), std::move(cls)).second;
  }
  bool TryGetClass(core::StringView key, TClass& cls) const {
    std::lock_guard lock(mutex_);
    const auto it = classes_.find(key);
    if (it == classes_.end()) return false;
    cls = it->second;
    return true;
  }
  void UnregisterClass(core::StringView key) {
    std::lock_guard lock(mutex_);
    const auto it = classes_.find(key);
    if (it != classes_.end()) classes_.erase(it);
  }
  int32_t Count() const {
    std::lock_guard lock(mutex_);
    return static_cast<int32_t>(classes_.size());
  }

 private:
  mutable std::mutex mutex_;
  std::unordered_map<core::String, TClass, PDFKeyHash, std::equal_to<>> classes_;
};

}  // namespace qv::pdf
