// Tasks: the task element with its fields and assigned bits, its lazily made lists
// (baselines, custom field values, outline codes, predecessor links, timephased data),
// its recurrence pattern and the values it derives (real calendar and duration, the
// duration's display text, hint lines, resources), and the data model's task list,
// which always starts with the root task (UID 0, outline level 0, a summary) standing
// for the whole project, and keeps the successor cache and the late-as-possible tasks.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "core/strings.h"
#include "core/variant.h"
#include "project/model/baselines.h"
#include "project/model/enterprise_attributes.h"
#include "project/model/extended_attributes.h"
#include "project/model/model_element.h"
#include "project/model/outline_codes.h"
#include "project/model/recurrence_pattern.h"
#include "project/model/task_links.h"
#include "project/model/timephased_data.h"

namespace qv::prj {

enum class GanttControlTaskConstraintType : uint8_t {
  AsSoonAsPossible,
  AsLateAsPossible,
  MustStartOn,
  MustFinishOn,
  StartNoEarlierThan,
  StartNoLaterThan,
  FinishNoEarlierThan,
  FinishNoLaterThan
};

enum class GanttControlTaskCommitmentType : uint8_t {
  TheTaskHasNoDeliverableOrDependencyOnDeliverable,
  TheTaskHasOnAssociatedDeliverable,
  TheTaskHasDependencyOnAnAssociatedDeliverable
};

enum class GanttTaskAssignedValue : uint8_t {
  Active,
  ActualCost,
  ActualDuration,
  ActualFinish,
  ActualOvertimeCost,
  ActualOvertimeWork,
  ActualOvertimeWorkProtected,
  ActualStart,
  ActualWork,
  ActualWorkProtected,
  ACWP,
  BudgetedCostOfWorkPerformed,
  BudgetedCostOfWorkScheduled,
  CalendarUID,
  CommitmentFinish,
  CommitmentStart,
  CommitmentType,
  CompleteDuration,
  ConstraintDate,
  ConstraintType,
  Contact,
  Cost,
  Critical,
  CV,
  Deadline,
  DisplayAsSummary,
  DisplayOnTimeline,
  Duration,
  DurationFormat,
  EarlyFinish,
  EarlyStart,
  EarnedValueMethod,
  EffortDriven,
  Estimated,
  ExternalTask,
  ExternalTaskProject,
  Finish,
  FinishSlack,
  FinishVariance,
  FixedCost,
  FixedCostAccrual,
  FreeformDurationFormat,
  FreeSlack,
  GUID,
  HideBar,
  Hyperlink,
  HyperlinkAddress,
  HyperlinkSubAddress,
  IgnoreResourceCalendar,
  Blank,
  Published,
  Subproject,
  SubprojectReadOnly,
  LateFinish,
  LateStart,
  LevelAssignments,
  LevelingCanSplit,
  LevelingDelay,
  LevelingDelayFormat,
  Manual,
  ManualDuration,
  ManualFinish,
  ManualStart,
  Milestone,
  Name,
  NoteContainsObjects,
  Notes,
  OutlineLevel,
  OutlineNumber,
  OverAllocated,
  OvertimeCost,
  OvertimeWork,
  PercentComplete,
  PercentWorkComplete,
  PhysicalPercentComplete,
  PreLeveledFinish,
  PreLeveledStart,
  Priority,
  Recurring,
  RegularWork,
  RemainingCost,
  RemainingDuration,
  RemainingOvertimeCost,
  RemainingOvertimeWork,
  RemainingWork,
  Resume,
  ResumeValid,
  Rollup,
  Start,
  StartSlack,
  StartVariance,
  StatusManager,
  Stop,
  SubprojectName,
  Summary,
  TotalSlack,
  Type,
  WBS,
  WBSLevel,
  Work,
  WorkVariance,
  Baselines,
  ExtendedAttributes,
  EnterpriseExtendedAttributes,
  OutlineCodes,
  PredecessorLinks,
  TimephasedDataItems,
};
inline constexpr size_t kGanttTaskAssignedValueCount = 107;
static_assert(static_cast<size_t>(GanttTaskAssignedValue::TimephasedDataItems) + 1 ==
              kGanttTaskAssignedValueCount);

// The task's plain fields in declaration order. A: assigned field (name, type, default);
// R: real, compared with the same-value test; S: assigned, with a setter of its own (the
// root-task rules, the late-as-possible registry, the duration display cache).
#define QV_PRJ_TASK_FIELDS(FIELD, REAL, SPECIAL)                                          \
  FIELD(Active, bool, false)                                                              \
  REAL(ActualCost)                                                                        \
  FIELD(ActualDuration, core::String, )                                                   \
  FIELD(ActualFinish, double, 0)                                                          \
  REAL(ActualOvertimeCost)                                                                \
  FIELD(ActualOvertimeWork, core::String, )                                               \
  FIELD(ActualOvertimeWorkProtected, core::String, )                                      \
  FIELD(ActualStart, double, 0)                                                           \
  FIELD(ActualWork, core::String, )                                                       \
  FIELD(ActualWorkProtected, core::String, )                                              \
  REAL(ACWP)                                                                              \
  REAL(BudgetedCostOfWorkPerformed)                                                       \
  REAL(BudgetedCostOfWorkScheduled)                                                       \
  FIELD(CalendarUID, int32_t, 0)                                                          \
  FIELD(CommitmentFinish, double, 0)                                                      \
  FIELD(CommitmentStart, double, 0)                                                       \
  FIELD(CommitmentType, GanttControlTaskCommitmentType,                                   \
        GanttControlTaskCommitmentType::TheTaskHasNoDeliverableOrDependencyOnDeliverable) \
  FIELD(CompleteDuration, int32_t, 0)                                                     \
  FIELD(ConstraintDate, double, 0)                                                        \
  SPECIAL(ConstraintType, GanttControlTaskConstraintType,                                 \
          GanttControlTaskConstraintType::AsSoonAsPossible)                               \
  FIELD(Contact, core::String, )                                                          \
  REAL(Cost)                                                                              \
  FIELD(Critical, bool, false)                                                            \
  REAL(CV)                                                                                \
  FIELD(Deadline, double, 0)                                                              \
  FIELD(DisplayAsSummary, bool, false)                                                    \
  FIELD(DisplayOnTimeline, bool, false)                                                   \
  SPECIAL(Duration, core::String, )                                                       \
  SPECIAL(DurationFormat, DurationFormatCode, 0)                                          \
  FIELD(EarlyFinish, double, 0)                                                           \
  FIELD(EarlyStart, double, 0)                                                            \
  FIELD(EarnedValueMethod, GanttControlTaskEarnedValueMethod,                             \
        GanttControlTaskEarnedValueMethod::UseComplete)                                   \
  FIELD(EffortDriven, bool, false)                                                        \
  FIELD(Estimated, bool, false)                                                           \
  FIELD(ExternalTask, bool, false)                                                        \
  FIELD(ExternalTaskProject, core::String, )                                              \
  SPECIAL(Finish, double, 0)                                                              \
  FIELD(FinishSlack, int32_t, 0)                                                          \
  FIELD(FinishVariance, int32_t, 0)                                                       \
  REAL(FixedCost)                                                                         \
  FIELD(FixedCostAccrual, int32_t, 0)                                                     \
  FIELD(FreeformDurationFormat, DurationFormatCode, 0)                                    \
  FIELD(FreeSlack, int32_t, 0)                                                            \
  FIELD(GUID, core::String, )                                                             \
  FIELD(HideBar, bool, false)                                                             \
  FIELD(Hyperlink, core::String, )                                                        \
  FIELD(HyperlinkAddress, core::String, )                                                 \
  FIELD(HyperlinkSubAddress, core::String, )                                              \
  FIELD(IgnoreResourceCalendar, bool, false)                                              \
  SPECIAL(Blank, bool, false)                                                             \
  FIELD(Published, bool, false)                                                           \
  FIELD(Subproject, bool, false)                                                          \
  FIELD(SubprojectReadOnly, bool, false)                                                  \
  FIELD(LateFinish, double, 0)                                                            \
  FIELD(LateStart, double, 0)                                                             \
  FIELD(LevelAssignments, bool, false)                                                    \
  FIELD(LevelingCanSplit, bool, false)                                                    \
  FIELD(LevelingDelay, int32_t, 0)                                                        \
  FIELD(LevelingDelayFormat, DurationFormatCode, 0)                                       \
  FIELD(Manual, bool, false)                                                              \
  FIELD(ManualDuration, core::String, )                                                   \
  FIELD(ManualFinish, double, 0)                                                          \
  FIELD(ManualStart, double, 0)                                                           \
  FIELD(Milestone, bool, false)                                                           \
  FIELD(Name, core::String, )                                                             \
  FIELD(NoteContainsObjects, bool, false)                                                 \
  FIELD(Notes, core::String, )                                                            \
  SPECIAL(OutlineLevel, int32_t, 0)                                                       \
  FIELD(OutlineNumber, core::String, )                                                    \
  FIELD(OverAllocated, bool, false)                                                       \
  REAL(OvertimeCost)                                                                      \
  FIELD(OvertimeWork, core::String, )                                                     \
  FIELD(PercentComplete, int32_t, 0)                                                      \
  FIELD(PercentWorkComplete, int32_t, 0)                                                  \
  FIELD(PhysicalPercentComplete, int32_t, 0)                                              \
  FIELD(PreLeveledFinish, double, 0)                                                      \
  FIELD(PreLeveledStart, double, 0)                                                       \
  FIELD(Priority, int32_t, 0)                                                             \
  FIELD(Recurring, bool, false)                                                           \
  FIELD(RegularWork, core::String, )                                                      \
  REAL(RemainingCost)                                                                     \
  FIELD(RemainingDuration, core::String, )                                                \
  REAL(RemainingOvertimeCost)                                                             \
  FIELD(RemainingOvertimeWork, core::String, )                                            \
  FIELD(RemainingWork, core::String, )                                                    \
  FIELD(Resume, double, 0)                                                                \
  FIELD(ResumeValid, bool, false)                                                         \
  FIELD(Rollup, bool, false)                                                              \
  SPECIAL(Start, double, 0)                                                               \
  FIELD(StartSlack, int32_t, 0)                                                           \
  FIELD(StartVariance, int32_t, 0)                                                        \
  FIELD(StatusManager, core::String, )                                                    \
  FIELD(Stop, double, 0)                                                                  \
  FIELD(SubprojectName, core::String, )                                                   \
  SPECIAL(Summary, bool, false)                                                           \
  FIELD(TotalSlack, int32_t, 0)                                                           \
  FIELD(Type, GanttControlTaskType, GanttControlTaskType::FixedUnits)                     \
  FIELD(WBS, core::String, )                                                              \
  FIELD(WBSLevel, core::String, )                                                         \
  FIELD(Work, core::String, )                                                             \
  REAL(WorkVariance)

class GanttControlTasks;
class GanttControlTaskBaselines;
class GanttControlTaskExtendedAttributeValues;

// The default bar colour.
inline constexpr uint32_t kGanttControlDefaultColor = 0x20000000;

class GanttControlTask : public GanttControlModelUIDElement {
 public:
  ~GanttControlTask() override;

