// Duration texts, conversions between durations and units, unit words.
#include "project/model/duration.h"

#include <cmath>
#include <limits>

#include "platform/text/case_mapping.h"
#include "project/model/exceptions.h"
#include "project/model/resource_strings.h"

namespace qv::prj {

namespace {

// Seconds of one unit of a format; 0 for a code that is not a time unit.
int64_t DurationSecondsPerUnit(DurationFormatCode format) {
  // Working and elapsed codes share a length only for minutes and hours. From days up they part:
  // code 7 is an 8-hour day of 28800 seconds, code 8 a 24-hour day of 86400. Callers divide or
  // multiply by the result, so they must test for 0 first.
  switch (format) {
    case 3:
    case 4:
    case 35:
    case 36:
      return 60;
    case 5:
    case 6:
    case 37:
    case 38:
      return 3600;
    case 7:
    case 21:
    case 39:
    case 53:
      return 28800;
    case 8:
    case 40:
      return 86400;
    case 9:
    case 41:
      return 144000;
    case 10:
    case 42:
      return 604800;
    case 11:
    case 43:
      return 576000;
    case 12:
    case 44:
      return 2592000;
    default:
      return 0;
  }
}

// A run of decimal digits that fits `max`.
bool DurationReadDigits(core::StringView s, uint64_t max, uint64_t& value) {
  if (s.empty()) return false;
  uint64_t result = 0;
  for (char16_t c : s) {
    if (c < u'0' || c > u'9') return false;
    result = result * 10 + static_cast<uint64_t>(c - u'0');
    // Testing after each digit keeps the running number at or below max before the next
    // multiplication, so a long run of digits cannot wrap. With a max of 65535, "70000" passes as
    // 7000 and fails on its fifth digit. Leading zeros are accepted, and value stays untouched on
    // failure.
    if (result > max) return false;
  }
  value = result;
  return true;
}

}  // namespace

GanttControlDuration::GanttControlDuration(core::StringView duration) {
  const core::String s = core::Trim(duration);
  // The fields keep their defaults, so the null duration counts as zero seconds while its text
  // stays empty.
  if (s.empty()) return;
  bool negative = false;
  if (!Decode(s, hour_, minute_, second_, negative)) RaiseInvalidDuration(duration);
  // The text is kept as written apart from the trimmed blanks, not rebuilt from the numbers. The
  // decoded sign is not stored, because IsNegative reads it back from the first character of this
  // text.
  duration_ = s;
}

GanttControlDuration::GanttControlDuration(double start, double finish,
                                           const GanttControlCalendar* calendar, bool isElapsed) {
  // A NaN or infinite moment is stopped here because the casts to integers below are undefined for
  // such values.
  if (!std::isfinite(start) || !std::isfinite(finish))
    RaiseInvalidDuration(core::FloatToStr(finish - start));
  if (isElapsed) {
    double e = std::fabs(finish - start);
    // Hours, then minutes, are cut off and the remainder goes on to the next unit; only the
    // seconds are rounded. A span of 1.5 days gives 36 hours, since hours are not folded into
    // days.
    uint64_t hours = static_cast<uint64_t>(std::trunc(e * 24));
    e = std::fmax(0.0, e - static_cast<double>(hours) / 24);
    uint64_t minutes = static_cast<uint64_t>(std::trunc(e * 1440));
    e = std::fmax(0.0, e - static_cast<double>(minutes) / 1440);
    uint64_t seconds = static_cast<uint64_t>(std::llround(e * 86400));
    // Rounding the last remainder can give a full 60 seconds, for instance when a span of 8 hours
    // is stored a hair short and splits into 7 h 59 min 60 s. The two carries turn that into 8 h 0
    // min 0 s.
    if (seconds >= 60) {
      ++minutes;
      seconds = 0;
    }
    if (minutes >= 60) {
      ++hours;
      minutes -= 60;
    }
    SetFromNumbers(hours, minutes, seconds, start > finish);
  } else {
    uint32_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    // CalculateWorkTime orders the two moments itself and reports magnitudes only, so the sign is
    // taken from the comparison on the next line. Without a calendar it reports zero, which
    // becomes "PT0H0M0S" and not the null duration.
    CalculateWorkTime(start, finish, calendar, hour, minute, second);
    SetFromNumbers(hour, minute, second, start > finish);
  }
}

GanttControlDuration::GanttControlDuration(double start, double finish,
                                           const GanttControlCalendar* calendar,
                                           DurationFormatCode durationFormat)
    : GanttControlDuration(start, finish, calendar, IsElapsedFormat(durationFormat)) {}

GanttControlDuration::GanttControlDuration(DurationFormatCode durationFormat, double value) {
  const int64_t unit = DurationSecondsPerUnit(durationFormat);
  if (unit == 0) RaiseInvalidDurationFormat();
  // The magnitude is rounded to whole seconds and the sign passed on separately: 1.5 in format 7
  // is 43200 seconds, written "PT12H0M0S".
  const double seconds = std::round(std::fabs(value) * static_cast<double>(unit));
  constexpr double kMaxSeconds = 4294967295.0 * 3600 + 3599;
  // The negated comparison also rejects NaN, which a plain "greater than" test would let through
  // to the cast.
  if (!(seconds <= kMaxSeconds)) RaiseInvalidDuration(core::FloatToStr(value));
  const auto t = static_cast<uint64_t>(seconds);
  SetFromNumbers(t / 3600, (t % 3600) / 60, t % 60, value < 0);
}

void GanttControlDuration::SetFromNumbers(uint64_t hours, uint64_t minutes, uint64_t seconds,
                                          bool negative) {
  // Only the hours are checked. Minutes and seconds are narrowed as they are, so callers must pass
  // them already reduced below 60.
  if (hours > std::numeric_limits<uint32_t>::max())
    RaiseInvalidDuration(core::IntToStr(static_cast<int64_t>(hours)));
  hour_ = static_cast<uint32_t>(hours);
  minute_ = static_cast<uint16_t>(minutes);
  second_ = static_cast<uint16_t>(seconds);
  duration_.clear();
  // A zero duration gets no minus sign, even when the caller's value was a tiny negative number
  // that rounded to nothing.
  if (negative && (hours != 0 || minutes != 0 || seconds != 0)) duration_ = u"-";
  duration_ += u"PT" + core::IntToStr(static_cast<int64_t>(hours)) + u"H" +
               core::IntToStr(static_cast<int64_t>(minutes)) + u"M" +
               core::IntToStr(static_cast<int64_t>(seconds)) + u"S";
}

bool GanttControlDuration::Decode(core::StringView duration, uint32_t& hour, uint16_t& minute,
                                  uint16_t& second, bool& isNegative) {
  core::String s = core::Trim(duration);
  const bool negative = s.size() > 1 && s[0] == u'-';
  if (negative) s.erase(0, 1);
  // Eight characters is the shortest form, "PT0H0M0S"; the length test comes first so that the
  // fixed indexes after it exist. P and T may be in either case, while H, M and S must be
  // capitals.
  if (s.size() < 8 || s.back() != u'S' || (s[0] != u'P' && s[0] != u'p') ||
      (s[1] != u'T' && s[1] != u't'))
    return false;
  const size_t h = s.find(u'H');  // 0-based: the text's position h + 1
  if (h == core::String::npos || h < 3 || s[2] < u'0' || s[2] > u'9') return false;
  const size_t m = s.find(u'M');
  if (m == core::String::npos || m < h + 2 || s[h + 1] < u'0' || s[h + 1] > u'9') return false;
  if (m >= s.size() - 1) return false;
  uint64_t hours = 0;
  uint64_t minutes = 0;
  uint64_t seconds = 0;
  const core::StringView v(s);
  // In "PT8H30M0S" h is 3 and m is 6, so the three pieces are "8", "30" and "0". Minutes and
  // seconds may go up to 65535, not just 59: "PT1H90M0S" is valid and totals 9000 seconds.
  if (!DurationReadDigits(v.substr(2, h - 2), std::numeric_limits<uint32_t>::max(), hours) ||
      !DurationReadDigits(v.substr(h + 1, m - h - 1), std::numeric_limits<uint16_t>::max(),
                          minutes) ||
      !DurationReadDigits(v.substr(m + 1, s.size() - m - 2), std::numeric_limits<uint16_t>::max(),
                          seconds))
    return false;
  // The outputs are written only after all three numbers have been read, which lets the
  // constructor pass its own fields.
  hour = static_cast<uint32_t>(hours);
  minute = static_cast<uint16_t>(minutes);
  second = static_cast<uint16_t>(seconds);
  isNegative = negative;
  return true;
}

int64_t GanttControlDuration::TotalSeconds() const {
  // Hours are widened before multiplying, since a large 32-bit count times 3600 would wrap.
  const int64_t total =
      static_cast<int64_t>(hour_) * 3600 + static_cast<int64_t>(minute_) * 60 + second_;
  return IsNegative() ? -total : total;
}

bool GanttControlDuration::IsElapsedFormat(DurationFormatCode f) {
  // Codes 20 and 52 count as elapsed here although they have no unit length, so the conversions to
  // and from units still reject them.
  switch (f) {
    case 4:
    case 6:
    case 8:
    case 10:
    case 12:
    case 20:
    case 36:
    case 38:
    case 40:
    case 42:
    case 44:
    case 52:
      return true;
    default:
      return false;
  }
}

double GanttControlDuration::GetDurationValue(core::StringView duration,
                                              DurationFormatCode durationFormat) {
  const int64_t unit = DurationSecondsPerUnit(durationFormat);
  if (unit == 0) RaiseInvalidDurationFormat();
  const GanttControlDuration d(duration);
  // "PT12H0M0S" gives 1.5 in format 7 but 0.5 in format 8. An empty text gives 0.
  return static_cast<double>(d.TotalSeconds()) / static_cast<double>(unit);
}

core::String GanttControlDuration::GetDurationMeasurementUnit(DurationFormatCode f, bool plural,
                                                              bool showEstimated) {
  core::StringView name;
  switch (f) {
    case 3:
    case 4:
    case 35:
    case 36:
      name = plural ? sqeGanttControlDurationFormatMinutesShort
                    : sqeGanttControlDurationFormatMinuteShort;
      break;
    case 5:
    case 6:
    case 37:
    case 38:
      name =
          plural ? sqeGanttControlDurationFormatHoursShort : sqeGanttControlDurationFormatHourShort;
      break;
    case 7:
    case 8:
    case 21:
    case 39:
    case 40:
    case 53:
      name = plural ? sqeGanttControlDurationFormatDays : sqeGanttControlDurationFormatDay;
      break;
    case 9:
    case 10:
    case 41:
    case 42:
      name =
          plural ? sqeGanttControlDurationFormatWeeksShort : sqeGanttControlDurationFormatWeekShort;
      break;
    case 11:
    case 12:
    case 43:
    case 44:
      name = plural ? sqeGanttControlDurationFormatMonthsShort
                    : sqeGanttControlDurationFormatMonthShort;
      break;
    default:
      RaiseInvalidDurationFormat();
  }
  core::String result = GetResString(name);
  if (IsElapsedFormat(f))
    result = GetResString(sqeGanttControlDurationFormatElapsedTimePrefix) + result;
  // Estimated codes start at 35, so the mark is never added to 21, which shares its day words with
  // 53. Code 40 in the plural yields prefix, "days" word and mark, in that order.
  if (showEstimated && f >= 35 && f <= 53)
    result += GetResString(sqeGanttControlDurationFormatEstimatedTimePostfix);
  return result;
}

DurationFormatCode DurationFormatFromUnitText(core::StringView text,
                                              DurationFormatCode defaultFormat) {
  // The unit groups in the order they are tried, with their plain codes.
  struct Group {
    std::initializer_list<core::StringView> Words;
    DurationFormatCode Plain, Elapsed, Estimated, ElapsedEstimated;
  };
  static const Group kGroups[] = {
      {{sqeGanttControlDurationFormatDayExtraShort, sqeGanttControlDurationFormatDay,
        sqeGanttControlDurationFormatDays},
       7,
       8,
       39,
       40},
      {{sqeGanttControlDurationFormatHourExtraShort, sqeGanttControlDurationFormatHourShort,
        sqeGanttControlDurationFormatHoursShort, sqeGanttControlDurationFormatHour,
        sqeGanttControlDurationFormatHours},
       5,
       6,
       37,
       38},
      {{sqeGanttControlDurationFormatWeekExtraShort, sqeGanttControlDurationFormatWeekShort,
        sqeGanttControlDurationFormatWeeksShort, sqeGanttControlDurationFormatWeek,
        sqeGanttControlDurationFormatWeeks},
       9,
       10,
       41,
       42},
      {{sqeGanttControlDurationFormatMonthExtraShort, sqeGanttControlDurationFormatMonthShort,
        sqeGanttControlDurationFormatMonthsShort, sqeGanttControlDurationFormatMonth,
        sqeGanttControlDurationFormatMonths},
       11,
       12,
       43,
       44},
      {{sqeGanttControlDurationFormatMinuteExtraShort, sqeGanttControlDurationFormatMinuteShort,
        sqeGanttControlDurationFormatMinutesShort, sqeGanttControlDurationFormatMinute,
        sqeGanttControlDurationFormatMinutes},
       3,
       4,
       35,
       36},
  };
  const core::String u = platform::text::ToUpper(core::Trim(text));
  const core::String prefix = GetResString(sqeGanttControlDurationFormatElapsedTimePrefix);
  const core::String mark = GetResString(sqeGanttControlDurationFormatEstimatedTimePostfix);
  // Plain words, then elapsed, estimated, and both, each over every group in order.
  for (int kind = 0; kind < 4; ++kind) {
    // The first match wins, so when two groups share a word in some language the earlier group
    // decides.
    for (const Group& group : kGroups) {
      for (core::StringView name : group.Words) {
        core::String word = GetResString(name);
        // Kinds 1 and 3 carry the prefix, kinds 2 and 3 the mark. "emo?" therefore matches only in
        // the last pass, as the month group's 44.
        if (kind == 1 || kind == 3) word = prefix + word;
        if (kind >= 2) word += mark;
        // The word is upper-cased after it is assembled, so the case of the prefix does not matter
        // either.
        if (platform::text::ToUpper(word) != u) continue;
        switch (kind) {
          case 0:
            return group.Plain;
          case 1:
            return group.Elapsed;
          case 2:
            return group.Estimated;
          default:
            return group.ElapsedEstimated;
        }
      }
    }
  }
  return defaultFormat;
}

}  // namespace qv::prj
