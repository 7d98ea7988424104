// The PDF fonts: the feature table and names, one font per name and unsimulated style
// shared by pages, the glyph-run encoders, the table reduction, and the font objects of a
// one-page file that qpdf checks and from which pdftotext reads the text back.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/fonts/font.h"
#include "reports/export/pdf/pdf_fonts.h"
#include "reports/export/pdf/pdf_objects_helper.h"
#include "reports/export/pdf/truetype_collection.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

using platform::fonts::FontStyle;
using platform::fonts::FontStyles;

std::unique_ptr<platform::fonts::Font> NamedFont(const core::String& name, FontStyles style = {}) {
  auto f = std::make_unique<platform::fonts::Font>();
  f->SetName(name);
  f->SetStyle(style);
  f->SetSize(12);
  return f;
}

TEST(PDFFontsTest, FeaturesNamesAndTheRegister) {
  SortedWordArray used;
  for (char16_t c : std::u16string(u"bab")) used.Add(c);
  EXPECT_EQ(used.Values(), (std::vector<uint16_t>{'a', 'b'}));

  EXPECT_TRUE(IsBoldSimulated(*NamedFont(u"arial black", {FontStyle::Bold})));
  EXPECT_FALSE(IsBoldSimulated(*NamedFont(u"Arial", {FontStyle::Bold})));
  EXPECT_TRUE(IsSingleCharWidthFont(u"Times New Roman"));
  EXPECT_TRUE(IsReduceOnlyFont(u"MS PGothic"));
  EXPECT_EQ(EUDCXScaleOf(u"Consolas"), 1.41);
  EXPECT_EQ(EUDCXScaleOf(u"No Such Font"), 1.0);
  double shift = 0;
  EXPECT_TRUE(VerticalShiftOf(u"Cambria Math", shift));
  EXPECT_EQ(shift, 2.25);

  const struct {
    const char16_t* Name;
    FontStyles Style;
    const char* PdfName;
  } names[] = {{u"Times New Roman", {}, "Times#20New#20Roman"},
               {u"Arial", {FontStyle::Bold, FontStyle::Italic}, "Arial,BoldItalic"},
               {u"Arial Black", {FontStyle::Bold}, "Arial#20Black"},
               {u"Tahoma", {FontStyle::Bold, FontStyle::Italic}, "Tahoma,Bold"}};
  for (const auto& n : names) {
    PDFFont f(*NamedFont(n.Name, n.Style));
    EXPECT_EQ(f.GetFontName(), n.PdfName) << core::U8(n.Name);
  }

  // One font for a name and unsimulated style, listed on each page that uses it.
  PDFObjectsHelper poh;
  core::MemoryStream pdf;
  poh.SetPdfStream(&pdf);
  poh.CRS().Init();
  PDFGlobalFonts fonts;
  ReferenceArray pages[3];
  for (auto& page : pages) {
    poh.SetPageFonts(&page);
    PDFFont& regular = GetObjFont(poh, fonts, *NamedFont(u"Arial Black"), false);
    PDFFont& bold = GetObjFont(poh, fonts, *NamedFont(u"Arial Black", {FontStyle::Bold}), false);
    EXPECT_EQ(&regular, &bold);  // bold is simulated
    EXPECT_EQ(page.Count(), 1);
  }
  EXPECT_EQ(fonts.Count(), 1);
  EXPECT_EQ(fonts.Get(0).FName, "/F0");
  EXPECT_EQ(fonts.IndexByReference(fonts.Get(0).Reference), 0);
}

