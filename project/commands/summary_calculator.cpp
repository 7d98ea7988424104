// The summary calculator: dates, durations, work and percentages of summary tasks from
// the tasks under them, and the spread of a summary's percentage over its leaves by time
// slices.
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "project/commands/task_calculators.h"
#include "project/commands/task_commands.h"
#include "project/model/calendars.h"
#include "project/model/duration.h"
#include "project/model/persistent.h"
#include "project/model/tasks.h"

namespace qv::prj {

namespace summary_calculator {

// Subtasks one level down. Spread passes true as the last flag instead and gets the whole block,
// nested summaries included.
std::vector<GanttControlTask*> Children(const GanttControlTask* summary) {
  return TaskCalculator::GetSubTasks(summary, false, false);
}

// Percentages round to the nearest integer, halves to even.
int32_t RoundEven(double value) {
  // nearbyint follows the current rounding mode, which by default sends 2.5 to 2 and 3.5 to 4. The
  // leaf shares in Spread round halves up instead.
  return static_cast<int32_t>(std::nearbyint(value));
}

}  // namespace summary_calculator

using namespace summary_calculator;

// A manual summary keeps its own dates, so the climb passes it by. The first automatic summary
// above still sees the changed task, because CalculateSummaryStartAndFinish looks through manual
// subtask summaries.
void DependentSummaryCalculator::Calculate() {
  GanttControlTask* summary = GetSummary(Task());
  while (summary && summary->Manual()) summary = GetSummary(summary);
  if (summary) CalculateSummaryStartAndFinish(Control(), summary);
}

void DependentSummaryCalculator::CalculateSummaryStartAndFinish(GanttControlBase* control,
                                                                GanttControlTask* summary) {
  if (!summary || summary->Manual()) return;
  // The two limits are swapped on purpose: the first real date replaces them through min and max,
  // and a limit still in place after the loop means that no subtask had such a date.
  double start = kLatestDate;
  double finish = kEarliestDate;
  // Direct subtasks; a manually scheduled subtask summary adds its own subtasks.
  std::vector<GanttControlTask*> pending = Children(summary);
  std::reverse(pending.begin(), pending.end());
  while (!pending.empty()) {
    GanttControlTask* child = pending.back();
    pending.pop_back();
    // This test comes before the nested subtasks are pushed, so a late-as-possible manual summary
    // also keeps what lies under it out of the span.
    if (child->ConstraintType() == GanttControlTaskConstraintType::AsLateAsPossible) continue;
    if (TaskHas(child, TaskBit::Start)) start = std::min(start, child->Start());
    if (TaskHas(child, TaskBit::Finish)) finish = std::max(finish, child->Finish());
    // The manual summary's own dates were counted above and its subtasks now widen them: own dates
    // of day 3 to 5 over a subtask of day 2 to 8 give day 2 to 8.
    if (IsSummary(child) && child->Manual()) {
      std::vector<GanttControlTask*> nested = Children(child);
      for (auto it = nested.rbegin(); it != nested.rend(); ++it) pending.push_back(*it);
    }
  }
  // A date is written only when it is missing or differs, so recalculating an unchanged summary
  // sets neither date.
  if (start != kLatestDate && (!TaskHas(summary, TaskBit::Start) || start != summary->Start()))
    SetStart(control, summary, start);
  if (finish != kEarliestDate &&
      (!TaskHas(summary, TaskBit::Finish) || finish != summary->Finish()))
    SetFinish(control, summary, finish);
  // With no date found below, the summary collapses to zero length at its basic start. The finish
  // copies summary->Start(), so the start has to be set first.
  if (start == kLatestDate && finish == kEarliestDate) {
    SetStart(control, summary, CalculateBasicStart(summary));
    SetFinish(control, summary, summary->Start());
  }
  UpdateDuration(control, summary);
}

// Fills gaps only: a start, finish or duration the summary already has is kept. Values go straight
// into the task, without the control that the other calculations pass along.
void DependentSummaryCalculator::RollUpLoadedSummaries(GanttControlTasks& tasks) {
  // One pass down the rows with the open summaries on a stack: a summary closes at the
  // first non-blank row not deeper than it, after every summary inside its block, so its
  // span is complete then. The span follows CalculateSummaryStartAndFinish: direct
  // subtasks, late-as-possible ones left out, a manually scheduled subtask summary adding
  // what lies under it.
  struct OpenSummary {
    GanttControlTask* Task;
    double Start;
    double Finish;
  };
  std::vector<OpenSummary> open;
  // A child lacking a date leaves that side of the parent's span as it was.
  auto addTo = [](OpenSummary& parent, const GanttControlTask* child) {
    if (TaskHas(child, TaskBit::Start)) parent.Start = std::min(parent.Start, child->Start());
    if (TaskHas(child, TaskBit::Finish)) parent.Finish = std::max(parent.Finish, child->Finish());
  };
  // Valid only once the deeper or equal summaries are closed, since it compares with the top of
  // the stack. A row two levels below the open summary is not a direct child and adds nothing.
  auto isDirectChild = [&open](const GanttControlTask* row) {
    return !open.empty() && row->OutlineLevel() == open.back().Task->OutlineLevel() + 1 &&
           row->ConstraintType() != GanttControlTaskConstraintType::AsLateAsPossible;
  };
  auto close = [&]() {
    // A copy, not a reference: the pop on the next line destroys the stack entry, while its span
    // is still needed below.
    const OpenSummary done = open.back();
    open.pop_back();
    GanttControlTask* summary = done.Task;
    if (!summary->Manual()) {
      if (!TaskHas(summary, TaskBit::Start) && done.Start != kLatestDate)
        summary->SetStart(done.Start);
      if (!TaskHas(summary, TaskBit::Finish) && done.Finish != kEarliestDate)
        summary->SetFinish(done.Finish);
      // Comes after the dates, because the duration is measured between them on the summary's own
      // calendar and may use a start or finish filled in just above.
      if (!TaskHas(summary, TaskBit::Duration) && TaskHas(summary, TaskBit::Start) &&
          TaskHas(summary, TaskBit::Finish)) {
        const GanttControlDuration duration(summary->Start(), summary->Finish(),
                                            summary->RealCalendar(),
                                            summary->GetRealDurationFormat());
        summary->SetDuration(duration.Duration());
      }
    }
    // The closed summary is off the stack by now, so this tests it against its parent. Passing it
    // up only here lets the parent see the dates just filled in.
    if (!isDirectChild(summary)) return;
    addTo(open.back(), summary);
    if (summary->Manual()) {
      // If nothing dated lay under the manual summary, done still holds the swapped limits, and
      // min and max leave the parent unchanged.
      open.back().Start = std::min(open.back().Start, done.Start);
      open.back().Finish = std::max(open.back().Finish, done.Finish);
    }
  };
  // The root task (the project's own summary) is left as read; a document without one
  // gets it only when copied into the open model.
  for (int32_t i = 0; i < tasks.Count(); ++i) {
    GanttControlTask* row = tasks.GetItem(i);
    if (row->Blank() || row->UID() == 0) continue;
    while (!open.empty() && open.back().Task->OutlineLevel() >= row->OutlineLevel()) close();
    // A summary is only opened here; it reaches its parent in close, when its own dates are
    // complete. For rows at levels 1, 2, 3, 1, the last row closes the level 2 summary first, then
    // the level 1 summary that takes its span.
    if (IsSummary(row))
      open.push_back({row, kLatestDate, kEarliestDate});
    else if (isDirectChild(row))
      addTo(open.back(), row);
  }
  while (!open.empty()) close();
}

void DependentSummaryCalculator::UpdateSummary(GanttControlBase* control,
                                               GanttControlTask* summary) {
  // The order matters twice. Within a level, each percentage is divided by the complete duration
  // or work refreshed just before it; between levels, a parent sums up what its subtask summary
  // has just received.
  while (IsSummary(summary)) {
    CalculateSummaryStartAndFinish(control, summary);
    CalculateSummaryCompleteDuration(control, summary);
    UpdateSummaryPercentComplete(control, summary);
    CalculateSummaryWorkVariance(control, summary);
    UpdateSummaryPercentWorkComplete(control, summary);
    summary = GetSummary(summary);
  }
}

void DependentSummaryCalculator::CalculateSummaryCompleteDuration(GanttControlBase* control,
                                                                  GanttControlTask* summary) {
  if (summary) UpdateCompleteDuration(control, summary);
}

void DependentSummaryCalculator::CalculateSummaryWorkVariance(GanttControlBase* control,
                                                              GanttControlTask* summary) {
  // A level whose work stays as it was changes nothing above it: the climb ends there
  // (a deep outline would otherwise be climbed once per level).
  for (; summary; summary = GetSummary(summary)) {
    // The stop compares the model's generation, not the work itself, so it relies on
    // UpdateWorkVariance leaving the model untouched when the value stays the same.
    const uint64_t before = ModelGeneration();
    UpdateWorkVariance(control, summary);
    if (ModelGeneration() == before) break;
  }
}

void DependentSummaryCalculator::UpdateSummaryPercentComplete(GanttControlBase* control,
                                                              GanttControlTask* summary) {
  if (!summary) return;
  if (!TaskHas(summary, TaskBit::CompleteDuration))
    CalculateSummaryCompleteDuration(control, summary);
  // The percentage is an average weighted by complete duration. Children at 50% of 10 and 100% of
  // 30 give 5 + 30 = 35; over a summary of 40 that is 87.5, rounded to 88.
  double sum = 0;
  bool allDone = true;
  for (GanttControlTask* child : Children(summary)) {
    if (!TaskHas(child, TaskBit::PercentComplete) || child->PercentComplete() < 100)
      allDone = false;
    if (!TaskHas(child, TaskBit::PercentComplete) || child->GetRealPercentComplete() == 0) continue;
    if (!TaskHas(child, TaskBit::CompleteDuration)) UpdateCompleteDuration(control, child);
    sum += child->GetRealPercentComplete() * static_cast<double>(child->CompleteDuration()) / 100;
  }
  // With nothing to divide by, the summary keeps the percentage it had.
  if (summary->CompleteDuration() <= 0) return;
  int32_t p = std::min(RoundEven(sum / summary->CompleteDuration() * 100), 100);
  // Rounding must not report a finished summary too early: 99.9 rounds to 100 but is held at 99
  // while a child is below 100 or has no percentage.
  if (p == 100 && !allDone) p = 99;
  SetPercentComplete(control, summary, p);
}

void DependentSummaryCalculator::UpdateSummaryPercentWorkComplete(GanttControlBase* control,
                                                                  GanttControlTask* summary) {
  if (!summary) return;
  if (!TaskHas(summary, TaskBit::WorkVariance)) CalculateSummaryWorkVariance(control, summary);
  double sum = 0;
  for (GanttControlTask* child : Children(summary)) {
    if (!TaskHas(child, TaskBit::PercentWorkComplete) || child->GetRealPercentWorkComplete() == 0)
      continue;
    // Must precede the choice of w: a nested summary's work is derived from its own level first,
    // whereas a plain task gets it from its duration below.
    if (IsSummary(child) && !TaskHas(child, TaskBit::WorkVariance))
      CalculateSummaryWorkVariance(control, child);
    // Stays 0 for a child with neither work nor duration, which then adds nothing to the sum.
    double w = 0;
    if (TaskHas(child, TaskBit::WorkVariance))
      w = child->WorkVariance();
    else if (TaskHas(child, TaskBit::Duration))
      w = UpdateWorkVariance(control, child);
    sum += child->GetRealPercentWorkComplete() * w / 100;
  }
  if (summary->WorkVariance() > 0)
    SetPercentWorkComplete(control, summary,
                           std::min(RoundEven(sum / summary->WorkVariance() * 100), 100));
}

void DependentSummaryCalculator::CalculateParentSummaryPercentComplete(GanttControlBase* control,
                                                                       GanttControlTask* task) {
  // Goes from the nearest summary outwards, so each one reads the percentage just stored in the
  // one below it.
  for (GanttControlTask* s = GetSummary(task); s; s = GetSummary(s))
    UpdateSummaryPercentComplete(control, s);
}

void DependentSummaryCalculator::CalculateParentSummaryPercentWorkComplete(
    GanttControlBase* control, GanttControlTask* task) {
  for (GanttControlTask* s = GetSummary(task); s; s = GetSummary(s))
    UpdateSummaryPercentWorkComplete(control, s);
}

namespace {

// The spread of B: `work` selects work (WorkVariance and the work percentage).
void Spread(GanttControlBase* control, GanttControlTask* summary, bool work) {
  // The total is derived first if missing, since the amount to hand out is a percentage of it: 40%
  // of 200 leaves 80 to spread.
  if (work) {
    if (!TaskHas(summary, TaskBit::WorkVariance))
      DependentSummaryCalculator::CalculateSummaryWorkVariance(control, summary);
  } else if (!TaskHas(summary, TaskBit::CompleteDuration))
    DependentSummaryCalculator::CalculateSummaryCompleteDuration(control, summary);
  const double total =
      work ? summary->WorkVariance() : static_cast<double>(summary->CompleteDuration());
  const double percent =
      work ? summary->GetRealPercentWorkComplete() : summary->GetRealPercentComplete();
  double done = percent * total / 100;

  std::vector<GanttControlTask*> block = TaskCalculator::GetSubTasks(summary, false, true);
  std::vector<GanttControlTask*> leaves;
  std::vector<GanttControlTask*> summaries;
  for (GanttControlTask* row : block) {
    if (TaskCalculator::IsSummary(row)) {
      summaries.push_back(row);
      continue;
    }
    // A leaf without a start or duration cannot be placed in a time slice; it is left out and
    // keeps its percentages.
    if (TaskHas(row, TaskBit::Duration) && TaskHas(row, TaskBit::Start)) leaves.push_back(row);
  }
  if (leaves.empty()) return;
  // The slice walk stops at the first leaf that has not started, which relies on this order. The
  // stable sort keeps leaves that compare equal in row order.
  std::stable_sort(leaves.begin(), leaves.end(),
                   [](const GanttControlTask* a, const GanttControlTask* b) {
                     return TaskStartCompare(a, b) < 0;
                   });
  // For a total above 0 the two ends need no slicing: a full amount puts 100 on every leaf, and an
  // amount of 0 leaves them at 0.
  std::vector<double> shares(leaves.size(), done == total ? 100.0 : 0.0);
  for (GanttControlTask* leaf : leaves) {
    if (work) {
      if (!TaskHas(leaf, TaskBit::WorkVariance)) TaskCalculator::UpdateWorkVariance(control, leaf);
    } else if (!TaskHas(leaf, TaskBit::CompleteDuration)) {
      TaskCalculator::UpdateCompleteDuration(control, leaf);
    }
  }
  auto amount = [work](const GanttControlTask* task) {
    return work ? task->WorkVariance() : static_cast<double>(task->CompleteDuration());
  };
  if (done > 0 && done < total) {
    const size_t n = leaves.size();
    // Each leaf's duration in seconds, decoded once.
    std::vector<int64_t> seconds(n);
    for (size_t j = 0; j < n; ++j)
      seconds[j] = GanttControlDuration(leaves[j]->Duration()).TotalSeconds();
    // The leaves running at a time t (start <= t < finish) are those started by t less
    // those also ended by t: two sorted lists answer it without a walk of the leaves.
    std::vector<double> started;
    std::vector<double> ended;
    started.reserve(n);
    ended.reserve(n);
    for (const GanttControlTask* leaf : leaves) {
      // NaN has no place in a sorted order and would upset the sorts and binary searches below.
      if (std::isnan(leaf->Start()) || std::isnan(leaf->Finish())) continue;
      started.push_back(leaf->Start());
      // An end is never put before its start, so the difference in runningAt cannot go negative.
      ended.push_back(std::max(leaf->Start(), leaf->Finish()));
    }
    std::sort(started.begin(), started.end());
    std::sort(ended.begin(), ended.end());
    // With leaves running 1 to 5 and 3 to 8, at 5 two have started and one has ended, so one is
    // running. A zero-length leaf enters both counts and cancels out.
    auto runningAt = [&](double t) {
      const auto s = std::upper_bound(started.begin(), started.end(), t) - started.begin();
      const auto e = std::upper_bound(ended.begin(), ended.end(), t) - ended.begin();
      return static_cast<int32_t>(s - e);
    };
    // The leaves that can still take a share, in order, linked by index: the slices'
    // times only grow, so a leaf finished before one slice is passed over in every later
    // one, and a milestone once at 100 stays there; both leave the walk.
    constexpr size_t kEnd = static_cast<size_t>(-1);
    std::vector<size_t> nextLive(n);
    for (size_t j = 0; j < n; ++j) nextLive[j] = j + 1 < n ? j + 1 : kEnd;
    size_t firstLive = n > 0 ? 0 : kEnd;
    std::set<double> bounds;
    for (const GanttControlTask* leaf : leaves) {
      bounds.insert(leaf->Start());
      bounds.insert(leaf->Finish());
    }
    const std::vector<double> b(bounds.begin(), bounds.end());
    for (size_t i = 0; i < b.size(); ++i) {
      const double t0 = b[i];
      const double t1 = i + 1 < b.size() ? b[i + 1] : b[i];
      // Fixed for the whole slice while done shrinks, so the leaves running together split the
      // same amount whatever their order.
      const double budget = done;
      // The leaves running at t0, counted once per slice.
      int32_t k = -1;
      // Points at the link that led to the current leaf, so overwriting it drops the leaf, and the
      // head of the list needs no special case.
      size_t* link = &firstLive;
      while (*link != kEnd) {
        const size_t j = *link;
        GanttControlTask* leaf = leaves[j];
        const int64_t dsec = seconds[j];
        if (dsec > 0) {
          if (!(t0 < leaf->Finish())) {
            *link = nextLive[j];
            continue;
          }
          // Later leaves start no earlier, so the rest of the list can wait for a later slice.
          if (!(leaf->Start() < t1)) break;
        } else if (dsec == 0) {
          // A milestone uses up none of the amount: it goes to 100 if something is still left when
          // the walk reaches it.
          if (done > 0) shares[j] = 100;
          if (shares[j] == 100)
            *link = nextLive[j];
          else
            link = &nextLive[j];
          continue;
        }
        link = &nextLive[j];
        if (k < 0) k = runningAt(t0);
        if (k == 0) continue;
        if (budget <= 0) break;
        const GanttControlCalendar* calendar = leaf->RealCalendar();
        // The slice is trimmed to the leaf's working time before it is measured, so a slice lying
        // wholly in time off yields 0 seconds and is skipped.
        const double a = calendar->GetNextWorkTime(t0);
        const double z = calendar->GetPreviousWorkTime(t1);
        const bool elapsed = GanttControlDuration::IsElapsedFormat(leaf->DurationFormat());
        const int64_t psec = GanttControlDuration(a, z, calendar, elapsed).TotalSeconds();
        if (psec == 0 || dsec == 0) continue;
        // The part of the leaf's amount that falls in this slice: an amount of 40 over 10 hours,
        // with 5 of them in the slice, gives 20.
        const double share = amount(leaf) * static_cast<double>(psec) / static_cast<double>(dsec);
        // A leaf whose amount is 0 takes no part of the budget.
        if (share == 0) continue;
        // An equal part of the budget as a percentage of that share. With a budget of 30, two
        // running leaves and a share of 20, x is 75, u is 37.5% of the leaf, and done drops by 15.
        // A budget of 60 would be capped at 100%, and what the leaf cannot take stays in done for
        // later slices.
        const double x = std::min(budget / k / share * 100, 100.0);
        const double u = x * static_cast<double>(psec) / static_cast<double>(dsec);
        done -= amount(leaf) * u / 100;
        shares[j] += u;
      }
    }
  }
  for (size_t j = 0; j < leaves.size(); ++j) {
    const double value = shares[j];
    const double whole = std::floor(value);
    // Halves go up here, so 37.5 becomes 38.
    const auto rounded = static_cast<int32_t>(value - whole >= 0.5 ? whole + 1 : whole);
    GanttControlTask* leaf = leaves[j];
    // A leaf receives the same value for both percentages; the one that was spread is set first.
    if (work) {
      TaskCalculator::SetPercentWorkComplete(control, leaf, rounded);
      if (!TaskCalculator::IsSummary(leaf))
        TaskCalculator::SetPercentComplete(control, leaf, rounded);
    } else {
      TaskCalculator::SetPercentComplete(control, leaf, rounded);
      if (!TaskCalculator::IsSummary(leaf))
        TaskCalculator::SetPercentWorkComplete(control, leaf, rounded);
    }
  }
  // Walked backwards so that nested summaries, which follow their parents in the block, are up to
  // date before the outer ones sum them.
  for (auto it = summaries.rbegin(); it != summaries.rend(); ++it) {
    if (work)
      DependentSummaryCalculator::UpdateSummaryPercentWorkComplete(control, *it);
    else
      DependentSummaryCalculator::UpdateSummaryPercentComplete(control, *it);
  }
}

}  // namespace

// Works downwards, from the summary's percentage to its leaves, whereas
// UpdateSummaryPercentComplete derives the summary's percentage from its children.
void DependentSummaryCalculator::CalculateSummaryPercentComplete(GanttControlBase* control,
                                                                 GanttControlTask* summary) {
  Spread(control, summary, false);
}

void DependentSummaryCalculator::CalculateSummaryPercentWorkComplete(GanttControlBase* control,
                                                                     GanttControlTask* summary) {
  Spread(control, summary, true);
}

}  // namespace qv::prj
