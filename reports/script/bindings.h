// Class descriptions through which scripts reach host objects: methods, properties,
// indexed and default properties, events and owned components, each answered by a host
// callback that receives the member's upper-case name; registration modules and the
// process-wide module list. Objects travel through scripts as integer handles of the
// platform's live-object table (0 is nil).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "reports/script/items.h"

namespace qv::platform::components {
class ClassInfo;
class Object;
struct PropertyInfo;
}  // namespace qv::platform::components

namespace qv::script {

using HostObject = platform::components::Object;

class MethodHelper;
class PropertyHelper;
class ClassVariable;

// The object a value names: null for nil (0) and Null; a value that names no live object
// throws the script error "Invalid object reference".
HostObject* ObjectOfValue(const Variant& v);
// The value that carries an object (0 for null).
Variant ValueOfObject(HostObject* object);

// The callbacks. `className` is the class at which the member was registered, or the
// class a constructor or class method was called on; names are upper case, indexed
// properties with ".GET" or ".SET" appended.
using CallMethodEvent =
    std::function<Variant(HostObject* instance, const String& className, const String& methodName,
                          std::vector<Variant>& params)>;
using CallMethodNewEvent = std::function<Variant(HostObject* instance, const String& className,
                                                 const String& methodName, MethodHelper& caller)>;
using GetValueEvent =
    std::function<Variant(HostObject* instance, const String& className, const String& propName)>;
using SetValueEvent = std::function<void(HostObject* instance, const String& className,
                                         const String& propName, const Variant& value)>;
using GetValueNewEvent = std::function<Variant(HostObject* instance, const String& className,
                                               const String& propName, PropertyHelper& caller)>;
using SetValueNewEvent =
    std::function<void(HostObject* instance, const String& className, const String& propName,
                       const Variant& value, PropertyHelper& caller)>;

// A property: published (through the class's property table) or answered by callbacks.
// Read-only when no setter was given.
class PropertyHelper : public CustomHelper {
 public:
  PropertyHelper(String name, VarType typ, String typeName, String className);
  const platform::components::PropertyInfo* Published = nullptr;
  GetValueEvent OnGetValue;
  SetValueEvent OnSetValue;
  GetValueNewEvent OnGetValueNew;
  SetValueNewEvent OnSetValueNew;
  const String& ClassRef() const { return classRef_; }
  Variant GetValue() override;
  void SetValue(const Variant& v) override;

 private:
  String classRef_;
};

// A method, or an indexed property (an index method). Its parameters come from its
// declaration.
class MethodHelper : public CustomHelper {
 public:
  MethodHelper(String name, VarType typ, String typeName, String className);
  String Category;
  String Description;
  String Syntax;
  bool IndexMethod = false;
  CallMethodEvent OnCall;
  CallMethodNewEvent OnCallNew;
  const String& ClassRef() const { return classRef_; }

  // For new-style callbacks: a parameter's value (the parameter count gives the value
  // being assigned to an indexed property), and writing a variable parameter.
  Variant GetVParam(int32_t index);
  void SetVParam(int32_t index, const Variant& v);

  Variant GetValue() override;
  void SetValue(const Variant& v) override;

 private:
  Variant Call(const String& name, HostObject* instance, const String& className);
  String classRef_;
  Variant setValue_ = Variant::Null();
  std::vector<Variant> varArray_;
};

// A component owned by the object being accessed, by name.
class ComponentHelper : public CustomHelper {
 public:
  ComponentHelper(String name, String className);
  Variant GetValue() override;
  void SetValue(const Variant& v) override;
  HostObject* Component = nullptr;
};

class CustomEvent;
class EventHelper;

// Makes the adapter that binds a script procedure to an object's event.
using EventFactory =
    std::function<std::unique_ptr<CustomEvent>(HostObject& instance, ProcVariable& handler)>;

// An event property: assigning a procedure's name binds it through an adapter; "0"
// unbinds.
class EventHelper : public CustomHelper {
 public:
  EventHelper(String name, String className, EventFactory factory);
  Variant GetValue() override { return Variant(String()); }
  void SetValue(const Variant& v) override;

 private:
  String classRef_;
  EventFactory factory_;
};

// Base of event adapters: the bound object and the script procedure. An adapter hooks
// itself into its object's event when made and unhooks when freed (through the unhook
// routine it sets), so no event reaches a freed adapter.
class CustomEvent : public ItemList {
 public:
  CustomEvent(HostObject& instance, ProcVariable& handler);
  ~CustomEvent() override;

