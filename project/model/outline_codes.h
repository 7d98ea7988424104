// Outline codes: the project's hierarchical code definitions with their masks and lookup
// tables, and the references by which tasks and resources carry a value. All of it is
// data the document carries; nothing builds or checks codes.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"
#include "project/model/model_element.h"

namespace qv::prj {

// Declares the data classes of outline codes: definitions, each owning a list of mask levels and a
// list of lookup rows, and the references that name a value. Each class pairs its fields with a
// set of assigned values, so callers can ask whether a field was assigned apart from what it
// holds. Items are created by their list, which becomes their owner, and a change in a mask or row
// travels through that list to its definition. The definition's plain fields come from one macro
// table that is expanded once for accessors and once for storage.
enum class GanttControlOutlineCodeMaskType : uint8_t {
  Numbers,
  UppercaseLetters,
  LowercaseLetters,
  Characters
};

// The members of the mask's assigned set. A further enumerator also needs a larger size in the
// AssignedValueSet declaration, which is 4 for these four.
enum class GanttOutlineCodeMaskAssignedValue : uint8_t { Level, Type, Length, Separator };

// One level of a code mask; Level is stored, not derived from the position.
class GanttControlOutlineCodeMask : public GanttControlModelElementListItem {
 public:
  int32_t Level() const { return level_; }
  void SetLevel(int32_t value);
  GanttControlOutlineCodeMaskType Type() const { return type_; }
  void SetType(GanttControlOutlineCodeMaskType value);
  int32_t Length() const { return length_; }
  void SetLength(int32_t value);
  const core::String& Separator() const { return separator_; }
  void SetSeparator(const core::String& value);

  // Tells whether the field counts as assigned, which its value alone cannot show: Length 0 is
  // also what a new mask holds.
  bool IsValueAssigned(GanttOutlineCodeMaskAssignedValue value) const {
    return assignedValues_.Contains(value);
  }
  // Hands over only the set and the enumerator, not the field, so the stored value stays readable
  // through its getter.
  void ResetValue(GanttOutlineCodeMaskAssignedValue value) {
    ResetAssigned(assignedValues_, value);
  }

 protected:
  // Protected, because masks are meant to come from the CreateItem of their list, which passes
  // itself as the owner.
  explicit GanttControlOutlineCodeMask(GanttControlModelElementList* owner)
      : GanttControlModelElementListItem(owner) {}
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  AssignedValueSet<GanttOutlineCodeMaskAssignedValue, 4> assignedValues_;
  int32_t level_ = 0;
  GanttControlOutlineCodeMaskType type_ = GanttControlOutlineCodeMaskType::Numbers;
  int32_t length_ = 0;
  core::String separator_;
};

// FieldGUID and Type are missing here on purpose of the row's layout: both are stored through
// SetPlain and cannot be queried with IsValueAssigned.
enum class GanttOutlineCodeValueAssignedValue : uint8_t {
  Collapsed,
  ValueID,
  ParentValueID,
  Value,
  Description
};

// One row of a definition's lookup table; the rows form a tree through ParentValueID.
class GanttControlOutlineCodeValue : public GanttControlModelElementListItem {
 public:
  bool Collapsed() const { return collapsed_; }
  void SetCollapsed(bool value);
  int32_t ValueID() const { return valueID_; }
  void SetValueID(int32_t value);
  // No bit; a reset gives a new GUID.
  const core::String& FieldGUID() const { return fieldGUID_; }
  // SetPlain is given no assigned set, so storing the GUID leaves IsValueAssigned unchanged for
  // the row's other fields.
  void SetFieldGUID(const core::String& value) { SetPlain(fieldGUID_, value); }
  // The value-type code of the document; no bit, 21 after a reset.
  uint8_t Type() const { return type_; }
  void SetType(uint8_t value) { SetPlain(type_, value); }
  // Refers to another row by its ValueID, not by its position in the list: a row with ValueID 2
  // and ParentValueID 1 lies under the row whose ValueID is 1, wherever that row stands.
  int32_t ParentValueID() const { return parentValueID_; }
  void SetParentValueID(int32_t value);
  const core::String& Value() const { return value_; }
  void SetValue(const core::String& value);
  const core::String& Description() const { return description_; }
  void SetDescription(const core::String& value);

  bool IsValueAssigned(GanttOutlineCodeValueAssignedValue value) const {
    return assignedValues_.Contains(value);
  }
  void ResetValue(GanttOutlineCodeValueAssignedValue value) {
    ResetAssigned(assignedValues_, value);
  }

