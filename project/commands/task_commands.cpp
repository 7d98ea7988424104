// Task command bases, the generic property command, the task history items, the time
// bounds, progress, milestone and composite commands.
#include "project/commands/task_commands.h"

#include <algorithm>
#include <cmath>

#include "core/strings.h"
#include "project/commands/resource_commands.h"
#include "project/commands/recurrence_commands.h"
#include "project/commands/task_calculators.h"
#include "project/commands/task_structure_commands.h"
#include "project/model/assignments.h"
#include "project/model/calendars.h"
#include "project/model/data_model.h"
#include "project/model/duration.h"
#include "project/model/gantt_control_base.h"

namespace qv::prj {

namespace task_commands {



// Booleans count as numbers so that VariantsEqual compares a flag with a number by value instead
// of by variant type.
bool IsNumberKind(const core::Variant& value) {
  return value.IsNumeric() || value.Type() == core::VariantType::Boolean;
}

}  // namespace task_commands

using namespace task_commands;

// ---------------------------------------------------------------------------------------
// Variant helpers

bool VariantsEqual(const core::Variant& a, const core::Variant& b) {
  // Null and empty both mean "no value" and equal each other but nothing else, so an absent field
  // differs from a stored 0 or a stored empty text.
  const bool noneA = a.IsNull() || a.IsEmpty();
  const bool noneB = b.IsNull() || b.IsEmpty();
  if (noneA || noneB) return noneA == noneB;
  // Numeric variants of different types meet as doubles, so an integer 50 equals a double 50.0.
  // The comparison is exact, with no tolerance.
  if (IsNumberKind(a) && IsNumberKind(b)) return VariantToDouble(a) == VariantToDouble(b);
  if (a.IsText() && b.IsText()) return VariantToString(a) == VariantToString(b);
  return a == b;
}

// A value that does not convert gives 0, which a caller cannot tell from a real zero. Code that
// treats "no value" differently therefore has to test IsNull before calling this.
double VariantToDouble(const core::Variant& value) {
  if (value.Type() == core::VariantType::Date) return value.AsDate();
  double result = 0;
  return value.TryAsDouble(result) ? result : 0;
}

int32_t VariantToInteger(const core::Variant& value) {
  const double d = VariantToDouble(value);
  // The tests are negated so that NaN, which fails every comparison, ends here as INT32_MIN
  // instead of reaching the cast, where it would be undefined behaviour. Out-of-range values
  // saturate. The rest is rounded in the current rounding mode, by default half to even: 2.5 gives
  // 2 and 3.5 gives 4.
  if (!(d > -2147483648.0)) return INT32_MIN;
  if (!(d < 2147483647.0)) return INT32_MAX;
  return static_cast<int32_t>(std::nearbyint(d));
}

bool VariantToBoolean(const core::Variant& value) {
  if (value.Type() == core::VariantType::Boolean) return value.AsBoolean();
  // Text is true only when it spells "true" in any letter case; the text "1" is false, while the
  // number 1 is true.
  if (value.IsText()) return core::AsciiEqualsIgnoreCase(VariantToString(value), u"true");
  return VariantToDouble(value) != 0;
}

// Booleans become "True" or "False", which VariantToBoolean can read back. A date falls through to
// the last line and comes out as the text of its serial number, not as a formatted date.
core::String VariantToString(const core::Variant& value) {
  if (value.Type() == core::VariantType::String) return value.AsString();
  if (value.Type() == core::VariantType::ByteString) return core::U16(value.AsByteString());
  if (value.IsNull() || value.IsEmpty()) return {};
  if (value.Type() == core::VariantType::Boolean) return value.AsBoolean() ? u"True" : u"False";
  return core::FloatToStr(VariantToDouble(value));
}

void RecordAndExecute(GanttControlBase* control, std::unique_ptr<GanttControlHistoryItem> item) {
  // The raw pointer is taken first because the move leaves `item` empty. From AddItem on the
  // history holds the item, and this code relies on it staying alive until Execute returns.
  GanttControlHistoryItem* raw = item.get();
  control->History().AddItem(std::move(item));
  raw->Execute();
}

// ---------------------------------------------------------------------------------------
// History items

void GanttControlTaskSetAssignedValueHistoryItem::DoUndo() {
  // DoExecute records this item only for a field that had no bit, so clearing the bit brings back
  // the earlier state.
  task_->ResetValue(assignedValue_);
}

void GanttControlTaskResetAssignedValueHistoryItem::DoRedo() {
  // The bit must be read before the reset. Read afterwards it would be gone, and undo would have
  // nothing to restore.
  wasAssigned_ = task_->IsValueAssigned(assignedValue_);
  task_->ResetValue(assignedValue_);
}

void GanttControlTaskResetAssignedValueHistoryItem::DoUndo() {
  // The clear kept the value: writing it back sets the bit again, so one undo reverts the
  // whole edit and the next save keeps the value.
  if (wasAssigned_) task_->RestoreValue(assignedValue_);
}

// The blank flag is captured at construction, before DoRedo clears it, so undo puts back the state
// the row had when the command ran.
GanttControlTaskMakeNotNullHistoryItem::GanttControlTaskMakeNotNullHistoryItem(
    GanttControlHistory* history, GanttControlTask* task)
    : GanttControlTaskHistoryItem(history, task), isNull_(task->Blank()) {}

void GanttControlTaskMakeNotNullHistoryItem::DoRedo() {
  task_->SetBlank(false);
}

void GanttControlTaskMakeNotNullHistoryItem::DoUndo() {
  task_->SetBlank(isNull_);
}

void GanttControlChangeTaskPropertyHistoryItem::DoRedo() {
  // The old value is read again on each run, just before the write, so undo returns to what this
  // run replaced. A null new value writes nothing here: removing a field is the job of the reset
  // item that DoExecute records afterwards.
  oldValue_ = GetValue();
  if (!newValue_.IsNull()) SetValue(newValue_);
}

void GanttControlChangeTaskPropertyHistoryItem::DoUndo() {
  if (!oldValue_.IsNull()) SetValue(oldValue_);
}

namespace {

// Reads through the getters without looking at the assigned bits, so an absent field yields
// whatever its getter returns. Callers for which absence matters check the bit themselves, as
// TaskFieldHistoryItem::GetValue does.
core::Variant ReadTaskField(const GanttControlTask& task, TaskBit field) {
  switch (field) {
    case TaskBit::Name: return task.Name();
    case TaskBit::Summary: return task.Summary();
    case TaskBit::OutlineLevel: return task.OutlineLevel();
    case TaskBit::Rollup: return task.Rollup();
    case TaskBit::DisplayOnTimeline: return task.DisplayOnTimeline();
    case TaskBit::Recurring: return task.Recurring();
    case TaskBit::CalendarUID: return task.CalendarUID();
    case TaskBit::PercentComplete: return task.PercentComplete();
    case TaskBit::PercentWorkComplete: return task.PercentWorkComplete();
    case TaskBit::WorkVariance: return task.WorkVariance();
    case TaskBit::CompleteDuration: return task.CompleteDuration();
    case TaskBit::DurationFormat: return static_cast<int32_t>(task.DurationFormat());
    case TaskBit::Estimated: return task.Estimated();
    case TaskBit::ConstraintType: return static_cast<int32_t>(task.ConstraintType());
    case TaskBit::ConstraintDate: return core::Variant::FromDate(task.ConstraintDate());
    case TaskBit::Manual: return task.Manual();
    case TaskBit::Milestone: return task.Milestone();
    case TaskBit::Start: return core::Variant::FromDate(task.Start());
    case TaskBit::Finish: return core::Variant::FromDate(task.Finish());
    case TaskBit::Duration: return task.Duration();
    case TaskBit::Priority:
      return task.Priority();
    case TaskBit::Notes:
      return task.Notes();
    // A field missing from this switch reads as null, and WriteTaskField ignores it. A new field
    // has to be added to both, or its history items would change nothing.
    default: return core::Variant::Null();
  }
}

// The counterpart of ReadTaskField. The conversions do not report failure, so unusable text
// reaches a numeric field as 0 and a flag as false. Null must be filtered out beforehand, as the
// history item does in DoRedo and DoUndo.
void WriteTaskField(GanttControlTask& task, TaskBit field, const core::Variant& value) {
  switch (field) {
    case TaskBit::Name: task.SetName(VariantToString(value)); break;
    case TaskBit::Summary: task.SetSummary(VariantToBoolean(value)); break;
    case TaskBit::OutlineLevel: task.SetOutlineLevel(VariantToInteger(value)); break;
    case TaskBit::Rollup: task.SetRollup(VariantToBoolean(value)); break;
    case TaskBit::DisplayOnTimeline: task.SetDisplayOnTimeline(VariantToBoolean(value)); break;
    case TaskBit::Recurring: task.SetRecurring(VariantToBoolean(value)); break;
    case TaskBit::CalendarUID: task.SetCalendarUID(VariantToInteger(value)); break;
    case TaskBit::PercentComplete: task.SetPercentComplete(VariantToInteger(value)); break;
    case TaskBit::PercentWorkComplete: task.SetPercentWorkComplete(VariantToInteger(value)); break;
    case TaskBit::WorkVariance: task.SetWorkVariance(VariantToDouble(value)); break;
    case TaskBit::CompleteDuration: task.SetCompleteDuration(VariantToInteger(value)); break;
    case TaskBit::DurationFormat: task.SetDurationFormat(VariantToInteger(value)); break;
    case TaskBit::Estimated: task.SetEstimated(VariantToBoolean(value)); break;
    case TaskBit::ConstraintType:
      // Clamping before the cast keeps the stored number within 0 to 7: -1 becomes 0 and 9 becomes
      // 7.
      task.SetConstraintType(static_cast<GanttControlTaskConstraintType>(
          std::clamp(VariantToInteger(value), 0, 7)));
      break;
    case TaskBit::ConstraintDate: task.SetConstraintDate(VariantToDouble(value)); break;
    case TaskBit::Manual: task.SetManual(VariantToBoolean(value)); break;
    case TaskBit::Milestone: task.SetMilestone(VariantToBoolean(value)); break;
    case TaskBit::Start: task.SetStart(VariantToDouble(value)); break;
    case TaskBit::Finish: task.SetFinish(VariantToDouble(value)); break;
    case TaskBit::Duration: task.SetDuration(VariantToString(value)); break;
    case TaskBit::Priority:
      // Priority is held within 0 to 1000, so 1500 is stored as 1000 and a negative number as 0.
      task.SetPriority(std::clamp(VariantToInteger(value), 0, 1000));
      break;
    case TaskBit::Notes:
      task.SetNotes(VariantToString(value));
      break;
    default: break;
  }
}

// One item class serves every field of the two switches. The base class does the old and new value
// bookkeeping, and the TaskBit picks the getter and setter.
class TaskFieldHistoryItem final : public GanttControlChangeTaskPropertyHistoryItem {
 public:
  TaskFieldHistoryItem(GanttControlHistory* history, GanttControlTask* task, TaskBit field)
      : GanttControlChangeTaskPropertyHistoryItem(history, task), field_(field) {}
  // A field without its bit reads as null, so undo leaves it absent.
  core::Variant GetValue() const override {
    return task_->IsValueAssigned(field_) ? ReadTaskField(*task_, field_) : core::Variant::Null();
  }
  void SetValue(const core::Variant& value) override { WriteTaskField(*task_, field_, value); }

