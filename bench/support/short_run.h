// Short runs of the benchmark programs. A run with a minimum time under 0.1 s (as
// scripts/bench-smoke makes) only checks that every benchmark still runs and has not grown
// slow; benchmarks sized for figures (a 10,000-record report, a million characters) take
// seconds an iteration, so they size their work down through Scaled() in such a run.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace qv::bench {

inline bool& ShortRunFlag() {
  static bool shortRun = false;
  return shortRun;
}

// True in a short run (set by the programs' main through DetectShortRun).
inline bool ShortRun() {
  return ShortRunFlag();
}

// Notes a short run: a "--benchmark_min_time=X" under 0.1 (seconds; a trailing "s" is
// allowed). Called by main before Google Benchmark takes its arguments.
inline void DetectShortRun(int argc, char** argv) {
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
  ShortRunFlag() = shortRun;
}

// `n` in a full run; `n / divisor`, at least 1, in a short run.
inline int64_t Scaled(int64_t n, int64_t divisor = 10) {
  return ShortRun() ? std::max<int64_t>(1, n / divisor) : n;
}

inline int32_t Scaled32(int64_t n, int64_t divisor = 10) {
  return static_cast<int32_t>(Scaled(n, divisor));
}

}  // namespace qv::bench
