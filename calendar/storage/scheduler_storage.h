// The calendar storage: every event of a calendar with its fields and records, the
// resources, the link to a holidays component, update batches with change notices, event
// IDs, the start-ordered index and the calendar document (".qvcal").
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "calendar/events/scheduler_event.h"
#include "calendar/holidays/holidays_listener.h"
#include "calendar/storage/event_lists.h"
#include "calendar/storage/storage_fields.h"

namespace qv::core {
class Stream;
}

namespace qv::cal {

// Events up to this long are found by a range query from this far before the range.
inline constexpr double kShortEventDays = 1.0;

class DataController;
class EditingEventInfoList;
class EventLinksController;
class Reminders;
class SchedulerHolidays;
class StorageResources;

// Listeners: the views, cached event lists and reminders of a storage.
class IStorageListener {
 public:
  virtual ~IStorageListener() = default;
  virtual void StorageChanged(CustomSchedulerStorage* storage) = 0;
  virtual void StorageRemoved(CustomSchedulerStorage* storage) = 0;
};

class IStorageListener2 : public IStorageListener {
 public:
  virtual void EventChanged(SchedulerEvent* event) = 0;
  virtual void EventRemoved(SchedulerEvent* event) = 0;
};

// Handlers (sender, event, var handled) and the others of the storage.
using NotificationEvent = std::function<void(CustomSchedulerStorage*, SchedulerEvent*, bool&)>;
using EventIntersectEvent =
    std::function<void(CustomSchedulerStorage*, SchedulerEvent*, SchedulerEvent*, bool&)>;
using FilterEventEvent = std::function<void(CustomSchedulerStorage*, SchedulerEvent*, bool&)>;

// The storage's behaviour; SchedulerStorage adds event IDs and the document.
class CustomSchedulerStorage : public IHolidaysListener {
 public:
  CustomSchedulerStorage();
  ~CustomSchedulerStorage() override;
  CustomSchedulerStorage(const CustomSchedulerStorage&) = delete;
  CustomSchedulerStorage& operator=(const CustomSchedulerStorage&) = delete;

  // Batches and notices.
  void BeginUpdate();
  void EndUpdate();
  bool IsLocked() const;
  bool IsBusy() const;
  bool IsLoading() const { return isLoading_; }
  bool IsDestroying() const { return isDestroying_; }
  bool IsStructureUpdating() const { return structureUpdatingCount_ > 0; }
  void NotifyChanged();
  void FullRefresh();
  void RebuildEventStructure();
  void AddListener(IStorageListener* listener);
  void RemoveListener(IStorageListener* listener);
  bool HasListener(const IStorageListener* listener) const;

  // Events.
  SchedulerEvent* createEvent();
  void PostEvents();
  int32_t EventCount() const { return static_cast<int32_t>(eventsList_.Count()); }
  SchedulerEvent* GetEvent(int32_t index) const { return eventsList_.Item(index); }
  void SetEvent(int32_t index, const SchedulerEvent& event) { GetEvent(index)->Assign(event); }
  // Takes the resource out of every event it is shared with, in one batch (a resource the
  // user removed): an event of it alone is left without a resource. Null does nothing.
  void RemoveResourceFromEvents(const core::Variant& resourceID);
  // The first posted event whose ID equals `id` (none for Null), through an ID index.
  SchedulerEvent* GetEventByID(const core::Variant& id);
  void Clear();
  SchedulerEvent* CreateOccurrence(SchedulerEvent* pattern, double date, EventType type);
  void CalculateEventActualTimeRanges();
  // Posted events ordered by (start, finish, index); rebuilt when stale.
  const std::vector<SchedulerEvent*>& GetSortedList();
  const EventList& Events() const { return eventsList_; }
  const EventList& NewEvents() const { return newEvents_; }
  bool IsEventBeingDeleted(const SchedulerEvent* event) const;

  // Queries: the control events of a range (of one resource, or of any element of an array
  // of resources; Null for all), and the events whose reminders fall before `date` + 14 days.
  bool GetEvents(FilteredEventList& list, double start, double finish);
  bool GetEvents(FilteredEventList& list, const core::Variant& resourceID, double start,
                 double finish);
  bool GetReminderEvents(FilteredEventList& list, double date);
  // The first time at or after `start` where the event fits without conflicts; false (and
  // the event's own times) when it has none now or no place is found.
  bool FindAvailableTime(SchedulerEvent* event, bool exceptEventsWithoutResources, double& start,
                         double& finish);
  bool FindAvailableTime(double& start, double& finish, SchedulerEvent* excludedEvent,
                         double duration, bool exceptEventsWithoutResources,
                         const core::Variant& resourceID, bool allDay);
  bool FindAvailableAllDay(double& start, double& finish, double duration,
                           bool exceptEventsWithoutResources, const core::Variant& resourceID);
  bool IsEventEditing(const SchedulerEvent* event) const;

