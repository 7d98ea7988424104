// The scheduling calculators: hierarchy walks over the flat task list, the dependent
// writes through task property commands, the links calculator (starts from links, lags
// and constraints, the late-as-possible bound, link validation) and the summary
// calculator (roll-up of dates, durations, work and percentages, and the spread of a
// summary's percentage over the tasks under it).
#pragma once

#include <cstdint>
#include <vector>

#include "core/strings.h"
#include "core/variant.h"

namespace qv::prj {

class GanttControlBase;
class GanttControlDataModel;
class GanttControlTask;
class GanttControlTasks;

// 0100-01-01 00:00 and 9999-12-31 23:59:59.999: the neutral bounds of the calculators.
inline constexpr double kEarliestDate = -657434.0;
inline constexpr double kLatestDate = 2958465.99999999;

class TaskCalculator {
 public:
  TaskCalculator(GanttControlBase* control, GanttControlTask* task)
      : control_(control), task_(task) {}
  TaskCalculator(const TaskCalculator&) = delete;
  TaskCalculator& operator=(const TaskCalculator&) = delete;
  virtual ~TaskCalculator() = default;

  GanttControlBase* Control() const { return control_; }
  GanttControlTask* Task() const { return task_; }
  GanttControlDataModel& DataModel() const;
  virtual void Calculate() = 0;

  // Dependent writes: each runs the matching task property command marked dependent.
  static void SetStart(GanttControlBase* control, GanttControlTask* task, double value);
  static void SetFinish(GanttControlBase* control, GanttControlTask* task, double value);
  static void SetDuration(GanttControlBase* control, GanttControlTask* task,
                          const core::String& value);
  static void SetCompleteDuration(GanttControlBase* control, GanttControlTask* task, int32_t value);
  static void SetWorkVariance(GanttControlBase* control, GanttControlTask* task, double value);
  static void SetPercentComplete(GanttControlBase* control, GanttControlTask* task,
                                 const core::Variant& value);
  static void SetPercentWorkComplete(GanttControlBase* control, GanttControlTask* task,
                                     const core::Variant& value);
  // Clears the constraint type and date (commands not marked dependent).
  static void ResetConstraint(GanttControlBase* control, GanttControlTask* task);

  static void UpdateDuration(GanttControlBase* control, GanttControlTask* task);
  static void UpdateCompleteDuration(GanttControlBase* control, GanttControlTask* task);
  // Returns the value computed (0 when nothing was written).
  static double UpdateWorkVariance(GanttControlBase* control, GanttControlTask* task);

  static double CalculateBasicStart(const GanttControlTask* task);
  static GanttControlTask* GetSummary(const GanttControlTask* task);
  static bool IsSummary(const GanttControlTask* task);
  // Ordered by ID.
  static std::vector<GanttControlTask*> GetSubTasks(const GanttControlTask* summary,
                                                    bool includeBlanks, bool recursive);

  static bool AllowLink(GanttControlTask* task, GanttControlTask* predecessor);
  static bool AllowLink(GanttControlTask* task, int32_t predecessorUID);

 private:
  GanttControlBase* control_;
  GanttControlTask* task_;
};

class DependentLinksCalculator : public TaskCalculator {
 public:
  using TaskCalculator::TaskCalculator;
  // Schedules every successor of the task.
  void Calculate() override;

  static void CalculateLink(GanttControlBase* control, GanttControlTask* task, bool force);
  static double CalculateMinStart(GanttControlTask* task);
  static void UpdateTaskStart(GanttControlBase* control, GanttControlTask* task);
  static bool CheckLinks(GanttControlTask* task);
  // Applies links and constraints to a start and finish (shared with the constraint
  // commands).
  static void ResolveStartAndFinish(GanttControlTask* task, double& start, double& finish);
  // Moves every as-late-as-possible task to its minimum start when that changed.
  static void RefreshLateAsPossibleTasks(GanttControlBase* control, GanttControlDataModel& model);
};

class DependentSummaryCalculator : public TaskCalculator {
 public:
  using TaskCalculator::TaskCalculator;
  // The dates of the nearest auto-scheduled summary above the task.
  void Calculate() override;

  static void CalculateSummaryStartAndFinish(GanttControlBase* control, GanttControlTask* summary);
  // After a load: gives every automatically scheduled summary the start, finish and
  // duration its file left out, from its subtasks, through the task setters (no commands,
  // no history) in one pass over the rows; values the file gives are kept.
  static void RollUpLoadedSummaries(GanttControlTasks& tasks);
  static void UpdateSummary(GanttControlBase* control, GanttControlTask* summary);
  static void CalculateSummaryCompleteDuration(GanttControlBase* control,
                                               GanttControlTask* summary);
  static void CalculateSummaryWorkVariance(GanttControlBase* control, GanttControlTask* summary);
  static void UpdateSummaryPercentComplete(GanttControlBase* control, GanttControlTask* summary);
  static void UpdateSummaryPercentWorkComplete(GanttControlBase* control,
                                               GanttControlTask* summary);
  static void CalculateParentSummaryPercentComplete(GanttControlBase* control,
                                                    GanttControlTask* task);
  static void CalculateParentSummaryPercentWorkComplete(GanttControlBase* control,
                                                        GanttControlTask* task);
  // Spread the summary's percentage over the leaves of its block.
  static void CalculateSummaryPercentComplete(GanttControlBase* control, GanttControlTask* summary);
  static void CalculateSummaryPercentWorkComplete(GanttControlBase* control,
                                                  GanttControlTask* summary);
};

// Task order for lists: a task with a start first, then by start, then by the real
// duration (shorter first); and by ID.
int TaskStartCompare(const GanttControlTask* a, const GanttControlTask* b);
int TaskIDCompare(const GanttControlTask* a, const GanttControlTask* b);

// The follow-up scheduling of a changed task (roll-up into its summaries when
// `updateSummary`, then its successors). Runs from one work list per control, so a
// change spreading along a long chain or outline keeps the native stack flat; an
// after-step met while the list is being worked appends to it.
void ScheduleDependents(GanttControlBase* control, GanttControlTask* task, bool updateSummary);

}  // namespace qv::prj
