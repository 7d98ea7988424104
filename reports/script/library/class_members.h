// Helpers for binding the members of a host class to scripts: the call's parameters read
// by position (missing ones read empty), the instance cast to the class that registered
// the member, and methods and properties over plain lambdas.
#pragma once

#include <vector>

#include "core/exception.h"
#include "core/variant.h"
#include "reports/foundation/variant_rules.h"
#include "reports/script/bindings.h"

namespace qv::script::library::members {

using Params = std::vector<core::Variant>;

inline String Text(const Params& p, size_t i) {
  return i < p.size() ? report::foundation::VarToText(p[i]) : String();
}
inline int32_t Int(const Params& p, size_t i) {
  return i < p.size() ? static_cast<int32_t>(report::foundation::VarToInt64(p[i])) : 0;
}

// The instance as the class that registered the member; "Invalid class typecast" when a
// script calls it on another object.
template <typename T>
T& Self(HostObject* instance) {
  auto* self = dynamic_cast<T*>(instance);
  if (!self) throw core::Exception(u"Invalid class typecast");
  return *self;
}

// A method of a class: `body` gets the instance and the parameters.
template <typename T, typename F>
void Method(ClassVariable& cls, const char16_t* syntax, F body) {
  cls.AddMethod(syntax, CallMethodEvent([body](HostObject* instance, const String&,
                                               const String&,
                                               Params& params) -> core::Variant {
                  return body(Self<T>(instance), params);
                }));
}

template <typename T, typename G>
void ReadOnly(ClassVariable& cls, const char16_t* name, const char16_t* type, G get) {
  cls.AddProperty(name, type,
                  GetValueEvent([get](HostObject* instance, const String&,
                                      const String&) -> core::Variant {
                    return get(Self<T>(instance));
                  }));
}

template <typename T, typename G, typename S>
void ReadWrite(ClassVariable& cls, const char16_t* name, const char16_t* type, G get, S set) {
  cls.AddProperty(
      name, type,
      GetValueEvent([get](HostObject* instance, const String&,
                          const String&) -> core::Variant {
        return get(Self<T>(instance));
      }),
      SetValueEvent([set](HostObject* instance, const String&, const String&,
                          const core::Variant& v) { set(Self<T>(instance), v); }));
}

}  // namespace qv::script::library::members
