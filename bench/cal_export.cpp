// The calendar's table export at scale: 10,000 events, 2,000 of them daily series, whose
// occurrences make 100,000 table rows in the year, written as XLSX, HTML and CSV to memory
// (a tenth of them in a short run).
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/short_run.h"
#include "calendar/events/scheduler_event.h"
#include "calendar/export/scheduler_export.h"
#include "calendar/storage/scheduler_storage.h"
#include "core/date_time.h"
#include "core/stream.h"

namespace {

using namespace qv;  // benchmark program, one file

// Times the export of a calendar year as a table, from a storage that is filled once and then
// shared by the runs. Events builds it on first use inside one batch update; BM_ExportTable, run
// once for each output type, points an export source at it and writes to a fresh memory stream.
// The storage exists before the timed loop starts, so filling it is not measured, while
// constructing the helper is.
constexpr double kHour = 1.0 / 24;
const double kBase = core::EncodeDate(2024, 1, 1);

cal::SchedulerStorage& Events() {
  static std::unique_ptr<cal::SchedulerStorage> storage = [] {
    auto s = std::make_unique<cal::SchedulerStorage>();
    s->BeginUpdate();
    for (int i = 0; i < qv::bench::Scaled32(8000); ++i) {
      cal::SchedulerEvent* e = s->createEvent();
      e->SetStart(kBase + (i % 360) + (8 + i % 10) * kHour);
      e->SetFinish(e->Start() + kHour);
      e->SetCaption(u"Meeting with the team");
      e->SetLocation(u"Room 4");
      e->SetMessage(u"Agenda: figures, plans, questions");
      e->SetReminder(i % 3 == 0);
      e->Post();
    }
    // Each series must end inside the exported year for the row total to hold: the latest starts
    // on day 299 and its 46th daily occurrence falls on day 344. A full run thus gives 2,000 x 46
    // = 92,000 occurrences, plus 8,000 single events.
    for (int i = 0; i < qv::bench::Scaled32(2000); ++i) {
      cal::SchedulerEvent* e = s->createEvent();
      e->SetStart(kBase + (i % 300) + 7 * kHour);
      e->SetFinish(e->Start() + kHour / 2);
      e->SetCaption(u"Daily stand-up");
      e->SetEventType(cal::EventType::etPattern);
      e->RecurrenceInfo().SetRecurrence(cal::Recurrence::qcreDaily);
      e->RecurrenceInfo().SetDayType(cal::DayType::qcdtEveryDay);
      e->RecurrenceInfo().SetPeriodicity(1);
      e->RecurrenceInfo().SetCount(46);
      e->Post();
    }
    s->EndUpdate();
    return s;
  }();
  return *storage;
}

void BM_ExportTable(benchmark::State& state) {
  cal::SchedulerExportSource source;
  source.Storage = &Events();
  const auto type = static_cast<int32_t>(state.range(0));
  int64_t rows = 0, bytes = 0;
  for (auto _ : state) {
    core::MemoryStream stream;
    // 2024 has 366 days, so the range ends at 23:59 on 31 December.
    cal::SchedulerTableExportHelper helper(source, nullptr, stream, type, kBase,
                                           kBase + 366 - 1.0 / 1440);
    rows = helper.Events().Count();
    helper.DoExport();
    bytes = stream.Size();
  }
  state.counters["rows"] = static_cast<double>(rows);
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ExportTable)
    ->ArgName("type")
    ->Arg(cal::kExportToXLSX)
    ->Arg(cal::kExportToHTML)
    ->Arg(cal::kExportToCSV)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
