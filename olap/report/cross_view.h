// The cube's cross view: a report object that prints one slice as a cross table (column
// header from the X axis, row header from the Y axis, corner memos with the field names,
// a cell per visible X and Y node), copied from memo templates it owns and stores with
// the template together with the slice's layout and the templates' design sizes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "olap/report/report_components.h"
#include "reports/model/views/view.h"
#include "reports/objects/cut_bands.h"

namespace qv::core {
class MemoryStream;
class Stream;
}  // namespace qv::core
namespace qv::report {
class Band;
class CustomEngine;
class CustomMemoView;
class Report;
class Styles;
}  // namespace qv::report

namespace qv::olap {

class CustomThemeStyle;
class CustomThemeStyles;
class Slice;
struct SliceDrawHeader;
struct MeasureCell;

// A position (X) and a size (Y) of a design-time template row or column.
struct PointF {
  long double X = 0;
  long double Y = 0;
};

class CrossView : public report::View {
 public:
  explicit CrossView(platform::components::Component* owner);
  ~CrossView() override;
  static const report::ClassInfo& StaticClassInfo();
  const report::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;
  // "Schema", "Memos" and "MemoSizes", in this order.
  void DefineProperties(platform::components::Filer& filer) override;
  void Loaded() override;

  // ---- the source of the slice
  ReportCube* Cube() const { return cube_; }
  // Binds the own slice to the component's cube and clears the provider.
  void SetCube(ReportCube* cube);
  SliceGridProvider* GetSliceGridProvider() const { return provider_; }
  void SetSliceGridProvider(SliceGridProvider* provider);
  String SliceGridProviderName() const;
  void SetSliceGridProviderName(const String& name);
  // The slice a build prints: the external one, the provider grid's, or the own.
  olap::Slice* GetSlice() const { return slice_; }
  olap::Slice& OwnSlice() const { return *ownSlice_; }
  void SetSlice(olap::Slice* slice) { externalSlice_ = slice; }

  // ---- published options
  int32_t GapX = 3, GapY = 3;
  bool Border = true, DownThenAcross = false, RepeatRowHeaders = true, RepeatColumnHeaders = true,
       KeepTogether = false;
  long double NextCrossGap = 0;
  String OnPrintCell, OnPrintColumnHeader, OnPrintRowHeader;
  bool ShowColumnHeader() const { return showColumnHeader_; }
  void SetShowColumnHeader(bool on);
  bool ShowRowHeader() const { return showRowHeader_; }
  void SetShowRowHeader(bool on);
  bool ShowNames() const { return showNames_; }
  void SetShowNames(bool on);
  CrossView* NextCross() const { return nextCross_; }
  void SetNextCross(CrossView* view);
  CrossPaintSizes& PaintSizes() const { return *paintSizes_; }
  void SetPaintSizes(const CrossPaintSizes& sizes) { paintSizes_->Assign(sizes); }
  bool DotMatrix() const { return dotMatrix_; }

  // ---- levels and the template matrix
  int32_t ColumnLevels() const;
  int32_t RowLevels() const;
  int32_t CellLevels() const;
  int32_t CellColumns() const;
  int32_t CellRows() const;
  int32_t MeasurePlace() const { return measurePlace_; }
  int32_t MeasureIndex() const { return measureIndex_; }
  using MemoList = std::vector<std::unique_ptr<report::CustomMemoView>>;
  const MemoList& CellMemos() const { return cellMemos_; }
  const MemoList& CellHeaderMemos() const { return cellHeaderMemos_; }
  const MemoList& ColumnMemos() const { return columnMemos_; }
  const MemoList& ColumnTotalMemos() const { return columnTotalMemos_; }
  const MemoList& CornerMemos() const { return cornerMemos_; }
  const MemoList& RowMemos() const { return rowMemos_; }
  const MemoList& RowTotalMemos() const { return rowTotalMemos_; }
  // The style name of cell template `index` ("cell", "cellcoltotal", ...).
  String CellStyleName(int32_t index) const;
  // Measure place, list sizes, corner texts, grid colours and alignments, design sizes.
  void UpdateMemos();
  // Gaps, names and texts of the templates; with registration they become script names.
  void PrepareMemos(bool registerInScript);
  using report::View::ApplyStyle;
  void ApplyStyle(report::Styles& styles);
  void GetStyle(report::Styles& styles);
  void ImportColorFromGrid(ISliceGrid* grid);
  void ClearColorFromGrid() { useGridColors_ = false; }
  // Reloads the cube component and restores the layout, memos and sizes.
  void Update();

