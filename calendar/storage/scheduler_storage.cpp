// The calendar storage: fields and records, batches and notices, posting and deleting
// events, the event structure and the sorted index.
#include "calendar/storage/scheduler_storage.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "calendar/events/editing_event_infos.h"
#include "calendar/events/event_groups.h"
#include "calendar/events/resources.h"
#include "calendar/events/task_links.h"
#include "calendar/holidays/holidays.h"
#include "calendar/storage/data_controller.h"
#include "calendar/storage/reminders.h"
#include "calendar/time/scheduler_exception.h"
#include "platform/threading/parallel_visit.h"

namespace qv::cal {

namespace scheduler_storage_detail {

// Keeps a calendar's events and the field layout of their records, and takes events from creation
// through posting to deletion. A created event waits in newEvents_, posting moves it to
// eventsList_, and deletion marks it and lists it in deletedEvents_ until the outermost EndUpdate
// destroys it. Batches nest: the closing EndUpdate posts waiting events, clears deleted ones,
// rebuilds the relations between events and sends the change notice held back meanwhile. The
// sorted list and the ID index are caches that changes mark as stale and the next reader builds
// again.
struct InternalFieldDef {
  InternalField Id;
  ValueType Type;
  bool IsUnique;
  double Since;
};

// The order here is the order of creation and so decides the indexes of the internal fields.
// DetectStreamVersion relies on the totals per version (15, 17, 22), so rows must not be added to
// or taken from the older versions.
constexpr InternalFieldDef kInternalFields[] = {
    {InternalField::Caption, ValueType::String, true, 1.0},
    {InternalField::EventType, ValueType::Integer, true, 1.0},
    {InternalField::Finish, ValueType::DateTime, true, 1.0},
    {InternalField::LabelColor, ValueType::Integer, true, 1.0},
    {InternalField::Location, ValueType::String, true, 1.0},
    {InternalField::Message, ValueType::String, true, 1.0},
    {InternalField::Options, ValueType::Integer, true, 1.0},
    {InternalField::ParentID, ValueType::Integer, true, 1.0},
    {InternalField::RecurrenceIndex, ValueType::Integer, false, 1.0},
    {InternalField::RecurrenceInfo, ValueType::Variant, false, 1.0},
    {InternalField::ReminderDate, ValueType::DateTime, true, 1.0},
    {InternalField::ReminderMinutesBeforeStart, ValueType::Integer, true, 1.0},
    {InternalField::ResourceID, ValueType::Variant, false, 1.0},
    {InternalField::Start, ValueType::DateTime, true, 1.0},
    {InternalField::State, ValueType::Integer, true, 1.0},
    {InternalField::ActualFinish, ValueType::Integer, false, 2.0},
    {InternalField::ActualStart, ValueType::Integer, false, 2.0},
    {InternalField::TaskComplete, ValueType::Integer, false, 3.0},
    {InternalField::TaskIndex, ValueType::Integer, false, 3.0},
    {InternalField::TaskLinks, ValueType::Variant, false, 3.0},
    {InternalField::TaskStatus, ValueType::Integer, false, 3.0},
    {InternalField::ReminderResourcesData, ValueType::Variant, false, 3.0},
    {InternalField::GroupID, ValueType::Variant, false, 2011.2},
};

bool IsInheritedInternal(InternalField f) {
  switch (f) {
    case InternalField::Caption:
    case InternalField::LabelColor:
    case InternalField::Location:
    case InternalField::Message:
    case InternalField::Options:
    case InternalField::ReminderMinutesBeforeStart:
    case InternalField::State:
    case InternalField::ReminderDate:
    case InternalField::ReminderResourcesData:
      return true;
    // Times, IDs, recurrence, resource, group and task fields end here; a new internal field
    // counts as not inherited until it is listed above.
    default:
      return false;
  }
}

// Runs `finish` when leaving the scope, also through an exception.
template <typename F>
class ScopeExit {
 public:
  explicit ScopeExit(F f) : f_(std::move(f)) {}
  // Destructors are noexcept by default, so an exception from the function would end the program
  // without this. It still does when the scope is already being left through another exception.
  ~ScopeExit() noexcept(false) { f_(); }

