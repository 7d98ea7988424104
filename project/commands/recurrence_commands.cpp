// The recurrence-pattern command.
#include "project/commands/recurrence_commands.h"

#include "project/model/gantt_control_base.h"

namespace qv::prj {

void GanttControlChangeRecurrenceInfoHistoryItem::DoRedo() {
  task_->RecurrencePattern()->GetData(oldValue_);
  task_->RecurrencePattern()->SetData(newValue_);
}

void GanttControlChangeRecurrenceInfoHistoryItem::DoUndo() {
  task_->RecurrencePattern()->SetData(oldValue_);
}

GanttControlChangeTaskRecurrencePatternCommand::GanttControlChangeTaskRecurrencePatternCommand(
    GanttControlBase* control, GanttControlTask* task, const GanttControlRecurrencePattern* pattern)
    : GanttControlTaskCommand(control, task) {
  if (pattern) pattern->GetData(newValue_);
}

bool GanttControlChangeTaskRecurrencePatternCommand::Enabled() const {
  if (!GanttControlCommand::Enabled()) return false;
  if (newValue_.IsEmpty != !task_->IsRecurrencePattern()) return true;
  return !newValue_.IsEmpty && !task_->RecurrencePattern()->IsEqual(newValue_);
}

void GanttControlChangeTaskRecurrencePatternCommand::DoExecute() {
  RecordAndExecute(Control(), std::make_unique<GanttControlChangeRecurrenceInfoHistoryItem>(
                                  &Control()->History(), task_, newValue_));
}

void GanttControlChangeTaskRecurrencePatternCommand::AfterExecute() {
  GanttControlChangeTaskCalendarUIDCommand(Control(), task_,
                                           task_->RecurrencePattern()->CalendarUID())
      .Execute();
}

}  // namespace qv::prj
