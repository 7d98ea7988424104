// Recurrence patterns: the stated cases, validation, descriptions, patterns against
// python3-dateutil's rrule and hostile records.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>

#include "calendar/tests/calendar_fixtures.h"
#include "calendar/time/scheduler_exception.h"
#include "platform/text/date_format.h"
#include "tests/support/peers.h"

namespace qv::cal {
namespace {

using test::Date;

// One row of pattern settings for the tables below. The tests fill it by position, so the order of
// the fields is fixed: {qcreWeekly, qcdtDay, 1, 2, 1, kMon | kFri} sets Periodicity to 2 and
// OccurDays to the mask, and leaves Count and Finish at their defaults. An empty {} is a daily
// pattern without an end.
struct Pattern {
  Recurrence Kind = Recurrence::qcreDaily;
  DayType Type = DayType::qcdtEveryDay;
  // For qcdtDay this is the day of the month. For the weekday types it is the place within the
  // month, where 5 stands for the last one: {qcreMonthly, qcdtFriday, 5, 1} is the last Friday,
  // even in a month with only four.
  int DayNumber = 1;
  // Counts days, weeks or months, but in a yearly pattern it holds the month: {qcreYearly,
  // qcdtDay, 25, 12} is 25 December. The interval in years is then YearPeriodicity.
  int Periodicity = 1;
  int YearPeriodicity = 1;
  Days OccurDays = 0;
  // -1 means no end and a positive value a number of occurrences. Rows with a finish date pass 0
  // here, so that the date ends the series.
  int Count = -1;
  // Negative means unset; MakePattern then leaves the finish of the series alone.
  double Finish = -1;
};

// One bit a day with Sunday lowest, so days combine with OR: kMon | kFri is 34 and 127 is the
// whole week.
constexpr Days kSun = 1, kMon = 2, kTue = 4, kWed = 8, kThu = 16, kFri = 32, kSat = 64;

class RecurrenceTest : public ::testing::Test {
 protected:
  // Weekly patterns with an interval above 1 depend on where a week begins, so the first day is
  // pinned to Sunday instead of following the machine's setting.
  void SetUp() override { GetDateTimeHelper().SetStartOfWeekOption(StartOfWeekOption::swSunday); }
  // The helper outlives the fixture, and MatchesDateutilRrule changes the option row by row.
  // Resetting it here also covers a test that leaves early through an ASSERT.
  void TearDown() override {
    GetDateTimeHelper().SetStartOfWeekOption(StartOfWeekOption::swSystem);
  }

  // Posts a new event in storage_ that carries the pattern. The event's own finish is the end of
  // one occurrence, start + duration, whereas the finish in RecurrenceInfo ends the whole series.
  // The event stays with the storage, so callers don't delete the pointer.
  SchedulerEvent* MakePattern(double start, double duration, const Pattern& p) {
    SchedulerEvent* e = storage_.createEvent();
    e->SetStart(start);
    e->SetFinish(start + duration);
    e->SetEventType(EventType::etPattern);
    auto& r = e->RecurrenceInfo();
    r.SetRecurrence(p.Kind);
    r.SetDayType(p.Type);
    r.SetDayNumber(p.DayNumber);
    r.SetPeriodicity(p.Periodicity);
    r.SetYearPeriodicity(p.YearPeriodicity);
    r.SetOccurDays(p.OccurDays);
    r.SetCount(p.Count);
    if (p.Finish >= 0) r.SetFinish(p.Finish);
    e->Post();
    return e;
  }

  // Occurrence days (and indexes) of the event in a range.
  static std::vector<std::pair<int, int>> Walk(SchedulerEvent* e, double from, double to,
                                               size_t limit = 100000) {
    // The limit is tested before the calculator is advanced, so an endless pattern stops after
    // limit entries. The first member of a pair is the start cut to its day: 6 March 2024 at 9:00
    // is 45357.375 and gives 45357.
    std::vector<std::pair<int, int>> out;
    auto calc = OccurrenceCalculator::Create(*e, from, to);
    while (out.size() < limit && calc->GetNextOccurrence())
      out.emplace_back(int(std::trunc(calc->OccurrenceStart())), calc->Index());
    return out;
  }

