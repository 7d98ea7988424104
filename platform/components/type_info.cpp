// Enumeration names, class information with flattened property lists, and the class
// registry.
#include "platform/components/type_info.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

namespace qv::platform::components {

namespace {

// Builds the key under which RegisterClass, UnregisterClass and FindClass meet: "tButton2" and
// "TBUTTON2" both become "TBUTTON2". Letters outside a to z stay as they are, so names that differ
// in the case of such a letter are separate entries.
core::String UpperAsciiName(core::StringView name) {
  core::String key(name);
  for (char16_t& c : key)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return key;
}

struct ClassRegistry {
  std::mutex Mutex;
  // The pointers are not owned. A class must stay alive while it is registered, and FindClass
  // hands the pointer out after the lock is released.
  std::unordered_map<core::String, const ClassInfo*> Classes;
};

// The static is built on first use, so classes can be registered from static initializers of other
// source files, whatever order those run in.
ClassRegistry& Registry() {
  static ClassRegistry registry;
  return registry;
}

}  // namespace

// The position in Names is the value: with {"False", "True"}, "TRUE" gives 1. If a name occurs
// twice, the lower value wins.
int32_t EnumInfo::ValueOf(core::StringView name) const {
  for (size_t i = 0; i < Names.size(); ++i)
    if (core::AsciiEqualsIgnoreCase(Names[i], name)) return static_cast<int32_t>(i);
  return -1;
}

core::String EnumInfo::NameOf(int64_t value) const {
  // The range is checked in 64 bits before the cast, so a huge ordinal cannot wrap round to a
  // valid index.
  if (value < 0 || value >= static_cast<int64_t>(Names.size())) return core::String();
  return Names[static_cast<size_t>(value)];
}

const EnumInfo& BooleanEnumInfo() {
  static const EnumInfo info{u"Boolean", {u"False", u"True"}};
  return info;
}

bool PropertyInfo::IsWritable() const {
  switch (Kind) {
    case PropertyKind::Integer:
    case PropertyKind::Char:
    case PropertyKind::WideChar:
    case PropertyKind::Enumeration:
    case PropertyKind::Set:
    case PropertyKind::Int64:
      return static_cast<bool>(SetOrdinal);
    case PropertyKind::Float:
      return static_cast<bool>(SetFloat);
    case PropertyKind::String:
      return static_cast<bool>(SetString);
    case PropertyKind::Variant:
      return static_cast<bool>(SetVariant);
    case PropertyKind::Component:
      return static_cast<bool>(SetComponent);
    case PropertyKind::Object:
      // A held object is filled through its own properties rather than replaced, so having a
      // getter is what counts here.
      return static_cast<bool>(GetObject);
    case PropertyKind::Method:
      return false;
  }
  return false;
}

ClassInfo::ClassInfo(core::String name, const ClassInfo* parent,
                     std::vector<PropertyInfo> properties, Factory factory)
    : name_(std::move(name)),
      parent_(parent),
      own_(std::move(properties)),
      factory_(std::move(factory)) {
  // Copies the parent's pointers, so the parent must be fully built before this class and must
  // outlive it.
  if (parent_) all_ = parent_->all_;
  for (const PropertyInfo& p : own_) {
    bool replaced = false;
    for (const PropertyInfo*& q : all_)
      if (core::AsciiEqualsIgnoreCase(q->Name, p.Name)) {
        // Taking over the slot keeps the inherited order: a parent with {A, B} and own properties
        // {b, C} give {A, b, C}.
        q = &p;
        replaced = true;
        break;
      }
    // The pointer leads into own_, which must not grow or shrink after this loop.
    if (!replaced) all_.push_back(&p);
  }
}

const PropertyInfo* ClassInfo::FindProperty(core::StringView name) const {
  for (const PropertyInfo* p : all_)
    if (p->Name.size() == name.size() && core::AsciiEqualsIgnoreCase(p->Name, name)) return p;
  return nullptr;
}

bool ClassInfo::InheritsFrom(const ClassInfo& base) const {
  for (const ClassInfo* c = this; c; c = c->parent_)
    if (c == &base) return true;
  return false;
}

void RegisterClass(const ClassInfo& info) {
  ClassRegistry& r = Registry();
  std::lock_guard lock(r.Mutex);
  r.Classes[UpperAsciiName(info.Name())] = &info;
}

void UnregisterClass(const ClassInfo& info) {
  ClassRegistry& r = Registry();
  std::lock_guard lock(r.Mutex);
  const auto it = r.Classes.find(UpperAsciiName(info.Name()));
  // The pointer is compared as well as the name, so a class that was replaced under its name does
  // not remove its successor.
  if (it != r.Classes.end() && it->second == &info) r.Classes.erase(it);
}

const ClassInfo* FindClass(core::StringView name) {
  if (name.empty()) return nullptr;
  ClassRegistry& r = Registry();
  const core::String key = UpperAsciiName(name);
  std::lock_guard lock(r.Mutex);
  const auto it = r.Classes.find(key);
  return it == r.Classes.end() ? nullptr : it->second;
}

std::vector<const ClassInfo*> RegisteredClasses() {
  ClassRegistry& r = Registry();
  std::vector<const ClassInfo*> out;
  {
    std::lock_guard lock(r.Mutex);
    out.reserve(r.Classes.size());
    for (const auto& entry : r.Classes) out.push_back(entry.second);
  }
  // The map has no order of its own. Sorting works on the copied pointers, after the lock is
  // released.
  std::sort(out.begin(), out.end(),
            [](const ClassInfo* a, const ClassInfo* b) { return a->Name() < b->Name(); });
  return out;
}

}  // namespace qv::platform::components
