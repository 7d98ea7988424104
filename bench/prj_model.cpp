// The project model at scale: working-time walks on the Standard calendar and on one with
// 100 dated exceptions, working time across ten years, commands at the history limit and
// a large UID list.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "project/model/calendars.h"
#include "project/model/command.h"
#include "project/model/data_model.h"
#include "project/model/duration.h"
#include "project/model/gantt_control_base.h"
#include "project/model/history.h"
#include "project/model/history_items.h"
#include "project/model/tasks.h"

namespace {

namespace prj = qv::prj;

// 2024-01-01, a Monday.
constexpr double kMonday = 45292;

// The Standard calendar, plus (when asked) 100 one-day holidays every 11 days.
prj::GanttControlCalendar* BenchCalendar(prj::GanttControlDataModel& model, bool exceptions) {
  prj::GanttControlCalendar* c = model.Calendars()->StandardCalendar();
  if (!exceptions) return c;
  for (int i = 0; i < 100; ++i) {
    prj::GanttControlCalendarWeekDay* day = c->WeekDays()->Append();
    day->SetDayType(prj::GanttControlWeekDayType::Exception);
    day->SetWorkday(false);
    day->CreateTimePeriod()->SetFromDate(kMonday + 3 + 11 * i);
    day->TimePeriod()->SetToDate(kMonday + 4 + 11 * i);
  }
  return c;
}

// 100,000 durations from 1 hour to 1,000 working days, each worked forwards (range 0) or
// backwards (range 1) from a moment that moves through the year.
void BM_WorkWalks(benchmark::State& state) {
  auto model = prj::CreateObject<prj::GanttControlDataModel>();
  const prj::GanttControlCalendar* calendar = BenchCalendar(*model, state.range(1) != 0);
  std::vector<prj::GanttControlDuration> durations;
  for (int i = 0; i < 100'000; ++i)
    durations.emplace_back(5, 1 + (static_cast<int64_t>(i) * 7919) % 8000);
  const bool forward = state.range(0) == 0;
  for (auto _ : state) {
    double sum = 0;
    for (size_t i = 0; i < durations.size(); ++i) {
      const double from = kMonday + static_cast<double>(i % 365) + 9.5 / 24;
      sum += forward ? durations[i].GetWorkFinish(from, calendar, false)
                     : durations[i].GetWorkStart(from + 1500, calendar, false);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 100'000);
}
BENCHMARK(BM_WorkWalks)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"backward", "exceptions"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// The working time between two moments ten years apart.
void BM_CalculateWorkTimeTenYears(benchmark::State& state) {
  auto model = prj::CreateObject<prj::GanttControlDataModel>();
  const prj::GanttControlCalendar* calendar = BenchCalendar(*model, state.range(0) != 0);
  for (auto _ : state) {
    uint32_t h = 0;
    uint16_t m = 0, s = 0;
    prj::GanttControlDuration::CalculateWorkTime(kMonday + 0.4, kMonday + 3652.6, calendar, h, m,
                                                 s);
    benchmark::DoNotOptimize(h);
  }
}
BENCHMARK(BM_CalculateWorkTimeTenYears)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A command that records 1,000 history items, each re-dating a project baseline.
class RedateCommand : public prj::GanttControlCommand {
 public:
  RedateCommand(prj::GanttControlBase* control, prj::GanttControlDataModelBaseline* baseline)
      : GanttControlCommand(control), baseline_(baseline) {}

 protected:
  void DoExecute() override {
    prj::GanttControlHistory& history = Control()->History();
    for (int i = 0; i < 1000; ++i) {
      auto item = std::make_unique<prj::GanttControlDataModelBaselineChangeCreatedHistoryItem>(
          &history, baseline_);
      item->SetNewValue(kMonday + i);
      prj::GanttControlHistoryItem* raw = item.get();
      history.AddItem(std::move(item));
      raw->Execute();
    }
  }

 private:
  prj::GanttControlDataModelBaseline* baseline_;
};

// 10,000 such commands: from the 101st on, each entry added frees the oldest.
void BM_CommandsAtTheHistoryLimit(benchmark::State& state) {
  for (auto _ : state) {
    prj::GanttControlBase control;
    prj::GanttControlDataModelBaseline* baseline = control.DataModel().Baselines()->Add(0);
    for (int i = 0; i < 10'000; ++i) RedateCommand(&control, baseline).Execute();
    benchmark::DoNotOptimize(control.History().Count());
  }
  state.SetItemsProcessed(state.iterations() * 10'000'000);
}
BENCHMARK(BM_CommandsAtTheHistoryLimit)->Unit(benchmark::kMillisecond)->Iterations(1);

// Undoing and redoing the hundred kept entries of 1,000 items each.
void BM_UndoRedoHundredEntries(benchmark::State& state) {
  prj::GanttControlBase control;
  prj::GanttControlDataModelBaseline* baseline = control.DataModel().Baselines()->Add(0);
  for (int i = 0; i < 100; ++i) RedateCommand(&control, baseline).Execute();
  for (auto _ : state) {
    while (control.History().CanUndo()) control.History().Undo();
    while (control.History().CanRedo()) control.History().Redo();
  }
  state.SetItemsProcessed(state.iterations() * 200'000);
}
BENCHMARK(BM_UndoRedoHundredEntries)->Unit(benchmark::kMillisecond);

// 100,000 tasks appended (each given the next UID) and then each found by its UID.
void BM_HundredThousandUIDElements(benchmark::State& state) {
  for (auto _ : state) {
    auto model = prj::CreateObject<prj::GanttControlDataModel>();
    prj::GanttControlTasks* tasks = model->Tasks();
    model->BeginUpdate();
    for (int i = 0; i < 100'000; ++i) tasks->Append();
    model->EndUpdate();
    int64_t sum = 0;
    for (int32_t uid = 1; uid <= 100'000; ++uid) sum += tasks->GetItemByUID(uid)->ID();
    benchmark::DoNotOptimize(sum);
    state.PauseTiming();
    model.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 100'000);
}
BENCHMARK(BM_HundredThousandUIDElements)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
