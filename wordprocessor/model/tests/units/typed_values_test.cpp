/*
 * Tests the parsing of texts as they occur in markup: numbers with units, integers and colours. A
 * text is first split into number and unit, then read as a ValueInfo, from which the unit classes
 * or a model value are made. Most tests run through tables that put valid input next to its
 * nearest invalid neighbours. The unit classes share one syntax but differ in their default unit,
 * the units they accept and whether they keep fractions.
 */
#include "wordprocessor/model/units/typed_values.h"

#include <gtest/gtest.h>

#include "platform/text/locale_format.h"
#include "wordprocessor/model/units/exceptions.h"
#include "wordprocessor/model/units/unit_converters.h"

namespace qv::wp {
namespace {

// Catches RichTextException alone, so an exception of another family escapes and fails the test.
// The message is turned into UTF-8 to compare with plain literals.
std::string MessageOf(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const RichTextException& e) {
    return core::U8(e.Message());
  }
  return "no exception";
}

TEST(TypedValues, SplittingNumberAndUnit) {
  struct Case {
    const char16_t* text;
    const char16_t* number;
    const char16_t* unit;
    bool valid;
    float value;
  } cases[] = {
      {u"12pt", u"12", u"pt", true, 12},
      {u"-3.2mm", u"-3.2", u"mm", true, -3.2f},
      {u"50%", u"50", u"%", true, 50},
      {u"pt", u"", u"pt", false, 0},
      {u"1.5.2in", u"1.5.2", u"in", false, 0},
      {u"", u"", u"", false, 0},
      {u"5898240fd", u"5898240", u"fd", true, 5898240},
      {u".5in", u".5", u"in", true, 0.5f},
  };
  // Split only cuts the text and does not judge the number: "1.5.2in" gives "1.5.2" and "in".
  // Parse then marks it invalid with value 0 but keeps the unit.
  for (const auto& c : cases) {
    const auto split = StringValueParser::Split(c.text);
    EXPECT_EQ(split.Value, c.number) << core::U8(c.text);
    EXPECT_EQ(split.Unit, c.unit) << core::U8(c.text);
    const ValueInfo info = StringValueParser::Parse(c.text);
    EXPECT_EQ(info.IsValidNumber(), c.valid) << core::U8(c.text);
    EXPECT_FLOAT_EQ(info.Value(), c.value) << core::U8(c.text);
    EXPECT_EQ(info.Unit(), c.unit);
  }
  EXPECT_EQ(StringValueParser::Parse(u""), ValueInfo());
  EXPECT_EQ(ValueInfo(1, u"PT"), ValueInfo(1, u"pt"));
  // Both hold 0 and "pt", but the first has no number. Validity takes part in the comparison, so a
  // missing number is not equal to zero.
  EXPECT_FALSE(ValueInfo(u"pt") == ValueInfo(0, u"pt"));
}

TEST(TypedValues, TheDecimalPointIsInvariant) {
  // Makes the comma the user's decimal separator, which the invariant readers must ignore and
  // TryParseFloat must follow.
  platform::text::SetUserFormatSettings({u',', u'.'});
  EXPECT_FLOAT_EQ(StringValueParser::Parse(u"1.5pt").Value(), 1.5f);
  double v = 0;
  EXPECT_TRUE(TryParseDoubleInvariant(u"2.5", v));
  EXPECT_FALSE(TryParseDoubleInvariant(u"2,5", v));
  EXPECT_TRUE(TryParseFloat(u"2,5", v));
  EXPECT_DOUBLE_EQ(v, 2.5);
  EXPECT_EQ(VmlUnit(u"1.5pt").ToString(), u"1.5pt");  // markup keeps "."
  // The settings are global; left in place, they would change how later tests read and write
  // numbers.
  platform::text::ResetUserFormatSettings();
}

TEST(TypedValues, UnitsNormaliseAndCheckTheirRange) {
  EXPECT_EQ(Unit(u"10.7px").Value(), 10);  // pixels are truncated
  // A number without a unit counts as pixels. Truncation goes toward zero, so -10.7 gives -10,
  // where rounding down would give -11.
  EXPECT_EQ(Unit(u"-10.7").Value(), -10);
  const Unit points(u"10.7pt");
  EXPECT_FLOAT_EQ(points.Value(), 10.7f);
  EXPECT_EQ(points.Type(), UnitType::Point);
  EXPECT_EQ(Unit(u"3EM").Type(), UnitType::Em);
  EXPECT_EQ(Unit(u"pt").Type(), UnitType::Pixel);  // no number: 0 px
  // The integer constructor rejects 3000 and accepts 2047, while the float constructor below takes
  // 3000. The explicit int32_t keeps the choice of overload visible.
  EXPECT_EQ(MessageOf([] { Unit u(int32_t{3000}); }), "An internal error occurred");
  EXPECT_EQ(Unit(3000.0f).Value(), 3000);
  EXPECT_EQ(Unit(int32_t{2047}).Value(), 2047);
  EXPECT_EQ(MessageOf([] { Unit u(u"40000pt"); }), "An internal error occurred");
  // The same text passes once the caller supplies a wider range, so 40000 was refused for its size
  // and not for its form.
  EXPECT_EQ(Unit(u"40000pt", 0, 50000).Value(), 40000);
  EXPECT_EQ(MessageOf([] { Unit u(u"12xx"); }), "'xx' is not a valid value for 'UnitType'");

  const RotationUnit fd(u"5898240fd");
  EXPECT_EQ(fd.Type(), UnitType::Fd);
  EXPECT_EQ(fd.Value(), 5898240);
  // For rotations a bare number means degrees and keeps its fraction. The suffix "deg" is not
  // accepted, even though the type exists.
  EXPECT_EQ(RotationUnit(u"45").Type(), UnitType::Degree);
  EXPECT_EQ(RotationUnit(u"-45.5").Value(), -45.5f);
  EXPECT_EQ(MessageOf([] { RotationUnit r(u"45deg"); }),
            "'deg' is not a valid value for 'UnitType'");

  const VmlUnit plain(u"12.7");
  // A bare number has a unit type of its own here, is truncated from 12.7 to 12 and is written
  // back without a suffix.
  EXPECT_EQ(plain.Type(), UnitType::Vml);
  EXPECT_EQ(plain.Value(), 12);
  EXPECT_EQ(plain.ToString(), u"12");
  EXPECT_EQ(VmlUnit(u"3.9px").ToString(), u"3px");
  EXPECT_EQ(VmlUnit(u"2in").ToString(), u"2in");
  // "em" is refused here although Unit accepts it.
  EXPECT_EQ(MessageOf([] { VmlUnit v(u"2em"); }), "'em' is not a valid value for 'UnitType'");

  // Parse makes a new value of the same family.
  const std::unique_ptr<UnitBase> parsed = Unit().Parse(u"3pt", -10, 10);
  ASSERT_TRUE(dynamic_cast<Unit*>(parsed.get()));
  EXPECT_EQ(parsed->Type(), UnitType::Point);
  EXPECT_TRUE(dynamic_cast<VmlUnit*>(VmlUnit().Parse(u"1", 0, 2).get()));
}

TEST(TypedValues, ValuesInModelUnits) {
  DocumentModelUnitTwipsConverter twips;
  // Expected values follow from 1440 twips to the inch: a foot is 12 * 1440 = 17280, and a mile is
  // 5280 feet, 91238400. Percent becomes a fraction, so 50 gives 0.5. An empty or unknown unit
  // leaves the number as it is, and upper or lower case does not matter.
  struct Case {
    float value;
    const char16_t* unit;
    float twips;
  } cases[] = {
      {1, u"ft", 17280},    {50, u"%", 0.5f},     {1, u"mi", 91238400},
      {1, u"in", 1440},     {2, u"Inch", 2880},   {2.54f, u"cm", 1440},
      {25.4f, u"MM", 1440}, {1, u"m", 56692.91f}, {0.001f, u"km", 56692.91f},
      {3, u"pt", 60},       {1, u"pc", 240},      {7, u"", 7},
      {7, u"xyz", 7},
  };
  // The tolerance grows with the expected value, because a float carries only about seven digits:
  // 17280 may be off by 0.17, a mile by about 912.
  for (const auto& c : cases)
    EXPECT_NEAR(ValueInfoToModelUnitsF(twips, ValueInfo(c.value, c.unit)), c.twips, c.twips * 1e-5f)
        << core::U8(c.unit);
}

TEST(TypedValues, IntegerReaders) {
  using S = NumberStyles::Style;
  const NumberStyles::Styles white{S::AllowLeadingWhite, S::AllowTrailingWhite};
  const NumberStyles::Styles hex{S::AllowLeadingWhite, S::AllowTrailingWhite, S::AllowHexSpecifier};
  // White space is accepted only where the styles permit it, and a text of nothing but white space
  // fails. Hex digits fill the 32 bits directly, so "ffffffff" is -1, a ninth significant digit
  // overflows and a minus sign is refused.
  struct Case {
    const char16_t* text;
    NumberStyles::Styles styles;
    bool ok;
    int32_t value;
  } cases[] = {
      {u" 12\t", white, true, 12},
      {u" 12", {}, false, 0},
      {u"12 ", {S::AllowLeadingWhite}, false, 0},
      {u"-2147483648", {}, true, -2147483647 - 1},
      {u"2147483648", {}, false, 0},
      {u"+5", {}, true, 5},
      {u"1x", {}, false, 0},
      {u"", {}, false, 0},
      {u"FF", hex, true, 255},
      {u"ffffffff", hex, true, -1},
      {u"100000000", hex, false, 0},
      {u"-1", hex, false, 0},
      {u"\r\n", white, false, 0},
  };
  for (const auto& c : cases) {
    int32_t v = 0;
    EXPECT_EQ(TryParseInteger(c.text, c.styles, v), c.ok) << core::U8(c.text);
    // The value is compared only after success; what a failed call leaves in v is not laid down
    // here.
    if (c.ok) {
      EXPECT_EQ(v, c.value) << core::U8(c.text);
    }
  }
  EXPECT_EQ(TrimByNumberStyles(u" \t x \n", white), u"x");
  int64_t big = 0;
  EXPECT_TRUE(TryParseInt64(u"-9223372036854775808", {}, big));
  EXPECT_EQ(big, std::numeric_limits<int64_t>::min());
  EXPECT_FALSE(TryParseInt64(u"9223372036854775808", {}, big));
  // Ten hex digits need 40 bits, too many for the 32-bit reader but not for this one.
  EXPECT_TRUE(TryParseInt64(u"FFFFFFFFFF", hex, big));
  EXPECT_EQ(big, 0xFFFFFFFFFFll);
  int32_t small = 0;
  EXPECT_TRUE(TryParseIntegerText(u"42", small));
  // This shorter form permits no white space.
  EXPECT_FALSE(TryParseIntegerText(u" 42", small));
}

TEST(TypedValues, Colours) {
  // Colours hold alpha in the top byte. Failure gives 0, which differs from black, 0xFF000000.
  // Short forms double each digit: "#F0A" becomes FF00AA with full alpha, and in "#8F0A" the first
  // digit is the alpha, 88. In rgb() exactly three parts are needed and each is clamped to 0 to
  // 255, so 300 and -1 become 255 and 0.
  struct Case {
    const char16_t* text;
    AlphaColor color;
  } cases[] = {
      {u"#FFF", 0xFFFFFFFF},
      {u"#80FF0000", 0x80FF0000},
      {u"#GG0000", 0},
      {u"rgb(10, 20)", 0},
      {u"aliceblue", 0xFFF0F8FF},
      {u"AliceBlue", 0xFFF0F8FF},
      {u"#F0A", 0xFFFF00AA},
      {u"#8F0A", 0x88FF00AA},
      {u"#1F497D", 0xFF1F497D},
      {u"1F497D", 0xFF1F497D},
      {u"rgb(255, 0, 0)", 0xFFFF0000},
      {u"RGB( 1 ,2,3 )", 0xFF010203},
      {u"rgb(1,2,3,4)", 0},
      {u"rgb(300,-1,0)", 0xFFFF0000},
      {u"maroon", 0xFF800000},
      {u"#000000", 0xFF000000},
      {u"#12345", 0},
      {u"nosuch", 0},
      {u"", 0},
      {u"#", 0},
      {u"Window", 0xFFFFFFFF},
      {u"#0G", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseColor(c.text), c.color) << core::U8(c.text);
}

}  // namespace
}  // namespace qv::wp
