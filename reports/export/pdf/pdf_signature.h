// The signatures of the PDF export: the entries that say which certificate signs which
// signature object, and the export's signing state (the signature dictionary with its
// ByteRange and Contents gaps, the field, the signature itself, and the further
// signatures written as incremental updates).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/strings.h"
#include "reports/export/pdf/pdf_values.h"
#include "reports/export/pdf/signature.h"
#include "reports/model/views/signature_view.h"

namespace qv::report {

class Certificate;
class PDFExport;

enum class SignatureErrorHandling : uint8_t { seShowDialog, seCancelExport, seIgnoreCertificate };

struct PDFSignatureData {
  core::String Name, Location, Reason, ContactInfo, Description;
  PDFSignatureKind Kind = PDFSignatureKind::skInvisible;
  SignatureData SD;  // CAdES-BES, built-in engine, detached, no chain
  bool Used = false;
  int32_t PicIndex = -1;
};

// An entry that names its certificate by a PFX file and its password.
struct SignatureEntryData {
  core::String Name, Description;
  PDFSignatureKind Kind = PDFSignatureKind::skInvisible;
  core::String Location, Reason, ContactInfo, CertificatePath;
  std::string CertificatePassword;  // UTF-8
  bool Used = false;
};

// Hex digits reserved for Contents by the signature's format.
int32_t SignaturePlaceholderSize(SignatureFormat format);

class SignatureInfo {
 public:
  // From a signature object: its name, description and kind.
  explicit SignatureInfo(const DigitalSignatureView* view);
  SignatureInfo(const PDFSignatureData& data, const Certificate* certificate);
  ~SignatureInfo();
  // The export's location, reason and contact (empty without an export) and, with an
  // export, the certificate of its PFX path and password.
  static std::unique_ptr<SignatureInfo> CreateUnknown(const PDFExport* exporter,
                                                      const core::String& name);
  std::unique_ptr<SignatureInfo> CreateCopy() const;
  void GetFromExport(const PDFExport* exporter);

  PDFSignatureData Data;
  const Certificate* GetCertificate() const { return certificate_.get(); }
  // Takes ownership, freeing the previous one.
  void SetCertificate(std::unique_ptr<Certificate> certificate);

 private:
  std::unique_ptr<Certificate> certificate_;
};

class SignatureInfoList {
 public:
  explicit SignatureInfoList(PDFExport* exporter) : export_(exporter) {}
  ~SignatureInfoList();
  void Init();
  void AddDefault();
  SignatureInfo* AddCopy(const SignatureInfo& entry);
  SignatureInfo* Add(std::unique_ptr<SignatureInfo> entry);
  SignatureInfo* GetSignatureInfo(int32_t index) const;
  const Certificate* GetCertificate(int32_t index) const;
  // Looks the certificate up (a status other than ssOK adds nothing) and appends the entry.
  SignatureSatus AddData(const PDFSignatureData& data, const struct CertificateData& lookup);
  // The certificate of the entry's PFX file and password, then as above.
  SignatureSatus AddData(const SignatureEntryData& data);
  bool IsFound(const core::String& name, int32_t& index) const;
  bool IsContain(const core::String& name) const;
  // Entry 0 from the export's properties (made when the list is empty).
  void GetDefaultDataFromExport();
  void SetDefaultDataToExport();
  // Deletes every entry but the first.
  void ResetToDefault();
  int32_t Count() const { return static_cast<int32_t>(list_.size()); }

 private:
  PDFExport* export_;
  std::vector<std::unique_ptr<SignatureInfo>> list_;
};

// One further signature, written as an incremental update after the document is signed.
struct PDFIncrementalSignature {
  PDFSignatureData Data;
  std::unique_ptr<Certificate> SigningCertificate;
  int32_t SignatureIndex = 1;
  int32_t PageIndex = 0;
  int32_t PageNo = 0;
  std::string Rect;  // the widget's rectangle: "0 0 0 0" for an invisible signature
};

// The export's signing state for one run.
struct PDFSigningState {
  PDFSigningState();
  ~PDFSigningState();
  bool SignatureExists = false;
  bool FieldWritten = false;
  bool PlaceholderWritten = false;
  bool Terminated = false;
  PDFSignatureData Data;
  std::unique_ptr<PDFSignature> Signature;
  int32_t SignatureIndex = 0;
  int32_t SignaturePageIndex = -1;
  std::string SignRect;
  int64_t ByteRangeIndex = 0, ContentPosition = 0, ContentEndPosition = 0;
  int32_t SignatureDictNo = 0, WidgetNo = 0;
  // The signature page's dictionary as written, kept so that an update can write it again
  // with one more annotation.
  int32_t SignaturePageNo = 0;
  pdf::Ref<PDFReportDictionary> SignaturePage;
  std::vector<int32_t> SignaturePageAnnots;
  std::vector<PDFIncrementalSignature> Updates;
};

}  // namespace qv::report
