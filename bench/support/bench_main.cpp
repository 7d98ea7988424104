// The main of every benchmark program: Google Benchmark's own, after noting whether the run
// is a short one (see short_run.h).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "bench/support/short_run.h"

namespace {

// A "--benchmark_min_time=X" under 0.1 (seconds; a trailing "s" is allowed).
bool IsShortRun(int argc, char** argv) {
  constexpr std::string_view kFlag = "--benchmark_min_time=";
  bool shortRun = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg(argv[i]);
    if (arg.substr(0, kFlag.size()) != kFlag) continue;
    const std::string value(arg.substr(kFlag.size()));
    char* end = nullptr;
    const double seconds = std::strtod(value.c_str(), &end);
    shortRun = end != value.c_str() && seconds < 0.1;
  }
  return shortRun;
}

}  // namespace

int main(int argc, char** argv) {
  qv::bench::ShortRunFlag() = IsShortRun(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
