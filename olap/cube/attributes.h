// Attributes: values that belong to each unique value of a master field (the region of a
// customer, the date part of a date-time), each an attribute field with unique values of
// its own, and the manager that maps every master value to its attribute values.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "core/variant.h"
#include "olap/cube/cube_types.h"
#include "olap/cube/unique_values.h"

namespace qv::platform::storage {
class XMLItem;
}

namespace qv::olap {

class AttributeField;
class CommonField;
class SourceField;

// The reference data fields of an attribute read from another data set, as the
// reference passes read them (the data-source side implements it): the attribute's value
// field and its key field over one data set.
class IAttributeDataFields {
 public:
  virtual ~IAttributeDataFields() = default;
  // Attributes over one data set are read in one pass.
  virtual const void* DataSetKey() const = 0;
  virtual void First() = 0;
  virtual void Next() = 0;
  virtual bool Eof() = 0;
  // The current record's value in `type` (null for none); the caller owns the buffer.
  virtual ValueBuffer ReadValue(DataType type) = 0;
  // The current record's key in `type`, the master's data type (null for none).
  virtual ValueBuffer ReadKey(DataType type) = 0;
};

// The unique values of an attribute field over its master's unique values (not owned).
class AttributeUniqueValues : public BaseUniqueValues {
 public:
  // A Custom, Date or Time attribute.
  static std::unique_ptr<AttributeUniqueValues> CreateAttribute(CommonField* field,
                                                                BaseUniqueValues* baseValues,
                                                                bool withCustomCaption,
                                                                AttributeType type);
  // A Reference attribute: from the master's own record (FromMasterSource) or from
  // another data set through `dataFields` (taken; null for none).
  static std::unique_ptr<AttributeUniqueValues> CreateReferenceAttribute(
      CommonField* field, std::unique_ptr<IAttributeDataFields> dataFields,
      BaseUniqueValues* baseValues, bool withCustomCaption);
  AttributeUniqueValues(CommonField* field, BaseUniqueValues* baseValues, bool withCustomCaption,
                        AttributeType type);
  ~AttributeUniqueValues() override;

  BaseUniqueValues* BaseUniqueValuesOf() const { return baseValues_; }
  bool FromMasterSource() const { return fromMasterSource_; }
  bool LoadAllValues() const { return loadAllValues_; }
  AttributeType GetAttributeType() const { return attributeType_; }
  core::String AttributeName() const;
  core::String AttributeDisplayLabel() const;
  bool CalculateAfterAll() const { return calculateAfterAll_; }
  IAttributeDataFields* DataFields() const { return dataFields_.get(); }
  // Binds the attribute anew (before an append).
  void SetDataFields(std::unique_ptr<IAttributeDataFields> dataFields);
  void RemoveLinksToDataSource() override { dataFields_.reset(); }

  // The attribute value record of master value `masterUV` (Custom, Date and Time kinds;
  // other kinds give the null record).
  CommonUV* GetAttributeUValue(const CommonUV* masterUV);

 private:
  BaseUniqueValues* baseValues_;
  bool fromMasterSource_ = false;
  bool loadAllValues_ = false;
  AttributeType attributeType_;
  std::unique_ptr<IAttributeDataFields> dataFields_;
  bool calculateAfterAll_ = false;
};

// The attribute fields of a master field (owned by the master's sub-field list) and, per
// attribute, the attribute value record of each master value (an array parallel to the
// master's list; null where none is computed yet).
class AttributesManager {
 public:
  explicit AttributesManager(BaseUniqueValues* uniqueValues) : uniqueValues_(uniqueValues) {}
  ~AttributesManager();
  AttributesManager(const AttributesManager&) = delete;
  AttributesManager& operator=(const AttributesManager&) = delete;

