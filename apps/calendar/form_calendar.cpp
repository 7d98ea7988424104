// The Calendar host window: opening, saving and copying calendar documents, the
// modified flag from the storage's change handlers, and read-only mode.
#include "apps/calendar/form_calendar.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "apps/calendar/calendar_dialogs.h"
#include "apps/calendar/calendar_gantt.h"
#include "apps/calendar/holidays_editor.h"
#include "apps/calendar/reminders_window.h"
#include "apps/calendar/resource_settings.h"
#include "apps/calendar/resources_editor.h"
#include "apps/calendar/scheduler_adapter.h"
#include "apps/calendar/scheduler_printing.h"
#include "calendar/dialogs/export_range_dialog.h"
#include "calendar/events/resources.h"
#include "calendar/export/scheduler_export.h"
#include "calendar/holidays/holidays.h"
#include "calendar/storage/scheduler_storage.h"
#include "calendar/time/date_time_helper.h"
#include "core/date_time.h"
#include "core/exception.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/text/date_format.h"
#include "platform/text/locale_format.h"
#include "platform/ui/ribbon_table.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/views/page_printing.h"
#include "platform/ui/views/print_preview_window.h"
#include "shell/base_settings.h"

namespace qv::apps::calendar {

namespace ui = platform::ui;
namespace cal = qv::cal;
using core::String;

namespace form_calendar_detail {

constexpr char16_t kExt[] = u".qvcal";
constexpr char16_t kFilter[] = u"QV Calendar files | *.qvcal";
// The day columns open scrolled to the working day's start.
constexpr int kDayStartMinute = 8 * 60;

// Gives the text shown to the user for a caught error. A core::Exception already carries its
// message as a String; the what() text of other exceptions has to be converted to UTF-16 first.
String ErrorText(const std::exception& e) {
  const auto* ce = dynamic_cast<const core::Exception*>(&e);
  return ce ? ce->Message() : core::U16(e.what());
}

}  // namespace form_calendar_detail

// Builds the widgets first, then the designer, then the handlers, and calls Init last because it
// loads data through all of them. BuildRibbon already shows a first view before designer_ exists,
// so ShowView and what it calls must not use designer_.
FormCalendar::FormCalendar()
    : holidays_(std::make_unique<cal::SchedulerHolidays>()),
      storage_(std::make_unique<cal::SchedulerStorage>()) {
  // FormCreate: a maximised window (the ribbon form's glass effect has no counterpart).
  SetCaption(kCaption);
  SetSize(1200, 800);
  storage_->SetHolidays(holidays_.get());
  // The section of the resources' settings.
  storage_->SetStoringName(u"Resources");
  // The exports ask their range through the engine's range dialog.
  cal::RegisterExportRangeDialog();
  BuildRibbon();
  BuildBackstage();
  SetState(ui::WindowState::Maximized);

  // Has to exist before WireStorage and Init: the change handlers dereference designer_ without a
  // check, and loading a document can set them off.
  designer_ = std::make_unique<CalendarFormDesigner>(this);
  shell::BaseSourceFormData& data = designer_->FormData();
  data.FormDefaultCaption = kCaption;
  data.FormProcedureInit = [this] { Init(); };
  data.FormProcedureSave = [this] { return Save(); };
  data.FormProcedureSetModifyToFalse = [this] { designer_->SetModified(false); };
  // The ribbon table has wired its own actions by now; this adds the export actions that the
  // backstage gallery runs.
  WireActions();
  WireStorage();
  WireReminders();
  // The designer decides whether the window may close. New, Open and the recent list ask the same
  // question before they replace the document.
  OnCloseQuery = [this] { return designer_->CheckDocumentClosing(); };
  OnClose = [this](ui::CloseAction& action) {
    designer_->DoFormAfterClose();
    action = ui::CloseAction::Free;
  };
  Init();
  Ribbon.SetActiveTab(0);
  // Sheet 1 is Recent, since BuildBackstage adds Export first, so the backstage opens on the
  // recent files.
  RibbonBackstageView.SetActiveSheetIndex(1);
}

// Releases users before what they use. printing_ holds a reference to *printSource_, and the print
// source, the reminders window and both adapters were built over the storage, so the storage goes
// last. The reminder callbacks capture this and are cleared while the storage still exists, and
// the storage is detached from holidays_ before it is destroyed.
FormCalendar::~FormCalendar() {
  printing_.reset();
  printSource_.reset();
  designer_.reset();
  remindersWindow_.reset();
  storage_->GetReminders().ReminderWindowFactory = nullptr;
  storage_->GetReminders().OnOpenEvent = nullptr;
  gantt_.reset();
  adapter_.reset();
  storage_->SetHolidays(nullptr);
  storage_.reset();
}

// ---------------------------------------------------------------------------------------
// Building the window

void FormCalendar::BuildRibbon() {
  Views.SetParent(*this, ui::Align::Client);
  Views.AddPage(WorkPage);
  Views.AddPage(BackstagePage);
  Views.SetActivePage(WorkPage);

  Ribbon.SetParent(WorkPage, ui::Align::Top);
  Ribbon.SetHeight(128);
  Ribbon.ApplicationButton().OnClick = [this] { ShowBackstage(true); };

  ExportProgress.SetParent(WorkPage, ui::Align::Bottom);
  ExportProgress.SetHeight(16);
  // Hidden until an export runs; ExportProgressBar shows it and hides it again.
  ExportProgress.Hide();
  SchedulerArea.SetParent(WorkPage, ui::Align::Client);
  // The navigator fills its column with as many months as fit, each at its rows' height.
  NavigatorPanel.SetParent(SchedulerArea, ui::Align::Left);
  NavigatorPanel.SetWidth(240);
  NavigatorPanel.SetColor(0xFFFFFF);
  DateNavigator.SetParent(NavigatorPanel, ui::Align::Client);
  DateNavigator.SetFirstDayOfWeek(platform::text::UserFormatSettings().FirstDayOfWeek);
  // Picking a date keeps the current kind of view and moves it to that date.
  DateNavigator.OnChange = [this] { ShowView(viewKind_, DateNavigator.Date()); };
  Scheduler.SetParent(SchedulerArea, ui::Align::Client);
  SetActiveControl(&Scheduler);
  // Set before the first ShowView so that the first headers drawn already carry the holiday names.
  Scheduler.DayHeaderText = [this](double day) { return DayHeader(day); };
  adapter_ = std::make_unique<SchedulerAdapter>(*storage_, Scheduler);
  // Brings a new event into sight when its day is not among those shown, keeping the kind of view.
  // With 6 to 12 May on screen, an event created for 20 May moves the view there. Whole days are
  // compared, so the exact match of doubles holds. The Gantt view is left where it is, because
  // Scheduler.Days() does not describe it.
  adapter_->OnEventCreated = [this](double start) {
    const double day = std::floor(start);
    const std::vector<double>& shown = Scheduler.Days();
    if (viewKind_ != ViewKind::Gantt && std::find(shown.begin(), shown.end(), day) == shown.end())
      ShowView(viewKind_, day);
  };
  EventGantt.SetParent(SchedulerArea, ui::Align::Client);
  EventGantt.Hide();
  gantt_ = std::make_unique<CalendarGanttAdapter>(*storage_, EventGantt);
  BuildRibbonTable();
  ShowView(ViewKind::Week, core::DateTimeNow());
}

// One row per command: tab, group, button size, button, action, command name, caption, hint and
// handler. The rows are collected in full, with the time scales and toggles appended, and
// ui::BuildRibbon then creates the tabs from them in one call.
void FormCalendar::BuildRibbonTable() {
  const ui::RibbonItem L = ui::RibbonItem::Large, S = ui::RibbonItem::Small;
  // Makes the handler of a view button. The kind is fixed when the table is built, while viewDate_
  // is read at the click, so switching the view keeps the date the user has reached.
  const auto view = [this](ViewKind kind) { return [this, kind] { ShowView(kind, viewDate_); }; };
  std::vector<ui::RibbonRow> rows = {
      {u"Home", u"File", L, &ButtonNew, &ActionNew, u"New", u"New", u"New file",
       [this] { ActionNewExecute(); }},
      {u"Home", u"File", L, &ButtonOpen, &ActionOpen, u"Open", u"Open", u"Open file...",
       [this] { ActionOpenExecute(); }},
      {u"Home", u"File", L, &ButtonSave, &ActionSave, u"Save", u"Save", u"Save file",
       [this] { Save(); }},
      {u"Home", u"File", L, &ButtonSaveAs, &ActionSaveAs, u"SaveAs", u"Save As", u"Save file as...",
       [this] { SaveAs(); }},
      {u"Home", u"File", L, &ButtonUploadToServer, &ActionUploadToServer, u"UploadToServer",
       u"Upload To Server", u"", [this] { ActionUploadToServerExecute(); }},
      {u"Home", u"Events", L, &ButtonNewEvent, &ActionNewEvent, u"NewEvent", u"New Event",
       u"Create a new event", [this] { NewEventExecute(false); }},
      {u"Home", u"Events", L, &ButtonNewRecurringEvent, &ActionNewRecurringEvent,
       u"NewRecurringEvent", u"New Recurring Event", u"Create a new recurring event",
       [this] { NewEventExecute(true); }},
      {u"Home", u"Holidays", L, &ButtonHolydaysEditor, &ActionHolydaysEditor, u"HolydaysEditor",
       u"Holidays", u"", [this] { ActionHolydaysEditorExecute(); }},
      {u"Home", u"Print", L, &ButtonPrint, &ActionPrint, u"Print", u"Print", u"Print the calendar",
       [this] { PrintExecute(); }},
      {u"Home", u"Print", L, &ButtonPrintPreview, &ActionPrintPreview, u"Preview", u"Print Preview",
       u"Show the printed pages", [this] { PrintPreviewExecute(); }},
      {u"Home", u"Print", L, &ButtonPageSetup, &ActionPageSetup, u"PageSetup", u"Page Setup",
       u"Paper, margins, header and footer, and the dates printed", [this] { PageSetupExecute(); }},
      {u"View", u"Navigate", S, &ViewButtons[8], &ActionBackward, u"Backward", u"Backward", nullptr,
       [this] { GoBy(-1); }},
      {u"View", u"Navigate", S, &ViewButtons[9], &ActionForward, u"Forward", u"Forward", nullptr,
       [this] { GoBy(1); }},
      {u"View", u"Navigate", S, &ViewButtons[10], &ActionToday, u"Today", u"Today", nullptr,
       [this] { ShowView(viewKind_, core::DateTimeNow()); }},
      {u"View", u"Navigate", S, &ViewButtons[11], &ActionGoToDate, u"GoToDate", u"Go to Date",
       nullptr,
       [this] {
         // Works on a copy, so a cancelled dialog leaves viewDate_ and the view as they were.
         double date = viewDate_;
         if (AskDate(u"Go to Date", date)) ShowView(viewKind_, date);
       }},
      {u"View", u"Arrange", S, &ViewButtons[0], &ActionDayView, u"DayView", u"Day", nullptr,
       view(ViewKind::Day)},
      {u"View", u"Arrange", S, &ViewButtons[1], &ActionWorkWeekView, u"WorkWeekView", u"Work Week",
       nullptr, view(ViewKind::WorkWeek)},
      {u"View", u"Arrange", S, &ViewButtons[2], &ActionWeekView, u"WeekView", u"Week", nullptr,
       view(ViewKind::Week)},
      {u"View", u"Arrange", S, &ViewButtons[3], &ActionNextSevenDays, u"NextSevenDays",
       u"Next 7 Days", nullptr, view(ViewKind::NextSevenDays)},
      {u"View", u"Arrange", S, &ViewButtons[4], &ActionMonthView, u"MonthView", u"Month", nullptr,
       view(ViewKind::Month)},
      {u"View", u"Arrange", S, &ViewButtons[5], &ActionTimeGridView, u"TimeGridView", u"Time Grid",
       nullptr, view(ViewKind::TimeGrid)},
      {u"View", u"Arrange", S, &ViewButtons[6], &ActionYearView, u"YearView", u"Year", nullptr,
       view(ViewKind::Year)},
      {u"View", u"Arrange", S, &ViewButtons[7], &ActionAgendaView, u"AgendaView", u"Agenda",
       nullptr, view(ViewKind::Agenda)},
      {u"View", u"Arrange", S, &GanttButtons[0], &ActionGanttView, u"GanttChart", u"Gantt", nullptr,
       view(ViewKind::Gantt)},
      {u"View", u"Group By", S, &GanttButtons[1], &ActionGroupByNone, u"GroupByNone", u"No Group",
       nullptr, [this] { SetGrouping(SchedulerGrouping::None); }},
      {u"View", u"Group By", S, &GanttButtons[2], &ActionGroupByDate, u"GroupByDate",
       u"Group by Date", nullptr, [this] { SetGrouping(SchedulerGrouping::Date); }},
      {u"View", u"Group By", S, &GanttButtons[3], &ActionGroupByResource, u"GroupByResource",
       u"Group by Resource", nullptr, [this] { SetGrouping(SchedulerGrouping::Resource); }},
      {u"Home", u"Resources", L, &GanttButtons[4], &ActionResources, u"Resources", u"Resources",
       u"Add, rename, colour, order, show and remove the resources",
       [this] { ResourcesExecute(false); }},
      {u"View", u"Group By", S, &GanttButtons[5], &ActionResourcesLayout, u"ResourcesLayout",
       u"Resources Layout", u"Which resources are shown, in which order",
       [this] { ResourcesExecute(true); }},
  };
  static constexpr int kScales[] = {60, 30, 15, 10, 6, 5};
  // The rows keep bare pointers into these strings, so the array is declared outside the loop and
  // has to live until ui::BuildRibbon has read the rows.
  String scaleCaptions[6];
  for (size_t i = 0; i < 6; ++i) {
    const int minutes = kScales[i];
    scaleCaptions[i] = core::U16(std::to_string(minutes) + " Minutes");
    // The scales take ViewButtons 12 to 17 in the order of kScales; the toggles after the loop go
    // on from 18. Adding a scale therefore means renumbering those and enlarging scaleCaptions.
    rows.push_back({u"View", u"Time Scale", S, &ViewButtons[12 + i], &ActionTimeScale[i],
                    u"TimeScale", scaleCaptions[i].c_str(), nullptr, [this, minutes] {
                      // The Gantt view's columns follow the scale too, from the hour of
                      // the first event shown.
                      Scheduler.SetTimeScale(minutes);
                      // Set even while the chart is hidden, so it has the same scale as the day
                      // columns when it is next shown. The scrolling below is needed only for a
                      // visible chart.
                      EventGantt.SetTimeScale(minutes);
                      if (!EventGantt.Visible() || !gantt_) return;
                      // With no event rows the chart starts at 8:00 on the first visible day. The
                      // first event row replaces that value instead of being compared with it, so
                      // a day whose earliest event starts at 14:00 opens at 14:00 and not at 8:00.
                      double first = std::floor(EventGantt.FirstVisibleDate()) + 8.0 / 24;
                      bool any = false;
                      // Group rows are headings, so their start does not count.
                      for (const CalendarGanttAdapter::Row& row : gantt_->Rows())
                        if (!row.Group) {
                          first = any ? std::min(first, row.Start) : row.Start;
                          any = true;
                        }
                      // Rounds down to the full hour: an earliest start of 9:40 puts 9:00 at the
                      // left edge.
                      EventGantt.SetFirstVisibleDate(std::floor(first * 24) / 24);
                    }});
  }
  rows.push_back({u"View", u"Time Scale", S, &ViewButtons[18], &ActionWorkTimeOnly, u"WorkTimeOnly",
                  u"Working Hours", nullptr, [this] {
                    workTimeOnly_ = !workTimeOnly_;
                    ApplyWorkTime();
                  }});
  rows.push_back({u"View", u"Layout", S, &ViewButtons[19], &ActionCompressWeekends,
                  u"CompressWeekends", u"Compress Weekends", nullptr, [this] {
                    // Compression changes which weeks ShowView picks for a month, so the month has
                    // to be laid out again; the other views choose their days without looking at
                    // it.
                    Scheduler.SetCompressWeekends(!Scheduler.CompressWeekends());
                    if (viewKind_ == ViewKind::Month) ShowView(viewKind_, viewDate_);
                  }});
  rows.push_back({u"View", u"Layout", S, &ViewButtons[20], &ActionSnapToSlots, u"SnapToSlots",
                  u"Snap Events to Time Slots", nullptr,
                  [this] { adapter_->SnapToSlots = !adapter_->SnapToSlots; }});
  rows.push_back({u"View", u"Layout", S, &ViewButtons[21], &ActionDateNavigator, u"DateNavigator",
                  u"Date Navigator", nullptr,
                  [this] { NavigatorPanel.SetVisible(!NavigatorPanel.Visible()); }});
  const std::vector<ui::RibbonTab*> tabs = ui::BuildRibbon(Ribbon, rows);
  // Takes the tabs by position: Home is named by the first rows and View by later ones. Putting a
  // View row at the top of the table, or adding a tab between them, needs these indexes checked.
  RibbonTabHome = tabs[0];
  RibbonTabView = tabs[1];
}

core::String FormCalendar::DayHeader(double day) const {
  return DayHeader(Scheduler, day);
}

// Takes the view as a parameter because printed pages ask for their headers too, and their layout
// and number of days can differ from the screen's. The layout picks the date format, and the day's
// holiday names follow after two spaces.
core::String FormCalendar::DayHeader(const ui::SchedulerView& view, double day) const {
  const platform::text::DateFormatSettings f = platform::text::UserDateFormatSettings();
  int32_t y, m, d;
  core::DecodeDate(day, y, m, d);
  String text;
  switch (view.Layout()) {
    case ui::SchedulerViewLayout::DayColumns:
      // A single day has room for full names, such as "Wednesday 1 May"; several columns get the
      // short form, "Wed 1 May".
      text = platform::text::FormatDateTime(view.Days().size() == 1 ? u"dddd d mmmm" : u"ddd d mmm",
                                            day, f);
      break;
    case ui::SchedulerViewLayout::Timeline:
      text = platform::text::FormatDateTime(u"ddd d mmm", day, f);
      break;
    case ui::SchedulerViewLayout::Month:
      // The month's name appears on the first cell and on each first of a month, the other cells
      // having just a number. A month view starting on 29 April reads "29 April", "30", "1 May",
      // "2".
      text = d == 1 || day == view.Days().front()
                 ? platform::text::FormatDateTime(u"d mmmm", day, f)
                 : core::IntToStr(d);
      break;
    case ui::SchedulerViewLayout::Year:
      // Returns at once, so a year's cells get no holiday names either.
      return core::IntToStr(d);  // no room for names in a year's cells
    case ui::SchedulerViewLayout::Agenda:
      text = platform::text::FormatDateTime(u"dddd d mmmm yyyy", day, f);
      break;
  }
  String names;
  if (storage_->GetHolidayNamesByDate(day, names) && !names.empty()) text += u"  " + names;
  return text;
}

// The one place that changes the kind of view and its date. It works out the days to show, hands
// them to the scheduler or the Gantt chart, and brings the navigator into line. Calling it again
// with viewKind_ and viewDate_ rebuilds the current view, which other methods do after a change to
// the holidays or to weekend compression.
void FormCalendar::ShowView(ViewKind kind, double date) {
  viewKind_ = kind;
  // Callers may pass a time of day as well, as Today does with the current time; the rest of the
  // code relies on viewDate_ being a whole day.
  viewDate_ = std::floor(date);
  const int firstDay = platform::text::UserFormatSettings().FirstDayOfWeek;
  std::vector<double> days;
  ui::SchedulerViewLayout layout = ui::SchedulerViewLayout::DayColumns;
  double ganttScaleStart = viewDate_;
  switch (kind) {
    case ViewKind::Day:
      days = {viewDate_};
      break;
    case ViewKind::WorkWeek:
      days = SchedulerAdapter::WeekDays(viewDate_, 1, 5);  // Monday to Friday
      break;
    case ViewKind::Week:
      days = SchedulerAdapter::WeekDays(viewDate_, firstDay);
      break;
    case ViewKind::NextSevenDays:
      for (int d = 0; d < 7; ++d) days.push_back(viewDate_ + d);
      break;
    case ViewKind::Month: {
      // Whole weeks from the one holding the month's first day to the one holding its last.
      int32_t y, m, d;
      core::DecodeDate(viewDate_, y, m, d);
      const double first = core::EncodeDate(y, m, 1);
      const double last = first + core::DaysInMonth(y, m) - 1;
      days = SchedulerAdapter::WeekDays(first, firstDay, 7);
      // Adds a week at a time until the month's last day is covered. May 2024 with weeks from
      // Monday starts with 29 April to 5 May and grows to 2 June, giving 35 days.
      while (days.back() < last)
        for (int k = 0; k < 7; ++k) days.push_back(days.back() + 1);
      layout = ui::SchedulerViewLayout::Month;
      // Compressed weekends share the last column: the weeks run Monday to Sunday.
      if (Scheduler.CompressWeekends()) {
        // Chosen again from Monday whatever the user's first day of the week is, because Saturday
        // and Sunday must be neighbours to share a column.
        days = SchedulerAdapter::WeekDays(first, 1, 7);
        while (days.back() < last)
          for (int k = 0; k < 7; ++k) days.push_back(days.back() + 1);
      }
      break;
    }
    case ViewKind::TimeGrid:
      days = SchedulerAdapter::WeekDays(viewDate_, firstDay);
      layout = ui::SchedulerViewLayout::Timeline;
      break;
    case ViewKind::Year: {
      int32_t y, m, d;
      core::DecodeDate(viewDate_, y, m, d);
      const double first = core::EncodeDate(y, 1, 1), next = core::EncodeDate(y + 1, 1, 1);
      // Stops before the next 1 January, which gives 365 or 366 days without a leap year test.
      for (double day = first; day < next; day += 1) days.push_back(day);
      layout = ui::SchedulerViewLayout::Year;
      break;
    }
    case ViewKind::Agenda:
      // GoBy steps the agenda by the same 14 days, so consecutive pages neither overlap nor leave
      // a gap; change the two together.
      for (int d = 0; d < 14; ++d) days.push_back(viewDate_ + d);
      layout = ui::SchedulerViewLayout::Agenda;
      break;
    case ViewKind::Gantt: {
      // The month of the date and the week holding it, a row per event; the time scale
      // starts at that week, so the days the other views showed are in sight.
      int32_t y, m, d;
      core::DecodeDate(viewDate_, y, m, d);
      const std::vector<double> week = SchedulerAdapter::WeekDays(viewDate_, firstDay);
      ganttScaleStart = week.front();
      // The rows cover the month and the whole week together. For 1 May 2024 with weeks from
      // Monday that is 29 April to 31 May, with the scale starting on 29 April.
      const double first = std::min(core::EncodeDate(y, m, 1), week.front());
      const double last = std::max(core::EncodeDate(y, m, core::DaysInMonth(y, m)), week.back());
      for (double day = first; day <= last; day += 1) days.push_back(day);
      break;
    }
  }
  const bool gantt = kind == ViewKind::Gantt;
  // Both controls fill the same area, so exactly one of them is visible at a time.
  Scheduler.SetVisible(!gantt);
  EventGantt.SetVisible(gantt);
  ActionGanttView.SetChecked(gantt);
  if (gantt) {
    gantt_->Show(days.front(), days.back(), ganttScaleStart);
    SetActiveControl(&EventGantt);
  }
  // In the Gantt view the scheduler keeps the days and layout of the view before it. Code that
  // needs the range on screen must therefore look at viewKind_ first, as ShownRange does.
  if (!gantt) adapter_->ShowDays(layout, std::move(days));
  // Scrolls only from the very top, so a position the user has scrolled to survives a change of
  // day or week.
  if (!gantt && layout == ui::SchedulerViewLayout::DayColumns && Scheduler.TopRow() == 0)
    ScrollToDayStart();
  // The navigator shows the day, holidays in bold.
  DateNavigator.SetDate(viewDate_);
  cal::DateList holidays;
  // 62 days either way reach about two months around the date; holidays further off are not marked
  // bold.
  storage_->PopulateHolidayDates(holidays, viewDate_ - 62, viewDate_ + 62);
  std::vector<double> bold;
  for (int32_t i = 0; i < holidays.Count(); ++i) bold.push_back(holidays.Item(i));
  DateNavigator.SetBoldDays(bold);
}

// Scrolls the day columns to 8:00, or to an earlier full hour if an event among the days shown
// starts before that. It reads the scheduler's items, so the adapter must have filled them first.
void FormCalendar::ScrollToDayStart() {
  using namespace form_calendar_detail;
  if (viewKind_ == ViewKind::Gantt || Scheduler.Layout() != ui::SchedulerViewLayout::DayColumns)
    return;
  int minute = kDayStartMinute;
  const std::vector<double>& days = Scheduler.Days();
  for (const ui::SchedulerViewItem& item : Scheduler.Items()) {
    const double day = std::floor(item.Start);
    // All-day events have no hour to scroll to, and an event that began before the first shown day
    // would give the hour of a day not on screen.
    if (item.AllDay || days.empty() || day < days.front() || day > days.back()) continue;
    // The small addition absorbs rounding in the day fraction. Without it 7:00 could come out as
    // 419.9999 minutes, be cut to 419 and scroll to 6:00 instead of 7:00.
    const int start = int(std::floor((item.Start - day) * 1440 + 1e-6));
    // Rounds down to the hour and never goes later than the default: 7:45 is minute 465 and gives
    // 420, while an event at 10:00 leaves 480.
    minute = std::min(minute, start / 60 * 60);
  }
  // With working hours only, the rows may begin later than the minute found, so the target is held
  // at the first row that exists.
  Scheduler.ScrollToMinute(std::max(minute, Scheduler.FirstMinute()));
}

// Sets the rows of the day from workTimeOnly_ and the visible resources. It has to run again
// whenever either changes, which is why ResourcesExecute calls it too.
void FormCalendar::ApplyWorkTime() {
  if (!workTimeOnly_) {
    Scheduler.SetVisibleMinutes(0, 24 * 60);
    return;
  }
  // The hours of the resources shown, from the earliest start to the latest finish.
  int first = 8 * 60, last = 17 * 60;
  bool any = false;
  cal::StorageResourceItems& resources = storage_->Resources().Items();
  for (int32_t i = 0; i < resources.Count(); ++i) {
    const cal::StorageResourceItem* r = resources.Item(i);
    if (!r->Visible()) continue;
    // Work times are fractions of a day. Rounding to the nearest minute keeps 8:30, stored as
    // about 0.354167, at 510.
    const int start = int(std::lround(r->WorkStart() * 1440));
    const int finish = int(std::lround(r->WorkFinish() * 1440));
    // The first visible resource replaces the defaults and later ones widen the span: 8:00 to
    // 16:00 and 10:00 to 18:00 together give 480 to 1080. With no visible resource the span stays
    // 8:00 to 17:00.
    first = any ? std::min(first, start) : start;
    last = any ? std::max(last, finish) : finish;
    any = true;
  }
  // Keeps at least one hour visible when the latest finish is not after the earliest start.
  Scheduler.SetVisibleMinutes(first, std::max(first + 60, last));
}

void FormCalendar::ResourcesExecute(bool layoutOnly) {
  FormResources dialog(*storage_,
                       layoutOnly ? FormResources::Mode::Layout : FormResources::Mode::Resources);
  if (dialog.Execute() != ui::ModalResult::OK) return;
  // Nothing is changed, saved or redrawn unless the dialog ends with OK. The work hours and the
  // groups both derive from the resource list, so both are worked out again after it changes.
  dialog.Apply();
  SaveResources();
  ApplyWorkTime();
  ApplyGrouping();
}

void FormCalendar::SetGrouping(SchedulerGrouping grouping) {
  grouping_ = grouping;
  ActionGroupByNone.SetChecked(grouping == SchedulerGrouping::None);
  ActionGroupByDate.SetChecked(grouping == SchedulerGrouping::Date);
  ActionGroupByResource.SetChecked(grouping == SchedulerGrouping::Resource);
  ApplyGrouping();
}

// Passes the grouping to the Gantt chart and the day columns and refreshes the scheduler. The
// resource groups are built anew on each call, so a changed resource list takes effect only after
// another call.
void FormCalendar::ApplyGrouping() {
  // The Gantt view heads its rows by day or by resource; the day columns split each day
  // by resource (grouped by date) or each resource by day.
  gantt_->SetGrouping(grouping_);
  if (grouping_ == SchedulerGrouping::None) {
    // Both callbacks are dropped along with the captions, so nothing goes on using groups that are
    // no longer shown.
    adapter_->GroupsOf = nullptr;
    adapter_->GroupResource = nullptr;
    Scheduler.SetGroups({}, false);
  } else {
    // Shared by the two callbacks below, so that events, captions and group numbers all come from
    // the same list. PreparePrintSource copies GroupsOf, and that copy also keeps the list alive
    // after the screen has changed to another grouping.
    auto groups = std::make_shared<ResourceGroups>(*storage_);
    adapter_->GroupsOf = [groups](cal::SchedulerEvent& e) { return groups->GroupsOf(e); };
    adapter_->GroupResource = [groups](int group) -> cal::StorageResourceItem* {
      // A group number outside the list gives no resource instead of reading past its end.
      return group >= 0 && size_t(group) < groups->Resources.size()
                 ? groups->Resources[size_t(group)]
                 : nullptr;
    };
    Scheduler.SetGroups(groups->Captions(), grouping_ == SchedulerGrouping::Date);
  }
  adapter_->Refresh();
}

// Gives the first and last day on screen, both included. For a month these take in the
// neighbouring days that fill its weeks; PreparePrintSource narrows them.
void FormCalendar::ShownRange(double& first, double& last) const {
  if (viewKind_ == ViewKind::Gantt) {
    first = gantt_->FirstDay();
    last = gantt_->LastDay();
    return;
  }
  const std::vector<double>& shown = Scheduler.Days();
  first = shown.empty() ? viewDate_ : shown.front();
  last = shown.empty() ? viewDate_ : shown.back();
}

// Copies the state of the screen into the print source. It runs before each print command and
// again when the page setup changes, so it must set every value that an earlier run may have left
// different. printing_ and printSource_ must both exist.
void FormCalendar::PreparePrintSource() {
  SchedulerPrintSource& source = *printSource_;
  const ui::PageSetupOptions& options = printing_->Options;
  const int firstDay = platform::text::UserFormatSettings().FirstDayOfWeek;
  const std::vector<double>& shown = Scheduler.Days();
  double first = 0, last = 0;
  ShownRange(first, last);
  source.Gantt = viewKind_ == ViewKind::Gantt;
  // The Gantt chart prints at the page setup's scale or fitted to its pages; the other
  // views lay their pages out for the paper.
  printing_->Options.ShowScaling = source.Gantt;
  source.GanttGrouping = grouping_;
  source.GanttCollapsed = gantt_->Collapsed();
  source.GanttZoomLevel = EventGantt.ZoomLevel();
  source.GanttTimeScale = EventGantt.TimeScale();
  source.Layout = Scheduler.Layout();
  // At least one, so that a page never has zero days to advance by.
  source.DaysPerPage = std::max(1, int(shown.size()));
  // Cleared because the source outlives this call and an earlier work week may have left 7 here.
  source.PageStep = 0;
  source.TimeScale = Scheduler.TimeScale();
  source.FirstMinute = Scheduler.FirstMinute();
  source.LastMinute = Scheduler.LastMinute();
  source.FirstDayOfWeek = firstDay;
  source.CompressWeekends = Scheduler.CompressWeekends();
  source.Groups = Scheduler.Groups();
  source.GroupsDateFirst = Scheduler.GroupsDateFirst();
  source.GroupsOf = adapter_->GroupsOf;
  source.DayHeaderText = [this](const ui::SchedulerView& view, double day) {
    return DayHeader(view, day);
  };
  if (viewKind_ == ViewKind::Month) {
    // The month shown, not the days of its neighbours that fill its first and last weeks.
    int32_t y, m, d;
    core::DecodeDate(viewDate_, y, m, d);
    first = core::EncodeDate(y, m, 1);
    last = first + core::DaysInMonth(y, m) - 1;
  }
  // Chosen dates count only when the user has turned off printing the shown dates and the range is
  // set and not reversed; otherwise the range found above stays.
  if (!options.PrintShownDates && options.RangeFinish >= options.RangeStart &&
      options.RangeStart > 0) {
    first = std::floor(options.RangeStart);
    last = std::floor(options.RangeFinish);
    // The chosen dates from the first page of the view that holds them.
    if (viewKind_ == ViewKind::Week || viewKind_ == ViewKind::TimeGrid)
      first = SchedulerAdapter::WeekDays(first, firstDay).front();
    else if (viewKind_ == ViewKind::WorkWeek)
      first = SchedulerAdapter::WeekDays(first, 1, 5).front();
  }
  // A work week page holds five days, but the next page starts seven days on: after Monday 13 to
  // Friday 17 May comes Monday 20 May, with the weekend left out.
  if (viewKind_ == ViewKind::WorkWeek) source.PageStep = 7;
  source.RangeStart = first;
  source.RangeFinish = last;
}

// Creates the printing objects at the first use and keeps them, so the user's page setup lasts
// from one command to the next. The state of the screen is copied afresh at each call.
ui::PagePrinting& FormCalendar::Printing() {
  if (!printing_) {
    printSource_ = std::make_unique<SchedulerPrintSource>(*storage_);
    printing_ = std::make_unique<ui::PagePrinting>(*printSource_);
    printing_->Title = u"Calendar";
    printing_->Options.ShowDateRange = true;
    printing_->OnPageSetupChanged = [this] { PreparePrintSource(); };
    // Gives the date range a sensible start. This happens once, so dates the user picks later are
    // not overwritten here.
    ShownRange(printing_->Options.RangeStart, printing_->Options.RangeFinish);
  }
  // Read at each call because Save As or opening another file changes the name.
  printing_->FileName = designer_ ? designer_->FileName() : String();
  PreparePrintSource();
  return *printing_;
}

void FormCalendar::PrintExecute() {
  Printing().Print();
}

void FormCalendar::PrintPreviewExecute() {
  ui::PagePrinting& printing = Printing();
  printing.PrintPreview();
}

void FormCalendar::PageSetupExecute() {
  ui::PagePrinting& printing = Printing();
  // While the shown dates are printed, the dialog's range follows the screen. Once the user prints
  // chosen dates, their range is left alone.
  if (printing.Options.PrintShownDates) {
    ShownRange(printing.Options.RangeStart, printing.Options.RangeFinish);
  }
  printing.PageSetup();
}

// Moves by one step of the current view: a day, a week, two weeks, a month or a year. The
// direction must be 1 or -1, since the month's wrap below corrects by a single year.
void FormCalendar::GoBy(int direction) {
  double date = viewDate_;
  switch (viewKind_) {
    case ViewKind::Day:
      date += direction;
      break;
    case ViewKind::Year: {
      int32_t y, m, d;
      core::DecodeDate(viewDate_, y, m, d);
      y += direction;
      // Holds the day within the target month: a year on from 29 February 2024 is 28 February
      // 2025.
      date = core::EncodeDate(y, m, std::min(d, core::DaysInMonth(y, m)));
      break;
    }
    case ViewKind::Agenda:
      date += 14 * direction;
      break;
    case ViewKind::Month:
    case ViewKind::Gantt: {
      int32_t y, m, d;
      core::DecodeDate(viewDate_, y, m, d);
      m += direction;
      // December plus one makes 13, which becomes month 1 of the next year; January minus one
      // makes 0, which becomes month 12 of the year before.
      if (m < 1) m = 12, --y;
      if (m > 12) m = 1, ++y;
      // The Gantt view's scale starts at the week of the date: a new month from its start.
      if (viewKind_ == ViewKind::Gantt) d = 1;
      // Likewise for months: 31 January 2025 forward gives 28 February. The shorter day stays, so
      // going back from there gives 28 January.
      date = core::EncodeDate(y, m, std::min(d, core::DaysInMonth(y, m)));
      break;
    }
    default:
      // The work week, week, next seven days and time grid views all move by seven days, which
      // keeps the weekday.
      date += 7 * direction;
      break;
  }
  ShowView(viewKind_, date);
}

void FormCalendar::BuildBackstage() {
  RibbonBackstageView.SetParent(BackstagePage, ui::Align::Client);
  RibbonBackstageView.OnBack = [this] { ShowBackstage(false); };
  RibbonBackstageViewTabSheetExport = &RibbonBackstageView.AddSheet(u"Export");
  RibbonBackstageViewTabSheetRecent = &RibbonBackstageView.AddSheet(u"Recent");

  auto& exportGroup = ExportItems.AddGroup();
  for (const char16_t* caption : {u"Export To File...", u"Export To Excel File...",
                                  u"Export To HTML File...", u"Export To XML File..."})
    exportGroup.items.push_back({caption, String()});
  // The items were added straight to the group, so the model has to be told that it changed.
  ExportItems.NotifyChanged();
  qeRibbonBackstageViewGalleryControlExport = std::make_unique<ui::GalleryView>(ExportItems);
  qeRibbonBackstageViewGalleryControlExport->SetParent(*RibbonBackstageViewTabSheetExport,
                                                       ui::Align::Client);
  // qeRibbonBackstageViewGalleryControlExportItemClick: the export of the clicked item.
  ExportItems.OnItemClick = [this](size_t group, size_t item) {
    // In the order of the captions added above: a click arrives as an index, so a new export needs
    // its caption and its action at the same position.
    ui::Action* actions[] = {&ActionExportToFile, &ActionExportToXLSX, &ActionExportToHTML,
                             &ActionExportToXML};
    if (group == 0 && item < std::size(actions)) actions[item]->Execute();
  };

  qeRibbonBackstageViewGalleryControlRecentFiles = std::make_unique<ui::GalleryView>(RecentFiles);
  qeRibbonBackstageViewGalleryControlRecentFiles->SetParent(*RibbonBackstageViewTabSheetRecent,
                                                            ui::Align::Client);
  RecentFiles.OnItemClick = [this](size_t group, size_t item) { RecentFileClick(group, item); };
}

void FormCalendar::WireActions() {
  // The ribbon's actions come with its table (BuildRibbonTable); these are the export menu's.
  struct Entry {
    ui::Action& action;
    const char16_t* caption;
    const char16_t* command;  // its picture and accelerator in the commands' table
    std::function<void()> run;
  };
  // The actions copy what they need from this table, so it can end with the method; the handlers
  // themselves capture just this.
  const Entry entries[] = {
      {ActionExport, u"Export", u"Export", [] {}},
      {ActionExportToFile, u"Export To File...", u"ExportToFile",
       [this] { ActionExportToFileExecute(); }},
      {ActionExportToXLSX, u"Export To Excel File...", u"ExportToXLSX",
       [this] { ActionExportToXLSXExecute(); }},
      {ActionExportToHTML, u"Export To HTML File...", u"ExportToHTML",
       [this] { ActionExportToHTMLExecute(); }},
      {ActionExportToXML, u"Export To XML File...", u"ExportToXML",
       [this] { ActionExportToXMLExecute(); }},
  };
  for (const Entry& e : entries) {
    e.action.SetCaption(e.caption);
    e.action.SetHint(u"");
    e.action.OnExecute = e.run;
    e.action.SetCommand(e.command);
  }
}

void FormCalendar::WireStorage() {
  // The five change handlers set the modified flag.
  auto modified = [this](cal::CustomSchedulerStorage*, cal::SchedulerEvent*, bool&) {
    designer_->SetModified(true);
  };
  storage_->OnEventDeleted = modified;
  storage_->OnEventInserted = modified;
  storage_->OnEventModified = modified;
  storage_->OnEventIntersect = [this](cal::CustomSchedulerStorage*, cal::SchedulerEvent*,
                                      cal::SchedulerEvent*,
                                      bool&) { designer_->SetModified(true); };
  storage_->Resources().OnResourceVisibleChanged = [this](cal::CustomSchedulerStorage*,
                                                          cal::StorageResourceItem*) {
    designer_->SetModified(true);
  };
}

void FormCalendar::WireReminders() {
  cal::Reminders& reminders = storage_->GetReminders();
  // One window for the document, made when the first reminder falls due.
  reminders.ReminderWindowFactory = [this](cal::Reminders* r) -> cal::IReminderWindow* {
    // The form owns the window and lends the engine a bare pointer, so the window must stay alive
    // while reminders can still use it. Later calls get the same window back.
    if (!remindersWindow_) remindersWindow_ = std::make_unique<FormReminders>(*r);
    return remindersWindow_.get();
  };
  reminders.OnOpenEvent = [this](cal::Reminders*, cal::SchedulerControlEvent* event) {
    adapter_->OpenEvent(event);
  };
}

// ---------------------------------------------------------------------------------------
// Handlers

void FormCalendar::Init() {
  designer_->LoadSettings();
  LoadHolidays();
  LoadResources();
  designer_->Settings().LoadRecentFilesToGallery(RecentFiles);
  // With no file name this does nothing, and the window starts with an empty document.
  LoadFile(designer_->FileName());
  ApplyReadOnlyMode();
  designer_->SetModified(false);
  Ribbon.SetShowTabGroups(designer_->FormData().FormRibbonShowTabGroups);
}

void FormCalendar::LoadFile(const String& name) {
  using namespace form_calendar_detail;
  // The check comes before the storage is touched, so declining here leaves the current document
  // as it is.
  if (name.empty() || designer_->ShowFileOpenElsewhere(name)) return;
  try {
    storage_->LoadFromFile(name);
  } catch (const std::exception& e) {
    ui::ShowMessage(kErrorOpening);
    ui::ShowMessage(ErrorText(e));
    // A failed open leaves a new, empty document without a name, so a later Save cannot
    // write the previous events over the file that failed to open.
    storage_->Clear();
    designer_->DoFileAfterLoad(String());
    designer_->SetModified(false);
    designer_->Settings().LoadRecentFilesToGallery(RecentFiles);
    adapter_->Refresh();
    return;
  }
  // Must come before the scrolling: ScrollToDayStart looks for the earliest event among the
  // scheduler's items, which the refresh brings up to date.
  adapter_->Refresh();
  // An opened file shows its early events, not the hours after them.
  ScrollToDayStart();
  designer_->DoFileAfterLoad(name);
  designer_->Settings().LoadRecentFilesToGallery(RecentFiles);
}

// True means the file was written. Read-only mode, a cancelled dialog and a failed write all give
// false, and both the upload and the designer's save procedure depend on that result.
bool FormCalendar::Save() {
  if (designer_->ReadOnlyMode()) return false;
  if (!designer_->FileName().empty()) return SaveFile(designer_->FileName());
  return SaveAs();
}

// Sets all three fields each time because ExportTable uses the same dialog with its own extension
// and filter.
void FormCalendar::PrepareSaveDialog() {
  using namespace form_calendar_detail;
  SaveDialog.DefaultExt = kExt;
  SaveDialog.Filter = kFilter;
  SaveDialog.FileName = designer_->ProposedFileName();
}

bool FormCalendar::SaveAs() {
  if (designer_->ReadOnlyMode()) return false;
  PrepareSaveDialog();
  String name;
  if (!ui::ExecuteSaveDialog(SaveDialog, name)) return false;
  return SaveFile(name);
}

bool FormCalendar::SaveFile(const String& name) {
  using namespace form_calendar_detail;
  // Asked here so that Save and Save As both pass the check before anything is written.
  if (!designer_->MayWriteFile(name)) return false;
  try {
    storage_->SaveToFile(name);
  } catch (const std::exception& e) {
    ui::ShowMessage(kErrorSaving);
    ui::ShowMessage(ErrorText(e));
    return false;
  }
  // Reached only after a successful write, so a failed Save As does not give the document the new
  // name.
  designer_->DoFileAfterSave(name);
  designer_->Settings().LoadRecentFilesToGallery(RecentFiles);
  return true;
}

// Disabling the actions is the visible half; the handlers that replace or save the document test
// ReadOnlyMode themselves as well.
void FormCalendar::ApplyReadOnlyMode() {
  const bool readOnly = designer_->ReadOnlyMode();
  adapter_->ReadOnly = readOnly;
  for (ui::Action* a : {&ActionNew, &ActionOpen, &ActionSave, &ActionSaveAs, &ActionHolydaysEditor,
                        &ActionNewEvent, &ActionNewRecurringEvent})
    a->SetEnabled(!readOnly);
  // Uploading needs a server connection in addition to write access, so it is handled apart from
  // the loop.
  ActionUploadToServer.SetEnabled(designer_->ConnectedToServer() && !readOnly);
}

void FormCalendar::ActionNewExecute() {
  if (designer_->ReadOnlyMode() || !designer_->CheckDocumentClosing()) return;
  designer_->SetModified(false);
  storage_->Clear();
  adapter_->Refresh();
  designer_->DoFileAfterLoad(String());
  // Cleared again because emptying the storage can report its deletions through the change
  // handlers, which set the flag.
  designer_->SetModified(false);
}

void FormCalendar::ActionHolydaysEditorExecute() {
  if (designer_->ReadOnlyMode()) return;
  if (!FormHolidaysEditor::Edit(*holidays_)) return;
  SaveHolidays();
  // Shows the same view again, since the day headers and the navigator's bold days are both taken
  // from the holidays.
  ShowView(viewKind_, viewDate_);
}

core::String FormCalendar::HolidaysFilePath() const {
  const String& settings = designer_->Settings().SettingsFilePath();
  // No settings file means no holiday file: the empty path makes LoadHolidays and SaveHolidays
  // return without doing anything. The name is appended directly, so ExtractFilePath has to keep
  // the trailing separator.
  return settings.empty() ? String() : core::ExtractFilePath(settings) + u"holidays.dat";
}

void FormCalendar::LoadHolidays() {
  // The holiday list is the user's, kept beside the settings (documents hold none).
  const String path = HolidaysFilePath();
  if (path.empty() || !core::FileExists(path)) return;
  try {
    core::FileStream stream(path, core::FileMode::OpenRead);
    holidays_->RestoreFromStream(stream);
  } catch (const std::exception&) {
    holidays_->Clear();  // a damaged list is dropped, not half read
  }
}

core::String FormCalendar::ResourcesFilePath() const {
  const String& settings = designer_->Settings().SettingsFilePath();
  return settings.empty() ? String() : core::ExtractFilePath(settings) + u"resources.ini";
}

void FormCalendar::LoadResources() {
  const String path = ResourcesFilePath();
  if (path.empty() || !core::FileExists(path)) return;
  cal::StorageResources& resources = storage_->Resources();
  try {
    RestoreCalendarResources(resources, path);
  } catch (const std::exception&) {
    // A damaged list is dropped, not half read.
    resources.BeginUpdate();
    while (resources.Items().Count() > 0) resources.Items().Delete(resources.Items().Count() - 1);
    resources.EndUpdate();
  }
}

void FormCalendar::SaveResources() {
  const String path = ResourcesFilePath();
  if (path.empty()) return;
  try {
    // The settings folder may not exist yet when the user first saves resources.
    core::ForceDirectories(core::ExtractFileDir(path));
    StoreCalendarResources(storage_->Resources(), path);
  } catch (const std::exception& e) {
    ui::ShowMessage(form_calendar_detail::ErrorText(e));
  }
}

void FormCalendar::SaveHolidays() {
  const String path = HolidaysFilePath();
  if (path.empty()) return;
  try {
    // Written to memory first and then to disk in one atomic step, so an error on the way leaves
    // the previous list intact.
    core::MemoryStream stream;
    holidays_->StoreToStream(stream);
    core::ForceDirectories(core::ExtractFileDir(path));
    core::WriteFileAtomic(path, stream.Data());
  } catch (const std::exception& e) {
    ui::ShowMessage(form_calendar_detail::ErrorText(e));
  }
}

// Proposes one hour on the date shown: 9:00 to 10:00 on any day but today, and from the next full
// hour today. At 14:20 that is 15:00 to 16:00. At 23:30 the next hour would be midnight, so the
// start is held at 23:00 and stays on the day shown.
void FormCalendar::NewEventExecute(bool recurring) {
  const double now = core::DateTimeNow();
  double start = viewDate_ + 9.0 / 24;
  if (viewDate_ == std::floor(now))
    start = std::min(std::ceil(now * 24) / 24, viewDate_ + 23.0 / 24);
  adapter_->NewEvent(start, start + 1.0 / 24, false, recurring);
}

void FormCalendar::ActionOpenExecute() {
  using namespace form_calendar_detail;
  if (designer_->ReadOnlyMode() || !designer_->CheckDocumentClosing()) return;
  OpenDialog.Filter = kFilter;
  String name;
  if (ui::ExecuteOpenDialog(OpenDialog, name)) LoadFile(name);
}

void FormCalendar::ActionExportToFileExecute() {
  using namespace form_calendar_detail;
  // Does nothing while the document has no file name of its own.
  if (designer_->FileName().empty()) return;
  PrepareSaveDialog();
  String name;
  if (!ui::ExecuteSaveDialog(SaveDialog, name)) return;
  // A copy: the document's name and the recent list stay as they are.
  try {
    storage_->SaveToFile(name);
  } catch (const std::exception& e) {
    ui::ShowMessage(ErrorText(e));
  }
}

void FormCalendar::ActionExportToHTMLExecute() {
  ExportTable(TableExport::HTML);
}
void FormCalendar::ActionExportToXLSXExecute() {
  ExportTable(TableExport::XLSX);
}
void FormCalendar::ActionExportToXMLExecute() {
  ExportTable(TableExport::XML);
}

namespace form_calendar_detail {

// Moves the window's progress bar as the export reports.
class ExportProgressBar : public cal::IExportHandler, public cal::IExportProgress {
 public:
  // The bar is visible exactly as long as this object lives, so it disappears when an export
  // throws as well.
  explicit ExportProgressBar(ui::ProgressBar& bar) : bar_(bar) {
    bar_.SetRange(0, 100);
    bar_.SetPosition(0);
    bar_.Show();
  }
  ~ExportProgressBar() override { bar_.Hide(); }
  void OnExportProgress(int32_t percent) override { bar_.SetPosition(percent); }

