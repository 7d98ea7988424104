// Calendar queries at scale: week and month lists over 100,000 events with 1,000 patterns,
// a cached week scrolled day by day for a year, conflicts and free time on a resource with
// 10,000 events, a reminder rebuild with 10,000 due events, content navigation with 1,000
// patterns, and copying and pasting 1,000 events.
#include <benchmark/benchmark.h>

#include <memory>

#include "calendar/events/control_event.h"
#include "calendar/events/resources.h"
#include "calendar/exchange/event_clipboard.h"
#include "calendar/storage/cached_event_list.h"
#include "calendar/storage/reminders.h"
#include "calendar/storage/scheduler_storage.h"
#include "core/date_time.h"

namespace {

using namespace qv;  // benchmark program, one file

// Times calendar queries, reminder rebuilds and clipboard round trips against storages filled
// before the timed loops. Plain and MakeStorage generate events by arithmetic on the loop index,
// so each run sees the same data. The week, month and scrolling benchmarks share the storage
// behind Large and must leave its events unchanged; the others use storages of their own.
constexpr double kHour = 1.0 / 24;
const double kBase = core::EncodeDate(2024, 1, 1);

cal::SchedulerEvent* Plain(cal::SchedulerStorage& s, double start, double length) {
  cal::SchedulerEvent* e = s.createEvent();
  e->SetStart(start);
  e->SetFinish(start + length);
  e->SetCaption(u"Event");
  e->Post();
  return e;
}

// Plain events cycle through 3,650 days and 24 hours: i = 3,700 lands on day 50 at 04:00. Patterns
// all start within the first 365 days, before any range the benchmarks query.
std::unique_ptr<cal::SchedulerStorage> MakeStorage(int plain, int patterns) {
  auto s = std::make_unique<cal::SchedulerStorage>();
  s->BeginUpdate();
  for (int i = 0; i < plain; ++i) Plain(*s, kBase + (i % 3650) + (i % 24) * kHour, kHour);
  for (int i = 0; i < patterns; ++i) {
    cal::SchedulerEvent* e = s->createEvent();
    e->SetStart(kBase + (i % 365) + 9 * kHour);
    e->SetFinish(e->Start() + kHour);
    e->SetEventType(cal::EventType::etPattern);
    e->RecurrenceInfo().SetRecurrence(cal::Recurrence::qcreWeekly);
    // One weekday bit for each pattern, so the patterns spread over the week: i = 10 sets bit 3.
    e->RecurrenceInfo().SetOccurDays(static_cast<cal::Days>(1u << (i % 7)));
    e->RecurrenceInfo().SetCount(-1);
    e->Post();
  }
  s->EndUpdate();
  // Builds the sorted index now, so that the first timed query does not pay for it.
  s->GetSortedList();
  return s;
}

cal::SchedulerStorage& Large() {
  static auto storage = MakeStorage(100000, 1000);
  return *storage;
}

void BM_GetEventsWeek(benchmark::State& state) {
  auto& s = Large();
  // With 100,000 events over 3,650 days, days from 1,450 on hold 27 plain events each, so this
  // week has 189 of them starting in it, besides the pattern occurrences.
  const double start = kBase + 1500;
  for (auto _ : state) {
    cal::FilteredEventList list;
    s.GetEvents(list, start, start + 7);
    benchmark::DoNotOptimize(list.Count());
  }
}
BENCHMARK(BM_GetEventsWeek)->Unit(benchmark::kMillisecond);

void BM_GetEventsMonth(benchmark::State& state) {
  auto& s = Large();
  const double start = kBase + 1500;
  for (auto _ : state) {
    cal::FilteredEventList list;
    s.GetEvents(list, start, start + 31);
    benchmark::DoNotOptimize(list.Count());
  }
}
BENCHMARK(BM_GetEventsMonth)->Unit(benchmark::kMillisecond);

void BM_CachedWeekScrolledForAYear(benchmark::State& state) {
  auto& s = Large();
  for (auto _ : state) {
    // One list serves the whole year, and each week shares six days with the one before. A new
    // list for each day would leave nothing cached to reuse.
    cal::CachedEventList list;
    s.AddListener(&list);
    for (int d = 0; d < 365; ++d) {
      const double start = kBase + 1000 + d;
      list.SetSelStart(start);
      list.SetSelFinish(start + 7);
      s.GetEvents(list, start, start + 7);
    }
    // The list dies at the end of the iteration while the shared storage lives on, so it has to be
    // unregistered first.
    s.RemoveListener(&list);
    benchmark::DoNotOptimize(list.Count());
  }
}
BENCHMARK(BM_CachedWeekScrolledForAYear)->Unit(benchmark::kMillisecond);

struct ResourceStorage {
  ResourceStorage() {
    s.Resources().Items().Add()->SetResourceID(core::Variant(1));
    s.BeginUpdate();
    // Ten thousand busy hours, back to back in working days, with a free evening each day.
    for (int i = 0; i < 10000; ++i) {
      // Event i = 5,001 is day 500 from 9:00 to 10:00; each day is filled from 8:00 to 18:00.
      cal::SchedulerEvent* e = Plain(s, kBase + (i / 10) + (8 + i % 10) * kHour, kHour);
      e->SetResourceID(core::Variant(1));
    }
    s.EndUpdate();
    // Runs from 9:30 to 10:30 on day 500, so it overlaps two busy hours, those starting at 9:00
    // and 10:00.
    probe = Plain(s, kBase + 500 + 9.5 * kHour, kHour);
    probe->SetResourceID(core::Variant(1));
    s.GetSortedList();
  }
  cal::SchedulerStorage s;
  cal::SchedulerEvent* probe = nullptr;
};

void BM_ConflictsOnAResource(benchmark::State& state) {
  static ResourceStorage r;
  for (auto _ : state) benchmark::DoNotOptimize(r.probe->Conflicts(false));
}
BENCHMARK(BM_ConflictsOnAResource)->Unit(benchmark::kMicrosecond);

void BM_FindAvailableTime(benchmark::State& state) {
  static ResourceStorage r;
  for (auto _ : state) {
    // Set anew in each iteration so that every search begins from the same two hours, 9:00 to
    // 11:00, which lie inside the busy part of day 500.
    double start = kBase + 500 + 9 * kHour, finish = start + 2 * kHour;
    benchmark::DoNotOptimize(
        r.s.FindAvailableTime(start, finish, nullptr, 2 * kHour, false, core::Variant(1), false));
  }
}
BENCHMARK(BM_FindAvailableTime)->Unit(benchmark::kMicrosecond);

// Stores its interval and enabled flag but never fires, so no timer event can disturb the
// measurement.
class InertTimer : public cal::IReminderTimer {
 public:
  int Interval() const override { return interval_; }
  void SetInterval(int ms) override { interval_ = ms; }
  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool v) override { enabled_ = v; }

