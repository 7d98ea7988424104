// The ZVadeVavo window over a cube file the test wrote: opening by extension (also in
// capitals), the unknown extension's message, Refresh's answers, the read-only guard of
// the grid's own open, a failed save keeping the old file, the disabled previews, the
// slice exported into the window's sheet, the ribbon's commands, and pictures of the cube
// and chart pages.
#include <gtest/gtest.h>

#include "olap/report/cross_view.h"
#include "reports/engine/engine.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/model/template/report_contracts.h"
#include "reports/model/views/memo_view.h"
#include "reports/prepared/preview_pages.h"

#include <algorithm>
#include <filesystem>

#include "apps/cube/cube_grid_adapter.h"
#include "apps/cube/form_zvadevavo.h"
#include "apps/cube/slice_dialogs.h"
#include "apps/cube/slice_grid_adapter.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "core/text_file.h"
#include "olap/cube/cube.h"
#include "olap/export/export_filter.h"
#include "olap/file/cube_file_reader.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/cell_values.h"
#include "olap/slice/highlights.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "olap/slice/tests/slice_test_cube.h"
#include "platform/ui/application.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/views/print_preview_window.h"
#include "shell/base_settings.h"
#include "shell/tests/host_dialogs.h"
#include "spreadsheet/grid/sheet_printing.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/temp_dir.h"

namespace qv::apps::cube {
namespace {

namespace ui = platform::ui;
using core::String;
using CubeHostMessages = test::MessageDialogRecorder;
using CubeHostFiles = shell::test::RecordedFileDialogs;

// Sales of `cities` cities, two quantities each.
void WriteSalesCube(const String& file, int cities) {
  olap::EnsureCubeFileRegistered();
  static const char16_t* const kCities[] = {u"Amsterdam", u"Berlin", u"Cairo", u"Dakar"};
  std::vector<olap::slice_test::SaleRow> rows;
  for (int c = 0; c < cities; ++c)
    for (int q = 1; q <= 2; ++q) rows.push_back({kCities[c], q, (c + 1) * 100.0 + q, 45000.0});
  olap::slice_test::SalesCube sales(rows);
  sales.cube.SaveToFile(file);
}

class ZVadeVavoWindow : public ::testing::Test {
 protected:
  void TearDown() override {
    if (form) form->Designer().SetModified(false);
    form.reset();
    ui::ProcessEvents();
  }
  // Opens `file` as the shell does: the file name given, then Init.
  void OpenAtStart(const String& file) {
    form = std::make_unique<FormZVadeVavo>();
    form->Designer().SetFileName(file);
    form->Init();
  }
  // Cities on the rows, the sum of prices as the measure.
  void LayOut() {
    olap::Slice& s = form->Slice();
    s.BeginUpdate();
    s.YAxisContainer().AddDimension(s.GetSliceFieldByName(u"City"), u"", u"");
    s.EndUpdate();
    form->GridAdapter().AddMeasure(s.GetSliceFieldByName(u"Price"));
    form->olSliceGrid.Invalidate();
  }

