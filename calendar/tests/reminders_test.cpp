// Reminders on an injected clock and fake timers: due times, dismiss and snooze, patterns,
// locked storages, the timers' bounds and the window protocol.
#include <gtest/gtest.h>

#include <cmath>

#include "calendar/events/resources.h"
#include "calendar/storage/reminders.h"
#include "calendar/tests/calendar_fixtures.h"

namespace qv::cal {
namespace {

using test::Date;

// Dates are doubles counted in days, so a minute is 1/1440.
constexpr double kMinute = 1.0 / 1440;

// Never fires by itself. A test calls Fire in place of waiting, and the call does nothing while
// the timer is disabled or has no handler.
class FakeTimer : public IReminderTimer {
 public:
  int Interval() const override { return interval; }
  void SetInterval(int ms) override { interval = ms; }
  bool Enabled() const override { return enabled; }
  void SetEnabled(bool v) override { enabled = v; }
  void Fire() {
    if (enabled && OnTimer) OnTimer();
  }
  int interval = 0;
  bool enabled = false;
};

// Counts the calls and keeps only the showing flag. A test that sets showing to false plays a user
// closing the window.
class FakeWindow : public IReminderWindow {
 public:
  void SaveSelection() override { ++saves; }
  void RestoreSelection() override { ++restores; }
  void RefreshLayout() override { ++layouts; }
  void Show(bool) override {
    showing = true;
    ++shows;
  }
  void Flash() override { ++flashes; }
  void Close() override { showing = false; }
  bool IsShowing() const override { return showing; }
  bool IsDestroying() const override { return false; }
  bool showing = false;
  int saves = 0, restores = 0, layouts = 0, shows = 0, flashes = 0;
};

// A storage whose reminder manager runs on fake timers and a clock the test sets.
class ReminderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The manager creates its timers while the storage is being constructed, so the factory has to
    // be in place before that.
    SetReminderTimerFactory([this] {
      auto timer = std::make_unique<FakeTimer>();
      // The manager owns the timer. This pointer is only borrowed, for tests to fire the timer and
      // read its interval.
      timers.push_back(timer.get());
      return std::unique_ptr<IReminderTimer>(std::move(timer));
    });
    storage = std::make_unique<SchedulerStorage>();
    // The hook is set outside any one storage and its lambda captures this fixture, so it is
    // removed as soon as the timers exist.
    SetReminderTimerFactory(nullptr);
    reminders().Clock = [this] { return now; };
    reminders().ReminderWindowFactory = [this](Reminders*) { return &window; };
  }
  // Members die in reverse order, so window, declared after storage, would go first and leave the
  // manager holding a pointer to it. Resetting the storage here turns that order round.
  void TearDown() override { storage.reset(); }
  Reminders& reminders() { return storage->GetReminders(); }
  // Which timer is which rests on the order in which the manager creates them.
  FakeTimer& eventsTimer() { return *timers[0]; }
  FakeTimer& remindersTimer() { return *timers[1]; }
  // With the default of 15 minutes, a start at now + 10 minutes has its reminder time at 11:55,
  // five minutes ago, so posting the event is enough to list it. Tests read Count straight after
  // this call.
  SchedulerEvent* AddReminded(double start, int minutesBefore = 15, StringView caption = u"") {
    SchedulerEvent* e = storage->createEvent();
    e->SetStart(start);
    e->SetFinish(start + 1.0 / 24);
    e->SetCaption(caption);
    e->SetReminderMinutesBeforeStart(minutesBefore);
    e->SetReminder(true);
    e->Post();
    return e;
  }

  double now = Date(2026, 6, 10, 12);
  std::vector<FakeTimer*> timers;
  std::unique_ptr<SchedulerStorage> storage;
  FakeWindow window;
};

// Units are cut, not rounded: 119 minutes is "1 hour" and 1439 is "23 hours". 10080 minutes stay
// "7 days", while 20160 become "2 weeks".
TEST(ReminderDueTimeTest, TextsOfDueTimes) {
  struct Case {
    int32_t Minutes;
    const char16_t* Text;
  } cases[] = {
      {0, u"Now"},         {1, u"1 minute"},           {59, u"59 minutes"},      {60, u"1 hour"},
      {119, u"1 hour"},    {1439, u"23 hours"},        {1440, u"1 day"},         {10080, u"7 days"},
      {20160, u"2 weeks"}, {-5, u"5 minutes overdue"}, {-1500, u"1 day overdue"}};
  for (const auto& c : cases)
    EXPECT_EQ(FormatDueTimeText(CalcDueTimeInfo(c.Minutes)), c.Text) << c.Minutes;
  // Minutes holds the size only: -5 comes back as 5, and the lateness shows in the text as
  // "overdue".
  EXPECT_EQ(CalcDueTimeInfo(-5).Minutes, 5);
}

