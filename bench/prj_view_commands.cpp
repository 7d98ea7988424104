// The Project view's commands at scale, on Qt's offscreen platform: setting and clearing
// baseline 0 over 10,000 tasks with undo, a daily pattern of 1,000 occurrences created and
// its count changed by one, going to a task under three collapsed summaries of a
// 10,000-task plan, and best fit of a column over 10,000 rows.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "apps/project/gantt_control.h"
#include "bench/support/short_run.h"
#include "project/commands/recurrence_commands.h"
#include "project/commands/view_commands.h"
#include "project/model/data_model.h"
#include "project/model/duration.h"
#include "project/model/history.h"
#include "project/model/tasks.h"

namespace {

namespace prj = qv::prj;
namespace ui = qv::platform::ui;
using qv::apps::project::GanttControl;

// 2024-01-01 08:00, a Monday.
constexpr double kMonday = 45292 + 8.0 / 24;
constexpr const char16_t* kDay = u"PT8H0M0S";

// `count` one-day tasks under summaries three deep: one every 1,000 rows, one every 100
// and one every 10.
std::unique_ptr<GanttControl> MakeNestedPlan(int32_t count) {
  auto control = std::make_unique<GanttControl>();
  prj::GanttControlDataModel& model = control->DataModel();
  model.Properties()->SetProjectStart(kMonday);
  model.Properties()->SetMarkNewTasksAsManuallyScheduled(false);
  prj::GanttControlTasks* tasks = model.Tasks();
  control->BeginUpdate();
  for (int32_t i = 0; i < count; ++i) {
    // The largest divisor is tested first, since a multiple of 1,000 is also one of 100 and 10.
    // Row 5,000 gets level 1, 5,500 level 2, 5,550 level 3 and 5,556 level 4. In 10,000 rows that
    // makes 10, 90 and 900 summaries and 9,000 leaves.
    const int32_t level = i % 1000 == 0 ? 1 : i % 100 == 0 ? 2 : i % 10 == 0 ? 3 : 4;
    prj::GanttControlTask* task = tasks->Append();
    task->SetName(u"Task " + qv::core::U16(std::to_string(i)));
    task->SetManual(false);
    task->SetOutlineLevel(level);
    task->SetSummary(level < 4);
    // Five rows to a week, Monday to Friday: i = 7 gives kMonday + 9, the Wednesday of the second
    // week. Summaries count in `i` too and get dates of their own like the leaves.
    const double start = kMonday + 7 * (i / 5) + i % 5;
    task->SetStart(start);
    task->SetDuration(kDay);
    task->SetFinish(prj::GanttControlDuration(kDay).GetWorkFinish(start, task->RealCalendar(), 7));
  }
  // The update closes before the view is sized, activated and scrolled, so those steps work on the
  // finished plan.
  control->EndUpdate();
  control->Widget().SetSize(1400, 800);
  prj::GanttControlActivateViewCommand::SetActiveView(control.get(),
                                                      prj::GanttControlViewType::Chart);
  control->ScrollToProjectStart();
  return control;
}

// The undo is timed with the command. It also takes the baseline away again, so each pass sets it
// on tasks that have none.
void BM_SetBaselineOver10000TasksAndUndo(benchmark::State& state) {
  auto control = MakeNestedPlan(10000);
  for (auto _ : state) {
    prj::GanttControlViewChartSetBaselinesCommand(control.get(), 0, false).Execute();
    control->History().Undo();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_SetBaselineOver10000TasksAndUndo)->Unit(benchmark::kMillisecond);

void BM_ClearBaselineOver10000TasksAndUndo(benchmark::State& state) {
  auto control = MakeNestedPlan(10000);
  // Set once before the timing, so that the first pass has a baseline to clear; after that the
  // undo in the loop brings it back.
  prj::GanttControlViewChartSetBaselinesCommand(control.get(), 0, false).Execute();
  for (auto _ : state) {
    prj::GanttControlViewChartClearBaselinesCommand(control.get(), 0, false).Execute();
    control->History().Undo();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ClearBaselineOver10000TasksAndUndo)->Unit(benchmark::kMillisecond);

// Describes one-hour occurrences from 09:00 on the first Monday, an hour after the project starts.
// The number of occurrences is the one thing callers vary; fields not named here keep their
// defaults.
prj::GanttControlRecurrencePatternData DailyPattern(uint16_t count) {
  prj::GanttControlRecurrencePatternData p;
  p.IsEmpty = false;
  p.Type = prj::GanttControlRecurrenceType::Daily;
  p.Start = kMonday + 1.0 / 24;
  p.Count = count;
  p.Duration = u"PT1H0M0S";
  p.CalendarUID = -1;
  return p;
}

// Makes a plan whose one added row is a recurring summary with no occurrences yet; the pattern
// command has to create them. `task` is set to that row, which belongs to the returned control, so
// the caller must keep the control for as long as it uses the pointer.
std::unique_ptr<GanttControl> MakeRecurringTask(prj::GanttControlTask*& task) {
  auto control = std::make_unique<GanttControl>();
  control->DataModel().Properties()->SetProjectStart(kMonday);
  control->Widget().SetSize(1400, 800);
  prj::GanttControlActivateViewCommand::SetActiveView(control.get(),
                                                      prj::GanttControlViewType::Chart);
  task = control->DataModel().Tasks()->Append();
  task->SetName(u"Daily check");
  task->SetManual(false);
  task->SetOutlineLevel(1);
  task->SetSummary(true);
  task->SetRecurring(true);
  return control;
}

void BM_DailyPatternOf1000OccurrencesCreated(benchmark::State& state) {
  prj::GanttControlTask* task = nullptr;
  auto control = MakeRecurringTask(task);
  for (auto _ : state) {
    prj::GanttControlChangeTaskRecurrencePatternCommand(control.get(), task, DailyPattern(1000))
        .Execute();
    state.PauseTiming();
    // Takes the occurrences away outside the timing. Without it, later passes would apply the
    // pattern to rows that already exist, which is the case BM_DailyPatternCountChangedByOne
    // measures.
    control->History().Undo();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_DailyPatternOf1000OccurrencesCreated)->Unit(benchmark::kMillisecond);

// The count of a 1,000-occurrence pattern changed to 999 or 1,001: the rows are reused.
void BM_DailyPatternCountChangedByOne(benchmark::State& state) {
  prj::GanttControlTask* task = nullptr;
  auto control = MakeRecurringTask(task);
  // Builds the 1,000 occurrences before the timing starts.
  prj::GanttControlChangeTaskRecurrencePatternCommand(control.get(), task, DailyPattern(1000))
      .Execute();
  const uint16_t count = uint16_t(state.range(0));
  for (auto _ : state) {
    prj::GanttControlChangeTaskRecurrencePatternCommand(control.get(), task, DailyPattern(count))
        .Execute();
    state.PauseTiming();
    // Back to 1,000 occurrences, so each pass again changes the count by exactly one; otherwise
    // the second pass would set 999 over 999.
    control->History().Undo();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_DailyPatternCountChangedByOne)->Arg(999)->Arg(1001)->Unit(benchmark::kMillisecond);

void BM_GoToTaskUnderThreeCollapsedSummaries(benchmark::State& state) {
  auto control = MakeNestedPlan(10000);
  prj::GanttControlTasks* tasks = control->DataModel().Tasks();
  // Counting back from the end gives the index of the plan's row 0, whatever stands in front of
  // it.
  const int32_t first = tasks->Count() - 10000;  // after the project's own task
  // Row 5,556 is a leaf, and the rows listed in `ancestors` are its summaries at levels 1, 2 and
  // 3, outermost first.
  prj::GanttControlTask* target = tasks->GetItem(first + 5556);
  target->SetDisplayOnTimeline(true);
  prj::GanttControlTask* ancestors[] = {tasks->GetItem(first + 5000), tasks->GetItem(first + 5500),
                                        tasks->GetItem(first + 5550)};
  // Only the target was marked for the timeline, so it is the sole item there and SelectItem(0)
  // below picks it.
  control->ViewTimeline().SetShowOnlyExplicitlyAddedTasks(true);
  for (auto _ : state) {
    state.PauseTiming();
    // Each pass needs the same starting point: the three summaries collapsed, the timeline active
    // and the target selected. Going to the task undoes this, so it is set up again with the clock
    // stopped.
    for (prj::GanttControlTask* summary : ancestors)
      control->ViewChart().SetItemExpanded(summary, false);
    prj::GanttControlActivateViewCommand::SetActiveView(control.get(),
                                                        prj::GanttControlViewType::Timeline);
    control->ViewTimeline().SelectItem(0);
    state.ResumeTiming();
    // The command is given only the control, so the task it goes to comes from the selection made
    // in the timeline.
    prj::GanttControlGoToTaskCommand(control.get()).Execute();
  }
}
BENCHMARK(BM_GoToTaskUnderThreeCollapsedSummaries)->Unit(benchmark::kMillisecond);

void BM_BestFitColumnOver10000Rows(benchmark::State& state) {
  auto control = MakeNestedPlan(10000);
  prj::GanttControlSheetController* sheet = &control->ViewChart();
  prj::GanttControlSheetColumn* name = control->ViewChart().Column(2);  // Task Name
  for (auto _ : state) {
    prj::GanttControlViewSheetBestFitColumnCommand(sheet, name).Execute();
    state.PauseTiming();
    // Restores the column's earlier width off the clock, so each pass fits the column from the
    // same state.
    control->History().Undo();
    state.ResumeTiming();
  }
  // Counts the plan's 10,000 rows per pass, as the fit depends on the names in all of them.
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_BestFitColumnOver10000Rows)->Unit(benchmark::kMillisecond);

}  // namespace
