// Outline code definitions, mask levels, lookup rows and references.
#include "project/model/outline_codes.h"

#include "project/model/utils.h"

namespace qv::prj {

// Stores, resets and copies the data of outline codes: definitions with their mask levels and
// lookup rows, and references to values. Setters of tracked fields pass the assigned set, the
// enumerator, the field and the new value to SetAssigned. AssignContent repeats the setters for a
// source of the same class, then takes over the source's assigned set and calls the base. DoReset
// empties that set, and rows and definitions also get a fresh GUID. A definition owns its two
// lists and resets and copies them together with its own fields.
void GanttControlOutlineCodeMask::SetLevel(int32_t value) {
  SetAssigned(assignedValues_, GanttOutlineCodeMaskAssignedValue::Level, level_, value);
}
void GanttControlOutlineCodeMask::SetType(GanttControlOutlineCodeMaskType value) {
  SetAssigned(assignedValues_, GanttOutlineCodeMaskAssignedValue::Type, type_, value);
}
void GanttControlOutlineCodeMask::SetLength(int32_t value) {
  SetAssigned(assignedValues_, GanttOutlineCodeMaskAssignedValue::Length, length_, value);
}
void GanttControlOutlineCodeMask::SetSeparator(const core::String& value) {
  SetAssigned(assignedValues_, GanttOutlineCodeMaskAssignedValue::Separator, separator_, value);
}

// Only the set is emptied here. The level, type, length and separator keep their stored values, so
// IsValueAssigned is what tells a reset mask from a filled one.
void GanttControlOutlineCodeMask::DoReset() {
  GanttControlModelElementListItem::DoReset();
  assignedValues_.Clear();
}

void GanttControlOutlineCodeMask::AssignContent(const GanttControlPersistent& source) {
  if (const auto* m = dynamic_cast<const GanttControlOutlineCodeMask*>(&source)) {
    SetLevel(m->level_);
    SetType(m->type_);
    SetLength(m->length_);
    SetSeparator(m->separator_);
    // Comes after the setters, which work on the same set, so the copy ends with exactly the
    // source's assigned values.
    assignedValues_ = m->assignedValues_;
  }
  GanttControlModelElementListItem::AssignContent(source);
}

void GanttControlOutlineCodeValue::SetCollapsed(bool value) {
  SetAssigned(assignedValues_, GanttOutlineCodeValueAssignedValue::Collapsed, collapsed_, value);
}
void GanttControlOutlineCodeValue::SetValueID(int32_t value) {
  SetAssigned(assignedValues_, GanttOutlineCodeValueAssignedValue::ValueID, valueID_, value);
}
void GanttControlOutlineCodeValue::SetParentValueID(int32_t value) {
  SetAssigned(assignedValues_, GanttOutlineCodeValueAssignedValue::ParentValueID, parentValueID_,
              value);
}
void GanttControlOutlineCodeValue::SetValue(const core::String& value) {
  SetAssigned(assignedValues_, GanttOutlineCodeValueAssignedValue::Value, value_, value);
}
void GanttControlOutlineCodeValue::SetDescription(const core::String& value) {
  SetAssigned(assignedValues_, GanttOutlineCodeValueAssignedValue::Description, description_,
              value);
}

void GanttControlOutlineCodeValue::DoReset() {
  GanttControlModelElementListItem::DoReset();
  fieldGUID_ = GanttControlUtils::GenerateGUID();
  // The same value as the member's initializer in the class; the two have to stay equal.
  type_ = 21;
  assignedValues_.Clear();
}

// The GUID is copied too, so the copy carries the source's GUID and not one of its own.
void GanttControlOutlineCodeValue::AssignContent(const GanttControlPersistent& source) {
  if (const auto* v = dynamic_cast<const GanttControlOutlineCodeValue*>(&source)) {
    SetValueID(v->valueID_);
    SetFieldGUID(v->fieldGUID_);
    SetType(v->type_);
    SetParentValueID(v->parentValueID_);
    SetValue(v->value_);
    SetDescription(v->description_);
    SetCollapsed(v->collapsed_);
    assignedValues_ = v->assignedValues_;
  }
  GanttControlModelElementListItem::AssignContent(source);
}

void GanttControlOutlineCodeReference::SetFieldID(int32_t value) {
  SetAssigned(assignedValues_, GanttOutlineCodeReferenceAssignedValue::FieldID, fieldID_, value);
}
void GanttControlOutlineCodeReference::SetValueID(int32_t value) {
  SetAssigned(assignedValues_, GanttOutlineCodeReferenceAssignedValue::ValueID, valueID_, value);
}
void GanttControlOutlineCodeReference::SetValueGUID(const core::String& value) {
  SetAssigned(assignedValues_, GanttOutlineCodeReferenceAssignedValue::ValueGUID, valueGUID_,
              value);
}

void GanttControlOutlineCodeReference::DoReset() {
  GanttControlModelElementListItem::DoReset();
  assignedValues_.Clear();
}

void GanttControlOutlineCodeReference::AssignContent(const GanttControlPersistent& source) {
  if (const auto* r = dynamic_cast<const GanttControlOutlineCodeReference*>(&source)) {
    SetFieldID(r->fieldID_);
    SetValueID(r->valueID_);
    SetValueGUID(r->valueGUID_);
    // Has to stay behind the three setters, because they are given this set as well.
    assignedValues_ = r->assignedValues_;
  }
  GanttControlModelElementListItem::AssignContent(source);
}

// The base is constructed first, which matters because both lists read the data model from this
// element in their constructors. The two lists are made once and never replaced.
GanttControlOutlineCode::GanttControlOutlineCode(GanttControlModelElementList* owner)
    : GanttControlModelElementListItem(owner),
      masks_(CreateObject<GanttControlOutlineCodeMasks>(this)),
      values_(CreateObject<GanttControlOutlineCodeValues>(this)) {}

GanttControlOutlineCode::~GanttControlOutlineCode() = default;

// Copies the content into the existing list, so pointers handed out by Masks stay valid and the
// caller keeps its own list. Passing the code's own list does nothing.
void GanttControlOutlineCode::SetMasks(const GanttControlOutlineCodeMasks* value) {
  if (value != masks_.get()) masks_->Assign(value);
}

void GanttControlOutlineCode::SetValues(const GanttControlOutlineCodeValues* value) {
  if (value != values_.get()) values_->Assign(value);
}

void GanttControlOutlineCode::DoReset() {
  GanttControlModelElementListItem::DoReset();
  guid_ = GanttControlUtils::GenerateGUID();
  // The GUID and the two lists have no enumerator in the assigned set, so clearing the set would
  // not cover them and they are reset one by one.
  masks_->Reset();
  values_->Reset();
  assignedValues_.Clear();
}

// A new field in the field table also needs its setter call here; the accessors and the storage
// come from the macro, but this copy does not.
void GanttControlOutlineCode::AssignContent(const GanttControlPersistent& source) {
  if (const auto* c = dynamic_cast<const GanttControlOutlineCode*>(&source)) {
    SetGUID(c->guid_);
    SetFieldID(c->fields_.FieldID);
    SetFieldName(c->fields_.FieldName);
    SetAlias(c->fields_.Alias);
    SetPhoneticAlias(c->fields_.PhoneticAlias);
    SetEnterprise(c->fields_.Enterprise);
    SetEnterpriseOutlineCodeAlias(c->fields_.EnterpriseOutlineCodeAlias);
    SetResourceSubstitutionEnabled(c->fields_.ResourceSubstitutionEnabled);
    SetShowIndent(c->fields_.ShowIndent);
    SetLeafOnly(c->fields_.LeafOnly);
    SetAllLevelsRequired(c->fields_.AllLevelsRequired);
    SetOnlyTableValuesAllowed(c->fields_.OnlyTableValuesAllowed);
    SetMasks(c->masks_.get());
    // Replaces the rows with copies that belong to this code's own list; the source keeps its
    // rows.
    SetValues(c->values_.get());
    assignedValues_ = c->assignedValues_;
  }
  GanttControlModelElementListItem::AssignContent(source);
}

// Append and the base list's AssignContent get their new items from here. The code knows this list
// as its owner but is not in it until AddItem.
std::unique_ptr<GanttControlModelElementListItem> GanttControlOutlineCodes::CreateItem() {
  return CreateObject<GanttControlOutlineCode>(this);
}

}  // namespace qv::prj
