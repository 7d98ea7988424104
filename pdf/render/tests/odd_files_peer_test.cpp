// Small files with the faults real producers' files have (damaged structure, fonts that do
// not read or map as a plain reading would, text without widths or ToUnicode), each drawn
// beside pdftoppm and read beside pdftotext.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "pdf/fonts/font_program_facade.h"
#include "pdf/objects/standard_security.h"
#include "pdf/render/tests/cff_builder.h"
#include "pdf/render/tests/peer_compare.h"
#include "pdf/render/tests/truetype_builder.h"
#include "tests/support/peers.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

const char kHelvetica[] =
    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";

// The objects in order without a cross-reference table: the rebuild finds them.
std::string WithoutTable(const std::map<int64_t, std::string>& objects,
                         const std::string& trailer = "<< /Root 1 0 R >>") {
  std::string pdf = "%PDF-1.4\n";
  for (const auto& [number, body] : objects)
    pdf += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
  return pdf + "trailer\n" + trailer + "\n%%EOF\n";
}

std::string Hex(std::span<const uint8_t> bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string text = "<";
  for (const uint8_t b : bytes) text += {digits[b >> 4], digits[b & 15]};
  return text + ">";
}

// A page of 200 x 100 that says "Hello world" in Helvetica: catalog 1, pages 2, page 3,
// content 4, font 5.
std::map<int, std::string> HelloObjects() {
  return {{1, "<< /Type /Catalog /Pages 2 0 R >>"},
          {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
          {3,
           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R /Resources << "
           "/Font << /F1 5 0 R >> >> >>"},
          {4, test::StreamBody("", "BT /F1 24 Tf 10 40 Td (Hello world) Tj ET")},
          {5, kHelvetica}};
}

// That page's file with a table; `change` edits the objects, `trailer` goes into the
// trailer.
std::string HelloFile(const std::function<void(std::map<int, std::string>&)>& change = {},
                      const std::string& trailer = {}) {
  std::map<int, std::string> objects = HelloObjects();
  if (change) change(objects);
  std::string file = test::ObjectsFile(objects);
  if (!trailer.empty()) file.replace(file.rfind(" /Root 1 0 R"), 0, " " + trailer);
  return file;
}

void Replace(std::string& text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  text.replace(at, from.size(), to);
}

TEST(OddFiles, DamagedStructureReadAsPopplerReadsIt) {
  std::map<int64_t, std::string> plain;
  for (const auto& [number, body] : HelloObjects()) plain[number] = body;
  const std::string hello = HelloFile();
  const auto edited = [](int number, const std::string& from, const std::string& to) {
    return HelloFile(
        [&](std::map<int, std::string>& objects) { Replace(objects[number], from, to); });
  };
  std::vector<test::OddFile> files;
  // No table, and an object numbered above the limit that the rebuild does not take
  // (poppler refuses a file with one of 2^31 - 1, which opens here: the repair tests).
  std::map<int64_t, std::string> huge = plain;
  huge[8388608] = "<< /Type /Page /Parent 2 0 R >>";
  files.push_back({"hugenumber", WithoutTable(huge), 0.01});
  // An identifier that is no array.
  files.push_back({"idnull", HelloFile({}, "/ID null"), 0.01});
  files.push_back({"idnumber", HelloFile({}, "/ID 7"), 0.01});
  // An empty media box and none: US Letter.
  files.push_back(
      {"emptymediabox", edited(3, "/MediaBox [0 0 200 100]", "/MediaBox [0 0 0 0]"), 0.01});
  files.push_back({"nomediabox", edited(3, "/MediaBox [0 0 200 100] ", ""), 0.01});
  // "Kids" a lone reference: poppler counts the page but draws none.
  files.push_back({"lonekid", edited(2, "[3 0 R]", "3 0 R"), 0.01, hello});
  // A catalog whose page tree is lost, a catalog that is no dictionary and one without
  // "Pages": the page-tree root or the pages the scan finds (poppler opens none of them).
  files.push_back({"lostpagetree", edited(1, "2 0 R", "9 0 R"), 0.01, hello});
  files.push_back(
      {"catalogstring", edited(1, "<< /Type /Catalog /Pages 2 0 R >>", "(catalog)"), 0.01, hello});
  std::map<int64_t, std::string> orphans = plain;
  orphans[1] = "<< /Type /Catalog >>";
  orphans.erase(2);
  orphans[6] = plain[3];
  orphans[7] = plain[3];
  files.push_back({"orphanpages", WithoutTable(orphans), 0.01, hello, 3});
  // "Encrypt" naming nothing, or a number: read as a file without encryption.
  files.push_back({"encryptmissing", HelloFile({}, "/Encrypt 9 0 R"), 0.01});
  files.push_back({"encryptnumber",
                   HelloFile([](std::map<int, std::string>& o) { o[6] = "42"; }, "/Encrypt 6 0 R"),
                   0.01});
  // Encryption of the attachments only (streams and strings through the identity filter):
  // no password asked for, though the user password is not empty.
  namespace ss = standard_security;
  const std::vector<uint8_t> id(16, 0x5A);
  const std::string user = "user", owner = "owner";
  const auto bytes = [](const std::string& s) {
    return std::span(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  };
  const ss::Bytes paddedUser = ss::PadPassword(bytes(user));
  const ss::Bytes ownerValue = ss::OwnerValue(ss::PadPassword(bytes(owner)), paddedUser, 4, 16);
  const ss::Bytes userValue =
      ss::UserValue(ss::FileKey(paddedUser, ownerValue, -4, id, 4, 16), id, 4);
  const std::string encrypt =
      "<< /Filter /Standard /V 4 /R 4 /Length 128 /CF << /StdCF << /CFM /V2 /AuthEvent /EFOpen "
      "/Length 16 >> >> /StmF /Identity /StrF /Identity /EFF /StdCF /O " +
      Hex(ownerValue) + " /U " + Hex(userValue) + " /P -4 >>";
  files.push_back({"attachmentsonly",
                   HelloFile([&](std::map<int, std::string>& o) { o[6] = encrypt; },
                             "/Encrypt 6 0 R /ID [" + Hex(id) + " " + Hex(id) + "]"),
                   0.01});
  test::ExpectLikePoppler(files);
}

// A simple TrueType font of the bars program with the flags and the font dictionary's
// further entries (widths of 600 for every code), showing the string at 40 points.
std::string BarsFontPage(const test::TrueTypeProgram& program, int flags,
                         const std::string& entries, const std::string& text) {
  const std::string data = test::BuildTrueType(program);
  std::string widths;
  for (int i = 0; i < 256; ++i) widths += "600 ";
  return test::FontPage(
      "BT /F5 40 Tf 10 20 Td " + text + " Tj ET",
      {{5,
        "<< /Type /Font /Subtype /TrueType /BaseFont /Bars /FirstChar 0 /LastChar 255 /Widths [" +
            widths + "] " + entries + " /FontDescriptor 6 0 R >>"},
       {6, "<< /Type /FontDescriptor /FontName /Bars /Flags " + std::to_string(flags) +
               " /FontBBox [0 0 1000 1000] /ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight "
               "700 /StemV 80 /FontFile2 7 0 R >>"},
       {7, test::StreamBody("/Length1 " + std::to_string(data.size()), data)}},
      {5}, 300, 80);
}

// Which glyph of an embedded TrueType program a code draws: the subtables and post names
// a producer wrote against the font's flags and encoding. The bars draw exactly alike
// where the glyphs agree.
TEST(OddFiles, TrueTypeGlyphsPickedAsPopplerPicksThem) {
  std::vector<test::OddFile> files;
  test::TrueTypeProgram program;
  // Symbolic, a Unicode subtable only, Differences to names of the glyph list.
  program.Subtables = {{3, 1, {{'A', 1}, {'B', 2}, {'C', 3}, {'D', 4}}}};
  files.push_back(
      {"symbolicdifferences",
       BarsFontPage(program, 4, "/Encoding << /Differences [1 /A /B /C /D] >>", "<01020304>"),
       0.001});
  // Symbolic with Macintosh and Unicode subtables: Latin-1 letters through the Unicode
  // one (the Macintosh subtable has no code for eth, thorn or yacute).
  program.Subtables = {{1, 0, {{0xAF, 7}, {0xBE, 8}, {'A', 9}}},
                       {3, 1, {{0xD8, 1}, {0xF0, 2}, {0xFE, 3}, {0xE6, 4}, {0xFD, 5}, {'A', 6}}}};
  files.push_back({"symboliclatin1",
                   BarsFontPage(program, 4, "/Encoding /WinAnsiEncoding", "<d8f0fee6fd41>"),
                   0.001});
  // Differences to names found through the post table, which holds both cases of a letter.
  program.Subtables = {{3, 0, {{0xF07A, 10}}}};
  program.PostNames = {".notdef", "A", "a", "B", "b", "C", "c"};
  files.push_back({"postnamecase",
                   BarsFontPage(program, 4, "/Encoding << /Differences [1 /a /A /b /B /c /C] >>",
                                "<010203040506>"),
                   0.001});
  // A CID font whose CIDToGIDMap stream has a line end counted in (an odd length).
  std::string map;
  for (int cid = 0; cid < 6; ++cid) map += {'\0', static_cast<char>(cid ? 11 - cid : 0)};
  const std::string bars = test::BuildTrueType({});
  const std::string toUnicode =
      "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /U def "
      "1 begincodespacerange <0000> <FFFF> endcodespacerange 1 beginbfrange <0001> <0005> "
      "<0041> endbfrange endcmap CMapName currentdict /CMap defineresource pop end end";
  files.push_back(
      {"cidtogidmap",
       test::FontPage(
           "BT /F5 40 Tf 10 20 Td <00010002000300040005> Tj ET",
           {{5,
             "<< /Type /Font /Subtype /Type0 /BaseFont /Bars /Encoding /Identity-H "
             "/DescendantFonts [8 0 R] /ToUnicode 10 0 R >>"},
            {6,
             "<< /Type /FontDescriptor /FontName /Bars /Flags 4 /FontBBox [0 0 1000 1000] "
             "/ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 /FontFile2 "
             "7 0 R >>"},
            {7, test::StreamBody("/Length1 " + std::to_string(bars.size()), bars)},
            {8,
             "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /Bars /CIDSystemInfo << "
             "/Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor 6 0 R "
             "/DW 600 /CIDToGIDMap 9 0 R >>"},
            {9, test::StreamBody("", map + "\n")},
            {10, test::StreamBody("", toUnicode)}},
           {5}, 300, 80),
       0.001});
  test::ExpectLikePoppler(files);
}

// Helvetica's widths of codes 32 to 126.
const char kHelveticaWidths[] =
    "/FirstChar 32 /LastChar 126 /Widths [278 278 355 556 556 889 667 191 333 333 389 584 278 "
    "333 278 278 556 556 556 556 556 556 556 556 556 556 278 278 584 584 584 556 1015 667 667 "
    "722 722 667 611 778 722 278 500 667 556 833 722 778 667 778 722 667 611 722 667 944 667 "
    "667 611 278 278 278 469 556 333 556 556 500 556 556 278 556 556 222 222 500 222 833 556 "
    "556 556 556 333 500 278 556 500 722 500 500 500 334 260 334 584]";

// A Type 1 font of the program with the lengths given ("/Length1 ...") and the font
// dictionary's further entries, its text in WinAnsiEncoding at 36 points.
std::string Type1FontPage(const std::string& name, const std::string& program,
                          const std::string& lengths,
                          const std::string& entries = kHelveticaWidths) {
  return test::FontPage(
      "BT /F5 36 Tf 10 60 Td (Quick brown fox) Tj ET",
      {{5, "<< /Type /Font /Subtype /Type1 /BaseFont /" + name + " /Encoding /WinAnsiEncoding " +
               entries + " /FontDescriptor 6 0 R >>"},
       {6, "<< /Type /FontDescriptor /FontName /" + name +
               " /Flags 32 /FontBBox [-200 -300 1000 1000] /ItalicAngle 0 /Ascent 750 /Descent "
               "-250 /CapHeight 700 /StemV 80 /FontFile 7 0 R >>"},
       {7, test::StreamBody(lengths, program)}},
      {5});
}

// Programs that do not read as their dictionaries say: lengths found in the data, else the
// substitute the font's name and flags choose.
TEST(OddFiles, FontProgramsThatDoNotReadAsTheySay) {
  const std::string program =
      qv::test::ReadFile(u"/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1");
  if (program.empty()) QV_PEER_MISSING() << "fonts-urw-base35 is not installed";
  const size_t eexec = program.find("eexec") + 6;
  const size_t trailer = program.rfind("cleartomark") - 512 - 1;
  const std::string lengths = "/Length1 " + std::to_string(eexec) + " /Length2 " +
                              std::to_string(trailer - eexec) + " /Length3 " +
                              std::to_string(program.size() - trailer);
  std::vector<test::OddFile> files;
  // Absurd lengths: the program read all the same.
  files.push_back({"type1lengths",
                   Type1FontPage("Embedded-Sans", program,
                                 "/Length1 99999999 /Length2 " + std::to_string(program.size()) +
                                     " /Length3 -1"),
                   0.02});
  // The encrypted part damaged: the substitute for a sans serif named Helvetica.
  std::string garbled = program;
  for (size_t i = eexec + 400; i < trailer; i += 7) garbled[i] = '\x5A';
  files.push_back({"type1garbled", Type1FontPage("Helvetica", garbled, lengths), 0.02});
  // A font name that is no name: the interpreter's definefont fails.
  std::string unnamed = program;
  Replace(unnamed, "/FontName /NimbusSans-Regular def", "/FontName 123456789012345 def");
  files.push_back({"type1definefont", Type1FontPage("Helvetica", unnamed, lengths), 0.02});
  // A CID font whose program stream has no subtype (and does not read): the substitute of
  // its collection.
  files.push_back(
      {"cidprogram",
       test::FontPage(
           "BT /F5 40 Tf 20 80 Td <93fa967b8cea> Tj ET",
           {{5,
             "<< /Type /Font /Subtype /Type0 /BaseFont /Ryumin-Light /Encoding /90ms-RKSJ-H "
             "/DescendantFonts [6 0 R] >>"},
            {6,
             "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Ryumin-Light /CIDSystemInfo "
             "<< /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> /FontDescriptor << "
             "/Type /FontDescriptor /FontName /Ryumin-Light /Flags 4 /FontBBox [0 -140 "
             "1000 880] /ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 "
             "/FontFile3 7 0 R >> /DW 1000 >>"},
            {7, test::StreamBody("", std::string(300, '\x07'))}},
           {5}),
       0.03});
  test::ExpectLikePoppler(files);
}

// Fonts without "Widths": the advances of the embedded program (Type 1, CFF, TrueType;
// each program here has the metrics of the standard font its flags name, which pdftoppm
// takes instead), those of the standard font for Courier not embedded; the text recognized
// where it is drawn.
TEST(OddFiles, FontsWithoutWidthsAsPopplerDrawsThem) {
  const std::string type1 =
      qv::test::ReadFile(u"/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1");
  const std::string openType =
      qv::test::ReadFile(u"/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf");
  if (type1.empty() || openType.empty()) QV_PEER_MISSING() << "fonts-urw-base35 is not installed";
  const std::vector<uint8_t> cff = FontFileHelper::GetCFFData(
      std::span(reinterpret_cast<const uint8_t*>(openType.data()), openType.size()));
  ASSERT_FALSE(cff.empty());
  std::vector<test::OddFile> files;
  files.push_back({"type1widths",
                   Type1FontPage("Embedded-Sans", type1, "/Length1 0 /Length2 0 /Length3 0", ""),
                   0.02});
  files.push_back(
      {"cffwidths",
       test::FontPage(
           "BT /F5 36 Tf 10 60 Td (Quick brown fox) Tj ET",
           {{5,
             "<< /Type /Font /Subtype /Type1 /BaseFont /Embedded-Serif /Encoding "
             "/WinAnsiEncoding /FontDescriptor 6 0 R >>"},
            {6,
             "<< /Type /FontDescriptor /FontName /Embedded-Serif /Flags 34 /FontBBox [-200 "
             "-300 1000 1000] /ItalicAngle 0 /Ascent 750 /Descent -250 /CapHeight 700 "
             "/StemV 80 /FontFile3 7 0 R >>"},
            {7, test::StreamBody("/Subtype /Type1C", std::string(cff.begin(), cff.end()))}},
           {5}),
       0.02});
  // pdftoppm takes the widths of the standard font the flags name (Helvetica here) where
  // the program's are drawn here: the program's advances are Helvetica's.
  test::TrueTypeProgram bars;
  bars.Subtables = {{3, 1, {{'A', 1}, {'B', 5}, {'C', 10}}}};
  bars.Advances = {{1, 667}, {5, 667}, {10, 722}};
  const std::string data = test::BuildTrueType(bars);
  files.push_back(
      {"truetypewidths",
       test::FontPage(
           "BT /F5 40 Tf 10 20 Td (ABCABC) Tj ET",
           {{5,
             "<< /Type /Font /Subtype /TrueType /BaseFont /Bars /Encoding /WinAnsiEncoding "
             "/FontDescriptor 6 0 R >>"},
            {6,
             "<< /Type /FontDescriptor /FontName /Bars /Flags 32 /FontBBox [0 0 1000 1000] "
             "/ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 /FontFile2 "
             "7 0 R >>"},
            {7, test::StreamBody("/Length1 " + std::to_string(data.size()), data)}},
           {5}, 300, 80),
       0.005});
  files.push_back(
      {"courier",
       test::FontPage("BT /F5 24 Tf 10 60 Td (Courier without widths) Tj ET",
                      {{5, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>"}}, {5}),
       0.02});
  test::ExpectLikePoppler(files);
}

// Words parted by gaps of a tenth of the em and more (not by kerning), and words
// hyphenated at a line's end with WinAnsiEncoding's code 173.
TEST(OddFiles, WordsReadAsPdftotextReadsThem) {
  std::vector<test::OddFile> files;
  files.push_back({"wordgaps",
                   test::FontPage("BT /F5 24 Tf 10 100 Td [(The)-150(New)-120(Lady)] TJ 0 -40 Td "
                                  "[(T)80(he)-120(N)20(ew)-90(Lady)] TJ ET",
                                  {{5, kHelvetica}}, {5}),
                   0.02});
  files.push_back(
      {"hyphen173",
       test::FontPage("BT /F5 24 Tf 10 100 Td (hyphen\\255) Tj 0 -30 Td (ated and hy\\255phen) "
                      "Tj ET",
                      {{5, kHelvetica}}, {5}),
       0.02});
  test::ExpectLikePoppler(files);
}

// Type 3 glyphs: a procedure that begins with d1 draws in the text's colour whatever
// colour it sets, and a code 32 takes the word spacing.
TEST(OddFiles, Type3GlyphsAsPopplerDrawsThem) {
  const std::map<int, std::string> objects = {
      {5,
       "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 10 10] /FontMatrix [0.1 0 0 0.1 0 0] "
       "/CharProcs << /box 6 0 R /space 7 0 R /tint 8 0 R >> /Encoding << /Type /Encoding "
       "/Differences [32 /space 65 /box /tint] >> /FirstChar 32 /LastChar 66 /Widths [6 " +
           std::string(32, '0').replace(0, 32,
                                        "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "
                                        "0 0 0 0 0 0 0 0 ") +
           "12 12] >>"},
      {6, test::StreamBody("", "12 0 0 0 10 10 d1 1 1 1 rg 0 0 10 10 re f")},
      {7, test::StreamBody("", "6 0 d0")},
      {8, test::StreamBody("", "12 0 d0 0 0 1 rg 0 0 10 10 re f")},
  };
  std::vector<test::OddFile> files;
  files.push_back(
      {"type3colours",
       test::FontPage("BT /F5 8 Tf 1 0 0 rg 10 60 Td (ABAB) Tj 0 -40 Td 20 Tw (A A A) Tj ET",
                      objects, {5}),
       0.001});
  test::ExpectLikePoppler(files);
}

// A font not embedded whose name the system does not know: the substitute the descriptor's
// flags and italic angle ask for, with Helvetica's widths scaled.
std::string UnknownFontPage(const std::string& name, int flags, int italicAngle,
                            double widthScale = 1) {
  std::string widths = kHelveticaWidths;
  const size_t open = widths.find('[');
  std::istringstream numbers(widths.substr(open + 1));
  widths.resize(open + 1);
  for (int width = 0; numbers >> width;)
    widths += std::to_string(static_cast<int>(width * widthScale)) + " ";
  widths += "]";
  return test::FontPage(
      "BT /F5 30 Tf 10 60 Td (Quick brown fox) Tj ET",
      {{5, "<< /Type /Font /Subtype /TrueType /BaseFont /" + name + " /Encoding /WinAnsiEncoding " +
               widths + " /FontDescriptor 6 0 R >>"},
       {6, "<< /Type /FontDescriptor /FontName /" + name + " /Flags " + std::to_string(flags) +
               " /FontBBox [-200 -300 1000 1000] /ItalicAngle " + std::to_string(italicAngle) +
               " /Ascent 750 /Descent -250 /CapHeight 700 /StemV 80 >>"}},
      {5});
}

TEST(OddFiles, SubstitutesAsTheirDescriptorsAsk) {
  std::vector<test::OddFile> files;
  files.push_back({"substituteserif", UnknownFontPage("Unknown-Book", 34, 0), 0.02});
  files.push_back({"substitutemono", UnknownFontPage("Unknown-Book", 33, 0), 0.02});
  files.push_back({"substituteitalic", UnknownFontPage("Unknown-Book", 96, -12), 0.02});
  files.push_back({"substitutearialitalic", UnknownFontPage("ArialMT", 96, -12), 0.02});
  // Widths narrower than the substitute's: the substitute narrowed to them.
  files.push_back({"substitutenarrow", UnknownFontPage("Unknown-Condensed", 32, 0, 0.8), 0.02});
  // Symbol under the names Windows gives it, not embedded and without an encoding.
  for (const char* name : {"SymbolMT", "Symbol,Bold", "Wingdings-Regular"})
    files.push_back(
        {name,
         test::FontPage(
             "BT /F5 30 Tf 10 60 Td (abgdpS) Tj ET",
             {{5, std::string("<< /Type /Font /Subtype /TrueType /BaseFont /") + name +
                      " /FontDescriptor << /Type /FontDescriptor /FontName /" + name +
                      " /Flags 4 /FontBBox [0 -220 1113 1005] /ItalicAngle 0 /Ascent 1005 "
                      "/Descent -220 /CapHeight 700 /StemV 80 >> >>"}},
             {5}),
         0.02});
  test::ExpectLikePoppler(files);
}

TEST(OddFiles, FontsDrawnAsPopplerDrawsThem) {
  std::vector<test::OddFile> files;
  // Vertical text of a CJK font not embedded: each CID moves down by its W2 displacement.
  files.push_back(
      {"vertical",
       test::FontPage(
           "BT /F5 30 Tf 40 140 Td <93fa967b8cea82a082a2> Tj 60 0 Td <93fa967b8cea> Tj ET",
           {{5,
             "<< /Type /Font /Subtype /Type0 /BaseFont /Ryumin-Light /Encoding /90ms-RKSJ-V "
             "/DescendantFonts [6 0 R] >>"},
            {6,
             "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Ryumin-Light /CIDSystemInfo "
             "<< /Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> /FontDescriptor << "
             "/Type /FontDescriptor /FontName /Ryumin-Light /Flags 4 /FontBBox [0 -140 "
             "1000 880] /ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 "
             ">> /DW 1000 /W2 [3000 3500 -1500 500 880] >>"}},
           {5}, 150, 150),
       0.04});
  // A CJK font not embedded whose descriptor says serif: a serif face of the script here,
  // pdftoppm's default face of it (sans) there.
  files.push_back(
      {"serifjapan",
       test::FontPage(
           "BT /F5 40 Tf 20 80 Td <93fa967b8cea> Tj 0 -50 Td <82a082a282a4> Tj ET",
           {{5,
             "<< /Type /Font /Subtype /Type0 /BaseFont /MS-Mincho /Encoding /90ms-RKSJ-H "
             "/DescendantFonts [6 0 R] >>"},
            {6,
             "<< /Type /Font /Subtype /CIDFontType2 /BaseFont /MS-Mincho /CIDSystemInfo << "
             "/Registry (Adobe) /Ordering (Japan1) /Supplement 2 >> /FontDescriptor << "
             "/Type /FontDescriptor /FontName /MS-Mincho /Flags 6 /FontBBox [0 -140 1000 "
             "880] /ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 >> "
             "/DW 1000 >>"}},
           {5}),
       0.04});
  test::ExpectLikePoppler(files);
}

// Embedded programs named as Symbol or Dingbats (producers' subsets) without an "Encoding":
// their own encoding maps the codes, with "Differences" over it.
TEST(OddFiles, EmbeddedSymbolNamesKeepTheProgramsEncoding) {
  std::string program =
      qv::test::ReadFile(u"/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1");
  if (program.empty()) QV_PEER_MISSING() << "fonts-urw-base35 is not installed";
  Replace(program, "/Encoding StandardEncoding def",
          "/Encoding 256 array\n0 1 255 {1 index exch /.notdef put} for\ndup 1 /H put\ndup 2 /e "
          "put\ndup 3 /l put\ndup 4 /o put\ndup 5 /space put\ndup 6 /W put\ndup 7 /r put\ndup 8 "
          "/d put\nreadonly def");
  const std::string lengths =
      "/Length1 " + std::to_string(program.find("eexec") + 6) + " /Length2 0 /Length3 0";
  std::vector<test::OddFile> files;
  for (const std::string name : {"ABCDEF+SymbolMT", "ABCDEF+ZapfDingbats"})
    for (const std::string encoding : {"", "/Encoding << /Differences [6 /w] >>"})
      files.push_back(
          {"embeddedsymbol",
           test::FontPage(
               "BT /F5 36 Tf 10 60 Td <0102030304050604070308> Tj ET",
               {{5, "<< /Type /Font /Subtype /Type1 /BaseFont /" + name + " " + encoding +
                        " /FontDescriptor 6 0 R >>"},
                {6, "<< /Type /FontDescriptor /FontName /" + name +
                        " /Flags 4 /FontBBox [-200 -300 1000 1000] /ItalicAngle 0 /Ascent "
                        "750 /Descent -250 /CapHeight 700 /StemV 80 /FontFile 7 0 R >>"},
                {7, test::StreamBody(lengths, program)}},
               {5}),
           0.02});
  test::ExpectLikePoppler(files);
}

// A form that asks for its fields' appearances and has none: the text of its fields drawn
// and read where the fields stand.
TEST(OddFiles, FieldsOfAFormThatNeedsAppearances) {
  const auto field = [](const std::string& entries) {
    return "<< /Type /Annot /Subtype /Widget /P 3 0 R /F 4 /FT /Tx " + entries + " >>";
  };
  const std::map<int, std::string> objects = {
      {1,
       "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [6 0 R 7 0 R 8 0 R] "
       "/NeedAppearances true /DR << /Font << /Helv 5 0 R >> >> /DA (/Helv 0 Tf 0 g) >> >>"},
      {2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>"},
      {3,
       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 150] /Contents 4 0 R /Annots [6 0 R 7 "
       "0 R 8 0 R] /Resources << >> >>"},
      {4, test::StreamBody("", "")},
      {5, kHelvetica},
      {6, field("/T (name) /V (Hello World) /Rect [10 100 290 140] /DA (/Helv 20 Tf 0 g)")},
      {7, field("/T (city) /V (Ada Lovelace) /Q 1 /Rect [10 55 290 95] /DA (/Helv 20 Tf 0 0 1 "
                "rg)")},
      {8, field("/T (zip) /V <FEFF00310032003300340035> /Q 2 /Rect [10 10 290 50] /DA (/Helv "
                "18 Tf 0 g)")}};
  std::vector<test::OddFile> files;
  files.push_back({"needappearances", test::ObjectsFile(objects), 0.02});
  test::ExpectLikePoppler(files);
}

// Bare CFF programs whose FontMatrix puts the outlines in 2048 units (drawn at twice their
// size), as a simple font's program, as a CID font's, where CIDs are glyph numbers, and
// CID-keyed with the matrix in its font dictionary.
TEST(OddFiles, CffProgramsAtTheEmOfTheirMatrix) {
  const std::string descriptor =
      "<< /Type /FontDescriptor /FontName /Bars /Flags 4 /FontBBox [0 0 1000 1000] "
      "/ItalicAngle 0 /Ascent 800 /Descent -200 /CapHeight 700 /StemV 80 /FontFile3 7 0 R >>";
  const auto simplePage = [&](const std::string& cff) {
    return test::FontPage(
        "BT /F5 40 Tf 10 20 Td (ABCJ) Tj ET",
        {{5,
          "<< /Type /Font /Subtype /Type1 /BaseFont /Bars /FirstChar 65 /LastChar 74 "
          "/Widths [600 600 600 600 600 600 600 600 600 600] /FontDescriptor 6 0 R >>"},
         {6, descriptor},
         {7, test::StreamBody("/Subtype /Type1C", cff)}},
        {5}, 300, 80);
  };
  const auto cidPage = [&](const std::string& cff) {
    return test::FontPage(
        "BT /F5 40 Tf 10 20 Td <0001000500080003> Tj ET",
        {{5,
          "<< /Type /Font /Subtype /Type0 /BaseFont /Bars /Encoding /Identity-H "
          "/DescendantFonts [8 0 R] >>"},
         {6, descriptor},
         {7, test::StreamBody("/Subtype /CIDFontType0C", cff)},
         {8,
          "<< /Type /Font /Subtype /CIDFontType0 /BaseFont /Bars /CIDSystemInfo << "
          "/Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor 6 "
          "0 R /DW 600 >>"}},
        {5}, 300, 80);
  };
  std::vector<test::OddFile> files;
  for (const int32_t units : {1000, 2048}) {
    const bool big = units == 2048;
    files.push_back({big ? "cff2048" : "cff1000", simplePage(test::BuildCff(units)), 0.005});
    files.push_back({big ? "cffcid2048" : "cffcid1000", cidPage(test::BuildCff(units)), 0.005});
    files.push_back(
        {big ? "cffcidkeyed2048" : "cffcidkeyed1000", cidPage(test::BuildCff(units, true)), 0.005});
  }
  if (!test::PeerRenderToolsPresent()) QV_PEER_MISSING() << "pdftoppm is not installed";
  const qv::test::TempDir dir;
  for (const test::OddFile& file : files) {
    SCOPED_TRACE(file.Name);
    test::ExpectCloseToPdftoppm(dir, file.Name, file.Bytes, 0, file.Threshold);
  }
}

}  // namespace
}  // namespace qv::pdf
