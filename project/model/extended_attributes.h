// Custom fields: the catalogue of numbered fields per element kind with their project
// document identifiers, the field definitions with their lookup tables, and the value
// lists of tasks, resources and assignments.
#pragma once

#include <cstdint>
#include <memory>

#include "core/strings.h"
#include "core/variant.h"
#include "project/model/model_element.h"

namespace qv::prj {

// Element kinds of the catalogue.
inline constexpr uint8_t kExtendedAttributeTaskElemType = 20;
inline constexpr uint8_t kExtendedAttributeResourceElemType = 21;
inline constexpr uint8_t kExtendedAttributeAssignmentElemType = 23;
inline constexpr uint8_t kExtendedAttributeNoElemType = 255;

enum class GanttControlExtendedAttributeCFType : uint8_t {
  Cost,
  Date,
  Duration,
  Finish,
  Flag,
  Number,
  Start,
  Text,
  Unknown
};
enum class GanttControlExtendedAttributeRollupType : uint8_t {
  Maximum,
  Minimum,
  CountAll,
  Sum,
  Average,
  AverageFirstSubLevel,
  CountFirstSubLevel,
  CountNonSummaries
};
enum class GanttControlExtendedAttributeCalculationType : uint8_t { None, Rollup, Calculation };
enum class GanttControlExtendedAttributeValueListSortOrder : uint8_t { Descending, Ascending };

// The identifier of a catalogue name ("Text1", "Outline Code10") for element kind 20, 21
// or 23; -1 for another kind or a name the kind's table lacks (names are case-sensitive).
int32_t GetExtendedAttributeFieldID(core::StringView fieldName, int32_t elemType);
// 20, 21 or 23; 255 for an unknown identifier.
uint8_t GetExtendedAttributeElemType(int32_t fieldID);
// The catalogue name, or empty.
core::String GetExtendedAttributeFieldName(int32_t fieldID);
// The value type by the name's family; Unknown for outline codes and unknown identifiers.
GanttControlExtendedAttributeCFType GetExtendedAttributeCFType(int32_t fieldID);

enum class GanttExtendedAttributeLookupValueAssignedValue : uint8_t {
  Value,
  Description,
  Phonetic
};

// One row of a definition's lookup table.
class GanttControlExtendedAttributeLookupValue : public GanttControlModelElementListItem {
 public:
  // -1 after a reset; has no bit.
  int32_t ID() const { return id_; }
  void SetID(int32_t value) { SetPlain(id_, value); }
  const core::String& Value() const { return value_; }
  void SetValue(const core::String& value);
  const core::String& Description() const { return description_; }
  void SetDescription(const core::String& value);
  const core::String& Phonetic() const { return phonetic_; }
  void SetPhonetic(const core::String& value);

  bool IsValueAssigned(GanttExtendedAttributeLookupValueAssignedValue value) const {
    return assignedValues_.Contains(value);
  }
  void ResetValue(GanttExtendedAttributeLookupValueAssignedValue value) {
    ResetAssigned(assignedValues_, value);
  }

