// Working-time calendars: the built-in calendars, the day lookup and the calendar queries,
// derived calendars and the walks that meet no working time.
#include <gtest/gtest.h>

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

// Each test gets a model of its own, and the two references point into that model's calendar list
// and its Standard calendar. Members are initialised in the order written, so model has to stay
// ahead of calendars and standard. StandardCalendar() can return null once that calendar has been
// removed, so the last line relies on a new model holding one.
struct CalendarFixture : ::testing::Test {
  std::unique_ptr<GanttControlDataModel> model = test::NewModel();
  GanttControlCalendars& calendars = *model->Calendars();
  GanttControlCalendar& standard = *calendars.StandardCalendar();

  // A calendar whose seven days are all not worked.
  GanttControlCalendar* Idle(core::StringView name) {
    GanttControlCalendar* c = calendars.Append();
    c->SetName(core::String(name));
    // All seven days have to be written out. A calendar with no week days at all counts as worked,
    // so leaving this loop out would give the opposite of an idle calendar.
    for (int d = 1; d <= 7; ++d) {
      GanttControlCalendarWeekDay* day = c->WeekDays()->Append();
      day->SetDayType(static_cast<GanttControlWeekDayType>(d));
      day->SetWorkday(false);
    }
    return c;
  }
  // A dated, non-working exception over [from, to).
  static void AddHoliday(GanttControlCalendar* c, double from, double to) {
    GanttControlCalendarWeekDay* day = c->WeekDays()->Append();
    day->SetDayType(GanttControlWeekDayType::Exception);
    day->SetWorkday(false);
    // The period has to be created before TimePeriod() can be used to set its end, and an
    // exception without a period matches no date. Dates are day numbers, so to = from + 1 takes
    // out exactly one day.
    day->CreateTimePeriod()->SetFromDate(from);
    day->TimePeriod()->SetToDate(to);
  }
};

TEST_F(CalendarFixture, TheListStartsWithStandardAndMakesTheOthers) {
  EXPECT_EQ(calendars.Count(), 1);
  EXPECT_EQ(standard.UID(), 1);
  EXPECT_EQ(standard.Name(), u"Standard");
  EXPECT_EQ(standard.GUID().size(), 36u);
  // Names are matched without regard to case.
  EXPECT_EQ(calendars.GetCalendarByName(u"STANDARD"), &standard);
  EXPECT_EQ(calendars.CreateNightCalendar()->Name(), u"Night Shift");
  // UIDs run on through the list: Standard has 1, the night calendar came second, and this one
  // gets 3.
  EXPECT_EQ(calendars.Create24HoursCalendar()->UID(), 3);

  int made = 0;
  // The handler receives the new Standard calendar and may change it, which is why the name after
  // Reset is Mine. Reset also drops the other two calendars and starts again at UID 1, so the
  // result is read back from the list and not through the fixture's reference.
  calendars.CreateStandardCalendarHandlers().Add(
      [&](GanttControlCalendars*, GanttControlCalendar* c) {
        ++made;
        c->SetName(u"Mine");
      });
  calendars.Reset();
  EXPECT_EQ(made, 1);
  ASSERT_EQ(calendars.Count(), 1);
  EXPECT_EQ(calendars.GetItem(0)->UID(), 1);
  EXPECT_EQ(calendars.GetItem(0)->Name(), u"Mine");

  auto empty = test::NewModel();
  empty->Calendars()->Clear();
  calendars.Assign(empty->Calendars());  // copying an empty list leaves a new Standard
  EXPECT_EQ(calendars.Count(), 1);
  EXPECT_EQ(calendars.GetItem(0)->WeekDays()->Count(), 7);
}

