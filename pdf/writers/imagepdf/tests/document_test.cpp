// The document skeleton, pages, XObject registration, the canvas operators and the exact
// layout of the file the Scanner saves.
#include "pdf/writers/imagepdf/document.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "pdf/writers/imagepdf/canvas.h"
#include "pdf/writers/imagepdf/errors.h"
#include "pdf/writers/imagepdf/images.h"
#include "pdf/writers/imagepdf/info.h"
#include "pdf/writers/imagepdf/tests/scanner_file.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

using test::ObjectText;
using test::Picture;

// E cannot be deduced from the arguments, so each call names it. Only E and types derived from it
// are caught; an exception of another type leaves the helper and fails the test by itself. The
// text must match in full, not just in part.
template <typename E>
void ExpectError(const std::function<void()>& f, const std::string& message) {
  try {
    f();
    ADD_FAILURE() << "no error, expected " << message;
  } catch (const E& e) {
    EXPECT_EQ(std::string(e.what()), message);
  }
}

// Objects 1 to 3 are the catalog, the info dictionary and the page tree. Each page then takes
// three numbers in a row: page, content stream, image. So the first page is 4, 5, 6 and the second
// 7, 8, 9, and the references in the expected strings rest on that order.
TEST(PdfDocumentTest, ScannerFileLayout) {
  const std::string pdf = test::ScannerPdf({Picture(600, 850), Picture(40, 30)});
  EXPECT_EQ(pdf.substr(0, 9), "%PDF-1.3\n");
  EXPECT_EQ(pdf.substr(9, 12), "1 0 obj\n<</T");
  EXPECT_EQ(ObjectText(pdf, 1), "<</Type/Catalog/PageLayout/SinglePage/Pages 3 0 R>>");
  // The dates come from the clock, so the pattern leaves their digits open with a # sign.
  EXPECT_TRUE(test::MatchesDigits(ObjectText(pdf, 2),
                                  "<</Producer(QV Office 1.0)/CreationDate(D:#Z)/ModDate(D:#Z)>>"))
      << ObjectText(pdf, 2);
  // The pattern does not say how many digits a date has. The total does: 59 fixed characters plus
  // 2 × 14 digits make 87.
  EXPECT_EQ(ObjectText(pdf, 2).size(), 87u);  // both dates have 14 digits
  EXPECT_EQ(ObjectText(pdf, 3), "<</Type/Pages/Kids[4 0 R 7 0 R]/Count 2>>");
  EXPECT_EQ(ObjectText(pdf, 4),
            "<</MediaBox[0 0 595 842]/Type/Page/Parent 3 0 R/Resources<</Font<<>>/XObject<</"
            "Page_0 6 0 R>>/ProcSet[/PDF/Text/ImageC]>>/Contents 5 0 R>>");
  EXPECT_EQ(ObjectText(pdf, 7).substr(0, 101),
            "<</MediaBox[0 0 595 842]/Type/Page/Parent 3 0 R/Resources<</Font<<>>/XObject<</"
            "Page_1 9 0 R>>/ProcSet");
  // Content streams are short, so they stay uncompressed. A picture taller than the page is
  // shrunk to fit (842 / 850) and hangs from the top; a small one is drawn one point per
  // pixel from the top-left corner.
  const std::string c1 =
      "q\n594.352941 0.000000 0.000000 842.000000 0.000000 0.000000 cm\n/Page_0 Do\nQ\n";
  // Length counts the content with its own final newline but not the newline before endstream,
  // which is why two newlines follow the Q.
  EXPECT_EQ(ObjectText(pdf, 5),
            "<</Length " + std::to_string(c1.size()) + ">>\nstream\n" + c1 + "\nendstream");
  // PDF measures y upwards from the bottom of the page, so a picture 30 points high that hangs
  // from the top has its lower edge at 842 - 30 = 812.
  const std::string c2 =
      "q\n40.000000 0.000000 0.000000 30.000000 0.000000 812.000000 cm\n/Page_1 Do\nQ\n";
  EXPECT_NE(ObjectText(pdf, 8).find(c2), std::string::npos);
  // The image keeps its pixel size: 8-bit DeviceRGB samples, Flate-compressed.
  const std::string image = ObjectText(pdf, 6);
  // Cutting at the first ">>" gives the whole dictionary only while no other dictionary is nested
  // in it.
  const std::string dict = image.substr(0, image.find(">>") + 2);
  // The length is left open because it depends on how well the samples compress.
  EXPECT_TRUE(test::MatchesDigits(dict,
                                  "<</Length #/Type/XObject/Subtype/Image/ColorSpace/DeviceRGB/"
                                  "Width 600/Height 850/BitsPerComponent 8/Name/Page_0/Filter/"
                                  "FlateDecode>>"))
      << dict;
  const std::string samples = test::Inflate(image);
  // 600 × 850 pixels × 3 bytes, with no padding at the row ends. The assertion stops the test here
  // because the lines below index into the samples.
  ASSERT_EQ(samples.size(), 1530000u);
  // Rows run from the top and each pixel is red, green, blue, so the offset is (7 × 600 + 5) × 3 =
  // 12615.
  const size_t px = (size_t(7) * 600 + 5) * 3;  // pixel (5, 7)
  EXPECT_EQ(uint8_t(samples[px]), 5);
  EXPECT_EQ(uint8_t(samples[px + 1]), 7);
  EXPECT_EQ(uint8_t(samples[px + 2]), 12);

  // Cross-reference table: 3n + 4 rows, each offset pointing at its object.
  const size_t xref = pdf.rfind("\nxref\n0 10\n");
  ASSERT_NE(xref, std::string::npos);
  for (int n = 1; n < 10; ++n) {
    // The searched text is 11 characters long, so row 0 starts at xref + 11. A row takes exactly
    // 20 bytes and begins with a ten-digit offset; stoul reads it as decimal in spite of the
    // leading zeros.
    const size_t offset = std::stoul(pdf.substr(xref + 11 + size_t(n) * 20, 10));
    EXPECT_EQ(pdf.substr(offset, std::to_string(n).size() + 6), std::to_string(n) + " 0 obj");
  }
  EXPECT_EQ(pdf.substr(xref + 11, 20), "0000000000 65535 f \n");
  // Ten rows of 20 bytes end 200 bytes after the first one starts.
  const std::string tail = pdf.substr(xref + 11 + 200);
  // The match begins at the newline before the keyword, so startxref must name the byte after it,
  // xref + 1.
  EXPECT_EQ(tail, "trailer\n<</Size 10/Root 1 0 R/Info 2 0 R>>\nstartxref\n" +
                      std::to_string(xref + 1) + "\n%%EOF\n");
}

