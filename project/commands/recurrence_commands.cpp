// The occurrences calculator and the recurrence-pattern command.
#include "project/commands/recurrence_commands.h"

#include <cmath>

#include "core/date_time.h"
#include "platform/text/locale_format.h"
#include "project/commands/task_calculators.h"
#include "project/commands/task_structure_commands.h"
#include "project/model/calendars.h"
#include "project/model/data_model.h"
#include "project/model/gantt_control_base.h"
#include "project/model/history_items.h"
#include "project/model/resource_strings.h"

namespace qv::prj {

namespace recurrence_commands {

using Type = GanttControlRecurrenceType;
using DayType = GanttControlRecurrenceDayType;
using Pattern = GanttControlRecurrencePatternData;

// The previous occurrence of the first step.
constexpr double kNoOccurrence = -657434.0;
// The last year a series may reach; the generator ends the series rather than return a later date.
constexpr int32_t kLastYear = 9999;

// Relies on the enumerators from Sunday to Saturday being consecutive. IsValid uses it to keep Day
// and Workday out of the relative patterns, whose arithmetic needs a real weekday.
bool IsWeekday(DayType type) {
  return type >= DayType::Sunday && type <= DayType::Saturday;
}

// The longest length a month can have (February counts 29).
int32_t LongestMonth(int32_t month) {
  // Counting 29 for February lets a yearly pattern on 29 February pass IsValid; MonthDay then
  // shortens it to the 28th in common years.
  return month == 2 ? 29 : core::DaysInMonth(2000, month);
}

// Produces a series one date at a time. It keeps no position: the caller passes the last date back
// into Next, or kNoOccurrence for the first step. The pattern must already have passed IsValid,
// since the steps count on a nonzero interval and a real month.
class Generator {
 public:
  Generator(const Pattern& pattern, const GanttControlCalendar* calendar, int32_t weekStart)
      : p_(pattern), calendar_(calendar), weekStart_(weekStart) {
    // Day and time are split so that all stepping works on whole days; At puts the time back for
    // daily and weekly dates.
    startDay_ = core::DateOf(p_.Start);
    startTime_ = core::TimeOf(p_.Start);
  }

  // False when the series has ended (no further date, or one beyond the finish).
  bool Next(double previous, double& date) {
    bool found = false;
    switch (p_.Type) {
      case Type::Daily:
        found = Daily(previous, date);
        break;
      case Type::Weekly:
        found = Weekly(previous, date);
        break;
      case Type::AbsoluteMonthly:
      case Type::RelativeMonthly:
        found = Monthly(previous, date);
        break;
      case Type::AbsoluteYearly:
      case Type::RelativeYearly:
        found = Yearly(previous, date);
        break;
    }
    if (!found) return false;
    // The finish is inclusive and is compared with the time of day included: a daily date at 09:00
    // is already past a finish of 00:00 on the same day.
    return p_.FinishType != GanttControlRecurrenceFinishType::Date || date <= p_.Finish;
  }

 private:
  bool IsWorkday(double day) const {
    // Without a calendar, Monday to Friday are the working days.
    if (calendar_) return calendar_->IsWorkday(day);
    const int32_t weekday = core::DayOfWeek(day);
    return weekday != 0 && weekday != 6;
  }
  // Bit 0 of Days is Sunday and bit 6 is Saturday, so a mask of 42 (2 + 8 + 32) selects Monday,
  // Wednesday and Friday.
  bool InDays(double day) const { return (p_.Days >> core::DayOfWeek(day)) & 1; }
  double At(double day) const { return core::ComposeDateTime(day, startTime_); }
  static bool InRange(double day) {
    int32_t y = 0, m = 0, d = 0;
    core::DecodeDate(day, y, m, d);
    return y >= 1 && y <= kLastYear;
  }

  // The first date is the start day itself, or for Workday the first working day on or after it.
  // Later steps add Interval calendar days or walk Interval working days.
  bool Daily(double previous, double& date) {
    double day;
    if (previous == kNoOccurrence) {
      day = startDay_;
      if (p_.DayType == DayType::Workday && !NextWorkday(day, 0)) return false;
    } else if (p_.DayType == DayType::Day) {
      day = core::DateOf(previous) + p_.Interval;
    } else {
      day = core::DateOf(previous);
      // Each pass moves to the next working day, so weekends don't use up the interval: from a
      // Friday with Interval 2 and a Monday to Friday week, the passes give Monday, then Tuesday.
      for (int32_t passed = 0; passed < p_.Interval; ++passed)
        if (!NextWorkday(day, 1)) return false;
    }
    if (!InRange(day)) return false;
    date = At(day);
    return true;
  }

