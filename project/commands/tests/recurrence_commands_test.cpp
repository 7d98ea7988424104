// Recurring tasks: the occurrence dates of every kind of pattern, the summary line, and
// the pattern command rebuilding the occurrence subtasks with undo; the dates of the
// kinds that iCalendar rules express are checked against python-dateutil's rrule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands_test_support.h"
#include "core/date_time.h"
#include "platform/text/locale_format.h"
#include "project/commands/recurrence_commands.h"
#include "project/model/calendars.h"
#include "project/model/resource_strings.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"

namespace qv::prj {
namespace {

using Pattern = GanttControlRecurrencePatternData;
using RT = GanttControlRecurrenceType;
using DT = GanttControlRecurrenceDayType;
using RI = GanttControlRecurrenceIndex;
using FT = GanttControlRecurrenceFinishType;

// Checks the dates that recurrence patterns produce and the subtasks built from them. The
// calculator turns a pattern, a calendar and a first day of the week into a list of start dates;
// the pattern command turns such a list into subtasks below a recurring summary, and undo takes
// them back. Expected dates are partly written out by hand and partly computed by dateutil in a
// Python process. Dates are day numbers with the time as a fraction, and are compared as text so
// that a failure shows readable dates.
double Date(int y, int m, int d, int hour = 0) {
  return core::EncodeDate(y, m, d) + hour / 24.0;
}

// Cuts the value to minutes, so seconds are not compared. The date fills the first ten characters,
// which the dateutil test relies on.
std::string Text(double value) {
  const core::DateTimeParts p = core::DecodeDateTime(value);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d", p.Year, p.Month, p.Day, p.Hour,
                p.Minute);
  return buffer;
}

std::vector<std::string> Texts(const std::vector<double>& dates) {
  std::vector<std::string> result;
  for (double d : dates) result.push_back(Text(d));
  return result;
}

// Fields not set here keep their defaults, and the cases rely on them: an interval of 1, the index
// First, no weekdays, and an end given by the count. Patterns that end by date pass a count of 0.
Pattern MakePattern(RT type, double start, uint16_t count) {
  Pattern p;
  p.IsEmpty = false;
  p.Type = type;
  p.Start = start;
  p.Count = count;
  p.Duration = test::kDay;
  p.CalendarUID = -1;
  return p;
}

// Tasks added through the control bypass the history, so the undo steps in these tests belong to
// the pattern commands alone.
struct RecurrenceTest : ::testing::Test {
  test::PlanControl control;
  GanttControlHistory& history = control.History();
  GanttControlCalendar* standard = control.DataModel().Calendars()->StandardCalendar();

