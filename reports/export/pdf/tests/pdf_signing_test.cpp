// Signed report PDFs: the signature field and dictionary, the patched byte range and
// signature, further signatures as incremental updates, the placeholder sizes and the
// handling of certificates that cannot sign; checked by pdfsig and qpdf where installed.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/widget.h"
#include "reports/export/pdf/certificates.h"
#include "reports/export/pdf/pdf_export.h"
#include "reports/export/pdf/pdf_signature.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/views/signature_view.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_certificate.h"
#include "tests/support/test_time_stamp_authority.h"

namespace qv::report {
namespace {

// Exports report pages holding signature objects into a memory stream and checks the resulting PDF
// as plain text, by searching for dictionary entries and comparing offsets. The fixture writes a
// signer certificate to a temporary folder and points the exporter at it. A test queues signature
// objects, changes exporter settings or signature entries where needed, exports, and then inspects
// the returned bytes and the log. The exporter, stream, log and queued objects live for the whole
// test, so a test that exports more than once must empty the queue and the stream between runs.
// External checkers run on the bytes of the latest export, so they come after it.
int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  // The search resumes one character after each hit, so overlapping matches count too: "aa" is
  // found twice in "aaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

class SignedReport : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = core::U8(dir_.Path());
    pfx_ = folder_ + "/signer.pfx";
    const std::vector<uint8_t> bytes = test::MakeLegacyPkcs12("secret");
    core::WriteFileAtomic(
        core::U16(pfx_),
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    // Page content has to stay uncompressed for the tests that look for drawing operators such as
    // an image's Do in the file's text.
    exporter_.Compressed = false;
    exporter_.Stream = &out_;
    exporter_.DigitalSignCertificatePath = core::U16(pfx_);
    exporter_.DigitalSignCertificatePassword = u"secret";
    exporter_.DigitalSignReason = u"Approved";
    exporter_.Log = &log_;
  }
  // The returned reference points to a heap object owned by views_, so it survives later additions
  // to the vector but not views_.clear().
  DigitalSignatureView& AddSignature(const char16_t* name, PDFSignatureKind kind) {
    auto view = std::make_unique<DigitalSignatureView>(nullptr);
    view->SetName(name);
    view->Kind = kind;
    // The top is computed before the object is queued: the first one stands at 40, the second at
    // 160. With a height of 80, that leaves 40 between neighbours.
    view->SetBounds(40, 40 + 120 * static_cast<long double>(views_.size()), 200, 80);
    views_.push_back(std::move(view));
    return *views_.back();
  }
  std::string Export() {
    // A non-fatal check, because gtest's ASSERT macros need a function that returns void. The
    // tests with a wrong password pass through here too, so they expect Start to succeed and the
    // certificate error to show up elsewhere.
    EXPECT_TRUE(exporter_.Start());
    exporter_.StartPage(&page_, 0);
    for (auto& v : views_) exporter_.ExportObject(v.get());
    exporter_.FinishPage(&page_, 0);
    exporter_.Finish();
    // The whole stream is copied once Finish has returned. Whatever an earlier export left in it
    // would be copied as well, which is why repeated exports first call out_.SetSize(0).
    // CheckWithPeers writes this copy to disk.
    pdf_.assign(out_.Data().begin(), out_.Data().end());
    return pdf_;
  }
  // pdfsig's and qpdf's verdicts on the file, when they are installed.
  std::string CheckWithPeers(int signatures) {
    const std::string path = folder_ + "/signed.pdf";
    core::WriteFileAtomic(core::U16(path), pdf_);
    std::string out;
    if (!test::FindProgram("qpdf").empty())
      EXPECT_EQ(test::RunProgram({"qpdf", "--check", path}, out), 0) << out;
    // Without pdfsig the signatures go unverified and the test still passes on its text checks
    // alone.
    if (test::FindProgram("pdfsig").empty()) return {};
    EXPECT_EQ(test::RunProgram({"pdfsig", path}, out), 0) << out;
    // pdfsig reports on each signature separately, so the count must match exactly; one invalid
    // signature among two would give 1 instead of 2.
    EXPECT_EQ(Occurrences(out, "Signature Validation: Signature is Valid."), signatures) << out;
    return out;
  }
  // Members are built in this order and destroyed in reverse. page_ takes the address of report_,
  // and exporter_ is given pointers to out_ and log_, so each of these must stay above its user.
  test::TempDir dir_;
  std::string folder_, pfx_, pdf_;
  Report report_;
  ReportPage page_{&report_};
  std::vector<std::unique_ptr<DigitalSignatureView>> views_;
  core::MemoryStream out_;
  LogList log_;
  PDFExport exporter_;
};

TEST_F(SignedReport, InvisibleSignatureOfTheDefaultCertificate) {
  AddSignature(u"Signature1", PDFSignatureKind::skInvisible);
  const std::string pdf = Export();
  EXPECT_NE(pdf.find("/FT /Sig"), std::string::npos);
  EXPECT_NE(pdf.find("/Rect [0 0 0 0]"), std::string::npos);
  // The value combines two bits: 1 says that signatures exist, 2 that the file may be changed only
  // by appending.
  EXPECT_NE(pdf.find("/SigFlags 3"), std::string::npos);
  EXPECT_NE(pdf.find("/Filter /Adobe.PPKLite"), std::string::npos);
  EXPECT_NE(pdf.find("/SubFilter /adbe.pkcs7.detached"), std::string::npos);
  // The byte range covers everything but the Contents value.
  const size_t range = pdf.find("/ByteRange [0 ");
  // Fatal, since the offset is added to the text pointer just below and npos would lead outside
  // the buffer.
  ASSERT_NE(range, std::string::npos);
  long long a = 0, b = 0, c = 0, d = 0;
  ASSERT_EQ(std::sscanf(pdf.c_str() + range, "/ByteRange [%lld %lld %lld %lld]", &a, &b, &c, &d),
            4);
  // The range describes two spans, b bytes from a and d bytes from c. The gap between them must
  // start at the opening bracket and end just after the closing one.
  EXPECT_EQ(pdf[static_cast<size_t>(b)], '<');
  EXPECT_EQ(pdf[static_cast<size_t>(c) - 1], '>');
  // The gap holds 16384 hex digits, room for 8192 bytes of signature, plus the two angle brackets.
  EXPECT_EQ(c - b, 16384 + 2);
  EXPECT_EQ(c + d, static_cast<long long>(pdf.size()));
  // The placeholder consists of zeros, so other leading digits show that a signature was patched
  // in.
  EXPECT_NE(pdf.substr(static_cast<size_t>(b) + 1, 4), "0000");
  CheckWithPeers(1);
}

TEST_F(SignedReport, FurtherSignaturesAreIncrementalUpdates) {
  exporter_.Compressed = true;  // page streams deflated; the dictionaries stay plain
  AddSignature(u"First", PDFSignatureKind::skInvisible);
  DigitalSignatureView& second = AddSignature(u"Second", PDFSignatureKind::skVisible);
  second.Customizable = true;
  // The second object has an entry of its own; the first takes the default entry.
  PDFSignatureData data;
  data.Name = u"Second";
  data.Reason = u"Checked";
  const auto certificate = Certificate::CreatePFX(core::U16(pfx_), "secret");
  // The default entry goes in before the named one, so that the object called First has an entry
  // to fall back on.
  exporter_.SignatureInfos().GetDefaultDataFromExport();
  // The entry is handed a plain pointer; certificate stays in scope until the export and the
  // checks are done.
  exporter_.SignatureInfos().Add(std::make_unique<SignatureInfo>(data, certificate.get()));
  const std::string pdf = Export();
  // One end marker closes the base file with the first signature, the other closes the appended
  // update.
  EXPECT_EQ(Occurrences(pdf, "%%EOF"), 2);
  const size_t firstXref = pdf.find("startxref\r\n");
  // "startxref" and its line break take 11 characters, so parsing starts at the offset's first
  // digit and stops at the following line break.
  const long long firstStart = std::atoll(pdf.c_str() + firstXref + 11);
  // The update's trailer must point back to the first cross-reference section, or readers would
  // lose the objects of the base file.
  EXPECT_NE(pdf.find("/Prev " + std::to_string(firstStart) + "\r\n"), std::string::npos);
  EXPECT_NE(pdf.find("/T <FEFF005300690067006E006100740075007200650031>"), std::string::npos)
      << "second field named Signature1";
  EXPECT_EQ(Occurrences(pdf, "/FT /Sig"), 2);
  // The visible second signature is drawn by the document and has its object's rectangle.
  EXPECT_NE(pdf.find("/Im"), std::string::npos);
  // The single zero rectangle belongs to the invisible first signature; the visible one must not
  // add another.
  EXPECT_EQ(Occurrences(pdf, "/Rect [0 0 0 0]"), 1);
  CheckWithPeers(2);
}

TEST_F(SignedReport, EmptyFieldsPlaceholdersAndFailures) {
  {
    AddSignature(u"Empty", PDFSignatureKind::skEmpty);
    const std::string pdf = Export();
    EXPECT_NE(pdf.find("/FT /Sig"), std::string::npos);
    // The trailing space keeps longer names that begin with /V from matching. An unsigned field
    // has no value, hence no signature flags and no byte range either.
    EXPECT_EQ(pdf.find("/V "), std::string::npos);
    EXPECT_EQ(pdf.find("/SigFlags"), std::string::npos);
    EXPECT_EQ(pdf.find("/ByteRange"), std::string::npos);
  }
  // A time-stamped format reserves 65536 digits; the store certificate signs through the
  // system engine, which asks the time-stamp authority: one that cannot be reached leaves the
  // zeros and the log tells; a local one stamps the signature.
  {
    // The exporter is reused, so the empty field's object and the bytes of its file have to go
    // before the next export.
    views_.clear();
    out_.SetSize(0);
    const std::string store = folder_ + "/my";
    std::filesystem::create_directories(store);
    const std::vector<uint8_t> bytes = test::MakeTestPkcs12("", "Store Signer", 1024);
    core::WriteFileAtomic(
        core::U16(store + "/s.pfx"),
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    CertificateData lookup;
    std::unique_ptr<Certificate> storeCert;
    // The lookup carries no criteria, which is enough because the folder holds a single
    // certificate.
    ASSERT_EQ(GetUniqueCertificate(lookup, storeCert, store), SignatureSatus::ssOK);
    PDFSignatureData data;
    data.Name = u"Stamped";
    // Port 1 of the loopback refuses at once.
    SetSignatureData(SignatureFormat::sfCADES_T, SigningMethod::simCryptoAPI,
                     u"http://127.0.0.1:1/tsa", data.SD, false, true);
    exporter_.SignatureInfos().Init();
    exporter_.SignatureInfos().Add(std::make_unique<SignatureInfo>(data, storeCert.get()));
    // The export has to run to its end despite the failed stamp, so that the unfilled placeholder
    // can be examined.
    exporter_.SignErrorHandling = SignatureErrorHandling::seIgnoreCertificate;
    AddSignature(u"Stamped", PDFSignatureKind::skInvisible);
    std::string pdf = Export();
    EXPECT_NE(pdf.find("/Filter /Adobe.PPKMS"), std::string::npos);
    // With both brackets in the search text, the match proves the exact length of the placeholder
    // as well as its zeros.
    EXPECT_NE(pdf.find("<" + std::string(65536, '0') + ">"), std::string::npos);
    EXPECT_NE(log_.Text().find(u"CryptRetrieveTimeStamp() failed"), core::String::npos);

    test::TestTimeStampAuthority authority;
    if (authority.Available()) {
      views_.clear();
      out_.SetSize(0);
      log_.Clear();
      SetSignatureData(SignatureFormat::sfCADES_T, SigningMethod::simCryptoAPI,
                       core::U16(authority.Url()), data.SD, false, true);
      // The list is filled again with an entry made after data.SD received the local authority's
      // address.
      exporter_.SignatureInfos().Init();
      exporter_.SignatureInfos().Add(std::make_unique<SignatureInfo>(data, storeCert.get()));
      AddSignature(u"Stamped", PDFSignatureKind::skInvisible);
      pdf = Export();
      EXPECT_EQ(authority.Answered(), 1) << core::U8(log_.Text());
      EXPECT_EQ(pdf.find("<" + std::string(65536, '0') + ">"), std::string::npos);
      // The signer's unsigned attribute of the time-stamp token type.
      std::string lower = pdf;
      // Lower-casing makes the search independent of the case of the hex digits. The cast to
      // unsigned char is needed because tolower is undefined for negative values other than EOF.
      for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      EXPECT_NE(lower.find("060b2a864886f70d010910020e"), std::string::npos);
      CheckWithPeers(1);
    }
  }
  // A wrong password with seCancelExport stops the export.
  {
    views_.clear();
    out_.SetSize(0);
    log_.Clear();
    exporter_.ClearResources();
    exporter_.DigitalSignCertificatePassword = u"wrong";
    exporter_.SignErrorHandling = SignatureErrorHandling::seCancelExport;
    AddSignature(u"Signature1", PDFSignatureKind::skInvisible);
    // The returned text is of no interest here: the cancellation is read from Failed() and the
    // log.
    Export();
    EXPECT_TRUE(exporter_.Failed());
    EXPECT_NE(log_.Text().find(u"Wrong password"), core::String::npos);
  }
}

TEST_F(SignedReport, EntriesFromTheReportAndRepeatedNames) {
  DigitalSignatureView onPage(&page_);
  onPage.SetName(u"OnPage");
  SignatureInfoList list(&exporter_);
  // The report is attached just for filling the list and detached again before the export further
  // down.
  exporter_.SetReport(&report_);
  exporter_.FillSignatureInfoList(list);
  exporter_.SetReport(nullptr);
  // The default entry comes first, followed by one for the object that was created on the page.
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.GetSignatureInfo(1)->Data.Name, u"OnPage");
  int32_t index = -1;
  EXPECT_FALSE(list.IsFound(u"Missing", index));
  EXPECT_EQ(index, -1);
  SignatureEntryData missing;
  missing.Name = u"X";
  missing.CertificatePath = core::U16(folder_ + "/none.pfx");
  // A certificate file that does not exist is reported through the status, and the list keeps its
  // two entries.
  EXPECT_EQ(list.AddData(missing), SignatureSatus::ssCertificateFileNotFound);
  EXPECT_EQ(list.Count(), 2);

  // Two objects of one name with an entry: the second only repeats the first's picture.
  for (int i = 0; i < 2; ++i) {
    DigitalSignatureView& view = AddSignature(u"Stamp", PDFSignatureKind::skVisible);
    view.Customizable = true;
  }
  SignatureEntryData entry;
  entry.Name = u"Stamp";
  entry.Kind = PDFSignatureKind::skVisible;
  entry.CertificatePath = core::U16(pfx_);
  entry.CertificatePassword = "secret";
  exporter_.SignatureInfos().GetDefaultDataFromExport();
  ASSERT_EQ(exporter_.SignatureInfos().AddData(entry), SignatureSatus::ssOK);
  const std::string pdf = Export();
  EXPECT_EQ(Occurrences(pdf, "/FT /Sig"), 1);
  std::smatch drawn;
  ASSERT_TRUE(std::regex_search(pdf, drawn, std::regex("/Im[0-9]+ Do")));
  // The search text includes the operator, so /Im1 Do is not confused with /Im10 Do. Two hits mean
  // that both objects draw the same image, while the file has a single signature field.
  EXPECT_EQ(Occurrences(pdf, drawn.str()), 2) << drawn.str();
  CheckWithPeers(1);
}

// Answers the save dialog with one path.
class LogSaveAnswers : public platform::ui::FileDialogPresenter {
 public:
  core::String PresentOpen(const platform::ui::OpenDialogRequest&) override { return {}; }
  platform::ui::SaveDialogAnswer PresentSave(
      const platform::ui::SaveDialogRequest& request) override {
    // Keeps the file name suggested by the caller, so that the test can compare it afterwards.
    Proposed = request.FileName;
    return {SavePath, 1};
  }
  core::String SavePath, Proposed;
};

TEST_F(SignedReport, ErrorDialogSavesTheLogAndIgnores) {
  LogSaveAnswers answers;
  answers.SavePath = core::U16(folder_ + "/log.txt");
  // The signature error dialog: first "Save log...", then Ignore.
  test::MessageDialogRecorder messages;
  // The first request is answered with Retry, the result behind "Save log...", and later ones with
  // Ignore. This relies on the recorder having stored the current request before it asks for an
  // answer.
  messages.Answer = [&messages](const platform::ui::MessageDialogRequest&) {
    return messages.Requests.size() == 1 ? platform::ui::ModalResult::Retry
                                         : platform::ui::ModalResult::Ignore;
  };
  // The presenter is global and answers is a local object, so the old one must be put back before
  // the test returns. No fatal check stands between the two calls that could leave early.
  platform::ui::FileDialogPresenter* oldFiles = platform::ui::SetFileDialogPresenter(&answers);
  // SignErrorHandling keeps its initial value here, and the test expects that setting to bring up
  // the dialog.
  exporter_.DigitalSignCertificatePassword = u"wrong";
  AddSignature(u"Signature1", PDFSignatureKind::skInvisible);
  const std::string pdf = Export();
  platform::ui::SetFileDialogPresenter(oldFiles);
  EXPECT_EQ(answers.Proposed, u"RPLog.txt");
  std::vector<core::String> captions;
  for (const auto& b : messages.Last().buttons) captions.push_back(b.caption);
  EXPECT_EQ(captions, (std::vector<core::String>{u"Cancel", u"Save log...", u"Ignore"}));
  const std::vector<uint8_t> bytes = core::ReadFileBytes(answers.SavePath);
  const std::string saved(bytes.begin(), bytes.end());
  EXPECT_NE(saved.find("Wrong password"), std::string::npos) << saved;
  // Choosing Ignore does not count as a failed export: the file is completed without the
  // signature.
  EXPECT_FALSE(exporter_.Failed());
  EXPECT_EQ(pdf.find("/FT /Sig"), std::string::npos);  // ignored: no signature at all
}

TEST_F(SignedReport, VisibleSignatureUnderPdfA) {
  exporter_.SetPDFStandard(PDFStandard::psPDFA_2b);
  DigitalSignatureView& view = AddSignature(u"Visible", PDFSignatureKind::skVisible);
  view.Customizable = true;
  const std::string pdf = Export();
  // The field's rectangle is empty although the signature is visible, and it is written with inner
  // spaces, unlike the one of an invisible signature in the tests above.
  EXPECT_NE(pdf.find("/Rect [ 0 0 0 0 ]"), std::string::npos);
  EXPECT_NE(pdf.find("/Im"), std::string::npos) << "the stamp is drawn on the page";
  EXPECT_NE(pdf.find("/SigFlags 3"), std::string::npos);
  CheckWithPeers(1);
}

}  // namespace
}  // namespace qv::report
