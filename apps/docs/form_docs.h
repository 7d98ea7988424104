// The Docs host window: one document of the word processor in the rich-text editor, under a
// ribbon with the file commands, with a status bar ("Page x of y", the layout's progress and
// the zoom) below it and a backstage with the recent files, printing and the settings.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "apps/docs/docs_designer.h"
#include "apps/docs/docs_files.h"
#include "core/strings.h"
#include "platform/ui/action.h"
#include "platform/ui/controls.h"
#include "platform/ui/gallery.h"
#include "platform/ui/gallery_view.h"
#include "platform/ui/info_bar.h"
#include "platform/ui/page_control.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/services/timer.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/views/rich_text_editor.h"
#include "platform/ui/widget.h"

namespace qv::wp {
class DocumentModel;
class InternalRichTextDocumentServer;
struct InflatedPackagePart;
}  // namespace qv::wp

namespace qv::apps::docs {

class DocsPrinting;
class DocsRibbon;
class DocsPrintPage;
class PrintPreviewForm;
class DocsReportLink;
class DocsSettingsPage;
class PrintLink;
class RichTextControl;
class RichTextEditorViewAdapter;

class FormDocs : public platform::ui::Form {
 public:
  FormDocs();
  ~FormDocs() override;
  FormDocs(const FormDocs&) = delete;
  FormDocs& operator=(const FormDocs&) = delete;

  DocsFormDesigner& Designer() const { return *designer_; }
  wp::InternalRichTextDocumentServer& Server() const { return *server_; }
  wp::DocumentModel& DocumentModel() const;
  RichTextControl& Control() const { return *control_; }
  RichTextEditorViewAdapter& Adapter() const { return *adapter_; }
  platform::ui::RichTextEditorView& Editor() { return editor_; }
  DocsPrinting& Printing() const { return *printing_; }

  static constexpr char16_t kCaption[] = u"QV DOCS";
  // The application's name in its messages.
  static constexpr char16_t kApplicationName[] = u"QV Docs";
  // The zoom menu's factors (percent).
  static constexpr int kZoomFactors[] = {50, 75, 100, 125, 150, 175, 200};
  // The largest zoom factor; a larger one is brought back to it.
  static constexpr float kMaxZoomFactor = 5.0f;

  // The window's controls.
  platform::ui::PageControl Views;  // the work area, or the backstage
  platform::ui::Container WorkPage;
  platform::ui::Container BackstagePage;
  platform::ui::Ribbon Ribbon;  // its tabs and buttons: RibbonCommands()
  platform::ui::RibbonTab* RibbonTabHome = nullptr;
  // Above the document: what the file holds that the window does not show, once it is open.
  platform::ui::InfoBar DroppedContentBar;
  platform::ui::StatusBar StatusBar;  // its text: "Page x of y"
  platform::ui::Button ZoomButton;    // caption "%3d %%"; opens the zoom menu
  platform::ui::TrackBar ZoomTrackBar;
  // Shown while the document is being laid out.
  platform::ui::ProgressBar LayoutProgress;
  platform::ui::PopupMenu ZoomMenu;
  platform::ui::BackstageView RibbonBackstageView;
  platform::ui::Container* RibbonBackstageViewTabSheetRecent = nullptr;
  platform::ui::Container* RibbonBackstageViewTabSheetPrint = nullptr;
  platform::ui::Container* RibbonBackstageViewTabSheetSettings = nullptr;
  platform::ui::Gallery RecentFiles;
  std::unique_ptr<platform::ui::GalleryView> RecentFilesView;
  std::unique_ptr<DocsPrintPage> PrintPage;
  std::unique_ptr<DocsSettingsPage> SettingsPage;
  platform::ui::OpenDialogRequest OpenDialog;
  platform::ui::SaveDialogRequest SaveDialog;

  platform::ui::Action ActionNew, ActionOpen, ActionSave, ActionSaveAs, ActionUploadToServer,
      ActionExportToFile, ActionExportToPDF, ActionPrint, ActionPrintPreview;
  // The ribbon's table of commands, the window's own handed in by key.
  DocsRibbon& RibbonCommands() const { return *docsRibbon_; }
  // The colour Shading gives the selected cells (alpha-red-green-blue), as last chosen.
  uint32_t ShadingColor = 0xFFD3D3D3;
  // Shading: the colour asked for, then given to the selected cells.
  void ShadingExecute();

  // The window's commands.
  void ActionNewExecute();
  void ActionOpenExecute();
  bool ActionSaveExecute();
  bool ActionSaveAsExecute();
  void ActionUploadToServerExecute();
  void ActionExportToFileExecute();
  void ActionExportToPDFExecute();
  void ActionPrintExecute();
  // The print preview window over the document's pages (made on first use, then brought
  // forward with its pages anew); its Print is the window's.
  void ActionPrintPreviewExecute();
  PrintPreviewForm* PrintPreview() const { return printPreview_.get(); }
  void RecentFileClick(size_t group, size_t item);
  void ShowBackstage(bool show);
  // The view's zoom factor (1 is 100 %), held at kMaxZoomFactor; the track bar and the zoom
  // button follow.
  void SetZoomFactor(float factor);
  float ZoomFactor() const;

