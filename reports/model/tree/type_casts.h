// Downcasts answered once per dynamic type: a dynamic_cast walks the class hierarchy and
// compares type names at each step, and a page read casts thousands of objects of a few
// types.
#pragma once

#include <cstddef>
#include <typeinfo>

namespace qv::report {

// `object` as a `Derived` (null when it is none), for classes that derive from `Base`
// without virtual inheritance. The answer for each dynamic type is kept a thread; a type
// known under two type_info objects is merely cast again.
template <class Derived, class Base>
Derived* CastOnceAType(Base* object) {
  if (!object) return nullptr;
  struct Known {
    const std::type_info* Type = nullptr;
    bool Is = false;
  };
  constexpr size_t kKnownTypes = 8;
  thread_local Known known[kKnownTypes];
  thread_local size_t next = 0;
  const std::type_info* type = &typeid(*object);
  for (const Known& k : known)
    if (k.Type == type) return k.Is ? static_cast<Derived*>(object) : nullptr;
  Derived* cast = dynamic_cast<Derived*>(object);
  known[next] = {type, cast != nullptr};
  next = (next + 1) % kKnownTypes;
  return cast;
}

}  // namespace qv::report
