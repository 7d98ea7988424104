// The content objects of a large document: a file of 3,500 pages repeating the pages of
// LibreOffice's fixture (text and JPEG pictures), every page's XObjects resolved and
// every image's entries and decode size asked for, beside pdfimages -list on the same
// file; every page's fonts read, beside pdffonts; the pixels of 1,000 images through the
// image cache. And the font data storage asked for 40 fonts in turn, and font names
// matched against the installed families.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/libreoffice_document.h"
#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/stream.h"
#include "pdf/fonts/font_data_storage.h"
#include "pdf/fonts/pdf_font.h"
#include "pdf/model/content/xobjects.h"
#include "pdf/model/document.h"
#include "pdf/model/document_repository.h"
#include "pdf/model/font_substitution.h"
#include "pdf/model/imaging/document_image.h"
#include "pdf/model/page.h"
#include "pdf/model/resources.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

// The fixture's three pages repeated to `pages` pages by qpdf, kept in the bench folder;
// empty when qpdf or the fixture is missing.
std::string RepeatedFixturePath(int pages) {
  const std::string fixture = std::string(QV_SOURCE_DIR) + "/tests/data/pdf/libreoffice.pdf";
  const std::string path =
      bench::BenchDataFolder() + "/libreoffice_pictures_" + std::to_string(pages) + ".pdf";
  // An existing file is reused without running qpdf. Its name carries only the page count, so
  // after a change to the fixture the old file has to be deleted by hand.
  if (std::filesystem::exists(path)) return path;
  if (test::FindProgram("qpdf").empty() || !std::filesystem::exists(fixture)) return {};
  std::vector<std::string> argv = {"qpdf", "--empty", "--pages"};
  // Rounds up to whole copies of the three-page fixture: for 3,500 pages that is 1,167 copies and
  // 3,501 pages.
  for (int i = 0; i < (pages + 2) / 3; ++i) {
    argv.push_back(fixture);
    // qpdf's page range from the first page to the last.
    argv.push_back("1-z");
  }
  // Ends the list of --pages; the argument after it is the output file.
  argv.push_back("--");
  argv.push_back(path + ".part");
  std::string log;
  const int status = test::RunProgram(argv, log);
  // qpdf exits with 3 when it finished with warnings, and its output is still usable then.
  if (status != 0 && status != 3) return {};
  // The output gets its final name only once qpdf has finished, so an interrupted run leaves no
  // partial file that the check at the top would accept.
  std::filesystem::rename(path + ".part", path);
  return path;
}