  // A task owned by `owner` with UID 0, outline level 0 and Summary set; the caller adds it.
  static std::unique_ptr<GanttControlTask> RootTask(GanttControlModelElementList* owner);

  GanttControlTasks* Owner() const;
  // The task's position in its list; writing moves it there.
  int32_t ID() const { return Index(); }
  void SetID(int32_t value) { SetIndex(value); }
  // Marks the new UID's successors out of date.
  void SetUID(int32_t uid) override;

#define QV_PRJ_TASK_A(N, T, D)                                                 \
  const T& N() const {                                                         \
    return fields_.N;                                                          \
  }                                                                            \
  void Set##N(const T& value) {                                                \
    SetAssigned(assignedValues_, GanttTaskAssignedValue::N, fields_.N, value); \
  }
#define QV_PRJ_TASK_R(N)                                                           \
  double N() const {                                                               \
    return fields_.N;                                                              \
  }                                                                                \
  void Set##N(double value) {                                                      \
    SetAssignedReal(assignedValues_, GanttTaskAssignedValue::N, fields_.N, value); \
  }
#define QV_PRJ_TASK_S(N, T, D) \
  const T& N() const {         \
    return fields_.N;          \
  }
  QV_PRJ_TASK_FIELDS(QV_PRJ_TASK_A, QV_PRJ_TASK_R, QV_PRJ_TASK_S)
