// The slice fields that wrap cube fields.
#include "olap/slice/slice_field_kinds.h"

#include "olap/cube/attributes.h"
#include "olap/cube/cube.h"
#include "olap/cube/field_filters.h"
#include "olap/cube/fields.h"
#include "olap/cube/filter_manager.h"
#include "olap/cube/path_processors.h"
#include "olap/cube/source_holder.h"
#include "olap/cube/split_manager.h"
#include "olap/cube/type_processors.h"
#include "olap/cube/unique_values.h"
#include "olap/slice/slice.h"

namespace qv::olap {

// Answers for a slice field by asking one of three sources: the wrapped cube field for captions,
// groups and formats, the cube's record holder for a record's value, and the field's filter for
// filter state. The constructor looks the filter up and keeps a plain pointer, which stays null
// without a slice or filter manager; the methods that use it then give neutral answers or do
// nothing. CreateSliceCubeField chooses the concrete kind from the cube field's dynamic type, and
// the kinds supply the data type, the value count and, where there are any, the unique values.
CommonSliceCubeField::CommonSliceCubeField(Slice* slice, CommonField* cubeField)
    : SliceField(slice), cubeField_(cubeField), cubeFieldFilter_(nullptr) {
  // Seeds the stored caption, so StoredCaption is empty at the start only if the display label is.
  caption_ = cubeField->CubeFieldDisplayLabel();
  // Nothing in these classes refreshes the pointer later, so the filter manager has to exist
  // before the field is made, and the filter has to outlive it.
  if (FilterManager* manager = slice ? slice->GetFilterManager() : nullptr)
    cubeFieldFilter_ = manager->UVFilter()->GetCubeFieldFilter(cubeField);
}

String CommonSliceCubeField::FieldName() const {
  return cubeField_->CubeFieldName();
}
bool CommonSliceCubeField::CanGroup() const {
  return cubeField_->CanGroup();
}
// Writes through to the cube field, as the display format and group caption setters do; the slice
// field keeps no copy that could fall out of step.
void CommonSliceCubeField::SetCanGroup(bool on) {
  cubeField_->SetCanGroup(on);
}
Format* CommonSliceCubeField::DisplayFormat() const {
  return cubeField_->DisplayFormat();
}
void CommonSliceCubeField::SetDisplayFormat(const Format& format) {
  cubeField_->SetDisplayFormat(format);
}
bool CommonSliceCubeField::HasOwnDisplayFormat() const {
  // A field without a type processor counts as having no format of its own.
  const CommonDataTypeProcessor* processor = cubeField_->GetDataTypeProcessor();
  return processor && processor->HasDisplayFormat();
}
CommonGroupManager* CommonSliceCubeField::GroupManager() const {
  return cubeField_->GroupManager();
}
bool CommonSliceCubeField::HasGroups() const {
  return cubeField_->HasGroups();
}
int32_t CommonSliceCubeField::GroupCount() const {
  return cubeField_->GroupCount();
}
String CommonSliceCubeField::GetGroupCaption(int32_t g) const {
  return cubeField_->GetGroupCaption(g);
}
void CommonSliceCubeField::SetGroupCaption(int32_t g, const String& caption) {
  cubeField_->SetGroupCaption(g, caption);
}
int32_t CommonSliceCubeField::GetGroupIndexByOrder(int32_t order) const {
  return cubeField_->GetGroupIndexByOrder(order);
}
int32_t CommonSliceCubeField::GetGroupUVCount(int32_t g) const {
  return cubeField_->GetGroupUVCount(g);
}
// Turns a position inside the group into a unique-value index, the number that the filter calls
// expect.
int32_t CommonSliceCubeField::GetGroupUVIndexByOrder(int32_t g, int32_t order) const {
  return cubeField_->GetGroupUVIndexByOrder(g, order);
}
int32_t CommonSliceCubeField::NonGroupUVCount() const {
  return cubeField_->NonGroupUVCount();
}
int32_t CommonSliceCubeField::GetNonGroupUVIndexByOrder(int32_t order) const {
  return cubeField_->GetNonGroupUVIndexByOrder(order);
}
String CommonSliceCubeField::GetUVCaptionInGroup(int32_t g, int32_t order) const {
  return cubeField_->GetUVCaptionInGroup(g, order);
}
String CommonSliceCubeField::GetUVCaptionInNonGroups(int32_t order) const {
  return cubeField_->GetUVCaptionInNonGroups(order);
}
String CommonSliceCubeField::GetUVCaption(int32_t index) const {
  return cubeField_->GetCaptionValueAtIndex(index);
}
core::Variant CommonSliceCubeField::GetUVValue(int32_t index) const {
  return cubeField_->GetValueAsVariantAtIndex(index);
}

int32_t CommonSliceCubeField::GetUVIndexAndVariantFromRec(int32_t record,
                                                          core::Variant& value) const {
  // One call yields both the index and, through the reference, the value. Like the other record
  // lookups it needs a cube field that belongs to a cube, since GetCube is used unchecked.
  return cubeField_->GetCube()->SourceHolder().GetUniqueValueIndexAndAsVariant(record, cubeField_,
                                                                               value);
}
int32_t CommonSliceCubeField::GetUVIndexFromRec(int32_t record) const {
  return cubeField_->GetCube()->SourceHolder().GetUniqueValueIndex(record, cubeField_);
}
core::Variant CommonSliceCubeField::GetUVValueFromRec(int32_t record) const {
  return cubeField_->GetCube()->SourceHolder().GetUniqueValueAsVariant(record, cubeField_);
}
String CommonSliceCubeField::GetUVCaptionFromRec(int32_t record) const {
  return cubeField_->GetCube()->SourceHolder().GetUniqueValueCaption(record, cubeField_);
}

// ---- filter state through the field's filter

bool CommonSliceCubeField::UVFilterActive() const {
  // Asks the manager's unique-value filter as a whole, not this field's own filter, so the answer
  // does not speak for this field alone.
  const FilterManager* manager = slice_->GetFilterManager();
  return manager && manager->UVFilter()->Active();
}
int32_t CommonSliceCubeField::UVFilteredValuesCount() const {
  return cubeFieldFilter_ ? cubeFieldFilter_->FilteredValuesCount() : 0;
}
bool CommonSliceCubeField::GetUVFilterOf(int32_t index) const {
  // False without a filter, as in the base class, whereas GetUVAvailable answers true in that
  // case.
  return cubeFieldFilter_ && cubeFieldFilter_->GetFilter(index);
}
void CommonSliceCubeField::SetUVFilterOf(int32_t index, bool pass) {
  if (cubeFieldFilter_) cubeFieldFilter_->SetFilter(index, pass);
}
bool CommonSliceCubeField::GetUVFilterOfValue(const core::Variant& value) const {
  return cubeFieldFilter_ && cubeFieldFilter_->GetFilterByValue(value);
}
void CommonSliceCubeField::SetUVFilterOfValue(const core::Variant& value, bool pass) {
  if (cubeFieldFilter_) cubeFieldFilter_->SetFilterByValue(value, pass);
}
CheckState CommonSliceCubeField::GetUVFilterStateOfGroup(int32_t groupIndex) const {
  // Grayed also stands for a field without a filter; handing that state back to
  // SetUVFilterStateOfGroup changes nothing.
  return cubeFieldFilter_ ? cubeFieldFilter_->GetStateOfGroup(groupIndex) : CheckState::csGrayed;
}

void CommonSliceCubeField::SetUVFilterStateOfGroup(int32_t groupIndex, CheckState state) {
  FilterManager* manager = slice_->GetFilterManager();
  // Grayed names no single pass value to apply. Leaving before BeginChange also keeps each
  // BeginChange matched by its EndChange.
  if (state == CheckState::csGrayed || !cubeFieldFilter_ || !manager) return;
  manager->BeginChange();
  const bool pass = state == CheckState::csChecked;
  // Filters are keyed by value index, so each position is translated first: if a group holds
  // values 7 and 4, checking it calls SetFilter(7, true) and then SetFilter(4, true). An empty
  // group changes no filter.
  for (int32_t o = 0; o < GetGroupUVCount(groupIndex); ++o)
    cubeFieldFilter_->SetFilter(GetGroupUVIndexByOrder(groupIndex, o), pass);
  // The kind of change is chosen after the loop, from whether the filter is active at that point.
  manager->EndChange({manager->UVFilter()->Active()
                          ? ChangeInFilters::chf_ActivedFilterChanged
                          : ChangeInFilters::chf_NonActivedFilterChanged});
}

olap::UVFilterType CommonSliceCubeField::UVFilterType() const {
  return cubeFieldFilter_ ? cubeFieldFilter_->GetUVFilterType() : UVFilterType::uvft_Set;
}
void CommonSliceCubeField::SetUVFilterType(olap::UVFilterType type) {
  if (cubeFieldFilter_) cubeFieldFilter_->SetUVFilterType(type);
}
int32_t CommonSliceCubeField::UVSingleIndex() const {
  return cubeFieldFilter_ ? cubeFieldFilter_->UVSingleIndex() : -1;
}
void CommonSliceCubeField::SetUVSingleIndex(int32_t index) {
  if (cubeFieldFilter_) cubeFieldFilter_->SetUVSingleIndex(index);
}
void CommonSliceCubeField::SetUVGroupSingleIndex(int32_t groupIndex) {
  if (cubeFieldFilter_) cubeFieldFilter_->SetGroupSingleIndex(groupIndex);
}
bool CommonSliceCubeField::GetUVAvailable(int32_t index) const {
  return !cubeFieldFilter_ || cubeFieldFilter_->GetAvailable(index);
}
int32_t CommonSliceCubeField::UVAvailableCount() const {
  // The fallback calls the virtual UVCount, so each kind reports its own full count when there is
  // no filter to narrow it.
  return cubeFieldFilter_ ? cubeFieldFilter_->UVAvailableCount() : UVCount();
}
void CommonSliceCubeField::SetAllFilter() {
  if (cubeFieldFilter_) cubeFieldFilter_->SetAllFilter();
}
void CommonSliceCubeField::SetNoneFilter() {
  if (cubeFieldFilter_) cubeFieldFilter_->SetNoneFilter();
}
void CommonSliceCubeField::InverseFilter() {
  if (cubeFieldFilter_) cubeFieldFilter_->InverseFilter();
}
void CommonSliceCubeField::SetRangeFilter(const Ranges& ranges) {
  if (cubeFieldFilter_) cubeFieldFilter_->SetRangeFilter(ranges);
}
const Ranges* CommonSliceCubeField::GetRangeFilter() const {
  // The address of what the filter returns by reference: the caller does not own it and must not
  // keep it beyond the filter's life.
  return cubeFieldFilter_ ? &cubeFieldFilter_->GetRangeFilter() : nullptr;
}
void CommonSliceCubeField::BeginUpdateFieldFilter() {
  if (cubeFieldFilter_) cubeFieldFilter_->BeginUpdateField();
}
bool CommonSliceCubeField::EndUpdateFieldFilter() {
  // Without a filter the update ends with true, as in the base, so a Begin and End pair needs no
  // test for one.
  return !cubeFieldFilter_ || cubeFieldFilter_->EndUpdateField();
}
void CommonSliceCubeField::RollBackFieldFilter() {
  if (cubeFieldFilter_) cubeFieldFilter_->RollBackField();
}

// ---- the kinds

olap::DataType CommonUVSliceCubeField::DataType() const {
  return cubeField_->GetDataType();
}

int32_t CommonUVSliceCubeField::UVCount() const {
  const BaseUniqueValues* values = UniqueValues();
  return values ? values->Count() : 0;
}

BaseUniqueValues* CommonUVSliceCubeField::UniqueValues() const {
  // The cast gives null for a cube field that is no CommonUVField; UVCount then answers 0 and
  // SplitManager null.
  auto* field = dynamic_cast<CommonUVField*>(cubeField_);
  return field ? field->UniqueValues() : nullptr;
}

olap::SplitManager* CommonUVSliceCubeField::SplitManager() const {
  BaseUniqueValues* values = UniqueValues();
  return values ? &values->SplitManager() : nullptr;
}

SliceAttributeCubeField::SliceAttributeCubeField(Slice* slice, CommonField* cubeField)
    : CommonUVSliceCubeField(slice, cubeField) {
  // The name has to be set before the master is searched, because FindAttribute looks for it. The
  // base constructor has already stored cubeField_, so UniqueValues can be called here.
  if (auto* values = dynamic_cast<AttributeUniqueValues*>(UniqueValues()))
    attributeName_ = values->AttributeName();
  // The index is a position among the master field's attributes. It stays -1 when there is no
  // master or the master has no unique values.
  auto* master = dynamic_cast<CommonUVField*>(cubeField->MasterField());
  if (master && master->UniqueValues())
    attributeIndex_ =
        master->UniqueValues()->SplitManager().AttributesManager().FindAttribute(attributeName_);
}

// Split parts add just a data type and a count; UniqueValues and SplitManager stay at the base's
// null, so callers must allow for that.
olap::DataType SliceStdSplitCubeField::DataType() const {
  return cubeField_->GetDataType();
}

int32_t SliceStdSplitCubeField::UVCount() const {
  // Any other processor, or none, makes the count 0.
  const auto* processor = dynamic_cast<const CommonStdPathDTP*>(cubeField_->GetDataTypeProcessor());
  return processor ? processor->Count() : 0;
}

SliceDateSplitCubeField::SliceDateSplitCubeField(Slice* slice, CommonField* cubeField)
    : SliceStdSplitCubeField(slice, cubeField), dateType_(cubeField->GetDateType()) {}

SliceTimeSplitCubeField::SliceTimeSplitCubeField(Slice* slice, CommonField* cubeField)
    : SliceStdSplitCubeField(slice, cubeField),
      timeType_(static_cast<CommonTimePathField*>(cubeField)->GetTimeType()) {}

std::unique_ptr<CommonSliceCubeField> CreateSliceCubeField(Slice* slice, CommonField* cubeField) {
  // The first match wins, and the last line takes whatever is left, so a new kind has to be tested
  // above it.
  if (dynamic_cast<CommonDatePathField*>(cubeField))
    return std::make_unique<SliceDateSplitCubeField>(slice, cubeField);
  if (dynamic_cast<CommonTimePathField*>(cubeField))
    return std::make_unique<SliceTimeSplitCubeField>(slice, cubeField);
  if (dynamic_cast<AttributeField*>(cubeField))
    return std::make_unique<SliceAttributeCubeField>(slice, cubeField);
  return std::make_unique<CommonUVSliceCubeField>(slice, cubeField);
}

}  // namespace qv::olap
