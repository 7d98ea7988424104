// Printing from the PDF viewer: 200 pages of a 3,500-page text PDF that LibreOffice writes,
// drawn onto the pages of a print job kept as a file, beside pdftocairo -pdf of the same
// pages (the same work: each page drawn as vectors onto a Cairo PDF surface).
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/libreoffice_document.h"
#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/stream.h"
#include "pdf/viewer/viewer_control.h"
#include "pdf/viewer/viewer_printing.h"
#include "platform/printing/print_job.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

int32_t PrintedPages() {
  return bench::Scaled32(200, 10);
}

void BM_Print200PagesToAFile(benchmark::State& state) {
  const std::string path = bench::LibreOfficeDocumentPath(3500);
  if (path.empty()) return state.SkipWithError("LibreOffice is not installed");
  const std::string bytes = test::ReadFile(core::U16(path));
  ManualTimerClock clock;
  PDFCustomViewer viewer(clock.Factory());
  viewer.SetClientSize({1280, 1024});
  viewer.SetRenderContentInBackground(false);
  core::MemoryStream stream(bytes.data(), bytes.size());
  viewer.LoadFromStream(stream);
  test::TempDir dir;
  PDFViewerReportLink link(viewer);
  PDFViewerPrintPages pages;
  pages.Range = PDFViewerPrintRange::prPageRange;
  pages.FromPage = 1;
  pages.ToPage = PrintedPages();
  for (auto _ : state) {
    platform::printing::PrintJob job;
    job.OutputFile = dir.File(u"printed.pdf");
    if (link.Print(job, pages) != PDFViewerPrintResult::prPrinted)
      return state.SkipWithError("the pages were not printed");
  }
  state.counters["pages"] = PrintedPages();
}
BENCHMARK(BM_Print200PagesToAFile)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PdftocairoOfTheSamePages(benchmark::State& state) {
  const std::string path = bench::LibreOfficeDocumentPath(3500);
  if (path.empty()) return state.SkipWithError("LibreOffice is not installed");
  const std::string program = bench::PeerProgram(state, "pdftocairo", "pdftocairo -pdf");
  if (program.empty()) return;
  test::TempDir dir;
  for (auto _ : state) {
    std::string log;
    test::RunProgram({program, "-pdf", "-f", "1", "-l", std::to_string(PrintedPages()), path,
                      core::U8(dir.File(u"printed.pdf"))},
                     log);
  }
}
BENCHMARK(BM_PdftocairoOfTheSamePages)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace qv::pdf
