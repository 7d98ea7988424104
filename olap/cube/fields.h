// The cube's fields: master fields with values of their own, attribute, date-path and
// time-path fields below them, calculated fields; the field lists, the field tree and the
// fields' XML form ("CubeFields"), which is the fields block of the cube file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "core/variant.h"
#include "olap/cube/cube_types.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::storage {
class XMLItem;
}

namespace qv::olap {

class AttributeFields;
class BaseUniqueValues;
class CommonDataLoader;
class CommonDataTypeProcessor;
class CommonGroupManager;
class Cube;
class StandardPathUniqueValues;
class Format;
class SourceField;
class SourceRecord;
class Tree;
using ValueBuffer = void*;

enum class CFieldType : uint8_t { olft_Simple, olft_Event, olft_Script, olft_Expression };
enum class DataLoaderType : uint8_t { dlt_None, dlt_DataSource, dlt_Stream, dlt_Calculation };

struct CFieldProperties {
  olap::FieldProperties FieldProperties;
  olap::CFieldType CFieldType = olap::CFieldType::olft_Simple;
  String CalcString;
};

// A calculated field's value for a record: fills `value` (a value buffer) and says
// whether there is one.
using GetDataForRecord = std::function<bool(ValueBuffer& value, SourceRecord& record)>;

// What a cube field takes from a source field of the data source.
struct SourceFieldInfo {
  olap::DataType DataType = olap::DataType::oldt_Error;
  String CubeFieldName;
  String CubeFieldDisplayLabel;
  String NullStr;
  olap::CaseSensitive CaseSensitive = olap::CaseSensitive::cs_Default;
  bool CalculateAfterAll = false;
  bool WithCustomCaption = false;
  bool Saved = true;
  bool LoadAllValues = false;
  String CaptionSourceAttribute;
  String OrderSourceAttribute;
  // The kind of source field, and the data set a reference field reads (attributes over
  // their master's data set read the master's record).
  AttributeType Kind = AttributeType::olsft_Reference;
  const void* DataSetKey = nullptr;
};

// The base of every cube field. Owns its sub-field list and its loader.
class CommonField {
 public:
  explicit CommonField(Cube* cube);
  virtual ~CommonField();
  CommonField(const CommonField&) = delete;
  CommonField& operator=(const CommonField&) = delete;

  Cube* GetCube() const { return cube_; }
  CommonField* MasterField() const { return masterField_; }
  // The top master first, the direct master last.
  const std::vector<CommonField*>& MasterChain() const { return masterChain_; }
  AttributeFields* GetFields() const { return fields_.get(); }
  void SetFields(std::unique_ptr<AttributeFields> fields);
  bool CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(bool on) { caseSensitive_ = on; }
  const String& NullStr() const { return nullStr_; }
  void SetNullStr(String text) { nullStr_ = std::move(text); }
  const String& CubeFieldName() const { return cubeFieldName_; }
  void SetCubeFieldName(String name) { cubeFieldName_ = std::move(name); }
  const String& CubeFieldDisplayLabel() const { return cubeFieldDisplayLabel_; }
  // Tells the cube's slices inside a change bracket.
  void SetCubeFieldDisplayLabel(const String& label);
  olap::DataType GetDataType() const { return dataType_; }
  void SetDataType(olap::DataType type) { dataType_ = type; }
  int32_t Index() const { return index_; }
  void SetIndex(int32_t index) { index_ = index; }
  int32_t AttributeIndex() const { return attributeIndex_; }
  void SetAttributeIndex(int32_t index) { attributeIndex_ = index; }
  int32_t Level() const { return level_; }
  bool Saved() const { return saved_; }
  // True whatever the value, except for attributes of a kind other than a reference.
  virtual void SetSaved(bool value);
  olap::DataLoaderType GetDataLoaderType() const { return dataLoaderType_; }
  void SetDataLoaderType(olap::DataLoaderType type);
  CommonDataLoader* DataLoader() const { return dataLoader_.get(); }
  olap::VarType olVarType() const;
  // The sub-field of that name, null when none.
  CommonField* GetAttribute(StringView name) const;

