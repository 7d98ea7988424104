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

}  // namespace
}  // namespace qv::platform::fonts
