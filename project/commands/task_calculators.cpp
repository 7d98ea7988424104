// Hierarchy walks, dependent writes, derived values, scheduling through links and
// constraints, link validation and the follow-up work list.
#include "project/commands/task_calculators.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "project/commands/task_commands.h"
#include "project/model/calendars.h"
#include "project/model/data_model.h"
#include "project/model/duration.h"
#include "project/model/gantt_control_base.h"
#include "project/model/tasks.h"

namespace qv::prj {

namespace task_calculators {

// The cast is unchecked and the result is dereferenced at once, so the task must be attached to a
// GanttControlDataModel.
GanttControlDataModel& ModelOf(const GanttControlTask* task) {
  return *static_cast<GanttControlDataModel*>(task->DataModel());
}

// Parses the duration text anew on each call, so callers that need it repeatedly keep the result
// in a local.
GanttControlDuration RealDurationOf(const GanttControlTask* task) {
  return GanttControlDuration(task->RealDuration());
}

// An assigned but empty link list counts as having no predecessor, which is why the count is
// tested as well as the bit.
bool HasPredecessorLink(GanttControlTask* task) {
  return TaskHas(task, TaskBit::PredecessorLinks) && task->PredecessorLinks()->Count() > 0;
}

// Seconds x 1000 / 60, halves away from zero.
int64_t ThousandthsOfMinute(int64_t seconds) {
  // Works in integers to keep the rounding exact. For 100 seconds the product is 100000, the
  // quotient 1666 and the remainder 40; twice 40 reaches 60, so the result is 1667. For -100
  // seconds the remainder is negative and the step goes down, giving -1667.
  const int64_t product = seconds * 1000;
  const int64_t quotient = product / 60;
  const int64_t remainder = product % 60;
  if (2 * std::llabs(remainder) >= 60) return quotient + (product < 0 ? -1 : 1);
  return quotient;
}

// Ties go to the even neighbour only under the default floating-point rounding mode: 2.5 gives 2
// and 3.5 gives 4. The value must fit into 32 bits before the cast.
int32_t RoundHalfEven(double value) {
  return static_cast<int32_t>(std::nearbyint(value));
}

// The direct subtasks of a summary (blank rows passed over).
std::vector<GanttControlTask*> DirectSubTasks(const GanttControlTask* summary) {
  return TaskCalculator::GetSubTasks(summary, false, false);
}

// Reads the flag without looking at its assigned bit, unlike UpdateTaskStart, which requires both.
bool IsManual(const GanttControlTask* task) {
  return task->Manual();
}

}  // namespace task_calculators

using namespace task_calculators;

GanttControlDataModel& TaskCalculator::DataModel() const {
  return ModelOf(task_);
}

// ---------------------------------------------------------------------------------------
// Dependent writes

namespace {

// Shared body of the setters below: the write goes through the same command class as an edit,
// marked as dependent. The mark has to be set before Execute to have an effect on that run.
template <class Command>
void RunDependent(GanttControlBase* control, GanttControlTask* task, core::Variant value) {
  Command command(control, task, std::move(value));
  command.SetIsDependent(true);
  command.Execute();
}

}  // namespace

void TaskCalculator::SetStart(GanttControlBase* control, GanttControlTask* task, double value) {
  RunDependent<GanttControlChangeTaskStartCommand>(control, task, core::Variant::FromDate(value));
}

void TaskCalculator::SetFinish(GanttControlBase* control, GanttControlTask* task, double value) {
  RunDependent<GanttControlChangeTaskFinishCommand>(control, task, core::Variant::FromDate(value));
}

void TaskCalculator::SetDuration(GanttControlBase* control, GanttControlTask* task,
                                 const core::String& value) {
  // An empty text is no duration: the command clears instead of storing an empty text.
  RunDependent<GanttControlChangeTaskDurationCommand>(
      control, task, value.empty() ? core::Variant::Null() : core::Variant(value));
}

void TaskCalculator::SetCompleteDuration(GanttControlBase* control, GanttControlTask* task,
                                         int32_t value) {
  RunDependent<GanttControlChangeTaskCompleteDurationCommand>(control, task, value);
}

void TaskCalculator::SetWorkVariance(GanttControlBase* control, GanttControlTask* task,
                                     double value) {
  RunDependent<GanttControlChangeTaskWorkVarianceCommand>(control, task, value);
}

void TaskCalculator::SetPercentComplete(GanttControlBase* control, GanttControlTask* task,
                                        const core::Variant& value) {
  RunDependent<GanttControlChangeTaskPercentCompleteCommand>(control, task, value);
}

void TaskCalculator::SetPercentWorkComplete(GanttControlBase* control, GanttControlTask* task,
                                            const core::Variant& value) {
  RunDependent<GanttControlChangeTaskPercentWorkCompleteCommand>(control, task, value);
}

// These two run as ordinary commands, without the dependent mark. Clearing the type first means
// that no step in between sees a type whose date is already gone, while a date without a type is
// ignored by the calculations here.
void TaskCalculator::ResetConstraint(GanttControlBase* control, GanttControlTask* task) {
  GanttControlChangeTaskConstraintTypeCommand(control, task, core::Variant::Null()).Execute();
  GanttControlChangeTaskConstraintDateCommand(control, task, core::Variant::Null()).Execute();
}

// ---------------------------------------------------------------------------------------
// Derived values

void TaskCalculator::UpdateDuration(GanttControlBase* control, GanttControlTask* task) {
  // Measures the span from start to finish on the task's own calendar and stores it as text in the
  // task's duration format. Start and finish therefore have to be up to date before this is
  // called.
  const GanttControlDuration duration(task->Start(), task->Finish(), task->RealCalendar(),
                                      task->GetRealDurationFormat());
  SetDuration(control, task, duration.Duration());
}

namespace {

// The summed value of C2 and C3 over a subtree, computed bottom-up with an explicit stack
// (an outline may be thousands of levels deep). `work` selects WorkVariance.
double UpdateDerived(GanttControlBase* control, GanttControlTask* root, bool work) {
  struct Frame {
    GanttControlTask* task;
    std::vector<GanttControlTask*> children;
    size_t next = 0;
    bool recompute = false;
  };
  // The assigned bit doubles as a cache marker: a summary that has it is not descended into, so a
  // caller that wants a fresh subtree value has to clear the bit on the summaries concerned first.
  const TaskBit bit = work ? TaskBit::WorkVariance : TaskBit::CompleteDuration;
  // A task without a duration contributes 0 and is not written. An eight-hour task is 28800
  // seconds and yields 480000; for work with three resources it is 86400 seconds and yields
  // 1440000. Zero or one resource counts the duration once.
  auto leafValue = [&](GanttControlTask* task) -> double {
    if (!TaskHas(task, TaskBit::Duration)) return 0;
    int64_t seconds = GanttControlDuration(task->Duration()).TotalSeconds();
    if (work) {
      const size_t resources = task->Resources().size();
      if (resources > 1) seconds *= static_cast<int64_t>(resources);
      const double value = static_cast<double>(ThousandthsOfMinute(seconds));
      TaskCalculator::SetWorkVariance(control, task, value);
      return value;
    }
    const auto value = static_cast<int32_t>(ThousandthsOfMinute(seconds));
    TaskCalculator::SetCompleteDuration(control, task, value);
    return value;
  };
  // A plain task needs no stack. From here on the root is a summary, so the loop below runs at
  // least once.
  if (!TaskCalculator::IsSummary(root)) return leafValue(root);

  std::vector<Frame> stack;
  auto push = [&](GanttControlTask* task) {
    Frame frame{task, DirectSubTasks(task)};
    // With recompute off, the frame goes straight to summing the values its direct children
    // already store.
    frame.recompute = !TaskHas(task, bit);
    stack.push_back(std::move(frame));
  };
  push(root);
  double result = 0;
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.recompute && frame.next < frame.children.size()) {
      // The child index advances before push, because push may reallocate the stack and leave the
      // frame reference dangling. The continue below then fetches the top frame afresh.
      GanttControlTask* child = frame.children[frame.next++];
      if (TaskCalculator::IsSummary(child))
        push(child);
      else
        leafValue(child);
      continue;
    }
    // Every child is up to date: sum and write.
    GanttControlTask* task = frame.task;
    double sum = 0;
    // The sum reads the values stored on the children instead of collecting return values, so
    // recomputed and cached children are treated alike.
    for (GanttControlTask* child : frame.children)
      sum += work ? child->WorkVariance() : static_cast<double>(child->CompleteDuration());
    // The frame's children are needed for the sum, so the frame is removed only now; the task
    // pointer was copied out beforehand.
    stack.pop_back();
    // A sum of zero is not written, so the summary keeps whatever it had. CompleteDuration is
    // capped at the largest 32-bit integer before the cast, whereas WorkVariance stays a double
    // and needs no cap.
    if (sum > 0) {
      if (work)
        TaskCalculator::SetWorkVariance(control, task, sum);
      else
        TaskCalculator::SetCompleteDuration(
            control, task,
            static_cast<int32_t>(std::min(sum, double(std::numeric_limits<int32_t>::max()))));
    }
    // The root was pushed first and is popped last, so the final assignment holds its sum.
    result = sum;
  }
  return result;
}

}  // namespace

