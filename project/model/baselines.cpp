// Numbered baselines and their sorted list.
#include "project/model/baselines.h"

#include <utility>

namespace qv::prj {

// Keeps a list of numbered snapshots in ascending number order and captures an owner's current
// values into the one asked for. Adding by number runs Find first, then stores the number in
// currentNumber_ and appends, and ItemAdded reads it to number the new baseline and move it into
// place. Find relies on that order to stop early, so numbers written directly through SetNumber
// need SortByNumber before the next lookup. Changes to a baseline are passed on to the list's
// owner, and captures and deletions run inside paired update calls.
GanttControlCustomBaseline::GanttControlCustomBaseline(GanttControlModelElementList* owner)
    : GanttControlModelElementListItem(owner) {}

GanttControlCustomBaselines* GanttControlCustomBaseline::Owner() const {
  // Gives null when the baseline sits in a list of another type.
  return dynamic_cast<GanttControlCustomBaselines*>(GanttControlModelElementListItem::Owner());
}

void GanttControlCustomBaseline::AssignCurrentValues(GanttControlPersistent* owner) {
  BeginUpdate();
  try {
    DoAssignCurrentValues(owner);
  } catch (...) {
    // The update has to be closed on a throw too, or the baseline would stay in its updating
    // state.
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void GanttControlCustomBaseline::DoAssignCurrentValues(GanttControlPersistent*) {}

void GanttControlCustomBaseline::DoDelete() {}

void GanttControlCustomBaseline::DoReset() {
  GanttControlModelElementListItem::DoReset();
  // -1 means not numbered yet, and ItemAdded replaces it with the list's current number.
  number_ = -1;
}

void GanttControlCustomBaseline::AssignContent(const GanttControlPersistent& source) {
  if (const auto* baseline = dynamic_cast<const GanttControlCustomBaseline*>(&source))
    number_ = baseline->number_;
  GanttControlModelElementListItem::AssignContent(source);
}

GanttControlElementBaseline::GanttControlElementBaseline(GanttControlModelElementList* owner)
    : GanttControlCustomBaseline(owner) {}

void GanttControlElementBaseline::SetBudgetedCostOfWorkPerformed(double value) {
  SetAssigned(assignedValues_, GanttBaselineAssignedValue::BudgetedCostOfWorkPerformed,
              budgetedCostOfWorkPerformed_, value);
}

void GanttControlElementBaseline::SetBudgetedCostOfWorkScheduled(double value) {
  SetAssigned(assignedValues_, GanttBaselineAssignedValue::BudgetedCostOfWorkScheduled,
              budgetedCostOfWorkScheduled_, value);
}

void GanttControlElementBaseline::SetCost(double value) {
  SetAssigned(assignedValues_, GanttBaselineAssignedValue::Cost, cost_, value);
}

void GanttControlElementBaseline::SetWork(const core::String& value) {
  SetAssigned(assignedValues_, GanttBaselineAssignedValue::Work, work_, value);
}

void GanttControlElementBaseline::DoReset() {
  GanttControlCustomBaseline::DoReset();
  assignedValues_.Clear();
}

void GanttControlElementBaseline::AssignContent(const GanttControlPersistent& source) {
  if (const auto* baseline = dynamic_cast<const GanttControlElementBaseline*>(&source)) {
    SetBudgetedCostOfWorkPerformed(baseline->budgetedCostOfWorkPerformed_);
    SetBudgetedCostOfWorkScheduled(baseline->budgetedCostOfWorkScheduled_);
    SetCost(baseline->cost_);
    SetWork(baseline->work_);
    // Copied after the setters, which also work on this set, so a value unassigned in the source
    // ends up unassigned here.
    assignedValues_ = baseline->assignedValues_;
  }
  GanttControlCustomBaseline::AssignContent(source);
}

GanttControlCustomBaselines::GanttControlCustomBaselines(GanttControlCustomDataModel* dataModel,
                                                         GanttControlPersistent* owner)
    : GanttControlModelElementList(dataModel), owner_(owner) {}

GanttControlCustomBaselines::GanttControlCustomBaselines(GanttControlModelElement* owner)
    : GanttControlModelElementList(owner ? owner->DataModel() : nullptr), owner_(owner) {}

GanttControlCustomBaseline* GanttControlCustomBaselines::GetItem(int32_t index) const {
  return static_cast<GanttControlCustomBaseline*>(GanttControlModelElementList::GetItem(index));
}

GanttControlCustomBaseline* GanttControlCustomBaselines::Append() {
  return static_cast<GanttControlCustomBaseline*>(GanttControlModelElementList::Append());
}

GanttControlCustomBaseline* GanttControlCustomBaselines::Find(int32_t number) const {
  for (int32_t i = 0; i < Count(); ++i) {
    GanttControlCustomBaseline* baseline = GetItem(i);
    if (baseline->number_ == number) return baseline;
    // Ascending order makes this exit valid: with numbers 0, 2, 5, a search for 3 ends at 5.
    if (baseline->number_ > number) break;
  }
  return nullptr;
}

GanttControlCustomBaseline* GanttControlCustomBaselines::Add(int32_t number) {
  if (GanttControlCustomBaseline* found = Find(number)) return found;
  // Must be set before Append, because ItemAdded takes the new baseline's number from here.
  currentNumber_ = number;
  return Append();
}

void GanttControlCustomBaselines::AssignCurrentValues(int32_t number) {
  GanttControlCustomBaseline* baseline = Add(number);
  baseline->Reset();
  // The reset left the number at -1; it is restored before the capture so the list stays in order
  // and searchable.
  baseline->number_ = number;
  baseline->AssignCurrentValues(owner_);
}

void GanttControlCustomBaselines::Delete(int32_t number) {
  GanttControlCustomBaseline* baseline = Find(number);
  if (!baseline) return;
  BeginUpdate();
  try {
    // Runs while the baseline is still in the list, since Remove may end its life.
    baseline->DoDelete();
    Remove(baseline);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

int32_t GanttControlCustomBaselines::InsertPosition(int32_t number) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (GetItem(i)->number_ > number) return i;
  return Count();
}

void GanttControlCustomBaselines::SortByNumber() {
  Sort([](const Item* a, const Item* b) {
    return static_cast<const GanttControlCustomBaseline*>(a)->number_ <
           static_cast<const GanttControlCustomBaseline*>(b)->number_;
  });
}

void GanttControlCustomBaselines::ItemAdded(Item* item) {
  auto* baseline = static_cast<GanttControlCustomBaseline*>(item);
  if (baseline->number_ == -1) baseline->number_ = currentNumber_;
  // The list was sorted before the append: move the new baseline after every baseline
  // whose number is not greater (what a stable sort does).
  auto& items = Items();
  // With 0, 2, 5 and a new 2 at index 3, the walk passes 5 and stops at index 2, after the equal
  // number.
  int32_t position = Count() - 1;
  while (position > 0 &&
         static_cast<GanttControlCustomBaseline*>(items[static_cast<size_t>(position) - 1].get())
                 ->number_ > baseline->number_)
    --position;
  if (position != Count() - 1) {
    // Ownership is held in a local during the move, so the item pointer stays valid for the base
    // call below.
    std::unique_ptr<Item> taken = std::move(items.back());
    items.pop_back();
    items.insert(items.begin() + position, std::move(taken));
    // Items from the insertion point to the end have shifted, so their stored indexes are renewed.
    UpdateIndexes(position, Count() - 1);
  }
  GanttControlModelElementList::ItemAdded(item);
}

void GanttControlCustomBaselines::AssignContent(const GanttControlPersistent& source) {
  GanttControlModelElementList::AssignContent(source);
  SortByNumber();
}

void GanttControlCustomBaselines::ItemChanged(Item*) {
  if (owner_) owner_->Changed();
}

}  // namespace qv::prj