 protected:
  explicit GanttControlExtendedAttributeLookupValue(GanttControlModelElementList* owner)
      : GanttControlModelElementListItem(owner) {}
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  AssignedValueSet<GanttExtendedAttributeLookupValueAssignedValue, 3> assignedValues_;
  int32_t id_ = -1;
  core::String value_;
  core::String description_;
  core::String phonetic_;
};

class GanttControlExtendedAttributeLookupValues : public GanttControlElementCustomOwnedList {
 public:
  explicit GanttControlExtendedAttributeLookupValues(GanttControlModelElement* owner)
      : GanttControlElementCustomOwnedList(owner) {}
  GanttControlExtendedAttributeLookupValue* Append() {
    return static_cast<GanttControlExtendedAttributeLookupValue*>(
        GanttControlModelElementList::Append());
  }
  GanttControlExtendedAttributeLookupValue* GetItem(int32_t index) const {
    return static_cast<GanttControlExtendedAttributeLookupValue*>(
        GanttControlModelElementList::GetItem(index));
  }
  std::unique_ptr<Item> CreateItem() override;
};

enum class GanttExtendedAttributeAssignedValue : uint8_t {
  FieldID,
  FieldName,
  CFType,
  GUID,
  ElemType,
  MaxMultiValues,
  UserDef,
  Alias,
  SecondaryGUID,
  SecondaryPID,
  AutoRollDown,
  DefaultGUID,
  Ltuid,
  PhoneticAlias,
  RollupType,
  CalculationType,
  Formula,
  RestrictValues,
  ValueListSortOrder,
  AppendNewValues,
  Default
};

// The definition's fields in declaration (and copy) order: name, type, default.
#define QV_PRJ_EXTENDED_ATTRIBUTE_FIELDS(FIELD)                                                 \
  FIELD(FieldID, int32_t, 0)                                                                    \
  FIELD(FieldName, core::String, )                                                              \
  FIELD(CFType, GanttControlExtendedAttributeCFType, GanttControlExtendedAttributeCFType::Cost) \
  FIELD(GUID, core::String, )                                                                   \
  FIELD(ElemType, uint8_t, 0)                                                                   \
  FIELD(MaxMultiValues, int32_t, 0)                                                             \
  FIELD(UserDef, bool, false)                                                                   \
  FIELD(Alias, core::String, )                                                                  \
  FIELD(SecondaryGUID, core::String, )                                                          \
  FIELD(SecondaryPID, int32_t, 0)                                                               \
  FIELD(AutoRollDown, bool, false)                                                              \
  FIELD(DefaultGUID, core::String, )                                                            \
  FIELD(Ltuid, core::String, )                                                                  \
  FIELD(PhoneticAlias, core::String, )                                                          \
  FIELD(RollupType, GanttControlExtendedAttributeRollupType,                                    \
        GanttControlExtendedAttributeRollupType::Maximum)                                       \
  FIELD(CalculationType, GanttControlExtendedAttributeCalculationType,                          \
        GanttControlExtendedAttributeCalculationType::None)                                     \
  FIELD(Formula, core::String, )                                                                \
  FIELD(RestrictValues, bool, false)                                                            \
  FIELD(ValueListSortOrder, GanttControlExtendedAttributeValueListSortOrder,                    \
        GanttControlExtendedAttributeValueListSortOrder::Descending)                            \
  FIELD(AppendNewValues, bool, false)                                                           \
  FIELD(Default, core::String, )

// One custom field definition: alias, type, rollup and calculation settings (stored,
// never evaluated) and a lookup table.
class GanttControlExtendedAttribute : public GanttControlModelElementListItem {
 public:
  ~GanttControlExtendedAttribute() override;

#define QV_PRJ_EXTENDED_ATTRIBUTE_ACCESS(N, T, D)                                           \
  const T& N() const {                                                                      \
    return fields_.N;                                                                       \
  }                                                                                         \
  void Set##N(const T& value) {                                                             \
    SetAssigned(assignedValues_, GanttExtendedAttributeAssignedValue::N, fields_.N, value); \
  }
  QV_PRJ_EXTENDED_ATTRIBUTE_FIELDS(QV_PRJ_EXTENDED_ATTRIBUTE_ACCESS)
#undef QV_PRJ_EXTENDED_ATTRIBUTE_ACCESS

  GanttControlExtendedAttributeLookupValues* ValueList() const {
    return valueList_.get();
  }
  // Copies the given table into the own one.
  void SetValueList(const GanttControlExtendedAttributeLookupValues* value);

  bool IsValueAssigned(GanttExtendedAttributeAssignedValue value) const {
    return assignedValues_.Contains(value);
  }
  void ResetValue(GanttExtendedAttributeAssignedValue value) {
    ResetAssigned(assignedValues_, value);
  }

 protected:
  explicit GanttControlExtendedAttribute(GanttControlModelElementList* owner);
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  struct Fields {
#define QV_PRJ_EXTENDED_ATTRIBUTE_FIELD(N, T, D) T N{D};
    QV_PRJ_EXTENDED_ATTRIBUTE_FIELDS(QV_PRJ_EXTENDED_ATTRIBUTE_FIELD)
#undef QV_PRJ_EXTENDED_ATTRIBUTE_FIELD
  };
  AssignedValueSet<GanttExtendedAttributeAssignedValue, 32> assignedValues_;
  Fields fields_;
  std::unique_ptr<GanttControlExtendedAttributeLookupValues> valueList_;
};