void TaskCalculator::UpdateCompleteDuration(GanttControlBase* control, GanttControlTask* task) {
  UpdateDerived(control, task, false);
}

double TaskCalculator::UpdateWorkVariance(GanttControlBase* control, GanttControlTask* task) {
  return UpdateDerived(control, task, true);
}

// Gives a first start date from the constraint alone, without looking at links. Finish constraints
// are turned into a start by counting the duration back over working time: with 08:00 to 16:00
// days, a 16-hour task due Friday 16:00 starts Thursday 08:00. Manual tasks and tasks lacking
// either the constraint type or its date take the fallback.
double TaskCalculator::CalculateBasicStart(const GanttControlTask* task) {
  GanttControlDataModel& model = ModelOf(task);
  double result = kNoDate;
  if (!task->Manual() && TaskHas(task, TaskBit::ConstraintType) &&
      TaskHas(task, TaskBit::ConstraintDate)) {
    const GanttControlDuration d = RealDurationOf(task);
    const GanttControlCalendar* calendar = task->RealCalendar();
    const DurationFormatCode format = task->GetRealDurationFormat();
    switch (task->ConstraintType()) {
      case GanttControlTaskConstraintType::AsSoonAsPossible:
        result = model.RealProjectStart();
        break;
      case GanttControlTaskConstraintType::AsLateAsPossible:
        result = d.GetWorkStart(model.RealProjectFinish(), calendar, format);
        break;
      case GanttControlTaskConstraintType::MustStartOn:
      case GanttControlTaskConstraintType::StartNoEarlierThan:
      case GanttControlTaskConstraintType::StartNoLaterThan:
        result = task->ConstraintDate();
        break;
      case GanttControlTaskConstraintType::MustFinishOn:
      case GanttControlTaskConstraintType::FinishNoEarlierThan:
      case GanttControlTaskConstraintType::FinishNoLaterThan:
        result = d.GetWorkStart(task->ConstraintDate(), calendar, format);
        break;
    }
  }
  // kNoDate marks that no case supplied a date. The fallback is moved to working time, while dates
  // taken from a constraint are returned as they are.
  if (result == kNoDate) result = task->RealCalendar()->GetNextWorkTime(model.RealProjectStart());
  return result;
}

