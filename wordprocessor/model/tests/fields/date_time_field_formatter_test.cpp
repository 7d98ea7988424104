// The \@ picture: pattern letter runs and their lengths, am/pm, quoted text, the default
// text, and names, separators and calendars of other locales.
#include <gtest/gtest.h>

#include "core/date_time.h"
#include "core/exception.h"
#include "platform/text/locale_format.h"
#include "wordprocessor/model/fields/date_time_field_formatter.h"

namespace qv::wp {
namespace {

using core::String;

// Formats date values through DateTimeFieldFormatter and compares the text under fixed user
// locales. At builds each value as a day number plus a time of day with zero milliseconds, and the
// fixture's Picture turns a rejected picture into comparable text. The last test changes the
// locale that SetUp chose and leaves the reset to TearDown.
double At(int32_t year, int32_t month, int32_t day, int32_t hour = 0, int32_t minute = 0,
          int32_t second = 0) {
  return core::EncodeDate(year, month, day) + core::EncodeTime(hour, minute, second, 0);
}

class DateTimeFieldFormatterTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::text::SetUserLocaleId(1033); }
  void TearDown() override { platform::text::SetUserLocaleId(0); }

  // Returns a rejected picture as "!" plus the exception message, so the case table can list
  // failures beside ordinary results.
  static String Picture(const String& picture, double value) {
    DateTimeFieldFormatter formatter;
    try {
      return formatter.Format(picture, true, value);
    } catch (const core::ArgumentException& e) {
      return u"!" + e.Message();
    }
  }
};

TEST_F(DateTimeFieldFormatterTest, PicturesInUsEnglish) {
  struct Case {
    const char16_t* picture;
    double value;
    const char16_t* expected;
  };
  const double monday = At(2026, 1, 5, 21, 5, 7);
  // Overlong letter runs are split: yyyyy gives 2026 for four letters and 26 for the fifth, MMMMM
  // gives January and then 1. A change of case also starts a new run, so dD gives 5 twice.
  const Case cases[] = {
      {u"dddd, MMMM d, yyyy", monday, u"Monday, January 5, 2026"},
      {u"ddd dd MMM", monday, u"Mon 05 Jan"},
      {u"DD/M", monday, u"05/1"},
      {u"dD", monday, u"55"},
      {u"h:mm am/pm", At(2026, 1, 5, 21, 5), u"9:05 PM"},
      {u"h:mm am/pm", At(2026, 1, 5, 0, 30), u"12:30 AM"},
      {u"h:mm AM/PM", At(2026, 1, 5, 0, 30), u"12:30 AM"},
      {u"HH:mm:ss", At(2026, 1, 5, 9, 5, 7), u"09:05:07"},
      {u"H:m:s", At(2026, 1, 5, 9, 5, 7), u"9:5:7"},
      {u"hh:SS", At(2026, 1, 5, 12, 0, 7), u"12:07"},
      {u"y", monday, u"26"},
      {u"yy", monday, u"26"},
      {u"yyy", monday, u"2026"},
      {u"yyyy", monday, u"2026"},
      {u"yyyyy", monday, u"202626"},
      {u"yy", At(2005, 3, 1), u"05"},
      {u"MMMMM", monday, u"January1"},
      {u"h 'at' m", monday, u"9 at 5"},
      {u"h'", monday, u"9"},
      {u"''", monday, u""},
      {u"''abc'", monday, u"'abc"},
      {u"'x''abc'", monday, u"xabc"},
      {u"h 'at", monday, u"!Error: pattern string contains unmatched quotes."},
      {u"Week: d.", monday, u"Week: 5."},
  };
  for (const Case& c : cases) EXPECT_EQ(Picture(c.picture, c.value), c.expected) << core::U8(c.picture);
}

TEST_F(DateTimeFieldFormatterTest, DefaultTextAndEmptyPicture) {
  const double date = At(2026, 1, 5, 21, 5);
  DateTimeFieldFormatter formatter;
  EXPECT_EQ(formatter.Format(u"", false, date), u"1/5/2026");
  // The flag decides, not the text: an empty picture marked as present yields nothing instead of
  // the default date.
  EXPECT_EQ(formatter.Format(u"", true, date), u"");
  DateTimeFieldFormatter culture;
  culture.SetUseCurrentCultureDateTimeFormat(true);
  EXPECT_EQ(culture.Format(u"", false, date), u"1/5/2026");
}

TEST_F(DateTimeFieldFormatterTest, NamesSeparatorsAndCalendarsOfOtherLocales) {
  const double date = At(2026, 1, 5, 21, 5);
  platform::text::SetUserLocaleId(1031);
  EXPECT_EQ(Picture(u"dddd, d. MMMM yyyy", date), u"Montag, 5. Januar 2026");
  EXPECT_EQ(Picture(u"h:mm am/pm", date), u"9:05 PM");
  DateTimeFieldFormatter german;
  // "/" is the culture's date separator in the default pattern.
  EXPECT_EQ(german.Format(u"", false, date), u"1.5.2026");
  // Without this option the month stays before the day; with it the locale's own day-first,
  // zero-padded pattern applies.
  german.SetUseCurrentCultureDateTimeFormat(true);
  EXPECT_EQ(german.Format(u"", false, date), u"05.01.2026");

  // Thai dates count the years of the Buddhist era.
  DateTimeFieldFormatter thai(CultureInfo(0x041E));
  // The constructor's culture wins over the user locale, which is still 1031 here: slashes, not
  // dots, and 2026 + 543 = 2569.
  EXPECT_EQ(thai.Format(u"d/M/yyyy", true, date), u"5/1/2569");
}

}  // namespace
}  // namespace qv::wp
