// The main of the benchmark programs that make windows: the benchmarks run inside the user
// interface's application object, on the offscreen platform unless one is chosen.
#include <cstdlib>
#include <vector>

#include "bench/support/bench_main.h"
#include "platform/ui/application.h"

int main(int argc, char** argv) {
  // The platform is given as the toolkit's own argument, which it takes out again: setting
  // the variable now would race with the font loader the libraries start before main.
  static char platformArgument[] = "-platform";
  static char offscreen[] = "offscreen";
  std::vector<char*> arguments(argv, argv + argc);
  if (!std::getenv("QT_QPA_PLATFORM") && argc > 0)
    arguments.insert(arguments.begin() + 1, {platformArgument, offscreen});
  arguments.push_back(nullptr);
  int count = static_cast<int>(arguments.size()) - 1;
  qv::platform::ui::Application app(count, arguments.data());
  return qv::bench::RunBenchmarkProgram(count, arguments.data());
}