  static std::vector<int> DaysOf(const std::vector<std::pair<int, int>>& walk) {
    std::vector<int> d;
    for (auto& w : walk) d.push_back(w.first);
    return d;
  }

  SchedulerStorage storage_;
};

int D(int y, int m, int d) {
  return int(core::EncodeDate(y, m, d));
}

// The weekly rows show how the first period is chosen. From Wednesday 6 March 2024, Monday the 4th
// has passed but Friday the 8th is still in the week, so weeks are counted from there and the next
// pair is 18 and 22 March. With Monday alone nothing is left in that week, so the series begins on
// the 11th, not the 18th.
TEST_F(RecurrenceTest, StatedCases) {
  // Days that a month lacks move to its last day: day 31 gives 29 February and 30 April 2024, and
  // a yearly 29 February becomes the 28th in 2025 to 2027 and the 29th again in 2028.
  struct Case {
    const char* Name;
    double Start;
    Pattern P;
    std::vector<int> First;
  } cases[] = {
      {"every 2 weeks Mon and Fri from a Wednesday",
       Date(2024, 3, 6, 9),
       {Recurrence::qcreWeekly, DayType::qcdtDay, 1, 2, 1, kMon | kFri},
       {D(2024, 3, 8), D(2024, 3, 18), D(2024, 3, 22)}},
      {"every 2 weeks Monday from a Wednesday",
       Date(2024, 3, 6, 9),
       {Recurrence::qcreWeekly, DayType::qcdtDay, 1, 2, 1, kMon},
       {D(2024, 3, 11), D(2024, 3, 25)}},
      {"day 31 of every month",
       Date(2024, 1, 31, 9),
       {Recurrence::qcreMonthly, DayType::qcdtDay, 31, 1},
       {D(2024, 1, 31), D(2024, 2, 29), D(2024, 3, 31), D(2024, 4, 30)}},
      {"last Friday of every month",
       Date(2024, 1, 1, 9),
       {Recurrence::qcreMonthly, DayType::qcdtFriday, 5, 1},
       {D(2024, 1, 26), D(2024, 2, 23), D(2024, 3, 29), D(2024, 4, 26), D(2024, 5, 31)}},
      {"second weekday of every 3 months",
       Date(2024, 1, 1, 9),
       {Recurrence::qcreMonthly, DayType::qcdtWeekDay, 2, 3},
       {D(2024, 1, 2), D(2024, 4, 2), D(2024, 7, 2), D(2024, 10, 2)}},
      {"29 February every year",
       Date(2024, 2, 29, 9),
       {Recurrence::qcreYearly, DayType::qcdtDay, 29, 2},
       {D(2024, 2, 29), D(2025, 2, 28), D(2026, 2, 28), D(2027, 2, 28), D(2028, 2, 29)}},
      {"yearly day before the start",
       Date(2024, 6, 1, 9),
       {Recurrence::qcreYearly, DayType::qcdtDay, 15, 3},
       {D(2025, 3, 15), D(2026, 3, 15)}},
      {"every weekday from a Saturday",
       Date(2024, 3, 9, 9),
       {Recurrence::qcreDaily, DayType::qcdtWeekDay, 1, 1},
       {D(2024, 3, 11), D(2024, 3, 12)}},
      {"ends at the finish day whatever the time",
       Date(2024, 6, 10, 23),
       {Recurrence::qcreDaily, DayType::qcdtEveryDay, 1, 10, 1, 0, 0, Date(2024, 6, 30)},
       {D(2024, 6, 10), D(2024, 6, 20), D(2024, 6, 30)}},
  };
  for (const auto& c : cases) {
    SchedulerEvent* e = MakePattern(c.Start, 1.0 / 24, c.P);
    // 2000 days reach past the fourth anniversary that the 29 February row needs. The walk stops
    // at the length of First, so this compares the leading days and says nothing about where a
    // series ends.
    auto days = DaysOf(Walk(e, c.Start, c.Start + 2000, c.First.size()));
    EXPECT_EQ(days, c.First) << c.Name;
  }
  // The finish ends the series.
  SchedulerEvent* e = MakePattern(Date(2024, 6, 10, 23), 1.0 / 24, cases[8].P);
  // Row 8 is walked again without a short limit to show that nothing follows. Its occurrences
  // start at 23:00 every 10 days; the one on 30 June starts after the finish value of 30 June 0:00
  // and still counts, which makes 3. A row inserted above it would shift the index.
  EXPECT_EQ(Walk(e, Date(2024, 6, 1), Date(2024, 12, 31)).size(), 3u);
}

// Count runs from the start of the series, not from the range. Three daily occurrences from 1
// January fall on the 1st, 2nd and 3rd; a range from the 3rd sees one of them, with index 2 since
// indexes begin at 0.
TEST_F(RecurrenceTest, CountCountsOccurrencesBeforeTheRange) {
  SchedulerEvent* e = MakePattern(Date(2024, 1, 1, 9), 1.0 / 24,
                                  {Recurrence::qcreDaily, DayType::qcdtEveryDay, 1, 1, 1, 0, 3});
  auto walk = Walk(e, Date(2024, 1, 3), Date(2024, 2, 1));
  ASSERT_EQ(walk.size(), 1u);
  EXPECT_EQ(walk[0].first, D(2024, 1, 3));
  EXPECT_EQ(walk[0].second, 2);
  // The end date is the day of the last occurrence without its time: 3 January 0:00, not 9:00.
  EXPECT_EQ(e->RecurrenceInfo().GetEndDate(), Date(2024, 1, 3));
  SchedulerEvent* endless = MakePattern(Date(2024, 1, 1, 9), 1.0 / 24, {});
  // An endless pattern reports kNullDate, so a caller has to test for it before treating the
  // result as a day.
  EXPECT_EQ(endless->RecurrenceInfo().GetEndDate(), kNullDate);
  EXPECT_TRUE(endless->RecurrenceInfo().IsInfinity());
}

// The status tells rules that can't run from rules that run with an adjustment. Day 31 of every
// month is usable, with the last day standing in where needed, while day 32 and 30 February are
// refused. The duration is measured against the interval: 3 days every 2 days would overlap the
// next occurrence, 3 days every month don't.
TEST_F(RecurrenceTest, ValidStatusTable) {
  struct Case {
    const char* Name;
    double Duration;
    Pattern P;
    RecurrenceValidStatus Status;
  } cases[] = {
      {"every day", 1.0 / 24, {}, RecurrenceValidStatus::rvsValid},
      {"period 0",
       1.0 / 24,
       {Recurrence::qcreDaily, DayType::qcdtEveryDay, 1, 0},
       RecurrenceValidStatus::rvsInvalidPattern},
      {"weekly without days",
       1.0 / 24,
       {Recurrence::qcreWeekly, DayType::qcdtDay, 1, 1},
       RecurrenceValidStatus::rvsInvalidPattern},
      {"day 31",
       1.0 / 24,
       {Recurrence::qcreMonthly, DayType::qcdtDay, 31, 1},
       RecurrenceValidStatus::rvsReplaceOccurrenceDate},
      {"day 32",
       1.0 / 24,
       {Recurrence::qcreMonthly, DayType::qcdtDay, 32, 1},
       RecurrenceValidStatus::rvsInvalidPattern},
      {"3 days every 2 days",
       3,
       {Recurrence::qcreDaily, DayType::qcdtEveryDay, 1, 2},
       RecurrenceValidStatus::rvsInvalidDuration},
      {"3 days monthly",
       3,
       {Recurrence::qcreMonthly, DayType::qcdtDay, 5, 1},
       RecurrenceValidStatus::rvsValid},
      {"30 February",
       1.0 / 24,
       {Recurrence::qcreYearly, DayType::qcdtDay, 30, 2},
       RecurrenceValidStatus::rvsInvalidPattern},
      {"month 13",
       1.0 / 24,
       {Recurrence::qcreYearly, DayType::qcdtMonday, 1, 13},
       RecurrenceValidStatus::rvsInvalidPattern},
  };
  for (const auto& c : cases) {
    SchedulerEvent* e = MakePattern(Date(2024, 1, 5, 9), c.Duration, c.P);
    EXPECT_EQ(e->RecurrenceInfo().GetValidStatus(), c.Status) << c.Name;
  }
  // An event that isn't a pattern has no rule to break and reports valid.
  SchedulerEvent* plain = test::AddEvent(storage_, Date(2024, 1, 5, 9), Date(2024, 1, 5, 10));
  EXPECT_EQ(plain->RecurrenceInfo().GetValidStatus(), RecurrenceValidStatus::rvsValid);
  SchedulerEvent* bad =
      MakePattern(Date(2024, 1, 5, 9), 0.04, {Recurrence::qcreWeekly, DayType::qcdtDay, 1, 1});
  // GetValidStatus reports a broken rule as a value, whereas Validate throws for it. The rule here
  // is weekly with no day chosen.
  EXPECT_THROW(bad->RecurrenceInfo().Validate(), SchedulerException);
}

TEST_F(RecurrenceTest, DescriptionsOfPatterns) {
  // Texts such as "December 25" depend on the locale's order of month and day, so the settings are
  // pinned before the first text is built.
  auto settings = platform::text::DateFormatSettingsForLocale("en_US");
  platform::text::SetUserDateFormatSettings(settings);
  struct Case {
    Pattern P;
    const char16_t* Text;
  } cases[] = {
      {{Recurrence::qcreDaily, DayType::qcdtWeekDay, 1, 1}, u"every weekday"},
      {{Recurrence::qcreDaily, DayType::qcdtEveryDay, 1, 3}, u"every 3 days"},
      {{Recurrence::qcreWeekly, DayType::qcdtDay, 1, 2, 1, kMon | kFri},
       u"every 2 weeks on Monday and Friday"},
      {{Recurrence::qcreWeekly, DayType::qcdtDay, 1, 1, 1, kMon | kWed | kFri},
       u"every Monday, Wednesday and Friday"},
      {{Recurrence::qcreMonthly, DayType::qcdtDay, 12, 2}, u"day 12 of every 2 months"},
      {{Recurrence::qcreMonthly, DayType::qcdtFriday, 5, 1}, u"the last Friday of every month"},
      {{Recurrence::qcreYearly, DayType::qcdtDay, 25, 12}, u"every December 25"},
      {{Recurrence::qcreYearly, DayType::qcdtWeekEndDay, 1, 3}, u"the first weekend day of March"},
  };
  for (const auto& c : cases) {
    SchedulerEvent* e = MakePattern(Date(2024, 1, 5, 9), 0.04, c.P);
    EXPECT_EQ(RecurrencePatternText(e->RecurrenceInfo()), c.Text);
  }
  // These settings aren't part of the fixture, so TearDown doesn't undo them. The loop uses
  // EXPECT, which lets a failed row run on to this reset.
  platform::text::ResetUserDateFormatSettings();
}

// Patterns against python3-dateutil's rrule over 20 years.
TEST_F(RecurrenceTest, MatchesDateutilRrule) {
  struct Case {
    Pattern P;
    // Has to agree with wkst in Rule. Sunday 11 and Monday 12 February 2024 lie in one week when
    // weeks begin on Sunday, but in two when they begin on Monday, so a pattern for both days
    // every 2 weeks gives different dates.
    bool MondayWeeks;
    // Where the two sides treat missing days differently, the rule is worded to match: rrule skips
    // a month without a 31st while this code takes the last day, so day 31 is compared with
    // bymonthday=-1. Place 5 likewise becomes -1.
    const char* Rule;  // the rrule arguments; S is the validated start, U the finish day
  } cases[] = {
      {{Recurrence::qcreDaily, DayType::qcdtEveryDay, 1, 1, 1, 0, 50}, false, "DAILY, count=50"},
      {{Recurrence::qcreDaily, DayType::qcdtEveryDay, 1, 3, 1, 0, 0, Date(2030, 5, 1)},
       false,
       "DAILY, interval=3, until=U"},
      {{Recurrence::qcreDaily, DayType::qcdtEveryDay, 1, 7}, false, "DAILY, interval=7"},
      {{Recurrence::qcreDaily, DayType::qcdtWeekDay, 1, 1, 1, 0, 200},
       false,
       "DAILY, byweekday=(MO,TU,WE,TH,FR), count=200"},
      {{Recurrence::qcreDaily, DayType::qcdtWeekDay, 1, 1},
       false,
       "DAILY, byweekday=(MO,TU,WE,TH,FR)"},
      {{Recurrence::qcreWeekly, DayType::qcdtDay, 1, 1, 1, kMon | kWed | kFri},
       false,
       "WEEKLY, byweekday=(MO,WE,FR), wkst=SU"},
      {{Recurrence::qcreWeekly, DayType::qcdtDay, 1, 2, 1, kTue | kThu, 40},
       false,
       "WEEKLY, interval=2, byweekday=(TU,TH), wkst=SU, count=40"},
      {{Recurrence::qcreWeekly, DayType::qcdtDay, 1, 3, 1, kSun | kSat},
       true,
       "WEEKLY, interval=3, byweekday=(SU,SA), wkst=MO"},
      {{Recurrence::qcreWeekly, DayType::qcdtDay, 1, 2, 1, kSun | kMon},
       true,
       "WEEKLY, interval=2, byweekday=(SU,MO), wkst=MO"},
      {{Recurrence::qcreWeekly, DayType::qcdtDay, 1, 2, 1, kSun | kMon},
       false,
       "WEEKLY, interval=2, byweekday=(SU,MO), wkst=SU"},
      {{Recurrence::qcreWeekly, DayType::qcdtDay, 1, 1, 1, kSat, 0, Date(2031, 1, 1)},
       false,
       "WEEKLY, byweekday=SA, wkst=SU, until=U"},
      {{Recurrence::qcreWeekly, DayType::qcdtDay, 1, 4, 1, 127, 100},
       true,
       "WEEKLY, interval=4, byweekday=(MO,TU,WE,TH,FR,SA,SU), wkst=MO, count=100"},
      {{Recurrence::qcreMonthly, DayType::qcdtDay, 15, 1}, false, "MONTHLY, bymonthday=15"},
      {{Recurrence::qcreMonthly, DayType::qcdtDay, 31, 1}, false, "MONTHLY, bymonthday=-1"},
      {{Recurrence::qcreMonthly, DayType::qcdtDay, 10, 2, 1, 0, 30},
       false,
       "MONTHLY, interval=2, bymonthday=10, count=30"},
      {{Recurrence::qcreMonthly, DayType::qcdtMonday, 1, 1}, false, "MONTHLY, byweekday=MO(1)"},
      {{Recurrence::qcreMonthly, DayType::qcdtFriday, 5, 1}, false, "MONTHLY, byweekday=FR(-1)"},
      {{Recurrence::qcreMonthly, DayType::qcdtWednesday, 3, 3},
       false,
       "MONTHLY, interval=3, byweekday=WE(3)"},
      {{Recurrence::qcreMonthly, DayType::qcdtWeekDay, 2, 1},
       false,
       "MONTHLY, byweekday=(MO,TU,WE,TH,FR), bysetpos=2"},
      {{Recurrence::qcreMonthly, DayType::qcdtWeekDay, 5, 1},
       false,
       "MONTHLY, byweekday=(MO,TU,WE,TH,FR), bysetpos=-1"},
      {{Recurrence::qcreMonthly, DayType::qcdtWeekEndDay, 1, 2},
       false,
       "MONTHLY, interval=2, byweekday=(SA,SU), bysetpos=1"},
      {{Recurrence::qcreMonthly, DayType::qcdtWeekEndDay, 5, 1},
       true,
       "MONTHLY, byweekday=(SA,SU), bysetpos=-1"},
      {{Recurrence::qcreMonthly, DayType::qcdtEveryDay, 5, 1}, false, "MONTHLY, bymonthday=-1"},
      {{Recurrence::qcreMonthly, DayType::qcdtEveryDay, 2, 4},
       false,
       "MONTHLY, interval=4, bymonthday=2"},
      {{Recurrence::qcreMonthly, DayType::qcdtSunday, 4, 1, 1, 0, 0, Date(2035, 6, 30)},
       false,
       "MONTHLY, byweekday=SU(4), until=U"},
      {{Recurrence::qcreYearly, DayType::qcdtDay, 25, 12},
       false,
       "YEARLY, bymonth=12, bymonthday=25"},
      {{Recurrence::qcreYearly, DayType::qcdtDay, 1, 7, 2, 0, 8},
       false,
       "YEARLY, interval=2, bymonth=7, bymonthday=1, count=8"},
      {{Recurrence::qcreYearly, DayType::qcdtMonday, 5, 5},
       false,
       "YEARLY, bymonth=5, byweekday=MO(-1)"},
      {{Recurrence::qcreYearly, DayType::qcdtWeekDay, 2, 1},
       false,
       "YEARLY, bymonth=1, byweekday=(MO,TU,WE,TH,FR), bysetpos=2"},
      {{Recurrence::qcreYearly, DayType::qcdtThursday, 4, 11, 3},
       false,
       "YEARLY, interval=3, bymonth=11, byweekday=TH(4)"},
      {{Recurrence::qcreYearly, DayType::qcdtWeekEndDay, 5, 12},
       false,
       "YEARLY, bymonth=12, byweekday=(SA,SU), bysetpos=-1"},
  };
  const double start = Date(2024, 2, 7, 9);
  // 20 years of 365.25 days.
  const double span = 7305;
  std::ostringstream script;
  // show prints one line a rule, with dates as days since 30 December 1899, the numbering that
  // Walk returns. The lower bound of 1900 lies before the starts used here, so it cuts nothing
  // off.
  script << "from datetime import datetime, date\n"
            "from dateutil.rrule import *\n"
            "base = date(1899, 12, 30).toordinal()\n"
            "def show(r, end):\n"
            "    print(' '.join(str(d.toordinal() - base) for d in r.between(datetime(1900, 1, 1), "
            "end, inc=True)))\n";
  std::vector<std::vector<int>> ours;
  for (const auto& c : cases) {
    // The pattern itself carries no week start, so the shared helper has to be switched before the
    // pattern is made and walked.
    GetDateTimeHelper().SetStartOfWeekOption(c.MondayWeeks ? StartOfWeekOption::swMonday
                                                           : StartOfWeekOption::swSunday);
    SchedulerEvent* e = MakePattern(start, 1.0 / 24, c.P);
    e->RecurrenceInfo().Validate();
    // Only rvsInvalidPattern rules a row out. Day 31 reports rvsReplaceOccurrenceDate, as in
    // ValidStatusTable, and is still usable here.
    ASSERT_EQ(e->RecurrenceInfo().GetValidStatus() == RecurrenceValidStatus::rvsInvalidPattern,
              false)
        << c.Rule;
    // Read after Validate, because rrule counts its intervals from the week, month or year of
    // dtstart and both sides need the same starting point.
    const double s = e->Start();
    ours.push_back(DaysOf(Walk(e, s, s + span)));
    int32_t y, m, d, uy = 0, um = 0, ud = 0;
    core::DecodeDate(s, y, m, d);
    if (c.P.Finish >= 0) core::DecodeDate(c.P.Finish, uy, um, ud);
    int32_t ey, em, ed;
    core::DecodeDate(s + span, ey, em, ed);
    script << "S = datetime(" << y << "," << m << "," << d << ",9,0)\n";
    // An until at 0:00 would drop a 9:00 occurrence on the finish day, which this code counts, so
    // the limit is put at the end of that day.
    if (c.P.Finish >= 0) script << "U = datetime(" << uy << "," << um << "," << ud << ",23,59)\n";
    script << "show(rrule(" << c.Rule << ", dtstart=S), datetime(" << ey << "," << em << "," << ed
           << ",23,59))\n";
  }
  std::string output;
  // One Python run handles the whole table, so output line i belongs to row i.
  if (!test::RunPython("dateutil", script.str(), output))
    QV_PEER_MISSING() << "python3-dateutil missing";
  std::istringstream lines(output);
  std::string line;
  for (size_t i = 0; i < std::size(cases); ++i) {
    ASSERT_TRUE(std::getline(lines, line)) << output;
    std::istringstream numbers(line);
    std::vector<int> theirs;
    // Reads to the end of the line, so a rule without dates gives an empty list.
    for (int v; numbers >> v;) theirs.push_back(v);
    EXPECT_EQ(ours[i], theirs) << cases[i].Rule;
  }
}

// Stored records that never advance, or point nowhere, end the walk at once.
TEST_F(RecurrenceTest, HostileRecordsEndAtOnce) {
  struct Case {
    const char* Name;
    RecurrenceInfoRecord R;
  };
  // Fills the raw record, which can hold kinds and day types that the enums lack, such as kind 9
  // or type 200. Count is -1 so that the walk can't end by count; it has to end because the rule
  // yields nothing.
  auto rec = [](uint8_t kind, uint8_t type, int32_t day, int32_t period, int32_t years, Days days) {
    RecurrenceInfoRecord r;
    r.Count = -1;
    r.Recurrence = kind;
    r.DayType = type;
    r.DayNumber = day;
    r.Periodicity = period;
    r.YearPeriodicity = years;
    r.OccurDays = days;
    return r;
  };
  // Kinds 0 to 3 are daily, weekly, monthly and yearly. The rows cover steps that don't move
  // forward, such as period 0 or -5, rules that no day meets, and a place of 2^31-1, where adding
  // to it would overflow a 32-bit int.
  const Case cases[] = {
      {"daily period 0", rec(0, 1, 1, 0, 1, 0)},
      {"daily period -5", rec(0, 1, 1, -5, 1, 0)},
      {"weekly period 0", rec(1, 0, 1, 0, 1, kMon)},
      {"weekly no days", rec(1, 0, 1, 1, 1, 0)},
      {"monthly period 0", rec(2, 0, 10, 0, 1, 0)},
      {"monthly week -3", rec(2, 5, -3, 1, 1, 0)},
      {"monthly weekday 2^31-1", rec(2, 2, INT32_MAX, 1, 1, 0)},
      {"yearly every 0 years", rec(3, 0, 1, 5, 0, 0)},
      {"yearly month 13", rec(3, 0, 1, 13, 1, 0)},
      {"yearly month -1", rec(3, 4, 1, -1, 1, 0)},
      {"unknown kind", rec(9, 0, 1, 1, 1, 0)},
      {"unknown day type", rec(2, 200, 1, 1, 1, 0)},
  };
  for (const auto& c : cases) {
    SchedulerEvent* e = MakePattern(Date(2024, 1, 1, 9), 0.04, {});
    // The event is posted with a good pattern and the stored field is replaced afterwards, so the
    // bytes arrive as a stored record would, past the setters of RecurrenceInfo.
    e->SetValue(InternalField::RecurrenceInfo, core::Variant::FromByteString(c.R.Pack()));
    EXPECT_TRUE(Walk(e, Date(2000, 1, 1), kMaxRecurrenceDay, 10).empty()) << c.Name;
    EXPECT_NE(e->RecurrenceInfo().GetValidStatus(), RecurrenceValidStatus::rvsValid) << c.Name;
  }
  // Random records: every walk ends, and none passes day 767010.
  std::mt19937 rng(21);
  // One event serves all 400 records, as each pass overwrites the stored field. The fixed seed
  // makes the bytes repeat from run to run.
  SchedulerEvent* e = MakePattern(Date(2024, 1, 1, 9), 0.04, {});
  for (int i = 0; i < 400; ++i) {
    std::string bytes(40, '\0');
    for (auto& b : bytes) b = char(rng() & 0xFF);
    // Counts stay small so that end dates are quick to find.
    const int32_t count = int32_t(rng() % 52) - 1;
    // The first four bytes are the count, here -1 to 50: rng() % 52 gives 0 to 51, less one. The
    // other 36 bytes stay random.
    std::memcpy(bytes.data(), &count, 4);
    e->SetValue(InternalField::RecurrenceInfo, core::Variant::FromByteString(bytes));
    // These ten years hold 3653 days, so 5000 leaves room for an occurrence on each of them.
    const auto walk = Walk(e, Date(2024, 1, 1), Date(2034, 1, 1), 5000);
    for (const auto& w : walk) ASSERT_LE(w.first, kMaxRecurrenceDay);
    // The results don't matter here: both calls only have to return, whatever the bytes.
    e->RecurrenceInfo().GetValidStatus();
    e->RecurrenceInfo().GetEndDate();
  }
}

}  // namespace
}  // namespace qv::cal
