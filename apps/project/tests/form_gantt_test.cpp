// The Project window's document operations: open, save, the failures of both and
// read-only mode, with dialogs answered by the test.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <deque>
#include <functional>
#include <string>

#include "apps/project/form_gantt.h"
#include "apps/project/gantt_control.h"
#include "apps/project/tests/form_gantt_test_support.h"
#include "core/file_utils.h"
#include "platform/ui/application.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/message_dialog.h"
#include "project/model/data_model.h"
#include "project/model/history.h"
#include "project/model/tasks.h"
#include "tests/support/ribbon_look.h"
#include "tests/support/temp_dir.h"

namespace qv::apps::project {
namespace {

namespace ui = platform::ui;
using core::String;

String FixturePath(const char* name) {
  return core::U16(std::string(QV_PROJECT_FIXTURES) + "/" + name);
}

int32_t TaskCount(FormGantt& form) {
  return form.Gantt().DataModel().Tasks()->Count();
}

TEST(FormGanttDocument, AnMsProject2007PlanIsAutoScheduledInAColumnThatFitsItsText) {
  test::MessageDialogRecorder dialogs;
  qv::test::TempDir dir;
  const String plan = dir.File(u"plan.xml");
  core::WriteFileAtomic(plan, core::ReadFileBytes(FixturePath("msp_no_summary.xml")));
  FormGantt form;
  form.LoadFile(plan);
  ASSERT_TRUE(dialogs.Requests.empty());
  ui::GanttView& v = form.Gantt().Widget();
  ASSERT_GT(v.RowCount(), 2);
  ASSERT_EQ(v.Columns()[1].Caption, u"Task Mode");
  for (int32_t row = 0; row < 3; ++row) {
    ui::GanttViewRow data;
    v.RowData(row, data);
    ASSERT_GT(data.Cells.size(), 1u);
    EXPECT_EQ(data.Cells[1], u"Auto Scheduled") << row;
  }
  EXPECT_GT(v.Columns()[1].Width, v.TextWidth(u"Manually Scheduled"));
}

TEST(FormGanttDocument, OpensSavesAndReopensAPlanAnotherProgramWrote) {
  test::MessageDialogRecorder dialogs;
  FormGanttFileDialogs files;
  qv::test::TempDir dir;
  const String source = dir.File(u"launch.qvmpp");
  core::WriteFileAtomic(source, core::ReadFileBytes(FixturePath("msp_summary.xml")));

  FormGantt form;
  form.Designer().SetFileName(source);
  form.Init();
  EXPECT_TRUE(dialogs.Requests.empty());
  EXPECT_EQ(form.Designer().FileName(), source);
  const int32_t tasks = TaskCount(form);
  ASSERT_GT(tasks, 1);

  // Save As proposes the document's own name with the window's own extension.
  const String copy = dir.File(u"copy.qvmpp");
  files.answers.push_back(copy);
  ASSERT_TRUE(form.ActionSaveAsExecute());
  ASSERT_EQ(files.requests.size(), 1u);
  EXPECT_EQ(files.requests[0].FileName, u"launch");
  EXPECT_EQ(files.requests[0].DefaultExt, u".qvmpp");
  EXPECT_EQ(form.Designer().FileName(), copy);

  FormGantt reopened;
  reopened.LoadFile(copy);
  EXPECT_TRUE(dialogs.Requests.empty());
  EXPECT_EQ(TaskCount(reopened), tasks);
}

TEST(FormGanttDocument, ABrokenFileLeavesAnUntitledEmptyProject) {
  test::MessageDialogRecorder dialogs;
  qv::test::TempDir dir;
  const String broken = dir.Write(u"broken.qvmpp", "<Project><Tasks><Task>");
  FormGantt form;
  form.Designer().SetFileName(broken);
  form.Init();
  ASSERT_EQ(dialogs.Requests.size(), 2u);
  EXPECT_EQ(dialogs.Requests[0].message, u"Error opening file. File is not open.");
  EXPECT_FALSE(dialogs.Requests[1].message.empty());
  EXPECT_TRUE(form.Designer().FileName().empty());
  EXPECT_LE(TaskCount(form), 1);
  // Saving now asks for a name instead of writing over the file that failed to open.
  FormGanttFileDialogs files;
  EXPECT_FALSE(form.ActionSaveExecute());
  EXPECT_EQ(files.requests.size(), 1u);
  EXPECT_EQ(core::ReadFileBytes(broken).size(), std::string("<Project><Tasks><Task>").size());
}

TEST(FormGanttDocument, AFailedSaveKeepsTheOldFile) {
  test::MessageDialogRecorder dialogs;
  qv::test::TempDir dir;
  // The longest name a folder entry takes: the file exists, but no temporary file can be
  // made beside it, so the write fails before anything replaces it.
  const String target = dir.Write(String(250, u'p'), "old content");
  FormGantt form;
  EXPECT_FALSE(form.SaveFile(target));
  ASSERT_EQ(dialogs.Requests.size(), 2u);
  EXPECT_EQ(dialogs.Requests[0].message, u"Error saving file. File is not saved.");
  const std::vector<uint8_t> kept = core::ReadFileBytes(target);
  EXPECT_EQ(std::string(kept.begin(), kept.end()), "old content");
  EXPECT_TRUE(form.Designer().FileName().empty());
}

TEST(FormGanttDocument, ReadOnlyRefusesNewSaveAndSaveAs) {
  test::MessageDialogRecorder dialogs;
  FormGanttFileDialogs files;
  qv::test::TempDir dir;
  const String source = dir.File(u"launch.qvmpp");
  core::WriteFileAtomic(source, core::ReadFileBytes(FixturePath("msp_summary.xml")));
  FormGantt form;
  form.Designer().SetFileName(source);
  form.Designer().SetReadOnlyMode(true);
  form.Init();
  EXPECT_TRUE(form.Gantt().ReadOnly());
  EXPECT_FALSE(form.Gantt().IsEditable());
  const int32_t tasks = TaskCount(form);
  form.ActionNewExecute();
  EXPECT_EQ(TaskCount(form), tasks);
  files.answers.push_back(dir.File(u"other.qvmpp"));
  EXPECT_FALSE(form.ActionSaveExecute());
  EXPECT_FALSE(form.ActionSaveAsExecute());
  EXPECT_TRUE(files.requests.empty());
  EXPECT_FALSE(core::FileExists(dir.File(u"other.qvmpp")));
}

// A task name typed with real keys is stored by Tab and by Return, and one still in its
// editor by Save; the plan counts as changed only from the first such edit on.
TEST(FormGanttDocument, TypedNamesAreStoredByTabReturnAndSave) {
  test::MessageDialogRecorder dialogs;
  FormGanttFileDialogs files;
  qv::test::TempDir dir;
  FormGantt form;
  form.SetSize(1200, 800);
  ui::GanttView& view = form.Gantt().Widget();
  QWidget* grid = ui::NativeWidget(view);
  ASSERT_NE(grid, nullptr);
  QLineEdit* editor = grid->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  // An untouched new plan closes without a question and has nothing to undo.
  EXPECT_FALSE(form.Designer().Modified());
  EXPECT_FALSE(form.ActionUndo.Enabled());
  EXPECT_TRUE(form.OnCloseQuery());
  EXPECT_TRUE(dialogs.Requests.empty());

  const int name = 2;  // the Task Name column
  const auto type = [&](int32_t row, const char* text) {
    view.SetFocusedCell(row, name);
    QTest::keyClicks(grid, QString::fromUtf8(text));
    ASSERT_TRUE(view.Editing());
  };
  type(0, "Dig");
  QTest::keyClick(editor, Qt::Key_Tab);
  EXPECT_FALSE(view.Editing());
  EXPECT_EQ(view.FocusedColumn(), name + 1);
  ASSERT_GT(form.Gantt().DataModel().Tasks()->Count(), 1);
  EXPECT_EQ(form.Gantt().DataModel().Tasks()->GetItem(1)->Name(), u"Dig");
  EXPECT_TRUE(form.Designer().Modified());
  EXPECT_TRUE(form.ActionUndo.Enabled());
  type(1, "Fill");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_FALSE(view.Editing());
  EXPECT_EQ(form.Gantt().DataModel().Tasks()->GetItem(2)->Name(), u"Fill");
  type(2, "Pave");  // still in its editor when the plan is saved
  const String file = dir.File(u"typed.qvmpp");
  files.answers.push_back(file);
  ASSERT_TRUE(form.ActionSaveExecute());
  EXPECT_FALSE(view.Editing());
  EXPECT_FALSE(form.Designer().Modified());
  EXPECT_TRUE(form.OnCloseQuery());  // saved: no question

  // Reopened: the three names, nothing to undo, and closing asks nothing until an edit.
  FormGantt reopened;
  reopened.Designer().SetFileName(file);
  reopened.Init();
  ASSERT_GT(reopened.Gantt().DataModel().Tasks()->Count(), 3);
  EXPECT_EQ(reopened.Gantt().DataModel().Tasks()->GetItem(3)->Name(), u"Pave");
  EXPECT_FALSE(reopened.ActionUndo.Enabled());
  EXPECT_FALSE(reopened.Designer().Modified());
  EXPECT_TRUE(reopened.OnCloseQuery());
  EXPECT_TRUE(dialogs.Requests.empty()) << core::U8(dialogs.Requests.front().message);
  reopened.Gantt().Widget().SetFocusedCell(0, name);
  reopened.Gantt().Widget().UserType(u"Dug");
  reopened.Gantt().Widget().UserKey(ui::GanttViewKey::Enter);
  EXPECT_TRUE(reopened.Designer().Modified());
}

// An MS Project plan just opened asks nothing on closing either.
TEST(FormGanttDocument, AJustOpenedPlanIsUnchanged) {
  test::MessageDialogRecorder dialogs;
  qv::test::TempDir dir;
  const String plan = dir.File(u"plan.xml");
  core::WriteFileAtomic(plan, core::ReadFileBytes(FixturePath("msp_summary.xml")));
  FormGantt form;
  form.Designer().SetFileName(plan);
  form.Init();
  EXPECT_FALSE(form.ActionUndo.Enabled());
  EXPECT_FALSE(form.Designer().Modified());
  EXPECT_TRUE(form.OnCloseQuery());
  EXPECT_TRUE(dialogs.Requests.empty());
}

TEST(FormGanttDocument, AtFullSizeEveryRibbonButtonShowsItsPicture) {
  test::MessageDialogRecorder dialogs;
  FormGanttFileDialogs files;
  qv::test::TempDir dir;
  const String source = dir.File(u"launch.qvmpp");
  core::WriteFileAtomic(source, core::ReadFileBytes(FixturePath("msp_summary.xml")));
  FormGantt form;
  form.Designer().SetFileName(source);
  form.Init();
  form.SetState(ui::WindowState::Normal);
  form.SetSize(1600, 900);
  ui::ProcessEvents();
  const ui::Snapshot shot = form.Grab();
  ASSERT_EQ(shot.Width, 1600);
  shot.SavePng(u"project_home.png");  // for a look by eye
  EXPECT_EQ(qv::test::BlankRibbonIcons(form.Ribbon, form, shot), std::vector<String>{});
  // The sheet's rows keep their own height below the ribbon.
  EXPECT_EQ(form.Gantt().Widget().RowHeight(0), ui::GanttView::kRowHeight);
  EXPECT_EQ(form.RibbonButtons[13].ToolTipText(), u"Undo (Ctrl+Z)");
}

}  // namespace
}  // namespace qv::apps::project