TEST(PDFFontsTest, NamesBeyondAsciiAndArabicLocales) {
  // A name beyond ASCII is the font file's PostScript name, or without a parsed file the
  // name's own bytes escaped.
  PDFFont japanese(*NamedFont(u"\uFF2D\uFF33 \u30B4\u30B7\u30C3\u30AF"));
  japanese.LoadFontData();
  const std::string name = japanese.GetFontName();
  if (japanese.ttf)
    EXPECT_EQ(name, core::U8(japanese.ttf->PostScriptName()));
  else
    EXPECT_EQ(name.rfind("#EF#BC#AD#EF#BC#B3#20", 0), 0u) << name;
  EXPECT_EQ(name.find_first_of(" ()<>[]{}/%"), std::string::npos) << name;

  // Under an Arabic locale the program is only reduced to the tables viewers need; other
  // locales keep the whole program.
  PDFFont font(*NamedFont(u"DejaVu Sans"));
  font.LoadFontData();
  if (font.FontData.empty()) QV_PEER_MISSING() << "no font file for DejaVu Sans";
  EXPECT_FALSE(font.IsCreatePartial("en-US"));
  EXPECT_TRUE(font.FontDataPartial.empty());
  ASSERT_TRUE(font.IsCreatePartial("ar-SA"));
  EXPECT_LT(font.FontDataPartial.size(), font.FontData.size());
  EXPECT_EQ(ReduceFontTables(font.FontDataPartial).size(), font.FontDataPartial.size());
}

TEST(PDFFontsTest, GlyphRunEncoders) {
  const std::vector<uint16_t> run{0x24, 0x25, 0x26};
  EXPECT_EQ(HexGlyphString(run), "<002400250026>");
  const struct {
    std::vector<double> Adjustments;
    const char* Text;
  } cases[] = {{{-12.4, 0.3, 0}, "<0024>-12<00250026>"},
               {{0.4, 0.4, 0.4}, "<00240025>1<0026>"},
               {{0, 0, 0}, "<002400250026>"}};
  for (const auto& c : cases) EXPECT_EQ(HexGlyphsWithAdjustments(run, c.Adjustments), c.Text);
  // After each space glyph (3), the last one included; the half units carry into a whole.
  EXPECT_EQ(SpacedGlyphsTJ(std::vector<uint16_t>{0x24, 3, 0x25, 3}, -2.5),
            "<00240003>-2<00250003>-3<>");
}

std::vector<uint8_t> FontFileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

TEST(PDFFontsTest, ReducedProgram) {
  const std::vector<uint8_t> dejavu =
      FontFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
  if (dejavu.empty()) QV_PEER_MISSING() << "fonts-dejavu is not installed";
  const std::vector<uint8_t> reduced = ReduceFontTables(dejavu);
  ASSERT_LT(reduced.size(), dejavu.size());
  EXPECT_EQ(reduced[4] << 8 | reduced[5], 10);
  EXPECT_EQ(TableChecksum(reduced), 0xB1B0AFBAu);
  TrueTypeCollection back;
  back.Initialize(reduced.data(), reduced.size());
  back.Face(0).Prepare({});
  EXPECT_FALSE(back.Face(0).HasTable("GSUB"));
  EXPECT_NE(back.Face(0).GetGlyphIndex(u'A'), 0);

  // Seven of the tables only: the program as it was.
  std::vector<uint8_t> seven(12 + 16 * 7, 0);
  seven[1] = 1, seven[5] = 7;
  const char* tags[] = {"head", "hhea", "maxp", "hmtx", "cmap", "loca", "glyf"};
  for (size_t i = 0; i < 7; ++i) std::copy(tags[i], tags[i] + 4, seven.begin() + long(12 + 16 * i));
  EXPECT_EQ(ReduceFontTables(seven), seven);
}

