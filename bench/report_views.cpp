// Report views at scale: drawing 100,000 framed views with gradient fills on a
// 2,000 x 2,000 surface, GetData of 100,000 views with three bracketed expressions each,
// and 1,000,000 post-processor Add calls with duplicates.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/strings.h"
#include "platform/graphics/canvas_image.h"
#include "reports/model/pages/page.h"
#include "reports/model/postprocess/post_processor.h"
#include "reports/model/template/report.h"
#include "reports/model/views/view.h"
#include "reports/script/library/sys_functions.h"

namespace {

namespace rp = qv::report;
namespace pg = qv::platform::graphics;

const bool kViewsBenchLibrary = [] {
  qv::script::library::RegisterScriptLibrary();
  return true;
}();

constexpr int kViewsBenchCount = 100'000;

// 100,000 views of 24 x 16 on a grid over 2,000 x 2,000, each with a gradient and a frame.
void BM_DrawFramedGradientViews(benchmark::State& state) {
  rp::Report report;
  auto* page = new rp::ReportPage(&report);
  for (int i = 0; i < kViewsBenchCount; ++i) {
    auto* view = new rp::View(page);
    view->SetBounds((i % 316) * 6.3L, (i / 316) * 6.3L, 24, 16);
    view->SetFillType(rp::FillType::Gradient);
    view->GetFrame().SetTyp(rp::FrameTypes::FromBits(15));
    view->GetFrame().SetColor(0x404040);
  }
  pg::ImageCanvas canvas(2000, 2000);
  for (auto _ : state) {
    for (int i = 0; i < page->ObjectCount(); ++i)
      static_cast<rp::View*>(page->ObjectAt(i))->Draw(canvas, 1, 1, 0, 0);
    benchmark::DoNotOptimize(canvas.Pixel(10, 10));
  }
  state.SetItemsProcessed(state.iterations() * kViewsBenchCount);
}
BENCHMARK(BM_DrawFramedGradientViews)->Unit(benchmark::kMillisecond);

void BM_GetDataThreeExpressions(benchmark::State& state) {
  rp::Report report;
  report.PrepareScript();
  auto* page = new rp::ReportPage(&report);
  for (int i = 0; i < kViewsBenchCount; ++i) {
    auto* view = new rp::View(page);
    view->SetName(u"View" + qv::core::IntToStr(i + 1));
  }
  for (auto _ : state) {
    for (int i = 0; i < page->ObjectCount(); ++i) {
      auto* view = static_cast<rp::View*>(page->ObjectAt(i));
      view->SetTagStr(u"a [1+1] b [2*3] c [10-4]");
      view->GetData();
    }
  }
  state.SetItemsProcessed(state.iterations() * kViewsBenchCount);
}
BENCHMARK(BM_GetDataThreeExpressions)->Unit(benchmark::kMillisecond);

// 1,000 objects, values repeating in runs, so that most calls hit the duplicate rule.
void BM_PostProcessorAddWithDuplicates(benchmark::State& state) {
  std::vector<qv::core::String> names, values;
  for (int i = 0; i < 1000; ++i) names.push_back(u"Memo" + qv::core::IntToStr(i));
  for (int i = 0; i < 16; ++i) values.push_back(u"value " + qv::core::IntToStr(i));
  for (auto _ : state) {
    rp::PostProcessor pp;
    for (int i = 0; i < 1'000'000; ++i)
      benchmark::DoNotOptimize(pp.Add(u"Band1", names[static_cast<size_t>(i % 1000)],
                                      values[static_cast<size_t>((i / 4000) % 16)],
                                      rp::ProcessAtMode::Default, nullptr, true, false));
  }
  state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK(BM_PostProcessorAddWithDuplicates)->Unit(benchmark::kMillisecond);

}  // namespace