 private:
  F f_;
};

}  // namespace scheduler_storage_detail

namespace ssd = scheduler_storage_detail;

// Lifetime.

CustomSchedulerStorage::CustomSchedulerStorage() {
  // Keeps IsBusy true while the parts and fields are created, so a change notice raised meanwhile
  // is only remembered and the reminders are not refreshed.
  isLoading_ = true;
  linksController_ = std::make_unique<EventLinksController>(this);
  resources_ = std::make_unique<StorageResources>(this);
  internalFields_ = std::make_unique<StorageFields>(this, false);
  customFields_ = std::make_unique<StorageFields>(this, true);
  dataController_ = std::make_unique<DataController>(this);
  editingEventInfos_ = std::make_unique<EditingEventInfoList>(this);
  reminders_ = std::make_unique<Reminders>(this);
  // A negative version passes no version test, so the whole table is created.
  CreateInternalFields(-1);
  isLoading_ = false;
}

CustomSchedulerStorage::~CustomSchedulerStorage() {
  // Goes out first, while the events and fields still exist for listeners that look at them.
  if (lockCount_ == 0) NotifyListeners(nullptr, true, false);
  // From here RemoveField leaves records alone and sends no notice, and EventRemovedStep stops
  // after telling the listeners.
  isDestroying_ = true;
  editingEventInfos_->FreeAll();
  DestroyAllEvents();
  customFields_.reset();
  internalFields_.reset();
  if (holidays_) holidays_->RemoveListener(this);
}

void CustomSchedulerStorage::DestroyAllEvents() {
  std::vector<SchedulerEvent*> all;
  for (auto* list : {&eventsList_, &newEvents_, &deletedEvents_}) {
    all.insert(all.end(), list->Items().begin(), list->Items().end());
    list->Clear();
  }
  // First every relation between the events is dropped, while all of them still exist.
  for (SchedulerEvent* e : all) {
    e->isDeletion_ = true;
    e->taskLinks_->Clear();
  }
  for (SchedulerEvent* e : all) {
    e->parentGroup_ = nullptr;
    e->groupItems_ = std::make_unique<EventGroupItems>(e);
    e->pattern_ = nullptr;
    e->link_ = nullptr;
  }
  // Patterns, chains, groups and task links are dropped by now, so the events can go in any order.
  for (SchedulerEvent* e : all) delete e;
  sortedList_.clear();
  idIndex_.clear();
}

// Fields.

void CustomSchedulerStorage::CreateInternalField(InternalField id, ValueType type, bool isUnique) {
  // An existing field is kept, which lets CreateInternalFields run again after a load and add just
  // what is missing.
  if (InternalFieldRef(id)) return;
  StorageField* field = internalFields_->Add();
  field->isUnique_ = isUnique;
  internalFieldRefs_[static_cast<size_t>(id)] = field;
  field->SetValueType(type);
}

void CustomSchedulerStorage::CreateInternalFields(double version) {
  for (const auto& def : ssd::kInternalFields) {
    // Version 2.0 skips the fields of 1.0 and 2.0 and creates those of 3.0 and 2011.2.
    if (version >= 0 && version >= def.Since) continue;
    CreateInternalField(def.Id, def.Type, def.IsUnique);
  }
}

void CustomSchedulerStorage::RemoveNewerInternalFields(double version) {
  // Only the fields of 3.0 and 2011.2 are removed: a 1.0 stream keeps the 2.0 fields, so its
  // field count never matches.
  for (auto it = std::rbegin(ssd::kInternalFields); it != std::rend(ssd::kInternalFields); ++it) {
    // For version 2.0 this removes six fields, for 3.0 only GroupID. Fields already gone are
    // passed over below.
    if (it->Since < 3.0 || version >= it->Since) continue;
    StorageField* field = InternalFieldRef(it->Id);
    if (!field) continue;
    internalFields_->Delete(internalFields_->IndexOf(field));
  }
}

// Puts the internal fields before the custom ones. A field's index is also the position of its
// value in EventRecord::Values, so records must be shifted whenever this changes the order.
void CustomSchedulerStorage::RenumberFields() {
  fields_.clear();
  for (int32_t i = 0; i < internalFields_->Count(); ++i)
    fields_.push_back(internalFields_->Item(i));
  if (customFields_)
    for (int32_t i = 0; i < customFields_->Count(); ++i) fields_.push_back(customFields_->Item(i));
  for (size_t i = 0; i < fields_.size(); ++i) fields_[i]->index_ = static_cast<int32_t>(i);
}

namespace {
// Visits the records of new and deleted events and those of running edits as well. One left out
// would keep its values at the old positions while the field indexes move on.
template <typename F>
void ForEachStorageRecord(EventList& a, EventList& b, EventList& c, F&& f) {
  for (EventList* list : {&a, &b, &c})
    for (SchedulerEvent* e : list->Items()) {
      if (e->RecordHandle()) f(*e->RecordHandle());
      if (e->EditingRecordHandle()) f(*e->EditingRecordHandle());
    }
}
}  // namespace

void CustomSchedulerStorage::AddField(StorageField* field) {
  if (std::find(fields_.begin(), fields_.end(), field) != fields_.end()) return;
  active_ = false;
  RenumberFields();
  const auto at = static_cast<size_t>(field->Index());
  const size_t count = fields_.size();
  ForEachStorageRecord(eventsList_, newEvents_, deletedEvents_, [&](EventRecord& r) {
    // A short record is first filled up to the old layout: when a fourth field is added, it gets 3
    // values, and the insertion makes 4.
    if (r.Values.size() + 1 < count) r.Values.resize(count - 1);
    r.Values.insert(r.Values.begin() + static_cast<std::ptrdiff_t>(std::min(at, r.Values.size())),
                    core::Variant());
  });
  active_ = true;
  NotifyChanged();
}

void CustomSchedulerStorage::RemoveField(StorageField* field) {
  auto it = std::find(fields_.begin(), fields_.end(), field);
  if (it == fields_.end()) return;
  // Clears the reference so that InternalFieldRef reports the field as missing and
  // CreateInternalField can create it again.
  for (auto& ref : internalFieldRefs_)
    if (ref == field) ref = nullptr;
  if (!isDestroying_) {
    // Must be read before the fields are renumbered below, because the records still follow the
    // old positions.
    const auto at = static_cast<size_t>(field->Index());
    ForEachStorageRecord(eventsList_, newEvents_, deletedEvents_, [&](EventRecord& r) {
      if (at < r.Values.size()) r.Values.erase(r.Values.begin() + static_cast<std::ptrdiff_t>(at));
    });
  }
  fields_.erase(it);
  for (size_t i = 0; i < fields_.size(); ++i) fields_[i]->index_ = static_cast<int32_t>(i);
  if (!isDestroying_) {
    // Cached data was read with the old layout, so the events have to read it again.
    for (EventList* list : {&eventsList_, &newEvents_, &deletedEvents_})
      for (SchedulerEvent* e : list->Items()) e->isDataValid_ = false;
    NotifyChanged();
  }
}

// Existing values are not converted: a new type empties the field in the records, and setting the
// same type does nothing.
void CustomSchedulerStorage::ChangeFieldValueType(StorageField* field, ValueType type) {
  if (field->valueType_ == type) return;
  field->valueType_ = type;
  const auto at = static_cast<size_t>(field->Index());
  ForEachStorageRecord(eventsList_, newEvents_, deletedEvents_, [&](EventRecord& r) {
    if (at < r.Values.size()) r.Values[at] = core::Variant();
  });
}

StorageField* CustomSchedulerStorage::GetFieldByName(StringView name) const {
  return customFields_->ItemByName(name);
}

bool CustomSchedulerStorage::IsInheritedField(int32_t index) const {
  if (index < 0 || index >= FieldCount()) return false;
  const StorageField* field = fields_[size_t(index)];
  // Custom fields count as inherited without exception; internal ones are looked up by their
  // reference. An index out of range gives false.
  if (field->Collection() == customFields_.get()) return true;
  for (size_t i = 0; i < static_cast<size_t>(InternalField::kCount); ++i)
    if (internalFieldRefs_[i] == field)
      return ssd::IsInheritedInternal(static_cast<InternalField>(i));
  return false;
}

std::unique_ptr<EventRecord> CustomSchedulerStorage::CreateRecord() const {
  auto record = std::make_unique<EventRecord>();
  record->Values.resize(fields_.size());
  return record;
}

bool CustomSchedulerStorage::IsActualTimeRangeUsed() const {
  return useActualTimeRange_ && InternalFieldRef(InternalField::ActualStart) &&
         InternalFieldRef(InternalField::ActualFinish);
}

bool CustomSchedulerStorage::IsRecurrenceAvailable() const {
  return InternalFieldRef(InternalField::RecurrenceIndex) &&
         InternalFieldRef(InternalField::RecurrenceInfo);
}

bool CustomSchedulerStorage::IsReminderByResourceAvailable() const {
  return reminders_ && InternalFieldRef(InternalField::ReminderResourcesData);
}

// Batches and notices.

void CustomSchedulerStorage::BeginUpdate() {
  ++lockCount_;
  dataController_->BeginUpdate();
  resources_->BeginUpdate();
}

void CustomSchedulerStorage::EndUpdate() {
  internalUpdate_ = true;
  {
    // Runs after the posting below, also when that throws, so the locks taken by BeginUpdate are
    // released either way.
    ssd::ScopeExit finish([this] {
      resources_->EndUpdate();
      if (lockCount_ > 0) --lockCount_;
      dataController_->EndUpdate();
      // Returns at once while a lock is left, so it has to come after both counts have gone down.
      RebuildEventStructure();
      editingEventInfos_->Update();
      internalUpdate_ = false;
    });
    // Tested before the count goes down: posting runs while the storage is still locked, and the
    // batch PostEvents opens raises the count to 2, so its EndUpdate does not come in here again.
    if (lockCount_ == 1) {
      PostEvents();
      ClearDeletedEvents();
    }
  }
  // Sends the one notice for the whole batch. In a nested batch NotifyChanged only notes the
  // change again.
  if (isChanged_) NotifyChanged();
}

bool CustomSchedulerStorage::IsLocked() const {
  return lockCount_ + dataController_->LockCount() > 0;
}

bool CustomSchedulerStorage::IsBusy() const {
  return isLoading_ || isDestroying_ || structureUpdatingCount_ > 0;
}

void CustomSchedulerStorage::NotifyChanged() {
  // While locked the change is only remembered, and the closing EndUpdate reports it.
  isChanged_ = IsLocked();
  if (isChanged_) return;
  NotifyListeners(nullptr, false, true);
  RefreshReminders();
}

void CustomSchedulerStorage::RefreshReminders() {
  if (IsBusy() || IsLocked() || isLoading_ || isDestroying_) return;
  if (reminders_) reminders_->Refresh();
}

void CustomSchedulerStorage::NotifyListeners(SchedulerEvent* event, bool removed,
                                             bool onlyWhenUnlocked) {
  if (onlyWhenUnlocked && lockCount_ > 0) return;
  // A copy, because a listener may add or remove listeners while it is called. The last one
  // registered is called first.
  const std::vector<IStorageListener*> listeners = listeners_;
  // Only the general change notice waits while the storage is busy; notices about single events
  // and removals go out.
  if (!event && !removed && (IsBusy() || internalUpdate_)) {
    isChanged_ = true;
    return;
  }
  for (auto it = listeners.rbegin(); it != listeners.rend(); ++it) {
    // Passes over a listener that an earlier one has removed during this round, since it may no
    // longer exist.
    if (std::find(listeners_.begin(), listeners_.end(), *it) == listeners_.end()) continue;
    if (event) {
      if (auto* l2 = dynamic_cast<IStorageListener2*>(*it)) {
        if (removed)
          l2->EventRemoved(event);
        else
          l2->EventChanged(event);
      }
    } else if (removed) {
      (*it)->StorageRemoved(this);
    } else {
      (*it)->StorageChanged(this);
    }
  }
}

void CustomSchedulerStorage::AddListener(IStorageListener* listener) {
  if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

bool CustomSchedulerStorage::HasListener(const IStorageListener* listener) const {
  return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
}

void CustomSchedulerStorage::RemoveListener(IStorageListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void CustomSchedulerStorage::SetOnFilterEvent(FilterEventEvent handler) {
  onFilterEvent_ = std::move(handler);
  NotifyChanged();
}

bool CustomSchedulerStorage::DoFilterEvent(SchedulerEvent* event) {
  bool accept = true;
  if (onFilterEvent_) onFilterEvent_(this, event, accept);
  return accept;
}

bool CustomSchedulerStorage::DoEventIntersect(SchedulerEvent* event1, SchedulerEvent* event2) {
  bool allow = false;
  if (OnEventIntersect) OnEventIntersect(this, event1, event2, allow);
  return allow;
}

// A true result from this hook or the next two stops the caller: DoDeleteEvent keeps the event,
// DoPostEvent skips the rest of posting, and SetEventValue puts the old value back.
bool CustomSchedulerStorage::DoEventDeleted(SchedulerEvent* event) {
  bool handled = false;
  if (OnEventDeleted) OnEventDeleted(this, event, handled);
  return handled;
}

bool CustomSchedulerStorage::DoEventInserted(SchedulerEvent* event) {
  bool handled = false;
  if (OnEventInserted) OnEventInserted(this, event, handled);
  return handled;
}

bool CustomSchedulerStorage::DoEventModified(SchedulerEvent* event) {
  bool handled = false;
  if (OnEventModified) OnEventModified(this, event, handled);
  return handled;
}

// The event structure.

void CustomSchedulerStorage::LinkExceptionsToPatterns() {
  // Collects exceptions by the text of their parent ID, so each pattern finds its own with one
  // lookup instead of a walk through the whole list.
  std::unordered_map<String, std::vector<SchedulerEvent*>> byParent;
  std::vector<SchedulerEvent*> patterns;
  auto& items = eventsList_.Items();
  for (size_t i = 0; i < items.size(); ++i) {
    SchedulerEvent* e = items[i];
    e->isDataValid_ = false;
    e->index_ = static_cast<int32_t>(i);
    const EventType type = e->EventType();
    if (type == EventType::etException || type == EventType::etCustom) {
      // Links from an earlier run are dropped first; an exception whose pattern is not found below
      // stays without one.
      e->link_ = nullptr;
      e->pattern_ = nullptr;
      byParent[core::VariantToText(e->GetValueDef(InternalField::ParentID, core::Variant::Null()))]
          .push_back(e);
    } else if (type == EventType::etPattern) {
      e->link_ = nullptr;
      patterns.push_back(e);
    }
  }
  for (SchedulerEvent* p : patterns) {
    auto it = byParent.find(core::VariantToText(p->GetID()));
    if (it == byParent.end()) continue;
    SchedulerEvent* tail = nullptr;
    for (SchedulerEvent* e : it->second) {
      e->pattern_ = p;
      // The chain starts at the pattern's link_ and runs on through the link_ of each exception.
      // Indexes 2, 5, 1 in list order make 2 the head, put 5 behind the tail and 1 in front,
      // giving 1, 2, 5. The comparison is with the head alone.
      if (!p->link_) {
        p->link_ = e;
        tail = e;
      } else if (p->link_->RecurrenceIndex() < e->RecurrenceIndex()) {
        tail->link_ = e;
        tail = e;
      } else {
        e->link_ = p->link_;
        p->link_ = e;
      }
    }
  }
}

void CustomSchedulerStorage::RebuildEventStructure() {
  // Locked calls can be dropped because EndUpdate comes here again when the last lock goes.
  if (IsLocked() || (reminders_ && reminders_->IsUpdatingReminderList())) return;
  if (reminders_) reminders_->StopTimers();
  CompactEventLists();
  LinkExceptionsToPatterns();
  // Makes IsBusy true, so general change notices raised while links are loaded are only
  // remembered.
  ++structureUpdatingCount_;
  {
    ssd::ScopeExit done([this] { --structureUpdatingCount_; });
    sortedList_.clear();
    sortedListValid_ = false;
    // All events are reset before the first one loads its links; in a single loop a later reset
    // could drop a relation that an earlier event has just made.
    for (SchedulerEvent* e : eventsList_.Items()) e->ResetLinksAndGroup();
    for (SchedulerEvent* e : eventsList_.Items()) e->LoadTaskLinks();
  }
  // Has to follow the scope above, since RefreshReminders does nothing while the structure counter
  // is raised.
  RefreshReminders();
  refreshNeeded_ = false;
}

void CustomSchedulerStorage::FullRefresh() {
  if (IsBusy()) {
    // A refresh asked for while busy is noted here, and RebuildEventStructure clears the note when
    // it has run.
    refreshNeeded_ = true;
    return;
  }
  // Keeps the refresh inside RebuildEventStructure from reaching the reminders, so they are
  // refreshed once, below.
  isLoading_ = true;
  {
    ssd::ScopeExit done([this] { isLoading_ = false; });
    if (!IsLocked()) {
      if (reminders_) reminders_->StopTimers();
      RebuildEventStructure();
    }
  }
  RefreshReminders();
  // Passes false for the last argument, so listeners hear of the refresh even within a batch.
  NotifyListeners(nullptr, false, false);
}

const std::vector<SchedulerEvent*>& CustomSchedulerStorage::GetSortedList() {
  CompactEventLists();
  if (sortedListValid_ && sortedList_.size() == size_t(eventsList_.Count())) return sortedList_;
  // Done on this thread before the parallel pass below starts.
  resources_->CheckCachedValues();
  std::lock_guard lock(sortedListLock_);
  // Checked again under the lock, because another thread may have built the list while this one
  // waited.
  if (sortedListValid_ && sortedList_.size() == size_t(eventsList_.Count())) return sortedList_;
  const auto& items = eventsList_.Items();
  // Events that read no other event's cache are calculated in parallel; grouped, linked
  // and pattern-bound events then on this thread, after the events they read.
  std::vector<SchedulerEvent*> independent, dependent;
  for (SchedulerEvent* e : items) {
    // Any relation to another event, in either direction, makes the event dependent. A new kind of
    // relation that reads another event's cache must be added here, or two threads could meet in
    // one cache.
    const bool reads = e->parentGroup_ || e->pattern_ || e->taskLinks_->Count() > 0 ||
                       e->taskLinkOwners_->Count() > 0 || e->groupItems_->Count() > 0;
    (reads ? dependent : independent).push_back(e);
  }
  platform::threading::ParallelVisit(independent.size(), [&](size_t i) { independent[i]->Info(); });
  for (SchedulerEvent* e : dependent) e->Info();
  sortedList_.assign(items.begin(), items.end());
  // Start, then finish, then position in the event list. The last makes the order definite for
  // events with equal times, which std::sort would otherwise leave open.
  std::sort(sortedList_.begin(), sortedList_.end(), [](SchedulerEvent* a, SchedulerEvent* b) {
    if (a == b) return false;
    if (a->info_.Start != b->info_.Start) return a->info_.Start < b->info_.Start;
    if (a->info_.Finish != b->info_.Finish) return a->info_.Finish < b->info_.Finish;
    return a->index_ < b->index_;
  });
  // Holds positions in sortedList_, not events: patterns and events longer than kShortEventDays.
  // maxShortDuration_ is the longest duration among the others.
  sortedApart_.clear();
  maxShortDuration_ = 0;
  for (size_t i = 0; i < sortedList_.size(); ++i) {
    const EventCalculatedInfo& info = sortedList_[i]->info_;
    const double duration = info.Finish - info.Start;
    // Written as a negation so that a duration that is not a number also goes to the separate
    // list.
    if (info.EventType == EventType::etPattern || !(duration <= kShortEventDays))
      sortedApart_.push_back(i);
    else
      maxShortDuration_ = std::max(maxShortDuration_, duration);
  }
  // Set last, so an exception on the way leaves the list marked as stale and the next call builds
  // it again.
  sortedListValid_ = true;
  return sortedList_;
}

// Events.

SchedulerEvent* CustomSchedulerStorage::createEvent() {
  auto* event = new SchedulerEvent(this, false);
  // The ID is also written to the editing record, as the event has not been posted yet.
  event->SetID(GenerateEventID(event->EditingRecordHandle()));
  event->isNew_ = true;
  newEvents_.Add(event);
  return event;
}

// The base storage gives out no IDs; SchedulerStorage counts them.
core::Variant CustomSchedulerStorage::GenerateEventID(EventRecord*) {
  return core::Variant::Null();
}

void CustomSchedulerStorage::PostEvents() {
  BeginUpdate();
  ssd::ScopeExit done([this] { EndUpdate(); });
  // Posting takes events out of newEvents_, so the walk needs a copy. It runs from the newest
  // event to the oldest.
  const std::vector<SchedulerEvent*> events = newEvents_.Items();
  for (auto it = events.rbegin(); it != events.rend(); ++it) {
    SchedulerEvent* e = *it;
    // Checked at each step, since a handler called for an earlier event may already have posted or
    // deleted this one.
    if (e->isNew_ && !e->removed_) e->Post();
  }
}

void CustomSchedulerStorage::DoPostEvent(SchedulerEvent* event) {
  BeginUpdate();
  ssd::ScopeExit done([this] { EndUpdate(); });
  newEvents_.Remove(event);
  event->isNew_ = false;
  // The event joins the list before the insert handler is called, so it stays there even if the
  // handler reports the insertion as handled.
  event->index_ = eventsList_.Add(event);
  InvalidateIDIndex();
  sortedListValid_ = false;
  if (DoEventInserted(event)) return;
  CheckRequiredFields();
  // Read before the edit ends, as FinishEventEdit may change the flag. A modified event gets no
  // notice from this method.
  const bool modified = event->isModified_;
  FinishEventEdit(event);
  if (!modified) {
    NotifyListeners(event, false, false);
    NotifyChanged();
  }
}

void CustomSchedulerStorage::FinishEventEdit(SchedulerEvent* event) {
  event->EndEditing();
}

void CustomSchedulerStorage::DoPostEditingData(SchedulerEvent* event) {
  EventRecord* current = event->record_.get();
  EventRecord* edited = event->editingRecord_.get();
  if (!edited) return;
  if (current) {
    // The modify handler is asked only when a value differs. If it reports the change as handled,
    // both records stay as they were.
    bool changed = current->Values.size() != edited->Values.size();
    for (size_t i = 0; !changed && i < current->Values.size(); ++i)
      changed = !(current->Values[i] == edited->Values[i]);
    if (changed && DoEventModified(event)) return;
  }
  // The edited record becomes the event's record. An event without one before leaves
  // editingRecord_ null, and the copy below is then skipped.
  std::swap(event->record_, event->editingRecord_);
  int64_t id = 0;
  // Keeps RecordID in step with the event's ID, because a save or load sets the ID from it.
  if (event->id_.IsOrdinal() && event->id_.TryAsInt64(id))
    event->record_->RecordID = static_cast<int32_t>(id);
  // The edit ends after the notices below: until then reads go to the editing record, which
  // must hold the posted values, not the replaced ones.
  if (event->editingRecord_) *event->editingRecord_ = *event->record_;
  event->SetIsDataValid(false);
  sortedListValid_ = false;
  NotifyListeners(event, false, false);
  NotifyChanged();
}

void CustomSchedulerStorage::DoCancelEvent(SchedulerEvent* event) {
  // Ends all nested edits at once, not just the innermost.
  event->editCount_ = 0;
  event->editingRecord_.reset();
  if (event->isNew_) {
    newEvents_.Remove(event);
    event->isNew_ = false;
    event->isDeletion_ = true;
    // A new event has no posted state to return to and is destroyed; callers must not use the
    // pointer after cancelling one.
    delete event;
  }
  NotifyChanged();
}

// Writes straight to the event's record, outside any edit. The index must be that of an existing
// field, as it is not checked here.
void CustomSchedulerStorage::SetEventValue(SchedulerEvent* event, int32_t index,
                                           const core::Variant& value) {
  if (!event->record_) event->record_ = CreateRecord();
  EventRecord& record = *event->record_;
  // A record made before a field was added may be short; it must reach the full layout before it
  // is indexed.
  if (record.Values.size() < fields_.size()) record.Values.resize(fields_.size());
  // Copied before the write so that a change the handler takes over can be undone. While loading,
  // the handler is not asked.
  const core::Variant old = record.Values[size_t(index)];
  event->WriteRecordValue(&record, index, value);
  sortedListValid_ = false;
  if (!isLoading_ && DoEventModified(event)) {
    record.Values[size_t(index)] = old;
    return;
  }
  NotifyChanged();
}

void CustomSchedulerStorage::RemoveResourceFromEvents(const core::Variant& resourceID) {
  // Null and empty stand for no resource here, so events without one are left alone.
  if (resourceID.IsNull() || resourceID.IsEmpty()) return;
  BeginUpdate();
  try {
    for (int32_t i = 0; i < EventCount(); ++i) {
      SchedulerEvent* event = GetEvent(i);
      if (event->IsSharedWithResource(resourceID)) event->UnshareWithResource(resourceID);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

SchedulerEvent* CustomSchedulerStorage::GetEventByID(const core::Variant& id) {
  if (id.IsNull()) return nullptr;
  // Built on the first lookup after a change and only from eventsList_, so an event that is not
  // yet posted is not found.
  if (!idIndexValid_) {
    CompactEventLists();
    idIndex_.clear();
    idIndex_.reserve(size_t(eventsList_.Count()));
    for (SchedulerEvent* e : eventsList_.Items())
      idIndex_[core::VariantToText(e->GetID())].push_back(e);
    idIndexValid_ = true;
  }
  auto it = idIndex_.find(core::VariantToText(id));
  if (it == idIndex_.end()) return nullptr;
  // IDs of different types can have the same text, so the entry's events are compared by their
  // real ID. Events marked as removed do not count.
  for (SchedulerEvent* e : it->second)
    if (!e->removed_ && core::VariantEquals(e->GetID(), id)) return e;
  return nullptr;
}

bool CustomSchedulerStorage::IsEventBeingDeleted(const SchedulerEvent* event) const {
  return event && event->removed_;
}

bool CustomSchedulerStorage::IsEventEditing(const SchedulerEvent* event) const {
  return editingEventInfos_->IsEventEditing(event);
}

// Takes all marked events out in one pass and renumbers the rest. The events themselves live on in
// deletedEvents_ until they are destroyed.
void CustomSchedulerStorage::CompactEventLists() {
  if (!listsNeedCompaction_) return;
  listsNeedCompaction_ = false;
  for (EventList* list : {&eventsList_, &newEvents_}) {
    auto& v = list->Items();
    v.erase(std::remove_if(v.begin(), v.end(), [](SchedulerEvent* e) { return e->removed_; }),
            v.end());
  }
  UpdateEventIndexes();
  sortedListValid_ = false;
  idIndexValid_ = false;
}

void CustomSchedulerStorage::UpdateEventIndexes() {
  auto& v = eventsList_.Items();
  for (size_t i = 0; i < v.size(); ++i) v[i]->index_ = static_cast<int32_t>(i);
}

void CustomSchedulerStorage::RemoveEventFromLists(SchedulerEvent* event) {
  eventsList_.Remove(event);
  newEvents_.Remove(event);
  deletedEvents_.Remove(event);
  // Emptied and not just marked stale, because it holds plain pointers and one of them is the
  // event being taken out.
  sortedList_.clear();
  sortedListValid_ = false;
  idIndexValid_ = false;
  if (reminders_) reminders_->RemoveDeletedEvent(event);
  UpdateEventIndexes();
}

void CustomSchedulerStorage::EventRemovedStep(SchedulerEvent* event) {
  // Listeners are told before the event is marked, so they still see it as present.
  NotifyListeners(event, true, false);
  if (isDestroying_) return;
  event->removed_ = true;
  event->isNew_ = false;
  // The event stays in its list for now; erasing it here would shift the positions under a loop
  // that is deleting events.
  listsNeedCompaction_ = true;
  if (reminders_) reminders_->RemoveDeletedEvent(event);
}

bool CustomSchedulerStorage::DoDeleteEvent(SchedulerEvent* event) {
  // A second deletion of the same event ends here, which keeps it from being listed twice in
  // deletedEvents_.
  if (!event || IsBusy() || event->removed_) return false;
  if (DoEventDeleted(event)) return false;
  BeginUpdate();
  ssd::ScopeExit done([this] { EndUpdate(); });
  event->groupItems_->DeleteChildren();
  // Taken as a copy before anything is marked, so the members deleted along with the event are
  // settled.
  const std::vector<SchedulerEvent*> chain = event->GetRecurrenceChain();
  std::vector<SchedulerEvent*> members;
  for (SchedulerEvent* m : chain) {
    if (m->removed_) continue;
    m->SetParentGroup(nullptr);
    deletedEvents_.Add(m);
    members.push_back(m);
  }
  deletedEvents_.Add(event);
  members.push_back(event);
  // Notices start only when the event and its chain are all listed. The pointers stay valid until
  // the outermost EndUpdate destroys the events.
  for (SchedulerEvent* m : members) EventRemovedStep(m);
  NotifyChanged();
  // Clear sets the flag and compacts once at the end; compacting after each of n deletions would
  // walk the list n times.
  if (!bulkDeleting_) CompactEventLists();
  return true;
}

void CustomSchedulerStorage::ClearDeletedEvents() {
  // Looks again after each round, in case destroying events has listed more. Edit entries go first
  // and the lists are compacted, so neither still points to an event about to be destroyed.
  while (deletedEvents_.Count() > 0) {
    for (SchedulerEvent* e : deletedEvents_.Items()) editingEventInfos_->DeleteInfoByEvent(e);
    CompactEventLists();
    deletedEvents_.DestroyItems();
  }
}

void CustomSchedulerStorage::Clear() {
  BeginUpdate();
  // Runs on an exception too, so the bulk flag cannot stay set. The lists are compacted before
  // EndUpdate, which may destroy the events.
  ssd::ScopeExit done([this] {
    bulkDeleting_ = false;
    CompactEventLists();
    EndUpdate();
  });
  // A snapshot: deletions a handler refuses leave their events, and the walk still ends.
  const std::vector<SchedulerEvent*> snapshot = eventsList_.Items();
  bulkDeleting_ = true;
  for (SchedulerEvent* e : snapshot)
    if (!e->removed_) DoDeleteEvent(e);
}

SchedulerEvent* CustomSchedulerStorage::CreateOccurrence(SchedulerEvent* pattern, double date,
                                                         EventType type) {
  if (!pattern || (type != EventType::etException && type != EventType::etCustom) ||
      pattern->EventType() != EventType::etPattern)
    return nullptr;
  // Only the day counts: a date of 45000.75 looks for an occurrence that starts on day 45000.
  const double day = std::trunc(date);
  auto calc = OccurrenceCalculator::Create(*pattern, pattern->Start(), date + 7);
  while (calc->GetNextOccurrence()) {
    // An occurrence that already has an exception is passed over, so it does not get a second one.
    if (pattern->FindException(calc->Index())) continue;
    const double occurrenceDay = std::trunc(calc->OccurrenceStart());
    // Occurrences come in order of time, so the first one past the day ends the search. A pattern
    // on Mondays asked for a Tuesday stops at the next Monday and gives null.
    if (occurrenceDay > day) return nullptr;
    if (occurrenceDay == day) {
      SchedulerEvent* e = createEvent();
      // Copies the pattern first; the times, index, type and parent set below must come after it
      // or they would be overwritten.
      e->Assign(*pattern);
      e->SetStart(calc->OccurrenceStart());
      e->SetFinish(calc->OccurrenceFinish());
      e->SetRecurrenceIndex(calc->Index());
      e->SetEventType(type);
      e->SetParentID(pattern->GetID());
      e->pattern_ = pattern;
      e->RecurrenceInfo().SetOriginalStart(calc->OccurrenceStart());
      // The event is still new: the caller may change and post it, otherwise the next closing
      // EndUpdate posts it.
      return e;
    }
  }
  return nullptr;
}

void CustomSchedulerStorage::CalculateEventActualTimeRanges() {
  if (!IsActualTimeRangeUsed()) return;
  BeginUpdate();
  ssd::ScopeExit done([this] { EndUpdate(); });
  for (SchedulerEvent* e : eventsList_.Items()) e->CalculateActualTimeRange();
}

// Resources and holidays.

int32_t CustomSchedulerStorage::ResourceCount() const {
  return const_cast<StorageResources&>(*resources_).Items().Count();
}

core::Variant CustomSchedulerStorage::GetResourceID(int32_t index) const {
  return const_cast<StorageResources&>(*resources_).Items().Item(index)->ResourceID();
}

String CustomSchedulerStorage::GetResourceName(int32_t index) {
  return resources_->GetResourceName(resources_->Items().Item(index));
}

void CustomSchedulerStorage::InitRestore() {
  if (ResourceCount() > 0) resources_->BeginRestore();
}

void CustomSchedulerStorage::DoneRestore() {
  if (ResourceCount() > 0) resources_->EndRestore();
}

void CustomSchedulerStorage::SetHolidays(SchedulerHolidays* holidays) {
  if (holidays == holidays_) return;
  // Leaves the old holidays before joining the new ones, so a later change to the old object no
  // longer reaches this storage. Null just detaches.
  if (holidays_) holidays_->RemoveListener(this);
  holidays_ = holidays;
  if (holidays_) holidays_->AddListener(this);
  FullRefresh();
}

void CustomSchedulerStorage::HolidaysChanged(SchedulerHolidays*) {
  NotifyChanged();
}

void CustomSchedulerStorage::HolidaysRemoved(SchedulerHolidays* sender) {
  if (sender != holidays_) return;
  holidays_->RemoveListener(this);
  // The sender is going away, so the pointer must not be kept. Notices from any other holidays
  // object are ignored above.
  holidays_ = nullptr;
  NotifyChanged();
}

bool CustomSchedulerStorage::GetHolidayNamesByDate(double date, String& names, bool onlyVisible) {
  names.clear();
  return holidays_ && holidays_->GetHolidayNamesByDate(date, names, onlyVisible);
}

void CustomSchedulerStorage::PopulateHolidayDates(DateList& list, double start, double finish,
                                                  bool onlyVisible, bool clearList) {
  // Cleared here and not by the holidays object, so the list is emptied even when no holidays are
  // set; the call below therefore passes false.
  if (clearList) list.Clear();
  if (holidays_) holidays_->PopulateHolidayDates(list, start, finish, onlyVisible, false);
}

void CustomSchedulerStorage::GenerateHolidayEvents(const core::Variant& resourceID) {
  if (!holidays_ || holidays_->Count() == 0) return;
  // One batch around the loop, so listeners get a single general change notice for all the
  // holidays.
  BeginUpdate();
  ssd::ScopeExit done([this] { EndUpdate(); });
  for (int32_t i = 0; i < holidays_->Count(); ++i) {
    SchedulerHolidaysLocationHoliday* holiday = holidays_->Item(i);
    if (!holiday->IsVisible()) continue;
    SchedulerEvent* e = createEvent();
    e->SetCaption(holiday->Name());
    e->SetStart(holiday->Date());
    // The finish is the midnight after the day: a holiday on day 45000 runs from 45000 to 45001.
    e->SetFinish(holiday->Date() + 1);
    e->SetAllDayEvent(true);
    e->SetState(0);
    e->SetResourceID(resourceID);
    // A recurring holiday becomes one pattern with a copy of its recurrence, not an event for each
    // year.
    if (holiday->IsRecurring()) {
      e->SetEventType(EventType::etPattern);
      e->RecurrenceInfo().Assign(holiday->RecurrenceInfo());
    }
    e->Post();
  }
}

// Times.

void CustomSchedulerStorage::SetStoreUsingGlobalTime(bool value) {
  if (value == storeUsingGlobalTime_) return;
  storeUsingGlobalTime_ = value;
  // The bias is read once, at the switch, and kept. Records are not rewritten here; only the bias
  // changes.
  const double bias = value ? GetDateTimeHelper().CurrentTimeZoneBias() : 0;
  // Where the zone's bias is 0 both settings give the same times, so nothing needs refreshing.
  if (bias == timeBias_) return;
  timeBias_ = bias;
  NotifyChanged();
  FullRefresh();
}

}  // namespace qv::cal
