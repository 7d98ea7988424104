// The Project window's planning view: cell edits through the model's commands, keys,
// views, read-only mode, the chart's picture and a plan typed in, saved and reopened.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "apps/project/form_gantt.h"
#include "apps/project/gantt_control.h"
#include "apps/project/gantt_dialogs.h"
#include "apps/project/gantt_menu_images.h"
#include "apps/project/tests/form_gantt_test_support.h"
#include "core/date_time.h"
#include "core/file_utils.h"
#include "platform/graphics/svg_image.h"
#include "platform/text/locale_format.h"
#include "platform/threading/fault_report.h"
#include "platform/ui/image_list.h"
#include "platform/ui/views/gantt_view.h"
#include "project/model/assignments.h"
#include "project/model/calendars.h"
#include "project/model/data_model.h"
#include "project/model/duration.h"
#include "project/model/history.h"
#include "project/model/resources.h"
#include "project/model/task_links.h"
#include "project/model/tasks.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::apps::project {
namespace {

namespace ui = platform::ui;
using core::String;
using core::StringView;

enum PlanColumn { kId, kMode, kName, kDuration, kStart, kFinish, kPredecessors, kResources };

// Types into a cell as the user does: focus it, type, Enter.
void TypeCell(GanttControl& g, int32_t row, int column, StringView text) {
  ui::GanttView& v = g.Widget();
  v.SetFocusedCell(row, column);
  v.UserType(text);
  v.UserKey(ui::GanttViewKey::Enter);
}

void PressKeyOnRow(GanttControl& g, int32_t row, ui::GanttViewKey key) {
  g.Widget().SetFocusedCell(row, kName);
  g.Widget().UserKey(key);
}

prj::GanttControlTask* TaskOfRow(GanttControl& g, int32_t row) {
  return g.DataModel().Tasks()->GetItem(row + 1);
}

// 20 tasks: a summary over rows 1-5, finish-to-start and start-to-start links, a
// milestone at the end.
void TypeTwentyTaskPlan(GanttControl& g) {
  TypeCell(g, 0, kName, u"Launch");
  for (int r = 1; r < 19; ++r) {
    TypeCell(g, r, kName, u"Task " + core::U16(std::to_string(r)));
    TypeCell(g, r, kDuration, u"2d");
  }
  TypeCell(g, 19, kName, u"Done");
  TypeCell(g, 19, kDuration, u"0d");
  TypeCell(g, 2, kPredecessors, u"2");    // row 1 finish to row 2 start
  TypeCell(g, 3, kPredecessors, u"3SS");  // row 2 start to row 3 start
  TypeCell(g, 19, kPredecessors, u"19");
  for (int r = 1; r <= 5; ++r) PressKeyOnRow(g, r, ui::GanttViewKey::Indent);
}

TEST(ProjectPlanningView, TheChartPaintsBarsSummaryMilestoneAndArrowsWhereItsMappingSays) {
  test::MessageDialogRecorder dialogs;
  qv::test::TempDir dir;
  FormGantt typed;
  TypeTwentyTaskPlan(typed.Gantt());
  ASSERT_TRUE(dialogs.Requests.empty()) << core::U8(dialogs.Requests.front().message);
  const String file = dir.File(u"plan.qvmpp");
  ASSERT_TRUE(typed.WriteProject(file));

  FormGantt form;
  form.SetSize(1400, 760);
  form.ShowWindow();
  form.LoadFile(file);
  GanttControl& g = form.Gantt();
  ui::GanttView& v = g.Widget();
  ASSERT_TRUE(TaskOfRow(g, 0)->Summary());
  ASSERT_TRUE(TaskOfRow(g, 19)->Milestone());
  v.SetSheetWidth(420);
  v.SetFirstVisibleDate(std::floor(TaskOfRow(g, 0)->Start()) - 1);
  // Baseline 0 captured and shown, then row 1 moved a day on: its baseline bar stays.
  prj::GanttControlViewChartSetBaselinesCommand(&g, 0, false).Execute();
  prj::GanttControlViewChartShowBaselinesCommand(&g, 0).Execute();
  const double baselineStart = TaskOfRow(g, 1)->Start();
  g.EditCell(1, kStart, platform::text::DateToStrLocale(baselineStart + 1));
  ASSERT_GT(TaskOfRow(g, 1)->Start(), baselineStart + 0.5);
  const uint64_t asked = v.RowRequests();
  const ui::Snapshot shot = v.Grab();
  ASSERT_GT(shot.Width, 0);
  // A paint asks for the rows on screen only (the page of blank rows below included).
  EXPECT_LE(v.RowRequests() - asked, uint64_t(v.VisibleRowCount()));
  EXPECT_TRUE(shot.SavePng(core::U16(QV_PROJECT_SHOT_DIR "/gantt_chart.png")));
  const auto colourAt = [&](int x, int y) { return shot.Pixel(x, y) & 0xFFFFFF; };

  // A task bar: its colour inside the rectangle the mapping gives.
  const ui::Rect bar = v.BarRect(1);
  ASSERT_GT(bar.Width, 4);
  EXPECT_EQ(bar.Left, v.DateToX(TaskOfRow(g, 1)->Start()));
  EXPECT_EQ(colourAt(bar.Left + bar.Width / 2, bar.Top + 1), ui::GanttView::kTaskBarColor);
  // Its baseline bar where the task was, showing below the bar's foot.
  const ui::Rect baseline = v.BaselineRect(1);
  ASSERT_GT(baseline.Width, 4);
  EXPECT_EQ(baseline.Left, v.DateToX(baselineStart));
  EXPECT_LT(baseline.Left, bar.Left);
  EXPECT_EQ(colourAt(baseline.Left + 1, baseline.Top + baseline.Height - 1),
            ui::GanttView::kBaselineColor);
  ASSERT_LT(bar.Left + 1, baseline.Left + baseline.Width);
  EXPECT_EQ(colourAt(bar.Left + 1, baseline.Top + baseline.Height - 1),
            ui::GanttView::kBaselineColor);
  EXPECT_EQ(colourAt(bar.Left + 1, bar.Top + 1), ui::GanttView::kTaskBarColor);
  // The summary bracket over its subtasks, with a foot below the bar at its start.
  const ui::Rect summary = v.BarRect(0);
  EXPECT_EQ(colourAt(summary.Left + summary.Width / 2, summary.Top + 1),
            ui::GanttView::kSummaryColor);
  EXPECT_EQ(colourAt(summary.Left + 1, summary.Top + summary.Height - 3),
            ui::GanttView::kSummaryColor);
  // The milestone diamond at its date.
  const ui::Rect milestone = v.BarRect(19);
  EXPECT_EQ(colourAt(milestone.Left + milestone.Width / 2, milestone.Top + milestone.Height / 2),
            ui::GanttView::kMilestoneColor);
  // The arrows end at the successors' starts: finish-to-start into row 2, start-to-start
  // into row 3, each with its head just left of the bar.
  for (int32_t row : {2, 3}) {
    const int y = v.RowTop(row) + ui::GanttView::kRowHeight / 2;
    const int x = v.DateToX(TaskOfRow(g, row)->Start());
    EXPECT_EQ(colourAt(x - 2, y), ui::GanttView::kLinkColor) << "row " << row;
  }
  // The start-to-start path leaves row 2's start to the left.
  const int ssX = v.DateToX(TaskOfRow(g, 2)->Start()) - 8;
  EXPECT_EQ(colourAt(ssX, v.RowTop(2) + ui::GanttView::kRowHeight / 2 + 4),
            ui::GanttView::kLinkColor);
  form.Hide();
}

TEST(ProjectPlanningView, APlanTypedInTheWindowSurvivesSaveAsAndReopening) {
  test::MessageDialogRecorder dialogs;
  FormGanttFileDialogs files;
  qv::test::TempDir dir;
  FormGantt form;
  GanttControl& g = form.Gantt();
  TypeCell(g, 0, kName, u"Plan");
  TypeCell(g, 1, kName, u"Build");
  TypeCell(g, 2, kName, u"Test");
  // A name typed three rows below the last task appends the rows between; one undo takes
  // the name and the rows away again, redo brings them back.
  const int32_t before = g.DataModel().Tasks()->Count();
  TypeCell(g, 5, kName, u"Ship");
  EXPECT_EQ(g.DataModel().Tasks()->Count(), before + 3);
  EXPECT_EQ(TaskOfRow(g, 5)->Name(), u"Ship");
  g.Widget().UserKey(ui::GanttViewKey::Undo);
  EXPECT_EQ(g.DataModel().Tasks()->Count(), before);
  EXPECT_TRUE(form.ActionRedo.Enabled());
  EXPECT_EQ(g.Widget().FocusedRow(), 5);  // the focus as it was before the edit
  g.Widget().UserKey(ui::GanttViewKey::Redo);
  ASSERT_EQ(g.DataModel().Tasks()->Count(), before + 3);
  EXPECT_EQ(TaskOfRow(g, 5)->Name(), u"Ship");

  TypeCell(g, 1, kDuration, u"3d");
  TypeCell(g, 2, kDuration, u"2w");
  TypeCell(g, 2, kPredecessors, u"2FS+1d");
  // Resource names are separated by the locale's list separator; Bob is a new resource.
  const char16_t separator = platform::text::UserFormatSettings().ListSeparator;
  TypeCell(g, 1, kResources, String(u"Alice") + separator + u" Bob");
  PressKeyOnRow(g, 1, ui::GanttViewKey::Indent);
  PressKeyOnRow(g, 2, ui::GanttViewKey::Indent);
  ASSERT_TRUE(TaskOfRow(g, 0)->Summary());
  EXPECT_EQ(TaskOfRow(g, 1)->Duration(), u"PT24H0M0S");
  EXPECT_EQ(TaskOfRow(g, 2)->Duration(), u"PT80H0M0S");
  EXPECT_EQ(TaskOfRow(g, 2)->PredecessorLinks()->ToString(), u"2FS+1 day");
  EXPECT_GT(TaskOfRow(g, 2)->Start(), TaskOfRow(g, 1)->Finish());
  EXPECT_EQ(TaskOfRow(g, 1)->ResourceNames(), (std::vector<String>{u"Alice", u"Bob"}));
  ASSERT_NE(g.DataModel().Resources()->GetItemByName(u"Bob"), nullptr);
  // Named for a task, a new resource does work: it is no material.
  EXPECT_EQ(g.DataModel().Resources()->GetItemByName(u"Bob")->Type(),
            prj::GanttControlResourceType::Work);
  // A duration edit reschedules its successor and refreshes the view once.
  const uint64_t refreshes = g.RefreshCount();
  const double oldStart = TaskOfRow(g, 2)->Start();
  TypeCell(g, 1, kDuration, u"4d");
  EXPECT_EQ(g.RefreshCount(), refreshes + 1);
  EXPECT_GT(TaskOfRow(g, 2)->Start(), oldStart);

  const String file = dir.File(u"typed.qvmpp");
  files.answers.push_back(file);
  ASSERT_TRUE(form.ActionSaveAsExecute());
  ASSERT_TRUE(dialogs.Requests.empty()) << core::U8(dialogs.Requests.front().message);

  FormGantt reopened;
  reopened.LoadFile(file);
  GanttControl& r = reopened.Gantt();
  ASSERT_EQ(r.DataModel().Tasks()->Count(), g.DataModel().Tasks()->Count());
  for (int32_t row = 0; row < 6; ++row) {
    const prj::GanttControlTask* a = TaskOfRow(g, row);
    const prj::GanttControlTask* b = TaskOfRow(r, row);
    SCOPED_TRACE(row);
    EXPECT_EQ(b->Blank(), a->Blank());
    if (a->Blank()) continue;
    EXPECT_EQ(b->Name(), a->Name());
    EXPECT_EQ(b->OutlineLevel(), a->OutlineLevel());
    EXPECT_EQ(b->Summary(), a->Summary());
    EXPECT_NEAR(b->Start(), a->Start(), 1e-6);
    EXPECT_NEAR(b->Finish(), a->Finish(), 1e-6);
    EXPECT_EQ(b->Duration(), a->Duration());
    EXPECT_EQ(b->ResourceName(), a->ResourceName());
  }
  EXPECT_EQ(TaskOfRow(r, 2)->PredecessorLinks()->ToString(), u"2FS+1 day");
  EXPECT_NE(r.DataModel().Resources()->GetItemByName(u"Bob"), nullptr);
  if (std::system("command -v xmllint >/dev/null 2>&1") == 0) {
    const std::string command = "xmllint --noout '" + core::U8(file) + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
  }
}

TEST(ProjectPlanningView, ReadOnlyStopsEveryEditButNotZoomOrViews) {
  test::MessageDialogRecorder dialogs;
  qv::test::TempDir dir;
  const String source = dir.File(u"plan.qvmpp");
  {
    FormGantt typed;
    TypeTwentyTaskPlan(typed.Gantt());
    ASSERT_TRUE(typed.WriteProject(source));
  }
  FormGantt form;
  form.Designer().SetFileName(source);
  form.Designer().SetReadOnlyMode(true);
  form.Init();
  GanttControl& g = form.Gantt();
  ui::GanttView& v = g.Widget();
  for (ui::Action* a : {&form.ActionNew, &form.ActionOpen, &form.ActionSave, &form.ActionSaveAs})
    EXPECT_FALSE(a->Enabled());
  const String name = TaskOfRow(g, 1)->Name();
  const int32_t level = TaskOfRow(g, 1)->OutlineLevel();
  const int32_t count = g.DataModel().Tasks()->Count();
  // Typing, F2, a direct cell edit, Delete and outdent all leave the plan as it was.
  v.SetFocusedCell(1, kName);
  v.UserType(u"x");
  EXPECT_FALSE(v.Editing());
  v.UserKey(ui::GanttViewKey::F2);
  EXPECT_FALSE(v.Editing());
  g.EditCell(1, kName, u"Changed");
  v.UserKey(ui::GanttViewKey::Delete);
  v.UserKey(ui::GanttViewKey::Outdent);
  EXPECT_EQ(TaskOfRow(g, 1)->Name(), name);
  EXPECT_EQ(TaskOfRow(g, 1)->OutlineLevel(), level);
  EXPECT_EQ(g.DataModel().Tasks()->Count(), count);
  EXPECT_FALSE(form.ActionUndo.Enabled());
  // Zoom, scrolling and switching views still work.
  const int zoom = v.ZoomLevel();
  v.UserKey(ui::GanttViewKey::ZoomOut);
  EXPECT_EQ(v.ZoomLevel(), zoom + 1);
  form.ActionResourceSheet.Execute();
  EXPECT_TRUE(g.ViewResourceSheet().Active());
  EXPECT_TRUE(dialogs.Requests.empty());
}

TEST(ProjectPlanningView, ViewsKeysAndTheTimeline) {
  test::MessageDialogRecorder dialogs;
  FormGantt form;
  GanttControl& g = form.Gantt();
  ui::GanttView& v = g.Widget();
  // The first activation, as the window opens, is not recorded.
  EXPECT_TRUE(g.ViewChart().Active());
  EXPECT_EQ(g.History().Count(), 0);
  EXPECT_FALSE(form.ActionOnlyShowExplicitlyAddedTasks.Enabled());
  TypeTwentyTaskPlan(g);
  const int32_t entries = g.History().Count();

  // Esc drops an edit; F2 opens the editor on the cell's text.
  v.SetFocusedCell(2, kName);
  v.UserType(u"Renamed");
  EXPECT_TRUE(v.Editing());
  v.UserKey(ui::GanttViewKey::Escape);
  EXPECT_FALSE(v.Editing());
  EXPECT_EQ(TaskOfRow(g, 2)->Name(), u"Task 2");
  v.UserKey(ui::GanttViewKey::F2);
  EXPECT_EQ(v.EditorText(), u"Task 2");
  v.UserKey(ui::GanttViewKey::Escape);
  EXPECT_EQ(g.History().Count(), entries);

  // Outdent and indent; Delete asks first.
  PressKeyOnRow(g, 3, ui::GanttViewKey::Outdent);
  EXPECT_EQ(TaskOfRow(g, 3)->OutlineLevel(), 1);
  PressKeyOnRow(g, 3, ui::GanttViewKey::Indent);
  EXPECT_EQ(TaskOfRow(g, 3)->OutlineLevel(), 2);
  const int32_t count = g.DataModel().Tasks()->Count();
  PressKeyOnRow(g, 10, ui::GanttViewKey::Delete);
  EXPECT_EQ(dialogs.Requests.size(), 1u);
  EXPECT_EQ(g.DataModel().Tasks()->Count(), count - 1);

  // Collapsing the summary hides its rows; the rows below move up.
  v.UserClick(v.CellRect(0, kName).Left + 5, v.CellRect(0, kName).Top + 8);
  EXPECT_EQ(v.RowCount(), 19 - 5 + 60);
  EXPECT_EQ(g.ViewChart().ItemIndexOfRow(1), 6);

  // The timeline: the top-level tasks, or only those added to it.
  form.ActionTimeline.Execute();
  EXPECT_TRUE(g.ViewTimeline().Active());
  EXPECT_TRUE(form.ActionOnlyShowExplicitlyAddedTasks.Enabled());
  EXPECT_EQ(v.Mode(), ui::GanttViewMode::Timeline);
  EXPECT_FALSE(g.ViewTimeline().Tasks().empty());
  form.ActionOnlyShowExplicitlyAddedTasks.Execute();
  EXPECT_TRUE(form.ActionOnlyShowExplicitlyAddedTasks.Checked());
  EXPECT_TRUE(g.ViewTimeline().Tasks().empty());
  form.ActionOnlyShowExplicitlyAddedTasks.Execute();
  // Switching is recorded: undo goes back to the chart, switching to the active view
  // records nothing.
  const int32_t switched = g.History().Count();
  form.ActionTimeline.Execute();
  EXPECT_EQ(g.History().Count(), switched);
  form.ActionUndo.Execute();
  EXPECT_TRUE(g.ViewChart().Active());
  EXPECT_FALSE(form.ActionOnlyShowExplicitlyAddedTasks.Enabled());
  EXPECT_EQ(v.Mode(), ui::GanttViewMode::Chart);
  // The ribbon's buttons switch too, back and forth.
  form.RibbonButtons[10].Click();
  EXPECT_TRUE(g.ViewTimeline().Active());
  form.RibbonButtons[9].Click();
  EXPECT_TRUE(g.ViewChart().Active());
  EXPECT_TRUE(form.ActionGanttChart.Checked());
  EXPECT_FALSE(form.ActionTimeline.Checked());
}

TEST(ProjectPlanningView, SheetRowAndColumnCommandsAreUndoable) {
  test::MessageDialogRecorder dialogs;
  FormGantt form;
  GanttControl& g = form.Gantt();
  ui::GanttView& v = g.Widget();
  GanttSheetView& sheet = g.ViewChart();
  TypeTwentyTaskPlan(g);
  prj::GanttControlHistory& history = g.History();

  // Insert on the task with ID 4 puts a blank task there and moves the rest down; undo
  // takes the blank row out again.
  const int32_t count = g.DataModel().Tasks()->Count();
  prj::GanttControlTask* fourth = TaskOfRow(g, 3);
  PressKeyOnRow(g, 3, ui::GanttViewKey::Insert);
  EXPECT_EQ(g.DataModel().Tasks()->Count(), count + 1);
  EXPECT_TRUE(TaskOfRow(g, 3)->Blank());
  EXPECT_EQ(fourth->ID(), 5);
  v.UserKey(ui::GanttViewKey::Undo);
  EXPECT_EQ(g.DataModel().Tasks()->Count(), count);
  EXPECT_EQ(fourth->ID(), 4);

  // A blank row moved below the last row is removed instead.
  PressKeyOnRow(g, 3, ui::GanttViewKey::Insert);
  ASSERT_TRUE(TaskOfRow(g, 3)->Blank());
  prj::GanttControlSheetMoveFocusedItemCommand(&sheet, count + 3, 3).Execute();
  EXPECT_EQ(g.DataModel().Tasks()->Count(), count);

  // Collapsing through the glyph is one undoable step.
  const int32_t rows = v.RowCount();
  v.UserClick(v.CellRect(0, kName).Left + 5, v.CellRect(0, kName).Top + 8);
  EXPECT_EQ(v.RowCount(), rows - 5);
  v.UserKey(ui::GanttViewKey::Undo);
  EXPECT_EQ(v.RowCount(), rows);

  // Layout changes that change nothing leave no entry.
  prj::GanttControlSheetColumn* duration = sheet.Column(kDuration);
  const int32_t entries = history.CurrentIndex();
  prj::GanttControlSheetResizeColumnCommand(&sheet, duration, duration->Width()).Execute();
  prj::GanttControlSheetRenameColumnCommand(&sheet, duration, duration->Caption()).Execute();
  prj::GanttControlSheetMoveColumnCommand(&sheet, kDuration, kDuration, -1).Execute();
  EXPECT_EQ(history.CurrentIndex(), entries);
  EXPECT_TRUE(history.CanRedo());  // nothing recorded, so the undone collapse stays redoable
  // Resize, rename, move, hide: each one entry, and the view follows; undo restores.
  prj::GanttControlSheetResizeColumnCommand(&sheet, duration, 140).Execute();
  EXPECT_EQ(v.Columns()[kDuration].Width, 140);
  prj::GanttControlSheetRenameColumnCommand(&sheet, duration, u"Length").Execute();
  EXPECT_EQ(v.Columns()[kDuration].Caption, u"Length");
  prj::GanttControlSheetMoveColumnCommand(&sheet, kDuration, kName, -1).Execute();
  EXPECT_EQ(v.Columns()[kName].Caption, u"Length");
  EXPECT_EQ(v.TreeColumn(), kName + 1);
  prj::GanttControlSheetHideColumnCommand(&sheet, kMode, -1).Execute();
  EXPECT_EQ(v.Columns().size(), sheet.ColumnCount() - 1u);
  EXPECT_EQ(history.CurrentIndex(), entries + 4);
  // Cell edits go to the column shown at the edited position.
  TypeCell(g, 1, kName - 1, u"5d");  // "Length" now sits where Task Mode was hidden
  EXPECT_EQ(TaskOfRow(g, 1)->Duration(), u"PT40H0M0S");
  v.UserKey(ui::GanttViewKey::Undo);
  for (int i = 0; i < 4; ++i) v.UserKey(ui::GanttViewKey::Undo);
  EXPECT_EQ(v.Columns().size(), size_t(sheet.ColumnCount()));
  EXPECT_EQ(v.Columns()[kDuration].Caption, u"Duration");
  EXPECT_EQ(v.Columns()[kDuration].Width, 80);
  EXPECT_EQ(v.TreeColumn(), int(kName));
  EXPECT_TRUE(dialogs.Requests.empty());
}

TEST(ProjectPlanningView, ALayoutChangeIsRecordedInAReadOnlySheet) {
  test::MessageDialogRecorder dialogs;
  FormGantt form;
  form.Designer().SetReadOnlyMode(true);
  form.Init();
  GanttControl& g = form.Gantt();
  const int32_t entries = g.History().Count();
  prj::GanttControlSheetHideColumnCommand(&g.ViewChart(), kResources, -1).Execute();
  EXPECT_EQ(g.History().Count(), entries + 1);
  EXPECT_FALSE(g.ViewChart().Column(kResources)->Visible());
}

// A column's own permission stands; bDefault follows the sheet's column defaults. Each
// permission is read through the commands that offer or perform it.
TEST(ProjectPlanningView, ColumnPermissionsFollowTheSheetOptionsUnlessTheColumnSetsThem) {
  using core::DefaultBoolean;
  test::MessageDialogRecorder dialogs;
  FormGantt form;
  GanttControl& g = form.Gantt();
  GanttSheetView& sheet = g.ViewChart();
  prj::GanttControlSheetOptions& options = sheet.Options();
  prj::GanttControlSheetColumn* start = sheet.Column(kStart);
  // Whether the Start header's menu offers an item.
  const auto offered = [&](StringView caption) {
    form.BuildHeaderPopupMenu(kStart);
    for (int i = 0; form.HeaderPopupMenu && i < form.HeaderPopupMenu->Count(); ++i)
      if (form.HeaderPopupMenu->ItemCaption(i) == caption) return true;
    return false;
  };
  struct Case {
    bool option;
    DefaultBoolean setting;
    bool allowed;
  };
  const Case cases[] = {
      {true, DefaultBoolean::bDefault, true}, {false, DefaultBoolean::bDefault, false},
      {true, DefaultBoolean::bFalse, false},  {false, DefaultBoolean::bFalse, false},
      {true, DefaultBoolean::bTrue, true},    {false, DefaultBoolean::bTrue, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "option " << c.option << ", setting " << int(c.setting));
    options.AllowColumnSize = c.option;
    start->SetAllowSize(c.setting);
    EXPECT_EQ(start->AllowSize(), c.allowed);
    EXPECT_EQ(prj::GanttControlViewSheetBestFitColumnCommand(&sheet, start).Visible(), c.allowed);
    EXPECT_EQ(
        prj::GanttControlSheetResizeColumnCommand(&sheet, start, start->Width() + 10).Enabled(),
        c.allowed);
    EXPECT_EQ(prj::GanttControlViewSheetBestFitAllColumnsCommand(&sheet, start).Visible(),
              c.option);
    EXPECT_EQ(offered(u"Best Fit (all columns)"), c.option);
    options.AllowColumnSize = true;
    start->SetAllowSize(DefaultBoolean::bDefault);

    options.AllowColumnRename = c.option;
    start->SetAllowRename(c.setting);
    EXPECT_EQ(prj::GanttControlViewSheetRenameColumnCommand(&sheet, start).Visible(), c.allowed);
    options.AllowColumnRename = true;
    start->SetAllowRename(DefaultBoolean::bDefault);

    options.AllowColumnHide = c.option;
    start->SetAllowHide(c.setting);
    EXPECT_EQ(prj::GanttControlViewSheetHideColumnCommand(&sheet, start).Visible(), c.allowed);
    EXPECT_EQ(prj::GanttControlSheetHideColumnCommand(&sheet, kStart, -1).Enabled(), c.allowed);
    EXPECT_EQ(offered(u"Hide Column"), c.allowed);
    options.AllowColumnHide = true;
    start->SetAllowHide(DefaultBoolean::bDefault);

    // Only Start is hidden, so the insert command is offered exactly when it may return.
    options.AllowColumnInsert = c.option;
    start->SetAllowInsert(c.setting);
    start->SetVisible(false);
    EXPECT_EQ(prj::GanttControlSheetShowColumnCommand(&sheet, kStart).Enabled(), c.allowed);
    EXPECT_EQ(prj::GanttControlViewSheetInsertColumnCommand(&sheet, sheet.Column(kId)).Visible(),
              c.allowed);
    start->SetVisible(true);
    options.AllowColumnInsert = true;
    start->SetAllowInsert(DefaultBoolean::bDefault);

    // Word wrap follows the rows' auto height.
    options.CellAutoHeight = c.option;
    start->SetAllowWordWrap(c.setting);
    EXPECT_EQ(prj::GanttControlViewSheetWordWrapCommand(&sheet, start).Visible(), c.allowed);
    EXPECT_EQ(offered(u"Word Wrap"), c.allowed);
    options.CellAutoHeight = true;
    start->SetAllowWordWrap(DefaultBoolean::bDefault);

    options.AllowColumnDetailCustomization = c.option;
    EXPECT_EQ(
        prj::GanttControlViewSheetShowChooseColumnDetailsDialogCommand(&sheet, start).Visible(),
        c.option);
    options.AllowColumnDetailCustomization = true;
  }
  // A refused column keeps its layout; the history stays empty of it.
  const int32_t entries = g.History().Count();
  options.AllowColumnHide = false;
  prj::GanttControlSheetHideColumnCommand(&sheet, kStart, -1).Execute();
  EXPECT_TRUE(start->Visible());
  EXPECT_EQ(g.History().Count(), entries);
}

TEST(ProjectPlanningView, TheChartAndTimelineMenusScrollAddAndRemove) {
  test::MessageDialogRecorder dialogs;
  FormGantt form;
  form.SetSize(1400, 760);
  GanttControl& g = form.Gantt();
  ui::GanttView& v = g.Widget();
  TypeTwentyTaskPlan(g);
  v.SetFocusedCell(4, kName);
  prj::GanttControlTask* task = TaskOfRow(g, 4);

  // Scroll to Task: nothing while the start is visible, the start at the left edge when
  // it is not, and also when it lies exactly at the last visible moment.
  const double first = std::floor(task->Start()) - 1;
  v.SetFirstVisibleDate(first);
  prj::GanttControlScrollToTaskCommand(&g).Execute();
  EXPECT_EQ(v.FirstVisibleDate(), first);
  v.SetFirstVisibleDate(task->Start() + 30);
  prj::GanttControlScrollToTaskCommand(&g).Execute();
  EXPECT_EQ(v.FirstVisibleDate(), task->Start());
  v.SetFirstVisibleDate(task->Start() - (v.LastVisibleDate() - v.FirstVisibleDate()));
  ASSERT_NEAR(v.LastVisibleDate(), task->Start(), 1e-9);
  prj::GanttControlScrollToTaskCommand(&g).Execute();
  EXPECT_EQ(v.FirstVisibleDate(), task->Start());

  // Add to Timeline through the chart's menu, shown ticked afterwards.
  form.BuildViewPopupMenu();
  ASSERT_TRUE(form.ViewPopupMenu);
  EXPECT_EQ(form.ViewPopupMenu->ItemCaption(0), u"Scroll to Task");
  EXPECT_EQ(form.ViewPopupMenu->ItemCaption(1), u"Insert Task");
  EXPECT_EQ(form.ViewPopupMenu->ItemCaption(2), u"Delete Task");
  EXPECT_EQ(form.ViewPopupMenu->ItemCaption(3), u"Add to Timeline");
  form.ViewPopupMenu->ClickItem(3);
  EXPECT_TRUE(task->DisplayOnTimeline());
  form.BuildViewPopupMenu();
  EXPECT_EQ(form.ViewPopupMenu->ItemCaption(3), u"\u2713 Add to Timeline");

  // On the timeline with only explicitly added tasks, select it and remove it: one
  // undoable step, and the menu's command is disabled without a selection.
  form.ActionTimeline.Execute();
  form.ActionOnlyShowExplicitlyAddedTasks.Execute();
  ASSERT_EQ(g.ViewTimeline().Tasks().size(), 1u);
  form.BuildViewPopupMenu();
  EXPECT_EQ(form.ViewPopupMenu->ItemCaption(0), u"Go to Task");
  EXPECT_EQ(form.ViewPopupMenu->ItemCaption(1), u"Remove from Timeline");
  EXPECT_FALSE(form.ViewPopupMenu->ItemEnabled(0));
  EXPECT_FALSE(form.ViewPopupMenu->ItemEnabled(1));
  const ui::Rect item = v.TimelineItemRect(0);
  v.UserClick(item.Left + item.Width / 2, item.Top + item.Height / 2);
  ASSERT_EQ(g.ViewTimeline().SelectedTasks().size(), 1u);
  form.BuildViewPopupMenu();
  form.ViewPopupMenu->ClickItem(1);
  EXPECT_FALSE(task->DisplayOnTimeline());
  EXPECT_TRUE(g.ViewTimeline().Tasks().empty());
  form.ActionUndo.Execute();
  EXPECT_TRUE(task->DisplayOnTimeline());
  EXPECT_EQ(g.ViewTimeline().Tasks().size(), 1u);
  EXPECT_TRUE(dialogs.Requests.empty());
}

TEST(ProjectPlanningView, BaselinesAreSetClearedAndShownFromTheChartMenu) {
  test::MessageDialogRecorder dialogs;
  FormGantt form;
  GanttControl& g = form.Gantt();
  prj::GanttControlHistory& history = g.History();
  TypeTwentyTaskPlan(g);
  prj::GanttControlDataModelBaselines* project = g.DataModel().Baselines();
  const auto hasBaseline = [](prj::GanttControlTask* t, int32_t n) {
    return t->IsValueAssigned(prj::GanttTaskAssignedValue::Baselines) && t->Baselines()->Find(n);
  };
  const auto tasksWith = [&](int32_t n) {
    int count = 0;
    for (int32_t row = 0; row < 20; ++row) count += hasBaseline(TaskOfRow(g, row), n) ? 1 : 0;
    return count;
  };
  // The menu: Baseline > Set Baseline, Set Baseline for Task, Clear Baseline, Clear
  // Baseline for Task, Show Baseline; clearing is disabled while the plan has none.
  form.BuildViewPopupMenu();
  ASSERT_EQ(form.ViewSubMenus.size(), 6u);
  ui::PopupMenu& set = *form.ViewSubMenus[1];
  EXPECT_EQ(set.Count(), 11);
  EXPECT_EQ(set.ItemCaption(0), u"Baseline");
  EXPECT_EQ(set.ItemCaption(10), u"Baseline 10");
  EXPECT_FALSE(form.ViewSubMenus[3]->ItemEnabled(0));
  EXPECT_EQ(form.ViewSubMenus[5]->ItemCaption(0), u"\u2713 None");
  EXPECT_FALSE(form.ViewSubMenus[5]->ItemEnabled(0));

  // Set baseline 0 for the plan: every task and the project's baseline, stamped.
  const size_t before = history.Count();
  set.ClickItem(0);
  EXPECT_EQ(history.Count(), before + 1);
  EXPECT_EQ(tasksWith(0), 20);
  ASSERT_TRUE(project->Find(0));
  const double stamp =
      static_cast<prj::GanttControlDataModelBaseline*>(project->Find(0))->Created();
  EXPECT_GT(stamp, 0);
  // Shown, ticked, and undone back to none.
  form.BuildViewPopupMenu();
  form.ViewSubMenus[5]->ClickItem(1);
  EXPECT_EQ(g.ViewChart().BaselineNumber(), 0);
  form.BuildViewPopupMenu();
  EXPECT_EQ(form.ViewSubMenus[5]->ItemCaption(1), u"\u2713 Baseline");
  form.ActionUndo.Execute();
  EXPECT_EQ(g.ViewChart().BaselineNumber(), -1);

  // Clearing for the focused task keeps the project's baseline; for the plan, each
  // task's goes and then the project's; undo brings them back.
  g.Widget().SetFocusedCell(4, kName);
  prj::GanttControlViewChartClearBaselinesCommand(&g, 0, true).Execute();
  EXPECT_FALSE(hasBaseline(TaskOfRow(g, 4), 0));
  EXPECT_EQ(tasksWith(0), 19);
  EXPECT_TRUE(project->Find(0));
  prj::GanttControlViewChartClearBaselinesCommand(&g, 0, false).Execute();
  EXPECT_EQ(tasksWith(0), 0);
  EXPECT_FALSE(project->Find(0));
  form.ActionUndo.Execute();
  EXPECT_EQ(tasksWith(0), 19);
  EXPECT_TRUE(project->Find(0));
  // Set for the focused task alone gives it back.
  prj::GanttControlViewChartSetBaselinesCommand(&g, 0, true).Execute();
  EXPECT_EQ(tasksWith(0), 20);
  // Nothing to set again: no step, no new stamp.
  const size_t steps = history.Count();
  prj::GanttControlViewChartSetBaselinesCommand(&g, 0, false).Execute();
  EXPECT_EQ(history.Count(), steps);

  // Clearing a number no task has leaves the project's baseline of it.
  prj::GanttControlViewChartSetBaselinesCommand(&g, 3, true).Execute();
  ASSERT_TRUE(project->Find(3));
  TaskOfRow(g, 4)->Baselines()->Delete(3);
  prj::GanttControlViewChartClearBaselinesCommand(&g, 3, false).Execute();
  EXPECT_TRUE(project->Find(3));

  // A read-only chart sets and clears nothing.
  g.ApplyReadOnly(true);
  prj::GanttControlViewChartSetBaselinesCommand(&g, 5, false).Execute();
  EXPECT_FALSE(project->Find(5));
  EXPECT_EQ(tasksWith(5), 0);
  EXPECT_FALSE(prj::GanttControlViewChartClearBaselinesCommand(&g, 0, false).Enabled());
  EXPECT_TRUE(dialogs.Requests.empty());
}

// Fills the dialogs the test is shown: `fill` answers each one's modal result.
class ScriptedGanttDialogs {
 public:
  explicit ScriptedGanttDialogs(GanttDialogPresenter fill)
      : old_(SetGanttDialogPresenter([this, fill](ui::Form& f) {
          ++shown;
          return fill(f);
        })) {}
  ~ScriptedGanttDialogs() { SetGanttDialogPresenter(std::move(old_)); }
  int shown = 0;

