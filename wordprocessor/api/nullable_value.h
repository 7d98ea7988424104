// A value that may be absent: what a property read over a range gives when its runs or
// paragraphs disagree, and what a setter takes to remove an explicit setting. Reading an
// empty value gives the type's default; comparisons treat empty as unequal to any value,
// and Booleans combine with three-valued logic.
#pragma once

#include <type_traits>
#include <utility>

namespace qv::wp {

template <typename T>
class NullableValue {
 public:
  NullableValue() = default;
  // A plain value converts to a nullable one holding it.
  NullableValue(T value) : value_(std::move(value)), hasValue_(true) {}  // NOLINT

  static NullableValue Create(bool use, T value) {
    return use ? NullableValue(std::move(value)) : NullableValue();
  }
  static NullableValue Null() { return NullableValue(); }
  void Reset() {
    value_ = T();
    hasValue_ = false;
  }

  bool HasValue() const { return hasValue_; }
  bool IsNull() const { return !hasValue_; }
  // The held value, or the default of T when empty (which is no error).
  const T& Value() const { return value_; }
  void SetValue(T value) {
    value_ = std::move(value);
    hasValue_ = true;
  }
  explicit operator T() const { return value_; }

  // Both empty, or both holding equal values.
  friend bool operator==(const NullableValue& a, const NullableValue& b) {
    if (a.hasValue_ != b.hasValue_) return false;
    return !a.hasValue_ || a.value_ == b.value_;
  }
  friend bool operator!=(const NullableValue& a, const NullableValue& b) { return !(a == b); }
  // An empty value equals no plain value.
  friend bool operator==(const NullableValue& a, const T& b) {
    return a.hasValue_ && a.value_ == b;
  }
  friend bool operator!=(const NullableValue& a, const T& b) { return !(a == b); }
  // False for an empty value.
  friend bool operator>(const NullableValue& a, const T& b) { return a.hasValue_ && b < a.value_; }
  friend bool operator<(const NullableValue& a, const T& b) { return a.hasValue_ && a.value_ < b; }

 private:
  T value_{};
  bool hasValue_ = false;
};

using NullableBool = NullableValue<bool>;

// Three-valued logic: not of empty is empty; false wins an and, true wins an or; otherwise
// an empty side makes the result empty.
inline NullableBool operator!(const NullableBool& a) {
  return a.HasValue() ? NullableBool(!a.Value()) : NullableBool();
}
inline NullableBool operator&(const NullableBool& a, const NullableBool& b) {
  if ((a.HasValue() && !a.Value()) || (b.HasValue() && !b.Value())) return NullableBool(false);
  if (a.IsNull() || b.IsNull()) return NullableBool();
  return NullableBool(true);
}
inline NullableBool operator|(const NullableBool& a, const NullableBool& b) {
  if ((a.HasValue() && a.Value()) || (b.HasValue() && b.Value())) return NullableBool(true);
  if (a.IsNull() || b.IsNull()) return NullableBool();
  return NullableBool(false);
}

// `whenTrue` when the condition holds a true value, else `whenFalse` (empty when not given).
template <typename T>
NullableValue<T> IfThen(const NullableBool& condition, const NullableValue<T>& whenTrue,
                        const NullableValue<T>& whenFalse = NullableValue<T>()) {
  return condition.HasValue() && condition.Value() ? whenTrue : whenFalse;
}
template <typename T>
NullableValue<T> IfThen(bool condition, const NullableValue<T>& whenTrue,
                        const NullableValue<T>& whenFalse = NullableValue<T>()) {
  return condition ? whenTrue : whenFalse;
}

// Empty, or holding the default of T (zero, an empty string, the first enumerator).
template <typename T>
bool IsNullOrEmpty(const NullableValue<T>& value) {
  return value.IsNull() || value.Value() == T();
}

}  // namespace qv::wp
