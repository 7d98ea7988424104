// The storage's reminder manager: the events whose reminders fall within the next two
// weeks, the reminders due now, the reminder window and the dismiss and snooze written
// back into the events. Two timers drive it on the manager's clock.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "calendar/events/control_event.h"
#include "calendar/storage/event_lists.h"
#include "core/event.h"

namespace qv::cal {

class CustomSchedulerStorage;
class Reminders;
class SchedulerEventReminders;
class SchedulerEvent;

// A timer of the user-interface thread; the default is the platform's.
class IReminderTimer {
 public:
  virtual ~IReminderTimer() = default;
  virtual int Interval() const = 0;
  virtual void SetInterval(int milliseconds) = 0;
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool enabled) = 0;
  std::function<void()> OnTimer;
};
using ReminderTimerFactory = std::function<std::unique_ptr<IReminderTimer>()>;
// Replaces the timers new managers create (none: the platform's).
void SetReminderTimerFactory(ReminderTimerFactory factory);

// The reminder window (the platform's); it calls ReminderWindowDestroyed when it goes.
class IReminderWindow {
 public:
  virtual ~IReminderWindow() = default;
  // Keeps the selected reminders that are still valid (by event, resource and date).
  virtual void SaveSelection() = 0;
  // Rebuilds the list from the manager's reminders and restores the saved selection.
  virtual void RestoreSelection() = 0;
  virtual void RefreshLayout() = 0;
  // Shows the window; without `activate` it does not take the focus.
  virtual void Show(bool activate) = 0;
  // One attention signal.
  virtual void Flash() = 0;
  virtual void Close() = 0;
  virtual bool IsShowing() const = 0;
  virtual bool IsDestroying() const = 0;
};

enum class ReminderDueTimeKind { dtkNow, dtkOverdue, dtkActual };
enum class ReminderDueTimeElement { dteMinute, dteHour, dteDay, dteWeek };
struct ReminderDueTimeInfo {
  ReminderDueTimeKind DueKind = ReminderDueTimeKind::dtkNow;
  ReminderDueTimeElement Element = ReminderDueTimeElement::dteMinute;
  int32_t ElementValue = 0;
  int32_t Minutes = 0;
};
// Minutes until the start (negative: overdue) as a due time, and its text ("Now",
// "2 hours", "5 minutes overdue").
ReminderDueTimeInfo CalcDueTimeInfo(int32_t minutes);
String FormatDueTimeText(const ReminderDueTimeInfo& info);

// The identity of a reminder's event: the displayed identity and the values of the
// identifying fields, so that an edit of any of them makes the event a new one.
class ReminderEventID : public SchedulerControlEventID {
 public:
  explicit ReminderEventID(SchedulerEvent& event);
  bool SameEvent(SchedulerEvent& event) override;
  std::vector<core::Variant> Values;
};

// One due reminder of an event for a resource at a reminder date.
class SchedulerReminder {
 public:
  SchedulerReminder(Reminders* owner, SchedulerControlEvent* event);
  virtual ~SchedulerReminder();
  SchedulerReminder(const SchedulerReminder&) = delete;
  SchedulerReminder& operator=(const SchedulerReminder&) = delete;

  SchedulerControlEvent* Event() const { return event_; }
  const core::Variant& EventID() const { return eventID_; }
  Reminders* Owner() const { return owner_; }
  double ReminderDate() const { return reminderDate_; }
  const core::Variant& ResourceID() const { return resourceID_; }
  bool Invalid() const { return invalid_; }

  void Dismiss() { DoDismiss(); }
  // A positive span snoozes from now; zero or negative is relative to the event's start.
  void Snooze(double snoozeTime) { DoSnooze(snoozeTime); }

 protected:
  virtual void DismissEvent();
  virtual void DismissResourceReminder();
  virtual void DoDismiss();
  virtual void DoSnooze(double snoozeTime);
  virtual double GetOccurrenceDismissDate();
  virtual void SnoozeEvent(double snoozeTime);
  virtual void SnoozeResourceReminder(double newDate);

 private:
  friend class Reminders;
  friend class SchedulerEventReminders;
  void DismissEventReminder();
  void BindToEvent(SchedulerControlEvent* event);
  SchedulerEvent* PatternOrSource();

