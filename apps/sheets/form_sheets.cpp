// The Sheets host window.
#include "apps/sheets/form_sheets.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>

#include "apps/sheets/format_cells_dialog.h"
#include "core/exception.h"
#include "core/file_utils.h"
#include "platform/crypto/office_crypto_container.h"
#include "platform/fonts/font_metrics.h"
#include "platform/ui/ribbon_table.h"
#include "platform/ui/services/application_services.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/services/progress_window.h"
#include "shell/base_settings.h"
#include "shell/host_dropped_content.h"
#include "shell/host_window.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/xlsx/xlsx_format.h"
#include "spreadsheet/grid/sheet_grid_adapter.h"
#include "spreadsheet/grid/sheet_printing.h"
#include "spreadsheet/model/background_calculation.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/defined_names.h"
#include "spreadsheet/model/formats_repository.h"
#include "spreadsheet/model/history.h"
#include "spreadsheet/model/protection.h"
#include "spreadsheet/model/selection.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/table_view_sorting.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/model/workbook_options.h"
#include "spreadsheet/values/cell_references.h"
#include "spreadsheet/values/spreadsheet_resources.h"

namespace qv::apps::sheets {

namespace ui = platform::ui;
using core::String;
using core::StringView;

namespace {

// The dot is part of the text, since the constant is compared with a format's GetExt() and
// appended as it stands to a name typed without an extension.
constexpr char16_t kFormSheetsExt[] = u".xlsx";
// The open dialog's: every type the workbook reads, starting on all of them.
constexpr char16_t kFormSheetsOpenFilter[] =
    u"XLSX files | *.xlsx|XLS files | *.xls|ODS files | *.ods|CSV | *.csv|"
    u"All supported files | *.xlsx;*.xls;*.ods;*.csv";
// Filter entries count from 1 and each takes a caption and a pattern, so 5 is the "All supported
// files" pair above. A type added before that pair moves it, and this number has to follow.
constexpr int kFormSheetsOpenAllIndex = 5;
// The layout may bring a larger stored factor back to this one.
constexpr int32_t kFormSheetsMaxLayoutZoom = 500;

// An application exception keeps its text as a String, which is returned as it is; any other
// standard exception offers only the narrow what(), which has to be converted.
String FormSheetsErrorText(const std::exception& error) {
  if (auto* own = dynamic_cast<const core::Exception*>(&error)) return own->Message();
  return core::U16(error.what());
}

// Why a file did not open, in the user's words: a file no reader recognises is damaged or of
// another kind.
String FormSheetsOpenFailureReason(const std::exception& error) {
  const String text = FormSheetsErrorText(error);
  // The failure is recognised by its message and not by its type, so the comparison takes the text
  // from the same resource key. A reader that words this failure differently falls through to its
  // own message.
  if (text == sheet::SpreadSheetText(u"sqeSpreadSheetUnsupportedDocumentFormat"))
    return u"It is damaged or is not a workbook that Sheets reads (XLSX, XLS, ODS or CSV).";
  return text;
}

// The selection widened by the columns on either side that hold data in its rows, as far as
// they touch it: the columns of the table the selected cells lie in. A single cell is left
// as it is.
sheet::Area FormSheetsSortRegion(sheet::SpreadSheetTableView& table, const sheet::Area& selected) {
  // One cell says nothing about which rows the user means, so sorting it never leads to the
  // question about the neighbouring columns.
  if (selected.Left == selected.Right && selected.Top == selected.Bottom) return selected;
  const sheet::Area used = table.Dimensions();
  // The rows are cut to the used area, so a whole selected column costs only the rows that exist:
  // with data in rows 0 to 9, a selection from row 2 to the last row is scanned from 2 to 9. A
  // selection entirely below the data gives top > bottom, the loop does not run, and the area
  // stays as selected.
  const int32_t top = std::max(selected.Top, used.Top);
  const int32_t bottom = std::min(selected.Bottom, used.Bottom);
  const auto holdsData = [&](int32_t column) {
    for (int32_t row = top; row <= bottom; ++row)
      if (const sheet::SpreadSheetCell* cell = table.GetCell(row, column))
        if (!cell->IsEmpty()) return true;
    return false;
  };
  // The area grows one column at a time and stops at the first column without data in these rows.
  // With column 1 selected and data in columns 0, 2 and 4, Left goes to 0 and Right to 2; column 3
  // is empty, so column 4 is not reached. The left side ends at column 0, the right side at the
  // last used column.
  sheet::Area area = selected;
  while (area.Left > 0 && holdsData(area.Left - 1)) --area.Left;
  while (area.Right < used.Right && holdsData(area.Right + 1)) ++area.Right;
  return area;
}

String FormSheetsZoomCaption(int percent) {
  // The longest int takes 11 characters, and with the space, the percent sign and the closing zero
  // that makes 14, so 16 are enough. The width of 3 pads shorter numbers: 75 gives " 75 %" and 100
  // gives "100 %".
  char text[16];
  std::snprintf(text, sizeof text, "%3d %%", percent);
  return core::U16(text);
}

// A number as the status bar shows it: a whole number in full, else ten significant
// digits without trailing zeros.
String FormSheetsNumberText(double value) {
  char text[40];
  // Below 1e15 a double holds whole numbers exactly, so they can be printed digit by digit:
  // 1234567 stays "1234567". 1e15 itself takes the other branch and gives "1e+15", and
  // 1234567.891234 gives "1234567.891". The limit also keeps the text within the buffer.
  if (value == std::trunc(value) && std::fabs(value) < 1e15)
    std::snprintf(text, sizeof text, "%.0f", value);
  else
    std::snprintf(text, sizeof text, "%.10g", value);
  return core::U16(text);
}

String FormSheetsCellName(int32_t column, int32_t row) {
  // The row index counts from 0 and the name from 1, so row index 4 is shown as 5.
  return sheet::SpreadSheetColumnReferences::NameByIndex(column, false) + core::IntToStr(row + 1);
}

}  // namespace

// The order of the steps matters. The controls are built while designer_ is still null, which
// Editable and ActionManagerUpdate test for; the designer and the printing need the finished
// workbook; and the workbook's events are wired before the first CreateNew. Init comes last
// because it uses the designer, the grid and the actions together.
FormSheets::FormSheets() : spreadSheet_(std::make_unique<sheet::CustomSpreadSheet>()) {
  // The grid measures its rows once shown: the fonts' configuration loads meanwhile.
  platform::fonts::PrepareFontMetrics();
  // The formats have to be in the repository before Init, which may load a file at once, and
  // before saving, which looks up the format by file name.
  sheet::RegisterSpreadSheetFormats();
  // The window's creation: a maximised window (the ribbon form's glass effect has no
  // counterpart here) around the grid.
  SetCaption(kCaption);
  SetSize(1200, 800);
  BuildWindow();
  SetState(ui::WindowState::Maximized);

  designer_ = std::make_unique<SheetsFormDesigner>(this, spreadSheet_.get());
  // The designer runs the document's life through these procedures: it asks the window to load, to
  // save and to forget changes. ActionSaveExecute also goes through FormProcedureSave, so the
  // button and the designer save in the same way.
  shell::BaseSourceFormData& data = designer_->FormData();
  data.FormDefaultCaption = kCaption;
  data.FormProcedureInit = [this] { Init(); };
  data.FormProcedureSave = [this] { return SaveCurrent(); };
  data.FormProcedureSetModifyToFalse = [this] { SetModifyToFalse(); };
  printing_ = std::make_unique<sheet::SheetPrinting>(*spreadSheet_);
  printing_->Title = kApplicationName;
  // Page setup is stored with the workbook, so changing it counts as an edit. The page breaks
  // depend on it and are worked out again, but only while they are shown.
  printing_->OnPageSetupChanged = [this] {
    spreadSheet_->SetModified(true);
    if (adapter_ && pageBreakView_) adapter_->RefreshPageBreaks();
    grid_.Invalidate();
  };
  WireActions();
  WireWorkbook();
  // The query can keep the window open, for instance when the user cancels the question about
  // unsaved changes; the designer's work after closing belongs to OnClose, once the close has been
  // agreed.
  OnCloseQuery = [this] { return designer_->CheckDocumentClosing(); };
  OnClose = [this](ui::CloseAction& action) {
    designer_->DoFormAfterClose();
    action = ui::CloseAction::Free;
  };
  // LoadFile returns at once for an empty name, so a window opened without a file shows the
  // workbook created here. It is bound before Init, which then only replaces it when there is a
  // file to load.
  spreadSheet_->CreateNew();
  BindActiveSheet();
  Init();
  Ribbon.SetActiveTab(0);
  RibbonBackstageView.SetActiveSheetIndex(0);
}

// Everything that points at the workbook goes before the workbook: the printing, the grid's
// adapter and the designer. With designer_ gone, a late history event finds ActionManagerUpdate
// returning at once.
FormSheets::~FormSheets() {
  printing_.reset();
  UnbindSheet();
  designer_.reset();
  // The workbook's handlers point into the window.
  spreadSheet_->OnActiveSheetChanged = nullptr;
  spreadSheet_->OnDataChanged = nullptr;
  spreadSheet_->OnLayoutChanged = nullptr;
  spreadSheet_->OnHistoryChanged = nullptr;
  spreadSheet_->OnProgress = nullptr;
  spreadSheet_->CalculationRunner = nullptr;
  spreadSheet_.reset();
}

sheet::SpreadSheetTableView* FormSheets::ActiveTable() const {
  // The result is null when the active sheet is not a table, so a caller has to test it before
  // use.
  return spreadSheet_->ActiveSheetAsTable();
}

// ---------------------------------------------------------------------------------------
// Building the window

void FormSheets::BuildWindow() {
  Views.SetParent(*this, ui::Align::Client);
  Views.AddPage(WorkPage);
  Views.AddPage(BackstagePage);
  Views.SetActivePage(WorkPage);

  Ribbon.SetParent(WorkPage, ui::Align::Top);
  Ribbon.SetHeight(128);
  Ribbon.ApplicationButton().OnClick = [this] { ShowBackstage(true); };

  FormulaBar.SetParent(WorkPage, ui::Align::Top);
  FormulaBar.SetHeight(28);
  FormulaBar.SetPadding(2);
  FormulaBar.SetSpacing(4);
  NameBox.SetParent(FormulaBar, ui::Align::Left);
  NameBox.SetWidth(96);
  NameBox.SetHint(u"Name Box");
  NameBox.OnReturn = [this] {
    // The focus goes back to the grid whether or not the reference was found, and a failed one
    // leaves the selection as it was.
    if (!GoToReference(core::Trim(NameBox.Text()))) ui::ShowMessage(u"Reference is not valid.");
    grid_.SetFocus();
  };
  FormulaEdit.SetParent(FormulaBar, ui::Align::Client);
  FormulaEdit.SetHint(u"Formula Bar");
  FormulaEdit.OnReturn = [this] {
    // A refused entry keeps the focus in the formula bar, so the user can correct the text instead
    // of losing it.
    if (CommitFormulaBar()) grid_.SetFocus();
  };
  DroppedContentBar.SetParent(WorkPage, ui::Align::Top);
  CalculationBar.SetParent(WorkPage, ui::Align::Top);
  CalculationBar.Hide();

  StatusBar.SetParent(WorkPage, ui::Align::Bottom);
  ZoomTrackBar.SetParent(StatusBar, ui::Align::Right);
  ZoomTrackBar.SetWidth(160);
  ZoomTrackBar.SetRange(sheet::SpreadSheetTableViewOptions::kMinZoomFactor,
                        sheet::SpreadSheetTableViewOptions::kMaxZoomFactor);
  // The position is set before OnChange is attached, so building the window does not set the zoom
  // of a sheet that is not there yet.
  ZoomTrackBar.SetPosition(100);
  ZoomTrackBar.OnChange = [this] {
    const int position = ZoomTrackBar.Position();
    SetZoomFactor(position);
    ZoomButton.SetCaption(FormSheetsZoomCaption(position));
  };
  FileProgress.SetParent(StatusBar, ui::Align::Right);
  FileProgress.SetWidth(160);
  FileProgress.SetRange(0, 100);
  FileProgress.Hide();
  ZoomButton.SetParent(StatusBar, ui::Align::Right);
  ZoomButton.SetWidth(56);
  ZoomButton.SetFlat(true);
  ZoomButton.SetCaption(FormSheetsZoomCaption(100));
  ZoomButton.OnClick = [this] { ZoomMenu.PopupAtCursor(); };
  using Paste = sheet::SpreadSheetClipboardPasteOption;
  // The options are bits of one byte. Joining two uint8_t values with | gives an int, which is why
  // the combined entries are cast back.
  const auto option = [](Paste o) { return uint8_t(o); };
  const std::pair<const char16_t*, uint8_t> pastes[] = {
      {u"Values", option(Paste::cpoValues)},
      {u"Formulas", uint8_t(option(Paste::cpoValues) | option(Paste::cpoFormulas))},
      {u"Formatting", uint8_t(option(Paste::cpoNumberFormatting) | option(Paste::cpoStyles))},
      {u"Comments", option(Paste::cpoComments)},
      {u"Column Widths", option(Paste::cpoColumnWidths)},
      {u"All, Skipping Blanks",
       uint8_t(sheet::kDefaultClipboardPasteOptions | option(Paste::cpoSkipBlanks))}};
  // The init-capture copies the options into the menu handler: a structured binding could not be
  // captured by its plain name before C++20, and a reference would outlive the loop.
  for (const auto& [caption, options] : pastes)
    PasteSpecialMenu.AddItem(caption, [this, options = options] { PasteSpecial(options); });
  for (int factor : kZoomFactors)
    ZoomMenu.AddItem(core::IntToStr(factor) + u" %", [this, factor] { SetZoomFactor(factor); });

  SheetTabsBar.SetParent(WorkPage, ui::Align::Bottom);
  SheetTabsBar.SetHeight(28);
  SheetTabs.SetParent(SheetTabsBar, ui::Align::Client);
  SheetTabs.OnActiveTabChanged = [this](int index) {
    // RefreshSheetTabs deletes and adds tabs under syncingTabs_; without this test the tab changes
    // it causes would switch sheets in the middle of the rebuild. The index is checked because
    // there may be no active tab.
    if (syncingTabs_ || index < 0 || index >= SheetTabs.Count()) return;
    auto* sheet = static_cast<sheet::SpreadSheetCustomView*>(SheetTabs.Tab(index).Data());
    if (sheet && sheet != spreadSheet_->ActiveSheet()) spreadSheet_->SetActiveSheet(sheet);
  };
  SheetTabs.OnButtonAddClick = [this] { InsertSheet(); };
  SheetTabs.OnStartTabDrag = [this](int, bool& allow) { allow = Editable(); };
  SheetTabs.OnEndTabDrag = [this](int index) {
    // The tab now stands at `index` among the visible sheets: the sheet goes before the
    // visible sheet after it, or to the end.
    auto* moved = static_cast<sheet::SpreadSheetCustomView*>(SheetTabs.Tab(index).Data());
    // Tab positions leave out hidden sheets, so the target is looked up in the workbook's full
    // order without the moved sheet. With sheets A, H (hidden), B and C, dropping C between A and
    // B gives index 1 and B as the tab after it; the order is A, H, B, B stands at 2, and the
    // result is A, H, C, B. Hidden sheets so keep their places among the others.
    std::vector<sheet::SpreadSheetCustomView*> order;
    for (int32_t i = 0; i < spreadSheet_->SheetCount(); ++i)
      if (spreadSheet_->Sheets(i) != moved) order.push_back(spreadSheet_->Sheets(i));
    size_t target = order.size();
    if (index + 1 < SheetTabs.Count()) {
      auto* after = static_cast<sheet::SpreadSheetCustomView*>(SheetTabs.Tab(index + 1).Data());
      target = size_t(std::find(order.begin(), order.end(), after) - order.begin());
    }
    spreadSheet_->SetSheetIndex(moved, int32_t(target));
    spreadSheet_->SetModified(true);
    // The tabs are built again from the workbook, so that they show the order it really took.
    RefreshSheetTabs();
  };

  grid_.SetParent(WorkPage, ui::Align::Client);
  SetActiveControl(&grid_);
  grid_.OnContextMenu = [this](int, int) {
    BuildGridPopupMenu();
    GridPopupMenu->PopupAtCursor();
  };

  RibbonBackstageView.SetParent(BackstagePage, ui::Align::Client);
  RibbonBackstageView.OnBack = [this] { ShowBackstage(false); };
  RibbonBackstageViewTabSheetRecent = &RibbonBackstageView.AddSheet(u"Recent");
  RecentFilesView = std::make_unique<ui::GalleryView>(RecentFiles);
  RecentFilesView->SetParent(*RibbonBackstageViewTabSheetRecent, ui::Align::Client);
  RecentFiles.OnItemClick = [this](size_t group, size_t item) { RecentFileClick(group, item); };
  RibbonBackstageViewTabSheetPrint = &RibbonBackstageView.AddSheet(u"Print");
  // The buttons are 36 high and 48 apart, which puts them at 16, 64 and 112 with a gap of 12.
  int y = 16;
  for (ui::Button* button :
       {&BackstagePrintButton, &BackstagePreviewButton, &BackstagePageSetupButton}) {
    ui::PlaceControl(*button, *RibbonBackstageViewTabSheetPrint, 24, y, 180, 36);
    y += 48;
  }
  BackstagePrintButton.OnClick = [this] {
    ShowBackstage(false);
    PrintWorkbook();
  };
  BackstagePreviewButton.OnClick = [this] {
    ShowBackstage(false);
    PrintPreview();
  };
  BackstagePageSetupButton.OnClick = [this] {
    ShowBackstage(false);
    PageSetup();
  };
}

void FormSheets::WireActions() {
  constexpr auto L = ui::RibbonItem::Large;
  constexpr auto S = ui::RibbonItem::Small;
  // The command is captured by value, because the handler is kept by the ribbon long after this
  // method has returned. The actions are updated after the command, since an edit or an undo
  // changes what can be done next.
  const auto grid = [this](ui::SheetGridCommand command) {
    return [this, command] {
      grid_.UserCommand(command);
      ActionManagerUpdate();
    };
  };
  using View = sheet::SpreadSheetTableView;
  // Both ends of an area belong to it: rows 2 to 4 are 4 - 2 + 1 = 3 rows.
  const auto rowCount = [](const sheet::Area& a) { return a.Bottom - a.Top + 1; };
  const auto columnCount = [](const sheet::Area& a) { return a.Right - a.Left + 1; };
  // Each action has its button in RibbonButtons. The sheet and sorting commands have a tab
  // of their own, so that the ribbon fits a screen 1,280 pixels wide.
  ui::Button* b = RibbonButtons;
  // The rows stand in the order of the ribbon, the button indexes do not: Paste uses b[10] and
  // comes before Cut with b[8]. A new action needs a free index of its own, and two rows with the
  // same index would share one button.
  const ui::RibbonRow rows[] = {
      {u"Home", u"File", L, &b[0], &ActionNew, u"New", u"New", nullptr,
       [this] { ActionNewExecute(); }},
      {u"Home", u"File", L, &b[1], &ActionOpen, u"Open", u"Open", nullptr,
       [this] { ActionOpenExecute(); }},
      {u"Home", u"File", L, &b[2], &ActionSave, u"Save", u"Save", nullptr,
       [this] { ActionSaveExecute(); }},
      {u"Home", u"File", L, &b[3], &ActionSaveAs, u"SaveAs", u"Save As", nullptr,
       [this] { ActionSaveAsExecute(); }},
      {u"Home", u"File", S, &b[4], &ActionUploadToServer, u"UploadToServer", u"Upload to Server",
       nullptr, [this] { ActionUploadToServerExecute(); }},
      {u"Home", u"File", S, &b[5], &ActionExportToFile, u"ExportToFile", u"Export to file", nullptr,
       [this] { ActionExportToFileExecute(); }},
      {u"Home", u"Edit", L, &b[10], &ActionPaste, u"Paste", u"Paste", nullptr,
       grid(ui::SheetGridCommand::Paste)},
      {u"Home", u"Edit", S, &b[8], &ActionCut, u"Cut", u"Cut", nullptr,
       grid(ui::SheetGridCommand::Cut)},
      {u"Home", u"Edit", S, &b[9], &ActionCopy, u"Copy", u"Copy", nullptr,
       grid(ui::SheetGridCommand::Copy)},
      {u"Home", u"Edit", S, &b[29], &ActionPasteSpecial, u"PasteSpecial", u"Paste Special", nullptr,
       [this] { PasteSpecialMenu.PopupAtCursor(); }},
      {u"Home", u"Edit", S, &b[6], &ActionUndo, u"Undo", u"Undo", nullptr,
       grid(ui::SheetGridCommand::Undo)},
      {u"Home", u"Edit", S, &b[7], &ActionRedo, u"Redo", u"Redo", nullptr,
       grid(ui::SheetGridCommand::Redo)},
      {u"Home", u"Cells", L, &b[32], &ActionFormatCells, u"FormatCells", u"Format Cells", nullptr,
       [this] { FormatCells(); }},
      {u"Home", u"Cells", S, &b[11], &ActionInsertRows, u"InsertRows", u"Insert Rows", nullptr,
       [this, rowCount] {
         // As many rows are inserted as are selected, above the first of them: with rows 2 to 4
         // selected the call is InsertRows(2, 3). The three commands for columns and for deleting
         // take their start and count in the same way.
         RunOnSelection([rowCount](View& v) {
           const sheet::Area a = v.Selection().GetArea();
           v.InsertRows(a.Top, rowCount(a));
         });
       }},
      {u"Home", u"Cells", S, &b[12], &ActionInsertColumns, u"InsertColumns", u"Insert Columns",
       nullptr,
       [this, columnCount] {
         RunOnSelection([columnCount](View& v) {
           const sheet::Area a = v.Selection().GetArea();
           v.InsertColumns(a.Left, columnCount(a));
         });
       }},
      {u"Home", u"Cells", S, &b[30], &ActionInsertCells, u"InsertCells", u"Insert Cells", nullptr,
       [this] { RunOnSelection([](View& v) { v.InsertCells(); }); }},
      {u"Home", u"Cells", S, &b[13], &ActionDeleteRows, u"DeleteRows", u"Delete Rows", nullptr,
       [this, rowCount] {
         RunOnSelection([rowCount](View& v) {
           const sheet::Area a = v.Selection().GetArea();
           v.DeleteRows(a.Top, rowCount(a));
         });
       }},
      {u"Home", u"Cells", S, &b[14], &ActionDeleteColumns, u"DeleteColumns", u"Delete Columns",
       nullptr,
       [this, columnCount] {
         RunOnSelection([columnCount](View& v) {
           const sheet::Area a = v.Selection().GetArea();
           v.DeleteColumns(a.Left, columnCount(a));
         });
       }},
      {u"Home", u"Cells", S, &b[31], &ActionDeleteCells, u"DeleteCells", u"Delete Cells", nullptr,
       [this] { RunOnSelection([](View& v) { v.DeleteCells(); }); }},
      {u"Home", u"Cells", S, &b[15], &ActionClear, u"Clear", u"Clear", nullptr,
       [this] { RunOnSelection([](View& v) { v.ClearCellValues(); }); }},
      {u"Home", u"Cells", S, &b[16], &ActionMerge, u"MergeCells", u"Merge Cells", nullptr,
       [this] { MergeOrSplitSelection(); }},
      {u"Home", u"Zoom", L, &b[22], &ActionZoom, u"Zoom", u"Zoom", nullptr,
       [this] { ZoomMenu.PopupAtCursor(); }},
      {u"Data", u"Sort and Show", S, &b[23], &ActionSortAscending, u"SortAscending",
       u"Sort Ascending", nullptr, [this] { SortSelection(sheet::SortOrder::soAscending); }},
      {u"Data", u"Sort and Show", S, &b[24], &ActionSortDescending, u"SortDescending",
       u"Sort Descending", nullptr, [this] { SortSelection(sheet::SortOrder::soDescending); }},
      {u"Data", u"Sort and Show", S, &b[25], &ActionHideRows, u"HideRows", u"Hide Rows", nullptr,
       [this] { RunOnSelection([](View& v) { v.HideSelectedRows(); }); }},
      {u"Data", u"Sort and Show", S, &b[26], &ActionShowRows, u"ShowRows", u"Show Rows", nullptr,
       [this] { RunOnSelection([](View& v) { v.UnhideSelectedRows(); }); }},
      {u"Data", u"Sort and Show", S, &b[27], &ActionHideColumns, u"HideColumns", u"Hide Columns",
       nullptr, [this] { RunOnSelection([](View& v) { v.HideSelectedColumns(); }); }},
      {u"Data", u"Sort and Show", S, &b[28], &ActionShowColumns, u"ShowColumns", u"Show Columns",
       nullptr, [this] { RunOnSelection([](View& v) { v.UnhideSelectedColumns(); }); }},
      {u"Data", u"Sheet", L, &b[17], &ActionInsertSheet, u"InsertSheet", u"Insert Sheet", nullptr,
       [this] { InsertSheet(); }},
      {u"Data", u"Sheet", S, &b[18], &ActionRenameSheet, u"RenameSheet", u"Rename Sheet", nullptr,
       [this] { RenameSheet(); }},
      {u"Data", u"Sheet", S, &b[19], &ActionDeleteSheet, u"DeleteSheet", u"Delete Sheet", nullptr,
       [this] { DeleteSheet(); }},
      {u"Data", u"Sheet", S, &b[20], &ActionHideSheet, u"HideSheet", u"Hide Sheet", nullptr,
       [this] { HideSheet(); }},
      {u"Data", u"Sheet", S, &b[21], &ActionUnhideSheet, u"UnhideSheet", u"Unhide Sheet", nullptr,
       [this] {
         // The menu is built at each click, so the workbook indexes its entries capture match the
         // sheets of that moment. With no hidden sheet it stays empty and is not shown.
         UnhideSheetMenu = std::make_unique<ui::PopupMenu>();
         for (int32_t i = 0; i < spreadSheet_->SheetCount(); ++i)
           if (!spreadSheet_->Sheets(i)->Visible())
             UnhideSheetMenu->AddItem(spreadSheet_->Sheets(i)->GetCaption(),
                                      [this, i] { UnhideSheet(i); });
         if (UnhideSheetMenu->Count() > 0) UnhideSheetMenu->PopupAtCursor();
       }},
      {u"Data", u"Sheet", S, &b[33], &ActionProtectSheet, u"ProtectSheet", u"Protect Sheet",
       nullptr, [this] { ProtectSheet(); }},
      {u"Page Layout", u"Print", L, &b[34], &ActionPrint, u"Print", u"Print", nullptr,
       [this] { PrintWorkbook(); }},
      {u"Page Layout", u"Print", S, &b[35], &ActionPrintPreview, u"Preview", u"Print Preview",
       nullptr, [this] { PrintPreview(); }},
      {u"Page Layout", u"Print", S, &b[36], &ActionPageSetup, u"PageSetup", u"Page Setup", nullptr,
       [this] { PageSetup(); }},
      {u"Page Layout", u"View", L, &b[37], &ActionPageBreakView, u"PrintLayoutView",
       u"Page Break View", nullptr, [this] { SetPageBreakView(!pageBreakView_); }},
  };
  // Stops the build when a row is added or removed without changing kActionCount, which the rest
  // of the window relies on.
  static_assert(std::size(rows) == kActionCount);
  const std::vector<ui::RibbonTab*> tabs = ui::BuildRibbon(Ribbon, rows);
  // The tabs are taken by position, in the order their names first appear in the rows: Home, Data,
  // Page Layout. A new tab placed between them moves these indexes.
  RibbonTabHome = tabs[0];
  RibbonTabData = tabs[1];
  RibbonTabPageLayout = tabs[2];
  // Index 34 is the button of the Print row above, so the two have to be changed together.
  RibbonButtons[34].SetShortcut(u"Ctrl+P");
}

void FormSheets::PrintWorkbook() {
  // The document's name changes with opening and saving, so it is handed over again before each
  // printing command instead of once at the start.
  printing_->FileName = designer_->FileName();
  printing_->Print();
}

void FormSheets::PrintPreview() {
  printing_->FileName = designer_->FileName();
  printing_->PrintPreview();
}

void FormSheets::PageSetup() {
  printing_->FileName = designer_->FileName();
  printing_->PageSetup();
}

void FormSheets::SetPageBreakView(bool on) {
  // The choice is kept even when there is no adapter to apply it to; BindActiveSheet passes it to
  // the next sheet's adapter, so the view survives a change of sheet.
  pageBreakView_ = on;
  ActionPageBreakView.SetChecked(on);
  if (adapter_) adapter_->SetShowPageBreaks(on);
  grid_.Invalidate();
}

void FormSheets::WireWorkbook() {
  // While loading_ is set the grid is unbound and the sheets are being replaced or removed. The
  // method that set the flag binds the active sheet itself once the workbook is complete.
  spreadSheet_->OnActiveSheetChanged = [this](sheet::CustomSpreadSheet*) {
    if (!loading_) BindActiveSheet();
  };
  spreadSheet_->OnDataChanged = [this](sheet::CustomSpreadSheet*) {
    if (loading_ || !adapter_) return;
    if (pageBreakView_) adapter_->RefreshPageBreaks();
    grid_.Invalidate();
    // The edited cell may be the active one or part of the selection, so the formula bar and the
    // sums are read again with every change of data.
    SelectionChanged();
  };
  spreadSheet_->OnLayoutChanged = [this](sheet::CustomSpreadSheet*) {
    if (loading_ || !adapter_) return;
    if (pageBreakView_) adapter_->RefreshPageBreaks();
    grid_.Invalidate();
    ZoomLayoutChanged();
  };
  // This one needs no loading_ test: it only reads the undo and redo counts, the sheets and the
  // designer, and not the grid's adapter.
  spreadSheet_->OnHistoryChanged = [this](sheet::CustomSpreadSheet*) { ActionManagerUpdate(); };
  spreadSheet_->CalculationRunner = [this](sheet::CustomSpreadSheet*,
                                           const std::function<void()>& calculate) {
    return RunCalculation(calculate);
  };
}

// Runs the workbook's calculation on a worker and returns true only when it ran to its end. False
// stands both for a calculation the user stopped and for one refused because the same edit was
// stopped just before.
bool FormSheets::RunCalculation(const std::function<void()>& calculate) {
  using namespace std::chrono_literals;
  // A calculation the user stopped is not taken up again by what the same edit changes
  // after it (a row fitted to its text): the next edit calculates.
  if (*calculationStopped_) return false;
  const auto started = std::chrono::steady_clock::now();
  // Once the calculation has run for half a second the window is held (the workbook is the
  // worker's: the window paints nothing of it, and the progress window, which is modal,
  // keeps its input) and the progress window shows, its Cancel stopping the calculation.
  struct Release {
    // Lifts the hold on painting when the calculation ends with an exception. On the normal way
    // the hold is lifted by hand further down and Held is already false here.
    FormSheets& Form;
    bool Held = false;
    ~Release() {
      if (Held) Form.SetPaintingHeld(false);
    }
  } release{*this};
  // Closed after the window paints again, so that what it covered is painted anew.
  std::unique_ptr<ui::ProgressWindow> progress;
  const bool finished = sheet::RunCalculationOnWorker(
      calculate,
      [&](double done) {
        // The callback answers whether to stop. A calculation of 300 ms never gets past the time
        // test, so quick edits show no window and cause no flicker; the window is created once and
        // then only moved on.
        if (!progress) {
          if (std::chrono::steady_clock::now() - started < 500ms) return false;
          SetPaintingHeld(true);
          release.Held = true;
          progress = std::make_unique<ui::ProgressWindow>();
          progress->Start(1000, u"Calculating formulas...");
        }
        // The fraction done is shown in thousandths, the range given to Start: 0.4256 becomes 426.
        progress->SetPosition(static_cast<int32_t>(std::lround(done * 1000)));
        return progress->PollStopped();
      },
      50ms);
  if (release.Held) {
    // Held is cleared first, so that the guard does not lift the same hold a second time when the
    // method returns.
    release.Held = false;
    SetPaintingHeld(false);
    progress.reset();
  }
  if (!finished) {
    *calculationStopped_ = true;
    // The posted call runs when the current edit has returned to the message queue, which is what
    // keeps the flag up for exactly the rest of that edit. It holds a weak pointer instead of the
    // window, because the window may be destroyed before the call runs; the lock then fails and
    // nothing is touched.
    ui::PostToUiThread([flag = std::weak_ptr<bool>(calculationStopped_)] {
      if (const std::shared_ptr<bool> stopped = flag.lock()) *stopped = false;
    });
  }
  // A finished calculation also takes away the notice an earlier stopped one left behind.
  if (finished)
    CalculationBar.Dismiss();
  else
    CalculationBar.ShowMessage(
        u"The calculation was stopped: the formulas it did not reach show 0 until the next "
        u"change calculates them.");
  return finished;
}

void FormSheets::BuildGridPopupMenu() {
  // The menu is made anew for each right click, because captions and enabled states are copied
  // into its items and would otherwise go stale. ActionManagerUpdate keeps the actions themselves
  // current.
  GridPopupMenu = std::make_unique<ui::PopupMenu>();
  const auto add = [this](ui::Action* a) {
    const int item = GridPopupMenu->AddItem(a->Caption(), [a] { a->Execute(); });
    GridPopupMenu->SetItemEnabled(item, a->Enabled());
    GridPopupMenu->SetItemIconName(item, a->IconName());
  };
  for (ui::Action* a : {&ActionCut, &ActionCopy, &ActionPaste}) add(a);
  if (ActionPasteSpecial.Enabled()) GridPopupMenu->AddSubMenu(u"Paste Special", PasteSpecialMenu);
  GridPopupMenu->AddSeparator();
  for (ui::Action* a :
       {&ActionInsertCells, &ActionDeleteCells, &ActionInsertRows, &ActionInsertColumns,
        &ActionDeleteRows, &ActionDeleteColumns, &ActionClear, &ActionMerge, &ActionFormatCells})
    add(a);
  GridPopupMenu->AddSeparator();
  for (ui::Action* a : {&ActionSortAscending, &ActionSortDescending}) add(a);
  GridPopupMenu->AddSeparator();
  for (ui::Action* a : {&ActionHideRows, &ActionShowRows, &ActionHideColumns, &ActionShowColumns})
    add(a);
}

// ---------------------------------------------------------------------------------------
// The active sheet in the grid

void FormSheets::UnbindSheet() {
  // The grid keeps a plain pointer to the adapter, so it has to let go before the adapter is
  // destroyed. The adapter in turn refers to the table, so this runs before a sheet is deleted or
  // the workbook is replaced.
  grid_.SetAdapter(nullptr);
  adapter_.reset();
}

// Puts the workbook's active sheet into the grid. The adapter is set up completely, with its
// handlers, before the grid gets it; then the frozen part, the selection and the zoom are taken
// over from the table. With no table the grid stays empty, and the tabs, the name box and the
// formula bar are still refreshed.
void FormSheets::BindActiveSheet() {
  UnbindSheet();
  sheet::SpreadSheetTableView* table = ActiveTable();
  if (table) {
    adapter_ = std::make_unique<SheetGridAdapter>(*table);
    // A selection that is not whole rows or columns asks which way the cells move.
    table->CellsModificationChooser = [](bool deleting, sheet::SpreadSheetCellsModification& m) {
      // The standard buttons are given other captions: Yes moves the cells sideways and No moves
      // them up or down. Cancel or a closed dialog returns false, and the chosen direction is left
      // untouched.
      const String captions[] = {deleting ? u"Shift cells left" : u"Shift cells right",
                                 deleting ? u"Shift cells up" : u"Shift cells down", u"Cancel"};
      const int answer =
          ui::MessageDlg(deleting ? u"Delete cells" : u"Insert cells", ui::MsgDlgType::Confirmation,
                         {ui::MsgDlgBtn::Yes, ui::MsgDlgBtn::No, ui::MsgDlgBtn::Cancel}, captions);
      if (answer == ui::ModalResult::Yes)
        m = sheet::SpreadSheetCellsModification::cmShiftCellsHorizontally;
      else if (answer == ui::ModalResult::No)
        m = sheet::SpreadSheetCellsModification::cmShiftCellsVertically;
      return answer == ui::ModalResult::Yes || answer == ui::ModalResult::No;
    };
    adapter_->OnSelectionChanged = [this] { SelectionChanged(); };
    adapter_->OnZoomChanged = [this] { SetZoomFactor(grid_.Zoom()); };
    adapter_->SetShowPageBreaks(pageBreakView_);
    grid_.SetAdapter(adapter_.get());
    // The table gives the index of the last frozen column and row, the grid wants how many there
    // are: index 0 means one, and -1 gives none.
    grid_.SetFrozen(table->FrozenColumn() + 1, table->FrozenRow() + 1);
    sheet::SpreadSheetTableViewSelection& s = table->Selection();
    // The table keeps its own selection, so coming back to a sheet shows the cells that were
    // selected when it was left.
    const sheet::Area area = s.GetArea();
    grid_.SelectRange({area.Left, area.Top, area.Right, area.Bottom},
                      {s.FocusedColumn(), s.FocusedRow()});
    grid_.MakeCellVisible({s.FocusedColumn(), s.FocusedRow()});
    ZoomLayoutChanged();
  }
  RefreshSheetTabs();
  SelectionChanged();
}

void FormSheets::RefreshSheetTabs() {
  // The tabs hold plain pointers to the sheets, so the whole strip is rebuilt after sheets are
  // added, deleted, moved, hidden or renamed. The flag keeps OnActiveTabChanged from acting on the
  // half-built strip.
  syncingTabs_ = true;
  while (SheetTabs.Count() > 0) SheetTabs.Delete(SheetTabs.Count() - 1);
  int active = -1;
  // Only visible sheets get a tab, so a tab's index is not the sheet's index in the workbook; the
  // pointer in the tab's data is what links the two.
  for (int32_t i = 0; i < spreadSheet_->VisibleSheetCount(); ++i) {
    sheet::SpreadSheetCustomView* sheet = spreadSheet_->VisibleSheets(i);
    ui::TabStripTab& tab = SheetTabs.Add();
    tab.SetCaption(sheet->GetCaption());
    tab.SetData(sheet);
    tab.SetHideCloseButton(true);
    if (sheet == spreadSheet_->ActiveSheet()) active = i;
  }
  if (active >= 0) SheetTabs.SetActiveTabIndex(active);
  syncingTabs_ = false;
  ActionManagerUpdate();
}

void FormSheets::ZoomLayoutChanged() {
  sheet::SpreadSheetTableView* table = ActiveTable();
  if (!table) return;
  // A stored factor of 800 becomes 500 and is written back to the table. The setting raises the
  // layout event again, and that second pass finds 500 and goes straight on to showing it.
  if (table->Options().ZoomFactor() > kFormSheetsMaxLayoutZoom)
    table->Options().SetZoomFactor(kFormSheetsMaxLayoutZoom);
  ShowZoom(table->Options().ZoomFactor());
}

void FormSheets::ShowZoom(int percent) {
  ZoomTrackBar.SetPosition(percent);
  // The caption is read from the track bar and not from the argument, so the number and the slider
  // agree.
  ZoomButton.SetCaption(FormSheetsZoomCaption(ZoomTrackBar.Position()));
  // The comparison ends a circle: a zoom made in the grid comes back through OnZoomChanged,
  // SetZoomFactor and this method, and stops here because the grid already has that value.
  if (adapter_ && grid_.Zoom() != percent) grid_.SetZoom(percent);
}

void FormSheets::SetZoomFactor(int percent) {
  sheet::SpreadSheetTableView* table = ActiveTable();
  if (!table) return;
  // The slider, the zoom menu and the grid all come through here. The factor is read back from the
  // table afterwards, because the table has the last word on the value.
  table->Options().SetZoomFactor(percent);  // the layout change shows it
  ShowZoom(table->Options().ZoomFactor());
}

void FormSheets::SelectionChanged() {
  if (!adapter_) {
    NameBox.SetText(u"");
    FormulaEdit.SetText(u"");
    StatusBar.SetSimpleText(u"");
    return;
  }
  const ui::SheetGridCell active = grid_.ActiveCell();
  NameBox.SetText(FormSheetsCellName(active.Column, active.Row));
  FormulaEdit.SetText(adapter_->EditText(active.Column, active.Row));
  UpdateStatusSums();
}

void FormSheets::UpdateStatusSums() {
  sheet::SpreadSheetTableView* table = ActiveTable();
  const ui::SheetGridSelection& selection = grid_.Selection();
  // One cell needs no sums, since the formula bar already shows what it holds.
  if (!table || (selection.Areas.size() == 1 && selection.Areas[0].IsSingleCell())) {
    StatusBar.SetSimpleText(u"");
    return;
  }
  // Only the cells the sheet holds are visited, so a whole column costs what it holds.
  double sum = 0;
  int64_t count = 0, numbers = 0;
  for (const ui::SheetGridRange& r : selection.Areas)
    table->ForEachCell(sheet::Area{r.Left, r.Top, r.Right, r.Bottom},
                       [&](sheet::SpreadSheetCell* cell) {
                         // Cells that exist but hold nothing, such as those with only a format, do
                         // not count.
                         if (cell->IsEmpty()) return;
                         ++count;
                         const sheet::SpreadSheetCellDisplayValue& v = cell->DisplayValue();
                         double d = 0;
                         // Text and other values that are not numbers add to the count only. An
                         // infinite or undefined number is left out as well, since a single one
                         // would spoil the sum and the average.
                         if (v.Value.IsNumeric() && v.Value.TryAsDouble(d) && std::isfinite(d)) {
                           sum += d;
                           ++numbers;
                         }
                       });
  // For cells holding 10, 20 and "x" the count is 3 and there are 2 numbers, which gives "Average:
  // 15    Count: 3    Sum: 30". With text alone only the count appears, so there is no division by
  // zero, and with nothing but empty cells the text is empty.
  String text;
  if (numbers > 0) text = u"Average: " + FormSheetsNumberText(sum / double(numbers)) + u"    ";
  if (count > 0) text += u"Count: " + core::IntToStr(count);
  if (numbers > 0) text += u"    Sum: " + FormSheetsNumberText(sum);
  StatusBar.SetSimpleText(text);
}

// Selects what the text names, first as a cell or area, then as a defined name. False means that
// nothing was selected: the text is neither, the name stands for something other than cells, its
// sheet is hidden, or the area lies outside the sheet.
bool FormSheets::GoToReference(StringView text) {
  if (text.empty()) return false;
  sheet::Area area;
  sheet::SpreadSheetTableView* table = ActiveTable();
  if (!sheet::TryStrToArea(text, false, area)) {
    const int32_t index = spreadSheet_->DefinedNames().IndexOf(text);
    if (index < 0) return false;
    sheet::LinkedObject* owner = nullptr;
    if (!spreadSheet_->DefinedNames().GetName(index)->IsCellReference(area, owner)) return false;
    if (auto* target = dynamic_cast<sheet::SpreadSheetTableView*>(owner)) {
      if (!target->Visible()) return false;
      // Changing the active sheet binds it to the grid through OnActiveSheetChanged, so the
      // selection further down falls on the target sheet and not on the one left.
      if (target != table) spreadSheet_->SetActiveSheet(target);
      table = target;
    }
  }
  if (!table) return false;
  // An area reaching past the sheet's edge is cut to it. One that begins past the edge then has
  // Left > Right or Top > Bottom and is refused by the next test.
  area.Right = std::min(area.Right, sheet::kMaxColumnIndex);
  area.Bottom = std::min(area.Bottom, sheet::kMaxRowIndex);
  if (area.Left < 0 || area.Top < 0 || area.Left > area.Right || area.Top > area.Bottom)
    return false;
  grid_.SelectRange({area.Left, area.Top, area.Right, area.Bottom}, {area.Left, area.Top});
  grid_.MakeCellVisible({area.Left, area.Top});
  return true;
}

bool FormSheets::CommitFormulaBar() {
  if (!adapter_ || !Editable()) return false;
  const ui::SheetGridCell active = grid_.ActiveCell();
  try {
    // There are two ways to be refused: the adapter returns false, or it throws for a text it
    // cannot take and the reason is shown. Both return false, which leaves the focus and the text
    // in the formula bar.
    if (!adapter_->SetCellText(active.Column, active.Row, FormulaEdit.Text())) return false;
  } catch (const std::exception& error) {
    ui::ShowMessage(FormSheetsErrorText(error));
    return false;
  }
  grid_.Invalidate();
  // The bar is filled from the cell again, so it shows what was stored and not what was typed.
  SelectionChanged();
  return true;
}

// The common frame of the commands that change the selected cells: it checks that editing is
// allowed, runs the command on the active table, shows what it throws and refreshes the window.
// The refresh also follows a failure, because the command may have changed some cells before it
// failed.
void FormSheets::RunOnSelection(const std::function<void(sheet::SpreadSheetTableView&)>& command) {
  sheet::SpreadSheetTableView* table = ActiveTable();
  if (!table || !adapter_ || !Editable()) return;
  // Text still being typed in a cell is entered first, so that the command works on it and does
  // not move the cell away underneath.
  if (grid_.Editing()) grid_.EndEdit(true);
  // The commands read the table's own selection, which has to match what the user sees in the
  // grid.
  adapter_->SyncSelection(grid_.Selection());
  try {
    command(*table);
  } catch (const std::exception& error) {
    ui::ShowMessage(FormSheetsErrorText(error));
  }
  grid_.Invalidate();
  SelectionChanged();
  ActionManagerUpdate();
}

void FormSheets::MergeOrSplitSelection() {
  RunOnSelection([](sheet::SpreadSheetTableView& v) {
    if (!v.CanMergeSelected()) return;
    // One button does both: a selection that is already merged is split, which loses no values and
    // needs no question.
    if (v.IsSelectionMerged()) {
      v.SplitSelected();
      return;
    }
    if (v.MergeSelectedDiscardsValues() &&
        ui::MessageDlg(u"Merging cells only keeps the upper-left value and discards other values.",
                       ui::MsgDlgType::Warning,
                       {ui::MsgDlgBtn::OK, ui::MsgDlgBtn::Cancel}) != ui::ModalResult::OK)
      return;
    v.MergeSelected();
  });
}

void FormSheets::SortSelection(sheet::SortOrder order) {
  RunOnSelection([this, order](sheet::SpreadSheetTableView& v) {
    const sheet::Area selected = v.Selection().GetArea();
    sheet::Area area = selected;
    // The region equals the selection when no column beside it holds data, and then the sort runs
    // without a question.
    const sheet::Area table = FormSheetsSortRegion(v, selected);
    if (table != selected) {
      // Cells beside the selection belong to its rows: sorting the selection alone would part
      // them from their rows, so the user is asked first, expanding by default.
      const String captions[] = {u"Expand the selection", u"Sort the selection only"};
      const int answer = ui::MessageDlg(
          u"The cells next to the selection hold data of the same rows, which will not be "
          u"sorted with it. Expand the selection to keep the rows together?",
          ui::MsgDlgType::Warning, {ui::MsgDlgBtn::Yes, ui::MsgDlgBtn::No, ui::MsgDlgBtn::Cancel},
          captions);
      if (answer == ui::ModalResult::Yes)
        area = table;
      else if (answer != ui::ModalResult::No)
        return;
    }
    // The key is the column of the active cell, as an index in the sheet and not within the area.
    // With B2:B9 selected in a table over columns A to C and the answer to expand, A2:C9 is sorted
    // by column B.
    v.SortByColumnValues(area, {order}, {grid_.ActiveCell().Column});
    // The selection follows only when it was expanded, to show which cells were sorted; the active
    // cell stays.
    if (area != selected)
      grid_.SelectRange({area.Left, area.Top, area.Right, area.Bottom}, grid_.ActiveCell());
  });
}

void FormSheets::FormatCells() {
  sheet::SpreadSheetTableView* table = ActiveTable();
  if (!table || !adapter_ || !Editable()) return;
  // An entry the cell refuses keeps the dialog from opening, so the user can correct it first.
  if (grid_.Editing() && !grid_.EndEdit(true)) return;
  // The protection is checked before the dialog opens, so that nobody fills it in only to be
  // refused afterwards.
  if (!table->OptionsProtection().ActualPermission(
          sheet::SpreadSheetSheetPermission::AllowFormatCells)) {
    ui::ShowMessage(u"The sheet is protected: its cells cannot be formatted.");
    return;
  }
  // The dialog starts from the table's selection, so that has to be brought up to date before the
  // dialog is created.
  adapter_->SyncSelection(grid_.Selection());
  FormFormatCells dialog(*table);
  const int answer = dialog.Execute();
  // The grid has the keys again, whatever the answer (Ctrl+S works without a click).
  grid_.SetFocus();
  if (answer != ui::ModalResult::OK) return;
  // The separate areas of the selection are passed on one by one, because the format goes to each
  // of them and not to the cells in between.
  std::vector<core::Rect> areas;
  for (const ui::SheetGridRange& r : grid_.Selection().Areas)
    areas.push_back({r.Left, r.Top, r.Right, r.Bottom});
  RunOnSelection([&](sheet::SpreadSheetTableView&) { dialog.Apply(areas); });
}

void FormSheets::PasteSpecial(uint8_t options) {
  RunOnSelection([options](sheet::SpreadSheetTableView& v) {
    // What can be pasted depends on the clipboard at this moment, so it is asked when the command
    // runs; with nothing suitable the command does nothing.
    if (v.CanPasteFromClipboard(options)) v.PasteFromClipboard(options);
  });
}

// Shows the progress bar while a file is read or written. The handler is attached for that time
// only, and an exception takes it down in the same way before it goes on to the caller, which
// reports it.
void FormSheets::WithFileProgress(const std::function<void()>& work) {
  FileProgress.SetPosition(0);
  FileProgress.Show();
  spreadSheet_->OnProgress = [this](sheet::CustomSpreadSheet*, int32_t percent) {
    FileProgress.SetPosition(std::clamp(percent, 0, 100));
  };
  const auto done = [this] {
    spreadSheet_->OnProgress = nullptr;
    FileProgress.Hide();
  };
  try {
    work();
  } catch (...) {
    done();
    throw;
  }
  done();
}

bool FormSheets::Editable() const {
  // The designer is missing while the window is being built and taken down, and the workbook
  // counts as not editable then.
  return designer_ && !designer_->ReadOnlyMode();
}

// ---------------------------------------------------------------------------------------
// Sheets

void FormSheets::InsertSheet() {
  if (!Editable()) return;
  sheet::SpreadSheetCustomView* added = spreadSheet_->AddSheet();
  // With no sheet added there is nothing to activate, and the workbook is not marked as changed.
  if (!added) return;
  spreadSheet_->SetActiveSheet(added);
  spreadSheet_->SetModified(true);
  BindActiveSheet();
}

void FormSheets::RenameSheet() {
  sheet::SpreadSheetCustomView* active = spreadSheet_->ActiveSheet();
  if (!Editable() || !active) return;
  String caption = active->GetCaption();
  if (!ui::InputQuery(u"Rename Sheet", u"Sheet name:", caption)) return;
  // A name the workbook refuses arrives as an exception: the user sees the reason, the sheet keeps
  // its name, and the modified flag is not set.
  try {
    active->SetCaption(core::Trim(caption));
    spreadSheet_->SetModified(true);
  } catch (const std::exception& error) {
    ui::ShowMessage(FormSheetsErrorText(error));
  }
  RefreshSheetTabs();
}

void FormSheets::DeleteSheet() {
  sheet::SpreadSheetCustomView* active = spreadSheet_->ActiveSheet();
  if (!Editable() || !active) return;
  if (spreadSheet_->VisibleSheetCount() <= 1) {
    ui::ShowMessage(u"A workbook must contain at least one visible worksheet.");
    return;
  }
  if (ui::MessageDlg(u"The sheet \"" + active->GetCaption() +
                         u"\" will be deleted permanently. This cannot be undone.",
                     ui::MsgDlgType::Confirmation,
                     {ui::MsgDlgBtn::OK, ui::MsgDlgBtn::Cancel}) != ui::ModalResult::OK)
    return;
  // The adapter refers to the table about to be deleted, so it goes first. loading_ then holds
  // back the binding that the change of the active sheet would cause during the deletion; it is
  // done once, afterwards.
  UnbindSheet();
  loading_ = true;
  spreadSheet_->DeleteSheet(active);
  loading_ = false;
  spreadSheet_->SetModified(true);
  BindActiveSheet();
}

void FormSheets::ProtectSheet() {
  sheet::SpreadSheetTableView* table = ActiveTable();
  if (!Editable() || !table) return;
  const bool wasProtected = table->Options().Protected();
  try {
    if (wasProtected)
      table->Unprotect();
    else
      table->Protect();
  } catch (const std::exception& error) {
    ui::ShowMessage(FormSheetsErrorText(error));
  }
  // Protecting or unprotecting may end without an effect, so the state before and after is
  // compared, and the workbook counts as changed only when it differs.
  if (table->Options().Protected() != wasProtected) spreadSheet_->SetModified(true);
  ActionManagerUpdate();
}

void FormSheets::HideSheet() {
  sheet::SpreadSheetCustomView* active = spreadSheet_->ActiveSheet();
  if (!Editable() || !active) return;
  if (spreadSheet_->VisibleSheetCount() <= 1) {
    ui::ShowMessage(u"A workbook must contain at least one visible worksheet.");
    return;
  }
  // The workbook has to have another visible sheet to go to, which the test above ensures; the
  // binding below then shows whichever sheet is active.
  active->SetVisible(false);
  spreadSheet_->SetModified(true);
  BindActiveSheet();
}

void FormSheets::UnhideSheet(int32_t index) {
  if (!Editable() || index < 0 || index >= spreadSheet_->SheetCount()) return;
  sheet::SpreadSheetCustomView* sheet = spreadSheet_->Sheets(index);
  // The index counts all sheets, hidden ones included. The sheet is made visible before it becomes
  // active, because only visible sheets have a tab to select.
  sheet->SetVisible(true);
  spreadSheet_->SetActiveSheet(sheet);
  spreadSheet_->SetModified(true);
  BindActiveSheet();
}

// ---------------------------------------------------------------------------------------
// The designer's callbacks and read-only mode

void FormSheets::Init() {
  // The settings come first, because the recent files and the title row of the ribbon are taken
  // from what they load. The modified flags are cleared after the loading and the change of
  // options, so that neither counts as an edit by the user.
  designer_->LoadSettings();
  designer_->Settings().LoadRecentFilesToGallery(RecentFiles);
  LoadFile(designer_->FileName(), true);
  ApplyReadOnlyMode();
  SetModifyToFalse();
  designer_->UpdateFormTitle();
  Ribbon.SetShowTabGroups(designer_->FormData().FormRibbonShowTabGroups);
}

void FormSheets::SetModifyToFalse() {
  // The designer and the workbook each keep a flag of their own; clearing only one would leave the
  // other reporting unsaved changes.
  designer_->SetModified(false);
  spreadSheet_->SetModified(false);
}

void FormSheets::ApplyReadOnlyMode() {
  const bool readOnly = designer_->ReadOnlyMode();
  sheet::SpreadSheetOptionsBehavior& b = spreadSheet_->OptionsBehavior();
  // Read-only mode is set in three places: the workbook's options here, the grid and the formula
  // bar below. Each takes input by a way of its own, so switching off one does not cover the
  // others.
  b.AutomaticCalculation = !readOnly;
  b.Deleting = !readOnly;
  b.DragMoving = !readOnly;
  b.Editing = !readOnly;
  b.Formatting = !readOnly;
  b.FormulaAutoComplete = !readOnly;
  b.FormulaAutoCompleteShowHint = !readOnly;
  b.SetHistory(!readOnly);
  b.Inserting = !readOnly;
  b.IterativeCalculation = !readOnly;
  // The workbook's own drag filling stays off: the grid's fill handle does it.
  b.DragFilling = false;
  b.EnterKeyNavigation = sheet::SpreadSheetEnterKeyNavigation::eknDefault;
  b.SetIterativeCalculationMaxCount(0);
  b.SetProtected(readOnly);
  grid_.SetReadOnly(readOnly);
  FormulaEdit.SetReadOnly(readOnly);
  // These five depend on the mode alone and are set here; the editing actions are left to
  // ActionManagerUpdate. Exporting and printing stay available, since they do not change the
  // document.
  for (ui::Action* a : {&ActionNew, &ActionOpen, &ActionSave, &ActionSaveAs, &ActionUploadToServer})
    a->SetEnabled(!readOnly);
  ActionManagerUpdate();
}

void FormSheets::ActionManagerUpdate() {
  if (!designer_) return;  // still being built
  const bool editable = Editable();
  sheet::SpreadSheetHistory& history = spreadSheet_->History();
  // Undo and Redo need something in the history as well as the right to edit.
  ActionUndo.SetEnabled(editable && history.UndoActionCount() > 0);
  ActionRedo.SetEnabled(editable && history.RedoActionCount() > 0);
  for (ui::Action* a :
       {&ActionCut,           &ActionPaste,          &ActionInsertRows,   &ActionInsertColumns,
        &ActionDeleteRows,    &ActionDeleteColumns,  &ActionClear,        &ActionMerge,
        &ActionInsertSheet,   &ActionRenameSheet,    &ActionDeleteSheet,  &ActionHideSheet,
        &ActionSortAscending, &ActionSortDescending, &ActionHideRows,     &ActionShowRows,
        &ActionHideColumns,   &ActionShowColumns,    &ActionPasteSpecial, &ActionInsertCells,
        &ActionDeleteCells,   &ActionFormatCells})
    a->SetEnabled(editable);
  // Fewer visible sheets than sheets means that at least one is hidden and can be shown again.
  ActionUnhideSheet.SetEnabled(editable &&
                               spreadSheet_->VisibleSheetCount() < spreadSheet_->SheetCount());
  const sheet::SpreadSheetTableView* table = ActiveTable();
  ActionProtectSheet.SetEnabled(editable && table);
  ActionProtectSheet.SetCaption(table && table->Options().Protected() ? u"Unprotect Sheet"
                                                                      : u"Protect Sheet");
}

// ---------------------------------------------------------------------------------------
// Files

void FormSheets::LoadFile(const String& fileName, bool own) {
  if (fileName.empty() || designer_->ShowFileOpenElsewhere(fileName)) return;
  // The name is copied because a failed load clears it. The argument may also refer to an entry of
  // the recent files, which are filled anew near the end, so nothing after that point reads
  // fileName.
  String loadedName = fileName;
  UnbindSheet();
  loading_ = true;
  // The previous file's password is no answer for this one, nor kept for it.
  spreadSheet_->Password.clear();
  try {
    WithFileProgress([&] { spreadSheet_->LoadFromFile(fileName); });
    loading_ = false;
  } catch (const std::exception& error) {
    // The flag is down before a message is shown and goes up again for CreateNew, so it covers
    // just the times when the sheets are being replaced.
    loading_ = false;
    const String text = shell::HostOpenFailureText(shell::kHostErrorOpening, fileName,
                                                   FormSheetsOpenFailureReason(error));
    // A failure of the file this window was opened for goes to the designer, which handles it as
    // the document's own; a file chosen later only needs a message.
    if (own)
      designer_->DoFileOpenFailed(text);
    else
      ui::ShowMessage(text);
    loading_ = true;
    // A failed load may leave part of a workbook behind, so an empty one takes its place. With the
    // name cleared as well, the next save asks for a file and does not write over the one that
    // failed to open.
    spreadSheet_->CreateNew();
    loading_ = false;
    loadedName.clear();
  }
  // Loading is not a step the user can undo, so the history starts empty with each document.
  spreadSheet_->History().Clear();
  BindActiveSheet();
  designer_->DoFileAfterLoad(loadedName);
  designer_->Settings().LoadRecentFilesToGallery(RecentFiles);
  ActionManagerUpdate();
  ShowDroppedContent();
}

void FormSheets::ShowDroppedContent() {
  const String notice = shell::DroppedContentNoticeText(
      spreadSheet_->DroppedContent, kApplicationName, designer_->Settings().LanguageCode);
  // An empty notice also takes away the one that belonged to the previous document.
  if (notice.empty())
    DroppedContentBar.Dismiss();
  else
    DroppedContentBar.ShowMessage(notice);
}

bool FormSheets::SaveDropsEncryption(const String& fileName) const {
  const sheet::CustomSpreadSheet& book = *spreadSheet_;
  // True means that the save would lose the protection: the workbook has a password, it came with
  // an encryption that is known but cannot be written, and the target is XLSX. With no password,
  // no recorded encryption or one that can be written the question is not needed.
  if (book.Password.empty() || book.PasswordEncryptorID == 0 ||
      platform::crypto::OLECryptoContainerEncryptors::CanWrite(book.PasswordEncryptorID))
    return false;
  const sheet::SpreadSheetCustomFormat* format = nullptr;
  // The format is only looked at when the repository has found one for the name.
  return sheet::SpreadSheetFormatsRepository::Instance().Find(fileName, format) &&
         dynamic_cast<const sheet::SpreadSheetXLSXFormat*>(format);
}

// Writes the file and reports errors and warnings, but leaves the document's name and modified
// flag alone. That lets the export use it for a copy, while SaveFile adds the change of state.
// Warnings do not make the save a failure.
bool FormSheets::WriteWorkbook(const String& fileName) {
  // Text still being typed in a cell is entered first, otherwise it would be missing from the
  // file.
  if (grid_.Editing()) grid_.EndEdit(true);
  try {
    WithFileProgress([&] { spreadSheet_->SaveToFile(fileName); });
  } catch (const std::exception& error) {
    ui::ShowMessage(u"Error saving file. File is not saved.");
    ui::ShowMessage(FormSheetsErrorText(error));
    return false;
  }
  // What the format could not hold was left out: the user hears of it.
  String warnings;
  for (const String& w : spreadSheet_->FileWarnings)
    warnings += (warnings.empty() ? u"" : u"\n") + w;
  if (!warnings.empty()) ui::ShowMessage(warnings);
  return true;
}

// Passes the checks in turn, writes the file and then makes it the document's own. The question
// about dropped content can settle the save by itself: when it gives an answer, for instance after
// going through Save As, that answer is returned and nothing more is written here.
bool FormSheets::SaveFile(const String& fileName) {
  if (!designer_->MayWriteFile(fileName)) return false;
  // What the reader dropped goes with a save over the file it came from: the user says so
  // first.
  if (const std::optional<bool> answered = shell::AskBeforeSaveOverDroppedContent(
          spreadSheet_->DroppedContent, shell::HostSameFile(fileName, designer_->FileName()),
          kApplicationName, designer_->Settings().LanguageCode,
          [this] { return ActionSaveAsExecute(); }))
    return *answered;
  if (SaveDropsEncryption(fileName)) {
    if (!shell::AskBeforeSavingUnprotected(kApplicationName, designer_->Settings().LanguageCode))
      return false;
    // With the password cleared SaveDropsEncryption returns false from now on, so the user is
    // asked once and not at every later save.
    spreadSheet_->Password.clear();
    spreadSheet_->PasswordEncryptorID = 0;
  }
  // The state changes only after a successful write. A failed one leaves the modified flag set, so
  // the user is still asked before the window closes.
  if (!WriteWorkbook(fileName)) return false;
  // The workbook is its file's now: nothing of it is left to lose.
  spreadSheet_->DroppedContent.Clear();
  DroppedContentBar.Dismiss();
  spreadSheet_->SetModified(false);
  designer_->DoFileAfterSave(fileName);
  designer_->Settings().LoadRecentFilesToGallery(RecentFiles);
  return true;
}

bool FormSheets::SaveCurrent() {
  if (designer_->ReadOnlyMode()) return false;
  // A file of a type the workbook only reads (ODS, say) is saved under a new name, and the
  // user hears why first.
  const sheet::SpreadSheetCustomFormat* format = nullptr;
  const String& name = designer_->FileName();
  // A document without a name or with an unknown type goes straight to Save As; a known type with
  // a writer is saved under its own name; a known type without one is explained first and then
  // goes to Save As.
  if (!name.empty() && sheet::SpreadSheetFormatsRepository::Instance().Find(name, format)) {
    if (format->HasWriter()) return SaveFile(name);
    const String kind = format->GetDescription();
    ui::ShowMessage(u"\"" + core::ExtractFileName(name) + u"\"" +
                    (kind.empty() ? String() : u" (" + kind + u")") +
                    u" is of a type that Sheets opens but cannot save. Choose a name and a type "
                    u"to save the workbook as; XLSX keeps the most of it.");
  }
  return ActionSaveAsExecute();
}

bool FormSheets::ExecuteSaveDialog(String& fileName) {
  // Every format the workbook writes, XLSX first, starting on the format of the file it
  // came from when that one is written too; a name typed without an extension takes the
  // chosen entry's.
  const sheet::SpreadSheetFormatsRepository& formats =
      sheet::SpreadSheetFormatsRepository::Instance();
  std::vector<std::pair<String, String>> entries;  // description, extension
  for (int32_t i = 0; i < formats.Count(); ++i) {
    const sheet::SpreadSheetCustomFormat* f = formats.Items(i);
    if (!f->HasWriter() || f->GetDescription().empty()) continue;
    const auto entry = std::pair{f->GetDescription(), f->GetExt()};
    // XLSX goes to the front wherever it was registered: CSV, XLSX, XLS in the repository become
    // XLSX, CSV, XLS in the dialog.
    if (f->GetExt() == kFormSheetsExt)
      entries.insert(entries.begin(), entry);
    else
      entries.push_back(entry);
  }
  // The extension is compared in lower case, so a file named "Sales.CSV" still starts the dialog
  // on the CSV entry.
  const String current = core::AsciiLower(core::ExtractFileExt(designer_->FileName()));
  SaveDialog.Filter.clear();
  SaveDialog.FilterIndex = 1;
  for (size_t i = 0; i < entries.size(); ++i) {
    // Each entry gives a caption and a pattern, for instance "CSV (*.csv)|*.csv", and the entries
    // are joined by a bar. The filter index counts from 1, so the entry at position 1 has index 2.
    SaveDialog.Filter += (i ? u"|" : u"") + entries[i].first + u" (*" + entries[i].second + u")|*" +
                         entries[i].second;
    if (entries[i].second == current) SaveDialog.FilterIndex = static_cast<int>(i) + 1;
  }
  SaveDialog.DefaultExt =
      entries.empty() ? String(kFormSheetsExt) : entries[size_t(SaveDialog.FilterIndex - 1)].second;
  // The entries are copied into the function, because the dialog is a member and keeps it after
  // this method has returned. With ".csv" as the second entry, "report" and index 2 give
  // "report.csv"; "report.v2" already has an extension and stays as it is. An index out of range
  // takes the first entry.
  SaveDialog.SettleName = [entries](const String& name, int index) {
    if (!core::ExtractFileExt(core::ExtractFileName(name)).empty()) return name;
    const size_t i = index >= 1 && size_t(index) <= entries.size() ? size_t(index - 1) : 0;
    return entries.empty() ? name + kFormSheetsExt : name + entries[i].second;
  };
  SaveDialog.FileName = designer_->ProposedFileName();
  return ui::ExecuteSaveDialog(SaveDialog, fileName);
}

void FormSheets::ActionNewExecute() {
  if (designer_->ReadOnlyMode() || !designer_->CheckDocumentClosing()) return;
  // The user has answered the question about unsaved changes by now, so the old document's flags
  // are dropped before it is replaced.
  SetModifyToFalse();
  UnbindSheet();
  loading_ = true;
  spreadSheet_->CreateNew();
  loading_ = false;
  spreadSheet_->History().Clear();
  BindActiveSheet();
  // The empty name marks a document without a file, which makes the first save ask for one.
  designer_->DoFileAfterLoad(String());
  ActionManagerUpdate();
  ShowDroppedContent();
}

void FormSheets::ActionOpenExecute() {
  if (designer_->ReadOnlyMode() || !designer_->CheckDocumentClosing()) return;
  OpenDialog.Filter = kFormSheetsOpenFilter;
  OpenDialog.FilterIndex = kFormSheetsOpenAllIndex;
  String fileName;
  if (ui::ExecuteOpenDialog(OpenDialog, fileName)) LoadFile(fileName);
}

bool FormSheets::ActionSaveExecute() {
  // The designer's procedure is called and not SaveCurrent itself, so a save from the button takes
  // whatever way the designer holds. The test is needed because calling an empty std::function
  // throws.
  auto& save = designer_->FormData().FormProcedureSave;
  return save && save();
}

bool FormSheets::ActionSaveAsExecute() {
  if (designer_->ReadOnlyMode()) return false;
  String fileName;
  if (!ExecuteSaveDialog(fileName)) return false;
  return SaveFile(fileName);
}

void FormSheets::ActionUploadToServerExecute() {
  // A save that was cancelled or failed stops the upload, so an outdated file is not sent.
  if (SaveCurrent()) designer_->DoFileUploadToServer();
}

void FormSheets::ActionExportToFileExecute() {
  // A copy under another name: the document's own file and state stay as they are.
  if (designer_->FileName().empty()) return;
  String fileName;
  if (ExecuteSaveDialog(fileName)) WriteWorkbook(fileName);
}

void FormSheets::RecentFileClick(size_t group, size_t item) {
  ShowBackstage(false);
  const ui::GalleryItem* i = RecentFiles.ItemAt(group, item);
  if (!i || designer_->ReadOnlyMode() || !designer_->CheckDocumentClosing()) return;
  LoadFile(i->description);
}

void FormSheets::ShowBackstage(bool show) {
  Views.SetActivePage(show ? BackstagePage : WorkPage);
}

}  // namespace qv::apps::sheets
