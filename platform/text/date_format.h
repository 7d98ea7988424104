// The locale's date and time formats and names (ICU), the formatting of date-times with
// format strings in the engines' notation, and dates of the Hebrew and civil Islamic
// calendars. (The first day of the week and the list separator are in FormatSettings.)
#pragma once

#include <cstdint>

#include "core/strings.h"

namespace qv::platform::text {

using core::String;
using core::StringView;

// Formats use the engines' letters: d dd (day), ddd dddd (day name), ddddd (short date),
// dddddd (long date), m mm mmm mmmm (month; minutes right after an hour), yy yyyy, h hh,
// n nn (minutes), s ss, z zzz, t (short time), tt (long time), am/pm, a/p, ampm, c (short
// date and long time), / and : (the separators), and text in quotes.
struct DateFormatSettings {
  String ShortDateFormat = u"m/d/yyyy";
  String LongDateFormat = u"dddd, mmmm d, yyyy";
  String ShortTimeFormat = u"h:nn AMPM";
  String LongTimeFormat = u"h:nn:ss AMPM";
  // The locale's time pattern in Windows notation: H (24-hour) or h (12-hour) hours.
  String TimeFormat = u"h:mm:ss tt";
  String TimeAMString = u"AM";
  String TimePMString = u"PM";
  char16_t DateSeparator = u'/';
  char16_t TimeSeparator = u':';
  // Months from January; days from Sunday. Long month names are the nominative forms
  // (headers), GenitiveMonthNames the forms written after a day number.
  String ShortMonthNames[12];
  String LongMonthNames[12];
  String GenitiveMonthNames[12];
  String ShortDayNames[7];
  String LongDayNames[7];
  int32_t LongDateOrder = 0;  // 0 month-day-year, 1 day-month-year, 2 year-month-day
  // Two-digit years read as the hundred years that end this many years after today.
  int32_t TwoDigitYearCenturyWindow = 50;
};

// The user's locale's settings (read from ICU on first use: the locale SetUserLocaleId
// chose, else the process locale); a program or a test may replace them.
DateFormatSettings UserDateFormatSettings();
void SetUserDateFormatSettings(const DateFormatSettings& settings);
// Forgets a replacement and everything read, so the next reads take the locales again.
void ResetUserDateFormatSettings();
// The settings of a named ICU locale ("de_DE", "en_US").
DateFormatSettings DateFormatSettingsForLocale(const char* localeName);
// The settings of a Windows locale id; 127 and ids ICU does not know give the invariant
// locale's ("mm/dd/yyyy", "dddd, dd mmmm yyyy", 24-hour times, English names). Cached per
// id until the regional settings change.
DateFormatSettings LocaleIdDateFormatSettings(uint32_t localeId);

// `dateTime` (days since 1899-12-30) written with `format`.
String FormatDateTime(StringView format, double dateTime, const DateFormatSettings& settings);
String FormatDateTime(StringView format, double dateTime);

enum class CalendarKind { Gregorian, Hebrew, IslamicCivil };

// The day of a date in another calendar. Hebrew months count from Tishri, 1 to 12, or 13 in
// a leap year (Adar I is the sixth month then). False for a date that does not exist.
bool TryCalendarDateToDateTime(CalendarKind kind, int32_t year, int32_t month, int32_t day,
                               double& dateTime);
bool TryDateTimeToCalendarDate(CalendarKind kind, double dateTime, int32_t& year, int32_t& month,
                               int32_t& day);

// The year, month (from 1) and day of a date-time in the calendar a Windows locale id uses
// by default: ICU's calendar for the locale (the Buddhist one for Thai, Umm al-Qura for
// Saudi Arabian Arabic, the Persian one for Farsi), the Gregorian calendar where ICU has
// none for the locale or cannot convert the date.
void LocaleCalendarDate(uint32_t localeId, double dateTime, int32_t& year, int32_t& month,
                        int32_t& day);

}  // namespace qv::platform::text
