// The document walk and its neighbours at scale: a walk over 100,000 paragraphs with
// 10,000 bookmarks and 1,000 range permissions (runs split at every boundary and the splits
// undone), typing where 1,000 permissions meet, and 10,000 sections filled by a loader.
#include <benchmark/benchmark.h>

#include <memory>

#include "wordprocessor/model/story/document_model_exporter.h"
#include "wordprocessor/model/story/interval_boundaries.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"

namespace {

using namespace qv::wp;
using test::FullModel;

std::unique_ptr<FullModel> BuildDocument(int32_t paragraphs) {
  auto model = std::make_unique<FullModel>();
  PieceTable* story = model->Main();
  InputPosition position(story);
  for (int32_t i = 0; i < paragraphs; ++i) {
    story->InsertText(position, u"Some text of a paragraph.");
    story->InsertParagraph(position, position.LogPosition());
    position.SetParagraphIndex(position.ParagraphIndex() + 1);
    position.SetLogPosition(position.LogPosition() + 1);
  }
  model->GetSection(0)->SetLastParagraphIndex(story->Paragraphs().Count() - 1);
  return model;
}

// Counts what the walk hands out.
class CountingExporter : public DocumentModelExporter {
 public:
  using DocumentModelExporter::DocumentModelExporter;
  void Export(qv::core::Stream&) override { DocumentModelExporter::Export(); }
  using DocumentModelExporter::Export;
  void ExportBookmarkStart(Bookmark&) override { ++boundaries; }
  void ExportBookmarkEnd(Bookmark&) override { ++boundaries; }
  void ExportRangePermissionStart(RangePermission&) override { ++boundaries; }
  void ExportRangePermissionEnd(RangePermission&) override { ++boundaries; }
  int64_t boundaries = 0;
  int64_t runs = 0;

 protected:
  void ExportTextRun(TextRun&) override { ++runs; }
};

void BM_WalkWithBookmarksAndPermissions(benchmark::State& state) {
  constexpr int32_t kParagraphs = 100'000;
  std::unique_ptr<FullModel> model = BuildDocument(kParagraphs);
  PieceTable* story = model->Main();
  const int32_t paragraphLength = 26;
  // Every tenth paragraph a bookmark from the middle of its text into the next paragraph;
  // every hundredth a permission over the middle of its text.
  for (int32_t i = 0; i < 10'000; ++i) {
    const int32_t start = i * 10 * paragraphLength + 5;
    model->AddBookmark(story, start, start + paragraphLength, u"b" + qv::core::IntToStr(i));
  }
  for (int32_t i = 0; i < 1'000; ++i) {
    const int32_t start = i * 100 * paragraphLength + 7;
    model->AddPermission(story, start, start + 10);
  }
  int64_t boundaries = 0;
  for (auto _ : state) {
    CountingExporter exporter(model.get(), nullptr);
    exporter.Export();
    boundaries = exporter.boundaries;
    benchmark::DoNotOptimize(exporter.runs);
  }
  state.counters["boundaries"] = static_cast<double>(boundaries);
  state.counters["runs"] = static_cast<double>(story->Runs().Count());
}
BENCHMARK(BM_WalkWithBookmarksAndPermissions)->Unit(benchmark::kMillisecond);

// One character typed where 500 permissions end and 500 begin (the boundary cache is built
// once; every insertion groups and orders the 1,000 boundaries there).
void BM_TypingWherePermissionsMeet(benchmark::State& state) {
  std::unique_ptr<FullModel> model = BuildDocument(200);
  PieceTable* story = model->Main();
  constexpr int32_t kMeet = 2'600;
  for (int32_t i = 0; i < 500; ++i) {
    model->AddPermission(story, kMeet - 100 - i, kMeet, u"u");
    model->AddPermission(story, kMeet, kMeet + 100 + i, u"u");
  }
  for (auto _ : state) {
    model->ResetMerging();
    story->InsertText(kMeet, u"x");
  }
  state.counters["permissions"] = story->RangePermissions().Count();
}
BENCHMARK(BM_TypingWherePermissionsMeet)->Unit(benchmark::kMicrosecond);

// 10,000 sections whose seven settings a loader fills inside initialisation brackets (no
// history): the margins, page, general settings and numbering kinds compare by identity, so
// every one of them is a new cache item found through the hash index at once.
void BM_SectionsFilledInSetContentMode(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto model = std::make_unique<FullModel>();
    state.ResumeTiming();
    model->BeginUpdate();
    model->DeferredChanges()->SetIsSetContentMode(true);
    for (int32_t i = 0; i < 10'000; ++i) {
      std::unique_ptr<CustomSection> created = model->CreateSection();
      auto& section = static_cast<Section&>(*created);
      section.Margins().BeginInit();
      section.Margins().SetLeft(1000 + i % 7);
      section.Margins().EndInit();
      section.Page().BeginInit();
      section.Page().SetWidth(12240);
      section.Page().EndInit();
      section.GeneralSettings().BeginInit();
      section.GeneralSettings().SetStartType(RichTextSectionStartType::Continuous);
      section.GeneralSettings().EndInit();
      section.PageNumbering().BeginInit();
      section.PageNumbering().SetFirstPageNumber(i);
      section.PageNumbering().EndInit();
      section.LineNumbering().BeginInit();
      section.LineNumbering().SetStep(i % 3);
      section.LineNumbering().EndInit();
      section.Columns().BeginInit();
      section.Columns().SetColumnCount(1 + i % 3);
      section.Columns().EndInit();
      section.FootNote().BeginInit();
      section.FootNote().SetStartingNumber(1 + i % 5);
      section.FootNote().EndInit();
      model->Sections()->Add(std::move(created));
    }
    model->DeferredChanges()->SetIsSetContentMode(false);
    model->EndUpdate();
    state.PauseTiming();
    model.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SectionsFilledInSetContentMode)->Unit(benchmark::kMillisecond);

}  // namespace