  // The note of a field read from an old cube file.
  bool HasOldFileNote() const { return oldVarType_ != 0; }
  uint16_t OldVarType() const { return oldVarType_; }
  void SetOldFileNote(uint16_t varType, DateType dateType, TimeType timeType);

  virtual CommonDataTypeProcessor* GetDataTypeProcessor() const = 0;
  virtual String GetCaptionValueAtIndex(int32_t index) const;
  virtual core::Variant GetValueAsVariantAtIndex(int32_t index) const;
  virtual bool CanGroup() const { return false; }
  virtual void SetCanGroup(bool) {}
  // The field's groups (null while it has none).
  virtual CommonGroupManager* GroupManager() const { return nullptr; }
  // Adds this field's "Field" item (with its sub-fields) to `item`.
  virtual void SaveToXMLItem(platform::storage::XMLItem& item) const;
  virtual void LinkToMaster() {}
  virtual void LoadFromXMLItem(const platform::storage::XMLItem&) {}
  // The value blocks of the cube file.
  virtual void SaveValues(core::Stream& stream) const = 0;
  virtual void LoadValues(core::Stream& stream, bool withNullIndex) = 0;
  virtual void AppendValues(core::Stream& stream, bool withNullIndex) = 0;
  Format* DisplayFormat() const;
  void SetDisplayFormat(const Format& format);
  virtual olap::DateType GetDateType() const { return DateType::odt_None; }

  // The groups as the slices read them: empty captions, counts 0 and indexes -1 while the
  // field cannot group.
  bool HasGroups() const;
  int32_t GroupCount() const;
  String GetGroupCaption(int32_t groupIndex) const;
  void SetGroupCaption(int32_t groupIndex, const String& caption);
  int32_t GetGroupUVCount(int32_t groupIndex) const;
  int32_t GetGroupUVIndexByOrder(int32_t groupIndex, int32_t order) const;
  int32_t NonGroupUVCount() const;
  int32_t GetNonGroupUVIndexByOrder(int32_t order) const;
  String GetUVCaptionInGroup(int32_t groupIndex, int32_t order) const;
  String GetUVCaptionInNonGroups(int32_t order) const;
  int32_t GetGroupIndexByOrder(int32_t order) const { return order; }

 protected:
  void SetMaster(CommonField* master);
  // Writes the attributes every field item carries.
  void WriteCommonXML(platform::storage::XMLItem& item) const;

  Cube* cube_;
  CommonField* masterField_ = nullptr;
  std::vector<CommonField*> masterChain_;
  std::unique_ptr<AttributeFields> fields_;
  bool caseSensitive_ = true;
  String nullStr_;
  String cubeFieldDisplayLabel_;
  String cubeFieldName_;
  olap::DataType dataType_ = olap::DataType::oldt_Error;
  int32_t index_ = 0;
  int32_t attributeIndex_ = 0;
  int32_t level_ = 0;
  bool saved_ = false;
  olap::DataLoaderType dataLoaderType_ = olap::DataLoaderType::dlt_None;
  std::unique_ptr<CommonDataLoader> dataLoader_;
  uint16_t oldVarType_ = 0;
  DateType oldDateType_ = DateType::odt_None;
  TimeType oldTimeType_ = TimeType::ott_None;
};

// A field whose values are its own unique values (owned).
class CommonUVField : public CommonField {
 public:
  using CommonField::CommonField;
  ~CommonUVField() override;

  BaseUniqueValues* UniqueValues() const { return uniqueValues_.get(); }
  void SetUniqueValues(std::unique_ptr<BaseUniqueValues> values);
  bool CalculateAfterAll() const { return calculateAfterAll_; }
  void SetCalculateAfterAll(bool on) { calculateAfterAll_ = on; }

  CommonDataTypeProcessor* GetDataTypeProcessor() const override;
  String GetCaptionValueAtIndex(int32_t index) const override;
  core::Variant GetValueAsVariantAtIndex(int32_t index) const override;
  bool CanGroup() const override;
  void SetCanGroup(bool on) override;
  CommonGroupManager* GroupManager() const override;
  void SaveToXMLItem(platform::storage::XMLItem& item) const override;
  void LinkToMaster() override;
  void LoadFromXMLItem(const platform::storage::XMLItem& item) override;
  void SaveValues(core::Stream& stream) const override;
  void LoadValues(core::Stream& stream, bool withNullIndex) override;
  void AppendValues(core::Stream& stream, bool withNullIndex) override;

