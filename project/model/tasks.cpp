// Tasks, task baselines and the task list.
#include "project/model/tasks.h"

#include <algorithm>

#include "core/date_time.h"
#include "project/model/data_model.h"

namespace qv::prj {

// Tasks

GanttControlTask::GanttControlTask(GanttControlModelElementList* owner)
    : GanttControlModelUIDElement(owner) {}

GanttControlTask::~GanttControlTask() = default;

std::unique_ptr<GanttControlTask> GanttControlTask::RootTask(GanttControlModelElementList* owner) {
  std::unique_ptr<GanttControlTask> task = CreateObject<GanttControlTask>(owner);
  task->SetUID(0);
  task->SetOutlineLevel(0);
  task->SetSummary(true);
  return task;
}

GanttControlTasks* GanttControlTask::Owner() const {
  return dynamic_cast<GanttControlTasks*>(GanttControlModelUIDElement::Owner());
}

void GanttControlTask::SetOutlineLevel(int32_t value) {
  SetAssigned(assignedValues_, GanttTaskAssignedValue::OutlineLevel, fields_.OutlineLevel,
              UID() == 0 ? 0 : std::max(1, value));
}

void GanttControlTask::SetSummary(bool value) {
  SetAssigned(assignedValues_, GanttTaskAssignedValue::Summary, fields_.Summary,
              UID() == 0 ? true : value);
}

GanttControlTaskBaselines* GanttControlTask::Baselines() {
  if (!baselines_) {
    baselines_ = CreateObject<GanttControlTaskBaselines>(this);
    assignedValues_.Include(GanttTaskAssignedValue::Baselines);
  }
  return baselines_.get();
}

GanttControlTaskExtendedAttributeValues* GanttControlTask::ExtendedAttributes() {
  if (!extendedAttributes_) {
    extendedAttributes_ = CreateObject<GanttControlTaskExtendedAttributeValues>(this);
    assignedValues_.Include(GanttTaskAssignedValue::ExtendedAttributes);
  }
  return extendedAttributes_.get();
}

GanttControlEnterpriseExtendedAttributes* GanttControlTask::EnterpriseExtendedAttributes() {
  if (!enterpriseExtendedAttributes_) {
    enterpriseExtendedAttributes_ = CreateObject<GanttControlEnterpriseExtendedAttributes>(this);
    assignedValues_.Include(GanttTaskAssignedValue::EnterpriseExtendedAttributes);
  }
  return enterpriseExtendedAttributes_.get();
}

GanttControlTimephasedDataItems* GanttControlTask::TimephasedDataItems() {
  if (!timephasedDataItems_) {
    timephasedDataItems_ = CreateObject<GanttControlTimephasedDataItems>(this);
    assignedValues_.Include(GanttTaskAssignedValue::TimephasedDataItems);
  }
  return timephasedDataItems_.get();
}

void GanttControlTask::SetBaselines(const GanttControlTaskBaselines* value) {
  if (!value) {
    ResetValue(GanttTaskAssignedValue::Baselines);
  } else if (value != baselines_.get()) {
    Baselines()->Assign(value);
  }
}

void GanttControlTask::SetExtendedAttributes(const GanttControlTaskExtendedAttributeValues* value) {
  if (!value) {
    ResetValue(GanttTaskAssignedValue::ExtendedAttributes);
  } else if (value != extendedAttributes_.get()) {
    ExtendedAttributes()->Assign(value);
  }
}

void GanttControlTask::SetEnterpriseExtendedAttributes(
    const GanttControlEnterpriseExtendedAttributes* value) {
  if (!value) {
    ResetValue(GanttTaskAssignedValue::EnterpriseExtendedAttributes);
  } else if (value != enterpriseExtendedAttributes_.get()) {
    EnterpriseExtendedAttributes()->Assign(value);
  }
}

void GanttControlTask::SetTimephasedDataItems(const GanttControlTimephasedDataItems* value) {
  if (!value) {
    ResetValue(GanttTaskAssignedValue::TimephasedDataItems);
  } else if (value != timephasedDataItems_.get()) {
    TimephasedDataItems()->Assign(value);
  }
}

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
    case GanttTaskAssignedValue::TimephasedDataItems:
      timephasedDataItems_.reset();
      break;
    default:
      break;
  }
}

