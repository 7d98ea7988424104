// A calendar event: a live object over one record of the calendar storage, with its
// cached derived values, its pattern and exception chain, its group, task links and
// resources.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "calendar/storage/record_stream.h"
#include "calendar/time/recurrence.h"

namespace qv::cal {

class CustomSchedulerStorage;
class EventConflictsInfo;
class EventGroupItems;
class EventLinks;
class FilteredEventList;
class EventList;
class SchedulerEvent;
class StorageResourceItem;
enum class EventRelation : uint8_t;

enum class EventType : uint8_t { etNone, etPattern, etOccurrence, etException, etCustom };

enum class EventTaskStatus : uint8_t {
  tsNotStarted,
  tsInProgress,
  tsComplete,
  tsWaiting,
  tsDeferred
};

// The storage's internal fields, in creation (column) order.
enum class InternalField : uint8_t {
  Caption,
  EventType,
  Finish,
  LabelColor,
  Location,
  Message,
  Options,
  ParentID,
  RecurrenceIndex,
  RecurrenceInfo,
  ReminderDate,
  ReminderMinutesBeforeStart,
  ResourceID,
  Start,
  State,
  ActualFinish,
  ActualStart,
  TaskComplete,
  TaskIndex,
  TaskLinks,
  TaskStatus,
  ReminderResourcesData,
  GroupID,
  kCount
};

// Option bits of the Options field.
inline constexpr int32_t kEventOptionAllDay = 1;
inline constexpr int32_t kEventOptionEnabled = 2;
inline constexpr int32_t kEventOptionReminder = 4;
inline constexpr int32_t kEventOptionCollapsed = 8;
inline constexpr int32_t kEventOptionIsGroup = 16;

struct EventCalculatedInfo {
  int32_t Options = 0;
  int32_t ActualStart = 0;
  int32_t ActualFinish = 0;
  cal::EventType EventType = cal::EventType::etNone;
  double Start = 0;
  double Finish = 0;
  double Duration = 0;
  int32_t DayStart = 0;
  int32_t DayFinish = 0;
  int32_t State = 0;
  core::Variant ResourceID;
  std::unordered_map<String, int32_t> ResourceIDHashTable;
  std::string RecurrenceInfo;
  bool Visible = false;
};

// The recurrence pattern of an event, kept in its RecurrenceInfo field.
class EventRecurrenceInfo : public CustomRecurrenceInfo {
 public:
  explicit EventRecurrenceInfo(SchedulerEvent* event) : event_(event) {}
  double GetFinish() const override;
  double GetStart() const override;
  void SetFinish(double date) override;
  void SetStart(double date) override;
  std::unique_ptr<RecurrenceCalculator> CreateCalculator(double visibleStart,
                                                         double visibleFinish) const override;
  bool GetValue(std::string& value) const override;
  void SetValue(const std::string& value) override;
  bool IsOwnerRecurring() const override;
  bool OccurrencesOverlap(double nextStart, double previousFinish) const override;
  void Validate() override;
  // Fills `list` with the occurrences of the rule from `start`'s day to `finish`, exceptions
  // disregarded (an occurrence or exception starts at its pattern's start); true when any.
  bool CollectOccurrences(FilteredEventList& list, double start, double finish);
  SchedulerEvent* Event() const { return event_; }

 private:
  SchedulerEvent* event_;
};

class SchedulerEvent {
 public:
  // An event over a record (none: an empty event whose reads give Null).
  SchedulerEvent(CustomSchedulerStorage* storage, std::unique_ptr<EventRecord> record);
  // A new event (existingRecord false) starts editing with the default values.
  SchedulerEvent(CustomSchedulerStorage* storage, bool existingRecord);
  virtual ~SchedulerEvent();
  SchedulerEvent(const SchedulerEvent&) = delete;
  SchedulerEvent& operator=(const SchedulerEvent&) = delete;

  // Identity.
  virtual core::Variant GetID() const { return id_; }
  void SetID(const core::Variant& id);
  virtual int32_t Index() const { return index_; }
  CustomSchedulerStorage* Storage() const { return storage_; }
  void* Data() const { return data_; }
  void SetData(void* data) { data_ = data; }

