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
  EXPECT_LT(CompareText(u"Srpski (latinica)", u"Српски (ћирилица)"), 0);
  EXPECT_EQ(CompareText(u"abc", u"ABC"), 0);
}

TEST(CharacterClasses, LettersOfEveryKindAndDecimalDigits) {
  for (char16_t c :
       {u'a', u'Z', u'7', u'\u0107', u'\u0416', u'\u01C5', u'\u02B0', u'\u05D0', u'\u0663'})
    EXPECT_TRUE(IsLetterOrDigit(c)) << int(c);
  for (char16_t c : {u' ', u'\'', u'-', u'.', u'_', u'\u00A0', u'\u2013', u'\u00BD',
                     char16_t(0xD800), u'\uFFFC'})
    EXPECT_FALSE(IsLetterOrDigit(c)) << int(c);
}

}  // namespace
}  // namespace qv::platform::text
