// Images through the document interface: 1,000 inline pictures spread over a document of
// 100,000 paragraphs, read item by item through the story's collection, and read again
// after one edit of the text (which makes the collection find its pictures again).
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/graphics/graphic.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_images.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"

namespace {

using namespace qv::wp;

constexpr int32_t kParagraphs = 100000;
constexpr int32_t kPictures = 1000;

struct ImagesDocument {
  ImagesDocument() : model(DocumentModel::CreateNew()) {
    auto* story = static_cast<PieceTable*>(model->MainPart());
    qv::core::String text;
    for (int32_t i = 0; i < kParagraphs; ++i) text += i > 0 ? u"\rpara " : u"para ";
    story->InsertPlainText(0, text);
    model->History()->Clear();
    document = std::make_unique<NativeDocument>(story, RichTextDocumentUnit::Point);
    qv::platform::graphics::GraphicBitmap graphic;
    graphic.SetSize(8, 6);
    // Every 100th paragraph starts with a picture; from the end up, so that the paragraph
    // starts are read before anything moves them.
    const int32_t step = kParagraphs / kPictures;
    for (int32_t i = kPictures - 1; i >= 0; --i)
      document->Images()->Insert(*document->CreatePosition(i * step * 6), &graphic);
    model->History()->Clear();
  }
  // Every image read once, by index.
  float ReadAll() const {
    float sum = 0;
    NativeDocumentImageCollection& images = *document->Images();
    const int32_t count = images.Count();
    for (int32_t i = 0; i < count; ++i) sum += images.GetItem(i)->ScaleX();
    return sum;
  }

  std::unique_ptr<DocumentModel> model;
  std::unique_ptr<NativeDocument> document;
};

ImagesDocument& Shared() {
  static ImagesDocument doc;
  return doc;
}

void BM_ReadImagesItemByItem(benchmark::State& state) {
  ImagesDocument& doc = Shared();
  for (auto _ : state) benchmark::DoNotOptimize(doc.ReadAll());
  state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(BM_ReadImagesItemByItem)->Unit(benchmark::kMillisecond);

void BM_ReadImagesAfterOneEdit(benchmark::State& state) {
  ImagesDocument& doc = Shared();
  for (auto _ : state) {
    state.PauseTiming();
    doc.document->InsertText(*doc.document->CreatePosition(3), u"x");
    doc.model->History()->Clear();
    state.ResumeTiming();
    benchmark::DoNotOptimize(doc.ReadAll());
  }
  state.SetItemsProcessed(state.iterations() * kPictures);
}
BENCHMARK(BM_ReadImagesAfterOneEdit)->Unit(benchmark::kMillisecond);

}  // namespace