// A one-page file showing a text with the font's objects; the xref is built from the
// object offsets.
std::string OnePageFile(bool embedded, const core::String& text,
                        const core::String& fontName = u"DejaVu Sans", int fontSize = 24) {
  core::MemoryStream file;
  PDFObjectsHelper poh;
  poh.SetPdfStream(&file);
  poh.CRS().Init();
  poh.SetEmbeddedFonts(embedded);
  PDFGlobalFonts fonts;
  ReferenceArray pageFonts;
  poh.SetPageFonts(&pageFonts);
  WriteAnsiLn(file, "%PDF-1.7");
  PDFFont& font = GetObjFont(poh, fonts, *NamedFont(fontName), false);
  const RemapedString glyphs = font.SoftRemapString(text, false, false);
  std::vector<uint16_t> codes(glyphs.Data.begin(), glyphs.Data.end());
  const std::string content = "BT\n" + font.FName + " " + std::to_string(fontSize) +
                              " Tf\n20 50 Td\n" + HexGlyphString(codes) + " Tj\nET\n";
  const int32_t contentNo = poh.UpdateXRef();
  WriteAnsiLn(file, ObjHeader(contentNo));
  WriteAnsiLn(file, "<< /Length " + std::to_string(content.size()) + " >>");
  WriteAnsiLn(file, "stream");
  file.WriteBuffer(content.data(), int64_t(content.size()));
  WriteAnsiLn(file, "endstream");
  WriteAnsiLn(file, "endobj");
  const int32_t pageNo = poh.UpdateXRef(), pagesNo = poh.UpdateXRef(), catalogNo = poh.UpdateXRef();
  WriteAnsiLn(file, ObjHeader(pageNo));
  WriteAnsiLn(file, "<< /Type /Page /Parent " + ObjRef(pagesNo) + " /MediaBox [0 0 300 100] " +
                        "/Resources << /Font << " + font.FName + " " + ObjRef(font.Reference) +
                        " >> >> /Contents " + ObjRef(contentNo) + " >>");
  WriteAnsiLn(file, "endobj");
  WriteAnsiLn(file, ObjHeader(pagesNo));
  WriteAnsiLn(file, "<< /Type /Pages /Kids [" + ObjRef(pageNo) + "] /Count 1 >>");
  WriteAnsiLn(file, "endobj");
  WriteAnsiLn(file, ObjHeader(catalogNo));
  WriteAnsiLn(file, "<< /Type /Catalog /Pages " + ObjRef(pagesNo) + " >>");
  WriteAnsiLn(file, "endobj");
  PDFFontWriteOptions options;
  options.Embedded = embedded;
  options.Compressed = false;
  WritePDFFontObjects(font, poh, file, options);
  std::string pdf(file.Data().begin(), file.Data().end());
  // The cross-reference table from the objects' own offsets.
  std::map<int, size_t> offsets;
  const std::regex header("(?:^|\\n)(\\d+) 0 obj");
  for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), header); it != std::sregex_iterator();
       ++it)
    offsets[std::stoi((*it)[1])] = size_t(it->position(1));
  const int size = offsets.rbegin()->first + 1;
  const size_t xref = pdf.size();
  pdf += "xref\n0 " + std::to_string(size) + "\n0000000000 65535 f \n";
  for (int n = 1; n < size; ++n) {
    char line[24];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offsets.count(n) ? offsets[n] : 0);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(size) + " /Root " + ObjRef(catalogNo) +
         " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