  // ---- stream properties
  void WriteSchema(core::Stream& stream);
  void ReadSchema(core::Stream& stream);
  void WriteMemos(core::Stream& stream) const;
  void ReadMemos(core::Stream& stream);
  void WriteSizes(core::Stream& stream) const;
  void ReadSizes(core::Stream& stream);
  bool HasPendingSchema() const { return loadSchema_ != nullptr; }
  bool HasPendingMemos() const { return loadMemos_ != nullptr; }

  // ---- sizes
  int32_t GetColWidth(int32_t col) const;
  int32_t GetRowHeight(int32_t row) const;
  int32_t GetCrossColWidth(int32_t col) const;
  int32_t GetCrossRowHeight(int32_t row) const;
  int32_t GetHeaderRowHeight(int32_t level) const;
  int32_t GetHeaderColWidth(int32_t level) const;
  int32_t TreeLevelSize() const;
  int32_t TreeMeasureSize() const;
  int32_t DefaultColWidthInternal() const;
  int32_t DefaultRowHeightInternal() const;
  long double NamesHeight() const;
  long double ColumnHeaderHeight() const;
  long double ColumnHeaderHeightWOLast() const;
  long double RowHeaderWidth() const;
  // Fills the run-time size arrays for the slice being printed.
  void CalcSizes();
  void RecalcDesignSizes();
  void LayoutMemoTemplates();
  std::vector<PointF>& HeadColSize() { return headColSize_; }
  std::vector<PointF>& HeadRowSize() { return headRowSize_; }
  std::vector<PointF>& ColSize() { return colSize_; }
  std::vector<PointF>& RowSize() { return rowSize_; }

  // ---- the report run
  void BeforeStartReport() override;
  void GetData() override;
  // Every template goes to the prepared pages' source page.
  void AddSourceObjects() override;
  void BuildCross();
  report::CutBands& ColumnBands() { return columnBands_; }
  report::CutBands& RowBands() { return rowBands_; }
  long double MaxHeight() const { return maxHeight_; }
  // The report being prepared: the view's own, or the one it was started in when the
  // engine prints it from a band outside the report (objects placed on the page).
  report::Report* PrintingReport() const;

  // ---- the designer
  // Lays the templates out at (x, y), drawing them when a canvas is given; the size taken.
  core::PointF DrawCross(platform::graphics::Canvas* canvas, long double x, long double y,
                         long double scale);
  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;
  bool IsAcceptAsChild(report::Component* parent) const override;
  bool ContainerAdd(report::Component* object) override;
  const std::vector<report::Component*>& AllMemos() const { return allMemos_; }
  report::GridLines& GridX() { return gridX_; }
  report::GridLines& GridY() { return gridY_; }

  // Carried and stored; not raised.
  std::function<void()> OnBeforePrintCell, OnBeforePrintColumnHeader, OnBeforePrintRowHeader;

  // A slice alert: the templates follow the slice.
  void SliceChanged();

 protected:
  void Notification(platform::components::Component* component,
                    platform::components::Operation operation) override;
  // The designer: a press within 2 units of a grid line starts dragging it; moving
  // widens (or heightens) the templates on the line and the design sizes with them.
  bool DoMouseDown(int32_t x, int32_t y, report::MouseButton button, report::ShiftState shift,
                   report::InteractiveEventsParams& p) override;
  void DoMouseMove(int32_t x, int32_t y, report::ShiftState shift,
                   report::InteractiveEventsParams& p) override;
  void DoMouseUp(int32_t x, int32_t y, report::MouseButton button, report::ShiftState shift,
                 report::InteractiveEventsParams& p) override;

