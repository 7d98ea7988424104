// The report model at scale: 100,000 objects named by CreateUniqueName, a 10,000-object
// template with 5,000 references written and read back, and copying a 1,000-object page.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/stream.h"
#include "platform/components/string_list.h"
#include "reports/model/bands/band.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/template/xml_serializer.h"
#include "reports/model/views/view.h"
#include "reports/model/views/memo_view.h"

namespace {

namespace rp = qv::report;

constexpr int kPages = 10;
constexpr int kObjectsPerPage = 1000;  // half text objects, half subreports

// Ten pages of text objects and subreports, each subreport referring to the next page.
void BuildTree(rp::Report& report) {
  // All pages are made before any object, because a subreport refers to the page after its own,
  // which must already exist.
  std::vector<rp::ReportPage*> pages;
  for (int p = 0; p < kPages; ++p) {
    auto* page = new rp::ReportPage(&report);
    page->CreateUniqueName();
    pages.push_back(page);
  }
  for (int p = 0; p < kPages; ++p)
    for (int o = 0; o < kObjectsPerPage; ++o) {
      // Odd objects are subreports, 500 a page and 5,000 in all. The casts give both branches of
      // the conditional one common type.
      rp::View* view = o % 2 ? static_cast<rp::View*>(new rp::Subreport(pages[p]))
                             : static_cast<rp::View*>(new rp::MemoView(pages[p]));
      view->CreateUniqueName();
      // Fifty columns 10 apart and twenty rows 20 apart: object 123 is in column 23, row 2, at
      // (230, 40). The fractions in the size make the template carry numbers that are not whole.
      view->SetBounds(o % 50 * 10, o / 50 * 20, 100.5L, 18.75L);
      // The page index wraps round, so the subreports of the last page refer to the first and the
      // references form a ring.
      if (auto* sub = dynamic_cast<rp::Subreport*>(view))
        sub->SetPage(pages[(p + 1) % kPages]);
      else
        static_cast<rp::MemoView*>(view)->SetText(u"Item [Value]");
    }
}

void BM_CreateUniqueName100k(benchmark::State& state) {
  for (auto _ : state) {
    auto report = std::make_unique<rp::Report>();
    auto* page = new rp::ReportPage(report.get());
    for (int i = 0; i < 100000; ++i) (new rp::MemoView(page))->CreateUniqueName();
    // The last memo is looked up by the name it gets when numbering starts at 1 and leaves no
    // gaps. The lookup is part of the measured time.
    benchmark::DoNotOptimize(report->FindObject(u"Memo100000"));
    state.PauseTiming();
    report.reset();  // destruction is timed by its own case
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_CreateUniqueName100k)->Unit(benchmark::kMillisecond);

void BM_WriteTemplate10k(benchmark::State& state) {
  rp::Report report;
  BuildTree(report);
  for (auto _ : state) {
    qv::core::MemoryStream stream;
    report.SaveToStream(stream);
    benchmark::DoNotOptimize(stream.Size());
  }
  state.SetItemsProcessed(state.iterations() * kPages * kObjectsPerPage);
}
BENCHMARK(BM_WriteTemplate10k)->Unit(benchmark::kMillisecond);

void BM_ReadTemplate10k(benchmark::State& state) {
  // The template is written once, and the inner block destroys its source report before the timing
  // starts.
  qv::core::MemoryStream saved;
  {
    rp::Report report;
    BuildTree(report);
    report.SaveToStream(saved);
  }
  for (auto _ : state) {
    auto report = std::make_unique<rp::Report>();
    // Each load leaves the stream read, so it is rewound before the next one.
    saved.SetPosition(0);
    report->LoadFromStream(saved);
    benchmark::DoNotOptimize(report->ObjectCount());
    state.PauseTiming();
    // The check and the destruction run with the clock stopped; a load that reported errors would
    // otherwise pass for a fast one.
    if (report->Errors().Count() != 0) state.SkipWithError("the template did not load cleanly");
    report.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kPages * kObjectsPerPage);
  state.SetBytesProcessed(state.iterations() * saved.Size());
}
BENCHMARK(BM_ReadTemplate10k)->Unit(benchmark::kMillisecond);

void BM_AssignPage1000(benchmark::State& state) {
  rp::Report source;
  auto* page = new rp::ReportPage(&source);
  for (int o = 0; o < 1000; ++o) {
    auto* memo = new rp::MemoView(page);
    memo->CreateUniqueName();
    memo->SetBounds(o % 50 * 10, o / 50 * 20, 100, 18);
    memo->SetText(u"Text");
  }
  rp::Report target;
  auto* copy = new rp::ReportPage(&target);
  for (auto _ : state) {
    // The target page is kept, so from the second iteration on it already holds the previous copy,
    // and the time includes replacing that.
    copy->AssignAll(page);
    benchmark::DoNotOptimize(copy->ObjectCount());
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_AssignPage1000)->Unit(benchmark::kMillisecond);

void BM_DestroyReport10k(benchmark::State& state) {
  for (auto _ : state) {
    // Building the tree takes part in each iteration but not in the time, which covers the reset
    // alone.
    state.PauseTiming();
    auto report = std::make_unique<rp::Report>();
    BuildTree(*report);
    state.ResumeTiming();
    report.reset();
  }
  state.SetItemsProcessed(state.iterations() * kPages * kObjectsPerPage);
}
BENCHMARK(BM_DestroyReport10k)->Unit(benchmark::kMillisecond);

}  // namespace
