// The document model at scale: filling 100,000 paragraphs in set-content mode (as a reader
// does), 10,000 one-character edits each in its own batch on a 100,000-paragraph story,
// the list texts of 100,000 list paragraphs in document order, and section lookup by
// paragraph among 1,000 sections, and the model for export of a 100,000-paragraph story.
#include <benchmark/benchmark.h>

#include <memory>

#include "wordprocessor/model/numbering/numbering_lists.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/paragraph.h"
#include "wordprocessor/model/story/piece_table.h"

namespace {

using namespace qv::wp;

// The cast is unchecked, so it counts on MainPart() being a PieceTable. The benches use the
// pointer only while its model lives.
PieceTable* Story(const DocumentModel& model) {
  return static_cast<PieceTable*>(model.MainPart());
}

// `count` paragraphs of text in set-content mode.
std::unique_ptr<DocumentModel> FilledModel(int32_t count) {
  // Counts on a new model starting with one empty paragraph, so the first pass inserts no
  // paragraph break: a count of 3 makes two breaks and three paragraphs. The texts must go in
  // between BeginSetContent and EndSetContent, and the pair is closed before the model is handed
  // out.
  auto model = DocumentModel::CreateNew();
  model->BeginSetContent();
  PieceTable* story = Story(*model);
  for (int32_t i = 0; i < count; ++i) {
    if (i > 0) story->InsertParagraph(story->DocumentEndLogPosition());
    story->InsertText(story->DocumentEndLogPosition(), u"paragraph text");
  }
  model->EndSetContent(DocumentModelChangeType::LoadNewDocument, false);
  return model;
}

void BM_FillInSetContentMode(benchmark::State& state) {
  const auto count = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    auto model = FilledModel(count);
    benchmark::DoNotOptimize(Story(*model)->Paragraphs().Count());
    // Freeing the model is left out of the time, so the figure is for filling alone.
    state.PauseTiming();
    model.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FillInSetContentMode)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_OneCharacterEditsInOwnBatches(benchmark::State& state) {
  constexpr int32_t kEdits = 10'000;
  auto model = FilledModel(100'000);
  PieceTable* story = Story(*model);
  for (auto _ : state) {
    for (int32_t i = 0; i < kEdits; ++i) {
      model->BeginUpdate();
      // Spread over the story: each edit lands in another paragraph.
      const int32_t paragraph = (i * 7919) % story->Paragraphs().Count();
      // 7919 is prime and does not divide 100,000, so the 10,000 edits of one iteration fall in
      // 10,000 different paragraphs: edit 1 in paragraph 7919, edit 13 in 102,947 % 100,000 =
      // 2947. The largest product, 9,999 * 7919, still fits in int32_t. The inserted text has no
      // paragraph break, so the count stays the same.
      story->InsertText(story->Paragraphs().GetItem(paragraph)->LogPosition(), u"x");
      model->EndUpdate();
    }
  }
  state.SetItemsProcessed(state.iterations() * kEdits);
}
BENCHMARK(BM_OneCharacterEditsInOwnBatches)->Unit(benchmark::kMillisecond);

void BM_ListTextsOfListParagraphs(benchmark::State& state) {
  const auto count = static_cast<int32_t>(state.range(0));
  auto model = FilledModel(count);
  DocumentModel& m = *model;
  m.AbstractNumberingLists().Add(std::make_unique<AbstractNumberingList>(&m));
  m.NumberingLists().Add(std::make_unique<NumberingList>(&m, 9, 0));
  PieceTable* story = Story(m);
  for (int32_t i = 0; i < count; ++i) {
    auto* paragraph = static_cast<Paragraph*>(story->Paragraphs().GetItem(i));
    paragraph->SetNumberingListIndexCore(0);
    paragraph->SetListLevelIndexCore(i % 3);
  }
  for (auto _ : state) {
    // Repeated in each iteration and timed with the texts. Both bounds are inclusive, hence count
    // - 1.
    story->ResetParagraphs(0, count - 1);
    size_t length = 0;
    for (int32_t i = 0; i < count; ++i)
      length += static_cast<Paragraph*>(story->Paragraphs().GetItem(i))->GetNumberingListText().size();
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * count);
  // Complexity(oN) in the registration fits the times of the three sizes against this N.
  state.SetComplexityN(count);
}
BENCHMARK(BM_ListTextsOfListParagraphs)
    ->Arg(25'000)
    ->Arg(50'000)
    ->Arg(100'000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_SectionLookupAmong1000Sections(benchmark::State& state) {
  constexpr int32_t kSections = 1'000;
  constexpr int32_t kParagraphsPerSection = 100;
  auto model = DocumentModel::CreateNew();
  CustomSectionCollection* sections = model->Sections();
  // The ranges added below start at paragraph 0, so a section already in the model would overlap
  // them. Each range is inclusive and meets the next: 0 to 99, 100 to 199, up to 99,999.
  sections->Clear();
  for (int32_t i = 0; i < kSections; ++i) {
    std::unique_ptr<CustomSection> section = model->CreateSection();
    section->SetFirstParagraphIndex(i * kParagraphsPerSection);
    section->SetLastParagraphIndex((i + 1) * kParagraphsPerSection - 1);
    sections->Add(std::move(section));
  }
  constexpr int32_t kParagraphs = kSections * kParagraphsPerSection;
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t p = 0; p < kParagraphs; p += 7) sum += model->LookupSectionIndexByParagraphIndex(p);
    benchmark::DoNotOptimize(sum);
  }
  // The loop looks up paragraphs 0, 7, 14 up to 99,995, which is 100,000 / 7 + 1 = 14,286 lookups.
  // The + 1 is right only while kParagraphs is not a multiple of 7.
  state.SetItemsProcessed(state.iterations() * (kParagraphs / 7 + 1));
}
BENCHMARK(BM_SectionLookupAmong1000Sections)->Unit(benchmark::kMicrosecond);

void BM_ModelForExport(benchmark::State& state) {
  const auto count = static_cast<int32_t>(state.range(0));
  auto model = FilledModel(count);
  for (auto _ : state) {
    std::unique_ptr<DocumentModel> copy = model->CreateDocumentModelForExport(nullptr);
    benchmark::DoNotOptimize(Story(*copy)->Paragraphs().Count());
    state.PauseTiming();
    copy.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ModelForExport)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace
