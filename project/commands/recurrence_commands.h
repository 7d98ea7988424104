// Recurring tasks: the occurrences calculator (the dates a recurrence pattern gives and
// the summary line of the recurring-task dialog) and the recurrence-pattern command, which
// stores a pattern with undo and rebuilds the occurrence subtasks of the task.
#pragma once

#include <vector>

#include "project/commands/task_commands.h"
#include "project/model/recurrence_pattern.h"

namespace qv::prj {

class GanttControlCalendar;

// The daily working-day and the weekly searches give up after this many days without a
// match; the series ends there.
inline constexpr int32_t kOccurrenceSearchDays = 3653;

class GanttControlOccurrencesCalculator {
 public:
  // The calendar of the pattern's CalendarUID when the data model has it, else the task's.
  explicit GanttControlOccurrencesCalculator(const GanttControlTask* recurringTask);

  // The occurrence dates of the task's pattern; empty unless IsRecurrencePattern.
  static std::vector<double> GetOccurrences(const GanttControlTask* recurringTask);
  // "This task occurs N times between <start> and <end>."; empty unless IsRecurrencePattern.
  static core::String GetDescription(const GanttControlTask* recurringTask);

  // The dates of a pattern over a calendar and a first day of the week (0 Sunday to 6
  // Saturday), whatever task carries it; empty for an invalid pattern. Daily and weekly
  // dates keep the start's time of day, monthly and yearly ones are whole days.
  static std::vector<double> Calculate(const GanttControlRecurrencePatternData& pattern,
                                       const GanttControlCalendar* calendar, int32_t weekStart);
  static bool IsValid(const GanttControlRecurrencePatternData& pattern);
  static core::String Describe(const GanttControlRecurrencePatternData& pattern,
                               const std::vector<double>& occurrences);

 private:
  const GanttControlCalendar* calendar_ = nullptr;
  const GanttControlTask* recurringTask_;
};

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
  GanttControlChangeTaskRecurrencePatternCommand(GanttControlBase* control, GanttControlTask* task,
                                                 const GanttControlRecurrencePatternData& data)
      : GanttControlTaskCommand(control, task), newValue_(data) {}
  bool Enabled() const override;

 protected:
  void DoExecute() override;
  // The task takes the pattern's calendar; its occurrence subtasks are rewritten in row
  // order, new ones inserted below them and the rest deleted; then one roll-up.
  void AfterExecute() override;

 private:
  // The rows below the task that are its occurrences, in row order.
  std::vector<GanttControlTask*> ExistingOccurrences() const;
  void WriteOccurrence(GanttControlTask* occurrence, double date, int32_t number);

  GanttControlRecurrencePatternData newValue_;
};

}  // namespace qv::prj
