// Tag interpretation: positions, nesting, re-inserted openings, colour values, sizes of
// sub- and superscripts, lines of tags only and formatting carried across lines.
#include <gtest/gtest.h>

#include "core/exception.h"
#include "platform/graphics/color_names.h"
#include "reports/text/html_tags.h"

namespace qv::report::text {
namespace {

using platform::fonts::FontStyle;
using platform::fonts::FontStyles;

// Feeds source lines to a BaseHandler and checks the text that remains and the formatting record
// kept for each remaining character. Expand starts a new line and interprets it, then Rec reads
// from the newest list of records. The handler keeps open tags and its position between lines, so
// tests call SetDefaults before unrelated text and leave it out where formatting has to carry
// over. The last test checks the table of colour names that font tags draw on.
struct TagsCase {
  const char16_t* Source;
  const char16_t* Text;
};

class HtmlTagsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    handler.SetInterpretationType({InterpretationType::itBBCode});
    handler.SetDefaults(0, 10, {});
  }
  // ExpandTags edits its argument in place, so the source is copied and the copy returned.
  core::String Expand(const char16_t* source) {
    core::String s = source;
    handler.NewLine();
    handler.ExpandTags(s);
    return s;
  }
  const HTMLTag& Rec(int32_t i) { return handler.Items(handler.Count() - 1).Items(i); }
  BaseHandler handler;
};

// Positions count from 1 in the source: A follows the three characters of [b] and is 4, B follows
// [/b] and is 9. Default is false where the formatting differs from that of the character before.
TEST_F(HtmlTagsTest, BoldPairGivesPositionsAndChangeMarks) {
  EXPECT_EQ(Expand(u"[b]A[/b]B"), u"AB");
  ASSERT_EQ(handler.Items(0).Count(), 2);
  EXPECT_TRUE(Rec(0).Style.Has(FontStyle::Bold));
  EXPECT_FALSE(Rec(0).Default);
  EXPECT_EQ(Rec(0).Position, 4);
  EXPECT_FALSE(Rec(1).Style.Has(FontStyle::Bold));
  EXPECT_FALSE(Rec(1).Default);
  EXPECT_EQ(Rec(1).Position, 9);
}

TEST_F(HtmlTagsTest, TextAfterInterpretation) {
  // Tags may cross or nest in themselves, and unknown or incomplete ones stay as text. With an
  // unknown colour the opening tag stays, but its closing tag is still removed.
  const TagsCase cases[] = {
      {u"[B]a[/B]", u"a"},
      {u"[b][i]x[/b]y[/i]", u"xy"},
      {u"[b]a[b]b[/b]c[/b]", u"abc"},
      {u"[x]a[/x]", u"[x]a[/x]"},
      {u"[b", u"[b"},
      {u"a[sub]2[/sub]", u"a2"},
      {u"[nowrap]a b[/nowrap]", u"a b"},
      {u"[strike]s[/strike]", u"s"},
      {u"[font color=red]r[/font]", u"r"},
      {u"[font color=nosuchcolour]r[/font]", u"[font color=nosuchcolour]r"},
      {u"[font color=]r", u"[font color=]r"},
  };
  for (const TagsCase& c : cases) {
    handler.SetDefaults(0, 10, {});
    EXPECT_EQ(Expand(c.Source), c.Text) << core::U8(c.Source);
  }
}

TEST_F(HtmlTagsTest, OnlyTheConfiguredSyntaxIsInterpreted) {
  handler.SetInterpretationType({InterpretationType::itHTML});
  EXPECT_EQ(Expand(u"[B]a[/B]"), u"[B]a[/B]");
  handler.SetDefaults(0, 10, {});
  EXPECT_EQ(Expand(u"<B>a</B>"), u"a");
  EXPECT_TRUE(Rec(0).Style.Has(FontStyle::Bold));
}

TEST_F(HtmlTagsTest, NestingAndReinsertedOpenings) {
  Expand(u"[b][i]x[/b]y[/i]");
  EXPECT_EQ(Rec(0).Style, (FontStyles{FontStyle::Bold, FontStyle::Italic}));
  // Closing b from outside i must leave i in force for y.
  EXPECT_EQ(Rec(1).Style, FontStyles{FontStyle::Italic});
  handler.SetDefaults(0, 10, {});
  Expand(u"[b]a[b]b[/b]c[/b]d");
  EXPECT_TRUE(Rec(2).Style.Has(FontStyle::Bold));  // c: the outer b is opened again
  EXPECT_FALSE(Rec(3).Style.Has(FontStyle::Bold));
  // Positions stay those of the source: the re-inserted text is not counted.
  EXPECT_EQ(Rec(2).Position, 13);
}

