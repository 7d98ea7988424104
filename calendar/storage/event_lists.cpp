// Event lists and the occurrence calculator of event patterns.
#include "calendar/storage/event_lists.h"

#include <algorithm>
#include <cmath>

#include "calendar/events/control_event.h"
#include "calendar/events/resources.h"
#include "calendar/events/scheduler_event.h"
#include "calendar/storage/scheduler_storage.h"
#include "calendar/time/scheduler_exception.h"
#include "platform/text/date_format.h"

namespace qv::cal {

// Keeps lists of events and fills filtered ones with control events for a date range. A query sets
// the range through PrepareRange; AddEventWithOccurrences then sends each event down one of two
// paths: a plain or changed event gives one control event, while a pattern is walked by
// OccurrenceCalculator and gives one for each occurrence that passes the tests. The same walk
// checks where a moved occurrence may go and measures the distance to the nearest events around a
// range. Changed occurrences are events of their own, so the walks skip the indices that
// ExceptionIndices returns.
int32_t EventList::Add(SchedulerEvent* event) {
  items_.push_back(event);
  ItemAdded(event);
  return Count() - 1;
}

// Flags the event before unlinking it, so code that runs during the unlinking or the delete can
// tell that the event is going away.
void EventList::DestroyItem(SchedulerEvent* event) {
  event->isDeletion_ = true;
  event->SetParentGroup(nullptr);
  delete event;
}

// Empties the list before anything is freed, so code called back from a destructor finds no dying
// events in it. All events leave their groups in a first pass, so none is freed while another
// still has it as its group. DestroyItem is not called here, so an override of it does not run.
void EventList::DestroyItems() {
  std::vector<SchedulerEvent*> items;
  items.swap(items_);
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    (*it)->isDeletion_ = true;
    (*it)->SetParentGroup(nullptr);
  }
  for (auto it = items.rbegin(); it != items.rend(); ++it) delete *it;
}

// Takes the pointer out without freeing the event; the index must be from 0 to Count() - 1, as
// erase does not check it.
void EventList::Delete(int32_t index) {
  items_.erase(items_.begin() + index);
}

// Tries the end first, which makes it cheap to take back an event just added, as AddOccurrence
// does. The event is not freed, and one that is not in the list is ignored.
void EventList::Remove(SchedulerEvent* event) {
  if (!items_.empty() && items_.back() == event) {
    items_.pop_back();
    return;
  }
  auto it = std::find(items_.begin(), items_.end(), event);
  if (it != items_.end()) items_.erase(it);
}

int32_t EventList::IndexOf(const SchedulerEvent* event) const {
  auto it = std::find(items_.begin(), items_.end(), event);
  return it == items_.end() ? -1 : static_cast<int32_t>(it - items_.begin());
}

// Events that compare equal keep their order; less must be a strict ordering, false for an event
// against itself.
void EventList::Sort(const std::function<bool(SchedulerEvent*, SchedulerEvent*)>& less) {
  std::stable_sort(items_.begin(), items_.end(), less);
}

// The node stays valid while other nodes come and go, until its own is erased.
DoublyLinkedEventList::Node DoublyLinkedEventList::Add(SchedulerEvent* event) {
  items_.push_back(event);
  return std::prev(items_.end());
}

// The callback must not erase the node being visited, since the loop still steps on from it.
void DoublyLinkedEventList::ForEach(const std::function<void(SchedulerEvent*)>& visit,
                                    bool forward) const {
  if (forward) {
    for (SchedulerEvent* e : items_) visit(e);
  } else {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) visit(*it);
  }
}

void DoublyLinkedEventList::FreeEvents() {
  std::list<SchedulerEvent*> items;
  items.swap(items_);
  for (auto it = items.rbegin(); it != items.rend(); ++it) delete *it;
}

