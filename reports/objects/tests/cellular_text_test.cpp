// The cellular text object: characters placed one per cell with the alignment, lines
// broken after spaces or after a full row, gap columns between cells, automatic square
// cells, sizes snapped to whole cells with halves to the even count, and the height the
// text asks for.
#include <gtest/gtest.h>

#include <memory>

#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/objects/cellular_text.h"
#include "reports/objects/table_object.h"

namespace qv::report {
namespace {

struct CellularOnPage {
  Report report;
  ReportPage* page = new ReportPage(&report);
  CellularText* text = new CellularText(page);
  TableObject table{nullptr};
  // The characters of one table row ("." for an empty cell).
  std::string Row(int32_t y) {
    text->BuildTable(table);
    std::string out;
    for (int32_t x = 0; x < table.ColumnCount(); ++x) {
      const String t = core::TrimRight(table.GetCell(x, y)->GetText());
      out += t.empty() ? '.' : static_cast<char>(t[0]);
    }
    return out;
  }
};

TEST(CellularTextTest, CharactersLinesAndGaps) {
  CellularOnPage c;
  const long double cell = 10 - c.text->Font().Height();  // automatic and square
  c.text->SetBounds(0, 0, 10 * cell, cell);
  c.text->FitToCells();
  c.text->SetText(u"HELLO");
  c.text->SetHAlign(HAlign::haCenter);
  EXPECT_EQ(c.Row(0), "..HELLO...");

  c.text->SetHAlign(HAlign::haLeft);
  c.text->SetBounds(0, 0, 3 * cell, 2 * cell);
  c.text->SetText(u"AB CD");
  EXPECT_EQ(c.text->SplitToCells(3), (std::vector<String>{u"AB", u"CD"}));
  EXPECT_EQ(c.Row(0), "AB.");
  EXPECT_EQ(c.Row(1), "CD.");
  c.text->SetWordWrap(false);
  EXPECT_EQ(c.text->SplitToCells(3), (std::vector<String>{u"AB ", u"CD"}));
  EXPECT_EQ(c.Row(0), "AB.");  // the trailing space is trimmed when placed

  // Gap columns of 5 between four cells: characters in columns 0, 2, 4 and 6.
  c.text->HorzSpacing = 5;
  c.text->SetBounds(0, 0, 4 * (cell + 5) - 5, cell);
  c.text->SetText(u"WXYZ");
  EXPECT_EQ(c.Row(0), "W.X.Y.Z");
  EXPECT_EQ(c.table.GetCell(1, 0)->GetFrame().Typ(), FrameTypes{});
  EXPECT_EQ(c.table.GetColumn(1)->Width(), 5);

  // Three lines in two rows: two are shown, the height asks for three.
  c.text->HorzSpacing = 0;
  c.text->SetBounds(0, 0, 3 * cell, 2 * cell);
  c.text->SetText(u"A\r\nB\r\nC");
  EXPECT_EQ(c.Row(1), "B..");
  EXPECT_EQ(c.table.RowCount(), 2);
  EXPECT_NEAR(static_cast<double>(c.text->CalcHeight()), static_cast<double>(3 * cell), 1e-9);
}

TEST(CellularTextTest, SizesSnapToWholeCells) {
  CellularOnPage c;
  c.text->SetCellHeight(20);
  c.text->SetCellWidth(20);
  struct Case {
    long double Width, Snapped;
  } cases[] = {{100, 100}, {112, 120}, {110, 120}, {90, 80}, {5, 20}};
  for (const Case& k : cases) {
    c.text->SetWidth(k.Width);
    c.text->FitToCells();
    EXPECT_EQ(c.text->Width(), k.Snapped) << static_cast<double>(k.Width);
  }
  // A width without a height makes square cells of the automatic height.
  CellularOnPage s;
  s.text->SetCellWidth(20);
  s.text->SetBounds(0, 0, 200, 10);
  s.text->FitToCells();
  s.text->BuildTable(s.table);
  ASSERT_EQ(s.table.RowCount(), 1);
  const long double automatic = 10 - s.text->Font().Height();
  EXPECT_EQ(s.table.GetColumn(0)->Width(), automatic);
  EXPECT_EQ(s.table.GetRow(0)->Height(), automatic);
  // A cell height of 1 or less counts as automatic; a small width is used as it is.
  s.text->SetCellHeight(0.5);
  s.text->SetCellWidth(0.5);
  s.text->SetWidth(10);
  s.text->FitToCells();
  EXPECT_EQ(s.text->Width(), 10);
  EXPECT_EQ(s.text->Height(), automatic);
  EXPECT_EQ(s.text->GetDescription(), u"CellularText object");
}

}  // namespace
}  // namespace qv::report
