// The conflict search: the busy events that overlap an event or a time range of a resource,
// and the free time between them.
#pragma once

#include <memory>

#include "calendar/storage/event_lists.h"
#include "core/variant.h"

namespace qv::cal {

class SchedulerControlEventID;

// Owns its conflict list (displayed copies) and its free ranges.
class EventConflictsInfo {
 public:
  // The event's conflicts over its own times, with free time.
  EventConflictsInfo(SchedulerEvent* event, bool exceptEventsWithoutResources);
  // The event's conflicts over a range, without free time.
  EventConflictsInfo(SchedulerEvent* event, bool exceptEventsWithoutResources, double start,
                     double finish);
  // A range of a resource (or resources), with free time; `excludedEvent` never conflicts.
  EventConflictsInfo(CustomSchedulerStorage* storage, bool exceptEventsWithoutResources,
                     double start, double finish, const core::Variant& resourceID,
                     SchedulerEvent* excludedEvent);
  virtual ~EventConflictsInfo();
  EventConflictsInfo(const EventConflictsInfo&) = delete;
  EventConflictsInfo& operator=(const EventConflictsInfo&) = delete;

  virtual void Calculate(bool calculateFreeTime);

  FilteredEventList& ConflictEvents() { return conflictEvents_; }
  bool ExceptEventsWithoutResources() const { return exceptEventsWithoutResources_; }
  SchedulerEvent* Event() const { return event_; }
  bool HasConflicts() const { return conflictEvents_.Count() > 0; }
  bool HasFreeTime() const { return timeRanges_.Count() > 0; }
  CustomSchedulerStorage* Storage() const { return storage_; }
  cal::TimeRanges& TimeRanges() { return timeRanges_; }
  double Start() const { return start_; }
  double Finish() const { return finish_; }

 protected:
  bool IsConflictCandidate(SchedulerEvent* e);
  bool IsNotConflict(SchedulerEvent* e);
  void CalculateConflicts();
  void CalculateFreeTime();
  void AddFreeTimeRange(double a, double b);

 private:
  void Init(CustomSchedulerStorage* storage, bool except, double start, double finish,
            const core::Variant& resourceID);

  bool exceptEventsWithoutResources_ = false;
  FilteredEventList conflictEvents_;
  SchedulerEvent* excludedEvent_ = nullptr;
  SchedulerEvent* event_ = nullptr;
  CustomSchedulerStorage* storage_ = nullptr;
  cal::TimeRanges timeRanges_;
  std::unique_ptr<SchedulerControlEventID> excludedEventID_;
  std::unique_ptr<SchedulerControlEventID> eventID_;
  double start_ = 0;
  double finish_ = 0;
  core::Variant resourceID_ = core::Variant::Null();
};

// The same event, or events of one series (a pattern and its occurrences).
bool IsSameEventOrSeries(SchedulerEvent* a, SchedulerEvent* b);

}  // namespace qv::cal
