// The undo history and the sheet structure at scale: clearing 1,000,000 cells in one
// action with its undo and redo, a style change over 1,000,000 cells and its undo, merged
// area lookups for a 50 x 40 viewport at 10,000 scroll positions among 100,000 merges,
// reading 16,384 whole-column merges, selection hit tests with 1,000 areas and outline
// lookups among 10,000 groups.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>

#include "bench/support/short_run.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/outline_groups.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"

namespace {

using namespace qv::sheet;

// A tenth of the rows in a short run.
int32_t HistoryRows() {
  return qv::bench::Scaled32(10000);
}
constexpr int32_t kHistoryColumns = 100;

// Uses row + column as the value and switches the history on last, so that the fill itself leaves
// nothing to undo.
std::unique_ptr<CustomSpreadSheet> MillionCellBook() {
  auto book = std::make_unique<CustomSpreadSheet>();
  SpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
  book->BeginUpdate();
  for (int32_t r = 0; r < HistoryRows(); ++r)
    for (int32_t c = 0; c < kHistoryColumns; ++c) sheet.CreateCell(r, c)->SetAsFloat(r + c);
  book->EndUpdate();
  book->OptionsBehavior().SetHistory(true);
  return book;
}

void BM_ClearMillionCellsUndoRedo(benchmark::State& state) {
  auto book = MillionCellBook();
  SpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
  // Area holds left, top, right and bottom with both ends included, hence the - 1.
  const Area all{0, 0, kHistoryColumns - 1, HistoryRows() - 1};
  for (auto _ : state) {
    book->BeginUpdate();
    // All the clears fall between BeginAction and EndAction, so they form one action and a single
    // Undo brings the cells back.
    book->History().BeginAction(&SpreadSheetHistoryClearCellsAction::Create);
    sheet.ForEachCell(all, [](SpreadSheetCell* cell) { cell->Clear(); });
    book->History().EndAction();
    book->EndUpdate();
    // The last Undo leaves the book full again after the pass. The recorded action is then dropped
    // with the clock stopped.
    book->History().Undo();
    book->History().Redo();
    book->History().Undo();
    state.PauseTiming();
    book->History().Clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * HistoryRows() * kHistoryColumns);
}
BENCHMARK(BM_ClearMillionCellsUndoRedo)->Unit(benchmark::kMillisecond)->Iterations(1);

// The change and its undo are timed together; dropping the history and moving on to the next
// colour are not.
void BM_StyleMillionCellsAndUndo(benchmark::State& state) {
  auto book = MillionCellBook();
  SpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
  const Area all{0, 0, kHistoryColumns - 1, HistoryRows() - 1};
  uint32_t colour = 0x000080;
  for (auto _ : state) {
    book->BeginUpdate();
    book->History().BeginAction(&SpreadSheetHistoryFormatCellAction::Create);
    sheet.ForEachCell(all, [&](SpreadSheetCell* cell) {
      cell->Style().Brush().SetBackgroundColor(colour);
      cell->Dormant();
    });
    book->History().EndAction();
    book->EndUpdate();
    book->History().Undo();
    state.PauseTiming();
    book->History().Clear();
    ++colour;
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * HistoryRows() * kHistoryColumns);
}
BENCHMARK(BM_StyleMillionCellsAndUndo)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FindCellViewportAmongHundredThousandMerges(benchmark::State& state) {
  CustomSpreadSheet book;
  SpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
  SpreadSheetMergedCellList& merges = sheet.MergedCells();
  // The merges go in under the reading state, as when a file is loaded, and the state is taken
  // back before any lookup.
  book.SetState(SpreadSheetState::sssReading, true);
  // 100,000 merges of 2 x 3 cells tiling the first 300,000 rows of columns A:F.
  for (int32_t i = 0; i < 100000; ++i) {
    // Two merges stand side by side every six rows: merge 5 gets columns 3 to 5 and rows 12 to 14,
    // and rows 15 to 17 stay free.
    const int32_t top = (i / 2) * 6;
    const int32_t left = (i % 2) * 3;
    merges.Add(Area{left, top, left + 2, top + 2});
  }
  book.SetState(SpreadSheetState::sssReading, false);
  // The fixed seed repeats the same scroll positions in each run. The largest top is 299,949, so a
  // window of 50 rows ends at row 299,998 at the latest.
  std::mt19937 rng(3);
  std::vector<int32_t> tops(10000);
  for (int32_t& t : tops) t = static_cast<int32_t>(rng() % 299950);
  for (auto _ : state) {
    int64_t hits = 0;
    // A window meets 24 to 26 rows with merges, and only six of its 40 columns have any: 144 to
    // 156 hits in 2,000 lookups, so misses make up most of the time's lookups.
    for (int32_t top : tops)
      for (int32_t r = top; r < top + 50; ++r)
        for (int32_t c = 0; c < 40; ++c) hits += merges.FindCell(r, c) != nullptr;
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * 10000 * 50 * 40);
}
BENCHMARK(BM_FindCellViewportAmongHundredThousandMerges)->Unit(benchmark::kMillisecond);

void BM_ReadWholeColumnMerges(benchmark::State& state) {
  for (auto _ : state) {
    // Creating the book, and freeing it further down, happens with the clock stopped.
    state.PauseTiming();
    auto book = std::make_unique<CustomSpreadSheet>();
    SpreadSheetMergedCellList& merges = book->ActiveSheetAsTable()->MergedCells();
    book->SetState(SpreadSheetState::sssReading, true);
    state.ResumeTiming();
    // Overlapping whole-column merges, as a damaged file may hold them: all are kept.
    for (int32_t c = 0; c < 16384; ++c)
      merges.Add(Area{c, 0, std::min(c + 1, kMaxColumnIndex), kMaxRowIndex});
    // Column 9,000 is covered by the merges that start at columns 8,999 and 9,000. With a lookup
    // inside the timing, any work put off until first use is counted as well.
    benchmark::DoNotOptimize(merges.FindCell(500000, 9000));
    state.PauseTiming();
    book.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 16384);
}
BENCHMARK(BM_ReadWholeColumnMerges)->Unit(benchmark::kMillisecond);

void BM_SelectionHitTestsWithThousandAreas(benchmark::State& state) {
  CustomSpreadSheet book;
  SpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
  SpreadSheetTableViewSelection& selection = sheet.Selection();
  // Area 53 has columns 3 to 5 and rows 530 to 533. Ctrl lets the areas gather in one selection
  // instead of replacing each other.
  for (int32_t i = 0; i < 1000; ++i)
    selection.Add(Area{i % 50, i * 10, i % 50 + 2, i * 10 + 3}, SpreadSheetShiftState::Ctrl);
  std::mt19937 rng(11);
  std::vector<std::pair<int32_t, int32_t>> cells(100000);
  // The pairs are row, then column. The areas take four of ten rows and, in those, three of 60
  // columns, so about 2 in 100 cells fall within one.
  for (auto& c : cells) c = {static_cast<int32_t>(rng() % 10000), static_cast<int32_t>(rng() % 60)};
  for (auto _ : state) {
    int64_t hits = 0;
    for (const auto& c : cells) hits += selection.IsCellSelected(c.first, c.second);
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_SelectionHitTestsWithThousandAreas)->Unit(benchmark::kMillisecond);

void BM_OutlineFindAmongTenThousandGroups(benchmark::State& state) {
  CustomSpreadSheet book;
  SpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
  SpreadSheetTableItemGroups& groups = sheet.Rows().Groups();
  // Group 2 runs from row 20 to row 25, and row 27 lies between two groups. The rows asked for
  // stay below 100,000, the span of the groups, so both hits and misses occur.
  for (int32_t i = 0; i < 10000; ++i) groups.Add(i * 10, i * 10 + 5);
  std::mt19937 rng(13);
  std::vector<int32_t> rows(100000);
  for (int32_t& r : rows) r = static_cast<int32_t>(rng() % 100000);
  for (auto _ : state) {
    int64_t hits = 0;
    for (int32_t r : rows) hits += groups.Find(r) != nullptr;
    benchmark::DoNotOptimize(hits);
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_OutlineFindAmongTenThousandGroups)->Unit(benchmark::kMillisecond);

}  // namespace
