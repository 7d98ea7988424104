// The worksheet model at scale: typed text into 1,000,000 cells in one batch (row order
// and random order), display texts of 1,000,000 cells, random cell lookups among
// 1,000,000 rows, one edit recalculating 100,000 formulas, a sum over A:A among 1,000,000
// used rows, resolving 100,000 formula records, 100,000 formula copies, row heights of
// 100,000 text rows, and positions and hit tests among 10,000 custom row heights.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

#include "bench/support/short_run.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/formula_text_records.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"

namespace {

using qv::core::IntToStr;
using qv::core::String;
using qv::core::Variant;
using namespace qv::sheet;

// The million-cell sizes, and the formula records, are a tenth in a short run.
int32_t BenchRows() {
  return qv::bench::Scaled32(10000);
}
constexpr int32_t kBenchColumns = 100;
int32_t Million() {
  return qv::bench::Scaled32(1000000);
}

// A thousand distinct texts shared by the fills. Every third is a plain text, the others look like
// decimal numbers: index 3 gives "Item 3", index 4 gives "28.5".
std::vector<String> BenchTexts() {
  std::vector<String> texts;
  texts.reserve(1000);
  for (int32_t i = 0; i < 1000; ++i)
    texts.push_back(i % 3 == 0 ? u"Item " + IntToStr(i) : IntToStr(i * 7) + u".5");
  return texts;
}

// Goes row by row, left to right. The factor 31 shifts the starting text from row to row, so
// neighbouring rows differ: row 1 starts at text 31, row 33 at 1023 % 1000 = 23. The caller opens
// and closes the update batch.
void FillInOrder(SpreadSheetTableView& sheet, const std::vector<String>& texts) {
  for (int32_t r = 0; r < BenchRows(); ++r)
    for (int32_t c = 0; c < kBenchColumns; ++c)
      sheet.CreateCell(r, c)->SetText(texts[static_cast<size_t>((r * 31 + c) % 1000)]);
}

void BM_SetTextMillionCellsInRowOrder(benchmark::State& state) {
  const std::vector<String> texts = BenchTexts();
  for (auto _ : state) {
    // Each iteration fills a new, empty book. Creating and destroying it happen with the timer
    // paused, so only the batch from BeginUpdate to EndUpdate is measured.
    state.PauseTiming();
    auto book = std::make_unique<CustomSpreadSheet>();
    state.ResumeTiming();
    book->BeginUpdate();
    FillInOrder(*book->ActiveSheetAsTable(), texts);
    book->EndUpdate();
    state.PauseTiming();
    book.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * BenchRows() * kBenchColumns);
}
BENCHMARK(BM_SetTextMillionCellsInRowOrder)->Unit(benchmark::kMillisecond);

void BM_SetTextMillionCellsInRandomOrder(benchmark::State& state) {
  const std::vector<String> texts = BenchTexts();
  // One number stands for one cell, so the shuffled order visits each cell exactly once.
  std::vector<int32_t> order(static_cast<size_t>(BenchRows()) * kBenchColumns);
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int32_t>(i);
  std::mt19937 rng(7);
  std::shuffle(order.begin(), order.end(), rng);
  for (auto _ : state) {
    state.PauseTiming();
    auto book = std::make_unique<CustomSpreadSheet>();
    state.ResumeTiming();
    SpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
    book->BeginUpdate();
    // The quotient picks the row, the remainder the column. Multiplying by 100 spreads the rows
    // apart: 12345 becomes row 12300, column 45, with text 345. At full size the last used row is
    // 999900.
    for (int32_t i : order)
      sheet.CreateCell(i / kBenchColumns * 100, i % kBenchColumns)
          ->SetText(texts[static_cast<size_t>(i % 1000)]);
    book->EndUpdate();
    state.PauseTiming();
    book.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * BenchRows() * kBenchColumns);
}
BENCHMARK(BM_SetTextMillionCellsInRandomOrder)->Unit(benchmark::kMillisecond);

void BM_DisplayTextMillionCells(benchmark::State& state) {
  CustomSpreadSheet book;
  SpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
  book.BeginUpdate();
  FillInOrder(sheet, BenchTexts());
  book.EndUpdate();
  for (auto _ : state) {
    sheet.DataChanged();  // every display text is made again
    // The sum of lengths depends on every display text, and DoNotOptimize keeps the compiler from
    // dropping it.
    size_t length = 0;
    sheet.ForEachCell([&](SpreadSheetCell* cell) { length += cell->DisplayText().size(); });
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * BenchRows() * kBenchColumns);
}
BENCHMARK(BM_DisplayTextMillionCells)->Unit(benchmark::kMillisecond);

void BM_RandomGetCellMillionRows(benchmark::State& state) {
  CustomSpreadSheet book;
  SpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
  book.BeginUpdate();
  // Each row holds one cell, in column r % 4: row 6 has it in column 2. The lookup below uses the
  // same rule, so every drawn row is a hit and found ends equal to the number of lookups.
  for (int32_t r = 0; r < Million(); ++r) sheet.CreateCell(r, r % 4)->SetAsFloat(r);
  book.EndUpdate();
  std::mt19937 rng(11);
  std::vector<int32_t> rows(Million());
  for (int32_t& r : rows) r = static_cast<int32_t>(rng() % Million());
  for (auto _ : state) {
    int64_t found = 0;
    for (int32_t r : rows) found += sheet.GetCell(r, r % 4) != nullptr;
    benchmark::DoNotOptimize(found);
  }
  state.SetItemsProcessed(state.iterations() * Million());
}
BENCHMARK(BM_RandomGetCellMillionRows)->Unit(benchmark::kMillisecond);

void BM_EditRecalculates100000Formulas(benchmark::State& state) {
  CustomSpreadSheet book;
  SpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
  book.BeginUpdate();
  sheet.CreateCell(0, 0)->SetAsFloat(1);
  // All formulas read A1 through an absolute reference and differ only in a constant from 0 to 99.
  // Row 99999 holds =$A$1*2+99, so the first edit, which sets A1 to 2, makes it 103.
  for (int32_t r = 0; r < 100000; ++r)
    sheet.CreateCell(r, 1)->SetText(u"=$A$1*2+" + IntToStr(r % 100));
  book.EndUpdate();
  double v = 1;
  for (auto _ : state) {
    // A1 gets a new number each time, so no iteration repeats the value before it. Reading the
    // last formula makes its result part of what is measured.
    sheet.GetCell(0, 0)->SetAsFloat(v += 1);
    benchmark::DoNotOptimize(sheet.GetCell(99999, 1)->GetAsFloat());
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_EditRecalculates100000Formulas)->Unit(benchmark::kMillisecond);

void BM_SumOverColumnAmongMillionRows(benchmark::State& state) {
  CustomSpreadSheet book;
  SpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
  book.BeginUpdate();
  // Column C makes the used rows many, while the summed column A is sparse, with one cell in each
  // thousand rows. Its values 0 to 999 add up to 499500.
  for (int32_t r = 0; r < Million(); ++r) sheet.CreateCell(r, 2)->SetAsFloat(1);
  for (int32_t r = 0; r < 1000; ++r) sheet.CreateCell(r * 1000, 0)->SetAsFloat(r);
  sheet.CreateCell(0, 4)->SetText(u"=SUM(A:A)");
  book.EndUpdate();
  for (auto _ : state) {
    book.FormulaController().Calculate();
    benchmark::DoNotOptimize(sheet.GetCell(0, 4)->GetAsFloat());
  }
}
BENCHMARK(BM_SumOverColumnAmongMillionRows)->Unit(benchmark::kMillisecond);

void BM_Resolve100000FormulaRecords(benchmark::State& state) {
  const int32_t records = qv::bench::Scaled32(100000);
  for (auto _ : state) {
    state.PauseTiming();
    auto book = std::make_unique<CustomSpreadSheet>();
    SpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
    SpreadSheetFormulaAsTextInfoList list(book.get());
    book->BeginUpdate();
    for (int32_t r = 0; r < records / 2; ++r)
      list.Add(sheet.CreateCell(r, 1), u"=A" + IntToStr(r + 1) + u"*2", Area{}, false, false);
    // With 100,000 records these are 5,000 Add calls. The one for r = 1 starts at row 10 with
    // =B11+1 and covers rows 10 to 19 of column C. The item count below is therefore one of
    // formulas, not of Add calls.
    for (int32_t r = 0; r < records / 20; ++r)  // shared over ten rows each: as many again
      list.Add(sheet.CreateCell(r * 10, 2), u"=B" + IntToStr(r * 10 + 1) + u"+1",
               Area{2, r * 10, 2, r * 10 + 9}, true, false);
    state.ResumeTiming();
    list.ResolveReferences();
    book->EndUpdate();
    state.PauseTiming();
    benchmark::DoNotOptimize(book->FormulaController().Count());
    book.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_Resolve100000FormulaRecords)->Unit(benchmark::kMillisecond);

// 100,000 copies of one formula (what a shared formula's expansion, a fill and a copy make).
void BM_Clone100000Formulas(benchmark::State& state) {
  CustomSpreadSheet book;
  SpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
  // The formula mixes a single reference, an area inside a function and a reference with a sheet
  // name, so a copy has to carry each of these kinds.
  sheet.CreateCell(0, 0)->SetText(u"=B1*2+SUM(C1:D3)-Sheet1!E1");
  SpreadSheetFormula* formula = sheet.GetCell(0, 0)->GetAsFormula();
  const int32_t copies = qv::bench::Scaled32(100000);
  for (auto _ : state)
    for (int32_t i = 0; i < copies; ++i) benchmark::DoNotOptimize(formula->Clone());
  state.SetItemsProcessed(state.iterations() * copies);
}
BENCHMARK(BM_Clone100000Formulas)->Unit(benchmark::kMillisecond);

void BM_RowHeightsOf100000TextRows(benchmark::State& state) {
  CustomSpreadSheet book;
  SpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
  book.BeginUpdate();
  for (int32_t r = 0; r < 100000; ++r) {
    sheet.CreateCell(r, 0)->SetText(u"Text of row " + IntToStr(r));
    // Every tenth row gets a second cell with a line break, so 10,000 rows have a two-line text
    // beside the one-line text.
    if (r % 10 == 0) sheet.CreateCell(r, 1)->SetText(u"two\nlines");
  }
  book.EndUpdate();
  for (auto _ : state) sheet.UpdateRowHeights();
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_RowHeightsOf100000TextRows)->Unit(benchmark::kMillisecond);

void BM_PositionsAndHitTestsAmongCustomHeights(benchmark::State& state) {
  CustomSpreadSheet book;
  SpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
  std::mt19937 rng(13);
  book.BeginUpdate();
  // Heights run from 10 to 49. The rows are drawn at random, so a row may come up twice and there
  // may be fewer custom rows than draws.
  for (int32_t i = 0; i < 10000; ++i)
    sheet.Rows().CreateRow(static_cast<int32_t>(rng() % kMaxRowIndex))->SetSize(10 + i % 40);
  book.EndUpdate();
  std::vector<int32_t> rows(100000);
  for (int32_t& r : rows) r = static_cast<int32_t>(rng() % kMaxRowIndex);
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t r : rows) {
      // The point lies one unit below the top of row r, so the hit test goes the opposite way to
      // GetPosition. Summing the rows it finds keeps the work from being optimized away.
      const int32_t y = sheet.Rows().GetPosition(r);
      int32_t row = 0, column = 0;
      sheet.CellAtPoint(qv::core::Point{5, y + 1}, row, column);
      sum += row;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_PositionsAndHitTestsAmongCustomHeights)->Unit(benchmark::kMillisecond);

}  // namespace
