// Calendar events: field access, the cache, editing, event types, occurrences and
// exceptions, resources and groups.
#include "calendar/events/scheduler_event.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "calendar/events/editing_event_infos.h"
#include "calendar/events/event_groups.h"
#include "calendar/events/resources.h"
#include "calendar/events/task_links.h"
#include "calendar/storage/reminders.h"
#include "calendar/storage/scheduler_storage.h"
#include "calendar/time/scheduler_exception.h"
#include "core/date_time.h"
#include "platform/text/date_format.h"
#include "platform/text/locale_format.h"

namespace qv::cal {

namespace scheduler_event_detail {

// Reads a loosely typed field as a 32-bit integer. Empty, Null and unreadable values give `def`; a
// value that does not convert to an integer is tried as a double and rounded, so 2.6 on that path
// gives 3.
int32_t AsInt(const core::Variant& v, int32_t def) {
  int64_t i = 0;
  if (v.IsEmpty() || v.IsNull() || !v.TryAsInt64(i)) {
    double d = 0;
    // The bound keeps the rounded result inside the int32 range. NaN fails the comparison as well
    // and falls through to `def`.
    if (!v.IsEmpty() && !v.IsNull() && v.TryAsDouble(d) && std::fabs(d) < 2.1e9)
      return static_cast<int32_t>(std::llround(d));
    return def;
  }
  // Integers that are too large are pinned to the nearest limit instead of wrapping: 5000000000
  // becomes 2147483647.
  return static_cast<int32_t>(std::clamp<int64_t>(i, INT32_MIN, INT32_MAX));
}

double AsDouble(const core::Variant& v, double def) {
  double d = 0;
  if (v.IsEmpty() || v.IsNull() || !v.TryAsDouble(d)) return def;
  return d;
}

String AsText(const core::Variant& v) {
  return v.IsEmpty() || v.IsNull() ? String() : core::VariantToText(v);
}

bool IsAbsent(const core::Variant& v) {
  return v.IsEmpty() || v.IsNull();
}

// IDs match when neither is Empty and they are equal as variants.
bool IDsMatch(const core::Variant& a, const core::Variant& b) {
  return !a.IsEmpty() && !b.IsEmpty() && core::VariantEquals(a, b);
}

// A value corresponds to an ID: the single ID matches, or an element of the ID array does.
bool Corresponds(const core::Variant& value, const core::Variant& id) {
  if (id.IsArray()) {
    for (const auto& e : id.AsArray())
      if (IDsMatch(value, e)) return true;
    return false;
  }
  return IDsMatch(value, id);
}

}  // namespace scheduler_event_detail

namespace sed = scheduler_event_detail;

// The recurrence pattern of an event.

double EventRecurrenceInfo::GetFinish() const {
  // The finish is stored with the time bias added, so it is taken off here; SetFinish adds it back
  // after rounding. The two must stay mirror images.
  return StoredFinish() - event_->TimeBias();
}

// The pattern has no start of its own: it is the day of the event's start, with the time of day
// cut off.
double EventRecurrenceInfo::GetStart() const {
  return std::trunc(event_->Start());
}

void EventRecurrenceInfo::SetFinish(double date) {
  const double v = GetDateTimeHelper().RoundTime(date) + event_->TimeBias();
  WriteField(recurrence_offsets::kFinish, sizeof(double), &v);
}

// Goes through MoveTo, so the event keeps its duration, and nothing happens when its task links do
// not allow the new start.
void EventRecurrenceInfo::SetStart(double date) {
  event_->MoveTo(date);
}

std::unique_ptr<RecurrenceCalculator> EventRecurrenceInfo::CreateCalculator(
    double visibleStart, double visibleFinish) const {
  return OccurrenceCalculator::Create(*event_, visibleStart, visibleFinish);
}

// Returns false when the event holds no recurrence data. A stored value of another type than a
// byte string returns true with `value` empty, so callers must not take true to mean there are
// bytes to parse.
bool EventRecurrenceInfo::GetValue(std::string& value) const {
  const core::Variant v = event_->GetValueDef(InternalField::RecurrenceInfo, core::Variant::Null());
  if (v.Type() == core::VariantType::ByteString) {
    value = v.AsByteString();
    return true;
  }
  value.clear();
  return !v.IsNull();
}

void EventRecurrenceInfo::SetValue(const std::string& value) {
  event_->SetValue(InternalField::RecurrenceInfo, core::Variant::FromByteString(value));
}

bool EventRecurrenceInfo::IsOwnerRecurring() const {
  return event_->IsRecurring();
}

bool EventRecurrenceInfo::OccurrencesOverlap(double nextStart, double previousFinish) const {
  return cal::OccurrencesOverlap(nextStart, previousFinish, *event_);
}

// The display bias is refreshed before the base validation runs, so that the validation works with
// the storage's current bias.
void EventRecurrenceInfo::Validate() {
  SetDisplayTimeBias(event_->TimeBias());
  CustomRecurrenceInfo::Validate();
}

// Construction.

SchedulerEvent::SchedulerEvent(CustomSchedulerStorage* storage, std::unique_ptr<EventRecord> record)
    : id_(core::Variant::Null()), storage_(storage), record_(std::move(record)) {
  CreateSubObjects();
}

// A new event opens an edit here and leaves it open: its default values live in the editing copy
// until Post hands the event to the storage or Cancel drops it. With `existingRecord` true no edit
// is opened.
SchedulerEvent::SchedulerEvent(CustomSchedulerStorage* storage, bool existingRecord)
    : SchedulerEvent(storage, std::unique_ptr<EventRecord>()) {
  if (!existingRecord) {
    BeginEditing();
    AssignDefaultValues();
  }
}

void SchedulerEvent::CreateSubObjects() {
  recurrenceInfo_ = std::make_unique<EventRecurrenceInfo>(this);
  taskLinkOwners_ = std::make_unique<EventList>();
  taskLinks_ = std::make_unique<EventLinks>(this);
  groupItems_ = std::make_unique<EventGroupItems>(this);
}

// Takes the event out of the structures that point at it before its own members go: the parent
// group, its children, the recurrence chain, the storage's lists and the task links. The steps use
// groupItems_, taskLinks_ and taskLinkOwners_, so those are released last.
SchedulerEvent::~SchedulerEvent() {
  SetParentGroup(nullptr);
  groupItems_->DeleteChildren();
  for (SchedulerEvent* child : groupItems_->Snapshot()) child->parentGroup_ = nullptr;
  // Chains never point at a freed event.
  if (pattern_ && pattern_ != this) {
    // `at` points at the link that leads to this event, so the chain's head and its inner members
    // are unlinked the same way. In the chain A, B, C, destroying B makes A's link point at C.
    SchedulerEvent** at = &pattern_->link_;
    while (*at && *at != this) at = &(*at)->link_;
    if (*at == this) *at = link_;
  } else {
    // A pattern, or an event outside a series, releases the events chained to it. The next pointer
    // is saved first because the loop clears the link it came from.
    for (SchedulerEvent* e = link_; e;) {
      SchedulerEvent* next = e->link_;
      e->pattern_ = nullptr;
      e->link_ = nullptr;
      e = next;
    }
  }
  if (!isDeletion_ && storage_) storage_->RemoveEventFromLists(this);
  FreeRecords();
  RemoveFromLinkOwners();
  taskLinks_.reset();
  // Owners hold links that lead to this event and must drop them before the owner list goes. An
  // owner that is itself being destroyed may already have released its own links, hence the check.
  for (SchedulerEvent* owner : taskLinkOwners_->Items())
    if (owner->taskLinks_) owner->taskLinks_->DeleteLinksTo(this);
  taskLinkOwners_.reset();
  recurrenceInfo_.reset();
  groupItems_.reset();
}

void SchedulerEvent::FreeRecords() {
  record_.reset();
  editingRecord_.reset();
}

// The ID is kept in id_, apart from the record's values. The storage's ID index must be
// invalidated with it, or lookups by ID could still use the old one.
void SchedulerEvent::SetID(const core::Variant& id) {
  id_ = id;
  if (storage_) {
    storage_->InvalidateIDIndex();
    // While the storage loads, goes away or rebuilds its structure, the pattern pointer may no
    // longer suit the new ID, so it is cleared along with the cached info.
    if (storage_->IsLoading() || storage_->IsDestroying() || storage_->IsStructureUpdating()) {
      pattern_ = nullptr;
      SetIsDataValid(false);
    }
  }
}

// Field access.

int32_t SchedulerEvent::FieldIndex(InternalField field) const {
  // Returns -1 for a field the storage does not have and for an event without a storage. The
  // readers below answer a negative index with their default or Null.
  const StorageField* f = storage_ ? storage_->InternalFieldRef(field) : nullptr;
  return f ? f->Index() : -1;
}

int32_t SchedulerEvent::ValueCount() const {
  return storage_ ? storage_->FieldCount() : 0;
}

// Sees pending changes: during an edit it reads the editing copy, otherwise the record. It does
// not look at the pattern, unlike GetValueByIndex. Absent values and indexes past the end of the
// record give `def`.
core::Variant SchedulerEvent::GetValueDefByIndex(int32_t index, const core::Variant& def) const {
  const EventRecord* rec = editCount_ > 0 && editingRecord_ ? editingRecord_.get() : record_.get();
  if (!rec || index < 0 || size_t(index) >= rec->Values.size()) return def;
  const core::Variant& v = rec->Values[size_t(index)];
  return sed::IsAbsent(v) ? def : v;
}

core::Variant SchedulerEvent::GetValueDef(InternalField field, const core::Variant& def) const {
  return GetValueDefByIndex(FieldIndex(field), def);
}

// Reads the stored record even while an edit is open, so pending values of an existing event do
// not show here; GetEditValue and GetValueDefByIndex return those.
core::Variant SchedulerEvent::GetValueByIndex(int32_t index) const {
  core::Variant v;
  // A new event has no record yet: its values live in its editing copy.
  const EventRecord* rec = record_ ? record_.get() : editingRecord_.get();
  if (rec && index >= 0 && size_t(index) < rec->Values.size())
    v = rec->Values[size_t(index)];
  else
    v = core::Variant::Null();
  // An occurrence or exception takes an absent value from its pattern if the storage marks the
  // field as inherited. The test against `this` stops an event that is its own pattern from
  // recursing without end.
  if (sed::IsAbsent(v) && pattern_ && pattern_ != this && storage_ &&
      storage_->IsInheritedField(index))
    return pattern_->GetValueByIndex(index);
  return v;
}

// Gives the raw pending value, with neither a default nor inheritance from the pattern; outside an
// edit the answer is Null.
core::Variant SchedulerEvent::GetEditValue(int32_t index) const {
  if (!IsEditing() || !editingRecord_ || index < 0 ||
      size_t(index) >= editingRecord_->Values.size())
    return core::Variant::Null();
  return editingRecord_->Values[size_t(index)];
}

// Writes straight into the editing copy without marking the event modified or its cached info
// stale. Outside an edit the call does nothing, and a negative index sets the ID.
void SchedulerEvent::SetEditValue(int32_t index, const core::Variant& value) {
  if (!IsEditing()) return;
  if (index < 0) {
    SetID(value);
    return;
  }
  WriteRecordValue(editingRecord_.get(), index, value);
}

void SchedulerEvent::WriteRecordValue(EventRecord* record, int32_t index,
                                      const core::Variant& value) {
  if (!record || !storage_ || index < 0 || index >= storage_->FieldCount()) return;
  // A record may hold fewer values than the storage has fields, so it is grown before the write.
  // The value is then converted to the field's declared type, which keeps later comparisons by
  // type meaningful.
  if (record->Values.size() < size_t(storage_->FieldCount()))
    record->Values.resize(size_t(storage_->FieldCount()));
  record->Values[size_t(index)] =
      CoerceToValueType(value, storage_->GetField(index)->GetValueType());
}

void SchedulerEvent::SetValue(InternalField field, const core::Variant& value) {
  SetValueByFieldIndex(FieldIndex(field), value);
}

void SchedulerEvent::SetValueByFieldIndex(int32_t index, const core::Variant& value) {
  SetIsDataValid(false);
  // An index of -1 passes through because SetValueByIndex takes it to mean the ID; other negative
  // numbers are ignored.
  if (index < 0 && index != -1) return;
  SetValueByIndex(index, value);
}

// Common path of the field setters. An existing event writes to its editing copy during an edit
// and otherwise through the storage; a new event writes to its editing copy inside a nested edit.
// The event is marked modified and stale before the route is chosen, even if the value turns out
// to be equal.
void SchedulerEvent::SetValueByIndex(int32_t index, const core::Variant& value) {
  if (index < 0) {
    SetID(value);
    return;
  }
  if (!storage_ || index >= storage_->FieldCount()) return;
  isModified_ = true;
  SetIsDataValid(false);
  // The old value comes from the copy that the write would change, so a second write within the
  // same edit is compared with the first and not with the posted record.
  const EventRecord* current = IsEditing() && editingRecord_ ? editingRecord_.get() : record_.get();
  core::Variant old = current && size_t(index) < current->Values.size()
                          ? current->Values[size_t(index)]
                          : core::Variant();
  if (!isNew_) {
    const bool special =
        storage_->IsLoading() || storage_->IsDestroying() || storage_->IsStructureUpdating();
    // While the storage is loading, being destroyed or updating its structure, an event that has a
    // record is written through the storage even if an edit is open.
    if (!IsEditing() || (special && record_)) {
      storage_->SetEventValue(this, index, value);
    } else {
      WriteRecordValue(editingRecord_.get(), index, value);
    }
    return;
  }
  // Compared after conversion to the field's type, so a value that converts to what is already
  // held does not open an edit.
  const core::Variant coerced = CoerceToValueType(value, storage_->GetField(index)->GetValueType());
  if (old.Type() == coerced.Type() && old == coerced) return;
  if (storage_->IsLoading()) return;
  // With the new event's own edit already open, this pair merely nests: the count goes 1, 2, 1 and
  // the editing copy survives. EndEditing does not post new events, so no change is sent from
  // here.
  BeginEditing();
  WriteRecordValue(editingRecord_.get(), index, value);
  EndEditing();
}

// `index` counts the custom fields, not the storage's whole field list; it is translated to the
// field's own index before the read. An index out of range raises an error instead of giving Null.
core::Variant SchedulerEvent::GetCustomFieldValueByIndex(int32_t index) const {
  if (!storage_ || index < 0 || index >= storage_->CustomFields().Count())
    RaiseSchedulerError(CalendarText(u"scxInvalidCustomField"));
  return GetValueDefByIndex(storage_->CustomFields().Item(index)->Index(), core::Variant::Null());
}

core::Variant SchedulerEvent::GetCustomFieldValueByName(StringView name) const {
  StorageField* f = storage_ ? storage_->GetFieldByName(name) : nullptr;
  if (!f) RaiseSchedulerError(CalendarText(u"scxInvalidFieldName"));
  return GetValueDefByIndex(f->Index(), core::Variant::Null());
}

// Unlike the lookups by index and by name, this one uses GetValueByIndex: it reads the stored
// record ahead of an open edit and can inherit the value from the pattern.
core::Variant SchedulerEvent::GetCustomFieldValue(const StorageField* field) const {
  if (!field || !storage_ || field->Storage() != storage_)
    RaiseSchedulerError(CalendarText(u"scxInvalidCustomField"));
  return GetValueByIndex(field->Index());
}

void SchedulerEvent::SetCustomFieldValueByIndex(int32_t index, const core::Variant& value) {
  if (!storage_ || index < 0 || index >= storage_->CustomFields().Count())
    RaiseSchedulerError(CalendarText(u"scxInvalidCustomField"));
  SetValueByFieldIndex(storage_->CustomFields().Item(index)->Index(), value);
}

void SchedulerEvent::SetCustomFieldValueByName(StringView name, const core::Variant& value) {
  StorageField* f = storage_ ? storage_->GetFieldByName(name) : nullptr;
  if (!f) RaiseSchedulerError(CalendarText(u"scxInvalidCustomField"));
  SetValueByFieldIndex(f->Index(), value);
}

void SchedulerEvent::SetCustomFieldValue(const StorageField* field, const core::Variant& value) {
  // A field of another storage is refused, since its index would address an unrelated value in
  // this event's record.
  if (!field || !storage_ || field->Storage() != storage_)
    RaiseSchedulerError(CalendarText(u"scxInvalidCustomField"));
  SetValueByFieldIndex(field->Index(), value);
}

// The cache.

double SchedulerEvent::TimeBias() const {
  // Times are stored as the displayed time plus this bias, in days. With a bias of 5/24, an event
  // shown at 09:00 is stored as 14:00. Setters add the bias and getters subtract it.
  return storage_ ? storage_->TimeBias() : 0;
}

// Start, Finish, the options and the other calculated values are read through here and worked out
// on first use after a change. The reference is to the event's one cache, so a later recalculation
// changes what it refers to; copy what must survive a setter.
const EventCalculatedInfo& SchedulerEvent::Info() {
  if (!isDataValid_) {
    if (ReadsOtherEvents()) RefreshReadEvents();
    CalculateInfo();
  }
  return info_;
}

// Tells whether the calculation may depend on other events. If not, Info() skips the walk in
// RefreshReadEvents and calculates at once.
bool SchedulerEvent::ReadsOtherEvents() const {
  return parentGroup_ || (groupItems_ && groupItems_->Count() > 0) ||
         (taskLinkOwners_ && taskLinkOwners_->Count() > 0);
}

// Lists the events whose times feed into this one: its children if it is a group, then the link
// owners of the event and of its ancestor groups, the same owners CalculateValidTaskTimeRange
// asks. The depth limit ends the walk should the parents form a loop.
void SchedulerEvent::AppendReadEvents(std::vector<SchedulerEvent*>& out) {
  if (groupItems_ && (info_.Options & kEventOptionIsGroup) != 0)
    for (SchedulerEvent* child : groupItems_->Snapshot()) out.push_back(child);
  int32_t depth = 0;
  for (SchedulerEvent* e = this; e && depth < 100000; e = e->parentGroup_, ++depth)
    if (e->taskLinkOwners_)
      for (SchedulerEvent* owner : e->taskLinkOwners_->Items()) out.push_back(owner);
}

// For stale events where A reads B and B reads C, the stack grows A, B, C; C is calculated first,
// then B, and A is left to Info(), which calculates it right after this returns.
void SchedulerEvent::RefreshReadEvents() {
  // The stale events this one reads are brought up to date first, deepest first, with an
  // explicit stack: chains of links or groups may be thousands long.
  struct Frame {
    SchedulerEvent* Event;
    std::vector<SchedulerEvent*> Reads;
    size_t Next = 0;
  };
  std::unordered_set<SchedulerEvent*> seen{this};
  std::vector<Frame> stack;
  stack.push_back({this, {}, 0});
  // The options decide whether children count; read them without a full calculation.
  auto reads = [](SchedulerEvent* e) {
    std::vector<SchedulerEvent*> out;
    // The options are placed in the cache early because AppendReadEvents tests the group bit
    // there; the previous value serves when the field is absent.
    e->info_.Options =
        sed::AsInt(e->GetValueDef(InternalField::Options, core::Variant()), e->info_.Options);
    e->AppendReadEvents(out);
    return out;
  };
  stack.back().Reads = reads(this);
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.Next < top.Reads.size()) {
      SchedulerEvent* next = top.Reads[top.Next++];
      // Events already up to date are skipped, and `seen` admits an event once, so links that lead
      // back to an earlier event cannot loop.
      if (!next || next->isDataValid_ || !seen.insert(next).second) continue;
      std::vector<SchedulerEvent*> nextReads =
          next->ReadsOtherEvents() ? reads(next) : std::vector<SchedulerEvent*>();
      // Adding a frame may move the whole stack in memory, which leaves `top` dangling; the loop
      // therefore restarts without touching it again.
      stack.push_back({next, std::move(nextReads), 0});
      continue;
    }
    SchedulerEvent* done = top.Event;
    stack.pop_back();
    if (done != this && !done->isDataValid_) done->CalculateInfo();
  }
}

