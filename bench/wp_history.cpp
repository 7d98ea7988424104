// Undo history of the word processor at scale: fields created one after another in a
// story (each new field is found its place, parent and children in the field collection
// and shifts the indexes after it), then all of them undone and redone.
#include <benchmark/benchmark.h>

#include <memory>

#include "wordprocessor/model/fields/field.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace {

using namespace qv::wp;

PieceTable* MainStory(const DocumentModel& model) {
  return static_cast<PieceTable*>(model.MainPart());
}

// Fields (the argument's count), each over the "ab" of a paragraph of its own: in document
// order (each after the last, as a reader makes them), or each before all the others
// (every index after the new field shifts).
void InsertFields(benchmark::State& state, bool atFront) {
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
      story->CreateField(position, 2);
    }
    state.counters["fields"] = story->Fields().Count();
    state.PauseTiming();
    model.reset();
    state.ResumeTiming();
  }
}

void BM_InsertFieldsInDocumentOrder(benchmark::State& state) { InsertFields(state, false); }
BENCHMARK(BM_InsertFieldsInDocumentOrder)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Arg(25000)
    ->Arg(50000);

void BM_InsertFieldsEachBeforeTheOthers(benchmark::State& state) { InsertFields(state, true); }
BENCHMARK(BM_InsertFieldsEachBeforeTheOthers)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Arg(5000)
    ->Arg(10000);

}  // namespace
