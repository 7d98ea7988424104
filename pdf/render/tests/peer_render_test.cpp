// Pages rendered at 96 dpi beside pdftoppm -r 96 of the same pages: files LibreOffice
// writes (the fixture, and a flat ODT with text, shapes and gradients converted in the
// test), Ghostscript's from PostScript (standard fonts, shapes, an image, a pattern) and
// object-syntax pages (fill rules, clips, caps, joins, dashes, soft masks, multiply,
// darken, text at 0.5, Type 3). The pixels that differ by more than a fifth of the range,
// a shift of one row allowed, are counted; each fixture has its threshold, and no page may
// come out one flat colour.
#include <gtest/gtest.h>

#include <jpeglib.h>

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

// A JP2 box: its length, type and contents.
std::string Jp2Box(const char* type, const std::string& contents) {
  std::string box;
  const uint32_t length = static_cast<uint32_t>(8 + contents.size());
  for (int k = 3; k >= 0; --k) box += static_cast<char>(length >> (8 * k));
  return box + type + contents;
}

std::string Jp2BigEndian(uint32_t value, int bytes) {
  std::string out;
  for (int k = bytes - 1; k >= 0; --k) out += static_cast<char>(value >> (8 * k));
  return out;
}

// A JP2 file around opj_compress's codestream of the planar samples, with the colour
// space (16 sRGB, 17 gray) and further header boxes (channel definitions, a palette).
std::string Jp2OfSamples(const qv::test::TempDir& dir, const std::string& name,
                         const std::string& planar, int width, int height, int components,
                         uint32_t colourSpace, const std::string& boxes) {
  const std::string raw = core::U8(dir.Write(core::U16(name + ".raw"), planar));
  const std::string j2k = core::U8(dir.File(core::U16(name + ".j2k")));
  std::string log;
  EXPECT_EQ(qv::test::RunProgram({"opj_compress", "-i", raw, "-o", j2k, "-F",
                                  std::to_string(width) + "," + std::to_string(height) + "," +
                                      std::to_string(components) + ",8,u"},
                                 log),
            0)
      << log;
  const std::string header =
      Jp2Box("ihdr", Jp2BigEndian(uint32_t(height), 4) + Jp2BigEndian(uint32_t(width), 4) +
                         Jp2BigEndian(uint32_t(components), 2) +
                         std::string("\x07\x07\x00\x00", 4)) +
      Jp2Box("colr", std::string("\x01\x00\x00", 3) + Jp2BigEndian(colourSpace, 4)) + boxes;
  return std::string("\x00\x00\x00\x0CjP  \r\n\x87\n", 12) +
         Jp2Box("ftyp", "jp2 " + Jp2BigEndian(0, 4) + "jp2 ") + Jp2Box("jp2h", header) +
         Jp2Box("jp2c", qv::test::ReadFile(core::U16(j2k)));
}

// Channel definitions: the colour channels 1 to n in order, the last channel opacity.
std::string Jp2ColourAndOpacity(int channels) {
  std::string entries = Jp2BigEndian(uint32_t(channels), 2);
  for (int c = 0; c < channels; ++c)
    entries += Jp2BigEndian(uint32_t(c), 2) + Jp2BigEndian(c + 1 == channels ? 1 : 0, 2) +
               Jp2BigEndian(c + 1 == channels ? 0 : uint32_t(c + 1), 2);
  return Jp2Box("cdef", entries);
}

std::string JpxPagePdf(const std::string& entries, const std::string& jp2) {
  return test::RenderPageFile(
      "q 64 0 0 48 0 0 cm /Im Do Q", "/XObject << /Im 5 0 R >>",
      {{5, test::StreamBody(
               "/Type /XObject /Subtype /Image /Width 64 /Height 48 /Filter /JPXDecode " + entries,
               jp2)}},
      64, 48);
}

