// The view commands: views, baselines, the chart's and the timeline's task commands, the
// sheet's column commands and the Duration cell.
#include "project/commands/view_commands.h"

#include <algorithm>

#include "core/strings.h"
#include "platform/text/locale_format.h"
#include "project/commands/task_baseline_commands.h"
#include "project/model/baselines.h"
#include "project/model/data_model.h"
#include "project/model/duration.h"
#include "project/model/exceptions.h"
#include "project/model/gantt_control_base.h"
#include "project/model/history.h"
#include "project/model/history_items.h"
#include "project/model/resource_strings.h"

namespace qv::prj {

// Runs for the first execution and for each later redo alike; the target is named by its view
// type, not by the pointer.
void GanttControlActivateViewHistoryItem::DoRedo() {
  view_->Control()->MakeViewActive(view_->ViewType());
}

void GanttControlActivateViewHistoryItem::DoUndo() {
  // There is no earlier view when the item was built for the first activation, so undo then leaves
  // the active view as it is.
  if (oldActiveView_) oldActiveView_->Control()->MakeViewActive(oldActiveView_->ViewType());
}

bool GanttControlActivateViewCommand::IsChecked() const {
  GanttControlView* view = GetView();
  return view && view->Active();
}

void GanttControlActivateViewCommand::DoExecute() {
  GanttControlView* view = GetView();
  // Activating the view that is already active must not add an undo step that does nothing.
  if (!view || view->Active()) return;
  GanttControlView* old = Control()->ActiveView();
  auto item =
      std::make_unique<GanttControlActivateViewHistoryItem>(&Control()->History(), view, old);
  // Recording goes through the history, so undo can return to the old view.
  if (old) {
    RecordAndExecute(Control(), std::move(item));
  } else {
    item->Execute();  // the first activation, as the control is first shown, is not recorded
  }
}

namespace {
// Disabled and Hidden both refuse the command; the Visible methods tell the two apart, so a
// Disabled entry is still shown but cannot be run.
bool ViewMenuItemAllows(GanttControlViewPopupMenuItem item) {
  return item == GanttControlViewPopupMenuItem::Default;
}
}  // namespace

// The chart interface is not derived from GanttControlView, so this casts across to the other base
// of the concrete view object. The result is null when there is no chart view or when it does not
// implement the interface; callers have to allow for both.
IGanttControlChartView* GanttControlViewChartCommand::Chart() const {
  return dynamic_cast<IGanttControlChartView*>(GetView());
}

bool GanttControlViewChartCommand::ChartActive() const {
  GanttControlView* view = GetView();
  return view && view->Active() && Chart();
}

// A blank row counts as no task here. Commands that may also act on a blank row ask
// Chart()->FocusedTask() directly instead.
GanttControlTask* GanttControlViewChartCommand::FocusedRealTask() const {
  GanttControlTask* task = Chart() ? Chart()->FocusedTask() : nullptr;
  return task && !task->Blank() ? task : nullptr;
}

void GanttControlViewChartShowBaselinesHistoryItem::DoRedo() {
  // The old number is read on each redo, just before it is replaced, so undo returns to what was
  // shown at that moment. With baseline 2 shown and 5 requested, oldValue_ becomes 2 and undo
  // shows 2 again.
  oldValue_ = view_->BaselineNumber();
  view_->SetBaselineNumber(newValue_);
}

void GanttControlViewChartShowBaselinesHistoryItem::DoUndo() {
  view_->SetBaselineNumber(oldValue_);
}

// Disabled while the number is already shown, so choosing it again cannot record an empty step.
// For number -1 this means the command is enabled only while some baseline is shown.
bool GanttControlViewChartShowBaselinesCommand::Enabled() const {
  return ChartActive() && Chart()->BaselineNumber() != number_;
}

bool GanttControlViewChartShowBaselinesCommand::IsChecked() const {
  return Chart() && Chart()->BaselineNumber() == number_;
}

void GanttControlViewChartShowBaselinesCommand::DoExecute() {
  RecordAndExecute(Control(), std::make_unique<GanttControlViewChartShowBaselinesHistoryItem>(
                                  &Control()->History(), Chart(), number_));
}

// Execution has three stages that share needBaselineUpdateInformation_: it is cleared here, set by
// DoExecute when a task's baseline changed, and read by AfterExecute. Clearing it here keeps a
// second run of the same command object from acting on the first run's result.
void GanttControlViewChartBaselinesCustomCommand::BeforeExecute() {
  GanttControlViewChartCommand::BeforeExecute();
  needBaselineUpdateInformation_ = false;
}

void GanttControlViewChartBaselinesCustomCommand::DoExecute() {
  // Null is accepted because the focused row may lie below the last task. The flag is only ever
  // raised here, so one changed task among many is enough to bring the project's baseline up to
  // date.
  const auto visit = [this](GanttControlTask* task) {
    if (task && !task->Blank() && ChangeTaskBaseline(task)) needBaselineUpdateInformation_ = true;
  };
  if (selected_) {
    visit(Chart()->FocusedTask());
    return;
  }
  GanttControlTasks* tasks = DataModel().Tasks();
  for (int32_t i = 0; i < tasks->Count(); ++i) visit(tasks->GetItem(i));
}

// The project's own baseline entry is handled after the tasks, because only then is it known
// whether any of them changed. If none did, the entry is neither created nor stamped.
void GanttControlViewChartBaselinesCustomCommand::AfterExecute() {
  GanttControlViewChartCommand::AfterExecute();
  if (needBaselineUpdateInformation_) UpdateBaselineInformation();
}

void GanttControlViewChartBaselinesCustomCommand::UpdateBaselineInformation() {
  GanttControlDataModelBaselines* baselines = DataModel().Baselines();
  // Creation is recorded like any other change, so undoing the command also takes away a baseline
  // entry that it had to make.
  if (!baselines->Find(number_)) {
    auto item =
        std::make_unique<GanttControlCreateBaselineHistoryItem>(&Control()->History(), baselines);
    item->SetNumber(number_);
    RecordAndExecute(Control(), std::move(item));
  }
  // Looked up again because the entry may have been created just above; the update command needs
  // the data model's own baseline type, while Find returns the general one.
  auto* baseline = static_cast<GanttControlDataModelBaseline*>(baselines->Find(number_));
  GanttControlDataModelBaselineUpdateCommand(Control(), baseline).Execute();
}

bool GanttControlViewChartSetBaselinesCommand::ChangeTaskBaseline(GanttControlTask* task) {
  // Whether the command is enabled is asked before it runs, since running it changes the task that
  // the answer depends on. That answer is reported as "changed", so a task whose command is not
  // enabled does not cause a project update.
  GanttControlTaskSetBaselineCommand command(Control(), task, number_);
  const bool enabled = command.Enabled();
  command.Execute();
  return enabled;
}

namespace {
// Removes the baseline with `number` of a baseline list through the history.
bool RemoveBaseline(GanttControlBase* control, GanttControlCustomBaselines* baselines,
                    int32_t number) {
  // Serves both a task's own list and the project's list. The history item works by position, so
  // the number is first turned into an index: if baseline 3 is the second entry, index 1 is
  // removed. A missing number records nothing and returns false.
  GanttControlCustomBaseline* baseline = baselines->Find(number);
  if (!baseline) return false;
  auto item = std::make_unique<GanttControlRemoveItemHistoryItem>(&control->History(), baselines);
  item->SetIndex(baselines->IndexOf(baseline));
  RecordAndExecute(control, std::move(item));
  return true;
}
}  // namespace

// A clear changes the plan, so unlike set (whose task commands each ask) it asks for an
// editable control itself.
bool GanttControlViewChartClearBaselinesCommand::Enabled() const {
  return ChartActive() && Control()->IsEditable() && DataModel().Baselines()->Find(number_);
}

bool GanttControlViewChartClearBaselinesCommand::ChangeTaskBaseline(GanttControlTask* task) {
  // Asking a task without baselines for its list would give it an empty one.
  if (!task->IsValueAssigned(GanttTaskAssignedValue::Baselines)) return false;
  return RemoveBaseline(Control(), task->Baselines(), number_);
}

void GanttControlViewChartClearBaselinesCommand::UpdateBaselineInformation() {
  // After clearing just the focused task, other tasks may still hold this baseline, so the
  // project's entry has to stay and is only stamped. After clearing all tasks it is removed,
  // within the same command.
  if (selected_)
    GanttControlViewChartBaselinesCustomCommand::UpdateBaselineInformation();
  else
    RemoveBaseline(Control(), DataModel().Baselines(), number_);
}

// Both dates must be assigned although only the start is used for scrolling. Editing rights are
// not asked for, because only the visible range changes.
bool GanttControlScrollToTaskCommand::Enabled() const {
  if (!ChartActive() || !ViewMenuItemAllows(Chart()->PopupMenuItems.ScrollToTask)) return false;
  GanttControlTask* task = FocusedRealTask();
  return task && task->IsValueAssigned(GanttTaskAssignedValue::Start) &&
         task->IsValueAssigned(GanttTaskAssignedValue::Finish);
}

// Without a chart view there are no menu settings to consult, and the command counts as visible.
// The other chart and timeline commands with menu settings follow the same pattern.
bool GanttControlScrollToTaskCommand::Visible() const {
  return !Chart() || Chart()->PopupMenuItems.ScrollToTask != GanttControlViewPopupMenuItem::Hidden;
}

core::String GanttControlScrollToTaskCommand::GetMenuCaption() const {
  return GetResString(sqeGanttControlCommandScrollToTaskCaption);
}

// Needs a non-blank focused task with a start, which is what Enabled asks for.
void GanttControlScrollToTaskCommand::DoExecute() {
  IGanttControlChartView* chart = Chart();
  const double start = FocusedRealTask()->Start();
  // Already visible: from the first visible moment up to, not including, the last.
  if (start >= chart->FirstVisibleDateTime() && start < chart->LastVisibleDateTime()) return;
  chart->SetFirstVisibleDateTime(start);
}

bool GanttControlAddTaskToTimelineCommand::Enabled() const {
  return ChartActive() && Control()->IsEditable() && FocusedRealTask() &&
         ViewMenuItemAllows(Chart()->PopupMenuItems.AddToTimeline);
}

bool GanttControlAddTaskToTimelineCommand::Visible() const {
  return !Chart() || Chart()->PopupMenuItems.AddToTimeline != GanttControlViewPopupMenuItem::Hidden;
}

core::String GanttControlAddTaskToTimelineCommand::GetMenuCaption() const {
  return GetResString(sqeGanttControlCommandAddTaskToTimelineCaption);
}

// The flag is read only when it has been assigned; a task without an assigned value counts as not
// on the timeline.
bool GanttControlAddTaskToTimelineCommand::IsChecked() const {
  GanttControlTask* task = FocusedRealTask();
  return task && task->IsValueAssigned(GanttTaskAssignedValue::DisplayOnTimeline) &&
         task->DisplayOnTimeline();
}

void GanttControlAddTaskToTimelineCommand::DoExecute() {
  // The new value is the opposite of the current check state, worked out before the inner command
  // runs. That inner command makes the change, so this one builds no history item itself.
  GanttControlChangeTaskDisplayOnTimelineCommand(Control(), FocusedRealTask(), !IsChecked())
      .Execute();
}

// No focused task is required, so a new task can also be inserted from a row below the last one.
bool GanttControlInsertTaskViewCommand::Enabled() const {
  return ChartActive() && Control()->IsEditable() &&
         ViewMenuItemAllows(Chart()->PopupMenuItems.InsertTask);
}

bool GanttControlInsertTaskViewCommand::Visible() const {
  return !Chart() || Chart()->PopupMenuItems.InsertTask != GanttControlViewPopupMenuItem::Hidden;
}

core::String GanttControlInsertTaskViewCommand::GetMenuCaption() const {
  return GetResString(sqeGanttControlCommandInsertTaskCaption);
}

void GanttControlInsertTaskViewCommand::DoExecute() {
  GanttControlSheetInsertNewItemCommand(Chart()->SheetController()).Execute();
}

bool GanttControlDeleteTaskViewCommand::Enabled() const {
  // Asks for FocusedTask rather than FocusedRealTask, so a blank row can be deleted too.
  return ChartActive() && Control()->IsEditable() && Chart()->FocusedTask() &&
         ViewMenuItemAllows(Chart()->PopupMenuItems.DeleteTask);
}

bool GanttControlDeleteTaskViewCommand::Visible() const {
  return !Chart() || Chart()->PopupMenuItems.DeleteTask != GanttControlViewPopupMenuItem::Hidden;
}

core::String GanttControlDeleteTaskViewCommand::GetMenuCaption() const {
  return GetResString(sqeGanttControlCommandDeleteTaskCaption);
}

void GanttControlDeleteTaskViewCommand::DoExecute() {
  Chart()->DeleteFocusedTask();
}

bool GanttControlOpenTaskInformationDialogCommand::Enabled() const {
  // In an editable control the dialog is offered on a blank or empty row as well; in a read-only
  // one there must be a real task to show.
  return ChartActive() && (Control()->IsEditable() || FocusedRealTask()) &&
         ViewMenuItemAllows(Chart()->PopupMenuItems.ShowTaskInformationDialog);
}

bool GanttControlOpenTaskInformationDialogCommand::Visible() const {
  return !Chart() ||
         Chart()->PopupMenuItems.ShowTaskInformationDialog != GanttControlViewPopupMenuItem::Hidden;
}

core::String GanttControlOpenTaskInformationDialogCommand::GetMenuCaption() const {
  return GetResString(sqeGanttControlCommandInformationCaption);
}

bool GanttControlInsertRecurringTaskCommand::Enabled() const {
  return ChartActive() && Control()->IsEditable() &&
         ViewMenuItemAllows(Chart()->PopupMenuItems.InsertRecurringTask);
}

bool GanttControlInsertRecurringTaskCommand::Visible() const {
  return !Chart() ||
         Chart()->PopupMenuItems.InsertRecurringTask != GanttControlViewPopupMenuItem::Hidden;
}

core::String GanttControlInsertRecurringTaskCommand::GetMenuCaption() const {
  return GetResString(sqeGanttControlCommandInsertRecurringTaskCaption);
}

// Casts across to an interface unrelated to GanttControlView, so it gives null for a missing view
// as well as for one that does not implement it.
IGanttControlTimelineView* GanttControlViewTimelineCommand::Timeline() const {
  return dynamic_cast<IGanttControlTimelineView*>(GetView());
}

bool GanttControlViewTimelineCommand::TimelineActive() const {
  GanttControlView* view = GetView();
  return view && view->Active() && Timeline();
}

bool GanttControlRemoveTaskFromTimelineCommand::Enabled() const {
  return TimelineActive() && !Timeline()->SelectedTaskList().empty() && Control()->IsEditable() &&
         ViewMenuItemAllows(Timeline()->PopupMenuItems.RemoveTask);
}

bool GanttControlRemoveTaskFromTimelineCommand::Visible() const {
  return !Timeline() ||
         Timeline()->PopupMenuItems.RemoveTask != GanttControlViewPopupMenuItem::Hidden;
}

core::String GanttControlRemoveTaskFromTimelineCommand::GetMenuCaption() const {
  return GetResString(sqeGanttControlCommandRemoveFromTimelineCaption);
}

void GanttControlRemoveTaskFromTimelineCommand::DoExecute() {
  IGanttControlTimelineView* timeline = Timeline();
  // The update bracket lets the listeners be told once for the whole selection instead of once per
  // task. Every way out must reach EndTimelineUpdate, or the timeline would stay inside the
  // update.
  timeline->BeginTimelineUpdate();
  try {
    // SelectedTaskList returns a vector by value, so the loop walks its own copy and is not
    // disturbed if taking tasks off the timeline alters the selection.
    for (GanttControlTask* task : timeline->SelectedTaskList())
      GanttControlChangeTaskDisplayOnTimelineCommand(Control(), task, false).Execute();
    // Must come before EndTimelineUpdate, which is what passes the change on.
    timeline->TimelineChanged();
  } catch (...) {
    // Closes the bracket before passing the exception on. Tasks already taken off are not put back
    // here.
    timeline->EndTimelineUpdate();
    throw;
  }
  timeline->EndTimelineUpdate();
}

// Exactly one task must be selected, which makes the back() in DoExecute that very task. An
// editable control is not required.
bool GanttControlTimelineOpenTaskInformationDialogCommand::Enabled() const {
  return TimelineActive() && Timeline()->SelectedTaskList().size() == 1 &&
         ViewMenuItemAllows(Timeline()->PopupMenuItems.ShowTaskInformationDialog);
}

bool GanttControlTimelineOpenTaskInformationDialogCommand::Visible() const {
  return !Timeline() || Timeline()->PopupMenuItems.ShowTaskInformationDialog !=
                            GanttControlViewPopupMenuItem::Hidden;
}

core::String GanttControlTimelineOpenTaskInformationDialogCommand::GetMenuCaption() const {
  return GetResString(sqeGanttControlCommandInformationCaption);
}

bool GanttControlGoToTaskCommand::Enabled() const {
  return TimelineActive() && Timeline()->SelectedTaskList().size() == 1 &&
         ViewMenuItemAllows(Timeline()->PopupMenuItems.GoToTask);
}

bool GanttControlGoToTaskCommand::Visible() const {
  return !Timeline() ||
         Timeline()->PopupMenuItems.GoToTask != GanttControlViewPopupMenuItem::Hidden;
}

core::String GanttControlGoToTaskCommand::GetMenuCaption() const {
  return GetResString(sqeGanttControlCommandGoToTaskCaption);
}

void GanttControlGoToTaskCommand::DoExecute() {
  // Fetched before the chart is activated, so a change of the timeline's selection during the
  // switch cannot matter. Enabled makes sure the list holds exactly one task.
  GanttControlTask* task = Timeline()->SelectedTaskList().back();
  GanttControlActivateChartViewCommand(Control()).Execute();
  auto* chart = dynamic_cast<IGanttControlChartView*>(Control()->View(GanttControlViewType::Chart));
  if (!chart) return;
  // The row positions used below come from the sheet's provider, so the rows are taken up before
  // any of them is looked up.
  chart->RefreshRows();
  // The ancestors: each the nearest summary above one level up, to the project's own.
  GanttControlTasks* tasks = DataModel().Tasks();
  std::vector<GanttControlTask*> ancestors;
  // The walk goes upwards from the row above the task and lowers the wanted level with each match.
  // For a task with ID 7 at level 3, a summary at 5 with level 2 and one at 2 with level 1 are
  // collected in the order 5, 2. It ends once level 1 is reached and never visits item 0.
  int32_t level = task->OutlineLevel();
  for (int32_t i = task->ID() - 1; i > 0 && level > 1; --i) {
    GanttControlTask* above = tasks->GetItem(i);
    if (above->Summary() && above->OutlineLevel() == level - 1) {
      ancestors.push_back(above);
      level = above->OutlineLevel();
    }
  }
  GanttControlSheetController* sheet = chart->SheetController();
  GanttControlSheetCustomDataProvider* provider = sheet->DataProvider();
  // Collected innermost first, so the list is walked backwards: a nested summary has no row to
  // focus until the summaries around it are expanded.
  for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
    if (provider->IsExpanded(*it)) continue;
    // The expand command is given only the sheet, so the summary to expand has to be the focused
    // row first. The focused column is kept.
    sheet->SetFocusedCell(sheet->FocusedColumnIndex(), provider->IndexOf(*it));
    GanttControlSheetExpandItemCommand(sheet).Execute();
    // Without this the next ancestor, or the task itself, would be looked up in rows that do not
    // yet include those just revealed.
    chart->RefreshRows();
  }
  // Moves the focus from the last expanded ancestor to the task, whose row exists only now that
  // all its ancestors are open.
  sheet->SetFocusedCell(sheet->FocusedColumnIndex(), provider->IndexOf(task));
  const double start = task->Start();
  // The same half-open range as in the scroll command: a start equal to the last visible moment
  // counts as out of view.
  if (start < chart->FirstVisibleDateTime() || start >= chart->LastVisibleDateTime())
    chart->SetFirstVisibleDateTime(start);
}