 private:
  int interval_ = 0;
  bool enabled_ = false;
};

void BM_ReminderRebuild(benchmark::State& state) {
  // The factory has to be in place before the storage is constructed; it is cleared right after,
  // so that later storages do not get the inert timer.
  cal::SetReminderTimerFactory([] { return std::make_unique<InertTimer>(); });
  cal::SchedulerStorage s;
  cal::SetReminderTimerFactory(nullptr);
  const double now = kBase + 100 + 12 * kHour;
  // Captures the time by value, so the clock stands still and the same reminders are due in every
  // rebuild.
  s.GetReminders().Clock = [now] { return now; };
  s.GetReminders().SetUseReminderWindow(false);
  s.BeginUpdate();
  for (int i = 0; i < 10000; ++i) {
    // Starts lie 0 to 599 minutes after the fixed time and reminders 600 minutes before the start,
    // so all are due: i = 599 starts at 21:59 and was due at 11:59.
    cal::SchedulerEvent* e = Plain(s, now + (i % 600) / 1440.0, kHour);
    e->SetReminderMinutesBeforeStart(600);
    e->SetReminder(true);
  }
  s.EndUpdate();
  for (auto _ : state) {
    s.GetReminders().Refresh();
    benchmark::DoNotOptimize(s.GetReminders().Count());
  }
}
BENCHMARK(BM_ReminderRebuild)->Unit(benchmark::kMillisecond);

void BM_ContentNavigation(benchmark::State& state) {
  static auto s = MakeStorage(10000, 1000);
  for (auto _ : state) {
    // A fresh result entry for each iteration, so no interval found earlier carries over.
    std::vector<cal::ContentNavigationInfo> infos(1);
    cal::ContentNavigationCalculator::FindNavigationIntervals(s.get(), &infos, kBase + 400,
                                                              kBase + 407, true, false, kHour);
    benchmark::DoNotOptimize(infos[0].IntervalAfter);
  }
}
BENCHMARK(BM_ContentNavigation)->Unit(benchmark::kMillisecond);

void BM_CopyAndPasteEvents(benchmark::State& state) {
  cal::SchedulerStorage s;
  s.BeginUpdate();
  for (int i = 0; i < 1000; ++i) Plain(s, kBase + i / 10 + (i % 10) * kHour, kHour);
  s.EndUpdate();
  cal::FilteredEventList copies;
  // Points at the same copies that the list above holds; they are made once, outside the timing.
  std::vector<cal::SchedulerControlEvent*> selected;
  for (cal::SchedulerEvent* e : s.Events().Items()) {
    auto* copy = cal::SchedulerControlEvent::FromSource(e);
    copies.Add(copy);
    selected.push_back(copy);
  }
  for (auto _ : state) {
    // Both directions are timed together: the selection is written to bytes, then read back into a
    // new list.
    const std::vector<uint8_t> data =
        cal::SchedulerClipboardController::SaveEventsToStream(selected);
    cal::FilteredEventList pasted;
    double earliest = 0;
    cal::SchedulerClipboardController::LoadEventsFromStream(data, &s, pasted, earliest);
    benchmark::DoNotOptimize(pasted.Count());
  }
}
BENCHMARK(BM_CopyAndPasteEvents)->Unit(benchmark::kMillisecond);

}  // namespace
