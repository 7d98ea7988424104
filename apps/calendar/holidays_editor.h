// The holiday editor: locations with their visibility, each location's holidays (name,
// date, recurrence, visibility), and the ".hol" file imported and exported. It works on a
// copy of the holiday list; OK puts the copy back.
#pragma once

#include <memory>
#include <vector>

#include "calendar/holidays/holidays.h"
#include "platform/ui/column_list.h"
#include "platform/ui/controls.h"
#include "platform/ui/date_controls.h"
#include "platform/ui/widget.h"

namespace qv::apps::calendar {

// One holiday's name, date and recurrence.
class FormHolidayEditor : public platform::ui::Form {
 public:
  explicit FormHolidayEditor(cal::SchedulerHolidaysLocationHoliday& holiday);
  ~FormHolidayEditor() override;
  static constexpr char16_t kNameMissing[] = u"Enter the name of the holiday.";

  platform::ui::Edit Name;
  platform::ui::DateEdit Date;
  platform::ui::Label RecurrenceText;
  platform::ui::Button BtnOK, BtnCancel, BtnRecurrence;

 private:
  void ShowRecurrence();
  std::vector<std::unique_ptr<platform::ui::Label>> labels_;
  cal::SchedulerHolidaysLocationHoliday& holiday_;
};

class FormHolidaysEditor : public platform::ui::Form {
 public:
  explicit FormHolidaysEditor(cal::SchedulerHolidays& holidays);
  ~FormHolidaysEditor() override;
  // Shows the editor on `holidays`; true when OK put the changes back.
  static bool Edit(cal::SchedulerHolidays& holidays);

  static constexpr char16_t kFilter[] = u"Holiday files (*.hol)|*.hol";

  platform::ui::ColumnList Locations;  // checked: visible
  platform::ui::ColumnList Holidays;   // of the current location; checked: visible
  platform::ui::Button BtnAddLocation, BtnDeleteLocation, BtnAddHoliday, BtnEditHoliday,
      BtnDeleteHoliday, BtnImport, BtnExport, BtnOK, BtnCancel;

  cal::SchedulerHolidays& Work() { return work_; }
  void ImportFile(const core::String& name);
  void ExportFile(const core::String& name);

 private:
  void FillLocations(int select);
  void FillHolidays();
  cal::SchedulerHolidaysLocation* CurrentLocation() const;
  void AddLocation();
  void DeleteLocation();
  void AddHoliday();
  void EditHoliday(int row);
  void DeleteHoliday();
  void Import();
  void Export();

  cal::SchedulerHolidays work_;
};

}  // namespace qv::apps::calendar
