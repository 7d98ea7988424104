// The report preview over a 1,000-page prepared report: scrolling through it by half a
// page area at 100 % and at fit-width (time per step, pages drawn), a zoom change on page
// 500, finding a word that occurs only on the last page, and 1,000 thumbnails.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "apps/reports/report_host_registration.h"
#include "apps/reports/report_preview_adapter.h"
#include "bench/support/bench_main.h"
#include "bench/support/short_run.h"
#include "core/strings.h"
#include "platform/components/string_list.h"
#include "platform/ui/views/report_preview_view.h"
#include "reports/model/bands/band.h"
#include "reports/model/data/dataset.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/views/memo_view.h"

namespace {

namespace rp = qv::report;
namespace ui = qv::platform::ui;

// `pages` pages of 20 rows with two texts each; the summary on the last page alone says
// "Finale".
struct PreviewedReport {
  // The report must be prepared before the adapter gets its pages. If preparing fails, the
  // constructor throws before Init, and the destructor with its UnInit does not run.
  explicit PreviewedReport(int32_t pages) : adapter(view) {
    qv::apps::reports::RegisterReportHost();
    report = std::make_unique<rp::Report>();
    auto* page = new rp::ReportPage(report.get());
    page->SetName(u"Page1");
    for (auto set : {&rp::ReportPage::SetLeftMargin, &rp::ReportPage::SetTopMargin,
                     &rp::ReportPage::SetRightMargin, &rp::ReportPage::SetBottomMargin})
      (page->*set)(10);
    auto* md = new rp::MasterData(page);
    md->SetName(u"MD");
    md->SetHeight(50);
    // One row short of full pages leaves room for the summary on the last page: 19 rows of 50 and
    // a summary of 40 take 990, less than the 1,000 of twenty rows. With 1,000 pages that is
    // 19,999 rows.
    md->SetRowCount(pages * 20 - 1);
    for (int i = 0; i < 2; ++i) {
      auto* memo = new rp::MemoView(md);
      memo->SetName(u"T" + qv::core::IntToStr(i));
      memo->SetBounds(i * 300, 0, 280, 40);
      memo->SetText(i == 0 ? u"Row [Line#]" : u"Value [<Line#> * 3]");
    }
    auto* summary = new rp::ReportSummary(page);
    summary->SetName(u"RS");
    summary->SetTop(100);
    summary->SetHeight(40);
    auto* last = new rp::MemoView(summary);
    last->SetName(u"Last");
    last->SetBounds(0, 0, 280, 40);
    last->SetText(u"Finale");
    if (!report->PrepareReport()) throw std::runtime_error(qv::core::U8(report->Errors().Text()));
    adapter.Init(report.get(), report->PreviewPages());
    view.SetViewportSize(1000, 800);
  }
  // Detaches the adapter while the report still exists, since the members are destroyed only after
  // this body.
  ~PreviewedReport() { adapter.UnInit(); }
  // The call in the condition does the work, and the loop ends once it reports that nothing is
  // pending.
  void DrawAll() {
    while (view.DrawPendingPage()) {
    }
  }

