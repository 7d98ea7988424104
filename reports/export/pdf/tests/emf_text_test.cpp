// The metafile converter's text records: the origin by alignment, rotation by escapement,
// the opaque background and underline, the document font they select; and rotated memo
// text through a whole export, read back by pdftotext.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/file_utils.h"
#include "core/stream.h"
#include "reports/export/common/export_fonts.h"
#include "reports/export/common/text_functions.h"
#include "reports/export/pdf/emf_to_pdf.h"
#include "reports/export/pdf/pdf_export.h"
#include "reports/export/pdf/pdf_fonts.h"
#include "reports/export/pdf/truetype_collection.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/views/memo_view.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::report {
namespace {

// A 1000-unit frame played into 100 points: logical (x, y) lands on (x / 10, 100 - y / 10).
class TextMetafile {
 public:
  TextMetafile() {
    std::vector<uint32_t> h(22, 0);
    h[0] = 1, h[1] = 88, h[8] = 1000, h[9] = 1000, h[10] = 0x464D4520, h[14] = 4;
    h[18] = 1000, h[19] = 1000, h[20] = 10, h[21] = 10;
    for (uint32_t v : h) Word(v);
  }
  TextMetafile& Rec(uint32_t type, std::vector<uint32_t> fields) {
    ++records_;
    Word(type).Word(uint32_t(8 + 4 * fields.size()));
    for (uint32_t v : fields) Word(v);
    return *this;
  }
  // EMR_EXTCREATEFONTINDIRECTW and its selection: a character height (negative lfHeight).
  // A negative `height` is a cell height (a positive lfHeight).
  TextMetafile& Font(int32_t height, int32_t escapement = 0, bool underline = false,
                     const std::u16string& face = u"DejaVu Sans", uint8_t charset = 0) {
    std::vector<uint32_t> f{1,
                            uint32_t(-height),
                            0,
                            uint32_t(escapement),
                            uint32_t(escapement),
                            400,
                            (underline ? 0x100u : 0u) | uint32_t(charset) << 24,
                            0};
    std::vector<char16_t> name(32, 0);
    std::copy(face.begin(), face.end(), name.begin());
    for (size_t i = 0; i < 32; i += 2) f.push_back(uint32_t(name[i]) | uint32_t(name[i + 1]) << 16);
    return Rec(82, f).Rec(37, {1});
  }
  // EMR_EXTTEXTOUTW at `ref` with one advance per character.
  TextMetafile& Text(int32_t x, int32_t y, const std::u16string& text, uint32_t advance,
                     uint32_t options = 0) {
    const uint32_t n = uint32_t(text.size());
    std::vector<uint32_t> f{0,
                            0,
                            0,
                            0,
                            1,
                            0,
                            0,
                            uint32_t(x),
                            uint32_t(y),
                            n,
                            76,
                            options,
                            0,
                            0,
                            0,
                            0,
                            uint32_t(76 + (2 * n + 3) / 4 * 4)};
    for (size_t i = 0; i < text.size(); i += 2)
      f.push_back(uint32_t(text[i]) | (i + 1 < text.size() ? uint32_t(text[i + 1]) << 16 : 0));
    for (uint32_t i = 0; i < n; ++i) f.push_back(advance);
    return Rec(84, f);
  }
  TextMetafile& Eof() { return Rec(14, {0, 16, 20}); }
  // The bytes with the header's byte and record counts.
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> b = b_;
    for (int i = 0; i < 4; ++i) {
      b[48 + i] = uint8_t(b.size() >> (8 * i));
      b[52 + i] = uint8_t((records_ + 1) >> (8 * i));
    }
    return b;
  }

 private:
  TextMetafile& Word(uint32_t v) {
    for (int i = 0; i < 4; ++i) b_.push_back(uint8_t(v >> (8 * i)));
    return *this;
  }
  std::vector<uint8_t> b_;
  uint32_t records_ = 0;
};

