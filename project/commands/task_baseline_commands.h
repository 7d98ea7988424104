// Task baseline commands: setting baseline N of a task creates it whole from the task's
// current values or updates its eight plan values one undoable step each.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "project/commands/task_commands.h"

namespace qv::prj {

// The eight values the set-baseline command keeps up to date, in update order.
enum class GanttTaskBaselineMember : uint8_t {
  Start,
  Finish,
  Duration,
  DurationFormat,
  Estimated,
  BudgetedCostOfWorkPerformed,
  BudgetedCostOfWorkScheduled,
  Cost
};
inline constexpr int kTaskBaselineMemberCount = 8;

class GanttControlTaskBaselineHistoryItem : public GanttControlHistoryItem {
 public:
  GanttControlTaskBaselineHistoryItem(GanttControlHistory* history,
                                      GanttControlTaskBaseline* baseline,
                                      GanttTaskBaselineMember member)
      : GanttControlHistoryItem(history), baseline_(baseline), member_(member) {}
  GanttControlTaskBaseline* Baseline() const { return baseline_; }
  GanttTaskBaselineMember Member() const { return member_; }

 protected:
  GanttControlTaskBaseline* baseline_;
  GanttTaskBaselineMember member_;
};

// Undo clears the bit that the update newly set.
class GanttControlTaskBaselineSetAssignedValueHistoryItem
    : public GanttControlTaskBaselineHistoryItem {
 public:
  using GanttControlTaskBaselineHistoryItem::GanttControlTaskBaselineHistoryItem;

 protected:
  void DoUndo() override;
};

// Redo clears the bit (the value is kept); undo writes the kept value back, which sets
// the bit again, so an undone update loses nothing at the next save.
class GanttControlTaskBaselineResetAssignedValueHistoryItem
    : public GanttControlTaskBaselineHistoryItem {
 public:
  using GanttControlTaskBaselineHistoryItem::GanttControlTaskBaselineHistoryItem;

 protected:
  void DoRedo() override;
  void DoUndo() override;

 private:
  bool wasAssigned_ = false;
};

// Old and new value of one baseline member; a null value is not written.
class GanttControlChangeTaskBaselinePropertyHistoryItem
    : public GanttControlTaskBaselineHistoryItem {
 public:
  using GanttControlTaskBaselineHistoryItem::GanttControlTaskBaselineHistoryItem;
  void SetNewValue(const core::Variant& value) { newValue_ = value; }

 protected:
  void DoRedo() override;
  void DoUndo() override;

 private:
  core::Variant newValue_ = core::Variant::Null();
  core::Variant oldValue_ = core::Variant::Null();
};

// Brings one member of an existing baseline to the task's value, or clears it when the
// task lacks the value.
class GanttControlTaskBaselineUpdatePropertyCommand : public GanttControlTaskCustomCommand {
 public:
  GanttControlTaskBaselineUpdatePropertyCommand(GanttControlBase* control, GanttControlTask* task,
                                                GanttControlTaskBaseline* baseline,
                                                GanttTaskBaselineMember member)
      : GanttControlTaskCustomCommand(control, task), baseline_(baseline), member_(member) {}
  GanttControlTaskBaseline* Baseline() const { return baseline_; }
  // Editable, and the baseline and the task differ in the value or in having it.
  bool Enabled() const override;

 protected:
  void DoExecute() override;

 private:
  GanttControlTaskBaseline* baseline_;
  GanttTaskBaselineMember member_;
};

class GanttControlTaskSetBaselineCommand : public GanttControlTaskCustomCommand {
 public:
  GanttControlTaskSetBaselineCommand(GanttControlBase* control, GanttControlTask* task,
                                     int32_t number);
  ~GanttControlTaskSetBaselineCommand() override;
  // Editable and not a blank row; an existing baseline also needs a member to update.
  bool Enabled() const override;

 protected:
  void DoExecute() override;

 private:
  GanttControlTaskBaseline* baseline_;
  std::vector<std::unique_ptr<GanttControlTaskBaselineUpdatePropertyCommand>> commands_;
  int32_t number_;
};

}  // namespace qv::prj
