// The content objects of a large document: a file of 3,500 pages repeating the pages of
// LibreOffice's fixture (text and JPEG pictures), every page's XObjects resolved and
// every image's entries and decode size asked for, beside pdfimages -list on the same
// file; and the forms and shadings of one small page read many times.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/libreoffice_document.h"
#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/stream.h"
#include "pdf/model/content/xobjects.h"
#include "pdf/model/document.h"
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
  if (std::filesystem::exists(path)) return path;
  if (test::FindProgram("qpdf").empty() || !std::filesystem::exists(fixture)) return {};
  std::vector<std::string> argv = {"qpdf", "--empty", "--pages"};
  for (int i = 0; i < (pages + 2) / 3; ++i) {
    argv.push_back(fixture);
    argv.push_back("1-z");
  }
  argv.push_back("--");
  argv.push_back(path + ".part");
  std::string log;
  const int status = test::RunProgram(argv, log);
  if (status != 0 && status != 3) return {};
  std::filesystem::rename(path + ".part", path);
  return path;
}

void BM_EveryImageOfA3500PageFile(benchmark::State& state) {
  const std::string path = RepeatedFixturePath(bench::Scaled32(3500, 10));
  if (path.empty()) {
    state.SkipWithError("qpdf is not installed");
    for (auto _ : state) {
    }
    return;
  }
  const std::string bytes = test::ReadFile(core::U16(path));
  int64_t images = 0;
  for (auto _ : state) {
    PDFDocument document;
    core::MemoryStream stream(bytes.data(), bytes.size());
    document.LoadFromStream(stream);
    images = 0;
    for (int32_t i = 0; i < document.PageCount(); ++i) {
      PDFResources* resources = document.Pages().GetPage(i)->GetResources();
      if (!resources) continue;
      resources->XObjects().Enum([&](const core::String&, PDFObject* object) {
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
  for (auto _ : state) {
    std::string log;
    test::RunProgram({pdfimages, "-list", path}, log);
    benchmark::DoNotOptimize(log.size());
  }
}
BENCHMARK(BM_PdfimagesListOfThe3500PageFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace qv::pdf
