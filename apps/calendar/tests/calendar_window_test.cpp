// The Calendar window: opening, saving, copying, the modified flag and read-only mode,
// with the dialogs answered by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>

#include "apps/calendar/calendar_dialogs.h"
#include "apps/calendar/event_editor.h"
#include "apps/calendar/form_calendar.h"
#include "apps/calendar/recurrence_editor.h"
#include "apps/calendar/scheduler_adapter.h"
#include "apps/calendar/tests/scripted_dialogs.h"
#include "calendar/dialogs/export_range_dialog.h"
#include "calendar/events/scheduler_event.h"
#include "calendar/export/scheduler_export.h"
#include "calendar/holidays/holidays.h"
#include "calendar/storage/scheduler_storage.h"
#include "core/date_time.h"
#include "core/file_utils.h"
#include "platform/ui/application.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/services/message_dialog.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "tests/support/clipped_texts.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/ribbon_look.h"
#include "tests/support/temp_dir.h"

namespace qv::apps::calendar {
namespace {

namespace ui = platform::ui;
using core::String;

// Answers the file dialogs from two queues that a test fills beforehand. It installs itself on
// construction, keeps the presenter it replaced and puts that one back on destruction, so
// instances must end in the reverse order of their creation. With an empty queue the answer is an
// empty value.
class Files : public ui::FileDialogPresenter {
 public:
  Files() { old_ = ui::SetFileDialogPresenter(this); }
  ~Files() override { ui::SetFileDialogPresenter(old_); }
  String PresentOpen(const ui::OpenDialogRequest&) override {
    if (opens.empty()) return {};
    String a = opens.front();
    opens.pop_front();
    return a;
  }
  // The request is recorded before the queue is looked at, so `saves` counts unanswered dialogs
  // too. Tests use that to prove that no dialog was shown at all.
  ui::SaveDialogAnswer PresentSave(const ui::SaveDialogRequest& r) override {
    saves.push_back(r);
    if (answers.empty()) return {};
    ui::SaveDialogAnswer a{answers.front(), 1};
    answers.pop_front();
    return a;
  }
  std::deque<String> opens, answers;
  std::vector<ui::SaveDialogRequest> saves;

 private:
  ui::FileDialogPresenter* old_;
};

// The member order matters: the environment variable needs the temporary directory, and the form
// is built last, when the configuration path, the message recorder and the file dialogs are
// already in place.
class CalendarWindow : public ::testing::Test {
 protected:
  test::TempDir dir;
  // Settings go into the temporary directory, so a test neither reads nor changes the
  // configuration of the user who runs it.
  test::ScopedEnv cfg{"XDG_CONFIG_HOME", core::U8(dir.File(u"cfg")).c_str()};
  test::MessageDialogRecorder messages;
  Files files;
  std::unique_ptr<FormCalendar> form = std::make_unique<FormCalendar>();

