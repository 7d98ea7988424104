// The web page: the table a sheet gives (alignment, spans, escapes, borders, styles as
// classes or inline), pictures beside a page written to a file, and LibreOffice reading it.
#include <gtest/gtest.h>

#include <string>

#include "core/file_utils.h"
#include "core/stream.h"
#include "platform/graphics/image.h"
#include "platform/imaging/bitmap.h"
#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/formats/text/html_format.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/container_calculator.h"
#include "spreadsheet/model/shapes.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::sheet {
namespace {

size_t HtmlCount(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

class HtmlFormatTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterSpreadSheetFormats(); }
  void SetUp() override { book.CreateNew(); }
  SpreadSheetTableView& S() { return *book.ActiveSheetAsTable(); }
  std::string Write(bool inlineStyles = false, bool skipHidden = false) {
    core::MemoryStream stream;
    SpreadSheetHTMLWriter writer(&book, stream);
    writer.UseInlineStyles = inlineStyles;
    writer.SkipHiddenCells = skipHidden;
    writer.WriteData();
    return std::string(stream.Data().begin(), stream.Data().end());
  }
  SpreadSheetPictureContainer* AddPicture(const core::Rect& bounds, bool inCells) {
    auto* picture = static_cast<SpreadSheetPictureContainer*>(
        S().Containers().Add(&SpreadSheetPictureContainer::CreateInstance));
    picture->SetAnchorType(inCells ? SpreadSheetContainerAnchorType::catTwoCell
                                   : SpreadSheetContainerAnchorType::catAbsolute);
    picture->Calculator().UpdateAnchors(bounds);
    platform::imaging::Bitmap pixels(2, 2, platform::imaging::MakeArgb(255, 0, 0));
    platform::graphics::Image image;
    image.SetBitmap(pixels);
    picture->Picture().SetImage(&image);
    return picture;
  }
  CustomSpreadSheet book;
};

TEST_F(HtmlFormatTest, CellsGiveTheirMarkup) {
  S().CreateCell(u"A1")->SetAsFloat(2.5);
  SpreadSheetCell* b1 = S().CreateCell(u"B1");
  b1->SetAsString(u"  two\nlines & <more>");
  b1->Style().SetWordWrap(true);
  S().CreateCell(u"B2")->SetAsString(u"merged");
  S().MergedCells().Add(Area{1, 1, 2, 2});
  const std::string html = Write();
  EXPECT_EQ(html.rfind("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\r\n", 0),
            0u);
  EXPECT_NE(html.find("<title>Sheet1</title>"), std::string::npos);
  // A number with general alignment is right-aligned; a text is not.
  EXPECT_NE(html.find("style=\"text-align: right;\"><div class=\"cell\""), std::string::npos)
      << html;
  EXPECT_EQ(HtmlCount(html, "text-align: right;"), 1u);
  EXPECT_NE(html.find("&nbsp;&nbsp;two<br/>lines &amp; &lt;more&gt;"), std::string::npos) << html;
  // One td for the merged area, none for the three positions it covers.
  EXPECT_NE(html.find(" colspan=\"2\" rowspan=\"2\">"), std::string::npos);
  EXPECT_EQ(HtmlCount(html, "<td"), 6u);  // row 1: A1 to C1, row 2: A2 and B2, row 3: A3
  // The class rules went into the head, before the closing comment.
  const size_t rules = html.find(".cs0{ ");
  ASSERT_NE(rules, std::string::npos);
  EXPECT_LT(rules, html.find("--></style>"));
  EXPECT_NE(html.find("</table>\r\n</body>\r\n</html>\r\n"), std::string::npos);

  // An empty sheet: a table of one column and no rows.
  CustomSpreadSheet empty;
  core::MemoryStream stream;
  SpreadSheetHTMLWriter(&empty, stream).WriteData();
  const std::string page(stream.Data().begin(), stream.Data().end());
  EXPECT_EQ(HtmlCount(page, "<col "), 1u);
  EXPECT_EQ(page.find("<tr"), std::string::npos);

  // A hidden column with hidden cells skipped: the area spans one column, no colspan.
  S().Columns().ItemAt(2)->SetVisible(false);
  const std::string clip = Write(true, true);
  EXPECT_EQ(clip.find("colspan"), std::string::npos);
  EXPECT_NE(clip.find(" rowspan=\"2\""), std::string::npos);
}

