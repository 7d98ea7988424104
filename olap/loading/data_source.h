// The data source of a cube: its fact adapter, its source fields (reference, custom, date
// and time), their split properties with nested attribute fields, and the data fields
// that describe each cube field and read the current record's value into a value buffer.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/strings.h"
#include "core/variant.h"
#include "olap/cube/cube_types.h"
#include "olap/loading/dataset_adapter.h"
#include "platform/components/component.h"

namespace qv::olap {

class DataSource;
class SourceField;
class SourceFieldProperties;
class SourceRecord;
class SplitProperty;
using ValueBuffer = void*;

using GetCustomValue =
    std::function<bool(DataSource& sender, const String& cubeFieldName, core::Variant& value)>;
using GetCustomAttributeValueEvent = std::function<bool(
    DataSource& sender, const String& masterFieldName, const String& splitPathName,
    const core::Variant& masterValue, core::Variant& splitPathValue)>;
using GetDataSet = std::function<olap::DataSet*()>;
// Fills `buffer` with the current record's value (null for none); says whether there was one.
using GetData = std::function<bool(ValueBuffer& buffer)>;

// How a cube field is described and read.
class DataField {
 public:
  DataField(GetDataSet getDataSet, SourceFieldProperties* properties);
  virtual ~DataField() = default;
  DataField(const DataField&) = delete;
  DataField& operator=(const DataField&) = delete;

  bool Convert() const { return convert_; }
  virtual void SetConvert(bool on) { convert_ = on; }
  const String& CubeFieldName() const { return cubeFieldName_; }
  void SetCubeFieldName(const String& name) { cubeFieldName_ = name; }
  // The stored label, or the name when none is stored.
  const String& CubeFieldDisplayLabel() const;
  // Stores the label only when it differs from the name.
  void SetCubeFieldDisplayLabel(const String& label);
  DataType CubeFieldType() const { return cubeFieldType_; }
  // Only while converting.
  void SetCubeFieldType(DataType type);
  int32_t CubeFieldSize() const { return cubeFieldSize_; }
  void SetCubeFieldSize(int32_t size);
  const String& NullStr() const { return nullStr_; }
  void SetNullStr(const String& text) { nullStr_ = text; }
  olap::CaseSensitive CaseSensitive() const { return caseSensitive_; }
  void SetCaseSensitive(olap::CaseSensitive cs) { caseSensitive_ = cs; }
  bool Initialized() const { return initialized_; }
  void SetInitialized(bool on) { initialized_ = on; }
  olap::DataSet* GetAdapter() const { return getDataSet_ ? getDataSet_() : nullptr; }
  virtual bool Init() { return true; }
  virtual void Assign(const DataField& source);

  olap::GetData GetData;

 protected:
  bool convert_ = true;
  GetDataSet getDataSet_;
  SourceFieldProperties* properties_;
  int32_t cubeFieldSize_ = 0;
  String cubeFieldName_;
  String cubeFieldDisplayLabel_;
  DataType cubeFieldType_ = DataType::oldt_NotImplemented;
  String nullStr_;
  olap::CaseSensitive caseSensitive_ = olap::CaseSensitive::cs_Default;
  bool initialized_ = true;
};

// Reads a named field of its adapter.
class ReferenceDataField : public DataField {
 public:
  ReferenceDataField(GetDataSet getDataSet, SourceFieldProperties* properties);
  const String& DataFieldName() const { return dataFieldName_; }
  // Also renames the cube field when the name changes, then initializes.
  void SetDataFieldName(const String& name);
  void SetConvert(bool on) override;
  DataType DataFieldType() const { return dataFieldType_; }
  int32_t DataFieldSize() const { return dataFieldSize_; }
  int32_t DataFieldIndex() const { return dataFieldIndex_; }
  const String& DataFieldDisplayLabel() const { return dataFieldDisplayLabel_; }
  bool UseNativeFormat() const { return useNativeFormat_; }
  bool TestOk() const { return testOk_; }
  void SetTestOk(bool on) { testOk_ = on; }
  bool Init() override;
  bool Test(const String& prefix, String& errorMessage, bool skipFieldsWithError);
  void Assign(const DataField& source) override;

