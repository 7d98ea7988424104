// Undo history of the word processor at scale: 100,000 characters typed one command each
// (they fold into one run and one undo step); the undo and redo of one transaction of
// 100,000 items (50,000 paragraph marks, each a mark run and a paragraph split); fields
// created one after another in a story (each new field is found its place, parent and
// children in the field collection and shifts the indexes after it).
#include <benchmark/benchmark.h>

#include <memory>

#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/fields/hyperlink_info.h"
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
    for (int32_t i = 0; i < kParagraphs; ++i)
      story->InsertParagraph(story->DocumentEndLogPosition());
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

// 10,000 paragraphs inserted one command each (10,000 undo steps, recorded outside the
// timing); one iteration undoes every step, then redoes every step.
void BM_UndoRedoTenThousandParagraphInserts(benchmark::State& state) {
  const int32_t count = static_cast<int32_t>(state.range(0));
  auto model = DocumentModel::CreateNew();
  PieceTable* story = MainStory(*model);
  story->InsertText(0, u"x");
  const int32_t before = model->History()->Count();
  for (int32_t i = 0; i < count; ++i) story->InsertParagraph(story->DocumentEndLogPosition());
  const int32_t steps = model->History()->Count() - before;
  for (auto _ : state) {
    for (int32_t i = 0; i < steps; ++i) model->Undo();
    for (int32_t i = 0; i < steps; ++i) model->Redo();
  }
  state.counters["undo_steps"] = steps;
  state.counters["paragraphs"] = story->Paragraphs().Count();
}
BENCHMARK(BM_UndoRedoTenThousandParagraphInserts)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Fields (the argument's count), each over the "ab" of a paragraph of its own: in document
// order (each after the last, as a reader makes them), or each before all the others
// (every index after the new field shifts); plain fields or hyperlinks (their targets kept
// by field index).
void InsertFields(benchmark::State& state, bool atFront, bool hyperlinks = false) {
  HyperlinkInfo link;
  link.SetNavigateUri(u"http://a.test/");
  const auto fieldCount = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto model = DocumentModel::CreateNew();
    PieceTable* story = MainStory(*model);
    model->BeginSetContent();
    for (int32_t i = 0; i < fieldCount; ++i) {
      if (i > 0) story->InsertParagraph(story->DocumentEndLogPosition());
      story->InsertText(story->DocumentEndLogPosition(), u"ab");
    }
    model->EndSetContent(DocumentModelChangeType::LoadNewDocument, false);
    state.ResumeTiming();
    for (int32_t i = 0; i < fieldCount; ++i) {
      // A paragraph is "ab" and its mark; a field adds three mark characters.
      const int32_t position = atFront ? (fieldCount - 1 - i) * 3 : i * 6;
      if (hyperlinks)
        story->CreateHyperlink(position, 2, false, link);
      else
        story->CreateField(position, 2);
    }
    state.counters["fields"] = story->Fields().Count();
    state.PauseTiming();
    model.reset();
    state.ResumeTiming();
  }
}

void BM_InsertFieldsInDocumentOrder(benchmark::State& state) {
  InsertFields(state, false);
}
BENCHMARK(BM_InsertFieldsInDocumentOrder)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Arg(25000)
    ->Arg(50000);

void BM_InsertFieldsEachBeforeTheOthers(benchmark::State& state) {
  InsertFields(state, true);
}
BENCHMARK(BM_InsertFieldsEachBeforeTheOthers)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Arg(5000)
    ->Arg(10000);

void BM_InsertHyperlinksEachBeforeTheOthers(benchmark::State& state) {
  InsertFields(state, true, true);
}
BENCHMARK(BM_InsertHyperlinksEachBeforeTheOthers)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Arg(5000)
    ->Arg(10000);

}  // namespace