  // Fields.
  // An empty record of this storage's columns.
  std::unique_ptr<EventRecord> CreateRecord() const;
  StorageField* GetField(int32_t index) const { return fields_.at(size_t(index)); }
  int32_t FieldCount() const { return static_cast<int32_t>(fields_.size()); }
  StorageField* GetFieldByName(StringView name) const;
  StorageFields& CustomFields() { return *customFields_; }
  StorageFields& InternalFields() { return *internalFields_; }
  StorageField* InternalFieldRef(InternalField field) const {
    return internalFieldRefs_[static_cast<size_t>(field)];
  }
  // The fields an exception shares with its pattern.
  bool IsInheritedField(int32_t index) const;
  bool Active() const { return active_; }
  DataController& GetDataController() { return *dataController_; }

  // Resources, holidays, reminders, links, open edits.
  StorageResources& Resources() { return *resources_; }
  const StorageResources& Resources() const { return *resources_; }
  int32_t ResourceCount() const;
  core::Variant GetResourceID(int32_t index) const;
  String GetResourceName(int32_t index);
  Reminders& GetReminders() { return *reminders_; }
  EventLinksController& LinksController() { return *linksController_; }
  EditingEventInfoList& EditingEventInfos() { return *editingEventInfos_; }
  SchedulerHolidays* Holidays() const { return holidays_; }
  void SetHolidays(SchedulerHolidays* holidays);
  void GenerateHolidayEvents(const core::Variant& resourceID);
  bool GetHolidayNamesByDate(double date, String& names, bool onlyVisible = true);
  void PopulateHolidayDates(DateList& list, double start, double finish, bool onlyVisible = true,
                            bool clearList = true);
  void HolidaysChanged(SchedulerHolidays* sender) override;
  void HolidaysRemoved(SchedulerHolidays* sender) override;
  void InitRestore();
  void DoneRestore();

  // Times.
  bool StoreUsingGlobalTime() const { return storeUsingGlobalTime_; }
  void SetStoreUsingGlobalTime(bool value);
  double TimeBias() const { return timeBias_; }
  bool UseActualTimeRange() const { return useActualTimeRange_; }
  void SetUseActualTimeRange(bool v) { useActualTimeRange_ = v; }
  bool IsActualTimeRangeUsed() const;
  const String& StoringName() const { return storingName_; }
  void SetStoringName(StringView name) { storingName_ = String(name); }
  const String& Name() const { return name_; }
  void SetName(StringView name) { name_ = String(name); }

  // Availability of the optional fields (every field of this storage is active).
  bool IsActive() const { return true; }
  bool IsCaptionAvailable() const { return true; }
  bool IsLabelColorAvailable() const { return true; }
  bool IsLocationAvailable() const { return true; }
  bool IsMessageAvailable() const { return true; }
  bool IsRecurrenceAvailable() const;
  bool IsReminderAvailable() const { return true; }
  bool IsReminderByResourceAvailable() const;
  bool IsStateAvailable() const { return true; }
  bool IsEventSharingAllowed() const { return true; }
  bool CheckRequiredFields() const { return true; }

  // Handlers.
  NotificationEvent OnEventDeleted;
  NotificationEvent OnEventInserted;
  NotificationEvent OnEventModified;
  EventIntersectEvent OnEventIntersect;
  void SetOnFilterEvent(FilterEventEvent handler);
  const FilterEventEvent& OnFilterEvent() const { return onFilterEvent_; }

  // Virtual hooks.
  virtual bool DoFilterEvent(SchedulerEvent* event);
  virtual bool DoEventIntersect(SchedulerEvent* event1, SchedulerEvent* event2);

 protected:
  virtual core::Variant GenerateEventID(EventRecord* record);
  virtual bool DoDeleteEvent(SchedulerEvent* event);
  virtual bool DoEventDeleted(SchedulerEvent* event);
  virtual bool DoEventInserted(SchedulerEvent* event);
  virtual bool DoEventModified(SchedulerEvent* event);
  void CreateInternalFields(double version);
  void RemoveNewerInternalFields(double version);
  void MoveEventsToRecords();
  void MoveRecordsToEvents();
  void DestroyAllEvents();
  void ClearDeletedEvents();
  void UpdateEventIndexes();
  int64_t& EventIDCounter() { return eventIDCounter_; }
  EventList& MutableEvents() { return eventsList_; }
  // Leaves `event` in the posted and new lists marked as removed; compacted later.
  void CompactEventLists();