 private:
  bool InitFailed();
  bool ReadByValue(ValueBuffer& buffer);
  bool ReadRawBuffer(ValueBuffer& buffer);
  bool ReadFromAdapter(ValueBuffer& buffer);

  int32_t dataFieldIndex_ = -1;
  int32_t dataFieldSize_ = 0;
  String dataFieldName_;
  String dataFieldDisplayLabel_;
  DataType dataFieldType_ = DataType::oldt_NotImplemented;
  bool useNativeFormat_ = true;
  platform::data::Field* dbField_ = nullptr;
  platform::data::DataSet* dbDataSet_ = nullptr;
  bool testOk_ = false;
  std::string vBuffer_;
};

class MainReferenceDataField : public ReferenceDataField {
 public:
  using ReferenceDataField::ReferenceDataField;
  bool LoadAllValues = false;
};

class AddonReferenceDataField : public ReferenceDataField {
 public:
  using ReferenceDataField::ReferenceDataField;
};

// Asks the data source's OnGetCustomValue.
class MainCustomDataField : public DataField {
 public:
  MainCustomDataField(SourceFieldProperties* properties, DataSource* dataSource);

 private:
  DataSource* dataSource_;
};

// Values derived by the cube; no reader.
class MainDateDataField : public DataField {
 public:
  explicit MainDateDataField(SourceFieldProperties* properties);
};
class MainTimeDataField : public DataField {
 public:
  explicit MainTimeDataField(SourceFieldProperties* properties);
};

// A collection of source fields, owned by a data source or by a split property.
class SourceFields {
 public:
  explicit SourceFields(DataSource* dataSource) : dataSource_(dataSource) {}
  explicit SourceFields(olap::SplitProperty* splitProperty) : splitProperty_(splitProperty) {}
  ~SourceFields();
  SourceFields(const SourceFields&) = delete;
  SourceFields& operator=(const SourceFields&) = delete;

  DataSource* OwnerDataSource() const { return dataSource_; }
  olap::SplitProperty* OwnerSplitProperty() const { return splitProperty_; }
  // The data source, found through the owners.
  DataSource* ParentComponent() const;
  // The adapter this collection's reference fields read from.
  olap::DataSet* CollectionDataSet() const;
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  SourceField* GetField(int32_t index) const { return items_[static_cast<size_t>(index)].get(); }
  // Case-insensitive; null when none.
  SourceField* GetFieldByName(StringView name) const;
  SourceField* Add();
  void Clear() { items_.clear(); }
  void Assign(const SourceFields& source);

 private:
  DataSource* dataSource_ = nullptr;
  olap::SplitProperty* splitProperty_ = nullptr;
  std::vector<std::unique_ptr<SourceField>> items_;
};

// The date and time paths to derive from a source field and its attribute fields.
class SplitProperty {
 public:
  explicit SplitProperty(SourceField* field);
  SourceField* Field() const { return field_; }
  DateTypes DateSplitPaths() const { return dateSplitPaths_; }
  void SetDateSplitPaths(DateTypes paths);
  TimeTypes TimeSplitPaths() const { return timeSplitPaths_; }
  void SetTimeSplitPaths(TimeTypes paths);
  SourceFields& Attributes() { return attributes_; }
  const SourceFields& Attributes() const { return attributes_; }
  DataSource* ParentComponent() const;
  void Assign(const SplitProperty& source);

 private:
  SourceField* field_;
  DateTypes dateSplitPaths_;
  TimeTypes timeSplitPaths_;
  SourceFields attributes_{this};
};

// What every kind of source field has: its split property, custom captions and the
// caption and order source attributes; each kind adds its data field.
class SourceFieldProperties {
 public:
  explicit SourceFieldProperties(SourceField* sourceField);
  virtual ~SourceFieldProperties();
  SourceFieldProperties(const SourceFieldProperties&) = delete;
  SourceFieldProperties& operator=(const SourceFieldProperties&) = delete;