// Leaves node unchanged when the event is not found, so it may be used only after true.
bool DoublyLinkedEventList::Find(const SchedulerEvent* event, Node& node) {
  for (auto it = items_.begin(); it != items_.end(); ++it) {
    if (*it == event) {
      node = it;
      return true;
    }
  }
  return false;
}

// The occurrence calculator.

OccurrenceCalculator::OccurrenceCalculator(SchedulerEvent& event, double visibleStart,
                                           double visibleFinish, bool calcForReminders)
    : RecurrenceCalculator((event.EventType() != EventType::etPattern && event.Pattern())
                               ? event.Pattern()->RecurrenceInfo()
                               : event.RecurrenceInfo(),
                           visibleStart, visibleFinish),
      event_(event),
      calcForReminders_(calcForReminders) {}

std::unique_ptr<OccurrenceCalculator> OccurrenceCalculator::Create(SchedulerEvent& event,
                                                                   double visibleStart,
                                                                   double visibleFinish,
                                                                   bool calcForReminders) {
  // Init runs before the calculator is handed out, so callers can go straight to
  // GetNextOccurrence.
  auto calc =
      std::make_unique<OccurrenceCalculator>(event, visibleStart, visibleFinish, calcForReminders);
  calc->Init();
  return calc;
}

double OccurrenceCalculator::GetOccurrenceDuration() const {
  return event_.Duration();
}

double OccurrenceCalculator::GetPatternStart() const {
  return event_.Start();
}

double OccurrenceCalculator::OwnerTimeBias() const {
  return event_.TimeBias();
}

void OccurrenceCalculator::Init() {
  RecurrenceCalculator::Init();
  SchedulerEvent* pattern = event_.Pattern();
  if (event_.EventType() != EventType::etPattern && pattern && pattern != &event_) {
    // An event that belongs to another pattern starts from that pattern's start, moved from the
    // pattern's display bias to the event's own bias: 100.5 with biases 0.125 and 0.25 gives
    // 100.625. This has to follow the base Init, whose values it replaces.
    occurrenceStart_ =
        pattern->Start() - pattern->RecurrenceInfo().DisplayTimeBias() + event_.TimeBias();
    occurrenceFinish_ = occurrenceStart_ + pattern->Duration();
    actualStart_ = occurrenceStart_;
    index_ = -1;
  }
  reminderAdvanceTime_ = event_.ReminderMinutesBeforeStart() * kOneMinute;
}

// Sorted because HasIndex does a binary search. With SkipExceptions set the result is empty, so
// the walks pass over no index.
std::vector<int32_t> ExceptionIndices(SchedulerEvent& pattern) {
  std::vector<int32_t> indices;
  if (pattern.SkipExceptions()) return indices;
  for (SchedulerEvent* e : pattern.GetRecurrenceChain()) indices.push_back(e->RecurrenceIndex());
  std::sort(indices.begin(), indices.end());
  return indices;
}

namespace event_lists_detail {

bool HasIndex(const std::vector<int32_t>& sorted, int32_t index) {
  return std::binary_search(sorted.begin(), sorted.end(), index);
}

// Falls back to the event itself when it has no pattern, so callers need no null check.
SchedulerEvent& PatternOf(SchedulerEvent& event) {
  if (event.EventType() != EventType::etPattern && event.Pattern()) return *event.Pattern();
  return event;
}

}  // namespace event_lists_detail

namespace eld = event_lists_detail;

