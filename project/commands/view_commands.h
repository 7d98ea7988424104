// The view commands: switching the active view (recorded, so undo switches back), and
// the Duration cell of the chart sheet, where "3 wks", "2", "1.5 ed?" typed into the cell
// become the task's duration format, duration and estimated flag in one edit.
#pragma once

#include "project/commands/sheet_commands.h"
#include "project/commands/task_commands.h"
#include "project/model/gantt_control_base.h"

#include <vector>

namespace qv::prj {

enum class GanttControlViewType : uint8_t { None, Chart, ResourceSheet, Timeline };

// One view of the control; it lives as long as the control.
class GanttControlView {
 public:
  explicit GanttControlView(GanttControlBase* control) : control_(control) {}
  virtual ~GanttControlView() = default;
  GanttControlBase* Control() const { return control_; }
  virtual GanttControlViewType ViewType() const = 0;
  bool Active() const { return control_->ActiveView() == this; }

 private:
  GanttControlBase* control_;
};

// How a view's popup menu offers one of its commands.
enum class GanttControlViewPopupMenuItem : uint8_t { Default, Disabled, Hidden };

struct GanttControlChartViewPopupMenuItems {
  GanttControlViewPopupMenuItem AddToTimeline = GanttControlViewPopupMenuItem::Default;
  GanttControlViewPopupMenuItem DeleteTask = GanttControlViewPopupMenuItem::Default;
  GanttControlViewPopupMenuItem InsertRecurringTask = GanttControlViewPopupMenuItem::Default;
  GanttControlViewPopupMenuItem InsertTask = GanttControlViewPopupMenuItem::Default;
  GanttControlViewPopupMenuItem ScrollToTask = GanttControlViewPopupMenuItem::Default;
  GanttControlViewPopupMenuItem ShowTaskInformationDialog = GanttControlViewPopupMenuItem::Default;
};

struct GanttControlTimelineViewPopupMenuItems {
  GanttControlViewPopupMenuItem GoToTask = GanttControlViewPopupMenuItem::Default;
  GanttControlViewPopupMenuItem RemoveTask = GanttControlViewPopupMenuItem::Default;
  GanttControlViewPopupMenuItem ShowTaskInformationDialog = GanttControlViewPopupMenuItem::Default;
};

// What the commands need of the chart view beyond being a view.
class IGanttControlChartView {
 public:
  virtual ~IGanttControlChartView() = default;
  // The chart sheet's task at the focused row; null below the last task.
  virtual GanttControlTask* FocusedTask() const = 0;
  virtual double FirstVisibleDateTime() const = 0;
  virtual void SetFirstVisibleDateTime(double value) = 0;
  // The moment at the end of the time scale's visible part.
  virtual double LastVisibleDateTime() const = 0;
  // The chart's task sheet.
  virtual GanttControlSheetController* SheetController() = 0;
  // The rows taken up again (after expanding a summary inside an update).
  virtual void RefreshRows() = 0;
  // The sheet's delete-focused-task action (the task delete command on the focused row).
  virtual void DeleteFocusedTask() = 0;
  // The baseline whose bars the chart draws under the task bars; -1 for none.
  virtual int32_t BaselineNumber() const = 0;
  virtual void SetBaselineNumber(int32_t value) = 0;
  // The task information action for the focused task (the recurring-task dialog for a
  // recurring summary), and the recurring-task dialog for a new task at the focused row.
  virtual void ShowTaskInformation() {}
  virtual void ShowNewRecurringTask() {}
  GanttControlChartViewPopupMenuItems PopupMenuItems;
};

// What the commands need of the timeline view.
class IGanttControlTimelineView {
 public:
  virtual ~IGanttControlTimelineView() = default;
  // In selection order.
  virtual std::vector<GanttControlTask*> SelectedTaskList() const = 0;
  virtual void BeginTimelineUpdate() = 0;
  // Marks the timeline changed; EndTimelineUpdate then tells its listeners once.
  virtual void TimelineChanged() = 0;
  virtual void EndTimelineUpdate() = 0;
  // The timeline's task information action.
  virtual void ShowTaskInformation(GanttControlTask* task) { (void)task; }
  GanttControlTimelineViewPopupMenuItems PopupMenuItems;
};

// The control's menu images, by number (its SVG resources of the same names).
enum class GanttControlMenuImage : int8_t {
  None = -1,
  TaskAutoSchedule,
  TaskManualSchedule,
  TaskManualScheduleMoreInformationNeeded,
  TaskCompleted,
  TaskConstraintByStart,
  TaskConstraintByFinish,
  Info,
  MenuScrollToTask,
  MenuTaskInformation,
  TaskRecurring,
  MenuInsertColumn,
  MenuHideColumn,
  MenuRenameColumn,
  MenuWordWrap
};

class GanttControlViewCommand : public GanttControlCommand {
 public:
  using GanttControlCommand::GanttControlCommand;
  virtual GanttControlView* GetView() const = 0;
  virtual core::String GetMenuCaption() const { return core::String(); }
  virtual core::String GetMenuDescription() const { return core::String(); }
  virtual GanttControlMenuImage GetMenuImage() const { return GanttControlMenuImage::None; }
  virtual bool IsChecked() const { return false; }
};

class GanttControlActivateViewHistoryItem : public GanttControlHistoryItem {
 public:
  GanttControlActivateViewHistoryItem(GanttControlHistory* history, GanttControlView* view,
                                      GanttControlView* oldActiveView)
      : GanttControlHistoryItem(history), view_(view), oldActiveView_(oldActiveView) {}

