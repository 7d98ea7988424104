// Styles at scale: applying 100 styles to 100,000 views.
#include <benchmark/benchmark.h>

#include "reports/model/pages/page.h"
#include "reports/model/styles/styles.h"
#include "reports/model/template/report.h"
#include "reports/model/views/shapes.h"

namespace {

namespace rp = qv::report;

void BM_StylesApply(benchmark::State& state) {
  rp::Report report;
  auto* page = new rp::ReportPage(&report);
  rp::Styles& styles = report.GetStyles();
  for (int i = 0; i < 100; ++i) {
    rp::StyleItem* style = styles.Add();
    // The names run from Style1 to Style100 and must match those given to the views below.
    style->SetName(u"Style" + qv::core::IntToStr(i + 1));
    style->SetColor(static_cast<uint32_t>(i * 0x010203));
  }
  for (int i = 0; i < 100000; ++i) {
    auto* view = new rp::ShapeView(page);
    // The views go round the styles, 1,000 views to each: view 250 names Style51. Names are set
    // before the timed loop, so only Apply is measured, and an item is one view.
    view->SetStyle(u"Style" + qv::core::IntToStr(i % 100 + 1));
  }
  for (auto _ : state) styles.Apply();
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_StylesApply)->Unit(benchmark::kMillisecond);

}  // namespace
