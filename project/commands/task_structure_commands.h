// Commands that change the shape of the task list: a blank row made a task, the
// scheduling mode, the summary flag, indent and outdent with the subtree, delete with the
// subtree, its outside links and its assignments, and move with the subtree.
#pragma once

#include <cstdint>
#include <vector>

#include "project/commands/task_commands.h"

namespace qv::prj {

class GanttControlSetTaskNotNullCommand : public GanttControlTaskCustomCommand {
 public:
  using GanttControlTaskCustomCommand::GanttControlTaskCustomCommand;
  bool Enabled() const override;

 protected:
  void BeforeExecute() override;
  void DoExecute() override;
  void AfterExecute() override;
};

class GanttControlSetTaskModeCommand : public GanttControlTaskCommand {
 public:
  using GanttControlTaskCommand::GanttControlTaskCommand;
  bool Enabled() const override;
  bool LockUpdateSummary() const { return lockUpdateSummary_; }
  void SetLockUpdateSummary(bool value) { lockUpdateSummary_ = value; }

 protected:
  virtual bool Mode() const { return false; }
  void DoExecute() override;

  bool lockUpdateSummary_ = false;
};

class GanttControlSetTaskManuallyScheduleModeCommand : public GanttControlSetTaskModeCommand {
 public:
  using GanttControlSetTaskModeCommand::GanttControlSetTaskModeCommand;

 protected:
  bool Mode() const override { return true; }
};

class GanttControlSetTaskAutoScheduleModeCommand : public GanttControlSetTaskModeCommand {
 public:
  using GanttControlSetTaskModeCommand::GanttControlSetTaskModeCommand;

 protected:
  void DoExecute() override;
};

// Moves an auto-scheduled task to its earliest start (a summary: its roll-up).
void RescheduleAutoTask(GanttControlBase* control, GanttControlTask* task, bool updateSummary);

// Manual from a Boolean, or from a text compared with the caption "Manually Scheduled".
class GanttControlChangeTaskManualCommand
    : public GanttControlChangeTaskDependentPropertyCustomCommand {
 public:
  using GanttControlChangeTaskDependentPropertyCustomCommand::
      GanttControlChangeTaskDependentPropertyCustomCommand;
  GanttTaskAssignedValue GetAssignedValue() const override {
    return GanttTaskAssignedValue::Manual;
  }
  bool HasHistoryItem() const override { return false; }

 protected:
  void ChangeValue() override;
};

class GanttControlChangeTaskSummaryCommand : public GanttControlChangeTaskFieldCommand {
 public:
  GanttControlChangeTaskSummaryCommand(GanttControlBase* control, GanttControlTask* task,
                                       core::Variant newValue)
      : GanttControlChangeTaskFieldCommand(control, task, std::move(newValue),
                                           GanttTaskAssignedValue::Summary) {}

 protected:
  void AfterExecute() override;
};

class GanttControlChangeTaskOutlineLevelCommand
    : public GanttControlChangeTaskDependentPropertyCustomCommand {
 public:
  using GanttControlChangeTaskDependentPropertyCustomCommand::
      GanttControlChangeTaskDependentPropertyCustomCommand;
  GanttTaskAssignedValue GetAssignedValue() const override {
    return GanttTaskAssignedValue::OutlineLevel;
  }

 protected:
  void BeforeExecute() override;
  void AfterExecute() override;
  // The nearest row above that is not blank and not deeper than the task.
  GanttControlTask* PreviousTask() const;
  // Raises the outline circular-relationship error when a link of the summary fails.
  static void CheckSummaryLinks(GanttControlTask* summary);
  void MakeSummary(GanttControlTask* task, bool value);

  GanttControlTask* previousSummary_ = nullptr;
};

class GanttControlIncreaseTaskOutlineLevelCommand : public GanttControlChangeTaskOutlineLevelCommand {
 public:
  GanttControlIncreaseTaskOutlineLevelCommand(GanttControlBase* control, GanttControlTask* task);
  bool Enabled() const override;

 protected:
  void BeforeExecute() override;
  void AfterExecute() override;

 private:
  std::vector<GanttControlTask*> subTasks_;
};

class GanttControlDecreaseTaskOutlineLevelCommand : public GanttControlChangeTaskOutlineLevelCommand {
 public:
  GanttControlDecreaseTaskOutlineLevelCommand(GanttControlBase* control, GanttControlTask* task);
  bool Enabled() const override;

 protected:
  void BeforeExecute() override;
  void AfterExecute() override;
};

class GanttControlDeleteTaskCommand : public GanttControlTaskCustomCommand {
 public:
  using GanttControlTaskCustomCommand::GanttControlTaskCustomCommand;
  bool Enabled() const override;
  void SetRaiseConfirmation(bool value) { raiseConfirmation_ = value; }
  bool IsLast() const { return isLast_; }

 protected:
  void BeginUpdate() override;
  void EndUpdate() override;
  void BeforeExecute() override;
  void DoExecute() override;
  void AfterExecute() override;

 private:
  bool executeNeeded_ = false;
  bool isLast_ = false;
  GanttControlTask* parentSummary_ = nullptr;
  bool raiseConfirmation_ = true;
};

class GanttControlMoveTaskCommand : public GanttControlTaskCustomCommand {
 public:
  GanttControlMoveTaskCommand(GanttControlBase* control, GanttControlTask* task,
                              int32_t newIndex, int32_t outlineLevel)
      : GanttControlTaskCustomCommand(control, task),
        newIndex_(newIndex),
        outlineLevel_(outlineLevel) {}

 protected:
  void BeforeExecute() override;
  void DoExecute() override;
  void AfterExecute() override;

 private:
  void CheckPosition(GanttControlTask* task);

  int32_t newIndex_;
  GanttControlTask* oldSummary_ = nullptr;
  int32_t outlineLevel_;
};

// Removes the trailing blank rows of the task list, undoably.
void RemoveTrailingBlankTasks(GanttControlBase* control);

}  // namespace qv::prj
