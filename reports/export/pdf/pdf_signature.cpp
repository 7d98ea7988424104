// The signing side of the PDF export: which certificate signs which signature object,
// the signature dictionary with its reserved gaps, the field, the patching once the file
// is complete, and one incremental update per further signature.
#include "reports/export/pdf/pdf_signature.h"

#include <filesystem>

#include "core/stream.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/services/modal_result.h"
#include "reports/export/pdf/certificates.h"
#include "reports/export/pdf/pdf_export.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/io_transports.h"
#include "reports/model/template/report.h"
#include "reports/prepared/preview_pages.h"

namespace qv::report {

// Counts hex digits, not bytes: two digits hold one byte, so the default of 16384 leaves room for
// an 8192-byte signature. WriteSignatureDictionary reserves this many zeros before the signature
// exists, and SignDocument cannot enlarge the gap later.
int32_t SignaturePlaceholderSize(SignatureFormat format) {
  switch (format) {
    case SignatureFormat::sfCADES_T:
      return 65536;
    case SignatureFormat::sfCADES_X_LONG_TYPE_1:
      return 262144;
    default:
      return 16384;
  }
}

namespace {

// The ByteRange gap: room for "0 a b c]" with ten-digit numbers.
constexpr size_t kByteRangeRoom = 81;

// A certificate from the Windows store needs a context; any other kind needs a PFX path that names
// an existing regular file. The password is not tried here.
bool IsUsableCertificate(const Certificate* certificate) {
  if (!certificate) return false;
  if (certificate->StoreKind() == CertificateStoreKind::csWindowsMy)
    return certificate->Context() != nullptr;
  // With an error code the file check returns false on a file system error instead of throwing.
  std::error_code ec;
  return !certificate->PFXFile().empty() &&
         std::filesystem::is_regular_file(core::U8(certificate->PFXFile()), ec);
}

}  // namespace

PDFSigningState::PDFSigningState() = default;
PDFSigningState::~PDFSigningState() = default;

// A null view leaves Data at its defaults, which CreateUnknown relies on.
SignatureInfo::SignatureInfo(const DigitalSignatureView* view) {
  if (view) {
    Data.Name = view->Name();
    Data.Kind = view->Kind;
  }
}

// Takes its own copy of the certificate, so the caller keeps ownership of the one passed in. The
// run state is not carried over: the new entry counts as unsigned and has no picture, even when
// the source was already used.
SignatureInfo::SignatureInfo(const PDFSignatureData& data, const Certificate* certificate)
    : Data(data), certificate_(certificate ? certificate->Copy() : nullptr) {
  Data.Used = false;
  Data.PicIndex = -1;
}

SignatureInfo::~SignatureInfo() = default;

// Builds an entry that belongs to no view: the texts and the PFX certificate come from the
// export's own settings. Without an exporter the texts are empty and no certificate is set.
std::unique_ptr<SignatureInfo> SignatureInfo::CreateUnknown(const PDFExport* exporter,
                                                            const core::String& name) {
  auto entry = std::make_unique<SignatureInfo>(nullptr);
  entry->Data.Name = name;
  entry->GetFromExport(exporter);
  if (exporter)
    entry->SetCertificate(Certificate::CreatePFX(
        exporter->DigitalSignCertificatePath, core::U8(exporter->DigitalSignCertificatePassword)));
  return entry;
}

std::unique_ptr<SignatureInfo> SignatureInfo::CreateCopy() const {
  return std::make_unique<SignatureInfo>(Data, certificate_.get());
}

void SignatureInfo::GetFromExport(const PDFExport* exporter) {
  Data.Location = exporter ? exporter->DigitalSignLocation : core::String();
  Data.Reason = exporter ? exporter->DigitalSignReason : core::String();
  Data.ContactInfo = exporter ? exporter->DigitalSignContactInfo : core::String();
}

void SignatureInfo::SetCertificate(std::unique_ptr<Certificate> certificate) {
  certificate_ = std::move(certificate);
}

SignatureInfoList::~SignatureInfoList() = default;

void SignatureInfoList::Init() {
  list_.clear();
  AddDefault();
}

void SignatureInfoList::AddDefault() {
  list_.push_back(SignatureInfo::CreateUnknown(export_, core::String()));
}

// The list holds pointers, so the returned address stays valid when more entries are added, until
// the entry itself is removed by Init or ResetToDefault.
SignatureInfo* SignatureInfoList::Add(std::unique_ptr<SignatureInfo> entry) {
  list_.push_back(std::move(entry));
  return list_.back().get();
}

SignatureInfo* SignatureInfoList::AddCopy(const SignatureInfo& entry) {
  return Add(entry.CreateCopy());
}

// An index out of range gives null, as does GetCertificate below, so callers can ask for entry 0
// of an empty list.
SignatureInfo* SignatureInfoList::GetSignatureInfo(int32_t index) const {
  return index >= 0 && index < Count() ? list_[static_cast<size_t>(index)].get() : nullptr;
}

const Certificate* SignatureInfoList::GetCertificate(int32_t index) const {
  const SignatureInfo* entry = GetSignatureInfo(index);
  return entry ? entry->GetCertificate() : nullptr;
}

// Nothing is added unless the lookup returns ssOK; the caller gets the status either way. The
// entry copies the certificate, so the local one may be destroyed on return.
SignatureSatus SignatureInfoList::AddData(const PDFSignatureData& data,
                                          const CertificateData& lookup) {
  std::unique_ptr<Certificate> certificate;
  const SignatureSatus status = GetUniqueCertificate(lookup, certificate);
  if (status != SignatureSatus::ssOK) return status;
  PDFSignatureData entryData = data;
  // The signature settings of the passed data are replaced by default ones before the entry is
  // stored.
  entryData.SD = SignatureData{};
  Add(std::make_unique<SignatureInfo>(entryData, certificate.get()));
  return status;
}

SignatureSatus SignatureInfoList::AddData(const SignatureEntryData& data) {
  CertificateData lookup;
  SetPFXCertificateData(data.CertificatePath, data.CertificatePassword, lookup);
  PDFSignatureData entry;
  entry.Name = data.Name;
  entry.Description = data.Description;
  entry.Kind = data.Kind;
  entry.Location = data.Location;
  entry.Reason = data.Reason;
  entry.ContactInfo = data.ContactInfo;
  return AddData(entry, lookup);
}

// The caller's index doubles as the loop counter: it is left at the first match, or set to -1 when
// no name matches.
bool SignatureInfoList::IsFound(const core::String& name, int32_t& index) const {
  for (index = 0; index < Count(); ++index)
    if (list_[static_cast<size_t>(index)]->Data.Name == name) return true;
  index = -1;
  return false;
}

bool SignatureInfoList::IsContain(const core::String& name) const {
  int32_t index = -1;
  return IsFound(name, index);
}

// Refreshes the first entry, which stands for the export's own settings, and leaves the others
// alone. Without an export the texts are cleared but the certificate stays.
void SignatureInfoList::GetDefaultDataFromExport() {
  if (list_.empty()) {
    AddDefault();
    return;
  }
  SignatureInfo& entry = *list_.front();
  entry.GetFromExport(export_);
  if (export_)
    entry.SetCertificate(Certificate::CreatePFX(export_->DigitalSignCertificatePath,
                                                core::U8(export_->DigitalSignCertificatePassword)));
}

// The opposite direction of GetDefaultDataFromExport. When the first entry has no certificate, the
// export keeps its present path and password.
void SignatureInfoList::SetDefaultDataToExport() {
  if (list_.empty() || !export_) return;
  const SignatureInfo& entry = *list_.front();
  export_->DigitalSignLocation = entry.Data.Location;
  export_->DigitalSignReason = entry.Data.Reason;
  export_->DigitalSignContactInfo = entry.Data.ContactInfo;
  if (const Certificate* c = entry.GetCertificate()) {
    export_->DigitalSignCertificatePath = c->PFXFile();
    export_->DigitalSignCertificatePassword = core::U16(c->Password());
  }
}

// Keeps the first entry and destroys the rest, so pointers to later entries become invalid. An
// empty list stays empty.
void SignatureInfoList::ResetToDefault() {
  if (list_.size() > 1) list_.resize(1);
}

// ---- the export's side ----

SignatureInfoList& PDFExport::SignatureInfos() {
  // Created on first use. The list outlives a single run, because StartSigning replaces the
  // signing state but not the list.
  if (!signatureInfos_) signatureInfos_ = std::make_unique<SignatureInfoList>(this);
  return *signatureInfos_;
}

// Looks only at the signature held in the state's Data. Further signatures collected in Updates
// during page export are not considered.
bool PDFExport::IsSignatureExists(std::initializer_list<PDFSignatureKind> kinds) const {
  if (!signing_ || !signing_->SignatureExists) return false;
  for (const PDFSignatureKind kind : kinds)
    if (signing_->Data.Kind == kind) return true;
  return false;
}

// Must run before any view is exported, since ExportSignatureView does nothing without a signing
// state. The fresh state drops the offsets, updates and termination flag of an earlier run.
void PDFExport::StartSigning() {
  signing_ = std::make_unique<PDFSigningState>();
  SignatureInfos().GetDefaultDataFromExport();
  // Entries of an earlier run are signed again.
  for (int32_t i = 0; i < SignatureInfos().Count(); ++i) {
    SignatureInfos().GetSignatureInfo(i)->Data.Used = false;
    // An image index from the previous run must not be reused in the new one, so each entry starts
    // without a picture.
    SignatureInfos().GetSignatureInfo(i)->Data.PicIndex = -1;
  }
}

bool PDFExport::SigningTerminated() const {
  return signing_ && signing_->Terminated;
}

// Writes the failure to the log, then either applies the configured handling or asks the user. The
// outcome is passed on through signing_->Terminated, which callers read with SigningTerminated.
// With afterWriting set, the export is never terminated, because the file is already complete.
void PDFExport::ReportSignatureFailure(const PDFSignature& signature, const PDFSignatureData& data,
                                       bool afterWriting) {
  if (Log) {
    Log->Add(u"");
    Log->Add(data.Name);
    Log->Add(data.Description);
    LogList::SafeAddStrings(Log, signature.DebugLog());
  }
  if (SignErrorHandling != SignatureErrorHandling::seShowDialog) {
    if (SignErrorHandling == SignatureErrorHandling::seCancelExport && !afterWriting)
      signing_->Terminated = true;
    return;
  }
  const core::String message =
      StatusText(signature.Status()) + u"\r\n\r\n" + signature.DebugLog().Text();
  // Cancel or Ignore (OK once the file is written), and a button that saves the log and
  // asks again.
  namespace ui = platform::ui;
  for (;;) {
    // Buttons and captions are matched by position, so both lists must keep the same order and
    // length. Retry is used as the button that saves the log.
    const ui::MsgDlgButtons buttons =
        afterWriting
            ? ui::MsgDlgButtons{ui::MsgDlgBtn::OK, ui::MsgDlgBtn::Retry}
            : ui::MsgDlgButtons{ui::MsgDlgBtn::Cancel, ui::MsgDlgBtn::Retry, ui::MsgDlgBtn::Ignore};
    const std::vector<core::String> captions =
        afterWriting ? std::vector<core::String>{u"OK", u"Save log..."}
                     : std::vector<core::String>{u"Cancel", u"Save log...", u"Ignore"};
    const int answer = ui::MessageDlg(message, ui::MsgDlgType::Error, buttons, captions);
    if (answer == ui::ModalResult::Retry) {
      ui::SaveDialogRequest request;
      request.Title = u"Save log";
      request.Filter = u"Text files (*.txt)|*.txt";
      request.DefaultExt = u".txt";
      request.FileName = u"RPLog.txt";
      core::String fileName;
      if (ui::ExecuteSaveDialog(request, fileName)) signature.DebugLog().Save(fileName);
      continue;
    }
    // Only Ignore lets the export go on; any other answer that ends the loop before writing counts
    // as a cancel.
    if (!afterWriting && answer != ui::ModalResult::Ignore) signing_->Terminated = true;
    return;
  }
}

// Decides what a signature view becomes. The first one is kept in the signing state and written
// with its page; each later non-empty one is queued in Updates for FinishSigning. A view with no
// matching entry and no usable default certificate is skipped without being drawn.
void PDFExport::ExportSignatureView(DigitalSignatureView& view) {
  if (!signing_) return;
  PDFSigningState& s = *signing_;
  const PDFSignatureKind kind = view.Kind;
  PDFSignatureData data;
  const Certificate* certificate = nullptr;
  SignatureInfo* remembered = nullptr;
  // An empty field is left for someone to sign later, so it needs neither a list entry nor a
  // certificate.
  if (kind == PDFSignatureKind::skEmpty) {
    data.Name = view.Name();
  } else {
    SignatureInfoList& list = SignatureInfos();
    int32_t index = -1;
    // A name match is not enough: an entry without a certificate, such as one
    // FillSignatureInfoList made from a view, falls through to the default certificate.
    if (list.IsFound(view.Name(), index) && list.GetCertificate(index)) {
      SignatureInfo& entry = *list.GetSignatureInfo(index);
      // This entry has already signed in this run, so no second signature is made. A visible view
      // is still drawn with the image kept in PicIndex.
      if (entry.Data.Used) {
        if (kind == PDFSignatureKind::skVisible && entry.Data.PicIndex >= 0) {
          // A stamp exists only while it is rendered; the image itself is reused.
          if (view.Customizable) view.CustomFirst(pictureDPI_);
          ExportAsPicture(view, entry.Data.PicIndex);
          if (view.Customizable) view.CustomLast();
        }
        return;
      }
      data = entry.Data;
      remembered = &entry;
      if (!s.SignatureExists) entry.Data.Used = true;
      certificate = entry.GetCertificate();
    } else {
      SignatureInfo* first = list.GetSignatureInfo(0);
      if (!first || !first->GetCertificate() || first->Data.Used ||
          !IsUsableCertificate(first->GetCertificate()))
        return;
      // The default entry signs under the view's name through a copy, so that a later rendering of
      // the same view finds its own entry and picture.
      SignatureInfo* copy = list.AddCopy(*first);
      copy->Data.Name = view.Name();
      // Marking the default entry as used stops another unnamed view from signing with it in the
      // same run. The copy is marked too, as copying resets the flag.
      first->Data.Used = true;
      copy->Data.Used = true;
      remembered = copy;
      certificate = first->GetCertificate();
      data = copy->Data;
    }
  }
  data.Kind = kind;
  if (!s.SignatureExists) {
    s.SignatureExists = true;
    s.Data = data;
    s.SignaturePageIndex = currentPageIndex_;
    if (kind != PDFSignatureKind::skEmpty) {
      // Building the signature now reveals a bad certificate before any field is written, while
      // the export can still be stopped.
      s.Signature = std::make_unique<PDFSignature>(data.SD, certificate);
      if (s.Signature->Status() != SignatureSatus::ssOK) {
        ReportSignatureFailure(*s.Signature, data, false);
        // Undoes the registration, so WritePageSignatureField writes no field for this view and a
        // later one can become the first signature.
        s.Signature.reset();
        s.SignatureExists = false;
        if (remembered) remembered->Data.Used = false;
        return;
      }
    }
    s.SignRect = kind == PDFSignatureKind::skInvisible ? std::string("0 0 0 0") : stRect_;
  } else if (kind != PDFSignatureKind::skEmpty) {
    // A further signature: signed in an update of its own once the document is signed.
    // A further empty field is only drawn.
    PDFIncrementalSignature update;
    update.Data = data;
    // The certificate in hand belongs to a list entry; the update owns a copy because it is signed
    // only in FinishSigning.
    update.SigningCertificate = certificate ? certificate->Copy() : nullptr;
    // Numbers continue from the last queued update, or from the first signature if none is queued.
    // With a first index of 1, two updates get 2 and 3, which keeps the field names distinct.
    update.SignatureIndex =
        (s.Updates.empty() ? s.SignatureIndex : s.Updates.back().SignatureIndex) + 1;
    update.PageIndex = currentPageIndex_;
    update.PageNo = currentPageNo_;
    update.Rect = kind == PDFSignatureKind::skInvisible ? std::string("0 0 0 0") : stRect_;
    s.Updates.push_back(std::move(update));
  }
  if (kind == PDFSignatureKind::skVisible) {
    const int32_t image = DrawSignatureAppearance(view, data, certificate);
    // Remembered so that a repeated rendering of the view reuses this image.
    if (remembered) remembered->Data.PicIndex = image;
  } else if (kind == PDFSignatureKind::skEmpty) {
    ExportAsPicture(view);
  }
}

// Renders the view as a picture and returns its image index. A customizable view is first filled
// with the certificate's details and the export's texts, and its location and reason are shown
// only when those texts are not empty.
int32_t PDFExport::DrawSignatureAppearance(DigitalSignatureView& view, const PDFSignatureData& data,
                                           const Certificate* certificate) {
  // Read before the block below overwrites them, so the view gets its own settings back.
  const bool showLocation = view.CustomData().ShowLocation;
  const bool showReason = view.CustomData().ShowReason;
  if (view.Customizable) {
    PDFSignature signature(data.SD, certificate);
    view.CommonName = signature.CertificateCommonName();
    view.DistinguishedName = signature.CertificateDistinguishedName();
    if (certificate) {
      view.ValidFrom = certificate->NotBefore();
      view.ValidTo = certificate->NotAfter();
      view.SerialNumber = certificate->SerialNumber();
    }
    view.Location = DigitalSignLocation;
    view.Reason = DigitalSignReason;
    view.CustomData().ShowLocation = !DigitalSignLocation.empty();
    view.CustomData().ShowReason = !DigitalSignReason.empty();
  }
  // The destructor runs after the picture has been exported, and also when drawing throws, so the
  // view does not keep the temporary settings.
  struct RestoreView {
    DigitalSignatureView& View;
    bool Location, Reason;
    ~RestoreView() {
      View.CustomLast();
      View.CustomData().ShowLocation = Location;
      View.CustomData().ShowReason = Reason;
    }
  } restore{view, showLocation, showReason};
  view.CustomFirst(pictureDPI_);
  return ExportAsPicture(view);
}

// Writes the signature dictionary with two gaps of fixed size and records where they landed. The
// gaps are needed because the byte range depends on the final file size, and the signature on all
// bytes outside its own gap.
void PDFExport::WriteSignatureDictionary(int32_t number, const PDFSignatureData& data) {
  PDFSigningState& s = *signing_;
  auto signature = pdf::MakeRef<PDFReportDictionary>();
  signature->AddName(u"Type", "Sig");
  const SignatureFormat format = data.SD.Format;
  signature->AddName(u"Filter",
                     format == SignatureFormat::sfCADES_BES ? "Adobe.PPKLite" : "Adobe.PPKMS");
  signature->AddName(u"SubFilter", "adbe.pkcs7.detached");
  signature->Add(u"Reason", pdf::MakeRef<PDFReportText>(data.Reason));
  signature->Add(u"Location", pdf::MakeRef<PDFReportText>(data.Location));
  signature->Add(u"ContactInfo", pdf::MakeRef<PDFReportText>(data.ContactInfo));
  signature->Add(u"M", PDFReportHexString("D:" + creationDateTime_));
  // SignDocument writes "0 a b c]" into the byte range's room and the signature's hex
  // digits between the contents' brackets.
  auto byteRange = pdf::MakeRef<PDFReportPlaceholder>("[", ' ', kByteRangeRoom, "");
  signature->Add(u"ByteRange", byteRange);
  auto contents = pdf::MakeRef<PDFReportPlaceholder>(
      "<", '0', static_cast<size_t>(SignaturePlaceholderSize(format)), ">");
  signature->AddWithForm(u"Contents", contents, PDFReportDictionary::kValueAfterKey);
  signature->CloseOnLastLine(false);
  poh_.WriteObject(*pdf_, number, *signature);
  // The placeholders know their positions only once the object has been written, so these reads
  // must follow WriteObject.
  s.ByteRangeIndex = byteRange->Start();
  // Steps back onto the opening "<", so the range left out of the signature covers both brackets
  // as well as the digits.
  s.ContentPosition = contents->Start() - 1;
  s.ContentEndPosition = contents->End();
  s.PlaceholderWritten = true;
}

// Writes the field and its widget as one object, after the dictionary it refers to. The widget's
// number is left in WidgetNo, and the caller has to add it to the page's annotations.
void PDFExport::WriteSignatureField(int32_t pageNo, const PDFSignatureData& data,
                                    int32_t signatureIndex, const std::string& rect,
                                    bool withDictionary) {
  core::Stream& out = *pdf_;
  PDFSigningState& s = *signing_;
  s.SignatureDictNo = 0;
  if (withDictionary) {
    s.SignatureDictNo = poh_.UpdateXRef();
    WriteSignatureDictionary(s.SignatureDictNo, data);
  }
  s.WidgetNo = poh_.UpdateXRef();
  // Registers the field for the form object, which must therefore be written, or rewritten, after
  // this call.
  acroFormsRefs_.push_back(s.WidgetNo);
  auto widget = pdf::MakeRef<PDFReportDictionary>();
  widget->AddName(u"Type", "Annot");
  widget->AddName(u"Subtype", "Widget");
  auto box =
      pdf::MakeRef<PDFReportArray>(IsPDFA() ? PDFElementLayout::Padded : PDFElementLayout::Tight);
  box->AddNumbers(IsPDFA() ? std::string_view("0 0 0 0") : std::string_view(rect));
  widget->Add(u"Rect", box);
  widget->AddName(u"FT", "Sig");
  widget->Add(u"F", 132);
  widget->AddReference(u"P", pageNo);
  widget->Add(u"T", pdf::MakeRef<PDFReportText>(u"Signature" + core::IntToStr(signatureIndex)));
  // An empty field gets no value entry, which is what leaves it unsigned.
  if (withDictionary) widget->AddReference(u"V", s.SignatureDictNo);
  poh_.WriteObject(out, s.WidgetNo, *widget);
}

// Writes the first signature's field on the page where its view was met. FieldWritten keeps a
// second call from writing it again; an empty field is written without a dictionary.
void PDFExport::WritePageSignatureField(int32_t pageIndex) {
  if (!signing_ || !signing_->SignatureExists || signing_->FieldWritten ||
      signing_->SignaturePageIndex != pageIndex)
    return;
  PDFSigningState& s = *signing_;
  s.FieldWritten = true;
  WriteSignatureField(currentPageNo_, s.Data, s.SignatureIndex, s.SignRect,
                      s.Data.Kind != PDFSignatureKind::skEmpty);
  if (pageAnnots_) pageAnnots_->Add(s.WidgetNo);
}

// Keeps the signature's page so that WriteIncrementalUpdate can write it again. It has to follow
// WritePageSignatureField, or the first widget would be missing from the copied annotation
// numbers.
void PDFExport::KeepSignaturePage(PDFReportDictionary& page) {
  if (!signing_ || signing_->SignaturePageIndex != currentPageIndex_) return;
  PDFSigningState& s = *signing_;
  s.SignaturePageNo = currentPageNo_;
  // The annotations go: an update writes them anew, after the page's other entries.
  s.SignaturePage = &page;
  page.Remove(u"Annots");
  s.SignaturePageAnnots.clear();
  if (pageAnnots_)
    for (int32_t i = 0; i < pageAnnots_->Count(); ++i)
      s.SignaturePageAnnots.push_back(pageAnnots_->GetNo(i));
}

// Fills both gaps in place without changing the file's length. Everything the signature covers
// must already be in the stream, including the cross-reference table and trailer.
void PDFExport::SignDocument() {
  PDFSigningState& s = *signing_;
  core::Stream& out = *pdf_;
  const int64_t size = out.Size();
  // The range names the bytes before the contents gap and those after it. With the gap from 1000
  // to 17386 in a file of 20000 bytes, the text is "0 1000 17386 2614]".
  const std::string byteRange = "0 " + std::to_string(s.ContentPosition) + " " +
                                std::to_string(s.ContentEndPosition) + " " +
                                std::to_string(size - s.ContentEndPosition) + "]";
  if (byteRange.size() > kByteRangeRoom)
    throw SignException(std::string_view("ByteRange was bigger than 80 bytes"));
  // The byte range lies inside the signed bytes, so it has to be written before the signature is
  // calculated.
  out.SetPosition(s.ByteRangeIndex);
  WriteAnsi(out, byteRange);
  const std::string hex = s.Signature->CalcPDFSign(out, s.ContentPosition, s.ContentEndPosition);
  // Leaves out the two brackets: 17386 - 1000 - 2 gives the 16384 digits reserved by default.
  const size_t room = static_cast<size_t>(s.ContentEndPosition - s.ContentPosition - 2);
  // A signature longer than the gap is not written, as it would overwrite the objects behind it.
  // The case is logged and the reserved zeros stay.
  if (s.Signature->Status() == SignatureSatus::ssOK && hex.size() > room) {
    LogList::SafeAdd(&s.Signature->DebugLog(), u"The signature needs " +
                                                   core::U16(std::to_string(hex.size())) +
                                                   u" hex digits, more than the " +
                                                   core::U16(std::to_string(room)) + u" reserved");
    LogList::SafeAdd(Log, u"");
    LogList::SafeAddStrings(Log, s.Signature->DebugLog());
  } else if (s.Signature->Status() != SignatureSatus::ssOK) {
    ReportSignatureFailure(*s.Signature, s.Data, true);
  } else {
    // Starts just after "<". A shorter signature leaves the remaining zeros as padding before ">".
    out.SetPosition(s.ContentPosition + 1);
    WriteAnsi(out, hex);
  }
  // Back to the end, because an update that follows is appended there.
  out.SetPosition(size);
  s.Signature.reset();
  s.PlaceholderWritten = false;
}

// Appends one more revision for a further signature and signs it. Existing bytes are not touched,
// since the earlier signatures cover them; changed objects are written again at the end under
// their old numbers.
void PDFExport::WriteIncrementalUpdate(PDFIncrementalSignature& update) {
  PDFSigningState& s = *signing_;
  core::Stream& out = *pdf_;
  out.SetPosition(out.Size());
  s.Data = update.Data;
  s.Signature = std::make_unique<PDFSignature>(update.Data.SD, update.SigningCertificate.get());
  // A failure here is reported before anything is appended, so the file stays as the previous
  // signature left it. The report may set Terminated, which ends the loop in FinishSigning.
  if (s.Signature->Status() != SignatureSatus::ssOK) {
    ReportSignatureFailure(*s.Signature, update.Data, false);
    s.Signature.reset();
    return;
  }
  // Clearing leaves only this update's objects in the cross-reference section, while keeping the
  // next number prevents new objects from taking one already in use.
  const int32_t nextId = poh_.CRS().NextId();
  poh_.CRS().Clear();
  poh_.CRS().SetNextId(nextId);
  WriteAnsi(out, "\n");
  const int32_t pageNo = s.SignaturePageNo ? s.SignaturePageNo : update.PageNo;
  WriteSignatureField(pageNo, update.Data, update.SignatureIndex, update.Rect, true);
  // The page again under its own number, with the new widget among its annotations.
  if (s.SignaturePageNo == pageNo && s.SignaturePage) {
    // The list grows with each update, so a later revision of the page still names the widgets
    // added before it.
    s.SignaturePageAnnots.push_back(s.WidgetNo);
    poh_.CRS().SetOffset(pageNo, out.Position());
    auto annots = pdf::MakeRef<PDFReportArray>();
    annots->AddRefs(s.SignaturePageAnnots);
    s.SignaturePage->Add(u"Annots", annots);
    poh_.WriteObject(out, pageNo, *s.SignaturePage);
  }
  // The form is written again under its own number because the new field has just joined
  // acroFormsRefs_.
  if (acroFormNo_) {
    poh_.CRS().SetOffset(acroFormNo_, out.Position());
    WriteAcroFormObject(acroFormNo_);
  }
  // Must come before SignDocument, which takes the current stream size as the end of the signed
  // range.
  WriteXRefAndTrailer(startXRef_);
  SignDocument();
}

// Signs the finished file, then adds the queued signatures one by one. The order matters: each
// update's signature covers the file including all earlier ones. An empty first field has no
// placeholder, so only the updates are signed.
void PDFExport::FinishSigning() {
  if (!signing_) return;
  if (signing_->PlaceholderWritten && signing_->Signature) SignDocument();
  for (PDFIncrementalSignature& update : signing_->Updates) {
    if (signing_->Terminated) break;
    WriteIncrementalUpdate(update);
  }
}

// Rebuilds the list as the default entry followed by one entry per signature view, identified by
// name. A view repeated on several prepared pages is therefore listed once. The new entries have
// no certificate yet.
void PDFExport::FillSignatureInfoList(SignatureInfoList& list) {
  list.ResetToDefault();
  // Entry 0 must exist, as the other methods treat it as the export's default.
  if (list.Count() == 0) list.AddDefault();
  qv::report::Report* report = Report();
  if (!report) return;
  const auto visit = [&list](qv::report::Component& root) {
    for (qv::report::Component* c : root.AllObjects())
      if (auto* view = dynamic_cast<DigitalSignatureView*>(c);
          view && !list.IsContain(view->Name()))
        list.Add(std::make_unique<SignatureInfo>(view));
  };
  auto* pages = dynamic_cast<PreviewPages*>(report->PreviewPages());
  if (!pages || pages->Count() == 0) {
    visit(*report);  // not prepared yet: the template's objects
    return;
  }
  // Each source page once, each page pinned while it is read.
  SignaturePages& signaturePages = pages->GetSignaturePages();
  signaturePages.Activate();
  // Ends the activation on each way out, including an exception while a page is being read.
  struct Deactivate {
    PreviewPages& Pages;
    ~Deactivate() {
      Pages.UnlockPage();
      Pages.GetSignaturePages().Deactivate();
    }
  } deactivate{*pages};
  for (int32_t i = 0; i < pages->Count(); ++i) {
    ReportPage* page = pages->GetPage(i);
    if (!page) continue;
    // The lock holds the page during the visit, which walks raw pointers to its objects.
    pages->LockPage();
    visit(*page);
    pages->UnlockPage();
  }
}

}  // namespace qv::report
