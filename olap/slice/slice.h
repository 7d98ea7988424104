// The slice: one pivot view over one cube. It owns its regions, slice fields, Top-N set,
// charts manager, script objects and, unless a shared one is set, its filter manager; it
// hears its cube's and filter manager's alerts, and its change batches decide after every
// edit which parts of the pivot are rebuilt, in a fixed order, and which regions its one
// alert per batch names.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "olap/cube/component.h"
#include "olap/cube/cube_types.h"
#include "olap/cube/default_settings.h"
#include "olap/slice/slice_types.h"

namespace qv::platform::storage {
class XMLDocument;
class XMLItem;
}  // namespace qv::platform::storage

namespace qv::olap {

class AxisContainer;
class ChartsManager;
class CommonFieldsOfRegion;
class Cube;
class CustomObject;
class Dimensions;
class FieldsContainer;
class FilterManager;
class Measures;
class MeasuresContainer;
class PageContainer;
class SliceField;
class SliceFields;
class TopNs;
class DetailOrderedRecordSetProvider;
struct MeasureCell;
struct ChartParam;
enum class TypeChartData : uint8_t;

struct SliceTimeStat {
  uint32_t XBuildTime = 0;
  uint32_t YBuildTime = 0;
  uint32_t DataBuildTime = 0;
};

// (slice, function name, script): the converted script text of an older schema.
using ConvertScriptEvent =
    std::function<String(Component& sender, const String& functionName, const String& script)>;

class Slice;

// (slice, data shape, first and second captions, values, series index or -1): one call
// of the chart data.
using ChartDataProc = std::function<void(
    Slice& sender, TypeChartData typeChartData, const std::vector<String>& data1,
    const std::vector<String>& data2, const std::vector<core::Variant>& values, int32_t serIndex)>;

class Slice : public AbstractSlice {
 public:
  explicit Slice(platform::components::Component* owner = nullptr);
  ~Slice() override;
  core::String ClassName() const override { return u"TolSlice"; }
  void SetDefaults() override;
  void Loaded() override;

  // ---- binding
  Cube* GetCube() const { return cube_; }
  void SetCube(Cube* cube);
  FilterManager* GetFilterManager() const { return filterManager_; }
  // Refused silently for a manager of another cube; null makes a private one.
  void SetFilterManager(FilterManager* manager);
  bool OwnsFilterManager() const { return ownFilterManager_ != nullptr; }
  bool CubeIsEqual(const Component* cube) const override;
  void ClearFilterManager() override;
  bool Active() const;

  // ---- change batches
  void StartChange() { BeginChange(); }
  void StopChange(ChangesInSlice changes);
  void BeginUpdate() { StartChange(); }
  void EndUpdate() { StopChange({}); }
  // The kinds the open batch has collected.
  ChangesInSlice Changes() const { return changes_; }
  // When set, the rebuild names each step it runs ("X.Build", "Y.UpdateGoodRecords",
  // "Calculate", "TopN.Rank", "X.FillVisibleNodes" ...), for diagnostics and tests.
  std::vector<String>* RebuildTrace = nullptr;
  void TraceStep(const String& step) {
    if (RebuildTrace) RebuildTrace->push_back(step);
  }

  // ---- regions and fields
  CommonFieldsOfRegion* GetFieldsOfRegion(RegionOfField region) const;
  FieldsContainer* GetContainerOfRegion(RegionOfField region) const;
  // Searched in the page region, then the X axis, then the Y axis; negative and rf_None
  // when the field is in none.
  int32_t FindSliceFieldInRegions(const SliceField* sliceField, RegionOfField& region) const;
  void RemoveSliceFieldFromContainers(const SliceField* sliceField);
  SliceFields& GetSliceFields() const { return *sliceFields_; }
  SliceField* GetSliceField(int32_t index) const;
  int32_t SliceFieldCount() const;
  SliceField* GetSliceFieldByName(StringView name) const;
  AxisContainer& XAxisContainer() const { return *xAxis_; }
  AxisContainer& YAxisContainer() const { return *yAxis_; }
  olap::PageContainer& PageContainer() const { return *page_; }
  olap::MeasuresContainer& MeasuresContainer() const { return *measures_; }
  olap::TopNs& TopNs() const { return *topNs_; }
  // Null once the slice has freed its Top-N set (while it is destroyed).
  olap::TopNs* TopNsIfAny() const { return topNs_.get(); }
  olap::ChartsManager& ChartsManager() const { return *charts_; }
  // Hands a chart its series, categories and values in display order.
  void GetChartData(const ChartParam& param, const ChartDataProc& dataProc);
  bool HasDimension(const core::String& name) const override;
  bool HasMeasure(const core::String& name) const override;
  void ResetDisplayLabelOfFields() override;
  void UpdateDisplayLabel(CommonField* cubeField, const core::String& value) override;

