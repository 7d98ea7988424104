// The PDF viewer view over a 3,500-page text PDF that LibreOffice writes, on Qt's offscreen
// platform: opening it until the first page is painted (beside pdftoppm of that page at
// 96 dpi), painting each scroll step from the first page to the last, highlighting every
// match of a frequent word, and filling the first screen of thumbnails.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "apps/pdf/pdf_viewer_adapter.h"
#include "bench/support/libreoffice_document.h"
#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "pdf/viewer/render_cache.h"
#include "pdf/viewer/selection.h"
#include "pdf/viewer/text_search.h"
#include "pdf/viewer/thumbnail_viewer.h"
#include "pdf/viewer/viewer_control.h"
#include "platform/ui/views/pdf_viewer_view.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

namespace ui = qv::platform::ui;
namespace qp = qv::pdf;
using qv::apps::pdf::PdfViewerAdapter;

// The five benchmarks below all take their page count from here, so they ask for the same document
// and their times can be set side by side.
int32_t BenchPages() {
  return qv::bench::Scaled32(3500, 10);
}

// The order of the members matters: the adapter is built with a reference to the view, so the view
// must be constructed first, and it is destroyed last.
struct ShownDocument {
  ui::PdfViewerView view;
  PdfViewerAdapter adapter{view};
  explicit ShownDocument(const std::string& path) {
    // Both areas have their sizes before the document is loaded. The height of 800 is also the
    // step used by the scroll benchmark, so changing one without the other would make its steps
    // skip or overlap parts of the pages.
    view.SetAreaClientSize(ui::PdfViewerArea::Pages, 1000, 800);
    view.SetAreaClientSize(ui::PdfViewerArea::Thumbnails, 220, 800);
    adapter.Thumbnails().SetSize(200);
    adapter.Viewer().LoadFromFile(qv::core::U16(path));
  }
  // Runs the event loop until the page's bitmap arrived (false after ten seconds).
  bool WaitForPage(qp::PDFDocumentCustomViewer& viewer, int32_t page) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The bitmap is looked up before the deadline, so a page that is already rendered returns true
    // without processing events. Taking the base viewer type lets the same wait serve the page
    // area and the thumbnails.
    while (!viewer.Renderer()->Storage().GetPageBitmap(page)) {
      if (std::chrono::steady_clock::now() > until) return false;
      ui::ProcessEvents();
    }
    return true;
  }
};