// Gives the distance from start back to the last occurrence that ends before it, and from finish
// on to the first that begins after it; both are measured to the occurrence's start. For the range
// 100 to 107 and one-day occurrences at 90, 97, 104 and 111 they are 3 and 4. A side with no such
// occurrence keeps kMaxDateTime.
void OccurrenceCalculator::CalcNearestOccurrenceIntervals(double start, double finish,
                                                          double& intervalBefore,
                                                          double& intervalAfter) {
  const std::vector<int32_t> exceptions = ExceptionIndices(eld::PatternOf(event_));
  Init();
  intervalBefore = kMaxDateTime;
  intervalAfter = kMaxDateTime;
  bool valid = false;
  while ((valid = GetNextOccurrence()) && start > occurrenceFinish_)
    if (!eld::HasIndex(exceptions, index_)) intervalBefore = start - occurrenceStart_;
  if (!valid) return;
  // The walk restarts because the loop above has already used up the occurrence that stopped it,
  // and that one may itself lie after finish.
  Init();
  while ((valid = GetNextOccurrence()) && finish >= occurrenceStart_) {
  }
  if (!valid) return;
  while (eld::HasIndex(exceptions, index_))
    if (!GetNextOccurrence()) return;
  intervalAfter = occurrenceStart_ - finish;
}

// All-day events compare by day, so one that finishes at 5.0 does not overlap one starting at 5.0.
// For timed events, touching ends do not count either.
bool OccurrencesOverlap(double nextStart, double previousFinish, SchedulerEvent& event) {
  if (event.AllDayEvent()) return std::trunc(nextStart) < std::trunc(previousFinish);
  return previousFinish > nextStart;
}

// Checks that a moved occurrence stays between its neighbours and shares its start day with no
// other. With one-day occurrences at 90, 97 and 104, moving the middle one to 103 is valid, to 104
// is odsOccupied and to 105 is odsIntersectRange, since it would pass its successor.
OccurrenceDateStatus ValidateTimeBoundsForOccurrence(SchedulerEvent& event, double oldStart,
                                                     double oldFinish, double newStart,
                                                     double newFinish) {
  constexpr double kOneMillisecond = 1.0 / 86400000.0;
  SchedulerEvent& pattern = eld::PatternOf(event);
  const int32_t index = event.RecurrenceIndex();
  // Finishes are cut by a millisecond so that adjacent occurrences count as neighbours. For an old
  // span of 10.0 to 11.0, one starting at 11.0 lies after it; without the cut, 11.0 > 11.0 would
  // fail and the neighbour would be missed.
  oldFinish -= kOneMillisecond;
  newFinish -= kOneMillisecond;
  double latestBefore = 0, earliestAfter = kMaxDateTime;
  const double newDay = std::trunc(newStart);
  // Classifies one other occurrence; true when it lies after the old position.
  auto classify = [&](double start, double finish, bool& occupied) {
    finish -= kOneMillisecond;
    if (std::trunc(start) == newDay) {
      occupied = true;
      return false;
    }
    if (finish < oldStart) {
      latestBefore = std::max(latestBefore, finish);
    } else if (start > oldFinish) {
      earliestAfter = std::min(earliestAfter, start);
      return true;
    }
    return false;
  };
  bool occupied = false;
  for (SchedulerEvent* e : pattern.GetRecurrenceChain()) {
    // Changed occurrences are tested at their own times; the other entries of the chain, and the
    // occurrence being moved, take no part.
    if (e->EventType() != EventType::etCustom || e->RecurrenceIndex() == index) continue;
    classify(e->Start(), e->Finish(), occupied);
    if (occupied) return OccurrenceDateStatus::odsOccupied;
  }
  const std::vector<int32_t> exceptions = ExceptionIndices(pattern);
  auto calc = OccurrenceCalculator::Create(pattern, kMinDateTime, kMaxRecurrenceDay);
  while (calc->GetNextOccurrence()) {
    // Indices in the chain are skipped, as the loop above has dealt with the changed ones at their
    // actual times.
    if (calc->Index() == index || eld::HasIndex(exceptions, calc->Index())) continue;
    const bool after = classify(calc->OccurrenceStart(), calc->OccurrenceFinish(), occupied);
    if (occupied) return OccurrenceDateStatus::odsOccupied;
    // Later regular occurrences lie further on and cannot bring earliestAfter closer.
    if (after) break;
  }
  if (!(newStart > latestBefore) || !(newFinish < earliestAfter))
    return OccurrenceDateStatus::odsIntersectRange;
  return OccurrenceDateStatus::odsValid;
}