// ---------------------------------------------------------------------------------------
// Hierarchy

GanttControlTask* TaskCalculator::GetSummary(const GanttControlTask* task) {
  // Level 0 is the top of the outline and has no summary. A null result is what ends the upward
  // loops in this code.
  if (!task || task->OutlineLevel() == 0) return nullptr;
  const GanttControlTasks* tasks = task->Owner();
  return tasks ? tasks->SummaryOf(task) : nullptr;
}

bool TaskCalculator::IsSummary(const GanttControlTask* task) {
  return task && TaskHas(task, TaskBit::Summary) && task->Summary();
}

// Relies on a task's ID being its row position and on subtasks following their summary directly.
// For rows at levels 1, 2, 3, 2, 1, a call on the first returns the two level 2 rows, or all three
// deeper rows when recursive. A null or blank summary gives an empty list.
std::vector<GanttControlTask*> TaskCalculator::GetSubTasks(const GanttControlTask* summary,
                                                           bool includeBlanks, bool recursive) {
  std::vector<GanttControlTask*> result;
  if (!summary || summary->Blank()) return result;
  const GanttControlTasks* tasks = summary->Owner();
  const int32_t level = summary->OutlineLevel();
  for (int32_t i = summary->ID() + 1; i < tasks->Count(); ++i) {
    GanttControlTask* row = tasks->GetItem(i);
    // A blank row never ends the scan, whatever its level, because it may sit between two
    // subtasks. The first non-blank row at the summary's level or above does.
    if (row->Blank()) {
      if (!includeBlanks) continue;
    } else if (row->OutlineLevel() <= level) {
      break;
    }
    // Without recursion the level test applies to blank rows too, so an included blank must be
    // exactly one level deeper.
    if (recursive || row->OutlineLevel() == level + 1) result.push_back(row);
  }
  return result;
}

// Sorts tasks with a start before those without, then by earlier start, then by shorter duration.
// Two tasks without a start compare as equal, so their order depends on the sort being stable or
// on a further comparison.
int TaskStartCompare(const GanttControlTask* a, const GanttControlTask* b) {
  const bool hasA = TaskHas(a, TaskBit::Start);
  const bool hasB = TaskHas(b, TaskBit::Start);
  if (hasA != hasB) return hasA ? -1 : 1;
  if (!hasA) return 0;
  if (a->Start() != b->Start()) return a->Start() < b->Start() ? -1 : 1;
  const int64_t da = RealDurationOf(a).TotalSeconds();
  const int64_t db = RealDurationOf(b).TotalSeconds();
  return da < db ? -1 : (da > db ? 1 : 0);
}

int TaskIDCompare(const GanttControlTask* a, const GanttControlTask* b) {
  return a->ID() < b->ID() ? -1 : (a->ID() > b->ID() ? 1 : 0);
}

// ---------------------------------------------------------------------------------------
// Links

