// The locale layer the engines read (ICU): a locale's number, currency and list format,
// its short date and time patterns, the first day of the week, whether lengths are
// measured in metric units; locales by name or by Windows locale id; the user's locale and
// the hook that tells listeners the regional settings changed. The locale's date and time
// formats and names are in date_format.h.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/event.h"
#include "core/strings.h"

namespace qv::platform::text {

using core::String;
using core::StringView;

// The invariant locale: ICU's root data (the separators "." and ",", the generic currency
// sign) with the invariant culture's dates ("MM/dd/yyyy", 24-hour times).
inline constexpr uint32_t kInvariantLocaleId = 127;

// The format facts of a locale. A program or a test may replace the user's (as a program
// may change its format settings, or set its own first day of the week).
struct FormatSettings {
  char16_t DecimalSeparator = u'.';
  char16_t ThousandSeparator = u',';
  // The digits of each group left of the decimal separator, from the separator outwards;
  // the last size repeats ({3}: 1,234,567; {3, 2}: 12,34,567) and 0 ends the grouping.
  std::vector<uint8_t> NumberGroupSizes{3};
  // Between the items of a list ("1,2" or "1;2"): ';' where the decimal separator is ','.
  char16_t ListSeparator = u',';
  String CurrencyString = u"$";
  // Where the currency string stands: 0 before the amount ("$1"), 1 after it ("1$"),
  // 2 before it with a space ("$ 1"), 3 after it with a space ("1 $").
  uint8_t CurrencyFormat = 0;
  // The sixteen negative forms: 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)", 5 "-1$",
  // 6 "1-$", 7 "1$-", 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1", 13 "1- $",
  // 14 "($ 1)", 15 "(1 $)".
  uint8_t NegCurrFormat = 1;
  // Decimals of a currency amount.
  uint8_t CurrencyDecimals = 2;
  // Short date and time patterns in the Unicode (CLDR) pattern language ("M/d/yy").
  String ShortDateFormat = u"M/d/yy";
  String ShortTimeFormat = u"h:mm a";
  // The first day of the week, 0 Sunday to 6 Saturday.
  uint8_t FirstDayOfWeek = 0;
};

// The user's settings: a replacement when one is set, else those of the locale
// SetUserLocaleId names, else of the process locale (LANG and friends). Read once and
// kept until the regional settings change. Thread-safe, as are all of these.
FormatSettings UserFormatSettings();
// The user's decimal separator, without copying the settings.
char16_t UserDecimalSeparator();
// The settings of a named locale ("de_DE"); the process locale when `localeName` is null.
FormatSettings LocaleFormatSettings(const char* localeName);
void SetUserFormatSettings(const FormatSettings& settings);
// Forgets a replacement, so the next read takes the locale's settings again.
void ResetUserFormatSettings();

// Whether ICU knows a locale for a Windows locale id (127, the invariant locale, included).
bool IsValidLocaleId(uint32_t localeId);
// The settings of a Windows locale id (its low 16 bits are the language id); an id ICU
// does not know gives the invariant settings. Cached per id until the regional settings
// change.
FormatSettings LocaleIdFormatSettings(uint32_t localeId);
// The user's locale id (LCID, 1033 for US English): the one set, else that of
// UserDefaultLocaleName (its C and POSIX forms are the invariant locale, 127; 1033 when no
// variable is set or ICU knows no id for the name). Setting one (0 goes back to the
// environment's) announces a regional change.
uint32_t UserLocaleId();
void SetUserLocaleId(uint32_t localeId);
// The locale the user's formats follow, as the environment names it: LC_ALL, then LC_TIME,
// LC_NUMERIC and LC_MONETARY, then LANG, the first one set, without its code set and
// modifier ("de_DE.UTF-8@euro" gives "de_DE"); empty when none is set.
std::string UserDefaultLocaleName();
// The id SetUserLocaleId chose; 0 when none.
uint32_t ChosenUserLocaleId();
// The ICU locale name of a Windows locale id ("root" for 127); false when ICU knows none.
bool LocaleNameOfId(uint32_t localeId, std::string& name);

// The regional settings changed: cached settings (these and the date formats) are read
// again on next use (replacements are forgotten), then the event is raised on the
// caller's thread.
core::Event<>& RegionalSettingsChanged();
void NotifyRegionalSettingsChanged();

// Whether the locale (the user's when `localeName` is null) measures in metric units.
// Only the United States system counts as non-metric; a locale whose measurement
// system cannot be read counts as metric.
bool LocaleUsesMetricSystem(const char* localeName = nullptr);

// The date part of a date-time (days since 1899-12-30) in the user's short date pattern.
String DateToStrLocale(double dateTime);
// A date in a pattern of the Unicode pattern language, numeric fields only: "d" and "dd"
// the day, "M" and "MM" the month ("MMM" and longer as "MM"), "y" and "yyyy" the full
// year, "yy" its last two digits; quoted text and other characters are copied.
String FormatShortDate(StringView pattern, int year, int month, int day);

// Floating-point text and parsing with the user's decimal separator (core::FloatToStr
// and core::TryStrToFloat with UserDecimalSeparator()).
String FloatToStrLocale(double value);
bool TryStrToFloatLocale(StringView s, double& value);

// A date-time value (days since 1899-12-30, read as wall time without a zone) in a
// date pattern of the Unicode (CLDR) pattern language ("M/d/yy h:mm a") with the
// user's locale's month and day names; empty for values outside the years 1 to 9999.
String FormatDateTimePattern(double dateTime, StringView pattern);

}  // namespace qv::platform::text
