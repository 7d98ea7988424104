// The user's locale as the engines read it: the number format (decimal separator) and
// whether lengths are measured in metric units (ICU).
#pragma once

#include "core/strings.h"

namespace qv::platform::text {

using core::String;
using core::StringView;

// The characters of numbers in the user's locale. Read from the locale on first use;
// a program or a test may replace them (as a program may change its format settings).
struct FormatSettings {
  char16_t DecimalSeparator = u'.';
  char16_t ThousandSeparator = u',';
};

FormatSettings UserFormatSettings();
void SetUserFormatSettings(const FormatSettings& settings);
// Forgets a replacement, so the next read takes the locale's settings again.
void ResetUserFormatSettings();

// Whether the locale (the user's when `localeName` is null) measures in metric units.
// Only the United States system counts as non-metric; a locale whose measurement
// system cannot be read counts as metric.
bool LocaleUsesMetricSystem(const char* localeName = nullptr);

// Floating-point text and parsing with the user's decimal separator (core::FloatToStr
// and core::TryStrToFloat with UserFormatSettings()).
String FloatToStrLocale(double value);
bool TryStrToFloatLocale(StringView s, double& value);

}  // namespace qv::platform::text