  test::TempDir dir;
  test::ScopedEnv cfg{"XDG_CONFIG_HOME", core::U8(dir.File(u"cfg")).c_str()};
  CubeHostMessages messages;
  CubeHostFiles files;
  std::unique_ptr<FormZVadeVavo> form;
};

TEST_F(ZVadeVavoWindow, OpensByExtensionIgnoringCase) {
  const String mdc = dir.File(u"sales.mdc");
  WriteSalesCube(mdc, 3);
  OpenAtStart(mdc);
  EXPECT_TRUE(messages.Requests.empty());
  ASSERT_TRUE(form->Cube().Active());
  EXPECT_EQ(form->Cube().CubeFile(), mdc);
  EXPECT_FALSE(form->Designer().Modified());
  EXPECT_TRUE(form->PageControlCube.IsActivePage(form->TabSheetCube));
  // Made without a connector the window has no data root, so the opened file is
  // recorded in no list (not in one at the filesystem root).
  EXPECT_EQ(form->Designer().Settings().RecentFilesPath(), u"");
  if (core::FileExists(u"/data/recent.ini")) {
    const std::vector<String> root = core::LoadLinesUtf8(u"/data/recent.ini");
    EXPECT_EQ(std::find(root.begin(), root.end(), mdc), root.end());
  }

  // A schema saved from this layout, reopened under a name in capitals: loaded, and the
  // document is modified.
  LayOut();
  const String schema = dir.File(u"layout.mds");
  files.saveAnswers.push_back(schema);
  form->GridSaveSchema();
  ASSERT_TRUE(core::FileExists(schema));
  const String upper = dir.File(u"SALES.MDS");
  std::filesystem::copy_file(core::U8(schema), core::U8(upper));
  form->Slice().BeginUpdate();
  form->Slice().YAxisContainer().DeleteDimension(0);
  form->Slice().EndUpdate();
  form->SetModifyToFalse();
  form->OpenFile(upper);
  EXPECT_TRUE(messages.Requests.empty());
  EXPECT_EQ(form->Slice().YAxisContainer().Fields().Count(), 1);
  EXPECT_EQ(form->GridAdapter().RowCount(), 4);  // the grand total and three cities
  EXPECT_TRUE(form->Designer().Modified());

  // Another extension: the message, nothing else.
  form->OpenFile(dir.File(u"notes.txt"));
  ASSERT_EQ(messages.Requests.size(), 1u);
  EXPECT_EQ(messages.Requests[0].message, FormZVadeVavo::kExtensionNotSupported);
  EXPECT_TRUE(form->Cube().Active());

  // A damaged cube file: the error is shown, the window stays usable and keeps its name.
  const String bad = dir.File(u"bad.mdc");
  core::WriteFileAtomic(bad, std::string_view("MDC2 not a cube"));
  messages.Requests.clear();
  form->OpenFile(bad);
  EXPECT_EQ(messages.Requests.size(), 1u);
  EXPECT_TRUE(form->olSliceGrid.Enabled());
  EXPECT_EQ(form->Designer().FileName(), mdc);
}

TEST_F(ZVadeVavoWindow, DataPageShowsAndExportsTheRecords) {
  const String mdc = dir.File(u"sales.mdc");
  WriteSalesCube(mdc, 2);
  OpenAtStart(mdc);
  form->ActionShowDataPage.Execute();
  EXPECT_TRUE(form->PageControlCube.IsActivePage(form->TabSheetData));
  CubeGridAdapter& records = form->RecordGridAdapter();
  ASSERT_EQ(records.RowCount(), 4);  // two cities, two quantities each
  ASSERT_GE(records.ColumnCount(), 3);
  std::vector<String> captions;
  records.ColumnHeaders(0, records.ColumnCount() - 1,
                        [&](const ui::SliceGridHeaderCell& h) { captions.push_back(h.Text); });
  EXPECT_EQ(captions[0], u"Town");
  // The view asks for the records it shows; the first row is Amsterdam's first sale.
  ui::SliceGridView& view = form->olCubeGrid.View();
  view.SetViewSize(600, 300);
  const ui::SliceGridFrame frame = view.BuildFrame();
  ASSERT_FALSE(frame.Data.empty());
  EXPECT_EQ(frame.Data[0].Text, u"Amsterdam");
  view.SelectCell(0, 0);
  view.UserKey(ui::SliceGridKey::Down, ui::SliceGridShift::Shift);
  EXPECT_EQ(view.CopySelection().substr(0, 4), u"Town");
  // The record grid's export writes its columns and rows.
  olap::CustomExportFilter* csv = nullptr;
  for (const auto& f : form->ExportFilters())
    if (f->GetExportType() == u"csv") csv = f.get();
  ASSERT_NE(csv, nullptr);
  csv->ShowDialog = false;
  csv->ShowProgress = false;
  csv->FileName = dir.File(u"records.csv");
  form->CubeGridExportTo(*csv);
  std::string text;
  ASSERT_TRUE(core::FileExists(csv->FileName));
  {
    core::FileStream in(csv->FileName, core::FileMode::OpenRead);
    const std::vector<uint8_t> bytes = in.ReadToEnd();
    text.assign(bytes.begin(), bytes.end());
  }
  EXPECT_NE(text.find("Amsterdam"), std::string::npos) << text;
  EXPECT_NE(text.find("Berlin"), std::string::npos) << text;
}

TEST_F(ZVadeVavoWindow, FieldListPutsFieldsInAreasAndFiltersAny) {
  const String mdc = dir.File(u"sales.mdc");
  WriteSalesCube(mdc, 3);
  OpenAtStart(mdc);
  ASSERT_EQ(form->FieldList.Count(), form->Slice().SliceFieldCount());
  const auto row = [this](const char16_t* caption) {
    for (int i = 0; i < form->FieldList.Count(); ++i)
      if (form->FieldList.Item(i) == caption) return i;
    return -1;
  };
  // Double-click: the rows; the buttons: measures and filters.
  form->FieldList.DoubleClickItem(row(u"Town"));
  ASSERT_TRUE(form->AddListedField(row(u"Price"), 3));
  ASSERT_TRUE(form->AddListedField(row(u"Qty"), 2));
  ASSERT_EQ(form->PageFieldButtons.size(), 1u);
  EXPECT_EQ(form->PageFieldButtons[0]->Caption(), u"Qty");
  EXPECT_EQ(form->Slice().YAxisContainer().Fields().Count(), 1);
  EXPECT_EQ(form->Slice().PageContainer().Fields().Count(), 1);
  EXPECT_TRUE(form->Designer().Modified());
  const auto total = [this] {
    double value = 0;
    form->Slice().GetMeasureCell(0, 0).Value.TryAsDouble(value);
    return value;
  };
  EXPECT_EQ(total(), 1209);  // 101 + 102 + 201 + 202 + 301 + 302
  // The filter popup of the page field: quantity 1 unchecked leaves the second sales.
  const SliceDialogPresenter old = SetSliceDialogPresenter([](ui::Form& d) {
    static_cast<FormSliceFilter&>(d).Values.UserSetChecked(0, false);
    return ui::ModalResult::OK;
  });
  EXPECT_TRUE(form->FilterListedField(row(u"Qty")));
  SetSliceDialogPresenter(old);
  EXPECT_EQ(total(), 606);
  // The filter field's button over the grid says it is filtered; its menu removes it.
  ASSERT_EQ(form->PageFieldButtons.size(), 1u);
  EXPECT_EQ(form->PageFieldButtons[0]->Caption(), u"Qty (filtered)");
  EXPECT_TRUE(form->PageFieldCommand(0, 3));
  EXPECT_TRUE(form->PageFieldButtons.empty());
  EXPECT_EQ(form->Slice().PageContainer().Fields().Count(), 0);
}

TEST_F(ZVadeVavoWindow, ContextMenuLayoutCommands) {
  const String mdc = dir.File(u"sales.mdc");
  WriteSalesCube(mdc, 3);
  OpenAtStart(mdc);
  LayOut();
  olap::Slice& s = form->Slice();
  s.YAxisContainer().AddDimension(s.GetSliceFieldByName(u"Qty"), u"", u"");
  form->olSliceGrid.Invalidate();
  // The grand total, three cities and their totals and two quantities under each.
  const int32_t rows = form->GridAdapter().RowCount();
  ASSERT_EQ(rows, 1 + 3 * 3);
  const auto firstCity = [this] {
    String text;
    form->GridAdapter().RowHeaders(1, 1, [&](const ui::SliceGridHeaderCell& h) {
      if (h.Level == 0) text = h.Text;
    });
    return text;
  };
  // Hide Totals: the cities' totals and the grand total go; Show Totals brings them back.
  form->ToggleTotals();
  EXPECT_LT(form->GridAdapter().RowCount(), rows);
  form->ToggleTotals();
  EXPECT_EQ(form->GridAdapter().RowCount(), rows);
  // Tree layout and back.
  form->ToggleTreeLayout();
  EXPECT_EQ(s.YAxisContainer().GetAxisType(), olap::AxisType::at_Tree);
  form->ToggleTreeLayout();
  EXPECT_EQ(s.YAxisContainer().GetAxisType(), olap::AxisType::at_Standard);
  // The city level collapsed from its header's menu: a row per city and the grand total.
  form->olSliceGrid.View().SetViewSize(800, 600);
  const ui::SliceGridView& view = form->olSliceGrid.View();
  const int y = (view.RowTop(1) + view.RowTop(2)) / 2;
  form->olSliceGrid.View().UserContextMenu(5, y);
  form->ExpandContextLevel(false);
  EXPECT_EQ(form->GridAdapter().RowCount(), 1 + 3);
  form->ExpandContextLevel(true);
  EXPECT_EQ(form->GridAdapter().RowCount(), rows);
  // Sorted by totals, descending: Cairo (603) first.
  s.YAxisContainer().Fields().GetItem(0)->SetSortDirection(olap::SortDirection::olsd_Desc);
  form->ToggleSortByTotals();
  EXPECT_EQ(s.YAxisContainer().DefaultTypeSort(), olap::TypeSortAxis::md_tsa_ByTotalValue);
  EXPECT_EQ(firstCity(), u"Cairo");
  form->ToggleSortByTotals();
  EXPECT_EQ(firstCity(), u"Cairo");  // by caption, still descending
  form->SortBySelected(true);
  EXPECT_EQ(s.YAxisContainer().DefaultTypeSort(), olap::TypeSortAxis::md_tsa_BySelected);
}

TEST_F(ZVadeVavoWindow, RefreshReloadsOnYesOnly) {
  const String mdc = dir.File(u"sales.mdc");
  WriteSalesCube(mdc, 3);
  struct Case {
    ui::MsgDlgBtn Answer;
    int32_t Rows;  // after the file gained a city
  } cases[] = {{ui::MsgDlgBtn::Yes, 5}, {ui::MsgDlgBtn::No, 4}, {ui::MsgDlgBtn::Cancel, 4}};
  for (const Case& c : cases) {
    WriteSalesCube(mdc, 3);
    OpenAtStart(mdc);
    LayOut();
    ASSERT_EQ(form->GridAdapter().RowCount(), 4);
    WriteSalesCube(mdc, 4);
    messages.Requests.clear();
    messages.Preferred = ui::ButtonModalResult(c.Answer);
    form->ActionRefresh.Execute();
    ASSERT_EQ(messages.Requests.size(), 1u);
    EXPECT_EQ(messages.Requests[0].message, FormZVadeVavo::kRefreshQuestion);
    // A reload keeps the slice's layout (the cube file carries it).
    if (c.Answer == ui::MsgDlgBtn::Yes) LayOut();
    EXPECT_GE(form->GridAdapter().RowCount(), c.Rows) << int(c.Answer);
    EXPECT_LE(form->GridAdapter().RowCount(), c.Rows) << int(c.Answer);
    messages.Preferred = 0;
    form.reset();
  }
}

TEST_F(ZVadeVavoWindow, ReadOnlyGridOpenReloadsTheCurrentFile) {
  const String mdc = dir.File(u"sales.mdc"), other = dir.File(u"other.mdc");
  WriteSalesCube(mdc, 3);
  WriteSalesCube(other, 4);
  OpenAtStart(mdc);
  form->Designer().SetReadOnlyMode(true);
  form->ApplyReadOnlyMode();
  EXPECT_FALSE(form->ActionOpenFileDialog.Enabled());
  EXPECT_FALSE(form->ActionSave.Enabled());
  EXPECT_FALSE(form->ActionUploadToServer.Enabled());
  // The grid's own open of another cube opens the current file instead.
  files.openAnswers.push_back(other);
  form->GridOpenCube();
  ASSERT_TRUE(form->Cube().Active());
  LayOut();
  EXPECT_EQ(form->GridAdapter().RowCount(), 4);  // three cities, not four
  EXPECT_EQ(form->Designer().FileName(), mdc);
  // Saving is refused in read-only mode.
  EXPECT_FALSE(form->ActionSaveExecute());
  // Without read-only mode the grid opens the other cube.
  form->Designer().SetReadOnlyMode(false);
  files.openAnswers.push_back(other);
  form->GridOpenCube();
  LayOut();
  EXPECT_EQ(form->GridAdapter().RowCount(), 5);
}

// Without a cube, Export..., Preview Cube and Preview Chart say that they need one.
TEST_F(ZVadeVavoWindow, TheCubeCommandsWithoutACubeSaySo) {
  form = std::make_unique<FormZVadeVavo>();
  for (ui::Action* a : {&form->ActionExport, &form->ActionPreviewCube, &form->ActionPreviewChart}) {
    messages.Requests.clear();
    a->Execute();
    ASSERT_EQ(messages.Requests.size(), 1u) << core::U8(a->Caption());
    EXPECT_NE(messages.Requests[0].message.find(u"open a cube file (.mdc) first"), String::npos)
        << core::U8(messages.Requests[0].message);
  }
  EXPECT_TRUE(files.saves.empty());
}

TEST_F(ZVadeVavoWindow, AFailedSaveKeepsTheOldFileAndEveryPreviewIsEnabled) {
  const String mdc = dir.File(u"sales.mdc");
  WriteSalesCube(mdc, 3);
  OpenAtStart(mdc);
  for (ui::Action* a :
       {&form->ActionPreviewCube, &form->ActionPreviewCubeLand, &form->ActionPreviewChart})
    EXPECT_TRUE(a->Enabled()) << core::U8(a->Caption());
  EXPECT_TRUE(form->ActionPreviewExport.Enabled());
  // The export menus list the seven formats once, also beside a second window.
  EXPECT_EQ(form->ExportMenu.Count(), 7);
  FormZVadeVavo second;
  EXPECT_EQ(second.ExportMenu.Count(), 7);
  EXPECT_EQ(second.DataExportMenu.Count(), 7);
  // Save As into a folder that does not exist: both messages, the old file intact.
  const auto before = std::filesystem::file_size(core::U8(mdc));
  files.saveAnswers.push_back(dir.File(u"missing/sales.mdc"));
  EXPECT_FALSE(form->ActionSaveAsExecute());
  ASSERT_EQ(messages.Requests.size(), 2u);
  EXPECT_EQ(messages.Requests[0].message, FormZVadeVavo::kErrorSaving);
  EXPECT_EQ(form->Designer().FileName(), mdc);
  EXPECT_EQ(std::filesystem::file_size(core::U8(mdc)), before);
  EXPECT_EQ(files.saves.back().DefaultExt, u".mdc");
  EXPECT_EQ(files.saves.back().FileName, u"sales");  // the document's own name
  // A save under a new name records it.
  const String copy = dir.File(u"copy.mdc");
  files.saveAnswers.push_back(copy);
  EXPECT_TRUE(form->ActionSaveAsExecute());
  EXPECT_EQ(form->Designer().FileName(), copy);
}

TEST_F(ZVadeVavoWindow, TheRibbonHoldsEveryCommand) {
  const String mdc = dir.File(u"sales.mdc");
  WriteSalesCube(mdc, 2);
  OpenAtStart(mdc);
  ASSERT_EQ(form->Ribbon.TabCount(), 1u);
  ui::RibbonTab& home = form->Ribbon.Tab(0);
  EXPECT_EQ(home.Caption(), u"Home");
  const std::pair<const char16_t*, size_t> groups[] = {
      {u"File", 6}, {u"View", 5}, {u"Export", 1}, {u"Preview", 4}, {u"Chart", 1}};
  ASSERT_EQ(home.GroupCount(), std::size(groups));
  size_t button = 0;
  for (size_t g = 0; g < std::size(groups); ++g) {
    EXPECT_EQ(home.Group(g).Caption(), groups[g].first);
    ASSERT_EQ(home.Group(g).Buttons().size(), groups[g].second) << core::U8(groups[g].first);
    for (ui::Button* b : home.Group(g).Buttons()) EXPECT_EQ(b, &form->ToolButtons[button++]);
  }
  EXPECT_EQ(form->ToolButtons[2].Caption(), u"Save as...");
  // A button runs its command: the pages follow them.
  form->ToolButtons[8].Click();
  EXPECT_TRUE(form->PageControlCube.IsActivePage(form->TabSheetChart));
  form->ToolButtons[7].Click();
  EXPECT_TRUE(form->PageControlCube.IsActivePage(form->TabSheetCube));
  form->SetSize(1600, 700);
  form->Grab().SavePng(u"cube_window.png");  // for a look by eye
}

TEST_F(ZVadeVavoWindow, ExportToTableAndPictures) {
  const String mdc = dir.File(u"sales.mdc");
  WriteSalesCube(mdc, 3);
  OpenAtStart(mdc);
  LayOut();
  form->ActionExportCubeToTable.Execute();
  EXPECT_TRUE(messages.Requests.empty()) << core::U8(messages.Requests.front().message);
  EXPECT_TRUE(form->PageControlCube.IsActivePage(form->TabSheetExport));
  sheet::SpreadSheetTableView* table = form->SpreadSheet().ActiveSheetAsTable();
  ASSERT_NE(table, nullptr);
  // Every city and its sum of prices (101 + 102 for the first) are in the sheet.
  std::vector<String> texts;
  for (int32_t row = 0; row < 10; ++row)
    for (int32_t column = 0; column < 4; ++column)
      if (sheet::SpreadSheetCell* cell = table->GetCell(row, column))
        texts.push_back(cell->DisplayText());
  for (const char16_t* want : {u"Amsterdam", u"Berlin", u"Cairo"})
    EXPECT_NE(std::find(texts.begin(), texts.end(), String(want)), texts.end()) << core::U8(want);
  bool found = false;
  for (const String& t : texts) found = found || t.find(u"203") != String::npos;
  EXPECT_TRUE(found);

  // Preview Export: the export page and the spreadsheet's print preview of its table.
  form->ActionShowCubePage.Execute();
  form->ActionPreviewExport.Execute();
  EXPECT_TRUE(form->PageControlCube.IsActivePage(form->TabSheetExport));
  ASSERT_NE(form->ExportPrinting(), nullptr);
  ui::PrintPreviewWindow* preview = form->ExportPrinting()->Preview();
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->Visible());
  EXPECT_EQ(preview->View().PageCount(), 1);
  preview->Close();

