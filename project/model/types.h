// Shared value types of the project engine: date-time constants, the small enumerations
// several element kinds use, the set of assigned values and the same-value test.
#pragma once

#include <bitset>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace qv::prj {

// Date-times are days since 1899-12-30 00:00, the fraction being the time of day.
inline constexpr double kNoDate = -699999;
// 23:59:59.999 as a fraction of a day.
inline constexpr double kEndOfDay = 0.999999988425926;
// 0.1 millisecond.
inline constexpr double kTolerance = 1.0 / 864000000.0;
// 1984-01-01: dates before it always count as working.
inline constexpr double kFirstDate = 30682;
// 9999-12-31 23:59:59.999, the latest date-time.
inline constexpr double kMaxDateTime = 2958465.99999999;
inline constexpr double kLastDate = 2958465;
inline constexpr int64_t kMillisecondsPerDay = 86400000;

// A date-time's day and time of day. The walks over working time step through days on
// one continuous line (the day is the floor), which agrees with the shared date-time
// values from 1899-12-30 on, the only dates the engine works.
inline double DateOf(double dateTime) {
  return std::floor(dateTime);
}
inline double TimeOf(double dateTime) {
  return dateTime - std::floor(dateTime);
}
// A time of day from its parts, as a fraction of a day.
inline double EncodeTime(int hour, int minute, int second) {
  return ((hour * 60.0 + minute) * 60.0 + second) / 86400.0;
}

// The project document's duration-format codes (minutes 3 ... months 12, percent 19,
// none 21, each + 32 when estimated) are plain integers.
using DurationFormatCode = int32_t;

// The days of the week, Sunday first.
enum class Day : uint8_t { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// A set of days, bit 0 Sunday to bit 6 Saturday (the file's integer mask; higher bits are
// ignored when a mask becomes a set).
using Days = uint8_t;
inline Days DaysFromMask(int32_t mask) {
  return static_cast<Days>(mask & 0x7F);
}

enum class GanttControlCalendarMonth : uint8_t {
  January,
  February,
  March,
  April,
  May,
  June,
  July,
  August,
  September,
  October,
  November,
  December
};

enum class GanttControlTaskType : uint8_t { FixedUnits, FixedDuration, FixedWork };
enum class GanttControlTaskEarnedValueMethod : uint8_t { UseComplete, UsePhysicalComplete };
enum class GanttControlBookingType : uint8_t { Committed, Proposed };
enum class GanttControlCostRateTable : uint8_t { A, B, C, D, E };
enum class TimephasedDataUnit : uint8_t { Minutes, Hours, Days, Weeks, Months, Years };

// How a list changed, as its list-changed handlers are told.
enum class CollectionNotification : uint8_t { Added, Removed, Extracted };

// Equal within a relative tolerance: |a - b| <= max(min(|a|, |b|) * 1e-12, 1e-12).
inline bool SameValue(double a, double b) {
  const double epsilon = std::fmax(std::fmin(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
  return a > b ? a - b <= epsilon : b - a <= epsilon;
}

// Which optional fields of an element hold a value: one bit per member of the element's
// own enumeration E with N members. A member outside the enumeration is never set.
template <typename E, size_t N>
class AssignedValueSet {
 public:
  bool Contains(E value) const {
    const auto i = static_cast<size_t>(value);
    return i < N && bits_.test(i);
  }
  void Include(E value) {
    if (const auto i = static_cast<size_t>(value); i < N) bits_.set(i);
  }
  void Exclude(E value) {
    if (const auto i = static_cast<size_t>(value); i < N) bits_.reset(i);
  }
  void Clear() { bits_.reset(); }
  bool Empty() const { return bits_.none(); }
  bool operator==(const AssignedValueSet&) const = default;

 private:
  std::bitset<N> bits_;
};

}  // namespace qv::prj