  // Reads the file into the document (an empty name does nothing); a file that cannot be
  // read shows the two messages and leaves a new empty document recorded as such. A long
  // DOCX shows its start at once, read-only (DocsLoadDocumentStart); the whole file is read
  // after that start was first painted (or shortly after, unpainted), or as soon as anything
  // needs the whole document.
  void LoadDocumentFile(const core::String& fileName);
  // Reads the whole file of a document shown from its start; nothing when none waits. Saving,
  // exporting, printing, the page count and every command call it first.
  void CompleteLoading();
  bool LoadingPending() const { return pendingLoad_.has_value(); }
  // The size of the start and the main part's size from which a DOCX shows its start first
  // (DocsLoadDocumentStart; the window's own by default).
  void SetDocumentStartSizes(int32_t blocks, int64_t minimumBytes) {
    documentStartBlocks_ = blocks;
    documentStartBytes_ = minimumBytes;
  }
  // How long a start that is not painted waits for its whole read (200 ms by default).
  void SetDocumentStartReadDelay(int milliseconds) { documentStartReadDelay_ = milliseconds; }
  // Writes the document to the file (the format follows the extension); false after the two
  // messages when it fails, the document then staying modified under its old name. Over the
  // file the document was read from, in its format, while the reader dropped some of its
  // content, it asks first (Keep the original, Save As..., Save anyway); a document read
  // with an encryption the writer cannot write asks before it is written unprotected.
  bool SaveDocumentFile(const core::String& fileName);
  // Saves to the document's own file, or asks for one; false in read-only mode.
  bool SaveCurrent();
  // The window's start and the connector's after configuration.
  void Init();
  void ApplyReadOnlyMode();
  // A modified document asks whether to save it first; true when it may go.
  bool CheckDocumentClosing();
  // "Page x of y": the caret's page and the pages laid out so far.
  core::String PageStatusText();

 private:
  void BuildWindow();
  void WireActions();
  void WireDocument();
  void SetModifyToFalse();
  // A new empty document with the settings' defaults and the default styles.
  void NewEmptyDocument();
  // After every load and new document: the default styles (a loaded document keeps its own
  // headings) and what follows them.
  void DocumentLoaded(bool loadedDocument);
  // Shows what the reader dropped of the document's content, or hides the bar.
  void ShowDroppedContent();
  // The user's language for the window's own messages.
  core::String LanguageCode() const;
  // After the selection moved or the document changed under it.
  void SelectionChanged();
  // The status bar after a layout step, an edit or a zoom.
  void UpdateStatusBar();
  void ShowZoom(int percent);
  // Writes without bookkeeping; false after the two messages when it fails.
  // Runs work that reads the whole document (a save, an export, the printing's copy) with the
  // editor's background layout held, so that it never reads the document meanwhile.
  void WithLayoutHeld(const std::function<void()>& work);
  // An export leaves the document's current file name and format as they are.
  bool WriteDocumentFile(const core::String& fileName, bool exporting);
  // A new Docs tab for a merge into a new document: its document, or null.
  wp::DocumentModel* OpenMergeTarget();
  // LoadDocumentFile once the file is to be read whole.
  void LoadWholeDocumentFile(const core::String& fileName);
  // The whole read of the document shown from its start, queued to run after what the UI
  // thread does now (a paint).
  void QueueCompleteLoading();
  // Forgets the file waiting to be read whole (another document replaces it).
  void DropPendingLoad();

  std::shared_ptr<wp::InternalRichTextDocumentServer> server_;
  std::unique_ptr<RichTextControl> control_;
  std::unique_ptr<DocsRibbon> docsRibbon_;
  std::unique_ptr<DocsFormDesigner> designer_;
  platform::ui::RichTextEditorView editor_;
  std::unique_ptr<RichTextEditorViewAdapter> adapter_;
  std::unique_ptr<PrintLink> printLink_;
  std::unique_ptr<DocsPrinting> printing_;
  std::unique_ptr<PrintPreviewForm> printPreview_;
  std::unique_ptr<DocsReportLink> reportLink_;
  uint64_t selectionToken_ = 0;
  bool building_ = true;
  // The file of a document shown from its start, until it is read whole; the timer that reads
  // it when no paint came first, and the key its queued read is withdrawn by.
  std::optional<core::String> pendingLoad_;
  // The file the window was made for while it loads: its failure is the connector's to tell.
  core::String ownFile_;
  // The main part the start read inflated, for the whole read.
  std::shared_ptr<wp::InflatedPackagePart> pendingLoadPart_;
  platform::ui::Timer pendingLoadTimer_;
  const int pendingLoadKey_ = 0;
  // The key of a protected file's read, posted to come after the window is shown.
  const int deferredOpenKey_ = 0;
  int32_t documentStartBlocks_ = kDocsDocumentStartBlocks;
  int64_t documentStartBytes_ = kDocsDocumentStartBytes;
  int documentStartReadDelay_ = 200;
};

}  // namespace qv::apps::docs
