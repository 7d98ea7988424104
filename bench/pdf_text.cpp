// Content interpretation: every page of a 3,500-page text PDF that LibreOffice writes run
// through the base interpreter, recognized with each page's text converted and taken as
// the text of a selection of every page, beside pdftotext of the same file; the whole text
// of a dense 3,574-page PDF that LibreOffice makes from a flat ODT, as whole processes
// (this program with --text-of, pdftotext and mutool draw -F txt, in alternating runs); one
// page of 100,000 path operators, 1,000,000 content-builder operations and 1,000,000 hit
// tests on a dense page.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/bench_main.h"
#include "bench/support/libreoffice_document.h"
#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/file_utils.h"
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
  // Both counters start at zero with a new object and are never reset, so the callers make a fresh
  // interpreter for a page or an iteration and read the counters after Export.
  int64_t strings = 0;
  int64_t fills = 0;
  // Nothing is painted: the flag is ignored and one call adds one, so the measured time is that of
  // interpreting the commands and not of drawing.
  void FillPaths(bool) override { ++fills; }

 protected:
  void DrawString(const PDFStringData&) override { ++strings; }
};

// Takes the export bounds from the page itself; the other parameters keep their defaults.
PDFExportParameters BenchPageParameters(PDFPage& page) {
  PDFExportParameters parameters;
  parameters.Bounds = page.Bounds();
  return parameters;
}