  // The flag is cleared because most tests leave events behind, and closing should not meet
  // unsaved changes. Events still queued after the form is gone are run here, while the recorder
  // and the dialog presenter are still alive.
  void TearDown() override {
    form->Designer().SetModified(false);
    form.reset();
    ui::ProcessEvents();
  }
  // Looked up through `form` on each call, so it still reaches the right storage after a test has
  // replaced the window.
  cal::SchedulerStorage& S() { return form->qcSchedulerStorage(); }
  // Times are counted in days, with the time of day as the fraction: 46000.5 is noon, and adding
  // 1.0 / 24 makes the event end at 13:00.
  void AddEvent(const char16_t* caption, double start) {
    cal::SchedulerEvent* e = S().createEvent();
    e->SetCaption(caption);
    e->SetStart(start);
    e->SetFinish(start + 1.0 / 24);
    e->Post();
  }
};

TEST_F(CalendarWindow, SaveWithoutANameProposesCalendarAndReopens) {
  AddEvent(u"Meeting", 46000.5);
  EXPECT_TRUE(form->Designer().Modified());
  const String name = dir.File(u"week.qvcal");
  // The answer must be queued before Save, which asks for the name and writes the file within the
  // same call.
  files.answers.push_back(name);
  ASSERT_TRUE(form->Save());
  ASSERT_EQ(files.saves.size(), 1u);
  EXPECT_EQ(files.saves[0].FileName, u"Calendar");
  EXPECT_EQ(files.saves[0].DefaultExt, u".qvcal");
  EXPECT_EQ(form->Designer().FileName(), name);
  EXPECT_FALSE(form->Designer().Modified());

  // The document was just saved, so New has no changes to lose. The empty message list at the end
  // confirms that neither New nor Open asked anything.
  form->ActionNew.Execute();
  EXPECT_EQ(S().EventCount(), 0);
  EXPECT_TRUE(form->Designer().FileName().empty());
  files.opens.push_back(name);
  form->ActionOpen.Execute();
  ASSERT_EQ(S().EventCount(), 1);
  EXPECT_EQ(S().GetEvent(0)->Caption(), u"Meeting");
  EXPECT_EQ(form->Designer().FileName(), name);
  EXPECT_TRUE(messages.Requests.empty());
}

TEST_F(CalendarWindow, ADamagedFileShowsTwoMessagesAndLeavesAnUntitledEmptyDocument) {
  AddEvent(u"Kept before", 46000.5);
  const String bad = dir.Write(u"bad.qvcal", "not a calendar");
  files.opens.push_back(bad);
  // AddEvent set the flag. Clearing it leaves the failed load as the only source of the two
  // messages counted below.
  form->Designer().SetModified(false);
  form->ActionOpen.Execute();
  ASSERT_EQ(messages.Requests.size(), 2u);
  EXPECT_EQ(messages.Requests[0].message, FormCalendar::kErrorOpening);
  EXPECT_FALSE(messages.Requests[1].message.empty());
  // The earlier event is gone as well: a failed load does not fall back to the document that was
  // open before.
  EXPECT_EQ(S().EventCount(), 0);
  EXPECT_TRUE(form->Designer().FileName().empty());
}

TEST_F(CalendarWindow, AFailedSaveKeepsTheOldFileAndTheModifiedFlag) {
  AddEvent(u"One", 46000.5);
  const String name = dir.File(u"a.qvcal");
  ASSERT_TRUE(form->SaveFile(name));
  const std::string before = test::ReadFile(name);
  // SaveFile cleared the flag and this event sets it again, so the check below shows that the
  // failed save left it set.
  AddEvent(u"Two", 46001.5);
  // The parent folders do not exist and saving is not expected to create them, so the write fails.
  // The document must then keep the name of its last good save, not take the one that failed.
  EXPECT_FALSE(form->SaveFile(dir.File(u"missing/folder/b.qvcal")));
  ASSERT_EQ(messages.Requests.size(), 2u);
  EXPECT_EQ(messages.Requests[0].message, FormCalendar::kErrorSaving);
  EXPECT_TRUE(form->Designer().Modified());
  EXPECT_EQ(test::ReadFile(name), before);
  EXPECT_EQ(form->Designer().FileName(), name);
}

TEST_F(CalendarWindow, ExportToFileWritesACopyAndKeepsTheName) {
  form->ActionExportToFile.Execute();  // no name: nothing
  EXPECT_TRUE(files.saves.empty());
  AddEvent(u"One", 46000.5);
  const String name = dir.File(u"a.qvcal"), copy = dir.File(u"copy.qvcal");
  ASSERT_TRUE(form->SaveFile(name));
  files.answers.push_back(copy);
  // The first gallery entry exports to a file, now that the document has a name. Nothing has
  // changed since the save, so the copy must match the saved file byte for byte.
  form->ExportItems.OnItemClick(0, 0);
  EXPECT_EQ(test::ReadFile(copy), test::ReadFile(name));
  EXPECT_EQ(form->Designer().FileName(), name);
  // The saved file still heads the recent list, so the exported copy has not taken its place
  // there.
  const ui::GalleryItem* first = form->RecentFiles.ItemAt(0, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->description, name);
}

TEST_F(CalendarWindow, ExportToExcelAsksForTheNameAndTheRange) {
  AddEvent(u"Inside", core::EncodeDate(2026, 3, 2) + 0.5);
  AddEvent(u"Outside", core::EncodeDate(2026, 5, 2) + 0.5);
  int ranges = 0;
  // The first call cancels and the second accepts. The range from 1 March to 1 April takes in the
  // event of 2 March and leaves out the one of 2 May.
  auto old = cal::SetExportRangeDialogPresenter([&](cal::FormExportRangeDialog& f) {
    ++ranges;
    EXPECT_EQ(f.Caption(), u"Set Date Range");
    f.StartDate.SetDate(core::EncodeDate(2026, 3, 1));
    f.FinishDate.SetDate(core::EncodeDate(2026, 4, 1));
    return ranges == 1 ? ui::ModalResult::Cancel : ui::ModalResult::OK;
  });
  // The folder "out" does not exist yet. It is created only before the second run, the one that
  // has to write.
  const String target = dir.File(u"out/Calendar.xlsx");
  // Two answers are needed because the name is asked before the range: the cancelled run has
  // already used one, as the single recorded save request shows.
  files.answers.push_back(target);
  files.answers.push_back(target);
  form->ExportItems.OnItemClick(0, 1);  // Export To Excel File..., the range cancelled
  ASSERT_EQ(files.saves.size(), 1u);
  EXPECT_EQ(files.saves[0].Filter, u"Excel Files | *.xlsx");
  EXPECT_EQ(files.saves[0].FileName, u"Calendar");
  EXPECT_FALSE(core::FileExists(target));
  core::ForceDirectories(dir.File(u"out"));
  form->ActionExportToXLSX.Execute();
  EXPECT_EQ(ranges, 2);
  ASSERT_TRUE(core::FileExists(target));
  EXPECT_FALSE(form->ExportProgress.Visible());
  sheet::CustomSpreadSheet book;
  book.LoadFromFile(target);
  // The exported events start in row 1. The missing cell in row 2 proves that the event outside
  // the range was left out.
  EXPECT_EQ(book.ActiveSheetAsTable()->GetCell(1, 0)->GetAsString(), u"Inside");
  EXPECT_EQ(book.ActiveSheetAsTable()->GetCell(2, 0), nullptr);
  EXPECT_EQ(form->ExportItems.ItemAt(0, 3)->caption, u"Export To XML File...");
  cal::SetExportRangeDialogPresenter(std::move(old));
}

TEST_F(CalendarWindow, ReadOnlyModeDisablesTheFileCommandsAndTheHolidayEditor) {
  EXPECT_EQ(form->ActionNew.Caption(), u"New");
  EXPECT_EQ(form->ActionHolydaysEditor.Caption(), u"Holidays");
  EXPECT_EQ(form->ActionOpen.Hint(), u"Open file...");
  // Checked before the mode changes, so that the disabled state found later is due to read-only
  // mode. The upload command is disabled from the start.
  EXPECT_TRUE(form->ActionSave.Enabled());
  EXPECT_FALSE(form->ActionUploadToServer.Enabled());  // not connected to a server
  form->Designer().SetReadOnlyMode(true);
  // Setting the mode on the designer comes first; this call then carries it over to the window's
  // commands.
  form->ApplyReadOnlyMode();
  for (ui::Action* a : {&form->ActionNew, &form->ActionOpen, &form->ActionSave, &form->ActionSaveAs,
                        &form->ActionHolydaysEditor, &form->ActionUploadToServer})
    EXPECT_FALSE(a->Enabled()) << core::U8(a->Caption());
  // The document has no name, so a normal save would ask for one. In read-only mode it must return
  // false before any dialog appears.
  EXPECT_FALSE(form->Save());
  EXPECT_TRUE(files.saves.empty());
}

TEST_F(CalendarWindow, TheWeekViewShowsTheEventsOfTheOpenedFile) {
  // The test uses the current date because the view is never given one: after opening, it must
  // show the week around today, whatever weekday that is.
  const double today = std::floor(core::DateTimeNow());
  AddEvent(u"Today", today + 10.0 / 24);
  const String name = dir.File(u"today.qvcal");
  ASSERT_TRUE(form->SaveFile(name));
  form->ActionNew.Execute();
  // This looks at the items the view draws, not at the storage, so it also proves that the grid
  // was refreshed.
  EXPECT_TRUE(form->Scheduler.Items().empty());
  files.opens.push_back(name);
  form->ActionOpen.Execute();
  ASSERT_EQ(form->Scheduler.Items().size(), 1u);
  EXPECT_EQ(form->Scheduler.Items()[0].Caption, u"Today");
  EXPECT_EQ(form->Scheduler.Days().size(), 7u);
  EXPECT_TRUE(today >= form->Scheduler.Days().front() && today <= form->Scheduler.Days().back());
}

// A reopened file with an event at 3 in the morning opens with that event in sight, not
// scrolled to eight; a file whose events start later opens at eight.
TEST_F(CalendarWindow, AReopenedFileShowsItsEarlyEvents) {
  const double today = std::floor(core::DateTimeNow());
  // A height of 400 is too small for a whole day, so the top row decides which hours are in sight.
  form->Scheduler.SetSize(ui::SchedulerView::kRulerWidth + 7 * 100, 400);
  // Rows count from midnight. With half-hour rows, 3:00 is row 6 and 8:00 is row 16.
  const int earlyRow = 3 * 60 / form->Scheduler.TimeScale();
  const int eightRow = 8 * 60 / form->Scheduler.TimeScale();
  AddEvent(u"Early", today + 3.0 / 24);
  const String early = dir.File(u"early.qvcal");
  ASSERT_TRUE(form->SaveFile(early));
  form->ActionNew.Execute();
  AddEvent(u"Late", today + 10.0 / 24);
  const String late = dir.File(u"late.qvcal");
  ASSERT_TRUE(form->SaveFile(late));
  for (const auto& [file, row] : {std::pair{early, earlyRow}, std::pair{late, eightRow}}) {
    // A new window for each file, so that no scroll position is carried over from the previous
    // one. The old window was saved just before, or only loaded a file, and closes without
    // changes.
    form = std::make_unique<FormCalendar>();
    // The size belongs to the window just replaced, so it is set again, and before loading, since
    // what is in sight depends on the height.
    form->Scheduler.SetSize(ui::SchedulerView::kRulerWidth + 7 * 100, 400);
    form->LoadFile(file);
    ASSERT_EQ(form->Scheduler.Items().size(), 1u) << core::U8(file);
    EXPECT_EQ(form->Scheduler.TopRow(), row) << core::U8(file);
    EXPECT_FALSE(form->Scheduler.ItemRects(0).empty()) << core::U8(file);
  }
}

TEST_F(CalendarWindow, TheViewTabShowsDaysWeeksAndMonthsAndStepsThroughThem) {
  const double wednesday = core::EncodeDate(2026, 4, 29);  // April's last Wednesday
  using V = FormCalendar::ViewKind;
  // A negative `firstWeekDay` selects a check instead of naming a weekday: -1 the date itself, -3
  // the timeline layout, -4 the first of January. Month carries -2, which no branch tests, because
  // its checks go by `kind`. `afterForward` is the date after one step: a work week shows 5 days
  // but moves by 7.
  struct Case {
    V kind;
    size_t count;
    int firstWeekDay;  // -1: the date itself
    double afterForward;
  } cases[] = {
      {V::Day, 1, -1, wednesday + 1},           {V::WorkWeek, 5, 1, wednesday + 7},
      {V::NextSevenDays, 7, -1, wednesday + 7}, {V::Month, 35, -2, core::EncodeDate(2026, 5, 29)},
      {V::TimeGrid, 7, -3, wednesday + 7},      {V::Year, 365, -4, core::EncodeDate(2027, 4, 29)},
      {V::Agenda, 14, -1, wednesday + 14},
  };
  for (const Case& c : cases) {
    form->ShowView(c.kind, wednesday);
    const auto& days = form->Scheduler.Days();
    ASSERT_EQ(days.size(), c.count) << int(c.kind);
    if (c.firstWeekDay == -1) {
      EXPECT_EQ(days.front(), wednesday);
    }
    if (c.firstWeekDay >= 0) {
      EXPECT_EQ(core::DayOfWeek(days.front()), c.firstWeekDay);
    }
    if (c.firstWeekDay == -3) {
      EXPECT_EQ(form->Scheduler.Layout(), ui::SchedulerViewLayout::Timeline);
    }
    if (c.firstWeekDay == -4) {
      EXPECT_EQ(days.front(), core::EncodeDate(2026, 1, 1));
    }
    // April 2026 runs from a Wednesday to a Thursday and fits into five whole weeks, hence 35
    // days. The grid may reach into March and May, but must hold all of April.
    if (c.kind == V::Month) {
      EXPECT_LE(days.front(), core::EncodeDate(2026, 4, 1));
      EXPECT_GE(days.back(), core::EncodeDate(2026, 4, 30));
      EXPECT_EQ(form->Scheduler.Layout(), ui::SchedulerViewLayout::Month);
    }
    // One step forward and one back must return to the same date, also for steps of uneven length:
    // 29 April to 29 May and back.
    form->ActionForward.Execute();
    EXPECT_EQ(form->ViewDate(), c.afterForward) << int(c.kind);
    form->ActionBackward.Execute();
    EXPECT_EQ(form->ViewDate(), wednesday);
  }
  form->ActionTimeScale[2].Execute();
  EXPECT_EQ(form->Scheduler.TimeScale(), 15);
  form->ActionWorkTimeOnly.Execute();
  EXPECT_EQ(form->Scheduler.FirstMinute(), 8 * 60);
  form->ActionToday.Execute();
  EXPECT_EQ(form->ViewDate(), std::floor(core::DateTimeNow()));
}

TEST_F(CalendarWindow, GoToDateTheNavigatorCompressedWeekendsAndHolidayNamesInTheHeaders) {
  calendar_test::ScriptedDialogs dialogs;
  const double labourDay = core::EncodeDate(2026, 5, 1);  // a Friday
  form->qcSchedulerHolidays().AddLocation(u"Germany")->SetVisible(true);
  form->qcSchedulerHolidays().AddHoliday(u"Germany", u"Labour Day", labourDay);
  // The script is queued first and runs when the command opens the dialog. Clicking OK sets the
  // modal result that is then handed back as the dialog's answer.
  dialogs.Then<FormGoToDate>([&](FormGoToDate& f) {
    f.Date.SetDate(labourDay);
    f.BtnOK.Click();
    return f.GetModalResult();
  });
  form->ShowView(FormCalendar::ViewKind::Day, core::EncodeDate(2026, 1, 5));
  form->ActionGoToDate.Execute();
  EXPECT_EQ(form->ViewDate(), labourDay);
  // The navigator follows the view here; further down, a date picked in the navigator moves the
  // view.
  EXPECT_EQ(form->DateNavigator.Date(), labourDay);
  EXPECT_NE(form->DayHeader(labourDay).find(u"Labour Day (Germany)"), String::npos);
  EXPECT_EQ(form->DayHeader(labourDay + 1).find(u"Labour"), String::npos);

  form->DateNavigator.UserSetDate(labourDay + 3);
  EXPECT_EQ(form->ViewDate(), labourDay + 3);
  form->ShowView(FormCalendar::ViewKind::Month, labourDay);
  form->ActionCompressWeekends.Execute();
  EXPECT_TRUE(form->Scheduler.CompressWeekends());
  // Counting from Monday puts Saturday and Sunday side by side at the end of the week, where they
  // can share a column.
  EXPECT_EQ(core::DayOfWeek(form->Scheduler.Days().front()), 1);  // weeks from Monday
  form->ActionSnapToSlots.Execute();
  EXPECT_FALSE(form->Adapter().SnapToSlots);
}

// A new event the grid does not show (at 3 in the morning, on a later week) is brought into
// sight after OK: its week, and the grid scrolled to its hour; the grid's rows scroll with a
// bar while they do not fit.
TEST_F(CalendarWindow, ANewEventIsScrolledIntoSight) {
  calendar_test::ScriptedDialogs dialogs;
  const double monday = core::EncodeDate(2026, 3, 2);
  form->Scheduler.SetSize(ui::SchedulerView::kRulerWidth + 7 * 100, 400);
  form->ShowView(FormCalendar::ViewKind::Week, monday);
  // Gives the first row in sight and, in `last`, the row after the last one that fits whole. If
  // the headers took 40 pixels and a row 20, 400 pixels would hold (400 - 40) / 20 = 18 rows.
  const auto shownRows = [&](int& first, int& last) {
    first = form->Scheduler.TopRow();
    last = first + (400 - (form->Scheduler.SlotRect(0, first).Top)) / ui::SchedulerView::kRowHeight;
  };
  int first = 0, last = 0;
  shownRows(first, last);
  const int earlyRow = 3 * 60 / form->Scheduler.TimeScale();
  // Without this the test would prove nothing: the row for 3:00 has to be out of sight before the
  // event is made.
  ASSERT_GT(first, earlyRow);  // the day starts at eight
  const auto newEventAt = [&](double start) {
    dialogs.Then<FormEventEditor>([start](FormEventEditor& e) {
      e.Subject.SetText(u"Early train");
      e.StartDate.SetDate(std::floor(start));
      // The fraction of the day becomes minutes: 3.0 / 24 gives 180. Rounding keeps a tiny
      // floating-point error from turning that into 179.
      e.StartTime.SetMinutes(int(std::lround((start - std::floor(start)) * 1440)));
      e.FinishDate.SetDate(std::floor(start));
      // The end is an hour later on the same date, so the start has to lie before 23:00.
      e.FinishTime.SetMinutes(int(std::lround((start - std::floor(start)) * 1440)) + 60);
      e.BtnOK.Click();
      return e.GetModalResult();
    });
    form->ActionNewEvent.Execute();
  };
  // Tuesday at 3:00, in the week already shown, so only the scroll position has to change.
  newEventAt(monday + 1 + 3.0 / 24);
  ASSERT_EQ(form->Scheduler.Items().size(), 1u);
  shownRows(first, last);
  EXPECT_LE(first, earlyRow);
  EXPECT_GT(last, earlyRow);
  EXPECT_FALSE(form->Scheduler.ItemRects(0).empty());

  // Two weeks on: the view goes to that week.
  newEventAt(monday + 15 + 3.0 / 24);
  const std::vector<double>& days = form->Scheduler.Days();
  EXPECT_NE(std::find(days.begin(), days.end(), monday + 15), days.end());
  // Still one item, although two events exist: the view holds only those of the week it now shows.
  ASSERT_EQ(form->Scheduler.Items().size(), 1u);
  EXPECT_FALSE(form->Scheduler.ItemRects(0).empty());
}

TEST_F(CalendarWindow, EventsAndASeriesMadeInTheWindowComeBackFromTheSavedFile) {
  calendar_test::ScriptedDialogs dialogs;
  const double monday = core::EncodeDate(2026, 3, 2), hour = 1.0 / 24;
  form->Scheduler.SetSize(ui::SchedulerView::kRulerWidth + 5 * 100, 1000);
  form->ShowView(FormCalendar::ViewKind::WorkWeek, monday);
  // Fixes the meaning of the columns: with Monday first, column 1 below is Tuesday.
  ASSERT_EQ(form->Scheduler.Days().front(), monday);

  // A double-clicked slot on Tuesday at 10:00 and a weekly series on Mondays at 9:00.
  dialogs.Then<FormEventEditor>([](FormEventEditor& e) {
    e.Subject.SetText(u"Review");
    e.BtnOK.Click();
    return e.GetModalResult();
  });
  // Row 20 of half-hour rows is 10:00. The small offsets place the click inside the slot and not
  // on its border.
  const ui::Rect slot = form->Scheduler.SlotRect(1, 20);
  form->Scheduler.UserDoubleClick(slot.Left + 5, slot.Top + 3);
  dialogs.Then<FormRecurrenceEditor>([](FormRecurrenceEditor& r) {
    EXPECT_EQ(r.Kind.ItemIndex(), 1);  // weekly on the start's weekday
    // Every caption shows whole ("Recurrence pattern" was cut).
    EXPECT_EQ(test::ClippedTexts(ui::NativeWidget(r)), std::vector<std::string>{});
    r.BtnOK.Click();
    return r.GetModalResult();
  });
  dialogs.Then<FormEventEditor>([](FormEventEditor& e) {
    EXPECT_EQ(test::ClippedTexts(ui::NativeWidget(e)), std::vector<std::string>{});
    e.Subject.SetText(u"Standup");
    e.BtnOK.Click();
    return e.GetModalResult();
  });
  form->ActionNewRecurringEvent.Execute();
  ASSERT_EQ(form->Scheduler.Items().size(), 2u);
  EXPECT_TRUE(form->Designer().Modified());

  // Returns an index because ItemRects expects one. A missing caption is reported as a failure,
  // but the test goes on with index 0.
  auto itemOf = [&](const char16_t* caption) {
    const auto& items = form->Scheduler.Items();
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].Caption == caption) return i;
    ADD_FAILURE() << "no item";
    return size_t{0};
  };
  // Next week's occurrence deleted (this occurrence only), the week after's dragged down
  // by one slot.
  form->ActionForward.Execute();
  // The view now shows the week of 9 March. Pressing and releasing without moving selects the
  // occurrence, which the Delete key then acts on.
  ui::Rect r = form->Scheduler.ItemRects(itemOf(u"Standup")).at(0);
  form->Scheduler.UserMouseDown(ui::MouseButton::Left, r.Left + 5, r.Top + 5, {});
  form->Scheduler.UserMouseUp(ui::MouseButton::Left, r.Left + 5, r.Top + 5, {});
  form->Scheduler.UserKey(ui::SchedulerKey::Delete);
  EXPECT_TRUE(form->Scheduler.Items().empty());
  form->ActionForward.Execute();
  r = form->Scheduler.ItemRects(itemOf(u"Standup")).at(0);
  // The drag covers exactly one row height, half an hour, and so moves the occurrence from 9:00 to
  // 9:30. The pointer first moves 4 pixels and then the whole way, in steps as a real drag would.
  const int x = r.Left + r.Width / 2, y = r.Top + 18, dy = ui::SchedulerView::kRowHeight;
  form->Scheduler.UserMouseDown(ui::MouseButton::Left, x, y, {});
  form->Scheduler.UserMouseMove(x, y + 4, {});
  form->Scheduler.UserMouseMove(x, y + dy, {});
  form->Scheduler.UserMouseUp(ui::MouseButton::Left, x, y + dy, {});

