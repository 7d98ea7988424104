// The document interface's lists: read-only and changeable lists of interface references,
// and the list class the collections derive from, which holds one counted reference per
// element.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/exception.h"
#include "core/strings.h"

namespace qv::wp {

template <typename T>
class IReadOnlyList {
 public:
  virtual ~IReadOnlyList() = default;
  // The element at a 0-based index; an index outside the list is an argument error.
  virtual std::shared_ptr<T> GetItem(int32_t index) const = 0;
  virtual int32_t Count() const = 0;
};

// Collection interfaces derive from IReadOnlyList<T> virtually, as this one does, so that a
// collection class can offer its own interface over the list class below.
template <typename T>
class IRichTextList : public virtual IReadOnlyList<T> {
 public:
  // The new element's index.
  virtual int32_t Add(std::shared_ptr<T> value) = 0;
  virtual void Insert(int32_t index, std::shared_ptr<T> value) = 0;
  // The index the element had, or -1 when it is not in the list (nothing changes then).
  virtual int32_t Remove(const std::shared_ptr<T>& value) = 0;
  virtual void Delete(int32_t index) = 0;
  // Removes the element and returns it; null when it is not in the list.
  virtual std::shared_ptr<T> Extract(const std::shared_ptr<T>& value) = 0;
};

// The list behind a collection; a read-only collection offers only its read-only interface.
// Its list interfaces are virtual bases, so a collection interface deriving from them
// virtually is implemented by this class.
template <typename T>
class IUnknownList : public virtual IRichTextList<T> {
 public:
  std::shared_ptr<T> GetItem(int32_t index) const override {
    CheckIndex(index, Count() - 1);
    return items_[static_cast<size_t>(index)];
  }
  int32_t Count() const override { return static_cast<int32_t>(items_.size()); }

  int32_t Add(std::shared_ptr<T> value) override {
    items_.push_back(std::move(value));
    return Count() - 1;
  }
  void Insert(int32_t index, std::shared_ptr<T> value) override {
    CheckIndex(index, Count());
    items_.insert(items_.begin() + index, std::move(value));
  }
  int32_t Remove(const std::shared_ptr<T>& value) override {
    const int32_t index = IndexOf(value);
    if (index >= 0) items_.erase(items_.begin() + index);
    return index;
  }
  void Delete(int32_t index) override {
    CheckIndex(index, Count() - 1);
    items_.erase(items_.begin() + index);
  }
  std::shared_ptr<T> Extract(const std::shared_ptr<T>& value) override {
    const int32_t index = IndexOf(value);
    if (index < 0) return nullptr;
    std::shared_ptr<T> item = std::move(items_[static_cast<size_t>(index)]);
    items_.erase(items_.begin() + index);
    return item;
  }
  int32_t IndexOf(const std::shared_ptr<T>& value) const {
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i] == value) return static_cast<int32_t>(i);
    return -1;
  }
  void Clear() { items_.clear(); }

 protected:
  static void CheckIndex(int32_t index, int32_t last) {
    if (index < 0 || index > last)
      throw core::ArgumentOutOfRangeException(u"Index " + core::IntToStr(index) +
                                              u" is outside the list");
  }

 private:
  std::vector<std::shared_ptr<T>> items_;
};

}  // namespace qv::wp
