// The chart object's series.
#include "reports/objects/chart_view.h"

#include <mutex>

#include "platform/components/type_info.h"

namespace qv::report {

namespace pc = platform::components;
namespace ch = platform::charts;

namespace {

// The process-wide lock of the chart objects: charts are made and freed under it.
std::recursive_mutex& ChartObjectsLock() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace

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
  const ChartSeriesKindInfo* entry = ChartSeriesKindAt(kind);
  if (!entry)
    throw core::ArgumentException(u"Series kind " + core::IntToStr(kind) + u" is outside 0 to " +
                                  core::IntToStr(kChartSeriesKindCount - 1));
  chart_->AddSeries(std::make_unique<ch::ChartSeries>(entry->SeriesClass, entry->Family));
  seriesData_->Add();
  const bool pie = entry->Family == ch::SeriesFamily::Circled;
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