String OccurrenceValidationMessage(SchedulerEvent& event, OccurrenceDateStatus status) {
  switch (status) {
    case OccurrenceDateStatus::odsOccupied:
      return core::Format(CalendarText(u"scxTwoOccurrencesPerDay"), {event.Caption()});
    case OccurrenceDateStatus::odsIntersectRange:
      return core::Format(CalendarText(u"scxOccurrenceSkipsOver"), {event.Caption()});
    // A valid status yields an empty text.
    default:
      return String();
  }
}

// Returns an empty text unless the info belongs to a recurring event. For a control event the
// display bias of the info is set to 0 and stays so after the call; this comes before the pattern
// text and the times are worked out.
String RecurrenceDescriptionText(CustomRecurrenceInfo& info, bool longForm) {
  auto* eventInfo = dynamic_cast<EventRecurrenceInfo*>(&info);
  if (!eventInfo || !eventInfo->Event() || !eventInfo->Event()->IsRecurring()) return String();
  SchedulerEvent* owner = eventInfo->Event();
  if (dynamic_cast<SchedulerControlEvent*>(owner)) info.SetDisplayTimeBias(0);
  SchedulerEvent& pattern = eld::PatternOf(*owner);
  const String base = RecurrencePatternText(info);
  const double bias = info.DisplayTimeBias();
  const double start = pattern.Start() - bias;
  const double finish = pattern.Finish() - bias;
  const double duration = pattern.Duration();
  String time;
  // A single all-day event gets no time part. Otherwise a duration under a day is told by its
  // finish and a longer one by its length: 0.5 gives a closing time, 2 gives the text for 2880
  // minutes.
  if (!(pattern.AllDayEvent() && duration == 1.0)) {
    time = CalendarText(u"sqcFrom") + platform::text::FormatDateTime(u"t", start);
    if (duration < 1)
      time += CalendarText(u"sqcTo") + platform::text::FormatDateTime(u"t", finish);
    else
      time += CalendarText(u"sqcFor") +
              MinutesToTextProc(static_cast<int32_t>(std::llround(duration * 1440)));
  }
  if (!longForm) return base + time;
  String text = CalendarText(u"sqcOccurs") + base + CalendarText(u"sqcEffective") +
                platform::text::FormatDateTime(u"ddddd", std::trunc(start));
  if (!info.IsInfinity())
    text += CalendarText(u"sqcUntil") + platform::text::FormatDateTime(u"ddddd", info.GetEndDate());
  return text + time + u".";
}

// The filtered event list.

FilteredEventList::~FilteredEventList() {
  // By now the derived part of the object is gone, so overrides in a derived class no longer run;
  // such a class has to do its own cleanup earlier.
  DestroyItems();
}

void FilteredEventList::DestroyItem(SchedulerEvent* event) {
  delete event;
}

SchedulerControlEvent* FilteredEventList::ControlEvent(int32_t index) const {
  // The cast is unchecked, so every item added to the list must be a SchedulerControlEvent.
  return static_cast<SchedulerControlEvent*>(Item(index));
}

SchedulerControlEvent* FilteredEventList::FindEventByID(const core::Variant& id) const {
  for (SchedulerEvent* e : Items())
    if (core::VariantEquals(e->GetID(), id)) return static_cast<SchedulerControlEvent*>(e);
  return nullptr;
}

bool FilteredEventList::PrepareRange(CustomSchedulerStorage* storage, const core::Variant&,
                                     double start, double finish) {
  // Frees the items of the last query, so pointers to them must not be kept across this call.
  InitRange(storage, true, start, finish);
  reminderEventsOnly_ = false;
  return false;
}

void FilteredEventList::InitRange(CustomSchedulerStorage* storage, bool destroyItems, double start,
                                  double finish) {
  storage_ = storage;
  start_ = start;
  finish_ = finish;
  if (destroyItems) DestroyItems();
}

