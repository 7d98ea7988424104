// The event list a view keeps: its control events between queries (extended or trimmed as
// the view scrolls), the absolute items it lays out, its selection and the clones that
// follow the mouse while events are dragged. Edits made in a view are posted from here.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

#include "calendar/events/control_event.h"
#include "calendar/storage/event_lists.h"
#include "calendar/storage/scheduler_storage.h"

namespace qv::cal {

class CachedEventList;
class DateList;

// The selected control events of a cached list, kept by identity across refreshes.
class EventSelection {
 public:
  explicit EventSelection(CachedEventList* source) : source_(source) {}

  void Add(SchedulerControlEvent* event, ShiftState shift);
  void Clear();
  void Select(SchedulerControlEvent* event);
  bool IsSelected(SchedulerEvent* event) const;
  void Update();
  int32_t Count() const { return static_cast<int32_t>(events_.size()); }
  SchedulerControlEvent* Item(int32_t index) const { return events_.at(size_t(index)); }
  const std::vector<SchedulerControlEvent*>& Events() const { return events_; }

  std::function<void(SchedulerControlEvent*)> OnEventSelectionChanged;

 private:
  void SortKeys();
  void Changed(SchedulerControlEvent* event) {
    if (OnEventSelectionChanged) OnEventSelectionChanged(event);
  }

