// Date-time values as the engines hold them: days since 30 December 1899, the time of
// day as the fraction (negative values lie before that day, their fraction still
// counting forward from midnight).
#pragma once

#include <cstdint>

namespace qv::core {

struct DateTimeParts {
  int32_t Year = 1899;
  int32_t Month = 12;
  int32_t Day = 30;
  int32_t Hour = 0;
  int32_t Minute = 0;
  int32_t Second = 0;
  int32_t Millisecond = 0;
  bool operator==(const DateTimeParts&) const = default;
};

// The proleptic Gregorian date and time of day as a date-time value. False (and
// `result` untouched) for a year outside 1..9999, a month, day, hour, minute, second
// or millisecond out of range, or a day the month does not have.
bool TryEncodeDateTime(const DateTimeParts& parts, double& result);
// The parts of a date-time value, the time rounded to the millisecond. Values outside
// the years 1..9999 (and non-finite ones) give the parts of 30 December 1899.
DateTimeParts DecodeDateTime(double value);

bool IsLeapYear(int32_t year);
int32_t DaysInMonth(int32_t year, int32_t month);

// The day of the week of a date-time value, 0 Sunday to 6 Saturday.
int32_t DayOfWeek(double value);

// The current local date and time, to the millisecond.
double DateTimeNow();

}  // namespace qv::core
