// The ZVadeVavo host window: opening cubes, slice schemas, chart templates and workbooks by
// their extension, saving the cube, the copy export, refresh, the read-only guard of the
// cube's own open, the export of the slice into the window's spreadsheet, the pages and
// the file explorer panel.
#include "apps/cube/form_zvadevavo.h"

#include <algorithm>
#include <cstdio>

#include "apps/cube/cube_grid_adapter.h"
#include "apps/cube/slice_dialogs.h"
#include "apps/cube/slice_grid_adapter.h"
#include "core/exception.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "olap/cube/cube.h"
#include "olap/dialogs/export_dialog.h"
#include "olap/export/csv_export.h"
#include "olap/export/dbf_export.h"
#include "olap/export/export_filter.h"
#include "olap/export/html_export.h"
#include "olap/export/ods_export.h"
#include "olap/export/xls_export.h"
#include "olap/export/xlsx_export.h"
#include "olap/export/xml_export.h"
#include "olap/file/cube_file_reader.h"
#include "olap/report/chart_view.h"
#include "olap/report/cross_memo.h"
#include "olap/report/cross_view.h"
#include "olap/report/report_components.h"
#include "olap/report/script_binding.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/axis_traversal.h"
#include "olap/slice/cell_values.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "olap/slice/slice_chart.h"
#include "olap/slice/slice_field.h"
#include "platform/graphics/canvas_image.h"
#include "platform/imaging/bitmap.h"
#include "platform/ui/ribbon_table.h"
#include "platform/ui/services/message_dialog.h"
#include "reports/model/options/report_options.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "shell/file_explorer.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/grid/sheet_grid_adapter.h"
#include "spreadsheet/grid/sheet_printing.h"
#include "spreadsheet/model/formats_repository.h"
#include "spreadsheet/model/workbook.h"

