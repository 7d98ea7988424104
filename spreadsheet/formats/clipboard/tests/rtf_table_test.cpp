// The RTF table a copy offers word processors: every cell's paragraph in its own font, with
// its fill and borders, as LibreOffice reads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/strings.h"
#include "spreadsheet/formats/clipboard/text_clipboard.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::sheet {
namespace {

// A bold filled title with a thin top and a thick bottom border over plain cells, a red
// italic cell beside it, and a row whose style fills an empty cell.
void FillRtfTableSheet(SpreadSheetTableView& sheet) {
  SpreadSheetCell* title = sheet.CreateCell(u"A1");
  title->SetAsString(u"Title");
  title->Style().Font().SetStyle(WithStyle(0, FontStyle::fsBold, true));
  title->Style().Brush().SetBackgroundColor(0x00FFFF);  // yellow (red in the low byte)
  title->Style().GetBorder(Border::bTop).SetStyle(SpreadSheetCellBorderStyle::sscbsThin);
  title->Style().GetBorder(Border::bBottom).SetStyle(SpreadSheetCellBorderStyle::sscbsThick);
  SpreadSheetCell* red = sheet.CreateCell(u"B1");
  red->SetAsString(u"Red");
  red->Style().Font().SetStyle(WithStyle(0, FontStyle::fsItalic, true));
  red->Style().Font().SetColor(0x0000FF);
  sheet.CreateCell(u"A2")->SetAsString(u"Plain");
  sheet.CreateCell(u"B2")->SetAsFloat(2.5);
  sheet.Rows().CreateRow(2)->Style().Brush().SetBackgroundColor(0xFFCC99);  // light blue
  sheet.CreateCell(u"A3")->SetAsString(u"Row");
}

// The cells of the first table of a web page, each its opening tag and its content.
std::vector<std::pair<std::string, std::string>> HtmlCells(const std::string& page) {
  std::vector<std::pair<std::string, std::string>> cells;
  for (size_t at = page.find("<td"); at != std::string::npos; at = page.find("<td", at + 1)) {
    const size_t tagEnd = page.find('>', at);
    const size_t end = page.find("</td>", tagEnd);
    if (tagEnd == std::string::npos || end == std::string::npos) break;
    cells.emplace_back(page.substr(at, tagEnd - at), page.substr(tagEnd, end - tagEnd));
  }
  return cells;
}

TEST(RtfTableTest, EachCellHasItsOwnFontFillAndBorders) {
  CustomSpreadSheet book;
  SpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
  FillRtfTableSheet(sheet);
  const std::string rtf = SpreadSheetRTFTable(sheet, Area{0, 0, 1, 2});
  // \pard keeps the character formatting: each cell resets it.
  size_t paragraphs = 0, resets = 0;
  for (size_t at = rtf.find("\\pard"); at != std::string::npos; at = rtf.find("\\pard", at + 1))
    ++paragraphs;
  for (size_t at = rtf.find("\\plain"); at != std::string::npos; at = rtf.find("\\plain", at + 1))
    ++resets;
  EXPECT_EQ(paragraphs, 6u);
  EXPECT_EQ(resets, paragraphs);

  const std::string soffice = test::FindProgram("soffice");
  if (soffice.empty()) QV_PEER_MISSING() << "LibreOffice is not installed";
  test::TempDir dir;
  std::string output;
  ASSERT_EQ(test::RunProgram({soffice, "-env:UserInstallation=file://" + core::U8(dir.File(u"p")),
                              "--headless", "--convert-to", "html", "--outdir",
                              core::U8(dir.File(u"lo")), core::U8(dir.Write(u"cells.rtf", rtf))},
                             output),
            0)
      << output;
  const std::string page = test::ReadFile(dir.File(u"lo/cells.html"));
  const auto cells = HtmlCells(page);
  ASSERT_EQ(cells.size(), 6u) << page;
  const auto has = [](const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
  };
  // Bold only where the sheet has it.
  EXPECT_TRUE(has(cells[0].second, "<b>Title</b>")) << cells[0].second;
  for (size_t i = 1; i < cells.size(); ++i) EXPECT_FALSE(has(cells[i].second, "<b>")) << i;
  EXPECT_TRUE(has(cells[1].second, "<i>")) << cells[1].second;
  EXPECT_TRUE(has(cells[1].second, "#ff0000")) << cells[1].second;
  EXPECT_FALSE(has(cells[2].second, "<i>")) << cells[2].second;
  EXPECT_FALSE(has(cells[2].second, "#ff0000")) << cells[2].second;
  // The fills: the title's own, the third row's on both of its cells, none elsewhere.
  EXPECT_TRUE(has(cells[0].first, "#ffff00")) << cells[0].first;
  EXPECT_TRUE(has(cells[4].first, "#99ccff")) << cells[4].first;
  EXPECT_TRUE(has(cells[5].first, "#99ccff")) << cells[5].first;
  for (size_t i : {1, 2, 3}) EXPECT_FALSE(has(cells[i].first, "background")) << cells[i].first;
  // The title's borders, thin above and thick below (the cell below shares that one); none
  // on the cells beside them.
  EXPECT_TRUE(has(cells[0].first, "border-top: 1px solid #000000")) << cells[0].first;
  EXPECT_TRUE(has(cells[0].first, "border-bottom: 2.25pt solid #000000")) << cells[0].first;
  EXPECT_TRUE(has(cells[2].first, "border-top: 2.25pt solid #000000")) << cells[2].first;
  EXPECT_TRUE(has(cells[3].first, "border: none")) << cells[3].first;
}

}  // namespace
}  // namespace qv::sheet