 private:
  GanttDialogPresenter old_;
};

TEST(ProjectPlanningView, ARecurringTaskIsInsertedThroughItsDialogWithItsOccurrences) {
  test::MessageDialogRecorder dialogs;
  FormGantt form;
  GanttControl& g = form.Gantt();
  TypeTwentyTaskPlan(g);
  platform::text::FormatSettings settings;
  settings.ShortDateFormat = u"yyyy-MM-dd";
  settings.ShortTimeFormat = u"HH:mm";
  platform::text::SetUserFormatSettings(settings);
  const int32_t count = g.DataModel().Tasks()->Count();
  prj::GanttControlTask* fourth = TaskOfRow(g, 4);
  // A Monday, so that every second day of three is a working day.
  double start = std::floor(g.DataModel().RealProjectStart());
  while (core::DayOfWeek(start) != 1) start += 1;
  String summary;
  ScriptedGanttDialogs scripted([&](ui::Form& f) {
    auto& r = dynamic_cast<FormRecurringTask&>(f);
    r.Name.SetText(u"Review");
    r.Duration.SetText(u"2h");
    r.Kind.Click(0);  // daily
    r.Interval.UserSetValue(2);
    r.EndKind.Click(0);
    r.Count.UserSetValue(3);
    r.Start.UserSetDate(start);
    summary = r.Summary.Text();
    r.ShowWindow();
    r.Grab().SavePng(core::U16(QV_PROJECT_SHOT_DIR "/recurring_task_dialog.png"));
    r.Hide();
    return int(ui::ModalResult::OK);
  });
  g.Widget().SetFocusedCell(4, kName);
  form.BuildViewPopupMenu();
  ASSERT_EQ(form.ViewPopupMenu->ItemCaption(5), u"Insert Recurring Task...");
  form.ViewPopupMenu->ClickItem(5);
  ASSERT_EQ(scripted.shown, 1);
  EXPECT_EQ(summary,
            u"This task occurs 3 times between " +
                platform::text::FormatDateTimePattern(start + 8.0 / 24, u"yyyy-MM-dd HH:mm") +
                u" and " + platform::text::DateToStrLocale(start + 4) + u".");
  // The recurring summary at the focused row, its three occurrences below it, every
  // second day at the pattern's time, and the row that was there after them.
  prj::GanttControlTask* recurring = TaskOfRow(g, 4);
  EXPECT_EQ(recurring->Name(), u"Review");
  EXPECT_TRUE(recurring->IsRecurrencePattern());
  for (int32_t i = 0; i < 3; ++i) {
    prj::GanttControlTask* occurrence = TaskOfRow(g, 5 + i);
    EXPECT_EQ(occurrence->Name(), u"Review " + core::IntToStr(i + 1));
    EXPECT_EQ(occurrence->OutlineLevel(), recurring->OutlineLevel() + 1);
    EXPECT_DOUBLE_EQ(occurrence->Start(), start + 2 * i + 8.0 / 24);
    EXPECT_EQ(occurrence->Duration(), u"PT2H0M0S");
  }
  EXPECT_EQ(TaskOfRow(g, 8), fourth);
  EXPECT_DOUBLE_EQ(recurring->Start(), start + 8.0 / 24);
  // One step takes it all away.
  form.ActionUndo.Execute();
  EXPECT_EQ(g.DataModel().Tasks()->Count(), count);
  EXPECT_EQ(TaskOfRow(g, 4), fourth);
  platform::text::ResetUserFormatSettings();
  EXPECT_TRUE(dialogs.Requests.empty());
}

TEST(ProjectPlanningView, TaskInformationEditsTheFocusedTaskInOneStep) {
  test::MessageDialogRecorder dialogs;
  FormGantt form;
  GanttControl& g = form.Gantt();
  TypeTwentyTaskPlan(g);
  prj::GanttControlTask* task = TaskOfRow(g, 6);
  const double start = task->Start();
  String shownDuration;
  ScriptedGanttDialogs scripted([&](ui::Form& f) {
    auto& info = dynamic_cast<FormTaskInformation&>(f);
    shownDuration = info.Duration.Text();
    info.Name.SetText(u"Renamed");
    info.Duration.SetText(u"3d");
    return int(ui::ModalResult::OK);
  });
  g.Widget().SetFocusedCell(6, kName);
  form.BuildViewPopupMenu();
  ASSERT_EQ(form.ViewPopupMenu->ItemCaption(4), u"Information...");
  form.ViewPopupMenu->ClickItem(4);
  EXPECT_EQ(shownDuration, u"2 days");
  EXPECT_EQ(task->Name(), u"Renamed");
  EXPECT_EQ(task->Duration(), u"PT24H0M0S");
  EXPECT_DOUBLE_EQ(task->Start(), start);  // the unchanged start keeps its time
  form.ActionUndo.Execute();
  EXPECT_EQ(task->Name(), u"Task 6");
  EXPECT_EQ(task->Duration(), u"PT16H0M0S");
  // A handler of the control's event takes the dialog's place.
  prj::GanttControlTask* asked = nullptr;
  g.OnShowTaskInformationDialog = [&](prj::GanttControlTask* t) {
    asked = t;
    return true;
  };
  prj::GanttControlOpenTaskInformationDialogCommand(&g).Execute();
  EXPECT_EQ(asked, task);
  EXPECT_EQ(scripted.shown, 1);
  EXPECT_TRUE(dialogs.Requests.empty());
}

TEST(ProjectPlanningView, GoToTaskExpandsCollapsedAncestorsAndFocusesTheTask) {
  test::MessageDialogRecorder dialogs;
  FormGantt form;
  form.SetSize(1400, 760);
  GanttControl& g = form.Gantt();
  ui::GanttView& v = g.Widget();
  // Three levels: row 0 over rows 1-4, row 1 over rows 2-4, row 2 over rows 3-4.
  TypeCell(g, 0, kName, u"Top");
  TypeCell(g, 1, kName, u"Middle");
  TypeCell(g, 2, kName, u"Inner");
  TypeCell(g, 3, kName, u"Deep");
  TypeCell(g, 3, kDuration, u"2d");
  TypeCell(g, 4, kName, u"Deeper");
  for (int32_t r = 1; r <= 4; ++r) PressKeyOnRow(g, r, ui::GanttViewKey::Indent);
  for (int32_t r = 2; r <= 4; ++r) PressKeyOnRow(g, r, ui::GanttViewKey::Indent);
  for (int32_t r = 3; r <= 4; ++r) PressKeyOnRow(g, r, ui::GanttViewKey::Indent);
  prj::GanttControlTask* deep = TaskOfRow(g, 3);
  ASSERT_EQ(deep->OutlineLevel(), 4);
  v.SetFocusedCell(3, kName);
  prj::GanttControlAddTaskToTimelineCommand(&g).Execute();
  ASSERT_TRUE(deep->DisplayOnTimeline());
  // Collapse all three summaries, innermost first, so each stays reachable.
  for (int32_t r : {2, 1, 0}) {
    v.SetFocusedCell(r, kName);
    prj::GanttControlSheetCollapseItemCommand(&g.ViewChart()).Execute();
  }
  ASSERT_EQ(g.ViewChart().VisibleItemCount(), 1);
  v.SetFirstVisibleDate(deep->Start() + 200);

  form.ActionTimeline.Execute();
  form.ActionOnlyShowExplicitlyAddedTasks.Execute();
  ASSERT_EQ(g.ViewTimeline().Tasks().size(), 1u);
  g.ViewTimeline().SelectItem(0);
  prj::GanttControlGoToTaskCommand(&g).Execute();
  EXPECT_TRUE(g.ViewChart().Active());
  EXPECT_EQ(g.ViewChart().VisibleItemCount(), 5);
  EXPECT_EQ(g.ViewChart().FocusedDataItem(), deep);
  EXPECT_EQ(v.FocusedRow(), 3);
  EXPECT_EQ(v.FirstVisibleDate(), deep->Start());
  // One undo takes the expansions and the switch back.
  form.ActionUndo.Execute();
  EXPECT_TRUE(g.ViewTimeline().Active());
  EXPECT_TRUE(dialogs.Requests.empty());
}

TEST(ProjectPlanningView, InsertColumnChoosesFromADropDownListAtTheColumn) {
  test::MessageDialogRecorder dialogs;
  FormGantt form;
  form.SetSize(1400, 760);
  GanttControl& g = form.Gantt();
  ui::GanttView& v = g.Widget();
  v.SetSheetWidth(900);
  const size_t shown = v.Columns().size();
  GanttSheetView& sheet = g.ViewChart();
  prj::GanttControlViewSheetHideColumnCommand(&sheet, sheet.Column(kFinish)).Execute();
  prj::GanttControlViewSheetHideColumnCommand(&sheet, sheet.Column(kStart)).Execute();
  ASSERT_EQ(v.Columns().size(), shown - 2);
  // The header menu's item opens the list over the header just right of "ID".
  form.BuildHeaderPopupMenu(kId);
  int item = -1;
  for (int i = 0; i < form.HeaderPopupMenu->Count(); ++i)
    if (form.HeaderPopupMenu->ItemCaption(i) == u"Insert Column") item = i;
  ASSERT_GE(item, 0);
  form.HeaderPopupMenu->ClickItem(item);
  ASSERT_TRUE(form.HeaderInsertList);
  ui::ComboBox& list = *form.HeaderInsertList;
  EXPECT_TRUE(list.Visible());
  const ui::Rect id = v.CellRect(0, kId);
  EXPECT_EQ(list.Bounds().Left, id.Left + id.Width);
  ASSERT_EQ(list.Count(), 2);  // the hidden columns in column order
  EXPECT_EQ(list.ItemCaption(0), u"Start");
  EXPECT_EQ(list.ItemCaption(1), u"Finish");
  // Choosing "Finish" shows it directly after "ID" and closes the list.
  list.SetItemIndex(1);
  list.OnChange();
  EXPECT_FALSE(list.Visible());
  ASSERT_EQ(v.Columns().size(), shown - 1);
  EXPECT_EQ(v.Columns()[1].Caption, u"Finish");
  EXPECT_EQ(v.Columns()[2].Caption, u"Task Mode");
  // Showing and moving are one step.
  form.ActionUndo.Execute();
  ASSERT_EQ(v.Columns().size(), shown - 2);
  EXPECT_EQ(v.Columns()[1].Caption, u"Task Mode");
  form.ActionRedo.Execute();
  EXPECT_EQ(v.Columns()[1].Caption, u"Finish");
  EXPECT_TRUE(dialogs.Requests.empty());
}

TEST(ProjectPlanningView, TheColumnHeaderMenuHidesAndInsertsColumns) {
  test::MessageDialogRecorder dialogs;
  FormGantt form;
  form.SetSize(1400, 760);
  GanttControl& g = form.Gantt();
  ui::GanttView& v = g.Widget();
  v.SetSheetWidth(900);
  const size_t shown = v.Columns().size();
  // Hide "Start" from its header's menu.
  const ui::Rect start = v.CellRect(0, kStart);
  ASSERT_EQ(v.HeaderColumnAt(start.Left + 3, 5), int(kStart));
  form.BuildHeaderPopupMenu(kStart);
  ASSERT_TRUE(form.HeaderPopupMenu);
  EXPECT_EQ(form.HeaderPopupMenu->ItemCaption(0), u"Best Fit");
  EXPECT_EQ(form.HeaderPopupMenu->ItemCaption(1), u"Best Fit (all columns)");
  EXPECT_EQ(form.HeaderPopupMenu->ItemCaption(2), u"Rename Column");
  EXPECT_EQ(form.HeaderPopupMenu->ItemCaption(3), u"Word Wrap");
  EXPECT_EQ(form.HeaderPopupMenu->ItemCaption(4), u"Hide Column");
  form.HeaderPopupMenu->ClickItem(4);
  ASSERT_EQ(v.Columns().size(), shown - 1);
  EXPECT_EQ(v.Columns()[kStart].Caption, u"Finish");
  form.ActionUndo.Execute();
  EXPECT_EQ(v.Columns()[kStart].Caption, u"Start");
  // Rename through the editor over the header, which holds the caption selected; Esc
  // leaves the caption and the history alone, Enter renames in one undoable step.
  const int32_t entries = g.History().CurrentIndex();
  form.BuildHeaderPopupMenu(kStart);
  form.HeaderPopupMenu->ClickItem(2);
  ASSERT_EQ(v.HeaderEditColumn(), int(kStart));
  EXPECT_EQ(v.EditorText(), u"Start");
  v.UserType(u"Begins");
  v.UserKey(ui::GanttViewKey::Escape);
  EXPECT_EQ(v.HeaderEditColumn(), -1);
  EXPECT_EQ(v.Columns()[kStart].Caption, u"Start");
  EXPECT_EQ(g.History().CurrentIndex(), entries);
  form.BuildHeaderPopupMenu(kStart);
  form.HeaderPopupMenu->ClickItem(2);
  v.UserType(u"Begins");  // replaces the selected caption
  v.UserKey(ui::GanttViewKey::Enter);
  EXPECT_FALSE(v.Editing());
  EXPECT_EQ(v.Columns()[kStart].Caption, u"Begins");
  EXPECT_EQ(v.FocusedRow(), 0);  // Enter in the header editor does not move the focus
  form.ActionUndo.Execute();
  EXPECT_EQ(v.Columns()[kStart].Caption, u"Start");
  // Word wrap from the menu: a long name wraps and its row grows; the rows below follow;
  // undo gives the row its one line back.
  const String longName =
      u"A task name far longer than the column is wide, so that it wraps onto lines";
  TypeCell(g, 0, kName, longName);
  TypeCell(g, 1, kName, u"Short");
  prj::GanttControlSheetColumn* name = g.ViewChart().Column(kName);
  form.BuildHeaderPopupMenu(kName);
  ASSERT_EQ(form.HeaderPopupMenu->ItemCaption(3), u"Word Wrap");
  form.HeaderPopupMenu->ClickItem(3);
  EXPECT_TRUE(name->WordWrap());
  EXPECT_TRUE(v.Columns()[kName].WordWrap);
  EXPECT_GT(v.RowHeight(0), 2 * ui::GanttView::kRowHeight);
  EXPECT_EQ(v.RowHeight(1), ui::GanttView::kRowHeight);
  EXPECT_EQ(v.RowTop(1), v.RowTop(0) + v.RowHeight(0));
  EXPECT_EQ(v.CellRect(0, kStart).Height, v.RowHeight(0));
  form.BuildHeaderPopupMenu(kName);
  EXPECT_EQ(form.HeaderPopupMenu->ItemCaption(3), u"\u2713 Word Wrap");
  form.ActionUndo.Execute();
  EXPECT_FALSE(name->WordWrap());
  EXPECT_EQ(v.RowHeight(0), ui::GanttView::kRowHeight);
  form.ActionRedo.Execute();
  EXPECT_GT(v.RowHeight(0), 2 * ui::GanttView::kRowHeight);
  {
    // The name's further lines are painted inside the grown row.
    const ui::Snapshot shot = v.Grab();
    EXPECT_TRUE(shot.SavePng(core::U16(QV_PROJECT_SHOT_DIR "/word_wrap.png")));
    const ui::Rect cell = v.CellRect(0, kName);
    int dark = 0;
    for (int y = cell.Top + ui::GanttView::kRowHeight; y < cell.Top + cell.Height - 2; ++y)
      for (int x = cell.Left + 2; x < cell.Left + cell.Width - 2; ++x)
        if ((shot.Pixel(x, y) & 0xFF) < 0x80) ++dark;
    EXPECT_GT(dark, 20);
  }
  // Without auto height a column allowed to wrap still wraps, within one row height.
  g.ViewChart().Options().CellAutoHeight = false;
  name->SetAllowWordWrap(core::DefaultBoolean::bTrue);
  g.ViewChart().ColumnsChanged();
  EXPECT_EQ(v.RowHeight(0), ui::GanttView::kRowHeight);
  g.ViewChart().Options().CellAutoHeight = true;
  g.ViewChart().ColumnsChanged();
  form.ActionUndo.Execute();
  // Column details: Start unticked and Task Name widened, as one step.
  {
    ScriptedGanttDialogs scripted([&](ui::Form& f) {
      auto& d = dynamic_cast<FormColumnDetails&>(f);
      EXPECT_EQ(d.Columns.Cell(kStart, 0), u"Start");
      d.Columns.UserSetChecked(kStart, false);
      d.Columns.UserSelect(kName);
      d.Width.UserSetValue(333);
      return int(ui::ModalResult::OK);
    });
    form.BuildHeaderPopupMenu(kId);
    const int more = form.HeaderPopupMenu->Count() - 1;
    ASSERT_EQ(form.HeaderPopupMenu->ItemCaption(more), u"More...");
    form.HeaderPopupMenu->ClickItem(more);
    EXPECT_EQ(scripted.shown, 1);
    EXPECT_FALSE(g.ViewChart().Column(kStart)->Visible());
    EXPECT_EQ(g.ViewChart().Column(kName)->Width(), 333);
    g.History().Undo();
    EXPECT_TRUE(g.ViewChart().Column(kStart)->Visible());
    EXPECT_NE(g.ViewChart().Column(kName)->Width(), 333);
  }
  // Best fit: a long name widens Task Name.
  TypeCell(g, 0, kName, u"A task name far longer than the column is wide, to be fitted");
  form.BuildHeaderPopupMenu(kName);
  form.HeaderPopupMenu->ClickItem(0);
  EXPECT_GT(v.Columns()[kName].Width, 220);
  EXPECT_GE(v.Columns()[kName].Width,
            v.TextWidth(u"A task name far longer than the column is wide, to be fitted"));
  EXPECT_TRUE(dialogs.Requests.empty());
}

// Drags as the user makes them: a column's header edge, a column's header, the row
// header's edge and a row by its row header; each one undoable step.
TEST(ProjectPlanningView, ColumnsAndRowsAreDraggedInOneUndoableStepEach) {
  test::MessageDialogRecorder dialogs;
  FormGantt form;
  form.SetSize(1400, 760);
  GanttControl& g = form.Gantt();
  ui::GanttView& v = g.Widget();
  v.SetSheetWidth(600);
  GanttSheetView& sheet = g.ViewChart();
  for (int r = 0; r < 5; ++r) TypeCell(g, r, kName, String(1, char16_t(u'A' + r)));
  prj::GanttControlHistory& history = g.History();
  const auto drag = [&](int x0, int y0, int x1, int y1) {
    v.UserMouseDown(x0, y0);
    v.UserMouseMove((x0 + x1) / 2, (y0 + y1) / 2);
    v.UserMouseMove(x1, y1);
    v.UserMouseUp(x1, y1);
  };

  // The Duration column's right edge, 40 pixels to the right.
  int32_t entries = history.CurrentIndex();
  const ui::Rect duration = v.HeaderRect(kDuration);
  const int edge = duration.Left + duration.Width;
  v.UserMouseDown(edge - 1, 10);
  v.UserMouseMove(edge + 29, 10);
  EXPECT_EQ(v.Columns()[kDuration].Width, 110);  // it follows the pointer
  v.UserMouseUp(edge + 39, 10);
  EXPECT_EQ(sheet.Column(kDuration)->Width(), 120);
  EXPECT_EQ(v.Columns()[kDuration].Width, 120);
  EXPECT_EQ(history.CurrentIndex(), entries + 1);
  form.ActionUndo.Execute();
  EXPECT_EQ(v.Columns()[kDuration].Width, 80);
  // A column that may not be resized is not gripped.
  sheet.Column(kDuration)->SetAllowSize(core::DefaultBoolean::bFalse);
  drag(edge, 10, edge + 40, 10);
  EXPECT_EQ(v.Columns()[kDuration].Width, 80);
  EXPECT_EQ(history.CurrentIndex(), entries);
  sheet.Column(kDuration)->SetAllowSize(core::DefaultBoolean::bDefault);

  // Start's header dropped on the left half of Task Name: Start stands before it.
  const ui::Rect start = v.HeaderRect(kStart), name = v.HeaderRect(kName);
  drag(start.Left + start.Width / 2, 10, name.Left + 5, 10);
  EXPECT_EQ(v.Columns()[kName].Caption, u"Start");
  EXPECT_EQ(v.Columns()[kName + 1].Caption, u"Task Name");
  EXPECT_EQ(v.TreeColumn(), kName + 1);
  form.ActionUndo.Execute();
  EXPECT_EQ(v.Columns()[kName].Caption, u"Task Name");
  EXPECT_EQ(v.Columns()[kStart].Caption, u"Start");
  // A press on a header that does not move far is no drag.
  drag(start.Left + 10, 10, start.Left + 12, 10);
  EXPECT_EQ(history.CurrentIndex(), entries);

  // The row header's edge.
  const int header = v.RowHeaderWidth();
  ASSERT_GT(header, 0);
  drag(header, 10, header + 20, 10);
  EXPECT_EQ(sheet.RowHeaderWidth(), header + 20);
  EXPECT_EQ(v.RowHeaderWidth(), header + 20);
  EXPECT_EQ(v.HeaderRect(kId).Left, header + 20);
  form.ActionUndo.Execute();
  EXPECT_EQ(v.RowHeaderWidth(), header);

  // Row B by its row header onto the lower half of row E: B becomes the fifth task and
  // keeps the focus; one undo puts it back.
  const int x = v.RowHeaderWidth() / 2;
  drag(x, v.RowTop(1) + 5, x, v.RowTop(4) + v.RowHeight(4) - 3);
  EXPECT_EQ(TaskOfRow(g, 4)->Name(), u"B");
  EXPECT_EQ(TaskOfRow(g, 1)->Name(), u"C");
  EXPECT_EQ(v.FocusedRow(), 4);
  form.ActionUndo.Execute();
  EXPECT_EQ(TaskOfRow(g, 1)->Name(), u"B");
  EXPECT_EQ(TaskOfRow(g, 4)->Name(), u"E");
  EXPECT_EQ(history.CurrentIndex(), entries);
  // A read-only sheet drags no rows.
  g.ApplyReadOnly(true);
  drag(x, v.RowTop(1) + 5, x, v.RowTop(4) + 15);
  EXPECT_EQ(TaskOfRow(g, 1)->Name(), u"B");
  g.ApplyReadOnly(false);
  // The resource sheet's rows are dragged the same way.
  form.ActionResourceSheet.Execute();
  for (int r = 0; r < 3; ++r) TypeCell(g, r, 0, String(1, char16_t(u'X' + r)));
  prj::GanttControlSheetCustomDataProvider* resources = g.ViewResourceSheet().DataProvider();
  const auto resourceName = [&](int32_t row) {
    return static_cast<prj::GanttControlResource*>(resources->GetItem(row))->Name();
  };
  drag(x, v.RowTop(0) + 5, x, v.RowTop(2) + v.RowHeight(2) - 3);
  EXPECT_EQ(resourceName(0), u"Y");
  EXPECT_EQ(resourceName(2), u"X");
  form.ActionUndo.Execute();
  EXPECT_EQ(resourceName(0), u"X");
  EXPECT_TRUE(dialogs.Requests.empty());
}

// The sheet scrolls by columns: the focus and the rename editor bring a column into view,
// and undoing a hide puts the first visible column back.
TEST(ProjectPlanningView, TheSheetScrollsSidewaysByColumns) {
  test::MessageDialogRecorder dialogs;
  FormGantt form;
  form.SetSize(1400, 760);
  GanttControl& g = form.Gantt();
  ui::GanttView& v = g.Widget();
  GanttSheetView& sheet = g.ViewChart();
  v.SetSheetWidth(400);
  EXPECT_EQ(v.LeftColumn(), 0);
  v.SetFocusedCell(0, kResources);
  ASSERT_GT(v.LeftColumn(), 0);
  EXPECT_EQ(sheet.FirstVisibleColumnIndex(), v.LeftColumn());
  const ui::Rect cell = v.CellRect(0, kResources);
  EXPECT_GE(cell.Left, v.RowHeaderWidth());
  EXPECT_LE(cell.Left + cell.Width, v.SheetWidth());
  // The columns scrolled off do not answer a click.
  int32_t row;
  int column;
  ASSERT_TRUE(v.CellAt(v.RowHeaderWidth() + 2, v.RowTop(0) + 5, row, column));
  EXPECT_EQ(column, v.LeftColumn());
  // Hiding a column records the first visible column; undo restores it with the column.
  const int left = v.LeftColumn();
  prj::GanttControlViewSheetHideColumnCommand(&sheet, sheet.Column(kPredecessors)).Execute();
  sheet.SetFirstVisibleColumnIndex(0);
  v.UserKey(ui::GanttViewKey::Undo);
  EXPECT_TRUE(sheet.Column(kPredecessors)->Visible());
  EXPECT_EQ(v.LeftColumn(), left);
  // Renaming ID, scrolled off, brings it back into view with its editor.
  prj::GanttControlViewSheetRenameColumnCommand(&sheet, sheet.Column(kId)).Execute();
  EXPECT_EQ(v.LeftColumn(), 0);
  EXPECT_EQ(v.HeaderEditColumn(), int(kId));
  v.UserKey(ui::GanttViewKey::Escape);
  // Each view keeps its own scroll position.
  v.SetFocusedCell(0, kResources);
  const int chartLeft = v.LeftColumn();
  form.ActionResourceSheet.Execute();
  EXPECT_EQ(v.LeftColumn(), 0);
  form.ActionGanttChart.Execute();
  EXPECT_EQ(v.LeftColumn(), chartLeft);
  EXPECT_TRUE(dialogs.Requests.empty());
}

TEST(ProjectPlanningView, ColumnDetailsReordersColumnsInTheSameStepAsItsOtherChanges) {
  test::MessageDialogRecorder dialogs;
  FormGantt form;
  form.SetSize(1400, 760);
  GanttControl& g = form.Gantt();
  ui::GanttView& v = g.Widget();
  v.SetSheetWidth(900);
  prj::GanttControlSheetController& sheet = g.ViewChart();
  const int32_t startWidth = sheet.Column(kStart)->Width();
  const int32_t entries = g.History().CurrentIndex();
  ScriptedGanttDialogs scripted([&](ui::Form& f) {
    auto& d = dynamic_cast<FormColumnDetails&>(f);
    d.Columns.UserSelect(0);
    EXPECT_FALSE(d.BtnMoveUp.Enabled());
    d.Columns.UserSelect(d.Columns.Count() - 1);
    EXPECT_FALSE(d.BtnMoveDown.Enabled());
    // Start up above Task Name and widened; Finish unticked, then moved below Predecessors.
    d.Columns.UserSelect(kStart);
    d.BtnMoveUp.Click();
    d.BtnMoveUp.Click();
    EXPECT_EQ(d.Columns.ItemIndex(), int(kName));
    EXPECT_EQ(d.Columns.Cell(kName, 0), u"Start");
    d.Width.UserSetValue(startWidth + 40);
    d.Columns.UserSetChecked(kFinish, false);
    d.Columns.UserSelect(kFinish);
    d.BtnMoveDown.Click();
    EXPECT_EQ(d.Columns.Cell(kPredecessors, 0), u"Finish");
    EXPECT_FALSE(d.Columns.Checked(kPredecessors));
    EXPECT_TRUE(d.Columns.Checked(kFinish));
    return int(ui::ModalResult::OK);
  });
  form.BuildHeaderPopupMenu(kId);
  form.HeaderPopupMenu->ClickItem(form.HeaderPopupMenu->Count() - 1);
  ASSERT_EQ(scripted.shown, 1);
  const std::vector<StringView> moved = {u"ID",       u"Task Mode",    u"Start", u"Task Name",
                                         u"Duration", u"Predecessors", u"Finish"};
  for (size_t i = 0; i < moved.size(); ++i)
    EXPECT_EQ(sheet.Column(int32_t(i))->Caption(), moved[i]);
  EXPECT_EQ(sheet.Column(kName)->Width(), startWidth + 40);
  EXPECT_FALSE(sheet.Column(kFinish + 1)->Visible());
  EXPECT_EQ(v.Columns()[kName].Caption, u"Start");
  EXPECT_EQ(v.Columns()[kFinish].Caption, u"Predecessors");
  EXPECT_EQ(g.History().CurrentIndex(), entries + 1);
  // One undo gives back order, visibility and width; redo does it all again.
  g.History().Undo();
  EXPECT_EQ(sheet.Column(kStart)->Caption(), u"Start");
  EXPECT_EQ(sheet.Column(kStart)->Width(), startWidth);
  EXPECT_EQ(sheet.Column(kFinish)->Caption(), u"Finish");
  EXPECT_TRUE(sheet.Column(kFinish)->Visible());
  EXPECT_EQ(v.Columns()[kStart].Caption, u"Start");
  g.History().Redo();
  EXPECT_EQ(v.Columns()[kName].Caption, u"Start");
  EXPECT_FALSE(sheet.Column(kFinish + 1)->Visible());
  EXPECT_TRUE(dialogs.Requests.empty());
}

TEST(ProjectPlanningView, TheFourteenMenuImagesAreDrawnOnceEach) {
  EXPECT_STREQ(GanttMenuImageName(prj::GanttControlMenuImage::TaskRecurring), "TASKRECURRING");
  EXPECT_STREQ(GanttMenuImageName(prj::GanttControlMenuImage::MenuWordWrap), "MENUWORDWRAP");
  for (int n = 0; n < kGanttMenuImageCount; ++n) {
    const auto image = static_cast<prj::GanttControlMenuImage>(n);
    const platform::imaging::Bitmap& b = GanttMenuImage(image);
    ASSERT_EQ(b.Width(), 16) << GanttMenuImageName(image);
    int opaque = 0;
    for (int32_t y = 0; y < 16; ++y)
      for (int32_t x = 0; x < 16; ++x) opaque += (b.Pixel(x, y) >> 24) > 128 ? 1 : 0;
    EXPECT_GT(opaque, 12) << GanttMenuImageName(image);
    EXPECT_EQ(&GanttMenuImage(image), &b);  // kept, not drawn again
  }
  EXPECT_TRUE(GanttMenuImage(prj::GanttControlMenuImage::None).Empty());
  EXPECT_EQ(GanttMenuImages().Count(), kGanttMenuImageCount);
  EXPECT_EQ(prj::GanttControlScrollToTaskCommand(nullptr).GetMenuImage(),
            prj::GanttControlMenuImage::MenuScrollToTask);

  // Without the SVG library the images are blank, and the missing library is reported once.
  const auto opaqueOf = [](prj::GanttControlMenuImage image) {
    const platform::imaging::Bitmap& b = GanttMenuImage(image);
    int opaque = 0;
    for (int32_t y = 0; y < b.Height(); ++y)
      for (int32_t x = 0; x < b.Width(); ++x) opaque += (b.Pixel(x, y) >> 24) > 128 ? 1 : 0;
    return opaque;
  };
  int faults = 0;
  const platform::threading::ScopedFaultHandler count(
      [&faults](const void*, std::exception_ptr) { ++faults; });
  {
    const platform::graphics::ScopedSvgLibraryMissing missing;
    for (int n = 0; n < kGanttMenuImageCount; ++n) {
      const auto image = static_cast<prj::GanttControlMenuImage>(n);
      EXPECT_EQ(GanttMenuImage(image).Width(), 16);
      EXPECT_EQ(opaqueOf(image), 0) << n;
    }
  }
  EXPECT_EQ(faults, 1);
  EXPECT_GT(opaqueOf(prj::GanttControlMenuImage::MenuWordWrap), 12);
}

// A plan as MS Project writes it: the project's own task, a group of two linked tasks with
// a resource each (Bob at half time), a last task after them; the working day 9:00-17:00,
// a holiday on Wednesday the 13th, Ann on a calendar of her own based on Standard.
constexpr std::string_view kPlanXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Project xmlns="http://schemas.microsoft.com/project">
  <SaveVersion>14</SaveVersion>
  <Name>Plan.xml</Name>
  <ScheduleFromStart>1</ScheduleFromStart>
  <StartDate>2027-01-04T09:00:00</StartDate>
  <FinishDate>2027-01-08T17:00:00</FinishDate>
  <CalendarUID>1</CalendarUID>
  <NewTasksAreManual>0</NewTasksAreManual>
  <Calendars>
    <Calendar>
      <UID>1</UID><Name>Standard</Name><IsBaseCalendar>1</IsBaseCalendar>
      <BaseCalendarUID>-1</BaseCalendarUID>
      <WeekDays>
        <WeekDay><DayType>1</DayType><DayWorking>0</DayWorking></WeekDay>
        <WeekDay><DayType>2</DayType><DayWorking>1</DayWorking><WorkingTimes><WorkingTime><FromTime>09:00:00</FromTime><ToTime>17:00:00</ToTime></WorkingTime></WorkingTimes></WeekDay>
        <WeekDay><DayType>3</DayType><DayWorking>1</DayWorking><WorkingTimes><WorkingTime><FromTime>09:00:00</FromTime><ToTime>17:00:00</ToTime></WorkingTime></WorkingTimes></WeekDay>
        <WeekDay><DayType>4</DayType><DayWorking>1</DayWorking><WorkingTimes><WorkingTime><FromTime>09:00:00</FromTime><ToTime>17:00:00</ToTime></WorkingTime></WorkingTimes></WeekDay>
        <WeekDay><DayType>5</DayType><DayWorking>1</DayWorking><WorkingTimes><WorkingTime><FromTime>09:00:00</FromTime><ToTime>17:00:00</ToTime></WorkingTime></WorkingTimes></WeekDay>
        <WeekDay><DayType>6</DayType><DayWorking>1</DayWorking><WorkingTimes><WorkingTime><FromTime>09:00:00</FromTime><ToTime>17:00:00</ToTime></WorkingTime></WorkingTimes></WeekDay>
        <WeekDay><DayType>7</DayType><DayWorking>0</DayWorking></WeekDay>
      </WeekDays>
      <Exceptions>
        <Exception><EnteredByOccurrences>0</EnteredByOccurrences>
          <TimePeriod><FromDate>2027-01-13T00:00:00</FromDate><ToDate>2027-01-13T23:59:00</ToDate></TimePeriod>
          <Occurrences>1</Occurrences><Name>Holiday</Name><Type>1</Type><DayWorking>0</DayWorking></Exception>
      </Exceptions>
    </Calendar>
    <Calendar><UID>2</UID><Name>Ann</Name><IsBaseCalendar>0</IsBaseCalendar><BaseCalendarUID>1</BaseCalendarUID></Calendar>
  </Calendars>
  <Tasks>
    <Task><UID>0</UID><ID>0</ID><Name>Plan</Name><Type>1</Type><WBS>0</WBS><OutlineNumber>0</OutlineNumber><OutlineLevel>0</OutlineLevel>
      <Start>2027-01-04T09:00:00</Start><Finish>2027-01-08T17:00:00</Finish><Duration>PT40H0M0S</Duration><DurationFormat>7</DurationFormat>
      <Work>PT24H0M0S</Work><Summary>1</Summary><ConstraintType>0</ConstraintType></Task>
    <Task><UID>1</UID><ID>1</ID><Name>Build</Name><Type>1</Type><WBS>1</WBS><OutlineNumber>1</OutlineNumber><OutlineLevel>1</OutlineLevel>
      <Start>2027-01-04T09:00:00</Start><Finish>2027-01-07T17:00:00</Finish><Duration>PT32H0M0S</Duration><DurationFormat>7</DurationFormat>
      <Work>PT24H0M0S</Work><Summary>1</Summary><ConstraintType>0</ConstraintType></Task>
    <Task><UID>2</UID><ID>2</ID><Name>Design</Name><Type>0</Type><WBS>1.1</WBS><OutlineNumber>1.1</OutlineNumber><OutlineLevel>2</OutlineLevel>
      <Start>2027-01-04T09:00:00</Start><Finish>2027-01-05T17:00:00</Finish><Duration>PT16H0M0S</Duration><DurationFormat>7</DurationFormat>
      <Work>PT16H0M0S</Work><RegularWork>PT16H0M0S</RegularWork><RemainingWork>PT16H0M0S</RemainingWork>
      <Summary>0</Summary><ConstraintType>0</ConstraintType></Task>
    <Task><UID>3</UID><ID>3</ID><Name>Code</Name><Type>0</Type><WBS>1.2</WBS><OutlineNumber>1.2</OutlineNumber><OutlineLevel>2</OutlineLevel>
      <Start>2027-01-06T09:00:00</Start><Finish>2027-01-07T17:00:00</Finish><Duration>PT16H0M0S</Duration><DurationFormat>7</DurationFormat>
      <Work>PT8H0M0S</Work><Summary>0</Summary><ConstraintType>0</ConstraintType>
      <PredecessorLink><PredecessorUID>2</PredecessorUID><Type>1</Type></PredecessorLink></Task>
    <Task><UID>4</UID><ID>4</ID><Name>Ship</Name><Type>0</Type><WBS>2</WBS><OutlineNumber>2</OutlineNumber><OutlineLevel>1</OutlineLevel>
      <Start>2027-01-08T09:00:00</Start><Finish>2027-01-08T17:00:00</Finish><Duration>PT8H0M0S</Duration><DurationFormat>7</DurationFormat>
      <Summary>0</Summary><ConstraintType>0</ConstraintType>
      <PredecessorLink><PredecessorUID>3</PredecessorUID><Type>1</Type></PredecessorLink></Task>
  </Tasks>
  <Resources>
    <Resource><UID>1</UID><ID>1</ID><Name>Ann</Name><Type>1</Type><CalendarUID>2</CalendarUID></Resource>
    <Resource><UID>2</UID><ID>2</ID><Name>Bob</Name><Type>1</Type><CalendarUID>1</CalendarUID></Resource>
  </Resources>
  <Assignments>
    <Assignment><UID>1</UID><TaskUID>2</TaskUID><ResourceUID>1</ResourceUID>
      <Finish>2027-01-05T17:00:00</Finish><Start>2027-01-04T09:00:00</Start><Units>1</Units><Work>PT16H0M0S</Work>
      <RegularWork>PT16H0M0S</RegularWork><RemainingWork>PT16H0M0S</RemainingWork></Assignment>
    <Assignment><UID>2</UID><TaskUID>3</TaskUID><ResourceUID>2</ResourceUID>
      <Finish>2027-01-07T17:00:00</Finish><Start>2027-01-06T09:00:00</Start><Units>0.5</Units><Work>PT8H0M0S</Work></Assignment>
  </Assignments>
</Project>
)";