// Marking an event valid concerns that event alone, while marking it stale also reaches the events
// that depend on it.
void SchedulerEvent::SetIsDataValid(bool v) {
  if (v) {
    isDataValid_ = true;
    return;
  }
  isDataValid_ = false;
  InvalidateDependents();
}

void SchedulerEvent::InvalidateDependents() {
  if (!parentGroup_ && (!taskLinks_ || taskLinks_->Count() == 0) &&
      (!groupItems_ || groupItems_->Count() == 0))
    return;
  // Each dependant once, without recursion: groups and links may form long chains. A stale
  // event's dependants are stale already, so the walk stops there.
  std::vector<SchedulerEvent*> stack{this};
  auto push = [&](SchedulerEvent* e) {
    // The flag doubles as the visited mark: it is cleared before the event is pushed, so an event
    // reachable by two paths, or through a child that leads back to its parent, is queued once.
    if (e && e->isDataValid_) {
      e->isDataValid_ = false;
      stack.push_back(e);
    }
  };
  while (!stack.empty()) {
    SchedulerEvent* e = stack.back();
    stack.pop_back();
    push(e->parentGroup_);
    if (e->taskLinks_)
      for (int32_t i = 0; i < e->taskLinks_->Count(); ++i) push(e->taskLinks_->ItemLink(i)->Link());
    if (e->groupItems_)
      for (SchedulerEvent* child : e->groupItems_->Snapshot()) push(child);
  }
}

