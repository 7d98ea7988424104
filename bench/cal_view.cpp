// The Calendar's scheduler view over a storage of 100,000 events: query, layout and
// painting (a grab of the view) of the week and month views with 2,000 visible events, a year of
// day-by-day scrolling, and a drag across the busy week (the clone's update per mouse step). Runs
// on Qt's offscreen platform unless a display is chosen.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "apps/calendar/scheduler_adapter.h"
#include "bench/support/short_run.h"
#include "calendar/events/scheduler_event.h"
#include "calendar/storage/scheduler_storage.h"
#include "core/date_time.h"
#include "platform/ui/views/scheduler_view.h"

namespace {

namespace ui = qv::platform::ui;
using qv::apps::calendar::SchedulerAdapter;

constexpr int kEvents = 100000;
constexpr int kBusy = 2000;  // in the busy week
const double kBusyMonday = qv::core::EncodeDate(2026, 3, 2);
const double kQuietStart = qv::core::EncodeDate(2016, 1, 1);
constexpr int kQuietDays = 3650;  // ten years before the busy month

// The storage and a week view, built once.
struct Fixture {
  qv::cal::SchedulerStorage storage;
  ui::SchedulerView view;
  std::unique_ptr<SchedulerAdapter> adapter;

  Fixture() {
    std::mt19937 random(7);
    storage.BeginUpdate();
    for (int i = 0; i < kEvents; ++i) {
      const bool busy = i < kBusy;
      const double day = busy ? kBusyMonday + random() % 7 : kQuietStart + random() % kQuietDays;
      qv::cal::SchedulerEvent* e = storage.createEvent();
      e->SetCaption(u"Event");
      if (random() % 20 == 0) {
        e->SetAllDayEvent(true);
        e->SetStart(day);
        e->SetFinish(day + 1 + random() % 2);
      } else {
        const double start = day + (8 * 60 + 15 * double(random() % 40)) / 1440.0;
        e->SetStart(start);
        e->SetFinish(start + (30 + 15 * double(random() % 8)) / 1440.0);
      }
      e->Post();
    }
    storage.EndUpdate();
    view.SetSize(ui::SchedulerView::kRulerWidth + 7 * 140, 900);
    adapter = std::make_unique<SchedulerAdapter>(storage, view);
  }
  std::vector<double> Week(double monday) const {
    std::vector<double> days;
    for (int d = 0; d < 7; ++d) days.push_back(monday + d);
    return days;
  }
};

Fixture& The() {
  static Fixture fixture;
  return fixture;
}

void BM_WeekViewWith2000Events(benchmark::State& state) {
  Fixture& f = The();
  f.adapter->ShowDays(ui::SchedulerViewLayout::DayColumns, f.Week(kBusyMonday));
  for (auto _ : state) {
    f.adapter->Refresh();
    benchmark::DoNotOptimize(f.view.Grab());
  }
  state.counters["items"] = double(f.view.Items().size());
}
BENCHMARK(BM_WeekViewWith2000Events)->Unit(benchmark::kMillisecond);

void BM_MonthViewWith2000Events(benchmark::State& state) {
  Fixture& f = The();
  std::vector<double> days;
  for (int d = 0; d < 35; ++d) days.push_back(kBusyMonday - 7 + d);
  f.adapter->ShowDays(ui::SchedulerViewLayout::Month, days);
  for (auto _ : state) {
    f.adapter->Refresh();
    benchmark::DoNotOptimize(f.view.Grab());
  }
  state.counters["items"] = double(f.view.Items().size());
}
BENCHMARK(BM_MonthViewWith2000Events)->Unit(benchmark::kMillisecond);

// 365 days shown one after the other in the day view, each queried, laid out and painted
// (a painted day takes tens of milliseconds: twelve days in a short run).
void BM_YearOfDayByDayScrolling(benchmark::State& state) {
  Fixture& f = The();
  const double first = kQuietStart + 365;
  const int days = qv::bench::Scaled32(365, 30);
  for (auto _ : state) {
    for (int d = 0; d < days; ++d) {
      f.adapter->ShowDays(ui::SchedulerViewLayout::DayColumns, {first + d});
      benchmark::DoNotOptimize(f.view.Grab());
    }
  }
  state.SetItemsProcessed(state.iterations() * days);
}
BENCHMARK(BM_YearOfDayByDayScrolling)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same year without painting: the query and the layout alone.
void BM_YearOfDayByDayScrollingLayoutOnly(benchmark::State& state) {
  Fixture& f = The();
  const double first = kQuietStart + 365;
  for (auto _ : state)
    for (int d = 0; d < 365; ++d)
      f.adapter->ShowDays(ui::SchedulerViewLayout::DayColumns, {first + d});
  state.SetItemsProcessed(state.iterations() * 365);
}
BENCHMARK(BM_YearOfDayByDayScrollingLayoutOnly)->Unit(benchmark::kMillisecond);

// An event of the busy week dragged across it, one slot row per mouse step; Escape ends
// the drag so the storage stays as it was.
void BM_DragAcrossTheBusyWeek(benchmark::State& state) {
  Fixture& f = The();
  f.adapter->ShowDays(ui::SchedulerViewLayout::DayColumns, f.Week(kBusyMonday));
  size_t item = 0;
  for (size_t i = 0; i < f.view.Items().size(); ++i)
    if (!f.view.Items()[i].AllDay && !f.view.ItemRects(i).empty()) {
      item = i;
      break;
    }
  const ui::Rect r = f.view.ItemRects(item).at(0);
  const int x = r.Left + r.Width / 2, y = r.Top + r.Height / 2;
  constexpr int kSteps = 100;
  for (auto _ : state) {
    f.view.UserMouseDown(ui::MouseButton::Left, x, y, {});
    for (int s = 1; s <= kSteps; ++s)
      f.view.UserMouseMove(x + (s * 6) % 800, y + (s % 20) * ui::SchedulerView::kRowHeight, {});
    f.view.UserKey(ui::SchedulerKey::Escape);
    f.view.UserMouseUp(ui::MouseButton::Left, x, y, {});
  }
  state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_DragAcrossTheBusyWeek)->Unit(benchmark::kMillisecond);

}  // namespace
