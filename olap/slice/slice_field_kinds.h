// The slice fields that wrap cube fields: they answer from the cube field, the cube's
// record store and the field's filter in the slice's filter manager. The kinds differ in
// where the values and their count come from: plain fields, attribute fields and the date
// and time parts of date-time fields.
#pragma once

#include <memory>

#include "olap/slice/slice_field.h"

namespace qv::olap {

class CubeFieldFilter;

class CommonSliceCubeField : public SliceField {
 public:
  CommonSliceCubeField(Slice* slice, CommonField* cubeField);

  CommonField* CubeField() const { return cubeField_; }
  olap::CubeFieldFilter* CubeFieldFilter() const { return cubeFieldFilter_; }

  String FieldName() const override;
  bool CanGroup() const override;
  void SetCanGroup(bool on) override;
  Format* DisplayFormat() const override;
  void SetDisplayFormat(const Format& format) override;
  bool HasOwnDisplayFormat() const override;
  CommonGroupManager* GroupManager() const override;
  bool HasGroups() const override;
  int32_t GroupCount() const override;
  String GetGroupCaption(int32_t groupIndex) const override;
  void SetGroupCaption(int32_t groupIndex, const String& caption) override;
  int32_t GetGroupIndexByOrder(int32_t order) const override;
  int32_t GetGroupUVCount(int32_t groupIndex) const override;
  int32_t GetGroupUVIndexByOrder(int32_t groupIndex, int32_t order) const override;
  int32_t NonGroupUVCount() const override;
  int32_t GetNonGroupUVIndexByOrder(int32_t order) const override;
  String GetUVCaptionInGroup(int32_t groupIndex, int32_t order) const override;
  String GetUVCaptionInNonGroups(int32_t order) const override;
  String GetUVCaption(int32_t index) const override;
  core::Variant GetUVValue(int32_t index) const override;

  int32_t GetUVIndexAndVariantFromRec(int32_t record, core::Variant& value) const override;
  int32_t GetUVIndexFromRec(int32_t record) const override;
  core::Variant GetUVValueFromRec(int32_t record) const override;
  String GetUVCaptionFromRec(int32_t record) const override;

  bool UVFilterActive() const override;
  int32_t UVFilteredValuesCount() const override;
  bool GetUVFilterOf(int32_t index) const override;
  void SetUVFilterOf(int32_t index, bool pass) override;
  bool GetUVFilterOfValue(const core::Variant& value) const override;
  void SetUVFilterOfValue(const core::Variant& value, bool pass) override;
  CheckState GetUVFilterStateOfGroup(int32_t groupIndex) const override;
  // Every value of the group in one change of the filter manager.
  void SetUVFilterStateOfGroup(int32_t groupIndex, CheckState state) override;
  olap::UVFilterType UVFilterType() const override;
  void SetUVFilterType(olap::UVFilterType type) override;
  int32_t UVSingleIndex() const override;
  void SetUVSingleIndex(int32_t index) override;
  void SetUVGroupSingleIndex(int32_t groupIndex) override;
  bool GetUVAvailable(int32_t index) const override;
  int32_t UVAvailableCount() const override;
  void SetAllFilter() override;
  void SetNoneFilter() override;
  void InverseFilter() override;
  void SetRangeFilter(const Ranges& ranges) override;
  const Ranges* GetRangeFilter() const override;
  void BeginUpdateFieldFilter() override;
  bool EndUpdateFieldFilter() override;
  void RollBackFieldFilter() override;

 protected:
  CommonField* cubeField_;
  olap::CubeFieldFilter* cubeFieldFilter_;
};

// A cube field with unique values of its own.
class CommonUVSliceCubeField : public CommonSliceCubeField {
 public:
  using CommonSliceCubeField::CommonSliceCubeField;
  olap::DataType DataType() const override;
  int32_t UVCount() const override;
  BaseUniqueValues* UniqueValues() const override;
  olap::SplitManager* SplitManager() const override;
};

class SliceAttributeCubeField : public CommonUVSliceCubeField {
 public:
  SliceAttributeCubeField(Slice* slice, CommonField* cubeField);
  int32_t AttributeIndex() const { return attributeIndex_; }
  const String& AttributeName() const { return attributeName_; }

 private:
  int32_t attributeIndex_ = -1;
  String attributeName_;
};

// A date or time part of a date-time field; its values are counted by its path processor.
class SliceStdSplitCubeField : public CommonSliceCubeField {
 public:
  using CommonSliceCubeField::CommonSliceCubeField;
  olap::DataType DataType() const override;
  int32_t UVCount() const override;
};

class SliceDateSplitCubeField : public SliceStdSplitCubeField {
 public:
  SliceDateSplitCubeField(Slice* slice, CommonField* cubeField);
  olap::DateType GetDateType() const { return dateType_; }

 private:
  olap::DateType dateType_;
};

class SliceTimeSplitCubeField : public SliceStdSplitCubeField {
 public:
  SliceTimeSplitCubeField(Slice* slice, CommonField* cubeField);
  olap::TimeType GetTimeType() const { return timeType_; }

 private:
  olap::TimeType timeType_;
};

// The kind that suits the cube field: date parts, time parts, attributes, then the rest.
std::unique_ptr<CommonSliceCubeField> CreateSliceCubeField(Slice* slice, CommonField* cubeField);

}  // namespace qv::olap
