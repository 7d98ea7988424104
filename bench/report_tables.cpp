// The table object: a static table of 10,000 rows by 5 columns laid out (spans corrected,
// columns, rows and cells placed); 1,000 rows inserted into its middle one by one and
// the table laid out once after them; the same inserts as one batch with span
// correction suspended; and the table printed in parts of 1,000 units.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench/support/short_run.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/objects/table_object.h"

namespace {

namespace rp = qv::report;

struct BenchTable {
  rp::Report report;
  rp::ReportPage* page = new rp::ReportPage(&report);
  rp::TableObject* table = new rp::TableObject(page);
  explicit BenchTable(int32_t rows) {
    table->SetColumnCount(5);
    table->SetRowCount(rows);
    // A span in every tenth row, reaching into the next.
    for (int32_t y = 0; y + 1 < rows; y += 10) table->GetCell(0, y)->SetRowSpan(2);
  }
};

void BM_TableLayout10000Rows(benchmark::State& state) {
  BenchTable t(qv::bench::Scaled32(10'000));
  for (auto _ : state) t.table->UpdateBounds(false);
  state.counters["cells"] = 5.0 * t.table->RowCount();
}
BENCHMARK(BM_TableLayout10000Rows)->Unit(benchmark::kMillisecond);

void Insert1000Rows(benchmark::State& state, bool batch) {
  const int32_t rows = qv::bench::Scaled32(10'000), inserts = qv::bench::Scaled32(1'000);
  for (auto _ : state) {
    state.PauseTiming();
    auto t = std::make_unique<BenchTable>(rows);
    state.ResumeTiming();
    if (batch) t->table->LockObjectsUpdate();
    for (int32_t i = 0; i < inserts; ++i) t->table->CreateNewRow(rows / 2);
    if (batch) t->table->UnlockObjectsUpdate();
    t->table->UpdateBounds(false);
    benchmark::DoNotOptimize(t->table->Height());
    state.PauseTiming();
    t.reset();
    state.ResumeTiming();
  }
}
void BM_Insert1000RowsThenLayout(benchmark::State& state) {
  Insert1000Rows(state, false);
}
void BM_Insert1000RowsInOneBatch(benchmark::State& state) {
  Insert1000Rows(state, true);
}
BENCHMARK(BM_Insert1000RowsThenLayout)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Insert1000RowsInOneBatch)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same table printed in parts of 1,000 units, the columns and rows given back after.
void BM_Split10000Rows(benchmark::State& state) {
  BenchTable t(qv::bench::Scaled32(10'000));
  t.table->UpdateBounds(false);
  int32_t parts = 0;
  for (auto _ : state) {
    parts = 0;
    t.table->BeforePrint();
    t.table->InitPart();
    t.table->SetSaveHeight(t.table->Height());
    do {
      t.table->SetHeight(1000);
      t.table->DrawPart();
      t.table->SetSaveHeight(t.table->SaveHeight() - t.table->Height());
      ++parts;
    } while (t.table->HasNextDataPart(1000));
    t.table->AfterPrint();
  }
  state.counters["parts"] = parts;
}
BENCHMARK(BM_Split10000Rows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qv::bench::DetectShortRun(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
