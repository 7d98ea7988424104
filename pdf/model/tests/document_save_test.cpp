// Saving a loaded document: the file's layout, shared and unreferenced objects, progress,
// the messages that stop a save, the old file kept when a save fails, entries kept as
// read, and copies of LibreOffice's files (tagged, with attachments, encrypted) and of a
// form as qpdf and poppler read them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "core/exception.h"
#include "core/stream.h"
#include "pdf/model/catalog.h"
#include "pdf/model/document.h"
#include "pdf/model/forms/form_base.h"
#include "pdf/model/page.h"
#include "pdf/model/page_tree.h"
#include "pdf/model/security_options.h"
#include "pdf/model/tests/peer_files.h"
#include "pdf/objects/exceptions.h"
#include "platform/threading/parallel_visit.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

// Two pages sharing one font; object 9 is referenced by nothing.
std::string SaveFixture() {
  const std::string font = "<< /Font << /F1 7 0 R >> >>";
  return test::ObjectsFile(
      {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
       {2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>"},
       {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 5 0 R /Resources " +
               font + " >>"},
       {4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 6 0 R /Resources " +
               font + " >>"},
       {5, test::StreamBody("", "BT /F1 12 Tf 10 50 Td (first) Tj ET")},
       {6, test::StreamBody("", "BT /F1 12 Tf 10 50 Td (second) Tj ET")},
       {7, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
       {9, "(nobody refers to this)"}});
}

std::string SavedBytes(PDFDocument& document) {
  core::MemoryStream stream;
  document.SaveToStream(stream);
  return std::string(stream.Data().begin(), stream.Data().end());
}

size_t CountOf(const std::string& text, const std::string& what) {
  size_t count = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

TEST(DocumentSave, PagesPreparedOnWorkersWriteTheSameBytes) {
  // Seventy pages, so the save runs several batches of pages ahead of the writer; one
  // with an inline image, which the writer's thread serialises itself.
  std::map<int, std::string> objects;
  std::string kids;
  const int pages = 70;
  for (int i = 0; i < pages; ++i) {
    const int page = 10 + 2 * i;
    kids += std::to_string(page) + " 0 R ";
    objects[page] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents " +
                    std::to_string(page + 1) + " 0 R /Resources << /Font << /F1 3 0 R >> >> >>";
    const std::string text = i == 5
                                 ? "BI /W 1 /H 1 /BPC 8 /CS /G ID \x80 EI"
                                 : "BT /F1 12 Tf 10 50 Td (page " + std::to_string(i) + ") Tj ET";
    objects[page + 1] = test::StreamBody("", text);
  }
  objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
  objects[2] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
  objects[3] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
  const std::string file = test::ObjectsFile(objects);
  const auto save = [&](bool threads) {
    platform::threading::SetMultithreadingAllowed(threads);
    PDFDocument document;
    test::LoadBytes(document, file);
    document.Pages().GetPage(3)->Rotate(90);
    const std::string bytes = SavedBytes(document);
    platform::threading::SetMultithreadingAllowed(true);
    return bytes;
  };
  // The two saves may fall in different seconds: their dates are left out of the match.
  const auto undated = [](std::string bytes) {
    for (size_t at = bytes.find("(D:"); at != std::string::npos; at = bytes.find("(D:", at + 1))
      for (size_t i = at + 3; i < bytes.size() && bytes[i] != ')'; ++i) bytes[i] = '0';
    return bytes;
  };
  const std::string alone = save(false);
  EXPECT_EQ(undated(save(true)), undated(alone));
  PDFDocument copy;
  test::LoadBytes(copy, alone);
  EXPECT_EQ(copy.PageCount(), pages);
}

TEST(DocumentSave, ContentIsWrittenAsRead) {
  // Operands with more digits than single precision keeps: written back through the
  // parsed commands, 640.199 became 640.198975 and text moved against its neighbours.
  const std::string page =
      "q 1 0 0 1 129.514 663.313 cm 0 0 m 409.263 0 l S Q\n"
      "BT /F1 9.9626 Tf 129.514 640.199 Td [(tree)37(match)]TJ 50.909 0 Td"
      " (x) Tj -50.909 -12.951 Td (next) Tj ET /X1 Do /P1 scn";
  const std::string form = "0.1234 0.5678 0.9 rg 12.3456 78.9012 m 1234.567 0 l f";
  const std::string tile = "1 0 0 1 3.14159 2.71828 cm 0 0 1.41421 1.73205 re f";
  const std::string file = test::ObjectsFile(
      {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
       {2, "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>"},
       {3,
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 5 0 R /Resources "
        "<< /Font << /F1 7 0 R >> /XObject << /X1 8 0 R >> /Pattern << /P1 9 0 R >> >> >>"},
       {4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 6 0 R >>"},
       {5, test::StreamBody("", page)},
       {6, test::StreamBody("", "0 0 m 100.001 200.002 l S")},
       {7, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"},
       {8, test::StreamBody("/Type /XObject /Subtype /Form /BBox [0 0 10 10]", form)},
       {9, test::StreamBody("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 4 4] "
                            "/XStep 4 /YStep 4 /Resources << >>",
                            tile)}});
  PDFDocument document;
  test::LoadBytes(document, file);
  // A change elsewhere, so the save writes every object anew.
  document.Pages().GetPage(1)->Rotate(90);
  const std::string saved = SavedBytes(document);
  PDFDocument copy;
  test::LoadBytes(copy, saved);
  const auto text = [](const PDFBytesArray& bytes) {
    std::string out(bytes.begin(), bytes.end());
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
  };
  EXPECT_EQ(text(copy.Pages().GetPage(0)->GetPageData()->Contents().Data()), page);
  EXPECT_EQ(text(copy.Pages().GetPage(1)->GetPageData()->Contents().Data()),
            "0 0 m 100.001 200.002 l S");
  EXPECT_NE(saved.find("/Rotate 90"), std::string::npos);
  // The form and the tile keep their bytes too: nothing in the file has the rounded
  // operands (qpdf writes the streams uncompressed).
  if (qv::test::FindProgram("qpdf").empty()) QV_PEER_MISSING() << "qpdf not installed";
  qv::test::TempDir dir;
  std::string log;
  const std::string plain = core::U8(dir.Path()) + "/plain.pdf";
  ASSERT_EQ(qv::test::RunProgram({"qpdf", "--qdf", "--object-streams=disable",
                                  core::U8(dir.Write(u"saved.pdf", saved)), plain},
                                 log),
            0)
      << log;
  const std::string inflated = qv::test::ReadFile(core::U16(plain));
  EXPECT_NE(inflated.find(form), std::string::npos);
  EXPECT_NE(inflated.find(tile), std::string::npos);
  for (const char* rounded : {"640.198", "129.514008", "0.123399", "3.141589"})
    EXPECT_EQ(inflated.find(rounded), std::string::npos) << rounded;
}

TEST(DocumentSave, LayoutSharedAndUnreferencedObjects) {
  PDFDocument document;
  test::LoadBytes(document, SaveFixture());
  std::vector<int32_t> progress;
  document.OnSaveProgress = [&](PDFDocument&, int32_t percent) { progress.push_back(percent); };
  const std::string pdf = SavedBytes(document);
  EXPECT_EQ(pdf.rfind("%PDF-1.7\r\n%\xE2\xE3\xCF\xD3\r\n", 0), 0u);
  // Information first, then the catalog, then what they lead to in order of discovery.
  EXPECT_LT(pdf.find("1 0 obj\r\n"), pdf.find("2 0 obj\r\n"));
  EXPECT_NE(pdf.find("2 0 obj\r\n<</Type /Catalog"), std::string::npos) << pdf.substr(0, 400);
  // The shared font once; the unreferenced string not at all.
  EXPECT_EQ(CountOf(pdf, "/BaseFont /Helvetica"), 1u);
  EXPECT_EQ(pdf.find("nobody refers"), std::string::npos);
  const size_t objects = CountOf(pdf, " 0 obj\r\n");
  EXPECT_NE(pdf.find("xref\r\n0 " + std::to_string(objects + 1) + "\r\n"), std::string::npos);
  EXPECT_NE(pdf.find("/Size " + std::to_string(objects + 1)), std::string::npos);
  EXPECT_EQ(pdf.substr(pdf.size() - 5), "%%EOF");
  // Progress never goes back and ends at 100.
  ASSERT_EQ(progress.size(), objects);
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
  EXPECT_EQ(progress.back(), 100);
  // The copy reads back with both pages.
  PDFDocument copy;
  test::LoadBytes(copy, pdf);
  EXPECT_EQ(copy.PageCount(), 2);
  // An empty document writes nothing.
  PDFDocument empty;
  core::MemoryStream nothing;
  empty.SaveToStream(nothing);
  EXPECT_EQ(nothing.Size(), 0);
}

// Entries no model class reads are written back as read, renumbered: the catalog's
// structure, language, labels, layers and viewer settings, custom information keys and
// the property lists that marked content names.
TEST(DocumentSave, EntriesTheModelDoesNotReadAreKept) {
  const std::string resources = "<< /Properties << /MC0 8 0 R >> >>";
  const std::string pdf = test::ObjectsFile(
      {{1,
        "<< /Type /Catalog /Pages 2 0 R /StructTreeRoot 5 0 R /MarkInfo << /Marked true >> "
        "/Lang (en-GB) /PageLabels << /Nums [0 << /S /r >>] >> /OCProperties << /OCGs [8 0 R] "
        "/D << /Order [8 0 R] >> >> /ViewerPreferences << /HideToolbar true >> >>"},
       {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
       {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R /Resources " +
               resources + " >>"},
       {4, test::StreamBody("", "/OC /MC0 BDC 0 0 10 10 re f EMC")},
       {5, "<< /Type /StructTreeRoot /K [] >>"},
       {6, "<< /Title (kept) /Trapped /False /Department (Accounts) >>"},
       {8, "<< /Type /OCG /Name (Layer) >>"}});
  std::string withInfo = pdf;
  withInfo.replace(withInfo.find("/Root 1 0 R"), 0, "/Info 6 0 R ");
  PDFDocument document;
  test::LoadBytes(document, withInfo);
  const std::string saved = SavedBytes(document);
  for (const char* entry :
       {"/StructTreeRoot ", "/Type /StructTreeRoot", "/Marked true", "/Lang (en-GB)", "/PageLabels",
        "/S /r", "/OCProperties", "/Type /OCG", "/HideToolbar true", "/Department (Accounts)",
        "/Trapped /False", "/Properties", "/MC0 "})
    EXPECT_NE(saved.find(entry), std::string::npos) << entry;
  // The layer both the catalog and the page's property list name is one object.
  EXPECT_EQ(CountOf(saved, "/Type /OCG"), 1u);
  if (qv::test::FindProgram("qpdf").empty()) return;
  qv::test::TempDir dir;
  std::string log;
  EXPECT_EQ(qv::test::RunProgram({"qpdf", "--check", core::U8(dir.Write(u"kept.pdf", saved))}, log),
            0)
      << log;
}

// What stops a save, before a byte is written; a file saved over keeps its old bytes.
TEST(DocumentSave, RefusedSavesKeepTheOldFile) {
  struct Case {
    const char* name;
    std::function<void(PDFDocument&)> set;
    const char* message;
  };
  const Case cases[] = {
      {"AES",
       [](PDFDocument& d) {
         PDFSecurityOptions options;
         options.Enabled = true;
         options.Algorithm = PDFEncryptionAlgorithmType::AES;
         d.SetSecurityOptions(options);
       },
       "The AES algorithm is not supported for file encryption"},
      {"incomplete signature",
       [](PDFDocument& d) {
         d.SignatureOptions().Enabled = true;
         d.SignatureOptions().Signature.Reason = u"approval";
       },
       "Cannot sign the document. The signature information is incomplete."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qv::test::TempDir dir;
    const core::String target = dir.Write(u"old.pdf", "old bytes");
    PDFDocument document;
    test::LoadBytes(document, SaveFixture());
    c.set(document);
    try {
      document.SaveToFile(target);
      ADD_FAILURE() << "saved";
    } catch (const PDFException& e) {
      EXPECT_EQ(core::U8(e.Message()), c.message);
    }
    EXPECT_EQ(qv::test::ReadFile(target), "old bytes");
    // The temporary file is gone too.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(core::U8(dir.Path())),
                            std::filesystem::directory_iterator()),
              1);
  }
}

// A signed signature field stops a save unless the signature may go; then its field goes
// and its appearance stays on the page. An empty signature field signs nothing.
TEST(DocumentSave, SignedDocumentsSaveOnlyWithTheSignatureRemoved) {
  const std::string signed_ = test::ObjectsFile(
      {{1, "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R 8 0 R] /SigFlags 3 >> >>"},
       {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
       {3,
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Annots [5 0 R 8 0 R] /Contents 4 "
        "0 R >>"},
       {4, test::StreamBody("", "0 0 1 1 re f")},
       {5,
        "<< /Type /Annot /Subtype /Widget /FT /Sig /T (signed) /V 6 0 R /F 132 /Rect [10 10 70 "
        "30] /P 3 0 R /AP << /N 7 0 R >> >>"},
       {6,
        "<< /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached /ByteRange [0 10 "
        "20 10] /Contents <00> >>"},
       {7, test::StreamBody("/Subtype /Form /BBox [0 0 60 20]", "0 0 60 20 re f")},
       {8, "<< /Type /Annot /Subtype /Widget /FT /Sig /T (empty) /Rect [0 0 0 0] /P 3 0 R >>"}});
  qv::test::TempDir dir;
  const core::String target = dir.Write(u"old.pdf", "old bytes");
  PDFDocument document;
  test::LoadBytes(document, signed_);
  try {
    document.SaveToFile(target);
    ADD_FAILURE() << "saved";
  } catch (const PDFException& e) {
    EXPECT_EQ(e.Message(),
              u"The document has a digital signature and cannot be saved. To remove the "
              u"signature and save the document, call the method again and pass True for the "
              u"AAllowSignatureRemoval parameter.");
  }
  EXPECT_EQ(qv::test::ReadFile(target), "old bytes");
  ASSERT_EQ(document.SignatureOptions().EmbeddedSignatureCount(), 1);
  const PDFSignatureFieldInfo& signature = document.SignatureOptions().GetEmbeddedSignature(0);
  EXPECT_EQ(signature.PageIndex, 0);
  EXPECT_EQ(signature.Bounds, (core::RectF{10, 70, 70, 90}));

  core::MemoryStream stream;
  document.SaveToStream(stream, true);
  const std::string saved(stream.Data().begin(), stream.Data().end());
  EXPECT_EQ(saved.find("/ByteRange"), std::string::npos);
  PDFDocument copy;
  test::LoadBytes(copy, saved);
  ASSERT_EQ(copy.Catalog()->Form().Fields().Count(), 1);
  EXPECT_EQ(copy.Catalog()->Form().Fields().Items(0)->Name(), u"empty");
  const PDFBytesArray content = copy.Pages().GetPage(0)->GetPageData()->CommandsData();
  EXPECT_NE(std::string(content.begin(), content.end()).find("Do"), std::string::npos);
  copy.SaveToStream(stream);
}

// LibreOffice's file, rotated and saved, plain and as qpdf's RC4 copy re-saved with the
// options as loaded: qpdf finds the copies sound, the encrypted one still needs its
// password and keeps its revision and permissions, and the text is what it was.
TEST(DocumentSave, PeerCopiesReadAsTheOriginals) {
  for (const char* tool : {"qpdf", "pdftotext"})
    if (qv::test::FindProgram(tool).empty()) QV_PEER_MISSING() << tool << " not installed";
  qv::test::TempDir dir;
  const std::string encrypted =
      test::QpdfVariant(dir, "rc4.pdf",
                        {"--allow-weak-crypto", "--encrypt", "user", "owner", "128", "--use-aes=n",
                         "--print=low", "--"});
  ASSERT_FALSE(encrypted.empty());
  struct Case {
    const char* name;
    std::string bytes;
    std::string password;
  };
  const Case cases[] = {{"plain", test::LibreOfficeFixture(), ""}, {"rc4", encrypted, "user"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string original = core::U8(dir.Write(u"in.pdf", c.bytes));
    const std::string saved = core::U8(dir.File(u"out.pdf"));
    PDFDocument document;
    test::LoadBytes(document, c.bytes, c.password);
    document.Pages().GetPage(0)->Rotate(90);
    document.SaveToFile(core::U16(saved));
    EXPECT_FALSE(document.Modified());
    std::string log;
    const std::string password = "--password=" + c.password;
    EXPECT_EQ(qv::test::RunProgram({"qpdf", password, "--check", saved}, log), 0) << log;
    std::string before, after;
    ASSERT_EQ(qv::test::RunProgram({"pdftotext", "-upw", c.password, original, "-"}, before), 0);
    ASSERT_EQ(qv::test::RunProgram({"pdftotext", "-upw", c.password, saved, "-"}, after), 0);
    EXPECT_EQ(after, before);
    if (c.password.empty()) continue;
    // Without the password the copy does not open; its encryption is the original's.
    EXPECT_NE(qv::test::RunProgram({"qpdf", "--check", saved}, log), 0);
    std::string theirs, ours;
    qv::test::RunProgram({"qpdf", password, "--show-encryption", original}, theirs);
    qv::test::RunProgram({"qpdf", password, "--show-encryption", saved}, ours);
    const auto field = [](const std::string& text, const std::string& name) {
      const size_t at = text.find(name);
      return at == std::string::npos ? std::string() : text.substr(at, text.find('\n', at) - at);
    };
    EXPECT_FALSE(field(theirs, "R = ").empty()) << theirs;
    EXPECT_EQ(field(ours, "R = "), field(theirs, "R = "));
    EXPECT_EQ(field(ours, "P = "), field(theirs, "P = "));
  }
}

// What pdfinfo says about a file, line by line, without the lines a save may change.
std::vector<std::string> InformationLines(const std::string& file, std::string* modified,
                                          std::string* producer) {
  std::string out;
  qv::test::RunProgram({"pdfinfo", "-isodates", file}, out);
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("ModDate:", 0) == 0) {
      *modified = line;
    } else if (line.rfind("Producer:", 0) == 0) {
      *producer = line;
    } else if (line.rfind("File size:", 0) != 0 && line.rfind("Optimized:", 0) != 0) {
      lines.push_back(line);
    }
  }
  return lines;
}

TEST(DocumentSave, TheDocumentInformationStaysAsReadButForTheModificationDate) {
  if (qv::test::FindProgram("pdfinfo").empty()) QV_PEER_MISSING() << "pdfinfo not installed";
  qv::test::TempDir dir;
  // LibreOffice's own file, and one whose texts are empty, as TeX writes them.
  const std::string emptyEntries = test::ObjectsFile(
      {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
       {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
       {3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"},
       {4,
        "<< /Title () /Author () /Subject () /Keywords () /Creator (LaTeX with hyperref) "
        "/Producer (pdfTeX-1.40.22) /CreationDate (D:20220429120000+02'00') /Trapped /False >>"}});
  std::string withInfo = emptyEntries;
  withInfo.replace(withInfo.find("/Root 1 0 R"), 11, "/Root 1 0 R /Info 4 0 R");
  for (const std::string& bytes : {test::LibreOfficeFixture(), withInfo}) {
    const std::string original = core::U8(dir.Write(u"in.pdf", bytes));
    const std::string saved = core::U8(dir.File(u"out.pdf"));
    PDFDocument document;
    test::LoadBytes(document, bytes);
    document.Pages().GetPage(0)->Rotate(90);
    const double before = core::DateTimeNow();
    document.SaveToFile(core::U16(saved));
    std::string modified, producer, ignored;
    std::vector<std::string> theirs = InformationLines(original, &ignored, &ignored);
    std::vector<std::string> ours = InformationLines(saved, &modified, &producer);
    // The page turned is the change made.
    for (auto* lines : {&theirs, &ours})
      std::erase_if(*lines, [](const std::string& l) { return l.rfind("Page rot:", 0) == 0; });
    EXPECT_EQ(ours, theirs);
    EXPECT_EQ(producer, "Producer:        QV Office");
    EXPECT_FALSE(modified.empty());
    PDFDocument again;
    test::LoadBytes(again, qv::test::ReadFile(core::U16(saved)));
    EXPECT_GE(again.DocumentInformation().ModificationDate(), before - 1.0 / 86400);
    if (bytes != withInfo) continue;
    const std::string written = qv::test::ReadFile(core::U16(saved));
    for (const char* entry : {"/Title ()", "/Author ()", "/Subject ()", "/Keywords ()",
                              "/CreationDate (D:20220429120000+02'00')", "/Trapped /False"})
      EXPECT_NE(written.find(entry), std::string::npos) << entry;
  }
}

// The top-level keys of the catalog as qpdf shows it.
std::vector<std::string> CatalogKeys(const std::string& file, const std::string& password) {
  std::string trailer, catalog;
  qv::test::RunProgram({"qpdf", "--password=" + password, "--show-object=trailer", file}, trailer);
  const size_t root = trailer.find("/Root ");
  if (root == std::string::npos) return {};
  const std::string number = trailer.substr(root + 6, trailer.find(' ', root + 6) - root - 6);
  qv::test::RunProgram({"qpdf", "--password=" + password, "--show-object=" + number, file},
                       catalog);
  // "<< /Key value ... >>": keys alternate with values, which may nest.
  std::vector<std::string> keys;
  const auto delimiter = [](char c) {
    return std::isspace(static_cast<unsigned char>(c)) || std::strchr("/[]<>()", c);
  };
  size_t i = catalog.find("<<");
  if (i == std::string::npos) return {};
  i += 2;
  const auto skipSpace = [&] {
    while (i < catalog.size() && std::isspace(static_cast<unsigned char>(catalog[i]))) ++i;
  };
  const auto skipValue = [&] {
    skipSpace();
    if (i >= catalog.size()) return;
    const char c = catalog[i];
    if (c == '<' || c == '[' || c == '(') {
      // To the matching close, counting nested brackets of every kind.
      int depth = 0;
      do {
        if (catalog[i] == '\\')
          ++i;
        else if (catalog[i] == '<' || catalog[i] == '[' || catalog[i] == '(')
          ++depth;
        else if (catalog[i] == '>' || catalog[i] == ']' || catalog[i] == ')')
          --depth;
        ++i;
      } while (i < catalog.size() && depth > 0);
      return;
    }
    ++i;
    while (i < catalog.size() && !delimiter(catalog[i])) ++i;
    // "n g R" is one value.
    const size_t save = i;
    skipSpace();
    size_t j = i;
    while (j < catalog.size() && std::isdigit(static_cast<unsigned char>(catalog[j]))) ++j;
    if (j > i && catalog.compare(j, 2, " R") == 0) {
      i = j + 2;
      return;
    }
    i = save;
  };
  for (;;) {
    skipSpace();
    if (i >= catalog.size() || catalog[i] != '/') break;
    const size_t begin = i++;
    while (i < catalog.size() && !delimiter(catalog[i])) ++i;
    keys.push_back(catalog.substr(begin, i - begin));
    skipValue();
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

// What a peer prints of a file, its lines with the given words only (object numbers and
// offsets change with a save).
std::string PeerLines(const std::vector<std::string>& argv,
                      const std::vector<std::string>& kept = {}) {
  std::string output;
  qv::test::RunProgram(argv, output);
  if (kept.empty()) return output;
  std::string lines, line;
  std::istringstream in(output);
  while (std::getline(in, line))
    for (const std::string& word : kept)
      if (line.find(word) != std::string::npos) {
        lines += line + "\n";
        break;
      }
  return lines;
}

// LibreOffice's tagged HTML page with headings and links, qpdf's copies with an attachment
// and with RC4 encryption, and a form written as object syntax, the last two also packed
// into object streams: loaded, a page rotated, saved. qpdf finds the copies sound and
// reads the same outline and catalog keys and encryption; pdftotext, pdfinfo -dests and
// pdfdetach read what they read before.
TEST(DocumentSave, FullSavesKeepWhatPeersRead) {
  for (const char* tool : {"soffice", "qpdf", "pdftotext", "pdfinfo", "pdfdetach"})
    if (qv::test::FindProgram(tool).empty()) QV_PEER_MISSING() << tool << " not installed";
  qv::test::TempDir dir;
  dir.Write(u"page.html",
            "<html><head><meta charset=\"utf-8\"><title>Peer</title></head><body>"
            "<h1 id=\"intro\">Introduction</h1><p>See <a href=\"#details\">the details</a> and "
            "<a href=\"https://example.com/\">a site</a>.</p><h2 id=\"details\">Details</h2>"
            "<p>Some detail text.</p><h1 id=\"end\">Conclusion</h1><p>The end.</p>"
            "</body></html>");
  std::string log;
  ASSERT_EQ(qv::test::RunProgram(
                {"soffice", "-env:UserInstallation=file://" + core::U8(dir.File(u"profile")),
                 "--headless", "--convert-to",
                 "pdf:writer_web_pdf_Export:{\"UseTaggedPDF\":{\"type\":\"boolean\",\"value\":"
                 "\"true\"},\"ExportBookmarksToPDFDestination\":{\"type\":\"boolean\","
                 "\"value\":\"true\"}}",
                 "--outdir", core::U8(dir.Path()), core::U8(dir.File(u"page.html"))},
                log),
            0)
      << log;
  const std::string html = core::U8(dir.File(u"page.pdf"));
  const std::string note = core::U8(dir.Write(u"note.txt", "attached bytes\n\x01\x02"));
  const std::string attached = core::U8(dir.File(u"attached.pdf"));
  const std::string locked = core::U8(dir.File(u"locked.pdf"));
  ASSERT_EQ(qv::test::RunProgram({"qpdf", html, "--add-attachment", note, "--", attached}, log), 0)
      << log;
  ASSERT_EQ(qv::test::RunProgram({"qpdf", "--allow-weak-crypto", "--encrypt", "user", "owner",
                                  "128", "--use-aes=n", "--", attached, locked},
                                 log),
            0)
      << log;
  const std::string form = core::U8(dir.Write(
      u"form.pdf",
      test::ObjectsFile(
          {{1,
            "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R] /DA (/Helv 0 Tf 0 g) "
            "/DR << /Font << /Helv 7 0 R >> >> >> >>"},
           {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
           {3,
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Annots [5 0 R] "
            "/Contents 4 0 R /Resources << /Font << /F1 7 0 R >> >> >>"},
           {4, test::StreamBody("", "BT /F1 12 Tf 20 150 Td (Name:) Tj ET")},
           {5,
            "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Ada) /Rect [80 140 280 "
            "165] /F 4 /P 3 0 R /AP << /N 6 0 R >> >>"},
           {6, test::StreamBody("/Subtype /Form /BBox [0 0 200 25] /Resources << /Font << /Helv "
                                "7 0 R >> >>",
                                "/Tx BMC BT /Helv 12 Tf 2 8 Td (Ada) Tj ET EMC")},
           {7,
            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding "
            "/WinAnsiEncoding >>"}})));
  // The RC4 file and the form with their objects packed into object streams, which the
  // saves keep.
  const std::string lockedPacked = core::U8(dir.File(u"locked-packed.pdf"));
  const std::string formPacked = core::U8(dir.File(u"form-packed.pdf"));
  ASSERT_EQ(
      qv::test::RunProgram({"qpdf", "--object-streams=generate", "--allow-weak-crypto", "--encrypt",
                            "user", "owner", "128", "--use-aes=n", "--", attached, lockedPacked},
                           log),
      0)
      << log;
  ASSERT_EQ(qv::test::RunProgram({"qpdf", "--object-streams=generate", form, formPacked}, log), 0)
      << log;
  struct Case {
    const char* name;
    std::string file;
    std::string password;
    bool isForm = false;
    bool hasAttachment = false;
  };
  const Case cases[] = {{"tagged page", html, ""},
                        {"attachment", attached, "", false, true},
                        {"RC4", locked, "user", false, true},
                        {"RC4 packed", lockedPacked, "user", false, true},
                        {"form", form, "", true},
                        {"form packed", formPacked, "", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string saved = core::U8(dir.File(u"saved.pdf"));
    PDFDocument document;
    test::LoadBytes(document, qv::test::ReadFile(core::U16(c.file)), c.password);
    document.Pages().GetPage(0)->Rotate(90);
    // The form's fields then write themselves from the model.
    if (c.isForm) document.Catalog()->Form().Fields().Items(0)->SetExportEditValue(u"Bob");
    document.SaveToFile(core::U16(saved));
    EXPECT_EQ(qv::test::ReadFile(core::U16(saved)).find("/Type /ObjStm") != std::string::npos,
              std::string_view(c.name).ends_with("packed"));
    const std::string password = "--password=" + c.password;
    EXPECT_EQ(qv::test::RunProgram({"qpdf", password, "--check", saved}, log), 0) << log;
    for (const std::vector<std::string>& argv : std::vector<std::vector<std::string>>{
             {"pdftotext", "-upw", c.password, "FILE", "-"},
             {"pdfinfo", "-upw", c.password, "-dests", "FILE"},
             {"pdfdetach", "-upw", c.password, "-list", "FILE"}}) {
      SCOPED_TRACE(argv[0]);
      std::vector<std::string> before = argv, after = argv;
      std::replace(before.begin(), before.end(), std::string("FILE"), c.file);
      std::replace(after.begin(), after.end(), std::string("FILE"), saved);
      // pdfinfo's page list follows the rotation; the destinations are what matters.
      const std::vector<std::string> kept =
          argv[0] == "pdfinfo" ? std::vector<std::string>{"[ "} : std::vector<std::string>{};
      // The rotated page's text may come with other blank lines.
      const auto text = [&](const std::vector<std::string>& command) {
        std::string lines = PeerLines(command, kept);
        if (argv[0] == "pdftotext") std::erase(lines, '\n');
        return lines;
      };
      // The field's new value is drawn into its appearance.
      std::string expected = text(before);
      if (c.isForm && argv[0] == "pdftotext") expected.replace(expected.find("Ada"), 3, "Bob");
      EXPECT_EQ(text(after), expected);
    }
    EXPECT_EQ(PeerLines({"qpdf", password, "--json", "--json-key=outlines", saved},
                        {"\"title\"", "destpageposfrom1", "\"open\""}),
              PeerLines({"qpdf", password, "--json", "--json-key=outlines", c.file},
                        {"\"title\"", "destpageposfrom1", "\"open\""}));
    EXPECT_EQ(CatalogKeys(saved, c.password), CatalogKeys(c.file, c.password));
    if (c.hasAttachment) {
      const std::string out = core::U8(dir.File(u"detached"));
      std::filesystem::create_directories(out);
      ASSERT_EQ(qv::test::RunProgram(
                    {"pdfdetach", "-upw", c.password, "-saveall", "-o", out, saved}, log),
                0);
      EXPECT_EQ(qv::test::ReadFile(core::U16(out + "/note.txt")),
                qv::test::ReadFile(core::U16(note)));
    }
    if (!c.password.empty()) {
      const auto rp = [&](const std::string& file) {
        return PeerLines({"qpdf", password, "--show-encryption", file}, {"R = ", "P = "});
      };
      EXPECT_EQ(rp(saved), rp(c.file));
      EXPECT_FALSE(rp(saved).empty());
    }
  }
}

}  // namespace
}  // namespace qv::pdf

namespace qv::pdf {
namespace {

// The value of a pdfinfo line ("CreationDate:", "Producer:"), or empty.
std::string InformationValue(const std::string& info, const std::string& key) {
  const std::string lines = "\n" + info;
  const size_t at = lines.find("\n" + key);
  if (at == std::string::npos) return {};
  const size_t begin = lines.find_first_not_of(' ', at + 1 + key.size());
  return lines.substr(begin, lines.find('\n', begin) - begin);
}

// A file of 120 pages read with a table, saved with object streams asked for: 244
// objects to pack (each page and its resources among them) make three streams of at most
// 100, and the header says 1.5 at least; an RC4 copy, its pages prepared on workers,
// opens in qpdf and here with its text and title.
TEST(DocumentSave, ManyObjectsFillSeveralObjectStreams) {
  for (const char* tool : {"qpdf", "pdftotext", "pdfinfo"})
    if (qv::test::FindProgram(tool).empty()) QV_PEER_MISSING() << tool << " not installed";
  std::map<int, std::string> objects;
  std::string kids;
  const int pages = 120;
  for (int i = 0; i < pages; ++i) {
    const int page = 10 + 2 * i;
    kids += std::to_string(page) + " 0 R ";
    objects[page] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents " +
                    std::to_string(page + 1) + " 0 R /Resources << /Font << /F1 3 0 R >> >> >>";
    objects[page + 1] =
        test::StreamBody("", "BT /F1 12 Tf 10 50 Td (page " + std::to_string(i) + ") Tj ET");
  }
  objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
  objects[2] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>";
  objects[3] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
  objects[4] = "<< /Title (Packed pages) /CreationDate (D:20220429120000Z) >>";
  std::string file = test::ObjectsFile(objects);
  file.replace(0, 8, "%PDF-1.4");
  file.replace(file.find("/Root 1 0 R"), 11, "/Root 1 0 R /Info 4 0 R");
  const auto save = [&](bool threads, const core::String& password) {
    platform::threading::SetMultithreadingAllowed(threads);
    PDFDocument document;
    test::LoadBytes(document, file);
    EXPECT_FALSE(document.UsesObjectStreams());
    document.SetUsesObjectStreams(true);
    if (!password.empty()) {
      PDFSecurityOptions security;
      security.Enabled = true;
      security.UserPassword = password;
      security.OwnerPassword = u"owner";
      document.SetSecurityOptions(security);
    }
    const std::string bytes = SavedBytes(document);
    platform::threading::SetMultithreadingAllowed(true);
    return bytes;
  };
  const std::string plain = save(false, {});
  EXPECT_EQ(plain.rfind("%PDF-1.5\r\n", 0), 0u);
  EXPECT_EQ(CountOf(plain, "/Type /ObjStm"), 3u);
  EXPECT_EQ(CountOf(plain, "/N 100 "), 2u);
  EXPECT_EQ(CountOf(plain, "/N 44 "), 1u);
  // Plain: the page contents, the object streams and the cross-reference stream.
  EXPECT_EQ(CountOf(plain, " 0 obj\r\n"), pages + 3u + 1u);

  qv::test::TempDir dir;
  const std::string saved = core::U8(dir.Write(u"rc4.pdf", save(true, u"user")));
  std::string log, text, info;
  EXPECT_EQ(qv::test::RunProgram({"qpdf", "--password=user", "--check", saved}, log), 0) << log;
  ASSERT_EQ(qv::test::RunProgram({"pdftotext", "-upw", "user", "-f", "120", saved, "-"}, text), 0);
  EXPECT_EQ(text, "page 119\n\n\f");
  qv::test::RunProgram({"pdfinfo", "-upw", "user", saved}, info);
  EXPECT_EQ(InformationValue(info, "Title:"), "Packed pages");
  PDFDocument again;
  test::LoadBytes(again, qv::test::ReadFile(core::U16(saved)), "user");
  EXPECT_EQ(again.PageCount(), pages);
  EXPECT_TRUE(again.UsesObjectStreams());
  EXPECT_EQ(again.DocumentInformation().Title(), u"Packed pages");
}

// qpdf's copies of LibreOffice's file with their objects packed into object streams, plain,
// RC4-encrypted and AES-encrypted (saved with RC4 and without a password), and the file
// itself: loaded, a page rotated, saved. Packed files stay packed (a cross-reference stream,
// no table), no more than a little larger; qpdf finds them sound, pdftotext and pdfinfo read
// what they read before (the information dictionary lies in an object stream, so its dates
// show that strings there are decrypted once). The unpacked file keeps its table.
TEST(DocumentSave, FilesWithObjectStreamsAreSavedWithThem) {
  for (const char* tool : {"qpdf", "pdftotext", "pdfinfo"})
    if (qv::test::FindProgram(tool).empty()) QV_PEER_MISSING() << tool << " not installed";
  qv::test::TempDir dir;
  enum class Encryption { AsRead, Rc4, None };
  struct Case {
    const char* name;
    std::vector<std::string> qpdf;
    std::string password;
    Encryption encryption;
  };
  const std::vector<std::string> pack = {"--object-streams=generate"};
  const auto packed = [&](std::vector<std::string> more) {
    more.insert(more.begin(), pack.begin(), pack.end());
    return more;
  };
  const Case cases[] = {
      {"packed", pack, "", Encryption::AsRead},
      {"packed rc4",
       packed({"--allow-weak-crypto", "--encrypt", "user", "owner", "128", "--use-aes=n", "--"}),
       "user", Encryption::AsRead},
      {"packed aes, saved with rc4",
       packed({"--encrypt", "user", "owner", "128", "--use-aes=y", "--"}), "user", Encryption::Rc4},
      {"packed aes, saved without a password",
       packed({"--encrypt", "user", "owner", "128", "--use-aes=y", "--"}), "user",
       Encryption::None},
      {"not packed", {}, "", Encryption::AsRead},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes =
        c.qpdf.empty() ? test::LibreOfficeFixture() : test::QpdfVariant(dir, "in.pdf", c.qpdf);
    ASSERT_FALSE(bytes.empty());
    const bool hasStreams = !c.qpdf.empty();
    ASSERT_EQ(bytes.find("/ObjStm") != std::string::npos, hasStreams);
    const std::string original = core::U8(dir.Write(u"in.pdf", bytes));
    const std::string saved = core::U8(dir.File(u"out.pdf"));
    PDFDocument document;
    test::LoadBytes(document, bytes, c.password);
    EXPECT_EQ(document.UsesObjectStreams(), hasStreams);
    if (c.encryption != Encryption::AsRead)
      document.ReplaceUnwritableEncryption(c.encryption == Encryption::Rc4);
    document.Pages().GetPage(0)->Rotate(90);
    document.SaveToFile(core::U16(saved));
    const std::string written = qv::test::ReadFile(core::U16(saved));
    EXPECT_EQ(written.find("/Type /ObjStm") != std::string::npos, hasStreams);
    EXPECT_EQ(written.find("/Type /XRef") != std::string::npos, hasStreams);
    EXPECT_EQ(written.find("\r\ntrailer\r\n") == std::string::npos, hasStreams);
    if (hasStreams) {
      EXPECT_EQ(written.rfind("%PDF-1.", 0), 0u);
      EXPECT_GE(written[7], '5');
      EXPECT_LE(written.size(), bytes.size() * 115 / 100);
    }
    std::string log;
    const std::string password = "--password=" + c.password;
    EXPECT_EQ(qv::test::RunProgram({"qpdf", password, "--check", saved}, log), 0) << log;
    if (c.encryption != Encryption::None && !c.password.empty())
      EXPECT_NE(qv::test::RunProgram({"qpdf", "--check", saved}, log), 0);
    std::string textBefore, textAfter, infoBefore, infoAfter;
    ASSERT_EQ(qv::test::RunProgram({"pdftotext", "-upw", c.password, original, "-"}, textBefore),
              0);
    ASSERT_EQ(qv::test::RunProgram({"pdftotext", "-upw", c.password, saved, "-"}, textAfter), 0);
    EXPECT_EQ(textAfter, textBefore);
    qv::test::RunProgram({"pdfinfo", "-upw", c.password, original}, infoBefore);
    qv::test::RunProgram({"pdfinfo", "-upw", c.password, saved}, infoAfter);
    EXPECT_FALSE(InformationValue(infoBefore, "CreationDate:").empty()) << infoBefore;
    EXPECT_EQ(InformationValue(infoAfter, "CreationDate:"),
              InformationValue(infoBefore, "CreationDate:"));
    EXPECT_EQ(InformationValue(infoAfter, "Producer:"), "QV Office");
    PDFDocument again;
    test::LoadBytes(again, written, c.password);
    EXPECT_EQ(again.PageCount(), document.PageCount());
    EXPECT_EQ(again.Pages().GetPage(0)->RotationAngle(), 90);
    EXPECT_EQ(again.UsesObjectStreams(), hasStreams);
    EXPECT_EQ(again.SecurityOptions().Enabled,
              c.encryption != Encryption::None && !c.password.empty());
  }
}

}  // namespace
}  // namespace qv::pdf
