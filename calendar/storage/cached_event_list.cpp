// Cached event lists: kept content, duplicate checks, absolute items, selection, clones,
// posting, extraction and the conflicts among shown events.
#include "calendar/storage/cached_event_list.h"

#include <algorithm>
#include <cmath>

#include "calendar/events/resources.h"

namespace qv::cal {

namespace cached_event_list_detail {

// Recurring kinds come after plain events.
bool IsRecurringKind(EventType type) {
  return type != EventType::etNone;
}

bool HasNoResource(const core::Variant& id) {
  return id.IsNull() || id.IsEmpty();
}

// A group copy reads its source's children while its times are calculated: those are
// calculated on this thread before the others are visited in parallel.
bool ReadsOtherEvents(SchedulerEvent* e) {
  // Zero serves both as the start value and as the default for a missing field, so an event
  // without options counts as no group.
  int64_t options = 0;
  e->GetValueDef(InternalField::Options, core::Variant(0)).TryAsInt64(options);
  return (options & kEventOptionIsGroup) != 0;
}

}  // namespace cached_event_list_detail

namespace celd = cached_event_list_detail;

// A total order over event identities, used for sorting the selection keys and for the binary
// search in them. Plain events come first and compare by ID. Recurring ones compare by pattern ID
// and then by recurrence index, so occurrences of one pattern lie together.
int CompareSelectionKeys(const SchedulerControlEventID& a, const SchedulerControlEventID& b) {
  const bool ra = celd::IsRecurringKind(a.EventType), rb = celd::IsRecurringKind(b.EventType);
  if (ra != rb) return ra ? 1 : -1;
  int c = 0;
  if (!ra) {
    c = core::VariantCompare(a.ID, b.ID);
  } else {
    c = core::VariantCompare(a.PatternID, b.PatternID);
    // Two null pattern IDs compare equal but do not show that the events belong together, so the
    // parent ID and then the event's own ID decide.
    if (c == 0 && a.PatternID.IsNull()) {
      c = core::VariantCompare(a.ParentID, b.ParentID);
      if (c == 0) c = core::VariantCompare(a.ID, b.ID);
    }
  }
  if (c != 0) return c;
  // The second comparison turns into 1 or 0. Indexes 3 and 5 give -1, 5 and 3 give 1, and 4 and 4
  // give 0.
  return a.RecurrenceIndex < b.RecurrenceIndex ? -1 : (a.RecurrenceIndex > b.RecurrenceIndex);
}

// Events of a day or longer come first, then earlier starts. With equal starts the longer event
// leads: 9 to 12 comes before 9 to 10. The index settles full ties, which keeps the order
// repeatable.
bool CompareEventsForDisplay(SchedulerEvent* a, SchedulerEvent* b) {
  const bool la = a->IsAllDayOrLonger(), lb = b->IsAllDayOrLonger();
  if (la != lb) return la;
  if (a->Start() != b->Start()) return a->Start() < b->Start();
  if (a->Finish() != b->Finish()) return a->Finish() > b->Finish();
  return a->Index() < b->Index();
}

// The selection.

void EventSelection::SortKeys() {
  std::sort(keys_.begin(), keys_.end(),
            [](const auto& a, const auto& b) { return CompareSelectionKeys(a, b) < 0; });
}

// Binary search, so keys_ must be sorted by the same comparison. The match is by identity and not
// by address, which is why a copy rebuilt after a reload still counts as selected.
bool EventSelection::IsSelected(SchedulerEvent* event) const {
  if (!event) return false;
  const SchedulerControlEventID key(*event);
  auto it = std::lower_bound(keys_.begin(), keys_.end(), key, [](const auto& a, const auto& b) {
    return CompareSelectionKeys(a, b) < 0;
  });
  return it != keys_.end() && CompareSelectionKeys(*it, key) == 0;
}

// Applies a click to the selection. Without Shift or Ctrl the event replaces the selection, Shift
// adds it, and Ctrl toggles it. A null event clears everything. Listeners are told in each case,
// even when nothing changed.
void EventSelection::Add(SchedulerControlEvent* event, ShiftState shift) {
  // The comparison is exact: a right click with no other modifier on a selected event leaves a
  // multiple selection alone, while right click with Ctrl takes the normal path.
  const bool keep = event && shift == kShiftRight && IsSelected(event);
  if (!keep) {
    if (!event || (shift & (kShiftShift | kShiftCtrl)) == 0) {
      keys_.clear();
      events_.clear();
    }
    if (event) {
      // Asked after the clearing above. A plain click on a selected event thus finds it unselected
      // and adds it again.
      const bool selected = IsSelected(event);
      if ((shift & kShiftCtrl) && selected) {
        const SchedulerControlEventID key(*event);
        keys_.erase(
            std::remove_if(keys_.begin(), keys_.end(),
                           [&](const auto& k) { return CompareSelectionKeys(k, key) == 0; }),
            keys_.end());
      } else if (!selected) {
        keys_.emplace_back(*event);
        SortKeys();
      }
    }
  }
  Update();
  Changed(event);
}

// Returns early when nothing is selected, so no change is announced.
void EventSelection::Clear() {
  if (keys_.empty() && events_.empty()) return;
  keys_.clear();
  events_.clear();
  Changed(nullptr);
}

// Only the key is set here; Update() looks up the event for it. If the source list has no event of
// that identity, the selection ends up empty.
void EventSelection::Select(SchedulerControlEvent* event) {
  keys_.clear();
  events_.clear();
  if (event) keys_.emplace_back(*event);
  Update();
  Changed(nullptr);
}

// Matches the keys against the source's current items and then rebuilds the keys from what was
// found. With keys A and B and only B left in the list, A is dropped for good. The keys must be
// sorted first, because IsSelected searches them, and events_ takes the order of the list.
void EventSelection::Update() {
  SortKeys();
  events_.clear();
  if (!keys_.empty() && source_)
    for (SchedulerEvent* e : source_->Items())
      if (IsSelected(e)) events_.push_back(static_cast<SchedulerControlEvent*>(e));
  keys_.clear();
  for (SchedulerControlEvent* e : events_) keys_.emplace_back(*e);
  SortKeys();
}

// The cached list.

CachedEventList::CachedEventList() : selection_(this) {}

CachedEventList::~CachedEventList() {
  DestroyAll();
}

void CachedEventList::DestroyAll() {
  // Clones first: a clone's destruction reaches the copy it was made from.
  clones_.DestroyItems();
  // This list holds plain pointers to items that are destroyed below, so it is emptied before
  // them.
  absoluteItems_.clear();
  dictionary_.clear();
  occurrenceKeys_.clear();
  DestroyItems();
}

void CachedEventList::ItemAdded(SchedulerEvent* event) {
  if (auto* copy = AsControlEvent(event)) copy->SetSelectionAdapter(this);
}

// The order matters: Forget still reads the event's type and source, and clones made from it must
// drop their pointer before the memory goes. The event is not taken out of the item lists here;
// that is up to the caller.
void CachedEventList::DestroyItem(SchedulerEvent* event) {
  Forget(event);
  DetachClonesFrom(event);
  delete event;
}

// Undoes the registration made by Add, so both must sort the event types the same way. A key left
// behind would make CanAddEvent refuse the event when it comes into range again.
void CachedEventList::Forget(SchedulerEvent* event) {
  auto* copy = AsControlEvent(event);
  if (!copy) return;
  const EventType type = copy->EventType();
  if (type == EventType::etNone)
    dictionary_.erase(copy->Source());
  else if (type == EventType::etOccurrence || type == EventType::etCustom)
    occurrenceKeys_.erase({copy->Source(), copy->RecurrenceIndex()});
}

// Registers the source and not the copy, because CanAddEvent is asked about storage events.
// Occurrences and custom events are keyed with their recurrence index, since many can share one
// source. An event without a source is not registered.
int32_t CachedEventList::Add(SchedulerEvent* event) {
  const int32_t index = FilteredEventList::Add(event);
  if (auto* copy = AsControlEvent(event); copy && copy->Source()) {
    const EventType type = copy->EventType();
    if (type == EventType::etNone)
      dictionary_.insert(copy->Source());
    else if (type == EventType::etOccurrence || type == EventType::etCustom)
      occurrenceKeys_.insert({copy->Source(), copy->RecurrenceIndex()});
  }
  return index;
}

// The absolute items are a separate list and need the same order. The stable sort leaves equal
// events in their current sequence.
void CachedEventList::Sort(const std::function<bool(SchedulerEvent*, SchedulerEvent*)>& less) {
  FilteredEventList::Sort(less);
  std::stable_sort(absoluteItems_.begin(), absoluteItems_.end(), less);
}

// True by explicit setting, or when the storage has resources and the null resource is visible
// among them. Without resources only the setting counts.
bool CachedEventList::ShowEventsWithoutResource() const {
  return showEventsWithoutResource_ ||
         (storage_ && storage_->ResourceCount() > 0 &&
          storage_->Resources().IsResourceVisible(core::Variant::Null()));
}

void CachedEventList::SetShowEventsWithoutResource(bool v) {
  if (v == showEventsWithoutResource_) return;
  showEventsWithoutResource_ = v;
  // Items already held were filtered under the old setting, so the next PrepareRange must not keep
  // them.
  needForceUpdate_ = true;
}

void CachedEventList::SetUseTimeRange(bool v) {
  if (v == useTimeRange_) return;
  FilteredEventList::SetUseTimeRange(v);
  needForceUpdate_ = true;
}

// While clones or selected events exist, the range is widened to include them, or
// PopulateAbsoluteItems would leave them out. With a necessary minimum of 10, a requested 12
// becomes 10.
void CachedEventList::SetSelStart(double v) {
  selStart_ = expandedTimeRange_ ? std::min(v, minNecessaryDate_) : v;
}

// The mirror of SetSelStart: with a necessary maximum of 20, a requested 18 becomes 20.
void CachedEventList::SetSelFinish(double v) {
  selFinish_ = expandedTimeRange_ ? std::max(v, maxNecessaryDate_) : v;
}

void CachedEventList::EventRemoved(SchedulerEvent* event) {
  for (SchedulerControlEvent* item : absoluteItems_)
    if (item->Source() == event) item->DetachSource();
  // The removed event is freed at the end of the storage's batch, before the view asks
  // again: no copy may keep pointing at it (identities read the pattern).
  for (FilteredEventList* list : {static_cast<FilteredEventList*>(this), &clones_})
    for (SchedulerEvent* e : list->Items()) {
      auto* copy = static_cast<SchedulerControlEvent*>(e);
      if (copy->Source() == event) copy->DetachSource();
      // Tested apart from the source, because a copy of a custom event can have its own source and
      // still point at the removed pattern.
      if (copy->Pattern() == event) copy->SetPattern(nullptr);
    }
}

// A null item detaches all clones; otherwise just those made from that item.
void CachedEventList::DetachClonesFrom(SchedulerEvent* item) {
  for (SchedulerEvent* e : clones_.Items()) {
    auto* clone = static_cast<SchedulerControlEvent*>(e);
    if (!item || clone->Source() == item) clone->DetachSource();
  }
}

void CachedEventList::Add(SchedulerControlEvent* event, ShiftState shift) {
  selection_.Add(event, shift);
}

// A clone always counts as selected. While clones exist, the events they were made from do not,
// unless alwaysShowSelectedEvent_ is set.
bool CachedEventList::IsSelected(SchedulerControlEvent* event) {
  if (event->IsClone()) return true;
  return selection_.IsSelected(event) && (alwaysShowSelectedEvent_ || clones_.Count() == 0);
}

// The query pipeline.

bool CachedEventList::CanAddEvent(SchedulerEvent* event, int32_t recurrenceIndex) {
  // A start above the finish means an empty check range and no duplicate test. PrepareRange sets
  // it so with 1 and 0.
  if (checkStart_ > checkFinish_) return true;
  const EventType type = event->EventType();
  if (type == EventType::etPattern || type == EventType::etCustom)
    return occurrenceKeys_.count({event, recurrenceIndex}) == 0;
  if (type == EventType::etNone && event->Info().DayStart <= checkFinish_ &&
      event->Info().DayFinish >= checkStart_)
    return dictionary_.count(event) == 0;
  return true;
}

// Keeps the items already loaded when storage, resource and listener are unchanged and the ranges
// truly overlap, and returns whether it did. Going from 10–17 to 15–22 keeps; going to 17–24
// rebuilds, because ranges that merely touch fail the strict comparison.
bool CachedEventList::PrepareRange(CustomSchedulerStorage* storage, const core::Variant& resourceID,
                                   double start, double finish) {
  const double oldStart = start_, oldFinish = finish_;
  const bool keep = !needForceUpdate_ && useTimeRange_ && storage == storage_ && storage &&
                    finish > oldStart && oldFinish > start &&
                    core::VariantEquals(resourceID, resourceID_) && storage->HasListener(this);
  InitRange(storage, !keep, start, finish);
  if (keep) {
    auto& items = Items();
    // Compacts the vector in place: survivors move forward and the tail is cut off. With five
    // items and two destroyed, kept ends at 3. DestroyItem also removes their keys, so they can be
    // loaded again later.
    size_t kept = 0;
    for (SchedulerEvent* e : items) {
      if (e->Finish() < start_ || e->Start() > finish_)
        DestroyItem(e);
      else
        items[kept++] = e;
    }
    items.resize(kept);
  } else {
    dictionary_.clear();
    occurrenceKeys_.clear();
  }
  reminderEventsOnly_ = false;
  needForceUpdate_ = false;
  resourceID_ = resourceID;
  checkStart_ = 1;
  checkFinish_ = 0;
  return keep;
}

void CachedEventList::InitRange(CustomSchedulerStorage* storage, bool destroyItems, double start,
                                double finish) {
  // Remembered for EventsChanged, which makes the clones again once the new items are there.
  hasClones_ = clones_.Count() > 0;
  if (expandedTimeRange_) {
    start = std::min(start, minNecessaryDate_);
    finish = std::max(finish, maxNecessaryDate_);
  }
  if (destroyItems) {
    dictionary_.clear();
    occurrenceKeys_.clear();
    // The clones are made again from the selection; their sources go now.
    DetachClonesFrom(nullptr);
  }
  FilteredEventList::InitRange(storage, destroyItems, start, finish);
  timeBias_ =
      GetDateTimeHelper().TimeZoneBiasDelta(timeZone_) + (storage ? storage->TimeBias() : 0);
  // Its pointers may refer to items just destroyed. EventsChanged fills it again.
  absoluteItems_.clear();
}

// The helper's result is scaled by kOneMinute into the unit of the dates; zero when daylight
// saving is switched off.
double CachedEventList::GetDaylightBias(double date) const {
  return daylightSaving_ ? GetDateTimeHelper().TimeZoneDaylightBias(timeZone_, date) * kOneMinute
                         : 0;
}

// With no storage or no resources there is nothing to filter by, so the event shows. Otherwise one
// visible resource that shares the event is enough.
bool CachedEventList::IsEventOfVisibleResource(SchedulerEvent* event) {
  if (!storage_ || storage_->ResourceCount() == 0) return true;
  if (event->ResourceID().IsNull()) return ShowEventsWithoutResource();
  StorageResourceItems& items = storage_->Resources().Items();
  for (int32_t i = 0; i < items.Count(); ++i)
    if (items.Item(i)->Visible() && event->IsSharedWithResource(items.Item(i))) return true;
  return false;
}

// The skip argument bypasses the resource test but not the event's own visibility.
bool CachedEventList::AddEventWithOccurrences(SchedulerEvent* event,
                                              const core::Variant& resourceID, bool skip) {
  if (!event->Info().Visible) return false;
  if (!skip && !IsEventOfVisibleResource(event)) return false;
  return FilteredEventList::AddEventWithOccurrences(event, resourceID, skip);
}

// Runs after the items were reloaded: fills the absolute items, selects a newly posted event,
// renews the selection and makes the clones again. CreateClones calls back into this method, and
// changeRef_ stops that inner call at once.
void CachedEventList::EventsChanged() {
  if (changeRef_ > 0) return;
  ++changeRef_;
  try {
    PopulateAbsoluteItems();
    // newEvent_ comes from PostEvent. The grown count shows that the copy of the new event has
    // arrived in the list.
    if (Count() > beforePostCount_ && newEvent_) {
      for (SchedulerEvent* e : Items())
        if (static_cast<SchedulerControlEvent*>(e)->Source() == newEvent_) {
          selection_.Select(static_cast<SchedulerControlEvent*>(e));
          break;
        }
    }
    newEvent_ = nullptr;
    // The reload may have replaced the copies, so the selection is matched again by key. This must
    // come before CreateClones, which walks the selected events.
    selection_.Update();
    if (hasClones_) {
      CreateClones();
      // The first fill ran before these clones existed, and the nested call from CreateClones
      // returned without filling.
      PopulateAbsoluteItems();
    }
  } catch (...) {
    // Without this the counter would stay above zero and later changes would be ignored.
    --changeRef_;
    throw;
  }
  --changeRef_;
}

void CachedEventList::PopulateAbsoluteItems() {
  absoluteItems_.clear();
  std::vector<SchedulerControlEvent*> all;
  all.reserve(size_t(Count() + clones_.Count()));
  for (SchedulerEvent* e : Items()) all.push_back(static_cast<SchedulerControlEvent*>(e));
  for (SchedulerEvent* e : clones_.Items()) all.push_back(static_cast<SchedulerControlEvent*>(e));
  absoluteItems_.reserve(all.size());
  for (SchedulerControlEvent* e : all)
    if (celd::ReadsOtherEvents(e)) e->Info();
  const bool ranged = useTimeRange_;
  IterateItems(
      all.size(),
      [&](size_t i) {
        SchedulerControlEvent* e = all[i];
        // Both ends are inclusive, so an event that finishes exactly at selStart_ is still taken.
        if (ranged && !(e->Start() <= selFinish_ && e->Finish() >= selStart_)) return;
        // The lock protects the vector but not the sequence: workers may append in a different
        // order from all, so a fixed order has to come from Sort.
        std::lock_guard lock(absoluteLock_);
        absoluteItems_.push_back(e);
      },
      false);
}

// Events made and edited in the view.

SchedulerControlEvent* CachedEventList::CreateEvent(bool insertToList) {
  auto* e = new SchedulerControlEvent(storage_);
  e->SetIsSource(true);
  e->SetTimeBias(timeBias_);
  if (insertToList) {
    FilteredEventList::Add(e);
    absoluteItems_.push_back(e);
  }
  return e;
}

// Events with a source, and occurrences, go through their own Delete. One that exists only in the
// view is taken out of both lists before it is freed, and the caller's pointer is invalid
// afterwards.
void CachedEventList::DeleteEvent(SchedulerControlEvent* event) {
  if (event->Source() || event->EventType() == EventType::etOccurrence) {
    event->Delete();
    return;
  }
  absoluteItems_.erase(std::remove(absoluteItems_.begin(), absoluteItems_.end(), event),
                       absoluteItems_.end());
  Remove(event);
  DestroyItem(event);
}

// Writes an edited event to the storage. Without a source it becomes a new storage event. An
// edited occurrence becomes a new custom event, while plain and custom events are written to their
// existing source. Other types are left alone.
void CachedEventList::PostEvent(SchedulerControlEvent* event) {
  beforePostCount_ = Count();
  event->SetIsEditing(false);
  try {
    if (!event->Source()) {
      // The unsaved event is already counted in the list, and its stored copy takes its place.
      // With 5 items the mark is 4, so 5 items after the reload still count as growth.
      beforePostCount_ = Count() - 1;
      SchedulerEvent* fresh = storage_->createEvent();
      event->SetSource(fresh);
      fresh->Assign(*event);
      fresh->Post();
      newEvent_ = fresh;
      return;
    }
    switch (event->EventType()) {
      case EventType::etOccurrence:
        PostCloneAs(event, true, EventType::etCustom);
        break;
      case EventType::etNone:
      case EventType::etCustom:
        PostCloneAs(event, false, event->EventType());
        break;
      default:
        break;
    }
  } catch (...) {
    newEvent_ = nullptr;
    if (storage_) storage_->NotifyChanged();
    throw;
  }
}

// Drag clones.

bool CachedEventList::CalculateNecessaryDate(double& minDate, double& maxDate) {
  // The limits start reversed, so the first event sets both. With no events they stay reversed and
  // false is returned; callers keep that result in expandedTimeRange_ and consult the dates only
  // when it is true.
  minDate = kMaxDateTime;
  maxDate = kMinDateTime;
  bool any = false;
  auto span = [&](SchedulerEvent* e) {
    minDate = std::min(minDate, e->Start());
    maxDate = std::max(maxDate, e->Finish());
    any = true;
  };
  for (SchedulerEvent* e : clones_.Items()) span(e);
  for (SchedulerControlEvent* e : selection_.Events()) span(e);
  return any;
}

// Has to run before the range is set, because InitRange, SetSelStart and SetSelFinish read what is
// computed here.
void CachedEventList::BeforeUpdate() {
  expandedTimeRange_ = CalculateNecessaryDate(minNecessaryDate_, maxNecessaryDate_);
}

// Replaces the clones with one for each selected event. Each clone has the list's own item as its
// source, not the storage event, and PostCloneAs depends on that. The necessary dates are computed
// again because the clones count towards them.
void CachedEventList::CreateClones() {
  clones_.DestroyItems();
  for (SchedulerControlEvent* selected : selection_.Events()) {
    auto* clone = new SchedulerControlEvent(storage_, selected);
    selected->SetIsSource(true);
    clone->SetIsClone(true);
    clone->SetPattern(selected->Pattern());
    clones_.Add(clone);
  }
  hasClones_ = clones_.Count() > 0;
  expandedTimeRange_ = CalculateNecessaryDate(minNecessaryDate_, maxNecessaryDate_);
  EventsChanged();
}

void CachedEventList::CancelClones() {
  // Must be reset before EventsChanged, which would otherwise make the clones again.
  hasClones_ = false;
  clones_.DestroyItems();
  EventsChanged();
}

// Takes the clone out of both lists before freeing it; the caller's pointer is invalid afterwards.
void CachedEventList::DeleteClone(SchedulerControlEvent* clone) {
  clones_.Remove(clone);
  absoluteItems_.erase(std::remove(absoluteItems_.begin(), absoluteItems_.end(), clone),
                       absoluteItems_.end());
  delete clone;
}

// Posts all clones within one storage update. On success and on failure alike, the selection and
// the clones are cleared before EndUpdate closes the bracket.
void CachedEventList::PostClones(bool copy) {
  if (!storage_) return;
  storage_->BeginUpdate();
  try {
    // A copy of the pointer list, so the loop stays valid if posting changes clones_.
    const std::vector<SchedulerEvent*> clones = clones_.Items();
    for (SchedulerEvent* e : clones) {
      auto* clone = static_cast<SchedulerControlEvent*>(e);
      if (clone->EventType() == EventType::etNone)
        PostCloneAs(clone, copy, EventType::etNone);
      else
        PostClone(clone, copy);
    }
  } catch (...) {
    selection_.Clear();
    CancelClones();
    storage_->EndUpdate();
    throw;
  }
  selection_.Clear();
  CancelClones();
  storage_->EndUpdate();
}

// A copied recurring clone becomes a plain event of its own. A moved occurrence becomes a new
// custom event, and a moved custom event is written back to its source.
void CachedEventList::PostClone(SchedulerControlEvent* clone, bool copy) {
  if (copy)
    PostCloneAs(clone, true, EventType::etNone);
  else if (clone->EventType() == EventType::etOccurrence)
    PostCloneAs(clone, true, EventType::etCustom);
  else if (clone->EventType() == EventType::etCustom)
    PostCloneAs(clone, false, EventType::etCustom);
}

// Writes an event or clone to a storage event, as the given type. With copy set, a fresh storage
// event is created and becomes the source; otherwise the existing one is overwritten. With no
// target, as for a clone whose source was detached, nothing is written.
void CachedEventList::PostCloneAs(SchedulerControlEvent* event, bool copy, EventType type) {
  event->SetEventType(type);
  // A clone is two steps from the storage: its source is the list item, and that item's source is
  // the storage event. An ordinary event is one step away.
  SchedulerControlEvent* from = event->IsClone() ? AsControlEvent(event->Source()) : nullptr;
  if (copy) {
    SchedulerEvent* fresh = storage_->createEvent();
    if (from)
      from->SetSource(fresh);
    else
      event->SetSource(fresh);
  }
  SchedulerEvent* target = from ? from->Source() : event->Source();
  if (!target) return;
  target->BeginEditing();
  try {
    target->SetPattern(event->Pattern());
    target->Assign(*event);
    // Brings the UTC start into the target's own time: a start of 10.5 with a bias of 0.25 moves
    // the target to 10.25.
    target->MoveTo(event->UTCStart() - target->TimeBias());
    if (type == EventType::etCustom) {
      // The parent ID ties a custom event to its pattern.
      target->SetParentID(event->Pattern() ? event->Pattern()->GetID() : core::Variant::Null());
    } else if (type == EventType::etNone) {
      // A plain event must carry no trace of a series, so the parent, index and recurrence data
      // copied by Assign are reset.
      target->SetParentID(core::Variant::Null());
      target->SetRecurrenceIndex(-1);
      target->SetValue(InternalField::RecurrenceInfo, core::Variant::Null());
    }
  } catch (...) {
    // Editing is closed on failure too, to match BeginEditing, before the exception goes on.
    target->EndEditing();
    target->Post();
    throw;
  }
  target->EndEditing();
  target->Post();
}

// Extraction.

void CachedEventList::ExtractEvents(std::vector<SchedulerControlEvent*>& list, double date) {
  // One slot per item: the workers write to different elements, so no lock is needed and the order
  // of absoluteItems_ survives.
  std::vector<SchedulerControlEvent*> slots(absoluteItems_.size(), nullptr);
  for (SchedulerControlEvent* e : absoluteItems_)
    if (celd::ReadsOtherEvents(e)) e->Info();
  IterateItems(
      absoluteItems_.size(),
      [&](size_t i) {
        SchedulerControlEvent* e = absoluteItems_[i];
        const double dayStart = e->Info().DayStart, finish = e->Finish();
        // The finish is exclusive: an event from day 10 to midnight of day 12 belongs to 10 and 11
        // but not 12. The second half catches an event of no length at midnight, which the first
        // would miss.
        if ((dayStart <= date && date < finish) || (finish == date && date == dayStart))
          slots[i] = e;
      },
      false);
  list.clear();
  for (SchedulerControlEvent* e : slots)
    if (e) list.push_back(e);
}

void CachedEventList::ExtractEventsByResource(std::vector<SchedulerControlEvent*>& list,
                                              const StorageResourceItem* resource,
                                              bool allowUnassigned) {
  // The resource test reads resource tables that are not shared between threads.
  list.clear();
  for (SchedulerControlEvent* e : absoluteItems_)
    if (e->IsResourceEvent(resource, allowUnassigned)) list.push_back(e);
}

void CachedEventList::ExtractUsedDays(DateList& list) {
  list.Clear();
  if (Count() == 0) return;
  // With a time range, each day of it is tested and the first event found settles that day, using
  // the day rule of ExtractEvents.
  if (useTimeRange_) {
    for (double day = std::trunc(start_); day <= std::trunc(finish_); ++day)
      for (SchedulerEvent* e : Items()) {
        const double dayStart = e->Info().DayStart, finish = e->Finish();
        if ((day < finish && day >= dayStart) || (day == finish && day == dayStart)) {
          list.Add(day);
          break;
        }
      }
    return;
  }
  // The set merges days shared by several events and yields them in ascending order. The size
  // limit stops very long events from filling memory.
  std::set<double> days;
  for (SchedulerEvent* e : Items())
    for (double day = e->Info().DayStart; day <= e->Info().DayFinish && days.size() < 1000000;
         ++day)
      days.insert(day);
  for (double day : days) list.Add(day);
}

// Conflicts among shown events.

bool CachedEventList::EventsIntersect(SchedulerEvent* a, SchedulerEvent* b) {
  if (a->State() == 0 || b->State() == 0) return false;
  // Strict comparisons, so events that merely touch do not conflict: 9 to 10 and 10 to 11 are
  // fine, 9 to 11 and 10 to 12 clash.
  if (!(a->Start() < b->Finish() && b->Start() < a->Finish())) return false;
  const core::Variant ra = a->ResourceID(), rb = b->ResourceID();
  const bool resources = celd::HasNoResource(rb) || a->IsSharedWithResource(rb) ||
                         celd::HasNoResource(ra) || b->IsSharedWithResource(ra);
  // The storage has the last word: true from DoEventIntersect means the pair is not counted as a
  // conflict.
  return resources && !(storage_ && storage_->DoEventIntersect(a, b));
}

bool CachedEventList::HasIntersection(SchedulerEvent* event) {
  for (SchedulerEvent* e : Items())
    if (e != event && EventsIntersect(event, e)) return true;
  return false;
}

bool CachedEventList::HasIntersection(const std::vector<SchedulerControlEvent*>& list) {
  // Starting the inner loop at i + 1 tests each pair once: three events need three tests. The
  // pointer comparison covers an event listed twice.
  for (size_t i = 0; i < list.size(); ++i)
    for (size_t j = i + 1; j < list.size(); ++j)
      if (list[i] != list[j] && EventsIntersect(list[i], list[j])) return true;
  return false;
}

bool CachedEventList::HasIntersection(const std::vector<SchedulerControlEvent*>& list1,
                                      const std::vector<SchedulerEvent*>& list2,
                                      bool excludeEquals) {
  for (SchedulerControlEvent* a : list1)
    for (SchedulerEvent* b : list2) {
      if (a == b) continue;
      // A moved event leaves its old place, so overlapping its own original is no conflict.
      // Shifting a 9 to 11 event to 10 to 12 must not clash with itself.
      if (excludeEquals && a->IsClone() && a->Source() == b) continue;
      if (EventsIntersect(a, b)) return true;
    }
  return false;
}

// At the start of a drag the selected events are tested against each other. During a drag the
// clones are tested against the shown items, and the originals count only when copying, since they
// stay in place. A single selected event without clones is tested against the whole list.
bool CachedEventList::HasConflict(bool isDragCopy, bool startDrag) {
  const int32_t selected = selection_.Count();
  if (startDrag) return selected > 1 && HasIntersection(selection_.Events());
  if (selected > 1 || clones_.Count() > 0) {
    std::vector<SchedulerControlEvent*> clones;
    for (SchedulerEvent* e : clones_.Items())
      clones.push_back(static_cast<SchedulerControlEvent*>(e));
    return HasIntersection(clones, Items(), !isDragCopy);
  }
  return selected == 1 && HasIntersection(selection_.Item(0));
}

}  // namespace qv::cal
