// The statistical kernels and inversion solvers at scale: the normal distribution function
// over 100,000 values (its Simpson loop), the beta and gamma inversions over 10,000;
// cumulative BINOM.DIST formulas at large trial counts; MEDIAN and PERCENTILE of 1,000,000
// values and MODE of 100,000 distinct values.
#include <benchmark/benchmark.h>

#include "spreadsheet/formulas/tests/test_sheet.h"
#include "spreadsheet/functions/functions.h"
#include "spreadsheet/functions/statistical_kernels.h"
#include "spreadsheet/functions/statistical_solvers.h"

namespace {

using qv::core::FloatToStr;
using qv::core::String;
using qv::sheet::RegisterSpreadSheetFunctions;
using qv::sheet::StatFloat;
using qv::sheet::testing_sheet::TestSheet;
using qv::sheet::testing_sheet::TestWorkbook;

void BM_NormSDistOn100000Values(benchmark::State& state) {
  constexpr int kValues = 100000;
  for (auto _ : state) {
    StatFloat sum = 0;
    for (int i = 0; i < kValues; ++i) sum += qv::sheet::StatNormSDist(-9 + 18.0L * i / kValues);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_NormSDistOn100000Values)->Unit(benchmark::kMillisecond);

// Probabilities across (0, 1) with shapes from 0.5 to 50.
void BM_BetaInvOn10000Values(benchmark::State& state) {
  constexpr int kValues = 10000;
  for (auto _ : state) {
    StatFloat sum = 0;
    for (int i = 0; i < kValues; ++i)
      sum +=
          qv::sheet::StatBetaInv((i + 0.5L) / kValues, 0.5L + i % 50, 0.5L + (i / 50) % 50, 0, 1);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_BetaInvOn10000Values)->Unit(benchmark::kMillisecond);

void BM_GammaInvOn10000Values(benchmark::State& state) {
  constexpr int kValues = 10000;
  for (auto _ : state) {
    StatFloat sum = 0;
    for (int i = 0; i < kValues; ++i)
      sum += qv::sheet::StatGammaInv((i + 0.5L) / kValues, 0.25L + i % 100, 2);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(BM_GammaInvOn10000Values)->Unit(benchmark::kMillisecond);

// Cumulative BINOM.DIST over 1,000 cells at large trial counts: 10^6 trials (the sum over
// the terms that count, about 20,000 each) and 10^12 (the incomplete beta).
void BM_BinomDistCumulativeLargeCounts(benchmark::State& state) {
  RegisterSpreadSheetFunctions();
  TestWorkbook book;
  TestSheet* sheet = book.AddSheet(u"Sheet1");
  constexpr int kCells = 1000;
  const String trials = state.range(0) == 0 ? u"1000000" : u"1000000000000";
  const double centre = state.range(0) == 0 ? 5e5 : 5e11;
  const double spread = state.range(0) == 0 ? 2000 : 2e6;
  for (int r = 0; r < kCells; ++r)
    sheet->SetFormula(r, 0,
                      u"=BINOM.DIST(" + FloatToStr(centre - spread + 2 * spread * r / kCells) +
                          u"," + trials + u",0.5,TRUE)");
  for (auto _ : state) book.Controller().Calculate();
  state.SetItemsProcessed(state.iterations() * kCells);
}
BENCHMARK(BM_BinomDistCumulativeLargeCounts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One formula over column A evaluated per iteration; `rows` values in a scrambled order,
// every one distinct.
void RunOrderStatistic(benchmark::State& state, const char16_t* text, int rows) {
  RegisterSpreadSheetFunctions();
  TestWorkbook book;
  TestSheet* sheet = book.AddSheet(u"Sheet1");
  for (int r = 0; r < rows; ++r)
    sheet->SetValue(r, 0, qv::core::Variant(static_cast<double>((int64_t{r} * 7919) % rows) / 8));
  auto* formula = sheet->SetFormula(0, 2, text);
  for (auto _ : state) {
    auto result = formula->EvaluateChain(formula->Tokens());
    benchmark::DoNotOptimize(result->Value());
  }
  state.SetItemsProcessed(state.iterations() * rows);
}

void BM_MedianOf1000000Values(benchmark::State& state) {
  RunOrderStatistic(state, u"=MEDIAN(A1:A1000000)", 1000000);
}
BENCHMARK(BM_MedianOf1000000Values)->Unit(benchmark::kMillisecond);

void BM_PercentileOf1000000Values(benchmark::State& state) {
  RunOrderStatistic(state, u"=PERCENTILE.INC(A1:A1000000,0.9)", 1000000);
}
BENCHMARK(BM_PercentileOf1000000Values)->Unit(benchmark::kMillisecond);

// No value repeats, so every value is looked up among all groups made before it.
void BM_ModeOf100000DistinctValues(benchmark::State& state) {
  RunOrderStatistic(state, u"=MODE.SNGL(A1:A100000)", 100000);
}
BENCHMARK(BM_ModeOf100000DistinctValues)->Unit(benchmark::kMillisecond);

}  // namespace
