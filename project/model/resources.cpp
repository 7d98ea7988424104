// Resources, resource baselines and the resource list.
#include "project/model/resources.h"

#include "core/date_time.h"
#include "platform/text/case_mapping.h"
#include "project/model/data_model.h"
#include "project/model/utils.h"

namespace qv::prj {

GanttControlResource::GanttControlResource(GanttControlModelElementList* owner)
    : GanttControlModelUIDElement(owner),
      extendedAttributes_(CreateObject<GanttControlExtendedResourceAttributeValues>(this)),
      baselines_(CreateObject<GanttControlResourceBaselines>(this)),
      timephasedDataItems_(CreateObject<GanttControlTimephasedDataItems>(this)) {}

GanttControlResource::~GanttControlResource() = default;

GanttControlResources* GanttControlResource::Owner() const {
  return dynamic_cast<GanttControlResources*>(GanttControlModelUIDElement::Owner());
}

void GanttControlResource::SetBaselines(const GanttControlResourceBaselines* value) {
  if (value != baselines_.get()) baselines_->Assign(value);
}

void GanttControlResource::SetExtendedAttributes(
    const GanttControlExtendedResourceAttributeValues* value) {
  if (value != extendedAttributes_.get()) extendedAttributes_->Assign(value);
}

void GanttControlResource::SetTimephasedDataItems(const GanttControlTimephasedDataItems* value) {
  if (value != timephasedDataItems_.get()) timephasedDataItems_->Assign(value);
}

void GanttControlResource::DoReset() {
  GanttControlModelUIDElement::DoReset();
  guid_ = GanttControlUtils::GenerateGUID();
  created_ = core::DateTimeNow();
  extendedAttributes_->Reset();
  baselines_->Reset();
  timephasedDataItems_->Reset();
  assignedValues_.Clear();
}

void GanttControlResource::AssignContent(const GanttControlPersistent& source) {
  if (const auto* resource = dynamic_cast<const GanttControlResource*>(&source)) {
    // To the source's position, when this list has it.
    if (const GanttControlModelElementList* list = GanttControlModelUIDElement::Owner();
        list && list->IndexOf(this) >= 0 && resource->ID() >= 0 && resource->ID() < list->Count())
      SetID(resource->ID());
    SetGUID(resource->guid_);
#define QV_PRJ_RESOURCE_COPY(N, T, D) Set##N(resource->fields_.N);
#define QV_PRJ_RESOURCE_COPY_R(N) Set##N(resource->fields_.N);
    QV_PRJ_RESOURCE_FIELDS(QV_PRJ_RESOURCE_COPY, QV_PRJ_RESOURCE_COPY_R)
#undef QV_PRJ_RESOURCE_COPY
#undef QV_PRJ_RESOURCE_COPY_R
    SetCreated(resource->created_);
    SetExtendedAttributes(resource->extendedAttributes_.get());
    SetBaselines(resource->baselines_.get());
    SetTimephasedDataItems(resource->timephasedDataItems_.get());
    assignedValues_ = resource->assignedValues_;
  }
  GanttControlModelUIDElement::AssignContent(source);
}

void GanttControlResourceBaseline::DoAssignCurrentValues(GanttControlPersistent* owner) {
  if (const auto* resource = dynamic_cast<const GanttControlResource*>(owner)) {
    using V = GanttResourceAssignedValue;
    if (resource->IsValueAssigned(V::BudgetedCostOfWorkPerformed))
      SetBudgetedCostOfWorkPerformed(resource->BudgetedCostOfWorkPerformed());
    if (resource->IsValueAssigned(V::BudgetedCostOfWorkScheduled))
      SetBudgetedCostOfWorkScheduled(resource->BudgetedCostOfWorkScheduled());
    if (resource->IsValueAssigned(V::Cost)) SetCost(resource->Cost());
    if (resource->IsValueAssigned(V::Work)) SetWork(resource->Work());
  }
  GanttControlElementBaseline::DoAssignCurrentValues(owner);
}

std::unique_ptr<GanttControlModelElementListItem> GanttControlResourceBaselines::CreateItem() {
  return CreateObject<GanttControlResourceBaseline>(this);
}

// The resource list

std::unique_ptr<GanttControlModelElementListItem> GanttControlResources::CreateItem() {
  return CreateObject<GanttControlResource>(this);
}

GanttControlResource* GanttControlResources::AppendBlank() {
  GanttControlResource* resource = Append();
  resource->SetBlank(true);
  return resource;
}

GanttControlResource* GanttControlResources::GetItemByName(core::StringView name) const {
  const core::String wanted = platform::text::ToUpper(name);
  for (int32_t i = 0; i < Count(); ++i)
    if (platform::text::ToUpper(GetItem(i)->Name()) == wanted) return GetItem(i);
  return nullptr;
}

GanttControlResource* GanttControlResources::CreateDefaultResource() {
  static constexpr core::StringView kZeroWork = u"PT0H0M0S";
  BeginUpdate();
  GanttControlResource* r = nullptr;
  try {
    r = Append();
    r->SetUID(0);
    r->SetID(0);
    r->SetType(GanttControlResourceType::Work);
    r->SetBlank(false);
    r->SetMaxUnits(1);
    r->SetPeakUnits(0);
    r->SetOverAllocated(false);
    r->SetCanLevel(true);
    r->SetAccrueAt(3);
    const core::String zero(kZeroWork);
    r->SetWork(zero);
    r->SetRegularWork(zero);
    r->SetOvertimeWork(zero);
    r->SetActualWork(zero);
    r->SetRemainingWork(zero);
    r->SetActualOvertimeWork(zero);
    r->SetRemainingOvertimeWork(zero);
    r->SetPercentWorkComplete(0);
    r->SetStandardRate(0);
    r->SetStandardRateFormat(2);
    r->SetCost(0);
    r->SetOvertimeRate(0);
    r->SetOvertimeRateFormat(2);
    r->SetOvertimeCost(0);
    r->SetCostPerUse(0);
    r->SetActualCost(0);
    r->SetActualOvertimeCost(0);
    r->SetRemainingCost(0);
    r->SetRemainingOvertimeCost(0);
    r->SetWorkVariance(0);
    r->SetCostVariance(0);
    r->SetSV(0);
    r->SetCV(0);
    r->SetACWP(0);
    r->SetBudgetedCostOfWorkScheduled(0);
    r->SetBudgetedCostOfWorkPerformed(0);
    r->SetGeneric(false);
    r->SetInactive(false);
    r->SetEnterprise(false);
    r->SetBookingType(GanttControlBookingType::Committed);
    r->SetCreated(core::DateTimeNow());
    r->SetCostResource(false);
    r->SetBudget(false);
    createDefaultResource_.Invoke(this, r);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  return r;
}

void GanttControlResources::ItemChanged(Item* item) {
  if (GanttControlCustomDataModel* model = DataModel())
    model->ResourceChanged(this, static_cast<GanttControlResource*>(item));
}

void GanttControlResources::DoReset() {
  GanttControlModelUIDElementList::DoReset();
  CreateDefaultResource();
  SetAutogeneratedUID(InitialAutogeneratedUID());
}

void GanttControlResources::AssignContent(const GanttControlPersistent& source) {
  GanttControlModelUIDElementList::AssignContent(source);
  if (Count() == 0) CreateDefaultResource();
}

}  // namespace qv::prj
