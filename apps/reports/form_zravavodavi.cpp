// The ZRavaVodavi host window: opening templates and prepared reports by the mode's
// extensions, the docked preview, refresh, the copy export, saving, read-only mode and
// the file explorer panel.
#include "apps/reports/form_zravavodavi.h"

#include "apps/reports/report_designer_adapter.h"
#include "apps/reports/report_preview_adapter.h"
#include "core/exception.h"
#include "core/file_utils.h"
#include "platform/ui/ribbon_table.h"
#include "platform/ui/services/message_dialog.h"
#include "reports/model/options/report_options.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/template/template_crypt.h"
#include "shell/file_explorer.h"

namespace qv::apps::reports {

namespace ui = platform::ui;
namespace rp = qv::report;
using core::String;

namespace {

// The extension decides how a file is handled. ".zrt" is a template: the viewer loads and prepares
// it, the designer edits it. ".zrp" holds prepared pages: only the viewer opens it, and
// WriteReport fills it from the preview pages instead of the template. The strings include the dot
// because they are compared with LowerExtension's result.
constexpr char16_t kTemplateExt[] = u".zrt";
constexpr char16_t kPreparedExt[] = u".zrp";

// Lowers the case so that the comparisons with the two constants ignore it: "Sales.ZRT" gives
// ".zrt". Only ASCII letters are folded, which is enough for these extensions.
String LowerExtension(const String& name) {
  return core::AsciiLower(core::ExtractFileExt(name));
}

}  // namespace

// Members are built in the order of their declaration, so designer_ receives `this` while
// rpReport_ does not exist yet. Its constructor must not reach for the report, which is handed
// over by SetReport further down.
FormZRavaVodavi::FormZRavaVodavi()
    : designer_(std::make_unique<ZRavaVodaviFormDesigner>(this)),
      crypter_(std::make_unique<rp::Crypter>()),
      rpReport_(std::make_unique<rp::Report>()) {
  // FormCreate.
  SetCaption(kCaption);
  SetSize(1200, 800);
  // BuildWindow comes first: it gives the ribbons their parent sheets, and WireActions then fills
  // them with tabs and buttons.
  BuildWindow();
  WireActions();
  SetState(ui::WindowState::Maximized);
  PanelFileExplorer.Hide();
  reportModeActivated_ = false;
  // designer_ gets a plain pointer here; the window stays the owner of the report.
  designer_->SetReport(rpReport_.get());
  shell::BaseSourceFormData& data = designer_->FormData();
  data.FormDefaultCaption = kCaption;
  // Init can thus be run from outside the window, even before the first show. It then stops
  // halfway, and FormShow runs it again in full.
  data.FormProcedureInit = [this] { Init(); };
  data.FormProcedureSave = [this] { return ActionSaveExecute(); };
  data.FormProcedureSetModifyToFalse = [this] { SetModifyToFalse(); };
  OnShow = [this] { FormShow(); };
  OnCloseQuery = [this] {
    const bool canClose = designer_->CheckDocumentClosing();
    if (canClose) {
      // The closing question has been answered by now, so the report's and its designer's flags go
      // down and a later look at them finds nothing unsaved. When closing is refused the flags
      // stay as they were.
      rpReport_->SetModified(false);
      if (rp::CustomDesigner* d = rpReport_->Designer()) d->SetModified(false);
    }
    return canClose;
  };
  // DoFormAfterClose runs while the window still exists; Free then has the window destroyed
  // instead of just hidden.
  OnClose = [this](ui::CloseAction& action) {
    designer_->DoFormAfterClose();
    action = ui::CloseAction::Free;
  };
}

// The resets run before any member is destroyed, so the panels are still alive while their guests
// go. The explorer leaves first: it is embedded in PanelFileExplorer and its open handler captures
// `this`.
FormZRavaVodavi::~FormZRavaVodavi() {
  fileExplorer_.reset();
  // The preview window sits in one of this window's panels: it goes first.
  rpReport_.reset();
  designer_.reset();
}

// Null both when the report has no preview window and when the window is of another class, so
// callers test the result before using it.
ReportPreviewForm* FormZRavaVodavi::PreviewWindow() const {
  return dynamic_cast<ReportPreviewForm*>(rpReport_->PreviewWindow());
}

// ---------------------------------------------------------------------------------------
// Building the window

void FormZRavaVodavi::BuildWindow() {
  PanelFileExplorer.SetParent(*this, ui::Align::Left);
  PanelFileExplorer.SetWidth(300);
  PanelMain.SetParent(*this, ui::Align::Client);
  PageControlMain.SetParent(PanelMain, ui::Align::Client);
  PageControlMain.AddPage(TabSheetViewer);
  PageControlMain.AddPage(TabSheetDesigner);

  // Each mode its ribbon (WireActions fills them), the host having no backstage.
  for (ui::Ribbon* ribbon : {&RibbonViewer, &RibbonDesigner}) {
    // RibbonViewer goes to the viewer's sheet and RibbonDesigner to the designer's, so switching
    // the main page switches the ribbon with it.
    ribbon->SetParent(ribbon == &RibbonViewer ? TabSheetViewer : TabSheetDesigner, ui::Align::Top);
    ribbon->SetHeight(128);
    ribbon->ApplicationButton().Hide();
  }
  PanelPreparedReport.SetParent(TabSheetViewer, ui::Align::Client);

  DesignerTabButtons[0].SetCaption(u"Designer");
  DesignerTabButtons[1].SetCaption(u"Preview");
  // The buttons pass the index of the page they open; the order of the two AddPage calls below
  // must match, Designer as 0 and Preview as 1.
  DesignerTabButtons[0].OnClick = [this] { qcPageControlReportDesignerChange(0); };
  DesignerTabButtons[1].OnClick = [this] { qcPageControlReportDesignerChange(1); };
  qcPageControlReportDesigner.SetParent(TabSheetDesigner, ui::Align::Client);
  qcPageControlReportDesigner.AddPage(qcTabSheetReportDesigner);
  qcPageControlReportDesigner.AddPage(qcTabSheetReportDesignerPreview);
  ToolBarDesigner.SetParent(qcTabSheetReportDesigner, ui::Align::Top);
  // The toolbar takes no room until EmbedDesigner has menu buttons to put on it and raises the
  // height to 30.
  ToolBarDesigner.SetHeight(0);
  PanelDesigner.SetParent(qcTabSheetReportDesigner, ui::Align::Client);
  PageControlMain.SetActivePage(TabSheetViewer);
}

void FormZRavaVodavi::WireActions() {
  // Each entry ties an action to its caption, icon name and handler. The two ribbons below refer
  // to these same actions, so a command present in both, such as Open, is wired once.
  const shell::HostActionEntry entries[] = {
      {ActionNew, u"New", u"New", [this] { ActionNewExecute(); }},
      {ActionOpenFileDialog, u"Open", u"Open", [this] { ActionOpenFileDialogExecute(); }},
      {ActionSave, u"Save", u"Save", [this] { ActionSaveExecute(); }},
      {ActionSaveAs, u"Save as...", u"SaveAs", [this] { ActionSaveAsExecute(); }},
      {ActionExport, u"Export...", u"Export", [this] { ActionExportExecute(); }},
      {ActionRefresh, u"Refresh", u"Refresh", [this] { ActionRefreshExecute(); }},
      {ActionUploadToServer, u"Upload to Server", u"UploadToServer",
       [this] { ActionUploadToServerExecute(); }},
      {ActionShowHideFileExplorerPanel, u"File Explorer", u"FileExplorer",
       [this] { ActionShowHideFileExplorerPanelExecute(); }},
  };
  shell::WireHostActions(entries);
  constexpr auto L = ui::RibbonItem::Large;
  ui::Button* v = ViewerButtons;
  // A row gives the tab, the group, the size, the button and its action. The indexes into
  // ViewerButtons must stay below 4 and those into DesignerButtons below 7; a new row needs the
  // array in the header enlarged too.
  const ui::RibbonRow viewer[] = {
      {u"Home", u"File", L, &v[0], &ActionOpenFileDialog, u"Open"},
      {u"Home", u"File", L, &v[1], &ActionRefresh, u"Refresh"},
      {u"Home", u"File", L, &v[2], &ActionExport, u"Export"},
      {u"Home", u"View", L, &v[3], &ActionShowHideFileExplorerPanel, u"FileExplorer"},
  };
  ui::BuildRibbon(RibbonViewer, viewer);
  ui::Button* d = DesignerButtons;
  const ui::RibbonRow designer[] = {
      {u"Home", u"File", L, &d[0], &ActionNew, u"New"},
      {u"Home", u"File", L, &d[1], &ActionOpenFileDialog, u"Open"},
      {u"Home", u"File", L, &d[2], &ActionSave, u"Save"},
      {u"Home", u"File", L, &d[3], &ActionSaveAs, u"SaveAs"},
      {u"Home", u"File", L, &d[4], &ActionUploadToServer, u"UploadToServer"},
      {u"Home", u"File", L, &d[5], &ActionExport, u"Export"},
      {u"Home", u"View", L, &d[6], &ActionShowHideFileExplorerPanel, u"FileExplorer"},
      // The designer's two pages, by buttons of their own.
      {u"Home", u"Pages", L, &DesignerTabButtons[0]},
      {u"Home", u"Pages", L, &DesignerTabButtons[1]},
  };
  ui::BuildRibbon(RibbonDesigner, designer);
  RibbonViewer.SetActiveTab(0);
  RibbonDesigner.SetActiveTab(0);
}

// ---------------------------------------------------------------------------------------
// Showing and initialising

void FormZRavaVodavi::FormShow() {
  // The flag is set before Init is called, because Init does its loading part only when it finds
  // the flag set. Later shows skip this block, so an open document is not loaded again.
  if (!reportModeActivated_) {
    reportModeActivated_ = true;
    Init();
  }
  // The embedded designer lays itself out again.
  if (qcPageControlReportDesigner.ActivePageIndex() == 0 && designerEmbedded_) {
    qcTabSheetReportDesigner.Hide();
    qcTabSheetReportDesigner.Show();
  }
  // The docked preview lays itself out again.
  PanelPreparedReport.Hide();
  PanelPreparedReport.Show();
}

// Called again after each template load in the viewer, since the loaded options replace these. The
// preview must not be modal: the callers dock its window after ShowPreparedReport returns.
void FormZRavaVodavi::ApplyReportOptions() {
  rp::PreviewOptions& preview = rpReport_->GetPreviewOptions();
  preview.MDIChild = false;
  preview.Modal = false;
  preview.Buttons.Exclude(rp::PreviewButton::pbLoad);
  preview.Buttons.Include(rp::PreviewButton::pbNoClose);
  rpReport_->GetEngineOptions().DestroyForms = false;
  // The platform's progress window while pages are prepared; its Cancel stops the run.
  rpReport_->SetOldStyleProgress(true);
  rpReport_->SetShowProgress(true);
}

// Works in two stages. Before the first show it only sets the options and picks the main page;
// from then on it also embeds the designer, loads the settings and opens the file.
void FormZRavaVodavi::Init() {
  ApplyReportOptions();
  if (designer_->ReportMode() == ZRavaVodaviMode::frmViewer)
    PageControlMain.SetActivePage(TabSheetViewer);
  else
    PageControlMain.SetActivePage(TabSheetDesigner);
  if (!reportModeActivated_) return;
  // Must come before OpenFile: OpenInDesigner loads through the embedded designer when there is
  // one and otherwise straight into the report.
  if (designer_->ReportMode() == ZRavaVodaviMode::frmDesigner) EmbedDesigner();
  designer_->LoadSettings();
  designer_->LoadLanguage();
  OpenFile(designer_->FileName());
  ApplyReadOnlyMode();
  // Opening a file is no edit, so whatever the loading steps marked as modified is cleared at the
  // end.
  SetModifyToFalse();
  PanelFileExplorer.Hide();
}

// ---------------------------------------------------------------------------------------
// Opening

void FormZRavaVodavi::OpenFile(const String& name) {
  // An empty name is no error: Init passes one when no document is set, and the window just stays
  // without a file. A true answer from ShowFileOpenElsewhere also ends the opening here.
  if (name.empty() || designer_->ShowFileOpenElsewhere(name)) return;
  const String ext = LowerExtension(name);
  const bool viewer = designer_->ReportMode() == ZRavaVodaviMode::frmViewer;
  // ".zrt" passes in both modes, ".zrp" only in the viewer. So "a.zrp" in the designer gets the
  // message, and the document already open stays untouched.
  if (ext != kTemplateExt && !(viewer && ext == kPreparedExt)) {
    ui::ShowMessage(kExtensionNotSupported);
    return;
  }
  // The flags are dropped without a question. Callers that could lose edits must ask first, as the
  // open dialog and the explorer's handler do with CheckDocumentClosing.
  rpReport_->SetModified(false);
  if (rp::CustomDesigner* d = rpReport_->Designer()) d->SetModified(false);
  if (viewer)
    OpenInViewer(name);
  else
    OpenInDesigner(name);
}

// Empties the report and its pages, then fills the pages in one of two ways: a template is loaded
// and prepared, a prepared file is read directly. `ready` tells whether there is something to
// show.
void FormZRavaVodavi::OpenInViewer(const String& fileName) {
  const String name = core::Trim(fileName);
  if (name.empty()) return;
  try {
    rpReport_->Clear();
    rpReport_->SetFileName(String());
    if (rp::CustomPreviewPages* pages = rpReport_->PreviewPages()) pages->Clear();
    // Detaches the report from its earlier preview, so that ShowPreparedReport below starts
    // without one and the window is docked afresh.
    rpReport_->SetPreview(nullptr);
    bool ready = false;
    if (LowerExtension(name) == kTemplateExt) {
      ready = rpReport_->LoadFromFile(name, true);
      ApplyReportOptions();
      // The options have to be in place before this call, as the progress window and DestroyForms
      // matter while pages are prepared. If loading returned false, the && skips the preparation.
      ready = ready && rpReport_->PrepareReport();
    } else if (rp::CustomPreviewPages* pages = rpReport_->PreviewPages()) {
      ready = pages->LoadFromFile(name, true);
      rpReport_->SetFileName(name);
    }
    // A loaded template brings its own options; the window's hold.
    ApplyReportOptions();
    // Set after ApplyReportOptions and before ShowPreparedReport, so that the preview opens with
    // its outline shown, 200 wide.
    rpReport_->GetPreviewOptions().OutlineVisible = true;
    rpReport_->GetPreviewOptions().OutlineWidth = 200;
    if (ready) {
      rpReport_->ShowPreparedReport();
      DockPreview(PanelPreparedReport);
    }
  } catch (const std::exception& e) {
    ui::ShowMessage(shell::HostErrorText(e));
  }
  designer_->DoFileAfterLoad(name);
}

// Loads a template for editing, always returning to the "Designer" sheet first. The preview is
// detached, so the next switch to "Preview" docks a new one instead of reusing pages of the
// earlier template.
void FormZRavaVodavi::OpenInDesigner(const String& fileName) {
  const String name = core::Trim(fileName);
  if (name.empty()) return;
  qcPageControlReportDesigner.SetActivePage(qcTabSheetReportDesigner);
  // A name without a file behind it starts a new report. ActionNewExecute makes its own checks and
  // its own DoFileAfterLoad call with an empty name, hence the return.
  if (!core::FileExists(name)) {
    ActionNewExecute();
    return;
  }
  try {
    rpReport_->Clear();
    rpReport_->SetFileName(String());
    if (rp::CustomPreviewPages* pages = rpReport_->PreviewPages()) pages->Clear();
    rpReport_->SetPreview(nullptr);
    // The embedded designer does the loading itself when present; the report is loaded directly
    // only when no designer has been embedded.
    if (ReportDesignerAdapter* d = EmbeddedDesigner())
      d->LoadFile(name);
    else
      rpReport_->LoadFromFile(name, true);
  } catch (const std::exception& e) {
    ui::ShowMessage(shell::HostErrorText(e));
  }
  designer_->DoFileAfterLoad(name);
}

// Does nothing when there is no preview window or when it is already docked, so calling it again
// does no harm.
void FormZRavaVodavi::DockPreview(ui::Container& panel) {
  ReportPreviewForm* window = PreviewWindow();
  if (window && !window->Docked()) window->Dock(panel);
}

// Prepares the edited template anew at each switch to the "Preview" sheet. A preview still
// attached to the report is kept and told that its pages changed; otherwise a new one is shown and
// docked.
void FormZRavaVodavi::DesignPreview() {
  if (rp::CustomPreviewPages* pages = rpReport_->PreviewPages()) pages->Clear();
  ReportPreviewForm* shown = PreviewWindow();
  // A preview window may exist without being the report's current preview, for example after
  // SetPreview(nullptr) in OpenInDesigner. Only when the two match can the window be reused.
  const bool attached = shown && rpReport_->Preview() == &shown->Adapter();
  ApplyReportOptions();
  if (!attached) rpReport_->SetPreview(nullptr);
  rpReport_->GetPreviewOptions().OutlineVisible = true;
  rpReport_->GetPreviewOptions().OutlineWidth = 200;
  // When the preparation fails or is stopped, nothing is shown or docked; the pages were already
  // cleared above.
  if (!rpReport_->PrepareReport()) return;
  rpReport_->ShowPreparedReport();
  if (attached)
    shown->Adapter().PagesChanged();
  else
    DockPreview(qcTabSheetReportDesignerPreview);
}

// The sheet is made active before the preparation starts, so the preview is docked into a visible
// page. Index 0 only switches back to the editor.
void FormZRavaVodavi::qcPageControlReportDesignerChange(int index) {
  qcPageControlReportDesigner.SetActivePageIndex(index);
  if (designer_->ReportMode() == ZRavaVodaviMode::frmDesigner && index == 1) DesignPreview();
}

// ---------------------------------------------------------------------------------------
// The commands

void FormZRavaVodavi::ActionNewExecute() {
  // CheckDocumentClosing stands last because it may question the user; it is reached only when the
  // mode and the read-only state allow a new report at all.
  if (designer_->ReportMode() != ZRavaVodaviMode::frmDesigner || designer_->ReadOnlyMode() ||
      !designer_->CheckDocumentClosing())
    return;
  TabSheetDesigner.Hide();
  PageControlMain.SetActivePage(TabSheetDesigner);
  qcPageControlReportDesigner.SetActivePage(qcTabSheetReportDesigner);
  TabSheetDesigner.Show();
  SetModifyToFalse();
  try {
    rpReport_->SetPreview(nullptr);
    if (ReportDesignerAdapter* d = EmbeddedDesigner()) {
      // The designer's own New Report command, enabled for this run only.
      d->SetCommandEnabled(u"New Report", true);
      // The destructor disables the command again however the block is left, also when
      // ExecuteCommand throws. It runs before the catch below shows its message.
      struct Disable {
        ReportDesignerAdapter* D;
        ~Disable() { D->SetCommandEnabled(u"New Report", false); }
      } disable{d};
      d->ExecuteCommand(u"New Report");
    } else {
      rpReport_->Clear();
      rpReport_->SetFileName(String());
    }
  } catch (const std::exception& e) {
    ui::ShowMessage(shell::HostErrorText(e));
  }
  // The empty name tells designer_ that the new report has no file.
  designer_->DoFileAfterLoad(String());
}

void FormZRavaVodavi::ActionOpenFileDialogExecute() {
  if (designer_->ReadOnlyMode() || !designer_->CheckDocumentClosing()) return;
  if (designer_->ReportMode() == ZRavaVodaviMode::frmDesigner) {
    OpenDialog.Filter = u"Report files (*.zrt)|*.zrt";
    OpenDialog.FilterIndex = 1;
  } else {
    // Filter indexes count from one, so 3 preselects the prepared reports. "All files" lets the
    // user pick any other extension, which OpenFile then answers with its message.
    OpenDialog.Filter =
        u"All files (*.*)|*.*|Report files (*.zrt)|*.zrt|Prepared report files (*.zrp)|*.zrp";
    OpenDialog.FilterIndex = 3;
  }
  String name;
  if (ui::ExecuteOpenDialog(OpenDialog, name)) OpenFile(name);
}

// Saves under the known name or, without one, asks for it through Save As. False means that
// nothing was saved, be it read-only mode, a cancelled dialog or a failed write; the upload
// command relies on this result.
bool FormZRavaVodavi::ActionSaveExecute() {
  if (designer_->ReadOnlyMode()) return false;
  if (!designer_->FileName().empty()) return SaveReport(designer_->FileName());
  return ActionSaveAsExecute();
}

// The mode picks the kind of file offered: templates from the designer, prepared pages from the
// viewer. Save As and Export share this setup.
bool FormZRavaVodavi::PrepareSaveDialog() {
  if (designer_->ReportMode() == ZRavaVodaviMode::frmDesigner) {
    SaveDialog.DefaultExt = kTemplateExt;
    SaveDialog.Filter = u"Report files (*.zrt)|*.zrt";
  } else {
    SaveDialog.DefaultExt = kPreparedExt;
    SaveDialog.Filter = u"Prepared report files (*.zrp)|*.zrp";
  }
  SaveDialog.FilterIndex = 1;
  SaveDialog.FileName = designer_->ProposedFileName();
  return true;
}

bool FormZRavaVodavi::ActionSaveAsExecute() {
  if (designer_->ReadOnlyMode()) return false;
  PrepareSaveDialog();
  String name;
  if (!ui::ExecuteSaveDialog(SaveDialog, name)) return false;
  return SaveReport(name);
}

// Goes by the extension of `name`, not by the mode. "a.zrp" stores the pages and throws when there
// are none; any other name stores the template.
bool FormZRavaVodavi::WriteReport(const String& name) {
  // A prepared report's file holds its pages; a template's file the template.
  if (LowerExtension(name) == kPreparedExt) {
    rp::CustomPreviewPages* pages = rpReport_->PreviewPages();
    if (!pages) throw core::Exception(u"There are no prepared pages to save.");
    pages->SaveToFile(name);
  } else {
    rpReport_->SaveToFile(name);
  }
  return true;
}

// The order matters: permission first, then the write, and only after a successful write are
// designer_ and the report told of the name. A failure at either of the first two steps leaves the
// report's file name as it was.
bool FormZRavaVodavi::SaveReport(const String& name) {
  if (!designer_->MayWriteFile(name)) return false;
  // The callback writes to the name HostSaveFile hands it, so it must use `file` and not the outer
  // `name`.
  if (!shell::HostSaveFile(name, [this](const String& file) { WriteReport(file); })) return false;
  designer_->DoFileAfterSave(name);
  // With a static external name the report keeps its file name even though the content went to
  // `name`.
  if (!designer_->IsExternalFileNameStatic()) rpReport_->SetFileName(name);
  return true;
}

// Writes a copy: unlike SaveReport it calls neither DoFileAfterSave nor SetFileName, so the
// document goes on under its own name. Without a document name there is nothing to export.
void FormZRavaVodavi::ActionExportExecute() {
  if (designer_->FileName().empty()) return;
  PrepareSaveDialog();
  shell::HostExportCopy(SaveDialog, [this](const String& name) { WriteReport(name); });
}

void FormZRavaVodavi::ActionRefreshExecute() {
  // Reloads by going through OpenFile again, so in the viewer a template is also prepared anew.
  if (shell::HostConfirmRefresh()) OpenFile(designer_->FileName());
}

void FormZRavaVodavi::ActionUploadToServerExecute() {
  // The upload follows only a successful save, so a cancelled Save As dialog also cancels the
  // upload.
  if (ActionSaveExecute()) designer_->DoFileUploadToServer();
}

void FormZRavaVodavi::ActionShowHideFileExplorerPanelExecute() {
  // The visibility changes first because CreateFileExplorer does nothing while the panel is
  // hidden. The explorer is thus made at the first showing and merely hidden and shown afterwards.
  PanelFileExplorer.SetVisible(!PanelFileExplorer.Visible());
  CreateFileExplorer();
  ActionManagerUpdate();
}

void FormZRavaVodavi::ActionManagerUpdate() {
  ActionShowHideFileExplorerPanel.SetChecked(PanelFileExplorer.Visible());
}

// Makes the explorer once. Its handler and filters are set before Init and ShowWindow, and the
// filters are those of the mode at that moment.
void FormZRavaVodavi::CreateFileExplorer() {
  if (fileExplorer_ || !PanelFileExplorer.Visible()) return;
  fileExplorer_ = std::make_unique<shell::FileExplorerForm>();
  fileExplorer_->SetBorderless(true);
  fileExplorer_->EmbedIn(&PanelFileExplorer);
  fileExplorer_->SetReadOnly(true);
  fileExplorer_->SetFileExplorerStyle(shell::FileExplorerStyle::fesTopBottom);
  fileExplorer_->FileExplorerDoOpenFileHandler = [this](const String& file) {
    // The question comes before OpenFile, which clears the modified flags unasked.
    if (designer_->CheckDocumentClosing()) OpenFile(file);
  };
  if (designer_->ReportMode() == ZRavaVodaviMode::frmDesigner) {
    fileExplorer_->SetFileExtension(kTemplateExt);
  } else {
    fileExplorer_->AddFilterAllFiles();
    fileExplorer_->AddFilterToComboBox(u"Prepared Report Files (.zrp)", kPreparedExt);
    fileExplorer_->AddFilterToComboBox(u"Report Files (.zrt)", kTemplateExt);
  }
  fileExplorer_->Init();
  fileExplorer_->ShowWindow();
}

// ---------------------------------------------------------------------------------------
// The embedded designer

ReportDesignerAdapter* FormZRavaVodavi::EmbeddedDesigner() const {
  // The flag keeps this null until EmbedDesigner has finished its cast, even if the report already
  // has a designer; callers then fall back to working on the report itself.
  return designerEmbedded_ ? dynamic_cast<ReportDesignerAdapter*>(rpReport_->Designer()) : nullptr;
}

// Runs its setup once, since a second pass would double the toolbar buttons and menus. The flag is
// set only after the cast succeeds, and before BuildDesignerMenu, which depends on it.
void FormZRavaVodavi::EmbedDesigner() {
  if (designerEmbedded_) return;
  rpReport_->DesignReportInPanel(PanelDesigner);
  auto* d = dynamic_cast<ReportDesignerAdapter*>(rpReport_->Designer());
  if (!d) return;
  designerEmbedded_ = true;
  // Disabled because it would bypass the window's checks; ActionNewExecute enables it for its own
  // call only.
  d->SetCommandEnabled(u"New Report", false);
  d->PreviewEditing = false;
  d->SetCommandEnabled(u"Exit", false);
  d->SetCommandVisible(u"Exit", false);
  // These handlers call the window's methods directly and not through the actions, so a disabled
  // action does not stop them. That is why the methods test read-only mode themselves.
  d->SetCommandHandler(u"New...", [this] { ActionNewExecute(); });
  d->SetCommandHandler(u"Open...", [this] { ActionOpenFileDialogExecute(); });
  d->SetCommandHandler(u"Save", [this] { ActionSaveExecute(); });
  d->SetCommandHandler(u"Save as...", [this] { ActionSaveAsExecute(); });
  // The designer's main menu on the toolbar: a button per group opening its menu.
  ToolBarDesigner.SetHeight(30);
  for (const ReportDesignerAdapter::MenuGroup& g : ReportDesignerAdapter::MenuGroups()) {
    auto button = std::make_unique<ui::Button>(g.Caption);
    button->SetParent(ToolBarDesigner, ui::Align::Left);
    button->SetWidth(70);
    // The pointer leads to a menu held by the designer, not by this window, so the buttons depend
    // on the embedded designer staying alive.
    ui::PopupMenu* menu = &d->GroupMenu(g.Caption);
    button->OnClick = [menu] { menu->PopupAtCursor(); };
    DesignerMenuButtons.push_back(std::move(button));
  }
  BuildDesignerMenu();
}

void FormZRavaVodavi::BuildDesignerMenu() {
  ReportDesignerAdapter* d = EmbeddedDesigner();
  if (!d) return;
  for (const ReportDesignerAdapter::MenuGroup& g : ReportDesignerAdapter::MenuGroups()) {
    auto sub = std::make_unique<ui::PopupMenu>();
    for (const String& item : g.Items) {
      if (item == u"-") {
        sub->AddSeparator();
        continue;
      }
      // The window's "Exit" is disabled and hidden: the shell closes the tab.
      if (item == u"Exit") continue;
      // The caption and the command differ for one item: "Options..." under "View" runs "Designer
      // Options...", while an "Options..." in another group would run under its own name.
      const String command =
          g.Caption == u"View" && item == u"Options..." ? String(u"Designer Options...") : item;
      const int index = sub->AddItem(item, [this, command] {
        // The designer is looked up at the click and not captured, so the item does nothing if
        // there is none by then.
        if (ReportDesignerAdapter* embedded = EmbeddedDesigner()) embedded->ExecuteCommand(command);
      });
      // Items without an icon of their own yield null and stay plain.
      if (const char16_t* icon = CommandIcon(item)) sub->SetItemIconName(index, icon);
    }
    PopupMenuDesigner.AddSubMenu(g.Caption, *sub);
    // Keeps the submenu alive after the loop. Moving the unique_ptr does not move the menu itself,
    // so the reference given to AddSubMenu still names the same object.
    designerSubMenus_.push_back(std::move(sub));
  }
}

// ---------------------------------------------------------------------------------------
// Read-only mode and the modified flags

void FormZRavaVodavi::ApplyReadOnlyMode() {
  const bool readOnly = designer_->ReadOnlyMode();
  const bool designerMode = designer_->ReportMode() == ZRavaVodaviMode::frmDesigner;
  ActionNew.SetEnabled(designerMode && !readOnly);
  ActionOpenFileDialog.SetEnabled(!readOnly);
  ActionSave.SetEnabled(designerMode && !readOnly);
  // Needs all three: designer mode, a server connection and a writable document. A writable
  // template without a connection can still be saved, but not uploaded.
  ActionUploadToServer.SetEnabled(designerMode && designer_->ConnectedToServer() && !readOnly);
}

// The modified state is kept in three places, the window's designer_, the report and the report's
// own designer, and all are cleared together so that none still reports an edit. The last one may
// be absent, as in the viewer.
void FormZRavaVodavi::SetModifyToFalse() {
  designer_->SetModified(false);
  rpReport_->SetModified(false);
  if (rp::CustomDesigner* d = rpReport_->Designer()) d->SetModified(false);
}

}  // namespace qv::apps::reports
