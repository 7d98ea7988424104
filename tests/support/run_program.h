// Running a peer program of a test (identify, qpdf, pdfimages) with an argument vector.
#pragma once

#include <string>
#include <vector>

namespace qv::test {

// The program's path when it is on PATH (or, for a name with a slash, when it is executable);
// empty otherwise. A peer program: a missing one is given to MissingProgramHook, which the
// test mains set so that with CI=true it fails the running test (tests/support/peers.h).
std::string FindProgram(const std::string& name);
extern void (*MissingProgramHook)(const std::string& name);
// The same for a program the tests use when it happens to be installed, which
// scripts/setup does not install.
std::string FindOptionalProgram(const std::string& name);
// This program's environment with `entries` ("NAME=value") in place of the variables of
// those names, null-terminated, for starting a program; it points into `entries` and environ.
std::vector<char*> EnvironmentWith(std::vector<std::string>& entries);

// How RunProgram runs a program.
struct ProgramOptions {
  // The longest the program may take: by default far above what any peer needs on a busy
  // machine, and well inside a test program's time limit.
  int TimeoutSeconds = 120;
  // "NAME=value" entries the program's environment gets in place of the inherited ones of
  // those names: the way to hand a program a variable, as changing this program's own
  // environment races with its threads that read it.
  std::vector<std::string> Environment;
};
// Told of a program RunProgram stopped for running past its time (the test mains set it
// so that the running test fails); without it the message is written to the error output.
extern void (*ProgramOverrunHook)(const std::string& message);
// Runs argv[0] (looked up on PATH, as FindProgram does) with the arguments, no shell involved; the
// standard output and error in `output`. Returns the exit status, or -1 when it cannot run.
// A program still running after its time, or whose output is still held open then by what
// it left running, is stopped with its process group (what it started and left in it); it
// answers -1 and ProgramOverrunHook is told with a message naming it.
int RunProgram(const std::vector<std::string>& argv, std::string& output,
               const ProgramOptions& options = {});

}  // namespace qv::test
