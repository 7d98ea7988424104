// Content interpretation: every page of a 3,500-page text PDF that LibreOffice writes run
// through the base interpreter (the recognizer's text comes later), one page of 100,000
// path operators, and 1,000,000 content-builder operations.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/libreoffice_document.h"
#include "bench/support/short_run.h"
#include "core/stream.h"
#include "pdf/model/content/command_constructor.h"
#include "pdf/model/content/commands.h"
#include "pdf/model/content/content_interpreter.h"
#include "pdf/model/document.h"
#include "pdf/model/page.h"
#include "pdf/model/resources.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

// Counts what a renderer would paint.
class CountingBenchInterpreter : public PDFCustomCommandInterpreter {
 public:
  int64_t strings = 0;
  int64_t fills = 0;
  void FillPaths(bool) override { ++fills; }

 protected:
  void DrawString(const PDFStringData&) override { ++strings; }
};

PDFExportParameters BenchPageParameters(PDFPage& page) {
  PDFExportParameters parameters;
  parameters.Bounds = page.Bounds();
  return parameters;
}

void BM_InterpretEveryPageOfA3500PageTextFile(benchmark::State& state) {
  const std::string path = bench::LibreOfficeDocumentPath(bench::Scaled32(3500, 10));
  if (path.empty()) {
    state.SkipWithError("LibreOffice is not installed");
    for (auto _ : state) {
    }
    return;
  }
  const std::string bytes = test::ReadFile(core::U16(path));
  int64_t strings = 0;
  for (auto _ : state) {
    PDFDocument document;
    core::MemoryStream stream(bytes.data(), bytes.size());
    document.LoadFromStream(stream);
    strings = 0;
    for (int32_t i = 0; i < document.PageCount(); ++i) {
      PDFPage* page = document.Pages().GetPage(i);
      CountingBenchInterpreter interpreter;
      const PDFExportParameters parameters = BenchPageParameters(*page);
      interpreter.Export(page->GetPageData()->Commands(), parameters);
      strings += interpreter.strings;
      page->PackData();
    }
  }
  state.counters["strings"] = static_cast<double>(strings);
}
BENCHMARK(BM_InterpretEveryPageOfA3500PageTextFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PageOf100000PathOperators(benchmark::State& state) {
  std::string content;
  const int count = bench::Scaled32(100000, 10);
  for (int i = 0; i < count / 4; ++i) {
    const std::string x = std::to_string(i % 500);
    content += x + " 10 m " + x + " 20 l " + x + " 30 40 50 60 70 c f\n";
  }
  PDFCommandList commands;
  commands.Parse({reinterpret_cast<const uint8_t*>(content.data()), content.size()}, nullptr,
                 nullptr);
  PDFExportParameters parameters;
  parameters.Bounds = {0, 800, 600, 0};
  for (auto _ : state) {
    CountingBenchInterpreter interpreter;
    interpreter.Export(commands, parameters);
    benchmark::DoNotOptimize(interpreter.fills);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PageOf100000PathOperators)->Unit(benchmark::kMillisecond);

void BM_Builder1000000Operations(benchmark::State& state) {
  const int count = bench::Scaled32(1000000, 10);
  for (auto _ : state) {
    PDFResources resources(nullptr);
    PDFCommandConstructor builder(&resources);
    for (int i = 0; i < count / 4; ++i) {
      builder.DrawLine({static_cast<float>(i % 100), 1.5f}, {20.25f, static_cast<float>(i % 7)});
      builder.SetLineWidth(0.5 + i % 3);
      builder.FillRectangle(PDFRectangle(0, 0, 10.5f, 20));
      builder.SetColorForNonStrokingOperations(PDFColor({0.25, 0.5, 0.75}));
    }
    benchmark::DoNotOptimize(builder.Commands().size());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Builder1000000Operations)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv::pdf