namespace {

// The end of a lag counted from `x` on the calendar of the task whose links apply.
double ApplyLag(const GanttControlTaskPredecessorLink* link, const GanttControlTask* predecessor,
                double x, const GanttControlCalendar* calendar) {
  // A lag of zero returns the date untouched, without moving it to working time.
  const int32_t lag = link->LinkLag();
  if (lag == 0) return x;
  // Widening before taking the absolute value keeps the most negative 32-bit lag representable.
  // From here on n is a magnitude; the sign is looked at again only to choose the direction.
  int64_t n = std::llabs(static_cast<int64_t>(lag));
  if (link->IsPercentLagFormat()) {
    const GanttControlDuration duration(predecessor->Duration());
    const double days =
        duration.Hour() / 24.0 + duration.Minute() / 1440.0 + duration.Second() / 86400.0;
    // Turns a percentage of the predecessor's duration into tenths of a minute, rounded up. For 12
    // hours and 50 percent, days is 0.5 and n becomes 0.5 x 50 x 14400 / 100 = 3600, which is 6
    // hours.
    n = static_cast<int64_t>(std::ceil(days * static_cast<double>(n) * 24 * 60 * 10 / 100));
  }
  // Splits tenths of a minute into duration text: 605 gives 1 hour, 0 minutes and 6 x 5 = 30
  // seconds, so PT1H0M30S.
  const int64_t hours = n / 600;
  const int64_t minutes = (n - 600 * hours) / 10;
  const int64_t seconds = 6 * (n - 600 * hours - 10 * minutes);
  const GanttControlDuration lagDuration(u"PT" + core::IntToStr(hours) + u"H" +
                                         core::IntToStr(minutes) + u"M" + core::IntToStr(seconds) +
                                         u"S");
  const bool elapsed = link->IsElapsedLagFormat();
  if (lag > 0) {
    // An elapsed lag counts from the date itself, while a working lag starts at the next working
    // moment, so a predecessor ending at night loses no lag to the closed hours.
    const double x0 = elapsed ? x : calendar->GetNextWorkTime(x);
    return lagDuration.GetWorkFinish(x0, calendar, elapsed);
  }
  const double x0 = elapsed ? x : calendar->GetPreviousWorkTime(x);
  return lagDuration.GetWorkStart(calendar->GetPreviousWorkTime(x0), calendar, elapsed);
}

// Raises the two bounds and never lowers them, so it can be called in turn for a task and its
// summaries, the latest bound winning. Callers seed both values first.
void ApplyPredecessorBounds(GanttControlTask* task, double& start, double& finish) {
  if (!TaskHas(task, TaskBit::PredecessorLinks)) return;
  const GanttControlTasks* tasks = task->Owner();
  const GanttControlTaskPredecessorLinks* links = task->PredecessorLinks();
  const bool summary = TaskCalculator::IsSummary(task);
  const GanttControlCalendar* calendar = nullptr;
  for (int32_t i = 0; i < links->Count(); ++i) {
    const GanttControlTaskPredecessorLink* link = links->GetItem(i);
    // A link without a predecessor UID, or with one that matches no task, gives no bound and is
    // passed over. AllowLink is stricter and refuses such a UID.
    if (!link->IsValueAssigned(GanttTaskPredecessorLinkAssignedValue::PredecessorUID)) continue;
    const GanttControlTask* predecessor = tasks->GetItemByUID(link->PredecessorUID());
    if (!predecessor) continue;
    // A link whose type was not assigned acts as finish-to-start.
    const auto type = link->IsValueAssigned(GanttTaskPredecessorLinkAssignedValue::Type)
                          ? link->Type()
                          : GanttControlTaskPredecessorLinkType::FS;
    // On a summary only links that bound the start are used; those that bound the finish are
    // skipped.
    if (summary && type != GanttControlTaskPredecessorLinkType::FS &&
        type != GanttControlTaskPredecessorLinkType::SS)
      continue;
    // Fetched on the first usable link and then kept. It is the calendar of the task that owns the
    // links, not of the predecessor.
    if (!calendar) calendar = task->RealCalendar();
    // The second letter of the type says which bound moves: FS and SS raise the start, FF and SF
    // the finish. A predecessor without the date in question leaves the bounds alone.
    switch (type) {
      case GanttControlTaskPredecessorLinkType::FS:
        if (TaskHas(predecessor, TaskBit::Finish))
          start = std::max(start, ApplyLag(link, predecessor, predecessor->Finish(), calendar));
        break;
      case GanttControlTaskPredecessorLinkType::SS:
        if (TaskHas(predecessor, TaskBit::Start))
          start = std::max(start, ApplyLag(link, predecessor, predecessor->Start(), calendar));
        break;
      case GanttControlTaskPredecessorLinkType::FF:
        if (TaskHas(predecessor, TaskBit::Finish))
          finish = std::max(finish, ApplyLag(link, predecessor, predecessor->Finish(), calendar));
        break;
      case GanttControlTaskPredecessorLinkType::SF:
        if (TaskHas(predecessor, TaskBit::Start))
          finish = std::max(finish, ApplyLag(link, predecessor, predecessor->Start(), calendar));
        break;
    }
  }
}

// The late bound of an as-late-as-possible task: walks the successors depth first with an
// explicit stack, passing over a successor already on the walk's path (a link cycle).
double LateBound(GanttControlTask* scheduled) {
  GanttControlDataModel& model = ModelOf(scheduled);
  // The duration of the scheduled task is used for every step of the walk, also where a
  // successor's constraint or calendar is applied.
  const GanttControlDuration d = RealDurationOf(scheduled);
  double limit = model.RealProjectFinish();
  GanttControlTasks* tasks = scheduled->Owner();
  struct Frame {
    GanttControlTask* task;
    std::vector<GanttControlTask*> successors;
    size_t next = 0;
  };
  std::vector<Frame> stack;
  std::unordered_set<const GanttControlTask*> onPath;
  // Applies the constraint part of the bound; true when the task has its successors
  // walked.
  auto enter = [&](GanttControlTask* task) {
    if (TaskHas(task, TaskBit::ConstraintType) && TaskHas(task, TaskBit::ConstraintDate)) {
      // A no-later-than constraint settles the bound on this branch, so the task gets no frame and
      // its own successors are not visited.
      if (task->ConstraintType() == GanttControlTaskConstraintType::FinishNoLaterThan) {
        limit = std::min(limit, d.GetWorkStart(task->ConstraintDate(), task->RealCalendar(),
                                               task->GetRealDurationFormat()));
        return;
      }
      if (task->ConstraintType() == GanttControlTaskConstraintType::StartNoLaterThan) {
        limit = std::min(limit, task->ConstraintDate());
        return;
      }
    }
    // The successor list is refreshed before it is copied into the frame, since it would otherwise
    // reflect an earlier state of the links.
    tasks->UpdateTaskLinks(task);
    stack.push_back(Frame{task, task->Links()});
    onPath.insert(task);
  };
  enter(scheduled);
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next < frame.successors.size()) {
      GanttControlTask* successor = frame.successors[frame.next++];
      // The set holds the current path and not everything visited, so a task reachable along two
      // branches is walked on both, while a cycle still ends.
      if (onPath.count(successor)) continue;
      // Taken out of the frame before enter, which may reallocate the stack and invalidate the
      // frame reference.
      GanttControlTask* owner = frame.task;
      const size_t depth = stack.size();
      enter(successor);
      // The step after each successor: L := min(L, D's work start on the owner's calendar).
      // Done when the successor's walk is complete, which for a successor without a walk
      // (a constraint ended it) is now.
      if (stack.size() == depth) {
        limit = std::min(
            limit, d.GetWorkStart(limit, owner->RealCalendar(), owner->GetRealDurationFormat()));
      }
      continue;
    }
    // Leaving the path makes the task available to other branches. With 08:00 to 16:00 days, an
    // 8-hour duration and a limit of Friday 16:00, a chain of two unconstrained successors steps
    // the limit to Friday 08:00 and then Thursday 08:00.
    onPath.erase(frame.task);
    stack.pop_back();
    if (!stack.empty()) {
      GanttControlTask* owner = stack.back().task;
      limit = std::min(
          limit, d.GetWorkStart(limit, owner->RealCalendar(), owner->GetRealDurationFormat()));
    }
  }
  return limit;
}

}  // namespace

