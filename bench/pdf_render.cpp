// PDF rendering: every page of a 3,500-page text PDF that LibreOffice writes rendered at
// 96 and 150 dpi, a page of 100,000 path operators, a page of 50 large images, a tiling
// pattern with a small step and a page of soft masks and groups, each beside pdftoppm
// rendering the same pages at the same resolution (its output thrown away); and pages of a
// scanned JBIG2 image and of a JPEG 2000 photograph, beside pdftoppm too.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/support/libreoffice_document.h"
#include "bench/support/peer_program.h"
#include "bench/support/scanned_jbig2.h"
#include "bench/support/short_run.h"
#include "core/stream.h"
#include "pdf/model/document.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/render/graphics_device.h"
#include "platform/graphics/canvas_argb.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

// Renders pages [0, count) of the document at the resolution; returns the pages drawn.
int32_t RenderBenchPages(PDFDocument& document, int32_t count, double dpi) {
  // A document shorter than the request is drawn whole, and the return value tells how many pages
  // that was.
  const int32_t pages = std::min(count, document.PageCount());
  for (int32_t i = 0; i < pages; ++i) {
    PDFPage* page = document.Pages().GetPage(i);
    const core::RectF box = page->Bounds();
    // PDF units are 1/72 inch. At 96 dpi the scale is 4/3, so a box of 612 by 792 units needs a
    // canvas of 816 by 1056 pixels.
    const double scale = dpi / 72;
    // The absolute value makes the size independent of which edge has the larger coordinate, and
    // rounding up keeps a partly covered last column or row.
    const int32_t w = static_cast<int32_t>(std::ceil(std::fabs(box.Right - box.Left) * scale));
    const int32_t h = static_cast<int32_t>(std::ceil(std::fabs(box.Top - box.Bottom) * scale));
    platform::graphics::ArgbImageCanvas canvas(w, h, 0xFFFFFFFF);
    PDFRenderParameters parameters;
    parameters.Canvas = &canvas;
    parameters.Rect = {0, 0, w, h};
    parameters.ScaleFactor = static_cast<float>(scale);
    PDFRenderPage(*page, parameters);
    // Reading one pixel back gives the drawing a visible result, so the compiler cannot drop it.
    benchmark::DoNotOptimize(canvas.Pixel(w / 2, h / 2));
    page->PackData();
  }
  return pages;
}

// pdftoppm of the first `pages` pages at the resolution, written to /dev/null.
void PdftoppmBench(benchmark::State& state, const std::string& path, int32_t pages, int dpi) {
  const std::string pdftoppm = bench::PeerProgram(state, "pdftoppm", "pdftoppm");
  if (pdftoppm.empty()) return;
  for (auto _ : state) {
    std::string log;
    // A shell is needed for the redirection, and the single quotes keep paths with spaces in one
    // piece. Only the last page is given, since pdftoppm starts at page 1 by default.
    test::RunProgram({"sh", "-c",
                      "'" + pdftoppm + "' -r " + std::to_string(dpi) + " -l " +
                          std::to_string(pages) + " '" + path + "' > /dev/null"},
                     log);
  }
}

std::string TextFilePath() {
  return bench::LibreOfficeDocumentPath(3500);
}

void BM_RenderEveryPageOfA3500PageTextFile(benchmark::State& state) {
  const std::string path = TextFilePath();
  if (path.empty()) return state.SkipWithError("LibreOffice is not installed");
  const std::string bytes = test::ReadFile(core::U16(path));
  // The peer benchmark computes its page count with the same call, so both sides draw the same
  // pages. The file itself has its full length in either case.
  const int32_t count = bench::Scaled32(3500, 10);
  int32_t pages = 0;
  for (auto _ : state) {
    // Opening the document is timed along with the drawing, because pdftoppm also has to open the
    // file in each run.
    PDFDocument document;
    core::MemoryStream stream(bytes.data(), bytes.size());
    document.LoadFromStream(stream);
    pages = RenderBenchPages(document, count, static_cast<double>(state.range(0)));
  }
  state.counters["pages"] = pages;
}
// The arguments are resolutions in dpi, read back through state.range(0). A round draws all the
// requested pages, so one is enough.
BENCHMARK(BM_RenderEveryPageOfA3500PageTextFile)
    ->Arg(96)
    ->Arg(150)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_PdftoppmOfTheSameFile(benchmark::State& state) {
  const std::string path = TextFilePath();
  if (path.empty()) return state.SkipWithError("LibreOffice is not installed");
  PdftoppmBench(state, path, bench::Scaled32(3500, 10), static_cast<int>(state.range(0)));
}
BENCHMARK(BM_PdftoppmOfTheSameFile)
    ->Arg(96)
    ->Arg(150)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// One-page files of object syntax, kept in the bench folder.
