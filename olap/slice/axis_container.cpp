// Slice axes: settings, sort selection and the rebuild's steps.
#include "olap/slice/axis_container.h"

#include "olap/slice/axis_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"

namespace qv::olap {

using C = ChangeInSlice;

AxisContainer::AxisContainer(Slice* slice, RegionOfField region) : FieldsContainer(slice, region) {
  AxisDefaultSettings& defaults = region == RegionOfField::rf_CapXAx
                                      ? slice->Settings().XAxisSettings()
                                      : slice->Settings().YAxisSettings();
  grandTotalPosition_ = defaults.GrandTotalPosition;
  showTotalAs_ = defaults.ShowTotalAs;
}

AxisContainer::~AxisContainer() = default;

AxisContainer* AxisContainer::OtherAxis() const {
  return IsXAxis() ? &slice_->YAxisContainer() : &slice_->XAxisContainer();
}

void AxisContainer::Changed(ChangesInSlice changes) {
  slice_->StartChange();
  slice_->StopChange(changes);
}

// ---- levels and cells

int32_t AxisContainer::LevelOfCell(int32_t cell) const {
  return cell >= 0 && static_cast<size_t>(cell) < levelOf_.size()
             ? levelOf_[static_cast<size_t>(cell)]
             : -1;
}

int32_t AxisContainer::IndexInLevelOfCell(int32_t cell) const {
  return cell >= 0 && static_cast<size_t>(cell) < indexInLevel_.size()
             ? indexInLevel_[static_cast<size_t>(cell)]
             : 0;
}

int32_t AxisContainer::GetCountAdditionalTotalFunctionsInLevel(int32_t level) const {
  if (level < 0) return countAdditionalGrandTotalFunctions_;
  return level < Fields().Count() ? Fields().GetItem(level)->CountAdditionalTotalFunctions() : 0;
}

AgrFunc AxisContainer::GetAdditionalTotalFunctionInLevel(int32_t level, int32_t index) const {
  if (level >= 0)
    return level < Fields().Count() ? Fields().GetItem(level)->GetAdditionalTotalFunction(index)
                                    : AgrFunc::af_None;
  if (index < 0) return AgrFunc::af_None;
  for (int32_t f = 0; f < 19; ++f) {
    if (!additionalGrandTotalFunctions_.Contains(static_cast<AgrFunc>(f))) continue;
    if (index-- == 0) return static_cast<AgrFunc>(f);
  }
  return AgrFunc::af_None;
}

bool AxisContainer::MeasuresOnAxis() const {
  return slice_->MeasuresContainer().Container() == this;
}

int32_t AxisContainer::MeasureCount() const {
  return slice_->MeasuresContainer().Count();
}

// ---- the rebuild's steps

void AxisContainer::ClearAxisTree(bool keepLevels) {
  slice_->TraceStep(String(IsXAxis() ? u"X." : u"Y.") +
                    (keepLevels ? u"ClearAxisTree(keep)" : u"ClearAxisTree"));
  visibleNodes_.Clear();
  sortTree_.Reset();
  levelOf_.clear();
  indexInLevel_.clear();
  levelCount_ = 0;
  visibleLevelCount_ = 0;
  realLevelCount_ = 0;
  cellsCount_ = 0;
  measuresLevel_ = -1;
  measuresLevelVisibleIndex_ = -1;
}

void AxisContainer::RebuildAxisTree(bool keepLevels) {
  slice_->TraceStep(String(IsXAxis() ? u"X." : u"Y.") +
                    (keepLevels ? u"RebuildAxisTree(keep)" : u"RebuildAxisTree"));
  levelCount_ = sourceTree_.LevelCount();
  measuresLevel_ = sourceTree_.MeasuresLevel();
  measuresLevelVisibleIndex_ = measuresLevel_;
  realLevelCount_ = levelCount_ + (MeasuresOnAxis() ? 1 : 0);
  visibleLevelCount_ = realLevelCount_;
  noFields_ = levelCount_ == 0;
  sortTree_.BuildNodes();
  sortTree_.Sort();
}

void AxisContainer::FillVisibleNodes() {
  slice_->TraceStep(String(IsXAxis() ? u"X." : u"Y.") + u"FillVisibleNodes");
}

void AxisContainer::RefreshLevelPositions() {
  sourceTree_.UpdateMeasuresLayout();
  measuresLevel_ = sourceTree_.MeasuresLevel();
  measuresLevelVisibleIndex_ = measuresLevel_;
}

void AxisContainer::MoveMeasureStates(int32_t, int32_t) {}

int32_t AxisContainer::GetCellSize(int32_t) const {
  return 0;
}
void AxisContainer::SetCellSize(int32_t, int32_t) {}
void AxisContainer::SetAllCellSizes(int32_t) {}

// ---- fields

int32_t AxisContainer::AddDimension(SliceField* sliceField, const String& name,
                                    const String& caption) {
  const int32_t count = Fields().Count();
  if (!sliceField || !AddFieldToRegion(sliceField, count, name, caption, true)) return -1;
  return Fields().IndexOfSliceField(sliceField);
}

int32_t AxisContainer::InsertDimension(SliceField* sliceField, int32_t index, const String& caption,
                                       const String& name) {
  if (!sliceField || !AddFieldToRegion(sliceField, index, name, caption, true)) return -1;
  return index;
}

// ---- settings

void AxisContainer::SetGrandTotalPosition(TotalPosition value) {
  if (value == grandTotalPosition_) return;
  slice_->StartChange();
  grandTotalPosition_ = value;
  slice_->StopChange({Kind(C::chs_XTotalPosition, C::chs_YTotalPosition)});
}

void AxisContainer::SetUseGrandTotalPositionFromMeasure(bool on) {
  if (on == useGrandTotalPositionFromMeasure_) return;
  slice_->StartChange();
  useGrandTotalPositionFromMeasure_ = on;
  slice_->StopChange({Kind(C::chs_XTotalPosition, C::chs_YTotalPosition)});
}

void AxisContainer::SetShowTotalAs(olap::ShowTotalAs value) {
  if (value == showTotalAs_) return;
  slice_->StartChange();
  showTotalAs_ = value;
  slice_->StopChange({Kind(C::chs_XAxis, C::chs_YAxis)});
}

void AxisContainer::SetAxisType(olap::AxisType value) {
  if (value == axisType_) return;
  slice_->StartChange();
  axisType_ = value;
  slice_->StopChange({Kind(C::chs_XAxisType, C::chs_YAxisType)});
}

void AxisContainer::SetDefaultTypeSort(TypeSortAxis value) {
  const ChangesInSlice kinds{Kind(C::chs_YAxis, C::chs_XAxis),
                             Kind(C::chs_XTypeSort, C::chs_YTypeSort)};
  if (value == TypeSortAxis::md_tsa_ByAxisValue) {
    if (value == defaultTypeSort_) return;
    slice_->StartChange();
    defaultTypeSort_ = value;
    slice_->StopChange(kinds);
    return;
  }
  slice_->StartChange();
  defaultTypeSort_ = value;
  OtherAxis()->CaptureSortSelection(value);
  slice_->StopChange(kinds);
}

void AxisContainer::SetAdditionalGrandTotalFunctions(SetAgrFunc functions) {
  if (functions == additionalGrandTotalFunctions_) return;
  slice_->StartChange();
  additionalGrandTotalFunctions_ = functions;
  countAdditionalGrandTotalFunctions_ = 0;
  for (int32_t f = 0; f < 19; ++f)
    if (functions.Contains(static_cast<AgrFunc>(f))) ++countAdditionalGrandTotalFunctions_;
  slice_->StopChange({C::chs_CapMeasures, Kind(C::chs_CapXAxis, C::chs_CapYAxis)});
}

void AxisContainer::SetAdditionalGrandTotalScriptFunction(const String& name) {
  if (name == additionalGrandTotalScriptFunction_) return;
  slice_->StartChange();
  additionalGrandTotalScriptFunction_ = name;
  slice_->StopChange({C::chs_CapMeasures, Kind(C::chs_CapXAxis, C::chs_CapYAxis)});
}

void AxisContainer::SetAdditionalGrandTotalExpression(const String& text) {
  if (text == additionalGrandTotalExpression_.Text) return;
  slice_->StartChange();
  additionalGrandTotalExpression_.Text = text;
  slice_->StopChange({C::chs_CapMeasures, C::chs_Script, Kind(C::chs_CapXAxis, C::chs_CapYAxis)});
}

Expressions AxisContainer::GetAdditionalGrandTotalExpressions() const {
  if (additionalGrandTotalExpression_.Text.empty()) return {};
  return {additionalGrandTotalExpression_};
}

void AxisContainer::SetTotalPosition(TotalPosition value) {
  slice_->BeginUpdate();
  SetGrandTotalPosition(value);
  for (int32_t i = 0; i < Fields().Count(); ++i) Fields().GetItem(i)->SetTotalPosition(value);
  slice_->EndUpdate();
}

void AxisContainer::SetLevelExpanded(int32_t, bool, bool) {
  // The nodes' collapsed bits live in the source tree; the refill shows them.
  Changed({Kind(C::chs_ExpandXNode, C::chs_ExpandYNode)});
}

// ---- sort selection

void AxisContainer::CaptureSortSelection(TypeSortAxis typeSort) {
  if (slice_->SortSelectionLoaded()) return;
  SelectedMeasureIndex = slice_->SelectedMeasure();
  if (typeSort != TypeSortAxis::md_tsa_BySelected) return;
  const int32_t cell = IsXAxis() ? slice_->SelectedCol() : slice_->SelectedRow();
  SelectedLevelIndex = LevelOfCell(cell);
  SelectedIndexInLevel = IndexInLevelOfCell(cell);
  SelectedAdditionalTotalIndex =
      IsXAxis() ? slice_->SelectedColAdditionalTotal() : slice_->SelectedRowAdditionalTotal();
}

void AxisContainer::MeasureDeleted(int32_t index) {
  AxisContainer* other = OtherAxis();
  if (!other->SortedByMeasure()) return;
  if (SelectedMeasureIndex == index)
    other->SetDefaultTypeSort(TypeSortAxis::md_tsa_ByAxisValue);
  else if (SelectedMeasureIndex > index)
    --SelectedMeasureIndex;
}

void AxisContainer::MeasureMoved(int32_t from, int32_t to) {
  if (!OtherAxis()->SortedByMeasure()) return;
  if (SelectedMeasureIndex == from)
    SelectedMeasureIndex = to;
  else if (from < to && SelectedMeasureIndex > from && SelectedMeasureIndex <= to)
    --SelectedMeasureIndex;
  else if (from > to && SelectedMeasureIndex >= to && SelectedMeasureIndex < from)
    ++SelectedMeasureIndex;
}

}  // namespace qv::olap
