// The cube's field classes, their lists and tree, and the "CubeFields" XML form.
#include "olap/cube/fields.h"

#include <algorithm>

#include "core/date_time.h"
#include "olap/cube/attributes.h"
#include "olap/cube/cube.h"
#include "olap/cube/cube_errors.h"
#include "olap/cube/date_paths.h"
#include "olap/cube/formats.h"
#include "olap/cube/groups.h"
#include "olap/cube/path_processors.h"
#include "olap/cube/slices_manager.h"
#include "olap/cube/source_holder.h"
#include "olap/cube/split_manager.h"
#include "olap/cube/tree.h"
#include "olap/cube/type_processors.h"
#include "olap/cube/unique_values.h"
#include "platform/storage/xml_items.h"
#include "platform/text/date_format.h"

namespace qv::olap {

using platform::storage::XMLItem;

// ---- value names

namespace {
// The position of a name in this table and the next three is the numeric value of its enumeration
// member: names are looked up by index for writing and turned back into an index for reading.
// u"odt_Month" at position 2 is DateType 2. The strings are stored in the XML, so neither order
// nor spelling can change without losing old data.
const char16_t* const kAttributeTypeNames[] = {u"olsft_Reference", u"olsft_Custom", u"olsft_Date",
                                               u"olsft_Time"};
const char16_t* const kDateTypeNames[] = {u"odt_None",       u"odt_Year",      u"odt_Month",
                                          u"odt_Day",        u"odt_DayOfWeek", u"odt_Quarter",
                                          u"odt_WeekNumber", u"odt_DayOfYear", u"odt_HalfYear"};
const char16_t* const kTimeTypeNames[] = {u"ott_None", u"ott_Hour", u"ott_Minute", u"ott_Second",
                                          u"ott_Millisecond"};
const char16_t* const kCFieldTypeNames[] = {u"olft_Simple", u"olft_Event", u"olft_Script",
                                            u"olft_Expression"};

// The member of the enumeration named `name` (exactly, as the writer wrote it); raises
// Error for a name of none.
template <typename E, size_t N>
E EnumByName(const char16_t* const (&names)[N], const String& name, StringView what) {
  // The template takes the table by reference to an array, so its length N is deduced and a longer
  // table needs no change here.
  for (size_t i = 0; i < N; ++i)
    if (name == names[i]) return static_cast<E>(i);
  RaiseCubeError(0, {core::Format(CubeText(u"SCubeUnknownName"), {name, what})});
}

// Compares against DataTypeName instead of a table of its own, so reading and writing cannot drift
// apart.
olap::DataType DataTypeByName(const String& name) {
  for (int i = 0; i < kDataTypeCount; ++i)
    if (name == DataTypeName(static_cast<olap::DataType>(i))) return static_cast<olap::DataType>(i);
  RaiseCubeError(0, {core::Format(CubeText(u"SCubeUnknownName"), {name, u"data type"})});
}

String NullText() {
  return CubeText(u"sNull");
}
}  // namespace

String DataTypeName(olap::DataType type) {
  return u"oldt_" + String(DataTypeNames[static_cast<size_t>(type)]);
}
String AttributeTypeName(olap::AttributeType type) {
  return kAttributeTypeNames[static_cast<size_t>(type)];
}
String DateTypeName(olap::DateType type) {
  return kDateTypeNames[static_cast<size_t>(type)];
}
String TimeTypeName(olap::TimeType type) {
  return kTimeTypeNames[static_cast<size_t>(type)];
}
String CFieldTypeName(olap::CFieldType type) {
  return kCFieldTypeNames[static_cast<size_t>(type)];
}

// ---- the base

CommonField::CommonField(Cube* cube) : cube_(cube), nullStr_(NullText()) {}

CommonField::~CommonField() = default;

// The previous list is destroyed by the assignment, together with all its sub-fields.
void CommonField::SetFields(std::unique_ptr<AttributeFields> fields) {
  fields_ = std::move(fields);
}

// The chain runs from the topmost field down to the direct master: a field under B, itself under
// A, gets {A, B} and a level one above B's. The chain is copied, so the master must have been
// given its own master first, and it must not be null.
void CommonField::SetMaster(CommonField* master) {
  masterField_ = master;
  masterChain_ = master->masterChain_;
  masterChain_.push_back(master);
  level_ = master->level_ + 1;
}

void CommonField::SetCubeFieldDisplayLabel(const String& label) {
  if (label == cubeFieldDisplayLabel_) return;
  // Without a cube there are no slices to tell, and the label is simply stored.
  if (!cube_) {
    cubeFieldDisplayLabel_ = label;
    return;
  }
  cube_->BeginChange();
  // The slices are told before the label is stored, so while they update, this field still shows
  // the old label and the new one comes as the argument.
  for (int32_t i = 0; i < cube_->SlicesManager().Count(); ++i)
    if (AbstractSlice* slice = cube_->SlicesManager().GetSlice(i))
      slice->UpdateDisplayLabel(this, label);
  cubeFieldDisplayLabel_ = label;
  cube_->EndChange({});
}

// The argument is ignored: a field set through here becomes saved. AttributeField has its own
// version, which accepts false for types other than olsft_Reference. Constructors write saved_
// directly, so a field can still start out unsaved.
void CommonField::SetSaved(bool) {
  saved_ = true;
}

void CommonField::SetDataLoaderType(olap::DataLoaderType type) {
  // Asking for the present type keeps the present loader. A caller that needs a new loader of the
  // same type resets dataLoaderType_ first, as SetSourceField does.
  if (type == dataLoaderType_) return;
  auto* uvField = dynamic_cast<CommonUVField*>(this);
  // Loaders fill unique values, so a field without them, such as a path field, gets no loader
  // whatever type was asked for.
  if (!uvField) type = DataLoaderType::dlt_None;
  std::unique_ptr<CommonDataLoader> loader;
  switch (type) {
    case DataLoaderType::dlt_DataSource: {
      const IDataSourceLoading* loading = DataSourceLoading();
      auto* field = dynamic_cast<UVField*>(this);
      // Raised before any member has changed, so the field keeps its former loader and type. Only
      // a UVField has a source field to read; a calculated field ends here as well.
      if (!loading || !field) RaiseCubeError(0, {CubeText(u"SNoDataSourceLoading")});
      loader = loading->CreateDataLoader(*uvField, field->GetSourceField());
      break;
    }
    case DataLoaderType::dlt_Stream:
      loader = std::make_unique<StreamDataLoader>(uvField);
      break;
    case DataLoaderType::dlt_Calculation:
      loader = std::make_unique<CalcDataLoader>(uvField);
      break;
    case DataLoaderType::dlt_None:
      break;
  }
  dataLoaderType_ = type;
  // After the swap the local variable holds the old loader and destroys it on return, when the
  // field already has its new one.
  dataLoader_.swap(loader);
}

olap::VarType CommonField::olVarType() const {
  // Several codes share a result: 4, 5 and 6 all give olvtFloat, while 7 alone gives olvtDate. A
  // code without a case of its own counts as olvtString, so a new data type needs an entry here if
  // it is to be treated otherwise.
  switch (DataTypeVarTypes[static_cast<size_t>(dataType_)]) {
    case 2:
    case 3:
    case 20:
    case 11:
    case 16:
    case 17:
    case 18:
    case 19:
      return VarType::olvtOrdinal;
    case 4:
    case 5:
    case 6:
      return VarType::olvtFloat;
    case 7:
      return VarType::olvtDate;
    default:
      return VarType::olvtString;
  }
}

CommonField* CommonField::GetAttribute(StringView name) const {
  // The lookup covers direct sub-fields only and compares names by locale, as Fields::FieldIndex
  // does.
  return fields_ ? fields_->GetItemAtName(name) : nullptr;
}

void CommonField::SetOldFileNote(uint16_t varType, DateType dateType, TimeType timeType) {
  oldVarType_ = varType;
  oldDateType_ = dateType;
  oldTimeType_ = timeType;
}

String CommonField::GetCaptionValueAtIndex(int32_t) const {
  return {};
}

core::Variant CommonField::GetValueAsVariantAtIndex(int32_t) const {
  return {};
}

Format* CommonField::DisplayFormat() const {
  // The format belongs to the data type processor, not to the field: there is none while the
  // processor is missing, and SetDisplayFormat then has no effect.
  CommonDataTypeProcessor* p = GetDataTypeProcessor();
  return p ? p->DisplayFormat() : nullptr;
}

void CommonField::SetDisplayFormat(const Format& format) {
  if (CommonDataTypeProcessor* p = GetDataTypeProcessor()) p->SetDisplayFormat(format);
}

// ---- groups as the slices read them

bool CommonField::HasGroups() const {
  // Grouping that is merely allowed is not enough; at least one group must exist.
  return CanGroup() && GroupCount() > 0;
}

int32_t CommonField::GroupCount() const {
  // This method and the ones below ask CanGroup before they take the manager. A field whose
  // grouping is off therefore looks ungrouped, with counts of 0, empty captions and indexes of -1,
  // even if a manager still exists.
  const CommonGroupManager* g = CanGroup() ? GroupManager() : nullptr;
  return g ? g->GroupCount() : 0;
}

String CommonField::GetGroupCaption(int32_t groupIndex) const {
  const CommonGroupManager* g = CanGroup() ? GroupManager() : nullptr;
  return g ? g->GetCaption(groupIndex) : String();
}

void CommonField::SetGroupCaption(int32_t groupIndex, const String& caption) {
  if (CommonGroupManager* g = CanGroup() ? GroupManager() : nullptr)
    g->SetCaption(groupIndex, caption);
}

int32_t CommonField::GetGroupUVCount(int32_t groupIndex) const {
  const CommonGroupManager* g = CanGroup() ? GroupManager() : nullptr;
  return g ? g->GetCountInGroup(groupIndex) : 0;
}

int32_t CommonField::GetGroupUVIndexByOrder(int32_t groupIndex, int32_t order) const {
  const CommonGroupManager* g = CanGroup() ? GroupManager() : nullptr;
  // The index refers to the field's unique values; -1 means the field has no group manager to ask,
  // so check for it before using the result.
  return g ? g->GetUVIndexInGroup(groupIndex, order) : -1;
}

int32_t CommonField::NonGroupUVCount() const {
  const CommonGroupManager* g = CanGroup() ? GroupManager() : nullptr;
  return g ? g->CountInNonGroups() : 0;
}

int32_t CommonField::GetNonGroupUVIndexByOrder(int32_t order) const {
  const CommonGroupManager* g = CanGroup() ? GroupManager() : nullptr;
  return g ? g->GetUVIndexInNonGroups(order) : -1;
}

String CommonField::GetUVCaptionInGroup(int32_t groupIndex, int32_t order) const {
  const CommonGroupManager* g = CanGroup() ? GroupManager() : nullptr;
  return g ? g->GetCaptionInGroup(groupIndex, order) : String();
}

String CommonField::GetUVCaptionInNonGroups(int32_t order) const {
  const CommonGroupManager* g = CanGroup() ? GroupManager() : nullptr;
  return g ? g->GetCaptionInNonGroups(order) : String();
}

void CommonField::WriteCommonXML(XMLItem& item) const {
  // The property names are read back by ReadFieldProperties and must stay the same in both places.
  item.SetProp(u"CubeFieldName", cubeFieldName_);
  item.SetProp(u"CubeFieldDisplayLabel", cubeFieldDisplayLabel_);
  item.SetProp(u"NullStr", nullStr_);
  item.SetPropAsBoolean(u"CaseSensitive", caseSensitive_);
  item.SetProp(u"DataType", DataTypeName(dataType_));
  item.SetPropAsBoolean(u"Saved", saved_);
}

void CommonField::SaveToXMLItem(XMLItem& item) const {
  XMLItem* own = item.Add(u"Field");
  WriteCommonXML(*own);
  // The list is added only when it has entries. It must remain the first child of the field's
  // item, because loading and checking take child 0 as the list without looking at its name.
  if (fields_ && fields_->Count() > 0) fields_->SaveToXMLItem(*own->Add(u"Fields"));
}

// ---- unique-value fields

CommonUVField::~CommonUVField() {
  // The loader and the sub-fields refer to the values: they go first.
  dataLoader_.reset();
  // An AttributeField unregisters itself from its master's values when destroyed, and finds them
  // by casting the master to CommonUVField. That works only while this destructor runs; left to
  // the base class, the cast would fail and the values would be gone.
  fields_.reset();
}

void CommonUVField::SetUniqueValues(std::unique_ptr<BaseUniqueValues> values) {
  uniqueValues_ = std::move(values);
}

CommonDataTypeProcessor* CommonUVField::GetDataTypeProcessor() const {
  return uniqueValues_ ? &uniqueValues_->GetDataTypeProcessor() : nullptr;
}

String CommonUVField::GetCaptionValueAtIndex(int32_t index) const {
  return uniqueValues_ ? uniqueValues_->GetCaption(index) : String();
}

core::Variant CommonUVField::GetValueAsVariantAtIndex(int32_t index) const {
  return uniqueValues_ ? uniqueValues_->GetValueAsVariantByIndex(index) : core::Variant();
}

bool CommonUVField::CanGroup() const {
  return uniqueValues_ && uniqueValues_->WithGroup();
}

void CommonUVField::SetCanGroup(bool on) {
  if (uniqueValues_) uniqueValues_->SetWithGroup(on);
}

CommonGroupManager* CommonUVField::GroupManager() const {
  return uniqueValues_ ? uniqueValues_->GroupManagerOrNull() : nullptr;
}

void CommonUVField::SaveToXMLItem(XMLItem& item) const {
  XMLItem* own = item.Add(u"Field");
  WriteCommonXML(*own);
  // Written here and read back by LoadFromXMLItem. A field without unique values writes empty
  // names.
  own->SetProp(u"CaptionSourceAttribute",
               uniqueValues_ ? uniqueValues_->CaptionSourceAttribute() : String());
  own->SetProp(u"OrderSourceAttribute",
               uniqueValues_ ? uniqueValues_->OrderSourceAttribute() : String());
  own->SetPropAsBoolean(u"CalculateAfterAll", calculateAfterAll_);
  if (fields_ && fields_->Count() > 0) fields_->SaveToXMLItem(*own->Add(u"Fields"));
}

void CommonUVField::LinkToMaster() {
  // A top-level field has no master, the cast gives null and nothing is registered, so the loader
  // can call this for every field.
  auto* master = dynamic_cast<CommonUVField*>(masterField_);
  if (!master || !master->UniqueValues()) return;
  master->UniqueValues()->SplitManager().AttributesManager().RegisterAttributeField(this);
}

void CommonUVField::LoadFromXMLItem(const XMLItem& item) {
  // The XML loader calls this after the sub-fields have been read, so the attributes named here
  // already exist in the field's list.
  if (!uniqueValues_) return;
  uniqueValues_->SetCaptionSourceAttribute(item.GetProp(u"CaptionSourceAttribute"));
  uniqueValues_->SetOrderSourceAttribute(item.GetProp(u"OrderSourceAttribute"));
}

void CommonUVField::SaveValues(core::Stream& stream) const {
  // The field's own block comes first, then those of its sub-fields, depth first. No marker is
  // written here for an unsaved field, so LoadValues and AppendValues must walk the same tree with
  // the same saved flags, or every later block is read from the wrong place.
  if (saved_ && uniqueValues_) uniqueValues_->SaveToStream(stream);
  if (fields_)
    for (int32_t i = 0; i < fields_->Count(); ++i) fields_->GetItem(i)->SaveValues(stream);
}

void CommonUVField::LoadValues(core::Stream& stream, bool withNullIndex) {
  if (saved_ && uniqueValues_) uniqueValues_->LoadFromStream(stream, withNullIndex);
  // The sub-fields are visited even when this field itself is not saved.
  if (fields_)
    for (int32_t i = 0; i < fields_->Count(); ++i)
      fields_->GetItem(i)->LoadValues(stream, withNullIndex);
}

void CommonUVField::AppendValues(core::Stream& stream, bool withNullIndex) {
  // Same walk as LoadValues, but each block is added to the values already held instead of being
  // loaded in their place.
  if (saved_ && uniqueValues_) uniqueValues_->AppendFromStream(stream, withNullIndex);
  if (fields_)
    for (int32_t i = 0; i < fields_->Count(); ++i)
      fields_->GetItem(i)->AppendValues(stream, withNullIndex);
}

// ---- plain and attribute fields

UVField::UVField(Cube* cube, CommonField* master) : CommonUVField(cube) {
  if (master) SetMaster(master);
}

UVField::UVField(Cube* cube, SourceField* sourceField) : CommonUVField(cube) {
  saved_ = true;
  SetSourceField(sourceField);
  // Init comes last, when SetSourceField has made the loader and filled in the data type, names
  // and null text.
  dataLoader_->Init();
}

UVField::UVField(Cube* cube, const olap::FieldProperties& properties) : CommonUVField(cube) {
  TakeProperties(properties);
}

void UVField::TakeProperties(const olap::FieldProperties& properties) {
  // Creates the loader that the Init at the end relies on. The cast inside SetDataLoaderType
  // succeeds here even during construction, because the UVField part is already under way.
  SetDataLoaderType(DataLoaderType::dlt_Stream);
  dataType_ = properties.DataType;
  cubeFieldName_ = properties.CubeFieldName;
  cubeFieldDisplayLabel_ = properties.CubeFieldDisplayLabel;
  caseSensitive_ = properties.CaseSensitive;
  nullStr_ = properties.NullStr;
  saved_ = properties.Saved;
  calculateAfterAll_ = properties.CalculateAfterAll;
  dataLoader_->Init();
}

void UVField::SetSourceField(SourceField* sourceField) {
  const IDataSourceLoading* loading = DataSourceLoading();
  // Checked before sourceField_ changes, so a failure leaves the field bound to its old source.
  if (!loading) RaiseCubeError(0, {CubeText(u"SNoDataSourceLoading")});
  // Must precede SetDataLoaderType, which reads the source field back through GetSourceField when
  // it creates the loader.
  sourceField_ = sourceField;
  // A new loader bound to this source field.
  dataLoaderType_ = DataLoaderType::dlt_None;
  SetDataLoaderType(DataLoaderType::dlt_DataSource);
  const SourceFieldInfo info = loading->DescribeSourceField(sourceField);
  dataType_ = info.DataType;
  cubeFieldName_ = info.CubeFieldName;
  cubeFieldDisplayLabel_ = info.CubeFieldDisplayLabel;
  calculateAfterAll_ = info.CalculateAfterAll;
  // cs_Default counts as case-sensitive, so only a source field that explicitly asks otherwise
  // gives false.
  caseSensitive_ = info.CaseSensitive == CaseSensitive::cs_Default ||
                   info.CaseSensitive == CaseSensitive::cs_Sensitive;
  // An empty null text from the source falls back to the program's own; it cannot be used to show
  // nulls as blank.
  nullStr_ = info.NullStr.empty() ? NullText() : info.NullStr;
}

AttributeField::AttributeField(CommonField* master, SourceField* sourceField,
                               int32_t attributeIndex, olap::AttributeType type)
    : UVField(master->GetCube(), master), attributeType_(type) {
  // The attribute's place as given by the caller; the constructor from stream properties below
  // uses 0 instead.
  attributeIndex_ = attributeIndex;
  const IDataSourceLoading* loading = DataSourceLoading();
  if (!loading) RaiseCubeError(0, {CubeText(u"SNoDataSourceLoading")});
  const SourceFieldInfo info = loading->DescribeSourceField(sourceField);
  calculateAfterAll_ = info.CalculateAfterAll;
  if (type == AttributeType::olsft_Reference) {
    loadAllValues_ = info.LoadAllValues;
    // Read from the master's own record when both read the same data set.
    const auto* uvMaster = dynamic_cast<const UVField*>(master);
    if (uvMaster && uvMaster->GetSourceField()) {
      const SourceFieldInfo masterInfo = loading->DescribeSourceField(uvMaster->GetSourceField());
      // The key must be non-null as well as equal, since two sources without a data set would
      // otherwise seem to share one. The master must be of the reference kind too.
      fromMasterSource_ = masterInfo.Kind == AttributeType::olsft_Reference &&
                          masterInfo.DataSetKey && masterInfo.DataSetKey == info.DataSetKey;
    }
  }
  // The field counts as saved while its loader is set up; the final flag is set after Init. There
  // a reference attribute stays saved and the other types take the source's setting.
  saved_ = true;
  SetSourceField(sourceField);
  dataLoader_->Init();
  saved_ = type == AttributeType::olsft_Reference ? true : info.Saved;
}

AttributeField::AttributeField(CommonField* master, const olap::FieldProperties& properties,
                               olap::AttributeType type)
    : UVField(master->GetCube(), master), attributeType_(type) {
  attributeIndex_ = 0;
  TakeProperties(properties);
  if (type != AttributeType::olsft_Reference) saved_ = properties.Saved;
}

AttributeField::~AttributeField() {
  // Undoes LinkToMaster. The master's values must still exist at this point, which CommonUVField's
  // destructor ensures by dropping its sub-fields first.
  auto* master = dynamic_cast<CommonUVField*>(masterField_);
  if (master && master->UniqueValues())
    master->UniqueValues()->SplitManager().AttributesManager().UnregisterAttributeField(this);
}

void AttributeField::SetSaved(bool value) {
  // A reference attribute cannot be switched to unsaved; the request is silently ignored.
  saved_ = attributeType_ == AttributeType::olsft_Reference ? true : value;
}

void AttributeField::SaveToXMLItem(XMLItem& item) const {
  CommonUVField::SaveToXMLItem(item);
  // The base method has just appended this field's item, so the last child is the one to extend.
  // Nothing may be added to `item` in between.
  item.GetItems(item.Count() - 1)->SetProp(u"AttributeType", AttributeTypeName(attributeType_));
}

// ---- calculated fields

CalcField::CalcField(Cube* cube, const CFieldProperties& properties)
    : CommonUVField(cube), cFieldType_(properties.CFieldType), systemText_(properties.CalcString) {
  SetDataLoaderType(DataLoaderType::dlt_Calculation);
  const olap::FieldProperties& p = properties.FieldProperties;
  cubeFieldName_ = p.CubeFieldName;
  cubeFieldDisplayLabel_ = p.CubeFieldDisplayLabel;
  dataType_ = p.DataType;
  caseSensitive_ = p.CaseSensitive;
  nullStr_ = p.NullStr;
  saved_ = p.Saved;
  // The value source is in place before Init, so the loader never meets a field without GetData.
  SetValueSource();
  dataLoader_->Init();
}

void CalcField::SetValueSource() {
  // Only event fields obtain a value here. The other kinds get a function that always gives null
  // and false, so GetData can be called for each of them.
  if (cFieldType_ != CFieldType::olft_Event) {
    GetData = [](ValueBuffer& value, SourceRecord&) {
      value = nullptr;
      return false;
    };
    return;
  }
  // The function captures this field's address and reads the cube, name and data type at each
  // call, so it must not be used after the field is gone.
  GetData = [this](ValueBuffer& value, SourceRecord& record) {
    value = nullptr;
    core::Variant v;
    // No cube, no handler, or a handler that returns false all end the same way: a null value and
    // false.
    if (!cube_ || !cube_->OnGetCalcValue ||
        !cube_->OnGetCalcValue(*cube_, cubeFieldName_, record, v))
      return false;
    // The handler may answer with any variant; it is converted to the buffer form of the field's
    // own data type.
    value = DataTypeProcessorClasses(dataType_).ToPointer(v);
    return true;
  };
}

void CalcField::SaveToXMLItem(XMLItem& item) const {
  CommonUVField::SaveToXMLItem(item);
  XMLItem* own = item.GetItems(item.Count() - 1);
  // The presence of this property is what makes the loader create a CalcField, whatever else the
  // item holds.
  own->SetProp(u"CalcType", CFieldTypeName(cFieldType_));
  own->SetProp(u"SystemText", systemText_);
}

// ---- path fields

CommonStdPathField::CommonStdPathField(CommonField* master, const olap::FieldProperties& p)
    : CommonField(master->GetCube()) {
  // Sets the chain and level from the master; the cube was taken from it too. A path field has no
  // loader, as its values derive from the master's.
  SetMaster(master);
  saved_ = p.Saved;
  cubeFieldName_ = p.CubeFieldName;
  cubeFieldDisplayLabel_ = p.CubeFieldDisplayLabel;
  dataType_ = p.DataType;
  caseSensitive_ = p.CaseSensitive;
  nullStr_ = p.NullStr;
}

CommonStdPathField::~CommonStdPathField() {
  // The derived part is already gone here, so it is no longer known whether this was a date or a
  // time path; both managers in use are asked to drop it. pathValues_ still exists, as members go
  // only after this body.
  BaseUniqueValues* master = MasterValues();
  if (!master) return;
  SplitManager& split = master->SplitManager();
  if (split.UseDateSplit()) split.DatePathsManager().UnregisterPathField(this);
  if (split.UseTimeSplit()) split.TimePathsManager().UnregisterPathField(this);
}

BaseUniqueValues* CommonStdPathField::MasterValues() const {
  // Null when the master is not a unique-value field, for example another path field, or has no
  // values yet.
  auto* master = dynamic_cast<CommonUVField*>(masterField_);
  return master ? master->UniqueValues() : nullptr;
}

CommonDataTypeProcessor* CommonStdPathField::GetDataTypeProcessor() const {
  return pathValues_ ? &pathValues_->DataTypeProcessor() : nullptr;
}

String CommonStdPathField::GetCaptionValueAtIndex(int32_t index) const {
  return pathValues_ ? pathValues_->DataTypeProcessor().GetCaptionAtIndex(index) : String();
}

core::Variant CommonStdPathField::GetValueAsVariantAtIndex(int32_t index) const {
  if (!pathValues_) return {};
  const CommonStdPathDTP& p = pathValues_->DataTypeProcessor();
  // An index outside the path's values gives an empty variant, which callers cannot tell from a
  // path without values.
  if (index < 0 || index >= p.Count()) return {};
  return core::Variant(p.GetValueAtIndex(index));
}

bool CommonStdPathField::CanGroup() const {
  return pathValues_ && pathValues_->WithGroup();
}

void CommonStdPathField::SetCanGroup(bool on) {
  if (pathValues_) pathValues_->SetWithGroup(on);
}

CommonGroupManager* CommonStdPathField::GroupManager() const {
  return pathValues_ ? pathValues_->GroupManagerOrNull() : nullptr;
}

// A saved path field's value block follows its master's.
void CommonStdPathField::SaveValues(core::Stream& stream) const {
  // The block comes from the path's own processor. The condition is the same in all three methods,
  // so a field written as unsaved must also be unsaved when read.
  if (saved_ && pathValues_) pathValues_->DataTypeProcessor().SaveToStream(stream);
}
void CommonStdPathField::LoadValues(core::Stream& stream, bool) {
  if (saved_ && pathValues_) pathValues_->DataTypeProcessor().LoadFromStream(stream);
}
void CommonStdPathField::AppendValues(core::Stream& stream, bool) {
  if (saved_ && pathValues_) pathValues_->DataTypeProcessor().AppendFromStream(stream);
}

CommonDatePathField::CommonDatePathField(CommonField* master, const olap::FieldProperties& p,
                                         olap::DateType dateType)
    : CommonStdPathField(master, p), dateType_(dateType) {
  // MasterValues needs the master set by the base constructor, and gives the path whatever values
  // the master has at this moment, possibly none.
  pathValues_ = std::make_unique<DatePathUniqueValues>(this, MasterValues(), dateType);
}

void CommonDatePathField::LinkToMaster() {
  auto* master = dynamic_cast<CommonUVField*>(masterField_);
  if (!master || !master->UniqueValues()) return;
  SplitManager& split = master->UniqueValues()->SplitManager();
  // The first date path of a master turns date splitting on; later ones find it on and leave it
  // alone. It must be on before the manager is asked to register the field.
  if (!split.UseDateSplit()) split.SetUseDateSplit(true);
  split.DatePathsManager().RegisterPathField(static_cast<int32_t>(dateType_), this);
  // Read from a file or XML: its values come from a block, or from the computation.
  pathValues_->DataTypeProcessor().CreatePathValuesArray();
}

void CommonDatePathField::SaveToXMLItem(XMLItem& item) const {
  CommonField::SaveToXMLItem(item);
  // The loader recognises a date path by this property, as it does a time path by TimeType.
  item.GetItems(item.Count() - 1)->SetProp(u"DateType", DateTypeName(dateType_));
}

CommonTimePathField::CommonTimePathField(CommonField* master, const olap::FieldProperties& p,
                                         olap::TimeType timeType)
    : CommonStdPathField(master, p), timeType_(timeType) {
  pathValues_ = std::make_unique<TimePathUniqueValues>(this, MasterValues(), timeType);
}

void CommonTimePathField::LinkToMaster() {
  auto* master = dynamic_cast<CommonUVField*>(masterField_);
  if (!master || !master->UniqueValues()) return;
  SplitManager& split = master->UniqueValues()->SplitManager();
  // Works as for date paths, with a split and a manager of its own, so one master can carry both
  // kinds at once.
  if (!split.UseTimeSplit()) split.SetUseTimeSplit(true);
  split.TimePathsManager().RegisterPathField(static_cast<int32_t>(timeType_), this);
  pathValues_->DataTypeProcessor().CreatePathValuesArray();
}

void CommonTimePathField::SaveToXMLItem(XMLItem& item) const {
  CommonField::SaveToXMLItem(item);
  item.GetItems(item.Count() - 1)->SetProp(u"TimeType", TimeTypeName(timeType_));
}

// ---- lists

Fields::~Fields() {
  // Sub-fields refer to their masters: the last go first.
  while (!items_.empty()) items_.pop_back();
}

int32_t Fields::FieldIndex(StringView name) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (CompareTextLocale(items_[static_cast<size_t>(i)]->CubeFieldName(), name) == 0) return i;
  return -1;
}