TEST_F(HtmlFormatTest, BordersAndStyles) {
  // The left neighbour's thick right border beats this cell's thin left one.
  SpreadSheetCell* a1 = S().CreateCell(u"A1");
  a1->SetAsString(u"a");
  a1->Style().GetBorder(Border::bRight).Assign(SpreadSheetCellBorderStyle::sscbsThick, clBlack);
  SpreadSheetCell* b1 = S().CreateCell(u"B1");
  b1->SetAsString(u"b");
  b1->Style().GetBorder(Border::bLeft).Assign(SpreadSheetCellBorderStyle::sscbsThin, 0x0000FF);
  b1->Style().Font().SetStyle(static_cast<FontStyles>(FontStyle::fsBold));
  const std::string html = Write();
  EXPECT_NE(html.find("font-weight: bold; border-left: 3px solid #000000;"), std::string::npos)
      << html;
  EXPECT_EQ(html.find("border-left: 1px solid #FF0000"), std::string::npos);

  // Without grid lines, the default borders are 0px; with them, the grid line colour.
  EXPECT_NE(html.find("table td { overflow: hidden; padding: 0px; background-color: #FFFFFF;"),
            std::string::npos);
  EXPECT_EQ(html.find(" border-top: 0px;"), std::string::npos);
  S().Options().Set(SpreadSheetTableViewOptions::GridLines, DefaultBoolean::bFalse);
  const std::string plain = Write();
  EXPECT_NE(plain.find("vertical-align: bottom; border-left: 0px; border-top: 0px; border-right: "
                       "0px; border-bottom: 0px;}"),
            std::string::npos)
      << plain;

  // Inline styles: no class rules, a style attribute on every td.
  const std::string inlined = Write(true);
  EXPECT_EQ(inlined.find("class=\"cs"), std::string::npos);
  EXPECT_EQ(inlined.find(".cs0"), std::string::npos);
  EXPECT_EQ(HtmlCount(inlined, "<td style=\""), HtmlCount(inlined, "<td"));
}

TEST_F(HtmlFormatTest, PicturesGoBesideAFilePage) {
  S().CreateCell(u"A1")->SetAsString(u"text");
  AddPicture(core::Rect{10, 30, 50, 60}, false);
  // A memory stream writes no pictures.
  EXPECT_EQ(Write().find("<img"), std::string::npos);
  test::TempDir dir;
  const String page = dir.File(u"book.html");
  book.SaveToFile(page);
  const std::string html = test::ReadFile(page);
  EXPECT_NE(html.find("<img src=\"book.images/0.png\" style=\"position: absolute; left: 18px; "
                      "top: 38px\">"),
            std::string::npos)
      << html;
  const std::string png = test::ReadFile(dir.File(u"book.images/0.png"));
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(1, 3), "PNG");
}

TEST_F(HtmlFormatTest, LibreOfficeReadsThePage) {
  S().CreateCell(u"A1")->SetAsString(u"a & b");
  S().CreateCell(u"B1")->SetAsFloat(2.25);
  S().CreateCell(u"A2")->SetAsInteger(7);
  test::TempDir dir;
  const String page = dir.File(u"book.html");
  book.SaveToFile(page);
  const std::string soffice = test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  std::string output;
  ASSERT_EQ(test::RunProgram({soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"p")),
                              "--headless", "--infilter=calc_HTML_WebQuery", "--convert-to", "csv",
                              "--outdir", core::U8(dir.File(u"out")), core::U8(page)},
                             output),
            0)
      << output;
  EXPECT_EQ(test::ReadFile(dir.File(u"out/book.csv")), "a & b,2.25\n7,\n") << output;
}

}  // namespace
}  // namespace qv::sheet
