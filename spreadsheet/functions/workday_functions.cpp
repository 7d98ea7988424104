// The workday functions: working days between two dates and a date moved by working days,
// with a weekend given as a code or a seven-character mask and an optional list of
// holidays. Whole weeks are counted and moved arithmetically, never day by day.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/date_time.h"
#include "spreadsheet/functions/date_time_helpers.h"

namespace qv::sheet {

namespace {

using core::Variant;
using date_time::kLastCalendarDay;
using Result = SpreadSheetFormulaResult;
using Token = SpreadSheetFormulaToken;

// The weekend: which weekdays (Monday 1 ... Sunday 7) are off, and how many per week.
struct WorkdayWeekend {
  std::array<bool, 8> Off{};
  int32_t PerWeek = 0;

  bool IsWeekend(int64_t day) const { return Off[date_time::IsoWeekday(static_cast<double>(day))]; }
};

// The weekend of the .INTL forms (code 1 when the call has two arguments or the third is
// omitted): a mask of seven "0" and "1" from Monday, or a code 1-7 (two days) or 11-17 (one
// day). A bad mask is #VALUE!, a bad code #NUM!.
bool WorkdayReadWeekend(Result& sender, Token* params, bool international,
                        WorkdayWeekend& weekend) {
  // Codes 1-7: the first of two days off (Saturday for 1, then a day earlier each).
  static constexpr int32_t kFirstOfTwo[8] = {0, 6, 7, 1, 2, 3, 4, 5};
  int64_t code = 1;
  if (international && Result::GetParamsCount(params) > 2) {
    Variant v;
    bool canConvert;
    if (!sender.ExtractParameter(v, canConvert, 2, params)) return false;
    if (v.Type() == core::VariantType::String) {
      const core::String& mask = v.AsString();
      if (mask.size() != 7 || !std::all_of(mask.begin(), mask.end(),
                                           [](char16_t c) { return c == u'0' || c == u'1'; })) {
        sender.SetError(FormulaError::ecValue);
        return false;
      }
      for (int32_t day = 1; day <= 7; ++day) {
        weekend.Off[day] = mask[day - 1] == u'1';
        weekend.PerWeek += weekend.Off[day] ? 1 : 0;
      }
      return true;
    }
    if (!v.IsNull()) {
      if (!sender.ConvertToNumeric(v, canConvert, false)) return false;
      double d = 0;
      v.TryAsDouble(d);
      const double t = std::trunc(d);
      code = t >= 1 && t <= 17 ? static_cast<int64_t>(t) : 0;
    }
  }
  if (code >= 1 && code <= 7) {
    const int32_t first = kFirstOfTwo[code];
    weekend.Off[first] = true;
    weekend.Off[first % 7 + 1] = true;
    weekend.PerWeek = 2;
  } else if (code >= 11 && code <= 17) {
    weekend.Off[code == 11 ? 7 : code - 11] = true;  // 11 Sunday, 12 Monday ... 17 Saturday
    weekend.PerWeek = 1;
  } else {
    sender.SetError(FormulaError::ecNUM);
    return false;
  }
  return true;
}

// The holidays of the last argument when the call has all its arguments: distinct calendar
// date-times, ascending. Serials are converted by the date system; date texts are taken as
// parsed; empty values are skipped; anything else (a Boolean, a text that is no date) is
// #VALUE!, and an error value is passed on.
bool WorkdayReadHolidays(Result& sender, Token* params, bool international,
                         std::vector<double>& holidays) {
  const int32_t count = Result::GetParamsCount(params);
  if (count != (international ? 4 : 3)) return true;
  const bool is1904 = date_time::Is1904(sender);
  FormulaError failure = FormulaError::ecNone;
  sender.ForEach(
      Result::GetParam(params, count - 1),
      [&](Variant& value, bool, FormulaError& error, SpreadSheetForEachData*,
          const SpreadSheetCellInfo*) {
        if (error != FormulaError::ecNone) {
          failure = error;
          return false;
        }
        double d;
        switch (value.Type()) {
          case core::VariantType::Empty:
          case core::VariantType::Null:
            return true;
          case core::VariantType::Boolean:
            break;
          case core::VariantType::String:
            if (!TryUserDateText(value.AsString(), d)) break;
            holidays.push_back(d);
            return true;
          default:
            if (!value.IsNumeric() || !value.TryAsDouble(d)) break;
            holidays.push_back(is1904 ? d + 1462 : d);
            return true;
        }
        failure = FormulaError::ecValue;
        return false;
      },
      nullptr);
  if (failure != FormulaError::ecNone) sender.SetError(failure);
  if (!sender.Validate()) return false;
  std::sort(holidays.begin(), holidays.end());
  holidays.erase(std::unique(holidays.begin(), holidays.end()), holidays.end());
  return true;
}

// A date argument (T!) as a whole calendar day within the calendar; #NUM! outside it.
bool WorkdayReadDay(Result& sender, Token* params, int32_t index, int64_t& day) {
  Variant v;
  if (!sender.ExtractDateTimeParameterWithoutBoolean(v, params, index)) return false;
  double d = 0;
  v.TryAsDouble(d);
  if (d < 0 || d >= kLastCalendarDay + 1) {
    sender.SetError(FormulaError::ecNUM);
    return false;
  }
  day = static_cast<int64_t>(std::trunc(d));
  return true;
}

void WorkdayNetwork(Result& sender, Token* params, bool international) {
  int64_t s, e;
  WorkdayWeekend weekend;
  if (!WorkdayReadDay(sender, params, 0, s) || !WorkdayReadDay(sender, params, 1, e) ||
      !WorkdayReadWeekend(sender, params, international, weekend))
    return;
  if (weekend.PerWeek == 7) {
    sender.AddValue(int32_t{0});
    return;
  }
  std::vector<double> holidays;
  if (!WorkdayReadHolidays(sender, params, international, holidays)) return;
  const int64_t p = e < s ? -1 : 1;
  const int64_t n = e - s + p;  // days, both ends included
  const int64_t f = std::abs(n) / 7;
  const int64_t r = std::abs(n) - 7 * f;
  int64_t k = 0;  // weekend days among the days after the whole weeks
  for (int64_t i = 0; i < r; ++i) k += weekend.IsWeekend(s + 7 * f * p + i * p) ? 1 : 0;
  int64_t q = n - p * (k + f * weekend.PerWeek);
  const double low = static_cast<double>(std::min(s, e)),
               high = static_cast<double>(std::max(s, e));
  if (q != 0)
    for (double h : holidays)
      if (h >= low && h <= high && !weekend.IsWeekend(static_cast<int64_t>(h))) q -= p;
  sender.AddValue(static_cast<int32_t>(q));
}

// The offset from `from` to the `count`-th working day in direction p: whole weeks of
// (7 - weekend) working days arithmetically, then the last few day by day.
int64_t WorkdayAdvance(int64_t from, int64_t count, int64_t p, const WorkdayWeekend& weekend) {
  if (count <= 0) return 0;
  const int64_t perWeek = 7 - weekend.PerWeek;
  const int64_t weeks = (count - 1) / perWeek;
  int64_t left = count - weeks * perWeek;  // 1 ... perWeek
  int64_t offset = 7 * weeks * p;
  while (left > 0) {
    offset += p;
    if (!weekend.IsWeekend(from + offset)) --left;
  }
  return offset;
}

void WorkdayMove(Result& sender, Token* params, bool international) {
  const int32_t count = Result::GetParamsCount(params);
  Variant v;
  if (count < 2 || sender.ParameterIsNull(v, params, 0) || sender.ParameterIsNull(v, params, 1)) {
    if (sender.Validate()) sender.SetError(FormulaError::ecNA);
    return;
  }
  int64_t start;
  if (!WorkdayReadDay(sender, params, 0, start)) return;
  if (!sender.ExtractNumericParameterWithoutBoolean(v, params, 1)) return;
  double days = 0;
  v.TryAsDouble(days);
  WorkdayWeekend weekend;
  if (!WorkdayReadWeekend(sender, params, international, weekend)) return;
  if (weekend.PerWeek == 7) {
    sender.SetError(FormulaError::ecValue);
    return;
  }
  std::vector<double> holidays;
  if (!WorkdayReadHolidays(sender, params, international, holidays)) return;
  const double g = std::floor(days);
  // More working days than the calendar has days leave it either way.
  if (!(std::fabs(g) <= kLastCalendarDay)) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  const auto steps = static_cast<int64_t>(g);
  const int64_t p = steps < 0 ? -1 : 1;
  int64_t m = start;
  if (steps != 0) {
    const int64_t f = std::abs(steps) / 7, t = std::abs(steps) - 7 * f;
    m += 7 * f * p;
    if (m >= 1) m += WorkdayAdvance(m, f * weekend.PerWeek, p, weekend);
    if (m >= 1) m += WorkdayAdvance(m, t, p, weekend);
    if (m >= 1 && !holidays.empty()) {
      // Each holiday on a working day within the days moved over moves the end one more
      // working day; the range grows as m moves, so later holidays see it.
      const auto visit = [&](double h) {
        if (m < 1) return;
        const bool within =
            p == 1 ? h >= static_cast<double>(start + 1) && h <= static_cast<double>(m)
                   : h >= static_cast<double>(m) && h <= static_cast<double>(start - 1);
        if (within && !weekend.IsWeekend(static_cast<int64_t>(h)))
          m += WorkdayAdvance(m, 1, p, weekend);
      };
      if (p == 1)
        std::for_each(holidays.begin(), holidays.end(), visit);
      else
        std::for_each(holidays.rbegin(), holidays.rend(), visit);
    }
  }
  const double serial = date_time::ToSerial(sender, static_cast<double>(m));
  if (serial <= 0 || static_cast<double>(m) > kLastCalendarDay) {
    sender.SetError(FormulaError::ecNUM);
    return;
  }
  sender.AddDateTimeValue(serial);
}

}  // namespace

void fnNetworkDays(Result& sender, Token* params) {
  WorkdayNetwork(sender, params, false);
}
void fnNetworkDaysIntl(Result& sender, Token* params) {
  WorkdayNetwork(sender, params, true);
}
void fnWorkDay(Result& sender, Token* params) {
  WorkdayMove(sender, params, false);
}
void fnWorkDayIntl(Result& sender, Token* params) {
  WorkdayMove(sender, params, true);
}

}  // namespace qv::sheet
