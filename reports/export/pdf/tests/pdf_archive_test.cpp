// Archival exports: attachments sorted and described, the ZUGFeRD and Factur-X
// descriptions in the XMP packet, the packet on one line but never deflated, the role map
// and output intent, files left out without a PDF/A level, and the sRGB profile. Peers
// (qpdf, pdfdetach, Python's XML parser and Pillow's colour management) read the
// files when installed.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "core/file_utils.h"
#include "core/stream.h"
#include "reports/export/pdf/pdf_archive.h"
#include "reports/export/pdf/pdf_export.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

// Checks archival PDF exports by searching the written bytes as text. Each case queues
// attachments, or none, on an exporter that runs without pages into a memory stream, and the
// returned string is then searched for dictionary keys, XMP elements and the order of names. Where
// outside programs are installed, the same bytes also go to a temporary folder for those programs
// to read. The last test leaves the exporter out and examines the colour profile's own bytes, then
// has Pillow convert colours through it.
std::unique_ptr<core::Stream> Data(const std::string& text) {
  auto s = std::make_unique<core::MemoryStream>();
  s->Write(text.data(), static_cast<int64_t>(text.size()));
  return s;
}

// An export without pages, Start to Finish, with what `fill` queues.
std::string Export(PDFStandard standard, bool compressed,
                   const std::function<void(PDFExport&)>& fill) {
  // Options and attachments are set before Start, so `fill` works on an exporter that has written
  // nothing yet.
  PDFExport e;
  core::MemoryStream out;
  e.Stream = &out;
  e.Compressed = compressed;
  e.SetPDFStandard(standard);
  // The title mixes characters that XML reserves with text shaped like a template placeholder; the
  // metadata test looks for it in the packet.
  e.Title = u"Invoice & {5} <draft>";
  fill(e);
  // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be used
  // in a function that returns a string.
  EXPECT_TRUE(e.Start());
  e.Finish();
  EXPECT_EQ(e.EmbeddedFileCount(), 0u);  // written or dropped, never kept
  return std::string(out.Data().begin(), out.Data().end());
}

// The body of the object that holds `key`.
std::string ObjectBodyWith(const std::string& pdf, const std::string& key) {
  // Works on the first occurrence of the key only. For "7 0 obj << /K 1 >> endobj" and the key
  // "/K" the result is " obj << /K 1 >> ": the object number is cut off and "endobj" left out.
  const size_t at = pdf.find(key);
  if (at == std::string::npos) return "";
  const size_t start = pdf.rfind(" obj", at);
  return pdf.substr(start, pdf.find("endobj", at) - start);
}

// Empty output means either that the program is not installed or that it printed nothing, so
// callers that read the output test for empty first. A program that runs must exit with 0; for
// qpdf this rules out warnings too, which it reports with an exit code of 3.
std::string Peer(const std::vector<std::string>& argv) {
  std::string out;
  if (test::FindProgram(argv[0]).empty()) return "";
  EXPECT_EQ(test::RunProgram(argv, out), 0) << argv[0] << ": " << out;
  return out;
}

