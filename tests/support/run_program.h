// Running a peer program of a test (identify, qpdf, pdfimages) with an argument vector.
#pragma once

#include <string>
#include <vector>

namespace qv::test {

// The program's path when it is on PATH (or, for a name with a slash, when it is executable);
// empty otherwise.
std::string FindProgram(const std::string& name);
// Runs argv[0] (looked up on PATH) with the arguments, no shell involved; the standard
// output and error in `output`. Returns the exit status, or -1 when it cannot run.
int RunProgram(const std::vector<std::string>& argv, std::string& output);

}  // namespace qv::test