TEST_F(HtmlTagsTest, FontColourValues) {
  uint32_t red = 0;
  ASSERT_TRUE(platform::graphics::IdentToColor(u"clRed", red));
  for (const char16_t* source : {u"[font color=#FF0000]x", u"[font color=\"#FF0000\"]x",
                                 u"[font color = red]x", u"[FONT COLOR=Red]x"}) {
    handler.SetDefaults(0, 10, {});
    EXPECT_EQ(Expand(source), u"x") << core::U8(source);
    EXPECT_EQ(Rec(0).Color, red) << core::U8(source);
  }
  handler.SetDefaults(0, 10, {});
  Expand(u"[font color=#123456]a[/font]b");
  // The digits give red, green and blue, while the value holds red in its low byte, so 12 34 56
  // becomes 0x563412.
  EXPECT_EQ(Rec(0).Color, 0x563412u);
  EXPECT_EQ(Rec(1).Color, 0u);
  handler.SetDefaults(0, 10, {});
  // Malformed hex digits throw, whereas an unknown colour name leaves the tag as text.
  EXPECT_THROW(Expand(u"[font color=#GG0000]x"), core::ConvertException);
}

TEST_F(HtmlTagsTest, SubscriptAndSuperscript) {
  Expand(u"[sub]2[/sub][sup]3[/sup]4");
  EXPECT_EQ(Rec(0).Size, 7);
  EXPECT_EQ(Rec(0).AddY, 1);
  EXPECT_TRUE(Rec(0).Small);
  EXPECT_EQ(Rec(0).SubType, SubStyle::ssSubscript);
  EXPECT_EQ(Rec(1).Size, 7);
  EXPECT_EQ(Rec(1).AddY, 0);
  EXPECT_EQ(Rec(1).SubType, SubStyle::ssSuperscript);
  EXPECT_EQ(Rec(2).Size, 10);
  EXPECT_EQ(Rec(2).SubType, SubStyle::ssNormal);
  EXPECT_FALSE(Rec(2).Small);
}

TEST_F(HtmlTagsTest, LineOfTagsOnlyAndFormattingAcrossLines) {
  // Nothing is left of the line, yet it yields one blank with a record of its own.
  EXPECT_EQ(Expand(u"[b][/b]"), u" ");
  EXPECT_EQ(handler.Items(0).Count(), 1);
  handler.SetDefaults(0, 10, {});
  Expand(u"[b]open");
  // ExpandTags is given the line without its end, so the caller adds the two characters of CR LF.
  handler.SetPosition(handler.Position() + 2);
  EXPECT_EQ(Expand(u"next"), u"next");
  EXPECT_EQ(handler.Count(), 2);
  EXPECT_TRUE(Rec(0).Style.Has(FontStyle::Bold));
  EXPECT_EQ(Rec(0).Position, 10);  // 3 + 4 + CR LF
  EXPECT_TRUE(Rec(0).Default);     // same formatting as the record before it
}

TEST_F(HtmlTagsTest, NoWrapAndPlainText) {
  Expand(u"a[nowrap]b c[/nowrap]");
  EXPECT_FALSE(Rec(0).DontWRAP);
  // The records are a, b, the blank and c; index 2 is the blank, where the line could otherwise
  // wrap.
  EXPECT_TRUE(Rec(2).DontWRAP);
  BaseHandler plain;
  plain.SetInterpretationType({});
  plain.SetDefaults(0, 10, {});
  core::String s = u"[b]x";
  plain.ExpandTags(s);
  EXPECT_EQ(s, u"[b]x");
  // With no syntax enabled the brackets are text too, so each of the four characters has a record.
  EXPECT_EQ(plain.Items(0).Count(), 4);
  EXPECT_TRUE(plain.Items(0).Items(0).Default);
}

TEST_F(HtmlTagsTest, SplitLineWithAndWithoutHyphen) {
  Expand(u"ab[b]cd");
  // The first three records stay in list 0, and d alone moves to a new list.
  handler.SplitLine(3, true);
  ASSERT_EQ(handler.Count(), 2);
  EXPECT_EQ(handler.Items(0).Count(), 4);  // a b c and the hyphen's copy of c
  EXPECT_EQ(handler.Items(0).Items(3).Position, handler.Items(0).Items(2).Position);
  EXPECT_EQ(handler.Items(1).Count(), 1);
  handler.SplitLine(5, false);  // beyond the last list: nothing
  EXPECT_EQ(handler.Count(), 2);

  handler.SetDefaults(0, 10, {});
  Expand(u"abcd");
  handler.SplitLine(2, false);
  // The first record of the rest marks no change, so it takes the position of the
  // character before the break.
  EXPECT_EQ(handler.Items(1).Items(0).Position, 2);
  // Addresses are compared: after a split PrevTag points at the record inside the new list, not at
  // an equal copy.
  EXPECT_EQ(handler.PrevTag(), &handler.Items(1).Items(0));
}

TEST(ColorIdentsTest, TableHoldsEachNameOnce) {
  const auto idents = platform::graphics::ColorIdents();
  EXPECT_EQ(idents.size(), 183u);
  uint32_t c = 0;
  // Names are found whatever their case, and values again hold red in the low byte: maroon has
  // only red, 0x80.
  EXPECT_TRUE(platform::graphics::IdentToColor(u"clmaroon", c));
  EXPECT_EQ(c, 0x000080u);
  EXPECT_TRUE(platform::graphics::IdentToColor(u"clAliceblue", c));
  EXPECT_EQ(c, 0xFFF8F0u);
  EXPECT_TRUE(platform::graphics::IdentToColor(u"clWindowText", c));
  EXPECT_EQ(c, 0xFF000008u);
  EXPECT_FALSE(platform::graphics::IdentToColor(u"clNoSuch", c));
}

}  // namespace
}  // namespace qv::report::text