// The call passes no file name, so the name, version and level in the table must all follow from
// the profile.
TEST(PDFArchiveTest, FacturXAndXRechnungInvoices) {
  const struct {
    ZUGFeRD2_Profile Profile;
    const char* Name;
    const char* Version;
    const char* Level;
  } cases[] = {{ZUGFeRD2_Profile::pr2EN16931, "factur-x.xml", "1.0", "EN 16931"},
               {ZUGFeRD2_Profile::pr2XRECHNUNG, "xrechnung.xml", "3.0", "XRECHNUNG"},
               {ZUGFeRD2_Profile::pr2BASICWL, "factur-x.xml", "1.0", "BASIC WL"}};
  for (const auto& c : cases) {
    const std::string pdf = Export(PDFStandard::psPDFA_3b, true, [&](PDFExport& e) {
      e.AddEmbeddedXML2(u"The invoice", Data("<Invoice/>"), u"", c.Profile, 46000.5);
    });
    const std::string spec = ObjectBodyWith(pdf, "/Type /Filespec");
    EXPECT_NE(spec.find("/AFRelationship /Alternative"), std::string::npos) << c.Name;
    EXPECT_EQ(spec.find("/Desc"), std::string::npos);  // XML files carry none
    // The closing brackets right after the reference show that /F stands alone here, without the
    // /UF that the PDF/A-2b attachments below carry.
    EXPECT_TRUE(std::regex_search(spec, std::regex("/EF << /F \\d+ 0 R >>"))) << spec;
    // A slash would begin a new PDF name, so the one in "text/xml" is written as its hex code,
    // #2f.
    EXPECT_NE(pdf.find("/Subtype /text#2fxml"), std::string::npos);
    EXPECT_NE(pdf.find("<fx:ConformanceLevel>" + std::string(c.Level) + "</fx:ConformanceLevel>"),
              std::string::npos);
    EXPECT_NE(pdf.find("<fx:DocumentFileName>" + std::string(c.Name) + "</fx:DocumentFileName>"),
              std::string::npos);
    EXPECT_NE(pdf.find("<fx:Version>" + std::string(c.Version) + "</fx:Version>"),
              std::string::npos);
    EXPECT_NE(pdf.find("/Names << /EmbeddedFiles "), std::string::npos);
  }
  // ZUGFeRD 1.0: the fragment's attributes in their order; a given fragment wins as is.
  const std::string zf = Export(PDFStandard::psPDFA_3u, true, [](PDFExport& e) {
    e.AddEmbeddedXML(u"ZUGFeRD-invoice.xml", u"", u"", ZUGFeRD_ConformanceLevel::zfCOMFORT,
                     Data("<x/>"), 46000);
  });
  EXPECT_NE(zf.find("zf:ConformanceLevel=\"COMFORT\" zf:DocumentFileName=\"ZUGFeRD-invoice.xml\" "
                    "zf:DocumentType=\"INVOICE\" zf:Version=\"1.0\"/>"),
            std::string::npos);
  const std::string own = Export(PDFStandard::psPDFA_3b, true, [](PDFExport& e) {
    e.AddEmbeddedXML(u"a.xml", u"", u"<rdf:Description rdf:about=\"\"/>",
                     ZUGFeRD_ConformanceLevel::zfBASIC, Data("<x/>"), 46000);
  });
  EXPECT_NE(own.find("<rdf:Description rdf:about=\"\"/>"), std::string::npos);
  // A level is passed along with the fragment, yet no attributes are generated from it.
  EXPECT_EQ(own.find("zf:ConformanceLevel"), std::string::npos);
}

TEST(PDFArchiveTest, AttachmentsOrderNamesAndPeers) {
  test::TempDir dir;
  const std::string pdf = Export(PDFStandard::psPDFA_2b, true, [](PDFExport& e) {
    e.AddEmbeddedFile(u"b.txt", u"Notes", Data("second"), u"text/plain",
                      EmbeddedRelation::erSupplement, 46000);
    e.AddEmbeddedFile(u"A.xml", u"Data", Data("<first/>"), u"application/xml",
                      EmbeddedRelation::erData, 46000);
    e.AddEmbeddedFile(u"c (1).pdf", u"", Data("%PDF"), u"application/pdf",
                      EmbeddedRelation::erSource, 46000);
  });
  // Sorted by the keys' bytes; the name tree escapes what would end its strings.
  const size_t a = pdf.find("(A.xml)"), b = pdf.find("(b.txt)"), c = pdf.find("(c \\(1\\).pdf)");
  ASSERT_NE(a, std::string::npos);
  // Checked before the comparisons because npos is the largest size_t: a missing c would let b < c
  // pass. A missing b needs no check of its own, as it would then fail that comparison.
  ASSERT_NE(c, std::string::npos);
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
  EXPECT_NE(pdf.find("/Subtype /application#2fpdf"), std::string::npos);
  const std::string txt = ObjectBodyWith(pdf, "/AFRelationship /Supplement");
  // FEFF is the byte order mark that opens a UTF-16 text string, here written in hex.
  EXPECT_NE(txt.find("/Desc <FEFF"), std::string::npos);
  // The back-reference makes /F and /UF name the same object, so the file's data is referred to
  // twice but not stored twice.
  EXPECT_TRUE(std::regex_search(txt, std::regex("/EF << /F (\\d+) 0 R /UF \\1 0 R >>"))) << txt;
  // A.xml was queued with a description as well, but like the invoices it is written without one.
  EXPECT_EQ(ObjectBodyWith(pdf, "/AFRelationship /Data").find("/Desc"), std::string::npos);
  EXPECT_TRUE(
      std::regex_search(pdf, std::regex("/AF \\d+ 0 R /Names << /EmbeddedFiles \\d+ 0 R >>")));
  // 443A is "D:" in hex, the prefix of a PDF date.
  EXPECT_NE(pdf.find("/Params << /CreationDate <443A"), std::string::npos);

  const String file = dir.File(u"attached.pdf");
  core::WriteFileAtomic(file, std::string_view(pdf));
  Peer({"qpdf", "--check", core::U8(file)});
  const std::string list = Peer({"pdfdetach", "-list", core::U8(file)});
  if (!list.empty()) {
    EXPECT_NE(list.find("3 embedded files"), std::string::npos) << list;
    EXPECT_LT(list.find("A.xml"), list.find("b.txt")) << list;
    // pdfdetach numbers files from 1 in the order it lists them, so b.txt is number 2 although it
    // was queued first.
    Peer({"pdfdetach", "-save", "2", "-o", core::U8(dir.File(u"b.txt")), core::U8(file)});
    const std::vector<uint8_t> saved = core::ReadFileBytes(dir.File(u"b.txt"));
    EXPECT_EQ(std::string(saved.begin(), saved.end()), "second");
  }

  // The keys in the order of their bytes: an upper-case name before a lower-case one.
  const std::string cased = Export(PDFStandard::psPDFA_2b, true, [](PDFExport& e) {
    // Only this pair tells byte order from an order that ignores case: "B" is 0x42 and "a" is
    // 0x61, so B.xml comes first, while A, b, c above sort alike either way.
    e.AddEmbeddedFile(u"a.txt", u"", Data("a"), u"text/plain", EmbeddedRelation::erData, 46000);
    e.AddEmbeddedFile(u"B.xml", u"", Data("<b/>"), u"application/xml", EmbeddedRelation::erData,
                      46000);
  });
  ASSERT_NE(cased.find("(a.txt)"), std::string::npos);
  EXPECT_LT(cased.find("(B.xml)"), cased.find("(a.txt)"));

  // Without a PDF/A level nothing of it is written.
  const std::string plain = Export(PDFStandard::psNone, true, [](PDFExport& e) {
    e.AddEmbeddedFile(u"b.txt", u"", Data("x"), u"text/plain", EmbeddedRelation::erData, 46000);
  });
  // The keys are searched as prefixes: "/EmbeddedFile" also covers the name tree's
  // "/EmbeddedFiles", and "/OutputIntent" the catalog's "/OutputIntents".
  for (const char* key : {"/EmbeddedFile", "/Filespec", "/Metadata", "/OutputIntent", "/AF "})
    EXPECT_EQ(plain.find(key), std::string::npos) << key;
}

