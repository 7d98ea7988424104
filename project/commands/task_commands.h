// Task commands: the bases (one update of the control and of the task around the work, a
// blank row made a task first), the generic property command with its set- and
// reset-assigned history items, the property commands of every task field the sheet and
// the calculators change, the time bounds (start, finish, duration, duration format,
// constraint) with their follow-up scheduling, progress, milestone and the composite
// command that copies a task.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/variant.h"
#include "project/model/command.h"
#include "project/model/history.h"
#include "project/model/recurrence_pattern.h"
#include "project/model/tasks.h"

namespace qv::prj {

using TaskBit = GanttTaskAssignedValue;
inline bool TaskHas(const GanttControlTask* task, TaskBit bit) {
  return task->IsValueAssigned(bit);
}

// No member: a command that tracks no assigned value.
inline constexpr auto kNoTaskAssignedValue = static_cast<GanttTaskAssignedValue>(255);

// Variant helpers of the commands: loose comparison (numbers of any kind by value, Null
// and Empty alike) and conversions that accept any numeric kind or a number text.
bool VariantsEqual(const core::Variant& a, const core::Variant& b);
double VariantToDouble(const core::Variant& value);
int32_t VariantToInteger(const core::Variant& value);
bool VariantToBoolean(const core::Variant& value);
core::String VariantToString(const core::Variant& value);

// Adds an item to the control's history and executes it.
void RecordAndExecute(GanttControlBase* control, std::unique_ptr<GanttControlHistoryItem> item);

class GanttControlTaskHistoryItem : public GanttControlHistoryItem {
 public:
  GanttControlTaskHistoryItem(GanttControlHistory* history, GanttControlTask* task)
      : GanttControlHistoryItem(history), task_(task) {}
  GanttControlTask* Task() const { return task_; }

 protected:
  GanttControlTask* task_;
};

// Undo clears the bit that the command newly set.
class GanttControlTaskSetAssignedValueHistoryItem : public GanttControlTaskHistoryItem {
 public:
  GanttControlTaskSetAssignedValueHistoryItem(GanttControlHistory* history, GanttControlTask* task,
                                              GanttTaskAssignedValue value)
      : GanttControlTaskHistoryItem(history, task), assignedValue_(value) {}

 protected:
  void DoUndo() override;

 private:
  GanttTaskAssignedValue assignedValue_;
};

// Redo clears the bit (the value is kept); undo sets it again when it was set.
class GanttControlTaskResetAssignedValueHistoryItem : public GanttControlTaskHistoryItem {
 public:
  GanttControlTaskResetAssignedValueHistoryItem(GanttControlHistory* history,
                                                GanttControlTask* task,
                                                GanttTaskAssignedValue value)
      : GanttControlTaskHistoryItem(history, task), assignedValue_(value) {}

 protected:
  void DoRedo() override;
  void DoUndo() override;

 private:
  GanttTaskAssignedValue assignedValue_;
  bool wasAssigned_ = false;
};

class GanttControlTaskMakeNotNullHistoryItem : public GanttControlTaskHistoryItem {
 public:
  GanttControlTaskMakeNotNullHistoryItem(GanttControlHistory* history, GanttControlTask* task);

 protected:
  void DoRedo() override;
  void DoUndo() override;

 private:
  bool isNull_;
};

// Old and new value of one field; redo keeps the old value and writes the new one unless
// it is null, undo writes the old one back unless it is null.
class GanttControlChangeTaskPropertyHistoryItem : public GanttControlTaskHistoryItem {
 public:
  using GanttControlTaskHistoryItem::GanttControlTaskHistoryItem;
  void SetNewValue(const core::Variant& value) { newValue_ = value; }
  const core::Variant& NewValue() const { return newValue_; }
  const core::Variant& OldValue() const { return oldValue_; }
  virtual core::Variant GetValue() const = 0;
  virtual void SetValue(const core::Variant& value) = 0;

 protected:
  void DoRedo() override;
  void DoUndo() override;

 private:
  core::Variant newValue_ = core::Variant::Null();
  core::Variant oldValue_ = core::Variant::Null();
};

// Makes the history item that records a change of one task field, typed for that field's
// value (one item kind per field, so undo restores the value with the field's own setter).
std::unique_ptr<GanttControlChangeTaskPropertyHistoryItem> CreateTaskPropertyHistoryItem(
    GanttControlHistory* history, GanttControlTask* task, GanttTaskAssignedValue field);

class GanttControlTaskCustomCommand : public GanttControlCommand {
 public:
  GanttControlTaskCustomCommand(GanttControlBase* control, GanttControlTask* task)
      : GanttControlCommand(control), task_(task) {}
  GanttControlTask* Task() const { return task_; }

