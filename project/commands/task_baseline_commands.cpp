/*
 * Copies a task's current plan values into one of its numbered baselines and records the changes
 * in the control's history so they can be undone. The set command looks the baseline up at
 * construction: if there is none, it records a creation and fills the new baseline in one go,
 * otherwise it runs one child command per member. A child compares assigned bit and value on both
 * sides, then records a reset or a change, preceded by a set-bit item if the baseline lacked the
 * value. Switch functions map a member to its bit, getter or setter, so they must all cover the
 * same members.
 */
#include "project/commands/task_baseline_commands.h"

#include "project/model/gantt_control_base.h"
#include "project/model/history_items.h"

namespace qv::prj {
namespace {

using TbcMember = GanttTaskBaselineMember;
using TbcTaskBit = GanttTaskBaselineAssignedValue;
using TbcElementBit = GanttBaselineAssignedValue;

// Translates a member into the task's own bit set, whose enum is separate from the two baseline
// enums. The return after the switch is reached only by a value outside the enum, which is then
// treated as Start.
GanttTaskAssignedValue TaskBitOfMember(TbcMember member) {
  switch (member) {
    case TbcMember::Start:
      return GanttTaskAssignedValue::Start;
    case TbcMember::Finish:
      return GanttTaskAssignedValue::Finish;
    case TbcMember::Duration:
      return GanttTaskAssignedValue::Duration;
    case TbcMember::DurationFormat:
      return GanttTaskAssignedValue::DurationFormat;
    case TbcMember::Estimated:
      return GanttTaskAssignedValue::Estimated;
    case TbcMember::BudgetedCostOfWorkPerformed:
      return GanttTaskAssignedValue::BudgetedCostOfWorkPerformed;
    case TbcMember::BudgetedCostOfWorkScheduled:
      return GanttTaskAssignedValue::BudgetedCostOfWorkScheduled;
    case TbcMember::Cost:
      return GanttTaskAssignedValue::Cost;
  }
  return GanttTaskAssignedValue::Start;
}

// The first five members are bits of the task baseline, the rest of the element baseline.
bool BaselineHas(const GanttControlTaskBaseline* b, TbcMember member) {
  switch (member) {
    case TbcMember::Start:
      return b->IsValueAssigned(TbcTaskBit::Start);
    case TbcMember::Finish:
      return b->IsValueAssigned(TbcTaskBit::Finish);
    case TbcMember::Duration:
      return b->IsValueAssigned(TbcTaskBit::Duration);
    case TbcMember::DurationFormat:
      return b->IsValueAssigned(TbcTaskBit::DurationFormat);
    case TbcMember::Estimated:
      return b->IsValueAssigned(TbcTaskBit::Estimated);
    case TbcMember::BudgetedCostOfWorkPerformed:
      return b->IsValueAssigned(TbcElementBit::BudgetedCostOfWorkPerformed);
    case TbcMember::BudgetedCostOfWorkScheduled:
      return b->IsValueAssigned(TbcElementBit::BudgetedCostOfWorkScheduled);
    case TbcMember::Cost:
      return b->IsValueAssigned(TbcElementBit::Cost);
  }
  return false;
}

// Clears the assigned bit and leaves the stored value readable, which the reset history item
// depends on. The members are split over the two bit enums exactly as in BaselineHas, so the two
// switches have to change together.
void BaselineReset(GanttControlTaskBaseline* b, TbcMember member) {
  switch (member) {
    case TbcMember::Start:
      b->ResetValue(TbcTaskBit::Start);
      break;
    case TbcMember::Finish:
      b->ResetValue(TbcTaskBit::Finish);
      break;
    case TbcMember::Duration:
      b->ResetValue(TbcTaskBit::Duration);
      break;
    case TbcMember::DurationFormat:
      b->ResetValue(TbcTaskBit::DurationFormat);
      break;
    case TbcMember::Estimated:
      b->ResetValue(TbcTaskBit::Estimated);
      break;
    case TbcMember::BudgetedCostOfWorkPerformed:
      b->ResetValue(TbcElementBit::BudgetedCostOfWorkPerformed);
      break;
    case TbcMember::BudgetedCostOfWorkScheduled:
      b->ResetValue(TbcElementBit::BudgetedCostOfWorkScheduled);
      break;
    case TbcMember::Cost:
      b->ResetValue(TbcElementBit::Cost);
      break;
  }
}

// A task and its baselines name the eight values alike.
template <class Element>
core::Variant MemberValue(const Element* b, TbcMember member) {
  // Dates are wrapped with FromDate and the other values directly. Using the same wrapping for a
  // task and a baseline is what lets Enabled hand both results to VariantsEqual.
  switch (member) {
    case TbcMember::Start:
      return core::Variant::FromDate(b->Start());
    case TbcMember::Finish:
      return core::Variant::FromDate(b->Finish());
    case TbcMember::Duration:
      return core::Variant(b->Duration());
    case TbcMember::DurationFormat:
      return core::Variant(b->DurationFormat());
    case TbcMember::Estimated:
      return core::Variant(b->Estimated());
    case TbcMember::BudgetedCostOfWorkPerformed:
      return core::Variant(b->BudgetedCostOfWorkPerformed());
    case TbcMember::BudgetedCostOfWorkScheduled:
      return core::Variant(b->BudgetedCostOfWorkScheduled());
    case TbcMember::Cost:
      return core::Variant(b->Cost());
  }
  return core::Variant::Null();
}

// Writes through the baseline's setters, which set the member's bit.
void SetBaselineValue(GanttControlTaskBaseline* b, TbcMember member, const core::Variant& v) {
  // Each conversion has to suit the type MemberValue produces for the same member, because undo
  // feeds values read there straight back in here: Duration travels as text, DurationFormat as an
  // integer, Estimated as a boolean.
  switch (member) {
    case TbcMember::Start:
      b->SetStart(VariantToDouble(v));
      break;
    case TbcMember::Finish:
      b->SetFinish(VariantToDouble(v));
      break;
    case TbcMember::Duration:
      b->SetDuration(VariantToString(v));
      break;
    case TbcMember::DurationFormat:
      b->SetDurationFormat(VariantToInteger(v));
      break;
    case TbcMember::Estimated:
      b->SetEstimated(VariantToBoolean(v));
      break;
    case TbcMember::BudgetedCostOfWorkPerformed:
      b->SetBudgetedCostOfWorkPerformed(VariantToDouble(v));
      break;
    case TbcMember::BudgetedCostOfWorkScheduled:
      b->SetBudgetedCostOfWorkScheduled(VariantToDouble(v));
      break;
    case TbcMember::Cost:
      b->SetCost(VariantToDouble(v));
      break;
  }
}

}  // namespace

// There is no matching redo, since the property change recorded right after this item sets the bit
// through the setter. Undo goes the other way round: the change item writes the old value, which
// sets the bit once more, and this item then clears it.
void GanttControlTaskBaselineSetAssignedValueHistoryItem::DoUndo() {
  BaselineReset(baseline_, member_);
}

void GanttControlTaskBaselineResetAssignedValueHistoryItem::DoRedo() {
  // The flag is read before the reset and anew on each redo, so it describes the state that undo
  // has to return to.
  wasAssigned_ = BaselineHas(baseline_, member_);
  BaselineReset(baseline_, member_);
}

void GanttControlTaskBaselineResetAssignedValueHistoryItem::DoUndo() {
  // Writing the baseline's own value back is not a no-op: the value survived the reset, and
  // passing it through the setter turns the bit on again. A cost of 500 stays 500 while its bit
  // goes from set to cleared to set.
  if (wasAssigned_) SetBaselineValue(baseline_, member_, MemberValue(baseline_, member_));
}

void GanttControlChangeTaskBaselinePropertyHistoryItem::DoRedo() {
  // The old value must be captured before the write below replaces it. It is read even when the
  // bit is unset; the set-bit item then removes the bit after this one is undone.
  oldValue_ = MemberValue(baseline_, member_);
  if (!newValue_.IsNull()) SetBaselineValue(baseline_, member_, newValue_);
}

void GanttControlChangeTaskBaselinePropertyHistoryItem::DoUndo() {
  if (!oldValue_.IsNull()) SetBaselineValue(baseline_, member_, oldValue_);
}

bool GanttControlTaskBaselineUpdatePropertyCommand::Enabled() const {
  if (!GanttControlTaskCustomCommand::Enabled()) return false;
  // The bits are compared before the values because an unassigned member still returns something:
  // a baseline without a cost can read 0 just like a task whose cost is assigned as 0, yet the
  // baseline still has to gain the bit.
  const bool baselineHas = BaselineHas(baseline_, member_);
  const bool taskHas = TaskHas(task_, TaskBitOfMember(member_));
  if (baselineHas != taskHas) return true;
  return !VariantsEqual(MemberValue(baseline_, member_), MemberValue(task_, member_));
}

void GanttControlTaskBaselineUpdatePropertyCommand::DoExecute() {
  GanttControlHistory* history = &Control()->History();
  if (!TaskHas(task_, TaskBitOfMember(member_))) {
    Record(std::make_unique<GanttControlTaskBaselineResetAssignedValueHistoryItem>(
        history, baseline_, member_));
    return;
  }
  // A value the baseline lacks is given to it as a property edit does: the set bit, then
  // the value, so undo takes both away again.
  if (!BaselineHas(baseline_, member_))
    Record(std::make_unique<GanttControlTaskBaselineSetAssignedValueHistoryItem>(history, baseline_,
                                                                                 member_));
  auto item = std::make_unique<GanttControlChangeTaskBaselinePropertyHistoryItem>(
      history, baseline_, member_);
  // The new value has to be in place before Record, because the item's redo writes nothing while
  // newValue_ is null.
  item->SetNewValue(MemberValue(task_, member_));
  Record(std::move(item));
}

GanttControlTaskSetBaselineCommand::GanttControlTaskSetBaselineCommand(GanttControlBase* control,
                                                                       GanttControlTask* task,
                                                                       int32_t number)
    : GanttControlTaskCustomCommand(control, task),
      baseline_(task->Baselines()->Find(number)),
      number_(number) {
  if (baseline_ == nullptr) return;
  // The cast relies on the enum starting at 0 without gaps and on the count matching it: 0 gives
  // Start and 7 gives Cost. Without a baseline the list stays empty.
  for (int i = 0; i < kTaskBaselineMemberCount; ++i)
    commands_.push_back(std::make_unique<GanttControlTaskBaselineUpdatePropertyCommand>(
        control, task, baseline_, static_cast<TbcMember>(i)));
}

GanttControlTaskSetBaselineCommand::~GanttControlTaskSetBaselineCommand() = default;

bool GanttControlTaskSetBaselineCommand::Enabled() const {
  if (!GanttControlTaskCustomCommand::Enabled() || task_->Blank()) return false;
  if (baseline_ == nullptr) return true;
  for (const auto& command : commands_)
    if (command->Enabled()) return true;
  return false;
}

void GanttControlTaskSetBaselineCommand::DoExecute() {
  if (baseline_ != nullptr) {
    for (const auto& command : commands_) command->Execute();
    return;
  }
  GanttControlTaskBaselines* baselines = task_->Baselines();
  auto item =
      std::make_unique<GanttControlCreateBaselineHistoryItem>(&Control()->History(), baselines);
  item->SetNumber(number_);
  // The index is read before the item is moved into Record, and used after it because the new
  // baseline can be fetched only once its creation has been recorded.
  const int32_t index = item->Index();
  Record(std::move(item));
  // The copy is not recorded value by value: undoing the creation removes the baseline.
  baselines->GetItem(index)->AssignCurrentValues(task_);
}

}  // namespace qv::prj
