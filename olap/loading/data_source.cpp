// The data source, its source fields and their data fields with their readers.
#include "olap/loading/data_source.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "core/exception.h"
#include "olap/cube/cube_errors.h"
#include "olap/cube/type_processors.h"
#include "olap/loading/cube_loading.h"
#include "platform/components/string_list.h"

namespace qv::olap {

namespace {
const char16_t* const kCrLf = u"\r\n";

String Message(StringView name, std::initializer_list<StringView> args = {}) {
  return core::Format(CubeText(name), args) + kCrLf;
}

[[noreturn]] void AssignError() {
  throw core::Exception(u"Cannot assign the properties of another class");
}
}  // namespace

// ---- data fields

DataField::DataField(GetDataSet getDataSet, SourceFieldProperties* properties)
    : getDataSet_(std::move(getDataSet)), properties_(properties) {}

const String& DataField::CubeFieldDisplayLabel() const {
  return cubeFieldDisplayLabel_.empty() ? cubeFieldName_ : cubeFieldDisplayLabel_;
}

void DataField::SetCubeFieldDisplayLabel(const String& label) {
  if (label == cubeFieldName_)
    cubeFieldDisplayLabel_.clear();
  else
    cubeFieldDisplayLabel_ = label;
}

void DataField::SetCubeFieldType(DataType type) {
  if (convert_) cubeFieldType_ = type;
}

void DataField::SetCubeFieldSize(int32_t size) {
  if (convert_) cubeFieldSize_ = size;
}

void DataField::Assign(const DataField& source) {
  cubeFieldName_ = source.cubeFieldName_;
  cubeFieldDisplayLabel_ = source.cubeFieldDisplayLabel_;
  SetCubeFieldSize(source.cubeFieldSize_);
  SetCubeFieldType(source.cubeFieldType_);
  nullStr_ = source.nullStr_;
  caseSensitive_ = source.caseSensitive_;
}

ReferenceDataField::ReferenceDataField(GetDataSet getDataSet, SourceFieldProperties* properties)
    : DataField(std::move(getDataSet), properties) {
  convert_ = false;
  initialized_ = false;
  GetData = [](ValueBuffer& buffer) {
    buffer = nullptr;
    return true;
  };
}

void ReferenceDataField::SetDataFieldName(const String& name) {
  if (name != dataFieldName_) cubeFieldName_ = name;
  dataFieldName_ = name;
  SetCubeFieldDisplayLabel(Init() ? dataFieldDisplayLabel_ : dataFieldName_);
}

void ReferenceDataField::SetConvert(bool on) {
  convert_ = on;
  if (!on) Init();
}

bool ReferenceDataField::InitFailed() {
  dbField_ = nullptr;
  dbDataSet_ = nullptr;
  dataFieldDisplayLabel_.clear();
  dataFieldSize_ = 0;
  dataFieldIndex_ = -1;
  dataFieldType_ = DataType::oldt_NotImplemented;
  useNativeFormat_ = true;
  GetData = [](ValueBuffer& buffer) {
    buffer = nullptr;
    return true;
  };
  initialized_ = false;
  return false;
}

bool ReferenceDataField::Init() {
  olap::DataSet* adapter = GetAdapter();
  if (dataFieldName_.empty() || !adapter) return InitFailed();
  DataFieldPropery description;
  auto* db = dynamic_cast<DBDataSet*>(adapter);
  platform::data::Field* field = nullptr;
  FieldClassCategory category = FieldClassCategory::olfcc_GetData;
  if (db) {
    if (!db->GetDataSet()) return InitFailed();
    vBuffer_.reserve(8194);
    field = db->GetDataSet()->FindField(dataFieldName_);
    if (!field || field->Index() < 0) return InitFailed();
    description = db->DataFieldByName(dataFieldName_);
    category = DataFieldClassCategory(*field, db->UseGetDataInInheritedClasses);
  } else {
    description = adapter->DataFieldByName(dataFieldName_);
    if (description.Index < 0) return InitFailed();
  }
  dataFieldDisplayLabel_ = description.DisplayLabel;
  if (cubeFieldName_ == dataFieldName_ &&
      (cubeFieldDisplayLabel_.empty() || cubeFieldDisplayLabel_ == cubeFieldName_))
    SetCubeFieldDisplayLabel(dataFieldDisplayLabel_);
  dataFieldSize_ = description.Size;
  dataFieldIndex_ = description.Index;
  dataFieldType_ = FieldTypeDataTypes(description.FieldType);
  useNativeFormat_ = description.FieldType != platform::data::FieldType::ftWideString;
  if (!convert_) {
    cubeFieldType_ = dataFieldType_;
    cubeFieldSize_ = dataFieldSize_;
  }
  if (db) {
    if (category == FieldClassCategory::olfcc_Error) return InitFailed();
    dbField_ = field;
    dbDataSet_ = db->GetDataSet();
    if (category == FieldClassCategory::olfcc_Value)
      GetData = [this](ValueBuffer& buffer) { return ReadByValue(buffer); };
    else
      GetData = [this](ValueBuffer& buffer) { return ReadRawBuffer(buffer); };
  } else {
    useNativeFormat_ = true;
    GetData = [this](ValueBuffer& buffer) { return ReadFromAdapter(buffer); };
  }
  initialized_ = true;
  return true;
}

bool ReferenceDataField::ReadByValue(ValueBuffer& buffer) {
  buffer = nullptr;
  if (dbField_->IsNull()) return false;
  buffer = DataTypeProcessorClasses(dataFieldType_).ToPointer(dbField_->Value());
  return true;
}

bool ReferenceDataField::ReadRawBuffer(ValueBuffer& buffer) {
  buffer = nullptr;
  if (!dbDataSet_->GetFieldData(dataFieldIndex_, vBuffer_)) return false;
  void* block = std::malloc(std::max<size_t>(vBuffer_.size(), 1));
  if (!block) throw std::bad_alloc();
  std::memcpy(block, vBuffer_.data(), vBuffer_.size());
  DataTypeProcessorClasses(dataFieldType_).CorrectBuffer(block);
  buffer = block;
  return true;
}

bool ReferenceDataField::ReadFromAdapter(ValueBuffer& buffer) {
  buffer = nullptr;
  core::Variant value;
  olap::DataSet* adapter = GetAdapter();
  if (!adapter || !AdapterFieldValue(*adapter, dataFieldIndex_, value)) return false;
  buffer = DataTypeProcessorClasses(dataFieldType_).ToPointer(value);
  return buffer != nullptr;
}

bool ReferenceDataField::Test(const String& prefix, String& errorMessage,
                              bool skipFieldsWithError) {
  initialized_ = false;
  const String p = prefix.empty() ? String() : prefix + u" ";
  String message;
  bool result = true;
  if (dataFieldName_.empty()) {
    message += p + Message(u"SDataFieldNameEmpty");
    result = false;
  }
  if (cubeFieldName_.empty()) {
    message += p + Message(u"SCubeFieldNameEmpty");
    result = false;
  }
  olap::DataSet* adapter = GetAdapter();
  if (!adapter || !adapter->FieldExists(dataFieldName_)) {
    message +=
        p + Message(u"SFieldNotExists", {dataFieldName_, p, adapter ? adapter->Name() : String()});
    result = false;
  }
  testOk_ = result;
  if (skipFieldsWithError) return true;
  errorMessage += message;
  return result;
}

void ReferenceDataField::Assign(const DataField& source) {
  const auto* other = dynamic_cast<const ReferenceDataField*>(&source);
  if (!other) AssignError();
  SetConvert(other->convert_);
  SetDataFieldName(other->dataFieldName_);
  DataField::Assign(source);
}

MainCustomDataField::MainCustomDataField(SourceFieldProperties* properties, DataSource* dataSource)
    : DataField(nullptr, properties), dataSource_(dataSource) {
  GetData = [this](ValueBuffer& buffer) {
    buffer = nullptr;
    core::Variant value;
    if (!dataSource_ || !dataSource_->GetCustomValue(cubeFieldName_, value)) return false;
    buffer = DataTypeProcessorClasses(cubeFieldType_).ToPointer(value);
    return true;
  };
}

MainDateDataField::MainDateDataField(SourceFieldProperties* properties)
    : DataField(nullptr, properties) {
  cubeFieldType_ = DataType::oldt_Date;
  convert_ = false;
}

MainTimeDataField::MainTimeDataField(SourceFieldProperties* properties)
    : DataField(nullptr, properties) {
  cubeFieldType_ = DataType::oldt_Time;
  convert_ = false;
}

// ---- collections and split properties

SourceFields::~SourceFields() = default;

DataSource* SourceFields::ParentComponent() const {
  if (dataSource_) return dataSource_;
  return splitProperty_ ? splitProperty_->ParentComponent() : nullptr;
}

olap::DataSet* SourceFields::CollectionDataSet() const {
  if (dataSource_) return dataSource_->GetDataSet();
  if (!splitProperty_ || !splitProperty_->Field()) return nullptr;
  auto* reference = dynamic_cast<ReferenceSourceFieldProperties*>(
      &splitProperty_->Field()->GetSourceFieldProperties());
  return reference ? reference->GetDataSet() : nullptr;
}

SourceField* SourceFields::GetFieldByName(StringView name) const {
  for (const auto& f : items_)
    if (CompareTextLocale(f->GetSourceFieldProperties().SourceFieldName(), name) == 0)
      return f.get();
  return nullptr;
}

SourceField* SourceFields::Add() {
  items_.push_back(std::make_unique<SourceField>(this));
  return items_.back().get();
}

void SourceFields::Assign(const SourceFields& source) {
  if (&source == this) return;
  items_.clear();
  for (const auto& f : source.items_) Add()->Assign(*f);
}

SplitProperty::SplitProperty(SourceField* field) : field_(field) {
  if (DataSource* ds = field ? field->ParentComponent() : nullptr) {
    dateSplitPaths_ = ds->DefaultDateSplitPaths();
    timeSplitPaths_ = ds->DefaultTimeSplitPaths();
  }
}

void SplitProperty::SetDateSplitPaths(DateTypes paths) {
  paths.Exclude(DateType::odt_None);
  dateSplitPaths_ = paths;
}

void SplitProperty::SetTimeSplitPaths(TimeTypes paths) {
  paths.Exclude(TimeType::ott_None);
  timeSplitPaths_ = paths;
}

DataSource* SplitProperty::ParentComponent() const {
  return field_ ? field_->ParentComponent() : nullptr;
}

void SplitProperty::Assign(const SplitProperty& source) {
  dateSplitPaths_ = source.dateSplitPaths_;
  timeSplitPaths_ = source.timeSplitPaths_;
  attributes_.Assign(source.attributes_);
}

// ---- properties

SourceFieldProperties::SourceFieldProperties(SourceField* sourceField)
    : sourceField_(sourceField),
      splitProperty_(std::make_unique<olap::SplitProperty>(sourceField)) {}

SourceFieldProperties::~SourceFieldProperties() = default;

DataSource* SourceFieldProperties::ParentComponent() const {
  return sourceField_ ? sourceField_->ParentComponent() : nullptr;
}

void SourceFieldProperties::InitAttributes() {
  SourceFields& attributes = splitProperty_->Attributes();
  for (int32_t i = 0; i < attributes.Count(); ++i) {
    SourceField* a = attributes.GetField(i);
    if (a->SourceFieldType() == AttributeType::olsft_Reference)
      a->GetSourceFieldProperties().InitField();
  }
}

void SourceFieldProperties::InitField() {
  InitAttributes();
}

bool SourceFieldProperties::Test(String&, bool) {
  return true;
}

void SourceFieldProperties::Assign(const SourceFieldProperties& source) {
  splitProperty_->Assign(*source.splitProperty_);
  WithCustomCaption = source.WithCustomCaption;
}

CustomSourceFieldProperties::CustomSourceFieldProperties(SourceField* sourceField)
    : SourceFieldProperties(sourceField),
      dataField_(std::make_unique<MainCustomDataField>(
          this, sourceField ? sourceField->ParentComponent() : nullptr)) {}

void CustomSourceFieldProperties::InitField() {
  if (dataField_->Init()) InitAttributes();
}

void CustomSourceFieldProperties::Assign(const SourceFieldProperties& source) {
  const auto* other = dynamic_cast<const CustomSourceFieldProperties*>(&source);
  if (!other) AssignError();
  SourceFieldProperties::Assign(source);
  dataField_->Assign(*other->dataField_);
  saved_ = other->saved_;
  CalculateAfterAll = other->CalculateAfterAll;
}

DateSourceFieldProperties::DateSourceFieldProperties(SourceField* sourceField)
    : SourceFieldProperties(sourceField), dataField_(std::make_unique<MainDateDataField>(this)) {}

void DateSourceFieldProperties::Assign(const SourceFieldProperties& source) {
  const auto* other = dynamic_cast<const DateSourceFieldProperties*>(&source);
  if (!other) AssignError();
  SourceFieldProperties::Assign(source);
  dataField_->Assign(*other->dataField_);
}

TimeSourceFieldProperties::TimeSourceFieldProperties(SourceField* sourceField)
    : SourceFieldProperties(sourceField), dataField_(std::make_unique<MainTimeDataField>(this)) {}

void TimeSourceFieldProperties::Assign(const SourceFieldProperties& source) {
  const auto* other = dynamic_cast<const TimeSourceFieldProperties*>(&source);
  if (!other) AssignError();
  SourceFieldProperties::Assign(source);
  dataField_->Assign(*other->dataField_);
}

ReferenceSourceFieldProperties::ReferenceSourceFieldProperties(SourceField* sourceField)
    : SourceFieldProperties(sourceField),
      dataField_(std::make_unique<MainReferenceDataField>([this] { return GetDataSet(); }, this)) {
  saved_ = true;
}

olap::DataSet* ReferenceSourceFieldProperties::GetDataSet() const {
  return sourceField_ ? sourceField_->Collection()->CollectionDataSet() : nullptr;
}

void ReferenceSourceFieldProperties::InitField() {
  if (dataField_->Init()) InitAttributes();
}

bool ReferenceSourceFieldProperties::Test(String& errorMessage, bool skipFieldsWithError) {
  const bool own = dataField_->Test(String(), errorMessage, skipFieldsWithError);
  return own && SourceFieldProperties::Test(errorMessage, skipFieldsWithError);
}

void ReferenceSourceFieldProperties::Assign(const SourceFieldProperties& source) {
  const auto* other = dynamic_cast<const ReferenceSourceFieldProperties*>(&source);
  const bool sourceIsAttribute = dynamic_cast<const ReferenceAttributeSFProperties*>(&source);
  const bool thisIsAttribute = dynamic_cast<const ReferenceAttributeSFProperties*>(this);
  if (!other || sourceIsAttribute != thisIsAttribute) AssignError();
  SourceFieldProperties::Assign(source);
  dataField_->Assign(*other->dataField_);
}

ReferenceAttributeSFProperties::ReferenceAttributeSFProperties(SourceField* sourceField)
    : ReferenceSourceFieldProperties(sourceField),
      idField_(std::make_unique<AddonReferenceDataField>([this] { return dataSet_; }, this)) {}

ReferenceAttributeSFProperties::~ReferenceAttributeSFProperties() = default;

void ReferenceAttributeSFProperties::SetDataSet(olap::DataSet* dataSet) {
  dataSet_ = dataSet;
}

void ReferenceAttributeSFProperties::InitField() {
  if (!idField_->Init() && dataSet_ != sourceField_->Collection()->CollectionDataSet()) return;
  ReferenceSourceFieldProperties::InitField();
}

void ReferenceAttributeSFProperties::Assign(const SourceFieldProperties& source) {
  const auto* other = dynamic_cast<const ReferenceAttributeSFProperties*>(&source);
  if (!other) AssignError();
  dataSet_ = other->dataSet_;
  ReferenceSourceFieldProperties::Assign(source);
  idField_->Assign(*other->idField_);
}

// ---- source fields

SourceField::SourceField(SourceFields* collection)
    : collection_(collection), properties_(std::make_unique<CustomSourceFieldProperties>(this)) {}

void SourceField::SetSourceFieldType(AttributeType type) {
  if (type == type_) return;
  const bool inDataSource = collection_->OwnerDataSource() != nullptr;
  if (inDataSource && (type == AttributeType::olsft_Date || type == AttributeType::olsft_Time))
    return;
  std::unique_ptr<SourceFieldProperties> made;
  switch (type) {
    case AttributeType::olsft_Custom:
      made = std::make_unique<CustomSourceFieldProperties>(this);
      break;
    case AttributeType::olsft_Date:
      made = std::make_unique<DateSourceFieldProperties>(this);
      break;
    case AttributeType::olsft_Time:
      made = std::make_unique<TimeSourceFieldProperties>(this);
      break;
    case AttributeType::olsft_Reference:
      if (inDataSource)
        made = std::make_unique<ReferenceSourceFieldProperties>(this);
      else
        made = std::make_unique<ReferenceAttributeSFProperties>(this);
      break;
  }
  properties_ = std::move(made);
  type_ = type;
}

String SourceField::DisplayName() const {
  static const char16_t* const kKinds[] = {u" (Reference)", u" (Custom)", u" (Date)", u" (Time)"};
  return properties_->SourceFieldName() + kKinds[static_cast<size_t>(type_)];
}

MainReferenceDataField* SourceField::ReferenceField() const {
  auto* reference = dynamic_cast<ReferenceSourceFieldProperties*>(properties_.get());
  return reference ? &reference->ReferenceDataField() : nullptr;
}

void SourceField::Assign(const SourceField& source) {
  SetSourceFieldType(source.type_);
  if (type_ != source.type_) AssignError();
  properties_->Assign(*source.properties_);
}

// ---- the data source

DataSource::DataSource(platform::components::Component* owner) : Component(owner) {
  EnsureDataSourceLoadingRegistered();
}

DataSource::~DataSource() {
  if (open_) Close();
  if (dataSet_) dataSet_->RemoveFreeNotification(this);
}

void DataSource::SetDataSet(olap::DataSet* dataSet) {
  if (dataSet == dataSet_) return;
  if (dataSet_) dataSet_->RemoveFreeNotification(this);
  dataSet_ = dataSet;
  if (dataSet_) dataSet_->FreeNotification(this);
}

namespace {
void ForgetAdapter(SourceFields& fields, const platform::components::Component* adapter) {
  for (int32_t i = 0; i < fields.Count(); ++i) {
    SourceField* f = fields.GetField(i);
    if (auto* a = dynamic_cast<ReferenceAttributeSFProperties*>(&f->GetSourceFieldProperties()))
      if (a->GetDataSet() == adapter) a->SetDataSet(nullptr);
    ForgetAdapter(f->SplitProperty().Attributes(), adapter);
  }
}
}  // namespace

void DataSource::Notification(platform::components::Component* component,
                              platform::components::Operation operation) {
  Component::Notification(component, operation);
  if (operation != platform::components::Operation::Remove) return;
  if (component == dataSet_) dataSet_ = nullptr;
  ForgetAdapter(fields_, component);
  for (olap::DataSet*& d : dataSetList_)
    if (d == component) d = nullptr;
}

void DataSource::SetDefaultDateSplitPaths(DateTypes paths) {
  paths.Exclude(DateType::odt_None);
  defaultDateSplitPaths_ = paths;
}

void DataSource::SetDefaultTimeSplitPaths(TimeTypes paths) {
  paths.Exclude(TimeType::ott_None);
  defaultTimeSplitPaths_ = paths;
}

bool DataSource::Open() {
  openTime_ = 0;
  uint32_t t = TickCount();
  bool result = false;
  lastOpenError_.clear();
  try {
    dbOpenTime_ = 0;
    if (open_) Close();
    dataSetList_.clear();
    open_ = true;
    String message;
    result = TestDataSet(message, &dataSetList_);
    if (!result) {
      lastOpenError_ = message;
    } else {
      dataSetActived_.assign(dataSetList_.size(), false);
      for (size_t i = 0; i < dataSetList_.size(); ++i) {
        dataSetActived_[i] = dataSetList_[i]->Active();
        openTime_ += static_cast<int32_t>(TickCount() - t);
        t = TickCount();
        if (!dataSetActived_[i]) {
          dataSetList_[i]->Open();
          dbOpenTime_ += static_cast<int32_t>(TickCount() - t);
        }
        t = TickCount();
      }
    }
  } catch (const std::exception& e) {
    result = false;
    lastOpenError_ = core::U16(e.what());
  }
  openTime_ += static_cast<int32_t>(TickCount() - t);
  return result;
}

void DataSource::Close() {
  if (!open_) return;
  dbCloseTime_ = 0;
  struct Forget {
    DataSource& D;
    ~Forget() {
      D.dataSetActived_.clear();
      D.dataSetList_.clear();
      D.open_ = false;
    }
  } forget{*this};
  for (size_t i = 0; i < dataSetList_.size(); ++i) {
    if (!dataSetList_[i] || (i < dataSetActived_.size() && dataSetActived_[i])) continue;
    const uint32_t t = TickCount();
    dataSetList_[i]->Close();
    dbCloseTime_ += static_cast<int32_t>(TickCount() - t);
  }
}

bool DataSource::TestAttributeDataSets(const SourceField& field, String& errorMessage,
                                       std::vector<olap::DataSet*>& collected) {
  bool result = true;
  const SourceFields& attributes = field.SplitProperty().Attributes();
  const String name = field.GetSourceFieldProperties().SourceFieldName();
  for (int32_t i = 0; i < attributes.Count() && result; ++i) {
    const SourceField* a = attributes.GetField(i);
    if (a->SourceFieldType() == AttributeType::olsft_Reference) {
      auto* p = dynamic_cast<ReferenceAttributeSFProperties*>(&a->GetSourceFieldProperties());
      olap::DataSet* adapter = p ? p->GetDataSet() : nullptr;
      if (!adapter || !adapter->AssignedDataSet()) {
        errorMessage += Message(u"SReferenceDataSetNotAssigned", {name});
        result = false;
      } else {
        collected.push_back(adapter);
      }
    }
    if (result) result = TestAttributeDataSets(*a, errorMessage, collected);
  }
  return result;
}

bool DataSource::TestDataSet(String& errorMessage, std::vector<olap::DataSet*>* list) {
  if (list) list->clear();
  if (!dataSet_ || !dataSet_->AssignedDataSet()) {
    errorMessage += Message(u"SMainDataSetNotAssigned");
    return false;
  }
  std::vector<olap::DataSet*> collected{dataSet_};
  bool result = true;
  for (int32_t i = 0; i < fields_.Count() && result; ++i)
    result = TestAttributeDataSets(*fields_.GetField(i), errorMessage, collected);
  if (result && list) {
    // An adapter is opened and closed once, however many fields read it.
    for (olap::DataSet* d : collected)
      if (std::find(list->begin(), list->end(), d) == list->end()) list->push_back(d);
  }
  return result;
}

bool DataSource::Test(String& errorMessage, bool skipFieldsWithError) {
  errorMessage.clear();
  bool result = TestDataSet(errorMessage, nullptr);
  if (result) {
    for (int pass = 0; pass < 2; ++pass) {
      platform::components::StringList sorted;
      for (int32_t i = 0; i < fields_.Count(); ++i) {
        const olap::DataField& d = fields_.GetField(i)->DataField();
        if (d.CubeFieldName().empty()) continue;
        const String& text = pass == 0 ? d.CubeFieldName() : d.CubeFieldDisplayLabel();
        int32_t at = 0;
        if (FindSortedText(sorted, text, at)) {
          errorMessage +=
              Message(pass == 0 ? u"SDuplicateFieldName" : u"SDuplicateFieldLabel", {text});
          result = false;
        } else {
          sorted.Insert(at, text);
        }
      }
    }
  }
  if (result) {
    for (int32_t i = 0; i < fields_.Count() && result; ++i)
      result =
          fields_.GetField(i)->GetSourceFieldProperties().Test(errorMessage, skipFieldsWithError);
  }
  if (!result) {
    for (int32_t i = 0; i < fields_.Count(); ++i) {
      if (MainReferenceDataField* r = fields_.GetField(i)->ReferenceField()) {
        r->SetTestOk(false);
        r->SetInitialized(false);
      }
    }
  }
  return result;
}

void DataSource::AddFields() {
  DeleteFields();
  if (!dataSet_ || !dataSet_->AssignedDataSet()) return;
  for (int32_t i = 0; i < dataSet_->FieldCount(); ++i) {
    const DataFieldPropery p = dataSet_->DataFieldAt(i);
    if (UseOnlyVisibleFields && !p.Visible) continue;
    if (dataSet_->DataFieldClassCategoryAt(i) == FieldClassCategory::olfcc_Error) continue;
    SourceField* f = fields_.Add();
    f->SetSourceFieldType(AttributeType::olsft_Reference);
    f->ReferenceField()->SetDataFieldName(p.FieldName);
  }
}

void DataSource::InitFields(bool loaded) {
  if (!dataSet_ || !dataSet_->AssignedDataSet()) return;
  for (int32_t i = 0; i < fields_.Count(); ++i) {
    SourceField* f = fields_.GetField(i);
    MainReferenceDataField* r = f->ReferenceField();
    if (!r || loaded || r->TestOk()) f->GetSourceFieldProperties().InitField();
  }
}

void DataSource::Loaded() {
  Component::Loaded();
  InitFields(false);
}

bool DataSource::GetCustomValue(const String& cubeFieldName, core::Variant& value) {
  return OnGetCustomValue && OnGetCustomValue(*this, cubeFieldName, value);
}

bool DataSource::GetCustomAttributeValue(const String& masterFieldName, const String& splitPathName,
                                         const core::Variant& masterValue,
                                         core::Variant& splitPathValue) {
  return OnGetCustomAttributeValue &&
         OnGetCustomAttributeValue(*this, masterFieldName, splitPathName, masterValue,
                                   splitPathValue);
}

}  // namespace qv::olap
