// Paragraphs of a large document through the document interface: every paragraph object of
// 10,000 and 100,000 paragraphs reached by index (alone and with a formatting read, beside
// the model's own paragraphs by index), and 10,000 paragraphs inserted at the start through
// the interface's collection beside the same inserts made in the model with no interface
// document, which keeps no paragraph objects; the rebuild of the interface document's
// mirrors over 100,000 paragraphs (the replacement of the content runs it), which makes
// empty slots and no objects, beside the same rebuild followed by making every object.
#include <benchmark/benchmark.h>

#include <memory>

#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/paragraphs.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace {

using namespace qv::wp;

constexpr int32_t kInserts = 10000;

// `paragraphs` paragraphs "abcd efgh"; the interface document only when asked.
struct ParagraphsDocument {
  ParagraphsDocument(int32_t paragraphs, bool withInterface)
      : model(DocumentModel::CreateNew()), story(static_cast<PieceTable*>(model->MainPart())) {
    qv::core::String text;
    text.reserve(static_cast<size_t>(paragraphs) * 10);
    for (int32_t i = 0; i < paragraphs; ++i) {
      if (i > 0) text += u'\r';
      text += u"abcd efgh";
    }
    story->InsertPlainText(0, text);
    model->History()->Clear();
    if (withInterface)
      document = std::make_unique<NativeDocument>(story, RichTextDocumentUnit::Point);
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story;
  std::unique_ptr<NativeDocument> document;
};

void BM_EnumerateParagraphs(benchmark::State& state) {
  ParagraphsDocument doc(static_cast<int32_t>(state.range(0)), true);
  const bool read = state.range(1) != 0;
  NativeParagraphCollection& paragraphs = *doc.document->Paragraphs();
  for (auto _ : state) {
    float sum = 0;
    const int32_t count = paragraphs.Count();
    for (int32_t i = 0; i < count; ++i) {
      auto paragraph = paragraphs.GetItem(i);
      if (read) sum += paragraph->LeftIndent();
      benchmark::DoNotOptimize(paragraph);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EnumerateParagraphs)
    ->ArgNames({"paragraphs", "read"})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

// The model's own paragraphs by index, for comparison.
void BM_EnumerateModelParagraphs(benchmark::State& state) {
  ParagraphsDocument doc(static_cast<int32_t>(state.range(0)), false);
  for (auto _ : state) {
    const int32_t count = doc.story->Paragraphs().Count();
    for (int32_t i = 0; i < count; ++i)
      benchmark::DoNotOptimize(doc.story->Paragraphs().GetItem(i));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EnumerateModelParagraphs)->Arg(100000)->Unit(benchmark::kMillisecond);

// 10,000 Insert at the start of the document, through the interface (1) or the model (0);
// one run over a fresh document.
void BM_InsertAtTheStart(benchmark::State& state) {
  const bool withInterface = state.range(1) != 0;
  ParagraphsDocument doc(static_cast<int32_t>(state.range(0)), withInterface);
  for (auto _ : state) {
    if (withInterface) {
      for (int32_t i = 0; i < kInserts; ++i) {
        NativeDocumentPosition start(doc.document.get(),
                                     DocumentModelPosition::FromLogPosition(doc.story, 0));
        doc.document->Paragraphs()->Insert(start);
      }
    } else {
      for (int32_t i = 0; i < kInserts; ++i) doc.story->InsertParagraph(0);
    }
  }
  state.SetItemsProcessed(state.iterations() * kInserts);
}
BENCHMARK(BM_InsertAtTheStart)
    ->ArgNames({"paragraphs", "interface"})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Args({100000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Rebuild of the mirrors: every collection filled with empty slots; with "read", every
// paragraph object then made, as a rebuild that made them all would.
void BM_RebuildMirrors(benchmark::State& state) {
  ParagraphsDocument doc(static_cast<int32_t>(state.range(0)), true);
  const bool read = state.range(1) != 0;
  for (auto _ : state) {
    doc.document->Rebuild();
    if (!read) continue;
    NativeParagraphCollection& paragraphs = *doc.document->Paragraphs();
    for (int32_t i = 0; i < paragraphs.Count(); ++i) benchmark::DoNotOptimize(paragraphs.Item(i));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RebuildMirrors)
    ->ArgNames({"paragraphs", "read"})
    ->Args({100000, 0})
    ->Args({100000, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
