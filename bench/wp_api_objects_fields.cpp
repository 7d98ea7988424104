// Fields through the document interface: 5,000 fields made from code, one per paragraph of
// a 5,000-paragraph document (each one undo step), and then every field of the story
// updated at once; SEQ fields, whose results depend on the fields before them.
#include <benchmark/benchmark.h>

#include <memory>

#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_fields.h"
#include "wordprocessor/api/paragraphs.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace {

using namespace qv::wp;

constexpr int32_t kFields = 5000;

struct FieldsDocument {
  FieldsDocument() : model(DocumentModel::CreateNew()) {
    auto* story = static_cast<PieceTable*>(model->MainPart());
    qv::core::String text;
    for (int32_t i = 0; i < kFields; ++i) text += i > 0 ? u"\rpara " : u"para ";
    story->InsertPlainText(0, text);
    model->History()->Clear();
    document = std::make_unique<NativeDocument>(story, RichTextDocumentUnit::Point);
  }
  // One field at the end of every paragraph, from the last paragraph up so that the
  // paragraph ends are read before anything moves them.
  void CreateFields() {
    NativeParagraphCollection& paragraphs = *document->Paragraphs();
    NativeFieldCollection& fields = *document->Fields();
    for (int32_t i = paragraphs.Count() - 1; i >= 0; --i) {
      auto range = paragraphs.GetItem(i)->Range();
      fields.CreateField(*document->CreatePosition(range->NormalizedEnd().LogPosition() - 1),
                         u"SEQ item");
    }
  }

  std::unique_ptr<DocumentModel> model;
  std::unique_ptr<NativeDocument> document;
};

void BM_CreateFields(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    FieldsDocument doc;
    state.ResumeTiming();
    doc.CreateFields();
    benchmark::DoNotOptimize(doc.document->Fields()->Count());
    state.PauseTiming();
    doc.document.reset();
    doc.model.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kFields);
}
BENCHMARK(BM_CreateFields)->Unit(benchmark::kMillisecond);

void BM_UpdateAllFields(benchmark::State& state) {
  FieldsDocument doc;
  doc.CreateFields();
  for (auto _ : state) {
    doc.document->Fields()->Update();
    doc.model->History()->Clear();
  }
  state.SetItemsProcessed(state.iterations() * kFields);
}
BENCHMARK(BM_UpdateAllFields)->Unit(benchmark::kMillisecond);

}  // namespace
