// The Project window's planning view at scale, on Qt's offscreen platform: loading and
// first painting a 10,000-task plan, scrolling it page by page (also with wrapped names),
// every zoom step, and a duration edit at the head of a 1,000-task chain rescheduling it
// with its repaint.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "apps/project/gantt_control.h"
#include "bench/support/short_run.h"
#include "core/stream.h"
#include "platform/ui/views/gantt_view.h"
#include "project/model/data_model.h"
#include "project/model/duration.h"
#include "project/model/task_links.h"
#include "project/model/tasks.h"

namespace {

namespace prj = qv::prj;
namespace ui = qv::platform::ui;
using qv::apps::project::GanttControl;

// 2024-01-01 08:00, a Monday.
constexpr double kMonday = 45292 + 8.0 / 24;
constexpr const char16_t* kDay = u"PT8H0M0S";

// A plan of `count` one-day tasks in summaries of ten, each linked to the one before.
std::unique_ptr<GanttControl> MakePlan(int32_t count, bool summaries) {
  auto control = std::make_unique<GanttControl>();
  prj::GanttControlDataModel& model = control->DataModel();
  model.Properties()->SetProjectStart(kMonday);
  model.Properties()->SetMarkNewTasksAsManuallyScheduled(false);
  prj::GanttControlTasks* tasks = model.Tasks();
  prj::GanttControlTask* previous = nullptr;
  control->BeginUpdate();
  for (int32_t i = 0; i < count; ++i) {
    const bool summary = summaries && i % 10 == 0;
    prj::GanttControlTask* task = tasks->Append();
    task->SetName(u"Task " + qv::core::U16(std::to_string(i)));
    task->SetManual(false);
    task->SetOutlineLevel(summary || !summaries ? 1 : 2);
    task->SetSummary(summary);
    const double start = kMonday + 7 * (i / 5) + i % 5;
    task->SetStart(start);
    task->SetDuration(kDay);
    task->SetFinish(prj::GanttControlDuration(kDay).GetWorkFinish(start, task->RealCalendar(), 7));
    if (previous && !summary)
      task->PredecessorLinks()->Append()->SetPredecessorUID(previous->UID());
    if (!summary) previous = task;
  }
  control->EndUpdate();
  control->Widget().SetSize(1400, 800);
  prj::GanttControlActivateViewCommand::SetActiveView(control.get(),
                                                      prj::GanttControlViewType::Chart);
  control->ScrollToProjectStart();
  return control;
}

void BM_FirstPaint10000Tasks(benchmark::State& state) {
  auto control = MakePlan(10000, true);
  ui::GanttView& view = control->Widget();
  uint64_t rows = 0;
  for (auto _ : state) {
    const uint64_t before = view.RowRequests();
    view.Invalidate();
    benchmark::DoNotOptimize(view.Grab());
    rows = view.RowRequests() - before;
  }
  state.counters["rows_per_paint"] = double(rows);
}
BENCHMARK(BM_FirstPaint10000Tasks)->Unit(benchmark::kMillisecond);

// Loading a saved 10,000-task plan into a new control, up to its first paint.
void BM_LoadAndPaint10000Tasks(benchmark::State& state) {
  qv::core::MemoryStream saved;
  MakePlan(10000, true)->DataModel().SaveToStream(saved);
  for (auto _ : state) {
    GanttControl control;
    control.Widget().SetSize(1400, 800);
    prj::GanttControlActivateViewCommand::SetActiveView(&control, prj::GanttControlViewType::Chart);
    saved.SetPosition(0);
    control.DataModel().LoadFromStream(saved);
    benchmark::DoNotOptimize(control.Widget().Grab());
    state.counters["refreshes"] = double(control.RefreshCount());
  }
}
BENCHMARK(BM_LoadAndPaint10000Tasks)->Unit(benchmark::kMillisecond);

void BM_ScrollPageByPage10000Tasks(benchmark::State& state) {
  auto control = MakePlan(10000, true);
  ui::GanttView& view = control->Widget();
  for (auto _ : state) {
    if (view.FocusedRow() + 2 * view.VisibleRowCount() >= view.RowCount())
      view.SetFocusedCell(0, 2);
    view.UserKey(ui::GanttViewKey::PageDown);
    benchmark::DoNotOptimize(view.Grab());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScrollPageByPage10000Tasks)->Unit(benchmark::kMillisecond);

// The same with the Task Name column narrowed and wrapping, so that every row grows to two
// lines and the rows on screen are measured before they are painted.
void BM_ScrollPageByPageWrapped10000Tasks(benchmark::State& state) {
  auto control = MakePlan(10000, true);
  ui::GanttView& view = control->Widget();
  prj::GanttControlSheetColumn* name = control->ViewChart().Column(2);
  name->SetWidth(60);
  name->SetWordWrap(true);
  control->ViewChart().ColumnsChanged();
  for (auto _ : state) {
    if (view.FocusedRow() + 2 * view.VisibleRowCount() >= view.RowCount())
      view.SetFocusedCell(0, 2);
    view.UserKey(ui::GanttViewKey::PageDown);
    benchmark::DoNotOptimize(view.Grab());
  }
  state.counters["row_height"] = double(view.RowHeight(view.TopRow()));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScrollPageByPageWrapped10000Tasks)->Unit(benchmark::kMillisecond);

void BM_ZoomSteps10000Tasks(benchmark::State& state) {
  auto control = MakePlan(10000, true);
  ui::GanttView& view = control->Widget();
  for (auto _ : state) {
    for (int level = 0; level < ui::GanttView::ZoomLevelCount(); ++level) {
      view.SetZoomLevel(level);
      benchmark::DoNotOptimize(view.Grab());
    }
  }
  state.SetItemsProcessed(state.iterations() * ui::GanttView::ZoomLevelCount());
}
BENCHMARK(BM_ZoomSteps10000Tasks)->Unit(benchmark::kMillisecond);

void BM_DurationEditReschedules1000TaskChain(benchmark::State& state) {
  auto control = MakePlan(1000, false);
  ui::GanttView& view = control->Widget();
  bool longer = true;
  for (auto _ : state) {
    control->EditCell(0, 3, longer ? u"2d" : u"1d");  // the Duration column of the first row
    benchmark::DoNotOptimize(view.Grab());
    longer = !longer;
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_DurationEditReschedules1000TaskChain)->Unit(benchmark::kMillisecond);

}  // namespace
