// Printing in the Sheets window: Print (Ctrl+P) through the print dialog to the printer's
// queue, the preview showing the same pages, the page setup dialog changing them, its
// choices kept through an XLSX save, and the grid's page-break view; dialogs answered by
// the test.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "apps/sheets/form_sheets.h"
#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/printing/print_job.h"
#include "platform/printing/printers.h"
#include "platform/ui/application.h"
#include "platform/ui/common_dialogs.h"
#include "platform/ui/page_setup_dialog.h"
#include "platform/ui/services/message_dialog.h"
#include "platform/ui/views/print_preview_window.h"
#include "spreadsheet/formats/xlsx/xlsx_format.h"
#include "spreadsheet/grid/sheet_grid_adapter.h"
#include "spreadsheet/grid/sheet_printing.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/view/print_layout.h"
#include "tests/support/message_dialogs.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::apps::sheets {
namespace {

namespace ui = platform::ui;
namespace printing = platform::printing;
using core::String;

// The print dialog answered with all pages; the spooled PDFs kept.
class SheetsPrintingFixture : public ::testing::Test, public ui::CommonDialogPresenter {
 protected:
  void SetUp() override {
    previousDialogs_ = ui::SetCommonDialogPresenter(this);
    printers_ = printing::SetPrinterSource([] { return std::vector<String>{u"Office"}; });
    sink_ = printing::SetPrintSink([this](const String& file, const printing::PrintJobOptions&) {
      const std::vector<uint8_t> bytes = core::ReadFileBytes(file);
      jobs.emplace_back(bytes.begin(), bytes.end());
      return true;
    });
  }
  void TearDown() override {
    printing::SetPrintSink(sink_);
    printing::SetPrinterSource(printers_);
    ui::SetCommonDialogPresenter(previousDialogs_);
    ui::SetPageSetupDialogPresenter(nullptr);
  }
  bool PresentColor(ui::ColorDialogRequest&) override { return false; }
  bool PresentFont(ui::FontDialogRequest&) override { return false; }
  bool PresentPrint(ui::PrintDialogRequest& request) override {
    ++printDialogs;
    offeredToFile = request.AllowPrintToFile;
    request.Range = ui::PrintRange::AllPages;
    request.PrintToFile = !printToFile.empty();
    request.FileName = printToFile;
    return true;
  }
  bool PresentPrinterSetup(ui::PrintDialogRequest&) override { return false; }

  // 150 rows of "Row n" and a number, the first row a heading repeated on every page.
  static void FillSheet(sheet::SpreadSheetTableView& sheet) {
    sheet.CreateCell(0, 0)->SetText(u"Heading");
    for (int32_t r = 1; r <= 150; ++r) {
      sheet.CreateCell(r, 0)->SetText(u"Row" + core::IntToStr(r));
      sheet.CreateCell(r, 1)->SetText(core::IntToStr(r * 10));
    }
    sheet.OptionsPrint().Source().RowsToRepeat().SetRect({0, 0, sheet::kMaxColumnIndex, 0});
    sheet.OptionsPrint().HeaderFooter().CommonHeader().SetCenterSection(u"&P of &N");
  }
  // A window's picture kept beside the test program, for a look by eye.
  static void Keep(ui::Widget& w, const char* png) {
    ui::ProcessEvents();
    EXPECT_TRUE(w.Grab().SavePng(core::U16(std::string(QV_SHEETS_SHOT_DIR) + "/" + png)));
  }
  static int PdfPageCount(const std::string& pdf) {
    static const std::regex page(R"(/Type\s*/Page[^s])");
    return static_cast<int>(
        std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
  }

  test::MessageDialogRecorder messages;
  std::vector<std::string> jobs;
  int printDialogs = 0;
  String printToFile;  // the dialog's "Print to file" choice (empty: the printer)
  bool offeredToFile = false;
  test::TempDir dir;

 private:
  ui::CommonDialogPresenter* previousDialogs_ = nullptr;
  printing::PrinterSource printers_;
  printing::PrintSink sink_;
};

TEST_F(SheetsPrintingFixture, PrintPreviewAndPageSetupShowAndPrintTheSamePages) {
  FormSheets form;
  FillSheet(*form.ActiveTable());
  // Ctrl+P is the Print button's.
  EXPECT_EQ(form.RibbonButtons[34].Shortcut(), u"Ctrl+P");
  form.RibbonButtons[34].Click();
  ASSERT_EQ(printDialogs, 1);
  ASSERT_EQ(jobs.size(), 1u);
  sheet::SpreadSheetPrintLayout layout(form.SpreadSheet());
  const int pages = layout.PageCount();
  ASSERT_GE(pages, 3);
  EXPECT_EQ(PdfPageCount(jobs[0]), pages);
  if (!test::FindProgram("pdftotext").empty()) {
    const String file = dir.Write(u"printed.pdf", jobs[0]);
    std::string text;
    ASSERT_EQ(test::RunProgram({"pdftotext", "-f", "2", "-l", "2", core::U8(file), "-"}, text), 0);
    // Page 2: its number in the header, the repeated heading, and rows further down.
    EXPECT_NE(text.find("2 of " + std::to_string(pages)), std::string::npos) << text;
    EXPECT_NE(text.find("Heading"), std::string::npos) << text;
    EXPECT_EQ(text.find("Row1\n"), std::string::npos) << text;
  }

  // The preview shows those pages; its page 2 drawn has ink.
  form.ActionPrintPreview.Execute();
  ui::PrintPreviewWindow* preview = form.Printing().Preview();
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->Visible());
  EXPECT_EQ(preview->View().PageCount(), pages);
  platform::imaging::Bitmap page2 = preview->View().Source()->DrawPage(1, 1.0, false);
  int dark = 0;
  for (int32_t y = 0; y < page2.Height(); ++y)
    for (int32_t x = 0; x < page2.Width(); ++x)
      if ((page2.Pixel(x, y) & 0xFF) < 0x80) ++dark;
  EXPECT_GT(dark, 200);
  preview->SetSize(1000, 760);
  preview->SetTwoPages(true);
  ui::ProcessEvents();
  while (preview->View().DrawPendingPage()) {
  }
  Keep(*preview, "sheets_print_preview.png");

