// Signed exports: the signature field and dictionary, the filled byte range and contents,
// and poppler's pdfsig validating the signature, also in a protected file.
#include <gtest/gtest.h>

#include <regex>

#include "core/file_utils.h"
#include "pdf/writers/export/export_entry.h"
#include "pdf/writers/export/export_security.h"
#include "pdf/writers/export/export_signature.h"
#include "pdf/writers/export/page_content.h"
#include "pdf/writers/export/pdf_file.h"
#include "pdf/writers/export/tests/export_test_link.h"
#include "platform/crypto/certificate.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_certificate.h"

namespace qv::pdf {
namespace {

std::string ReadAll(const core::String& path) {
  const std::vector<uint8_t> bytes = core::ReadFileBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

TEST(PSPDFSignatureTest, SignedFilesValidateInPdfsig) {
  const auto cert = platform::crypto::X509Certificate::FromPkcs12(
      qv::test::MakeTestPkcs12("pw", "Export Signer"), u"pw");
  // A certificate whose issuer's signature algorithm no library names still signs with its
  // key, instead of leaving the file unsigned without a word.
  const auto unnamed = platform::crypto::X509Certificate::FromPkcs12(
      qv::test::MakeTestPkcs12("pw", "Export Signer", 2048, true), u"pw");
  ASSERT_TRUE(unnamed->SignatureAlgorithmName().empty());
  qv::test::TempDir dir;
  const struct {
    bool protect;
    const char16_t* reason;
    const platform::crypto::X509Certificate* certificate;
  } cases[] = {{false, u"Approved", cert.get()},
               {true, u"Approved", cert.get()},
               {false, u"", cert.get()},
               {false, u"Approved", unnamed.get()}};
  int index = 0;
  for (const auto& c : cases) {
    PSPDFFile file;
    for (int page = 0; page < 2; ++page) {
      PSPDFPageContent& content = file.AddPage()->Content();
      content.WriteRectangle({72, 72, 300, 200});
      content.WriteCommand("f");
    }
    PSPDFSignatureOptions signing;
    signing.Enabled = true;
    signing.Reason = c.reason;
    signing.SetCertificate(c.certificate);
    signing.CheckSigner();
    file.SetSignatureOptions(signing);
    if (c.protect) {
      PSPDFSecurityOptions security;
      security.Enabled = true;
      file.SetSecurityOptions(security);
    }
    const core::String path = dir.File(u"signed" + core::IntToStr(index++) + u".pdf");
    file.SaveToFile(path);
    const std::string pdf = ReadAll(path);

    // The byte range leaves out exactly the contents string, brackets included.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(pdf, m, std::regex(R"(/ByteRange\[ 0 (\d+) (\d+) (\d+)\])")))
        << pdf.substr(0, 3000);
    const size_t at = std::stoul(m[1]), end = std::stoul(m[2]);
    EXPECT_EQ(end + std::stoul(m[3]), pdf.size());
    EXPECT_EQ(pdf[at], '<');
    EXPECT_EQ(pdf[end - 1], '>');
    const std::string contents = pdf.substr(at + 1, end - at - 2);
    EXPECT_TRUE(std::regex_match(contents, std::regex("[0-9A-F]+"))) << contents.substr(0, 80);
    EXPECT_NE(pdf.find("/SubFilter /adbe.pkcs7.sha1"), std::string::npos);
    EXPECT_EQ(pdf.find("/Reason") != std::string::npos, c.reason[0] != 0);
    // The widget on the first page is the form's one field, written once.
    EXPECT_TRUE(std::regex_search(pdf, std::regex(R"(/AcroForm \d+ 0 R)")));
    EXPECT_TRUE(std::regex_search(pdf, std::regex(R"(/F 132 /Rect \[0 0 0 0 \]\r\n/H /N)")));

    if (!qv::test::FindProgram("pdfsig").empty()) {
      std::string out;
      qv::test::RunProgram({"pdfsig", core::U8(path)}, out);
      EXPECT_NE(out.find("Signature Validation: Signature is Valid."), std::string::npos) << out;
      EXPECT_NE(out.find("Export Signer"), std::string::npos) << out;
    }
    if (!qv::test::FindProgram("qpdf").empty()) {
      std::string out;
      EXPECT_EQ(qv::test::RunProgram({"qpdf", "--check", core::U8(path)}, out), 0) << out;
      qv::test::RunProgram({"qpdf", "--json", "--json-key=acroform", core::U8(path)}, out);
      EXPECT_TRUE(std::regex_search(
          out,
          std::regex(
              R"("fullname": "[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")")))
          << out;
      EXPECT_NE(out.find("\"fieldtype\": \"/Sig\""), std::string::npos) << out;
    }
  }
}

TEST(PSPDFSignatureTest, CertificatesThatCannotSign) {
  const auto withKey =
      platform::crypto::X509Certificate::FromPkcs12(qv::test::MakeTestPkcs12(""), u"");
  const auto keyless = platform::crypto::X509Certificate::FromDer(withKey->Der());
  qv::test::TempDir dir;
  // Without a key signing fails: so does the save, with the signer's reason, and the file
  // there was stays as it was; a later save with a key signs once.
  PSPDFFile file;
  file.AddPage();
  PSPDFSignatureOptions signing;
  signing.Enabled = true;
  signing.SetCertificate(keyless.get());
  file.SetSignatureOptions(signing);
  const core::String path = dir.File(u"kept.pdf");
  core::WriteFileAtomic(path, std::string_view("old"));
  try {
    file.SaveToFile(path);
    ADD_FAILURE() << "saved unsigned";
  } catch (const PSPDFException& e) {
    EXPECT_NE(std::string(e.what()).find("no private key"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ReadAll(path), "old");
  // An export refuses it before building its pages.
  bool rendered = false;
  test::CallbackReportLink link(1, [&](PSPDFReportRenderCanvas&, int32_t) { rendered = true; });
  link.PDFExportOptions().SignatureOptions.Assign(signing);
  EXPECT_THROW(ExportToPDFFile(path, link, false, nullptr), PSPDFException);
  EXPECT_FALSE(rendered);
  EXPECT_EQ(ReadAll(path), "old");
  signing.SetCertificate(withKey.get());
  file.SetSignatureOptions(signing);
  file.SaveToFile(path);
  const std::string again = ReadAll(path);
  EXPECT_EQ(again.find("/Contents<>"), std::string::npos);
  EXPECT_EQ(std::regex_search(again, std::regex("/Fields \\[\\d+ 0 R \\]")), true) << again;

  // No certificate: no form at all.
  PSPDFFile plain;
  plain.AddPage();
  PSPDFSignatureOptions none;
  none.Enabled = true;
  plain.SetSignatureOptions(none);
  plain.SaveToFile(path);
  EXPECT_EQ(ReadAll(path).find("/AcroForm"), std::string::npos);
  // A document without pages cannot carry the widget.
  PSPDFFile empty;
  empty.SetSignatureOptions(signing);
  EXPECT_THROW(empty.SaveToFile(path), PSPDFException);
}

}  // namespace
}  // namespace qv::pdf
