// The root of the component platform's classes and the platform's list, string-list,
// component and class-lookup errors.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/exception.h"
#include "core/strings.h"

namespace qv::platform::components {

// Base of the platform's objects: a virtual destructor, the class name under which
// files and messages know the class, and a hash code (the object's identity).
class Object {
 public:
  Object() = default;
  // A copy is another object: it has no handle of its own yet.
  Object(const Object&) {}
  Object& operator=(const Object&) { return *this; }
  // Until some object gets a handle, an object being destroyed is not even read here
  // (trees of many objects are freed without touching each member's memory).
  virtual ~Object() {
    if (handlesGiven_.load(std::memory_order_relaxed) &&
        handle_.load(std::memory_order_relaxed) != 0)
      ReleaseHandle();
  }

  virtual core::String ClassName() const { return u"TObject"; }
  virtual uint32_t GetHashCode() const;

 private:
  friend int32_t ObjectHandle(Object* object);
  void ReleaseHandle();
  static std::atomic<bool> handlesGiven_;
  // The object's handle once it has one (0: none), so that asking again takes no lock.
  std::atomic<int32_t> handle_{0};
};

// Handles that stand for live objects where a number must carry one (script values): the
// handle of an object (0 for null) is made on first request and stays its own until the
// object is destroyed, which takes it out of the table; handles are not reused until the
// numbering wraps after 2^31 - 1 of them.
// Thread-safe.
int32_t ObjectHandle(Object* object);
// The live object of a handle; null for 0 and for a handle that names none.
Object* ObjectFromHandle(int64_t handle);
// The handle an object already has, without touching the object (so a pointer to an
// object that is gone gives 0 rather than being read); 0 when it has none.
int32_t ExistingObjectHandle(const Object* object);

// A bad index, count or capacity of a list, or a missing or duplicate item.
class ListError : public core::Exception {
 public:
  using core::Exception::Exception;
};

// A string list's own misuse (duplicates, changing a sorted list by position).
class StringListError : public ListError {
 public:
  using ListError::ListError;
};

// A component name that is invalid or already taken.
class ComponentError : public core::Exception {
 public:
  using core::Exception::Exception;
};

// A class or component looked up by name does not exist.
class ClassNotFound : public core::Exception {
 public:
  using core::Exception::Exception;
};

// The texts of the list errors, each with "%d" for the offending value.
inline constexpr char16_t kListIndexError[] = u"List index out of bounds (%d)";
inline constexpr char16_t kListCapacityError[] = u"List capacity out of bounds (%d)";
inline constexpr char16_t kListCountError[] = u"List count out of bounds (%d)";

// Throws ListError with `pattern` filled with `value`.
[[noreturn]] void ThrowListError(core::StringView pattern, int64_t value);

}  // namespace qv::platform::components