TEST_F(CalendarFixture, StandardAndNightShiftQueries) {
  // Working periods include their start and exclude their end: 8:00 is working time, 12:00 is
  // already the lunch break.
  EXPECT_FALSE(standard.IsWorkTime(Mon(12)));
  EXPECT_TRUE(standard.IsWorkTime(Mon(8)));
  EXPECT_FALSE(standard.IsWorkday(Sat(0)));
  // Going forward from idle time gives the start of the next period. Friday 17:00 is the excluded
  // end of a period, so the walk crosses the weekend to 8:00 on the Monday one week on, which the
  // third argument of Mon selects.
  EXPECT_TRUE(SameMoment(standard.GetNextWorkTime(Mon(12, 30)), Mon(13)));
  EXPECT_TRUE(SameMoment(standard.GetNextWorkTime(Fri(17)), Mon(8, 0, 1)));
  EXPECT_TRUE(SameMoment(standard.GetNextWorkTime(Sat(10)), Mon(8, 0, 1)));
  EXPECT_TRUE(SameMoment(standard.GetNextWorkTime(Mon(6)), Mon(8)));
  // Going back gives the end of a period. Monday 8:00 has no work before it that day, so the
  // answer is Friday 17:00, while 10:00 lies inside a period and is returned as it is.
  EXPECT_TRUE(SameMoment(standard.GetPreviousWorkTime(Mon(8, 0, 1)), Fri(17)));
  EXPECT_TRUE(SameMoment(standard.GetPreviousWorkTime(Mon(12, 30)), Mon(12)));
  EXPECT_TRUE(SameMoment(standard.GetPreviousWorkTime(Mon(10)), Mon(10)));
  EXPECT_TRUE(SameMoment(standard.GetStartWorkTime(Mon(0)), Mon(8)));
  EXPECT_TRUE(SameMoment(standard.GetFinishWorkTime(Mon(0)), Mon(17)));
  EXPECT_EQ(standard.GetStartWorkTime(Sat(0)), kNoDate);
  EXPECT_EQ(standard.GetFinishWorkTime(Sat(0)), kNoDate);

  // The night pattern has its own break, which covers 3:30 and ends at 4:00, and its evening part
  // starts at 23:00. Early Saturday is worked, unlike in Standard.
  GanttControlCalendar* night = calendars.CreateNightCalendar();
  EXPECT_FALSE(night->IsWorkTime(Tue(3, 30)));
  EXPECT_TRUE(SameMoment(night->GetNextWorkTime(Tue(3, 30)), Tue(4)));
  EXPECT_TRUE(SameMoment(night->GetNextWorkTime(Mon(8)), Mon(23)));
  EXPECT_TRUE(night->IsWorkTime(Sat(2)));
}

TEST_F(CalendarFixture, EmptyAndDerivedCalendars) {
  GanttControlCalendar* empty = calendars.Append();
  EXPECT_TRUE(empty->IsWorkday(Sat(0)));
  EXPECT_TRUE(empty->IsWorkTime(Sat(3)));
  // Even though Saturday 3:00 counts as worked here, the day's start is reported as 8:00 and not
  // as midnight.
  EXPECT_TRUE(SameMoment(empty->GetStartWorkTime(Sat(0)), Sat(8)));

  // Derived: its own Saturday rules Saturdays; every other day comes from the base.
  GanttControlCalendar* derived = calendars.Append();
  derived->SetBaseCalendar(&standard);
  EXPECT_EQ(derived->BaseCalendarUID(), standard.UID());
  GanttControlCalendarWeekDay* saturday = derived->WeekDays()->Append();
  saturday->SetDayType(GanttControlWeekDayType::Saturday);
  saturday->SetWorkday(true);
  GanttControlCalendarWeekDayWorkTime* time = saturday->WorkTimes()->Append();
  // Times of day are fractions of a day, so this Saturday is worked from 9:00 to 11:00.
  time->SetFromTime(9.0 / 24);
  time->SetToTime(11.0 / 24);
  EXPECT_TRUE(derived->IsWorkday(Sat(0)));
  EXPECT_TRUE(derived->IsWorkTime(Sat(10)));
  EXPECT_FALSE(derived->IsWorkTime(Mon(12)));
  EXPECT_TRUE(derived->IsWorkTime(Mon(13)));
  EXPECT_TRUE(SameMoment(derived->GetNextWorkTime(Sat(8)), Sat(9)));
  // A walk may change calendars from one day to the next. Friday's end comes from the base and the
  // following start from the derived Saturday. Going back from Monday 8:00 finds Saturday 11:00,
  // where Standard alone would give Friday 17:00.
  EXPECT_TRUE(SameMoment(derived->GetNextWorkTime(Fri(17)), Sat(9)));
  EXPECT_TRUE(SameMoment(derived->GetPreviousWorkTime(Mon(8, 0, 1)), Sat(11)));
  EXPECT_TRUE(SameMoment(derived->GetPreviousWorkTime(Tue(8)), Mon(17)));

  auto other = CreateObject<GanttControlCalendars>(nullptr);
  // The base is cleared first, so that the next check can tell an ignored calendar from a base
  // that was there before.
  derived->SetBaseCalendar(nullptr);
  EXPECT_TRUE(derived->IsBaseCalendar());
  derived->SetBaseCalendar(other->GetItem(0));  // another list's calendar is ignored
  EXPECT_TRUE(derived->IsBaseCalendar());
  derived->SetBaseCalendar(&standard);
  // Removing a calendar also unlinks those derived from it: the base UID becomes -1 and does not
  // go on naming UID 1. This step comes last because it takes away the calendar that standard
  // refers to.
  calendars.Remove(&standard);
  EXPECT_EQ(derived->BaseCalendarUID(), -1);
  EXPECT_TRUE(derived->IsBaseCalendar());
  EXPECT_EQ(calendars.StandardCalendar(), nullptr);
}