  // Moves `day` forward by `from` days, then on to a working day; false after the search
  // bound without one.
  bool NextWorkday(double& day, int32_t from) const {
    // With `from` 0 the given day may itself be the answer; with 1 the search starts on the day
    // after it. `day` is changed even when the result is false.
    day += from;
    // The bound is what ends the search on a calendar that has no working days ahead.
    for (int32_t scanned = 0; !IsWorkday(day); ++scanned, day += 1)
      if (scanned >= kOccurrenceSearchDays || !InRange(day)) return false;
    return true;
  }

  double FirstDayOfWeek(double day) const {
    // Adding 7 keeps the left side of % from going negative. With a Monday start (1), a Sunday
    // gives (0 - 1 + 7) % 7 = 6, which is six days back.
    return day - ((core::DayOfWeek(day) - weekStart_ + 7) % 7);
  }

  // Looks through the rest of the current week first, then jumps Interval weeks at a time. With
  // Interval 2, a Monday week start and Monday and Wednesday selected, a start on Wednesday gives
  // that Wednesday, then the Monday and Wednesday two weeks later.
  bool Weekly(double previous, double& date) {
    const bool first = previous == kNoOccurrence;
    double scan = first ? startDay_ : core::DateOf(previous) + 1;
    // The week is anchored on the previous date, not on the day after it. If that date closed its
    // week, `scan` already equals week + 7, the inner loop is skipped and the interval jump
    // follows.
    double week = FirstDayOfWeek(first ? startDay_ : core::DateOf(previous));
    // Ends a search without a match. An interval that jumps past this limit ends the series too.
    const double limit = scan + kOccurrenceSearchDays;
    while (scan <= limit && InRange(scan)) {
      for (; scan < week + 7; scan += 1)
        if (InDays(scan)) {
          date = At(scan);
          return true;
        }
      week += 7.0 * p_.Interval;
      // After a jump the scan restarts on the first day of the new week, so selected days early in
      // that week are not missed.
      scan = week;
    }
    return false;
  }

  // Finds the Index-th given weekday of a month, with Index 0 for the first and 4 for the last.
  // `b` is the offset in days from the 1st.
  double RelativeDay(int32_t year, int32_t month) const {
    const double first = core::EncodeDate(year, month, 1);
    const int32_t w = core::DayOfWeek(first) + 1;
    // `w` runs from 1 for Sunday to 7 for Saturday, so the result falls on the named weekday only
    // if the Sunday enumerator has the value 2 and the others follow it.
    const int32_t t = static_cast<int32_t>(p_.DayType) - 1;
    int32_t b = t - w;
    if (b < 0) b += 7;
    b += 7 * static_cast<int32_t>(p_.Index);
    // Turns a missing fifth weekday into the last one. In a 30-day month with w = 4 and t = 3, b
    // goes from -1 to 6, Index 4 makes it 34, and 34 > 29 brings it back to 27, the 28th. One step
    // back is enough, since b is at most 34 and 27 fits even a 28-day month.
    if (b > core::DaysInMonth(year, month) - 1) b -= 7;
    return first + b;
  }

  // A day the month lacks becomes its last day: 31 gives 30 April. The next step reads DayOfMonth
  // afresh, so May gets its 31st again.
  double MonthDay(int32_t year, int32_t month) const {
    const int32_t day = std::min<int32_t>(p_.DayOfMonth, core::DaysInMonth(year, month));
    return core::EncodeDate(year, month, day);
  }

  static void AddMonths(int32_t& year, int32_t& month, int32_t months) {
    // Counts months from zero so that division carries the year: November 2023 plus 3 is 2023 * 12
    // + 10 + 3 = 24289, which gives year 2024 and month 2.
    const int32_t total = year * 12 + (month - 1) + months;
    year = total / 12;
    month = total % 12 + 1;
  }

  // Only the year and month of the previous date matter; the day is worked out anew for each
  // month.
  bool Monthly(double previous, double& date) {
    int32_t year = 0, month = 0, day = 0;
    if (previous == kNoOccurrence) {
      core::DecodeDate(startDay_, year, month, day);
    } else {
      core::DecodeDate(previous, year, month, day);
      AddMonths(year, month, p_.Interval);
    }
    if (year > kLastYear) return false;
    if (p_.Type == Type::AbsoluteMonthly) {
      date = MonthDay(year, month);
      return true;
    }
    date = RelativeDay(year, month);
    // Can only hold on the first step, when the weekday in the start month lies before the start
    // day. The series then begins one month later, whatever the interval.
    if (date < startDay_) {
      AddMonths(year, month, 1);
      if (year > kLastYear) return false;
      date = RelativeDay(year, month);
    }
    return true;
  }

