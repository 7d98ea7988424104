// Time periods and timephased data items.
#include "project/model/timephased_data.h"

#include "project/model/baselines.h"

namespace qv::prj {

// Holds a start and end date for time periods, and typed, dated values for timephased items. The
// item setters pass each value through SetAssigned together with the record of assigned fields,
// and copying reuses those setters. Resetting differs between the two types: a period sets its
// dates to zero, while an item only clears its record and keeps the old values.
void GanttControlTimePeriod::DoReset() {
  GanttControlModelOwnedElement::DoReset();
  fromDate_ = 0;
  toDate_ = 0;
}

// A source of another type leaves the dates alone but still reaches the base class.
void GanttControlTimePeriod::AssignContent(const GanttControlPersistent& source) {
  if (const auto* period = dynamic_cast<const GanttControlTimePeriod*>(&source)) {
    SetFromDate(period->fromDate_);
    SetToDate(period->toDate_);
  }
  GanttControlModelOwnedElement::AssignContent(source);
}

void GanttControlTimephasedDataItem::SetType(int32_t value) {
  SetAssigned(assignedValues_, GanttTimephasedDataAssignedValue::Type, type_, value);
}
void GanttControlTimephasedDataItem::SetStart(double value) {
  SetAssigned(assignedValues_, GanttTimephasedDataAssignedValue::Start, start_, value);
}
void GanttControlTimephasedDataItem::SetFinish(double value) {
  SetAssigned(assignedValues_, GanttTimephasedDataAssignedValue::Finish, finish_, value);
}
void GanttControlTimephasedDataItem::SetUnit(TimephasedDataUnit value) {
  SetAssigned(assignedValues_, GanttTimephasedDataAssignedValue::Unit, unit_, value);
}
void GanttControlTimephasedDataItem::SetValue(const core::String& value) {
  SetAssigned(assignedValues_, GanttTimephasedDataAssignedValue::Value, value_, value);
}

GanttControlTimephasedDataItems* GanttControlTimephasedDataItem::Owner() const {
  return dynamic_cast<GanttControlTimephasedDataItems*>(GanttControlModelElementListItem::Owner());
}

// The baseline test comes first, so a baseline answers with its number, for example 2 for baseline
// 2. Other owners answer with their UID; without a list or a suitable owner the result is -1.
int32_t GanttControlTimephasedDataItem::OwnerUID() const {
  const GanttControlTimephasedDataItems* list = Owner();
  GanttControlModelElement* element = list ? list->Owner() : nullptr;
  if (const auto* baseline = dynamic_cast<const GanttControlCustomBaseline*>(element))
    return baseline->Number();
  if (const auto* uidElement = dynamic_cast<const GanttControlModelUIDElement*>(element))
    return uidElement->UID();
  return -1;
}

void GanttControlTimephasedDataItem::DoReset() {
  GanttControlModelElementListItem::DoReset();
  assignedValues_.Clear();
}

void GanttControlTimephasedDataItem::AssignContent(const GanttControlPersistent& source) {
  if (const auto* item = dynamic_cast<const GanttControlTimephasedDataItem*>(&source)) {
    SetType(item->type_);
    SetStart(item->start_);
    SetFinish(item->finish_);
    SetUnit(item->unit_);
    SetValue(item->value_);
    // Must follow the setters, which work on the same record: copied earlier, it could end up
    // marking fields that are absent in the source.
    assignedValues_ = item->assignedValues_;
  }
  GanttControlModelElementListItem::AssignContent(source);
}

std::unique_ptr<GanttControlModelElementListItem> GanttControlTimephasedDataItems::CreateItem() {
  return CreateObject<GanttControlTimephasedDataItem>(this);
}

}  // namespace qv::prj
