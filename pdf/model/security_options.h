// The security settings of a protected save, and the security handler made from them.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "core/geometry.h"

#include "core/strings.h"
#include "pdf/objects/security_handler.h"
#include "platform/graphics/image_fit.h"

namespace qv::pdf {

class PDFInteractiveFormField;
}  // namespace qv::pdf

namespace qv::platform::crypto {
class X509Certificate;
}
namespace qv::platform::graphics {
class Image;
}

namespace qv::pdf {

// Whether and how a save encrypts the document. A loaded document takes its algorithm
// and permissions from the file's handler, so a re-save keeps them; the passwords are
// never read back from a file.
struct PDFSecurityOptions {
  PDFEncryptionAlgorithmType Algorithm = PDFEncryptionAlgorithmType::RC128Bit;
  bool Enabled = false;
  core::String OwnerPassword;
  PDFDocumentPermissions Permissions = PDFDocumentPermissions::All();
  core::String UserPassword;

  void Reset() { *this = PDFSecurityOptions(); }
};

// The signature a save is to add.
struct PDFSignatureFieldInfo {
  // The signer's certificate with its private key; null for none. Copies of the info
  // share it; it is never changed once set.
  std::shared_ptr<const platform::crypto::X509Certificate> Certificate;
  // A copy of the certificate, which must allow digital signatures and have its private
  // key (else platform::crypto::CertificateException "The certificate cannot be used
  // for the digital signature"); null leaves none.
  void SetCertificate(const platform::crypto::X509Certificate* certificate);
  // The certificate of a password-protected PKCS#12 file (opened for reading only), or
  // of its bytes; a wrong password or damaged data raise CertificateException.
  void LoadCertificate(const core::String& fileName, core::StringView password);
  void LoadCertificate(std::span<const uint8_t> pkcs12, core::StringView password);
  core::String ContactInfo;
  core::String Location;
  core::String Reason;
  // For a signature the document holds: its field, the page of its widget (-1 for none)
  // and the widget's bounds on that page, measured down from the top. For a signature to
  // add with an image: where the image goes.
  PDFInteractiveFormField* Field = nullptr;
  int32_t PageIndex = -1;
  core::RectF Bounds;
  // The image appearance of a signature to add; without an image (or with an empty one)
  // the signature is invisible, an empty rectangle on the first page. The widget is
  // turned by the angle (0, 90, 180 or -90).
  std::shared_ptr<const platform::graphics::Image> Image;
  platform::graphics::ImageFitMode FitMode =
      platform::graphics::ImageFitMode::ifmProportionalStretch;
  int32_t RotationAngle = 0;
};

// Whether a save signs the document, and the signatures the document holds.
struct PDFSignatureOptions {
  bool Enabled = false;
  PDFSignatureFieldInfo Signature;
  // The bytes reserved for the signature's "Contents" (hexadecimal digits with the
  // brackets); 0 reserves what a trial signature with the certificate needs.
  int32_t ContentsLength = 0;

  // The signed signature fields of the document, in the order of the field tree; a save
  // lists them before its check.
  std::vector<PDFSignatureFieldInfo> EmbeddedSignatures;
  int32_t EmbeddedSignatureCount() const { return static_cast<int32_t>(EmbeddedSignatures.size()); }
  const PDFSignatureFieldInfo& GetEmbeddedSignature(int32_t index) const {
    return EmbeddedSignatures[static_cast<size_t>(index)];
  }
  bool IsDocumentSigned() const { return EmbeddedSignatureCount() > 0; }
  // Not enabled; the signature loses its certificate, contact, location and reason.
  void Reset() { *this = PDFSignatureOptions(); }
};

// The security handler of a save with these options and the document identifier; null
// when the options are not enabled. AES raises PDFEncryptionException.
std::shared_ptr<PDFEncryptionInfo> CreateEncryptionInfo(const PDFSecurityOptions& options,
                                                        const PDFDocumentID& documentID);

}  // namespace qv::pdf