TEST_F(ReminderFixture, APastReminderStaysUntilDismissed) {
  SchedulerEvent* e = AddReminded(now + 10 * kMinute);
  EXPECT_EQ(reminders().Count(), 1);
  EXPECT_EQ(window.shows, 1);
  EXPECT_EQ(reminders().GetEventDueTimeText(reminders().Items(0), now), u"10 minutes");
  // 50 seconds are less than a whole minute, which counts as 0 and reads "Now".
  EXPECT_EQ(
      reminders().GetEventDueTimeText(reminders().Items(0), now + 10 * kMinute - 50.0 / 86400),
      u"Now");
  EXPECT_EQ(reminders().GetReminderWindowCaption(), u"1 Reminder");
  remindersTimer().Fire();
  EXPECT_EQ(reminders().Count(), 1);
  // Dismissing the reminder of a plain event turns off the event's own Reminder flag. That empties
  // the list, and an empty list closes the window.
  reminders().Items(0)->Dismiss();
  EXPECT_FALSE(e->Reminder());
  EXPECT_EQ(reminders().Count(), 0);
  EXPECT_FALSE(window.showing);
  EXPECT_EQ(reminders().Items(0), nullptr);
}

TEST_F(ReminderFixture, SnoozeFromNowOrBeforeTheStart) {
  SchedulerEvent* e = AddReminded(now + 10 * kMinute);
  ASSERT_EQ(reminders().Count(), 1);
  now += 25.0 / 86400;
  // 12:00:25 plus 30 seconds is 12:00:55, but the stored time falls on the full minute, 12:01.
  reminders().Items(0)->Snooze(30.0 / 86400);
  EXPECT_NEAR(e->ReminderDate(), Date(2026, 6, 10, 12, 1), 1e-9);
  EXPECT_EQ(reminders().Count(), 0);  // not due until then
  now = Date(2026, 6, 10, 12, 1);
  reminders().Refresh();
  ASSERT_EQ(reminders().Count(), 1);
  const double before = e->ReminderDate();
  // A negative value counts back from the event's start. When the result has already passed, the
  // snooze changes nothing and the reminder stays listed.
  reminders().Items(0)->Snooze(-15 * kMinute);  // 12:10 - 15 minutes has passed
  EXPECT_EQ(e->ReminderDate(), before);
  EXPECT_EQ(reminders().Count(), 1);
}

TEST_F(ReminderFixture, AnEditOfAnIdentifyingFieldMakesANewReminder) {
  int alerts = 0;
  reminders().OnAlertReminder = [&](Reminders*, SchedulerReminder*, bool&) { ++alerts; };
  SchedulerEvent* e = AddReminded(now + 5 * kMinute, 15, u"a");
  EXPECT_EQ(alerts, 1);
  SchedulerReminder* first = reminders().Items(0);
  remindersTimer().Fire();
  EXPECT_EQ(reminders().Items(0), first);  // re-bound, not re-created
  EXPECT_EQ(alerts, 1);
  // Closed as a user would do it, so that the new reminder has to call Show again and shows
  // reaches 2.
  window.showing = false;
  e->SetCaption(u"b");
  EXPECT_EQ(alerts, 2);
  ASSERT_EQ(reminders().Count(), 1);
  EXPECT_EQ(reminders().Items(0)->Event()->Caption(), u"b");
  EXPECT_EQ(window.shows, 2);
  // A handled alert drops the reminder.
  reminders().OnAlertReminder = [&](Reminders*, SchedulerReminder*, bool& handled) {
    handled = true;
  };
  // This event is due at once too, but the handler marks it as handled, so the count stays at 1.
  AddReminded(now + 6 * kMinute);
  EXPECT_EQ(reminders().Count(), 1);
}

// At noon on 10 June the 9:00 occurrences of the 7th to the 10th have all passed, yet one reminder
// appears, for the 10th.
TEST_F(ReminderFixture, OnlyTodaysOccurrenceOfADailyPattern) {
  SchedulerEvent* p = storage->createEvent();
  p->SetStart(Date(2026, 6, 7, 9));
  p->SetFinish(Date(2026, 6, 7, 10));
  p->SetEventType(EventType::etPattern);
  p->RecurrenceInfo().SetRecurrence(Recurrence::qcreDaily);
  p->RecurrenceInfo().SetDayType(DayType::qcdtEveryDay);
  p->RecurrenceInfo().SetCount(-1);
  p->SetReminderMinutesBeforeStart(15);
  p->SetReminder(true);
  p->Post();
  ASSERT_EQ(reminders().Count(), 1);
  SchedulerReminder* r = reminders().Items(0);
  EXPECT_EQ(r->Event()->EventType(), EventType::etOccurrence);
  EXPECT_EQ(r->Event()->Start(), Date(2026, 6, 10, 9));
  r->Dismiss();
  // For an occurrence, the dismissed day is written into the pattern, so later days still remind.
  EXPECT_EQ(p->RecurrenceInfo().DismissDate(), int32_t(Date(2026, 6, 10)));
  EXPECT_EQ(reminders().Count(), 0);
  // Tomorrow's occurrence becomes due at its reminder time.
  now = Date(2026, 6, 11, 8, 50);
  // The fake timers don't follow now, so the test asks for the refresh itself. 8:50 is past the
  // due time of 8:45.
  reminders().Refresh();
  ASSERT_EQ(reminders().Count(), 1);
  EXPECT_EQ(reminders().Items(0)->Event()->Start(), Date(2026, 6, 11, 9));
}

