// Regular expressions: groups by number and name, the not-empty and caseless options,
// anchored matches, multi-line matching, limited subjects, next matches, replacement expansion,
// bounded matching, code-unit positions, and patterns that do not compile.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/text/regex.h"

namespace qv::platform::text {
namespace {

TEST(RegexTest, GroupsByNumberAndName) {
  const Regex regex(u"^(?<scheme>[a-z]+):(//(?<host>[^/]+))?(?<path>/.*)?$");
  const RegexMatch match = regex.Match(u"http://example.test/a/b");
  ASSERT_TRUE(match.Success());
  EXPECT_EQ(match.Group(0), u"http://example.test/a/b");
  EXPECT_EQ(match.Group(u"scheme"), u"http");
  EXPECT_EQ(match.Group(u"host"), u"example.test");
  EXPECT_EQ(match.Group(u"path"), u"/a/b");
  EXPECT_EQ(match.GroupInterval(4), (std::pair<int32_t, int32_t>{19, 4}));

  // A group that took no part, an unknown name and a number out of range.
  const RegexMatch bare = regex.Match(u"mailto:");
  ASSERT_TRUE(bare.Success());
  EXPECT_FALSE(bare.GroupMatched(u"host"));
  EXPECT_EQ(bare.Group(u"host"), u"");
  EXPECT_EQ(bare.GroupInterval(4), (std::pair<int32_t, int32_t>{-1, 0}));
  EXPECT_FALSE(bare.GroupMatched(u"nosuch"));
  EXPECT_FALSE(bare.GroupMatched(99));
  EXPECT_EQ(bare.Group(-1), u"");

  EXPECT_FALSE(regex.Match(u"HTTP://x").Success());  // case-sensitive
  EXPECT_FALSE(regex.IsMatch(u""));
}

TEST(RegexTest, ExpandFillsGroupReferences) {
  const Regex regex(u"(?<word>[a-z]+)-(\\d+)(x)?");
  const RegexMatch match = regex.Match(u"..abc-42..");
  ASSERT_TRUE(match.Success());
  EXPECT_EQ(regex.GroupNumber(u"word"), 1);
  EXPECT_EQ(regex.GroupNumber(u"none"), -1);
  const struct {
    const char16_t* replacement;
    const char16_t* expected;
  } cases[] = {
      {u"$2:$1", u"42:abc"},
      {u"${word}/${2}", u"abc/42"},
      {u"[$0]", u"[abc-42]"},
      {u"$$1 costs $", u"$1 costs $"},
      {u"$3|$9|$12|${none}", u"|||"},  // did not take part, missing, unknown name
      {u"${} $x ${word", u"${} $x ${word"},
      {u"$10", u""},  // every digit counts: group 10
      {u"plain", u"plain"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(match.Expand(c.replacement), core::String(c.expected)) << core::U8(c.replacement);
}

TEST(RegexTest, NotEmptyRejectsEmptyMatchesAnywhere) {
  const Regex plain(u"a*");
  const Regex notEmpty(u"a*", {RegexOption::NotEmpty});
  EXPECT_TRUE(plain.Match(u"bbb").Success());
  EXPECT_FALSE(notEmpty.Match(u"bbb").Success());
  const RegexMatch later = notEmpty.Match(u"baa");
  ASSERT_TRUE(later.Success());
  EXPECT_EQ(later.GroupInterval(0), (std::pair<int32_t, int32_t>{1, 2}));
  EXPECT_FALSE(Regex(u"^$", {RegexOption::NotEmpty}).IsMatch(u""));
}

TEST(RegexTest, CaselessAndAnchoredMatches) {
  const Regex regex(u"www[.][a-z]+", {RegexOption::Caseless});
  EXPECT_EQ(regex.Match(u"see WWW.Example").Group(0), u"WWW.Example");
  // Tried at the start only: a match further on does not count.
  EXPECT_FALSE(regex.MatchAt(u"see www.example").Success());
  EXPECT_EQ(regex.MatchAt(u"see www.example", 4).Group(0), u"www.example");
  EXPECT_FALSE(Regex(u"www").IsMatch(u"WWW"));
}

TEST(RegexTest, LinesLimitsAndNextMatches) {
  // Multi-line: a carriage return ends a line; without the option only the text's ends
  // anchor.
  const Regex lines(u"^b.$", {RegexOption::Multiline});
  EXPECT_EQ(lines.Match(u"a\rbc\rd").GroupInterval(0), (std::pair{2, 2}));
  EXPECT_FALSE(Regex(u"^b.$").Match(u"a\rbc\rd").Success());
  // A limited subject: the text before the start is seen by look-behind, the text after
  // the limit is not seen at all.
  const Regex behind(u"(?<=a)b+");
  EXPECT_EQ(behind.Match(u"abbbx", 1, 2).GroupInterval(0), (std::pair{1, 2}));
  EXPECT_FALSE(Regex(u"b+x").Match(u"abbbx", 1, 3).Success());
  // The next match: after a match its end, after an empty one a non-empty match at the
  // same place, else one unit on.
  const Regex any(u"a*");
  const core::String text = u"baa";
  std::vector<std::pair<int32_t, int32_t>> found;
  for (RegexMatch m = any.Match(text); m.Success(); m = any.NextMatch(text, m))
    found.push_back(m.GroupInterval(0));
  EXPECT_EQ(found, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 2}, {3, 0}}));
}

TEST(RegexTest, ABoundReachedIsNoMatchOnlyWhereBoundsWereAsked) {
  // Nested repeats that fail at the end backtrack exponentially.
  const core::String subject = core::String(40, u'a') + u"!";
  const Regex bounded(u"(a+)+$", {}, RegexLimits{10000, 0});
  EXPECT_FALSE(bounded.Match(subject).Success());
  EXPECT_FALSE(bounded.MatchAt(subject).Success());
  // The same pattern within its bounds still matches.
  EXPECT_TRUE(bounded.MatchAt(u"aaaa").Success());
  const Regex deep(u"(a|b)*c", {}, RegexLimits{0, 50});
  EXPECT_FALSE(deep.MatchAt(core::String(1000, u'a') + u"c").Success());
  EXPECT_TRUE(deep.MatchAt(u"abc").Success());
}

TEST(RegexTest, PositionsCountCodeUnitsAndStartsAreBounded) {
  const Regex regex(u"\\S+");
  // A character outside the basic plane is two code units, each a non-space.
  const RegexMatch match = regex.Match(u" \U0001F600x y", 0);
  ASSERT_TRUE(match.Success());
  EXPECT_EQ(match.GroupInterval(0), (std::pair<int32_t, int32_t>{1, 3}));
  EXPECT_EQ(regex.Match(u"a b", 1).Group(0), u"b");
  EXPECT_FALSE(regex.Match(u"a b", 4).Success());
  EXPECT_FALSE(regex.Match(u"a b", -1).Success());
}

TEST(RegexTest, DefaultConstructedViewsAreEmptyTexts) {
  // A default view has no data pointer; it still counts as the empty pattern or subject.
  const Regex empty{core::StringView{}};
  EXPECT_TRUE(empty.IsMatch(core::StringView{}));
  EXPECT_TRUE(empty.IsMatch(u"abc"));
  const Regex regex(u"^a*$");
  EXPECT_TRUE(regex.IsMatch(core::StringView{}));
  EXPECT_FALSE(Regex(u"a").IsMatch(core::StringView{}));
  EXPECT_FALSE(regex.Match(core::StringView{}, 1).Success());
}

TEST(RegexTest, InvalidPatternRaisesWithThePattern) {
  try {
    Regex regex(u"(unclosed");
    FAIL() << "no exception";
  } catch (const RegexException& e) {
    EXPECT_NE(e.Message().find(u"(unclosed"), core::String::npos);
  }
}

}  // namespace
}  // namespace qv::platform::text