namespace qv::apps::cube {

namespace ui = platform::ui;
using core::String;

namespace {

// These are lower case with the leading dot because they are compared with what ZvvLowerExtension
// returns. An upper-case letter here would make a comparison fail for every file of that kind.
constexpr char16_t kCubeExt[] = u".mdc";
constexpr char16_t kSchemaExt[] = u".mds";
constexpr char16_t kChartExt[] = u".mdt";
constexpr char16_t kWorkbookExt[] = u".xlsx";

String ZvvLowerExtension(const String& name) {
  return core::AsciiLower(core::ExtractFileExt(name));
}

// The trimmed name when its extension is `ext` (ignoring case), else empty.
String ZvvNameWithExt(const String& name, const char16_t* ext) {
  // The name is trimmed before its extension is taken, so " Sales.MDC " with ext ".mdc" gives
  // "Sales.MDC": the letter case of the name is kept and only the comparison ignores it. The
  // openers take an empty result as the sign to return without touching anything.
  const String trimmed = core::Trim(name);
  return !trimmed.empty() && ZvvLowerExtension(trimmed) == ext ? trimmed : String();
}

// The status bar's number: whole numbers in full, else ten significant digits.
String ZvvNumberText(double value) {
  char text[40];
  // The value is whole when it survives the round trip through int64_t. So 12345678901 prints in
  // full, where ten significant digits would give 1.23456789e+10, while 2.5 fails the test and
  // prints as "2.5". Whole numbers of 1e15 and above take the ten-digit form too.
  if (value == static_cast<double>(static_cast<int64_t>(value)) && value < 1e15 && value > -1e15)
    std::snprintf(text, sizeof text, "%.0f", value);
  else
    std::snprintf(text, sizeof text, "%.10g", value);
  return core::U16(text);
}

// The slice runs its scripts (calculated measures, script filters) through the binding.
std::unique_ptr<olap::Slice> ZvvScriptedSlice() {
  // The binding is registered before the slice is constructed. The constructor calls this from its
  // initializer list, so the registration can't wait for the constructor's body.
  olap::RegisterSliceScriptBinding();
  return std::make_unique<olap::Slice>();
}

}  // namespace

// The order of the body matters. The window and its handlers are built first, then the designer
// that several handlers use, then the sheet, and last Init, which may already open a file and so
// needs everything before it.
FormZVadeVavo::FormZVadeVavo()
    : olCube_(std::make_unique<olap::Cube>()),
      olSlice_(ZvvScriptedSlice()),
      olChart_(std::make_unique<olap::SliceChart>()),
      gridAdapter_(std::make_unique<SliceGridAdapter>()),
      cubeGridAdapter_(std::make_unique<CubeGridAdapter>()),
      qeSpreadSheet_(std::make_unique<sheet::CustomSpreadSheet>()) {
  olap::EnsureCubeFileRegistered();
  // The exports ask their options through the engine's options dialog.
  olap::RegisterExportOptionsDialog();
  sheet::RegisterSpreadSheetFormats();
  // FormCreate.
  SetCaption(kCaption);
  SetSize(1200, 800);
  BuildWindow();
  WireActions();
  WireCube();
  SetState(ui::WindowState::Maximized);
  PanelFileExplorer.Hide();
  // The designer comes after WireCube and BuildWindow, so the cube's open handlers and
  // SliceGridChanged test designer_ for null before they use it. Moving it later, past Init, would
  // break Init, which uses it without a test.
  designer_ = std::make_unique<ZVadeVavoFormDesigner>(this);
  shell::BaseSourceFormData& data = designer_->FormData();
  data.FormDefaultCaption = kCaption;
  data.FormProcedureInit = [this] { Init(); };
  // The procedure returns whether the document was really saved: false in read-only mode, after a
  // cancelled dialog or after a failed write.
  data.FormProcedureSave = [this] { return ActionSaveExecute(); };
  data.FormProcedureSetModifyToFalse = [this] { SetModifyToFalse(); };
  OnCloseQuery = [this] { return designer_->CheckDocumentClosing(); };
  OnClose = [this](ui::CloseAction& action) {
    designer_->DoFormAfterClose();
    action = ui::CloseAction::Free;
  };
  // The workbook must have its first sheet before BindSheet asks for the active one, otherwise the
  // sheet grid starts without an adapter.
  qeSpreadSheet_->CreateNew();
  BindSheet();
  Init();
  // This is read from the template after Init, because Init may have opened a chart file whose
  // template brings its own View3D value.
  ActionChart3D.SetChecked(olChart_->Template().View3D);
}

// Things go in the reverse of their dependence: the report, then the providers that point to the
// chart and the grid adapter, then the links from views to adapters, then the slice, and the cube
// after it.
FormZVadeVavo::~FormZVadeVavo() {
  rpReportCube_.reset();
  olpChartProvider_.reset();
  olpSliceGridProvider_.reset();
  fileExplorer_.reset();
  // The two open handlers use designer_ and the grid's change handler ends in the window's
  // controls, so they are cut off before the teardown below can set them off.
  olCube_->BeforeOpen = nullptr;
  olCube_->AfterOpen = nullptr;
  olSliceGrid.View().OnSliceChanged = nullptr;
  olSliceGrid.SetAdapter(nullptr);
  olCubeGrid.SetAdapter(nullptr);
  // The view holds a plain pointer to the adapter, so it lets go before the adapter is destroyed.
  // RenewSpreadSheet, BindSheet and the open methods keep the same order.
  qeSheetGrid.SetAdapter(nullptr);
  sheetAdapter_.reset();
  exportFilters_.clear();
  // The chart and the grid adapter are destroyed with the other members, after this body has run,
  // while the slice goes two lines below. They must drop their pointers to it first.
  olChart_->SetSlice(nullptr);
  gridAdapter_->SetSlice(nullptr);
  // The slice was given the cube by SetCube, so it is destroyed while that cube still exists.
  olSlice_.reset();
  olCube_.reset();
  designer_.reset();
}

// ---------------------------------------------------------------------------------------
// Building the window

void FormZVadeVavo::BuildWindow() {
  TitleBar.SetParent(*this, ui::Align::Top);
  TitleBar.SetHeight(24);
  TitleLabel.SetParent(TitleBar, ui::Align::Client);
  TitleLabel.SetCaptionText(u"ZVadeVavo");
  Ribbon.SetParent(*this, ui::Align::Top);
  Ribbon.SetHeight(128);
  Ribbon.ApplicationButton().Hide();  // the host has no backstage
  PanelFileExplorer.SetParent(*this, ui::Align::Left);
  PanelFileExplorer.SetWidth(300);
  PanelMain.SetParent(*this, ui::Align::Client);
  PageControlMain.SetParent(PanelMain, ui::Align::Client);
  PageControlMain.AddPage(TabSheetVadeVavo);
  PageControlCube.SetParent(TabSheetVadeVavo, ui::Align::Client);
  for (ui::Container* page : {&TabSheetCube, &TabSheetChart, &TabSheetData, &TabSheetExport})
    PageControlCube.AddPage(*page);

  // The cube page.
  SliceGridToolBar.SetParent(TabSheetCube, ui::Align::Top);
  SliceGridToolBar.SetHeight(30);
  // Caption and handler of each tool bar button, from left to right. The loop below uses the index
  // for SliceGridButtons as well, so a new entry here needs room in that array.
  const std::pair<const char16_t*, std::function<void()>> gridButtons[] = {
      {u"Open Cube", [this] { GridOpenCube(); }},
      {u"Open Schema", [this] { GridOpenSchema(); }},
      {u"Save Schema", [this] { GridSaveSchema(); }},
      {u"Open Chart", [this] { GridOpenChart(); }},
      {u"Save Chart", [this] { GridSaveChart(); }},
      {u"Export to ...", [this] { ExportMenu.PopupAtCursor(); }}};
  for (size_t i = 0; i < std::size(gridButtons); ++i) {
    SliceGridButtons[i].SetParent(SliceGridToolBar, ui::Align::Left);
    SliceGridButtons[i].SetCaption(gridButtons[i].first);
    SliceGridButtons[i].SetWidth(100);
    SliceGridButtons[i].OnClick = gridButtons[i].second;
  }
  SliceGridStatusBar.SetParent(TabSheetCube, ui::Align::Bottom);
  LoadProgress.SetParent(SliceGridStatusBar, ui::Align::Right);
  LoadProgress.SetWidth(160);
  LoadProgress.SetRange(0, 100);
  LoadProgress.Hide();
  FieldListPanel.SetParent(TabSheetCube, ui::Align::Left);
  FieldListPanel.SetWidth(180);
  FieldListCaption.SetParent(FieldListPanel, ui::Align::Top);
  FieldListCaption.SetCaptionText(u"Fields");
  // The position in this array is the area number passed to AddListedField: 0 rows, 1 columns, 2
  // filters, 3 measures. The order here and the switch there must change together.
  const char16_t* const areas[] = {u"Rows", u"Columns", u"Filters", u"Measures"};
  for (int area = 3; area >= 0; --area) {
    ui::Button& b = FieldListButtons[area];
    b.SetParent(FieldListPanel, ui::Align::Bottom);
    b.SetCaption(String(u"To ") + areas[area]);
    // The area is captured by value because the loop variable is gone when the button is clicked.
    // The selected list item, by contrast, is read at the click.
    b.OnClick = [this, area] { AddListedField(FieldList.ItemIndex(), area); };
  }
  FieldFilterButton.SetParent(FieldListPanel, ui::Align::Bottom);
  FieldFilterButton.SetCaption(u"Filter...");
  FieldFilterButton.OnClick = [this] { FilterListedField(FieldList.ItemIndex()); };
  FieldList.SetParent(FieldListPanel, ui::Align::Client);
  // A double click is a shortcut for "To Rows", area 0.
  FieldList.OnDblClick = [this] { AddListedField(FieldList.ItemIndex(), 0); };
  PageFieldsBar.SetParent(TabSheetCube, ui::Align::Top);
  PageFieldsBar.SetHeight(26);
  PageFieldsBar.SetPadding(2);
  PageFieldsBar.SetSpacing(4);
  PageFieldsCaption.SetParent(PageFieldsBar, ui::Align::Left);
  PageFieldsCaption.SetWidth(50);
  PageFieldsCaption.SetCaptionText(u"Filters:");
  olSliceGrid.SetParent(TabSheetCube, ui::Align::Client);
  olSliceGrid.SetAdapter(gridAdapter_.get());
  ui::SliceGridView& view = olSliceGrid.View();
  view.OnSliceChanged = [this] { SliceGridChanged(); };
  view.OnSelectionChanged = [this] { UpdateStatus(); };
  view.OnCellDoubleClick = [this](int32_t column, int32_t row) { ShowDetailRecords(column, row); };
  view.OnContextMenu = [this](int x, int y) {
    // The hit decides what the level commands work on. Only field buttons, sort marks and the two
    // kinds of header carry a level; a click on a cell stores -1, which makes the menu leave out
    // its level items and the filter and Top N commands fall back to a default field.
    const ui::SliceGridHitInfo hit = olSliceGrid.View().HitTest(x, y);
    const bool onLevel =
        hit.Kind == ui::SliceGridHit::FieldButton || hit.Kind == ui::SliceGridHit::SortMark ||
        hit.Kind == ui::SliceGridHit::ColumnHeader || hit.Kind == ui::SliceGridHit::RowHeader;
    contextColumnAxis_ = onLevel && hit.ColumnAxis;
    contextLevel_ = onLevel ? hit.Level : -1;
    // The context is stored before this call because the menu reads contextLevel_ while it is
    // built. The menu is made again at each opening, since its captions follow the current totals,
    // layout and sort order.
    BuildGridPopupMenu();
    GridPopupMenu->PopupAtCursor();
  };

  // The chart, data and export pages.
  olChart.SetParent(TabSheetChart, ui::Align::Client);
  DataToolBar.SetParent(TabSheetData, ui::Align::Top);
  DataToolBar.SetHeight(30);
  DataExportButton.SetParent(DataToolBar, ui::Align::Left);
  DataExportButton.SetCaption(u"Export to ...");
  DataExportButton.SetWidth(100);
  DataExportButton.OnClick = [this] { DataExportMenu.PopupAtCursor(); };
  olCubeGrid.SetParent(TabSheetData, ui::Align::Client);
  olCubeGrid.SetAdapter(cubeGridAdapter_.get());
  FormulaEdit.SetParent(TabSheetExport, ui::Align::Top);
  FormulaEdit.SetHint(u"Formula Bar");
  FormulaEdit.SetReadOnly(true);
  qeSheetGrid.SetParent(TabSheetExport, ui::Align::Client);
  qeSheetGrid.SetReadOnly(true);

  // The export components, in the window's order; each registers itself, and the grid's
  // export menu lists every registered filter.
  exportFilters_.push_back(std::make_unique<olap::XMLExport>());
  exportFilters_.push_back(std::make_unique<olap::ODSExport>());
  exportFilters_.push_back(std::make_unique<olap::BIFFExport>());
  exportFilters_.push_back(std::make_unique<olap::HTMLExport>());
  exportFilters_.push_back(std::make_unique<olap::DBFExport>());
  exportFilters_.push_back(std::make_unique<olap::CSVExport>());
  exportFilters_.push_back(std::make_unique<olap::XLSXExport>());
  // The registered filters in their order, one per format: another window's filter of a
  // format this window has is left out, so a second window lists each format once.
  olap::ExportFilterCollection& registered = olap::ExportFilters();
  // Class names of the formats already in the menus. A format counts as listed by its filter's
  // class, not by its description.
  std::vector<String> listed;
  for (int32_t i = 0; i < registered.Count(); ++i) {
    olap::CustomExportFilter* filter = registered.GetExportFilterItem(i);
    const String kind = filter->ClassName();
    const bool own = std::any_of(exportFilters_.begin(), exportFilters_.end(),
                                 [filter](const auto& f) { return f.get() == filter; });
    const bool ownOfKind = std::any_of(exportFilters_.begin(), exportFilters_.end(),
                                       [&kind](const auto& f) { return f->ClassName() == kind; });
    // With two windows open, the other window's XML filter is not owned here but its kind is, so
    // it is skipped and this window's own is used. For a kind this window lacks, the first
    // registered filter wins and later ones of that kind are skipped.
    if ((!own && ownOfKind) || std::find(listed.begin(), listed.end(), kind) != listed.end())
      continue;
    listed.push_back(kind);
    // A filter made by another window may have gone since the menus were built.
    const auto alive = [filter] {
      // The registry is searched by address only, so a filter that has been destroyed is never
      // dereferenced. Both menu items run this test before they turn the pointer into a reference.
      olap::ExportFilterCollection& now = olap::ExportFilters();
      for (int32_t j = 0; j < now.Count(); ++j)
        if (now.GetExportFilterItem(j) == filter) return true;
      return false;
    };
    ExportMenu.AddItem(filter->GetDescription(), [this, filter, alive] {
      if (alive()) GridExport(*filter);
    });
    DataExportMenu.AddItem(filter->GetDescription(), [this, filter, alive] {
      if (alive()) CubeGridExportTo(*filter);
    });
  }
  PageControlMain.SetActivePage(TabSheetVadeVavo);
  PageControlCube.SetActivePage(TabSheetCube);
}

void FormZVadeVavo::WireActions() {
  constexpr auto L = ui::RibbonItem::Large;
  constexpr auto S = ui::RibbonItem::Small;
  // The rows below bind these buttons by a fixed index, 0 to 16, so a row put in the middle needs
  // an index that no other row has.
  ui::Button* b = ToolButtons;
  const ui::RibbonRow rows[] = {
      {u"Home", u"File", L, &b[0], &ActionOpenFileDialog, u"Open", u"Open", nullptr,
       [this] { ActionOpenFileDialogExecute(); }},
      {u"Home", u"File", L, &b[1], &ActionSave, u"Save", u"Save", nullptr,
       [this] { ActionSaveExecute(); }},
      {u"Home", u"File", L, &b[2], &ActionSaveAs, u"SaveAs", u"Save as...", nullptr,
       [this] { ActionSaveAsExecute(); }},
      {u"Home", u"File", L, &b[3], &ActionExport, u"Export", u"Export...", nullptr,
       [this] { ActionExportExecute(); }},
      {u"Home", u"File", L, &b[4], &ActionRefresh, u"Refresh", u"Refresh", nullptr,
       [this] { ActionRefreshExecute(); }},
      {u"Home", u"File", L, &b[5], &ActionUploadToServer, u"UploadToServer", u"Upload to Server",
       nullptr, [this] { ActionUploadToServerExecute(); }},
      {u"Home", u"View", L, &b[6], &ActionShowHideFileExplorerPanel, u"FileExplorer",
       u"File Explorer", nullptr, [this] { ActionShowHideFileExplorerPanelExecute(); }},
      {u"Home", u"View", L, &b[7], &ActionShowCubePage, u"Cube", u" Cube ", nullptr,
       [this] { ActionShowCubePageExecute(); }},
      {u"Home", u"View", L, &b[8], &ActionShowChartPage, u"Chart", u" Chart ", nullptr,
       [this] { ActionShowChartPageExecute(); }},
      {u"Home", u"View", L, &b[9], &ActionShowDataPage, u"Data", u" Data ", nullptr,
       [this] { ActionShowDataPageExecute(); }},
      {u"Home", u"View", L, &b[10], &ActionShowExportPage, u"ExportTable", u" Export (table) ",
       nullptr, [this] { ActionShowExportPageExecute(); }},
      {u"Home", u"Export", L, &b[11], &ActionExportCubeToTable, u"ExportToTable",
       u"Export to table", nullptr, [this] { ActionExportCubeToTableExecute(); }},
      {u"Home", u"Preview", S, &b[12], &ActionPreviewCube, u"PreviewCube", u"Preview Cube", nullptr,
       [this] { ActionPreviewCubeExecute(false); }},
      {u"Home", u"Preview", S, &b[13], &ActionPreviewCubeLand, u"PreviewCubeLand",
       u"Preview Cube (landscape)", nullptr, [this] { ActionPreviewCubeExecute(true); }},
      {u"Home", u"Preview", S, &b[14], &ActionPreviewChart, u"PreviewChart", u"Preview Chart",
       nullptr, [this] { ActionPreviewChartExecute(); }},
      {u"Home", u"Preview", S, &b[15], &ActionPreviewExport, u"PreviewExport", u"Preview Export",
       nullptr, [this] { ActionPreviewExportExecute(); }},
      {u"Home", u"Chart", L, &b[16], &ActionChart3D, u"Chart3D", u"3D", nullptr,
       [this] {
         // The check mark is flipped first because ActionChart3DExecute copies it into the
         // template. Without the flip, a click would write the old value back.
         ActionChart3D.SetChecked(!ActionChart3D.Checked());
         ActionChart3DExecute();
       }},
  };
  // Adding or removing a row without changing kActionCount stops the build here.
  static_assert(std::size(rows) == kActionCount);
  ui::BuildRibbon(Ribbon, rows);
  Ribbon.SetActiveTab(0);
}

// The cube and chart previews share one report, so each call loads the template again before it
// chooses a page: this one hides Page2 and PrepareChartPreview hides Page1. It returns false
// without an open cube and leaves the report alone. Template objects that can't be found are
// skipped.
bool FormZVadeVavo::PrepareCubePreview(bool landscape) {
  if (!olCube_->Active()) return false;
  report::Report& r = *rpReportCube_;
  // The objects looked up below by name come from this template, so the load has to come first.
  olap::LoadCrossReportTemplate(r);
  auto* cross = dynamic_cast<olap::CrossView*>(r.FindObject(u"TolpCross1"));
  if (cross) {
    cross->SetSliceGridProvider(nullptr);
    cross->SetSliceGridProvider(olpSliceGridProvider_.get());
  }
  r.GetPreviewOptions().ThumbnailVisible = true;
  r.GetPreviewOptions().OutlineWidth = 150;
  if (auto* page1 = dynamic_cast<report::ReportPage*>(r.FindObject(u"Page1")))
    page1->SetOrientation(landscape ? report::PrinterOrientation::poLandscape
                                    : report::PrinterOrientation::poPortrait);
  if (report::Component* page2 = r.FindObject(u"Page2")) page2->SetVisible(false);
  return true;
}

// Besides choosing the page, this brings the chart's field counts up to date, because the chart
// page may not have been shown since the slice last changed. A layout loaded from a chart file is
// kept.
bool FormZVadeVavo::PrepareChartPreview() {
  if (!olCube_->Active()) return false;
  // The chart printed is the chart page's, laid out as that page would show it.
  FollowSliceLayoutInChart();
  report::Report& r = *rpReportCube_;
  olap::LoadCrossReportTemplate(r);
  if (auto* chart = dynamic_cast<olap::ChartView*>(r.FindObject(u"TolpChart1")))
    chart->SetOlpChartProvider(olpChartProvider_.get());
  if (report::Component* page1 = r.FindObject(u"Page1")) page1->SetVisible(false);
  return true;
}

// The commands that need an open cube say so without one, instead of doing nothing.
bool FormZVadeVavo::CubeOpenOrSaySo(core::StringView what, bool fromFile) {
  // The test depends on the command. The previews draw from the open cube and ask whether it is
  // active, while the copy export passes fromFile and asks whether the document has a file name.
  if (fromFile ? !designer_->FileName().empty() : olCube_->Active()) return true;
  ui::ShowMessage(String(what) + u" needs a cube: open a cube file (.mdc) first.");
  return false;
}

void FormZVadeVavo::ActionPreviewCubeExecute(bool landscape) {
  if (!CubeOpenOrSaySo(u"Preview Cube", false)) return;
  if (PrepareCubePreview(landscape)) rpReportCube_->ShowReport();
}

void FormZVadeVavo::ActionPreviewChartExecute() {
  if (!CubeOpenOrSaySo(u"Preview Chart", false)) return;
  if (PrepareChartPreview()) rpReportCube_->ShowReport();
}

void FormZVadeVavo::ActionPreviewExportExecute() {
  ActionShowExportPageExecute();
  // The printing object is made at the first preview and kept. It refers to the spreadsheet object
  // itself, and the open and export methods refill that same object instead of replacing it, so
  // the reference goes on holding.
  if (!exportPrinting_) {
    exportPrinting_ = std::make_unique<sheet::SheetPrinting>(*qeSpreadSheet_);
    exportPrinting_->Title = u"Export";
  }
  exportPrinting_->PrintPreview();
}

void FormZVadeVavo::WireCube() {
  // The slice gets its cube before the grid adapter and the chart get the slice, so they are
  // attached to a slice that already has its data source.
  olSlice_->SetCube(olCube_.get());
  gridAdapter_->SetSlice(olSlice_.get());
  olChart_->SetSlice(olSlice_.get());
  olap::RegisterOlapReportObjects();
  olpSliceGridProvider_ = std::make_unique<olap::SliceGridProvider>(nullptr);
  olpSliceGridProvider_->SetName(u"olpSliceGridProvider");
  olpSliceGridProvider_->SetSliceGrid(gridAdapter_.get());
  olpChartProvider_ = std::make_unique<olap::ChartProvider>(nullptr);
  olpChartProvider_->SetName(u"olpChartProvider");
  olpChartProvider_->SetChart(olChart_.get());
  rpReportCube_ = std::make_unique<report::Report>();
  rpReportCube_->SetName(u"rpReportCube");
  // The grid's own open (not the host's load, which disables the grid first): in read-only
  // mode, or when the user keeps the changed document, the current file opens instead.
  olCube_->BeforeOpen = [this](olap::Cube& cube) {
    // OpenCube clears gridEnabled_ while it loads, and its callers have dealt with unsaved changes
    // themselves, so the question below is not put twice. The designer is still missing while the
    // constructor runs.
    if (!designer_ || !gridEnabled_) return;
    // In read-only mode the first test decides and the user is not asked anything. Setting the
    // cube's file here redirects the open that is under way to the document's current file.
    if (designer_->ReadOnlyMode() || !designer_->CheckDocumentClosing())
      cube.SetCubeFile(designer_->FileName());
  };
  olCube_->AfterOpen = [this](olap::Cube& cube) {
    // The designer is told the file the cube really opened, which differs from the one picked when
    // BeforeOpen has redirected the open.
    if (designer_ && cube.Active()) designer_->DoFileAfterLoad(cube.CubeFile());
  };
  // A progress bar while the cube loads or the slice builds.
  olCube_->OnProgressStart = [this](olap::Cube&, olap::ProgressType, int32_t) {
    LoadProgress.SetPosition(0);
    LoadProgress.Show();
  };
  olCube_->OnProgress = [this](olap::Cube&, olap::ProgressType, int32_t progress) {
    // The bar's range was set to 0 to 100, so a reported 130 is shown as 100 and a negative value
    // as 0.
    LoadProgress.SetPosition(std::clamp(progress, 0, 100));
  };
  olCube_->OnProgressStop = [this](olap::Cube&, olap::ProgressType, int32_t) {
    LoadProgress.Hide();
  };
}

// ---------------------------------------------------------------------------------------
// Initialising, pages and the modified flag

void FormZVadeVavo::Init() {
  // The settings are loaded before the file name and the read-only mode are asked for. With an
  // empty file name OpenFile returns at once and the window starts without a document.
  designer_->LoadSettings();
  OpenFile(designer_->FileName());
  ApplyReadOnlyMode();
  // This has to follow OpenFile, because opening a schema marks the document as modified. A
  // freshly initialised window must not ask to save.
  SetModifyToFalse();
  PanelFileExplorer.Hide();
  ActionManagerUpdate();
}

// This only greys out the commands. The open and save methods test the read-only mode again
// themselves, since they can also be reached by other ways than the ribbon. Uploading needs a
// server connection as well as write access.
void FormZVadeVavo::ApplyReadOnlyMode() {
  const bool readOnly = designer_->ReadOnlyMode();
  ActionOpenFileDialog.SetEnabled(!readOnly);
  ActionSave.SetEnabled(!readOnly);
  ActionUploadToServer.SetEnabled(designer_->ConnectedToServer() && !readOnly);
}

void FormZVadeVavo::SetModifyToFalse() {
  designer_->SetModified(false);
}

// The common last step of the commands that change the slice, called after the grid has been
// invalidated. It marks the document as modified, except while OpenCube is loading, and brings the
// status bar and filter buttons up to date. The chart is redrawn only while its page is in front,
// since ActionShowChartPageExecute redraws it whenever the page is shown.
void FormZVadeVavo::SliceGridChanged() {
  if (designer_ && gridEnabled_) designer_->SetModified(true);
  UpdateStatus();
  RefreshPageFields();
  if (PageControlCube.IsActivePage(TabSheetChart)) {
    FollowSliceLayoutInChart();
    olChart_->RefreshData();
    RedrawChart();
  }
}

// The four page actions act like radio buttons: comparing addresses checks the one passed in and
// clears the other three. The page and the action must therefore be passed as a matching pair.
void FormZVadeVavo::ShowPage(ui::Container& page, ui::Action& action) {
  for (ui::Action* a :
       {&ActionShowCubePage, &ActionShowChartPage, &ActionShowDataPage, &ActionShowExportPage})
    a->SetChecked(a == &action);
  PageControlMain.SetActivePage(TabSheetVadeVavo);
  PageControlCube.SetActivePage(page);
}

void FormZVadeVavo::ActionShowCubePageExecute() {
  ShowPage(TabSheetCube, ActionShowCubePage);
}

void FormZVadeVavo::ActionShowChartPageExecute() {
  // The page is brought to the front before the drawing, because RedrawChart takes the picture's
  // size from the chart control on it.
  ShowPage(TabSheetChart, ActionShowChartPage);
  FollowSliceLayoutInChart();
  olChart_->RefreshData();
  RedrawChart();
}

void FormZVadeVavo::ActionShowDataPageExecute() {
  ShowPage(TabSheetData, ActionShowDataPage);
}

void FormZVadeVavo::ActionShowExportPageExecute() {
  ShowPage(TabSheetExport, ActionShowExportPage);
}

// This reads the action's check mark and does not change it, so the caller has to set the mark
// first, as the ribbon's handler does.
void FormZVadeVavo::ActionChart3DExecute() {
  olChart_->Template().View3D = ActionChart3D.Checked();
  olChart_->RefreshData();
  RedrawChart();
}

void FormZVadeVavo::FollowSliceLayoutInChart() {
  // Once OpenChart has loaded a template, the chart keeps that template's axes and field counts,
  // and changes to the slice's layout no longer reach them.
  if (chartFromTemplate_) return;
  // A group of bars per row, a series per column.
  olap::ChartParam& p = olChart_->Template().Param;
  // With two row fields and one column field, this gives categories over two fields and series
  // over one.
  p.CategoriesAxis = olap::AxisRegion::ar_RowAxis;
  p.CategoriesFieldCount = olSlice_->YAxisContainer().Fields().Count();
  p.SeriesAxis = olap::AxisRegion::ar_ColAxis;
  p.SeriesFieldCount = olSlice_->XAxisContainer().Fields().Count();
}

void FormZVadeVavo::RedrawChart() {
  // Each side is checked separately, since a control that has not been laid out may have next to
  // no size. A control 640 wide and 20 high is drawn at 640 by 500.
  const int width = olChart.Width() > 50 ? olChart.Width() : 800;
  const int height = olChart.Height() > 50 ? olChart.Height() : 500;
  platform::graphics::ImageCanvas canvas(width, height);
  olChart_->Draw(canvas, core::Rect{0, 0, width, height});
  olChart.SetPicture(canvas.ToBitmap());
}

void FormZVadeVavo::UpdateStatus() {
  double sum = 0;
  int64_t count = 0;
  // Both values are filled in by the call. Selected values of 2.5 and 4 show "Sum: 6.5    Count:
  // 2", and a count of zero clears the text.
  olSliceGrid.View().SelectionSum(sum, count);
  SliceGridStatusBar.SetSimpleText(count > 0 ? u"Sum: " + ZvvNumberText(sum) + u"    Count: " +
                                                   core::IntToStr(static_cast<int32_t>(count))
                                             : String());
}

void FormZVadeVavo::ActionManagerUpdate() {
  ActionShowHideFileExplorerPanel.SetChecked(PanelFileExplorer.Visible());
}

// ---------------------------------------------------------------------------------------
// Opening

void FormZVadeVavo::OpenFile(const String& name) {
  // Unsaved changes are not asked about here, so the callers do that first: the open dialog and
  // the file explorer both call CheckDocumentClosing before this. The name goes on untrimmed, and
  // each opener trims it for itself.
  if (name.empty() || designer_->ShowFileOpenElsewhere(name)) return;
  const String ext = ZvvLowerExtension(core::Trim(name));
  if (ext == kCubeExt)
    OpenCube(name);
  else if (ext == kSchemaExt)
    OpenSchema(name);
  else if (ext == kChartExt)
    OpenChart(name);
  else if (ext == kWorkbookExt)
    OpenWorkbook(name);
  else
    ui::ShowMessage(kExtensionNotSupported);
}

void FormZVadeVavo::RenewSpreadSheet() {
  // The adapter was built on a sheet of the old workbook, so the view and the adapter are let go
  // before CreateNew replaces that sheet.
  qeSheetGrid.SetAdapter(nullptr);
  sheetAdapter_.reset();
  qeSpreadSheet_->CreateNew();
  BindSheet();
}

// To be called after each change of the workbook's contents, because the adapter holds a reference
// to one particular sheet. When the active sheet is not a table the grid is left without an
// adapter. The adapter is dropped again here so that the method also works by itself.
void FormZVadeVavo::BindSheet() {
  qeSheetGrid.SetAdapter(nullptr);
  sheetAdapter_.reset();
  if (sheet::SpreadSheetTableView* table = qeSpreadSheet_->ActiveSheetAsTable()) {
    sheetAdapter_ = std::make_unique<sheet::SheetGridAdapter>(*table);
    qeSheetGrid.SetAdapter(sheetAdapter_.get());
  }
  qeSheetGrid.Invalidate();
}

// Loads a cube as the window's document. The controls are refreshed whether the load works or not,
// so they show what the cube and slice now hold and not what was there before. Only a successful
// load reaches the designer, and a name without the cube extension does nothing.
void FormZVadeVavo::OpenCube(const String& fileName) {
  const String name = ZvvNameWithExt(fileName, kCubeExt);
  if (name.empty()) return;
  ActionShowCubePageExecute();
  // While this is false, BeforeOpen does not redirect the load to the current file, and slice
  // changes caused by the load do not mark the document as modified.
  gridEnabled_ = false;
  olSliceGrid.SetEnabled(false);
  olCube_->SetActive(false);
  qeSheetGrid.SetAdapter(nullptr);
  sheetAdapter_.reset();
  // The table on the export page came from the previous contents. It is emptied here, after its
  // adapter has gone, and RenewSpreadSheet gives the page a new workbook after the load.
  qeSpreadSheet_->ClearAll();
  const bool loaded = olCube_->LoadFromFile(name);
  // The window is usable again whether or not the load worked.
  gridEnabled_ = true;
  olSliceGrid.SetEnabled(true);
  olSliceGrid.Invalidate();
  RefreshFieldList();
  RefreshPageFields();
  cubeGridAdapter_->SetCube(olCube_.get());
  olCubeGrid.Invalidate();
  olChart_->RefreshData();
  RedrawChart();
  RenewSpreadSheet();
  UpdateStatus();
  if (!loaded) {
    // The reader's own reason is shown when there is one. The general message with the file name
    // is for a load that failed without giving any.
    const String reason = olCube_->CubeFileError();
    ui::ShowMessage(reason.empty() ? u"The cube could not be loaded from \"" + name + u"\"."
                                   : reason);
    return;
  }
  olCube_->SetCubeFile(name);
  designer_->DoFileAfterLoad(name);
}

void FormZVadeVavo::OpenSchema(const String& fileName) {
  const String name = ZvvNameWithExt(fileName, kSchemaExt);
  if (name.empty()) return;
  ActionShowCubePageExecute();
  try {
    core::FileStream file(name, core::FileMode::OpenRead);
    olSlice_->LoadSchema(file);
  } catch (const std::exception& e) {
    olSliceGrid.Invalidate();
    ui::ShowMessage(shell::HostErrorText(e));
    return;
  }
  olSliceGrid.Invalidate();
  RefreshFieldList();
  RefreshPageFields();
  // A schema changes the slice but does not become the document: the designer keeps its file name,
  // and the change counts as an unsaved edit of it.
  designer_->SetModified(true);
  UpdateStatus();
  RedrawChart();
}

void FormZVadeVavo::OpenChart(const String& fileName) {
  const String name = ZvvNameWithExt(fileName, kChartExt);
  if (name.empty()) return;
  ActionShowChartPageExecute();
  try {
    // The flag is set only when the load reports success. After a false result or an exception it
    // keeps its earlier value, so a chart that followed the slice goes on following it.
    if (olChart_->Template().LoadFromFile(name)) chartFromTemplate_ = true;
  } catch (const std::exception& e) {
    ui::ShowMessage(shell::HostErrorText(e));
  }
  // The template may carry its own 3D setting, so the check mark is taken from it and not the
  // other way round.
  ActionChart3D.SetChecked(olChart_->Template().View3D);
  olChart_->RefreshData();
  RedrawChart();
}

void FormZVadeVavo::OpenWorkbook(const String& fileName) {
  const String name = ZvvNameWithExt(fileName, kWorkbookExt);
  if (name.empty()) return;
  ActionShowExportPageExecute();
  qeSheetGrid.SetAdapter(nullptr);
  sheetAdapter_.reset();
  try {
    qeSpreadSheet_->LoadFromFile(name);
  } catch (const std::exception& e) {
    // A failed load is replaced by a new workbook, so that BindSheet below has something to show
    // and no half-read contents stay behind.
    qeSpreadSheet_->CreateNew();
    ui::ShowMessage(shell::HostErrorText(e));
  }
  BindSheet();
}

void FormZVadeVavo::ActionOpenFileDialogExecute() {
  // The question about unsaved changes comes before the file dialog, so refusing it means no file
  // has to be picked for nothing.
  if (designer_->ReadOnlyMode() || !designer_->CheckDocumentClosing()) return;
  OpenDialog.Filter =
      u"All files (*.*)|*.*|Cube files (*.mdc)|*.mdc|Schema files (*.mds)|*.mds|Chart files "
      u"(*.mdt)|*.mdt|Excel files (*.xlsx)|*.xlsx";
  // The index counts from 1, so 2 is the second pair of the filter, the cube files.
  OpenDialog.FilterIndex = 2;
  String name;
  if (ui::ExecuteOpenDialog(OpenDialog, name)) OpenFile(name);
}

// ---------------------------------------------------------------------------------------
// Saving and exporting

void FormZVadeVavo::PrepareSaveDialog() {
  SaveDialog.DefaultExt = kCubeExt;
  SaveDialog.Filter = u"Cube files (*.mdc)|*.mdc";
  SaveDialog.FilterIndex = 1;
  SaveDialog.FileName = designer_->ProposedFileName();
}

// True means that the document was written. ActionUploadToServerExecute and the designer's save
// procedure rely on this result. A document without a file name goes through the Save as dialog,
// and cancelling it gives false.
bool FormZVadeVavo::ActionSaveExecute() {
  if (designer_->ReadOnlyMode()) return false;
  if (!designer_->FileName().empty()) return SaveCube(designer_->FileName());
  return ActionSaveAsExecute();
}

bool FormZVadeVavo::ActionSaveAsExecute() {
  if (designer_->ReadOnlyMode()) return false;
  PrepareSaveDialog();
  String name;
  if (!ui::ExecuteSaveDialog(SaveDialog, name)) return false;
  return SaveCube(name);
}

bool FormZVadeVavo::SaveCube(const String& name) {
  // A refusal here ends the save before any write is tried. The designer hears of the save only
  // after the write has succeeded, so a failed one does not pass as saved.
  if (!designer_->MayWriteFile(name)) return false;
  if (!shell::HostSaveFile(name, [this](const String& file) { olCube_->SaveToFile(file); }))
    return false;
  designer_->DoFileAfterSave(name);
  return true;
}

// This writes a copy: unlike SaveCube it does not call DoFileAfterSave, so the document keeps its
// file name and its modified state.
void FormZVadeVavo::ActionExportExecute() {
  if (!CubeOpenOrSaySo(u"Export", true)) return;
  PrepareSaveDialog();
  shell::HostExportCopy(SaveDialog, [this](const String& name) { olCube_->SaveToFile(name); });
}

void FormZVadeVavo::ActionRefreshExecute() {
  // The current file is loaded again through OpenCube, which skips the BeforeOpen question, so the
  // confirmation here is the one the user gets. OpenCube does nothing when the document has no
  // .mdc file name.
  if (shell::HostConfirmRefresh()) OpenCube(designer_->FileName());
}

void FormZVadeVavo::ActionUploadToServerExecute() {
  // Only a document that was saved just now is uploaded. A cancelled or failed save stops the
  // command.
  if (ActionSaveExecute()) designer_->DoFileUploadToServer();
}

void FormZVadeVavo::ActionExportCubeToTableExecute() {
  ActionShowExportPageExecute();
  // A filter of this command only, outside the registry: no dialog, progress or opening,
  // the workbook written into memory and read back by the spreadsheet's XLS reader.
  olap::BIFFExport xls{olap::CustomExportFilter::NoRegister{}};
  xls.ShowDialog = false;
  xls.ShowProgress = false;
  xls.OpenAfterExport = false;
  core::MemoryStream stream;
  xls.Stream = &stream;
  qeSheetGrid.SetAdapter(nullptr);
  sheetAdapter_.reset();
  try {
    olap::SliceGridExport(&xls, *olSlice_, gridAdapter_->Styles(), 96);
    // The export leaves the stream positioned after what it has written. Without going back to the
    // start the reader would find nothing to read.
    stream.SetPosition(0);
    const sheet::SpreadSheetCustomFormat* format = nullptr;
    // The name serves only to look up the format for its extension. The data comes from the memory
    // stream, and no file of this name is opened.
    if (!sheet::SpreadSheetFormatsRepository::Instance().Find(u"table.xls", format))
      throw core::Exception(u"The spreadsheet cannot read XLS workbooks.");
    qeSpreadSheet_->ClearAll();
    qeSpreadSheet_->LoadFromStream(stream, format);
  } catch (const std::exception& e) {
    // Whichever step failed, the page gets an empty new workbook, since the old one may already
    // have been cleared. BindSheet then attaches to it.
    qeSpreadSheet_->CreateNew();
    ui::ShowMessage(shell::HostErrorText(e));
  }
  BindSheet();
}

// ---------------------------------------------------------------------------------------
// The slice grid's tool bar, context menu and detail records

void FormZVadeVavo::GridOpenCube() {
  // Unlike OpenCube, this leaves gridEnabled_ set, so the BeforeOpen handler runs: it asks about
  // unsaved changes and may put the current file in place of the one picked.
  OpenDialog.Filter = u"Cube files (*.mdc)|*.mdc";
  OpenDialog.FilterIndex = 1;
  String name;
  if (!ui::ExecuteOpenDialog(OpenDialog, name)) return;
  // The grid opens the cube itself; the cube's before-open guard may open the current
  // file instead.
  olCube_->LoadFromFile(name);
  // AfterOpen has already given the designer the file that was really opened, so the name is taken
  // from there and not from the dialog.
  if (olCube_->Active()) olCube_->SetCubeFile(designer_->FileName());
  olSliceGrid.Invalidate();
  RefreshFieldList();
  RefreshPageFields();
  cubeGridAdapter_->SetCube(olCube_.get());
  olCubeGrid.Invalidate();
  olChart_->RefreshData();
  RedrawChart();
}

// Asks for a file of the grid's own kind and opens it.
void FormZVadeVavo::GridOpenFile(const char16_t* filter,
                                 void (FormZVadeVavo::*open)(const String&)) {
  OpenDialog.Filter = filter;
  OpenDialog.FilterIndex = 1;
  String name;
  // The opener is called through a member pointer and checks the extension itself, so a picked
  // file of another kind has no effect.
  if (ui::ExecuteOpenDialog(OpenDialog, name)) (this->*open)(name);
}

// Asks where to save a file of the grid's own kind and writes it there; a failed write says
// so and why.
void FormZVadeVavo::GridSaveFile(const char16_t* ext, const char16_t* filter,
                                 const char16_t* defaultName,
                                 const std::function<void(const String&)>& save) {
  // A local request is used, so the schema and chart saves leave the extension and file name of
  // SaveDialog, which belongs to the cube, as they were.
  ui::SaveDialogRequest dialog;
  dialog.DefaultExt = ext;
  dialog.Filter = filter;
  dialog.FileName = defaultName;
  String name;
  if (ui::ExecuteSaveDialog(dialog, name)) shell::HostSaveFile(name, save);
}

void FormZVadeVavo::GridOpenSchema() {
  GridOpenFile(u"Schema files (*.mds)|*.mds", &FormZVadeVavo::OpenSchema);
}

void FormZVadeVavo::GridSaveSchema() {
  GridSaveFile(kSchemaExt, u"Schema files (*.mds)|*.mds", u"Schema", [this](const String& name) {
    // The schema is first built whole in memory. If that throws, the existing file has not been
    // touched, because the write starts only with the finished data.
    core::MemoryStream stream;
    olSlice_->SaveToStream(stream, olap::ItemsForStoreWithSlice{});
    core::WriteFileAtomic(name, stream.Data());
  });
}

void FormZVadeVavo::GridOpenChart() {
  GridOpenFile(u"Chart files (*.mdt)|*.mdt", &FormZVadeVavo::OpenChart);
}

void FormZVadeVavo::GridSaveChart() {
  GridSaveFile(kChartExt, u"Chart files (*.mdt)|*.mdt", u"Chart",
               [this](const String& name) { olChart_->Template().SaveToFile(name); });
}

void FormZVadeVavo::GridExport(olap::CustomExportFilter& filter) {
  // Errors end here as a message, so they do not escape from the menu handler that started the
  // export.
  try {
    olap::SliceGridExport(&filter, *olSlice_, gridAdapter_->Styles(), 96);
  } catch (const std::exception& e) {
    ui::ShowMessage(shell::HostErrorText(e));
  }
}

void FormZVadeVavo::CubeGridExportTo(olap::CustomExportFilter& filter) {
  try {
    cubeGridAdapter_->Export(&filter);
  } catch (const std::exception& e) {
    ui::ShowMessage(shell::HostErrorText(e));
  }
}

void FormZVadeVavo::BuildGridPopupMenu() {
  // Assigning the new menu destroys the previous one together with its handlers.
  GridPopupMenu = std::make_unique<ui::PopupMenu>();
  GridPopupMenu->AddItem(u"Copy", [this] { olSliceGrid.CopyToClipboard(); });
  // The active cell is copied into the handler, so the command works on the cell that was active
  // when the menu was built, even if the selection moves later.
  const int32_t row = olSliceGrid.View().ActiveRow();
  const int32_t column = olSliceGrid.View().ActiveColumn();
  GridPopupMenu->AddItem(u"Show Detail Records",
                         [this, column, row] { ShowDetailRecords(column, row); });
  // Every level of an axis expanded or collapsed at once.
  for (bool columns : {false, true}) {
    // The reference is to the slice's own container and not to something local to the loop, so the
    // handlers below can still use it after this method has returned. An axis without levels gets
    // no items.
    olap::AxisContainer& axis = columns ? olSlice_->XAxisContainer() : olSlice_->YAxisContainer();
    if (axis.LevelCount() <= 0) continue;
    const String what = columns ? u"Columns" : u"Rows";
    for (bool expand : {true, false})
      GridPopupMenu->AddItem((expand ? u"Expand All " : u"Collapse All ") + what,
                             [this, &axis, expand] {
                               for (int32_t level = 0; level < axis.LevelCount(); ++level)
                                 axis.SetExpandedLevel(level, expand);
                               olSliceGrid.Invalidate();
                               SliceGridChanged();
                             });
  }
  GridPopupMenu->AddSeparator();
  GridPopupMenu->AddItem(u"Filter...", [this] { FilterContextField(); });
  GridPopupMenu->AddItem(u"Top N...", [this] { TopNContextField(); });
  GridPopupMenu->AddItem(u"Highlight...", [this] { HighlightActiveMeasure(); });
  GridPopupMenu->AddItem(u"Calculated Measure...", [this] { AddCalculatedMeasure(); });
  GridPopupMenu->AddItem(u"Measure Settings...", [this] { ActiveMeasureSettings(); });
  GridPopupMenu->AddSeparator();
  // The toggles name what they would do.
  GridPopupMenu->AddItem(totalsShown_ ? u"Hide Totals" : u"Show Totals",
                         [this] { ToggleTotals(); });
  const bool tree = olSlice_->YAxisContainer().GetAxisType() == olap::AxisType::at_Tree;
  GridPopupMenu->AddItem(tree ? u"Grid Layout" : u"Tree Layout", [this] { ToggleTreeLayout(); });
  const bool byTotals =
      olSlice_->YAxisContainer().DefaultTypeSort() == olap::TypeSortAxis::md_tsa_ByTotalValue;
  GridPopupMenu->AddItem(byTotals ? u"Sort by Captions" : u"Sort by Totals",
                         [this] { ToggleSortByTotals(); });
  GridPopupMenu->AddItem(u"Sort Rows by This Column", [this] { SortBySelected(true); });
  GridPopupMenu->AddItem(u"Sort Columns by This Row", [this] { SortBySelected(false); });
  if (contextLevel_ >= 0) {
    GridPopupMenu->AddItem(u"Expand Level", [this] { ExpandContextLevel(true); });
    GridPopupMenu->AddItem(u"Collapse Level", [this] { ExpandContextLevel(false); });
  }
  GridPopupMenu->AddSeparator();
  GridPopupMenu->AddItem(u"Export to table", [this] { ActionExportCubeToTableExecute(); });
}

namespace {

// The axis field of the context: the level the menu opened on, else the rows' first
// field, else the columns' first.
olap::AxisField* ZvvContextField(SliceGridAdapter& adapter, olap::Slice& slice, bool columnAxis,
                                 int32_t level) {
  // A level for which the adapter returns no field falls through to the default, the same as no
  // level at all.
  if (level >= 0)
    if (olap::AxisField* f = adapter.LevelAxisField(columnAxis, level)) return f;
  for (olap::AxisContainer* axis : {&slice.YAxisContainer(), &slice.XAxisContainer()})
    if (axis->Fields().Count() > 0) return axis->Fields().GetItem(0);
  return nullptr;
}

}  // namespace

void FormZVadeVavo::FilterContextField() {
  // The field comes from the context stored when the menu was opened, so the command filters the
  // header that was clicked. When the dialog reports no change, nothing is repainted and the
  // document is not marked as modified.
  olap::AxisField* field =
      ZvvContextField(*gridAdapter_, *olSlice_, contextColumnAxis_, contextLevel_);
  if (!field || !field->GetSliceField()) return;
  FormSliceFilter dialog(*field->GetSliceField());
  if (!dialog.Execute()) return;
  olSliceGrid.Invalidate();
  SliceGridChanged();
}

void FormZVadeVavo::TopNContextField() {
  olap::AxisField* field =
      ZvvContextField(*gridAdapter_, *olSlice_, contextColumnAxis_, contextLevel_);
  // Top N ranks by the values of a measure, so without one the dialog is not opened.
  if (!field || olSlice_->MeasuresContainer().Count() == 0) return;
  FormTopN dialog(*olSlice_, *field);
  if (!dialog.Execute()) return;
  olSliceGrid.Invalidate();
  SliceGridChanged();
}

namespace {

// The measure of the active cell, or the first measure when the cell names none: with three
// measures an index of -1 or 3 gives measure 0. Null comes back when the slice has no measures,
// and callers must test for it.
olap::MeasureField* ZvvActiveMeasure(olap::Slice& slice, const ui::SliceGridView& view) {
  olap::MeasuresContainer& measures = slice.MeasuresContainer();
  if (measures.Count() == 0) return nullptr;
  const olap::MeasureCell cell = slice.GetMeasureCell(view.ActiveColumn(), view.ActiveRow());
  const int32_t index =
      cell.MeasureIndex >= 0 && cell.MeasureIndex < measures.Count() ? cell.MeasureIndex : 0;
  return measures.GetMeasure(index);
}

}  // namespace

// Runs `edit` (a dialog over the measure of the active cell) and shows the slice again
// when it changed the measure.
void FormZVadeVavo::EditActiveMeasure(const std::function<bool(olap::MeasureField&)>& edit) {
  olap::MeasureField* measure = ZvvActiveMeasure(*olSlice_, olSliceGrid.View());
  if (!measure || !edit(*measure)) return;
  olSliceGrid.Invalidate();
  SliceGridChanged();
}

void FormZVadeVavo::HighlightActiveMeasure() {
  EditActiveMeasure([](olap::MeasureField& measure) {
    FormHighlight dialog(measure);
    return dialog.Execute();
  });
}

void FormZVadeVavo::AddCalculatedMeasure() {
  FormCalculatedMeasure dialog(*olSlice_);
  // An error keeps the dialog open with the error shown, until it succeeds or is left.
  for (int tries = 0; tries < 100; ++tries) {
    if (dialog.Execute()) break;
    // Only an OK with an error text goes round again. Any other result means the user left the
    // dialog, and an OK without a text has nothing to correct. If the tries run out, the test of
    // AddedIndex below ends the command.
    if (dialog.GetModalResult() != ui::ModalResult::OK || dialog.ErrorLabel.CaptionText().empty())
      return;
  }
  if (dialog.AddedIndex() < 0) return;
  // When the measures lie on neither axis, they are moved to the columns, so that the slice has a
  // place to show the new one. If they already lie on an axis, the user's layout stays.
  if (!olSlice_->XAxisContainer().MeasuresOnAxis() && !olSlice_->YAxisContainer().MeasuresOnAxis())
    olSlice_->MeasuresContainer().MoveToContainer(&olSlice_->XAxisContainer());
  olSliceGrid.Invalidate();
  SliceGridChanged();
}

void FormZVadeVavo::ActiveMeasureSettings() {
  EditActiveMeasure([](olap::MeasureField& measure) {
    FormMeasureSettings dialog(measure);
    return dialog.Execute();
  });
}

void FormZVadeVavo::ToggleTotals() {
  // The flag belongs to the window and is flipped first: from shown it becomes false, and both
  // axes get oltp_Hide. BuildGridPopupMenu reads the same flag for its caption.
  totalsShown_ = !totalsShown_;
  const olap::TotalPosition position =
      totalsShown_ ? olap::TotalPosition::oltp_After : olap::TotalPosition::oltp_Hide;
  // Both axes are changed inside one update, so the slice is not rebuilt between the two settings.
  // Each BeginUpdate needs its EndUpdate.
  olSlice_->BeginUpdate();
  olSlice_->XAxisContainer().SetTotalPosition(position);
  olSlice_->YAxisContainer().SetTotalPosition(position);
  olSlice_->EndUpdate();
  olSliceGrid.Invalidate();
  SliceGridChanged();
}

void FormZVadeVavo::ToggleTreeLayout() {
  // Only the rows axis changes its layout, and the menu's caption is taken from the same axis. Any
  // type other than the tree switches to the tree.
  olap::AxisContainer& rows = olSlice_->YAxisContainer();
  rows.SetAxisType(rows.GetAxisType() == olap::AxisType::at_Tree ? olap::AxisType::at_Standard
                                                                 : olap::AxisType::at_Tree);
  olSliceGrid.Invalidate();
  SliceGridChanged();
}

void FormZVadeVavo::ToggleSortByTotals() {
  olap::AxisContainer& rows = olSlice_->YAxisContainer();
  // Any sort order other than by totals switches to totals. After "Sort Rows by This Column", for
  // example, the first use gives totals and the second gives captions.
  rows.SetDefaultTypeSort(rows.DefaultTypeSort() == olap::TypeSortAxis::md_tsa_ByTotalValue
                              ? olap::TypeSortAxis::md_tsa_ByAxisValue
                              : olap::TypeSortAxis::md_tsa_ByTotalValue);
  olSliceGrid.Invalidate();
  SliceGridChanged();
}

// The rows are sorted by the active column when the argument is true, and the columns by the
// active row when it is false. Both use the one active cell, which is handed to the slice with its
// measure.
void FormZVadeVavo::SortBySelected(bool rows) {
  const ui::SliceGridView& view = olSliceGrid.View();
  const olap::MeasureCell cell = olSlice_->GetMeasureCell(view.ActiveColumn(), view.ActiveRow());
  // The selected position is set before the sort type, because sorting by selection refers to it.
  // A cell without a measure has a negative index, which is raised to 0, the first measure.
  olSlice_->InternalSetSelectedVis(std::max(cell.MeasureIndex, 0), view.ActiveColumn(),
                                   view.ActiveRow());
  olap::AxisContainer& axis = rows ? olSlice_->YAxisContainer() : olSlice_->XAxisContainer();
  axis.SetDefaultTypeSort(olap::TypeSortAxis::md_tsa_BySelected);
  olSliceGrid.Invalidate();
  SliceGridChanged();
}

void FormZVadeVavo::ExpandContextLevel(bool expand) {
  olap::AxisContainer& axis =
      contextColumnAxis_ ? olSlice_->XAxisContainer() : olSlice_->YAxisContainer();
  // The level was stored when the menu opened, so it is checked against the axis as it is now. The
  // measures level is left out below, since only field levels are expanded here.
  if (contextLevel_ < 0 || contextLevel_ >= axis.VisibleLevelCount()) return;
  const olap::AxisLevelInfo info = axis.GetVisibleLevelInfo(contextLevel_);
  if (info.IsMeasure || info.Level < 0) return;
  // The absolute level counts the measures level when it lies above.
  int32_t level = info.Level;
  // With the measures at level 1, field level 0 stays 0, but field level 1 becomes 2, because the
  // measures take up level 1 in the absolute count.
  if (axis.MeasuresOnAxis() && axis.MeasuresLevel() >= 0 && level >= axis.MeasuresLevel()) ++level;
  axis.SetExpandedLevel(level, expand);
  olSliceGrid.Invalidate();
  SliceGridChanged();
}

void FormZVadeVavo::RefreshPageFields() {
  // The buttons are made afresh after each change of the slice, so the index captured by each one
  // matches the field's current position in the filter area.
  PageFieldButtons.clear();
  olap::PageContainer& page = olSlice_->PageContainer();
  for (int32_t i = 0; i < page.Fields().Count(); ++i) {
    olap::AxisField* f = page.Fields().GetItem(i);
    olap::SliceField* field = f ? f->GetSliceField() : nullptr;
    if (!field) continue;
    // A field that hides any of its values says so.
    bool filtered = false;
    // An active filter may still show every value, so the values themselves are checked. The loop
    // stops at the first hidden one: if the third of five is hidden, it ends after v = 2.
    if (field->UVFilterActive())
      for (int32_t v = 0; v < field->UVCount() && !filtered; ++v)
        filtered = !field->GetUVFilterOf(v);
    auto button =
        std::make_unique<ui::Button>(field->Caption() + (filtered ? u" (filtered)" : u""));
    button->SetParent(PageFieldsBar, ui::Align::Left);
    button->SetWidth(130);
    button->OnClick = [this, i] {
      PageFieldMenu = std::make_unique<ui::PopupMenu>();
      // The position of each caption is the command number in PageFieldCommand: 0 filters, 1 and 2
      // add the field to rows or columns, 3 removes it. The two must stay in step.
      const char16_t* const commands[] = {u"Filter...", u"To Rows", u"To Columns", u"Remove"};
      for (int c = 0; c < 4; ++c)
        PageFieldMenu->AddItem(commands[c], [this, i, c] { PageFieldCommand(i, c); });
      PageFieldMenu->PopupAtCursor();
    };
    PageFieldButtons.push_back(std::move(button));
  }
}

bool FormZVadeVavo::PageFieldCommand(int32_t index, int command) {
  olap::PageContainer& page = olSlice_->PageContainer();
  // The index comes from a button made earlier, so it is checked again before use. False means
  // that nothing changed; on true the grid and the buttons have been refreshed already.
  if (index < 0 || index >= page.Fields().Count()) return false;
  olap::AxisField* f = page.Fields().GetItem(index);
  olap::SliceField* field = f ? f->GetSliceField() : nullptr;
  if (!field) return false;
  bool changed = false;
  switch (command) {
    // The braces are needed because the case declares a dialog object, and C++ does not allow a
    // jump to the later cases past its initialisation.
    case 0: {
      FormSliceFilter dialog(*field);
      changed = dialog.Execute();
      break;
    }
    case 1:
      changed = olSlice_->YAxisContainer().AddFieldToRegion(field, -1, u"", u"", false);
      break;
    case 2:
      changed = olSlice_->XAxisContainer().AddFieldToRegion(field, -1, u"", u"", false);
      break;
    case 3:
      page.DeleteSliceField(field);
      changed = true;
      break;
    default:
      break;
  }
  if (!changed) return false;
  olSliceGrid.Invalidate();
  SliceGridChanged();
  return true;
}

void FormZVadeVavo::RefreshFieldList() {
  FieldList.Clear();
  for (int32_t i = 0; i < olSlice_->SliceFieldCount(); ++i)
    if (olap::SliceField* f = olSlice_->GetSliceField(i)) FieldList.AddItem(f->Caption());
}

bool FormZVadeVavo::FilterListedField(int index) {
  // The index is taken straight from the list's selection, so a value outside the slice's fields
  // means there is nothing to filter and gives false.
  if (index < 0 || index >= olSlice_->SliceFieldCount()) return false;
  olap::SliceField* field = olSlice_->GetSliceField(index);
  if (!field) return false;
  FormSliceFilter dialog(*field);
  if (!dialog.Execute()) return false;
  olSliceGrid.Invalidate();
  SliceGridChanged();
  return true;
}

// Adds a field to one of the four areas, counted as in the field panel's buttons. True means that
// the field was taken and the slice refreshed. A refused field, a wrong index or an unknown area
// changes nothing and does not mark the document as modified.
bool FormZVadeVavo::AddListedField(int index, int area) {
  if (index < 0 || index >= olSlice_->SliceFieldCount()) return false;
  olap::SliceField* field = olSlice_->GetSliceField(index);
  if (!field) return false;
  bool added = false;
  switch (area) {
    case 0:
      added = olSlice_->YAxisContainer().AddFieldToRegion(field, -1, u"", u"", false);
      break;
    case 1:
      added = olSlice_->XAxisContainer().AddFieldToRegion(field, -1, u"", u"", false);
      break;
    case 2:
      added = olSlice_->PageContainer().AddFieldToRegion(field, -1, u"", u"", false);
      break;
    case 3:
      // A measure goes through the grid adapter and not through an axis container, but its result
      // is used in the same way as in the other cases.
      added = gridAdapter_->AddMeasure(field);
      break;
    default:
      break;
  }
  if (!added) return false;
  olSliceGrid.Invalidate();
  SliceGridChanged();
  return true;
}

void FormZVadeVavo::ShowDetailRecords(int32_t column, int32_t row) {
  const int32_t count = olSlice_->GetDetailRecordsCount(column, row);
  // A double click on a cell with no records behind it shows nothing at all.
  if (count <= 0) return;
  // The cube records behind the cell, the first hundred by number.
  String text = core::IntToStr(count) + u" records:";
  // The slice counts records from 0 and the message from 1. With 250 records the text gives the
  // full count, then the numbers of the first hundred, then " ...".
  for (int32_t i = 0; i < count && i < 100; ++i)
    text += u" " + core::IntToStr(olSlice_->GetDetailRecords(column, row, i) + 1);
  if (count > 100) text += u" ...";
  ui::ShowMessage(text);
}

// ---------------------------------------------------------------------------------------
// The file explorer

void FormZVadeVavo::ActionShowHideFileExplorerPanelExecute() {
  // The panel is switched before CreateFileExplorer is called, because that method returns at once
  // while the panel is hidden.
  PanelFileExplorer.SetVisible(!PanelFileExplorer.Visible());
  CreateFileExplorer();
  ActionManagerUpdate();
}

void FormZVadeVavo::CreateFileExplorer() {
  // The explorer is made when the panel is first shown and then kept, so hiding and showing the
  // panel again does not build a second one.
  if (fileExplorer_ || !PanelFileExplorer.Visible()) return;
  fileExplorer_ = std::make_unique<shell::FileExplorerForm>();
  fileExplorer_->SetBorderless(true);
  fileExplorer_->EmbedIn(&PanelFileExplorer);
  fileExplorer_->SetReadOnly(true);
  fileExplorer_->SetFileExplorerStyle(shell::FileExplorerStyle::fesTopBottom);
  fileExplorer_->FileExplorerDoOpenFileHandler = [this](const String& file) {
    // OpenFile does not ask about unsaved changes, so the question is put here. If the user keeps
    // the document, the chosen file is not opened.
    if (designer_->CheckDocumentClosing()) OpenFile(file);
  };
  fileExplorer_->AddFilterAllFiles();
  // The filters use the same extension constants as OpenFile, so each kind offered here is one
  // that it can open.
  fileExplorer_->AddFilterToComboBox(u"Cube Files (.mdc)", kCubeExt);
  fileExplorer_->AddFilterToComboBox(u"Schema Files (.mds)", kSchemaExt);
  fileExplorer_->AddFilterToComboBox(u"Chart Files (.mdt)", kChartExt);
  fileExplorer_->AddFilterToComboBox(u"Excel Files (.xlsx)", kWorkbookExt);
  fileExplorer_->Init();
  fileExplorer_->ShowWindow();
}

}  // namespace qv::apps::cube