  // The summary has the recurring flag but no pattern yet, so the first pattern command finds a
  // change to make.
  GanttControlTask* Recurring(const char16_t* name) {
    GanttControlTask* task = control.AddSummary(name);
    task->SetRecurring(true);
    return task;
  }
  std::vector<GanttControlTask*> Children(const GanttControlTask* task) {
    return TaskCalculator::GetSubTasks(task, false, false);
  }
};

TEST_F(RecurrenceTest, OccurrenceDatesOfEveryKind) {
  struct Case {
    const char* name;
    Pattern pattern;
    std::vector<std::string> dates;
  };
  // Each push_back copies the pattern, so a block can go on changing p for its next case.
  std::vector<Case> cases;
  {
    Pattern p = MakePattern(RT::Daily, Date(2024, 1, 1, 9), 3);
    p.Interval = 2;
    cases.push_back(
        {"every 2 days", p, {"2024-01-01 09:00", "2024-01-03 09:00", "2024-01-05 09:00"}});
  }
  {
    Pattern p = MakePattern(RT::Daily, Date(2024, 1, 6, 9), 2);
    p.DayType = DT::Workday;
    cases.push_back({"working days from a Saturday", p, {"2024-01-08 09:00", "2024-01-09 09:00"}});
    // The interval counts working days here: from Monday the 8th, three steps lead to Thursday the
    // 11th, and three more skip the weekend and reach Tuesday the 16th.
    p.Interval = 3;
    p.Count = 3;
    cases.push_back(
        {"every 3 working days", p, {"2024-01-08 09:00", "2024-01-11 09:00", "2024-01-16 09:00"}});
  }
  {
    Pattern p = MakePattern(RT::Weekly, Date(2024, 1, 3, 9), 3);
    p.Interval = 2;
    // Bit 0 is Sunday, so bits 1 and 4 are Monday and Thursday. Monday the 1st lies before the
    // start on Wednesday the 3rd, so the first week gives only the 4th; the following week is
    // skipped, and the 15th and 18th come next.
    p.Days = (1 << 1) | (1 << 4);
    cases.push_back({"every 2 weeks on Monday and Thursday",
                     p,
                     {"2024-01-04 09:00", "2024-01-15 09:00", "2024-01-18 09:00"}});
  }
  {
    Pattern p = MakePattern(RT::AbsoluteMonthly, Date(2024, 1, 1), 3);
    // A day the month does not have is clamped to its last day, so February gives the 29th in
    // 2024.
    p.DayOfMonth = 31;
    cases.push_back({"day 31", p, {"2024-01-31 00:00", "2024-02-29 00:00", "2024-03-31 00:00"}});
    p.Start = Date(2024, 1, 20);
    // The monthly kind by day number does not skip a date before the start: with a start on 20
    // January the series still opens on 5 January.
    p.DayOfMonth = 5;
    p.Count = 2;
    cases.push_back({"day 5 before the start", p, {"2024-01-05 00:00", "2024-02-05 00:00"}});
  }
  {
    Pattern p = MakePattern(RT::RelativeMonthly, Date(2024, 1, 1), 3);
    p.DayType = DT::Friday;
    p.Index = RI::Last;
    cases.push_back(
        {"last Friday", p, {"2024-01-26 00:00", "2024-02-23 00:00", "2024-03-29 00:00"}});
  }
  {
    Pattern p = MakePattern(RT::RelativeYearly, Date(2024, 3, 10), 2);
    // The first Monday of March 2024 is the 4th, before the start on the 10th, so the series opens
    // in 2025.
    p.DayType = DT::Monday;
    p.Month = 3;
    p.Interval = 5;  // not used by the yearly kinds
    cases.push_back({"first Monday of March", p, {"2025-03-03 00:00", "2026-03-02 00:00"}});
    // The start is still 10 March 2024, yet 29 February 2024 is kept, as with the monthly kind by
    // day number. In 2025, not a leap year, the day becomes the 28th.
    p.Type = RT::AbsoluteYearly;
    p.DayType = DT::Day;
    p.Month = 2;
    p.DayOfMonth = 29;
    p.Count = 2;
    cases.push_back({"29 February", p, {"2024-02-29 00:00", "2025-02-28 00:00"}});
  }
  {
    Pattern p = MakePattern(RT::Daily, Date(2024, 1, 1, 9), 0);
    p.Interval = 3;
    p.FinishType = FT::Date;
    // The next step would be 10 January at 09:00, past this finish, so the series stops after
    // three dates although the count is 0.
    p.Finish = Date(2024, 1, 9, 17);
    cases.push_back(
        {"ending by date", p, {"2024-01-01 09:00", "2024-01-04 09:00", "2024-01-07 09:00"}});
  }
  {
    Pattern p = MakePattern(RT::Weekly, Date(2024, 1, 3), 3);
    cases.push_back({"weekly without days", p, {}});
    p = MakePattern(RT::Daily, Date(2024, 1, 3), 0);
    cases.push_back({"count 0", p, {}});
    p = MakePattern(RT::AbsoluteYearly, Date(2024, 1, 3), 1);
    p.Month = 4;
    // April never has 31 days, so the pattern is invalid and gives no dates. 29 February is
    // accepted because some years have it.
    p.DayOfMonth = 31;
    cases.push_back({"31 April", p, {}});
    p = MakePattern(RT::Daily, Date(2024, 1, 3), 0);
    p.FinishType = FT::Date;
    p.Finish = Date(2024, 1, 2);
    cases.push_back({"finish before start", p, {}});
  }
  // The week starts on Sunday here, as the last argument is 0.
  for (const Case& c : cases)
    EXPECT_EQ(Texts(GanttControlOccurrencesCalculator::Calculate(c.pattern, standard, 0)), c.dates)
        << c.name;
}

TEST_F(RecurrenceTest, WeekStartAndSearchBound) {
  // From a Sunday with the week starting on Monday, that Sunday ends the first week.
  Pattern p = MakePattern(RT::Weekly, Date(2024, 1, 7), 2);
  // 7 January 2024 is a Sunday. With weeks from Monday it closes the week of the 1st, the week of
  // the 8th is skipped, and the week of the 15th ends on Sunday the 21st.
  p.Interval = 2;
  p.Days = 1 << 0;
  EXPECT_EQ(Texts(GanttControlOccurrencesCalculator::Calculate(p, standard, 1)),
            (std::vector<std::string>{"2024-01-07 00:00", "2024-01-21 00:00"}));

  // A calendar without working days ends a working-day series instead of searching on.
  GanttControlCalendar* idle = control.DataModel().Calendars()->Append();
  // Marks the seven weekday types, 1 to 7, as non-working, so a search for the next working day
  // can never succeed.
  for (int d = 1; d <= 7; ++d) {
    GanttControlCalendarWeekDay* day = idle->WeekDays()->Append();
    day->SetDayType(static_cast<GanttControlWeekDayType>(d));
    day->SetWorkday(false);
  }
  p = MakePattern(RT::Daily, Date(2024, 1, 1), 3);
  p.DayType = DT::Workday;
  EXPECT_TRUE(GanttControlOccurrencesCalculator::Calculate(p, idle, 0).empty());
}

TEST_F(RecurrenceTest, SummaryLineNamesTheEnd) {
  platform::text::FormatSettings settings;
  settings.ShortDateFormat = u"yyyy-MM-dd";
  settings.ShortTimeFormat = u"HH:mm";
  platform::text::SetUserFormatSettings(settings);
  GanttControlTask* task = Recurring(u"Review");
  Pattern p = MakePattern(RT::Daily, Date(2024, 1, 1, 9), 0);
  p.Interval = 3;
  p.FinishType = FT::Date;
  p.Finish = Date(2024, 1, 9, 17);
  task->RecurrencePattern()->SetData(p);
  // The count in the sentence is calculated from the pattern (the 1st, 4th and 7th), while the end
  // is the pattern's own finish with its time.
  EXPECT_EQ(GanttControlOccurrencesCalculator::GetDescription(task),
            u"This task occurs 3 times between 2024-01-01 09:00 and 2024-01-09 17:00.");
  p.FinishType = FT::Count;
  p.Count = 2;
  task->RecurrencePattern()->SetData(p);
  // When the pattern ends by count, the end named is the date of the last occurrence, here the
  // second one, three days after the first.
  EXPECT_EQ(GanttControlOccurrencesCalculator::GetDescription(task),
            u"This task occurs 2 times between 2024-01-01 09:00 and 2024-01-04.");
  task->SetRecurring(false);
  EXPECT_EQ(GanttControlOccurrencesCalculator::GetDescription(task), u"");
  // The settings outlive the test and this fixture does not reset them. The checks above use
  // EXPECT, which carries on after a failure, so this line is still reached.
  platform::text::ResetUserFormatSettings();
}

TEST_F(RecurrenceTest, PatternCommandReusesRowsAndUndoes) {
  GanttControlTask* task = Recurring(u"Standup");
  GanttControlTask* after = control.AddTask(u"After", test::Mon(8));
  Pattern p = MakePattern(RT::Daily, Date(2024, 1, 1, 9), 5);
  // Both tasks already exist at this point, so undoing the two commands has to lead back to
  // exactly this text.
  const std::string before = control.Document();

  GanttControlChangeTaskRecurrencePatternCommand create(&control, task, p);
  ASSERT_TRUE(create.Enabled());
  create.Execute();
  std::vector<GanttControlTask*> rows = Children(task);
  ASSERT_EQ(rows.size(), 5u);
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i]->Name(), u"Standup " + core::IntToStr(int64_t(i) + 1));
    EXPECT_EQ(rows[i]->OutlineLevel(), 2);
    EXPECT_TRUE(rows[i]->Recurring());
    EXPECT_TRUE(rows[i]->Rollup());
    EXPECT_EQ(Text(rows[i]->Start()), Text(Date(2024, 1, 1 + int(i), 9)));
  }
  // Five occurrence rows were inserted between the summary and this task, which pushes it from one
  // row below the summary to six.
  EXPECT_EQ(after->ID(), task->ID() + 6);
  EXPECT_FALSE(task->Manual());
  EXPECT_EQ(Text(task->Start()), "2024-01-01 09:00");
  EXPECT_EQ(Text(task->Finish()), Text(rows[4]->Finish()));
  // Applying the pattern the task already has would change nothing, so the command is disabled.
  EXPECT_FALSE(GanttControlChangeTaskRecurrencePatternCommand(&control, task, p).Enabled());
  const std::string five = control.Document();

  p.Count = 3;
  GanttControlChangeTaskRecurrencePatternCommand(&control, task, p).Execute();
  std::vector<GanttControlTask*> three = Children(task);
  ASSERT_EQ(three.size(), 3u);
  // Compares pointers: a shorter pattern keeps the first task objects and removes only the surplus
  // ones, so whatever is attached to the kept rows stays with them.
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(three[i], rows[i]);
  EXPECT_EQ(Text(task->Finish()), Text(three[2]->Finish()));

  // Undoing the shortening has to restore the two removed rows with their full contents, as the
  // text of the whole plan is compared.
  history.Undo();
  EXPECT_EQ(test::DocumentDifference(control.Document(), five), "");
  history.Undo();
  EXPECT_EQ(test::DocumentDifference(control.Document(), before), "");
  history.Redo();
  history.Redo();
  EXPECT_EQ(Children(task).size(), 3u);
}

