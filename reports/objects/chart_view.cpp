// The chart object's series kinds and its series.
#include "reports/objects/chart_view.h"

#include <mutex>

#include "platform/components/type_info.h"

namespace qv::report {

namespace pc = platform::components;
namespace ch = platform::charts;

namespace {

// The kinds in order, with the class and family of the series each makes.
struct KindEntry {
  const char16_t* Name;
  const char16_t* SeriesClass;
  ch::SeriesFamily Family;
};

constexpr ch::SeriesFamily kCustom = ch::SeriesFamily::Custom, kBar = ch::SeriesFamily::Bar,
                           kPie = ch::SeriesFamily::Circled, kFast = ch::SeriesFamily::FastLine,
                           kOther = ch::SeriesFamily::Other;

constexpr KindEntry kKinds[kChartSeriesKindCount] = {
    {u"csLine", u"TLineSeries", kCustom},
    {u"csArea", u"TAreaSeries", kCustom},
    {u"csPoint", u"TPointSeries", kCustom},
    {u"csBar", u"TBarSeries", kBar},
    {u"csHorizBar", u"THorizBarSeries", kBar},
    {u"csPie", u"TPieSeries", kPie},
    {u"csGantt", u"TGanttSeries", kCustom},
    {u"csFastLine", u"TFastLineSeries", kFast},
    {u"csArrow", u"TArrowSeries", kCustom},
    {u"csBubble", u"TBubbleSeries", kCustom},
    {u"csChartShape", u"TChartShape", kOther},
    {u"csHorizArea", u"THorizAreaSeries", kCustom},
    {u"csHorizLine", u"THorizLineSeries", kCustom},
    {u"csPolar", u"TPolarSeries", kOther},
    {u"csRadar", u"TRadarSeries", kOther},
    {u"csPolarBar", u"TPolarBarSeries", kOther},
    {u"csGauge", u"TGaugeSeries", kOther},
    {u"csSmith", u"TSmithSeries", kOther},
    {u"csPyramid", u"TPyramidSeries", kOther},
    {u"csDonut", u"TDonutSeries", kPie},
    {u"csBezier", u"TBezierSeries", kCustom},
    {u"csCandle", u"TCandleSeries", kOther},
    {u"csVolume", u"TVolumeSeries", kOther},
    {u"csPointFigure", u"TPointFigureSeries", kOther},
    {u"csHistogram", u"THistogramSeries", kOther},
    {u"csHorizHistogram", u"THorizHistogramSeries", kOther},
    {u"csErrorBar", u"TErrorBarSeries", kBar},
    {u"csError", u"TErrorSeries", kOther},
    {u"csHighLow", u"THighLowSeries", kOther},
    {u"csFunnel", u"TFunnelSeries", kOther},
    {u"csBox", u"TBoxSeries", kOther},
    {u"csHorizBox", u"THorizBoxSeries", kOther},
    {u"csSurface", u"TSurfaceSeries", kOther},
    {u"csContour", u"TContourSeries", kOther},
    {u"csWaterFall", u"TWaterFallSeries", kOther},
    {u"csColorGrid", u"TColorGridSeries", kOther},
    {u"csVector3D", u"TVector3DSeries", kOther},
    {u"csTower", u"TTowerSeries", kOther},
    {u"csTriSurface", u"TTriSurfaceSeries", kOther},
    {u"csPoint3D", u"TPoint3DSeries", kOther},
    {u"csBubble3D", u"TBubble3DSeries", kOther},
    {u"csMyPoint", u"TMyPointSeries", kOther},
    {u"csBarJoin", u"TBarJoinSeries", kBar},
    {u"csBar3D", u"TBar3DSeries", kBar},
    {u"csPolarContourSeries", u"TPolarContourSeries", kOther},
    {u"csEquiVolumeSeries", u"TEquiVolumeSeries", kOther},
    {u"csCircularGauge", u"TCircularGauge", kOther},
    {u"csClockGauge", u"TClockGauge", kOther},
    {u"csNumericGauge", u"TNumericGauge", kOther},
    {u"csBigCandle", u"TBigCandleSeries", kOther},
    {u"csDeltaPoint", u"TDeltaPointSeries", kOther},
    {u"csImageBar", u"TImageBarSeries", kBar},
    {u"csImagePoint", u"TImagePointSeries", kOther},
    {u"csWindRose", u"TWindRoseSeries", kOther},
    {u"csErrorPoint3D", u"TErrorPoint3DSeries", kOther},
    {u"csErrorPoint", u"TErrorPointSeries", kOther},
    {u"csEqualizer", u"TEqualizerSeries", kOther},
    {u"csPolarGrid", u"TPolarGridSeries", kOther},
    {u"csOrg", u"TOrgSeries", kOther},
    {u"csKagi", u"TKagiSeries", kOther},
    {u"csRenko", u"TRenkoSeries", kOther},
    {u"csTagCloud", u"TTagCloudSeries", kOther},
    {u"csHighLowLine", u"THighLowLineSeries", kOther},
    {u"csVolumePipe", u"TVolumePipeSeries", kOther},
    {u"csTreeMap", u"TTreeMapSeries", kOther},
    {u"csKnobGauge", u"TKnobGauge", kOther},
    {u"csRose", u"TRoseSeries", kOther},
    {u"csTernary", u"TTernarySeries", kOther},
};

// The process-wide lock of the chart objects: charts are made and freed under it.
std::recursive_mutex& ChartObjectsLock() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace

const char16_t* ChartSeriesKindName(int32_t kind) {
  return kind >= 0 && kind < kChartSeriesKindCount ? kKinds[kind].Name : u"";
}

SeriesData::SeriesData() : pc::Collection([] { return std::make_unique<SeriesItem>(); }) {}

const ClassInfo& ChartView::StaticClassInfo() {
  static const ClassInfo info(u"TrpChartView", &View::StaticClassInfo(), {},
                              pc::ComponentFactory<ChartView>());
  return info;
}

ChartView::ChartView(pc::Component* owner)
    : View(owner), seriesData_(std::make_unique<report::SeriesData>()) {
  std::lock_guard<std::recursive_mutex> guard(ChartObjectsLock());
  chart_ = std::make_unique<ch::Chart>();
}

ChartView::~ChartView() {
  std::lock_guard<std::recursive_mutex> guard(ChartObjectsLock());
  chart_.reset();
}

void ChartView::AddSeries(int32_t kind) {
  if (kind < 0 || kind >= kChartSeriesKindCount)
    throw core::ArgumentException(u"Series kind " + core::IntToStr(kind) + u" is outside 0 to 67");
  const KindEntry& entry = kKinds[kind];
  chart_->AddSeries(std::make_unique<ch::ChartSeries>(entry.SeriesClass, entry.Family));
  seriesData_->Add();
  const bool pie = entry.Family == ch::SeriesFamily::Circled;
  chart_->Orthogonal = !pie;
  chart_->AxisVisible = !pie;
  chart_->View3DWalls = !pie;
}

void ChartView::ClearSeries() {
  ClickedSeriesIndex = -1;
  HighlightIndex = -1;
  {
    std::lock_guard<std::recursive_mutex> guard(ChartObjectsLock());
    chart_.reset();
    chart_ = std::make_unique<ch::Chart>();
  }
  seriesData_->Clear();
}

}  // namespace qv::report
