// The small report objects: 100,000 gradient objects (of the six patterns in turn, 100 by
// 20 units) drawn on an image canvas.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/short_run.h"
#include "platform/graphics/canvas_image.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/objects/gradient_view.h"

namespace {

namespace rp = qv::report;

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
