/*
 * Checks conversion between UTF-8 and UTF-16, trimming and replacing, number parsing and writing,
 * and placeholder formatting. Most tests run a table of input and expected output through one
 * function. The tables put their cases at the borders where a result changes form: code point
 * lengths, digit counts, integer limits and broken sequences.
 */
#include "core/strings.h"

#include <gtest/gtest.h>

#include <limits>

namespace qv::core {
namespace {

TEST(Strings, Utf8RoundTripIncludingSurrogatesAndCyrillic) {
  const std::string text = "Српски \xF0\x9F\x98\x80 ok";
  const String u = U16(text);
  // Six Cyrillic letters and a space make 7, the emoji 2, and " ok" 3 units.
  EXPECT_EQ(u.size(), 7u + 2u + 3u);  // the emoji is a surrogate pair
  EXPECT_EQ(U8(u), text);
  // The lengths are passed on both sides because the zero character would otherwise cut the text
  // to "x".
  EXPECT_EQ(U16(std::string("x\0\x7F", 3)), String(u"x\0\x7F", 3));
}

TEST(Strings, InvalidUtf8BecomesReplacement) {
  // The first input is split before "b" because a hex escape takes in each hex digit that follows.
  // The overlong form and the encoded surrogate yield one replacement for the whole sequence, not
  // one per byte.
  struct Case {
    std::string in;
    String out;
  } cases[] = {
      {"a\xFF"
       "b",
       u"a\uFFFDb"},
      {"\xC3", u"\uFFFD"},          // truncated sequence
      {"\xC0\xAF", u"\uFFFD"},      // overlong form of '/'
      {"\xED\xA0\x80", u"\uFFFD"},  // encoded surrogate
  };
  for (const auto& c : cases) EXPECT_EQ(U16(c.in), c.out) << c.in;
  // EF BF BD is U+FFFD in UTF-8, the same replacement as in the other direction.
  EXPECT_EQ(U8(String(1, char16_t(0xD800))), "\xEF\xBF\xBD");  // lone surrogate
}

// Appended conversions keep what the string holds, whatever the text: ASCII alone (taken in
// one pass), mixed, invalid or empty.
TEST(Strings, Utf8AppendedAsUtf16KeepsWhatTheStringHolds) {
  const std::string cases[] = {"", "=A1*D1+B1", std::string("x\0\x7F", 3),
                               "Српски \xF0\x9F\x98\x80 ok", "a\xFF"};
  for (const std::string& text : cases) {
    String out = u"kept:";
    AppendUtf8AsUtf16(out, text);
    EXPECT_EQ(out, u"kept:" + U16(text)) << text;
  }
  // None of the 40 earlier characters may show after clear, and the new text has to start at index
  // 0.
  String reused(40, u'x');
  reused.clear();
  AppendUtf8AsUtf16(reused, "ok");
  EXPECT_EQ(reused, u"ok");
}

TEST(Strings, Utf16ToUtf8EncodesEachLengthAndReplacesLoneSurrogates) {
  struct Case {
    String in;
    std::string out;
  } cases[] = {
      {u"", ""},
      {String(u"a\0b", 3), std::string("a\0b", 3)},
      {u"\u007F\u0080\u07FF\u0800\uFFFF", "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF"},
      {u"\U00010000\U0010FFFF", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
      {u"x\xD800", "x\xEF\xBF\xBD"},                            // high surrogate at the end
      {u"\xDC00y", "\xEF\xBF\xBDy"},                            // low surrogate alone
      {u"\xDC00\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD"},            // a pair in the wrong order
      {u"\xD800\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},  // high before a whole pair
      {u"\xD800z\xDFFF", "\xEF\xBF\xBDz\xEF\xBF\xBD"},
      {u"ab\u00E9cd\u20ACef",
       "ab\xC3\xA9"
       "cd\xE2\x82\xAC"
       "ef"},
  };
  for (const auto& c : cases) EXPECT_EQ(U8(c.in), c.out) << c.out;
}

// Long ASCII text is taken in blocks: a character of each UTF-8 length, and a pair, at every
// offset of a longer text, on and across block edges.
TEST(Strings, Utf16ToUtf8FindsOtherCharactersAnywhereInAsciiText) {
  struct Case {
    String unit;
    std::string utf8;
  } cases[] = {
      {u"\u007F", "\x7F"},
      {u"\u00E9", "\xC3\xA9"},
      {u"\u20AC", "\xE2\x82\xAC"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {String(1, char16_t(0xD800)), "\xEF\xBF\xBD"},
      {u"\u0141", "\xC5\x81"},  // its low byte alone would pass as ASCII
  };
  // These 62 characters are long enough for the unit to land inside and on the edges of blocks.
  const String ascii = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (const Case& c : cases) {
    // The bound is inclusive, so the unit is tried at 63 places, from before the first character
    // to after the last.
    for (size_t at = 0; at <= ascii.size(); ++at) {
      const String text = ascii.substr(0, at) + c.unit + ascii.substr(at);
      // Building a byte string from UTF-16 units narrows each one, which is lossless here because
      // the source is ASCII.
      const std::string expected = std::string(ascii.begin(), ascii.begin() + at) + c.utf8 +
                                   std::string(ascii.begin() + at, ascii.end());
      EXPECT_EQ(U8(text), expected) << c.utf8.size() << " bytes at " << at;
    }
  }
}

TEST(Strings, TrimAndReplace) {
  EXPECT_EQ(Trim(u" \t a b \r\n"), u"a b");
  EXPECT_EQ(Trim(u"   "), u"");
  // Replacement goes over the text once and does not look at its own output: of three slashes the
  // first two become one and the third stays. The next line needs two passes to bring four down to
  // one.
  EXPECT_EQ(ReplaceAll(u"a///b", u"//", u"/"), u"a//b");
  EXPECT_EQ(ReplaceAll(ReplaceAll(u"a////b", u"//", u"/"), u"//", u"/"), u"a/b");
}

TEST(Strings, StartsAndEndsWith) {
  // An empty affix matches any text, even an empty one, and an affix longer than the text matches
  // nothing.
  struct Case {
    StringView S, Affix;
    bool Starts, Ends;
  } cases[] = {
      {u"abc", u"", true, true},    {u"", u"", true, true},        {u"", u"a", false, false},
      {u"abc", u"ab", true, false}, {u"abc", u"bc", false, true},  {u"abc", u"abcd", false, false},
      {u"abc", u"abc", true, true}, {u"abc", u"xb", false, false}, {u"abc", u"ac", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StartsWith(c.S, c.Affix), c.Starts) << U8(c.S) << " " << U8(c.Affix);
    EXPECT_EQ(EndsWith(c.S, c.Affix), c.Ends) << U8(c.S) << " " << U8(c.Affix);
  }
}

TEST(Strings, StrToIntDef) {
  // The default 99 is not the value of a valid case, so it marks a refusal. Spaces around the
  // number and a plus sign are accepted, "$" and "0x" introduce hexadecimal, and 2147483648 is
  // refused because it is one above the largest int32_t.
  struct Case {
    String in;
    int32_t out;
  } cases[] = {{u"42", 42},         {u" -7 ", -7}, {u"+3", 3},    {u"1x", 99},
               {u"", 99},           {u"$1F", 31},  {u"0x10", 16}, {u"2147483647", 2147483647},
               {u"2147483648", 99}, {u"-", 99}};
  for (const auto& c : cases) EXPECT_EQ(StrToIntDef(c.in, 99), c.out) << U8(c.in);
}

TEST(Strings, FloatToStrWritesTheGeneralFormat) {
  // Fixed notation holds up to 15 digits before the separator, so 123456789012345 is written out
  // and 1e15 gets an exponent. On the small side 0.0001 is still fixed and 0.00001 is not. The
  // exponent carries no plus sign and no padding.
  struct Case {
    double in;
    char16_t sep;
    String out;
  } cases[] = {
      {0, u'.', u"0"},
      {1, u'.', u"1"},
      {-2.5, u'.', u"-2.5"},
      {2.5, u',', u"2,5"},
      {0.1 + 0.2, u'.', u"0.3"},                              // 15 significant digits
      {static_cast<float>(0.1), u'.', u"0.100000001490116"},  // a single widened
      {123456789012345.0, u'.', u"123456789012345"},
      {1e15, u'.', u"1E15"},
      {1.5e20, u'.', u"1.5E20"},
      {0.0001, u'.', u"0.0001"},
      {0.00001, u'.', u"1E-5"},
      {-1.25e-7, u',', u"-1,25E-7"},
      {std::numeric_limits<double>::infinity(), u'.', u"INF"},
  };
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.in, c.sep), c.out) << c.in;
}

TEST(Strings, TryStrToFloatReadsTheSeparatorGivenAndNothingElse) {
  // The separator is exact: "1,5" fails with a dot and "1.5" fails with a comma. Digits may be
  // missing on one side of it, but an exponent without digits, trailing text and a value beyond
  // the range of double are refused.
  struct Case {
    String in;
    char16_t sep;
    bool ok;
    double value;
  } cases[] = {
      {u"1.5", u'.', true, 1.5},  {u" -2.25 ", u'.', true, -2.25}, {u"1,5", u',', true, 1.5},
      {u"1,5", u'.', false, 0},   {u"1.5", u',', false, 0},        {u".5", u'.', true, 0.5},
      {u"5.", u'.', true, 5},     {u"+1e3", u'.', true, 1000},     {u"2E-2", u'.', true, 0.02},
      {u"1e", u'.', false, 0},    {u"", u'.', false, 0},           {u"-", u'.', false, 0},
      {u"1.5.2", u'.', false, 0}, {u"1e999", u'.', false, 0},      {u"12pt", u'.', false, 0},
  };
  for (const auto& c : cases) {
    double v = -1;
    EXPECT_EQ(TryStrToFloat(c.in, v, c.sep), c.ok) << U8(c.in);
    // The output is checked after a success alone; what a failed call leaves in it is not laid
    // down here.
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << U8(c.in);
    }
  }
}

TEST(Strings, FormatFillsPlaceholdersInOrder) {
  EXPECT_EQ(Format(u"'%s' is not a valid value for '%s'", {u"5", u"Index"}),
            u"'5' is not a valid value for 'Index'");
  // Arguments are texts for %d as well, so numbers must be converted before the call.
  EXPECT_EQ(Format(u"(cx: %d, cy: %d)", {u"3", u"4"}), u"(cx: 3, cy: 4)");
  EXPECT_EQ(Format(u"100%% of %s", {u"x"}), u"100% of x");
  EXPECT_EQ(Format(u"%s and %s", {u"one"}), u"one and ");  // a missing argument is empty
  // A percent sign at the very end is no placeholder and stays, and the unused argument is
  // ignored.
  EXPECT_EQ(Format(u"no placeholder %", {u"x"}), u"no placeholder %");
}

}  // namespace
}  // namespace qv::core
