// The peers of the tests: programs, Python modules and fonts a test compares with
// (LibreOffice, qpdf, poppler-utils, openpyxl, ...). scripts/setup installs every one, so
// with CI=true a test that lacks one fails instead of skipping: a machine without them
// would otherwise pass those tests unchecked.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace qv::test {

// True when the environment has CI=true.
bool PeersRequired();
// Records that the running test lacks `what` (a program, a module, a font): with CI=true a
// failure of the test, otherwise nothing, as the caller skips what needs it.
void NotePeerMissing(const std::string& what);
// True when the system's python3 imports `module`; notes a missing one as above.
bool HasPythonModule(const std::string& module);
// Has FindProgram note the programs it misses as above, and RunProgram's overrun fail the
// running test (the test mains call it).
void NoteMissingPrograms();

// The result and the prefix of QV_PEER_MISSING's message.
::testing::TestPartResult::Type PeerMissingResult();
const char* PeerMissingPrefix();

}  // namespace qv::test

// In place of GTEST_SKIP() where a test cannot run for want of a peer: skips the test with
// the message streamed into it, or with CI=true fails it.
#define QV_PEER_MISSING() \
  return GTEST_MESSAGE_(::qv::test::PeerMissingPrefix(), ::qv::test::PeerMissingResult())
