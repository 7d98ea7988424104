// Date, time and zone helpers: duration texts, daylight time against python3-dateutil,
// zone conversions, the zone table, the day list, hour texts and labels.
#include <gtest/gtest.h>

#include <sstream>

#include "calendar/tests/calendar_fixtures.h"
#include "platform/text/date_format.h"
#include "platform/text/locale_format.h"
#include "platform/text/time_zone.h"
#include "tests/support/peers.h"

namespace qv::cal {
namespace {

using test::Date;

TEST(DurationTextTest, MinutesToText) {
  // A larger unit is used when the value is a whole or half number of it: 90 minutes is 1.5 hours,
  // while 75 would be 1.25 hours and stays in minutes. 2160 is 36 hours, hence 1.5 days.
  struct Case {
    int32_t Minutes;
    const char16_t* Text;
  } cases[] = {{0, u"0 minutes"},   {1, u"1 minute"},      {60, u"1 hour"},    {1440, u"1 day"},
               {10080, u"1 week"},  {75, u"75 minutes"},   {90, u"1.5 hours"}, {2160, u"1.5 days"},
               {20160, u"2 weeks"}, {100, u"100 minutes"}, {2880, u"2 days"}};
  platform::text::SetUserFormatSettings({u'.', u','});
  for (const auto& c : cases) EXPECT_EQ(DurationMinutesToText(c.Minutes), c.Text) << c.Minutes;
  platform::text::SetUserFormatSettings({u',', u'.'});
  EXPECT_EQ(DurationMinutesToText(90), u"1,5 hours");
  // The settings are shared by the whole process, so they are reset here to keep later tests from
  // seeing the comma.
  platform::text::ResetUserFormatSettings();
}

TEST(DurationTextTest, TextToMinutes) {
  // Parsing is lenient once there is a number: the sign is dropped, an unknown unit counts as
  // minutes and half a minute becomes 1. Without a number it fails. Example: 2w is 2 * 7 * 1440 =
  // 20160.
  struct Case {
    const char16_t* Text;
    char16_t Separator;
    bool Ok;
    int32_t Minutes;
  } cases[] = {
      {u"", u'.', false, 0},        {u"hours", u'.', false, 0},
      {u"-15", u'.', true, 15},     {u"2w", u'.', true, 20160},
      {u"2 h", u'.', true, 120},    {u"2 hours", u'.', true, 120},
      {u"2 HOUR", u'.', true, 120}, {u"3 fortnights", u'.', true, 3},
      {u"1,5 d", u',', true, 2160}, {u"1.5 days", u'.', true, 2160},
      {u" 45 ", u'.', true, 45},    {u"0.5 minute", u'.', true, 1},
  };
  for (const auto& c : cases) {
    platform::text::SetUserFormatSettings({c.Separator, c.Separator == u'.' ? u',' : u'.'});
    int32_t minutes = -1;
    EXPECT_EQ(TextToDurationMinutes(c.Text, minutes), c.Ok) << core::U8(c.Text);
    // The minutes are compared only after success; what a failed call leaves in them is not part
    // of the contract tested here.
    if (c.Ok) {
      EXPECT_EQ(minutes, c.Minutes) << core::U8(c.Text);
    }
  }
  platform::text::ResetUserFormatSettings();
}

TEST(TimeZoneTest, TableHoldsTheWindowsZones) {
  const auto& table = platform::text::TimeZoneTable();
  ASSERT_GT(table.size(), 100u);
  // Strictly ascending, so this also rules out duplicate IDs.
  for (size_t i = 1; i < table.size(); ++i) EXPECT_LT(table[i - 1].WindowsId, table[i].WindowsId);
  const int32_t berlin = platform::text::FindTimeZoneByWindowsId(u"W. Europe Standard Time");
  ASSERT_GE(berlin, 0);
  const auto& rule = table[size_t(berlin)].Rule;
  // Biases are minutes to add to local time to get UTC, hence negative east of Greenwich. Summer
  // time in Berlin adds the second -60, which gives two hours.
  EXPECT_EQ(rule.Bias, -60);
  EXPECT_EQ(rule.DaylightBias, -60);
  EXPECT_EQ(rule.DaylightDate.Month, 3);
  // In a rule without a year, Day is the week of the month and 5 means the last one; DayOfWeek 0
  // is Sunday. The last Sunday of March 2024 is the 31st, as checked below.
  EXPECT_EQ(rule.DaylightDate.Day, 5);
  EXPECT_EQ(rule.DaylightDate.DayOfWeek, 0);
  EXPECT_EQ(rule.DaylightDate.Hour, 2);
  EXPECT_EQ(rule.StandardDate.Month, 10);
  EXPECT_EQ(rule.StandardDate.Hour, 3);
  const int32_t tokyo = platform::text::FindTimeZoneByWindowsId(u"Tokyo Standard Time");
  ASSERT_GE(tokyo, 0);
  // Month 0 marks a zone without daylight time.
  EXPECT_EQ(table[size_t(tokyo)].Rule.StandardDate.Month, 0);
  // A southern year's daylight period wraps its end.
  const int32_t sydney = platform::text::FindTimeZoneByWindowsId(u"AUS Eastern Standard Time");
  platform::text::TimeZoneRule year;
  ASSERT_TRUE(platform::text::TimeZoneRuleForYear(table[size_t(sydney)], 2024, year));
  EXPECT_EQ(year.StandardDate.Month, 4);
  EXPECT_EQ(year.DaylightDate.Month, 10);
  // In the rule for one year the day is a day of the month: 6 October 2024, the first Sunday. It
  // cannot be a week number, as those end at 5.
  EXPECT_EQ(year.DaylightDate.Day, 6);
  // The rule's dates come back through the transition-date routine.
  EXPECT_EQ(DateTimeHelper::CalculateTransitionDate(2024, rule.DaylightDate), Date(2024, 3, 31, 2));
  EXPECT_EQ(DateTimeHelper::CalculateTransitionDate(2024, year.DaylightDate), Date(2024, 10, 6, 2));
  // Year 0, month 3, Sunday, second week, 2:00. The Sundays of March 2024 begin on the 3rd, so the
  // second is the 10th.
  SystemTime second{0, 3, 0, 2, 2, 0, 0, 0};
  EXPECT_EQ(DateTimeHelper::CalculateTransitionDate(2024, second), Date(2024, 3, 10, 2));
}

TEST(TimeZoneTest, DaylightTimeMatchesDateutil) {
  // The order must match the list in the script, which prints the position of the zone and not its
  // name.
  const char* zones[][2] = {{"Europe/Berlin", "W. Europe Standard Time"},
                            {"America/New_York", "Eastern Standard Time"},
                            {"Australia/Sydney", "AUS Eastern Standard Time"}};
  // Prints noon of each day from 2000 to 2030, plus the time two hours before each change of
  // offset, which stays clear of the hour that is skipped or repeated. Without a transition list
  // the fallback is empty, and the count of changes below then fails.
  std::ostringstream script;
  script
      << "from dateutil import tz\n"
         "from datetime import datetime, timedelta, timezone\n"
         "for i, name in enumerate(['Europe/Berlin','America/New_York','Australia/Sydney']):\n"
         "    z = tz.gettz(name)\n"
         "    d = datetime(2000, 1, 1, 12)\n"
         "    while d.year <= 2030:\n"
         "        print(i, d.year, d.month, d.day, 12, 0, int(bool(d.replace(tzinfo=z).dst())))\n"
         "        d += timedelta(days=1)\n"
         "    for t in getattr(z, '_trans_list_utc', []):\n"
         "        w = datetime.fromtimestamp(t - 7200, tz=timezone.utc).astimezone(z)\n"
         "        if 2000 <= w.year <= 2030:\n"
         "            print(i, w.year, w.month, w.day, w.hour, w.minute, int(bool(w.dst())))\n";
  std::string output;
  if (!test::RunPython("dateutil", script.str(), output))
    QV_PEER_MISSING() << "python3-dateutil missing";
  int32_t index[3];
  for (int i = 0; i < 3; ++i) {
    index[i] = platform::text::FindTimeZoneByWindowsId(core::U16(zones[i][1]));
    ASSERT_GE(index[i], 0) << zones[i][1];
  }
  auto& helper = GetDateTimeHelper();
  std::istringstream in(output);
  int zone, y, m, d, h, n, dst, lines = 0, changes = 0;
  while (in >> zone >> y >> m >> d >> h >> n >> dst) {
    ++lines;
    // The daily rows are all at 12:00, so another hour identifies a row taken from the transition
    // list.
    if (h != 12) ++changes;
    EXPECT_EQ(helper.IsDaylightDateTime(index[zone], Date(y, m, d, h, n)), dst != 0)
        << zones[zone][0] << " " << y << "-" << m << "-" << d << " " << h << ":" << n;
  }
  // The 31 years have 11323 days per zone. Two changes a year in three zones make 186 rows, so the
  // second bound fails if a large part of the transitions is missing.
  EXPECT_GT(lines, 3 * 11000);
  EXPECT_GT(changes, 150);
}

TEST(TimeZoneTest, ConversionsUseTheOffsetAtTheInstant) {
  auto& helper = GetDateTimeHelper();
  const int32_t berlin = platform::text::FindTimeZoneByWindowsId(u"W. Europe Standard Time");
  const int32_t newYork = platform::text::FindTimeZoneByWindowsId(u"Eastern Standard Time");
  // Summer in both zones: six hours; the March weeks when only New York keeps daylight: five.
  EXPECT_NEAR(helper.ConvertToAnotherTimeZone(berlin, newYork, Date(2024, 7, 1, 12)),
              Date(2024, 7, 1, 6), 1e-9);
  // New York is at UTC-4 since 10 March and Berlin at UTC+1 until 31 March, so 12:00 becomes 7:00.
  EXPECT_NEAR(helper.ConvertToAnotherTimeZone(berlin, newYork, Date(2024, 3, 20, 12)),
              Date(2024, 3, 20, 7), 1e-9);
  EXPECT_NEAR(helper.ConvertToAnotherTimeZone(newYork, berlin, Date(2024, 1, 10, 12)),
              Date(2024, 1, 10, 18), 1e-9);
  // A bare time of day keeps the base biases; a negative shift adds a day first.
  EXPECT_NEAR(helper.ConvertToAnotherTimeZone(berlin, newYork, 0.25), 1.25 - 6.0 / 24, 1e-9);
  EXPECT_EQ(helper.TimeZoneDaylightBias(berlin, Date(2024, 7, 1, 12)), -60);
  EXPECT_EQ(helper.TimeZoneDaylightBias(berlin, Date(2024, 1, 1, 12)), 0);
  // This bias is in days, whereas TimeZoneDaylightBias above returns minutes: -60 minutes is -1.0
  // / 24.
  EXPECT_NEAR(helper.TimeZoneBias(berlin), -1.0 / 24, 1e-12);
  EXPECT_FALSE(helper.IsDaylightDateTime(berlin, kNullDate));
}

TEST(DateListTest, AddKeepsDaysInOrder) {
  DateList list;
  EXPECT_EQ(list.Add(Date(2024, 3, 5, 10)), 0);
  // The result is the number of entries before the call and not the position: 4 March returns 1
  // but is sorted to index 0.
  EXPECT_EQ(list.Add(Date(2024, 3, 4)), 1);
  EXPECT_EQ(list.Item(0), Date(2024, 3, 4));
  // The time of day is ignored, so 23:59 finds the entry that was added with 10:00.
  EXPECT_EQ(list.IndexOf(Date(2024, 3, 5, 23, 59)), 1);
  // Duplicates are kept, which brings the count to 3.
  EXPECT_EQ(list.Add(Date(2024, 3, 4)), 2);
  EXPECT_EQ(list.Count(), 3);
  // Reading the flag clears it, so a second caller no longer sees the change.
  EXPECT_TRUE(list.Changed());
  EXPECT_FALSE(list.Changed());
  EXPECT_FALSE(list.ExistDate(Date(2024, 3, 6)));
  // All days move by two: 4, 4 and 5 March become 6, 6 and 7 March, so the 7th is at index 2.
  list.ShiftPeriod(2);
  EXPECT_EQ(list.IndexOf(Date(2024, 3, 7)), 2);
}

TEST(DateTimeHelperTest, HourTextsRoundingAndLabels) {
  auto& helper = GetDateTimeHelper();
  auto settings = platform::text::DateFormatSettingsForLocale("en_US");
  settings.TimeFormat = u"h:mm:ss tt";
  platform::text::SetUserDateFormatSettings(settings);
  // The helper has to be refreshed after each change of the settings, otherwise it would go on
  // with the earlier time format.
  helper.Refresh();
  EXPECT_EQ(helper.HourToStr(0.5), u"12 pm");
  EXPECT_EQ(helper.HourToStr(13.0 / 24), u"1:00");
  EXPECT_EQ(helper.HourToStr(0), u"12 am");
  settings.TimeFormat = u"HH:mm:ss";
  platform::text::SetUserDateFormatSettings(settings);
  helper.Refresh();
  EXPECT_EQ(helper.HourToStr(9.0 / 24), u"09:00");
  EXPECT_GT(helper.DayToStrFormatCount(), 1);
  // The formats run from the longest to the shortest, so a caller can step through them until a
  // text fits.
  for (int i = 1; i < helper.DayToStrFormatCount(); ++i)
    EXPECT_GE(helper.GetDayMonthFormat(i - 1, false).size(),
              helper.GetDayMonthFormat(i, false).size());
  EXPECT_EQ(helper.GetDayMonthFormat(99, false), u"");
  // 6 January 2024 is a Saturday, and the last argument joins it with the Sunday: the long form
  // names both days, the short one gives both numbers.
  EXPECT_EQ(helper.DayToStr(Date(2024, 1, 6), 0, true), u"Saturday/Sunday 6");
  EXPECT_EQ(helper.DayToStr(Date(2024, 1, 6), 2, true), u"6/7");
  EXPECT_EQ(helper.MonthYearToStr(1, 2024), u"January 2024");
  platform::text::ResetUserDateFormatSettings();
  helper.Refresh();

  // RoundTime cuts off the seconds and does not round to the nearest minute: 9:30:59 gives 9:30.
  EXPECT_EQ(helper.RoundTime(Date(2024, 1, 1, 9, 30) + 59.0 / 86400), Date(2024, 1, 1, 9, 30));
  EXPECT_EQ(helper.RoundTime(kNullDate), kNullDate);
  EXPECT_TRUE(DateTimeHelper::Intersect(1, 3, 2, 4));
  // Ranges that only touch at an end do not intersect.
  EXPECT_FALSE(DateTimeHelper::Intersect(1, 2, 2, 3));
  // Counts the calendar weeks touched and not full periods of seven days: Monday 1 January to
  // Tuesday 16 January reaches into a third week.
  EXPECT_EQ(DateTimeHelper::WeekCount(Date(2024, 1, 1), Date(2024, 1, 16)), 3);

  EventLabels& labels = GlobalEventLabels();
  ASSERT_EQ(labels.Count(), 11);
  EXPECT_EQ(labels.IndexOfColor(kDefaultColor), 0);
  EXPECT_EQ(labels.IndexOfColor(0xE49E84), 2);
  EXPECT_EQ(labels.Item(1).Caption(), u"Important");
  std::vector<std::pair<String, int32_t>> advance;
  helper.FillAdvanceStrings(advance);
  // Asserted because the last entry is read by its index below.
  ASSERT_EQ(advance.size(), 25u);
  EXPECT_EQ(advance[24].second, 20160);
  EXPECT_EQ(advance[24].first, u"2 weeks");
}

TEST(DateFormatTest, CalendarsAndFormats) {
  auto s = platform::text::DateFormatSettingsForLocale("de_DE");
  EXPECT_EQ(platform::text::FormatDateTime(u"ddddd", Date(2024, 3, 5), s), u"05.03.2024");
  EXPECT_EQ(platform::text::FormatDateTime(u"t", Date(2024, 3, 5, 9, 7), s), u"09:07");

  auto us = platform::text::DateFormatSettingsForLocale("en_US");
  EXPECT_EQ(platform::text::FormatDateTime(u"t", Date(2024, 3, 5, 21, 7), us), u"9:07 PM");
  double d = 0;
  // 1 Ramadan 1445 and 1 Tishri 5785.
  ASSERT_TRUE(platform::text::TryCalendarDateToDateTime(platform::text::CalendarKind::IslamicCivil,
                                                        1445, 9, 1, d));
  EXPECT_EQ(d, Date(2024, 3, 11));
  ASSERT_TRUE(platform::text::TryCalendarDateToDateTime(platform::text::CalendarKind::Hebrew, 5785,
                                                        1, 1, d));
  EXPECT_EQ(d, Date(2024, 10, 3));
  // 5785 is not a leap year in the Hebrew calendar and has twelve months, so month 13 is refused
  // and not carried into the next year.
  EXPECT_FALSE(platform::text::TryCalendarDateToDateTime(platform::text::CalendarKind::Hebrew, 5785,
                                                         13, 1, d));
}

}  // namespace
}  // namespace qv::cal
