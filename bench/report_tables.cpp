// The table object: a static table of 10,000 rows by 5 columns laid out (spans corrected,
// columns, rows and cells placed); 1,000 rows inserted into its middle one by one and
// the table laid out once after them; the same inserts as one batch with span
// correction suspended, and from one script; the table printed in parts of 1,000 units.
// Built tables: 100,000 rows of 20 columns built from one template row (cell data only,
// memory per cell counted), and a built table of 1,000 x 1,000 divided into page parts.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <stdexcept>

#include "bench/support/short_run.h"
#include "platform/components/string_list.h"
#include "platform/memory/allocator.h"
#include "reports/bindings/report_classes.h"
#include "reports/bindings/table_classes.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/objects/table_builder.h"
#include "reports/objects/table_object.h"
#include "reports/script/library/sys_functions.h"
#include "reports/script/script.h"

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

// 1,000 rows inserted into the middle of the table by one script, then laid out.
void BM_ScriptInserts1000Rows(benchmark::State& state) {
  static const bool registered = [] {
    qv::script::library::RegisterScriptLibrary();
    rp::bindings::RegisterReportClasses();
    rp::bindings::RegisterReportTableClasses();
    return true;
  }();
  (void)registered;
  const int32_t rows = qv::bench::Scaled32(10'000), inserts = qv::bench::Scaled32(1'000);
  for (auto _ : state) {
    state.PauseTiming();
    auto t = std::make_unique<BenchTable>(rows);
    t->page->SetName(u"Page1");
    t->table->SetName(u"Table1");
    // Only the table is the script's: registering 60,000 named rows and cells as script
    // variables would dwarf the inserts measured here.
    for (int32_t y = 0; y < t->table->RowCount(); ++y) {
      t->table->GetRow(y)->SetName(qv::core::String());
      for (int32_t x = 0; x < t->table->ColumnCount(); ++x)
        t->table->GetCell(x, y)->SetName(qv::core::String());
    }
    for (int32_t x = 0; x < t->table->ColumnCount(); ++x)
      t->table->GetColumn(x)->SetName(qv::core::String());
    qv::platform::components::StringList lines;
    lines.SetText(qv::core::U16("var i: Integer; begin for i := 1 to " + std::to_string(inserts) +
                                " do Table1.CreateNewRow(" + std::to_string(rows / 2) +
                                "); Table1.UpdateBounds; end."));
    t->report.SetScriptText(lines);
    t->report.SetScriptLanguage(u"DiraruRizazu");
    if (!t->report.PrepareScript())
      throw std::runtime_error(qv::core::U8(t->report.GetScript().ErrorMsg()));
    state.ResumeTiming();
    t->report.GetScript().Execute();
    benchmark::DoNotOptimize(t->table->Height());
    state.PauseTiming();
    t.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ScriptInserts1000Rows)->Iterations(1)->Unit(benchmark::kMillisecond);

// A template of one row of `templateColumns` cells built into `rows` rows of `columns`
// columns by the host's build event (the template's columns printed in turn).
struct BenchBuild {
  rp::Report report;
  rp::ReportPage* page = new rp::ReportPage(&report);
  rp::TableObject* table = new rp::TableObject(page);
  BenchBuild(int32_t rows, int32_t columns, int32_t templateColumns) {
    table->SetColumnCount(templateColumns);
    table->SetRowCount(1);
    for (int32_t x = 0; x < templateColumns; ++x) table->GetCell(x, 0)->SetText(u"cell");
    report.OnObjectManualBuild = [this, rows, columns, templateColumns](rp::Component&) {
      rp::CustomTableBuilder* b = table->TableBuilder();
      for (int32_t y = 0; y < rows; ++y) {
        b->PrintRow(0);
        for (int32_t x = 0; x < columns; ++x) b->PrintColumn(x % templateColumns);
      }
      return true;
    };
  }
};

void BM_BuiltTable100000x20(benchmark::State& state) {
  const int32_t rows = qv::bench::Scaled32(100'000);
  double perCell = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto t = std::make_unique<BenchBuild>(rows, 20, 20);
    const size_t before = qv::platform::memory::AllocatedBytes();
    state.ResumeTiming();
    t->table->BeforePrint();
    state.PauseTiming();
    const auto grown =
        static_cast<int64_t>(qv::platform::memory::AllocatedBytes()) - static_cast<int64_t>(before);
    perCell = static_cast<double>(grown) / (20.0 * rows);
    t->table->AfterPrint();
    t.reset();
    state.ResumeTiming();
  }
  state.counters["bytes_per_cell"] = perCell;
}
BENCHMARK(BM_BuiltTable100000x20)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_Paginate1000x1000(benchmark::State& state) {
  const int32_t n = qv::bench::Scaled32(1'000);
  BenchBuild t(n, n, 4);
  t.table->BeforePrint();
  rp::CustomTableBuilder& b = *t.table->CurrentBuilder();
  int32_t parts = 0;
  for (auto _ : state) {
    // An A4 page's text area at 96 dpi: 190 x 277 mm.
    b.AvailableWidth = 718;
    b.AvailableHeight = 1047;
    t.table->GetData();
    parts = 1;
    long double used = 0;
    while (b.PaginateNextPartTo(t.table, used)) ++parts;
  }
  state.counters["parts"] = parts;
  t.table->AfterPrint();
}
BENCHMARK(BM_Paginate1000x1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