 protected:
  // The control's update (the history transaction), then the task's.
  void BeginUpdate() override;
  void EndUpdate() override;
  void SetAssignedValue(GanttTaskAssignedValue value);
  void Record(std::unique_ptr<GanttControlHistoryItem> item);

  GanttControlTask* task_;
};

class GanttControlTaskCommand : public GanttControlTaskCustomCommand {
 public:
  using GanttControlTaskCustomCommand::GanttControlTaskCustomCommand;

 protected:
  // A blank row becomes a task, in the project's scheduling mode.
  void BeforeExecute() override;
};

class GanttControlChangeTaskPropertyCommand : public GanttControlTaskCommand {
 public:
  GanttControlChangeTaskPropertyCommand(GanttControlBase* control, GanttControlTask* task,
                                        core::Variant newValue);
  bool Enabled() const override;
  const core::Variant& NewValue() const { return newValue_; }

  virtual GanttTaskAssignedValue GetAssignedValue() const = 0;
  // Whether the command has a history item of its own (GetHistoryItemClass).
  virtual bool HasHistoryItem() const { return true; }
  core::Variant ReadCurrentValue() const;
  virtual bool IsAssignedValueTracked() const { return true; }

 protected:
  void BeforeExecute() override;
  void DoExecute() override;
  virtual void ChangeValue();
  virtual core::Variant CorrectValue(const core::Variant& value) { return value; }
  virtual bool IsValueCorrect() { return true; }
  // Records a reset-assigned item when the task has the bit.
  void ResetAssignedValue(GanttTaskAssignedValue value);
  bool IsAssigned(GanttTaskAssignedValue value) const { return task_->IsValueAssigned(value); }

  core::Variant newValue_;
  bool oldIsAssigned_ = false;
};

// A plain field command: the field is the member and its item.
class GanttControlChangeTaskFieldCommand : public GanttControlChangeTaskPropertyCommand {
 public:
  GanttControlChangeTaskFieldCommand(GanttControlBase* control, GanttControlTask* task,
                                     core::Variant newValue, GanttTaskAssignedValue field)
      : GanttControlChangeTaskPropertyCommand(control, task, std::move(newValue)), field_(field) {}
  GanttTaskAssignedValue GetAssignedValue() const override { return field_; }

 private:
  GanttTaskAssignedValue field_;
};

#define QV_PRJ_SIMPLE_TASK_COMMAND(Class, Field)                                     \
  class Class : public GanttControlChangeTaskFieldCommand {                          \
   public:                                                                           \
    Class(GanttControlBase* control, GanttControlTask* task, core::Variant newValue) \
        : GanttControlChangeTaskFieldCommand(control, task, std::move(newValue),     \
                                             GanttTaskAssignedValue::Field) {}       \
  };
QV_PRJ_SIMPLE_TASK_COMMAND(GanttControlChangeTaskNameCommand, Name)
QV_PRJ_SIMPLE_TASK_COMMAND(GanttControlChangeTaskRollupCommand, Rollup)
QV_PRJ_SIMPLE_TASK_COMMAND(GanttControlChangeTaskDisplayOnTimelineCommand, DisplayOnTimeline)
QV_PRJ_SIMPLE_TASK_COMMAND(GanttControlChangeTaskRecurringCommand, Recurring)
QV_PRJ_SIMPLE_TASK_COMMAND(GanttControlChangeTaskCalendarUIDCommand, CalendarUID)
QV_PRJ_SIMPLE_TASK_COMMAND(GanttControlChangeTaskEstimatedCommand, Estimated)
#undef QV_PRJ_SIMPLE_TASK_COMMAND

// Marking a task a milestone moves its finish to its start (as a typed finish).
class GanttControlSetTaskMilestoneCommand : public GanttControlChangeTaskFieldCommand {
 public:
  GanttControlSetTaskMilestoneCommand(GanttControlBase* control, GanttControlTask* task,
                                      core::Variant newValue)
      : GanttControlChangeTaskFieldCommand(control, task, std::move(newValue),
                                           GanttTaskAssignedValue::Milestone) {}

