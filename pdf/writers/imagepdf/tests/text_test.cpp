// Fonts and text of the image-to-PDF writer: standard fonts, TrueType fonts with their
// Identity-H companions, the text operators, widths, the character list read from a
// font's tables, and what the save completes.
#include <gtest/gtest.h>

#include <functional>

#include "core/stream.h"
#include "pdf/writers/imagepdf/canvas.h"
#include "pdf/writers/imagepdf/document.h"
#include "pdf/writers/imagepdf/errors.h"
#include "pdf/writers/imagepdf/fonts.h"
#include "pdf/writers/imagepdf/tests/scanner_file.h"
#include "platform/fonts/installed_font_file.h"

namespace qv::pdf {
namespace {

// A document with uncompressed streams and one page.
struct TextDoc {
  explicit TextDoc(int32_t codePage = 0) : Doc(codePage) {
    Doc.SetCompressionMethod(PdfCompressionMethod::cmNone);
    Doc.AddPage();
  }
  std::string Content() {
    PdfStream* s = Doc.Canvas().Contents();
    return s->Writer().ToPDFString();
  }
  std::string Save() {
    core::MemoryStream out;
    Doc.SaveToStream(out);
    return std::string(out.Data().begin(), out.Data().end());
  }
  PdfDocument Doc;
};

TEST(PdfTextTest, StandardFontsReplaceOnlyWithTheWesternCharacterSet) {
  const struct {
    const char* Name;
    PdfFontStyles Style;
    int32_t CodePage;
    const char* BaseFont;  // empty: a TrueType font
    double SpaceWidth;     // at size 10
  } cases[] = {
      {"Times New Roman", uint8_t(PdfFontStyle::pfsBold), 0, "Times-Bold", 2.5},
      {"times", 0, 0, "Times-Roman", 2.5},
      {"Arial", uint8_t(PdfFontStyle::pfsItalic), 0, "Helvetica-Oblique", 2.78},
      {"Courier New", 3, 0, "Courier-BoldOblique", 6},
      {"Times New Roman", uint8_t(PdfFontStyle::pfsBold), 1250, "", 0},
  };
  for (const auto& c : cases) {
    TextDoc t(c.CodePage);
    t.Doc.SetStandardFontsReplace(true);
    PdfFont* font = t.Doc.Canvas().SetFont(c.Name, 10, c.Style);
    ASSERT_NE(font, nullptr) << c.Name;
    if (*c.BaseFont) {
      EXPECT_EQ(font->Name(), c.BaseFont);
      EXPECT_EQ(font->TrueTypeFontsIndex(), 0);
      EXPECT_NEAR(t.Doc.Canvas().TextWidth(" "), c.SpaceWidth, 1e-6) << c.Name;
      EXPECT_EQ(t.Content(), "/F0 10 Tf\n");
    } else {
      EXPECT_TRUE(dynamic_cast<PdfFontTrueType*>(font)) << c.Name;
      EXPECT_GT(font->TrueTypeFontsIndex(), 0);
    }
  }
}

TEST(PdfTextTest, TextStateChecksItsRangeAndWritesOnlyChanges) {
  TextDoc t;
  PdfCanvas& c = t.Doc.Canvas();
  try {
    c.SetCharSpace(301);
    ADD_FAILURE() << "no error";
  } catch (const PdfInvalidValue& e) {
    EXPECT_STREQ(e.what(), "SetCharSpace");
  }
  c.SetCharSpace(2);
  c.SetCharSpace(2);
  c.SetHorizontalScaling(5);
  EXPECT_EQ(t.Doc.Canvas().Page().HorizontalScaling, 10);
  c.SetLeading(14);
  c.SetTextRenderingMode(PdfTextRenderingMode::trInvisible);
  EXPECT_EQ(t.Content(), "2 Tc\n5 Tz\n14 TL\n3 Tr\n");
  EXPECT_THROW(c.SetWordSpace(-1), PdfInvalidValue);
  EXPECT_THROW(c.SetLeading(301), PdfInvalidValue);
}

TEST(PdfTextTest, TextInRectanglesAndWrappedLines) {
  TextDoc t;
  t.Doc.SetStandardFontsReplace(true);
  PdfCanvas& c = t.Doc.Canvas();
  c.SetFont("Courier", 10, 0);  // 6 points a character
  c.TextRect({100, 700, 200, 680}, "abcdefg", PdfAlignment::paCenter, true);
  // (100 - 42) / 2 = 29.
  EXPECT_EQ(t.Content(),
            "/F0 10 Tf\nq\n100 700 m\n100 680 l\n200 680 l\n200 700 l\nh\nW\nn\nBT\n129 691.5 "
            "Td\n(abcdefg) Tj\nET\nQ\n");
  TextDoc w;
  w.Doc.SetStandardFontsReplace(true);
  w.Doc.Canvas().SetFont("Courier", 10, 0);
  w.Doc.Canvas().SetLeading(12);
  w.Doc.Canvas().MultilineTextRect({0, 100, 40, 0}, "one two three\r\nfour", true);
  const std::string s = w.Content();
  EXPECT_NE(s.find("(one ) Tj\nT*\n(two ) Tj\nT*\n(three) Tj\nT*\n(four) Tj\nET\n"),
            std::string::npos)
      << s;
  EXPECT_EQ(w.Doc.Canvas().MeasureText("abcdef", 20), 3u);
}

TEST(PdfTextTest, EllipseAndRoundedRectangleAreFourCurves) {
  TextDoc t;
  t.Doc.Canvas().Ellipse(0, 0, 200, 100);
  EXPECT_EQ(t.Content(),
            "0 50 m\n0 22.39 44.77 0 100 0 c\n155.23 0 200 22.39 200 50 c\n200 77.61 155.23 100 "
            "100 100 c\n44.77 100 0 77.61 0 50 c\n");
  TextDoc r;
  r.Doc.Canvas().RoundRect(0, 0, 100, 50, 20, 10);
  const std::string s = r.Content();
  EXPECT_EQ(s.substr(0, 19), "10 0 m\n90 0 l\n95.52");
  EXPECT_EQ(s.substr(s.size() - 2), "h\n");
}

TEST(PdfTextTest, CharactersOutsideWindows1252GoThroughTheCompanion) {
  TextDoc t;
  PdfCanvas& c = t.Doc.Canvas();
  auto* font = dynamic_cast<PdfFontTrueType*>(c.SetFont("DejaVu Sans", 12, 0));
  ASSERT_NE(font, nullptr);
  c.BeginText();
  c.ShowText(u"Aé Ж");
  c.EndText();
  const std::string s = t.Content();
  // A literal run of the Latin letters, then the companion and one glyph.
  const size_t run = s.find("(A\xE9 ) Tj\n/F1 12 Tf\n<");
  ASSERT_NE(run, std::string::npos) << s;
  EXPECT_EQ(s.substr(run + 24, 8), "> Tj\nET\n") << s;
  ASSERT_NE(font->UnicodeFontIfMade(), nullptr);
  EXPECT_GT(font->GetWideCharWidth(u'Ж'), 500);
  // Widths in 1/1000 em: the companion knows the Cyrillic letter, the WinAnsi table the rest.
  EXPECT_EQ(font->GetWideCharWidth(u'A'), font->GetAnsiCharWidth("A", 1));
  const std::string pdf = t.Save();
  EXPECT_NE(pdf.find("/Subtype/Type0/Encoding/Identity-H"), std::string::npos);
  EXPECT_NE(pdf.find("/Subtype/CIDFontType2"), std::string::npos);
  EXPECT_NE(pdf.find("beginbfchar\n<"), std::string::npos);
  EXPECT_NE(pdf.find("> <0416>\nendbfchar"), std::string::npos);
}

TEST(PdfTextTest, WinAnsiOnlyFontGetsWidthsAndNoCompanion) {
  TextDoc t;
  PdfCanvas& c = t.Doc.Canvas();
  auto* font = dynamic_cast<PdfFontTrueType*>(c.SetFont("DejaVu Sans", 12, 0));
  ASSERT_NE(font, nullptr);
  c.TextOut(10, 10, "AC");
  // A second page with the same family and style shares the font.
  t.Doc.AddPage();
  EXPECT_EQ(c.SetFont("DejaVu Sans", 12, 0), font);
  c.TextOut(10, 10, "B");
  EXPECT_EQ(font->UnicodeFontIfMade(), nullptr);
  const std::string pdf = t.Save();
  const std::string w = std::to_string(font->GetAnsiCharWidth("A", 1)) + " " +
                        std::to_string(font->GetAnsiCharWidth("B", 1)) + " " +
                        std::to_string(font->GetAnsiCharWidth("C", 1)) + " ]";
  EXPECT_NE(pdf.find("/FirstChar 65/LastChar 67/Widths [" + w), std::string::npos) << pdf;
  EXPECT_EQ(pdf.find("Type0"), std::string::npos);
  EXPECT_EQ(pdf.find("FontFile2"), std::string::npos);  // not embedded by default
}

TEST(PdfTextTest, EmbeddedProgramsWholeOrSubset) {
  platform::fonts::InstalledFontFile file;
  ASSERT_TRUE(platform::fonts::ReadInstalledFontFile(u"DejaVu Sans", false, false, file));
  for (bool whole : {true, false}) {
    TextDoc t;
    t.Doc.SetEmbeddedTTF(true);
    t.Doc.SetEmbeddedWholeTTF(whole);
    t.Doc.Canvas().SetFont("DejaVu Sans", 12, 0);
    t.Doc.Canvas().TextOutW(10, 10, u"Ab Жы");
    const std::string pdf = t.Save();
    const size_t at = pdf.find("/Length1 ");
    ASSERT_NE(at, std::string::npos);
    const size_t length1 = std::stoul(pdf.substr(at + 9));
    if (whole) {
      EXPECT_EQ(length1, file.Data.size());
      EXPECT_NE(pdf.find("/BaseFont/DejaVuSans/"), std::string::npos);
    } else {
      EXPECT_LT(length1, file.Data.size() / 4);
      // A subset's name carries a tag of six capitals.
      const size_t tag = pdf.find("/FontName/");
      ASSERT_NE(tag, std::string::npos);
      EXPECT_EQ(pdf.substr(tag + 16, 11), "+DejaVuSans") << pdf.substr(tag, 40);
    }
  }
  // A family listed as ignored is never embedded.
  TextDoc t;
  t.Doc.SetEmbeddedTTF(true);
  t.Doc.EmbeddedTTFIgnore().push_back("DejaVu Sans");
  t.Doc.Canvas().SetFont("DejaVu Sans", 12, 0);
  t.Doc.Canvas().TextOut(10, 10, "A");
  EXPECT_EQ(t.Save().find("FontFile2"), std::string::npos);
}

TEST(PdfTextTest, MissingFamiliesAreSubstituted) {
  TextDoc t;
  PdfCanvas& c = t.Doc.Canvas();
  // fontconfig binds the Windows names; a name nobody knows takes a family that exists.
  PdfFont* arial = c.SetFont("Arial", 10, 0);
  ASSERT_NE(arial, nullptr);
  PdfFont* unknown = c.SetFont("No Such Family 123", 10, 0);
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(c.SetFont("No Such Family 123", 10, 0), unknown);  // remembered
}

TEST(PdfTextTest, CharactersTheFontLacksTakeTheFallbackFamily) {
  for (bool fallback : {true, false}) {
    TextDoc t;
    t.Doc.SetFontFallBackName("DejaVu Sans");
    t.Doc.SetUseFontFallBack(fallback);
    PdfCanvas& c = t.Doc.Canvas();
    auto* font = dynamic_cast<PdfFontTrueType*>(c.SetFont("Liberation Sans", 10, 0));
    ASSERT_NE(font, nullptr);
    c.ShowText(u"\u0645");  // Arabic letter meem: not in Liberation Sans
    const std::string s = t.Content();
    if (fallback) {
      // The fallback family (F2) draws it through its companion (F3).
      EXPECT_NE(s.find("/F3 10 Tf\n<"), std::string::npos) << s;
      EXPECT_EQ(s.find("<0000>"), std::string::npos) << s;
    } else {
      EXPECT_NE(s.find("/F1 10 Tf\n<0000> Tj"), std::string::npos) << s;
    }
    EXPECT_GT(c.UnicodeTextWidth(u"\u0645"), 0);
  }
}

TEST(PdfTextTest, BaseFontNames) {
  // A name table with one PostScript name (3, 1, 1033, 6): "Mincho-W3".
  std::vector<uint8_t> name = {0, 0, 0, 1, 0, 18, 0, 3, 0, 1, 0x04, 0x09, 0, 6, 0, 18, 0, 0};
  for (char ch : std::string("Mincho W3")) {
    name.push_back(0);
    name.push_back(uint8_t(ch));
  }
  const struct {
    const char* Family;
    PdfFontStyles Style;
    const char* Expected;
  } cases[] = {
      {"Arial Unicode MS", 0, "ArialUnicodeMS"},
      {"Arial Unicode MS", 3, "ArialUnicodeMS,BoldItalic"},
      {"Times New Roman", 2, "TimesNewRoman,Italic"},
      {"\xE6\x98\x8E\xE6\x9C\x9D", 1, "MinchoW3"},  // CRC follows
  };
  for (const auto& c : cases) {
    const std::string n = BuildBaseFontName(c.Family, name, c.Style);
    EXPECT_EQ(n.substr(0, std::string(c.Expected).size()), c.Expected) << n;
    if (c.Style == 1) {
      EXPECT_EQ(n.size(), 8u + 8 + 5) << n;  // the name, eight hexadecimal digits, ",Bold"
      EXPECT_EQ(n.substr(n.size() - 5), ",Bold");
    }
  }
}

// The four tables of a font with a format 4 subtable of two segments: 'A'..'C' by a delta
// and 0x416..0x417 through the glyph index array.
struct SmallTables {
  std::vector<uint8_t> Cmap, Head, Hhea, Hmtx;
  explicit SmallTables(uint16_t encoding) {
    auto u16 = [](std::vector<uint8_t>& v, uint32_t x) {
      v.push_back(uint8_t(x >> 8));
      v.push_back(uint8_t(x));
    };
    u16(Cmap, 0);
    u16(Cmap, 1);
    u16(Cmap, 3);
    u16(Cmap, encoding);
    u16(Cmap, 0);
    u16(Cmap, 12);  // subtable at 12
    const std::vector<uint32_t> sub = {4, 0, 0, 6, 0, 0, 0,
                                       // end codes, pad, start codes
                                       0x43, 0x417, 0xFFFF, 0, 0x41, 0x416, 0xFFFF,
                                       // deltas (A → 3), range offsets
                                       uint32_t(3 - 0x41) & 0xFFFF, 0, 1, 0, 4, 0,
                                       // glyph index array: 7, 0 (none)
                                       7, 0};
    for (uint32_t x : sub) u16(Cmap, x);
    Head.assign(54, 0);
    Head[18] = 0x08;  // unitsPerEm 2048
    Hhea.assign(36, 0);
    Hhea[35] = 4;  // four long metrics
    for (uint32_t adv : {0u, 100u, 200u, 1024u}) {
      u16(Hmtx, adv);
      u16(Hmtx, 0);
    }
  }
};

TEST(PdfTTFTest, CharacterListFromTheTables) {
  const SmallTables unicode(1);
  const PdfTTF ttf(unicode.Cmap, unicode.Head, unicode.Hhea, unicode.Hmtx, false);
  EXPECT_FALSE(ttf.IsSymbol());
  std::vector<std::tuple<char16_t, uint16_t, uint16_t>> got;
  for (const auto& e : ttf.Entries()) got.emplace_back(e.Char, e.Glyph, e.Width);
  // Glyph 3 takes its own advance (1024 → 500); 4, 5 and 7 the last long metric's.
  const std::vector<std::tuple<char16_t, uint16_t, uint16_t>> expected = {
      {u'A', 3, 500}, {u'B', 4, 500}, {u'C', 5, 500}, {0x416, 7, 500}, {0x417, 0, 0}};
  EXPECT_EQ(got, expected);
  EXPECT_EQ(ttf.GlyphWidth(2), 97);  // 200 × 1000 >> 11
  const PdfTTF fixed(unicode.Cmap, unicode.Head, unicode.Hhea, unicode.Hmtx, true);
  EXPECT_EQ(fixed.GlyphWidth(3), 0);  // every glyph the first advance (0)
  const SmallTables symbol(0);
  EXPECT_TRUE(PdfTTF(symbol.Cmap, symbol.Head, symbol.Hhea, symbol.Hmtx, false).IsSymbol());
  // Cut tables read as far as they go.
  const std::vector<uint8_t> cut(unicode.Cmap.begin(), unicode.Cmap.begin() + 20);
  EXPECT_TRUE(PdfTTF(cut, {}, {}, {}, false).Entries().empty());
}

}  // namespace
}  // namespace qv::pdf
