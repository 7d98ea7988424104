// The common main of the benchmark programs, and what a program adds to it.
#pragma once

#include <functional>
#include <optional>

namespace qv::bench {

// What a program adds to the common main (bench_main.cpp, or bench_main_qt.cpp for the
// programs that make windows), installed from the program's own file by a static
// `const bool kHooks = qv::bench::SetProgramHooks({...});`.
struct ProgramHooks {
  // A command line of the program's own (the program started again to time a whole
  // process): its exit status, or nullopt where the arguments are a benchmark run's.
  std::function<std::optional<int>(int argc, char** argv)> Command;
  // Before the benchmarks run, once the arguments are read and a short run is known:
  // sizes, registrations, inputs made once.
  std::function<void()> Setup;
  // After they ran: releases what they shared.
  std::function<void()> Teardown;
};
bool SetProgramHooks(ProgramHooks hooks);

// The benchmark run the mains share: the program's own command, else the short run noted,
// Google Benchmark's arguments taken, the program's setup, the benchmarks, its teardown.
int RunBenchmarkProgram(int argc, char** argv);

}  // namespace qv::bench
