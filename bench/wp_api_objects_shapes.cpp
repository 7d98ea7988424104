// Shapes through the document interface: 1,000 text boxes spread over a 100,000-paragraph
// document, read item by item through the story's shape collection, and read again after
// one edit of the text (the collection finds the anchor runs again).
#include <benchmark/benchmark.h>

#include <memory>

#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_shapes.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace {

using namespace qv::wp;

constexpr int32_t kShapeParagraphs = 100000;
constexpr int32_t kTextBoxes = 1000;

struct ShapesDocument {
  ShapesDocument() : model(DocumentModel::CreateNew()) {
    auto* story = static_cast<PieceTable*>(model->MainPart());
    qv::core::String text;
    for (int32_t i = 0; i < kShapeParagraphs; ++i) text += i > 0 ? u"\rpara" : u"para";
    story->InsertPlainText(0, text);
    document = std::make_unique<NativeDocument>(story, RichTextDocumentUnit::Point);
    // "para\r" is 5 characters; from the end so that earlier positions stay put.
    constexpr int32_t kStep = kShapeParagraphs / kTextBoxes;
    for (int32_t i = kTextBoxes - 1; i >= 0; --i)
      document->Shapes()->InsertTextBox(*document->CreatePosition(i * kStep * 5));
    model->History()->Clear();
  }

  int64_t ReadAll() {
    NativeShapeCollection& shapes = *document->Shapes();
    int64_t sum = 0;
    const int32_t count = shapes.Count();
    for (int32_t i = 0; i < count; ++i) sum += shapes.GetItem(i)->GetZOrder() + 1;
    return sum;
  }

  std::unique_ptr<DocumentModel> model;
  std::unique_ptr<NativeDocument> document;
};

void BM_ReadShapesItemByItem(benchmark::State& state) {
  ShapesDocument doc;
  for (auto _ : state) benchmark::DoNotOptimize(doc.ReadAll());
  state.SetItemsProcessed(state.iterations() * kTextBoxes);
}
BENCHMARK(BM_ReadShapesItemByItem)->Unit(benchmark::kMillisecond);

void BM_ReadShapesAfterAnEdit(benchmark::State& state) {
  ShapesDocument doc;
  for (auto _ : state) {
    doc.document->InsertText(*doc.document->CreatePosition(2), u"x");
    benchmark::DoNotOptimize(doc.ReadAll());
    state.PauseTiming();
    doc.model->History()->Clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kTextBoxes);
}
BENCHMARK(BM_ReadShapesAfterAnEdit)->Unit(benchmark::kMillisecond);

}  // namespace