  // ---- layout commands
  void Transpose();
  bool HideColZeros() const { return hideColZeros_; }
  void SetHideColZeros(bool on);
  bool HideRowZeros() const { return hideRowZeros_; }
  void SetHideRowZeros(bool on);
  bool HideTotalForSingleValue() const { return hideTotalForSingle_; }
  void SetHideTotalForSingleValue(bool on);
  bool ClearUnattachedFieldsFilter() const { return clearUnattachedFieldsFilter_; }
  void SetClearUnattachedFieldsFilter(bool on);
  // Every filtered field in no region gets all its values back; true when any did.
  bool ResetUnattachedFieldsFilter();
  void SetTotalPosition(TotalPosition value);
  SliceDefaultSettings& Settings() { return settings_; }
  void SetSettings(const SliceDefaultSettings& settings);
  void ApplyDefaultSettings();
  olap::FieldsOrder FieldsOrder() const { return fieldsOrder_; }
  void SetFieldsOrder(olap::FieldsOrder order);
  void Clear();

  // ---- sizes
  int32_t DefaultColWidth() const { return defaultColWidth_; }
  void SetDefaultColWidth(int32_t value);
  int32_t DefaultRowHeight() const { return defaultRowHeight_; }
  void SetDefaultRowHeight(int32_t value);
  int32_t GetColWidth(int32_t colIndex) const;
  void SetColWidth(int32_t colIndex, int32_t value);
  int32_t GetRowHeight(int32_t rowIndex) const;
  void SetRowHeight(int32_t rowIndex, int32_t value);
  void SetColsWidth(int32_t value);
  void SetRowsHeight(int32_t value);
  int32_t PopupWidthDefault() const { return popupWidthDefault_; }
  void SetPopupWidthDefault(int32_t value) { popupWidthDefault_ = value; }
  bool PopupShowAvailableDefault() const { return popupShowAvailableDefault_; }
  void SetPopupShowAvailableDefault(bool on) { popupShowAvailableDefault_ = on; }
  bool AutoUVFilter() const { return autoUVFilter_; }
  void SetAutoUVFilter(bool on) { autoUVFilter_ = on; }
  bool SyncronizeYFieldsWidth() const { return syncronizeYFieldsWidth_; }
  void SetSyncronizeYFieldsWidth(bool on) { syncronizeYFieldsWidth_ = on; }

  // ---- counts and state
  int32_t ColCount() const;
  int32_t RowCount() const;
  bool HaveLayout() const;
  bool Loading() const { return loading_; }
  void SetLoading(bool on) { loading_ = on; }
  const SliceTimeStat& TimeStat() const { return timeStat_; }

  // ---- selection
  void InternalSetSelected(int32_t selectedMeasure, int32_t selectedCol, int32_t selectedRow,
                           int32_t selectedColAdditionalTotal,
                           int32_t selectedRowAdditionalTotal) override;
  void InternalSetSelectedVis(int32_t selectedMeasure, int32_t selectedColVis,
                              int32_t selectedRowVis);
  int32_t GetSelectedColVis() const;
  int32_t GetSelectedRowVis() const;
  int32_t SelectedMeasure() const { return selectedMeasure_; }
  int32_t SelectedCol() const { return selectedCol_; }
  int32_t SelectedRow() const { return selectedRow_; }
  int32_t SelectedColAdditionalTotal() const { return selectedColAdditionalTotal_; }
  int32_t SelectedRowAdditionalTotal() const { return selectedRowAdditionalTotal_; }
  bool SortSelectionLoaded() const { return sortSelectionLoaded_; }
  void SetSortSelectionLoaded(bool on) { sortSelectionLoaded_ = on; }

