// Table structure edits at scale: a column inserted into a table of 10,000 rows, two tables
// of 5,000 rows joined with their grids merged, and a column deleted from tables of 63
// columns, each edit undone outside the timing, so every iteration edits the same table; and
// a paragraph inserted before 10,000 and 100,000 paragraphs of tables.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/short_run.h"
#include "wordprocessor/model/editing/selected_table_cells.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/tables/table.h"

namespace {

using namespace qv::wp;

PieceTable* TableEditsStory(const DocumentModel& model) {
  return static_cast<PieceTable*>(model.MainPart());
}

// Every size below is a tenth in a short run.

// A document of `count` tables of `rows` x `columns` empty cells, one right after the other.
std::unique_ptr<DocumentModel> TableEditsDocument(int32_t count, int32_t rows, int32_t columns) {
  auto model = DocumentModel::CreateNew();
  PieceTable* story = TableEditsStory(*model);
  model->SwitchToEmptyHistory(false);
  for (int32_t i = 0; i < count; ++i)
    story->InsertTable(story->DocumentEndLogPosition(), rows, columns);
  model->SwitchToNormalHistory(false);
  return model;
}

void BM_InsertColumnIntoLargeTable(benchmark::State& state) {
  const int32_t rows = qv::bench::Scaled32(state.range(0));
  std::unique_ptr<DocumentModel> model = TableEditsDocument(1, rows, 3);
  PieceTable* story = TableEditsStory(*model);
  Table* table = story->Tables().Items(0);
  for (auto _ : state) {
    story->InsertColumnToTheLeft(table->FirstRow()->Cells().Items(1));
    state.PauseTiming();
    state.counters["cells"] = static_cast<double>(table->LastRow()->Cells().Count());
    model->Undo();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InsertColumnIntoLargeTable)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void BM_JoinTwoLargeTables(benchmark::State& state) {
  const int32_t rows = qv::bench::Scaled32(state.range(0));
  std::unique_ptr<DocumentModel> model = TableEditsDocument(2, rows, 3);
  PieceTable* story = TableEditsStory(*model);
  for (auto _ : state) {
    story->JoinTables(story->Tables().Items(0), story->Tables().Items(1));
    state.PauseTiming();
    state.counters["rows"] = static_cast<double>(story->Tables().Items(0)->Rows().Count());
    model->Undo();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_JoinTwoLargeTables)->Arg(500)->Arg(5000)->Unit(benchmark::kMillisecond)->Iterations(2);

// A paragraph inserted at the start of a story of about `paragraphs` paragraphs, all in
// tables of 10 x 5 cells: every cell after it moves by one paragraph.
void BM_InsertParagraphBeforeTables(benchmark::State& state) {
  const auto tables = qv::bench::Scaled32(state.range(0) / 51);
  std::unique_ptr<DocumentModel> model = TableEditsDocument(tables, 10, 5);
  model->SwitchToEmptyHistory(false);
  PieceTable* story = TableEditsStory(*model);
  for (auto _ : state) story->InsertParagraph(0);
  state.counters["paragraphs"] = static_cast<double>(story->Paragraphs().Count());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InsertParagraphBeforeTables)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMicrosecond);

// One column (the middle one, selected in the first row) out of a table of 63 columns.
void BM_DeleteColumnOf63ColumnTable(benchmark::State& state) {
  const int32_t rows = qv::bench::Scaled32(state.range(0));
  std::unique_ptr<DocumentModel> model = TableEditsDocument(1, rows, 63);
  PieceTable* story = TableEditsStory(*model);
  Table* table = story->Tables().Items(0);
  for (auto _ : state) {
    SelectedCellsCollection selection;
    selection.AddSelectedCells(table->FirstRow(), 31, 31);
    story->DeleteTableColumns(selection, nullptr);
    state.PauseTiming();
    state.counters["cells"] = static_cast<double>(table->LastRow()->Cells().Count());
    model->Undo();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DeleteColumnOf63ColumnTable)
    ->Arg(10)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