std::vector<std::string> TextLines(const TextMetafile& m, PDFGlobalFonts& fonts) {
  core::MemoryStream out, pdf;
  PDFObjectsHelper poh;
  poh.SetPdfStream(&pdf);
  poh.CRS().Init();
  ReferenceArray pageFonts;
  poh.SetPageFonts(&pageFonts);
  const std::vector<uint8_t> bytes = m.Bytes();
  EMFtoPDFExport c(bytes, out, PDFRectF{0, 100, 100, 0}, poh);
  c.SetClipped(false);
  c.SetFonts(&fonts, false);
  c.PlayMetaFile();
  std::vector<std::string> lines;
  std::istringstream in(std::string(out.Data().begin(), out.Data().end()));
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& l) {
  return std::find(lines.begin(), lines.end(), l) != lines.end();
}

std::string AllLines(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "|";
  return s;
}

TEST(EmfTextTest, OriginByAlignment) {
  // Font height 100 units (10 points); "AB" 400 units wide, referenced at (500, 500).
  const struct {
    uint32_t Align;
    const char* Origin;
  } cases[] = {{30, "30 50 Td"},         // baseline, centre: 200 units left of the reference
               {0, "50 40.7 Td"},        // top, left: the font's ascent below
               {8 | 2, "10 52.35 Td"}};  // bottom, right: its descent above
  for (const auto& c : cases) {
    PDFGlobalFonts fonts;
    TextMetafile m;
    m.Font(100).Rec(22, {c.Align}).Rec(18, {1}).Text(500, 500, u"AB", 200).Eof();
    const auto lines = TextLines(m, fonts);
    EXPECT_TRUE(HasLine(lines, c.Origin)) << c.Align << ": " << AllLines(lines);
    EXPECT_TRUE(HasLine(lines, "/F0 10 Tf")) << AllLines(lines);
    EXPECT_EQ(fonts.Count(), 1);
  }
}

TEST(EmfTextTest, RotationBackgroundAndUnderline) {
  PDFGlobalFonts fonts;
  TextMetafile rotated;
  rotated.Font(100, 900).Rec(18, {1}).Text(500, 500, u"Up", 200).Eof();
  const auto r = TextLines(rotated, fonts);
  const auto bt = std::find(r.begin(), r.end(), "BT");
  ASSERT_NE(bt, r.end());
  EXPECT_TRUE(std::any_of(r.begin(), bt, [](const std::string& l) { return l.ends_with(" cm"); }))
      << AllLines(r);

  // Opaque (the default mode): a box of the background colour behind the text's cell.
  TextMetafile opaque;
  opaque.Font(100).Text(0, 500, u"Hi", 100).Eof();
  const auto o = TextLines(opaque, fonts);
  const auto obt = std::find(o.begin(), o.end(), "BT");
  EXPECT_NE(std::find(o.begin(), obt, "1 1 1 rg"), obt) << AllLines(o);
  EXPECT_NE(std::find(o.begin(), obt, "f"), obt) << AllLines(o);

  // Underlined text of size 10: a 0.8-point line 1.2 points below the baseline, after ET.
  TextMetafile under;
  under.Font(100, 0, true).Rec(18, {1}).Rec(22, {24}).Text(0, 500, u"Hi", 100).Eof();
  const auto u = TextLines(under, fonts);
  const auto et = std::find(u.begin(), u.end(), "ET");
  ASSERT_NE(et, u.end());
  EXPECT_NE(std::find(et, u.end(), "0.8 w"), u.end()) << AllLines(u);
  EXPECT_NE(std::find(et, u.end(), "0 48.8 m"), u.end()) << AllLines(u);
}

TEST(EmfTextTest, CellHeightAndVerticalCJKOrigin) {
  // A cell height of 100 units loses the font's internal leading: the character height.
  PDFGlobalFonts fonts;
  TextMetafile cell;
  cell.Font(-100).Rec(18, {1}).Rec(22, {24}).Text(500, 500, u"AB", 200).Eof();
  const auto c = TextLines(cell, fonts);
  ASSERT_EQ(fonts.Count(), 1);
  const ExportTextMetric* tm = fonts.Get(0).TextMetric();
  ASSERT_TRUE(tm && tm->Height > tm->InternalLeading && tm->InternalLeading > 0);
  const long double size = 10.0L * (tm->Height - tm->InternalLeading) / tm->Height;
  EXPECT_TRUE(HasLine(c, "/F0 " + core::U8(FormatPDFNumber(3, size)) + " Tf")) << AllLines(c);

  // Vertical CJK text of an at-sign font: each character upright one em below the other,
  // from the base line's start.
  PDFGlobalFonts vertical;
  TextMetafile cjk;
  cjk.Font(100, 0, false, u"@DejaVu Sans").Rec(18, {1}).Rec(22, {24});
  cjk.Text(500, 500, u"\u65E5\u672C", 100).Eof();
  const auto v = TextLines(cjk, vertical);
  ASSERT_EQ(vertical.Count(), 1);
  EXPECT_TRUE(HasLine(v, "0 1 -1 0 50 50 Tm")) << AllLines(v);
  EXPECT_TRUE(HasLine(v, "-10 -20 Td")) << AllLines(v);
}

