// Printing from Docs over a document of 100,000 paragraphs (about 1,000 pages) that our DOCX
// writer keeps and our reader loads: Export to PDF, the print layout alone, every page
// printed to the test print sink and the print preview paged through to the last page;
// beside LibreOffice's conversion of the same DOCX to PDF (QV_BENCH_PEERS=1).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "apps/docs/docs_export_pdf.h"
#include "apps/docs/docs_report_link.h"
#include "apps/docs/print_link.h"
#include "apps/docs/print_preview.h"
#include "bench/support/libreoffice_document.h"
#include "bench/support/long_docx.h"
#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/stream.h"
#include "platform/printing/print_job.h"
#include "platform/ui/views/report_preview_view.h"
#include "tests/support/temp_dir.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/server/format_registration.h"

namespace qv::apps::docs {
namespace {

namespace pp = platform::printing;

int32_t Paragraphs() {
  return static_cast<int32_t>(bench::Scaled(100000, 100));
}

// The long document written once as DOCX into the bench data folder.
std::string LongDocx() {
  return bench::LongDocxPath(Paragraphs());
}

std::unique_ptr<wp::DocumentModel> LoadLongDocx() {
  const std::string path = LongDocx();
  wp::RegisterWordProcessorFormats();
  std::unique_ptr<wp::DocumentModel> model = wp::DocumentModel::CreateNew();
  core::FileStream in(core::U16(path), core::FileMode::OpenRead);
  model->LoadDocument(in, wp::RichTextDocumentFormat::OpenXml, core::U16(path));
  return model;
}

void BM_PrintLayoutOfTheLongDocument(benchmark::State& state) {
  std::unique_ptr<wp::DocumentModel> model = LoadLongDocx();
  PrintLink link(*model);
  for (auto _ : state) {
    link.Invalidate();
    benchmark::DoNotOptimize(&link.Layout());
  }
  state.counters["pages"] = link.PageCount();
}
BENCHMARK(BM_PrintLayoutOfTheLongDocument)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PrintEveryPageToTheSink(benchmark::State& state) {
  std::unique_ptr<wp::DocumentModel> model = LoadLongDocx();
  PrintLink link(*model);
  link.Layout();
  int64_t bytes = 0;
  const pp::PrintSink previous =
      pp::SetPrintSink([&bytes](const core::String& file, const pp::PrintJobOptions&) {
        bytes = static_cast<int64_t>(std::filesystem::file_size(core::U8(file)));
        return true;
      });
  for (auto _ : state) {
    pp::PrintJob job;
    if (!link.Print(job)) {
      state.SkipWithError("the pages were not printed");
      break;
    }
  }
  pp::SetPrintSink(previous);
  state.counters["pages"] = link.PageCount();
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(BM_PrintEveryPageToTheSink)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SofficeConvertsTheLongDocumentToPdf(benchmark::State& state) {
  const std::string docx = LongDocx();
  const std::string program = bench::PeerProgram(state, "soffice", "soffice --convert-to pdf");
  if (program.empty()) return;
  test::TempDir dir;
  const std::string folder = core::U8(dir.Path());
  for (auto _ : state) {
    if (!bench::SofficeConvert(program, docx, "pdf", folder)) {
      state.SkipWithError("soffice wrote no PDF");
      break;
    }
  }
}
BENCHMARK(BM_SofficeConvertsTheLongDocumentToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

// Export to PDF of the long document, read from its DOCX each time as a user's export would
// lay out a document just opened; the file LibreOffice's conversion of the same DOCX writes
// is timed beside it (BM_SofficeConvertsTheLongDocumentToPdf).
void BM_ExportTheLongDocumentToPdf(benchmark::State& state) {
  test::TempDir dir;
  const core::String target = dir.File(u"exported.pdf");
  int32_t pages = 0;
  for (auto _ : state) {
    std::unique_ptr<wp::DocumentModel> model = LoadLongDocx();
    PrintLink link(*model);
    DocsReportLink report(link);
    core::String error;
    if (!ExportDocsToPdfFile(report, target, error)) {
      state.SkipWithError(core::U8(error).c_str());
      break;
    }
    pages = link.PageCount();
  }
  state.counters["pages"] = pages;
  std::error_code failed;
  state.counters["MB"] =
      static_cast<double>(std::filesystem::file_size(core::U8(target), failed)) / 1e6;
}
BENCHMARK(BM_ExportTheLongDocumentToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

// The preview window over the long document: page after page to the last, each drawn as it
// comes into view (a page shown at once, at 100 %).
void BM_PreviewPagesThroughTheLongDocument(benchmark::State& state) {
  std::unique_ptr<wp::DocumentModel> model = LoadLongDocx();
  PrintLink link(*model);
  link.Layout();
  PrintPreviewForm form(link);
  platform::ui::ReportPreviewView& view = form.View();
  view.SetViewportSize(1000, 800);
  form.SetZoomPercent(100);
  const int64_t drawnBefore = view.PagesDrawnCount();
  int64_t steps = 0;
  for (auto _ : state) {
    form.FirstPage();
    while (view.DrawPendingPage()) {
    }
    for (int32_t page = 1; page < view.PageCount(); ++page) {
      form.NextPage();
      while (view.DrawPendingPage()) {
      }
      ++steps;
    }
  }
  state.counters["pages"] = view.PageCount();
  state.counters["pages drawn"] = static_cast<double>(view.PagesDrawnCount() - drawnBefore);
  state.counters["time/page"] = benchmark::Counter(
      static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PreviewPagesThroughTheLongDocument)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace qv::apps::docs
