// The user's locale as the engines read it: the number, currency and list format, the short
// date and time patterns, the first day of the week, and whether lengths are measured in
// metric units (ICU).
#pragma once

#include <cstdint>

#include "core/strings.h"

namespace qv::platform::text {

using core::String;
using core::StringView;

// The format facts of the user's locale. Read from the locale on first use; a program or
// a test may replace them (as a program may change its format settings, or set its own
// first day of the week).
struct FormatSettings {
  char16_t DecimalSeparator = u'.';
  char16_t ThousandSeparator = u',';
  // Between the items of a list ("1,2" or "1;2"): ';' where the decimal separator is ','.
  char16_t ListSeparator = u',';
  String CurrencyString = u"$";
  // Where the currency string stands: 0 before the amount ("$1"), 1 after it ("1$"),
  // 2 before it with a space ("$ 1"), 3 after it with a space ("1 $").
  uint8_t CurrencyFormat = 0;
  // Decimals of a currency amount.
  uint8_t CurrencyDecimals = 2;
  // Short date and time patterns in the Unicode (CLDR) pattern language ("M/d/yy").
  String ShortDateFormat = u"M/d/yy";
  String ShortTimeFormat = u"h:mm a";
  // The first day of the week, 0 Sunday to 6 Saturday.
  uint8_t FirstDayOfWeek = 0;
};

FormatSettings UserFormatSettings();
// The settings of a named locale ("de_DE"); the user's locale when `localeName` is null.
FormatSettings LocaleFormatSettings(const char* localeName);
void SetUserFormatSettings(const FormatSettings& settings);
// Forgets a replacement, so the next read takes the locale's settings again.
void ResetUserFormatSettings();

// Whether the locale (the user's when `localeName` is null) measures in metric units.
// Only the United States system counts as non-metric; a locale whose measurement
// system cannot be read counts as metric.
bool LocaleUsesMetricSystem(const char* localeName = nullptr);

// The Windows locale identifier (LCID) of the user's locale (1033 for US English);
// 1033 when ICU knows none for it.
uint32_t UserLocaleId();

// The date part of a date-time (days since 1899-12-30) in the user's short date pattern.
String DateToStrLocale(double dateTime);
// A date in a pattern of the Unicode pattern language, numeric fields only: "d" and "dd"
// the day, "M" and "MM" the month ("MMM" and longer as "MM"), "y" and "yyyy" the full
// year, "yy" its last two digits; quoted text and other characters are copied.
String FormatShortDate(StringView pattern, int year, int month, int day);

// Floating-point text and parsing with the user's decimal separator (core::FloatToStr
// and core::TryStrToFloat with UserFormatSettings()).
String FloatToStrLocale(double value);
bool TryStrToFloatLocale(StringView s, double& value);

}  // namespace qv::platform::text
