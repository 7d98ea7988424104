/*
 * Checks case mapping, caseless comparison and character classes against literal samples from
 * several scripts. The samples sit at the borders of the rules: mappings that change the length,
 * title-case letters, lone surrogates and characters outside the basic plane.
 */
#include "platform/text/case_mapping.h"
#include "platform/text/character_classes.h"

#include <gtest/gtest.h>

namespace qv::platform::text {
namespace {

TEST(CaseMapping, LowerUpperAndCaselessEquality) {
  EXPECT_EQ(ToLower(u"SRB_LAT"), u"srb_lat");
  EXPECT_EQ(ToLower(u"ЋИРИЛИЦА.DOCX"), u"ћирилица.docx");
  EXPECT_EQ(ToUpper(u"straße"), u"STRASSE");  // full mapping changes the length
  EXPECT_TRUE(EqualsIgnoreCase(u"/Home/A.DOCX", u"/home/a.docx"));
  EXPECT_TRUE(EqualsIgnoreCase(u"Ђ", u"ђ"));
  EXPECT_FALSE(EqualsIgnoreCase(u"a", u"b"));
}

TEST(CaseMapping, CompareTextOrdersLatinBeforeCyrillicIgnoringCase) {
  EXPECT_LT(CompareText(u"English", u"Srpski (latinica)"), 0);
  // The names differ in script, so the sign shows Latin sorting before Cyrillic.
  EXPECT_LT(CompareText(u"Srpski (latinica)", u"Српски (ћирилица)"), 0);
  EXPECT_EQ(CompareText(u"abc", u"ABC"), 0);
}

TEST(CharacterClasses, LettersOfEveryKindAndDecimalDigits) {
  // Beyond upper and lower case, the samples cover title-case, modifier and caseless letters, and
  // a decimal digit outside ASCII (U+0663).
  for (char16_t c :
       {u'a', u'Z', u'7', u'\u0107', u'\u0416', u'\u01C5', u'\u02B0', u'\u05D0', u'\u0663'})
    EXPECT_TRUE(IsLetterOrDigit(c)) << int(c);
  // U+00BD (one half) is numeric but not a decimal digit, so it must fail. The surrogate is cast
  // from a number because a character literal cannot name one.
  for (char16_t c : {u' ', u'\'', u'-', u'.', u'_', u'\u00A0', u'\u2013', u'\u00BD',
                     char16_t(0xD800), u'\uFFFC'})
    EXPECT_FALSE(IsLetterOrDigit(c)) << int(c);
}

TEST(CharacterClasses, LowerAndUpperCaseLettersAreCategoriesLlAndLu) {
  struct Case {
    // Wide enough for U+10428, which takes two UTF-16 units.
    char32_t C;
    bool Lower;
    bool Upper;
  };
  const Case cases[] = {
      {U'a', true, false},       {U'B', false, true},        {U'1', false, false},
      {U'\u00DF', true, false},  // sharp s: lower case without a one-unit upper case
      {U'\u01C5', false, false},  // title case (Lt) is neither
      {U'\u00AA', false, false},  // feminine ordinal: another letter (Lo)
      {U'\u03A3', false, true},   {U'\u0436', true, false}, {U'\u05D0', false, false},
      {U'\U00010428', true, false},  // Deseret, outside the basic plane
      {U'\u0301', false, false},     // a combining mark
      {0xD800, false, false},         // a lone surrogate
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsLowerCaseLetter(c.C), c.Lower) << std::hex << uint32_t(c.C);
    EXPECT_EQ(IsUpperCaseLetter(c.C), c.Upper) << std::hex << uint32_t(c.C);
  }
  EXPECT_EQ(GetUnicodeCategory(U'a'), UnicodeCategory::LowercaseLetter);
  EXPECT_EQ(GetUnicodeCategory(U'\u01C5'), UnicodeCategory::TitlecaseLetter);
  EXPECT_EQ(GetUnicodeCategory(U'1'), UnicodeCategory::DecimalNumber);
  // One-unit mappings outside ASCII, the title-case letter included.
  EXPECT_EQ(ToUpperChar(u'\u00FF'), u'\u0178');
  // U+01C5 lies between its upper case U+01C4 and its lower case U+01C6, so it changes in both
  // directions.
  EXPECT_EQ(ToUpperChar(u'\u01C5'), u'\u01C4');
  EXPECT_EQ(ToLowerChar(u'\u01C5'), u'\u01C6');
  EXPECT_EQ(ToLowerChar(u'\u03A3'), u'\u03C3');
  EXPECT_EQ(ToUpperChar(u'1'), u'1');
}

}  // namespace
}  // namespace qv::platform::text
