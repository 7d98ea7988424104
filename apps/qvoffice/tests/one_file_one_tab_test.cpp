// One tab per file: saving onto a file another tab holds, a file changed on disk, and every
// tab within reach of the strip when there are more than fit.
#include <QApplication>
#include <QTest>
#include <QWidget>

#include "apps/qvoffice/tests/shell_fixture.h"
#include "apps/sheets/form_sheets.h"
#include "platform/ui/qt_bridge.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/table_view.h"

namespace qv::apps::test {
namespace {

namespace ModalResult = platform::ui::ModalResult;

// A1 of the file's first sheet as Sheets shows it.
String FirstCell(const String& path) {
  sheet::CustomSpreadSheet book;
  book.LoadFromFile(path);
  sheet::SpreadSheetCell* cell = book.ActiveSheetAsTable()->GetCell(0, 0);
  return cell ? cell->GetAsString() : String();
}

class OneFileOneTabTest : public ShellTest {
 protected:
  QWidget* Window() { return platform::ui::NativeWidget(*form); }
  void Activate() {
    Window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window()));
  }
  sheets::FormSheets& SheetsOf(int tab) {
    return *static_cast<sheets::FormSheets*>(Host().TagOf(tab)->Connector->Form());
  }
  // Types into A1 of the tab shown, as the user does.
  void TypeCell(const char* text) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(focus, text);
    QTest::keyClick(focus, Qt::Key_Return);
  }
};

// budget.ods and budget.xlsx open; Save As from the ODS tab onto budget.xlsx. While the
// budget.xlsx tab holds changes the save is refused and nothing is written; without them the
// replace question comes, the save is made and that tab goes, so nothing is left to save the
// old content over the new.
TEST_F(OneFileOneTabTest, SaveAsOntoAFileAnotherTabHoldsReplacesThatTab) {
  Start();
  const String ods = WriteWorkbook(u"home/budget.ods");
  const String xlsx = WriteWorkbook(u"home/budget.xlsx");
  Host().OpenFile(ods);
  Host().OpenFile(xlsx);
  ASSERT_EQ(Tabs().Count(), 3);
  Activate();
  const std::string before = qv::test::ReadFile(xlsx);

  Tabs().UserClickTab(2);
  TypeCell("7");
  EXPECT_TRUE(Host().TagOf(2)->Connector->FormDesigner()->DocumentModified());
  Tabs().UserClickTab(1);
  TypeCell("42");
  files.saveChoice = xlsx;
  dialogs.Answer = [](const platform::ui::MessageDialogRequest&) { return ModalResult::Yes; };
  EXPECT_FALSE(SheetsOf(1).ActionSaveAsExecute());
  ASSERT_FALSE(dialogs.Messages().empty());
  EXPECT_EQ(dialogs.Messages().back(),
            u"\"budget.xlsx\" is open in another tab with changes that are not saved. Save or "
            u"close it there first, then save here again.");
  EXPECT_TRUE(qv::test::ReadFile(xlsx) == before);
  EXPECT_EQ(Tabs().Count(), 3);

  // The other tab's changes dropped there: the save replaces the file and its tab.
  SheetsOf(2).SpreadSheet().SetModified(false);
  Host().TagOf(2)->Connector->FormDesigner()->SetModified(false);
  dialogs.Requests.clear();
  EXPECT_TRUE(SheetsOf(1).ActionSaveAsExecute());
  EXPECT_EQ(dialogs.Messages(),
            (std::vector<String>{u"budget.xlsx already exists.\nDo you want to replace it?"}));
  ASSERT_EQ(Tabs().Count(), 2);
  EXPECT_EQ(Caption(1), u"budget.xlsx");
  EXPECT_EQ(Tabs().ActiveTabIndex(), 1);
  EXPECT_EQ(FirstCell(xlsx), u"42");

  // Opening the file again shows its one tab.
  Tabs().UserClickTab(0);
  Host().OpenFile(xlsx);
  EXPECT_EQ(Tabs().Count(), 2);
  EXPECT_EQ(Tabs().ActiveTabIndex(), 1);
  // So does the window's own Open of a file another tab holds.
  Host().OpenFile(ods);
  ASSERT_EQ(Tabs().Count(), 3);
  EXPECT_EQ(Tabs().ActiveTabIndex(), 2);
  files.choice = xlsx;
  SheetsOf(2).ActionOpenExecute();
  EXPECT_EQ(Tabs().ActiveTabIndex(), 1);
  EXPECT_EQ(Host().TagOf(2)->Connector->FormDesigner()->FileName(), ods);
}

