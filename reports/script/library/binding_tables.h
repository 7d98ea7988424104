// Class bindings as data: each class a row naming its ancestor, its methods (declaration
// and routine), its properties and its indexed properties; one routine registers a table
// of rows into a script. Also the objects scripts create, the factories that make them and
// the conversions the routines share.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "reports/script/bindings.h"
#include "reports/script/messages.h"

namespace qv::platform::components {
class ClassInfo;
class Component;
}  // namespace qv::platform::components

namespace qv::script::library {

// The arguments of a call: the script, the object (null for a class-level call), the class
// the call was made on, and the method item (GetVParam, SetVParam).
struct CallArgs {
  Script& Program;
  HostObject* Self;
  const String& ClassName;
  MethodHelper& Method;
  const String& Name;  // upper case; indexed properties with ".GET" or ".SET"
  Variant Arg(int32_t index) const { return Method.GetVParam(index); }
  int32_t Int(int32_t index) const;
  int64_t Int64(int32_t index) const;
  double Float(int32_t index) const;
  bool Bool(int32_t index) const;
  String Text(int32_t index) const;
  HostObject* Object(int32_t index) const { return ObjectOfValue(Arg(index)); }
  // An indexed property's value being assigned (the argument after the indexes).
  Variant Value() const { return Method.GetVParam(Method.ParamCount()); }
  bool IsSet() const;  // an indexed property is being written
};

using MethodCall = Variant (*)(const CallArgs& args);
using PropertyGet = Variant (*)(HostObject* self);
using PropertySet = void (*)(HostObject* self, const Variant& value);

struct MethodRow {
  const char16_t* Syntax;  // "constructor ..." rows are added as constructors
  MethodCall Call;
};

struct PropertyRow {
  const char16_t* Name;
  const char16_t* Type;
  PropertyGet Get;
  PropertySet Set;  // null: read-only
};

// An indexed property; its routine serves reads and writes (CallArgs::IsSet).
struct IndexRow {
  const char16_t* Name;
  const char16_t* Params;  // comma-separated index types
  const char16_t* Type;
  MethodCall Call;
  bool ReadOnly = false;
  bool Default = false;
};

struct EventRow {
  const char16_t* Name;
  EventFactory Factory;
};

struct ClassRow {
  const char16_t* Name;
  const char16_t* Ancestor;
  // The platform class whose published properties the scripts see (may be null).
  const platform::components::ClassInfo& (*Info)() = nullptr;
  std::span<const MethodRow> Methods = {};
  std::span<const PropertyRow> Properties = {};
  std::span<const IndexRow> Indexes = {};
  std::span<const EventRow> Events = {};
};

// Registers each row in order (a class already visible is left as it is).
void AddClassRows(Script& script, std::span<const ClassRow> rows);

// Objects made by name. A factory answers a new object (owned by `owner` when it is a
// component and the owner is given). Process-wide; thread-safe.
using HostFactory = std::function<HostObject*(platform::components::Component* owner)>;
void RegisterHostFactory(StringView className, HostFactory factory);
// Makes an instance of `className` as `script` knows it: the class or the nearest ancestor
// with a factory (its platform class's or a registered one) makes it. The object belongs
// to the script until freed (TObject.Free frees only such objects). Throws
// the script error "Cannot create an instance of %s" when none can.
HostObject* CreateHostObject(Script& script, StringView className,
                             platform::components::Component* owner = nullptr);
// Marks an object a constructor made by other means as the script's; answers it.
HostObject* AdoptScriptObject(HostObject* object);
// Whether a script made this object (and may free it).
bool IsScriptObject(HostObject* object);
// Frees an object a script made; other objects raise "Cannot free %s: it belongs to its
// host".
void FreeScriptObject(HostObject* object);

// The object `self` as T; the script error "Invalid object reference" when it is not one.
template <class T>
T& Self(HostObject* self) {
  auto* t = dynamic_cast<T*>(self);
  if (!t) RaiseScriptError(msg::kInvalidObject);
  return *t;
}
template <class T>
T* ObjectArg(const CallArgs& args, int32_t index) {
  HostObject* o = args.Object(index);
  if (!o) return nullptr;
  auto* t = dynamic_cast<T*>(o);
  if (!t) RaiseScriptError(msg::kInvalidObject);
  return t;
}

// An integer result: Integer when it fits, else Int64.
Variant IntegerValue(int64_t v);

}  // namespace qv::script::library
