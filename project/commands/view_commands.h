// The Duration cell of the chart sheet: "3 wks", "2", "1.5 ed?" typed into the cell
// become the task's duration format, duration and estimated flag in one edit.
#pragma once

#include "project/commands/task_commands.h"

namespace qv::prj {

class GanttControlChangeTaskDurationValueCommand : public GanttControlChangeTaskPropertyCommand {
 public:
  GanttControlChangeTaskDurationValueCommand(GanttControlBase* control, GanttControlTask* task,
                                             core::Variant newValue);
  GanttTaskAssignedValue GetAssignedValue() const override { return kNoTaskAssignedValue; }
  bool HasHistoryItem() const override { return false; }
  bool IsAssignedValueTracked() const override { return false; }

  const core::Variant& Duration() const { return duration_; }
  DurationFormatCode DurationFormat() const { return durationFormat_; }
  bool Estimated() const { return estimated_; }

 protected:
  void BeforeExecute() override;
  void ChangeValue() override;

 private:
  core::Variant duration_ = core::Variant::Null();
  DurationFormatCode durationFormat_ = 0;
  bool estimated_ = false;
};

}  // namespace qv::prj
