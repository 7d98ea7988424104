// Text that a plain reading loses or doubles, drawn beside pdftoppm and read beside
// pdftotext: characters of fonts without metrics, codes without ToUnicode entries, unusual
// ToUnicode maps, Type 3 glyph names, combining marks, operators inside TJ arrays, text
// drawn twice to look bold and text in hidden optional content.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "pdf/render/tests/peer_compare.h"
#include "pdf/render/tests/truetype_builder.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

const char kTextHelvetica[] =
    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";

std::string TextToUnicode(const std::string& body) {
  return test::StreamBody("",
                          "/CIDInit /ProcSet findresource begin 12 dict begin begincmap "
                          "/CMapName /U def 1 begincodespacerange <00> <FF> endcodespacerange " +
                              body +
                              " endcmap CMapName currentdict /CMap defineresource pop end end");
}

// Characters whose fonts tell no extent: a standard font's descriptor without metrics,
// metrics of zero, a font without Widths.
TEST(TextPeers, CharactersOfFontsWithoutMetricsAreRead) {
  std::vector<test::OddFile> files;
  files.push_back(
      {"emptydescriptor",
       test::FontPage("BT /F5 24 Tf 10 60 Td (Empty descriptor) Tj ET",
                      {{5,
                        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding "
                        "/WinAnsiEncoding /FontDescriptor << /Type /FontDescriptor /FontName "
                        "/Helvetica /Flags 32 >> >>"}},
                      {5}),
       0.02});
  files.push_back(
      {"zerometrics",
       test::FontPage("BT /F5 24 Tf 10 60 Td (Zero metrics) Tj ET",
                      {{5,
                        "<< /Type /Font /Subtype /TrueType /BaseFont /Arial /Encoding "
                        "/WinAnsiEncoding /FontDescriptor << /Type /FontDescriptor /FontName "
                        "/Arial /Flags 32 /FontBBox [0 0 0 0] /ItalicAngle 0 /Ascent 0 /Descent 0 "
                        "/CapHeight 0 /StemV 0 >> >>"}},
                      {5}),
       0.02});
  test::ExpectLikePoppler(files);
}

// A CID font of bars embedded, with a Unicode subtable for "CIDs", its codes 1 to 4 shown,
// and a ToUnicode map of the body when there is one.
std::string BarsCIDPage(const std::string& toUnicode) {
  test::TrueTypeProgram program;
  program.Subtables = {{3, 1, {{'C', 1}, {'I', 2}, {'D', 3}, {'s', 4}}}};
  const std::string bars = test::BuildTrueType(program);
  std::map<int, std::string> objects = {
      {5,
       "<< /Type /Font /Subtype /Type0 /BaseFont /Bars /Encoding /Identity-H "
       "/DescendantFonts [8 0 R] " +
           std::string(toUnicode.empty() ? "" : "/ToUnicode 9 0 R ") + ">>"},
      {6,
       "<< /Type /FontDescriptor /FontName /Bars /Flags 4 /FontBBox [0 0 1000 1000] "
       "/ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 /FontFile2 7 0 R >>"},
      {7, test::StreamBody("/Length1 " + std::to_string(bars.size()), bars)},
      {8,
       "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Bars /CIDSystemInfo << /Registry "
       "(Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor 6 0 R /DW 600 "
       "/CIDToGIDMap /Identity >>"}};
  if (!toUnicode.empty())
    objects[9] = test::StreamBody(
        "",
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /U def 1 "
        "begincodespacerange <0000> <FFFF> endcodespacerange " +
            toUnicode + " endcmap CMapName currentdict /CMap defineresource pop end end");
  return test::FontPage("BT /F5 40 Tf 10 20 Td <0001000200030004> Tj ET", objects, {5}, 300, 80);
}

