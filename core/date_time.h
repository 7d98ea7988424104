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

// Day arithmetic for calendars, which step through day numbers and decode them often.
inline constexpr double kMinutesPerDay = 1440.0;
inline constexpr double kSecondsPerDay = 86400.0;

// Day number of a date; false for a year outside 1 to 9999 or a month or day out of range.
bool TryEncodeDate(int32_t year, int32_t month, int32_t day, double& date);
// As TryEncodeDate; an invalid date gives 0.
double EncodeDate(int32_t year, int32_t month, int32_t day);
double EncodeTime(int32_t hour, int32_t minute, int32_t second, int32_t millisecond);
// Year, month and day of the day that `dateTime` falls on, for any day number (not only the
// years 1 to 9999), so callers never see garbage for extreme values.
void DecodeDate(double dateTime, int32_t& year, int32_t& month, int32_t& day);
// The time of day (the absolute fraction), to the millisecond.
void DecodeTime(double dateTime, int32_t& hour, int32_t& minute, int32_t& second,
                int32_t& millisecond);
// The day (truncated toward zero) and the time of day (the absolute fraction).
double DateOf(double dateTime);
double TimeOf(double dateTime);
// A day number and a time of day joined the way the encoding requires for negative days.
double ComposeDateTime(double date, double time);

}  // namespace qv::core
