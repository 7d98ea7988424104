// The benchmark run the common mains share, with the hooks of the program.
#include <benchmark/benchmark.h>

#include <utility>

#include "bench/support/bench_main.h"
#include "bench/support/short_run.h"

namespace qv::bench {

namespace {
// A local static is constructed on first use, so hooks can be installed by static initialisers of
// other files, whatever order those run in.
ProgramHooks& InstalledHooks() {
  static ProgramHooks hooks;
  return hooks;
}
}  // namespace

// The result is there only to initialise a constant. A second call replaces the earlier hooks.
bool SetProgramHooks(ProgramHooks hooks) {
  InstalledHooks() = std::move(hooks);
  return true;
}

int RunBenchmarkProgram(int argc, char** argv) {
  const ProgramHooks& hooks = InstalledHooks();
  if (hooks.Command)
    if (const std::optional<int> status = hooks.Command(argc, argv)) return *status;
  DetectShortRun(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Leaves before Setup, so Teardown is not owed.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (hooks.Setup) hooks.Setup();
  benchmark::RunSpecifiedBenchmarks();
  if (hooks.Teardown) hooks.Teardown();
  benchmark::Shutdown();
  return 0;
}

}  // namespace qv::bench