String CellText(ui::GanttView& v, int32_t row, int column) {
  ui::GanttViewRow data;
  v.RowData(row, data);
  return size_t(column) < data.Cells.size() ? data.Cells[size_t(column)] : String();
}

int64_t Seconds(const String& duration) {
  return prj::GanttControlDuration(duration).TotalSeconds();
}

// What a saved plan says of itself, read back: the project's finish is its latest task's,
// every assignment runs with its task and does the task's work in its share of the units,
// and a summary's work is its subtasks'.
void ExpectThePlanAgreesWithItself(prj::GanttControlDataModel& m) {
  double latest = 0;
  for (int32_t i = 0; i < m.Tasks()->Count(); ++i)
    latest = std::max(latest, m.Tasks()->GetItem(i)->Finish());
  EXPECT_NEAR(m.Properties()->ProjectFinish(), latest, 1e-6);
  EXPECT_NEAR(m.Tasks()->GetItem(0)->Finish(), latest, 1e-6);
  for (int32_t i = 0; i < m.Assignments()->Count(); ++i) {
    const prj::GanttControlAssignment* a = m.Assignments()->GetItem(i);
    const prj::GanttControlTask* t = m.Tasks()->GetItemByUID(a->TaskUID());
    ASSERT_NE(t, nullptr);
    SCOPED_TRACE(core::U8(t->Name()));
    EXPECT_NEAR(a->Start(), t->Start(), 1e-6);
    EXPECT_NEAR(a->Finish(), t->Finish(), 1e-6);
    EXPECT_EQ(Seconds(a->Work()), std::llround(Seconds(t->Duration()) * a->Units()));
    EXPECT_EQ(Seconds(t->Work()), Seconds(a->Work()));  // one resource a task
  }
}

