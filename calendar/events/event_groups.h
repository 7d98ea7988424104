// Event groups: a group's children, the calculator of the times of grouped and linked
// events, and the view helpers that decide whether an event may be moved or resized.
#pragma once

#include "calendar/storage/event_lists.h"
#include "core/variant.h"

namespace qv::cal {

class StorageResourceItem;

class EventGroupItems : public DoublyLinkedEventList {
 public:
  explicit EventGroupItems(SchedulerEvent* event) : event_(event) {}
  SchedulerEvent* Event() const { return event_; }
  bool Expanded() const { return expanded_; }
  void SetExpanded(bool value);
  bool HasChildren() const { return Count() > 0; }
  core::Variant ID() const;
  bool IsChild(const SchedulerEvent* event) const;
  // Invalidates every child's cached information.
  void UpdateItemsTime();
  void DeleteChildren();

 private:
  SchedulerEvent* event_;
  bool expanded_ = true;
};

// The start and finish of a group (spanning its children) or of a linked event, kept inside
// the event's valid task time range.
class EventTimeCalculator {
 public:
  explicit EventTimeCalculator(SchedulerEvent& event) : event_(event) {}
  virtual ~EventTimeCalculator() = default;
  void Calculate() { DoCalculate(); }
  double Start() const { return start_; }
  double Finish() const { return finish_; }
  double Duration() const;
  SchedulerEvent& Event() const { return event_; }

 protected:
  virtual void DoCalculate();
  virtual double CalculateFinish();
  virtual double CalculateStart();
  virtual void GetValidTimeRange(double& start, double& finish);

 private:
  double StoredDuration() const;
  SchedulerEvent& event_;
  double start_ = 0;
  double finish_ = 0;
};

bool CanMoveEvent(SchedulerEvent& event);
bool CanResizeEvent(SchedulerEvent& event);
bool CanResizeEventInResource(SchedulerEvent& event, StorageResourceItem* item);

}  // namespace qv::cal
