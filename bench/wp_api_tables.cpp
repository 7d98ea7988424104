// Tables through the document interface: a 100 x 100 table added, the range query and the
// cell lookup in a document of 1,000 tables, the mirror rebuilt over 10,000 tables, and the
// multi-selection's row ranges beside 10,000 selected items.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/short_run.h"
#include "wordprocessor/api/native_document.h"
#include "wordprocessor/api/native_document_position.h"
#include "wordprocessor/api/native_selections.h"
#include "wordprocessor/api/native_table.h"
#include "wordprocessor/api/native_table_cells.h"
#include "wordprocessor/api/native_tables.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/model/tables/table.h"

namespace {

using namespace qv::wp;

// `tables` one-cell tables, each between two text paragraphs, so no two are joined.
struct TablesDocument {
  // The text has 2 * tables paragraphs, and a table goes in before each odd-numbered one: for
  // three tables, paragraphs 0 to 5 are made and tables are inserted at 5, 3 and 1. With zero
  // tables neither loop runs, which leaves one text paragraph for the benchmarks that add their
  // own table.
  explicit TablesDocument(int32_t tables) : model(DocumentModel::CreateNew()) {
    story = static_cast<PieceTable*>(model->MainPart());
    qv::core::String text = u"text";
    for (int32_t i = 1; i < 2 * tables; ++i) text += u"\rtext";
    story->InsertPlainText(0, text);
    // From the last paragraph up, so the earlier positions stay where they are.
    for (int32_t i = 2 * tables - 1; i >= 1; i -= 2)
      story->InsertTable(story->Paragraphs().GetItem(i)->LogPosition(), 1, 1);
    // The set-up edits are dropped from the history, so the measured calls do not start with them
    // on record.
    model->History()->Clear();
    document = std::make_unique<NativeDocument>(story, RichTextDocumentUnit::Point);
  }

