// Peer programs that benchmarks time beside ours, on the same input in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "tests/support/run_program.h"

namespace qv::bench {

// The path of `program` when peers are asked for (QV_BENCH_PEERS=1) and it is installed,
// else empty. Benchmarks of our own never depend on it: they make their input themselves.
inline std::string PeerPath(const char* program) {
  const char* peers = std::getenv("QV_BENCH_PEERS");
  if (!peers || std::string(peers) != "1") return {};
  return test::FindProgram(program);
}

// PeerPath; when it is empty the benchmark is skipped with a message naming `label`.
inline std::string PeerProgram(benchmark::State& state, const char* program, const char* label) {
  const std::string path = PeerPath(program);
  if (!path.empty()) return path;
  const std::string message =
      std::string(label) + " left out (set QV_BENCH_PEERS=1 with " + program + " installed)";
  state.SkipWithError(message.c_str());
  for (auto _ : state) {
  }
  return {};
}

}  // namespace qv::bench