  BaseUniqueValues* GetBaseUniqueValues() const { return uniqueValues_; }
  int32_t Count() const { return static_cast<int32_t>(attributes_.size()); }
  int32_t AttributesCount() const { return Count(); }
  CommonField* Attribute(int32_t index) const;
  // The attribute's unique values (null when the field has none).
  AttributeUniqueValues* GetAttribute(int32_t index) const;
  AttributeUniqueValues* GetAttributeByName(core::StringView name) const;
  // By attribute name without regard to case; -1 when none.
  int32_t FindAttribute(core::StringView name) const;
  int32_t IndexOfField(const CommonField* field) const;
  // An existing attribute field (from a file or XML) with an empty slot per master value;
  // sets the field's attribute index.
  int32_t RegisterAttributeField(CommonField* field);
  // The attribute named like the source field, made when none exists.
  AttributeUniqueValues* AddSourceAttribute(SourceField* sourceField);
  AttributeUniqueValues* AddStreamAttribute(const FieldProperties& properties, AttributeType type);
  // Frees the slot array and deletes the attribute field.
  void DeleteAttribute(int32_t index);
  // Forgets an attribute whose field is going (without deleting it).
  void UnregisterAttributeField(const CommonField* field);

  bool ExistsDateAttribute() const { return FirstOfType(AttributeType::olsft_Date) >= 0; }
  void SetExistsDateAttribute(bool on) { SetExistsPartAttribute(AttributeType::olsft_Date, on); }
  bool ExistsTimeAttribute() const { return FirstOfType(AttributeType::olsft_Time) >= 0; }
  void SetExistsTimeAttribute(bool on) { SetExistsPartAttribute(AttributeType::olsft_Time, on); }

  CommonUV* AttributeValue(int32_t attribute, int32_t masterPosition) const;
  void SetAttributeValue(int32_t attribute, int32_t masterPosition, CommonUV* value);
  // The position of master value `masterPosition`'s attribute value (-1 when none).
  int32_t GetAttributeUVIndex(int32_t attribute, int32_t masterPosition) const;

  // ---- kept parallel to the master's list
  void InsertSlot(int32_t position);
  void DeleteSlot(int32_t position);
  void Resize(int32_t count);
  // Sizes every array to the master's count and empties it, except the arrays of
  // Reference attributes from the master source (and, with `keepOtherReferences`, of
  // every Reference attribute).
  void EmptySlots(bool keepOtherReferences, bool onlyNotSaved);
  // Every attribute's slot array, for moving them in step with the master's list.
  std::vector<CommonUV**> SlotArrays();

  // ---- while the master loads
  // The attributes read from the master's own record start and stop loading with it.
  void SetMasterSourceLoading(bool on);
  void SortMasterSource();
  void SetIndexMasterSource();
  // A new master value at `position`: each attribute from the master source reads its
  // value from the current record (the null record for a null master value).
  void NewMasterValue(int32_t position, bool isNull);
  void BeginAppendMasterSource();
  void EndAppendMasterSource();

  // ---- the split computation's steps
  // Custom, Date and Time attributes' values of master value `position`.
  void ComputeValue(int32_t position, bool onlyNotSaved, bool calculatedAfterAll);
  // The Reference attributes read from other data sets, one pass per data set; with
  // `fillUnmatched` every master value no record reached gets the null record.
  void ReadReferenceDataSets(bool calculatedAfterAll, bool fillUnmatched);

  void SaveGroupsToXML(platform::storage::XMLItem& item, bool onlyForNotSavedFields) const;
  void LoadGroupsFromXML(const platform::storage::XMLItem& item);
  void ClearGroups();

 private:
  struct Entry {
    CommonField* Field;
    std::vector<CommonUV*> Values;
  };
  int32_t FirstOfType(AttributeType type) const;
  void SetExistsPartAttribute(AttributeType type, bool on);
  void AddPartAttribute(AttributeType type);
  void ReadReferencePass(const std::vector<int32_t>& attributes, bool fillUnmatched);

  BaseUniqueValues* uniqueValues_;
  std::vector<Entry> attributes_;
};

}  // namespace qv::olap
