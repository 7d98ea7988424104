// The reader of password-protected PKCS#12 files (RFC 7292): the outer structure and its
// SHA-1 MAC, the password-based decryption with SHA-1 and Triple DES or RC2, and the bags
// that give the signer's certificate, its RSA key and the certificates that issued it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/strings.h"
#include "reports/export/pdf/asn1.h"
#include "reports/export/pdf/signature_status.h"
#include "reports/export/pdf/x509.h"

namespace qv::core {
class Stream;
}

namespace qv::report {

class LogList;

class PKCS12Document {
 public:
  explicit PKCS12Document(LogList* debugLog = nullptr);
  ~PKCS12Document();

  void LoadFromFile(const core::String& fileName);
  // Clears everything and reads the outer structure and the MAC data; SignException on
  // a malformed file.
  void LoadFromStream(core::Stream& stream);
  // True when the MAC under the UTF-8 password matches; the password is then kept for
  // Parse. A file without MAC data cannot be checked: false.
  bool IsCheckPassword(const std::string& password);
  // Decrypts and reads the bags, pairs a key with its certificate and links the issuers;
  // SignException when nothing usable is found.
  void Parse();

  // RFC 7292 B.2 with 64-byte blocks; empty for a length of 0, an unknown hash or more
  // iterations than any real file uses.
  static std::string DerivingKey(const std::string& password, const std::string& salt,
                                 int32_t keyLength, int32_t iterations, OIDName hashOIDName,
                                 uint8_t id);

  SignatureSatus Status() const { return status_; }
  X509Certificate* Chain() const { return chain_; }
  int32_t ChainLen() const { return chainLen_; }
  const std::vector<std::unique_ptr<X509Certificate>>& Certificates() const {
    return certificates_;
  }
  const std::vector<std::unique_ptr<RSAPrivateKey>>& PrivateKeys() const { return privateKeys_; }
  const std::string& ContentInfo() const { return contentInfo_; }
  int32_t MacIterations() const { return macIterations_; }

 private:
  void ReadMacData(const ASN1Container& macData);
  void HandleBag(const ASN1Container& bag);
  void HandleCertBag(const ASN1Container& bagValue);
  [[noreturn]] void Fail(const char* message, bool log = true);

  std::string contentInfo_, macSalt_, macDigest_;
  OIDName macAlgorithmName_ = OIDName::OID_undef;
  int32_t macIterations_ = 1;
  std::string validPassword_;
  std::vector<std::unique_ptr<X509Certificate>> certificates_;
  std::vector<std::unique_ptr<RSAPrivateKey>> privateKeys_;
  X509Certificate* chain_ = nullptr;
  int32_t chainLen_ = 0;
  SignatureSatus status_ = SignatureSatus::ssOK;
  LogList* debugLog_;
};

// Opens one ContentInfo of the authenticated safe: data, or encrypted data decrypted with
// the password. Statuses for expected failures, SignException for malformed structure.
SignatureSatus ExtractPKCS7Info(const ASN1Container& contentInfo, const std::string& password,
                                std::string& data, LogList* log = nullptr);
// The password-based decryption of PKCS#12 (SHA-1 with Triple DES or RC2).
SignatureSatus DecryptPBE(const ASN1Base& algorithmIdentifier, const ASN1Base& encryptedContent,
                          const std::string& password, std::string& plain);

}  // namespace qv::report
