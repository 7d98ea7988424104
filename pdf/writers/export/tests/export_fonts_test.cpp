// Font embedding: simple and composite font objects, width groups, the ToUnicode map, the
// embedded subset and the fallback search, over the installed DejaVu and Liberation fonts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>

#include "core/file_utils.h"
#include "core/stream.h"
#include "pdf/writers/export/export_fonts.h"
#include "pdf/writers/export/page_content.h"
#include "pdf/writers/export/truetype_file.h"
#include "tests/support/peers.h"
#include "tests/support/temp_dir.h"

namespace qv::pdf {
namespace {

// Builds export files in memory, adds fonts made by MakeFont, and checks what becomes of them in
// the font objects or the saved bytes. The file's settings decide between composite and simple
// fonts, so a test sets them before AddFont. Text is encoded or written next, because the glyphs
// used decide the widths, the ToUnicode map and the subset. SaveFontFile and StreamAfter then get
// the bytes and the embedded program back out. Installed keeps the tests from depending on faces
// the machine lacks, and one test also hands its file to outside PDF tools.
bool Installed(const char16_t* family) {
  platform::fonts::Font f;
  f.SetName(family);
  if (PSPDFCompositeFontPossible(f)) return true;
  ::qv::test::NotePeerMissing("the font " + core::U8(family));
  return false;
}

// Ends in an open stream expression, so the caller's semicolon closes it. It is a bare if: an else
// written after it would bind to it.
#define REQUIRE_FONT(family) \
  if (!Installed(family)) QV_PEER_MISSING() << core::U8(family) << " is not installed"

// Callers pass *MakeFont(...) straight to AddFont, so the font made here is gone at the end of
// that statement while the returned PSPDFCustomFont is used on.
std::unique_ptr<platform::fonts::Font> MakeFont(
    const char16_t* family, platform::fonts::FontStyles style = {},
    uint8_t charset = platform::fonts::kDefaultCharset) {
  auto f = std::make_unique<platform::fonts::Font>();
  f->SetName(family);
  f->SetStyle(style);
  f->SetCharset(charset);
  return f;
}

// The string is built from a range, not a C string, so zero bytes in font programs do not cut it
// short.
std::string SaveFontFile(PSPDFFile& file) {
  core::MemoryStream s;
  file.SaveToStream(s);
  return std::string(s.Data().begin(), s.Data().end());
}

// The body of the stream of the object whose dictionary holds `key`.
std::string StreamAfter(const std::string& pdf, const std::string& key) {
  size_t k = pdf.find(key);
  if (k == std::string::npos) return {};
  // The 8 steps over "stream" and its line end. The body runs to the first line end followed by
  // "endstream", so neither marker is part of the result.
  size_t start = pdf.find("stream\r\n", k) + 8;
  return pdf.substr(start, pdf.find("\r\nendstream", start) - start);
}

TEST(PSPDFExportFontsTest, CompositeFontObjects) {
  REQUIRE_FONT(u"Liberation Serif");
  PSPDFFile file;
  // Set before AddFont: the cast below expects the font to be a composite one from the start.
  file.SetUseCIDFonts(true);
  using platform::fonts::FontStyle;
  PSPDFCustomFont* font =
      file.AddFont(*MakeFont(u"Times New Roman", {FontStyle::Bold, FontStyle::Italic}));
  ASSERT_NE(dynamic_cast<PSPDFCIDFont*>(font), nullptr);
  // The lookup ignores the case of the family name, so the second request yields the same object
  // and not a second font.
  EXPECT_EQ(file.AddFont(*MakeFont(u"times new roman", {FontStyle::Bold, FontStyle::Italic})),
            font);
  PSPDFPageContent& c = file.AddPage()->Content();
  c.SetFont(font);
  c.SelectFont(*font);
  // Each character becomes the four hex digits of its glyph index: B is glyph 37, 0x0025, and A is
  // glyph 36, 0x0024. The text keeps its own order, while the lists checked below are sorted by
  // glyph.
  EXPECT_EQ(font->EncodeText(u"BA"), "<00250024>");
  // Uses the same two glyphs a second time, yet the widths and the map below hold each of them
  // once.
  c.WriteText(u"BA");
  std::string pdf = SaveFontFile(file);
  // The subset's name: a tag of six capitals and a plus sign before the face's name.
  std::smatch tagged;
  ASSERT_TRUE(std::regex_search(
      pdf, tagged, std::regex("/BaseFont /([A-Z]{6}\\+Times#20New#20Roman,BoldItalic)")));
  // Copied out of the match, which holds just iterators into pdf. The composite font, its
  // descendant and the descriptor must all carry this one tagged name, with spaces written as #20.
  const std::string name = tagged[1];
  EXPECT_NE(pdf.find("/Subtype /Type0\r\n/Name /F0\r\n/BaseFont /" + name +
                     "\r\n"
                     "/Encoding /Identity-H\r\n/DescendantFonts ["),
            std::string::npos);
  EXPECT_NE(pdf.find("/Subtype /CIDFontType2\r\n/WinCharSet 0\r\n/BaseFont /" + name + "\r\n"),
            std::string::npos);
  EXPECT_NE(pdf.find("/FontName/" + name + "\r\n"), std::string::npos);
  EXPECT_NE(pdf.find("/CIDSystemInfo\r\n<<\r\n/Registry (Adobe)\r\n/Ordering (Identity)\r\n"
                     "/Supplement 0\r\n>>\r\n/W [\r\n0 ["),
            std::string::npos);
  // Glyph 0 alone, then 36 and 37.
  size_t w = pdf.find("/W [\r\n");
  // The closing "]\r\n]" is four characters long, so adding 4 takes in both brackets: the last
  // group's and the array's.
  std::string widths = pdf.substr(w, pdf.find("]\r\n]", w) + 4 - w);
  // Neighbouring glyphs share a group headed by the first index, and a gap opens a new one. The
  // widths themselves are left open as digits.
  EXPECT_TRUE(
      std::regex_match(widths, std::regex("/W \\[\r\n0 \\[\\d+\\]\r\n36 \\[\\d+ \\d+\\]\r\n\\]")))
      << widths;
  // The map goes from glyph to character: <0024> is glyph 36 and gives <0041>, A. Glyph 0 stands
  // for no character and has no entry, hence 2 and not 3.
  EXPECT_NE(pdf.find("/CMapName /QV+F0 def\r\n/CMapType 2 def\r\n1 begincodespacerange\r\n"
                     "<0000> <FFFF>\r\nendcodespacerange\r\n2 beginbfchar\r\n<0024> <0041>\r\n"
                     "<0025> <0042>\r\nendbfchar\r\nendcmap\r\n"
                     "CMapName currentdict /CMap defineresource pop\r\nend\r\nend\r\nendstream"),
            std::string::npos);
  // The embedded subset keeps glyphs 0, 36 and 37 only.
  std::string program = StreamAfter(pdf, "/Length1 ");
  PSTTFFile subset;
  subset.LoadFromBytes(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(program.data()), program.size()));
  // The glyphs keep their original numbers. With Identity-H the codes in the page text are glyph
  // indexes, so renumbering the subset would make <00250024> show other glyphs.
  EXPECT_EQ(subset.GlyphIndexes(), (std::vector<uint16_t>{0, 36, 37}));
  // /Length1 is the size of the font program itself. That it equals the length of the stream's
  // body shows the program was written without a filter.
  EXPECT_NE(pdf.find("/Length1 " + std::to_string(program.size()) + "\r\n"), std::string::npos);

