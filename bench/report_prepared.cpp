// Prepared reports at scale: saving and loading 10,000 pages, whole and partial;
// 100,000 random page reads of 100 and of 1,000 pages with a cache of 50, with and without
// the file cache,
// and the temporary file's size after ten passes; 10,000 distinct pictures and 100,000
// copies of one logo; drawing 1,000 pages on an image canvas; the export walk of 10,000
// pages through a filter that does nothing; printing 1,000 pages to a PDF file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>

#include "bench/support/short_run.h"
#include "core/stream.h"
#include "core/strings.h"
#include "platform/components/string_list.h"
#include "platform/graphics/canvas_image.h"
#include "platform/graphics/graphic.h"
#include "platform/memory/allocator.h"
#include "reports/engine/engine.h"
#include "reports/model/bands/band.h"
#include "reports/model/data/dataset.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/export_filter.h"
#include "reports/model/template/report.h"
#include "reports/model/views/memo_view.h"
#include "reports/prepared/picture_cache.h"
#include "reports/prepared/preview_pages.h"
#include "reports/script/library/sys_functions.h"

namespace {

namespace rp = qv::report;

// A prepared report of `pages` pages of 20 rows with two texts each.
std::unique_ptr<rp::Report> PreparedPagesReport(int32_t pages, bool fileCache) {
  qv::script::library::RegisterScriptLibrary();
  rp::RegisterPreviewPages();
  rp::RegisterReportEngine();
  auto report = std::make_unique<rp::Report>();
  report->GetEngineOptions().UseFileCache = fileCache;
  report->GetPreviewOptions().PagesInCache = 50;
  auto* page = new rp::ReportPage(report.get());
  page->SetName(u"Page1");
  auto* md = new rp::MasterData(page);
  md->SetName(u"MD");
  md->SetHeight(50);
  md->SetRowCount(pages * 20);
  for (int i = 0; i < 2; ++i) {
    auto* memo = new rp::MemoView(md);
    memo->SetName(u"T" + qv::core::IntToStr(i));
    memo->SetBounds(i * 300, 0, 280, 40);
    memo->SetText(i == 0 ? u"Row [Line#]" : u"Value [<Line#> * 3]");
  }
  if (!report->PrepareReport()) throw std::runtime_error(qv::core::U8(report->Errors().Text()));
  return report;
}

rp::PreviewPages& PagesOf(rp::Report& report) {
  return static_cast<rp::PreviewPages&>(*report.PreviewPages());
}

void ReleasePreparedFactories() {
  rp::SetEngineFactory(nullptr);
  rp::SetPreviewPagesFactory(nullptr);
  rp::SetOutlineFactory(nullptr);
}

void BM_Save10000Pages(benchmark::State& state) {
  std::unique_ptr<rp::Report> report = PreparedPagesReport(qv::bench::Scaled32(10000), false);
  int64_t bytes = 0;
  for (auto _ : state) {
    qv::core::MemoryStream out;
    PagesOf(*report).SaveToStream(out);
    bytes = out.Size();
  }
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  report.reset();
  ReleasePreparedFactories();
}
BENCHMARK(BM_Save10000Pages)->Unit(benchmark::kMillisecond)->Iterations(1);

void RunLoad(benchmark::State& state, bool partial) {
  std::unique_ptr<rp::Report> report = PreparedPagesReport(qv::bench::Scaled32(10000), false);
  qv::core::MemoryStream saved;
  PagesOf(*report).SaveToStream(saved);
  for (auto _ : state) {
    qv::core::MemoryStream in(saved.Data());
    rp::Report loaded;
    PagesOf(loaded).LoadFromStream(in, partial);
    benchmark::DoNotOptimize(PagesOf(loaded).Count());
    PagesOf(loaded).Clear();
  }
  report.reset();
  ReleasePreparedFactories();
}

void BM_Load10000PagesWhole(benchmark::State& state) {
  RunLoad(state, false);
}
BENCHMARK(BM_Load10000PagesWhole)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Load10000PagesPartial(benchmark::State& state) {
  RunLoad(state, true);
}
BENCHMARK(BM_Load10000PagesPartial)->Unit(benchmark::kMillisecond)->Iterations(1);

// Random page reads over a report of 100 or 1,000 pages with a cache of 50 live pages;
// the memory the live pages hold after every page was read once; with the file cache the
// temporary file's size after ten passes over all pages.
void RunRandomPages(benchmark::State& state, bool fileCache) {
  std::unique_ptr<rp::Report> report =
      PreparedPagesReport(qv::bench::Scaled32(static_cast<int32_t>(state.range(0))), fileCache);
  rp::PreviewPages& pages = PagesOf(*report);
  const int32_t count = pages.Count();
  const int32_t reads = qv::bench::Scaled32(100000);
  std::mt19937 random(7);
  for (auto _ : state) {
    for (int32_t i = 0; i < reads; ++i) {
      const int32_t index = static_cast<int32_t>(random() % static_cast<uint32_t>(count));
      benchmark::DoNotOptimize(pages.GetPage(index));
    }
  }
  state.SetItemsProcessed(state.iterations() * reads);
  // What a live page holds: every page read once after the cache was emptied. The memory
  // of freed objects kept for the next ones is no live page's.
  pages.ClearPageCache();
  const auto liveBytes = [] {
    return static_cast<int64_t>(qv::platform::memory::AllocatedBytes()) -
           static_cast<int64_t>(rp::Component::KeptObjectMemory());
  };
  const int64_t before = liveBytes();
  for (int32_t i = 0; i < count; ++i) pages.GetPage(i);
  const int64_t after = liveBytes();
  state.counters["liveMB"] = static_cast<double>(after - before) / 1e6;
  if (fileCache) {
    for (int pass = 0; pass < 10; ++pass)
      for (int32_t i = 0; i < count; ++i) pages.GetPage(i);
    pages.ClearPageCache();
    std::error_code error;
    const auto size = std::filesystem::file_size(qv::core::U8(pages.XMLDoc().TempFile()), error);
    state.counters["tempMB"] = error ? 0.0 : static_cast<double>(size) / 1e6;
  }
  report.reset();
  ReleasePreparedFactories();
}

void BM_RandomGetPage(benchmark::State& state) {
  RunRandomPages(state, false);
}
BENCHMARK(BM_RandomGetPage)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_RandomGetPageFileCache(benchmark::State& state) {
  RunRandomPages(state, true);
}
BENCHMARK(BM_RandomGetPageFileCache)
    ->Arg(100)
    ->Arg(1000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Freeing live pages as the cache does: 50 pages of a 1,000-page report are read, then
// freed together, so each page is as cold as the least recently used one a read evicts.
// Only the freeing is timed; "usPerPage" is its cost per page in microseconds.
void BM_FreeCachedPages(benchmark::State& state) {
  std::unique_ptr<rp::Report> report = PreparedPagesReport(qv::bench::Scaled32(1000), false);
  rp::PreviewPages& pages = PagesOf(*report);
  const int32_t count = pages.Count();
  const int32_t cached = report->GetPreviewOptions().PagesInCache;
  std::mt19937 random(7);
  int64_t freed = 0;
  std::chrono::steady_clock::duration freeing{};
  for (auto _ : state) {
    state.PauseTiming();
    for (int32_t i = 0; i < cached; ++i)
      pages.GetPage(static_cast<int32_t>(random() % static_cast<uint32_t>(count)));
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    pages.ClearPageCache();
    freeing += std::chrono::steady_clock::now() - start;
    freed += cached;
  }
  state.counters["usPerPage"] =
      std::chrono::duration<double, std::micro>(freeing).count() / static_cast<double>(freed);
  report.reset();
  ReleasePreparedFactories();
}
BENCHMARK(BM_FreeCachedPages)->Unit(benchmark::kMillisecond)->Iterations(400);

void BM_Pictures10000Distinct(benchmark::State& state) {
  const int32_t count = qv::bench::Scaled32(10000);
  std::vector<std::unique_ptr<qv::platform::graphics::GraphicBitmap>> pictures;
  for (int32_t i = 0; i < count; ++i) {
    auto bitmap = std::make_unique<qv::platform::graphics::GraphicBitmap>();
    bitmap->SetSize(8 + i % 97, 8 + i / 97);
    pictures.push_back(std::move(bitmap));
  }
  for (auto _ : state) {
    rp::PictureCache cache;
    cache.Options().SetCalculateHash(true);
    for (const auto& p : pictures) cache.AddPicture(p.get());
    benchmark::DoNotOptimize(cache.Count());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Pictures10000Distinct)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Pictures100000CopiesOfALogo(benchmark::State& state) {
  const int32_t count = qv::bench::Scaled32(100000);
  qv::platform::graphics::GraphicBitmap logo;
  logo.SetSize(120, 40);
  for (auto _ : state) {
    rp::PictureCache cache;
    cache.Options().SetCalculateHash(true);
    for (int32_t i = 0; i < count; ++i) cache.AddPicture(&logo);
    benchmark::DoNotOptimize(cache.Count());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Pictures100000CopiesOfALogo)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DrawPage1000(benchmark::State& state) {
  const int32_t count = qv::bench::Scaled32(1000);
  std::unique_ptr<rp::Report> report = PreparedPagesReport(count, false);
  rp::PreviewPages& pages = PagesOf(*report);
  // The whole page, or a preview strip of 200 pixels scrolled to the page's middle.
  const bool strip = state.range(0) != 0;
  qv::platform::graphics::ImageCanvas canvas(794, strip ? 200 : 1123);
  for (auto _ : state)
    for (int32_t i = 0; i < count; ++i) pages.DrawPage(i, canvas, 1, 1, 0, strip ? -460 : 0, false);
  state.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  report.reset();
  ReleasePreparedFactories();
}
BENCHMARK(BM_DrawPage1000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// An export that takes every call and does nothing with it.
class NullExport : public rp::CustomExportFilter {
 public:
  NullExport() : rp::CustomExportFilter(NoRegister{}) {
    SetShowDialog(false);
    ShowProgress = false;
  }
  void ExportObject(qv::platform::components::Component*) override { ++Objects; }
  int64_t Objects = 0;
};

void BM_ExportWalk10000Pages(benchmark::State& state) {
  const int32_t count = qv::bench::Scaled32(10000);
  std::unique_ptr<rp::Report> report = PreparedPagesReport(count, false);
  rp::PreviewPages& pages = PagesOf(*report);
  int64_t objects = 0;
  for (auto _ : state) {
    NullExport filter;
    if (!pages.Export(filter)) throw std::runtime_error("the export failed");
    objects = filter.Objects;
  }
  state.counters["objects"] = static_cast<double>(objects);
  state.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  report.reset();
  ReleasePreparedFactories();
}
BENCHMARK(BM_ExportWalk10000Pages)->Unit(benchmark::kMillisecond)->Iterations(1);

// Printing 1,000 pages to a PDF file.
void BM_Print1000PagesToAFile(benchmark::State& state) {
  const int32_t count = qv::bench::Scaled32(1000);
  std::unique_ptr<rp::Report> report = PreparedPagesReport(count, false);
  report->GetPrintOptions().ShowDialog = false;
  const std::string file = "/tmp/qv_report_prepared_bench.pdf";
  report->GetPrintOptions().PrnOutFileName = qv::core::U16(file);
  int64_t bytes = 0;
  for (auto _ : state) {
    if (!PagesOf(*report).Print()) throw std::runtime_error("printing failed");
    std::error_code error;
    bytes = static_cast<int64_t>(std::filesystem::file_size(file, error));
  }
  std::remove(file.c_str());
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["pages/s"] =
      benchmark::Counter(static_cast<double>(count) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
  report.reset();
  ReleasePreparedFactories();
}
BENCHMARK(BM_Print1000PagesToAFile)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
