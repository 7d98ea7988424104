// The Docs host window.
#include "apps/docs/form_docs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "apps/docs/dialogs/dialog_units.h"
#include "apps/docs/docs_designer_helper.h"
#include "apps/docs/docs_export_pdf.h"
#include "apps/docs/docs_files.h"
#include "apps/docs/docs_printing.h"
#include "apps/docs/docs_report_link.h"
#include "apps/docs/docs_ribbon.h"
#include "apps/docs/docs_settings.h"
#include "apps/docs/docs_settings_page.h"
#include "apps/docs/docs_window_commands.h"
#include "apps/docs/print_link.h"
#include "apps/docs/print_preview.h"
#include "apps/docs/rich_text_control.h"
#include "apps/docs/rich_text_editor_adapter.h"
#include "core/exception.h"
#include "platform/threading/fault_report.h"
#include "platform/threading/ui_thread.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/input_events.h"
#include "platform/ui/services/message_dialog.h"
#include "shell/base_settings.h"
#include "shell/host_dropped_content.h"
#include "shell/host_window.h"
#include "wordprocessor/commands/view/rich_text_views.h"
#include "wordprocessor/layout/positions/document_layout_position.h"
#include "wordprocessor/layout/tree/document_layout.h"
#include "wordprocessor/model/base/document_history.h"
#include "wordprocessor/model/base/document_layout_hold.h"
#include "wordprocessor/model/options/document_options.h"
#include "wordprocessor/model/options/import_export_options.h"
#include "wordprocessor/model/story/document_model.h"
#include "wordprocessor/model/story/piece_table.h"
#include "wordprocessor/model/story/selection.h"
#include "wordprocessor/server/format_registration.h"
#include "wordprocessor/server/internal_document_server.h"