 protected:
  void DoRedo() override;
  void DoUndo() override;

 private:
  GanttControlView* view_;
  GanttControlView* oldActiveView_;
};

// Makes its view active: recorded when another view was active, unrecorded the first time.
class GanttControlActivateViewCommand : public GanttControlViewCommand {
 public:
  using GanttControlViewCommand::GanttControlViewCommand;
  // Switching views is allowed in a read-only control too.
  bool Enabled() const override { return true; }
  bool IsChecked() const override;
  // The control's way of switching views: None does nothing, every other type runs its
  // activate command.
  static void SetActiveView(GanttControlBase* control, GanttControlViewType type);

 protected:
  void DoExecute() override;
};

#define QV_PRJ_ACTIVATE_VIEW_COMMAND(Class, Type)                           \
  class Class : public GanttControlActivateViewCommand {                    \
   public:                                                                  \
    using GanttControlActivateViewCommand::GanttControlActivateViewCommand; \
    GanttControlView* GetView() const override {                            \
      return Control()->View(GanttControlViewType::Type);                   \
    }                                                                       \
  };
QV_PRJ_ACTIVATE_VIEW_COMMAND(GanttControlActivateChartViewCommand, Chart)
QV_PRJ_ACTIVATE_VIEW_COMMAND(GanttControlActivateResourceSheetViewCommand, ResourceSheet)
QV_PRJ_ACTIVATE_VIEW_COMMAND(GanttControlActivateTimelineViewCommand, Timeline)
#undef QV_PRJ_ACTIVATE_VIEW_COMMAND

class GanttControlViewChartCommand : public GanttControlViewCommand {
 public:
  using GanttControlViewCommand::GanttControlViewCommand;
  GanttControlView* GetView() const override {
    return Control()->View(GanttControlViewType::Chart);
  }

 protected:
  IGanttControlChartView* Chart() const;
  bool ChartActive() const;
  // The focused task when it is not blank; null otherwise.
  GanttControlTask* FocusedRealTask() const;
};

class GanttControlViewChartShowBaselinesHistoryItem : public GanttControlHistoryItem {
 public:
  GanttControlViewChartShowBaselinesHistoryItem(GanttControlHistory* history,
                                                IGanttControlChartView* view, int32_t newValue)
      : GanttControlHistoryItem(history), view_(view), newValue_(newValue) {}

 protected:
  void DoRedo() override;
  void DoUndo() override;

