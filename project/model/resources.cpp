// Resources, their availability periods, rates and baselines, and the resource list.
#include "project/model/resources.h"

#include "core/date_time.h"
#include "platform/text/case_mapping.h"
#include "project/model/calendars.h"
#include "project/model/data_model.h"
#include "project/model/exceptions.h"
#include "project/model/utils.h"

namespace qv::prj {

// Availability periods and rates

void GanttControlResourceAvailabilityPeriod::SetAvailableFrom(double value) {
  // The helper gets the bit set, the value's own bit and the field together, so the stored number
  // and its assigned state change in one call.
  SetAssigned(assignedValues_, GanttResourceAvailabilityPeriodAssignedValue::AvailableFrom,
              availableFrom_, value);
}
void GanttControlResourceAvailabilityPeriod::SetAvailableTo(double value) {
  SetAssigned(assignedValues_, GanttResourceAvailabilityPeriodAssignedValue::AvailableTo,
              availableTo_, value);
}
// Units take the real-number helper, whereas the two period bounds take the plain one.
void GanttControlResourceAvailabilityPeriod::SetAvailableUnits(double value) {
  SetAssignedReal(assignedValues_, GanttResourceAvailabilityPeriodAssignedValue::AvailableUnits,
                  availableUnits_, value);
}

void GanttControlResourceAvailabilityPeriod::DoReset() {
  GanttControlModelElementListItem::DoReset();
  // Only the bits go; the three numbers stay stored, so after a reset IsValueAssigned tells
  // whether they count, not the getters.
  assignedValues_.Clear();
}

void GanttControlResourceAvailabilityPeriod::AssignContent(const GanttControlPersistent& source) {
  if (const auto* p = dynamic_cast<const GanttControlResourceAvailabilityPeriod*>(&source)) {
    SetAvailableFrom(p->availableFrom_);
    SetAvailableTo(p->availableTo_);
    SetAvailableUnits(p->availableUnits_);
    // Must follow the setters, which work on this same set: copied last, it leaves exactly the
    // source's bits, so a value unassigned there is unassigned here too.
    assignedValues_ = p->assignedValues_;
  }
  GanttControlModelElementListItem::AssignContent(source);
}

void GanttControlResourceRate::SetRatesTo(double value) {
  SetAssigned(assignedValues_, GanttResourceRateAssignedValue::RatesTo, ratesTo_, value);
}
void GanttControlResourceRate::SetRateTable(GanttControlCostRateTable value) {
  SetAssigned(assignedValues_, GanttResourceRateAssignedValue::RateTable, rateTable_, value);
}
void GanttControlResourceRate::SetStandardRate(double value) {
  SetAssignedReal(assignedValues_, GanttResourceRateAssignedValue::StandardRate, standardRate_,
                  value);
}
void GanttControlResourceRate::SetStandardRateFormat(int32_t value) {
  SetAssigned(assignedValues_, GanttResourceRateAssignedValue::StandardRateFormat,
              standardRateFormat_, value);
}
void GanttControlResourceRate::SetOvertimeRate(double value) {
  SetAssignedReal(assignedValues_, GanttResourceRateAssignedValue::OvertimeRate, overtimeRate_,
                  value);
}
void GanttControlResourceRate::SetOvertimeRateFormat(int32_t value) {
  SetAssigned(assignedValues_, GanttResourceRateAssignedValue::OvertimeRateFormat,
              overtimeRateFormat_, value);
}
void GanttControlResourceRate::SetCostPerUse(double value) {
  SetAssignedReal(assignedValues_, GanttResourceRateAssignedValue::CostPerUse, costPerUse_, value);
}

void GanttControlResourceRate::DoReset() {
  GanttControlModelElementListItem::DoReset();
  // Written straight to the field, without SetPlain, because RatesFrom has no bit that Clear could
  // drop and needs a real starting date.
  ratesFrom_ = kFirstDate;
  assignedValues_.Clear();
}

void GanttControlResourceRate::AssignContent(const GanttControlPersistent& source) {
  if (const auto* r = dynamic_cast<const GanttControlResourceRate*>(&source)) {
    // RatesFrom has no bit, so it is carried over by value alone; the set copied at the end says
    // nothing about it.
    SetRatesFrom(r->ratesFrom_);
    SetRatesTo(r->ratesTo_);
    SetRateTable(r->rateTable_);
    SetStandardRate(r->standardRate_);
    SetStandardRateFormat(r->standardRateFormat_);
    SetOvertimeRate(r->overtimeRate_);
    SetOvertimeRateFormat(r->overtimeRateFormat_);
    SetCostPerUse(r->costPerUse_);
    assignedValues_ = r->assignedValues_;
  }
  GanttControlModelElementListItem::AssignContent(source);
}

// Resources

GanttControlResource::GanttControlResource(GanttControlModelElementList* owner)
    : GanttControlModelUIDElement(owner),
      extendedAttributes_(CreateObject<GanttControlExtendedResourceAttributeValues>(this)),
      baselines_(CreateObject<GanttControlResourceBaselines>(this)),
      timephasedDataItems_(CreateObject<GanttControlTimephasedDataItems>(this)),
      outlineCodes_(CreateObject<GanttControlOutlineCodeReferences>(this)),
      availabilityPeriods_(CreateObject<GanttControlResourceAvailabilityPeriods>(this)),
      rates_(CreateObject<GanttControlResourceRates>(this)) {}

// Defaulted here and not in the class, because the unique_ptr members need complete types to
// delete, and some of those classes are only declared ahead of the resource class.
GanttControlResource::~GanttControlResource() = default;

GanttControlResources* GanttControlResource::Owner() const {
  // Gives null when the owning list is of another class, so callers must check the result.
  return dynamic_cast<GanttControlResources*>(GanttControlModelUIDElement::Owner());
}

void GanttControlResource::SetBaselines(const GanttControlResourceBaselines* value) {
  // Copies the content into the list already owned, so pointers handed out by Baselines() stay
  // valid. Passing the resource's own list does nothing. The other five setters for owned lists
  // work the same way.
  if (value != baselines_.get()) baselines_->Assign(value);
}

void GanttControlResource::SetExtendedAttributes(
    const GanttControlExtendedResourceAttributeValues* value) {
  if (value != extendedAttributes_.get()) extendedAttributes_->Assign(value);
}

void GanttControlResource::SetTimephasedDataItems(const GanttControlTimephasedDataItems* value) {
  if (value != timephasedDataItems_.get()) timephasedDataItems_->Assign(value);
}

void GanttControlResource::SetOutlineCodes(const GanttControlOutlineCodeReferences* value) {
  if (value != outlineCodes_.get()) outlineCodes_->Assign(value);
}

void GanttControlResource::SetAvailabilityPeriods(
    const GanttControlResourceAvailabilityPeriods* value) {
  if (value != availabilityPeriods_.get()) availabilityPeriods_->Assign(value);
}

void GanttControlResource::SetRates(const GanttControlResourceRates* value) {
  if (value != rates_.get()) rates_->Assign(value);
}

GanttControlCalendar* GanttControlResource::RealCalendar() const {
  auto* model = dynamic_cast<GanttControlDataModel*>(DataModel());
  if (!model) return nullptr;
  // The bit is tested first because an unset CalendarUID still reads as 0, which would otherwise
  // be looked up as a real UID. A UID that finds no calendar falls through to the active one.
  if (IsValueAssigned(GanttResourceAssignedValue::CalendarUID))
    if (GanttControlCalendar* calendar = model->Calendars()->GetCalendarByUID(CalendarUID()))
      return calendar;
  return model->ActiveCalendar();
}

void GanttControlResource::DoReset() {
  GanttControlModelUIDElement::DoReset();
  // The GUID and creation time are written directly to their fields, not through SetGUID and
  // SetCreated, so those setters' change handling does not run here.
  guid_ = GanttControlUtils::GenerateGUID();
  created_ = core::DateTimeNow();
  availabilityPeriods_->Reset();
  extendedAttributes_->Reset();
  baselines_->Reset();
  outlineCodes_->Reset();
  rates_->Reset();
  timephasedDataItems_->Reset();
  // The values in fields_ are not put back to their defaults; clearing the bits is what marks them
  // as unset.
  assignedValues_.Clear();
}

void GanttControlResource::AssignContent(const GanttControlPersistent& source) {
  // The move needs this resource to be in a list already and the source's position to exist there.
  // With 3 items here, a source at 2 moves this one to 2, while a source at 4 leaves it where it
  // is.
  if (const auto* resource = dynamic_cast<const GanttControlResource*>(&source)) {
    // To the source's position, when this list has it.
    if (const GanttControlModelElementList* list = GanttControlModelUIDElement::Owner();
        list && list->IndexOf(this) >= 0 && resource->ID() >= 0 && resource->ID() < list->Count())
      SetID(resource->ID());
    // The copy takes the source's GUID, so both resources then carry the same one.
    SetGUID(resource->guid_);
// Expands to one setter call for each row of the field table, so a new row is copied without a
// change here. Type and default are ignored.
#define QV_PRJ_RESOURCE_COPY(N, T, D) Set##N(resource->fields_.N);
#define QV_PRJ_RESOURCE_COPY_R(N) Set##N(resource->fields_.N);
    QV_PRJ_RESOURCE_FIELDS(QV_PRJ_RESOURCE_COPY, QV_PRJ_RESOURCE_COPY_R)
#undef QV_PRJ_RESOURCE_COPY
#undef QV_PRJ_RESOURCE_COPY_R
    SetCreated(resource->created_);
    SetExtendedAttributes(resource->extendedAttributes_.get());
    SetBaselines(resource->baselines_.get());
    SetOutlineCodes(resource->outlineCodes_.get());
    SetAvailabilityPeriods(resource->availabilityPeriods_.get());
    SetRates(resource->rates_.get());
    SetTimephasedDataItems(resource->timephasedDataItems_.get());
    // Comes after the field setters for the same reason as in the other elements: rows the source
    // never assigned must not end up marked.
    assignedValues_ = resource->assignedValues_;
  }
  // Runs for a source of any class, also when the cast above failed.
  GanttControlModelUIDElement::AssignContent(source);
}

void GanttControlResourceBaseline::DoAssignCurrentValues(GanttControlPersistent* owner) {
  if (const auto* resource = dynamic_cast<const GanttControlResource*>(owner)) {
    using V = GanttResourceAssignedValue;
    // Each value is copied only when its bit is set; otherwise the baseline keeps what it had. A
    // resource with Cost assigned but not Work changes the baseline's cost and leaves its work
    // alone.
    if (resource->IsValueAssigned(V::BudgetedCostOfWorkPerformed))
      SetBudgetedCostOfWorkPerformed(resource->BudgetedCostOfWorkPerformed());
    if (resource->IsValueAssigned(V::BudgetedCostOfWorkScheduled))
      SetBudgetedCostOfWorkScheduled(resource->BudgetedCostOfWorkScheduled());
    if (resource->IsValueAssigned(V::Cost)) SetCost(resource->Cost());
    if (resource->IsValueAssigned(V::Work)) SetWork(resource->Work());
  }
  GanttControlElementBaseline::DoAssignCurrentValues(owner);
}

// The static casts in this list's typed accessors rely on items being made here as exactly this
// class.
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

GanttControlResource* GanttControlResources::Insert(int32_t index) {
  // Checked before BeginUpdate, so a negative index leaves no update open.
  if (index < 0) RaiseListIndexError(index);
  GanttControlResource* resource = nullptr;
  // Padding, appending, removing and moving happen inside one update. Each way out below must call
  // EndUpdate once to balance it.
  BeginUpdate();
  try {
    while (index >= Count()) AppendBlank();
    // The loop has made Count() greater than index, so the new resource lands behind that row and
    // the row fetched next is never the new one.
    resource = Append();
    // With 3 items and index 5, three blanks fill 3 to 5 and the new resource goes to 6; removing
    // the blank at 5 lets it slide to 5. An occupied row is kept.
    if (GanttControlResource* there = GetItem(index); there->Blank()) Remove(there);
    // Matters when the row was occupied: with 4 items and index 1, the new resource moves from 4
    // to 1 and the old 1 becomes 2. Also covers a blank replaced in the middle of the list.
    resource->SetID(index);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  return resource;
}

void GanttControlResources::Delete(int32_t index) {
  Remove(GetItem(index));
}

GanttControlResource* GanttControlResources::GetItemByName(core::StringView name) const {
  // Folded once before the loop; each resource name is folded as it is reached. The scan is
  // linear, does not skip blank rows and returns the match with the lowest position.
  const core::String wanted = platform::text::ToUpper(name);
  for (int32_t i = 0; i < Count(); ++i)
    if (platform::text::ToUpper(GetItem(i)->Name()) == wanted) return GetItem(i);
  return nullptr;
}

GanttControlResource* GanttControlResources::CreateDefaultResource() {
  // An ISO 8601 duration of zero; the work fields hold text, so zero work has to be spelled out.
  static constexpr core::StringView kZeroWork = u"PT0H0M0S";
  BeginUpdate();
  GanttControlResource* r = nullptr;
  try {
    r = Append();
    r->SetUID(0);
    // Append puts the resource at the end; this moves it to the front if the list already has
    // items.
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
    // Zeros equal to the field defaults are still set explicitly, because going through the
    // setters also marks them as assigned.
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
    // Handlers run after the values are set and before the update ends, so what they change on the
    // resource stands and belongs to the same update. If one throws, the resource remains in the
    // list.
    createDefaultResource_.Invoke(this, r);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  return r;
}

void GanttControlResources::ItemChanged(Item* item) {
  // A list without a data model reports nothing. The cast holds because CreateItem makes only
  // resources.
  if (GanttControlCustomDataModel* model = DataModel())
    model->ResourceChanged(this, static_cast<GanttControlResource*>(item));
}

void GanttControlResources::DoReset() {
  GanttControlModelUIDElementList::DoReset();
  CreateDefaultResource();
  // Must come last: creating the default resource may use up an automatic UID, and this puts the
  // counter back to its start for the next resource.
  SetAutogeneratedUID(InitialAutogeneratedUID());
}

void GanttControlResources::AssignContent(const GanttControlPersistent& source) {
  GanttControlModelUIDElementList::AssignContent(source);
  // Covers a copy that left the list empty; a list that received items gets nothing added.
  if (Count() == 0) CreateDefaultResource();
}

}  // namespace qv::prj
