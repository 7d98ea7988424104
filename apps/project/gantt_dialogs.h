// The Project window's dialogs: the task information dialog and the recurring-task
// dialog (its pattern fields and the summary line of the occurrences they give), shown
// modally through a replaceable presenter, so tests fill and confirm them.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/strings.h"
#include "platform/ui/column_list.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/date_controls.h"
#include "platform/ui/input_controls.h"
#include "platform/ui/widget.h"
#include "project/model/recurrence_pattern.h"

namespace qv::prj {
class GanttControlBase;
class GanttControlDataModel;
class GanttControlSheetColumn;
class GanttControlSheetController;
class GanttControlTask;
}  // namespace qv::prj

namespace qv::apps::project {

// Shows `dialog` modally and answers its modal result; a test's presenter fills the
// dialog and answers instead.
using GanttDialogPresenter = std::function<int(platform::ui::Form& dialog)>;
// Installs a presenter (empty: the default); returns the previous one.
GanttDialogPresenter SetGanttDialogPresenter(GanttDialogPresenter presenter);
int ShowGanttDialog(platform::ui::Form& dialog);

// Every field of a task: name, duration, start, finish, progress, scheduling mode,
// priority, constraint type and date, calendar, predecessors with their link types and
// lags, resources with their units, notes and the timeline flag.
class FormTaskInformation : public platform::ui::Form {
 public:
  // `task` null: a new task.
  FormTaskInformation(prj::GanttControlDataModel& model, const prj::GanttControlTask* task);
  // Gives `target` (a task of a scratch model) the values the dialog shows that the
  // whole-task command copies. False with a message when the duration is not one.
  bool Apply(prj::GanttControlTask& target, core::String& error) const;
  // The rest, after the whole-task command and in its step: priority, notes, the
  // predecessors ("2FS+3d") and the resources with their units ("Anna[50%]"). False with
  // a message when the units are not a percentage.
  bool ApplyRest(prj::GanttControlBase& control, prj::GanttControlTask& task,
                 core::String& error) const;

  platform::ui::Edit Name;
  platform::ui::Edit Duration;
  platform::ui::DateEdit Start, Finish;
  platform::ui::SpinEdit PercentComplete, Priority;
  platform::ui::ComboBox ConstraintType;  // As Soon As Possible to Finish No Later Than
  platform::ui::DateEdit ConstraintDate;
  platform::ui::ComboBox Calendar;  // "None" (the project's), then the plan's calendars
  platform::ui::Edit Predecessors, Resources;
  platform::ui::Memo Notes;
  platform::ui::CheckBox Manual;
  platform::ui::CheckBox DisplayOnTimeline;
  platform::ui::Button BtnOK, BtnCancel;

 private:
  // The task's resources as "Name[units%]", full units without brackets.
  core::String ResourcesText(const prj::GanttControlTask& task) const;

  const prj::GanttControlTask* task_;
  prj::GanttControlDataModel& model_;
  double shownStart_ = 0, shownFinish_ = 0, shownConstraintDate_ = 0;
  int shownConstraint_ = 0, shownCalendar_ = 0;
  core::String shownDuration_, shownPredecessors_, shownResources_;
  std::vector<std::unique_ptr<platform::ui::Label>> labels_;
};

// A recurring task's name, its occurrences' duration and calendar, and its pattern.
class FormRecurringTask : public platform::ui::Form {
 public:
  // `task` null: a new recurring task starting on the project's start.
  FormRecurringTask(prj::GanttControlDataModel& model, const prj::GanttControlTask* task);
  // The pattern the fields give, its duration from the Duration box (`error` tells when
  // that is no duration).
  prj::GanttControlRecurrencePatternData Pattern(core::String* error = nullptr) const;
  // Gives `target` (a task of a scratch model) the name, the summary and recurring flags
  // and the pattern.
  bool Apply(prj::GanttControlTask& target, core::String& error) const;
  // Shows the summary line of the fields' pattern.
  void UpdateSummary();

  platform::ui::Edit Name;
  platform::ui::Edit Duration;
  // Daily, Weekly, Monthly, Yearly.
  platform::ui::RadioGroup Kind;
  platform::ui::SpinEdit Interval;
  platform::ui::CheckBox WorkdaysOnly;
  // Sunday to Saturday, for the weekly kind.
  std::array<platform::ui::CheckBox, 7> Days;
  // Monthly and yearly: on a day of the month, or on the n-th weekday.
  platform::ui::RadioGroup ByWeekday;
  platform::ui::SpinEdit DayOfMonth;
  platform::ui::ComboBox Index;    // First to Last
  platform::ui::ComboBox Weekday;  // Sunday to Saturday
  platform::ui::ComboBox Month;    // January to December
  platform::ui::DateEdit Start;
  // End after a count, or by a date.
  platform::ui::RadioGroup EndKind;
  platform::ui::SpinEdit Count;
  platform::ui::DateEdit Finish;
  platform::ui::ComboBox Calendar;  // "None" (the task's), then the plan's calendars
  platform::ui::Label Summary;
  platform::ui::Button BtnOK, BtnCancel;

 private:
  prj::GanttControlDataModel& model_;
  std::vector<std::unique_ptr<platform::ui::Label>> labels_;
};

// A sheet's columns: their order (Move Up, Move Down), which are shown (the check boxes)
// and how wide each is (the width of the selected one).
class FormColumnDetails : public platform::ui::Form {
 public:
  explicit FormColumnDetails(prj::GanttControlSheetController& sheet);
  // Moves, shows, hides and resizes the columns through the sheet's commands, as one step.
  void Apply() const;

  platform::ui::ColumnList Columns;
  platform::ui::SpinEdit Width;
  platform::ui::Button BtnMoveUp, BtnMoveDown;
  platform::ui::Button BtnOK, BtnCancel;

 private:
  void MoveRow(int from, int to);
  void UpdateMoveButtons();

  prj::GanttControlSheetController& sheet_;
  // The sheet's columns in the dialog's order, and the width each is given.
  std::vector<prj::GanttControlSheetColumn*> order_;
  std::vector<int32_t> widths_;
  std::vector<std::unique_ptr<platform::ui::Label>> labels_;
};

}  // namespace qv::apps::project
