// The holiday editor (locations, holidays, ".hol" import and export) and the reminders
// window (due texts, Dismiss, Snooze, Dismiss All) in the Calendar window.
#include <gtest/gtest.h>

#include <cmath>

#include "apps/calendar/form_calendar.h"
#include "apps/calendar/holidays_editor.h"
#include "apps/calendar/recurrence_editor.h"
#include "apps/calendar/reminders_window.h"
#include "apps/calendar/tests/scripted_dialogs.h"
#include "calendar/events/scheduler_event.h"
#include "calendar/holidays/holidays.h"
#include "calendar/storage/scheduler_storage.h"
#include "core/date_time.h"
#include "platform/ui/application.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/temp_dir.h"

namespace qv::apps::calendar {
namespace {

namespace ui = platform::ui;
using calendar_test::ScriptedDialogs;
using core::String;

// The holiday file as the writer writes it: UTF-16LE after its byte-order mark, CR LF lines.
std::string HolFile(const std::string& text) {
  // Each character becomes its own byte followed by a zero high byte, so "A" gives 41 00. This
  // holds for ASCII text only, which is all the tests pass.
  std::string bytes = "\xFF\xFE";
  for (char c : text) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

// Runs the whole Calendar window with its dialogs scripted and its messages recorded. The members
// are built in the order they are declared and the window comes last, so the settings folder, the
// recorder and the scripts are in place before it starts.
class CalendarDialogs : public ::testing::Test {
 protected:
  test::TempDir dir;
  // Points the settings at the temporary folder. It has to be set before the window is built, so
  // that no test reads or writes the user's own configuration.
  test::ScopedEnv cfg{"XDG_CONFIG_HOME", core::U8(dir.File(u"cfg")).c_str()};
  test::MessageDialogRecorder messages;
  ScriptedDialogs dialogs;
  std::unique_ptr<FormCalendar> form = std::make_unique<FormCalendar>();

  void TearDown() override {
    // The modified mark is cleared before the window goes, so nothing counts as unsaved. The
    // events still pending are then run while the recorder and the scripts exist.
    form->Designer().SetModified(false);
    form.reset();
    ui::ProcessEvents();
  }
};

// The comparison is byte for byte, so the order of locations and holidays, the counts after the
// brackets and the line ends must all survive the way through the editor.
TEST_F(CalendarDialogs, AHolFileImportedAndExportedInTheHolidayEditorComesBackTheSame) {
  const std::string text =
      "[Germany] 2\r\nNew Year,2026/01/01\r\nLabour Day,2026/05/01\r\n"
      "[Serbia] 1\r\nStatehood Day,2026/02/15\r\n";
  const String in = dir.Write(u"in.hol", HolFile(text)), out = dir.File(u"out.hol");
  dialogs.Then<FormHolidaysEditor>([&](FormHolidaysEditor& f) {
    f.ImportFile(in);
    EXPECT_EQ(f.Locations.Count(), 2);
    EXPECT_EQ(f.Locations.Cell(1, 0), u"Serbia");
    EXPECT_EQ(f.Holidays.Count(), 2);  // Germany's, the first location
    EXPECT_EQ(f.Holidays.Cell(1, 0), u"Labour Day");
    // Imported locations start hidden: Serbia, left unchecked, is still not visible after OK.
    f.Locations.UserSetChecked(0, true);  // Germany shown
    f.ExportFile(out);
    f.BtnOK.Click();
    return f.GetModalResult();
  });
  form->ActionHolydaysEditor.Execute();
  // Germany was checked before the export, yet the bytes match the input, so visibility does not
  // go into the file.
  EXPECT_EQ(test::ReadFile(out), HolFile(text));
  cal::SchedulerHolidays& h = form->qcSchedulerHolidays();
  ASSERT_EQ(h.LocationCount(), 2);
  EXPECT_TRUE(h.Location(0)->Visible());
  EXPECT_FALSE(h.Location(1)->Visible());
  String names;
  // Only visible locations answer for a date: 1 May finds Germany's holiday, while Serbia's 15
  // February finds none.
  EXPECT_TRUE(
      form->qcSchedulerStorage().GetHolidayNamesByDate(core::EncodeDate(2026, 5, 1), names));
  EXPECT_EQ(names, u"Labour Day (Germany)");
  EXPECT_FALSE(
      form->qcSchedulerStorage().GetHolidayNamesByDate(core::EncodeDate(2026, 2, 15), names));

  // A damaged file leaves the list as it was; Cancel drops the editor's changes.
  const String bad = dir.Write(u"bad.hol", HolFile("[Broken] 5\r\nno date here\r\n"));
  dialogs.Then<FormHolidaysEditor>([&](FormHolidaysEditor& f) {
    f.ImportFile(bad);
    EXPECT_EQ(f.Locations.Count(), 2);
    // A change is made on purpose, so that Cancel has something to drop; the window's own list
    // must still have two locations.
    f.BtnDeleteLocation.Click();
    EXPECT_EQ(f.Locations.Count(), 1);
    f.BtnCancel.Click();
    return f.GetModalResult();
  });
  form->ActionHolydaysEditor.Execute();
  // The one message is for the damaged file; deleting the location asked nothing.
  ASSERT_EQ(messages.Requests.size(), 1u);
  EXPECT_EQ(h.LocationCount(), 2);
}

// The dialogs nest three deep, from the holiday list to a holiday to its recurrence. Each script
// is queued from within the one above it, just before the click that opens its dialog.
TEST_F(CalendarDialogs, HolidaysAreAddedWithARecurrenceAndEdited) {
  cal::SchedulerHolidays& h = form->qcSchedulerHolidays();
  // A holiday needs a location to go into, and the location must be visible for the lookups by
  // date below to find it.
  h.AddLocation(u"Home")->SetVisible(true);
  dialogs.Then<FormHolidaysEditor>([&](FormHolidaysEditor& f) {
    // A nameless holiday is refused; a yearly one on 1 May is kept.
    dialogs.Then<FormHolidayEditor>([&](FormHolidayEditor& e) {
      e.BtnOK.Click();
      EXPECT_EQ(e.GetModalResult(), ui::ModalResult::None);
      e.Name.SetText(u"May Day");
      // The date is set before the recurrence editor opens, because that editor takes its month
      // and day from it. Months count from 0, so May is 4.
      e.Date.SetDate(core::EncodeDate(2026, 5, 1));
      dialogs.Then<FormRecurrenceEditor>([](FormRecurrenceEditor& r) {
        r.Kind.Click(3);
        EXPECT_EQ(r.YearlyMonth.ItemIndex(), 4);
        EXPECT_EQ(r.YearlyDay.Value(), 1);
        r.BtnOK.Click();
        return r.GetModalResult();
      });
      e.BtnRecurrence.Click();
      EXPECT_NE(e.RecurrenceText.Text().find(u"Occurs every"), String::npos);
      e.BtnOK.Click();
      return e.GetModalResult();
    });
    f.BtnAddHoliday.Click();
    EXPECT_EQ(f.Holidays.Count(), 1);
    // Edit, then cancel: the holiday stays as it was.
    dialogs.Then<FormHolidayEditor>([](FormHolidayEditor& e) {
      e.Name.SetText(u"Renamed");
      e.BtnCancel.Click();
      return e.GetModalResult();
    });
    f.BtnEditHoliday.Click();
    EXPECT_EQ(f.Holidays.Cell(0, 0), u"May Day");
    f.BtnOK.Click();
    return f.GetModalResult();
  });
  form->ActionHolydaysEditor.Execute();
  // Only the nameless OK raised a message; the edit that was cancelled raised none.
  ASSERT_EQ(messages.Requests.size(), 1u);
  EXPECT_EQ(messages.Requests[0].message, FormHolidayEditor::kNameMissing);
  ASSERT_EQ(h.Location(0)->Count(), 1);
  EXPECT_TRUE(h.Location(0)->Holiday(0)->IsRecurring());
  String names;
  EXPECT_TRUE(
      form->qcSchedulerStorage().GetHolidayNamesByDate(core::EncodeDate(2030, 5, 1), names));
  EXPECT_EQ(names, u"May Day (Home)");

  // The list is the user's: the next window has it, with its visibility and recurrence.
  FormCalendar next;
  cal::SchedulerHolidays& kept = next.qcSchedulerHolidays();
  ASSERT_EQ(kept.LocationCount(), 1);
  EXPECT_TRUE(kept.Location(0)->Visible());
  ASSERT_EQ(kept.Location(0)->Count(), 1);
  EXPECT_TRUE(kept.Location(0)->Holiday(0)->IsRecurring());
  EXPECT_TRUE(next.qcSchedulerStorage().GetHolidayNamesByDate(core::EncodeDate(2031, 5, 1), names));
}

// Time is under the test's control: reminders fall due by moving a variable, with no waiting. The
// same window object is hidden and shown again throughout.
TEST_F(CalendarDialogs, ADueReminderOpensTheWindowAndDismissClearsIt) {
  cal::Reminders& reminders = form->qcSchedulerStorage().GetReminders();
  double now = core::EncodeDate(2026, 6, 10) + 0.5;
  // The clock reads `now` by reference, so changing the variable later moves the time the
  // reminders see.
  reminders.Clock = [&now] { return now; };
  auto add = [&](const char16_t* caption, double start) {
    cal::SchedulerEvent* e = form->qcSchedulerStorage().createEvent();
    e->SetCaption(caption);
    e->SetStart(start);
    e->SetFinish(start + 1.0 / 24);
    // The reminder is due 15 minutes before the start. Every event here starts within 10 minutes,
    // so it is already due when posted.
    e->SetReminderMinutesBeforeStart(15);
    e->SetReminder(true);
    e->Post();
    return e;
  };
  // There is no window until a first reminder falls due.
  EXPECT_EQ(form->RemindersWindow(), nullptr);
  cal::SchedulerEvent* call = add(u"Call", now + 10.0 / 1440);
  FormReminders* w = form->RemindersWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->IsShowing());
  EXPECT_GE(w->Flashes(), 1);
  ASSERT_EQ(w->Items.Count(), 1);
  EXPECT_EQ(w->Items.Cell(0, 0), u"Call");
  // The text gives the time left until the event starts, not how long the reminder has been due.
  EXPECT_EQ(w->Items.Cell(0, 1), u"10 minutes");
  EXPECT_EQ(w->Caption(), u"1 Reminder");
  w->Items.UserSelect(0);
  w->BtnDismiss.Click();
  EXPECT_EQ(reminders.Count(), 0);
  EXPECT_FALSE(w->IsShowing());
  // Dismissing switches the reminder off in the event itself, not just in the list.
  EXPECT_FALSE(call->Reminder());

  // Two due: one snoozed for five minutes, the other dismissed with Dismiss All.
  add(u"Lunch", now + 5.0 / 1440);
  add(u"Train", now + 8.0 / 1440);
  ASSERT_EQ(w->Items.Count(), 2);
  EXPECT_TRUE(w->IsShowing());
  w->Items.UserSelect(0);
  // The caption is remembered, so the checks do not depend on which of the two events is listed
  // first.
  const String snoozed = w->Items.Cell(0, 0);
  w->SnoozeTime.SetItemIndex(0);
  w->BtnSnooze.Click();
  ASSERT_EQ(w->Items.Count(), 1);
  EXPECT_NE(w->Items.Cell(0, 0), snoozed);
  w->BtnDismissAll.Click();
  // A snoozed reminder does not count while it waits, so the list is empty although one is still
  // to come.
  EXPECT_EQ(reminders.Count(), 0);
  // Six minutes pass the snooze of five; Refresh then makes the reminders look at the clock at
  // once.
  now += 6.0 / 1440;  // the snoozed one falls due again
  reminders.Refresh();
  ASSERT_EQ(reminders.Count(), 1);
  EXPECT_TRUE(w->IsShowing());
  EXPECT_EQ(w->Items.Cell(0, 0), snoozed);
  // The clock refers to a local variable and the window lives on until TearDown, so it is detached
  // before `now` goes out of scope.
  reminders.Clock = nullptr;
}

}  // namespace
}  // namespace qv::apps::calendar