  // Stored values.
  String Caption() const;
  void SetCaption(StringView v);
  String Location() const;
  void SetLocation(StringView v);
  String Message() const;
  void SetMessage(StringView v);
  cal::EventType EventType() const;
  void SetEventType(cal::EventType type);
  double Start();
  void SetStart(double v);
  double Finish();
  void SetFinish(double v);
  double Duration();
  void SetDuration(double v);
  double UTCStart();
  void SetUTCStart(double v);
  double UTCFinish();
  void SetUTCFinish(double v);
  bool AllDayEvent();
  void SetAllDayEvent(bool v);
  bool Enabled();
  void SetEnabled(bool v);
  bool IsGroup();
  void SetIsGroup(bool v);
  bool Reminder();
  void SetReminder(bool v);
  uint32_t LabelColor() const;
  void SetLabelColor(uint32_t v);
  uint32_t ActualLabelColor();
  int32_t State();
  void SetState(int32_t v);
  virtual int32_t ParentID() const;
  void SetParentID(const core::Variant& v);
  int32_t RecurrenceIndex() const;
  void SetRecurrenceIndex(int32_t v);
  core::Variant GroupID() const;
  double ReminderDate();
  void SetReminderDate(double v);
  int32_t ReminderMinutesBeforeStart() const;
  void SetReminderMinutesBeforeStart(int32_t v);
  core::Variant ResourceID();
  void SetResourceID(const core::Variant& v);
  int32_t ResourceIDCount();
  bool Shared();
  int32_t TaskComplete() const;
  void SetTaskComplete(int32_t v);
  EventTaskStatus TaskStatus() const;
  void SetTaskStatus(EventTaskStatus v);
  virtual int32_t TaskIndex() const;
  void SetTaskIndex(int32_t v);
  virtual bool ReadOnly();
  bool IsEditing() const { return editCount_ > 0; }
  bool IsDataValid() const { return isDataValid_; }
  // Setting false makes the cache stale for this event and every event that depends on it.
  void SetIsDataValid(bool v);
  bool IsModified() const { return isModified_; }
  int32_t ActualStart();
  int32_t ActualFinish();
  int32_t ValueCount() const;
  SchedulerEvent* Pattern() const { return pattern_; }
  void SetPattern(SchedulerEvent* pattern) { pattern_ = pattern; }
  SchedulerEvent* ParentGroup() const { return parentGroup_; }
  void SetParentGroup(SchedulerEvent* group);
  EventRecurrenceInfo& RecurrenceInfo() { return *recurrenceInfo_; }
  void SetRecurrenceInfo(const CustomRecurrenceInfo& info) { recurrenceInfo_->Assign(info); }
  virtual EventLinks& TaskLinks() { return *taskLinks_; }
  virtual EventList& TaskLinkOwners() { return *taskLinkOwners_; }
  virtual EventGroupItems& GroupItems() { return *groupItems_; }
  EventRecord* RecordHandle() const { return record_.get(); }
  EventRecord* EditingRecordHandle() const { return editingRecord_.get(); }
  bool SkipExceptions() const { return skipExceptions_; }
  void SetSkipExceptions(bool v) { skipExceptions_ = v; }
  SchedulerEvent* Link() const { return link_; }
  const EventCalculatedInfo& Info();
  // The shift between stored and shown times, in days.
  virtual double TimeBias() const;

  // Field access.
  core::Variant GetValueDef(InternalField field, const core::Variant& def) const;
  core::Variant GetValueDefByIndex(int32_t index, const core::Variant& def) const;
  void SetValue(InternalField field, const core::Variant& value);
  void SetValueByFieldIndex(int32_t index, const core::Variant& value);
  // The record's value (never the editing copy); Null fields an exception shares with its
  // pattern come from the pattern.
  virtual core::Variant GetValueByIndex(int32_t index) const;
  virtual void SetValueByIndex(int32_t index, const core::Variant& value);
  core::Variant GetEditValue(int32_t index) const;
  void SetEditValue(int32_t index, const core::Variant& value);
  core::Variant GetCustomFieldValueByIndex(int32_t index) const;
  core::Variant GetCustomFieldValueByName(StringView name) const;
  core::Variant GetCustomFieldValue(const class StorageField* field) const;
  void SetCustomFieldValueByIndex(int32_t index, const core::Variant& value);
  void SetCustomFieldValueByName(StringView name, const core::Variant& value);
  void SetCustomFieldValue(const class StorageField* field, const core::Variant& value);

  // Editing.
  virtual void BeginEditing();
  virtual void EndEditing();
  void Cancel();
  void Post();
  virtual void Assign(const SchedulerEvent& source);
  virtual void AssignAttributes(SchedulerEvent& source, bool useSourceTime);
  virtual void AssignDefaultValues();

  // Times and occurrences.
  void MoveTo(double start);
  virtual bool CanMoveTo(double start);
  bool IsDayEvent(double date);
  bool IsAllDayOrLonger();
  bool IsRecurring() const;
  virtual bool IsFree();
  double GetOriginalDate();
  bool IsInDayRange(int32_t firstDay, int32_t lastDay);
  void GetStartFinish(double& start, double& finish);
  bool HasExceptions() const;
  // The exception chain of a pattern, in chain order (empty for other kinds).
  std::vector<SchedulerEvent*> GetRecurrenceChain() const;
  SchedulerEvent* FindException(int32_t recurrenceIndex) const;
  // A new unposted occurrence on `date`'s day, or the chained event there; null when the
  // pattern has none that day.
  SchedulerEvent* GetOccurrence(double date);
  virtual void Delete();
  void DeleteExceptions();
  void RemoveRecurrence();
  void AddException(SchedulerEvent* event);
  void CalculateActualTimeRange();
  void UpdatePatternActualTimeRange();

