// The report's chart object, so far in its least form: the chart of the chart layer,
// the series-kind table, the series data list and the values of the last click.
#pragma once

#include <memory>

#include "platform/charts/chart.h"
#include "platform/components/collection.h"
#include "reports/model/views/view.h"

namespace qv::report {

// The series kinds, numbered as templates and scripts know them.
enum class ChartSeriesKind : uint8_t {
  csLine,
  csArea,
  csPoint,
  csBar,
  csHorizBar,
  csPie,
  csGantt,
  csFastLine,
  csArrow,
  csBubble,
  csChartShape,
  csHorizArea,
  csHorizLine,
  csPolar,
  csRadar,
  csPolarBar,
  csGauge,
  csSmith,
  csPyramid,
  csDonut,
  csBezier,
  csCandle,
  csVolume,
  csPointFigure,
  csHistogram,
  csHorizHistogram,
  csErrorBar,
  csError,
  csHighLow,
  csFunnel,
  csBox,
  csHorizBox,
  csSurface,
  csContour,
  csWaterFall,
  csColorGrid,
  csVector3D,
  csTower,
  csTriSurface,
  csPoint3D,
  csBubble3D,
  csMyPoint,
  csBarJoin,
  csBar3D,
  csPolarContourSeries,
  csEquiVolumeSeries,
  csCircularGauge,
  csClockGauge,
  csNumericGauge,
  csBigCandle,
  csDeltaPoint,
  csImageBar,
  csImagePoint,
  csWindRose,
  csErrorPoint3D,
  csErrorPoint,
  csEqualizer,
  csPolarGrid,
  csOrg,
  csKagi,
  csRenko,
  csTagCloud,
  csHighLowLine,
  csVolumePipe,
  csTreeMap,
  csKnobGauge,
  csRose,
  csTernary
};
inline constexpr int32_t kChartSeriesKindCount = 68;

// The names of the kinds in their order ("csLine" ... "csTernary").
const char16_t* ChartSeriesKindName(int32_t kind);

// The data one series of the chart object is built from.
class SeriesItem : public platform::components::CollectionItem {
 public:
  String ClassName() const override { return u"TrpSeriesItem"; }
};

class SeriesData : public platform::components::Collection {
 public:
  SeriesData();
  String ClassName() const override { return u"TrpSeriesData"; }
  SeriesItem* Add() { return static_cast<SeriesItem*>(Collection::Add()); }
  // Raises the collection's index error out of range.
  SeriesItem* GetSeries(int32_t index) const { return static_cast<SeriesItem*>(Items(index)); }
};

class ChartView : public View {
 public:
  explicit ChartView(platform::components::Component* owner);
  ~ChartView() override;
  static const ClassInfo& StaticClassInfo();
  const ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

  platform::charts::Chart& Chart() const { return *chart_; }
  report::SeriesData& SeriesData() const { return *seriesData_; }
  // Adds a series of the kind's class and its data item; the chart's view follows the
  // kind (pies flat, without axes and walls). A kind outside 0 to 67 raises
  // core::ArgumentException.
  void AddSeries(int32_t kind);
  // Frees the chart under the chart objects' lock and makes a new one; the series data
  // and the click state are cleared.
  void ClearSeries();

  // The last click on the chart in the preview.
  int32_t HighlightIndex = -1;
  String ClickedVal[10];
  String ClickedSeriesName;
  int32_t ClickedSeriesIndex = -1;

 private:
  std::unique_ptr<platform::charts::Chart> chart_;
  std::unique_ptr<report::SeriesData> seriesData_;
};

}  // namespace qv::report
