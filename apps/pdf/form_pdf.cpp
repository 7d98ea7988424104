// The PDF host window: its controls, the texts of the built-in language table, the file
// commands over the viewer control, the page label and zoom, and printing.
#include "apps/pdf/form_pdf.h"

#include <algorithm>
#include <cstdio>

#include "apps/pdf/pdf_resources.h"
#include "apps/pdf/pdf_viewer_adapter.h"
#include "core/exception.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "pdf/model/navigation/outlines.h"
#include "pdf/objects/exceptions.h"
#include "pdf/viewer/thumbnail_viewer.h"
#include "pdf/viewer/viewer_control.h"
#include "pdf/viewer/viewer_printing.h"
#include "platform/printing/print_job.h"
#include "platform/text/case_mapping.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/ribbon_table.h"
#include "platform/ui/services/message_dialog.h"
#include "shell/base_settings.h"
#include "shell/host_window.h"
#include "shell/language_loader.h"

namespace qv::apps::pdf {

namespace ui = platform::ui;
using core::String;

namespace {
// Used once, by Init, as the size of the thumbnails.
constexpr int kThumbnailSize = 200;

// Takes the text as a core::String where the exception carries one and falls back to converting
// what(). The cast is made on a pointer, so an exception of another type gives null rather than
// throwing.
String ErrorText(const std::exception& e) {
  const auto* ce = dynamic_cast<const core::Exception*>(&e);
  return ce ? ce->Message() : core::U16(e.what());
}
}  // namespace

FormPDF::FormPDF() {
  // FormCreate: a maximised window (the ribbon form's glass effect has no counterpart).
  SetCaption(u"QV PDF");
  SetSize(1200, 800);
  // The widgets are put in place before the adapter is made over ViewerView. WireActions and Init
  // come last, because both go through designer_ and adapter_ without testing them.
  BuildRibbon();
  BuildBackstage();
  SetState(ui::WindowState::Maximized);

  designer_ = std::make_unique<PdfFormDesigner>(this);
  adapter_ = std::make_unique<PdfViewerAdapter>(ViewerView);
  shell::BaseSourceFormData& data = designer_->FormData();
  // These hooks let the designer call back into the window. The caption given here is a first
  // value that ApplyTexts replaces with the title from the language table.
  data.FormDefaultCaption = Caption();
  data.FormProcedureInit = [this] { Init(); };
  data.FormProcedureLoadLanguage = [this] { LoadLanguage(); };
  // SaveCurrent's result is passed on, so false reaches the designer both when a save fails and
  // when the user cancels the dialog.
  data.FormProcedureSave = [this] { return SaveCurrent(); };
  data.FormProcedureSetModifyToFalse = [this] { designer_->SetModified(false); };
  WireActions();
  OnCloseQuery = [this] { return designer_->CheckDocumentClosing(); };
  OnClose = [this](ui::CloseAction& action) {
    designer_->DoFormAfterClose();
    action = ui::CloseAction::Free;
  };
  Init();
  BarButtonUser.SetVisible(false);
}

FormPDF::~FormPDF() {
  // The adapter (with the control) goes before the view it paints.
  adapter_.reset();
}

// Dereferences adapter_, so it can be called only after the constructor has made the adapter and
// before the destructor resets it. The Update methods test adapter_ before they come here.
qv::pdf::PDFCustomViewer& FormPDF::Viewer() const {
  return adapter_->Viewer();
}

// ---------------------------------------------------------------------------------------
// Building the window

void FormPDF::BuildRibbon() {
  // The window is one stack of two pages, the work page and the backstage, and ShowBackstage
  // switches between them.
  Views.SetParent(*this, ui::Align::Client);
  Views.AddPage(WorkPage);
  Views.AddPage(BackstagePage);
  Views.SetActivePage(WorkPage);

  Ribbon.SetParent(WorkPage, ui::Align::Top);
  Ribbon.SetHeight(128);
  Ribbon.ApplicationButton().OnClick = [this] { ShowBackstage(true); };
  BarButtonUser.SetParent(Ribbon, ui::Align::None);
  // Groups of many commands take small buttons in columns of three.
  const ui::RibbonItem L = ui::RibbonItem::Large, S = ui::RibbonItem::Small;
  // Each row ties a button to its action under a tab and a group. The groups first appear in the
  // order File, Find, Tools, Navigations, Zoom, and ApplyTexts captions them by that position, so
  // a group added or moved here must be added or moved there too.
  const ui::RibbonRow rows[] = {
      {u"Home", u"File", S, &ButtonOpen, &ActionOpen, u"Open"},
      {u"Home", u"File", S, &ButtonClose, &ActionClose, u"Close"},
      {u"Home", u"File", S, &ButtonSave, &ActionSave, u"Save"},
      {u"Home", u"File", S, &ButtonSaveAs, &ActionSaveAs, u"SaveAs"},
      {u"Home", u"File", S, &ButtonExport, &ActionExport, u"Export"},
      {u"Home", u"File", S, &ButtonUpload, &ActionUpload, u"UploadToServer"},
      {u"Home", u"File", S, &ButtonPrint, &ActionPrint, u"Print"},
      {u"Home", u"Find", L, &ButtonFind, &ActionFind, u"Find"},
      {u"Home", u"Tools", L, &ButtonSelectTool, &ActionSelectTool, u"SelectTool"},
      {u"Home", u"Tools", L, &ButtonHandTool, &ActionHandTool, u"HandTool"},
      {u"Home", u"Tools", L, &ButtonSelectAll, &ActionSelectAll, u"SelectAll"},
      {u"Home", u"Navigations", S, &ButtonFirstPage, &ActionFirstPage, u"GoToFirstPage"},
      {u"Home", u"Navigations", S, &ButtonPreviousPage, &ActionPreviousPage, u"GoToPreviousPage"},
      {u"Home", u"Navigations", S, &ButtonNextPage, &ActionNextPage, u"GoToNextPage"},
      {u"Home", u"Navigations", S, &ButtonLastPage, &ActionLastPage, u"GoToLastPage"},
      {u"Home", u"Navigations", S, &ButtonPreviousView, &ActionPreviousView, u"PreviousView"},
      {u"Home", u"Navigations", S, &ButtonNextView, &ActionNextView, u"NextView"},
      {u"Home", u"Navigations", S, &ButtonRotateView, &ActionRotateView, u"RotateView"},
      {u"Home", u"Zoom", L, &ButtonZoomIn, &ActionZoomIn, u"ZoomIn"},
      {u"Home", u"Zoom", L, &ButtonZoomOut, &ActionZoomOut, u"ZoomOut"},
      {u"Home", u"Zoom", L, &ButtonZoomMenu, &ActionZoomMenu, u"Zoom"},
  };
  // Each row names the Home tab, so the first tab returned is the one that ApplyTexts captions.
  RibbonTabHome = ui::BuildRibbon(Ribbon, rows).front();

  StatusBar.SetParent(WorkPage, ui::Align::Bottom);
  StatusBar.SetHeight(ui::StatusBar::kHeight);
  ZoomTrackBar.SetParent(StatusBar, ui::Align::Right);
  ZoomTrackBar.SetWidth(160);
  // The bar's position is the zoom in percent with no scaling: a position of 150 goes to
  // SetZoomFactor as 150, and UpdateZoom shows it as "150 %".
  ZoomTrackBar.SetRange(10, 500);
  ZoomButton.SetParent(StatusBar, ui::Align::Right);
  ZoomButton.SetWidth(64);
  ZoomButton.SetFlat(true);
  ViewerView.SetParent(WorkPage, ui::Align::Client);
  SetActiveControl(&ViewerView);
}

void FormPDF::BuildBackstage() {
  RibbonBackstageView.SetParent(BackstagePage, ui::Align::Client);
  RibbonBackstageView.OnBack = [this] { ShowBackstage(false); };
  // The order of the two sheets matters: ApplyTexts captions sheet 0 as the recent files and sheet
  // 1 as the settings, and Init activates sheet 0. The English captions hold until the language is
  // loaded.
  ui::Container& recent = RibbonBackstageView.AddSheet(u"Recent Files");
  ui::Container& settings = RibbonBackstageView.AddSheet(u"Settings");
  LabelRecentFiles.SetParent(recent, ui::Align::Top);
  LabelRecentFiles.SetFontSize(16);
  LabelRecentFiles.SetHeight(36);
  // The view is built over the RecentFiles gallery, which Init, LoadFile and SaveToPath refill
  // from the settings.
  RecentFilesView = std::make_unique<ui::GalleryView>(RecentFiles);
  RecentFilesView->SetParent(recent, ui::Align::Client);
  RecentFiles.OnItemClick = [this](size_t group, size_t item) {
    // The item's description is the file's full path.
    if (const ui::GalleryItem* i = RecentFiles.ItemAt(group, item)) RecentFileClick(i->description);
  };
  SettingsPanel.SetParent(settings, ui::Align::Client);
  SettingsPanel.SetPadding(12);
  SettingsPanel.SetSpacing(6);
  LabelSettingsHeader.SetFontSize(16);
  const std::pair<ui::Widget*, int> rows[] = {{&LabelSettingsHeader, 40},
                                              {&LabelLanguage, 22},
                                              {&ComboBoxLanguage, 28},
                                              {&ButtonSaveSettings, 34}};
  for (const auto& [control, height] : rows) {
    control->SetParent(SettingsPanel, ui::Align::Top);
    control->SetHeight(height);
  }
}

// Connects the actions, menus and viewer events to their handlers. It needs adapter_ at once, for
// the print hooks and for the viewer whose events it sets.
void FormPDF::WireActions() {
  using C = ui::PdfViewerCommand;
  // Makes a handler for one viewer command. The command is captured by value because the handler
  // outlives this call, and the actions are refreshed afterwards since a command can change what
  // is possible next, such as zooming in further.
  const auto command = [this](C c) {
    return [this, c] {
      adapter_->Command(c);
      UpdateActions();
    };
  };
  ActionOpen.OnExecute = [this] { ActionOpenExecute(); };
  ActionClose.OnExecute = [this] { ActionCloseExecute(); };
  // The result is dropped here. The designer's save hook and ActionUploadExecute are the callers
  // that act on it.
  ActionSave.OnExecute = [this] { SaveCurrent(); };
  ActionSaveAs.OnExecute = [this] { ActionSaveAsExecute(); };
  ActionExport.OnExecute = [this] { ActionExportExecute(); };
  ActionUpload.OnExecute = [this] { ActionUploadExecute(); };
  ActionPrint.OnExecute = [this] { Print(); };
  ActionFind.OnExecute = [this] { Viewer().ShowFindPanel(); };
  ActionSelectTool.OnExecute = [this] {
    Viewer().SetHandTool(false);
    UpdateActions();
  };
  ActionHandTool.OnExecute = [this] {
    Viewer().SetHandTool(true);
    UpdateActions();
  };
  ActionSelectAll.OnExecute = command(C::SelectAll);
  // Makes a handler from a pointer to one of the viewer's navigation methods. The viewer is looked
  // up when the action runs, and without a loaded document the step is skipped while the view and
  // the actions are still refreshed.
  const auto navigate = [this](void (qv::pdf::PDFCustomViewer::*step)()) {
    return [this, step] {
      if (Viewer().IsDocumentLoaded()) (Viewer().*step)();
      ViewerView.Invalidate();
      UpdateActions();
    };
  };
  ActionFirstPage.OnExecute = navigate(&qv::pdf::PDFCustomViewer::GoToFirstPage);
  ActionPreviousPage.OnExecute = navigate(&qv::pdf::PDFCustomViewer::GoToPrevPage);
  ActionNextPage.OnExecute = navigate(&qv::pdf::PDFCustomViewer::GoToNextPage);
  ActionLastPage.OnExecute = navigate(&qv::pdf::PDFCustomViewer::GoToLastPage);
  ActionPreviousView.OnExecute = navigate(&qv::pdf::PDFCustomViewer::GoToPrevView);
  ActionNextView.OnExecute = navigate(&qv::pdf::PDFCustomViewer::GoToNextView);
  // The items' positions are used again in ApplyTexts, which captions item 0 as clockwise and item
  // 1 as counterclockwise.
  RotateMenu.AddItem(u"Rotate Clockwise", command(C::RotateClockwise));
  RotateMenu.AddItem(u"Rotate Counterclockwise", command(C::RotateCounterclockwise));
  ActionRotateView.OnExecute = [this] { RotateMenu.PopupAtCursor(); };
  ActionZoomIn.OnExecute = command(C::ZoomIn);
  ActionZoomOut.OnExecute = command(C::ZoomOut);
  // Here too the order is fixed by ApplyTexts: 0 is the actual size, 1 the page level, 2 the
  // width. Both the ribbon's zoom button and the status bar's percentage button open this menu.
  ZoomMenu.AddItem(u"Actual Size", command(C::ActualSize));
  ZoomMenu.AddItem(u"Zoom to Level Page", command(C::FitPage));
  ZoomMenu.AddItem(u"Fit Width", command(C::FitWidth));
  ActionZoomMenu.OnExecute = [this] { ZoomMenu.PopupAtCursor(); };
  ZoomButton.OnClick = [this] { ZoomMenu.PopupAtCursor(); };
  // UpdateZoom reads the factor back from the viewer, so the bar and the percentage show the
  // viewer's value even where it differs from the position dragged to.
  ZoomTrackBar.OnChange = [this] {
    Viewer().SetZoomFactor(ZoomTrackBar.Position());
    ViewerView.Invalidate();
    UpdateZoom();
  };
  adapter_->OnPrint = [this] { Print(); };
  adapter_->OnPrintOutline = [this](int32_t id, bool sections) { PrintOutline(id, sections); };

  qv::pdf::PDFCustomViewer& viewer = Viewer();
  // The viewer reports page changes from any source here, so the adapter, the label and the
  // actions follow them without each command having to update them.
  viewer.OnSelectedPageChanged = [this](qv::pdf::PDFCustomViewer&, int32_t page) {
    adapter_->FollowCurrentPage(page);
    UpdatePageLabel();
    UpdateActions();
  };
  viewer.OnZoomFactorChanged = [this](qv::pdf::PDFCustomViewer&) { UpdateZoom(); };
  // The document's own modified state follows its edits (pages rotated in the
  // thumbnails); the window asks about them before closing.
  viewer.GetDocument().OnChanged = [this](qv::pdf::PDFDocument& document) {
    // While LoadFile reads a document, loading_ is true and changes reported then do not count as
    // the user's edits. The handler only ever sets the window's modified state; clearing it is
    // left to paths such as Init and ActionCloseExecute.
    if (!loading_ && document.Modified()) designer_->SetModified(true);
  };

  ComboBoxLanguage.OnChange = [this] {
    // A negative index means that no language is selected, and then the current one stays. A
    // chosen language is shown at once, while the button below is what calls Save on the settings.
    const int i = ComboBoxLanguage.ItemIndex();
    if (i < 0) return;
    designer_->Settings().LanguageCode = ComboBoxLanguage.ItemCode(i);
    LoadLanguage();
  };
  ButtonSaveSettings.OnClick = [this] { designer_->Settings().Save(); };
}

// ---------------------------------------------------------------------------------------
// Init and language

void FormPDF::Init() {
  // The settings come first because LoadLanguage and the recent files read them. Also handed to
  // the designer as its init hook, so these steps must bear being run again.
  designer_->LoadSettings();
  LoadLanguage();
  designer_->Settings().LoadRecentFilesToGallery(RecentFiles);
  // The designer's file name may be empty, in which case LoadFile returns at once without touching
  // the window. The true marks the file as the window's own, which changes how a failure is
  // reported.
  LoadFile(designer_->FileName(), true);
  ApplyReadOnlyMode();
  // Comes after the load, so the window starts out unmodified whatever the steps above have set.
  designer_->SetModified(false);
  Ribbon.SetShowTabGroups(designer_->FormData().FormRibbonShowTabGroups);
  RibbonBackstageView.SetActiveSheetIndex(0);
  adapter_->Thumbnails().SetSize(kThumbnailSize);
  // Repeated here because LoadFile skips its own updates when there is no path to load.
  UpdatePageLabel();
  UpdateZoom();
  UpdateActions();
}

void FormPDF::LoadLanguage() {
  // The texts come from the built-in table only, never from a language file.
  shell::BaseSettings& settings = designer_->Settings();
  settings.LanguageFile.clear();
  shell::LanguageLoader& loader = designer_->GetLanguageLoader();
  // The loader gets a plain pointer to this local stream, so the pointer must be set back to null
  // before the method returns. Otherwise the loader would keep the address of a destroyed object.
  core::ReadOnlyMemoryStream stream(FindPdfResource("PDF_LANG_XML"));
  loader.FileStreamXML = &stream;
  designer_->LoadLanguage();
  settings.LoadLanguageToComboBox(ComboBoxLanguage);
  loader.FileStreamXML = nullptr;
  // Must follow the load above, since it reads each text from the loader.
  ApplyTexts();
}

void FormPDF::ApplyTexts() {
  shell::LanguageLoader& l = designer_->GetLanguageLoader();
  // Set before UpdateFormTitle, so the title is refreshed with the new language's text in place.
  // The title is in capitals, while the message caption below keeps the table's own spelling.
  designer_->FormData().FormDefaultCaption = platform::text::ToUpper(l.GetText(u"TXT_APP_TITLE"));
  designer_->UpdateFormTitle();
  designer_->Settings().ButtonOKCaption = l.GetText(u"TXT_OK");
  adapter_->MessageCaption = l.GetText(u"TXT_APP_TITLE");

  Ribbon.ApplicationButton().SetCaption(l.GetText(u"TXT_RIBBON_TAB_FILE"));
  RibbonTabHome->SetCaption(l.GetText(u"TXT_RIBBON_TAB_HOME"));
  // Listed in the order in which BuildRibbon's rows first name the groups. The loop's count of 5
  // has to match both this list and the ribbon.
  const char16_t* groups[] = {u"TXT_RIBBON_GROUP_FILE", u"TXT_RIBBON_GROUP_FIND",
                              u"TXT_RIBBON_GROUP_TOOLS", u"TXT_RIBBON_GROUP_NAVIGATION",
                              u"TXT_RIBBON_GROUP_ZOOM"};
  for (size_t i = 0; i < 5; ++i) RibbonTabHome->Group(i).SetCaption(l.GetText(groups[i]));

  // Every caption from the table is also the command's hint.
  const std::pair<ui::Action*, const char16_t*> actions[] = {
      {&ActionOpen, u"TXT_OPEN"},
      {&ActionClose, u"TXT_CLOSE"},
      {&ActionSave, u"TXT_SAVE"},
      {&ActionSaveAs, u"TXT_SAVE_AS"},
      {&ActionExport, u"TXT_EXPORT_TO_FILE"},
      {&ActionUpload, u"TXT_UPLOAD_TO_SERVER"},
      {&ActionPrint, u"TXT_PRINT"},
      {&ActionFind, u"TXT_FIND"},
      {&ActionSelectTool, u"TXT_SELECT_TOOL"},
      {&ActionHandTool, u"TXT_HAND_TOOL"},
      {&ActionSelectAll, u"TXT_SELECT_ALL"},
      {&ActionFirstPage, u"TXT_FIRST_PAGE"},
      {&ActionPreviousPage, u"TXT_PREVIOUS_PAGE"},
      {&ActionNextPage, u"TXT_NEXT_PAGE"},
      {&ActionLastPage, u"TXT_LAST_PAGE"},
      {&ActionPreviousView, u"TXT_PREVIOUS_VIEW"},
      {&ActionNextView, u"TXT_NEXT_VIEW"},
      {&ActionRotateView, u"TXT_ROTATE_VIEW"},
      {&ActionZoomIn, u"TXT_ZOOM_IN"},
      {&ActionZoomOut, u"TXT_ZOOM_OUT"},
      {&ActionZoomMenu, u"TXT_ZOOM"},
  };
  for (const auto& [action, key] : actions) {
    action->SetCaption(l.GetText(key));
    action->SetHint(l.GetText(key));
  }
  RotateMenu.SetItemCaption(0, l.GetText(u"TXT_ROTATE_VIEW_CLOCKWISE"));
  RotateMenu.SetItemCaption(1, l.GetText(u"TXT_ROTATE_VIEW_COUNTER_CLOCKWISE"));
  ZoomMenu.SetItemCaption(0, l.GetText(u"TXT_ZOOM_ACTUAL_SIZE"));
  ZoomMenu.SetItemCaption(1, l.GetText(u"TXT_ZOOM_TO_PAGE_LEVEL"));
  ZoomMenu.SetItemCaption(2, l.GetText(u"TXT_ZOOM_FIT_WIDTH"));

  RibbonBackstageView.SetSheetCaption(0, l.GetText(u"TXT_RECENT_FILES"));
  RibbonBackstageView.SetSheetCaption(1, l.GetText(u"TXT_SETTINGS"));
  LabelRecentFiles.SetText(l.GetText(u"TXT_RECENT_FILES"));
  LabelSettingsHeader.SetText(l.GetText(u"TXT_SETTINGS"));
  LabelLanguage.SetText(l.GetText(u"TXT_LABEL_LANGUAGE"));
  ButtonSaveSettings.SetCaption(l.GetText(u"TXT_SAVE"));
  // Kept as a member because PageLabelText joins it with the page numbers at every page change.
  // The label is rebuilt at once so that a language switch shows without turning a page.
  pageCaption_ = l.GetText(u"TXT_PAGE_CAPTION");
  UpdatePageLabel();
}

void FormPDF::ApplyReadOnlyMode() {
  // UpdateActions leaves these five actions alone, so what is disabled here stays disabled as
  // documents and pages change. The file commands also test the mode themselves, which covers
  // calls that do not come from a button.
  const bool readOnly = designer_->ReadOnlyMode();
  for (ui::Action* a : {&ActionOpen, &ActionClose, &ActionSave, &ActionSaveAs, &ActionUpload})
    a->SetEnabled(!readOnly);
}

// ---------------------------------------------------------------------------------------
// Files

ui::SaveDialogRequest FormPDF::PdfSaveDialog() const {
  // Shared by Save As and Export. The filter comes out as "PDF files | *.pdf", the same as in the
  // open dialog.
  ui::SaveDialogRequest request;
  request.DefaultExt = u".pdf";
  request.Filter = u"PDF files | *" + request.DefaultExt;
  request.FileName = designer_->ProposedFileName();
  return request;
}

// Returns true only when the document was loaded. An empty path, or a file that
// ShowFileOpenElsewhere reports as handled, gives false and leaves the current document as it is.
bool FormPDF::LoadFile(const String& path, bool own) {
  if (path.empty() || designer_->ShowFileOpenElsewhere(path)) return false;
  shell::LanguageLoader& l = designer_->GetLanguageLoader();
  // Raised around the load for the document's change handler, and lowered on the failure path as
  // well. If it stayed true, later edits would no longer mark the window as modified.
  loading_ = true;
  try {
    Viewer().LoadFromFile(path);
  } catch (const std::exception& e) {
    loading_ = false;
    // One message: the window's line, the file and why, in the user's words.
    const bool damaged = dynamic_cast<const qv::pdf::PDFException*>(&e) &&
                         !dynamic_cast<const qv::pdf::PDFEncryptionException*>(&e);
    // A PDFException gets the fixed sentence about damage, unless it is also a
    // PDFEncryptionException. That one, and errors of other kinds such as a file that cannot be
    // read, are told in their own words.
    const String text = shell::HostOpenFailureText(
        l.GetText(u"MESSAGE_ERROR_OPENING_FILE"), path,
        damaged ? String(u"It is damaged or is not a PDF document.") : ErrorText(e));
    // A failure of the window's own file goes to the designer, while a file the user picked gets a
    // message box here.
    if (own) {
      designer_->DoFileOpenFailed(text);
    } else {
      const String ok[] = {l.GetText(u"TXT_OK")};
      l.MessageDlgLang(text, ui::MsgDlgType::Information, ok, {ui::MsgDlgBtn::OK});
    }
    // The empty path tells the designer that no file is open, as ActionCloseExecute does, and the
    // window is then refreshed to match.
    designer_->DoFileAfterLoad(String());
    ViewerView.NavigationChanged();
    UpdatePageLabel();
    UpdateActions();
    return false;
  }
  loading_ = false;
  // The designer's bookkeeping runs before the gallery is refilled, so a change it makes to the
  // recent files is already shown.
  designer_->DoFileAfterLoad(path);
  designer_->Settings().LoadRecentFilesToGallery(RecentFiles);
  ViewerView.NavigationChanged();
  ViewerView.Invalidate();
  UpdatePageLabel();
  UpdateZoom();
  UpdateActions();
  return true;
}

// Returns true when the document can be written, asking the user only if its present encryption
// cannot be. False means the save must not go on.
bool FormPDF::ChooseWritableEncryption() {
  qv::pdf::PDFDocument& document = Viewer().GetDocument();
  if (document.CanWriteItsEncryption()) return true;
  shell::LanguageLoader& l = designer_->GetLanguageLoader();
  // The captions match the buttons by position: Yes keeps a password, No drops it, Cancel gives
  // up.
  const String captions[] = {l.GetText(u"TXT_KEEP_PASSWORD"), l.GetText(u"TXT_NO_PASSWORD"),
                             l.GetText(u"TXT_CANCEL")};
  const int answer =
      l.MessageDlgLang(l.GetText(u"MESSAGE_ENCRYPTION_NOT_WRITABLE"), ui::MsgDlgType::Warning,
                       captions, {ui::MsgDlgBtn::Yes, ui::MsgDlgBtn::No, ui::MsgDlgBtn::Cancel});
  // Anything but Yes or No counts as cancelling, and the document's encryption is not touched.
  if (answer != ui::ModalResult::Yes && answer != ui::ModalResult::No) return false;
  document.ReplaceUnwritableEncryption(answer == ui::ModalResult::Yes);
  return true;
}

// The one place where a document is written to disk, shared by saving and exporting. The flag
// resetModified is true for a save and false for an exported copy.
bool FormPDF::WriteDocument(const String& path, bool resetModified) {
  // A file whose encryption no save writes is saved as the user chooses, or not at all.
  if (!ChooseWritableEncryption()) return false;
  try {
    Viewer().GetDocument().SaveToFile(path, false, resetModified);
  } catch (const std::exception& e) {
    // Two messages follow each other: the translated line that saving failed, then the reason from
    // the exception.
    shell::LanguageLoader& l = designer_->GetLanguageLoader();
    const String ok[] = {l.GetText(u"TXT_OK")};
    l.MessageDlgLang(l.GetText(u"MESSAGE_ERROR_SAVING_FILE"), ui::MsgDlgType::Information, ok,
                     {ui::MsgDlgBtn::OK});
    ui::ShowMessage(ErrorText(e));
    return false;
  }
  return true;
}

bool FormPDF::SaveToPath(const String& path) {
  // Permission is asked before anything is written. The designer's bookkeeping and the recent
  // files change only after the write has succeeded, so a failed save leaves the window's file
  // name as it was.
  if (!designer_->MayWriteFile(path)) return false;
  if (!WriteDocument(path, true)) return false;
  designer_->DoFileAfterSave(path);
  designer_->Settings().LoadRecentFilesToGallery(RecentFiles);
  return true;
}

bool FormPDF::IsFileUnchanged() const {
  const String& name = designer_->FileName();
  // Both modified states have to be clear, the designer's and the document's. The file must also
  // still exist: if it was deleted meanwhile, the document counts as changed and SaveCurrent
  // writes it again.
  return !name.empty() && !designer_->Modified() && !Viewer().GetDocument().Modified() &&
         core::FileExists(name);
}

bool FormPDF::SaveCurrent() {
  if (designer_->ReadOnlyMode() || !Viewer().IsDocumentLoaded()) return false;
  // A file nothing was changed in stays as it is, byte for byte.
  if (IsFileUnchanged()) return true;
  // A document without a file name goes to the Save As dialog, and cancelling that returns false.
  if (!designer_->FileName().empty()) return SaveToPath(designer_->FileName());
  return ActionSaveAsExecute();
}

void FormPDF::ActionOpenExecute() {
  // The read-only test comes first, so in that mode the user is not asked about unsaved changes.
  // The second test gives up the command when the designer does not allow the document to be
  // closed.
  if (designer_->ReadOnlyMode() || !designer_->CheckDocumentClosing()) return;
  ui::OpenDialogRequest request;
  request.Filter = u"PDF files | *.pdf";
  String path;
  // Cancelling the dialog keeps the present document, which has not been touched so far.
  if (!ui::ExecuteOpenDialog(request, path)) return;
  LoadFile(path);
}

void FormPDF::ActionCloseExecute() {
  if (designer_->ReadOnlyMode() || !designer_->CheckDocumentClosing()) return;
  Viewer().Clear();
  // Comes after Clear, so a change reported while the document is emptied does not leave the
  // window modified. The file name is then emptied, which also makes UpdateActions disable Export.
  designer_->SetModified(false);
  designer_->SetFileName(String());
  designer_->DoFileAfterLoad(String());
  ViewerView.NavigationChanged();
  ViewerView.Invalidate();
  UpdatePageLabel();
  UpdateActions();
}

bool FormPDF::ActionSaveAsExecute() {
  if (designer_->ReadOnlyMode() || !Viewer().IsDocumentLoaded()) return false;
  String path;
  if (!ui::ExecuteSaveDialog(PdfSaveDialog(), path)) return false;
  return SaveToPath(path);
}

void FormPDF::ActionUploadExecute() {
  if (designer_->ReadOnlyMode() || !Viewer().IsDocumentLoaded()) return;
  // Without a server an unchanged file ends here with its own message. With a server it passes on
  // to SaveCurrent, which returns true without writing, and the file is uploaded as it is.
  if (IsFileUnchanged() && !designer_->ConnectedToServer()) {
    // Nothing was saved: the no-server notice would say the file was.
    shell::LanguageLoader& l = designer_->GetLanguageLoader();
    const String ok[] = {l.GetText(u"TXT_OK")};
    l.MessageDlgLang(core::Format(l.GetText(u"MESSAGE_FILE_UNCHANGED_NOT_UPLOADED"),
                                  {core::ExtractFileName(designer_->FileName())}),
                     ui::MsgDlgType::Information, ok, {ui::MsgDlgBtn::OK});
    return;
  }
  // A save that fails or is cancelled stops the upload.
  if (SaveCurrent()) designer_->DoFileUploadToServer();
}

void FormPDF::ActionExportExecute() {
  // Export needs a file name as well as a document, the same condition under which UpdateActions
  // enables its action.
  if (designer_->FileName().empty() || !Viewer().IsDocumentLoaded()) return;
  String path;
  if (!ui::ExecuteSaveDialog(PdfSaveDialog(), path)) return;
  // A copy: the document's modified state and the bookkeeping stay.
  WriteDocument(path, false);
}

void FormPDF::RecentFileClick(const String& path) {
  // The work page is brought back first, so it is shown even when the file is not opened after
  // all.
  ShowBackstage(false);
  if (designer_->ReadOnlyMode() || !designer_->CheckDocumentClosing()) return;
  LoadFile(path);
}

void FormPDF::ShowBackstage(bool show) {
  Views.SetActivePage(show ? BackstagePage : WorkPage);
}

// ---------------------------------------------------------------------------------------
// Page label, zoom, actions

String FormPDF::PageLabelText() const {
  const qv::pdf::PDFCustomViewer& viewer = Viewer();
  if (!viewer.IsDocumentLoaded()) return String();
  // The viewer counts pages from 0 and the label from 1: index 0 of 12 pages gives the caption
  // followed by "1/12".
  return pageCaption_ + u" " + core::U16(std::to_string(viewer.CurrentPageIndex() + 1)) + u"/" +
         core::U16(std::to_string(viewer.PageCount()));
}

void FormPDF::UpdatePageLabel() {
  if (adapter_) StatusBar.SetSimpleText(PageLabelText());
}

void FormPDF::UpdateZoom() {
  // The adapter may not exist yet while the window is being built, and Viewer() would then
  // dereference null.
  if (!adapter_) return;
  const int zoom = Viewer().ZoomFactor();
  ZoomTrackBar.SetPosition(zoom);
  char text[16];
  // The number is padded to three places, so 75 becomes " 75 %" and 100 becomes "100 %", both of
  // the same length.
  std::snprintf(text, sizeof text, "%3d %%", zoom);
  ZoomButton.SetCaption(core::U16(text));
}

void FormPDF::UpdateActions() {
  if (!adapter_) return;
  qv::pdf::PDFCustomViewer& viewer = Viewer();
  // Each condition below starts with this flag, so without a document the viewer's further
  // questions are not asked and the actions are disabled.
  const bool loaded = viewer.IsDocumentLoaded();
  for (ui::Action* a :
       {&ActionFind, &ActionSelectTool, &ActionHandTool, &ActionFirstPage, &ActionPreviousPage,
        &ActionNextPage, &ActionLastPage, &ActionRotateView, &ActionZoomMenu})
    a->SetEnabled(loaded);
  ActionSelectAll.SetEnabled(loaded && viewer.CanCopy());
  ActionPrint.SetEnabled(loaded && viewer.CanPrint());
  ActionPreviousView.SetEnabled(loaded && viewer.CanGoToPrevView());
  ActionNextView.SetEnabled(loaded && viewer.CanGoToNextView());
  ActionZoomIn.SetEnabled(loaded && viewer.CanZoomIn());
  ActionZoomOut.SetEnabled(loaded && viewer.CanZoomOut());
  ActionExport.SetEnabled(loaded && !designer_->FileName().empty());
  // The two tools exclude each other while a document is loaded, and neither is checked without
  // one.
  ActionHandTool.SetChecked(loaded && viewer.HandTool());
  ActionSelectTool.SetChecked(loaded && !viewer.HandTool());
}

// ---------------------------------------------------------------------------------------
// Printing

bool FormPDF::Print() {
  qv::pdf::PDFCustomViewer& viewer = Viewer();
  // The control's check: the host prints, and the loaded document allows it.
  if (!viewer.CanPrint()) return false;
  const int32_t count = viewer.PageCount();
  ui::PrintDialogRequest request;
  request.MinPage = 1;
  request.MaxPage = count;
  // The dialog proposes the current page to the last one: at index 2 of 10 pages that is 3 to 10.
  request.FromPage = viewer.CurrentPageIndex() + 1;
  request.ToPage = count;
  request.AllowPageNums = true;
  // "Selection" prints the thumbnails' selected pages, or else the current page.
  request.AllowSelection = true;
  request.AllowPrintToFile = true;
  if (!ui::ExecutePrintDialog(request)) return false;
  qv::pdf::PDFViewerPrintPages pages;
  // Translates the dialog's range into the viewer's. The page numbers are copied only for a typed
  // range, since the others do not use them.
  switch (request.Range) {
    case ui::PrintRange::AllPages:
      pages.Range = qv::pdf::PDFViewerPrintRange::prAll;
      break;
    case ui::PrintRange::CurrentPage:
      pages.Range = qv::pdf::PDFViewerPrintRange::prCurrentPage;
      break;
    case ui::PrintRange::PageNums:
      pages.Range = qv::pdf::PDFViewerPrintRange::prPageRange;
      pages.FromPage = request.FromPage;
      pages.ToPage = request.ToPage;
      break;
    case ui::PrintRange::Selection:
      pages.Thumbnails = &adapter_->Thumbnails();
      // With no thumbnails selected the range falls back to the current page, so choosing
      // "Selection" does not ask for an empty set of pages.
      pages.Range = pages.Thumbnails->GetSelectedPageNumbers().empty()
                        ? qv::pdf::PDFViewerPrintRange::prCurrentPage
                        : qv::pdf::PDFViewerPrintRange::prSelectedPages;
      break;
  }
  // An empty file name stands for printing to the printer; a name is passed only when the user
  // ticked printing to a file.
  return PrintPages(pages, request.PrinterName, request.PrintToFile ? request.FileName : String(),
                    request.Copies);
}

bool FormPDF::PrintOutline(int32_t outlineId, bool sections) {
  qv::pdf::PDFCustomViewer& viewer = Viewer();
  if (!viewer.IsDocumentLoaded() || !viewer.CanPrint()) return false;
  // The list is built afresh from the document's catalog and lives on this stack frame. The print
  // request only points to it, so it has to stay alive until PrintPages returns.
  qv::pdf::PDFDocumentOutlineList outlines;
  outlines.Populate(viewer.GetDocument().Catalog());
  qv::pdf::PDFViewerPrintPages pages;
  pages.Range = qv::pdf::PDFViewerPrintRange::prBookmarks;
  pages.Outlines = &outlines;
  pages.OutlineIDs = {outlineId};
  pages.WithSections = sections;
  ui::PrintDialogRequest request;
  request.MinPage = 1;
  request.MaxPage = viewer.PageCount();
  request.Range = ui::PrintRange::Selection;
  request.AllowSelection = true;
  request.AllowPrintToFile = true;
  // The pages are already settled by the outline, so only the printer, the output file and the
  // copies are taken from the dialog.
  if (!ui::ExecutePrintDialog(request)) return false;
  return PrintPages(pages, request.PrinterName, request.PrintToFile ? request.FileName : String(),
                    request.Copies);
}

// Does the printing for both Print and PrintOutline, and returns true only if the pages were
// printed.
bool FormPDF::PrintPages(const qv::pdf::PDFViewerPrintPages& pages, const String& printer,
                         const String& outputFile, int32_t copies) {
  qv::pdf::PDFViewerReportLink link(Viewer());
  platform::printing::PrintJob job;
  job.Options().Printer = printer;
  job.Options().Title = core::ExtractFileName(designer_->FileName());
  // At least one copy is asked for, so a count of 0 from the dialog becomes 1.
  job.Options().Copies = std::max(1, copies);
  job.OutputFile = outputFile;
  // The progress bar repaints and takes Cancel while the pages are drawn.
  int percent = 0;
  // The result is dropped on purpose: a cancel request still pending from before must not stop
  // this job at its first check.
  adapter_->TakeCancelRequest();
  // Shows the progress and answers whether to stop. It reads percent by reference, so it shows the
  // value that OnProgress stored last.
  link.CancelCallback = [&] {
    ViewerView.ShowProgress(percent);
    return adapter_->TakeCancelRequest();
  };
  // Whole percents, rounded down: 3 of 8 gives 300 / 8 = 37.
  link.OnProgress = [&](int32_t done, int32_t total) { percent = done * 100 / total; };
  qv::pdf::PDFViewerPrintResult result;
  try {
    result = link.Print(job, pages);
  } catch (const std::exception& e) {
    // The progress bar is taken down before the message, and on the normal path below as well, so
    // it does not stay over the document.
    ViewerView.HideProgress();
    ui::ShowMessage(ErrorText(e));
    return false;
  }
  ViewerView.HideProgress();
  if (result == qv::pdf::PDFViewerPrintResult::prNoPrinter)
    ui::ShowMessage(u"There is no printer to print to.");
  // Any result other than prPrinted gives false, and only a missing printer is also told to the
  // user.
  return result == qv::pdf::PDFViewerPrintResult::prPrinted;
}

}  // namespace qv::apps::pdf
