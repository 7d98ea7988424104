// Row breaking: hard breaks, greedy filling at break opportunities, long words.
#include <gtest/gtest.h>

#include "platform/text/line_break.h"

namespace qv::platform::text {
namespace {

// A fixed width per code unit lets rows be counted by hand: "one two" is 7 * 10 = 70 and fits in
// 80, while "one two three" is 130 and does not.
int LineBreakTestWidth(core::StringView s) {
  return static_cast<int>(s.size()) * 10;  // 10 pixels a character
}

TEST(LineBreakTest, RowsForTextAndWidth) {
  struct Case {
    const char16_t* Text;
    int Width;
    bool WordBreak;
    std::vector<core::String> Rows;
  };
  // Empty text still gives one row, and \r\n is a single break. A word wider than the limit (120
  // against 50) stays whole on its own row. Without WordBreak the width has no effect.
  const Case cases[] = {
      {u"", 100, true, {u""}},
      {u"one two three", 1000, true, {u"one two three"}},
      {u"one two three", 80, true, {u"one two", u"three"}},
      {u"one two three", 30, true, {u"one", u"two", u"three"}},
      {u"abcdefghijkl x", 50, true, {u"abcdefghijkl", u"x"}},
      {u"a\r\nb\nc", 1000, false, {u"a", u"b", u"c"}},
      {u"one two three", 30, false, {u"one two three"}},
      {u"one two\nthree four", 80, true, {u"one two", u"three", u"four"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BreakTextIntoRows(c.Text, c.Width, c.WordBreak, LineBreakTestWidth), c.Rows)
        << core::U8(c.Text) << " at " << c.Width;
}

}  // namespace
}  // namespace qv::platform::text
