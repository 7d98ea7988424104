// Pages rendered at 96 dpi beside pdftoppm -r 96 of the same pages: files LibreOffice
// writes (the fixture, and a flat ODT with text, shapes and gradients converted in the
// test), Ghostscript's from PostScript (standard fonts, shapes, an image, a pattern) and
// object-syntax pages (fill rules, clips, caps, joins, dashes, soft masks, multiply,
// darken, text at 0.5, Type 3). The pixels that differ by more than a fifth of the range,
// a shift of one row allowed, are counted; each fixture has its threshold, and no page may
// come out one flat colour.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>

#include "pdf/render/tests/peer_compare.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

using test::ExpectCloseToPdftoppm;
using test::PeerRenderToolsPresent;

TEST(PeerRender, LibreOfficeFilesBesidePdftoppm) {
  if (!PeerRenderToolsPresent()) QV_PEER_MISSING() << "pdftoppm is not installed";
  const qv::test::TempDir dir;
  const std::string fixture = test::LibreOfficeFixture();
  for (int page = 0; page < 3; ++page) ExpectCloseToPdftoppm(dir, "fixture", fixture, page, 0.04);
  if (qv::test::FindProgram("soffice").empty()) return;
  dir.Write(
      u"drawing.fodt",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
      "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
      "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
      "office:version=\"1.3\" office:mimetype=\"application/vnd.oasis.opendocument.text\">"
      "<office:styles><draw:gradient draw:name=\"g\" draw:style=\"linear\" "
      "draw:start-color=\"#ff0000\" draw:end-color=\"#0000ff\" draw:angle=\"0\"/>"
      "<draw:gradient draw:name=\"r\" draw:style=\"radial\" draw:start-color=\"#ffff00\" "
      "draw:end-color=\"#008000\"/></office:styles>"
      "<office:automatic-styles>"
      "<style:style style:name=\"s1\" style:family=\"graphic\"><style:graphic-properties "
      "draw:fill=\"gradient\" draw:fill-gradient-name=\"g\" svg:stroke-color=\"#000000\" "
      "draw:stroke=\"solid\" svg:stroke-width=\"0.1cm\"/></style:style>"
      "<style:style style:name=\"s2\" style:family=\"graphic\"><style:graphic-properties "
      "draw:fill=\"gradient\" draw:fill-gradient-name=\"r\" draw:stroke=\"dash\"/></style:style>"
      "<style:style style:name=\"p1\" style:family=\"paragraph\"><style:text-properties "
      "style:font-name=\"Liberation Serif\" fo:font-size=\"14pt\"/></style:style>"
      "</office:automatic-styles><office:body><office:text>"
      "<text:p text:style-name=\"p1\">Shapes and gradients drawn by LibreOffice, with some "
      "serif text that wraps over more than one line of the page to show the glyphs.</text:p>"
      "<text:p><draw:rect draw:style-name=\"s1\" text:anchor-type=\"paragraph\" "
      "svg:width=\"8cm\" svg:height=\"3cm\" svg:x=\"1cm\" svg:y=\"1cm\"/>"
      "<draw:ellipse draw:style-name=\"s2\" text:anchor-type=\"paragraph\" svg:width=\"5cm\" "
      "svg:height=\"5cm\" svg:x=\"10cm\" svg:y=\"1cm\"/></text:p>"
      "</office:text></office:body></office:document>");
  std::string log;
  ASSERT_EQ(qv::test::RunProgram(
                {"soffice", "-env:UserInstallation=file://" + core::U8(dir.File(u"profile")),
                 "--headless", "--convert-to", "pdf", "--outdir", core::U8(dir.Path()),
                 core::U8(dir.File(u"drawing.fodt"))},
                log),
            0)
      << log;
  ExpectCloseToPdftoppm(dir, "drawing", qv::test::ReadFile(dir.File(u"drawing.pdf")), 0, 0.01);
}

