// The Project window's Gantt control: the owner of the project model and its history and
// the adapter between the model and the platform's Gantt view, with three views (the
// Gantt chart's task sheet and bars, the resource sheet, the timeline). Cell edits run the
// model's commands, so every change is one undoable step.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/views/gantt_view.h"
#include "project/commands/sheet_commands.h"
#include "project/commands/view_commands.h"
#include "project/model/gantt_control_base.h"

namespace qv::prj {
class GanttControlTask;
}

namespace qv::apps::project {

class GanttControl;
class GanttSheetColumn;

// A sheet view: its columns, its rows (a list of the model through a data provider) and
// the focused cell, which the Gantt view holds while the sheet is on screen.
class GanttSheetView : public prj::GanttControlView,
                       public prj::GanttControlSheetController,
                       public prj::IGanttControlChartView {
 public:
  GanttSheetView(GanttControl* control, prj::GanttControlViewType type, uint8_t elemType);
  ~GanttSheetView() override;
  prj::GanttControlViewType ViewType() const override { return type_; }

  // The controller.
  prj::GanttControlBase* Control() const override;
  prj::GanttControlSheetCustomDataProvider* DataProvider() const override {
    return provider_.get();
  }
  int32_t FocusedRowIndex() const override;
  int32_t FocusedColumnIndex() const override;
  void SetFocusedCell(int32_t column, int32_t row) override;
  int32_t FirstVisibleRowIndex() const override;
  void SetFirstVisibleRowIndex(int32_t value) override;
  int32_t FirstVisibleColumnIndex() const override;
  void SetFirstVisibleColumnIndex(int32_t value) override;
  prj::GanttControlSheetColumn* FocusedColumn() const override;
  bool ReadOnly() const override;

  int32_t ColumnCount() const override { return int32_t(columns_.size()); }
  prj::GanttControlSheetColumn* Column(int32_t index) const override;
  void MoveColumn(int32_t fromIndex, int32_t toIndex) override;
  void ColumnsChanged() override;
  int32_t RowHeaderWidth() const override { return rowHeaderWidth_; }
  void SetRowHeaderWidth(int32_t value) override;
  bool CanToggleExpand(const prj::GanttControlModelElementListItem* item) const override;
  int32_t MeasureColumnContentWidth(prj::GanttControlSheetColumn* column) const override;
  // The caption editor stands over the column's header (scrolled into view).
  void ShowColumnCaptionEditor(prj::GanttControlSheetColumn* column) override;
  void ShowColumnDetailsDialog() override;

  // The chart view (the resource sheet answers as an empty chart).
  prj::GanttControlTask* FocusedTask() const override;
  double FirstVisibleDateTime() const override;
  void SetFirstVisibleDateTime(double value) override;
  double LastVisibleDateTime() const override;
  prj::GanttControlSheetController* SheetController() override { return this; }
  void RefreshRows() override;
  void DeleteFocusedTask() override;
  int32_t BaselineNumber() const override { return baselineNumber_; }
  void SetBaselineNumber(int32_t value) override;
  void ShowTaskInformation() override;
  void ShowNewRecurringTask() override;

  GanttSheetColumn& SheetColumn(size_t index) const { return *columns_[index]; }
  // The column (an index into the sheet's columns) shown at a position of the view; -1
  // past the visible ones.
  int32_t ColumnOfViewPosition(int32_t position) const;
  int32_t ColumnIndexOf(core::StringView caption) const;
  void AddColumn(std::unique_ptr<GanttSheetColumn> column);
  // Adds a column for each custom field of the sheet's kind that the project defines and
  // the sheet lacks.
  void RetrieveMissingExtendedAttributeColumns();

  // Rows: the provider's items in order, without the rows of collapsed summaries.
  void RebuildRows();
  int32_t VisibleItemCount() const { return int32_t(rows_.size()); }
  // The provider index of a view row (rows below the data continue after the last item).
  int32_t ItemIndexOfRow(int32_t row) const;
  int32_t RowOfItemIndex(int32_t index) const;
  bool IsItemExpanded(const prj::GanttControlModelElementListItem* item) const;
  void SetItemExpanded(const prj::GanttControlModelElementListItem* item, bool expanded);
  std::vector<platform::ui::GanttViewColumn> ViewColumns() const;

  // While the sheet is off screen it keeps its focused cell and scroll position here.
  int32_t savedRow_ = 0, savedColumn_ = 0, savedTop_ = 0, savedLeft_ = 0;

 private:
  friend class GanttControl;
  GanttControl* owner_;
  prj::GanttControlViewType type_;
  uint8_t elemType_;
  std::unique_ptr<prj::GanttControlSheetCustomDataProvider> provider_;
  std::vector<std::unique_ptr<GanttSheetColumn>> columns_;
  std::vector<int32_t> rows_;       // provider index of each visible row
  int32_t rebuiltCount_ = 0;        // the provider's count when rows_ was built
  std::vector<int32_t> collapsed_;  // UIDs of collapsed summaries, sorted
  int32_t rowHeaderWidth_ = 16;     // the strip rows are dragged by
  int32_t baselineNumber_ = -1;
};

class GanttTimelineView : public prj::GanttControlView, public prj::IGanttControlTimelineView {
 public:
  using prj::GanttControlView::GanttControlView;
  std::vector<prj::GanttControlTask*> SelectedTaskList() const override { return selected_; }
  void BeginTimelineUpdate() override { ++updateCount_; }
  void TimelineChanged() override { changed_ = true; }
  void EndTimelineUpdate() override;
  void ShowTaskInformation(prj::GanttControlTask* task) override;
  // Selects the task at a position of the strip alone (none for an invalid position).
  void SelectItem(size_t item);
  prj::GanttControlViewType ViewType() const override {
    return prj::GanttControlViewType::Timeline;
  }
  bool ShowOnlyExplicitlyAddedTasks() const { return onlyExplicit_; }
  void SetShowOnlyExplicitlyAddedTasks(bool value);
  // The tasks on the strip, in task order, and the selected ones in selection order.
  const std::vector<prj::GanttControlTask*>& Tasks() const { return tasks_; }
  const std::vector<prj::GanttControlTask*>& SelectedTasks() const { return selected_; }
  void Rebuild();