#undef QV_PRJ_TASK_A
#undef QV_PRJ_TASK_R
#undef QV_PRJ_TASK_S

  // The root task (UID 0) keeps level 0; a blank row at least level 0; any other task at
  // least level 1.
  void SetOutlineLevel(int32_t value);
  // The root task stays a summary.
  void SetSummary(bool value);
  void SetBlank(bool value);
  // Keeps the list's late-as-possible tasks in step.
  void SetConstraintType(const GanttControlTaskConstraintType& value);
  // These four empty the duration display cache when they change something.
  void SetDuration(const core::String& value);
  void SetDurationFormat(const DurationFormatCode& value);
  void SetStart(const double& value);
  void SetFinish(const double& value);

  // Without bits: stored and notified when they differ.
  uint32_t Color() const {
    return color_;
  }
  void SetColor(uint32_t value) {
    SetPlain(color_, value);
  }
  double Created() const {
    return created_;
  }
  void SetCreated(double value) {
    SetPlain(created_, value);
  }

  // Lists made on first read, which sets their bit (without a notification); writing
  // copies the given list, null frees it.
  GanttControlTaskBaselines* Baselines();
  void SetBaselines(const GanttControlTaskBaselines* value);
  GanttControlTaskExtendedAttributeValues* ExtendedAttributes();
  void SetExtendedAttributes(const GanttControlTaskExtendedAttributeValues* value);
  GanttControlEnterpriseExtendedAttributes* EnterpriseExtendedAttributes();
  void SetEnterpriseExtendedAttributes(const GanttControlEnterpriseExtendedAttributes* value);
  GanttControlOutlineCodeReferences* OutlineCodes();
  void SetOutlineCodes(const GanttControlOutlineCodeReferences* value);
  GanttControlTaskPredecessorLinks* PredecessorLinks();
  void SetPredecessorLinks(const GanttControlTaskPredecessorLinks* value);
  GanttControlTimephasedDataItems* TimephasedDataItems();
  void SetTimephasedDataItems(const GanttControlTimephasedDataItems* value);
  // Always present; changed through its own setters or Assign.
  GanttControlRecurrencePattern* RecurrencePattern() const {
    return recurrencePattern_.get();
  }

  // The successor cache: the tasks whose links name this task, valid while the task list
  // does not hold this task's UID as out of date (GanttControlTasks::UpdateTaskLinks).
  const std::vector<GanttControlTask*>& Links() const {
    return links_;
  }

  // The calendar CalendarUID names when it is set and exists, else the data model's
  // active calendar.
  GanttControlCalendar* RealCalendar() const;
  // Duration when set; else the working time from Start to Finish on the real calendar
  // when both are set; else empty.
  core::String RealDuration() const;
  // Manual when set, else the project's MarkNewTasksAsManuallyScheduled.
  bool RealManual() const;
  // DurationFormat when set, else the project's (7, days, when it has none).
  DurationFormatCode GetRealDurationFormat() const;
  int32_t GetRealPercentComplete() const;
  int32_t GetRealPercentWorkComplete() const;
  // "2.5 days", kept until Start, Finish, Duration or DurationFormat change. Throws
  // "Invalid duration format" for a format that is no unit, and a malformed duration as
  // the duration text does.
  core::Variant DurationAsDisplayValue() const;
  // Hint lines of the task's bar: "Duration: 2 days", "Task Start: <short date-time>",
  // "Task Finish: ...", "% Complete: 40%" (the last three empty without the value).
  core::String GetDurationInfo() const;
  core::String GetStartInfo() const;
  core::String GetFinishInfo() const;
  core::String GetPercentCompleteInfo() const;
  // Not blank, recurring, a summary, with a pattern that is not empty.
  bool IsRecurrencePattern() const;
  // The UIDs of the existing resources (other than UID 0) the task's assignments name,
  // in first-seen order; their names; the names joined by the list separator and a space.
  std::vector<int32_t> Resources() const;
  std::vector<core::String> ResourceNames() const;
  core::String ResourceName() const;

  bool IsValueAssigned(GanttTaskAssignedValue value) const {
    return assignedValues_.Contains(value);
  }
  // Clears the bit; for a list's bit the list is freed too.
  void ResetValue(GanttTaskAssignedValue value);
  // Sets a plain field's bit again through its setter, keeping the stored value (the undo
  // of a clear); nothing for a list's bit.
  void RestoreValue(GanttTaskAssignedValue value);

 protected:
  explicit GanttControlTask(GanttControlModelElementList* owner);
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  friend class GanttControlTasks;
  // Sets a field the outline rests on (the level, the summary and blank marks) and tells
  // the list when it changes.
  template <class T>
  void SetOutlineField(GanttTaskAssignedValue bit, T& field, T value);

  struct Fields {
#define QV_PRJ_TASK_FIELD(N, T, D) T N{D};
#define QV_PRJ_TASK_FIELD_R(N) double N = 0;
    QV_PRJ_TASK_FIELDS(QV_PRJ_TASK_FIELD, QV_PRJ_TASK_FIELD_R, QV_PRJ_TASK_FIELD)
#undef QV_PRJ_TASK_FIELD
#undef QV_PRJ_TASK_FIELD_R
  };
  void FreeList(GanttTaskAssignedValue value);
  bool HasList(GanttTaskAssignedValue value) const;
  // Sets the field like SetAssigned and empties the display cache when it changed.
  template <class T>
  void SetDurationInput(GanttTaskAssignedValue bit, T& field, const T& value);

  AssignedValueSet<GanttTaskAssignedValue, kGanttTaskAssignedValueCount> assignedValues_;
  Fields fields_;
  uint32_t color_ = kGanttControlDefaultColor;
  double created_ = 0;
  mutable core::Variant durationAsDisplayValue_ = core::Variant::Null();
  std::unique_ptr<GanttControlRecurrencePattern> recurrencePattern_;
  std::vector<GanttControlTask*> links_;
  std::unique_ptr<GanttControlTaskBaselines> baselines_;
  std::unique_ptr<GanttControlTaskExtendedAttributeValues> extendedAttributes_;
  std::unique_ptr<GanttControlEnterpriseExtendedAttributes> enterpriseExtendedAttributes_;
  std::unique_ptr<GanttControlOutlineCodeReferences> outlineCodes_;
  std::unique_ptr<GanttControlTaskPredecessorLinks> predecessorLinks_;
  std::unique_ptr<GanttControlTimephasedDataItems> timephasedDataItems_;
};

