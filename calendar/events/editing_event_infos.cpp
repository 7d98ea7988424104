// Open edits and the storage's list of them.
#include "calendar/events/editing_event_infos.h"

#include <algorithm>

#include "calendar/events/control_event.h"
#include "calendar/storage/scheduler_storage.h"

namespace qv::cal {

namespace editing_event_infos_detail {

// Keeps the open edits of a storage, each joining a private working copy of an event to an editor
// form. ShowEditor on the list refuses an event already being edited, then creates an info that
// attaches itself to the list, builds the copy and asks the global form manager for a form. A
// modal edit is deleted when its form returns; a modeless one lives until its form is destroyed or
// the list drops it. Each info remembers the IDs and the packed recurrence rule of its event, and
// Update compares these with the storage to close edits that have gone stale. An info detaches
// itself on destruction, which the list's loops rely on.
IEventEditorFormManager*& ManagerSlot() {
  static IEventEditorFormManager* manager = nullptr;
  return manager;
}

// Packs the rule into a string so that a later change shows up in a plain comparison; no pattern
// gives an empty string.
std::string PackedRule(SchedulerEvent* pattern) {
  std::string data;
  if (pattern) pattern->RecurrenceInfo().GetValue(data);
  return data;
}

}  // namespace editing_event_infos_detail

namespace eeid = editing_event_infos_detail;

IEventEditorFormManager* EventEditorFormManager() {
  return eeid::ManagerSlot();
}

void SetEventEditorFormManager(IEventEditorFormManager* manager) {
  eeid::ManagerSlot() = manager;
}

// An open edit.

EditingEventInfo::EditingEventInfo(EditingEventInfoList* owner, const EventEditInfo& editInfo)
    : editInfo_(editInfo), owner_(owner) {
  owner_->Attach(this);
  storage_ = owner_->Storage();
  if (editInfo_.Event) {
    event_.reset(owner_->CreateEditingEvent(editInfo_.Event, editInfo_.Event,
                                            editInfo_.ForcePatternEditing));
    UpdateIDs();
  }
  OnAfterEditing = editInfo_.OnAfterEditingProc;
  if (editInfo_.Event && editInfo_.Event->Index() >= 0) editInfo_.Event->BeginEditing();
}

// The callback runs first, while the working copy still exists. It receives the working copy if
// ReplaceEvent was used, the originally requested event if the copy still has a source, and null
// otherwise, for example after DeleteEvent. A working copy passed here is destroyed right
// afterwards, so the receiver must not keep the pointer.
EditingEventInfo::~EditingEventInfo() {
  isDestroying_ = true;
  if (OnAfterEditing && !owner_->IsDestroying()) {
    SchedulerControlEvent* edited = nullptr;
    if (eventModified_)
      edited = event_.get();
    else if (event_ && event_->Source())
      edited = editInfo_.Event;
    OnAfterEditing(edited);
  }
  event_.reset();
  CloseEditor();
  owner_->Detach(this);
}

void EditingEventInfo::CloseEditor() {
  IEventEditorForm* form = editor_;
  if (!form) return;
  // Both the pointer and the handler are cleared before the form goes, because the handler deletes
  // this info and would otherwise destroy it a second time.
  editor_ = nullptr;
  form->OnDestroyed = nullptr;
  if (isDestroying_ || owner_->IsDestroying())
    form->Free();
  else
    form->Release();
}

bool EditingEventInfo::ShowEditor(bool& modified) {
  modified = false;
  IEventEditorFormManager* manager = EventEditorFormManager();
  if (!manager || !event_) return false;
  editor_ = manager->CreateEditor(editInfo_, event_.get(), this);
  if (!editor_) return false;
  if (editInfo_.ShowModal) return editor_->ShowModal(modified);
  // The form going away ends the open edit.
  editor_->OnDestroyed = [this] {
    // With the pointer cleared, the destructor's CloseEditor returns at once and does not free a
    // form that is already going away.
    editor_ = nullptr;
    delete this;
  };
  editor_->Show();
  return false;
}

void EditingEventInfo::UpdateIDs() {
  if (!event_) {
    sourceID_ = core::Variant::Null();
    patternID_ = core::Variant::Null();
    recurrenceIndex_ = -1;
    recurrenceInfoData_.clear();
    eventType_ = cal::EventType::etNone;
    return;
  }
  sourceID_ = event_->Source() ? event_->Source()->GetID() : core::Variant::Null();
  eventType_ = event_->EventType();
  SchedulerEvent* pattern = event_->Pattern();
  patternID_ = pattern ? pattern->GetID() : core::Variant::Null();
  // Only types ordered after etPattern keep an index: an occurrence with index 3 stores 3, a
  // pattern stores -1.
  recurrenceIndex_ = eventType_ > cal::EventType::etPattern ? event_->RecurrenceIndex() : -1;
  recurrenceInfoData_ = eeid::PackedRule(pattern);
  UpdateStorage();
}

void EditingEventInfo::UpdateStorage() {
  if (event_ && event_->Storage()) storage_ = event_->Storage();
}

// A match also brings the open editor to the front, so this is more than a query. A null source ID
// never matches, which lets several new events be edited at once. For a pattern the index is
// ignored, since UpdateIDs stores -1 for it.
bool EditingEventInfo::IsEventEditing(const core::Variant& sourceID, const core::Variant& patternID,
                                      cal::EventType type, int32_t recurrenceIndex) {
  if (sourceID.IsNull() || !core::VariantEquals(sourceID, sourceID_) ||
      !core::VariantEquals(patternID, patternID_))
    return false;
  if (type != eventType_ ||
      (type != cal::EventType::etPattern && recurrenceIndex != recurrenceIndex_))
    return false;
  if (editor_) editor_->BringToFront();
  return true;
}

bool EditingEventInfo::IsSourceDeleted() {
  if (!storage_) return true;
  SchedulerEvent* source = storage_->GetEventByID(sourceID_);
  if (!source) return true;
  // An occurrence also counts as deleted when its pattern has become an ordinary event. A pattern
  // that cannot be found is left to RecurrenceUnchanged, which then answers false.
  if (eventType_ > cal::EventType::etPattern && !patternID_.IsNull()) {
    SchedulerEvent* pattern = storage_->GetEventByID(patternID_);
    if (pattern && pattern->EventType() != cal::EventType::etPattern) return true;
  }
  return false;
}

bool EditingEventInfo::RecurrenceUnchanged() {
  if (patternID_.IsNull()) return true;
  SchedulerEvent* pattern = storage_ ? storage_->GetEventByID(patternID_) : nullptr;
  return pattern && eeid::PackedRule(pattern) == recurrenceInfoData_;
}

bool EditingEventInfo::IsValid() {
  // An edit without a source ID has nothing in the storage to compare with, so it stays valid.
  return sourceID_.IsNull() || (!IsSourceDeleted() && RecurrenceUnchanged());
}

void EditingEventInfo::ReplaceEvent(SchedulerControlEvent* event) {
  // The info takes ownership of the event. Resetting the pointer to the object it already holds
  // would delete that object and keep it, hence the early return.
  if (event == event_.get()) return;
  event_.reset(event);
  eventModified_ = true;
  UpdateIDs();
}

SchedulerControlEvent* EditingEventInfo::CreateEvent(SchedulerEvent* source,
                                                     SchedulerEvent* reference, bool editSeries) {
  return owner_->CreateEditingEvent(source, reference, editSeries);
}

void EditingEventInfo::DeleteEvent(bool deleteSeries) {
  // The copy is taken out and the IDs cleared before the deletion, so an Update or
  // DeleteInfoByEvent running during it finds a null source ID and leaves this edit alone.
  std::unique_ptr<SchedulerControlEvent> event = std::move(event_);
  UpdateIDs();
  if (!event) return;
  if (deleteSeries && event->Pattern())
    event->Pattern()->Delete();
  else
    event->Delete();
}

// The list.

EditingEventInfoList::~EditingEventInfoList() {
  // Set before the infos go, so that their destructors skip OnAfterEditing and free the forms
  // directly.
  isDestroying_ = true;
  FreeAll();
}

void EditingEventInfoList::Detach(EditingEventInfo* info) {
  auto it = std::find(items_.begin(), items_.end(), info);
  if (it != items_.end()) items_.erase(it);
}

// Ends only because each info's destructor detaches it and so shortens the list.
void EditingEventInfoList::FreeAll() {
  while (!items_.empty()) delete items_.back();
}

void EditingEventInfoList::EndUpdate() {
  if (lockCount_ > 0) --lockCount_;
  Update();
}

void EditingEventInfoList::Update() {
  if (IsLocked() || items_.empty()) return;
  // The lock keeps callbacks of a dying info from entering Update or DeleteInfoByEvent again.
  ++lockCount_;
  try {
    for (size_t i = items_.size(); i-- > 0;) {
      // Deleting one info may remove others through its callback, so the index is checked again
      // before use.
      if (i >= items_.size()) continue;
      EditingEventInfo* info = items_[i];
      // Modal edits are passed over because the ShowEditor call that opened them is still running
      // and deletes them itself.
      if (!info->EditInfo().ShowModal && !info->IsValid()) delete info;
    }
  } catch (...) {
    --lockCount_;
    throw;
  }
  --lockCount_;
}

EditingEventInfo* EditingEventInfoList::FindInfo(const core::Variant& sourceID) const {
  for (EditingEventInfo* info : items_)
    if (core::VariantEquals(info->SourceID(), sourceID)) return info;
  return nullptr;
}

void EditingEventInfoList::DeleteInfoByEvent(SchedulerEvent* event) {
  if (IsLocked() || !event || items_.empty()) return;
  const core::Variant id = event->GetID();
  for (size_t i = items_.size(); i-- > 0;)
    if (i < items_.size() && !items_[i]->SourceID().IsNull() &&
        core::VariantEquals(items_[i]->SourceID(), id))
      delete items_[i];
}

// Needs a non-null event, which CloseOccurrenceEditor checks. An edit of the series itself is
// excluded, since its pattern ID is its own ID and would match the parent too.
EditingEventInfo* EditingEventInfoList::FindOccurrenceInfo(SchedulerEvent* event) const {
  const core::Variant parent(event->ParentID());
  for (EditingEventInfo* info : items_)
    if (core::VariantEquals(info->PatternID(), parent) &&
        info->EventType() != cal::EventType::etPattern &&
        info->RecurrenceIndex() == event->RecurrenceIndex())
      return info;
  return nullptr;
}

void EditingEventInfoList::CloseOccurrenceEditor(SchedulerEvent* event) {
  if (!event || items_.empty()) return;
  delete FindOccurrenceInfo(event);
}

bool EditingEventInfoList::IsEventEditing(SchedulerEvent* event, int32_t recurrenceIndex,
                                          cal::EventType type) {
  if (!event) return false;
  const core::Variant sourceID = event->GetID();
  core::Variant patternID = core::Variant::Null();
  // Must give the same pattern ID that UpdateIDs recorded: a pattern without a pattern of its own
  // stands for itself, as CreateEditingEvent sets it up.
  if (event->Pattern())
    patternID = event->Pattern()->GetID();
  else if (event->EventType() == cal::EventType::etPattern)
    patternID = sourceID;
  if (sourceID.IsNull()) return false;
  for (EditingEventInfo* info : std::vector<EditingEventInfo*>(items_))
    if (info->IsEventEditing(sourceID, patternID, type, recurrenceIndex)) return true;
  return false;
}

bool EditingEventInfoList::IsEventEditing(SchedulerControlEvent* copy, bool editSeries) {
  if (!copy) return false;
  SchedulerEvent* event;
  cal::EventType type;
  // For occurrence 3 of pattern P, editing the series asks about P as etPattern; otherwise the
  // question is about the copy's source with index 3 and the copy's own type.
  if (editSeries && copy->IsRecurring() && copy->EventType() != cal::EventType::etPattern) {
    type = cal::EventType::etPattern;
    event = copy->Pattern();
  } else {
    type = copy->EventType();
    event = copy->Source();
  }
  return event && IsEventEditing(event, copy->RecurrenceIndex(), type);
}

bool EditingEventInfoList::IsEventEditing(const SchedulerEvent* constEvent) const {
  auto* self = const_cast<EditingEventInfoList*>(this);
  auto* event = const_cast<SchedulerEvent*>(constEvent);
  if (!event || items_.empty()) return false;
  if (auto* copy = AsControlEvent(event)) return self->IsEventEditing(copy, false);
  return self->IsEventEditing(event, event->RecurrenceIndex(), event->EventType());
}

// Values and source can come from different events. When a displayed copy is edited, its values
// are taken over, including an occurrence's own times, but the new event's source is the event
// behind that copy. When a series is edited, the pattern supplies both. The caller owns the
// result.
SchedulerControlEvent* EditingEventInfoList::CreateEditingEvent(SchedulerEvent* source,
                                                                SchedulerEvent* reference,
                                                                bool editSeries) {
  if (!source) return nullptr;
  const bool series = editSeries && source->Pattern();
  SchedulerEvent* from = series ? source->Pattern() : source;
  SchedulerEvent* behind = from;
  if (!series)
    if (auto* copy = AsControlEvent(source)) behind = copy->Source();
  auto* event = new SchedulerControlEvent(behind ? behind->Storage() : storage_);
  event->Assign(*from);
  if (reference) event->SetTimeBias(reference->TimeBias());
  event->UnlockResource();
  event->SetSource(behind);
  event->TakeIdentity(behind ? behind->GetID() : core::Variant::Null(),
                      reference ? reference->Link() : nullptr);
  // The type is set before the pattern is chosen, because the next test reads it. An event with no
  // pattern yet is thereby turned into one and refers to its own source as the pattern.
  if (editSeries) event->SetEventType(cal::EventType::etPattern);
  if (event->EventType() == cal::EventType::etPattern)
    event->SetPattern(behind);
  else
    event->SetPattern(from->Pattern());
  return event;
}

bool EditingEventInfoList::ShowEditor(const EventEditInfo& info, bool& modified) {
  modified = false;
  if (!info.Event) return false;
  EventEditInfo request = info;
  // Series editing is dropped for an event that does not recur, so the check below looks for the
  // event itself.
  request.ForcePatternEditing = info.ForcePatternEditing && info.Event->IsRecurring();
  if (IsEventEditing(info.Event, request.ForcePatternEditing)) return false;
  EditingEventInfo* openEdit =
      InfoClass ? InfoClass(this, request) : new EditingEventInfo(this, request);
  // A modeless edit is not deleted here, and the answer is false although the form is open; only a
  // modal edit can return true.
  if (!request.ShowModal) return openEdit->ShowEditor(modified);
  bool result = false;
  try {
    result = openEdit->ShowEditor(modified);
  } catch (...) {
    delete openEdit;
    throw;
  }
  delete openEdit;
  return result;
}

bool EditingEventInfoList::ShowEditor(const EventEditInfo& info) {
  bool modified = false;
  return ShowEditor(info, modified);
}

SchedulerControlEvent* EditingEventInfoList::ActiveEditingEvent() const {
  for (EditingEventInfo* info : items_)
    if (info->Editor() && info->Editor()->IsActive()) return info->Event();
  return nullptr;
}

}  // namespace qv::cal
