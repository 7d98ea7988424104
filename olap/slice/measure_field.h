// A measure of a slice: the slice field it aggregates, its aggregate function and the
// settings of its totals, formulas, filter, display form, format, visibility and sizes,
// its highlights, and its element in the slice schema.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "olap/slice/fields_container.h"
#include "olap/slice/measure_processors.h"

namespace qv::olap {

class CustomHighlights;
class HighlightTables;
class MeasuresContainer;

class MeasureField : public CommonFieldOfRegion {
 public:
  // The empty measure a schema reader fills: every setting empty, false or null.
  explicit MeasureField(CommonFieldsOfRegion* owner);
  // A measure with the defaults; a counter (no slice field, af_Count) without caption is
  // captioned "Count of (counter)". A non-null distinct or extra field replaces the
  // measure's own field in that role.
  MeasureField(CommonFieldsOfRegion* owner, AgrFunc agrFunc, SliceField* sliceField,
               const String& name, const String& caption, bool distinct = false,
               SliceField* sliceFieldDistinct = nullptr, SliceField* sliceFieldExtra = nullptr);
  ~MeasureField() override;

  MeasuresContainer* GetMeasuresContainer() const { return measuresContainer_; }

  SliceField* GetSliceField() const { return sliceField_; }
  void SetSliceField(SliceField* field);
  SliceField* SliceFieldDistinct() const { return sliceFieldDistinct_; }
  void SetSliceFieldDistinct(SliceField* field);
  SliceField* SliceFieldExtra() const { return sliceFieldExtra_; }
  void SetSliceFieldExtra(SliceField* field);
  AgrFunc GetAgrFunc() const { return agrFunc_; }
  void SetAgrFunc(AgrFunc func);
  bool Distinct() const { return distinct_; }
  void SetDistinct(bool on);
  bool UseDifferentAggForTotals() const { return useDifferentAggForTotals_; }
  void SetUseDifferentAggForTotals(bool on);
  AgrFunc AgrFuncForTotals() const { return agrFuncForTotals_; }
  void SetAgrFuncForTotals(AgrFunc func);
  bool DistinctForTotals() const { return distinctForTotals_; }
  void SetDistinctForTotals(bool on);
  bool CalcTotalsOnTotals() const { return calcTotalsOnTotals_; }
  void SetCalcTotalsOnTotals(bool on);
  bool UseXAxisTotalsAsBase() const { return useXAxisTotalsAsBase_; }
  void SetUseXAxisTotalsAsBase(bool on);
  TotalsConflictResolve ConflictResolve() const { return conflictResolve_; }
  void SetConflictResolve(TotalsConflictResolve value);
  bool CalcAllCells() const { return calcAllCells_; }
  void SetCalcAllCells(bool on);
  bool CalcAllCellsForTotals() const { return calcAllCellsForTotals_; }
  void SetCalcAllCellsForTotals(bool on);
  bool ChangeNullToZero() const { return changeNullToZero_; }
  void SetChangeNullToZero(bool on);

  const String& GetExpression() const { return expression_.Text; }
  void SetExpression(const String& text);
  const String& TotalsExpression() const { return totalsExpression_.Text; }
  void SetTotalsExpression(const String& text);
  const String& FilterExpression() const { return filterExpression_.Text; }
  void SetFilterExpression(const String& text);
  const String& ScriptFunction() const { return scriptFunction_; }
  void SetScriptFunction(const String& name);
  int32_t ScriptOrder() const { return scriptOrder_; }
  void SetScriptOrder(int32_t order);
  const String& ScriptFunctionForTotals() const { return scriptFunctionForTotals_; }
  void SetScriptFunctionForTotals(const String& name);
  int32_t ScriptOrderForTotals() const { return scriptOrderForTotals_; }
  void SetScriptOrderForTotals(int32_t order);
  const String& FilterScriptFunction() const { return filterScriptFunction_; }
  void SetFilterScriptFunction(const String& name);

