// Downcasts answered once per dynamic type: a dynamic_cast walks the class hierarchy and
// compares type names at each step, and a page read or a report run casts millions of
// objects of a few types.
#pragma once

#include <cstddef>
#include <type_traits>
#include <typeinfo>

namespace qv::report {

// `object` as a `Derived` (null when it is none), for classes without virtual inheritance.
// Whether each dynamic type is a `Derived` is kept a thread; a type that is one is then
// cast statically (`Derived` derived from `Base`) or, for a cast to a second base class,
// by dynamic_cast, so only the casts that fail are spared for those. A type known under two
// type_info objects is merely cast again.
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
  for (const Known& k : known) {
    if (k.Type != type) continue;
    if (!k.Is) return nullptr;
    if constexpr (std::is_base_of_v<std::remove_cv_t<Base>, std::remove_cv_t<Derived>>)
      return static_cast<Derived*>(object);
    else
      return dynamic_cast<Derived*>(object);
  }
  Derived* cast = dynamic_cast<Derived*>(object);
  known[next] = {type, cast != nullptr};
  next = (next + 1) % kKnownTypes;
  return cast;
}

}  // namespace qv::report
