// The print layout: pages cut by the print options (manual breaks, repeated rows, page
// order, fitting, the print area), header and footer codes on the printed page, and a
// LibreOffice-made workbook printed to PDF beside LibreOffice's own PDF of it.
#include "spreadsheet/view/print_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/stream.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/canvas_image.h"
#include "platform/printing/print_job.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/xlsx/xlsx_format.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/container_calculator.h"
#include "spreadsheet/model/containers.h"
#include "spreadsheet/model/print_options.h"
#include "spreadsheet/model/shapes.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/text_boxes.h"
#include "spreadsheet/model/workbook.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::sheet {
namespace {

// A sheet of `rows` rows and `columns` columns of text "r,c" (from 1), rows 20 pixels high
// and columns 100 wide, so that the page arithmetic is easy to follow.
class PrintLayoutFixture : public ::testing::Test {
 protected:
  static SpreadSheetTableView& MakeSheet(CustomSpreadSheet& book, int32_t rows, int32_t columns) {
    SpreadSheetTableView* sheet = book.ActiveSheetAsTable();
    sheet->Rows().SetDefaultSize(20);
    sheet->Columns().SetDefaultSize(100);
    for (int32_t r = 0; r < rows; ++r)
      for (int32_t c = 0; c < columns; ++c)
        sheet->CreateCell(r, c)->SetText(
            core::U16(std::to_string(r + 1) + "," + std::to_string(c + 1)));
    // A4 portrait with half-inch margins: 523 x 770 points, 697 x 1027 sheet pixels.
    using M = SpreadSheetTableViewOptionsPrintPageMargins;
    SpreadSheetTableViewOptionsPrintPage& page = sheet->OptionsPrint().Page();
    page.Paper().SetSizeID(9);
    for (M::Margin m : {M::Left, M::Right, M::Top, M::Bottom}) page.Margins().SetValue(m, 0.5);
    return *sheet;
  }
  static std::vector<std::string> Pages(const SpreadSheetPrintLayout& layout) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < layout.PageCount(); ++i) {
      const SpreadSheetPrintPage& p = layout.Page(i);
      std::ostringstream s;
      s << "C" << p.Cells.Left << "-" << p.Cells.Right << " R" << p.Cells.Top << "-"
        << p.Cells.Bottom;
      if (p.RepeatedRows.Bottom >= p.RepeatedRows.Top)
        s << " +R" << p.RepeatedRows.Top << "-" << p.RepeatedRows.Bottom;
      if (p.RepeatedColumns.Right >= p.RepeatedColumns.Left)
        s << " +C" << p.RepeatedColumns.Left << "-" << p.RepeatedColumns.Right;
      out.push_back(s.str());
    }
    return out;
  }
};