// Both values are in and out parameters: callers seed them with what they already know, and links
// and constraints adjust them. The outcome is in start, finish being used only to derive it. A
// summary or a task without a real duration leaves both seeds unchanged.
void DependentLinksCalculator::ResolveStartAndFinish(GanttControlTask* task, double& start,
                                                     double& finish) {
  if (IsSummary(task)) return;
  const core::String realDuration = task->RealDuration();
  if (realDuration.empty()) return;
  const bool both =
      TaskHas(task, TaskBit::ConstraintType) && TaskHas(task, TaskBit::ConstraintDate);
  const GanttControlCalendar* calendar = task->RealCalendar();
  const DurationFormatCode format = task->GetRealDurationFormat();
  const GanttControlDuration d(realDuration);
  bool durationZero = d.IsZero();
  // The two must constraints fix the start outright, so links are not consulted. Clearing
  // durationZero lets the last step move even a zero-length task to working time.
  if (both && task->ConstraintType() == GanttControlTaskConstraintType::MustStartOn) {
    start = task->ConstraintDate();
    durationZero = false;
  } else if (both && task->ConstraintType() == GanttControlTaskConstraintType::MustFinishOn) {
    start = d.GetWorkStart(task->ConstraintDate(), calendar, format);
    durationZero = false;
  } else {
    // The seed is remembered so that a finish raised or replaced below can be told from one that
    // was merely passed in.
    const double f0 = finish;
    ApplyPredecessorBounds(task, start, finish);
    // Links on the enclosing summaries bind the task as well. A manual summary contributes
    // nothing, but the climb goes on past it.
    for (GanttControlTask* summary = GetSummary(task); summary; summary = GetSummary(summary))
      if (!IsManual(summary)) ApplyPredecessorBounds(summary, start, finish);
    // As late as possible works without a date because its bound comes from the successors and the
    // project finish; the other types need one.
    const bool c = TaskHas(task, TaskBit::ConstraintType) &&
                   (TaskHas(task, TaskBit::ConstraintDate) ||
                    task->ConstraintType() == GanttControlTaskConstraintType::AsLateAsPossible);
    const auto type = task->ConstraintType();
    if (c) {
      switch (type) {
        case GanttControlTaskConstraintType::AsLateAsPossible:
          // Replaces the finish, so bounds that links put on it no longer count for this type.
          finish = LateBound(task);
          break;
        case GanttControlTaskConstraintType::StartNoEarlierThan:
          start = std::max(start, task->ConstraintDate());
          break;
        case GanttControlTaskConstraintType::StartNoLaterThan:
          // Applied after the links, so the constraint wins: a link bound of Wednesday and a limit
          // of Tuesday give Tuesday.
          start = std::min(start, task->ConstraintDate());
          break;
        case GanttControlTaskConstraintType::FinishNoEarlierThan:
          finish = std::max(finish, task->ConstraintDate());
          break;
        case GanttControlTaskConstraintType::FinishNoLaterThan:
          start = std::min(start, d.GetWorkStart(task->ConstraintDate(), calendar, format));
          break;
        default:
          break;
      }
    }
    if (finish != f0) {
      // Turns the finish bound into a start by counting the duration back; a zero-length task
      // starts where it finishes. In the general case the later start wins: a start bound of
      // Tuesday 08:00 and a finish bound of Wednesday 16:00 for 8 hours give Wednesday 08:00.
      const double back = d.IsZero() ? finish : d.GetWorkStart(finish, calendar, format);
      if (c && (type == GanttControlTaskConstraintType::AsLateAsPossible ||
                type == GanttControlTaskConstraintType::FinishNoLaterThan))
        start = back;
      else
        start = std::max(start, back);
    }
  }
  // A start equal to the stored one is left as it is, so repeating the calculation does not shift
  // the task. A zero-length task keeps its exact time: one following work that ends at 16:00 stays
  // at 16:00 and does not slip to the next morning.
  if ((!TaskHas(task, TaskBit::Start) || task->Start() != start) && !durationZero)
    start = calendar->GetNextWorkTime(start);
}

// Seeds both bounds with kEarliestDate; a start still at the seed afterwards is taken as unbounded
// and becomes the project start.
double DependentLinksCalculator::CalculateMinStart(GanttControlTask* task) {
  double start = kEarliestDate;
  double finish = kEarliestDate;
  ResolveStartAndFinish(task, start, finish);
  return start == kEarliestDate ? ModelOf(task).RealProjectStart() : start;
}

