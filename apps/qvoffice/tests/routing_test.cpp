#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "apps/calendar/form_calendar.h"
#include "apps/qvoffice/tests/shell_fixture.h"
#include "apps/webbrowser/webbrowser_connector.h"
#include "calendar/events/scheduler_event.h"
#include "calendar/storage/scheduler_storage.h"
#include "core/text_file.h"
#include "platform/ui/qt_bridge.h"
#include "shell/base_settings.h"
#include "tests/support/pdf_test_files.h"

namespace qv::apps::test {
namespace {

// The least project document Project opens.
constexpr char kRoutingEmptyPlan[] = "<Project xmlns=\"http://schemas.microsoft.com/project\"/>";

using core::StringView;

// The PDF viewer records only a file it could read.
std::string RoutingOnePagePdf() {
  return pdf::test::BuildClassicPdf({"<< /Type /Catalog /Pages 2 0 R >>",
                                     "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                     "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>"})
      .Bytes;
}

TEST_F(ShellTest, TheApplicationTableAndItsDialogFilters) {
  Start();
  struct Row {
    int code;
    const char16_t *name, *folder, *ext1, *ext2, *ext3, *filter;
  } rows[] = {
      {1, u"Docs", u"/qvdocs", u".docx", u".doc", u".rtf",
       u"Doc Files (*.docx)|*.docx|Doc Files (*.doc)|*.doc|RTF Files (*.rtf)|*.rtf"},
      {2, u"Sheets", u"/qvsheets", u".xlsx", u".xls", u".ods",
       u"Sheet Files (*.xlsx)|*.xlsx|Sheet Files (*.xls)|*.xls|ODS Files (*.ods)|*.ods"},
      {3, u"PDF", u"/qvpdf", u".pdf", u"", u"", u"PDF Files (*.pdf)|*.pdf"},
      {4, u"Scanner", u"/qvscanner", u"", u"", u"", u""},
      {5, u"Calendar", u"/qvcalendar", u".qvcal", u"", u"", u"Calendar Files (*.qvcal)|*.qvcal"},
      {6, u"Project", u"/qvproject", u".qvmpp", u"", u"",
       u"Project Files (*.qvmpp)|*.qvmpp|MS Project XML (*.xml)|*.xml"},
      {7, u"Web Browser", u"/qvwebbrowser", u".url", u".html", u"",
       u"Url Files (*.url)|*.url|HTML Files (*.html)|*.html"},
      {8, u"ZVadeVavo", u"/qvzvadevavo", u".mdc", u"", u"", u"VadeVavo Files (*.mdc)|*.mdc"},
      {9, u"ZRavaVodavi Viewer", u"/qvzravavodavi/viewer", u".zrp", u".zrt", u"",
       u"RavaVodavi Prepared Files (*.zrp)|*.zrp|RavaVodavi Files (*.zrt)|*.zrt"},
      {10, u"ZRavaVodavi Designer", u"/qvzravavodavi/designer", u".zrt", u"", u"",
       u"RavaVodavi Files (*.zrt)|*.zrt"},
  };
  ASSERT_EQ(Host().AppsCollection().size(), 10u);
  for (size_t i = 0; i < 10; ++i) {
    const shell::BaseApplicationInfo& info = Host().AppsCollection()[i]->ApplicationInfo();
    const Row& r = rows[i];
    EXPECT_EQ(info.Code, r.code);
    EXPECT_EQ(info.Name, r.name);
    EXPECT_EQ(info.Folder, r.folder);
    EXPECT_EQ(info.Ext1, r.ext1);
    EXPECT_EQ(info.Ext2, r.ext2);
    EXPECT_EQ(info.Ext3, r.ext3);
    EXPECT_EQ(info.FileDialogFilter, r.filter) << r.code;
    // Each record carries the shell's roots below "apps" and its folder.
    EXPECT_EQ(shell::BaseSettings::NormalisePath(info.LocalAppDataRootPath),
              DataRoot() + u"/apps" + r.folder);
  }
}

TEST_F(ShellTest, RoutingByLowerCasedExtensionForEveryRow) {
  Start();
  struct Case {
    const char16_t* ext;
    int code;  // 0 = no application
  } cases[] = {{u".docx", 1}, {u".DOC", 1}, {u".Rtf", 1},   {u".xlsx", 2},  {u".XLS", 2},
               {u".ODS", 2},  {u".pdf", 3}, {u".qvcal", 5}, {u".QVMPP", 6}, {u".url", 7},
               {u".html", 7}, {u".mdc", 8}, {u".zrp", 9},   {u".ZRT", 9},   {u".txt", 0},
               {u"", 0},      {u".htm", 0}, {u".xml", 0}};
  for (const auto& c : cases) {
    shell::OfficeAppItem* app = Host().FindAppByExtension(c.ext);
    EXPECT_EQ(app ? app->ApplicationInfo().Code : 0, c.code) << core::U8(c.ext);
  }

  // Opening routes the same way, except that templates go to the designer.
  struct Open {
    const char16_t* file;
    int code;
  } opens[] = {{u"Letter.DOCX", 1}, {u"old.doc", 1},  {u"a.rtf", 1},      {u"Book.xlsx", 2},
               {u"b.xls", 2},       {u"sums.ods", 2}, {u"c.PDF", 3},      {u"d.qvcal", 5},
               {u"e.qvmpp", 6},     {u"plan.xml", 6}, {u"f.url", 7},      {u"g.html", 7},
               {u"h.mdc", 8},       {u"i.zrp", 9},    {u"Report.ZRT", 10}};
  int tabs = 1;
  for (const auto& o : opens) {
    // The browser opens a shortcut's address, Project reads its plan, Docs and Sheets their
    // documents, the PDF viewer its document and ZVadeVavo its cube (a damaged one is not
    // recorded), so those files hold one.
    const String relative = String(u"home/") + o.file;
    const String name = o.file;
    const String path = name == u"Letter.DOCX" ? WriteDocx(relative)
                        : name == u"a.rtf"     ? Write(relative, "{\\rtf1 Letter\\par}")
                        : o.code == 2          ? WriteWorkbook(relative)
                        : o.code == 8          ? WriteCube(relative)
                        : o.code == 7 ? Write(relative, "[InternetShortcut]\r\nURL=about:blank\r\n")
                        : o.code == 6 ? Write(relative, kRoutingEmptyPlan)
                        : o.code == 3 ? Write(relative, RoutingOnePagePdf())
                                      : Write(relative);
    // The Calendar opens only calendar documents: a damaged one leaves an untitled document.
    if (o.code == 5) cal::SchedulerStorage().SaveToFile(path);
    Host().OpenFile(path);
    ASSERT_EQ(Tabs().Count(), ++tabs) << core::U8(o.file);
    EXPECT_EQ(Tabs().Tab(tabs - 1).ImageIndex(), o.code) << core::U8(o.file);
    EXPECT_EQ(Caption(tabs - 1), o.file);
    EXPECT_EQ(Tabs().ActiveTabIndex(), tabs - 1);
    shell::BaseConnector& c = *Host().TagOf(tabs - 1)->Connector;
    EXPECT_EQ(c.FileName, path);
    EXPECT_EQ(c.FormDesigner()->FileName(), path);
    if (o.code == 7) {
      EXPECT_EQ(c.HomePage, path);  // the browser gets the address as its start page
      EXPECT_EQ(c.FormDesigner()->HomePage(), path);
    }
  }
  // A file no application opens says so and opens nothing: by its extension, and an XML
  // file whose root is not MS Project's plan.
  struct Refused {
    const char16_t* file;
    const char* content;
    const char16_t* message;
  } refused[] = {
      {u"notes.txt", "x", u"No application of QV Office opens files of type .txt."},
      {u"feed.XML", "<?xml version=\"1.0\"?><rss version=\"2.0\"/>",
       u"No application of QV Office opens files of type .xml."},
      {u"other.xml", "<Project xmlns=\"urn:elsewhere\"/>",
       u"No application of QV Office opens files of type .xml."},
      {u"README", "x", u"No application of QV Office opens files of type README."},
  };
  for (const Refused& r : refused) {
    dialogs.Requests.clear();
    Host().OpenFile(Write(String(u"home/") + r.file, r.content));
    EXPECT_EQ(Tabs().Count(), tabs);
    EXPECT_EQ(dialogs.Messages(), (std::vector<String>{r.message}));
  }
  // The opened file is in its application's recent list.
  const auto recent = core::LoadLinesUtf8(DataRoot() + u"/apps/qvdocs/data/recent.ini");
  ASSERT_FALSE(recent.empty());
  EXPECT_EQ(recent.front(), dir.File(u"home/a.rtf"));
}

TEST_F(ShellTest, NewDocumentsAreNumberedPerApplication) {
  Start();
  const char16_t* news[] = {u".docx",  u".xlsx", u".pdf", u".scanner", u".qvcal",
                            u".qvmpp", u".url",  u".mdc", u".zrp",     u".zrt"};
  int code = 0;
  for (const char16_t* ext : news) {
    Host().NewFile(ext);
    ++code;
    ASSERT_EQ(Tabs().Count(), code + 1);
    EXPECT_EQ(Tabs().Tab(code).ImageIndex(), code) << core::U8(ext);
    const String name = Host().FindAppByCode(code)->ApplicationInfo().Name;
    EXPECT_EQ(Caption(code), name + u" 1");
    EXPECT_EQ(Host().TagOf(code)->Connector->FileName, u"");  // a bare extension is new
    // The document goes by its tab's name until it is saved.
    EXPECT_EQ(Host().TagOf(code)->Connector->FormDesigner()->DocumentName(), name + u" 1");
    // The new document takes the keys: its editor, grid or viewer.
    platform::ui::ProcessEvents();
    if (platform::ui::Widget* view = Host().TagOf(code)->Connector->Form()->ActiveControl())
      EXPECT_TRUE(view->HasFocusWithin()) << core::U8(ext);
  }
  // The title bar's buttons never take the keys (Space would press them).
  for (const platform::ui::Button* b :
       {&form->ButtonFormMin, &form->ButtonFormRestore, &form->qcButtonClose})
    EXPECT_FALSE(b->Focusable());
  EXPECT_EQ(Caption(5), u"Calendar 1");
  Host().NewFile(u".qvcal");
  EXPECT_EQ(Caption(11), u"Calendar 2");
  EXPECT_EQ(Host().DocCounter(5), 2);
  EXPECT_EQ(Host().DocCounter(1), 1);
  // Every window is embedded in its page; the close button takes each tab away (Project
  // always offers to save: No).
  dialogs.Answer = [](const platform::ui::MessageDialogRequest&) {
    return platform::ui::ModalResult::No;
  };
  for (int i = Tabs().Count() - 1; i >= 1; --i) Tabs().UserClickClose(i);
  EXPECT_EQ(Tabs().Count(), 1);
  EXPECT_EQ(Tabs().ActiveTabIndex(), 0);
  EXPECT_EQ(form->PageControl.ActivePageIndex(), 0);
}

// A window that opens a new document in a tab may configure its connector: after the host
// has, before its window shows (a browser tab is given the page it opens first).
TEST_F(ShellTest, ANewDocumentInATabIsPreparedBeforeItsWindowShows) {
  Start();
  Host().NewFile(u".docx");
  ASSERT_EQ(Tabs().Count(), 2);
  shell::BaseConnector& docs = *Host().TagOf(1)->Connector;
  ASSERT_TRUE(docs.OpenNewDocumentInTab);
  shell::BaseConnector* prepared = nullptr;
  bool shownWhenPrepared = true;
  String rootWhenPrepared;
  shell::BaseConnector* opened = docs.OpenNewDocumentInTab(u".xlsx", [&](shell::BaseConnector& c) {
    prepared = &c;
    shownWhenPrepared = c.Form()->Visible();
    rootWhenPrepared = c.RootPath;
  });
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(prepared, opened);
  EXPECT_FALSE(shownWhenPrepared);
  EXPECT_FALSE(rootWhenPrepared.empty());
  EXPECT_EQ(Tabs().Count(), 3);
  EXPECT_EQ(Caption(2), u"Sheets 1");
}

TEST_F(ShellTest, TabsActivateDragAndCloseAndTheHomeTabStaysFirst) {
  Start();
  Host().NewFile(u".xlsx");
  Host().NewFile(u".pdf");
  Host().OpenFile(WriteDocx(u"home/Letter.docx"));
  ASSERT_EQ(Tabs().Count(), 4);
  EXPECT_EQ(Caption(1), u"Sheets 1");
  EXPECT_EQ(Caption(2), u"PDF 1");
  EXPECT_EQ(Caption(3), u"Letter.docx");
  EXPECT_TRUE(form->PageControl.IsActivePage(*Host().TagOf(3)->TabSheet));
  Tabs().UserClickTab(1);
  EXPECT_TRUE(form->PageControl.IsActivePage(*Host().TagOf(1)->TabSheet));

  Tabs().UserDragTab(3, 0);  // in front of the Home tab: it ends at index 1
  EXPECT_EQ(Caption(0), u"Home");
  EXPECT_EQ(Caption(1), u"Letter.docx");
  EXPECT_EQ(Tabs().ActiveTabIndex(), 1);
  Tabs().UserDragTab(0, 3);  // the Home tab cannot be dragged
  EXPECT_EQ(Caption(0), u"Home");

  Tabs().UserClickClose(0);  // never closes
  EXPECT_EQ(Tabs().Count(), 4);
  Tabs().UserClickTab(0);
  EXPECT_EQ(form->PageControl.ActivePageIndex(), 0);
  Tabs().UserClickClose(2);  // a background tab closes while Home stays active
  EXPECT_EQ(Tabs().Count(), 3);
  EXPECT_EQ(Tabs().ActiveTabIndex(), 0);
  EXPECT_EQ(Caption(2), u"PDF 1");

  Host().NewFile(u".xlsx");
  EXPECT_EQ(Caption(3), u"Sheets 2");  // the counter only grows
}

// Closing the window asks about the modified documents before anything closes: Cancel on
// the second question keeps every tab, the unmodified ones too.
TEST_F(ShellTest, ACancelWhenTheWindowClosesKeepsEveryTab) {
  Start();
  for (int i = 0; i < 13; ++i) Host().NewFile(u".docx");
  for (int i : {4, 9}) Host().TagOf(i)->Connector->FormDesigner()->SetModified(true);
  std::vector<String> asked;
  dialogs.Answer = [&](const platform::ui::MessageDialogRequest& r) {
    const String active = Caption(Tabs().ActiveTabIndex());
    EXPECT_EQ(r.message, u"Do you want to save changes to \"" + active + u"\"?");
    asked.push_back(active);
    return active == u"Docs 4" ? platform::ui::ModalResult::Cancel : platform::ui::ModalResult::No;
  };
  form->Close();
  EXPECT_EQ(asked, (std::vector<String>{u"Docs 9", u"Docs 4"}));
  EXPECT_TRUE(form->Visible());
  ASSERT_EQ(Tabs().Count(), 14);
  EXPECT_EQ(Caption(Tabs().ActiveTabIndex()), u"Docs 4");

  // The refusing tab's own close button asks too.
  Tabs().UserClickClose(4);
  EXPECT_EQ(Tabs().Count(), 14);
  asked.clear();
  dialogs.Answer = [&](const platform::ui::MessageDialogRequest&) {
    asked.push_back(Caption(Tabs().ActiveTabIndex()));
    return platform::ui::ModalResult::No;
  };
  form->Close();
  EXPECT_EQ(asked, (std::vector<String>{u"Docs 9", u"Docs 4"}));
  EXPECT_FALSE(form->Visible());
  EXPECT_EQ(Tabs().Count(), 1);
}

// Each command-line file opens in a tab of its own, in order; a missing one is said and the
// others still open.
TEST_F(ShellTest, EveryCommandLineFileOpensInATab) {
  const String a = WriteDocx(u"home/first.docx"), b = WriteWorkbook(u"home/second.xlsx");
  const String c = WriteDocx(u"home/third.docx");
  Start({a, dir.File(u"home/gone.docx"), b, c});
  EXPECT_EQ(dialogs.Messages(), (std::vector<String>{u"File not exists."}));
  ASSERT_EQ(Tabs().Count(), 4);
  EXPECT_EQ(Caption(1), u"first.docx");
  EXPECT_EQ(Caption(2), u"second.xlsx");
  EXPECT_EQ(Caption(3), u"third.docx");
  EXPECT_EQ(Tabs().ActiveTabIndex(), 3);
  EXPECT_FALSE(form->DoOpenFileFromParam());
  EXPECT_FALSE(form->Designer().Modified());
}

// A relative command-line path names a file of the working folder; a file opened again
// (from Recent, by another path to it) brings its tab forward instead of a second tab.
TEST_F(ShellTest, ARelativePathOpensAndAFileOpensInOneTab) {
  const String a = WriteDocx(u"home/letter.docx");
  const String cwd = core::CurrentDirectory();
  ASSERT_EQ(chdir(core::U8(dir.File(u"home")).c_str()), 0);
  Start({u"letter.docx"});
  ASSERT_EQ(chdir(core::U8(cwd).c_str()), 0);
  ASSERT_EQ(Tabs().Count(), 2);
  EXPECT_EQ(Caption(1), u"letter.docx");
  shell::OfficeTagObject* tag = Host().TagOf(1);
  ASSERT_NE(tag, nullptr);
  EXPECT_EQ(tag->Connector->FormDesigner()->FileName(), a);
  Tabs().SetActiveTabIndex(0);
  Host().OpenFile(a);
  EXPECT_EQ(Tabs().Count(), 2);
  EXPECT_EQ(Tabs().ActiveTabIndex(), 1);
  Host().OpenFile(dir.File(u"home/./letter.docx"));
  EXPECT_EQ(Tabs().Count(), 2);
  EXPECT_TRUE(dialogs.Requests.empty());
}

// The keys of tabbed windows: Ctrl+Tab and Ctrl+Shift+Tab step through the tabs, Ctrl+W and
// Ctrl+F4 close the document shown; the Home tab never closes.
TEST_F(ShellTest, CtrlTabStepsAndCtrlWClosesTabs) {
  Start();
  Host().OpenFile(WriteDocx(u"home/one.docx"));
  Host().OpenFile(WriteWorkbook(u"home/two.xlsx"));
  ASSERT_EQ(Tabs().Count(), 3);
  QWidget* window = platform::ui::NativeWidget(*form);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  EXPECT_EQ(Tabs().ActiveTabIndex(), 2);
  QTest::keyClick(window, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(Tabs().ActiveTabIndex(), 0);  // round to Home
  QTest::keyClick(window, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Tabs().ActiveTabIndex(), 2);
  QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
  ASSERT_EQ(Tabs().Count(), 2);
  EXPECT_EQ(Caption(1), u"one.docx");
  Tabs().SetActiveTabIndex(1);
  QTest::keyClick(window, Qt::Key_F4, Qt::ControlModifier);
  EXPECT_EQ(Tabs().Count(), 1);
  QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(Tabs().Count(), 1);
  EXPECT_TRUE(dialogs.Requests.empty());
}

// The shell's keys work whatever view of a document has the keys: Ctrl+W closes a Calendar
// tab while its Gantt grid has the focus.
TEST_F(ShellTest, CtrlWClosesATabWhateverViewHasTheFocus) {
  Start();
  Host().NewFile(u".qvcal");
  ASSERT_EQ(Tabs().Count(), 2);
  auto& cal = *static_cast<calendar::FormCalendar*>(Host().TagOf(1)->Connector->Form());
  cal::SchedulerEvent* event = cal.qcSchedulerStorage().createEvent();
  event->SetCaption(u"Review");
  event->SetStart(46050.375);
  event->SetFinish(46050.5);
  event->Post();
  cal.Designer().SetModified(false);
  cal.ShowView(calendar::FormCalendar::ViewKind::Gantt, 46050.0);
  QWidget* window = platform::ui::NativeWidget(*form);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QWidget* grid = platform::ui::NativeWidget(cal.EventGantt);
  grid->setFocus();
  platform::ui::ProcessEvents();
  ASSERT_EQ(QApplication::focusWidget(), grid);
  // A row of the grid is the focused one.
  ASSERT_EQ(cal.EventGantt.RowCount(), 1);
  QTest::keyClick(grid, Qt::Key_Home);
  QTest::keyClick(grid, Qt::Key_W, Qt::ControlModifier);
  EXPECT_EQ(Tabs().Count(), 1);
  EXPECT_TRUE(dialogs.Requests.empty());
}

TEST_F(ShellTest, AMissingCommandLineFileOpensNothingWhileFilesIsSelected) {
  Start({dir.File(u"home/gone.docx")});
  EXPECT_EQ(dialogs.Messages(), (std::vector<String>{u"File not exists."}));
  EXPECT_EQ(Tabs().Count(), 1);
}

TEST_F(ShellTest, LaunchRunsTheApplicationModallyAndStartOpensATab) {
  Start();
  for (int code : {5, 9, 10}) {
    bool sawModal = false;
    platform::ui::PostToUiThread([&] {
      if (QWidget* modal = QApplication::activeModalWidget()) {
        sawModal = true;
        modal->close();
      }
    });
    form->PopupMenuLaunch.ClickItem(code - 1);
    platform::ui::ProcessEvents();
    EXPECT_TRUE(sawModal) << code;
    EXPECT_EQ(Tabs().Count(), 1);
  }
  // The browser is launched in a tab of its own, over no other window.
  bool browserModal = false;
  platform::ui::PostToUiThread([&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      browserModal = true;
      modal->close();
    }
  });
  form->PopupMenuLaunch.ClickItem(6);
  platform::ui::ProcessEvents();
  EXPECT_FALSE(browserModal);
  ASSERT_EQ(Tabs().Count(), 2);
  EXPECT_EQ(Tabs().Tab(1).ImageIndex(), 7);
  EXPECT_EQ(Caption(1), u"Web Browser 1");
  EXPECT_EQ(Tabs().ActiveTabIndex(), 1);
  Tabs().UserClickClose(1);
  ASSERT_EQ(Tabs().Count(), 1);
  // Start opens the active Home application in a tab, as New File does; with Files it is
  // disabled.
  EXPECT_FALSE(form->ButtonStart.Enabled());
  form->SelectHomeApp(3);
  EXPECT_TRUE(form->ButtonStart.Enabled());
  EXPECT_EQ(form->ButtonStart.Caption(), u"PDF");
  bool sawModal = false;
  platform::ui::PostToUiThread([&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      sawModal = true;
      modal->close();
    }
  });
  form->ButtonStart.Click();
  platform::ui::ProcessEvents();
  EXPECT_FALSE(sawModal);
  ASSERT_EQ(Tabs().Count(), 2);
  EXPECT_EQ(Tabs().Tab(1).ImageIndex(), 3);
  EXPECT_EQ(Tabs().ActiveTabIndex(), 1);
}

}  // namespace
}  // namespace qv::apps::test
