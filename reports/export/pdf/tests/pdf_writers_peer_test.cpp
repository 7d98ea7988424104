// Every PDF writer of the suite (the document model's save, the export writer, the report
// export) writing the same kinds of file: plain, password-protected with RC4 and signed.
// Each file passes qpdf's check and opens there with its passwords; a protected or signed
// file shows the same text (pdftotext) and the same pages (pdftoppm) as its plain twin;
// signatures verify in pdfsig. The model saves both the export writer's file and one
// LibreOffice wrote. QV_KEEP_WRITTEN_PDFS names a folder that keeps the files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/file_utils.h"
#include "core/stream.h"
#include "pdf/model/document.h"
#include "pdf/model/security_options.h"
#include "pdf/writers/export/export_entry.h"
#include "pdf/writers/export/report_canvas.h"
#include "pdf/writers/export/report_link.h"
#include "platform/crypto/certificate.h"
#include "reports/export/pdf/pdf_export.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/views/memo_view.h"
#include "reports/model/views/shapes.h"
#include "reports/model/views/signature_view.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_certificate.h"

namespace qv::report {
namespace {

// The same two passwords go into the protected files of all three writers and are tried again in
// CheckWriterFiles, so they must stay different from the literal "wrong" that is expected to fail
// there.
const char kUser[] = "user";
const char kOwner[] = "owner";

// One written file: its variant name, the password that opens it (empty for none) and
// whether it carries a signature.
struct WrittenPdf {
  // Also names the rendered image and the kept copy, so it has to be unique among the files of one
  // writer. Different writers do reuse names such as "plain".
  std::string Variant;
  // The user password. A non-empty value also tells CheckWriterFiles to run its password checks,
  // which try the owner password as well.
  std::string Password;
  bool Signed = false;
  std::string Path;
};

// All four tools are needed, because the checks of a single writer use every one of them.
bool PeersInstalled() {
  for (const char* tool : {"qpdf", "pdftotext", "pdftoppm", "pdfsig"})
    if (test::FindProgram(tool).empty()) return false;
  return true;
}

// Returns what RunProgram collected from the program. A caller that passes no status judges the
// output alone, as the pdfsig check does.
std::string Run(const std::vector<std::string>& argv, int* status = nullptr) {
  std::string out;
  const int rc = test::RunProgram(argv, out);
  if (status) *status = rc;
  return out;
}

// The password as poppler's tools take it ("-upw", then the password) or as qpdf does
// ("--password=" and the password).
std::vector<std::string> WithPassword(std::vector<std::string> argv, const std::string& flag,
                                      const std::string& password) {
  if (password.empty()) return argv;
  // The last character of the flag picks the form, so the flag must not be empty. "--password="
  // and "user" become the single argument "--password=user", while "-upw" and "user" stay two
  // arguments. Both go in at index 1, right after the program name and ahead of the file names.
  if (flag.back() == '=')
    argv.insert(argv.begin() + 1, flag + password);
  else
    argv.insert(argv.begin() + 1, {flag, password});
  return argv;
}

std::string PageText(const WrittenPdf& pdf) {
  int status = 0;
  // The final "-" makes pdftotext write to standard output, which is how the text gets into the
  // returned string. All pages are read, whereas the rendering covers the first page only.
  const std::string text = Run(
      WithPassword({"pdftotext", "-enc", "UTF-8", pdf.Path, "-"}, "-upw", pdf.Password), &status);
  // An EXPECT and not an ASSERT, because gtest's fatal assertions return without a value and so do
  // not compile in a function that returns one.
  EXPECT_EQ(status, 0) << pdf.Variant << ": " << text;
  return text;
}

// The first page in grey at 40 dots per inch (a binary PGM read back).
std::vector<uint8_t> RenderFirstPage(const WrittenPdf& pdf, const std::string& folder) {
  // With -singlefile pdftoppm adds no page number, so the result is exactly the prefix plus
  // ".pgm". A later writer with the same variant name overwrites the image, which does no harm
  // because the pixels are read into memory at once.
  const std::string prefix = folder + "/" + pdf.Variant;
  int status = 0;
  const std::string log = Run(WithPassword({"pdftoppm", "-r", "40", "-gray", "-f", "1", "-l", "1",
                                            "-singlefile", pdf.Path, prefix},
                                           "-upw", pdf.Password),
                              &status);
  EXPECT_EQ(status, 0) << pdf.Variant << ": " << log;
  const std::vector<uint8_t> pgm = core::ReadFileBytes(core::U16(prefix + ".pgm"));
  // "P5", width, height, maximum value, one white-space byte, then the pixels.
  size_t at = 0;
  int fields = 0;
  // Each round skips white space and then one field, so after four rounds the index rests on the
  // byte that ends the header. For "P5\n340 440\n255\n", a letter page at 40 dpi, it stops at 14
  // and the pixels begin at 15. Just that one byte may be skipped: a dark pixel of value 10 or 32
  // would itself count as white space.
  while (at < pgm.size() && fields < 4) {
    while (at < pgm.size() && std::isspace(pgm[at])) ++at;
    while (at < pgm.size() && !std::isspace(pgm[at])) ++at;
    ++fields;
  }
  // A missing or cut-off header gives an empty result. CheckWriterFiles stops on that for the
  // plain file, and MeanPixelDifference turns it into 1 for the others.
  if (fields < 4 || at >= pgm.size()) return {};
  return std::vector<uint8_t>(pgm.begin() + static_cast<ptrdiff_t>(at) + 1, pgm.end());
}

// The mean absolute difference of two renderings as a fraction of full scale; 1 when
// their sizes differ.
double MeanPixelDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  // Two empty renderings also count as fully different, so a page that failed to render can't pass
  // as equal.
  if (a.empty() || a.size() != b.size()) return 1;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
  // Turning 1,496 of the 149,600 pixels of a 340 by 440 page from black to white gives exactly
  // 0.01, which the caller's limit already rejects.
  return sum / (255.0 * static_cast<double>(a.size()));
}

void KeepIfAsked(const std::string& writer, const WrittenPdf& pdf) {
  // Unset and empty both mean that nothing is kept.
  const char* keep = std::getenv("QV_KEEP_WRITTEN_PDFS");
  if (!keep || !*keep) return;
  std::filesystem::create_directories(keep);
  // The writer's name goes in front because the variant names repeat between writers. Without
  // overwrite_existing a second run into the same folder would throw on the first file already
  // there.
  std::filesystem::copy_file(pdf.Path,
                             std::string(keep) + "/" + writer + "_" + pdf.Variant + ".pdf",
                             std::filesystem::copy_options::overwrite_existing);
}

// Checks the files of one writer; the first is the plain file the others are compared to.
void CheckWriterFiles(const std::string& writer, const std::vector<WrittenPdf>& files,
                      const std::vector<std::string>& expectedText, const std::string& folder) {
  // A failed ASSERT leaves only this function, so the test still goes on to the next writer. It
  // must come before front(), which is undefined on an empty vector.
  ASSERT_FALSE(files.empty());
  const WrittenPdf& plain = files.front();
  const std::string plainText = PageText(plain);
  for (const std::string& words : expectedText)
    EXPECT_NE(plainText.find(words), std::string::npos) << writer << ": " << plainText;
  const std::vector<uint8_t> plainPage = RenderFirstPage(plain, folder);
  ASSERT_FALSE(plainPage.empty()) << writer;
  // The plain file goes through the loop too, since it needs the qpdf check as well. It drops out
  // by address before the comparisons with itself.
  for (const WrittenPdf& pdf : files) {
    SCOPED_TRACE(writer + " " + pdf.Variant);
    // Copied before the checks below, so a file that fails them is kept for inspection.
    KeepIfAsked(writer, pdf);
    int status = 0;
    const std::string check =
        Run(WithPassword({"qpdf", "--check", pdf.Path}, "--password=", pdf.Password), &status);
    // qpdf returns a non-zero status for warnings as well as errors, so a file it can merely
    // repair fails here.
    EXPECT_EQ(status, 0) << check;
    EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
    if (!pdf.Password.empty()) {
      for (const char* password : {kUser, kOwner}) {
        Run({"qpdf", std::string("--password=") + password, "--decrypt", pdf.Path,
             folder + "/decrypted.pdf"},
            &status);
        EXPECT_EQ(status, 0) << "password " << password;
      }
      // The two decryptions above would also succeed on a file that was never encrypted. This step
      // is the one that shows the protection took effect.
      Run({"qpdf", "--password=wrong", "--check", pdf.Path}, &status);
      EXPECT_NE(status, 0) << "a wrong password opened the file";
    }
    if (&pdf == &plain) continue;
    EXPECT_EQ(PageText(pdf), plainText);
    EXPECT_LT(MeanPixelDifference(RenderFirstPage(pdf, folder), plainPage), 0.01);
    if (pdf.Signed) {
      // This line of pdfsig's output speaks of the signature matching the signed bytes. Trust in
      // the certificate is reported separately and not examined, so a test certificate is enough.
      const std::string verdict = Run(WithPassword({"pdfsig", pdf.Path}, "-upw", pdf.Password));
      EXPECT_NE(verdict.find("Signature Validation: Signature is Valid."), std::string::npos)
          << verdict;
    }
  }
}

std::string WriteFile(const std::string& folder, const std::string& name,
                      const core::MemoryStream& bytes) {
  // The outside tools take paths, so the bytes held in memory have to reach the disk first. The
  // view is built with an explicit size because a PDF may contain zero bytes.
  const std::string path = folder + "/" + name;
  core::WriteFileAtomic(
      core::U16(path),
      std::string_view(reinterpret_cast<const char*>(bytes.Data().data()), bytes.Data().size()));
  return path;
}

// ---- The export writer ------------------------------------------------------------------

// Two letter-size pages (report units of 1/96 inch) with three lines of text, a filled
// rectangle and an ellipse.
class ComparedReportLink : public qv::pdf::BaseReportLink {
 public:
  // The second page is covered by the text comparison and qpdf's check, not by the rendering.
  int32_t PageCount() const override { return 2; }
  core::Size PageSize(int32_t) const override { return {816, 1056}; }
  int32_t UnitsPerInch() const override { return 96; }
  void RenderPage(qv::pdf::PSPDFReportRenderCanvas& canvas, const core::Rect&, int32_t page,
                  int32_t, int32_t) override;
};

// Parentheses and the backslash are special inside PDF literal strings and must survive escaping.
// The accented and Cyrillic letters lie outside ASCII.
const char16_t* const kExportLines[] = {u"Quarterly figures (draft)", u"Caf\u00E9 \\ back-slash",
                                        u"\u041E\u0442\u0447\u0451\u0442 Cyrillic"};

void ComparedReportLink::RenderPage(qv::pdf::PSPDFReportRenderCanvas& canvas, const core::Rect&,
                                    int32_t page, int32_t, int32_t) {
  int32_t y = 96;
  for (const char16_t* line : kExportLines) {
    canvas.DrawText({96, y, 720, y + 30}, line, {u"Liberation Sans", 14}, 0, 0x202020, 0, 1);
    y += 40;
  }
  // The rectangle is 20 units taller on each following page, so the pages are not identical.
  canvas.FillRect({96, 300, 400, 380 + 20 * page}, 0x3366CC);
  canvas.Ellipse(96, 500, 300, 600);
}

std::vector<WrittenPdf> WriteWithExportWriter(const std::string& folder) {
  namespace px = qv::pdf;
  // The options below receive only the raw pointer, so the owner is created outside the loop and
  // outlives every export.
  const auto cert =
      platform::crypto::X509Certificate::FromPkcs12(test::MakeTestPkcs12("pw", "Writer"), u"pw");
  struct Variant {
    const char* Name;
    bool Protect;
    px::PSPDFEncryptKeyLength Length;
    bool Sign;
  };
  // The plain variant must stay first: CheckWriterFiles compares the others to it, and the test
  // hands its path to the document model as a source.
  const Variant variants[] = {{"plain", false, px::PSPDFEncryptKeyLength::pekl128, false},
                              {"rc4_40", true, px::PSPDFEncryptKeyLength::pekl40, false},
                              {"rc4_128", true, px::PSPDFEncryptKeyLength::pekl128, false},
                              {"signed", false, px::PSPDFEncryptKeyLength::pekl128, true},
                              {"signed_rc4_128", true, px::PSPDFEncryptKeyLength::pekl128, true}};
  std::vector<WrittenPdf> files;
  for (const Variant& v : variants) {
    // A new link for each variant keeps options from carrying over to the next one.
    ComparedReportLink link;
    px::PSPDFReportExportOptions& options = link.PDFExportOptions();
    options.CompressStreams = true;
    options.SecurityOptions.Enabled = v.Protect;
    options.SecurityOptions.KeyLength = v.Length;
    // Passwords are filled in for every variant, and Enabled alone decides. If the plain file came
    // out protected after all, its check without a password would fail.
    options.SecurityOptions.UserPassword = core::U16(kUser);
    options.SecurityOptions.OwnerPassword = core::U16(kOwner);
    options.SignatureOptions.Enabled = v.Sign;
    options.SignatureOptions.Reason = u"Approved";
    options.SignatureOptions.SetCertificate(cert.get());
    const std::string path = folder + "/export_" + v.Name + ".pdf";
    EXPECT_TRUE(px::ExportToPDFFile(core::U16(path), link, false, nullptr)) << v.Name;
    files.push_back({v.Name, v.Protect ? kUser : "", v.Sign, path});
  }
  return files;
}

// ---- The document model's save ----------------------------------------------------------

std::vector<WrittenPdf> WriteWithDocumentModel(const std::string& folder, const std::string& source,
                                               const std::string& name) {
  namespace px = qv::pdf;
  const std::vector<uint8_t> pkcs12 = test::MakeTestPkcs12("pw", "Model");
  // The source again, protected with AES-256 by qpdf: the model reads it with its password.
  const std::string aesSource = folder + "/" + name + "_aes_source.pdf";
  int status = 0;
  const std::string log =
      Run({"qpdf", "--encrypt", kUser, kOwner, "256", "--", source, aesSource}, &status);
  EXPECT_EQ(status, 0) << log;
  struct Variant {
    const char* Name;
    bool FromAes;
    bool Protect;
    px::PDFEncryptionAlgorithmType Algorithm;
    bool Sign;
  };
  // A from_aes256 row without Protect expects a file that opens with no password, although its
  // source had one. In rows without Protect the algorithm merely fills the field.
  const Variant variants[] = {
      {"plain", false, false, px::PDFEncryptionAlgorithmType::RC128Bit, false},
      {"rc4_40", false, true, px::PDFEncryptionAlgorithmType::RC40Bit, false},
      {"rc4_128", false, true, px::PDFEncryptionAlgorithmType::RC128Bit, false},
      {"from_aes256_plain", true, false, px::PDFEncryptionAlgorithmType::RC128Bit, false},
      {"from_aes256_rc4_128", true, true, px::PDFEncryptionAlgorithmType::RC128Bit, false},
      {"signed", false, false, px::PDFEncryptionAlgorithmType::RC128Bit, true},
      {"signed_rc4_128", false, true, px::PDFEncryptionAlgorithmType::RC128Bit, true}};
  std::vector<WrittenPdf> files;
  for (const Variant& v : variants) {
    px::PDFDocument document;
    // Set before LoadFromFile, since the password is needed while the encrypted source is being
    // read.
    document.OnGetPassword = [](const void*, core::String& password) {
      password = core::U16(kUser);
      return true;
    };
    document.LoadFromFile(core::U16(v.FromAes ? aesSource : source));
    px::PDFSecurityOptions security;
    security.Enabled = v.Protect;
    security.Algorithm = v.Algorithm;
    security.UserPassword = core::U16(kUser);
    security.OwnerPassword = core::U16(kOwner);
    document.SetSecurityOptions(security);
    if (v.Sign) {
      // A reference into the document, so these settings reach SaveToFile without being set back.
      px::PDFSignatureOptions& signing = document.SignatureOptions();
      signing.Enabled = true;
      signing.Signature.LoadCertificate(pkcs12, u"pw");
      signing.Signature.Reason = u"Approved";
      signing.Signature.Location = u"Riga";
      signing.Signature.ContactInfo = u"signer@example.org";
    }
    const std::string path = folder + "/" + name + "_" + v.Name + ".pdf";
    document.SaveToFile(core::U16(path));
    files.push_back({v.Name, v.Protect ? kUser : "", v.Sign, path});
  }
  return files;
}

// ---- The report export ------------------------------------------------------------------

std::vector<WrittenPdf> WriteWithReportExport(const std::string& folder) {
  // The exporter takes its certificate as a file path and password, unlike the other two writers,
  // so the PKCS#12 bytes are written out first.
  const std::string pfx = folder + "/report_signer.pfx";
  const std::vector<uint8_t> bytes = test::MakeLegacyPkcs12("secret");
  core::WriteFileAtomic(
      core::U16(pfx), std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  struct Variant {
    const char* Name;
    bool Protect;
    bool Sign;
    bool Compressed;
  };
  // The uncompressed row must give the same text and nearly the same picture as the compressed
  // plain file.
  const Variant variants[] = {{"plain", false, false, true},
                              {"uncompressed", false, false, false},
                              {"rc4_128", true, false, true},
                              {"signed", false, true, true}};
  std::vector<WrittenPdf> files;
  for (const Variant& v : variants) {
    Report report;
    ReportPage page(&report);
    MemoView memo(nullptr);
    memo.SetBounds(40, 40, 600, 120);
    memo.SetText(u"Invoice (copy) total \\ 42\n\u00C4rger \u00FCber Stra\u00DFen");
    ShapeView shape(nullptr);
    shape.SetBounds(40, 200, 300, 120);
    DigitalSignatureView signature(nullptr);
    signature.SetName(u"Signature1");
    // An invisible signature leaves no mark on the page, so the signed file can be held to the
    // plain file's rendering.
    signature.Kind = PDFSignatureKind::skInvisible;
    signature.SetBounds(40, 400, 200, 80);

    PDFExport exporter;
    core::MemoryStream out;
    // The stream and all options are set before Start, and the bytes are read only after Finish
    // has completed the file.
    exporter.Stream = &out;
    exporter.Compressed = v.Compressed;
    exporter.Title = u"Writers (compared)";
    if (v.Protect) {
      exporter.SetUserPassword(core::U16(kUser));
      exporter.SetOwnerPassword(core::U16(kOwner));
    }
    if (v.Sign) {
      exporter.DigitalSignCertificatePath = core::U16(pfx);
      exporter.DigitalSignCertificatePassword = u"secret";
      exporter.DigitalSignReason = u"Approved";
    }
    EXPECT_TRUE(exporter.Start()) << v.Name;
    exporter.StartPage(&page, 0);
    exporter.ExportObject(&memo);
    exporter.ExportObject(&shape);
    // The signature object is exported only when a certificate is configured.
    if (v.Sign) exporter.ExportObject(&signature);
    exporter.FinishPage(&page, 0);
    exporter.Finish();
    files.push_back({v.Name, v.Protect ? kUser : "", v.Sign,
                     WriteFile(folder, std::string("report_") + v.Name + ".pdf", out)});
  }
  return files;
}

TEST(PDFWritersPeerTest, EveryWriterAgreesWithItsPlainFileInPeers) {
  if (!PeersInstalled()) {
    QV_PEER_MISSING() << "qpdf or poppler-utils is not installed";
  }
  test::TempDir dir;
  const std::string folder = core::U8(dir.Path());

  // Kept in a variable because its first file is read again below as the model's source.
  const std::vector<WrittenPdf> exported = WriteWithExportWriter(folder);
  // The last bytes are the UTF-8 form of the accented letter, matching the encoding asked of
  // pdftotext.
  CheckWriterFiles("export", exported, {"Quarterly figures (draft)", "Caf\xC3\xA9"}, folder);

  CheckWriterFiles("model", WriteWithDocumentModel(folder, exported.front().Path, "model"),
                   {"Quarterly figures (draft)"}, folder);
  // A file LibreOffice wrote (subset TrueType fonts, Unicode text) saved again.
  const char* data = std::getenv("QV_TEST_DATA");
  // Without QV_TEST_DATA the path is relative, so the test then depends on the working directory.
  const std::string libreOffice = std::string(data ? data : "tests/data") + "/pdf/libreoffice.pdf";
  CheckWriterFiles("model_libreoffice",
                   WriteWithDocumentModel(folder, libreOffice, "model_libreoffice"),
                   {"Paragraph 1.0: The quick brown fox jumps over the lazy dog."}, folder);

  CheckWriterFiles("report", WriteWithReportExport(folder), {"Invoice (copy) total \\ 42"}, folder);
}

}  // namespace
}  // namespace qv::report