 private:
  IGanttControlChartView* view_;
  int32_t newValue_;
  int32_t oldValue_ = -1;
};

// Shows the bars of baseline `number` (-1: none) in the chart, as view state that undo
// takes back; allowed in a read-only control.
class GanttControlViewChartShowBaselinesCommand : public GanttControlViewChartCommand {
 public:
  GanttControlViewChartShowBaselinesCommand(GanttControlBase* control, int32_t number)
      : GanttControlViewChartCommand(control), number_(number) {}
  bool Enabled() const override;
  bool IsChecked() const override;

 protected:
  void DoExecute() override;

 private:
  int32_t number_;
};

// Sets or clears baseline `number` of the focused task (selected) or of every task, then
// brings the project's baseline of that number up to date when a task's changed.
class GanttControlViewChartBaselinesCustomCommand : public GanttControlViewChartCommand {
 public:
  GanttControlViewChartBaselinesCustomCommand(GanttControlBase* control, int32_t number,
                                              bool selected)
      : GanttControlViewChartCommand(control), number_(number), selected_(selected) {}

 protected:
  void BeforeExecute() override;
  void DoExecute() override;
  void AfterExecute() override;
  // Whether the task's baseline changed.
  virtual bool ChangeTaskBaseline(GanttControlTask* task) = 0;
  // The project's baseline of the number, made when missing, stamped with the time.
  virtual void UpdateBaselineInformation();

  bool needBaselineUpdateInformation_ = false;
  int32_t number_;
  bool selected_;
};

class GanttControlViewChartSetBaselinesCommand
    : public GanttControlViewChartBaselinesCustomCommand {
 public:
  using GanttControlViewChartBaselinesCustomCommand::GanttControlViewChartBaselinesCustomCommand;
  // Each task's own command decides, so a read-only control changes nothing.
  bool Enabled() const override { return ChartActive(); }

 protected:
  bool ChangeTaskBaseline(GanttControlTask* task) override;
};

class GanttControlViewChartClearBaselinesCommand
    : public GanttControlViewChartBaselinesCustomCommand {
 public:
  using GanttControlViewChartBaselinesCustomCommand::GanttControlViewChartBaselinesCustomCommand;
  bool Enabled() const override;

 protected:
  bool ChangeTaskBaseline(GanttControlTask* task) override;
  // All tasks: the project's baseline goes too; the focused one: it is stamped again.
  void UpdateBaselineInformation() override;
};

class GanttControlScrollToTaskCommand : public GanttControlViewChartCommand {
 public:
  using GanttControlViewChartCommand::GanttControlViewChartCommand;
  bool Enabled() const override;
  bool Visible() const override;
  core::String GetMenuCaption() const override;
  GanttControlMenuImage GetMenuImage() const override {
    return GanttControlMenuImage::MenuScrollToTask;
  }

 protected:
  void DoExecute() override;
};

// A toggle: adds the focused task to the timeline, or takes it off when it is there.
class GanttControlAddTaskToTimelineCommand : public GanttControlViewChartCommand {
 public:
  using GanttControlViewChartCommand::GanttControlViewChartCommand;
  bool Enabled() const override;
  bool Visible() const override;
  core::String GetMenuCaption() const override;
  bool IsChecked() const override;

 protected:
  void DoExecute() override;
};

class GanttControlInsertTaskViewCommand : public GanttControlViewChartCommand {
 public:
  using GanttControlViewChartCommand::GanttControlViewChartCommand;
  bool Enabled() const override;
  bool Visible() const override;
  core::String GetMenuCaption() const override;

 protected:
  void DoExecute() override;
};

class GanttControlDeleteTaskViewCommand : public GanttControlViewChartCommand {
 public:
  using GanttControlViewChartCommand::GanttControlViewChartCommand;
  bool Enabled() const override;
  bool Visible() const override;
  core::String GetMenuCaption() const override;

 protected:
  void DoExecute() override;
};

class GanttControlOpenTaskInformationDialogCommand : public GanttControlViewChartCommand {
 public:
  using GanttControlViewChartCommand::GanttControlViewChartCommand;
  bool Enabled() const override;
  bool Visible() const override;
  core::String GetMenuCaption() const override;
  GanttControlMenuImage GetMenuImage() const override {
    return GanttControlMenuImage::MenuTaskInformation;
  }

