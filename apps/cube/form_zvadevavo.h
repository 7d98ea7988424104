// The ZVadeVavo host window: one OLAP cube with one slice, shown by the slice grid with its
// status bar, a chart page, a data page and an export page that receives the slice as a
// table in a sheet grid; a tool bar of the host's actions, tab-less pages changed by those
// actions and the openers, a file explorer panel, and the seven registered export filters.
#pragma once

#include <functional>
#include <memory>

#include "apps/cube/zvadevavo_designer.h"
#include "platform/ui/action.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_view.h"
#include "platform/ui/list_box.h"
#include "platform/ui/page_control.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/ribbon.h"
#include "platform/ui/services/file_dialog.h"
#include "platform/ui/status_bar.h"
#include "platform/ui/views/sheet_grid_view.h"
#include "platform/ui/views/slice_grid_view.h"
#include "platform/ui/widget.h"
#include "shell/host_window.h"

namespace qv::report {
class Report;
}

namespace qv::olap {
class ChartProvider;
class SliceGridProvider;
class Cube;
class Slice;
class SliceChart;
class CustomExportFilter;
class MeasureField;
}  // namespace qv::olap

namespace qv::sheet {
class CustomSpreadSheet;
class SheetPrinting;
class SheetGridAdapter;
}  // namespace qv::sheet

namespace qv::shell {
class FileExplorerForm;
}

namespace qv::apps::cube {

class SliceGridAdapter;
class CubeGridAdapter;

class FormZVadeVavo : public platform::ui::Form {
 public:
  FormZVadeVavo();
  ~FormZVadeVavo() override;
  ZVadeVavoFormDesigner& Designer() const { return *designer_; }
  olap::Cube& Cube() const { return *olCube_; }
  olap::Slice& Slice() const { return *olSlice_; }
  olap::SliceChart& Chart() const { return *olChart_; }
  SliceGridAdapter& GridAdapter() const { return *gridAdapter_; }
  sheet::CustomSpreadSheet& SpreadSheet() const { return *qeSpreadSheet_; }
  // The export filters in the window's order: XML, ODS, XLS, HTML, DBF, CSV, XLSX.
  const std::vector<std::unique_ptr<olap::CustomExportFilter>>& ExportFilters() const {
    return exportFilters_;
  }

  static constexpr char16_t kCaption[] = u"QV ZVadeVavo";
  static constexpr auto& kExtensionNotSupported = shell::kHostExtensionNotSupported;
  static constexpr auto& kErrorSaving = shell::kHostErrorSaving;
  static constexpr auto& kRefreshQuestion = shell::kHostRefreshQuestion;