 private:
  ui::ProgressBar& bar_;
};

}  // namespace form_calendar_detail

// The three table exports differ in extension, filter and engine call; the dialog, the date range,
// the progress bar and the error message are shared here.
void FormCalendar::ExportTable(TableExport kind) {
  using namespace form_calendar_detail;
  struct Kind {
    const char16_t* Ext;
    const char16_t* Filter;
  };
  static constexpr Kind kinds[] = {{u"html", u"Html Files | *.html"},
                                   {u"xlsx", u"Excel Files | *.xlsx"},
                                   {u"xml", u"Xml Files | *.xml"}};
  // Indexes the table by the enumerator's value, so the entries must stand in the order of
  // TableExport.
  const Kind& k = kinds[static_cast<int>(kind)];
  SaveDialog.DefaultExt = u"." + String(k.Ext);
  SaveDialog.Filter = k.Filter;
  SaveDialog.FileName = designer_->ProposedFileName();
  String name;
  if (!ui::ExecuteSaveDialog(SaveDialog, name)) return;
  cal::SchedulerExportSource source;
  source.Storage = storage_.get();
  // The first day of the navigator's first month to the last day of its last month.
  source.DateNavigatorRange = [this](double& start, double& finish) {
    // At least one month, so the index of the last month below cannot become -1.
    const int months = std::max(1, DateNavigator.MonthCount());
    start = DateNavigator.MonthShown(0);
    int32_t y, m, d;
    core::DecodeDate(DateNavigator.MonthShown(months - 1), y, m, d);
    // Midnight after the last day, less one minute: a navigator showing May and June ends at 23:59
    // on 30 June.
    finish = core::EncodeDate(y, m, core::DaysInMonth(y, m)) + 1 - 1.0 / 1440;
  };
  try {
    // Declared inside the try block, so its destructor hides the bar before an error message is
    // shown.
    ExportProgressBar progress(ExportProgress);
    switch (kind) {
      case TableExport::HTML:
        cal::ExportSchedulerAsHtml(name, source, true, &progress, k.Ext, cal::kNullDate,
                                   cal::kNullDate, u"Event %d", true);
        break;
      case TableExport::XLSX:
        cal::ExportSchedulerAsXlsx(name, source, true, &progress, k.Ext, cal::kNullDate,
                                   cal::kNullDate, u"Event %d", true);
        break;
      case TableExport::XML:
        cal::ExportSchedulerAsXml(name, source, true, &progress, k.Ext, cal::kNullDate,
                                  cal::kNullDate, u"Event %d", true);
        break;
    }
  } catch (const std::exception& e) {
    ui::ShowMessage(ErrorText(e));
  }
}

void FormCalendar::ActionUploadToServerExecute() {
  // Uploads only after a successful save, so a cancelled dialog or a failed write stops the upload
  // too.
  if (Save()) designer_->DoFileUploadToServer();
}

void FormCalendar::RecentFileClick(size_t group, size_t item) {
  // Returns to the work page first, so the user is back at the calendar even when the file is then
  // not opened.
  ShowBackstage(false);
  const ui::GalleryItem* i = RecentFiles.ItemAt(group, item);
  if (!i || designer_->ReadOnlyMode() || !designer_->CheckDocumentClosing()) return;
  LoadFile(i->description);
}

void FormCalendar::ShowBackstage(bool show) {
  Views.SetActivePage(show ? BackstagePage : WorkPage);
}

}  // namespace qv::apps::calendar
