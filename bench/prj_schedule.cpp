// Scheduling and task editing at scale: a new start at the head of a 10,000-task chain
// with undo and redo, the spread of a summary's percentage over 5,000 leaves, indent and
// outdent of a 1,000-task subtree, deleting a summary with 5,000 subtasks and 10,000
// assignments, a roll-up through a 10,000-task outline five levels deep, and AllowLink
// along the chain.
#include <benchmark/benchmark.h>

#include <memory>

#include "project/commands/task_calculators.h"
#include "project/commands/task_commands.h"
#include "project/commands/task_structure_commands.h"
#include "project/model/assignments.h"
#include "project/model/data_model.h"
#include "project/model/duration.h"
#include "project/model/gantt_control_base.h"
#include "project/model/history.h"
#include "project/model/tasks.h"

namespace {

namespace prj = qv::prj;

// 2024-01-01 08:00, a Monday.
constexpr double kMonday = 45292 + 8.0 / 24;
// Eight hours as an ISO 8601 duration, the work of one task and one step of the chain.
constexpr const char16_t* kDay = u"PT8H0M0S";

// `tasks` is initialised from `control`, so `control` has to stay declared first. The pointer
// reaches into this plan's own model and, like the task pointers that Add returns, is of use only
// while the plan lives.
struct Plan {
  prj::GanttControlBase control;
  prj::GanttControlTasks* tasks = control.DataModel().Tasks();

