// Task links, their stored form and the event operations on them.
#include "calendar/events/task_links.h"

#include <algorithm>
#include <unordered_set>

#include "calendar/events/event_groups.h"
#include "calendar/events/scheduler_event.h"
#include "calendar/storage/scheduler_storage.h"
#include "calendar/time/scheduler_exception.h"
#include "platform/text/date_format.h"
#include "platform/text/locale_format.h"

namespace qv::cal {

// Keeps the links that run from one event to its successors, along with the reverse list each
// target holds of the events linking to it. Every change of target goes through AssignLink, which
// updates both sides; the collection then reports to its event, and the event writes the packed
// links into its TaskLinks field. Loading runs the other way, from the field through SetLinkData,
// with the change flag dropped so that nothing is written back. New targets are checked against
// the storage's controller, which refuses links that would close a cycle. BeginUpdate and
// EndUpdate must be paired, since reports wait for the outermost EndUpdate.
String RelationText(EventRelation relation) {
  static constexpr const char16_t* kNames[] = {u"sqcFinishToStart", u"sqcStartToStart",
                                               u"sqcFinishToFinish", u"sqcStartToFinish"};
  const auto i = static_cast<size_t>(relation);
  return i < std::size(kNames) ? CalendarText(kNames[i]) : String();
}

// Links.

EventItemLink::~EventItemLink() {
  // Clearing the target takes the owner out of the target's owner list, so no target keeps an
  // entry for a link that is gone. The flag keeps AssignLink from reporting to the collection in
  // the middle of destruction.
  isDestroying_ = true;
  AssignLink(nullptr, false);
}

SchedulerEvent* EventItemLink::Event() const {
  return owner_->Event();
}

// The only place that changes link_. The old target must lose its owner entry before link_ is
// overwritten, as the pointer to it is gone afterwards. Old and new targets both have their cached
// data marked invalid. Assigning the current target again does nothing, so the owner is not added
// twice.
void EventItemLink::AssignLink(SchedulerEvent* event, bool notify) {
  if (event == link_) return;
  if (link_) {
    link_->TaskLinkOwners().Remove(Event());
    link_->SetIsDataValid(false);
  }
  link_ = event;
  if (link_) {
    link_->TaskLinkOwners().Add(Event());
    link_->SetIsDataValid(false);
  }
  if (notify && !isDestroying_) owner_->Update();
}

void EventItemLink::SetLink(SchedulerEvent* event) {
  if (event == link_) return;
  // Null skips the check because clearing a target is allowed at any time.
  if (event && !Event()->CanLink(event)) return;
  AssignLink(event, true);
}

void EventItemLink::SetRelation(EventRelation relation) {
  if (relation == relation_) return;
  relation_ = relation;
  owner_->Update();
}

String EventItemLink::GetRelationAsText() const {
  return u"(" + RelationText(relation_) + u")";
}

// The item order is the stored format that SetLinkData reads by position: relation, target ID,
// recurrence index. A finish-to-start link to ID 7 with the default index gives [0, 7, -1].
core::Variant EventItemLink::GetLinkData() const {
  return core::Variant::FromArray({core::Variant(static_cast<int32_t>(relation_)),
                                   link_ ? link_->GetID() : core::Variant::Null(),
                                   core::Variant(linkRecurrenceIndex_)});
}

void EventItemLink::SetLinkData(const core::Variant& data) {
  if (!data.IsArray() || data.AsArray().size() < 3) return;
  const auto& items = data.AsArray();
  int64_t relation = 0;
  // A relation outside 0 to 3 is ignored and the link keeps the one it had.
  if (items[0].TryAsInt64(relation) && relation >= 0 && relation <= 3)
    relation_ = static_cast<EventRelation>(relation);
  // The old target is released first. CanLink refuses a target that already lists this owner, so
  // reloading the same target would otherwise fail and leave the link empty.
  AssignLink(nullptr, false);
  SchedulerEvent* owner = Event();
  if (!items[1].IsNull() && owner->Storage()) {
    SchedulerEvent* target = owner->Storage()->GetEventByID(items[1]);
    // A missing or refused target leaves the link without one and raises no error; LoadTaskLinks
    // looks for that and drops the item.
    if (target && owner->CanLink(target)) AssignLink(target, false);
  }
  int64_t index = -1;
  if (items[2].TryAsInt64(index)) linkRecurrenceIndex_ = static_cast<int32_t>(index);
}

void EventItemLink::UpdateLinkedEventTime() {
  SchedulerEvent* owner = Event();
  SchedulerEvent* target = link_;
  if (!owner || !target) return;
  switch (relation_) {
    case EventRelation::trFinishToStart:
      // The target is only pushed later, never pulled earlier: with an owner finishing at 10.5, a
      // target starting at 10.25 moves to 10.5, while one starting at 11 stays.
      if (target->Start() < owner->Finish()) target->MoveTo(owner->Finish());
      break;
    case EventRelation::trStartToStart:
      if (target->Start() < owner->Start()) target->MoveTo(owner->Start());
      break;
    case EventRelation::trFinishToFinish:
      // MoveTo takes a start, so the target's duration is subtracted from the finish it has to
      // meet: finish 10.5 and duration 0.25 give a start of 10.25.
      if (target->Finish() > owner->Finish()) target->MoveTo(owner->Finish() - target->Duration());
      break;
    case EventRelation::trStartToFinish:
      if (target->Finish() > owner->Start()) target->MoveTo(owner->Start() - target->Duration());
      break;
  }
}

// Uses AllowLink and not CanLink, because CanLink would refuse every existing link: its target
// already lists the owner. A link without a target is invalid, since AllowLink returns false for
// null. The two relations that end in a finish also need a target that is not a group.
bool EventItemLink::IsValid() const {
  const bool relationOk = relation_ == EventRelation::trFinishToStart ||
                          relation_ == EventRelation::trStartToStart ||
                          (link_ && !link_->IsGroup());
  return relationOk && Event()->AllowLink(link_);
}

// The collection.

EventLinks::~EventLinks() {
  // Destroying the items reaches into their targets' owner lists, so the targets must still exist
  // at this point.
  isClearing_ = true;
  items_.clear();
}

EventItemLink* EventLinks::AddItem() {
  items_.push_back(std::unique_ptr<EventItemLink>(new EventItemLink(this, nextId_++)));
  return items_.back().get();
}

// Returns null for a null, refused or already linked event. The update pair turns the report from
// AssignLink into a single one, sent when the link is complete, or later if the caller has a batch
// open.
EventItemLink* EventLinks::Add(SchedulerEvent* event, EventRelation relation) {
  if (!event_->CanLink(event)) return nullptr;
  BeginUpdate();
  EventItemLink* link = AddItem();
  link->relation_ = relation;
  link->AssignLink(event, true);
  EndUpdate();
  return link;
}

bool EventLinks::IsEventLinked(const SchedulerEvent* event) const {
  if (!event) return false;
  auto emptyID = [](const core::Variant& v) {
    return v.IsNull() || v.IsEmpty() || (v.IsText() && core::VariantToText(v).empty());
  };
  for (const auto& link : items_) {
    const SchedulerEvent* target = link->Link();
    if (!target) continue;
    // An event with a negative index is matched by identity only; others are matched by ID, where
    // two empty IDs (Null, Empty or zero-length text) count as equal.
    if (event->Index() < 0) {
      if (target == event) return true;
      continue;
    }
    const core::Variant a = target->GetID(), b = event->GetID();
    if ((emptyID(a) && emptyID(b)) || core::VariantEquals(a, b)) return true;
  }
  return false;
}

void EventLinks::UpdateLinksTime() {
  for (const auto& link : items_)
    if (link->Link()) link->Link()->SetIsDataValid(false);
}

void EventLinks::Delete(int32_t index) {
  items_.erase(items_.begin() + index);
  Update();
}

void EventLinks::Clear() {
  if (items_.empty()) return;
  isClearing_ = true;
  // The items are moved to a local vector first, so the collection already reads as empty while
  // the link destructors run. The flag is reset before Update, and the change is reported once.
  std::vector<std::unique_ptr<EventItemLink>> items;
  items.swap(items_);
  items.clear();
  isClearing_ = false;
  Update();
}

void EventLinks::DeleteInvalidLinks() {
  bool changed = false;
  // Walks backwards so that erasing an item does not shift those still to be checked. One report
  // covers all removals, and none is sent if every link was valid.
  for (size_t i = items_.size(); i-- > 0;) {
    if (!items_[i]->IsValid()) {
      items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
      changed = true;
    }
  }
  if (changed) Update();
}

void EventLinks::DeleteLinksTo(const SchedulerEvent* event) {
  bool changed = false;
  for (size_t i = items_.size(); i-- > 0;) {
    if (items_[i]->Link() == event) {
      items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
      changed = true;
    }
  }
  if (changed) Update();
}

bool EventLinks::Expanded() const {
  // The option bit stores the opposite state, so an event without the bit counts as expanded.
  return (const_cast<SchedulerEvent*>(event_)->Info().Options & kEventOptionCollapsed) == 0;
}

void EventLinks::SetExpanded(bool value) {
  if (value == Expanded()) return;
  event_->SetOption(kEventOptionCollapsed, !value);
  event_->TaskLinksChanged(*this);
}

// Lists the links' own IDs, not those of the linked events. IDs come from a counter that is not
// wound back, so after deleting link 1 of 0, 1 and 2 the text holds 0 and 2.
String EventLinks::DisplayText() const {
  String text;
  const char16_t separator = platform::text::UserFormatSettings().ListSeparator;
  for (const auto& link : items_) {
    if (!text.empty()) text += separator;
    text += core::IntToStr(link->ID());
  }
  return text;
}

void EventLinks::EndUpdate() {
  // Batches nest: after two BeginUpdate calls only the second EndUpdate reports, and only if
  // something changed. A surplus EndUpdate is ignored, so the counter cannot go negative.
  if (updateCount_ > 0 && --updateCount_ == 0 && changedInUpdate_) {
    changedInUpdate_ = false;
    event_->TaskLinksChanged(*this);
  }
}

void EventLinks::Update() {
  if (isClearing_ && !items_.empty()) return;
  if (updateCount_ > 0) {
    changedInUpdate_ = true;
    return;
  }
  event_->TaskLinksChanged(*this);
}

core::Variant EventLinks::StoredValue() const {
  std::vector<core::Variant> links;
  links.reserve(items_.size());
  for (const auto& link : items_) links.push_back(link->GetLinkData());
  return PackTaskLinks(links);
}

// The controller.

bool EventLinksController::AllowLink(const SchedulerEvent* constEvent,
                                     const SchedulerEvent* constLink) const {
  auto* event = const_cast<SchedulerEvent*>(constEvent);
  auto* link = const_cast<SchedulerEvent*>(constLink);
  if (!event || !link || event->Storage() != link->Storage()) return false;
  // The pattern is tested for null first, so that two events outside any series are not taken for
  // occurrences of the same one.
  if (event->Pattern() && event->Pattern() == link->Pattern()) return false;
  if (!event->IsSharedWithResource(link->ResourceID())) return false;
  if (link == event || event->HasAsParentGroup(link) || link->HasAsParentGroup(event)) return false;
  return CanLinkWithoutCycle(event, link);
}

// A link from event to link closes a cycle when event, one of its parent groups, or one of its
// group items can already be reached from link. With A linked to B, asking for B to A searches
// from A, finds B and refuses. The depth limit ends the walk if the parent chain loops.
bool EventLinksController::CanLinkWithoutCycle(const SchedulerEvent* event,
                                               const SchedulerEvent* link) const {
  auto linkedOrParentLinked = [&](const SchedulerEvent* x) {
    int32_t depth = 0;
    for (; x && depth < 100000; x = x->ParentGroup(), ++depth)
      if (IsLinked(x, link, true)) return true;
    return false;
  };
  if (linkedOrParentLinked(event)) return false;
  auto* e = const_cast<SchedulerEvent*>(event);
  if (e->IsGroup())
    for (SchedulerEvent* child : e->GroupItems().Snapshot())
      if (linkedOrParentLinked(child)) return false;
  return true;
}

bool EventLinksController::IsLinked(const SchedulerEvent* event, const SchedulerEvent* header,
                                    bool withChildren) const {
  // Whether `event` is the target of a link of a header reached from `header` through
  // links, children (when asked) and parent groups. An explicit stack and the states seen
  // (header, children asked) keep long chains off the native stack and visit a shared
  // target once.
  // Only an event that something links to can be reached: loading a chain whose links point
  // back to events loaded before stays linear.
  if (!event || const_cast<SchedulerEvent*>(event)->TaskLinkOwners().Count() == 0) return false;
  struct Step {
    const SchedulerEvent* Header;
    bool WithChildren;
  };
  std::vector<Step> stack{{header, withChildren}};
  std::unordered_set<const SchedulerEvent*> seenWith, seenWithout;
  while (!stack.empty()) {
    const Step step = stack.back();
    stack.pop_back();
    const SchedulerEvent* h = step.Header;
    if (!h || h == event) continue;
    auto& seen = step.WithChildren ? seenWith : seenWithout;
    // A header may be expanded twice, once with its children and once without, because the first
    // visit with children reaches more than one without.
    if (!seen.insert(h).second) continue;
    auto* mh = const_cast<SchedulerEvent*>(h);
    EventLinks& links = mh->TaskLinks();
    for (int32_t i = 0; i < links.Count(); ++i) {
      const SchedulerEvent* target = links.ItemLink(i)->Link();
      if (!target) continue;
      // Only the target of a link counts as a hit; meeting the event as a child or parent group
      // does not.
      if (target == event) return true;
      stack.push_back({target, true});
    }
    if (step.WithChildren)
      for (SchedulerEvent* child : mh->GroupItems().Snapshot()) stack.push_back({child, true});
    // The parent is added without its children, so its own links are followed but the header's
    // siblings are not drawn in.
    if (mh->ParentGroup()) stack.push_back({mh->ParentGroup(), false});
  }
  return false;
}

// Event operations.

bool SchedulerEvent::AllowLink(const SchedulerEvent* event) const {
  return storage_ && storage_->LinksController().AllowLink(this, event);
}

// Adds to AllowLink the rule that one event links to another at most once, read from the target's
// owner list.
bool SchedulerEvent::CanLink(const SchedulerEvent* event) const {
  return event && event != this && AllowLink(event) &&
         const_cast<SchedulerEvent*>(event)->TaskLinkOwners().IndexOf(this) < 0;
}

// Gives the relation of the first link from owner to this event. On false, relation is left
// untouched.
bool SchedulerEvent::GetTaskLinkOwnerRelation(SchedulerEvent* owner, EventRelation& relation) {
  if (!owner) return false;
  EventLinks& links = owner->TaskLinks();
  for (int32_t i = 0; i < links.Count(); ++i) {
    if (links.ItemLink(i)->Link() == this) {
      relation = links.ItemLink(i)->Relation();
      return true;
    }
  }
  return false;
}

void SchedulerEvent::ValidateTaskLinks() {
  // The group tree without recursion.
  std::vector<SchedulerEvent*> stack{this};
  std::unordered_set<SchedulerEvent*> seen{this};
  while (!stack.empty()) {
    SchedulerEvent* e = stack.back();
    stack.pop_back();
    e->taskLinks_->DeleteInvalidLinks();
    for (SchedulerEvent* child : e->groupItems_->Snapshot())
      if (seen.insert(child).second) stack.push_back(child);
  }
}

bool SchedulerEvent::IsEventLinked(SchedulerEvent* header) {
  return storage_ && storage_->LinksController().IsLinked(this, header, true);
}

void SchedulerEvent::RemoveLinksTo(const SchedulerEvent* event) {
  taskLinks_->DeleteLinksTo(event);
}

void SchedulerEvent::RemoveFromLinkOwners() {
  if (!taskLinkOwners_) return;
  // A copy is needed: each RemoveLinksTo destroys links whose destructors remove entries from the
  // very list being walked.
  const std::vector<SchedulerEvent*> owners = taskLinkOwners_->Items();
  for (auto it = owners.rbegin(); it != owners.rend(); ++it) (*it)->RemoveLinksTo(this);
}

void SchedulerEvent::TaskLinksChanged(EventLinks& links) {
  if (&links != taskLinks_.get() || !storage_) return;
  // The field is not written while the storage is loading, being destroyed or changing its
  // structure.
  if (storage_->IsLoading() || storage_->IsDestroying() || storage_->IsStructureUpdating()) return;
  SetValue(InternalField::TaskLinks, links.StoredValue());
}

void SchedulerEvent::LoadTaskLinks() {
  const core::Variant stored = GetValueDef(InternalField::TaskLinks, core::Variant::Null());
  if (stored.IsNull() && taskLinks_->Count() == 0) return;
  taskLinks_->BeginUpdate();
  try {
    taskLinks_->Clear();
    core::Variant value;
    try {
      value = UnpackTaskLinks(stored);
    } catch (const core::Exception&) {
      value = core::Variant::Null();  // a damaged block holds no links
    }
    std::vector<core::Variant> links;
    if (value.IsArray()) {
      const auto& items = value.AsArray();
      // A single link may be stored without an outer array. [0, 7, -1] is one link, because its
      // first item is not an array; three links also make three items, but there the first item is
      // an array.
      if (items.size() == 3 && !items[0].IsArray())
        links.push_back(value);
      else
        links = items;
    }
    for (const auto& link : links) {
      if (!link.IsArray() || link.AsArray().size() < 3 || !storage_) continue;
      // Entries whose target ID the storage does not find are skipped before an item is created.
      if (!storage_->GetEventByID(link.AsArray()[1])) continue;
      std::lock_guard lock(taskLinks_->Lock());
      EventItemLink* item = taskLinks_->AddItem();
      item->SetLinkData(link);
      // The target exists but was refused, for example because of a cycle, so the item just added
      // is taken off again.
      if (!item->Link()) taskLinks_->items_.pop_back();
    }
  } catch (...) {
    taskLinks_->EndUpdate();
    throw;
  }
  // Clear has set the flag; dropping it keeps a load from writing the field it has just read.
  taskLinks_->changedInUpdate_ = false;
  taskLinks_->EndUpdate();
  SetIsDataValid(false);
}

void SchedulerEvent::ResetLinksAndGroup() {
  taskLinks_->BeginUpdate();
  taskLinks_->Clear();
  // The links go, but with the flag dropped the TaskLinks field is not rewritten here.
  taskLinks_->changedInUpdate_ = false;
  taskLinks_->EndUpdate();
  UpdateParentGroup();
}

}  // namespace qv::cal
