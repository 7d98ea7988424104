// Cell operations at scale: a row inserted at the top of 1,000,000 cells with 100,000
// formulas and undone, a column deleted from them, insertions and deletions among 10,000
// merged areas, 10,000 hyperlinks and 1,000 containers, a 1,000 x 10 block moved, and
// 1,000,000 cells cleared.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "bench/support/short_run.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/cells_modification.h"
#include "spreadsheet/model/container_calculator.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/hyperlinks.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/shapes.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"

namespace {

using namespace qv::sheet;

// A tenth of the rows in a short run.
int32_t BookRows() {
  return qv::bench::Scaled32(100000);
}
// With the full 100,000 rows this makes 1,000,000 cells.
constexpr int32_t kBookColumns = 10;

// 10 columns of numbers, every tenth cell of column J a formula over its row.
std::unique_ptr<CustomSpreadSheet> MillionCellBook() {
  auto book = std::make_unique<CustomSpreadSheet>();
  SpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
  // The update bracket encloses the whole fill and must be closed before the book is handed out.
  book->BeginUpdate();
  for (int32_t r = 0; r < BookRows(); ++r) {
    for (int32_t c = 0; c < kBookColumns - 1; ++c) sheet.CreateCell(r, c)->SetAsFloat(r + c);
    // The last column gets a formula in each row, so one cell in ten is a formula. Row indexes
    // start at 0 but references at 1: row 0 holds =A1*2.
    sheet.CreateCell(r, kBookColumns - 1)->SetText(u"=A" + qv::core::IntToStr(r + 1) + u"*2");
  }
  book->EndUpdate();
  // History is switched on only after the fill, so Undo in the benchmarks meets their own
  // operations and not the creation of the cells.
  book->OptionsBehavior().SetHistory(true);
  return book;
}

void BM_InsertRowAtTopOfMillionCellsAndUndo(benchmark::State& state) {
  auto book = MillionCellBook();
  SpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
  for (auto _ : state) {
    // Inserting above row 0 moves every cell and changes each formula's reference. The timed Undo
    // puts the book back, so the next iteration starts from the same state.
    sheet.InsertRows(0, 1);
    book->History().Undo();
  }
  state.SetItemsProcessed(state.iterations() * BookRows() * kBookColumns);
}
BENCHMARK(BM_InsertRowAtTopOfMillionCellsAndUndo)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_DeleteColumnOfMillionCells(benchmark::State& state) {
  auto book = MillionCellBook();
  SpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
  for (auto _ : state) {
    // Removes column B. The formulas refer to column A, so they survive and only move one column
    // to the left.
    sheet.DeleteColumns(1, 1);
    state.PauseTiming();
    book->History().Undo();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * BookRows() * kBookColumns);
}
BENCHMARK(BM_DeleteColumnOfMillionCells)->Unit(benchmark::kMillisecond)->Iterations(2);

// 10,000 merged areas, 10,000 hyperlinks and 1,000 pictures down a sheet of 100,000 rows.
std::unique_ptr<CustomSpreadSheet> ItemsBook() {
  auto book = std::make_unique<CustomSpreadSheet>();
  SpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
  book->BeginUpdate();
  const int32_t n = qv::bench::Scaled32(10000);
  for (int32_t i = 0; i < n; ++i) {
    // Areas are left, top, right, bottom with both ends included: i = 1 merges columns A and B
    // over rows 10 and 11. The link beside it covers one cell in column D.
    sheet.MergedCells().Add(Area{0, i * 10, 1, i * 10 + 1});
    sheet.Hyperlinks().Add(Area{3, i * 10, 3, i * 10})->SetValue(u"https://example.org/");
  }
  for (int32_t i = 0; i < n / 10; ++i) {
    SpreadSheetContainer* c = sheet.Containers().Add(&SpreadSheetPictureContainer::CreateInstance);
    // The pictures are 100 wide and 55 high and start 2,000 apart: i = 1 spans 2005 to 2060.
    c->Calculator().UpdateAnchors(qv::core::Rect{400, i * 2000 + 5, 500, i * 2000 + 60});
  }
  book->EndUpdate();
  book->OptionsBehavior().SetHistory(true);
  return book;
}

void BM_InsertAndDeleteAmongMergesLinksAndContainers(benchmark::State& state) {
  auto book = ItemsBook();
  SpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
  for (auto _ : state) {
    // Row 5 lies between the first merged area, on rows 0 and 1, and the second, on rows 10 and
    // 11. No area is split, all later ones shift, and the deletion shifts them back.
    sheet.InsertRows(5, 1);
    sheet.DeleteRows(5, 1);
    state.PauseTiming();
    // Drops the recorded steps untimed, so the history doesn't grow with the iterations.
    book->History().Clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_InsertAndDeleteAmongMergesLinksAndContainers)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void BM_MoveThousandByTenBlock(benchmark::State& state) {
  auto book = MillionCellBook();
  SpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
  // Alternates the direction, so each iteration finds a full block at its source: columns 0 to 9
  // go to 20 to 29, then return.
  bool right = true;
  for (auto _ : state) {
    SpreadSheetTableViewMoveCellsModificationHelper move(&sheet);
    if (right)
      move.Process(Area{0, 0, 9, 999}, qv::core::Point{20, 0});
    else
      move.Process(Area{20, 0, 29, 999}, qv::core::Point{0, 0});
    right = !right;
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_MoveThousandByTenBlock)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_ClearMillionCells(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // Clearing empties the book, so each iteration needs a new one, built while the timer is
    // paused.
    auto book = MillionCellBook();
    SpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
    state.ResumeTiming();
    book->History().BeginAction(&SpreadSheetHistoryClearCellsAction::Create);
    sheet.ClearCells(Area{0, 0, kBookColumns - 1, BookRows() - 1}, true, false);
    book->History().EndAction();
    state.PauseTiming();
    // Frees the book while the timer is still paused, which keeps its destruction out of the
    // result.
    book.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * BookRows() * kBookColumns);
}
BENCHMARK(BM_ClearMillionCells)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