void BM_EveryImageOfA3500PageFile(benchmark::State& state) {
  // Every benchmark on this file passes the same arguments here, which gives the same name and so
  // the same file for the document model and for its peers.
  const std::string path = RepeatedFixturePath(bench::Scaled32(3500, 10));
  if (path.empty()) {
    state.SkipWithError("qpdf is not installed");
    // After SkipWithError this loop ends without running its body.
    for (auto _ : state) {
    }
    return;
  }
  // Read before the loop, so disk time is not part of the measurement.
  const std::string bytes = test::ReadFile(core::U16(path));
  int64_t images = 0;
  for (auto _ : state) {
    // A new document for each iteration, so no object resolved in one pass helps the next. Its
    // destruction is timed too.
    PDFDocument document;
    core::MemoryStream stream(bytes.data(), bytes.size());
    document.LoadFromStream(stream);
    // Reset for each pass, so the counter gives the images of one pass and not their sum over the
    // iterations.
    images = 0;
    for (int32_t i = 0; i < document.PageCount(); ++i) {
      PDFResources* resources = document.Pages().GetPage(i)->GetResources();
      // A page may have no resources; it then adds nothing to the count.
      if (!resources) continue;
      resources->XObjects().Enum([&](const core::String&, PDFObject* object) {
        // The XObjects of a page can be forms as well as images, and the cast passes over anything
        // that is not an image. An image used by several pages counts once for each of them.
        if (auto* image = dynamic_cast<PDFDocumentImage*>(object)) {
          benchmark::DoNotOptimize(
              image->GetImageParameters(PDFImageParameters::Create({100, 100}, false, true)));
          ++images;
        }
      });
    }
  }
  state.counters["images"] = static_cast<double>(images);
}
BENCHMARK(BM_EveryImageOfA3500PageFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PdfimagesListOfThe3500PageFile(benchmark::State& state) {
  const std::string pdfimages = bench::PeerProgram(state, "pdfimages", "pdfimages -list");
  if (pdfimages.empty()) return;
  const std::string path = RepeatedFixturePath(bench::Scaled32(3500, 10));
  // Each iteration is a whole run of the program, its start and its reading of the file included.
  for (auto _ : state) {
    std::string log;
    test::RunProgram({pdfimages, "-list", path}, log);
    benchmark::DoNotOptimize(log.size());
  }
}
BENCHMARK(BM_PdfimagesListOfThe3500PageFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_EveryFontOfA3500PageFile(benchmark::State& state) {
  const std::string path = RepeatedFixturePath(bench::Scaled32(3500, 10));
  if (path.empty()) {
    state.SkipWithError("qpdf is not installed");
    for (auto _ : state) {
    }
    return;
  }
  const std::string bytes = test::ReadFile(core::U16(path));
  int64_t fonts = 0;
  for (auto _ : state) {
    PDFDocument document;
    core::MemoryStream stream(bytes.data(), bytes.size());
    document.LoadFromStream(stream);
    fonts = 0;
    for (int32_t i = 0; i < document.PageCount(); ++i) {
      PDFResources* resources = document.Pages().GetPage(i)->GetResources();
      if (!resources) continue;
      resources->Fonts().Enum([&](const core::String&, PDFObject* object) {
        if (auto* font = dynamic_cast<PDFCustomFont*>(object)) {
          // Name, widths and metrics are each used, so the work of reading them cannot be left out
          // by the compiler.
          benchmark::DoNotOptimize(font->Name().size() + font->Widths.size());
          benchmark::DoNotOptimize(font->Metrics().Ascent);
          ++fonts;
        }
      });
    }
  }
  state.counters["fonts"] = static_cast<double>(fonts);
}
BENCHMARK(BM_EveryFontOfA3500PageFile)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PdffontsOfThe3500PageFile(benchmark::State& state) {
  const std::string pdffonts = bench::PeerProgram(state, "pdffonts", "pdffonts");
  if (pdffonts.empty()) return;
  const std::string path = RepeatedFixturePath(bench::Scaled32(3500, 10));
  for (auto _ : state) {
    std::string log;
    test::RunProgram({pdffonts, path}, log);
    benchmark::DoNotOptimize(log.size());
  }
}
BENCHMARK(BM_PdffontsOfThe3500PageFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// The pixels of the file's first 1,000 images at 200 × 200, decoded through the document's
// 300 MiB cache.
void BM_ImageDataOf1000Images(benchmark::State& state) {
  const std::string path = RepeatedFixturePath(bench::Scaled32(3500, 10));
  if (path.empty()) {
    state.SkipWithError("qpdf is not installed");
    for (auto _ : state) {
    }
    return;
  }
  const std::string bytes = test::ReadFile(core::U16(path));
  PDFDocument document;
  core::MemoryStream stream(bytes.data(), bytes.size());
  document.LoadFromStream(stream);
  // Holds references to the images, so they can be used after the enumeration. It is declared
  // after the document and so releases them before the document is destroyed.
  std::vector<Ref<PDFDocumentImage>> images;
  const size_t wanted = static_cast<size_t>(bench::Scaled32(1000, 10));
  // Finding the images happens before the timed loop, which then measures GetImageData alone.
  for (int32_t i = 0; i < document.PageCount() && images.size() < wanted; ++i) {
    PDFResources* resources = document.Pages().GetPage(i)->GetResources();
    if (!resources) continue;
    resources->XObjects().Enum([&](const core::String&, PDFObject* object) {
      // The limit is tested here as well as in the loop, because Enum goes on through the rest of
      // a page after the last wanted image has been taken.
      if (auto* image = dynamic_cast<PDFDocumentImage*>(object); image && images.size() < wanted)
        images.emplace_back(image);
    });
  }
  // The document stays open across the iterations, so a later pass starts with whatever the pass
  // before left in the cache.
  for (auto _ : state)
    for (const Ref<PDFDocumentImage>& image : images) {
      const PDFImageData data =
          image->GetImageData(PDFImageParameters::Create({200, 200}, false, true), false);
      benchmark::DoNotOptimize(&data);
    }
  state.counters["images"] = static_cast<double>(images.size());
}
BENCHMARK(BM_ImageDataOf1000Images)->Unit(benchmark::kMillisecond)->Iterations(3);

// 100,000 requests for 40 fonts without programs taken in turn: more than the storage keeps,
// so it purges and registers substitutes again as a document with many fonts makes it.
void BM_FontDataStorageAdd(benchmark::State& state) {
  std::vector<Ref<PDFCustomFont>> fonts;
  const char16_t* names[] = {u"Arial-BoldMT", u"TimesNewRomanPSMT", u"Helvetica-Oblique",
                             u"CourierNewPS-ItalicMT", u"Verdana"};
  for (int i = 0; i < 40; ++i) {
    auto font = MakeRef<PDFTrueTypeFont>();
    // Five names with none to seven letters X behind them make 40 different ones: i = 7 gives
    // Helvetica-ObliqueX.
    font->SetBaseFont(names[i % 5] + core::String(i / 5, u'X'));
    font->SetNumber(i + 1);
    fonts.push_back(font);
  }
  // Made outside the loop and passed by address, so it outlives each storage that receives it.
  const PDFGDIFontSubstitutionHelper helper;
  const int calls = bench::Scaled32(100000, 10);
  for (auto _ : state) {
    // A new storage for each iteration, so every pass begins with no fonts registered.
    PDFFontDataStorage storage(u"/nonexistent/", &helper);
    // Each font is asked for three times in a row before the next: i = 0 to 2 is the first font, 3
    // to 5 the second. A full round takes 120 calls, so 100,000 calls go round about 833 times and
    // keep returning to fonts asked for 39 fonts earlier.
    for (int i = 0; i < calls; ++i) benchmark::DoNotOptimize(storage.Add(*fonts[(i / 3) % 40]));
  }
  state.SetItemsProcessed(state.iterations() * calls);
}
BENCHMARK(BM_FontDataStorageAdd)->Unit(benchmark::kMillisecond);

// 10,000 font names as PDFs give them, matched against the installed families.
void BM_SubstituteFontNames(benchmark::State& state) {
  // The bases cover the shapes a lookup has to take apart: a subset prefix ending in a plus sign,
  // styles after a hyphen or a comma, and plain family names.
  const char16_t* bases[] = {
      u"Arial-BoldMT", u"ABCDEF+Calibri-Light", u"Helvetica",          u"TimesNewRoman,Bold",
      u"Symbol",       u"Garamond-Italic",      u"DejaVuSans-Oblique", u"Arial-Black"};
  std::vector<Ref<PDFCustomFont>> fonts;
  const int count = bench::Scaled32(10000, 10);
  for (int i = 0; i < count; ++i) {
    auto font = MakeRef<PDFTrueTypeFont>();
    // Appends a digit from 0 to 3, so eight bases make 32 different names: i = 9 gives
    // ABCDEF+Calibri-Light1. With 10,000 fonts each name occurs 312 or 313 times.
    font->SetBaseFont(bases[i % 8] + core::U16(std::to_string(i / 8 % 4)));
    fonts.push_back(font);
  }
  // Constructed once, before the loop, so the loop times the matching and not the helper's
  // construction.
  const PDFGDIFontSubstitutionHelper helper;
  for (auto _ : state)
    for (const Ref<PDFCustomFont>& font : fonts)
      benchmark::DoNotOptimize(helper.GetSubstituteFontParameters(*font, PDFFontFamilyFilter()));
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SubstituteFontNames)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv::pdf