core::String GanttControlViewSheetRenameColumnCommand::GetMenuCaption() const {
  return GetResString(sqeGanttControlCommandRenameColumnCaption);
}

void GanttControlViewSheetRenameColumnCommand::DoExecute() {
  // Any cell edit in progress is ended before the caption editor opens. A hidden column has no
  // header to edit, so then nothing more happens.
  Control()->HideEditing();
  if (column_->Visible()) sheet_->ShowColumnCaptionEditor(column_);
}

core::String GanttControlViewSheetWordWrapCommand::GetMenuCaption() const {
  return GetResString(sqeGanttControlCommandWordWrapCaption);
}

void GanttControlViewSheetWordWrapCommand::DoExecute() {
  RecordAndExecute(Control(),
                   std::make_unique<GanttControlSheetToggleWordWrapHistoryItem>(sheet_, column_));
}

core::String GanttControlViewSheetShowChooseColumnDetailsDialogCommand::GetMenuCaption() const {
  return GetResString(sqeGanttControlCommandShowChooseColumnDetailsDialogCaption);
}

core::String GanttControlViewSheetHideColumnCommand::GetMenuCaption() const {
  return GetResString(sqeGanttControlCommandHideColumnCaption);
}

void GanttControlViewSheetHideColumnCommand::DoExecute() {
  GanttControlSheetHideColumnCommand(sheet_, column_->Index(), -1).Execute();
}