double FilteredEventList::ListTimeBias() const {
  return storage_ ? storage_->TimeBias() : 0;
}

SchedulerControlEvent* FilteredEventList::CreateControlEvent(SchedulerEvent* event) {
  auto* copy = new SchedulerControlEvent(event->Storage(), event);
  // The daylight part depends on the date, here the event's own start; AddOccurrence sets the bias
  // again for the date of its occurrence.
  copy->SetTimeBias(ListTimeBias() + GetDaylightBias(event->Start()));
  return copy;
}

SchedulerControlEvent* FilteredEventList::AddControlEvent(SchedulerEvent* event) {
  SchedulerControlEvent* copy = CreateControlEvent(event);
  Add(copy);
  // Comes after Add, so an ItemAdded override runs before this pattern is set.
  copy->SetPattern(event->Pattern());
  return copy;
}

bool FilteredEventList::ResourceTest(SchedulerEvent* event, const core::Variant& resourceID,
                                     bool skip) {
  // A null resource ID means no filtering by resource. With exceptEventsWithoutResources_ set,
  // events that have no resource are let in for every resource.
  if (skip || resourceID.IsNull()) return true;
  if (exceptEventsWithoutResources_ && event->ResourceID().IsNull()) return true;
  return event->IsSharedWithResource(resourceID);
}

bool FilteredEventList::AddEventWithOccurrences(SchedulerEvent* event,
                                                const core::Variant& resourceID, bool skip) {
  // An event with SkipExceptions set is expanded like a pattern whatever its type. Types handled
  // by neither branch are not added.
  const EventType type = event->EventType();
  if (type == EventType::etPattern || event->SkipExceptions())
    return AddPatternOccurrences(event, resourceID, skip);
  if (type == EventType::etNone || type == EventType::etCustom)
    return AddSimpleEvent(event, resourceID, skip);
  return false;
}

bool FilteredEventList::AddSimpleEvent(SchedulerEvent* event, const core::Variant& resourceID,
                                       bool skip) {
  if (storage_ && !storage_->DoFilterEvent(event)) return false;
  if (!CanAddEvent(event, event->RecurrenceIndex())) return false;
  // Reminder mode replaces the range test and looks at finish_ alone. The range test includes both
  // ends: for 100 to 101, an event from 99.5 to 100 is taken.
  if (reminderEventsOnly_) {
    if (!event->Reminder() || event->ReminderDate() > finish_) return false;
  } else if (useTimeRange_ && !(event->Start() <= finish_ && event->Finish() >= start_)) {
    return false;
  }
  if (!ResourceTest(event, resourceID, skip)) return false;
  AddControlEvent(event);
  return true;
}

bool FilteredEventList::AddPatternOccurrences(SchedulerEvent* pattern,
                                              const core::Variant& resourceID, bool skip) {
  if (!ResourceTest(pattern, resourceID, skip)) return false;
  double end = finish_;
  double from = pattern->Start();
  // With no time range the walk ends a day after the series does. If that lies before the
  // pattern's start, it covers 3000 days instead: start 45000 and Finish() 0 give 1, so the end
  // becomes 48000. Within a range, start_ 100.5 and duration 0.25 let the walk begin no earlier
  // than 99; reminder mode begins at the pattern's start.
  if (!useTimeRange_) {
    end = pattern->RecurrenceInfo().Finish() + 1;
    if (pattern->Start() > end) end = pattern->Start() + 3000;
  } else if (!reminderEventsOnly_) {
    // Occurrences that end before the range are never added: start the walk (which still
    // counts indices from the pattern's start) a day before the first that could reach it.
    from = std::max(from, std::trunc(start_ - pattern->Duration()) - 1);
  }
  auto calc = OccurrenceCalculator::Create(*pattern, from, end, reminderEventsOnly_);
  const std::vector<int32_t> exceptions =
      ignoreExceptions_ ? std::vector<int32_t>() : ExceptionIndices(*pattern);
  bool added = false;
  while (calc->GetNextOccurrence()) {
    if (eld::HasIndex(exceptions, calc->Index())) continue;
    if (AddOccurrence(*calc, pattern)) added = true;
  }
  return added;
}

