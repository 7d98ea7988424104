// The font cache and font infos over the installed fonts: metrics from the hhea and OS/2
// tables in three layout units (checked against what fontTools reads), the CJK line
// correction, keys that tell names apart even when their hashes collide, sub- and
// superscript fonts, caches per unit and list, coverage and substitution by code page and
// by PANOSE.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fonts/font_face.h"
#include "platform/fonts/font_tables.h"
#include "tests/support/peers.h"
#include "wordprocessor/model/base/font_cache.h"
#include "wordprocessor/model/formatting/character_formatting.h"

namespace qv::wp {
namespace {

using Script = CharacterFormattingScript;

// What fontTools reads of a face: units per em and the hhea line, or nothing when
// python3-fonttools is not installed.
struct FontToolsLine {
  // The descender keeps the sign it has in hhea, below zero for a depth under the base line, which
  // is why the tests negate it before they scale it.
  int UnitsPerEm = 0, Ascender = 0, Descender = 0, LineGap = 0;
};
// Starts a Python process that prints four integers on one line and parses them into the record.
// It returns false when the pipe can't be opened, when nothing is printed or when fewer than four
// numbers can be read, and the tests take each of these as a missing fontTools.
bool ReadWithFontTools(const platform::fonts::FontFaceLocation& face, FontToolsLine& line) {
  // The face index is passed as the font number, so a face inside a collection file is read and
  // not just the first one. The error stream is discarded, so a failed import shows up only as
  // empty output.
  const std::string command =
      "/usr/bin/python3 -c \"import sys; from fontTools.ttLib import TTFont; "
      "t = TTFont(sys.argv[1], fontNumber=int(sys.argv[2]), lazy=True); "
      "h = t['hhea']; print(t['head'].unitsPerEm, h.ascent, h.descent, h.lineGap)\" '" +
      face.File + "' " + std::to_string(face.Index) + " 2>/dev/null";
  // popen starts a shell, so it succeeds even where Python is missing; that case is caught below,
  // when no line arrives.
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  char buffer[256] = {};
  // The pipe is closed before the result is tested, so the child process is waited for on both
  // paths.
  const bool read = fgets(buffer, sizeof buffer, pipe) != nullptr;
  pclose(pipe);
  if (!read) return false;
  std::istringstream in(buffer);
  // The order of extraction must match the order of the print in the command: units, ascent,
  // descent, gap.
  return static_cast<bool>(in >> line.UnitsPerEm >> line.Ascender >> line.Descender >>
                           line.LineGap);
}

TEST(FontCacheTest, OfficeFontMetricsFollowTheHheaLineInEveryUnit) {
  const struct {
    DocumentLayoutUnit unit;
    float dpi;
  } units[] = {{DocumentLayoutUnit::Document, 96},
               {DocumentLayoutUnit::Twip, 96},
               {DocumentLayoutUnit::Pixel, 96}};
  for (const char16_t* family : {u"Liberation Serif", u"Carlito", u"Caladea"}) {
    platform::fonts::FontFaceLocation face;
    // Asserted and not just expected: without a resolved face there is no file to read the
    // reference numbers from.
    ASSERT_TRUE(platform::fonts::ResolveInstalledFace(family, false, false, face));
    FontToolsLine line;
    if (!ReadWithFontTools(face, line)) QV_PEER_MISSING() << "python3-fonttools is not installed";
    for (const auto& u : units) {
      FontCache& cache = *FontCacheManager::GetFontCache(u.unit, u.dpi);
      // Sizes are in half points: 22 is 11 points, and the odd 21 is 10.5, which makes sure that
      // half sizes survive the conversion.
      for (const int32_t doubleSize : {22, 24, 21}) {
        SCOPED_TRACE(core::U8(family) + " unit " + std::to_string(static_cast<int>(u.unit)) +
                     " size " + std::to_string(doubleSize));
        const FontInfo& font = cache.GetItem(
            cache.CalcFontIndex(family, doubleSize, FontCacheStyle::Regular, Script::Normal));
        // The halving is done in floating point, so an odd converted size keeps its half until the
        // one rounding to a whole em. Everything below scales from this rounded em, not from the
        // exact size.
        const double em = std::nearbyint(cache.UnitConverter().PointsToFontUnits(doubleSize) / 2.0 /
                                         cache.UnitConverter().FontSizeScale());
        EXPECT_EQ(font.EmSize(), em);
        const double scale = em / line.UnitsPerEm;
        const int ascent = static_cast<int>(std::ceil(line.Ascender * scale));
        const int spacing =
            static_cast<int>(std::ceil((line.Ascender - line.Descender + line.LineGap) * scale));
        // Rounded up apart, the descent may pass the line: it is shortened to fit.
        const int descent =
            std::min(static_cast<int>(std::ceil(-line.Descender * scale)), spacing - ascent);
        EXPECT_EQ(font.Ascent(), ascent);
        EXPECT_EQ(font.Descent(), descent);
        EXPECT_EQ(font.LineSpacing(), spacing);
        EXPECT_EQ(font.Free(), spacing - ascent - descent);
        EXPECT_EQ(font.FamilyName(), family);
        EXPECT_GT(font.SpaceWidth(), 0);
        EXPECT_GT(font.UnderlineThickness(), 0);
        // The underline and strikeout positions are both positive distances, measured from the
        // base line in opposite directions.
        EXPECT_GT(font.UnderlinePosition(), 0);  // below the base line
        EXPECT_GT(font.StrikeoutPosition(), 0);  // above it
        EXPECT_FALSE(font.IsCJKFont());
        EXPECT_EQ(font.Charset(), 0);
      }
    }
  }
}

TEST(FontCacheTest, CjkFontsGetTheCorrectedLineUnlessTheCorrectionIsOff) {
  platform::fonts::FontFaceLocation face;
  if (!platform::fonts::ResolveInstalledFace(u"Noto Sans CJK JP", false, false, face))
    QV_PEER_MISSING() << "fonts-noto-cjk is not installed";
  FontToolsLine line;
  if (!ReadWithFontTools(face, line)) QV_PEER_MISSING() << "python3-fonttools is not installed";
  FontCache& cache = *FontCacheManager::GetFontCache(DocumentLayoutUnit::Document, 96);
  const FontInfo& font = cache.GetItem(
      cache.CalcFontIndex(u"Noto Sans CJK JP", 24, FontCacheStyle::Regular, Script::Normal));
  ASSERT_TRUE(font.IsCJKFont());
  // 50 is the em of a 12-point font in document units, the size asked for above as 24 half points.
  const double scale = 50.0 / line.UnitsPerEm;
  const int ascent = static_cast<int>(std::ceil(line.Ascender * scale));
  const int descent = static_cast<int>(std::ceil(-line.Descender * scale));
  const int height = static_cast<int>(std::ceil((ascent + descent) * 1.3));
  const int extra = height - ascent - descent;
  EXPECT_EQ(font.LineSpacing(), height);
  // Half the surplus, rounded down, goes above and the rest below, so both parts add up to the
  // height exactly. An ascent of 58 and a descent of 16 give 96.2, so a height of 97 and a surplus
  // of 23: 11 go to the ascent and 12 to the descent.
  EXPECT_EQ(font.Ascent(), ascent + extra / 2);
  EXPECT_EQ(font.Descent(), descent + extra - extra / 2);
  EXPECT_TRUE(font.ApplyCjkUnderline());
  // The underline is placed from the uncorrected ascent and descent, then made relative to the
  // corrected base line. With 58 and 16 it is 80.3, rounded up to 81, less the corrected ascent of
  // 69: 12 below the base line.
  EXPECT_EQ(font.UnderlinePosition(),
            static_cast<int>(std::ceil(ascent * 1.15 + descent * 0.85)) - font.Ascent());
  EXPECT_EQ(font.UnderlineThickness(), static_cast<int>(std::ceil(50.0 * 51 / 1024)));
  // This font is built straight from the measurer and not through CalcFontIndex. Its size of 100
  // is twice the em of 50, so its ascent and descent can be compared with the plain values
  // computed above.
  const FontInfo plain(cache.Measurer(), u"Noto Sans CJK JP", 100, FontCacheStyle::Regular, false,
                       true);
  // With the correction off the font doesn't report itself as CJK either, although the face is the
  // same.
  EXPECT_FALSE(plain.IsCJKFont());
  EXPECT_EQ(plain.Ascent(), ascent);
  EXPECT_EQ(plain.Descent(), descent);
}

// Family, style and size all take part in the key, and only the letter case of the family is
// ignored. The index is the identity of a font: equal requests must return the same number, and
// different ones must never share it.
TEST(FontCacheTest, KeysTellNamesApartCaseAsideEvenWhenTheirHashesCollide) {
  FontCache& cache = *FontCacheManager::GetFontCache(DocumentLayoutUnit::Document, 96);
  const int32_t index = cache.CalcFontIndex(u"Carlito", 24, FontCacheStyle::Bold, Script::Normal);
  EXPECT_EQ(cache.CalcFontIndex(u"CARLITO", 24, FontCacheStyle::Bold, Script::Normal), index);
  EXPECT_EQ(cache.CalcFontIndex(u"carlito", 24, FontCacheStyle::Bold, Script::Normal), index);
  EXPECT_NE(cache.CalcFontIndex(u"Carlito", 24, FontCacheStyle::Regular, Script::Normal), index);
  EXPECT_NE(cache.CalcFontIndex(u"Carlito", 26, FontCacheStyle::Bold, Script::Normal), index);
  // "XA" and "WQ" have the same ELF hash; each keeps a font of its own name.
  const int32_t xa = cache.CalcFontIndex(u"XA", 24, FontCacheStyle::Regular, Script::Normal);
  // Both hashes are 1473: 88 * 16 + 65 for "XA" and 87 * 16 + 81 for "WQ". A key made of the hash
  // alone would hand the second name the font of the first.
  const int32_t wq = cache.CalcFontIndex(u"WQ", 24, FontCacheStyle::Regular, Script::Normal);
  EXPECT_NE(xa, wq);
  // Name is the name that was asked for, even when no such face exists, while FamilyName, checked
  // below, is the face really used.
  EXPECT_EQ(cache.GetItem(xa).Name(), u"XA");
  EXPECT_EQ(cache.GetItem(wq).Name(), u"WQ");
  // A face nothing resolves is drawn in Times New Roman.
  EXPECT_EQ(cache.GetItem(xa).FamilyName(), u"Times New Roman");
  EXPECT_NE(cache.GetItem(xa).Face(), nullptr);
  // Valid indexes run from 0 to Count() - 1, so the count itself is the first one refused.
  EXPECT_THROW(cache.GetItem(cache.Count()), core::ArgumentOutOfRangeException);
  EXPECT_THROW(cache.GetItem(-1), core::ArgumentOutOfRangeException);
  // The charset of a face never asked adds a 12-point font.
  const int32_t count = cache.Count();
  // The cache is shared by the tests of this process, so the count grows here only if no other
  // test asks for this name. The new font lands at the old count, which is the index read below.
  EXPECT_EQ(cache.GetCharsetByFontName(u"Caladea Unasked"), 0);
  EXPECT_EQ(cache.Count(), count + 1);
  EXPECT_EQ(cache.GetItem(count).EmSize(), 50);
}

// The base font is requested before the script fonts, so each new script font adds just one entry,
// and a repeated request adds none.
TEST(FontCacheTest, ScriptFontsAreTheBaseFontsScriptSizeAndKeepTheirLine) {
  FontCache& cache = *FontCacheManager::GetFontCache(DocumentLayoutUnit::Document, 96);
  const int32_t base =
      cache.CalcFontIndex(u"Liberation Serif", 40, FontCacheStyle::Regular, Script::Normal);
  for (const Script script : {Script::Subscript, Script::Superscript}) {
    const int32_t count = cache.Count();
    const int32_t small =
        cache.CalcFontIndex(u"Liberation Serif", 40, FontCacheStyle::Regular, script);
    EXPECT_EQ(cache.Count(), count + 1);
    EXPECT_EQ(cache.CalcFontIndex(u"Liberation Serif", 40, FontCacheStyle::Regular, script), small);
    EXPECT_EQ(cache.Count(), count + 1);
    const FontInfo& font = cache.GetItem(small);
    const FontInfo& normal = cache.GetItem(base);
    EXPECT_EQ(font.BaseFontIndex(), base);
    EXPECT_LT(font.EmSize(), normal.EmSize());
    // A script font also reports the ascent and descent of its base font, so that small raised or
    // lowered text doesn't change the height of the line it stands in.
    EXPECT_EQ(font.GetBaseAscentAndFree(cache), normal.AscentAndFree());
    EXPECT_EQ(font.GetBaseDescent(cache), normal.Descent());
    if (script == Script::Superscript) {
      EXPECT_LT(font.SuperscriptOffset().Y, 0);  // raised
      // Raised, the top of the small font must not pass the top of the base font. With 47 above
      // the base line for the base font and 31 for the small one, the offset may go down to -16.
      EXPECT_GE(normal.AscentAndFree() + font.SuperscriptOffset().Y - font.AscentAndFree(), 0);
    } else {
      EXPECT_GT(font.SubscriptOffset().Y, 0);  // lowered
      // Lowered, the bottom of the small font must stay inside the line of the base font. With
      // lines of 58 and 38 and upper parts of 47 and 31, the limit is 31 + 20 - 47 = 4.
      EXPECT_LE(font.SubscriptOffset().Y, font.AscentAndFree() +
                                              (normal.LineSpacing() - font.LineSpacing()) -
                                              normal.AscentAndFree());
    }
  }
  // -1 marks a font that has no base font, as 0 is a valid index.
  EXPECT_EQ(cache.GetItem(base).BaseFontIndex(), -1);
}

TEST(FontCacheTest, CachesArePerUnitResolutionAndList) {
  using U = DocumentLayoutUnit;
  FontCache* office = FontCacheManager::GetOfficeFontCache(U::Pixel, 96);
  // GetFontCache hands out the cache with the office fonts; the VCL list has a cache of its own
  // even for the same unit and resolution.
  EXPECT_EQ(FontCacheManager::GetFontCache(U::Pixel, 96), office);
  EXPECT_NE(FontCacheManager::GetFontCache(U::Pixel, 120), office);
  // Resolution separates the caches of the pixel unit only: for twips both values of dpi lead to
  // one cache.
  EXPECT_EQ(FontCacheManager::GetFontCache(U::Twip, 96),
            FontCacheManager::GetFontCache(U::Twip, 120));
  FontCache* vcl = FontCacheManager::GetVCLFontCache(U::Pixel, 96);
  EXPECT_NE(vcl, office);
  EXPECT_FALSE(vcl->UseOfficeFonts());
  EXPECT_TRUE(office->UseOfficeFonts());
}

TEST(FontCacheTest, CoverageAndStylesOfFamilies) {
  FontCache& cache = *FontCacheManager::GetFontCache(DocumentLayoutUnit::Document, 96);
  const FontCharacterSet* serif = cache.GetFontCharacterSet(u"Liberation Serif");
  ASSERT_NE(serif, nullptr);
  // The same pointer comes back, so the set is found without regard to case and is not built
  // twice.
  EXPECT_EQ(cache.GetFontCharacterSet(u"LIBERATION SERIF"), serif);
  for (const char32_t c : {U'\0', U'\u00FF', U'\uF000', U'\uF0FF', U'A', U'\u0414'})
    EXPECT_TRUE(serif->ContainsChar(c)) << static_cast<int>(c);
  EXPECT_FALSE(serif->ContainsChar(U'\u65E5'));
  EXPECT_FALSE(serif->ContainsChar(U'\U0001F600'));
  // A face nothing resolves gets the fallback's set under its own name.
  const FontCharacterSet* unknown = cache.GetFontCharacterSet(u"No Such Face Here");
  ASSERT_NE(unknown, nullptr);
  EXPECT_TRUE(unknown->ContainsChar(U'A'));
  EXPECT_EQ(FontCharacterSet::CalculatePanoseDistance(*serif, *serif), 0);
  Panose a{}, b{};
  // The distance is the sum of the squared differences with no root taken: 3 * 3 + 4 * 4 = 25.
  b[2] = 3, b[7] = 4;
  EXPECT_EQ(
      FontCharacterSet::CalculatePanoseDistance(FontCharacterSet({}, a), FontCharacterSet({}, b)),
      25);
  // A set built from nothing doesn't contain U+0000, so the yes for the serif above comes from the
  // contents of its set and not from ContainsChar itself.
  EXPECT_FALSE(FontCharacterSet({}, a).ContainsChar(0));
  // Drawing ability from the OS/2 Unicode ranges.
  const FontInfo& font = cache.GetItem(
      cache.CalcFontIndex(u"Liberation Serif", 24, FontCacheStyle::Regular, Script::Normal));
  // Here true means that the font's own ranges cover the character. A character that belongs to no
  // known block gets false.
  EXPECT_TRUE(cache.ShouldUseDefaultFontToDrawInvisibleCharacter(font, u'\u00B6'));
  EXPECT_TRUE(cache.ShouldUseDefaultFontToDrawInvisibleCharacter(font, u'\u0414'));
  EXPECT_FALSE(cache.ShouldUseDefaultFontToDrawInvisibleCharacter(font, u'\u65E5'));
  EXPECT_FALSE(cache.ShouldUseDefaultFontToDrawInvisibleCharacter(font, u'\u0800'));  // no block
  EXPECT_EQ(UnicodeRangeInfo::Instance().Count(), 134);
  // Installed families, the Windows names among them, with their styles.
  bool carlito = false, calibri = false;
  // The flags are gathered over the whole list, so the order in which the families come doesn't
  // matter.
  for (const auto& [name, info] : FontCache::CreateSystemTrueTypeFonts()) {
    carlito |= name == u"Carlito";
    calibri |= name == u"Calibri";
    if (name == u"Calibri") {
      EXPECT_TRUE(info->StylesInfo().NativeStyles[static_cast<size_t>(SupportedFontStyle::Bold)]);
    }
  }
  EXPECT_TRUE(carlito);
  EXPECT_TRUE(calibri);
  using S = SupportedFontStyle;
  // Packs styles into a mask with one bit per style, the enum value being the bit number.
  // Comparing whole masks also catches a style that is there but shouldn't be.
  const auto bits = [](std::initializer_list<S> styles) {
    uint8_t result = 0;
    for (S s : styles) result = static_cast<uint8_t>(result | (1u << static_cast<unsigned>(s)));
    return result;
  };
  const SupportedFontStylesInfo boldOnly = TrueTypeFontInfo::MakeStylesInfo({S::Bold}, true);
  EXPECT_EQ(boldOnly.SupportedStyles, bits({S::Regular, S::BoldItalic}));
  EXPECT_TRUE(boldOnly.NativeStyles[static_cast<size_t>(S::Bold)]);
  EXPECT_TRUE(boldOnly.NativeStyles[static_cast<size_t>(S::Regular)]);
  EXPECT_FALSE(boldOnly.NativeStyles[static_cast<size_t>(S::Italic)]);
  // A regular face alone is enough for all four styles, while bold and italic faces without a
  // regular one, below, leave Regular out.
  EXPECT_EQ(TrueTypeFontInfo::MakeStylesInfo({S::Regular}, true).SupportedStyles,
            bits({S::Regular, S::Bold, S::Italic, S::BoldItalic}));
  EXPECT_EQ(TrueTypeFontInfo::MakeStylesInfo({S::Bold, S::Italic}, true).SupportedStyles,
            bits({S::Bold, S::Italic, S::BoldItalic}));
  EXPECT_EQ(TrueTypeFontInfo::MakeStylesInfo({}, false).SupportedStyles,
            bits({S::Regular, S::Bold, S::Italic, S::BoldItalic}));
}

TEST(FontCacheTest, SubstitutionTakesTheCodePageCandidateThenTheNearestPanose) {
  FontCache& cache = *FontCacheManager::GetFontCache(DocumentLayoutUnit::Document, 96);
  // Cyrillic for a face that is not installed: the 1251 candidate.
  cache.GetFontCharacterSet(u"Missing Cyrillic Face");
  const FontCharacterSet* set = nullptr;
  // The set is an output argument: it is filled when the code page names the substitute and left
  // alone otherwise. It is reset to null before the next calls, so that an old value can't pass
  // for a new one.
  EXPECT_EQ(cache.FindSubstituteFont(u"Missing Cyrillic Face", u'\u0414', set), u"TIMES NEW ROMAN");
  EXPECT_EQ(set, cache.GetFontCharacterSet(u"Times New Roman"));
  set = nullptr;
  EXPECT_EQ(cache.FindSubstituteFont(u"Missing Cyrillic Face", u'\u0414', set), u"TIMES NEW ROMAN");
  EXPECT_EQ(set, cache.GetFontCharacterSet(u"Times New Roman"));  // kept with the answer
  // A character nothing installed has leaves the source face.
  set = nullptr;
  // U+FDD0 is a noncharacter in Unicode, so no font is expected to map it. The source name comes
  // back in its own spelling, not in upper case as a substitute's does.
  EXPECT_EQ(cache.FindSubstituteFont(u"Liberation Serif", u'\uFDD0', set), u"Liberation Serif");
  EXPECT_EQ(set, nullptr);
  // CJK for an installed face: the covering family nearest by PANOSE.
  platform::fonts::FontFaceLocation cjk;
  if (!platform::fonts::ResolveInstalledFace(u"Noto Sans CJK JP", false, false, cjk))
    QV_PEER_MISSING() << "fonts-noto-cjk is not installed";
  const FontCharacterSet* source = cache.GetFontCharacterSet(u"Liberation Serif");
  set = nullptr;
  const core::String found = cache.FindSubstituteFont(u"Liberation Serif", u'\u65E5', set);
  EXPECT_EQ(set, nullptr);  // an installed face skips the code-page step
  EXPECT_EQ(found, FontCache::UpperCaseFaceName(found));
  const FontCharacterSet* chosen = cache.GetFontCharacterSet(found);
  ASSERT_TRUE(chosen->ContainsChar(U'\u65E5'));
  const int32_t distance = FontCharacterSet::CalculatePanoseDistance(*source, *chosen);
  // Checks the choice by trying each installed family that covers the character: none may be
  // nearer than the chosen one. Equal distances pass, so the test doesn't depend on how ties are
  // broken.
  for (const auto& [name, info] : FontCache::CreateSystemTrueTypeFonts()) {
    const FontCharacterSet* other = cache.GetFontCharacterSet(name);
    if (!other->ContainsChar(U'\u65E5')) continue;
    EXPECT_GE(FontCharacterSet::CalculatePanoseDistance(*source, *other), distance)
        << core::U8(name);
  }
}

}  // namespace
}  // namespace qv::wp
