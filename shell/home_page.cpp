// The Home tab of the main window: application buttons, the recent and pinned lists,
// the embedded file explorer, the New, Open, Start and Launch commands, the settings
// panel and the shell's texts.
#include <algorithm>
#include <memory>
#include <vector>

#include "core/exception.h"
#include "core/stream.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/suite_style.h"
#include "shell/base_settings.h"
#include "shell/file_explorer.h"
#include "shell/language_loader.h"
#include "shell/office_form.h"

namespace qv::shell {

using platform::ui::Align;
using platform::ui::Button;
using platform::ui::Container;
using platform::ui::Label;

namespace {
// Builds the Home tab and keeps it in step with the helper's ActiveHomeApp, where null stands for
// the Files page. CreateHomePage and CreateMenus make the controls and wire their handlers;
// ApplyLanguage then sets the texts and needs both to have run. A selection goes through
// SelectHomeApp to UpdateHomePage, which shows the recent list, or the explorer when no
// application is active. galleryListKind_ (1 recent, 2 pinned) tells the list methods which stored
// list to load or edit. Opening and creating files goes to the helper, after which the list is
// loaded again.
constexpr int32_t kScannerApplicationCode = 4;
constexpr int32_t kHomeColor = 0xf5f7fa;
constexpr int32_t kPanelColor = 0xffffff;
// The point size of the active application's name over the commands.
constexpr int kAppTitlePoints = 15;

// The application buttons' captions, in code order.
constexpr const char16_t* kAppTextCodes[] = {u"sAppDocs",
                                             u"sAppSheets",
                                             u"sAppPdf",
                                             u"sAppScanner",
                                             u"sAppCalendar",
                                             u"sAppProject",
                                             u"sAppWebBrowser",
                                             u"sAppZVadeVavo",
                                             u"sAppZRavaVodaviViewer",
                                             u"sAppZRavaVodaviDesigner"};

// The four information panels keep their built-in texts.
constexpr const char16_t* kInfoTexts[][2] = {
    {u"Docs and Sheets for documents", u"Create documents in Word and Excel formats."},
    {u"PDF viewer",
     u"View documents in PDF format. Scanning documents and save in image or pdf format."},
    {u"Calendar and Project", u"Organize and manage your daily tasks and plans."},
    {u"Business Intelligence",
     u"OLAP Cubes, Reports and Prepared Reports for your business intelligence."}};

void TopButton(Button& b, Container& parent, int height = 30) {
  b.SetParent(parent, Align::Top);
  b.SetHeight(height);
  b.SetFlat(true);
}

void Title(Label& l, Container& parent) {
  l.SetParent(parent, Align::Top);
  l.SetFontSize(16);
  l.SetHeight(40);
}
}  // namespace

// Codes count from 1, so code 1 is at index 0 and code 10 at index 9. Code 0 (Files) and a code
// without a button give null.
platform::ui::Button* FormQVOffice::AppButton(int32_t code) const {
  if (code < 1 || code > static_cast<int32_t>(AppButtons.size())) return nullptr;
  return AppButtons[static_cast<size_t>(code - 1)].get();
}

// Must run once: it appends to AppButtons, InfoLabels and InfoPanels, so a second run would add
// ten more buttons while AppButton went on returning the first ten. Apart from the information
// panels, the texts are left to ApplyLanguage.
void FormQVOffice::CreateHomePage() {
  TabSheetHome.SetColor(kHomeColor);

  PanelLogo.SetParent(TabSheetHome, Align::Top);
  PanelLogo.SetHeight(58);
  PanelLogo.SetPadding(18, 8, 18, 0);
  LabelWelcome.SetParent(PanelLogo, Align::Client);
  LabelWelcome.SetFontSize(20);
  LabelWelcome.SetTextColor(0x2b3a4c);

  // The row of application buttons, Files first; Tools at its right end.
  PanelToolbar.SetParent(TabSheetHome, Align::Top);
  PanelToolbar.SetHeight(74);
  PanelToolbar.SetPadding(12, 4, 12, 6);
  PanelToolbar.SetSpacing(2);
  ButtonFiles.SetParent(PanelToolbar, Align::Left);
  ButtonFiles.SetImage(&Images, 0);
  ButtonFiles.OnClick = [this] { SelectHomeApp(0); };
  // Codes 1 to 10 match the entries of kAppTextCodes and the picture numbers in Images, where
  // picture 0 is for Files. One more application button needs a text in that table and a wider
  // range both here and in ApplyLanguage.
  for (int32_t code = 1; code <= 10; ++code) {
    auto b = std::make_unique<Button>();
    b->SetParent(PanelToolbar, Align::Left);
    b->SetImage(&Images, code);
    // `code` is captured by value, because the loop variable is gone by the time the button is
    // clicked.
    b->OnClick = [this, code] { SelectHomeApp(code); };
    // Moving the pointer into the vector leaves the button itself in place, so the raw pointers
    // taken below stay valid.
    AppButtons.push_back(std::move(b));
  }
  // The application buttons share the ribbons' look.
  std::vector<Button*> toolbar = {&ButtonFiles, &ButtonTools};
  for (auto& b : AppButtons) toolbar.push_back(b.get());
  for (Button* b : toolbar) {
    platform::ui::SetStyleRole(*b, platform::ui::StyleRole::HomeAppButton);
    b->SetFlat(true);
    // Tools opens a menu and does not stand for an application, so it gets neither the checked
    // state nor a picture above its caption.
    if (b == &ButtonTools) continue;
    b->SetImageAbove(true);
    b->SetCheckable(true);
  }
  ButtonTools.SetParent(PanelToolbar, Align::Right);
  ButtonTools.OnClick = [this] { PopupMenuTools.PopupAtCursor(); };

  // The settings panel at the right, hidden until the Tools menu shows it.
  PanelSettings.SetParent(TabSheetHome, Align::Right);
  PanelSettings.SetWidth(260);
  PanelSettings.SetColor(kPanelColor);
  PanelSettings.SetBorder(true);
  PanelSettings.SetPadding(12);
  PanelSettings.SetSpacing(6);
  PanelSettingsHeader.SetParent(PanelSettings, Align::Top);
  PanelSettingsHeader.SetHeight(32);
  ButtonSettingsClose.SetParent(PanelSettingsHeader, Align::Right);
  ButtonSettingsClose.SetImage(&TitleButtonImages, 3);
  ButtonSettingsClose.SetFlat(true);
  ButtonSettingsClose.OnClick = [this] { PanelSettings.Hide(); };
  LabelSettings.SetParent(PanelSettingsHeader, Align::Client);
  LabelSettings.SetFontSize(14);
  LabelLanguage.SetParent(PanelSettings, Align::Top);
  ComboBoxLanguage.SetParent(PanelSettings, Align::Top);
  ComboBoxLanguage.OnChange = [this] {
    const int i = ComboBoxLanguage.ItemIndex();
    // A negative index means that no entry is chosen, and the change is ignored.
    if (i >= 0) ChangeLanguage(ComboBoxLanguage.ItemCode(i));
  };
  ButtonSaveSettings.SetParent(PanelSettings, Align::Top);
  ButtonSaveSettings.SetHeight(30);
  ButtonSaveSettings.OnClick = [this] { SaveShellSettings(); };

  // The four information panels along the bottom.
  PanelInfo.SetParent(TabSheetHome, Align::Bottom);
  PanelInfo.SetHeight(92);
  PanelInfo.SetPadding(12, 6, 12, 10);
  PanelInfo.SetSpacing(10);
  // Each text pair gives one panel, with the heading from the first text and the sentence from the
  // second. InfoLabels and InfoPanels own the controls, which therefore live on after the local
  // pointers are gone.
  for (const auto& text : kInfoTexts) {
    auto panel = std::make_unique<Container>();
    panel->SetParent(PanelInfo, Align::Left);
    panel->SetWidth(300);
    panel->SetColor(kPanelColor);
    panel->SetBorder(true);
    panel->SetPadding(10, 6, 10, 6);
    auto heading = std::make_unique<Label>(text[0]);
    heading->SetParent(*panel, Align::Top);
    heading->SetBold(true);
    auto sentence = std::make_unique<Label>(text[1]);
    sentence->SetParent(*panel, Align::Client);
    sentence->SetWordWrap(true);
    InfoLabels.push_back(std::move(heading));
    InfoLabels.push_back(std::move(sentence));
    InfoPanels.push_back(std::move(panel));
  }

  // The commands and the two categories of page buttons at the left.
  PanelCommands.SetParent(TabSheetHome, Align::Left);
  PanelCommands.SetWidth(224);
  PanelCommands.SetPadding(12, 4, 12, 4);
  PanelCommands.SetSpacing(2);
  LabelAppTitle.SetParent(PanelCommands, Align::Top);
  LabelAppTitle.SetFontSize(kAppTitlePoints);
  LabelAppTitle.SetBold(true);
  LabelAppTitle.SetHeight(36);
  TopButton(ButtonStart, PanelCommands, 40);
  ButtonStart.SetWidth(200);
  // Start opens the application in a tab of its own, as the other commands do (a modal
  // window of its own would stand over the suite without a way back).
  ButtonStart.OnClick = [this] {
    // Backs up the disabled state that SelectHomeApp gives the button on the Files page: without
    // an active application there is nothing to start.
    if (Helper().ActiveHomeApp) NewFileFromHome(String());
  };
  TopButton(ButtonNewFile, PanelCommands);
  // The empty extension names no type and leaves the choice to the helper; the entries of the New
  // menu pass an extension of their own.
  ButtonNewFile.OnClick = [this] { NewFileFromHome(String()); };
  TopButton(ButtonOpenFileDialog, PanelCommands);
  ButtonOpenFileDialog.OnClick = [this] { OpenFileDialog(); };
  TopButton(ButtonLaunchApps, PanelCommands);
  ButtonLaunchApps.OnClick = [this] { PopupMenuLaunch.PopupAtCursor(); };

  PanelCategory0.SetParent(PanelCommands, Align::Top);
  PanelCategory0.SetHeight(104);
  PanelCategory0.SetPadding(0, 10, 0, 0);
  TopButton(ButtonRecent, PanelCategory0);
  TopButton(ButtonPinned, PanelCategory0);
  TopButton(ButtonTemplates, PanelCategory0);
  PanelCategory1.SetParent(PanelCommands, Align::Top);
  PanelCategory1.SetHeight(130);
  PanelCategory1.SetPadding(0, 10, 0, 0);
  LabelFiles.SetParent(PanelCategory1, Align::Top);
  LabelFiles.SetBold(true);
  LabelFiles.SetHeight(24);
  TopButton(ButtonMyComputer, PanelCategory1);
  TopButton(ButtonMyDocuments, PanelCategory1);
  TopButton(ButtonFileServer, PanelCategory1);
  for (Button* b : {&ButtonRecent, &ButtonPinned, &ButtonTemplates, &ButtonMyComputer,
                    &ButtonMyDocuments, &ButtonFileServer})
    b->SetCheckable(true);
  ButtonRecent.OnClick = [this] { ShowRecentFiles(); };
  ButtonPinned.OnClick = [this] { ShowPinnedFiles(); };
  ButtonTemplates.OnClick = [this] { ShowTemplates(); };
  ButtonMyComputer.OnClick = [this] { ShowMyFiles(platform::ui::RootFolder::rfMyComputer); };
  ButtonMyDocuments.OnClick = [this] { ShowMyFiles(platform::ui::RootFolder::rfPersonal); };
  ButtonFileServer.OnClick = [this] { ShowFileServer(); };

  // The inner pages.
  PageControlFiles.SetParent(TabSheetHome, Align::Client);
  for (Container* page :
       {&TabSheetRecentPinned, &TabSheetTemplates, &TabSheetMyFiles, &TabSheetFileServer}) {
    page->SetColor(kPanelColor);
    page->SetPadding(12, 4, 12, 4);
    PageControlFiles.AddPage(*page);
  }
  PanelGalleryTitle.SetParent(TabSheetRecentPinned, Align::Top);
  PanelGalleryTitle.SetHeight(40);
  ButtonRefreshFileList.SetParent(PanelGalleryTitle, Align::Right);
  ButtonRefreshFileList.SetFlat(true);
  ButtonRefreshFileList.OnClick = [this] { RefreshFileList(); };
  LabelRecentFiles.SetParent(PanelGalleryTitle, Align::Client);
  LabelRecentFiles.SetFontSize(16);
  // Both titles fill the same space, so one has to be hidden whenever the other shows.
  // ShowRecentFiles and ShowPinnedFiles swap them; the recent title is the one visible at first.
  LabelPinnedFiles.SetParent(PanelGalleryTitle, Align::Client);
  LabelPinnedFiles.SetFontSize(16);
  LabelPinnedFiles.Hide();
  GalleryFiles.SetParent(TabSheetRecentPinned, Align::Client);
  GalleryFiles.SetPopupMenu(&PopupMenuGallery);
  Gallery.OnItemClick = [this](size_t group, size_t item) {
    const platform::ui::GalleryItem* it = Gallery.ItemAt(group, item);
    if (!it) return;
    // The path is copied first, because RefreshFileList loads the gallery anew and `it` may then
    // point to an item that is gone.
    const String path = it->description;
    Helper().OpenFile(path);
    RefreshFileList();
  };
  Gallery.OnPinClick = [this](size_t group, size_t item) {
    const platform::ui::GalleryItem* it = Gallery.ItemAt(group, item);
    if (!it) return;
    // The flag is read as the state after the click: when set, the path joins the pinned list, and
    // when cleared, it leaves it. The gallery is not loaded again here.
    if (it->pinned)
      PinFile(it->description);
    else
      UnpinFile(it->description);
  };
  GalleryFiles.OnMouseDown = [this](platform::ui::MouseButton button, int x, int y) {
    size_t group = 0, item = 0;
    // Cleared on every press, so a right-click beside the items leaves no path from an earlier
    // click, and "Open File From List" then does nothing.
    FGalleryPopupItem.clear();
    if (button == platform::ui::MouseButton::Right && GalleryFiles.ItemAtPos(x, y, group, item))
      FGalleryPopupItem = Gallery.ItemAt(group, item)->description;
  };
  Title(LabelTemplates, TabSheetTemplates);
  // Pages with nothing to list say why rather than stay blank.
  LabelTemplatesNone.SetParent(TabSheetTemplates, Align::Top);
  LabelTemplatesNone.SetWordWrap(true);
  LabelTemplatesNone.SetHeight(48);
  Title(LabelMyFiles, TabSheetMyFiles);
  PanelMyFiles.SetParent(TabSheetMyFiles, Align::Client);
  Title(LabelFileServer, TabSheetFileServer);
  LabelFileServerNone.SetParent(TabSheetFileServer, Align::Top);
  LabelFileServerNone.SetWordWrap(true);
  LabelFileServerNone.SetHeight(48);
}

// Runs after the helper's application list is filled and before ApplyLanguage and UpdateHomePage,
// which use the item indexes saved here. An item inserted ahead of a saved one would make its
// index point to the wrong entry.
void FormQVOffice::CreateMenus() {
  // The New and Launch menus list the applications of the table in code order.
  for (const auto& app : Helper().AppsCollection()) {
    const BaseApplicationInfo& info = app->ApplicationInfo();
    const int32_t code = info.Code;
    // The extension is all that a New entry hands on, so it has to stand for the application. The
    // scanner uses ".scanner" in place of its Ext1.
    const String ext = code == kScannerApplicationCode ? String(u".scanner") : info.Ext1;
    int i = PopupMenuNew.AddItem(info.Name, [this, ext] { NewFileFromHome(ext); });
    PopupMenuNew.SetItemImage(i, &Images, code);
    // Launch goes by the code, so here the extension plays no part.
    i = PopupMenuLaunch.AddItem(info.Name, [this, code] { Helper().LanchApp(code); });
    PopupMenuLaunch.SetItemImage(i, &Images, code);
  }
  ToolsUserItem = PopupMenuTools.AddItem(u"User...", [] {});
  ToolsSettingsItem = PopupMenuTools.AddItem(u"Settings", [this] { ToggleSettingsPanel(); });
  GalleryNewItem = PopupMenuGallery.AddItem(u"New File", [this] { NewFileFromHome(String()); });
  GalleryOpenDialogItem =
      PopupMenuGallery.AddItem(u"Open File Dialog", [this] { OpenFileDialog(); });
  GalleryOpenItem = PopupMenuGallery.AddItem(u"Open File From List", [this] {
    // A copy, so the path stays the same if another mouse press changes FGalleryPopupItem while
    // the file is being opened.
    const String path = FGalleryPopupItem;
    OpenFileFromHome(path);
  });
  GalleryRemoveItem = PopupMenuGallery.AddItem(u"Remove File From List", [this] {
    const String path = FGalleryPopupItem;
    RemoveFileFromList(path);
  });
}

// ---- Texts ----

void FormQVOffice::ApplyLanguage() {
  LanguageLoader& loader = FDesigner->GetLanguageLoader();
  BaseSettings& settings = FDesigner->Settings();
  // The texts come from memory: the file name is emptied and the loader gets a stream over
  // LanguageTable instead.
  settings.LanguageFile.clear();
  core::ReadOnlyMemoryStream stream(LanguageTable);
  loader.FileStreamXML = &stream;
  try {
    FDesigner->LoadLanguage();
  } catch (const core::Exception&) {
    // A table that does not read leaves the texts as they were.
  }
  // The stream is a local object, so the loader must not keep the pointer once this method
  // returns.
  loader.FileStreamXML = nullptr;
  settings.LoadLanguageToComboBox(ComboBoxLanguage);

  auto T = [&loader](const char16_t* code) { return loader.GetText(code); };
  // Tab 0 is the Home tab. The check allows the texts to be applied before any tab exists.
  if (ChromeTabs.Count() > 0) ChromeTabs.Tab(0).SetCaption(T(u"sHome"));
  // A text equal to its own code counts as missing from the table. The helper then keeps the
  // message it has, and the user does not get to see the bare code.
  if (const String text = T(u"sNoApplicationForFileType"); text != u"sNoApplicationForFileType")
    Helper().NoApplicationText = text;
  ButtonFiles.SetCaption(T(u"sFiles"));
  LabelFiles.SetText(T(u"sFiles"));
  // The result of AppButton is used directly, so all ten buttons must have been made by
  // CreateHomePage before.
  for (int32_t code = 1; code <= 10; ++code)
    AppButton(code)->SetCaption(T(kAppTextCodes[code - 1]));
  ButtonRecent.SetCaption(T(u"sRecentFiles"));
  LabelRecentFiles.SetText(T(u"sRecentFiles"));
  ButtonPinned.SetCaption(T(u"sPinnedFiles"));
  LabelPinnedFiles.SetText(T(u"sPinnedFiles"));
  ButtonTemplates.SetCaption(T(u"sTemplates"));
  LabelTemplates.SetText(T(u"sTemplates"));
  ButtonMyComputer.SetCaption(T(u"sMyComputer"));
  ButtonMyDocuments.SetCaption(T(u"sMyDocuments"));
  ButtonFileServer.SetCaption(T(u"sFileServer"));
  LabelFileServer.SetText(T(u"sFileServer"));
  LabelMyFiles.SetText(T(u"sMyFiles"));
  ButtonRefreshFileList.SetCaption(T(u"sRefreshFileList"));
  ButtonNewFile.SetCaption(T(u"sNewFile"));
  PopupMenuGallery.SetItemCaption(GalleryNewItem, T(u"sNewFile"));
  ButtonOpenFileDialog.SetCaption(T(u"sOpenFileDialog"));
  PopupMenuGallery.SetItemCaption(GalleryOpenDialogItem, T(u"sOpenFileDialog"));
  PopupMenuGallery.SetItemCaption(GalleryOpenItem, T(u"sOpenFileFromList"));
  PopupMenuGallery.SetItemCaption(GalleryRemoveItem, T(u"sRemoveFileFromList"));
  ButtonTools.SetCaption(T(u"sTools"));
  ButtonLaunchApps.SetCaption(T(u"sLaunchApp"));
  PopupMenuTools.SetItemCaption(ToolsSettingsItem, T(u"sSettings"));
  PopupMenuTools.SetItemCaption(ToolsUserItem, T(u"sUser") + u"...");
  // The caption is read back from the menu item, so this has to follow the line that sets it. The
  // panel's title and the menu entry then carry the same word.
  LabelSettings.SetText(PopupMenuTools.ItemCaption(ToolsSettingsItem));
  ButtonSaveSettings.SetCaption(T(u"sSaveSettings"));
  LabelLanguage.SetText(T(u"sLanguage"));
  LabelWelcome.SetText(T(u"sWellcomeToOfficeTitle"));
  if (ButtonFiles.Checked()) SelectHomeApp(0);  // the Files page follows the language
}

void FormQVOffice::ChangeLanguage(const String& code) {
  // The code is stored before ApplyLanguage fills the language box again, since that box is where
  // the code comes from. The toolbar is laid out last, when the buttons have their new captions.
  FDesigner->Settings().LanguageCode = code;
  ApplyLanguage();
  LayoutToolbar();
}

void FormQVOffice::ToggleSettingsPanel() {
  PanelSettings.SetVisible(!PanelSettings.Visible());
}

// ---- Selecting the Home application ----

void FormQVOffice::EnableAppActions() {
  for (Button* b : {&ButtonFiles, &ButtonStart, &ButtonNewFile, &ButtonOpenFileDialog,
                    &ButtonLaunchApps, &ButtonRecent, &ButtonPinned, &ButtonTemplates,
                    &ButtonMyComputer, &ButtonMyDocuments, &ButtonFileServer})
    b->SetEnabled(true);
  for (auto& b : AppButtons) b->SetEnabled(true);
  for (platform::ui::PopupMenu* m : {&PopupMenuNew, &PopupMenuLaunch})
    for (int i = 0; i < m->Count(); ++i) m->SetItemEnabled(i, true);
  // Has to come last: everything was just enabled, and selecting Files disables Start, New File
  // and the gallery's New File again, as they have no application to work with.
  SelectHomeApp(0);
}

void FormQVOffice::SelectHomeApp(int32_t code) {
  // Code 0 means Files. A code for which the helper finds no application ends up there too,
  // because ActiveHomeApp is then null and the Files button counts as the pressed one.
  Helper().ActiveHomeApp = code > 0 ? Helper().FindAppByCode(code) : nullptr;
  Button* pressed = Helper().ActiveHomeApp ? AppButton(code) : &ButtonFiles;
  ButtonFiles.SetChecked(pressed == &ButtonFiles);
  for (auto& b : AppButtons) b->SetChecked(b.get() == pressed);
  // The chosen button also has the keyboard focus, so that the row shows one item
  // highlighted, not the chosen one and the one focused before.
  if (pressed && PageControl.ActivePageIndex() == 0) pressed->SetFocus();
  UpdateHomePage();
  // `pressed` is null when the application's code has no button, and Start then gets picture
  // number -1.
  ButtonStart.SetImage(&Images, pressed ? pressed->ImageIndex() : -1);
  // Follows UpdateHomePage, which enables Start for every selection; in the other order Start
  // would stay enabled on the Files page.
  if (!Helper().ActiveHomeApp) ButtonStart.SetEnabled(false);
}

void FormQVOffice::UpdateHomePage() {
  OfficeAppItem* app = Helper().ActiveHomeApp;
  ButtonStart.SetWidth(200);
  ButtonStart.SetEnabled(true);
  LabelAppTitle.SetText(app ? app->ApplicationInfo().Name : ButtonFiles.Caption());
  // A long name ("ZRavaVodavi Designer") takes a smaller font rather than lose its end.
  const int room = PanelCommands.Width() > 24 ? PanelCommands.Width() - 24 : 200;
  // The room is the panel's width less its side paddings of 12 each: 224 - 24 = 200. The same 200
  // is assumed while the panel is 24 wide or less.
  int points = kAppTitlePoints;
  // Each selection starts again from 15 points, because the name shown before may have left the
  // label smaller.
  LabelAppTitle.SetFontSize(points);
  // The label is measured again after each step down. The loop ends at 10 points even if the name
  // is still too wide, so it takes at most five steps.
  while (points > 10 && LabelAppTitle.PreferredBounds().Width > room)
    LabelAppTitle.SetFontSize(--points);
  ButtonStart.SetCaption(LabelAppTitle.Text());
  // Recent files, pinned files and templates belong to an application, so their buttons disappear
  // while none is active.
  PanelCategory0.SetVisible(app != nullptr);
  ButtonNewFile.SetEnabled(app != nullptr);
  PopupMenuGallery.SetItemEnabled(GalleryNewItem, app != nullptr);
  // Files opens on the explorer and an application on its recent files, so the inner page shown
  // before does not carry over to the new selection.
  if (!app) {
    SelectCategoryButton(ButtonMyComputer);
    ShowMyFiles(platform::ui::RootFolder::rfMyComputer);
  } else {
    SelectCategoryButton(ButtonRecent);
    ShowRecentFiles();
  }
}

// Makes the six buttons act as one group with a single one checked. The page methods call it
// themselves, so the mark is right whether a click or UpdateHomePage opened the page.
void FormQVOffice::SelectCategoryButton(Button& button) {
  for (Button* b : {&ButtonRecent, &ButtonPinned, &ButtonTemplates, &ButtonMyComputer,
                    &ButtonMyDocuments, &ButtonFileServer})
    b->SetChecked(b == &button);
}

// ---- The inner pages ----

void FormQVOffice::ShowRecentFiles() {
  SelectCategoryButton(ButtonRecent);
  PageControlFiles.SetActivePage(TabSheetRecentPinned);
  // Set before RefreshFileList, which reads it to choose the stored list; RemoveFileFromList
  // depends on it later as well.
  galleryListKind_ = 1;
  LabelRecentFiles.Show();
  LabelPinnedFiles.Hide();
  RefreshFileList();
}

void FormQVOffice::ShowPinnedFiles() {
  SelectCategoryButton(ButtonPinned);
  PageControlFiles.SetActivePage(TabSheetRecentPinned);
  // The pinned list uses the same page and gallery as the recent one, so this value and the title
  // are what tell them apart.
  galleryListKind_ = 2;
  LabelPinnedFiles.Show();
  LabelRecentFiles.Hide();
  RefreshFileList();
}

void FormQVOffice::ShowTemplates() {
  SelectCategoryButton(ButtonTemplates);
  PageControlFiles.SetActivePage(TabSheetTemplates);
  LabelTemplates.SetText(ButtonTemplates.Caption());
  const OfficeAppItem* app = Helper().ActiveHomeApp;
  // The general name stands in when no application is active, so the sentence is complete either
  // way.
  const String name = app ? app->ApplicationInfo().Name : String(u"QV Office");
  LabelTemplatesNone.SetText(u"No templates are installed for " + name +
                             u". New File starts an empty document.");
}

void FormQVOffice::ShowFileServer() {
  SelectCategoryButton(ButtonFileServer);
  PageControlFiles.SetActivePage(TabSheetFileServer);
  // A server comes with a host program that embeds the suite and hands it one.
  BaseConnector* host = FDesigner ? FDesigner->GetBaseConnector() : nullptr;
  // A missing designer, a missing host connector and an empty UsersRootPath all count as no
  // server, and the label then says so. With a server the label is blank.
  const bool server = host && !host->ServerInfo().UsersRootPath.empty();
  LabelFileServerNone.SetText(
      server ? String()
             : String(u"No file server is set. Open your files from My Computer or My Documents."));
}

void FormQVOffice::ShowMyFiles(platform::ui::RootFolder root) {
  SelectCategoryButton(root == platform::ui::RootFolder::rfMyComputer ? ButtonMyComputer
                                                                      : ButtonMyDocuments);
  PageControlFiles.SetActivePage(TabSheetMyFiles);
  // The explorer is made at the first visit and kept. Its root and extension are set on every
  // call, because the active application may have changed since the last one.
  if (!FFileExplorerForm) {
    FFileExplorerForm = std::make_unique<FileExplorerForm>();
    FFileExplorerForm->EmbedIn(&PanelMyFiles);
    FFileExplorerForm->SetReadOnly(true);
    FFileExplorerForm->FileExplorerDoOpenFileHandler = [this](const String& file) {
      OpenExplorerFile(file);
    };
    // Init copies the handler and the read-only flag to the explorer's list, so both have to be
    // set before it. The Init in the explorer's constructor ran without them.
    FFileExplorerForm->Init();
    FFileExplorerForm->ShowWindow();
  }
  FFileExplorerForm->SetRootFolder(root);
  OfficeAppItem* app = Helper().ActiveHomeApp;
  // With an active application the explorer shows folders and the files of its first extension; on
  // the Files page ".*" shows every file.
  FFileExplorerForm->SetFileExtension(app ? app->ApplicationInfo().Ext1 : String(u".*"));
}

void FormQVOffice::OpenExplorerFile(const String& path) {
  OpenFileFromHome(path);
}

// ---- The file lists ----

void FormQVOffice::RefreshFileList() {
  OfficeAppItem* app = Helper().ActiveHomeApp;
  // Without an active application there is no list to load and the gallery keeps its contents, so
  // callers need not check first.
  if (!app) return;
  // The settings object is made for the active application and dropped at the end of the method,
  // apart from the shell's own settings in FDesigner.
  std::unique_ptr<BaseSettings> settings =
      BaseSettings::CreateForAppInfo(*FDesigner, app->ApplicationInfo());
  if (galleryListKind_ == 1)
    settings->LoadRecentFilesToGallery(Gallery);
  else
    settings->LoadPinnedFilesToGallery(Gallery);
}

void FormQVOffice::PinFile(const String& path) {
  OfficeAppItem* app = Helper().ActiveHomeApp;
  if (!app) return;
  BaseSettings::CreateForAppInfo(*FDesigner, app->ApplicationInfo())->AppendToPinnedFiles(path);
}

void FormQVOffice::UnpinFile(const String& path) {
  OfficeAppItem* app = Helper().ActiveHomeApp;
  if (!app) return;
  BaseSettings::CreateForAppInfo(*FDesigner, app->ApplicationInfo())->DeleteFromPinnedFiles(path);
}

void FormQVOffice::RemoveFileFromList(const String& path) {
  OfficeAppItem* app = Helper().ActiveHomeApp;
  if (!app) return;
  std::unique_ptr<BaseSettings> settings =
      BaseSettings::CreateForAppInfo(*FDesigner, app->ApplicationInfo());
  // The path leaves the list that is on show: the recent one for kind 1, otherwise the pinned one.
  // The gallery still holds the item until it is loaded again below.
  if (galleryListKind_ == 1)
    settings->DeleteFromRecentFiles(path);
  else
    settings->DeleteFromPinnedFiles(path);
  RefreshFileList();
}

// ---- Opening and new documents ----

void FormQVOffice::OpenFileDialog() {
  platform::ui::OpenDialogRequest request;
  OfficeAppItem* app = Helper().ActiveHomeApp;
  const String appFilter = app ? app->ApplicationInfo().FileDialogFilter : String();
  // The bar closes the application's last pair, so that more pairs of caption and pattern can
  // follow.
  request.Filter = appFilter.empty() ? String() : appFilter + u"|";
  request.FilterIndex = 1;
  // The dialog starts on every type the application opens, not on its first one alone: the
  // filter's entries are caption and pattern in turn.
  std::vector<String> parts;
  // Splits at the bars. In "A|*.a", which has 5 characters, the first part ends at 1; the second
  // starts at 2, finds no bar and ends at 5, so start becomes 6 and the loop stops. An empty
  // filter gives no parts.
  for (size_t start = 0; start <= appFilter.size() && !appFilter.empty();) {
    const size_t bar = std::min(appFilter.find(u'|', start), appFilter.size());
    parts.push_back(appFilter.substr(start, bar - start));
    start = bar + 1;
  }
  String patterns;
  // The patterns stand at the odd places, so "A|*.a|B|*.b" gives "*.a;*.b".
  for (size_t i = 1; i < parts.size(); i += 2) patterns += (i > 1 ? u";" : u"") + parts[i];
  const int entries = static_cast<int>(parts.size() / 2);
  // With a single entry a combined one would add nothing. With two entries the combined one comes
  // third, and FilterIndex, which counts from 1, becomes 3.
  if (entries > 1) {
    request.Filter += u"All supported files|" + patterns + u"|";
    request.FilterIndex = entries + 1;
  }
  request.Filter += u"All Files (*.*)|*.*";
  String file;
  if (platform::ui::ExecuteOpenDialog(request, file)) OpenFileFromHome(file);
}

void FormQVOffice::OpenFileFromHome(const String& path) {
  // The gallery's menu can be opened with no item under the mouse, and the path is then empty.
  if (path.empty()) return;
  Helper().OpenFile(path);
  // Loads the list again, so that it shows any change that opening the file made to it.
  RefreshFileList();
}

void FormQVOffice::NewFileFromHome(const String& ext) {
  Helper().NewFile(ext);
  RefreshFileList();
}

}  // namespace qv::shell