TEST(PDFArchiveTest, MetadataStructureAndOutputIntent) {
  test::TempDir dir;
  for (const bool compressed : {true, false}) {
    const std::string pdf = Export(PDFStandard::psPDFA_1b, compressed, [](PDFExport&) {});
    const std::string meta = ObjectBodyWith(pdf, "/Type /Metadata");
    // An absent key gives an empty body, in which the search for /Filter below would find nothing
    // and pass.
    ASSERT_FALSE(meta.empty());
    EXPECT_EQ(meta.find("/Filter"), std::string::npos);  // never deflated
    const size_t begin = meta.find("<?xpacket begin"), end = meta.find("<?xpacket end=\"w\"?>");
    ASSERT_NE(end, std::string::npos);
    const std::string packet = meta.substr(begin, end - begin);
    // One comparison for both modes: compressed, the packet must hold no line break; uncompressed,
    // it must hold at least one.
    EXPECT_EQ(packet.find("\r\n") == std::string::npos, compressed);
    // Placeholders in a value stay text; the reserved characters are escaped.
    EXPECT_NE(packet.find("Invoice &amp; {5} &lt;draft&gt;"), std::string::npos);
    EXPECT_NE(packet.find("<pdfaid:part>1</pdfaid:part>"), std::string::npos);
    EXPECT_NE(packet.find("<pdfaid:conformance>B</pdfaid:conformance>"), std::string::npos);
    // PDF/A-1 fixes the version at 1.4, whereas an export without a standard starts at 1.7.
    EXPECT_NE(packet.find("<pdf:PDFVersion>1.4</pdf:PDFVersion>"), std::string::npos);
    EXPECT_NE(packet.find("<rdf:li>RavaVodavi</rdf:li>"), std::string::npos);  // Author for PDF/A-1
    // The text searched for is "{10}", a placeholder left unfilled. A search for any brace would
    // not do, since the title's own {5} rightly stays.
    EXPECT_EQ(packet.find('{' + std::string("10}")), std::string::npos);
    std::smatch id;
    // The packet must repeat the trailer's identifier, so the 32 digits are captured here and
    // looked up behind "uuid:".
    ASSERT_TRUE(std::regex_search(pdf, id, std::regex("/ID \\[<([0-9a-f]{32})>")));
    EXPECT_NE(packet.find("uuid:" + id[1].str()), std::string::npos);

    EXPECT_NE(pdf.find("<<\r\n/Footnote /Note\r\n/Endnote /Note\r\n"), std::string::npos);
    EXPECT_NE(pdf.find("/Type /StructTreeRoot\r\n/RoleMap "), std::string::npos);
    EXPECT_NE(pdf.find("/S /GTS_PDFA1\r\n/OutputCondition (sRGB IEC61966-2.1)"), std::string::npos);
    EXPECT_TRUE(std::regex_search(pdf, std::regex("/OutputIntents \\[ \\d+ 0 R \\]")));

    const String file = dir.File(compressed ? u"a1b.pdf" : u"a1b-plain.pdf");
    core::WriteFileAtomic(file, std::string_view(pdf));
    Peer({"qpdf", "--check", core::U8(file)});
    if (!test::FindProgram("/usr/bin/python3").empty()) {
      // The packet was cut just before its end marker, which is put back so that the parser gets
      // it whole. Malformed XML raises an exception in Python, and the non-zero exit fails the
      // check in Peer.
      core::WriteFileAtomic(dir.File(u"meta.xml"),
                            std::string_view(packet + "<?xpacket end=\"w\"?>"));
      Peer({"/usr/bin/python3", "-c",
            "import sys, xml.dom.minidom; xml.dom.minidom.parse(sys.argv[1])",
            core::U8(dir.File(u"meta.xml"))});
    }
  }
}

