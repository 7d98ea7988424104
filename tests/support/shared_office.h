// LibreOffice's conversions in a test program share a running office, one per profile
// content and environment, instead of starting LibreOffice for every call (about two CPU
// seconds a start): when the tests' environment names the office folder of the test support
// (QV_TEST_OFFICE) and LibreOffice is installed, that folder's soffice goes first on PATH
// (tests/support/office/soffice). Apart from its own header so that the tests including
// peers.h do not depend on it.
#pragma once

namespace qv::test {

// The test mains call ShareOfficeStarts first and StopSharedOffices after the tests, which
// ends the offices; an office also ends by itself when its program does.
void ShareOfficeStarts();
void StopSharedOffices();

}  // namespace qv::test