  core::Variant eventID_ = core::Variant::Null();
  SchedulerControlEvent* event_;
  SchedulerEventReminders* eventReminders_ = nullptr;
  Reminders* owner_;
  double reminderDate_ = 0;
  core::Variant resourceID_ = core::Variant::Null();
  bool invalid_ = false;
};

// The reminders of one event.
class SchedulerEventReminders {
 public:
  explicit SchedulerEventReminders(SchedulerControlEvent& event) : EventID(event) {}
  ~SchedulerEventReminders() { FreeReminders(); }
  void AddReminder(SchedulerReminder* reminder);
  SchedulerReminder* Find(const core::Variant& resourceID, double reminderDate) const;
  void FreeReminderByIndex(size_t index);
  void FreeReminders();
  void Invalidate();
  bool IsValid() const { return !invalid_ && !Reminders.empty(); }
  void RemoveInvalidReminders();
  void Validate() {
    RemoveInvalidReminders();
    invalid_ = false;
  }

  ReminderEventID EventID;
  std::vector<SchedulerReminder*> Reminders;

 private:
  bool invalid_ = false;
};

// The reminder event list: control events on the manager's clock.
class ReminderEventsList : public FilteredEventList {
 public:
  explicit ReminderEventsList(Reminders* reminders) : reminders_(reminders) {}
  double ListTimeBias() const override;
  double GetDaylightBias(double date) const override;

 private:
  Reminders* reminders_;
};

using ReminderEvent = std::function<void(Reminders*, SchedulerReminder*, bool&)>;

class Reminders {
 public:
  explicit Reminders(CustomSchedulerStorage* storage);
  virtual ~Reminders();
  Reminders(const Reminders&) = delete;
  Reminders& operator=(const Reminders&) = delete;

  void Assign(const Reminders& source);

  bool Active() const { return active_; }
  void SetActive(bool v);
  int32_t DefaultMinutesBeforeStart() const { return defaultMinutesBeforeStart_; }
  void SetDefaultMinutesBeforeStart(int32_t v) { defaultMinutesBeforeStart_ = std::max(0, v); }
  bool DefaultReminder() const { return defaultReminder_; }
  void SetDefaultReminder(bool v) { defaultReminder_ = v; }
  bool ReminderByResource() const { return reminderByResource_; }
  void SetReminderByResource(bool v);
  bool ShowResourcesInReminderWindow() const { return showResourcesInReminderWindow_; }
  void SetShowResourcesInReminderWindow(bool v);
  int32_t TimeZone() const;
  void SetTimeZone(int32_t v);
  bool TimeZoneDaylightSaving() const { return timeZoneDaylightSaving_; }
  void SetTimeZoneDaylightSaving(bool v) { timeZoneDaylightSaving_ = v; }
  bool UseReminderWindow() const { return useReminderWindow_; }
  void SetUseReminderWindow(bool v) { useReminderWindow_ = v; }
  CustomSchedulerStorage* Storage() const { return storage_; }

  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  SchedulerReminder* Items(int32_t index) const;
  bool HasReminders() const { return !items_.empty(); }
  IReminderWindow* ReminderWindow() const { return reminderWindow_; }
  ReminderEventsList& Events() { return events_; }

  void BeginUpdate();
  void EndUpdate();
  void DismissAll();
  void SnoozeAll(double snoozeTime);
  String GetEventDueTimeText(SchedulerReminder* reminder, double time);
  String GetReminderWindowCaption();
  bool IsLocked() const;
  bool IsReminderByResourceAvailable() const;
  bool IsReminderValid(SchedulerReminder* reminder);
  bool IsReminderWindowShown() const;
  void Refresh();
  void ShowReminderWindow();
  void HideReminderWindow();
  // The window calls this from its destructor.
  void ReminderWindowDestroyed(IReminderWindow* window);

  // The clock the manager reads (default: the system's local date and time).
  std::function<double()> Clock;
  // The window the manager creates on demand (none: reminders are kept without a window).
  std::function<IReminderWindow*(Reminders*)> ReminderWindowFactory;
  IReminderTimer& EventsTimer() { return *updateEventsTimer_; }
  IReminderTimer& RemindersTimer() { return *updateRemindersTimer_; }

  // The manager's clock: the local time moved into the manager's zone.
  virtual double GetNow();