core::String GanttControlViewSheetInsertColumnCommand::GetMenuCaption() const {
  return GetResString(sqeGanttControlCommandInsertColumnCaption);
}

// A column must be both hidden and allowed to be inserted. The menu entry is visible only while
// this list is not empty.
std::vector<GanttControlSheetColumn*> GanttControlViewSheetInsertColumnCommand::InsertableColumns()
    const {
  std::vector<GanttControlSheetColumn*> out;
  for (int32_t i = 0; i < sheet_->ColumnCount(); ++i) {
    GanttControlSheetColumn* c = sheet_->Column(i);
    if (!c->Visible() && c->AllowInsert()) out.push_back(c);
  }
  return out;
}

// Needs SetChosenColumn first; without a chosen column nothing happens. Showing and moving are two
// inner commands run within this one command's execution.
void GanttControlViewSheetInsertColumnCommand::DoExecute() {
  if (!chosen_) return;
  const int32_t from = chosen_->Index();
  GanttControlSheetShowColumnCommand(sheet_, from).Execute();
  // Directly after the command's column, or after the last visible one.
  int32_t after = -1;
  if (column_) {
    after = column_->Index();
  } else {
    // The chosen column has just been made visible, so it is skipped; otherwise it could be taken
    // as the last visible one and placed after itself. If no other column is visible, after stays
    // -1 and the target becomes 0.
    for (int32_t i = 0; i < sheet_->ColumnCount(); ++i)
      if (sheet_->Column(i)->Visible() && i != from) after = i;
  }
  // A move from the left takes the column out first, which shifts the others down by one. Moving 5
  // after 2 gives target 3; moving 1 after 4 gives target 4, because the column at 4 has slipped
  // to 3.
  const int32_t to = after < from ? after + 1 : after;
  GanttControlSheetMoveColumnCommand(sheet_, from, to, -1).Execute();
}

