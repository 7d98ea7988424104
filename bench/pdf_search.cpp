// Text search and text of a 3,500-page text PDF that LibreOffice writes: the text of every
// page as one selection (beside pdftotext of the same file), continuous searches for a
// word on every page and for a word only on the last page (also with every page
// recognized on the searching thread, beside the pages recognized ahead on the workers),
// and 100 find-next steps.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/libreoffice_document.h"
#include "bench/support/short_run.h"
#include "core/stream.h"
#include "pdf/model/document.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/text/text_search.h"
#include "platform/threading/parallel_visit.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

int32_t BenchPages() {
  return bench::Scaled32(3500, 10);
}

struct LoadedDocument {
  PDFDocument document;
  LoadedDocument() {
    const std::string path = bench::LibreOfficeDocumentPath(BenchPages());
    if (path.empty()) return;
    const std::string bytes = test::ReadFile(core::U16(path));
    core::MemoryStream stream(bytes.data(), bytes.size());
    document.LoadFromStream(stream);
  }
};

void BM_TextOfEveryPage(benchmark::State& state) {
  LoadedDocument loaded;
  if (loaded.document.PageCount() == 0) return state.SkipWithError("LibreOffice is not installed");
  PDFPageTextRanges ranges;
  for (int32_t i = 0; i < loaded.document.PageCount(); ++i)
    ranges.push_back(PDFPageTextRange::Create(i));
  size_t characters = 0;
  for (auto _ : state)
    characters = PDFTextUtils::ConvertToString(ranges, loaded.document.Pages()).size();
  state.counters["characters"] = static_cast<double>(characters);
}
BENCHMARK(BM_TextOfEveryPage)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PdftotextOfTheSameFile(benchmark::State& state) {
  const std::string path = bench::LibreOfficeDocumentPath(BenchPages());
  if (path.empty()) return state.SkipWithError("LibreOffice is not installed");
  if (test::FindProgram("pdftotext").empty()) return state.SkipWithError("no pdftotext");
  test::TempDir dir;
  const std::string output = core::U8(dir.File(u"out.txt"));
  for (auto _ : state) {
    std::string log;
    test::RunProgram({"pdftotext", "-q", "-enc", "UTF-8", path, output}, log);
  }
}
BENCHMARK(BM_PdftotextOfTheSameFile)->Unit(benchmark::kMillisecond)->Iterations(2);

void ContinuousSearch(benchmark::State& state, const char16_t* word) {
  LoadedDocument loaded;
  if (loaded.document.PageCount() == 0) return state.SkipWithError("LibreOffice is not installed");
  PDFDocumentTextSearchOptions options;
  options.WholeWords = true;
  size_t matches = 0;
  for (auto _ : state) {
    PDFDocumentContinuousTextSearch search;
    search.Find(&loaded.document, word, options, 0);
    matches = search.FoundRanges().size();
  }
  state.counters["matches"] = static_cast<double>(matches);
}

void BM_ContinuousSearchForAWordOnEveryPage(benchmark::State& state) {
  ContinuousSearch(state, u"fox");
}
BENCHMARK(BM_ContinuousSearchForAWordOnEveryPage)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ContinuousSearchForAWordOnTheLastPage(benchmark::State& state) {
  const std::u16string word = core::IntToStr(BenchPages());
  ContinuousSearch(state, word.c_str());
}
BENCHMARK(BM_ContinuousSearchForAWordOnTheLastPage)->Unit(benchmark::kMillisecond)->Iterations(2);

// No recognition ahead on the workers.
struct OnThisThreadOnly {
  OnThisThreadOnly() { platform::threading::SetMultithreadingAllowed(false); }
  ~OnThisThreadOnly() { platform::threading::SetMultithreadingAllowed(true); }
};

void BM_ContinuousSearchForAWordOnEveryPageOnThisThreadOnly(benchmark::State& state) {
  OnThisThreadOnly single;
  ContinuousSearch(state, u"fox");
}
BENCHMARK(BM_ContinuousSearchForAWordOnEveryPageOnThisThreadOnly)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_ContinuousSearchForAWordOnTheLastPageOnThisThreadOnly(benchmark::State& state) {
  OnThisThreadOnly single;
  const std::u16string word = core::IntToStr(BenchPages());
  ContinuousSearch(state, word.c_str());
}
BENCHMARK(BM_ContinuousSearchForAWordOnTheLastPageOnThisThreadOnly)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_HundredFindNextSteps(benchmark::State& state) {
  LoadedDocument loaded;
  if (loaded.document.PageCount() == 0) return state.SkipWithError("LibreOffice is not installed");
  int32_t lastPage = 0;
  for (auto _ : state) {
    PDFDocumentSequentialTextSearch search;
    for (int i = 0; i < 100; ++i)
      lastPage = search.Find(&loaded.document, u"fox", {}, 0).Range.PageIndex;
  }
  state.counters["last page"] = lastPage;
}
BENCHMARK(BM_HundredFindNextSteps)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qv::pdf