TEST_F(PrintLayoutFixture, PagesFollowThePrintOptions) {
  using Page = SpreadSheetTableViewOptionsPrintPage;
  using Order = SpreadSheetTableViewOptionsPrintPrintingPageOrder;
  struct Case {
    const char* Name;
    std::function<void(SpreadSheetTableView&)> Setup;
    std::vector<std::string> Expected;
  };
  const std::vector<Case> cases = {
      // 51 rows of 20 pixels fit 1027; 8 columns of 100 need two bands (6 + 2).
      {"down then over",
       [](SpreadSheetTableView&) {},
       {"C0-5 R0-50", "C0-5 R51-59", "C6-7 R0-50", "C6-7 R51-59"}},
      {"over then down",
       [](SpreadSheetTableView& s) {
         s.OptionsPrint().Printing().PageOrder = Order::opppOverThenDown;
       },
       {"C0-5 R0-50", "C6-7 R0-50", "C0-5 R51-59", "C6-7 R51-59"}},
      {"manual breaks",
       [](SpreadSheetTableView& s) {
         s.OptionsPrint().Pagination().SetRowPageBreaks({10});
         s.OptionsPrint().Pagination().SetColumnPageBreaks({3});
       },
       {"C0-2 R0-9", "C0-2 R10-59", "C3-7 R0-9", "C3-7 R10-59"}},
      // The repeated rows take their room on the pages after the first.
      {"repeated rows",
       [](SpreadSheetTableView& s) {
         s.OptionsPrint().Source().RowsToRepeat().SetRect({0, 0, kMaxColumnIndex, 1});
         s.OptionsPrint().Source().Area().SetRect({0, 0, 3, 59});
       },
       {"C0-3 R0-50", "C0-3 R51-59 +R0-1"}},
      {"repeated columns",
       [](SpreadSheetTableView& s) {
         s.OptionsPrint().Source().ColumnsToRepeat().SetRect({0, 0, 0, kMaxRowIndex});
         s.OptionsPrint().Source().Area().SetRect({0, 0, 11, 9});
       },
       {"C0-5 R0-9", "C6-10 R0-9 +C0-0", "C11-11 R0-9 +C0-0"}},
      // Fit to one page wide: 8 columns of 100 pixels into 697 give 87 %, and 1027 / 0.87
      // pixels take 58 rows.
      {"fit one page wide",
       [](SpreadSheetTableView& s) {
         s.OptionsPrint().Page().SetFitToWidth(1);
         s.OptionsPrint().Page().SetFitToHeight(0);
       },
       {"C0-7 R0-57", "C0-7 R58-59"}},
      {"fit one page",
       [](SpreadSheetTableView& s) {
         Page& p = s.OptionsPrint().Page();
         p.SetFitToWidth(1);
         p.SetFitToHeight(1);
       },
       {"C0-7 R0-59"}},
      {"scale 50 %",
       [](SpreadSheetTableView& s) { s.OptionsPrint().Page().SetScale(50); },
       {"C0-7 R0-59"}},
      {"print area",
       [](SpreadSheetTableView& s) {
         s.OptionsPrint().Source().Area().SetRect({2, 5, 3, 7});
       },
       {"C2-3 R5-7"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    CustomSpreadSheet book;
    SpreadSheetTableView& sheet = MakeSheet(book, 60, 8);
    c.Setup(sheet);
    SpreadSheetPrintLayout layout(book);
    EXPECT_EQ(Pages(layout), c.Expected);
  }
}

// What a page shows under the options that change it: black and white takes the colours,
// a draft drops grid lines and drawing objects, comments print only as the sheet shows
// them, and comments at the end get pages of their own after the sheet's.
TEST_F(PrintLayoutFixture, PrintOptionsChangeWhatAPageShows) {
  namespace gfx = platform::graphics;
  using Comments = SpreadSheetTableViewOptionsPrintSourceCellComments;
  CustomSpreadSheet book;
  SpreadSheetTableView& sheet = MakeSheet(book, 20, 2);
  sheet.OptionsPrint().Source().Area().SetRect({0, 0, 5, 19});
  sheet.GetCell(0, 0)->Style().Brush().SetBackgroundColor(0x0000FF);  // A1 red
  sheet.GetCell(1, 0)->Style().Font().SetColor(0xFF0000);             // A2 blue text
  sheet.OptionsPrint().Source().SetGridLines(DefaultBoolean::bTrue);
  auto* shape = static_cast<SpreadSheetShapeContainer*>(
      sheet.Containers().Add(&SpreadSheetShapeContainer::CreateInstance));
  shape->SetAnchorType(SpreadSheetContainerAnchorType::catAbsolute);
  shape->Calculator().UpdateAnchors(core::Rect{100, 200, 200, 260});
  gfx::GPBrush green;
  green.Color = 0xFF00C000;
  shape->Shape().SetBrush(green);
  SpreadSheetCommentContainer* comment =
      sheet.Containers().AddCommentContainer(sheet.CreateCell(4, 2));  // C5, over D5:E8
  comment->TextBox().SetTextAsString(u"Check this figure");
  comment->SetVisible(true);
  const core::Rect commentBox = comment->Calculator().CalculateBounds();
  // Pixels of page 1 at 96 per inch, the body's corner at the half-inch margins.
  struct Counts {
    int Colourful = 0, Grid = 0, Shape = 0, CommentInk = 0;
  };
  const auto draw = [&](int32_t pageIndex) {
    SpreadSheetPrintLayout layout(book);
    gfx::ImageCanvas canvas(794, 1123);
    gfx::Brush white;
    white.Color = 0xFFFFFF;
    canvas.SetBrush(white);
    canvas.FillRect({0, 0, 794, 1123});
    layout.DrawPage(pageIndex, canvas, 96);
    Counts n;
    for (int32_t y = 0; y < 1123; ++y)
      for (int32_t x = 0; x < 794; ++x) {
        const uint32_t c = canvas.Pixel(x, y);
        const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
        if (std::max({r, g, b}) - std::min({r, g, b}) > 60) ++n.Colourful;
        if (c == 0xD4D4D4) ++n.Grid;
        const core::Point at{x - 48, y - 48};
        if (at.X >= 100 && at.X < 200 && at.Y >= 200 && at.Y < 260 && g > 150 && r < 100) ++n.Shape;
        if (at.X > commentBox.Left && at.X < commentBox.Right && at.Y > commentBox.Top &&
            at.Y < commentBox.Bottom && r < 0x80 && g < 0x80 && b < 0x80)
          ++n.CommentInk;
      }
    return n;
  };
  const Counts plain = draw(0);
  EXPECT_GT(plain.Grid, 0);
  EXPECT_GT(plain.Shape, 0);
  EXPECT_EQ(plain.CommentInk, 0);  // comments do not print by default
  sheet.OptionsPrint().Source().SetCellComments(Comments::psccAsDisplayed);
  EXPECT_GT(draw(0).CommentInk, 0);
  sheet.OptionsPrint().Printing().BlackAndWhite = DefaultBoolean::bTrue;
  const Counts mono = draw(0);
  EXPECT_GT(plain.Colourful, mono.Colourful + 1000);
  EXPECT_EQ(mono.Colourful, 0);
  EXPECT_GT(mono.Grid, 0);
  sheet.OptionsPrint().Printing().BlackAndWhite = DefaultBoolean::bDefault;
  sheet.OptionsPrint().Source().SetCellComments(Comments::psccNone);
  sheet.OptionsPrint().Printing().Draft = DefaultBoolean::bTrue;
  const Counts draft = draw(0);
  EXPECT_LT(draft.Grid * 100, plain.Grid);  // a few grey text edges at most
  EXPECT_EQ(draft.Shape, 0);
  EXPECT_GT(draft.Colourful, 0);  // cells keep their colours

  // At the end: one more page listing the comment by its cell.
  sheet.OptionsPrint().Source().SetCellComments(Comments::psccAtEnd);
  SpreadSheetPrintLayout layout(book);
  ASSERT_EQ(layout.PageCount(), 2);
  EXPECT_EQ(layout.Page(1).CommentCount, 1);
  EXPECT_EQ(draw(0).CommentInk, 0);
  std::vector<int32_t> columns, rows;
  SpreadSheetPrintLayout::PageBreaks(sheet, columns, rows);
  EXPECT_EQ(rows, (std::vector<int32_t>{0, 20}));
  EXPECT_EQ(columns, (std::vector<int32_t>{0, 6}));
}

// A workbook of three sheets made by LibreOffice (fit to one page wide, the first row
// repeated, the header "&P of &N") printed through our print job to PDF: the same pages
// with the same text as LibreOffice's PDF of the same file. Rows have a fixed height of
// 18 points (24 pixels exactly).
class PrintLayoutPeerFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterSpreadSheetFormats(); }

  // Rows of style "ro1" (18 points high), or of no style (LibreOffice's optimal height).
  static std::string SheetXml(const std::string& name, int rows, int columns,
                              bool fixedRows = true) {
    const std::string row =
        fixedRows ? "<table:table-row table:style-name=\"ro1\">" : "<table:table-row>";
    std::string x = "<table:table table:name=\"" + name + "\"><table:table-column " +
                    "table:number-columns-repeated=\"" + std::to_string(columns) +
                    "\"/><table:table-header-rows>" + row;
    for (int c = 1; c <= columns; ++c)
      x += "<table:table-cell office:value-type=\"string\"><text:p>" + name + "H" +
           std::to_string(c) + "</text:p></table:table-cell>";
    x += "</table:table-row></table:table-header-rows>";
    for (int r = 1; r <= rows; ++r) {
      x += row + "<table:table-cell office:value-type=\"string\"><text:p>" + name + "-R" +
           std::to_string(r) + "</text:p></table:table-cell>";
      for (int c = 1; c < columns; ++c) {
        const std::string v = std::to_string(r * 100 + c);
        x += "<table:table-cell office:value-type=\"float\" office:value=\"" + v + "\"><text:p>" +
             v + "</text:p></table:table-cell>";
      }
      x += "</table:table-row>";
    }
    return x + "</table:table>";
  }
  // `header` false: a page without a header (LibreOffice's ODS of a header gives it room
  // below the top margin).
  static std::string Workbook(const std::string& sheets, const std::string& pagePrint = "",
                              bool header = true) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
           "office:version=\"1.3\" "
           "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
           "<office:automatic-styles><style:page-layout style:name=\"pm1\">"
           "<style:page-layout-properties fo:page-width=\"210mm\" fo:page-height=\"297mm\" "
           "style:print-orientation=\"portrait\" fo:margin-top=\"10mm\" "
           "fo:margin-bottom=\"10mm\" fo:margin-left=\"15mm\" fo:margin-right=\"15mm\" "
           "style:scale-to-X=\"1\" style:scale-to-Y=\"0\"" +
           (pagePrint.empty() ? std::string() : " style:print=\"" + pagePrint + "\"") +
           "/><style:header-style>" +
           (header ? "<style:header-footer-properties fo:min-height=\"5mm\" "
                     "fo:margin-bottom=\"2mm\"/>"
                   : "") +
           "</style:header-style><style:footer-style/></style:page-layout>"
           "<style:style style:name=\"ro1\" style:family=\"table-row\">"
           "<style:table-row-properties style:row-height=\"6.35mm\" "
           "style:use-optimal-row-height=\"false\"/></style:style>"
           "</office:automatic-styles><office:master-styles><style:master-page "
           "style:name=\"Default\" style:page-layout-name=\"pm1\">" +
           (header ? "<style:header><style:region-center><text:p><text:page-number>1"
                     "</text:page-number> of <text:page-count>1</text:page-count></text:p>"
                     "</style:region-center></style:header>"
                   : "<style:header style:display=\"false\"/>") +
           "<style:footer style:display=\"false\"/></style:master-page></office:master-styles>"
           "<office:body><office:spreadsheet>" +
           sheets + "</office:spreadsheet></office:body></office:document>";
  }
  // Our PDF of LibreOffice's XLSX of the workbook has LibreOffice's pages with its words
  // (`viaXlsx` false: of LibreOffice's ODS of it, both programs reading that).
  void ExpectLibreOfficesPages(const std::string& sheets, bool viaXlsx = true,
                               const std::string& pagePrint = "", bool header = true) {
    soffice_ = test::FindProgram("soffice");
    const std::string pdftotext = test::FindProgram("pdftotext");
    if (soffice_.empty() || pdftotext.empty() || test::FindProgram("pdfinfo").empty())
      QV_PEER_MISSING() << "LibreOffice or poppler-utils is not installed";
    const core::String source = dir_.Write(u"book.fods", Workbook(sheets, pagePrint, header));
    ASSERT_TRUE(Convert(viaXlsx ? "xlsx" : "ods", source));
    const core::String file = dir_.File(viaXlsx ? u"book.xlsx" : u"book.ods");
    ASSERT_TRUE(Convert("pdf", file));
    CustomSpreadSheet book;
    book.LoadFromFile(file);

    SpreadSheetPrintLayout layout(book);
    platform::printing::PrintJob job;
    job.OutputFile = dir_.File(u"ours.pdf");
    ASSERT_TRUE(layout.Print(job));
    const int theirs = PdfPages(dir_.File(u"book.pdf"));
    ASSERT_GT(theirs, 0);
    EXPECT_EQ(PdfPages(job.OutputFile), theirs);
    EXPECT_EQ(layout.PageCount(), theirs);
    const auto ourWords = PageWords(pdftotext, job.OutputFile, theirs);
    const auto theirWords = PageWords(pdftotext, dir_.File(u"book.pdf"), theirs);
    for (int p = 0; p < theirs; ++p) {
      SCOPED_TRACE("page " + std::to_string(p + 1));
      const std::vector<std::string>& ours = ourWords[static_cast<size_t>(p)];
      const std::vector<std::string>& their = theirWords[static_cast<size_t>(p)];
      std::vector<std::string> onlyOurs, onlyTheirs;
      std::set_difference(ours.begin(), ours.end(), their.begin(), their.end(),
                          std::back_inserter(onlyOurs));
      std::set_difference(their.begin(), their.end(), ours.begin(), ours.end(),
                          std::back_inserter(onlyTheirs));
      EXPECT_TRUE(onlyOurs.empty() && onlyTheirs.empty())
          << "ours alone: " << ::testing::PrintToString(onlyOurs)
          << "\nLibreOffice's alone: " << ::testing::PrintToString(onlyTheirs);
    }
  }
  bool Convert(const std::string& format, const core::String& file) {
    std::string output;
    return test::RunProgram(
               {soffice_, "-env:UserInstallation=file://" + core::U8(dir_.File(u"profile")),
                "--headless", "--convert-to", format, "--outdir", core::U8(dir_.Path()),
                core::U8(file)},
               output) == 0;
  }
  // The words of each page of a PDF, sorted.
  static std::vector<std::vector<std::string>> PageWords(const std::string& pdftotext,
                                                         const core::String& pdf, int pages) {
    std::vector<std::vector<std::string>> out;
    for (int p = 1; p <= pages; ++p) {
      std::string text;
      test::RunProgram(
          {pdftotext, "-f", std::to_string(p), "-l", std::to_string(p), core::U8(pdf), "-"}, text);
      std::istringstream in(text);
      std::vector<std::string> words;
      for (std::string w; in >> w;) words.push_back(w);
      std::sort(words.begin(), words.end());
      out.push_back(words);
    }
    return out;
  }
  static int PdfPages(const core::String& pdf) {
    std::string info;
    test::RunProgram({"pdfinfo", core::U8(pdf)}, info);
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
  }

  test::TempDir dir_;
  std::string soffice_;
};

