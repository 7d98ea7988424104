// The slice grid view over a slice through its adapter: a frame asks only for the visible
// cells and headers, positions come from the axis sizes, keys move and extend the
// selection, and copying gives the selected cells with their headers.
#include "apps/cube/slice_grid_adapter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/variant.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/cell_values.h"
#include "olap/slice/continuous_highlights.h"
#include "olap/slice/highlights.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "olap/slice/tests/slice_test_cube.h"
#include "platform/imaging/bitmap.h"
#include "platform/ui/views/slice_grid_view.h"

namespace qv::apps::cube {
namespace {

using olap::slice_test::SaleRow;
using olap::slice_test::SalesCube;
using platform::ui::SliceGridAxisPositions;
using platform::ui::SliceGridKey;
using platform::ui::SliceGridRange;
using platform::ui::SliceGridView;
namespace Shift = platform::ui::SliceGridShift;

// `rows` cities by `columns` quantities, one sale (price = row * 1000 + column) each.
std::vector<SaleRow> GridSales(int rows, int columns, std::vector<std::u16string>& names) {
  names.clear();
  for (int r = 0; r < rows; ++r) {
    std::u16string n = u"C";
    for (int d = 1000; d >= 1; d /= 10) n += static_cast<char16_t>(u'0' + (r / d) % 10);
    names.push_back(n);
  }
  std::vector<SaleRow> sales;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c)
      sales.push_back({names[static_cast<size_t>(r)].c_str(), c, r * 1000.0 + c, 45000.0});
  return sales;
}

class GridFixture {
 public:
  GridFixture(int rows, int columns) : cube(GridSales(rows, columns, names)) {
    slice.SetCube(&cube.cube);
    slice.BeginUpdate();
    slice.YAxisContainer().AddDimension(slice.GetSliceFieldByName(u"City"), u"", u"");
    slice.XAxisContainer().AddDimension(slice.GetSliceFieldByName(u"Qty"), u"", u"");
    slice.MeasuresContainer().AddMeasure(slice.GetSliceFieldByName(u"Price"), u"", u"",
                                         olap::AgrFunc::af_Sum);
    // The one measure as the columns' last level.
    slice.MeasuresContainer().MoveToContainer(&slice.XAxisContainer());
    slice.EndUpdate();
    adapter.SetSlice(&slice);
    view.SetViewSize(800, 600);
    view.SetAdapter(&adapter);
  }
  std::vector<std::u16string> names;
  SalesCube cube;
  olap::Slice slice;
  SliceGridAdapter adapter;
  SliceGridView view;
};

TEST(SliceGridAxisPositionsTest, PrefixSumsAndLookup) {
  SliceGridAxisPositions axis;
  const std::vector<int32_t> sizes = {10, 0, 30, 5};
  axis.Reset(4, [&sizes](int32_t i) { return sizes[static_cast<size_t>(i)]; });
  EXPECT_EQ(axis.Count(), 4);
  EXPECT_EQ(axis.Position(0), 0);
  EXPECT_EQ(axis.Position(2), 10);
  EXPECT_EQ(axis.Position(4), 45);
  struct Case {
    int64_t At;
    int32_t Index;
  };
  // A zero-sized entry is never found; before the start and beyond the end clamp.
  for (const Case c : {Case{-5, 0}, Case{0, 0}, Case{9, 0}, Case{10, 2}, Case{39, 2}, Case{40, 3},
                       Case{44, 3}, Case{1000, 3}})
    EXPECT_EQ(axis.IndexAt(c.At), c.Index) << c.At;
  axis.Reset(0, {});
  EXPECT_EQ(axis.IndexAt(0), -1);
}

TEST(SliceGridViewTest, FrameAtTheLastRowAsksOnlyForVisibleCells) {
  GridFixture f(1000, 100);
  const int32_t rows = f.adapter.RowCount();
  const int32_t columns = f.adapter.ColumnCount();
  ASSERT_EQ(rows, 1001);  // the cities and the grand total
  ASSERT_EQ(columns, 101);
  f.view.UserKey(SliceGridKey::End, Shift::Ctrl);
  EXPECT_EQ(f.view.ActiveRow(), rows - 1);
  EXPECT_EQ(f.view.ActiveColumn(), columns - 1);

  f.adapter.ResetCellsAsked();
  const platform::ui::SliceGridFrame frame = f.view.BuildFrame();
  const SliceGridRange& v = frame.Cells;
  EXPECT_EQ(v.Bottom, rows - 1);
  EXPECT_EQ(v.Right, columns - 1);
  const int64_t visible = int64_t{v.Right - v.Left + 1} * (v.Bottom - v.Top + 1);
  EXPECT_EQ(f.adapter.CellsAsked(), visible);
  EXPECT_LT(visible, 1000);
  // The visible range fits the data area by the axes' sizes.
  const int32_t width = f.view.Columns().Position(v.Right + 1) - f.view.Columns().Position(v.Left);
  EXPECT_GE(width, 800 - f.view.RowHeaderWidth());
  EXPECT_LE(width - f.adapter.ColumnWidth(v.Right), 800 - f.view.RowHeaderWidth());

  // Row headers: one per visible row (the grand total comes first, so row r shows city
  // r - 1).
  ASSERT_EQ(frame.RowHeaders.size(), static_cast<size_t>(v.Bottom - v.Top + 1));
  EXPECT_EQ(frame.RowHeaders.front().Entry, v.Top);
  EXPECT_EQ(frame.RowHeaders.front().Text, core::String(f.names[static_cast<size_t>(v.Top - 1)]));
  EXPECT_EQ(frame.RowHeaders.back().Text, u"C0999");
  // The last cell: city 999 at quantity 99, selected.
  const platform::ui::SliceGridCellData& last = frame.Data.back();
  EXPECT_EQ(last.Text, u"999,099.00");
  EXPECT_FALSE(last.IsTotal);
  EXPECT_TRUE(last.Selected);
  EXPECT_FALSE(frame.Data.front().Selected);
  // Column headers: the measure over all of them on the first level, the quantities
  // below, each within the visible columns.
  bool quantityShown = false;
  for (const auto& h : frame.ColumnHeaders) {
    EXPECT_GE(h.Entry, v.Left);
    EXPECT_LE(h.Entry + h.EntrySpan - 1, v.Right);
    EXPECT_EQ(h.IsMeasure, h.Level == 0);
    EXPECT_FALSE(h.IsTotal);
    if (h.Level == 1 && h.Entry == v.Left) {
      EXPECT_EQ(h.Text, core::IntToStr(v.Left - 1));
      quantityShown = true;
    }
  }
  EXPECT_TRUE(quantityShown);

  // Back at the start: the grand totals.
  f.view.UserKey(SliceGridKey::Home, Shift::Ctrl);
  f.adapter.ResetCellsAsked();
  const platform::ui::SliceGridFrame first = f.view.BuildFrame();
  EXPECT_EQ(first.Cells.Top, 0);
  EXPECT_EQ(f.adapter.CellsAsked(), static_cast<int64_t>(first.Data.size()));
  EXPECT_TRUE(first.RowHeaders.front().IsGrandTotal);
  EXPECT_TRUE(first.Data.front().IsGrandTotal);
  EXPECT_TRUE(first.Data.front().Selected);
}

TEST(SliceGridViewTest, KeysMoveAndExtendTheSelection) {
  GridFixture f(50, 8);  // 51 rows, 9 columns
  struct Case {
    const char* Name;
    std::vector<std::pair<SliceGridKey, uint8_t>> Keys;
    SliceGridRange Selection;
    int32_t ActiveColumn, ActiveRow;
  };
  const Case cases[] = {
      {"right down", {{SliceGridKey::Right, 0}, {SliceGridKey::Down, 0}}, {1, 1, 1, 1}, 1, 1},
      {"up at the top stays", {{SliceGridKey::Up, 0}, {SliceGridKey::Left, 0}}, {0, 0, 0, 0}, 0, 0},
      {"shift extends",
       {{SliceGridKey::Right, 0},
        {SliceGridKey::Down, Shift::Shift},
        {SliceGridKey::Right, Shift::Shift}},
       {1, 0, 2, 1},
       2,
       1},
      {"shift back over the anchor",
       {{SliceGridKey::Right, 0},
        {SliceGridKey::Right, 0},
        {SliceGridKey::Left, Shift::Shift},
        {SliceGridKey::Left, Shift::Shift},
        {SliceGridKey::Left, Shift::Shift}},
       {0, 0, 2, 0},
       0,
       0},
      {"end and home", {{SliceGridKey::Down, 0}, {SliceGridKey::End, 0}}, {8, 1, 8, 1}, 8, 1},
      {"ctrl end", {{SliceGridKey::End, Shift::Ctrl}}, {8, 50, 8, 50}, 8, 50},
      {"ctrl home",
       {{SliceGridKey::End, Shift::Ctrl}, {SliceGridKey::Home, Shift::Ctrl}},
       {0, 0, 0, 0},
       0,
       0},
      {"page down",
       {{SliceGridKey::PageDown, 0}, {SliceGridKey::PageDown, 0}, {SliceGridKey::PageDown, 0}},
       {0, 50, 0, 50},
       0,
       50},
      {"shift page up",
       {{SliceGridKey::End, Shift::Ctrl},
        {SliceGridKey::PageUp, Shift::Shift},
        {SliceGridKey::PageUp, Shift::Shift}},
       {8, 0, 8, 50},
       8,
       0},
  };
  for (const Case& c : cases) {
    f.view.SelectCell(0, 0);
    f.view.SetTopRow(0);
    f.view.SetViewSize(400, 20 * 30);  // far fewer rows than the slice holds
    for (const auto& [key, shift] : c.Keys) f.view.UserKey(key, shift);
    EXPECT_EQ(f.view.Selection(), c.Selection) << c.Name;
    EXPECT_EQ(f.view.ActiveColumn(), c.ActiveColumn) << c.Name;
    EXPECT_EQ(f.view.ActiveRow(), c.ActiveRow) << c.Name;
    // The active cell is always scrolled into view.
    EXPECT_TRUE(f.view.VisibleCells().Contains(c.ActiveColumn, c.ActiveRow)) << c.Name;
  }
}

TEST(SliceGridViewTest, CopiesTheSelectionWithItsHeaders) {
  // Rows: the grand total and cities C0000..C0002; columns: the grand total and
  // quantities 0 and 1.
  GridFixture f(3, 2);
  f.view.SelectCell(1, 2);
  f.view.UserKey(SliceGridKey::Right, Shift::Shift);
  const std::u16string text = f.view.CopySelection();
  // The column headers over the block, then the row's header and its two prices.
  EXPECT_NE(text.find(u"C0001"), std::u16string::npos) << core::U8(text);
  EXPECT_EQ(text.find(u"C0000"), std::u16string::npos);
  EXPECT_NE(text.find(u"1,000.00\t1,001.00"), std::u16string::npos);
  EXPECT_EQ(text.find(u"2,001.00"), std::u16string::npos);
  EXPECT_NE(text.find(u'\t'), std::u16string::npos);
}

TEST(SliceGridViewTest, ZoomAndRebuildKeepTheViewWithinBounds) {
  GridFixture f(200, 20);
  const SliceGridRange at100 = f.view.VisibleCells();
  f.view.SetZoom(200);
  const SliceGridRange at200 = f.view.VisibleCells();
  EXPECT_LT(at200.Bottom - at200.Top, at100.Bottom - at100.Top);
  EXPECT_LT(at200.Right - at200.Left, at100.Right - at100.Left);
  f.view.SetZoom(10000);
  EXPECT_EQ(f.view.Zoom(), SliceGridView::kMaxZoom);

  f.view.SetZoom(100);
  f.view.UserKey(SliceGridKey::End, Shift::Ctrl);
  // The rows go: the slice now has only the grand total row and column left.
  f.slice.BeginUpdate();
  f.slice.YAxisContainer().DeleteDimension(0);
  f.slice.XAxisContainer().DeleteDimension(0);
  f.slice.EndUpdate();
  f.view.Invalidate();
  EXPECT_EQ(f.view.TopRow(), 0);
  EXPECT_EQ(f.view.LeftColumn(), 0);
  EXPECT_LT(f.view.ActiveRow(), std::max(f.adapter.RowCount(), 1));
  const platform::ui::SliceGridFrame frame = f.view.BuildFrame();
  EXPECT_EQ(frame.Data.size(), static_cast<size_t>(f.adapter.RowCount() * f.adapter.ColumnCount()));
}

TEST(SliceGridViewTest, ExpandButtonsCollapseAndExpandANode) {
  // Rows: each city over its two quantities.
  GridFixture f(3, 2);
  f.slice.BeginUpdate();
  f.slice.XAxisContainer().DeleteDimension(0);
  f.slice.YAxisContainer().AddDimension(f.slice.GetSliceFieldByName(u"Qty"), u"", u"");
  f.slice.EndUpdate();
  f.view.Invalidate();
  const int32_t rows = f.adapter.RowCount();
  // The first city's header row: find it among the row headers.
  int32_t entry = -1;
  bool expanded = false;
  f.adapter.RowHeaders(0, rows - 1, [&](const platform::ui::SliceGridHeaderCell& h) {
    if (h.Level == 0 && h.Text == u"C0000") {
      entry = h.Entry;
      expanded = h.Expanded;
      EXPECT_TRUE(h.Expandable);
    }
  });
  ASSERT_GE(entry, 0);
  ASSERT_TRUE(expanded);
  // A click outside any button (a data level without one) does nothing.
  EXPECT_FALSE(f.view.ToggleExpanded(false, entry, 1));
  EXPECT_EQ(f.adapter.RowCount(), rows);

  ASSERT_TRUE(f.view.ToggleExpanded(false, entry, 0));
  EXPECT_LT(f.adapter.RowCount(), rows);
  EXPECT_EQ(f.view.Rows().Count(), f.adapter.RowCount());
  f.adapter.RowHeaders(entry, entry, [&](const platform::ui::SliceGridHeaderCell& h) {
    if (h.Level == 0) EXPECT_FALSE(h.Expanded);
  });
  ASSERT_TRUE(f.view.ToggleExpanded(false, entry, 0));
  EXPECT_EQ(f.adapter.RowCount(), rows);
}

TEST(SliceGridViewTest, SortMarkReversesALevel) {
  GridFixture f(3, 2);
  const auto rowTexts = [&f] {
    std::vector<core::String> texts;
    f.adapter.RowHeaders(
        1, f.adapter.RowCount() - 1,
        [&](const platform::ui::SliceGridHeaderCell& h) { texts.push_back(h.Text); });
    return texts;
  };
  EXPECT_EQ(rowTexts(), (std::vector<core::String>{u"C0000", u"C0001", u"C0002"}));
  ASSERT_TRUE(f.view.ToggleSort(false, 0));
  EXPECT_EQ(rowTexts(), (std::vector<core::String>{u"C0002", u"C0001", u"C0000"}));
  // The cells follow their headers.
  EXPECT_EQ(f.view.BuildFrame().Data[static_cast<size_t>(f.adapter.ColumnCount()) + 1].Text,
            u"2,000.00");
  ASSERT_TRUE(f.view.ToggleSort(false, 0));
  EXPECT_EQ(rowTexts().front(), u"C0000");
  // The measures level has no field to sort.
  EXPECT_FALSE(f.view.ToggleSort(true, 0));
}

// The middle of a cell in the view.
std::pair<int, int> CellPoint(const SliceGridView& view, int32_t column, int32_t row) {
  return {(view.ColumnLeft(column) + view.ColumnLeft(column + 1)) / 2,
          (view.RowTop(row) + view.RowTop(row + 1)) / 2};
}

TEST(SliceGridViewTest, MouseSelectsCellsBlocksAndHeaders) {
  GridFixture f(20, 4);  // 21 rows, 5 columns; the measure over every column on level 0
  const int32_t columns = f.adapter.ColumnCount();
  int changes = 0;
  f.view.OnSelectionChanged = [&changes] { ++changes; };
  struct Step {
    enum Kind { Click, ShiftClick, Drag } What;
    int32_t Column, Row;  // the cell, or the end of a drag from the active cell
  };
  struct Case {
    const char* Name;
    std::vector<Step> Steps;
    SliceGridRange Selection;
  };
  const Case cases[] = {
      {"click", {{Step::Click, 2, 3}}, {2, 3, 2, 3}},
      {"shift click extends", {{Step::Click, 2, 3}, {Step::ShiftClick, 4, 5}}, {2, 3, 4, 5}},
      {"shift click before the anchor",
       {{Step::Click, 2, 3}, {Step::ShiftClick, 0, 1}},
       {0, 1, 2, 3}},
      {"drag", {{Step::Click, 1, 1}, {Step::Drag, 3, 2}}, {1, 1, 3, 2}},
      {"a new click starts again",
       {{Step::Click, 1, 1}, {Step::Drag, 3, 2}, {Step::Click, 0, 4}},
       {0, 4, 0, 4}},
  };
  for (const Case& c : cases) {
    for (const Step& step : c.Steps) {
      const auto [x, y] = CellPoint(f.view, step.Column, step.Row);
      if (step.What == Step::Drag) {
        const auto [x0, y0] = CellPoint(f.view, f.view.ActiveColumn(), f.view.ActiveRow());
        f.view.UserMouseDown(x0, y0, Shift::None);
        f.view.UserMouseMove(x, y);
        f.view.UserMouseUp(x, y);
      } else {
        f.view.UserMouseDown(x, y, step.What == Step::ShiftClick ? Shift::Shift : Shift::None);
        f.view.UserMouseUp(x, y);
      }
    }
    EXPECT_EQ(f.view.Selection(), c.Selection) << c.Name;
  }
  EXPECT_GT(changes, 0);

  // A row header selects its row across every column; the measure's caption on the first
  // column level selects every column it spans.
  const int32_t row = 5;
  const int rowY = CellPoint(f.view, 0, row).second;
  EXPECT_EQ(f.view.HitTest(f.view.RowHeaderWidth() / 2 + 10, rowY).Kind,
            platform::ui::SliceGridHit::RowHeader);
  f.view.UserMouseDown(f.view.RowHeaderWidth() / 2 + 10, rowY, Shift::None);
  EXPECT_EQ(f.view.Selection(), (SliceGridRange{0, row, columns - 1, row}));
  f.view.UserMouseDown(CellPoint(f.view, 1, 0).first, f.view.ColumnLevelTop(0) + 3, Shift::None);
  const SliceGridRange visible = f.view.VisibleCells();
  EXPECT_EQ(f.view.Selection().Left, visible.Left);
  EXPECT_EQ(f.view.Selection().Right, visible.Right);
  EXPECT_EQ(f.view.Selection().Bottom, f.adapter.RowCount() - 1);
  // The status bar's figures: one row of prices (city 4 at quantities 0..3) and its total.
  f.view.UserMouseDown(CellPoint(f.view, 1, row).first, rowY, Shift::None);
  f.view.UserMouseDown(CellPoint(f.view, 2, row).first, rowY, Shift::Shift);
  double sum = 0;
  int64_t count = 0;
  f.view.SelectionSum(sum, count);
  EXPECT_EQ(count, 2);
  EXPECT_DOUBLE_EQ(sum, 4000.0 + 4001.0);
}

TEST(SliceGridViewTest, ButtonsEdgesWheelAndDoubleClicks) {
  GridFixture f(3, 2);
  f.slice.BeginUpdate();
  f.slice.YAxisContainer().AddDimension(f.slice.GetSliceFieldByName(u"Qty"), u"", u"");
  f.slice.EndUpdate();
  f.view.Invalidate();
  int sliceChanges = 0;
  f.view.OnSliceChanged = [&sliceChanges] { ++sliceChanges; };
  const int32_t rows = f.adapter.RowCount();

  // The expand button of the first city's header collapses it; a second click expands it.
  platform::ui::SliceGridFrame frame = f.view.BuildFrame();
  const platform::ui::SliceGridHeaderCell* city = nullptr;
  for (const auto& h : frame.RowHeaders)
    if (h.Level == 0 && h.Text == u"C0000") city = &h;
  ASSERT_NE(city, nullptr);
  ASSERT_TRUE(city->Expandable);
  const int bx = city->Button.Left + city->Button.Width / 2;
  const int by = city->Button.Top + city->Button.Height / 2;
  EXPECT_EQ(f.view.HitTest(bx, by).Kind, platform::ui::SliceGridHit::ExpandButton);
  f.view.UserMouseDown(bx, by, Shift::None);
  EXPECT_LT(f.adapter.RowCount(), rows);
  EXPECT_EQ(sliceChanges, 1);
  f.view.UserMouseDown(bx, by, Shift::None);
  EXPECT_EQ(f.adapter.RowCount(), rows);
  // A double-click on the header's text does the same; on a cell it asks for its records.
  f.view.UserDoubleClick(city->Bounds.Left + city->Bounds.Width - 4, by);
  EXPECT_LT(f.adapter.RowCount(), rows);
  f.view.UserDoubleClick(city->Bounds.Left + city->Bounds.Width - 4, by);
  std::pair<int32_t, int32_t> detail{-1, -1};
  f.view.OnCellDoubleClick = [&detail](int32_t c, int32_t r) { detail = {c, r}; };
  const auto [cx, cy] = CellPoint(f.view, 0, 2);
  f.view.UserDoubleClick(cx, cy);
  EXPECT_EQ(detail, (std::pair<int32_t, int32_t>{0, 2}));

  // The City button's sort mark reverses the cities.
  std::vector<platform::ui::SliceGridFieldButton> buttons = f.view.FieldButtons();
  ASSERT_EQ(buttons.size(), 2u);  // City and Qty on the rows; the measures level has none
  EXPECT_EQ(buttons[0].Caption, u"Town");
  EXPECT_EQ(buttons[0].Sort, 1);
  const platform::ui::Rect& b = buttons[0].Bounds;
  f.view.UserMouseDown(b.Left + b.Width - 7, b.Top + b.Height / 2, Shift::None);
  EXPECT_EQ(f.view.FieldButtons()[0].Sort, 2);

  // A column's right edge dragged 40 pixels wider at 200 %: 20 more at 100 %.
  f.view.SetZoom(200);
  const int32_t width = f.adapter.ColumnWidth(0);
  const int edge = f.view.ColumnLeft(1);
  const int y = f.view.ColumnHeaderHeight() - 3;
  ASSERT_EQ(f.view.HitTest(edge, y).Kind, platform::ui::SliceGridHit::ColumnEdge);
  f.view.UserMouseDown(edge, y, Shift::None);
  f.view.UserMouseMove(edge + 40, y);
  EXPECT_EQ(f.view.DraggedSize(), width + 20);
  f.view.UserMouseUp(edge + 40, y);
  EXPECT_EQ(f.adapter.ColumnWidth(0), width + 20);
  EXPECT_EQ(f.view.ColumnLeft(1) - f.view.ColumnLeft(0), (width + 20) * 2);

  // Ctrl+wheel zooms by 10 % a step, the wheel alone scrolls three rows a step.
  f.view.UserWheel(-2, true);
  EXPECT_EQ(f.view.Zoom(), 220);
  f.view.SetZoom(100);
  f.view.SetViewSize(400, 100);
  f.view.UserWheel(1, false);
  EXPECT_EQ(f.view.TopRow(), 3);
}

TEST(SliceGridViewTest, FieldButtonsDragToColumnsMeasuresAndOut) {
  GridFixture f(3, 2);  // City on the rows, Qty and the measure on the columns
  std::vector<core::String> trace;
  f.slice.RebuildTrace = &trace;
  int sliceChanges = 0;
  f.view.OnSliceChanged = [&sliceChanges] { ++sliceChanges; };
  const auto cityButton = [&f] {
    for (const auto& b : f.view.FieldButtons())
      if (b.Caption == u"Town") return b;
    return platform::ui::SliceGridFieldButton{};
  };
  platform::ui::SliceGridFieldButton city = cityButton();
  ASSERT_EQ(city.Caption, u"Town");
  ASSERT_FALSE(city.ColumnAxis);
  // Dropped on the column headers' quantity level: City goes to the columns, one rebuild.
  const int x = CellPoint(f.view, 1, 0).first;
  const int y = f.view.ColumnLevelTop(1) + 3;
  f.view.UserMouseDown(city.Bounds.Left + 3, city.Bounds.Top + 3, Shift::None);
  EXPECT_TRUE(f.view.DraggingField());
  f.view.UserMouseUp(x, y);
  EXPECT_EQ(sliceChanges, 1);
  EXPECT_EQ(std::count(trace.begin(), trace.end(), u"Calculate"), 1);
  EXPECT_EQ(f.slice.YAxisContainer().Fields().Count(), 0);
  EXPECT_EQ(f.slice.XAxisContainer().Fields().Count(), 2);
  EXPECT_EQ(f.view.Columns().Count(), f.adapter.ColumnCount());
  EXPECT_EQ(f.view.Rows().Count(), 1);

  // Qty dragged back onto the cells adds a measure of it; dragged out of the view it goes.
  f.view.SetViewSize(1600, 600);
  platform::ui::SliceGridFieldButton qty;
  for (const auto& b : f.view.FieldButtons())
    if (b.Caption == u"Qty") qty = b;
  ASSERT_TRUE(qty.ColumnAxis);
  const int32_t measures = f.slice.MeasuresContainer().Count();
  const auto [cx, cy] = CellPoint(f.view, 0, 0);
  f.view.UserMouseDown(qty.Bounds.Left + 3, qty.Bounds.Top + 3, Shift::None);
  f.view.UserMouseUp(cx, cy);
  EXPECT_EQ(f.slice.MeasuresContainer().Count(), measures + 1);
  for (const auto& b : f.view.FieldButtons())
    if (b.Caption == u"Qty") qty = b;
  f.view.UserMouseDown(qty.Bounds.Left + 3, qty.Bounds.Top + 3, Shift::None);
  f.view.UserMouseUp(-10, -10);
  EXPECT_EQ(f.slice.XAxisContainer().Fields().Count(), 1);
  // A button let go on itself changes nothing.
  city = cityButton();
  const int changesBefore = sliceChanges;
  f.view.UserMouseDown(city.Bounds.Left + 3, city.Bounds.Top + 3, Shift::None);
  f.view.UserMouseUp(city.Bounds.Left + 5, city.Bounds.Top + 3);
  EXPECT_EQ(sliceChanges, changesBefore);
  // Just above the view: the filter fields.
  f.view.UserMouseDown(city.Bounds.Left + 3, city.Bounds.Top + 3, Shift::None);
  f.view.UserMouseUp(city.Bounds.Left + 3, -5);
  EXPECT_EQ(f.slice.PageContainer().Fields().Count(), 1);
  EXPECT_EQ(f.slice.XAxisContainer().Fields().Count(), 0);
  f.slice.RebuildTrace = nullptr;
}

TEST(SliceGridViewTest, PaintedFrameShowsHighlightsAndDataBars) {
  GridFixture f(4, 2);  // prices 0..3001 by city and quantity
  olap::CustomHighlights& highlights = f.slice.MeasuresContainer().GetMeasure(0)->Highlights();
  auto* top = highlights.Add<olap::TopHighlight>();
  top->SetTopCount(1);
  top->Style().SetFillColor(0x0000FF);  // red, as 0x00BBGGRR
  f.view.SetViewSize(500, 300);
  const platform::ui::SliceGridFrame frame = f.view.BuildFrame();
  platform::imaging::Bitmap picture;
  ASSERT_TRUE(f.adapter.DrawFrame(frame, picture));
  ASSERT_EQ(picture.Width(), 500);
  const auto pixelIn = [&](int32_t column, int32_t row, int percent) {
    const platform::ui::Rect r = frame.CellRect(column, row);
    return picture.Pixel(r.Left + r.Width * percent / 100, r.Top + 2) & 0xFFFFFF;
  };
  // The top cell is city 3 at quantity 1 (row 4, column 2); the others keep the data
  // cells' white, the grand totals their own fill.
  EXPECT_EQ(pixelIn(2, 4, 10), 0xFF0000u);
  EXPECT_EQ(pixelIn(1, 1, 10), 0xFFFFFFu);
  EXPECT_NE(pixelIn(0, 0, 10), 0xFF0000u);
  // A header is not one flat colour with the data (its text and lines are drawn).
  const platform::ui::Rect header = frame.RowHeaders.back().Bounds;
  EXPECT_NE(picture.Pixel(header.Left + 2, header.Top + 2) & 0xFFFFFF, 0xFFFFFFu);

  highlights.Clear();
  auto* bars = highlights.Add<olap::ContinuousHighlight>();
  bars->SetKind(olap::ContinuousHighlightKind::chkBarChart);
  bars->SetBarColor(0x00FF00);
  bars->SetGradientDraw(false);
  const platform::ui::SliceGridFrame barFrame = f.view.BuildFrame();
  ASSERT_TRUE(f.adapter.DrawFrame(barFrame, picture));
  // The largest price's bar reaches past the middle of its cell; the smallest's does not.
  EXPECT_EQ(pixelIn(2, 4, 60) & 0x00FF00, 0x00FF00u);
  EXPECT_NE(pixelIn(1, 1, 60), pixelIn(2, 4, 60));
}

}  // namespace
}  // namespace qv::apps::cube