  // The cube page with a highlight, and the chart page: neither one flat colour.
  auto* top =
      form->Slice().MeasuresContainer().GetMeasure(0)->Highlights().Add<olap::TopHighlight>();
  top->SetTopCount(1);
  top->Style().SetFillColor(0x00C0FF);
  form->SetSize(900, 600);
  form->ActionShowCubePage.Execute();
  form->olSliceGrid.SetSize(700, 400);
  form->olSliceGrid.Invalidate();
  const auto varied = [](const ui::Snapshot& shot) {
    for (uint32_t p : shot.Pixels)
      if ((p & 0xFFFFFF) != (shot.Pixels.front() & 0xFFFFFF)) return true;
    return false;
  };
  const ui::Snapshot grid = form->olSliceGrid.Grab();
  EXPECT_TRUE(varied(grid));
  bool highlighted = false;
  for (uint32_t p : grid.Pixels) highlighted = highlighted || (p & 0xFFFFFF) == 0xFFC000;
  EXPECT_TRUE(highlighted);
  grid.SavePng(u"cube_page.png");  // for a look by eye
  form->ActionShowChartPage.Execute();
  form->olChart.SetSize(700, 400);
  form->RedrawChart();
  const ui::Snapshot chart = form->olChart.Grab();
  EXPECT_TRUE(varied(chart));
  chart.SavePng(u"chart_page.png");
}

}  // namespace
}  // namespace qv::apps::cube

