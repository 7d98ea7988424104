// Shared helpers of the project engine tests: moments on a known week, a control with an
// editable switch, and counters of the data model's events.
#pragma once

#include <cstdint>
#include <memory>

#include "core/date_time.h"
#include "project/model/calendars.h"
#include "project/model/data_model.h"
#include "project/model/gantt_control_base.h"

namespace qv::prj::test {

// 2024-01-01 is a Monday: Monday(0, 8) is Monday 08:00 of that week, Monday(1, 8) a week
// later.
inline double Date(int year, int month, int day) {
  double value = 0;
  core::TryEncodeDateTime({year, month, day}, value);
  return value;
}
inline double Moment(int year, int month, int day, int hour = 0, int minute = 0) {
  return Date(year, month, day) + EncodeTime(hour, minute, 0);
}
inline double WeekDay(int dayOfWeek, int week, int hour, int minute = 0) {
  // dayOfWeek: 1 Monday ... 7 Sunday
  return Date(2024, 1, 1) + (dayOfWeek - 1) + 7 * week + EncodeTime(hour, minute, 0);
}
inline double Mon(int hour, int minute = 0, int week = 0) {
  return WeekDay(1, week, hour, minute);
}
inline double Tue(int hour, int minute = 0, int week = 0) {
  return WeekDay(2, week, hour, minute);
}
inline double Wed(int hour, int minute = 0, int week = 0) {
  return WeekDay(3, week, hour, minute);
}
inline double Fri(int hour, int minute = 0, int week = 0) {
  return WeekDay(5, week, hour, minute);
}
inline double Sat(int hour, int minute = 0, int week = 0) {
  return WeekDay(6, week, hour, minute);
}

// Equal to the millisecond.
inline bool SameMoment(double a, double b) {
  return std::llround(a * 86400000.0) == std::llround(b * 86400000.0);
}

inline std::unique_ptr<GanttControlDataModel> NewModel() {
  return CreateObject<GanttControlDataModel>();
}

// The model's Standard calendar.
inline GanttControlCalendar* Standard(GanttControlDataModel& model) {
  return model.Calendars()->StandardCalendar();
}

}  // namespace qv::prj::test
