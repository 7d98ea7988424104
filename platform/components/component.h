// Components: named objects owned by other components, with state flags, removal
// notifications and the process-wide list of global components (forms, data modules).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/components/persistent.h"

namespace qv::platform::components {

enum class ComponentStateFlag : uint16_t {
  Loading = 1 << 0,
  Reading = 1 << 1,
  Writing = 1 << 2,
  Destroying = 1 << 3,
  Designing = 1 << 4,
  Ancestor = 1 << 5,
  Updating = 1 << 6,
  Fixups = 1 << 7,
  FreeNotification = 1 << 8,
  Inline = 1 << 9,
  DesignInstance = 1 << 10,
};

class ComponentState {
 public:
  bool Has(ComponentStateFlag f) const { return (bits_ & static_cast<uint16_t>(f)) != 0; }
  void Include(ComponentStateFlag f) { bits_ |= static_cast<uint16_t>(f); }
  void Exclude(ComponentStateFlag f) { bits_ &= static_cast<uint16_t>(~static_cast<uint16_t>(f)); }
  bool operator==(const ComponentState&) const = default;

 private:
  uint16_t bits_ = 0;
};

enum class Operation { Insert, Remove };

// What kind of container a component is, for code that names references across
// containers (a reference into a form or data module carries the container's name).
enum class ContainerKind { None, Form, DataModule, Frame };

// A component with an owner, a name unique among its owner's components (compared
// without regard to case) and a tag. The owner frees its components when it is
// destroyed; a component freed first leaves its owner's list. Components that asked
// for a free notification hear of each other's destruction through Notification.
class Component : public Persistent {
 public:
  explicit Component(Component* owner = nullptr);
  ~Component() override;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  core::String ClassName() const override { return u"TComponent"; }
  // "Name" (never stored through the table: files store it their own way) and "Tag".
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  Persistent* GetOwner() const override { return owner_; }
  core::String GetNamePath() const override { return name_; }

  Component* Owner() const { return owner_; }
  const core::String& Name() const { return name_; }
  // Raises ComponentError for a name that is not an identifier or that another
  // component of the same owner already has.
  virtual void SetName(const core::String& name);
  intptr_t Tag() const { return tag_; }
  void SetTag(intptr_t tag) { tag_ = tag; }

  int32_t ComponentCount() const { return static_cast<int32_t>(components_.size()); }
  // Raises ListError for a bad index.
  Component* Components(int32_t index) const;
  // This component's position in its owner's list; -1 without an owner.
  int32_t ComponentIndex() const;
  // The owned component of that name (without regard to case), or null.
  Component* FindComponent(core::StringView name) const;
  // Moves `component` from its current owner (if any) to this one.
  void InsertComponent(Component* component);
  void RemoveComponent(Component* component);

  ComponentState GetComponentState() const { return state_; }
  void SetComponentStateFlag(ComponentStateFlag flag, bool on);
  void SetDesigning(bool on, bool setChildren = true);

  // `component` will hear (through Notification with Remove) when this one is
  // destroyed, and this one when `component` is.
  void FreeNotification(Component* component);
  void RemoveFreeNotification(Component* component);

  virtual ContainerKind GetContainerKind() const { return ContainerKind::None; }

  // Called when the component has been read from a file: clears the Loading flag.
  virtual void Loaded();

 protected:
  // A component was inserted into or removed from this one's owned list, or a
  // component this one watches is being destroyed. The base forwards removals to the
  // owned components, except while this one is being destroyed (then every owned
  // component goes too, and forwarding would make freeing n components cost n²).
  virtual void Notification(Component* component, Operation operation);
  // Sets the Destroying flag on this component and its owned components.
  void Destroying();

 private:
  void DestroyComponents();
  void Insert(Component* component);
  void Remove(Component* component);
  void RemoveNotification(Component* component);

  struct NameMap;
  // Owned components by name, built once an owner holds many, so lookups by name and
  // the duplicate test of each new name do not walk the list.
  NameMap* EnsureNameMap() const;
  void IndexName(Component* component);
  void UnindexName(const Component* component);

  Component* owner_ = nullptr;
  mutable std::unique_ptr<NameMap> nameMap_;
  core::String name_;
  intptr_t tag_ = 0;
  ComponentState state_;
  std::vector<Component*> components_;
  std::vector<Component*> freeNotifies_;
};

// True when `name` is a valid identifier (a letter or underscore, then letters, digits
// or underscores).
bool IsValidIdent(core::StringView name);

// The process-wide list of global components (forms and data modules), which
// references of the form "Form.Component" start from. Thread-safe.
void RegisterGlobalComponent(Component* component);
void UnregisterGlobalComponent(Component* component);
// The global component of that name (without regard to case), or null.
Component* FindGlobalComponent(core::StringView name);

}  // namespace qv::platform::components