  // ---- script
  const std::shared_ptr<IInterpreter>& Interpreter() const { return interpreter_; }
  // The interpreter's script text.
  platform::components::StringList& ScriptLines() const;
  void SetScriptLanguage(const core::String& language) override;
  ScriptStringList* CommonScript() const override;
  uint32_t GetCommonScriptChangedTick() const override;
  void InitInterpreter(IInterpreter* interpreter) override;
  olap::Dimensions& ScriptDimensions() const { return *dimensions_; }
  olap::Measures& ScriptMeasures() const { return *scriptMeasures_; }
  olap::CustomObject& GetCustomObject() const { return *customObject_; }

  // ---- events
  FieldsListSortCompare OnFieldsListSortCompare;
  olap::OnScriptError OnScriptError;
  ConvertScriptEvent OnConvertScript;
  InterpreterCreated OnInterpreterCreated;
  SliceFieldRegionChange OnBeforeRemoveSliceFieldFromRegion;
  SliceFieldRegionChange OnBeforeAddSliceFieldToRegion;
  SliceFieldRegionChanged OnAfterAddSliceFieldToRegion;

  // ---- cell values (by visible column and row, or by level and node; -1 levels are
  // grand totals, -1 additional-total indexes plain cells)
  // The cell at a visible position; false when it is none (the first form also when the
  // measures are in their own region).
  bool ColRowToDataCellPos(int32_t col, int32_t row, int32_t& baseLevel, int32_t& secondLevel,
                           int32_t& indexInBaseLevel, int32_t& indexInSecondLevel,
                           int32_t& measureIndex, int32_t& baseAdditionalTotalIndex,
                           int32_t& secondAdditionalTotalIndex) const;
  bool ColRowToDataCellPos(int32_t col, int32_t row, int32_t& baseLevel, int32_t& secondLevel,
                           int32_t& indexInBaseLevel, int32_t& indexInSecondLevel) const;
  MeasureCell GetMeasureCell(int32_t col, int32_t row) const;
  core::Variant GetMeasureValue(int32_t col, int32_t row) const;
  String GetMeasureValueCaption(int32_t col, int32_t row) const;
  core::Variant GetMeasureValueBS(int32_t baseLevel, int32_t secondLevel, int32_t indexInBaseLevel,
                                  int32_t indexInSecondLevel, int32_t measureIndex,
                                  int32_t baseAdditionalTotalIndex,
                                  int32_t secondAdditionalTotalIndex) const;
  core::Variant GetMeasureValueBSDirect(int32_t baseLevel, int32_t secondLevel,
                                        int32_t indexInBaseLevel, int32_t directIndexInSecondLevel,
                                        int32_t measureIndex, int32_t baseAdditionalTotalIndex,
                                        int32_t secondAdditionalTotalIndex) const;
  core::Variant GetMeasureValueXY(int32_t xLevel, int32_t yLevel, int32_t indexInXLevel,
                                  int32_t indexInYLevel, int32_t measureIndex,
                                  int32_t xAdditionalTotalIndex,
                                  int32_t yAdditionalTotalIndex) const;
  String GetMeasureValueCaptionBS(int32_t baseLevel, int32_t secondLevel, int32_t indexInBaseLevel,
                                  int32_t indexInSecondLevel, int32_t measureIndex,
                                  int32_t baseAdditionalTotalIndex,
                                  int32_t secondAdditionalTotalIndex) const;
  String GetMeasureValueCaptionBSDirect(int32_t baseLevel, int32_t secondLevel,
                                        int32_t indexInBaseLevel, int32_t directIndexInSecondLevel,
                                        int32_t measureIndex, int32_t baseAdditionalTotalIndex,
                                        int32_t secondAdditionalTotalIndex) const;
  String GetMeasureValueCaptionXY(int32_t xLevel, int32_t yLevel, int32_t indexInXLevel,
                                  int32_t indexInYLevel, int32_t measureIndex,
                                  int32_t xAdditionalTotalIndex,
                                  int32_t yAdditionalTotalIndex) const;
  // The cell's total over every field not named in `dimNames` (comma separated) that lies
  // below the named ones; the grand total when no name is found.
  core::Variant GetMeasureTotalValueForDimsBS(int32_t baseLevel, int32_t secondLevel,
                                              int32_t indexInBaseLevel, int32_t indexInSecondLevel,
                                              int32_t measureIndex,
                                              int32_t baseAdditionalTotalIndex,
                                              int32_t secondAdditionalTotalIndex,
                                              const String& dimNames) const;
  // The cell with its base (second) node moved on its axis (0: not moved); -1 results give
  // empty.
  core::Variant GetMeasureValueBSWOffset(int32_t baseLevel, int32_t secondLevel,
                                         int32_t indexInBaseLevel, int32_t indexInSecondLevel,
                                         int32_t measureIndex, int32_t baseAdditionalTotalIndex,
                                         int32_t secondAdditionalTotalIndex,
                                         int32_t offsetBaseLevel, int32_t offsetSecondLevel,
                                         int32_t offsetBase, int32_t offsetSecond) const;
  core::Variant GetMeasureValueBSWOffsetThrough(int32_t baseLevel, int32_t secondLevel,
                                                int32_t indexInBaseLevel,
                                                int32_t indexInSecondLevel, int32_t measureIndex,
                                                int32_t baseAdditionalTotalIndex,
                                                int32_t secondAdditionalTotalIndex,
                                                int32_t offsetBase, int32_t offsetSecond) const;
  core::Variant GetMeasureValueBSWOffsetOnValue(
      int32_t baseLevel, int32_t secondLevel, int32_t indexInBaseLevel, int32_t indexInSecondLevel,
      int32_t measureIndex, int32_t baseAdditionalTotalIndex, int32_t secondAdditionalTotalIndex,
      int32_t offsetBaseLevel, int32_t offsetSecondLevel, const core::Variant& offsetValueBase,
      const core::Variant& offsetValueSecond) const;
  core::Variant GetMeasureValueBSOnWayValues(
      int32_t baseLevel, int32_t secondLevel, int32_t indexInBaseLevel, int32_t indexInSecondLevel,
      int32_t measureIndex, int32_t baseAdditionalTotalIndex, int32_t secondAdditionalTotalIndex,
      bool useWayOnBaseLevel, bool useWayOnSecondLevel,
      const std::vector<core::Variant>& wayValuesBase,
      const std::vector<core::Variant>& wayValuesSecond) const;
  core::Variant GetMeasureTotalValueForDimsBSOffset(
      int32_t baseLevel, int32_t secondLevel, int32_t indexInBaseLevel, int32_t indexInSecondLevel,
      int32_t measureIndex, int32_t baseAdditionalTotalIndex, int32_t secondAdditionalTotalIndex,
      const String& dimNames, int32_t offsetBaseLevel, int32_t offsetSecondLevel,
      int32_t offsetBase, int32_t offsetSecond, bool through) const;
  // The value or caption of the ancestor on `dimLevelIndex` of a node of an axis; empty
  // when that level lies below the node's.
  core::Variant GetXAxisDimValueLI(int32_t level, int32_t indexInLevel,
                                   int32_t dimLevelIndex) const;
  core::Variant GetYAxisDimValueLI(int32_t level, int32_t indexInLevel,
                                   int32_t dimLevelIndex) const;
  String GetXAxisDimCaptionLI(int32_t level, int32_t indexInLevel, int32_t dimLevelIndex) const;
  String GetYAxisDimCaptionLI(int32_t level, int32_t indexInLevel, int32_t dimLevelIndex) const;
  // The visible entries that show a member on a level: the last in `lastCol` (-1 for none),
  // the result is `lastCol` + 1.
  int32_t GetColOfDimValueID(int32_t level, int32_t dimValueID, int32_t& lastCol) const;
  int32_t GetRowOfDimValueID(int32_t level, int32_t dimValueID, int32_t& lastRow) const;
  // A block of the pivot as tab-separated lines ending in CR LF: the column headers over
  // the block, then per row its row headers and cell captions.
  String GetAsPlainText(int32_t startRow, int32_t stopRow, int32_t startCol, int32_t stopCol,
                        bool cloneHeaders);
  // The aggregate of the values of a block of visible cells.
  core::Variant CalcFuncForSelectedArea(SelAgrFunc selAgrFunc,
                                        const GridSelection& selectedArea) const;

