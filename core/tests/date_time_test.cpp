#include <gtest/gtest.h>

#include "core/date_time.h"

namespace qv::core {
namespace {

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
  for (const DateTimeParts& bad :
       {DateTimeParts{2023, 2, 29}, DateTimeParts{2024, 13, 1}, DateTimeParts{2024, 1, 32},
        DateTimeParts{2024, 1, 1, 24}, DateTimeParts{0, 1, 1}, DateTimeParts{2024, 0, 1}})
    EXPECT_FALSE(TryEncodeDateTime(bad, value));
  // A time that rounds up to midnight moves to the next day.
  EXPECT_EQ(DecodeDateTime(1.0 - 1e-10), (DateTimeParts{1899, 12, 31, 0, 0, 0, 0}));
  EXPECT_EQ(DecodeDateTime(1e300), DateTimeParts{});
}

TEST(DateTime, DaysOfTheWeekAndTheLocalClock) {
  EXPECT_EQ(DayOfWeek(0), 6);        // 30 December 1899, a Saturday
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

}  // namespace
}  // namespace qv::core