  // The window's controls, by the names of its resource.
  platform::ui::Container TitleBar;
  platform::ui::Label TitleLabel;
  // The host's actions on one ribbon tab: the file commands, the pages, the previews and 3D.
  platform::ui::Ribbon Ribbon;
  platform::ui::Container PanelFileExplorer;
  platform::ui::Container PanelMain;
  platform::ui::PageControl PageControlMain;  // one sheet; its tabs are never shown
  platform::ui::Container TabSheetVadeVavo;
  platform::ui::PageControl PageControlCube;
  platform::ui::Container TabSheetCube, TabSheetChart, TabSheetData, TabSheetExport;
  // The cube page: the slice grid's tool bar (open a cube, schema and chart template open
  // and save, export menu), the grid and its status bar (the selection's sum and count).
  platform::ui::Container SliceGridToolBar;
  platform::ui::Button SliceGridButtons[6];
  platform::ui::SliceGridControl olSliceGrid;
  platform::ui::StatusBar SliceGridStatusBar;
  platform::ui::ProgressBar LoadProgress;
  platform::ui::PopupMenu ExportMenu;
  // The grid's context menu, made anew each time it opens, for the field and cell under
  // the point where it opened.
  std::unique_ptr<platform::ui::PopupMenu> GridPopupMenu;
  // The field list: the slice's fields, put on the rows, the columns, the filters or the
  // measures by its buttons (a double-click puts one on the rows).
  platform::ui::Container FieldListPanel;
  platform::ui::Label FieldListCaption;
  platform::ui::ListBox FieldList;
  platform::ui::Button FieldListButtons[4];  // Rows, Columns, Filters, Measures
  platform::ui::Button FieldFilterButton;    // the filter popup of the listed field
  // The filter (page) fields over the grid: a button per field opens its menu (filter,
  // to the rows or columns, remove); a field button of the grid dropped here joins them.
  platform::ui::Container PageFieldsBar;
  platform::ui::Label PageFieldsCaption;
  std::vector<std::unique_ptr<platform::ui::Button>> PageFieldButtons;
  std::unique_ptr<platform::ui::PopupMenu> PageFieldMenu;
  void RefreshPageFields();
  // The commands of a filter field's menu: 0 filter, 1 to the rows, 2 to the columns,
  // 3 remove; false when nothing changed.
  bool PageFieldCommand(int32_t index, int command);
  // The filter popup of the field of list row `index`; false when nothing changed.
  bool FilterListedField(int index);
  // Puts the field of list row `index` into an area: 0 rows, 1 columns, 2 filters,
  // 3 measures; false when nothing changed.
  bool AddListedField(int index, int area);
  void RefreshFieldList();
  // The commands of the context menu: the dialogs over the field of the context (a field
  // button or header under the point, else the rows' first field) and the measure of the
  // active cell, the totals, the tree layout and the sort by totals.
  void FilterContextField();
  void TopNContextField();
  void HighlightActiveMeasure();
  void AddCalculatedMeasure();
  void ActiveMeasureSettings();
  void EditActiveMeasure(const std::function<bool(olap::MeasureField&)>& edit);
  void ToggleTotals();
  void ToggleTreeLayout();
  void ToggleSortByTotals();
  // Sorts the rows by the active cell's column (or the columns by its row).
  void SortBySelected(bool rows);
  // Expands or collapses every node of the level the context menu opened on.
  void ExpandContextLevel(bool expand);
  // The chart page: the chart drawn through the platform's chart drawing.
  platform::ui::ImageView olChart;
  // The data page: the slice grid view in its record-grid mode over the cube's records,
  // with its own export menu of the registered filters.
  platform::ui::Container DataToolBar;
  platform::ui::Button DataExportButton;
  platform::ui::PopupMenu DataExportMenu;
  platform::ui::SliceGridControl olCubeGrid;
  CubeGridAdapter& RecordGridAdapter() const { return *cubeGridAdapter_; }
  // Runs a registered filter over the cube's records as the record grid shows them.
  void CubeGridExportTo(olap::CustomExportFilter& filter);
  // The export page: the formula bar and the sheet grid over the table.
  platform::ui::Edit FormulaEdit;
  platform::ui::SheetGridView qeSheetGrid;
  platform::ui::OpenDialogRequest OpenDialog;
  platform::ui::SaveDialogRequest SaveDialog;

  platform::ui::Action ActionOpenFileDialog, ActionSave, ActionSaveAs, ActionExport, ActionRefresh,
      ActionUploadToServer, ActionShowHideFileExplorerPanel, ActionShowCubePage,
      ActionShowChartPage, ActionShowDataPage, ActionShowExportPage, ActionExportCubeToTable,
      ActionPreviewCube, ActionPreviewCubeLand, ActionPreviewChart, ActionPreviewExport,
      ActionChart3D;
  static constexpr int kActionCount = 17;
  platform::ui::Button ToolButtons[kActionCount];  // one per action, in the ribbon's order