enum class GanttTaskBaselineAssignedValue : uint8_t {
  Start,
  Finish,
  Duration,
  DurationFormat,
  Estimated,
  FixedCost,
  Interim
};

class GanttControlTaskBaseline : public GanttControlElementBaseline {
 public:
  ~GanttControlTaskBaseline() override;

  const core::String& Duration() const { return duration_; }
  void SetDuration(const core::String& value);
  DurationFormatCode DurationFormat() const { return durationFormat_; }
  void SetDurationFormat(DurationFormatCode value);
  bool Estimated() const { return estimated_; }
  void SetEstimated(bool value);
  double FixedCost() const { return fixedCost_; }
  void SetFixedCost(double value);
  // The baseline is an interim plan.
  bool Interim() const { return interim_; }
  void SetInterim(bool value);
  double Start() const { return start_; }
  void SetStart(double value);
  double Finish() const { return finish_; }
  void SetFinish(double value);
  GanttControlTimephasedDataItems* TimephasedDataItems() const {
    return timephasedDataItems_.get();
  }

  bool IsValueAssigned(GanttTaskBaselineAssignedValue value) const {
    return assignedValues_.Contains(value);
  }
  void ResetValue(GanttTaskBaselineAssignedValue value) { ResetAssigned(assignedValues_, value); }
  using GanttControlElementBaseline::IsValueAssigned;
  using GanttControlElementBaseline::ResetValue;