void GanttControlTask::ResetValue(GanttTaskAssignedValue value) {
  if (!assignedValues_.Contains(value)) return;
  FreeList(value);
  ResetAssigned(assignedValues_, value);
}

void GanttControlTask::DoReset() {
  GanttControlModelUIDElement::DoReset();
  baselines_.reset();
  extendedAttributes_.reset();
  enterpriseExtendedAttributes_.reset();
  timephasedDataItems_.reset();
  color_ = kGanttControlDefaultColor;
  assignedValues_.Clear();
  created_ = core::DateTimeNow();
}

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
    SetTimephasedDataItems(task->timephasedDataItems_.get());
    assignedValues_ = task->assignedValues_;
    // The bits of lists the target does not hold any more stay clear.
    for (auto bit : {GanttTaskAssignedValue::Baselines, GanttTaskAssignedValue::ExtendedAttributes,
                     GanttTaskAssignedValue::EnterpriseExtendedAttributes,
                     GanttTaskAssignedValue::TimephasedDataItems}) {
      const bool has = (bit == GanttTaskAssignedValue::Baselines && baselines_) ||
                       (bit == GanttTaskAssignedValue::ExtendedAttributes && extendedAttributes_) ||
                       (bit == GanttTaskAssignedValue::EnterpriseExtendedAttributes &&
                        enterpriseExtendedAttributes_) ||
                       (bit == GanttTaskAssignedValue::TimephasedDataItems && timephasedDataItems_);
      if (!has) assignedValues_.Exclude(bit);
    }
  }
  GanttControlModelUIDElement::AssignContent(source);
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

void GanttControlTaskBaseline::DoAssignCurrentValues(GanttControlPersistent* owner) {
  GanttControlElementBaseline::DoAssignCurrentValues(owner);
  auto* task = dynamic_cast<GanttControlTask*>(owner);
  if (!task) return;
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
    assignedValues_ = b->assignedValues_;
  }
  GanttControlElementBaseline::AssignContent(source);
}

std::unique_ptr<GanttControlModelElementListItem> GanttControlTaskBaselines::CreateItem() {
  return CreateObject<GanttControlTaskBaseline>(this);
}

// The task list

std::unique_ptr<GanttControlModelElementListItem> GanttControlTasks::CreateItem() {
  return CreateObject<GanttControlTask>(this);
}

GanttControlTask* GanttControlTasks::AppendBlank() {
  GanttControlTask* task = Append();
  task->SetBlank(true);
  return task;
}

GanttControlTask* GanttControlTasks::CreateRootTask() {
  std::unique_ptr<GanttControlTask> root = GanttControlTask::RootTask(this);
  GanttControlTask* raw = root.get();
  AddItem(std::move(root));
  SetAutogeneratedUID(InitialAutogeneratedUID());
  return raw;
}

void GanttControlTasks::ItemChanged(Item* item) {
  if (GanttControlCustomDataModel* model = DataModel())
    model->TaskChanged(this, static_cast<GanttControlTask*>(item));
}

void GanttControlTasks::DoReset() {
  GanttControlModelUIDElementList::DoReset();
  Clear();
  CreateRootTask();
}

int32_t GanttControlTasks::PrepareAssign(const GanttControlModelElementList& source) {
  if (Count() == 0) CreateRootTask();
  const auto* tasks = dynamic_cast<const GanttControlTasks*>(&source);
  if (tasks && tasks->Count() > 0 && tasks->GetItem(0)->UID() == 0) {
    GetItem(0)->Assign(tasks->GetItem(0));
    return 1;
  }
  return 0;
}

}  // namespace qv::prj
