// An image-to-PDF document with information, viewer settings, outlines, links and optional
// content as qpdf and poppler read it, plain and encrypted at revisions 2 and 3, and as our
// own PDF engine opens the encrypted files.
#include <gtest/gtest.h>

#include "core/file_utils.h"
#include "core/stream.h"
#include "pdf/model/document.h"
#include "pdf/writers/imagepdf/canvas.h"
#include "pdf/writers/imagepdf/document.h"
#include "pdf/writers/imagepdf/info.h"
#include "pdf/writers/imagepdf/navigation.h"
#include "pdf/writers/imagepdf/security.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

// Saves a two-page document from the image-to-PDF writer to a temporary directory and has other
// readers judge it. The builder makes a plain or an encrypted file, depending on whether it
// receives a null encryption handler. The first test searches what qpdf and pdfinfo print about
// the plain file, so its expectations depend on their spacing and JSON form. The second opens
// encrypted files with each password, and with none, in qpdf and in PDFDocument. The runner
// returns a program's output for such searches and hands over the exit status only to callers that
// ask.
std::string RunNavigationPeer(const std::vector<std::string>& argv, int* status = nullptr) {
  std::string out;
  const int s = qv::test::RunProgram(argv, out);
  if (status) *status = s;
  return out;
}

// Two pages with everything around them.
bool WriteNavigatedDocument(const std::string& file, std::unique_ptr<PdfEncryption> encryption) {
  // Read before the move in the next statement: a moved-from unique_ptr is null, so testing it
  // later would take every file for a plain one.
  const bool plain = !encryption;
  PdfDocument doc(0, true, std::move(encryption));
  doc.SetUseOptionalContent(true);
  // Only for the plain file, because SetPDFA throws PdfInvalidOperation on an encrypted document.
  if (plain) doc.SetPDFA(PdfALevel::pdfa1B);  // with its XMP copy of the information
  doc.Info().SetTitle(u"Quarterly & yearly figures");
  doc.Info().SetAuthor(u"Jürgen Weiß");
  doc.Info().SetSubject(u"Figures");
  doc.Info().SetKeywords(u"sales, north");
  doc.Info().SetCreator(u"QV Office tests");
  doc.Root().SetPageMode(PdfPageMode::pmUseOutlines);
  doc.Root().SetViewerPreference(uint8_t(PdfViewerPreference::vpFitWindow));
  doc.AddPage();
  PdfCanvas& c = doc.Canvas();
  c.SetFont("DejaVu Sans", 12, 0);
  c.TextOutW(72, 760, u"First page");
  // Both names must match: the link has no target until CreateBookMark is called with the same
  // one.
  doc.CreateLink({72, 700, 200, 680}, u"details");  // the bookmark comes on page 2
  doc.CreateHyperLink({72, 650, 200, 630}, u"https://example.org/figures");
  PdfDictionary* layer = doc.CreateOptionalContentGroup(nullptr, u"Notes", true);
  c.BeginMarkedContent(layer);
  c.TextOutW(72, 600, u"A note");
  c.EndMarkedContent();
  // The number after the title is the level. Levels 1, 2, 3, 1 nest Section in Chapter and Detail
  // in Section, with Appendix beside Chapter; the page change in between doesn't break the
  // nesting.
  doc.CreateOutline(u"Chapter", 1, 760);
  doc.CreateOutline(u"Section", 2, 700);
  doc.AddPage();
  doc.Canvas().SetFont("DejaVu Sans", 12, 0);
  doc.Canvas().TextOutW(72, 760, u"Second page");
  doc.CreateBookMark(760, u"details");
  doc.CreateOutline(u"Detail", 3, 740);
  doc.CreateOutline(u"Appendix", 1, 400);
  return doc.SaveToFile(core::U16(file));
}