namespace qv::apps::docs {

namespace ui = platform::ui;
using core::String;

namespace {

String FormDocsZoomCaption(int percent) {
  char text[16];
  std::snprintf(text, sizeof text, "%3d %%", percent);
  return core::U16(text);
}

int FormDocsPercent(float factor) {
  return static_cast<int>(std::lround(double(factor) * 100.0));
}

// The document server, over a model made once the formats are known to it.
std::shared_ptr<wp::InternalRichTextDocumentServer> FormDocsCreateServer() {
  wp::RegisterWordProcessorFormats();
  return wp::InternalRichTextDocumentServer::Create();
}

}  // namespace

FormDocs::FormDocs() {
  // The layout workers the window starts are its own work: their faults show in it.
  SetShowsFaults(true);
  const platform::threading::FaultScope faults(FaultOwner());
  server_ = FormDocsCreateServer();
  control_ = std::make_unique<RichTextControl>(*server_->GetDocumentModel());
  control_->SetDocumentServer(server_.get());
  // The window's creation: a maximised window (the ribbon form's glass effect has no
  // counterpart here) around the editor.
  SetCaption(kCaption);
  SetSize(1200, 800);
  // The dialogs measure in centimetres, as the window's rulers do.
  SetDialogLengthUnit(DialogLengthUnit::Centimetre);
  BuildWindow();
  SetState(ui::WindowState::Maximized);

  designer_ = std::make_unique<DocsFormDesigner>(this, control_.get());
  shell::BaseSourceFormData& data = designer_->FormData();
  data.FormDefaultCaption = kCaption;
  data.FormProcedureInit = [this] { Init(); };
  data.FormProcedureSave = [this] { return SaveCurrent(); };
  data.FormProcedureSetModifyToFalse = [this] { SetModifyToFalse(); };
  designer_->Helper().IsReadOnly = [this] { return designer_->ReadOnlyMode(); };
  designer_->Helper().PlaceGalleries(docsRibbon_->GalleryPlace(u"Styles"),
                                     docsRibbon_->GalleryPlace(u"TableStyles"));

  adapter_ = std::make_unique<RichTextEditorViewAdapter>(*control_, editor_);
  printLink_ = std::make_unique<PrintLink>(DocumentModel());
  printing_ = std::make_unique<DocsPrinting>(*printLink_, DocumentModel());
  reportLink_ = std::make_unique<DocsReportLink>(*printLink_);
  reportLink_->CaretLogPosition = [this] {
    return DocumentModel().GetSelection()->NormalizedStart();
  };
  PrintPage = std::make_unique<DocsPrintPage>(*printing_, *RibbonBackstageViewTabSheetPrint);
  if (auto print = PrintPage->PrintButton().OnClick)
    PrintPage->PrintButton().OnClick = [this, print] { WithLayoutHeld(print); };
  SettingsPage = std::make_unique<DocsSettingsPage>();
  SettingsPage->Build(*RibbonBackstageViewTabSheetSettings);
  SettingsPage->OnSaveSettings = [this] { SettingsPage->SaveSettings(designer_->Settings()); };

  WireActions();
  WireDocument();
  OnCloseQuery = [this] { return CheckDocumentClosing(); };
  OnClose = [this](ui::CloseAction& action) {
    designer_->DoFormAfterClose();
    action = ui::CloseAction::Free;
  };
  Init();
  building_ = false;
  Ribbon.SetActiveTab(0);
  RibbonBackstageView.SetActiveSheetIndex(0);
  SelectionChanged();
}

FormDocs::~FormDocs() {
  // A whole read still waiting is dropped with the window.
  pendingLoadTimer_.SetEnabled(false);
  platform::threading::RemoveUiThreadWork(&pendingLoadKey_);
  platform::threading::RemoveUiThreadWork(&deferredOpenKey_);
  // Hidden first: the controls going one by one lay out nothing that is still shown.
  Views.Hide();
  server_->SelectionChanged().Remove(selectionToken_);
  adapter_->OnUpdated = nullptr;
  adapter_->OnHostKey = nullptr;
  SettingsPage.reset();
  PrintPage.reset();
  printPreview_.reset();
  reportLink_.reset();
  printing_.reset();
  printLink_.reset();
  adapter_.reset();
  designer_.reset();
}

wp::DocumentModel& FormDocs::DocumentModel() const {
  return *server_->GetDocumentModel();
}

// ---------------------------------------------------------------------------------------
// Building the window

void FormDocs::BuildWindow() {
  Views.SetParent(*this, ui::Align::Client);
  Views.AddPage(WorkPage);
  Views.AddPage(BackstagePage);
  Views.SetActivePage(WorkPage);

  Ribbon.SetParent(WorkPage, ui::Align::Top);
  Ribbon.SetHeight(128);
  Ribbon.ApplicationButton().OnClick = [this] { ShowBackstage(true); };
  docsRibbon_ = std::make_unique<DocsRibbon>(Ribbon, *control_);
  RibbonTabHome = &docsRibbon_->Tab(DocsRibbonTab::Home);
  // A size or font chosen in its box: typing goes on into the page, as a click there does.
  docsRibbon_->OnBoxDone = [this] { editor_.SetFocus(); };
  DroppedContentBar.SetParent(WorkPage, ui::Align::Top);

  StatusBar.SetParent(WorkPage, ui::Align::Bottom);
  ZoomTrackBar.SetParent(StatusBar, ui::Align::Right);
  ZoomTrackBar.SetWidth(160);
  ZoomTrackBar.SetRange(ui::RichTextEditorView::kMinZoom, ui::RichTextEditorView::kMaxZoom);
  ZoomTrackBar.SetPosition(100);
  ZoomTrackBar.OnChange = [this] {
    const int position = ZoomTrackBar.Position();
    SetZoomFactor(float(position) / 100.0f);
    ZoomButton.SetCaption(FormDocsZoomCaption(position));
  };
  ZoomButton.SetParent(StatusBar, ui::Align::Right);
  ZoomButton.SetWidth(56);
  ZoomButton.SetFlat(true);
  ZoomButton.SetCaption(FormDocsZoomCaption(100));
  ZoomButton.OnClick = [this] { ZoomMenu.PopupAtCursor(); };
  LayoutProgress.SetParent(StatusBar, ui::Align::Right);
  LayoutProgress.SetWidth(160);
  LayoutProgress.SetRange(0, 100);
  LayoutProgress.Hide();
  for (int factor : kZoomFactors)
    ZoomMenu.AddItem(core::IntToStr(factor) + u" %",
                     [this, factor] { SetZoomFactor(float(factor) / 100.0f); });

  editor_.SetParent(WorkPage, ui::Align::Client);
  SetActiveControl(&editor_);

  RibbonBackstageView.SetParent(BackstagePage, ui::Align::Client);
  RibbonBackstageView.OnBack = [this] { ShowBackstage(false); };
  RibbonBackstageViewTabSheetRecent = &RibbonBackstageView.AddSheet(u"Recent");
  RecentFilesView = std::make_unique<ui::GalleryView>(RecentFiles);
  RecentFilesView->SetParent(*RibbonBackstageViewTabSheetRecent, ui::Align::Client);
  RecentFiles.OnItemClick = [this](size_t group, size_t item) { RecentFileClick(group, item); };
  RibbonBackstageViewTabSheetPrint = &RibbonBackstageView.AddSheet(u"Print");
  RibbonBackstageViewTabSheetSettings = &RibbonBackstageView.AddSheet(u"Settings");
}

void FormDocs::WireActions() {
  struct Entry {
    ui::Action& action;
    const char16_t* caption;
    const char16_t* command;  // its picture and accelerator in the commands' table
    std::function<void()> run;
  };
  const Entry entries[] = {
      {ActionNew, u"New", u"New", [this] { ActionNewExecute(); }},
      {ActionOpen, u"Open", u"Open", [this] { ActionOpenExecute(); }},
      {ActionSave, u"Save", u"Save", [this] { ActionSaveExecute(); }},
      {ActionSaveAs, u"Save As", u"SaveAs", [this] { ActionSaveAsExecute(); }},
      {ActionUploadToServer, u"Upload to Server", u"UploadToServer",
       [this] { ActionUploadToServerExecute(); }},
      {ActionExportToFile, u"Export to file", u"ExportToFile",
       [this] { ActionExportToFileExecute(); }},
      {ActionExportToPDF, u"Export to PDF", u"ExportToPDF", [this] { ActionExportToPDFExecute(); }},
      {ActionPrint, u"Print", u"Print", [this] { ActionPrintExecute(); }},
      {ActionPrintPreview, u"Print Preview", u"Preview", [this] { ActionPrintPreviewExecute(); }},
  };
  for (const Entry& e : entries) {
    e.action.SetCaption(e.caption);
    e.action.SetCommand(e.command);
    e.action.OnExecute = e.run;
    // The ribbon's button runs the action, enabled as the action is.
    ui::Action* action = &e.action;
    docsRibbon_->SetWindowCommand(
        e.command, [action] { action->Execute(); }, [action] { return action->Enabled(); });
  }
  docsRibbon_->SetWindowCommand(
      u"DefaultMargins", [this] { SetDefaultMargins(*control_); },
      [this] { return !control_->ReadOnly(); }, [this] { return HasDefaultMargins(*control_); });
  docsRibbon_->SetWindowCommand(
      u"Shading", [this] { ShadingExecute(); }, [this] { return !control_->ReadOnly(); });
  docsRibbon_->SetWindowCommand(u"Zoom", [this] { ZoomMenu.PopupAtCursor(); });
  for (int factor : kZoomFactors)
    docsRibbon_->SetWindowCommand(
        u"Zoom" + core::IntToStr(factor), [this, factor] { SetZoomFactor(float(factor) / 100.0f); },
        {}, [this, factor] { return FormDocsPercent(ZoomFactor()) == factor; });

  // The window's keys reach it before the editor's.
  adapter_->OnHostKey = [this](const ui::RichTextKeyEvent& event) {
    if (event.AutoRepeat) return false;
    const uint32_t mods =
        event.Shift & (ui::ShiftBits::Shift | ui::ShiftBits::Alt | ui::ShiftBits::Ctrl);
    if (mods != ui::ShiftBits::Ctrl) return false;
    ui::Action* action = nullptr;
    switch (event.Key) {
      case 'N':
        action = &ActionNew;
        break;
      case 'O':
        action = &ActionOpen;
        break;
      case 'S':
        action = &ActionSave;
        break;
      case 'P':
        action = &ActionPrint;
        break;
      default:
        return false;
    }
    action->Execute();
    return true;
  };
}

void FormDocs::WireDocument() {
  selectionToken_ = server_->SelectionChanged().Add([this](void*, wp::EventArgs&) {
    if (!building_) SelectionChanged();
  });
  adapter_->OnUpdated = [this] {
    if (building_) return;
    UpdateStatusBar();
    // A command that left the selection where it was (Bold, Undo, a zoom) changes the
    // buttons too; Refresh does nothing when nothing they read changed.
    docsRibbon_->Refresh();
  };
}

// ---------------------------------------------------------------------------------------
// The status bar and zoom

String FormDocs::PageStatusText() {
  CompleteLoading();
  wp::RichTextViewBase* view = adapter_->View();
  // Inside a batch the pages may still show what it changes: the text stays as it was.
  if (!view || !view->LayoutFollowsModel()) return StatusBar.SimpleText();
  wp::RichTextViewLayoutHold hold(*view);
  const int32_t count = std::max(view->PageCount(), 1);
  int32_t page = 0;
  wp::DocumentModel& model = DocumentModel();
  wp::DocumentLayoutPosition position(&view->DocumentLayout(), model.GetActivePieceTableCore(),
                                      model.GetSelection()->End());
  if (position.Update(view->DocumentLayout().Pages, wp::DocumentLayoutDetailsLevel::Page, true) &&
      position.Page)
    page = position.Page->PageIndex;
  page = std::clamp(page, 0, count - 1);
  return u"Page " + core::IntToStr(page + 1) + u" of " + core::IntToStr(count);
}

void FormDocs::UpdateStatusBar() {
  if (pendingLoad_) {
    // No page count before the whole document is read: the bar shows the read under way.
    StatusBar.SetSimpleText(String());
    LayoutProgress.SetVisible(true);
    LayoutProgress.SetPosition(0);
    return;
  }
  StatusBar.SetSimpleText(PageStatusText());
  wp::RichTextViewBase* view = adapter_->View();
  bool complete = true;
  int progress = 100;
  if (view && !view->LayoutFollowsModel()) return;
  if (view) {
    wp::RichTextViewLayoutHold hold(*view);
    complete = view->LayoutComplete();
    if (!complete) {
      // The share of the main story the pages laid out so far reach.
      auto* story = static_cast<wp::CustomPieceTable*>(DocumentModel().MainPart());
      const wp::PageCollection& pages = view->DocumentLayout().Pages;
      const int32_t end = wp::DocumentModelPosition::FromDocumentEnd(story).LogPosition;
      int32_t reached = 0;
      if (pages.Count() > 0) {
        const wp::DocumentModelPosition last =
            pages.Items(pages.Count() - 1)->GetLastPosition(story);
        if (last.LogPosition != wp::DocumentModelPosition::kNullLogPosition)
          reached = std::clamp(last.LogPosition, 0, std::max(end, 0));
      }
      progress = end > 0 ? int(int64_t(reached) * 100 / end) : 0;
    }
  }
  LayoutProgress.SetVisible(!complete);
  if (!complete) LayoutProgress.SetPosition(progress);
  ShowZoom(FormDocsPercent(ZoomFactor()));
}

float FormDocs::ZoomFactor() const {
  wp::RichTextViewBase* view = adapter_ ? adapter_->View() : nullptr;
  return view ? view->ZoomFactor() : float(editor_.Zoom()) / 100.0f;
}

void FormDocs::SetZoomFactor(float factor) {
  factor = std::min(factor, kMaxZoomFactor);
  editor_.SetZoom(FormDocsPercent(factor));
  ShowZoom(FormDocsPercent(ZoomFactor()));
}

void FormDocs::ShowZoom(int percent) {
  // The layout may have brought a larger factor in: it is held at the largest.
  if (percent > FormDocsPercent(kMaxZoomFactor)) {
    if (wp::RichTextViewBase* view = adapter_->View()) view->SetZoomFactor(kMaxZoomFactor);
    percent = FormDocsPercent(kMaxZoomFactor);
  }
  // An editor command zoomed the view itself: the widget follows.
  if (editor_.Zoom() != percent) editor_.SetZoom(percent);
  ZoomTrackBar.SetPosition(percent);
  ZoomButton.SetCaption(FormDocsZoomCaption(ZoomTrackBar.Position()));
}

// ---------------------------------------------------------------------------------------
// The designer's callbacks, read-only mode and the document's life

void FormDocs::Init() {
  // 1. The settings to their page, and the defaults they give the document.
  designer_->LoadSettings();
  SettingsPage->ShowSettings(designer_->Settings());
  ApplyDocumentDefaults(DocumentModel(), designer_->Settings());
  // 2. The recent files.
  designer_->Settings().LoadRecentFilesToGallery(RecentFiles);
  // 3. The designer's file.
  ownFile_ = designer_->FileName();
  // The password question of a protected file comes over the window, once it is shown.
  const bool deferred = DocsIsPasswordProtected(ownFile_);
  const bool named = !ownFile_.empty() && !deferred;
  if (deferred) {
    platform::threading::PostToUiThread(&deferredOpenKey_, [this, file = ownFile_] {
      if (ownFile_ == file) LoadDocumentFile(file);
    });
  } else {
    LoadDocumentFile(ownFile_);
  }
  // A merge into a new document opens a Docs tab where the window sits among tabs; without
  // them it goes to a file.
  shell::BaseConnector* connector = designer_->GetBaseConnector();
  if (connector && connector->OpenNewDocumentInTab)
    control_->OnMergeToNewDocument = [this] { return OpenMergeTarget(); };
  else
    control_->OnMergeToNewDocument = nullptr;
  // 4. Read-only mode.
  ApplyReadOnlyMode();
  SetModifyToFalse();
  // 5. (An embedded window's ribbon draws no frame of its own here either way.)
  // 6. The ribbon's groups as the form data say.
  Ribbon.SetShowTabGroups(designer_->FormData().FormRibbonShowTabGroups);
  // 7. The default styles of a new document: a named file's load gave the document, loaded
  // or new after a failure, its styles and galleries already.
  if (!named) DocumentLoaded(false);
  // 8. Nothing of this counts as a change.
  SetModifyToFalse();
  designer_->UpdateFormTitle();
  UpdateStatusBar();
}

void FormDocs::SetModifyToFalse() {
  designer_->SetModified(false);
  DocumentModel().SetModified(false);
}

void FormDocs::ApplyReadOnlyMode() {
  const bool readOnly = designer_->ReadOnlyMode();
  // A document shown from its start is read-only until it is read whole.
  control_->SetReadOnly(readOnly || pendingLoad_);
  for (ui::Action* a : {&ActionNew, &ActionOpen, &ActionSave, &ActionSaveAs, &ActionUploadToServer})
    a->SetEnabled(!readOnly);
  docsRibbon_->Update();
}

bool FormDocs::CheckDocumentClosing() {
  return designer_->CheckDocumentClosing();
}

void FormDocs::NewEmptyDocument() {
  DropPendingLoad();
  adapter_->DocumentReplaced();
  server_->CreateNewDocument();
  ApplyDocumentDefaults(DocumentModel(), designer_->Settings());
  DocumentLoaded(false);
  ShowDroppedContent();
}

void FormDocs::DocumentLoaded(bool loadedDocument) {
  // A document read into the window, or a new one, shows from its start, where its caret is:
  // the view scrolled where the previous one was would show none of its pages' caret.
  editor_.SetScrollPosition({0, 0});
  // The default styles, and the galleries filled from the document's styles (a start's
  // table-style pictures only when shown: the whole read fills the galleries again).
  designer_->Helper().Load(loadedDocument, pendingLoad_.has_value());
  // What the window put into the document is no step the user could undo.
  if (wp::DocumentHistory* history = DocumentModel().History()) history->Clear();
  if (!building_) SelectionChanged();
}

void FormDocs::SelectionChanged() {
  docsRibbon_->Update();
  designer_->Helper().FollowSelection();
  UpdateStatusBar();
}

// ---------------------------------------------------------------------------------------
// Files

void FormDocs::LoadDocumentFile(const String& fileName) {
  if (fileName != ownFile_) ownFile_.clear();
  if (fileName.empty() || designer_->ShowFileOpenElsewhere(fileName)) return;
  DropPendingLoad();
  adapter_->DocumentReplaced();
  if (!DocsLoadDocumentStart(*server_, fileName, documentStartBlocks_, documentStartBytes_,
                             &pendingLoadPart_)) {
    LoadWholeDocumentFile(fileName);
    return;
  }
  // The start shows read-only, as loaded; the first paint of it (or the timer) queues the
  // whole read, which whatever needs the whole document runs at once.
  pendingLoad_ = fileName;
  ApplyReadOnlyMode();
  adapter_->SetDocumentPending(true);
  adapter_->OnTilePainted = [this] { QueueCompleteLoading(); };
  control_->BeforeCommand = [this] {
    CompleteLoading();
    return false;
  };
  pendingLoadTimer_.SetInterval(documentStartReadDelay_);
  pendingLoadTimer_.OnTimer = [this] { QueueCompleteLoading(); };
  pendingLoadTimer_.SetEnabled(true);
  DocumentLoaded(true);
  SetModifyToFalse();
}

void FormDocs::QueueCompleteLoading() {
  pendingLoadTimer_.SetEnabled(false);
  adapter_->OnTilePainted = nullptr;
  if (!pendingLoad_) return;
  platform::threading::RemoveUiThreadWork(&pendingLoadKey_);
  platform::threading::PostToUiThread(&pendingLoadKey_, [this] { CompleteLoading(); });
}

void FormDocs::CompleteLoading() {
  if (!pendingLoad_) return;
  const String fileName = *pendingLoad_;
  // The main part the start inflated goes to this whole read of the same file only, through
  // the document's DOCX import options, and is not held past it, however the read ends.
  std::shared_ptr<wp::InflatedPackagePart> part = std::move(pendingLoadPart_);
  DropPendingLoad();
  core::RunThenFinish(
      [&] {
        DocumentModel().DocumentImportOptions().OpenXml().SetInflatedMainPart(std::move(part));
        LoadWholeDocumentFile(fileName);
      },
      [this] { DocumentModel().DocumentImportOptions().OpenXml().SetInflatedMainPart(nullptr); });
}

void FormDocs::DropPendingLoad() {
  const bool pending = pendingLoad_.has_value();
  pendingLoad_.reset();
  pendingLoadPart_.reset();
  pendingLoadTimer_.SetEnabled(false);
  platform::threading::RemoveUiThreadWork(&pendingLoadKey_);
  adapter_->SetDocumentPending(false);
  adapter_->OnTilePainted = nullptr;
  control_->BeforeCommand = nullptr;
  if (pending) ApplyReadOnlyMode();
}

void FormDocs::LoadWholeDocumentFile(const String& fileName) {
  String loadedName = fileName;
  bool loaded = false;
  String failure;
  try {
    loaded = DocsLoadDocumentFile(*server_, fileName);
  } catch (const std::exception& error) {
    failure =
        shell::HostOpenFailureText(shell::kHostErrorOpening, fileName, shell::HostErrorText(error));
  }
  // A cancelled password question of the file the window was made for has nothing to say,
  // but its tab goes all the same.
  if (!loaded && fileName == ownFile_)
    designer_->DoFileOpenFailed(failure);
  else if (!failure.empty())
    ui::ShowMessage(failure);
  ownFile_.clear();
  if (loaded) {
    DocumentLoaded(true);
    ShowDroppedContent();
  } else {
    // A failed or cancelled load: a new document, recorded as such.
    NewEmptyDocument();
    loadedName.clear();
  }
  SetModifyToFalse();
  designer_->DoFileAfterLoad(loadedName);
  designer_->Settings().LoadRecentFilesToGallery(RecentFiles);
  UpdateStatusBar();
}

void FormDocs::WithLayoutHeld(const std::function<void()>& work) {
  CompleteLoading();
  const wp::DocumentLayoutHold hold(DocumentModel());
  work();
}

bool FormDocs::WriteDocumentFile(const String& fileName, bool exporting) {
  try {
    WithLayoutHeld([&] {
      if (exporting)
        DocsExportDocumentFile(*server_, fileName);
      else
        DocsSaveDocumentFile(*server_, fileName);
    });
  } catch (const core::AbortException&) {
    // The user declined the format: nothing to report.
    return false;
  } catch (const std::exception& error) {
    ui::ShowMessage(shell::kHostErrorSaving);
    ui::ShowMessage(shell::HostErrorText(error));
    return false;
  }
  return true;
}

String FormDocs::LanguageCode() const {
  return designer_->Settings().LanguageCode;
}

void FormDocs::ShowDroppedContent() {
  const String notice = shell::DroppedContentNoticeText(DocumentModel().GetDroppedContent(),
                                                        kApplicationName, LanguageCode());
  if (notice.empty())
    DroppedContentBar.Dismiss();
  else
    DroppedContentBar.ShowMessage(notice);
}

bool FormDocs::SaveDocumentFile(const String& fileName) {
  if (!designer_->MayWriteFile(fileName)) return false;
  CompleteLoading();
  wp::DocumentModel& model = DocumentModel();
  // What the reader dropped goes with a save over the file it came from, in its format: the
  // user says so first.
  const bool overOriginal =
      shell::HostSameFile(fileName, designer_->FileName()) &&
      DocsSaveFormatOf(*server_, fileName) == model.GetDocumentSaveOptions().GetCurrentFormat();
  if (const std::optional<bool> answered = shell::AskBeforeSaveOverDroppedContent(
          model.GetDroppedContent(), overOriginal, kApplicationName, LanguageCode(),
          [this] { return ActionSaveAsExecute(); }))
    return *answered;
  if (DocsSaveDropsEncryption(*server_, fileName)) {
    if (!shell::AskBeforeSavingUnprotected(kApplicationName, LanguageCode())) return false;
    DocsForgetPassword(*server_);
  }
  if (!WriteDocumentFile(fileName, false)) return false;
  // The document is its file's now: nothing of it is left to lose.
  model.GetDroppedContent().Clear();
  DroppedContentBar.Dismiss();
  model.SetModified(false);
  designer_->DoFileAfterSave(fileName);
  designer_->Settings().LoadRecentFilesToGallery(RecentFiles);
  return true;
}

bool FormDocs::SaveCurrent() {
  if (designer_->ReadOnlyMode()) return false;
  // The designer's name is the document's own: an export leaves it as it was.
  if (!designer_->FileName().empty()) return SaveDocumentFile(designer_->FileName());
  return ActionSaveAsExecute();
}

void FormDocs::ActionNewExecute() {
  if (designer_->ReadOnlyMode() || !CheckDocumentClosing()) return;
  SetModifyToFalse();
  NewEmptyDocument();
  SetModifyToFalse();
  designer_->DoFileAfterLoad(String());
  UpdateStatusBar();
}

void FormDocs::ActionOpenExecute() {
  if (designer_->ReadOnlyMode() || !CheckDocumentClosing()) return;
  OpenDialog = DocsOpenDialogRequest();
  String fileName;
  if (ui::ExecuteOpenDialog(OpenDialog, fileName)) LoadDocumentFile(fileName);
}

bool FormDocs::ActionSaveExecute() {
  auto& save = designer_->FormData().FormProcedureSave;
  return save && save();
}

bool FormDocs::ActionSaveAsExecute() {
  if (designer_->ReadOnlyMode()) return false;
  SaveDialog = DocsSaveAsDialogRequest(designer_->FileName(), designer_->ProposedFileName());
  String fileName;
  if (!ui::ExecuteSaveDialog(SaveDialog, fileName)) return false;
  return SaveDocumentFile(fileName);
}

void FormDocs::ActionUploadToServerExecute() {
  if (SaveCurrent()) designer_->DoFileUploadToServer();
}

void FormDocs::ActionExportToFileExecute() {
  // A copy under another name: the document's own file, name and state stay as they are.
  if (designer_->FileName().empty()) return;
  SaveDialog = DocsExportDialogRequest(designer_->FileName(), designer_->ProposedFileName());
  String fileName;
  if (!ui::ExecuteSaveDialog(SaveDialog, fileName)) return;
  wp::DocumentModel& model = DocumentModel();
  const bool modified = model.Modified();
  WriteDocumentFile(fileName, true);
  model.SetModified(modified);
}

void FormDocs::ActionExportToPDFExecute() {
  WithLayoutHeld([this] { ExportDocsToPdf(*reportLink_, designer_->FileName()); });
}

void FormDocs::ActionPrintExecute() {
  printing_->Title = designer_->FileName().empty() ? String(u"Document") : designer_->FileName();
  WithLayoutHeld([this] { printing_->Print(); });
}

void FormDocs::ActionPrintPreviewExecute() {
  printing_->Title = designer_->FileName().empty() ? String(u"Document") : designer_->FileName();
  if (!printPreview_) {
    printPreview_ = std::make_unique<PrintPreviewForm>(*printLink_);
    printPreview_->SetPrinting(printing_.get());
  }
  WithLayoutHeld([this] {
    printPreview_->Refresh();
    printPreview_->View().GoToPage(0);
  });
  printPreview_->ShowWindow();
}

wp::DocumentModel* FormDocs::OpenMergeTarget() {
  shell::BaseConnector* connector = designer_->GetBaseConnector();
  if (!connector || !connector->OpenNewDocumentInTab) return nullptr;
  shell::BaseConnector* opened = connector->OpenNewDocumentInTab(kDocsDefaultExt, {});
  auto* form = opened ? dynamic_cast<FormDocs*>(opened->Form()) : nullptr;
  return form ? &form->DocumentModel() : nullptr;
}

void FormDocs::ShadingExecute() {
  if (control_->ReadOnly()) return;
  // The dialog speaks blue-green-red; the cells take alpha-red-green-blue.
  ui::ColorDialogRequest request;
  request.Color =
      ((ShadingColor & 0xFF) << 16) | (ShadingColor & 0xFF00) | ((ShadingColor >> 16) & 0xFF);
  if (!ui::ExecuteColorDialog(request)) return;
  const uint32_t c = request.Color;
  ShadingColor = 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
  ShadeSelectedCells(*control_, ShadingColor);
}

void FormDocs::RecentFileClick(size_t group, size_t item) {
  ShowBackstage(false);
  const ui::GalleryItem* i = RecentFiles.ItemAt(group, item);
  if (!i || designer_->ReadOnlyMode() || !CheckDocumentClosing()) return;
  LoadDocumentFile(i->description);
}

void FormDocs::ShowBackstage(bool show) {
  if (show && PrintPage) PrintPage->Refresh();
  Views.SetActivePage(show ? BackstagePage : WorkPage);
}

}  // namespace qv::apps::docs
