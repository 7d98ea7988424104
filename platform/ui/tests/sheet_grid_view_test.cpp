// The sheet grid view over a fake adapter: which cells a frame asks for, the selection the
// keys and clicks give, and the pixels zoom gives the cells.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <tuple>

#include "platform/ui/views/sheet_grid_view.h"

namespace qv::platform::ui {
namespace {

// A sheet of equal columns and rows, with a few filled cells and a count of the cells the
// view asked for.
class FakeSheetAdapter : public ISheetGridViewAdapter {
 public:
  // The last column is 16383 and the last row 999999, the values that the whole-row, whole-column
  // and move-to-the-edge checks expect. The lowest row starts at 20 * 999999 = 19999980, well
  // within int32_t.
  int32_t columns = 16384, rows = 1000000;
  int32_t width = 64, height = 20;
  std::map<std::pair<int32_t, int32_t>, uint32_t> fills;  // (column, row) -> colour
  std::map<std::pair<int32_t, int32_t>, bool> data;
  int asked = 0;
  // The start values lie outside the possible rows, so the first cell asked for sets both. Nothing
  // resets them, so a test reads the extremes of all frames drawn since the fixture was built.
  int32_t minRowAsked = INT32_MAX, maxRowAsked = -1;
  std::set<int32_t> rowsAsked;
  int selectionChanges = 0;