// Rebuilds the whole cache from the fields. The order counts: the options decide whether the
// timing rules apply, the stored times must be in place before those rules run, and the day
// numbers come from the adjusted times.
void SchedulerEvent::CalculateInfo() {
  // Brings the resources' cached values up to date before their visibility is asked for below.
  if (storage_) storage_->Resources().CheckCachedValues();
  // Set before the work starts, so that a nested Info() call on this event returns the values
  // filled in so far instead of starting the calculation again.
  isDataValid_ = true;
  EventCalculatedInfo& info = info_;
  info.EventType = static_cast<cal::EventType>(
      std::clamp(sed::AsInt(GetValueDef(InternalField::EventType, core::Variant()), 0), 0, 4));
  info.State = sed::AsInt(GetValueDef(InternalField::State, core::Variant()), 0);
  const core::Variant rec = GetValueDef(InternalField::RecurrenceInfo, core::Variant());
  info.RecurrenceInfo =
      rec.Type() == core::VariantType::ByteString ? rec.AsByteString() : std::string();
  info.ResourceID = GetValueDef(InternalField::ResourceID, core::Variant::Null());
  info.ResourceIDHashTable.clear();
  info.Visible = false;
  const StorageResources* resources = storage_ ? &storage_->Resources() : nullptr;
  if (info.ResourceID.IsArray()) {
    const auto& ids = info.ResourceID.AsArray();
    for (size_t i = 0; i < ids.size(); ++i) {
      // Maps an ID's text to its position in the array. With duplicates the first position stays:
      // 7, 3, 7 gives "7" at 0 and "3" at 1. IsSharedWithResource uses the position to check the
      // actual ID.
      info.ResourceIDHashTable.emplace(core::VariantToText(ids[i]), static_cast<int32_t>(i));
      // One visible resource is enough to show the event, so later IDs are not asked once one has
      // been found.
      if (!info.Visible && (!resources || resources->IsResourceVisible(ids[i])))
        info.Visible = true;
    }
    // IDs of resources removed since leave the event as one without a resource.
    if (!info.Visible)
      info.Visible = std::none_of(ids.begin(), ids.end(), [&](const core::Variant& id) {
        // `resources` cannot be null here: without a storage the first ID has already made the
        // event visible, and for an empty array this test does not run and the event counts as
        // visible.
        return resources->NamesResource(id);
      });
  } else {
    info.ResourceIDHashTable.emplace(core::VariantToText(info.ResourceID), 0);
    // A single ID follows the same rule: the event is hidden only if its ID names an existing
    // resource that is not visible.
    info.Visible = info.ResourceID.IsNull() || !resources ||
                   resources->IsResourceVisible(info.ResourceID) ||
                   !resources->NamesResource(info.ResourceID);
  }
  // Members of a series without options of their own take the pattern's calculated ones. A
  // pattern, or an event outside a series, starts from 0.
  const int32_t optionsDefault =
      pattern_ && pattern_ != this && info.EventType != cal::EventType::etPattern
          ? pattern_->Info().Options
          : 0;
  info.Options = sed::AsInt(GetValueDef(InternalField::Options, core::Variant()), optionsDefault);
  const double bias = TimeBias();
  // The stored times first: the timing rules read the event's own duration.
  info.Finish = sed::AsDouble(GetValueDef(InternalField::Finish, core::Variant()), 0) - bias;
  info.Start = sed::AsDouble(GetValueDef(InternalField::Start, core::Variant()), 0) - bias;
  info.Duration = info.Finish - info.Start;
  // Groups, group members and events with task links on either side get their times from the
  // timing rules; for the rest the stored times stand as they are.
  const bool timed = (info.Options & kEventOptionIsGroup) != 0 || parentGroup_ ||
                     (taskLinks_ && taskLinks_->Count() > 0) ||
                     (taskLinkOwners_ && taskLinkOwners_->Count() > 0);
  if (timed) {
    EventTimeCalculator calc(*this);
    calc.Calculate();
    info.Start = calc.Start();
    info.Finish = calc.Finish();
    info.Duration = GetDateTimeHelper().RoundTime(calc.Duration());
  }
  auto day = [](double d) {
    if (std::isnan(d)) return int32_t{0};  // a damaged time stored in a document
    // Clamped before the cast because converting a double outside the int32 range is undefined
    // behaviour. 45000.75 gives day 45000.
    return static_cast<int32_t>(std::trunc(std::clamp(d, -2147483647.0, 2147483647.0)));
  };
  info.DayStart = day(info.Start);
  info.DayFinish = day(info.Finish);
  const core::Variant actualStart = GetValueDef(InternalField::ActualStart, core::Variant());
  const core::Variant actualFinish = GetValueDef(InternalField::ActualFinish, core::Variant());
  // Without a stored actual range a plain event covers its own days, while events of a series span
  // 0 to kMaxRecurrenceDay, so IsInDayRange does not drop them before their range has been worked
  // out.
  const bool plain = info.EventType == cal::EventType::etNone;
  info.ActualStart = sed::AsInt(actualStart, plain ? info.DayStart : 0);
  info.ActualFinish = sed::AsInt(actualFinish, plain ? info.DayFinish : kMaxRecurrenceDay);
}

