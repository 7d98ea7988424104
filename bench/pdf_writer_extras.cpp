// The PDF writers' extras at scale: a 50,000-record metafile (lines, Béziers, shapes, text,
// bitmaps and clips) played into one export page and into one image-to-PDF page, an
// image-to-PDF page of 10,000 text runs with its font subset at save, and a 1,000-page
// export protected with RC4 128 beside qpdf encrypting the same export written plain (the
// ratio of the two), and a 1,000-page image PDF with outlines and RC4 beside img2pdf
// writing the same pictures.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/support/export_report_link.h"
#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "pdf/writers/export/export_entry.h"
#include "pdf/writers/imagepdf/canvas.h"
#include "pdf/writers/imagepdf/document.h"
#include "pdf/writers/imagepdf/picture_pages.h"
#include "pdf/writers/imagepdf/security.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/tests/metafile_scenes.h"
#include "platform/imaging/image_codecs.h"
#include "tests/support/run_program.h"

namespace qv::pdf {
namespace {

namespace pg = platform::graphics;

// The folder has a fixed name and stays after the run. Creating it again does nothing if it
// exists, and files from an earlier run are written over.
std::string BenchFolder() {
  std::string folder =
      (std::filesystem::temp_directory_path() / "qv-bench-pdf-writer-extras").string();
  std::filesystem::create_directories(folder);
  return folder;
}

// About `records` drawing records over a 2,000 by 2,000 picture, cycling through the kinds.
pg::EmfMetafile LargeMetafile(int32_t records) {
  pg::test::SceneWriter s(2000, 2000);
  s.Pen(1, 0, 2, 0x204080).Brush(2, 0, 0xC0E0F0).Font(3, u"DejaVu Sans", -24);
  for (int32_t i = 0; i < records; ++i) {
    // The remainders keep both values from 0 to 1899, so they fit 16 bits, and even the widest
    // shape, x + 90, ends at 1989 inside the picture. For i = 100 the position is 1800, 1500.
    const int16_t x = static_cast<int16_t>((i * 37) % 1900),
                  y = static_cast<int16_t>((i * 53) % 1900);
    switch (i % 8) {
      case 0:
        s.Rec(27, {x, y}).Rec(54, {x + 80, y + 40});
        // This kind writes two records, so i moves on once more to keep counting records and not
        // shapes.
        ++i;
        break;  // MOVETOEX, LINETO
      case 1:
        // Adding to a 16-bit value gives an int, hence the casts back for the points.
        s.Poly16(85, {{x, y},
                      {int16_t(x + 30), int16_t(y - 40)},
                      {int16_t(x + 60), int16_t(y + 40)},
                      {int16_t(x + 90), y}});
        break;
      case 2:
        s.Rec(43, {x, y, x + 70, y + 50});
        break;  // RECTANGLE
      case 3:
        s.Rec(42, {x, y, x + 60, y + 60});
        break;  // ELLIPSE
      case 4:
        s.Text(x, y, u"Record text", {});
        break;
      case 5:
        s.Poly16(86, {{x, y}, {int16_t(x + 50), y}, {int16_t(x + 25), int16_t(y + 45)}});
        break;
      case 6:
        // Since 1000 is a multiple of 8, the values 6, 1006, 2006 and so on all arrive at this
        // case. That makes one bitmap per thousand, 50 of them for 50,000 records. The other
        // records clip to the whole picture, which cuts nothing off but still has to be processed.
        if (i % 1000 == 6)
          s.Checker({x, y, x + 64, y + 64}, 8, 0xFF0000, 0x00FF00);
        else
          s.Rec(30, {0, 0, 2000, 2000});  // INTERSECTCLIPRECT
        break;
      default:
        // The -1 restores the state saved just before, so saved states do not pile up over
        // thousands of records. The pair counts as two: at i = 7 it stands for 7 and 8, and the
        // loop goes on with 9.
        s.Rec(33, {}).Rec(34, {uint32_t(-1)});
        ++i;
        break;  // SAVEDC, RESTOREDC
    }
  }
  return s.Finish();
}

// A report of a single page that shows one metafile. It owns the picture, so one link can be
// exported again and again without building the metafile anew.
class OneMetafilePage : public BaseReportLink {
 public:
  explicit OneMetafilePage(pg::EmfMetafile emf) {
    picture_.SetMetafile(pg::Metafile(std::move(emf)));
  }
  int32_t PageCount() const override { return 1; }
  // At 96 units per inch this is 8.5 by 11 inches. The two values belong together: changing the
  // units alone changes the paper size.
  core::Size PageSize(int32_t) const override { return {816, 1056}; }
  int32_t UnitsPerInch() const override { return 96; }
  void RenderPage(PSPDFReportRenderCanvas& canvas, const core::Rect&, int32_t, int32_t,
                  int32_t) override {
    // The picture is square and so is its target, so its proportions are kept.
    canvas.DrawGraphic(picture_, {8, 8, 808, 808});
  }