  // Confirmation is switched off because BM_DeleteSummary runs the delete command with nobody
  // there to answer a question.
  Plan() {
    control.DataModel().Properties()->SetProjectStart(kMonday);
    control.DataModel().Properties()->SetMarkNewTasksAsManuallyScheduled(false);
    control.SetConfirmDelete(false);
  }
  // Rows go in at the end, so a caller adds a summary before its subtasks and the outline follows
  // from the levels alone. A summary gets no dates or duration here; BM_OutlineRollup relies on
  // that for its fresh plans.
  prj::GanttControlTask* Add(int32_t level, bool summary, double start = kMonday) {
    prj::GanttControlTask* task = tasks->Append();
    task->SetManual(false);
    task->SetOutlineLevel(level);
    task->SetSummary(summary);
    if (!summary) {
      task->SetStart(start);
      task->SetDuration(kDay);
      // Worked out over the task's calendar, not as start plus eight hours, so that start,
      // duration and finish agree before a benchmark edits them.
      task->SetFinish(prj::GanttControlDuration(kDay).GetWorkFinish(start, task->RealCalendar(), 7));
    }
    return task;
  }
  // Sets nothing but the predecessor's UID; the link's type and lag keep their defaults.
  void Link(prj::GanttControlTask* successor, prj::GanttControlTask* predecessor) {
    successor->PredecessorLinks()->Append()->SetPredecessorUID(predecessor->UID());
  }
  // A finish-to-start chain of `count` one-day tasks, scheduled.
  void Chain(int32_t count) {
    prj::GanttControlTask* previous = nullptr;
    for (int32_t i = 0; i < count; ++i) {
      // Five tasks to a week keep the starts off weekends: i = 4 gives kMonday + 4, a Friday, and
      // i = 5 gives kMonday + 7, the next Monday. Each task therefore already starts on the
      // weekday after its predecessor.
      prj::GanttControlTask* task = Add(1, false, kMonday + 7 * (i / 5) + i % 5);
      if (previous) Link(task, previous);
      previous = task;
    }
  }
};

// Each pass times the edit, its undo and its redo together, but counts the 10,000 tasks once. The
// redo leaves the new start in place for the next pass.
void BM_ChainNewStart(benchmark::State& state) {
  Plan plan;
  plan.Chain(10000);
  // Row 0 is the project's own task, so the chain takes rows 1 to 10,000.
  prj::GanttControlTask* first = plan.tasks->GetItem(1);
  int64_t day = 1;
  for (auto _ : state) {
    prj::GanttControlChangeTaskStartCommand(&plan.control, first,
                                            qv::core::Variant::FromDate(kMonday + day))
        .Execute();
    plan.control.History().Undo();
    plan.control.History().Redo();
    // Runs 1, 2, 3, 4, 1 and so on, Tuesday to Friday, so that each pass asks for a start other
    // than the one the last redo left.
    day = day % 4 + 1;
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ChainNewStart)->Unit(benchmark::kMillisecond);

void BM_SpreadOverLeaves(benchmark::State& state) {
  Plan plan;
  prj::GanttControlTask* summary = plan.Add(1, true);
  for (int32_t i = 0; i < 5000; ++i) plan.Add(2, false, kMonday + 7 * (i / 5) + i % 5);
  int32_t percent = 30;
  for (auto _ : state) {
    summary->SetPercentComplete(percent);
    // The calculator is called directly rather than through a command, so the update bracket
    // around its changes to the leaves is opened here.
    plan.control.BeginUpdate();
    prj::DependentSummaryCalculator::CalculateSummaryPercentComplete(&plan.control, summary);
    plan.control.EndUpdate();
    // Alternates 30 and 60, so the summary's value differs from the one spread in the pass before.
    percent = percent == 30 ? 60 : 30;
  }
  state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_SpreadOverLeaves)->Unit(benchmark::kMillisecond);

void BM_IndentOutdentSubtree(benchmark::State& state) {
  Plan plan;
  // This plain row gives the parent something to be indented under; a first row would have no task
  // above it.
  plan.Add(1, false);
  prj::GanttControlTask* parent = plan.Add(1, true);
  for (int32_t i = 0; i < 999; ++i) plan.Add(2, false);
  for (auto _ : state) {
    prj::GanttControlIncreaseTaskOutlineLevelCommand(&plan.control, parent).Execute();
    prj::GanttControlDecreaseTaskOutlineLevelCommand(&plan.control, parent).Execute();
  }
  // The parent and its 999 subtasks make 1,000 rows, moved once in and once out.
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_IndentOutdentSubtree)->Unit(benchmark::kMillisecond);

void BM_DeleteSummary(benchmark::State& state) {
  Plan plan;
  prj::GanttControlTask* summary = plan.Add(1, true);
  for (int32_t i = 0; i < 5000; ++i) plan.Add(2, false);
  plan.Add(1, false);
  prj::GanttControlAssignments* assignments = plan.control.DataModel().Assignments();
  for (int32_t i = 0; i < 10000; ++i) {
    prj::GanttControlAssignment* assignment = assignments->Append();
    // Row 0 is the project and row 1 the summary, so the leaves are rows 2 to 5,001. With 10,000
    // assignments each leaf gets two: i = 0 and i = 5,000 both land on row 2.
    assignment->SetTaskUID(plan.tasks->GetItem(2 + i % 5000)->UID());
    assignment->SetResourceUID(0);
  }
  for (auto _ : state) {
    prj::GanttControlDeleteTaskCommand(&plan.control, summary).Execute();
    state.PauseTiming();
    // The undo, left out of the timing, puts the subtree and its assignments back. The next pass
    // hands the same `summary` pointer to the command, so it depends on this step.
    plan.control.History().Undo();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_DeleteSummary)->Unit(benchmark::kMillisecond);

// Ten summaries on each of four levels above 10,000 leaves at level 5; returns the last
// leaf.
prj::GanttControlTask* Outline(Plan& plan) {
  prj::GanttControlTask* leaf = nullptr;
  // Each summary has ten children, which makes 10 + 100 + 1,000 + 10,000 = 11,110 summaries and
  // 100,000 leaves. A parent is appended before its children, the order that the backward walk in
  // BM_OutlineRollup needs.
  for (int a = 0; a < 10; ++a) {
    plan.Add(1, true);
    for (int b = 0; b < 10; ++b) {
      plan.Add(2, true);
      for (int c = 0; c < 10; ++c) {
        plan.Add(3, true);
        for (int d = 0; d < 10; ++d) {
          plan.Add(4, true);
          for (int e = 0; e < 10; ++e) leaf = plan.Add(5, false);
        }
      }
    }
  }
  return leaf;
}

// Every summary rolled up from the last row to the first, as after reading a plan whose
// summaries carry no dates yet (range 1), or again over settled values (range 0); then a
// new duration of the last leaf and its undo.
void BM_OutlineRollup(benchmark::State& state) {
  const bool fresh = state.range(0) != 0;
  auto plan = std::make_unique<Plan>();
  prj::GanttControlTask* leaf = Outline(*plan);
  // Captures by reference, because a fresh run replaces `plan` between passes.
  auto rollUp = [&] {
    const int32_t count = plan->tasks->Count();
    plan->control.BeginUpdate();
    // Subtasks lie below their summary, so walking upwards settles the inner summaries before the
    // outer ones that read them. Row 0, the project's own task, is left out.
    for (int32_t i = count - 1; i > 0; --i) {
      prj::GanttControlTask* task = plan->tasks->GetItem(i);
      if (task->Summary())
        prj::DependentSummaryCalculator::CalculateSummaryStartAndFinish(&plan->control, task);
    }
    plan->control.EndUpdate();
  };
  if (!fresh) rollUp();
  for (auto _ : state) {
    if (fresh) {
      state.PauseTiming();
      plan = std::make_unique<Plan>();
      // The old leaf went with the old plan, so the pointer has to be fetched again.
      leaf = Outline(*plan);
      state.ResumeTiming();
    }
    rollUp();
    prj::GanttControlChangeTaskDurationCommand(&plan->control, leaf, u"PT16H0M0S").Execute();
    // Takes the edit back, so that with range 0 the next pass again meets settled values.
    plan->control.History().Undo();
  }
  state.SetItemsProcessed(state.iterations() * plan->tasks->Count());
}
BENCHMARK(BM_OutlineRollup)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_AllowLinkAlongChain(benchmark::State& state) {
  Plan plan;
  plan.Chain(10000);
  prj::GanttControlTask* first = plan.tasks->GetItem(1);
  prj::GanttControlTask* last = plan.tasks->GetItem(10000);
  for (auto _ : state) {
    // Asked in both directions: a link one way between the ends would close a loop through the
    // whole chain, the other way it would not.
    benchmark::DoNotOptimize(prj::TaskCalculator::AllowLink(first, last));
    benchmark::DoNotOptimize(prj::TaskCalculator::AllowLink(last, first));
  }
  state.SetItemsProcessed(state.iterations() * 20000);
}
BENCHMARK(BM_AllowLinkAlongChain)->Unit(benchmark::kMillisecond);

}  // namespace