// Codes without a ToUnicode entry: the characters of an embedded program's Unicode
// subtable, of a CID font's collection, and of a ToUnicode map that lacks the code.
TEST(TextPeers, CodesWithoutToUnicodeReadThroughTheFont) {
  const auto cidBars = BarsCIDPage;
  std::vector<test::OddFile> files;
  // pdftotext gives these codes as they are.
  files.push_back({"programcmap", cidBars({}), 0.001, {}, 1, "CIDs"});
  files.push_back(
      {"partialtounicode", cidBars("1 beginbfchar <0001> <0043> endbfchar"), 0.001, {}, 1, "CIDs"});
  files.push_back(
      {"collectioncids",
       test::FontPage("BT /F5 30 Tf 10 60 Td <0d3d0d5a0f61> Tj ET",
                      {{5,
                        "<< /Type /Font /Subtype /Type0 /BaseFont /Ryumin-Light /Encoding "
                        "/Identity-H /DescendantFonts [6 0 R] >>"},
                       {6,
                        "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Ryumin-Light "
                        "/CIDSystemInfo << /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> "
                        "/FontDescriptor << /Type /FontDescriptor /FontName /Ryumin-Light /Flags "
                        "4 /FontBBox [0 -140 1000 880] /ItalicAngle 0 /Ascent 880 /Descent -120 "
                        "/CapHeight 700 /StemV 80 >> /DW 1000 >>"}},
                      {5}),
       0.03});
  test::ExpectLikePoppler(files);
}

// ToUnicode maps as producers write them: a count that is too small, ranges to arrays of
// surrogate pairs.
TEST(TextPeers, ToUnicodeMapsAsProducersWriteThem) {
  const auto page = [](const std::string& body) {
    return test::FontPage("BT /F5 24 Tf 10 60 Td (ABC) Tj ET",
                          {{5,
                            "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding "
                            "/WinAnsiEncoding /ToUnicode 6 0 R >>"},
                           {6, TextToUnicode(body)}},
                          {5});
  };
  std::vector<test::OddFile> files;
  files.push_back(
      {"shortcount", page("1 beginbfchar <41> <0058> <42> <0059> <43> <005A> endbfchar"), 0.02});
  files.push_back({"surrogaterange",
                   page("1 beginbfrange <41> <43> [<D835DC00> <D835DC01> <D835DC1C>] endbfrange"),
                   0.02});
  files.push_back({"surrogatecidarray",
                   BarsCIDPage("1 beginbfrange <0001> <0004> [<D835DC00><D835DC01> <D835 DC02> "
                               "<D835DC03>] endbfrange"),
                   0.001});
  test::ExpectLikePoppler(files);
}

// A Type 3 font's glyph names are its own: a1, a2 are no dingbats.
TEST(TextPeers, Type3GlyphNamesAreTheFontsOwn) {
  const std::map<int, std::string> objects = {
      {5,
       "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 10 10] /FontMatrix [0.1 0 0 0.1 0 0] "
       "/CharProcs << /a1 6 0 R /a2 6 0 R /a3 6 0 R /g4 6 0 R >> /Encoding << /Type /Encoding "
       "/Differences [65 /a1 /a2 /a3 /g4] >> /FirstChar 65 /LastChar 68 /Widths [12 12 12 12] "
       ">>"},
      {6, test::StreamBody("", "12 0 0 0 10 10 d1 0 0 10 10 re f")}};
  std::vector<test::OddFile> files;
  files.push_back(
      {"type3names", test::FontPage("BT /F5 4 Tf 10 60 Td (ABCD) Tj ET", objects, {5}), 0.001});
  test::ExpectLikePoppler(files);
}

// Marks of no width over their letters: Thai vowels and tone marks, a combining accent.
TEST(TextPeers, CombiningMarksAreKept) {
  const auto page = [](const std::string& names, const std::string& widths,
                       const std::string& text) {
    return test::FontPage("BT /F5 30 Tf 10 60 Td (" + text + ") Tj /F6 20 Tf 0 40 Td (Marks) Tj ET",
                          {{5,
                            "<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans /FirstChar "
                            "65 /LastChar 70 /Widths [" +
                                widths + "] /Encoding << /Differences [65 " + names +
                                "] >> /FontDescriptor << /Type /FontDescriptor /FontName "
                                "/DejaVuSans /Flags 32 /FontBBox [-1021 -463 1793 1232] "
                                "/ItalicAngle 0 /Ascent 928 /Descent -236 /CapHeight 729 /StemV "
                                "80 >> >>"},
                           {6, kTextHelvetica}},
                          {5, 6});
  };
  std::vector<test::OddFile> files;
  files.push_back(
      {"thaimarks",
       page("/uni0E2A /uni0E27 /uni0E31 /uni0E14 /uni0E35", "580 560 0 580 0 0", "ABCADE"), 0.03});
  files.push_back(
      {"combiningacute", page("/c /a /f /e /uni0301", "550 613 352 615 0 0", "ABCDE"), 0.03});
  test::ExpectLikePoppler(files);
}

