// The report's chart object: a chart of the chart layer and, beside it, one
// series item per series saying where the series takes its values (a dataset, a
// data band's records or fixed lists). While the report runs the items collect
// their sources' results as text into value lists, which travel into the
// prepared pages; drawing splits them, sorts or cuts them and pours them point
// by point into the series through the fillers.
#pragma once

#include <memory>
#include <vector>

#include "platform/charts/chart.h"
#include "platform/charts/chart_draw.h"
#include "platform/components/collection.h"
#include "reports/foundation/lists.h"
#include "reports/model/views/view.h"
#include "reports/objects/chart_series_kinds.h"

namespace qv::report {

class DataBand;
class DataSet;
class SeriesData;

// Where a series takes its values: a dataset walked from first to last record,
// the records of a data band as they print, or fixed lists typed into the
// template.
enum class SeriesDataType : uint8_t { dtDBData, dtBandData, dtFixedData };
// The order of a series' points by their second value.
enum class SeriesSortOrder : uint8_t { soNone, soAscending, soDescending };

inline constexpr int32_t kSeriesValueLists = 10;

// The data one series of the chart object is built from: up to ten source
// expressions (or fixed lists) and the ten value lists collected from them,
// each a sequence of texts separated by ";".
class SeriesItem : public foundation::CollectionItem {
 public:
  SeriesItem();
  ~SeriesItem() override;
  String ClassName() const override { return u"TrpSeriesItem"; }
  static const platform::components::ClassInfo& StaticClassInfo();
  const platform::components::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  bool IsUniqueNameStored() const override { return true; }
  // Copies every property from another series item; any other source raises the
  // assignment error.
  void Assign(const platform::components::Persistent& source) override;

  SeriesDataType DataType = SeriesDataType::dtDBData;
  DataBand* GetDataBand() const { return dataBand_; }
  void SetDataBand(DataBand* band);
  DataSet* GetDataSet() const { return dataSet_; }
  // Also sets the dataset name to the dataset's user name.
  void SetDataSet(DataSet* dataSet);
  // The dataset's user name when one is set, else the stored name; a non-empty
  // name is looked up in the report, an empty one clears the dataset.
  String DataSetName() const;
  void SetDataSetName(const String& name);
  SeriesSortOrder SortOrder = SeriesSortOrder::soNone;
  int32_t TopN = 0;
  String TopNCaption;
  SeriesXType XType = SeriesXType::xtText;
  String Source[kSeriesValueLists];
  String Values[kSeriesValueLists];
  // Post-processor indexes of the value lists.
  int32_t ValueIndex[kSeriesValueLists] = {};

  // Fills the chart layer's series from the value lists: split, sorted or cut
  // to the TopN - 1 largest and one for the rest, and added point by point by
  // the series class's filler. A text the filler cannot convert raises; the
  // points before stay.
  void FillChartSeries(platform::charts::ChartSeries& series);
  // The lists the last fill split from the value lists (the clicked point's
  // values).
  const std::vector<String>& WorkList(int32_t n) const { return work_[n]; }

 private:
  friend class SeriesData;
  friend class ChartView;
  void SortWorkLists();
  void CutTopN();
  SeriesData* Owner() const;
  DataBand* dataBand_ = nullptr;
  DataSet* dataSet_ = nullptr;
  String dataSetName_;
  std::vector<String> work_[kSeriesValueLists];
};

class ChartView;

class SeriesData : public foundation::Collection {
 public:
  explicit SeriesData(ChartView* view = nullptr);
  String ClassName() const override { return u"TrpSeriesData"; }
  SeriesItem* Add() { return static_cast<SeriesItem*>(Collection::Add()); }
  // Raises the collection's index error out of range.
  SeriesItem* GetSeries(int32_t index) const { return static_cast<SeriesItem*>(Items(index)); }
  ChartView* ChartObject() const { return view_; }

 private:
  ChartView* view_;
};

class ChartView : public View {
 public:
  explicit ChartView(platform::components::Component* owner);
  ~ChartView() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }
  String GetDescription() const override;

