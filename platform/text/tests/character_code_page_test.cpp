// A character's code page: the first ANSI code page that maps it.
#include "platform/text/character_code_page.h"

#include <gtest/gtest.h>

namespace qv::platform::text {
namespace {

// Order decides where several pages map a character: U+65E5 is in 932 and 936 and gives 932, while
// U+4EEC is missing from 932 and gives 936. The lone surrogate and U+FFFF, which no page maps,
// give 1252.
TEST(CharacterCodePageTest, TheFirstCodePageThatMapsTheCharacter) {
  const struct {
    char16_t character;
    uint32_t codePage;
  } cases[] = {
      {u'A', 1252},
      {u'\t', 1252},
      {u'\u00E9', 1252},
      {u'\u0141', 1250},  // Ł
      {u'\u0414', 1251},
      {u'\u03A9', 1253},
      {u'\u011F', 1254},
      {u'\u05D0', 1255},
      {u'\u0627', 1256},
      {u'\u0E01', 874},
      {u'\u3042', 932},
      {u'\u65E5', 932},
      {u'\u4EEC', 936},
      {u'\uD55C', 949},
      {static_cast<char16_t>(0xD800), 1252},
      {u'\uFFFF', 1252},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CharacterCodePage(c.character), c.codePage) << static_cast<int>(c.character);
    // Asked twice, so a remembered answer must equal the first.
    EXPECT_EQ(CharacterCodePage(c.character), c.codePage);  // kept
  }
}

}  // namespace
}  // namespace qv::platform::text