  // Copies the task's timephased data and every field the task holds.
  void DoAssignCurrentValues(GanttControlPersistent* owner) override;

 protected:
  explicit GanttControlTaskBaseline(GanttControlModelElementList* owner);
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  AssignedValueSet<GanttTaskBaselineAssignedValue, 7> assignedValues_;
  core::String duration_;
  DurationFormatCode durationFormat_ = 0;
  bool estimated_ = false;
  double fixedCost_ = 0;
  bool interim_ = false;
  double start_ = 0;
  double finish_ = 0;
  std::unique_ptr<GanttControlTimephasedDataItems> timephasedDataItems_;
};

class GanttControlTaskBaselines : public GanttControlCustomBaselines {
 public:
  explicit GanttControlTaskBaselines(GanttControlModelElement* owner)
      : GanttControlCustomBaselines(owner) {}
  GanttControlTaskBaseline* Add(int32_t number) {
    return static_cast<GanttControlTaskBaseline*>(GanttControlCustomBaselines::Add(number));
  }
  GanttControlTaskBaseline* Find(int32_t number) const {
    return static_cast<GanttControlTaskBaseline*>(GanttControlCustomBaselines::Find(number));
  }
  GanttControlTaskBaseline* GetItem(int32_t index) const {
    return static_cast<GanttControlTaskBaseline*>(GanttControlCustomBaselines::GetItem(index));
  }
  std::unique_ptr<Item> CreateItem() override;
};