TEST_F(PrintLayoutPeerFixture, PrintsTheSamePagesAsLibreOffice) {
  ExpectLibreOfficesPages(SheetXml("Alpha", 40, 14) + SheetXml("Beta", 70, 4) +
                          SheetXml("Gamma", 150, 6));
}

// Comments printed at the end of the sheet: LibreOffice's notes pages, each comment's cell
// beside its text.
TEST_F(PrintLayoutPeerFixture, CommentsAtTheEndAsLibreOfficePrintsThem) {
  std::string sheet = SheetXml("Notes", 30, 3);
  const std::string cell = "<table:table-cell office:value-type=\"string\"><text:p>Notes-R2";
  const size_t at = sheet.find(cell);
  ASSERT_NE(at, std::string::npos);
  sheet.insert(at + cell.size() - std::string("<text:p>Notes-R2").size(),
               "<office:annotation><text:p>First remark</text:p>"
               "<text:p>on two lines</text:p></office:annotation>");
  const std::string later = "<text:p>1502</text:p>";
  const size_t at2 = sheet.find(later);
  ASSERT_NE(at2, std::string::npos);
  sheet.insert(at2, "<office:annotation><text:p>Second remark</text:p></office:annotation>");
  ExpectLibreOfficesPages(sheet, false, "annotations");
}