// The canvas draws exactly the box it is given, even when it reaches below the page: 842 - 850
// gives the -8 in the matrix. Shrinking to the page is a separate step, done by
// PlacePictureTopLeft.
TEST(PdfDocumentTest, DrawXObjectWritesTheMatrixWithSixDecimals) {
  PdfDocument doc;
  doc.AddPage();
  doc.AddXObject("Page_0", PdfImage::Create(&doc, Picture(600, 850), true));
  doc.Canvas().DrawXObject(0, 842 - 850, 600, 850, "Page_0");
  core::MemoryStream out;
  doc.SaveToStream(out);
  const std::string pdf(out.Data().begin(), out.Data().end());
  EXPECT_NE(ObjectText(pdf, 5).find("\nstream\nq\n600.000000 0.000000 0.000000 850.000000 "
                                    "0.000000 -8.000000 cm\n/Page_0 Do\nQ\n\nendstream"),
            std::string::npos);
}

TEST(PdfDocumentTest, PlacementShrinksOnlyWhatDoesNotFit) {
  // The smaller of the two ratios, page to picture, sets the scale for both sides, and nothing is
  // enlarged. For 600 × 848, 595 / 600 = 0.9917 is below 842 / 848 = 0.9929, so the width decides;
  // for 100 × 1684 the height halves both sides.
  const struct {
    int32_t w, h;
    double x, y, width, height;
  } cases[] = {{600, 848, 0, 0, 595, 595.0 * 848 / 600},  // wider than 595: width decides
               {300, 400, 0, 442, 300, 400},
               {595, 842, 0, 0, 595, 842},
               {1190, 100, 0, 792, 595, 50},
               {100, 1684, 0, 0, 50, 842}};
  for (const auto& c : cases) {
    const PdfPicturePlacement p = PlacePictureTopLeft(595, 842, c.w, c.h);
    EXPECT_NEAR(p.Width, c.width, 1e-9) << c.w << "x" << c.h;
    EXPECT_NEAR(p.Height, c.height, 1e-9);
    EXPECT_NEAR(p.X, c.x, 1e-9);
    EXPECT_NEAR(p.Y + p.Height, 842, 1e-9);  // always hangs from the top edge
  }
}

