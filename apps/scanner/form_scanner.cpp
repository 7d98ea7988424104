// The Scanner host window: controls, texts of the built-in language table, and the
// handlers that call the scanner logic.
#include "apps/scanner/form_scanner.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "apps/scanner/scanner_helper.h"
#include "apps/scanner/scanner_resources.h"
#include "apps/scanner/scanner_settings.h"
#include "core/exception.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/text/case_mapping.h"
#include "platform/ui/command_icons.h"
#include "platform/ui/ribbon_table.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/services/shell_open.h"
#include "shell/base_settings.h"
#include "shell/language_loader.h"

namespace qv::apps::scanner {

namespace ui = platform::ui;
using core::String;

namespace {
// Runs the scanner window: it builds the ribbon, backstage and page columns, connects them to the
// designer and its helper, and turns user commands into questions, scans and files. The
// constructor builds the controls, creates the designer, wires the handlers and then runs Init,
// which loads settings, texts and devices and makes sure there is a page. Page work is left to the
// helper. Save and both Save As commands end in SaveFile, while a preview writes its own temporary
// PDF; finished files are shown through OpenWritten.
constexpr uint32_t kPageAreaColor = 0xABABAB;

// Judges by the name alone, not the content; a name without an extension is not a PDF.
bool IsPdfName(const String& name) {
  // The extension is compared without regard to letter case, so "scan.PDF" is a PDF.
  return core::AsciiEqualsIgnoreCase(core::ExtractFileExt(name), u".pdf");
}
}  // namespace

FormScanner::FormScanner() : designer_(nullptr) {
  // FormCreate: a maximised window (the ribbon form's glass effect has no counterpart).
  SetCaption(u"QV SCANNER");
  SetSize(1200, 800);
  BuildRibbon();
  BuildBackstage();
  BuildPageArea();
  SetState(ui::WindowState::Maximized);

  // Helper() goes through this pointer, so nothing before this line may call it, and everything
  // that wires or fills the window from the helper has to come after.
  designer_ = std::make_unique<ScannerFormDesigner>(this);
  shell::BaseSourceFormData& data = designer_->FormData();
  data.FormDefaultCaption = u"QV SCANNER";
  designer_->Settings().LanguageFile.clear();
  // Through these callbacks the designer can initialise, translate and save the window without
  // knowing its class. The save callback passes on Save's result, so a refused or failed write
  // comes back as false.
  data.FormProcedureInit = [this] { Init(); };
  data.FormProcedureLoadLanguage = [this] { LoadLanguage(); };
  data.FormProcedureSave = [this] { return Save(); };
  WireActions();
  // The answer of CheckDocumentClosing decides whether the window may close; the after-close work
  // below belongs to a close that has been allowed.
  OnCloseQuery = [this] { return designer_->CheckDocumentClosing(); };
  OnClose = [this](ui::CloseAction& action) {
    designer_->DoFormAfterClose();
    action = ui::CloseAction::Free;
  };
  // Init reaches the helper through the designer and captions the tab that BuildRibbon stored, so
  // both must exist by now.
  Init();
  BarButtonUser.SetVisible(false);
}

FormScanner::~FormScanner() {
  // The designer (with its pages) goes before the columns that show them.
  designer_.reset();
  // Removes the last preview's temporary file along with the window; an empty name means no
  // preview was written.
  if (!previewFile_.empty()) core::DeleteFileAt(previewFile_);
}

// Usable only from the moment the constructor creates the designer until the destructor resets it.
// The reference belongs to the designer and must not be kept beyond that.
ScannerFormDesignerHelper& FormScanner::Helper() const {
  return designer_->Helper();
}

// ---------------------------------------------------------------------------------------
// Building the window

void FormScanner::BuildRibbon() {
  // The work page and the backstage share the whole client area, one shown at a time;
  // ShowBackstage switches between them.
  Views.SetParent(*this, ui::Align::Client);
  Views.AddPage(WorkPage);
  Views.AddPage(BackstagePage);
  Views.SetActivePage(WorkPage);

  Ribbon.SetParent(WorkPage, ui::Align::Top);
  Ribbon.SetHeight(128);
  Ribbon.ApplicationButton().OnClick = [this] { ShowBackstage(true); };
  BarButtonUser.SetParent(Ribbon, ui::Align::None);

  // The large buttons' pictures: the theme's icons of their commands, glyphs where none.
  const std::pair<ui::Button*, int> glyphs[] = {
      {&BarButtonNew, Images.AddIcon(ui::CommandIconName(u"New"), 0x2B579A, u"N")},
      {&BarButtonSave, Images.AddIcon(ui::CommandIconName(u"Save"), 0x2B579A, u"S")},
      {&BarButtonSaveAs, Images.AddIcon(ui::CommandIconName(u"SaveAs"), 0x2B579A, u"S+")},
      {&BarButtonPreview, Images.AddIcon(ui::CommandIconName(u"Preview"), 0x5C2D91, u"P")},
      {&BarButtonScanning, Images.AddIcon(ui::CommandIconName(u"Scanning"), 0x107C10, u"Sc")},
      {&BarButtonScanningWithDialog,
       Images.AddIcon(ui::CommandIconName(u"ScanningWithDialog"), 0x107C10, u"Sd")},
  };
  for (const auto& [button, glyph] : glyphs) button->SetImage(&Images, glyph);
  // The label and the combo box sit in one panel so that the ribbon table can place them as a
  // single item.
  LabelDevices.SetParent(DevicesPanel, ui::Align::Top);
  LabelDevices.SetHeight(20);
  BarComboDevices.SetParent(DevicesPanel, ui::Align::Top);
  DevicesPanel.SetWidth(200);

  // The Page group's small buttons take a column for each kind of command.
  const ui::RibbonItem L = ui::RibbonItem::Large, S = ui::RibbonItem::Small;
  const char16_t* const tab = u"Scanning";
  // All rows name the same tab, and their groups come in the order File, Scanner, Page. ApplyTexts
  // captions these groups by the indexes 0, 1 and 2, so a group that is added or moved here needs
  // a matching change there.
  const ui::RibbonRow rows[] = {
      {tab, u"File", L, &BarButtonNew, &ActionNew, u"New"},
      {tab, u"File", L, &BarButtonSave, &ActionSave, u"Save"},
      {tab, u"File", L, &BarButtonSaveAs, &ActionSaveAs, u"SaveAs"},
      {tab, u"File", L, &BarButtonPreview, &ActionPreview, u"Preview"},
      {tab, u"Scanner", ui::RibbonItem::Control, &DevicesPanel},
      {tab, u"Scanner", L, &BarButtonScanning, &ActionScanning, u"Scanning"},
      {tab, u"Scanner", L, &BarButtonScanningWithDialog, &ActionScanningWithDialog,
       u"ScanningWithDialog"},
      {tab, u"Page", S, &BarButtonAddPage, &ActionAddPage, u"AddPage"},
      {tab, u"Page", S, &BarButtonDeletePage, &ActionDeletePage, u"DeletePage"},
      {tab,
       u"Page",
       S,
       &BarButtonFirstPage,
       &ActionGoToFirstPage,
       u"GoToFirstPage",
       nullptr,
       nullptr,
       {},
       true},
      {tab, u"Page", S, &BarButtonPreviousPage, &ActionGoToPeviousPage, u"GoToPreviousPage"},
      {tab, u"Page", S, &BarButtonNextPage, &ActionGoToNextPage, u"GoToNextPage"},
      {tab,
       u"Page",
       S,
       &BarButtonLastPage,
       &ActionGoToLastPage,
       u"GoToLastPage",
       nullptr,
       nullptr,
       {},
       true},
      {tab, u"Page", S, &BarButtonMovePageUp, &ActionMovePageUp, u"MovePageUp"},
      {tab, u"Page", S, &BarButtonMovePageDown, &ActionMovePageDown, u"MovePageDown"},
      {tab, u"Page", S, &BarButtonZoomIn, &ActionZoomIn, u"ZoomIn", nullptr, nullptr, {}, true},
      {tab, u"Page", S, &BarButtonZoomOut, &ActionZoomOut, u"ZoomOut"},
      {tab, u"Page", S, &BarButtonZoom100, &ActionZoom100, u"Zoom100"},
      {tab,
       u"Page",
       S,
       &BarButtonFlipHorizontal,
       &ActionFlipImageHorizontal,
       u"FlipImageHorizontal",
       nullptr,
       nullptr,
       {},
       true},
      {tab, u"Page", S, &BarButtonFlipVertical, &ActionFlipImageVertical, u"FlipImageVertical"},
  };
  // The table describes one tab, so the first is the only one. It is kept because ApplyTexts
  // captions it and its groups again at every change of language.
  RibbonTabScann = ui::BuildRibbon(Ribbon, rows).front();

  StatusBar.SetParent(WorkPage, ui::Align::Bottom);
  StatusBar.SetHeight(22);
  StatusBar.SetPadding(6, 2, 6, 2);
  StatusBarText.SetParent(StatusBar, ui::Align::Client);
  PanelTitle.SetParent(WorkPage, ui::Align::Top);
  PanelTitle.SetHeight(32);
  PanelTitle.SetPadding(8, 4, 8, 4);
  LabelTitle.SetParent(PanelTitle, ui::Align::Client);
  LabelTitle.SetBold(true);
  // Stays hidden until Init asks the helper whether a title is to be shown.
  PanelTitle.SetVisible(false);
}

void FormScanner::BuildBackstage() {
  RibbonBackstageView.SetParent(BackstagePage, ui::Align::Client);
  RibbonBackstageView.OnBack = [this] { ShowBackstage(false); };
  // The order of these two calls fixes the sheet indexes: 0 is the recent files, 1 the settings.
  // Init opens sheet 0, and ApplyTexts captions both by number.
  RibbonBackstageViewTabSheetRecentFiles = &RibbonBackstageView.AddSheet(u"Recent Files");
  RibbonBackstageViewTabSheetSettings = &RibbonBackstageView.AddSheet(u"Settings");

  LabelRecentFiles.SetParent(*RibbonBackstageViewTabSheetRecentFiles, ui::Align::Top);
  LabelRecentFiles.SetFontSize(16);
  LabelRecentFiles.SetHeight(36);
  // RecentFiles holds the entries and this view displays them; Init and SaveFile refill the
  // entries through the settings.
  RibbonBackstageViewGalleryControlRecentFiles = std::make_unique<ui::GalleryView>(RecentFiles);
  RibbonBackstageViewGalleryControlRecentFiles->SetParent(*RibbonBackstageViewTabSheetRecentFiles,
                                                          ui::Align::Client);
  // When ItemAt gives null, the click opens nothing.
  RecentFiles.OnItemClick = [this](size_t group, size_t item) {
    // The item's description is the file's full path.
    if (const ui::GalleryItem* i = RecentFiles.ItemAt(group, item)) OpenWritten(i->description);
  };

  ScrollBoxSettings.SetParent(*RibbonBackstageViewTabSheetSettings, ui::Align::Client);
  LabelSettingsHeader.SetFontSize(16);
  LabelHeaderImage.SetBold(true);
  LabelHeaderFile.SetBold(true);
  LabelCompressionQualityDescription.SetWordWrap(true);
  // Limits what the user can enter to 1 through 100; the OnChange handler copies the value to the
  // settings as it stands, without a check of its own.
  SpinEditCompession.SetRange(1, 100);
  struct Row {
    ui::Widget* control;
    int height;
  };
  const Row rows[] = {
      {&LabelSettingsHeader, 40},
      {&LabelHeaderImage, 28},
      {&LabelFormat, 22},
      {&LabelImageFormats, 22},
      {&RadioGroupDefaultImageFormat, 170},
      {&LabelCompressionQuality, 26},
      {&SpinEditCompession, 28},
      {&LabelCompressionQualityDescription, 44},
      {&LabelHeaderFile, 32},
      {&CheckBoxOpenFileAfterSave, 26},
      {&LabelSavingFolder, 24},
      {&JvDirectoryEdit, 28},
      {&LabelLanguage, 26},
      {&ComboBoxLanguage, 28},
      {&ButtonSaveSettings, 34},
  };
  // Each control gets its height before it joins the box, and the table's order is the order of
  // adding, so a new setting is placed by where its row stands.
  for (const Row& r : rows) {
    r.control->SetHeight(r.height);
    ScrollBoxSettings.Add(*r.control);
  }
  ScrollBoxSettings.OnMouseWheel = [this](int delta) {
    return HandleWheel(ScrollBoxSettings, delta);
  };
}

void FormScanner::BuildPageArea() {
  PanelMain.SetParent(WorkPage, ui::Align::Client);
  ScrollBoxThumbs.SetParent(PanelMain, ui::Align::Left);
  ScrollBoxThumbs.SetWidth(240);
  ScrollBoxThumbs.SetColor(kPageAreaColor);
  // The splitter is added after the thumbnail column with the same alignment, so it lies between
  // that column and the pages, which take the remaining width.
  Splitter1.SetParent(PanelMain, ui::Align::Left);
  Splitter1.SetControl(&ScrollBoxThumbs, false);
  ScrollBoxPages.SetParent(PanelMain, ui::Align::Client);
  ScrollBoxPages.SetColor(kPageAreaColor);
  // The blank A4 sheet every new page starts with.
  ImageA4.SetPicture(
      platform::imaging::Bitmap(595, 842, platform::imaging::MakeArgb(255, 255, 255)));
  // The sheet is never shown itself; Init hands it to the helper as the pattern for new pages. Its
  // size is A4 at 72 dots an inch: 210 mm / 25.4 * 72 is about 595, and 297 mm gives about 842.
  ImageA4.SetParent(PanelMain, ui::Align::None);
  ImageA4.SetVisible(false);
  ScrollBoxPages.OnMouseWheel = [this](int delta) { return HandleWheel(ScrollBoxPages, delta); };
  ScrollBoxThumbs.OnMouseWheel = [this](int delta) { return HandleWheel(ScrollBoxThumbs, delta); };
}

// Commands that only change the view or the current page go straight to the helper. Those that
// need a question, a dialog or a fresh look at which commands are enabled go through a method of
// this window.
void FormScanner::WireActions() {
  // The Save As button holds the two save commands; it does nothing itself.
  SaveAsMenu.SetItemIconName(
      SaveAsMenu.AddItem(u"Save as image...", [this] { ActionSaveImage.Execute(); }),
      ui::CommandIconName(u"SaveImage"));
  SaveAsMenu.SetItemIconName(
      SaveAsMenu.AddItem(u"Save as PDF...", [this] { ActionSavePDF.Execute(); }),
      ui::CommandIconName(u"SavePDF"));
  ActionSaveAs.OnExecute = [this] { SaveAsMenu.PopupAtCursor(); };

  // The lambdas below hold this reference, so the helper must remain the same object for as long
  // as the actions can run.
  ScannerFormDesignerHelper& h = Helper();
  ActionNew.OnExecute = [this] { ActionNewExecute(); };
  ActionSave.OnExecute = [this] { Save(); };
  ActionSaveImage.OnExecute = [this] { ActionSaveImageExecute(); };
  ActionSavePDF.OnExecute = [this] { ActionSavePDFExecute(); };
  ActionScanning.OnExecute = [this] { ActionScanningExecute(false); };
  ActionScanningWithDialog.OnExecute = [this] { ActionScanningExecute(true); };
  ActionPreview.OnExecute = [this] { ActionPreviewExecute(); };
  ActionAddPage.OnExecute = [this] { ActionAddPageExecute(); };
  ActionDeletePage.OnExecute = [this] { ActionDeletePageExecute(); };
  ActionFlipImageHorizontal.OnExecute = [&h] { h.FlipImageHorizontal(); };
  ActionFlipImageVertical.OnExecute = [&h] { h.FlipImageVertical(); };
  ActionGoToFirstPage.OnExecute = [&h] { h.GoToFirstPage(); };
  ActionGoToPeviousPage.OnExecute = [&h] { h.GoToPreviousPage(); };
  ActionGoToNextPage.OnExecute = [&h] { h.GoToNextPage(); };
  ActionGoToLastPage.OnExecute = [&h] { h.GoToLastPage(); };
  ActionMovePageUp.OnExecute = [&h] { h.MovePageUp(); };
  ActionMovePageDown.OnExecute = [&h] { h.MovePageDown(); };
  ActionZoomIn.OnExecute = [&h] { h.ZoomIn(); };
  ActionZoomOut.OnExecute = [&h] { h.ZoomOut(); };
  ActionZoom100.OnExecute = [&h] { h.Zoom100(); };

  // The position in the list serves as the device index, because FillDevices adds the devices in
  // the helper's own order.
  BarComboDevices.OnChange = [this] { Helper().SetDeviceItemIndex(BarComboDevices.ItemIndex()); };
  // The handlers below change the settings in memory as soon as a control changes; in this window
  // it is ButtonSaveSettings that calls their Save. Init calls Load again, so it fills the
  // controls from the loaded values.
  ScannerFormDesignerSettings& settings = designer_->ScannerSettings();
  CheckBoxOpenFileAfterSave.OnClick = [this, &settings] {
    settings.OpenFileAfterSave = CheckBoxOpenFileAfterSave.Checked();
  };
  SpinEditCompession.OnChange = [this, &settings] {
    settings.CompressionQuality = SpinEditCompession.Value();
  };
  RadioGroupDefaultImageFormat.OnClick = [this, &settings] {
    const int i = RadioGroupDefaultImageFormat.ItemIndex();
    // A negative index means that no format is chosen, so the stored one is kept.
    if (i < 0) return;
    settings.DefaultImageFormat = RadioGroupDefaultImageFormat.Item(i);
    // The image dialog is loaded again so that it follows the new default format at once.
    Helper().LoadExtensionsToSaveImageDialog(SaveImageDialog);
  };
  JvDirectoryEdit.OnChange = [this, &settings] {
    settings.SavingFolder = JvDirectoryEdit.Directory();
    // Both save dialogs start in the new folder right away, without waiting for the settings to be
    // saved.
    SaveImageDialog.InitialDir = settings.SavingFolder;
    SavePdfDialog.InitialDir = settings.SavingFolder;
  };
  ComboBoxLanguage.OnChange = [this] {
    const int i = ComboBoxLanguage.ItemIndex();
    if (i < 0) return;
    // The code is stored before the texts are loaded again, so the new choice is in place for that
    // load.
    designer_->Settings().LanguageCode = ComboBoxLanguage.ItemCode(i);
    LoadLanguage();
  };
  ButtonSaveSettings.OnClick = [this] { designer_->ScannerSettings().Save(); };

  // The extension is settled before the dialog asks whether to replace a file, so the
  // question is about the file that will really be written.
  SaveImageDialog.SettleName = [this](const String& name, int filterIndex) {
    // A typed extension is kept at this step. Without one, the chosen filter supplies it: with a
    // list of 5 entries, filter 2 appends the entry at index 2, while 0 or 5 lies outside the
    // accepted range 1 to 4 and DefaultExt is used. ImageFileName then has the last word on the
    // name.
    String file = name;
    const auto& exts = Helper().FileExtensions().ExtensionsList();
    if (core::ExtractFileExt(file).empty())
      file += filterIndex >= 1 && filterIndex < static_cast<int>(exts.size())
                  ? exts[static_cast<size_t>(filterIndex)]
                  : SaveImageDialog.DefaultExt;
    return Helper().ImageFileName(file);
  };
  // The filter index is ignored, since PdfFileName settles the name from the typed text alone.
  SavePdfDialog.SettleName = [](const String& name, int) {
    return ScannerFormDesignerHelper::PdfFileName(name);
  };
}

// ---------------------------------------------------------------------------------------
// Init, language, saving

void FormScanner::Init() {
  // Runs from the constructor and again whenever the designer calls FormProcedureInit, so every
  // step has to bear repeating.
  ScannerFormDesignerHelper& h = Helper();
  ScannerFormDesignerSettings& settings = designer_->ScannerSettings();
  // Comes first because the folder, quality and check box below are filled from the loaded values.
  settings.Load();
  JvDirectoryEdit.SetInitialDir(settings.SavingFolder);
  JvDirectoryEdit.SetDirectory(settings.SavingFolder);
  SaveImageDialog.InitialDir = settings.SavingFolder;
  SavePdfDialog.InitialDir = settings.SavingFolder;
  SpinEditCompession.SetValue(settings.CompressionQuality);
  h.LoadExtensionsToSaveImageDialog(SaveImageDialog);
  h.LoadExtensionsToSavePdfDialog(SavePdfDialog);
  h.LoadExtensionsToRadioGroup(RadioGroupDefaultImageFormat);
  CheckBoxOpenFileAfterSave.SetChecked(settings.OpenFileAfterSave);

  LoadLanguage();
  designer_->Settings().LoadRecentFilesToGallery(RecentFiles);
  // Filling in settings and texts is not an edit of the document, so the flag is cleared after
  // them.
  designer_->SetModified(false);
  Ribbon.SetShowTabGroups(designer_->FormData().FormRibbonShowTabGroups);

  ImageA4.SetVisible(false);
  // The helper receives the blank sheet and the three containers before the first AddPage, because
  // a new page starts from that sheet and is shown in those boxes.
  h.SetImageA4(&ImageA4);
  h.SetScrollBoxPages(&ScrollBoxPages);
  h.SetScrollBoxThumbs(&ScrollBoxThumbs);
  h.SetPanelMain(&PanelMain);
  // Gives the user a page to work on without adding another when Init runs again.
  // ActionDeletePageExecute keeps to the same rule and refuses to remove the last page.
  if (h.Pages().empty()) h.AddPage();

  RibbonBackstageView.SetActiveSheetIndex(0);
  ActionDeletePage.SetEnabled(h.Pages().size() > 1);
  // The list is filled now with the devices the helper already knows, and once more when it
  // reports that they are loaded, so devices found later still reach the combo box.
  FillDevices();
  h.OnDevicesLoaded = [this] { FillDevices(); };
  LabelTitle.SetText(h.Title());
  PanelTitle.SetVisible(h.ShowTitle());
}

// Rebuilds the list from the helper's and drops any earlier choice: the first device becomes the
// current one, or the index is -1 when there is none.
void FormScanner::FillDevices() {
  ScannerFormDesignerHelper& h = Helper();
  BarComboDevices.Clear();
  for (const String& device : h.DeviceList()) BarComboDevices.AddItem(device, device);
  BarComboDevices.SetItemIndex(BarComboDevices.Count() > 0 ? 0 : -1);
  // The helper is told directly, so it agrees with the combo box whether or not setting the index
  // there raises OnChange.
  if (BarComboDevices.Count() > 0) h.SetDeviceItemIndex(0);
}

void FormScanner::LoadLanguage() {
  // The texts come from the built-in table only, never from a language file.
  shell::BaseSettings& settings = designer_->Settings();
  settings.LanguageFile.clear();
  shell::LanguageLoader& loader = designer_->GetLanguageLoader();
  core::ReadOnlyMemoryStream stream(FindScannerResource("SCANNER_LANG_XML"));
  // The loader only borrows this stream, which lives no longer than this call. The pointer is
  // therefore set just for the loading and put back to null before the texts are applied.
  loader.FileStreamXML = &stream;
  designer_->LoadLanguage();
  settings.LoadLanguageToComboBox(ComboBoxLanguage);
  loader.FileStreamXML = nullptr;
  ApplyTexts();
}

void FormScanner::ApplyTexts() {
  shell::LanguageLoader& l = designer_->GetLanguageLoader();
  shell::BaseSettings& settings = designer_->Settings();
  // The title is upper-cased in whatever language is loaded, in keeping with the caption the
  // constructor sets.
  SetCaption(platform::text::ToUpper(l.GetText(u"TXT_APP_TITLE")));
  // The question about unsaved pages and its buttons take their wording from the settings, so the
  // translated texts are copied there.
  settings.SaveDocumentQueryText = l.GetText(u"MESSAGE_PAGES_DO_SAVE");
  settings.ButtonOKCaption = l.GetText(u"TXT_OK");
  settings.ButtonYesCaption = l.GetText(u"TXT_YES");
  settings.ButtonNoCaption = l.GetText(u"TXT_NO");
  settings.ButtonCancelCaption = l.GetText(u"TXT_CANCEL");
  // The new wording is set before UpdatePageNo runs, so pages that already exist can take it up as
  // well.
  Helper().SetPageCaptionByLang(l.GetText(u"TXT_PAGE_CAPTION"));
  Helper().UpdatePageNo();

  Ribbon.ApplicationButton().SetCaption(l.GetText(u"TXT_RIBBON_TAB_FILE"));
  RibbonTabScann->SetCaption(l.GetText(u"TXT_RIBBON_TAB_SCANN"));
  RibbonTabScann->Group(0).SetCaption(l.GetText(u"TXT_RIBBON_GROUP_FILE"));
  RibbonTabScann->Group(1).SetCaption(l.GetText(u"TXT_RIBBON_GROUP_SCANNER"));
  RibbonTabScann->Group(2).SetCaption(l.GetText(u"TXT_RIBBON_GROUP_PAGE"));

  // Pairs each action with its text key, so a new action needs a row here to be translated.
  // ActionSaveImage and ActionSavePDF have no ribbon button of their own and are reached through
  // the Save As menu.
  const std::pair<ui::Action*, const char16_t*> actions[] = {
      {&ActionNew, u"TXT_NEW"},
      {&ActionSave, u"TXT_SAVE"},
      {&ActionSaveAs, u"TXT_SAVE_AS"},
      {&ActionSaveImage, u"TXT_SAVE_IMAGE"},
      {&ActionSavePDF, u"TXT_SAVE_PDF"},
      {&ActionPreview, u"TXT_PREVIEW"},
      {&ActionScanning, u"TXT_SCANN"},
      {&ActionScanningWithDialog, u"TXT_SCANN_WIT_DIALOG"},
      {&ActionAddPage, u"TXT_ADD_PAGE"},
      {&ActionDeletePage, u"TXT_DELETE_PAGE"},
      {&ActionGoToFirstPage, u"TXT_FIRST_PAGE"},
      {&ActionGoToPeviousPage, u"TXT_PREVIOUS_PAGE"},
      {&ActionGoToNextPage, u"TXT_NEXT_PAGE"},
      {&ActionGoToLastPage, u"TXT_LAST_PAGE"},
      {&ActionMovePageUp, u"TXT_MOVE_PAGE_UP"},
      {&ActionMovePageDown, u"TXT_MOVE_PAGE_DOWN"},
      {&ActionZoomIn, u"TXT_ZOOM_IN"},
      {&ActionZoomOut, u"TXT_ZOOM_OUT"},
      {&ActionZoom100, u"TXT_ZOOM_100"},
      {&ActionFlipImageHorizontal, u"TXT_FLIP_HORIZONTAL"},
      {&ActionFlipImageVertical, u"TXT_FLIP_VERTICAL"},
  };
  for (const auto& [action, key] : actions) action->SetCaption(l.GetText(key));
  // The menu items were added with plain callbacks, not tied to their actions, so they are
  // captioned separately. The indexes follow the order in WireActions: 0 is the image, 1 the PDF.
  SaveAsMenu.SetItemCaption(0, l.GetText(u"TXT_SAVE_IMAGE"));
  SaveAsMenu.SetItemCaption(1, l.GetText(u"TXT_SAVE_PDF"));
  LabelDevices.SetText(l.GetText(u"TXT_DEVICE_SCANNER"));

  RibbonBackstageView.SetSheetCaption(0, l.GetText(u"TXT_RECENT_FILES"));
  RibbonBackstageView.SetSheetCaption(1, l.GetText(u"TXT_SETTINGS"));
  LabelRecentFiles.SetText(l.GetText(u"TXT_RECENT_FILES"));
  LabelSettingsHeader.SetText(l.GetText(u"TXT_SETTINGS"));
  LabelHeaderImage.SetText(l.GetText(u"TXT_LABEL_HEADER_IMAGE"));
  LabelFormat.SetText(l.GetText(u"TXT_LABEL_FORMAT"));
  LabelImageFormats.SetText(l.GetText(u"TXT_LABEL_IMAGE_FORMATS"));
  RadioGroupDefaultImageFormat.SetCaption(l.GetText(u"TXT_LABEL_FORMATS"));
  LabelCompressionQuality.SetText(l.GetText(u"TXT_LABEL_COMPRESSION_QUALITY"));
  LabelCompressionQualityDescription.SetText(
      l.GetText(u"TXT_LABEL_COMPRESSION_QUALITY_DESCRIPTION"));
  LabelHeaderFile.SetText(l.GetText(u"TXT_LABEL_FILE"));
  CheckBoxOpenFileAfterSave.SetCaption(l.GetText(u"TXT_CHECK_OPEN_AFTER_SAVE"));
  LabelSavingFolder.SetText(l.GetText(u"TXT_LABEL_SAVING_FOLDER"));
  LabelLanguage.SetText(l.GetText(u"TXT_LABEL_LANGUAGE"));
  ButtonSaveSettings.SetCaption(l.GetText(u"TXT_SAVE"));
}

// Writes to the name the document already has and never asks for one. A read-only document gives
// false without a word; a document with no name gives a message and false. True means that
// SaveFile wrote the file and recorded it.
bool FormScanner::Save() {
  if (designer_->ReadOnlyMode()) return false;
  if (!designer_->FileName().empty()) return SaveFile(designer_->FileName());
  const String ok[] = {designer_->GetLanguageLoader().GetText(u"TXT_OK")};
  designer_->GetLanguageLoader().MessageDlgLang(
      designer_->GetLanguageLoader().GetText(u"MESSAGE_ERROR_SAVING_FILE_NOT_EXISTS"),
      ui::MsgDlgType::Information, ok, {ui::MsgDlgBtn::OK});
  return false;
}

bool FormScanner::SaveFile(const String& name) {
  // Permission is asked before any writer runs, so a refusal leaves the target file untouched.
  if (!designer_->MayWriteFile(name)) return false;
  ScannerFormDesignerHelper& h = Helper();
  shell::LanguageLoader& l = designer_->GetLanguageLoader();
  const String ok[] = {l.GetText(u"TXT_OK")};
  String written;
  bool saved = false;
  try {
    // With UseOnlyPDF off, "a.png" goes to the image writer and "a.PDF" to the PDF writer; with it
    // on, "a.png" goes to the PDF writer too. Either one reports in written the name it used,
    // which may differ from the name passed in.
    saved = !h.UseOnlyPDF() && !IsPdfName(name) ? h.SaveToImageFile(name, &written)
                                                : h.SaveToPdfFile(name, &written);
  } catch (const std::exception& e) {
    l.MessageDlgLang(l.GetText(u"MESSAGE_ERROR_SAVING_FILE"), ui::MsgDlgType::Information, ok,
                     {ui::MsgDlgBtn::OK});
    // The program's own exceptions carry a String message; any other standard exception offers
    // only what(), which has to be converted first.
    const auto* ce = dynamic_cast<const core::Exception*>(&e);
    ui::ShowMessage(ce ? ce->Message() : core::U16(e.what()));
    return false;
  }
  if (!saved) {
    // A writer that reports failure saved nothing: nothing is recorded or opened.
    l.MessageDlgLang(l.GetText(u"MESSAGE_ERROR_SAVING_FILE"), ui::MsgDlgType::Information, ok,
                     {ui::MsgDlgBtn::OK});
    return false;
  }
  // The name actually written is the one recorded, listed and opened.
  designer_->DoFileAfterSave(written);
  // Reloaded after the save has been recorded, so the gallery shows the file just written.
  designer_->Settings().LoadRecentFilesToGallery(RecentFiles);
  if (designer_->ScannerSettings().OpenFileAfterSave) OpenWritten(written);
  return true;
}

void FormScanner::OpenWritten(const String& path) {
  // In the suite a PDF opens in its PDF tab; what no application of the suite opens (an
  // image), and everything outside the suite, goes to the desktop's program.
  shell::BaseConnector* connector = designer_->GetBaseConnector();
  // The tests run from left to right, so the handler is called only when there is a connector that
  // has one. A missing connector, a missing handler or a false result all lead on to ShellOpen.
  if (connector && connector->OpenFileInTab && connector->OpenFileInTab(path)) return;
  ui::ShellOpen(path);
}

bool FormScanner::SaveWithDialog(ui::SaveDialogRequest& dialog) {
  ScannerFormDesignerHelper& h = Helper();
  // A single empty page is nothing to save, so the dialog does not open at all. With two or more
  // pages it opens even if the current one is empty, since the others may hold scans.
  if (h.Pages().size() == 1 && h.ActivePageEmpty()) return false;
  String name;
  // Cancelling the dialog ends the command with nothing written and nothing recorded.
  if (!ui::ExecuteSaveDialog(dialog, name)) return false;
  return SaveFile(name);
}

// ---------------------------------------------------------------------------------------
// Handlers

void FormScanner::ActionNewExecute() {
  // The read-only test comes first, so such a document raises no question about closing.
  // CheckDocumentClosing must agree before the pages are given up, because New starts the document
  // afresh.
  if (designer_->ReadOnlyMode() || !designer_->CheckDocumentClosing()) return;
  Helper().New();
  UpdatePageActions();
}

void FormScanner::ActionSaveImageExecute() {
  // The result can be dropped, as SaveFile itself reports a failed write to the user.
  SaveWithDialog(SaveImageDialog);
}

void FormScanner::ActionSavePDFExecute() {
  SaveWithDialog(SavePdfDialog);
}

void FormScanner::ActionScanningExecute(bool withDialog) {
  ScannerFormDesignerHelper& h = Helper();
  // Brings the target page into view first, so the user can see which page the question below is
  // about.
  h.MoveScrollbarsToCurrentPage();
  if (!h.ActivePageEmpty()) {
    shell::LanguageLoader& l = designer_->GetLanguageLoader();
    // The captions match the buttons by position, Yes first and then No, so the two lists have to
    // be changed together.
    const String captions[] = {l.GetText(u"TXT_YES"), l.GetText(u"TXT_NO")};
    // Any answer other than Yes ends the command before the scan, and the page keeps its image.
    if (l.MessageDlgLang(l.GetText(u"MESSAGE_SCANN_PAGE_NOT_EMPTY"), ui::MsgDlgType::Confirmation,
                         captions, {ui::MsgDlgBtn::Yes, ui::MsgDlgBtn::No}) != ui::ModalResult::Yes)
      return;
  }
  if (withDialog)
    h.ScannWithDialog();
  else
    h.Scann();
}

void FormScanner::ActionPreviewExecute() {
  // A saved document without changes is shown from its own file, so no temporary copy is made.
  // Both conditions are needed: with unsaved changes that file would show outdated pages.
  if (!designer_->FileName().empty() && !designer_->Modified()) {
    OpenWritten(designer_->FileName());
    return;
  }
  // Nothing scanned yet: nothing to show, and the user hears so.
  if (Helper().Pages().size() == 1 && Helper().ActivePageEmpty()) {
    shell::LanguageLoader& l = designer_->GetLanguageLoader();
    const String ok[] = {l.GetText(u"TXT_OK")};
    l.MessageDlgLang(l.GetText(u"MESSAGE_NOTHING_TO_PREVIEW"), ui::MsgDlgType::Information, ok,
                     {ui::MsgDlgBtn::OK});
    return;
  }
  // Nothing saved, or pages scanned since: the pages as they are, in a PDF of the preview's
  // own (the previous one replaced).
  if (!previewFile_.empty()) core::DeleteFileAt(previewFile_);
  // With an error code the call reports a missing temporary folder instead of throwing; the
  // command then ends without a preview.
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
  if (error) return;
  // The counter is shared by all scanner windows of the process, and the process id keeps separate
  // processes apart. The second preview in process 4711 becomes qvscanner-preview-4711-2.pdf, so a
  // new preview does not reuse the name of one that may still be open in a viewer.
  static int previews = 0;
  const String file = core::U16((folder / ("qvscanner-preview-" + std::to_string(::getpid()) + "-" +
                                           std::to_string(++previews) + ".pdf"))
                                    .string());
  // The helper is called directly and not through SaveFile, so a preview does not become the
  // document's file, enter the recent files or clear the modified flag.
  String written;
  try {
    if (!Helper().SaveToPdfFile(file, &written)) return;
  } catch (const std::exception& e) {
    const auto* ce = dynamic_cast<const core::Exception*>(&e);
    ui::ShowMessage(ce ? ce->Message() : core::U16(e.what()));
    return;
  }
  // Set only after a successful write, and to the name really used, because the next preview or
  // the destructor deletes the file by this name.
  previewFile_ = written;
  OpenWritten(previewFile_);
}

// Has to run after each command that can change the number of pages. Saving as an image is offered
// for exactly one page, deleting for two or more: one page enables the first and disables the
// second, three pages do the reverse.
void FormScanner::UpdatePageActions() {
  const size_t count = Helper().Pages().size();
  ActionSaveImage.SetEnabled(count == 1);
  ActionDeletePage.SetEnabled(count > 1);
}

void FormScanner::ActionAddPageExecute() {
  Helper().AddPage();
  UpdatePageActions();
}

void FormScanner::ActionDeletePageExecute() {
  ScannerFormDesignerHelper& h = Helper();
  // Repeats the rule behind the action's enabled state, so the last page stays even if the command
  // is run while that state is out of date.
  if (h.Pages().size() <= 1) return;
  // The current page is scrolled into view before the question, so the user sees what would be
  // deleted.
  h.MoveScrollbarsToCurrentPage();
  shell::LanguageLoader& l = designer_->GetLanguageLoader();
  const String captions[] = {l.GetText(u"TXT_YES"), l.GetText(u"TXT_NO")};
  if (l.MessageDlgLang(l.GetText(u"MESSAGE_DELETE_PAGE"), ui::MsgDlgType::Confirmation, captions,
                       {ui::MsgDlgBtn::Yes, ui::MsgDlgBtn::No}) != ui::ModalResult::Yes)
    return;
  // Reached only after a Yes. The page count falls here, so the enabled commands are worked out
  // again right after.
  h.DeletePage();
  UpdatePageActions();
}

void FormScanner::ShowBackstage(bool show) {
  Views.SetActivePage(show ? BackstagePage : WorkPage);
}

// Moves the box by the sign of delta alone; its size does not matter. With an increment of 20 the
// step is 100, so from position 300 a delta of -120 leads to 400 and a delta of 120 to 200. The
// result is true in every case, which marks the wheel turn as handled.
bool FormScanner::HandleWheel(ui::ScrollBox& box, int delta) {
  // Five increments a turn: down for a wheel turned toward the user.
  const int step = 5 * box.VertIncrement();
  box.SetVertPosition(box.VertPosition() + (delta < 0 ? step : -step));
  return true;
}

}  // namespace qv::apps::scanner
