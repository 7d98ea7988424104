// The project document: its properties, calendars, tasks, resources, assignments, custom
// field definitions, outline codes, WBS masks and project baselines; typed change events
// held back to one per kind while the model is updating; loading and saving through the
// registered importers and exporters.
#pragma once

#include <cstdint>
#include <memory>

#include "core/event.h"
#include "core/strings.h"
#include "project/model/baselines.h"
#include "project/model/model_element.h"

namespace qv::core {
class Stream;
}

namespace qv::prj {

class GanttControlAssignments;
class GanttControlCalendars;
class GanttControlCalendar;
class GanttControlExtendedAttributes;
class GanttControlOutlineCodes;
class GanttControlResources;
class GanttControlTasks;
class GanttControlWBSMasks;
class GanttControlDataModel;

// Its type holds the locale's currency decimals, so a locale with three holds 3.
enum class GanttControlCurrencyDigits : uint8_t { NoDigits, OneDigit, TwoDigits };
enum class GanttControlCurrencySymbolPosition : uint8_t {
  Before,
  After,
  BeforeWithSpace,
  AfterWithSpace
};
enum class GanttControlNewTaskStartDate : uint8_t { ProjectStartDate, CurrentDate };

enum class GanttPropertiesAssignedValue : uint8_t {
  ActualsInSync,
  AdminProject,
  Author,
  AutoAddNewResourcesAndTasks,
  Autolink,
  BaselineForEarnedValue,
  CalendarUID,
  Category,
  Company,
  CriticalSlackLimit,
  CurrencyCode,
  CurrencyDigits,
  CurrencySymbol,
  CurrencySymbolPosition,
  DaysPerMonth,
  DefaultFinishTime,
  DefaultFixedCostAccrual,
  DefaultOvertimeRate,
  DefaultStandardRate,
  DefaultStartTime,
  DefaultTaskEVMethod,
  DefaultTaskType,
  DurationFormat,
  EarnedValueMethod,
  EditableActualCosts,
  ExtendedCreationDate,
  ProjectFinish,
  FiscalYearStart,
  FYStartDate,
  GUID,
  HonorConstraints,
  InsertedProjectsLikeSummary,
  LastSaved,
  Manager,
  MicrosoftProjectServerURL,
  MinutesPerDay,
  MinutesPerWeek,
  MoveCompletedEndsBack,
  MoveCompletedEndsForward,
  MoveRemainingStartsBack,
  MoveRemainingStartsForward,
  MultipleCriticalPaths,
  Name,
  NewTasksEffortDriven,
  NewTasksEstimated,
  NewTaskStartDate,
  RemoveFileProperties,
  Revision,
  ScheduleFromStart,
  SplitsInProgressTasks,
  SpreadActualCost,
  SpreadPercentComplete,
  ProjectStart,
  StatusDate,
  Subject,
  TaskUpdatesResource,
  Title,
  WeekStartDay,
  WorkFormat,
  UpdateManuallyScheduledTasksWhenEditingLinks,
  KeepTaskOnNearestWorkingTimeWhenMadeAutoScheduled,
};
inline constexpr size_t kGanttPropertiesAssignedValueCount = 61;
static_assert(static_cast<size_t>(
                  GanttPropertiesAssignedValue::KeepTaskOnNearestWorkingTimeWhenMadeAutoScheduled) +
                  1 ==
              kGanttPropertiesAssignedValueCount);

// The project-level fields in the order the copy writes them (the document's order, but
// for the last five). A: assigned field (name, type, default); R: real with the
// same-value test; N: no bit, stored and notified when it differs; D: assigned, with a
// getter of its own.
#define QV_PRJ_PROPERTIES_FIELDS(FIELD, REAL, NOBIT, OWN)                                 \
  FIELD(ActualsInSync, bool, false)                                                       \
  FIELD(AdminProject, bool, false)                                                        \
  FIELD(Author, core::String, )                                                           \
  FIELD(AutoAddNewResourcesAndTasks, bool, false)                                         \
  FIELD(Autolink, bool, false)                                                            \
  FIELD(BaselineForEarnedValue, int32_t, 0)                                               \
  FIELD(CalendarUID, int32_t, 0)                                                          \
  FIELD(Category, core::String, )                                                         \
  FIELD(Company, core::String, )                                                          \
  NOBIT(ProjectCreated, double, 0)                                                        \
  FIELD(CriticalSlackLimit, int32_t, 0)                                                   \
  FIELD(CurrencyCode, core::String, )                                                     \
  FIELD(CurrencyDigits, GanttControlCurrencyDigits, GanttControlCurrencyDigits::NoDigits) \
  FIELD(CurrencySymbol, core::String, )                                                   \
  FIELD(CurrencySymbolPosition, GanttControlCurrencySymbolPosition,                       \
        GanttControlCurrencySymbolPosition::Before)                                       \
  FIELD(DaysPerMonth, int32_t, 0)                                                         \
  FIELD(DefaultFinishTime, double, 0)                                                     \
  FIELD(DefaultFixedCostAccrual, int32_t, 0)                                              \
  REAL(DefaultOvertimeRate)                                                               \
  REAL(DefaultStandardRate)                                                               \
  FIELD(DefaultStartTime, double, 0)                                                      \
  FIELD(DefaultTaskEVMethod, GanttControlTaskEarnedValueMethod,                           \
        GanttControlTaskEarnedValueMethod::UseComplete)                                   \
  FIELD(DefaultTaskType, GanttControlTaskType, GanttControlTaskType::FixedUnits)          \
  OWN(DurationFormat, DurationFormatCode, 0)                                              \
  FIELD(EarnedValueMethod, GanttControlTaskEarnedValueMethod,                             \
        GanttControlTaskEarnedValueMethod::UseComplete)                                   \
  FIELD(EditableActualCosts, bool, false)                                                 \
  FIELD(ExtendedCreationDate, double, 0)                                                  \
  FIELD(ProjectFinish, double, 0)                                                         \
  FIELD(FiscalYearStart, bool, false)                                                     \
  FIELD(FYStartDate, GanttControlCalendarMonth, GanttControlCalendarMonth::January)       \
  FIELD(GUID, core::String, )                                                             \
  FIELD(HonorConstraints, bool, false)                                                    \
  FIELD(InsertedProjectsLikeSummary, bool, false)                                         \
  FIELD(KeepTaskOnNearestWorkingTimeWhenMadeAutoScheduled, bool, false)                   \
  FIELD(LastSaved, double, 0)                                                             \
  FIELD(Manager, core::String, )                                                          \
  FIELD(MicrosoftProjectServerURL, bool, false)                                           \
  FIELD(MinutesPerDay, int32_t, 0)                                                        \
  FIELD(MinutesPerWeek, int32_t, 0)                                                       \
  FIELD(MoveCompletedEndsBack, bool, false)                                               \
  FIELD(MoveCompletedEndsForward, bool, false)                                            \
  FIELD(MoveRemainingStartsBack, bool, false)                                             \
  FIELD(MoveRemainingStartsForward, bool, false)                                          \
  FIELD(MultipleCriticalPaths, bool, false)                                               \
  FIELD(Name, core::String, )                                                             \
  FIELD(NewTasksEffortDriven, bool, false)                                                \
  FIELD(NewTasksEstimated, bool, false)                                                   \
  FIELD(NewTaskStartDate, GanttControlNewTaskStartDate,                                   \
        GanttControlNewTaskStartDate::ProjectStartDate)                                   \
  FIELD(RemoveFileProperties, bool, false)                                                \
  FIELD(Revision, int32_t, 0)                                                             \
  FIELD(ScheduleFromStart, bool, false)                                                   \
  FIELD(SplitsInProgressTasks, bool, false)                                               \
  FIELD(SpreadActualCost, bool, false)                                                    \
  FIELD(SpreadPercentComplete, bool, false)                                               \
  FIELD(ProjectStart, double, 0)                                                          \
  FIELD(StatusDate, double, 0)                                                            \
  FIELD(Subject, core::String, )                                                          \
  FIELD(TaskUpdatesResource, bool, false)                                                 \
  FIELD(WeekStartDay, Day, Day::Sunday)                                                   \
  FIELD(WorkFormat, int32_t, 0)                                                           \
  FIELD(Title, core::String, )                                                            \
  NOBIT(MarkNewTasksAsManuallyScheduled, bool, false)                                     \
  FIELD(UpdateManuallyScheduledTasksWhenEditingLinks, bool, false)

// The project-level fields of the project document's "Project" element.
class GanttControlDataModelProperties : public GanttControlModelElement {
 public:
#define QV_PRJ_PROPERTY_A(N, T, D)                                                   \
  const T& N() const {                                                               \
    return fields_.N;                                                                \
  }                                                                                  \
  void Set##N(const T& value) {                                                      \
    SetAssigned(assignedValues_, GanttPropertiesAssignedValue::N, fields_.N, value); \
  }
#define QV_PRJ_PROPERTY_R(N)                                                             \
  double N() const {                                                                     \
    return fields_.N;                                                                    \
  }                                                                                      \
  void Set##N(double value) {                                                            \
    SetAssignedReal(assignedValues_, GanttPropertiesAssignedValue::N, fields_.N, value); \
  }
