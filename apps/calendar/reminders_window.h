// The reminders window: the due reminders with their due texts, the caption from the
// reminder count, Dismiss, Dismiss All, Snooze with its choices, Open Item, and the
// attention signal when a reminder falls due.
#pragma once

#include <vector>

#include "calendar/storage/reminders.h"
#include "platform/ui/column_list.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/widget.h"

namespace qv::apps::calendar {

class FormReminders : public platform::ui::Form, public cal::IReminderWindow {
 public:
  explicit FormReminders(cal::Reminders& reminders);
  ~FormReminders() override;

  // The snooze choices, in minutes.
  static const std::vector<int>& SnoozeChoices();

  platform::ui::Label Subject, StartText;
  platform::ui::ColumnList Items;  // subject and due text per reminder
  platform::ui::Button BtnDismissAll, BtnOpenItem, BtnDismiss, BtnSnooze;
  platform::ui::Label SnoozeCaption;
  platform::ui::ComboBox SnoozeTime;
  // How often the window has asked for attention (for tests; the signal is the desktop's).
  int Flashes() const { return flashes_; }

  // The reminders shown in the list, row by row.
  const std::vector<cal::SchedulerReminder*>& Shown() const { return shown_; }

  void SaveSelection() override;
  void RestoreSelection() override;
  void RefreshLayout() override;
  void Show(bool activate) override;
  void Flash() override;
  void Close() override;
  bool IsShowing() const override;
  bool IsDestroying() const override { return destroying_; }

 private:
  std::vector<cal::SchedulerReminder*> Selected() const;
  void UpdateDetails();
  void Dismiss(bool all);
  void Snooze();
  void OpenItem();

  cal::Reminders& reminders_;
  std::vector<cal::SchedulerReminder*> shown_, saved_;
  bool destroying_ = false;
  int flashes_ = 0;
};

}  // namespace qv::apps::calendar
