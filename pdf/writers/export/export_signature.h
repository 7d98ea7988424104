// The digital signature of the export writer: an invisible signature field on the first
// page whose value is an "adbe.pkcs7.sha1" signature dictionary. The dictionary is written
// with two reserved gaps, filled once the whole file is out: the byte range and the PKCS#7
// message over the SHA-1 digest of everything but the signature itself.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "pdf/writers/export/pdf_file.h"

namespace qv::platform::crypto {
class X509Certificate;
}

namespace qv::pdf {

class PSPDFSignatureOptions {
 public:
  PSPDFSignatureOptions();
  ~PSPDFSignatureOptions();
  PSPDFSignatureOptions(const PSPDFSignatureOptions& other);
  PSPDFSignatureOptions& operator=(const PSPDFSignatureOptions& other);

  bool Enabled = false;
  core::String Reason, Location, ContactInfo;
  // A copy of the given certificate (with its private key) is kept; null clears it.
  const platform::crypto::X509Certificate* Certificate() const { return certificate_.get(); }
  void SetCertificate(const platform::crypto::X509Certificate* certificate);
  bool HasCertificate() const { return certificate_ != nullptr; }
  void Assign(const PSPDFSignatureOptions& source);
  // Throws PSPDFException when the options would sign with a certificate whose key is
  // missing or cannot sign, so an export fails before its pages are built.
  void CheckSigner() const;

 private:
  std::unique_ptr<platform::crypto::X509Certificate> certificate_;
};

// A reserved gap in the written file.
struct PSPDFPlaceHolder {
  int64_t Offset = -1;
  int64_t Length = 0;
  bool IsSet() const { return Offset >= 0 && Length > 0; }
};

class PSPDFSignature {
 public:
  explicit PSPDFSignature(const PSPDFSignatureOptions& options) : options_(options) {}
  // True when the options hold a certificate: the file is signed with its key (or the save
  // fails with the signer's reason).
  bool CheckCertificate() const;
  // The signature dictionary with its two gaps.
  void WriteParams(PSPDFWriter& writer);
  // Fills the gaps once the file is complete; nothing when they were never reserved.
  // Throws PSPDFException when signing fails or the signature outgrows its gap.
  void Write(PSPDFWriter& writer);
  const PSPDFPlaceHolder& ContentPlaceHolder() const { return content_; }
  const PSPDFPlaceHolder& ByteRangePlaceHolder() const { return byteRange_; }

 private:
  // The PKCS#7 message over the bytes (SHA-1 with RSA); throws PSPDFException with the
  // signer's reason when signing fails, so a failed signature fails the save.
  std::vector<uint8_t> Sign(const std::vector<uint8_t>& bytes) const;

  const PSPDFSignatureOptions& options_;
  Ref<PDFPlaceHolder> contentGap_;
  Ref<PDFPlaceHolder> byteRangeGap_;
  PSPDFPlaceHolder content_;
  PSPDFPlaceHolder byteRange_;
};

// The signature field: named by a new GUID without braces; its dictionary is the
// signature's.
class PSPDFSignatureField : public PSPDFCustomField {
 public:
  explicit PSPDFSignatureField(const PSPDFSignatureOptions& options);
  std::string GetType() const override { return "/Sig"; }
  void WriteParams(PSPDFWriter& writer) override { signature_->WriteParams(writer); }
  PSPDFSignature& Signature() const { return *signature_; }

 private:
  std::unique_ptr<PSPDFSignature> signature_;
};

}  // namespace qv::pdf