TEST(PeerRender, Jpeg2000PalettesChannelsAndAlpha) {
  if (!PeerRenderToolsPresent() || qv::test::FindProgram("opj_compress").empty())
    QV_PEER_MISSING() << "pdftoppm or opj_compress is not installed";
  const qv::test::TempDir dir;
  const int w = 64, h = 48;
  // Planar samples: a red-green ramp, blue 128, and opacity rising to the right; gray
  // falling downwards; palette indices in four blocks.
  std::string rgba, gray, indices;
  for (int c = 0; c < 4; ++c)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        rgba += static_cast<char>(c == 0 ? x * 4 : c == 1 ? y * 5 : c == 2 ? 128 : x * 4);
  for (int c = 0; c < 2; ++c)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) gray += static_cast<char>(c == 0 ? 240 - y * 4 : x * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) indices += static_cast<char>((x / 16 + y / 24 * 2) % 4);
  const std::string colours("\xFF\x00\x00\x00\xA0\x00\x00\x00\xFF\xF0\xC8\x00", 12);
  const std::string palette =
      Jp2Box("pclr", Jp2BigEndian(4, 2) + std::string("\x03\x07\x07\x07", 4) + colours) +
      Jp2Box("cmap", std::string("\x00\x00\x01\x00\x00\x00\x01\x01\x00\x00\x01\x02", 12));
  const std::string rgbaJp2 = Jp2OfSamples(dir, "rgba", rgba, w, h, 4, 16, Jp2ColourAndOpacity(4));
  const std::string grayJp2 = Jp2OfSamples(dir, "gray", gray, w, h, 2, 17, Jp2ColourAndOpacity(2));
  const std::string paletteJp2 = Jp2OfSamples(dir, "palette", indices, w, h, 1, 16, palette);

  // Beside pdftoppm: the palette applied; under an Indexed space the image's own palette
  // (black, white, gray, magenta) instead; opacity channels ignored without SMaskInData.
  ExpectCloseToPdftoppm(dir, "jpx-palette", JpxPagePdf("", paletteJp2), 0, 0.03);
  ExpectCloseToPdftoppm(
      dir, "jpx-indexed",
      JpxPagePdf("/ColorSpace [/Indexed /DeviceRGB 3 <000000FFFFFF808080FF00FF>]", paletteJp2), 0,
      0.02);
  ExpectCloseToPdftoppm(dir, "jpx-rgb-opacity-ignored", JpxPagePdf("", rgbaJp2), 0, 0.02);
  ExpectCloseToPdftoppm(dir, "jpx-gray-opacity-ignored", JpxPagePdf("", grayJp2), 0, 0.02);

  // With SMaskInData the opacity channel masks the image (pdftoppm draws stripes here):
  // against the samples composed over white.
  for (const bool isGray : {false, true}) {
    const auto page = test::RenderFile(JpxPagePdf("/SMaskInData 1", isGray ? grayJp2 : rgbaJp2), 1);
    int64_t differing = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int a = x * 4;
        const int r = isGray ? 240 - y * 4 : x * 4, g = isGray ? r : y * 5, b = isGray ? r : 128;
        const uint32_t p = page->Pixels.Pixel(x, y);
        const int expected[3] = {r, g, b};
        for (int c = 0; c < 3; ++c) {
          const int want = (expected[c] * a + 255 * (255 - a)) / 255;
          const int got = int((p >> (16 - 8 * c)) & 0xFF);
          if (std::abs(got - want) > 24) {
            ++differing;
            break;
          }
        }
      }
    EXPECT_LE(differing, w * h / 50) << (isGray ? "gray" : "rgb") << " with opacity";
  }
}

// A gray ICC profile whose tone curve is linear.
std::string LinearGrayProfile() {
  const auto u32 = [](uint32_t v) { return Jp2BigEndian(v, 4); };
  const auto s15 = [&](double v) { return u32(static_cast<uint32_t>(std::lround(v * 65536))); };
  const std::string whitePoint = s15(0.9642) + s15(1.0) + s15(0.8249);
  const std::string wtpt = std::string("XYZ ") + u32(0) + whitePoint;
  const std::string ktrc =
      std::string("curv") + u32(0) + u32(1) + std::string("\x01\x00\x00\x00", 4);
  const uint32_t tagsAt = 128 + 4 + 24;
  const std::string table = "wtpt" + u32(tagsAt) + u32(uint32_t(wtpt.size())) + "kTRC" +
                            u32(tagsAt + uint32_t(wtpt.size())) + u32(uint32_t(ktrc.size()));
  const uint32_t size = tagsAt + uint32_t(wtpt.size() + ktrc.size());
  std::string header = u32(size) + "none" + u32(0x02100000) + "mntrGRAYXYZ " +
                       std::string(12, '\0') + "acsp" + std::string(28, '\0') + whitePoint;
  header.resize(128, '\0');
  return header + u32(2) + table + wtpt + ktrc;
}

