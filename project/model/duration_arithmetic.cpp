// Working-time arithmetic of durations on a calendar: the working time between two
// moments and the moment reached by working a duration forwards or backwards. Only time
// inside working periods counts and is consumed; a derived calendar is read through its
// base calendar.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/date_time.h"
#include "project/model/calendars.h"
#include "project/model/duration.h"

namespace qv::prj {

namespace {

constexpr int64_t kArithmeticDayMs = 86400000;
// Ten years: a walk that meets no working time for this long gives up.
constexpr double kArithmeticWalkLimitDays = 3653;

int64_t ArithmeticTimeMs(double timeOfDay) {
  if (!(timeOfDay > 0)) return 0;
  if (!(timeOfDay < 1)) return kArithmeticDayMs;
  return std::clamp<int64_t>(std::llround(timeOfDay * kArithmeticDayMs), 0, kArithmeticDayMs);
}

// A period's end: 0 and the end of the day (within 0.1 ms) are midnight at the end.
int64_t ArithmeticEndMs(double toTime) {
  if (toTime == 0 || std::fabs(toTime - kEndOfDay) <= kTolerance) return kArithmeticDayMs;
  return ArithmeticTimeMs(toTime);
}

// The week day whose periods a day is worked in, or null when the day has no working
// time: GetDay must call it worked and give a week day with at least one period.
const GanttControlCalendarWeekDay* ArithmeticWorkingDay(const GanttControlCalendar* calendar,
                                                        double day, double start, double finish) {
  const GanttControlDayLookup lookup = calendar->WeekDays()->GetDay(day, start, finish);
  if (!lookup.Worked || !lookup.Day || lookup.Day->WorkTimes()->Count() == 0) return nullptr;
  return lookup.Day;
}

struct ArithmeticPeriod {
  int64_t From, To;
};

template <class F>
void ForEachArithmeticPeriod(const GanttControlCalendarWeekDay* day, bool backwards, F&& f) {
  const GanttControlCalendarWeekDayWorkTimes* times = day->WorkTimes();
  const int32_t n = times->Count();
  for (int32_t k = 0; k < n; ++k) {
    const GanttControlCalendarWeekDayWorkTime* t = times->GetItem(backwards ? n - 1 - k : k);
    const ArithmeticPeriod p{ArithmeticTimeMs(t->FromTime()), ArithmeticEndMs(t->ToTime())};
    if (p.To <= p.From) continue;
    if (!f(p)) return;
  }
}

// Working milliseconds within `day` between the times `start` and `finish`.
int64_t ArithmeticDayWorkMs(const GanttControlCalendar* calendar, double day, double start,
                            double finish) {
  const GanttControlCalendarWeekDay* worked = ArithmeticWorkingDay(calendar, day, start, finish);
  if (!worked) return 0;
  const int64_t s = ArithmeticTimeMs(start);
  const int64_t f =
      std::fabs(finish - kEndOfDay) <= kTolerance ? kArithmeticDayMs : ArithmeticTimeMs(finish);
  int64_t total = 0;
  ForEachArithmeticPeriod(worked, false, [&](const ArithmeticPeriod& p) {
    total += std::max<int64_t>(0, std::min(p.To, f) - std::max(p.From, s));
    return true;
  });
  return total;
}

// Whole seconds of a day's working time (its milliseconds dropped, as a time of day).
int64_t ArithmeticDaySeconds(const GanttControlCalendar* calendar, double day, double start,
                             double finish) {
  return ArithmeticDayWorkMs(calendar, day, start, finish) / 1000;
}

// Whole weeks a walk can cross at once: where no dated week day covers a week, every such
// week holds the same working time, that of the undated week days.
class ArithmeticWeeks {
 public:
  explicit ArithmeticWeeks(const GanttControlCalendar* calendar) : calendar_(calendar) {}

