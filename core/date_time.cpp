// Gregorian calendar arithmetic over day numbers (civil-from-days and back).
#include "core/date_time.h"

#include <chrono>
#include <cmath>
#include <ctime>

namespace qv::core {

namespace {

// Day number of 1 January 1970 counted from 30 December 1899.
constexpr int64_t kUnixEpochDay = 25569;
constexpr int64_t kMsPerDay = 86400000;
// The date-time values of 1 January 0001 and 31 December 9999 (midnight).
constexpr double kMinDay = -693593;
constexpr double kMaxDay = 2958465;

// Days from 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  // January and February count as months of the year before, so a counted year runs from March and
  // its leap day comes last.
  y -= m <= 2;
  // An era is 400 years. Division truncates toward zero, so a negative year is lowered by 399
  // first to round down: -1 gives era -1, not 0.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // Day of the year counted from 1 March as 0. The 153 formula adds up the lengths of the months
  // before: 1 May has shifted month 2, and 308 / 5 gives 61, the days of March and April.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of DaysFromCivil, with the same years starting in March. For z = 0 the era is 4 and
// doe 135080, which gives yoe 369, doy 306 and mp 10, hence day 1, month 1 and year 369 + 1600 + 1
// = 1970.
void CivilFromDays(int64_t z, int32_t& y, int32_t& m, int32_t& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // The corrections keep the last day of a leap cycle in its own year: doe 1460 is a 29 February,
  // and 1459 / 365 leaves it in year 3 instead of opening year 4.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int32_t>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int32_t>(yoe + era * 400 + (m <= 2));
}

}  // namespace

bool IsLeapYear(int32_t year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int32_t DaysInMonth(int32_t year, int32_t month) {
  static constexpr int32_t kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // Keeps the table index in range; a month that does not exist has 0 days.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool TryEncodeDateTime(const DateTimeParts& p, double& result) {
  if (p.Year < 1 || p.Year > 9999 || p.Month < 1 || p.Month > 12 || p.Day < 1 ||
      p.Day > DaysInMonth(p.Year, p.Month) || p.Hour < 0 || p.Hour > 23 || p.Minute < 0 ||
      p.Minute > 59 || p.Second < 0 || p.Second > 59 || p.Millisecond < 0 || p.Millisecond > 999)
    return false;
  const double day = static_cast<double>(DaysFromCivil(p.Year, p.Month, p.Day) + kUnixEpochDay);
  const double time = (((p.Hour * 60.0 + p.Minute) * 60.0 + p.Second) * 1000.0 + p.Millisecond) /
                      static_cast<double>(kMsPerDay);
  // Before 1899-12-30 the fraction still counts forward from midnight, so it is
  // subtracted from the (negative) day number.
  result = day < 0 ? day - time : day + time;
  return true;
}

DateTimeParts DecodeDateTime(double value) {
  DateTimeParts parts;
  // The extra day on each side leaves room for the time of day: on the first day the fraction is
  // subtracted, so its times run from kMinDay down toward kMinDay - 1.
  if (!std::isfinite(value) || value < kMinDay - 1 || value > kMaxDay + 1) return parts;
  double whole = std::trunc(value);
  int64_t ms = std::llround(std::fabs(value - whole) * static_cast<double>(kMsPerDay));
  if (ms >= kMsPerDay) {  // rounded up to the next midnight
    ms -= kMsPerDay;
    whole += value < 0 ? -1 : 1;
  }
  CivilFromDays(static_cast<int64_t>(whole) - kUnixEpochDay, parts.Year, parts.Month, parts.Day);
  parts.Millisecond = static_cast<int32_t>(ms % 1000);
  ms /= 1000;
  parts.Second = static_cast<int32_t>(ms % 60);
  ms /= 60;
  parts.Minute = static_cast<int32_t>(ms % 60);
  parts.Hour = static_cast<int32_t>(ms / 60);
  return parts;
}

int32_t DayOfWeek(double value) {
  // Day 0, 30 December 1899, was a Saturday.
  const double whole = std::trunc(value);
  // The bound keeps the cast to an integer defined; NaN, infinities and huge values answer 6, as
  // day 0 does.
  if (!std::isfinite(whole) || std::fabs(whole) > 1e12) return 6;
  const auto day = static_cast<int64_t>(whole);
  // The second + 7 makes a negative remainder positive: day -8 gives -2, then 5, a Friday. Day 1
  // gives 0, a Sunday.
  return static_cast<int32_t>(((day + 6) % 7 + 7) % 7);
}

double DateTimeNow() {
  // One clock reading supplies both the seconds and the milliseconds, so the two cannot disagree
  // when a second ends in between.
  const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
  std::tm local{};
  localtime_r(&seconds, &local);
  const int64_t day =
      DaysFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) + kUnixEpochDay;
  const int64_t msOfDay =
      (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * int64_t{1000} + ms % 1000;
  return static_cast<double>(day) + static_cast<double>(msOfDay) / static_cast<double>(kMsPerDay);
}

namespace {

// A day number in a range whose dates stay representable (about +-4 billion days).
int64_t ClampedDayNumber(double dateTime) {
  // NaN is the one value that differs from itself; it becomes day 0, since casting it to an
  // integer is undefined.
  if (!(dateTime == dateTime)) return 0;
  if (dateTime > 4e9) return 4000000000LL;
  if (dateTime < -4e9) return -4000000000LL;
  return static_cast<int64_t>(std::trunc(dateTime));
}

}  // namespace

bool TryEncodeDate(int32_t year, int32_t month, int32_t day, double& date) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month))
    return false;
  date = static_cast<double>(DaysFromCivil(year, month, day) + kUnixEpochDay);
  return true;
}