  HostObject* Instance() const;  // null once the object is gone
  ProcVariable& Handler() const { return *handler_; }
  const String& EventName() const { return eventName_; }
  void SetEventName(String name) { eventName_ = std::move(name); }
  // Runs the handler with `args` in its parameters (locals saved when it is already
  // running); answers the values of its parameters afterwards, variable parameters
  // included.
  std::vector<Variant> CallHandler(const std::vector<Variant>& args);
  // The routine that takes the adapter out of its object's event when the adapter is
  // freed while the object lives.
  void SetUnhook(std::function<void()> unhook) { unhook_ = std::move(unhook); }

 protected:
  // Set by the adapter when it hooks itself into the object's event.
  std::function<void()> unhook_;

 private:
  int32_t instanceHandle_;
  ProcVariable* handler_;
  String eventName_;
};

// A class description: members in registration order, the ancestor by name, the default
// property; one optional parameter for type casts.
class ClassVariable : public CustomVariable {
 public:
  ClassVariable(String className, String ancestor, const platform::components::ClassInfo* info,
                Script* program);
  ~ClassVariable() override;

  const String& Ancestor() const { return ancestor_; }
  const platform::components::ClassInfo* ClassRef() const { return info_; }
  MethodHelper* DefProperty() const { return defProperty_; }
  void SetDefProperty(MethodHelper* m) { defProperty_ = m; }
  int32_t MembersCount() const { return members_.Count(); }
  CustomVariable* Members(int32_t index) const {
    return static_cast<CustomVariable*>(members_.Item(index));
  }

  MethodHelper* AddMethod(StringView syntax, CallMethodEvent callEvent);
  MethodHelper* AddMethod(StringView syntax, CallMethodNewEvent callEvent);
  MethodHelper* AddConstructor(StringView syntax, CallMethodEvent callEvent);
  MethodHelper* AddConstructor(StringView syntax, CallMethodNewEvent callEvent);
  PropertyHelper* AddProperty(StringView name, StringView typ, GetValueEvent getEvent,
                              SetValueEvent setEvent = nullptr);
  PropertyHelper* AddPropertyEx(StringView name, StringView typ, GetValueNewEvent getEvent,
                                SetValueNewEvent setEvent = nullptr);
  MethodHelper* AddIndexProperty(StringView name, StringView params, StringView typ,
                                 CallMethodEvent callEvent, bool readOnly = false);
  MethodHelper* AddIndexProperty(StringView name, StringView params, StringView typ,
                                 CallMethodNewEvent callEvent, bool readOnly = false);
  MethodHelper* AddDefaultProperty(StringView name, StringView params, StringView typ,
                                   CallMethodEvent callEvent, bool readOnly = false);
  MethodHelper* AddDefaultProperty(StringView name, StringView params, StringView typ,
                                   CallMethodNewEvent callEvent, bool readOnly = false);
  EventHelper* AddEvent(StringView name, EventFactory factory);
  // The component member named after `c` (made when there is none).
  ComponentHelper* AddComponent(HostObject& c);
  // The member of that name here or up the ancestors; component members only when asked.
  CustomVariable* Find(StringView name, bool includeComponentHelper = false) const;
  // Whether this class is `name` or descends from it.
  bool InheritsFrom(StringView name) const;

  Variant GetValue() override;

 private:
  MethodHelper* AddMethodItem(StringView syntax);
  String BuildIndexSyntax(StringView name, StringView params, StringView typ) const;

  String ancestor_;
  const platform::components::ClassInfo* info_;
  MethodHelper* defProperty_ = nullptr;
  ItemList members_;
  Script* program_;
};

// Writes a description of the script's items into `root` for editors: children
// "Functions" (by category), "Classes", "Types", "Variables" and "Constants"; with
// `onlyFunctions` only the registered functions.
void DescribeItems(Script& script, XMLItem& root, bool onlyFunctions);

// Fills a method item from its declaration text (the script's declaration syntax).
void ParseDeclaration(Script& script, StringView syntax, MethodHelper& method);

// Base of registration modules: the constructor registers into the script.
class RTTIModule : public ItemList {
 public:
  explicit RTTIModule(Script& script) : script_(script) {}
  Script& GetScript() const { return script_; }

 private:
  Script& script_;
};

using RTTIModuleFactory = std::function<std::unique_ptr<RTTIModule>(Script& script)>;

// The process-wide list of registration modules, in order; it starts empty (the script
// library's registration puts its system functions first). Thread-safe.
void AddRTTIModule(const void* key, RTTIModuleFactory factory, bool first = false);
void RemoveRTTIModule(const void* key);
std::vector<RTTIModuleFactory> RTTIModuleList();

// A process-wide script holding all registrations, made on first request.
Script& SharedScript();
bool SharedScriptExists();
// Frees the shared script (at the end of a program or a test).
void FreeSharedScript();

}  // namespace qv::script