  // Consumes whole plain weeks from `day` (whole days in the walk's direction), leaving
  // some work for the day-by-day walk that follows; at most `maxDays` days. Returns the
  // weeks crossed.
  int64_t Skip(double day, bool forward, int64_t& rest, double maxDays) {
    const int64_t plain =
        std::min<int64_t>(calendar_->WeekDays()->PlainDays(day, forward),
                          static_cast<int64_t>(std::max(0.0, std::floor(maxDays))));
    if (plain < 7) return 0;
    if (weekMs_ < 0) {
      weekMs_ = 0;
      for (int d = 0; d < 7; ++d)
        weekMs_ += ArithmeticDayWorkMs(calendar_, forward ? day + d : day - d, 0, kEndOfDay);
    }
    if (weekMs_ == 0) return 0;  // the day walk meets the ten-year limit on its own
    const int64_t weeks = std::min(plain / 7, (rest - 1) / weekMs_);
    if (weeks <= 0) return 0;
    rest -= weeks * weekMs_;
    return weeks;
  }

 private:
  const GanttControlCalendar* calendar_;
  int64_t weekMs_ = -1;
};

double ArithmeticMoment(double day, int64_t ms) {
  if (ms >= kArithmeticDayMs) return day + kEndOfDay;
  return day + static_cast<double>(ms) / static_cast<double>(kArithmeticDayMs);
}

}  // namespace

bool GanttControlDuration::CalculateDayWorkTime(double day, double start, double finish,
                                                const GanttControlCalendar* calendar,
                                                uint16_t& hour, uint16_t& minute,
                                                uint16_t& second) {
  hour = minute = second = 0;
  if (!calendar || !std::isfinite(day)) return false;
  const int64_t ms =
      ArithmeticDayWorkMs(calendar->ArithmeticCalendar(), DateOf(day), start, finish);
  if (ms <= 0) return false;
  if (ms >= kArithmeticDayMs) {
    hour = 24;
    return true;
  }
  const int64_t seconds = ms / 1000;
  hour = static_cast<uint16_t>(seconds / 3600);
  minute = static_cast<uint16_t>((seconds % 3600) / 60);
  second = static_cast<uint16_t>(seconds % 60);
  return true;
}

void GanttControlDuration::CalculateWorkTime(double start, double finish,
                                             const GanttControlCalendar* calendar, uint32_t& hour,
                                             uint16_t& minute, uint16_t& second) {
  hour = 0;
  minute = second = 0;
  if (!calendar || start == finish || !std::isfinite(start) || !std::isfinite(finish)) return;
  if (start > finish) std::swap(start, finish);
  // Days before 1984-01-01 are never worked here, and no day lies after 9999-12-31.
  start = std::max(start, kFirstDate);
  finish = std::min(finish, kMaxDateTime);
  if (start >= finish) return;
  const GanttControlCalendar* c = calendar->ArithmeticCalendar();
  const double firstDay = DateOf(start);
  const double lastDay = DateOf(finish);
  int64_t seconds = 0;
  if (firstDay == lastDay) {
    seconds = ArithmeticDaySeconds(c, firstDay, TimeOf(start), TimeOf(finish));
  } else {
    seconds = ArithmeticDaySeconds(c, firstDay, TimeOf(start), kEndOfDay);
    for (double day = firstDay + 1; day < lastDay; ++day)
      seconds += ArithmeticDaySeconds(c, day, 0, kEndOfDay);
    seconds += ArithmeticDaySeconds(c, lastDay, 0, TimeOf(finish));
  }
  hour = static_cast<uint32_t>(
      std::min<int64_t>(seconds / 3600, std::numeric_limits<uint32_t>::max()));
  minute = static_cast<uint16_t>((seconds % 3600) / 60);
  second = static_cast<uint16_t>(seconds % 60);
}

double GanttControlDuration::GetWorkFinish(double workStart, const GanttControlCalendar* calendar,
                                           bool isElapsed) const {
  if (isElapsed)
    return workStart + static_cast<double>(hour_ / 24) +
           EncodeTime(static_cast<int>(hour_ % 24), minute_, second_);
  if (IsNull()) return workStart;
  int64_t rest = (static_cast<int64_t>(hour_) * 3600 + minute_ * 60 + second_) * 1000;
  if (rest == 0) return workStart;
  if (!calendar || std::isnan(workStart)) return kNoDate;
  if (workStart >= kMaxDateTime) return kMaxDateTime;
  const GanttControlCalendar* c = calendar->ArithmeticCalendar();
  double x = workStart;
  double day = DateOf(workStart);
  double startTime = TimeOf(workStart);
  if (day < kFirstDate) {  // nothing before 1984-01-01 is worked
    day = kFirstDate;
    startTime = 0;
  }
  double lastWorked = day;
  ArithmeticWeeks weeks(c);
  for (;;) {
    if (day > kLastDate) return kMaxDateTime;
    if (startTime == 0) {
      const int64_t skipped = weeks.Skip(day, true, rest, kLastDate + 1 - day);
      if (skipped > 0) {
        day += 7.0 * static_cast<double>(skipped);
        lastWorked = day - 1;
      }
    }
    if (const GanttControlCalendarWeekDay* worked =
            ArithmeticWorkingDay(c, day, startTime, kEndOfDay)) {
      const int64_t e = ArithmeticTimeMs(startTime);
      ForEachArithmeticPeriod(worked, false, [&](const ArithmeticPeriod& p) {
        const int64_t begin = std::max(p.From, e);
        if (begin >= p.To) return true;
        const int64_t used = std::min(p.To - begin, rest);
        rest -= used;
        x = ArithmeticMoment(day, begin + used);
        lastWorked = day;
        return rest > 0;
      });
      if (rest == 0) return x;
    }
    if (day - lastWorked > kArithmeticWalkLimitDays) return kNoDate;
    day += 1;
    startTime = 0;
  }
}

double GanttControlDuration::GetWorkFinish(double workStart, const GanttControlCalendar* calendar,
                                           DurationFormatCode durationFormat) const {
  return GetWorkFinish(workStart, calendar, IsElapsedFormat(durationFormat));
}

double GanttControlDuration::GetWorkStart(double workFinish, const GanttControlCalendar* calendar,
                                          bool isElapsed) const {
  if (isElapsed)
    return workFinish - static_cast<double>(hour_ / 24) -
           EncodeTime(static_cast<int>(hour_ % 24), minute_, second_);
  if (IsNull()) return workFinish;
  int64_t rest = (static_cast<int64_t>(hour_) * 3600 + minute_ * 60 + second_) * 1000;
  if (rest == 0) return workFinish;
  if (!calendar || std::isnan(workFinish)) return kNoDate;
  if (workFinish < kFirstDate) return kFirstDate;
  const GanttControlCalendar* c = calendar->ArithmeticCalendar();
  double x = std::min(workFinish, kMaxDateTime);
  double day = DateOf(x);
  double finishTime = TimeOf(x);
  double lastWorked = day;
  ArithmeticWeeks weeks(c);
  for (;;) {
    if (day < kFirstDate) return kFirstDate;
    if (finishTime >= 1) {
      const int64_t skipped = weeks.Skip(day, false, rest, day - kFirstDate + 1);
      if (skipped > 0) {
        day -= 7.0 * static_cast<double>(skipped);
        lastWorked = day + 1;
      }
    }
    if (const GanttControlCalendarWeekDay* worked = ArithmeticWorkingDay(c, day, 0, finishTime)) {
      const int64_t e = finishTime >= 1 || std::fabs(finishTime - kEndOfDay) <= kTolerance
                            ? kArithmeticDayMs
                            : ArithmeticTimeMs(finishTime);
      ForEachArithmeticPeriod(worked, true, [&](const ArithmeticPeriod& p) {
        const int64_t end = std::min(p.To, e);
        if (end <= p.From) return true;
        const int64_t used = std::min(end - p.From, rest);
        rest -= used;
        x = day + static_cast<double>(end - used) / static_cast<double>(kArithmeticDayMs);
        lastWorked = day;
        return rest > 0;
      });
      if (rest == 0) return x;
    }
    if (lastWorked - day > kArithmeticWalkLimitDays) return kNoDate;
    day -= 1;
    finishTime = 1.0;
  }
}

double GanttControlDuration::GetWorkStart(double workFinish, const GanttControlCalendar* calendar,
                                          DurationFormatCode durationFormat) const {
  return GetWorkStart(workFinish, calendar, IsElapsedFormat(durationFormat));
}

}  // namespace qv::prj