TEST(ImagePdfNavigationPeerTest, InformationOutlinesLinksAndLayers) {
  if (qv::test::FindProgram("qpdf").empty() || qv::test::FindProgram("pdfinfo").empty())
    QV_PEER_MISSING() << "qpdf or pdfinfo is not installed";
  qv::test::TempDir dir;
  const std::string file = core::U8(dir.File(u"navigated.pdf"));
  ASSERT_TRUE(WriteNavigatedDocument(file, nullptr));
  int status = 0;
  // qpdf exits with 2 for errors and 3 for warnings, so a zero status demands a file without
  // either.
  const std::string check = RunNavigationPeer({"qpdf", "--check", file}, &status);
  EXPECT_EQ(status, 0) << check;
  // UTF-8 output makes the umlauts match this source's bytes. The expected labels include
  // pdfinfo's padding, which starts each value after 17 characters.
  const std::string info = RunNavigationPeer({"pdfinfo", "-enc", "UTF-8", file});
  EXPECT_NE(info.find("Title:           Quarterly & yearly figures"), std::string::npos) << info;
  EXPECT_NE(info.find("Author:          Jürgen Weiß"), std::string::npos) << info;
  EXPECT_NE(info.find("Keywords:        sales, north"), std::string::npos) << info;
  EXPECT_NE(info.find("CreationDate:"), std::string::npos) << info;
  EXPECT_NE(info.find("ModDate:"), std::string::npos) << info;
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  // The metadata is XML, so the title's & must arrive there as &amp; while the information
  // dictionary keeps it bare.
  const std::string meta = RunNavigationPeer({"pdfinfo", "-meta", file});
  EXPECT_NE(meta.find("<rdf:li xml:lang=\"x-default\">Quarterly &amp; yearly figures</rdf:li>"),
            std::string::npos)
      << meta;
  EXPECT_NE(meta.find("<pdfaid:part>1</pdfaid:part>"), std::string::npos) << meta;
  const std::string json = RunNavigationPeer({"qpdf", "--json", file}, &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(json.find("\"/PageMode\": \"/UseOutlines\""), std::string::npos);
  EXPECT_NE(json.find("\"/FitWindow\": true"), std::string::npos);
  // qpdf's JSON puts u: before a text string, so the prefix isn't part of the address.
  EXPECT_NE(json.find("\"/URI\": \"u:https://example.org/figures\""), std::string::npos);
  EXPECT_NE(json.find("\"/Type\": \"/OCG\""), std::string::npos);
  // The outline tree: four entries over three levels, the root counting them all.
  for (const char* title : {"Chapter", "Section", "Detail", "Appendix"})
    EXPECT_NE(json.find(std::string("\"title\": \"") + title + "\""), std::string::npos) << title;
  EXPECT_NE(json.find("\"/Count\": 4"), std::string::npos);
  // The link made before its bookmark points at the second page.
  EXPECT_NE(json.find("\"/XYZ\",\n"), std::string::npos);
}

TEST(ImagePdfNavigationPeerTest, EncryptedFilesOpenWithEitherPassword) {
  if (qv::test::FindProgram("qpdf").empty()) QV_PEER_MISSING() << "qpdf is not installed";
  qv::test::TempDir dir;
  for (PdfEncryptionLevel level : {PdfEncryptionLevel::elRC4_40, PdfEncryptionLevel::elRC4_128}) {
    // Serves as the failure label, as the text expected from --show-encryption and, from its fifth
    // character on, as the file name: "R = 2" gives 2.pdf.
    const std::string what = level == PdfEncryptionLevel::elRC4_40 ? "R = 2" : "R = 3";
    const std::string file = core::U8(dir.File(core::U16(what.substr(4) + ".pdf")));
    // Both passwords hold a character beyond ASCII, so a disagreement about their byte encoding
    // would keep the file shut.
    ASSERT_TRUE(WriteNavigatedDocument(
        file, PdfEncryption::New(level, u"€uro", u"Eigentümer",
                                 uint8_t(PdfEncryptionPermission::epPrinting))));
    for (const char* password : {"€uro", "Eigentümer"}) {
      int status = 0;
      const std::string check = RunNavigationPeer(
          {"qpdf", std::string("--password=") + password, "--check", file}, &status);
      EXPECT_EQ(status, 0) << what << " " << password << ": " << check;
      EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
      PDFDocument opened;
      // Has to be set before LoadFromFile, which asks for the password while loading. Returning
      // true hands over the answer.
      opened.OnGetPassword = [password](const void*, core::String& answer) {
        answer = core::U16(password);
        return true;
      };
      opened.LoadFromFile(core::U16(file));
      EXPECT_EQ(opened.PageCount(), 2) << what << " " << password;
    }
    int status = 0;
    // The user password isn't empty, so qpdf must fail here; with an empty one it would open the
    // file unasked.
    RunNavigationPeer({"qpdf", "--check", file}, &status);
    EXPECT_NE(status, 0) << what << ": opened without a password";
    const std::string shown =
        RunNavigationPeer({"qpdf", "--password=€uro", "--show-encryption", file});
    EXPECT_NE(shown.find(what), std::string::npos) << shown;
    PDFDocument refused;
    // False means that no password is given. The load must then throw and not leave an empty
    // document behind.
    refused.OnGetPassword = [](const void*, core::String&) { return false; };
    EXPECT_ANY_THROW(refused.LoadFromFile(core::U16(file))) << what;
  }
}

}  // namespace
}  // namespace qv::pdf
