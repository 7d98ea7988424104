// Text search, text and selection on a 3,500-page text PDF that LibreOffice writes: the text
// of every page as one selection (beside pdftotext of the same file), continuous searches
// for a word on every page and for a word only on the last page (also with every page
// recognized on the searching thread, beside the pages recognized ahead on the workers),
// 100 find-next steps, and in the viewer a drag from the first page over 500 pages with the
// text of that selection (beside pdftotext of those pages) and 10,000 caret moves (a
// character at a time, and lines extending the selection).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "bench/support/libreoffice_document.h"
#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/stream.h"
#include "pdf/model/document.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/text/recognized_text.h"
#include "pdf/model/text/text_search.h"
#include "pdf/viewer/selection.h"
#include "pdf/viewer/viewer_control.h"
#include "pdf/viewer/viewer_document_state.h"
#include "platform/threading/parallel_visit.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

int32_t BenchPages() {
  return bench::Scaled32(3500, 10);
}

// The one file every case works on, made and read once; empty without LibreOffice.
const std::string& BenchFilePath() {
  static const std::string path = bench::LibreOfficeDocumentPath(BenchPages());
  return path;
}

const std::string& BenchFileBytes() {
  static const std::string bytes =
      BenchFilePath().empty() ? std::string() : test::ReadFile(core::U16(BenchFilePath()));
  return bytes;
}

struct LoadedDocument {
  PDFDocument document;
  LoadedDocument() {
    const std::string& bytes = BenchFileBytes();
    if (bytes.empty()) return;
    core::MemoryStream stream(bytes.data(), bytes.size());
    document.LoadFromStream(stream);
  }
};

void BM_TextOfEveryPage(benchmark::State& state) {
  LoadedDocument loaded;
  if (loaded.document.PageCount() == 0) return state.SkipWithError("LibreOffice is not installed");
  PDFPageTextRanges ranges;
  for (int32_t i = 0; i < loaded.document.PageCount(); ++i)
    ranges.push_back(PDFPageTextRange::Create(i));
  size_t characters = 0;
  for (auto _ : state)
    characters = PDFTextUtils::ConvertToString(ranges, loaded.document.Pages()).size();
  state.counters["characters"] = static_cast<double>(characters);
}
BENCHMARK(BM_TextOfEveryPage)->Unit(benchmark::kMillisecond)->Iterations(2);

// pdftotext of the whole file, or of its first `pages` pages.
void Pdftotext(benchmark::State& state, int32_t pages) {
  const std::string pdftotext = bench::PeerProgram(state, "pdftotext", "pdftotext");
  if (pdftotext.empty()) return;
  const std::string& path = BenchFilePath();
  if (path.empty()) return state.SkipWithError("LibreOffice is not installed");
  test::TempDir dir;
  const std::string output = core::U8(dir.File(u"out.txt"));
  std::vector<std::string> command = {pdftotext, "-q", "-enc", "UTF-8"};
  if (pages > 0) command.insert(command.end(), {"-f", "1", "-l", std::to_string(pages)});
  command.insert(command.end(), {path, output});
  for (auto _ : state) {
    std::string log;
    test::RunProgram(command, log);
  }
}

void BM_PdftotextOfTheSameFile(benchmark::State& state) {
  Pdftotext(state, 0);
}
BENCHMARK(BM_PdftotextOfTheSameFile)->Unit(benchmark::kMillisecond)->Iterations(2);

void ContinuousSearch(benchmark::State& state, const char16_t* word) {
  LoadedDocument loaded;
  if (loaded.document.PageCount() == 0) return state.SkipWithError("LibreOffice is not installed");
  PDFDocumentTextSearchOptions options;
  options.WholeWords = true;
  size_t matches = 0;
  for (auto _ : state) {
    PDFDocumentContinuousTextSearch search;
    search.Find(&loaded.document, word, options, 0);
    matches = search.FoundRanges().size();
  }
  state.counters["matches"] = static_cast<double>(matches);
}

void BM_ContinuousSearchForAWordOnEveryPage(benchmark::State& state) {
  ContinuousSearch(state, u"fox");
}
BENCHMARK(BM_ContinuousSearchForAWordOnEveryPage)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ContinuousSearchForAWordOnTheLastPage(benchmark::State& state) {
  const std::u16string word = core::IntToStr(BenchPages());
  ContinuousSearch(state, word.c_str());
}
BENCHMARK(BM_ContinuousSearchForAWordOnTheLastPage)->Unit(benchmark::kMillisecond)->Iterations(2);

// No recognition ahead on the workers.
struct OnThisThreadOnly {
  OnThisThreadOnly() { platform::threading::SetMultithreadingAllowed(false); }
  ~OnThisThreadOnly() { platform::threading::SetMultithreadingAllowed(true); }
};

void BM_ContinuousSearchForAWordOnEveryPageOnThisThreadOnly(benchmark::State& state) {
  OnThisThreadOnly single;
  ContinuousSearch(state, u"fox");
}
BENCHMARK(BM_ContinuousSearchForAWordOnEveryPageOnThisThreadOnly)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_ContinuousSearchForAWordOnTheLastPageOnThisThreadOnly(benchmark::State& state) {
  OnThisThreadOnly single;
  const std::u16string word = core::IntToStr(BenchPages());
  ContinuousSearch(state, word.c_str());
}
BENCHMARK(BM_ContinuousSearchForAWordOnTheLastPageOnThisThreadOnly)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_HundredFindNextSteps(benchmark::State& state) {
  LoadedDocument loaded;
  if (loaded.document.PageCount() == 0) return state.SkipWithError("LibreOffice is not installed");
  int32_t lastPage = 0;
  for (auto _ : state) {
    PDFDocumentSequentialTextSearch search;
    for (int i = 0; i < 100; ++i)
      lastPage = search.Find(&loaded.document, u"fox", {}, 0).Range.PageIndex;
  }
  state.counters["last page"] = lastPage;
}
BENCHMARK(BM_HundredFindNextSteps)->Unit(benchmark::kMillisecond);

struct LoadedViewer {
  ManualTimerClock clock;
  PDFCustomViewer viewer{clock.Factory()};
  LoadedViewer() {
    const std::string& bytes = BenchFileBytes();
    if (bytes.empty()) return;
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

constexpr int32_t kDraggedPages = 500;

void BM_DragOverFiveHundredPages(benchmark::State& state) {
  LoadedViewer loaded;
  if (!loaded.Loaded()) return state.SkipWithError("LibreOffice is not installed");
  const int32_t last = std::min(kDraggedPages, loaded.viewer.PageCount() - 1);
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

// The pages the drag selects, from the first to the one after the 500 passed over.
void BM_PdftotextOfTheDraggedPages(benchmark::State& state) {
  Pdftotext(state, std::min(kDraggedPages + 1, BenchPages()));
}
BENCHMARK(BM_PdftotextOfTheDraggedPages)->Unit(benchmark::kMillisecond)->Iterations(2);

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