// Pages of colour spaces, blend modes, tiling phases, shadings, images, annotations
// without appearances and optional content, each beside pdftoppm.
TEST(PeerRender, ColourImagesLayersAndAnnotationsBesidePdftoppm) {
  if (!PeerRenderToolsPresent()) QV_PEER_MISSING() << "pdftoppm is not installed";
  const qv::test::TempDir dir;
  struct PageFixture {
    const char* Name;
    std::string Content;
    std::string Resources;
    std::map<int, std::string> Extra;
    double Threshold;
  };
  const std::string d65 = "/WhitePoint [0.9505 1 1.089]";
  const std::string calibrated =
      "/ColorSpace << /CR [/CalRGB << " + d65 + " /Gamma [2.2 2.2 2.2] >>] /CM [/CalRGB << " + d65 +
      " /Gamma [1.8 1.8 1.8] /Matrix [0.4124 0.2126 0.0193 0.3576 0.7152 0.1192 0.1805 0.0722 "
      "0.9505] >>] /CG [/CalGray << " +
      d65 + " /Gamma 2.2 >>] /IL [/Indexed [/Lab << " + d65 +
      " /Range [-128 127 -128 127] >>] 3 <C8C880 643CC8 E68014 328080>] >>";
  // An Indexed image over Lab whose Decode array runs backwards.
  const std::string labImage = test::StreamBody(
      "/Type /XObject /Subtype /Image /Width 4 /Height 1 /BitsPerComponent 2 /Decode [3 0] "
      "/ColorSpace [/Indexed [/Lab << " +
          d65 +
          " /Range [-128 127 -128 127] >>] 3 "
          "<C8C880 643CC8 E68014 328080>]",
      std::string("\x1B", 1));
  const std::string stripes = test::StreamBody(
      "/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] /XStep 15 "
      "/YStep 12 /Matrix [1 0 0 1 5 2] /Resources << >>",
      "1 0 0 rg 0 0 10 5 re f 0 0 1 rg 0 5 10 5 re f");
  const std::string checker = test::StreamBody(
      "/Type /XObject /Subtype /Image /Width 8 /Height 8 /ImageMask true /BitsPerComponent 1 "
      "/Decode [1 0]",
      std::string("\xF0\xF0\xF0\xF0\x0F\x0F\x0F\x0F", 8));
  const std::string blocks = test::StreamBody(
      "/Type /XObject /Subtype /Image /Width 4 /Height 4 /BitsPerComponent 8 /ColorSpace "
      "/DeviceRGB /Interpolate false",
      std::string("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF\xFF\xFF\x00"
                  "\x00\xFF\x00\x00\x00\xFF\xFF\xFF\x00\xFF\x00\x00"
                  "\x00\x00\xFF\xFF\xFF\x00\xFF\x00\x00\x00\xFF\x00"
                  "\xFF\xFF\x00\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF",
                  48));
  const std::string shadings =
      "/Shading << /R << /ShadingType 3 /ColorSpace /DeviceRGB /Coords [30 40 5 60 50 30] "
      "/Extend [true true] /Function << /FunctionType 2 /Domain [0 1] /C0 [1 1 0] /C1 [0 0.5 1] "
      "/N 1 >> >> /A << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function << "
      "/FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >> >>";
  const PageFixture fixtures[] = {
      {"calibrated",
       "/CR cs 0.5 0.5 0.5 sc 0 0 25 50 re f 0.8 0.3 0.1 sc 0 50 25 50 re f /CM cs 0.5 0.5 0.5 "
       "sc 25 0 25 50 re f 0.2 0.6 0.9 sc 25 50 25 50 re f /CG cs 0.5 sc 50 0 25 50 re f 0.2 sc "
       "50 50 25 50 re f /IL cs 1 sc 75 0 25 50 re f 2 sc 75 50 25 50 re f",
       calibrated,
       {},
       0.02},
      {"indexed-lab-image",
       "q 100 0 0 100 0 0 cm /I Do Q",
       "/XObject << /I 5 0 R >>",
       {{5, labImage}},
       0.02},
      // Difference and (from an array whose first mode is unknown) Multiply in a group.
      {"difference-group",
       "0.9 0.5 0.2 rg 0 0 50 100 re f /G Do",
       "/XObject << /G 5 0 R >>",
       {{5, test::StreamBody("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /Group << /S "
                             "/Transparency >> /Resources << /ExtGState << /D << /BM /Difference "
                             ">> /M << /BM [/Unknown /Multiply] >> >> >>",
                             "0.2 0.4 1 rg 0 0 100 100 re f /D gs 1 1 0 rg 20 20 60 30 re f /M "
                             "gs 0 1 0 rg 20 60 60 30 re f")}},
       0.03},
      // Cells of 10 at steps of 15 by 12 (13 1/3 and 20 by 16 pixels), moved by the matrix,
      // and scaled.
      {"tiling-phase",
       "/Pattern cs /P scn 0 0 100 100 re f",
       "/Pattern << /P 5 0 R >>",
       {{5, stripes}},
       0.01},
      {"tiling-scaled",
       "/Pattern cs /P scn 0 0 100 100 re f",
       "/Pattern << /P 5 0 R >>",
       {{5, test::StreamBody("/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 "
                             "0 10 10] /XStep 15 /YStep 12 /Matrix [1.5 0 0 0.75 3 1] /Resources "
                             "<< >>",
                             "1 0 0 rg 0 0 10 5 re f 0 0 1 rg 0 5 10 5 re f")}},
       0.01},
      {"stencil-pattern",
       "/Pattern cs /P scn q 100 0 0 100 0 0 cm /M Do Q",
       "/Pattern << /P 5 0 R >> /XObject << /M 6 0 R >>",
       {{5, stripes}, {6, checker}},
       0.04},
      {"shadings", "/R sh q 20 20 40 40 re W n /A sh Q", shadings, {}, 0.03},
      {"no-interpolation",
       "q 100 0 0 100 0 0 cm /I Do Q",
       "/XObject << /I 5 0 R >>",
       {{5, blocks}},
       0.02},
  };
  for (const PageFixture& f : fixtures)
    ExpectCloseToPdftoppm(dir, f.Name, test::RenderPageFile(f.Content, f.Resources, f.Extra), 0,
                          f.Threshold);

  // The cells turned a quarter and filled under a moved matrix, which moves no cell.
  // pdftoppm smooths the edges of turned tiles that it keeps sharp unturned, so it draws the
  // cells as the rectangles they are, which both fill alike.
  std::string cells = "7 3 90 90 re W n ";
  for (int i = -1; i < 8; ++i)
    for (int j = -1; j < 9; ++j) {
      const std::string x = std::to_string(90 - 12 * j), y = std::to_string(3 + 15 * i);
      cells += "1 0 0 rg " + x + " " + y + " 5 10 re f 0 0 1 rg " + std::to_string(85 - 12 * j) +
               " " + y + " 5 10 re f ";
    }
  const std::string turnedCells = test::RenderPageFile(cells, "", {});
  ExpectCloseToPdftoppm(
      dir, "tiling-turned",
      test::RenderPageFile(
          "q 1 0 0 1 7 3 cm /Pattern cs /P scn 0 0 90 90 re f Q", "/Pattern << /P 5 0 R >>",
          {{5, test::StreamBody("/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox "
                                "[0 0 10 10] /XStep 15 /YStep 12 /Matrix [0 1 -1 0 95 3] "
                                "/Resources << >>",
                                "1 0 0 rg 0 0 10 5 re f 0 0 1 rg 0 5 10 5 re f")}}),
      0, 0.01, &turnedCells);

  // The linear gray profile: its mid-gray is lighter than DeviceGray's.
  const std::string profile = LinearGrayProfile();
  ExpectCloseToPdftoppm(
      dir, "icc-gray-linear",
      test::RenderPageFile("/Gray1 cs 0.5 sc 0 0 50 100 re f 0.25 sc 50 0 50 100 re f",
                           "/ColorSpace << /Gray1 [/ICCBased 5 0 R] >>",
                           {{5, test::StreamBody("/N 1", profile)}}),
      0, 0.02);

  // A JPEG of four flat quarters with a colour-key mask on its darkest one, and a gray
  // ICC-based image under a soft mask.
  platform::imaging::Bitmap quarters(16, 16, 0xFFFFFFFF);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x)
      quarters.SetPixel(
          x, y, x < 8 ? (y < 8 ? 0xFF202020 : 0xFFE03030) : (y < 8 ? 0xFF30C030 : 0xFF3030E0));
  const std::vector<uint8_t> jpeg = platform::imaging::EncodeJpeg(quarters, 95);
  std::string ramp;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ramp += static_cast<char>(x * 32);
  std::string disc;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      disc += static_cast<char>((x - 3.5) * (x - 3.5) + (y - 3.5) * (y - 3.5) < 12 ? 255 : 0);
  const std::map<int, std::string> masked = {
      {5, test::StreamBody("/Type /XObject /Subtype /Image /Width 16 /Height 16 /BitsPerComponent "
                           "8 /ColorSpace /DeviceRGB /Filter /DCTDecode /Mask [0 60 0 60 0 60]",
                           std::string(jpeg.begin(), jpeg.end()))},
      {6, test::StreamBody("/Type /XObject /Subtype /Image /Width 8 /Height 8 /BitsPerComponent 8 "
                           "/ColorSpace [/ICCBased 7 0 R] /SMask 8 0 R",
                           ramp)},
      {7, test::StreamBody("/N 1", "not a profile the renderers read")},
      {8, test::StreamBody("/Type /XObject /Subtype /Image /Width 8 /Height 8 /BitsPerComponent 8 "
                           "/ColorSpace /DeviceGray",
                           disc)}};
  ExpectCloseToPdftoppm(dir, "masked-images",
                        test::RenderPageFile("0 0 1 rg 0 0 100 100 re f q 50 0 0 100 0 0 cm /J Do "
                                             "Q q 50 0 0 100 50 0 cm /C Do Q",
                                             "/XObject << /J 5 0 R /C 6 0 R >>", masked),
                        0, 0.04);

  // Annotations without appearances: a link's border in its colour and width, a highlight
  // multiplied over the black text under it, a note's icon.
  std::map<int, std::string> annotations = {
      {3,
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents 4 0 R /Annots [20 0 R "
       "21 0 R 22 0 R] >>"},
      {20, "<< /Type /Annot /Subtype /Link /Rect [10 10 60 40] /Border [0 0 3] /C [1 0 0] >>"},
      {21,
       "<< /Type /Annot /Subtype /Highlight /Rect [10 60 90 80] /QuadPoints [10 80 90 80 10 "
       "60 90 60] /C [1 1 0] >>"},
      {22, "<< /Type /Annot /Subtype /Text /Rect [70 10 90 30] /C [0 0 1] >>"}};
  // The note icons' artwork and the highlight's rounded ends (poppler draws them past the
  // rectangle) differ.
  ExpectCloseToPdftoppm(dir, "annotations",
                        test::RenderPageFile("0 g 15 64 70 12 re f", "", annotations), 0, 0.09);

  // Optional content: a group the configuration turns off, membership dictionaries by
  // policy and by expression, a form in the hidden group.
  std::map<int, std::string> layers = {
      {1,
       "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [10 0 R 11 0 R 12 0 R] /D << "
       "/OFF [11 0 R] /AS [<< /Event /View /OCGs [12 0 R] /Category [/View] >> << /Event "
       "/Print /OCGs [12 0 R] /Category [/Print] >>] >> >> >>"},
      {10, "<< /Type /OCG /Name (On) >>"},
      {11, "<< /Type /OCG /Name (Off) >>"},
      {12,
       "<< /Type /OCG /Name (Print only) /Usage << /View << /ViewState /OFF >> /Print << "
       "/PrintState /ON >> >> >>"},
      {13, "<< /Type /OCMD /VE [/And 10 0 R [/Not 11 0 R]] >>"},
      {14, "<< /Type /OCMD /OCGs [10 0 R 11 0 R] /P /AllOn >>"},
      {15, test::StreamBody("/Type /XObject /Subtype /Form /BBox [0 0 100 100] /OC 11 0 R",
                            "0 0.6 0 rg 10 10 80 80 re f")}};
  const std::string layerPage = test::RenderPageFile(
      "/OC /L1 BDC 1 0 0 rg 0 0 50 50 re f EMC /OC /L2 BDC 0 0 1 rg 50 0 50 50 re f EMC /OC /M1 "
      "BDC 1 0 1 rg 50 50 25 50 re f EMC /OC /M2 BDC 0 0 0 rg 75 50 25 50 re f EMC /F Do",
      "/Properties << /L1 10 0 R /L2 11 0 R /L3 12 0 R /M1 13 0 R /M2 14 0 R >> /XObject << /F "
      "15 0 R >>",
      layers);
  ExpectCloseToPdftoppm(dir, "layers", layerPage, 0, 0.02);
  // The print-only group: hidden on screen, drawn in print.
  const std::string printOnly = test::RenderPageFile("/OC /L3 BDC 0 1 1 rg 0 0 100 100 re f EMC",
                                                     "/Properties << /L3 12 0 R >>", layers);
  for (const bool printing : {false, true}) {
    PDFDocument document;
    test::LoadBytes(document, printOnly);
    platform::graphics::ArgbImageCanvas canvas(100, 100, 0xFFFFFFFF);
    PDFRenderParameters parameters;
    parameters.Canvas = &canvas;
    parameters.Rect = {0, 0, 100, 100};
    PDFGraphicsDevice device;
    device.SetPrinting(printing);
    device.Render(*document.Pages().GetPage(0), parameters);
    EXPECT_EQ(canvas.ToBitmap().Pixel(50, 50) & 0xFFFFFF, printing ? 0x00FFFFu : 0xFFFFFFu)
        << (printing ? "print" : "screen");
  }
}

