// Fonts whose codes map to glyphs in ways a plain reading misses, and font resources that
// are damaged or unusual, each drawn beside pdftoppm and read beside pdftotext.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "pdf/render/tests/cff_builder.h"
#include "pdf/render/tests/peer_compare.h"
#include "pdf/render/tests/truetype_builder.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"

namespace qv::pdf {
namespace {

const char kResourcesHelvetica[] =
    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";

const char kToUnicodeStart[] =
    "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /U def "
    "1 begincodespacerange <0000> <FFFF> endcodespacerange ";
const char kToUnicodeEnd[] = " endcmap CMapName currentdict /CMap defineresource pop end end";

// A Type 0 font over a CIDFontType2 descendant not embedded, its codes the glyph numbers
// of Arial, with the font's name and further entries.
std::map<int, std::string> ArialCIDObjects(const std::string& name, const std::string& entries) {
  return {
      {5, "<< /Type /Font /Subtype /Type0 /BaseFont /" + name +
              " /Encoding /Identity-H /DescendantFonts [6 0 R] " + entries + " >>"},
      {6, "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /" + name +
              " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
              "/FontDescriptor << /Type /FontDescriptor /FontName /" +
              name +
              " /Flags 32 /FontBBox [-665 -325 2000 1040] "
              "/ItalicAngle 0 /Ascent 905 /Descent -212 /CapHeight 716 /StemV 80 >> /DW 556 /W [43 "
              "[722] 72 [556] 79 [222] 82 [556] 3 [278] 58 [944] 85 [333] 71 [556]] >>"}};
}

// The bars program as a simple TrueType font (non-symbolic, WinAnsiEncoding, widths of
// 600) showing the string at 40 points.
std::string BarsPage(const test::TrueTypeProgram& program, const std::string& text,
                     const std::string& file = {}) {
  const std::string data = file.empty() ? test::BuildTrueType(program) : file;
  std::string widths;
  for (int i = 0; i < 256; ++i) widths += "600 ";
  return test::FontPage(
      "BT /F5 40 Tf 10 20 Td " + text + " Tj ET",
      {{5,
        "<< /Type /Font /Subtype /TrueType /BaseFont /Bars /FirstChar 0 /LastChar 255 /Widths [" +
            widths + "] /Encoding /WinAnsiEncoding /FontDescriptor 6 0 R >>"},
       {6,
        "<< /Type /FontDescriptor /FontName /Bars /Flags 32 /FontBBox [0 0 1000 1000] "
        "/ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 /FontFile2 7 0 R >>"},
       {7, test::StreamBody("/Length1 " + std::to_string(data.size()), data)}},
      {5}, 300, 80);
}

// Codes that reach their glyphs through a ToUnicode map, a platform-0 subtable, a
// predefined CMap's one-byte codes, a CID-to-GID map stream or a MacRoman code of space.
TEST(FontResources, GlyphsMappedAsPopplerMapsThem) {
  std::vector<test::OddFile> files;
  // Not embedded, its codes glyph numbers of the producer's font (here Arial's, whose
  // order Liberation Sans and most fonts share for Latin letters): drawn by the ToUnicode
  // map's characters in the substitute.
  const std::string hello =
      std::string(kToUnicodeStart) +
      "7 beginbfchar <002B> <0048> <0048> <0065> <004F> <006C> <0052> <006F> <0003> <0020> "
      "<003A> <0057> <0055> <0072> endbfchar 1 beginbfchar <0047> <0064> endbfchar" +
      kToUnicodeEnd;
  std::map<int, std::string> arial = ArialCIDObjects("ArialMT", "/ToUnicode 7 0 R");
  arial[7] = test::StreamBody("", hello);
  files.push_back(
      {"cidarialcodes",
       test::FontPage("BT /F5 30 Tf 10 60 Td <002B0048004F004F00520003003A00520055004F0047> Tj ET",
                      arial, {5}),
       0.01});
  // Codes numbered as a subsetting producer numbers its glyphs, in the order of use.
  std::map<int, std::string> subset = ArialCIDObjects("DejaVuSans", "/ToUnicode 7 0 R");
  subset[7] = test::StreamBody(
      "", std::string(kToUnicodeStart) +
              "1 beginbfrange <0301> <0304> [<0048> <0065> <006C> <006F>] endbfrange 4 "
              "beginbfchar <0305> <0020> <0306> <0057> <0307> <0072> <0308> <0064> endbfchar" +
              kToUnicodeEnd);
  files.push_back(
      {"cidsubsetcodes",
       test::FontPage("BT /F5 30 Tf 10 60 Td <03010302030303030304030503060304030703030308> Tj ET",
                      subset, {5}),
       0.01});
  // The ToUnicode map named Identity-H: the codes are the characters.
  files.push_back({"cididentitytounicode",
                   test::FontPage("BT /F5 30 Tf 10 60 Td <00480065006C006C006F> Tj ET",
                                  ArialCIDObjects("ArialMT", "/ToUnicode /Identity-H"), {5}),
                   0.01});
  // A Unicode subtable of platform 0 and two Macintosh ones, no (3,1): the Unicode one
  // reaches eth, thorn, ae, yacute and Oslash, the first Macintosh one the rest.
  test::TrueTypeProgram platform0;
  platform0.Subtables = {{0, 3, {{0xF0, 1}, {0xFE, 2}, {0xE6, 3}, {0xFD, 4}, {0xD8, 5}}},
                         {1, 0, {{'A', 6}, {0xBE, 7}}},
                         {1, 0, {{'A', 9}, {0xBE, 10}, {0xAF, 10}}}};
  files.push_back({"platform0cmap", BarsPage(platform0, "<f0fee6fdd841>"), 0.001});
  // The one-byte codes of 90ms-RKSJ-H: half-width Latin letters and katakana.
  files.push_back(
      {"rksjonebyte",
       test::FontPage("BT /F5 30 Tf 10 60 Td (Abc 123 \\261\\262\\263) Tj ET",
                      {{5,
                        "<< /Type /Font /Subtype /Type0 /BaseFont /Ryumin-Light /Encoding "
                        "/90ms-RKSJ-H /DescendantFonts [6 0 R] >>"},
                       {6,
                        "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Ryumin-Light "
                        "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> "
                        "/FontDescriptor << /Type /FontDescriptor /FontName /Ryumin-Light /Flags "
                        "4 /FontBBox [0 -140 1000 880] /ItalicAngle 0 /Ascent 880 /Descent -120 "
                        "/CapHeight 700 /StemV 80 >> /DW 1000 /W [231 389 500] >>"}},
                      {5}),
       0.01});
  // A CID-to-GID map stream, its first CID the string's first code.
  std::string map;
  for (int cid = 0; cid < 6; ++cid) map += {'\0', static_cast<char>(10 - cid)};
  const std::string bars = test::BuildTrueType({});
  const std::string barsText = std::string(kToUnicodeStart) +
                               "1 beginbfrange <0000> <000A> <0041> endbfrange" + kToUnicodeEnd;
  const auto cidBars = [&](const std::string& mapObject) {
    return test::FontPage(
        "BT /F5 40 Tf 10 20 Td <000000010002000300040005> Tj ET",
        {{5,
          "<< /Type /Font /Subtype /Type0 /BaseFont /Bars /Encoding /Identity-H "
          "/DescendantFonts [8 0 R] /ToUnicode 10 0 R >>"},
         {6,
          "<< /Type /FontDescriptor /FontName /Bars /Flags 4 /FontBBox [0 0 1000 1000] "
          "/ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 /FontFile2 7 0 R "
          ">>"},
         {7, test::StreamBody("/Length1 " + std::to_string(bars.size()), bars)},
         {8,
          "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Bars /CIDSystemInfo << /Registry "
          "(Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor 6 0 R /DW 600 "
          "/CIDToGIDMap 9 0 R >>"},
         {9, mapObject},
         {10, test::StreamBody("", barsText)}},
        {5}, 300, 80);
  };
  files.push_back({"cidtogidstream", cidBars(test::StreamBody("", map)), 0.001});
  // The map a CIDFontType0 names is not for its CFF program, which knows its CIDs.
  const std::string cidKeyed = test::BuildCff(1000, true);
  files.push_back(
      {"cidtype0map",
       test::FontPage(
           "BT /F5 40 Tf 10 20 Td <000100020003000400050006> Tj ET",
           {{5,
             "<< /Type /Font /Subtype /Type0 /BaseFont /Bars /Encoding /Identity-H "
             "/DescendantFonts [8 0 R] /ToUnicode 10 0 R >>"},
            {6,
             "<< /Type /FontDescriptor /FontName /Bars /Flags 4 /FontBBox [0 0 1000 1000] "
             "/ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 /FontFile3 7 0 "
             "R >>"},
            {7, test::StreamBody("/Subtype /CIDFontType0C", cidKeyed)},
            {8,
             "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Bars /CIDSystemInfo << /Registry "
             "(Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor 6 0 R /DW 600 "
             "/CIDToGIDMap 9 0 R >>"},
            {9, test::StreamBody("", map)},
            {10, test::StreamBody("", barsText)}},
           {5}, 300, 80),
       0.005});
  // MacRoman's code 312 is a space (the standard's table), drawn with its width; pdftotext
  // joins the letters on either side of one.
  files.push_back({"macromanspace",
                   test::FontPage("BT /F5 30 Tf 10 60 Td (A\\312B\\312\\312C) Tj ET",
                                  {{5,
                                    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                                    "/Encoding /MacRomanEncoding >>"}},
                                  {5}),
                   0.005,
                   {},
                   1,
                   "A B C"});
  test::ExpectLikePoppler(files);
}

// Font resources a producer damaged or wrote unusually, drawn as poppler draws them.
TEST(FontResources, DamagedOrUnusualFontsAsPopplerDrawsThem) {
  std::vector<test::OddFile> files;
  // A Type 3 font without resources: its glyphs paint an image of the page's resources.
  const std::map<int, std::string> type3 = {
      {5,
       "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 "
       "0] /CharProcs << /im 6 0 R >> /Encoding << /Type /Encoding /Differences [65 /im] >> "
       "/FirstChar 65 /LastChar 65 /Widths [1000] >>"},
      {6, test::StreamBody("", "1000 0 d0 q 800 0 0 800 100 0 cm /Im1 Do Q")},
      {7, test::StreamBody("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace "
                           "/DeviceRGB /BitsPerComponent 8 /Filter /ASCIIHexDecode",
                           "FF0000 00FF00 0000FF 000000>")}};
  files.push_back({"type3noresources",
                   test::FontPage("BT /F5 40 Tf 10 40 Td (AAA) Tj ET", type3, {5}, 300, 150,
                                  "/XObject << /Im1 7 0 R >>"),
                   0.01});
  // Widths given as indirect numbers.
  files.push_back({"indirectwidths",
                   test::FontPage("BT /F5 30 Tf 10 60 Td (ABCABC) Tj ET",
                                  {{5,
                                    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                                    "/Encoding /WinAnsiEncoding /FirstChar 65 /LastChar 67 "
                                    "/Widths [9 0 R 10 0 R 11 0 R] >>"},
                                   {9, "667"},
                                   {10, "667"},
                                   {11, "722.0"}},
                                  {5}),
                   0.005});
  // A stray token among a font dictionary's entries.
  files.push_back(
      {"straytoken",
       test::FontPage("BT /F5 30 Tf 10 60 Td (Stray token) Tj ET",
                      {{5,
                        "<< /Type /Font junk /Subtype /Type1 /BaseFont /Times-Roman /Encoding "
                        "/WinAnsiEncoding >>"}},
                      {5}),
       0.01});
  // A CFF program whose private dictionary holds an empty real (BlueScale).
  const std::string emptyReal = test::BuildCff(1000, false, 11, std::string("\x1e\xff\x0c\x09", 4));
  files.push_back(
      {"cffemptyreal",
       test::FontPage("BT /F5 40 Tf 10 20 Td (ABCJ) Tj ET",
                      {{5,
                        "<< /Type /Font /Subtype /Type1 /BaseFont /Bars /FirstChar 65 /LastChar "
                        "74 /Widths [600 600 600 600 600 600 600 600 600 600] /FontDescriptor 6 0 "
                        "R >>"},
                       {6,
                        "<< /Type /FontDescriptor /FontName /Bars /Flags 4 /FontBBox [0 0 1000 "
                        "1000] /ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 "
                        "/FontFile3 7 0 R >>"},
                       {7, test::StreamBody("/Subtype /Type1C", emptyReal)}},
                      {5}, 300, 80),
       0.005});
  // A FontFile2 that is a TrueType collection of one font.
  test::TrueTypeProgram latin;
  latin.Subtables = {{3, 1, {{'A', 2}, {'B', 5}, {'C', 9}}}};
  files.push_back({"truetypecollection",
                   BarsPage(latin, "(ABCCBA)", test::CollectionOf(test::BuildTrueType(latin))),
                   0.001});
  // A CIDFontType0 over a CFF program that is not CID-keyed, in a stream of subtype Type1C:
  // CIDs are its glyph numbers.
  const std::string cff = test::BuildCff();
  const std::string glyphText = std::string(kToUnicodeStart) +
                                "1 beginbfrange <0000> <000A> <0040> endbfrange" + kToUnicodeEnd;
  files.push_back(
      {"cidtype0namekeyed",
       test::FontPage("BT /F5 40 Tf 10 20 Td <0001000500080003> Tj ET",
                      {{5,
                        "<< /Type /Font /Subtype /Type0 /BaseFont /Bars /Encoding /Identity-H "
                        "/DescendantFonts [8 0 R] /ToUnicode 9 0 R >>"},
                       {6,
                        "<< /Type /FontDescriptor /FontName /Bars /Flags 4 /FontBBox [0 0 1000 "
                        "1000] /ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 "
                        "/FontFile3 7 0 R >>"},
                       {7, test::StreamBody("/Subtype /Type1C", cff)},
                       {9, test::StreamBody("", glyphText)},
                       {8,
                        "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Bars /CIDSystemInfo << "
                        "/Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor "
                        "6 0 R /DW 600 >>"}},
                      {5}, 300, 80),
       0.005});
  test::ExpectLikePoppler(files);
}

// Type 1 and CFF programs without Widths (with FirstChar and LastChar or without, without
// an Encoding or with one): their own advances.
TEST(FontResources, Type1WithoutWidthsAdvancesByItsProgram) {
  const std::string program =
      qv::test::ReadFile(u"/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1");
  if (program.empty()) QV_PEER_MISSING() << "fonts-urw-base35 is not installed";
  std::vector<test::OddFile> files;
  const struct {
    const char* Name;
    const char* Entries;
  } type1Cases[] = {{"type1builtinnowidths", ""},
                    {"type1nowidths", "/Encoding /WinAnsiEncoding"},
                    {"type1rangenowidths", "/FirstChar 32 /LastChar 126"}};
  for (const auto& c : type1Cases)
    files.push_back(
        {c.Name,
         test::FontPage("BT /F5 36 Tf 10 60 Td (Quick brown fox) Tj ET",
                        {{5, std::string("<< /Type /Font /Subtype /Type1 /BaseFont "
                                         "/ABCDEF+NimbusSans ") +
                                 c.Entries + " /FontDescriptor 6 0 R >>"},
                         {6,
                          "<< /Type /FontDescriptor /FontName /ABCDEF+NimbusSans /Flags 32 "
                          "/FontBBox [-200 -300 1000 1000] /ItalicAngle 0 /Ascent 750 /Descent "
                          "-250 /CapHeight 700 /StemV 80 /FontFile 7 0 R >>"},
                         {7, test::StreamBody("/Length1 0 /Length2 0 /Length3 0", program)}},
                        {5}),
         0.02});
  // Bars of 600 units, fixed pitch, as Courier stands in for pdftoppm.
  for (const char* entries : {"", "/FirstChar 65 /LastChar 74"})
    files.push_back(
        {*entries ? "cffrangenowidths" : "cffbuiltinnowidths",
         test::FontPage("BT /F5 40 Tf 10 20 Td (ABCJ) Tj ET",
                        {{5, std::string("<< /Type /Font /Subtype /Type1 /BaseFont /Bars ") +
                                 entries + " /FontDescriptor 6 0 R >>"},
                         {6,
                          "<< /Type /FontDescriptor /FontName /Bars /Flags 5 /FontBBox [0 0 1000 "
                          "1000] /ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV "
                          "80 /FontFile3 7 0 R >>"},
                         {7, test::StreamBody("/Subtype /Type1C", test::BuildCff())}},
                        {5}, 300, 80),
         0.005});
  test::ExpectLikePoppler(files);
}

}  // namespace
}  // namespace qv::pdf
