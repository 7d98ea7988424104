// Working-time arithmetic of durations: time between moments, forward and backward walks,
// counting and consuming only time inside working periods.
#include <gtest/gtest.h>

#include <random>

#include "project/model/calendars.h"
#include "project/model/data_model.h"
#include "project/model/duration.h"
#include "project_test_support.h"

namespace qv::prj {
namespace {

using test::Fri;
using test::Mon;
using test::SameMoment;
using test::Sat;
using test::Tue;
using test::Wed;

int64_t WorkSeconds(double start, double finish, const GanttControlCalendar* calendar) {
  uint32_t h = 0;
  uint16_t m = 0, s = 0;
  GanttControlDuration::CalculateWorkTime(start, finish, calendar, h, m, s);
  return static_cast<int64_t>(h) * 3600 + m * 60 + s;
}

struct WorkTimeFixture : ::testing::Test {
  std::unique_ptr<GanttControlDataModel> model = test::NewModel();
  GanttControlCalendar& standard = *test::Standard(*model);
};

TEST_F(WorkTimeFixture, WorkingTimeBetweenMomentsCountsOnlyWorkingPeriods) {
  struct Case {
    double Start, Finish;
    int64_t Hours, Minutes;
  };
  const Case cases[] = {
      {Mon(8), Mon(17), 8, 0},
      {Mon(10), Tue(10), 8, 0},
      {Fri(8), Mon(9, 0, 1), 9, 0},
      {Mon(7), Mon(9), 1, 0},
      {Mon(0), Mon(9), 1, 0},
      {Mon(0), Mon(8), 0, 0},
      {Mon(12, 30), Mon(12, 45), 0, 0},
      {Mon(7), Mon(18), 8, 0},
      {Mon(17), Tue(8), 0, 0},
      {Mon(11, 30), Mon(13, 15), 0, 45},
      {Mon(8), Mon(8), 0, 0},
      {Fri(16), Mon(9, 0, 1), 2, 0},  // the whole weekend between adds nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Start);
    EXPECT_EQ(WorkSeconds(c.Start, c.Finish, &standard), c.Hours * 3600 + c.Minutes * 60);
    EXPECT_EQ(WorkSeconds(c.Finish, c.Start, &standard), c.Hours * 3600 + c.Minutes * 60);
  }
  EXPECT_EQ(GanttControlDuration(Tue(10), Mon(10), &standard, false).Duration(), u"-PT8H0M0S");
  EXPECT_EQ(GanttControlDuration(Mon(10), Tue(10), &standard, 7).Duration(), u"PT8H0M0S");

  GanttControlCalendar* allDay = model->Calendars()->Create24HoursCalendar();
  uint16_t h = 0, m = 0, s = 0;
  EXPECT_TRUE(GanttControlDuration::CalculateDayWorkTime(Sat(0), 0, kEndOfDay, allDay, h, m, s));
  EXPECT_EQ(h * 10000 + m * 100 + s, 240000);
  EXPECT_EQ(WorkSeconds(Mon(0), Mon(0, 0, 1), allDay), 7 * 24 * 3600);
  EXPECT_FALSE(
      GanttControlDuration::CalculateDayWorkTime(Sat(0), 0, kEndOfDay, &standard, h, m, s));
}

TEST_F(WorkTimeFixture, WorkingForwardsAndBackwards) {
  struct Case {
    const char16_t* Duration;
    bool Elapsed;
    bool Forward;
    double From, Expected;
  };
  const Case cases[] = {
      {u"PT8H0M0S", false, true, Mon(8), Mon(17)},
      {u"PT16H0M0S", false, true, Fri(8), Mon(17, 0, 1)},
      {u"PT24H0M0S", true, true, Fri(8), Sat(8)},
      {u"PT2H0M0S", false, true, Mon(6), Mon(10)},
      {u"PT4H0M0S", false, true, Mon(8), Mon(12)},  // the end of a period, not the next start
      {u"PT0H30M0S", false, true, Mon(12, 15), Mon(13, 30)},
      {u"PT12H0M0S", false, false, Tue(12), Mon(8)},
      {u"PT8H0M0S", false, false, Tue(8), Mon(8)},
      {u"PT4H0M0S", false, false, Mon(17), Mon(13)},
      // Ending inside a day that is not worked, that day is worked with the default pattern.
      {u"PT1H0M0S", false, false, Sat(10), Sat(9)},
      {u"PT1H0M0S", false, false, test::WeekDay(7, 0, 0), Fri(16)},
      {u"PT25H0M0S", true, false, Tue(9), Mon(8)},
      {u"PT0H0M0S", false, true, Sat(3), Sat(3)},
      {u"", false, true, Sat(3), Sat(3)},
      {u"", false, false, Sat(3), Sat(3)},
      {u"-PT8H0M0S", false, true, Mon(8), Mon(17)},  // the arithmetic reads magnitudes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(core::U8(c.Duration));
    const GanttControlDuration d(c.Duration);
    const double got = c.Forward ? d.GetWorkFinish(c.From, &standard, c.Elapsed)
                                 : d.GetWorkStart(c.From, &standard, c.Elapsed);
    EXPECT_TRUE(SameMoment(got, c.Expected)) << got << " vs " << c.Expected;
  }
  const GanttControlDuration day(u"PT8H0M0S");
  EXPECT_TRUE(SameMoment(day.GetWorkFinish(Fri(8), &standard, 8), Fri(16)));  // elapsed code
  // A walk back past 1984-01-01 answers that date.
  EXPECT_EQ(GanttControlDuration(u"PT100H0M0S")
                .GetWorkStart(test::Moment(1984, 1, 3, 9), &standard, false),
            kFirstDate);
  // The 24 Hours calendar ends a day's work at the end of that day.
  GanttControlCalendar* allDay = model->Calendars()->Create24HoursCalendar();
  EXPECT_TRUE(SameMoment(GanttControlDuration(u"PT48H0M0S").GetWorkFinish(Mon(0), allDay, false),
                         Tue(0) + kEndOfDay));
}

TEST_F(WorkTimeFixture, ExceptionsAndDerivedCalendars) {
  GanttControlCalendarWeekDay* holiday = standard.WeekDays()->Append();
  holiday->SetDayType(GanttControlWeekDayType::Exception);
  holiday->SetWorkday(false);
  holiday->CreateTimePeriod()->SetFromDate(Wed(0));
  holiday->TimePeriod()->SetToDate(Wed(0) + 1);
  const GanttControlDuration day(u"PT8H0M0S");
  // From midnight the holiday is skipped; started inside it, it is worked with the
  // default pattern.
  EXPECT_TRUE(SameMoment(day.GetWorkFinish(Wed(0), &standard, false), test::WeekDay(4, 0, 17)));
  EXPECT_TRUE(SameMoment(day.GetWorkFinish(Wed(10), &standard, false), test::WeekDay(4, 0, 10)));
  EXPECT_EQ(WorkSeconds(Wed(0), Wed(0) + 1, &standard), 0);

  // A derived calendar's own week days do not enter the arithmetic: its base's do.
  GanttControlCalendar* derived = model->Calendars()->Append();
  GanttControlCalendarWeekDay* saturday = derived->WeekDays()->Append();
  saturday->SetDayType(GanttControlWeekDayType::Saturday);
  saturday->SetWorkday(true);
  saturday->WorkTimes()->Append();  // all day
  derived->SetBaseCalendar(&standard);
  EXPECT_TRUE(derived->IsWorkTime(Sat(10)));
  EXPECT_EQ(WorkSeconds(Sat(0), Sat(0) + 1, derived), 0);
  EXPECT_TRUE(SameMoment(day.GetWorkFinish(Fri(8), derived, false), Fri(17)));
  derived->SetBaseCalendar(nullptr);
  EXPECT_EQ(WorkSeconds(Sat(0), Sat(0) + 1, derived), 24 * 3600);
  // A calendar without week days works no date in the arithmetic.
  GanttControlCalendar* empty = model->Calendars()->Append();
  EXPECT_EQ(WorkSeconds(Mon(0), Mon(0, 0, 1), empty), 0);
}

// Working the time found between two moments from the first one reaches a moment no
// later than the second, with the same working time before it; and the working time
// never shrinks as the range grows. (Moments inside days that are not worked are left
// out: such a day counts with the default pattern when a range starts or ends in it.)
TEST_F(WorkTimeFixture, TheWalksAndTheCountAgree) {
  GanttControlCalendar* night = model->Calendars()->CreateNightCalendar();
  std::mt19937 random(20240101);
  std::uniform_real_distribution<double> offset(0, 20);
  for (const GanttControlCalendar* calendar : {static_cast<const GanttControlCalendar*>(&standard),
                                               static_cast<const GanttControlCalendar*>(night)}) {
    for (int i = 0; i < 300; ++i) {
      // Whole minutes, so the moments are exact to the millisecond.
      const double start = Mon(0) + std::round(offset(random) * 1440) / 1440;
      const double finish = start + std::round(offset(random) * 1440) / 1440;
      const double further = finish + std::round(offset(random) * 144) / 1440;
      if (!calendar->IsWorkday(start) || !calendar->IsWorkday(finish) ||
          !calendar->IsWorkday(further))
        continue;
      const int64_t seconds = WorkSeconds(start, finish, calendar);
      ASSERT_LE(seconds, WorkSeconds(start, further, calendar));
      if (seconds == 0) continue;
      const GanttControlDuration d(5, static_cast<double>(seconds) / 3600);
      const double reached = d.GetWorkFinish(start, calendar, false);
      ASSERT_LE(std::llround(reached * 86400000), std::llround(finish * 86400000));
      ASSERT_EQ(WorkSeconds(start, reached, calendar), seconds);
      const double back = d.GetWorkStart(finish, calendar, false);
      ASSERT_GE(std::llround(back * 86400000), std::llround(start * 86400000));
      ASSERT_EQ(WorkSeconds(back, finish, calendar), seconds);
    }
  }
}

// Long walks cross plain weeks at once; they must land where working day by day would,
// around dated exceptions too.
TEST_F(WorkTimeFixture, LongWalksAgreeWithTheCount) {
  for (int i = 0; i < 12; ++i) {
    GanttControlCalendarWeekDay* holiday = standard.WeekDays()->Append();
    holiday->SetDayType(GanttControlWeekDayType::Exception);
    holiday->SetWorkday(false);
    holiday->CreateTimePeriod()->SetFromDate(Mon(0) + 45 * i + 2);
    holiday->TimePeriod()->SetToDate(Mon(0) + 45 * i + 5);
  }
  std::mt19937 random(7);
  for (int i = 0; i < 200; ++i) {
    const double start = Mon(0) + static_cast<double>(random() % 400) + (random() % 2 ? 0 : 0.5);
    const GanttControlDuration d(5, 1 + static_cast<double>(random() % 8000));
    const int64_t seconds = d.TotalSeconds();
    const double finish = d.GetWorkFinish(start, &standard, false);
    ASSERT_EQ(WorkSeconds(start, finish, &standard), seconds) << start << " " << seconds;
    const double back = d.GetWorkStart(finish, &standard, false);
    ASSERT_EQ(WorkSeconds(back, finish, &standard), seconds);
    ASSERT_LE(back, finish);
  }
}

}  // namespace
}  // namespace qv::prj
