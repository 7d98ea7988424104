// The notifying child list.
#include "reports/model/tree/objects_notify_list.h"

#include "reports/model/tree/component.h"
#include "reports/model/tree/report_component.h"

namespace qv::report {

// Passes list changes on to the owning component, if there is one, and lets a removal search from
// either end.
ObjectsNotifyList::~ObjectsNotifyList() {
  owner_ = nullptr;
}

ReportComponent* ObjectsNotifyList::GetReportComponent(int32_t index) const {
  return dynamic_cast<ReportComponent*>(Get(index));
}

void ObjectsNotifyList::SetReportComponent(int32_t index, ReportComponent* component) {
  // The cast to Component comes before the pointer turns into void*, because Get casts the stored
  // address straight back to Component.
  PointerList::Put(index, static_cast<Component*>(component));
}

int32_t ObjectsNotifyList::Remove(void* item) {
  if (direction_ == ListSearchDirection::FromBeginning) return PointerList::Remove(item);
  void* const* items = List();
  // Finds the last occurrence, so a component clearing itself from the end meets its item at once.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (items[i] == item) {
      Delete(i);
      return i;
    }
  return -1;
}

void ObjectsNotifyList::Notify(void* item, platform::components::ListNotification action) {
  if (owner_) owner_->ObjectListNotify(item, action);
}

}  // namespace qv::report