TEST(PdfDocumentTest, PaperSizesAndOrientation) {
  PdfDocument doc;
  EXPECT_EQ(doc.DefaultPaperSize(), PdfPaperSize::psA4);
  EXPECT_EQ(doc.AddPage().PageHeight(), 842);
  doc.SetDefaultPaperSize(PdfPaperSize::psLetter);
  // Landscape swaps the measures already chosen, Letter's 612 × 792 becoming 792 × 612, so the
  // paper size is set first.
  doc.SetDefaultPageLandscape(true);
  doc.SetDefaultPageLandscape(true);  // a second time swaps nothing
  PdfPage& page = doc.AddPage();
  EXPECT_EQ(page.PageWidth(), 792);
  EXPECT_EQ(page.PageHeight(), 612);
  EXPECT_TRUE(page.PageLandscape());
  // Turning a page changes that page alone; the document default checked below is still 792 wide.
  page.SetPageLandscape(false);
  EXPECT_EQ(page.PageWidth(), 612);
  doc.SetDefaultPaperSize(PdfPaperSize::psUserDefined);
  EXPECT_EQ(doc.DefaultPageWidth(), 792u);
  // Choosing a named size gives upright measures although landscape was the last orientation set:
  // A3 has the height 1190. Changing one side then keeps the other but turns the size into a
  // user-defined one.
  doc.SetDefaultPaperSize(PdfPaperSize::psA3);
  doc.SetDefaultPageWidth(500);
  EXPECT_EQ(doc.DefaultPaperSize(), PdfPaperSize::psUserDefined);
  EXPECT_EQ(doc.DefaultPageHeight(), 1190u);
  EXPECT_EQ(doc.CodePage(), 1252u);
  EXPECT_EQ(doc.CharSet(), 0);
  EXPECT_EQ(PdfDocument(1251).CharSet(), 204);
}

TEST(PdfDocumentTest, RefusesCallsInTheWrongState) {
  PdfDocument empty;
  core::MemoryStream out;
  // A document without pages cannot be saved. The stream call reports this with an exception,
  // while SaveToFile below turns the same state into a false result.
  ExpectError<PdfInvalidOperation>([&] { empty.SaveToStream(out); }, "GetPage");
  qv::test::TempDir dir;
  const core::String existing = dir.Write(u"old.pdf", "old");
  EXPECT_FALSE(empty.SaveToFile(existing));
  EXPECT_EQ(qv::test::ReadFile(existing), "old");  // a failed save keeps the old file

  PdfDocument doc;
  doc.AddPage();
  doc.AddXObject("Page_0", PdfImage::Create(&doc, Picture(4, 4), true));
  ExpectError<PdfInvalidValue>(
      [&] { doc.AddXObject("Page_0", PdfImage::Create(&doc, Picture(4, 4), true)); },
      "AddXObject: dup name Page_0");
  // The name is new, so the refusal comes from the last argument of Create, which is true in the
  // calls that succeed.
  ExpectError<PdfInvalidOperation>(
      [&] { doc.AddXObject("Page_1", PdfImage::Create(&doc, Picture(4, 4), false)); }, "AddObject");
  ExpectError<PdfInvalidValue>([&] { doc.AddXObject("Bad", MakeRef<PdfXObject>(&doc)); },
                               "AddXObject: invalid TPdfImage Bad");
  ExpectError<PdfInvalidValue>([&] { doc.Canvas().DrawXObject(0, 0, 1, 1, "Nope"); },
                               "DrawXObject: unknown Nope");
  // The result 1 follows Page_0 at 0, which shows that the refused additions above took up no
  // place.
  EXPECT_EQ(
      doc.RegisterXObject(Ref<PdfXObject>(PdfImage::Create(&doc, Picture(2, 2), true)), "Other"),
      1);
  doc.SaveToStreamDirectBegin(out);
  // The refused second call leaves the running save intact, since the End call after it still
  // succeeds. Once ended, the save cannot be ended again.
  ExpectError<PdfInvalidOperation>([&] { doc.SaveToStreamDirectBegin(out); },
                                   "SaveToStreamDirectBegin called twice");
  doc.SaveToStreamDirectEnd();
  ExpectError<PdfInvalidOperation>([&] { doc.SaveToStreamDirectEnd(); }, "SaveToStreamDirectEnd");
  EXPECT_FALSE(doc.SaveToFile(dir.File(u"no/such/folder/x.pdf")));
}

TEST(PdfDocumentTest, PageFlushWritesFinishedStreamsEarly) {
  PdfDocument doc;
  core::MemoryStream out;
  doc.SaveToStreamDirectBegin(out);
  AddPicturePage(doc, Picture(50, 50), "Page_0");
  doc.SaveToStreamDirectPageFlush();
  // A copy is taken here because the same stream goes on growing below.
  const std::string early(out.Data().begin(), out.Data().end());
  // The content stream (5) and the image (6) are out; catalog, info, tree and page wait.
  EXPECT_EQ(early.find("\n1 0 obj\n"), std::string::npos);
  EXPECT_EQ(early.find("\n4 0 obj\n"), std::string::npos);
  EXPECT_NE(early.find("\n5 0 obj\n"), std::string::npos);
  EXPECT_NE(early.find("\n6 0 obj\n"), std::string::npos);
  AddPicturePage(doc, Picture(20, 20), "Page_1");
  doc.SaveToStreamDirectEnd();
  const std::string pdf(out.Data().begin(), out.Data().end());
  // Objects written early and late still form one full set with the usual numbers, so the order in
  // the file may differ from the numbering.
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(ObjectText(pdf, n).empty(), false) << n;
  EXPECT_EQ(ObjectText(pdf, 3), "<</Type/Pages/Kids[4 0 R 7 0 R]/Count 2>>");
}

