// The RTF reader at scale: a 100,000-paragraph document with fonts, colours and code-page
// escapes; the same length with character and paragraph formatting, 10 sections with
// headers, 1,000 footnotes, 1,000 fields and 10,000 bookmarks; the same length with 1,000
// tables (10 rows of 5 cells, some merged, 100 holding a nested table) and 500 styles; a table
// of 20,000 rows; a row of 10,000 surplus cells; a bookmark name of 100,000 sibling groups;
// 50 MB of tokens in a skipped group; 1,000,000 sibling groups; 10 MB of escapes in code
// pages 1251 and 932; groups nested to the depth cap; 100,000 paragraphs in 200 lists; 10,000
// old-numbering paragraphs each followed by a continuation; 100,000 paragraphs with 2,000
// pictures (half of them repeats), 1,000 floating shapes, 500 text boxes and one picture of
// 20 MB of hex. With QV_BENCH_PEERS=1 LibreOffice
// converts each of these documents to text in the same run and the ratio to our
// load is given (LibreOffice starts slowly, so the brief runs leave it out).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/image_codecs.h"
#include "tests/support/run_program.h"
#include "wordprocessor/formats/rtf/import/rtf_importer.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/server/format_registration.h"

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

// A character-formatted paragraph with a footnote every 100th, a field every 100th and a
// bookmark every 10th; a section with its header every 10,000th.
std::string FormattedDocument(int32_t paragraphs) {
  std::string rtf = kRtfBenchHeader;
  rtf.reserve(static_cast<size_t>(paragraphs) * 220);
  const int32_t sectionEvery = std::max(1, paragraphs / 10);
  for (int32_t i = 0; i < paragraphs; ++i) {
    if (i % sectionEvery == 0) {
      if (i > 0) rtf += "\\sect";
      rtf += "\\sectd{\\header\\pard\\plain Header of section " + std::to_string(i / sectionEvery) +
             "\\par}";
    }
    rtf += "\\pard\\plain\\li720\\ri360\\sb120\\sa60\\qj\\f0\\fs24 ";
    if (i % 10 == 0) rtf += "{\\*\\bkmkstart m" + std::to_string(i) + "}";
    rtf += "Paragraph " + std::to_string(i) +
           " {\\b bold} {\\i\\ul italic underlined} {\\cf2\\f1 \\'cf\\'f0}";
    if (i % 10 == 0) rtf += "{\\*\\bkmkend m" + std::to_string(i) + "}";
    if (i % 100 == 0)
      rtf += "{\\super\\chftn}{\\footnote\\pard\\plain{\\super\\chftn} Note " + std::to_string(i) +
             ".}";
    if (i % 100 == 50) rtf += " page {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}";
    rtf += " text.\\par\n";
  }
  rtf += "}";
  return rtf;
}

// One table of `rows` rows and `cells` cells; with `merged` the second and third cell of
// every fourth row are one; with `nested` the first cell holds a table of two cells.
void AppendTable(std::string& rtf, int32_t rows, int32_t cells, bool merged, bool nested,
                 int32_t& paragraphs) {
  for (int32_t r = 0; r < rows; ++r) {
    const bool merge = merged && r % 4 == 1;
    rtf += "\\trowd\\ts1\\trgaph108\\trleft-108";
    for (int32_t c = 0; c < cells; ++c) {
      if (merge && c == 1) rtf += "\\clmgf";
      if (merge && c == 2) rtf += "\\clmrg";
      rtf += "\\clbrdrt\\brdrs\\brdrw10\\cellx" + std::to_string(1440 * (c + 1));
    }
    rtf += "\\pard\\plain\\intbl\\s2 ";
    for (int32_t c = 0; c < cells; ++c) {
      if (nested && r == 0 && c == 0) {
        rtf +=
            "\\pard\\intbl\\itap2 in\\nestcell out\\nestcell"
            "{\\*\\nesttableprops\\trowd\\cellx600\\cellx1200\\nestrow}{\\nonesttables\\par}"
            "\\pard\\intbl ";
        paragraphs += 2;
      }
      rtf += "r" + std::to_string(r) + "c" + std::to_string(c) + "\\cell ";
      ++paragraphs;
    }
    rtf += "\\row\n";
  }
}

