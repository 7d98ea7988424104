// Content interpretation: every page of a 3,500-page text PDF that LibreOffice writes run
// through the base interpreter, recognized with each page's text converted and taken as
// the text of a selection of every page, beside pdftotext of the same file; one page of
// 100,000 path operators, 1,000,000 content-builder operations and 1,000,000 hit tests on
// a dense page.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/libreoffice_document.h"
#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/stream.h"
#include "pdf/model/content/command_constructor.h"
#include "pdf/model/content/commands.h"
#include "pdf/model/content/content_interpreter.h"
#include "pdf/model/content/content_recognizer.h"
#include "pdf/model/document.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/resources.h"
#include "pdf/model/text/recognized_text.h"
#include "tests/support/run_program.h"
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

// Recognition of the same pages with each page's text converted, as a text search or a
// copy of the page would ask for it.
void BM_RecognizeEveryPageOfA3500PageTextFile(benchmark::State& state) {
  const std::string path = bench::LibreOfficeDocumentPath(bench::Scaled32(3500, 10));
  if (path.empty()) return state.SkipWithError("LibreOffice is not installed");
  const std::string bytes = test::ReadFile(core::U16(path));
  int64_t characters = 0;
  for (auto _ : state) {
    PDFDocument document;
    core::MemoryStream stream(bytes.data(), bytes.size());
    document.LoadFromStream(stream);
    characters = 0;
    for (int32_t i = 0; i < document.PageCount(); ++i) {
      PDFPage* page = document.Pages().GetPage(i);
      Ref<PDFRecognizedContent> content =
          page->CreateRecognizedContent({PDFRecognitionObject::rmText});
      characters +=
          static_cast<int64_t>(PDFRecognizedTextUtils::ConvertToString(
                                   PDFPageTextPosition::Create(1, 0),
                                   PDFPageTextPosition::Create(1 << 30, -1), content->TextLines())
                                   .size());
      page->PackData();
    }
  }
  state.counters["characters"] = static_cast<double>(characters);
}
BENCHMARK(BM_RecognizeEveryPageOfA3500PageTextFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// The text of the whole document as a selection of every page gives it (the copy of a
// selection of all pages): the pages ahead are recognized on the workers meanwhile.
void BM_WholeDocumentTextOfA3500PageTextFile(benchmark::State& state) {
  const std::string path = bench::LibreOfficeDocumentPath(bench::Scaled32(3500, 10));
  if (path.empty()) return state.SkipWithError("LibreOffice is not installed");
  const std::string bytes = test::ReadFile(core::U16(path));
  int64_t characters = 0;
  for (auto _ : state) {
    PDFDocument document;
    core::MemoryStream stream(bytes.data(), bytes.size());
    document.LoadFromStream(stream);
    PDFPageTextRanges ranges;
    for (int32_t i = 0; i < document.PageCount(); ++i)
      ranges.push_back(PDFPageTextRange::Create(i));
    characters =
        static_cast<int64_t>(PDFTextUtils::ConvertToString(ranges, document.Pages()).size());
  }
  state.counters["characters"] = static_cast<double>(characters);
}
BENCHMARK(BM_WholeDocumentTextOfA3500PageTextFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peer: pdftotext of the same file to a text file.
void BM_PdftotextOfTheSameFile(benchmark::State& state) {
  const std::string pdftotext = bench::PeerProgram(state, "pdftotext", "pdftotext");
  if (pdftotext.empty()) return;
  const std::string path = bench::LibreOfficeDocumentPath(bench::Scaled32(3500, 10));
  if (path.empty()) return state.SkipWithError("LibreOffice is not installed");
  test::TempDir dir;
  const std::string output = core::U8(dir.File(u"out.txt"));
  for (auto _ : state) {
    std::string log;
    test::RunProgram({pdftotext, "-q", "-enc", "UTF-8", path, output}, log);
  }
}
BENCHMARK(BM_PdftotextOfTheSameFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// 1,000,000 hit tests on a page of 60 lines of 12 words each.
void BM_HitTestsOnADensePage(benchmark::State& state) {
  std::string content;
  for (int line = 0; line < 60; ++line) {
    content += "BT /F1 9 Tf 20 " + std::to_string(780 - 12 * line) + " Td (";
    for (int word = 0; word < 12; ++word) content += "word" + std::to_string(word) + " ";
    content += ") Tj ET\n";
  }
  const std::string pdf =
      "%PDF-1.7\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n2 0 obj << /Type /Pages "
      "/Kids [3 0 R] /Count 1 >> endobj\n3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 "
      "612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >> endobj\n4 0 obj << "
      "/Length " +
      std::to_string(content.size()) + " >> stream\n" + content +
      "\nendstream endobj\n5 0 obj << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> "
      "endobj\ntrailer << /Root 1 0 R >>\n%%EOF\n";
  PDFDocument document;
  core::MemoryStream stream(pdf.data(), pdf.size());
  document.LoadFromStream(stream);
  Ref<PDFRecognizedContent> recognized =
      document.Pages().GetPage(0)->CreateRecognizedContent({PDFRecognitionObject::rmText});
  const PDFTextLineList& lines = recognized->TextLines();
  const int count = bench::Scaled32(1000000, 10);
  int64_t found = 0;
  for (auto _ : state) {
    found = 0;
    for (int i = 0; i < count; ++i) {
      const core::PointF point{float(20 + (i * 7) % 560), float(60 + (i * 13) % 730)};
      found += lines.FindStartTextPosition(0, point, {2, 2}).IsValid();
    }
  }
  state.counters["lines"] = static_cast<double>(lines.Count());
  state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(BM_HitTestsOnADensePage)->Unit(benchmark::kMillisecond);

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