CommonField* Fields::GetItemAtName(StringView name) const {
  const int32_t i = FieldIndex(name);
  return i < 0 ? nullptr : GetItem(i);
}

CommonField* Fields::Add(std::unique_ptr<CommonField> field) {
  // Count() is still the old size here, which is the position the new field is about to take: the
  // third field gets index 2.
  field->SetIndex(Count());
  items_.push_back(std::move(field));
  return items_.back().get();
}

void Fields::Delete(int32_t index) {
  if (index < 0 || index >= Count()) return;
  items_.erase(items_.begin() + index);
  // Every field stores its own index, so those behind the gap must be renumbered. Deleting 1 from
  // four fields turns the former 2 and 3 into 1 and 2.
  ReNum();
}

void Fields::Clear() {
  while (!items_.empty()) items_.pop_back();
}

void Fields::ReNum() {
  for (int32_t i = 0; i < Count(); ++i) items_[static_cast<size_t>(i)]->SetIndex(i);
}

bool Fields::ExistsNotSaved(bool notCheckChildren) const {
  for (const auto& f : items_) {
    if (!f->Saved()) return true;
    // The flag limits the search to this level only; once the search descends, it goes all the way
    // down.
    if (!notCheckChildren && f->GetFields() && f->GetFields()->ExistsNotSaved(false)) return true;
  }
  return false;
}

