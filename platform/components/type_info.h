// Published-property information: for each class, the properties that templates and
// component streams store, as data (name, kind, default, stored test, accessors,
// enumeration names), in declaration order with base classes first; and the registry
// of classes that files name and that are created by name.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/strings.h"
#include "core/variant.h"

namespace qv::platform::components {

class Component;
class Persistent;

enum class PropertyKind : uint8_t {
  Integer,
  Char,
  WideChar,
  Enumeration,
  Set,
  Int64,
  Float,
  String,
  Variant,
  Component,  // a reference to a component (not owned)
  Object,     // an owned object whose own properties are stored (fonts, string lists)
  Method,     // an event callback: never stored
};

// How a value is kept in a binary component stream.
enum class FloatType : uint8_t { Single, Double, Extended, Currency, Date };
enum class StringType : uint8_t { Unicode, Ansi, Wide };

// The names of an enumeration's values, or of a set's members, in order from 0.
struct EnumInfo {
  core::String Name;
  std::vector<core::String> Names;

  // The value of a name (without regard to case), or -1.
  int32_t ValueOf(core::StringView name) const;
  // Empty for a value out of range.
  core::String NameOf(int64_t value) const;
  int32_t Count() const { return static_cast<int32_t>(Names.size()); }
};
// "False" and "True".
const EnumInfo& BooleanEnumInfo();

class ClassInfo;

// One published property. Only the accessors of its kind are set; ordinal kinds
// (integers, characters, enumerations, sets, 64-bit integers) share one pair.
struct PropertyInfo {
  core::String Name;
  PropertyKind Kind = PropertyKind::Integer;
  const EnumInfo* Enum = nullptr;
  // The class of the value: of a referenced component (which must belong to it) or of
  // a held object; given directly or, for classes that refer to themselves, as the
  // function that answers it.
  const ClassInfo* ValueClass = nullptr;
  const ClassInfo& (*ValueClassOf)() = nullptr;
  // Ordinal kinds: the declared default; none means the value is always stored.
  std::optional<int64_t> Default;
  FloatType Float = FloatType::Extended;
  StringType Text = StringType::Unicode;
  // False: never stored. Otherwise StoredTest, when set, decides.
  bool StoredFlag = true;
  std::function<bool(const Persistent&)> StoredTest;

  std::function<int64_t(const Persistent&)> GetOrdinal;
  std::function<void(Persistent&, int64_t)> SetOrdinal;
  std::function<long double(const Persistent&)> GetFloat;
  std::function<void(Persistent&, long double)> SetFloat;
  std::function<core::String(const Persistent&)> GetString;
  std::function<void(Persistent&, const core::String&)> SetString;
  std::function<core::Variant(const Persistent&)> GetVariant;
  std::function<void(Persistent&, const core::Variant&)> SetVariant;
  std::function<Component*(const Persistent&)> GetComponent;
  std::function<void(Persistent&, Component*)> SetComponent;
  // Object kind: the held object (null when there is none).
  std::function<Persistent*(const Persistent&)> GetObject;

  bool IsOrdinal() const { return Kind <= PropertyKind::Int64; }
  const ClassInfo* GetValueClass() const {
    return ValueClass ? ValueClass : ValueClassOf ? &ValueClassOf() : nullptr;
  }
  bool IsStored(const Persistent& object) const {
    return StoredFlag && (!StoredTest || StoredTest(object));
  }
  // Whether the property can be written (read-only properties are not read from files).
  bool IsWritable() const;
};

// A class as files know it: its name, its base, its published properties and, for
// classes that can be created by name, a factory. The factory answers an object owned
// as the class decides (components by `owner`'s chain); the caller owns it otherwise.
class ClassInfo {
 public:
  using Factory = std::function<Persistent*(Component* owner)>;

  ClassInfo(core::String name, const ClassInfo* parent, std::vector<PropertyInfo> properties,
            Factory factory = {});
  ClassInfo(const ClassInfo&) = delete;
  ClassInfo& operator=(const ClassInfo&) = delete;

