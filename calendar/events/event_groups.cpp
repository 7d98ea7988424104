// Event groups, the time calculator of grouped and linked events and the view helpers.
#include "calendar/events/event_groups.h"

#include <algorithm>

#include "calendar/events/resources.h"
#include "calendar/events/scheduler_event.h"
#include "calendar/storage/scheduler_storage.h"

namespace qv::cal {

// Keeps a group's children and works out the times of grouped and linked events. EventGroupItems
// passes a change of its expanded state to the storage and can invalidate or delete the children.
// EventTimeCalculator reads raw times, from the children if there are some and otherwise from the
// stored values less the time bias, then fits them into the valid range and rounds them. Start and
// Finish hold results only after Calculate has run.
void EventGroupItems::SetExpanded(bool value) {
  if (value == expanded_) return;
  expanded_ = value;
  if (event_ && event_->Storage()) event_->Storage()->NotifyChanged();
}

core::Variant EventGroupItems::ID() const {
  return event_ ? event_->GetID() : core::Variant::Null();
}

bool EventGroupItems::IsChild(const SchedulerEvent* event) const {
  return event && event->ParentGroup() == event_;
}

void EventGroupItems::UpdateItemsTime() {
  for (SchedulerEvent* child : items_) child->SetIsDataValid(false);
}

void EventGroupItems::DeleteChildren() {
  // A deleted child leaves the list: the next node is taken first.
  for (auto it = items_.begin(); it != items_.end();) {
    SchedulerEvent* child = *it;
    ++it;
    child->Delete();
  }
}

// A missing or non-numeric value counts as 0. The bias is taken from both ends and so cancels out:
// 10.5 to 10.75 gives 0.25 with any bias.
double EventTimeCalculator::StoredDuration() const {
  const double bias = event_.TimeBias();
  auto read = [&](InternalField f) {
    double d = 0;
    const core::Variant v = event_.GetValueDef(f, core::Variant(0.0));
    return v.TryAsDouble(d) ? d - bias : -bias;
  };
  return read(InternalField::Finish) - read(InternalField::Start);
}

double EventTimeCalculator::Duration() const {
  // The calculated times count only while the event's data is valid; until then the stored values
  // answer.
  return event_.IsDataValid() ? finish_ - start_ : StoredDuration();
}

double EventTimeCalculator::CalculateFinish() {
  if (event_.GroupItems().HasChildren()) {
    double finish = kMinDateTime;
    for (SchedulerEvent* child : event_.GroupItems().Snapshot())
      finish = std::max(finish, child->Finish());
    return finish;
  }
  double d = 0;
  const core::Variant v = event_.GetValueDef(InternalField::Finish, core::Variant(0.0));
  return (v.TryAsDouble(d) ? d : 0) - event_.TimeBias();
}

double EventTimeCalculator::CalculateStart() {
  if (event_.GroupItems().HasChildren()) {
    // Starts from a very late date, so that a child's start replaces it.
    double start = 2958465.9999999884;
    for (SchedulerEvent* child : event_.GroupItems().Snapshot())
      start = std::min(start, child->Start());
    return start;
  }
  double d = 0;
  const core::Variant v = event_.GetValueDef(InternalField::Start, core::Variant(0.0));
  return (v.TryAsDouble(d) ? d : 0) - event_.TimeBias();
}

void EventTimeCalculator::GetValidTimeRange(double& start, double& finish) {
  event_.GetValidTaskTimeRange(start, finish);
}

void EventTimeCalculator::DoCalculate() {
  finish_ = CalculateFinish();
  start_ = CalculateStart();
  // Taken from the stored values, as start_ and finish_ are about to move.
  const double duration = StoredDuration();
  double validStart = 0, validFinish = 0;
  GetValidTimeRange(validStart, validFinish);
  if (finish_ > validFinish) {
    finish_ = validFinish;
    start_ = validFinish - duration;
  }
  // The start limit is applied last and wins. With a valid range of 10 to 12 and a stored 11 to
  // 14, the finish limit gives 9 to 12, then the start limit gives 10 to 13, past the valid
  // finish.
  if (validStart > start_) {
    start_ = validStart;
    finish_ = validStart + duration;
  }
  auto& helper = GetDateTimeHelper();
  start_ = helper.RoundTime(start_);
  finish_ = helper.RoundTime(finish_);
}

bool CanMoveEvent(SchedulerEvent& event) {
  StorageResourceItem* item = event.GetResourceItem();
  return !item || item->CanModify();
}

bool CanResizeEvent(SchedulerEvent& event) {
  return CanResizeEventInResource(event, event.GetResourceItem());
}

bool CanResizeEventInResource(SchedulerEvent& event, StorageResourceItem* item) {
  if (item && !item->CanModify()) return false;
  // A group with children cannot be resized inside a resource, but can be where no resource item
  // is given.
  return !(item && event.HasChildren());
}

}  // namespace qv::cal