  int32_t ColumnCount() override { return columns; }
  int32_t RowCount() override { return rows; }
  int32_t ColumnPosition(int32_t c) override { return c * width; }
  // Division rounds down, so position 70 gives column 1. A position past the end is held at the
  // last column instead of naming one that does not exist.
  int32_t ColumnAtPosition(int32_t p) override { return std::min(columns - 1, p / width); }
  int32_t RowPosition(int32_t r) override { return r * height; }
  int32_t RowAtPosition(int32_t p) override { return std::min(rows - 1, p / height); }
  void GetCellData(int32_t c, int32_t r, SheetGridCellData& out) override {
    ++asked;
    minRowAsked = std::min(minRowAsked, r);
    maxRowAsked = std::max(maxRowAsked, r);
    rowsAsked.insert(r);
    // find leaves the map as it is when the cell has no fill. Such a cell leaves `out` untouched,
    // so the view's own defaults apply.
    if (auto it = fills.find({c, r}); it != fills.end()) {
      out.HasFill = true;
      out.FillColor = it->second;
    }
  }
  // Only the key counts: an entry mapped to false would still be data.
  bool CellHasData(int32_t c, int32_t r) override { return data.count({c, r}) > 0; }
  // The target of Ctrl+End. It is fixed and does not follow `data` or `fills`, which is why the
  // key test expects {5, 9} though its data ends at {3, 8}.
  SheetGridCell LastUsedCell() override { return {5, 9}; }
  void SelectionChanged() override { ++selectionChanges; }
  // Edits and sizes, as the view reports them.
  std::vector<std::tuple<int32_t, int32_t, String>> stored;
  bool refuse = false;
  String EditText(int32_t c, int32_t r) override { return c == 0 && r == 0 ? u"=A2" : u""; }
  // Returning false stands for a text the sheet will not take. Nothing is stored then, and the
  // view must keep its editor open.
  bool SetCellText(int32_t c, int32_t r, StringView text) override {
    if (refuse) return false;
    stored.emplace_back(c, r, String(text));
    return true;
  }
  std::vector<std::pair<int32_t, int32_t>> widths, heights;
  std::vector<int32_t> bestFits;
  // The new width is recorded but not applied: ColumnPosition still uses `width`. A second drag of
  // the same column therefore starts from 64 again, and the widths expected in the header drag
  // test depend on that.
  void SetColumnWidth(int32_t c, int32_t w) override { widths.emplace_back(c, w); }
  void SetRowHeight(int32_t r, int32_t h) override { heights.emplace_back(r, h); }
  void BestFitColumn(int32_t c) override { bestFits.push_back(c); }
  String CellHint(int32_t c, int32_t r) override { return c == 2 && r == 2 ? u"Note" : u""; }
  std::vector<SheetGridCell> followed;
  // False tells the view that there is no link here, so a Ctrl+click goes on to select as usual.
  // The selection test uses both outcomes: column 5 adds an area, column 4 follows the link.
  bool FollowLink(int32_t c, int32_t r) override {
    if (c != 4) return false;  // links in column E only
    followed.push_back({c, r});
    return true;
  }
  std::vector<SheetGridRange> FormulaReferences(StringView text) override {
    // The text is not parsed. Two or more characters give D4, that is {3, 3, 3, 3}; an empty text
    // or a lone "=" gives no reference.
    return text.size() > 1 ? std::vector<SheetGridRange>{{3, 3, 3, 3}}
                           : std::vector<SheetGridRange>{};
  }
  std::vector<std::pair<SheetGridRange, SheetGridCell>> moves;
  // Only the request is recorded and no cell moves. True lets the view put its selection on the
  // target.
  bool MoveCells(const SheetGridRange& s, SheetGridCell t) override {
    moves.emplace_back(s, t);
    return true;
  }
  std::vector<std::tuple<SheetGridRange, SheetGridRange, bool>> fills_done;
  bool FillCells(const SheetGridRange& s, const SheetGridRange& t, bool copy) override {
    fills_done.emplace_back(s, t, copy);
    return true;
  }
};

// Gives each test a fresh view of 640 by 480 pixels over a fresh fake sheet. `sheet` is declared
// before `view` so that it is destroyed after it; the view holds a pointer to it for its whole
// life.
class SheetGridViewTest : public ::testing::Test {
 protected:
  FakeSheetAdapter sheet;
  SheetGridView view;
  void SetUp() override {
    view.SetSize(640, 480);
    view.SetAdapter(&sheet);
  }
  // The run of `color` along the row of pixels through the middle of a cell.
  int FillRun(const Snapshot& s, const Rect& r, uint32_t color) const {
    int run = 0;
    // The scan covers the full width of the snapshot, not just the cell; `r` only picks the row of
    // pixels. The count is right only while no other cell on that row shows the same colour. The
    // mask drops the top byte before comparing.
    const int y = r.Top + r.Height / 2;
    for (int x = 0; x < s.Width; ++x)
      if ((s.Pixel(x, y) & 0xFFFFFF) == color) ++run;
    return run;
  }
};

TEST_F(SheetGridViewTest, AFrameNearTheEndOfAMillionRowsAsksForTheVisibleCellsOnly) {
  // Rows 999990 to 999999 are 10 rows of 20 pixels, far less than the window's height, so the view
  // must accept a top row that leaves empty space below the sheet.
  view.SetTopRow(999990);
  EXPECT_EQ(view.TopRow(), 999990);
  sheet.asked = 0;
  view.Grab();
  // 10 rows remain; the columns that show across the cell area (partly shown included).
  const int visibleColumns = view.RightColumn() - view.LeftColumn() + 1;
  // Equality, not an upper bound: each visible cell is asked for exactly once per frame.
  EXPECT_EQ(sheet.asked, 10 * visibleColumns);
  EXPECT_EQ(sheet.minRowAsked, 999990);
  EXPECT_EQ(sheet.maxRowAsked, 999999);
  // A frame at the top asks for the rows that fit, no more.
  view.SetTopRow(0);
  sheet.asked = 0;
  view.Grab();
  // With the first row and column at 0, the last visible index plus one is the count in each
  // direction.
  EXPECT_EQ(sheet.asked, (view.BottomRow() + 1) * (view.RightColumn() + 1));
  // 480 / 20 is 24 rows even without the header. This bound keeps the equality above from passing
  // with a BottomRow that is itself far too large.
  EXPECT_LT(view.BottomRow(), 30);
}

TEST_F(SheetGridViewTest, KeysMoveAndExtendTheSelection) {
  // Column 3 holds a run in rows 0 to 2, a gap, then a single cell in row 8. Ctrl+Down from row 0
  // thus stops at 2, then at 8, then at the sheet's last row.
  sheet.data = {{{3, 0}, true}, {{3, 1}, true}, {{3, 2}, true}, {{3, 8}, true}};
  constexpr uint8_t N = SheetGridShift::None, S = SheetGridShift::Shift, C = SheetGridShift::Ctrl;
  struct Case {
    SheetGridCell start;
    SheetGridKey key;
    uint8_t shift;
    SheetGridCell active;
    SheetGridRange area;
  };
  // The page length depends on the header height, so it is measured: PageDown from row 0 lands on
  // the row equal to the page. The two Page cases in the table are built on this number.
  const int page = [&] {
    view.SelectCell({0, 0});
    view.UserKey(SheetGridKey::PageDown, N);
    return view.ActiveCell().Row;
  }();
  ASSERT_GT(page, 10);
  const Case cases[] = {
      {{2, 2}, SheetGridKey::Right, N, {3, 2}, {3, 2, 3, 2}},
      {{0, 0}, SheetGridKey::Up, N, {0, 0}, {0, 0, 0, 0}},    // held at the edge
      {{0, 0}, SheetGridKey::Left, N, {0, 0}, {0, 0, 0, 0}},  // held at the edge
      {{2, 2}, SheetGridKey::Down, S, {2, 2}, {2, 2, 2, 3}},  // Shift extends
      {{2, 2}, SheetGridKey::Left, S, {2, 2}, {1, 2, 2, 2}},
      {{3, 0}, SheetGridKey::Down, C, {3, 2}, {3, 2, 3, 2}},                 // to the run's end
      {{3, 2}, SheetGridKey::Down, C, {3, 8}, {3, 8, 3, 8}},                 // to the next data
      {{3, 8}, SheetGridKey::Down, C, {3, 999999}, {3, 999999, 3, 999999}},  // to the edge
      {{0, 1}, SheetGridKey::Right, C, {3, 1}, {3, 1, 3, 1}},
      {{3, 0}, SheetGridKey::Down, C | S, {3, 0}, {3, 0, 3, 2}},
      {{4, 7}, SheetGridKey::Home, N, {0, 7}, {0, 7, 0, 7}},
      {{4, 7}, SheetGridKey::Home, C, {0, 0}, {0, 0, 0, 0}},
      {{1, 1}, SheetGridKey::End, C, {5, 9}, {5, 9, 5, 9}},
      {{1, 1}, SheetGridKey::Home, C | S, {1, 1}, {0, 0, 1, 1}},
      {{1, 1}, SheetGridKey::Tab, N, {2, 1}, {2, 1, 2, 1}},
      {{1, 1}, SheetGridKey::Tab, S, {0, 1}, {0, 1, 0, 1}},
      {{1, 1}, SheetGridKey::Enter, N, {1, 2}, {1, 2, 1, 2}},
      {{1, 1}, SheetGridKey::Enter, S, {1, 0}, {1, 0, 1, 0}},
      {{1, 0}, SheetGridKey::PageDown, N, {1, page}, {1, page, 1, page}},
      {{1, page + 2}, SheetGridKey::PageUp, N, {1, 2}, {1, 2, 1, 2}},
  };
  for (const Case& c : cases) {
    // Selecting the start cell also collapses whatever the previous case extended, so the cases do
    // not depend on their order.
    view.SelectCell(c.start);
    view.UserKey(c.key, c.shift);
    SCOPED_TRACE(::testing::Message() << "from " << c.start.Column << "," << c.start.Row << " key "
                                      << int(c.key) << " shift " << int(c.shift));
    EXPECT_EQ(view.ActiveCell(), c.active);
    // Must be an ASSERT, as the next line reads Areas[0].
    ASSERT_EQ(view.Selection().Areas.size(), 1u);
    EXPECT_EQ(view.Selection().Areas[0], c.area);
  }
  // The active cell stays in view.
  view.SelectCell({3, 8});
  // Row 8 is the last data in the column, so this jumps to row 999999. The two checks together say
  // that the row lies between the top and bottom visible rows.
  view.UserKey(SheetGridKey::Down, C);
  EXPECT_LE(view.TopRow(), 999999);
  EXPECT_GE(view.BottomRow(), 999999);
}

// A row typed with Tab: Enter goes to the next row at the column where the Tabs started;
// a cell chosen in between starts afresh.
TEST_F(SheetGridViewTest, EnterAfterTabsGoesBackToTheFirstColumnOfTheNextRow) {
  view.SelectCell({1, 3});
  view.UserKey(SheetGridKey::Tab, SheetGridShift::None);
  view.UserKey(SheetGridKey::Tab, SheetGridShift::None);
  EXPECT_EQ(view.ActiveCell(), (SheetGridCell{3, 3}));
  // The Tabs went from column 1 to column 3, so Enter returns to column 1 on row 4 rather than
  // going to {3, 4}.
  view.UserKey(SheetGridKey::Enter, SheetGridShift::None);
  EXPECT_EQ(view.ActiveCell(), (SheetGridCell{1, 4}));
  view.UserKey(SheetGridKey::Enter, SheetGridShift::None);  // plain Enter: straight down
  EXPECT_EQ(view.ActiveCell(), (SheetGridCell{1, 5}));
  view.UserKey(SheetGridKey::Tab, SheetGridShift::None);
  view.UserKey(SheetGridKey::Right, SheetGridShift::None);  // moved otherwise: no return
  // Tab went from {1, 5} to {2, 5} and Right to {3, 5}. Had the start of the Tabs been kept, Enter
  // would give {1, 6}.
  view.UserKey(SheetGridKey::Enter, SheetGridShift::None);
  EXPECT_EQ(view.ActiveCell(), (SheetGridCell{3, 6}));
  view.UserKey(SheetGridKey::Tab, SheetGridShift::None);
  // Tab has already made {4, 6} active, so this selects the same cell again. It must still forget
  // where the Tabs started, or Enter would go to {3, 7}.
  view.SelectCell({4, 6});
  view.UserKey(SheetGridKey::Enter, SheetGridShift::None);
  EXPECT_EQ(view.ActiveCell(), (SheetGridCell{4, 7}));
}

// Inside a block of several cells, Tab goes along the rows and Enter down the columns. Both wrap
// from the last cell to the first and move only the active cell, leaving the area as it was.
TEST_F(SheetGridViewTest, TabAndEnterWalkInsideASelectedBlockAndWrap) {
  view.SelectRange({1, 1, 2, 2}, {1, 1});
  const SheetGridCell byTab[] = {{2, 1}, {1, 2}, {2, 2}, {1, 1}};
  for (const SheetGridCell& c : byTab) {
    view.UserKey(SheetGridKey::Tab, SheetGridShift::None);
    EXPECT_EQ(view.ActiveCell(), c);
  }
  const SheetGridCell byEnter[] = {{1, 2}, {2, 1}, {2, 2}, {1, 1}};
  for (const SheetGridCell& c : byEnter) {
    view.UserKey(SheetGridKey::Enter, SheetGridShift::None);
    EXPECT_EQ(view.ActiveCell(), c);
  }
  view.UserKey(SheetGridKey::Enter, SheetGridShift::Shift);  // backwards wraps to the end
  EXPECT_EQ(view.ActiveCell(), (SheetGridCell{2, 2}));
  EXPECT_EQ(view.Selection().Areas[0], (SheetGridRange{1, 1, 2, 2}));
}

TEST_F(SheetGridViewTest, ClicksDragsHeadersAndTheCornerSelect) {
  // Gives the middle of a cell in view pixels, clear of the selection frame and the fill handle,
  // where a press would start a move or a fill. It uses the current scroll and zoom, so points
  // must be taken again if either changes.
  const auto centre = [&](SheetGridCell c) {
    const Rect r = view.CellRect(c);
    return std::pair{r.Left + r.Width / 2, r.Top + r.Height / 2};
  };
  auto [x1, y1] = centre({1, 1});
  view.UserMouseDown(x1, y1, SheetGridShift::None);
  auto [x2, y2] = centre({3, 4});
  view.UserMouseMove(x2, y2);
  view.UserMouseUp(x2, y2);
  // The active cell stays where the button went down, while the area runs to where it was
  // released.
  EXPECT_EQ(view.ActiveCell(), (SheetGridCell{1, 1}));
  EXPECT_EQ(view.Selection().Areas.back(), (SheetGridRange{1, 1, 3, 4}));
  // Ctrl adds an area, Shift then stretches that one.
  auto [x3, y3] = centre({5, 6});
  view.UserMouseDown(x3, y3, SheetGridShift::Ctrl);
  view.UserMouseUp(x3, y3);
  auto [x4, y4] = centre({6, 8});
  // Shift stretches the area that holds the active cell {5, 6}, the last one added; the first area
  // must stay the same.
  view.UserMouseDown(x4, y4, SheetGridShift::Shift);
  view.UserMouseUp(x4, y4);
  ASSERT_EQ(view.Selection().Areas.size(), 2u);
  EXPECT_EQ(view.Selection().Areas[0], (SheetGridRange{1, 1, 3, 4}));
  EXPECT_EQ(view.Selection().Areas[1], (SheetGridRange{5, 6, 6, 8}));
  EXPECT_EQ(view.ActiveCell(), (SheetGridCell{5, 6}));
  EXPECT_TRUE(view.Selection().Contains(2, 3));
  // {4, 5} lies between the two areas. A test against the rectangle around both would wrongly
  // include it.
  EXPECT_FALSE(view.Selection().Contains(4, 5));
  // A column header takes the whole column, a row header the whole row, the corner all.
  const int headerY = view.ColumnHeaderHeight() / 2, headerX = view.RowHeaderWidth() / 2;
  // x2 still lies in column 3 and y2 in row 4, since nothing has scrolled. Each header press
  // selects at once, without a release, and replaces the two areas made before.
  view.UserMouseDown(x2, headerY, SheetGridShift::None);
  EXPECT_EQ(view.Selection().Areas.back(), (SheetGridRange{3, 0, 3, 999999}));
  view.UserMouseDown(headerX, y2, SheetGridShift::None);
  EXPECT_EQ(view.Selection().Areas.back(), (SheetGridRange{0, 4, 16383, 4}));
  view.UserMouseDown(headerX, headerY, SheetGridShift::None);
  EXPECT_EQ(view.Selection().Areas.back(), (SheetGridRange{0, 0, 16383, 999999}));
  // Only that the adapter was told at all; the number of calls per gesture is left open.
  EXPECT_GT(sheet.selectionChanges, 0);
  // Ctrl+click on a link follows it and keeps the selection; a hover shows the comment.
  view.SelectCell({0, 0});
  auto [lx, ly] = centre({4, 3});
  view.UserMouseDown(lx, ly, SheetGridShift::Ctrl);
  view.UserMouseUp(lx, ly);
  EXPECT_EQ(sheet.followed, std::vector<SheetGridCell>{(SheetGridCell{4, 3})});
  EXPECT_EQ(view.Selection().Areas.size(), 1u);
  EXPECT_EQ(view.ActiveCell(), (SheetGridCell{0, 0}));
  auto [cx, cy] = centre({2, 2});
  EXPECT_EQ(view.HintAt(cx, cy), u"Note");
  EXPECT_EQ(view.HintAt(lx, ly), u"");
}

TEST_F(SheetGridViewTest, ZoomScalesTheCellsAndHeadersAndStaysInItsRange) {
  sheet.fills[{1, 1}] = 0xFF00FF;
  const Snapshot normal = view.Grab();
  // Taken before SetZoom, because CellRect answers for the current zoom.
  const Rect at100 = view.CellRect({1, 1});
  const int run100 = FillRun(normal, at100, 0xFF00FF);
  view.SetZoom(200);
  const Rect at200 = view.CellRect({1, 1});
  EXPECT_EQ(at200.Width, 2 * at100.Width);
  EXPECT_EQ(at200.Height, 2 * at100.Height);
  EXPECT_EQ(view.ColumnHeaderHeight(), 2 * SheetGridView::kColumnHeaderHeight);
  const Snapshot doubled = view.Grab();
  // Without this check a fill that was never drawn would pass the next one, as 0 is near 2 * 0.
  EXPECT_GT(run100, 0);
  // The tolerance allows for edge pixels that do not scale. With a border one pixel wide at both
  // zooms, 63 filled pixels of 64 would become 127 of 128, not 126.
  EXPECT_NEAR(FillRun(doubled, at200, 0xFF00FF), 2 * run100, 2);
  // The cell under a point follows the zoom.
  SheetGridCell hit;
  ASSERT_TRUE(view.CellAt(at200.Left + 1, at200.Top + 1, hit));
  EXPECT_EQ(hit, (SheetGridCell{1, 1}));
  // Ctrl+wheel zooms within 45 % to 400 %.
  view.SetZoom(1000);
  EXPECT_EQ(view.Zoom(), SheetGridView::kMaxZoom);
  // A positive notch zooms out. At 10 % a notch, the step seen below from 45 to 55, going from 400
  // to 45 takes 36 notches; the rest check that zoom stops at the lower limit.
  for (int i = 0; i < 50; ++i) view.UserWheel(1, true);
  EXPECT_EQ(view.Zoom(), SheetGridView::kMinZoom);
  view.UserWheel(-1, true);
  EXPECT_EQ(view.Zoom(), 55);
  // Without Ctrl the wheel scrolls.
  view.UserWheel(2, false);
  // Two notches give six rows, so one notch scrolls three.
  EXPECT_EQ(view.TopRow(), 6);
}

TEST_F(SheetGridViewTest, HiddenRowsTakeNoPixelsAndAreNotAsked) {
  // Rows 2 to 4 hidden: their positions equal row 5's.
  struct HiddenRows : FakeSheetAdapter {
    int32_t RowPosition(int32_t r) override {
      // With a height of 20, rows 2, 3, 4 and 5 all start at 40 and row 6 at 60. Rows 2 to 4 thus
      // have a height of 0 and row 5 keeps its 20 pixels.
      return r <= 2 ? r * height : r <= 5 ? 2 * height : (r - 3) * height;
    }
    int32_t RowAtPosition(int32_t p) override {
      const int32_t r = p / height;
      // The inverse of RowPosition: position 45 gives r = 2, which lies past the hidden rows and
      // so becomes row 5. A hidden row is never returned.
      return r < 2 ? r : r + 3;
    }
  } hidden;
  view.SetAdapter(&hidden);
  view.Grab();
  EXPECT_EQ(hidden.rowsAsked.count(1), 1u);
  EXPECT_EQ(hidden.rowsAsked.count(3), 0u);
  EXPECT_EQ(hidden.rowsAsked.count(5), 1u);
  EXPECT_EQ(view.CellRect({0, 5}).Top, view.CellRect({0, 2}).Top);
  SheetGridCell c;
  // Rows 2 and 5 share the same top, so a point one pixel below it must resolve to the visible
  // one.
  ASSERT_TRUE(view.CellAt(view.RowHeaderWidth() + 1, view.CellRect({0, 5}).Top + 1, c));
  EXPECT_EQ(c.Row, 5);
  view.SelectCell({0, 1});
  view.UserKey(SheetGridKey::Down, SheetGridShift::None);
  EXPECT_EQ(view.ActiveCell().Row, 5);  // a step passes over hidden rows
  view.UserKey(SheetGridKey::Up, SheetGridShift::None);
  EXPECT_EQ(view.ActiveCell().Row, 1);
}

TEST_F(SheetGridViewTest, TypingEditsTheCellAndEnterTabAndEscEndTheEdit) {
  using Stored = std::tuple<int32_t, int32_t, String>;
  view.SelectCell({1, 1});
  view.UserTypeText(u"4");
  // The first text opens the editor and the next is added to it; it does not start a new edit.
  view.UserTypeText(u"2");
  ASSERT_TRUE(view.Editing());
  EXPECT_EQ(view.EditorText(), u"42");
  view.UserKey(SheetGridKey::Enter, SheetGridShift::None);
  EXPECT_FALSE(view.Editing());
  EXPECT_EQ(sheet.stored, (std::vector<Stored>{{1, 1, u"42"}}));
  EXPECT_EQ(view.ActiveCell(), (SheetGridCell{1, 2}));
  // Esc drops the edit; Tab commits and moves right; an arrow commits a typed edit.
  view.UserTypeText(u"x");
  view.UserKey(SheetGridKey::Escape, SheetGridShift::None);
  EXPECT_FALSE(view.Editing());
  // Esc left the active cell at {1, 2}, so "y" is stored there. Tab moves to {2, 2}, where "z" is
  // stored, and Up then ends at {2, 1}.
  view.UserTypeText(u"y");
  view.UserKey(SheetGridKey::Tab, SheetGridShift::None);
  view.UserTypeText(u"z");
  view.UserKey(SheetGridKey::Up, SheetGridShift::None);
  EXPECT_EQ(sheet.stored, (std::vector<Stored>{{1, 1, u"42"}, {1, 2, u"y"}, {2, 2, u"z"}}));
  EXPECT_EQ(view.ActiveCell(), (SheetGridCell{2, 1}));
  // Alt+Enter breaks the line; Enter still commits.
  view.UserTypeText(u"ab");
  view.UserLineBreak();
  view.UserTypeText(u"cd");
  EXPECT_EQ(view.EditorText(), u"ab\ncd");
  view.UserKey(SheetGridKey::Enter, SheetGridShift::None);
  EXPECT_EQ(sheet.stored.back(), (Stored{2, 1, u"ab\ncd"}));
  // Takes the two-line text off again, so that the count at the end of the test covers only "42",
  // "y" and "z".
  sheet.stored.pop_back();
  // F2 and a double-click edit the cell's own text.
  view.SelectCell({0, 0});
  // F2 starts from the adapter's EditText, whereas typing replaces the cell's text.
  view.UserKey(SheetGridKey::F2, SheetGridShift::None);
  EXPECT_EQ(view.EditorText(), u"=A2");
  view.UserKey(SheetGridKey::Escape, SheetGridShift::None);
  const Rect a1 = view.CellRect({0, 0});
  view.UserDoubleClick(a1.Left + 3, a1.Top + 3);
  EXPECT_TRUE(view.Editing());
  EXPECT_EQ(view.EditorText(), u"=A2");
  // A refused text keeps the editor open where it was.
  sheet.refuse = true;
  view.UserKey(SheetGridKey::Enter, SheetGridShift::None);
  EXPECT_TRUE(view.Editing());
  EXPECT_EQ(view.ActiveCell(), (SheetGridCell{0, 0}));
  sheet.refuse = false;
  // False drops the text. The edit must end here, since the refused Enter left it open and the
  // read-only checks below need no editor.
  view.EndEdit(false);
  // Read-only: no edit starts, navigation goes on.
  view.SetReadOnly(true);
  view.UserTypeText(u"q");
  view.UserKey(SheetGridKey::F2, SheetGridShift::None);
  EXPECT_FALSE(view.Editing());
  view.UserKey(SheetGridKey::Down, SheetGridShift::None);
  EXPECT_EQ(view.ActiveCell(), (SheetGridCell{0, 1}));
  // Still the first three texts: the refused, dropped and read-only attempts stored nothing.
  EXPECT_EQ(sheet.stored.size(), 3u);
}

TEST_F(SheetGridViewTest, AHeaderEdgeDragSetsTheSizeAtTheZoomAndADoubleClickFitsIt) {
  const int headerY = view.ColumnHeaderHeight() / 2;
  const Rect b = view.CellRect({1, 0});
  // The last pixel of column 1. A press here in the header takes hold of the edge instead of
  // selecting the column.
  const int edge = b.Left + b.Width - 1;
  view.UserMouseDown(edge, headerY, SheetGridShift::None);
  view.UserMouseMove(edge + 40, headerY);
  view.UserMouseUp(edge + 40, headerY);
  view.SetZoom(200);
  const Rect b2 = view.CellRect({1, 0});
  const int edge2 = b2.Left + b2.Width - 1;
  view.UserMouseDown(edge2, headerY * 2, SheetGridShift::None);
  view.UserMouseUp(edge2 - 40, headerY * 2);  // 40 pixels at 200 % are 20 at 100 %
  // The width is the release point minus the column's left side, divided by the zoom. The first
  // drag ends at 63 + 40 = 103. At 200 % the column is 128 wide, so the second ends at 127 - 40 =
  // 87, and 87 / 2 rounds down to 43. Each drag reports once, on release.
  EXPECT_EQ(sheet.widths, (std::vector<std::pair<int32_t, int32_t>>{{1, 103}, {1, 43}}));
  // Row 3's bottom edge in the row header.
  const Rect r3 = view.CellRect({0, 2});
  view.UserMouseDown(view.RowHeaderWidth() / 2, r3.Top + r3.Height - 1, SheetGridShift::None);
  // At 200 % the row is 40 pixels high, so this point is 59 below its top, and 59 / 2 rounds down
  // to 29. No move comes before it: the release alone must carry the final position.
  view.UserMouseUp(view.RowHeaderWidth() / 2, r3.Top + r3.Height + 19);
  EXPECT_EQ(sheet.heights, (std::vector<std::pair<int32_t, int32_t>>{{2, 29}}));
  view.UserDoubleClick(edge2, headerY * 2);
  EXPECT_EQ(sheet.bestFits, std::vector<int32_t>{1});
  EXPECT_EQ(view.Selection().Areas[0], (SheetGridRange{0, 0, 0, 0}));  // no selection made
  // Read-only keeps the sizes.
  view.SetReadOnly(true);
  view.UserMouseDown(edge2, headerY * 2, SheetGridShift::None);
  view.UserMouseUp(edge2 + 40, headerY * 2);
  EXPECT_EQ(sheet.widths.size(), 2u);
}

TEST_F(SheetGridViewTest, FrozenRowsAndColumnsStayWhileTheRestScrolls) {
  sheet.fills[{0, 0}] = 0x00FF00;  // A1, frozen both ways
  sheet.fills[{5, 500}] = 0xFF00FF;
  // Columns come first, then rows: column 0 and rows 0 and 1 are frozen.
  view.SetFrozen(1, 2);
  view.SetTopRow(0);  // held below the frozen rows
  EXPECT_EQ(view.TopRow(), 2);
  view.SetTopRow(500);
  view.SetLeftColumn(5);
  const int hh = view.ColumnHeaderHeight(), rw = view.RowHeaderWidth();
  EXPECT_EQ(view.CellRect({0, 0}), (Rect{rw, hh, 64, 20}));
  EXPECT_EQ(view.CellRect({0, 1}).Top, hh + 20);
  // The first scrolled cell sits right after the frozen ones: one column of 64 pixels and two rows
  // of 20.
  EXPECT_EQ(view.CellRect({5, 500}), (Rect{rw + 64, hh + 40, 64, 20}));
  SheetGridCell c;
  // 25 pixels below the header is row 1, found by its place on screen without adding the scroll.
  // The next point is 70 - 64 = 6 pixels into the scrolled columns and 45 - 40 = 5 into the
  // scrolled rows, so it gives {5, 500}.
  ASSERT_TRUE(view.CellAt(rw + 1, hh + 25, c));
  EXPECT_EQ(c, (SheetGridCell{0, 1}));
  ASSERT_TRUE(view.CellAt(rw + 70, hh + 45, c));
  EXPECT_EQ(c, (SheetGridCell{5, 500}));
  // Forgets rows asked for earlier, so that the missing row 2 below is judged by this one frame.
  sheet.rowsAsked.clear();
  const Snapshot s = view.Grab();
  EXPECT_EQ(sheet.rowsAsked.count(0), 1u);
  EXPECT_EQ(sheet.rowsAsked.count(1), 1u);
  EXPECT_EQ(sheet.rowsAsked.count(2), 0u);  // scrolled away under the frozen rows
  EXPECT_EQ(s.Pixel(rw + 30, hh + 10) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(s.Pixel(rw + 64 + 30, hh + 50) & 0xFFFFFF, 0xFF00FFu);
  // Moving into the frozen rows scrolls nothing; Page keys scroll the rest.
  view.SelectCell({3, 0});
  // Only the vertical scroll is checked, because column 3 lies to the left of the first scrolled
  // column, 5, and may have to be brought into view.
  EXPECT_EQ(view.TopRow(), 500);
  view.SelectCell({3, 510});
  view.UserKey(SheetGridKey::PageDown, SheetGridShift::None);
  EXPECT_GT(view.TopRow(), 510);
  EXPECT_EQ(view.CellRect({0, 0}).Top, hh);
}

TEST_F(SheetGridViewTest, AnEditedFormulasReferencesAreFramedInColour) {
  const Rect d4 = view.CellRect({3, 3});
  const auto frame = [&] {
    // One pixel below the cell's top at half its width: on the frame, if one is drawn. Every call
    // grabs a new frame, so it shows the view as it is at that moment.
    return view.Grab().Pixel(d4.Left + d4.Width / 2, d4.Top + 1) & 0xFFFFFF;
  };
  view.SelectCell({0, 0});
  view.UserTypeText(u"=D4");
  EXPECT_EQ(frame(), 0x1F5FBFu);
  view.EndEdit(false);
  // The same pixel without the edit shows that the colour came from the reference frame and not
  // from the cell itself.
  EXPECT_NE(frame(), 0x1F5FBFu);
}

TEST_F(SheetGridViewTest, DraggingTheSelectionsFrameMovesTheBlock) {
  view.SelectRange({1, 1, 2, 2}, {1, 1});
  const Rect b2 = view.CellRect({1, 1}), e4 = view.CellRect({4, 3});
  // Grabbed on its left edge beside B3, dropped over E4: B3 lands on E4.
  const int grabY = b2.Top + b2.Height + b2.Height / 2;
  EXPECT_TRUE(view.OnSelectionFrame(b2.Left, grabY));
  // The middle of a selected cell is not part of the frame, so a press there still selects.
  EXPECT_FALSE(view.OnSelectionFrame(b2.Left + b2.Width / 2, b2.Top + b2.Height / 2));
  view.UserMouseDown(b2.Left, grabY, SheetGridShift::None);
  view.UserMouseMove(e4.Left + 5, e4.Top + 5);
  view.UserMouseUp(e4.Left + 5, e4.Top + 5);
  ASSERT_EQ(sheet.moves.size(), 1u);
  EXPECT_EQ(sheet.moves[0].first, (SheetGridRange{1, 1, 2, 2}));
  // The block moves by the distance between the grabbed and the dropped cell, not with its corner
  // to the pointer. From {1, 2} to {4, 3} is 3 columns and 1 row, which takes the corner {1, 1} to
  // {4, 2}.
  EXPECT_EQ(sheet.moves[0].second, (SheetGridCell{4, 2}));
  EXPECT_EQ(view.Selection().Areas.back(), (SheetGridRange{4, 2, 5, 3}));
  EXPECT_EQ(view.ActiveCell(), (SheetGridCell{4, 2}));
  // Dropped where it was, or read-only: nothing moves.
  const Rect e3 = view.CellRect({4, 2});
  view.UserMouseDown(e3.Left, e3.Top + 5, SheetGridShift::None);
  // Press and release are both in {4, 2}, a distance of zero, so the adapter is not called.
  view.UserMouseUp(e3.Left + 5, e3.Top + 5);
  view.SetReadOnly(true);
  EXPECT_FALSE(view.OnSelectionFrame(e3.Left, e3.Top + 5));
  EXPECT_EQ(sheet.moves.size(), 1u);
}

TEST_F(SheetGridViewTest, TheFillHandleStretchesTheBlockAlongTheFartherAxis) {
  using Done = std::tuple<SheetGridRange, SheetGridRange, bool>;
  // Asked for again before each drag, because the handle moves when the block grows.
  const auto handle = [&] {
    const Rect h = view.FillHandleRect();
    return std::pair{h.Left + h.Width / 2, h.Top + h.Height / 2};
  };
  const auto centre = [&](SheetGridCell c) {
    const Rect r = view.CellRect(c);
    return std::pair{r.Left + r.Width / 2, r.Top + r.Height / 2};
  };
  view.SelectRange({1, 1, 1, 2}, {1, 1});
  auto [hx, hy] = handle();
  view.UserMouseDown(hx, hy, SheetGridShift::None);
  auto [x1, y1] = centre({2, 5});  // farther down than right
  view.UserMouseMove(x1, y1);
  view.UserMouseUp(x1, y1);
  // {2, 5} is 1 column to the right of the block but 3 rows below it, so the fill runs down and
  // column 2 is left out.
  EXPECT_EQ(view.Selection().Areas[0], (SheetGridRange{1, 1, 1, 5}));
  auto [hx2, hy2] = handle();
  // On the handle Ctrl asks for a copy, passed to FillCells as true; it does not add an area as it
  // would on a cell.
  view.UserMouseDown(hx2, hy2, SheetGridShift::Ctrl);
  auto [x2, y2] = centre({4, 4});  // right, inside the block's rows
  view.UserMouseUp(x2, y2);
  // A release over the block itself fills nothing.
  auto [hx3, hy3] = handle();
  view.UserMouseDown(hx3, hy3, SheetGridShift::None);
  view.UserMouseUp(hx3 - 3, hy3 - 3);
  // The target range includes the source block: {1, 1, 1, 2} is filled to {1, 1, 1, 5}, not to the
  // new rows 3 to 5 alone. Two entries also show that the third release called nothing.
  EXPECT_EQ(sheet.fills_done, (std::vector<Done>{{{1, 1, 1, 2}, {1, 1, 1, 5}, false},
                                                 {{1, 1, 1, 5}, {1, 1, 4, 5}, true}}));
  // Read-only shows no handle.
  view.SetReadOnly(true);
  EXPECT_EQ(view.FillHandleRect().Width, 0);
}

}  // namespace
}  // namespace qv::platform::ui
