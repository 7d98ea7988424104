// Selecting in the PDF viewer on a 3,500-page text PDF that LibreOffice writes: a drag from
// the first page over 500 pages and the text of that selection, and 10,000 caret moves
// (a character at a time, and lines extending the selection).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "bench/support/libreoffice_document.h"
#include "bench/support/short_run.h"
#include "core/stream.h"
#include "pdf/model/text/recognized_text.h"
#include "pdf/viewer/selection.h"
#include "pdf/viewer/viewer_control.h"
#include "pdf/viewer/viewer_document_state.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

int32_t BenchPages() {
  return bench::Scaled32(3500, 10);
}

struct LoadedViewer {
  ManualTimerClock clock;
  PDFCustomViewer viewer{clock.Factory()};
  LoadedViewer() {
    const std::string path = bench::LibreOfficeDocumentPath(BenchPages());
    if (path.empty()) return;
    const std::string bytes = test::ReadFile(core::U16(path));
    viewer.SetClientSize({1280, 1024});
    viewer.SetRenderContentInBackground(false);
    core::MemoryStream stream(bytes.data(), bytes.size());
    viewer.LoadFromStream(stream);
    viewer.CalculateLayout();
  }
  bool Loaded() const { return viewer.IsDocumentLoaded() && viewer.PageCount() > 0; }
  // The client point over the first character of the page's first line.
  core::Point FirstCharacter(int32_t page) {
    const PDFTextLineList& lines = viewer.ViewerDocumentState()->PageContent(page)->TextLineList();
    if (lines.Count() == 0 || lines[0]->WordPartList().empty()) return {};
    const PDFOrientedRect& c = lines[0]->WordPartList().front()->Characters().front().Bounds;
    const core::PointF p =
        viewer.ViewerPage(page)->ToViewerPoint({c.Left + c.Width / 4, c.Top - c.Height / 2});
    return {int32_t(std::lround(p.X)), int32_t(std::lround(p.Y))};
  }
  // Page contents are built again in each run (pages keep their recognized text).
  void Forget() {
    viewer.SelectionController().Clear();
    viewer.ViewerDocumentState()->ClearPageContentCache();
  }
};

void BM_DragOverFiveHundredPages(benchmark::State& state) {
  LoadedViewer loaded;
  if (!loaded.Loaded()) return state.SkipWithError("LibreOffice is not installed");
  const int32_t last = std::min(500, loaded.viewer.PageCount() - 1);
  PDFViewerSelectionController& selection = loaded.viewer.SelectionController();
  size_t characters = 0;
  for (auto _ : state) {
    state.PauseTiming();
    loaded.Forget();
    const core::Point from = loaded.FirstCharacter(0), to = loaded.FirstCharacter(last);
    state.ResumeTiming();
    selection.MouseDown(PDFViewerMouseButton::Left, {}, from.X, from.Y);
    // The pointer passes over every page on the way.
    for (int32_t page = 1; page <= last; ++page) {
      const core::Rect b = loaded.viewer.Page(page)->Bounds();
      selection.MouseMove({}, to.X, (b.Top + b.Bottom) / 2);
    }
    selection.MouseMove({}, to.X + 40, to.Y);
    selection.MouseUp({}, to.X + 40, to.Y);
    characters = selection.AsText().size();
  }
  state.counters["characters"] = double(characters);
}
BENCHMARK(BM_DragOverFiveHundredPages)->Unit(benchmark::kMillisecond)->Iterations(2);

void CaretMoves(benchmark::State& state, PDFViewerKey key, bool shift) {
  LoadedViewer loaded;
  if (!loaded.Loaded()) return state.SkipWithError("LibreOffice is not installed");
  PDFViewerSelectionController& selection = loaded.viewer.SelectionController();
  const int32_t moves = bench::Scaled32(10000, 100);
  int32_t page = 0;
  for (auto _ : state) {
    state.PauseTiming();
    loaded.Forget();
    selection.SetCaretPosition(PDFTextPosition::Create(0, 1, 0));
    state.ResumeTiming();
    for (int32_t i = 0; i < moves; ++i) selection.KeyDown(key, {shift, false});
    page = selection.Caret().Position.PageIndex;
  }
  state.counters["caret_page"] = page;
}

void BM_TenThousandCharactersRight(benchmark::State& state) {
  CaretMoves(state, PDFViewerKey::Right, false);
}
BENCHMARK(BM_TenThousandCharactersRight)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TenThousandLinesDownExtending(benchmark::State& state) {
  CaretMoves(state, PDFViewerKey::Down, true);
}
BENCHMARK(BM_TenThousandLinesDownExtending)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace qv::pdf
