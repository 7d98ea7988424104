// Table cell properties at scale: one property written on 1,000,000 cells whose values
// fall into 10 or 10,000 distinct cache items, and the resolution of a 1,000 x 20 table's
// cells (each cell merged with a style and the document's defaults).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/support/short_run.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/tables/default_table_properties.h"
#include "wordprocessor/model/tables/merged_table_properties.h"
#include "wordprocessor/model/tables/table_cell_properties.h"
#include "wordprocessor/model/tests/full_model_fixtures.h"

namespace {

using namespace qv::wp;

// QV_BENCH_CELLS overrides the cell count (the full count needs several GiB with the
// sanitizers); a short run takes a tenth.
int32_t CellCount() {
  const char* value = std::getenv("QV_BENCH_CELLS");
  return value ? std::atoi(value) : qv::bench::Scaled32(1000000);
}

void BM_SetCellBackground(benchmark::State& state) {
  const auto distinct = static_cast<uint32_t>(state.range(0));
  test::FullModel model;
  model.History()->DisableHistory();
  std::vector<std::unique_ptr<TableCellProperties>> cells;
  const int32_t count = CellCount();
  cells.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i)
    cells.push_back(std::make_unique<TableCellProperties>(model.MainPieceTable(), nullptr));
  uint32_t base = 0xFF000000;
  for (auto _ : state) {
    base ^= 0x01000000;  // every pass writes values the cells do not hold yet
    for (int32_t i = 0; i < count; ++i)
      cells[static_cast<size_t>(i)]->SetBackgroundColor(base + static_cast<uint32_t>(i) % distinct);
  }
  state.counters["cells"] = static_cast<double>(count);
}
BENCHMARK(BM_SetCellBackground)->Arg(10)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_MergeTableCells(benchmark::State& state) {
  constexpr int32_t kRows = 1000;
  constexpr int32_t kColumns = 20;
  test::FullModel model;
  model.History()->DisableHistory();
  CustomPieceTable* story = model.MainPieceTable();
  std::vector<std::unique_ptr<TableCellProperties>> cells;
  for (int32_t r = 0; r < kRows; ++r) {
    for (int32_t c = 0; c < kColumns; ++c) {
      auto cell = std::make_unique<TableCellProperties>(story, nullptr);
      if (c == 0) cell->SetBackgroundColor(0xFFEEEEEE);
      if (r % 2 == 0) cell->Borders().BottomBorder().SetWidth(10 + c);
      cell->CellMargins().Left().SetValue(r % 7);
      cells.push_back(std::move(cell));
    }
  }
  TableCellProperties style(story, nullptr);
  style.SetVerticalAlignment(VerticalAlignment::Center);
  style.Borders().TopBorder().SetWidth(15);
  TableCellProperties& defaults =
      static_cast<IDefaultTablePropertiesContainer&>(model).GetDefaultTableCellProperties();
  for (auto _ : state) {
    for (const auto& cell : cells) {
      MergedTableCellProperties merged(*cell);
      merged.Merge(style);
      merged.Merge(defaults);
      benchmark::DoNotOptimize(merged.Options().Value());
    }
  }
  state.counters["cells"] = static_cast<double>(cells.size());
}
BENCHMARK(BM_MergeTableCells)->Unit(benchmark::kMillisecond);

}  // namespace