void BM_OpenToFirstPagePainted(benchmark::State& state) {
  const std::string path = qv::bench::LibreOfficeDocumentPath(BenchPages());
  if (path.empty()) return state.SkipWithError("LibreOffice is not installed");
  // The lookup of the document stays outside the loop. The whole ShownDocument lives inside it, so
  // creating the view, loading, waiting and also closing the document are all in the measured
  // time.
  for (auto _ : state) {
    ShownDocument shown(path);
    if (!shown.WaitForPage(shown.adapter.Viewer(), 0))
      return state.SkipWithError("the first page was not rendered");
    // The painted result is not used otherwise; DoNotOptimize keeps the compiler from treating it
    // as dead.
    benchmark::DoNotOptimize(shown.view.Render(ui::PdfViewerArea::Pages));
  }
}
BENCHMARK(BM_OpenToFirstPagePainted)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PdftoppmFirstPage(benchmark::State& state) {
  const std::string pdftoppm = qv::bench::PeerProgram(state, "pdftoppm", "pdftoppm");
  if (pdftoppm.empty()) return;
  const std::string path = qv::bench::LibreOfficeDocumentPath(BenchPages());
  if (path.empty()) return state.SkipWithError("LibreOffice is not installed");
  qv::test::TempDir dir;
  const std::string out = qv::core::U8(dir.File(u"page"));
  for (auto _ : state) {
    std::string log;
    // The range from 1 to 1 makes pdftoppm render a single page. Each iteration writes to the same
    // output name in the temporary folder, and the time includes starting the process and encoding
    // the PNG.
    qv::test::RunProgram({pdftoppm, "-f", "1", "-l", "1", "-r", "96", "-png", path, out}, log);
  }
}
BENCHMARK(BM_PdftoppmFirstPage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PaintEachScrollStepToTheEnd(benchmark::State& state) {
  const std::string path = qv::bench::LibreOfficeDocumentPath(BenchPages());
  if (path.empty()) return state.SkipWithError("LibreOffice is not installed");
  ShownDocument shown(path);
  // Waiting here keeps the load and the first render out of the measured loop.
  shown.WaitForPage(shown.adapter.Viewer(), 0);
  int64_t steps = 0;
  double paintMs = 0;
  for (auto _ : state) {
    shown.adapter.SetScrollPosition(ui::PdfViewerArea::Pages, {0, 0});
    // A page area down per step, painting what is there (pages not rendered yet show blank
    // and framed) and letting the renderer take its turn.
    const int32_t end = shown.view.ScrollExtent(ui::PdfViewerArea::Pages).Y;
    // The loop has no condition of its own and ends only after painting the last position. With an
    // end of 2000 the values of y are 0, 800, 1600 and 2000, so four steps are counted; with an
    // end of 0 one step is painted.
    for (int32_t y = 0;; y = std::min(end, y + 800)) {
      shown.adapter.SetScrollPosition(ui::PdfViewerArea::Pages, {0, y});
      // This inner clock covers the painting alone. The time the benchmark itself reports also
      // holds the scrolling and the event processing.
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(shown.view.Render(ui::PdfViewerArea::Pages));
      paintMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count();
      ui::ProcessEvents();
      ++steps;
      if (y == end) break;
    }
  }
  state.counters["steps"] = static_cast<double>(steps);
  state.counters["paint_ms_per_step"] = steps ? paintMs / static_cast<double>(steps) : 0;
}
BENCHMARK(BM_PaintEachScrollStepToTheEnd)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HighlightAllForAFrequentWord(benchmark::State& state) {
  const std::string path = qv::bench::LibreOfficeDocumentPath(BenchPages());
  if (path.empty()) return state.SkipWithError("LibreOffice is not installed");
  ShownDocument shown(path);
  size_t highlights = 0;
  for (auto _ : state) {
    // Results of the previous iteration are dropped first, so that the second of the two
    // iterations searches again from an empty state.
    shown.adapter.Viewer().Highlights().Clear();
    shown.adapter.Viewer().TextSearch().Reset();
    ui::PdfViewerFindRequest request;
    request.Text = u"fox";
    request.HighlightAll = true;
    request.WholeWords = true;
    shown.adapter.Find(request);
    // Starting from zero in each iteration makes the counter the number for one search, not the
    // sum of all. Ranges are added up because one highlight item can hold several.
    highlights = 0;
    for (const auto& h : shown.adapter.Viewer().Highlights().Items())
      highlights += h->Ranges().size();
  }
  state.counters["highlights"] = static_cast<double>(highlights);
}
BENCHMARK(BM_HighlightAllForAFrequentWord)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ThumbnailsOfTheFirstScreen(benchmark::State& state) {
  const std::string path = qv::bench::LibreOfficeDocumentPath(BenchPages());
  if (path.empty()) return state.SkipWithError("LibreOffice is not installed");
  int32_t shownThumbnails = 0, filled = 0;
  for (auto _ : state) {
    // Building the view and loading the document are not timed here, but destroying them at the
    // end of the iteration is.
    state.PauseTiming();
    ShownDocument shown(path);
    state.ResumeTiming();
    qp::PDFDocumentPageThumbnailViewer& thumbs = shown.adapter.Thumbnails();
    // The layout comes before the question of which pages are visible, and the queue is filled
    // before the wait below, which does nothing but process events until the bitmaps arrive.
    thumbs.CalculateLayout();
    int32_t first = -1, last = -1;
    thumbs.FindVisiblePages(first, last);
    thumbs.UpdateRenderQueue(true);
    filled = 0;
    // Both ends belong to the range, so 0 to 11 waits for twelve thumbnails. If the range stays at
    // -1 the loop does not run. A thumbnail that does not arrive within its ten seconds lowers the
    // count of filled ones and does not fail the run.
    for (int32_t i = std::max(0, first); i <= last; ++i)
      filled += shown.WaitForPage(thumbs, i) ? 1 : 0;
    benchmark::DoNotOptimize(shown.view.Render(ui::PdfViewerArea::Thumbnails));
    shownThumbnails = last - first + 1;
  }
  state.counters["thumbnails"] = static_cast<double>(shownThumbnails);
  state.counters["filled"] = static_cast<double>(filled);
}
BENCHMARK(BM_ThumbnailsOfTheFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
