// The security handler of a protected save.
#include "pdf/model/security_options.h"

#include "core/file_utils.h"
#include "platform/crypto/certificate.h"

namespace qv::pdf {

// Turns the settings of a save into its security handler and gives a signature its certificate,
// where loading goes from file name to bytes to certificate and ends in SetCertificate, the one
// place that checks it.
std::shared_ptr<PDFEncryptionInfo> CreateEncryptionInfo(const PDFSecurityOptions& options,
                                                        const PDFDocumentID& documentID) {
  if (!options.Enabled) return nullptr;
  return std::make_shared<PDFEncryptionInfo>(documentID, options.Algorithm, options.UserPassword,
                                             options.OwnerPassword, options.Permissions);
}

void PDFSignatureFieldInfo::SetCertificate(const platform::crypto::X509Certificate* certificate) {
  // Cleared before the checks, so a refused certificate leaves none instead of the earlier one.
  Certificate = nullptr;
  if (!certificate) return;
  if (!certificate->AllowsDigitalSignature() || !certificate->HasPrivateKey())
    throw platform::crypto::CertificateException(
        std::string_view("The certificate cannot be used for the digital signature"));
  Certificate = certificate->Clone();
}

void PDFSignatureFieldInfo::LoadCertificate(std::span<const uint8_t> pkcs12,
                                            core::StringView password) {
  // The certificate read here is a temporary that lasts until SetCertificate has cloned it. If
  // reading throws, SetCertificate is not reached and the earlier certificate stays.
  SetCertificate(platform::crypto::X509Certificate::FromPkcs12(pkcs12, password).get());
}

void PDFSignatureFieldInfo::LoadCertificate(const core::String& fileName,
                                            core::StringView password) {
  LoadCertificate(core::ReadFileBytes(fileName), password);
}

}  // namespace qv::pdf
