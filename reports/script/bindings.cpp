// Class descriptions and their members, the declaration parser, event adapters, the
// registration module list and the shared script.
#include "reports/script/bindings.h"

#include <mutex>

#include "platform/components/component.h"
#include "platform/components/persistent.h"
#include "platform/components/type_info.h"
#include "platform/text/case_mapping.h"
#include "reports/foundation/variant_rules.h"
#include "reports/script/messages.h"
#include "reports/script/script.h"
#include "reports/script/tokenizer.h"
#include "reports/script/xml_document.h"

namespace qv::script {

namespace fd = report::foundation;
namespace pc = platform::components;

// Turns a script value into the live object it names. Null, Empty and a zero handle all mean "no
// object" and give nullptr; a nonzero handle that resolves to nothing raises kInvalidObject.
// Callers therefore test only for nullptr and never see a stale object.
HostObject* ObjectOfValue(const Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return nullptr;
  int64_t handle = 0;
  // A handle may arrive as a floating value after script arithmetic. It is accepted only when it
  // is whole: 3.0 becomes handle 3, while 2.5 raises.
  if (!v.IsOrdinal() || !v.TryAsInt64(handle)) {
    double d = 0;
    if (!v.TryAsDouble(d) || d != static_cast<double>(static_cast<int64_t>(d)))
      RaiseScriptError(msg::kInvalidObject);
    handle = static_cast<int64_t>(d);
  }
  if (handle == 0) return nullptr;
  HostObject* object = pc::ObjectFromHandle(handle);
  if (!object) RaiseScriptError(msg::kInvalidObject);
  return object;
}

// The inverse of ObjectOfValue: objects travel through script values as handles, not as pointers,
// so a value that outlives its object can be detected when it is read.
Variant ValueOfObject(HostObject* object) {
  return Variant(pc::ObjectHandle(object));
}

namespace script_bindings {

// Maps a published property to its script type. `typeName` is cleared first and filled only for
// enumerations, sets and classes; it stays empty when the property carries no type information.
// Kinds without a case of their own become fvtInt.
VarType KindOfProperty(const pc::PropertyInfo& p, String& typeName) {
  typeName.clear();
  switch (p.Kind) {
    case pc::PropertyKind::Char:
    case pc::PropertyKind::WideChar:
      return VarType::fvtChar;
    case pc::PropertyKind::Enumeration:
      // Boolean is described as an enumeration, so it has to be singled out before the general
      // case. Otherwise scripts would see an enum ordinal, and the conversions that PropertyHelper
      // makes for fvtBool would not run.
      if (p.Enum &&
          (core::AsciiEqualsIgnoreCase(p.Enum->Name, u"Boolean") ||
           core::AsciiEqualsIgnoreCase(p.Enum->Name, u"bool") || p.Enum == &pc::BooleanEnumInfo()))
        return VarType::fvtBool;
      typeName = p.Enum ? p.Enum->Name : String();
      return VarType::fvtEnum;
    // A set is typed by the enumeration of its elements and shares fvtEnum with plain
    // enumerations; its value is handled as an ordinal.
    case pc::PropertyKind::Set:
      typeName = p.Enum ? p.Enum->Name : String();
      return VarType::fvtEnum;
    case pc::PropertyKind::Float:
      return VarType::fvtFloat;
    case pc::PropertyKind::String:
      return VarType::fvtString;
    case pc::PropertyKind::Component:
    case pc::PropertyKind::Object:
      if (const pc::ClassInfo* c = p.GetValueClass()) typeName = c->Name();
      return VarType::fvtClass;
    case pc::PropertyKind::Variant:
      return VarType::fvtVariant;
    case pc::PropertyKind::Int64:
      return VarType::fvtInt64;
    default:
      return VarType::fvtInt;
  }
}

// One registered factory. The key serves only for identity: it blocks a second registration and
// finds the entry again for removal.
struct ModuleEntry {
  const void* Key;
  RTTIModuleFactory Factory;
};

struct ModuleList {
  std::mutex Lock;
  std::vector<ModuleEntry> Entries;
};

// The list is built on first use, so registering from another file's static initialiser does not
// depend on the order in which globals are constructed. Each access to Entries must hold Lock.
ModuleList& Modules() {
  static ModuleList list;
  return list;
}

}  // namespace script_bindings

// ---- properties ------------------------------------------------------------------------

PropertyHelper::PropertyHelper(String name, VarType typ, String typeName, String className)
    : CustomHelper(std::move(name), typ, std::move(typeName)), classRef_(std::move(className)) {}

// Reads from the first source present: the published property, then OnGetValue, then
// OnGetValueNew. parentValue_ must hold the owning object beforehand. A published property with no
// matching getter, or an instance that is not Persistent, reads as Null.
Variant PropertyHelper::GetValue() {
  Variant result = Variant::Null();
  HostObject* instance = ObjectOfValue(parentValue_);
  if (Published) {
    auto* object = dynamic_cast<pc::Persistent*>(instance);
    if (!object) return Variant::Null();
    const pc::PropertyInfo& p = *Published;
    // Ordinals come back as int64 and are narrowed by kind: characters become one-character
    // strings, Int64 keeps its width, and the rest, enumerations and sets among them, become
    // int32.
    if (p.IsOrdinal() && p.GetOrdinal) {
      const int64_t v = p.GetOrdinal(*object);
      if (p.Kind == pc::PropertyKind::Char || p.Kind == pc::PropertyKind::WideChar)
        result = Variant(String(1, static_cast<char16_t>(v)));
      else if (p.Kind == pc::PropertyKind::Int64)
        result = Variant(v);
      else
        result = Variant(static_cast<int32_t>(v));
    } else if (p.Kind == pc::PropertyKind::Float && p.GetFloat) {
      result = Variant(static_cast<double>(p.GetFloat(*object)));
    } else if (p.Kind == pc::PropertyKind::String && p.GetString) {
      result = Variant(p.GetString(*object));
    } else if (p.Kind == pc::PropertyKind::Variant && p.GetVariant) {
      result = p.GetVariant(*object);
    } else if (p.Kind == pc::PropertyKind::Component && p.GetComponent) {
      result = ValueOfObject(p.GetComponent(*object));
    } else if (p.Kind == pc::PropertyKind::Object && p.GetObject) {
      result = ValueOfObject(p.GetObject(*object));
    }
  } else if (OnGetValue) {
    result = OnGetValue(instance, classRef_, upperName_);
  } else if (OnGetValueNew) {
    result = OnGetValueNew(instance, classRef_, upperName_, *this);
  }
  // The published path delivers a Boolean as the number 0 or 1, and a getter may return other
  // forms, so the result is normalised here. Null and Empty pass through and stay distinguishable
  // from False.
  if (typ_ == VarType::fvtBool && !result.IsNull() && !result.IsEmpty())
    result = Variant(fd::VarToBool(result));
  return result;
}

// Mirrors GetValue with the same order of sources. Writes to a read-only property, or to a
// published one whose instance is not Persistent, are dropped without an error.
void PropertyHelper::SetValue(const Variant& v) {
  if (isReadOnly_) return;
  HostObject* instance = ObjectOfValue(parentValue_);
  if (Published) {
    auto* object = dynamic_cast<pc::Persistent*>(instance);
    if (!object) return;
    const pc::PropertyInfo& p = *Published;
    if (p.IsOrdinal() && p.SetOrdinal) {
      int64_t value = 0;
      // A Boolean variant is taken as it is; for other types only a value that converts to 1
      // stores 1, so 2 stores 0.
      if (typ_ == VarType::fvtBool)
        value = v.Type() == core::VariantType::Boolean ? (v.AsBoolean() ? 1 : 0)
                                                       : (fd::VarToInt64(v) == 1 ? 1 : 0);
      else if (p.Kind == pc::PropertyKind::Char || p.Kind == pc::PropertyKind::WideChar) {
        // Only the first character of the text is stored, and an empty string stores character
        // code 0.
        const String text = fd::VarToText(v);
        value = text.empty() ? 0 : text[0];
      } else
        value = fd::VarToInt64(v);
      p.SetOrdinal(*object, value);
    } else if (p.Kind == pc::PropertyKind::Float && p.SetFloat) {
      p.SetFloat(*object, fd::VarToDouble(v));
    } else if (p.Kind == pc::PropertyKind::String && p.SetString) {
      p.SetString(*object, fd::VarToText(v));
    } else if (p.Kind == pc::PropertyKind::Variant && p.SetVariant) {
      p.SetVariant(*object, v);
    } else if (p.Kind == pc::PropertyKind::Component && p.SetComponent) {
      // Null, Empty and 0 reach the setter as nullptr, and so does an object that is not a
      // Component. A stale handle raises in ObjectOfValue before the setter is called.
      p.SetComponent(*object, dynamic_cast<pc::Component*>(ObjectOfValue(v)));
    }
  } else if (OnSetValue) {
    OnSetValue(instance, classRef_, upperName_, v);
  } else if (OnSetValueNew) {
    OnSetValueNew(instance, classRef_, upperName_, v, *this);
  }
}

// ---- methods ---------------------------------------------------------------------------

MethodHelper::MethodHelper(String name, VarType typ, String typeName, String className)
    : CustomHelper(std::move(name), typ, std::move(typeName)), classRef_(std::move(className)) {
  // Methods cannot be assigned to. AddIndexProperty changes this flag afterwards for index
  // properties, which SetValue below serves.
  isReadOnly_ = true;
}

// The index one past the last parameter yields the value being assigned. With Items[2] := x, a
// handler that receives the helper reads 2 at index 0 and x at index 1. Other indexes out of range
// give Null.
Variant MethodHelper::GetVParam(int32_t index) {
  if (index == ParamCount()) return setValue_;
  if (index < 0 || index >= ParamCount()) return Variant::Null();
  return *Params(index)->PValue();
}

// Lets a handler write back a parameter. Indexes out of range are ignored, including the slot of
// the assigned value, which is read-only here.
void MethodHelper::SetVParam(int32_t index, const Variant& v) {
  if (index >= 0 && index < ParamCount()) *Params(index)->PValue() = v;
}

// Runs the host callback behind a method or index property. OnCall gets the arguments as an array
// and takes precedence; OnCallNew gets this helper and reads them through GetVParam. With neither
// set the result is 0.
Variant MethodHelper::Call(const String& name, HostObject* instance, const String& className) {
  if (OnCall) {
    varArray_.resize(static_cast<size_t>(ParamCount()));
    for (int32_t i = 0; i < ParamCount(); ++i)
      varArray_[static_cast<size_t>(i)] = *Params(i)->PValue();
    // An index property's setter sees the assigned value as an extra last argument. For Cells[1,
    // 2] := x the array is {1, 2, x}; a getter call gets only {1, 2}.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, u".SET") == 0)
      varArray_.push_back(setValue_);
    Variant result;
    try {
      result = OnCall(instance, className, name, varArray_);
    } catch (...) {
      // varArray_ is a member and outlives the call, so its values are released on failure as well
      // as on success. Parameters are not written back when the callback throws.
      for (Variant& v : varArray_) v = Variant::Null();
      throw;
    }
    // Only parameters declared `var` take the callback's changes; changes to the others are lost
    // with the array.
    for (int32_t i = 0; i < ParamCount(); ++i)
      if (Params(i)->IsVarParam()) *Params(i)->PValue() = varArray_[static_cast<size_t>(i)];
    for (Variant& v : varArray_) v = Variant::Null();
    return result;
  }
  if (OnCallNew) return OnCallNew(instance, className, name, *this);
  return Variant(0);
}

// Evaluating the helper performs the call, so the parameters and parentValue_ must be set first.
// Index properties are told apart by the suffix: Items calls the callback as ITEMS.GET.
Variant MethodHelper::GetValue() {
  HostObject* instance = ObjectOfValue(parentValue_);
  String className = classRef_;
  // A call on the class itself, as for a constructor, has no instance. The callback then gets the
  // name of the class used in the call, which differs from classRef_ when the method was found
  // through an ancestor.
  if (parentRef_ && parentRef_->Kind() == ItemKind::ClassVariable && !instance)
    className = parentRef_->Name();
  return Call(IndexMethod ? upperName_ + u".GET" : upperName_, instance, className);
}

// Assignment works only for writable index properties. The value is parked in setValue_ for Call
// and GetVParam to pick up, and is cleared on both the normal and the failing path so that it does
// not linger in the helper.
void MethodHelper::SetValue(const Variant& v) {
  if (!IndexMethod || isReadOnly_) return;
  HostObject* instance = ObjectOfValue(parentValue_);
  setValue_ = v;
  try {
    Call(upperName_ + u".SET", instance, classRef_);
  } catch (...) {
    setValue_ = Variant::Null();
    throw;
  }
  setValue_ = Variant::Null();
}

// ---- components and events -------------------------------------------------------------

ComponentHelper::ComponentHelper(String name, String className)
    : CustomHelper(std::move(name), VarType::fvtClass, std::move(className)) {}

// Looks the component up by name in its owner at each read, so a component replaced by another of
// the same name is still found. When the parent is not a component or has no such child, the
// parent value itself is returned.
Variant ComponentHelper::GetValue() {
  if (auto* owner = dynamic_cast<pc::Component*>(ObjectOfValue(parentValue_)))
    if (pc::Component* c = owner->FindComponent(name_)) return ValueOfObject(c);
  return parentValue_;
}

void ComponentHelper::SetValue(const Variant&) {
  RaiseScriptError(msg::kCannotAssignComponentField, {name_});
}

EventHelper::EventHelper(String name, String className, EventFactory factory)
    : CustomHelper(std::move(name), VarType::fvtString, String()),
      classRef_(std::move(className)),
      factory_(std::move(factory)) {}

// Binds a script procedure, given by name, to an event of the parent object. The adapter made by
// the factory joins the script's items and lives there until a later assignment replaces it;
// assigning "0" only unbinds.
void EventHelper::SetValue(const Variant& v) {
  HostObject* instance = ObjectOfValue(parentValue_);
  if (!instance) return;
  Script* scope = program_;
  const String text = fd::VarToText(v);
  // Any adapter bound to this event of this object is freed first (it unhooks).
  for (Script* s = scope; s; s = s->Parent())
    for (int32_t i = s->Count() - 1; i >= 0; --i) {
      auto* adapter = dynamic_cast<CustomEvent*>(s->GetItem(i));
      if (adapter && adapter->Instance() == instance &&
          core::AsciiEqualsIgnoreCase(adapter->EventName(), name_)) {
        // The adapter is taken out of the list before it is deleted, so the script holds no
        // pointer to freed memory. The deletion runs the destructor, which unhooks the event.
        s->Remove(adapter);
        delete adapter;
      }
    }
  if (text == u"0") return;
  // Without a scope no item is found and the error is raised, so `scope` is not null when the
  // adapter is added below. The kind check is also what makes the static_cast to ProcVariable
  // valid.
  CustomVariable* item = scope ? scope->Find(text) : nullptr;
  if (!item || item->Kind() != ItemKind::Proc) RaiseScriptError(msg::kEventHandlerNotProcedure);
  if (!factory_) return;
  std::unique_ptr<CustomEvent> adapter = factory_(*instance, *static_cast<ProcVariable*>(item));
  if (!adapter) return;
  adapter->SetEventName(name_);
  // Ownership passes to the script here. The item is added under an empty name, which keeps it out
  // of the way of script identifiers; the loop above finds it by instance and event name instead.
  scope->Add(String(), adapter.release());
}

// Keeps a handle to the instance rather than a pointer, because the object may be destroyed before
// the adapter. The handler is held by pointer and must outlive the adapter.
CustomEvent::CustomEvent(HostObject& instance, ProcVariable& handler)
    : instanceHandle_(pc::ObjectHandle(&instance)), handler_(&handler) {}

CustomEvent::~CustomEvent() {
  // Unhooking touches the instance, so it is skipped once the handle no longer resolves to an
  // object.
  if (unhook_ && Instance()) unhook_();
}

HostObject* CustomEvent::Instance() const {
  return pc::ObjectFromHandle(instanceHandle_);
}

// Calls the script procedure with the event's arguments and returns the final values of all its
// parameters, in order, so the adapter can copy back those the event passes by reference. Missing
// arguments become Null and surplus ones are ignored.
std::vector<Variant> CustomEvent::CallHandler(const std::vector<Variant>& args) {
  ProcVariable& h = *handler_;
  // An event can fire while its own handler is still running. The variables of the outer run are
  // then saved and restored afterwards, on failure too; -1 marks a call that is not nested.
  const int32_t frame = h.Executing() ? h.SaveLocalVariables() : -1;
  std::vector<Variant> out;
  try {
    for (int32_t i = 0; i < h.ParamCount(); ++i)
      h.Params(i)->SetValue(i < static_cast<int32_t>(args.size()) ? args[static_cast<size_t>(i)]
                                                                  : Variant::Null());
    h.GetValue();
    // The values have to be collected before the frame is restored, since restoring brings back
    // the outer run's parameters.
    for (int32_t i = 0; i < h.ParamCount(); ++i) out.push_back(*h.Params(i)->PValue());
  } catch (...) {
    if (frame >= 0) h.RestoreLocalVariables(frame, true, nullptr);
    throw;
  }
  if (frame >= 0) h.RestoreLocalVariables(frame, true, nullptr);
  return out;
}

// ---- class descriptions ----------------------------------------------------------------

ClassVariable::ClassVariable(String className, String ancestor, const pc::ClassInfo* info,
                             Script* program)
    : CustomVariable(className, VarType::fvtClass, className),
      ancestor_(std::move(ancestor)),
      info_(info),
      program_(program) {
  kind_ = ItemKind::ClassVariable;
  // The single optional parameter holds the operand of a type cast: a class name followed by a
  // value in brackets stores the value here, and GetValue hands it back.
  AddParam(new ParamItem(u"", VarType::fvtVariant, u"", true, false));
  if (!info_) return;
  for (const pc::PropertyInfo* p : info_->Properties()) {
    // Method-valued properties are events. They need an adapter factory and so are added through
    // AddEvent instead of being read as values.
    if (p->Kind == pc::PropertyKind::Method) continue;
    String typeName;
    const VarType typ = script_bindings::KindOfProperty(*p, typeName);
    auto* helper = new PropertyHelper(p->Name, typ, typeName, name_);
    helper->Published = p;
    helper->SetIsReadOnly(!p->IsWritable());
    members_.Add(helper);
  }
}

ClassVariable::~ClassVariable() = default;

Variant ClassVariable::GetValue() {
  // The parameter is emptied once read, so the class description does not hold on to the operand
  // and a later use without one does not see it.
  Variant cast = *Params(0)->PValue();
  *Params(0)->PValue() = Variant::Null();
  return cast;
}

// Creates the helper with placeholder name and type, which ParseDeclaration fills in from the
// syntax. program_ must be set, because type names are resolved through the script.
MethodHelper* ClassVariable::AddMethodItem(StringView syntax) {
  auto* m = new MethodHelper(String(), VarType::fvtVariant, String(), name_);
  ParseDeclaration(*program_, syntax, *m);
  members_.Add(m);
  return m;
}

MethodHelper* ClassVariable::AddMethod(StringView syntax, CallMethodEvent callEvent) {
  MethodHelper* m = AddMethodItem(syntax);
  m->OnCall = std::move(callEvent);
  return m;
}

MethodHelper* ClassVariable::AddMethod(StringView syntax, CallMethodNewEvent callEvent) {
  MethodHelper* m = AddMethodItem(syntax);
  m->OnCallNew = std::move(callEvent);
  return m;
}

namespace script_bindings {
// Rewrites a constructor as a function so that one parser serves both: "constructor Create(a:
// Integer)" becomes "function Create(a: Integer): Constructor". The first word is replaced
// whatever it is.
String ConstructorSyntax(StringView syntax) {
  const size_t blank = syntax.find(u' ');
  return u"function" + String(blank == StringView::npos ? StringView() : syntax.substr(blank)) +
         u": Constructor";
}
}  // namespace script_bindings

MethodHelper* ClassVariable::AddConstructor(StringView syntax, CallMethodEvent callEvent) {
  return AddMethod(script_bindings::ConstructorSyntax(syntax), std::move(callEvent));
}

MethodHelper* ClassVariable::AddConstructor(StringView syntax, CallMethodNewEvent callEvent) {
  return AddMethod(script_bindings::ConstructorSyntax(syntax), std::move(callEvent));
}

PropertyHelper* ClassVariable::AddProperty(StringView name, StringView typ, GetValueEvent getEvent,
                                           SetValueEvent setEvent) {
  String typeName(typ);
  const VarType kind = program_->KindOfType(typ);
  // The type name is stored only for classes and enumerations; for simple types the kind says
  // everything.
  auto* p = new PropertyHelper(
      String(name), kind,
      kind == VarType::fvtClass || kind == VarType::fvtEnum ? typeName : String(), name_);
  p->OnGetValue = std::move(getEvent);
  p->OnSetValue = std::move(setEvent);
  // A property without a setter is read-only. The test has to use the helper's member, as the
  // argument has already been moved from.
  p->SetIsReadOnly(!p->OnSetValue);
  members_.Add(p);
  return p;
}

PropertyHelper* ClassVariable::AddPropertyEx(StringView name, StringView typ,
                                             GetValueNewEvent getEvent, SetValueNewEvent setEvent) {
  String typeName(typ);
  const VarType kind = program_->KindOfType(typ);
  auto* p = new PropertyHelper(
      String(name), kind,
      kind == VarType::fvtClass || kind == VarType::fvtEnum ? typeName : String(), name_);
  p->OnGetValueNew = std::move(getEvent);
  p->OnSetValueNew = std::move(setEvent);
  p->SetIsReadOnly(!p->OnSetValueNew);
  members_.Add(p);
  return p;
}

// Builds a function declaration from a comma-separated list of types, inventing parameter names.
// "Cells" with "Integer, Integer" and "String" gives "function Cells(p0: Integer; p1: Integer):
// String". Blank entries are skipped and use up no number.
String ClassVariable::BuildIndexSyntax(StringView name, StringView params, StringView typ) const {
  String syntax = u"function " + String(name) + u"(";
  int32_t index = 0;
  size_t start = 0;
  while (start <= params.size()) {
    size_t comma = params.find(u',', start);
    if (comma == StringView::npos) comma = params.size();
    const String type = core::Trim(params.substr(start, comma - start));
    if (!type.empty()) {
      if (index > 0) syntax += u"; ";
      syntax += u"p" + core::IntToStr(index++) + u": " + type;
    }
    // After the last entry `comma` equals the length, so `start` passes the end and the loop
    // stops. An empty list makes one pass that adds nothing.
    start = comma + 1;
  }
  return syntax + u"): " + String(typ);
}

MethodHelper* ClassVariable::AddIndexProperty(StringView name, StringView params, StringView typ,
                                              CallMethodEvent callEvent, bool readOnly) {
  MethodHelper* m = AddMethod(BuildIndexSyntax(name, params, typ), std::move(callEvent));
  // IndexMethod makes the helper call its callback with the .GET and .SET suffixes, so one
  // callback serves both directions and must tell them apart by name.
  m->IndexMethod = true;
  m->SetIsReadOnly(readOnly);
  return m;
}

MethodHelper* ClassVariable::AddIndexProperty(StringView name, StringView params, StringView typ,
                                              CallMethodNewEvent callEvent, bool readOnly) {
  MethodHelper* m = AddMethod(BuildIndexSyntax(name, params, typ), std::move(callEvent));
  m->IndexMethod = true;
  m->SetIsReadOnly(readOnly);
  return m;
}

MethodHelper* ClassVariable::AddDefaultProperty(StringView name, StringView params, StringView typ,
                                                CallMethodEvent callEvent, bool readOnly) {
  // The default property is also an ordinary named member; defProperty_ merely points at it. A
  // later call replaces the earlier choice, while both members remain.
  defProperty_ = AddIndexProperty(name, params, typ, std::move(callEvent), readOnly);
  return defProperty_;
}

MethodHelper* ClassVariable::AddDefaultProperty(StringView name, StringView params, StringView typ,
                                                CallMethodNewEvent callEvent, bool readOnly) {
  defProperty_ = AddIndexProperty(name, params, typ, std::move(callEvent), readOnly);
  return defProperty_;
}

EventHelper* ClassVariable::AddEvent(StringView name, EventFactory factory) {
  auto* e = new EventHelper(String(name), name_, std::move(factory));
  members_.Add(e);
  return e;
}

// Registers a component under its name, or rebinds the existing entry of that name so that
// repeated registration adds no duplicates. A member of the same name but of another kind is
// passed over and left untouched.
ComponentHelper* ClassVariable::AddComponent(HostObject& c) {
  auto* component = dynamic_cast<pc::Component*>(&c);
  const String name = component ? component->Name() : String();
  for (int32_t i = 0; i < MembersCount(); ++i) {
    CustomVariable* m = Members(i);
    if (!core::AsciiEqualsIgnoreCase(m->Name(), name) &&
        platform::text::ToUpperBuffer(name) != m->UppercaseName())
      continue;
    if (auto* h = dynamic_cast<ComponentHelper*>(m)) {
      h->Component = &c;
      return h;
    }
  }
  auto* h = new ComponentHelper(name, c.ClassName());
  h->Component = &c;
  members_.Add(h);
  return h;
}

// Searches the class's own members, then the ancestor's, so a member declared in a derived class
// hides the inherited one. Within one class the first match wins.
CustomVariable* ClassVariable::Find(StringView name, bool includeComponentHelper) const {
  const String upper = platform::text::ToUpperBuffer(name);
  for (int32_t i = 0; i < MembersCount(); ++i) {
    CustomVariable* m = Members(i);
    if (m->UppercaseName() != upper) continue;
    // Skips the entry without ending the search, so a property or method that shares its name with
    // a component can still be found.
    if (!includeComponentHelper && dynamic_cast<ComponentHelper*>(m)) continue;
    return m;
  }
  if (ancestor_.empty() || core::AsciiEqualsIgnoreCase(ancestor_, name_)) return nullptr;
  ClassVariable* parent = program_ ? program_->FindClass(ancestor_) : nullptr;
  return parent && parent != this ? parent->Find(name, includeComponentHelper) : nullptr;
}

// A class counts as inheriting from itself. Only registered classes are compared: when an
// ancestor's description is not found, the walk ends with false. The bound of 256 steps keeps a
// circular chain of ancestors from looping forever.
bool ClassVariable::InheritsFrom(StringView name) const {
  const ClassVariable* c = this;
  for (int32_t guard = 0; c && guard < 256; ++guard) {
    if (core::AsciiEqualsIgnoreCase(c->Name(), name)) return true;
    if (c->ancestor_.empty() || !c->program_) return false;
    c = c->program_->FindClass(c->ancestor_);
  }
  return false;
}

// ---- descriptions ----------------------------------------------------------------------

void DescribeItems(Script& script, XMLItem& root, bool onlyFunctions) {
  XMLItem* functions = root.FindItem(u"Functions");
  XMLItem* classes = root.FindItem(u"Classes");
  XMLItem* types = root.FindItem(u"Types");
  XMLItem* variables = root.FindItem(u"Variables");
  XMLItem* constants = root.FindItem(u"Constants");
  for (int32_t i = 0; i < script.Count(); ++i) {
    auto* item = dynamic_cast<CustomVariable*>(script.GetItem(i));
    if (!item || item->Name().empty()) continue;
    // Functions are tested first, as they are listed in both modes and grouped by category;
    // everything below this branch is left out when only functions are wanted.
    if (auto* m = dynamic_cast<MethodHelper*>(item)) {
      XMLItem* category = functions->FindItem(m->Category);
      category->SetProp(u"text", m->Category);
      XMLItem* entry = category->Add(u"item");
      entry->SetProp(u"text", m->Syntax);
      entry->SetProp(u"description", m->Description);
      continue;
    }
    if (onlyFunctions) continue;
    if (auto* cls = dynamic_cast<ClassVariable*>(item)) {
      XMLItem* entry = classes->Add(u"item");
      entry->SetProp(u"text", cls->Name() + u" = class(" + cls->Ancestor() + u")");
      for (int32_t j = 0; j < cls->MembersCount(); ++j) {
        CustomVariable* member = cls->Members(j);
        String text;
        if (auto* method = dynamic_cast<MethodHelper*>(member)) {
          text = method->Syntax;
          // Index properties are stored as functions, so the leading word is exchanged for
          // display: "function Cells(p0: Integer): String" shows as "index property Cells(p0:
          // Integer): String".
          if (method->IndexMethod) {
            const size_t blank = text.find(u' ');
            text = u"index property" + (blank == String::npos ? String() : text.substr(blank));
          }
        } else if (dynamic_cast<EventHelper*>(member)) {
          text = u"event " + member->Name();
        } else if (dynamic_cast<PropertyHelper*>(member)) {
          text = u"property " + member->Name() + u": " + member->GetFullTypeName();
        } else {
          continue;
        }
        entry->Add(u"item")->SetProp(u"text", text);
      }
      continue;
    }
    // Read-only items of an enumerated type are its values. They are collected in one node per
    // type instead of being listed as constants; the node keeps the type's name for now so that
    // the next value finds it.
    if (item->Typ() == VarType::fvtEnum && item->IsReadOnly()) {
      XMLItem* type = types->FindItem(item->TypeName());
      const String names = type->Prop(u"names");
      type->SetProp(u"names", names.empty() ? item->Name() : names + u"," + item->Name());
      continue;
    }
    if (item->Kind() != ItemKind::Variable && item->Kind() != ItemKind::StringVariable) continue;
    // An enumerated item named after its own type stands for the type, which is already listed
    // through its values.
    if (item->Typ() == VarType::fvtEnum && item->Name() == item->TypeName()) continue;
    if (item->IsReadOnly()) {
      constants->Add(u"item")->SetProp(
          u"text", item->Name() + u": " + item->GetFullTypeName() + u" = " +
                       fd::VarToText(item->GetValue().IsArray() ? Variant() : item->GetValue()));
    } else {
      variables->Add(u"item")->SetProp(u"text", item->Name() + u": " + item->GetFullTypeName());
    }
  }
  // Formatting waits until all values are gathered, because renaming a node to "item" earlier
  // would break the lookup by type name. A type T with names "a,b" ends up as "T: (a,b)". Nodes
  // already named "item" are left alone.
  for (int32_t i = 0; i < types->Count(); ++i) {
    XMLItem* t = types->Items(i);
    if (t->Name() == u"item") continue;
    const String text = t->Name() + u": (" + t->Prop(u"names") + u")";
    t->SetName(u"item");
    t->SetText(String());
    t->SetProp(u"text", text);
  }
}

// ---- declarations ----------------------------------------------------------------------

void ParseDeclaration(Script& script, StringView syntax, MethodHelper& method) {
  Parser p;
  if (script.ExtendedCharset())
    for (size_t c = 128; c < 256; ++c) p.IdentifierChars().set(c);
  p.SetText(syntax);
  auto nextChar = [&p] {
    p.SkipSpaces();
    return p.GetChar();
  };
  String word = p.GetIdent();
  String lower = core::AsciiLower(word);
  // The prefix is joined to the keyword: "macrofunction" sets the macro flag and is then handled
  // as "function".
  if (lower.rfind(u"macro", 0) == 0) {
    method.SetIsMacro(true);
    lower = lower.substr(5);
  }
  const bool isFunc = lower == u"function";
  method.SetName(p.GetIdent());
  method.Syntax = String(syntax);
  if (isFunc) {
    // The last colon is the one before the result type, as parameters have colons too: in
    // "function F(a: Integer): String" it yields String. A function declaration must therefore
    // state its result type.
    const size_t colon = syntax.rfind(u':');
    String typeName;
    if (colon != StringView::npos) {
      Parser t;
      t.SetText(syntax.substr(colon + 1));
      typeName = t.GetIdent();
    }
    const VarType kind = script.KindOfType(typeName);
    method.SetTyp(kind);
    method.SetTypeName(kind == VarType::fvtClass || kind == VarType::fvtEnum ||
                               kind == VarType::fvtConstructor
                           ? typeName
                           : String());
  } else {
    method.SetTyp(VarType::fvtVariant);
  }
  if (nextChar() != u"(") return;
  for (;;) {
    p.SkipSpaces();
    String first = p.GetIdent();
    // No identifier means the list has ended, as with "()".
    if (first.empty()) {
      nextChar();  // ")" or a stray character
      break;
    }
    bool isVar = false;
    if (core::AsciiEqualsIgnoreCase(first, u"var")) {
      isVar = true;
      first = p.GetIdent();
    } else if (core::AsciiEqualsIgnoreCase(first, u"const")) {
      first = p.GetIdent();
    }
    // Names separated by commas share one type and one `var` marker: "var a, b: Integer" yields
    // two var parameters. Without a colon the type is Variant.
    std::vector<String> names{first};
    String c = nextChar();
    while (c == u",") {
      names.push_back(p.GetIdent());
      c = nextChar();
    }
    String typeName = u"Variant";
    if (c == u":") {
      typeName = p.GetIdent();
      c = nextChar();
    }
    Variant def = Variant::Null();
    bool optional = false;
    // A default may be a number, a quoted string, a negative number or the name of a script item,
    // tried in that order. An equals sign alone already makes the parameter optional; a default
    // that cannot be resolved is Null.
    if (c == u"=") {
      optional = true;
      p.SkipSpaces();
      const int32_t save = p.Position();
      String number = p.GetNumber();
      if (!number.empty()) {
        int64_t i = 0;
        double d = 0;
        // Whole numbers take the narrowest type that fits: 5 is stored as int32, 3000000000 as
        // int64. Only text that is not a whole number, such as 1.5, is tried as a float.
        if (core::TryStrToInt64(number, i))
          def = i >= INT32_MIN && i <= INT32_MAX ? Variant(static_cast<int32_t>(i)) : Variant(i);
        else if (core::TryStrToFloat(number, d))
          def = Variant(d);
      } else {
        p.SetPosition(save);
        String quoted = p.GetString();
        if (!quoted.empty()) {
          // The token still includes its quotes, so the first and last characters are cut off:
          // five characters 'abc' leave abc.
          def = Variant(quoted.size() >= 2 ? quoted.substr(1, quoted.size() - 2) : String());
        } else if (nextChar() == u"-") {
          String n = p.GetNumber();
          double d = 0;
          int64_t i = 0;
          if (core::TryStrToInt64(n, i))
            def = Variant(static_cast<int32_t>(-i));
          else if (core::TryStrToFloat(n, d))
            def = Variant(-d);
        } else {
          // The attempts above have moved the position, so it is reset before the name is read.
          // The item's value is taken now; later changes to it do not alter the default.
          p.SetPosition(save);
          const String ident = p.GetIdent();
          CustomVariable* item = script.Find(ident);
          def = item ? item->GetValue() : Variant::Null();
        }
      }
      c = nextChar();
    }
    const VarType kind = script.KindOfType(typeName);
    for (size_t i = 0; i < names.size(); ++i) {
      // In a group only the last name gets the default: with "a, b: Integer = 5", a stays required
      // and b defaults to 5.
      const bool last = i + 1 == names.size();
      auto* param =
          new ParamItem(names[i], kind,
                        kind == VarType::fvtClass || kind == VarType::fvtEnum ? typeName : String(),
                        optional && last, isVar);
      if (optional && last) param->SetDefValue(def);
      method.AddParam(param);
    }
    if (c != u";") break;
  }
}

// ---- registration modules --------------------------------------------------------------

void AddRTTIModule(const void* key, RTTIModuleFactory factory, bool first) {
  auto& list = script_bindings::Modules();
  std::lock_guard lock(list.Lock);
  for (const auto& e : list.Entries)
    if (e.Key == key) return;
  if (first)
    list.Entries.insert(list.Entries.begin(), {key, std::move(factory)});
  else
    list.Entries.push_back({key, std::move(factory)});
}

void RemoveRTTIModule(const void* key) {
  auto& list = script_bindings::Modules();
  std::lock_guard lock(list.Lock);
  std::erase_if(list.Entries, [key](const auto& e) { return e.Key == key; });
}

// Returns a copy, so callers can run the factories without holding the lock. A factory that itself
// registers a module would otherwise block on the non-recursive mutex.
std::vector<RTTIModuleFactory> RTTIModuleList() {
  auto& list = script_bindings::Modules();
  std::lock_guard lock(list.Lock);
  std::vector<RTTIModuleFactory> out;
  for (const auto& e : list.Entries) out.push_back(e.Factory);
  return out;
}

namespace script_bindings {
std::mutex& SharedScriptLock() {
  static std::mutex lock;
  return lock;
}
std::unique_ptr<Script>& SharedScriptSlot() {
  static std::unique_ptr<Script> script;
  return script;
}
}  // namespace script_bindings

// Creates the common script on first use. The reference stays valid only until FreeSharedScript,
// and the lock covers creation, not later use of the script.
Script& SharedScript() {
  std::lock_guard lock(script_bindings::SharedScriptLock());
  auto& slot = script_bindings::SharedScriptSlot();
  if (!slot) {
    slot = std::make_unique<Script>();
    // Runs with the lock held, so nothing it calls may use the shared-script functions: the mutex
    // is not recursive.
    slot->AddRTTI();
  }
  return *slot;
}

// Lets a caller ask for the script without creating it, which SharedScript would do.
bool SharedScriptExists() {
  std::lock_guard lock(script_bindings::SharedScriptLock());
  return script_bindings::SharedScriptSlot() != nullptr;
}

// Destroys the script and leaves the slot empty, so the next SharedScript call builds a new one.
// Calling it when no script exists does nothing.
void FreeSharedScript() {
  std::lock_guard lock(script_bindings::SharedScriptLock());
  script_bindings::SharedScriptSlot().reset();
}

}  // namespace qv::script
