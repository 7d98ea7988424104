// Duration texts, unit conversions and words, the engine's messages and the identifiers.
#include <gtest/gtest.h>

#include <set>

#include "platform/text/locale_format.h"
#include "project/model/duration.h"
#include "project/model/exceptions.h"
#include "project/model/resource_strings.h"
#include "project/model/utils.h"
#include "project_test_support.h"

namespace qv::prj {
namespace {

// A valid text is an optional minus sign, PT in either case, and then hours, minutes and seconds,
// each with at least one digit and a capital unit letter. Blanks around it are dropped. Minutes
// and seconds are not limited to 59, only by the size of their 16-bit fields. A blank text gives a
// null duration, while a lone minus sign is an error.
TEST(Duration, ReadsTheNotationAndRefusesEverythingElse) {
  struct Case {
    const char16_t* Text;
    bool Valid;
    // The defaults let the rows for invalid texts stop after the flag.
    uint32_t H = 0;
    uint16_t M = 0, S = 0;
    bool Negative = false;
  };
  const Case cases[] = {
      {u"PT8H0M0S", true, 8, 0, 0, false},
      {u"pt8H0M0S", true, 8, 0, 0, false},
      {u"  PT2H0M0S\t", true, 2, 0, 0, false},
      {u"-PT1H30M0S", true, 1, 30, 0, true},
      {u"-PT0H0M0S", true, 0, 0, 0, true},
      {u"PT100H0M0S", true, 100, 0, 0, false},
      {u"PT4294967295H65535M65535S", true, 4294967295u, 65535, 65535, false},
      {u"PT8h0M0S", false},
      {u"PT8H0M0s", false},
      {u"PTH0M0S", false},
      {u"PTH00M0S", false},
      {u"PT1XH0M0S", false},
      {u"PT1H2MS", false},
      {u"PT4294967296H0M0S", false},  // hours must fit their field
      {u"PT1H65536M0S", false},
      {u"PT1H0M-5S", false},
      {u"PT+1H0M0S", false},
      {u"-", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.Text));
    if (!c.Valid) {
      try {
        GanttControlDuration d(c.Text);
        FAIL() << "read";
      } catch (const GanttControlException& e) {
        EXPECT_EQ(e.Message(), u"'" + core::String(c.Text) + u"' is invalid duration");
      }
      continue;
    }
    const GanttControlDuration d(c.Text);
    EXPECT_EQ(d.Hour(), c.H);
    EXPECT_EQ(d.Minute(), c.M);
    EXPECT_EQ(d.Second(), c.S);
    EXPECT_EQ(d.IsNegative(), c.Negative);
    // The original spelling is kept, not rebuilt from the numbers: "pt8H0M0S" comes back with its
    // small letters.
    EXPECT_EQ(d.Duration(), core::Trim(c.Text));  // written back unchanged
  }
  EXPECT_TRUE(GanttControlDuration(u"  ").IsNull());
  EXPECT_TRUE(GanttControlDuration(u"-PT0H0M0S").IsZero());
}

TEST(Duration, ConvertsValuesAndUnits) {
  // The first argument is the unit code and the second the amount. Code 7 is a working day of 8
  // hours, so 1.5 days give 12 hours, while code 8 is an elapsed day of 24.
  EXPECT_EQ(GanttControlDuration(7, 1.5).Duration(), u"PT12H0M0S");
  EXPECT_EQ(GanttControlDuration(8, 1).Duration(), u"PT24H0M0S");
  EXPECT_EQ(GanttControlDuration(5, -1.5).Duration(), u"-PT1H30M0S");
  EXPECT_EQ(GanttControlDuration(5, -0.0).Duration(), u"PT0H0M0S");  // zero is never negative
  // An elapsed month counts 30 days of 24 hours, which makes 720.
  EXPECT_EQ(GanttControlDuration(44, 1).Duration(), u"PT720H0M0S");
  EXPECT_THROW(GanttControlDuration(19, 1), GanttControlException);
  EXPECT_THROW(GanttControlDuration(11, 1e12), GanttControlException);  // hours do not fit
  EXPECT_THROW(GanttControlDuration(7, std::nan("")), GanttControlException);
  EXPECT_EQ(GanttControlDuration(u"-PT1H30M0S").TotalSeconds(), -5400);

  // The same 40 hours are one working week in code 9, but only 40 of the 168 hours of an elapsed
  // week in code 10.
  EXPECT_DOUBLE_EQ(GanttControlDuration::GetDurationValue(u"PT40H0M0S", 9), 1);
  EXPECT_DOUBLE_EQ(GanttControlDuration::GetDurationValue(u"PT40H0M0S", 10), 40.0 / 168);
  EXPECT_DOUBLE_EQ(GanttControlDuration::GetDurationValue(u"PT0H90M0S", 36), 90);
  EXPECT_THROW(GanttControlDuration::GetDurationValue(u"junk", 20), GanttControlException);
  try {
    GanttControlDuration::GetDurationValue(u"junk", 20);
  } catch (const GanttControlException& e) {
    EXPECT_EQ(e.Message(), u"Invalid duration format");  // the code before the text
  }

  // Elapsed spans round to the second without ever showing 60 seconds.
  const double start = test::Mon(8);
  // 59.9996 seconds round up to 60, which is carried into the minutes. Below, a finish before the
  // start gives a negative duration: a day and a half back is -36 hours.
  EXPECT_EQ(GanttControlDuration(start, start + 59.9996 / 86400, nullptr, true).Duration(),
            u"PT0H1M0S");
  EXPECT_EQ(GanttControlDuration(start + 1.5, start, nullptr, true).Duration(), u"-PT36H0M0S");
  EXPECT_EQ(GanttControlDuration(start, start + 1, nullptr, 8).Duration(), u"PT24H0M0S");
}

TEST(Duration, UnitWordsAndTheirParser) {
  EXPECT_EQ(GanttControlDuration::GetDurationMeasurementUnit(8, true, false), u"edays");
  // The question mark follows the last argument and not the code, since 39 without it gives plain
  // "day". The second argument chooses the plural.
  EXPECT_EQ(GanttControlDuration::GetDurationMeasurementUnit(39, false, true), u"day?");
  EXPECT_EQ(GanttControlDuration::GetDurationMeasurementUnit(40, true, true), u"edays?");
  EXPECT_EQ(GanttControlDuration::GetDurationMeasurementUnit(39, false, false), u"day");
  EXPECT_EQ(GanttControlDuration::GetDurationMeasurementUnit(12, false, false), u"emon");
  EXPECT_THROW(GanttControlDuration::GetDurationMeasurementUnit(19, false, false),
               GanttControlException);

  struct Case {
    const char16_t* Word;
    DurationFormatCode Code;
  };
  // An estimated unit, written with a question mark, has a code 32 higher than the plain one:
  // weeks are 9 and "wk?" is 41. Case and outer blanks are ignored. A single M means minutes,
  // months need "mo", and an unknown or empty word returns the second argument.
  const Case cases[] = {{u"Days", 7},  {u"d", 7},       {u"EDAYS", 8},  {u"wk?", 41},
                        {u"emo?", 44}, {u" hrs ", 5},   {u"ehours", 6}, {u"M", 3},
                        {u"mo", 11},   {u"emins?", 36}, {u"weeks", 9},  {u"fortnight", -1},
                        {u"", -1},     {u"?", -1}};
  for (const Case& c : cases)
    EXPECT_EQ(DurationFormatFromUnitText(c.Word, -1), c.Code) << core::U8(c.Word);
  EXPECT_TRUE(GanttControlDuration::IsElapsedFormat(52));
  EXPECT_FALSE(GanttControlDuration::IsElapsedFormat(39));
}

TEST(Duration, MessagesAndWordsAreReadWhenUsed) {
  // The texts are looked up at the moment they are needed, so a replacement takes effect at once,
  // in messages as well as in unit words.
  ResourceStrings().Replace(sqeGanttControlExceptionInvalidDuration, u"Bad duration: %s");
  ResourceStrings().Replace(sqeGanttControlDurationFormatDays, u"dana");
  try {
    GanttControlDuration d(u"x");
    FAIL();
  } catch (const GanttControlException& e) {
    EXPECT_EQ(e.Message(), u"Bad duration: x");
  }
  EXPECT_EQ(GanttControlDuration::GetDurationMeasurementUnit(7, true, false), u"dana");
  EXPECT_EQ(DurationFormatFromUnitText(u"DANA", 0), 7);
  // The parser knows only the words in force, so "days" now falls back to the given 0 until the
  // strings are restored.
  EXPECT_EQ(DurationFormatFromUnitText(u"days", 0), 0);
  // The replaced strings are shared, so they are put back before other tests read them.
  ResourceStrings().RestoreAll();
  EXPECT_EQ(DurationFormatFromUnitText(u"days", 0), 7);
}

TEST(Utils, GuidsMillisecondsAndTheShortDateTimePattern) {
  std::set<core::String> guids;
  for (int i = 0; i < 50; ++i) {
    const core::String g = GanttControlUtils::GenerateGUID();
    ASSERT_EQ(g.size(), 36u);
    // The hyphens split the 36 characters into groups of 8, 4, 4, 4 and 12, with capital hex
    // digits and no braces.
    for (size_t p : {8u, 13u, 18u, 23u}) EXPECT_EQ(g[p], u'-');
    for (char16_t c : g)
      EXPECT_TRUE(c == u'-' || (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'));
    guids.insert(g);
  }
  EXPECT_EQ(guids.size(), 50u);

  EXPECT_EQ(GanttControlUtils::DateTimeToMilliseconds(0), 693594LL * 86400000);
  EXPECT_EQ(GanttControlUtils::DateTimeToMilliseconds(1.5), 693595LL * 86400000 + 43200000);
  // For a negative date the fraction still counts forward from midnight: -1.25 is 6:00 on day -1,
  // so the day number drops by one and a quarter of a day, 21600000 milliseconds, is added.
  EXPECT_EQ(GanttControlUtils::DateTimeToMilliseconds(-1.25), 693593LL * 86400000 + 21600000);
  // 0.6 of a millisecond is rounded to 1, not cut off to 0.
  EXPECT_EQ(GanttControlUtils::DateTimeToMilliseconds(1 + 1.0 / 86400000 * 0.6),
            693595LL * 86400000 + 1);

  platform::text::FormatSettings settings = platform::text::UserFormatSettings();
  settings.ShortDateFormat = u"dd.MM.yyyy";
  settings.ShortTimeFormat = u"HH:mm";
  platform::text::SetUserFormatSettings(settings);
  EXPECT_EQ(GanttControlUtils::GetShortDateTimeFormat(), u"dd.MM.yyyy HH:mm");
  platform::text::ResetUserFormatSettings();
}

}  // namespace
}  // namespace qv::prj