void Fields::DeleteLoaders() {
  for (const auto& f : items_) {
    // Calculation loaders stay, as they do not depend on the data source. The others are dropped.
    if (f->GetDataLoaderType() != DataLoaderType::dlt_Calculation)
      f->SetDataLoaderType(DataLoaderType::dlt_None);
    if (auto* uv = dynamic_cast<UVField*>(f.get())) {
      // The values themselves remain; only their ties to the source and the helpers used for
      // appending are let go. Calculated fields are not UVFields and are skipped.
      if (BaseUniqueValues* values = uv->UniqueValues()) {
        values->RemoveLinksToDataSource();
        values->ReleaseAppendAids();
      }
    }
    if (f->GetFields()) f->GetFields()->DeleteLoaders();
  }
}

void Fields::SaveToXMLItem(XMLItem& item) const {
  for (const auto& f : items_) f->SaveToXMLItem(item);
}

CalcField* MasterFields::AddCalcField(const CFieldProperties& properties) {
  // Add returns the very object passed to it, so the static_cast here and in the methods below is
  // exact.
  return static_cast<CalcField*>(Add(std::make_unique<CalcField>(cube_, properties)));
}

UVField* MasterFields::AddUVField(const olap::FieldProperties& properties) {
  return static_cast<UVField*>(Add(std::make_unique<UVField>(cube_, properties)));
}

