// A temporary folder for one test, removed with everything in it at the end.
#pragma once

#include <string>

#include "core/environment.h"
#include "core/strings.h"

namespace qv::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder, without a trailing '/'.
  const core::String& Path() const { return path_; }
  // Path() + "/" + relative.
  core::String File(core::StringView relative) const;
  // Writes a file (creating its folders) and returns its path.
  core::String Write(core::StringView relative, std::string_view content) const;

 private:
  core::String path_;
};

// Reads a whole file as bytes in a string; empty when it does not exist.
std::string ReadFile(const core::String& path);

// Makes the running program's own folder the working directory, as ctest runs the tests:
// what a test writes under a relative name (a screenshot kept for a look) then lands in the
// build folder, wherever the program was started from. The test mains call it.
void EnterProgramFolder();

// Gives an environment variable a value (null: unset) for the lifetime of the object, then
// restores it: for the suite's own code (core::EnvironmentVariable) and the programs the
// test starts (RunProgram), not for the libraries, as the process's own environment stays
// as it is (changing it would race with the threads that read it). What a library reads is
// set before the program starts (the test mains, a test's ENV).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  core::EnvironmentOverride previous_;
};

}  // namespace qv::test