std::string BenchPageFile(const std::string& name, const std::string& content,
                          const std::string& resources, const std::map<int, std::string>& extra) {
  const std::string path = bench::BenchDataFolder() + "/render_" + name + ".pdf";
  // Length is taken from the data itself and leaves out the line break before "endstream".
  const auto stream = [](const std::string& entries, const std::string& data) {
    return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data +
           "\nendstream";
  };
  // Numbers 1 to 4 are taken by the fixed objects, so callers number theirs from 5 up. The map
  // keeps them sorted, which the search for the highest number relies on.
  std::map<int, std::string> objects = {
      {1, "<< /Type /Catalog /Pages 2 0 R >>"},
      {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
      {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << " +
              resources + " >> >>"},
      {4, stream("", content)}};
  for (const auto& [number, body] : extra)
    objects[number] = body.rfind("stream:", 0) == 0 ? stream("", body.substr(7)) : body;
  std::string pdf = "%PDF-1.7\n";
  std::map<int, size_t> offsets;
  for (const auto& [number, body] : objects) {
    // Recorded before the object's header is appended, because a cross-reference entry must point
    // at the object number.
    offsets[number] = pdf.size();
    pdf += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  }
  // Taken before the table is appended, since startxref has to give the position of the word
  // "xref".
  const size_t xref = pdf.size();
  // The trailer's Size is one more than the highest object number: with 50 images numbered from
  // 10, the last is 59 and the size 60.
  const int size = objects.rbegin()->first + 1;
  pdf += "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f \n";
  for (int n = 1; n < size; ++n) {
    // An entry must be exactly 20 bytes, as readers find entries by multiplying; the space before
    // the line break makes up the twentieth.
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets[n]);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(size) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  // Binary mode keeps line breaks from being translated, which would shift the recorded offsets.
  // The temporary stream closes at the end of the statement, so the file is complete when the path
  // is returned.
  std::ofstream(path, std::ios::binary) << pdf;
  return path;
}

std::string PathsPage() {
  std::string content = "0.5 w ";
  // Each round writes four operators, one move, two lines and a paint, so 100,000 operators take
  // 25,000 rounds.
  const int32_t n = bench::Scaled32(100000, 10) / 4;
  for (int32_t i = 0; i < n; ++i) {
    // The multipliers scatter the triangles: round 20 starts at x = 740 mod 600 = 140 and y = 1060
    // mod 780 = 280. Starts stay below 600 and 780, so a shape 9 units wide and high never leaves
    // the 612 by 792 page.
    const int x = (i * 37) % 600, y = (i * 53) % 780;
    // Odd rounds stroke and even rounds fill, so both kinds of painting are measured.
    content += std::to_string(x) + " " + std::to_string(y) + " m " + std::to_string(x + 9) + " " +
               std::to_string(y + 5) + " l " + std::to_string(x + 3) + " " + std::to_string(y + 9) +
               " l " + (i % 2 ? "S\n" : "f\n");
  }
  return BenchPageFile("paths", content, "", {});
}

std::string ImagesPage() {
  // 50 images of 400 × 300 RGB pixels, each drawn over a tenth of the page.
  std::map<int, std::string> extra;
  std::string xobjects, content;
  const int32_t count = bench::Scaled32(50, 10);
  for (int32_t i = 0; i < count; ++i) {
    std::string pixels(400 * 300 * 3, '\0');
    // The factor depends on the image, so no two images hold the same bytes and a renderer cannot
    // reuse one for another. In image 0, byte 100 is 300 & 255 = 44.
    for (size_t p = 0; p < pixels.size(); ++p) pixels[p] = static_cast<char>((p * (i + 3)) & 0xFF);
    // Object numbers start at 10, clear of the fixed ones, and image i must get the same number
    // here and in the resource entry below.
    extra[10 + i] =
        "<< /Type /XObject /Subtype /Image /Width 400 /Height 300 /ColorSpace "
        "/DeviceRGB /BitsPerComponent 8 /Length " +
        std::to_string(pixels.size()) + " >>\nstream\n" + pixels + "\nendstream";
    xobjects += "/I" + std::to_string(i) + " " + std::to_string(10 + i) + " 0 R ";
    // Five columns 100 units apart, with rows 60 units apart: image 7 lands at x = 200, y = 60.
    // Each is 200 by 150 units, so neighbours overlap. The q and Q pair keeps one image's matrix
    // from adding to the next.
    content += "q 200 0 0 150 " + std::to_string((i % 5) * 100) + " " +
               std::to_string((i / 5) * 60) + " cm /I" + std::to_string(i) + " Do Q\n";
  }
  return BenchPageFile("images", content, "/XObject << " + xobjects + ">>", extra);
}

// The cell is 4 units wide but repeats every 3, so neighbouring cells overlap. Covering the page
// takes about 204 by 264 cells, nearly 54,000. The Length is written by hand and has to change
// with the cell's content.
std::string TilingPage() {
  return BenchPageFile("tiling", "/Pattern cs /P scn 0 0 612 792 re f", "/Pattern << /P 5 0 R >>",
                       {{5,
                         "<< /Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 "
                         "4 4] /XStep 3 /YStep 3 /Resources << >> /Length 28 >>\nstream\n0 0 1 "
                         "rg 0 0 2 2 re f 1 g h \nendstream"}});
}

std::string MasksPage() {
  std::string content;
  // Each round fills a rectangle through the luminosity mask, then draws the group at half
  // opacity. Object 5 serves as both the mask's source and the group, and the q and Q pairs keep
  // one graphics state from leaking into the next.
  for (int i = 0; i < 20; ++i)
    content +=
        "q /L gs 0 0 1 rg " + std::to_string(i * 25) + " 100 200 500 re f Q q /H gs /G Do Q\n";
  return BenchPageFile(
      "masks", content,
      "/ExtGState << /L << /SMask << /Type /Mask /S /Luminosity /G 5 0 R >> >> /H << /ca 0.5 >> "
      ">> /XObject << /G 5 0 R >>",
      {{5,
        "<< /Type /XObject /Subtype /Form /BBox [0 0 612 792] /Group << /S /Transparency /CS "
        "/DeviceGray >> /Length 40 >>\nstream\n0.8 g 0 0 306 792 re f 0 g 300 300 40 40 re "
        "f\nendstream"}});
}

// A Letter page filled by a text page scanned at 300 dpi, coded as JBIG2 symbols.
std::string Jbig2Page() {
  // Letter is 8.5 by 11 inches, which at 300 dpi gives 2550 by 3300 pixels.
  const int32_t w = bench::Scaled32(2550, 4), h = bench::Scaled32(3300, 4);
  const std::vector<uint8_t> data = bench::ScannedJbig2Page(true, w, h);
  // An image occupies the unit square, so the matrix stretches it to the whole 612 by 792 page.
  // The width in the name keeps files of different sizes apart.
  return BenchPageFile("jbig2_" + std::to_string(w), "q 612 0 0 792 0 0 cm /I Do Q",
                       "/XObject << /I 5 0 R >>",
                       {{5, "<< /Type /XObject /Subtype /Image /Width " + std::to_string(w) +
                                " /Height " + std::to_string(h) +
                                " /ColorSpace /DeviceGray /BitsPerComponent 1 /Filter "
                                "/JBIG2Decode /Length " +
                                std::to_string(data.size()) + " >>\nstream\n" +
                                std::string(data.begin(), data.end()) + "\nendstream"}});
}

// A Letter page filled by an RGB JPEG 2000 of 1,600 x 2,000 pixels made by opj_compress;
// empty without it.
std::string Jpeg2000Page() {
  const int32_t w = bench::Scaled32(1600, 4), h = bench::Scaled32(2000, 4);
  const std::string folder = bench::BenchDataFolder();
  // The width is part of the name, so a picture kept from a run at another size is not picked up.
  const std::string jpx = folder + "/render_photo_" + std::to_string(w) + ".jp2";
  // The encoder is looked for only when no picture is kept, so a machine without it can still run
  // on an existing file.
  if (!std::filesystem::exists(jpx)) {
    if (test::FindProgram("opj_compress").empty()) return {};
    const std::string ppm = folder + "/render_photo.ppm";
    {
      // The inner scope closes the file, and so flushes it, before opj_compress reads it.
      std::ofstream out(ppm, std::ios::binary);
      out << "P6\n" << w << " " << h << "\n255\n";
      std::vector<char> row(static_cast<size_t>(w) * 3);
      for (int32_t y = 0; y < h; ++y) {
        // Mixes slopes that differ per channel with a fine pattern, wrapped to a byte. At x = 14,
        // y = 10, channel 1 the terms are 4, 2 and 4, so byte 43 of the row is 10.
        for (int32_t x = 0; x < w; ++x)
          for (int c = 0; c < 3; ++c)
            row[size_t(x) * 3 + size_t(c)] =
                static_cast<char>((x * (c + 1) / 7 + y / 5 + (x ^ y) % 13) & 255);
        out.write(row.data(), std::streamsize(row.size()));
      }
    }
    std::string log;
    test::RunProgram({"opj_compress", "-i", ppm, "-o", jpx, "-r", "20"}, log);
    // The uncompressed picture is only the encoder's input, about 9.6 MB at full size, and is not
    // kept.
    std::filesystem::remove(ppm);
  }
  const std::string data = test::ReadFile(core::U16(jpx));
  // No BitsPerComponent is given, because with JPXDecode the depth comes from the image data.
  return BenchPageFile(
      "jpx_" + std::to_string(w), "q 612 0 0 792 0 0 cm /I Do Q", "/XObject << /I 5 0 R >>",
      {{5, "<< /Type /XObject /Subtype /Image /Width " + std::to_string(w) + " /Height " +
               std::to_string(h) + " /ColorSpace /DeviceRGB /Filter /JPXDecode /Length " +
               std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream"}});
}

// The file is read once, outside the loop; parsing it and drawing its only page are timed. The
// pdftoppm counterparts use the same page and the same 96 dpi.
void RenderOnePageBench(benchmark::State& state, const std::string& path) {
  const std::string bytes = test::ReadFile(core::U16(path));
  for (auto _ : state) {
    PDFDocument document;
    core::MemoryStream stream(bytes.data(), bytes.size());
    document.LoadFromStream(stream);
    RenderBenchPages(document, 1, 96);
  }
}

void BM_PageOfAJbig2Scan(benchmark::State& state) {
  // The page is built while the argument is evaluated, before the timed loop starts.
  RenderOnePageBench(state, Jbig2Page());
}
BENCHMARK(BM_PageOfAJbig2Scan)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_PdftoppmPageOfAJbig2Scan(benchmark::State& state) {
  PdftoppmBench(state, Jbig2Page(), 1, 96);
}
BENCHMARK(BM_PdftoppmPageOfAJbig2Scan)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PageOfAJpeg2000Photo(benchmark::State& state) {
  // Tested here because an empty path means there is no file to read.
  const std::string page = Jpeg2000Page();
  if (page.empty()) return state.SkipWithError("opj_compress is not installed");
  RenderOnePageBench(state, page);
}
BENCHMARK(BM_PageOfAJpeg2000Photo)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_PdftoppmPageOfAJpeg2000Photo(benchmark::State& state) {
  const std::string page = Jpeg2000Page();
  if (page.empty()) return state.SkipWithError("opj_compress is not installed");
  PdftoppmBench(state, page, 1, 96);
}
BENCHMARK(BM_PdftoppmPageOfAJpeg2000Photo)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PageOf100000PathOperators(benchmark::State& state) {
  RenderOnePageBench(state, PathsPage());
}
BENCHMARK(BM_PageOf100000PathOperators)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_PdftoppmPageOf100000PathOperators(benchmark::State& state) {
  // Builds the page again rather than counting on the benchmark above, so either one can be run
  // alone through a filter.
  PdftoppmBench(state, PathsPage(), 1, 96);
}
BENCHMARK(BM_PdftoppmPageOf100000PathOperators)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PageOf50LargeImages(benchmark::State& state) {
  RenderOnePageBench(state, ImagesPage());
}
BENCHMARK(BM_PageOf50LargeImages)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_PdftoppmPageOf50LargeImages(benchmark::State& state) {
  PdftoppmBench(state, ImagesPage(), 1, 96);
}
BENCHMARK(BM_PdftoppmPageOf50LargeImages)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TilingPatternWithASmallStep(benchmark::State& state) {
  RenderOnePageBench(state, TilingPage());
}
BENCHMARK(BM_TilingPatternWithASmallStep)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_PdftoppmTilingPatternWithASmallStep(benchmark::State& state) {
  PdftoppmBench(state, TilingPage(), 1, 96);
}
BENCHMARK(BM_PdftoppmTilingPatternWithASmallStep)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PageOfSoftMasksAndGroups(benchmark::State& state) {
  RenderOnePageBench(state, MasksPage());
}
BENCHMARK(BM_PageOfSoftMasksAndGroups)->Unit(benchmark::kMillisecond)->Iterations(3);
void BM_PdftoppmPageOfSoftMasksAndGroups(benchmark::State& state) {
  PdftoppmBench(state, MasksPage(), 1, 96);
}
BENCHMARK(BM_PdftoppmPageOfSoftMasksAndGroups)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace qv::pdf