TEST(PDFFontsTest, FontObjectsOfAOnePageFile) {
  if (FontFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf").empty())
    QV_PEER_MISSING() << "fonts-dejavu is not installed";
  const std::string plain = OnePageFile(false, u"Report");
  EXPECT_EQ(plain.find("/FontFile2"), std::string::npos);
  for (const char* key : {"/Subtype /Type0", "/Subtype /CIDFontType2", "/Type /FontDescriptor",
                          "/Encoding /Identity-H", "beginbfchar", "/StemV 88"})
    EXPECT_NE(plain.find(key), std::string::npos) << key;

  const std::string embedded = OnePageFile(true, u"Отчёт Report Αναφορά");
  EXPECT_NE(embedded.find("/FontFile2"), std::string::npos);
  if (test::FindProgram("qpdf").empty() || test::FindProgram("pdftotext").empty()) return;
  test::TempDir dir;
  const std::string path = core::U8(dir.Path()) + "/fonts.pdf";
  // The text reads back as it was written: past a ligature ("fi" is one glyph, the "x" met
  // after it), outside the Basic Multilingual Plane (double-struck letters), right to left
  // (Hebrew, whose glyphs come in visual order) and with combining accents.
  const struct {
    const char16_t* Font;
    const char16_t* Text;
  } texts[] = {{u"DejaVu Sans", u"Отчёт Report Αναφορά"},
               {u"DejaVu Sans", u"fixed text, flex"},
               {u"DejaVu Sans", u"\U0001D538\U0001D539 fix"},
               {u"DejaVu Sans", u"שלום"},
               {u"DejaVu Sans", u"e\u0301a\u0302"}};
  for (const auto& t : texts) {
    SCOPED_TRACE(core::U8(t.Text));
    core::WriteFileAtomic(core::U16(path), std::string_view(OnePageFile(true, t.Text, t.Font)));
    std::string log;
    EXPECT_EQ(test::RunProgram({"qpdf", "--check", path}, log), 0) << log;
    std::string text;
    ASSERT_EQ(test::RunProgram({"pdftotext", path, "-"}, text), 0) << text;
    EXPECT_NE(text.find(core::U8(t.Text)), std::string::npos) << text;
  }
  core::WriteFileAtomic(core::U16(path), std::string_view(embedded));
  if (test::FindProgram("pdffonts").empty()) return;
  std::string fontsList;
  test::RunProgram({"pdffonts", path}, fontsList);
  // Embedded ("yes") with a Unicode map ("yes").
  EXPECT_TRUE(std::regex_search(fontsList, std::regex("DejaVu.*CID TrueType.*yes +(yes|no) +yes")))
      << fontsList;
}

// A font of many glyphs: its Unicode map comes in blocks of at most 100 entries, each
// block's count its own, together one entry per glyph shown, and the text reads back.
TEST(PDFFontsTest, UnicodeMapInBlocksOfAHundred) {
  if (FontFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf").empty())
    QV_PEER_MISSING() << "fonts-dejavu is not installed";
  core::String text;
  for (char16_t c = u'A'; c <= u'Z'; ++c) text += c;
  for (char16_t c = u'a'; c <= u'z'; ++c) text += c;
  for (char16_t c = 0x410; c <= 0x44F; ++c) text += c;  // Cyrillic
  for (char16_t c = 0x391; c <= 0x3A9; ++c)
    if (c != 0x3A2) text += c;  // Greek capitals
  for (char16_t c = 0x3B1; c <= 0x3C9; ++c) text += c;
  for (char16_t c = 0xC0; c <= 0xFF; ++c)
    if (c != 0xD7 && c != 0xF7) text += c;  // Latin-1 letters
  const std::string pdf = OnePageFile(false, text, u"DejaVu Sans", 1);
  const std::regex block("(\\d+) beginbfchar\\r\\n((?:<[0-9A-F]{4}> <[0-9A-F]+>\\r\\n)*)endbfchar");
  std::vector<int> counts;
  size_t total = 0;
  for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), block); it != std::sregex_iterator();
       ++it) {
    const int declared = std::stoi((*it)[1]);
    const std::string body = (*it)[2];
    EXPECT_EQ(declared, std::count(body.begin(), body.end(), '\n'));
    EXPECT_LE(declared, 100);
    counts.push_back(declared);
    total += size_t(declared);
  }
  ASSERT_GE(counts.size(), 3u) << pdf.substr(pdf.find("begincmap"), 400);
  EXPECT_EQ(total, text.size());
  if (test::FindProgram("pdftotext").empty()) QV_PEER_MISSING() << "pdftotext is not installed";
  test::TempDir dir;
  const std::string path = core::U8(dir.Path()) + "/many.pdf";
  core::WriteFileAtomic(core::U16(path), std::string_view(pdf));
  std::string back;
  ASSERT_EQ(test::RunProgram({"pdftotext", path, "-"}, back), 0) << back;
  EXPECT_NE(back.find(core::U8(text)), std::string::npos) << back;
}

}  // namespace
}  // namespace qv::report
