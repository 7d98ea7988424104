// Tables through the document interface: a 100 x 100 table added, the range query and the
// cell lookup in a document of 1,000 tables, and the mirror rebuilt over 10,000 tables.
#include <benchmark/benchmark.h>

#include <memory>

#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_tables.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"

namespace {

using namespace qv::wp;

// `tables` one-cell tables, each between two text paragraphs, so no two are joined.
struct TablesDocument {
  explicit TablesDocument(int32_t tables) : model(DocumentModel::CreateNew()) {
    story = static_cast<PieceTable*>(model->MainPart());
    qv::core::String text;
    for (int32_t i = 0; i < 2 * tables; ++i) text += i > 0 ? u"\rtext" : u"text";
    story->InsertPlainText(0, text);
    // From the last paragraph up, so the earlier positions stay where they are.
    for (int32_t i = 2 * tables - 1; i >= 1; i -= 2)
      story->InsertTable(story->Paragraphs().GetItem(i)->LogPosition(), 1, 1);
    model->History()->Clear();
    document = std::make_unique<NativeDocument>(story, RichTextDocumentUnit::Point);
  }

  std::unique_ptr<DocumentModel> model;
  PieceTable* story = nullptr;
  std::unique_ptr<NativeDocument> document;
};

void BM_TablesAdd100x100(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    TablesDocument doc(0);
    auto position = doc.document->CreatePosition(0);
    state.ResumeTiming();
    benchmark::DoNotOptimize(doc.document->Tables()->Add(
        *position, 100, 100, RichTextAutoFitBehaviorType::AutoFitToWindow, 0));
    state.PauseTiming();
    doc.document.reset();
    doc.model.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TablesAdd100x100)->Unit(benchmark::kMillisecond);

// One range query over the whole story and one cell lookup per table.
void BM_TablesGetAndGetTableCell(benchmark::State& state) {
  constexpr int32_t kTables = 1000;
  TablesDocument doc(kTables);
  NativeTableCollection& tables = *doc.document->Tables();
  auto whole = doc.document->Range();
  for (auto _ : state) {
    benchmark::DoNotOptimize(tables.Get(*whole)->Count());
    for (int32_t i = 0; i < kTables; ++i) {
      const int32_t start = doc.story->Tables().Items(i)->StartParagraphIndex();
      auto position =
          doc.document->CreatePosition(doc.story->Paragraphs().GetItem(start)->LogPosition());
      benchmark::DoNotOptimize(tables.GetTableCell(*position));
    }
  }
  state.SetItemsProcessed(state.iterations() * kTables);
}
BENCHMARK(BM_TablesGetAndGetTableCell)->Unit(benchmark::kMillisecond);

void BM_PopulateTables(benchmark::State& state) {
  constexpr int32_t kTables = 10000;
  TablesDocument doc(kTables);
  NativeTableCollection& tables = *doc.document->Tables();
  for (auto _ : state) {
    tables.Populate();
    benchmark::DoNotOptimize(tables.Count());
  }
  state.SetItemsProcessed(state.iterations() * kTables);
}
BENCHMARK(BM_PopulateTables)->Unit(benchmark::kMicrosecond);

}  // namespace