// Read, saved unchanged, then rescheduled (a duration made longer, a task inserted) and
// saved: each file agrees with its own schedule, checked by the engine and by xmllint.
TEST(ProjectPlanEdits, ASavedPlanSaysWhatItsScheduleSays) {
  test::MessageDialogRecorder dialogs;
  qv::test::TempDir dir;
  const std::string xmllint = qv::test::FindProgram("xmllint");
  const auto valid = [&](const String& file) {
    if (xmllint.empty()) return;
    std::string output;
    EXPECT_EQ(qv::test::RunProgram({xmllint, "--noout", core::U8(file)}, output), 0) << output;
  };
  FormGantt form;
  form.LoadFile(dir.Write(u"plan.xml", kPlanXml));
  GanttControl& g = form.Gantt();
  ASSERT_EQ(g.DataModel().Tasks()->Count(), 5);

  // Saved as read: the same values come back.
  const String asRead = dir.File(u"as-read.xml");
  ASSERT_TRUE(form.WriteProject(asRead));
  valid(asRead);
  const std::vector<uint8_t> asReadBytes = core::ReadFileBytes(asRead);
  const std::string asReadText(asReadBytes.begin(), asReadBytes.end());
  for (const char* element :
       {"<FinishDate>2027-01-08T17:00:00</FinishDate>", "<OutlineNumber>1.2</OutlineNumber>",
        "<WBS>1.2</WBS>", "<Work>PT8H0M0S</Work>", "<RemainingWork>PT16H0M0S</RemainingWork>"})
    EXPECT_NE(asReadText.find(element), std::string::npos) << element;
  {
    FormGantt back;
    back.LoadFile(asRead);
    ExpectThePlanAgreesWithItself(back.Gantt().DataModel());
  }

  // Design takes 3 days: Code and Ship move a day on, and the plan ends on Monday the 11th.
  TypeCell(g, 1, kDuration, u"3d");
  ASSERT_NEAR(TaskOfRow(g, 3)->Finish(), core::EncodeDate(2027, 1, 11) + 17.0 / 24, 1e-6);
  // A task inserted before Ship (in the group above it).
  PressKeyOnRow(g, 3, ui::GanttViewKey::Insert);
  TypeCell(g, 3, kName, u"Test");
  TypeCell(g, 3, kDuration, u"1d");
  ASSERT_TRUE(dialogs.Requests.empty()) << core::U8(dialogs.Requests.front().message);
  const String saved = dir.File(u"rescheduled.xml");
  ASSERT_TRUE(form.WriteProject(saved));
  valid(saved);

  FormGantt back;
  back.LoadFile(saved);
  prj::GanttControlDataModel& m = back.Gantt().DataModel();
  ASSERT_EQ(m.Tasks()->Count(), 6);
  ExpectThePlanAgreesWithItself(m);
  const struct {
    const char16_t* name;
    const char16_t* outline;
    bool summary;
    int64_t workHours;
  } tasks[] = {
      {u"Plan", u"0", true, 32},   {u"Build", u"1", true, 32},   {u"Design", u"1.1", false, 24},
      {u"Code", u"1.2", false, 8}, {u"Test", u"1.3", false, -1}, {u"Ship", u"2", false, -1},
  };
  for (int32_t i = 0; i < 6; ++i) {
    const prj::GanttControlTask* t = m.Tasks()->GetItem(i);
    const auto& c = tasks[i];
    SCOPED_TRACE(core::U8(c.name));
    EXPECT_EQ(t->Name(), c.name);
    EXPECT_EQ(t->OutlineNumber(), c.outline);
    EXPECT_EQ(t->WBS(), c.outline);
    EXPECT_TRUE(t->IsValueAssigned(prj::GanttTaskAssignedValue::Summary));
    EXPECT_EQ(t->Summary(), c.summary);
    EXPECT_TRUE(t->IsValueAssigned(prj::GanttTaskAssignedValue::ConstraintType));
    if (c.workHours >= 0) EXPECT_EQ(Seconds(t->Work()), c.workHours * 3600);
  }
  // Design's 24 hours on three days, all of them regular and still to do; Code's half-time
  // assignment: 8 hours of its 16.
  EXPECT_EQ(Seconds(m.Assignments()->GetItem(0)->Work()), 24 * 3600);
  EXPECT_EQ(Seconds(m.Assignments()->GetItem(0)->RegularWork()), 24 * 3600);
  EXPECT_EQ(Seconds(m.Assignments()->GetItem(0)->RemainingWork()), 24 * 3600);
  EXPECT_EQ(Seconds(m.Tasks()->GetItem(2)->RegularWork()), 24 * 3600);
  EXPECT_FALSE(m.Tasks()->GetItem(3)->IsValueAssigned(prj::GanttTaskAssignedValue::RemainingWork));
  EXPECT_EQ(Seconds(m.Assignments()->GetItem(1)->Work()), 8 * 3600);
}

