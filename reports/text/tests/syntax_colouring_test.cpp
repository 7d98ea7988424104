// Syntax colouring: the colours of tag markup, expressions and SQL, and the offset colour.
#include <gtest/gtest.h>

#include "reports/text/html_tags.h"

namespace qv::report::text {
namespace {

using platform::fonts::FontStyle;

class SqlColouringDialect : public ISynDialectStyle {
 public:
  core::String BlockComment1() const override { return u"/*,*/"; }
  core::String BlockComment2() const override { return u"{,}"; }
  core::String StringQuote() const override { return u"'"; }
  core::String LineComment() const override { return u"--"; }
  core::String Keywords() const override { return u"select,from,where"; }
};

class SyntaxColouringTest : public ::testing::Test {
 protected:
  // The colour of each character of the line, as records of the handler.
  std::vector<uint32_t> Colours(const char16_t* source, HightlightingsTypes types) {
    handler.SetInterpretationType({});
    handler.SetHightlightingType(types);
    handler.SetDefaults(kText, 10, {});
    core::String s = source;
    handler.ExpandTags(s);
    EXPECT_EQ(s, source);  // colouring never changes the text
    std::vector<uint32_t> colours;
    for (int32_t i = 0; i < handler.Items(0).Count(); ++i)
      colours.push_back(handler.Items(0).Items(i).Color);
    return colours;
  }
  static constexpr uint32_t kText = 0x000000;
  static constexpr uint32_t kTag = 0xFF3A00;
  BaseHandler handler;
};

TEST_F(SyntaxColouringTest, TagMarkup) {
  const auto c = Colours(u"<b>w</b><x>", {HightlightingType::ihHTML});
  const std::vector<uint32_t> want = {kTag, kTag, kTag,  kText, kTag, kTag,
                                      kTag, kTag, kText, kText, kText};
  EXPECT_EQ(c, want);
  const auto f = Colours(u"[font color=\"red\"]", {HightlightingType::ihBBCode});
  ASSERT_EQ(f.size(), 18u);
  EXPECT_EQ(f[5], kTag);        // the blank after the name
  EXPECT_EQ(f[6], 0x0000FFu);   // COLOR
  EXPECT_EQ(f[11], kText);      // "="
  EXPECT_EQ(f[12], 0xFF0080u);  // the value with its quotes
  EXPECT_EQ(f[16], 0xFF0080u);
  EXPECT_EQ(f[17], kTag);
}

TEST_F(SyntaxColouringTest, ExpressionsAndOffsetColour) {
  handler.SetLeftDlm(u"[");
  handler.SetRightDlm(u"]");
  handler.SetColorOffset(100);
  const auto c = Colours(u"[a']'b]c", {HightlightingType::ihExpressions});
  EXPECT_EQ(handler.DefOffsColor(), 0x7F7F7Fu);  // each channel moved by 127
  // The expression ends at the first bracket, even inside the quotes.
  const std::vector<uint32_t> want = {kTag, 0x7F7F7F, 0xFFAF00, kTag, kText, kText, kText, kText};
  EXPECT_EQ(c, want);
  EXPECT_EQ(Colours(u"[open", {HightlightingType::ihExpressions})[0], 0x0000FFu);
}

TEST_F(SyntaxColouringTest, Sql) {
  SqlColouringDialect dialect;
  platform::fonts::Font comment, keyword, number, string;
  comment.SetColor(0x008000);
  comment.SetStyle({FontStyle::Italic});
  keyword.SetColor(0x800000);
  keyword.SetStyle({FontStyle::Bold});
  number.SetColor(0x000080);
  string.SetColor(0x808000);
  handler.SetCommentAttr(comment);
  handler.SetKeywordAttr(keyword);
  handler.SetNumberAttr(number);
  handler.SetStringAttr(string);
  handler.SetSynDialectStyle(&dialect);
  const auto c = Colours(u"Select 12 /*from*/ 'x' a -- where", {HightlightingType::ihSQL});
  EXPECT_EQ(c[0], 0x800000u);
  EXPECT_TRUE(handler.Items(0).Items(0).Style.Has(FontStyle::Bold));
  EXPECT_EQ(c[6], kText);
  EXPECT_EQ(c[7], 0x000080u);
  for (int i = 10; i <= 17; ++i) EXPECT_EQ(c[i], 0x008000u) << i;  // the keyword inside stays
  EXPECT_EQ(c[19], 0x808000u);
  EXPECT_EQ(c[21], 0x808000u);
  EXPECT_EQ(c[23], kText);
  EXPECT_EQ(c[25], 0x008000u);
  EXPECT_EQ(c.back(), 0x008000u);
}

}  // namespace
}  // namespace qv::report::text
