// The certificate that signs: a certificate of the personal store (a private folder of
// PKCS#12 files, platform/crypto's store) or a PKCS#12 file named with its password; the
// filtered list that the dialogs and the PDF export fill from a store, the criteria, the
// GOST hash mapping and the descriptions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/strings.h"
#include "reports/export/pdf/signature_status.h"

namespace qv::core {
class MemoryStream;
}
namespace qv::platform::components {
class StringList;
}
namespace qv::platform::crypto {
class X509Certificate;
}

namespace qv::report {

class LogList;

enum class CertificateStoreKind : uint8_t { csWindowsMy, csPFXFile };
enum class CertificateFillType : uint8_t { ftAll, ftFirst, ftUnique };

struct CertificateData {
  CertificateStoreKind StoreKind = CertificateStoreKind::csWindowsMy;
  core::String PFXFile;
  std::string Password;  // UTF-8
  bool IgnoreCase = true;
  core::String SubjectContain, IssuerContain;
  bool AllowExpired = true;
  bool OnlyGOST = false;
  CertificateFillType Fill = CertificateFillType::ftFirst;
};

struct OIDandName {
  std::string OID;
  core::String Name;
};
// The hash of a GOST public-key algorithm; empty for any other.
OIDandName GOSTHashOf(const std::string& publicKeyAlgorithm);

// Name formats of Subject and Issuer: values only, X.500, X.500 one attribute a line.
inline constexpr int32_t kCertSimpleName = 1;
inline constexpr int32_t kCertX500Name = 3;
inline constexpr int32_t kCertNameCRLF = 0x08000000;

class Certificate {
 public:
  // A copy of the context (none: a certificate that is only a file name).
  explicit Certificate(const platform::crypto::X509Certificate* context = nullptr);
  ~Certificate();
  static std::unique_ptr<Certificate> CreatePFX(const core::String& pfxFile,
                                                const std::string& password);
  std::unique_ptr<Certificate> Copy() const;

  const platform::crypto::X509Certificate* Context() const { return context_.get(); }
  CertificateStoreKind StoreKind() const { return storeKind_; }
  void SetStoreKind(CertificateStoreKind kind) { storeKind_ = kind; }
  const core::String& PFXFile() const { return pfxFile_; }
  void SetPFXFile(const core::String& file) { pfxFile_ = file; }
  // Held only while the certificate lives and wiped when it is freed; never logged.
  const std::string& Password() const { return password_; }
  void SetPassword(const std::string& password);

  core::String Subject(int32_t strType) const;
  core::String Issuer(int32_t strType) const;
  core::String SubjectCommonName() const;
  core::String IssuerCommonName() const;
  // Date-times (days since 1899-12-30), UTC; 0 without a context.
  double NotBefore() const;
  double NotAfter() const;
  bool IsExpired() const;
  std::string HashOID() const;
  core::String HashOIDName() const;
  bool IsGOST() const;
  bool IsNamesSuiable(const core::String& subjectContain, const core::String& issuerContain,
                      bool ignoreCase) const;
  // Lower-case hex, big-endian.
  core::String SerialNumber() const;
  // The certificate with its key as a PKCS#12 file with an empty password.
  SignatureSatus ToStream(std::unique_ptr<core::MemoryStream>& stream, std::string& password) const;

 private:
  std::unique_ptr<platform::crypto::X509Certificate> context_;
  CertificateStoreKind storeKind_ = CertificateStoreKind::csWindowsMy;
  core::String pfxFile_;
  std::string password_;
};

class CertificateList {
 public:
  explicit CertificateList(LogList* debugLog = nullptr);
  ~CertificateList();
  // Keeps the criteria, opens the store and adds the matching certificates.
  void FillFrom(const CertificateData& data);
  Certificate* GetCertificate(int32_t index) const;
  // Removes the certificate (with the list's store kind, file and password) and hands it
  // over; null outside the list.
  std::unique_ptr<Certificate> ExtractByIndex(int32_t index);
  void GetStrings(platform::components::StringList& strings) const;
  // When the condition holds: the status, its text in the log and, when asked, the
  // platform's last error as a second line.
  bool IsError(bool condition, SignatureSatus status, bool useLastError);
  int32_t Count() const { return static_cast<int32_t>(list_.size()); }
  SignatureSatus Status() const { return status_; }
  // The personal store's folder (platform/crypto's default unless set).
  void SetStoreFolder(const std::string& folder) { storeFolder_ = folder; }

 private:
  std::vector<std::unique_ptr<Certificate>> list_;
  SignatureSatus status_ = SignatureSatus::ssOK;
  LogList* debugLog_;
  CertificateData certificateData_;
  std::string storeFolder_;
};

SignatureSatus GetUniqueCertificate(const CertificateData& data,
                                    std::unique_ptr<Certificate>& certificate,
                                    const std::string& storeFolder = std::string());
void SetCertificateData(CertificateStoreKind storeKind, const core::String& pfxFile,
                        const std::string& password, CertificateData& data,
                        CertificateFillType fillType, bool onlyGOST, bool allowExpired,
                        const core::String& issuerContain, const core::String& subjectContain,
                        bool ignoreCase);
void SetPFXCertificateData(const core::String& pfxFile, const std::string& password,
                           CertificateData& data);
// Lines joined by CR LF.
core::String CertificateDescription(const Certificate* certificate);

}  // namespace qv::report