#define QV_PRJ_PROPERTY_N(N, T, D) \
  const T& N() const {             \
    return fields_.N;              \
  }                                \
  void Set##N(const T& value) {    \
    SetPlain(fields_.N, value);    \
  }
#define QV_PRJ_PROPERTY_D(N, T, D)                                                   \
  void Set##N(const T& value) {                                                      \
    SetAssigned(assignedValues_, GanttPropertiesAssignedValue::N, fields_.N, value); \
  }
  QV_PRJ_PROPERTIES_FIELDS(QV_PRJ_PROPERTY_A, QV_PRJ_PROPERTY_R, QV_PRJ_PROPERTY_N,
                           QV_PRJ_PROPERTY_D)
#undef QV_PRJ_PROPERTY_A
#undef QV_PRJ_PROPERTY_R
#undef QV_PRJ_PROPERTY_N
#undef QV_PRJ_PROPERTY_D

  // The stored code when assigned, else 7 (days).
  DurationFormatCode DurationFormat() const {
    return assignedValues_.Contains(GanttPropertiesAssignedValue::DurationFormat)
               ? fields_.DurationFormat
               : 7;
  }

  bool IsValueAssigned(GanttPropertiesAssignedValue value) const {
    return assignedValues_.Contains(value);
  }
  void ResetValue(GanttPropertiesAssignedValue value) {
    ResetAssigned(assignedValues_, value);
  }

 protected:
  explicit GanttControlDataModelProperties(GanttControlCustomDataModel* dataModel)
      : GanttControlModelElement(dataModel) {}
  // Tells the data model's properties-changed handlers at once.
  void PropagateChange() override;
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  struct Fields {
#define QV_PRJ_PROPERTY_FIELD(N, T, D) T N{D};
#define QV_PRJ_PROPERTY_FIELD_R(N) double N = 0;
    QV_PRJ_PROPERTIES_FIELDS(QV_PRJ_PROPERTY_FIELD, QV_PRJ_PROPERTY_FIELD_R, QV_PRJ_PROPERTY_FIELD,
                             QV_PRJ_PROPERTY_FIELD)
#undef QV_PRJ_PROPERTY_FIELD
#undef QV_PRJ_PROPERTY_FIELD_R
  };

  AssignedValueSet<GanttPropertiesAssignedValue, kGanttPropertiesAssignedValueCount>
      assignedValues_;
  Fields fields_;
};

