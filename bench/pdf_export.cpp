// The PDF export writer at scale: 1,000 report pages of text, shapes and pictures exported
// (beside LibreOffice converting the same text to PDF), 1,000 pages of metafile pictures
// played as vector drawing, DejaVu Sans subset for 3,000 distinct characters, and 100,000
// reverse character-map lookups.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench/support/export_report_link.h"
#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "pdf/writers/export/export_entry.h"
#include "pdf/writers/export/report_canvas.h"
#include "pdf/writers/export/report_link.h"
#include "pdf/writers/export/truetype_file.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/tests/metafile_scenes.h"
#include "platform/imaging/bitmap.h"
#include "platform/imaging/image_codecs.h"
#include "tests/support/run_program.h"

namespace qv::pdf {
namespace {

std::string BenchFolder() {
  std::string folder = (std::filesystem::temp_directory_path() / "qv-bench-pdf-export").string();
  // Does nothing when the folder already exists, so each benchmark can call this without checking.
  std::filesystem::create_directories(folder);
  return folder;
}

void BM_ExportPages(benchmark::State& state) {
  const int32_t pages = bench::Scaled32(state.range(0));
  const core::String path = core::U16(BenchFolder() + "/export.pdf");
  for (auto _ : state) {
    // The report is built inside the loop, so its construction counts towards the export time.
    BenchReportLink link(pages);
    link.PDFExportOptions().CompressStreams = true;
    ExportToPDFFile(path, link, false, nullptr);
  }
  state.counters["pages"] = pages;
  // Read after the loop, when the export has written the file; this form of file_size throws if
  // there is none.
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(core::U8(path)));
}
// Wall time is reported, which makes the figure comparable with the LibreOffice run, whose work is
// done in another process.
BENCHMARK(BM_ExportPages)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Pages of four metafile pictures: shapes, text, transformed and clipped drawing, bitmaps.
class MetafileReportLink : public BaseReportLink {
 public:
  explicit MetafileReportLink(int32_t pages) : pages_(pages) {
    namespace scenes = platform::graphics::test;
    // The scenes are taken by value because the elements of an initializer list are const; the
    // copy is what gets moved into the metafile.
    for (platform::graphics::EmfMetafile scene :
         {scenes::ShapesScene(), scenes::TextScene(), scenes::TransformScene(),
          scenes::BitmapScene()}) {
      pictures_.emplace_back();
      pictures_.back().SetMetafile(platform::graphics::Metafile(std::move(scene)));
    }
  }
  int32_t PageCount() const override { return pages_; }
  // At 96 units to the inch this is 8.5 by 11 inches.
  core::Size PageSize(int32_t) const override { return {816, 1056}; }
  int32_t UnitsPerInch() const override { return 96; }
  // Draws the same pictures on every page, whatever the page number, in two columns of 400 by 300
  // cells with a gap of 4. The fourth picture, i = 3, goes to x = 412 and y = 312 and ends at 812
  // and 612, inside the 816 by 1056 page.
  void RenderPage(PSPDFReportRenderCanvas& canvas, const core::Rect&, int32_t, int32_t,
                  int32_t) override {
    for (size_t i = 0; i < pictures_.size(); ++i) {
      const int32_t x = 8 + 404 * static_cast<int32_t>(i % 2),
                    y = 8 + 304 * static_cast<int32_t>(i / 2);
      canvas.DrawGraphic(pictures_[i], {x, y, x + 400, y + 300});
    }
  }