  // Members are destroyed in reverse order, so the model is declared first: the document, built on
  // the model's story, has to go before it. The story pointer is borrowed from the model.
  std::unique_ptr<DocumentModel> model;
  PieceTable* story = nullptr;
  std::unique_ptr<NativeDocument> document;
};

void BM_TablesAdd100x100(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // Each iteration needs a fresh document, since the table added by the previous one would
    // otherwise still be in the story.
    TablesDocument doc(0);
    auto position = doc.document->CreatePosition(0);
    state.ResumeTiming();
    benchmark::DoNotOptimize(doc.document->Tables()->Add(
        *position, 100, 100, RichTextAutoFitBehaviorType::AutoFitToWindow, 0));
    state.PauseTiming();
    // Teardown is done by hand while the timer is paused. Left to the destructors, it would run at
    // the end of the loop body, after ResumeTiming, and be counted. The order goes from user to
    // owner: position, document, model.
    position.reset();
    doc.document.reset();
    doc.model.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_TablesAdd100x100)->Unit(benchmark::kMillisecond);

void BM_ForEachCellBackgrounds(benchmark::State& state) {
  constexpr int32_t kRows = 200;
  constexpr int32_t kColumns = 100;
  TablesDocument doc(0);
  auto table = doc.document->Tables()->Add(*doc.document->CreatePosition(0), kRows, kColumns,
                                           RichTextAutoFitBehaviorType::AutoFitToWindow, 0);
  AlphaColor colour = 0xFF000000;
  for (auto _ : state) {
    // A new colour for each pass means that no pass writes the value the cells already hold.
    ++colour;
    // The 20,000 cell writes sit in one update batch. EndUpdate stays inside the timed part, so
    // work put off until the batch closes is counted too.
    table->BeginUpdate();
    table->ForEachCell([colour](const std::shared_ptr<IRichTextTableCell>& cell, int32_t, int32_t) {
      cell->SetBackgroundColor(colour);
    });
    table->EndUpdate();
    state.PauseTiming();
    // Clearing the history untimed keeps the records of one pass from piling up under the next.
    doc.model->History()->Clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_ForEachCellBackgrounds)->Unit(benchmark::kMillisecond);

// One range query over the whole story and one cell lookup per table.
void BM_TablesGetAndGetTableCell(benchmark::State& state) {
  constexpr int32_t kTables = 1000;
  TablesDocument doc(kTables);
  NativeTableCollection& tables = *doc.document->Tables();
  auto whole = doc.document->Range();
  for (auto _ : state) {
    // The range query adds to the time but not to the items figure, which counts the cell lookups
    // alone. The time also includes the steps that turn each table into a position.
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
  // The same scaled count sizes the document and the items figure, so the per-table rate holds
  // whatever Scaled32 returns.
  const int32_t kTables = qv::bench::Scaled32(10000);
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

// The multi-selection beside many items: 1,000 row ranges of a 1,000-row table added in one
// call while 10,000 text items are selected, then half of the table's rows unselected.
namespace {

struct SelectionsBenchDocument {
  SelectionsBenchDocument()
      : items(qv::bench::Scaled32(10000)),
        rows(qv::bench::Scaled32(1000)),
        model(qv::wp::DocumentModel::CreateNew()) {
    story = static_cast<qv::wp::PieceTable*>(model->MainPart());
    qv::core::String text;
    // The separator goes before every paragraph but the first, so exactly `items` text paragraphs
    // result, numbered 0 to items - 1 as SelectTextItems expects.
    for (int32_t i = 0; i < items; ++i) text += i > 0 ? u"\rpara text" : u"para text";
    story->InsertPlainText(0, text);
    table = story->InsertTable(story->DocumentEndLogPosition(), rows, 3);
    model->History()->Clear();
    document = std::make_unique<qv::wp::NativeDocument>(story, qv::wp::RichTextDocumentUnit::Point);
  }
  std::shared_ptr<qv::wp::NativeDocumentRange> Span(int32_t start, int32_t end) {
    return std::make_shared<qv::wp::NativeDocumentRange>(
        document.get(), qv::wp::DocumentModelPosition::FromLogPosition(story, start),
        qv::wp::DocumentModelPosition::FromLogPosition(story, end));
  }
  int32_t RowStart(int32_t row) const {
    return story->Paragraphs()
        .GetItem(table->Rows().Items(row)->StartParagraphIndex())
        ->LogPosition();
  }
  int32_t TableEnd() const {
    // The position just past the table, from its last paragraph's start plus its length. The last
    // row needs it because there is no next row whose start could close its range.
    const auto* last = story->Paragraphs().GetItem(table->EndParagraphIndex());
    return last->LogPosition() + last->Length();
  }
  // A caret, then the first four characters of every text paragraph.
  void SelectTextItems() {
    model->GetSelection()->SetInterval(0, 0);
    model->GetSelection()->ClearMultiSelection();
    std::vector<std::shared_ptr<qv::wp::NativeDocumentRange>> spans;
    // With nine characters and a mark, a text paragraph takes ten positions, so paragraph 2 gives
    // the range 20 to 24. The gaps between the ranges keep the items separate.
    for (int32_t i = 0; i < items; ++i) {
      const int32_t start = story->Paragraphs().GetItem(i)->LogPosition();
      spans.push_back(Span(start, start + 4));
    }
    document->Selections()->Add(spans);
  }
  // The ranges adjoin without gaps: each row ends where the next one starts, and the last ends at
  // TableEnd().
  std::vector<std::shared_ptr<qv::wp::NativeDocumentRange>> RowRanges() {
    std::vector<std::shared_ptr<qv::wp::NativeDocumentRange>> spans;
    for (int32_t row = 0; row < rows; ++row)
      spans.push_back(Span(RowStart(row), row + 1 < rows ? RowStart(row + 1) : TableEnd()));
    return spans;
  }

  int32_t items;
  int32_t rows;
  std::unique_ptr<qv::wp::DocumentModel> model;
  qv::wp::PieceTable* story = nullptr;
  qv::wp::Table* table = nullptr;
  std::unique_ptr<qv::wp::NativeDocument> document;
};

void BM_SelectionsAddRowRanges(benchmark::State& state) {
  SelectionsBenchDocument doc;
  for (auto _ : state) {
    state.PauseTiming();
    // Both benchmarks start each iteration here, because the row selections left by the previous
    // one must be gone before the rows are added again.
    doc.SelectTextItems();
    auto spans = doc.RowRanges();
    state.ResumeTiming();
    doc.document->Selections()->Add(spans);
    benchmark::DoNotOptimize(doc.document->Selections()->Count());
  }
  state.counters["items"] = doc.document->Selections()->Count();
  state.SetItemsProcessed(state.iterations() * doc.rows);
}
// The count is fixed because the untimed set-up is heavy: left to choose, the library would repeat
// it until the timed part alone had run long enough.
BENCHMARK(BM_SelectionsAddRowRanges)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SelectionsUnselectHalfTheRows(benchmark::State& state) {
  SelectionsBenchDocument doc;
  for (auto _ : state) {
    state.PauseTiming();
    doc.SelectTextItems();
    doc.document->Selections()->Add(doc.RowRanges());
    // One continuous range covers the first half of the rows: with 1,000 rows it runs from the
    // start of row 0 to the start of row 500, so rows 0 to 499 are unselected by a single call.
    auto half = doc.Span(doc.RowStart(0), doc.RowStart(doc.rows / 2));
    state.ResumeTiming();
    doc.document->Selections()->Unselect(half);
    benchmark::DoNotOptimize(doc.document->Selections()->Count());
  }
  state.counters["items"] = doc.document->Selections()->Count();
  state.SetItemsProcessed(state.iterations() * doc.rows / 2);
}
BENCHMARK(BM_SelectionsUnselectHalfTheRows)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
