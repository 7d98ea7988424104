// Enterprise custom field values.
#include "project/model/enterprise_attributes.h"

namespace qv::prj {

// Implements writing, resetting and copying for an enterprise field value and for the attribute
// that owns it. Each text setter hands its own flag to the shared helper along with the text, so
// assigned texts can be told from leftover ones. Copying runs through the setters and then
// replaces the flags with those of the source. The attribute forwards its resets and copies to its
// value object, which it creates in the constructor and keeps for its whole life.
void GanttControlEnterpriseExtendedAttributeValue::SetValue(const core::String& value) {
  SetAssigned(assignedValues_, GanttEnterpriseExtendedAttributeAssignedValue::Value, value_, value);
}

void GanttControlEnterpriseExtendedAttributeValue::SetDescription(const core::String& value) {
  SetAssigned(assignedValues_, GanttEnterpriseExtendedAttributeAssignedValue::Description,
              description_, value);
}

void GanttControlEnterpriseExtendedAttributeValue::SetPhonetic(const core::String& value) {
  SetAssigned(assignedValues_, GanttEnterpriseExtendedAttributeAssignedValue::Phonetic, phonetic_,
              value);
}

void GanttControlEnterpriseExtendedAttributeValue::DoReset() {
  GanttControlModelOwnedElement::DoReset();
  id_ = -1;
  assignedValues_.Clear();
}

void GanttControlEnterpriseExtendedAttributeValue::AssignContent(
    const GanttControlPersistent& source) {
  // A source of another type skips the field copies and reaches only the base class.
  if (const auto* value =
          dynamic_cast<const GanttControlEnterpriseExtendedAttributeValue*>(&source)) {
    SetID(value->id_);
    SetValue(value->value_);
    SetDescription(value->description_);
    SetPhonetic(value->phonetic_);
    // Must follow the setters, which pass flags of their own: copied earlier, a text unassigned in
    // the source could end up marked as assigned here.
    assignedValues_ = value->assignedValues_;
  }
  GanttControlModelOwnedElement::AssignContent(source);
}

GanttControlEnterpriseExtendedAttribute::GanttControlEnterpriseExtendedAttribute(
    GanttControlModelElementList* owner)
    : GanttControlModelElementListItem(owner),
      value_(CreateObject<GanttControlEnterpriseExtendedAttributeValue>(this)) {}

GanttControlEnterpriseExtendedAttribute::~GanttControlEnterpriseExtendedAttribute() = default;

void GanttControlEnterpriseExtendedAttribute::SetValue(
    const GanttControlEnterpriseExtendedAttributeValue* value) {
  // Null and the attribute's own object are ignored. Anything else is copied in place, so pointers
  // obtained from Value() stay valid.
  if (value && value != value_.get()) value_->Assign(value);
}

void GanttControlEnterpriseExtendedAttribute::DoReset() {
  GanttControlModelElementListItem::DoReset();
  fieldIDInHex_.clear();
  fieldValueGUID_.clear();
  fieldID_ = -1;
  value_->Reset();
}

void GanttControlEnterpriseExtendedAttribute::AssignContent(const GanttControlPersistent& source) {
  if (const auto* attribute =
          dynamic_cast<const GanttControlEnterpriseExtendedAttribute*>(&source)) {
    SetFieldIDInHex(attribute->fieldIDInHex_);
    SetFieldID(attribute->fieldID_);
    SetValue(attribute->value_.get());
    SetFieldValueGUID(attribute->fieldValueGUID_);
  }
  GanttControlModelElementListItem::AssignContent(source);
}

std::unique_ptr<GanttControlModelElementListItem>
GanttControlEnterpriseExtendedAttributes::CreateItem() {
  return CreateObject<GanttControlEnterpriseExtendedAttribute>(this);
}

}  // namespace qv::prj
