// The date and time functions: serials to calendar dates in both date systems (with the
// 1900 system's serials 1 to 60 read as the spreadsheet convention has them where noted),
// the parts of a date or time, month and day arithmetic, day counts and week numbers; and
// the registration of the family, the workday functions included.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/date_time.h"
#include "spreadsheet/functions/date_time_helpers.h"
#include "spreadsheet/functions/function_helpers.h"
#include "spreadsheet/functions/functions.h"
#include "spreadsheet/values/format_settings.h"
#include "spreadsheet/values/spreadsheet_resources.h"

namespace qv::sheet {

namespace date_time {

// The functions here work on calendar days, on which 1900-03-01 is day 61 and 1904-01-01 is day
// 1462. The date system matters where a serial is read in or a result is handed out.
bool Is1904(const SpreadSheetFormulaResult& sender) {
  return sender.FormatSettings().DateTimeSystem == SpreadSheetDateTimeSystem::dts1904;
}

// Takes a calendar day, not a serial, so it must be applied once, at the end. In the 1904 system
// day 1462 becomes serial 0. In the 1900 system the day passes unchanged, and days below 61 get no
// shift here; a caller that wants the convention's serial for them subtracts 1 itself, as
// fnDateValue does.
double ToSerial(const SpreadSheetFormulaResult& sender, double date) {
  return Is1904(sender) ? date - 1462 : date;
}

// Moves Sunday from 0 to 7, so the week runs from Monday 1 to Sunday 7, as IsoYearStart needs.
int32_t IsoWeekday(double date) {
  const int32_t day = core::DayOfWeek(date);  // 0 Sunday
  return day == 0 ? 7 : day;
}

}  // namespace date_time

namespace {

using core::Variant;
using date_time::Is1904;
using date_time::kLastCalendarDay;
using date_time::ToSerial;
using function_helpers::Kind;
using Result = SpreadSheetFormulaResult;
using Token = SpreadSheetFormulaToken;
using Extended = long double;

// The outcome of TryAsDouble is dropped, so call this on a variant that an extract or convert call
// has already turned into a number.
double DateVariantNumber(const Variant& v) {
  double d = 0;
  v.TryAsDouble(d);
  return d;
}

// T and T!: a date argument as a calendar date-time.
bool DateArgument(Result& sender, Token* params, int32_t index, bool withoutBoolean, double& date) {
  Variant v;
  const bool ok = withoutBoolean ? sender.ExtractDateTimeParameterWithoutBoolean(v, params, index)
                                 : sender.ExtractDateTimeParameter(v, params, index);
  // The output is written on success alone; a caller must return on false before it reads the
  // date.
  if (ok) date = DateVariantNumber(v);
  return ok;
}

// N, N!, N(absent, omitted) and N!(default).
bool DateNumber(Result& sender, Token* params, int32_t index, Extended& x) {
  Variant v;
  if (!sender.ExtractNumericParameter(v, params, index)) return false;
  x = DateVariantNumber(v);
  return true;
}
// Keeps two defaults apart: `absent` for an argument not given at all and `omitted` for one left
// empty between separators. WEEKDAY passes 1 and 0, so the two cases end differently there.
bool DateNumberDef(Result& sender, Token* params, int32_t index, double absent, double omitted,
                   Extended& x) {
  Variant v;
  if (!sender.ExtractNumericParameterDef(v, Variant(absent), index, params, Variant(omitted)))
    return false;
  x = DateVariantNumber(v);
  return true;
}
// One fallback is passed here, without the separate omitted value DateNumberDef takes.
bool DateNumberDefWithoutBoolean(Result& sender, Token* params, int32_t index, double fallback,
                                 Extended& x) {
  Variant v;
  if (!sender.ExtractNumericParameterDefWithoutBoolean(v, Variant(fallback), index, params))
    return false;
  x = DateVariantNumber(v);
  return true;
}

// A whole number toward zero within ±limit; false (a range fault, #NUM!) outside.
bool DateTrunc(Result& sender, Extended x, Extended limit, int64_t& n) {
  const Extended t = std::trunc(x);
  // The test is written as a negated range so that a NaN, which fails both comparisons, is refused
  // too. It has to come before the cast, since converting an out-of-range value to int64_t is
  // undefined.
  if (!(t >= -limit && t <= limit)) {
    sender.SetError(FormulaError::ecNUM);
    return false;
  }
  n = static_cast<int64_t>(t);
  return true;
}

// A calendar day the calendar routines can decode (up to 9999-12-31); #NUM! beyond.
bool DateInCalendar(Result& sender, double date) {
  // Comparing with the day after the last one lets a time on 9999-12-31 through. There is no lower
  // bound here, and a NaN ends in the error.
  if (date < kLastCalendarDay + 1) return true;
  sender.SetError(FormulaError::ecNUM);
  return false;
}

// The day `months` months after `day`, the day of month limited to the target month's
// last day; false outside the years 1 to 9999.
bool DateAddMonths(double day, int64_t months, double& result) {
  // 120000 months are 10000 years, more than the whole span of valid years, so nothing reachable
  // is lost by the early exit.
  if (months < -120000 || months > 120000) return false;
  int32_t y, m, d;
  core::DecodeDate(day, y, m, d);
  // Counts months from year 0 with January as 0. For 2023-01-31 plus 1 month: 2023 * 12 + 0 + 1 =
  // 24277, which gives year 2023, remainder 1, so month 2, and day min(31, 28) = 28.
  const int64_t total = int64_t{y} * 12 + (m - 1) + months;
  // Division in C++ cuts toward zero, so negative totals are rounded down by hand. A total of -1
  // gives year -1 and month 12, not year 0 with a month below 1. The year check then refuses it
  // before DaysInMonth sees it.
  const int64_t year = total >= 0 ? total / 12 : -((-total + 11) / 12);
  const int32_t month = static_cast<int32_t>(total - year * 12) + 1;
  if (year < 1 || year > 9999) return false;
  const auto y32 = static_cast<int32_t>(year);
  return core::TryEncodeDate(y32, month, std::min(d, core::DaysInMonth(y32, month)), result);
}

int32_t DateYear(double date) {
  int32_t y, m, d;
  core::DecodeDate(date, y, m, d);
  return y;
}

// Halves to even, as the default rounding mode has it.
double DateRound(double x) {
  return std::nearbyint(x);
}

// A date argument read loosely (DAY, WEEKDAY, WEEKNUM): a number, a Boolean unless refused,
// a number or date text as its serial; else a date text of the user's locale, given as
// parsed (`parsed` set).
bool DateLooseArgument(Result& sender, Token* params, int32_t index, bool withoutBoolean,
                       double& value, bool& parsed) {
  // Two paths lead out with different units: a converted number is left as a serial of the
  // workbook's date system, while a parsed text is already a calendar day. Callers must look at
  // `parsed` before they add 1462 or apply the rules for serials up to 60.
  Variant v;
  bool canConvert;
  if (!sender.ExtractParameter(v, canConvert, index, params)) return false;
  // ConvertToNumeric works on `v` in place, so the text is kept for the second attempt.
  const Variant original = v;
  parsed = false;
  if (sender.ConvertToNumeric(v, canConvert, withoutBoolean)) {
    value = DateVariantNumber(v);
    if (value < 0) {  // no date lies before serial 0
      sender.SetError(FormulaError::ecNUM);
      return false;
    }
    return true;
  }
  double date;
  if (original.Type() != core::VariantType::String || !TryUserDateText(original.AsString(), date) ||
      (Is1904(sender) && date < 1462))
    return false;  // ConvertToNumeric set #VALUE!
  // Clears the error left by the failed numeric conversion; without this a date text that was read
  // well would still end as #VALUE!.
  sender.SetError(FormulaError::ecNone);
  value = date;
  parsed = true;
  return true;
}

// WEEKDAY's and WEEKNUM's date: a calendar day.
bool DateLooseDay(Result& sender, Token* params, bool withoutBoolean, double& day) {
  double value;
  bool parsed;
  if (!DateLooseArgument(sender, params, 0, withoutBoolean, value, parsed)) return false;
  // Brings both units to one day number. In the 1900 system a parsed 1900-01-01 is day 2 and is
  // moved to 1, the same as the serial 1 typed as a number, so both get the same weekday. From day
  // 61 on, serial and calendar day agree.
  if (!parsed)
    value = Is1904(sender) ? value + 1462 : value;
  else if (!Is1904(sender) && value <= 60)
    value -= 1;
  day = std::trunc(value);
  return DateInCalendar(sender, day);
}

void fnDate(Result& sender, Token* params) {
  Extended year, month, day;
  if (!DateNumber(sender, params, 0, year) || !DateNumber(sender, params, 1, month) ||
      !DateNumber(sender, params, 2, day))
    return;
  int64_t y, m, d;
  // The limits keep the later arithmetic well inside int64_t and double; DateAddMonths narrows the
  // month range further.
  if (!DateTrunc(sender, year, 1e6L, y) || !DateTrunc(sender, month, 1e6L, m) ||
      !DateTrunc(sender, day, 1e8L, d))
    return;
  // Years below 1900 are offsets from 1900: 24 means 1924, and 1899 means 3799. Negative years
  // count back, so -1 means 1899.
  if (y < 1900) y += 1900;
  // From 1900-01-01 by whole years, then by months (carrying into years), then by days.
  double first;
  // The year is checked before EncodeDate is called with it. Starting from 1 January means the
  // day-of-month limit in DateAddMonths never takes effect. For 2023, 14, 0 the start moves 13
  // months to 2024-02-01, and the day step of -1 then gives 2024-01-31.
  if (y < 1 || y > 9999 ||
      !DateAddMonths(core::EncodeDate(static_cast<int32_t>(y), 1, 1), m - 1, first)) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  const double date = first + static_cast<double>(d - 1);
  // The range is tested on the calendar day, before the shift to a serial; in the 1904 system
  // anything before day 1462 would come out negative.
  if (date < 1 || (Is1904(sender) && date < 1462) || date > kLastCalendarDay) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  sender.AddValue(ToSerial(sender, date));
}

void fnTime(Result& sender, Token* params) {
  Extended hour, minute, second;
  if (!DateNumber(sender, params, 0, hour) || !DateNumber(sender, params, 1, minute) ||
      !DateNumber(sender, params, 2, second))
    return;
  // The parts are neither truncated nor checked one by one; only the sum must not be negative. 1
  // hour and -30 minutes give 1800 seconds, or about 0.0208 of a day.
  const Extended s = hour * 3600 + minute * 60 + second;
  if (s < 0) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  // Removing the whole days keeps the result from 0 up to 1: 25 hours are 90000 seconds, 1.0417
  // days, and leave 0.0417.
  const Extended days = s / 86400;
  sender.AddValue(static_cast<double>(days - std::floor(days)));  // 24 hours and more wrap
}

void fnDateValue(Result& sender, Token* params) {
  Variant v;
  if (!sender.ExtractDateTimeOnlyParameter(v, params, 0)) return;
  const double day = std::trunc(DateVariantNumber(v));
  // The earliest day accepted is 2, 1900-01-01, in the 1900 system and 1462, which becomes serial
  // 0, in the 1904 system.
  if (day <= 1 || (Is1904(sender) && day < 1462)) {
    sender.SetError(FormulaError::ecValue);
    return;
  }
  // 1900-02-28 is day 60 and becomes serial 59, while 1900-03-01 stays 61. Serial 60 is left for
  // the 29 February that the convention counts.
  if (day < 61 && !Is1904(sender))
    sender.AddValue(day - 1);  // the spreadsheet serial of dates before 1900-03-01
  else
    sender.AddDateTimeValue(ToSerial(sender, day));
}

void fnTimeValue(Result& sender, Token* params) {
  Variant v;
  if (sender.ExtractDateTimeOnlyParameter(v, params, 0))
    sender.AddValue(core::TimeOf(DateVariantNumber(v)));
}

void fnDay(Result& sender, Token* params) {
  double value;
  bool parsed;
  if (!DateLooseArgument(sender, params, 0, false, value, parsed)) return;
  // These serials are split by hand because the calendar has no 1900-02-29 to decode. Serial 31
  // gives 31, serial 32 gives 1 and serial 60 gives 29; serial 0 gives 0.
  if (!parsed && !Is1904(sender) && DateRound(value) <= 60) {
    // Serials 1 to 60 run from 1900-01-01 to the 1900-02-29 the convention counts.
    const auto whole = static_cast<int32_t>(std::trunc(value));
    sender.AddValue(value < 32 ? whole : whole - 31);
    return;
  }
  // Only a number in the 1904 system still needs the shift; a parsed text is a calendar day
  // already.
  const double date = parsed || !Is1904(sender) ? value : value + 1462;
  if (!DateInCalendar(sender, date)) return;
  int32_t y, m, d;
  core::DecodeDate(date, y, m, d);
  sender.AddValue(d);
}

void fnMonth(Result& sender, Token* params) {
  double date;
  if (!DateArgument(sender, params, 0, false, date) || !DateInCalendar(sender, date)) return;
  int32_t y, m, d;
  core::DecodeDate(date, y, m, d);
  // Days 0 and 1 decode to December 1899 but are reported as January, in step with the year that
  // fnYear gives for them.
  sender.AddValue(date <= 2 ? 1 : m);
}

void fnYear(Result& sender, Token* params) {
  double date;
  if (!DateArgument(sender, params, 0, false, date) || !DateInCalendar(sender, date)) return;
  if (date <= 2)
    sender.AddValue(Is1904(sender) ? 1904 : 1900);
  else
    sender.AddValue(DateYear(date));
}

enum class DateTimePart { Hour, Minute, Second };

// The part is a template argument so that each instance is a plain function that fits the Proc
// pointer of the registration table. No calendar check is made, as the date itself is not decoded.
template <DateTimePart Part>
void DateTimeOfDay(Result& sender, Token* params) {
  double time;
  if (!DateArgument(sender, params, 0, false, time)) return;
  int32_t h, m, s, ms;
  core::DecodeTime(time, h, m, s, ms);
  sender.AddValue(Part == DateTimePart::Hour ? h : (Part == DateTimePart::Minute ? m : s));
}

void fnNow(Result& sender, Token*) {
  sender.AddDateTimeValue(ToSerial(sender, core::DateTimeNow()));
}

void fnToday(Result& sender, Token*) {
  // The time is cut off before the shift to a serial.
  sender.AddDateTimeValue(ToSerial(sender, std::floor(core::DateTimeNow())));
}

void DateMonthStep(Result& sender, Token* params, bool endOfMonth) {
  // Either argument omitted or absent: #N/A, before anything is converted.
  Variant start, months;
  bool startText, monthsText;
  if (Result::GetParamsCount(params) < 2) {
    sender.SetError(FormulaError::ecNA);
    return;
  }
  // Both arguments are fetched and tested for null before either is converted. An omitted month
  // count therefore gives #N/A even when the start is a text that cannot be read as a date.
  if (!sender.ExtractParameter(start, startText, 0, params) ||
      !sender.ExtractParameter(months, monthsText, 1, params))
    return;
  if (start.IsNull() || months.IsNull()) {
    sender.SetError(FormulaError::ecNA);
    return;
  }
  if (!sender.ConvertToDateTime(start, startText, true) ||
      !sender.ConvertToNumeric(months, monthsText, true))
    return;
  // The time of day of the start is dropped, and the month count is cut toward zero, so 1.9 months
  // count as 1 and -1.9 as -1.
  const double s = std::trunc(DateVariantNumber(start));
  int64_t m;
  if (!DateInCalendar(sender, s) || !DateTrunc(sender, DateVariantNumber(months), 1e6L, m)) return;
  double e;
  if (!DateAddMonths(s, m, e)) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  if (endOfMonth) {
    int32_t y, mo, d;
    core::DecodeDate(e, y, mo, d);
    // Adds the days still missing to the month's end. From 2024-01-15 with 1 month, `e` is
    // 2024-02-15 and 29 - 15 = 14 days lead to 2024-02-29.
    e += core::DaysInMonth(y, mo) - d;
  }
  sender.AddDateTimeValue(ToSerial(sender, e));
}

void fnEDate(Result& sender, Token* params) {
  DateMonthStep(sender, params, false);
}
void fnEOMonth(Result& sender, Token* params) {
  DateMonthStep(sender, params, true);
}

void fnDays(Result& sender, Token* params) {
  double end, start;
  if (!DateArgument(sender, params, 0, false, end) ||
      !DateArgument(sender, params, 1, false, start))
    return;
  int64_t e, s;
  // Each date is cut to its whole day before the subtraction, so times do not count: 2.9 and 1.1
  // differ by 1. The limit keeps the cast and the difference within int64_t.
  if (!DateTrunc(sender, end, 1e15L, e) || !DateTrunc(sender, start, 1e15L, s)) return;
  sender.AddValue(Variant(e - s));
}

// Thirty-day months between two calendar days rounded to whole days, United States or
// European method.
int64_t Days360Between(double start, double end, bool european) {
  // Days 0 and 1 lie in December 1899 on the calendar, so among the first days the plain
  // difference is used instead of a count across a year change.
  if (start <= 2 && end <= 2) return static_cast<int64_t>(end - start);
  int32_t y1, m1, d1, y2, m2, d2;
  core::DecodeDate(start, y1, m1, d1);
  core::DecodeDate(end, y2, m2, d2);
  if (european) {
    d1 = std::min(d1, 30);
    d2 = std::min(d2, 30);
  } else {
    // The start must be adjusted first, because the rule for the end depends on it. The last day
    // of February counts as the 30th for the start alone, not for the end.
    if (d1 == 31 || (m1 == 2 && d1 == core::DaysInMonth(y1, 2))) d1 = 30;
    // An end on the 31st becomes the 1st of the next month if the start is before the 30th,
    // otherwise the 30th. From 15 January to 31 March the end turns into 1 April: 3 * 30 + 1 - 15
    // = 76. The European method gives 2 * 30 + 30 - 15 = 75.
    if (d2 == 31) core::DecodeDate(d1 < 30 ? end + 1 : end - 1, y2, m2, d2);
  }
  int64_t result = (int64_t{y2} * 12 + m2 - (int64_t{y1} * 12 + m1)) * 30 + d2 - d1;
  // Day 0 decodes to 30 December 1899, one day short of the wanted count. Up to day 31,
  // 1900-01-30, the formula gives 30 + 30 - 30 = 30, and this makes it 31.
  if (start == 0) ++result;
  return result;
}

// DAYS360's date: T!, a Boolean counting as serial 1 (TRUE) or 0 (FALSE) in the spreadsheet
// convention; any failure to read a date is #VALUE! (an error value is passed on).
bool Days360Argument(Result& sender, Token* params, int32_t index, double& date) {
  Variant v;
  bool canConvert;
  if (!sender.ExtractParameter(v, canConvert, index, params)) return false;
  if (v.Type() == core::VariantType::Boolean) {
    // The result is a calendar day, hence the base of 1: TRUE becomes day 2, which is 1900-01-01
    // or serial 1. In the 1904 system the base is 1462, serial 0.
    date = (Is1904(sender) ? 1462 : 1) + (v.AsBoolean() ? 1 : 0);
  } else {
    if (!sender.ConvertToDateTime(v, canConvert, true)) {
      // Replaces whatever error the conversion set. A failure in ExtractParameter above returns
      // earlier and keeps its own error.
      sender.SetError(FormulaError::ecValue);
      return false;
    }
    date = DateVariantNumber(v);
  }
  // Unlike the other day functions, which truncate, this one rounds to the nearest day: 2.5
  // becomes 2 and 3.5 becomes 4.
  date = DateRound(date);
  return DateInCalendar(sender, date);
}

void fnDays360(Result& sender, Token* params) {
  double start, end;
  Extended method;
  if (!Days360Argument(sender, params, 0, start) || !Days360Argument(sender, params, 1, end) ||
      !DateNumberDef(sender, params, 2, 0, 0, method))
    return;
  // The method is not truncated, so any non-zero value, 0.5 included, selects the European count.
  // A start later than the end gives a negative result.
  sender.AddValue(static_cast<int32_t>(Days360Between(start, end, method != 0)));
}

// YEARFRAC's leap years count 1900 as one.
bool YearFracLeap(int32_t year) {
  return year == 1900 || core::IsLeapYear(year);
}

void fnYearFrac(Result& sender, Token* params) {
  double start, end;
  Extended basisValue;
  if (!DateArgument(sender, params, 0, true, start) ||
      !DateArgument(sender, params, 1, true, end) ||
      !DateNumberDefWithoutBoolean(sender, params, 2, 0, basisValue))
    return;
  start = std::trunc(start);
  end = std::trunc(end);
  int64_t basis;
  if (!DateTrunc(sender, basisValue, 1e6L, basis) || !DateInCalendar(sender, start) ||
      !DateInCalendar(sender, end))
    return;
  if (basis < 0 || basis > 4) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  // The order of the dates does not matter: after the swap the fraction is not negative, and the
  // actual/actual branch can rely on start <= end.
  if (end < start) std::swap(start, end);
  const double days = end - start;
  // Basis 0 is the United States thirty-day count, 4 the European one, 2 and 3 divide the actual
  // days by 360 and 365; basis 1 falls through to the code below.
  switch (basis) {
    case 0:
    case 4:
      sender.AddValue(static_cast<double>(Days360Between(start, end, basis == 4)) / 360);
      return;
    case 2:
      sender.AddValue(days / 360);
      return;
    case 3:
      sender.AddValue(days / 365);
      return;
    default:
      break;
  }
  // Actual/actual.
  const int32_t ys = DateYear(start), ye = DateYear(end);
  double yearLater;
  double length;
  // Spans of up to one year use a single year length. The same branch is taken when a year later
  // would lie beyond 9999, since `yearLater` is not usable then.
  if (!DateAddMonths(start, 12, yearLater) || end <= yearLater) {
    length = 365;
    if (YearFracLeap(ys) && YearFracLeap(ye)) {
      length = 366;
    } else if (YearFracLeap(ys) || YearFracLeap(ye)) {
      const int32_t y = YearFracLeap(ys) ? ys : ye;
      // With one leap year among the two, 366 applies when the span reaches over its 29 February.
      // From 2023-07-01 to 2024-02-28 the length is 365; one day later it is 366.
      if (start < core::EncodeDate(y, 3, 1) && end > core::EncodeDate(y, 2, 28)) length = 366;
    }
  } else {
    double total = 0;
    // Longer spans divide by the average length of all calendar years touched. 2022-01-01 to
    // 2024-07-01 is 912 days, the average is (365 + 365 + 366) / 3 = 365.33, and the result is
    // about 2.496.
    for (int32_t y = ys; y <= ye; ++y) total += YearFracLeap(y) ? 366 : 365;
    length = total / (ye - ys + 1);
  }
  sender.AddValue(days / length);
}

// The weekday number of a day (Sunday 1 ... Saturday 7) by a WEEKDAY type: the number the
// type's first day of the week gets, counting from 1 (from 0 for type 3).
int32_t WeekdayNumber(int32_t sundayBased, int32_t type) {
  int32_t first;  // the type's first day, Sunday 1 ... Saturday 7
  if (type == 1 || type == 17)
    first = 1;
  else if (type == 2 || type == 3 || type == 11)
    first = 2;
  else
    first = type - 9;  // 12 Tuesday ... 16 Saturday
  // Adding 7 keeps the left side of % from going negative. A Sunday under type 2 gives (1 - 2 + 7)
  // % 7 = 6, so 7; under type 3 it stays 6.
  const int32_t n = (sundayBased - first + 7) % 7;
  return type == 3 ? n : n + 1;
}

bool WeekdayTypeValid(int64_t type) {
  return type == 1 || type == 2 || type == 3 || (type >= 11 && type <= 17);
}

void fnWeekday(Result& sender, Token* params) {
  double day;
  Extended typeValue;
  // Without a second argument the type is 1. Left empty after a separator it is 0, which the check
  // below turns into #NUM!.
  if (!DateLooseDay(sender, params, false, day) ||
      !DateNumberDef(sender, params, 1, 1, 0, typeValue))
    return;
  int64_t type;
  if (!DateTrunc(sender, typeValue, 1e6L, type)) return;
  if (!WeekdayTypeValid(type)) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  sender.AddValue(WeekdayNumber(core::DayOfWeek(day) + 1, static_cast<int32_t>(type)));
}

// The first day of ISO year `year`: the Monday of the week that holds 4 January.
double IsoYearStart(int32_t year) {
  // IsoWeekNumber asks for the years before and after its day's year, so the clamp keeps
  // EncodeDate within 1 to 9999 at both ends.
  const double j = core::EncodeDate(std::clamp(year, 1, 9999), 1, 1);
  const int32_t k = date_time::IsoWeekday(j);
  // When 1 January falls on Friday to Sunday, week 1 starts on the next Monday; otherwise on the
  // Monday on or before it. 2021-01-01 is a Friday, k = 5, so j + 3 is 4 January. 2020-01-01 is a
  // Wednesday, k = 3, so j - 2 is 2019-12-30.
  return k > 4 ? j + 8 - k : j - k + 1;
}

int32_t IsoWeekNumber(double day) {
  const int32_t year = DateYear(day);
  // Tries the latest ISO year first and steps back while the day lies before its start, since days
  // around New Year can belong to a neighbouring year. 2021-01-01 precedes the starts of 2022 and
  // 2021, so it counts from 2019-12-30: 368 / 7 + 1 cut to 53.
  double b = IsoYearStart(year + 1);
  if (day < b) b = IsoYearStart(year);
  if (day < b) b = IsoYearStart(year - 1);
  return static_cast<int32_t>(std::trunc((day - b) / 7 + 1));
}

void fnWeekNum(Result& sender, Token* params) {
  double day;
  Extended typeValue;
  if (!DateLooseDay(sender, params, true, day) ||
      !DateNumberDefWithoutBoolean(sender, params, 1, 1, typeValue))
    return;
  int64_t type;
  if (!DateTrunc(sender, typeValue, 1e6L, type)) return;
  // Type 21 asks for ISO weeks and is handled before the check, which would refuse it.
  if (type == 21) {
    sender.AddValue(IsoWeekNumber(day));
    return;
  }
  // Type 3 is valid for WEEKDAY but numbers from 0, which would shift the week start computed
  // below by a day.
  if (type == 3 || !WeekdayTypeValid(type)) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  const double j = core::EncodeDate(std::max(DateYear(day), 1), 1, 1);
  // The first day of the week that holds 1 January, so that week is number 1 however short it is.
  // 2023-01-01 is a Sunday: under type 2 it has number 7, the week began 6 days earlier, and 2
  // January is already in week 2.
  const double b = j - WeekdayNumber(core::DayOfWeek(j) + 1, static_cast<int32_t>(type)) + 1;
  sender.AddValue(static_cast<int32_t>(std::trunc((day - b) / 7 + 1)));
}

void fnIsoWeekNum(Result& sender, Token* params) {
  double date;
  if (!DateArgument(sender, params, 0, false, date)) return;
  const double day = std::trunc(date);
  if (DateInCalendar(sender, day)) sender.AddValue(IsoWeekNumber(day));
}

// This and the next four describe argument lists for the table. The count includes the optional
// arguments and must match the number of kinds listed.
void DateThreeValues(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 3;
  kinds = {Kind::fpkValue, Kind::fpkValue, Kind::fpkValue};
}
void DateTwoAndOptional(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 3;
  kinds = {Kind::fpkValue, Kind::fpkValue, Kind::fpkNonRequiredValue};
}
void DateValueAndOptional(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 2;
  kinds = {Kind::fpkValue, Kind::fpkNonRequiredValue};
}
void DateTwoAndHolidays(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 3;
  kinds = {Kind::fpkValue, Kind::fpkValue, Kind::fpkNonRequiredArray};
}
void DateTwoWeekendAndHolidays(int32_t& count, SpreadSheetFunctionParamKindInfo& kinds) {
  count = 4;
  kinds = {Kind::fpkValue, Kind::fpkValue, Kind::fpkNonRequiredValue, Kind::fpkNonRequiredArray};
}

// One row of the registration table. Resource is the key under which Name is registered and the
// function is added; Biff is kNone for functions without such a token.
struct DateEntry {
  const char16_t* Resource;
  const char16_t* Name;
  uint16_t Biff;
  int32_t Prefix;
  void (*Proc)(Result&, Token*);
  SpreadSheetFunctionParamInfo Params;
};

}  // namespace

void RegisterDateTimeFunctions() {
  using function_helpers::NoParams;
  using function_helpers::OneValue;
  using function_helpers::TwoValues;
  constexpr uint16_t kNone = kNoBiffFunctionToken;
  static const DateEntry kEntries[] = {
      {u"sfnDATE", u"DATE", 65, 0, fnDate, DateThreeValues},
      {u"sfnDATEVALUE", u"DATEVALUE", 140, 0, fnDateValue, OneValue},
      {u"sfnDAY", u"DAY", 67, 0, fnDay, OneValue},
      {u"sfnDAYS", u"DAYS", kNone, 1, fnDays, TwoValues},
      {u"sfnDAYS360", u"DAYS360", 220, 0, fnDays360, DateTwoAndOptional},
      {u"sfnEDATE", u"EDATE", kNone, 0, fnEDate, TwoValues},
      {u"sfnEOMONTH", u"EOMONTH", kNone, 0, fnEOMonth, TwoValues},
      {u"sfnHOUR", u"HOUR", 71, 0, DateTimeOfDay<DateTimePart::Hour>, OneValue},
      {u"sfnISOWEEKNUM", u"ISOWEEKNUM", kNone, 1, fnIsoWeekNum, OneValue},
      {u"sfnMINUTE", u"MINUTE", 72, 0, DateTimeOfDay<DateTimePart::Minute>, OneValue},
      {u"sfnMONTH", u"MONTH", 68, 0, fnMonth, OneValue},
      {u"sfnNETWORKDAYS", u"NETWORKDAYS", kNone, 0, fnNetworkDays, DateTwoAndHolidays},
      {u"sfnNETWORKDAYSINTL", u"NETWORKDAYS.INTL", kNone, 0, fnNetworkDaysIntl,
       DateTwoWeekendAndHolidays},
      {u"sfnNOW", u"NOW", 74, 0, fnNow, NoParams},
      {u"sfnSECOND", u"SECOND", 73, 0, DateTimeOfDay<DateTimePart::Second>, OneValue},
      {u"sfnTIME", u"TIME", 66, 0, fnTime, DateThreeValues},
      {u"sfnTIMEVALUE", u"TIMEVALUE", 141, 0, fnTimeValue, OneValue},
      {u"sfnTODAY", u"TODAY", 221, 0, fnToday, NoParams},
      {u"sfnWEEKDAY", u"WEEKDAY", 70, 0, fnWeekday, DateValueAndOptional},
      {u"sfnWEEKNUM", u"WEEKNUM", kNone, 0, fnWeekNum, DateValueAndOptional},
      {u"sfnWORKDAY", u"WORKDAY", kNone, 0, fnWorkDay, DateTwoAndHolidays},
      {u"sfnWORKDAYINTL", u"WORKDAY.INTL", kNone, 0, fnWorkDayIntl, DateTwoWeekendAndHolidays},
      {u"sfnYEAR", u"YEAR", 69, 0, fnYear, OneValue},
      {u"sfnYEARFRAC", u"YEARFRAC", kNone, 0, fnYearFrac, DateTwoAndOptional},
  };
  SpreadSheetFunctionsRepository& repository = SpreadSheetFunctionsRepository::Instance();
  for (const DateEntry& e : kEntries) {
    // The name is registered under its resource key before the function is added to the repository
    // with that same key.
    SpreadSheetResources().Register({{e.Resource, e.Name}});
    repository.Add(e.Resource, e.Proc, e.Params, SpreadSheetFunctionResultKind::frkValue, e.Biff,
                   SpreadSheetFunctionType::ftDateTime, {}, e.Prefix);
  }
}

}  // namespace qv::sheet
