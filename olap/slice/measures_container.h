// The measures region of a slice: the measure list, where the measures are shown (their
// own region, or one level of an axis), the caption and sizes of that level, the
// operations that add, insert, move, hide and delete measures and calculated measures,
// and the cell store the aggregation pass fills.
#pragma once

#include <cstdint>
#include <memory>

#include "olap/slice/fields_container.h"
#include "olap/slice/measure_field.h"

namespace qv::olap {

class AxisContainer;
class CellStore;

class MeasuresContainer : public SliceContainer {
 public:
  MeasuresContainer(Slice* slice, RegionOfField region);
  ~MeasuresContainer() override;

  MeasureFields& GetMeasureFields() { return measureFields_; }
  const MeasureFields& GetMeasureFields() const { return measureFields_; }
  int32_t Count() const { return measureFields_.Count(); }
  int32_t VisibleCount() const { return measureFields_.VisibleCount(); }
  MeasureField* GetMeasure(int32_t index) const { return measureFields_.GetItem(index); }
  // The n-th visible measure, null when there are fewer.
  MeasureField* GetVisibleMeasures(int32_t visibleIndex) const;
  // -1 for a hidden measure, else the visible measures before it.
  int32_t GetVisibleIndex(int32_t index) const;
  // The first measure named exactly `name`, -1 when none.
  int32_t IndexOfName(StringView name) const { return measureFields_.GetIndexByName(name); }

  // Where the measures are shown: the page container (their own region) or an axis.
  FieldsContainer* Container() const { return container_; }
  bool InAxis() const;
  // The axis that shows the measures, null in their own region.
  AxisContainer* AxisOfMeasures() const;
  int32_t Position() const { return position_; }
  // The raw position (the fields containers keep it in step with their fields).
  void StorePosition(int32_t position) { position_ = position; }
  void SetPosition(int32_t position);
  String Caption() const;
  void SetCaption(const String& value);
  int32_t CaptionWidth() const;
  void SetCaptionWidth(int32_t value);
  int32_t Width() const { return width_; }
  void SetWidth(int32_t value);
  int32_t Height() const { return height_; }
  void SetHeight(int32_t value);
  bool Collapsed() const { return collapsed_; }
  void SetCollapsed(bool on) { collapsed_ = on; }
  bool BaseAxisIsX() const { return baseAxisIsX_; }
  void SetBaseAxisIsX(bool on) { baseAxisIsX_ = on; }
  bool IsCleared() const;
  bool Finalized() const;

  // ---- changes (each in one slice change)
  int32_t AddMeasure(SliceField* sliceField, const String& name, const String& caption,
                     AgrFunc agrFunc);
  int32_t AddMeasure(SliceField* sliceField, SliceField* sliceFieldDistinct,
                     SliceField* sliceFieldExtra, const String& name, const String& caption,
                     AgrFunc agrFunc);
  int32_t AddMeasure(std::unique_ptr<MeasureField> field);
  // The index given, or the current count when the before-add event refused.
  int32_t InsertMeasure(SliceField* sliceField, const String& name, const String& caption,
                        AgrFunc agrFunc, int32_t index);
  int32_t InsertMeasure(std::unique_ptr<MeasureField> field, int32_t index);
  // -1 when the measure was not added (the script function stays added).
  int32_t AddCalcMeasure(const String& name, const String& caption, AgrFunc agrFunc,
                         const String& scriptFunctionName, const String& scriptFunctionVarSection,
                         const String& scriptFunctionCode);
  int32_t InsertCalcMeasure(const String& name, const String& caption, AgrFunc agrFunc,
                            const String& scriptFunctionName,
                            const String& scriptFunctionVarSection,
                            const String& scriptFunctionCode, int32_t index);
  // The measure's index, -1 when no measure has that name.
  int32_t ChangeCalcMeasureScript(const String& name, const String& scriptFunctionName,
                                  const String& scriptFunctionVarSection,
                                  const String& scriptFunctionCode);
  // Adds or replaces the function in the slice script; raises "Could not locate the main
  // proc" when the script has no place for it.
  void AddCalculationScript(CalcScriptType type, const String& scriptFunctionName,
                            const String& scriptFunctionVarSection,
                            const String& scriptFunctionCode);
  void DeleteMeasure(int32_t measureIndex);
  void DeleteMeasures();
  bool MoveMeasure(int32_t fromIndex, int32_t toIndex);
  void SetAllVisible();
  void SetNoneVisible();
  void InverseVisible();
  void Recalculate();
  // Shows the measures in `container` (needs an active cube).
  void MoveToContainer(FieldsContainer* container);
  // The measures back to their own region without a change (the slice's drop).
  void ResetContainer();

  // ---- the cell store (computed by the slice's rebuild)
  void ClearCells();
  // The same, as a step of another (not traced).
  void ClearStore();
  void Calculate();
  CellStore& Cells() const { return *cells_; }
  // The cell's detail records (the cube records aggregated into it); 0 or -1 without a cell.
  int32_t GetDetailRecordsCount(int32_t baseLevel, int32_t secondLevel, int32_t indexInBaseLevel,
                                int32_t indexInSecondLevel) const;
  int32_t GetDetailRecords(int32_t baseLevel, int32_t secondLevel, int32_t indexInBaseLevel,
                           int32_t indexInSecondLevel, int32_t recIndex) const;
  // The rank of a cell among its siblings along X (`xAxis`) or Y; 0 without a cell.
  int32_t GetCellRanks(int32_t baseLevel, int32_t secondLevel, int32_t indexInBaseLevel,
                       int32_t indexInSecondLevel, int32_t measureIndex, bool xAxis) const;
  void CalculateRanks(int32_t index);
  // The captions of a block of cells, a tab between cells, as comma-delimited lines.
  String GetAsPlainText(int32_t startRow, int32_t stopRow, int32_t startCol, int32_t stopCol) const;
  // Every measure derives its total positions per level again.
  void UpdateTotalPositions();

  // The axis kinds of where the measures are: chs_NeedFillVisibleX and chs_XAxis on the X
  // axis, their twins on the Y axis, chs_Page in their own region.
  ChangesInSlice AxisKinds() const;
  ChangesInSlice AxisKindsOf(const FieldsContainer* container) const;

  void SaveToXML(platform::storage::XMLItem& item) const override;
  void LoadFromXML(const platform::storage::XMLItem& item) override;

 private:
  bool Loading() const;
  // The insertion every add ends in; the index given or the count when refused.
  int32_t InsertField(std::unique_ptr<MeasureField> field, int32_t index);
  // The axis that shows the measures rebuilds its source tree and levels.
  void RefreshAxis();
  void Begin();
  void End(ChangesInSlice changes);

  MeasureFields measureFields_;
  FieldsContainer* container_ = nullptr;
  int32_t position_ = 0;
  String caption_;
  int32_t captionWidth_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  bool collapsed_ = false;
  bool baseAxisIsX_ = true;
  std::unique_ptr<CellStore> cells_;
};

}  // namespace qv::olap
