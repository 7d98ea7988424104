// Changing a task's recurrence pattern, undoably: the pattern is stored and the task
// takes the pattern's calendar.
#pragma once

#include "project/commands/task_commands.h"
#include "project/model/recurrence_pattern.h"

namespace qv::prj {

class GanttControlChangeRecurrenceInfoHistoryItem : public GanttControlTaskHistoryItem {
 public:
  GanttControlChangeRecurrenceInfoHistoryItem(GanttControlHistory* history, GanttControlTask* task,
                                              const GanttControlRecurrencePatternData& newValue)
      : GanttControlTaskHistoryItem(history, task), newValue_(newValue) {}

 protected:
  void DoRedo() override;
  void DoUndo() override;

 private:
  GanttControlRecurrencePatternData newValue_;
  GanttControlRecurrencePatternData oldValue_;
};

class GanttControlChangeTaskRecurrencePatternCommand : public GanttControlTaskCommand {
 public:
  // Takes a snapshot of the pattern.
  GanttControlChangeTaskRecurrencePatternCommand(GanttControlBase* control, GanttControlTask* task,
                                                 const GanttControlRecurrencePattern* pattern);
  bool Enabled() const override;

 protected:
  void DoExecute() override;
  void AfterExecute() override;

 private:
  GanttControlRecurrencePatternData newValue_;
};

}  // namespace qv::prj
