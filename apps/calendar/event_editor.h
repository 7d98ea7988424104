// The event editor: subject, location, start and end, all day, show time as, label,
// resources (as many as are checked), reminder, notes, the recurrence editor and Delete, over the
// editing copy of an open edit; and the editor-form manager through which the engine opens it.
#pragma once

#include <memory>
#include <vector>

#include "calendar/events/editing_event_infos.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/date_controls.h"
#include "platform/ui/input_controls.h"
#include "platform/ui/list_box.h"
#include "platform/ui/widget.h"

namespace qv::apps::calendar {

class FormEventEditor : public platform::ui::Form {
 public:
  FormEventEditor(cal::SchedulerControlEvent& event, const cal::EventEditInfo& info,
                  cal::EditingEventInfo* openEdit);
  ~FormEventEditor() override;

  // The modal result after Delete.
  static constexpr int kDeleted = 3;
  // The reminder's advance choices, in minutes.
  static const std::vector<int>& ReminderChoices();

  platform::ui::Edit Subject, Location;
  platform::ui::DateEdit StartDate, FinishDate;
  platform::ui::TimeEdit StartTime, FinishTime;
  platform::ui::CheckBox AllDay;
  platform::ui::ComboBox ShowTimeAs;  // Free, Tentative, Busy, Out of office
  platform::ui::ComboBox LabelBox;    // the event labels
  // The storage's resources, those the event is shared with checked (none: no resource).
  platform::ui::CheckListBox ResourceList;
  platform::ui::CheckBox Reminder;
  platform::ui::ComboBox ReminderBefore;
  platform::ui::Memo Notes;
  platform::ui::Label RecurrenceText;
  platform::ui::Button BtnOK, BtnCancel, BtnDelete, BtnRecurrence;

  cal::SchedulerControlEvent& Event() const { return event_; }
  // The resource of each row of ResourceList.
  const std::vector<cal::StorageResourceItem*>& ListedResources() const { return listed_; }
  // Shows the event's times and its recurrence's description (again, after the pattern was
  // edited before the form showed).
  void FillTimes();

 private:
  void Fill();
  void UpdateEnabling();
  // Writes the times into the event; false (with the message shown) when the end lies
  // before the start.
  bool ApplyTimes();
  bool Apply();
  void EditRecurrence();
  void Delete();

  std::vector<std::unique_ptr<platform::ui::Label>> labels_;
  std::vector<cal::StorageResourceItem*> listed_;
  cal::SchedulerControlEvent& event_;
  cal::EventEditInfo info_;
  cal::EditingEventInfo* openEdit_;
};

// Writes an editing copy to the storage: a new event, a whole series (its exceptions go
// when the pattern changed or was removed), one occurrence (it becomes a changed
// occurrence) or a single event.
void PostEditedEvent(cal::SchedulerControlEvent& copy);

// Installs the calendar's editor-form manager for the engine (once per process).
void InstallEventEditor();

}  // namespace qv::apps::calendar
