// Missing peers: skipped, or failures with CI=true.
#include "tests/support/peers.h"

#include <cstdlib>
#include <cstring>

#include "tests/support/run_program.h"

namespace qv::test {

bool PeersRequired() {
  const char* ci = std::getenv("CI");
  // The match is exact: an unset CI, "1" or "TRUE" all count as not required.
  return ci && std::strcmp(ci, "true") == 0;
}

void NotePeerMissing(const std::string& what) {
  // With no test running there is nothing to fail, so a lookup made then records nothing even with
  // CI=true.
  if (!PeersRequired() || !::testing::UnitTest::GetInstance()->current_test_info()) return;
  ADD_FAILURE() << what << " is missing; with CI=true every peer of the tests must be "
                << "installed (scripts/setup installs them)";
}

void NoteMissingPrograms() {
  MissingProgramHook = [](const std::string& name) { NotePeerMissing("the program " + name); };
  // Unlike a missing program, an overrun fails the test whatever CI holds.
  ProgramOverrunHook = [](const std::string& message) { ADD_FAILURE() << message; };
}

bool HasPythonModule(const std::string& module) {
  std::string output;
  // The system's python3, which the Debian packages of the modules serve.
  if (RunProgram({"/usr/bin/python3", "-c", "import " + module}, output) == 0) return true;
  // Any nonzero result ends here, also the -1 of a python3 that cannot run.
  NotePeerMissing("the Python module " + module);
  return false;
}

::testing::TestPartResult::Type PeerMissingResult() {
  // QV_PEER_MISSING returns from the test either way; this only picks how the result is recorded.
  return PeersRequired() ? ::testing::TestPartResult::kFatalFailure
                         : ::testing::TestPartResult::kSkip;
}

const char* PeerMissingPrefix() {
  return PeersRequired() ? "A peer is missing (with CI=true every peer must be installed):" : "";
}

}  // namespace qv::test
