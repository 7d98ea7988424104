// The cross-tab matrix's unsorted and grouped axes: 100,000 records of 10,000 distinct
// two-key tuples found and inserted through the buckets (the ordered scan on a tenth of
// them, its cost growing with the square); and 100,000 gradient objects (of the six
// patterns in turn, 100 by 20 units) drawn on an image canvas.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/short_run.h"
#include "platform/graphics/canvas_image.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/objects/cross_matrix.h"
#include "reports/objects/gradient_view.h"

namespace {

namespace rp = qv::report;

// Records of `distinct` tuples (a number and a text), each tuple seen ten times.
void RowsOf(benchmark::State& state, rp::CrossSortOrder order, bool buckets, int32_t distinct) {
  std::mt19937 random(7);
  std::vector<std::vector<qv::core::Variant>> records;
  for (int32_t i = 0; i < distinct * 10; ++i) {
    const int32_t k = static_cast<int32_t>(random() % static_cast<uint32_t>(distinct));
    records.push_back(
        {qv::core::Variant(k % 100), qv::core::Variant(qv::core::U16("key " + std::to_string(k)))});
  }
  for (auto _ : state) {
    rp::CrossRows rows;
    rows.IndexesCount = 2;
    rows.SortOrder.fill(order);
    rows.SetBucketsEnabled(buckets);
    for (const auto& r : records) rows.Row(r);
    benchmark::DoNotOptimize(rows.Count());
  }
  state.counters["records"] = static_cast<double>(records.size());
}
void BM_GroupedRowsThroughBuckets(benchmark::State& state) {
  RowsOf(state, rp::CrossSortOrder::soGrouping, true, qv::bench::Scaled32(10'000));
}
void BM_UnsortedRowsThroughBuckets(benchmark::State& state) {
  RowsOf(state, rp::CrossSortOrder::soNone, true, qv::bench::Scaled32(10'000));
}
void BM_GroupedRowsByScanTenth(benchmark::State& state) {
  RowsOf(state, rp::CrossSortOrder::soGrouping, false, qv::bench::Scaled32(1'000));
}
BENCHMARK(BM_GroupedRowsThroughBuckets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnsortedRowsThroughBuckets)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupedRowsByScanTenth)->Unit(benchmark::kMillisecond);

void BM_Draw100000Gradients(benchmark::State& state) {
  const int32_t count = qv::bench::Scaled32(100'000);
  rp::Report report;
  auto* page = new rp::ReportPage(&report);
  page->SetName(u"Page1");
  auto* view = new rp::GradientView(page);
  view->SetBounds(0, 0, 100, 20);
  view->BeginColor = 0x203040;
  view->EndColor = 0xF0E0D0;
  qv::platform::graphics::ImageCanvas canvas(120, 40);
  for (auto _ : state) {
    for (int32_t i = 0; i < count; ++i) {
      view->Style = static_cast<rp::GradientStyle>(i % 6);
      view->Draw(canvas, 1, 1, 10, 10);
    }
    benchmark::DoNotOptimize(canvas.Pixel(50, 20));
  }
  state.counters["objects"] = count;
}
BENCHMARK(BM_Draw100000Gradients)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qv::bench::DetectShortRun(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
