// The conflict search and free time, and the event operations over them.
#include "calendar/events/event_conflicts.h"

#include <algorithm>
#include <cmath>

#include "calendar/events/control_event.h"
#include "calendar/storage/scheduler_storage.h"

namespace qv::cal {

namespace event_conflicts_detail {

// Finds the busy events that collide with an event or a time range and, on request, the gaps
// between them. A constructor sets the inputs and runs Calculate at once, which fetches displayed
// copies from the storage and then takes one of two ways. With free time, IsNotConflict weeds the
// list and CalculateFreeTime walks what is left, sorted by start. Without it, CalculateConflicts
// compares the event, or the occurrences of its series, with the fetched copies and keeps or
// empties the list as a whole. SchedulerEvent::Conflicts uses the second way, CreateConflictsInfo
// the first.
bool NoResource(const core::Variant& id) {
  return id.IsNull() || id.IsEmpty() || (id.IsText() && core::VariantToText(id).empty());
}

// Overlap of two ranges; touching ranges do not overlap.
bool Overlap(double aStart, double aFinish, double bStart, double bFinish) {
  return aStart < bFinish && bStart < aFinish;
}

}  // namespace event_conflicts_detail

namespace ecd = event_conflicts_detail;

bool IsSameEventOrSeries(SchedulerEvent* a, SchedulerEvent* b) {
  // A null matches only another null.
  if (!a || !b) return a == b;
  if (!a->RecordHandle() || !b->RecordHandle()) return a->RecordHandle() == b->RecordHandle();
  if (a->RecordHandle() == b->RecordHandle()) return true;
  if ((a->EventType() == EventType::etOccurrence && a->Pattern() == b) ||
      (b->EventType() == EventType::etOccurrence && b->Pattern() == a))
    return true;
  bool same = core::VariantEquals(a->GetID(), b->GetID());
  // The ids differ here, so a pattern is matched by the parent id of the other event.
  if (!same && a->EventType() == EventType::etPattern)
    same = core::VariantEquals(core::Variant(b->ParentID()), a->GetID());
  else if (!same && b->EventType() == EventType::etPattern)
    same = core::VariantEquals(core::Variant(a->ParentID()), b->GetID());
  // Equal ids are not enough when `a` is no pattern: with different record handles but one id,
  // recurrence indexes 3 and 4 still give two events.
  if (same && a->EventType() != EventType::etPattern)
    same = a->RecurrenceIndex() == b->RecurrenceIndex();
  return same;
}

EventConflictsInfo::EventConflictsInfo(SchedulerEvent* event, bool except) : event_(event) {
  // The null dates are placeholders; Calculate(true) replaces them with the event's own start and
  // finish.
  Init(event->Storage(), except, kNullDate, kNullDate, event->ResourceID());
  Calculate(true);
}

EventConflictsInfo::EventConflictsInfo(SchedulerEvent* event, bool except, double start,
                                       double finish)
    : event_(event) {
  Init(event->Storage(), except, start, finish, event->ResourceID());
  // The given range stands, because Calculate(false) does not read the times from the event.
  Calculate(false);
}

EventConflictsInfo::EventConflictsInfo(CustomSchedulerStorage* storage, bool except, double start,
                                       double finish, const core::Variant& resourceID,
                                       SchedulerEvent* excludedEvent)
    : excludedEvent_(excludedEvent) {
  Init(storage, except, start, finish, resourceID);
  // Must exist before Calculate, whose weeding through IsNotConflict compares each entry with it.
  if (excludedEvent) excludedEventID_ = std::make_unique<SchedulerControlEventID>(*excludedEvent);
  Calculate(true);
}

EventConflictsInfo::~EventConflictsInfo() = default;

void EventConflictsInfo::Init(CustomSchedulerStorage* storage, bool except, double start,
                              double finish, const core::Variant& resourceID) {
  storage_ = storage;
  exceptEventsWithoutResources_ = except;
  start_ = start;
  finish_ = finish;
  resourceID_ = resourceID;
}

void EventConflictsInfo::Calculate(bool calculateFreeTime) {
  // The result is rebuilt from nothing, so Calculate may run again on the same object.
  conflictEvents_.DestroyItems();
  conflictEvents_.SetExceptEventsWithoutResources(exceptEventsWithoutResources_);
  timeRanges_.Clear();
  if (event_ && calculateFreeTime) {
    start_ = event_->Start();
    finish_ = event_->Finish();
    eventID_ = std::make_unique<SchedulerControlEventID>(*event_);
  }
  try {
    // A free event blocks nothing: the search is skipped, the conflict list stays empty and, if
    // asked for, the whole range becomes free time.
    if (storage_ && (!event_ || !event_->IsFree())) {
      // Fetches a day more on both sides than asked; the overlap tests below decide on the exact
      // times.
      storage_->GetEvents(conflictEvents_, resourceID_, start_ - 1, finish_ + 1);
      auto& items = conflictEvents_.Items();
      if (calculateFreeTime) {
        std::stable_sort(items.begin(), items.end(), [](SchedulerEvent* a, SchedulerEvent* b) {
          return a->Start() < b->Start();
        });
        // Runs backwards so that an erase does not shift the entries still to be visited. The
        // copies belong to the list, so an entry taken out is deleted here.
        for (size_t i = items.size(); i-- > 0;) {
          SchedulerEvent* e = items[i];
          if (!IsNotConflict(e)) continue;
          items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
          delete e;
        }
      } else {
        // A strict order (start, finish, index); whether a conflict exists does not depend on it.
        std::stable_sort(items.begin(), items.end(), [](SchedulerEvent* a, SchedulerEvent* b) {
          if (a->Start() != b->Start()) return a->Start() < b->Start();
          if (a->Finish() != b->Finish()) return a->Finish() < b->Finish();
          return a->Index() < b->Index();
        });
        CalculateConflicts();
      }
    }
  } catch (...) {
    eventID_.reset();
    throw;
  }
  // The id serves this run only; the path that rethrows drops it as well.
  eventID_.reset();
  if (calculateFreeTime) CalculateFreeTime();
}

bool EventConflictsInfo::IsConflictCandidate(SchedulerEvent* e) {
  if (!ecd::Overlap(e->Start(), e->Finish(), start_, finish_)) return false;
  // With the flag set, events that have no resource stay in as possible conflicts; with it clear
  // they are dropped.
  if (!exceptEventsWithoutResources_ && e->ResourceID().IsNull()) return false;
  if (event_ && !e->ResourceID().IsNull() && !resourceID_.IsNull()) {
    if (!e->IsSharedWithResource(resourceID_)) return false;
    if (eventID_ && eventID_->SameEvent(*e)) return false;
  }
  if (event_ && IsSameEventOrSeries(e, event_)) return false;
  if (excludedEvent_ && IsSameEventOrSeries(e, excludedEvent_)) return false;
  return true;
}

// Adds two reasons to leave an entry out, its being free and its matching the excluded event's id,
// to the tests in IsConflictCandidate.
bool EventConflictsInfo::IsNotConflict(SchedulerEvent* e) {
  if (e->IsFree() || !IsConflictCandidate(e)) return true;
  return excludedEventID_ && excludedEventID_->SameEvent(*e);
}

void EventConflictsInfo::CalculateConflicts() {
  FilteredEventList spans;
  // A series is tested by its occurrences within the range, any other event by a single copy of
  // itself. The span list holds these apart from the fetched events.
  if (event_->EventType() == EventType::etPattern || event_->SkipExceptions()) {
    event_->RecurrenceInfo().CollectOccurrences(spans, start_, finish_);
  } else {
    spans.Add(SchedulerControlEvent::FromSource(event_));
  }
  auto& items = conflictEvents_.Items();
  // Takes out free events and the event's own series first, since the event would otherwise
  // collide with itself.
  for (size_t i = items.size(); i-- > 0;) {
    SchedulerEvent* e = items[i];
    if (!(e->IsFree() || (eventID_ && eventID_->SameEvent(*e)) || IsSameEventOrSeries(e, event_)))
      continue;
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
    delete e;
  }
  bool found = false;
  for (SchedulerEvent* q : spans.Items()) {
    for (SchedulerEvent* e : items) {
      // Compares UTC times, unlike the free time search, which uses Start and Finish.
      if (!ecd::Overlap(q->UTCStart(), q->UTCFinish(), e->UTCStart(), e->UTCFinish())) continue;
      const core::Variant qr = q->ResourceID(), er = e->ResourceID();
      bool counts;
      if (exceptEventsWithoutResources_ && (ecd::NoResource(qr) || ecd::NoResource(er)))
        counts = true;
      else
        counts = !er.IsNull() && (e->IsSharedWithResource(qr) || q->IsSharedWithResource(er));
      // A true answer from the storage settles the pair, which then does not count as a conflict.
      if (!counts || (storage_ && storage_->DoEventIntersect(q, e))) continue;
      found = true;
      break;
    }
    if (found) break;
  }
  // One hit decides. After it the list keeps all the remaining fetched events, not just the
  // colliding one; without a hit it is emptied, so that HasConflicts answers false.
  if (!found) conflictEvents_.DestroyItems();
}

void EventConflictsInfo::CalculateFreeTime() {
  const auto& items = conflictEvents_.Items();
  if (items.empty()) {
    AddFreeTimeRange(start_, finish_);
    return;
  }
  size_t i = 0;
  double from = start_;
  // Needs entries sorted by start. For a range of 9 to 17 with entries 10-11, 10:30-12 and 14-15,
  // the first two merge into a block of 10-12, and the free ranges are 9-10, 12-14 and 15-17.
  while (i < items.size()) {
    AddFreeTimeRange(from, items[i]->Start());
    // A block of overlapping entries; entry i always belongs to it, even at zero length.
    double blockStart = items[i]->Start(), blockFinish = items[i]->Finish();
    for (++i; i < items.size(); ++i) {
      SchedulerEvent* e = items[i];
      if (!ecd::Overlap(e->Start(), e->Finish(), blockStart, blockFinish)) break;
      blockStart = std::min(blockStart, e->Start());
      blockFinish = std::max(blockFinish, e->Finish());
    }
    from = blockFinish;
  }
  AddFreeTimeRange(from, finish_);
}

void EventConflictsInfo::AddFreeTimeRange(double a, double b) {
  // Clamps both ends into the searched range. If that starts at 9 and the first entry at 8, both
  // ends become 9 and no range is added; neither is one whose ends round to the same time.
  a = std::min(std::max(start_, a), finish_);
  b = std::max(std::min(finish_, b), start_);
  auto& helper = GetDateTimeHelper();
  if (helper.RoundTime(a) != helper.RoundTime(b) && b > a) timeRanges_.Add(a, b);
}

// Event operations.

bool SchedulerEvent::Conflicts(bool exceptEventsWithoutResources) {
  Info();
  if (IsFree()) return false;
  double finish = Finish();
  // A series is checked for 30 days past its own finish, so that later occurrences are tested too.
  if (EventType() == EventType::etPattern || SkipExceptions()) finish += 30;
  EventConflictsInfo info(this, exceptEventsWithoutResources, Start(), finish);
  return info.HasConflicts();
}

std::unique_ptr<EventConflictsInfo> SchedulerEvent::CreateConflictsInfo(
    bool exceptEventsWithoutResources) {
  return std::make_unique<EventConflictsInfo>(this, exceptEventsWithoutResources);
}

bool EventRecurrenceInfo::CollectOccurrences(FilteredEventList& list, double start, double finish) {
  SchedulerEvent* event = event_;
  const EventType type = event->EventType();
  // An event that belongs to a series starts the range at its pattern's start, whatever start was
  // passed in.
  if ((type == EventType::etOccurrence || type == EventType::etException ||
       type == EventType::etCustom) &&
      event->Pattern())
    start = event->Pattern()->Start();
  list.InitRange(event->Storage(), true, std::trunc(start), finish);
  // For an event that is neither a pattern nor marked by SkipExceptions, no occurrences are added.
  if (type == EventType::etPattern || event->SkipExceptions()) list.AddSeriesOccurrences(event);
  return list.Count() > 0;
}

}  // namespace qv::cal