  std::vector<SchedulerControlEventID> keys_;
  std::vector<SchedulerControlEventID> pendingKeys_;
  std::vector<SchedulerControlEvent*> events_;
  CachedEventList* source_;
};

// The order of selection keys: plain events first (by ID), then recurring ones by pattern
// ID (by parent ID and ID without one), then by recurrence index.
int CompareSelectionKeys(const SchedulerControlEventID& a, const SchedulerControlEventID& b);

// The views' drawing order: all-day and longer events first, then by start, by later
// finish, by index.
bool CompareEventsForDisplay(SchedulerEvent* a, SchedulerEvent* b);

// Owns its items and clones; the view registers it as a listener of the storage.
class CachedEventList : public FilteredEventList,
                        public IStorageListener2,
                        public ISchedulerSelectionAdapter {
 public:
  CachedEventList();
  ~CachedEventList() override;

  int32_t AbsoluteCount() const { return static_cast<int32_t>(absoluteItems_.size()); }
  SchedulerControlEvent* AbsoluteItem(int32_t index) const {
    return absoluteItems_.at(size_t(index));
  }
  std::vector<SchedulerControlEvent*>& AbsoluteItemsList() { return absoluteItems_; }
  bool AlwaysShowSelectedEvent() const { return alwaysShowSelectedEvent_; }
  void SetAlwaysShowSelectedEvent(bool v) { alwaysShowSelectedEvent_ = v; }
  int32_t TimeZone() const { return timeZone_; }
  void SetTimeZone(int32_t v) { timeZone_ = v; }
  bool DaylightSaving() const { return daylightSaving_; }
  void SetDaylightSaving(bool v) { daylightSaving_ = v; }
  FilteredEventList& Clones() { return clones_; }
  bool NeedForceUpdate() const { return needForceUpdate_; }
  void SetNeedForceUpdate(bool v) { needForceUpdate_ = v; }
  bool ShowEventsWithoutResource() const;
  void SetShowEventsWithoutResource(bool v);
  double SelStart() const { return selStart_; }
  void SetSelStart(double v);
  double SelFinish() const { return selFinish_; }
  void SetSelFinish(double v);
  EventSelection& Selection() { return selection_; }
  void SetUseTimeRange(bool v) override;

  // Storage listener.
  void StorageChanged(CustomSchedulerStorage*) override { needForceUpdate_ = true; }
  void StorageRemoved(CustomSchedulerStorage*) override {}
  void EventChanged(SchedulerEvent*) override {}
  void EventRemoved(SchedulerEvent* event) override;

  // Selection adapter.
  void Add(SchedulerControlEvent* event, ShiftState shift) override;
  void Clear() override { selection_.Clear(); }
  // For drawing: a clone always; a selected event while no clones exist or when selected
  // events stay shown.
  bool IsSelected(SchedulerControlEvent* event) override;
  void Update() override { selection_.Update(); }

  int32_t Add(SchedulerEvent* event) override;
  void Sort(const std::function<bool(SchedulerEvent*, SchedulerEvent*)>& less);

  // Events made and edited in the view.
  SchedulerControlEvent* CreateEvent(bool insertToList);
  void DeleteEvent(SchedulerControlEvent* event);
  void BeforeEditing(SchedulerControlEvent* event, bool inPlace) { event->SetIsEditing(inPlace); }
  void AfterEditing(SchedulerControlEvent* event) { event->SetIsEditing(false); }
  void PostEvent(SchedulerControlEvent* event);

  // Drag clones.
  void BeforeUpdate();
  bool CalculateNecessaryDate(double& minDate, double& maxDate);
  void CreateClones();
  void CancelClones();
  void DeleteClone(SchedulerControlEvent* clone);
  void PostClones(bool copy);

  // Extraction.
  void ExtractEvents(std::vector<SchedulerControlEvent*>& list, double date);
  void ExtractEventsByResource(std::vector<SchedulerControlEvent*>& list,
                               const StorageResourceItem* resource, bool allowUnassigned);
  void ExtractUsedDays(DateList& list);

  // Conflicts among the shown events.
  bool HasConflict(bool isDragCopy, bool startDrag);
  bool HasIntersection(SchedulerEvent* event);
  bool HasIntersection(const std::vector<SchedulerControlEvent*>& list);
  bool HasIntersection(const std::vector<SchedulerControlEvent*>& list1,
                       const std::vector<SchedulerEvent*>& list2, bool excludeEquals);

  // The query pipeline.
  bool CanAddEvent(SchedulerEvent* event, int32_t recurrenceIndex) override;
  bool PrepareRange(CustomSchedulerStorage* storage, const core::Variant& resourceID, double start,
                    double finish) override;
  void EventsChanged() override;
  bool AddEventWithOccurrences(SchedulerEvent* event, const core::Variant& resourceID,
                               bool skipResourceTest) override;
  double ListTimeBias() const override { return timeBias_; }
  double GetDaylightBias(double date) const override;
  void InitRange(CustomSchedulerStorage* storage, bool destroyItems, double start,
                 double finish) override;
  void SetCheckRange(int32_t start, int32_t finish) override {
    checkStart_ = start;
    checkFinish_ = finish;
  }

 protected:
  void ItemAdded(SchedulerEvent* event) override;
  void DestroyItem(SchedulerEvent* event) override;
  virtual void PostClone(SchedulerControlEvent* clone, bool copy);
  virtual void PostCloneAs(SchedulerControlEvent* event, bool copy, EventType type);

 private:
  void PopulateAbsoluteItems();
  bool IsEventOfVisibleResource(SchedulerEvent* event);
  bool EventsIntersect(SchedulerEvent* a, SchedulerEvent* b);
  void Forget(SchedulerEvent* event);
  // Clones made from `item` (every clone for none) lose their source before it is freed.
  void DetachClonesFrom(SchedulerEvent* item);
  void DestroyAll();

  std::vector<SchedulerControlEvent*> absoluteItems_;
  std::mutex absoluteLock_;
  bool alwaysShowSelectedEvent_ = false;
  FilteredEventList clones_;
  bool daylightSaving_ = false;
  std::unordered_set<SchedulerEvent*> dictionary_;
  // (source, recurrence index) of the occurrences and changed occurrences held.
  std::set<std::pair<SchedulerEvent*, int32_t>> occurrenceKeys_;
  SchedulerEvent* newEvent_ = nullptr;
  double selStart_ = 0, selFinish_ = 0;
  EventSelection selection_;
  bool showEventsWithoutResource_ = true;
  double timeBias_ = 0;
  int32_t timeZone_ = -1;
  core::Variant resourceID_ = core::Variant::Null();
  int32_t beforePostCount_ = 0;
  int32_t changeRef_ = 0;
  int32_t checkStart_ = 1, checkFinish_ = 0;
  bool expandedTimeRange_ = false;
  bool hasClones_ = false;
  double maxNecessaryDate_ = 0, minNecessaryDate_ = 0;
  bool needForceUpdate_ = false;
};

}  // namespace qv::cal
