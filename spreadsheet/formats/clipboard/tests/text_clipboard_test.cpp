// The plain-text and web page data of a copy: hidden lines left out, tabs, display values,
// a line break after every row, inline styles.
#include <gtest/gtest.h>

#include <string>

#include "core/stream.h"
#include "spreadsheet/formats/clipboard/text_clipboard.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"

namespace qv::sheet {
namespace {

TEST(TextClipboardTest, HiddenLinesAreLeftOut) {
  CustomSpreadSheet book;
  SpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
  sheet.CreateCell(u"A1")->SetAsString(u"a, \"b\"");
  sheet.CreateCell(u"B1")->SetAsString(u"secret");
  sheet.CreateCell(u"C1")->SetAsFloat(2.5);
  sheet.CreateCell(u"A2")->SetAsString(u"gone");
  sheet.CreateCell(u"C3")->SetAsBoolean(true);
  sheet.Columns().ItemAt(1)->SetVisible(false);
  sheet.Rows().ItemAt(1)->SetVisible(false);
  SpreadSheetTextClipboardFormatDataWriter writer(&book, sheet, Area{0, 0, 2, 2});
  // Unquoted, a quote is doubled as the text reader takes it back.
  EXPECT_EQ(core::U8(writer.Text()), "a, \"\"b\"\"\t2.5\r\n\tTRUE\r\n");

  core::MemoryStream page;
  SpreadSheetHTMLClipboardFormatWriter html(&book, page);
  html.Initialize(&sheet, Area{0, 0, 2, 2});
  html.WriteData();
  const std::string text(page.Data().begin(), page.Data().end());
  EXPECT_EQ(text.find("secret"), std::string::npos);
  EXPECT_EQ(text.find("gone"), std::string::npos);
  EXPECT_EQ(text.find("class=\"cs"), std::string::npos);
  EXPECT_NE(text.find("<td style=\""), std::string::npos);
}

}  // namespace
}  // namespace qv::sheet