 protected:
  void DoExecute() override { Chart()->ShowTaskInformation(); }
};

class GanttControlInsertRecurringTaskCommand : public GanttControlViewChartCommand {
 public:
  using GanttControlViewChartCommand::GanttControlViewChartCommand;
  bool Enabled() const override;
  bool Visible() const override;
  core::String GetMenuCaption() const override;
  GanttControlMenuImage GetMenuImage() const override {
    return GanttControlMenuImage::TaskRecurring;
  }

 protected:
  void DoExecute() override { Chart()->ShowNewRecurringTask(); }
};

class GanttControlViewTimelineCommand : public GanttControlViewCommand {
 public:
  using GanttControlViewCommand::GanttControlViewCommand;
  GanttControlView* GetView() const override {
    return Control()->View(GanttControlViewType::Timeline);
  }

 protected:
  IGanttControlTimelineView* Timeline() const;
  bool TimelineActive() const;
};

class GanttControlRemoveTaskFromTimelineCommand : public GanttControlViewTimelineCommand {
 public:
  using GanttControlViewTimelineCommand::GanttControlViewTimelineCommand;
  bool Enabled() const override;
  bool Visible() const override;
  core::String GetMenuCaption() const override;

 protected:
  void DoExecute() override;
};

class GanttControlChangeTaskDurationValueCommand : public GanttControlChangeTaskPropertyCommand {
 public:
  GanttControlChangeTaskDurationValueCommand(GanttControlBase* control, GanttControlTask* task,
                                             core::Variant newValue);
  GanttTaskAssignedValue GetAssignedValue() const override { return kNoTaskAssignedValue; }
  bool HasHistoryItem() const override { return false; }
  bool IsAssignedValueTracked() const override { return false; }

  const core::Variant& Duration() const { return duration_; }
  DurationFormatCode DurationFormat() const { return durationFormat_; }
  bool Estimated() const { return estimated_; }
  // The duration text and format a typed text gives ("3", "2w", "1.5 h", "4d?"), the
  // format `defaultFormat` when it names no unit; null for an empty text. Raises the
  // invalid-format error for a percent unit.
  static void ParseDurationText(const core::Variant& value, DurationFormatCode defaultFormat,
                                core::Variant& duration, DurationFormatCode& format);

 protected:
  void BeforeExecute() override;
  void ChangeValue() override;

 private:
  core::Variant duration_ = core::Variant::Null();
  DurationFormatCode durationFormat_ = 0;
  bool estimated_ = false;
};

class GanttControlTimelineOpenTaskInformationDialogCommand
    : public GanttControlViewTimelineCommand {
 public:
  using GanttControlViewTimelineCommand::GanttControlViewTimelineCommand;
  bool Enabled() const override;
  bool Visible() const override;
  core::String GetMenuCaption() const override;
  GanttControlMenuImage GetMenuImage() const override {
    return GanttControlMenuImage::MenuTaskInformation;
  }

 protected:
  void DoExecute() override {
    Timeline()->ShowTaskInformation(Timeline()->SelectedTaskList().back());
  }
};

// Shows the selected task in the chart: the chart activated, the task's collapsed
// ancestors expanded outermost first, its row focused and its start scrolled into view.
class GanttControlGoToTaskCommand : public GanttControlViewTimelineCommand {
 public:
  using GanttControlViewTimelineCommand::GanttControlViewTimelineCommand;
  // View state only: allowed in a read-only control.
  bool Enabled() const override;
  bool Visible() const override;
  core::String GetMenuCaption() const override;

 protected:
  void DoExecute() override;
};

// Commands on a sheet's columns, from the column header's menu; the layout may change in
// a read-only control too.
class GanttControlViewSheetColumnCommand : public GanttControlViewCommand {
 public:
  GanttControlViewSheetColumnCommand(GanttControlSheetController* sheet,
                                     GanttControlSheetColumn* column)
      : GanttControlViewCommand(sheet->Control()), sheet_(sheet), column_(column) {}
  GanttControlView* GetView() const override { return dynamic_cast<GanttControlView*>(sheet_); }
  bool Enabled() const override { return sheet_->HasViewInfo(); }

