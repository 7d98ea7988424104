// The main of every benchmark program without one of its own: Google Benchmark's, after
// noting whether the run is a short one (see short_run.h).
#include <benchmark/benchmark.h>

#include "bench/support/short_run.h"

int main(int argc, char** argv) {
  qv::bench::DetectShortRun(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
