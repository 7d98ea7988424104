/*
 * Checks that the INI class keeps what it does not own when values are changed, and that typed
 * reads fall back to the caller's default. Text enters from a file or through SetText, is changed
 * in memory, and leaves through UpdateFile or ToText, which end lines with CR LF and close
 * sections with a blank line.
 */
#include "core/ini_file.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace qv::core {
namespace {

TEST(IniFile, WritesBomCrLfAndPreservesForeignKeysAndSections) {
  test::TempDir dir;
  const String path =
      dir.Write(u"settings.ini",
                "; kept comment\r\n[other]\r\nx=1\r\n\r\n[APP]\r\nLanguage=srb_lat\r\n"
                "foreign=keep me\r\n");
  IniFile ini(path);
  EXPECT_EQ(ini.ReadString(u"app", u"LANGUAGE", u"eng"), u"srb_lat");  // case-insensitive
  ini.WriteString(u"app", u"language", u"eng");
  ini.WriteBool(u"app", u"flag", true);
  ini.UpdateFile();
  // The value changes in place under the old spelling "Language", while the new key goes to the
  // end of its section. The mark is added though the input had none.
  EXPECT_EQ(test::ReadFile(path),
            "\xEF\xBB\xBF; kept comment\r\n[other]\r\nx=1\r\n\r\n[APP]\r\nLanguage=eng\r\n"
            "foreign=keep me\r\nflag=1\r\n\r\n");
}

TEST(IniFile, ManyValuesAtOnceReplaceInPlaceAndAppend) {
  IniFile ini(u"/nonexistent/settings.ini");
  ini.SetText(u"[s]\n; note\nA=1\nb=2\n");
  // The values come in another order and letter case than the keys, so the result shows that
  // existing keys keep their place and spelling and just c is appended.
  const std::pair<String, String> values[] = {{u"B", u"20"}, {u"c", u"3"}, {u"a", u"10"}};
  ini.WriteStrings(u"S", values);
  EXPECT_EQ(ini.ToText(), u"[s]\r\n; note\r\nA=10\r\nb=20\r\nc=3\r\n\r\n");
  const auto pairs = ini.ReadSectionPairs(u"s");
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[2], (std::pair<String, String>{u"c", u"3"}));
  EXPECT_TRUE(ini.ReadSectionPairs(u"none").empty());
}

TEST(IniFile, TypedReadsAndDefaults) {
  IniFile ini(u"/nonexistent/settings.ini");
  // The spaces around 12 must not stop it from being read as an integer.
  ini.SetText(u"[app]\nb1=5\nb0=0\nbad=yes\nn= 12 \n");
  EXPECT_TRUE(ini.ReadBool(u"app", u"b1", false));  // any non-zero integer is true
  EXPECT_FALSE(ini.ReadBool(u"app", u"b0", true));
  EXPECT_TRUE(ini.ReadBool(u"app", u"bad", true));  // not an integer: the default
  EXPECT_FALSE(ini.ReadBool(u"app", u"bad", false));
  EXPECT_EQ(ini.ReadInteger(u"app", u"n", 0), 12);
  EXPECT_EQ(ini.ReadInteger(u"app", u"missing", -3), -3);
  EXPECT_EQ(ini.ReadString(u"nosection", u"n", u"d"), u"d");
}

TEST(IniFile, GarbageReadsAsDefaults) {
  test::TempDir dir;
  // The length of 14 is given because the text starts with a zero byte, which would otherwise end
  // it at once. The last section header has no closing bracket.
  const String path = dir.Write(u"settings.ini", std::string("\x00\xFF\xFE[[\x01=\n=\n[app", 14));
  IniFile ini(path);
  EXPECT_EQ(ini.ReadString(u"app", u"language", u"eng"), u"eng");
}

}  // namespace
}  // namespace qv::core
