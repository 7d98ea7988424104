// The spreadsheet function library at scale: TEXT over 100,000 values.
#include <benchmark/benchmark.h>

#include "spreadsheet/formulas/tests/test_sheet.h"
#include "spreadsheet/functions/functions.h"

namespace {

using qv::core::IntToStr;
using qv::core::String;
using qv::core::Variant;
using namespace qv::sheet;
using namespace qv::sheet::testing_sheet;

// 100,000 formulas, each writing one number with a thousands separator and two decimals.
void BM_TextOn100000Values(benchmark::State& state) {
  RegisterSpreadSheetFunctions();
  TestWorkbook book;
  TestSheet* sheet = book.AddSheet(u"Sheet1");
  constexpr int kRows = 100000;
  for (int r = 0; r < kRows; ++r) {
    sheet->SetValue(r, 0, Variant(r * 12.345));
    sheet->SetFormula(r, 1, u"=TEXT(A" + IntToStr(r + 1) + u",\"#,##0.00\")");
  }
  for (auto _ : state) book.Controller().Calculate();
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_TextOn100000Values)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