// Properties.

String SchedulerEvent::Caption() const {
  return sed::AsText(GetValueDef(InternalField::Caption, core::Variant()));
}
void SchedulerEvent::SetCaption(StringView v) {
  SetValue(InternalField::Caption, core::Variant(v));
}
String SchedulerEvent::Location() const {
  return sed::AsText(GetValueDef(InternalField::Location, core::Variant()));
}
void SchedulerEvent::SetLocation(StringView v) {
  SetValue(InternalField::Location, core::Variant(v));
}
String SchedulerEvent::Message() const {
  return sed::AsText(GetValueDef(InternalField::Message, core::Variant()));
}
void SchedulerEvent::SetMessage(StringView v) {
  SetValue(InternalField::Message, core::Variant(v));
}

// Reads the field directly rather than through Info(), so it is cheap and starts no calculation. A
// number outside 0 to 4 reads as etNone.
cal::EventType SchedulerEvent::EventType() const {
  const int32_t v = sed::AsInt(GetValueDef(InternalField::EventType, core::Variant()), 0);
  return v >= 0 && v <= 4 ? static_cast<cal::EventType>(v) : cal::EventType::etNone;
}

// Recurring events do not take part in task links. A change to a type other than etNone clears the
// event's own links and takes it out of its link owners.
void SchedulerEvent::PrepareEventType(cal::EventType type) {
  if (type == cal::EventType::etNone) return;
  taskLinks_->Clear();
  RemoveFromLinkOwners();
}

void SchedulerEvent::SetEventType(cal::EventType type) {
  const cal::EventType old = EventType();
  try {
    PrepareEventType(type);
    const bool recurrence = !storage_ || storage_->IsRecurrenceAvailable();
    // If the storage does not support recurrence, the requested type is replaced by etNone before
    // it is written.
    if (!recurrence) type = cal::EventType::etNone;
    SetValue(InternalField::EventType, core::Variant(static_cast<int32_t>(type)));
    // An event that stops recurring gets default pattern settings, so old ones do not come back if
    // it is made recurring again.
    if (recurrence && type == cal::EventType::etNone && old != cal::EventType::etNone)
      recurrenceInfo_->ApplyPatternDefaults();
    if (type == cal::EventType::etException && storage_)
      storage_->EditingEventInfos().CloseOccurrenceEditor(this);
    recurrenceInfo_->SetDisplayTimeBias(type == cal::EventType::etPattern ? TimeBias() : 0);
  } catch (...) {
    // The links or the type may already have changed when the exception arrives, so the cached
    // info is dropped on this path too.
    SetIsDataValid(false);
    throw;
  }
  SetIsDataValid(false);
}

double SchedulerEvent::Start() {
  return Info().Start;
}

// Moves the reminder with the start. With the start at 45000.375 (09:00) and 15 minutes of notice,
// the reminder falls on 45000.3646 (08:45) and the dismiss date becomes 44999, the day before the
// reminder. The finish stays, so the duration changes; InternalMoveTo keeps it.
void SchedulerEvent::SetStart(double v) {
  auto& helper = GetDateTimeHelper();
  SetValue(InternalField::Start, core::Variant::FromDate(helper.RoundTime(v) + TimeBias()));
  // The setter marks the event stale before it writes. Doing so again afterwards discards info
  // that was recalculated during the write.
  SetIsDataValid(false);
  // Reads the start back through the cache instead of using `v`, because task links or a group may
  // have adjusted it.
  const double reminder = Start() - ReminderMinutesBeforeStart() * kOneMinute;
  SetValue(InternalField::ReminderDate, core::Variant::FromDate(reminder + TimeBias()));
  recurrenceInfo_->SetDismissDate(std::trunc(reminder) - 1);
}

double SchedulerEvent::Finish() {
  return Info().Finish;
}

void SchedulerEvent::SetFinish(double v) {
  SetValue(InternalField::Finish,
           core::Variant::FromDate(GetDateTimeHelper().RoundTime(v) + TimeBias()));
  SetIsDataValid(false);
}

double SchedulerEvent::Duration() {
  return GetDateTimeHelper().RoundTime(Info().Duration);
}

// The finish is derived from the current start, so when both change the start has to be set first.
void SchedulerEvent::SetDuration(double v) {
  SetFinish(Info().Start + GetDateTimeHelper().RoundTime(v));
}

double SchedulerEvent::UTCStart() {
  return GetDateTimeHelper().RoundTime(TimeBias() + Info().Start);
}
void SchedulerEvent::SetUTCStart(double v) {
  SetStart(v - TimeBias());
}
double SchedulerEvent::UTCFinish() {
  return GetDateTimeHelper().RoundTime(TimeBias() + Info().Finish);
}
void SchedulerEvent::SetUTCFinish(double v) {
  SetFinish(v - TimeBias());
}

// Returns whether the bit really changed: options 5 with bit 2 switched on become 7 and give true,
// and a repeat gives false. The starting value may come from the pattern, in which case the write
// gives the event its own copy of the options.
bool SchedulerEvent::SetOption(int32_t bit, bool on) {
  const int32_t options = Info().Options;
  const int32_t next = on ? (options | bit) : (options & ~bit);
  SetValue(InternalField::Options, core::Variant(next));
  SetIsDataValid(false);
  return next != options;
}

bool SchedulerEvent::AllDayEvent() {
  return (Info().Options & kEventOptionAllDay) != 0;
}

void SchedulerEvent::SetAllDayEvent(bool v) {
  // If the option did not change, the times are left alone; otherwise a repeated call would
  // overwrite hours the user has set.
  if (!SetOption(kEventOptionAllDay, v)) return;
  // Both days are read before either setter runs, since SetStart alters the cached times.
  const double start = std::trunc(Start());
  const double finish = std::trunc(Finish());
  if (v) {
    SetStart(start);
    // An all-day event lasts at least one day. From 100.375 to 100.417 both ends cut to 100, so
    // the finish becomes 101.
    SetFinish(finish > start ? finish : start + 1);
  } else {
    SetStart(start + 8.0 / 24.0);
    SetFinish(finish + 8.5 / 24.0);
  }
}

bool SchedulerEvent::Enabled() {
  return (Info().Options & kEventOptionEnabled) != 0;
}
void SchedulerEvent::SetEnabled(bool v) {
  SetOption(kEventOptionEnabled, v);
}
bool SchedulerEvent::IsGroup() {
  return (Info().Options & kEventOptionIsGroup) != 0;
}
void SchedulerEvent::SetIsGroup(bool v) {
  SetOption(kEventOptionIsGroup, v);
}
bool SchedulerEvent::Reminder() {
  return (Info().Options & kEventOptionReminder) != 0;
}
void SchedulerEvent::SetReminder(bool v) {
  SetOption(kEventOptionReminder, v);
  RefreshReminderResources();
}

// Colors are stored as signed integers and cast back here. 0xFF000000 is held as -16777216, so the
// sign of the stored number has no meaning.
uint32_t SchedulerEvent::LabelColor() const {
  return static_cast<uint32_t>(sed::AsInt(GetValueDef(InternalField::LabelColor, core::Variant()),
                                          static_cast<int32_t>(kDefaultColor)));
}

void SchedulerEvent::SetLabelColor(uint32_t v) {
  SetValue(InternalField::LabelColor, core::Variant(static_cast<int32_t>(v)));
}

uint32_t SchedulerEvent::ActualLabelColor() {
  const uint32_t color = LabelColor();
  if (color != kDefaultColor || !storage_ || storage_->ResourceCount() == 0) return color;
  auto& items = storage_->Resources().Items();
  for (int32_t i = 0; i < items.Count(); ++i)
    if (IsSharedWithResource(items.Item(i))) return items.Item(i)->ActualEventColor();
  return color;
}

int32_t SchedulerEvent::State() {
  return Info().State;
}
void SchedulerEvent::SetState(int32_t v) {
  SetValue(InternalField::State, core::Variant(v));
}

int32_t SchedulerEvent::ParentID() const {
  return sed::AsInt(GetValueDef(InternalField::ParentID, core::Variant()), -2);
}
void SchedulerEvent::SetParentID(const core::Variant& v) {
  SetValue(InternalField::ParentID, v);
}

int32_t SchedulerEvent::RecurrenceIndex() const {
  return sed::AsInt(GetValueDef(InternalField::RecurrenceIndex, core::Variant()), -1);
}
void SchedulerEvent::SetRecurrenceIndex(int32_t v) {
  SetValue(InternalField::RecurrenceIndex, core::Variant(v));
}

core::Variant SchedulerEvent::GroupID() const {
  return GetValueDef(InternalField::GroupID, core::Variant::Null());
}

// Falls back to the event's start if no reminder date is stored.
double SchedulerEvent::ReminderDate() {
  const core::Variant v = GetValueDef(InternalField::ReminderDate, core::Variant());
  if (sed::IsAbsent(v)) return Start();
  return sed::AsDouble(v, 0) - TimeBias();
}

