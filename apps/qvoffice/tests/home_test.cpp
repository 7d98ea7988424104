/*
 * Drives the office shell's real main window through its Home page and checks what the user would
 * see: captions in three languages, file lists, dialogs, tabs and drawn pixels. ShellTest supplies
 * the window as form, and its dialogs and files members record the requests made and give prepared
 * answers. A test writes its files first, starts the window, acts through clicks and then reads
 * widgets, tabs or the saved ini files. Captions gathers the shown texts and ExpectLanguage
 * compares them with kTexts. Where settings must be read again, the test destroys form before it
 * calls Start a second time.
 */
#include <filesystem>

#include "apps/qvoffice/tests/shell_fixture.h"
#include "core/text_file.h"
#include "platform/ui/qt_bridge.h"
#include "shell/file_explorer.h"
#include "tests/support/clipped_texts.h"

namespace qv::apps::test {
namespace {

using platform::ui::MouseButton;

// The texts of the shell's table, as the Home page shows them.
struct Text {
  // The three text columns are what ExpectLanguage picks by number: 0 is eng, 1 is lat, 2 is cyr.
  const char16_t *code, *eng, *lat, *cyr;
};
// Codes must match the shell's exactly, odd spellings included, and stay unique, since the lookup
// goes by equality. Application names are the same in the three columns, so a language switch must
// leave them as they are.
constexpr Text kTexts[] = {
    {u"sHome", u"Home", u"Početna", u"Почетна"},
    {u"sFiles", u"Files", u"Datoteke", u"Датотеке"},
    {u"sAppDocs", u"Docs", u"Docs", u"Docs"},
    {u"sAppSheets", u"Sheets", u"Sheets", u"Sheets"},
    {u"sAppPdf", u"PDF", u"PDF", u"PDF"},
    {u"sAppScanner", u"Scanner", u"Scanner", u"Scanner"},
    {u"sAppCalendar", u"Calendar", u"Calendar", u"Calendar"},
    {u"sAppProject", u"Project", u"Project", u"Project"},
    {u"sAppWebBrowser", u"Web Browser", u"Web Browser", u"Web Browser"},
    {u"sAppZVadeVavo", u"ZVadeVavo", u"ZVadeVavo", u"ZVadeVavo"},
    {u"sAppZRavaVodaviViewer", u"ZRavaVodavi Viewer", u"ZRavaVodavi Viewer", u"ZRavaVodavi Viewer"},
    {u"sAppZRavaVodaviDesigner", u"ZRavaVodavi Designer", u"ZRavaVodavi Designer",
     u"ZRavaVodavi Designer"},
    {u"sRecentFiles", u"Recent Files", u"Nedavne datoteke", u"Недавне датотеке"},
    {u"sPinnedFiles", u"Pinned Files", u"Izdvojene datoteke", u"Издвојене датотеке"},
    {u"sTemplates", u"Templates", u"Šabloni", u"Шаблони"},
    {u"sMyComputer", u"My Computer", u"Moj računar", u"Мој рачунар"},
    {u"sMyDocuments", u"My Documents", u"Moji dokumenti", u"Моји документи"},
    {u"sFileServer", u"File Server", u"Server datoteka", u"Сервер датотека"},
    {u"sMyFiles", u"My Files", u"Moje datoteke", u"Моје датотеке"},
    {u"sRefreshFileList", u"Refresh File List", u"Osveži listu datoteka", u"Освежи листу датотека"},
    {u"sNewFile", u"New File", u"Nova datoteka", u"Нова датотека"},
    {u"sOpenFileDialog", u"Open File Dialog", u"Otvori datoteku izborom",
     u"Отвори датотеку избором"},
    {u"sOpenFileFromList", u"Open File From List", u"Otvori datoteku iz liste",
     u"Отвори датотеку из листе"},
    {u"sRemoveFileFromList", u"Remove File From List", u"Ukloni datoteku iz liste",
     u"Уклони датотеку из листе"},
    {u"sTools", u"Tools", u"Alat", u"Алат"},
    {u"sLaunchApp", u"Launch App", u"Pokreni aplikaciju", u"Покрени апликацију"},
    {u"sSettings", u"Settings", u"Podešavanja", u"Подешавања"},
    {u"sUser", u"User", u"Korisnik", u"Корисник"},
    {u"sSaveSettings", u"Save Settings", u"Sačuvaj podešavanja", u"Сачувај подешавања"},
    {u"sLanguage", u"Language", u"Jezik", u"Језик"},
    {u"sWellcomeToOfficeTitle", u"Welcome to QV Office", u"Dobrodošli u QV Office",
     u"Добродошли у QV Office"},
};

// Every caption the table sets, by code (several controls share one code).
std::vector<std::pair<String, String>> Captions(shell::FormQVOffice& f) {
  // The strings are read at the moment of the call, so a caller needs a fresh list after each
  // language switch. A control missing here is not checked by ExpectLanguage.
  std::vector<std::pair<String, String>> c = {
      {u"sHome", f.ChromeTabs.Tab(0).Caption()},
      {u"sFiles", f.ButtonFiles.Caption()},
      {u"sFiles", f.LabelFiles.Text()},
      {u"sRecentFiles", f.ButtonRecent.Caption()},
      {u"sRecentFiles", f.LabelRecentFiles.Text()},
      {u"sPinnedFiles", f.ButtonPinned.Caption()},
      {u"sPinnedFiles", f.LabelPinnedFiles.Text()},
      {u"sTemplates", f.ButtonTemplates.Caption()},
      {u"sTemplates", f.LabelTemplates.Text()},
      {u"sMyComputer", f.ButtonMyComputer.Caption()},
      {u"sMyDocuments", f.ButtonMyDocuments.Caption()},
      {u"sFileServer", f.ButtonFileServer.Caption()},
      {u"sFileServer", f.LabelFileServer.Text()},
      {u"sMyFiles", f.LabelMyFiles.Text()},
      {u"sRefreshFileList", f.ButtonRefreshFileList.Caption()},
      {u"sNewFile", f.ButtonNewFile.Caption()},
      {u"sNewFile", f.PopupMenuGallery.ItemCaption(f.GalleryNewItem)},
      {u"sOpenFileDialog", f.ButtonOpenFileDialog.Caption()},
      {u"sOpenFileDialog", f.PopupMenuGallery.ItemCaption(f.GalleryOpenDialogItem)},
      {u"sOpenFileFromList", f.PopupMenuGallery.ItemCaption(f.GalleryOpenItem)},
      {u"sRemoveFileFromList", f.PopupMenuGallery.ItemCaption(f.GalleryRemoveItem)},
      {u"sTools", f.ButtonTools.Caption()},
      {u"sLaunchApp", f.ButtonLaunchApps.Caption()},
      {u"sSettings", f.PopupMenuTools.ItemCaption(f.ToolsSettingsItem)},
      {u"sSettings", f.LabelSettings.Text()},
      {u"sUser", f.PopupMenuTools.ItemCaption(f.ToolsUserItem)},
      {u"sSaveSettings", f.ButtonSaveSettings.Caption()},
      {u"sLanguage", f.LabelLanguage.Text()},
      {u"sWellcomeToOfficeTitle", f.LabelWelcome.Text()},
  };
  // The order is that of form.AppButtons: index 0 is Docs, index 9 the Designer. A new application
  // needs its code at the matching place.
  const char16_t* apps[] = {u"sAppDocs",
                            u"sAppSheets",
                            u"sAppPdf",
                            u"sAppScanner",
                            u"sAppCalendar",
                            u"sAppProject",
                            u"sAppWebBrowser",
                            u"sAppZVadeVavo",
                            u"sAppZRavaVodaviViewer",
                            u"sAppZRavaVodaviDesigner"};
  // The bound 10 is the length of apps, and AppButtons must have at least as many entries.
  for (size_t i = 0; i < 10; ++i) c.push_back({apps[i], f.AppButtons[i]->Caption()});
  return c;
}

// Checks each gathered caption against one column of kTexts. It returns void because the ASSERT
// inside needs that; a failed ASSERT leaves this helper only, and the calling test goes on.
void ExpectLanguage(shell::FormQVOffice& f, int column) {
  for (const auto& [code, shown] : Captions(f)) {
    const Text* t = nullptr;
    // t ends as null when the table lacks the code.
    for (const Text& k : kTexts)
      if (code == k.code) t = &k;
    // Stops before the null pointer would be dereferenced, which happens when Captions names a
    // code that kTexts does not have.
    ASSERT_NE(t, nullptr);
    String want = column == 0 ? t->eng : column == 1 ? t->lat : t->cyr;
    // The menu shows this one text with dots after it, so column 1 expects "Korisnik..." where the
    // table says "Korisnik".
    if (code == u"sUser") want += u"...";
    EXPECT_EQ(shown, want) << core::U8(code) << " in language " << column;
  }
  // The Files page is selected, so the title and Start follow the Files caption.
  EXPECT_EQ(f.LabelAppTitle.Text(), f.ButtonFiles.Caption());
}

// Selects by language code, not by position, and then runs the change handler itself, so the
// switch does not depend on SetItemIndex raising the event.
void ChooseLanguage(shell::FormQVOffice& f, StringView code) {
  f.ComboBoxLanguage.SetItemIndex(f.ComboBoxLanguage.IndexOfCode(code));
  f.ComboBoxLanguage.OnChange();
}

// Uses three windows in turn: the first switches without saving, the second must therefore come up
// in English and then saves, and the third must come up in Cyrillic.
TEST_F(ShellTest, TheLanguageSwitchChangesEveryCaptionAndIsSavedOnlyOnRequest) {
  Start();
  ExpectLanguage(*form, 0);
  EXPECT_EQ(form->ComboBoxLanguage.ItemCode(form->ComboBoxLanguage.ItemIndex()), u"eng");
  // This text is not in kTexts, so ExpectLanguage does not cover it and it is checked on its own,
  // in English.
  EXPECT_EQ(form->InfoLabels[0]->Text(), u"Docs and Sheets for documents");
  ChooseLanguage(*form, u"srb_cyr");
  ExpectLanguage(*form, 2);
  ChooseLanguage(*form, u"srb_lat");
  ExpectLanguage(*form, 1);
  // Going back to English shows that a switch replaces the earlier texts completely, whichever
  // language was shown before.
  ChooseLanguage(*form, u"eng");
  ExpectLanguage(*form, 0);

  const String settings = DataRoot() + u"/data/settings.ini";
  ChooseLanguage(*form, u"srb_cyr");
  EXPECT_FALSE(core::FileExists(settings));  // not written without Save Settings
  // Destroying the window first makes the next Start build a new one, which can know the choice
  // only from disk.
  form.reset();
  Start();
  ExpectLanguage(*form, 0);
  ChooseLanguage(*form, u"srb_cyr");
  form->ButtonSaveSettings.Click();
  // Looks at the raw text of the file, so the stored key and value are checked apart from the
  // shell's own reading of them.
  EXPECT_NE(qv::test::ReadFile(settings).find("language=srb_cyr"), std::string::npos);
  form.reset();
  Start();
  ExpectLanguage(*form, 2);
  EXPECT_EQ(form->ComboBoxLanguage.ItemCode(form->ComboBoxLanguage.ItemIndex()), u"srb_cyr");
}

TEST_F(ShellTest, TextsMissingFromTheTableShowTheirCode) {
  // Built by hand in place of Start, because the table has to be replaced after construction and
  // before ShowWindow.
  form = std::make_unique<shell::FormQVOffice>(apps, std::vector<String>{});
  // Static storage keeps the bytes valid after the test body ends, while the fixture may still
  // hold the form.
  static const char kPartial[] =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><lang>"
      "<item><code>sHome</code><eng>Start</eng></item>"
      "<item><code>sTools</code><srb_lat>Alat</srb_lat></item></lang>";
  // The minus 1 leaves out the literal's closing null byte, so the XML ends at its last tag.
  form->LanguageTable = {reinterpret_cast<const uint8_t*>(kPartial), sizeof(kPartial) - 1};
  form->ShowWindow();
  // "Start" where the built-in text is "Home" proves that the replaced table is the one in use.
  EXPECT_EQ(Caption(0), u"Start");
  EXPECT_EQ(form->ButtonTools.Caption(), u"sTools (NO TEXT)");  // no English text
  // sFiles has no item at all, and it gets the same placeholder as sTools, which has an item
  // without English.
  EXPECT_EQ(form->ButtonFiles.Caption(), u"sFiles (NO TEXT)");
  // The dots are added after the lookup, so they follow the placeholder too.
  EXPECT_EQ(form->PopupMenuTools.ItemCaption(form->ToolsUserItem), u"sUser (NO TEXT)...");
}

TEST_F(ShellTest, ASettingsFileThatDoesNotParseNeverStopsTheStart) {
  // The first content begins with a null byte, so its length is given explicitly; built from the
  // bare literal, the string would be empty.
  const std::string junk[] = {
      std::string("\x00\xff\xfe[app\x01\nlanguage\n=\n[[[", 20),
      "\xef\xbb\xbf[app]\r\nlanguage\r\n",  // a key without a value
      "\xc3\x28\xa0\xa1[app]\nlanguage=\xff\xfe\n",
  };
  for (const std::string& content : junk) {
    // Written before Start, because the new window reads its settings while starting. This is the
    // same file that DataRoot() leads to below.
    Write(u"cfg/Terrow Soft/QV Office/version 1/data/settings.ini", content);
    Start();
    EXPECT_TRUE(form->Visible());
    EXPECT_EQ(form->ButtonFiles.Checked(), true);
    // Without this the next round would not begin from a window of its own.
    form.reset();
  }
  // A folder where the file should be: the defaults, and saving reports the failure.
  std::filesystem::remove(core::U8(DataRoot() + u"/data/settings.ini"));
  // The last round's file had to be removed first, since a folder cannot take a name that a file
  // holds. With the folder there, the settings can be neither read nor written as a file.
  core::ForceDirectories(DataRoot() + u"/data/settings.ini");
  Start();
  ExpectLanguage(*form, 0);
  form->ButtonSaveSettings.Click();
  // The failed save must show up as a recorded message, and the window must survive it.
  ASSERT_FALSE(dialogs.Requests.empty());
  EXPECT_TRUE(form->Visible());
}

TEST_F(ShellTest, WithFilesSelectedThereIsNoListNewFileOrStart) {
  Start();
  EXPECT_TRUE(form->ButtonFiles.Checked());
  // No application is active while Files is selected, which is why New File and Start have nothing
  // to act on and are disabled.
  EXPECT_EQ(Host().ActiveHomeApp, nullptr);
  EXPECT_FALSE(form->ButtonNewFile.Enabled());
  EXPECT_FALSE(form->ButtonStart.Enabled());
  EXPECT_FALSE(form->PanelCategory0.Visible());  // Recent, Pinned and Templates collapsed
  EXPECT_TRUE(form->ButtonMyComputer.Checked());
  EXPECT_TRUE(form->PageControlFiles.IsActivePage(form->TabSheetMyFiles));
  ASSERT_NE(form->FileExplorer(), nullptr);
  // The pattern .* stands for no restriction by type; choosing Docs below narrows it to .docx.
  EXPECT_EQ(form->FileExplorer()->FileExtension(), u".*");
  EXPECT_EQ(form->FileExplorer()->Root(), platform::ui::RootFolder::rfMyComputer);
  // Taken before the refresh, so the check holds whatever number of groups the gallery starts
  // with.
  const size_t groups = form->Gallery.GroupCount();
  form->ButtonRefreshFileList.Click();
  EXPECT_EQ(form->Gallery.GroupCount(), groups);
  form->ButtonNewFile.Click();  // disabled: nothing
  // The one tab is Home.
  EXPECT_EQ(Tabs().Count(), 1);

  form->AppButtons[0]->Click();  // Docs
  EXPECT_EQ(Host().ActiveHomeApp->ApplicationInfo().Code, 1);
  EXPECT_TRUE(form->AppButtons[0]->Checked());
  EXPECT_FALSE(form->ButtonFiles.Checked());
  // One item of the row is highlighted: the chosen one has the focus as well.
  EXPECT_TRUE(form->AppButtons[0]->HasFocusWithin());
  EXPECT_FALSE(form->ButtonFiles.HasFocusWithin());
  EXPECT_EQ(form->LabelAppTitle.Text(), u"Docs");
  EXPECT_TRUE(form->ButtonNewFile.Enabled());
  EXPECT_TRUE(form->PanelCategory0.Visible());
  EXPECT_TRUE(form->ButtonRecent.Checked());
  EXPECT_TRUE(form->PageControlFiles.IsActivePage(form->TabSheetRecentPinned));
  form->ButtonMyComputer.Click();
  EXPECT_EQ(form->FileExplorer()->FileExtension(), u".docx");
  form->ButtonNewFile.Click();
  EXPECT_EQ(Tabs().Count(), 2);
  // A document tab's image index equals its application's code, here 1 for Docs.
  EXPECT_EQ(Tabs().Tab(1).ImageIndex(), 1);
}

// Every application's name shows whole over the commands, and the pages with nothing to
// list (templates, a file server) say why.
TEST_F(ShellTest, LongNamesShowWholeAndEmptyPagesSayWhy) {
  Start();
  // A fixed size gives the texts the same room on each run, and the events must be processed
  // before anything is measured, so that the layout has taken place.
  form->SetSize(1200, 760);
  platform::ui::ProcessEvents();
  for (size_t i = 0; i < form->AppButtons.size(); ++i) {
    form->AppButtons[i]->Click();
    platform::ui::ProcessEvents();
    // An empty list means no text in the panel is cut off. On failure the list names the clipped
    // texts and the message names the application.
    EXPECT_EQ(qv::test::ClippedTexts(platform::ui::NativeWidget(form->PanelCommands)),
              std::vector<std::string>{})
        << core::U8(form->LabelAppTitle.Text());
  }
  // The loop ended on the last button, so the Designer is the active application and the text
  // below names it.
  form->ButtonTemplates.Click();
  EXPECT_EQ(form->LabelTemplatesNone.Text(),
            u"No templates are installed for ZRavaVodavi Designer. New File starts an empty "
            u"document.");
  EXPECT_TRUE(form->LabelTemplatesNone.Visible());
  form->ButtonFileServer.Click();
  EXPECT_EQ(form->LabelFileServerNone.Text(),
            u"No file server is set. Open your files from My Computer or My Documents.");
}

TEST_F(ShellTest, TheOpenDialogOffersTheApplicationsFiltersAllOfThemThenAllFiles) {
  Start();
  form->ButtonOpenFileDialog.Click();
  ASSERT_EQ(files.requests.size(), 1u);
  // With Files selected there is no application to supply filters, so the catch-all stands alone.
  EXPECT_EQ(files.requests[0].Filter, u"All Files (*.*)|*.*");
  form->SelectHomeApp(2);
  // The prepared answer must be set before the click, because the dialog is answered during it.
  files.choice = WriteWorkbook(u"home/Budget.xlsx");
  form->ButtonOpenFileDialog.Click();
  // It starts on every type the application opens.
  EXPECT_EQ(files.requests[1].Filter,
            u"Sheet Files (*.xlsx)|*.xlsx|Sheet Files (*.xls)|*.xls|ODS Files (*.ods)|*.ods|"
            u"All supported files|*.xlsx;*.xls;*.ods|All Files (*.*)|*.*");
  // The index counts from 1: Sheets' three own filters are 1 to 3, "All supported files" is 4 and
  // "All Files" is 5.
  EXPECT_EQ(files.requests[1].FilterIndex, 4);
  ASSERT_EQ(Tabs().Count(), 2);
  EXPECT_EQ(Caption(1), u"Budget.xlsx");
  form->SelectHomeApp(4);  // the Scanner has no filter of its own
  // Clearing the choice makes the dialog return no file, so the tab count stays at the 2 reached
  // before.
  files.choice.clear();
  form->ButtonOpenFileDialog.Click();
  EXPECT_EQ(files.requests[2].Filter, u"All Files (*.*)|*.*");
  EXPECT_EQ(Tabs().Count(), 2);
}

TEST_F(ShellTest, ARecentFileThatNoLongerExistsOpensANewDocument) {
  Start();
  form->SelectHomeApp(1);
  const String path = WriteDocx(u"home/Gone.docx");
  // Opening the file puts it on the recent list; its tab is then closed and Home shown again, so
  // only the list entry remains when the file is deleted.
  form->OpenFileFromHome(path);
  Tabs().UserClickClose(1);
  Tabs().UserClickTab(0);
  std::filesystem::remove(core::U8(path));
  // Sizes are asserted before indexing, so that a wrong list ends the test instead of reading past
  // its end.
  ASSERT_EQ(form->Gallery.GroupCount(), 1u);
  ASSERT_EQ(form->Gallery.Group(0).items.size(), 1u);
  EXPECT_EQ(form->Gallery.Group(0).items[0].caption, u"Gone.docx");
  form->GalleryFiles.UserClickItem(0, 0);
  EXPECT_EQ(dialogs.Messages(), (std::vector<String>{u"File not exists."}));
  ASSERT_EQ(Tabs().Count(), 2);
  // The replacement is a new, numbered document. It gets number 1 because opening Gone.docx from
  // disk used up none.
  EXPECT_EQ(Caption(1), u"Docs 1");
  EXPECT_EQ(Tabs().Tab(1).ImageIndex(), 1);
  // The entry stays listed until an addition of that path or Remove File From List.
  Tabs().UserClickTab(0);
  ASSERT_EQ(form->Gallery.Group(0).items.size(), 1u);
  // An item's caption is the bare file name, while its description holds the full path that
  // identifies it.
  EXPECT_EQ(form->Gallery.Group(0).items[0].description, path);
}

TEST_F(ShellTest, PinUnpinAndRemoveChangeTheApplicationsLists) {
  Start();
  form->SelectHomeApp(1);
  const String a = WriteDocx(u"home/a.docx"), b = WriteDocx(u"home/b.docx");
  form->OpenFileFromHome(a);
  form->OpenFileFromHome(b);
  Tabs().UserClickTab(0);
  ASSERT_EQ(form->Gallery.Group(0).items.size(), 2u);
  EXPECT_EQ(form->Gallery.Group(0).items[0].description, b);  // newest first
  EXPECT_FALSE(form->Gallery.Group(0).items[0].pinned);

  // The arguments are group and item. The list is newest first, so b.docx is item 0 and a.docx
  // item 1.
  form->GalleryFiles.UserClickPin(0, 1);  // pins a.docx
  const String pinned = DataRoot() + u"/apps/qvdocs/data/pinned.ini";
  EXPECT_EQ(core::LoadLinesUtf8(pinned), (std::vector<String>{a}));
  // Three tabs are Home, a.docx and b.docx, as before the click.
  EXPECT_EQ(Tabs().Count(), 3);  // a pin click opens nothing

  form->ButtonPinned.Click();
  EXPECT_EQ(form->GalleryListKind(), 2);
  EXPECT_TRUE(form->LabelPinnedFiles.Visible());
  EXPECT_FALSE(form->LabelRecentFiles.Visible());
  ASSERT_EQ(form->Gallery.Group(0).items.size(), 1u);
  EXPECT_TRUE(form->Gallery.Group(0).items[0].pinned);
  form->GalleryFiles.UserClickPin(0, 0);  // unpins the last pinned file
  // Clicking Pinned again has the list shown anew before it is checked; the file on disk must be
  // empty as well.
  form->ButtonPinned.Click();
  EXPECT_TRUE(form->Gallery.Group(0).items.empty());
  EXPECT_TRUE(core::LoadLinesUtf8(pinned).empty());

  // Remove File From List works on the item under the last right click.
  form->ButtonRecent.Click();
  platform::ui::ProcessEvents();
  // The events are processed first because the rectangle is known only once the gallery is laid
  // out; a height of 0 would make the click below meaningless. Item 1 is a.docx again.
  const platform::ui::Rect r = form->GalleryFiles.ItemRect(0, 1);
  ASSERT_GT(r.Height, 0);
  form->GalleryFiles.UserMouseDown(MouseButton::Right, r.Left + 4, r.Top + 4);
  EXPECT_EQ(form->GalleryPopupItem(), a);
  form->PopupMenuGallery.ClickItem(form->GalleryRemoveItem);
  EXPECT_EQ(core::LoadLinesUtf8(DataRoot() + u"/apps/qvdocs/data/recent.ini"),
            (std::vector<String>{b}));
  ASSERT_EQ(form->Gallery.Group(0).items.size(), 1u);
  // Uses the rectangle measured before the removal, the same spot as the right click.
  form->GalleryFiles.UserMouseDown(MouseButton::Left, r.Left + 4, r.Top + 4);
  EXPECT_EQ(form->GalleryPopupItem(), u"");  // another button forgets the item
}

TEST_F(ShellTest, AFileDoubleClickedInMyDocumentsOpensInATab) {
  // The documents folder is set to Documents under the test's home, so My Documents shows only
  // what the test puts there.
  Write(u"cfg/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
  const String plan = Write(u"home/Documents/plan.qvmpp",
                            "<Project xmlns=\"http://schemas.microsoft.com/project\"/>");
  // A decoy: with Project active the explorer lists .qvmpp only, so this file must not appear and
  // the count below stays 1.
  Write(u"home/Documents/other.docx");
  Start();
  form->SelectHomeApp(6);
  form->ButtonMyDocuments.Click();
  shell::FileExplorerForm& explorer = *form->FileExplorer();
  EXPECT_EQ(explorer.Root(), platform::ui::RootFolder::rfPersonal);
  EXPECT_EQ(explorer.FileExtension(), u".qvmpp");
  ASSERT_EQ(explorer.List().Items().size(), 1u);
  explorer.List().UserDblClick(0);
  ASSERT_EQ(Tabs().Count(), 2);
  EXPECT_EQ(Caption(1), u"plan.qvmpp");
  // The tab shows the short name, but the connector must carry the full path.
  EXPECT_EQ(Host().TagOf(1)->Connector->FileName, plan);
}

TEST_F(ShellTest, TheWindowRendersItsTitleBarTabsAndHomePage) {
  Start();
  form->SetSize(1200, 760);
  platform::ui::ProcessEvents();
  const platform::ui::Snapshot shot = form->Grab();
  // Asserted, because the pixel checks below take form coordinates as image coordinates.
  ASSERT_EQ(shot.Width, 1200);
  ASSERT_EQ(shot.Height, 760);
  shot.SavePng(u"main_window.png");  // beside the test, for a look by eye

  // Counts the different colours in a rectangle, sampling every second pixel both ways, as a
  // measure of whether something is drawn there. It stops at the ninth colour, so 9 is the highest
  // result and "more than 8" the strictest check it can serve.
  auto distinct = [&shot](const platform::ui::Rect& r) {
    std::vector<uint32_t> colours;
    for (int y = r.Top; y < r.Top + r.Height; y += 2)
      for (int x = r.Left; x < r.Left + r.Width; x += 2) {
        const uint32_t c = shot.Pixel(x, y);
        if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
        if (colours.size() > 8) return colours.size();
      }
    return colours.size();
  };
  // The title bar: its own colour in the empty part, and drawn tabs and buttons.
  const platform::ui::Rect bar = form->PanelTitleBar.BoundsIn(*form);
  EXPECT_EQ(bar.Height, 38);
  // 1200 less one pixel of frame on each side gives 1198.
  EXPECT_EQ(bar.Width, 1198);  // inside the one-pixel frame of a window that is not maximized
  // Samples the middle of the bar, 3 pixels from its top, where no tab or button is expected. The
  // mask drops the alpha byte, so only the colour is compared.
  EXPECT_EQ(shot.Pixel(bar.Left + bar.Width / 2, bar.Top + 3) & 0xFFFFFF, 0xdee3eau);
  const platform::ui::Rect home = form->ChromeTabs.TabRect(0);
  const platform::ui::Rect tabs = form->ChromeTabs.BoundsIn(*form);
  // TabRect is relative to the strip, so the strip's own position in the form is added. The top 6
  // pixels are skipped and the height reduced by as much, which keeps the sample inside the tab.
  EXPECT_GT(distinct({tabs.Left + home.Left, tabs.Top + 6, home.Width, home.Height - 6}), 8u);
  // A small button has few colours, so three are enough to tell it from a plain area.
  EXPECT_GT(distinct(form->qcButtonClose.BoundsIn(*form)), 2u);
  // The Home page: the welcome title and the application buttons are drawn.
  EXPECT_TRUE(form->PageControl.IsActivePage(form->TabSheetHome));
  EXPECT_GT(distinct(form->LabelWelcome.BoundsIn(*form)), 8u);
  EXPECT_GT(distinct(form->PanelToolbar.BoundsIn(*form)), 8u);
  EXPECT_GT(distinct(form->PanelMyFiles.BoundsIn(*form)), 4u);
}

}  // namespace
}  // namespace qv::apps::test
