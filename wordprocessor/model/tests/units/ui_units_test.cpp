/*
 * Checks the path between twips, UI units and the text a user sees or types. ToUIUnitF and
 * CreateUIUnit build a UIUnit that carries a number, a sign and an unsigned text, and ToTwipsUnit
 * takes it back to the model's integers. Both directions read the decimal separator and the unit
 * suffixes from settings outside the converter, so a test that changes those has to put them back.
 * The ConvertUnitValue test at the end needs no fixture, since it deals in plain numbers.
 */
#include "wordprocessor/model/units/ui_units.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/text/locale_format.h"
#include "wordprocessor/model/units/resource_strings.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {
namespace {

using U = RichTextDocumentUnit;

// The dot is set before each test because the expected strings, such as "2.54 cm", would fail
// under a user setting with a decimal comma. TearDown also undoes a test's own change, so the
// comma test needs no reset of its own.
class UIUnits : public testing::Test {
 protected:
  void SetUp() override { platform::text::SetUserFormatSettings({u'.', u','}); }
  void TearDown() override { platform::text::ResetUserFormatSettings(); }
  UIUnitConverter converter{UnitPrecisions::CreateDefault()};
};

// An inch is 1440 twips, so 2160 gives 1.5 inches.
TEST_F(UIUnits, TwipsShowInEachUnit) {
  struct Case {
    float twips;
    U unit;
    float value;
    // The text has no sign: -720 twips gives the value -0.5 but the text "0.5", and ToString puts
    // the minus in front.
    const char16_t* text;
    const char16_t* shown;
  } cases[] = {
      {1440, U::Inch, 1, u"1", u"1\""},        {1440, U::Centimeter, 2.54f, u"2.54", u"2.54 cm"},
      {1440, U::Point, 72, u"72", u"72 pt"},   {1440, U::Millimeter, 25.4f, u"25.4", u"25.4 mm"},
      {2160, U::Inch, 1.5f, u"1.5", u"1.5\""}, {-720, U::Inch, -0.5f, u"0.5", u"-0.5\""},
      {1, U::Inch, 1.0f / 1440, u"0", u"0\""},  // rounded to two decimals
  };
  for (const auto& c : cases) {
    // Rounding touches the text alone. One twip keeps the value 1/1440 although it is shown as 0.
    const UIUnit u = converter.ToUIUnitF(c.twips, c.unit);
    EXPECT_FLOAT_EQ(u.Value(), c.value) << core::U8(c.shown);
    EXPECT_EQ(u.StringValue(), c.text) << core::U8(c.shown);
    EXPECT_EQ(u.ToString(), c.shown);
  }
  EXPECT_EQ(converter.ToUIUnitF(1440, U::Document).StringValue(), u"");  // an empty value
  EXPECT_EQ(converter.ToUIUnit(2880, U::Inch).Value(), 2);
  // Document is not a unit the UI offers, so the constructor replaces it with Inch.
  EXPECT_EQ(UIUnit(3, U::Document).UnitType(), U::Inch);
}

// A fraction of a twip moves the result away from zero: 0.01 inch is 14.4 twips and becomes 15,
// and the negative value becomes -15.
TEST_F(UIUnits, TwipsFromValuesRoundAwayFromZeroAndSaturate) {
  EXPECT_EQ(converter.ToTwipsUnit(UIUnit(1.5f, U::Point)), 30);
  EXPECT_EQ(converter.ToTwipsUnit(UIUnit(-0.01f, U::Inch)), -15);  // -14.4
  EXPECT_EQ(converter.ToTwipsUnit(UIUnit(0.01f, U::Inch)), 15);
  // 0.1f lies slightly above 0.1. A double product would be a little over 144 and round up to 145;
  // the float product is exactly 144.
  EXPECT_EQ(converter.ToTwipsUnit(UIUnit(0.1f, U::Inch)), 144);  // single-precision product
  EXPECT_EQ(converter.ToTwipsUnit(UIUnit(1, U::Centimeter)), 567);
  // Values beyond the 32-bit range stop at its limits instead of wrapping.
  EXPECT_EQ(converter.ToTwipsUnit(UIUnit(1e30f, U::Inch)), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(UIUnitConverter::ToInt(3e9), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(UIUnitConverter::ToInt(-3e9), std::numeric_limits<int32_t>::min());
  // ToInt itself cuts the fraction off towards zero, so the rounding away from zero has to happen
  // before it.
  EXPECT_EQ(UIUnitConverter::ToInt(-1.9), -1);
  DocumentModelUnitTwipsConverter model;
  EXPECT_EQ(model.ToTwipsUnit(UIUnit(2, U::Inch)), 2880);
  EXPECT_EQ(model.ToUIUnit(1440, U::Point).ToString(), u"72 pt");
  EXPECT_EQ(DocumentModelUnitConverter::ToInt(2.7), 2);
}

// A suffix in the text overrides the default unit. Text that does not fit the grammar raises no
// error: it gives zero in the default unit, so "12 MM" becomes 0 inches and not 12 of anything.
TEST_F(UIUnits, TheGrammarOfTypedValues) {
  struct Case {
    const char16_t* text;
    // Applies when the text has no known suffix. Document turns into Inch here too, as the row
    // with "  -2  " shows.
    U defaultUnit;
    U unit;
    float value;
    // Checked apart from the value because a comparison with 0 cannot tell -0 from 0. A minus
    // without digits is dropped, while "-0" keeps it.
    bool negative;
    const char16_t* shown;
  } cases[] = {
      {u"1.234", U::Inch, U::Inch, 1.23f, false, u"1.23\""},  // dropped, not rounded
      {u"1.239", U::Inch, U::Inch, 1.23f, false, u"1.23\""},
      {u"007 mm", U::Inch, U::Millimeter, 7, false, u"7 mm"},
      {u".5", U::Inch, U::Inch, 0.5f, false, u"0.5\""},
      {u"12 mm", U::Inch, U::Millimeter, 12, false, u"12 mm"},
      {u"12mm", U::Inch, U::Millimeter, 12, false, u"12 mm"},
      {u"2.5 cm", U::Inch, U::Centimeter, 2.5f, false, u"2.5 cm"},
      {u"3 pt", U::Inch, U::Point, 3, false, u"3 pt"},
      {u"5\"", U::Point, U::Inch, 5, false, u"5\""},
      {u"+3", U::Point, U::Point, 3, false, u"3 pt"},
      {u"-1.5", U::Centimeter, U::Centimeter, -1.5f, true, u"-1.5 cm"},
      {u"  -2  ", U::Document, U::Inch, -2, true, u"-2\""},
      {u"-", U::Inch, U::Inch, 0, false, u"0\""},
      {u"-.", U::Inch, U::Inch, 0, false, u"0\""},
      {u"-0", U::Inch, U::Inch, 0, true, u"-0\""},  // keeps its sign
      {u"abc", U::Millimeter, U::Millimeter, 0, false, u"0 mm"},
      {u"1.2.3", U::Inch, U::Inch, 0, false, u"0\""},
      {u"12 MM", U::Inch, U::Inch, 0, false, u"0\""},  // suffixes compare with case
      {u"", U::Inch, U::Inch, 0, false, u"0\""},
  };
  for (const auto& c : cases) {
    const UIUnit u = converter.CreateUIUnit(c.text, c.defaultUnit);
    EXPECT_EQ(u.UnitType(), c.unit) << core::U8(c.text);
    EXPECT_FLOAT_EQ(u.Value(), c.value) << core::U8(c.text);
    EXPECT_EQ(u.IsNegative(), c.negative) << core::U8(c.text);
    EXPECT_EQ(u.ToString(), c.shown) << core::U8(c.text);
  }
}

TEST_F(UIUnits, PercentValuesAndTryParse) {
  const UIUnit percent = converter.CreateUIUnit(u"50%", U::Centimeter, true);
  // A percentage has no length unit, so the requested Centimeter is replaced by Inch.
  EXPECT_EQ(percent.UnitType(), U::Inch);
  EXPECT_TRUE(percent.IsValueInPercent());
  EXPECT_EQ(percent.ToString(), u"50%");
  // With the percent flag the number passes through as it is; without it the same 50 is read as
  // inches, 50 * 1440 = 72000.
  EXPECT_FLOAT_EQ(converter.ToTwipsUnitF(percent, true), 50);
  EXPECT_FLOAT_EQ(converter.ToTwipsUnitF(percent, false), 72000);
  EXPECT_EQ(converter.ToUIUnitF(25, U::Point, true).ToString(), u"25%");

  // TryParse splits the text into unit, sign and digits but leaves the number at 0, so a caller
  // needing Value must go through CreateUIUnit. Unlike that method it reports bad text by
  // returning false.
  UIUnit parsed;
  ASSERT_TRUE(UIUnit::TryParse(u"-1.5 cm", U::Inch, parsed, false));
  EXPECT_EQ(parsed.UnitType(), U::Centimeter);
  EXPECT_EQ(parsed.StringValue(), u"1.5");
  EXPECT_TRUE(parsed.IsNegative());
  EXPECT_EQ(parsed.Value(), 0);  // not computed
  EXPECT_FALSE(UIUnit::TryParse(u"one inch", U::Inch, parsed, false));
}

TEST_F(UIUnits, TheLocaleSeparatorIsTakenLiterally) {
  platform::text::SetUserFormatSettings({u',', u'.'});
  EXPECT_FLOAT_EQ(converter.CreateUIUnit(u"1,5", U::Inch).Value(), 1.5f);
  EXPECT_EQ(converter.CreateUIUnit(u"1,5", U::Inch).ToString(), u"1,5\"");
  // The dot is now the second separator, and it is not skipped as digit grouping: the text is
  // invalid and gives 0, neither 1.5 nor 15.
  EXPECT_FLOAT_EQ(converter.CreateUIUnit(u"1.5", U::Inch).Value(), 0);
  EXPECT_EQ(converter.ToUIUnitF(1440, U::Centimeter).ToString(), u"2,54 cm");
}

// Leading zeros go until one digit is left before the separator, and a text of zeros alone stays
// as it is. Trailing zeros go only after a separator, which disappears with the last of them:
// "2.00" becomes "2", but "100" keeps its value.
TEST_F(UIUnits, TextHelpers) {
  struct Case {
    const char16_t* in;
    const char16_t* begin;
    const char16_t* end;
  } cases[] = {
      {u"007", u"7", u"007"},   {u"00.5", u"0.5", u"00.5"}, {u"000", u"000", u"000"},
      {u"0.5", u"0.5", u"0.5"}, {u"1.50", u"1.50", u"1.5"}, {u"2.00", u"2.00", u"2"},
      {u"100", u"100", u"100"}, {u"0.00", u"0.00", u"0"},   {u"", u"", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UIUnit::TrimBeginInsignificantZeros(c.in), c.begin) << core::U8(c.in);
    EXPECT_EQ(UIUnit::TrimEndInsignificantZeros(c.in), c.end) << core::U8(c.in);
  }
  EXPECT_EQ(UIUnit::TrimInsignificantZeros(u"007.50"), u"7.5");
  EXPECT_EQ(UIUnit::CreateZeroStringValue(2), u"0.00");
  EXPECT_EQ(UIUnit::CreateZeroStringValue(0), u"0");
  // The second argument is the number of decimals: short fractions are padded, long ones cut, and
  // a malformed number becomes zero with that many decimals.
  EXPECT_EQ(UIUnit::GetValidValueString(u"1.", 1), u"1.0");
  EXPECT_EQ(UIUnit::GetValidValueString(u".", 2), u"0.00");
  EXPECT_EQ(UIUnit::GetValidValueString(u"3.456", 0), u"3");
  EXPECT_EQ(UIUnit::GetValidValueString(u"1.2.3", 1), u"0.0");
  EXPECT_EQ(UIUnit::GetValueOfDesiredLength(u"123", 5), u"12300");
  EXPECT_EQ(UIUnit::GetRightPart(u"12.34"), u"34");
  EXPECT_TRUE(UIUnit::IsIntegerValue(u""));
  EXPECT_FALSE(UIUnit::IsIntegerValue(u"1a"));
}

// The replaced suffix takes effect in output and in parsing alike, so text that was shown can be
// read back.
TEST_F(UIUnits, SuffixesAreReplaceableResourceStrings) {
  EXPECT_FALSE(UnitAbbreviationDictionary::IsValidUnit(U::Document));
  EXPECT_TRUE(UnitAbbreviationDictionary::IsValidUnit(U::Point));
  EXPECT_EQ(UnitAbbreviationDictionary::GetUnitSuffix(U::Point, true), u"%");
  ASSERT_TRUE(ResourceStrings().Replace(sqeRichTextUnitsCentimeters, u" \u0441\u043C"));
  EXPECT_EQ(converter.ToUIUnitF(1440, U::Centimeter).ToString(), u"2.54 \u0441\u043C");
  EXPECT_EQ(converter.CreateUIUnit(u"3 \u0441\u043C", U::Inch).UnitType(), U::Centimeter);
  // The table is shared with the other tests, which expect " cm". Failed EXPECT checks do not
  // leave the function, so this line still runs after them.
  ResourceStrings().Restore(sqeRichTextUnitsCentimeters);
}

// The expected numbers follow from the units per inch: 1500 documents / 300 = 5 inches, and 5 *
// 25.4 = 127 mm.
TEST(ConvertUnitValue, BetweenDocumentUnits) {
  EXPECT_FLOAT_EQ(ConvertUnitValueF(U::Inch, U::Centimeter, 1), 2.54f);
  EXPECT_FLOAT_EQ(ConvertUnitValueF(U::Centimeter, U::Inch, 2.54f), 1);
  EXPECT_FLOAT_EQ(ConvertUnitValueF(U::Point, U::Document, 6), 25);
  EXPECT_FLOAT_EQ(ConvertUnitValueF(U::Document, U::Millimeter, 1500), 127);
  EXPECT_FLOAT_EQ(ConvertUnitValueF(U::Millimeter, U::Centimeter, 15), 1.5f);
  EXPECT_FLOAT_EQ(ConvertUnitValueF(U::Millimeter, U::Point, 25.4f), 72);
  EXPECT_EQ(ConvertUnitValueF(U::Point, U::Point, 7), 7);
  // A value outside the enumeration gives the input back unchanged.
  EXPECT_EQ(ConvertUnitValueF(static_cast<U>(9), U::Inch, 7), 7);
}

}  // namespace
}  // namespace qv::wp