 private:
  TaskBit field_;
};

}  // namespace

std::unique_ptr<GanttControlChangeTaskPropertyHistoryItem> CreateTaskPropertyHistoryItem(
    GanttControlHistory* history, GanttControlTask* task, GanttTaskAssignedValue field) {
  return std::make_unique<TaskFieldHistoryItem>(history, task, field);
}

// ---------------------------------------------------------------------------------------
// Command bases

void GanttControlTaskCustomCommand::BeginUpdate() {
  GanttControlCommand::BeginUpdate();
  // The task's update opens inside the command's, and EndUpdate closes them in reverse order. Keep
  // the two methods mirrored when adding a step.
  task_->BeginUpdate();
}

void GanttControlTaskCustomCommand::EndUpdate() {
  task_->EndUpdate();
  GanttControlCommand::EndUpdate();
}

void GanttControlTaskCustomCommand::Record(std::unique_ptr<GanttControlHistoryItem> item) {
  RecordAndExecute(Control(), std::move(item));
}

void GanttControlTaskCustomCommand::SetAssignedValue(GanttTaskAssignedValue value) {
  Record(std::make_unique<GanttControlTaskSetAssignedValueHistoryItem>(&Control()->History(),
                                                                       task_, value));
}

void GanttControlTaskCommand::BeforeExecute() {
  // Editing a blank row first turns it into a real task and then gives it the scheduling mode that
  // the project sets for new tasks. Both steps are commands of their own and run before the edit,
  // so the edit already meets a task with a mode.
  if (!task_->Blank()) return;
  GanttControlSetTaskNotNullCommand(Control(), task_).Execute();
  if (DataModel().Properties()->MarkNewTasksAsManuallyScheduled())
    GanttControlSetTaskManuallyScheduleModeCommand(Control(), task_).Execute();
  else
    GanttControlSetTaskAutoScheduleModeCommand(Control(), task_).Execute();
}

GanttControlChangeTaskPropertyCommand::GanttControlChangeTaskPropertyCommand(
    GanttControlBase* control, GanttControlTask* task, core::Variant newValue)
    : GanttControlTaskCommand(control, task), newValue_(std::move(newValue)) {
  // Empty is folded into null so that the later steps have a single test, IsNull, for "clear this
  // field".
  if (newValue_.IsEmpty()) newValue_ = core::Variant::Null();
}

core::Variant GanttControlChangeTaskPropertyCommand::ReadCurrentValue() const {
  if (!HasHistoryItem()) return core::Variant::Null();
  return ReadTaskField(*task_, GetAssignedValue());
}

bool GanttControlChangeTaskPropertyCommand::Enabled() const {
  if (!GanttControlCommand::Enabled()) return false;
  // A field without its bit leaves the command enabled even when its getter already returns the
  // new value, because executing still marks the field as assigned. Clearing an assigned field is
  // enabled too, unless its current value itself reads as null.
  return !HasHistoryItem() || !IsAssigned(GetAssignedValue()) ||
         !VariantsEqual(ReadCurrentValue(), newValue_);
}

void GanttControlChangeTaskPropertyCommand::BeforeExecute() {
  // This has to be read before the base call, which may set fields on a blank row, and before
  // DoExecute marks the field. ChangeValue needs to know whether the field was assigned before the
  // command began.
  if (IsAssignedValueTracked()) oldIsAssigned_ = IsAssigned(GetAssignedValue());
  GanttControlTaskCommand::BeforeExecute();
}

void GanttControlChangeTaskPropertyCommand::DoExecute() {
  const bool tracked = IsAssignedValueTracked();
  // The order is mark, write, unmark: a new value gets its bit before the write, and a null value
  // loses its bit after ChangeValue has run. An untracked command goes through ChangeValue alone.
  if (tracked && !newValue_.IsNull() && !IsAssigned(GetAssignedValue()))
    SetAssignedValue(GetAssignedValue());
  ChangeValue();
  if (tracked && newValue_.IsNull()) ResetAssignedValue(GetAssignedValue());
}

void GanttControlChangeTaskPropertyCommand::ChangeValue() {
  if (!HasHistoryItem()) return;
  // The corrected value is the one compared and recorded. If the start is 45000 and that is also
  // the minimum, entering 44998 is corrected to 45000, equals the current value and leaves no
  // history item. A field that was not assigned is recorded even when the values match.
  const core::Variant value = IsValueCorrect() ? newValue_ : CorrectValue(newValue_);
  if (oldIsAssigned_ && VariantsEqual(value, ReadCurrentValue())) return;
  auto item = CreateTaskPropertyHistoryItem(&Control()->History(), task_, GetAssignedValue());
  item->SetNewValue(value);
  Record(std::move(item));
}

void GanttControlChangeTaskPropertyCommand::ResetAssignedValue(GanttTaskAssignedValue value) {
  // Without this check each edit would fill the history with resets of fields that were never set.
  if (!task_->IsValueAssigned(value)) return;
  Record(std::make_unique<GanttControlTaskResetAssignedValueHistoryItem>(&Control()->History(),
                                                                         task_, value));
}

// ---------------------------------------------------------------------------------------
// Milestone and summary-manual

void GanttControlSetTaskMilestoneCommand::AfterExecute() {
  // Only switching the milestone on moves dates: the finish is pulled to the start, giving zero
  // length. Switching it off or clearing it leaves the dates as they are.
  if (newValue_.IsNull() || !VariantToBoolean(newValue_)) return;
  GanttControlChangeTaskFinishCommand(Control(), task_, core::Variant::FromDate(task_->Start()))
      .Execute();
}

bool GanttControlChangeSummaryManualCommand::Enabled() const {
  return GanttControlChangeTaskFieldCommand::Enabled() && TaskCalculator::IsSummary(task_);
}

// ---------------------------------------------------------------------------------------
// Progress

void GanttControlChangeTaskPercentCompleteCustomCommand::AfterExecute() {
  // These stored progress values belong to the old percentage and would contradict the new one, so
  // their bits are cleared through the history and undo can bring them back.
  for (TaskBit bit : {TaskBit::PhysicalPercentComplete, TaskBit::ActualDuration, TaskBit::RemainingDuration,
                  TaskBit::ActualStart, TaskBit::ActualFinish, TaskBit::RemainingWork})
    ResetAssignedValue(bit);
  GanttControlAssignments* assignments = DataModel().Assignments();
  // The matching assignments are gathered before any command runs, so the indexed walk over the
  // model's list is finished by the time the commands start changing assignments.
  std::vector<GanttControlAssignment*> own;
  for (int32_t i = 0; i < assignments->Count(); ++i) {
    GanttControlAssignment* assignment = assignments->GetItem(i);
    if (assignment->TaskUID() == task_->UID() && PassesToAssignment(assignment->ResourceUID()))
      own.push_back(assignment);
  }
  for (GanttControlAssignment* assignment : own)
    GanttControlChangeAssignmentPercentWorkCompleteCommand(Control(), assignment, newValue_)
        .Execute();
  // The two percentages write each other. A write marked dependent stops here; otherwise complete
  // would set work complete, which would set complete again, and so on.
  if (!isDependent_) Propagate();
}

void GanttControlChangeTaskPercentCompleteCommand::Propagate() {
  if (TaskHas(task_, TaskBit::Duration))
    DependentSummaryCalculator::CalculateParentSummaryPercentComplete(Control(), task_);
  // A summary spreads its percentage over the tasks below it and then has its other percentage
  // recalculated, whereas a plain task simply copies the number across.
  if (TaskCalculator::IsSummary(task_)) {
    DependentSummaryCalculator::CalculateSummaryPercentComplete(Control(), task_);
    DependentSummaryCalculator::UpdateSummaryPercentWorkComplete(Control(), task_);
    return;
  }
  // Entering 40 on a plain task sets its work percentage to 40 as well. That write is dependent
  // and does not propagate, so the parent's work percentage has to be rolled up here explicitly.
  TaskCalculator::SetPercentWorkComplete(Control(), task_, newValue_);
  if (TaskHas(task_, TaskBit::Duration))
    DependentSummaryCalculator::CalculateParentSummaryPercentWorkComplete(Control(), task_);
}

// The mirror image of the percent complete version: work percentages go up first, then the plain
// percentage is brought into line. Change the two methods together.
void GanttControlChangeTaskPercentWorkCompleteCommand::Propagate() {
  if (TaskHas(task_, TaskBit::Duration))
    DependentSummaryCalculator::CalculateParentSummaryPercentWorkComplete(Control(), task_);
  if (TaskCalculator::IsSummary(task_)) {
    DependentSummaryCalculator::CalculateSummaryPercentWorkComplete(Control(), task_);
    DependentSummaryCalculator::UpdateSummaryPercentComplete(Control(), task_);
    return;
  }
  TaskCalculator::SetPercentComplete(Control(), task_, newValue_);
  if (TaskHas(task_, TaskBit::Duration))
    DependentSummaryCalculator::CalculateParentSummaryPercentComplete(Control(), task_);
}

// ---------------------------------------------------------------------------------------
// Dependent property commands

void GanttControlChangeTaskDependentPropertyCommand::BeforeExecute() {
  GanttControlChangeTaskPropertyCommand::BeforeExecute();
  // A direct edit of a summary's dates or duration makes it manually scheduled before the value is
  // written. Dependent writes, such as those of the roll-up, must not do this, or every calculated
  // summary would turn manual.
  if (task_->Summary() && !isDependent_)
    GanttControlChangeSummaryManualCommand(Control(), task_, true).Execute();
}

void GanttControlChangeTaskDependentPropertyCommand::AfterExecute() {
  // A manual summary, or a command running with the summary lock, does not roll up into the
  // summaries above. Its successors are still scheduled.
  const bool manualSummary = task_->Summary() && task_->Manual();
  ScheduleDependents(Control(), task_, !manualSummary && !lockUpdateSummary_);
}

bool GanttControlChangeTaskDependentPropertyCommand::IsValueCorrect() {
  // Only a direct edit of an automatically scheduled task is checked against the range. Calculated
  // values, manual tasks and clears pass unchanged.
  if (isDependent_ || task_->Manual() || newValue_.IsNull()) return true;
  return IsValueInRange();
}

double GanttControlChangeTaskDependentPropertyCommand::GetMinStart() {
  // kNoDate means "not calculated yet". The bound is worked out once per command and then kept, so
  // a change to the links during the same command is not seen.
  if (cachedMinStart_ == kNoDate)
    cachedMinStart_ = DependentLinksCalculator::CalculateMinStart(task_);
  return cachedMinStart_;
}

namespace {

// Runs a follow-up command as dependent, which skips the range check, the added constraint and the
// switch of a summary to manual. The caller's summary lock is handed on so that the whole chain
// respects it.
template <class Command>
void RunLocked(GanttControlBase* control, GanttControlTask* task, const core::Variant& value,
               bool lock) {
  Command command(control, task, value);
  command.SetIsDependent(true);
  command.SetLockUpdateSummary(lock);
  command.Execute();
}

}  // namespace

void GanttControlChangeTaskDependentPropertyCommand::DependentStart(const core::Variant& value) {
  RunLocked<GanttControlChangeTaskStartCommand>(Control(), task_, value, lockUpdateSummary_);
}

void GanttControlChangeTaskDependentPropertyCommand::DependentFinish(const core::Variant& value) {
  RunLocked<GanttControlChangeTaskFinishCommand>(Control(), task_, value, lockUpdateSummary_);
}

void GanttControlChangeTaskDependentPropertyCommand::DependentDuration(const core::Variant& value) {
  RunLocked<GanttControlChangeTaskDurationCommand>(Control(), task_, value, lockUpdateSummary_);
}

void GanttControlChangeTaskDependentPropertyCommand::SetConstraint(
    GanttControlTaskConstraintType type, double date) {
  // The type goes first because the date command is enabled only once the task has a constraint
  // type other than as soon as possible.
  RunLocked<GanttControlChangeTaskConstraintTypeCommand>(Control(), task_,
                                                         static_cast<int32_t>(type),
                                                         lockUpdateSummary_);
  RunLocked<GanttControlChangeTaskConstraintDateCommand>(Control(), task_,
                                                         core::Variant::FromDate(date),
                                                         lockUpdateSummary_);
}

void GanttControlChangeTaskDependentPropertyCommand::ApplyMilestone(bool value) {
  GanttControlSetTaskMilestoneCommand(Control(), task_, value).Execute();
}

void GanttControlChangeTaskDependentPropertyCommand::RecalculateBounds() {
  // The duration is the fixed part here and the dates follow from it; with no duration there is
  // nothing to derive a finish from, so the finish is cleared.
  if (!TaskHas(task_, TaskBit::Duration)) {
    DependentFinish(core::Variant::Null());
    return;
  }
  const GanttControlDuration d(task_->Duration());
  const GanttControlCalendar* calendar = task_->RealCalendar();
  if (TaskHas(task_, TaskBit::Start)) {
    // A start in non-working time moves to the next working time; with a Monday to Friday
    // calendar, a Saturday start becomes Monday. In that case only the start is written, since the
    // start command derives the finish itself. If the start already fits, the finish is written
    // directly.
    const double s = calendar->GetNextWorkTime(task_->Start());
    if (s != task_->Start())
      DependentStart(core::Variant::FromDate(s));
    else if (d.IsZero())
      DependentFinish(core::Variant::FromDate(s));
    else
      DependentFinish(
          core::Variant::FromDate(d.GetWorkFinish(s, calendar, task_->GetRealDurationFormat())));
  } else if (TaskHas(task_, TaskBit::Finish)) {
    // With a finish but no start, the start is found by counting the duration back from the
    // finish.
    DependentStart(core::Variant::FromDate(
        d.GetWorkStart(task_->Finish(), calendar, task_->GetRealDurationFormat())));
  }
  // Links are applied last, on top of dates that already agree with the duration.
  DependentLinksCalculator::UpdateTaskStart(Control(), task_);
}

// Duration format

void GanttControlChangeTaskDurationFormatCommand::BeforeExecute() {
  GanttControlChangeTaskDependentPropertyCommand::BeforeExecute();
  // The format is noted before the edit so that AfterExecute can tell whether the meaning of the
  // duration has changed.
  wasAssigned_ = TaskHas(task_, TaskBit::DurationFormat);
  if (wasAssigned_) isElapsed_ = GanttControlDuration::IsElapsedFormat(task_->DurationFormat());
}

void GanttControlChangeTaskDurationFormatCommand::AfterExecute() {
  GanttControlChangeTaskDependentPropertyCommand::AfterExecute();
  const bool assigned = TaskHas(task_, TaskBit::DurationFormat);
  // Switching between two working formats, or between two elapsed ones, leaves the dates alone.
  // They are recalculated when the format crosses from one kind to the other, or gains or loses
  // its bit.
  if (assigned != wasAssigned_ ||
      GanttControlDuration::IsElapsedFormat(task_->DurationFormat()) != isElapsed_)
    RecalculateBounds();
  // The estimated flag follows the format number: 35 sets it, while 34 or a format without its bit
  // clears it.
  GanttControlChangeTaskEstimatedCommand(Control(), task_,
                                         assigned && task_->DurationFormat() > 34)
      .Execute();
}

// Constraints

bool GanttControlChangeTaskConstraintTypeCommand::Enabled() const {
  return GanttControlChangeTaskConstraintCommand::Enabled() && !task_->Manual();
}

bool GanttControlChangeTaskConstraintDateCommand::Enabled() const {
  if (!GanttControlChangeTaskConstraintCommand::Enabled()) return false;
  // Clearing the date needs no constraint type, but setting one does, because as soon as possible
  // has no use for a date.
  return newValue_.IsNull() ||
         (TaskHas(task_, TaskBit::ConstraintType) &&
          task_->ConstraintType() != GanttControlTaskConstraintType::AsSoonAsPossible);
}

void GanttControlChangeTaskConstraintCommand::AfterExecute() {
  GanttControlChangeTaskDependentPropertyCommand::AfterExecute();
  if (isDependent_ || task_->Manual() || !TaskHas(task_, TaskBit::Start) || !TaskHas(task_, TaskBit::Finish))
    return;
  double start = task_->Start();
  double finish = task_->Finish();
  // The resolved finish is not written here. The start command works out the finish from the
  // duration, so writing the start alone keeps the task's length.
  DependentLinksCalculator::ResolveStartAndFinish(task_, start, finish);
  if (start != task_->Start()) DependentStart(core::Variant::FromDate(start));
}

// Time bounds

bool GanttControlChangeTaskTimeBoundsCommand::Enabled() const {
  if (!GanttControlChangeTaskDependentPropertyCommand::Enabled()) return false;
  // Dates can be cleared on a summary or a manual task. An automatically scheduled plain task has
  // to keep its start and finish.
  return !(newValue_.IsNull() && !task_->Summary() && !task_->Manual());
}

void GanttControlChangeTaskStartCommand::BeforeExecute() {
  GanttControlChangeTaskDependentPropertyCommand::BeforeExecute();
  // The constraint takes the date as entered, not the one ChangeValue may later raise to the
  // minimum start.
  if (!isDependent_ && !newValue_.IsNull())
    SetConstraint(GanttControlTaskConstraintType::StartNoEarlierThan, VariantToDouble(newValue_));
}

bool GanttControlChangeTaskStartCommand::IsValueInRange() {
  return VariantToDouble(newValue_) >= GetMinStart();
}

core::Variant GanttControlChangeTaskStartCommand::CorrectValue(const core::Variant& value) {
  // A start that is too early is raised, not refused: with a minimum of 45010, entering 45003
  // stores 45010.
  return core::Variant::FromDate(std::max(VariantToDouble(value), GetMinStart()));
}

void GanttControlChangeTaskStartCommand::ChangeValue() {
  // The duration is read before the start moves, so the task keeps its former length and the
  // finish shifts along with the start.
  const core::String remembered = task_->RealDuration();
  GanttControlChangeTaskDependentPropertyCommand::ChangeValue();
  // A summary being rolled up gets its finish from its subtasks, so deriving one from the duration
  // here would overwrite it.
  if (!TaskHas(task_, TaskBit::Start) || (TaskCalculator::IsSummary(task_) && isDependent_)) return;
  core::String duration = remembered;
  // With no known duration, a start that reaches or passes the finish gets the default duration to
  // put the finish after it again. If the finish is still later, it stays where it is.
  if (duration.empty() && TaskHas(task_, TaskBit::Finish) && task_->Start() >= task_->Finish())
    duration = core::String(kDefaultDurationText);
  if (duration.empty()) return;
  const GanttControlDuration d(duration);
  DependentFinish(core::Variant::FromDate(
      d.GetWorkFinish(task_->Start(), task_->RealCalendar(), task_->GetRealDurationFormat())));
}

void GanttControlChangeTaskStartCommand::AfterExecute() {
  // Clearing the start by hand also drops the duration, which can no longer be tied to two dates.
  if (!TaskHas(task_, TaskBit::Start) && !isDependent_) DependentDuration(core::Variant::Null());
  ResetAssignedValue(TaskBit::ActualStart);
  ResetAssignedValue(TaskBit::ManualStart);
  GanttControlChangeTaskDependentPropertyCommand::AfterExecute();
}

void GanttControlChangeTaskFinishCommand::BeforeExecute() {
  GanttControlChangeTaskDependentPropertyCommand::BeforeExecute();
  if (!isDependent_ && !newValue_.IsNull())
    SetConstraint(GanttControlTaskConstraintType::FinishNoEarlierThan,
                  VariantToDouble(newValue_));
}

void GanttControlChangeTaskFinishCommand::CalculateStartFromFinish() {
  const GanttControlDuration d(task_->Duration());
  DependentStart(core::Variant::FromDate(
      d.GetWorkStart(task_->Finish(), task_->RealCalendar(), task_->GetRealDurationFormat())));
}

void GanttControlChangeTaskFinishCommand::AfterExecute() {
  if (TaskHas(task_, TaskBit::Finish)) {
    // A finish entered before the start, say 45005 with a start of 45010, has two outcomes. If the
    // task is explicitly marked not manual, the start is counted back from 45005 by the duration.
    // Otherwise the start becomes 45005 too and the task turns into a milestone.
    if (!isDependent_ && TaskHas(task_, TaskBit::Start) && task_->Start() > task_->Finish()) {
      if (TaskHas(task_, TaskBit::Manual) && !task_->Manual()) {
        CalculateStartFromFinish();
      } else {
        DependentStart(core::Variant::FromDate(task_->Finish()));
        if (!(TaskHas(task_, TaskBit::Milestone) && task_->Milestone())) ApplyMilestone(true);
      }
    }
    // Two known dates determine the duration; with only the finish and a duration, the start is
    // worked out instead.
    if (TaskHas(task_, TaskBit::Start))
      TaskCalculator::UpdateDuration(Control(), task_);
    else if (TaskHas(task_, TaskBit::Duration))
      CalculateStartFromFinish();
  } else if (!isDependent_) {
    DependentDuration(core::Variant::Null());
  }
  if (task_->ID() == 0)
    DependentLinksCalculator::RefreshLateAsPossibleTasks(Control(), DataModel());
  ResetAssignedValue(TaskBit::ActualFinish);
  ResetAssignedValue(TaskBit::ManualFinish);
  GanttControlChangeTaskDependentPropertyCommand::AfterExecute();
}

void GanttControlChangeTaskDurationCommand::BeforeExecute() {
  GanttControlChangeTaskDependentPropertyCommand::BeforeExecute();
  // The old length is kept for rescaling the percentage in AfterExecute, when the task already
  // holds the new duration.
  oldSeconds_ =
      TaskHas(task_, TaskBit::Duration) ? GanttControlDuration(task_->Duration()).TotalSeconds() : 0;
}

void GanttControlChangeTaskDurationCommand::AfterExecute() {
  // A dependent duration comes from a command that is already handling the dates, so recalculating
  // them here would write them back and forth.
  if (!isDependent_) RecalculateBounds();
  if (!newValue_.IsNull() && TaskHas(task_, TaskBit::Start) && TaskHas(task_, TaskBit::Finish))
    ApplyMilestone(task_->Start() == task_->Finish());
  // The task's own variance and completed duration come before those of its summary, whose totals
  // are built from the values below it.
  TaskCalculator::UpdateWorkVariance(Control(), task_);
  TaskCalculator::UpdateCompleteDuration(Control(), task_);
  if (GanttControlTask* summary = TaskCalculator::GetSummary(task_)) {
    DependentSummaryCalculator::CalculateSummaryWorkVariance(Control(), summary);
    DependentSummaryCalculator::CalculateSummaryCompleteDuration(Control(), summary);
  }
  // The amount of work done is kept and the percentage rescaled. Ten days at 50 percent become 25
  // percent at twenty days, and 34 at fifteen, since 33.3 is rounded up. At four days the result,
  // 125, is capped at 100. A zero duration has no ratio, so any progress of at least 1 counts as
  // 100.
  if (!TaskCalculator::IsSummary(task_) && TaskHas(task_, TaskBit::PercentComplete)) {
    const int64_t s = GanttControlDuration(task_->Duration()).TotalSeconds();
    const int32_t done = task_->GetRealPercentWorkComplete();
    int32_t p;
    if (s != 0) {
      const double value = std::ceil(static_cast<double>(oldSeconds_) * done / static_cast<double>(s));
      p = static_cast<int32_t>(std::clamp(value, 0.0, 100.0));
    } else {
      p = done < 1 ? 0 : 100;
    }
    GanttControlChangeTaskPercentWorkCompleteCommand(Control(), task_, p).Execute();
  }
  ResetAssignedValue(TaskBit::ActualDuration);
  ResetAssignedValue(TaskBit::RemainingDuration);
  GanttControlChangeTaskDependentPropertyCommand::AfterExecute();
}

// ---------------------------------------------------------------------------------------
// Composite

GanttControlChangeTaskCommand::GanttControlChangeTaskCommand(GanttControlBase* control,
                                                             GanttControlTask* task,
                                                             GanttControlTask* newTask)
    : GanttControlTaskCustomCommand(control, task), newTask_(newTask) {
  // A null `newTask` stands for deletion: no commands are built, and DoExecute removes the task.
  if (!newTask) return;
  // Values are read now, but DoExecute checks the assigned bits of `newTask` later, so that object
  // must outlive this command.
  auto value = [newTask](TaskBit bit) { return ReadTaskField(*newTask, bit); };
  commands_.push_back(std::make_unique<GanttControlChangeTaskSummaryCommand>(
      control, task, value(TaskBit::Summary)));
  commands_.push_back(
      std::make_unique<GanttControlChangeTaskNameCommand>(control, task, value(TaskBit::Name)));
  commands_.push_back(std::make_unique<GanttControlChangeTaskPercentCompleteCommand>(
      control, task, value(TaskBit::PercentComplete)));
  commands_.push_back(std::make_unique<GanttControlChangeTaskPercentWorkCompleteCommand>(
      control, task, value(TaskBit::PercentWorkComplete)));
  commands_.push_back(std::make_unique<GanttControlChangeTaskCalendarUIDCommand>(
      control, task, value(TaskBit::CalendarUID)));
  commands_.push_back(
      std::make_unique<GanttControlChangeTaskManualCommand>(control, task, value(TaskBit::Manual)));
  // The constraint commands follow the manual flag because the type command is disabled on a
  // manual task, and the type comes before the date because the date command depends on it.
  commands_.push_back(std::make_unique<GanttControlChangeTaskConstraintTypeCommand>(
      control, task, value(TaskBit::ConstraintType)));
  commands_.push_back(std::make_unique<GanttControlChangeTaskConstraintDateCommand>(
      control, task, value(TaskBit::ConstraintDate)));
  commands_.push_back(
      std::make_unique<GanttControlChangeTaskStartCommand>(control, task, value(TaskBit::Start)));
  commands_.push_back(
      std::make_unique<GanttControlChangeTaskFinishCommand>(control, task, value(TaskBit::Finish)));
  // The duration follows the start and finish commands. When it runs as a direct edit it
  // recalculates the bounds, so it has the last word if the three values disagree.
  commands_.push_back(std::make_unique<GanttControlChangeTaskDurationCommand>(
      control, task, value(TaskBit::Duration)));
  commands_.push_back(std::make_unique<GanttControlChangeTaskDurationFormatCommand>(
      control, task, value(TaskBit::DurationFormat)));
  commands_.push_back(std::make_unique<GanttControlChangeTaskEstimatedCommand>(
      control, task, value(TaskBit::Estimated)));
  commands_.push_back(std::make_unique<GanttControlChangeTaskDisplayOnTimelineCommand>(
      control, task, value(TaskBit::DisplayOnTimeline)));
  commands_.push_back(std::make_unique<GanttControlChangeTaskRecurringCommand>(
      control, task, value(TaskBit::Recurring)));
  commands_.push_back(std::make_unique<GanttControlChangeTaskRecurrencePatternCommand>(
      control, task, newTask->RecurrencePattern()));
}

GanttControlChangeTaskCommand::~GanttControlChangeTaskCommand() = default;

void GanttControlChangeTaskCommand::DoExecute() {
  if (!newTask_) {
    GanttControlDeleteTaskCommand command(Control(), task_);
    // The delete runs as part of this command, so it is told not to ask for confirmation.
    command.SetRaiseConfirmation(false);
    command.Execute();
    return;
  }
  for (auto& command : commands_) {
    if (auto* property = dynamic_cast<GanttControlChangeTaskPropertyCommand*>(command.get())) {
      // A field that the new task does not have is skipped, so the existing task keeps its own
      // value and nothing is cleared. A command that is not a property command has no bit to check
      // and always runs.
      if (!newTask_->IsValueAssigned(property->GetAssignedValue())) continue;
    }
    command->Execute();
  }
}

}  // namespace qv::prj
