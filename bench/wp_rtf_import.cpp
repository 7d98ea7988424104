// The RTF reader at scale: a 100,000-paragraph document with fonts, colours and code-page
// escapes; 50 MB of tokens in a skipped group; 1,000,000 sibling groups; 10 MB of escapes in
// code pages 1251 and 932; groups nested to the depth cap. With QV_BENCH_PEERS=1 LibreOffice
// converts the same 100,000-paragraph file to text in the same run and the ratio to our load
// is given (LibreOffice starts slowly, so the brief runs leave it out).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/short_run.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "tests/support/run_program.h"
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/formats/server/format_registration.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace {

using namespace qv::wp;

void RegisterRtfBenchFormatsOnce() {
  static const bool done = [] {
    RegisterWordProcessorFormats();
    return true;
  }();
  (void)done;
}

const char* kRtfBenchHeader =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0"
    "{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}{\\f1\\fswiss\\fcharset204 Arial;}"
    "{\\f2\\fmodern\\fcharset128 MS Gothic;}}"
    "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\n";

// Paragraphs of English text with a Cyrillic word in a font of its own (escaped in 1251),
// a Japanese word (escaped in 932) and a coloured, bold stretch.
std::string DocumentOfParagraphs(int32_t paragraphs) {
  std::string rtf = kRtfBenchHeader;
  rtf.reserve(static_cast<size_t>(paragraphs) * 160);
  for (int32_t i = 0; i < paragraphs; ++i) {
    rtf += "\\pard\\plain\\f0\\fs24 Paragraph ";
    rtf += std::to_string(i);
    rtf +=
        " of a long document with {\\f1 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2} and "
        "{\\f2 \\'93\\'fa\\'96\\'7b} words, {\\cf2\\b coloured text} again.\\par\n";
  }
  rtf += "}";
  return rtf;
}

struct RtfBenchFigures {
  double OurLoadSeconds = 0;
};

RtfBenchFigures& Figures() {
  static RtfBenchFigures figures;
  return figures;
}

int32_t ParagraphsOfBenchDocument() {
  return qv::bench::Scaled32(100'000);
}

const std::string& BenchDocument() {
  static const std::string rtf = DocumentOfParagraphs(ParagraphsOfBenchDocument());
  return rtf;
}

void LoadRtf(const std::string& rtf) {
  RegisterRtfBenchFormatsOnce();
  auto model = DocumentModel::CreateNew();
  RtfDocumentImporterOptions options;
  qv::core::MemoryStream stream(rtf.data(), rtf.size());
  RtfImporter importer(model.get(), &options);
  importer.Import(stream);
  benchmark::DoNotOptimize(model->MainPieceTable()->Paragraphs().Count());
}

void BM_LoadDocumentOfParagraphs(benchmark::State& state) {
  const std::string& rtf = BenchDocument();
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    LoadRtf(rtf);
    Figures().OurLoadSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["paragraphs"] = ParagraphsOfBenchDocument();
  state.counters["MB"] = static_cast<double>(rtf.size()) / 1e6;
}
BENCHMARK(BM_LoadDocumentOfParagraphs)->Unit(benchmark::kMillisecond)->Iterations(2);

// Control words, symbols, escapes and text in a skipped group: the tokenizer and the keyword
// lookups alone.
void BM_TokeniseSkippedGroup(benchmark::State& state) {
  const size_t target = qv::bench::ShortRun() ? 5'000'000 : 50'000'000;
  std::string rtf = "{\\rtf1{\\*\\qvbenchskipped ";
  const std::string chunk =
      "\\b\\i0\\fs24\\cf2\\lang1049 some words of text \\'41\\'e9 and {nested \\ul groups}\\par\n";
  while (rtf.size() < target) rtf += chunk;
  rtf += "}x}";
  for (auto _ : state) LoadRtf(rtf);
  state.counters["MB"] = static_cast<double>(rtf.size()) / 1e6;
}
BENCHMARK(BM_TokeniseSkippedGroup)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SiblingGroups(benchmark::State& state) {
  const int32_t groups = qv::bench::Scaled32(1'000'000);
  std::string rtf = "{\\rtf1 ";
  for (int32_t i = 0; i < groups; ++i) rtf += "{x}";
  rtf += "}";
  for (auto _ : state) LoadRtf(rtf);
  state.counters["groups"] = groups;
}
BENCHMARK(BM_SiblingGroups)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_EscapesInCodePage(benchmark::State& state) {
  const bool japanese = state.range(0) == 932;
  const size_t target = qv::bench::ShortRun() ? 1'000'000 : 10'000'000;
  std::string rtf = japanese ? "{\\rtf1\\ansicpg932 " : "{\\rtf1\\ansicpg1251 ";
  // 64 characters a paragraph, two escapes a Japanese character.
  const std::string escape = japanese ? "\\'82\\'a0" : "\\'c0";
  std::string paragraph;
  for (int i = 0; i < 64; ++i) paragraph += escape;
  paragraph += "\\par\n";
  while (rtf.size() < target) rtf += paragraph;
  rtf += "}";
  for (auto _ : state) LoadRtf(rtf);
  state.counters["MB"] = static_cast<double>(rtf.size()) / 1e6;
}
BENCHMARK(BM_EscapesInCodePage)->Arg(1251)->Arg(932)->Unit(benchmark::kMillisecond)->Iterations(2);

// Groups nested to just below the depth cap, 100 times over.
void BM_NestingToTheCap(benchmark::State& state) {
  const int32_t repeats = qv::bench::Scaled32(100);
  std::string rtf = "{\\rtf1 ";
  for (int32_t r = 0; r < repeats; ++r) {
    rtf += std::string(static_cast<size_t>(kMaxRtfGroupDepth - 2), '{');
    rtf += "x";
    rtf += std::string(static_cast<size_t>(kMaxRtfGroupDepth - 2), '}');
  }
  rtf += "}";
  for (auto _ : state) LoadRtf(rtf);
  state.counters["depth"] = kMaxRtfGroupDepth - 1;
}
BENCHMARK(BM_NestingToTheCap)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_LibreOfficeRtfToText(benchmark::State& state) {
  const char* peers = std::getenv("QV_BENCH_PEERS");
  const std::string soffice = qv::test::FindProgram("soffice");
  if (!peers || std::string(peers) != "1" || soffice.empty()) {
    state.SkipWithError("LibreOffice left out (set QV_BENCH_PEERS=1 with soffice installed)");
    for (auto _ : state) {
    }
    return;
  }
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qv-bench-wp-rtf";
  std::filesystem::create_directories(dir / "out");
  const std::string input = (dir / "big.rtf").string();
  qv::core::WriteFileAtomic(qv::core::U16(input), std::string_view(BenchDocument()));
  const std::string profile = "-env:UserInstallation=file://" + (dir / "profile").string();
  std::string output;
  // The first start creates LibreOffice's profile; it is not timed.
  qv::test::RunProgram({soffice, profile, "--headless", "--version"}, output);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    qv::test::RunProgram({soffice, profile, "--headless", "--convert-to",
                          "txt:Text (encoded):UTF8,LF", "--outdir", (dir / "out").string(), input},
                         output);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  std::filesystem::remove_all(dir);
  if (Figures().OurLoadSeconds > 0) {
    state.counters["ours_load_s"] = Figures().OurLoadSeconds;
    state.counters["ratio"] = seconds / Figures().OurLoadSeconds;
  }
}
BENCHMARK(BM_LibreOfficeRtfToText)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
