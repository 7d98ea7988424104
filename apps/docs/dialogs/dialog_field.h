// A field of a dialog over a value the selection may not share: what it showed when the
// dialog opened (none: mixed, shown blank), what it holds now, and whether the user
// changed it.
#pragma once

#include <optional>

namespace qv::apps::docs {

template <typename T>
class DialogField {
 public:
  void Init(const T& value) { shown_ = value_ = value; }
  const std::optional<T>& Value() const { return value_; }
  void Set(const T& value) {
    value_ = value;
    changed_ = !shown_ || !(*shown_ == value);
  }
  bool Changed() const { return changed_; }

 private:
  std::optional<T> shown_;
  std::optional<T> value_;
  bool changed_ = false;
};

}  // namespace qv::apps::docs