 private:
  pg::GraphicMetafile picture_;
};

void BM_LargeMetafileExportPage(benchmark::State& state) {
  const int32_t records = bench::Scaled32(state.range(0));
  const core::String path = core::U16(BenchFolder() + "/metafile_page.pdf");
  // The metafile is built before the loop, so the time holds the playing and the writing of the
  // PDF, not the making of the scene.
  OneMetafilePage link(LargeMetafile(records));
  link.PDFExportOptions().CompressStreams = true;
  for (auto _ : state) ExportToPDFFile(path, link, false, nullptr);
  state.counters["records"] = records;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(core::U8(path)));
}
BENCHMARK(BM_LargeMetafileExportPage)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LargeMetafileImagePdfPage(benchmark::State& state) {
  const int32_t records = bench::Scaled32(state.range(0));
  // This path is given the metafile as serialized bytes, so reading them back is part of each
  // iteration, while the export above starts from a finished object.
  const std::vector<uint8_t> emf = LargeMetafile(records).Write();
  size_t bytes = 0;
  for (auto _ : state) {
    // A fresh document per iteration keeps pages from adding up, and saving to memory leaves the
    // disk out of the time.
    PdfDocument doc;
    doc.SetEmbeddedTTF(true);
    doc.AddPage();
    doc.Canvas().RenderMetaFile(emf);
    core::MemoryStream out;
    doc.SaveToStream(out);
    bytes = out.Data().size();
  }
  state.counters["records"] = records;
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_LargeMetafileImagePdfPage)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs of Latin, Cyrillic and Greek text on one page, the fonts subset when saved.
void BM_ImagePdfTextRunsWithSubset(benchmark::State& state) {
  const int32_t runs = bench::Scaled32(state.range(0));
  size_t bytes = 0;
  for (auto _ : state) {
    PdfDocument doc;
    doc.SetEmbeddedTTF(true);
    doc.AddPage();
    PdfCanvas& c = doc.Canvas();
    c.SetFont("DejaVu Sans", 6, 0);
    for (int32_t i = 0; i < runs; ++i) {
      static const char16_t* kTexts[] = {u"Invoice total", u"Счёт итого", u"Σύνολο τιμής",
                                         u"Grüße, café"};
      // The runs fill a grid of 5 columns and 130 rows, and after 650 runs they start again on top
      // of the first ones. For i = 657 the column is 2 and the row 131 % 130 = 1, which gives 240,
      // 26 and the text at index 1. With four texts in five columns each column gets all of them.
      c.TextOutW(20 + (i % 5) * 110, 20 + (i / 5) % 130 * 6, kTexts[i % 4]);
    }
    core::MemoryStream out;
    doc.SaveToStream(out);
    bytes = out.Data().size();
  }
  state.counters["runs"] = runs;
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ImagePdfTextRunsWithSubset)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportWithRc4_128(benchmark::State& state) {
  const int32_t pages = bench::Scaled32(state.range(0));
  const core::String path = core::U16(BenchFolder() + "/protected.pdf");
  for (auto _ : state) {
    BenchReportLink link(pages);
    link.PDFExportOptions().CompressStreams = true;
    // This has to be a reference: the settings must reach the link's own options before the export
    // reads them. The passwords and the key length match the ones given to qpdf below.
    PSPDFSecurityOptions& security = link.PDFExportOptions().SecurityOptions;
    security.Enabled = true;
    security.KeyLength = PSPDFEncryptKeyLength::pekl128;
    security.UserPassword = u"user";
    security.OwnerPassword = u"owner";
    ExportToPDFFile(path, link, false, nullptr);
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_ExportWithRc4_128)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// qpdf encrypting the plain export of the same pages with RC4 128 (the export is not timed).
void BM_QpdfEncryptRc4_128(benchmark::State& state) {
  const std::string qpdf = bench::PeerProgram(state, "qpdf", "qpdf --encrypt");
  if (qpdf.empty()) return;
  const int32_t pages = bench::Scaled32(state.range(0));
  const std::string plain = BenchFolder() + "/plain.pdf", out = BenchFolder() + "/qpdf_rc4.pdf";
  {
    // The page count and the compression are the same as in the protected export, so qpdf gets the
    // same pages to work on. The inner block ends the link before the measured loop begins.
    BenchReportLink link(pages);
    link.PDFExportOptions().CompressStreams = true;
    ExportToPDFFile(core::U16(plain), link, false, nullptr);
  }
  bool ran = false;
  for (auto _ : state) {
    std::string log;
    // Recent qpdf versions refuse to write RC4 without the first option. A key of 128 bits could
    // also mean AES, which --use-aes=n rules out, and the lone -- ends the encryption options. Any
    // exit code other than 0 counts as a failure.
    ran = test::RunProgram({qpdf, "--allow-weak-crypto", "--encrypt", "user", "owner", "128",
                            "--use-aes=n", "--", plain, out},
                           log) == 0;
  }
  if (!ran) state.SkipWithError("qpdf is not installed or refused");
  state.counters["pages"] = pages;
}
// The work is done in another process and does not show in this one's CPU time, so the wall clock
// is what counts.
BENCHMARK(BM_QpdfEncryptRc4_128)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A picture of gradients and squares, as a scanned page.
platform::imaging::Bitmap BenchPicture() {
  platform::imaging::Bitmap b(400, 566);
  // Red grows from left to right and green from top to bottom, up to 254: at x = 200 red is 200 *
  // 255 / 400 = 127. Blue changes between 40 and 220 in squares of 40 pixels, beginning with 40 in
  // the top left corner.
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x)
      b.SetPixel(
          x, y,
          platform::imaging::MakeArgb(uint8_t(x * 255 / b.Width()), uint8_t(y * 255 / b.Height()),
                                      uint8_t((x / 40 + y / 40) % 2 ? 220 : 40)));
  return b;
}

// A 1,000-page image PDF: one picture a page, an outline entry per page, RC4 128.
void BM_ImagePdfPagesWithOutlinesAndRc4(benchmark::State& state) {
  const int32_t pages = bench::Scaled32(state.range(0));
  const platform::imaging::Bitmap picture = BenchPicture();
  size_t bytes = 0;
  for (auto _ : state) {
    // The encryption is handed to the constructor, so it is in place before the first page is
    // added.
    PdfDocument doc(0, true,
                    PdfEncryption::New(PdfEncryptionLevel::elRC4_128, u"user", u"owner", 0xFF));
    for (int32_t i = 0; i < pages; ++i) {
      AddPicturePage(doc, picture, "Page_" + std::to_string(i));
      // Names count from 0 and titles from 1: for i = 4 the picture is Page_4, the title is Page 5
      // and the second argument is 2. That argument repeats 1, 2, 3.
      doc.CreateOutline(u"Page " + core::IntToStr(i + 1), 1 + i % 3, 800);
    }
    core::MemoryStream out;
    doc.SaveToStream(out);
    bytes = out.Data().size();
  }
  state.counters["pages"] = pages;
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ImagePdfPagesWithOutlinesAndRc4)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// img2pdf writing the same 1,000 pictures (PNG files, not timed) as one PDF.
void BM_Img2PdfPages(benchmark::State& state) {
  const std::string img2pdf = bench::PeerProgram(state, "img2pdf", "img2pdf");
  if (img2pdf.empty()) return;
  const int32_t pages = bench::Scaled32(state.range(0));
  const std::string folder = BenchFolder() + "/pictures";
  std::filesystem::create_directories(folder);
  // The picture is encoded once and the same bytes are written under each name, so preparing the
  // files costs little.
  const std::vector<uint8_t> png = platform::imaging::EncodePng(BenchPicture());
  std::vector<std::string> argv = {img2pdf, "-o", BenchFolder() + "/img2pdf.pdf"};
  for (int32_t i = 0; i < pages; ++i) {
    const std::string name = folder + "/p" + std::to_string(i) + ".png";
    core::WriteFileAtomic(core::U16(name), png);
    // img2pdf makes its pages in the order of its arguments, so they have to be added in page
    // order, after the output option.
    argv.push_back(name);
  }
  bool ran = false;
  for (auto _ : state) {
    std::string log;
    ran = test::RunProgram(argv, log) == 0;
  }
  if (!ran) state.SkipWithError("img2pdf is not installed or refused");
  // The many picture files are removed whether or not the program succeeded; the PDF lies one
  // folder up and stays.
  std::filesystem::remove_all(folder);
  state.counters["pages"] = pages;
}
BENCHMARK(BM_Img2PdfPages)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace qv::pdf
