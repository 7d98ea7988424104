// The recurrence editor: the pattern of an event (daily, weekly, monthly or yearly, with
// its day rule), the range of recurrence with one of three ends, and Remove Recurrence.
// OK checks the pattern and shows its status message instead of closing when it is not
// valid.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/combo_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/date_controls.h"
#include "platform/ui/input_controls.h"
#include "platform/ui/widget.h"

namespace qv::cal {
class CustomRecurrenceInfo;
class SchedulerEvent;
class SchedulerHolidaysLocationHoliday;
}  // namespace qv::cal

namespace qv::apps::calendar {

class FormRecurrenceEditor : public platform::ui::Form {
 public:
  // Edits the pattern of `event` (an editing copy); a non-recurring event gets a weekly
  // pattern on its own weekday to start from.
  explicit FormRecurrenceEditor(cal::SchedulerEvent& event, bool readOnly = false);
  // Edits the pattern of a holiday (a holiday has no time of day and no duration).
  explicit FormRecurrenceEditor(cal::SchedulerHolidaysLocationHoliday& holiday);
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
  platform::ui::CheckBox WeekDays[7];    // Sunday to Saturday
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
  // What is edited: the pattern of an event or of a holiday, with the owner's start.
  struct Owner {
    cal::CustomRecurrenceInfo* Info = nullptr;
    bool Recurring = false;
    std::function<double()> Start;
    std::function<void(double day)> MoveTo;  // onto that day, keeping time and duration
    std::function<void()> MakeRecurring;
    std::function<void()> Remove;
    std::function<void()> Restore;
  };
  void Build(bool readOnly);
  void Fill();
  void ShowKind();
  // Writes the controls into the event (or holiday) and gives the pattern's status.
  int WritePattern();
  // Writes the controls into the event and checks the pattern: false (the event as it was,
  // the status message shown) when it is not valid.
  bool Apply();
  // Shows the description of the pattern the controls make, with its range, as it is edited.
  void Describe();
  void Restore();

  std::vector<std::unique_ptr<platform::ui::Label>> labels_;
  Owner owner_;
};

}  // namespace qv::apps::calendar
