// The user's number format and measurement system over ICU.
#include "platform/text/locale_format.h"

#include <unicode/dcfmtsym.h>
#include <unicode/locid.h>
#include <unicode/ulocdata.h>

#include <mutex>
#include <optional>

namespace qv::platform::text {

namespace {
std::mutex settingsMutex;
std::optional<FormatSettings> settings;

char16_t FirstUnit(const icu::UnicodeString& s, char16_t fallback) {
  return s.length() == 1 ? static_cast<char16_t>(s.charAt(0)) : fallback;
}

FormatSettings ReadLocaleSettings() {
  FormatSettings result;
  UErrorCode status = U_ZERO_ERROR;
  icu::DecimalFormatSymbols symbols(icu::Locale::getDefault(), status);
  if (U_FAILURE(status)) return result;
  result.DecimalSeparator =
      FirstUnit(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol), u'.');
  result.ThousandSeparator =
      FirstUnit(symbols.getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol), u',');
  return result;
}
}  // namespace

FormatSettings UserFormatSettings() {
  std::lock_guard lock(settingsMutex);
  if (!settings) settings = ReadLocaleSettings();
  return *settings;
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

String FloatToStrLocale(double value) {
  return core::FloatToStr(value, UserFormatSettings().DecimalSeparator);
}

bool TryStrToFloatLocale(StringView s, double& value) {
  return core::TryStrToFloat(s, value, UserFormatSettings().DecimalSeparator);
}

}  // namespace qv::platform::text
