// The list that holds the children of a component and reports every change to it.
#pragma once

#include "platform/components/pointer_list.h"

namespace qv::report {

class Component;
class ReportComponent;

enum class ListSearchDirection : uint8_t { FromBeginning, FromEnd };

// The ordered children of a component (not owned). Every addition, extraction and
// deletion goes to the owning component (none while it has none); removals search from
// the end while the owning component clears itself.
class ObjectsNotifyList : public platform::components::PointerList {
 public:
  ObjectsNotifyList() = default;
  ~ObjectsNotifyList() override;
  core::String ClassName() const override { return u"TrpObjectsNotifyList"; }

  Component* Get(int32_t index) const { return static_cast<Component*>(PointerList::Get(index)); }
  void Put(int32_t index, Component* item) { PointerList::Put(index, item); }
  ReportComponent* GetReportComponent(int32_t index) const;
  void SetReportComponent(int32_t index, ReportComponent* component);
  // Removes the first occurrence found in Direction; answers its former index or -1.
  int32_t Remove(void* item);

  ListSearchDirection Direction() const { return direction_; }
  void SetDirection(ListSearchDirection direction) { direction_ = direction; }

  // The component told of each change; null: none is.
  Component* NotifiedOwner() const { return owner_; }
  void SetNotifiedOwner(Component* owner) { owner_ = owner; }

 protected:
  void Notify(void* item, platform::components::ListNotification action) override;

 private:
  Component* owner_ = nullptr;
  ListSearchDirection direction_ = ListSearchDirection::FromBeginning;
};

}  // namespace qv::report
