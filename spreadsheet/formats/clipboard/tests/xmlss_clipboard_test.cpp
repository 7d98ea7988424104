// The XML Spreadsheet data of a copy: one area, formulas only where they stay inside it,
// pasted elsewhere with relative references following.
#include <gtest/gtest.h>

#include <string>

#include "core/stream.h"
#include "platform/text/locale_format.h"
#include "spreadsheet/formats/clipboard/xmlss_clipboard.h"
#include "spreadsheet/formulas/formulas.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/formula_controller.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/styles/cell_style.h"
#include "spreadsheet/styles/style_handles.h"

namespace qv::sheet {
namespace {

// Copies small sheets to XML Spreadsheet data in memory, pastes them into other sheets of the same
// workbook and checks the cells that result. One test drives the writer and the reader directly
// and sets the reader's target by hand; the other goes through PasteXMLSpreadsheet, which also
// clears the covered area and merges borders. The fixture builds a new workbook for each test.
class XmlssClipboardTest : public ::testing::Test {
 protected:
  // The format settings are replaced before the workbook exists, so that results do not depend on
  // the separators of the machine running the tests.
  void SetUp() override {
    platform::text::SetUserFormatSettings(platform::text::FormatSettings{});
    book = std::make_unique<CustomSpreadSheet>();
  }
  void TearDown() override {
    book.reset();
    platform::text::ResetUserFormatSettings();
  }
  std::unique_ptr<CustomSpreadSheet> book;
};

TEST_F(XmlssClipboardTest, FormulasReachingOutsideTravelAsValues) {
  SpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
  auto* other = static_cast<SpreadSheetTableView*>(book->AddSheet(u"Other"));
  other->CreateCell(0, 0)->SetAsFloat(10);
  sheet.CreateCell(0, 0)->SetAsFloat(1);
  sheet.CreateCell(0, 1)->SetText(u"=A1*2");
  sheet.CreateCell(0, 2)->SetText(u"=Z9+5");
  sheet.CreateCell(0, 3)->SetText(u"=Other!A1+1");
  sheet.CreateCell(5, 5)->SetAsString(u"outside");
  core::MemoryStream stream;
  // Areas are left, top, right, bottom, so this is A1:D101. With F6 as the last used cell the
  // bottom becomes min(100, 5) = 5 and the right stays min(3, 5) = 3.
  SpreadSheetXMLSSClipboardFormatWriter writer(book.get(), stream, sheet, Area{0, 0, 3, 100});
  writer.WriteData();
  // The area's bottom is cut to the used range.
  EXPECT_EQ(writer.CopiedArea(), (Area{0, 0, 3, 5}));
  const std::string xml(stream.Data().begin(), stream.Data().end());
  EXPECT_NE(xml.find("ss:Formula=\"=RC[-1]*2\""), std::string::npos) << xml;
  EXPECT_EQ(xml.find("Z9"), std::string::npos);
  // Z9 as seen from C1, 8 rows down and 23 columns right.
  EXPECT_EQ(xml.find("R[8]C[23]"), std::string::npos);
  EXPECT_EQ(xml.find("Other!"), std::string::npos);
  // Z9 is empty, so C1 travels as 0 + 5, and D1 as 10 + 1.
  EXPECT_NE(xml.find("<Data ss:Type=\"Number\">5</Data>"), std::string::npos);
  EXPECT_NE(xml.find("<Data ss:Type=\"Number\">11</Data>"), std::string::npos);
  EXPECT_EQ(xml.find("outside"), std::string::npos);  // column F lies outside the area

  // Pasted at D5 of another sheet: the inside formula follows, the others are values.
  SpreadSheetTableView& target = *other;
  core::MemoryStream in(stream.Data());
  SpreadSheetXMLSSClipboardFormatReader reader(book.get(), in);
  reader.Settings().TargetView = &target;
  // A point is column first, while GetCell takes the row first: {3, 4} is D5. Four columns and six
  // rows from there end at column 3 + 3 = 6 and row 4 + 5 = 9.
  reader.Settings().TargetAnchor = {3, 4};
  reader.Settings().ActualDataArea = Area{3, 4, 6, 9};
  reader.ReadData();
  ASSERT_TRUE(target.GetCell(4, 4) && target.GetCell(4, 4)->IsFormula());
  // B1 lands in E5, one column right of the anchor, so RC[-1] now names D5.
  EXPECT_EQ(target.GetCell(4, 4)->GetAsFormula()->AsText(), u"=D5*2");
  ASSERT_TRUE(target.GetCell(4, 5));
  EXPECT_FALSE(target.GetCell(4, 5)->IsFormula());
  EXPECT_DOUBLE_EQ(target.GetCell(4, 5)->GetAsFloat(), 5);
  EXPECT_DOUBLE_EQ(target.GetCell(4, 6)->GetAsFloat(), 11);
}

TEST_F(XmlssClipboardTest, PasteClearsByOptionsAndMergesBorders) {
  SpreadSheetTableView& sheet = *book->ActiveSheetAsTable();
  sheet.CreateCell(0, 0)->SetAsString(u"x");
  sheet.CreateCell(1, 1)->SetAsString(u"y");
  core::MemoryStream stream;
  SpreadSheetXMLSSClipboardFormatWriter(book.get(), stream, sheet, Area{0, 0, 1, 1}).WriteData();
  const std::vector<uint8_t> document = stream.Data();

  struct Case {
    const char* name;
    SpreadSheetClipboardPasteOptions options;
    bool oldKept;
  };
  const Case cases[] = {
      {"a plain paste clears the covered area", kDefaultClipboardPasteOptions, false},
      {"blanks skipped",
       static_cast<SpreadSheetClipboardPasteOptions>(
           static_cast<uint8_t>(SpreadSheetClipboardPasteOption::cpoValues) |
           static_cast<uint8_t>(SpreadSheetClipboardPasteOption::cpoSkipBlanks)),
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* target = static_cast<SpreadSheetTableView*>(book->AddSheet());
    // E4 lies inside the pasted area D4:E5 but matches the blank B1 of the copy, so it goes only
    // if the paste clears. C4 lies just outside, to the left of D4.
    target->CreateCell(3, 4)->SetAsString(u"old");
    target->CreateCell(3, 2)
        ->Style()
        .GetBorder(Border::bRight)
        .Assign(SpreadSheetCellBorderStyle::sscbsThick, clBlack);
    PasteXMLSpreadsheet(*target, document, 3, 3, c.options);
    EXPECT_EQ(target->GetCell(3, 3)->GetAsString(), u"x");
    EXPECT_EQ(target->GetCell(4, 4)->GetAsString(), u"y");
    SpreadSheetCell* old = target->GetCell(3, 4);
    // A cleared cell may be gone or merely empty; both count as not kept.
    EXPECT_EQ(old && old->GetAsString() == u"old", c.oldKept);
    if (c.options == kDefaultClipboardPasteOptions)  // with styles: the neighbour lends its border
      EXPECT_EQ(target->GetCell(3, 3)->StyleHandle()->Borders()->BorderStyle[0],
                SpreadSheetCellBorderStyle::sscbsThick);
  }
  // Past the sheet's last column: refused, nothing changed.
  auto* edge = static_cast<SpreadSheetTableView*>(book->AddSheet());
  // The copy is two columns wide, so its right column would be kMaxColumnIndex + 1.
  EXPECT_THROW(
      PasteXMLSpreadsheet(*edge, document, 0, kMaxColumnIndex, kDefaultClipboardPasteOptions),
      SpreadSheetError);
  EXPECT_FALSE(edge->GetCell(0, kMaxColumnIndex));
}

}  // namespace
}  // namespace qv::sheet
