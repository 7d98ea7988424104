// Locale settings by locale id, the user's locale, the regional-change hook, date and
// time reading, buffer casing, case-sensitive collation and character classes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "platform/text/case_mapping.h"
#include "platform/text/character_classes.h"
#include "platform/text/date_format.h"
#include "platform/text/date_time_text.h"
#include "platform/text/locale_format.h"

namespace qv::platform::text {
namespace {

// Two kinds of settings are read for one locale id, and their patterns differ in notation:
// FormatSettings writes the month as M, DateFormatSettings as m, and for 1033 the latter also has
// a four-digit year.
TEST(LocaleSettings, LocaleIdsGiveSeparatorsPatternsNamesAndCurrencyOrders) {
  const FormatSettings us = LocaleIdFormatSettings(1033);
  EXPECT_EQ(us.DecimalSeparator, u'.');
  EXPECT_EQ(us.ThousandSeparator, u',');
  EXPECT_EQ(us.ListSeparator, u',');
  EXPECT_EQ(us.ShortDateFormat, u"M/d/yy");
  EXPECT_EQ(us.CurrencyString, u"$");
  EXPECT_EQ(us.CurrencyFormat, 0);
  // 1 puts the minus sign before the symbol, as in -$1.00.
  EXPECT_EQ(us.NegCurrFormat, 1);
  const DateFormatSettings usDates = LocaleIdDateFormatSettings(1033);
  EXPECT_EQ(usDates.DateSeparator, u'/');
  EXPECT_EQ(usDates.ShortDateFormat, u"m/d/yyyy");
  EXPECT_EQ(usDates.LongMonthNames[0], u"January");

  const FormatSettings de = LocaleIdFormatSettings(1031);
  EXPECT_EQ(de.DecimalSeparator, u',');
  EXPECT_EQ(de.ListSeparator, u';');
  EXPECT_EQ(de.CurrencyFormat, 3);  // "1 €"
  EXPECT_EQ(de.NegCurrFormat, 8);   // "-1 €"
  EXPECT_EQ(LocaleIdDateFormatSettings(1031).DateSeparator, u'.');

  const FormatSettings invariant = LocaleIdFormatSettings(kInvariantLocaleId);
  EXPECT_EQ(invariant.DecimalSeparator, u'.');
  EXPECT_EQ(invariant.ShortDateFormat, u"MM/dd/yyyy");
  const DateFormatSettings invariantDates = LocaleIdDateFormatSettings(kInvariantLocaleId);
  EXPECT_EQ(invariantDates.DateSeparator, u'/');
  EXPECT_EQ(invariantDates.ShortDateFormat, u"mm/dd/yyyy");
  // Month names are indexed from 0, so December is 11.
  EXPECT_EQ(invariantDates.LongMonthNames[11], u"December");
  EXPECT_TRUE(IsValidLocaleId(1033));
  EXPECT_FALSE(IsValidLocaleId(0xFFFF));
  // An id that is not valid gives the invariant settings rather than an error, in both kinds of
  // settings.
  EXPECT_EQ(LocaleIdFormatSettings(0xFFFF).ShortDateFormat, invariant.ShortDateFormat);
  EXPECT_EQ(LocaleIdDateFormatSettings(0xFFFF).ShortDateFormat, invariantDates.ShortDateFormat);
}

TEST(LocaleSettings, GroupSizesFollowTheLocalesDecimalPattern) {
  // Sizes count from the decimal mark to the left and the last one repeats, so {3} alone gives
  // 1,234,567.
  EXPECT_EQ(LocaleIdFormatSettings(1033).NumberGroupSizes, (std::vector<uint8_t>{3}));
  EXPECT_EQ(LocaleIdFormatSettings(1031).NumberGroupSizes, (std::vector<uint8_t>{3}));
  // Hindi (India) groups by three, then by two: 12,34,567.
  EXPECT_EQ(LocaleIdFormatSettings(0x0439).NumberGroupSizes, (std::vector<uint8_t>{3, 2}));
}

// Environment variables belong to the whole process, so this test saves them, clears them, runs
// its cases and restores them.
TEST(LocaleSettings, TheUserDefaultLocaleComesFromTheEnvironment) {
  struct Saved {
    std::string name;
    // Keeps a variable that was set to empty text apart from one that was not set, so each can be
    // restored as it was.
    bool set;
  };
  // LC_TIME and LC_MONETARY are cleared too, so no value from outside can influence a case.
  const char* const names[] = {"LC_ALL", "LC_TIME", "LC_NUMERIC", "LC_MONETARY", "LANG"};
  std::vector<Saved> saved;
  for (const char* name : names) {
    const char* value = std::getenv(name);
    saved.push_back({value ? value : "", value != nullptr});
    unsetenv(name);
  }
  struct Case {
    const char* lcAll;
    const char* lcNumeric;
    const char* lang;
    const char* name;
    uint32_t id;
  };
  // LC_ALL wins over LC_NUMERIC, which wins over LANG. The encoding and the @ part are cut from
  // the name: "fr_FR.UTF-8@euro" gives fr_FR. With nothing set the name is empty and the id 1033.
  // An unknown xx_YY keeps its name but also gets 1033, while C maps to the invariant id.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, "", 1033},
      {nullptr, nullptr, "de_DE.UTF-8", "de_DE", 1031},
      {nullptr, "fr_FR.UTF-8@euro", "de_DE.UTF-8", "fr_FR", 1036},
      {"ja_JP", "fr_FR", "de_DE", "ja_JP", 1041},
      {nullptr, nullptr, "C.UTF-8", "C", kInvariantLocaleId},
      {nullptr, nullptr, "xx_YY", "xx_YY", 1033},
  };
  for (const Case& c : cases) {
    // Null removes the variable, so a value from the previous case cannot carry over.
    auto put = [](const char* name, const char* value) {
      if (value)
        setenv(name, value, 1);
      else
        unsetenv(name);
    };
    put("LC_ALL", c.lcAll);
    put("LC_NUMERIC", c.lcNumeric);
    put("LANG", c.lang);
    EXPECT_EQ(UserDefaultLocaleName(), c.name) << c.name;
    EXPECT_EQ(UserLocaleId(), c.id) << c.name;
  }
  // The loop above uses EXPECT, which does not return on failure, so this restore is reached even
  // when a case fails.
  for (size_t i = 0; i < saved.size(); ++i) {
    if (saved[i].set)
      setenv(names[i], saved[i].name.c_str(), 1);
    else
      unsetenv(names[i]);
  }
}

TEST(LocaleSettings, DatesInTheLocalesCalendarWithAGregorianFallback) {
  double date = 0;
  ASSERT_TRUE(core::TryEncodeDate(2026, 1, 5, date));
  struct Case {
    uint32_t localeId;
    int32_t year, month, day;
  };
  // The same day is read through each locale's calendar; the Thai year is 2026 + 543 = 2569.
  const Case cases[] = {
      {1033, 2026, 1, 5},
      {1031, 2026, 1, 5},
      {0x041E, 2569, 1, 5},      // Thai: the Buddhist era
      {kInvariantLocaleId, 2026, 1, 5},
      {0xFFFF, 2026, 1, 5},      // unknown: Gregorian
  };
  for (const Case& c : cases) {
    int32_t year = 0, month = 0, day = 0;
    // The added 0.75 is 18:00 and must not move the date to the next day.
    LocaleCalendarDate(c.localeId, date + 0.75, year, month, day);
    EXPECT_EQ(year, c.year) << c.localeId;
    EXPECT_EQ(month, c.month) << c.localeId;
    EXPECT_EQ(day, c.day) << c.localeId;
  }
  // Saudi Arabic counts Hijri years.
  int32_t year = 0, month = 0, day = 0;
  LocaleCalendarDate(0x0401, date, year, month, day);
  // Just the year is bounded; the Hijri month and day are not checked.
  EXPECT_GE(year, 1447);
  EXPECT_LE(year, 1448);
}

TEST(LocaleSettings, TheUserLocaleAndTheRegionalChangeHook) {
  int changes = 0;
  // The handler holds a reference to a local counter, so it must be removed before this test ends.
  const auto token = RegionalSettingsChanged().Add([&] { ++changes; });
  // Setting the locale raises the hook by itself; the counter is 1 without a separate
  // notification.
  SetUserLocaleId(1031);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(UserLocaleId(), 1031u);
  EXPECT_EQ(UserFormatSettings().DecimalSeparator, u',');
  EXPECT_EQ(UserDecimalSeparator(), u',');
  EXPECT_EQ(UserDateFormatSettings().DateSeparator, u'.');
  NotifyRegionalSettingsChanged();
  EXPECT_EQ(changes, 2);
  // 0 withdraws the chosen locale, after which the id comes from the defaults again and is not 0.
  SetUserLocaleId(0);
  RegionalSettingsChanged().Remove(token);
  EXPECT_NE(UserLocaleId(), 0u);
}

TEST(DateTimeText, DatesInTheLocalesOrderAndTimes) {
  // The three locales cover the month-day-year, day-month-year and year-month-day orders; each
  // text below means 31 December 2020, day number 44196.
  const DateFormatSettings us = LocaleIdDateFormatSettings(1033);
  const DateFormatSettings de = LocaleIdDateFormatSettings(1031);
  const DateFormatSettings ja = LocaleIdDateFormatSettings(1041);
  double v = 0;
  ASSERT_TRUE(TryReadDate(u"12/31/2020", us, u'/', v));
  EXPECT_EQ(v, 44196);
  // Spaces around the date are skipped.
  ASSERT_TRUE(TryReadDate(u" 31.12.2020 ", de, u'.', v));
  EXPECT_EQ(v, 44196);
  ASSERT_TRUE(TryReadDate(u"2020/12/31", ja, u'/', v));
  EXPECT_EQ(v, 44196);
  // A day that does not exist, text after the date, a five-digit year and a lone number are each
  // refused.
  EXPECT_FALSE(TryReadDate(u"2/30/2020", us, u'/', v));
  EXPECT_FALSE(TryReadDate(u"12/31/2020x", us, u'/', v));
  EXPECT_FALSE(TryReadDate(u"12/31/20201", us, u'/', v));
  EXPECT_FALSE(TryReadDate(u"12", us, u'/', v));
  ASSERT_TRUE(TryReadDate(u"12/31", us, u'/', v));  // the current year
  EXPECT_EQ(core::DecodeDateTime(v).Month, 12);

  ASSERT_TRUE(TryReadTime(u"12:30", us, u'.', v));
  // 12:30 is 750 of 1440 minutes.
  EXPECT_DOUBLE_EQ(v, 0.5208333333333334);
  // With pm the hour 1 becomes 13, and the separator passed in marks the fraction of a second.
  ASSERT_TRUE(TryReadTime(u"1:02:03.5 pm", us, u'.', v));
  EXPECT_DOUBLE_EQ(v, (13 * 3600 + 2 * 60 + 3.5) / 86400);
  // 12 AM is midnight. An hour without minutes is accepted here because of its AM mark; the bare
  // "12" below is refused.
  ASSERT_TRUE(TryReadTime(u"12 AM", us, u'.', v));
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(TryReadTime(u"12", us, u'.', v));
  EXPECT_FALSE(TryReadTime(u"25:00", us, u'.', v));
  // An hour above 12 contradicts the PM mark and is refused, not corrected.
  EXPECT_FALSE(TryReadTime(u"13:00 PM", us, u'.', v));
  // 6 PM is 18 of 24 hours, so 0.75 is added to the day number.
  ASSERT_TRUE(TryReadDateTime(u"12/31/2020 6:00 PM", us, u'.', v));
  EXPECT_DOUBLE_EQ(v, 44196.75);
}

// Buffer casing must keep the number of code units, so that positions in the text stay valid
// afterwards.
TEST(TextClasses, BufferCasingKeepsPositionsAndCollationOrders) {
  EXPECT_EQ(ToUpperBuffer(u"stra\u00dfe"), u"STRA\u00dfE");  // one unit to one unit
  EXPECT_EQ(ToUpperBuffer(u"\U00010428x"), u"\U00010400X");  // Deseret keeps its pair
  EXPECT_EQ(ToLowerBuffer(u"\u0130I"), u"ii");               // the full mapping would add a dot
  EXPECT_EQ(ToUpperChar(u'\u0451'), u'\u0401');
  EXPECT_EQ(ToLowerChar(u'\xD800'), u'\xD800');
  EXPECT_LT(CompareStr(u"abc", u"abd"), 0);
  // CompareStr tells case apart, while CompareText treats both spellings as equal.
  EXPECT_NE(CompareStr(u"abc", u"ABC"), 0);
  EXPECT_EQ(CompareText(u"abc", u"ABC"), 0);
  EXPECT_TRUE(IsAlphaChar(U'\u0416'));
  EXPECT_FALSE(IsAlphaChar(U'2'));
  EXPECT_TRUE(IsDigitChar(U'\u0663'));  // Arabic-Indic three
  EXPECT_EQ(DigitValue(U'\u0663'), 3);
  // The no-break space and the narrow no-break space count as spaces too.
  EXPECT_TRUE(IsSpaceChar(U'\u00A0'));
  EXPECT_TRUE(IsSpaceChar(U'\u202F'));
  EXPECT_FALSE(IsSpaceChar(U'x'));
}

}  // namespace
}  // namespace qv::platform::text
