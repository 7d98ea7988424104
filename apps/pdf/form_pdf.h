// The PDF host window: a ribbon with the Home tab (groups File, Find, Tools, Navigation
// and Zoom), a backstage with the recent files and the settings, the PDF viewer view with
// its navigation pane, and a status bar with the page label and the zoom track bar.
#pragma once

#include <memory>

#include "apps/pdf/pdf_designer.h"
#include "platform/ui/action.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/controls.h"
#include "platform/ui/gallery.h"
#include "platform/ui/gallery_view.h"
#include "platform/ui/page_control.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/views/pdf_viewer_view.h"
#include "platform/ui/widget.h"

namespace qv::pdf {
class PDFCustomViewer;
struct PDFViewerPrintPages;
}  // namespace qv::pdf

namespace qv::apps::pdf {

class PdfViewerAdapter;

class FormPDF : public platform::ui::Form {
 public:
  FormPDF();
  ~FormPDF() override;
  PdfFormDesigner& Designer() const { return *designer_; }
  PdfViewerAdapter& Adapter() const { return *adapter_; }
  qv::pdf::PDFCustomViewer& Viewer() const;

  // The window's controls.
  platform::ui::PageControl Views;  // the work area, or the backstage
  platform::ui::Container WorkPage;
  platform::ui::Container BackstagePage;
  platform::ui::Ribbon Ribbon;
  platform::ui::RibbonTab* RibbonTabHome = nullptr;
  platform::ui::Button BarButtonUser;
  platform::ui::Button ButtonOpen, ButtonClose, ButtonSave, ButtonSaveAs, ButtonExport,
      ButtonUpload, ButtonPrint, ButtonFind, ButtonSelectTool, ButtonHandTool, ButtonSelectAll,
      ButtonFirstPage, ButtonPreviousPage, ButtonNextPage, ButtonLastPage, ButtonPreviousView,
      ButtonNextView, ButtonRotateView, ButtonZoomIn, ButtonZoomOut, ButtonZoomMenu;
  platform::ui::PopupMenu RotateMenu;
  platform::ui::PopupMenu ZoomMenu;
  platform::ui::PdfViewerView ViewerView;
  platform::ui::StatusBar StatusBar;
  platform::ui::Button ZoomButton;  // the zoom in per cent; opens the zoom menu
  platform::ui::TrackBar ZoomTrackBar;

  platform::ui::BackstageView RibbonBackstageView;
  platform::ui::Label LabelRecentFiles;
  platform::ui::Gallery RecentFiles;
  std::unique_ptr<platform::ui::GalleryView> RecentFilesView;
  platform::ui::Container SettingsPanel;
  platform::ui::Label LabelSettingsHeader, LabelLanguage;
  platform::ui::ComboBox ComboBoxLanguage;
  platform::ui::Button ButtonSaveSettings;

  platform::ui::Action ActionOpen, ActionClose, ActionSave, ActionSaveAs, ActionExport,
      ActionUpload, ActionPrint, ActionFind, ActionSelectTool, ActionHandTool, ActionSelectAll,
      ActionFirstPage, ActionPreviousPage, ActionNextPage, ActionLastPage, ActionPreviousView,
      ActionNextView, ActionRotateView, ActionZoomIn, ActionZoomOut, ActionZoomMenu;

  // The handlers, as the window's commands call them.
  void Init();
  void LoadLanguage();
  // Loads a path into the viewer (nothing for an empty one); false when it failed, after
  // the translated message and the error's own.
  // `own`: the file the window was made for, whose failure is the connector's to tell.
  bool LoadFile(const core::String& path, bool own = false);
  bool SaveCurrent();
  // The document has a file, nothing was changed since it was read or saved, and the file
  // is still there: a save leaves it as it is.
  bool IsFileUnchanged() const;
  // Writes the document to the path; false after the messages when it failed.
  // Writes the document (the old file kept until the new one is complete); a failure is
  // shown and gives false.
  // For a file read with an encryption no save writes (AES): asks whether the copy keeps a
  // password with RC4 or goes without one; false when the user cancels.
  bool ChooseWritableEncryption();
  bool WriteDocument(const core::String& path, bool resetModified);
  bool SaveToPath(const core::String& path);
  void ActionOpenExecute();
  void ActionCloseExecute();
  bool ActionSaveAsExecute();
  void ActionUploadExecute();
  void ActionExportExecute();
  void RecentFileClick(const core::String& path);
  void ShowBackstage(bool show);
  // Prints through the print dialog's choice: all, the current page, a range, the
  // thumbnails' selected pages; false when nothing was printed.
  bool Print();
  // Prints the pages of a bookmark (its row ID in the document's outline list), or its
  // sections, after the print dialog's printer and copies.
  bool PrintOutline(int32_t outlineId, bool sections);
  // Prints the chosen pages to the printer or file of the request, with the view's
  // progress bar and its Cancel; false when nothing was printed.
  bool PrintPages(const qv::pdf::PDFViewerPrintPages& pages, const core::String& printer,
                  const core::String& outputFile, int32_t copies);

  // The page label's and the zoom button's texts.
  core::String PageLabelText() const;
  void UpdatePageLabel();
  void UpdateZoom();
  void UpdateActions();

 private:
  void BuildRibbon();
  void BuildBackstage();
  void WireActions();
  void ApplyTexts();
  void ApplyReadOnlyMode();
  platform::ui::SaveDialogRequest PdfSaveDialog() const;

  std::unique_ptr<PdfFormDesigner> designer_;
  std::unique_ptr<PdfViewerAdapter> adapter_;
  core::String pageCaption_ = u"Page";
  bool loading_ = false;
};

}  // namespace qv::apps::pdf