TEST_F(CalendarFixture, DatedExceptionsReplaceTheUsualDay) {
  AddHoliday(&standard, Wed(0), Wed(0) + 1);
  EXPECT_FALSE(standard.IsWorkday(Wed(0)));
  EXPECT_FALSE(standard.IsWorkTime(Wed(10)));
  // The exception holds for its dates only, so the same hour one week later is worked as usual.
  EXPECT_TRUE(standard.IsWorkTime(Wed(10, 0, 1)));
  EXPECT_TRUE(SameMoment(standard.GetNextWorkTime(Tue(17)), test::WeekDay(4, 0, 8)));

  // A later week day wins over an earlier one for the same dates: a working exception.
  GanttControlCalendarWeekDay* open = standard.WeekDays()->Append();
  open->SetDayType(GanttControlWeekDayType::Exception);
  open->SetWorkday(true);
  open->CreateTimePeriod()->SetFromDate(Wed(0));
  open->TimePeriod()->SetToDate(Wed(0) + 1);
  GanttControlCalendarWeekDayWorkTime* t = open->WorkTimes()->Append();
  t->SetFromTime(10.0 / 24);
  t->SetToTime(11.0 / 24);
  EXPECT_TRUE(standard.IsWorkTime(Wed(10, 30)));
  EXPECT_FALSE(standard.IsWorkTime(Wed(9)));
  open->DestroyTimePeriod();  // an exception without a period matches no date
  // The earlier holiday decides again. Had the lookup gone back to the usual Wednesday, 10:30
  // would be working time.
  EXPECT_FALSE(standard.IsWorkTime(Wed(10, 30)));
}

TEST_F(CalendarFixture, SortingMarksTheListAndNotifiesOnlyWhenItSorts) {
  GanttControlCalendarWeekDayWorkTimes* times = standard.WeekDays()->GetItem(1)->WorkTimes();
  // The first Monday period moves from 8:00-12:00 to 14:00-15:00, behind the second one, which
  // starts at 13:00.
  times->GetItem(0)->SetFromTime(14.0 / 24);
  times->GetItem(0)->SetToTime(15.0 / 24);
  EXPECT_FALSE(times->IsSorted());
  int events = 0;
  // The handler is added after the two edits above, so the count covers the Sort calls alone.
  model->CalendarChangedHandlers().Add(
      [&](GanttControlDataModel*, GanttControlCalendar*) { ++events; });
  times->Sort();
  EXPECT_TRUE(times->IsSorted());
  EXPECT_EQ(events, 1);
  EXPECT_DOUBLE_EQ(times->GetItem(0)->FromTime(), 13.0 / 24);
  times->Sort();
  EXPECT_EQ(events, 1);
  EXPECT_TRUE(SameMoment(standard.GetStartWorkTime(Mon(0)), Mon(13)));
}