core::String GanttControlViewSheetBestFitColumnCommand::GetMenuCaption() const {
  return GetResString(sqeGanttControlCommandBestFitColumnCaption);
}

// Static so that the command for all columns can use the same rule. With a text padding of 10 the
// lower bound is 35: content 20 wide gives 35, content 80 wide gives 80.
void GanttControlViewSheetBestFitColumnCommand::BestFit(GanttControlSheetController* sheet,
                                                        GanttControlSheetColumn* column) {
  const int32_t width =
      std::max(sheet->MeasureColumnContentWidth(column), sheet->TextPadding() + 25);
  GanttControlSheetResizeColumnCommand(sheet, column, width).Execute();
}

core::String GanttControlViewSheetBestFitAllColumnsCommand::GetMenuCaption() const {
  return GetResString(sqeGanttControlCommandBestFitAllColumnsCaption);
}

void GanttControlViewSheetBestFitAllColumnsCommand::DoExecute() {
  for (int32_t i = 0; i < sheet_->ColumnCount(); ++i) {
    GanttControlSheetColumn* column = sheet_->Column(i);
    // Hidden columns and those that may not be resized keep their width; each remaining one is
    // fitted to its own content.
    if (column->Visible() && column->AllowSize())
      GanttControlViewSheetBestFitColumnCommand::BestFit(sheet_, column);
  }
}