  const core::String& Name() const { return name_; }
  const ClassInfo* Parent() const { return parent_; }
  // Own and inherited properties, base classes first; a property declared again by a
  // descendant takes the place of the base's.
  const std::vector<const PropertyInfo*>& Properties() const { return all_; }
  // By name without regard to case; null when the class has none.
  const PropertyInfo* FindProperty(core::StringView name) const;
  bool InheritsFrom(const ClassInfo& base) const;
  bool CanCreate() const { return static_cast<bool>(factory_); }
  // Null for a class without a factory.
  Persistent* Create(Component* owner) const { return factory_ ? factory_(owner) : nullptr; }

 private:
  core::String name_;
  const ClassInfo* parent_;
  std::vector<PropertyInfo> own_;
  std::vector<const PropertyInfo*> all_;
  Factory factory_;
};

// The process-wide registry of classes by name (compared without regard to case).
// Registering a name again replaces the earlier class. Thread-safe.
void RegisterClass(const ClassInfo& info);
void UnregisterClass(const ClassInfo& info);
const ClassInfo* FindClass(core::StringView name);
// Every registered class, ordered by name.
std::vector<const ClassInfo*> RegisteredClasses();

namespace type_info_detail {

template <typename V>
int64_t ToOrdinal(const V& v) {
  if constexpr (std::is_same_v<V, bool>)
    return v ? 1 : 0;
  else if constexpr (std::is_enum_v<V> || std::is_integral_v<V>)
    return static_cast<int64_t>(v);
  else
    return static_cast<int64_t>(v.Bits());
}

template <typename V>
V FromOrdinal(int64_t v) {
  if constexpr (std::is_same_v<V, bool>)
    return v != 0;
  else if constexpr (std::is_enum_v<V> || std::is_integral_v<V>)
    return static_cast<V>(v);
  else
    return V::FromBits(static_cast<decltype(std::declval<const V&>().Bits())>(v));
}

template <typename C, typename G>
using ValueOf = std::decay_t<std::invoke_result_t<G, const C&>>;

}  // namespace type_info_detail

// Builds the property table of class C from its getters and setters (member functions
// or callables taking the object). Modifiers (Default, NotStored, StoredWhen, ...)
// apply to the property added last. A null setter makes a read-only property.
template <typename C>
class PropertyTable {
 public:
  template <typename G, typename S>
  PropertyTable& Ordinal(core::String name, PropertyKind kind, G get, S set) {
    using V = type_info_detail::ValueOf<C, G>;
    PropertyInfo& p = Add(std::move(name), kind);
    p.GetOrdinal = [get](const Persistent& o) {
      return type_info_detail::ToOrdinal<V>(std::invoke(get, static_cast<const C&>(o)));
    };
    if constexpr (!std::is_null_pointer_v<S>)
      p.SetOrdinal = [set](Persistent& o, int64_t v) {
        std::invoke(set, static_cast<C&>(o), type_info_detail::FromOrdinal<V>(v));
      };
    return *this;
  }
  template <typename G, typename S>
  PropertyTable& Integer(core::String name, G get, S set) {
    return Ordinal(std::move(name), PropertyKind::Integer, get, set);
  }
  template <typename G, typename S>
  PropertyTable& Int64(core::String name, G get, S set) {
    return Ordinal(std::move(name), PropertyKind::Int64, get, set);
  }
  template <typename G, typename S>
  PropertyTable& Boolean(core::String name, G get, S set) {
    Ordinal(std::move(name), PropertyKind::Enumeration, get, set);
    props_.back().Enum = &BooleanEnumInfo();
    return *this;
  }
  template <typename G, typename S>
  PropertyTable& Enumeration(core::String name, const EnumInfo& info, G get, S set) {
    Ordinal(std::move(name), PropertyKind::Enumeration, get, set);
    props_.back().Enum = &info;
    return *this;
  }
  template <typename G, typename S>
  PropertyTable& Set(core::String name, const EnumInfo& members, G get, S set) {
    Ordinal(std::move(name), PropertyKind::Set, get, set);
    props_.back().Enum = &members;
    return *this;
  }
  template <typename G, typename S>
  PropertyTable& Float(core::String name, G get, S set, FloatType type = FloatType::Extended) {
    PropertyInfo& p = Add(std::move(name), PropertyKind::Float);
    p.Float = type;
    p.GetFloat = [get](const Persistent& o) {
      return static_cast<long double>(std::invoke(get, static_cast<const C&>(o)));
    };
    if constexpr (!std::is_null_pointer_v<S>) {
      using V = type_info_detail::ValueOf<C, G>;
      p.SetFloat = [set](Persistent& o, long double v) {
        std::invoke(set, static_cast<C&>(o), static_cast<V>(v));
      };
    }
    return *this;
  }
  template <typename G, typename S>
  PropertyTable& String(core::String name, G get, S set, StringType type = StringType::Unicode) {
    PropertyInfo& p = Add(std::move(name), PropertyKind::String);
    p.Text = type;
    p.GetString = [get](const Persistent& o) {
      return core::String(std::invoke(get, static_cast<const C&>(o)));
    };
    if constexpr (!std::is_null_pointer_v<S>)
      p.SetString = [set](Persistent& o, const core::String& v) {
        std::invoke(set, static_cast<C&>(o), v);
      };
    return *this;
  }
  template <typename G, typename S>
  PropertyTable& Variant(core::String name, G get, S set) {
    PropertyInfo& p = Add(std::move(name), PropertyKind::Variant);
    p.GetVariant = [get](const Persistent& o) {
      return core::Variant(std::invoke(get, static_cast<const C&>(o)));
    };
    if constexpr (!std::is_null_pointer_v<S>)
      p.SetVariant = [set](Persistent& o, const core::Variant& v) {
        std::invoke(set, static_cast<C&>(o), v);
      };
    return *this;
  }
  // A reference to a component of class T (which answers its class information from
  // T::StaticClassInfo); a component of another class is not stored into it.
  template <typename T, typename G, typename S>
  PropertyTable& Reference(core::String name, G get, S set) {
    PropertyInfo& p = Add(std::move(name), PropertyKind::Component);
    p.ValueClassOf = &T::StaticClassInfo;
    p.GetComponent = [get](const Persistent& o) -> Component* {
      return std::invoke(get, static_cast<const C&>(o));
    };
    if constexpr (!std::is_null_pointer_v<S>)
      p.SetComponent = [set](Persistent& o, Component* v) {
        T* typed = dynamic_cast<T*>(v);
        if (v && !typed) return;
        std::invoke(set, static_cast<C&>(o), typed);
      };
    return *this;
  }
  // An owned object (font, string list, nested settings) whose properties are stored
  // under the property's name and a point.
  template <typename G>
  PropertyTable& Object(core::String name, G get) {
    PropertyInfo& p = Add(std::move(name), PropertyKind::Object);
    p.GetObject = [get](const Persistent& o) -> Persistent* {
      return std::invoke(get, const_cast<C&>(static_cast<const C&>(o)));
    };
    return *this;
  }
  PropertyTable& Method(core::String name) {
    Add(std::move(name), PropertyKind::Method);
    return *this;
  }

  PropertyTable& Default(int64_t value) {
    props_.back().Default = value;
    return *this;
  }
  // The declared class of an owned object (the held object may be of a descendant).
  PropertyTable& Holds(const ClassInfo& (*classOf)()) {
    props_.back().ValueClassOf = classOf;
    return *this;
  }
  PropertyTable& NotStored() {
    props_.back().StoredFlag = false;
    return *this;
  }
  template <typename F>
  PropertyTable& StoredWhen(F test) {
    props_.back().StoredTest = [test](const Persistent& o) {
      return std::invoke(test, static_cast<const C&>(o));
    };
    return *this;
  }

  std::vector<PropertyInfo> Take() { return std::move(props_); }

 private:
  PropertyInfo& Add(core::String name, PropertyKind kind) {
    PropertyInfo& p = props_.emplace_back();
    p.Name = std::move(name);
    p.Kind = kind;
    return p;
  }
  std::vector<PropertyInfo> props_;
};

// The factory of a component class created with its owner.
template <typename T>
ClassInfo::Factory ComponentFactory() {
  return [](Component* owner) -> Persistent* { return new T(owner); };
}

}  // namespace qv::platform::components