  const String name = dir.File(u"round.qvcal");
  files.answers.push_back(name);
  ASSERT_TRUE(form->SaveAs());
  // A second window beside the first, so everything checked from here on comes from the file.
  FormCalendar second;
  second.LoadFile(name);
  cal::SchedulerStorage& s = second.qcSchedulerStorage();
  std::map<cal::EventType, std::vector<cal::SchedulerEvent*>> byType;
  for (int32_t i = 0; i < s.EventCount(); ++i)
    byType[s.GetEvent(i)->EventType()].push_back(s.GetEvent(i));
  // Four records: the single event, the pattern, the exception for the deleted occurrence and the
  // custom event for the moved one. The untouched occurrences follow from the pattern and are not
  // stored.
  ASSERT_EQ(s.EventCount(), 4);
  ASSERT_EQ(byType[cal::EventType::etNone].size(), 1u);
  EXPECT_EQ(byType[cal::EventType::etNone][0]->Caption(), u"Review");
  // Tuesday at 10:00, as clicked. The tolerance of 1e-9 days is less than a tenth of a millisecond
  // and only absorbs floating-point error.
  EXPECT_NEAR(byType[cal::EventType::etNone][0]->Start(), monday + 1 + 10 * hour, 1e-9);
  ASSERT_EQ(byType[cal::EventType::etPattern].size(), 1u);
  cal::SchedulerEvent* pattern = byType[cal::EventType::etPattern][0];
  EXPECT_EQ(pattern->RecurrenceInfo().Recurrence(), cal::Recurrence::qcreWeekly);
  EXPECT_NEAR(pattern->Start(), monday + 9 * hour, 1e-9);
  ASSERT_EQ(byType[cal::EventType::etException].size(), 1u);
  // The exception belongs to its series through the pattern's ID, so that link has to survive
  // saving and loading.
  EXPECT_EQ(byType[cal::EventType::etException][0]->ParentID(), pattern->GetID().AsInteger());
  ASSERT_EQ(byType[cal::EventType::etCustom].size(), 1u);
  // Monday 16 March at 9:30, two weeks after the start and one slot later than the series.
  EXPECT_NEAR(byType[cal::EventType::etCustom][0]->Start(), monday + 14 + 9.5 * hour, 1e-9);