 protected:
  explicit GanttControlOutlineCodeValue(GanttControlModelElementList* owner)
      : GanttControlModelElementListItem(owner) {}
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  AssignedValueSet<GanttOutlineCodeValueAssignedValue, 5> assignedValues_;
  bool collapsed_ = false;
  int32_t valueID_ = 0;
  core::String fieldGUID_;
  // DoReset writes the same number, so a row that was just constructed and one that was reset
  // agree.
  uint8_t type_ = 21;
  int32_t parentValueID_ = 0;
  core::String value_;
  core::String description_;
};

// Here all three stored fields are tracked, so a reference has no field that bypasses the assigned
// set.
enum class GanttOutlineCodeReferenceAssignedValue : uint8_t { FieldID, ValueID, ValueGUID };

// An outline code value of a task or resource.
class GanttControlOutlineCodeReference : public GanttControlModelElementListItem {
 public:
  int32_t FieldID() const { return fieldID_; }
  void SetFieldID(int32_t value);
  // ValueID and ValueGUID are stored side by side and neither is derived from the other; setting
  // one leaves the other as it was.
  int32_t ValueID() const { return valueID_; }
  void SetValueID(int32_t value);
  const core::String& ValueGUID() const { return valueGUID_; }
  void SetValueGUID(const core::String& value);

  bool IsValueAssigned(GanttOutlineCodeReferenceAssignedValue value) const {
    return assignedValues_.Contains(value);
  }
  void ResetValue(GanttOutlineCodeReferenceAssignedValue value) {
    ResetAssigned(assignedValues_, value);
  }

 protected:
  explicit GanttControlOutlineCodeReference(GanttControlModelElementList* owner)
      : GanttControlModelElementListItem(owner) {}
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  AssignedValueSet<GanttOutlineCodeReferenceAssignedValue, 3> assignedValues_;
  int32_t fieldID_ = 0;
  int32_t valueID_ = 0;
  core::String valueGUID_;
};

// The owned lists of the three kinds above.
template <class T>
class GanttControlOutlineCodeItemList : public GanttControlElementCustomOwnedList {
 public:
  // The owner is the element whose Changed runs when an item changes; it is kept as a plain
  // pointer and must outlive the list.
  explicit GanttControlOutlineCodeItemList(GanttControlModelElement* owner)
      : GanttControlElementCustomOwnedList(owner) {}
  // Hides the base's Append to return the exact type. The cast holds because the new item comes
  // from CreateItem below, which makes a T.
  T* Append() { return static_cast<T*>(GanttControlModelElementList::Append()); }
  // The base checks the position and fails outside 0 to Count - 1. The cast itself is unchecked,
  // so only T items may be put into the list through AddItem or Insert.
  T* GetItem(int32_t index) const {
    return static_cast<T*>(GanttControlModelElementList::GetItem(index));
  }
  // Passes the list as the owner but does not add the item; the caller does that with AddItem or
  // Insert.
  std::unique_ptr<Item> CreateItem() override { return CreateObject<T>(this); }
};

class GanttControlOutlineCodeMasks
    : public GanttControlOutlineCodeItemList<GanttControlOutlineCodeMask> {
 public:
  using GanttControlOutlineCodeItemList::GanttControlOutlineCodeItemList;
};
class GanttControlOutlineCodeValues
    : public GanttControlOutlineCodeItemList<GanttControlOutlineCodeValue> {
 public:
  using GanttControlOutlineCodeItemList::GanttControlOutlineCodeItemList;
};
class GanttControlOutlineCodeReferences
    : public GanttControlOutlineCodeItemList<GanttControlOutlineCodeReference> {
 public:
  using GanttControlOutlineCodeItemList::GanttControlOutlineCodeItemList;
};

// Each name has to match a name in the field table below, because the accessor macro builds the
// enumerator from the field's name. A field without its enumerator does not compile.
enum class GanttOutlineCodeAssignedValue : uint8_t {
  FieldID,
  FieldName,
  Alias,
  PhoneticAlias,
  Enterprise,
  EnterpriseOutlineCodeAlias,
  ShowIndent,
  ResourceSubstitutionEnabled,
  LeafOnly,
  AllLevelsRequired,
  OnlyTableValuesAllowed
};

// The definition's fields in declaration order: name, type, default.
#define QV_PRJ_OUTLINE_CODE_FIELDS(FIELD)         \
  FIELD(FieldID, int32_t, 0)                      \
  FIELD(FieldName, core::String, )                \
  FIELD(Alias, core::String, )                    \
  FIELD(PhoneticAlias, core::String, )            \
  FIELD(Enterprise, bool, false)                  \
  FIELD(EnterpriseOutlineCodeAlias, int32_t, 0)   \
  FIELD(ShowIndent, bool, false)                  \
  FIELD(ResourceSubstitutionEnabled, bool, false) \
  FIELD(LeafOnly, bool, false)                    \
  FIELD(AllLevelsRequired, bool, false)           \
  FIELD(OnlyTableValuesAllowed, bool, false)

// One code definition. Besides the fields from the table it has a GUID and two lists that are
// created with it, live as long as it does and are changed only in content.
class GanttControlOutlineCode : public GanttControlModelElementListItem {
 public:
  ~GanttControlOutlineCode() override;

