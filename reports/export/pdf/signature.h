// Signature engines and the signature container of the PDF export: the built-in engine
// reads the signer's key and certificates from a PKCS#12 file and builds and signs the
// CMS SignedData itself; the system engine signs with a store certificate through the
// platform's CMS. The wrappers choose the engine and sign the PDF's byte ranges.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/strings.h"
#include "reports/export/pdf/asn1.h"
#include "reports/export/pdf/signature_hashes.h"
#include "reports/export/pdf/signature_status.h"

namespace qv::core {
class Stream;
}
namespace qv::platform::crypto {
class X509Certificate;
}

namespace qv::report {

class Certificate;
class LogList;

enum class SignatureFormat : uint8_t { sfCADES_BES, sfCADES_T, sfCADES_X_LONG_TYPE_1 };
enum class SigningMethod : uint8_t {
  simRavaVodavi,
  simCryptoAPI,
  simCryptoPRO,
  simCryptoAPICryptoPRO
};
core::String SignatureFormatName(SignatureFormat format);
core::String SigningMethodName(SigningMethod method);

struct SignatureData {
  SignatureFormat Format = SignatureFormat::sfCADES_BES;
  SigningMethod Signing = SigningMethod::simRavaVodavi;
  core::String TSAURL;
  bool Detached = true;
  bool Chain = false;
};

void SetSignatureData(SignatureFormat format, SigningMethod signing, const core::String& tsaUrl,
                      SignatureData& data, bool chain, bool detached);
// "Format: ...", "Method: ..., Detached[, Certificate chain]" and, with a time stamp,
// "TSA URL: ..." lines joined by CR LF.
core::String SignatureDataDescription(const SignatureData& sd);

class SignatureEngine {
 public:
  virtual ~SignatureEngine();
  SignatureSatus Status() const { return status_; }
  LogList* DebugLog() const { return debugLog_; }
  SignatureFormat Format() const { return sd_.Format; }
  virtual core::String GetCertificateCommonName() const = 0;
  virtual core::String GetCertificateDistinguishedName() const = 0;
  virtual SignatureSatus Sign(const std::vector<uint8_t>& messageData,
                              std::vector<uint8_t>& signedMessage) = 0;
  virtual void SignatureHashMD5() = 0;
  virtual void SignatureHashSHA1() = 0;
  virtual void SignatureHashSHA256() = 0;
  // The CAdES type numbers: 1, 5 and 93.
  static int32_t SignatureTypeByFormat(SignatureFormat format);
  static SignatureFormat FormatBySignatureType(int32_t signatureType);

 protected:
  SignatureEngine(const SignatureData& sd, LogList* debugLog, const Certificate* certificate);
  // Sets the status and logs its text; returns the status.
  SignatureSatus SetStatus(SignatureSatus status);

  SignatureSatus status_ = SignatureSatus::ssOK;
  LogList* debugLog_;
  SignatureData sd_;
  std::unique_ptr<Certificate> certificate_;
};

// Opens the PKCS#12 file named by the certificate (platform/crypto) and builds the CMS
// SignedData itself: the certificates in chain order with the signer first, and only the
// message digest and content type as signed attributes; only CAdES-BES.
class SignatureEngineRavaVodavi : public SignatureEngine {
 public:
  SignatureEngineRavaVodavi(const SignatureData& sd, LogList* debugLog,
                            const Certificate* certificate);
  ~SignatureEngineRavaVodavi() override;
  core::String GetCertificateCommonName() const override;
  core::String GetCertificateDistinguishedName() const override;
  SignatureSatus Sign(const std::vector<uint8_t>& messageData,
                      std::vector<uint8_t>& signedMessage) override;
  void SignatureHashMD5() override;
  void SignatureHashSHA1() override;
  void SignatureHashSHA256() override;

 private:
  void BuildSignedData();
  void ComputeSignature(const std::vector<uint8_t>& messageData);

  std::unique_ptr<platform::crypto::X509Certificate> signer_;
  // The signer and its issuers from the file, in order up to the root.
  std::vector<const platform::crypto::X509Certificate*> chain_;
  std::unique_ptr<ASN1Container> sign_;
  ASN1Data* digest_ = nullptr;
  ASN1Data* signedDigest_ = nullptr;
  OIDName hashOIDName_ = OIDName::OID_sha256;
  HashClass hashClass_ = SHA256Hash::New;
};

// Signs with the certificate's context through the platform's CMS. Time stamps and the
// CAdES library are outside components this platform does not have: they report so.
class SignatureEngineCrypto : public SignatureEngine {
 public:
  SignatureEngineCrypto(const SignatureData& sd, LogList* debugLog, const Certificate* certificate);
  core::String GetCertificateCommonName() const override;
  core::String GetCertificateDistinguishedName() const override;
  SignatureSatus Sign(const std::vector<uint8_t>& messageData,
                      std::vector<uint8_t>& signedMessage) override;
  void SignatureHashMD5() override { hashOID_ = "1.2.840.113549.2.5"; }
  void SignatureHashSHA1() override { hashOID_ = "1.3.14.3.2.26"; }
  void SignatureHashSHA256() override { hashOID_ = "2.16.840.1.101.3.4.2.1"; }
  const std::string& HashOIDText() const { return hashOID_; }

 private:
  SignatureSatus CryptoAPISign(const std::vector<uint8_t>& messageData,
                               std::vector<uint8_t>& signedMessage);
  // CAdES-T: the time-stamp authority's token over the signature, added to the message as
  // the signer's unsigned attribute.
  SignatureSatus AddTimeStamp(std::vector<uint8_t>& signedMessage);
  std::string hashOID_ = "2.16.840.1.101.3.4.2.1";
  core::String url_;
};

class Signature {
 public:
  Signature(const SignatureData& sd, const Certificate* certificate);
  virtual ~Signature();
  SignatureSatus Status() const { return status_; }
  LogList& DebugLog() const { return *debugLog_; }
  SignatureFormat Format() const;
  SignatureEngine& Engine() const { return *signatureEngine_; }

 protected:
  SignatureSatus status_ = SignatureSatus::ssOK;
  std::unique_ptr<LogList> debugLog_;
  std::unique_ptr<SignatureEngine> signatureEngine_;
};

// Always detached and without the chain (the built-in engine adds the file's chain).
class PDFSignature : public Signature {
 public:
  PDFSignature(const SignatureData& sd, const Certificate* certificate);
  // Signs the stream's bytes outside [contentPosition, contentEndPosition); the signed
  // message in upper-case hex, or empty when signing failed (Status tells why).
  std::string CalcPDFSign(core::Stream& stream, int64_t contentPosition,
                          int64_t contentEndPosition);
  core::String CertificateCommonName() const;
  core::String CertificateDistinguishedName() const;
};

}  // namespace qv::report
