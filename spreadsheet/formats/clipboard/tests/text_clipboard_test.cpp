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
#include "spreadsheet/styles/cell_style.h"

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

TEST(TextClipboardTest, PastedTextFillsFromTheTarget) {
  CustomSpreadSheet book;
  SpreadSheetTableView& sheet = *book.ActiveSheetAsTable();
  SpreadSheetCell* textCell = sheet.CreateCell(u"C5");
  textCell->Style().DataFormat().SetFormatCodeID(49);  // "@": a number stays a string
  sheet.CreateCell(u"B6")->SetAsString(u"kept");
  // Three fields on B5; an empty field leaves its cell alone.
  PasteClipboardText(sheet, u"1.5\t007\tx\r\n\t2\r\n", 4, 1);
  EXPECT_DOUBLE_EQ(sheet.GetCell(4, 1)->GetAsFloat(), 1.5);
  EXPECT_EQ(sheet.GetCell(4, 2)->DataType(), SpreadSheetCellDataType::cdtString);
  EXPECT_EQ(sheet.GetCell(4, 2)->GetAsString(), u"007");
  EXPECT_EQ(sheet.GetCell(4, 3)->GetAsString(), u"x");
  EXPECT_EQ(sheet.GetCell(5, 1)->GetAsString(), u"kept");
  EXPECT_DOUBLE_EQ(sheet.GetCell(5, 2)->GetAsFloat(), 2);

  // The covered area: the widest line, and one more line after a final break.
  SpreadSheetTextClipboardFormatDataReader probe(u"a\tb\tc\nd\n", sheet, {1, 4}, true);
  probe.Parse();
  EXPECT_EQ(probe.CoveredArea(), (Area{1, 4, 3, 6}));

  // Over part of an array formula, also on an unprotected sheet: refused, nothing changed.
  sheet.AddArrayFormula(u"=1", Area{5, 0, 6, 1});
  EXPECT_THROW(PasteClipboardText(sheet, u"9\t9", 0, 4), SpreadSheetError);
  EXPECT_FALSE(sheet.GetCell(0, 4));
  // Past the sheet's last column: refused before anything changes.
  EXPECT_THROW(PasteClipboardText(sheet, u"1\t2", 0, kMaxColumnIndex), SpreadSheetError);
  EXPECT_FALSE(sheet.GetCell(0, kMaxColumnIndex));
}

}  // namespace
}  // namespace qv::sheet