// A four-component JPEG of the samples (4 bytes a pixel, kept as given), with or without
// the Adobe segment.
std::string CmykJpeg(const std::vector<uint8_t>& samples, int width, int height, bool adobe) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* bytes = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &bytes, &size);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 4;
  info.in_color_space = JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_set_colorspace(&info, JCS_CMYK);
  info.write_Adobe_marker = adobe ? TRUE : FALSE;
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  for (int y = 0; y < height; ++y) {
    auto* row = const_cast<JSAMPLE*>(samples.data() + size_t(y) * width * 4);
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  std::string jpeg(reinterpret_cast<const char*>(bytes), size);
  jpeg_destroy_compress(&info);
  std::free(bytes);
  return jpeg;
}

// CMYK JPEGs: one without the Adobe segment stores its inks as they are, Adobe's store
// them inverted (as Photoshop writes them), and a Decode array of [1 0] for each ink
// undoes that inversion. Beside pdftoppm, which takes the samples as the inks whatever the
// segment says, so Adobe's file without a Decode array is drawn by it with the array.
TEST(PeerRender, CmykJpegsBesidePdftoppm) {
  if (!PeerRenderToolsPresent()) QV_PEER_MISSING() << "pdftoppm is not installed";
  const qv::test::TempDir dir;
  const int w = 32, h = 32;
  // Quarters of cyan, magenta with some black, yellow with some magenta, and a ramp of all
  // four inks.
  std::vector<uint8_t> inks;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int quarter = (x >= 16) + 2 * (y >= 16);
      uint8_t c[4] = {0, 0, 0, 0};
      if (quarter == 0) c[0] = 204;
      if (quarter == 1) c[1] = 230, c[3] = 40;
      if (quarter == 2) c[2] = 255, c[1] = 60;
      if (quarter == 3) c[0] = c[1] = c[2] = c[3] = static_cast<uint8_t>(x * 6);
      inks.insert(inks.end(), c, c + 4);
    }
  std::vector<uint8_t> inverted(inks);
  for (uint8_t& v : inverted) v = static_cast<uint8_t>(255 - v);
  const auto page = [&](const std::string& jpeg, const std::string& entries) {
    return test::RenderPageFile(
        "q 100 0 0 100 0 0 cm /I Do Q", "/XObject << /I 5 0 R >>",
        {{5, test::StreamBody("/Type /XObject /Subtype /Image /Width 32 /Height 32 "
                              "/BitsPerComponent 8 /ColorSpace /DeviceCMYK /Filter /DCTDecode " +
                                  entries,
                              jpeg)}});
  };
  const std::string adobe = CmykJpeg(inverted, w, h, true);
  const std::string undone = page(adobe, "/Decode [1 0 1 0 1 0 1 0]");
  ExpectCloseToPdftoppm(dir, "cmyk-plain", page(CmykJpeg(inks, w, h, false), ""), 0, 0.02);
  ExpectCloseToPdftoppm(dir, "cmyk-adobe-decode", undone, 0, 0.02);
  ExpectCloseToPdftoppm(dir, "cmyk-adobe", page(adobe, ""), 0, 0.02, &undone);
}

