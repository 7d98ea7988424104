// Assignments, assignment baselines and the assignment list.
#include "project/model/assignments.h"

#include <algorithm>

namespace qv::prj {

// Setting the UID an assignment already has still goes through SetAssigned but leaves the index
// alone. On a change from 3 to 7, the list moves the assignment from the entry of task 3 to that
// of task 7.
void GanttControlAssignment::SetTaskUID(const int32_t& value) {
  const int32_t old = fields_.TaskUID;
  SetAssigned(assignedValues_, GanttAssignmentAssignedValue::TaskUID, fields_.TaskUID, value);
  if (old == value) return;
  // CreateItem makes the list the owner before the item is in it. The IndexOf test keeps such an
  // item out of the index; AddItem or Insert files it later.
  if (auto* list = dynamic_cast<GanttControlAssignments*>(Owner());
      list && list->IndexOf(this) >= 0)
    list->TaskUIDChanged(this, old);
}

GanttControlAssignment::GanttControlAssignment(GanttControlModelElementList* owner)
    : GanttControlModelUIDElement(owner),
      baselines_(CreateObject<GanttControlAssignmentBaselines>(this)),
      enterpriseExtendedAttributes_(CreateObject<GanttControlEnterpriseExtendedAttributes>(this)),
      extendedAttributes_(CreateObject<GanttControlAssignmentExtendedAttributeValues>(this)),
      timephasedDataItems_(CreateObject<GanttControlTimephasedDataItems>(this)) {}

// Defined here, where the types the header only declares ahead of the class are complete, as
// unique_ptr needs to delete them.
GanttControlAssignment::~GanttControlAssignment() = default;

// Content is copied into the existing child, so pointers handed out by Baselines() stay valid.
// Passing the assignment's own baselines does nothing.
void GanttControlAssignment::SetBaselines(const GanttControlAssignmentBaselines* value) {
  if (value != baselines_.get()) baselines_->Assign(value);
}

void GanttControlAssignment::SetEnterpriseExtendedAttributes(
    const GanttControlEnterpriseExtendedAttributes* value) {
  if (value != enterpriseExtendedAttributes_.get()) enterpriseExtendedAttributes_->Assign(value);
}

void GanttControlAssignment::SetExtendedAttributes(
    const GanttControlAssignmentExtendedAttributeValues* value) {
  if (value != extendedAttributes_.get()) extendedAttributes_->Assign(value);
}

void GanttControlAssignment::SetTimephasedDataItems(const GanttControlTimephasedDataItems* value) {
  if (value != timephasedDataItems_.get()) timephasedDataItems_->Assign(value);
}

// The values in fields_ stay as they were; only their assigned marks go. TaskUID therefore still
// matches the entry the list has filed this assignment under.
void GanttControlAssignment::DoReset() {
  GanttControlModelUIDElement::DoReset();
  assignedValues_.Clear();
  baselines_->Reset();
  enterpriseExtendedAttributes_->Reset();
  extendedAttributes_->Reset();
  timephasedDataItems_->Reset();
}

// Every field is copied through its setter, so TaskUID also updates the index of the list that
// owns this assignment. A source of another type gets only the base class's copy.
void GanttControlAssignment::AssignContent(const GanttControlPersistent& source) {
  if (const auto* a = dynamic_cast<const GanttControlAssignment*>(&source)) {
#define QV_PRJ_ASSIGNMENT_COPY(N, T, D) Set##N(a->fields_.N);
#define QV_PRJ_ASSIGNMENT_COPY_R(N) Set##N(a->fields_.N);
    QV_PRJ_ASSIGNMENT_FIELDS(QV_PRJ_ASSIGNMENT_COPY, QV_PRJ_ASSIGNMENT_COPY_R,
                             QV_PRJ_ASSIGNMENT_COPY)
#undef QV_PRJ_ASSIGNMENT_COPY
#undef QV_PRJ_ASSIGNMENT_COPY_R
    SetBaselines(a->baselines_.get());
    SetEnterpriseExtendedAttributes(a->enterpriseExtendedAttributes_.get());
    SetExtendedAttributes(a->extendedAttributes_.get());
    SetTimephasedDataItems(a->timephasedDataItems_.get());
    // Must follow the setters, which work on the same set: the copy ends with exactly the source's
    // marks, also for fields the source never assigned.
    assignedValues_ = a->assignedValues_;
  }
  GanttControlModelUIDElement::AssignContent(source);
}

GanttControlAssignmentBaseline::GanttControlAssignmentBaseline(GanttControlModelElementList* owner)
    : GanttControlElementBaseline(owner),
      timephasedDataItems_(CreateObject<GanttControlTimephasedDataItems>(this)) {}

GanttControlAssignmentBaseline::~GanttControlAssignmentBaseline() = default;

void GanttControlAssignmentBaseline::SetStart(double value) {
  SetAssigned(assignedValues_, GanttAssignmentBaselineAssignedValue::Start, start_, value);
}

void GanttControlAssignmentBaseline::SetFinish(double value) {
  SetAssigned(assignedValues_, GanttAssignmentBaselineAssignedValue::Finish, finish_, value);
}

// Values the assignment has not assigned are skipped, so the baseline keeps what it had. With
// Start and Work assigned but not Finish, start and work are taken over and finish_ stays.
void GanttControlAssignmentBaseline::DoAssignCurrentValues(GanttControlPersistent* owner) {
  if (const auto* a = dynamic_cast<const GanttControlAssignment*>(owner)) {
    using V = GanttAssignmentAssignedValue;
    if (a->IsValueAssigned(V::Finish)) SetFinish(a->Finish());
    if (a->IsValueAssigned(V::Start)) SetStart(a->Start());
    if (a->IsValueAssigned(V::BudgetedCostOfWorkPerformed))
      SetBudgetedCostOfWorkPerformed(a->BudgetedCostOfWorkPerformed());
    if (a->IsValueAssigned(V::BudgetedCostOfWorkScheduled))
      SetBudgetedCostOfWorkScheduled(a->BudgetedCostOfWorkScheduled());
    if (a->IsValueAssigned(V::Cost)) SetCost(a->Cost());
    if (a->IsValueAssigned(V::Work)) SetWork(a->Work());
  }
  GanttControlElementBaseline::DoAssignCurrentValues(owner);
}

void GanttControlAssignmentBaseline::DoReset() {
  GanttControlElementBaseline::DoReset();
  timephasedDataItems_->Reset();
  assignedValues_.Clear();
}

void GanttControlAssignmentBaseline::AssignContent(const GanttControlPersistent& source) {
  if (const auto* b = dynamic_cast<const GanttControlAssignmentBaseline*>(&source)) {
    SetFinish(b->finish_);
    SetStart(b->start_);
    timephasedDataItems_->Assign(b->timephasedDataItems_.get());
    // Comes after SetFinish and SetStart so that the source's marks replace theirs.
    assignedValues_ = b->assignedValues_;
  }
  GanttControlElementBaseline::AssignContent(source);
}

std::unique_ptr<GanttControlModelElementListItem> GanttControlAssignmentBaselines::CreateItem() {
  return CreateObject<GanttControlAssignmentBaseline>(this);
}

std::unique_ptr<GanttControlModelElementListItem> GanttControlAssignments::CreateItem() {
  return CreateObject<GanttControlAssignment>(this);
}

// The index by task: each task's assignments sorted by their position in the list.

namespace {

// Compares current list positions, so both assignments must already be in the list.
bool AssignmentBefore(const GanttControlAssignment* a, const GanttControlAssignment* b) {
  return a->Index() < b->Index();
}

}  // namespace

// Call only once the assignment is in the list. If a task's assignments stand at 1, 4 and 6 and a
// new one goes in at 3, the others now stand at 1, 5 and 7, and the search places it between 1 and
// 5.
void GanttControlAssignments::IndexAdd(GanttControlAssignment* assignment) {
  std::vector<GanttControlAssignment*>& list = byTask_[assignment->TaskUID()];
  list.insert(std::upper_bound(list.begin(), list.end(), assignment, AssignmentBefore), assignment);
}

// Takes the UID as an argument because the assignment may already carry a new one. Emptied entries
// are dropped, so the map holds only UIDs in use.
void GanttControlAssignments::IndexRemove(GanttControlAssignment* assignment, int32_t taskUID) {
  const auto found = byTask_.find(taskUID);
  if (found == byTask_.end()) return;
  std::vector<GanttControlAssignment*>& list = found->second;
  list.erase(std::remove(list.begin(), list.end(), assignment), list.end());
  if (list.empty()) byTask_.erase(found);
}

// The result refers to the index itself, so adding, removing, moving or re-tasking assignments can
// change or invalidate it; copy it before doing so in a loop.
const std::vector<GanttControlAssignment*>& GanttControlAssignments::AssignmentsOfTask(
    int32_t taskUID) const {
  static const std::vector<GanttControlAssignment*> kNone;
  if (!byTaskValid_) {
    byTask_.clear();
    // Walking the list in order leaves each task's vector sorted without a search.
    for (int32_t i = 0; i < Count(); ++i) byTask_[GetItem(i)->TaskUID()].push_back(GetItem(i));
    byTaskValid_ = true;
  }
  const auto found = byTask_.find(taskUID);
  return found == byTask_.end() ? kNone : found->second;
}

void GanttControlAssignments::TaskUIDChanged(GanttControlAssignment* assignment, int32_t oldUID) {
  // A stale index needs no update, since the rebuild reads the current UIDs.
  if (!byTaskValid_) return;
  IndexRemove(assignment, oldUID);
  IndexAdd(assignment);
}

void GanttControlAssignments::AddItem(std::unique_ptr<Item> item) {
  // Taken before the move, which leaves item empty.
  auto* assignment = static_cast<GanttControlAssignment*>(item.get());
  GanttControlModelUIDElementList::AddItem(std::move(item));
  if (byTaskValid_) IndexAdd(assignment);
}

void GanttControlAssignments::Insert(int32_t index, std::unique_ptr<Item> item) {
  auto* assignment = static_cast<GanttControlAssignment*>(item.get());
  GanttControlModelUIDElementList::Insert(index, std::move(item));
  if (byTaskValid_) IndexAdd(assignment);
}

std::unique_ptr<GanttControlModelElementListItem> GanttControlAssignments::Extract(Item* item) {
  if (IndexOf(item) >= 0 && byTaskValid_) {
    auto* assignment = static_cast<GanttControlAssignment*>(item);
    // Done while the item is still in the list, with the UID it is filed under.
    IndexRemove(assignment, assignment->TaskUID());
  }
  return GanttControlModelUIDElementList::Extract(item);
}

void GanttControlAssignments::Remove(Item* item) {
  if (IndexOf(item) < 0) return;
  if (byTaskValid_) {
    auto* assignment = static_cast<GanttControlAssignment*>(item);
    IndexRemove(assignment, assignment->TaskUID());
  }
  GanttControlModelUIDElementList::Remove(item);
}

void GanttControlAssignments::Clear() {
  byTask_.clear();
  // An empty index is correct for an empty list, even if a move had made it stale.
  byTaskValid_ = true;
  GanttControlModelUIDElementList::Clear();
}

// A move can reorder assignments within one task, so the index is dropped and several moves in a
// row cost one rebuild at the next lookup.
void GanttControlAssignments::Move(Item* item, int32_t newIndex) {
  GanttControlModelUIDElementList::Move(item, newIndex);
  byTaskValid_ = false;
  byTask_.clear();
}

void GanttControlAssignments::ItemChanged(Item* item) {
  if (GanttControlCustomDataModel* model = DataModel())
    model->AssignmentChanged(this, static_cast<GanttControlAssignment*>(item));
}

}  // namespace qv::prj