  // The order of the members matters: the adapter is constructed with the view, so the view comes
  // first. Destruction runs backwards, the report first and the view last.
  ui::ReportPreviewView view;
  qv::apps::reports::ReportPreviewAdapter adapter;
  std::unique_ptr<rp::Report> report;
};

// Made on first use, freed before the application object.
std::unique_ptr<PreviewedReport> sharedReport;

// All benchmarks here use this one report, so zoom and scroll position carry over from one to the
// next, and a benchmark that depends on them sets them itself. Calling this before the timed loop
// keeps the building out of the measurement. If the constructor throws, the pointer stays empty
// and the next call tries again.
PreviewedReport& Shared() {
  if (!sharedReport) sharedReport = std::make_unique<PreviewedReport>(qv::bench::Scaled32(1000));
  return *sharedReport;
}

void ScrollThrough(benchmark::State& state, ui::PreviewZoomMode mode) {
  PreviewedReport& r = Shared();
  if (mode == ui::PreviewZoomMode::Percent)
    r.view.SetZoom(1);
  else
    r.view.SetZoomMode(mode);
  int64_t steps = 0;
  // The view's count runs on across benchmarks, so the result is the difference from here.
  const int64_t drawnBefore = r.view.PagesDrawnCount();
  for (auto _ : state) {
    // Returning to the top makes each iteration cover the same path. This first drawing is timed
    // but not counted as a step.
    r.view.ScrollTo(0, 0);
    r.DrawAll();
    // Stops when the bottom of the viewport reaches the end of the content. With a viewport 800
    // high and content 2,000 high, y takes 0, 400 and 800, which makes three steps.
    for (int y = 0; y + r.view.ViewportHeight() < r.view.ExtentHeight();
         y += r.view.ViewportHeight() / 2) {
      r.view.ScrollTo(0, y);
      r.DrawAll();
      ++steps;
    }
  }
  state.counters["steps"] = static_cast<double>(steps);
  // The inverted rate is the measured time divided by the steps: 2,000 steps in 10 seconds give
  // 0.005 seconds.
  state.counters["time/step"] = benchmark::Counter(
      static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["pages drawn"] = static_cast<double>(r.view.PagesDrawnCount() - drawnBefore);
  state.counters["pages"] = r.view.PageCount();
}

void BM_ScrollAt100Percent(benchmark::State& state) {
  ScrollThrough(state, ui::PreviewZoomMode::Percent);
}
BENCHMARK(BM_ScrollAt100Percent)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ScrollAtFitWidth(benchmark::State& state) {
  ScrollThrough(state, ui::PreviewZoomMode::FitWidth);
}
BENCHMARK(BM_ScrollAtFitWidth)->Unit(benchmark::kMillisecond)->Iterations(1);

// Between 100 % and 150 % on page 500, each change drawn until nothing is pending.
void BM_ZoomChangeOnPage500(benchmark::State& state) {
  PreviewedReport& r = Shared();
  r.view.SetZoom(1);
  r.view.GoToPage(r.view.PageCount() / 2);
  // Draws the starting view first, so its pages count towards neither the time nor the pages per
  // change.
  r.DrawAll();
  bool large = false;
  const int64_t drawnBefore = r.view.PagesDrawnCount();
  for (auto _ : state) {
    // Flipped before use: the view starts at 100 %, so the first iteration already changes to 150
    // % and no iteration sets the zoom it already has.
    large = !large;
    r.view.SetZoom(large ? 1.5 : 1);
    r.DrawAll();
  }
  state.counters["pages drawn/change"] =
      static_cast<double>(r.view.PagesDrawnCount() - drawnBefore) /
      static_cast<double>(state.iterations());
}
BENCHMARK(BM_ZoomChangeOnPage500)->Unit(benchmark::kMillisecond);

// From the first page, the one hit is on the last.
void BM_FindOnTheLastPage(benchmark::State& state) {
  PreviewedReport& r = Shared();
  for (auto _ : state) {
    // Starts each iteration from the front, so the second does not begin where the first hit left
    // the view.
    r.view.FirstPage();
    // The word is in lower case while the report says "Finale", so the search has to ignore case.
    // Page numbers count from zero here, and a hit on any other page throws, as the time would not
    // then stand for a search of the whole report.
    if (!r.view.Find(u"finale") || r.view.FindPage() != r.view.PageCount() - 1)
      throw std::runtime_error("the word was not found on the last page");
  }
}
BENCHMARK(BM_FindOnTheLastPage)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Thumbnails1000(benchmark::State& state) {
  PreviewedReport& r = Shared();
  for (auto _ : state) {
    state.PauseTiming();
    // Done with the timer paused, so that only the making of thumbnails is measured.
    r.adapter.Init(r.report.get(), r.report->PreviewPages());  // forgets the thumbnails
    state.ResumeTiming();
    for (int32_t i = 0; i < r.view.PageCount(); ++i) benchmark::DoNotOptimize(r.view.Thumbnail(i));
  }
  state.counters["thumbnails/s"] = benchmark::Counter(
      static_cast<double>(r.view.PageCount()) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Thumbnails1000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

namespace {
// The variable exists only for its initializer, which registers the hooks during static
// initialization. Without the teardown, the shared report would live until static destruction,
// after main has returned.
[[maybe_unused]] const bool kProgramHooks = qv::bench::SetProgramHooks({
    .Command = nullptr,
    .Setup = nullptr,
    .Teardown = [] { sharedReport.reset(); },
});
}  // namespace
