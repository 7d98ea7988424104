// The reminders window over the storage's reminder manager.
#include "apps/calendar/reminders_window.h"

#include <algorithm>
#include <string>

#include "apps/calendar/calendar_dialogs.h"
#include "calendar/events/control_event.h"
#include "platform/text/date_format.h"
#include "platform/ui/attention.h"

namespace qv::apps::calendar {

namespace ui = platform::ui;
using core::String;

namespace reminders_window_detail {

constexpr double kMinute = 1.0 / 1440;

}  // namespace reminders_window_detail

namespace rwd = reminders_window_detail;

const std::vector<int>& FormReminders::SnoozeChoices() {
  static const std::vector<int> choices = {5,   10,   15,   30,   60,   120,   240,  480,
                                           720, 1440, 2880, 4320, 5760, 10080, 20160};
  return choices;
}

FormReminders::FormReminders(cal::Reminders& reminders)
    : BtnDismissAll(u"Dismiss All"),
      BtnOpenItem(u"Open Item"),
      BtnDismiss(u"Dismiss"),
      BtnSnooze(u"Snooze"),
      SnoozeCaption(u"Click Snooze to be reminded again in:"),
      reminders_(reminders) {
  SetDialogBorder();
  Subject.SetBold(true);
  PlaceControl(Subject, *this, 8, 8, 424, 20);
  PlaceControl(StartText, *this, 8, 30, 424, 20);
  Items.SetColumns({u"Subject", u"Due in"});
  Items.SetColumnWidth(0, 280);
  Items.SetMultiSelect(true);
  PlaceControl(Items, *this, 8, 56, 424, 150);
  PlaceControl(BtnDismissAll, *this, 8, 214, 100, 26);
  PlaceControl(BtnOpenItem, *this, 228, 214, 100, 26);
  PlaceControl(BtnDismiss, *this, 332, 214, 100, 26);
  PlaceControl(SnoozeCaption, *this, 8, 252, 424, 20);
  PlaceControl(SnoozeTime, *this, 8, 276, 316, 24);
  PlaceControl(BtnSnooze, *this, 332, 276, 100, 26);
  for (int m : SnoozeChoices()) SnoozeTime.AddItem(DurationText(m), u"");
  SnoozeTime.SetItemIndex(0);
  Items.OnSelect = [this] { UpdateDetails(); };
  Items.OnDblClick = [this](int) { OpenItem(); };
  BtnDismissAll.OnClick = [this] { Dismiss(true); };
  BtnDismiss.OnClick = [this] { Dismiss(false); };
  BtnSnooze.OnClick = [this] { Snooze(); };
  BtnOpenItem.OnClick = [this] { OpenItem(); };
  // Closing the window keeps the reminders: they show again when the next falls due.
  OnClose = [](ui::CloseAction& action) { action = ui::CloseAction::Hide; };
  SizeToContent();
}

FormReminders::~FormReminders() {
  destroying_ = true;
  reminders_.ReminderWindowDestroyed(this);
}

std::vector<cal::SchedulerReminder*> FormReminders::Selected() const {
  std::vector<cal::SchedulerReminder*> selected;
  for (int row : Items.SelectedRows())
    if (size_t(row) < shown_.size()) selected.push_back(shown_[size_t(row)]);
  return selected;
}

void FormReminders::SaveSelection() {
  saved_.clear();
  for (cal::SchedulerReminder* r : Selected())
    if (reminders_.IsReminderValid(r)) saved_.push_back(r);
}

void FormReminders::RestoreSelection() {
  shown_.clear();
  Items.Clear();
  const double now = reminders_.GetNow();
  for (int32_t i = 0; i < reminders_.Count(); ++i) {
    cal::SchedulerReminder* r = reminders_.Items(i);
    shown_.push_back(r);
    Items.AddRow({r->Event()->Caption(), reminders_.GetEventDueTimeText(r, now)});
  }
  bool any = false;
  for (size_t row = 0; row < shown_.size(); ++row)
    if (std::find(saved_.begin(), saved_.end(), shown_[row]) != saved_.end()) {
      Items.SetSelected(static_cast<int>(row), true);
      any = true;
    }
  if (!any && !shown_.empty()) Items.SetItemIndex(0);
  saved_.clear();
  SetCaption(reminders_.GetReminderWindowCaption());
  UpdateDetails();
}

void FormReminders::RefreshLayout() {
  const double now = reminders_.GetNow();
  for (size_t row = 0; row < shown_.size(); ++row)
    if (reminders_.IsReminderValid(shown_[row]))
      Items.SetCell(static_cast<int>(row), 1, reminders_.GetEventDueTimeText(shown_[row], now));
  SetCaption(reminders_.GetReminderWindowCaption());
}

void FormReminders::UpdateDetails() {
  const std::vector<cal::SchedulerReminder*> selected = Selected();
  const bool one = selected.size() == 1;
  if (one) {
    cal::SchedulerControlEvent* e = selected[0]->Event();
    Subject.SetText(e->Caption());
    StartText.SetText(u"Start time: " + platform::text::FormatDateTime(u"dddddd t", e->Start()));
  } else {
    Subject.SetText(selected.empty()
                        ? String()
                        : core::U16(std::to_string(selected.size())) + u" reminders are selected");
    StartText.SetText(String());
  }
  BtnOpenItem.SetEnabled(one);
  BtnDismiss.SetEnabled(!selected.empty());
  BtnSnooze.SetEnabled(!selected.empty());
  BtnDismissAll.SetEnabled(!shown_.empty());
}

void FormReminders::Dismiss(bool all) {
  if (all) {
    reminders_.DismissAll();
    return;
  }
  const std::vector<cal::SchedulerReminder*> selected = Selected();
  reminders_.BeginUpdate();
  for (cal::SchedulerReminder* r : selected)
    if (reminders_.IsReminderValid(r)) r->Dismiss();
  reminders_.EndUpdate();
}

void FormReminders::Snooze() {
  const int choice = SnoozeTime.ItemIndex();
  if (choice < 0) return;
  const double span = SnoozeChoices()[size_t(choice)] * rwd::kMinute;
  const std::vector<cal::SchedulerReminder*> selected = Selected();
  reminders_.BeginUpdate();
  for (cal::SchedulerReminder* r : selected)
    if (reminders_.IsReminderValid(r)) r->Snooze(span);
  reminders_.EndUpdate();
}

void FormReminders::OpenItem() {
  const std::vector<cal::SchedulerReminder*> selected = Selected();
  if (selected.size() == 1) reminders_.DoOpenEvent(selected[0]->Event());
}

void FormReminders::Show(bool activate) {
  if (!Visible()) CenterOnScreenOfCursor();
  ShowWindow();
  if (activate) SetFocus();
}

void FormReminders::Flash() {
  ++flashes_;
  ui::RequestAttention(*this);
}

void FormReminders::Close() {
  Hide();
}

bool FormReminders::IsShowing() const {
  return Visible();
}

}  // namespace qv::apps::calendar