  // The same text gives the same tag; other glyphs of the face another.
  auto tagOf = [](core::StringView text) {
    // A fresh file for each call, so an equal tag has to come from the face and its glyphs and not
    // from state kept in the first file.
    PSPDFFile again;
    again.SetUseCIDFonts(true);
    PSPDFCustomFont* f =
        again.AddFont(*MakeFont(u"Times New Roman", {platform::fonts::FontStyle::Bold,
                                                     platform::fonts::FontStyle::Italic}));
    // The text must be encoded before the name is asked for, since the tag depends on the glyphs
    // used so far.
    f->EncodeText(text);
    return f->EncodeFontName();
  };
  EXPECT_EQ(tagOf(u"BA"), name);
  EXPECT_NE(tagOf(u"BAC"), name);

  // A character without a glyph is glyph 0, cached as such.
  PSPDFFile other;
  other.SetUseCIDFonts(true);
  PSPDFCustomFont* plain = other.AddFont(*MakeFont(u"Liberation Serif"));
  // U+FDD0 is a Unicode noncharacter, so a font has no glyph for it.
  EXPECT_EQ(plain->EncodeText(u"\uFDD0"), "<0000>");
  // An unchecked cast, which holds because this file was set to composite fonts above.
  auto* cid = static_cast<PSPDFCIDFont*>(plain);
  ASSERT_EQ(cid->CharCache().Count(), 1u);
  EXPECT_EQ(cid->CharCache().GetCacheItem(0).GlyphIndex, 0);
}

// Asks the shell through its exit status. The name goes into the command unquoted, so pass plain
// program names.
bool FontsTestHaveTool(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Returns what the command printed, with errors merged in so that a failed check shows them. The
// exit status is dropped, so callers must judge by the text; a command that cannot be started
// gives an empty string.
std::string FontsTestPeer(const std::string& command) {
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  std::string out;
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

TEST(PSPDFExportFontsTest, GlyphsWithoutACharacterAllStayInTheSubset) {
  REQUIRE_FONT(u"DejaVu Sans");
  PSPDFFile file;
  file.SetUseCIDFonts(true);
  auto* font = dynamic_cast<PSPDFCIDFont*>(file.AddFont(*MakeFont(u"DejaVu Sans")));
  ASSERT_NE(font, nullptr);
  // Two glyphs with outlines that no character maps to, as a ligature run shows them.
  std::vector<uint16_t> ligatures;
  for (uint16_t g : font->TTFFile().GlyphIndexes())
    if (g != 0 && ligatures.size() < 2 && font->TTFFile().GetCharCodeByGlyphIndex(g) == 0)
      ligatures.push_back(g);
  // Stops the test here, because both elements are indexed below.
  ASSERT_EQ(ligatures.size(), 2u);
  PSPDFPageContent& c = file.AddPage()->Content();
  c.SetFont(font);
  c.SetFontSize(12);
  // Tj is valid inside a text object, so the raw glyph commands are issued from within the TextOut
  // callback, between two ordinary words.
  c.TextOut(
      [&] {
        c.WriteText(u"Ligature ");
        c.WriteCommand(font->EncodeGlyph(ligatures[0]) + " Tj");
        c.WriteCommand(font->EncodeGlyph(ligatures[1]) + " Tj");
        // The first glyph is shown twice so that the count of one in the widths below means
        // something.
        c.WriteCommand(font->EncodeGlyph(ligatures[0]) + " Tj");
        c.WriteText(u" words");
        return 0.0;
      },
      100, 72);
  const std::string pdf = SaveFontFile(file);

  std::string program = StreamAfter(pdf, "/Length1 ");
  PSTTFFile subset;
  subset.LoadFromBytes(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(program.data()), program.size()));
  const std::vector<uint16_t> kept = subset.GlyphIndexes();
  for (uint16_t g : ligatures) EXPECT_NE(std::find(kept.begin(), kept.end(), g), kept.end()) << g;
  // Each ligature glyph once in the widths, none in the ToUnicode map.
  size_t w = pdf.find("/W [\r\n");
  const std::string widths = pdf.substr(w, pdf.find("]\r\n]", w) + 4 - w);
  std::vector<uint16_t> listed;
  // Matches one width group, such as "36 [500 600]": the first glyph index, then the widths. The
  // opening "/W [" has no number before its bracket and is passed over.
  const std::regex group("(\\d+) \\[([\\d ]+)\\]");
  for (auto m = std::sregex_iterator(widths.begin(), widths.end(), group);
       m != std::sregex_iterator(); ++m) {
    std::istringstream numbers((*m)[2].str());
    int32_t width = 0;
    // Unfolds a group to one glyph per width: "36 [500 600]" lists 36 and 37. The loop ends when
    // no number is left.
    for (uint16_t g = static_cast<uint16_t>(std::stoi((*m)[1])); numbers >> width; ++g)
      listed.push_back(g);
  }
  for (uint16_t g : ligatures) EXPECT_EQ(std::count(listed.begin(), listed.end(), g), 1) << widths;
  const std::string toUnicode = StreamAfter(pdf, "/CMapName");
  EXPECT_EQ(toUnicode.find("<0000>\r\n"), std::string::npos);

  // Asked for only now, so that the checks on the bytes above run on machines without these
  // programs too.
  if (!FontsTestHaveTool("qpdf") || !FontsTestHaveTool("pdftotext") ||
      !FontsTestHaveTool("pdffonts"))
    QV_PEER_MISSING() << "qpdf or poppler-utils is not installed";
  qv::test::TempDir dir;
  const std::string path = core::U8(dir.File(u"ligatures.pdf"));
  core::WriteFileAtomic(core::U16(path), pdf);
  const std::string check = FontsTestPeer("qpdf --check '" + path + "'");
  EXPECT_NE(check.find("No syntax or stream encoding errors"), std::string::npos) << check;
  const std::string text = FontsTestPeer("pdftotext -enc UTF-8 '" + path + "' -");
  EXPECT_NE(text.find("Ligature"), std::string::npos) << text;
  EXPECT_NE(text.find("words"), std::string::npos) << text;
  // Listed as an embedded subset: emb and sub "yes".
  const std::string fonts = FontsTestPeer("pdffonts '" + path + "'");
  // The three "yes" columns are embedded, subset and ToUnicode map present.
  EXPECT_TRUE(std::regex_search(
      fonts, std::regex("[A-Z]{6}\\+DejaVu.*CID TrueType +Identity-H +yes +yes +yes ")))
      << fonts;
}

TEST(PSPDFExportFontsTest, SimpleFontObjects) {
  REQUIRE_FONT(u"Liberation Sans");
  struct Case {
    uint8_t charset;
    const char* encoding;
    const char* differences;
  } cases[] = {{platform::fonts::kDefaultCharset, "/BaseEncoding/WinAnsiEncoding\r\n>>", nullptr},
               {platform::fonts::kSymbolCharset, "/BaseEncoding/MacRomanEncoding\r\n>>", nullptr},
               {204, "/BaseEncoding/WinAnsiEncoding\r\n/Differences [128 /afii10051 /afii10052 ",
                "/emdash /space /trademark "}};
  for (const Case& tc : cases) {
    PSPDFFile file;
    file.SetEmbedFonts(true);
    PSPDFCustomFont* font = file.AddFont(*MakeFont(u"Liberation Sans", {}, tc.charset));
    ASSERT_NE(dynamic_cast<PSPDFTrueTypeFont*>(font), nullptr);
    // No page draws with the font here, so the test marks it as used itself before saving.
    font->SetUsed(true);
    if (tc.charset == platform::fonts::kDefaultCharset) {
      // Parentheses and backslashes delimit or escape in a PDF string, so each gets a backslash in
      // front.
      EXPECT_EQ(font->EncodeText(u"a(b)\\"), "(a\\(b\\)\\\\)");
      EXPECT_TRUE(font->Embed());
    }
    // The symbol charset refuses embedding even though the file asks for it.
    if (tc.charset == platform::fonts::kSymbolCharset) EXPECT_FALSE(font->Embed());
    std::string pdf = SaveFontFile(file);
    EXPECT_NE(pdf.find(tc.encoding), std::string::npos) << pdf.substr(0, 2000);
    if (tc.differences) {
      // Names after 128 take the codes that follow: afii10051 is 128 and afii10052 is 129. The
      // array runs on to code 255, whose name closes it below.
      EXPECT_NE(pdf.find(tc.differences), std::string::npos);
      EXPECT_NE(pdf.find(" /afii10097]>>"), std::string::npos);
    }
    // The widths cover codes 32 to 255 whatever the charset, so the leading 278 is the width of
    // code 32, the space.
    EXPECT_NE(pdf.find("/FirstChar 32\r\n/LastChar 255\r\n/Widths[278 "), std::string::npos)
        << int(tc.charset);
    // The font file must be there exactly when Embed() says so; a mismatch either way fails.
    EXPECT_EQ(pdf.find("/FontFile2") != std::string::npos, font->Embed());
  }
}

TEST(PSPDFExportFontsTest, DescriptorFlags) {
  struct Case {
    const char16_t* family;
    // A sum of descriptor bits: 1 for fixed pitch, 2 for serif, 32 for nonsymbolic. So 35 is 32 +
    // 2 + 1.
    int32_t flags;
  } cases[] = {{u"DejaVu Sans", 32},
               {u"DejaVu Serif", 34},
               {u"DejaVu Sans Mono", 33},
               {u"Liberation Mono", 35}};
  for (const Case& tc : cases) {
    // A missing family skips its own row, and the others are still checked.
    if (!Installed(tc.family)) continue;
    PSPDFFile file;
    auto* font = static_cast<PSPDFTrueTypeFont*>(file.AddFont(*MakeFont(tc.family)));
    EXPECT_EQ(font->Descriptor().Flags(), tc.flags) << core::U8(tc.family);
  }
}

TEST(PSPDFExportFontsTest, FallbackSearch) {
  REQUIRE_FONT(u"DejaVu Sans");
  PSPDFFontsManager& manager = PSPDFGetFontsManager();
  const PSPDFFontGlyphsInfo* info = nullptr;
  ASSERT_TRUE(manager.GetFontInfoForSymbol(u'\u0416', info));
  EXPECT_TRUE(info->HasGlyph(u'\u0416'));
  // A character no font has: every family is examined once, then only the cache is asked.
  EXPECT_FALSE(manager.GetFontInfoForSymbol(u'\uFDD0', info));
  // Compared with itself below instead of a fixed number, which would depend on the fonts
  // installed.
  size_t examined = manager.CachedCount();
  EXPECT_FALSE(manager.GetFontInfoForSymbol(u'\uFDD1', info));
  EXPECT_EQ(manager.CachedCount(), examined);
  // The fallback font joins the list of the current font as a composite font.
  PSPDFFile file;
  PSPDFCustomFont* current = file.AddFont(*MakeFont(u"DejaVu Sans"));
  PSPDFCustomFont* found = manager.GetFontForSymbol(u'\u0416', *current);
  // The current font may have the character itself, and then it is returned unchanged.
  EXPECT_TRUE(found == current || dynamic_cast<PSPDFCIDFont*>(found));
  // When no font has the character the current font comes back, not null.
  EXPECT_EQ(manager.GetFontForSymbol(u'\uFDD0', *current), current);
}

}  // namespace
}  // namespace qv::pdf
