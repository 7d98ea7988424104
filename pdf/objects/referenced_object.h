// The reference-counted base of every shared object of the PDF engine, and the pointer
// through which holders keep one.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace qv::pdf {

// A shared object counts who keeps it. A new object has count 0; whoever keeps it for
// longer than a call takes a reference and drops it when done; the release that finds
// the count at 1 or below frees the object. Counts change with single atomic
// operations, so holders on different threads may drop their references at the same
// time. Objects live on the heap only (the destructor is protected).
class PDFReferencedObject {
 public:
  PDFReferencedObject() = default;
  PDFReferencedObject(const PDFReferencedObject&) = delete;
  PDFReferencedObject& operator=(const PDFReferencedObject&) = delete;

  void Reference() noexcept { referenceCount_.fetch_add(1, std::memory_order_relaxed); }
  // One atomic decrement; the release that took the count from 1 (or from 0, for an
  // object nobody kept) frees the object.
  void Release() noexcept {
    if (referenceCount_.fetch_sub(1, std::memory_order_acq_rel) <= 1) delete this;
  }
  // Back to 0, for a writer that takes an object out of a container and hands it to a
  // new owner, which then counts from 0 again.
  void ResetReferenceCount() noexcept { referenceCount_.exchange(0, std::memory_order_acq_rel); }
  int32_t ReferenceCount() const noexcept {
    return referenceCount_.load(std::memory_order_acquire);
  }

 protected:
  virtual ~PDFReferencedObject() = default;

 private:
  std::atomic<int32_t> referenceCount_{0};
};

// Keeps one reference on the object it points to (an intrusive pointer): constructing
// or assigning from a raw pointer takes a reference, destruction releases it.
template <typename T>
class Ref {
 public:
  Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}
  Ref(T* object) noexcept : object_(object) {
    if (object_) object_->Reference();
  }
  Ref(const Ref& other) noexcept : Ref(other.object_) {}
  Ref(Ref&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) noexcept : Ref(other.get()) {}
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(Ref<U>&& other) noexcept : object_(other.Detach()) {}
  ~Ref() {
    if (object_) object_->Release();
  }

  Ref& operator=(const Ref& other) noexcept {
    Reset(other.object_);
    return *this;
  }
  Ref& operator=(Ref&& other) noexcept {
    if (this != &other) {
      T* old = std::exchange(object_, std::exchange(other.object_, nullptr));
      if (old) old->Release();
    }
    return *this;
  }
  Ref& operator=(T* object) noexcept {
    Reset(object);
    return *this;
  }

  // Takes a reference on the new object first, then releases the old one, so
  // re-assigning the object already held keeps it alive.
  void Reset(T* object = nullptr) noexcept {
    if (object) object->Reference();
    T* old = std::exchange(object_, object);
    if (old) old->Release();
  }
  // Gives up the pointer without releasing it; the caller now holds the reference.
  [[nodiscard]] T* Detach() noexcept { return std::exchange(object_, nullptr); }
  // Takes over a reference the caller already holds.
  static Ref Adopt(T* object) noexcept {
    Ref result;
    result.object_ = object;
    return result;
  }

  T* get() const noexcept { return object_; }
  T* operator->() const noexcept { return object_; }
  T& operator*() const noexcept { return *object_; }
  explicit operator bool() const noexcept { return object_ != nullptr; }
  bool operator==(const Ref& other) const noexcept { return object_ == other.object_; }
  bool operator==(const T* other) const noexcept { return object_ == other; }
  bool operator==(std::nullptr_t) const noexcept { return object_ == nullptr; }

 private:
  T* object_ = nullptr;
};

// Creates an object and holds it.
template <typename T, typename... Args>
Ref<T> MakeRef(Args&&... args) {
  return Ref<T>(new T(std::forward<Args>(args)...));
}

// Stores `value` in a field that holds a shared object: nothing (false) when the field
// already holds that very object; otherwise the new object is referenced, the old one
// released, and the result is true.
template <typename T, typename U>
bool ChangeObject(Ref<T>& field, U* value) noexcept {
  if (field.get() == value) return false;
  field.Reset(value);
  return true;
}

// Releases an object that is not null.
inline void ReleaseObject(PDFReferencedObject* object) noexcept {
  if (object) object->Release();
}

}  // namespace qv::pdf