TEST_F(RecurrenceTest, InvalidPatternDeletesTheOccurrences) {
  GanttControlTask* task = Recurring(u"Sync");
  Pattern p = MakePattern(RT::Weekly, Date(2024, 1, 1, 9), 4);
  // Bit 2 is Tuesday: from Monday the 1st the dates are the 2nd, 9th, 16th and 23rd.
  p.Days = 1 << 2;
  GanttControlChangeTaskRecurrencePatternCommand(&control, task, p).Execute();
  ASSERT_EQ(Children(task).size(), 4u);
  EXPECT_EQ(Text(Children(task)[1]->Start()), "2024-01-09 09:00");
  // A weekly pattern without weekdays has no dates. The command still runs and removes the
  // existing occurrences instead of keeping the old ones.
  p.Days = 0;
  GanttControlChangeTaskRecurrencePatternCommand(&control, task, p).Execute();
  EXPECT_TRUE(Children(task).empty());
  // The summary is the last row again; the count is one more than its ID because IDs begin at 0.
  EXPECT_EQ(control.Tasks()->Count(), task->ID() + 1);
  history.Undo();
  EXPECT_EQ(Children(task).size(), 4u);
}

TEST_F(RecurrenceTest, CalendarWithoutWorkdaysEndsTheSeries) {
  GanttControlCalendar* idle = control.DataModel().Calendars()->Append();
  for (int d = 1; d <= 7; ++d) {
    GanttControlCalendarWeekDay* day = idle->WeekDays()->Append();
    day->SetDayType(static_cast<GanttControlWeekDayType>(d));
    day->SetWorkday(false);
  }
  GanttControlTask* task = Recurring(u"Idle");
  Pattern p = MakePattern(RT::Daily, Date(2024, 1, 1, 9), 3);
  p.DayType = DT::Workday;
  // The command finds the calendar through the pattern's UID, so the series is calculated on the
  // idle calendar and not on the standard one.
  p.CalendarUID = idle->UID();
  GanttControlChangeTaskRecurrencePatternCommand(&control, task, p).Execute();
  EXPECT_TRUE(Children(task).empty());
  // The calendar is taken over by the task even when the pattern yields no occurrences.
  EXPECT_EQ(task->CalendarUID(), idle->UID());
}

