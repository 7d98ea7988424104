// Character coverage of installed fonts and fallback fonts for missing characters.
#include "platform/fonts/font_coverage.h"

#include <gtest/gtest.h>

namespace qv::platform::fonts {
namespace {

// The project's font packages bring Liberation (no U+2600 BLACK SUN) and DejaVu (with it).
TEST(FontCoverageTest, WindowsNamesResolveToTheirSubstitutesAndTheirCharacters) {
  const auto arial = GetCharacterCoverage(u"Arial");
  ASSERT_TRUE(arial);
  EXPECT_EQ(arial->FamilyName(), u"Liberation Sans");
  EXPECT_TRUE(arial->Contains(U'A'));
  EXPECT_TRUE(arial->Contains(U'\u0416'));  // Cyrillic Zhe
  EXPECT_FALSE(arial->Contains(U'\u2600'));
  EXPECT_EQ(GetCharacterCoverage(u"Arial"), arial);  // cached
}

TEST(FontCoverageTest, FallbackFontCoversWhatTheFontLacks) {
  const core::String substitute = FindFontForCharacter(u"Arial", U'\u2600');
  ASSERT_FALSE(substitute.empty());
  const auto coverage = GetCharacterCoverage(substitute);
  ASSERT_TRUE(coverage);
  EXPECT_TRUE(coverage->Contains(U'\u2600'));
  EXPECT_EQ(FindFontForCharacter(u"Arial", U'A'), u"Liberation Sans");
  // A private-use character no installed font has.
  EXPECT_TRUE(FindFontForCharacter(u"Arial", U'\U000F0001').empty());
}

// A text cut where the font that shows it changes: Chinese and an emoji Liberation lacks go
// to families that have them, the rest (and a mark after a Chinese character) stays.
TEST(FontCoverageTest, TextSplitByTheFamiliesThatShowIt) {
  EXPECT_FALSE(NeedsFontFallback(u"Arial", u"plain ASCII"));
  EXPECT_FALSE(NeedsFontFallback(u"Arial", u"\u00E9t\u00E9 \u0416"));
  EXPECT_FALSE(NeedsFontFallback(u"Arial", u"\U000F0001"));  // no installed font has it
  EXPECT_TRUE(NeedsFontFallback(u"Arial", u"ab \u4E2D"));
  EXPECT_TRUE(NeedsFontFallback(u"Arial", u"\U0001F600"));

  const core::String text = u"ab \u4E2D\u6587\u0301 \U0001F600 \u00E9";
  const std::vector<FontFallbackRun> runs = SplitByFontFallback(u"Arial", text);
  ASSERT_EQ(runs.size(), 5u);
  const struct {
    int32_t Start, Length;
    bool Own;
  } expected[] = {{0, 3, true}, {3, 3, false}, {6, 1, true}, {7, 2, false}, {9, 2, true}};
  for (size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(runs[i].Start, expected[i].Start);
    EXPECT_EQ(runs[i].Length, expected[i].Length);
    EXPECT_EQ(runs[i].Family.empty(), expected[i].Own);
    if (expected[i].Own) continue;
    const auto coverage = GetCharacterCoverage(runs[i].Family);
    ASSERT_TRUE(coverage);
    const char32_t first = i == 3 ? U'\U0001F600' : text[static_cast<size_t>(runs[i].Start)];
    EXPECT_TRUE(coverage->Contains(first));
  }
  const std::vector<FontFallbackRun> plain = SplitByFontFallback(u"Arial", u"plain");
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].Length, 5);
  EXPECT_TRUE(plain[0].Family.empty());
  EXPECT_TRUE(SplitByFontFallback(u"Arial", u"").empty());
}

}  // namespace
}  // namespace qv::platform::fonts