void SchedulerEvent::SetReminderDate(double v) {
  SetValue(InternalField::ReminderDate, core::Variant::FromDate(v + TimeBias()));
  RefreshReminderResources();
}

int32_t SchedulerEvent::ReminderMinutesBeforeStart() const {
  return sed::AsInt(GetValueDef(InternalField::ReminderMinutesBeforeStart, core::Variant()), -2);
}

// An unchanged value returns early and leaves a reminder date set by other means in place. A new
// value recalculates the reminder and dismiss dates by the same rule as SetStart.
void SchedulerEvent::SetReminderMinutesBeforeStart(int32_t v) {
  if (v == ReminderMinutesBeforeStart()) return;
  RefreshReminderResources();
  SetValue(InternalField::ReminderMinutesBeforeStart, core::Variant(v));
  const double reminder = Start() - v * kOneMinute;
  SetValue(InternalField::ReminderDate, core::Variant::FromDate(reminder + TimeBias()));
  recurrenceInfo_->SetDismissDate(std::trunc(reminder) - 1);
}

// Rebuilds the per-resource reminder data from the event's common values. Each resource receives
// the same reminder and dismiss dates, so differences between resources are overwritten. Events
// without a reminder, or with fewer than two resources, store Null.
void SchedulerEvent::RefreshReminderResources() {
  if (!storage_ || !storage_->IsReminderByResourceAvailable()) return;
  if (Reminder() && Shared()) {
    ReminderResourcesData data;
    data.Version = 3;
    const core::Variant ids = ResourceID();
    const double dismiss = recurrenceInfo_->DismissDate();
    const double reminderDate = ReminderDate();
    // Shared() has just confirmed an array of at least two IDs, so AsArray needs no check here.
    for (const auto& id : ids.AsArray())
      data.Resources.push_back(ReminderResource{dismiss, id, reminderDate});
    SetValue(InternalField::ReminderResourcesData, PackReminderResources(data));
  } else {
    SetValue(InternalField::ReminderResourcesData, core::Variant::Null());
  }
}

core::Variant SchedulerEvent::ResourceID() {
  return Info().ResourceID;
}

// Brings the ID into one form before storing it: arrays of one are unwrapped, nested ones too, and
// an empty array becomes Null. An array of one 7 is stored as plain 7. Shared() and the single-ID
// comparisons build on this form.
void SchedulerEvent::SetResourceID(const core::Variant& v) {
  core::Variant value = v;
  while (value.IsArray() && value.AsArray().size() == 1) value = core::Variant(value.AsArray()[0]);
  if (value.IsArray() && value.AsArray().empty()) value = core::Variant::Null();
  SetValue(InternalField::ResourceID, value);
  // The per-resource reminder data lists the resources, so it is rebuilt after the new IDs are in
  // place.
  RefreshReminderResources();
}

int32_t SchedulerEvent::ResourceIDCount() {
  const core::Variant& id = Info().ResourceID;
  if (id.IsNull() || id.IsEmpty()) return 0;
  return id.IsArray() ? static_cast<int32_t>(id.AsArray().size()) : 1;
}

bool SchedulerEvent::Shared() {
  const core::Variant& id = Info().ResourceID;
  return id.IsArray() && id.AsArray().size() > 1;
}

int32_t SchedulerEvent::TaskComplete() const {
  return sed::AsInt(GetValueDef(InternalField::TaskComplete, core::Variant()), 0);
}

void SchedulerEvent::SetTaskComplete(int32_t v) {
  ChangeTaskComplete(v, true);
}

EventTaskStatus SchedulerEvent::TaskStatus() const {
  const int32_t v = sed::AsInt(GetValueDef(InternalField::TaskStatus, core::Variant()), 0);
  return v >= 0 && v <= 4 ? static_cast<EventTaskStatus>(v) : EventTaskStatus::tsNotStarted;
}

void SchedulerEvent::SetTaskStatus(EventTaskStatus v) {
  ChangeTaskStatus(v, true);
}

int32_t SchedulerEvent::TaskIndex() const {
  return sed::AsInt(GetValueDef(InternalField::TaskIndex, core::Variant()), -1);
}

void SchedulerEvent::SetTaskIndex(int32_t v) {
  SetValue(InternalField::TaskIndex, core::Variant(v));
}

// Keeps percentage and status in step with ChangeTaskStatus. The two call each other, and the
// false passed as the last argument is what stops them from calling back and forth.
void SchedulerEvent::ChangeTaskComplete(int32_t value, bool withStatus) {
  const int32_t current = TaskComplete();
  if (value == current) return;
  // Remembers the progress made before completion. A task at 40 that is set to 100 and later to
  // tsInProgress returns to 40. Going to 0 forgets the remembered value.
  if (value == 100) prevTaskComplete_ = current;
  if (value == 0) prevTaskComplete_ = 0;
  BeginEditing();
  try {
    SetValue(InternalField::TaskComplete, core::Variant(value));
    if (withStatus) {
      EventTaskStatus status = EventTaskStatus::tsNotStarted;
      if (value == 100) {
        status = EventTaskStatus::tsComplete;
      } else if (value != 0) {
        status = EventTaskStatus::tsInProgress;
      } else {
        // At 0 percent a waiting or deferred task becomes tsInProgress, and a task in another
        // state becomes tsNotStarted.
        const EventTaskStatus s = TaskStatus();
        status = s == EventTaskStatus::tsWaiting || s == EventTaskStatus::tsDeferred
                     ? EventTaskStatus::tsInProgress
                     : EventTaskStatus::tsNotStarted;
      }
      ChangeTaskStatus(status, false);
    }
  } catch (...) {
    EndEditing();
    throw;
  }
  EndEditing();
  // Has an effect on a new event whose single open edit remains at this point; an existing event
  // was posted by EndEditing.
  Post();
  SetIsDataValid(false);
}

// The same status returns at once, before an edit is opened. Statuses other than tsNotStarted and
// tsComplete restore the percentage remembered in prevTaskComplete_.
void SchedulerEvent::ChangeTaskStatus(EventTaskStatus status, bool withCompletion) {
  if (status == TaskStatus()) return;
  BeginEditing();
  try {
    SetValue(InternalField::TaskStatus, core::Variant(static_cast<int32_t>(status)));
    if (withCompletion) {
      if (status == EventTaskStatus::tsNotStarted)
        ChangeTaskComplete(0, false);
      else if (status == EventTaskStatus::tsComplete)
        ChangeTaskComplete(100, false);
      else
        ChangeTaskComplete(prevTaskComplete_, false);
    }
  } catch (...) {
    EndEditing();
    throw;
  }
  EndEditing();
}

// The first resource in collection order that matches the event decides. A resource whose ID is
// Null matches whatever event is asked about.
bool SchedulerEvent::ReadOnly() {
  StorageResourceItem* item = GetResourceItem();
  return item && !item->CanModify();
}

int32_t SchedulerEvent::ActualStart() {
  return Info().ActualStart;
}

int32_t SchedulerEvent::ActualFinish() {
  return Info().ActualFinish;
}

// Editing.

bool SchedulerEvent::IsNew() const {
  return isNew_;
}

// Edits nest: the outermost call makes the working copy and inner calls raise the count. Each call
// needs a matching EndEditing, on error paths too, or the changes are not posted.
void SchedulerEvent::BeginEditing() {
  if (editCount_ == 0) {
    auto copy = storage_ ? storage_->CreateRecord() : std::make_unique<EventRecord>();
    // GetValueByIndex fills in values inherited from the pattern, so the copy of an occurrence or
    // exception starts out complete. A new event has no record and starts from a blank copy.
    if (record_)
      for (int32_t i = 0; i < ValueCount(); ++i) copy->Values[size_t(i)] = GetValueByIndex(i);
    int64_t id = 0;
    if (id_.IsOrdinal() && id_.TryAsInt64(id)) copy->RecordID = static_cast<int32_t>(id);
    editingRecord_ = std::move(copy);
  }
  ++editCount_;
}

// Closing the outermost edit of an existing event posts its changes; inner calls lower the count,
// and a call without an open edit is ignored. New events are not posted here: they wait for Post.
void SchedulerEvent::EndEditing() {
  if (editCount_ == 0) return;
  if (editCount_ == 1 && !isNew_) {
    try {
      PostChanges();
    } catch (...) {
      // If posting fails the edit is closed completely and the pending values are dropped, so the
      // event is not left half in an edit. The caller still receives the exception.
      editCount_ = 0;
      editingRecord_.reset();
      throw;
    }
  }
  if (--editCount_ == 0) editingRecord_.reset();
}