  // Page setup from the preview: landscape and fit to one page; the preview follows.
  int setups = 0;
  ui::SetPageSetupDialogPresenter([&](ui::FormPageSetup& dialog) {
    ++setups;
    EXPECT_EQ(dialog.RowsToRepeat.Text(), u"1:1");
    dialog.ShowWindow();
    dialog.Pages.SetActivePageIndex(3);
    ui::ProcessEvents();
    Keep(dialog, "sheets_page_setup.png");
    // The Sheet page shows its page order group whole.
    const ui::Rect order = dialog.PageOrder.BoundsIn(dialog.SheetPage);
    EXPECT_LE(order.Top + order.Height, dialog.SheetPage.Height());
    // The sheet's print choices: black and white, draft, comments as displayed.
    EXPECT_FALSE(dialog.BlackAndWhite.Checked());
    dialog.BlackAndWhite.Click();
    dialog.Comments.SetItemIndex(2);
    dialog.Orientation.SetItemIndex(1);
    dialog.Scaling.SetItemIndex(1);
    dialog.FitWide.SetValue(1);
    dialog.FitTall.SetValue(1);
    return ui::ModalResult::OK;
  });
  preview->PageSetupButton.Click();
  EXPECT_EQ(setups, 1);
  EXPECT_EQ(preview->View().PageCount(), 1);
  EXPECT_EQ(form.ActiveTable()->OptionsPrint().Page().GetOrientation(),
            sheet::SpreadSheetTableViewOptionsPrintPageOrientation::oppoLandscape);
  EXPECT_TRUE(form.ActiveTable()->OptionsPrint().Printing().ActualBlackAndWhite());
  EXPECT_FALSE(form.ActiveTable()->OptionsPrint().Printing().ActualDraft());
  EXPECT_EQ(form.ActiveTable()->OptionsPrint().Source().CellComments(),
            sheet::SpreadSheetTableViewOptionsPrintSourceCellComments::psccAsDisplayed);
  EXPECT_TRUE(form.SpreadSheet().Modified());
  // Print from the preview: one landscape page.
  preview->PrintButton.Click();
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(PdfPageCount(jobs[1]), 1);
  preview->Close();
  form.Designer().SetModified(false);
  form.SpreadSheet().SetModified(false);
}

// The print dialog offers "Print to file": the pages go into the PDF named, none to a printer.
TEST_F(SheetsPrintingFixture, PrintToFileWritesThePagesIntoAPdf) {
  FormSheets form;
  FillSheet(*form.ActiveTable());
  printToFile = dir.File(u"sheet.pdf");
  ASSERT_TRUE(form.Printing().Print());
  EXPECT_TRUE(offeredToFile);
  EXPECT_TRUE(jobs.empty());
  const std::vector<uint8_t> pdf = core::ReadFileBytes(printToFile);
  sheet::SpreadSheetPrintLayout layout(form.SpreadSheet());
  EXPECT_EQ(PdfPageCount(std::string(pdf.begin(), pdf.end())), layout.PageCount());
}

TEST_F(SheetsPrintingFixture, PageSetupChoicesRoundTripThroughXlsx) {
  sheet::CustomSpreadSheet book;
  sheet::SpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
  FillSheet(sheet);
  ui::PageSetupOptions o = sheet::SheetPrinting::OptionsOfSheet(sheet);
  o.Paper = 1;  // Letter
  o.Landscape = true;
  o.FitToPages = true;
  o.FitWide = 1;
  o.FitTall = 2;
  o.MarginLeft = 25.4;
  o.MarginTop = 12.7;
  o.CenterHorizontally = true;
  o.Header = {u"&A", u"", u"&D"};
  o.Footer = {u"", u"Page &P of &N", u""};
  o.PrintArea = u"A1:B100";
  o.RowsToRepeat = u"$1:$2";
  o.ColumnsToRepeat = u"$A:$A";
  o.GridLines = true;
  o.Headings = true;
  o.OverThenDown = true;
  o.FirstPageNumber = 3;
  o.BlackAndWhite = true;
  o.Draft = true;
  o.Comments = 1;  // at the end of the sheet
  ASSERT_TRUE(sheet::SheetPrinting::ApplyOptions(sheet, o));

  core::MemoryStream stream;
  book.SaveToStream(stream, &sheet::SpreadSheetXLSXFormat::Instance());
  sheet::CustomSpreadSheet again;
  stream.SetPosition(0);
  again.LoadFromStream(stream, &sheet::SpreadSheetXLSXFormat::Instance());
  const ui::PageSetupOptions r = sheet::SheetPrinting::OptionsOfSheet(*again.ActiveSheetAsTable());
  EXPECT_EQ(r.Paper, 1);
  EXPECT_TRUE(r.Landscape);
  EXPECT_TRUE(r.FitToPages);
  EXPECT_EQ(r.FitWide, 1);
  EXPECT_EQ(r.FitTall, 2);
  EXPECT_NEAR(r.MarginLeft, 25.4, 0.01);
  EXPECT_NEAR(r.MarginTop, 12.7, 0.01);
  EXPECT_TRUE(r.CenterHorizontally);
  EXPECT_FALSE(r.CenterVertically);
  EXPECT_EQ(r.Header, o.Header);
  EXPECT_EQ(r.Footer, o.Footer);
  EXPECT_EQ(r.PrintArea, u"A1:B100");
  EXPECT_EQ(r.RowsToRepeat, u"1:2");
  EXPECT_EQ(r.ColumnsToRepeat, u"A:A");
  EXPECT_TRUE(r.GridLines);
  EXPECT_TRUE(r.Headings);
  EXPECT_TRUE(r.OverThenDown);
  EXPECT_EQ(r.FirstPageNumber, 3);
  EXPECT_TRUE(r.BlackAndWhite);
  EXPECT_TRUE(r.Draft);
  EXPECT_EQ(r.Comments, 1);

  // A reference that is no area is refused with a message, the rest applied.
  o.PrintArea = u"nowhere!";
  o.GridLines = false;
  EXPECT_FALSE(sheet::SheetPrinting::ApplyOptions(sheet, o));
  ASSERT_EQ(messages.Requests.size(), 1u);
  EXPECT_NE(messages.Requests[0].message.find(u"nowhere!"), String::npos);
  EXPECT_FALSE(sheet.OptionsPrint().Source().ActualGridLines());
  EXPECT_TRUE(sheet.OptionsPrint().Source().Area().Assigned());
}

TEST_F(SheetsPrintingFixture, ThePageBreakViewShowsWherePagesEnd) {
  FormSheets form;
  FillSheet(*form.ActiveTable());
  form.ActiveTable()->OptionsPrint().Pagination().SetRowPageBreaks({20});
  form.SetPageBreakView(true);
  EXPECT_TRUE(form.ActionPageBreakView.Checked());
  sheet::SpreadSheetPrintLayout layout(*form.ActiveTable());
  std::vector<int32_t> rows;
  for (int32_t i = 0; i < layout.PageCount(); ++i) rows.push_back(layout.Page(i).Cells.Top);
  rows.push_back(151);  // the printed area's end
  ASSERT_NE(form.Grid().Adapter(), nullptr);
  auto* adapter = static_cast<sheet::SheetGridAdapter*>(form.Grid().Adapter());
  EXPECT_EQ(adapter->PageBreakRows(), rows);
  EXPECT_EQ(rows[1], 20);  // the manual break
  EXPECT_EQ(adapter->PageBreakColumns(), (std::vector<int32_t>{0, 2}));
  // The lines are drawn over the cells.
  ui::SheetGridFrame frame;
  frame.Cells = {0, 0, 4, 30};
  frame.Width = 400;
  frame.Height = 600;
  platform::imaging::Bitmap bitmap;
  ASSERT_TRUE(adapter->DrawCells(frame, bitmap));
  int blue = 0;
  for (int32_t y = 0; y < bitmap.Height(); ++y)
    for (int32_t x = 0; x < bitmap.Width(); ++x) {
      const uint32_t p = bitmap.Pixel(x, y);
      if ((p & 0xFF) > 0xA0 && ((p >> 16) & 0xFF) < 0x40) ++blue;
    }
  EXPECT_GT(blue, 100);
  form.SetSize(1100, 700);
  form.ShowWindow();
  form.Ribbon.SetActiveTab(2);
  Keep(form, "sheets_page_break_view.png");
  form.SetPageBreakView(false);
  EXPECT_TRUE(adapter->PageBreakRows().empty());
}

}  // namespace
}  // namespace qv::apps::sheets
