// The statistical kernels and inversion solvers at scale: the normal distribution function
// over 100,000 values (its Simpson loop), the beta and gamma inversions over 10,000.
#include <benchmark/benchmark.h>

#include "spreadsheet/functions/statistical_kernels.h"
#include "spreadsheet/functions/statistical_solvers.h"

namespace {

using qv::sheet::StatFloat;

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

}  // namespace

BENCHMARK_MAIN();