TEST(PdfDocumentTest, CanvasOperators) {
  PdfDocument doc;
  doc.AddPage();
  PdfCanvas& c = doc.Canvas();
  c.SetDash({}, 0);
  // Operands here have at most two decimals and lose trailing zeros, so 2.004 becomes 2 and -3.333
  // becomes -3.33. The image matrix, with its six decimals, is the exception.
  c.SetDash({3, 1}, 2);
  c.SetLineWidth(0.5);
  c.MoveTo(1, 2.004);
  c.LineTo(-3.333, 4);
  c.CurveToC(1, 2, 3, 4, 5, 6);
  c.Rectangle(10, 20, 30, 40);
  c.Closepath();
  c.ClosePathStroke();
  c.EoFill();
  c.SetLineCap(PdfLineCapStyle::lcRound_End);
  c.SetLineJoin(PdfLineJoinStyle::ljBevelJoin);
  // Red is the low byte of a colour value, so 0x0000FF gives 1 0 0. The CMYK parts on the next
  // line are percentages: 25 becomes 0.25.
  c.SetRGBFillColor(0x0000FF);
  c.SetCMYKStrokeColor(100, 50, 0, 25);
  c.EoClip();
  c.NewPath();
  const std::string expected =
      "[] 0 d\n[3 1 ] 2 d\n0.5 w\n1 2 m\n-3.33 4 l\n1 2 3 4 5 6 c\n10 20 30 40 re\nh\ns\nf*\n"
      "1 J\n2 j\n1 0 0 rg\n1 0.5 0 0.25 K\nW*\nn\n";
  core::MemoryStream out;
  doc.SaveToStream(out);
  const std::string pdf(out.Data().begin(), out.Data().end());
  // These 113 bytes are read back through Inflate, whereas the 75-byte streams of the layout test
  // are compared as they stand.
  EXPECT_EQ(test::Inflate(ObjectText(pdf, 5)), expected);
  EXPECT_THROW(PdfCanvas(nullptr).Page(), PdfInvalidOperation);
}

TEST(PdfDocumentTest, FontTableIsSortedAndSearchedWithoutCase) {
  PdfDocument doc;
  const std::vector<std::string>& fonts = doc.TrueTypeFonts();
  ASSERT_FALSE(fonts.empty());
  for (size_t i = 1; i < fonts.size(); ++i) {
    std::string a = fonts[i - 1], b = fonts[i];
    // toupper is undefined for negative values other than EOF, and char may be signed, hence the
    // cast.
    for (char& ch : a) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    for (char& ch : b) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    // Strictly less, so two names that differ only in case also fail.
    EXPECT_LT(a, b);
  }
  const int32_t index = doc.GetTrueTypeFontIndex("dejavu sans");
  ASSERT_GE(index, 0);
  EXPECT_EQ(fonts[size_t(index)], "DejaVu Sans");
  EXPECT_EQ(doc.GetTrueTypeFontIndex("No Such Family 123"), -1);
  EXPECT_GE(doc.FontFallBackIndex(), -1);
}

TEST(PdfDocumentTest, DatesAreWrittenInUtc) {
  {
    // The program runs with TZ=CET-1 (its test entry's ENV), set before it starts.
    ASSERT_STREQ(std::getenv("TZ"), "CET-1");
    // 2024-03-05 14:30:15 local (UTC+1) is 13:30:15 UTC.
    const double local = 45356 + (14 * 3600 + 30 * 60 + 15) / 86400.0;
    // The number counts days from 30 December 1899, so 45356 is 5 March 2024 and the fraction is
    // local time. POSIX writes zones east of Greenwich with a minus sign, so CET-1 is one hour
    // ahead of UTC.
    EXPECT_EQ(DateTimeToPdfDate(local), "D:20240305133015Z");
    // One second is about 0.0000116 days, so this tolerance is well below a second.
    EXPECT_NEAR(PdfDateToDateTime("D:20240305133015Z"), local, 1e-6);
    EXPECT_EQ(PdfDateToDateTime("D:2024030513301"), 0);  // too short
    // Hour 24 is out of range. Text that cannot be read as a date gives 0 and not an exception.
    EXPECT_EQ(PdfDateToDateTime("D:20240305243015Z"), 0);
    PdfDocument doc;
    doc.Info().SetModDate(local);
    EXPECT_NEAR(doc.Info().ModDate(), local, 1e-6);
    doc.Info().SetTitle(u"Scan \u03a9");
    EXPECT_EQ(doc.Info().Title(), u"Scan \u03a9");
  }
}

}  // namespace
}  // namespace qv::pdf