  // The window's handlers.
  void Init();
  void ActionOpenFileDialogExecute();
  bool ActionSaveExecute();
  bool ActionSaveAsExecute();
  void ActionExportExecute();
  void ActionRefreshExecute();
  void ActionUploadToServerExecute();
  void ActionShowHideFileExplorerPanelExecute();
  void ActionManagerUpdate();
  void ActionShowCubePageExecute();
  void ActionShowChartPageExecute();
  void ActionShowDataPageExecute();
  void ActionShowExportPageExecute();
  // Shows the export page and opens the spreadsheet's print preview over its workbook.
  void ActionPreviewExportExecute();
  // The export workbook's printing (made at the first preview).
  sheet::SheetPrinting* ExportPrinting() const { return exportPrinting_.get(); }
  void ActionChart3DExecute();
  void ActionExportCubeToTableExecute();
  // The report previews: the built-in template loaded into the window's report, the cross
  // view bound to the slice-grid provider and page 1 in portrait or landscape with the
  // chart page hidden, or the chart page alone; shown in the report preview. Nothing
  // (false) while the cube is closed.
  // True with an open cube (a cube file for `fromFile`), else a message saying the command
  // needs one.
  bool CubeOpenOrSaySo(core::StringView what, bool fromFile);
  bool PrepareCubePreview(bool landscape);
  bool PrepareChartPreview();
  void ActionPreviewCubeExecute(bool landscape);
  void ActionPreviewChartExecute();
  report::Report& ReportCube() const { return *rpReportCube_; }
  olap::SliceGridProvider& SliceGridProvider() const { return *olpSliceGridProvider_; }
  // The slice grid tool bar's commands.
  void GridOpenCube();
  void GridOpenSchema();
  void GridSaveSchema();
  void GridOpenChart();
  void GridSaveChart();
  void GridOpenFile(const char16_t* filter, void (FormZVadeVavo::*open)(const core::String&));
  void GridSaveFile(const char16_t* ext, const char16_t* filter, const char16_t* defaultName,
                    const std::function<void(const core::String&)>& save);
  // Runs a registered filter over the slice through the grid's export entry.
  void GridExport(olap::CustomExportFilter& filter);

  // Opens by the extension (ignoring case); another gets the message.
  void OpenFile(const core::String& name);
  void OpenCube(const core::String& name);
  void OpenSchema(const core::String& name);
  void OpenChart(const core::String& name);
  void OpenWorkbook(const core::String& name);
  bool SaveCube(const core::String& name);
  void ApplyReadOnlyMode();
  void SetModifyToFalse();
  // The chart drawn again at the page's size.
  void RedrawChart();
  shell::FileExplorerForm* FileExplorer() const { return fileExplorer_.get(); }

 private:
  void BuildWindow();
  void WireActions();
  void WireCube();
  void PrepareSaveDialog();
  void ShowPage(platform::ui::Container& page, platform::ui::Action& action);
  void CreateFileExplorer();
  void RenewSpreadSheet();
  void BindSheet();
  void SliceGridChanged();
  void UpdateStatus();
  void BuildGridPopupMenu();
  void ShowDetailRecords(int32_t column, int32_t row);

  std::unique_ptr<ZVadeVavoFormDesigner> designer_;
  std::unique_ptr<olap::Cube> olCube_;
  std::unique_ptr<olap::Slice> olSlice_;
  std::unique_ptr<olap::SliceChart> olChart_;
  std::unique_ptr<SliceGridAdapter> gridAdapter_;
  std::unique_ptr<CubeGridAdapter> cubeGridAdapter_;
  std::unique_ptr<sheet::CustomSpreadSheet> qeSpreadSheet_;
  std::unique_ptr<sheet::SheetPrinting> exportPrinting_;
  std::unique_ptr<sheet::SheetGridAdapter> sheetAdapter_;
  std::vector<std::unique_ptr<olap::CustomExportFilter>> exportFilters_;
  std::unique_ptr<shell::FileExplorerForm> fileExplorer_;
  // The providers publish the grid and the chart to the report, which goes first.
  std::unique_ptr<olap::SliceGridProvider> olpSliceGridProvider_;
  std::unique_ptr<olap::ChartProvider> olpChartProvider_;
  std::unique_ptr<report::Report> rpReportCube_;
  bool gridEnabled_ = true;
  // The header level the context menu opened on (-1: none).
  bool contextColumnAxis_ = false;
  int32_t contextLevel_ = -1;
  bool totalsShown_ = true;
  // A chart template was opened: its data layout holds; otherwise the chart follows the
  // slice's axes.
  bool chartFromTemplate_ = false;
  void FollowSliceLayoutInChart();
};

}  // namespace qv::apps::cube