  // Hooks of the storage.
  virtual void StopTimers();
  virtual void RemoveDeletedEvent(SchedulerEvent* event);
  virtual bool IsUpdatingReminderList() const { return updatingReminderList_; }
  void ActivateReminders();
  void DeactivateReminders();

  ReminderEvent OnAlertReminder;
  ReminderEvent OnDismissReminder;
  std::function<void(Reminders*, SchedulerReminder*, double&, bool&)> OnSnoozeReminder;
  std::function<void(Reminders*, SchedulerReminder*, const ReminderDueTimeInfo&, String&)>
      OnGetEventDueTimeText;
  std::function<void(Reminders*, String&)> OnGetReminderWindowCaption;
  std::function<void(Reminders*, SchedulerControlEvent*)> OnOpenEvent;
  std::function<void(Reminders*)> OnShowReminderWindow;
  std::function<void(Reminders*)> OnHideReminderWindow;

  virtual void DoOpenEvent(SchedulerControlEvent* event);

 protected:
  virtual IReminderWindow* CreateReminderWindow();
  virtual bool DoAlertReminder(SchedulerReminder* reminder);
  virtual bool DoDismissReminder(SchedulerReminder* reminder);
  virtual void DoGetReminderWindowCaption(String& caption);
  virtual bool DoSnoozeReminder(SchedulerReminder* reminder, double& snoozeTime);
  virtual void DoHideReminderWindow();
  virtual void DoShowReminderWindow();
  virtual double GetNextEventsUpdateTime(bool locked, double now);
  virtual double GetNextRemindersUpdateTime(bool locked, double now);
  virtual SchedulerReminder* GetReminderClass(SchedulerControlEvent* event);
  virtual bool IsReminderTimeReached(SchedulerEvent* event, double reminderDate);
  virtual bool UpdateReminderEvents();
  virtual void UpdateReminders();
  virtual void UpdateReminderWindow();

 private:
  friend class SchedulerReminder;
  struct Pair {
    core::Variant ResourceID;
    double Date;
  };
  bool StorageAllowsRefresh() const;
  void RestartTimer(IReminderTimer& timer, double delay);
  double GetEarliestReminderDate(SchedulerEvent* event, double now);
  void RebuildReminders();
  void RebuildRemindersNow();
  void SelectOccurrenceReminder(int32_t& position);
  void CheckEventReminders(SchedulerControlEvent* event);
  std::vector<Pair> ReminderPairs(SchedulerControlEvent* event);
  void AddEventReminders(SchedulerControlEvent* event);
  void UpdateEventReminders(SchedulerEventReminders* container, SchedulerControlEvent* event);
  void CreateReminderIfDue(SchedulerControlEvent* event, const core::Variant& resourceID,
                           SchedulerEventReminders*& container, double date);
  void CreateReminder(SchedulerControlEvent* event, const core::Variant& resourceID,
                      SchedulerEventReminders*& container, double date);
  SchedulerEventReminders* FindForEvent(SchedulerControlEvent* event);
  void ClearReminders();
  void RemoveReminder(SchedulerReminder* reminder);

  bool active_ = false;
  int32_t defaultMinutesBeforeStart_ = 15;
  bool defaultReminder_ = false;
  ReminderEventsList events_;
  std::vector<std::unique_ptr<SchedulerEventReminders>> eventRemindersList_;
  // The containers by the text of their event's ID, in list order; rebuilt when stale.
  std::unordered_map<String, std::vector<SchedulerEventReminders*>> containerIndex_;
  bool containerIndexValid_ = false;
  std::vector<SchedulerReminder*> items_;
  bool clearingItems_ = false;
  int32_t lockCount_ = 0;
  bool needRestoreSelection_ = false;
  bool needShowWindow_ = false;
  bool reminderByResource_ = false;
  IReminderWindow* reminderWindow_ = nullptr;
  bool showResourcesInReminderWindow_ = true;
  CustomSchedulerStorage* storage_;
  int32_t timeZone_ = -1;
  bool timeZoneDaylightSaving_ = false;
  std::unique_ptr<IReminderTimer> updateEventsTimer_, updateRemindersTimer_;
  bool updatingReminderList_ = false;
  bool useReminderWindow_ = true;
  core::Event<>::Token regionalToken_ = 0;
};

}  // namespace qv::cal
