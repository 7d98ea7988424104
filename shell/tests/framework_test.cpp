/*
 * Drives the base designer and connector through the fixtures' test window: the question asked
 * before closing, the values a connector passes on when it shows its window, and the bookkeeping
 * after a file is loaded, saved, uploaded or closed. The window appends a word to its log for each
 * callback, so one string comparison proves which callbacks ran and in what order. A connector's
 * fields are filled in before ShowForm or ShowFormModal, which hands them to the designer.
 * Settings go to a temporary data folder in the connector tests, so no test reads what another
 * stored.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "core/exception.h"
#include "core/file_utils.h"
#include "core/text_file.h"
#include "platform/threading/fault_report.h"
#include "platform/ui/application.h"
#include "platform/ui/info_bar.h"
#include "shell/tests/framework_fixtures.h"
#include "tests/support/temp_dir.h"

namespace qv::shell {
namespace {

namespace ModalResult = platform::ui::ModalResult;
using test::ScriptedPresenter;
using test::TestConnector;

// CheckDocumentClosing returns true when the window may close. Yes saves, and the result of the
// save decides, so a failed save keeps the window open. No closes without saving. Cancel and a
// dialog closed without an answer both keep it open.
TEST(SaveQuestion, AnswersFollowModeModifiedStateAndTheUsersChoice) {
  ScriptedPresenter dialogs;
  TestConnector c;
  BaseFormDesigner& d = *c.FormDesigner();

  d.SetModified(false);
  EXPECT_TRUE(d.CheckDocumentClosing());
  d.SetReadOnlyMode(true);
  d.SetModified(true);
  EXPECT_TRUE(d.CheckDocumentClosing());  // read-only never asks, even when modified
  EXPECT_EQ(dialogs.Requests.size(), 0u);

  d.SetReadOnlyMode(false);
  struct Case {
    int answer;
    bool saveResult;
    bool expected;
    bool saves;
  } cases[] = {
      {ModalResult::Yes, true, true, true},    {ModalResult::Yes, false, false, true},
      {ModalResult::No, true, true, false},    {ModalResult::Cancel, true, false, false},
      {ModalResult::None, true, false, false},  // the dialog was closed
  };
  // The document stays modified from case to case, because the test's save callback only logs and
  // returns a result. If a Yes cleared the state by itself, the second case would no longer ask or
  // save.
  for (const auto& k : cases) {
    dialogs.Result = k.answer;
    c.Window()->saveResult = k.saveResult;
    c.Window()->log.clear();
    EXPECT_EQ(d.CheckDocumentClosing(), k.expected) << k.answer;
    EXPECT_EQ(c.Window()->log == "save;", k.saves) << k.answer;
  }
  EXPECT_EQ(dialogs.Last().type, platform::ui::MsgDlgType::Warning);
  ASSERT_EQ(dialogs.Last().buttons.size(), 3u);

  // The question names the document: its title while new, then its file; a text of the
  // host's own without a place for the name stands as it is.
  dialogs.Result = ModalResult::Cancel;
  d.SetDocumentTitle(u"Docs 4");
  d.CheckDocumentClosing();
  EXPECT_EQ(dialogs.Last().message, u"Do you want to save changes to \"Docs 4\"?");
  EXPECT_EQ(d.ProposedFileName(), u"Docs 4");
  // The file name now takes the place of the title. The question shows it without its folder, and
  // the proposed name also loses the extension.
  d.SetFileName(u"/home/ann/Letter to Bob.docx");
  d.CheckDocumentClosing();
  EXPECT_EQ(dialogs.Last().message, u"Do you want to save changes to \"Letter to Bob.docx\"?");
  EXPECT_EQ(d.ProposedFileName(), u"Letter to Bob");
  d.Settings().SaveDocumentQueryText = u"Save the scanned pages?";
  d.CheckDocumentClosing();
  EXPECT_EQ(dialogs.Last().message, u"Save the scanned pages?");

  d.Settings().ButtonYesCaption = u"Da";
  d.Settings().ButtonNoCaption = u"Ne";
  d.Settings().ButtonCancelCaption = u"Otkaži";
  d.CheckDocumentClosing();
  EXPECT_EQ(dialogs.Last().buttons[0].caption, u"Da");
  EXPECT_EQ(dialogs.Last().buttons[2].caption, u"Otkaži");
}

// The program root and the data root are separate folders, so an expected path shows which of the
// two it was built from. Neither ends in a slash, which lets the tests see where one is added.
class ConnectorTest : public ::testing::Test {
 protected:
  qv::test::TempDir dir;
  core::String Root() const { return dir.File(u"prog"); }
  core::String Data() const { return dir.File(u"data"); }
};

// With neither RootPath nor UserID the connector does not touch the language: its own code stays
// empty, and the designer keeps srb_cyr from the file.
TEST_F(ConnectorTest, WithoutRootOrUserTheStoredLanguageStays) {
  // The designer's settings file of a window without roots lies below the data root.
  TestConnector c;
  c.LocalAppDataRootPath = Data();
  // The first "data" is the temporary data root, the second the subfolder in which the designer
  // looks for its settings.
  dir.Write(u"data/data/settings.ini", "[app]\r\nlanguage=srb_cyr\r\n");
  c.ShowForm();
  EXPECT_EQ(c.FormDesigner()->Settings().LanguageCode, u"srb_cyr");
  EXPECT_EQ(c.Window()->log, "init;");  // no language load
  EXPECT_EQ(c.LanguageCode, u"");
}

// The same srb_cyr is stored as in the test above, but a root makes the connector turn its empty
// code into eng and pass that on over the stored value.
TEST_F(ConnectorTest, WithARootTheWindowGetsEnglishByDefault) {
  TestConnector c;
  c.RootPath = Root();
  c.LocalAppDataRootPath = Data();
  dir.Write(u"data/data/settings.ini", "[app]\r\nlanguage=srb_cyr\r\n");
  c.ShowForm();
  EXPECT_EQ(c.LanguageCode, u"eng");
  EXPECT_EQ(c.FormDesigner()->Settings().LanguageCode, u"eng");
  // The language is loaded before init, so the window's init already runs with the language
  // chosen.
  EXPECT_EQ(c.Window()->log, "lang:eng;init;");
  EXPECT_EQ(c.FormDesigner()->RootPath(), Root() + u"/");
  EXPECT_EQ(c.FormDesigner()->Settings().LanguageFile, Root() + u"/data/lang.xml");
  EXPECT_EQ(c.FormDesigner()->FormData().FormRibbonColorSchemeName, u"OfficeWhite");
}

// There is no root here. The user's id is enough for the code to be passed on, and it also moves
// the settings file below users/u7.
TEST_F(ConnectorTest, UserIdAloneAlsoSetsTheLanguage) {
  TestConnector c;
  c.UserID = u"u7";
  c.LanguageCode = u"srb_lat";
  c.LocalAppDataRootPath = Data();
  c.ShowForm();
  EXPECT_EQ(c.Window()->log, "lang:srb_lat;init;");
  EXPECT_EQ(c.FormDesigner()->Settings().SettingsFilePath(),
            Data() + u"/users/u7/data/settings.ini");
}

// Three blanks count as no name at all, so the window starts with a new document and does not look
// for a file called by blanks.
TEST_F(ConnectorTest, BlankFileNameGivesANewDocumentAndHomePageIsCopied) {
  TestConnector c;
  c.FileName = u"   ";
  c.HomePage = u"https://example.org";
  c.LocalAppDataRootPath = Data();
  c.ShowForm();
  EXPECT_EQ(c.FormDesigner()->FileName(), u"");
  EXPECT_EQ(c.FormDesigner()->HomePage(), u"https://example.org");
}

// Without a parent the window runs a modal loop and returns its answer. With a parent it is
// embedded, is not modal, and returns 0 at once, as ShowForm does.
TEST_F(ConnectorTest, ModalWithoutParentReturnsTheModalResultEmbeddedReturnsZero) {
  {
    TestConnector c;
    c.LocalAppDataRootPath = Data();
    // Without this nobody would answer, and the modal loop would keep the test waiting.
    c.Window()->closeOnInit = true;  // Init queues the answer the modal loop then gets
    EXPECT_EQ(c.ShowFormModal(), ModalResult::Yes);
  }
  {
    TestConnector c;
    c.LocalAppDataRootPath = Data();
    platform::ui::Container parent;
    c.SetFormParent(&parent);
    EXPECT_EQ(c.ShowFormModal(), 0);
    EXPECT_EQ(c.Form()->EmbeddedIn(), &parent);
    EXPECT_FALSE(c.Form()->IsModal());
    EXPECT_EQ(c.ShowForm(), 0);
  }
}

TEST_F(ConnectorTest, EmptyRootBecomesTheCurrentFolderAndRootsGetASlash) {
  TestConnector c;
  BaseFormDesigner& d = *c.FormDesigner();
  d.SetRootPath(u"");
  EXPECT_EQ(d.RootPath(), core::CurrentDirectory() + u"/");
  d.SetLocalAppDataRootPath(Data());
  EXPECT_EQ(d.LocalAppDataRootPath(), Data() + u"/");
  // The application info gets the path with the slash added, not the text that was passed in.
  EXPECT_EQ(d.ApplicationInfo().LocalAppDataRootPath, Data() + u"/");
}

// Here the events are called by hand in the order of a document's life, and the last check expects
// each of them exactly once in that order.
TEST_F(ConnectorTest, FileBookkeepingKeepsCaptionRecentListAndEvents) {
  TestConnector c;
  c.LocalAppDataRootPath = Data();
  std::string events;
  c.OnFileAfterLoadEvent = [&] { events += "load;"; };
  c.OnFileAfterSaveEvent = [&] { events += "save;"; };
  c.OnFileFileAfterClose = [&] { events += "close;"; };
  c.OnFileUploadToServerEvent = [&] { events += "upload;"; };
  c.OnFormAfterCloseEvent = [&] { events += "formclose;"; };
  c.ShowForm();
  BaseFormDesigner& d = *c.FormDesigner();
  // The upload handler is what makes the designer count as connected; the next test sets none and
  // gets false.
  EXPECT_TRUE(d.ConnectedToServer());
  const core::String file = dir.Write(u"docs/report.docx", "x");

  // Drops what ShowForm logged, so that the check below sees only the load.
  c.Window()->log.clear();
  // Set first so that the load has something to clear.
  d.SetModified(true);
  d.DoFileAfterLoad(file);
  EXPECT_EQ(c.Window()->log, "unmodify;");
  EXPECT_FALSE(d.Modified());
  EXPECT_EQ(d.FileName(), file);
  EXPECT_EQ(c.Form()->Caption(), u"Test App (report.docx)");
  EXPECT_EQ(core::LoadLinesUtf8(d.Settings().RecentFilesPath()), std::vector<core::String>{file});

  d.SetModified(true);
  d.DoFileAfterSave(file);
  EXPECT_FALSE(d.Modified());
  d.DoFileUploadToServer();
  // Closing the file empties the name and brings back the default caption, while the window itself
  // stays.
  d.DoFileAfterClose();
  EXPECT_EQ(d.FileName(), u"");
  EXPECT_EQ(c.Form()->Caption(), u"Test App");
  d.DoFormAfterClose();
  EXPECT_EQ(events, "load;save;upload;close;formclose;");
}

// Upload to Server without a server has only saved: the user is told so, naming the file.
TEST_F(ConnectorTest, UploadWithoutAServerSaysTheFileWasOnlySaved) {
  ScriptedPresenter messages;
  messages.Result = platform::ui::ModalResult::OK;
  TestConnector c;
  c.LocalAppDataRootPath = Data();
  c.ShowForm();
  BaseFormDesigner& d = *c.FormDesigner();
  EXPECT_FALSE(d.ConnectedToServer());
  // This call gives the designer the name that the message quotes. It shows no dialog itself, as
  // the count of one below proves.
  d.DoFileAfterSave(dir.Write(u"docs/plan.docx", "x"));
  d.DoFileUploadToServer();
  EXPECT_EQ(messages.Requests.size(), 1u);
  EXPECT_NE(messages.Last().message.find(u"\"plan.docx\" was saved"), core::String::npos)
      << core::U8(messages.Last().message);
  EXPECT_NE(messages.Last().message.find(u"not uploaded"), core::String::npos);
}

// A fault of a window's work is told in the bar across it, in the window's language.
TEST_F(ConnectorTest, AFaultIsToldInTheWindowsLanguage) {
  TestConnector c;
  // The id is needed for the language: without a root or a user, srb_lat would not be passed on
  // and the bar would use another text.
  c.UserID = u"u7";
  c.LanguageCode = u"srb_lat";
  c.LocalAppDataRootPath = Data();
  c.ShowForm();
  platform::threading::ReportFault(
      c.Form()->FaultOwner(),
      std::make_exception_ptr(core::Exception(u"Slika se ne može pročitati.")));
  // The report is shown by later events, so the test pumps them until the bar has a text. The
  // limit of 20 seconds turns a bar that never comes into a failed comparison with an empty text
  // instead of an endless loop.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  const auto barText = [&] {
    // The bar may not exist yet; a missing bar and a hidden one both count as no text.
    const platform::ui::InfoBar* bar = c.Form()->FaultBar();
    return bar && bar->Visible() ? bar->Text() : core::String();
  };
  while (barText().empty() && std::chrono::steady_clock::now() < deadline)
    platform::ui::ProcessEvents();
  EXPECT_EQ(barText(),
            u"Greška je zaustavila deo rada na ovom dokumentu: Slika se ne može pročitati. "
            u"Dokument ostaje otvoren; sačuvajte ga da biste zadržali izmene.");
}

// With a static name the caller's path wins. Load and save report another path,
// elsewhere/copy.docx, and the designer still answers with the caller's after both.
TEST_F(ConnectorTest, StaticFileNameBelongsToTheCaller) {
  TestConnector c;
  c.LocalAppDataRootPath = Data();
  const core::String callers = dir.Write(u"host/owned.docx", "x");
  c.FileName = callers;
  c.FileNameIsStatic = true;
  c.ShowForm();
  BaseFormDesigner& d = *c.FormDesigner();
  EXPECT_TRUE(d.IsExternalFileNameStatic());
  EXPECT_EQ(d.ExternalFileName(), callers);
  d.DoFileAfterLoad(dir.File(u"elsewhere/copy.docx"));
  EXPECT_TRUE(d.Modified());  // a caller-owned file counts as changed at once
  EXPECT_EQ(d.FileName(), callers);
  d.DoFileAfterSave(dir.File(u"elsewhere/copy.docx"));
  EXPECT_EQ(d.FileName(), callers);
}

// The designer sits on a bare form here, so each question that a connector would answer has to
// fall back to an empty name or false.
TEST_F(ConnectorTest, WithoutConnectorNoEventsFireAndNothingIsStatic) {
  platform::ui::Form form;
  test::TestDesigner d(&form);
  d.SetLocalAppDataRootPath(Data());
  EXPECT_EQ(d.ExternalFileName(), u"");
  EXPECT_FALSE(d.IsExternalFileNameStatic());
  EXPECT_FALSE(d.ConnectedToServer());
  d.DoFileAfterLoad(dir.Write(u"a.txt", "1"));  // no connector: nothing to fire, no crash
  d.DoFileAfterClose();
  d.DoFormAfterClose();
  EXPECT_FALSE(d.Modified());
}

// Closing with Free destroys the window later, from the event queue. The connector must therefore
// forget the form and designer during Close; if it kept them, its own destructor would free the
// window a second time.
TEST_F(ConnectorTest, WindowThatFreesItselfOnCloseIsReleasedOnce) {
  auto c = std::make_unique<TestConnector>();
  c->LocalAppDataRootPath = Data();
  int afterClose = 0;
  c->OnFormAfterCloseEvent = [&] { ++afterClose; };
  c->ShowForm();
  // Taken before the close, because the connector gives no window afterwards. The pointer is dead
  // once the events below have run and is not used again.
  test::TestForm* w = c->Window();
  w->OnClose = [w](platform::ui::CloseAction& a) {
    // Called while the window still exists, so the designer can fire the connector's event.
    w->designer->DoFormAfterClose();
    a = platform::ui::CloseAction::Free;
  };
  w->Close();
  EXPECT_EQ(afterClose, 1);
  EXPECT_EQ(c->Form(), nullptr);
  EXPECT_EQ(c->FormDesigner(), nullptr);
  platform::ui::ProcessEvents();  // the deferred destruction runs
  c.reset();                      // and the connector has nothing left to free
}

}  // namespace
}  // namespace qv::shell
