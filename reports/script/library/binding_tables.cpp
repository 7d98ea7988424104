// Registering class rows, the factories of script-made objects and the set of objects
// scripts own.
#include "reports/script/library/binding_tables.h"

#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "platform/components/component.h"
#include "platform/components/type_info.h"
#include "platform/text/case_mapping.h"
#include "reports/foundation/variant_rules.h"
#include "reports/script/script.h"

namespace qv::script::library {

namespace fd = report::foundation;
namespace pc = platform::components;

int32_t CallArgs::Int(int32_t index) const {
  return fd::VarToInt32(Arg(index));
}
int64_t CallArgs::Int64(int32_t index) const {
  return fd::VarToInt64(Arg(index));
}
double CallArgs::Float(int32_t index) const {
  return fd::VarToDouble(Arg(index));
}
bool CallArgs::Bool(int32_t index) const {
  return fd::VarToBool(Arg(index));
}
String CallArgs::Text(int32_t index) const {
  return fd::VarToText(Arg(index));
}
bool CallArgs::IsSet() const {
  return Name.ends_with(u".SET");
}

Variant IntegerValue(int64_t v) {
  if (v >= INT32_MIN && v <= INT32_MAX) return Variant(static_cast<int32_t>(v));
  return Variant(v);
}

void AddClassRows(Script& script, std::span<const ClassRow> rows) {
  for (const ClassRow& row : rows) {
    const pc::ClassInfo* info = row.Info ? &row.Info() : nullptr;
    ClassVariable* cls = script.AddClass(row.Name, row.Ancestor, info);
    if (!cls) continue;
    Script* s = &script;
    for (const MethodRow& m : row.Methods) {
      MethodCall call = m.Call;
      CallMethodNewEvent event = [s, call](HostObject* instance, const String& className,
                                           const String& name, MethodHelper& caller) {
        return call(CallArgs{*s, instance, className, caller, name});
      };
      if (StringView(m.Syntax).starts_with(u"constructor"))
        cls->AddConstructor(m.Syntax, std::move(event));
      else
        cls->AddMethod(m.Syntax, std::move(event));
    }
    for (const PropertyRow& p : row.Properties) {
      PropertyGet get = p.Get;
      PropertySet set = p.Set;
      cls->AddProperty(
          p.Name, p.Type,
          [get](HostObject* instance, const String&, const String&) { return get(instance); },
          set ? SetValueEvent([set](HostObject* instance, const String&, const String&,
                                    const Variant& v) { set(instance, v); })
              : SetValueEvent());
    }
    for (const IndexRow& x : row.Indexes) {
      MethodCall call = x.Call;
      CallMethodNewEvent event = [s, call](HostObject* instance, const String& className,
                                           const String& name, MethodHelper& caller) {
        return call(CallArgs{*s, instance, className, caller, name});
      };
      if (x.Default)
        cls->AddDefaultProperty(x.Name, x.Params, x.Type, std::move(event), x.ReadOnly);
      else
        cls->AddIndexProperty(x.Name, x.Params, x.Type, std::move(event), x.ReadOnly);
    }
    for (const EventRow& e : row.Events) cls->AddEvent(e.Name, e.Factory);
  }
}

namespace binding_tables {

struct FactoryTable {
  std::mutex Lock;
  std::unordered_map<String, HostFactory> Factories;  // upper-case class name
  std::unordered_set<int32_t> Owned;                  // handles of script-made objects
};

FactoryTable& Factories() {
  static FactoryTable* table = new FactoryTable;  // outlives static objects
  return *table;
}

}  // namespace binding_tables

void RegisterHostFactory(StringView className, HostFactory factory) {
  auto& t = binding_tables::Factories();
  std::lock_guard lock(t.Lock);
  t.Factories[platform::text::ToUpperBuffer(className)] = std::move(factory);
}

HostObject* CreateHostObject(Script& script, StringView className, pc::Component* owner) {
  auto& t = binding_tables::Factories();
  HostObject* made = nullptr;
  ClassVariable* cls = script.FindClass(className);
  String name(className);
  for (int32_t guard = 0; guard < 256 && !made; ++guard) {
    if (cls && cls->ClassRef() && cls->ClassRef()->CanCreate()) {
      made = cls->ClassRef()->Create(owner);
      break;
    }
    HostFactory factory;
    {
      std::lock_guard lock(t.Lock);
      auto it = t.Factories.find(platform::text::ToUpperBuffer(name));
      if (it != t.Factories.end()) factory = it->second;
    }
    if (factory) {
      made = factory(owner);
      break;
    }
    if (!cls || cls->Ancestor().empty()) break;
    name = cls->Ancestor();
    cls = script.FindClass(name);
  }
  if (!made) RaiseScriptError(msg::kCannotCreate, {className});
  return AdoptScriptObject(made);
}

HostObject* AdoptScriptObject(HostObject* object) {
  if (!object) return nullptr;
  auto& t = binding_tables::Factories();
  const int32_t handle = pc::ObjectHandle(object);
  std::lock_guard lock(t.Lock);
  t.Owned.insert(handle);
  return object;
}

bool IsScriptObject(HostObject* object) {
  if (!object) return false;
  auto& t = binding_tables::Factories();
  const int32_t handle = pc::ObjectHandle(object);
  std::lock_guard lock(t.Lock);
  return t.Owned.count(handle) != 0;
}

void FreeScriptObject(HostObject* object) {
  if (!object) return;
  auto& t = binding_tables::Factories();
  const int32_t handle = pc::ObjectHandle(object);
  {
    std::lock_guard lock(t.Lock);
    if (!t.Owned.erase(handle)) RaiseScriptError(msg::kCannotFree, {object->ClassName()});
  }
  delete object;
}

}  // namespace qv::script::library