  // ---- detail records
  // 0 when the position is no data cell.
  int32_t GetDetailRecordsCount(int32_t col, int32_t row) const;
  // The cube record number of the cell's record `recIndex`; -1 when there is none.
  int32_t GetDetailRecords(int32_t col, int32_t row, int32_t recIndex) const;
  // A provider of the cell's records, already updated; the caller owns it.
  std::unique_ptr<olap::DetailOrderedRecordSetProvider> DetailOrderedRecordSetProvider(int32_t col,
                                                                                       int32_t row);

  // ---- the schema
  void SaveToStream(core::Stream& sliceStream, ItemsForStoreWithSlice storeItems) override;
  void LoadFromStream(core::Stream& sliceStream) override;
  // False when the stream holds less than two bytes; XML or a binary schema otherwise.
  bool LoadSchema(core::Stream& sliceStream);
  void SaveToXML(platform::storage::XMLDocument& document, ItemsForStoreWithSlice storeItems);
  // False when the root is not a "slice".
  bool LoadFromXML(platform::storage::XMLDocument& document);
  // The schema's elements, read inside the load's batch.
  void ReadSchemaItems(const platform::storage::XMLItem& root);
  // The elements of the older XML form.
  void ReadVersion1Items(const platform::storage::XMLItem& root);
  // A binary schema of `version`, read after its two version bytes in one change batch.
  void LoadBinarySchema(core::Stream& sliceStream, int32_t version);
  void ReadBinaryItems(core::Stream& sliceStream, int32_t version);
  // A formula of the older forms as a procedure of the slice's script (OnConvertScript
  // decides when assigned), inserted as the script's first line.
  String ConvertLegacyScript(const String& function, const String& code);
  void InsertLegacyScript(const String& function, const String& code);

