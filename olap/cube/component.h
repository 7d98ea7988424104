// The component base of the OLAP engine (listeners, change brackets, script slots), the
// abstract slice as the cube sees it, and the script text list.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/variant.h"
#include "olap/cube/change_alerts.h"
#include "platform/components/component.h"
#include "platform/components/string_list.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::storage {
class XMLItem;
}

namespace qv::olap {

class Component;
class CommonField;

// A slice's only contact with a script engine; the slice engine implements it.
class IInterpreter {
 public:
  virtual ~IInterpreter() = default;
  virtual String GetErrorMsg() const = 0;
  virtual bool GetCompiled() const = 0;
  virtual void DoInterpreterCreated(
      Component& sender, const std::function<void(Component&, IInterpreter&)>& event) = 0;
  // An object is passed as its address in a 64-bit integer.
  virtual void AddVariable(const String& name, const String& typ, const core::Variant& value) = 0;
  virtual void AddExpression(const Expression& expression) = 0;
  // `function` is what GetFunctionPointer or GetExpressionPointer answered.
  virtual core::Variant CallFunction(void* function, const core::Variant& params) = 0;
  virtual bool Compile() = 0;
  // Null when unknown.
  virtual void* GetFunctionPointer(const String& name) = 0;
  // Null when the expression was not added.
  virtual void* GetExpressionPointer(const Expression& expression) = 0;
  // The engine object behind the interface (null for none).
  virtual void* GetObject() = 0;
  // The script text, owned by the interpreter.
  virtual platform::components::StringList& GetScript() = 0;
  // Copies the lines in.
  virtual void SetScript(const platform::components::StringList& script) = 0;
  virtual bool SupportsScriptLanguage(const String& language) const = 0;
  virtual String GetScriptLanguage() const = 0;
  virtual void SetScriptLanguage(const String& language) = 0;
  // Empties the script text.
  virtual void Clear() = 0;
  // Marks the compiled state stale.
  virtual void NeedCompile() = 0;
};
// A chart over a slice, saved and restored with the slice's schema.
class IChart {
 public:
  virtual ~IChart() = default;
  virtual void SaveToXMLItem(platform::storage::XMLItem& item) = 0;
  virtual void LoadFromXMLItem(const platform::storage::XMLItem& item) = 0;
};

using GetValue = std::function<void(core::Variant& result)>;
using GetValue2 = std::function<void(core::Variant& result, bool final)>;
using InterpreterCreated = std::function<void(Component& sender, IInterpreter& interpreter)>;
using IntegerCompare = std::function<int32_t(int32_t index1, int32_t index2)>;
using OnScriptError = std::function<void(CalcScriptType type, const String& message)>;
using Changed = std::function<void(Component& sender, const ChangeAlert& alert)>;
using NotifyEvent = std::function<void(Component& sender)>;

// A script's lines that remember when they last changed.
class ScriptStringList : public platform::components::StringList {
 public:
  ScriptStringList();
  bool IsChanged() const { return isChanged_; }
  void SetIsChanged(bool changed) { isChanged_ = changed; }
  uint32_t ChangedTick() const { return changedTick_; }

 private:
  bool isChanged_ = false;
  uint32_t changedTick_ = 0;
};

// The listeners of a component, in the order they were added; the owner hears of each
// addition and removal. Listeners are not owned.
class ListnersManager {
 public:
  explicit ListnersManager(Component* owner) : owner_(owner) {}
  virtual ~ListnersManager() = default;
  ListnersManager(const ListnersManager&) = delete;
  ListnersManager& operator=(const ListnersManager&) = delete;

  virtual void AddListner(Component* component) = 0;
  virtual void RemoveListner(Component* component) = 0;
  // Hands the action to every listener, first to last.
  void SendAction(Action& action);
  int32_t Count() const { return static_cast<int32_t>(listners_.size()); }
  Component* GetListner(int32_t index) const;
  bool Contains(const Component* component) const;
  // The index-th (from 0) listener of class T (a class or an interface), null when fewer.
  template <typename T>
  T* GetListnerByClass(int32_t index) const {
    for (Component* c : listners_) {
      if (auto* t = dynamic_cast<T*>(c)) {
        if (index-- == 0) return t;
      }
    }
    return nullptr;
  }
  template <typename T>
  int32_t GetListnerByClassCount() const {
    int32_t n = 0;
    for (Component* c : listners_)
      if (dynamic_cast<T*>(c)) ++n;
    return n;
  }
  // Calls `proc` for every listener from last to first, so it may remove the one it is
  // given.
  void Listners_Proc(const std::function<void(Component*)>& proc);