  platform::charts::Chart& Chart() const { return *chart_; }
  report::SeriesData& SeriesData() const { return *seriesData_; }
  // Adds a series of the kind's class and its data item; the chart's view
  // follows the kind (pies flat, without axes and walls). A kind outside 0 to
  // 69 raises core::ArgumentException.
  void AddSeries(int32_t kind);
  // Frees the chart under the chart objects' lock and makes a new one; the
  // series data and the click state are cleared.
  void ClearSeries();
  // The next draw fills the series again.
  void UpdateSeriesData() { seriesFilled_ = false; }
  virtual bool IsSeriesSelectable() const { return true; }
  // Fills the chart's series from the series items (item i, series i); in the
  // designer with five sample values each. Nothing while the fill is locked, or
  // in the designer once filled.
  virtual void FillSeries();

  // The report run: value lists emptied before the report and after every
  // print, band values collected as the band's records print, dataset and fixed
  // values in GetData.
  void BeforeStartReport() override;
  void OnNotify(Component* sender) override;
  void GetData() override;
  void AfterPrint() override;
  void Draw(platform::graphics::Canvas& canvas, long double scaleX, long double scaleY,
            long double offsetX, long double offsetY) override;
  // Post-processing: the value lists become macro indexes in the prepared page,
  // the macro items get the lists collected by the moment the object is
  // processed, and the stored object's indexes are replaced by them once when
  // loaded.
  void SaveContentToDictionary(Report* report, PostProcessor& postProcessor) override;
  void ProcessDictionary(MacrosItem& item, Report* report, PostProcessor& postProcessor) override;
  bool LoadContentFromDictionary(Report* report, MacrosItem& item) override;
  // "Chart" (the chart's settings and series, unknown settings skipped when
  // read), "ChartElevation" and "SeriesData" (the series items).
  void DefineProperties(platform::components::Filer& filer) override;

  bool IgnoreNulls = false;
  uint32_t HighlightColor = 0xFF00001A;  // clHotLight

  // The point under the pointer in the preview: its colour saved and the
  // highlight colour given while the object has a hyperlink; false when none
  // was highlighted.
  bool RestoreHighlight();
  void ClearClickedValues();

  // The last click on the chart in the preview.
  int32_t HighlightIndex = -1;
  String ClickedVal[10];
  String ClickedSeriesName;
  int32_t ClickedSeriesIndex = -1;

 protected:
  void Notification(platform::components::Component* component,
                    platform::components::Operation operation) override;
  // A new chart: white, without frame, title or rotation.
  virtual void CreateChart();
  // The preview: the point under the pointer highlighted and its values given
  // to scripts, a 3-D chart turned by dragging and zoomed by the wheel while
  // the button is down.
  void DoMouseEnter(Component* previousObject, InteractiveEventsParams& p) override;
  void DoMouseLeave(Component* nextObject, InteractiveEventsParams& p) override;
  bool DoMouseDown(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                   InteractiveEventsParams& p) override;
  void DoMouseMove(int32_t x, int32_t y, ShiftState shift, InteractiveEventsParams& p) override;
  void DoMouseUp(int32_t x, int32_t y, MouseButton button, ShiftState shift,
                 InteractiveEventsParams& p) override;
  bool DoMouseWheel(ShiftState shift, int32_t wheelDelta, core::Point mousePos,
                    InteractiveEventsParams& p) override;

 private:
  friend class SeriesItem;
  std::unique_ptr<platform::charts::Chart> chart_;
  std::unique_ptr<report::SeriesData> seriesData_;
  bool lockFillSeries_ = false;
  bool seriesFilled_ = false;
  bool macroLoaded_ = false;
  // The designer's mark of a selected chart object.
  void DrawDesignMarker(platform::graphics::Canvas& canvas) const;
  // The chart's settings for a draw, the hits going into hits_.
  platform::charts::ChartDrawOptions DrawOptions();
  // Where the last draw put the points: in the pixels of the picture it drew into, or of
  // the target canvas (in the designer).
  std::vector<platform::charts::ChartHit> hits_;
  bool hitsInMetafile_ = false;
  int32_t seriesIndex_ = -1;
  uint32_t savedColor_ = 0;
  bool mouseDown_ = false;
  int32_t mouseOffsetX_ = 0, mouseOffsetY_ = 0;
};

// Registers the chart object for templates and offers it on the palette.
void RegisterChartObject();

}  // namespace qv::report