TEST(PeerRender, GhostscriptFilesBesidePdftoppm) {
  if (!PeerRenderToolsPresent() || qv::test::FindProgram("ps2pdf").empty())
    QV_PEER_MISSING() << "pdftoppm or ps2pdf is not installed";
  const qv::test::TempDir dir;
  dir.Write(u"page.ps",
            "%!PS\n/Helvetica findfont 18 scalefont setfont 72 720 moveto (Ghostscript: "
            "Helvetica) show\n/Times-Bold findfont 18 scalefont setfont 72 690 moveto "
            "(Times bold and) show /Courier findfont 18 scalefont setfont ( Courier) show\n"
            "0.2 0.4 0.8 setrgbcolor 72 500 200 120 rectfill\n"
            "0 setgray 6 setlinewidth 1 setlinejoin 300 500 moveto 400 620 lineto 500 500 lineto "
            "stroke\n"
            "gsave 72 300 translate 160 120 scale 4 3 8 [4 0 0 -3 0 3] "
            "{<00ff80ff00804040c0c0ff20>} image grestore\n"
            "<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 20 20] /XStep 20 /YStep 20 "
            "/PaintProc { pop 1 0 0 setrgbcolor 0 0 10 10 rectfill } >> matrix makepattern "
            "setpattern 300 300 200 120 rectfill\n"
            "gsave 72 80 200 100 rectclip << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [72 "
            "100 272 100] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 1 0] /C1 [0 0.5 0] /N "
            "1 >> >> shfill grestore\n"
            "showpage\n");
  std::string log;
  ASSERT_EQ(qv::test::RunProgram(
                {"ps2pdf", core::U8(dir.File(u"page.ps")), core::U8(dir.File(u"page.pdf"))}, log),
            0)
      << log;
  // The 4 × 3 image is magnified smoothly here, in blocks by pdftoppm: about 1.6 % of the
  // page.
  ExpectCloseToPdftoppm(dir, "ghostscript", qv::test::ReadFile(dir.File(u"page.pdf")), 0, 0.025);
}