void SchedulerEvent::PostChanges() {
  if (!isModified_ || !storage_) return;
  storage_->BeginUpdate();
  try {
    // The actual range comes first because it writes two fields into the editing copy, which the
    // next step hands to the storage. The edit is still open at this point.
    CalculateActualTimeRange();
    if (editingRecord_) storage_->DoPostEditingData(this);
    storage_->NotifyChanged();
    // Comes after this event has been posted, since the pattern's range is worked out from the
    // times of its exceptions.
    UpdatePatternActualTimeRange();
  } catch (...) {
    storage_->EndUpdate();
    throw;
  }
  storage_->EndUpdate();
}

// Cancelling the outermost edit throws the working copy away. A nested cancel lowers the count
// alone, so values already written to the shared copy stay until the outer edit ends.
void SchedulerEvent::Cancel() {
  isModified_ = false;
  if (editCount_ == 1) {
    editingRecord_.reset();
    if (storage_)
      storage_->DoCancelEvent(this);  // may free this event
    else
      editCount_ = 0;
    return;
  }
  if (editCount_ > 0) --editCount_;
}

// Hands a new event to the storage, on condition that exactly one edit is open. Called inside a
// nested edit or on an existing event it does nothing.
void SchedulerEvent::Post() {
  if (editCount_ == 1 && isNew_ && storage_) storage_->DoPostEvent(this);
}

// Copies the fields by position, then sets the times and reminder values again in an order that
// matters: SetUTCStart recalculates the reminder and SetReminderDate rebuilds the per-resource
// data, so each is followed by the source's own value.
void SchedulerEvent::Assign(const SchedulerEvent& constSource) {
  // The getters used on the source may recalculate its cache, so they are not const.
  auto& source = const_cast<SchedulerEvent&>(constSource);
  if (&source == this) return;
  BeginEditing();
  try {
    data_ = source.data_;
    // The two events may belong to storages with different numbers of fields, so the positions
    // both have are copied.
    const int32_t count = std::min(ValueCount(), source.ValueCount());
    for (int32_t i = 0; i < count; ++i) SetValueByIndex(i, source.GetValueByIndex(i));
    if (EventType() == cal::EventType::etNone) pattern_ = nullptr;
    // The stored times just copied carry the source's bias. Reading and writing them as UTC lets
    // each event apply its own bias, so the moment stays the same across storages.
    SetUTCStart(source.UTCStart());
    SetUTCFinish(source.UTCFinish());
    SetReminderDate(source.ReminderDate());
    recurrenceInfo_->SetDismissDate(source.recurrenceInfo_->DismissDate());
    const int32_t rr = FieldIndex(InternalField::ReminderResourcesData);
    if (rr >= 0 && rr < count) SetValueByIndex(rr, source.GetValueByIndex(rr));
    // The group ID was copied as a plain value; this turns it into a real parent group in this
    // event's storage.
    UpdateParentGroup();
    isModified_ = true;
    SetIsDataValid(false);
  } catch (...) {
    SetIsDataValid(false);
    EndEditing();
    throw;
  }
  EndEditing();
}

void SchedulerEvent::AssignAttributes(SchedulerEvent& source, bool useSourceTime) {
  BeginEditing();
  try {
    if (useSourceTime) {
      SetStart(source.Start());
      SetFinish(source.Finish());
    }
    SetCaption(source.Caption());
    SetMessage(source.Message());
    SetState(source.State());
    SetLabelColor(source.LabelColor());
    SetResourceID(source.ResourceID());
  } catch (...) {
    EndEditing();
    throw;
  }
  EndEditing();
}

void SchedulerEvent::AssignDefaultValues() {
  SetAllDayEvent(false);
  SetCaption(u"");
  SetEnabled(true);
  SetEventType(cal::EventType::etNone);
  SetLabelColor(kDefaultColor);
  SetLocation(u"");
  SetMessage(u"");
  SetRecurrenceIndex(-1);
  if (storage_) {
    SetReminder(storage_->GetReminders().DefaultReminder());
    // The notice has to be set before the start, as SetStart derives the reminder date from it.
    SetReminderMinutesBeforeStart(storage_->GetReminders().DefaultMinutesBeforeStart());
  }
  const double now = core::DateTimeNow();
  SetStart(now);
  SetFinish(Start() + 5 * kOneMinute);
  SetState(2);
  recurrenceInfo_->ApplyPatternDefaults();
}

// Times and occurrences.

void SchedulerEvent::MoveTo(double start) {
  // A start that the task links do not permit is ignored without an error; callers who need to
  // know ask CanMoveTo first.
  if (CanMoveTo(start)) InternalMoveTo(start);
}

// A completed task moves freely. Otherwise both ends must fit the range its link owners allow: if
// a finish-to-start owner ends at 100.5 and no work is done yet, a move to 100.25 is refused.
bool SchedulerEvent::CanMoveTo(double start) {
  if (TaskStatus() == EventTaskStatus::tsComplete) return true;
  double validStart = 0, validFinish = 0;
  GetValidTaskTimeRange(validStart, validFinish);
  return start >= validStart && validFinish >= start + Duration();
}

void SchedulerEvent::InternalMoveTo(double start) {
  BeginEditing();
  try {
    // Taken before SetStart, which leaves the finish in place and so changes the duration.
    const double duration = Duration();
    SetStart(start);
    SetDuration(duration);
  } catch (...) {
    EndEditing();
    throw;
  }
  EndEditing();
}

// A finish at midnight does not count for the day it falls on, unless the event also starts that
// day. An event from 100.5 to 102.0 belongs to days 100 and 101; one from 100.0 to 100.0 belongs
// to day 100.
bool SchedulerEvent::IsDayEvent(double date) {
  const double d = std::trunc(date);
  const double finish = Finish();
  const int32_t dayStart = Info().DayStart;
  return (finish > d && d >= dayStart) || (finish == d && d == dayStart);
}

bool SchedulerEvent::IsAllDayOrLonger() {
  return AllDayEvent() || Duration() >= 1;
}

bool SchedulerEvent::IsRecurring() const {
  return EventType() != cal::EventType::etNone;
}

bool SchedulerEvent::IsFree() {
  return State() == 0;
}

// For an exception or a custom occurrence this is the start the pattern gives to its place in the
// series, not its present start. The calculator is asked for the index plus one, so index 4 is
// passed as 5.
double SchedulerEvent::GetOriginalDate() {
  const cal::EventType type = EventType();
  if ((type == cal::EventType::etException || type == cal::EventType::etCustom) && pattern_) {
    auto calc = OccurrenceCalculator::Create(*this, kMinDateTime, kMaxRecurrenceDay);
    calc->CalcOccurrence(RecurrenceIndex() + 1);
    return calc->OccurrenceStart();
  }
  return Start();
}

// With actual ranges in use whole days are compared. Without them a pattern is let through,
// because its occurrences may fall anywhere, and for other events both limits are inclusive: a
// finish of 100.0 is in a range that begins on day 100.
bool SchedulerEvent::IsInDayRange(int32_t firstDay, int32_t lastDay) {
  if (storage_ && storage_->IsActualTimeRangeUsed())
    return lastDay >= ActualStart() && ActualFinish() >= firstDay;
  if (EventType() == cal::EventType::etPattern) return true;
  return Start() <= lastDay && Finish() >= firstDay;
}

void SchedulerEvent::GetStartFinish(double& start, double& finish) {
  start = Start();
  finish = Finish();
}

bool SchedulerEvent::HasExceptions() const {
  return EventType() == cal::EventType::etPattern && link_ != nullptr;
}

// Returns a separate list, so callers can delete events while going through it. The size limit
// ends the walk if the links form a loop.
std::vector<SchedulerEvent*> SchedulerEvent::GetRecurrenceChain() const {
  std::vector<SchedulerEvent*> chain;
  if (EventType() != cal::EventType::etPattern) return chain;
  for (SchedulerEvent* e = link_; e && chain.size() < 10000000; e = e->link_) chain.push_back(e);
  return chain;
}

SchedulerEvent* SchedulerEvent::FindException(int32_t recurrenceIndex) const {
  if (!link_ || skipExceptions_) return nullptr;
  for (SchedulerEvent* e = link_; e; e = e->link_)
    if (e->RecurrenceIndex() == recurrenceIndex) return e;
  return nullptr;
}

// Looks among the exceptions first, by their original day, so a changed occurrence takes
// precedence over the calculated one. Otherwise the pattern is calculated up to that day and a new
// event is created in the storage for the match; the result is null if the day has no occurrence.
SchedulerEvent* SchedulerEvent::GetOccurrence(double date) {
  if (EventType() != cal::EventType::etPattern || !storage_) return nullptr;
  const double d = date == kNullDate ? date : std::trunc(date);
  for (SchedulerEvent* e = link_; e; e = e->link_) {
    const double original = std::trunc(e->GetOriginalDate());
    if (original == d) return e;
    if (original > d) break;
  }
  auto calc = OccurrenceCalculator::Create(*this, Start(), d + 1);
  while (calc->GetNextOccurrence()) {
    const double day = std::trunc(calc->OccurrenceStart());
    if (day > d) return nullptr;
    if (day == d) {
      SchedulerEvent* occurrence = storage_->createEvent();
      // Assign copies the pattern's own times, index and type too, so the occurrence's values have
      // to be written after it.
      occurrence->Assign(*this);
      occurrence->SetStart(calc->OccurrenceStart());
      occurrence->SetFinish(calc->OccurrenceFinish());
      occurrence->SetRecurrenceIndex(calc->Index());
      occurrence->SetEventType(cal::EventType::etOccurrence);
      occurrence->SetParentID(GetID());
      occurrence->pattern_ = this;
      return occurrence;
    }
  }
  return nullptr;
}

