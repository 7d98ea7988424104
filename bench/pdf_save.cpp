// Saving: a 3,500-page text PDF that LibreOffice writes, loaded, one page rotated and the
// whole document written to a file, also from qpdf's copy packed into object streams,
// beside qpdf copying the same file in the same run;
// reading 10,000 bookmarks and 100,000 named destinations; deleting 1,000 pages that
// bookmarks point at.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/libreoffice_document.h"
#include "bench/support/peer_program.h"
#include "bench/support/short_run.h"
#include "core/stream.h"
#include "pdf/model/catalog.h"
#include "pdf/model/document.h"
#include "pdf/model/navigation/destinations.h"
#include "pdf/model/navigation/name_trees.h"
#include "pdf/model/navigation/outlines.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

void BM_RotateOnePageAndSaveA3500PageFile(benchmark::State& state) {
  const std::string path = bench::LibreOfficeDocumentPath(bench::Scaled32(3500, 10));
  if (path.empty()) return state.SkipWithError("LibreOffice is not installed");
  test::TempDir dir;
  const core::String output = dir.File(u"saved.pdf");
  for (auto _ : state) {
    PDFDocument document;
    document.LoadFromFile(core::U16(path));
    document.Pages().GetPage(0)->Rotate(90);
    document.SaveToFile(output);
  }
  state.counters["bytes"] = static_cast<double>(test::ReadFile(output).size());
}
BENCHMARK(BM_RotateOnePageAndSaveA3500PageFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same file as qpdf packs it into object streams, saved the same way.
void BM_RotateOnePageAndSaveA3500PageFileWithObjectStreams(benchmark::State& state) {
  const std::string qpdf = bench::PeerProgram(state, "qpdf", "qpdf");
  if (qpdf.empty()) return;
  const std::string path = bench::LibreOfficeDocumentPath(bench::Scaled32(3500, 10));
  if (path.empty()) return state.SkipWithError("LibreOffice is not installed");
  test::TempDir dir;
  const std::string packed = core::U8(dir.File(u"packed.pdf"));
  std::string log;
  test::RunProgram({qpdf, "--object-streams=generate", path, packed}, log);
  const core::String output = dir.File(u"saved.pdf");
  for (auto _ : state) {
    PDFDocument document;
    document.LoadFromFile(core::U16(packed));
    document.Pages().GetPage(0)->Rotate(90);
    document.SaveToFile(output);
  }
  state.counters["read bytes"] = static_cast<double>(test::ReadFile(core::U16(packed)).size());
  state.counters["bytes"] = static_cast<double>(test::ReadFile(output).size());
}
BENCHMARK(BM_RotateOnePageAndSaveA3500PageFileWithObjectStreams)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The peer: qpdf reading and writing the same file.
void BM_QpdfCopyOfTheSameFile(benchmark::State& state) {
  const std::string qpdf = bench::PeerProgram(state, "qpdf", "qpdf");
  if (qpdf.empty()) return;
  const std::string path = bench::LibreOfficeDocumentPath(bench::Scaled32(3500, 10));
  if (path.empty()) return state.SkipWithError("LibreOffice is not installed");
  test::TempDir dir;
  const std::string output = core::U8(dir.File(u"copy.pdf"));
  for (auto _ : state) {
    std::string log;
    test::RunProgram({qpdf, path, output}, log);
  }
}
BENCHMARK(BM_QpdfCopyOfTheSameFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// A file of `pages` pages, a flat outline of `bookmarks` items (item i on page i mod
// pages) and a "Dests" name tree of `names` destinations in leaves of 100.
std::string NavigationBenchFile(int pages, int bookmarks, int names) {
  std::vector<std::string> objects;  // object n is objects[n - 1]
  const auto add = [&](std::string body) {
    objects.push_back(std::move(body));
    return static_cast<int>(objects.size());
  };
  add("");  // the catalog, filled in last
  const int tree = add("");
  const int firstPage = tree + 1;
  std::string kids;
  for (int i = 0; i < pages; ++i)
    kids +=
        std::to_string(add("<< /Type /Page /Parent " + std::to_string(tree) + " 0 R >>")) + " 0 R ";
  objects[tree - 1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) +
                      " /MediaBox [0 0 612 792] >>";
  const int root = add("");
  const int firstItem = root + 1;
  for (int i = 0; i < bookmarks; ++i) {
    const int self = firstItem + i;
    std::string body = "<< /Title (Bookmark " + std::to_string(i) + ") /Parent " +
                       std::to_string(root) + " 0 R /Dest [" +
                       std::to_string(firstPage + i % pages) + " 0 R /XYZ 0 700 0]";
    if (i > 0) body += " /Prev " + std::to_string(self - 1) + " 0 R";
    if (i + 1 < bookmarks) body += " /Next " + std::to_string(self + 1) + " 0 R";
    add(body + " >>");
  }
  objects[root - 1] = "<< /Type /Outlines /First " + std::to_string(firstItem) + " 0 R /Last " +
                      std::to_string(firstItem + bookmarks - 1) + " 0 R /Count " +
                      std::to_string(bookmarks) + " >>";
  std::string leaves;
  for (int leaf = 0; leaf * 100 < names; ++leaf) {
    std::string pairs;
    for (int i = leaf * 100; i < std::min(names, leaf * 100 + 100); ++i) {
      char key[16];
      std::snprintf(key, sizeof key, "n%07d", i);
      pairs +=
          std::string("(") + key + ") [" + std::to_string(firstPage + i % pages) + " 0 R /Fit] ";
    }
    leaves += std::to_string(add("<< /Names [" + pairs + "] >>")) + " 0 R ";
  }
  const int destinations = add("<< /Kids [" + leaves + "] >>");
  objects[0] = "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R /Outlines " +
               std::to_string(root) + " 0 R /Names << /Dests " + std::to_string(destinations) +
               " 0 R >> >>";
  std::string pdf = "%PDF-1.7\n";
  std::vector<size_t> offsets;
  for (size_t n = 0; n < objects.size(); ++n) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(n + 1) + " 0 obj\n" + objects[n] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char line[24];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  return pdf + "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
}

void BM_ReadBookmarksAndNamedDestinations(benchmark::State& state) {
  const std::string pdf =
      NavigationBenchFile(1000, bench::Scaled32(10000), bench::Scaled32(100000));
  int64_t items = 0;
  for (auto _ : state) {
    PDFDocument document;
    core::MemoryStream stream(pdf.data(), pdf.size());
    document.LoadFromStream(stream);
    PDFDocumentOutlineList list;
    list.Populate(document.Catalog());
    items = static_cast<int64_t>(list.Items().size());
    PDFDestinationTree& destinations = document.Catalog()->Names().PageDestinations();
    for (const core::String& key : destinations.Keys())
      items += destinations.GetValue(key)->GetTarget().PageIndex >= 0;
  }
  state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(BM_ReadBookmarksAndNamedDestinations)->Unit(benchmark::kMillisecond)->Iterations(3);

// The deletions, then the one walk of the outline and the named destinations that the
// next use of either makes.
void BM_DeletePagesBookmarksPointAt(benchmark::State& state) {
  const std::string pdf =
      NavigationBenchFile(2000, bench::Scaled32(10000), bench::Scaled32(100000));
  for (auto _ : state) {
    state.PauseTiming();
    PDFDocument document;
    core::MemoryStream stream(pdf.data(), pdf.size());
    document.LoadFromStream(stream);
    state.ResumeTiming();
    for (int i = 0; i < bench::Scaled32(1000); ++i) document.Pages().Delete(0);
    // The outline and the names drop what pointed at the pages when next used.
    benchmark::DoNotOptimize(document.Catalog()->Outlines());
  }
}
BENCHMARK(BM_DeletePagesBookmarksPointAt)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace qv::pdf