 protected:
  void AfterExecute() override;
};

// Stores Manual of a summary, nothing more.
class GanttControlChangeSummaryManualCommand : public GanttControlChangeTaskFieldCommand {
 public:
  GanttControlChangeSummaryManualCommand(GanttControlBase* control, GanttControlTask* task,
                                         core::Variant newValue)
      : GanttControlChangeTaskFieldCommand(control, task, std::move(newValue),
                                           GanttTaskAssignedValue::Manual) {}
  bool Enabled() const override;
};

class GanttControlChangeTaskDependentPropertyCustomCommand
    : public GanttControlChangeTaskPropertyCommand {
 public:
  using GanttControlChangeTaskPropertyCommand::GanttControlChangeTaskPropertyCommand;
  bool LockUpdateSummary() const { return lockUpdateSummary_; }
  void SetLockUpdateSummary(bool value) { lockUpdateSummary_ = value; }
  bool IsDependent() const { return isDependent_; }
  void SetIsDependent(bool value) { isDependent_ = value; }

 protected:
  bool lockUpdateSummary_ = false;
  bool isDependent_ = false;
};

class GanttControlChangeTaskWorkVarianceCommand
    : public GanttControlChangeTaskDependentPropertyCustomCommand {
 public:
  using GanttControlChangeTaskDependentPropertyCustomCommand::
      GanttControlChangeTaskDependentPropertyCustomCommand;
  GanttTaskAssignedValue GetAssignedValue() const override {
    return GanttTaskAssignedValue::WorkVariance;
  }
};

class GanttControlChangeTaskPercentCompleteCustomCommand
    : public GanttControlChangeTaskDependentPropertyCustomCommand {
 public:
  using GanttControlChangeTaskDependentPropertyCustomCommand::
      GanttControlChangeTaskDependentPropertyCustomCommand;

 protected:
  void AfterExecute() override;
  // Which of the task's assignments get the value (none for the complete duration).
  virtual bool PassesToAssignment(int32_t resourceUID) const = 0;
  virtual void Propagate() {}
};

class GanttControlChangeTaskPercentCompleteCommand
    : public GanttControlChangeTaskPercentCompleteCustomCommand {
 public:
  using GanttControlChangeTaskPercentCompleteCustomCommand::
      GanttControlChangeTaskPercentCompleteCustomCommand;
  GanttTaskAssignedValue GetAssignedValue() const override {
    return GanttTaskAssignedValue::PercentComplete;
  }

 protected:
  bool PassesToAssignment(int32_t resourceUID) const override { return resourceUID < 0; }
  void Propagate() override;
};

class GanttControlChangeTaskPercentWorkCompleteCommand
    : public GanttControlChangeTaskPercentCompleteCustomCommand {
 public:
  using GanttControlChangeTaskPercentCompleteCustomCommand::
      GanttControlChangeTaskPercentCompleteCustomCommand;
  GanttTaskAssignedValue GetAssignedValue() const override {
    return GanttTaskAssignedValue::PercentWorkComplete;
  }

 protected:
  bool PassesToAssignment(int32_t resourceUID) const override { return resourceUID >= 0; }
  void Propagate() override;
};

// Its value is a duration in thousandths of a minute, no percentage: it passes nothing to
// the assignments.
class GanttControlChangeTaskCompleteDurationCommand
    : public GanttControlChangeTaskPercentCompleteCustomCommand {
 public:
  using GanttControlChangeTaskPercentCompleteCustomCommand::
      GanttControlChangeTaskPercentCompleteCustomCommand;
  GanttTaskAssignedValue GetAssignedValue() const override {
    return GanttTaskAssignedValue::CompleteDuration;
  }

 protected:
  bool PassesToAssignment(int32_t) const override { return false; }
};

class GanttControlChangeTaskDependentPropertyCommand
    : public GanttControlChangeTaskDependentPropertyCustomCommand {
 public:
  using GanttControlChangeTaskDependentPropertyCustomCommand::
      GanttControlChangeTaskDependentPropertyCustomCommand;

  // Makes the dates agree with the duration.
  void RecalculateBounds();

 protected:
  // The dependent before-step: a summary edited directly becomes manually scheduled.
  void BeforeExecute() override;
  // The dependent after-step: roll-up and successors.
  void AfterExecute() override;
  bool IsValueCorrect() override;
  virtual bool IsValueInRange() { return true; }
  void SetConstraint(GanttControlTaskConstraintType type, double date);
  // Runs a dependent start, finish or duration command with this command's lock.
  void DependentStart(const core::Variant& value);
  void DependentFinish(const core::Variant& value);
  void DependentDuration(const core::Variant& value);
  void ApplyMilestone(bool value);
  double GetMinStart();

  double cachedMinStart_ = kNoDate;
};

class GanttControlChangeTaskDurationFormatCommand
    : public GanttControlChangeTaskDependentPropertyCommand {
 public:
  using GanttControlChangeTaskDependentPropertyCommand::
      GanttControlChangeTaskDependentPropertyCommand;
  GanttTaskAssignedValue GetAssignedValue() const override {
    return GanttTaskAssignedValue::DurationFormat;
  }

 protected:
  void BeforeExecute() override;
  void AfterExecute() override;

 private:
  bool isElapsed_ = false;
  bool wasAssigned_ = false;
};

class GanttControlChangeTaskConstraintCommand
    : public GanttControlChangeTaskDependentPropertyCommand {
 public:
  using GanttControlChangeTaskDependentPropertyCommand::
      GanttControlChangeTaskDependentPropertyCommand;

 protected:
  void AfterExecute() override;
};

class GanttControlChangeTaskConstraintTypeCommand : public GanttControlChangeTaskConstraintCommand {
 public:
  using GanttControlChangeTaskConstraintCommand::GanttControlChangeTaskConstraintCommand;
  GanttTaskAssignedValue GetAssignedValue() const override {
    return GanttTaskAssignedValue::ConstraintType;
  }
  bool Enabled() const override;
};

class GanttControlChangeTaskConstraintDateCommand : public GanttControlChangeTaskConstraintCommand {
 public:
  using GanttControlChangeTaskConstraintCommand::GanttControlChangeTaskConstraintCommand;
  GanttTaskAssignedValue GetAssignedValue() const override {
    return GanttTaskAssignedValue::ConstraintDate;
  }
  bool Enabled() const override;
};

class GanttControlChangeTaskTimeBoundsCommand
    : public GanttControlChangeTaskDependentPropertyCommand {
 public:
  using GanttControlChangeTaskDependentPropertyCommand::
      GanttControlChangeTaskDependentPropertyCommand;
  // Only summary and manual tasks may lose their dates.
  bool Enabled() const override;
};

class GanttControlChangeTaskStartCommand : public GanttControlChangeTaskTimeBoundsCommand {
 public:
  using GanttControlChangeTaskTimeBoundsCommand::GanttControlChangeTaskTimeBoundsCommand;
  GanttTaskAssignedValue GetAssignedValue() const override { return GanttTaskAssignedValue::Start; }