double EncodeDate(int32_t year, int32_t month, int32_t day) {
  double d = 0;
  // 0 is also the value of 30 December 1899, so a caller that must tell an invalid date apart
  // needs TryEncodeDate.
  return TryEncodeDate(year, month, day, d) ? d : 0;
}

double EncodeTime(int32_t hour, int32_t minute, int32_t second, int32_t millisecond) {
  // Nothing is range-checked here: 36 hours give 1.5, which carries into the day when added to a
  // date.
  return (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + millisecond) /
         static_cast<double>(kMsPerDay);
}

void DecodeDate(double dateTime, int32_t& year, int32_t& month, int32_t& day) {
  CivilFromDays(ClampedDayNumber(dateTime) - kUnixEpochDay, year, month, day);
}

void DecodeTime(double dateTime, int32_t& hour, int32_t& minute, int32_t& second,
                int32_t& millisecond) {
  double ms = std::round(TimeOf(dateTime) * static_cast<double>(kMsPerDay));
  // A time that rounds up to a full day is held at 23:59:59.999, so it stays on the day DecodeDate
  // gives for the same value. The negated test also catches NaN, which TimeOf yields for an
  // infinity.
  if (!(ms < static_cast<double>(kMsPerDay))) ms = static_cast<double>(kMsPerDay - 1);
  auto total = static_cast<int64_t>(ms);
  millisecond = static_cast<int32_t>(total % 1000);
  total /= 1000;
  second = static_cast<int32_t>(total % 60);
  total /= 60;
  minute = static_cast<int32_t>(total % 60);
  hour = static_cast<int32_t>(total / 60);
}

double DateOf(double dateTime) {
  // Truncation, not floor: -1.25 is 06:00 on day -1, and floor would give day -2.
  return std::trunc(dateTime);
}

double TimeOf(double dateTime) {
  return std::fabs(dateTime - std::trunc(dateTime));
}

double ComposeDateTime(double date, double time) {
  // Day -1 at 06:00 is -1.25; adding would give -0.75, which reads back as day 0 at 18:00.
  return date < 0 ? date - time : date + time;
}

}  // namespace qv::core