 protected:
  std::unique_ptr<BaseUniqueValues> uniqueValues_;
  bool calculateAfterAll_ = false;
};

// A plain field fed by a source field of the data source or by a cube file.
class UVField : public CommonUVField {
 public:
  // From the data source: saved, bound to the source field, prepared by its loader.
  UVField(Cube* cube, SourceField* sourceField);
  // From a cube file: the stream loader.
  UVField(Cube* cube, const olap::FieldProperties& properties);

  SourceField* GetSourceField() const { return sourceField_; }
  // Binds the field to the source field: its loader and what it takes from it.
  void SetSourceField(SourceField* sourceField);

 protected:
  // For descendants that finish the construction themselves.
  UVField(Cube* cube, CommonField* master);
  void TakeProperties(const olap::FieldProperties& properties);
  SourceField* sourceField_ = nullptr;
};

class AttributeField : public UVField {
 public:
  AttributeField(CommonField* master, SourceField* sourceField, int32_t attributeIndex,
                 olap::AttributeType type);
  AttributeField(CommonField* master, const olap::FieldProperties& properties,
                 olap::AttributeType type);
  // Leaves its master's attributes.
  ~AttributeField() override;
  olap::AttributeType GetAttributeType() const { return attributeType_; }
  bool FromMasterSource() const { return fromMasterSource_; }
  bool LoadAllValues() const { return loadAllValues_; }
  void SetSaved(bool value) override;
  void SaveToXMLItem(platform::storage::XMLItem& item) const override;

 private:
  olap::AttributeType attributeType_;
  bool fromMasterSource_ = false;
  bool loadAllValues_ = false;
};

class CalcField : public CommonUVField {
 public:
  CalcField(Cube* cube, const CFieldProperties& properties);
  olap::CFieldType GetCFieldType() const { return cFieldType_; }
  const String& SystemText() const { return systemText_; }
  // Sets GetData anew for the field's type.
  void SetValueSource();
  void SaveToXMLItem(platform::storage::XMLItem& item) const override;
  GetDataForRecord GetData;

 private:
  olap::CFieldType cFieldType_;
  String systemText_;
};

// A path field: a date or time part of its master's values, kept per master value by its
// path values (owned).
class CommonStdPathField : public CommonField {
 public:
  CommonStdPathField(CommonField* master, const olap::FieldProperties& properties);
  // Leaves its master's paths manager.
  ~CommonStdPathField() override;
  StandardPathUniqueValues* PathValues() const { return pathValues_.get(); }
  // The master's unique values (null when it has none).
  BaseUniqueValues* MasterValues() const;
  CommonDataTypeProcessor* GetDataTypeProcessor() const override;
  String GetCaptionValueAtIndex(int32_t index) const override;
  core::Variant GetValueAsVariantAtIndex(int32_t index) const override;
  bool CanGroup() const override;
  void SetCanGroup(bool on) override;
  CommonGroupManager* GroupManager() const override;
  void SaveValues(core::Stream& stream) const override;
  void LoadValues(core::Stream& stream, bool withNullIndex) override;
  void AppendValues(core::Stream& stream, bool withNullIndex) override;

 protected:
  std::unique_ptr<StandardPathUniqueValues> pathValues_;
};

class CommonDatePathField : public CommonStdPathField {
 public:
  CommonDatePathField(CommonField* master, const olap::FieldProperties& properties,
                      olap::DateType dateType);
  olap::DateType GetDateType() const override { return dateType_; }
  void LinkToMaster() override;
  void SaveToXMLItem(platform::storage::XMLItem& item) const override;
  static String CustomMonthNames() { return u"OnGetMonthName not assigned"; }
  static String CustomQuarterNames() { return u"OnGetQuarterName not assigned"; }
  static String CustomWeekDayNames() { return u"OnGetWeekDayName not assigned"; }
  static String CustomWeekNumberNames() { return u"OnGetWeekNumberName not assigned"; }