  // Resources.
  void ShareWithResource(StorageResourceItem* item);
  void ShareWithResource(const core::Variant& resourceID);
  void UnshareWithResource(StorageResourceItem* item);
  void UnshareWithResource(const core::Variant& resourceID);
  bool IsSharedWithResource(const StorageResourceItem* item);
  bool IsSharedWithResource(const core::Variant& resourceID);
  void ReplaceResourceID(const core::Variant& resourceID);
  core::Variant GetResourceIDs(int32_t index);
  StorageResourceItem* GetResourceItem();
  bool IsResourceEvent(const StorageResourceItem* item, bool allowUnassigned);
  bool HasReminderForResourceID(const core::Variant& resourceID);
  String GetResourcesText();

  // Groups and task timing.
  bool HasAsParentGroup(const SchedulerEvent* event) const;
  bool HasChildren();
  virtual bool IsGroupChild(SchedulerEvent* event);
  void UpdateParentGroup();
  void GetValidTaskTimeRange(double& start, double& finish);
  virtual void CalculateValidTaskTimeRange(double& start, double& finish);
  double GetCompletedTime();
  void GetValidTaskTimeRangeByRelation(EventRelation relation, SchedulerEvent* owner, double& start,
                                       double& finish);
  virtual void InternalMoveTo(double start);

  // Task links.
  bool AllowLink(const SchedulerEvent* event) const;
  bool CanLink(const SchedulerEvent* event) const;
  virtual bool GetTaskLinkOwnerRelation(SchedulerEvent* owner, EventRelation& relation);
  virtual void ValidateTaskLinks();
  void RemoveLinksTo(const SchedulerEvent* event);
  virtual void RemoveFromLinkOwners();
  void TaskLinksChanged(EventLinks& links);
  void LoadTaskLinks();
  void ResetLinksAndGroup();
  bool IsEventLinked(SchedulerEvent* header);

  // Conflicts: whether another busy event overlaps this one (for a pattern, within 30 days
  // after its finish), and the full search with free time.
  bool Conflicts(bool exceptEventsWithoutResources);
  std::unique_ptr<EventConflictsInfo> CreateConflictsInfo(bool exceptEventsWithoutResources);

 protected:
  void CalculateInfo();
  virtual void InvalidateDependents();
  virtual void PrepareEventType(cal::EventType type);
  // Option bit write; true when the bit changed.
  bool SetOption(int32_t bit, bool on);
  void RefreshReminderResources();
  void ChangeTaskComplete(int32_t value, bool withStatus);
  void ChangeTaskStatus(EventTaskStatus status, bool withCompletion);
  void PostChanges();
  bool IsNew() const;
  int32_t FieldIndex(InternalField field) const;
  void AddGroupChild(SchedulerEvent* child);
  void RemoveGroupChild(SchedulerEvent* child);
  void WriteRecordValue(EventRecord* record, int32_t index, const core::Variant& value);

 private:
  friend class CustomSchedulerStorage;
  friend class SchedulerControlEvent;
  friend class SchedulerStorage;
  friend class EventItemLink;
  friend class EventLinks;
  friend class EventList;
  friend class DoublyLinkedEventList;
  void CreateSubObjects();
  void FreeRecords();
  bool ReadsOtherEvents() const;
  void AppendReadEvents(std::vector<SchedulerEvent*>& out);
  void RefreshReadEvents();

  std::unique_ptr<EventGroupItems> groupItems_;
  core::Variant id_;
  bool isDataValid_ = false;
  bool isModified_ = false;
  SchedulerEvent* link_ = nullptr;
  SchedulerEvent* parentGroup_ = nullptr;
  bool skipExceptions_ = false;
  CustomSchedulerStorage* storage_;
  int32_t prevTaskComplete_ = 0;
  std::unique_ptr<EventRecurrenceInfo> recurrenceInfo_;
  void* data_ = nullptr;
  int32_t editCount_ = 0;
  std::unique_ptr<EventRecord> editingRecord_;
  SchedulerEvent* pattern_ = nullptr;
  std::unique_ptr<EventRecord> record_;
  EventCalculatedInfo info_;
  int32_t index_ = -1;
  bool isDeletion_ = false;
  std::unique_ptr<EventLinks> taskLinks_;
  std::unique_ptr<EventList> taskLinkOwners_;
  // The storage's bookkeeping: listed among the new events; left the lists (removal
  // pending compaction).
  bool isNew_ = false;
  bool removed_ = false;
};

}  // namespace qv::cal
