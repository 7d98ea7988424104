// LibreOffice's conversions in a test program share a running office, one per profile
// content and environment, instead of starting LibreOffice for every call (about two CPU
// seconds a start): when the tests' environment names the office folder of the test support
// (QV_TEST_OFFICE) and LibreOffice is installed, that folder's soffice goes first on PATH
// (tests/support/office/soffice). Apart from its own header so that the tests including
// peers.h do not depend on it.
#pragma once

namespace qv::test {

// The test mains call ShareOfficeStarts first, before anything else, and StopSharedOffices
// after the tests, which ends the offices; an office also ends by itself when its program
// does. ShareOfficeStarts starts the program again with the environment it needs (the
// office's variables, no proxy for the loopback the tests' servers listen on, and Qt's
// offscreen platform when `offscreen` and none is chosen).
void ShareOfficeStarts(char** argv, bool offscreen);
void StopSharedOffices();

}  // namespace qv::test
