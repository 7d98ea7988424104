// Calendar storage at scale: saving and loading 100,000 events, rebuilding the structure
// and the sorted index with patterns, groups and links (serial and parallel), a daily
// pattern over ten years and the holiday dates of ten years.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/short_run.h"
#include "calendar/events/task_links.h"
#include "calendar/holidays/holidays.h"
#include "calendar/storage/scheduler_storage.h"
#include "core/date_time.h"
#include "core/stream.h"
#include "platform/threading/parallel_visit.h"

namespace {

using namespace qv;  // benchmark program, one file

double Day(int y, int m, int d) {
  return core::EncodeDate(y, m, d);
}

std::unique_ptr<cal::SchedulerStorage> MakeStorage(int plain, int patterns, int grouped) {
  auto s = std::make_unique<cal::SchedulerStorage>();
  s->BeginUpdate();
  const double base = Day(2024, 1, 1);
  for (int i = 0; i < plain; ++i) {
    cal::SchedulerEvent* e = s->createEvent();
    e->SetStart(base + (i % 3650) + (i % 24) / 24.0);
    e->SetFinish(e->Start() + 1.0 / 24);
    e->SetCaption(u"Event");
    e->SetResourceID(core::Variant(i % 10));
    e->Post();
  }
  for (int i = 0; i < patterns; ++i) {
    cal::SchedulerEvent* e = s->createEvent();
    e->SetStart(base + (i % 365) + 9.0 / 24);
    e->SetFinish(e->Start() + 1.0 / 24);
    e->SetEventType(cal::EventType::etPattern);
    e->RecurrenceInfo().SetRecurrence(cal::Recurrence::qcreWeekly);
    e->RecurrenceInfo().SetOccurDays(static_cast<cal::Days>(1u << (i % 7)));
    e->Post();
  }
  s->EndUpdate();
  // Groups of four, and a chain of links through the rest.
  s->BeginUpdate();
  std::vector<cal::SchedulerEvent*> events;
  for (int i = 0; i < grouped; ++i) {
    cal::SchedulerEvent* e = s->createEvent();
    e->SetStart(base + i + 8.0 / 24);
    e->SetFinish(e->Start() + 2.0 / 24);
    e->Post();
    events.push_back(e);
  }
  s->EndUpdate();
  s->BeginUpdate();
  for (int i = 0; i < grouped; ++i) {
    if (i < grouped / 2) {
      if (i % 4 != 0) events[size_t(i)]->SetParentGroup(events[size_t(i - i % 4)]);
    } else if (i + 1 < grouped) {
      events[size_t(i)]->TaskLinks().Add(events[size_t(i + 1)],
                                         cal::EventRelation::trFinishToStart);
    }
  }
  s->EndUpdate();
  return s;
}

void BM_SaveEvents(benchmark::State& state) {
  // A tenth of the events in a short run.
  const int32_t events = qv::bench::Scaled32(state.range(0));
  auto s = MakeStorage(events, 0, 0);
  for (auto _ : state) {
    core::MemoryStream m;
    s->SaveToStream(m);
    benchmark::DoNotOptimize(m.Data().data());
  }
  state.SetItemsProcessed(state.iterations() * events);
}
BENCHMARK(BM_SaveEvents)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_LoadEvents(benchmark::State& state) {
  // A tenth of the events in a short run.
  const int32_t events = qv::bench::Scaled32(state.range(0));
  auto s = MakeStorage(events, 0, 0);
  core::MemoryStream m;
  s->SaveToStream(m);
  cal::SchedulerStorage target;
  for (auto _ : state) {
    core::MemoryStream in(m.Data());
    target.LoadFromStream(in);
    benchmark::DoNotOptimize(target.EventCount());
  }
  state.SetItemsProcessed(state.iterations() * events);
}
BENCHMARK(BM_LoadEvents)->Arg(100000)->Unit(benchmark::kMillisecond);

// Structure rebuild and the sorted index over 20,000 plain events, 1,000 patterns and 1,000
// grouped or linked events; argument 1 allows the parallel visit.
void BM_RebuildAndSortedIndex(benchmark::State& state) {
  platform::threading::SetMultithreadingAllowed(state.range(0) != 0);
  auto s = MakeStorage(20000, 1000, 1000);
  for (auto _ : state) {
    s->FullRefresh();
    benchmark::DoNotOptimize(s->GetSortedList().size());
  }
  platform::threading::SetMultithreadingAllowed(true);
}
BENCHMARK(BM_RebuildAndSortedIndex)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SortedIndexOnly(benchmark::State& state) {
  platform::threading::SetMultithreadingAllowed(state.range(0) != 0);
  auto s = MakeStorage(20000, 1000, 1000);
  for (auto _ : state) {
    state.PauseTiming();
    s->FullRefresh();  // every cache stale again
    state.ResumeTiming();
    benchmark::DoNotOptimize(s->GetSortedList().size());
  }
  platform::threading::SetMultithreadingAllowed(true);
}
// The untimed refresh costs far more than the timed index, so the count of iterations is
// fixed: Google Benchmark would otherwise run thousands of refreshes to fill its minimum time.
BENCHMARK(BM_SortedIndexOnly)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_DailyPatternTenYears(benchmark::State& state) {
  cal::SchedulerStorage s;
  cal::SchedulerEvent* e = s.createEvent();
  e->SetStart(Day(2024, 1, 1) + 9.0 / 24);
  e->SetFinish(e->Start() + 1.0 / 24);
  e->SetEventType(cal::EventType::etPattern);
  e->RecurrenceInfo().SetRecurrence(cal::Recurrence::qcreDaily);
  e->RecurrenceInfo().SetDayType(cal::DayType::qcdtEveryDay);
  e->RecurrenceInfo().SetPeriodicity(1);
  e->Post();
  for (auto _ : state) {
    auto calc = cal::OccurrenceCalculator::Create(*e, Day(2024, 1, 1), Day(2034, 1, 1));
    int n = 0;
    while (calc->GetNextOccurrence()) ++n;
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(BM_DailyPatternTenYears)->Unit(benchmark::kMicrosecond);

void BM_PopulateHolidayDates(benchmark::State& state) {
  cal::SchedulerHolidays h;
  for (int l = 0; l < 4; ++l) {
    cal::SchedulerHolidaysLocation* location = h.AddLocation(u"Location");
    location->SetVisible(true);
    for (int i = 0; i < 50; ++i) {
      cal::SchedulerHolidaysLocationHoliday* holiday =
          location->AddHoliday(u"Holiday", Day(2024, 1 + i % 12, 1 + i % 28));
      if (i % 2 == 0) {
        auto& r = holiday->RecurrenceInfo();
        r.SetRecurrence(cal::Recurrence::qcreYearly);
        r.SetDayType(cal::DayType::qcdtDay);
        r.SetPeriodicity(1 + i % 12);
        r.SetDayNumber(1 + i % 28);
        r.SetYearPeriodicity(1);
        r.SetCount(-1);
      }
    }
  }
  cal::DateList list;
  for (auto _ : state) {
    h.PopulateHolidayDates(list, Day(2024, 1, 1), Day(2034, 1, 1), true, true);
    benchmark::DoNotOptimize(list.Count());
  }
}
BENCHMARK(BM_PopulateHolidayDates)->Unit(benchmark::kMicrosecond);

}  // namespace
