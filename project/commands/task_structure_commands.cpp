// Blank rows, scheduling modes, the summary flag, indent and outdent, delete and move.
#include "project/commands/task_structure_commands.h"

#include <algorithm>
#include <unordered_set>

#include "project/commands/resource_commands.h"
#include "project/commands/task_calculators.h"
#include "project/commands/task_predecessor_commands.h"
#include "project/model/assignments.h"
#include "project/model/calendars.h"
#include "project/model/data_model.h"
#include "project/model/duration.h"
#include "project/model/exceptions.h"
#include "project/model/gantt_control_base.h"
#include "project/model/history_items.h"
#include "project/model/resource_strings.h"

namespace qv::prj {

namespace task_structure_commands {



// Takes out a single row through the history. Children and links are not looked at, so callers
// deal with those beforehand.
void RemoveRow(GanttControlBase* control, GanttControlTasks* tasks, int32_t index) {
  auto item = std::make_unique<GanttControlRemoveItemHistoryItem>(&control->History(), tasks);
  item->SetIndex(index);
  RecordAndExecute(control, std::move(item));
}

// The task and every row of its subtree (blank rows included), in row order.
std::vector<GanttControlTask*> Subtree(const GanttControlTask* task) {
  return TaskCalculator::GetSubTasks(task, true, true);
}

// Whether a non-blank row follows inside the task's block.
bool HasChildren(const GanttControlTask* task, bool countBlanks) {
  const GanttControlTasks* tasks = task->Owner();
  // Relies on a task's ID being its row index and on children following their parent directly, so
  // looking at the next row settles most cases.
  const int32_t next = task->ID() + 1;
  if (next >= tasks->Count()) return false;
  const GanttControlTask* row = tasks->GetItem(next);
  if (row->Blank()) {
    // A blank row directly below counts by its own level if `countBlanks` is set; otherwise the
    // subtree is searched for a real task. With a level 1 task followed only by a blank row of
    // level 2, the answer is true with blanks and false without.
    if (countBlanks) return row->OutlineLevel() > task->OutlineLevel();
    return !TaskCalculator::GetSubTasks(task, false, false).empty();
  }
  return row->OutlineLevel() > task->OutlineLevel();
}

}  // namespace task_structure_commands

using namespace task_structure_commands;

// Blank rows between tasks stay; only the run at the end goes, and the first row is kept even if
// blank. With rows 4 and 5 blank at the end of six rows, two are removed and the loop stops at row
// 3.
void RemoveTrailingBlankTasks(GanttControlBase* control) {
  GanttControlTasks* tasks = control->DataModel().Tasks();
  while (tasks->Count() > 1 && tasks->GetItem(tasks->Count() - 1)->Blank())
    RemoveRow(control, tasks, tasks->Count() - 1);
}

// ---------------------------------------------------------------------------------------
// Blank rows and modes

bool GanttControlSetTaskNotNullCommand::Enabled() const {
  // Also enabled for a row that is not blank but has no Blank value assigned, so that the flag
  // gets written explicitly.
  return GanttControlCommand::Enabled() && (task_->Blank() || !TaskHas(task_, TaskBit::Blank));
}

void GanttControlSetTaskNotNullCommand::BeforeExecute() {
  // The flag has to be assigned before the history item recorded in DoExecute() changes it.
  if (!TaskHas(task_, TaskBit::Blank)) SetAssignedValue(TaskBit::Blank);
}

void GanttControlSetTaskNotNullCommand::DoExecute() {
  Record(std::make_unique<GanttControlTaskMakeNotNullHistoryItem>(&Control()->History(), task_));
}

// Gives the new task its place in the outline from the nearest real task above: one level deeper
// below a summary, the same level below an ordinary task. Under a summary of level 2 it gets 3,
// under a plain task of level 2 it gets 2.
void GanttControlSetTaskNotNullCommand::AfterExecute() {
  const GanttControlTasks* tasks = task_->Owner();
  int32_t level = -1;
  for (int32_t i = task_->ID() - 1; i >= 0; --i) {
    const GanttControlTask* row = tasks->GetItem(i);
    if (row->Blank()) continue;
    level = TaskCalculator::IsSummary(row) ? row->OutlineLevel() + 1 : row->OutlineLevel();
    break;
  }
  // No real task above: the level is taken from the first row, plus one.
  if (level < 0) level = tasks->GetItem(0)->OutlineLevel() + 1;
  GanttControlChangeTaskOutlineLevelCommand command(Control(), task_, level);
  command.Execute();
}

// Blank rows have no mode. A task whose Manual value is not assigned stays enabled even if it
// already reads as the wanted mode, so the mode can be made explicit.
bool GanttControlSetTaskModeCommand::Enabled() const {
  return GanttControlCommand::Enabled() && !task_->Blank() &&
         !(TaskHas(task_, TaskBit::Manual) && task_->Manual() == Mode());
}

void GanttControlSetTaskModeCommand::DoExecute() {
  auto item = CreateTaskPropertyHistoryItem(&Control()->History(), task_, TaskBit::Manual);
  item->SetNewValue(Mode());
  Record(std::move(item));
}

void GanttControlSetTaskAutoScheduleModeCommand::DoExecute() {
  GanttControlSetTaskModeCommand::DoExecute();
  // The lock is passed on inverted: a caller that updates the summaries itself keeps the date
  // commands from doing so.
  RescheduleAutoTask(Control(), task_, !lockUpdateSummary_);
}

// Works out the dates of a task: a summary takes them from its children, a task held by a
// constraint keeps them, and others start as early as their links allow.
void RescheduleAutoTask(GanttControlBase* control, GanttControlTask* task, bool updateSummary) {
  if (TaskCalculator::IsSummary(task)) {
    DependentSummaryCalculator::CalculateSummaryStartAndFinish(control, task);
    return;
  }
  // Both the type and the date must be assigned for a constraint to hold the task; "as soon as
  // possible" does not hold it.
  if (TaskHas(task, TaskBit::ConstraintType) && TaskHas(task, TaskBit::ConstraintDate) &&
      task->ConstraintType() != GanttControlTaskConstraintType::AsSoonAsPossible)
    return;
  const double start = DependentLinksCalculator::CalculateMinStart(task);
  // Read before the start is changed, because the start command may affect the duration.
  const bool noDuration = task->RealDuration().empty();
  GanttControlChangeTaskStartCommand startCommand(control, task, core::Variant::FromDate(start));
  startCommand.SetIsDependent(true);
  startCommand.SetLockUpdateSummary(!updateSummary);
  startCommand.Execute();
  // Without a duration a start alone gives no finish, so the finish is taken from the calendar's
  // work time for that start.
  if (noDuration) {
    GanttControlChangeTaskFinishCommand finish(
        control, task, core::Variant::FromDate(task->RealCalendar()->GetFinishWorkTime(start)));
    finish.SetIsDependent(true);
    finish.SetLockUpdateSummary(!updateSummary);
    finish.Execute();
  }
}

void GanttControlChangeTaskManualCommand::ChangeValue() {
  // Manual is chosen by text exactly equal to the localized mode name or by a Boolean true. Other
  // input, such as null or the text in another spelling, selects automatic scheduling.
  const bool manual =
      (newValue_.IsText() &&
       VariantToString(newValue_) == GetResString(sqeGanttControlTaskModeManuallyScheduled)) ||
      (newValue_.Type() == core::VariantType::Boolean && newValue_.AsBoolean());
  if (manual) {
    GanttControlSetTaskManuallyScheduleModeCommand command(Control(), task_);
    command.SetLockUpdateSummary(lockUpdateSummary_);
    command.Execute();
  } else {
    GanttControlSetTaskAutoScheduleModeCommand command(Control(), task_);
    command.SetLockUpdateSummary(lockUpdateSummary_);
    command.Execute();
  }
}

// ---------------------------------------------------------------------------------------
// Summary flag

void GanttControlChangeTaskSummaryCommand::AfterExecute() {
  // A manual task keeps its dates when its summary flag changes; the rest applies to automatic
  // ones.
  if (task_->Manual()) return;
  if (TaskCalculator::IsSummary(task_)) {
    // A summary's dates come from its children, so a constraint of its own is reset.
    TaskCalculator::ResetConstraint(Control(), task_);
    return;
  }
  // From here the task has stopped being a summary and its rolled-up values are replaced by its
  // own. Started work keeps its start, a linked task gets it from its predecessors, and others get
  // the basic start. -1 means there is no progress to restore.
  int32_t p = -1;
  if (TaskHas(task_, TaskBit::PercentComplete) && task_->GetRealPercentComplete() != 0) {
    p = task_->GetRealPercentComplete();
  } else if (TaskHas(task_, TaskBit::PredecessorLinks) && task_->PredecessorLinks()->Count() > 0) {
    DependentLinksCalculator::CalculateLink(Control(), task_, false);
  } else {
    TaskCalculator::SetStart(Control(), task_, TaskCalculator::CalculateBasicStart(task_));
  }
  TaskCalculator::SetDuration(Control(), task_, core::String(kDefaultDurationText));
  // The finish is counted from the start just settled, so the start has to be set before it.
  const GanttControlDuration d(kDefaultDurationText);
  TaskCalculator::SetFinish(Control(), task_,
                            d.GetWorkFinish(task_->Start(), task_->RealCalendar(),
                                            task_->DurationFormat()));
  // Progress is put back last, after the duration and finish have been rewritten.
  if (p > 0) TaskCalculator::SetPercentComplete(Control(), task_, p);
}

// ---------------------------------------------------------------------------------------
// Outline level

GanttControlTask* GanttControlChangeTaskOutlineLevelCommand::PreviousTask() const {
  // Finds the closest real row above that is not deeper than the task: its previous sibling or,
  // for a first child, its parent. For levels 1, 2, 3 and the task at 2, the row at 3 is passed
  // over and the one at 2 is returned.
  const GanttControlTasks* tasks = task_->Owner();
  for (int32_t i = task_->ID() - 1; i >= 0; --i) {
    GanttControlTask* row = tasks->GetItem(i);
    if (!row->Blank() && row->OutlineLevel() <= task_->OutlineLevel()) return row;
  }
  return nullptr;
}

// Raises an error when the outline has brought the summary into a circle of links, which ends the
// command at that point.
void GanttControlChangeTaskOutlineLevelCommand::CheckSummaryLinks(GanttControlTask* summary) {
  if (!DependentLinksCalculator::CheckLinks(summary))
    RaiseGanttControlException(sqeGanttControlExceptionOutlineChangeWouldCreateCircularRelationship);
}

// Sets or clears the summary flag of `task`, either the task being moved in the outline or its
// neighbour above, together with what depends on it: links between a summary and its rows, the
// scheduling mode and the rolled-up values.
void GanttControlChangeTaskOutlineLevelCommand::MakeSummary(GanttControlTask* task, bool value) {
  GanttControlHistory* history = &Control()->History();
  auto removeLinksTo = [&](GanttControlTask* from, const std::unordered_set<int32_t>& uids) {
    if (!TaskHas(from, TaskBit::PredecessorLinks)) return;
    GanttControlTaskPredecessorLinks* links = from->PredecessorLinks();
    for (int32_t i = links->Count() - 1; i >= 0; --i) {
      if (!uids.count(links->GetItem(i)->PredecessorUID())) continue;
      auto item = std::make_unique<GanttControlRemovePredecessorHistoryItem>(history, from);
      item->SetIndex(i);
      RecordAndExecute(Control(), std::move(item));
    }
  };
  // A summary cannot be linked with its own subtasks, so such links are removed before the flag is
  // set.
  if (value) {
    const std::vector<GanttControlTask*> subtree = Subtree(task);
    // When the task itself becomes the summary, its children are already below it, so links are
    // removed in both directions.
    if (task == task_) {
      std::unordered_set<int32_t> subtreeUIDs;
      for (GanttControlTask* row : subtree) subtreeUIDs.insert(row->UID());
      for (GanttControlTask* row : subtree) removeLinksTo(row, {task->UID()});
      removeLinksTo(task, subtreeUIDs);
    } else {
      // Here `task` is the new parent during an indent. The level of task_ has not changed yet, so
      // it is not part of the parent's subtree and has to be handled separately with its own rows.
      removeLinksTo(task_, {task->UID()});
      for (GanttControlTask* row : Subtree(task_)) removeLinksTo(row, {task->UID()});
    }
  }
  GanttControlChangeTaskSummaryCommand summary(Control(), task, value);
  // Asked before Execute(), since afterwards the flag is set and the command would no longer show
  // whether it was a change. Only a task that newly becomes a summary is switched to automatic
  // scheduling.
  const bool becomes = value && summary.Enabled();
  summary.Execute();
  if (TaskCalculator::IsSummary(task)) CheckSummaryLinks(task);
  if (becomes) GanttControlSetTaskAutoScheduleModeCommand(Control(), task).Execute();
  if (TaskCalculator::IsSummary(task)) DependentSummaryCalculator::UpdateSummary(Control(), task);
}

void GanttControlChangeTaskOutlineLevelCommand::BeforeExecute() {
  GanttControlChangeTaskDependentPropertyCustomCommand::BeforeExecute();
  // The parent is noted before the level changes; afterwards GetSummary() would give the new one.
  previousSummary_ = TaskCalculator::GetSummary(task_);
}

void GanttControlChangeTaskOutlineLevelCommand::AfterExecute() {
  GanttControlTask* summary = TaskCalculator::GetSummary(task_);
  // Links are checked before anything is calculated, so a circle is reported first.
  if (summary) CheckSummaryLinks(summary);
  // A task with progress keeps its dates; others are recalculated from their links.
  if (!TaskHas(task_, TaskBit::PercentComplete) || task_->GetRealPercentComplete() == 0)
    DependentLinksCalculator::CalculateLink(Control(), task_, false);
  if (lockUpdateSummary_) return;
  // Both parents may have changed totals. The old one is refreshed only if it differs from the new
  // one and is still a summary; it may have lost the flag during an outdent.
  if (previousSummary_ != summary && previousSummary_ && TaskCalculator::IsSummary(previousSummary_))
    DependentSummaryCalculator::UpdateSummary(Control(), previousSummary_);
  if (summary) DependentSummaryCalculator::UpdateSummary(Control(), summary);
}

namespace {

// A blank row or one without a level starts at 1, whatever the delta. An outdent from level 1
// gives 0, which the decrease command's Enabled() refuses.
int32_t NextLevel(const GanttControlTask* task, int32_t delta) {
  if (task->Blank() || !task->IsValueAssigned(GanttTaskAssignedValue::OutlineLevel)) return 1;
  return task->OutlineLevel() + delta;
}

}  // namespace

GanttControlIncreaseTaskOutlineLevelCommand::GanttControlIncreaseTaskOutlineLevelCommand(
    GanttControlBase* control, GanttControlTask* task)
    : GanttControlChangeTaskOutlineLevelCommand(control, task, NextLevel(task, 1)) {}

// A task can only go one level below the row above it, so the previous row must be at the same
// level and becomes the parent. If that row is shallower, the task is already its first child and
// cannot go deeper.
bool GanttControlIncreaseTaskOutlineLevelCommand::Enabled() const {
  if (task_->Blank() || !GanttControlChangeTaskOutlineLevelCommand::Enabled()) return false;
  const GanttControlTask* previous = PreviousTask();
  return previous && previous->OutlineLevel() == task_->OutlineLevel();
}

void GanttControlIncreaseTaskOutlineLevelCommand::BeforeExecute() {
  GanttControlChangeTaskOutlineLevelCommand::BeforeExecute();
  // The new parent must be a summary before the task moves under it.
  MakeSummary(PreviousTask(), true);
  subTasks_.clear();
  // Direct children are collected while the old level still applies; once the task has moved down,
  // they are at its own level and no longer in its subtree.
  for (GanttControlTask* row : TaskCalculator::GetSubTasks(task_, true, true))
    if (row->OutlineLevel() == task_->OutlineLevel() + 1) subTasks_.push_back(row);
}

// Children follow after their parent. A task moved from 2 to 3 has its child still at 3, so the
// two are at equal levels, the child's own command is enabled and moves it to 4. Deeper rows
// follow by the same recursion.
void GanttControlIncreaseTaskOutlineLevelCommand::AfterExecute() {
  GanttControlChangeTaskOutlineLevelCommand::AfterExecute();
  for (GanttControlTask* child : subTasks_)
    GanttControlIncreaseTaskOutlineLevelCommand(Control(), child).Execute();
}

GanttControlDecreaseTaskOutlineLevelCommand::GanttControlDecreaseTaskOutlineLevelCommand(
    GanttControlBase* control, GanttControlTask* task)
    : GanttControlChangeTaskOutlineLevelCommand(control, task, NextLevel(task, -1)) {}

// Level 1 is the highest a task can reach here, and there must be a row above that is not deeper
// than the task.
bool GanttControlDecreaseTaskOutlineLevelCommand::Enabled() const {
  if (task_->Blank() || VariantToInteger(newValue_) < 1) return false;
  return GanttControlChangeTaskOutlineLevelCommand::Enabled() && PreviousTask() != nullptr;
}

void GanttControlDecreaseTaskOutlineLevelCommand::BeforeExecute() {
  GanttControlChangeTaskOutlineLevelCommand::BeforeExecute();
  GanttControlTask* summary = previousSummary_;
  if (!summary) return;
  // Only the task the user moved may change the old parent's flag; children handled below are
  // marked dependent and skip this.
  if (!isDependent_) {
    // If no real task lies between the parent and this one, the parent ends up without children:
    // siblings after the task fall under the task itself once it has moved up. With levels 1, 2,
    // 2, outdenting the second row gives 1, 1, 2, and the first row stops being a summary.
    bool firstChild = true;
    const GanttControlTasks* tasks = task_->Owner();
    for (int32_t i = summary->ID() + 1; i < task_->ID(); ++i)
      if (!tasks->GetItem(i)->Blank()) {
        firstChild = false;
        break;
      }
    if (firstChild) MakeSummary(summary, false);
  }
  std::vector<GanttControlTask*> children;
  for (GanttControlTask* row : TaskCalculator::GetSubTasks(task_, true, true))
    if (row->OutlineLevel() == task_->OutlineLevel() + 1) children.push_back(row);
  // Unlike the indent, children move before their parent: a child at 3 goes to 2, then the task
  // goes from 2 to 1, and the child is still below it.
  for (GanttControlTask* child : children) {
    GanttControlDecreaseTaskOutlineLevelCommand command(Control(), child);
    command.SetIsDependent(true);
    command.Execute();
  }
}

void GanttControlDecreaseTaskOutlineLevelCommand::AfterExecute() {
  // Following siblings may now be the task's children, so its flag is set from the rows actually
  // below it. This comes before the base step, which checks links and refreshes the parents.
  if (!isDependent_) MakeSummary(task_, HasChildren(task_, false));
  GanttControlChangeTaskOutlineLevelCommand::AfterExecute();
}

// ---------------------------------------------------------------------------------------
// Delete

bool GanttControlDeleteTaskCommand::Enabled() const {
  return GanttControlCommand::Enabled() && task_ != nullptr;
}

void GanttControlDeleteTaskCommand::BeginUpdate() {
  GanttControlTaskCustomCommand::BeginUpdate();
  DataModel().BeginUpdate();
}

// Closes the two updates in the reverse order of BeginUpdate().
void GanttControlDeleteTaskCommand::EndUpdate() {
  DataModel().EndUpdate();
  GanttControlTaskCustomCommand::EndUpdate();
}

void GanttControlDeleteTaskCommand::BeforeExecute() {
  // Asked only for real tasks, and only if both the command and the control want a confirmation. A
  // refusal clears the flag, and then neither DoExecute() nor AfterExecute() does anything.
  executeNeeded_ = true;
  if (!task_->Blank() && raiseConfirmation_ && Control()->ConfirmDelete())
    executeNeeded_ = Control()->ShowMessageBox(GanttControlMessageKind::Confirmation,
                                               GetDeleteTaskConfirmationText(*task_));
  GanttControlTasks* tasks = task_->Owner();
  // Position and parent are noted now, because they cannot be found through the task once its row
  // is gone.
  isLast_ = task_->ID() == tasks->Count() - 1;
  parentSummary_ = TaskCalculator::GetSummary(task_);
}

void GanttControlDeleteTaskCommand::DoExecute() {
  if (!executeNeeded_) return;
  GanttControlTasks* tasks = task_->Owner();
  // Refreshes the links between tasks, from which the successors are read below.
  tasks->UpdateLinks();
  tasks->MarkTaskDirty(task_->UID());
  std::vector<GanttControlTask*> order = Subtree(task_);
  // Every row that is about to go. Links between two of them need no separate removal, since both
  // ends disappear.
  std::unordered_set<const GanttControlTask*> inside(order.begin(), order.end());
  inside.insert(task_);
  // Rows go from the bottom up with the task itself last, so no parent is removed before its
  // children. For a task in row 3 with children in 4 and 5 the order is 5, 4, 3.
  std::reverse(order.begin(), order.end());
  order.push_back(task_);
  GanttControlAssignments* assignments = DataModel().Assignments();
  for (GanttControlTask* task : order) {
    // A blank row skips links and assignments and is simply removed.
    if (!task->Blank()) {
      // Links to tasks outside the deleted rows.
      if (TaskHas(task, TaskBit::PredecessorLinks)) {
        GanttControlTaskPredecessorLinks* links = task->PredecessorLinks();
        for (int32_t i = links->Count() - 1; i >= 0; --i) {
          GanttControlTaskPredecessorLink* link = links->GetItem(i);
          const GanttControlTask* predecessor = tasks->GetItemByUID(link->PredecessorUID());
          if (!predecessor || inside.count(predecessor)) continue;
          tasks->MarkTaskDirty(task->UID());
          GanttControlChangeTaskPredecessorCommand(Control(), link, nullptr).Execute();
        }
      }
      tasks->UpdateTaskLinks(task);
      // Held as a copy, since removing links in the loop can change the task's own list.
      const std::vector<GanttControlTask*> successors = task->Links();
      for (GanttControlTask* successor : successors) {
        if (inside.count(successor)) continue;
        tasks->MarkTaskDirty(successor->UID());
        // The link is stored with the successor, so it has to be removed there, or it would name a
        // task that no longer exists.
        GanttControlTaskPredecessorLinks* links = successor->PredecessorLinks();
        for (int32_t i = links->Count() - 1; i >= 0; --i)
          if (links->GetItem(i)->PredecessorUID() == task->UID())
            GanttControlChangeTaskPredecessorCommand(Control(), links->GetItem(i), nullptr)
                .Execute();
      }
      // Its assignments, last first (the whole list is scanned for each task).
      for (int32_t i = assignments->Count() - 1; i >= 0; --i)
        if (assignments->GetItem(i)->TaskUID() == task->UID())
          GanttControlChangeResourceCustomCommand::DeleteAssignment(Control(), assignments, i);
    }
    // The ID is read just before removal, when it still matches the row.
    RemoveRow(Control(), tasks, task->ID());
  }
}

void GanttControlDeleteTaskCommand::AfterExecute() {
  if (!executeNeeded_) return;
  if (isLast_) RemoveTrailingBlankTasks(Control());
  if (!parentSummary_) return;
  DependentSummaryCalculator::UpdateSummary(Control(), parentSummary_);
  // The row with ID 0 keeps its summary flag even without children; another parent becomes an
  // ordinary task when no real child is left.
  if (parentSummary_->ID() != 0 && TaskCalculator::GetSubTasks(parentSummary_, false, false).empty())
    GanttControlChangeTaskSummaryCommand(Control(), parentSummary_, false).Execute();
}

// ---------------------------------------------------------------------------------------
// Move

void GanttControlMoveTaskCommand::BeforeExecute() {
  oldSummary_ = TaskCalculator::GetSummary(task_);
}

// Checks the task and each summary above it, because a move can bring a parent into a circle even
// if the moved task has none.
void GanttControlMoveTaskCommand::CheckPosition(GanttControlTask* task) {
  for (GanttControlTask* t = task; t; t = TaskCalculator::GetSummary(t))
    if (!DependentLinksCalculator::CheckLinks(t))
      RaiseGanttControlException(
          sqeGanttControlExceptionPositionChangeWouldCreateCircularRelationship);
}

void GanttControlMoveTaskCommand::DoExecute() {
  GanttControlTasks* tasks = task_->Owner();
  GanttControlHistory* history = &Control()->History();
  // Level shift from the task's old to its new place, applied to its whole subtree so that the
  // shape of the branch is kept.
  const int32_t d = outlineLevel_ - task_->OutlineLevel();
  std::vector<GanttControlTask*> subtree = Subtree(task_);
  // Trailing blank rows that are also the last rows of the list stay where they are.
  for (int32_t last = tasks->Count() - 1;
       !subtree.empty() && subtree.back()->Blank() && subtree.back()->ID() == last; --last)
    subtree.pop_back();
  // Moves one row, shifts its level if needed, and checks its links at once, so a circle stops the
  // move at the first row that causes it.
  auto moveRow = [&](GanttControlTask* task, int32_t from, int32_t to) {
    auto item = std::make_unique<GanttControlListChangeIndexItem>(history, tasks);
    item->SetIndex(from);
    item->SetNewIndex(to);
    RecordAndExecute(Control(), std::move(item));
    if (d != 0) {
      auto level = CreateTaskPropertyHistoryItem(history, task, TaskBit::OutlineLevel);
      level->SetNewValue(task->OutlineLevel() + d);
      RecordAndExecute(Control(), std::move(level));
    }
    CheckPosition(task);
  };
  int32_t from = task_->ID();
  int32_t to = newIndex_;
  moveRow(task_, from, to);
  // Upwards both indexes advance: a task from 5 to 2 is followed by its children 6 to 3 and 7 to
  // 4. Downwards they stay the same: after a task has gone from 2 to 6, its first child has
  // slipped to 2 and also goes to 6, pushing the task to 5. The target is then where the last row
  // of the block ends up.
  for (GanttControlTask* task : subtree) {
    if (to < from) {
      ++from;
      ++to;
    }
    moveRow(task, from, to);
  }
}

void GanttControlMoveTaskCommand::AfterExecute() {
  RemoveTrailingBlankTasks(Control());
  GanttControlTask* newSummary = TaskCalculator::GetSummary(task_);
  // With the parent unchanged there is nothing to refresh.
  if (newSummary == oldSummary_) return;
  // Blank rows count here, so a parent with only blank rows directly below it remains a summary,
  // unlike after a deletion.
  if (oldSummary_ && !HasChildren(oldSummary_, true))
    GanttControlChangeTaskSummaryCommand(Control(), oldSummary_, false).Execute();
  DependentSummaryCalculator::UpdateSummary(Control(), oldSummary_);
  DependentSummaryCalculator::UpdateSummary(Control(), newSummary);
}

}  // namespace qv::prj
