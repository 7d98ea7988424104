#include "core/strings.h"

#include <gtest/gtest.h>

namespace qv::core {
namespace {

TEST(Strings, Utf8RoundTripIncludingSurrogatesAndCyrillic) {
  const std::string text = "Српски \xF0\x9F\x98\x80 ok";
  const String u = U16(text);
  EXPECT_EQ(u.size(), 7u + 2u + 3u);  // the emoji is a surrogate pair
  EXPECT_EQ(U8(u), text);
}

TEST(Strings, InvalidUtf8BecomesReplacement) {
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
  EXPECT_EQ(U8(String(1, char16_t(0xD800))), "\xEF\xBF\xBD");  // lone surrogate
}

TEST(Strings, TrimAndReplace) {
  EXPECT_EQ(Trim(u" \t a b \r\n"), u"a b");
  EXPECT_EQ(Trim(u"   "), u"");
  EXPECT_EQ(ReplaceAll(u"a///b", u"//", u"/"), u"a//b");
  EXPECT_EQ(ReplaceAll(ReplaceAll(u"a////b", u"//", u"/"), u"//", u"/"), u"a/b");
}

TEST(Strings, StrToIntDef) {
  struct Case {
    String in;
    int32_t out;
  } cases[] = {{u"42", 42},         {u" -7 ", -7}, {u"+3", 3},    {u"1x", 99},
               {u"", 99},           {u"$1F", 31},  {u"0x10", 16}, {u"2147483647", 2147483647},
               {u"2147483648", 99}, {u"-", 99}};
  for (const auto& c : cases) EXPECT_EQ(StrToIntDef(c.in, 99), c.out) << U8(c.in);
}

}  // namespace
}  // namespace qv::core