// A task's custom field values, named in the task table.
class GanttControlTaskExtendedAttributeValues : public GanttControlExtendedAttributeValues {
 public:
  explicit GanttControlTaskExtendedAttributeValues(GanttControlModelElement* owner)
      : GanttControlExtendedAttributeValues(owner) {}
  int32_t GetFieldIDOfName(core::StringView name) const override {
    return GetExtendedAttributeFieldID(name, kExtendedAttributeTaskElemType);
  }
};

class GanttControlTasks : public GanttControlModelUIDElementList {
 public:
  explicit GanttControlTasks(GanttControlCustomDataModel* dataModel);
  ~GanttControlTasks() override;

  GanttControlTask* GetItem(int32_t index) const {
    return static_cast<GanttControlTask*>(GanttControlModelElementList::GetItem(index));
  }
  GanttControlTask* GetItemByUID(int32_t uid) const {
    return static_cast<GanttControlTask*>(GanttControlModelUIDElementList::GetItemByUID(uid));
  }
  GanttControlTask* Append() {
    return static_cast<GanttControlTask*>(GanttControlModelElementList::Append());
  }
  // Append, then Blank.
  GanttControlTask* AppendBlank();
  // A new task at `index`: a list shorter than that is padded with blank tasks, a task
  // already there moves down by one. A negative index fails with the list's index error.
  GanttControlTask* Insert(int32_t index);
  using GanttControlModelUIDElementList::Insert;
  // Removes and frees the task at `index`.
  void Delete(int32_t index);
  std::unique_ptr<Item> CreateItem() override;
  // Adds the root task and sets the UID counter back, so the next generated UID is 1.
  virtual GanttControlTask* CreateRootTask();

  // The successor cache. A UID marked out of date stays so until its task's links are
  // rebuilt; UpdateLinks rebuilds every task's (when anything is out of date).
  void MarkTaskDirty(int32_t uid);
  bool IsTaskDirty(const GanttControlTask* task) const;
  void UpdateTaskLinks(GanttControlTask* task);
  void UpdateLinks();

  // The summary row a task sits under: the nearest row above it that is a summary one
  // level up (null for the root, a task at level 0 or one not in the list). Read from an
  // index rebuilt after the rows, their levels or their summary marks changed, so walking
  // up from every task of a long plan costs one pass, not one scan per step.
  GanttControlTask* SummaryOf(const GanttControlTask* task) const;
  // The rows' outline changed (a level, a summary or blank mark, which values are set).
  void OutlineChanged() { ++outlineStamp_; }

  // The tasks of the list whose constraint is AsLateAsPossible.
  const std::vector<GanttControlTask*>& LateAsPossibleTasks() const { return lateAsPossible_; }

  void AddItem(std::unique_ptr<Item> item) override;
  void Insert(int32_t index, std::unique_ptr<Item> item) override;
  std::unique_ptr<Item> Extract(Item* item) override;
  void Remove(Item* item) override;
  void Clear() override;

 protected:
  void ItemChanged(Item* item) override;
  void OrderChanged() override { OutlineChanged(); }
  void DoReset() override;
  // Keeps the own root task: a source root (UID 0) is copied onto it and skipped.
  int32_t PrepareAssign(const GanttControlModelElementList& source) override;

 private:
  friend class GanttControlTask;
  struct SuccessorIndex;

  void Register(GanttControlTask* task);
  void Unregister(GanttControlTask* task);
  // Which tasks link to each predecessor UID, built once per state of the model, so that
  // rebuilding the cache of every task in turn costs one walk of the links.
  const SuccessorIndex& Successors();

  std::set<int32_t> dirtyTasks_;
  std::vector<GanttControlTask*> lateAsPossible_;
  std::unique_ptr<SuccessorIndex> successors_;
  uint64_t outlineStamp_ = 0;
  // Each row's summary row (-1 for none), valid while summaryIndexStamp_ is outlineStamp_.
  mutable std::vector<int32_t> summaryIndex_;
  mutable uint64_t summaryIndexStamp_ = ~uint64_t{0};
};

// The question asked before `task` is deleted: the summary or the task question with the
// task's name, or "(ID n)" for a task without a name.
core::String GetDeleteTaskConfirmationText(const GanttControlTask& task);

}  // namespace qv::prj