  virtual String SourceFieldName() const = 0;
  virtual olap::DataField& GetDataField() const = 0;
  virtual void InitField();
  bool Saved() const { return saved_; }
  virtual void SetSaved(bool value) { saved_ = value; }
  virtual bool Test(String& errorMessage, bool skipFieldsWithError);
  virtual void Assign(const SourceFieldProperties& source);

  SourceField* GetSourceField() const { return sourceField_; }
  olap::SplitProperty& SplitProperty() const { return *splitProperty_; }
  bool WithCustomCaption = false;
  String CaptionSourceAttribute;
  String OrderSourceAttribute;
  DataSource* ParentComponent() const;

 protected:
  // Initializes every reference attribute of the split property.
  void InitAttributes();
  bool saved_ = false;
  SourceField* sourceField_;
  std::unique_ptr<olap::SplitProperty> splitProperty_;
};

class CustomSourceFieldProperties : public SourceFieldProperties {
 public:
  explicit CustomSourceFieldProperties(SourceField* sourceField);
  String SourceFieldName() const override { return dataField_->CubeFieldName(); }
  olap::DataField& GetDataField() const override { return *dataField_; }
  void InitField() override;
  bool Test(String&, bool) override { return true; }
  void Assign(const SourceFieldProperties& source) override;
  bool CalculateAfterAll = false;

 private:
  std::unique_ptr<MainCustomDataField> dataField_;
};

class DateSourceFieldProperties : public SourceFieldProperties {
 public:
  explicit DateSourceFieldProperties(SourceField* sourceField);
  String SourceFieldName() const override { return dataField_->CubeFieldName(); }
  olap::DataField& GetDataField() const override { return *dataField_; }
  bool Test(String&, bool) override { return true; }
  void Assign(const SourceFieldProperties& source) override;

 private:
  std::unique_ptr<MainDateDataField> dataField_;
};

class TimeSourceFieldProperties : public SourceFieldProperties {
 public:
  explicit TimeSourceFieldProperties(SourceField* sourceField);
  String SourceFieldName() const override { return dataField_->CubeFieldName(); }
  olap::DataField& GetDataField() const override { return *dataField_; }
  bool Test(String&, bool) override { return true; }
  void Assign(const SourceFieldProperties& source) override;

 private:
  std::unique_ptr<MainTimeDataField> dataField_;
};

// A reference field of the data source's collection: reads its collection's adapter.
class ReferenceSourceFieldProperties : public SourceFieldProperties {
 public:
  explicit ReferenceSourceFieldProperties(SourceField* sourceField);
  String SourceFieldName() const override { return dataField_->DataFieldName(); }
  olap::DataField& GetDataField() const override { return *dataField_; }
  MainReferenceDataField& ReferenceDataField() const { return *dataField_; }
  virtual olap::DataSet* GetDataSet() const;
  // Always saved.
  void SetSaved(bool) override { saved_ = true; }
  void InitField() override;
  bool Test(String& errorMessage, bool skipFieldsWithError) override;
  void Assign(const SourceFieldProperties& source) override;

 protected:
  std::unique_ptr<MainReferenceDataField> dataField_;
};

// A reference attribute: reads its own adapter, matched to the master by an id field.
class ReferenceAttributeSFProperties : public ReferenceSourceFieldProperties {
 public:
  explicit ReferenceAttributeSFProperties(SourceField* sourceField);
  ~ReferenceAttributeSFProperties() override;
  olap::DataSet* GetDataSet() const override { return dataSet_; }
  void SetDataSet(olap::DataSet* dataSet);
  AddonReferenceDataField& IdField() const { return *idField_; }
  void InitField() override;
  bool Test(String&, bool) override { return true; }
  void Assign(const SourceFieldProperties& source) override;

 private:
  olap::DataSet* dataSet_ = nullptr;
  std::unique_ptr<AddonReferenceDataField> idField_;
};

// One source field: its kind and its properties (owned).
class SourceField {
 public:
  explicit SourceField(SourceFields* collection);
  SourceField(const SourceField&) = delete;
  SourceField& operator=(const SourceField&) = delete;