  olap::DisplayAs GetDisplayAs() const { return displayAs_; }
  void SetDisplayAs(olap::DisplayAs value);
  TotalPosition DefaultTotalPosition() const { return defaultTotalPosition_; }
  void SetDefaultTotalPosition(TotalPosition value);
  bool Visible() const { return visible_; }
  void SetVisible(bool on);
  CustomHighlights& Highlights() const { return *highlights_; }
  void SetHighlights(const CustomHighlights& highlights);
  bool Calculated() const;
  bool CalculatedTotals() const;

  // The total position of a level; DefaultTotalPosition until the cells are computed.
  TotalPosition GetTotalPositionByLevel(bool xAxis, int32_t levelIndex) const;
  // The per-level total positions of the base and the second axis (level -1 first), set by
  // the measures pass.
  std::vector<TotalPosition> TotalPositionsBase;
  std::vector<TotalPosition> TotalPositionsSecond;

  // The state the aggregate processors share across this measure's cells.
  MeasureCellsState& CellsState() { return cellsState_; }
  // Frees the pass state (cells, distinct pairs, median lists, ranks, highlight statistics).
  void ClearPassState();
  // The statistics the highlights compare cells with, once computed; kept until the cells
  // are cleared.
  HighlightTables* HighlightTablesOrNull() const { return highlightTables_.get(); }
  void SetHighlightTables(std::unique_ptr<HighlightTables> tables);
  bool FilterScriptError = false;
  void* CachedFilterFunction = nullptr;

  Format* DisplayFormat() const override { return format_.get(); }
  void SetDisplayFormat(const Format& format) override;
  bool HasDisplayFormat() const override { return true; }
  Expressions GetExpressions() const override;
  void SetCaptionWidth(int32_t value) override;
  int32_t Width() const override { return width_; }
  void SetWidth(int32_t value) override;
  int32_t Height() const override { return height_; }
  void SetHeight(int32_t value) override;

  void SaveToXML(platform::storage::XMLItem& item) const override;
  // False when the base refuses the element or "field_name" names no field of the slice.
  bool LoadFromXML(const platform::storage::XMLItem& item) override;

 private:
  void InitEmpty();
  // A slice change closed with `changes`.
  void Changed(ChangesInSlice changes);
  void MeasuresChanged() { Changed({ChangeInSlice::chs_CapMeasures}); }
  void ScriptChanged() { Changed({ChangeInSlice::chs_CapMeasures, ChangeInSlice::chs_Script}); }
  void SyncValueField();

  MeasuresContainer* measuresContainer_ = nullptr;
  SliceField* sliceField_ = nullptr;
  SliceField* sliceFieldDistinct_ = nullptr;
  SliceField* sliceFieldExtra_ = nullptr;
  AgrFunc agrFunc_ = AgrFunc::af_None;
  bool distinct_ = false;
  bool useDifferentAggForTotals_ = false;
  AgrFunc agrFuncForTotals_ = AgrFunc::af_None;
  bool distinctForTotals_ = false;
  bool calcTotalsOnTotals_ = false;
  bool useXAxisTotalsAsBase_ = false;
  TotalsConflictResolve conflictResolve_ = TotalsConflictResolve::tcrEmptyValue;
  bool calcAllCells_ = false;
  bool calcAllCellsForTotals_ = false;
  bool changeNullToZero_ = false;
  Expression expression_;
  Expression totalsExpression_;
  Expression filterExpression_;
  // The highlights' expressions as last seen.
  Expressions highlightExpressions_;
  String scriptFunction_;
  int32_t scriptOrder_ = 0;
  String scriptFunctionForTotals_;
  int32_t scriptOrderForTotals_ = 0;
  String filterScriptFunction_;
  olap::DisplayAs displayAs_ = olap::DisplayAs::da_Value;
  TotalPosition defaultTotalPosition_ = TotalPosition::oltp_Before;
  bool visible_ = false;
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::unique_ptr<CustomHighlights> highlights_;
  std::unique_ptr<HighlightTables> highlightTables_;
  MeasureCellsState cellsState_;
};

// The measures of a slice, in display order (owned).
class MeasureFields : public CommonFieldsOfRegion {
 public:
  using CommonFieldsOfRegion::CommonFieldsOfRegion;
  MeasureField* GetItem(int32_t index) const;
  int32_t VisibleCount() const;
};

}  // namespace qv::olap
