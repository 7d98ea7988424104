// The storage's queries: the control events of a range, the reminder events and the search
// for free time.
#include <algorithm>
#include <cmath>

#include "calendar/events/control_event.h"
#include "calendar/events/event_conflicts.h"
#include "calendar/storage/event_lists.h"
#include "calendar/storage/reminders.h"
#include "calendar/storage/scheduler_storage.h"

namespace qv::cal {

// Fills a caller's list with the control events of a time range and searches for free time. A
// range query lets the list prepare itself, then walks the storage's sorted events over the whole
// range, or over just the newly uncovered ends, and offers each candidate to the list, which
// decides what to add. The reminder query offers the sorted events without that day filter. The
// free-time search moves patterns step by step and tests them for conflicts, reruns the range
// query day by day for all-day events, and scans the ranges of a conflicts object for timed ones.
bool CustomSchedulerStorage::GetEvents(FilteredEventList& list, double start, double finish) {
  return GetEvents(list, core::Variant::Null(), start, finish);
}

bool CustomSchedulerStorage::GetEvents(FilteredEventList& list, const core::Variant& resourceID,
                                       double start, double finish) {
  // Read before PrepareRange, which sets the new range and would overwrite these bounds.
  const double oldStart = list.Start(), oldFinish = list.Finish();
  const bool kept = list.PrepareRange(this, resourceID, start, finish);
  if (!Active()) {
    list.DestroyItems();
    return false;
  }
  // A kept list already covers its old range, so only what sticks out is collected: growing 10-12
  // to 8-15 collects 8-10 and 12-15.
  if (kept) {
    if (start < oldStart) {
      const auto day = static_cast<int32_t>(std::trunc(oldStart));
      // The day filter is inclusive, so events at the seam can be offered a second time; the list
      // is told which days to check. An old start of 10.5 gives 9 to 11.
      list.SetCheckRange(day - 1, day + 1);
      CollectEvents(list, resourceID, start, oldStart);
    }
    if (finish > oldFinish) {
      const auto day = static_cast<int32_t>(std::trunc(oldFinish));
      list.SetCheckRange(day - 1, day + 1);
      CollectEvents(list, resourceID, oldFinish, finish);
    }
  } else {
    CollectEvents(list, resourceID, start, finish);
  }
  list.EventsChanged();
  return list.Count() > 0;
}

void CustomSchedulerStorage::CollectEvents(FilteredEventList& list, const core::Variant& resourceID,
                                           double start, double finish) {
  const double s = std::trunc(start), f = std::trunc(finish);
  const bool actual = IsActualTimeRangeUsed();
  const bool ranged = list.UseTimeRange();
  // A coarse test by whole days. Without actual times a pattern passes whatever its own start and
  // finish, because its occurrences may lie elsewhere.
  auto inDays = [&](SchedulerEvent* e) {
    if (!ranged) return true;
    if (actual) return e->ActualStart() <= f + 1 && e->ActualFinish() >= s;
    return e->EventType() == EventType::etPattern || (e->Start() <= f + 1 && e->Finish() >= s);
  };
  auto offer = [&](SchedulerEvent* e) {
    if (!resourceID.IsArray()) {
      list.AddEventWithOccurrences(e, resourceID, resourceID.IsNull());
      return;
    }
    // Stops at the first resource that takes the event, so one shared by several requested
    // resources is not added again.
    for (const auto& id : resourceID.AsArray())
      if (list.AddEventWithOccurrences(e, id, id.IsNull())) return;
  };
  // Visits events in index order; false ends the walk.
  auto visit = [&](SchedulerEvent* e) {
    if (inDays(e)) {
      offer(e);
      return true;
    }
    // An event that merely ended too early is skipped; only one whose day starts beyond the range
    // ends the walk, which relies on the index order.
    return !(e->Info().DayStart > f + 1);
  };
  const std::vector<SchedulerEvent*>& sorted = GetSortedList();
  if (!ranged || actual || s > f) {
    for (SchedulerEvent* e : sorted)
      if (!visit(e)) break;
    return;
  }
  // Patterns and long events are visited apart; the short events that can reach the range
  // start at most the longest short duration before it. Both are merged in index order, so
  // the answer is that of a walk from the first event.
  const std::vector<size_t> apart = sortedApart_;
  // With a range from day 100 and a longest short duration of 2, the walk starts at 98: a short
  // event starting at 97.9 is over by 99.9.
  const double from = s - maxShortDuration_;
  size_t main = static_cast<size_t>(
      std::lower_bound(sorted.begin(), sorted.end(), from,
                       [](SchedulerEvent* e, double v) { return e->info_.Start < v; }) -
      sorted.begin());
  auto isApart = [&](size_t pos) { return std::binary_search(apart.begin(), apart.end(), pos); };
  size_t a = 0;
  for (;;) {
    while (main < sorted.size() && isApart(main)) ++main;
    size_t pos;
    // Takes the smaller position next. Ties cannot occur, since `main` has just skipped the
    // positions held in `apart`.
    if (a < apart.size() && (main >= sorted.size() || apart[a] < main))
      pos = apart[a++];
    else if (main < sorted.size())
      pos = main++;
    else
      break;
    if (pos >= sorted.size() || !visit(sorted[pos])) break;
  }
}

bool CustomSchedulerStorage::GetReminderEvents(FilteredEventList& list, double date) {
  if (isLoading_ || !Active()) return false;
  list.InitRange(this, true, kNullDate, date + 14);
  list.SetReminderEventsOnly(true);
  list.SetNow(reminders_->GetNow());
  // A copy, unlike the reference in CollectEvents, so the loop stays valid even if adding events
  // rebuilds the sorted list.
  const std::vector<SchedulerEvent*> sorted = GetSortedList();
  for (SchedulerEvent* e : sorted) list.AddEventWithOccurrences(e, core::Variant::Null(), true);
  list.EventsChanged();
  return list.Count() > 0;
}

bool CustomSchedulerStorage::FindAvailableTime(SchedulerEvent* event, bool except, double& start,
                                               double& finish) {
  if (!event) return false;
  // Without a conflict the event's own times are handed back, and the result is false, as it is
  // when no time is found.
  if (!event->Conflicts(except)) {
    start = event->Start();
    finish = event->Finish();
    return false;
  }
  if (event->EventType() == EventType::etPattern) {
    // The pattern is tried in place, in steps of 10 minutes over the next 24 hours.
    bool found = false;
    event->BeginEditing();
    const double original = event->Start();
    try {
      for (int step = 1; step <= 144 && !found; ++step) {
        // Each step counts from the original start, not from the last try: step 1 is 10 minutes
        // later, step 144 a full day.
        event->MoveTo(original + step * 10 * kOneMinute);
        if (!event->Conflicts(except)) {
          start = event->Start();
          finish = event->Finish();
          found = true;
        }
      }
    } catch (...) {
      event->InternalMoveTo(original);
      event->Cancel();
      throw;
    }
    // The start is put back before editing is cancelled, on success as well; the found times
    // survive only in `start` and `finish`.
    event->InternalMoveTo(original);
    event->Cancel();
    return found;
  }
  // The search runs in the storage's time bias, so the start is shifted into it and both results
  // are shifted back.
  const double shift = event->TimeBias() - TimeBias();
  start += shift;
  if (!FindAvailableTime(start, finish, event, event->Duration(), except, event->ResourceID(),
                         event->AllDayEvent()))
    return false;
  start -= shift;
  finish -= shift;
  return true;
}

bool CustomSchedulerStorage::FindAvailableTime(double& start, double& finish,
                                               SchedulerEvent* excludedEvent, double duration,
                                               bool except, const core::Variant& resourceID,
                                               bool allDay) {
  if (duration == 0) duration = finish - start;
  if (allDay) return FindAvailableAllDay(start, finish, duration, except, resourceID);
  EventConflictsInfo info(this, except, std::trunc(start), std::trunc(finish) + 30, resourceID,
                          excludedEvent);
  constexpr double kTolerance = 1e-9;
  for (int32_t i = 0; i < info.TimeRanges().Count(); ++i) {
    const TimeRange& range = info.TimeRanges().Item(i);
    if (range.Duration() + kTolerance < duration) continue;
    // The latest start that still fits, rounded down to a whole minute. A range ending at 10:00
    // with a duration of 30 minutes gives 09:30, so a wanted start of 09:45 skips it.
    const double latest = std::floor((range.Finish - duration) * 1440 + kTolerance) / 1440;
    if (latest + kTolerance < start) continue;
    // The start only moves later, and only when the range begins after it.
    start = std::max(start, range.Start);
    finish = start + duration;
    return true;
  }
  return false;
}

bool CustomSchedulerStorage::FindAvailableAllDay(double& start, double& finish, double duration,
                                                 bool except, const core::Variant& resourceID) {
  if (duration == 0) duration = std::max(1.0, std::trunc(finish) - std::trunc(start));
  constexpr double kSecond = 1.0 / 86400;
  const double first = std::trunc(start);
  // Tries the first day and the 30 after it.
  for (int k = 0; k < 31; ++k) {
    const double day = first + k;
    FilteredEventList list;
    list.SetExceptEventsWithoutResources(except);
    // A second is cut from both ends so that the query does not touch the bounding midnights: day
    // 5 with duration 1 asks from just after 5.0 to just before 6.0.
    GetEvents(list, resourceID, day + kSecond, day + duration - kSecond);
    bool free = true;
    for (SchedulerEvent* e : list.Items())
      if (!e->IsFree()) {
        free = false;
        break;
      }
    if (!free) continue;
    start = day;
    finish = day + duration;
    return true;
  }
  return false;
}

}  // namespace qv::cal
