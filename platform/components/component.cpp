// Component ownership, names, notifications and the global component list.
#include "platform/components/component.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <unordered_map>

#include "platform/components/type_info.h"
#include "platform/text/case_mapping.h"

namespace qv::platform::components {

namespace {

// Builds a tree of components in which an owner deletes its children, and keeps names unique
// within an owner. Links made by FreeNotification run both ways, so whichever side is destroyed
// first can tell the other to drop its pointer. Insert and Remove keep the list, the owner_
// pointer and the name index in step; code that changes one must change all three. The index is
// built only when a larger owner is searched. A separate global list, guarded by a mutex, holds
// components found by name without an owner.
bool SameComponentName(core::StringView a, core::StringView b) {
  return core::AsciiEqualsIgnoreCase(a, b) ||
         (a.size() == b.size() && text::EqualsIgnoreCase(a, b));
}

struct GlobalComponents {
  std::mutex Mutex;
  std::vector<Component*> Items;
  // Items' size, read without the lock: most programs register none, and every
  // component destroyed asks.
  std::atomic<size_t> Count{0};
};

GlobalComponents& Globals() {
  // Created at first use, so components built during static initialisation can already register.
  static GlobalComponents globals;
  return globals;
}

// Names are identifiers (ASCII), so upper-casing the ASCII letters is their key.
core::String ComponentNameKey(core::StringView name) {
  core::String key(name);
  for (char16_t& c : key)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  return key;
}

// Owners with fewer components search their list.
constexpr size_t kNameMapThreshold = 16;

}  // namespace

struct Component::NameMap {
  std::unordered_map<core::String, Component*> Items;
};

const ClassInfo& Component::StaticClassInfo() {
  // Writing Name goes through SetName, so its checks also apply to values set by way of the table.
  static const ClassInfo info(
      u"TComponent", &Persistent::StaticClassInfo(),
      PropertyTable<Component>()
          .String(u"Name", &Component::Name,
                  [](Component& c, const core::String& v) { c.SetName(v); })
          .NotStored()
          .Integer(
              u"Tag", [](const Component& c) { return static_cast<int64_t>(c.Tag()); },
              [](Component& c, int64_t v) { c.SetTag(static_cast<intptr_t>(v)); })
          .Default(0)
          .Take());
  return info;
}

// Accepts ASCII letters, digits and underscores with no digit in front: _a1 passes, 1a and the
// empty name do not.
bool IsValidIdent(core::StringView name) {
  if (name.empty()) return false;
  auto alpha = [](char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
  };
  if (!alpha(name[0])) return false;
  return std::all_of(name.begin() + 1, name.end(),
                     [&](char16_t c) { return alpha(c) || (c >= u'0' && c <= u'9'); });
}

Component::Component(Component* owner) {
  // The derived part does not exist yet, so the new component's own Notification runs in its base
  // version here.
  if (owner) owner->InsertComponent(this);
}

Component::~Component() {
  // Marks the whole subtree before anything is freed, which lets Notification stop passing
  // removals on to children that are going as well.
  Destroying();
  // Tell the watchers first, so none of them keeps a pointer to this component.
  while (!freeNotifies_.empty()) {
    Component* other = freeNotifies_.back();
    freeNotifies_.pop_back();
    // The back link goes first, so the other side holds no entry for this component when its
    // Notification runs. The list is read afresh in each round because that call may change it.
    auto& theirs = other->freeNotifies_;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
    other->Notification(this, Operation::Remove);
  }
  DestroyComponents();
  // The owner is told last, when the children are gone.
  if (owner_) owner_->RemoveComponent(this);
  UnregisterGlobalComponent(this);
}

void Component::Destroying() {
  // The flag also ends the recursion: a subtree already marked is not walked again.
  if (state_.Has(ComponentStateFlag::Destroying)) return;
  state_.Include(ComponentStateFlag::Destroying);
  for (Component* c : components_) c->Destroying();
}

void Component::DestroyComponents() {
  // Each component leaves the list before it is freed, so no sibling is told of it
  // and freeing many components stays linear.
  nameMap_.reset();
  while (!components_.empty()) {
    Component* c = components_.back();
    components_.pop_back();
    // With no owner the child's destructor skips RemoveComponent, which would search the list and
    // notify the siblings.
    c->owner_ = nullptr;
    delete c;
  }
}

void Component::SetName(const core::String& name) {
  if (name == name_) return;
  // An empty name is accepted and skips both checks. They throw before anything changes, so a
  // refused name leaves the old one in place.
  if (!name.empty() && !IsValidIdent(name))
    throw ComponentError(core::Format(u"\"%s\" is not a valid component name", {name}));
  if (!name.empty() && owner_) {
    Component* other = owner_->FindComponent(name);
    // Finding itself is fine: changing button1 to Button1 matches this very component, as case is
    // ignored.
    if (other && other != this)
      throw ComponentError(core::Format(u"A component named %s already exists", {name}));
  }
  // The index entry is looked up by the old name, so it has to go before name_ changes.
  if (owner_) owner_->UnindexName(this);
  name_ = name;
  if (owner_) owner_->IndexName(this);
}

void Component::Loaded() {
  state_.Exclude(ComponentStateFlag::Loading);
}

Component::NameMap* Component::EnsureNameMap() const {
  // Built at the first search with 16 or more components and then kept up to date, even if the
  // count falls again. The method is const but may fill nameMap_, so a search can write to the
  // owner.
  if (!nameMap_ && components_.size() >= kNameMapThreshold) {
    nameMap_ = std::make_unique<NameMap>();
    for (Component* c : components_)
      if (!c->name_.empty()) nameMap_->Items.emplace(ComponentNameKey(c->name_), c);
  }
  return nameMap_.get();
}

void Component::IndexName(Component* component) {
  if (nameMap_ && !component->name_.empty())
    nameMap_->Items.emplace(ComponentNameKey(component->name_), component);
}

void Component::UnindexName(const Component* component) {
  if (!nameMap_ || component->name_.empty()) return;
  const auto it = nameMap_->Items.find(ComponentNameKey(component->name_));
  // Removes the entry only if it belongs to this component; another one may hold the same key.
  if (it != nameMap_->Items.end() && it->second == component) nameMap_->Items.erase(it);
}

Component* Component::Components(int32_t index) const {
  if (index < 0 || index >= ComponentCount()) ThrowListError(kListIndexError, index);
  return components_[static_cast<size_t>(index)];
}

int32_t Component::ComponentIndex() const {
  if (!owner_) return -1;
  const auto& list = owner_->components_;
  const auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int32_t>(it - list.begin());
}

Component* Component::FindComponent(core::StringView name) const {
  if (name.empty()) return nullptr;
  // With an index, an identifier that is not found needs no search of the list.
  if (const NameMap* map = EnsureNameMap()) {
    const auto it = map->Items.find(ComponentNameKey(name));
    if (it != map->Items.end()) return it->second;
    // Only identifiers are indexed; anything else is compared the slow way.
    if (IsValidIdent(name)) return nullptr;
  }
  for (Component* c : components_)
    if (SameComponentName(c->name_, name)) return c;
  return nullptr;
}

void Component::InsertComponent(Component* component) {
  if (!component || component->owner_ == this) return;
  if (!component->name_.empty()) {
    // The duplicate check comes before the old owner lets go, so a failed insert leaves the
    // component where it was.
    Component* other = FindComponent(component->name_);
    if (other)
      throw ComponentError(
          core::Format(u"A component named %s already exists", {component->name_}));
  }
  if (component->owner_) component->owner_->RemoveComponent(component);
  Insert(component);
  component->Notification(this, Operation::Insert);
  Notification(component, Operation::Insert);
}

void Component::RemoveComponent(Component* component) {
  if (!component || component->owner_ != this) return;
  // Sent while the component is still in the list and has its owner; the links are cut afterwards.
  Notification(component, Operation::Remove);
  Remove(component);
}

void Component::Insert(Component* component) {
  components_.push_back(component);
  component->owner_ = this;
  IndexName(component);
}

void Component::Remove(Component* component) {
  UnindexName(component);
  // Searches from the end, where recently added components are found soonest.
  const auto it = std::find(components_.rbegin(), components_.rend(), component);
  if (it != components_.rend()) components_.erase(std::next(it).base());
  component->owner_ = nullptr;
}

void Component::SetComponentStateFlag(ComponentStateFlag flag, bool on) {
  if (on)
    state_.Include(flag);
  else
    state_.Exclude(flag);
}

void Component::SetDesigning(bool on, bool setChildren) {
  SetComponentStateFlag(ComponentStateFlag::Designing, on);
  if (setChildren)
    for (Component* c : components_) c->SetDesigning(on, true);
}

void Component::FreeNotification(Component* component) {
  if (!component || component == this) return;
  // Both sides record the link once, so repeated calls add nothing and one RemoveFreeNotification
  // undoes them.
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), component) == freeNotifies_.end())
    freeNotifies_.push_back(component);
  auto& theirs = component->freeNotifies_;
  if (std::find(theirs.begin(), theirs.end(), this) == theirs.end()) theirs.push_back(this);
  state_.Include(ComponentStateFlag::FreeNotification);
}