// A project baseline: its number, when it was taken and a description.
class GanttControlDataModelBaseline : public GanttControlCustomBaseline {
 public:
  // NoDate after a reset.
  double Created() const { return created_; }
  void SetCreated(double value) { SetPlain(created_, value); }
  const core::String& Description() const { return description_; }
  void SetDescription(const core::String& value) { SetPlain(description_, value); }

  // Stamps the baseline and, for a data model, captures the baseline of every task and
  // resource that is not blank and of every assignment.
  void DoAssignCurrentValues(GanttControlPersistent* owner) override;
  // Deletes this number's baselines of every task, resource and assignment.
  void DoDelete() override;

 protected:
  explicit GanttControlDataModelBaseline(GanttControlModelElementList* owner)
      : GanttControlCustomBaseline(owner) {}
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  double created_ = kNoDate;
  core::String description_;
};

class GanttControlDataModelBaselines : public GanttControlCustomBaselines {
 public:
  explicit GanttControlDataModelBaselines(GanttControlCustomDataModel* dataModel)
      : GanttControlCustomBaselines(dataModel, dataModel) {}
  GanttControlDataModelBaseline* Add(int32_t number) {
    return static_cast<GanttControlDataModelBaseline*>(GanttControlCustomBaselines::Add(number));
  }
  GanttControlDataModelBaseline* Find(int32_t number) const {
    return static_cast<GanttControlDataModelBaseline*>(GanttControlCustomBaselines::Find(number));
  }
  GanttControlDataModelBaseline* GetItem(int32_t index) const {
    return static_cast<GanttControlDataModelBaseline*>(GanttControlCustomBaselines::GetItem(index));
  }
  std::unique_ptr<Item> CreateItem() override;

 protected:
  void ItemChanged(Item* item) override;
};

class GanttControlDataModel : public GanttControlCustomDataModel {
 public:
  using AssignmentChangedEvent = core::Event<GanttControlDataModel*, GanttControlAssignment*>;
  using BaselineChangedEvent = core::Event<GanttControlDataModel*, GanttControlDataModelBaseline*>;
  using CalendarChangedEvent = core::Event<GanttControlDataModel*, GanttControlCalendar*>;
  using ResourceChangedEvent = core::Event<GanttControlDataModel*, GanttControlResource*>;
  using TaskChangedEvent = core::Event<GanttControlDataModel*, GanttControlTask*>;
  using DataModelNotifyEvent = core::Event<GanttControlDataModel*>;