UVField* MasterFields::AddSourceField(SourceField* sourceField) {
  auto* field = static_cast<UVField*>(Add(std::make_unique<UVField>(cube_, sourceField)));
  ReNum();
  return field;
}

namespace {
void AddFieldNodes(Tree& tree, TreeNode* parent, const Fields& fields) {
  for (int32_t i = 0; i < fields.Count(); ++i) {
    CommonField* f = fields.GetItem(i);
    TreeNode* node = tree.AddChild(parent);
    // The node points at the field without owning it, so a tree must not be used after a field in
    // it has been deleted.
    node->Data = f;
    if (f->GetFields() && f->GetFields()->Count() > 0) AddFieldNodes(tree, node, *f->GetFields());
  }
}
}  // namespace

std::unique_ptr<Tree> MasterFields::BuildTree() const {
  auto tree = std::make_unique<Tree>();
  AddFieldNodes(*tree, nullptr, *this);
  return tree;
}

AttributeField* AttributeFields::AddAttributeField(SourceField* sourceField, int32_t attributeIndex,
                                                   olap::AttributeType type) {
  return static_cast<AttributeField*>(
      Add(std::make_unique<AttributeField>(masterField_, sourceField, attributeIndex, type)));
}

AttributeField* AttributeFields::AddAttributeStreamField(const olap::FieldProperties& properties,
                                                         olap::AttributeType type) {
  // Only creates and appends the field. Registration with the master's attributes manager is left
  // to LinkToMaster, which the XML loader calls next.
  return static_cast<AttributeField*>(
      Add(std::make_unique<AttributeField>(masterField_, properties, type)));
}