 private:
  friend class SchedulerEvent;
  friend class StorageField;
  friend class StorageFields;
  friend class StorageResources;
  friend class SchedulerStorage;

  void CreateInternalField(InternalField id, ValueType type, bool isUnique);
  void AddField(StorageField* field);
  void RemoveField(StorageField* field);
  void ChangeFieldValueType(StorageField* field, ValueType type);
  void RenumberFields();
  void NotifyListeners(SchedulerEvent* event, bool removed, bool onlyWhenUnlocked);
  void RefreshReminders();
  void EventRemovedStep(SchedulerEvent* event);
  void DoPostEvent(SchedulerEvent* event);
  void DoPostEditingData(SchedulerEvent* event);
  void DoCancelEvent(SchedulerEvent* event);
  void FinishEventEdit(SchedulerEvent* event);
  void SetEventValue(SchedulerEvent* event, int32_t index, const core::Variant& value);
  void LinkExceptionsToPatterns();
  void RemoveEventFromLists(SchedulerEvent* event);
  void CollectEvents(FilteredEventList& list, const core::Variant& resourceID, double start,
                     double finish);
  void InvalidateIDIndex() { idIndexValid_ = false; }

  bool active_ = true;
  std::unique_ptr<StorageFields> customFields_;
  std::unique_ptr<DataController> dataController_;
  std::unique_ptr<EditingEventInfoList> editingEventInfos_;
  SchedulerHolidays* holidays_ = nullptr;
  std::unique_ptr<StorageFields> internalFields_;
  bool isChanged_ = false;
  bool internalUpdate_ = false;
  std::unique_ptr<EventLinksController> linksController_;
  std::vector<IStorageListener*> listeners_;
  bool refreshNeeded_ = false;
  std::unique_ptr<Reminders> reminders_;
  std::unique_ptr<StorageResources> resources_;
  bool storeUsingGlobalTime_ = false;
  String storingName_;
  String name_;
  int32_t structureUpdatingCount_ = 0;
  double timeBias_ = 0;
  bool useActualTimeRange_ = false;
  FilterEventEvent onFilterEvent_;
  EventList deletedEvents_;
  int64_t eventIDCounter_ = 0;
  EventList eventsList_;
  std::vector<StorageField*> fields_;
  bool isLoading_ = false;
  bool isDestroying_ = false;
  EventList newEvents_;
  std::vector<SchedulerEvent*> sortedList_;
  // Positions in the sorted list of the patterns and of events longer than a day, which a
  // range query visits apart; the others start at most maxShortDuration_ before the range.
  std::vector<size_t> sortedApart_;
  double maxShortDuration_ = 0;
  bool sortedListValid_ = false;
  std::mutex sortedListLock_;
  int32_t lockCount_ = 0;
  StorageField* internalFieldRefs_[static_cast<size_t>(InternalField::kCount)] = {};
  // The ID index: text form of an ID to the posted events with that text, in list order.
  std::unordered_map<String, std::vector<SchedulerEvent*>> idIndex_;
  bool idIndexValid_ = false;
  // Set while Clear deletes many events: the posted list is compacted once at the end.
  bool bulkDeleting_ = false;
  bool listsNeedCompaction_ = false;
};

// The storage the program uses: integer event IDs from a counter and the calendar document.
class SchedulerStorage : public CustomSchedulerStorage {
 public:
  SchedulerStorage() = default;
  // Copies another storage's events through the document stream.
  void Assign(SchedulerStorage& source);
  // The document: a short header and the record stream.
  void SaveToStream(core::Stream& stream);
  void LoadFromStream(core::Stream& stream);
  // Saves through a temporary file, so a failed save keeps the old file.
  void SaveToFile(const String& fileName);
  void LoadFromFile(const String& fileName);
  int64_t NextEventID() const { return eventIDCounter_; }

  static constexpr double kDocumentVersion = 2011.2;

 protected:
  core::Variant GenerateEventID(EventRecord* record) override;

 private:
  // The version a stream holds (0: no record stream, -1: a header without one).
  double DetectStreamVersion(core::Stream& stream);
  void ReadDocument(core::Stream& stream);
};

}  // namespace qv::cal