 private:
  olap::DateType dateType_;
};

class CommonTimePathField : public CommonStdPathField {
 public:
  CommonTimePathField(CommonField* master, const olap::FieldProperties& properties,
                      olap::TimeType timeType);
  olap::TimeType GetTimeType() const { return timeType_; }
  void LinkToMaster() override;
  void SaveToXMLItem(platform::storage::XMLItem& item) const override;

 private:
  olap::TimeType timeType_;
};

// A list of fields (owned); every field's Index is its position.
class Fields {
 public:
  explicit Fields(Cube* cube) : cube_(cube) {}
  virtual ~Fields();
  Fields(const Fields&) = delete;
  Fields& operator=(const Fields&) = delete;

  Cube* GetCube() const { return cube_; }
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  CommonField* GetItem(int32_t index) const { return items_[static_cast<size_t>(index)].get(); }
  // Case-insensitive; -1 when none.
  int32_t FieldIndex(StringView name) const;
  CommonField* GetItemAtName(StringView name) const;
  CommonField* Add(std::unique_ptr<CommonField> field);
  void Delete(int32_t index);
  void Clear();
  void ReNum();
  bool ExistsNotSaved(bool notCheckChildren) const;
  // Every loader but the calculated fields' goes; append aids are released. Recursive.
  void DeleteLoaders();
  // The fields' items below `item` ("Field" per field, in order).
  void SaveToXMLItem(platform::storage::XMLItem& item) const;

 protected:
  Cube* cube_;
  std::vector<std::unique_ptr<CommonField>> items_;
};

class MasterFields : public Fields {
 public:
  using Fields::Fields;
  CalcField* AddCalcField(const CFieldProperties& properties);
  UVField* AddUVField(const olap::FieldProperties& properties);
  UVField* AddSourceField(SourceField* sourceField);
  // One node per master field under the root (Data = the field), sub-fields below.
  std::unique_ptr<Tree> BuildTree() const;
};

class AttributeFields : public Fields {
 public:
  AttributeFields(Cube* cube, CommonField* master) : Fields(cube), masterField_(master) {}
  CommonField* MasterField() const { return masterField_; }
  AttributeField* AddAttributeField(SourceField* sourceField, int32_t attributeIndex,
                                    olap::AttributeType type);
  AttributeField* AddAttributeStreamField(const olap::FieldProperties& properties,
                                          olap::AttributeType type);
  CommonDatePathField* AddDatePathField(const olap::FieldProperties& properties,
                                        olap::DateType type);
  CommonTimePathField* AddTimePathField(const olap::FieldProperties& properties,
                                        olap::TimeType type);
  bool CheckAttributeStreamField(const olap::FieldProperties& properties, olap::AttributeType type,
                                 int32_t fieldIndex);
  bool CheckDatePathField(const olap::FieldProperties& properties, olap::DateType type,
                          int32_t fieldIndex) const;
  bool CheckTimePathField(const olap::FieldProperties& properties, olap::TimeType type,
                          int32_t fieldIndex) const;
  void DeleteField(const CommonField* field);

 private:
  CommonField* masterField_;
};

// The "CubeFields" document: root attributes and the master fields' list.
void SaveFieldsToXML(const MasterFields& fields, platform::storage::XMLItem& root);
// Reads the master fields' list of a "CubeFields" root into `fields` (emptied first).
// Raises Error for a "Field" item that names no member of an enumeration.
void LoadFieldsFromXML(MasterFields& fields, const platform::storage::XMLItem& root);
// True when the document's fields match `fields` item for item (the check before a cube
// file is appended); matching fields are switched to the stream loader.
bool CheckXMLItem(MasterFields& fields, const platform::storage::XMLItem& root);

// The value-name tables of the XML form.
String DataTypeName(olap::DataType type);
String AttributeTypeName(olap::AttributeType type);
String DateTypeName(olap::DateType type);
String TimeTypeName(olap::TimeType type);
String CFieldTypeName(olap::CFieldType type);

}  // namespace qv::olap
