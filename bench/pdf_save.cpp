// Saving: a 3,500-page text PDF that LibreOffice writes, loaded, one page rotated and the
// whole document written to a file, beside qpdf copying the same file in the same run.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/libreoffice_document.h"
#include "bench/support/short_run.h"
#include "core/stream.h"
#include "pdf/model/document.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

void BM_RotateOnePageAndSaveA3500PageFile(benchmark::State& state) {
  const std::string path = bench::LibreOfficeDocumentPath(bench::Scaled32(3500, 10));
  if (path.empty()) return state.SkipWithError("LibreOffice is not installed");
  test::TempDir dir;
  const core::String output = dir.File(u"saved.pdf");
  for (auto _ : state) {
    PDFDocument document;
    document.LoadFromFile(core::U16(path));
    document.Pages().GetPage(0)->Rotate(90);
    document.SaveToFile(output);
  }
  state.counters["bytes"] = static_cast<double>(test::ReadFile(output).size());
}
BENCHMARK(BM_RotateOnePageAndSaveA3500PageFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peer: qpdf reading and writing the same file.
void BM_QpdfCopyOfTheSameFile(benchmark::State& state) {
  const std::string path = bench::LibreOfficeDocumentPath(bench::Scaled32(3500, 10));
  if (path.empty()) return state.SkipWithError("LibreOffice is not installed");
  if (test::FindProgram("qpdf").empty()) return state.SkipWithError("no qpdf");
  test::TempDir dir;
  const std::string output = core::U8(dir.File(u"copy.pdf"));
  for (auto _ : state) {
    std::string log;
    test::RunProgram({"qpdf", path, output}, log);
  }
}
BENCHMARK(BM_QpdfCopyOfTheSameFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace qv::pdf