CommonDatePathField* AttributeFields::AddDatePathField(const olap::FieldProperties& properties,
                                                       olap::DateType type) {
  return static_cast<CommonDatePathField*>(
      Add(std::make_unique<CommonDatePathField>(masterField_, properties, type)));
}

CommonTimePathField* AttributeFields::AddTimePathField(const olap::FieldProperties& properties,
                                                       olap::TimeType type) {
  return static_cast<CommonTimePathField*>(
      Add(std::make_unique<CommonTimePathField>(masterField_, properties, type)));
}

bool AttributeFields::CheckAttributeStreamField(const olap::FieldProperties& properties,
                                                olap::AttributeType type, int32_t fieldIndex) {
  if (fieldIndex < 0 || fieldIndex >= Count()) return false;
  // A field of another class at this position fails the cast and counts as a mismatch, as do a
  // different type, name or data type.
  auto* f = dynamic_cast<AttributeField*>(GetItem(fieldIndex));
  if (!f || f->GetAttributeType() != type || f->CubeFieldName() != properties.CubeFieldName ||
      f->GetDataType() != properties.DataType)
    return false;
  // A matching field is prepared at once to take its values from a stream.
  f->SetDataLoaderType(DataLoaderType::dlt_Stream);
  return true;
}

bool AttributeFields::CheckDatePathField(const olap::FieldProperties& properties,
                                         olap::DateType type, int32_t fieldIndex) const {
  if (fieldIndex < 0 || fieldIndex >= Count()) return false;
  const auto* f = dynamic_cast<const CommonDatePathField*>(GetItem(fieldIndex));
  // Only compares and changes nothing, since path fields have no loader to switch.
  return f && f->GetDateType() == type && f->CubeFieldName() == properties.CubeFieldName &&
         f->GetDataType() == properties.DataType;
}