  // The reopened window shows the series with its gap and its changed occurrence.
  second.ShowView(FormCalendar::ViewKind::WorkWeek, monday + 7);
  EXPECT_TRUE(second.Scheduler.Items().empty());
  second.ShowView(FormCalendar::ViewKind::WorkWeek, monday + 14);
  ASSERT_EQ(second.Scheduler.Items().size(), 1u);
  EXPECT_TRUE(second.Scheduler.Items()[0].Exception);
  // TearDown clears the flag of `form` only, so this window needs its own.
  second.Designer().SetModified(false);
}

TEST_F(CalendarWindow, AtFullSizeEveryRibbonButtonShowsItsPictureAndTheNavigatorItsMonths) {
  // The window leaves any maximized state first, so that the size set next applies. The snapshot's
  // width is checked against it.
  form->SetState(ui::WindowState::Normal);
  form->SetSize(1600, 900);
  // A December date makes the navigator's second month fall into the next year, which is checked
  // below as 1 January 2027.
  form->ShowView(FormCalendar::ViewKind::Week, core::EncodeDate(2026, 12, 18));
  // Pending layout and painting must run before the window is grabbed; the same holds after each
  // change of tab.
  ui::ProcessEvents();
  for (int tab = 0; tab < 2; ++tab) {
    form->Ribbon.SetActiveTab(tab);
    ui::ProcessEvents();
    const ui::Snapshot shot = form->Grab();
    ASSERT_EQ(shot.Width, 1600);
    shot.SavePng(tab == 0 ? u"calendar_home.png" : u"calendar_view.png");  // for a look by eye
    EXPECT_EQ(test::BlankRibbonIcons(form->Ribbon, *form, shot), std::vector<String>{});
    if (tab == 1) {
      // The navigator shows as many months as its column holds, each at the height of its
      // month bar, day names and six weeks; the last week of the last month is drawn.
      const ui::Rect nav = form->DateNavigator.BoundsIn(*form);
      const int month = form->DateNavigator.PreferredHeight();
      ASSERT_GT(month, 120);
      EXPECT_LT(month, 300);
      // Only whole months count: a column 700 pixels high with months of 200 would show 3.
      EXPECT_EQ(form->DateNavigator.MonthCount(), nav.Height / month);
      EXPECT_GE(form->DateNavigator.MonthCount(), 2);
      EXPECT_EQ(form->DateNavigator.MonthShown(1), core::EncodeDate(2027, 1, 1));
      // The lower edge of the last month shown. The strip tested ends 2 pixels above it and is
      // compared with a pixel from its left margin, so a last week that was not drawn would leave
      // it a single colour.
      const int bottom = nav.Top + form->DateNavigator.MonthCount() * month;
      EXPECT_TRUE(test::AreaHoldsPicture(shot, {nav.Left, bottom - 24, nav.Width, 22},
                                         shot.Pixel(nav.Left + 2, bottom - 2)));
    }
  }
  // No button shows letters for want of a picture.
  EXPECT_EQ(test::LetterBadgeRibbonButtons(form->Ribbon), std::vector<String>{});
  // The file commands name their accelerators; Alt opens the tabs.
  EXPECT_EQ(form->ButtonSave.ToolTipText(), u"Save file (Ctrl+S)");
  EXPECT_EQ(form->ButtonNew.Shortcut(), u"Ctrl+N");
  // Index -1 stands for the File entry beside the tabs; 0 and 1 are the two tabs visited above.
  EXPECT_EQ(form->Ribbon.AccessKey(-1), u'F');
  EXPECT_EQ(form->Ribbon.AccessKey(0), u'H');
  EXPECT_EQ(form->Ribbon.AccessKey(1), u'V');
}

}  // namespace
}  // namespace qv::apps::calendar