 private:
  friend class CrossBuild;
  // The design sizes follow a dragged grid line by `delta`.
  void DragGridLine(long double delta);
  std::unique_ptr<report::CustomMemoView> CreateMemo(report::Component* owner) const;
  void ResizeLists();
  void ApplyGridColors();
  void ApplyGridAlign();
  void TakeGridStyle(report::CustomMemoView& memo, const CustomThemeStyle& style) const;
  String LevelCaptions(bool xAxis) const;
  void FinishDeferredLoading();
  void ReadPendingMemosAndSizes();
  int32_t CellTemplateForColumn(int32_t col) const;
  int32_t CellTemplateForRow(int32_t row) const;
  // The measuring memo loaded from a template with a text.
  void LoadCalcMemo(report::CustomMemoView* source, const String& text) const;
  void MeasureHeader(bool xAxis, SliceDrawHeader& rec);
  void SpreadSizes(std::vector<long double>& sizes, int32_t first, int32_t span, long double size);
  report::CustomMemoView* HeaderTemplate(bool xAxis, const SliceDrawHeader& rec) const;

  ReportCube* cube_ = nullptr;
  std::unique_ptr<olap::Slice> ownSlice_;
  std::unique_ptr<SliceAlertListener> listener_;
  olap::Slice* slice_ = nullptr;
  olap::Slice* externalSlice_ = nullptr;
  std::unique_ptr<core::MemoryStream> loadSchema_, loadMemos_, loadSizes_;
  bool dotMatrix_ = false;
  report::CutBands columnBands_, rowBands_;
  bool showColumnHeader_ = true, showRowHeader_ = true, showNames_ = true;
  std::vector<report::Component*> allMemos_;
  MemoList cellMemos_, cellHeaderMemos_, columnMemos_, columnTotalMemos_, cornerMemos_, rowMemos_,
      rowTotalMemos_;
  // The grid line within 2 units of the point (of the vertical lines first) and its index;
  // null when there is none.
  std::pair<report::GridLines*, int32_t> GridLineAt(long double ux, long double uy);
  report::GridLines gridX_, gridY_;
  report::GridLines* gridUsed_ = nullptr;
  int32_t movingObjects_ = -1;
  core::Point firstMousePos_, lastMousePos_;
  bool mouseDown_ = false;
  int32_t measurePlace_ = -1, measureIndex_ = -1;
  CustomThemeStyles* gridStyles_ = nullptr;
  bool useGridColors_ = false, useGridAlign_ = false;
  CrossView* nextCross_ = nullptr;
  std::vector<PointF> headColSize_, headRowSize_, colSize_, rowSize_;
  std::vector<long double> crossTraversRowBottom_, crossTreeRowBottom_, crossHeadColHeight_,
      crossHeadRowWidth_, crossColWidth_, crossRowHeight_;
  std::unique_ptr<report::CustomMemoView> calcMemo_;
  std::unique_ptr<CustomThemeStyle> calcStyle_;
  long double minYNamesHeight_ = 18;
  long double maxHeight_ = 0;
  std::unique_ptr<CrossPaintSizes> paintSizes_;
  SliceGridProvider* provider_ = nullptr;
  String providerName_;
  report::Report* startedIn_ = nullptr;
  report::Component* startedOn_ = nullptr;
};

// The built-in template "VADEVAVO_CROSS_REPORT_FILE": a data page, "Page1" with the cross
// view "TolpCross1" bound by name to "olpSliceGridProvider", "Page2" with the chart view
// "TolpChart1" bound to "olpChartProvider", both A4 landscape with a page header and footer.
std::span<const uint8_t> CrossReportTemplate();
// Clears the report and loads the built-in template into it.
void LoadCrossReportTemplate(report::Report& report);

// Reads a number of "MemoSizes": a full stop or the current decimal separator.
bool ReadSizeNumber(core::StringView text, long double& value);

}  // namespace qv::olap
