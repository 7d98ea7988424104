// The bidirectional class table against its Unicode 9.0 data and ICU, and the builder.
#include <gtest/gtest.h>

#include <unicode/uchar.h>

#include <set>

#include "pdf/fonts/bidi.h"
#include "pdf/fonts/bidi_data.h"

namespace qv::pdf {
namespace {

BiDiCharacterClass BiDiTestIcuClass(UChar32 c) {
  switch (u_charDirection(c)) {
    case U_LEFT_TO_RIGHT:
      return BiDiCharacterClass::bccLTR;
    case U_RIGHT_TO_LEFT:
    case U_RIGHT_TO_LEFT_ARABIC:
      return BiDiCharacterClass::bccRTL;
    case U_EUROPEAN_NUMBER:
    case U_EUROPEAN_NUMBER_SEPARATOR:
    case U_EUROPEAN_NUMBER_TERMINATOR:
    case U_ARABIC_NUMBER:
    case U_COMMON_NUMBER_SEPARATOR:
      return BiDiCharacterClass::bccNumeric;
    default:
      return BiDiCharacterClass::bccOther;
  }
}

bool BiDiTestInsideRange(UChar32 c) {
  const UChar32 ranges[][2] = {
      {0x3400, 0x4DB5}, {0x4E00, 0x9FD5}, {0xAC00, 0xD7A3}, {0xD800, 0xDFFF}, {0xE000, 0xF8FF}};
  for (const auto& r : ranges)
    if (c > r[0] && c < r[1]) return true;
  return false;
}

TEST(BiDiTest, ClassTableIsTheUnicode90Data) {
  const std::vector<uint8_t>& table = BiDiCharacterClasses::Instance().Table();
  ASSERT_EQ(table.size(), 65536u);
  uint32_t hash = 0x811C9DC5u;
  for (uint8_t value : table) hash = (hash ^ value) * 0x01000193u;
  EXPECT_EQ(hash, bidi_data::kClassTableHash);

  // ICU's classes, mapped by the same rule, for every code point it dates to 9.0 or
  // earlier; the characters whose class changed since are listed.
  const std::set<UChar32> changedSince90 = {0x1734, 0xA9BD};
  int compared = 0;
  for (UChar32 c = 0; c < 0x10000; ++c) {
    UVersionInfo age;
    u_charAge(c, age);
    if (u_charType(c) == U_UNASSIGNED || age[0] > 9 || age[0] == 0) continue;
    if (BiDiTestInsideRange(c) || (c >= 0xD800 && c <= 0xDFFF && c != 0xD800 && c != 0xDFFF))
      continue;
    if (changedSince90.count(c)) continue;
    EXPECT_EQ(static_cast<int>(table[static_cast<size_t>(c)]),
              static_cast<int>(BiDiTestIcuClass(c)))
        << std::hex << c;
    ++compared;
  }
  EXPECT_GT(compared, 15000);
  const BiDiCharacterClasses& classes = BiDiCharacterClasses::Instance();
  EXPECT_EQ(classes.GetCharacterClass(u'a'), BiDiCharacterClass::bccLTR);
  EXPECT_EQ(classes.GetCharacterClass(u'\u05D0'), BiDiCharacterClass::bccRTL);
  EXPECT_EQ(classes.GetCharacterClass(u'\u0627'), BiDiCharacterClass::bccRTL);
  EXPECT_EQ(classes.GetCharacterClass(u'5'), BiDiCharacterClass::bccNumeric);
  EXPECT_EQ(classes.GetCharacterClass(u' '), BiDiCharacterClass::bccOther);
  EXPECT_EQ(classes.GetCharacterClass(u'\u4E00'), BiDiCharacterClass::bccLTR);
  EXPECT_EQ(classes.GetCharacterClass(u'\u4E01'), BiDiCharacterClass::bccUnknown);
  EXPECT_EQ(classes.GetCharacterClass(u'\u0378'), BiDiCharacterClass::bccUnknown);
}

constexpr core::StringView kBiDiTestNul(u"\0", 1);

core::String BiDiTestBuild(std::initializer_list<core::StringView> characters) {
  BiDiStringBuilder builder;
  for (core::StringView c : characters) builder.Append(c);
  return builder.EndCurrentLineAndGetString();
}

TEST(BiDiTest, BuilderPutsLinesInLogicalOrder) {
  // Each input is a line as seen, left to right.
  const struct {
    std::initializer_list<core::StringView> Input;
    const char16_t* Output;
  } cases[] = {
      {{u"a", u"b", u"c", u" ", u"\u05D0", u"\u05D1", u"\u05D2"}, u"abc \u05D2\u05D1\u05D0"},
      // Numbers keep their order inside a right-to-left run.
      {{u"\u05D0", u"1", u"2", u"3", u"\u05D1"}, u"\u05D1123\u05D0"},
      // Brackets around right-to-left letters come out as they were typed: the bracket seen
      // on the left is the closing one.
      {{u")", u"\u05D4", u"\u05E7", u"\u05D9", u"\u05D3", u"\u05D1", u"("},
       u"(\u05D1\u05D3\u05D9\u05E7\u05D4)"},
      {{u"\u05D0", u"(", u"\u05D1"}, u"\u05D1(\u05D0"},
      // A line of mostly right-to-left letters is a right-to-left paragraph, whatever its
      // first letter: its Latin word stands where it was typed.
      {{u"H", u"i", u" ", u"\u05D2", u"\u05D1", u"\u05D0", u" ", u"\u05D3", u"\u05D2"},
       u"\u05D2\u05D3 \u05D0\u05D1\u05D2 Hi"},
      {{u".", u"1", u"2", u" ", u"\u05D1", u"\u05D0"}, u"\u05D0\u05D1 12."},
      {{u" ", u" ", u"a", kBiDiTestNul, u" "}, u"a"},
      {{u"a", kBiDiTestNul, u"b"}, u"a b"},
      {{u"\u05D0", u"xy", u"\u05D1"}, u"\u05D0xy\u05D1"},
      {{u"\u05D0\u05D1", u"\u05D2"}, u"\u05D2\u05D0\u05D1"},  // a ligature keeps its order
      {{}, u""},
  };
  for (const auto& c : cases) EXPECT_EQ(BiDiTestBuild(c.Input), c.Output);

  // A line that ends right to left leaves the next line's digits in a right-to-left run.
  BiDiStringBuilder builder;
  EXPECT_TRUE(builder.Empty());
  builder.Append(u"\u05D0");
  builder.AppendLine();
  EXPECT_TRUE(builder.EndsWithNewLine());
  EXPECT_EQ(builder.LastDirection(), BiDiTextDirection::btdRightToLeft);
  builder.Append(u"1");
  builder.Append(u"!");
  builder.Append(u"2");
  EXPECT_EQ(builder.EndCurrentLineAndGetString(), u"\u05D0\r\n2!1");
  EXPECT_FALSE(builder.Empty());
}

}  // namespace
}  // namespace qv::pdf
