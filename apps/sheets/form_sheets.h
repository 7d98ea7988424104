// The Sheets host window: one workbook in the sheet grid view, under a ribbon with the
// "Home" and "Data" tabs and a formula bar, with the sheet tabs and a status bar (the selection's
// sum, average and count, and the zoom) below it and a backstage with the recent files.
#pragma once

#include <memory>

#include "apps/sheets/sheets_designer.h"
#include "platform/ui/action.h"
#include "platform/ui/controls.h"
#include "platform/ui/gallery.h"
#include "platform/ui/gallery_view.h"
#include "platform/ui/info_bar.h"
#include "platform/ui/page_control.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/tab_strip.h"
#include "platform/ui/views/sheet_grid_view.h"
#include "platform/ui/widget.h"

namespace qv::sheet {
class CustomSpreadSheet;
class SheetGridAdapter;
class SheetPrinting;
class SpreadSheetTableView;
enum class SortOrder : uint8_t;
}  // namespace qv::sheet

namespace qv::apps::sheets {

using sheet::SheetGridAdapter;

class FormSheets : public platform::ui::Form {
 public:
  FormSheets();
  ~FormSheets() override;
  SheetsFormDesigner& Designer() const { return *designer_; }
  sheet::CustomSpreadSheet& SpreadSheet() const { return *spreadSheet_; }
  // The active worksheet (null when the workbook has none).
  sheet::SpreadSheetTableView* ActiveTable() const;
  platform::ui::SheetGridView& Grid() { return grid_; }

  static constexpr char16_t kCaption[] = u"QV SHEETS";
  // The application's name in its messages.
  static constexpr char16_t kApplicationName[] = u"QV Sheets";
  // The zoom menu's factors (percent).
  static constexpr int kZoomFactors[] = {50, 75, 100, 125, 150, 175, 200};

  // The window's controls.
  platform::ui::PageControl Views;  // the work area, or the backstage
  platform::ui::Container WorkPage;
  platform::ui::Container BackstagePage;
  platform::ui::Ribbon Ribbon;
  platform::ui::RibbonTab* RibbonTabHome = nullptr;
  platform::ui::RibbonTab* RibbonTabData = nullptr;
  platform::ui::RibbonTab* RibbonTabPageLayout = nullptr;
  // The formula bar: the name box (a reference or a defined name jumps there) and the
  // active cell's text (Enter stores it).
  platform::ui::Container FormulaBar;
  platform::ui::Edit NameBox;
  platform::ui::Edit FormulaEdit;
  // Above the grid: what the file holds that the window does not show, once it is open.
  platform::ui::InfoBar DroppedContentBar;
  // Above the grid: a calculation the user stopped.
  platform::ui::InfoBar CalculationBar;
  platform::ui::Container SheetTabsBar;
  platform::ui::TabStrip SheetTabs;
  platform::ui::StatusBar StatusBar;
  platform::ui::Button ZoomButton;  // caption "%3d %%"; opens the zoom menu
  platform::ui::TrackBar ZoomTrackBar;
  // Shown while a file is read or written.
  platform::ui::ProgressBar FileProgress;
  platform::ui::PopupMenu ZoomMenu;
  // What of the copied cells a paste takes: values, formulas, formatting, comments, column
  // widths, or everything but the blanks.
  platform::ui::PopupMenu PasteSpecialMenu;
  // The grid's context menu (the selection's commands), made anew each time it opens.
  std::unique_ptr<platform::ui::PopupMenu> GridPopupMenu;
  void BuildGridPopupMenu();
  // The hidden sheets, made anew each time it opens.
  std::unique_ptr<platform::ui::PopupMenu> UnhideSheetMenu;
  platform::ui::BackstageView RibbonBackstageView;
  platform::ui::Container* RibbonBackstageViewTabSheetRecent = nullptr;
  // The backstage's Print page: print, preview and page setup.
  platform::ui::Container* RibbonBackstageViewTabSheetPrint = nullptr;
  platform::ui::Button BackstagePrintButton{u"Print..."};
  platform::ui::Button BackstagePreviewButton{u"Print Preview"};
  platform::ui::Button BackstagePageSetupButton{u"Page Setup..."};
  platform::ui::Gallery RecentFiles;
  std::unique_ptr<platform::ui::GalleryView> RecentFilesView;
  platform::ui::OpenDialogRequest OpenDialog;
  platform::ui::SaveDialogRequest SaveDialog;

  platform::ui::Action ActionNew, ActionOpen, ActionSave, ActionSaveAs, ActionUploadToServer,
      ActionExportToFile, ActionUndo, ActionRedo, ActionCut, ActionCopy, ActionPaste,
      ActionInsertRows, ActionInsertColumns, ActionDeleteRows, ActionDeleteColumns, ActionClear,
      ActionMerge, ActionInsertSheet, ActionRenameSheet, ActionDeleteSheet, ActionHideSheet,
      ActionUnhideSheet, ActionZoom, ActionSortAscending, ActionSortDescending, ActionHideRows,
      ActionShowRows, ActionHideColumns, ActionShowColumns, ActionPasteSpecial, ActionInsertCells,
      ActionDeleteCells, ActionFormatCells, ActionProtectSheet, ActionPrint, ActionPrintPreview,
      ActionPageSetup, ActionPageBreakView;
  static constexpr int kActionCount = 38;
  platform::ui::Button RibbonButtons[kActionCount];  // one per action, in that order

