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
// Runs argv[0] (looked up on PATH, as FindProgram does) with the arguments, no shell involved; the
// standard output and error in `output`. Returns the exit status, or -1 when it cannot run.
int RunProgram(const std::vector<std::string>& argv, std::string& output);

}  // namespace qv::test
