// Durations in the project document's notation ("PT8H0M0S"), the duration-format codes
// with their unit words, and the working-time arithmetic of a duration on a calendar.
#pragma once

#include <cstdint>

#include "core/strings.h"
#include "project/model/types.h"

namespace qv::prj {

class GanttControlCalendar;

// One working day of 8 hours: what a task that needs a duration and has none gets.
inline constexpr core::StringView kDefaultDurationText = u"PT8H0M0S";

// A duration: whole hours (not folded into days), minutes and seconds as magnitudes,
// the sign only in the text. The null duration has an empty text.
class GanttControlDuration {
 public:
  GanttControlDuration() = default;
  // Reads a duration text; blanks around it are ignored and an empty text is the null
  // duration. Throws GanttControlException "'<text>' is invalid duration".
  explicit GanttControlDuration(core::StringView duration);
  // The duration from `start` to `finish`: clock time when elapsed, else the working
  // time on `calendar`. Negative when `start` is after `finish`.
  GanttControlDuration(double start, double finish, const GanttControlCalendar* calendar,
                       bool isElapsed);
  GanttControlDuration(double start, double finish, const GanttControlCalendar* calendar,
                       DurationFormatCode durationFormat);
  // `value` units of a duration format. Throws "Invalid duration format" for a code that
  // is not a time unit, and "'<value>' is invalid duration" when the hours do not fit.
  GanttControlDuration(DurationFormatCode durationFormat, double value);

  // Reads the text's numbers; false (nothing changed) when it is not a duration text.
  static bool Decode(core::StringView duration, uint32_t& hour, uint16_t& minute, uint16_t& second,
                     bool& isNegative);

  const core::String& Duration() const { return duration_; }
  uint32_t Hour() const { return hour_; }
  uint16_t Minute() const { return minute_; }
  uint16_t Second() const { return second_; }
  bool IsNull() const { return duration_.empty(); }
  bool IsNegative() const { return !IsNull() && duration_[0] == u'-'; }
  bool IsZero() const { return !IsNull() && hour_ == 0 && minute_ == 0 && second_ == 0; }
  // Hours x 3,600 + minutes x 60 + seconds, negated when negative.
  int64_t TotalSeconds() const;

  static bool IsElapsedFormat(DurationFormatCode durationFormat);
  // The text's length in units of the format (days of 8 hours, weeks of 40, months of
  // 160; elapsed days of 24 hours, weeks of 7 days, months of 30 days).
  static double GetDurationValue(core::StringView duration, DurationFormatCode durationFormat);
  // The unit word shown after a number: "day"/"days", with "e" in front for elapsed
  // formats and "?" after it for estimated ones when `showEstimated`.
  static core::String GetDurationMeasurementUnit(DurationFormatCode durationFormat, bool plural,
                                                 bool showEstimated);

  // Working time on `calendar` within `day` between the times of day `start` <= `finish`;
  // false when there is none.
  static bool CalculateDayWorkTime(double day, double start, double finish,
                                   const GanttControlCalendar* calendar, uint16_t& hour,
                                   uint16_t& minute, uint16_t& second);
  // Working time on `calendar` between two moments given in either order.
  static void CalculateWorkTime(double start, double finish, const GanttControlCalendar* calendar,
                                uint32_t& hour, uint16_t& minute, uint16_t& second);

  // The moment reached by working this duration from `workStart`; NoDate when ten years
  // pass without working time, the latest date-time when the walk passes 9999-12-31.
  double GetWorkFinish(double workStart, const GanttControlCalendar* calendar,
                       bool isElapsed) const;
  double GetWorkFinish(double workStart, const GanttControlCalendar* calendar,
                       DurationFormatCode durationFormat) const;
  // The moment from which working this duration ends at `workFinish`; 1984-01-01 when the
  // walk passes it, NoDate when ten years pass without working time.
  double GetWorkStart(double workFinish, const GanttControlCalendar* calendar,
                      bool isElapsed) const;
  double GetWorkStart(double workFinish, const GanttControlCalendar* calendar,
                      DurationFormatCode durationFormat) const;

 private:
  void SetFromNumbers(uint64_t hours, uint64_t minutes, uint64_t seconds, bool negative);

  core::String duration_;
  uint32_t hour_ = 0;
  uint16_t minute_ = 0;
  uint16_t second_ = 0;
};

// The duration-format code a unit word names ("days" 7, "ehrs" 6, "wk?" 41, "emo?" 44),
// compared upper-cased in the user's locale with the current unit texts; `defaultFormat`
// for any other word.
DurationFormatCode DurationFormatFromUnitText(core::StringView text,
                                              DurationFormatCode defaultFormat);

}  // namespace qv::prj