TEST_F(CalendarFixture, WalksWithoutWorkingTimeEndAtOnce) {
  GanttControlCalendar* idle = Idle(u"Idle");
  // A cycle of two derived calendars, and a calendar that is its own base.
  GanttControlCalendar* a = calendars.Append();
  GanttControlCalendar* b = calendars.Append();
  // Linking by UID closes the loop: a names b and b names a, and neither has a week day of its own
  // to stop the search.
  a->SetBaseCalendarUID(b->UID());
  b->SetBaseCalendarUID(a->UID());
  GanttControlCalendar* self = Idle(u"Self");
  self->SetBaseCalendarUID(self->UID());
  // Two years off in the middle of the Standard week.
  AddHoliday(&standard, Mon(0), Mon(0) + 731);

  const GanttControlDuration hour(u"PT1H0M0S");
  // The results are dropped because the point is that each call returns. Following base links
  // without a limit, or stepping day by day until work turns up, would hang the test here.
  for (GanttControlCalendar* c : {idle, a, b, self}) {
    c->IsWorkday(Mon(0));
    c->IsWorkTime(Mon(9));
    c->GetStartWorkTime(Mon(0));
    c->GetFinishWorkTime(Mon(0));
    c->GetNextWorkTime(Mon(9));
    c->GetPreviousWorkTime(Mon(9));
    hour.GetWorkFinish(Mon(9), c, false);
    hour.GetWorkStart(Mon(9), c, false);
  }
  EXPECT_EQ(idle->GetNextWorkTime(Mon(9)), kNoDate);
  EXPECT_EQ(idle->GetPreviousWorkTime(Mon(9)), kNoDate);
  EXPECT_EQ(hour.GetWorkFinish(Mon(9), idle, false), kNoDate);
  EXPECT_EQ(hour.GetWorkStart(Mon(9), idle, false), kNoDate);
  EXPECT_EQ(self->GetNextWorkTime(Mon(9)), kNoDate);
  EXPECT_TRUE(a->IsWorkTime(Sat(3)));  // no week day anywhere in the cycle: worked
  EXPECT_TRUE(SameMoment(a->GetNextWorkTime(Sat(3)), Sat(3)));

  // 731 days are 104 weeks and 3 days, which turns a Monday into a Thursday.
  const double after = Mon(0) + 731;  // a Thursday, two years on
  EXPECT_TRUE(SameMoment(standard.GetNextWorkTime(Mon(9)), after + 8.0 / 24));
  // The walk starts before the break's first working hour, so nothing is used up until Thursday
  // 8:00, and the one hour ends at 9:00.
  EXPECT_TRUE(SameMoment(hour.GetWorkFinish(Mon(0), &standard, false), after + 9.0 / 24));
  // Started inside the first day, that day is worked with the default pattern.
  EXPECT_TRUE(SameMoment(hour.GetWorkFinish(Mon(9), &standard, false), Mon(10)));
  EXPECT_TRUE(SameMoment(standard.GetPreviousWorkTime(after + 1.0 / 24), Fri(17, 0, -1)));
  uint32_t h = 0;
  uint16_t m = 0, s = 0;
  // Of the 732 days in this span only the last one is worked: four hours before lunch and four
  // after it.
  GanttControlDuration::CalculateWorkTime(Mon(0), after + 1, &standard, h, m, s);
  EXPECT_EQ(h, 8u);

  // Walks end at the latest date.
  EXPECT_EQ(standard.GetNextWorkTime(test::Date(9999, 12, 31) + 0.9), kMaxDateTime);
  EXPECT_EQ(hour.GetWorkFinish(test::Date(9999, 12, 31) + 0.9, &standard, false), kMaxDateTime);
}

}  // namespace
}  // namespace qv::prj
