// Workbooks other programs wrote, shown in the grid: one openpyxl wrote with a fill, a thick
// border, a filled merged area, a data bar and a comment, and one LibreOffice converted
// from a CSV. The grab is
// kept as a PNG beside the test program.
#include <gtest/gtest.h>

#include "spreadsheet/formats/register_formats.h"
#include "spreadsheet/grid/sheet_grid_adapter.h"
#include "spreadsheet/model/table_view.h"
#include "spreadsheet/model/workbook.h"

namespace qv::apps::sheets {
namespace {

using sheet::SheetGridAdapter;

using platform::ui::Rect;
using platform::ui::SheetGridView;
using platform::ui::Snapshot;

uint32_t PeerRgb(const Snapshot& s, int x, int y) {
  return s.Pixel(x, y) & 0xFFFFFF;
}

// Whether a rectangle of the grab holds a dark pixel (text or a border).
bool PeerInk(const Snapshot& s, const Rect& r) {
  for (int y = r.Top; y < r.Top + r.Height; ++y)
    for (int x = r.Left; x < r.Left + r.Width; ++x) {
      const uint32_t c = PeerRgb(s, x, y);
      if (((c >> 16) & 0xFF) < 0x80 && ((c >> 8) & 0xFF) < 0x80 && (c & 0xFF) < 0x80) return true;
    }
  return false;
}

class SheetGridPeerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sheet::RegisterSpreadSheetFormats(); }
  sheet::CustomSpreadSheet book;
  SheetGridView view;
  std::unique_ptr<SheetGridAdapter> adapter;
  void Open(const char* name) {
    book.LoadFromFile(core::U16(std::string(QV_SHEETS_FIXTURES) + "/" + name));
    adapter = std::make_unique<SheetGridAdapter>(*book.ActiveSheetAsTable());
    view.SetSize(900, 400);
    view.SetAdapter(adapter.get());
    view.SelectCell({7, 12});  // the selection's frame away from the cells looked at
  }
  Snapshot Grab(const char* png) {
    const Snapshot s = view.Grab();
    EXPECT_TRUE(s.SavePng(core::U16(std::string(QV_SHEETS_SHOT_DIR) + "/" + png)));
    return s;
  }
};

TEST_F(SheetGridPeerTest, OpenpyxlFillsBordersMergesDataBarsAndCommentsShowInPlace) {
  Open("grid_styles.xlsx");
  const Snapshot s = Grab("sheet_grid_styles.png");
  const Rect b2 = view.CellRect({1, 1});
  EXPECT_EQ(PeerRgb(s, b2.Left + b2.Width * 3 / 4, b2.Top + 2), 0xFF0000u);  // beside the text
  EXPECT_EQ(PeerRgb(s, b2.Left + b2.Width - 1, b2.Top + b2.Height / 2),
            0xFF0000u);  // over the grid
  // C3's thick bottom border on the edge it shares with C4.
  const Rect c3 = view.CellRect({2, 2});
  EXPECT_EQ(PeerRgb(s, c3.Left + c3.Width / 2, c3.Top + c3.Height - 1), 0u);
  EXPECT_EQ(PeerRgb(s, c3.Left + c3.Width / 2, c3.Top + c3.Height), 0u);
  // B5:D6: one green block with no grid line inside and its text in the middle column.
  const Rect b5 = view.CellRect({1, 4}), c6 = view.CellRect({2, 5});
  EXPECT_EQ(PeerRgb(s, b5.Left + b5.Width - 1, b5.Top + 3), 0x00B050u);
  EXPECT_EQ(PeerRgb(s, b5.Left + 3, b5.Top + b5.Height - 1), 0x00B050u);
  EXPECT_TRUE(PeerInk(s, {c6.Left, b5.Top, c6.Width, b5.Height + c6.Height}));
  EXPECT_FALSE(PeerInk(s, {b5.Left + 2, b5.Top + 2, b5.Width / 3, b5.Height * 2 - 4}));
  // The data bar over F1:F5 (10 to 50): F5's bar reaches further right than F1's.
  const auto barEnd = [&](int32_t row) {
    const Rect f = view.CellRect({5, row});
    int end = -1;
    for (int x = f.Left; x < f.Left + f.Width - 1; ++x)
      if (PeerRgb(s, x, f.Top + f.Height / 2) == 0x638EC6u) end = x;
    return end - f.Left;
  };
  EXPECT_GT(barEnd(0), 0);
  EXPECT_GT(barEnd(4), barEnd(0) + 20);
  // A1's comment: a red mark in its top right corner.
  const Rect a1 = view.CellRect({0, 0});
  EXPECT_EQ(PeerRgb(s, a1.Left + a1.Width - 2, a1.Top + 1), 0xFF0000u);
  EXPECT_NE(PeerRgb(s, a1.Left + 2, a1.Top + 1), 0xFF0000u);
}

TEST_F(SheetGridPeerTest, ALibreOfficeWorkbookFromACsvShowsItsTextsAndNumbers) {
  Open("from_csv.xlsx");
  const Snapshot s = Grab("sheet_grid_from_csv.png");
  const Rect a1 = view.CellRect({0, 0}), b2 = view.CellRect({1, 1});
  EXPECT_TRUE(PeerInk(s, {a1.Left + 1, a1.Top + 1, a1.Width / 2, a1.Height - 2}));  // "Name"
  // 1 in B2 stands at the right of its cell.
  EXPECT_TRUE(PeerInk(s, {b2.Left + b2.Width / 2, b2.Top + 1, b2.Width / 2 - 1, b2.Height - 2}));
  EXPECT_FALSE(PeerInk(s, {b2.Left + 1, b2.Top + 1, b2.Width / 2 - 1, b2.Height - 2}));
  const Rect a5 = view.CellRect({0, 4});
  EXPECT_FALSE(
      PeerInk(s, {a5.Left + 1, a5.Top + 1, a5.Width - 2, a5.Height - 2}));  // past the data
}

}  // namespace
}  // namespace qv::apps::sheets