// Acts only on a task that already has a start and whose Manual value is assigned and false. One
// whose mode was never assigned is left alone.
void DependentLinksCalculator::UpdateTaskStart(GanttControlBase* control, GanttControlTask* task) {
  if (TaskHas(task, TaskBit::Start) && TaskHas(task, TaskBit::Manual) && !task->Manual())
    SetStart(control, task, CalculateMinStart(task));
}

namespace {

// Recalculates one non-summary task and writes it if its start changes. A manual task is touched
// only when force is set.
void CalculateOneLink(GanttControlBase* control, GanttControlTask* task, bool force) {
  if (IsManual(task) && !force) return;
  GanttControlDataModel& model = ModelOf(task);
  const GanttControlCalendar* calendar = task->RealCalendar();
  const DurationFormatCode format = task->GetRealDurationFormat();
  double start = kEarliestDate;
  double finish = kEarliestDate;
  if (IsManual(task)) {
    // An existing start is kept as a seed only if the task has no predecessors, since bounds can
    // only raise it and a later old start would hide an earlier link date. The finish seed makes
    // ResolveStartAndFinish react only to links that go beyond it.
    if (TaskHas(task, TaskBit::Start) && !HasPredecessorLink(task)) start = task->Start();
    if (TaskHas(task, TaskBit::Finish)) finish = task->Finish();
  } else if (TaskHas(task, TaskBit::ConstraintType)) {
    const GanttControlDuration d = RealDurationOf(task);
    // These two types seed both ends from the constraint date, so a link matters only when it
    // pushes past them. The other types are handled entirely in ResolveStartAndFinish.
    switch (task->ConstraintType()) {
      case GanttControlTaskConstraintType::StartNoEarlierThan:
        start = task->ConstraintDate();
        finish = d.GetWorkFinish(task->ConstraintDate(), calendar, format);
        break;
      case GanttControlTaskConstraintType::FinishNoEarlierThan:
        start = d.GetWorkStart(task->ConstraintDate(), calendar, format);
        finish = task->ConstraintDate();
        break;
      default:
        break;
    }
  }
  // An automatic task with predecessors keeps the kEarliestDate seed, so its links may place it
  // before the project start.
  if (!IsManual(task) && start == kEarliestDate && !HasPredecessorLink(task))
    start = model.RealProjectStart();
  DependentLinksCalculator::ResolveStartAndFinish(task, start, finish);
  // Reached when neither seeds nor links gave a start, for instance a forced manual task that has
  // no start; the creation date stands in.
  if (start == kEarliestDate) start = calendar->GetNextWorkTime(DateOf(task->Created()));
  // Nothing is written when the start is unchanged, which also keeps a settled task from causing
  // further follow-up writes.
  if (!TaskHas(task, TaskBit::Start) || task->Start() != start) {
    // The duration is read before the start is written, so the value put back afterwards is the
    // one the start was calculated with.
    const core::String realDuration = task->RealDuration();
    const GanttControlDuration d(realDuration);
    if (!d.IsZero()) start = calendar->GetNextWorkTime(start);
    TaskCalculator::SetStart(control, task, start);
    TaskCalculator::SetDuration(control, task, d.Duration());
  }
}

}  // namespace

void DependentLinksCalculator::CalculateLink(GanttControlBase* control, GanttControlTask* task,
                                             bool force) {
  if (!IsSummary(task)) {
    // The force flag applies only to a task passed in directly. Subtasks reached through a summary
    // are run without it, so manual ones keep their dates.
    CalculateOneLink(control, task, force);
    return;
  }
  // A summary schedules its direct subtasks, nested summaries theirs, in row order.
  std::vector<GanttControlTask*> pending{task};
  while (!pending.empty()) {
    GanttControlTask* current = pending.back();
    pending.pop_back();
    if (!IsSummary(current)) {
      CalculateOneLink(control, current, false);
      continue;
    }
    std::vector<GanttControlTask*> children = DirectSubTasks(current);
    // The list is used as a stack, so children go in reversed: for rows 3 and 4, row 4 is pushed
    // first and row 3 is worked first.
    for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
  }
}

void DependentLinksCalculator::RefreshLateAsPossibleTasks(GanttControlBase* control,
                                                          GanttControlDataModel& model) {
  // Works on its own copy of the list, so the writes in the loop cannot disturb the iteration.
  const std::vector<GanttControlTask*> tasks = model.Tasks()->LateAsPossibleTasks();
  for (GanttControlTask* task : tasks) {
    const double value = CalculateMinStart(task);
    // Dates count days, so multiplying by 86400000 gives milliseconds. Comparing rounded
    // milliseconds ignores floating-point noise: 45000.5 and 45000.500000001 differ by less than a
    // tenth of a millisecond and cause no write.
    if (value > kEarliestDate &&
        std::llround(value * 86400000.0) != std::llround(task->Start() * 86400000.0))
      SetStart(control, task, value);
  }
}

// ---------------------------------------------------------------------------------------
// Link validation

