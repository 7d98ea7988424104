// The recurrence editor: the pattern of an event (daily, weekly, monthly or yearly, with
// its day rule), the range of recurrence with one of three ends, and Remove Recurrence.
// OK checks the pattern and shows its status message instead of closing when it is not
// valid.
#pragma once

#include <memory>
#include <vector>

#include "core/variant.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/date_controls.h"
#include "platform/ui/input_controls.h"
#include "platform/ui/widget.h"

namespace qv::cal {
class SchedulerEvent;
}

namespace qv::apps::calendar {

class FormRecurrenceEditor : public platform::ui::Form {
 public:
  // Edits the pattern of `event` (an editing copy); a non-recurring event gets a weekly
  // pattern on its own weekday to start from.
  explicit FormRecurrenceEditor(cal::SchedulerEvent& event, bool readOnly = false);
  ~FormRecurrenceEditor() override;

  // Modal results beside OK and Cancel: the recurrence was removed.
  static constexpr int kRemoved = 3;

  // Shows the editor; true when the event's pattern changed (set or removed).
  bool Execute();

  platform::ui::RadioGroup Kind;  // Daily, Weekly, Monthly, Yearly
  platform::ui::Container PanelDaily, PanelWeekly, PanelMonthly, PanelYearly;
  platform::ui::RadioGroup DailyRule;  // every n days, every weekday
  platform::ui::SpinEdit DailyPeriod;
  platform::ui::SpinEdit WeeklyPeriod;
  platform::ui::CheckBox WeekDays[7];  // Sunday to Saturday
  platform::ui::RadioGroup MonthlyRule;  // day n, the nth day kind
  platform::ui::SpinEdit MonthlyDay, MonthlyPeriod, MonthlyPeriod2;
  platform::ui::ComboBox MonthlyWeek, MonthlyDayKind;
  platform::ui::RadioGroup YearlyRule;  // every month day, the nth day kind of month
  platform::ui::ComboBox YearlyMonth, YearlyMonth2, YearlyWeek, YearlyDayKind;
  platform::ui::SpinEdit YearlyDay;
  platform::ui::DateEdit RangeStart;
  platform::ui::RadioGroup RangeEnd;  // no end date, end after n occurrences, end by a date
  platform::ui::SpinEdit RangeCount;
  platform::ui::DateEdit RangeFinish;
  platform::ui::Label Status;
  platform::ui::Button BtnOK, BtnCancel, BtnRemove;

 private:
  void Fill();
  void ShowKind();
  // Writes the controls into the event and checks the pattern: false (the event as it was,
  // the status message shown) when it is not valid.
  bool Apply();
  void Restore();

  std::vector<std::unique_ptr<platform::ui::Label>> labels_;
  cal::SchedulerEvent& event_;
  bool wasRecurring_ = false;
  core::Variant oldRule_;
  int oldType_ = 0;
  double oldStart_ = 0, oldFinish_ = 0;
};

}  // namespace qv::apps::calendar