// Reads the file into memory before the timed loop, then loads it anew in each iteration, so the
// time covers loading, parsing and interpretation but not disk access.
void BM_InterpretEveryPageOfA3500PageTextFile(benchmark::State& state) {
  const std::string path = bench::LibreOfficeDocumentPath(bench::Scaled32(3500, 10));
  if (path.empty()) {
    state.SkipWithError("LibreOffice is not installed");
    // After SkipWithError the library ends this loop before its first pass, so the empty body
    // never runs.
    for (auto _ : state) {
    }
    return;
  }
  const std::string bytes = test::ReadFile(core::U16(path));
  int64_t strings = 0;
  for (auto _ : state) {
    // A document made inside the loop starts without pages parsed by an earlier iteration; one
    // kept outside would let later runs reuse that work.
    PDFDocument document;
    core::MemoryStream stream(bytes.data(), bytes.size());
    document.LoadFromStream(stream);
    // Reset in each iteration, so the counter reports the strings of one pass over the file and
    // not the sum of three.
    strings = 0;
    for (int32_t i = 0; i < document.PageCount(); ++i) {
      PDFPage* page = document.Pages().GetPage(i);
      CountingBenchInterpreter interpreter;
      const PDFExportParameters parameters = BenchPageParameters(*page);
      interpreter.Export(page->GetPageData()->Commands(), parameters);
      strings += interpreter.strings;
      // Comes last in the pass, once the page's commands have been interpreted and the count
      // taken; nothing below uses the page again.
      page->PackData();
    }
  }
  state.counters["strings"] = static_cast<double>(strings);
}
// The iteration count is fixed because one pass already covers the whole file; the library would
// otherwise choose the number of repeats by time.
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
      // The end position is an upper bound, 1 << 30 = 1,073,741,824, and not a count taken from
      // the page, so the same pair of positions serves a page of any length.
      characters +=
          static_cast<int64_t>(PDFRecognizedTextUtils::ConvertToString(
                                   PDFPageTextPosition::Create(1, 0),
                                   PDFPageTextPosition::Create(1 << 30, -1), content->TextLines())
                                   .size());
      // The recognized content is still held here and is released at the end of the pass, after
      // this call; its text has already been converted and counted.
      page->PackData();
    }
  }
  state.counters["characters"] = static_cast<double>(characters);
}
BENCHMARK(BM_RecognizeEveryPageOfA3500PageTextFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// The text of the whole document as a selection of every page gives it (the copy of a
// selection of all pages): the pages ahead are recognized on the workers meanwhile.
void BM_WholeDocumentTextOfA3500PageTextFile(benchmark::State& state) {
  // The same file and page count as in the two benchmarks above, so that their times can be set
  // side by side.
  const std::string path = bench::LibreOfficeDocumentPath(bench::Scaled32(3500, 10));
  if (path.empty()) return state.SkipWithError("LibreOffice is not installed");
  const std::string bytes = test::ReadFile(core::U16(path));
  int64_t characters = 0;
  for (auto _ : state) {
    PDFDocument document;
    core::MemoryStream stream(bytes.data(), bytes.size());
    document.LoadFromStream(stream);
    // The ranges are built within the timed loop from the page count of the document just loaded,
    // one range per page in page order. Their cost is part of the result.
    PDFPageTextRanges ranges;
    for (int32_t i = 0; i < document.PageCount(); ++i)
      ranges.push_back(PDFPageTextRange::Create(i));
    // Joins the text of the ranges into one string in memory. The counter is the size of that
    // string, with no conversion to UTF-8 in the measured time.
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
  // Declared outside the loop, so the folder outlives the runs and each run writes to the same
  // output path. Making the folder is not timed.
  test::TempDir dir;
  const std::string output = core::U8(dir.File(u"out.txt"));
  for (auto _ : state) {
    std::string log;
    test::RunProgram({pdftotext, "-q", "-enc", "UTF-8", path, output}, log);
  }
}
BENCHMARK(BM_PdftotextOfTheSameFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// A flat ODT of `pages` full pages of running text (a heading and nine paragraphs of 60
// words each, some bold, accented letters and numbers among them) converted to PDF by
// LibreOffice once and kept in the bench data folder; empty when it could not be made.
std::string DenseDocumentPath(int32_t pages) {
  // The file name carries the page count, as in libreoffice_dense_text_3574.pdf, so a short run
  // and a full run keep separate files. It says nothing of the content: after a change to the text
  // made below, an existing PDF is still returned until it is removed or the name is changed.
  const std::string folder = bench::BenchDataFolder();
  const std::string name = "libreoffice_dense_text_" + std::to_string(pages);
  const std::string pdf = folder + "/" + name + ".pdf";
  if (std::filesystem::exists(pdf)) return pdf;
  static const char* const kWords[] = {"the",
                                       "quick",
                                       "brown",
                                       "fox",
                                       "jumps",
                                       "over",
                                       "lazy",
                                       "dog",
                                       "while",
                                       "seven",
                                       "bold",
                                       "wizards",
                                       "quietly",
                                       "judge",
                                       "each",
                                       "vexing",
                                       "problem",
                                       "of",
                                       "large",
                                       "documents",
                                       "and",
                                       "their",
                                       "many",
                                       "pages,",
                                       "numbers",
                                       "like",
                                       "1,234.56",
                                       "or",
                                       "42%",
                                       "stay;",
                                       "caf\xc3\xa9",
                                       "na\xc3\xafve",
                                       "\xc3\x98resund",
                                       "Stra\xc3\x9f"
                                       "e",
                                       "\xc3\xbc"
                                       "ber"};
  // Style PB starts a new page before its paragraph and style B makes a span bold; the loops below
  // refer to both by name. Words are put into the XML without escaping, so a word added to the
  // list must not contain an ampersand or a less-than sign.
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
      "office:version=\"1.3\" office:mimetype=\"application/vnd.oasis.opendocument.text\">"
      "<office:automatic-styles><style:style style:name=\"PB\" style:family=\"paragraph\">"
      "<style:paragraph-properties fo:break-before=\"page\"/></style:style>"
      "<style:style style:name=\"B\" style:family=\"text\"><style:text-properties "
      "fo:font-weight=\"bold\"/></style:style></office:automatic-styles><office:body>"
      "<office:text>";
  // A fixed start value gives the same text on every machine, which keeps results from different
  // runs comparable.
  uint32_t seed = 1;
  for (int32_t page = 1; page <= pages; ++page) {
    // The page break belongs to this heading paragraph, so each pass of the loop begins on a new
    // page whatever the length of the text before it.
    xml += "<text:p text:style-name=\"PB\">Page " + std::to_string(page) + "</text:p>";
    for (int paragraph = 1; paragraph <= 9; ++paragraph) {
      xml += "<text:p>" + std::to_string(paragraph) + ".";
      for (int word = 0; word < 60; ++word) {
        // A linear congruential step: the unsigned product wraps modulo 2 to the 32nd and the mask
        // keeps 31 bits. From seed 1 the first value is 1103527590.
        seed = (seed * 1103515245u + 12345u) & 0x7FFFFFFFu;
        // The low bits of such a generator repeat quickly, so the index comes from the higher
        // ones: 1103527590 >> 16 is 16838, and 16838 % 35 is 3, which picks "fox". The last two
        // words of the list are split into two literals because a hex escape takes in all hex
        // digits that follow, and "e" and "b" are hex digits.
        const char* text = kWords[(seed >> 16) % std::size(kWords)];
        xml += ' ';
        // The same generator value decides on bold, so a word costs one step. About one word in 23
        // is bold; for the first word 4310654 % 23 is 17, so "fox" stays plain.
        if ((seed >> 8) % 23 == 0)
          xml += std::string("<text:span text:style-name=\"B\">") + text + "</text:span>";
        else
          xml += text;
      }
      xml += ".</text:p>";
    }
  }
  xml += "</office:text></office:body></office:document>";
  const std::string source = folder + "/" + name + ".fodt";
  // The source shares its base name with the PDF looked for, since LibreOffice names the converted
  // file after its input.
  core::WriteFileAtomic(core::U16(source), xml);
  bench::ConvertToPdfWithLibreOffice(source, folder);
  // Success is judged by whether the PDF now exists, so a failed conversion gives an empty path
  // and the caller skips its benchmark.
  return std::filesystem::exists(pdf) ? pdf : std::string();
}

// What this program does when run with --text-of: the whole text of a PDF file, as the
// copy of a selection of every page gives it, written to a file in UTF-8.
int WriteWholeDocumentText(const char* input, const char* output) {
  // A standard exception from loading, converting or writing ends as a message on stderr and exit
  // code 1, which the benchmark that starts this process reports as a failure.
  try {
    PDFDocument document;
    document.LoadFromFile(core::U16(input));
    PDFPageTextRanges ranges;
    ranges.reserve(static_cast<size_t>(document.PageCount()));
    for (int32_t i = 0; i < document.PageCount(); ++i)
      ranges.push_back(PDFPageTextRange::Create(i));
    core::WriteFileAtomic(core::U16(output),
                          core::U8(PDFTextUtils::ConvertToString(ranges, document.Pages())));
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
}

// Filled by the Setup hook at the end of the file and read by the process benchmark to start this
// program again. It must be set before that benchmark builds its command.
std::string& SelfPath() {
  static std::string path;
  return path;
}

// User plus system time of the child processes that have ended and been waited for, as a running
// total. Only the difference of two calls is of use, and it belongs to one program only if no
// other child ends in between. For example, 2 s and 250,000 µs user with 1 s and 500,000 µs system
// give 3.75.
double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Takes the values by copy because it sorts them, so the caller's order stays. An even count
// averages the two middle values: 4, 1, 3, 2 gives 2.5, and an empty list gives 0.
double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The whole text of the dense file as whole processes: this program, pdftotext and mutool
// (with QV_BENCH_PEERS=1) one after another in each iteration, so that each round sees the
// same load; the counters are the medians of wall and CPU seconds and our time over each
// peer's.
void BM_WholeTextOfA3574PagePdfAsProcesses(benchmark::State& state) {
  const std::string path = DenseDocumentPath(bench::Scaled32(3574, 10));
  if (path.empty()) return state.SkipWithError("LibreOffice is not installed");
  // A peer with an empty path is left out of the list below and the benchmark still runs with the
  // others.
  const std::string pdftotext = bench::PeerPath("pdftotext");
  const std::string mutool = bench::PeerPath("mutool");
  test::TempDir dir;
  const std::string output = core::U8(dir.File(u"out.txt"));
  // One program with its full command line; wall and cpu gain one entry per round, at the same
  // index for the same run.
  struct Contender {
    const char* name;
    std::vector<std::string> command;
    std::vector<double> wall, cpu;
  };
  std::vector<Contender> contenders;
  // Our program must stay the first entry: the ratios at the end take the front of the list as
  // their base.
  contenders.push_back({"ours", {SelfPath(), "--text-of", path, output}, {}, {}});
  if (!pdftotext.empty())
    contenders.push_back({"pdftotext", {pdftotext, "-q", "-enc", "UTF-8", path, output}, {}, {}});
  if (!mutool.empty())
    contenders.push_back(
        {"mutool", {mutool, "draw", "-q", "-F", "txt", "-o", output, path}, {}, {}});
  for (auto _ : state) {
    for (Contender& contender : contenders) {
      std::string log;
      // CPU time is read before the wall clock starts and again after it stops, so the getrusage
      // calls do not count as wall time.
      const double cpu0 = ChildrenCpuSeconds();
      const auto t0 = std::chrono::steady_clock::now();
      // One failing program ends the whole benchmark with its log as the message, and no medians
      // are reported, since the rounds would no longer compare the same set.
      if (test::RunProgram(contender.command, log) != 0) {
        state.SkipWithError((std::string(contender.name) + " failed: " + log).c_str());
        return;
      }
      contender.wall.push_back(
          std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
      contender.cpu.push_back(ChildrenCpuSeconds() - cpu0);
    }
  }
  const double ours = Median(contenders.front().wall);
  for (const Contender& contender : contenders) {
    const std::string name = contender.name;
    state.counters[name + "_s"] = Median(contender.wall);
    state.counters[name + "_cpu_s"] = Median(contender.cpu);
    // The address comparison leaves out our own entry and the second test avoids a division by
    // zero. With 2 s for ours and 4 s for a peer the ratio is 0.5, so below 1 means that this
    // program is faster.
    if (&contender != &contenders.front() && Median(contender.wall) > 0)
      state.counters["ours_over_" + name] = ours / Median(contender.wall);
  }
}
// With five rounds the median is the third of the sorted times, so one or two slow rounds do not
// move it far.
BENCHMARK(BM_WholeTextOfA3574PagePdfAsProcesses)->Unit(benchmark::kMillisecond)->Iterations(5);

// 1,000,000 hit tests on a page of 60 lines of 12 words each.
void BM_HitTestsOnADensePage(benchmark::State& state) {
  // Baselines run from 780 for the first line down to 780 - 12 * 59 = 72 for the last, 12 units
  // apart with a 9-unit font, so the lines stay within the page height of 792.
  std::string content;
  for (int line = 0; line < 60; ++line) {
    content += "BT /F1 9 Tf 20 " + std::to_string(780 - 12 * line) + " Td (";
    for (int word = 0; word < 12; ++word) content += "word" + std::to_string(word) + " ";
    content += ") Tj ET\n";
  }
  // The file is written without a cross-reference table, so no byte offsets have to be kept right
  // when the text changes. Only /Length depends on the content, and it is computed here.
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
  // Recognition happens once, before the loop, so the time covers only the lookups in the finished
  // lines.
  Ref<PDFRecognizedContent> recognized =
      document.Pages().GetPage(0)->CreateRecognizedContent({PDFRecognitionObject::rmText});
  const PDFTextLineList& lines = recognized->TextLines();
  const int count = bench::Scaled32(1000000, 10);
  int64_t found = 0;
  for (auto _ : state) {
    found = 0;
    for (int i = 0; i < count; ++i) {
      // Spreads the points over the page in a fixed order: x runs from 20 to 573 in steps of 7 and
      // y takes values from 60 to 789. For i = 100 the point is (160, 630). The largest product,
      // 999,999 * 13, fits in an int.
      const core::PointF point{float(20 + (i * 7) % 560), float(60 + (i * 13) % 730)};
      // Adds 1 for a valid position and 0 for a miss. The sum ends in a counter, which also keeps
      // the calls from being optimized away.
      found += lines.FindStartTextPosition(0, point, {2, 2}).IsValid();
    }
  }
  state.counters["lines"] = static_cast<double>(lines.Count());
  state.counters["found"] = static_cast<double>(found);
}
// One iteration makes a million tests at full size, so a result in milliseconds reads directly as
// nanoseconds per test.
BENCHMARK(BM_HitTestsOnADensePage)->Unit(benchmark::kMillisecond);

// A round writes four operators (m, l, c and f), so 100,000 operators take 25,000 rounds, and each
// round fills one path. Parsing is done once before the loop; only interpretation is timed.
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
  // There is no page to take bounds from here, so they are given by hand.
  parameters.Bounds = {0, 800, 600, 0};
  for (auto _ : state) {
    CountingBenchInterpreter interpreter;
    interpreter.Export(commands, parameters);
    benchmark::DoNotOptimize(interpreter.fills);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PageOf100000PathOperators)->Unit(benchmark::kMillisecond);

// Counts calls to the builder and not the commands they produce: four calls a round, so 250,000
// rounds at full size.
void BM_Builder1000000Operations(benchmark::State& state) {
  const int count = bench::Scaled32(1000000, 10);
  for (auto _ : state) {
    // New for each iteration, so commands and resources do not pile up between runs. The builder
    // holds a pointer to the resources, so they are declared first and destroyed last.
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

namespace {
// The initializer registers the hooks before main runs, and the constant itself is never read.
// Setup resolves /proc/self/exe to a real path at once, because that link names whichever process
// reads it.
[[maybe_unused]] const bool kProgramHooks = qv::bench::SetProgramHooks({
    .Command = [](int argc, char** argv) -> std::optional<int> {
      // Four arguments are the program, the switch, the input and the output, in the order in
      // which the process benchmark passes them. The returned value is the exit code; any other
      // command line gives an empty result.
      if (argc == 4 && std::strcmp(argv[1], "--text-of") == 0)
        return qv::pdf::WriteWholeDocumentText(argv[2], argv[3]);
      return std::nullopt;
    },
    .Setup = [] { qv::pdf::SelfPath() = std::filesystem::canonical("/proc/self/exe").string(); },
    .Teardown = nullptr,
});
}  // namespace