// Adds the occurrences of changed or removed indices as regular ones too, and skips the resource
// test. The flag is reset on an exception as well, or later queries on this list would ignore
// exceptions.
bool FilteredEventList::AddSeriesOccurrences(SchedulerEvent* pattern) {
  ignoreExceptions_ = true;
  bool added = false;
  try {
    added = AddPatternOccurrences(pattern, core::Variant::Null(), true);
  } catch (...) {
    ignoreExceptions_ = false;
    throw;
  }
  ignoreExceptions_ = false;
  return added;
}

bool FilteredEventList::AddOccurrence(OccurrenceCalculator& calc, SchedulerEvent* pattern) {
  if (!CanAddEvent(pattern, calc.Index())) return false;
  const double start = calc.OccurrenceStart(), finish = calc.OccurrenceFinish();
  bool replaceEarlier = false;
  if (reminderEventsOnly_) {
    if (!pattern->Reminder()) return false;
    const double dismiss = pattern->RecurrenceInfo().DismissDate();
    // Both today and the occurrence must lie on a day after the dismiss date: with a dismiss date
    // of 100, an occurrence at 100.4 is dropped and one at 101.4 can pass.
    if (!(std::trunc(now_) > dismiss && std::trunc(start) > dismiss &&
          calc.ReminderStart() < finish_))
      return false;
    // Of the occurrences whose reminder day has passed, just the latest is kept. With now_ at
    // 102.4 and daily reminders from 99.36 on, 100.36 replaces 99.36 and 101.36 replaces that;
    // 102.36 falls on today and is added beside it.
    replaceEarlier = calc.LastOccurrence && std::trunc(now_) > std::trunc(calc.ReminderStart());
  } else if (useTimeRange_ && !(start <= finish_ && finish >= start_)) {
    return false;
  }
  auto* copy = CreateControlEvent(pattern);
  const double displayBias = pattern->RecurrenceInfo().DisplayTimeBias();
  copy->SetTimeBias(ListTimeBias() + GetDaylightBias(start));
  if (pattern->RecordHandle()) copy->SetParentID(pattern->GetID());
  // The calculator's times have the display bias taken off, so it is added back for UTC: 100.5
  // with a bias of 0.125 is stored as 100.625.
  copy->SetUTCStart(start + displayBias);
  copy->SetUTCFinish(finish + displayBias);
  copy->SetRecurrenceIndex(calc.Index());
  copy->SetEventType(EventType::etOccurrence);
  copy->SetPattern(pattern);
  copy->SetValue(InternalField::Options, core::Variant(pattern->Info().Options));
  copy->SetReminderDate(pattern->ReminderDate());
  if (replaceEarlier) {
    auto& items = Items();
    const auto pos = static_cast<size_t>(calc.LastOccurrencePos);
    // The pointer is compared as well as the position, so nothing is erased or freed if the list
    // has shifted since the earlier occurrence was added.
    if (pos < items.size() && items[pos] == calc.LastOccurrence) {
      items.erase(items.begin() + static_cast<std::ptrdiff_t>(pos));
      DestroyItem(calc.LastOccurrence);
    }
    calc.LastOccurrence = nullptr;
  }
  const int32_t at = Add(copy);
  // The filter is asked about the finished copy, which is already in the list at this point; a
  // refused copy is taken out again and freed.
  if (storage_ && !storage_->DoFilterEvent(copy)) {
    Remove(copy);
    DestroyItem(copy);
    return false;
  }
  if (reminderEventsOnly_) {
    // Remembered for the next occurrence of the same walk, which may replace this one.
    calc.LastOccurrence = copy;
    calc.LastOccurrencePos = at;
  }
  return true;
}