 protected:
  void BeforeExecute() override;
  void ChangeValue() override;
  void AfterExecute() override;
  bool IsValueInRange() override;
  core::Variant CorrectValue(const core::Variant& value) override;
};

class GanttControlChangeTaskFinishCommand : public GanttControlChangeTaskTimeBoundsCommand {
 public:
  using GanttControlChangeTaskTimeBoundsCommand::GanttControlChangeTaskTimeBoundsCommand;
  GanttTaskAssignedValue GetAssignedValue() const override {
    return GanttTaskAssignedValue::Finish;
  }

 protected:
  void BeforeExecute() override;
  void AfterExecute() override;

 private:
  void CalculateStartFromFinish();
};

class GanttControlChangeTaskDurationCommand : public GanttControlChangeTaskTimeBoundsCommand {
 public:
  using GanttControlChangeTaskTimeBoundsCommand::GanttControlChangeTaskTimeBoundsCommand;
  GanttTaskAssignedValue GetAssignedValue() const override {
    return GanttTaskAssignedValue::Duration;
  }

 protected:
  void BeforeExecute() override;
  void AfterExecute() override;

 private:
  int64_t oldSeconds_ = 0;
};

// Copies the values of `newTask` into the task; without a new task the task is deleted.
class GanttControlChangeTaskCommand : public GanttControlTaskCustomCommand {
 public:
  GanttControlChangeTaskCommand(GanttControlBase* control, GanttControlTask* task,
                                GanttControlTask* newTask);
  ~GanttControlChangeTaskCommand() override;

 protected:
  void DoExecute() override;

 private:
  std::vector<std::unique_ptr<GanttControlCommand>> commands_;
  GanttControlTask* newTask_;
};

}  // namespace qv::prj