void GanttControlActivateViewCommand::SetActiveView(GanttControlBase* control,
                                                    GanttControlViewType type) {
  switch (type) {
    case GanttControlViewType::None:
      return;
    case GanttControlViewType::ResourceSheet:
      GanttControlActivateResourceSheetViewCommand(control).Execute();
      return;
    case GanttControlViewType::Timeline:
      GanttControlActivateTimelineViewCommand(control).Execute();
      return;
    // Chart lands here, and so would any view type added to the enumeration without a case of its
    // own.
    default:
      GanttControlActivateChartViewCommand(control).Execute();
      return;
  }
}

GanttControlChangeTaskDurationValueCommand::GanttControlChangeTaskDurationValueCommand(
    GanttControlBase* control, GanttControlTask* task, core::Variant newValue)
    : GanttControlChangeTaskPropertyCommand(control, task, std::move(newValue)) {
  // Parses newValue_, the base class's member, because the parameter has already been moved from.
  // The task's current format stands in when the text names no unit. A text that is no duration is
  // refused here, in the constructor, before anything on the task changes.
  ParseDurationText(newValue_, task->GetRealDurationFormat(), duration_, durationFormat_);
  // The estimated flag follows from the format code alone: codes 35 to 53, both included, are the
  // estimated ones. So 39 gives true and 21 gives false.
  estimated_ = durationFormat_ >= 35 && durationFormat_ <= 53;
}