// A cell edit that cannot be taken is refused with the message Task Information gives for
// it, and the cell keeps its value.
TEST(ProjectPlanEdits, AnEditThatCannotBeTakenIsRefusedWithItsMessage) {
  test::MessageDialogRecorder dialogs;
  qv::test::TempDir dir;
  FormGantt form;
  form.LoadFile(dir.Write(u"plan.xml", kPlanXml));
  GanttControl& g = form.Gantt();
  ui::GanttView& v = g.Widget();
  const struct {
    int32_t row;
    int column;
    const char16_t* typed;
    const char16_t* message;  // part of it
  } cases[] = {
      {1, kDuration, u"abc", u"'abc' is invalid duration"},
      {2, kDuration, u"3 parsecs", u"'3 parsecs' is invalid duration"},
      {1, kPredecessors, u"4", u"already linked through another task chain"},
      {1, kPredecessors, u"3", u"already linked to each other"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::U8(c.typed));
    dialogs.Requests.clear();
    const std::string before = core::U8(CellText(v, c.row, c.column));
    const double finish = TaskOfRow(g, 3)->Finish();
    const int32_t entries = g.History().CurrentIndex();
    TypeCell(g, c.row, c.column, c.typed);
    ASSERT_EQ(dialogs.Requests.size(), 1u);
    EXPECT_NE(dialogs.Requests[0].message.find(c.message), String::npos)
        << core::U8(dialogs.Requests[0].message);
    EXPECT_EQ(core::U8(CellText(v, c.row, c.column)), before);
    EXPECT_EQ(TaskOfRow(g, 3)->Finish(), finish);  // nothing moved
    EXPECT_EQ(g.History().CurrentIndex(), entries);
  }
  // A duration that reads is still taken.
  TypeCell(g, 1, kDuration, u"3d");
  EXPECT_EQ(TaskOfRow(g, 1)->Duration(), u"PT24H0M0S");
}