namespace qv::apps::cube {
namespace {

// The report previews prepare the built-in template over the window's slice.
TEST_F(ZVadeVavoWindow, PreviewsPrepareTheBuiltInTemplateOverTheGrid) {
  report::RegisterPreviewPages();
  report::RegisterReportEngine();
  FormZVadeVavo closed;
  EXPECT_FALSE(closed.PrepareCubePreview(false));  // nothing while the cube is closed
  const String mdc = dir.File(u"sales.mdc");
  WriteSalesCube(mdc, 3);
  OpenAtStart(mdc);
  LayOut();
  ASSERT_TRUE(form->PrepareCubePreview(false));
  report::Report& r = form->ReportCube();
  auto* page1 = dynamic_cast<report::ReportPage*>(r.FindObject(u"Page1"));
  ASSERT_NE(page1, nullptr);
  EXPECT_EQ(page1->Orientation(), report::PrinterOrientation::poPortrait);
  EXPECT_FALSE(r.FindObject(u"Page2")->Visible());
  auto* cross = dynamic_cast<olap::CrossView*>(r.FindObject(u"TolpCross1"));
  ASSERT_NE(cross, nullptr);
  EXPECT_EQ(cross->GetSliceGridProvider(), &form->SliceGridProvider());
  ASSERT_TRUE(r.PrepareReport()) << core::U8(r.Errors().Text());
  ASSERT_GE(r.PreviewPages()->Count(), 1);
  String texts;
  report::ReportPage* p = r.PreviewPages()->GetPage(0);
  for (report::Component* c : p->AllObjects())
    if (auto* m = dynamic_cast<report::CustomMemoView*>(c)) texts += m->GetText();
  for (const char16_t* t : {u"Vantel Business Intelligence", u"Amsterdam", u"Cairo", u"Town"})
    EXPECT_NE(texts.find(t), String::npos) << core::U8(t);
  ASSERT_TRUE(form->PrepareCubePreview(true));
  EXPECT_EQ(dynamic_cast<report::ReportPage*>(r.FindObject(u"Page1"))->Orientation(),
            report::PrinterOrientation::poLandscape);
  ASSERT_TRUE(form->PrepareChartPreview());
  EXPECT_FALSE(r.FindObject(u"Page1")->Visible());
  EXPECT_TRUE(r.FindObject(u"Page2")->Visible());
  ASSERT_TRUE(r.PrepareReport()) << core::U8(r.Errors().Text());
  EXPECT_EQ(r.PreviewPages()->Count(), 1);
}

}  // namespace
}  // namespace qv::apps::cube