  // The window's commands.
  void ActionNewExecute();
  void ActionOpenExecute();
  bool ActionSaveExecute();
  bool ActionSaveAsExecute();
  void ActionUploadToServerExecute();
  void ActionExportToFileExecute();
  void RecentFileClick(size_t group, size_t item);
  void ShowBackstage(bool show);
  // The active sheet's zoom factor (the zoom menu's items and the track bar).
  void SetZoomFactor(int percent);
  // The Format Cells dialog over the selection; its changes are one step of the history.
  void FormatCells();
  // Pastes the clipboard's cells with the sheet's paste options.
  void PasteSpecial(uint8_t options);
  // The sheet commands on the tab strip's sheets.
  void InsertSheet();
  void RenameSheet();
  void DeleteSheet();
  void HideSheet();
  // Shows the hidden sheet `index` of the workbook.
  void UnhideSheet(int32_t index);
  // Protects the active sheet through the protection dialog, or unprotects it (asking for
  // its password).
  void ProtectSheet();
  // The workbook's printing: the print dialog (Ctrl+P), the print preview window, the page
  // setup dialog over the active sheet, and the page-break view of the grid.
  sheet::SheetPrinting& Printing() { return *printing_; }
  // Merges the selection (asking first when values would be discarded), or splits it when
  // it is merged already.
  void MergeOrSplitSelection();
  // Sorts the selection by the active cell's column; when cells beside it hold data of its
  // rows, asks first whether to take in their columns (the default) or sort it alone.
  void SortSelection(sheet::SortOrder order);
  void PrintWorkbook();
  void PrintPreview();
  void PageSetup();
  void SetPageBreakView(bool on);
  bool PageBreakView() const { return pageBreakView_; }
  // Jumps to what the name box holds; false when it names no cell, area or defined name.
  bool GoToReference(core::StringView text);
  // Stores the formula bar's text in the active cell.
  bool CommitFormulaBar();
  // Enables the commands that follow the workbook's state and read-only mode.
  void ActionManagerUpdate();

  // Reads `fileName` into the workbook (the format follows the extension, else the
  // content); a file that cannot be read leaves a new empty workbook without a name.
  // `own`: the file the window was made for, whose failure is the connector's to tell.
  void LoadFile(const core::String& fileName, bool own = false);
  // Writes the workbook to `fileName` (the format follows the extension), replacing a
  // previous file only once written; false after the two messages when it fails. What the
  // format left out (its warnings) is shown after a save.
  bool WriteWorkbook(const core::String& fileName);
  // Saves and records the workbook under the name. Over the file the workbook was read from
  // while its reader dropped some of its content, it asks first (Keep the original, Save
  // As..., Save anyway); a workbook read with an encryption the writer cannot write asks
  // before it is written unprotected.
  bool SaveFile(const core::String& fileName);
  void Init();
  void ApplyReadOnlyMode();

 private:
  void BuildWindow();
  void WireActions();
  void WireWorkbook();
  bool SaveCurrent();
  bool ExecuteSaveDialog(core::String& fileName);
  // Shows what the reader dropped of the workbook's content, or hides the bar.
  void ShowDroppedContent();
  // Whether saving to the file in its format would drop the password the workbook was read
  // with (an XLSX encryption the writer cannot write).
  bool SaveDropsEncryption(const core::String& fileName) const;
  void SetModifyToFalse();
  // Shows the active sheet: a new adapter, its frozen panes, zoom and selection.
  void BindActiveSheet();
  void UnbindSheet();
  void RefreshSheetTabs();
  void ZoomLayoutChanged();
  void ShowZoom(int percent);
  void SelectionChanged();
  void UpdateStatusSums();
  // Runs a sheet command on the grid's selection; errors become messages.
  void RunOnSelection(const std::function<void(sheet::SpreadSheetTableView&)>& command);
  bool Editable() const;
  // Runs a read or write with the status bar's progress bar following the workbook's
  // progress.
  void WithFileProgress(const std::function<void()>& work);
  // The workbook's calculation after a change: on a worker while the window waits, with the
  // progress window and its Cancel once it has run for a while. False when cancelled.
  bool RunCalculation(const std::function<void()>& calculate);

  std::unique_ptr<sheet::CustomSpreadSheet> spreadSheet_;
  std::unique_ptr<SheetsFormDesigner> designer_;
  platform::ui::SheetGridView grid_;
  std::unique_ptr<SheetGridAdapter> adapter_;
  std::unique_ptr<sheet::SheetPrinting> printing_;
  // Set while the edit whose calculation the user stopped goes on (cleared when its event
  // is done); shared with the work that clears it, which the window may outlive.
  std::shared_ptr<bool> calculationStopped_ = std::make_shared<bool>(false);
  bool pageBreakView_ = false;
  bool loading_ = false;
  bool syncingTabs_ = false;
};

}  // namespace qv::apps::sheets
