// Cells drawn into a bitmap: fills hide the grid, a thick border lies on the shared edge,
// a merged area is one block with its text centred, text runs over empty neighbours only,
// and zoom scales the cells.
#include <gtest/gtest.h>

#include "platform/graphics/canvas_image.h"
#include "spreadsheet/conditionalformatting/icon_sets.h"
#include "spreadsheet/model/cell.h"
#include "spreadsheet/model/conditional_formatting.h"
#include "spreadsheet/model/merged_cells.h"
#include "spreadsheet/model/table_items.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"
#include "spreadsheet/view/cell_painter.h"

namespace qv::sheet {
namespace {

namespace gfx = platform::graphics;

constexpr uint32_t kWhite = 0xFFFFFF;

// Whether any pixel of the rectangle is dark (text or a border).
bool CellPainterHasInk(gfx::ImageCanvas& canvas, const core::Rect& r) {
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) {
      const uint32_t c = canvas.Pixel(x, y);
      if ((c & 0xFF) < 0x80 && ((c >> 8) & 0xFF) < 0x80 && ((c >> 16) & 0xFF) < 0x80) return true;
    }
  return false;
}

class CellPainterTest : public ::testing::Test {
 protected:
  CustomSpreadSheet book;
  SpreadSheetTableView* sheet = book.ActiveSheetAsTable();
  int32_t w = 0, h = 0;  // the default cell size
  void SetUp() override {
    w = sheet->Columns().GetAbsolutePosition(1);
    h = sheet->Rows().GetAbsolutePosition(1);
    ASSERT_GT(w, 20);
    ASSERT_GT(h, 10);
  }
};

TEST_F(CellPainterTest, FillsBordersGridLinesAndAMergedArea) {
  sheet->CreateCell(1, 1)->Style().Brush().SetBackgroundColor(0x0000FF);  // B2 red
  SpreadSheetCellStyle& c3 = sheet->CreateCell(2, 2)->Style();            // C3: thick bottom
  c3.GetBorder(Border::bBottom).SetStyle(SpreadSheetCellBorderStyle::sscbsThick);
  sheet->MergedCells().Add(Area{1, 4, 3, 5});  // B5:D6
  SpreadSheetCell* top = sheet->CreateCell(4, 1);
  top->SetText(u"M");
  top->Style().SetAlignHorz(SpreadSheetDataAlignHorz::ssahCenter);
  top->Style().Brush().SetBackgroundColor(0x00FF00);

  gfx::ImageCanvas canvas(6 * w, 8 * h);
  SpreadSheetCellPainter::Draw(canvas, *sheet, Area{0, 0, 5, 7});

  // The fill covers B2 with its grid line; A1's grid line is grey.
  EXPECT_EQ(canvas.Pixel(w + w / 2, h + h / 2), 0x0000FFu);
  EXPECT_EQ(canvas.Pixel(2 * w - 1, h + h / 2), 0x0000FFu);
  EXPECT_EQ(canvas.Pixel(w - 1, h / 2), 0xD4D4D4u);
  EXPECT_EQ(canvas.Pixel(w / 2, h / 2), kWhite);
  // The thick border lies on the edge C3 shares with C4 and is three pixels high.
  const int edge = 3 * h - 1, x = 2 * w + w / 2;
  EXPECT_EQ(canvas.Pixel(x, edge - 1), 0u);
  EXPECT_EQ(canvas.Pixel(x, edge), 0u);
  EXPECT_EQ(canvas.Pixel(x, edge + 1), 0u);
  EXPECT_NE(canvas.Pixel(x, edge - 2), 0u);
  // The merged area is one green block: no grid line inside, its text in the middle
  // column and not at its left.
  EXPECT_EQ(canvas.Pixel(2 * w - 1, 4 * h + 2), 0x00FF00u);
  EXPECT_EQ(canvas.Pixel(2 * w + 2, 5 * h - 1), 0x00FF00u);
  EXPECT_TRUE(CellPainterHasInk(canvas, {2 * w, 4 * h, 3 * w, 6 * h}));
  EXPECT_FALSE(CellPainterHasInk(canvas, {w, 4 * h, 2 * w - 2, 6 * h}));
}

TEST_F(CellPainterTest, TextRunsOverEmptyNeighboursOnlyAndNumbersAlignRight) {
  sheet->CreateCell(0, 0)->SetText(u"A long text that needs three cells");
  sheet->CreateCell(1, 0)->SetText(u"A long text that needs three cells");
  sheet->CreateCell(1, 1)->SetText(u"x");  // B2 stops the run of A2
  sheet->CreateCell(2, 0)->SetAsFloat(7);

  gfx::ImageCanvas canvas(6 * w, 4 * h);
  SpreadSheetCellPainter::Draw(canvas, *sheet, Area{0, 0, 5, 3});
  EXPECT_TRUE(CellPainterHasInk(canvas, {w + 2, 2, 2 * w - 2, h - 2}));  // A1's text in B1
  EXPECT_FALSE(CellPainterHasInk(canvas, {w + w / 2, h + 2, 2 * w - 2, 2 * h - 2}));
  // 7 in A3 sits at the right of its cell.
  EXPECT_TRUE(CellPainterHasInk(canvas, {w / 2, 2 * h + 2, w - 1, 3 * h - 1}));
  EXPECT_FALSE(CellPainterHasInk(canvas, {0, 2 * h + 2, w / 2, 3 * h - 1}));
}

TEST_F(CellPainterTest, AFormattedNumberWiderThanItsCellShowsHashes) {
  // Two formats too wide for the cell draw the same row of "#"; one that fits draws its
  // digits.
  const char16_t* codes[] = {u"0.00000000000", u"0.000000000000000", u"0.0"};
  for (int32_t r = 0; r < 3; ++r) {
    SpreadSheetCell* cell = sheet->CreateCell(r, 0);
    cell->SetAsFloat(1.23456789);
    cell->Style().DataFormat().SetFormatCode(codes[r]);
  }
  gfx::ImageCanvas canvas(2 * w, 3 * h);
  SpreadSheetCellPainter::Draw(canvas, *sheet, Area{0, 0, 1, 2});
  const auto sameRows = [&](int32_t a, int32_t b) {
    for (int y = 1; y < h - 1; ++y)
      for (int x = 1; x < w - 1; ++x)
        if (canvas.Pixel(x, a * h + y) != canvas.Pixel(x, b * h + y)) return false;
    return true;
  };
  EXPECT_TRUE(CellPainterHasInk(canvas, {1, 1, w - 1, h - 1}));
  EXPECT_TRUE(sameRows(0, 1));
  EXPECT_FALSE(sameRows(0, 2));
}

TEST_F(CellPainterTest, ZoomAndOriginPlaceTheCells) {
  sheet->CreateCell(3, 3)->Style().Brush().SetBackgroundColor(0xFF0000);  // D4 blue
  gfx::ImageCanvas canvas(4 * w, 4 * h);
  // D4 drawn from C3 at 200 %: it starts one cell in, twice as large.
  SpreadSheetCellPainter::Draw(canvas, *sheet, Area{2, 2, 4, 4}, {2 * w, 2 * h}, 200);
  EXPECT_NE(canvas.Pixel(2 * w - 3, 2 * h + 2), 0xFF0000u);
  EXPECT_EQ(canvas.Pixel(2 * w + 1, 2 * h + 1), 0xFF0000u);
  EXPECT_EQ(canvas.Pixel(4 * w - 2, 4 * h - 2), 0xFF0000u);
}

// Whether the rectangle holds a pixel whose channel (0 red, 8 green, 16 blue of the
// canvas's BGR order reversed: the value's byte) clearly leads the other two.
bool CellPainterHasTint(gfx::ImageCanvas& canvas, const core::Rect& r, int shift) {
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) {
      const uint32_t c = canvas.Pixel(x, y);
      const int lead = (c >> shift) & 0xFF;
      const int a = (c >> ((shift + 8) % 24)) & 0xFF, b = (c >> ((shift + 16) % 24)) & 0xFF;
      if (lead > 0x80 && lead > a + 0x40 && lead > b + 0x40) return true;
    }
  return false;
}