  // Advances one year per step and does not use Interval, which is why IsValid doesn't check it
  // for the yearly types. The month comes from the pattern, not from the previous date.
  bool Yearly(double previous, double& date) {
    int32_t year = 0, month = 0, day = 0;
    core::DecodeDate(previous == kNoOccurrence ? startDay_ : previous, year, month, day);
    if (previous != kNoOccurrence) ++year;
    if (year > kLastYear) return false;
    if (p_.Type == Type::AbsoluteYearly) {
      date = MonthDay(year, p_.Month);
      return true;
    }
    date = RelativeDay(year, p_.Month);
    // As in Monthly, only the start year can give a date before the start; the same weekday rule
    // is then applied to the following year.
    if (date < startDay_) {
      if (year + 1 > kLastYear) return false;
      date = RelativeDay(year + 1, p_.Month);
    }
    return true;
  }

  // Held by reference, so the pattern must outlive the generator.
  const Pattern& p_;
  const GanttControlCalendar* calendar_;
  int32_t weekStart_;
  double startDay_ = 0;
  double startTime_ = 0;
};

core::String DateTimeText(double value) {
  const platform::text::FormatSettings settings = platform::text::UserFormatSettings();
  core::String pattern = settings.ShortDateFormat;
  // A time of exactly midnight counts as no time, and only the date is shown.
  if (core::TimeOf(value) != 0) pattern += u" " + settings.ShortTimeFormat;
  return platform::text::FormatDateTimePattern(value, pattern);
}

const GanttControlDataModel* ModelOfTask(const GanttControlTask* task) {
  return static_cast<const GanttControlDataModel*>(task->DataModel());
}

int32_t WeekStartOf(const GanttControlTask* task) {
  const GanttControlDataModel* model = ModelOfTask(task);
  // Without a data model the week starts on Sunday (0).
  return model ? static_cast<int32_t>(model->Properties()->WeekStartDay()) : 0;
}

}  // namespace recurrence_commands

using namespace recurrence_commands;

// ---------------------------------------------------------------------------------------
// Occurrences

GanttControlOccurrencesCalculator::GanttControlOccurrencesCalculator(
    const GanttControlTask* recurringTask)
    : recurringTask_(recurringTask) {
  const int32_t uid = recurringTask->RecurrencePattern()->CalendarUID();
  if (const GanttControlDataModel* model = ModelOfTask(recurringTask); model && uid >= 0)
    calendar_ = model->Calendars()->GetCalendarByUID(uid);
  // Covers both a negative UID, which is not looked up, and one the model doesn't know.
  if (!calendar_) calendar_ = recurringTask->RealCalendar();
}

bool GanttControlOccurrencesCalculator::IsValid(const Pattern& p) {
  // A finish equal to the start is accepted. In the other finish types a zero count would give an
  // empty series, so it is refused here.
  if (p.FinishType == GanttControlRecurrenceFinishType::Date ? p.Finish < p.Start : p.Count == 0)
    return false;
  switch (p.Type) {
    case Type::Daily:
      return p.Interval != 0 && (p.DayType == DayType::Day || p.DayType == DayType::Workday);
    case Type::Weekly:
      return p.Interval != 0 && p.Days != 0;
    case Type::AbsoluteMonthly:
      // DayOfMonth has no upper limit here because MonthDay cuts it to the length of each month.
      return p.DayOfMonth != 0 && p.Interval != 0 && p.DayType == DayType::Day;
    case Type::RelativeMonthly:
      return IsWeekday(p.DayType) && p.Interval != 0;
    case Type::AbsoluteYearly:
      // The month range is tested before LongestMonth is called with it. 29 February passes, while
      // 30 February and 31 April do not.
      return p.DayOfMonth != 0 && p.Month >= 1 && p.Month <= 12 &&
             p.DayOfMonth <= LongestMonth(p.Month) && p.DayType == DayType::Day;
    case Type::RelativeYearly:
      return IsWeekday(p.DayType) && p.Month >= 1 && p.Month <= 12;
  }
  return false;
}

// Feeds each date back into the generator until the finish, the count or the end of the series.
// The result is strictly ascending and may hold fewer dates than Count.
std::vector<double> GanttControlOccurrencesCalculator::Calculate(
    const Pattern& pattern, const GanttControlCalendar* calendar, int32_t weekStart) {
  std::vector<double> result;
  if (!IsValid(pattern)) return result;
  Generator generator(pattern, calendar, weekStart);
  const bool byDate = pattern.FinishType == GanttControlRecurrenceFinishType::Date;
  double previous = kNoOccurrence;
  for (;;) {
    // With a finish date this only saves a step once the finish is reached; Next is what rejects
    // dates beyond it.
    if (byDate ? !result.empty() && result.back() >= pattern.Finish
               : result.size() >= pattern.Count)
      break;
    double date = 0;
    if (!generator.Next(previous, date)) break;
    // A step that does not advance would repeat forever.
    if (!result.empty() && date <= result.back()) break;
    result.push_back(date);
    previous = date;
  }
  return result;
}

std::vector<double> GanttControlOccurrencesCalculator::GetOccurrences(
    const GanttControlTask* recurringTask) {
  // Must come before the calculator is built, because its constructor reads the task's pattern at
  // once. The calculator serves only to choose the calendar.
  if (!recurringTask->IsRecurrencePattern()) return {};
  GanttControlOccurrencesCalculator calculator(recurringTask);
  Pattern pattern;
  recurringTask->RecurrencePattern()->GetData(pattern);
  return Calculate(pattern, calculator.calendar_, WeekStartOf(recurringTask));
}

// With a finish date the text shows that finish, even if the last occurrence is earlier. Otherwise
// it shows the last occurrence, or the start when there are none.
core::String GanttControlOccurrencesCalculator::Describe(const Pattern& pattern,
                                                         const std::vector<double>& occurrences) {
  const core::String start = DateTimeText(pattern.Start);
  core::String end;
  if (pattern.FinishType == GanttControlRecurrenceFinishType::Date)
    end = DateTimeText(pattern.Finish);
  else if (!occurrences.empty())
    end = platform::text::DateToStrLocale(occurrences.back());
  else
    end = start;
  const core::String count = core::IntToStr(static_cast<int64_t>(occurrences.size()));
  return core::Format(GetResString(sqeGanttControlRecurringTaskHint), {count, start, end});
}

core::String GanttControlOccurrencesCalculator::GetDescription(
    const GanttControlTask* recurringTask) {
  if (!recurringTask->IsRecurrencePattern()) return {};
  Pattern pattern;
  recurringTask->RecurrencePattern()->GetData(pattern);
  return Describe(pattern, GetOccurrences(recurringTask));
}

// ---------------------------------------------------------------------------------------
// The pattern command

void GanttControlChangeRecurrenceInfoHistoryItem::DoRedo() {
  // The old pattern has to be read before it is overwritten. Each redo reads it again, so undo
  // returns to the state just before the latest redo.
  task_->RecurrencePattern()->GetData(oldValue_);
  task_->RecurrencePattern()->SetData(newValue_);
}

void GanttControlChangeRecurrenceInfoHistoryItem::DoUndo() {
  task_->RecurrencePattern()->SetData(oldValue_);
}

GanttControlChangeTaskRecurrencePatternCommand::GanttControlChangeTaskRecurrencePatternCommand(
    GanttControlBase* control, GanttControlTask* task, const GanttControlRecurrencePattern* pattern)
    : GanttControlTaskCommand(control, task) {
  // A null pattern leaves newValue_ at its default.
  if (pattern) pattern->GetData(newValue_);
}

bool GanttControlChangeTaskRecurrencePatternCommand::Enabled() const {
  if (!GanttControlCommand::Enabled()) return false;
  // True when a pattern is added to a task without one or removed from a task that has one. If
  // both sides are empty, the next line returns false.
  if (newValue_.IsEmpty != !task_->IsRecurrencePattern()) return true;
  return !newValue_.IsEmpty && !task_->RecurrencePattern()->IsEqual(newValue_);
}

// Stores only the pattern; the occurrence rows are rebuilt in AfterExecute, which reads it back
// from the task.
void GanttControlChangeTaskRecurrencePatternCommand::DoExecute() {
  RecordAndExecute(Control(), std::make_unique<GanttControlChangeRecurrenceInfoHistoryItem>(
                                  &Control()->History(), task_, newValue_));
}

std::vector<GanttControlTask*> GanttControlChangeTaskRecurrencePatternCommand::ExistingOccurrences()
    const {
  std::vector<GanttControlTask*> result;
  if (!task_->Summary() || !task_->Recurring()) return result;
  const GanttControlTasks* tasks = task_->Owner();
  const int32_t level = task_->OutlineLevel();
  for (int32_t i = task_->ID() + 1; i < tasks->Count(); ++i) {
    GanttControlTask* row = tasks->GetItem(i);
    // A blank row doesn't end the subtree; the search goes on below it.
    if (row->Blank()) continue;
    if (row->OutlineLevel() <= level) break;
    // Takes direct children only. A child with a pattern of its own is a recurring task in its own
    // right and is not reused as an occurrence.
    if (row->OutlineLevel() == level + 1 && row->Recurring() && !row->IsRecurrencePattern())
      result.push_back(row);
  }
  return result;
}

// Turns a row, new or reused, into occurrence `number` by running one command per property.
// Summary updates are locked where the command offers it, because AfterExecute rolls up once at
// the end.
void GanttControlChangeTaskRecurrencePatternCommand::WriteOccurrence(GanttControlTask* q,
                                                                     double date, int32_t number) {
  GanttControlBase* control = Control();
  const GanttControlRecurrencePattern* pattern = task_->RecurrencePattern();
  auto locked = [](auto&& command) {
    command.SetLockUpdateSummary(true);
    command.Execute();
  };
  q->BeginUpdate();
  struct EndTaskUpdate {
    GanttControlTask* task;
    // The destructor closes the update on every way out, including an exception from one of the
    // commands.
    ~EndTaskUpdate() { task->EndUpdate(); }
  } end{q};
  // This flag and the outline level set below are what ExistingOccurrences looks for when the
  // pattern is next changed.
  GanttControlChangeTaskRecurringCommand(control, q, true).Execute();
  locked(GanttControlChangeTaskManualCommand(
      control, q, DataModel().Properties()->MarkNewTasksAsManuallyScheduled()));
  locked(GanttControlChangeTaskDurationCommand(control, q, pattern->Duration()));
  GanttControlChangeTaskDurationFormatCommand(control, q,
                                              static_cast<int32_t>(pattern->DurationFormat()))
      .Execute();
  // Takes only the day from `date` and the time from the pattern's start, since monthly and yearly
  // dates carry no time.
  locked(
      GanttControlChangeTaskStartCommand(control, q,
                                         core::Variant::FromDate(core::ComposeDateTime(
                                             core::DateOf(date), core::TimeOf(pattern->Start())))));
  GanttControlChangeTaskNameCommand(
      control, q,
      core::Format(u"%s %d", {task_->Name(), core::IntToStr(static_cast<int64_t>(number))}))
      .Execute();
  GanttControlChangeTaskRollupCommand(control, q, true).Execute();
  locked(GanttControlChangeTaskOutlineLevelCommand(control, q, task_->OutlineLevel() + 1));
  GanttControlChangeTaskCalendarUIDCommand(control, q, pattern->CalendarUID()).Execute();
}

void GanttControlChangeTaskRecurrencePatternCommand::AfterExecute() {
  GanttControlChangeTaskCalendarUIDCommand(Control(), task_,
                                           task_->RecurrencePattern()->CalendarUID())
      .Execute();
  // Collected before any row is inserted, so the list holds only rows from earlier runs.
  std::vector<GanttControlTask*> existing = ExistingOccurrences();
  const std::vector<double> dates = GanttControlOccurrencesCalculator::GetOccurrences(task_);
  GanttControlTasks* tasks = task_->Owner();
  size_t reused = 0;
  for (size_t i = 0; i < dates.size(); ++i) {
    GanttControlTask* q;
    if (reused < existing.size()) {
      q = existing[reused++];
    } else {
      auto item = std::make_unique<GanttControlCreateItemHistoryItem>(&Control()->History(), tasks);
      // New rows follow the reused ones. For a task with ID 4, old occurrences in rows 5 and 6 and
      // four dates, the insertions go to rows 7 and 8.
      const int32_t index = task_->ID() + 1 + static_cast<int32_t>(i);
      item->SetIndex(index);
      RecordAndExecute(Control(), std::move(item));
      q = tasks->GetItem(index);
    }
    WriteOccurrence(q, dates[i], static_cast<int32_t>(i) + 1);
  }
  // Removes what the dates did not use, last row first: with five old rows and three dates,
  // existing[4] and then existing[3] go. With no dates, all the collected rows go.
  for (size_t j = existing.size(); j > reused; --j) {
    GanttControlDeleteTaskCommand command(Control(), existing[j - 1]);
    // The rows are removed as part of the pattern change, so the user is not asked about each one.
    command.SetRaiseConfirmation(false);
    command.Execute();
  }
  if (!dates.empty()) {
    GanttControlChangeTaskManualCommand command(Control(), task_, false);
    command.SetLockUpdateSummary(true);
    command.Execute();
  }
  // The one roll-up that stands in for those locked above; it has to run after all rows have their
  // final dates.
  DependentSummaryCalculator::UpdateSummary(Control(), task_);
}

}  // namespace qv::prj
