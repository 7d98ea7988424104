// Lists of events and the occurrence calculator of event patterns.
#pragma once

#include <functional>
#include <list>
#include <vector>

#include "calendar/time/recurrence.h"
#include "core/variant.h"

namespace qv::cal {

class CustomSchedulerStorage;
class SchedulerControlEvent;
class SchedulerEvent;

// An ordered list of events; owning or not as its user decides (DestroyItems frees them).
class EventList {
 public:
  EventList() = default;
  virtual ~EventList() = default;
  EventList(const EventList&) = delete;
  EventList& operator=(const EventList&) = delete;

  virtual int32_t Add(SchedulerEvent* event);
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
  OccurrenceCalculator(SchedulerEvent& event, double visibleStart, double visibleFinish,
                       bool calcForReminders = false);
  // A calculator positioned before the first occurrence.
  static std::unique_ptr<OccurrenceCalculator> Create(SchedulerEvent& event, double visibleStart,
                                                      double visibleFinish,
                                                      bool calcForReminders = false);

  bool GetCalcForReminders() const override { return calcForReminders_; }
  double GetOccurrenceDuration() const override;
  double GetPatternStart() const override;
  double OwnerTimeBias() const override;
  void Init() override;
  SchedulerEvent& GetEvent() const { return event_; }
  // The occurrence's start less the event's reminder advance.
  double ReminderStart() const { return occurrenceStart_ - reminderAdvanceTime_; }

  // The distances from the range to the nearest plain occurrences before and after it
  // (the largest date-time value where there is none).
  void CalcNearestOccurrenceIntervals(double start, double finish, double& intervalBefore,
                                      double& intervalAfter);

  // The control event last added for this pattern in a reminder list, and its position.
  SchedulerControlEvent* LastOccurrence = nullptr;
  int32_t LastOccurrencePos = -1;

 private:
  SchedulerEvent& event_;
  bool calcForReminders_;
  double reminderAdvanceTime_ = 0;
};

// Whether the next occurrence starts before the previous one ends (all-day events compare
// whole days).
bool OccurrencesOverlap(double nextStart, double previousFinish, SchedulerEvent& event);

// Whether an occurrence of a pattern may move from its old times to new ones.
enum class OccurrenceDateStatus { odsValid, odsOccupied, odsIntersectRange };
OccurrenceDateStatus ValidateTimeBoundsForOccurrence(SchedulerEvent& event, double oldStart,
                                                     double oldFinish, double newStart,
                                                     double newFinish);
// The message for a refused move (empty for odsValid).
String OccurrenceValidationMessage(SchedulerEvent& event, OccurrenceDateStatus status);
// The recurrence of the info's event in words, with its times ("Occurs every day effective
// ... from 10:00 to 11:00." in the long form).
String RecurrenceDescriptionText(CustomRecurrenceInfo& info, bool longForm);

// The indices of a pattern's exceptions and changed occurrences (none when it skips them).
std::vector<int32_t> ExceptionIndices(SchedulerEvent& pattern);

// The control events of a time range: plain events, changed occurrences and the
// occurrences patterns produce there, minus deleted and replaced ones. Owns its items.
class FilteredEventList : public EventList {
 public:
  FilteredEventList() = default;
  ~FilteredEventList() override;

  double Start() const { return start_; }
  double Finish() const { return finish_; }
  double Now() const { return now_; }
  void SetNow(double now) { now_ = now; }
  bool ReminderEventsOnly() const { return reminderEventsOnly_; }
  void SetReminderEventsOnly(bool v) { reminderEventsOnly_ = v; }
  bool ExceptEventsWithoutResources() const { return exceptEventsWithoutResources_; }
  void SetExceptEventsWithoutResources(bool v) { exceptEventsWithoutResources_ = v; }
  bool UseTimeRange() const { return useTimeRange_; }
  virtual void SetUseTimeRange(bool v) { useTimeRange_ = v; }
  CustomSchedulerStorage* Storage() const { return storage_; }
  SchedulerControlEvent* ControlEvent(int32_t index) const;
  // The first item whose ID equals `id`, or none.
  SchedulerControlEvent* FindEventByID(const core::Variant& id) const;

  // The query pipeline (the storage's GetEvents calls these).
  virtual bool CanAddEvent(SchedulerEvent*, int32_t) { return true; }
  // Sets the range; true when the old content is kept (never here).
  virtual bool PrepareRange(CustomSchedulerStorage* storage, const core::Variant& resourceID,
                            double start, double finish);
  virtual void EventsChanged() {}
  virtual bool AddEventWithOccurrences(SchedulerEvent* event, const core::Variant& resourceID,
                                       bool skipResourceTest);
  virtual SchedulerControlEvent* CreateControlEvent(SchedulerEvent* event);
  virtual double ListTimeBias() const;
  virtual double GetDaylightBias(double) const { return 0; }
  virtual void InitRange(CustomSchedulerStorage* storage, bool destroyItems, double start,
                         double finish);
  virtual void SetCheckRange(int32_t, int32_t) {}
  // Adds every occurrence of the pattern's rule in the range, exceptions disregarded.
  bool AddSeriesOccurrences(SchedulerEvent* pattern);

 protected:
  bool ResourceTest(SchedulerEvent* event, const core::Variant& resourceID, bool skip);
  bool AddSimpleEvent(SchedulerEvent* event, const core::Variant& resourceID, bool skip);
  bool AddPatternOccurrences(SchedulerEvent* pattern, const core::Variant& resourceID, bool skip);
  bool AddOccurrence(OccurrenceCalculator& calc, SchedulerEvent* pattern);
  SchedulerControlEvent* AddControlEvent(SchedulerEvent* event);
  void DestroyItem(SchedulerEvent* event) override;

  bool exceptEventsWithoutResources_ = false;
  double finish_ = 0;
  double now_ = 0;
  bool reminderEventsOnly_ = false;
  double start_ = 0;
  CustomSchedulerStorage* storage_ = nullptr;
  bool useTimeRange_ = true;
  bool ignoreExceptions_ = false;
};

// One displayed resource's distances to the nearest events outside the shown range.
struct ContentNavigationInfo {
  core::Variant ResourceID = core::Variant::Null();
  double IntervalBefore = kMaxDateTime;
  double IntervalAfter = kMaxDateTime;
};

class ContentNavigationCalculator {
 public:
  static void FindNavigationIntervals(CustomSchedulerStorage* storage,
                                      std::vector<ContentNavigationInfo>* infos, double start,
                                      double finish, bool withoutResources,
                                      bool showEventsWithoutResource, double scaleUnit);
};

}  // namespace qv::cal
