// Enterprise custom field values of tasks and assignments: the field, its value record
// and the owned list of them.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"
#include "project/model/model_element.h"

namespace qv::prj {

// Layers an enterprise field as a list owned by a model element, items that identify the field,
// and one value record inside each item. The enumerators name the three texts whose assignment is
// tracked; the numeric identifiers and the attribute's own strings are stored without a flag.
// Callers append an item, set its field identifiers, then fill the record reached through Value().
// Ownership runs downwards: the list creates the items, and each item holds its record by
// unique_ptr.
enum class GanttEnterpriseExtendedAttributeAssignedValue : uint8_t { Description, Phonetic, Value };

class GanttControlEnterpriseExtendedAttributeValue : public GanttControlModelOwnedElement {
 public:
  // -1 after a reset; has no bit.
  int32_t ID() const { return id_; }
  // Leaves assignedValues_ alone, so IsValueAssigned cannot tell whether an id was given; compare
  // it with -1 instead.
  void SetID(int32_t value) { SetPlain(id_, value); }
  const core::String& Value() const { return value_; }
  void SetValue(const core::String& value);
  const core::String& Description() const { return description_; }
  void SetDescription(const core::String& value);
  const core::String& Phonetic() const { return phonetic_; }
  void SetPhonetic(const core::String& value);

  // Ask this before using a text after a reset, because the getters return the stored text
  // whatever the flag says.
  bool IsValueAssigned(GanttEnterpriseExtendedAttributeAssignedValue value) const {
    return assignedValues_.Contains(value);
  }
  void ResetValue(GanttEnterpriseExtendedAttributeAssignedValue value) {
    ResetAssigned(assignedValues_, value);
  }

 protected:
  explicit GanttControlEnterpriseExtendedAttributeValue(GanttControlModelElement* owner)
      : GanttControlModelOwnedElement(owner) {}
  // The id becomes -1 and the set is cleared; the texts stay.
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  // The size equals the number of enumerators, so a new enumerator means revisiting it.
  AssignedValueSet<GanttEnterpriseExtendedAttributeAssignedValue, 3> assignedValues_;
  int32_t id_ = -1;
  core::String value_;
  core::String description_;
  core::String phonetic_;
};

// Pairs the field's identifiers with the value record. The identifiers are independent members:
// setting the hexadecimal text does not update the number, or the reverse.
class GanttControlEnterpriseExtendedAttribute : public GanttControlModelElementListItem {
 public:
  ~GanttControlEnterpriseExtendedAttribute() override;

  const core::String& FieldIDInHex() const { return fieldIDInHex_; }
  void SetFieldIDInHex(const core::String& value) { SetPlain(fieldIDInHex_, value); }
  int32_t FieldID() const { return fieldID_; }
  void SetFieldID(int32_t value) { SetPlain(fieldID_, value); }
  const core::String& FieldValueGUID() const { return fieldValueGUID_; }
  void SetFieldValueGUID(const core::String& value) { SetPlain(fieldValueGUID_, value); }
  // The attribute's own value object; writing copies the given one into it.
  GanttControlEnterpriseExtendedAttributeValue* Value() const { return value_.get(); }
  void SetValue(const GanttControlEnterpriseExtendedAttributeValue* value);

 protected:
  explicit GanttControlEnterpriseExtendedAttribute(GanttControlModelElementList* owner);
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  core::String fieldIDInHex_;
  int32_t fieldID_ = -1;
  // Created in the constructor and not replaced afterwards, so Value() does not return null during
  // the attribute's life.
  std::unique_ptr<GanttControlEnterpriseExtendedAttributeValue> value_;
  core::String fieldValueGUID_;
};

class GanttControlEnterpriseExtendedAttributes : public GanttControlElementCustomOwnedList {
 public:
  explicit GanttControlEnterpriseExtendedAttributes(GanttControlModelElement* owner)
      : GanttControlElementCustomOwnedList(owner) {}
  GanttControlEnterpriseExtendedAttribute* Append() {
    return static_cast<GanttControlEnterpriseExtendedAttribute*>(
        GanttControlModelElementList::Append());
  }
  // The unchecked cast relies on CreateItem making this list's items as
  // GanttControlEnterpriseExtendedAttribute; the two must change together.
  GanttControlEnterpriseExtendedAttribute* GetItem(int32_t index) const {
    return static_cast<GanttControlEnterpriseExtendedAttribute*>(
        GanttControlModelElementList::GetItem(index));
  }
  std::unique_ptr<Item> CreateItem() override;
};

}  // namespace qv::prj
