// Reading dates and times typed by users, by a locale's settings.
#pragma once

#include "core/strings.h"
#include "platform/text/date_format.h"

namespace qv::platform::text {

// A date of numbers separated by `separator`, in the order the settings' short date
// pattern gives day, month and year: three numbers, or two (day and month, in the current
// year). A two-digit year falls into the hundred years that end TwoDigitYearCenturyWindow
// years after the current year. Blanks around the text are skipped. The date as a day
// serial (days since 1899-12-30); false for anything else or a day the month lacks.
bool TryReadDate(StringView text, const DateFormatSettings& settings, char16_t separator,
                 double& date);

// A time of day: hours, minutes and seconds after the settings' time separator,
// milliseconds after `decimalSeparator`, and an AM or PM marker (the settings' own,
// "AM" and "PM", or their first letters, in any case). Hours alone need the marker. The
// time as a fraction of a day; false for anything else.
bool TryReadTime(StringView text, const DateFormatSettings& settings, char16_t decimalSeparator,
                 double& time);

// A date whose month is a name of the settings (long, short or genitive, in any case):
// "June 9, 1969", "9 June 1969", "9-Jun-69", "Jun 9" (in the current year), "June 1969" (its
// first day). Day and year are numbers before or after the name, apart by blanks, commas,
// "-", "/" or "."; a four-digit number first is the year ("1969-Jun-9"); a year of one or
// two digits is read as TryReadDate reads it. The day serial; false for anything else or a
// day the month lacks.
bool TryReadTextualDate(StringView text, const DateFormatSettings& settings, double& date);

// A date, a time, or a date followed by blanks and a time, with the settings' date
// separator; the day serial with the time as its fraction.
bool TryReadDateTime(StringView text, const DateFormatSettings& settings, char16_t decimalSeparator,
                     double& dateTime);

}  // namespace qv::platform::text
