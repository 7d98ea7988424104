// Export fonts over installed test fonts: the work font's size, ligatures kept (DejaVu) or
// rebuilt from single glyphs (Carlito, and Calibri served by it), right-to-left and
// combining text, glyphs used once, the font file of a face and of a collection, the
// correction table, and the remapped glyphs and advances against hb-shape's.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/fonts/font_face.h"
#include "reports/export/common/export_fonts.h"
#include "reports/export/pdf/truetype_collection.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"

namespace qv::report {
namespace {

std::unique_ptr<ExportFont> MakeFont(const char16_t* name, const char16_t* family) {
  platform::fonts::Font font;
  font.SetName(name);
  font.SetSize(10);
  auto exportFont = std::make_unique<ExportFont>(font);
  platform::fonts::FontFaceLocation location;
  if (!platform::fonts::ResolveInstalledFace(family, false, false, location) ||
      location.Family != family)
    return nullptr;
  return exportFont;
}

#define REQUIRE_FONT(var, name, family) \
  auto var = MakeFont(name, family);    \
  if (!var) QV_PEER_MISSING() << core::U8(family) << " is not installed"

TEST(ExportFontsTest, WorkFontLigaturesAndUsedGlyphs) {
  REQUIRE_FONT(dejavu, u"DejaVu Sans", u"DejaVu Sans");
  EXPECT_EQ(dejavu->SourceFont().Size(), 750);
  EXPECT_DOUBLE_EQ(dejavu->PDFdpiDivider(), 1.0 / 750);
  EXPECT_EQ(dejavu->EmPixels(), 1000);

  RemapedString fi = dejavu->SoftRemapString(u"fi", false, false);
  EXPECT_EQ(fi.Data.size(), 1u);
  EXPECT_TRUE(fi.IsHasLigatures);

  // The same glyph twice is used once; its first width stays recorded.
  dejavu->SetIsSingleCharacterWidth(false);
  RemapedString aa = dejavu->SoftRemapString(u"a a", false, false);
  ASSERT_EQ(aa.Data.size(), 3u);
  EXPECT_EQ(aa.Data[0], aa.Data[2]);
  EXPECT_EQ(std::count(dejavu->UsedAlphabet.begin(), dejavu->UsedAlphabet.end(), aa.Data[0]), 1);
  EXPECT_EQ(aa.SingleCharWidth[0], aa.SingleCharWidth[2]);
  EXPECT_EQ(aa.SpacesCount, 1);
  EXPECT_EQ(aa.IsSpace, (std::vector<bool>{false, true, false}));
  EXPECT_FALSE(aa.IsHasLigatures);
  const auto at = std::find(dejavu->UsedAlphabet.begin(), dejavu->UsedAlphabet.end(), aa.Data[1]);
  ASSERT_NE(at, dejavu->UsedAlphabet.end());
  EXPECT_EQ(dejavu->UsedAlphabetUnicode[static_cast<size_t>(at - dejavu->UsedAlphabet.begin())],
            u" ");
  // The ligature shows both its letters; a glyph after it shows its own.
  const auto shown = [&](char16_t glyph) {
    const auto g = std::find(dejavu->UsedAlphabet.begin(), dejavu->UsedAlphabet.end(), glyph);
    return g == dejavu->UsedAlphabet.end()
               ? core::String(u"(unused)")
               : dejavu->UsedAlphabetUnicode[static_cast<size_t>(g - dejavu->UsedAlphabet.begin())];
  };
  EXPECT_EQ(shown(fi.Data[0]), u"fi");
  RemapedString fix = dejavu->SoftRemapString(u"fix", false, false);
  ASSERT_EQ(fix.Data.size(), 2u);
  EXPECT_EQ(shown(fix.Data[1]), u"x");

  // Hebrew runs right to left: always reported as having ligatures.
  EXPECT_TRUE(dejavu->SoftRemapString(u"\u05E9\u05DC\u05D5\u05DD", false, false).IsHasLigatures);

  // A combining accent placed on the letter before it takes no width of its own.
  RemapedString accent = dejavu->SoftRemapString(u"qx\u0302", false, false);
  ASSERT_EQ(accent.Data.size(), 3u);
  EXPECT_TRUE(accent.IsHasLigatures);
  EXPECT_EQ(accent.CurrentCharWidth[2], -1);
  EXPECT_EQ(accent.SingleCharWidth[2], -1);
  EXPECT_EQ(accent.SingleWidth(), accent.SingleCharWidth[0] + accent.SingleCharWidth[1]);

  // Glyph indexes are placed as they are.
  const core::String indices = fi.Data + fi.Data;
  RemapedString placed = dejavu->SoftRemapString(indices, false, true);
  EXPECT_EQ(placed.Data, indices);
  EXPECT_EQ(placed.CurrentCharWidth[0], fi.CurrentCharWidth[0]);

  // The face's whole font file is parsed and its face found.
  EXPECT_GT(dejavu->FontDataSize(), 0u);
  EXPECT_TRUE(dejavu->IsTrueTypeData());
  ASSERT_NE(dejavu->ttf, nullptr);
  EXPECT_EQ(dejavu->ttf->FamilyName(), u"DejaVu Sans");
  const ExportTextMetric* metric = dejavu->TextMetric();
  ASSERT_NE(metric, nullptr);
  EXPECT_EQ(metric->Height, metric->Ascent + metric->Descent);
  EXPECT_GT(metric->Height, 1000);
  EXPECT_DOUBLE_EQ(dejavu->FontHeightToPointSizeFactor(),
                   static_cast<double>(metric->Height - metric->InternalLeading) / metric->Height);
}

// A letter and its marks are one cluster of several glyphs: each glyph shows its own
// character whichever the direction of its run and of the paragraph around it (a
// right-to-left run's glyphs come last character first).
TEST(ExportFontsTest, MarksShowTheirOwnCharactersInRunsOfEitherDirection) {
  REQUIRE_FONT(dejavu, u"DejaVu Sans", u"DejaVu Sans");
  const platform::fonts::FontFace* face = dejavu->Face();
  ASSERT_NE(face, nullptr);
  const struct {
    const char16_t* Text;
    bool RightToLeft;
  } cases[] = {{u"ab \u05D1\u05B4\u05D2\u05B8 cd", false},
               {u"\u05D0\u05D1 q\u0302x \u05D2", true},
               {u"\u05D1\u05B4\u05D2\u05B8", true},
               {u"q\u0302x", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(core::U8(c.Text));
    const RemapedString r = dejavu->SoftRemapString(c.Text, c.RightToLeft, false);
    ASSERT_FALSE(r.Data.empty());
    for (char16_t glyph : r.Data) {
      const auto at = std::find(dejavu->UsedAlphabet.begin(), dejavu->UsedAlphabet.end(), glyph);
      ASSERT_NE(at, dejavu->UsedAlphabet.end());
      const core::String& shown =
          dejavu->UsedAlphabetUnicode[static_cast<size_t>(at - dejavu->UsedAlphabet.begin())];
      EXPECT_EQ(shown, core::String(1, face->CharacterOfGlyph(glyph))) << "glyph " << int(glyph);
    }
  }
}

TEST(ExportFontsTest, LigaturelessFontsAreRebuiltFromSingleGlyphs) {
  for (const char16_t* name : {u"Carlito", u"Calibri"}) {
    REQUIRE_FONT(font, name, u"Carlito");
    EXPECT_TRUE(IsLigaturelessFont(name));
    RemapedString fi = font->SoftRemapString(u"fi fi", false, false);
    EXPECT_TRUE(font->IsLigatureless());
    EXPECT_FALSE(fi.IsHasLigatures) << core::U8(name);
    ASSERT_EQ(fi.Data.size(), 5u) << core::U8(name);
    EXPECT_EQ(fi.CurrentCharWidth, fi.SingleCharWidth);
    EXPECT_EQ(fi.SpacesCount, 1);
  }
}

TEST(ExportFontsTest, CollectionFileAndCorrectionTable) {
  REQUIRE_FONT(cjk, u"Noto Sans CJK JP", u"Noto Sans CJK JP");
  cjk->LoadFontData();
  ASSERT_GT(cjk->FontDataSize(), 4u);
  EXPECT_EQ(std::string(cjk->FontData.begin(), cjk->FontData.begin() + 4), "ttcf");
  // Its faces have CFF outlines: the collection is read, but no face is there to subset.
  ASSERT_NE(cjk->TrueTypeTables, nullptr);
  EXPECT_EQ(cjk->TrueTypeTables->Count(), 0);
  EXPECT_EQ(cjk->ttf, nullptr);

  const ExportFontCorrection malgun = GetCJKFontCorrection(u"@malgun gothic");
  EXPECT_EQ(malgun.X, 0.8L);
  EXPECT_EQ(malgun.Y, 1.5L);
  const ExportFontCorrection unknown = GetCJKFontCorrection(u"@No Such Font");
  EXPECT_EQ(unknown.X, 1);
  EXPECT_EQ(unknown.Y, 1);
  SetCJKFontYCorrection(u"@Test Vertical", 2);
  EXPECT_EQ(GetCJKFontCorrection(u"@TEST VERTICAL").Y, 2);
  EXPECT_EQ(GetCJKFontCorrection(u"@test vertical").X, 1);
  EXPECT_FALSE(IsLigaturelessFont(u"@Test Vertical"));
  SetLigaturelessFont(u"Test Plain");
  EXPECT_TRUE(IsLigaturelessFont(u"test plain"));

  std::vector<double> widths{9, 1, 5, 3};
  RemapedString spaced;
  spaced.IsSpace = {false, true, false};
  EqualizeSpaceWidths(spaced, widths, 1);
  EXPECT_EQ(widths, (std::vector<double>{9, 2, 5, 2}));
  EXPECT_EQ(SumOfWidths(widths), 18);
}

// hb-shape's glyphs and advances of a run, "gid@x,y+advance" items with names and
// clusters off.
void HbShape(const std::string& file, const std::string& text, const char* direction,
             std::vector<std::pair<int, int>>& glyphs) {
  std::string out;
  if (test::RunProgram({"hb-shape", "--font-size=1000", "--no-glyph-names", "--no-clusters",
                        std::string("--direction=") + direction, file, text},
                       out) != 0)
    return;
  const size_t open = out.find('['), close = out.rfind(']');
  if (open == std::string::npos || close == std::string::npos) return;
  std::stringstream items(out.substr(open + 1, close - open - 1));
  std::string item;
  while (std::getline(items, item, '|')) {
    const int glyph = std::stoi(item);
    const size_t plus = item.find('+');
    glyphs.emplace_back(glyph, plus == std::string::npos ? 0 : std::stoi(item.substr(plus + 1)));
  }
}

// hb-shape shapes one direction at a time: a mixed text is given as its runs in visual
// order, each with its direction.
TEST(ExportFontsTest, RemappedGlyphsAndAdvancesEqualHbShape) {
  if (test::FindProgram("hb-shape").empty()) QV_PEER_MISSING() << "hb-shape is not installed";
  REQUIRE_FONT(dejavu, u"DejaVu Sans", u"DejaVu Sans");
  platform::fonts::FontFaceLocation location;
  ASSERT_TRUE(platform::fonts::ResolveInstalledFace(u"DejaVu Sans", false, false, location));
  struct Run {
    const char16_t* Text;
    const char* Direction;
  };
  const std::vector<std::vector<Run>> cases = {{{u"office fit", "ltr"}},
                                               {{u"\u05E9\u05DC\u05D5\u05DD", "rtl"}},
                                               {{u"qx\u0302 AVA", "ltr"}},
                                               {{u"Wave ", "ltr"}, {u"\u0627\u0644\u0639", "rtl"}}};
  for (const std::vector<Run>& runs : cases) {
    core::String text;
    std::vector<std::pair<int, int>> expected;
    for (const Run& run : runs) {
      text += run.Text;
      HbShape(location.File, core::U8(run.Text), run.Direction, expected);
    }
    const RemapedString r = dejavu->SoftRemapString(text, false, false);
    ASSERT_EQ(r.Data.size(), expected.size()) << core::U8(text);
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(r.Data[i], expected[i].first) << core::U8(text) << " glyph " << i;
      // A combining glyph's width is -1 here; hb-shape gives it none.
      if (r.CurrentCharWidth[i] != -1)
        EXPECT_EQ(r.CurrentCharWidth[i], expected[i].second) << core::U8(text) << " glyph " << i;
      else
        EXPECT_EQ(expected[i].second, 0);
    }
  }
}

}  // namespace
}  // namespace qv::report
