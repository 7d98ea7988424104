// The user's number, currency, list and date formats and measurement system over ICU.
#include "platform/text/locale_format.h"

#include <unicode/calendar.h>
#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/uloc.h>
#include <unicode/ulocdata.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>

#include "core/date_time.h"

namespace qv::platform::text {

namespace {
std::mutex settingsMutex;
std::optional<FormatSettings> settings;

char16_t FirstUnit(const icu::UnicodeString& s, char16_t fallback) {
  return s.length() == 1 ? static_cast<char16_t>(s.charAt(0)) : fallback;
}

String FromIcuString(const icu::UnicodeString& s) {
  return String(reinterpret_cast<const char16_t*>(s.getBuffer()), static_cast<size_t>(s.length()));
}

bool IsSpaceUnit(char16_t c) {
  return c == u' ' || c == u'\u00A0' || c == u'\u202F';
}

// The currency part of the locale: its symbol's position and spacing (read off the
// positive currency pattern, "\u00A4#,##0.00" or "#,##0.00\u00A0\u00A4") and its decimals.
void ReadCurrency(const icu::Locale& locale, FormatSettings& result) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::NumberFormat> format(
      icu::NumberFormat::createCurrencyInstance(locale, status));
  if (U_FAILURE(status) || !format) return;
  result.CurrencyDecimals =
      static_cast<uint8_t>(std::clamp(format->getMaximumFractionDigits(), 0, 9));
  auto* decimal = dynamic_cast<icu::DecimalFormat*>(format.get());
  if (!decimal) return;
  icu::UnicodeString pattern;
  decimal->toPattern(pattern);
  String text = FromIcuString(pattern);
  text = text.substr(0, text.find(u';'));
  const size_t sign = text.find(u'\u00A4');
  const size_t number = text.find_first_of(u"#0");
  if (sign == String::npos || number == String::npos) return;
  if (sign < number) {
    const bool space = sign + 1 < text.size() && IsSpaceUnit(text[sign + 1]);
    result.CurrencyFormat = space ? 2 : 0;
  } else {
    const bool space = sign > 0 && IsSpaceUnit(text[sign - 1]);
    result.CurrencyFormat = space ? 3 : 1;
  }
}

String ReadDatePattern(const icu::Locale& locale, bool time) {
  std::unique_ptr<icu::DateFormat> format(
      time ? icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale)
           : icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale));
  auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
  if (!simple) return {};
  icu::UnicodeString pattern;
  simple->toPattern(pattern);
  return FromIcuString(pattern);
}

FormatSettings ReadLocaleSettings(const icu::Locale& locale) {
  FormatSettings result;
  UErrorCode status = U_ZERO_ERROR;
  icu::DecimalFormatSymbols symbols(locale, status);
  if (U_SUCCESS(status)) {
    result.DecimalSeparator =
        FirstUnit(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol), u'.');
    result.ThousandSeparator =
        FirstUnit(symbols.getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol), u',');
    const String currency =
        FromIcuString(symbols.getSymbol(icu::DecimalFormatSymbols::kCurrencySymbol));
    if (!currency.empty()) result.CurrencyString = currency;
  }
  result.ListSeparator = result.DecimalSeparator == u',' ? u';' : u',';
  ReadCurrency(locale, result);
  if (String date = ReadDatePattern(locale, false); !date.empty()) result.ShortDateFormat = date;
  if (String time = ReadDatePattern(locale, true); !time.empty()) result.ShortTimeFormat = time;
  status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(locale, status));
  if (U_SUCCESS(status) && calendar) {
    const int first = calendar->getFirstDayOfWeek(status);
    if (U_SUCCESS(status) && first >= UCAL_SUNDAY && first <= UCAL_SATURDAY)
      result.FirstDayOfWeek = static_cast<uint8_t>(first - UCAL_SUNDAY);
  }
  return result;
}
}  // namespace

FormatSettings UserFormatSettings() {
  std::lock_guard lock(settingsMutex);
  if (!settings) settings = ReadLocaleSettings(icu::Locale::getDefault());
  return *settings;
}

FormatSettings LocaleFormatSettings(const char* localeName) {
  return ReadLocaleSettings(localeName ? icu::Locale(localeName) : icu::Locale::getDefault());
}

void SetUserFormatSettings(const FormatSettings& value) {
  std::lock_guard lock(settingsMutex);
  settings = value;
}

void ResetUserFormatSettings() {
  std::lock_guard lock(settingsMutex);
  settings.reset();
}

bool LocaleUsesMetricSystem(const char* localeName) {
  UErrorCode status = U_ZERO_ERROR;
  const char* name = localeName ? localeName : icu::Locale::getDefault().getName();
  const UMeasurementSystem system = ulocdata_getMeasurementSystem(name, &status);
  if (U_FAILURE(status)) return true;
  return system != UMS_US;
}

uint32_t UserLocaleId() {
  const uint32_t id = uloc_getLCID(uloc_getDefault());
  return id == 0 ? 1033 : id;
}

String FormatShortDate(StringView pattern, int year, int month, int day) {
  auto digits = [](int value, size_t width) {
    String s = core::IntToStr(value);
    while (s.size() < width) s.insert(s.begin(), u'0');
    return s;
  };
  String out;
  bool quoted = false;
  for (size_t i = 0; i < pattern.size();) {
    const char16_t c = pattern[i];
    if (c == u'\'') {
      if (i + 1 < pattern.size() && pattern[i + 1] == u'\'') {
        out.push_back(c);
        i += 2;
        continue;
      }
      quoted = !quoted;
      ++i;
      continue;
    }
    if (quoted) {
      out.push_back(c);
      ++i;
      continue;
    }
    size_t run = 1;
    while (i + run < pattern.size() && pattern[i + run] == c) ++run;
    if (c == u'd') {
      out += digits(day, run >= 2 ? 2 : 1);
    } else if (c == u'M' || c == u'L') {
      out += digits(month, run >= 2 ? 2 : 1);
    } else if (c == u'y') {
      out += run == 2 ? digits(((year % 100) + 100) % 100, 2) : digits(year, run);
    } else {
      out += String(run, c);
    }
    i += run;
  }
  return out;
}

String DateToStrLocale(double dateTime) {
  const core::DateTimeParts d = core::DecodeDateTime(dateTime);
  return FormatShortDate(UserFormatSettings().ShortDateFormat, d.Year, d.Month, d.Day);
}

String FloatToStrLocale(double value) {
  return core::FloatToStr(value, UserFormatSettings().DecimalSeparator);
}

bool TryStrToFloatLocale(StringView s, double& value) {
  return core::TryStrToFloat(s, value, UserFormatSettings().DecimalSeparator);
}

}  // namespace qv::platform::text
