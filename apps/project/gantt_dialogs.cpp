// The task information and recurring-task dialogs.
#include "apps/project/gantt_dialogs.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/date_time.h"
#include "core/exception.h"
#include "platform/text/locale_format.h"
#include "project/commands/recurrence_commands.h"
#include "project/commands/resource_commands.h"
#include "project/commands/sheet_commands.h"
#include "project/commands/task_predecessor_commands.h"
#include "project/commands/view_commands.h"
#include "project/model/assignments.h"
#include "project/model/calendars.h"
#include "project/model/data_model.h"
#include "project/model/duration.h"
#include "project/model/gantt_control_base.h"
#include "project/model/resources.h"
#include "project/model/task_links.h"
#include "project/model/tasks.h"

namespace qv::apps::project {

namespace ui = platform::ui;
using core::String;
using core::StringView;

namespace gantt_dialogs_detail {

// Builds the modal forms that edit a task, a recurring task and a sheet's column layout, and
// carries accepted values back to the model. The task form remembers what it first showed, so
// Apply can leave an untouched duration, date, constraint or calendar alone; ApplyRest then runs
// commands on a task for the values Apply does not write. The recurring form turns its controls
// into one pattern, used both for the live summary and on acceptance. The column form holds its
// changes in row order until Apply runs them as layout commands inside one update. ShowGanttDialog
// runs a form modally unless a presenter, kept in one static, answers instead.
GanttDialogPresenter& Presenter() {
  static GanttDialogPresenter presenter;
  return presenter;
}

// "2 days", "1.5 hrs": a duration text in units of its format.
String DurationShown(StringView duration, prj::DurationFormatCode format) {
  const double value = prj::GanttControlDuration::GetDurationValue(duration, format);
  // Four decimals at most, so a value of 1.33333 shows as 1.3333. The exact duration is not lost
  // by this, because the task form parses the box only when its text differs from the text first
  // shown.
  const double shown = std::nearbyint(value * 10000) / 10000;
  return core::FloatToStr(shown, platform::text::UserDecimalSeparator()) + u" " +
         prj::GanttControlDuration::GetDurationMeasurementUnit(format, value != 1, true);
}

// The duration text and format typed into a box; false with a message when it is none.
bool ParseDuration(StringView text, prj::DurationFormatCode defaultFormat, String& duration,
                   prj::DurationFormatCode& format, String& error) {
  // A parse error becomes a message and a false result, so the form can report it. Only core
  // exceptions are turned into messages here; others pass through to the caller.
  try {
    core::Variant value;
    // The parser is the one the duration command itself uses, so the boxes here follow the same
    // rules as that command.
    prj::GanttControlChangeTaskDurationValueCommand::ParseDurationText(String(text), defaultFormat,
                                                                       value, format);
    // A null value from the parser is replaced by the default duration, so the caller gets a text
    // it can store.
    duration = value.IsNull() ? String(prj::kDefaultDurationText) : value.AsString();
    return true;
  } catch (const core::Exception& e) {
    error = e.Message();
    return false;
  }
}

double WorkTime(const prj::GanttControlDataModel& model, bool start) {
  // Times are fractions of a day. A project default of 0 or less counts as unset, and then 8:00
  // (8/24, about 0.333) or 17:00 (17/24, about 0.708) is used.
  const double t =
      start ? model.Properties()->DefaultStartTime() : model.Properties()->DefaultFinishTime();
  return t > 0 ? t : (start ? 8.0 : 17.0) / 24;
}

// Sunday must stay first: a position here is also the bit number in a pattern's Days and the
// offset from the Sunday day type.
const char16_t* const kDayNames[] = {u"Sunday",   u"Monday", u"Tuesday", u"Wednesday",
                                     u"Thursday", u"Friday", u"Saturday"};
const char16_t* const kMonthNames[] = {u"January",   u"February", u"March",    u"April",
                                       u"May",       u"June",     u"July",     u"August",
                                       u"September", u"October",  u"November", u"December"};
// The position is cast straight to the recurrence index, so the order here has to follow that
// enum.
const char16_t* const kOrdinals[] = {u"first", u"second", u"third", u"fourth", u"last"};
// A list position is cast to the constraint type and back, so the order must follow the enum.
// Apply also relies on positions 3, 6 and 7 being finish constraints and on 0 and 1 needing no
// date.
const char16_t* const kConstraintNames[] = {u"As Soon As Possible",    u"As Late As Possible",
                                            u"Must Start On",          u"Must Finish On",
                                            u"Start No Earlier Than",  u"Start No Later Than",
                                            u"Finish No Earlier Than", u"Finish No Later Than"};

}  // namespace gantt_dialogs_detail

using namespace gantt_dialogs_detail;

GanttDialogPresenter SetGanttDialogPresenter(GanttDialogPresenter presenter) {
  // The old presenter is moved out before the new one takes its place and is returned, so a caller
  // can put it back afterwards.
  GanttDialogPresenter previous = std::move(Presenter());
  Presenter() = std::move(presenter);
  return previous;
}

int ShowGanttDialog(ui::Form& dialog) {
  // With no presenter set the test fails and the form runs modally; otherwise the presenter's
  // answer stands for the modal result and no window is opened here.
  if (const GanttDialogPresenter& p = Presenter()) return p(dialog);
  return dialog.ShowModal();
}

// ---------------------------------------------------------------------------------------
// Task information

FormTaskInformation::FormTaskInformation(prj::GanttControlDataModel& model,
                                         const prj::GanttControlTask* task)
    : Manual(u"Manually scheduled"),
      DisplayOnTimeline(u"Display on timeline"),
      BtnOK(u"OK"),
      BtnCancel(u"Cancel"),
      task_(task),
      model_(model) {
  SetCaption(u"Task Information");
  SetDialogBorder();
  ui::AddCaption(labels_, *this, u"Name:", 10, 10, 100);
  ui::PlaceControl(Name, *this, 120, 10, 470);
  ui::AddCaption(labels_, *this, u"Duration:", 10, 42, 100);
  ui::PlaceControl(Duration, *this, 120, 42, 150);
  ui::AddCaption(labels_, *this, u"Priority:", 320, 42, 110);
  ui::PlaceControl(Priority, *this, 440, 42, 80);
  ui::AddCaption(labels_, *this, u"Start:", 10, 74, 100);
  ui::PlaceControl(Start, *this, 120, 74, 150);
  ui::AddCaption(labels_, *this, u"Finish:", 320, 74, 110);
  ui::PlaceControl(Finish, *this, 440, 74, 150);
  ui::AddCaption(labels_, *this, u"% Complete:", 10, 106, 100);
  ui::PlaceControl(PercentComplete, *this, 120, 106, 80);
  ui::AddCaption(labels_, *this, u"Calendar:", 320, 106, 110);
  ui::PlaceControl(Calendar, *this, 440, 106, 150);
  ui::AddCaption(labels_, *this, u"Constraint type:", 10, 138, 100);
  ui::PlaceControl(ConstraintType, *this, 120, 138, 190);
  ui::AddCaption(labels_, *this, u"Constraint date:", 320, 138, 110);
  ui::PlaceControl(ConstraintDate, *this, 440, 138, 150);
  ui::AddCaption(labels_, *this, u"Predecessors:", 10, 170, 100);
  ui::PlaceControl(Predecessors, *this, 120, 170, 470);
  ui::AddCaption(labels_, *this, u"Resources:", 10, 202, 100);
  ui::PlaceControl(Resources, *this, 120, 202, 470);
  ui::PlaceControl(Manual, *this, 120, 234, 200);
  ui::PlaceControl(DisplayOnTimeline, *this, 330, 234, 200);
  ui::AddCaption(labels_, *this, u"Notes:", 10, 264, 100);
  ui::PlaceControl(Notes, *this, 120, 264, 470, 80);
  // The two hints on lines of their own: together they are wider than the dialog.
  ui::AddCaption(labels_, *this, u"Predecessors: task IDs with a link type and lag (2FS+3d)", 10,
                 352, 580);
  ui::AddCaption(labels_, *this, u"Resources: names with their units (Anna[50%])", 10, 372, 580);
  ui::PlaceControl(BtnOK, *this, 420, 400, 80, 26);
  ui::PlaceControl(BtnCancel, *this, 510, 400, 80, 26);
  SizeToContent();
  SetDefaultButton(&BtnOK);
  PercentComplete.SetRange(0, 100);
  Priority.SetRange(0, 1000);
  // These items carry no code, since only their position is read back.
  for (const char16_t* name : kConstraintNames) ConstraintType.AddItem(name, u"");
  // "None" is added first so that index 0 is the fallback wherever a calendar is not found; its
  // code is the UID given to a task without a calendar of its own.
  Calendar.AddItem(u"None", u"-1");
  prj::GanttControlCalendars* calendars = model.Calendars();
  for (int32_t i = 0; calendars && i < calendars->Count(); ++i)
    Calendar.AddItem(calendars->GetItem(i)->Name(), core::IntToStr(calendars->GetItem(i)->UID()));
  // A blank row is treated like no task at all: the form then shows the defaults of a new task.
  const prj::GanttControlTask* shown = task && !task->Blank() ? task : nullptr;
  if (shown) {
    Name.SetText(shown->Name());
    // The shown members are the baseline Apply compares against. They hold the text or date as
    // displayed, so merely opening and accepting the form counts as no change for these fields.
    shownDuration_ = DurationShown(shown->RealDuration(), shown->GetRealDurationFormat());
    shownStart_ = shown->Start();
    shownFinish_ = shown->Finish();
    PercentComplete.SetValue(shown->GetRealPercentComplete());
    Manual.SetChecked(shown->RealManual());
    DisplayOnTimeline.SetChecked(shown->DisplayOnTimeline());
    // A task without a priority of its own shows 500, the same number a new task starts with.
    Priority.SetValue(
        shown->IsValueAssigned(prj::GanttTaskAssignedValue::Priority) ? shown->Priority() : 500);
    shownConstraint_ = static_cast<int>(shown->ConstraintType());
    shownConstraintDate_ = shown->ConstraintDate();
    // Both an unassigned calendar and a UID that is no longer in the list end as -1 here, which
    // selects "None" below.
    const int calendar = shown->IsValueAssigned(prj::GanttTaskAssignedValue::CalendarUID)
                             ? Calendar.IndexOfCode(core::IntToStr(shown->CalendarUID()))
                             : -1;
    Calendar.SetItemIndex(calendar >= 0 ? calendar : 0);
    shownPredecessors_ =
        shown->IsValueAssigned(prj::GanttTaskAssignedValue::PredecessorLinks)
            // Reading the list makes it: only an existing one is read.
            ? const_cast<prj::GanttControlTask*>(shown)->PredecessorLinks()->ToString()
            : String();
    shownResources_ = ResourcesText(*shown);
    Notes.SetText(shown->Notes());
  } else {
    // A new task starts with the default duration in the project's own format, and with both dates
    // at the project's start.
    shownDuration_ = DurationShown(prj::kDefaultDurationText, model.Properties()->DurationFormat());
    shownStart_ = model.RealProjectStart();
    shownFinish_ = shownStart_;
    Manual.SetChecked(model.Properties()->MarkNewTasksAsManuallyScheduled());
    Priority.SetValue(500);
    Calendar.SetItemIndex(0);
  }
  // Read back after either branch has chosen the item, so that it matches the box exactly,
  // including the fallback to "None".
  shownCalendar_ = Calendar.ItemIndex();
  Duration.SetText(shownDuration_);
  Start.SetDate(shownStart_);
  Finish.SetDate(shownFinish_);
  ConstraintType.SetItemIndex(std::clamp(shownConstraint_, 0, 7));
  // The box needs some date even when the task has no constraint date, so it shows the start.
  // Apply uses the same fallback when it looks for a change; the two must stay in step.
  ConstraintDate.SetDate(shownConstraintDate_ > 0 ? shownConstraintDate_ : shownStart_);
  Predecessors.SetText(shownPredecessors_);
  Resources.SetText(shownResources_);
  // The buttons only close the form. Its values stay in the controls until the caller runs Apply.
  BtnOK.OnClick = [this] { SetModalResult(ui::ModalResult::OK); };
  BtnCancel.OnClick = [this] { SetModalResult(ui::ModalResult::Cancel); };
}

String FormTaskInformation::ResourcesText(const prj::GanttControlTask& task) const {
  String text;
  const prj::GanttControlAssignments* assignments = model_.Assignments();
  const prj::GanttControlResources* resources = model_.Resources();
  // Without assignments or resources the text is simply empty.
  if (!assignments || !resources) return text;
  // The user's own list separator is used, and ApplyRest splits on the same one, so the text shown
  // can be read back.
  const char16_t separator = platform::text::UserFormatSettings().ListSeparator;
  for (const prj::GanttControlAssignment* a : assignments->AssignmentsOfTask(task.UID())) {
    const prj::GanttControlResource* r = resources->GetItemByUID(a->ResourceUID());
    // An assignment whose resource cannot be found by UID is left out of the text.
    if (!r) continue;
    if (!text.empty()) text += separator;
    text += r->Name();
    const double units =
        a->IsValueAssigned(prj::GanttAssignmentAssignedValue::Units) ? a->Units() : 1;
    // Full units are left out and others shown as a whole percentage: 0.5 gives "Anna[50%]" while
    // 1 gives "Anna". The small tolerance keeps rounding noise in a stored 1 from showing
    // brackets.
    if (std::fabs(units - 1) > 1e-9)
      text += u"[" + core::IntToStr(static_cast<int32_t>(std::lround(units * 100))) + u"%]";
  }
  return text;
}

bool FormTaskInformation::Apply(prj::GanttControlTask& target, String& error) const {
  // These four are written without a comparison, so they reach the target even when the duration
  // below turns out to be unreadable.
  target.SetName(Name.Text());
  target.SetManual(Manual.Checked());
  target.SetDisplayOnTimeline(DisplayOnTimeline.Checked());
  target.SetPercentComplete(PercentComplete.Value());
  // Only what the user changed is given, so an unchanged start keeps its time of day and
  // an unchanged duration its exact value.
  if (Duration.Text() != shownDuration_) {
    String duration;
    prj::DurationFormatCode format = 7;
    // The task's own format is the parser's default, so an edited duration is read in the terms it
    // was shown in.
    const prj::DurationFormatCode current = task_ ? task_->GetRealDurationFormat() : 7;
    if (!ParseDuration(Duration.Text(), current, duration, format, error)) return false;
    // Duration and format come from the same parse and are set together.
    target.SetDurationFormat(format);
    target.SetDuration(duration);
  }
  // Only the day is compared, as the box edits no time. A start of 45000.375 moved to day 45010
  // becomes 45010.375 and so keeps its 9:00.
  if (Start.Date() != std::floor(shownStart_))
    target.SetStart(core::ComposeDateTime(Start.Date(), core::TimeOf(shownStart_)));
  if (Finish.Date() != std::floor(shownFinish_))
    target.SetFinish(core::ComposeDateTime(Finish.Date(), core::TimeOf(shownFinish_)));
  // No selection (-1) is taken as the first type, As Soon As Possible.
  const int constraint = std::max(0, ConstraintType.ItemIndex());
  // Mirrors the date the constructor put in the box, so an untouched box is not mistaken for a new
  // constraint date.
  const double constraintDay =
      shownConstraintDate_ > 0 ? std::floor(shownConstraintDate_) : std::floor(shownStart_);
  if (constraint != shownConstraint_ || ConstraintDate.Date() != constraintDay) {
    target.SetConstraintType(static_cast<prj::GanttControlTaskConstraintType>(constraint));
    // The constraint's date at the working day's start, or its end for a finish date.
    const bool finishDate = constraint == 3 || constraint == 6 || constraint == 7;
    // As Soon and As Late As Possible take no date. For the others the date gets a working time:
    // with the fallback hours, Must Finish On (3) lands at 17:00 and Start No Earlier Than (4) at
    // 8:00.
    if (constraint >= 2)
      target.SetConstraintDate(
          core::ComposeDateTime(ConstraintDate.Date(), WorkTime(model_, !finishDate)));
  }
  const int calendar = Calendar.ItemIndex();
  // Choosing "None" writes UID -1, which takes a former calendar off the task.
  if (calendar >= 0 && calendar != shownCalendar_)
    target.SetCalendarUID(static_cast<int32_t>(core::StrToIntDef(Calendar.ItemCode(calendar), -1)));
  return true;
}

bool FormTaskInformation::ApplyRest(prj::GanttControlBase& control, prj::GanttControlTask& task,
                                    String& error) const {
  // A new duration rescales the progress the whole-task command gave first: the
  // percentage shown is given again.
  if (task.GetRealPercentComplete() != PercentComplete.Value())
    prj::GanttControlChangeTaskPercentCompleteCommand(&control, &task,
                                                      core::Variant(PercentComplete.Value()))
        .Execute();
  // Unlike the notes below, the priority is given on every accept, whether or not it was changed.
  prj::GanttControlChangeTaskFieldCommand(&control, &task, core::Variant(Priority.Value()),
                                          prj::GanttTaskAssignedValue::Priority)
      .Execute();
  // Compared with the task itself, not with a remembered text, so notes that already match run no
  // command.
  if (Notes.Text() != task.Notes())
    prj::GanttControlChangeTaskFieldCommand(&control, &task, core::Variant(Notes.Text()),
                                            prj::GanttTaskAssignedValue::Notes)
        .Execute();
  if (Predecessors.Text() != shownPredecessors_) {
    prj::GanttControlChangeTaskPredecessorsCommand command(&control, &task,
                                                           core::Variant(Predecessors.Text()));
    // A text the command rejects is raised as an exception. Nothing here catches it, so callers
    // have to expect one as well as a false result.
    command.SetRaiseValidateException(true);
    command.Execute();
  }
  if (Resources.Text() == shownResources_) return true;
  // The names go to the resources command (which makes the ones missing); the units in
  // brackets then go to the task's assignments.
  const char16_t separator = platform::text::UserFormatSettings().ListSeparator;
  const String text = Resources.Text();
  String names;
  std::vector<std::pair<String, double>> units;
  // Walks the text piece by piece. With a comma as separator, "Anna[50%],Bob" gives the names
  // "Anna,Bob" and the units Anna 0.5 and Bob 1. The end of the text closes the last piece, and
  // from then stands past the size, which ends the loop.
  for (size_t from = 0; from <= text.size();) {
    size_t to = text.find(separator, from);
    if (to == String::npos) to = text.size();
    String piece = core::Trim(StringView(text).substr(from, to - from));
    from = to + 1;
    // Doubled or trailing separators make empty pieces, which are ignored.
    if (piece.empty()) continue;
    // A name without brackets means full units.
    double share = 1;
    const size_t open = piece.find(u'[');
    if (open != String::npos) {
      // A missing closing bracket is tolerated: the rest of the piece is read as the number, so
      // "Anna[50" still means 50%.
      const size_t close = piece.find(u']', open);
      String value = core::Trim(StringView(piece).substr(
          open + 1, (close == String::npos ? piece.size() : close) - open - 1));
      // The percent sign is optional, so "[50]" and "[50%]" mean the same.
      if (!value.empty() && value.back() == u'%') value.pop_back();
      double percent = 0;
      if (!core::TryStrToFloat(core::Trim(value), percent,
                               platform::text::UserDecimalSeparator()) ||
          percent < 0) {
        // The commands above have already run when this returns false, and nothing here takes them
        // back; the resources themselves are still untouched.
        error = u"\"" + piece + u"\" has no units such as [50%].";
        return false;
      }
      share = percent / 100;
      // Only the part before the bracket is the name; anything after the closing bracket is
      // dropped.
      piece = core::Trim(StringView(piece).substr(0, open));
    }
    if (!names.empty()) names += separator;
    names += piece;
    units.emplace_back(piece, share);
  }
  // Has to run before the units are set, since the loop below walks the assignments the task has
  // after this command.
  prj::GanttControlChangeTaskResourcesCommand(&control, &task, core::Variant(names)).Execute();
  const prj::GanttControlResources* resources = model_.Resources();
  for (prj::GanttControlAssignment* a : model_.Assignments()->AssignmentsOfTask(task.UID())) {
    const prj::GanttControlResource* r = resources->GetItemByUID(a->ResourceUID());
    if (!r) continue;
    // Names are matched exactly. A name typed twice runs the command twice, so the later share
    // remains; an assignment whose name is not in the text keeps its units.
    for (const auto& [name, share] : units)
      if (name == r->Name())
        prj::GanttControlChangeAssignmentUnitsCommand(&control, a, share).Execute();
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Recurring task

FormRecurringTask::FormRecurringTask(prj::GanttControlDataModel& model,
                                     const prj::GanttControlTask* task)
    : WorkdaysOnly(u"Working days only"), BtnOK(u"OK"), BtnCancel(u"Cancel"), model_(model) {
  SetCaption(u"Recurring Task Information");
  SetDialogBorder();
  ui::AddCaption(labels_, *this, u"Task name:", 10, 10, 90);
  ui::PlaceControl(Name, *this, 100, 10, 250);
  ui::AddCaption(labels_, *this, u"Duration:", 370, 10, 60);
  ui::PlaceControl(Duration, *this, 440, 10, 110);
  Kind.SetCaption(u"Recurs");
  Kind.SetItems({u"Daily", u"Weekly", u"Monthly", u"Yearly"});
  ui::PlaceControl(Kind, *this, 10, 44, 110, 130);
  ui::AddCaption(labels_, *this, u"Every:", 130, 50, 50);
  ui::PlaceControl(Interval, *this, 185, 50, 60);
  Interval.SetRange(1, 12);
  ui::PlaceControl(WorkdaysOnly, *this, 260, 50, 200);
  for (size_t d = 0; d < Days.size(); ++d) {
    Days[d].SetCaption(StringView(kDayNames[d]).substr(0, 3));
    // Four boxes to a row: Sunday to Wednesday stand at y 82, and Thursday (d = 4) starts the
    // second row at x 130, y 108.
    ui::PlaceControl(Days[d], *this, 130 + int(d % 4) * 100, 82 + int(d / 4) * 26, 95);
  }
  ByWeekday.SetCaption(u"On");
  ByWeekday.SetItems({u"Day of the month", u"Weekday of the month"});
  ui::PlaceControl(ByWeekday, *this, 130, 138, 190, 76);
  ui::PlaceControl(DayOfMonth, *this, 330, 148, 60);
  DayOfMonth.SetRange(1, 31);
  ui::PlaceControl(Index, *this, 330, 180, 80);
  for (int i = 0; i < 5; ++i) Index.AddItem(kOrdinals[i], core::IntToStr(i));
  ui::PlaceControl(Weekday, *this, 415, 180, 125);
  for (int i = 0; i < 7; ++i) Weekday.AddItem(kDayNames[i], core::IntToStr(i));
  ui::AddCaption(labels_, *this, u"Month:", 130, 222, 50);
  ui::PlaceControl(Month, *this, 185, 222, 135);
  // The code is the month's number from 1, but the form reads the position and adds 1 itself.
  for (int i = 0; i < 12; ++i) Month.AddItem(kMonthNames[i], core::IntToStr(i + 1));
  ui::AddCaption(labels_, *this, u"Start:", 10, 262, 60);
  ui::PlaceControl(Start, *this, 100, 262, 150);
  EndKind.SetCaption(u"Range of recurrence");
  EndKind.SetItems({u"End after occurrences", u"End by"});
  ui::PlaceControl(EndKind, *this, 10, 294, 240, 76);
  ui::PlaceControl(Count, *this, 260, 304, 80);
  Count.SetRange(1, 999);
  ui::PlaceControl(Finish, *this, 260, 336, 150);
  ui::AddCaption(labels_, *this, u"Calendar:", 10, 380, 80);
  ui::PlaceControl(Calendar, *this, 100, 380, 200);
  Calendar.AddItem(u"None", u"-1");
  const prj::GanttControlCalendars* calendars = model.Calendars();
  for (int32_t i = 0; i < calendars->Count(); ++i)
    Calendar.AddItem(calendars->GetItem(i)->Name(), core::IntToStr(calendars->GetItem(i)->UID()));
  Summary.SetWordWrap(true);
  ui::PlaceControl(Summary, *this, 10, 410, 540, 20);
  ui::PlaceControl(BtnOK, *this, 380, 436, 80, 26);
  ui::PlaceControl(BtnCancel, *this, 470, 436, 80, 26);
  SizeToContent();
  SetDefaultButton(&BtnOK);

  prj::GanttControlRecurrencePatternData p;
  // A task with an empty pattern gets the same defaults as no task, and its name is not taken
  // over.
  if (task && !task->RecurrencePattern()->IsEmpty()) {
    task->RecurrencePattern()->GetData(p);
    Name.SetText(task->Name());
  } else {
    // A new one: weekly on the start's weekday, ten times.
    const double start = std::floor(model.RealProjectStart());
    p.Type = prj::GanttControlRecurrenceType::Weekly;
    p.Start = core::ComposeDateTime(start, WorkTime(model, true));
    // Seventy days are ten weeks, so the end date roughly agrees with the count of ten if the user
    // switches to "End by".
    p.Finish = core::ComposeDateTime(start + 70, WorkTime(model, false));
    p.Days = prj::Days(1u << core::DayOfWeek(start));
    p.Count = 10;
    p.Duration = String(prj::kDefaultDurationText);
    p.DurationFormat = model.Properties()->DurationFormat();
    p.CalendarUID = -1;
  }
  using RT = prj::GanttControlRecurrenceType;
  // The four kinds on the form stand for six pattern types. Monthly and yearly each split into an
  // absolute and a relative type, which the ByWeekday group tells apart.
  const bool weekdayKind = p.Type == RT::RelativeMonthly || p.Type == RT::RelativeYearly;
  Kind.SetItemIndex(p.Type == RT::Daily                                              ? 0
                    : p.Type == RT::Weekly                                           ? 1
                    : p.Type == RT::AbsoluteMonthly || p.Type == RT::RelativeMonthly ? 2
                                                                                     : 3);
  // A pattern with interval 0 is shown as 1, the lowest value the box accepts.
  Interval.SetValue(std::max<int>(1, p.Interval));
  WorkdaysOnly.SetChecked(p.DayType == prj::GanttControlRecurrenceDayType::Workday);
  // Bit d belongs to check box d, counted from Sunday: Monday and Wednesday together are 2 + 8 =
  // 10.
  for (size_t d = 0; d < Days.size(); ++d) Days[d].SetChecked((p.Days >> d) & 1);
  ByWeekday.SetItemIndex(weekdayKind ? 1 : 0);
  DayOfMonth.SetValue(p.DayOfMonth > 0 ? p.DayOfMonth : 1);
  Index.SetItemIndex(int(p.Index));
  // The day type holds a weekday only for some patterns. When it is something else, such as a
  // plain day or workday, the offset falls outside 0 to 6 and Monday is preselected.
  const int weekday = int(p.DayType) - int(prj::GanttControlRecurrenceDayType::Sunday);
  Weekday.SetItemIndex(weekday >= 0 && weekday < 7 ? weekday : 1);
  // The pattern counts months from 1 and the list from 0; the clamp keeps a month outside 1 to 12
  // on the list.
  Month.SetItemIndex(std::clamp(p.Month, 1, 12) - 1);
  Start.SetDate(p.Start);
  EndKind.SetItemIndex(p.FinishType == prj::GanttControlRecurrenceFinishType::Date ? 1 : 0);
  Count.SetValue(p.Count > 0 ? p.Count : 1);
  Finish.SetDate(p.Finish);
  const int calendar = Calendar.IndexOfCode(core::IntToStr(p.CalendarUID));
  Calendar.SetItemIndex(calendar >= 0 ? calendar : 0);
  Duration.SetText(DurationShown(p.Duration, p.DurationFormat));

  // The handlers are attached only after all controls are filled, so the summary is not
  // recalculated from a half-filled form. The direct call at the end draws it once.
  const auto update = [this] { UpdateSummary(); };
  for (ui::RadioGroup* g : {&Kind, &ByWeekday, &EndKind}) g->OnClick = update;
  for (ui::SpinEdit* s : {&Interval, &DayOfMonth, &Count}) s->OnChange = update;
  for (ui::ComboBox* c : {&Index, &Weekday, &Month, &Calendar}) c->OnChange = update;
  for (ui::DateEdit* e : {&Start, &Finish}) e->OnChange = update;
  WorkdaysOnly.OnClick = update;
  for (ui::CheckBox& day : Days) day.OnClick = update;
  BtnOK.OnClick = [this] { SetModalResult(ui::ModalResult::OK); };
  BtnCancel.OnClick = [this] { SetModalResult(ui::ModalResult::Cancel); };
  UpdateSummary();
}

prj::GanttControlRecurrencePatternData FormRecurringTask::Pattern(String* error) const {
  using RT = prj::GanttControlRecurrenceType;
  using DT = prj::GanttControlRecurrenceDayType;
  // Builds a complete pattern even when the duration cannot be read, so the summary keeps working
  // while the user types. The problem is reported only through error, which may be null.
  prj::GanttControlRecurrencePatternData p;
  p.IsEmpty = false;
  const bool byWeekday = ByWeekday.ItemIndex() == 1;
  switch (Kind.ItemIndex()) {
    case 0:
      p.Type = RT::Daily;
      break;
    case 1:
      p.Type = RT::Weekly;
      break;
    case 2:
      p.Type = byWeekday ? RT::RelativeMonthly : RT::AbsoluteMonthly;
      break;
    // Yearly is the last kind, and any other index ends here as well.
    default:
      p.Type = byWeekday ? RT::RelativeYearly : RT::AbsoluteYearly;
      break;
  }
  p.Interval = uint16_t(Interval.Value());
  if (p.Type == RT::Daily) p.DayType = WorkdaysOnly.Checked() ? DT::Workday : DT::Day;
  // Reverses the offset used when the form was filled: index 1 is the day type one after Sunday,
  // which is Monday. Without a selection Sunday is taken.
  if (byWeekday && (p.Type == RT::RelativeMonthly || p.Type == RT::RelativeYearly))
    p.DayType = static_cast<DT>(int(DT::Sunday) + std::max(0, Weekday.ItemIndex()));
  // The checked days are collected for every kind of recurrence, not just the weekly one.
  for (size_t d = 0; d < Days.size(); ++d)
    if (Days[d].Checked()) p.Days = prj::Days(p.Days | (1u << d));
  p.DayOfMonth = uint16_t(DayOfMonth.Value());
  p.Index = static_cast<prj::GanttControlRecurrenceIndex>(std::max(0, Index.ItemIndex()));
  p.Month = std::max(0, Month.ItemIndex()) + 1;
  // The boxes hold days only, so the range runs from the working day's start on the first day to
  // its end on the last.
  p.Start = core::ComposeDateTime(Start.Date(), WorkTime(model_, true));
  p.Finish = core::ComposeDateTime(Finish.Date(), WorkTime(model_, false));
  p.FinishType = EndKind.ItemIndex() == 1 ? prj::GanttControlRecurrenceFinishType::Date
                                          : prj::GanttControlRecurrenceFinishType::Count;
  p.Count = uint16_t(Count.Value());
  // Index 0 is "None", so both that and no selection give -1.
  p.CalendarUID = Calendar.ItemIndex() > 0
                      ? core::StrToIntDef(Calendar.ItemCode(Calendar.ItemIndex()), -1)
                      : -1;
  String message, duration;
  prj::DurationFormatCode format = model_.Properties()->DurationFormat();
  // The format goes in by value as the default and comes back through the reference, so one
  // variable can serve for both.
  const bool ok = ParseDuration(Duration.Text(), format, duration, format, message);
  p.Duration = ok ? duration : String(prj::kDefaultDurationText);
  p.DurationFormat = format;
  // Cleared on success, because Apply takes a non-empty message as the sign of failure.
  if (error) *error = ok ? String() : message;
  return p;
}

void FormRecurringTask::UpdateSummary() {
  const prj::GanttControlRecurrencePatternData p = Pattern();
  const prj::GanttControlCalendar* calendar =
      p.CalendarUID >= 0 ? model_.Calendars()->GetCalendarByUID(p.CalendarUID) : nullptr;
  // "None", or a UID that is no longer found, falls back to the model's active calendar, so the
  // dates are still worked out against a calendar.
  if (!calendar) calendar = model_.ActiveCalendar();
  // The dates are worked out anew at every change, from the same pattern Apply would store, so the
  // summary describes what accepting the form would give.
  const std::vector<double> dates = prj::GanttControlOccurrencesCalculator::Calculate(
      p, calendar, int32_t(model_.Properties()->WeekStartDay()));
  Summary.SetText(prj::GanttControlOccurrencesCalculator::Describe(p, dates));
}

bool FormRecurringTask::Apply(prj::GanttControlTask& target, String& error) const {
  const prj::GanttControlRecurrencePatternData p = Pattern(&error);
  // Checked before the first write, so a duration that cannot be read leaves the target untouched.
  if (!error.empty()) return false;
  target.SetName(Name.Text());
  // A recurring task is marked as a summary as well as recurring, and the pattern is stored on
  // that same task.
  target.SetSummary(true);
  target.SetRecurring(true);
  target.RecurrencePattern()->SetData(p);
  return true;
}

// ---------------------------------------------------------------------------------------
// Column details

FormColumnDetails::FormColumnDetails(prj::GanttControlSheetController& sheet)
    : BtnMoveUp(u"Move Up"),
      BtnMoveDown(u"Move Down"),
      BtnOK(u"OK"),
      BtnCancel(u"Cancel"),
      sheet_(sheet) {
  SetCaption(u"Column Details");
  SetDialogBorder();
  Columns.SetColumns({u"Column", u"Width"});
  Columns.SetColumnWidth(0, 220);
  Columns.SetCheckable(true);
  ui::PlaceControl(Columns, *this, 10, 10, 340, 290);
  ui::AddCaption(labels_, *this, u"Width:", 10, 310, 60);
  ui::PlaceControl(Width, *this, 80, 310, 80);
  Width.SetRange(1, 2000);
  ui::PlaceControl(BtnMoveUp, *this, 360, 10, 80, 26);
  ui::PlaceControl(BtnMoveDown, *this, 360, 42, 80, 26);
  ui::PlaceControl(BtnOK, *this, 270, 344, 80, 26);
  ui::PlaceControl(BtnCancel, *this, 360, 344, 80, 26);
  SizeToContent();
  SetDefaultButton(&BtnOK);
  // Row i of the list, order_[i] and widths_[i] belong to the same column. Whatever reorders one
  // must reorder all three, as MoveRow does.
  for (int32_t i = 0; i < sheet.ColumnCount(); ++i) {
    prj::GanttControlSheetColumn* c = sheet.Column(i);
    order_.push_back(c);
    widths_.push_back(c->Width());
    const int row = Columns.AddRow({c->Caption(), core::IntToStr(c->Width())});
    Columns.SetChecked(row, c->Visible());
  }
  // There is one width box for all rows, so it has to be reloaded whenever the selection moves.
  Columns.OnSelect = [this] {
    const int row = Columns.ItemIndex();
    if (row >= 0) Width.SetValue(widths_[size_t(row)]);
    UpdateMoveButtons();
  };
  Width.OnChange = [this] {
    const int row = Columns.ItemIndex();
    // With no row selected there is nowhere to keep the number, and -1 must not become an index.
    if (row < 0) return;
    widths_[size_t(row)] = Width.Value();
    Columns.SetCell(row, 1, core::IntToStr(Width.Value()));
  };
  // A sheet without columns leaves nothing selected and the box without a column's width.
  if (!widths_.empty()) {
    Columns.SetItemIndex(0);
    Width.SetValue(widths_[0]);
  }
  UpdateMoveButtons();
  BtnMoveUp.OnClick = [this] { MoveRow(Columns.ItemIndex(), Columns.ItemIndex() - 1); };
  BtnMoveDown.OnClick = [this] { MoveRow(Columns.ItemIndex(), Columns.ItemIndex() + 1); };
  BtnOK.OnClick = [this] { SetModalResult(ui::ModalResult::OK); };
  BtnCancel.OnClick = [this] { SetModalResult(ui::ModalResult::Cancel); };
}

void FormColumnDetails::Apply() const {
  prj::GanttControlBase* control = sheet_.Control();
  // Holds the control's update open over all the commands. Every way out below has to reach one
  // EndUpdate.
  control->BeginUpdate();
  try {
    // Moves first, so that row i of the dialog is column i of the sheet below. Each column
    // taken to its place comes from further down, as those above it are placed already.
    for (int32_t i = 0; i < int32_t(order_.size()); ++i) {
      // The index is asked for anew each time, as earlier moves shift the columns. To turn A, B, C
      // into C, A, B, the first step moves C from 2 to 0; A and B are then in place and need no
      // command.
      const int32_t from = order_[size_t(i)]->Index();
      if (from != i) prj::GanttControlSheetMoveColumnCommand(&sheet_, from, i, -1).Execute();
    }
    for (int32_t i = 0; i < sheet_.ColumnCount(); ++i) {
      prj::GanttControlSheetColumn* c = sheet_.Column(i);
      const bool shown = Columns.Checked(i);
      // Commands run only for real differences, so accepting an unchanged form runs none.
      if (shown && !c->Visible()) prj::GanttControlSheetShowColumnCommand(&sheet_, i).Execute();
      // A column that may not be hidden stays visible even if its box was cleared; the width below
      // is likewise ignored for a column that may not be resized.
      if (!shown && c->Visible() && c->AllowHide())
        prj::GanttControlSheetHideColumnCommand(&sheet_, i, -1).Execute();
      if (widths_[size_t(i)] != c->Width() && c->AllowSize())
        prj::GanttControlSheetResizeColumnCommand(&sheet_, c, widths_[size_t(i)]).Execute();
    }
  } catch (...) {
    // The transaction is cancelled while the update is still open, then the update is closed and
    // the error passed on, so a failed command does not leave the control in its updating state.
    control->History().CancelTransaction();
    control->EndUpdate();
    throw;
  }
  control->EndUpdate();
}

// Swaps the two rows with everything the dialog keeps for them; the moved row stays selected.
void FormColumnDetails::MoveRow(int from, int to) {
  // The buttons pass the selected row and its neighbour unchecked, so a missing selection (-1) or
  // a step past either end is stopped here.
  if (from < 0 || to < 0 || from >= Columns.Count() || to >= Columns.Count()) return;
  for (int cell = 0; cell < 2; ++cell) {
    const String text = Columns.Cell(from, cell);
    Columns.SetCell(from, cell, Columns.Cell(to, cell));
    Columns.SetCell(to, cell, text);
  }
  const bool checked = Columns.Checked(from);
  Columns.SetChecked(from, Columns.Checked(to));
  Columns.SetChecked(to, checked);
  std::swap(order_[size_t(from)], order_[size_t(to)]);
  std::swap(widths_[size_t(from)], widths_[size_t(to)]);
  // Selecting the new place lets repeated clicks carry the same column further.
  Columns.SetItemIndex(to);
  UpdateMoveButtons();
}

void FormColumnDetails::UpdateMoveButtons() {
  const int row = Columns.ItemIndex();
  // The first row cannot go up and the last cannot go down; with no selection (-1) both buttons
  // are off.
  BtnMoveUp.SetEnabled(row > 0);
  BtnMoveDown.SetEnabled(row >= 0 && row + 1 < Columns.Count());
}

}  // namespace qv::apps::project
