// A self-signed RSA certificate with its key in PKCS#12 form, made on the fly for the
// signing tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv::test {

// Signed with SHA-256, valid from an hour ago for a year.
std::vector<uint8_t> MakeTestPkcs12(const std::string& password,
                                    const std::string& commonName = "QV Office Test",
                                    int rsaBits = 2048);

}  // namespace qv::test
