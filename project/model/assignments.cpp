// Assignments, assignment baselines and the assignment list.
#include "project/model/assignments.h"

namespace qv::prj {

GanttControlAssignment::GanttControlAssignment(GanttControlModelElementList* owner)
    : GanttControlModelUIDElement(owner),
      baselines_(CreateObject<GanttControlAssignmentBaselines>(this)),
      enterpriseExtendedAttributes_(CreateObject<GanttControlEnterpriseExtendedAttributes>(this)),
      extendedAttributes_(CreateObject<GanttControlAssignmentExtendedAttributeValues>(this)),
      timephasedDataItems_(CreateObject<GanttControlTimephasedDataItems>(this)) {}

GanttControlAssignment::~GanttControlAssignment() = default;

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

void GanttControlAssignment::DoReset() {
  GanttControlModelUIDElement::DoReset();
  assignedValues_.Clear();
  baselines_->Reset();
  enterpriseExtendedAttributes_->Reset();
  extendedAttributes_->Reset();
  timephasedDataItems_->Reset();
}

void GanttControlAssignment::AssignContent(const GanttControlPersistent& source) {
  if (const auto* a = dynamic_cast<const GanttControlAssignment*>(&source)) {
#define QV_PRJ_ASSIGNMENT_COPY(N, T, D) Set##N(a->fields_.N);
#define QV_PRJ_ASSIGNMENT_COPY_R(N) Set##N(a->fields_.N);
    QV_PRJ_ASSIGNMENT_FIELDS(QV_PRJ_ASSIGNMENT_COPY, QV_PRJ_ASSIGNMENT_COPY_R)
#undef QV_PRJ_ASSIGNMENT_COPY
#undef QV_PRJ_ASSIGNMENT_COPY_R
    SetBaselines(a->baselines_.get());
    SetEnterpriseExtendedAttributes(a->enterpriseExtendedAttributes_.get());
    SetExtendedAttributes(a->extendedAttributes_.get());
    SetTimephasedDataItems(a->timephasedDataItems_.get());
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

void GanttControlAssignments::ItemChanged(Item* item) {
  if (GanttControlCustomDataModel* model = DataModel())
    model->AssignmentChanged(this, static_cast<GanttControlAssignment*>(item));
}

}  // namespace qv::prj