  SourceFields* Collection() const { return collection_; }
  AttributeType SourceFieldType() const { return type_; }
  // Date and time kinds are refused in a data source's own collection.
  void SetSourceFieldType(AttributeType type);
  SourceFieldProperties& GetSourceFieldProperties() const { return *properties_; }
  olap::DataField& DataField() const { return properties_->GetDataField(); }
  olap::SplitProperty& SplitProperty() const { return properties_->SplitProperty(); }
  bool WithCustomCaption() const { return properties_->WithCustomCaption; }
  const String& CaptionSourceAttribute() const { return properties_->CaptionSourceAttribute; }
  const String& OrderSourceAttribute() const { return properties_->OrderSourceAttribute; }
  DataSource* ParentComponent() const { return collection_->ParentComponent(); }
  String DisplayName() const;
  // The reference data field, null for other kinds.
  MainReferenceDataField* ReferenceField() const;
  void Assign(const SourceField& source);

 private:
  SourceFields* collection_;
  AttributeType type_ = AttributeType::olsft_Custom;
  std::unique_ptr<SourceFieldProperties> properties_;
};

// Tells a cube where its records come from. The fact adapter is not owned; the fields are.
class DataSource : public platform::components::Component {
 public:
  explicit DataSource(platform::components::Component* owner = nullptr);
  ~DataSource() override;
  String ClassName() const override { return u"TolDataSource"; }
  String Version() const { return u"1.0.0"; }
  void SetVersion(const String&) {}

  olap::DataSet* GetDataSet() const { return dataSet_; }
  void SetDataSet(olap::DataSet* dataSet);
  SourceFields& Fields() { return fields_; }
  const SourceFields& Fields() const { return fields_; }
  void SetFields(const SourceFields& fields) { fields_.Assign(fields); }
  DateTypes DefaultDateSplitPaths() const { return defaultDateSplitPaths_; }
  void SetDefaultDateSplitPaths(DateTypes paths);
  TimeTypes DefaultTimeSplitPaths() const { return defaultTimeSplitPaths_; }
  void SetDefaultTimeSplitPaths(TimeTypes paths);
  bool UseOnlyVisibleFields = false;
  GetCustomAttributeValueEvent OnGetCustomAttributeValue;
  olap::GetCustomValue OnGetCustomValue;

  int32_t DBOpenTime() const { return dbOpenTime_; }
  int32_t OpenTime() const { return openTime_; }
  int32_t DBCloseTime() const { return dbCloseTime_; }
  bool IsOpen() const { return open_; }
  // The stored record a second-pass field is being computed for (null in the first pass),
  // for OnGetCustomValue handlers that combine a record's other values.
  SourceRecord* CurrentSourceRecord() const { return currentRecord_; }
  void SetCurrentSourceRecord(SourceRecord* record) { currentRecord_ = record; }
  // Why the last Open failed (its error's message or the test's text); empty after success.
  const String& LastOpenError() const { return lastOpenError_; }

  // Never raises: false when the test fails or opening raises.
  bool Open();
  void Close();
  bool Test(String& errorMessage, bool skipFieldsWithError);
  bool TestDataSet(String& errorMessage, std::vector<olap::DataSet*>* list);
  void AddFields();
  void DeleteFields() { fields_.Clear(); }
  void InitFields(bool loaded);
  void Loaded() override;
  bool GetCustomValue(const String& cubeFieldName, core::Variant& value);
  bool GetCustomAttributeValue(const String& masterFieldName, const String& splitPathName,
                               const core::Variant& masterValue, core::Variant& splitPathValue);

 protected:
  void Notification(platform::components::Component* component,
                    platform::components::Operation operation) override;

 private:
  bool TestAttributeDataSets(const SourceField& field, String& errorMessage,
                             std::vector<olap::DataSet*>& collected);
  olap::DataSet* dataSet_ = nullptr;
  SourceFields fields_{this};
  std::vector<olap::DataSet*> dataSetList_;
  std::vector<bool> dataSetActived_;
  bool open_ = false;
  int32_t dbOpenTime_ = 0, openTime_ = 0, dbCloseTime_ = 0;
  DateTypes defaultDateSplitPaths_;
  TimeTypes defaultTimeSplitPaths_;
  String lastOpenError_;
  SourceRecord* currentRecord_ = nullptr;
};

}  // namespace qv::olap
