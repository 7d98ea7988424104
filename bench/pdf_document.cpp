// The PDF document model on a 3,500-page document LibreOffice writes from text: the open
// with the first page's content, beside pdfinfo on the same file; a walk of every page's
// resources and content, beside qpdf --check; moving and deleting 1,000 pages.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/libreoffice_document.h"
#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "pdf/model/document.h"
#include "pdf/model/page.h"
#include "pdf/model/resources.h"
#include "pdf/objects/dictionary.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

const std::string& DocumentPath() {
  static const std::string path = bench::LibreOfficeDocumentPath(3500);
  return path;
}

const std::string& DocumentBytes() {
  static const std::string bytes =
      DocumentPath().empty() ? std::string() : test::ReadFile(core::U16(DocumentPath()));
  return bytes;
}

// Opened from the file, as the viewer and pdfinfo open it.
void LoadBenchDocument(PDFDocument& document) {
  document.LoadFromFile(core::U16(DocumentPath()));
}

// The open alone, as pdfinfo's time is its open (its exit frees nothing); closing the
// document is timed apart, as "close_ms".
void BM_OpenWithFirstPageContent(benchmark::State& state) {
  if (DocumentBytes().empty()) return state.SkipWithError("LibreOffice could not make the file");
  double closeSeconds = 0;
  for (auto _ : state) {
    auto document = std::make_unique<PDFDocument>();
    LoadBenchDocument(*document);
    benchmark::DoNotOptimize(document->Pages().GetPage(0)->GetPageData()->Commands().Count());
    state.counters["pages"] = document->PageCount();
    state.PauseTiming();
    const auto start = std::chrono::steady_clock::now();
    document.reset();
    closeSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.ResumeTiming();
  }
  state.counters["close_ms"] = 1000 * closeSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OpenWithFirstPageContent)->Unit(benchmark::kMillisecond);

// The peer of the open: pdfinfo reads the file and its page tree.
void BM_PdfinfoOnTheSameFile(benchmark::State& state) {
  const std::string pdfinfo = bench::PeerProgram(state, "pdfinfo", "pdfinfo");
  if (pdfinfo.empty()) return;
  if (DocumentBytes().empty()) return state.SkipWithError("LibreOffice could not make the file");
  for (auto _ : state) {
    std::string log;
    test::RunProgram({pdfinfo, DocumentPath()}, log);
  }
}
BENCHMARK(BM_PdfinfoOnTheSameFile)->Unit(benchmark::kMillisecond);

void BM_WalkAllPagesResourcesAndContent(benchmark::State& state) {
  if (DocumentBytes().empty()) return state.SkipWithError("LibreOffice could not make the file");
  PDFDocument document;
  LoadBenchDocument(document);
  const int32_t pages = bench::Scaled32(document.PageCount());
  for (auto _ : state) {
    int64_t commands = 0;
    for (int32_t i = 0; i < pages; ++i) {
      PDFPage* page = document.Pages().GetPage(i);
      if (PDFResources* resources = page->GetResources())
        for (PDFNamedObjectList* list :
             {&resources->Fonts(), &resources->GraphicsStateParametersList(),
              &resources->XObjects(), &resources->ColorSpaces(), &resources->Patterns(),
              &resources->Shadings()})
          list->Enum(
              [](const core::String&, PDFObject* object) { benchmark::DoNotOptimize(object); });
      commands += page->GetPageData()->Commands().GetCommandCount();
      page->PackData();
    }
    state.counters["commands"] = static_cast<double>(commands);
  }
}
BENCHMARK(BM_WalkAllPagesResourcesAndContent)->Unit(benchmark::kMillisecond);

// The peer of the walk: qpdf --check reads every object and decodes every stream.
void BM_QpdfCheckOnTheSameFile(benchmark::State& state) {
  const std::string qpdf = bench::PeerProgram(state, "qpdf", "qpdf --check");
  if (qpdf.empty()) return;
  if (DocumentBytes().empty()) return state.SkipWithError("LibreOffice could not make the file");
  for (auto _ : state) {
    std::string log;
    test::RunProgram({qpdf, "--check", DocumentPath()}, log);
  }
}
BENCHMARK(BM_QpdfCheckOnTheSameFile)->Unit(benchmark::kMillisecond);

void BM_MoveThousandPages(benchmark::State& state) {
  if (DocumentBytes().empty()) return state.SkipWithError("LibreOffice could not make the file");
  PDFDocument document;
  LoadBenchDocument(document);
  std::vector<int32_t> indexes;
  for (int32_t i = 0; i < 1000 && i * 3 < document.PageCount(); ++i) indexes.push_back(i * 3);
  for (auto _ : state) document.Pages().MovePages(indexes, 1);
}
BENCHMARK(BM_MoveThousandPages)->Unit(benchmark::kMillisecond);

void BM_DeleteThousandPages(benchmark::State& state) {
  if (DocumentBytes().empty()) return state.SkipWithError("LibreOffice could not make the file");
  std::unique_ptr<PDFDocument> document;
  for (auto _ : state) {
    state.PauseTiming();
    document = std::make_unique<PDFDocument>();
    LoadBenchDocument(*document);
    state.ResumeTiming();
    PDFPageList& pages = document->Pages();
    for (int32_t i = 0; i < 1000 && pages.Count() > 0; ++i) pages.Delete((i * 7) % pages.Count());
  }
}
BENCHMARK(BM_DeleteThousandPages)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace qv::pdf