namespace {

// T lies outside the predecessor chain of C: C is not T and no task C depends on,
// through links, is T; a link naming no task fails. Iterative, each task once.
bool OutsideChain(const GanttControlTask* t, GanttControlTask* c) {
  // Null on either side answers false, which callers read as a link that is not allowed.
  if (!t || !c) return false;
  const GanttControlTasks* tasks = c->Owner();
  std::vector<GanttControlTask*> pending{c};
  std::unordered_set<const GanttControlTask*> visited{c};
  while (!pending.empty()) {
    GanttControlTask* current = pending.back();
    pending.pop_back();
    // Tested when a task is taken from the list, so the starting task is checked by the same line
    // as those found through links.
    if (current == t) return false;
    if (!TaskHas(current, TaskBit::PredecessorLinks)) continue;
    const GanttControlTaskPredecessorLinks* links = current->PredecessorLinks();
    for (int32_t i = 0; i < links->Count(); ++i) {
      GanttControlTask* next = tasks->GetItemByUID(links->GetItem(i)->PredecessorUID());
      if (!next) return false;
      // Marking tasks as they are queued keeps each to one visit and lets the walk end even if the
      // existing links already form a cycle.
      if (visited.insert(next).second) pending.push_back(next);
    }
  }
  return true;
}

// The rows after `task` that are deeper than it (blank or not), up to the first that is not.
std::vector<GanttControlTask*> DeeperRows(const GanttControlTask* task) {
  std::vector<GanttControlTask*> rows;
  const GanttControlTasks* tasks = task->Owner();
  for (int32_t i = task->ID() + 1; i < tasks->Count(); ++i) {
    GanttControlTask* row = tasks->GetItem(i);
    // Blank rows are judged by their level too, so a shallow blank ends the scan here, whereas
    // GetSubTasks passes over it.
    if (row->OutlineLevel() <= task->OutlineLevel()) break;
    rows.push_back(row);
  }
  return rows;
}

// Extends the check to all rows beneath a summary, because a dependency held by one of its
// subtasks ties the summary just as much.
bool OutsideTree(const GanttControlTask* t, GanttControlTask* c) {
  if (!OutsideChain(t, c)) return false;
  if (!TaskCalculator::IsSummary(c)) return true;
  for (GanttControlTask* row : DeeperRows(c))
    if (!OutsideChain(t, row)) return false;
  return true;
}

}  // namespace

bool TaskCalculator::AllowLink(GanttControlTask* task, GanttControlTask* predecessor) {
  if (!task || !predecessor) return false;
  // A summary predecessor is checked for each of its direct subtasks too; the work list
  // keeps deep outlines off the native stack.
  std::vector<GanttControlTask*> pending{predecessor};
  // Each pass tests one predecessor candidate against the task's own position, the rows beneath
  // the task and the summaries above the candidate. The first conflict refuses the link.
  while (!pending.empty()) {
    GanttControlTask* p = pending.back();
    pending.pop_back();
    if (!OutsideChain(task, p)) return false;
    if (IsSummary(p)) {
      // A task may not depend on a summary that contains it, since that summary's dates are rolled
      // up from its subtasks.
      for (GanttControlTask* s = GetSummary(task); s; s = GetSummary(s))
        if (s == p) return false;
      std::vector<GanttControlTask*> children = DirectSubTasks(p);
      for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
    }
    // For a summary task, the candidate must also not depend on any row beneath it. This also
    // refuses a summary depending on its own subtask, as OutsideChain fails when both are the same
    // task.
    if (IsSummary(task))
      for (GanttControlTask* row : DeeperRows(task))
        if (!OutsideTree(row, p)) return false;
    for (GanttControlTask* s = GetSummary(p); s; s = GetSummary(s))
      if (!OutsideChain(task, s)) return false;
  }
  return true;
}

// A UID that matches no task is refused, so a dangling link makes CheckLinks fail.
bool TaskCalculator::AllowLink(GanttControlTask* task, int32_t predecessorUID) {
  if (!task) return false;
  GanttControlTask* predecessor = task->Owner()->GetItemByUID(predecessorUID);
  return predecessor && AllowLink(task, predecessor);
}

// Also suits links already in the list: each search starts at the predecessor, so the link being
// checked is not itself taken for a cycle. No task or no links counts as valid.
bool DependentLinksCalculator::CheckLinks(GanttControlTask* task) {
  if (!task || !TaskHas(task, TaskBit::PredecessorLinks)) return true;
  const GanttControlTaskPredecessorLinks* links = task->PredecessorLinks();
  for (int32_t i = 0; i < links->Count(); ++i)
    if (!AllowLink(task, links->GetItem(i)->PredecessorUID())) return false;
  return true;
}

// ---------------------------------------------------------------------------------------
// The follow-up work list

namespace {

// One unit of follow-up work: Summary rolls up the summary above the task, Links reschedules the
// task's successors. ScheduleRun::Key stores the kind in one bit, so there is room for these two
// kinds only.
struct ScheduleEntry {
  enum Kind : uint8_t { Summary, Links } kind;
  GanttControlTask* task;
  // The entry whose work queued this one (-1 for the first); its chain is the path the
  // nested commands would have taken, on which a task already being processed is passed
  // over (a link cycle).
  int32_t parent;
};

// State of one scheduling pass. Work that arises while an entry is processed is queued here, which
// replaces deep recursion with a loop.
struct ScheduleRun {
  GanttControlBase* control = nullptr;
  // Grows only: the two stacks and the parent fields hold indexes into it, and finished entries
  // are still needed to trace a path.
  std::vector<ScheduleEntry> entries;
  // Successors are scheduled before roll-ups are redone: a summary then rolls up once
  // over its settled subtasks instead of once per moved subtask (the values reached are
  // the same, every step being a function of the current model).
  std::vector<int32_t> links;
  std::vector<int32_t> summaries;
  // Index of the entry being worked, which becomes the parent of whatever is pushed meanwhile.
  int32_t current = -1;
  // Keys of entries queued but not yet started, used to drop duplicates.
  std::unordered_set<uint64_t> pending;
  // The model generation after a summary's last roll-up in this run: nothing changed
  // since, so rolling it up again would write nothing.
  std::unordered_map<const GanttControlTask*, uint64_t> rolledUp;
  // The tasks that have had an entry in this run; only they can be on a path.
  std::unordered_set<const GanttControlTask*> queued;