TEST(PDFArchiveTest, SRGBProfileReadsAsSRGB) {
  const std::string& icc = SRGBProfile();
  // An ICC header takes 128 bytes; the fixed offsets read below rely on it being there.
  ASSERT_GE(icc.size(), 128u);
  // The profile's first four bytes give its length, high byte first: 00 00 02 10 would be 2 x 256
  // + 16 = 528. The casts to uint8_t keep bytes above 0x7F from turning negative where char is
  // signed.
  EXPECT_EQ(
      static_cast<size_t>(static_cast<uint8_t>(icc[0]) << 24 | static_cast<uint8_t>(icc[1]) << 16 |
                          static_cast<uint8_t>(icc[2]) << 8 | static_cast<uint8_t>(icc[3])),
      icc.size());
  // Three header fields of four bytes each: a display device, RGB data and XYZ as the connection
  // space. The padding spaces belong to them.
  EXPECT_EQ(icc.substr(12, 12), "mntrRGB XYZ ");
  EXPECT_EQ(icc.substr(36, 4), "acsp");
  // Colour management maps colours through it as through its own sRGB profile.
  test::TempDir dir;
  const String file = dir.File(u"srgb.icc");
  core::WriteFileAtomic(file, std::string_view(icc));
  if (test::FindProgram("/usr/bin/python3").empty())
    QV_PEER_MISSING() << "python3 is not installed";
  std::string out;
  // The import is tried by itself so that a missing Pillow is told apart from a failure of the
  // script below.
  if (test::RunProgram({"/usr/bin/python3", "-c", "import PIL.ImageCms"}, out) != 0)
    QV_PEER_MISSING() << "Pillow is not installed";
  // Each channel may move by 2 steps of 255 to allow for rounding: 250 may come back as 252, but
  // 253 trips the assertion and the script exits with an error.
  const std::string script =
      "import sys\n"
      "from PIL import Image, ImageCms\n"
      "ours = ImageCms.getOpenProfile(sys.argv[1])\n"
      "print(ImageCms.getProfileDescription(ours).strip())\n"
      "t = ImageCms.buildTransform(ImageCms.createProfile('sRGB'), ours, 'RGB', 'RGB',\n"
      "                            ImageCms.Intent.RELATIVE_COLORIMETRIC)\n"
      "for c in [(255,0,0),(0,255,0),(0,0,255),(128,128,128),(250,200,30)]:\n"
      "    got = ImageCms.applyTransform(Image.new('RGB', (1,1), c), t).getpixel((0,0))\n"
      "    assert max(abs(a-b) for a,b in zip(got, c)) <= 2, (c, got)\n";
  ASSERT_EQ(test::RunProgram({"/usr/bin/python3", "-c", script, core::U8(file)}, out), 0) << out;
  // The script prints the profile's description, which must match the output condition named in
  // the exported files.
  EXPECT_NE(out.find("sRGB IEC61966-2.1"), std::string::npos) << out;
}

}  // namespace
}  // namespace qv::report