// Content navigation.

void ContentNavigationCalculator::FindNavigationIntervals(
    CustomSchedulerStorage* storage, std::vector<ContentNavigationInfo>* infos, double start,
    double finish, bool withoutResources, bool showEventsWithoutResource, double scaleUnit) {
  // Lowers the intervals of each entry to the distance of the nearest event before start and after
  // finish. Intervals only shrink here, so entries must come in with values large enough to be
  // undercut.
  if (!storage || !infos) return;
  StorageResources& resources = storage->Resources();
  const bool hasResources = storage->ResourceCount() > 0;
  if (resources.IsResourceVisible(core::Variant::Null()) && hasResources)
    showEventsWithoutResource = true;
  bool appended = false;
  // Appends an entry that collects events without a resource, or every event when the storage has
  // no resources.
  if (showEventsWithoutResource || (infos->empty() && !hasResources)) {
    ContentNavigationInfo info;
    info.ResourceID = core::Variant(0);
    infos->push_back(info);
    appended = true;
  }
  // Counts the caller's entries, leaving the appended one out of the matching by resource: two
  // entries plus an appended one give 2.
  const size_t own = appended ? infos->size() - 1 : infos->size();
  auto take = [](ContentNavigationInfo& info, double before, double after) {
    info.IntervalBefore = std::min(info.IntervalBefore, before);
    info.IntervalAfter = std::min(info.IntervalAfter, after);
  };
  std::vector<StorageResourceItem*> visible;
  for (int32_t i = 0; i < resources.Items().Count(); ++i)
    if (resources.Items().Item(i)->Visible()) visible.push_back(resources.Items().Item(i));
  for (SchedulerEvent* event : storage->Events().Items()) {
    if (!storage->DoFilterEvent(event)) continue;
    const EventType type = event->EventType();
    double before = kMaxDateTime, after = kMaxDateTime;
    if (type == EventType::etPattern) {
      auto calc = OccurrenceCalculator::Create(*event, kMinDateTime, kMaxRecurrenceDay);
      calc->CalcNearestOccurrenceIntervals(start, finish, before, after);
    } else if (type == EventType::etNone || type == EventType::etCustom) {
      const double eventStart = event->Start();
      // An event of no length has its distance shifted by one scale unit: with a unit of 0.25 and
      // start 100, one at 99.5 is 0.75 before; with finish 107, one at 108 is 0.75 after.
      const bool zeroLength = event->Duration() == 0;
      if (eventStart < start) before = start - eventStart + (zeroLength ? scaleUnit : 0);
      if (eventStart > finish) after = eventStart - finish - (zeroLength ? scaleUnit : 0);
    } else {
      continue;
    }
    if (before == kMaxDateTime && after == kMaxDateTime) continue;
    // In this mode the first entry stands for all visible resources together, and one shared
    // resource is enough for an event to count.
    if (withoutResources) {
      if (own > 0)
        for (StorageResourceItem* item : visible)
          if (event->IsSharedWithResource(item)) {
            take((*infos)[0], before, after);
            break;
          }
    } else {
      for (size_t i = 0; i < own; ++i)
        if (event->IsSharedWithResource((*infos)[i].ResourceID)) take((*infos)[i], before, after);
    }
    if (!infos->empty() &&
        (!hasResources || (showEventsWithoutResource && event->ResourceID().IsNull())))
      take(infos->back(), before, after);
  }
  // The appended entry folds into the others; alone, it is the answer.
  if (appended && infos->size() > 1) {
    // Copied by value because pop_back destroys the entry. Events without a resource thus count
    // for every remaining entry: an interval of 3 becomes 2 if the appended one holds 2.
    const ContentNavigationInfo last = infos->back();
    infos->pop_back();
    for (auto& info : *infos) take(info, last.IntervalBefore, last.IntervalAfter);
  }
}

}  // namespace qv::cal
