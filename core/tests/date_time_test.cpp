/*
 * Checks the conversion between calendar fields and day numbers held as doubles, where day 0 is 30
 * December 1899 and the fraction is the time of day. The cases cluster at the edges: dates before
 * day 0, leap years, times just short of midnight and values out of range. The current clock is
 * tested against wide bounds, as its value can't be known.
 */
#include <gtest/gtest.h>

#include "core/date_time.h"

namespace qv::core {
namespace {

// Each row is checked in both directions, so encoding and decoding must agree on the same fields
// and number.
TEST(DateTime, EncodesAndDecodesGregorianDates) {
  struct Case {
    DateTimeParts Parts;
    double Value;
  } cases[] = {
      {{1899, 12, 30, 0, 0, 0, 0}, 0},
      {{1900, 1, 1, 12, 0, 0, 0}, 2.5},
      {{2024, 2, 29, 18, 0, 0, 0}, 45351.75},
      {{1899, 12, 29, 6, 0, 0, 0}, -1.25},  // before day 0 the fraction still runs forward
      {{1, 1, 1, 0, 0, 0, 0}, -693593},
  };
  for (const Case& c : cases) {
    double value = 0;
    ASSERT_TRUE(TryEncodeDateTime(c.Parts, value)) << c.Value;
    EXPECT_DOUBLE_EQ(value, c.Value);
    EXPECT_EQ(DecodeDateTime(c.Value), c.Parts) << c.Value;
  }
  double value = 0;
  // Each entry breaks one field: a leap day in a common year, month 13, day 32, hour 24, year 0
  // and month 0.
  for (const DateTimeParts& bad :
       {DateTimeParts{2023, 2, 29}, DateTimeParts{2024, 13, 1}, DateTimeParts{2024, 1, 32},
        DateTimeParts{2024, 1, 1, 24}, DateTimeParts{0, 1, 1}, DateTimeParts{2024, 0, 1}})
    EXPECT_FALSE(TryEncodeDateTime(bad, value));
  // A time that rounds up to midnight moves to the next day.
  EXPECT_EQ(DecodeDateTime(1.0 - 1e-10), (DateTimeParts{1899, 12, 31, 0, 0, 0, 0}));
  // A number far beyond any calendar date must decode to empty fields.
  EXPECT_EQ(DecodeDateTime(1e300), DateTimeParts{});
}

TEST(DateTime, DaysOfTheWeekAndTheLocalClock) {
  EXPECT_EQ(DayOfWeek(0), 6);        // 30 December 1899, a Saturday
  // The fraction must not round the day up: 30682.9 is still day 30682.
  EXPECT_EQ(DayOfWeek(30682.9), 0);  // 1 January 1984, a Sunday
  EXPECT_EQ(DayOfWeek(45292), 1);    // 1 January 2024, a Monday
  EXPECT_EQ(DayOfWeek(-1.25), 5);    // 29 December 1899, a Friday
  EXPECT_EQ(DayOfWeek(2958465), 5);  // 31 December 9999, a Friday
  double from = 0, to = 0;
  ASSERT_TRUE(TryEncodeDateTime({2020, 1, 1}, from));
  ASSERT_TRUE(TryEncodeDateTime({2200, 1, 1}, to));
  const double now = DateTimeNow();
  EXPECT_GT(now, from);
  EXPECT_LT(now, to);
}

TEST(DateTime, DaysAndTimes) {
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(2024, 3, 5), 45356);
  EXPECT_EQ(EncodeDate(100, 1, 1), -657434);
  // The failure result equals the number of 30 December 1899, so the value alone can't tell the
  // two apart.
  EXPECT_EQ(EncodeDate(2023, 2, 29), 0);  // no such day
  int32_t y = 0, m = 0, d = 0;
  DecodeDate(-1.25, y, m, d);  // a day before 1899-12-30, at 06:00
  // Packing the fields into one decimal number lets a single comparison cover all three.
  EXPECT_EQ(y * 10000 + m * 100 + d, 18991229);
  // Under a millisecond before midnight on the last day of year 9999; the date must not move on.
  DecodeDate(2958465.99999999, y, m, d);
  EXPECT_EQ(y * 10000 + m * 100 + d, 99991231);
  int32_t h = 0, n = 0, s2 = 0, ms = 0;
  DecodeTime(EncodeDate(2024, 1, 1) + EncodeTime(13, 45, 30, 250), h, n, s2, ms);
  EXPECT_EQ(h * 10000000 + n * 100000 + s2 * 1000 + ms, 134530250);
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
}

}  // namespace
}  // namespace qv::core
