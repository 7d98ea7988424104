// Maps: the picture of a layer of 100,000 polygons, hover hit tests over it with the grid
// of canvas boxes (10,000) and without it (100, every shape scanned each time), thinning a line of
// 1,000,000 points, automatic clustering of 10,000 values and the stream round trip of 100,000
// shapes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "bench/support/short_run.h"
#include "core/stream.h"
#include "reports/maps/map_color_ranges.h"
#include "reports/maps/map_interactive_layer.h"
#include "reports/maps/map_view.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"

namespace {

namespace rp = qv::report;

// A square map of n small hexagons on a grid, each a polygon of six points.
struct BenchMap {
  rp::Report report;
  rp::ReportPage* page = new rp::ReportPage(&report);
  rp::MapView* view = new rp::MapView(page);
  rp::MapInteractiveLayer* layer = nullptr;
  explicit BenchMap(int32_t n) {
    view->SetBounds(0, 0, 1000, 1000);
    view->SetMercatorProjection(false);
    layer = static_cast<rp::MapInteractiveLayer*>(
        view->AddLayer(rp::LayerType::ltInteractive, false, {}, nullptr));
    const auto side = static_cast<int32_t>(std::ceil(std::sqrt(n)));
    for (int32_t i = 0; i < n; ++i) {
      const double cx = i % side + 0.5, cy = i / side + 0.5;
      auto d = rp::ShapeData::CreatePoly(rp::ShapeType::stPolygon, nullptr, 6);
      for (int k = 0; k < 6; ++k)
        d->Data()[0][static_cast<size_t>(k)] = {cx + 0.4 * std::cos(k * M_PI / 3),
                                                cy + 0.4 * std::sin(k * M_PI / 3)};
      layer->Shapes()->AddShapeData(std::move(d));
    }
    layer->Shapes()->SetMapRect(0, side, 0, side);
    view->SetUpConverter(1, 1);
  }
};

void BuildGraphic(benchmark::State& state) {
  BenchMap m(qv::bench::Scaled32(100'000));
  for (auto _ : state) m.layer->BuildGraphic(m.view->CanvasSize(1, 1), false);
}
BENCHMARK(BuildGraphic)->Unit(benchmark::kMillisecond)->Iterations(3);

void HoverHitTests(benchmark::State& state) {
  BenchMap m(qv::bench::Scaled32(100'000));
  m.layer->BuildGraphic(m.view->CanvasSize(1, 1), false);
  m.layer->SetUseHitGrid(state.range(0) != 0);
  // Without the grid every test scans every shape: a hundred tests show the rate.
  const int32_t tests = qv::bench::Scaled32(state.range(0) ? 10'000 : 100);
  int64_t hits = 0;
  for (auto _ : state) {
    for (int32_t i = 0; i < tests; ++i) {
      const long double x = (i * 7919 % 1000) + 0.25L, y = (i * 104729 % 1000) + 0.75L;
      hits += m.layer->IsInclude({x, y});
    }
  }
  state.counters["hits"] = static_cast<double>(hits);
  state.SetItemsProcessed(static_cast<int64_t>(tests) * state.iterations());
}
BENCHMARK(HoverHitTests)
    ->Arg(1)
    ->Arg(0)
    ->ArgNames({"grid"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void ThinLine(benchmark::State& state) {
  const int32_t n = qv::bench::Scaled32(1'000'000);
  rp::MapToCanvasCoordinateConverter converter;
  converter.IncludeRect({0, -1, 1, 1});
  converter.SetCanvasSize({2000, 1000});
  rp::ShapeList list(&converter);
  auto d = rp::ShapeData::CreatePoly(rp::ShapeType::stPolyLine, nullptr, n);
  for (int32_t i = 0; i < n; ++i)
    d->Data()[0][static_cast<size_t>(i)] = {static_cast<double>(i) / n, std::sin(i * 0.001)};
  list.AddShapeData(std::move(d));
  rp::PointArray points;
  for (auto _ : state) {
    list.IsCanvasPolyPoints(0, 0, 0.0001L, 0.5L, points);
    benchmark::DoNotOptimize(points.data());
  }
  state.counters["kept"] = static_cast<double>(points.size());
}
BENCHMARK(ThinLine)->Unit(benchmark::kMillisecond);

void AutoCluster(benchmark::State& state) {
  const int32_t n = qv::bench::Scaled32(10'000);
  rp::DoubleArray values;
  for (int32_t i = 0; i < n; ++i) values.push_back((i * 7919 % 10007) + (i % 5) * 20000.0);
  rp::MapScale scale;
  rp::ColorRanges ranges(&scale);
  ranges.SetRangeFactor(rp::RangeFactor::rfAutoCluster);
  for (auto _ : state) {
    ranges.Fill(values);
    benchmark::DoNotOptimize(ranges.RangeCount());
  }
  state.counters["ranges"] = ranges.RangeCount();
}
BENCHMARK(AutoCluster)->Unit(benchmark::kMillisecond);

void StreamRoundTrip(benchmark::State& state) {
  BenchMap m(qv::bench::Scaled32(100'000));
  m.layer->Shapes()->SetEmbeddedData(true);
  int64_t bytes = 0;
  for (auto _ : state) {
    qv::core::MemoryStream s;
    m.layer->Shapes()->WriteDFM(s);
    s.SetPosition(0);
    rp::ShapeList back(&m.view->Converter());
    back.ReadDFM(s);
    bytes = s.Size();
    benchmark::DoNotOptimize(back.Count());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(StreamRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
