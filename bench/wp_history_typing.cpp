// Undo history of the word processor at scale: 100,000 characters typed one command each
// (they fold into one run and one undo step), and the undo and redo of one transaction of
// 100,000 items (50,000 paragraph marks, each a mark run and a paragraph split).
#include <benchmark/benchmark.h>

#include <memory>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace {

using namespace qv::wp;

PieceTable* MainStory(const DocumentModel& model) {
  return static_cast<PieceTable*>(model.MainPart());
}

void BM_TypeOneHundredThousandCharacters(benchmark::State& state) {
  constexpr int32_t kCount = 100000;
  for (auto _ : state) {
    state.PauseTiming();
    auto model = DocumentModel::CreateNew();
    PieceTable* story = MainStory(*model);
    InputPosition position(story);
    const int32_t steps = model->History()->Count();
    const qv::core::String letters[] = {u"a", u"b", u"c", u" "};
    state.ResumeTiming();
    for (int32_t i = 0; i < kCount; ++i) story->InsertText(position, letters[i % 4]);
    state.PauseTiming();
    state.counters["runs"] = story->Runs().Count();
    state.counters["undo_steps"] = model->History()->Count() - steps;
    model.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TypeOneHundredThousandCharacters)->Unit(benchmark::kMillisecond)->Iterations(1);

// The transaction is recorded outside the timing; one iteration undoes and redoes it.
void BM_UndoRedoOneHundredThousandItemTransaction(benchmark::State& state) {
  constexpr int32_t kParagraphs = 50000;
  auto model = DocumentModel::CreateNew();
  PieceTable* story = MainStory(*model);
  story->InsertText(0, u"x");
  int32_t items = 0;
  {
    HistoryTransaction transaction(model->History());
    for (int32_t i = 0; i < kParagraphs; ++i) story->InsertParagraph(story->DocumentEndLogPosition());
    items = model->History()->Transaction()->Count();
  }
  for (auto _ : state) {
    model->Undo();
    model->Redo();
  }
  state.counters["items"] = items;
  state.counters["paragraphs"] = story->Paragraphs().Count();
}
BENCHMARK(BM_UndoRedoOneHundredThousandItemTransaction)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
