// Charts and gauges: a series of 100,000 points filled from its value lists (split,
// sorted, cut to the ten largest and the rest), the same chart drawn, a report of 1,000
// charts prepared and its pages drawn, and 100,000 draws of a circular gauge.
#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

#include "bench/support/short_run.h"
#include "platform/components/string_list.h"
#include "platform/graphics/canvas_image.h"
#include "reports/engine/engine.h"
#include "reports/model/bands/band.h"
#include "reports/model/data/dataset.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/objects/chart_view.h"
#include "reports/objects/gauge_model.h"
#include "reports/prepared/preview_pages.h"
#include "reports/script/library/sys_functions.h"

namespace {

namespace rp = qv::report;

struct BenchChart {
  rp::Report report;
  rp::ReportPage* page = new rp::ReportPage(&report);
  rp::ChartView* chart = new rp::ChartView(page);
  explicit BenchChart(int32_t points, rp::SeriesSortOrder sort, int32_t topN) {
    chart->AddSeries(static_cast<int32_t>(rp::ChartSeriesKind::csBar));
    rp::SeriesItem& item = *chart->SeriesData().GetSeries(0);
    item.DataType = rp::SeriesDataType::dtFixedData;
    qv::core::String labels, values;
    for (int32_t i = 0; i < points; ++i) {
      labels += u"p" + qv::core::IntToStr(i) + u";";
      values += qv::core::IntToStr((i * 7919) % 100003) + u";";
    }
    item.Source[0] = labels;
    item.Source[1] = values;
    item.SortOrder = sort;
    item.TopN = topN;
    item.TopNCaption = u"Others";
    chart->GetData();
  }
};

void FillSeries(benchmark::State& state, rp::SeriesSortOrder sort, int32_t topN) {
  const int32_t n = qv::bench::Scaled32(100'000);
  BenchChart t(n, sort, topN);
  for (auto _ : state) {
    t.chart->SeriesData().GetSeries(0)->SortOrder = sort;
    t.chart->FillSeries();
    benchmark::DoNotOptimize(t.chart->Chart().Series(0)->Count());
  }
  state.counters["points"] = t.chart->Chart().Series(0)->Count();
}
void BM_FillSeries100000(benchmark::State& state) {
  FillSeries(state, rp::SeriesSortOrder::soNone, 0);
}
void BM_FillSeries100000Sorted(benchmark::State& state) {
  FillSeries(state, rp::SeriesSortOrder::soAscending, 0);
}
void BM_FillSeries100000Top11(benchmark::State& state) {
  FillSeries(state, rp::SeriesSortOrder::soNone, 11);
}
BENCHMARK(BM_FillSeries100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillSeries100000Sorted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillSeries100000Top11)->Unit(benchmark::kMillisecond);

// The chart of 100,000 bars drawn on an 800 x 600 picture (its series filled each time).
void BM_DrawChart100000(benchmark::State& state) {
  BenchChart t(qv::bench::Scaled32(100'000), rp::SeriesSortOrder::soNone, 0);
  t.chart->SetBounds(0, 0, 800, 600);
  qv::platform::graphics::ImageCanvas canvas(800, 600);
  for (auto _ : state) t.chart->Draw(canvas, 1, 1, 0, 0);
}
BENCHMARK(BM_DrawChart100000)->Unit(benchmark::kMillisecond);

// A report of a bar chart per master record: the chart in the detail's footer shows the
// twelve detail records it collected as they printed.
std::unique_ptr<rp::Report> ChartsReport(int32_t charts) {
  qv::script::library::RegisterScriptLibrary();
  rp::RegisterPreviewPages();
  rp::RegisterReportEngine();
  rp::RegisterChartObject();
  auto report = std::make_unique<rp::Report>();
  auto* page = new rp::ReportPage(report.get());
  page->SetName(u"Page1");
  auto* master = new rp::MasterData(page);
  master->SetName(u"MD");
  master->SetTop(20);
  master->SetHeight(200);
  master->SetRowCount(charts);
  auto* detail = new rp::DetailData(page);
  detail->SetName(u"DD");
  detail->SetTop(240);
  detail->SetHeight(0);
  detail->SetRowCount(12);
  // The chart prints in the detail's footer, after the twelve records it collected.
  auto* footer = new rp::Footer(page);
  footer->SetName(u"DF");
  footer->SetTop(260);
  footer->SetHeight(200);
  auto* chart = new rp::ChartView(footer);
  chart->SetName(u"Chart1");
  chart->SetBounds(0, 0, 360, 190);
  chart->AddSeries(static_cast<int32_t>(rp::ChartSeriesKind::csBar));
  rp::SeriesItem& item = *chart->SeriesData().GetSeries(0);
  item.DataType = rp::SeriesDataType::dtBandData;
  item.SetDataBand(detail);
  item.Source[0] = u"L";
  item.Source[1] = u"N";
  // The values of the records: a label and a number that changes with each record.
  report->OnGetValue = [n = int64_t{0}](const qv::core::String& name,
                                        qv::core::Variant& value) mutable {
    if (name == u"N") value = qv::core::Variant((++n * 7) % 17);
    if (name == u"L") value = qv::core::Variant(u"m" + qv::core::IntToStr(n % 12));
  };
  return report;
}

void BM_Report1000ChartsPreparedAndDrawn(benchmark::State& state) {
  std::unique_ptr<rp::Report> report = ChartsReport(qv::bench::Scaled32(1'000, 20));
  int32_t pages = 0;
  int64_t points = 0;
  for (auto _ : state) {
    if (!report->PrepareReport()) throw std::runtime_error(qv::core::U8(report->Errors().Text()));
    auto& prepared = static_cast<rp::PreviewPages&>(*report->PreviewPages());
    pages = prepared.Count();
    // Every page drawn at screen size, as the preview does.
    qv::platform::graphics::ImageCanvas canvas(794, 1123);
    for (int32_t i = 0; i < pages; ++i) {
      prepared.DrawPage(i, canvas, 1, 1, 0, 0, false);
      for (qv::platform::components::Component* c : prepared.GetPage(i)->AllObjects())
        if (auto* v = dynamic_cast<rp::ChartView*>(c)) points += v->Chart().Series(0)->Count();
    }
  }
  if (points == 0) throw std::runtime_error("the charts drew no points");
  state.counters["pages"] = pages;
  state.counters["points"] = static_cast<double>(points);
  report.reset();
  rp::SetEngineFactory(nullptr);
  rp::SetPreviewPagesFactory(nullptr);
  rp::SetOutlineFactory(nullptr);
}
BENCHMARK(BM_Report1000ChartsPreparedAndDrawn)->Iterations(1)->Unit(benchmark::kMillisecond);

// A circular gauge with both scales and a triangle pointer drawn 100,000 times.
void BM_GaugeDraws100000(benchmark::State& state) {
  rp::Gauge gauge;
  gauge.SetKind(rp::GaugeKind::gkCircle);
  gauge.SetAngle(270);
  gauge.SetXYScales(false, 1, 1);
  qv::platform::graphics::ImageCanvas canvas(240, 160);
  const int32_t draws = qv::bench::Scaled32(100'000);
  for (auto _ : state)
    for (int32_t i = 0; i < draws; ++i) {
      gauge.SetCurrentValueField(i % 101);
      gauge.Draw(canvas, {0, 0, 240, 160});
    }
  state.counters["draws"] = draws;
}
BENCHMARK(BM_GaugeDraws100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
