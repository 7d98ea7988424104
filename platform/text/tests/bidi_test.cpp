// Lines seen left to right put back into logical order by the Unicode BiDi algorithm, and
// the direction of a text's letters.
#include "platform/text/bidi.h"

#include <gtest/gtest.h>

namespace qv::platform::text {
namespace {

TEST(TextBiDi, VisualLinesComeOutInLogicalOrder) {
  const struct {
    const char16_t* Visual;
    TextDirection Paragraph;
    const char16_t* Logical;
  } cases[] = {
      // A Hebrew sentence drawn left to right: its words and letters turned, its number and
      // the brackets around its word as typed (the one seen on the left is the closing one).
      {u".\u05DD\u05D9\u05E8\u05E4\u05E1\u05DE 123 )\u05D4\u05E7\u05D9\u05D3\u05D1( "
       u"\u05EA\u05D9\u05E8\u05D1\u05E2\u05D1",
       TextDirection::RightToLeft,
       u"\u05D1\u05E2\u05D1\u05E8\u05D9\u05EA (\u05D1\u05D3\u05D9\u05E7\u05D4) 123 "
       u"\u05DE\u05E1\u05E4\u05E8\u05D9\u05DD."},
      // A right-to-left sentence ending in English after its number: the digits stay
      // before the English words, as typed.
      {u"and English 123 )הקידב( םלוע "
       u"םולש",
       TextDirection::RightToLeft,
       u"שלום עולם (בדיקה) "
       u"123 and English"},
      // A Latin word inside it stays as typed.
      {u"Word \u05D2\u05D1\u05D0", TextDirection::RightToLeft, u"\u05D0\u05D1\u05D2 Word"},
      // A left-to-right paragraph turns only its right-to-left run.
      {u"See \u05D2\u05D1\u05D0 now", TextDirection::LeftToRight, u"See \u05D0\u05D1\u05D2 now"},
      {u"plain", TextDirection::RightToLeft, u"plain"},
      {u"", TextDirection::LeftToRight, u""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(VisualToLogical(c.Visual, c.Paragraph), c.Logical) << core::U8(c.Visual);
}

TEST(TextBiDi, DominantDirectionCountsStrongLetters) {
  EXPECT_EQ(DominantDirection(u"abc \u05D0\u05D1"), TextDirection::LeftToRight);
  EXPECT_EQ(DominantDirection(u"ab \u05D0\u05D1\u05D2"), TextDirection::RightToLeft);
  EXPECT_EQ(DominantDirection(u"ab \u05D0\u05D1"), TextDirection::LeftToRight);
  EXPECT_EQ(DominantDirection(u"\u0627\u0644 x"), TextDirection::RightToLeft);
  EXPECT_EQ(DominantDirection(u"12 (!)"), TextDirection::None);
}

}  // namespace
}  // namespace qv::platform::text
