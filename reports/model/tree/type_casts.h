// Downcasts answered once per dynamic type: a dynamic_cast walks the class hierarchy and
// compares type names at each step, and a page read or a report run casts millions of
// objects of a few types.
#pragma once

#include <cstddef>
#include <type_traits>
#include <typeinfo>

namespace qv::report {

// `object` as a `Derived` (null when it is none), for classes without virtual inheritance.
// Whether each dynamic type is a `Derived`, and where its `Derived` part lies from its
// `Base` part, is kept a thread: a type that is one is then cast by that distance, which
// without virtual bases is the same for every object of the type. A type known under two
// type_info objects is merely cast again.
template <class Derived, class Base>
Derived* CastOnceAType(Base* object) {
  if (!object) return nullptr;
  using Byte = std::conditional_t<std::is_const_v<Base>, const char, char>;
  struct Known {
    const std::type_info* Type = nullptr;
    bool Is = false;
    std::ptrdiff_t Offset = 0;
  };
  constexpr size_t kKnownTypes = 8;
  thread_local Known known[kKnownTypes];
  thread_local size_t next = 0;
  const std::type_info* type = &typeid(*object);
  for (const Known& k : known) {
    if (k.Type != type) continue;
    if (!k.Is) return nullptr;
    return reinterpret_cast<Derived*>(reinterpret_cast<Byte*>(object) + k.Offset);
  }
  Derived* cast = dynamic_cast<Derived*>(object);
  known[next] = {
      type, cast != nullptr,
      cast ? reinterpret_cast<const char*>(cast) - reinterpret_cast<const char*>(object) : 0};
  next = (next + 1) % kKnownTypes;
  return cast;
}

}  // namespace qv::report