  ~GanttControlDataModel() override;

  GanttControlAssignments* Assignments() const { return assignments_.get(); }
  GanttControlDataModelBaselines* Baselines() const { return baselines_.get(); }
  GanttControlCalendars* Calendars() const { return calendars_.get(); }
  GanttControlExtendedAttributes* ExtendedAttributes() const { return extendedAttributes_.get(); }
  GanttControlOutlineCodes* OutlineCodes() const { return outlineCodes_.get(); }
  GanttControlDataModelProperties* Properties() const { return properties_.get(); }
  GanttControlResources* Resources() const { return resources_.get(); }
  GanttControlTasks* Tasks() const { return tasks_.get(); }
  GanttControlWBSMasks* WBSMasks() const { return wbsMasks_.get(); }

  // Each kind's handlers get the changed element, or null for the one event a burst of
  // changes inside an update ends in.
  AssignmentChangedEvent& AssignmentChangedHandlers() { return assignmentChanged_; }
  BaselineChangedEvent& BaselineChangedHandlers() { return baselineChanged_; }
  CalendarChangedEvent& CalendarChangedHandlers() { return calendarChanged_; }
  ResourceChangedEvent& ResourceChangedHandlers() { return resourceChanged_; }
  TaskChangedEvent& TaskChangedHandlers() { return taskChanged_; }
  DataModelNotifyEvent& LoadedHandlers() { return loaded_; }
  DataModelNotifyEvent& PropertiesChangedHandlers() { return propertiesChanged_; }

  // The calendar the properties' CalendarUID names when it is assigned and exists, else
  // the first calendar.
  GanttControlCalendar* ActiveCalendar() const;
  // The project's start: its ProjectStart when assigned, else the root task's Start when
  // assigned, else the start of the first working day from today on the active calendar.
  double RealProjectStart() const;
  double RealProjectFinish() const;

  // Replaces the content with a project document (then tells the loaded handlers).
  void LoadFromStream(core::Stream& stream);
  void LoadFromFile(const core::String& fileName);
  // Writes the project document; the stream form stamps nothing.
  void SaveToStream(core::Stream& stream);
  // Stamps Name and LastSaved when the exporter asks for it and writes the file
  // atomically.
  void SaveToFile(const core::String& fileName);

  void AssignmentChanged(GanttControlModelElementList* list,
                         GanttControlAssignment* assignment) override;
  void ResourceChanged(GanttControlModelElementList* list, GanttControlResource* resource) override;
  void TaskChanged(GanttControlModelElementList* list, GanttControlTask* task) override;
  void CalendarChanged(GanttControlModelElementList* list, GanttControlCalendar* calendar) override;
  void BaselineChanged(GanttControlModelElementList* list,
                       GanttControlDataModelBaseline* baseline) override;

 protected:
  GanttControlDataModel();

  virtual void DoLoaded();
  virtual void DoPropertiesChanged();
  // Raises each kind held back during the update once, with no element.
  void PropagateChange() override;
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;
  // Forgets the kinds the construction's reset held back: nobody was told of them.
  void AfterConstructed() override { changedTypes_ = 0; }

 private:
  friend class GanttControlDataModelProperties;

  enum ChangedType : uint8_t {
    kChangedAssignment = 1,
    kChangedResource = 2,
    kChangedTask = 4,
    kChangedCalendar = 8,
    kChangedBaseline = 16
  };

  // The events first: the parts notify while they are built.
  uint8_t changedTypes_ = 0;
  AssignmentChangedEvent assignmentChanged_;
  BaselineChangedEvent baselineChanged_;
  CalendarChangedEvent calendarChanged_;
  ResourceChangedEvent resourceChanged_;
  TaskChangedEvent taskChanged_;
  DataModelNotifyEvent loaded_;
  DataModelNotifyEvent propertiesChanged_;
  // In the order the parts are made.
  std::unique_ptr<GanttControlDataModelProperties> properties_;
  std::unique_ptr<GanttControlCalendars> calendars_;
  std::unique_ptr<GanttControlOutlineCodes> outlineCodes_;
  std::unique_ptr<GanttControlResources> resources_;
  std::unique_ptr<GanttControlTasks> tasks_;
  std::unique_ptr<GanttControlExtendedAttributes> extendedAttributes_;
  std::unique_ptr<GanttControlAssignments> assignments_;
  std::unique_ptr<GanttControlWBSMasks> wbsMasks_;
  std::unique_ptr<GanttControlDataModelBaselines> baselines_;
};

}  // namespace qv::prj
