// Control events (the copies the views work on) and the identities of displayed events.
#include "calendar/events/control_event.h"

#include "calendar/events/event_groups.h"
#include "calendar/events/task_links.h"
#include "calendar/storage/scheduler_storage.h"

namespace qv::cal {

namespace control_event_detail {

// Implements events that carry their own record of values but lean on a source event for
// structure. The constructors create the record and Assign fills it from the source; later writes
// through SetValueByIndex touch only this record. Links, groups, index and read-only state are
// forwarded to source_ while it is set, and fall back to the base event or a fixed answer after
// DetachSource. A source may itself be a copy, which isClone_ records and several methods branch
// on. The identity class at the end compares events by value, so it holds no pointer to them.
std::unique_ptr<EventRecord> NewCopyRecord(CustomSchedulerStorage* storage) {
  return storage ? storage->CreateRecord() : std::make_unique<EventRecord>();
}

}  // namespace control_event_detail

SchedulerControlEvent::SchedulerControlEvent(CustomSchedulerStorage* storage)
    : SchedulerEvent(storage, control_event_detail::NewCopyRecord(storage)) {
  timeBias_ = storage ? storage->TimeBias() : 0;
  AssignDefaultValues();
  // SetValueByIndex raises this flag, so it is cleared last to keep the defaults from counting as
  // an edit.
  isModified_ = false;
}

SchedulerControlEvent::SchedulerControlEvent(CustomSchedulerStorage* storage,
                                             SchedulerEvent* source)
    : SchedulerEvent(storage, control_event_detail::NewCopyRecord(storage)) {
  source_ = source;
  timeBias_ = storage ? storage->TimeBias() : 0;
  InitFromSource(source);
}

SchedulerControlEvent::SchedulerControlEvent(SchedulerEvent* source, double start, double finish)
    : SchedulerControlEvent(source ? source->Storage() : nullptr, source) {
  SetStart(start);
  SetFinish(finish);
}

SchedulerControlEvent::SchedulerControlEvent(SchedulerEvent* source,
                                             SchedulerControlEvent* reference)
    : SchedulerControlEvent(source ? source->Storage() : nullptr, source) {
  if (!reference) return;
  // The bias is set before the universal times, so that the setters already see the reference's
  // bias.
  timeBias_ = reference->TimeBias();
  SetUTCStart(reference->UTCStart());
  SetUTCFinish(reference->UTCFinish());
}

SchedulerControlEvent::~SchedulerControlEvent() {
  // A clone reads its source here, so the source must outlive it or be dropped first with
  // DetachSource; a null source passes the cast harmlessly.
  if (isClone_)
    if (auto* from = AsControlEvent(source_)) from->isSource_ = false;
  // The copy is in no storage list and no chain: the event's destructor must not touch them.
  link_ = nullptr;
  pattern_ = nullptr;
  isDeletion_ = true;
}

void SchedulerControlEvent::InitFromSource(SchedulerEvent* source) {
  if (!source) return;
  lockedResource_ = core::Variant::Null();
  // Must be settled before Assign, which chooses the pattern by this flag.
  isClone_ = AsControlEvent(source) != nullptr;
  link_ = source->link_;
  id_ = source->GetID();
  Assign(*source);
}

void SchedulerControlEvent::SetTimeBias(double bias) {
  timeBias_ = bias;
  isDataValid_ = false;
}

void SchedulerControlEvent::TakeIdentity(const core::Variant& id, SchedulerEvent* chainLink) {
  id_ = id;
  link_ = chainLink;
}

void SchedulerControlEvent::Assign(const SchedulerEvent& constSource) {
  auto& source = const_cast<SchedulerEvent&>(constSource);
  if (&source == this) return;
  data_ = source.Data();
  // The two records may differ in length, so only the fields both have are copied. Values are read
  // through the virtual getter, so a source with a locked resource hands over the locked value.
  const int32_t count = std::min(ValueCount(), source.ValueCount());
  if (!record_) record_ = control_event_detail::NewCopyRecord(storage_);
  for (int32_t i = 0; i < count; ++i) WriteRecordValue(record_.get(), i, source.GetValueByIndex(i));
  timeBias_ = source.TimeBias();
  // The calculated times, so grouped and linked events keep them.
  const double start = source.Start(), finish = source.Finish();
  // The record holds times with the bias added, so timeBias_ must already be the source's. A start
  // of 45000.5 with a bias of 0.25 is stored as 45000.75, replacing the raw value the loop copied.
  WriteRecordValue(record_.get(), FieldIndex(InternalField::Start),
                   core::Variant::FromDate(start + timeBias_));
  WriteRecordValue(record_.get(), FieldIndex(InternalField::Finish),
                   core::Variant::FromDate(finish + timeBias_));
  isDataValid_ = false;
  // A clone shares its source's pattern. A first-level copy gets the source itself if that is a
  // pattern, as when an occurrence is made from it, and null otherwise, even if the source has a
  // pattern of its own.
  if (isClone_)
    pattern_ = source.Pattern();
  else
    pattern_ = source.EventType() == cal::EventType::etPattern ? &source : nullptr;
}

void SchedulerControlEvent::AssignDefaultValues() {
  if (!record_) record_ = control_event_detail::NewCopyRecord(storage_);
  if (!source_) SchedulerEvent::AssignDefaultValues();
}

bool SchedulerControlEvent::CanMoveTo(double start) {
  return !source_ || source_->CanMoveTo(start);
}

int32_t SchedulerControlEvent::Index() const {
  return source_ ? source_->Index() : index_;
}

EventGroupItems& SchedulerControlEvent::GroupItems() {
  return source_ ? source_->GroupItems() : SchedulerEvent::GroupItems();
}

int32_t SchedulerControlEvent::ParentID() const {
  return source_ ? source_->ParentID() : -2;
}

bool SchedulerControlEvent::ReadOnly() {
  return source_ ? source_->ReadOnly() : SchedulerEvent::ReadOnly();
}

// A first-level copy with a pattern answers with the pattern's index, not with its source's.
int32_t SchedulerControlEvent::TaskIndex() const {
  if (isClone_ && source_) return source_->TaskIndex();
  if (pattern_) return pattern_->TaskIndex();
  return SchedulerEvent::TaskIndex();
}

EventLinks& SchedulerControlEvent::TaskLinks() {
  return source_ ? source_->TaskLinks() : SchedulerEvent::TaskLinks();
}

EventList& SchedulerControlEvent::TaskLinkOwners() {
  return source_ ? source_->TaskLinkOwners() : SchedulerEvent::TaskLinkOwners();
}

core::Variant SchedulerControlEvent::GetValueByIndex(int32_t index) const {
  // The lock only masks the record: a resource written meanwhile is stored, but becomes readable
  // only after UnlockResource.
  if (!lockedResource_.IsNull() && index >= 0 && index == FieldIndex(InternalField::ResourceID))
    return lockedResource_;
  return SchedulerEvent::GetValueByIndex(index);
}

void SchedulerControlEvent::SetValueByIndex(int32_t index, const core::Variant& value) {
  // A negative index addresses the ID, which lies outside the record, so neither the modified flag
  // nor the calculated data is touched.
  if (index < 0) {
    id_ = value;
    return;
  }
  if (!record_) record_ = control_event_detail::NewCopyRecord(storage_);
  WriteRecordValue(record_.get(), index, value);
  isModified_ = true;
  isDataValid_ = false;
}

void SchedulerControlEvent::CalculateValidTaskTimeRange(double& start, double& finish) {
  if (source_)
    source_->CalculateValidTaskTimeRange(start, finish);
  else
    SchedulerEvent::CalculateValidTaskTimeRange(start, finish);
}

bool SchedulerControlEvent::IsGroupChild(SchedulerEvent* event) {
  auto* copy = AsControlEvent(event);
  if (!copy) return false;
  // The second test compares the stored events behind both copies, which finds a relation the
  // copies themselves do not show.
  return SchedulerEvent::IsGroupChild(event) || (source_ && source_->IsGroupChild(copy->Source()));
}

void SchedulerControlEvent::Delete() {
  // An occurrence is deleted through the copy itself, since its source may be the whole pattern.
  // Other types delete the source, and without one nothing happens.
  if (EventType() == cal::EventType::etOccurrence)
    SchedulerEvent::Delete();
  else if (source_)
    source_->Delete();
}

bool SchedulerControlEvent::GetTaskLinkOwnerRelation(SchedulerEvent* owner,
                                                     EventRelation& relation) {
  return source_ ? source_->GetTaskLinkOwnerRelation(owner, relation)
                 : SchedulerEvent::GetTaskLinkOwnerRelation(owner, relation);
}

bool SchedulerControlEvent::Selected() {
  if (selectionAdapter_) return selectionAdapter_->IsSelected(this);
  // Without an adapter, a clone and a copy with no source count as selected, a first-level copy
  // does not.
  return source_ ? isClone_ : true;
}

void SchedulerControlEvent::SetSelected(bool value) {
  // The same Ctrl call serves both selecting and deselecting, so it is made only when the state
  // really differs.
  if (value != Selected() && selectionAdapter_) selectionAdapter_->Add(this, kShiftCtrl);
}

bool SchedulerControlEvent::OpenedInEditor() {
  return storage_ && storage_->IsEventEditing(this);
}

double SchedulerControlEvent::StorageTimeBias() const {
  return storage_ ? storage_->TimeBias() : 0;
}

int32_t SchedulerControlEvent::NonExceptionLinkCount() {
  EventLinks& links = TaskLinks();
  int32_t count = 0;
  for (int32_t i = 0; i < links.Count(); ++i) {
    SchedulerEvent* target = links.ItemLink(i)->Link();
    if (target && target->EventType() != cal::EventType::etException) ++count;
  }
  return count;
}

// Follows clones down to the first-level copy and compares with that copy's source. For a clone K
// of copy C of stored event S, IsOrigin(S) is true while IsOrigin(C) is false.
bool SchedulerControlEvent::IsOrigin(SchedulerEvent* event) {
  if (isClone_)
    if (auto* from = AsControlEvent(source_)) return from->IsOrigin(event);
  return event == source_;
}

// Identities.

SchedulerControlEventID::SchedulerControlEventID(SchedulerEvent& event)
    : EventType(event.EventType()),
      ID(event.GetID()),
      ParentID(core::Variant(event.ParentID())),
      PatternID(event.Pattern() ? event.Pattern()->GetID() : core::Variant::Null()),
      RecurrenceIndex(event.RecurrenceIndex()) {}

// Occurrence copies take the ID of their source, so RecurrenceIndex is what tells those of one
// pattern apart. EventType is recorded but not compared.
bool SchedulerControlEventID::SameEvent(SchedulerEvent& event) {
  const core::Variant pattern = event.Pattern() ? event.Pattern()->GetID() : core::Variant::Null();
  return core::VariantEquals(ID, event.GetID()) &&
         core::VariantEquals(ParentID, core::Variant(event.ParentID())) &&
         RecurrenceIndex == event.RecurrenceIndex() && core::VariantEquals(PatternID, pattern);
}

bool SchedulerControlEventID::Equals(const SchedulerControlEventID& other) const {
  return this == &other ||
         (core::VariantEquals(ID, other.ID) && core::VariantEquals(ParentID, other.ParentID) &&
          RecurrenceIndex == other.RecurrenceIndex &&
          core::VariantEquals(PatternID, other.PatternID));
}

}  // namespace qv::cal
