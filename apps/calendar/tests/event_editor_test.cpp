// The event and recurrence editors over a storage and a week view: new events from the
// view, editing an occurrence or its series, deleting, the pattern's status messages and
// read-only mode.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "apps/calendar/event_editor.h"
#include "apps/calendar/recurrence_editor.h"
#include "apps/calendar/scheduler_adapter.h"
#include "apps/calendar/tests/scripted_dialogs.h"
#include "calendar/events/resources.h"
#include "calendar/events/scheduler_event.h"
#include "calendar/storage/scheduler_storage.h"
#include "calendar/time/scheduler_exception.h"
#include "core/date_time.h"
#include "platform/text/date_format.h"
#include "platform/ui/qt_bridge.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/temp_dir.h"

namespace qv::apps::calendar {
namespace {

namespace ui = platform::ui;
using calendar_test::ScriptedDialogs;
using core::String;

// Drives both editors the way a user would, with mouse and keys on a week view that an adapter
// ties to a storage. The tests queue a script for each editor first and then make the gesture that
// opens it; the script fills in the controls, presses a button and hands back the modal result. By
// the time the gesture returns the editor is closed, so the checks that follow read the storage,
// the view and the recorded messages directly. Times are doubles counted in days, which makes an
// hour 1/24.
constexpr double kHour = 1.0 / 24;

// The adapter is given the storage and the view, so both are declared before it and outlive it.
// The recorder and the scripts stand in for a user at the message boxes and editors.
class EventEditorTest : public ::testing::Test {
 protected:
  // 2 March 2026 is a Monday, so an offset is a weekday: monday + 2 is Wednesday the 4th and
  // monday + 7 the next Monday.
  const double monday = core::EncodeDate(2026, 3, 2);
  test::MessageDialogRecorder messages;
  ScriptedDialogs dialogs;
  cal::SchedulerStorage storage;
  ui::SchedulerView view;
  std::unique_ptr<SchedulerAdapter> adapter;

