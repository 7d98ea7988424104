// The storage's reminder manager: the defaults new events take and the hooks the storage
// calls after changes. Finding, raising and dismissing reminders completes it.
#pragma once

#include <algorithm>
#include <cstdint>

namespace qv::cal {

class CustomSchedulerStorage;
class SchedulerEvent;

class Reminders {
 public:
  explicit Reminders(CustomSchedulerStorage* storage) : storage_(storage) {}
  virtual ~Reminders() = default;

  bool Active() const { return active_; }
  void SetActive(bool v) { active_ = v; }
  int32_t DefaultMinutesBeforeStart() const { return defaultMinutesBeforeStart_; }
  void SetDefaultMinutesBeforeStart(int32_t v) { defaultMinutesBeforeStart_ = std::max(0, v); }
  bool DefaultReminder() const { return defaultReminder_; }
  void SetDefaultReminder(bool v) { defaultReminder_ = v; }
  bool ReminderByResource() const { return reminderByResource_; }
  void SetReminderByResource(bool v) { reminderByResource_ = v; }
  CustomSchedulerStorage* Storage() const { return storage_; }

  // The manager's clock.
  virtual double GetNow();

  // Hooks of the storage.
  virtual void StopTimers() {}
  virtual void Refresh() {}
  virtual void RemoveDeletedEvent(SchedulerEvent*) {}
  // True while the manager rebuilds its list (the storage then skips its own rebuild).
  virtual bool IsUpdatingReminderList() const { return false; }

 private:
  CustomSchedulerStorage* storage_;
  bool active_ = true;
  int32_t defaultMinutesBeforeStart_ = 15;
  bool defaultReminder_ = false;
  bool reminderByResource_ = false;
};

}  // namespace qv::cal