// A file another program wrote after the tab read it: Save asks first; No writes nothing,
// Yes saves over it. A save of a file nobody else touched asks nothing.
TEST_F(OneFileOneTabTest, SaveOverAFileChangedOnDiskAsksFirst) {
  Start();
  const String xlsx = WriteWorkbook(u"home/budget.xlsx");
  Host().OpenFile(xlsx);
  ASSERT_EQ(Tabs().Count(), 2);
  Activate();
  TypeCell("1");
  dialogs.Answer = [](const platform::ui::MessageDialogRequest&) { return ModalResult::Yes; };
  EXPECT_TRUE(SheetsOf(1).ActionSaveExecute());
  EXPECT_TRUE(dialogs.Requests.empty());
  EXPECT_EQ(FirstCell(xlsx), u"1");

  // Another program writes the file.
  {
    sheet::CustomSpreadSheet book;
    book.LoadFromFile(xlsx);
    book.ActiveSheetAsTable()->CreateCell(0, 0)->SetAsString(u"theirs");
    book.SaveToFile(xlsx);
  }
  TypeCell("2");
  dialogs.Answer = [](const platform::ui::MessageDialogRequest&) { return ModalResult::No; };
  EXPECT_FALSE(SheetsOf(1).ActionSaveExecute());
  EXPECT_EQ(dialogs.Messages(),
            (std::vector<String>{u"\"budget.xlsx\" has been changed by another program since it "
                                 u"was opened here. Save over it, losing those changes?"}));
  EXPECT_EQ(FirstCell(xlsx), u"theirs");
  dialogs.Answer = [](const platform::ui::MessageDialogRequest&) { return ModalResult::Yes; };
  EXPECT_TRUE(SheetsOf(1).ActionSaveExecute());
  EXPECT_EQ(FirstCell(xlsx), u"2");
  // Saved: the file is the tab's again, and the next save asks nothing.
  dialogs.Requests.clear();
  TypeCell("3");
  EXPECT_TRUE(SheetsOf(1).ActionSaveExecute());
  EXPECT_TRUE(dialogs.Requests.empty());
}

// Thirty documents from the command line: every one gets a tab; the strip's arrows reach
// the last, its list names them all, and Ctrl+Tab walks them all.
TEST_F(OneFileOneTabTest, ThirtyCommandLineFilesAreAllWithinReachOfTheStrip) {
  std::vector<String> names;
  for (int i = 1; i <= 30; ++i) {
    const String n = (i < 10 ? u"doc0" : u"doc") + core::IntToStr(i) + u".xlsx";
    names.push_back(WriteWorkbook(u"home/" + n));
  }
  Start(names);
  ASSERT_EQ(Tabs().Count(), 31);
  EXPECT_EQ(Caption(30), u"doc30.xlsx");
  Activate();
  QWidget* strip = platform::ui::NativeWidget(Tabs());
  auto center = [](const platform::ui::Rect& r) {
    return QPoint(r.Left + r.Width / 2, r.Top + r.Height / 2);
  };
  Tabs().UserClickTab(1);
  ASSERT_TRUE(Tabs().Overflowing());
  EXPECT_EQ(Tabs().TabRect(30).Width, 0);
  for (int clicks = 0; Tabs().CanScroll(1) && clicks < 40; ++clicks)
    QTest::mouseClick(strip, Qt::LeftButton, {}, center(Tabs().ScrollRightRect()));
  ASSERT_GT(Tabs().TabRect(30).Width, 0);
  QTest::mouseClick(strip, Qt::LeftButton, {}, center(Tabs().TabRect(30)));
  EXPECT_EQ(Tabs().ActiveTabIndex(), 30);
  EXPECT_TRUE(form->PageControl.IsActivePage(*Host().TagOf(30)->TabSheet));

  Tabs().UserClickList();
  ASSERT_EQ(Tabs().ListMenu().Count(), 31);
  for (int i = 1; i <= 30; ++i) EXPECT_EQ(Tabs().ListMenu().ItemCaption(i), Caption(i));
  Tabs().ListMenu().ClickItem(5);
  if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
  EXPECT_EQ(Tabs().ActiveTabIndex(), 5);

  for (int step = 0; step < 31; ++step) {
    QTest::keyClick(Window(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_GT(Tabs().TabRect(Tabs().ActiveTabIndex()).Width, 0);
  }
  EXPECT_EQ(Tabs().ActiveTabIndex(), 5);  // round once through all 31
}

}  // namespace
}  // namespace qv::apps::test