bool AttributeFields::CheckTimePathField(const olap::FieldProperties& properties,
                                         olap::TimeType type, int32_t fieldIndex) const {
  if (fieldIndex < 0 || fieldIndex >= Count()) return false;
  const auto* f = dynamic_cast<const CommonTimePathField*>(GetItem(fieldIndex));
  return f && f->GetTimeType() == type && f->CubeFieldName() == properties.CubeFieldName &&
         f->GetDataType() == properties.DataType;
}

void AttributeFields::DeleteField(const CommonField* field) {
  for (int32_t i = 0; i < Count(); ++i) {
    // The field is found by address, not by name. It is destroyed by Delete, so the caller's
    // pointer is dead afterwards; a field that is not in the list is ignored.
    if (GetItem(i) == field) {
      Delete(i);
      return;
    }
  }
}

// ---- the XML form

namespace {
olap::FieldProperties ReadFieldProperties(const XMLItem& item) {
  olap::FieldProperties p;
  p.CubeFieldName = item.GetProp(u"CubeFieldName");
  p.CubeFieldDisplayLabel = item.GetProp(u"CubeFieldDisplayLabel");
  p.NullStr = item.GetProp(u"NullStr");
  // The second spelling is accepted only when the first is absent, so items carrying only
  // SaseSensitive still load; WriteCommonXML writes the first.
  p.CaseSensitive = item.PropExists(u"CaseSensitive") ? item.GetPropAsBoolean(u"CaseSensitive")
                                                      : item.GetPropAsBoolean(u"SaseSensitive");
  p.DataType = DataTypeByName(item.GetProp(u"DataType"));
  // An item without the property counts as saved, which decides whether a value block is expected
  // for it in the stream.
  p.Saved = item.PropExists(u"Saved") ? item.GetPropAsBoolean(u"Saved") : true;
  p.CalculateAfterAll = item.GetPropAsBoolean(u"CalculateAfterAll");
  return p;
}

void LoadFieldList(Fields& list, const XMLItem& listItem, AttributeFields* subList);

void LoadFieldFromXMLItem(Fields& list, const XMLItem& item, AttributeFields* subList) {
  const olap::FieldProperties p = ReadFieldProperties(item);
  CommonField* field = nullptr;
  // The kind of field is chosen by which property is present, and this one is tested first, so a
  // calculated field is recognised at any level. `subList` is null for the cube's top list; below
  // it, it is the same list as `list`, typed to reach the attribute methods.
  if (item.PropExists(u"CalcType")) {
    CFieldProperties cp;
    cp.FieldProperties = p;
    cp.CFieldType =
        EnumByName<CFieldType>(kCFieldTypeNames, item.GetProp(u"CalcType"), u"calculation type");
    cp.CalcString = item.GetProp(u"SystemText");
    field = list.Add(std::make_unique<CalcField>(list.GetCube(), cp));
  } else if (!subList) {
    field = list.Add(std::make_unique<UVField>(list.GetCube(), p));
  } else if (item.PropExists(u"DateType")) {
    field = subList->AddDatePathField(
        p, EnumByName<DateType>(kDateTypeNames, item.GetProp(u"DateType"), u"date type"));
  } else if (item.PropExists(u"TimeType")) {
    field = subList->AddTimePathField(
        p, EnumByName<TimeType>(kTimeTypeNames, item.GetProp(u"TimeType"), u"time type"));
  } else {
    const AttributeType type =
        item.PropExists(u"AttributeType")
            ? EnumByName<AttributeType>(kAttributeTypeNames, item.GetProp(u"AttributeType"),
                                        u"attribute type")
            : AttributeType::olsft_Reference;
    field = subList->AddAttributeStreamField(p, type);
  }
  // The field is registered with its master before its own sub-fields are read, so each level is
  // linked before the next one is added.
  field->LinkToMaster();
  if (item.Count() > 0) {
    if (!field->GetFields())
      field->SetFields(std::make_unique<AttributeFields>(list.GetCube(), field));
    // Child 0 is the "Fields" item that saving writes. The recursion passes the new list twice,
    // once as the general list and once as the attribute list.
    LoadFieldList(*field->GetFields(), *item.GetItems(0), field->GetFields());
  }
  // Left to the end because the caption and order attributes it names are among the sub-fields
  // just loaded.
  field->LoadFromXMLItem(item);
}

void LoadFieldList(Fields& list, const XMLItem& listItem, AttributeFields* subList) {
  for (int32_t i = 0; i < listItem.Count(); ++i)
    LoadFieldFromXMLItem(list, *listItem.GetItems(i), subList);
}

bool CheckFieldList(Fields& list, const XMLItem& listItem, AttributeFields* subList);

bool CheckFieldItem(Fields& list, const XMLItem& item, int32_t index, AttributeFields* subList) {
  const olap::FieldProperties p = ReadFieldProperties(item);
  // The index is valid because CheckFieldList has already compared the two counts.
  CommonField* field = list.GetItem(index);
  if (item.PropExists(u"CalcType")) {
    auto* calc = dynamic_cast<CalcField*>(field);
    const CFieldType type =
        EnumByName<CFieldType>(kCFieldTypeNames, item.GetProp(u"CalcType"), u"calculation type");
    if (!calc || calc->CubeFieldName() != p.CubeFieldName || calc->GetDataType() != p.DataType ||
        calc->GetCFieldType() != type)
      return false;
    // Matching fields are made ready to load as the check proceeds, so this is more than a
    // comparison: fields accepted before a later mismatch keep their new loader type.
    calc->SetDataLoaderType(DataLoaderType::dlt_Calculation);
    calc->SetValueSource();
  } else if (!subList) {
    auto* uv = dynamic_cast<UVField*>(field);
    // An attribute field is a UVField as well, so it has to be excluded explicitly at the top
    // level.
    if (!uv || dynamic_cast<AttributeField*>(field) || uv->CubeFieldName() != p.CubeFieldName ||
        uv->GetDataType() != p.DataType)
      return false;
    uv->SetDataLoaderType(DataLoaderType::dlt_Stream);
  } else if (item.PropExists(u"DateType")) {
    if (!subList->CheckDatePathField(
            p, EnumByName<DateType>(kDateTypeNames, item.GetProp(u"DateType"), u"date type"),
            index))
      return false;
  } else if (item.PropExists(u"TimeType")) {
    if (!subList->CheckTimePathField(
            p, EnumByName<TimeType>(kTimeTypeNames, item.GetProp(u"TimeType"), u"time type"),
            index))
      return false;
  } else {
    const AttributeType type =
        item.PropExists(u"AttributeType")
            ? EnumByName<AttributeType>(kAttributeTypeNames, item.GetProp(u"AttributeType"),
                                        u"attribute type")
            : AttributeType::olsft_Reference;
    if (!subList->CheckAttributeStreamField(p, type, index)) return false;
  }
  if (auto* uv = dynamic_cast<CommonUVField*>(field)) {
    // Values sorted by another attribute need their index list before they are filled from the
    // stream; fields without an order attribute are left as they are.
    if (uv->UniqueValues() && !uv->UniqueValues()->OrderSourceAttribute().empty())
      uv->UniqueValues()->CreateIndexList();
  }
  const int32_t childCount = field->GetFields() ? field->GetFields()->Count() : 0;
  // An item without children matches only a field without sub-fields; a field whose list exists
  // but is empty counts as having none.
  if (item.Count() == 0) return childCount == 0;
  if (!field->GetFields()) return false;
  return CheckFieldList(*field->GetFields(), *item.GetItems(0), field->GetFields());
}

bool CheckFieldList(Fields& list, const XMLItem& listItem, AttributeFields* subList) {
  // Fields are compared by position, so the same fields in a different order do not match. Stops
  // at the first difference.
  if (listItem.Count() != list.Count()) return false;
  for (int32_t i = 0; i < listItem.Count(); ++i)
    if (!CheckFieldItem(list, *listItem.GetItems(i), i, subList)) return false;
  return true;
}
}  // namespace