std::string StyleSheet(int32_t styles) {
  std::string rtf =
      "{\\stylesheet{\\s0\\f0\\fs24 Normal;}{\\*\\ts1\\tsrowd\\trbrdrt\\brdrs Grid;}"
      "{\\*\\ts1\\tscfirstrow\\b Grid;}";
  for (int32_t i = 2; i < styles; ++i) {
    if (i % 5 == 0)
      rtf += "{\\*\\cs" + std::to_string(i) + "\\additive\\i Character " + std::to_string(i) + ";}";
    else
      rtf += "{\\s" + std::to_string(i) + "\\sbasedon" + std::to_string(i % 7 == 0 ? 0 : i - 1) +
             "\\snext" + std::to_string(i) + "\\li" + std::to_string(i) + " Style " +
             std::to_string(i) + ",alias;}";
  }
  return rtf + "}\n";
}

// 1,000 tables of 10 rows of 5 cells between plain paragraphs, to 100,000 paragraphs.
std::string TablesDocument(int32_t paragraphs) {
  std::string rtf = std::string(kRtfBenchHeader) + StyleSheet(500);
  const int32_t tables = std::max(1, paragraphs / 100);
  int32_t written = 0;
  for (int32_t t = 0; t < tables; ++t) {
    AppendTable(rtf, 10, 5, true, t % 10 == 0, written);
    while (written < (t + 1) * paragraphs / tables) {
      rtf += "\\pard\\plain\\s3 Paragraph " + std::to_string(written) + " between tables.\\par\n";
      ++written;
    }
  }
  return rtf + "}";
}

// 200 list definitions of nine levels with an override each; every paragraph is in one of
// them, at one of three levels.
std::string ListsDocument(int32_t paragraphs) {
  std::string rtf = std::string(kRtfBenchHeader) + "{\\*\\listtable";
  for (int32_t l = 1; l <= 200; ++l) {
    rtf += "{\\list\\listtemplateid" + std::to_string(l);
    for (int32_t level = 0; level < 9; ++level)
      rtf += "{\\listlevel\\levelnfc" + std::to_string(level % 5) +
             "\\levelstartat1{\\leveltext\\'02\\'0" + std::to_string(level) +
             ".;}{\\levelnumbers\\'01;}\\fi-360\\li" + std::to_string(720 * (level + 1)) + "}";
    rtf += "\\listid" + std::to_string(l) + "}";
  }
  rtf += "}{\\*\\listoverridetable";
  for (int32_t l = 1; l <= 200; ++l)
    rtf += "{\\listoverride\\listid" + std::to_string(l) + "\\listoverridecount0\\ls" +
           std::to_string(l) + "}";
  rtf += "}\n";
  for (int32_t i = 0; i < paragraphs; ++i)
    rtf += "\\pard\\plain\\ls" + std::to_string(i % 200 + 1) + "\\ilvl" + std::to_string(i % 3) +
           " List paragraph " + std::to_string(i) + " of many.\\par\n";
  return rtf + "}";
}

// Old numbering: 10,000 numbered body paragraphs, each followed by a continuation one.
std::string OldNumberingDocument(int32_t paragraphs) {
  std::string rtf = kRtfBenchHeader;
  for (int32_t i = 0; i < paragraphs / 2; ++i)
    rtf += "\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart1\\pnindent360{\\pntxta .}}Numbered " +
           std::to_string(i) + "\\par\\pard{\\*\\pn\\pnlvlcont}Continued " + std::to_string(i) +
           "\\par\n";
  return rtf + "}";
}

std::string HexOf(const std::vector<uint8_t>& bytes) {
  static const char* kDigits = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2 + bytes.size() / 64);
  for (size_t i = 0; i < bytes.size(); ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
    if (i % 64 == 63) text += '\n';
  }
  return text;
}

// A PNG of noise (which does not compress) of about `bytes`.
std::vector<uint8_t> NoisePng(int32_t side, uint32_t seed) {
  qv::platform::imaging::Bitmap bitmap(side, side);
  for (int32_t y = 0; y < side; ++y)
    for (int32_t x = 0; x < side; ++x) {
      seed = seed * 1103515245u + 12345u;
      bitmap.SetPixel(x, y,
                      qv::platform::imaging::MakeArgb(uint8_t(seed >> 24), uint8_t(seed >> 16),
                                                      uint8_t(seed >> 8)));
    }
  return qv::platform::imaging::EncodeImage(bitmap, qv::platform::imaging::ImageFormat::Png, {});
}

