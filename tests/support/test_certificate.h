// A self-signed RSA certificate with its key in PKCS#12 form, made on the fly for the
// signing tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv::test {

// Signed with SHA-256, valid from an hour ago for a year. With `unknownSignatureAlgorithm`
// the certificate names a signature algorithm no library knows (its key signs as ever).
std::vector<uint8_t> MakeTestPkcs12(const std::string& password,
                                    const std::string& commonName = "QV Office Test",
                                    int rsaBits = 2048, bool unknownSignatureAlgorithm = false);

// A PKCS#12 file as older tools write it, for readers that support only those schemes.
struct LegacyPkcs12Options {
  // Encryption of the certificate bags and the key bag by OpenSSL's short names
  // ("PBE-SHA1-RC2-40", "PBE-SHA1-3DES", "PBE-SHA1-2DES", "PBE-SHA1-RC2-128", or
  // "AES-256-CBC" for PBES2); an empty name leaves the certificates unencrypted.
  std::string CertPbe = "PBE-SHA1-RC2-40";
  std::string KeyPbe = "PBE-SHA1-3DES";
  // "sha1" as older tools do; "sha256" or "" (no MAC) for the error paths.
  std::string MacDigest = "sha1";
  int MacIterations = 2048;
  // 1: a self-signed signer; 3: signer, intermediate and root, each issued by the next.
  int ChainLength = 1;
  int RsaBits = 1024;
  std::string CommonName = "QV Office Test";
};
std::vector<uint8_t> MakeLegacyPkcs12(const std::string& password,
                                      const LegacyPkcs12Options& options = {});

}  // namespace qv::test