TEST_F(CellPainterTest, IconSetsDrawTheirIconLeftOfTheValueOrInstead) {
  for (int32_t r = 0; r < 3; ++r) sheet->CreateCell(r, 0)->SetAsFloat(r * 50.0);
  sheet->GetCell(2, 0)->Style().SetAlignHorz(SpreadSheetDataAlignHorz::ssahLeft);
  auto* arrows =
      static_cast<SpreadSheetConditionalFormattingRuleIconSet*>(sheet->ConditionalFormatting().Add(
          u"A1:A3", &SpreadSheetConditionalFormattingRuleIconSet::Create));
  ASSERT_EQ(arrows->PresetName(), u"3Arrows");
  gfx::ImageCanvas canvas(2 * w, 3 * h);
  SpreadSheetCellPainter::Draw(canvas, *sheet, Area{0, 0, 1, 2});
  const int icon = std::min(16, h - 4);
  // The lowest value gets the red arrow, the highest the green one, at the cell's left.
  const core::Rect a1{0, 0, icon + 4, h}, a3{0, 2 * h, icon + 4, 3 * h};
  EXPECT_TRUE(CellPainterHasTint(canvas, a1, 0));
  EXPECT_FALSE(CellPainterHasTint(canvas, a1, 8));
  EXPECT_TRUE(CellPainterHasTint(canvas, a3, 8));
  // A left-aligned value starts after its icon.
  const core::Rect text{icon + 4, 2 * h + 2, w - 2, 3 * h - 2};
  EXPECT_TRUE(CellPainterHasInk(canvas, text));

  // Icons alone: the values are not drawn.
  arrows->SetShowValue(false);
  gfx::ImageCanvas bare(2 * w, 3 * h);
  SpreadSheetCellPainter::Draw(bare, *sheet, Area{0, 0, 1, 2});
  EXPECT_TRUE(CellPainterHasTint(bare, a3, 8));
  EXPECT_FALSE(CellPainterHasInk(bare, text));
}

}  // namespace
}  // namespace qv::sheet