// The type decides what deleting means. An occurrence is recorded as an exception so the pattern
// skips that place, a custom occurrence turns into an exception itself, and the rest are removed
// by the storage.
void SchedulerEvent::Delete() {
  if (!storage_) return;
  const cal::EventType type = EventType();
  if (type == cal::EventType::etOccurrence) {
    storage_->BeginUpdate();
    try {
      SchedulerEvent* exception = storage_->createEvent();
      exception->Assign(*this);
      // The exception names the series; an occurrence object of our own is not posted.
      exception->SetParentID(pattern_ ? pattern_->GetID() : GetID());
      exception->SetEventType(cal::EventType::etException);
      exception->pattern_ = pattern_;
      // The occurrence leaves the list of new events and loses the new flag.
      if (isNew_) {
        storage_->newEvents_.Remove(this);
        isNew_ = false;
      }
    } catch (...) {
      storage_->EndUpdate();
      throw;
    }
    storage_->EndUpdate();
    return;
  }
  if (type == cal::EventType::etCustom) {
    storage_->BeginUpdate();
    try {
      SetEventType(cal::EventType::etException);
    } catch (...) {
      storage_->EndUpdate();
      throw;
    }
    storage_->EndUpdate();
    return;
  }
  storage_->DoDeleteEvent(this);
}

void SchedulerEvent::DeleteExceptions() {
  if (EventType() != cal::EventType::etPattern || !link_ || !storage_) return;
  storage_->BeginUpdate();
  try {
    for (SchedulerEvent* e : GetRecurrenceChain()) storage_->DoDeleteEvent(e);
    link_ = nullptr;
  } catch (...) {
    storage_->EndUpdate();
    throw;
  }
  storage_->EndUpdate();
}

void SchedulerEvent::RemoveRecurrence() {
  if (EventType() != cal::EventType::etPattern) return;
  // Done while the event is still a pattern, because DeleteExceptions returns at once for other
  // types.
  DeleteExceptions();
  SetEventType(cal::EventType::etNone);
}

// Puts the event at the head of the chain. A non-null link shows that it is already chained, but
// the last member's link is null as well, so the walk is needed to catch that one.
void SchedulerEvent::AddException(SchedulerEvent* event) {
  if (!event || event->link_) return;
  for (SchedulerEvent* e = link_; e; e = e->link_)
    if (e == event) return;
  event->link_ = link_;
  link_ = event;
}

// Works out the days an event can touch. An endless pattern reaches to kMaxRecurrenceDay, a finite
// one to its latest occurrence, and exceptions moved outside the series widen the range. An event
// with a pattern also covers that pattern's start and finish.
void SchedulerEvent::CalculateActualTimeRange() {
  if (!storage_ || !storage_->IsActualTimeRangeUsed()) return;
  double a = 0, b = 0;
  if (EventType() == cal::EventType::etPattern) {
    a = recurrenceInfo_->Start();
    b = kMaxRecurrenceDay;
    if (!recurrenceInfo_->IsInfinity()) {
      b = recurrenceInfo_->Finish();
      auto calc = OccurrenceCalculator::Create(*this, recurrenceInfo_->Start(), kMaxRecurrenceDay);
      while (calc->GetNextOccurrence()) {
        a = std::min(a, calc->OccurrenceStart());
        b = std::max(b, calc->OccurrenceFinish());
      }
    }
    for (SchedulerEvent* e = link_; e; e = e->link_) {
      a = std::min(a, e->Start());
      b = std::max(b, e->Finish());
    }
  } else {
    a = Start();
    b = Finish();
    if (pattern_ && pattern_ != this) {
      a = std::min(a, pattern_->Start());
      b = std::max(b, pattern_->Finish());
    }
  }
  const double bias = TimeBias();
  auto day = [](double d) {
    if (std::isnan(d)) return int32_t{0};  // a damaged time stored in a document
    return static_cast<int32_t>(std::trunc(std::clamp(d, -2147483647.0, 2147483647.0)));
  };
  // The bias is added before cutting to a day, so these are days in stored time: 100.9 with a bias
  // of 0.25 is day 101.
  SetValue(InternalField::ActualStart, core::Variant(day(a + bias)));
  SetValue(InternalField::ActualFinish, core::Variant(day(b + bias)));
}

void SchedulerEvent::UpdatePatternActualTimeRange() {
  if (!storage_ || !storage_->IsActualTimeRangeUsed()) return;
  const cal::EventType type = EventType();
  if ((type == cal::EventType::etException || type == cal::EventType::etCustom) && pattern_) {
    // The event must be in the chain before the pattern's range is calculated, or its times would
    // be left out. Adding it twice does no harm.
    pattern_->AddException(this);
    pattern_->CalculateActualTimeRange();
  }
}

// Resources.

void SchedulerEvent::ShareWithResource(StorageResourceItem* item) {
  if (item) ShareWithResource(item->ResourceID());
}

// Adds one resource. Null and Empty IDs and resources already assigned are ignored. An event
// without a resource that is given 7 ends up with plain 7, and adding 9 makes it the array 7, 9.
void SchedulerEvent::ShareWithResource(const core::Variant& resourceID) {
  if (resourceID.IsNull() || resourceID.IsEmpty() || IsSharedWithResource(resourceID)) return;
  const core::Variant current = ResourceID();
  std::vector<core::Variant> ids =
      current.IsArray() ? current.AsArray() : std::vector<core::Variant>{current};
  // The list holds a single Null if the event had no resource, and that placeholder is replaced
  // rather than kept beside the new ID.
  if (!ids.empty() && ids[0].IsNull())
    ids[0] = resourceID;
  else
    ids.push_back(resourceID);
  SetResourceID(core::Variant::FromArray(std::move(ids)));
}

void SchedulerEvent::UnshareWithResource(StorageResourceItem* item) {
  if (item && IsSharedWithResource(item)) UnshareWithResource(item->ResourceID());
}

void SchedulerEvent::UnshareWithResource(const core::Variant& resourceID) {
  const core::Variant current = ResourceID();
  if (!current.IsArray()) {
    if (sed::IDsMatch(current, resourceID)) SetResourceID(core::Variant::Null());
    return;
  }
  // Only the elements equal to the ID go, also from an array of one (as a store may hold).
  const auto& ids = current.AsArray();
  std::vector<core::Variant> rest;
  for (const auto& id : ids)
    if (!sed::IDsMatch(id, resourceID)) rest.push_back(id);
  if (rest.size() == ids.size()) return;  // not shared with it: nothing changes
  // SetResourceID tidies the remainder: taking 9 from the array 7, 9 stores plain 7.
  SetResourceID(rest.empty() ? core::Variant::Null() : core::Variant::FromArray(std::move(rest)));
}

// Finds the candidate by its text and then compares the IDs themselves, as different IDs can share
// a text, such as the number 7 and the string "7". A resource with a Null ID matches an event that
// has a resource assigned.
bool SchedulerEvent::IsSharedWithResource(const StorageResourceItem* item) {
  const EventCalculatedInfo& info = Info();
  if (info.ResourceID.IsNull() || !item) return false;
  if (item->ResourceID().IsNull()) return true;
  auto it = info.ResourceIDHashTable.find(core::VariantToText(item->ResourceID()));
  if (it == info.ResourceIDHashTable.end()) return false;
  if (info.ResourceID.IsArray()) {
    const auto& ids = info.ResourceID.AsArray();
    return size_t(it->second) < ids.size() &&
           sed::IDsMatch(ids[size_t(it->second)], item->ResourceID());
  }
  return sed::IDsMatch(info.ResourceID, item->ResourceID());
}

// Accepts a single ID or an array of them, and one match is enough. A Null ID matches an event
// that does not hold an array.
bool SchedulerEvent::IsSharedWithResource(const core::Variant& resourceID) {
  const core::Variant& current = Info().ResourceID;
  if (current.IsArray()) {
    for (const auto& e : current.AsArray())
      if (sed::Corresponds(e, resourceID)) return true;
    return false;
  }
  if (resourceID.IsNull()) return true;
  return sed::Corresponds(current, resourceID);
}

// With two or more resources the ID is added to them; with one or none it takes the place of what
// was there.
void SchedulerEvent::ReplaceResourceID(const core::Variant& resourceID) {
  if (Shared())
    ShareWithResource(resourceID);
  else
    SetResourceID(resourceID);
}