void SaveFieldsToXML(const MasterFields& fields, XMLItem& root) {
  root.SetName(u"CubeFields");
  root.SetPropAsInteger(u"version", 2);
  root.SetProp(u"timestamp",
               platform::text::FormatDateTime(u"dd.mm.yyyy hh:nn:ss", core::DateTimeNow()));
  // With no fields the list item is left out; LoadFieldsFromXML then yields an empty list and
  // CheckXMLItem expects one.
  if (fields.Count() > 0) fields.SaveToXMLItem(*root.Add(u"Fields"));
}

void LoadFieldsFromXML(MasterFields& fields, const XMLItem& root) {
  // The old fields go before anything is read, so an unknown name that raises midway leaves only
  // the fields read up to then.
  fields.Clear();
  const int32_t at = root.Find(u"Fields");
  // The null attribute list marks the top level, where plain fields are created instead of
  // attributes.
  if (at >= 0) LoadFieldList(fields, *root.GetItems(at), nullptr);
}

bool CheckXMLItem(MasterFields& fields, const XMLItem& root) {
  const int32_t at = root.Find(u"Fields");
  // XML without a field list agrees only with a cube that has no fields. On true, the plain,
  // calculated and attribute fields have also been given the loaders for the coming values.
  if (at < 0) return fields.Count() == 0;
  return CheckFieldList(fields, *root.GetItems(at), nullptr);
}

}  // namespace qv::olap