  void ExecuteAction(Action& action) override;

 protected:
  void Notification(platform::components::Component* component,
                    platform::components::Operation operation) override;

 private:
  bool Destroying() const;
  void BindFilterManager(FilterManager* manager);
  void FilterManagerAlert(const FiltersChangeAlert& alert);
  void CubeAlert(const CubeChangeAlert& alert);
  // The rebuild of an outermost batch: the steps its kinds ask for, then the alert.
  void Rebuild();
  void RebuildData(RegionsOfField& regions);
  void RebuildStructure();
  void RebuildDisplay();
  void RebuildFinish();
  void BySelectionCheck(ChangesInSlice setAside);
  void DropEverything();
  void FullRebuild();
  void BuildSourceTrees(bool capX, bool capY);
  void AxesPass(bool keepLevels);
  void TimedCalculate();
  RegionsOfField RegionsOf(ChangesInSlice changes) const;
  SliceChangeType ChangeTypeOf(ChangesInSlice changes) const;

  Cube* cube_ = nullptr;
  FilterManager* filterManager_ = nullptr;
  std::unique_ptr<FilterManager> ownFilterManager_;
  SliceDefaultSettings settings_;
  std::unique_ptr<SliceFields> sliceFields_;
  std::unique_ptr<AxisContainer> xAxis_;
  std::unique_ptr<AxisContainer> yAxis_;
  std::unique_ptr<olap::PageContainer> page_;
  std::unique_ptr<olap::MeasuresContainer> measures_;
  std::unique_ptr<olap::TopNs> topNs_;
  std::unique_ptr<olap::ChartsManager> charts_;
  std::unique_ptr<olap::Dimensions> dimensions_;
  std::unique_ptr<olap::Measures> scriptMeasures_;
  std::unique_ptr<olap::CustomObject> customObject_;
  std::shared_ptr<IInterpreter> interpreter_;
  bool loading_ = false;
  SliceTimeStat timeStat_;
  SliceTimeStat timeStatStart_;
  ChangesInSlice changes_;
  olap::FieldsOrder fieldsOrder_ = olap::FieldsOrder::olfloByFieldDisplayLabel;
  int32_t defaultColWidth_ = 100;
  int32_t defaultRowHeight_ = 18;
  int32_t popupWidthDefault_ = 120;
  bool popupShowAvailableDefault_ = false;
  bool autoUVFilter_ = true;
  int32_t selectedMeasure_ = 0;
  int32_t selectedCol_ = 0;
  int32_t selectedRow_ = 0;
  int32_t selectedColAdditionalTotal_ = -1;
  int32_t selectedRowAdditionalTotal_ = -1;
  bool sortSelectionLoaded_ = false;
  bool hideColZeros_ = false;
  bool hideRowZeros_ = false;
  bool hideTotalForSingle_ = true;
  bool clearUnattachedFieldsFilter_ = false;
  bool syncronizeYFieldsWidth_ = false;
  bool destroying_ = false;
  bool cubeGoing_ = false;
};

}  // namespace qv::olap