// The chart shades a holiday as it shades a weekend.
TEST(ProjectPlanEdits, AHolidayIsShadedAsWeekendsAre) {
  test::MessageDialogRecorder dialogs;
  qv::test::TempDir dir;
  FormGantt form;
  form.LoadFile(dir.Write(u"plan.xml", kPlanXml));
  ui::GanttView& v = form.Gantt().Widget();
  ASSERT_TRUE(v.IsNonWorkingDay);
  for (const auto& [day, shaded] :
       {std::pair{12, false}, std::pair{13, true}, std::pair{14, false}, std::pair{16, true}})
    EXPECT_EQ(v.IsNonWorkingDay(core::EncodeDate(2027, 1, day)), shaded) << day;
}

// The Base Calendar column names a resource's base calendar, not the resource's own.
TEST(ProjectPlanEdits, TheResourceSheetShowsTheBaseCalendar) {
  test::MessageDialogRecorder dialogs;
  qv::test::TempDir dir;
  FormGantt form;
  form.LoadFile(dir.Write(u"plan.xml", kPlanXml));
  form.ActionResourceSheet.Execute();
  GanttControl& g = form.Gantt();
  ui::GanttView& v = g.Widget();
  int base = -1;
  for (size_t i = 0; i < v.Columns().size(); ++i)
    if (v.Columns()[i].Caption == u"Base Calendar") base = int(i);
  ASSERT_GE(base, 0);
  EXPECT_EQ(CellText(v, 0, base), u"Standard");  // Ann, on her own calendar based on Standard
  EXPECT_EQ(CellText(v, 1, base), u"Standard");  // Bob, on Standard itself
}

}  // namespace
}  // namespace qv::apps::project
