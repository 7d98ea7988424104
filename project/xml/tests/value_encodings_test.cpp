// The project document's value encodings, read and written.
#include "project/xml/value_encodings.h"

#include <gtest/gtest.h>

#include "core/exception.h"
#include "platform/text/locale_format.h"

namespace qv::prj::xml {
namespace {

// Each test holds a table of input and expected output and runs it through the readers and
// writers, printing the failing input as UTF-8 text or as its number. What counts as correct on
// bad input differs by reader: ReadInteger and ReadDecimal give 0, ReadDuration returns the text
// unchanged, ReadColor returns false, and ReadTime throws with the text in its message. The locale
// test replaces the user format settings and puts them back at its end, so tests that run later do
// not inherit its separators.
TEST(ValueEncodings, NumbersAndBooleansNeverFailToRead) {
  struct Case {
    const char16_t* Text;
    int32_t Integer;
    bool Boolean;
    double Decimal;
  };
  const Case cases[] = {
      {u"12", 12, true, 12}, {u" -5 ", -5, true, -5},
      {u"abc", 0, false, 0}, {u"99999999999", 0, false, 99999999999.0},
      {u"TRUE", 0, true, 0}, {u"2.5", 0, false, 2.5},
      {u"1,5", 0, false, 0}, {u"", 0, false, 0},
      {u"inf", 0, false, 0}, {u"1e400", 0, false, 0},
      {u"0", 0, false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadInteger(c.Text), c.Integer) << core::U8(c.Text);
    EXPECT_EQ(ReadBoolean(c.Text), c.Boolean) << core::U8(c.Text);
    EXPECT_EQ(ReadDecimal(c.Text), c.Decimal) << core::U8(c.Text);
  }
}

// The separators are swapped first, so a writer that consulted the user's settings would give
// "1.234,50" or "1234,50" here. The last case overflows to infinity, which both writers must show
// as zero.
TEST(ValueEncodings, AmountsAndDecimalsUseAPointWhateverTheLocale) {
  platform::text::FormatSettings settings = platform::text::UserFormatSettings();
  settings.DecimalSeparator = u',';
  settings.ThousandSeparator = u'.';
  platform::text::SetUserFormatSettings(settings);
  struct Case {
    double Value;
    const char* Amount;
    const char* Decimal;
  };
  for (const Case& c : {Case{1234.5, "1234.50", "1234.50"}, Case{7, "7", "7.00"},
                        Case{7.001, "7", "7.00"}, Case{100.004, "100", "100.00"},
                        Case{100.25, "100.25", "100.25"}, Case{-2.5, "-2.50", "-2.50"},
                        Case{12.5, "12.50", "12.50"}, Case{1e300 * 1e300, "0", "0.00"}}) {
    EXPECT_EQ(AmountText(c.Value), c.Amount) << c.Value;
    EXPECT_EQ(DecimalText(c.Value), c.Decimal) << c.Value;
  }
  EXPECT_EQ(TimeText(10.5 / 24), "10:30:00");
  // EXPECT checks let the test go on after a failure, so this reset is still reached; an ASSERT
  // above it could return early and leak the comma into other tests.
  platform::text::ResetUserFormatSettings();
}

TEST(ValueEncodings, DateTimesAndTimesRoundToTheMillisecond) {
  const double eight = 45356 + 8.0 / 24;  // 2024-03-05 08:00
  EXPECT_EQ(DateTimeText(eight), "2024-03-05T08:00:00");
  EXPECT_EQ(DateTimeText(eight - 0.4 / 86400000), "2024-03-05T08:00:00");
  // Two milliseconds survive the rounding: the value stays at 07:59:59.998, and the seconds are
  // then cut, not rounded.
  EXPECT_EQ(DateTimeText(eight - 2.0 / 86400000), "2024-03-05T07:59:59");
  EXPECT_EQ(DateTimeText(ReadDateTime(u"0987-06-05T04:03:02")), "0987-06-05T04:03:02");
  EXPECT_EQ(TimeText(8.0 / 24 - 0.4 / 86400000), "08:00:00");
  EXPECT_EQ(TimeText(1.0), "00:00:00");
  // kEndOfDay lies far enough below 1.0 that rounding to the millisecond does not carry it to
  // 00:00:00, as it does for 1.0 itself.
  EXPECT_EQ(TimeText(kEndOfDay), "23:59:59");

  struct Case {
    const char16_t* Text;
    double Value;
  };
  for (const Case& c :
       {Case{u"00:00:00", 0}, Case{u"8:30", 8.5 / 24}, Case{u"17:00:00", 17.0 / 24},
        Case{u" 12:00:30.5 ", (12 * 3600 + 30.5) / 86400}, Case{u"24:00:00", kEndOfDay}})
    EXPECT_NEAR(ReadTime(c.Text), c.Value, 1e-12) << core::U8(c.Text);
  for (const char16_t* bad : {u"", u"abc", u"25:00", u"10:60", u"10", u"10:00:00:00", u"1:2x"}) {
    try {
      ReadTime(bad);
      // Reached only when ReadTime returned instead of throwing.
      ADD_FAILURE() << core::U8(bad);
    } catch (const core::ConvertException& e) {
      EXPECT_EQ(std::string(e.what()), "'" + core::U8(bad) + "' is not a valid time");
    }
  }
}

TEST(ValueEncodings, EveryFormOfTheSchemaDurationBecomesTheModelsNotation) {
  struct Case {
    const char16_t* Text;
    const char16_t* Stored;
  };
  // P1Y2M3DT4H5M6S counts 365 + 60 + 3 = 428 days, so 10272 + 4 = 10276 hours. The texts that come
  // back unchanged lack a component, have a designator in the wrong part or order, or exceed the
  // hour range.
  const Case cases[] = {
      {u"PT8H0M0S", u"PT8H0M0S"},
      {u"-PT1H30M0S", u"-PT1H30M0S"},
      {u"PT8H", u"PT8H0M0S"},
      {u"P1D", u"PT24H0M0S"},
      {u"PT0.5H", u"PT0H30M0S"},
      {u"-P1DT2H", u"-PT26H0M0S"},
      {u"PT90M", u"PT1H30M0S"},
      {u"PT1.5S", u"PT0H0M2S"},
      {u"P1M", u"PT720H0M0S"},
      {u"P1Y2M3DT4H5M6S", u"PT10276H5M6S"},
      {u" PT2H ", u"PT2H0M0S"},
      {u"garbage", u"garbage"},
      {u"P", u"P"},
      {u"PT", u"PT"},
      {u"P1H", u"P1H"},
      {u"PT1M2H", u"PT1M2H"},
      {u"", u""},
      {u"P99999999999999D", u"P99999999999999D"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadDuration(c.Text), c.Stored) << core::U8(c.Text);
  EXPECT_EQ(DurationText(-5400), "-PT1H30M0S");
  EXPECT_EQ(DurationText(0), "PT0H0M0S");
}

TEST(ValueEncodings, ColoursByKeywordOrHexAndDaySets) {
  struct Case {
    const char16_t* Text;
    uint32_t Color;
  };
  for (const Case& c : {Case{u"#FF0000", 0x0000FF}, Case{u"#f00", 0x0000FF}, Case{u"Red", 0x0000FF},
                        Case{u"#123456", 0x563412}, Case{u"ButtonFace", 0xF0F0F0}}) {
    // Starts at 1, which no case expects, so a reader that returned true without storing a colour
    // would be noticed.
    uint32_t color = 1;
    ASSERT_TRUE(ReadColor(c.Text, color)) << core::U8(c.Text);
    EXPECT_EQ(color, c.Color) << core::U8(c.Text);
  }
  uint32_t color = 7;
  for (const char16_t* bad : {u"", u"#12345", u"#GG0000", u"bogus"})
    EXPECT_FALSE(ReadColor(bad, color));
  // A refused text must leave the caller's colour as it was.
  EXPECT_EQ(color, 7u);
  EXPECT_EQ(ColorText(0x0000FF), "red");
  EXPECT_EQ(ColorText(0x563412), "#123456");
  EXPECT_EQ(ColorText(0xF0F0F0), "#F0F0F0");  // a system colour's value is no keyword
  EXPECT_EQ(ReadDaySet(u"65"), 65);
  EXPECT_EQ(ReadDaySet(u"193"), 65);  // bit 7 is ignored
  EXPECT_EQ(DaySetText(65), "65");
}

}  // namespace
}  // namespace qv::prj::xml