 private:
  int32_t pages_;
  // Filled once in the constructor and drawn again for each page, so recording the scenes costs
  // the same for one page as for a thousand.
  std::vector<platform::graphics::GraphicMetafile> pictures_;
};

void BM_MetafilePages(benchmark::State& state) {
  const int32_t pages = bench::Scaled32(state.range(0));
  const core::String path = core::U16(BenchFolder() + "/metafiles.pdf");
  for (auto _ : state) {
    MetafileReportLink link(pages);
    link.PDFExportOptions().CompressStreams = true;
    ExportToPDFFile(path, link, false, nullptr);
  }
  state.counters["pages"] = pages;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(core::U8(path)));
}
BENCHMARK(BM_MetafilePages)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// LibreOffice headless converting the same text (a heading and six paragraphs a page).
void BM_LibreOfficeSameText(benchmark::State& state) {
  const std::string soffice = bench::PeerProgram(state, "soffice", "LibreOffice");
  if (soffice.empty()) return;
  const int32_t pages = bench::Scaled32(state.range(0));
  const std::string folder = BenchFolder();
  std::string html = "<html><head><meta charset=\"utf-8\"></head><body>";
  std::string paragraph = core::U8(kBenchParagraph);
  for (int32_t page = 1; page <= pages; ++page) {
    // The forced break before each heading starts a new page for each round of the loop.
    html += "<h2 style=\"page-break-before: always\">Page " + std::to_string(page) + "</h2>";
    for (int k = 0; k < 6; ++k) html += "<p>" + paragraph + "</p>";
  }
  html += "</body></html>";
  const std::string source = folder + "/same_text.html";
  // Written before the loop, so the time covers LibreOffice's conversion and not the making of its
  // input.
  core::WriteFileAtomic(core::U16(source), html);
  bool ran = false;
  for (auto _ : state) {
    std::string log;
    // The separate profile folder keeps this run from being handed to a LibreOffice already open
    // under the user's own profile.
    ran = test::RunProgram(
              {soffice, "-env:UserInstallation=file://" + folder + "/lo-profile", "--headless",
               "--convert-to", "pdf:writer_pdf_Export", "--outdir", folder, source},
              log) == 0;
  }
  if (!ran) state.SkipWithError("LibreOffice is not installed");
  state.counters["pages"] = pages;
}
BENCHMARK(BM_LibreOfficeSameText)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

const char kDejaVuSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

void BM_SubsetDejaVuSans(benchmark::State& state) {
  if (!std::filesystem::exists(kDejaVuSans)) {
    state.SkipWithError("DejaVu Sans is not installed");
    return;
  }
  // The font is read from disk once; the loop loads it from these bytes.
  std::vector<uint8_t> program = core::ReadFileBytes(core::U16(kDejaVuSans));
  const int32_t wanted = bench::Scaled32(state.range(0));
  size_t bytes = 0;
  for (auto _ : state) {
    // Loaded afresh for each pass, so each subset is cut from the full font and not from the
    // subset before it.
    PSTTFFile file;
    file.LoadFromBytes(program);
    PSTTFCharCacheList chars;
    // The counter is 32 bits wide because a 16-bit one would wrap from 0xFFFF to 0 and never reach
    // the limit. The loop ends early once enough characters are collected.
    for (uint32_t c = 0x20; c < 0x10000 && static_cast<int32_t>(chars.Count()) < wanted; ++c) {
      uint16_t g = file.GetGlyphIndex(static_cast<uint16_t>(c));
      // Glyph 0 stands for a character the font lacks, so only characters it can draw count
      // towards the wanted number.
      if (g) chars.Add(static_cast<uint16_t>(c), g);
    }
    file.Rebuild(chars);
    core::MemoryStream out;
    file.SaveToStream(out);
    bytes = out.Data().size();
  }
  state.counters["subset_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SubsetDejaVuSans)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_CharCodeByGlyphIndex(benchmark::State& state) {
  if (!std::filesystem::exists(kDejaVuSans)) {
    state.SkipWithError("DejaVu Sans is not installed");
    return;
  }
  PSTTFFile file;
  file.LoadFromFile(core::U16(kDejaVuSans));
  const int32_t lookups = bench::Scaled32(state.range(0));
  for (auto _ : state) {
    uint32_t sum = 0;
    // The glyph indexes run from 0 to 5999 and start over, so 100,000 lookups ask for each one 16
    // or 17 times.
    for (int32_t i = 0; i < lookups; ++i)
      sum += file.GetCharCodeByGlyphIndex(static_cast<uint16_t>(i % 6000));
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_CharCodeByGlyphIndex)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace qv::pdf