// The dates of the kinds whose iCalendar rules agree with ours, from dateutil's rrule:
// daily steps, working days on a Monday-to-Friday calendar (one at a time), weekly sets
// with a week start, days of the month not clamped and not before the start, the n-th
// and last weekday of a month, and the n-th weekday of a month every year (a first date
// before the start moves one month on, off the rule's grid, so the starts avoid that).
TEST_F(RecurrenceTest, DatesAgreeWithDateutilRrule) {
  std::string probe;
  // The peer needs both Python and the dateutil module, so a trial import runs before any case is
  // built.
  if (qv::test::FindProgram("python3").empty() ||
      qv::test::RunProgram({"python3", "-c", "import dateutil.rrule"}, probe) != 0)
    QV_PEER_MISSING() << "python3-dateutil is not installed";
  struct Case {
    std::string rule;  // rrule keyword arguments
    Pattern pattern;
    int32_t weekStart;
  };
  std::vector<Case> cases;
  for (uint16_t interval : {1, 2, 7}) {
    // Starting on 27 February 2024, the daily steps run over the leap day.
    Pattern p = MakePattern(RT::Daily, Date(2024, 2, 27, 9), 40);
    p.Interval = interval;
    cases.push_back({"freq=DAILY, interval=" + std::to_string(interval) + ", count=40", p, 0});
  }
  {
    Pattern p = MakePattern(RT::Daily, Date(2024, 3, 2, 9), 30);
    // The interval stays at 1 because larger ones differ: rrule steps calendar days and then
    // filters by weekday, while ours counts working days.
    p.DayType = DT::Workday;
    cases.push_back({"freq=DAILY, byweekday=(MO,TU,WE,TH,FR), count=30", p, 0});
  }
  // The first day of the week decides which dates share the start's week. From Wednesday the 3rd,
  // weeks from Sunday give the 4th and 6th before the two-week gap, weeks from Monday add the 7th,
  // and weeks from Wednesday add the 7th and 8th.
  for (int32_t weekStart : {0, 1, 3}) {
    Pattern p = MakePattern(RT::Weekly, Date(2024, 1, 3, 9), 25);
    p.Interval = 3;
    p.Days = (1 << 0) | (1 << 1) | (1 << 4) | (1 << 6);
    const char* wkst[] = {"SU", "MO", "TU", "WE"};
    cases.push_back({"freq=WEEKLY, interval=3, byweekday=(SU,MO,TH,SA), wkst=" +
                         std::string(wkst[weekStart]) + ", count=25",
                     p, weekStart});
  }
  {
    Pattern p = MakePattern(RT::AbsoluteMonthly, Date(2024, 1, 10), 30);
    // The 28th exists in each month and lies after the start on the 10th, so neither clamping nor
    // an early first date can set the two apart; rrule skips months that lack the day.
    p.DayOfMonth = 28;
    p.Interval = 5;
    cases.push_back({"freq=MONTHLY, interval=5, bymonthday=28, count=30", p, 0});
  }
  const std::pair<RI, int> ordinals[] = {{RI::First, 1}, {RI::Third, 3}, {RI::Last, -1}};
  for (auto [index, n] : ordinals) {
    // The first Wednesday of January 2024 is the 3rd, so a start on the 2nd keeps even the First
    // case on the rule's grid.
    Pattern p = MakePattern(RT::RelativeMonthly, Date(2024, 1, 2), 30);
    p.DayType = DT::Wednesday;
    p.Index = index;
    p.Interval = 2;
    cases.push_back(
        {"freq=MONTHLY, interval=2, byweekday=WE(" + std::to_string(n) + "), count=30", p, 0});
    // The interval of 2 stays in the pattern but is absent from the rule, since the yearly kinds
    // ignore it.
    p.Type = RT::RelativeYearly;
    p.Month = 10;
    p.Count = 12;
    cases.push_back(
        {"freq=YEARLY, bymonth=10, byweekday=WE(" + std::to_string(n) + "), count=12", p, 0});
  }
  {
    Pattern p = MakePattern(RT::Weekly, Date(2024, 1, 3, 9), 0);
    p.Days = (1 << 2) | (1 << 5);
    p.FinishType = FT::Date;
    p.Finish = Date(2024, 6, 30, 23);
    cases.push_back({"freq=WEEKLY, byweekday=(TU,FR), until=datetime(2024,6,30,23)", p, 0});
  }
  // One Python process handles the whole table: each call of show prints one line of dates joined
  // by semicolons, in the order of the cases.
  std::string script =
      "import sys\nfrom datetime import datetime\nfrom dateutil.rrule import *\n"
      "def show(start, **kw):\n"
      "  print(';'.join(d.strftime('%Y-%m-%d') for d in rrule(dtstart=start, **kw)))\n";
  for (const Case& c : cases) {
    const core::DateTimeParts s = core::DecodeDateTime(c.pattern.Start);
    // Only the year down to the hour is passed on, which loses nothing because the starts fall on
    // full hours.
    script += "show(datetime(" + std::to_string(s.Year) + "," + std::to_string(s.Month) + "," +
              std::to_string(s.Day) + "," + std::to_string(s.Hour) + "), " + c.rule + ")\n";
  }
  std::string output;
  ASSERT_EQ(qv::test::RunProgram({"python3", "-c", script}, output), 0) << output;
  size_t at = 0;
  for (const Case& c : cases) {
    const size_t end = output.find('\n', at);
    // A case without its line means the script broke off, and the full output is shown to tell
    // why.
    ASSERT_NE(end, std::string::npos) << output;
    const std::string expected = output.substr(at, end - at);
    at = end + 1;
    // Built in the same form as a printed line, with dates only, so the time of day is not part of
    // this comparison.
    std::string ours;
    for (double d : GanttControlOccurrencesCalculator::Calculate(c.pattern, standard, c.weekStart))
      ours += (ours.empty() ? "" : ";") + Text(d).substr(0, 10);
    EXPECT_EQ(ours, expected) << c.rule;
  }
}

}  // namespace
}  // namespace qv::prj
