// The function library at scale: exact VLOOKUP and MATCH of 10,000 keys over 100,000 rows,
// approximate MATCH over a whole column, COUNTIFS with three criteria and SUMPRODUCT over
// 100,000 rows, and TEXT on 100,000 values.
#include <benchmark/benchmark.h>

#include "spreadsheet/formulas/tests/test_sheet.h"
#include "spreadsheet/functions/functions.h"

namespace {

using qv::core::IntToStr;
using qv::core::String;
using qv::core::Variant;
using namespace qv::sheet;
using namespace qv::sheet::testing_sheet;

constexpr int kRows = 100000;
constexpr int kLookups = 10000;

// A1:A100000 hold the keys 1..100000 in a scrambled order (ascending when `sorted`), B the
// key times 10, E a text of three kinds; C1:C10000 the keys looked up.
void FillTable(TestSheet* sheet, bool sorted) {
  for (int r = 0; r < kRows; ++r) {
    const int key = sorted ? r + 1 : static_cast<int>((int64_t{r} * 7919) % kRows) + 1;
    sheet->SetValue(r, 0, Variant(key));
    sheet->SetValue(r, 1, Variant(static_cast<double>(key) * 10));
    sheet->SetValue(r, 4, Variant(String(r % 3 == 0 ? u"xray" : (r % 3 == 1 ? u"yak" : u"zebra"))));
  }
  for (int i = 0; i < kLookups; ++i)
    sheet->SetValue(i, 2, Variant(static_cast<int>((int64_t{i} * 104729) % kRows) + 1));
}

// 10,000 formulas, each looking up its own key; one recalculation per iteration.
void RunLookups(benchmark::State& state, const char16_t* before, const char16_t* after,
                bool sorted) {
  RegisterSpreadSheetFunctions();
  TestWorkbook book;
  TestSheet* sheet = book.AddSheet(u"Sheet1");
  FillTable(sheet, sorted);
  for (int i = 0; i < kLookups; ++i)
    sheet->SetFormula(i, 3, String(before) + u"C" + IntToStr(i + 1) + after);
  for (auto _ : state) book.Controller().Calculate();
  state.SetItemsProcessed(state.iterations() * kLookups);
}

void BM_ExactVLookup10000KeysOver100000Rows(benchmark::State& state) {
  RunLookups(state, u"=VLOOKUP(", u",$A$1:$B$100000,2,FALSE)", false);
}
BENCHMARK(BM_ExactVLookup10000KeysOver100000Rows)->Unit(benchmark::kMillisecond);

void BM_ExactMatch10000KeysOver100000Rows(benchmark::State& state) {
  RunLookups(state, u"=MATCH(", u",$A$1:$A$100000,0)", false);
}
BENCHMARK(BM_ExactMatch10000KeysOver100000Rows)->Unit(benchmark::kMillisecond);

void BM_ApproximateMatch10000KeysOverWholeColumn(benchmark::State& state) {
  RunLookups(state, u"=MATCH(", u"+0.5,A:A)", true);
}
BENCHMARK(BM_ApproximateMatch10000KeysOverWholeColumn)->Unit(benchmark::kMillisecond);

// One formula evaluated per iteration.
void RunOneFormula(benchmark::State& state, const char16_t* text) {
  RegisterSpreadSheetFunctions();
  TestWorkbook book;
  TestSheet* sheet = book.AddSheet(u"Sheet1");
  FillTable(sheet, false);
  auto* formula = sheet->SetFormula(0, 6, text);
  for (auto _ : state) {
    auto result = formula->EvaluateChain(formula->Tokens());
    benchmark::DoNotOptimize(result->Value());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_CountIfsThreeCriteriaOver100000Rows(benchmark::State& state) {
  RunOneFormula(state, u"=COUNTIFS(A1:A100000,\">500\",B1:B100000,\"<500000\",E1:E100000,\"y*\")");
}
BENCHMARK(BM_CountIfsThreeCriteriaOver100000Rows)->Unit(benchmark::kMillisecond);

void BM_SumProductOfTwo100000CellRanges(benchmark::State& state) {
  RunOneFormula(state, u"=SUMPRODUCT(A1:A100000,B1:B100000)");
}
BENCHMARK(BM_SumProductOfTwo100000CellRanges)->Unit(benchmark::kMillisecond);

// 100,000 formulas, each writing one number with a thousands separator and two decimals.
void BM_TextOn100000Values(benchmark::State& state) {
  RegisterSpreadSheetFunctions();
  TestWorkbook book;
  TestSheet* sheet = book.AddSheet(u"Sheet1");
  for (int r = 0; r < kRows; ++r) {
    sheet->SetValue(r, 0, Variant(r * 12.345));
    sheet->SetFormula(r, 1, u"=TEXT(A" + IntToStr(r + 1) + u",\"#,##0.00\")");
  }
  for (auto _ : state) book.Controller().Calculate();
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_TextOn100000Values)->Unit(benchmark::kMillisecond);

}  // namespace
