// The component base, its listener manager and the script text list.
#include "olap/cube/component.h"

#include <algorithm>

namespace qv::olap {

// Delivers a component's change alerts to its registered listeners and keeps that list free of
// destroyed components. NotifyChange wraps the alert in an Action, passes it to the listeners in
// list order and then raises OnChanged. AddListner pairs each entry with a free notification,
// through which Notification drops a listener that is being removed. The script list only records
// that it changed and at which tick.
ScriptStringList::ScriptStringList() {
  OnChange = [this](platform::components::StringList&) {
    isChanged_ = true;
    changedTick_ = TickCount();
  };
}

// The size is read anew on each round, so a listener appended during the send gets this action
// too.
void ListnersManager::SendAction(Action& action) {
  // By index: a listener may leave the list while it takes the action.
  for (size_t i = 0; i < listners_.size(); ++i) listners_[i]->ExecuteAction(action);
}

Component* ListnersManager::GetListner(int32_t index) const {
  if (index < 0 || index >= Count())
    platform::components::ThrowListError(platform::components::kListIndexError, index);
  return listners_[static_cast<size_t>(index)];
}

bool ListnersManager::Contains(const Component* component) const {
  return std::find(listners_.begin(), listners_.end(), component) != listners_.end();
}

// Runs backwards and rechecks the index because `proc` may remove entries. With three listeners,
// if the call at index 2 removes two, index 1 is skipped and index 0 still runs.
void ListnersManager::Listners_Proc(const std::function<void(Component*)>& proc) {
  for (size_t i = listners_.size(); i-- > 0;) {
    if (i < listners_.size()) proc(listners_[i]);
  }
}

void ListnersManagerComponent::AddListner(Component* component) {
  // Keeps the list free of nulls and duplicates; Notification relies on this when it stops at the
  // first match.
  if (!component || Contains(component)) return;
  if (!owner_->AllowAddListner(component)) return;
  owner_->FreeNotification(component);
  listners_.push_back(component);
  owner_->ListnerAdded(component);
}

void ListnersManagerComponent::RemoveListner(Component* component) {
  const auto it = std::find(listners_.begin(), listners_.end(), component);
  if (it == listners_.end()) return;
  // Erased before the owner is told, so ListnerRemoved already sees the list without the
  // component.
  listners_.erase(it);
  owner_->RemoveFreeNotification(component);
  owner_->ListnerRemoved(component);
}

Component::Component(platform::components::Component* owner)
    : platform::components::Component(owner),
      listnersManager_(std::make_unique<ListnersManagerComponent>(this)) {}

Component::~Component() = default;

void Component::NotifyChange(std::unique_ptr<ChangeAlert> alert) {
  std::unique_ptr<Action> action = Action::CreateFCAction(this, std::move(alert));
  listnersManager_->SendAction(*action);
  // The alert is tested again because it may be null from the start or replaced through the action
  // by a listener. It is destroyed on return, so no receiver may keep a pointer to it.
  if (OnChanged && action->ChangeAlert()) OnChanged(*this, *action->ChangeAlert());
}

void Component::BeginChange() {
  // While the semaphore is raised the call isn't even counted. Otherwise only the step from 0 to 1
  // raises OnStartChange; nested calls just add to the count.
  if (changeSemaphore_ > 0) return;
  if (changeCount_++ == 0 && OnStartChange) OnStartChange(*this);
}

void Component::ListnerAdded(Component*) {}
void Component::ListnerRemoved(Component*) {}

void Component::Notification(platform::components::Component* component,
                             platform::components::Operation operation) {
  platform::components::Component::Notification(component, operation);
  if (operation == platform::components::Operation::Remove && listnersManager_) {
    auto& list = *listnersManager_;
    for (int32_t i = 0; i < list.Count(); ++i) {
      // Compared as base pointers, so `component` needn't be a listener type and is never cast
      // down.
      if (static_cast<platform::components::Component*>(list.GetListner(i)) == component) {
        list.RemoveListner(list.GetListner(i));
        break;
      }
    }
  }
}

}  // namespace qv::olap