void Component::RemoveFreeNotification(Component* component) {
  if (!component) return;
  RemoveNotification(component);
  component->RemoveNotification(this);
}

void Component::RemoveNotification(Component* component) {
  freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), component),
                      freeNotifies_.end());
  // The flag is cleared with the last link.
  if (freeNotifies_.empty()) state_.Exclude(ComponentStateFlag::FreeNotification);
}

void Component::Notification(Component* component, Operation operation) {
  if (operation != Operation::Remove || !component) return;
  // A removed component is forgotten here before the children hear of it.
  RemoveFreeNotification(component);
  if (state_.Has(ComponentStateFlag::Destroying)) return;
  // Runs backwards and checks the bound again, because a child's Notification may shorten the
  // list.
  for (size_t i = components_.size(); i-- > 0;)
    if (i < components_.size()) components_[i]->Notification(component, operation);
}

void RegisterGlobalComponent(Component* component) {
  if (!component) return;
  GlobalComponents& g = Globals();
  std::lock_guard lock(g.Mutex);
  // Registering twice keeps one entry, so one unregister is enough.
  if (std::find(g.Items.begin(), g.Items.end(), component) == g.Items.end())
    g.Items.push_back(component);
  g.Count.store(g.Items.size(), std::memory_order_relaxed);
}

void UnregisterGlobalComponent(Component* component) {
  GlobalComponents& g = Globals();
  // A component still registered keeps the count at one or more, so a zero means there is nothing
  // to remove and the lock can be skipped.
  if (g.Count.load(std::memory_order_relaxed) == 0) return;
  std::lock_guard lock(g.Mutex);
  g.Items.erase(std::remove(g.Items.begin(), g.Items.end(), component), g.Items.end());
  g.Count.store(g.Items.size(), std::memory_order_relaxed);
}

Component* FindGlobalComponent(core::StringView name) {
  if (name.empty()) return nullptr;
  GlobalComponents& g = Globals();
  // The lock covers the search only; keeping the returned component alive is up to the caller. Of
  // equal names, the one registered first is found.
  std::lock_guard lock(g.Mutex);
  for (Component* c : g.Items)
    if (SameComponentName(c->Name(), name)) return c;
  return nullptr;
}

}  // namespace qv::platform::components