// Paragraphs with 2,000 inline pictures (1,000 distinct, each twice), 1,000 floating
// pictures, 500 text boxes and one picture of 20 MB of hex.
std::string ObjectsDocument(int32_t paragraphs) {
  const int32_t scale = std::max(1, 100'000 / std::max(1, paragraphs));
  const int32_t pictures = 2'000 / scale;
  const int32_t floating = 1'000 / scale;
  const int32_t boxes = 500 / scale;
  std::vector<std::string> distinct;
  for (int32_t i = 0; i < std::max(1, pictures / 2); ++i)
    distinct.push_back(HexOf(NoisePng(16, 77u + static_cast<uint32_t>(i))));
  std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n";
  const int32_t every = std::max(1, paragraphs / std::max(1, pictures + floating + boxes));
  int32_t picture = 0;
  int32_t shape = 0;
  int32_t box = 0;
  for (int32_t i = 0; i < paragraphs; ++i) {
    rtf += "\\pard Paragraph " + std::to_string(i) + " of the document";
    if (i % every == 0) {
      const int32_t turn = (i / every) % 7;
      if (turn < 4 && picture < pictures) {
        rtf += "{\\*\\shppict{\\pict\\pngblip\\picw16\\pich16\\picwgoal240\\pichgoal240 " +
               distinct[static_cast<size_t>(picture++ % distinct.size())] + "}}";
      } else if (turn < 6 && shape < floating) {
        rtf += "{\\shp{\\*\\shpinst\\shpleft" + std::to_string(shape % 3000) +
               "\\shptop0\\shpright" + std::to_string(shape % 3000 + 1440) +
               "\\shpbottom720\\shpwr2{\\sp{\\sn wzName}{\\sv Picture " + std::to_string(shape) +
               "}}{\\sp{\\sn pib}{\\sv{\\pict\\pngblip " +
               distinct[static_cast<size_t>(shape % distinct.size())] + "}}}}}";
        ++shape;
      } else if (box < boxes) {
        rtf +=
            "{\\shp{\\*\\shpinst\\shpleft0\\shptop0\\shpright2880\\shpbottom1440"
            "{\\shptxt\\pard Text box " +
            std::to_string(box++) + "\\par}}}";
      }
    }
    rtf += ".\\par\n";
  }
  // 10 MB of picture bytes: 20 MB of hex.
  const int32_t side = std::max(16, static_cast<int32_t>(1830 / std::sqrt(double(scale))));
  rtf += "\\pard{\\*\\shppict{\\pict\\pngblip " + HexOf(NoisePng(side, 4242u)) + "}}\\par\n";
  return rtf + "}";
}

struct RtfBenchFigures {
  std::map<int64_t, double> OurLoadSeconds;
  std::map<int64_t, double> OurFreeSeconds;
};

RtfBenchFigures& Figures() {
  static RtfBenchFigures figures;
  return figures;
}

int32_t ParagraphsOfBenchDocument() {
  return qv::bench::Scaled32(100'000);
}

// 0: plain paragraphs; 1: formatted with sections, notes, fields and bookmarks; 2: tables
// and styles; 3: paragraphs in 200 lists; 4: 20,000 paragraphs of old numbering; 5:
// pictures, floating shapes, text boxes and one large picture.
const std::string& BenchDocument(int64_t kind) {
  static const std::string plain = DocumentOfParagraphs(ParagraphsOfBenchDocument());
  static const std::string formatted = FormattedDocument(ParagraphsOfBenchDocument());
  static const std::string tables = TablesDocument(ParagraphsOfBenchDocument());
  static const std::string lists = ListsDocument(ParagraphsOfBenchDocument());
  static const std::string old = OldNumberingDocument(qv::bench::Scaled32(20'000));
  switch (kind) {
    case 0:
      return plain;
    case 1:
      return formatted;
    case 2:
      return tables;
    case 3:
      return lists;
    case 5: {
      // Made only when asked for: its pictures take a while to encode.
      static const std::string objects = ObjectsDocument(ParagraphsOfBenchDocument());
      return objects;
    }
    default:
      return old;
  }
}

// The importer and what it made for the load are freed before this returns; the model is
// the caller's (discarded at once by the benchmarks that time load and freeing together).
std::unique_ptr<DocumentModel> LoadRtf(const std::string& rtf) {
  RegisterRtfBenchFormatsOnce();
  auto model = DocumentModel::CreateNew();
  {
    RtfDocumentImporterOptions options;
    qv::core::MemoryStream stream(rtf.data(), rtf.size());
    RtfImporter importer(model.get(), &options);
    importer.Import(stream);
  }
  benchmark::DoNotOptimize(model->MainPieceTable()->Paragraphs().Count());
  return model;
}

// The load is timed without freeing the model afterwards (as the DOCX reader's bench does);
// the freeing is given beside it.
void BM_LoadDocumentOfParagraphs(benchmark::State& state) {
  const std::string& rtf = BenchDocument(state.range(0));
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<DocumentModel> model = LoadRtf(rtf);
    Figures().OurLoadSeconds[state.range(0)] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    const auto freeStart = std::chrono::steady_clock::now();
    model.reset();
    Figures().OurFreeSeconds[state.range(0)] =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - freeStart).count();
    state.ResumeTiming();
  }
  state.counters["free_s"] = Figures().OurFreeSeconds[state.range(0)];
  state.counters["paragraphs"] =
      state.range(0) == 4 ? qv::bench::Scaled32(20'000) : ParagraphsOfBenchDocument();
  state.counters["MB"] = static_cast<double>(rtf.size()) / 1e6;
}
BENCHMARK(BM_LoadDocumentOfParagraphs)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Arg(5)
    ->ArgName("kind")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_TableOfRows(benchmark::State& state) {
  const int32_t rows = qv::bench::Scaled32(20'000);
  std::string rtf = "{\\rtf1 ";
  int32_t paragraphs = 0;
  AppendTable(rtf, rows, 5, true, false, paragraphs);
  rtf += "\\pard\\par}";
  for (auto _ : state) LoadRtf(rtf);
  state.counters["rows"] = rows;
}
BENCHMARK(BM_TableOfRows)->Unit(benchmark::kMillisecond)->Iterations(2);

// One row of 10,001 ended cells over one cell definition: 10,000 fold into the last.
void BM_RowOfSurplusCells(benchmark::State& state) {
  const int32_t cells = qv::bench::Scaled32(10'000);
  std::string rtf = "{\\rtf1 \\trowd\\cellx1000\\pard\\intbl ";
  for (int32_t c = 0; c <= cells; ++c) rtf += "c\\cell ";
  rtf += "\\row\\pard\\par}";
  for (auto _ : state) LoadRtf(rtf);
  state.counters["cells"] = cells;
}
BENCHMARK(BM_RowOfSurplusCells)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_BookmarkNameOfSiblingGroups(benchmark::State& state) {
  const int32_t groups = qv::bench::Scaled32(100'000);
  std::string rtf = "{\\rtf1 {\\*\\bkmkstart ";
  for (int32_t i = 0; i < groups; ++i) rtf += "{n}";
  rtf += "}x{\\*\\bkmkend n}\\par}";
  for (auto _ : state) LoadRtf(rtf);
  state.counters["groups"] = groups;
}
BENCHMARK(BM_BookmarkNameOfSiblingGroups)->Unit(benchmark::kMillisecond)->Iterations(2);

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
  const std::string soffice = qv::bench::PeerProgram(state, "soffice", "LibreOffice");
  if (soffice.empty()) return;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "qv-bench-wp-rtf";
  std::filesystem::create_directories(dir / "out");
  const std::string input = (dir / ("big" + std::to_string(state.range(0)) + ".rtf")).string();
  qv::core::WriteFileAtomic(qv::core::U16(input), std::string_view(BenchDocument(state.range(0))));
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
  std::error_code ignored;  // a peer process may still hold its profile
  std::filesystem::remove_all(dir, ignored);
  const double ours = Figures().OurLoadSeconds[state.range(0)];
  if (ours > 0) {
    state.counters["ours_load_s"] = ours;
    state.counters["ratio"] = seconds / ours;
    // With our model freed as well, as LibreOffice's time includes closing its document.
    state.counters["ratio_with_free"] = seconds / (ours + Figures().OurFreeSeconds[state.range(0)]);
  }
}
BENCHMARK(BM_LibreOfficeRtfToText)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Arg(5)
    ->ArgName("kind")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