  // No bit; a reset gives a new GUID.
  const core::String& GUID() const { return guid_; }
  // The GUID has no enumerator, so it bypasses the assigned set.
  void SetGUID(const core::String& value) { SetPlain(guid_, value); }

// Writes a getter and a setter for each table row. ShowIndent, bool, false becomes ShowIndent()
// and SetShowIndent(const bool&), which works on fields_.ShowIndent and the enumerator of that
// name. The default is not used here.
#define QV_PRJ_OUTLINE_CODE_ACCESS(N, T, D)                                           \
  const T& N() const {                                                                \
    return fields_.N;                                                                 \
  }                                                                                   \
  void Set##N(const T& value) {                                                       \
    SetAssigned(assignedValues_, GanttOutlineCodeAssignedValue::N, fields_.N, value); \
  }
  QV_PRJ_OUTLINE_CODE_FIELDS(QV_PRJ_OUTLINE_CODE_ACCESS)
#undef QV_PRJ_OUTLINE_CODE_ACCESS

  GanttControlOutlineCodeMasks* Masks() const {
    // The code keeps ownership. The pointer stays valid until the code is destroyed, because
    // SetMasks copies into this list and does not replace it.
    return masks_.get();
  }
  void SetMasks(const GanttControlOutlineCodeMasks* value);
  GanttControlOutlineCodeValues* Values() const {
    return values_.get();
  }
  // Copies the rows of the given list; the caller keeps it.
  void SetValues(const GanttControlOutlineCodeValues* value);

  bool IsValueAssigned(GanttOutlineCodeAssignedValue value) const {
    return assignedValues_.Contains(value);
  }
  // Covers only the fields of the table; the GUID, the masks and the rows have no enumerator to
  // pass.
  void ResetValue(GanttOutlineCodeAssignedValue value) {
    ResetAssigned(assignedValues_, value);
  }

 protected:
  explicit GanttControlOutlineCode(GanttControlModelElementList* owner);
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  struct Fields {
// The default goes between the braces: FieldID becomes int32_t FieldID{0}, and a row with an empty
// default, such as Alias, becomes core::String Alias{}, an empty string.
#define QV_PRJ_OUTLINE_CODE_FIELD(N, T, D) T N{D};
    QV_PRJ_OUTLINE_CODE_FIELDS(QV_PRJ_OUTLINE_CODE_FIELD)
#undef QV_PRJ_OUTLINE_CODE_FIELD
  };
  // The size equals the number of rows in the field table and of enumerators, so a new field
  // changes all three places.
  AssignedValueSet<GanttOutlineCodeAssignedValue, 11> assignedValues_;
  core::String guid_;
  Fields fields_;
  // Both lists hold a plain pointer back to this code. As members they are destroyed before its
  // base part, so their owner's base is still there while they free their items.
  std::unique_ptr<GanttControlOutlineCodeMasks> masks_;
  std::unique_ptr<GanttControlOutlineCodeValues> values_;
};

// The list of definitions belongs to the data model directly and has no owner element. It does not
// override ItemChanged, so a change reported by a code ends in the base's empty version.
class GanttControlOutlineCodes : public GanttControlModelElementList {
 public:
  explicit GanttControlOutlineCodes(GanttControlCustomDataModel* dataModel)
      : GanttControlModelElementList(dataModel) {}
  GanttControlOutlineCode* Append() {
    return static_cast<GanttControlOutlineCode*>(GanttControlModelElementList::Append());
  }
  // A position outside the list fails in the base. The cast relies on the list holding only items
  // of the kind CreateItem makes.
  GanttControlOutlineCode* GetItem(int32_t index) const {
    return static_cast<GanttControlOutlineCode*>(GanttControlModelElementList::GetItem(index));
  }
  std::unique_ptr<Item> CreateItem() override;
};

}  // namespace qv::prj
