#include "platform/text/case_mapping.h"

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

}  // namespace
}  // namespace qv::platform::text
