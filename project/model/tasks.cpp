// Tasks, task baselines and the task list with its successor cache and late-as-possible
// tasks.
#include "project/model/tasks.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "core/date_time.h"
#include "platform/text/locale_format.h"
#include "project/model/assignments.h"
#include "project/model/calendars.h"
#include "project/model/data_model.h"
#include "project/model/duration.h"
#include "project/model/exceptions.h"
#include "project/model/resource_strings.h"
#include "project/model/resources.h"
#include "project/model/utils.h"

namespace qv::prj {

// Tasks

GanttControlTask::GanttControlTask(GanttControlModelElementList* owner)
    : GanttControlModelUIDElement(owner),
      recurrencePattern_(CreateObject<GanttControlRecurrencePattern>(this)) {}

GanttControlTask::~GanttControlTask() = default;

// The UID comes first, because SetOutlineLevel and SetSummary treat UID 0 specially; under another
// UID the level 0 would be raised to 1. The caller owns the task, which is not yet in the list
// passed as its owner.
std::unique_ptr<GanttControlTask> GanttControlTask::RootTask(GanttControlModelElementList* owner) {
  std::unique_ptr<GanttControlTask> task = CreateObject<GanttControlTask>(owner);
  task->SetUID(0);
  task->SetOutlineLevel(0);
  task->SetSummary(true);
  return task;
}

// Null when the task has no owner or the owning list is of another type, so callers test the
// result before using it.
GanttControlTasks* GanttControlTask::Owner() const {
  return dynamic_cast<GanttControlTasks*>(GanttControlModelUIDElement::Owner());
}

// Marks the new UID dirty, so the next link update gathers the successors that name it.
void GanttControlTask::SetUID(int32_t uid) {
  if (uid == UID()) return;
  GanttControlModelUIDElement::SetUID(uid);
  if (GanttControlTasks* tasks = Owner()) tasks->MarkTaskDirty(uid);
}

// UID 0 is held at level 0 whatever is passed. Otherwise -2 becomes 1 on a task and 0 on a blank
// row. Blank is read at the moment of the call, so a blank row that is to keep level 0 needs
// SetBlank(true) first.
void GanttControlTask::SetOutlineLevel(int32_t value) {
  // A blank row keeps the level its file gives it, 0 included, so a round trip leaves it
  // where it was; only a task's level is kept at 1 or more.
  const int32_t stored = UID() == 0 ? 0 : fields_.Blank ? std::max(0, value) : std::max(1, value);
  SetOutlineField(GanttTaskAssignedValue::OutlineLevel, fields_.OutlineLevel, stored);
}

// The root, UID 0, stays a summary even when false is passed.
void GanttControlTask::SetSummary(bool value) {
  SetOutlineField(GanttTaskAssignedValue::Summary, fields_.Summary, UID() == 0 ? true : value);
}

void GanttControlTask::SetBlank(bool value) {
  SetOutlineField(GanttTaskAssignedValue::Blank, fields_.Blank, value);
}

// Shared by the three values that shape the outline. Setting a value equal to the field while the
// bit is clear still goes through, because SummaryOf looks at the Summary bit as well as at the
// value.
template <class T>
void GanttControlTask::SetOutlineField(GanttTaskAssignedValue bit, T& field, T value) {
  if (assignedValues_.Contains(bit) && field == value) return;
  if (GanttControlTasks* tasks = Owner()) tasks->OutlineChanged();
  SetAssigned(assignedValues_, bit, field, value);
}

// Keeps the list's late-as-possible tasks in step with the constraint. The old entry is taken out
// before the field changes, since the old field value decides whether there may be one.
void GanttControlTask::SetConstraintType(const GanttControlTaskConstraintType& value) {
  if (assignedValues_.Contains(GanttTaskAssignedValue::ConstraintType) &&
      fields_.ConstraintType == value)
    return;
  GanttControlTasks* tasks = Owner();
  if (tasks && fields_.ConstraintType == GanttControlTaskConstraintType::AsLateAsPossible)
    tasks->Unregister(this);
  SetAssigned(assignedValues_, GanttTaskAssignedValue::ConstraintType, fields_.ConstraintType,
              value);
  // A task not yet in the list is left out here, because AddItem and Insert register it when it
  // goes in. Registering in both places would enter it twice.
  if (tasks && value == GanttControlTaskConstraintType::AsLateAsPossible &&
      tasks->IndexOf(this) >= 0)
    tasks->Register(this);
}

// Shared by the four values that RealDuration and the display text are worked out from. Start and
// Finish belong here because they give the duration when none is assigned. Dropping the cached
// text makes DurationAsDisplayValue build it again on the next read.
template <class T>
void GanttControlTask::SetDurationInput(GanttTaskAssignedValue bit, T& field, const T& value) {
  if (assignedValues_.Contains(bit) && field == value) return;
  durationAsDisplayValue_ = core::Variant::Null();
  SetAssigned(assignedValues_, bit, field, value);
}

void GanttControlTask::SetDuration(const core::String& value) {
  SetDurationInput(GanttTaskAssignedValue::Duration, fields_.Duration, value);
}

void GanttControlTask::SetDurationFormat(const DurationFormatCode& value) {
  SetDurationInput(GanttTaskAssignedValue::DurationFormat, fields_.DurationFormat, value);
}

void GanttControlTask::SetStart(const double& value) {
  SetDurationInput(GanttTaskAssignedValue::Start, fields_.Start, value);
}

void GanttControlTask::SetFinish(const double& value) {
  SetDurationInput(GanttTaskAssignedValue::Finish, fields_.Finish, value);
}

// Lazily made lists

namespace {

// Makes the list on first read and sets its bit, without a notification.
template <class List, class Set>
List* LazyTaskList(std::unique_ptr<List>& list, Set& bits, GanttTaskAssignedValue bit,
                   GanttControlTask* owner) {
  // The bit is set when the list is made, so merely reading a list through its getter marks it as
  // assigned. Code that must not create one tests the bit or the pointer first.
  if (!list) {
    list = CreateObject<List>(owner);
    bits.Include(bit);
  }
  return list.get();
}

}  // namespace

GanttControlTaskBaselines* GanttControlTask::Baselines() {
  return LazyTaskList(baselines_, assignedValues_, GanttTaskAssignedValue::Baselines, this);
}

GanttControlTaskExtendedAttributeValues* GanttControlTask::ExtendedAttributes() {
  return LazyTaskList(extendedAttributes_, assignedValues_,
                      GanttTaskAssignedValue::ExtendedAttributes, this);
}

GanttControlEnterpriseExtendedAttributes* GanttControlTask::EnterpriseExtendedAttributes() {
  return LazyTaskList(enterpriseExtendedAttributes_, assignedValues_,
                      GanttTaskAssignedValue::EnterpriseExtendedAttributes, this);
}

GanttControlOutlineCodeReferences* GanttControlTask::OutlineCodes() {
  return LazyTaskList(outlineCodes_, assignedValues_, GanttTaskAssignedValue::OutlineCodes, this);
}

// Makes an empty list on a task that has none, so loops over many tasks test the PredecessorLinks
// bit before calling this.
GanttControlTaskPredecessorLinks* GanttControlTask::PredecessorLinks() {
  return LazyTaskList(predecessorLinks_, assignedValues_, GanttTaskAssignedValue::PredecessorLinks,
                      this);
}

GanttControlTimephasedDataItems* GanttControlTask::TimephasedDataItems() {
  return LazyTaskList(timephasedDataItems_, assignedValues_,
                      GanttTaskAssignedValue::TimephasedDataItems, this);
}

// Null frees the list and clears its bit. Passing the task's own list does nothing, which avoids
// assigning a list to itself. Otherwise the contents are copied into this task's list, made first
// if needed; the caller keeps its own. The five setters below follow the same pattern.
void GanttControlTask::SetBaselines(const GanttControlTaskBaselines* value) {
  if (!value)
    ResetValue(GanttTaskAssignedValue::Baselines);
  else if (value != baselines_.get())
    Baselines()->Assign(value);
}

void GanttControlTask::SetExtendedAttributes(const GanttControlTaskExtendedAttributeValues* value) {
  if (!value)
    ResetValue(GanttTaskAssignedValue::ExtendedAttributes);
  else if (value != extendedAttributes_.get())
    ExtendedAttributes()->Assign(value);
}

void GanttControlTask::SetEnterpriseExtendedAttributes(
    const GanttControlEnterpriseExtendedAttributes* value) {
  if (!value)
    ResetValue(GanttTaskAssignedValue::EnterpriseExtendedAttributes);
  else if (value != enterpriseExtendedAttributes_.get())
    EnterpriseExtendedAttributes()->Assign(value);
}

void GanttControlTask::SetOutlineCodes(const GanttControlOutlineCodeReferences* value) {
  if (!value)
    ResetValue(GanttTaskAssignedValue::OutlineCodes);
  else if (value != outlineCodes_.get())
    OutlineCodes()->Assign(value);
}

// Copies the links into this task's own list, so that each copy finds this task, not the source's,
// as its successor.
void GanttControlTask::SetPredecessorLinks(const GanttControlTaskPredecessorLinks* value) {
  if (!value)
    ResetValue(GanttTaskAssignedValue::PredecessorLinks);
  else if (value != predecessorLinks_.get())
    PredecessorLinks()->Assign(value);
}

void GanttControlTask::SetTimephasedDataItems(const GanttControlTimephasedDataItems* value) {
  if (!value)
    ResetValue(GanttTaskAssignedValue::TimephasedDataItems);
  else if (value != timephasedDataItems_.get())
    TimephasedDataItems()->Assign(value);
}

// Destroys the list behind a bit, and with it any pointer a caller got from the getter. Bits that
// stand for plain values fall through to the default and change nothing.
void GanttControlTask::FreeList(GanttTaskAssignedValue value) {
  switch (value) {
    case GanttTaskAssignedValue::Baselines:
      baselines_.reset();
      break;
    case GanttTaskAssignedValue::ExtendedAttributes:
      extendedAttributes_.reset();
      break;
    case GanttTaskAssignedValue::EnterpriseExtendedAttributes:
      enterpriseExtendedAttributes_.reset();
      break;
    case GanttTaskAssignedValue::OutlineCodes:
      outlineCodes_.reset();
      break;
    case GanttTaskAssignedValue::PredecessorLinks:
      predecessorLinks_.reset();
      break;
    case GanttTaskAssignedValue::TimephasedDataItems:
      timephasedDataItems_.reset();
      break;
    default:
      break;
  }
}

// Looks at the pointers directly, since the getters would create the list being asked about. For a
// bit that stands for no list the answer is true, so that AssignContent's test clears list bits
// alone.
bool GanttControlTask::HasList(GanttTaskAssignedValue value) const {
  switch (value) {
    case GanttTaskAssignedValue::Baselines:
      return baselines_ != nullptr;
    case GanttTaskAssignedValue::ExtendedAttributes:
      return extendedAttributes_ != nullptr;
    case GanttTaskAssignedValue::EnterpriseExtendedAttributes:
      return enterpriseExtendedAttributes_ != nullptr;
    case GanttTaskAssignedValue::OutlineCodes:
      return outlineCodes_ != nullptr;
    case GanttTaskAssignedValue::PredecessorLinks:
      return predecessorLinks_ != nullptr;
    case GanttTaskAssignedValue::TimephasedDataItems:
      return timephasedDataItems_ != nullptr;
    default:
      return true;
  }
}

// Assigns a value again from what its field still holds: clearing a bit doesn't touch the field,
// so the setter can bring the value back with its usual side effects. Values outside the field
// table are ignored.
void GanttControlTask::RestoreValue(GanttTaskAssignedValue value) {
  switch (value) {
// The value is copied first because several setters take a reference; passing the field itself
// would let the setter read from the place it writes to.
#define QV_PRJ_TASK_RESTORE(N, ...) \
  case GanttTaskAssignedValue::N: { \
    const auto kept = fields_.N;    \
    Set##N(kept);                   \
    break;                          \
  }
#define QV_PRJ_TASK_RESTORE_R(N) QV_PRJ_TASK_RESTORE(N)
    QV_PRJ_TASK_FIELDS(QV_PRJ_TASK_RESTORE, QV_PRJ_TASK_RESTORE_R, QV_PRJ_TASK_RESTORE)
#undef QV_PRJ_TASK_RESTORE
#undef QV_PRJ_TASK_RESTORE_R
    default:
      break;
  }
}

namespace {

// These are the three values that go through SetOutlineField, so resetting one must tell the list
// just as setting it does.
bool IsTaskOutlineBit(GanttTaskAssignedValue value) {
  return value == GanttTaskAssignedValue::OutlineLevel ||
         value == GanttTaskAssignedValue::Summary || value == GanttTaskAssignedValue::Blank;
}

}  // namespace

// Does nothing for an unassigned value. For a list bit the list itself is freed, so that bit and
// pointer go together; for a plain value the field keeps its content and the cleared bit alone
// says it is not set.
void GanttControlTask::ResetValue(GanttTaskAssignedValue value) {
  if (!assignedValues_.Contains(value)) return;
  if (value == GanttTaskAssignedValue::Duration || value == GanttTaskAssignedValue::DurationFormat)
    durationAsDisplayValue_ = core::Variant::Null();
  FreeList(value);
  if (IsTaskOutlineBit(value))
    if (GanttControlTasks* tasks = Owner()) tasks->OutlineChanged();
  ResetAssigned(assignedValues_, value);
}

// Lists are dropped and will be made again on demand, while the recurrence pattern is reset in
// place: the constructor makes it once and other methods use it without a null test.
void GanttControlTask::DoReset() {
  GanttControlModelUIDElement::DoReset();
  links_.clear();
  baselines_.reset();
  extendedAttributes_.reset();
  enterpriseExtendedAttributes_.reset();
  outlineCodes_.reset();
  predecessorLinks_.reset();
  timephasedDataItems_.reset();
  recurrencePattern_->Reset();
  color_ = kGanttControlDefaultColor;
  if (GanttControlTasks* tasks = Owner()) tasks->OutlineChanged();
  // With the bits clear, the methods that supply defaults take over: GetRealPercentComplete gives
  // 0 and GetRealDurationFormat asks the project.
  assignedValues_.Clear();
  durationAsDisplayValue_ = core::Variant::Null();
  created_ = core::DateTimeNow();
}

// Copies every field through its setter, so that registrations, cached text and outline notices
// follow, and replaces the assigned bits afterwards. Each list is copied into one owned by this
// task, or freed where the source has none.
void GanttControlTask::AssignContent(const GanttControlPersistent& source) {
  if (const auto* task = dynamic_cast<const GanttControlTask*>(&source)) {
#define QV_PRJ_TASK_COPY(N, T, D) Set##N(task->fields_.N);
#define QV_PRJ_TASK_COPY_R(N) Set##N(task->fields_.N);
    QV_PRJ_TASK_FIELDS(QV_PRJ_TASK_COPY, QV_PRJ_TASK_COPY_R, QV_PRJ_TASK_COPY)
#undef QV_PRJ_TASK_COPY
#undef QV_PRJ_TASK_COPY_R
    SetColor(task->color_);
    SetCreated(task->created_);
    SetBaselines(task->baselines_.get());
    SetExtendedAttributes(task->extendedAttributes_.get());
    SetEnterpriseExtendedAttributes(task->enterpriseExtendedAttributes_.get());
    SetOutlineCodes(task->outlineCodes_.get());
    SetPredecessorLinks(task->predecessorLinks_.get());
    SetTimephasedDataItems(task->timephasedDataItems_.get());
    recurrencePattern_->Assign(task->recurrencePattern_.get());
    // Copying the bits goes round the setters and can change which rows count as summaries, so the
    // list is told once more.
    if (GanttControlTasks* tasks = Owner()) tasks->OutlineChanged();
    // The setters above marked every field as assigned. Taking the source's bits last restores the
    // difference between a set value and a default, so these lines must stay after the setters.
    assignedValues_ = task->assignedValues_;
    // A list's bit stands for the list: it stays clear where the target holds none.
    for (auto bit : {GanttTaskAssignedValue::Baselines, GanttTaskAssignedValue::ExtendedAttributes,
                     GanttTaskAssignedValue::EnterpriseExtendedAttributes,
                     GanttTaskAssignedValue::OutlineCodes, GanttTaskAssignedValue::PredecessorLinks,
                     GanttTaskAssignedValue::TimephasedDataItems})
      if (!HasList(bit)) assignedValues_.Exclude(bit);
  }
  GanttControlModelUIDElement::AssignContent(source);
}

// Derived values

namespace {

// Null when the element hangs under no model or one of another type. The callers then fall back to
// a default or an empty result.
GanttControlDataModel* TaskDataModel(const GanttControlModelElement& element) {
  return dynamic_cast<GanttControlDataModel*>(element.DataModel());
}

}  // namespace

// A CalendarUID that names no existing calendar is treated like an unset one: both end at the
// model's active calendar. Null is returned only without a model or when the model has no active
// calendar.
GanttControlCalendar* GanttControlTask::RealCalendar() const {
  GanttControlDataModel* model = TaskDataModel(*this);
  if (!model) return nullptr;
  if (IsValueAssigned(GanttTaskAssignedValue::CalendarUID))
    if (GanttControlCalendar* calendar = model->Calendars()->GetCalendarByUID(CalendarUID()))
      return calendar;
  return model->ActiveCalendar();
}

DurationFormatCode GanttControlTask::GetRealDurationFormat() const {
  if (IsValueAssigned(GanttTaskAssignedValue::DurationFormat)) return DurationFormat();
  const GanttControlDataModel* model = TaskDataModel(*this);
  // Without a model the code is 7, the one that link lags show as days.
  return model ? model->Properties()->DurationFormat() : 7;
}

// An assigned duration wins over the dates, even when the two disagree. Otherwise both Start and
// Finish are needed, and the span is measured in the task's real calendar; with one date missing
// the result is empty.
core::String GanttControlTask::RealDuration() const {
  if (IsValueAssigned(GanttTaskAssignedValue::Duration)) return Duration();
  if (IsValueAssigned(GanttTaskAssignedValue::Start) &&
      IsValueAssigned(GanttTaskAssignedValue::Finish))
    return GanttControlDuration(Start(), Finish(), RealCalendar(), GetRealDurationFormat())
        .Duration();
  return {};
}

// The task's own flag wins, also when it is false. An unset flag follows the project's setting for
// new tasks, and is false without a model.
bool GanttControlTask::RealManual() const {
  if (IsValueAssigned(GanttTaskAssignedValue::Manual)) return Manual();
  const GanttControlDataModel* model = TaskDataModel(*this);
  return model && model->Properties()->MarkNewTasksAsManuallyScheduled();
}

int32_t GanttControlTask::GetRealPercentComplete() const {
  return IsValueAssigned(GanttTaskAssignedValue::PercentComplete) ? PercentComplete() : 0;
}

int32_t GanttControlTask::GetRealPercentWorkComplete() const {
  return IsValueAssigned(GanttTaskAssignedValue::PercentWorkComplete) ? PercentWorkComplete() : 0;
}

// The text is built on the first read and kept until a setter for duration, format, start or
// finish clears it. Null marks an empty cache, so the stored value must not be null itself.
core::Variant GanttControlTask::DurationAsDisplayValue() const {
  if (!durationAsDisplayValue_.IsNull()) return durationAsDisplayValue_;
  const DurationFormatCode format = GetRealDurationFormat();
  const double value = GanttControlDuration::GetDurationValue(RealDuration(), format);
  const core::String unit =
      GanttControlDuration::GetDurationMeasurementUnit(format, value != 1, true);
  // Four decimals, halves to even.
  const double shown = std::nearbyint(value * 10000) / 10000;
  durationAsDisplayValue_ = core::Variant(
      core::FloatToStr(shown, platform::text::UserFormatSettings().DecimalSeparator) + u" " + unit);
  return durationAsDisplayValue_;
}

// Unlike the start, finish and percent texts below, this one is not empty for an unassigned value,
// because the display value has its own fallbacks.
core::String GanttControlTask::GetDurationInfo() const {
  return GetResString(sqeGanttControlHintDuration) + u" " + DurationAsDisplayValue().AsString();
}

core::String GanttControlTask::GetStartInfo() const {
  if (!IsValueAssigned(GanttTaskAssignedValue::Start)) return {};
  return GetResString(sqeGanttControlHintTaskStart) + u" " +
         platform::text::FormatDateTimePattern(Start(),
                                               GanttControlUtils::GetShortDateTimeFormat());
}

core::String GanttControlTask::GetFinishInfo() const {
  if (!IsValueAssigned(GanttTaskAssignedValue::Finish)) return {};
  return GetResString(sqeGanttControlHintTaskFinish) + u" " +
         platform::text::FormatDateTimePattern(Finish(),
                                               GanttControlUtils::GetShortDateTimeFormat());
}

core::String GanttControlTask::GetPercentCompleteInfo() const {
  if (!IsValueAssigned(GanttTaskAssignedValue::PercentComplete)) return {};
  return GetResString(sqeGanttControlHintPercentComplete) + u" " +
         core::IntToStr(PercentComplete()) + u"%";
}

// All four conditions must hold: a recurring summary whose pattern is still empty does not count,
// nor does a blank row.
bool GanttControlTask::IsRecurrencePattern() const {
  return !Blank() && Recurring() && Summary() && !recurrencePattern_->IsEmpty();
}

// Gives resource UIDs in the order of their first assignment. Two assignments of resource 4 give
// one entry, while UIDs of 0 or below and UIDs without an existing resource are left out.
std::vector<int32_t> GanttControlTask::Resources() const {
  std::vector<int32_t> result;
  const GanttControlDataModel* model = TaskDataModel(*this);
  if (!model) return result;
  for (const GanttControlAssignment* assignment : model->Assignments()->AssignmentsOfTask(UID())) {
    const int32_t uid = assignment->ResourceUID();
    if (uid > 0 && std::find(result.begin(), result.end(), uid) == result.end() &&
        model->Resources()->GetItemByUID(uid))
      result.push_back(uid);
  }
  return result;
}

std::vector<core::String> GanttControlTask::ResourceNames() const {
  std::vector<core::String> names;
  const GanttControlDataModel* model = TaskDataModel(*this);
  if (!model) return names;
  // Resources() has already dropped UIDs that lead to no resource, so the lookup can be used here
  // without a null test. Loosening that filter would break this line.
  for (const int32_t uid : Resources())
    names.push_back(model->Resources()->GetItemByUID(uid)->Name());
  return names;
}

core::String GanttControlTask::ResourceName() const {
  core::String result;
  const std::vector<core::String> names = ResourceNames();
  if (names.empty()) return result;
  const char16_t separator = platform::text::UserFormatSettings().ListSeparator;
  for (size_t i = 0; i < names.size(); ++i) {
    // The separator goes before each name except the first and is followed by a blank. With ";" as
    // the list separator, two names read "Painter; Crane".
    if (i > 0) {
      result += separator;
      result += u' ';
    }
    result += names[i];
  }
  return result;
}

// Task baselines

GanttControlTaskBaseline::GanttControlTaskBaseline(GanttControlModelElementList* owner)
    : GanttControlElementBaseline(owner),
      timephasedDataItems_(CreateObject<GanttControlTimephasedDataItems>(this)) {}

GanttControlTaskBaseline::~GanttControlTaskBaseline() = default;

void GanttControlTaskBaseline::SetDuration(const core::String& value) {
  SetAssigned(assignedValues_, GanttTaskBaselineAssignedValue::Duration, duration_, value);
}
void GanttControlTaskBaseline::SetDurationFormat(DurationFormatCode value) {
  SetAssigned(assignedValues_, GanttTaskBaselineAssignedValue::DurationFormat, durationFormat_,
              value);
}
void GanttControlTaskBaseline::SetEstimated(bool value) {
  SetAssigned(assignedValues_, GanttTaskBaselineAssignedValue::Estimated, estimated_, value);
}
void GanttControlTaskBaseline::SetFixedCost(double value) {
  SetAssignedReal(assignedValues_, GanttTaskBaselineAssignedValue::FixedCost, fixedCost_, value);
}
void GanttControlTaskBaseline::SetInterim(bool value) {
  SetAssigned(assignedValues_, GanttTaskBaselineAssignedValue::Interim, interim_, value);
}
void GanttControlTaskBaseline::SetStart(double value) {
  SetAssigned(assignedValues_, GanttTaskBaselineAssignedValue::Start, start_, value);
}
void GanttControlTaskBaseline::SetFinish(double value) {
  SetAssigned(assignedValues_, GanttTaskBaselineAssignedValue::Finish, finish_, value);
}

// Takes a snapshot of the task's present values. Values not assigned on the task are skipped, so
// whatever the baseline held for them stays; an owner that is not a task adds nothing beyond the
// base class's part.
void GanttControlTaskBaseline::DoAssignCurrentValues(GanttControlPersistent* owner) {
  GanttControlElementBaseline::DoAssignCurrentValues(owner);
  auto* task = dynamic_cast<GanttControlTask*>(owner);
  if (!task) return;
  // The getter makes the task's list if it has none, so there is something to copy from, and an
  // empty list empties the baseline's.
  timephasedDataItems_->Assign(task->TimephasedDataItems());
  using V = GanttTaskAssignedValue;
  if (task->IsValueAssigned(V::Start)) SetStart(task->Start());
  if (task->IsValueAssigned(V::Finish)) SetFinish(task->Finish());
  if (task->IsValueAssigned(V::Duration)) SetDuration(task->Duration());
  if (task->IsValueAssigned(V::DurationFormat)) SetDurationFormat(task->DurationFormat());
  if (task->IsValueAssigned(V::Estimated)) SetEstimated(task->Estimated());
  if (task->IsValueAssigned(V::FixedCost)) SetFixedCost(task->FixedCost());
  if (task->IsValueAssigned(V::BudgetedCostOfWorkPerformed))
    SetBudgetedCostOfWorkPerformed(task->BudgetedCostOfWorkPerformed());
  if (task->IsValueAssigned(V::BudgetedCostOfWorkScheduled))
    SetBudgetedCostOfWorkScheduled(task->BudgetedCostOfWorkScheduled());
  if (task->IsValueAssigned(V::Cost)) SetCost(task->Cost());
  if (task->IsValueAssigned(V::Work)) SetWork(task->Work());
}

// The time-phased list is reset in place rather than freed, because the constructor makes it once
// and the assign methods use it without a null test.
void GanttControlTaskBaseline::DoReset() {
  GanttControlElementBaseline::DoReset();
  timephasedDataItems_->Reset();
  assignedValues_.Clear();
}

void GanttControlTaskBaseline::AssignContent(const GanttControlPersistent& source) {
  if (const auto* b = dynamic_cast<const GanttControlTaskBaseline*>(&source)) {
    timephasedDataItems_->Assign(b->timephasedDataItems_.get());
    SetInterim(b->interim_);
    SetStart(b->start_);
    SetFinish(b->finish_);
    SetDuration(b->duration_);
    SetDurationFormat(b->durationFormat_);
    SetEstimated(b->estimated_);
    SetFixedCost(b->fixedCost_);
    // Comes after the setters, which have set the bits of all seven values; this puts back which
    // of them the source really had assigned.
    assignedValues_ = b->assignedValues_;
  }
  GanttControlElementBaseline::AssignContent(source);
}

std::unique_ptr<GanttControlModelElementListItem> GanttControlTaskBaselines::CreateItem() {
  return CreateObject<GanttControlTaskBaseline>(this);
}

// The task list

struct GanttControlTasks::SuccessorIndex {
  // The model generation the index was built at; 0 before the first build.
  uint64_t Generation = 0;
  std::unordered_map<int32_t, std::vector<GanttControlTask*>> ByPredecessorUID;
};

GanttControlTasks::GanttControlTasks(GanttControlCustomDataModel* dataModel)
    : GanttControlModelUIDElementList(dataModel) {}

GanttControlTasks::~GanttControlTasks() = default;

std::unique_ptr<GanttControlModelElementListItem> GanttControlTasks::CreateItem() {
  return CreateObject<GanttControlTask>(this);
}

GanttControlTask* GanttControlTasks::AppendBlank() {
  GanttControlTask* task = Append();
  task->SetBlank(true);
  return task;
}

// Puts a new task at the index, filling any gap with blank rows. With 3 rows, index 5 adds blanks
// at 3 and 4 and the task lands at 5; index 1 appends the task at 3 and SetID then moves it to 1.
GanttControlTask* GanttControlTasks::Insert(int32_t index) {
  // Checked first: a failing move would leave the appended task behind.
  if (index < 0) RaiseListIndexError(index);
  GanttControlTask* task = nullptr;
  BeginUpdate();
  try {
    while (Count() < index) AppendBlank();
    task = Append();
    task->SetID(index);
  } catch (...) {
    // BeginUpdate must be matched on the failing path too, or the list would stay in its updating
    // state. Blank rows added before the failure remain.
    EndUpdate();
    throw;
  }
  EndUpdate();
  return task;
}

void GanttControlTasks::Delete(int32_t index) {
  Remove(GetItem(index));
}

// The pointer is taken before ownership moves into the list, as the unique_ptr is empty
// afterwards. The UID counter is put back to its initial value once the root is in.
GanttControlTask* GanttControlTasks::CreateRootTask() {
  std::unique_ptr<GanttControlTask> root = GanttControlTask::RootTask(this);
  GanttControlTask* raw = root.get();
  AddItem(std::move(root));
  SetAutogeneratedUID(InitialAutogeneratedUID());
  return raw;
}

// Stores a UID rather than a task, so a link may name a predecessor that is not in the list yet.
// Marking the same UID twice has no further effect.
void GanttControlTasks::MarkTaskDirty(int32_t uid) {
  dirtyTasks_.insert(uid);
}

bool GanttControlTasks::IsTaskDirty(const GanttControlTask* task) const {
  return task && dirtyTasks_.count(task->UID()) > 0;
}

// Rebuilds the index only when the model generation has moved since the last build, so updating
// many dirty tasks one after another costs a single pass over the links. The reference returned
// holds until the next rebuild.
const GanttControlTasks::SuccessorIndex& GanttControlTasks::Successors() {
  if (!successors_) successors_ = std::make_unique<SuccessorIndex>();
  if (successors_->Generation == ModelGeneration()) return *successors_;
  successors_->ByPredecessorUID.clear();
  for (int32_t i = 0; i < Count(); ++i) {
    GanttControlTask* task = GetItem(i);
    // Testing the bit first keeps the getter from making an empty list on each task without links.
    if (!task->IsValueAssigned(GanttTaskAssignedValue::PredecessorLinks)) continue;
    const GanttControlTaskPredecessorLinks* links = task->PredecessorLinks();
    for (int32_t j = 0; j < links->Count(); ++j) {
      std::vector<GanttControlTask*>& successors =
          successors_->ByPredecessorUID[links->GetItem(j)->PredecessorUID()];
      // A task's links are handled together, so a repeat of the same successor can only be the
      // last entry. Two links from task 8 to task 3 therefore enter 8 once, without a search.
      if (successors.empty() || successors.back() != task) successors.push_back(task);
    }
  }
  successors_->Generation = ModelGeneration();
  return *successors_;
}

// Refreshes the successors of one task and leaves the other dirty ones for later. A clean or null
// task is left alone.
void GanttControlTasks::UpdateTaskLinks(GanttControlTask* task) {
  if (!IsTaskDirty(task)) return;
  // Cleared before the lookup, so a task that lost its last successor ends up with an empty list
  // when the index has no entry for it.
  task->links_.clear();
  const SuccessorIndex& index = Successors();
  if (const auto found = index.ByPredecessorUID.find(task->UID());
      found != index.ByPredecessorUID.end())
    task->links_ = found->second;
  dirtyTasks_.erase(task->UID());
}

// Refreshes all tasks in one go: a single dirty UID is enough to rebuild every successor list. All
// lists are cleared in a pass of their own, because a predecessor may stand below its successor
// and would otherwise lose entries already added.
void GanttControlTasks::UpdateLinks() {
  if (dirtyTasks_.empty()) return;
  for (int32_t i = 0; i < Count(); ++i) GetItem(i)->links_.clear();
  for (int32_t i = 0; i < Count(); ++i) {
    GanttControlTask* task = GetItem(i);
    if (!task->IsValueAssigned(GanttTaskAssignedValue::PredecessorLinks)) continue;
    const GanttControlTaskPredecessorLinks* links = task->PredecessorLinks();
    for (int32_t j = 0; j < links->Count(); ++j) {
      const GanttControlTaskPredecessorLink* link = links->GetItem(j);
      if (!link->IsValueAssigned(GanttTaskPredecessorLinkAssignedValue::PredecessorUID)) continue;
      // A UID that names no task in the list is skipped; the link itself stays as it is.
      if (GanttControlTask* predecessor = GetItemByUID(link->PredecessorUID()))
        predecessor->links_.push_back(task);
    }
  }
  dirtyTasks_.clear();
}

// Doesn't look for an existing entry, so callers must add a task once: Unregister takes out one
// entry per call. The pointers are not owned.
void GanttControlTasks::Register(GanttControlTask* task) {
  lateAsPossible_.push_back(task);
}

void GanttControlTasks::Unregister(GanttControlTask* task) {
  const auto found = std::find(lateAsPossible_.begin(), lateAsPossible_.end(), task);
  if (found != lateAsPossible_.end()) lateAsPossible_.erase(found);
}

namespace {

// The bit is tested along with the value, so a leftover constraint in an unassigned field doesn't
// count.
bool IsLateAsPossibleTask(const GanttControlModelElementListItem* item) {
  const auto* task = static_cast<const GanttControlTask*>(item);
  return task->IsValueAssigned(GanttTaskAssignedValue::ConstraintType) &&
         task->ConstraintType() == GanttControlTaskConstraintType::AsLateAsPossible;
}

}  // namespace

void GanttControlTasks::AddItem(std::unique_ptr<Item> item) {
  // The raw pointer is kept because the item is moved away in the next call. Registering comes
  // after the base call, so a task that failed to go in is not registered.
  Item* raw = item.get();
  GanttControlModelUIDElementList::AddItem(std::move(item));
  if (IsLateAsPossibleTask(raw)) Register(static_cast<GanttControlTask*>(raw));
}

void GanttControlTasks::Insert(int32_t index, std::unique_ptr<Item> item) {
  Item* raw = item.get();
  GanttControlModelUIDElementList::Insert(index, std::move(item));
  if (IsLateAsPossibleTask(raw)) Register(static_cast<GanttControlTask*>(raw));
}

std::unique_ptr<GanttControlModelElementListItem> GanttControlTasks::Extract(Item* item) {
  // Only a task found in this list is unregistered. This comes before the base call, while the
  // task still belongs to the list.
  if (IndexOf(item) >= 0) Unregister(static_cast<GanttControlTask*>(item));
  return GanttControlModelUIDElementList::Extract(item);
}

void GanttControlTasks::Remove(Item* item) {
  if (IndexOf(item) < 0) return;
  // Must come before the base call, after which the pointer may no longer be valid and would stay
  // behind among the late-as-possible tasks.
  Unregister(static_cast<GanttControlTask*>(item));
  GanttControlModelUIDElementList::Remove(item);
}

void GanttControlTasks::Clear() {
  // The pointers go before the tasks they refer to. The dirty UIDs go as well, since no successor
  // lists remain to refresh.
  lateAsPossible_.clear();
  dirtyTasks_.clear();
  GanttControlModelUIDElementList::Clear();
}

// Finds the nearest summary row above the task that lies one level up. The answers for all rows
// are kept in summaryIndex_ and worked out again when the outline stamp or the row count differs.
// A null task, one at level 0 or one outside this list has no summary.
GanttControlTask* GanttControlTasks::SummaryOf(const GanttControlTask* task) const {
  if (!task || task->OutlineLevel() <= 0 || IndexOf(task) < 0) return nullptr;
  if (summaryIndexStamp_ != outlineStamp_ || summaryIndex_.size() != static_cast<size_t>(Count())) {
    // One pass down the rows, keeping the last summary row seen on each level.
    summaryIndex_.assign(static_cast<size_t>(Count()), -1);
    std::unordered_map<int32_t, int32_t> lastSummaryOnLevel;
    for (int32_t i = 0; i < Count(); ++i) {
      const GanttControlTask* row = GetItem(i);
      const int32_t level = row->OutlineLevel();
      if (level > 0) {
        // With a root at level 0, summary A at 1, task B at 2 and task C at 1, B finds A in row 1
        // and C finds the root in row 0. Rows with no match keep -1.
        const auto found = lastSummaryOnLevel.find(level - 1);
        if (found != lastSummaryOnLevel.end())
          summaryIndex_[static_cast<size_t>(i)] = found->second;
      }
      if (row->IsValueAssigned(GanttTaskAssignedValue::Summary) && row->Summary())
        lastSummaryOnLevel[level] = i;
    }
    summaryIndexStamp_ = outlineStamp_;
  }
  // Uses the task's ID as its row number, so IDs must match positions in the list. The IndexOf
  // test above has ruled out tasks from elsewhere.
  const int32_t summary = summaryIndex_[static_cast<size_t>(task->ID())];
  return summary < 0 ? nullptr : GetItem(summary);
}

void GanttControlTasks::ItemChanged(Item* item) {
  if (GanttControlCustomDataModel* model = DataModel())
    model->TaskChanged(this, static_cast<GanttControlTask*>(item));
}

// Emptying first and then adding the root leaves the list with one task, the root in row 0.
void GanttControlTasks::DoReset() {
  GanttControlModelUIDElementList::DoReset();
  Clear();
  CreateRootTask();
}

// Makes sure there is a root, then copies the source's root into it in place, so that the list
// doesn't end up with two. The result is the number of leading source rows already dealt with: 1
// when the source starts with UID 0, else 0.
int32_t GanttControlTasks::PrepareAssign(const GanttControlModelElementList& source) {
  if (Count() == 0) CreateRootTask();
  const auto* tasks = dynamic_cast<const GanttControlTasks*>(&source);
  if (tasks && tasks->Count() > 0 && tasks->GetItem(0)->UID() == 0) {
    GetItem(0)->Assign(tasks->GetItem(0));
    return 1;
  }
  return 0;
}

// The question asked before a task is deleted.

core::String GetDeleteTaskConfirmationText(const GanttControlTask& task) {
  const core::String pattern =
      GetResString(task.Summary() ? sqeGanttControlConfirmationDeleteSummary
                                  : sqeGanttControlConfirmationDeleteTask);
  // Blanks and control characters around the name do not count.
  const core::String& name = task.Name();
  // The two positions close in on the first and last visible characters and meet when there are
  // none.
  size_t first = 0;
  size_t last = name.size();
  while (first < last && name[first] <= u' ') ++first;
  while (last > first && name[last - 1] <= u' ') --last;
  // Trimming decides whether there is a name to show, but the name itself is shown untrimmed. A
  // name of two blanks on task 7 gives "(ID 7)" instead.
  const core::String shown =
      first < last ? name : core::Format(u"(ID %d)", {core::IntToStr(task.ID())});
  return core::Format(pattern, {shown});
}

}  // namespace qv::prj
