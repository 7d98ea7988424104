// The ZRavaVodavi host window: one window for two applications. The viewer prepares
// report templates (".zrt") or opens prepared reports (".zrp") and shows them in the
// docked page preview; the designer edits templates. A page control with hidden tabs
// holds the viewer's and the designer's sheets; a file explorer panel can be shown beside.
#pragma once

#include <memory>

#include "apps/reports/zravavodavi_designer.h"
#include "platform/ui/action.h"
#include "platform/ui/controls.h"
#include "platform/ui/page_control.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/widget.h"
#include "shell/host_window.h"

namespace qv::report {
class Report;
class Crypter;
}  // namespace qv::report

namespace qv::shell {
class FileExplorerForm;
}

namespace qv::apps::reports {

class ReportPreviewForm;
class ReportDesignerAdapter;

class FormZRavaVodavi : public platform::ui::Form {
 public:
  FormZRavaVodavi();
  ~FormZRavaVodavi() override;
  ZRavaVodaviFormDesigner& Designer() const { return *designer_; }
  report::Report& Report() const { return *rpReport_; }
  // The report's preview window while it shows prepared pages (null before).
  ReportPreviewForm* PreviewWindow() const;

  static constexpr char16_t kCaption[] = u"QV ZRavaVodavi";
  static constexpr auto& kExtensionNotSupported = shell::kHostExtensionNotSupported;
  static constexpr auto& kErrorSaving = shell::kHostErrorSaving;
  static constexpr auto& kRefreshQuestion = shell::kHostRefreshQuestion;

  // The window's controls, by the names of its resource.
  platform::ui::Container PanelMain;
  platform::ui::PageControl PageControlMain;  // its tabs are hidden
  platform::ui::Container TabSheetViewer;
  platform::ui::Ribbon RibbonViewer;
  platform::ui::Container PanelPreparedReport;  // receives the preview
  platform::ui::Container TabSheetDesigner;
  platform::ui::Ribbon RibbonDesigner;
  platform::ui::PageControl qcPageControlReportDesigner;
  platform::ui::Container qcTabSheetReportDesigner;  // "Designer"
  platform::ui::Container ToolBarDesigner;
  platform::ui::Container PanelDesigner;
  platform::ui::Container qcTabSheetReportDesignerPreview;  // "Preview"
  platform::ui::Container PanelFileExplorer;
  platform::ui::OpenDialogRequest OpenDialog;
  platform::ui::SaveDialogRequest SaveDialog;

  platform::ui::Action ActionNew, ActionOpenFileDialog, ActionSave, ActionSaveAs, ActionExport,
      ActionRefresh, ActionUploadToServer, ActionShowHideFileExplorerPanel;
  // The viewer ribbon's buttons (Open, Refresh, Export, File Explorer) and the designer
  // ribbon's (New, Open, Save, Save as, Upload, Export, File Explorer).
  platform::ui::Button ViewerButtons[4];
  platform::ui::Button DesignerButtons[7];
  // The inner designer page control's two tab buttons.
  platform::ui::Button DesignerTabButtons[2];
  // The designer's menu: File, Edit, Report, View and Help, each item running the
  // designer's command of its name (New, Open, Save and Save As the window's actions).
  platform::ui::PopupMenu PopupMenuDesigner;
  // The designer's main menu on the designer toolbar, one button per group.
  std::vector<std::unique_ptr<platform::ui::Button>> DesignerMenuButtons;
  // The embedded designer (null before the first show in designer mode).
  ReportDesignerAdapter* EmbeddedDesigner() const;

  // The window's handlers.
  void FormShow();
  void Init();
  void ActionNewExecute();
  void ActionOpenFileDialogExecute();
  bool ActionSaveExecute();
  bool ActionSaveAsExecute();
  void ActionExportExecute();
  void ActionRefreshExecute();
  void ActionUploadToServerExecute();
  void ActionShowHideFileExplorerPanelExecute();
  void ActionManagerUpdate();
  // The inner designer page control switched to sheet `index` (1: "Preview").
  void qcPageControlReportDesignerChange(int index);

  // Opens `name` by its extension for the mode; another extension gets the message.
  void OpenFile(const core::String& name);
  void OpenInViewer(const core::String& name);
  void OpenInDesigner(const core::String& name);
  // Prepares the edited template into the designer's "Preview" sheet.
  void DesignPreview();
  bool SaveReport(const core::String& name);
  void ApplyReadOnlyMode();
  void SetModifyToFalse();
  // The explorer in its panel, once the panel is visible (null before).
  shell::FileExplorerForm* FileExplorer() const { return fileExplorer_.get(); }
  bool ReportModeActivated() const { return reportModeActivated_; }

 private:
  void BuildWindow();
  // The preview and engine options the window needs of its report.
  void ApplyReportOptions();
  void WireActions();
  bool PrepareSaveDialog();
  bool WriteReport(const core::String& name);
  void DockPreview(platform::ui::Container& panel);
  void CreateFileExplorer();
  // Opens the report's designer in PanelDesigner once and routes its commands.
  void EmbedDesigner();
  void BuildDesignerMenu();

  std::unique_ptr<ZRavaVodaviFormDesigner> designer_;
  std::unique_ptr<shell::FileExplorerForm> fileExplorer_;
  bool reportModeActivated_ = false;
  std::unique_ptr<report::Crypter> crypter_;
  std::vector<std::unique_ptr<platform::ui::PopupMenu>> designerSubMenus_;
  bool designerEmbedded_ = false;
  // Last, so that the report and its preview window go before the panels they sit in.
  std::unique_ptr<report::Report> rpReport_;
};

}  // namespace qv::apps::reports