  void SetUp() override {
    // Beside the ruler 700 pixels are left for seven days, 100 for each; the drag in the read-only
    // test counts on that width to reach the next day.
    view.SetSize(ui::SchedulerView::kRulerWidth + 7 * 100, 1000);
    adapter = std::make_unique<SchedulerAdapter>(storage, view);
    ShowWeek(monday);
  }
  // The adapter goes first, while the storage and the view it works on still exist.
  void TearDown() override { adapter.reset(); }
  // A plain event in the storage, shown in the view.
  cal::SchedulerEvent* PostEvent(const char16_t* caption, double start, double finish) {
    // Goes straight to the storage, past the adapter and its editors, so the view learns of the
    // event only through the Refresh after Post. The pointer is returned for reading the event
    // after later edits.
    cal::SchedulerEvent* e = storage.createEvent();
    e->SetCaption(caption);
    e->SetStart(start);
    e->SetFinish(finish);
    e->Post();
    adapter->Refresh();
    return e;
  }
  // Replaces the days on show with seven in a row from `first`; occurrences outside them have no
  // item in the view.
  void ShowWeek(double first) {
    std::vector<double> days;
    for (int d = 0; d < 7; ++d) days.push_back(first + d);
    adapter->ShowDays(ui::SchedulerViewLayout::DayColumns, days);
  }
  // Counts stored records, not items on screen: a series is a single etPattern however many days
  // it covers, and a changed or deleted occurrence adds a record of its own.
  int CountOf(cal::EventType type) {
    int n = 0;
    for (int32_t i = 0; i < storage.EventCount(); ++i)
      if (storage.GetEvent(i)->EventType() == type) ++n;
    return n;
  }
  // The floor drops the time of day, so an item at 11:00 on Wednesday is found by Wednesday's
  // date. Only the start counts, and the first match wins. ADD_FAILURE marks the test as failed
  // without stopping it, so a value still has to be returned.
  size_t ItemOn(double day) {
    for (size_t i = 0; i < view.Items().size(); ++i)
      if (std::floor(view.Items()[i].Start) == day) return i;
    ADD_FAILURE() << "no item on that day";
    return 0;
  }
  // Press and release fall on the same point, five pixels inside the item's first rectangle, so
  // this selects the item and drags nothing. An item without a rectangle makes at() throw.
  void Click(size_t item) {
    const ui::Rect r = view.ItemRects(item).at(0);
    view.UserMouseDown(ui::MouseButton::Left, r.Left + 5, r.Top + 5, {});
    view.UserMouseUp(ui::MouseButton::Left, r.Left + 5, r.Top + 5, {});
  }
  // The script for the editor has to be queued before this call, because the editor runs and
  // closes inside it.
  void Open(size_t item) {
    const ui::Rect r = view.ItemRects(item).at(0);
    view.UserDoubleClick(r.Left + 5, r.Top + 5);
  }
  // A weekly series on Mondays and Wednesdays at 9:00 through the recurrence editor.
  void AddSeries(const char16_t* caption) {
    // With the last argument of NewEvent true the recurrence editor comes up before the event
    // editor, so the scripts are queued in that order.
    dialogs.Then<FormRecurrenceEditor>([](FormRecurrenceEditor& r) {
      // Kind runs 0 daily, 1 weekly, 2 monthly, 3 yearly. WeekDays counts from Sunday as 0, so 1
      // is Monday and 3 Wednesday.
      r.Kind.Click(1);
      r.WeekDays[3].Click();  // Wednesday beside the start's Monday
      r.BtnOK.Click();
      return r.GetModalResult();
    });
    dialogs.Then<FormEventEditor>([caption](FormEventEditor& e) {
      // The event editor after the recurrence editor shows the pattern just made.
      EXPECT_NE(e.RecurrenceText.Text().find(u"every Monday and Wednesday"), String::npos)
          << core::U8(e.RecurrenceText.Text());
      e.Subject.SetText(caption);
      e.BtnOK.Click();
      return e.GetModalResult();
    });
    // A failed ASSERT leaves only this helper, not the test that called it; the caller therefore
    // checks for the pattern itself.
    ASSERT_TRUE(adapter->NewEvent(monday + 9 * kHour, monday + 10 * kHour, false, true));
  }
};

// One event goes through three editors: the first creates it, the second is cancelled and the
// third is refused. The pointer taken after the first serves to show that the other two changed
// nothing.
TEST_F(EventEditorTest, ADoubleClickedSlotMakesAnEventWithTheEditorsFields) {
  dialogs.Then<FormEventEditor>([](FormEventEditor& e) {
    // The window fits its controls, with the same margin all round.
    const ui::Rect last = e.BtnRecurrence.Bounds();
    EXPECT_EQ(e.ClientWidth(), last.Left + last.Width + 8);
    EXPECT_EQ(e.ClientHeight(), last.Top + last.Height + 8);
    // The date comes from the slot that was double-clicked: column 1, counted from 0, is Tuesday 3
    // March.
    EXPECT_EQ(e.StartDate.Date(), core::EncodeDate(2026, 3, 3));
    e.Subject.SetText(u"Review");
    e.Location.SetText(u"Room 4");
    e.Notes.SetText(u"Bring the figures.\nAnd the plan.");
    e.ShowTimeAs.SetItemIndex(3);
    e.Reminder.SetChecked(true);
    e.ReminderBefore.SetItemIndex(5);  // 1 hour
    // The end is set relative to the start the slot gave, so 10:00 plus 90 minutes is 11:30, the
    // 11.5 hours checked below.
    e.FinishTime.SetMinutes(e.StartTime.Minutes() + 90);
    e.BtnOK.Click();
    return e.GetModalResult();
  });
  // Slots count from midnight: 20 × 30 minutes is 600 minutes, or 10:00.
  const ui::Rect slot = view.SlotRect(1, 20);  // Tuesday, 10:00 at 30 minutes a slot
  view.UserDoubleClick(slot.Left + 5, slot.Top + 3);
  ASSERT_EQ(storage.EventCount(), 1);
  cal::SchedulerEvent* e = storage.GetEvent(0);
  EXPECT_EQ(e->Caption(), u"Review");
  EXPECT_EQ(e->Location(), u"Room 4");
  EXPECT_EQ(e->Message(), u"Bring the figures.\nAnd the plan.");
  EXPECT_EQ(e->State(), 3);
  EXPECT_TRUE(e->Reminder());
  EXPECT_EQ(e->ReminderMinutesBeforeStart(), 60);
  // Times are sums of binary fractions and rarely exact; 1e-9 of a day is less than a tenth of a
  // millisecond.
  EXPECT_NEAR(e->Start(), monday + 1 + 10 * kHour, 1e-9);
  EXPECT_NEAR(e->Finish(), monday + 1 + 11.5 * kHour, 1e-9);
  ASSERT_EQ(view.Items().size(), 1u);

  // Cancel changes nothing; an end before the start is refused with a message.
  dialogs.Then<FormEventEditor>([](FormEventEditor& e) {
    e.Subject.SetText(u"Changed");
    e.BtnCancel.Click();
    return e.GetModalResult();
  });
  Open(0);
  EXPECT_EQ(e->Caption(), u"Review");
  dialogs.Then<FormEventEditor>([](FormEventEditor& e) {
    // The end becomes 2 March against a start on the 3rd. The refused OK leaves the modal result
    // at None, so the script has to press Cancel to close the editor.
    e.FinishDate.SetDate(e.StartDate.Date() - 1);
    e.BtnOK.Click();
    EXPECT_EQ(e.GetModalResult(), ui::ModalResult::None);
    e.BtnCancel.Click();
    return e.GetModalResult();
  });
  Open(0);
  // The requests are not cleared in this test, so a count of one also shows that creating the
  // event and cancelling the edit asked nothing.
  ASSERT_EQ(messages.Requests.size(), 1u);
  EXPECT_EQ(messages.Requests[0].message,
            u"The end date you entered occurs before the start date.");
  EXPECT_NEAR(e->Finish(), monday + 1 + 11.5 * kHour, 1e-9);
}

// Resources are tied to an event by ID, while the editor shows them as rows. The test follows both
// sides through saving, loading and an ID that has no row.
TEST_F(EventEditorTest, TheCheckedResourcesAreSavedAndCheckedAgainWhenReopened) {
  // Three resources; an event given the first and the third.
  cal::StorageResourceItems& resources = storage.Resources().Items();
  for (const char16_t* name : {u"Anna", u"Bruno", u"Carla"}) {
    cal::StorageResourceItem* r = resources.Add();
    r->SetName(name);
    // Count() already includes the resource just added, so Anna gets ID 1, Bruno 2 and Carla 3.
    // The later steps rely on these numbers.
    r->SetResourceID(core::Variant(int32_t(resources.Count())));
  }
  // One flag for each row, in the order of the list: {true, false, true} is Anna and Carla.
  const auto checks = [](FormEventEditor& e) {
    std::vector<bool> out;
    for (int i = 0; i < e.ResourceList.Count(); ++i) out.push_back(e.ResourceList.Checked(i));
    return out;
  };
  dialogs.Then<FormEventEditor>([&](FormEventEditor& e) {
    EXPECT_EQ(e.ResourceList.Items(), (std::vector<String>{u"Anna", u"Bruno", u"Carla"}));
    EXPECT_EQ(checks(e), (std::vector<bool>{false, false, false}));
    e.Subject.SetText(u"Planning");
    e.ResourceList.ClickCheck(0);
    e.ResourceList.ClickCheck(2);
    e.BtnOK.Click();
    return e.GetModalResult();
  });
  ASSERT_TRUE(adapter->NewEvent(monday + 9 * kHour, monday + 10 * kHour, false));
  ASSERT_EQ(storage.EventCount(), 1);
  cal::SchedulerEvent* e = storage.GetEvent(0);
  EXPECT_EQ(e->ResourceIDCount(), 2);
  EXPECT_TRUE(e->IsSharedWithResource(resources.Item(0)));
  EXPECT_FALSE(e->IsSharedWithResource(resources.Item(1)));
  EXPECT_TRUE(e->IsSharedWithResource(resources.Item(2)));

  // The editor reopened on the event: its boxes as `expected`, then `clicked` toggled; OK.
  const auto reopen = [&](std::vector<bool> expected, std::vector<int> clicked) {
    // The storage may have been loaded or changed directly since the last step, so the view is
    // brought up to date before its item 0 is opened.
    adapter->Refresh();
    dialogs.Then<FormEventEditor>([&, expected, clicked](FormEventEditor& e) {
      EXPECT_EQ(checks(e), expected);
      for (int row : clicked) e.ResourceList.ClickCheck(row);
      e.BtnOK.Click();
      return e.GetModalResult();
    });
    Open(0);
    // Fetched anew each time, so that callers do not go on with a pointer taken before the file
    // was loaded.
    return storage.GetEvent(0);
  };
  // Saved and read back: reopened with the same two checked; Anna swapped for Bruno.
  test::TempDir dir;
  storage.SaveToFile(dir.File(u"team.qvcal"));
  storage.LoadFromFile(dir.File(u"team.qvcal"));
  // Clicking rows 0 and 1 toggles them: Anna goes off, Bruno comes on and Carla stays, leaving IDs
  // 2 and 3.
  e = reopen({true, false, true}, {0, 1});
  EXPECT_EQ(e->ResourceIDCount(), 2);
  EXPECT_FALSE(e->IsSharedWithResource(resources.Item(0)));
  EXPECT_TRUE(e->IsSharedWithResource(resources.Item(1)));
  EXPECT_TRUE(e->IsSharedWithResource(resources.Item(2)));

  // An ID no resource has stays through the editor; unchecking the rest leaves only it, and
  // without it nothing checked is no resource.
  e->ShareWithResource(core::Variant(int32_t(9)));
  // ID 9 has no row, so the boxes show only Bruno and Carla. With both unchecked, 9 is left as a
  // single value rather than a list.
  e = reopen({false, true, true}, {1, 2});
  EXPECT_TRUE(core::VariantEquals(e->ResourceID(), core::Variant(int32_t(9))));
  // Setting the ID replaces the 9 with Bruno's 2; once his box is unchecked too, the event holds a
  // null ID.
  e->SetResourceID(core::Variant(int32_t(2)));
  reopen({false, true, false}, {1});
  EXPECT_TRUE(storage.GetEvent(0)->ResourceID().IsNull());
  EXPECT_TRUE(messages.Requests.empty());
}

// Each stage builds on the one before: the pattern, then a changed Wednesday, then a deleted
// Monday, then the series as a whole. Deleting the pattern must take the two extra records with
// it, hence the final count of zero.
TEST_F(EventEditorTest, AnOccurrenceEditsAloneOrAsTheSeriesAndDeletesAsAnException) {
  AddSeries(u"Standup");
  ASSERT_EQ(CountOf(cal::EventType::etPattern), 1);
  ASSERT_EQ(view.Items().size(), 2u);  // Monday and Wednesday

  // "Open this occurrence" (the first button): a changed occurrence.
  dialogs.Then<FormEventEditor>([](FormEventEditor& e) {
    // A single occurrence cannot be given a recurrence of its own; the button is enabled further
    // down, where the series is open.
    EXPECT_FALSE(e.BtnRecurrence.Enabled());
    e.Subject.SetText(u"Standup moved");
    e.StartTime.SetMinutes(11 * 60);
    e.FinishTime.SetMinutes(12 * 60);
    e.BtnOK.Click();
    return e.GetModalResult();
  });
  Open(ItemOn(monday + 2));
  ASSERT_EQ(CountOf(cal::EventType::etCustom), 1);
  // Event 0 is the pattern and event 1 the changed occurrence. Going through its ID also checks
  // that the new record can be looked up that way.
  EXPECT_EQ(storage.GetEventByID(storage.GetEvent(1)->GetID())->Caption(), u"Standup moved");
  const size_t changed = ItemOn(monday + 2);
  // The changed occurrence takes the place of the 9:00 one on the same Wednesday and is marked as
  // an exception in the view.
  EXPECT_TRUE(view.Items()[changed].Exception);
  EXPECT_NEAR(view.Items()[changed].Start, monday + 2 + 11 * kHour, 1e-9);

  // Delete on the next week's Monday: this occurrence only (the question's first answer).
  ShowWeek(monday + 7);
  // The click selects the occurrence that the Delete key then acts on.
  Click(ItemOn(monday + 7));
  // Opening the Wednesday occurrence has already asked a question, so only the growth from here on
  // is compared.
  const size_t asked = messages.Requests.size();
  view.UserKey(ui::SchedulerKey::Delete);
  ASSERT_EQ(messages.Requests.size(), asked + 1);
  EXPECT_NE(messages.Requests.back().message.find(u"delete only this occurrence"), String::npos);
  EXPECT_EQ(CountOf(cal::EventType::etException), 1);
  // With Monday the 9th gone, the week keeps just its regular Wednesday occurrence.
  ASSERT_EQ(view.Items().size(), 1u);

  // The series through its editor's Delete: pattern, changed occurrence and exception go.
  messages.Preferred = ui::ModalResult::No;  // "Open the series"
  dialogs.Then<FormEventEditor>([](FormEventEditor& e) {
    EXPECT_TRUE(e.BtnRecurrence.Enabled());
    // The subject is the pattern's own, not the "Standup moved" of the changed occurrence.
    EXPECT_EQ(e.Subject.Text(), u"Standup");
    e.BtnDelete.Click();
    return e.GetModalResult();
  });
  Open(0);
  EXPECT_EQ(storage.EventCount(), 0);
  EXPECT_TRUE(view.Items().empty());
}

// The recurrence editor is built directly on the event being edited, inside the event editor's
// script, so that its status can be read after a refused OK.
TEST_F(EventEditorTest, InvalidPatternsShowTheirStatusMessageAndKeepTheEditorOpen) {
  cal::SchedulerEvent* e =
      PostEvent(u"Long", monday + 9 * kHour, monday + 2 + 9 * kHour);  // two days long
  // `message` is a key, not the text shown; CalendarText turns it into the text that both the
  // status line and the message box must carry.
  struct Case {
    std::function<void(FormRecurrenceEditor&)> fill;
    const char16_t* message;
  } cases[] = {
      {[](FormRecurrenceEditor& r) {
         r.Kind.Click(1);
         // The event starts on a Monday, so that day is already checked; clicking it takes away
         // the only one.
         r.WeekDays[1].Click();  // no day left
       },
       u"sqcWrongPattern"},
      {[](FormRecurrenceEditor& r) {
         r.Kind.Click(0);
         // An event of 48 hours repeated every 24 would run into its own next occurrence.
         r.DailyPeriod.SetValue(1);  // every day, but the event lasts two
       },
       u"sqcInvalidRecurrenceDuration"},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so the single request expected below belongs to this pattern.
    messages.Requests.clear();
    dialogs.Then<FormEventEditor>([&c](FormEventEditor& ed) {
      FormRecurrenceEditor r(ed.Event());
      c.fill(r);
      r.BtnOK.Click();
      EXPECT_EQ(r.GetModalResult(), ui::ModalResult::None);
      EXPECT_EQ(r.Status.Text(), cal::CalendarText(c.message));
      EXPECT_EQ(ed.Event().EventType(), cal::EventType::etNone);
      // The event editor can still be closed with OK after the pattern is refused; the event is
      // saved as a plain one.
      ed.BtnOK.Click();
      return ed.GetModalResult();
    });
    Open(0);
    ASSERT_EQ(messages.Requests.size(), 1u);
    EXPECT_EQ(messages.Requests[0].message, cal::CalendarText(c.message));
    EXPECT_EQ(e->EventType(), cal::EventType::etNone);
  }

  // Monthly on day 31 is valid but warns that short months take their last day.
  e->SetFinish(monday + 10 * kHour);
  messages.Requests.clear();
  dialogs.Then<FormEventEditor>([](FormEventEditor& ed) {
    FormRecurrenceEditor r(ed.Event());
    r.Kind.Click(2);
    r.MonthlyRule.Click(0);
    r.MonthlyDay.SetValue(31);
    r.BtnOK.Click();
    // Unlike the two cases above, this message only warns, and OK goes through.
    EXPECT_EQ(r.GetModalResult(), ui::ModalResult::OK);
    ed.BtnOK.Click();
    return ed.GetModalResult();
  });
  Open(0);
  ASSERT_EQ(messages.Requests.size(), 1u);
  EXPECT_NE(messages.Requests[0].message.find(u"fewer than 31 days"), String::npos);
  EXPECT_EQ(e->EventType(), cal::EventType::etPattern);
  EXPECT_EQ(e->RecurrenceInfo().DayNumber(), 31);
  int32_t y, m, d;
  // The event was on 2 March, which the pattern does not contain, so its start moves on to 31
  // March.
  core::DecodeDate(e->Start(), y, m, d);
  EXPECT_EQ(d, 31);  // moved onto the first occurrence
}

// The description follows the pattern as it is edited, with its end; a count typed into its
// box and OK pressed at once (the button takes no focus) is the count saved.
TEST_F(EventEditorTest, TheDescriptionFollowsTheEditAndATypedCountIsTaken) {
  cal::SchedulerEvent* e = PostEvent(u"Stand-up", monday + 9 * kHour, monday + 9.5 * kHour);
  // Expected dates go through the platform's own formatter, so the comparison does not depend on
  // how a date is written out.
  const auto date = [](double d) { return platform::text::FormatDateTime(u"ddddd", d); };
  dialogs.Then<FormEventEditor>([&](FormEventEditor& ed) {
    FormRecurrenceEditor r(ed.Event());
    // Shown but not run modally: this script makes the edits and presses OK itself.
    r.Show();
    // The steps add up, each editing what the one before left, so their order matters. Thursday is
    // clicked before Wednesday, yet the text lists them in weekday order. Ten occurrences on
    // Monday, Wednesday and Thursday are March 2, 4, 5, 9, 11, 12, 16, 18, 19 and 23, and the last
    // is monday + 21.
    const struct {
      std::function<void()> edit;
      std::vector<String> shown, notShown;
    } steps[] = {
        {[] {}, {u"every Monday", u"effective " + date(monday)}, {u"until"}},
        {[&] { r.WeekDays[4].Click(); }, {u"every Monday and Thursday"}, {}},
        {[&] { r.WeekDays[3].Click(); }, {u"every Monday, Wednesday and Thursday"}, {}},
        {[&] { r.RangeEnd.Click(1); },  // ten occurrences by default: Mar 2 to Mar 23
         {u"until " + date(monday + 21)},
         {}},
        {[&] { r.WeeklyPeriod.UserSetValue(2); },
         {u"every 2 weeks on Monday, Wednesday and Thursday"},
         {}},
        {[&] { r.WeeklyPeriod.UserSetValue(1); }, {u"every Monday, Wednesday"}, {u"2 weeks"}},
    };
    for (const auto& step : steps) {
      step.edit();
      for (const String& text : step.shown)
        EXPECT_NE(r.Status.Text().find(text), String::npos)
            << core::U8(r.Status.Text()) << " lacks " << core::U8(text);
      for (const String& text : step.notShown)
        EXPECT_EQ(r.Status.Text().find(text), String::npos) << core::U8(r.Status.Text());
    }
    EXPECT_EQ(ed.Event().EventType(), cal::EventType::etNone);  // changed only on OK
    // Real key events go to the widget behind the box. Ctrl+A selects the default 10 first, so
    // typing 6 replaces it instead of adding a digit.
    QWidget* count = ui::NativeWidget(r.RangeCount);
    count->setFocus();
    QTest::keyClick(count, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(count, QStringLiteral("6"));
    // The value must be taken while the box still has the focus, since pressing OK will not move
    // it away.
    EXPECT_EQ(r.RangeCount.Value(), 6);
    r.BtnOK.Click();
    EXPECT_EQ(r.GetModalResult(), ui::ModalResult::OK);
    // Mar 2, 4, 5, 9, 11 and 12.
    EXPECT_NE(r.Status.Text().find(u"until " + date(monday + 10)), String::npos)
        << core::U8(r.Status.Text());
    ed.BtnOK.Click();
    return ed.GetModalResult();
  });
  Open(0);
  ASSERT_EQ(e->EventType(), cal::EventType::etPattern);
  EXPECT_EQ(e->RecurrenceInfo().Count(), 6);
}

// The flag belongs to the adapter, so the event is posted to the storage before it matters.
// Creating, editing, deleting and dragging are then tried in turn against the same event.
TEST_F(EventEditorTest, ReadOnlyRefusesEveryEventOperation) {
  cal::SchedulerEvent* e = PostEvent(u"Fixed", monday + 9 * kHour, monday + 10 * kHour);
  adapter->ReadOnly = true;
  // No script is queued here, and the count of shown dialogs confirms that the refusal comes
  // before an editor opens.
  EXPECT_FALSE(adapter->NewEvent(monday + 12 * kHour, monday + 13 * kHour, false));
  EXPECT_EQ(dialogs.shown, 0);
  // An existing event still opens for reading. The script sets the subject from code and presses
  // OK, which must not reach the event.
  dialogs.Then<FormEventEditor>([](FormEventEditor& ed) {
    EXPECT_FALSE(ed.BtnDelete.Enabled());
    EXPECT_FALSE(ed.BtnRecurrence.Enabled());
    EXPECT_FALSE(ed.StartDate.Enabled());
    ed.Subject.SetText(u"Changed");
    ed.BtnOK.Click();
    return ed.GetModalResult();
  });
  Open(0);
  EXPECT_EQ(dialogs.shown, 1);
  EXPECT_EQ(e->Caption(), u"Fixed");
  Click(0);
  view.UserKey(ui::SchedulerKey::Delete);
  const ui::Rect r = view.ItemRects(0).at(0);
  view.UserMouseDown(ui::MouseButton::Left, r.Left + 5, r.Top + 20, {});
  // The pointer moves 100 pixels right, one day column, and 40 down, which would carry the event
  // to a later time on Tuesday if dragging were allowed.
  view.UserMouseMove(r.Left + 105, r.Top + 60, {});
  view.UserMouseUp(ui::MouseButton::Left, r.Left + 105, r.Top + 60, {});
  EXPECT_EQ(storage.EventCount(), 1);
  EXPECT_NEAR(e->Start(), monday + 9 * kHour, 1e-9);
}

TEST_F(EventEditorTest, CopyCutAndPasteThroughTheViewsKeys) {
  PostEvent(u"Copied", monday + 9 * kHour, monday + 10 * kHour);
  // Copy works on the selected item, so the event is clicked first.
  Click(0);
  view.UserKey(ui::SchedulerKey::Copy);
  view.SetSelection(monday + 3 + 14 * kHour, monday + 3 + 14.5 * kHour);  // Thursday 14:00
  view.UserKey(ui::SchedulerKey::Paste);
  ASSERT_EQ(storage.EventCount(), 2);
  // The copy is added after the original as event 1, and its start is that of the selection, not
  // the original's Monday 9:00.
  EXPECT_NEAR(storage.GetEvent(1)->Start(), monday + 3 + 14 * kHour, 1e-9);
  EXPECT_EQ(storage.GetEvent(1)->Caption(), u"Copied");
  ASSERT_EQ(view.Items().size(), 2u);

  // Cut removes the original; read-only refuses cutting and pasting.
  Click(ItemOn(monday));
  // Only the Monday original goes; the copy on Thursday is the one event left.
  view.UserKey(ui::SchedulerKey::Cut);
  ASSERT_EQ(storage.EventCount(), 1);
  adapter->ReadOnly = true;
  view.UserKey(ui::SchedulerKey::Paste);
  EXPECT_EQ(storage.EventCount(), 1);
  // The refused paste leaves the cut event available, so the same key works once the flag is
  // cleared.
  adapter->ReadOnly = false;
  view.SetSelection(monday + 4 + 8 * kHour, monday + 4 + 8.5 * kHour);
  view.UserKey(ui::SchedulerKey::Paste);
  EXPECT_EQ(storage.EventCount(), 2);
}

}  // namespace
}  // namespace qv::apps::calendar