// The twelve separable blend modes in cells over a backdrop of two colours, each cell a
// rectangle and a smaller one over it, drawn in a transparency group: not isolated (its
// content blends with the page), isolated (the small rectangle blends with the large one
// only) and each of those at an opacity of 0.6, where the group is composited as a layer.
// The edges of the small rectangles differ by a pixel here and there.
TEST(PeerRender, SeparableBlendModesInGroupsBesidePdftoppm) {
  if (!PeerRenderToolsPresent()) QV_PEER_MISSING() << "pdftoppm is not installed";
  const qv::test::TempDir dir;
  static const char* const modes[] = {"Normal",    "Multiply",  "Screen",     "Overlay",
                                      "Darken",    "Lighten",   "ColorDodge", "ColorBurn",
                                      "HardLight", "SoftLight", "Difference", "Exclusion"};
  std::string states, backdrop, cells;
  for (int i = 0; i < 12; ++i) {
    const std::string x = std::to_string(i % 4 * 25), y = std::to_string(i / 4 * 33);
    states += " /B" + std::to_string(i) + " << /BM /" + modes[i] + " >>";
    backdrop += "q 1 0 0 1 " + x + " " + y +
                " cm 0.9 0.6 0.2 rg 0 0 25 33 re f 0.2 0.3 0.8 rg 0 0 12 33 re f Q ";
    cells += "q 1 0 0 1 " + x + " " + y + " cm /B" + std::to_string(i) +
             " gs 0.3 0.7 0.9 rg 4 4 17 25 re f 1 0.2 0.2 rg 8 12 9 9 re f Q ";
  }
  for (const bool isolated : {false, true})
    for (const bool translucent : {false, true}) {
      const std::map<int, std::string> objects = {
          {5, test::StreamBody(std::string("/Type /XObject /Subtype /Form /BBox [0 0 100 100] "
                                           "/Group << /S /Transparency") +
                                   (isolated ? " /I true" : "") +
                                   " >> /Resources << /ExtGState << " + states + " >> >>",
                               cells)}};
      const std::string name = std::string(isolated ? "isolated" : "non-isolated") +
                               (translucent ? "-translucent" : "") + "-group";
      ExpectCloseToPdftoppm(dir, name,
                            test::RenderPageFile(backdrop + (translucent ? "/H gs " : "") + "/G Do",
                                                 "/XObject << /G 5 0 R >> /ExtGState << /H << "
                                                 "/ca 0.6 >> >>",
                                                 objects),
                            0, 0.025);
    }
}