// Operators a producer left inside TJ arrays, text drawn twice a little apart to look bold,
// text in optional content the default configuration hides.
TEST(TextPeers, StrayOperatorsBoldDuplicatesAndHiddenText) {
  std::vector<test::OddFile> files;
  files.push_back({"tjoperator",
                   test::FontPage("BT /F5 24 Tf 10 100 Td [(Hello) -250 Tw (world)] TJ 0 -40 Td "
                                  "[(Second) foo -250 (line)] TJ ET",
                                  {{5, kTextHelvetica}}, {5}),
                   0.02});
  files.push_back({"fakebold",
                   test::FontPage("BT /F5 24 Tf 10 100 Td (Bold words) Tj ET BT /F5 24 Tf 10.5 "
                                  "100 Td (Bold words) Tj ET BT /F5 24 Tf 10 60 Td (Plain) Tj ET "
                                  "BT /F5 24 Tf 10 59.6 Td [(Pl) (ain)] TJ ET",
                                  {{5, kTextHelvetica}}, {5}),
                   0.02});
  files.push_back({"fakeboldlater",
                   test::FontPage("BT /F5 24 Tf 10 100 Td (Bold words) Tj 0 -40 Td (Next line) Tj "
                                  "ET BT /F5 24 Tf 11 100.5 Td (Bold) Tj 54.7 0 Td (words) Tj ET",
                                  {{5, kTextHelvetica}}, {5}),
                   0.02});
  files.push_back(
      {"hiddenlayer",
       test::ObjectsFile(
           {{1,
             "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [6 0 R] /D << /Order [6 0 "
             "R] /OFF [6 0 R] >> >> >>"},
            {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
            {3,
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 150] /Contents 4 0 R /Resources "
             "<< /Font << /F5 5 0 R >> /Properties << /L 6 0 R >> >> >>"},
            {4, test::StreamBody("",
                                 "BT /F5 24 Tf 10 100 Td (Shown) Tj ET /OC /L BDC BT /F5 24 Tf "
                                 "10 60 Td (Hidden) Tj ET EMC")},
            {5, kTextHelvetica},
            {6, "<< /Type /OCG /Name (Layer) >>"}}),
       0.02});
  // The group hidden around a form's text, through a membership dictionary, and marked
  // content begun in one content stream and ended in the next.
  const std::string layers =
      "/OCProperties << /OCGs [6 0 R] /D << /Order [6 0 R] /OFF [6 0 R] >> >>";
  files.push_back(
      {"hiddenform",
       test::ObjectsFile(
           {{1, "<< /Type /Catalog /Pages 2 0 R " + layers + " >>"},
            {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
            {3,
             "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 150] /Contents [4 0 R 9 0 R] "
             "/Resources << /Font << /F5 5 0 R >> /XObject << /X 7 0 R >> /Properties << /L 6 "
             "0 R /M 8 0 R >> >> >>"},
            {4, test::StreamBody("",
                                 "BT /F5 24 Tf 10 100 Td (Shown) Tj ET /X Do /OC /M BDC BT "
                                 "/F5 24 Tf 10 20 Td (Gone)")},
            {5, kTextHelvetica},
            {6, "<< /Type /OCG /Name (Layer) >>"},
            {7, test::StreamBody("/Type /XObject /Subtype /Form /BBox [0 0 300 150] /OC 6 0 R "
                                 "/Resources << /Font << /F5 5 0 R >> >>",
                                 "BT /F5 24 Tf 10 60 Td (Hidden) Tj ET")},
            {8, "<< /Type /OCMD /OCGs [6 0 R] /P /AnyOn >>"},
            {9, test::StreamBody("", " Tj ET EMC BT /F5 24 Tf 150 100 Td (Also) Tj ET")}}),
       0.02});
  test::ExpectLikePoppler(files);
}

}  // namespace
}  // namespace qv::pdf