// The header's font code picks the face and its style.
TEST_F(PrintLayoutPeerFixture, HeaderFontCodeChoosesTheFace) {
  const std::string pdffonts = test::FindProgram("pdffonts");
  if (pdffonts.empty()) QV_PEER_MISSING() << "poppler-utils is not installed";
  CustomSpreadSheet book;
  book.ActiveSheetAsTable()->CreateCell(0, 0)->SetText(u"Body");
  book.ActiveSheetAsTable()->OptionsPrint().HeaderFooter().CommonHeader().SetCenterSection(
      u"&\"DejaVu Serif,Bold Italic\"Title");
  SpreadSheetPrintLayout layout(book);
  platform::printing::PrintJob job;
  job.OutputFile = dir_.File(u"font.pdf");
  ASSERT_TRUE(layout.Print(job));
  std::string fonts;
  test::RunProgram({pdffonts, core::U8(job.OutputFile)}, fonts);
  EXPECT_NE(fonts.find("DejaVuSerif-BoldItalic"), std::string::npos) << fonts;
}

// Rows at LibreOffice's own height for their font keep the height the file gives them, so
// as many rows fit a page as in LibreOffice.
TEST_F(PrintLayoutPeerFixture, RowsKeepTheHeightLibreOfficeStored) {
  ExpectLibreOfficesPages(SheetXml("Delta", 230, 3, false));
}

