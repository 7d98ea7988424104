// The symbol fonts' tables: known glyphs of Symbol and Wingdings at both ends of each table,
// the face compared without letter case, and codes outside the tables left alone.
#include <gtest/gtest.h>

#include "platform/fonts/symbol_fonts.h"

namespace qv::platform::fonts {
namespace {

TEST(SymbolFonts, PrivateUseGlyphsAsTheirCharacters) {
  struct Case {
    const char16_t* face;
    char16_t code;
    char16_t expected;
  };
  const Case cases[] = {
      {u"Symbol", 0xF020, u' '},         {u"Symbol", 0xF041, u'\u0391'},
      {u"Symbol", 0xF061, u'\u03B1'},    {u"Symbol", 0xF0B7, u'\u2022'},
      {u"SYMBOL", 0xF0D4, u'\u2122'},    {u"Symbol", 0xF0FE, u'\u23AD'},
      {u"Symbol", 0xF080, 0xF080},       {u"Wingdings", 0xF0A7, u'\u25AA'},
      {u"Wingdings", 0xF0FC, u'\u2713'}, {u"Wingdings", 0xF06F, u'\u2610'},
      {u"Wingdings", 0xF0D8, u'\u27A2'}, {u"Wingdings", 0xF0B7, 0xF0B7},
      {u"Arial", 0xF0B7, 0xF0B7},        {u"Symbol", u'a', u'a'},
      {u"Symbol", 0xF100, 0xF100},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SymbolFontCharToUnicode(c.face, c.code), c.expected)
        << std::hex << static_cast<int>(c.code);
  core::String text = u"\uF0B7 a\uF0A5";
  SymbolFontTextToUnicode(u"Symbol", text);
  EXPECT_EQ(text, u"\u2022 a\u221E");
  // A bullet whose font was lost reads as the bullet of Word's library.
  core::String bullets = u"\uF0B7\uF0A7\uF0FC\uF041";
  SymbolBulletTextToUnicode(u"", bullets);
  EXPECT_EQ(bullets, u"\u2022\u25AA\u2713\uF041");
  bullets = u"\uF0A7";
  SymbolBulletTextToUnicode(u"Symbol", bullets);
  EXPECT_EQ(bullets, u"\u2663");
  EXPECT_TRUE(IsMappedSymbolFont(u"wingdings"));
  EXPECT_FALSE(IsMappedSymbolFont(u"Webdings"));
}

}  // namespace
}  // namespace qv::platform::fonts