// Soft masks of another size than their image, which is not interpolated: each mask
// sample masks its share of the image as a block, in place (a mask of half the size was
// blended across the image's samples and moved by half of its own); upright and turned, a
// mask smaller and one larger than the image. A mask in a gray ICC-based space or in none.
// And a luminosity mask whose group has a matrix and a box away from the origin.
TEST(PeerRender, SoftMaskGeometryBesidePdftoppm) {
  if (!PeerRenderToolsPresent()) QV_PEER_MISSING() << "pdftoppm is not installed";
  const qv::test::TempDir dir;
  const auto rgb = [](int side) {
    std::string samples;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x)
        samples += {char(x * 256 / side), char(y * 256 / side), char(200)};
    return samples;
  };
  const auto checker = [](int side) {
    std::string samples;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) samples += char((x + y) % 2 ? 255 : 60);
    return samples;
  };
  const auto image = [&](int side, int maskSide) {
    const std::string size = "/Width " + std::to_string(side) + " /Height " + std::to_string(side);
    const std::string maskSize =
        "/Width " + std::to_string(maskSide) + " /Height " + std::to_string(maskSide);
    return std::map<int, std::string>{
        {5, test::StreamBody("/Type /XObject /Subtype /Image " + size +
                                 " /BitsPerComponent 8 /ColorSpace /DeviceRGB /SMask 6 0 R",
                             rgb(side))},
        {6, test::StreamBody("/Type /XObject /Subtype /Image " + maskSize +
                                 " /BitsPerComponent 8 /ColorSpace /DeviceGray",
                             checker(maskSide))}};
  };
  const std::string xobject = "/XObject << /I 5 0 R >>";
  ExpectCloseToPdftoppm(dir, "smask-smaller",
                        test::RenderPageFile("q 72 0 0 60 12 25 cm /I Do Q", xobject, image(8, 4)),
                        0, 0.02);
  ExpectCloseToPdftoppm(
      dir, "smask-smaller-turned",
      test::RenderPageFile("q 40 40 -40 40 50 10 cm /I Do Q", xobject, image(8, 4)), 0, 0.02);
  ExpectCloseToPdftoppm(dir, "smask-larger",
                        test::RenderPageFile("q 72 0 0 60 12 25 cm /I Do Q", xobject, image(4, 8)),
                        0, 0.02);
  // A soft mask in a gray ICC-based space and one without a colour space, beside pdftoppm
  // drawing their DeviceGray form (it leaves the image out for either).
  for (const std::string space : {"/ColorSpace [/ICCBased 7 0 R]", ""}) {
    std::map<int, std::string> objects = image(8, 8);
    const auto withSpace = [&](const std::string& entry) {
      objects[6] = test::StreamBody(
          "/Type /XObject /Subtype /Image /Width 8 /Height 8 /BitsPerComponent 8 " + entry,
          checker(8));
      objects[7] = test::StreamBody("/N 1", LinearGrayProfile());
      return test::RenderPageFile("q 72 0 0 60 12 25 cm /I Do Q", xobject, objects);
    };
    const std::string gray = withSpace("/ColorSpace /DeviceGray");
    ExpectCloseToPdftoppm(dir, space.empty() ? "smask-no-space" : "smask-icc", withSpace(space), 0,
                          0.02, &gray);
  }
  const std::string ramp =
      "/ShadingType 2 /ColorSpace /DeviceGray /Coords [0 0 100 0] /Function << /FunctionType 2 "
      "/Domain [0 1] /C0 [0] /C1 [1] /N 1 >>";
  ExpectCloseToPdftoppm(
      dir, "smask-group-matrix",
      test::RenderPageFile(
          "/L gs 1 0 0 rg 0 0 100 100 re f",
          "/ExtGState << /L << /SMask << /S /Luminosity /G 5 0 R >> >> >>",
          {{5, test::StreamBody("/Type /XObject /Subtype /Form /BBox [20 20 80 80] /Matrix [0.5 "
                                "0 0 0.5 25 25] /Group << /S /Transparency /CS /DeviceGray >> "
                                "/Resources << /Shading << /S << " +
                                    ramp + " >> >> >>",
                                "/S sh")}}),
      0, 0.01);
}

}  // namespace
}  // namespace qv::pdf