TEST_F(ReminderFixture, LockedStoragesRetryEverySecond) {
  AddReminded(now + 10 * kMinute);
  ASSERT_EQ(reminders().Count(), 1);
  // From noon to midnight is 12 hours, or 43200000 ms.
  EXPECT_EQ(eventsTimer().interval, 12 * 3600 * 1000);  // the next midnight
  EXPECT_LE(remindersTimer().interval, 30000);
  storage->BeginUpdate();
  AddReminded(now + 11 * kMinute);
  // Fired while the storage is locked, both handlers put off their work and set a retry after 1000
  // ms.
  eventsTimer().Fire();
  remindersTimer().Fire();
  EXPECT_EQ(eventsTimer().interval, 1000);
  EXPECT_EQ(remindersTimer().interval, 1000);
  EXPECT_EQ(reminders().Count(), 1);  // no rebuild while locked
  storage->EndUpdate();
  // Unlocking rebuilds the list at once, without waiting for the retry.
  EXPECT_EQ(reminders().Count(), 2);
  EXPECT_EQ(reminders().GetReminderWindowCaption(), u"2 Reminders");
  reminders().DismissAll();
  EXPECT_EQ(reminders().GetReminderWindowCaption(), u"0 Reminders");
}

TEST_F(ReminderFixture, ResourceRemindersAndTheThirtySecondBound) {
  reminders().SetReminderByResource(true);
  for (int i = 1; i <= 2; ++i) storage->Resources().Items().Add()->SetResourceID(core::Variant(i));
  SchedulerEvent* e = AddReminded(now + 10 * kMinute);
  e->SetResourceID(core::Variant::FromArray({core::Variant(1), core::Variant(2)}));
  // Each resource has its own due time in the packed field: resource 1 at 11:55 and resource 2 at
  // 12:20, so at noon just the first is listed.
  ReminderResourcesData data;
  data.Version = 3;
  data.Resources.push_back({0, core::Variant(1), now - 5 * kMinute});
  data.Resources.push_back({0, core::Variant(2), now + 20 * kMinute});
  e->SetValue(InternalField::ReminderResourcesData, PackReminderResources(data));
  ASSERT_EQ(reminders().Count(), 1);
  EXPECT_TRUE(core::VariantEquals(reminders().Items(0)->ResourceID(), core::Variant(1)));
  // The next due time is 20 minutes off, or 1200000 ms, but the wait is capped at 30 seconds.
  EXPECT_EQ(remindersTimer().interval, 30000);
  // Dismissing one resource's reminder removes its entry; the other stays.
  reminders().Items(0)->Dismiss();
  const ReminderResourcesData left = UnpackReminderResources(
      e->GetValueDef(InternalField::ReminderResourcesData, core::Variant::Null()));
  ASSERT_EQ(left.Resources.size(), 1u);
  EXPECT_TRUE(core::VariantEquals(left.Resources[0].ResourceID, core::Variant(2)));
  // The flag stays on while another resource's entry is left, unlike the plain event, where
  // Dismiss clears it.
  EXPECT_TRUE(e->Reminder());
}

TEST_F(ReminderFixture, SettersClampAndWindowsFollow) {
  reminders().SetDefaultMinutesBeforeStart(-10);
  EXPECT_EQ(reminders().DefaultMinutesBeforeStart(), 0);
  reminders().SetTimeZone(100000);
  // The index is clamped to the range from -1 to the last zone: 100000 becomes the count less one,
  // and -5 becomes -1.
  EXPECT_EQ(reminders().TimeZone(), GetDateTimeHelper().TimeZoneCount() - 1);
  reminders().SetTimeZone(-5);
  EXPECT_EQ(reminders().TimeZone(), -1);
  AddReminded(now + 1 * kMinute);
  AddReminded(now + 2 * kMinute);
  AddReminded(now + 3 * kMinute);
  EXPECT_EQ(reminders().GetReminderWindowCaption(), u"3 Reminders");
  EXPECT_TRUE(window.showing);
  const int flashes = window.flashes;
  reminders().SetShowResourcesInReminderWindow(false);
  EXPECT_EQ(window.layouts, 1);
  // The window is already open, so the new reminder flashes it and the selection is put back after
  // the list changes.
  AddReminded(now + 4 * kMinute);
  EXPECT_GT(window.flashes, flashes);
  EXPECT_GT(window.restores, 0);
  reminders().SetActive(false);
  EXPECT_EQ(reminders().Count(), 0);
  EXPECT_FALSE(window.showing);
  EXPECT_FALSE(eventsTimer().enabled);
  reminders().SetActive(true);
  // Switching the manager off drops its list but not the events' own Reminder flags, so all four
  // come back.
  EXPECT_EQ(reminders().Count(), 4);
}

}  // namespace
}  // namespace qv::cal