 private:
  friend class GanttControl;
  bool onlyExplicit_ = false;
  std::vector<prj::GanttControlTask*> tasks_;
  std::vector<prj::GanttControlTask*> selected_;
  int updateCount_ = 0;
  bool changed_ = false;
};

class GanttControl : public prj::GanttControlBase {
 public:
  GanttControl();
  ~GanttControl() override;

  // The widget that shows the active view (the window places it).
  platform::ui::GanttView& Widget() { return view_; }

  GanttSheetView& ViewChart() const { return *chart_; }
  GanttSheetView& ViewResourceSheet() const { return *resourceSheet_; }
  GanttTimelineView& ViewTimeline() const { return *timeline_; }
  prj::GanttControlView* ActiveView() const override { return activeView_; }
  prj::GanttControlView* View(prj::GanttControlViewType type) const override;
  void MakeViewActive(prj::GanttControlViewType type) override;
  GanttSheetView* ActiveSheet() const;
  // Where the chart's Task Name column shows among the visible columns (-1: hidden).
  int TreeViewColumn() const;

  void HideEditing() override;
  // Read-only stops every edit (not scrolling or zoom).
  void ApplyReadOnly(bool readOnly);

  // Stores `text` in a cell of the active sheet as the user's edit does (`column` is a
  // position among the visible columns).
  void EditCell(int32_t row, int32_t column, const core::String& text);
  // The keys the view reports: Delete asks, indent and outdent, undo and redo.
  void HandleKey(platform::ui::GanttViewKey key);

  // A chart row's bar dragged by `days`: the task moved (its start), or its finish moved
  // when `finish`, as one undoable step.
  void DragBar(int32_t row, bool finish, double days);
  // Takes up every change of the model (after a load, a reset or an edit).
  void Refresh();
  // Scrolls the chart to the project's start.
  void ScrollToProjectStart();
  // How many times the view was brought up to date (once per outermost update).
  uint64_t RefreshCount() const { return refreshCount_; }
  // Raised after each refresh (the window updates its actions).
  std::function<void()> OnChanged;
  // Raised before the task information or the recurring-task dialog opens, with the task
  // (null for a new one); a handler that answers true has handled it and no dialog opens.
  std::function<bool(prj::GanttControlTask*)> OnShowTaskInformationDialog;
  std::function<bool(prj::GanttControlTask*)> OnShowRecurringTaskInformationDialog;

  // The information dialog of a task: the recurring-task dialog for a recurring summary.
  // A null task is a new one at the chart's focused row. Accepting copies the dialog's
  // values into the task as one step.
  void ShowTaskInformationDialog(prj::GanttControlTask* task);
  // The recurring-task dialog; a null task is a new one inserted at the chart's focused
  // row.
  void ShowRecurringTaskDialog(prj::GanttControlTask* task);

 protected:
  void ProcessViewChanges() override;

 private:
  friend class GanttSheetView;
  void ModelChanged();
  void FillRow(int32_t row, platform::ui::GanttViewRow& out);
  void ShowActiveView();
  void RunCommand(prj::GanttControlCommand& command);
  // A command of the sheet's layout, after which the window updates its actions.
  void RunLayoutCommand(prj::GanttControlCommand& command);
  // The sheet's drags and its header editor, reported by the view.
  void ConnectSheetDrags();

  platform::ui::GanttView view_;
  std::unique_ptr<GanttSheetView> chart_;
  std::unique_ptr<GanttSheetView> resourceSheet_;
  std::unique_ptr<GanttTimelineView> timeline_;
  prj::GanttControlView* activeView_ = nullptr;
  bool dirty_ = false;
  uint64_t refreshCount_ = 0;
};

}  // namespace qv::apps::project