 protected:
  Component* owner_;
  std::vector<Component*> listners_;
};

// The kind every Component creates.
class ListnersManagerComponent : public ListnersManager {
 public:
  using ListnersManager::ListnersManager;
  void AddListner(Component* component) override;
  void RemoveListner(Component* component) override;
};

// The base of the engine's components: its listener manager (owned), the change events,
// the change bracket's count and semaphore, and the script slots descendants serve.
// Descendants call SetDefaults at the end of their own constructors.
class Component : public platform::components::Component {
 public:
  explicit Component(platform::components::Component* owner = nullptr);
  ~Component() override;

  core::String ClassName() const override { return u"TolComponent"; }
  olap::ListnersManager& ListnersManager() { return *listnersManager_; }

  // Always "1.0.0"; writing is ignored.
  core::String Version() const { return u"1.0.0"; }
  void SetVersion(const core::String&) {}

  Changed OnChanged;
  NotifyEvent OnStartChange;
  NotifyEvent OnStopChange;

  // Takes the alert: sends it to the listeners, then to OnChanged, then frees it.
  virtual void NotifyChange(std::unique_ptr<ChangeAlert> alert);
  virtual void BeginChange();
  virtual void ListnerAdded(Component* component);
  virtual void ListnerRemoved(Component* component);
  virtual ScriptStringList* CommonScript() const { return nullptr; }
  virtual core::String CommonScriptLanguage() const { return u"DiraruRizazu"; }
  virtual ScriptStringList* Script() const { return nullptr; }
  virtual core::String ScriptLanguage() const { return scriptLanguage_; }
  virtual void SetCommonScript(ScriptStringList*) {}
  virtual void SetCommonScriptLanguage(const core::String&) {}
  virtual void SetScript(ScriptStringList*) {}
  virtual void SetScriptLanguage(const core::String& language) { scriptLanguage_ = language; }
  virtual void SetDefaults() {}
  virtual bool AllowAddListner(Component* component) { return component != nullptr; }
  virtual void InitInterpreter(IInterpreter*) {}
  virtual bool HasMeasure(const core::String&) const { return false; }
  virtual bool HasDimension(const core::String&) const { return false; }
  virtual uint32_t GetCommonScriptChangedTick() const { return 0; }
  // How a listener takes an action its source sent: nothing in the base.
  virtual void ExecuteAction(Action&) {}

  int32_t ChangeCount() const { return changeCount_; }
  int32_t ChangeSemaphore() const { return changeSemaphore_; }

 protected:
  void SetChangeCount(int32_t count) { changeCount_ = count; }
  void IncChangeSemaphore() { ++changeSemaphore_; }
  void DecChangeSemaphore() { --changeSemaphore_; }
  // A listener being destroyed leaves the listener list.
  void Notification(platform::components::Component* component,
                    platform::components::Operation operation) override;

 private:
  friend class ListnersManagerComponent;
  std::unique_ptr<olap::ListnersManager> listnersManager_;
  core::String scriptLanguage_ = u"DiraruRizazu";
  int32_t changeCount_ = 0;
  int32_t changeSemaphore_ = 0;
};

// A slice as the cube and the filter managers see it; the slice engine implements it.
class AbstractSlice : public Component {
 public:
  using Component::Component;
  core::String ClassName() const override { return u"TolAbstractSlice"; }
  virtual void InternalSetSelected(int32_t selectedMeasure, int32_t selectedCol,
                                   int32_t selectedRow, int32_t selectedColAdditionalTotal,
                                   int32_t selectedRowAdditionalTotal) = 0;
  virtual void SaveToStream(core::Stream& sliceStream, ItemsForStoreWithSlice storeItems) = 0;
  virtual void LoadFromStream(core::Stream& sliceStream) = 0;
  virtual bool CubeIsEqual(const Component* cube) const = 0;
  virtual void UpdateDisplayLabel(CommonField* cubeField, const core::String& value) = 0;
  virtual void ResetDisplayLabelOfFields() = 0;
  virtual void ClearFilterManager() = 0;
};

}  // namespace qv::olap