 protected:
  GanttControlSheetController* sheet_;
  GanttControlSheetColumn* column_;
};

// Opens the caption editor over the column's header; the edit records the rename.
class GanttControlViewSheetRenameColumnCommand : public GanttControlViewSheetColumnCommand {
 public:
  using GanttControlViewSheetColumnCommand::GanttControlViewSheetColumnCommand;
  bool Visible() const override { return column_ && column_->AllowRename(); }
  core::String GetMenuCaption() const override;
  GanttControlMenuImage GetMenuImage() const override {
    return GanttControlMenuImage::MenuRenameColumn;
  }

 protected:
  // No history transaction: the command itself records nothing.
  void BeginUpdate() override {}
  void EndUpdate() override {}
  void DoExecute() override;
};

class GanttControlViewSheetWordWrapCommand : public GanttControlViewSheetColumnCommand {
 public:
  using GanttControlViewSheetColumnCommand::GanttControlViewSheetColumnCommand;
  bool Visible() const override { return column_ && column_->AllowWordWrap(); }
  bool IsChecked() const override { return column_ && column_->WordWrap(); }
  core::String GetMenuCaption() const override;
  GanttControlMenuImage GetMenuImage() const override {
    return GanttControlMenuImage::MenuWordWrap;
  }

 protected:
  void DoExecute() override;
};

class GanttControlViewSheetShowChooseColumnDetailsDialogCommand
    : public GanttControlViewSheetColumnCommand {
 public:
  using GanttControlViewSheetColumnCommand::GanttControlViewSheetColumnCommand;
  bool Visible() const override { return sheet_->Options().AllowColumnDetailCustomization; }
  core::String GetMenuCaption() const override;

 protected:
  void BeginUpdate() override {}
  void EndUpdate() override {}
  void DoExecute() override { sheet_->ShowColumnDetailsDialog(); }
};

class GanttControlViewSheetHideColumnCommand : public GanttControlViewSheetColumnCommand {
 public:
  using GanttControlViewSheetColumnCommand::GanttControlViewSheetColumnCommand;
  bool Visible() const override { return column_ && column_->AllowHide(); }
  core::String GetMenuCaption() const override;
  GanttControlMenuImage GetMenuImage() const override {
    return GanttControlMenuImage::MenuHideColumn;
  }

 protected:
  void DoExecute() override;
};

// Shows a hidden column directly after the command's column (after the last visible one
// without a column), as one history step.
class GanttControlViewSheetInsertColumnCommand : public GanttControlViewSheetColumnCommand {
 public:
  using GanttControlViewSheetColumnCommand::GanttControlViewSheetColumnCommand;
  bool Visible() const override { return !InsertableColumns().empty(); }
  core::String GetMenuCaption() const override;
  GanttControlMenuImage GetMenuImage() const override {
    return GanttControlMenuImage::MenuInsertColumn;
  }
  // The hidden columns that may be shown, in column order.
  std::vector<GanttControlSheetColumn*> InsertableColumns() const;
  void SetChosenColumn(GanttControlSheetColumn* column) { chosen_ = column; }

 protected:
  void DoExecute() override;

 private:
  GanttControlSheetColumn* chosen_ = nullptr;
};

// Best fit: the column as wide as its widest content, never below the text padding
// plus 25, through the sheet's resize command.
class GanttControlViewSheetBestFitColumnCommand : public GanttControlViewSheetColumnCommand {
 public:
  using GanttControlViewSheetColumnCommand::GanttControlViewSheetColumnCommand;
  bool Visible() const override { return column_ && column_->AllowSize(); }
  core::String GetMenuCaption() const override;
  static void BestFit(GanttControlSheetController* sheet, GanttControlSheetColumn* column);

 protected:
  void DoExecute() override { BestFit(sheet_, column_); }
};

class GanttControlViewSheetBestFitAllColumnsCommand : public GanttControlViewSheetColumnCommand {
 public:
  using GanttControlViewSheetColumnCommand::GanttControlViewSheetColumnCommand;
  bool Visible() const override { return sheet_->Options().AllowColumnSize; }
  core::String GetMenuCaption() const override;

 protected:
  void DoExecute() override;
};

}  // namespace qv::prj