// LibreOffice's ODS stores such rows as rows of a fitted height, the height it measured:
// they keep it, though we measure the same text a little higher. Its header rows are
// printed again on every page.
TEST_F(PrintLayoutPeerFixture, FittedRowsKeepTheHeightLibreOfficeStored) {
  ExpectLibreOfficesPages(SheetXml("Epsilon", 230, 3, false), false, "", false);
}

// Columns of LibreOffice's XLSX are as wide as LibreOffice prints them, and our save keeps
// their widths.
TEST_F(PrintLayoutPeerFixture, ColumnsAsWideAsLibreOfficePrintsThem) {
  soffice_ = test::FindProgram("soffice");
  const std::string pdftotext = test::FindProgram("pdftotext");
  if (soffice_.empty() || pdftotext.empty())
    QV_PEER_MISSING() << "LibreOffice or poppler-utils is not installed";
  const std::vector<std::string> widths = {"1in", "2in", "0.5in", "1.5in", "0.7in"};
  std::string styles, columns, cells;
  for (size_t i = 0; i < widths.size(); ++i) {
    const std::string name = "co" + std::to_string(i + 1);
    styles += "<style:style style:name=\"" + name +
              "\" style:family=\"table-column\"><style:table-column-properties "
              "style:column-width=\"" +
              widths[i] + "\"/></style:style>";
    columns += "<table:table-column table:style-name=\"" + name + "\"/>";
    cells += "<table:table-cell office:value-type=\"string\"><text:p>Col" + std::to_string(i + 1) +
             "</text:p></table:table-cell>";
  }
  std::string book = Workbook("<table:table table:name=\"Widths\">" + columns +
                                  "<table:table-row>" + cells + "</table:table-row></table:table>",
                              "", false);
  book.insert(book.find("</office:automatic-styles>"), styles);
  ASSERT_TRUE(Convert("xlsx", dir_.Write(u"cols.fods", book)));
  const core::String xlsx = dir_.File(u"cols.xlsx");
  ASSERT_TRUE(Convert("pdf", xlsx));
  CustomSpreadSheet ours;
  ours.LoadFromFile(xlsx);
  SpreadSheetPrintLayout layout(ours);
  platform::printing::PrintJob job;
  job.OutputFile = dir_.File(u"ours.pdf");
  ASSERT_TRUE(layout.Print(job));
  // Each column's left edge from the first's, in points, as either PDF places its text.
  const auto edges = [&](const core::String& pdf) {
    std::string text;
    test::RunProgram({pdftotext, "-bbox", core::U8(pdf), "-"}, text);
    std::vector<double> out;
    for (size_t i = 1; i <= widths.size(); ++i) {
      const size_t word = text.find(">Col" + std::to_string(i) + "<");
      const size_t at = text.rfind("xMin=\"", word);
      if (word == std::string::npos || at == std::string::npos) return std::vector<double>();
      out.push_back(std::stod(text.substr(at + 6)));
    }
    for (size_t i = out.size(); i-- > 0;) out[i] -= out[0];
    return out;
  };
  const std::vector<double> theirs = edges(dir_.File(u"cols.pdf"));
  const std::vector<double> mine = edges(job.OutputFile);
  ASSERT_EQ(theirs.size(), widths.size());
  ASSERT_EQ(mine.size(), widths.size());
  for (size_t i = 1; i < widths.size(); ++i) EXPECT_NEAR(mine[i], theirs[i], 1.0) << i;

  // Saved and read again: the same pixels, and widths within rounding of LibreOffice's.
  const std::string sheetPart = "xl/worksheets/sheet1.xml";
  const auto colWidths = [&](const core::String& file) {
    std::string xml;
    test::RunProgram({"unzip", "-p", core::U8(file), sheetPart}, xml);
    std::vector<double> out;
    for (size_t at = xml.find("<col "); at != std::string::npos; at = xml.find("<col ", at + 1)) {
      const size_t w = xml.find(" width=\"", at);
      if (w == std::string::npos || w > xml.find('>', at)) continue;
      out.push_back(std::stod(xml.substr(w + 8)));
    }
    return out;
  };
  const core::String saved = dir_.File(u"saved.xlsx");
  ours.SaveToFile(saved);
  CustomSpreadSheet again;
  again.LoadFromFile(saved);
  for (int32_t c = 0; c < static_cast<int32_t>(widths.size()); ++c)
    EXPECT_EQ(again.ActiveSheetAsTable()->Columns().GetItemSize(c),
              ours.ActiveSheetAsTable()->Columns().GetItemSize(c))
        << c;
  const std::vector<double> before = colWidths(xlsx), after = colWidths(saved);
  ASSERT_GE(before.size(), widths.size());
  ASSERT_GE(after.size(), widths.size());
  for (size_t i = 0; i < widths.size(); ++i) EXPECT_NEAR(after[i], before[i], 0.05) << i;
}

}  // namespace
}  // namespace qv::sheet
