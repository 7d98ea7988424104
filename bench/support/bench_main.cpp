// The main of the benchmark programs that make no windows (see bench_main.h).
#include "bench/support/bench_main.h"

int main(int argc, char** argv) {
  return qv::bench::RunBenchmarkProgram(argc, argv);
}