void GanttControlChangeTaskDurationValueCommand::ParseDurationText(const core::Variant& value,
                                                                   DurationFormatCode d,
                                                                   core::Variant& duration,
                                                                   DurationFormatCode& format) {
  // Null and whitespace-only input are treated alike: the duration becomes null and the default
  // format is kept.
  const core::String text = value.IsNull() ? core::String() : core::Trim(VariantToString(value));
  if (text.empty()) {
    format = d;
    duration = core::Variant::Null();
    return;
  }
  const char16_t decimal = platform::text::UserDecimalSeparator();
  size_t end = 0;
  // Takes the leading run of digits, minus signs and the user's decimal separator as the number.
  // With a point as separator, "1.5 h" stops at index 3, leaving " h" as the unit; whether the run
  // really is a number is checked below.
  while (end < text.size() &&
         ((text[end] >= u'0' && text[end] <= u'9') || text[end] == u'-' || text[end] == decimal))
    ++end;
  // A text without its number ("abc"), with a unit no duration has ("3 parsecs") or with a
  // number that does not read ("1-2") is no duration: it is refused rather than taken as 0.
  const core::StringView unit = core::StringView(text).substr(end);
  double number = 0;
  if (end == 0 || !core::TryStrToFloat(core::StringView(text).substr(0, end), number, decimal) ||
      (!core::Trim(unit).empty() && DurationFormatFromUnitText(unit, -1) == -1))
    RaiseInvalidDuration(text);
  // The lookup above passes -1 as its default to detect an unknown unit; this one passes d, so a
  // bare "2" takes the task's format.
  DurationFormatCode f = DurationFormatFromUnitText(unit, d);
  // When the default is 21 and the unit reads as 7, or the default is 53 and the unit reads as 39,
  // the default is kept. Both codes of each pair lie on the same side of the 35 to 53 range, so
  // the estimated flag is not affected.
  if ((d == 21 && f == 7) || (d == 53 && f == 39)) f = d;
  format = f;
  duration = GanttControlDuration(f, number).Duration();
}

void GanttControlChangeTaskDurationValueCommand::BeforeExecute() {
  // An automatically scheduled task may not be left without a duration, so clearing the cell gives
  // it the default text. A manual task keeps the null. This is done before the base class's step,
  // so that everything after it sees the final value.
  if (!task_->Manual() && duration_.IsNull()) duration_ = core::String(kDefaultDurationText);
  GanttControlChangeTaskPropertyCommand::BeforeExecute();
}

// One typed text becomes three task changes. This command has no history item of its own, so what
// can be undone comes from these inner commands. For "3" on a task with format 7, they set format
// 7, the duration for 3 in that format, and estimated to false.
void GanttControlChangeTaskDurationValueCommand::ChangeValue() {
  GanttControlChangeTaskDurationFormatCommand(Control(), task_, durationFormat_).Execute();
  GanttControlChangeTaskDurationCommand(Control(), task_, duration_).Execute();
  GanttControlChangeTaskEstimatedCommand(Control(), task_, estimated_).Execute();
}

}  // namespace qv::prj
