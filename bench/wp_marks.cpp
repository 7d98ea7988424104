// Marks of a story at scale: typing into a story whose spell checker knows 100,000
// misspelled words (every keystroke moves all of them and re-marks the word typed).
#include <benchmark/benchmark.h>

#include <memory>

#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/spell_check_intervals.h"

namespace {

using namespace qv::wp;

PieceTable* Story(const DocumentModel& model) {
  return static_cast<PieceTable*>(model.MainPart());
}

// 20,000 paragraphs of five four-letter words, each word a misspelled interval.
std::unique_ptr<DocumentModel> SpellCheckedModel(RichTextSpellCheckerManager*& manager) {
  auto model = DocumentModel::CreateNew();
  PieceTable* story = Story(*model);
  model->BeginSetContent();
  for (int32_t i = 0; i < 20000; ++i) {
    if (i > 0) story->InsertParagraph(story->DocumentEndLogPosition());
    story->InsertText(story->DocumentEndLogPosition(), u"abcd efgh ijkl mnop qrst");
  }
  model->EndSetContent(DocumentModelChangeType::LoadNewDocument, false);
  auto owned = std::make_unique<RichTextSpellCheckerManager>(story);
  manager = owned.get();
  story->SetSpellCheckerManager(std::move(owned));
  for (int32_t i = 0; i < 20000; ++i) {
    const int32_t paragraphStart = i * 25;
    for (int32_t w = 0; w < 5; ++w) {
      const int32_t start = paragraphStart + w * 5;
      manager->CreateMisspelledInterval(DocumentModelPosition::FromLogPosition(story, start),
                                        DocumentModelPosition::FromLogPosition(story, start + 4),
                                        SpellingError::Misspelling);
    }
  }
  return model;
}

void BM_TypingWithSpellCheckIntervals(benchmark::State& state) {
  RichTextSpellCheckerManager* manager = nullptr;
  auto model = SpellCheckedModel(manager);
  PieceTable* story = Story(*model);
  // In the middle of the story, one character after another.
  int32_t position = 250000 + 2;
  for (auto _ : state) {
    story->InsertText(position, u"x");
    ++position;
  }
  state.counters["intervals"] = manager->MisspelledIntervals().Count();
}
BENCHMARK(BM_TypingWithSpellCheckIntervals)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
