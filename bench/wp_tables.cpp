// Tables at scale: the row index of every row of a 10,000-row table (the lookup every row
// and cell question goes through), a paragraph inserted and removed again at the start
// of a 100,000-paragraph story with 1,000 tables (every cell of every table moves), and the
// borders and margins of every cell of a 1,000 x 20 table over a three-deep style chain.
#include <benchmark/benchmark.h>

#include <memory>

#include "wordprocessor/model/formatting/borders.h"
#include "wordprocessor/model/tables/table.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tables/table_cells_manager.h"
#include "wordprocessor/model/tables/table_properties.h"
#include "wordprocessor/model/tables/table_style_collections.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"

namespace {

using namespace qv::wp;
using test::FullModel;

void BM_RowIndexOfEveryRow(benchmark::State& state) {
  constexpr int32_t kRows = 10'000;
  FullModel model;
  Table table(model.Main(), 2, kRows);
  int32_t paragraph = 0;
  table.ForEachCell([&](TableCell& cell) {
    cell.SetStartParagraphIndex(paragraph);
    cell.SetEndParagraphIndex(paragraph++);
  });
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t i = 0; i < kRows; ++i) sum += table.Rows().Items(i)->LastCell()->RowIndex();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RowIndexOfEveryRow)->Unit(benchmark::kMillisecond);

void BM_CellsManagerInsertionAtStoryStart(benchmark::State& state) {
  constexpr int32_t kParagraphs = 100'000;
  constexpr int32_t kTables = 1'000;
  FullModel model;
  TableCellsManager& manager = model.Main()->GetTableCellsManager();
  // Every 100 paragraphs a table of 5 rows of 4 cells (one paragraph each), the first cell
  // of each holding a nested 2 x 2 table over paragraphs of its own.
  const int32_t stride = kParagraphs / kTables;
  for (int32_t t = 0; t < kTables; ++t) {
    Table* table = manager.CreateTableCore(t * stride + 10, 5, 4);
    TableCell* first = table->FirstRow()->FirstCell();
    first->SetEndParagraphIndex(first->EndParagraphIndex() + 4);
    for (TableCell* cell = first->Next(); cell; cell = cell->Next()) {
      cell->SetStartParagraphIndex(cell->StartParagraphIndex() + 4);
      cell->SetEndParagraphIndex(cell->EndParagraphIndex() + 4);
    }
    manager.CreateTableCore(t * stride + 11, 2, 2);
  }
  for (auto _ : state) {
    manager.OnParagraphInserted(0, nullptr, false);
    manager.OnParagraphRemoved(0);
  }
  state.counters["tables"] = static_cast<double>(model.Main()->Tables().Count());
}
BENCHMARK(BM_CellsManagerInsertionAtStoryStart)->Unit(benchmark::kMicrosecond);

void BM_BorderAndMarginResolution(benchmark::State& state) {
  constexpr int32_t kRows = 1'000;
  constexpr int32_t kCells = 20;
  FullModel model;
  // "Normal Table" <- "Table Simple 1" <- a style with first-row and band regions.
  TableStyleCollection& styles = model.TableStyles();
  auto* banded = new TableStyle(&model, u"Banded", styles.GetItem(1));
  const int32_t styleIndex = styles.Add(banded);
  using Region = ConditionalTableStyleFormattingType;
  TableConditionalStyleProperties& regions = banded->ConditionalStyleProperties();
  regions.GetStyleSafe(Region::FirstRow)
      .GetTableCellProperties()
      .Borders()
      .BottomBorder()
      .SetWidth(30);
  regions.GetStyleSafe(Region::OddRowBanding)
      .GetTableCellProperties()
      .SetBackgroundColor(0xFFDDDDDD);
  regions.GetStyleSafe(Region::FirstColumn)
      .GetTableProperties()
      .Borders()
      .LeftBorder()
      .SetWidth(20);
  Table table(model.Main(), kCells, kRows);
  table.SetStyleIndex(styleIndex);  // before the cells have paragraphs: nothing to reset
  table.GetTableProperties().SetTableLook(
      static_cast<RichTextTableLookTypes>(RichTextTableLookType::ApplyFirstRow) |
      static_cast<RichTextTableLookTypes>(RichTextTableLookType::ApplyFirstColumn));
  int32_t paragraph = 0;
  table.ForEachCell([&](TableCell& cell) {
    cell.SetStartParagraphIndex(paragraph);
    cell.SetEndParagraphIndex(paragraph++);
  });
  for (auto _ : state) {
    int64_t sum = 0;
    table.ForEachCell([&](TableCell& cell) {
      sum += cell.GetActualLeftCellBorder().Width() + cell.GetActualRightCellBorder().Width() +
             cell.GetActualTopCellBorder().Width() + cell.GetActualBottomCellBorder().Width();
      sum += cell.GetActualLeftMargin().Value() + cell.GetActualRightMargin().Value() +
             cell.GetActualTopMargin().Value() + cell.GetActualBottomMargin().Value();
    });
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kRows * kCells);
}
BENCHMARK(BM_BorderAndMarginResolution)->Unit(benchmark::kMillisecond);

}  // namespace