// A single ID is returned whatever the index, so callers looping over the IDs should take the
// limit from ResourceIDCount().
core::Variant SchedulerEvent::GetResourceIDs(int32_t index) {
  const core::Variant& id = Info().ResourceID;
  if (!id.IsArray()) return id;
  const auto& ids = id.AsArray();
  return index >= 0 && size_t(index) < ids.size() ? ids[size_t(index)] : core::Variant::Null();
}

StorageResourceItem* SchedulerEvent::GetResourceItem() {
  if (!storage_) return nullptr;
  auto& items = storage_->Resources().Items();
  for (int32_t i = 0; i < items.Count(); ++i)
    if (IsResourceEvent(items.Item(i), false)) return items.Item(i);
  return nullptr;
}

bool SchedulerEvent::IsResourceEvent(const StorageResourceItem* item, bool allowUnassigned) {
  // No item, or an item with a Null ID, stands for no filter, so the event belongs to it.
  if (!item || item->ResourceID().IsNull()) return true;
  if (IsSharedWithResource(item)) return true;
  return allowUnassigned && Info().ResourceID.IsNull();
}

// An event without a resource reminds for whichever ID is asked. A shared event goes by its
// per-resource reminder data, so an assigned resource without an entry there has no reminder.
bool SchedulerEvent::HasReminderForResourceID(const core::Variant& resourceID) {
  if (!Reminder()) return false;
  const core::Variant& id = Info().ResourceID;
  if (id.IsNull() || id.IsEmpty()) return true;
  if (Shared()) {
    const ReminderResourcesData data = UnpackReminderResources(
        GetValueDef(InternalField::ReminderResourcesData, core::Variant::Null()));
    for (const auto& r : data.Resources)
      if (core::VariantEquals(r.ResourceID, resourceID)) return true;
    return false;
  }
  return core::VariantEquals(id, resourceID);
}

// Follows the order of the resource collection, not that of the event's IDs, and leaves out hidden
// resources. With a semicolon as the list separator the result looks like "Room 1; Room 2".
String SchedulerEvent::GetResourcesText() {
  if (!storage_) return String();
  String text;
  const String separator = String(1, platform::text::UserFormatSettings().ListSeparator) + u" ";
  auto& resources = storage_->Resources();
  auto& items = resources.Items();
  for (int32_t i = 0; i < items.Count(); ++i) {
    StorageResourceItem* item = items.Item(i);
    if (item->ResourceID().IsNull() || item->ResourceID().IsEmpty() || !item->Visible()) continue;
    if (!IsSharedWithResource(item)) continue;
    if (!text.empty()) text += separator;
    text += resources.GetResourceName(item);
  }
  return text;
}

// Groups.

bool SchedulerEvent::HasAsParentGroup(const SchedulerEvent* event) const {
  // The walk starts at the event itself, so an event counts as its own ancestor. AddGroupChild
  // relies on this to refuse an event as its own child as well as longer loops.
  for (const SchedulerEvent* e = this; e; e = e->parentGroup_)
    if (e == event) return true;
  return false;
}

bool SchedulerEvent::HasChildren() {
  return IsGroup() && groupItems_->HasChildren();
}

bool SchedulerEvent::IsGroupChild(SchedulerEvent* event) {
  return IsGroup() && event && event->parentGroup_ == this;
}

void SchedulerEvent::SetParentGroup(SchedulerEvent* group) {
  if (group == parentGroup_) return;
  if (!storage_) {
    if (parentGroup_) parentGroup_->RemoveGroupChild(this);
    if (group) group->AddGroupChild(this);
    return;
  }
  storage_->structureUpdatingCount_++;
  try {
    // Done both before and after the change, because dependants are found through parentGroup_:
    // this call reaches the old group, the one at the end the new group.
    SetIsDataValid(false);
    if (parentGroup_) parentGroup_->RemoveGroupChild(this);
    if (group) group->AddGroupChild(this);
  } catch (...) {
    // The counter has to come down on the failure path too, or it would stay raised after the
    // exception.
    storage_->structureUpdatingCount_--;
    throw;
  }
  storage_->structureUpdatingCount_--;
  // The rebuild and the change notice are left out while the storage is loading, being destroyed
  // or still inside an outer structure update.
  if (!storage_->IsLoading() && !storage_->IsDestroying() && !storage_->IsStructureUpdating()) {
    storage_->RebuildEventStructure();
    storage_->NotifyChanged();
  }
  SetIsDataValid(false);
}

// Refuses a null child, recurring events on either side, an event that is this group or one of its
// ancestors, and a child already in the list. A refused child that still points at another group
// loses that parent.
void SchedulerEvent::AddGroupChild(SchedulerEvent* child) {
  DoublyLinkedEventList::Node node;
  if (!child || EventType() != cal::EventType::etNone ||
      child->EventType() != cal::EventType::etNone || HasAsParentGroup(child) ||
      groupItems_->Find(child, node)) {
    if (child && child->parentGroup_ != this) child->parentGroup_ = nullptr;
    return;
  }
  SetIsGroup(true);
  // The parent pointer and the list entry belong together and are both in place before the links
  // are validated, so validation sees the new grouping.
  child->parentGroup_ = this;
  groupItems_->Add(child);
  ValidateTaskLinks();
  child->ValidateTaskLinks();
  child->SetValue(InternalField::GroupID, GetID());
  SetIsDataValid(false);
}

void SchedulerEvent::RemoveGroupChild(SchedulerEvent* child) {
  if (!child || child->parentGroup_ != this) return;
  DoublyLinkedEventList::Node node;
  if (groupItems_->Find(child, node)) groupItems_->Remove(node);
  child->parentGroup_ = nullptr;
  // The stored group ID is cleared for a child that lives on. One that is being deleted, or whose
  // storage is going away, is not written to.
  if (storage_ && !storage_->IsEventBeingDeleted(child) && !storage_->IsDestroying() &&
      !child->isDeletion_)
    child->SetValue(InternalField::GroupID, core::Variant::Null());
  SetIsDataValid(false);
}

// Turns the stored group ID into the parent pointer. A Null ID, or one the storage cannot find,
// takes the event out of its group.
void SchedulerEvent::UpdateParentGroup() {
  const core::Variant groupID = GroupID();
  SchedulerEvent* group = storage_ && !groupID.IsNull() ? storage_->GetEventByID(groupID) : nullptr;
  SetParentGroup(group);
  if (group) group->SetIsGroup(true);
}

// Begins with the widest possible range, which the link rules then narrow; without links the event
// may lie anywhere in it.
void SchedulerEvent::GetValidTaskTimeRange(double& start, double& finish) {
  start = kMinDateTime;
  finish = kMaxDateTime;
  CalculateValidTaskTimeRange(start, finish);
}

void SchedulerEvent::CalculateValidTaskTimeRange(double& start, double& finish) {
  // This event's link owners, then each ancestor group's, up the groups.
  int32_t depth = 0;
  for (SchedulerEvent* e = this; e && depth < 100000; e = e->parentGroup_, ++depth) {
    // A completed task is no longer held back by its own owners, but the walk goes on, since an
    // ancestor group may still restrict it.
    if (e->TaskStatus() == EventTaskStatus::tsComplete) continue;
    EventList& owners = e == this ? TaskLinkOwners() : e->TaskLinkOwners();
    // Goes over a copy, so the loop stays valid if the owner list changes while owner times are
    // being calculated.
    for (SchedulerEvent* owner : std::vector<SchedulerEvent*>(owners.Items())) {
      EventRelation relation;
      if (e->GetTaskLinkOwnerRelation(owner, relation))
        e->GetValidTaskTimeRangeByRelation(relation, owner, start, finish);
    }
  }
}

// Several owners combine to the tightest range: starts are raised with max and finishes lowered
// with min, so the order of the owners does not matter.
void SchedulerEvent::GetValidTaskTimeRangeByRelation(EventRelation relation, SchedulerEvent* owner,
                                                     double& start, double& finish) {
  if (!owner) return;
  // Work already done lets the start lie earlier. A two-day task at 50 percent has one day done,
  // so behind a finish-to-start owner that ends at 110 it may start at 109.
  const double completed = GetCompletedTime();
  switch (relation) {
    case EventRelation::trFinishToStart:
      start = std::max(owner->Finish() - completed, start);
      break;
    case EventRelation::trStartToStart:
      start = std::max(owner->Start() - completed, start);
      break;
    case EventRelation::trFinishToFinish:
      finish = std::min(owner->Finish(), finish);
      break;
    case EventRelation::trStartToFinish:
      finish = std::min(owner->Start(), finish);
      break;
  }
}

double SchedulerEvent::GetCompletedTime() {
  const int32_t complete = TaskComplete();
  // Zero progress returns before Duration() is called, which spares a calculation of the cached
  // info.
  return complete == 0 ? 0 : complete * Duration() / 100.0;
}

}  // namespace qv::cal