  static uint64_t Key(ScheduleEntry::Kind kind, const GanttControlTask* task) {
    // The shift frees the lowest bit for the kind, so one task has two distinct keys: address
    // 0x1000 gives 0x2000 for Summary and 0x2001 for Links.
    return (reinterpret_cast<uintptr_t>(task) << 1) | static_cast<uint64_t>(kind);
  }
  void Push(ScheduleEntry::Kind kind, GanttControlTask* task) {
    // A second request for waiting work is dropped, and the first entry keeps its parent.
    if (!pending.insert(Key(kind, task)).second) return;
    entries.push_back(ScheduleEntry{kind, task, current});
    queued.insert(task);
    (kind == ScheduleEntry::Links ? links : summaries)
        .push_back(static_cast<int32_t>(entries.size()) - 1);
  }
  // The next entry to work, or -1.
  int32_t Pop() {
    // The summary stack is touched only while no link work is left. Both are last in, first out.
    std::vector<int32_t>& from = links.empty() ? summaries : links;
    if (from.empty()) return -1;
    const int32_t index = from.back();
    from.pop_back();
    return index;
  }
  bool OnPath(const GanttControlTask* task) const {
    // A quick exit that saves walking the parent chain for tasks this run has not seen.
    if (!queued.count(task)) return false;
    for (int32_t i = current; i >= 0; i = entries[static_cast<size_t>(i)].parent)
      if (entries[static_cast<size_t>(i)].task == task) return true;
    return false;
  }
};

// Points to the innermost run in progress, or null. It is a plain global without locking, so
// scheduling has to stay on one thread at a time.
ScheduleRun* activeRun = nullptr;

void RunEntry(ScheduleRun& run, const ScheduleEntry& entry) {
  GanttControlBase* control = run.control;
  GanttControlTask* task = entry.task;
  if (task->Index() < 0) return;  // deleted meanwhile
  if (entry.kind == ScheduleEntry::Summary) {
    // Climbs to the nearest summary that is not manual, since manual ones keep their own dates.
    // With none above, there is nothing to roll up.
    GanttControlTask* summary = TaskCalculator::GetSummary(task);
    while (summary && IsManual(summary)) summary = TaskCalculator::GetSummary(summary);
    if (!summary) return;
    const auto found = run.rolledUp.find(summary);
    if (found != run.rolledUp.end() && found->second == ModelGeneration()) return;
    DependentSummaryCalculator::CalculateSummaryStartAndFinish(control, summary);
    // The generation is taken after the roll-up, because its own writes may advance it and an
    // earlier reading would never match again.
    run.rolledUp[summary] = ModelGeneration();
    return;
  }
  GanttControlTasks* tasks = task->Owner();
  tasks->UpdateLinks();
  tasks->UpdateTaskLinks(task);
  // A copy, because rescheduling a successor may refresh the link lists while the loop is running.
  const std::vector<GanttControlTask*> successors = task->Links();
  for (GanttControlTask* successor : successors) {
    // The index is checked for each successor in turn, since scheduling an earlier one may have
    // removed it. The path check stops a link cycle from chasing itself.
    if (successor->Index() < 0 || run.OnPath(successor)) continue;
    DependentLinksCalculator::CalculateLink(control, successor, false);
  }
}

}  // namespace

// Called during a run on the same control, it just queues the work and returns, so the dates are
// not yet settled at that point. Otherwise it starts a run and returns once both stacks are empty.
// A call for a different control gets a run of its own, nested in the outer one.
void ScheduleDependents(GanttControlBase* control, GanttControlTask* task, bool updateSummary) {
  if (activeRun && activeRun->control == control) {
    if (updateSummary) activeRun->Push(ScheduleEntry::Summary, task);
    activeRun->Push(ScheduleEntry::Links, task);
    return;
  }
  ScheduleRun run;
  run.control = control;
  ScheduleRun* outer = activeRun;
  activeRun = &run;
  try {
    if (updateSummary) run.Push(ScheduleEntry::Summary, task);
    run.Push(ScheduleEntry::Links, task);
    for (int32_t index = run.Pop(); index >= 0; index = run.Pop()) {
      // Copied and not referenced, because RunEntry can push new entries and reallocate the
      // vector.
      const ScheduleEntry entry = run.entries[static_cast<size_t>(index)];
      // The key is released before the work starts, so a change made during it can queue the same
      // task again.
      run.pending.erase(ScheduleRun::Key(entry.kind, entry.task));
      run.current = index;
      RunEntry(run, entry);
    }
  } catch (...) {
    // The run lives on this stack frame, so the global has to be put back before the exception
    // leaves or it would point to a destroyed object.
    activeRun = outer;
    throw;
  }
  activeRun = outer;
}

// Schedules the direct successors only, after refreshing the task's links, and works on a copy of
// the list for the same reason as RunEntry. Manual successors are skipped because force is false.
void DependentLinksCalculator::Calculate() {
  GanttControlTasks* tasks = Task()->Owner();
  tasks->UpdateTaskLinks(Task());
  const std::vector<GanttControlTask*> successors = Task()->Links();
  for (GanttControlTask* successor : successors) CalculateLink(Control(), successor, false);
}

}  // namespace qv::prj