TEST(EmfTextTest, GlyphIndexRunsLeftToRightAndArabic) {
  std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (file.empty()) QV_PEER_MISSING() << "fonts-dejavu is not installed";
  TrueTypeCollection dejavu;
  dejavu.Initialize(file.data(), file.size());
  TrueTypeFont& face = *dejavu.LoadFont(u"DejaVu Sans");
  // The isolated forms of beh and alef as glyph indices.
  const uint16_t beh = face.GetGlyphIndex(0x0628), alef = face.GetGlyphIndex(0x0627);
  ASSERT_TRUE(beh && alef);
  auto hex = [](uint16_t g) {
    char b[8];
    std::snprintf(b, sizeof b, "<%04X>", g);
    return std::string(b);
  };
  const std::u16string codes{char16_t(beh), char16_t(alef)};
  // Left to right the indices are written as they come.
  PDFGlobalFonts fonts;
  TextMetafile ltr;
  ltr.Font(100).Rec(18, {1}).Text(500, 500, codes, 100, 0x10).Eof();
  const std::string l = AllLines(TextLines(ltr, fonts));
  EXPECT_NE(l.find(hex(beh)), std::string::npos) << l;
  EXPECT_LT(l.find(hex(beh)), l.find(hex(alef))) << l;
  // A right-to-left run of an Arabic font is read back as characters and shaped: the
  // joined forms replace the isolated ones.
  TextMetafile rtl;
  rtl.Font(100, 0, false, u"DejaVu Sans", 178).Rec(18, {1}).Text(500, 500, codes, 100, 0x90).Eof();
  const std::string r = AllLines(TextLines(rtl, fonts));
  EXPECT_EQ(r.find(hex(beh)), std::string::npos) << r;
  EXPECT_EQ(r.find(hex(alef)), std::string::npos) << r;
  EXPECT_NE(r.find("] TJ"), std::string::npos) << r;
}

// A rotated memo goes through its metafile; its text comes back from the page.
TEST(EmfTextTest, RotatedMemoTextThroughTheExport) {
  if (test::FindProgram("pdftotext").empty()) QV_PEER_MISSING() << "pdftotext is not installed";
  Report report;
  ReportPage page(&report);
  MemoView memo(nullptr);
  memo.SetBounds(100, 100, 300, 60);
  memo.SetText(u"Отчёт Report Αναφορά");
  memo.SetRotation(90);
  PDFExport e;
  core::MemoryStream out;
  e.Stream = &out;
  e.Compressed = false;
  e.SetEmbeddedFonts(true);
  ASSERT_TRUE(e.Start());
  e.StartPage(&page, 0);
  e.ExportObject(&memo);
  e.FinishPage(&page, 0);
  e.Finish();
  test::TempDir dir;
  const std::string path = core::U8(dir.Path()) + "/memo.pdf";
  core::WriteFileAtomic(
      core::U16(path),
      std::string_view(reinterpret_cast<const char*>(out.Data().data()), out.Data().size()));
  std::string log;
  if (!test::FindProgram("qpdf").empty())
    EXPECT_EQ(test::RunProgram({"qpdf", "--check", path}, log), 0) << log;
  std::string text;
  ASSERT_EQ(test::RunProgram({"pdftotext", path, "-"}, text), 0) << text;
  std::string squeezed;
  for (char ch : text)
    if (ch != '\n' && ch != '\f') squeezed += ch;
  EXPECT_NE(squeezed.find("Report"), std::string::npos) << text;
  EXPECT_NE(squeezed.find("Отчёт"), std::string::npos) << text;
}

}  // namespace
}  // namespace qv::report