TEST(PeerRender, ObjectSyntaxPagesBesidePdftoppm) {
  if (!PeerRenderToolsPresent()) QV_PEER_MISSING() << "pdftoppm is not installed";
  const qv::test::TempDir dir;
  const std::string helvetica =
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
  const std::map<int, std::string> objects = {
      {5, helvetica},
      {6, test::StreamBody("/Type /XObject /Subtype /Form /BBox [0 0 300 300] /Group << /S "
                           "/Transparency /CS /DeviceGray >>",
                           "1 g 0 0 150 300 re f 0.5 g 150 0 150 150 re f")},
      {7, "<< /Type /Mask /S /Luminosity /G 6 0 R >>"},
      {8,
       "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 10 10] /FontMatrix [0.1 0 0 0.1 0 0] "
       "/CharProcs << /box 9 0 R >> /Encoding << /Type /Encoding /Differences [65 /box] >> "
       "/FirstChar 65 /LastChar 65 /Widths [12] >>"},
      {9, test::StreamBody("", "12 0 0 0 10 10 d1 0 0 10 10 re f")},
      {10, "<< /Type /Font /Subtype /Type1 /BaseFont /Symbol >>"},
      {11, "<< /Type /Font /Subtype /Type1 /BaseFont /ZapfDingbats >>"},
      {12, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"},
      {13, "<< /Type /Font /Subtype /Type1 /BaseFont /Times-Bold >>"},
      {14,
       "<< /Type /Font /Subtype /Type0 /BaseFont /Ryumin-Light /Encoding /90ms-RKSJ-H "
       "/DescendantFonts [15 0 R] >>"},
      {15,
       "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Ryumin-Light /CIDSystemInfo << "
       "/Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> /FontDescriptor << /Type "
       "/FontDescriptor /FontName /Ryumin-Light /Flags 4 /FontBBox [0 -140 1000 880] "
       "/ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 >> /DW 1000 >>"},
  };
  const std::string resources =
      "/Font << /F1 5 0 R /T3 8 0 R /S 10 0 R /Z 11 0 R /C 12 0 R /B 13 0 R /J 14 0 R >> "
      "/ExtGState << /M << "
      "/BM /Multiply >> /D << /BM /Darken "
      ">> /H << /ca 0.5 >> /L << /SMask 7 0 R >> >>";
  struct Fixture {
    const char* Name;
    std::string Content;
    double Threshold;
  };
  const Fixture fixtures[] = {
      {"rules",
       "0 0 1 rg 20 20 260 260 re 80 80 140 140 re f 1 0 0 rg 20 20 m 150 280 l 280 20 l "
       "20 180 l 280 180 l h f*",
       0.01},
      {"clips",
       "q 150 150 100 0 360 arc h W n 0 0.6 0 rg 0 0 300 300 re f Q q 0 0 150 300 re W n "
       "0.8 0 0 rg 100 100 100 100 re f Q",
       0.01},
      {"strokes",
       "10 w 0 J 0 j 30 250 m 120 250 l 120 200 l S 1 J 1 j 160 250 m 250 250 l 250 "
       "200 l S 2 J 2 j 30 150 m 120 150 l 70 100 l S 4 w [12 6] 3 d 0 J 160 130 m 280 "
       "130 l S 3 w [0 8] 0 d 1 J 30 50 m 280 50 l S",
       0.01},
      {"masks", "/L gs 0 0 1 rg 0 0 300 300 re f", 0.01},
      {"blends",
       "0.9 0.6 0.2 rg 0 0 300 300 re f /M gs 0.2 0.5 1 rg 40 40 100 200 re f /D gs "
       "0.5 0.9 0.5 rg 160 40 100 200 re f",
       0.01},
      {"text",
       "BT /F1 36 Tf 20 200 Td (Hello, PDF) Tj ET /H gs BT /F1 60 Tf 0 0 1 rg 20 80 Td "
       "(WWWW) Tj ET BT /T3 100 Tf 200 20 Td (AA) Tj ET",
       0.03},
      // The standard 14 faces not embedded: Symbol and Dingbats in their own encodings.
      {"standard14",
       "BT /S 36 Tf 20 240 Td (abgdpS\245) Tj /Z 36 Tf 0 -60 Td (3456nu\254) Tj /C 30 Tf "
       "0 -60 Td (Courier) Tj /B 30 Tf 0 -60 Td (Times Bold) Tj ET",
       0.01},
      // A CJK font not embedded, its codes through a predefined CMap.
      {"cjk", "BT /J 40 Tf 20 200 Td <93fa967b8cea> Tj 0 -60 Td <82a082a282a4> Tj ET", 0.03},
  };
  for (const Fixture& f : fixtures)
    ExpectCloseToPdftoppm(
        dir, f.Name, test::RenderPageFile(f.Content, resources, objects, 300, 300), 0, f.Threshold);

  // Transfer functions, the sixteen blend modes in a table of cells, function-based and
  // mesh shadings, clipping text and a mask set before a new matrix.
  std::string table;
  for (int i = 0; i < 16; ++i) {
    const std::string x = std::to_string(i % 4 * 25), y = std::to_string(i / 4 * 25);
    table += "q 1 0 0 1 " + x + " " + y + " cm 0.9 0.6 0.2 rg 0 0 25 25 re f 0.2 0.3 0.8 rg 0 0 " +
             "12 25 re f /BM" + std::to_string(i) + " gs 0.3 0.7 0.9 rg 4 4 17 17 re f Q ";
  }
  std::map<int, std::string> fidelity = test::FidelityObjects();
  fidelity[5] = helvetica;
  const std::string fidelityResources = test::FidelityResources() + " /Font << /F1 5 0 R >>";
  const Fixture more[] = {
      {"transfer",
       "q /Inv gs 0.2 0.4 0.8 rg 0 0 50 100 re f 50 0 0 50 50 0 cm /I Do Q q /Inv4 gs 0.9 0.2 0.1 "
       "rg 50 50 50 50 re f Q",
       0.02},
      // pdftoppm composites hue and saturation with the roles of the colours exchanged
      // (the drawn colour's saturation or hue kept, the backdrop's luminosity): those two
      // cells differ.
      {"blendmodes", table, 0.06},
      {"shadings",
       "q 0.5 0 0 0.5 0 0 cm /Fn sh Q q 0.5 0 0 0.5 50 0 cm /Tri sh Q q 0.5 0 0 0.5 0 50 cm /Coons "
       "sh Q q 0.5 0 0 0.5 50 50 cm /Lat sh Q",
       0.02},
      {"cliptext", "BT /F1 40 Tf 7 Tr 5 30 Td (Clip) Tj ET 0 0 1 rg 0 0 100 100 re f", 0.03},
      {"maskplace", "1 0 0 1 50 0 cm /L gs q 1 0 0 1 -50 0 cm 0 0 1 rg 0 0 100 100 re f Q", 0.01},
  };
  for (const Fixture& f : more)
    ExpectCloseToPdftoppm(dir, f.Name, test::RenderPageFile(f.Content, fidelityResources, fidelity),
                          0, f.Threshold);
}

}  // namespace
}  // namespace qv::pdf
