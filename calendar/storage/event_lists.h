// Lists of events and the occurrence calculator of event patterns.
#pragma once

#include <functional>
#include <list>
#include <vector>

#include "calendar/time/recurrence.h"

namespace qv::cal {

class SchedulerEvent;

// An ordered list of events; owning or not as its user decides (DestroyItems frees them).
class EventList {
 public:
  EventList() = default;
  virtual ~EventList() = default;
  EventList(const EventList&) = delete;
  EventList& operator=(const EventList&) = delete;

  int32_t Add(SchedulerEvent* event);
  void Assign(const EventList& source) { items_ = source.items_; }
  // Drops the events and keeps them.
  void Clear() { items_.clear(); }
  // Frees the events, last to first: first all are marked as being deleted and leave their
  // groups, then they are freed.
  void DestroyItems();
  void Delete(int32_t index);
  void Remove(SchedulerEvent* event);
  int32_t IndexOf(const SchedulerEvent* event) const;
  SchedulerEvent* Item(int32_t index) const { return items_.at(size_t(index)); }
  SchedulerEvent* First() const { return items_.empty() ? nullptr : items_.front(); }
  SchedulerEvent* Last() const { return items_.empty() ? nullptr : items_.back(); }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  void Sort(const std::function<bool(SchedulerEvent*, SchedulerEvent*)>& less);
  std::vector<SchedulerEvent*>& Items() { return items_; }
  const std::vector<SchedulerEvent*>& Items() const { return items_; }

 protected:
  virtual void ItemAdded(SchedulerEvent*) {}
  virtual void DestroyItem(SchedulerEvent* event);

 private:
  std::vector<SchedulerEvent*> items_;
};

// A doubly linked list of events (a group's children).
class DoublyLinkedEventList {
 public:
  using Node = std::list<SchedulerEvent*>::iterator;
  virtual ~DoublyLinkedEventList() = default;

  Node Add(SchedulerEvent* event);
  void Remove(Node node) { items_.erase(node); }
  // Visits the events first to last, or last to first.
  void ForEach(const std::function<void(SchedulerEvent*)>& visit, bool forward) const;
  // Frees every event, last to first, then empties the list.
  void FreeEvents();
  SchedulerEvent* First() const { return items_.empty() ? nullptr : items_.front(); }
  SchedulerEvent* Last() const { return items_.empty() ? nullptr : items_.back(); }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  bool Find(const SchedulerEvent* event, Node& node);
  std::vector<SchedulerEvent*> Snapshot() const { return {items_.begin(), items_.end()}; }

 protected:
  std::list<SchedulerEvent*> items_;
};

// The occurrence calculator of an event's pattern. For an exception or changed occurrence
// the walk starts at its pattern's start.
class OccurrenceCalculator : public RecurrenceCalculator {
 public:
  OccurrenceCalculator(SchedulerEvent& event, double visibleStart, double visibleFinish);
  // A calculator positioned before the first occurrence.
  static std::unique_ptr<OccurrenceCalculator> Create(SchedulerEvent& event, double visibleStart,
                                                      double visibleFinish);

  double GetOccurrenceDuration() const override;
  double GetPatternStart() const override;
  double OwnerTimeBias() const override;
  void Init() override;
  SchedulerEvent& GetEvent() const { return event_; }

 private:
  SchedulerEvent& event_;
};

// Whether the next occurrence starts before the previous one ends (all-day events compare
// whole days).
bool OccurrencesOverlap(double nextStart, double previousFinish, SchedulerEvent& event);

}  // namespace qv::cal