// The data model's custom field definitions.
class GanttControlExtendedAttributes : public GanttControlModelElementList {
 public:
  explicit GanttControlExtendedAttributes(GanttControlCustomDataModel* dataModel)
      : GanttControlModelElementList(dataModel) {}
  GanttControlExtendedAttribute* Append() {
    return static_cast<GanttControlExtendedAttribute*>(GanttControlModelElementList::Append());
  }
  GanttControlExtendedAttribute* GetItem(int32_t index) const {
    return static_cast<GanttControlExtendedAttribute*>(
        GanttControlModelElementList::GetItem(index));
  }
  std::unique_ptr<Item> CreateItem() override;

  // The first definition of the field: an assignment field is found through the
  // SecondaryPID of the resource field it shares a definition with.
  GanttControlExtendedAttribute* Find(int32_t fieldID) const;
  GanttControlExtendedAttribute* Find(core::StringView fieldName, int32_t elemType) const;
  // The existing definition, or a new one filled from the catalogue.
  GanttControlExtendedAttribute* Add(int32_t fieldID);
  GanttControlExtendedAttribute* Add(core::StringView fieldName, int32_t elemType);
};

enum class GanttExtendedAttributeValueAssignedValue : uint8_t {
  FieldID,
  Value,
  DurationFormat,
  ValueGUID
};

// One custom field value of a task, resource or assignment.
class GanttControlExtendedAttributeValue : public GanttControlModelElementListItem {
 public:
  int32_t FieldID() const { return fieldID_; }
  void SetFieldID(int32_t value);
  // The value as the document holds it (a duration text for duration fields).
  const core::Variant& Value() const { return value_; }
  void SetValue(const core::Variant& value);
  DurationFormatCode DurationFormat() const { return durationFormat_; }
  void SetDurationFormat(DurationFormatCode value);
  const core::String& ValueGUID() const { return valueGUID_; }
  void SetValueGUID(const core::String& value);

  // The data model's definition of the field, or null.
  GanttControlExtendedAttribute* ExtendedAttribute() const;
  // The definition's type when it has one, else the catalogue's.
  GanttControlExtendedAttributeCFType Type() const;
  // The display text of a duration value ("2.5 days"), cached until the field, value or
  // format changes; null for other types.
  core::Variant DurationAsDisplayValue() const;

  bool IsValueAssigned(GanttExtendedAttributeValueAssignedValue value) const {
    return assignedValues_.Contains(value);
  }
  void ResetValue(GanttExtendedAttributeValueAssignedValue value) {
    ResetAssigned(assignedValues_, value);
  }

 protected:
  explicit GanttControlExtendedAttributeValue(GanttControlModelElementList* owner)
      : GanttControlModelElementListItem(owner) {}
  void DoReset() override;
  void AssignContent(const GanttControlPersistent& source) override;

 private:
  AssignedValueSet<GanttExtendedAttributeValueAssignedValue, 4> assignedValues_;
  mutable core::Variant durationAsDisplayValue_ = core::Variant::Null();
  DurationFormatCode durationFormat_ = 0;
  int32_t fieldID_ = 0;
  core::Variant value_;
  core::String valueGUID_;
};

// The custom field values of one element; each owner kind names fields in its own table.
class GanttControlExtendedAttributeValues : public GanttControlElementCustomOwnedList {
 public:
  GanttControlExtendedAttributeValue* Append() {
    return static_cast<GanttControlExtendedAttributeValue*>(GanttControlModelElementList::Append());
  }
  std::unique_ptr<Item> CreateItem() override;
  // A string names a field (the first value of that field, or null); a number is a
  // position (the list's index error outside it); anything else gives null.
  GanttControlExtendedAttributeValue* GetItem(const core::Variant& indexOrFieldName) const;
  GanttControlExtendedAttributeValue* GetItem(int32_t index) const {
    return static_cast<GanttControlExtendedAttributeValue*>(
        GanttControlModelElementList::GetItem(index));
  }
  // The identifier of a field name in the owner kind's table.
  virtual int32_t GetFieldIDOfName(core::StringView name) const = 0;

 protected:
  explicit GanttControlExtendedAttributeValues(GanttControlModelElement* owner)
      : GanttControlElementCustomOwnedList(owner) {}
};

}  // namespace qv::prj
