// A field on an axis or in the page region: the slice field it wraps, its sort direction,
// total position, the additional totals of its level, its Top-N processor and its element
// in the slice schema.
#pragma once

#include <cstdint>
#include <memory>

#include "olap/slice/fields_container.h"

namespace qv::olap {

class TopNProcessor;

class AxisField : public CommonFieldOfRegion {
 public:
  // The empty field a schema reader binds to its slice field (LoadFromXML).
  explicit AxisField(CommonFieldsOfRegion* owner);
  AxisField(CommonFieldsOfRegion* owner, const String& caption, const String& name,
            SliceField* sliceField);
  ~AxisField() override;

  SliceField* GetSliceField() const { return sliceField_; }
  olap::SortDirection GetSortDirection() const { return sortDirection_; }
  virtual void SetSortDirection(olap::SortDirection value);
  olap::TotalPosition GetTotalPosition() const { return totalPosition_; }
  virtual void SetTotalPosition(olap::TotalPosition value);
  bool UseTotalPositionFromMeasure() const { return useTotalPositionFromMeasure_; }
  virtual void SetUseTotalPositionFromMeasure(bool on);
  bool GroupMemberField() const { return groupMemberField_; }
  bool CanGroup() const;
  virtual bool HasGroups() const;
  virtual int32_t GroupCount() const;
  virtual String GetGroupCaption(int32_t groupIndex) const;

  SetAgrFunc AdditionalTotalFunctions() const { return additionalTotalFunctions_; }
  void SetAdditionalTotalFunctions(SetAgrFunc functions);
  int32_t CountAdditionalTotalFunctions() const { return countAdditionalTotalFunctions_; }
  // The member at that place counting by ascending ordinal; af_None past the last.
  AgrFunc GetAdditionalTotalFunction(int32_t additionalTotalIndex) const;
  const String& AdditionalTotalScriptFunction() const { return additionalTotalScriptFunction_; }
  void SetAdditionalTotalScriptFunction(const String& name);
  const String& AdditionalTotalExpression() const { return additionalTotalExpression_.Text; }
  void SetAdditionalTotalExpression(const String& text);
  olap::TopNProcessor& TopNProcessor() const { return *topNProcessor_; }

  // The axis-tree order of two sort-tree node indexes: 0, 1 or -1.
  static int32_t STNodeCompare(int32_t index1, int32_t index2) {
    return index1 == index2 ? 0 : index1 > index2 ? 1 : -1;
  }
  // Kept for the script binding.
  bool AdditionalTotalScriptError = false;
  void* CachedAdditionalTotalScriptFunction = nullptr;

  Format* DisplayFormat() const override;
  void SetDisplayFormat(const Format& format) override;
  bool HasDisplayFormat() const override;
  Expressions GetExpressions() const override;
  int32_t Width() const override;
  void SetWidth(int32_t value) override;
  int32_t WidthSubGroup() const override;
  void SetWidthSubGroup(int32_t value) override;
  int32_t Height() const override;
  void SetHeight(int32_t value) override;
  int32_t HeightSubGroup() const override;
  void SetHeightSubGroup(int32_t value) override;

  void SaveToXML(platform::storage::XMLItem& item) const override;
  // False when "field_name" names no field of the slice (nothing else is read then).
  bool LoadFromXML(const platform::storage::XMLItem& item) override;

 private:
  // The region's kind for a setter: the column or row kind, chs_None elsewhere.
  ChangeInSlice AxisKind(ChangeInSlice columnKind, ChangeInSlice rowKind) const;

  SliceField* sliceField_ = nullptr;
  olap::SortDirection sortDirection_ = olap::SortDirection::olsd_Asc;
  olap::TotalPosition totalPosition_ = olap::TotalPosition::oltp_Before;
  bool useTotalPositionFromMeasure_ = false;
  bool groupMemberField_ = false;
  SetAgrFunc additionalTotalFunctions_;
  int32_t countAdditionalTotalFunctions_ = 0;
  std::unique_ptr<olap::TopNProcessor> topNProcessor_;
  String additionalTotalScriptFunction_;
  Expression additionalTotalExpression_;
};

}  // namespace qv::olap
