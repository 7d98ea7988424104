// Event lists and the occurrence calculator of event patterns.
#include "calendar/storage/event_lists.h"

#include <algorithm>
#include <cmath>

#include "calendar/events/scheduler_event.h"
#include "calendar/storage/scheduler_storage.h"

namespace qv::cal {

int32_t EventList::Add(SchedulerEvent* event) {
  items_.push_back(event);
  ItemAdded(event);
  return Count() - 1;
}

void EventList::DestroyItem(SchedulerEvent* event) {
  event->isDeletion_ = true;
  event->SetParentGroup(nullptr);
  delete event;
}

void EventList::DestroyItems() {
  std::vector<SchedulerEvent*> items;
  items.swap(items_);
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    (*it)->isDeletion_ = true;
    (*it)->SetParentGroup(nullptr);
  }
  for (auto it = items.rbegin(); it != items.rend(); ++it) delete *it;
}

void EventList::Delete(int32_t index) {
  items_.erase(items_.begin() + index);
}

void EventList::Remove(SchedulerEvent* event) {
  if (!items_.empty() && items_.back() == event) {
    items_.pop_back();
    return;
  }
  auto it = std::find(items_.begin(), items_.end(), event);
  if (it != items_.end()) items_.erase(it);
}

int32_t EventList::IndexOf(const SchedulerEvent* event) const {
  auto it = std::find(items_.begin(), items_.end(), event);
  return it == items_.end() ? -1 : static_cast<int32_t>(it - items_.begin());
}

void EventList::Sort(const std::function<bool(SchedulerEvent*, SchedulerEvent*)>& less) {
  std::stable_sort(items_.begin(), items_.end(), less);
}

DoublyLinkedEventList::Node DoublyLinkedEventList::Add(SchedulerEvent* event) {
  items_.push_back(event);
  return std::prev(items_.end());
}

void DoublyLinkedEventList::ForEach(const std::function<void(SchedulerEvent*)>& visit,
                                    bool forward) const {
  if (forward) {
    for (SchedulerEvent* e : items_) visit(e);
  } else {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) visit(*it);
  }
}

void DoublyLinkedEventList::FreeEvents() {
  std::list<SchedulerEvent*> items;
  items.swap(items_);
  for (auto it = items.rbegin(); it != items.rend(); ++it) delete *it;
}

bool DoublyLinkedEventList::Find(const SchedulerEvent* event, Node& node) {
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (*it == event) {
      node = it;
      return true;
    }
  }
  return false;
}

// The occurrence calculator.

OccurrenceCalculator::OccurrenceCalculator(SchedulerEvent& event, double visibleStart,
                                           double visibleFinish)
    : RecurrenceCalculator((event.EventType() != EventType::etPattern && event.Pattern())
                               ? event.Pattern()->RecurrenceInfo()
                               : event.RecurrenceInfo(),
                           visibleStart, visibleFinish),
      event_(event) {}

std::unique_ptr<OccurrenceCalculator> OccurrenceCalculator::Create(SchedulerEvent& event,
                                                                   double visibleStart,
                                                                   double visibleFinish) {
  auto calc = std::make_unique<OccurrenceCalculator>(event, visibleStart, visibleFinish);
  calc->Init();
  return calc;
}

double OccurrenceCalculator::GetOccurrenceDuration() const {
  return event_.Duration();
}

double OccurrenceCalculator::GetPatternStart() const {
  return event_.Start();
}

double OccurrenceCalculator::OwnerTimeBias() const {
  return event_.TimeBias();
}

void OccurrenceCalculator::Init() {
  RecurrenceCalculator::Init();
  SchedulerEvent* pattern = event_.Pattern();
  if (event_.EventType() != EventType::etPattern && pattern && pattern != &event_) {
    occurrenceStart_ =
        pattern->Start() - pattern->RecurrenceInfo().DisplayTimeBias() + event_.TimeBias();
    occurrenceFinish_ = occurrenceStart_ + pattern->Duration();
    actualStart_ = occurrenceStart_;
    index_ = -1;
  }
}

bool OccurrencesOverlap(double nextStart, double previousFinish, SchedulerEvent& event) {
  if (event.AllDayEvent()) return std::trunc(nextStart) < std::trunc(previousFinish);
  return previousFinish > nextStart;
}

}  // namespace qv::cal
