// The slice grid view: positions from prefix sums, the frame of the visible ranges, the
// selection by keys and mouse, header and field-button drags, and the painted window.
#include "platform/ui/views/slice_grid_view.h"

#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/imaging/bitmap.h"
#include "platform/ui/qt_bridge.h"
#include "platform/ui/services/clipboard.h"

namespace qv::platform::ui {

namespace slice_grid_view_detail {
constexpr int kEdgeGrip = 3;        // pixels either side of an edge that grab it
constexpr int kFieldBand = 20;      // the corner's band for row fields without column levels
constexpr int kFieldCorner = 100;   // the corner's width for column fields without row levels
constexpr int kFilterBand = 40;     // how far above the view a drop reaches the filters
constexpr int kSortMarkWidth = 12;  // the sort mark at a field button's right end
// Side of the square expand button at 100 % zoom; ExpandButtonRect scales it and keeps it at 5
// pixels or more.
constexpr int kExpandBox = 9;
// Percent of zoom for each wheel step with Ctrl.
constexpr int kZoomStep = 10;
constexpr int kWheelRows = 3;
// The smallest width an edge drag can give, in sheet pixels at 100 %.
constexpr int32_t kMinSize = 8;
}  // namespace slice_grid_view_detail

// Builds prefix sums with one more element than there are entries: entry i runs from starts_[i] up
// to starts_[i + 1]. Sizes 50, 0, 30 give 0, 50, 50, 80. Negative sizes count as 0, which keeps
// the starts ascending, as the binary search in IndexAt needs. With a count of 0 or less the size
// function isn't called, so an empty one may be passed.
void SliceGridAxisPositions::Reset(int32_t count, const std::function<int32_t(int32_t)>& size) {
  starts_.assign(static_cast<size_t>(std::max(count, 0)) + 1, 0);
  for (int32_t i = 0; i < count; ++i)
    starts_[static_cast<size_t>(i) + 1] =
        starts_[static_cast<size_t>(i)] + std::max<int32_t>(size(i), 0);
}

// Indexes outside the axis are held to its ends, so Position(Count()) is the whole extent, and a
// larger index gives the same. Sums beyond INT32_MAX are returned as INT32_MAX.
int32_t SliceGridAxisPositions::Position(int32_t index) const {
  index = std::clamp(index, 0, Count());
  return static_cast<int32_t>(std::min<int64_t>(starts_[static_cast<size_t>(index)], INT32_MAX));
}

// Finds the entry covering a position; -1 on an empty axis. Positions before the start give the
// first entry and those past the end the last, so a caller that must tell "beyond the last"
// compares with Position(Count()) first, as HitTest does.
int32_t SliceGridAxisPositions::IndexAt(int64_t position) const {
  if (Count() <= 0) return -1;
  // The last start at or before the position.
  const auto it = std::upper_bound(starts_.begin(), starts_.end() - 1, position);
  // upper_bound stops at the first start greater than the position, so one back is the entry
  // wanted. Among equal starts it passes them all: with starts 0, 50, 50 and position 50 the
  // result is entry 2, not the entry of no size before it.
  const int32_t index = static_cast<int32_t>(it - starts_.begin()) - 1;
  return std::clamp(index, 0, Count() - 1);
}

// The defaults that return false mean "not done": the view then neither reads the sizes again nor
// reports a change.
bool ISliceGridViewAdapter::SetExpanded(bool, const SliceGridHeaderCell&, bool) {
  return false;
}

bool ISliceGridViewAdapter::ToggleSort(bool, int32_t) {
  return false;
}

// False here means that the level gets no field button, so it can't be dragged or sorted by its
// mark.
bool ISliceGridViewAdapter::LevelField(bool, int32_t, SliceGridFieldButton&) {
  return false;
}

bool ISliceGridViewAdapter::MoveField(bool, int32_t, SliceGridDropArea, int32_t) {
  return false;
}

// An edge drag still ends in Invalidate, so with these empty defaults the view reads the sizes as
// they were and the edge goes back.
void ISliceGridViewAdapter::SetColumnWidth(int32_t, int32_t) {}
void ISliceGridViewAdapter::SetRowLevelWidth(int32_t, int32_t) {}

// False makes the window paint the frame with PaintPlainFrame.
bool ISliceGridViewAdapter::DrawFrame(const SliceGridFrame&, imaging::Bitmap&) {
  return false;
}

// Works from the edge lists, which hold one more value than there are cells. Sizes are differences
// of edges already scaled, so neighbours meet without gaps: three columns of 15 at 110 % have
// offsets 0, 16, 33, 49 and widths 16, 17, 16.
Rect SliceGridFrame::CellRect(int32_t column, int32_t row) const {
  if (!Cells.Contains(column, row) || ColumnEdges.empty() || RowEdges.empty()) return {};
  const size_t c = static_cast<size_t>(column - Cells.Left);
  const size_t r = static_cast<size_t>(row - Cells.Top);
  return {ColumnEdges[c], RowEdges[r], ColumnEdges[c + 1] - ColumnEdges[c],
          RowEdges[r + 1] - RowEdges[r]};
}

const SliceGridCellData* SliceGridFrame::CellAt(int32_t column, int32_t row) const {
  if (!Cells.Contains(column, row)) return nullptr;
  // Data lies row by row, in the order BuildFrame fills it. With columns 2 to 4 from row 10 on,
  // cell (3, 11) is at 1 * 3 + 1 = 4.
  const size_t i = static_cast<size_t>(row - Cells.Top) * (Cells.Right - Cells.Left + 1) +
                   static_cast<size_t>(column - Cells.Left);
  return i < Data.size() ? &Data[i] : nullptr;
}

// Stores the bare pointer, so the adapter must live as long as the view uses it. Scroll position
// and selection go back to the start first, since their indexes belong to the former adapter's
// axes.
void SliceGridView::SetAdapter(ISliceGridViewAdapter* adapter) {
  adapter_ = adapter;
  topRow_ = leftColumn_ = 0;
  SelectCell(0, 0);
  Invalidate();
}

// Reads counts, entry sizes and level sizes from the adapter into the view's own tables, from
// which the geometry methods work. It has to run after any change of these, or painting and hit
// testing use old positions. The sizes come first because scroll position and selection are then
// held to the new counts.
void SliceGridView::Invalidate() {
  if (!adapter_) {
    columns_.Reset(0, {});
    rows_.Reset(0, {});
    columnLevels_.clear();
    rowLevels_.clear();
    return;
  }
  ISliceGridViewAdapter& a = *adapter_;
  columns_.Reset(a.ColumnCount(), [&a](int32_t i) { return a.ColumnWidth(i); });
  rows_.Reset(a.RowCount(), [&a](int32_t i) { return a.RowHeight(i); });
  // A negative level count would become a huge size_t, hence the lower bound of 0.
  columnLevels_.assign(static_cast<size_t>(std::max(a.ColumnHeaderLevels(), 0)), 0);
  for (size_t l = 0; l < columnLevels_.size(); ++l)
    columnLevels_[l] = a.ColumnLevelHeight(static_cast<int32_t>(l));
  rowLevels_.assign(static_cast<size_t>(std::max(a.RowHeaderLevels(), 0)), 0);
  for (size_t l = 0; l < rowLevels_.size(); ++l)
    rowLevels_[l] = a.RowLevelWidth(static_cast<int32_t>(l));
  // Setting the present value again applies the clamp to the new count.
  SetTopRow(topRow_);
  SetLeftColumn(leftColumn_);
  const int32_t lastColumn = std::max(columns_.Count() - 1, 0);
  const int32_t lastRow = std::max(rows_.Count() - 1, 0);
  anchorColumn_ = std::min(anchorColumn_, lastColumn);
  anchorRow_ = std::min(anchorRow_, lastRow);
  // An anchor apart from the active cell keeps the block between them. The anchor is already
  // clamped here and the active cell is not: a single cell in column 9 of an axis cut to 5 entries
  // has anchor 4 and active 9, which extends from 4 to 4 and stays one cell. MoveActive also
  // scrolls to the cell.
  MoveActive(std::min(activeColumn_, lastColumn), std::min(activeRow_, lastRow),
             anchorColumn_ != activeColumn_ || anchorRow_ != activeRow_);
}

// The size includes the headers but not the scroll bars, as Sync passes it.
void SliceGridView::SetViewSize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
}

// The geometry divides by zoom_, so the lower limit must stay above zero.
void SliceGridView::SetZoom(int percent) {
  zoom_ = std::clamp(percent, kMinZoom, kMaxZoom);
}

// Any row may be the top one, the last included, so the area below it can be partly empty. An
// empty axis gives 0.
void SliceGridView::SetTopRow(int32_t row) {
  topRow_ = std::clamp(row, 0, std::max(rows_.Count() - 1, 0));
}

void SliceGridView::SetLeftColumn(int32_t column) {
  leftColumn_ = std::clamp(column, 0, std::max(columns_.Count() - 1, 0));
}

// From sheet pixels at 100 % to view pixels, rounded towards zero and capped at INT_MAX's range.
// The product is formed in 64 bits so that large positions don't overflow.
int SliceGridView::Scaled(int64_t pixels) const {
  return static_cast<int>(std::min<int64_t>(pixels * zoom_ / 100, INT32_MAX));
}

int SliceGridView::ColumnHeaderHeight() const {
  // Without column levels the row fields' buttons still get a band.
  if (columnLevels_.empty() && !rowLevels_.empty())
    return Scaled(slice_grid_view_detail::kFieldBand);
  // Heights are summed before scaling, just as in ColumnLevelTop, so the last level's bottom and
  // the first row's top fall on the same pixel.
  int64_t sum = 0;
  for (int32_t h : columnLevels_) sum += h;
  return Scaled(sum);
}

int SliceGridView::RowHeaderWidth() const {
  // Without row levels the column fields' buttons still get a corner.
  if (rowLevels_.empty() && !columnLevels_.empty())
    return Scaled(slice_grid_view_detail::kFieldCorner);
  // Summed before scaling for the same reason as the header height: the result equals RowLevelLeft
  // past the last level.
  int64_t sum = 0;
  for (int32_t w : rowLevels_) sum += w;
  return Scaled(sum);
}

// The cells shown at least in part, corners included. The area is turned into sheet pixels by
// dividing by the zoom, then the entry under its last pixel is looked up on each axis.
SliceGridRange SliceGridView::VisibleCells() const {
  SliceGridRange r;
  if (columns_.Count() <= 0 || rows_.Count() <= 0) return r;
  // The data area's extent in sheet pixels at 100 %.
  const int64_t areaWidth = std::max(width_ - RowHeaderWidth(), 0) * int64_t{100} / zoom_;
  const int64_t areaHeight = std::max(height_ - ColumnHeaderHeight(), 0) * int64_t{100} / zoom_;
  const int64_t x0 = columns_.Position(leftColumn_);
  const int64_t y0 = rows_.Position(topRow_);
  r.Left = leftColumn_;
  r.Top = topRow_;
  // The last pixel is one before the area's end: from column 0, with columns of 50 and an area of
  // 100, position 99 gives column 1, where 100 would give a column that isn't shown. Without any
  // area the end is put before the start, which makes the range empty.
  r.Right = areaWidth > 0 ? columns_.IndexAt(x0 + areaWidth - 1) : leftColumn_ - 1;
  r.Bottom = areaHeight > 0 ? rows_.IndexAt(y0 + areaHeight - 1) : topRow_ - 1;
  return r;
}

// Gathers all that painting needs: geometry from the view's tables, texts and values from the
// adapter for the visible entries. Without an adapter just the sizes are filled; without visible
// cells the field buttons are still there, so fields can be dragged in an empty slice.
SliceGridFrame SliceGridView::BuildFrame() const {
  SliceGridFrame frame;
  frame.Cells = VisibleCells();
  frame.Width = width_;
  frame.Height = height_;
  frame.Zoom = zoom_;
  frame.ColumnHeaderHeight = ColumnHeaderHeight();
  frame.RowHeaderWidth = RowHeaderWidth();
  if (!adapter_) return frame;
  frame.FieldButtons = FieldButtons();
  if (frame.Cells.Empty()) return frame;
  const SliceGridRange& c = frame.Cells;
  // Runs one past the last column for its right edge, which CellRect reads as element c + 1.
  for (int32_t column = c.Left; column <= c.Right + 1; ++column)
    frame.ColumnEdges.push_back(ColumnLeft(column));
  for (int32_t row = c.Top; row <= c.Bottom + 1; ++row) frame.RowEdges.push_back(RowTop(row));
  adapter_->ColumnHeaders(c.Left, c.Right, [&](const SliceGridHeaderCell& h) {
    SliceGridHeaderCell& cell = frame.ColumnHeaders.emplace_back(h);
    // The bounds follow the span that the adapter reports and aren't cut to the visible part; a
    // header that starts left of the first shown column starts under the row headers.
    cell.Bounds = HeaderBounds(true, h);
    if (cell.Expandable) cell.Button = ExpandButtonRect(cell.Bounds);
  });
  adapter_->RowHeaders(c.Top, c.Bottom, [&](const SliceGridHeaderCell& h) {
    SliceGridHeaderCell& cell = frame.RowHeaders.emplace_back(h);
    cell.Bounds = HeaderBounds(false, h);
    if (cell.Expandable) cell.Button = ExpandButtonRect(cell.Bounds);
  });
  frame.Data.reserve(static_cast<size_t>(c.Right - c.Left + 1) *
                     static_cast<size_t>(c.Bottom - c.Top + 1));
  // The order, rows outside and columns inside, is the one CellAt computes its index from.
  for (int32_t row = c.Top; row <= c.Bottom; ++row)
    for (int32_t column = c.Left; column <= c.Right; ++column) {
      SliceGridCellData data;
      adapter_->GetCellData(column, row, data);
      // Set after the adapter's call, so the view's own selection decides whatever the adapter
      // left in the field.
      data.Selected = selection_.Contains(column, row);
      frame.Data.push_back(std::move(data));
    }
  return frame;
}

// Makes one cell anchor, active cell and selection. Just negative indexes are corrected, because
// SetAdapter calls this before the new sizes are read; callers with other indexes must pass
// existing entries. It neither scrolls nor reports the change.
void SliceGridView::SelectCell(int32_t column, int32_t row) {
  anchorColumn_ = activeColumn_ = std::max(column, 0);
  anchorRow_ = activeRow_ = std::max(row, 0);
  selection_ = {activeColumn_, activeRow_, activeColumn_, activeRow_};
}

// One row less than is shown, so a page step keeps a row in view: rows 10 to 19 give 9. At least
// 1, so that paging moves even when a single row fits.
int32_t SliceGridView::RowsPerPage() const {
  const SliceGridRange v = VisibleCells();
  return std::max(v.Bottom - v.Top, 1);
}

// Moves the active cell, held within the axes, so callers may pass -1 or a row past the end. With
// `extend` the anchor stays and the selection becomes the block between both; otherwise all three
// collapse onto the new cell. Reporting the change is left to the caller.
void SliceGridView::MoveActive(int32_t column, int32_t row, bool extend) {
  column = std::clamp(column, 0, std::max(columns_.Count() - 1, 0));
  row = std::clamp(row, 0, std::max(rows_.Count() - 1, 0));
  if (!extend) {
    SelectCell(column, row);
  } else {
    activeColumn_ = column;
    activeRow_ = row;
    // The anchor can lie on any side of the active cell, so the corners are sorted: anchor (2, 3)
    // and active (0, 5) select columns 0 to 2 and rows 3 to 5.
    selection_ = {std::min(anchorColumn_, column), std::min(anchorRow_, row),
                  std::max(anchorColumn_, column), std::max(anchorRow_, row)};
  }
  ScrollToActive();
}

// The first entry from which `index` shows whole in `area` pixels (`index` itself when it
// is larger than the area).
static int32_t FirstToShow(const SliceGridAxisPositions& axis, int32_t index, int64_t area) {
  const int64_t end = axis.Position(index + 1);
  // The entry under the point one area before the end may be cut off at its start; then the next
  // one is the first. With rows of 30, index 9 and an area of 100, the end is 300 and position 200
  // lies in row 6; from its start at 180 that is 120 pixels, too many, so row 7 is the result.
  int32_t first = axis.IndexAt(end - area);
  if (end - axis.Position(first) > area) ++first;
  // For an entry larger than the area the step above would go past it; the minimum puts its own
  // start at the edge instead.
  return std::min(first, index);
}

// Scrolls as little as needed: a cell before the first shown entry becomes the first, one cut off
// at the far side is brought in just whole, and one already whole changes nothing. The area is
// converted to sheet pixels because it is compared with positions. The two axes are handled apart.
void SliceGridView::ScrollToActive() {
  const int64_t areaWidth = std::max(width_ - RowHeaderWidth(), 0) * int64_t{100} / zoom_;
  const int64_t areaHeight = std::max(height_ - ColumnHeaderHeight(), 0) * int64_t{100} / zoom_;
  if (activeRow_ < topRow_)
    SetTopRow(activeRow_);
  else if (rows_.Position(activeRow_ + 1) - rows_.Position(topRow_) > areaHeight)
    SetTopRow(FirstToShow(rows_, activeRow_, areaHeight));
  if (activeColumn_ < leftColumn_)
    SetLeftColumn(activeColumn_);
  else if (columns_.Position(activeColumn_ + 1) - columns_.Position(leftColumn_) > areaWidth)
    SetLeftColumn(FirstToShow(columns_, activeColumn_, areaWidth));
}

// Works out a target cell without checking it, since MoveActive clamps it. It doesn't call
// OnSelectionChanged; the window does so after each key handled here.
void SliceGridView::UserKey(SliceGridKey key, uint8_t shift) {
  if (columns_.Count() <= 0 || rows_.Count() <= 0) return;
  const bool extend = (shift & SliceGridShift::Shift) != 0;
  const bool ctrl = (shift & SliceGridShift::Ctrl) != 0;
  int32_t column = activeColumn_;
  int32_t row = activeRow_;
  switch (key) {
    case SliceGridKey::Up:
      --row;
      break;
    case SliceGridKey::Down:
      ++row;
      break;
    case SliceGridKey::Left:
      --column;
      break;
    case SliceGridKey::Right:
      ++column;
      break;
    case SliceGridKey::PageUp:
      // The row is moved before the scroll, because RowsPerPage depends on the top row and gives
      // another step afterwards when row heights differ. MoveActive then corrects the scroll if
      // the active cell isn't whole in view.
      row -= RowsPerPage();
      SetTopRow(topRow_ - RowsPerPage());
      break;
    case SliceGridKey::PageDown:
      row += RowsPerPage();
      SetTopRow(topRow_ + RowsPerPage());
      break;
    case SliceGridKey::Home:
      column = 0;
      if (ctrl) row = 0;
      break;
    case SliceGridKey::End:
      column = columns_.Count() - 1;
      if (ctrl) row = rows_.Count() - 1;
      break;
  }
  MoveActive(column, row, extend);
}

// Looks up the expandable header covering the entry and level by asking the adapter for that
// single entry, then asks for the opposite state. False when there is no such header or the
// adapter refuses.
bool SliceGridView::ToggleExpanded(bool columnAxis, int32_t entry, int32_t level) {
  if (!adapter_ || entry < 0) return false;
  SliceGridHeaderCell found;
  bool any = false;
  const SliceGridHeaderProc pick = [&](const SliceGridHeaderCell& h) {
    // The level span is half open: a header at level 1 spanning 2 levels answers for levels 1 and
    // 2.
    if (h.Expandable && level >= h.Level && level < h.Level + h.LevelSpan) {
      found = h;
      any = true;
    }
  };
  if (columnAxis)
    adapter_->ColumnHeaders(entry, entry, pick);
  else
    adapter_->RowHeaders(entry, entry, pick);
  if (!any || !adapter_->SetExpanded(columnAxis, found, !found.Expanded)) return false;
  // Expanding changes the entries, so the tables are read again before listeners are told.
  Invalidate();
  Changed();
  return true;
}

bool SliceGridView::ToggleSort(bool columnAxis, int32_t level) {
  if (!adapter_ || !adapter_->ToggleSort(columnAxis, level)) return false;
  Invalidate();
  Changed();
  return true;
}

// Hands the whole selection to the adapter, scrolled-off cells included. Without an adapter or
// cells the text is empty, which leaves the clipboard as it is.
core::String SliceGridView::CopySelection() const {
  if (!adapter_ || columns_.Count() <= 0 || rows_.Count() <= 0) return core::String();
  return adapter_->CopyText(selection_);
}

// The results are zeroed before the first return, so they are valid without an adapter too.
// `count` is the number of cells holding a number, not of cells selected; an average has to check
// it for zero.
void SliceGridView::SelectionSum(double& sum, int64_t& count) const {
  sum = 0;
  count = 0;
  if (!adapter_ || columns_.Count() <= 0 || rows_.Count() <= 0) return;
  // A selection of whole columns or rows asks for every cell; the status bar wants it all.
  SliceGridCellData data;
  for (int32_t row = selection_.Top; row <= selection_.Bottom; ++row)
    for (int32_t column = selection_.Left; column <= selection_.Right; ++column) {
      // A fresh value for each cell, so that a field the adapter leaves unset doesn't carry over
      // the number of the cell before.
      data = SliceGridCellData{};
      adapter_->GetCellData(column, row, data);
      if (!data.HasNumber) continue;
      sum += data.Number;
      ++count;
    }
}

// Its callers run Invalidate first, so a listener finds the new sizes in place.
void SliceGridView::Changed() {
  if (OnSliceChanged) OnSliceChanged();
}

void SliceGridView::SelectionChanged() {
  if (OnSelectionChanged) OnSelectionChanged();
}

// The first shown column starts at the row headers' right edge, and columns scrolled off get
// smaller values. With headers 80 wide, the first column at 100 and this one at 160, 150 % zoom
// gives 80 + 90 = 170. An index past the last gives the end of the axis.
int SliceGridView::ColumnLeft(int32_t column) const {
  return RowHeaderWidth() +
         Scaled(int64_t{columns_.Position(column)} - columns_.Position(leftColumn_));
}

int SliceGridView::RowTop(int32_t row) const {
  return ColumnHeaderHeight() + Scaled(int64_t{rows_.Position(row)} - rows_.Position(topRow_));
}

// Level n's left edge is also level n - 1's right edge; passing the number of levels gives the
// right edge of the last.
int SliceGridView::RowLevelLeft(int32_t level) const {
  int64_t sum = 0;
  for (int32_t l = 0; l < level && l < static_cast<int32_t>(rowLevels_.size()); ++l)
    sum += rowLevels_[static_cast<size_t>(l)];
  return Scaled(sum);
}

int SliceGridView::ColumnLevelTop(int32_t level) const {
  int64_t sum = 0;
  for (int32_t l = 0; l < level && l < static_cast<int32_t>(columnLevels_.size()); ++l)
    sum += columnLevels_[static_cast<size_t>(l)];
  return Scaled(sum);
}

// Both far edges come from the start of the entry or level after the span, so adjoining headers
// share their edges at any zoom. A column header at entry 2 spanning 3 runs from ColumnLeft(2) to
// ColumnLeft(5).
Rect SliceGridView::HeaderBounds(bool columnAxis, const SliceGridHeaderCell& cell) const {
  if (columnAxis) {
    const int left = ColumnLeft(cell.Entry);
    const int top = ColumnLevelTop(cell.Level);
    return {left, top, ColumnLeft(cell.Entry + cell.EntrySpan) - left,
            ColumnLevelTop(cell.Level + cell.LevelSpan) - top};
  }
  const int left = RowLevelLeft(cell.Level);
  const int top = RowTop(cell.Entry);
  return {left, top, RowLevelLeft(cell.Level + cell.LevelSpan) - left,
          RowTop(cell.Entry + cell.EntrySpan) - top};
}

// Centres the button in the header's first 24 scaled pixels, not its full height, so that a row
// header spanning many rows has it near the top: at 100 % and a height of 60 it starts (24 - 9) /
// 2 = 7 pixels down. Painting and HitTest both use this place.
Rect SliceGridView::ExpandButtonRect(const Rect& cell) const {
  const int box = std::max(5, Scaled(slice_grid_view_detail::kExpandBox));
  const int top = cell.Top + std::max(0, (std::min(cell.Height, Scaled(24)) - box) / 2);
  return {cell.Left + Scaled(3), top, box, box};
}

// Lays out the buttons in the corner for both BuildFrame and HitTest, so what is shown is what can
// be clicked. Levels whose field the adapter doesn't name are left out.
std::vector<SliceGridFieldButton> SliceGridView::FieldButtons() const {
  std::vector<SliceGridFieldButton> buttons;
  if (!adapter_) return buttons;
  const int hh = ColumnHeaderHeight();
  const int rw = RowHeaderWidth();
  // The row fields sit in the corner's last band, each over its level.
  const int band = columnLevels_.empty() ? hh : Scaled(columnLevels_.back());
  // With row levels the last column band is taken by the row fields: 3 column levels then leave 2
  // bands for column fields.
  const int32_t columnBands =
      static_cast<int32_t>(columnLevels_.size()) - (rowLevels_.empty() ? 0 : 1);
  for (int32_t level = 0; level < static_cast<int32_t>(rowLevels_.size()); ++level) {
    SliceGridFieldButton b;
    if (!adapter_->LevelField(false, level, b)) continue;
    b.ColumnAxis = false;
    b.Level = level;
    b.Bounds = {RowLevelLeft(level), hh - band, RowLevelLeft(level + 1) - RowLevelLeft(level),
                band};
    buttons.push_back(std::move(b));
  }
  // The column fields fill the corner's bands above the row fields', one per band from the
  // top; when they outnumber the bands they share the first band side by side.
  std::vector<SliceGridFieldButton> columns;
  for (int32_t level = 0; level < static_cast<int32_t>(columnLevels_.size()); ++level) {
    SliceGridFieldButton b;
    if (!adapter_->LevelField(true, level, b)) continue;
    b.ColumnAxis = true;
    // The level stays with the button, since its place below follows the order among the named
    // fields and can differ from the level.
    b.Level = level;
    columns.push_back(std::move(b));
  }
  const int32_t count = static_cast<int32_t>(columns.size());
  if (rw > 0 && columnBands > 0 && count > 0) {
    // Used when the fields share one band. The last button takes the remainder of the division: a
    // corner of 100 with 3 fields gives 33, 33 and 34, so no strip at the right is left without a
    // button.
    const int width = rw / count;
    for (int32_t i = 0; i < count; ++i) {
      Rect& r = columns[static_cast<size_t>(i)].Bounds;
      if (count <= columnBands)
        r = {0, ColumnLevelTop(i), rw, ColumnLevelTop(i + 1) - ColumnLevelTop(i)};
      else
        r = {i * width, 0, i == count - 1 ? rw - i * width : width, ColumnLevelTop(1)};
      buttons.push_back(std::move(columns[static_cast<size_t>(i)]));
    }
  }
  return buttons;
}

// Finds the header covering an entry and level and fills in its bounds. When there is none `out`
// is left untouched, so the caller must check the result before using it.
bool SliceGridView::HeaderAt(bool columnAxis, int32_t entry, int32_t level,
                             SliceGridHeaderCell& out) const {
  if (!adapter_) return false;
  // Asked over the visible range, so a cell's span is what the frame shows of it.
  const SliceGridRange v = VisibleCells();
  bool found = false;
  const SliceGridHeaderProc pick = [&](const SliceGridHeaderCell& h) {
    if (entry >= h.Entry && entry < h.Entry + h.EntrySpan && level >= h.Level &&
        level < h.Level + h.LevelSpan) {
      out = h;
      out.Bounds = HeaderBounds(columnAxis, h);
      found = true;
    }
  };
  // The range is widened to take in the entry when it lies outside the visible cells.
  const int32_t first = columnAxis ? std::min(v.Left, entry) : std::min(v.Top, entry);
  const int32_t last = columnAxis ? std::max(v.Right, entry) : std::max(v.Bottom, entry);
  if (columnAxis)
    adapter_->ColumnHeaders(first, last, pick);
  else
    adapter_->RowHeaders(first, last, pick);
  return found;
}

// Tells what lies under a point, with the order of tests deciding overlaps: row level edges, the
// corner with its buttons, column edges, headers, then cells. Mouse input and the cursor's shape
// both go through it. Without an adapter or outside the view the default hit comes back, so
// handlers for other kinds may use adapter_ unchecked.
SliceGridHitInfo SliceGridView::HitTest(int x, int y) const {
  using namespace slice_grid_view_detail;
  SliceGridHitInfo hit;
  if (!adapter_ || x < 0 || y < 0 || x >= width_ || y >= height_) return hit;
  const int hh = ColumnHeaderHeight();
  const int rw = RowHeaderWidth();
  const int grip = kEdgeGrip;
  // The row levels' right edges, in the corner and the row headers alike.
  if (y < height_ && x < rw + grip)
    for (int32_t level = 0; level < static_cast<int32_t>(rowLevels_.size()); ++level)
      if (std::abs(x - RowLevelLeft(level + 1)) <= grip &&
          (x < rw || level + 1 == static_cast<int32_t>(rowLevels_.size()))) {
        // Tested first, or the buttons and headers under an edge would take the click. From rw on,
        // just the last level's edge counts, on its outer side too, for x up to rw + 2.
        hit.Kind = SliceGridHit::RowLevelEdge;
        hit.Level = level;
        return hit;
      }
  if (x < rw && y < hh) {
    for (const SliceGridFieldButton& b : FieldButtons())
      if (b.Bounds.Contains(x, y)) {
        // The button's last 12 pixels, scaled, are the sort mark: on a button from 0 to 100 at 100
        // % zoom, x of 88 and more sorts and anything less starts a drag.
        hit.Kind = x >= b.Bounds.Left + b.Bounds.Width - Scaled(kSortMarkWidth)
                       ? SliceGridHit::SortMark
                       : SliceGridHit::FieldButton;
        hit.ColumnAxis = b.ColumnAxis;
        hit.Level = b.Level;
        return hit;
      }
    hit.Kind = SliceGridHit::Corner;
    return hit;
  }
  // The entry under the point along each axis (-1 beyond the last).
  int32_t column = -1;
  int32_t row = -1;
  if (x >= rw && columns_.Count() > 0) {
    // The inverse of ColumnLeft: at 150 % a point 90 pixels into the data area is 60 sheet pixels
    // on. The comparison with the axis end is needed because IndexAt would answer with the last
    // column for any point beyond it.
    const int64_t at = columns_.Position(leftColumn_) + int64_t{x - rw} * 100 / zoom_;
    if (at < columns_.Position(columns_.Count())) column = columns_.IndexAt(at);
  }
  if (y >= hh && rows_.Count() > 0) {
    const int64_t at = rows_.Position(topRow_) + int64_t{y - hh} * 100 / zoom_;
    if (at < rows_.Position(rows_.Count())) row = rows_.IndexAt(at);
  }
  hit.Column = column;
  hit.Row = row;
  if (y < hh) {
    // A column's right edge (also the left neighbour's, from inside the next column).
    const int32_t near = column >= 0 ? column : columns_.Count();
    // An edge belongs to the column on its left, so the column under the point is tried first and
    // then its left neighbour: with an edge at 160, x = 162 is in the next column but resizes the
    // one before. Past the last column `near` is the count, which the range check skips, leaving
    // the last column's edge.
    for (int32_t c : {near, near - 1})
      if (c >= leftColumn_ && c < columns_.Count() && std::abs(x - ColumnLeft(c + 1)) <= grip) {
        hit.Kind = SliceGridHit::ColumnEdge;
        hit.Column = c;
        return hit;
      }
    if (column < 0) return hit;
    // Goes down from the last level to the one whose top is at or above the point. Without column
    // levels the result is -1.
    int32_t level = static_cast<int32_t>(columnLevels_.size()) - 1;
    while (level > 0 && ColumnLevelTop(level) > y) --level;
    hit.Level = level;
    hit.ColumnAxis = true;
    SliceGridHeaderCell h;
    // The button counts just where the header can be expanded; elsewhere its place is part of the
    // header.
    hit.Kind = HeaderAt(true, column, level, h) && h.Expandable &&
                       ExpandButtonRect(h.Bounds).Contains(x, y)
                   ? SliceGridHit::ExpandButton
                   : SliceGridHit::ColumnHeader;
    return hit;
  }
  if (x < rw) {
    if (row < 0) return hit;
    // The same search as for column levels, along x.
    int32_t level = static_cast<int32_t>(rowLevels_.size()) - 1;
    while (level > 0 && RowLevelLeft(level) > x) --level;
    hit.Level = level;
    SliceGridHeaderCell h;
    hit.Kind =
        HeaderAt(false, row, level, h) && h.Expandable && ExpandButtonRect(h.Bounds).Contains(x, y)
            ? SliceGridHit::ExpandButton
            : SliceGridHit::RowHeader;
    return hit;
  }
  if (column >= 0 && row >= 0) hit.Kind = SliceGridHit::Cell;
  return hit;
}

// Acts on what is under the point and notes which drag, if any, follows. The hit is kept because
// the release must act on the item pressed, not on the one under the mouse by then. Keeping x is
// enough, as both kinds of edge move sideways.
void SliceGridView::UserMouseDown(int x, int y, uint8_t shift) {
  const SliceGridHitInfo hit = HitTest(x, y);
  drag_ = Drag::None;
  dragFrom_ = hit;
  dragStart_ = x;
  switch (hit.Kind) {
    case SliceGridHit::Cell:
      // With Shift the anchor stays and MoveActive may scroll; a plain click doesn't scroll, so a
      // cell cut off at the border stays under the mouse.
      if (shift & SliceGridShift::Shift)
        MoveActive(hit.Column, hit.Row, true);
      else
        SelectCell(hit.Column, hit.Row);
      drag_ = Drag::Select;
      SelectionChanged();
      break;
    case SliceGridHit::ColumnHeader:
    case SliceGridHit::RowHeader: {
      // The entries the header spans, across the other axis.
      const bool columnAxis = hit.Kind == SliceGridHit::ColumnHeader;
      SliceGridHeaderCell h;
      const int32_t entry = columnAxis ? hit.Column : hit.Row;
      // If the adapter names no header here, for instance at level -1, the single entry under the
      // mouse is taken.
      if (!HeaderAt(columnAxis, entry, hit.Level, h)) {
        h.Entry = entry;
        h.EntrySpan = 1;
      }
      // The span's last entry, included: entry 4 spanning 3 selects 4 to 6. A span of 0 counts as
      // 1.
      const int32_t last = h.Entry + std::max(h.EntrySpan, 1) - 1;
      if (columnAxis) {
        // Anchor and active cell go to the header's first entry on the other axis' first one,
        // while the selection covers the whole span. It is set directly, without MoveActive, so
        // the view doesn't scroll.
        anchorColumn_ = activeColumn_ = h.Entry;
        anchorRow_ = activeRow_ = 0;
        selection_ = {h.Entry, 0, last, std::max(rows_.Count() - 1, 0)};
      } else {
        anchorColumn_ = activeColumn_ = 0;
        anchorRow_ = activeRow_ = h.Entry;
        selection_ = {0, h.Entry, std::max(columns_.Count() - 1, 0), last};
      }
      SelectionChanged();
      break;
    }
    case SliceGridHit::ExpandButton:
      ToggleExpanded(hit.ColumnAxis, hit.ColumnAxis ? hit.Column : hit.Row, hit.Level);
      break;
    case SliceGridHit::SortMark:
      ToggleSort(hit.ColumnAxis, hit.Level);
      break;
    case SliceGridHit::FieldButton:
      // Nothing happens to the field until the release tells where it was dropped.
      drag_ = Drag::Field;
      break;
    case SliceGridHit::ColumnEdge:
      drag_ = Drag::Edge;
      // Kept in sheet pixels at 100 %, the unit the adapter takes back. The size starts equal to
      // the original, so a press without a move changes nothing.
      dragOriginal_ = adapter_->ColumnWidth(hit.Column);
      dragSize_ = dragOriginal_;
      break;
    case SliceGridHit::RowLevelEdge:
      drag_ = Drag::Edge;
      dragOriginal_ = rowLevels_[static_cast<size_t>(hit.Level)];
      dragSize_ = dragOriginal_;
      break;
    default:
      break;
  }
}

void SliceGridView::UserMouseMove(int x, int y) {
  if (drag_ == Drag::Edge) {
    // The distance is converted back to sheet pixels: 50 pixels at 200 % widen by 25. The adapter
    // isn't told until the release.
    dragSize_ = std::max<int32_t>(
        slice_grid_view_detail::kMinSize,
        dragOriginal_ + static_cast<int32_t>(int64_t{x - dragStart_} * 100 / zoom_));
    return;
  }
  if (drag_ != Drag::Select) return;
  // Past the cells the selection follows the nearest visible cell.
  const SliceGridRange v = VisibleCells();
  if (v.Empty()) return;
  const int hh = ColumnHeaderHeight();
  const int rw = RowHeaderWidth();
  // The upper bounds are raised to rw and hh at least, because std::clamp needs its low bound not
  // above its high one, which a view smaller than its headers would break.
  const SliceGridHitInfo hit = HitTest(std::clamp(x, rw, std::max(width_ - 1, rw)),
                                       std::clamp(y, hh, std::max(height_ - 1, hh)));
  const int32_t column = hit.Column >= 0 ? hit.Column : (x < rw ? v.Left : v.Right);
  const int32_t row = hit.Row >= 0 ? hit.Row : (y < hh ? v.Top : v.Bottom);
  // Most mouse moves stay within a cell; leaving here avoids a report for each of them.
  if (column == activeColumn_ && row == activeRow_) return;
  MoveActive(column, row, true);
  SelectionChanged();
}

// Finishes an edge or field drag; a selection was already made during the moves. The drag is
// cleared before anything else, so the early returns leave none behind.
void SliceGridView::UserMouseUp(int x, int y) {
  const Drag drag = drag_;
  drag_ = Drag::None;
  if (!adapter_) return;
  if (drag == Drag::Edge) {
    // A press without a move, or a move back to the old size, doesn't reach the adapter.
    if (dragSize_ == dragOriginal_) return;
    if (dragFrom_.Kind == SliceGridHit::ColumnEdge)
      adapter_->SetColumnWidth(dragFrom_.Column, dragSize_);
    else
      adapter_->SetRowLevelWidth(dragFrom_.Level, dragSize_);
    Invalidate();
    Changed();
    return;
  }
  if (drag != Drag::Field) return;
  const SliceGridHitInfo hit = HitTest(x, y);
  SliceGridDropArea area = SliceGridDropArea::Outside;
  int32_t position = -1;
  switch (hit.Kind) {
    case SliceGridHit::None:
      // Inside the view but past the cells is no drop; just above it goes to the filters,
      // elsewhere outside it removes the field.
      if (x >= 0 && y >= 0 && x < width_ && y < height_) return;
      // The band above the view is 40 pixels at 100 % zoom: y from -1 to -40 means the filters,
      // -41 is outside. Both leave the position at -1.
      if (x >= 0 && x < width_ && y < 0 && y >= -Scaled(slice_grid_view_detail::kFilterBand))
        area = SliceGridDropArea::Filters;
      break;
    case SliceGridHit::FieldButton:
    case SliceGridHit::SortMark:
      // A field dropped on its own button stays where it is; a plain click on the button ends here
      // too.
      if (hit.ColumnAxis == dragFrom_.ColumnAxis && hit.Level == dragFrom_.Level) return;
      area = hit.ColumnAxis ? SliceGridDropArea::Columns : SliceGridDropArea::Rows;
      position = hit.Level;
      break;
    case SliceGridHit::ColumnHeader:
    case SliceGridHit::ColumnEdge:
      area = SliceGridDropArea::Columns;
      position = hit.Level;
      break;
    case SliceGridHit::RowHeader:
    case SliceGridHit::RowLevelEdge:
    case SliceGridHit::ExpandButton:
      // An expand button can lie in either axis' headers, so the axis is taken from the hit.
      area = hit.ColumnAxis ? SliceGridDropArea::Columns : SliceGridDropArea::Rows;
      position = hit.Level;
      break;
    case SliceGridHit::Cell:
      area = SliceGridDropArea::Measures;
      break;
    case SliceGridHit::Corner:
      return;
  }
  // When the adapter refuses the move, nothing has changed and neither a new layout nor a report
  // is needed.
  if (!adapter_->MoveField(dragFrom_.ColumnAxis, dragFrom_.Level, area, position)) return;
  Invalidate();
  Changed();
}

// Qt sends a double click in place of the second press, so the drag is cleared here and the
// release that follows does nothing. On a header it expands or collapses; the expand button isn't
// handled, as the first press has already toggled it.
void SliceGridView::UserDoubleClick(int x, int y) {
  drag_ = Drag::None;
  const SliceGridHitInfo hit = HitTest(x, y);
  switch (hit.Kind) {
    case SliceGridHit::ColumnHeader:
    case SliceGridHit::RowHeader:
      ToggleExpanded(hit.ColumnAxis, hit.ColumnAxis ? hit.Column : hit.Row, hit.Level);
      break;
    case SliceGridHit::Cell:
      if (OnCellDoubleClick) OnCellDoubleClick(hit.Column, hit.Row);
      break;
    default:
      break;
  }
}

void SliceGridView::UserWheel(int steps, bool ctrl) {
  using namespace slice_grid_view_detail;
  // Positive steps scroll down or zoom out: one step goes three rows on, or with Ctrl from 100 to
  // 90 %. The setters hold the result within their limits.
  if (ctrl)
    SetZoom(zoom_ - steps * kZoomStep);
  else
    SetTopRow(topRow_ + steps * kWheelRows);
}

void SliceGridView::UserContextMenu(int x, int y) {
  const SliceGridHitInfo hit = HitTest(x, y);
  // A click inside the selection keeps it, so that the menu can work on the whole block. The new
  // selection is reported before the menu is asked for, and the menu is asked for whatever was
  // hit.
  if (hit.Kind == SliceGridHit::Cell && !selection_.Contains(hit.Column, hit.Row)) {
    SelectCell(hit.Column, hit.Row);
    SelectionChanged();
  }
  if (OnContextMenu) OnContextMenu(x, y);
}

// ---------------------------------------------------------------------------------------
// The window

namespace slice_grid_view_detail {

// Takes 0xRRGGBB: 0xCCE0F5 becomes 204, 224, 245. Bits above these are ignored.
QColor SlgRgb(uint32_t c) {
  return QColor(int((c >> 16) & 0xFF), int((c >> 8) & 0xFF), int(c & 0xFF));
}

uint8_t SlgShiftOf(Qt::KeyboardModifiers m) {
  uint8_t s = SliceGridShift::None;
  if (m & Qt::ShiftModifier) s |= SliceGridShift::Shift;
  if (m & Qt::ControlModifier) s |= SliceGridShift::Ctrl;
  return s;
}

// The plain drawing of a frame, for an adapter that draws none itself.
void PaintPlainFrame(QPainter& p, const SliceGridFrame& f, const QFont& font) {
  const QColor header = SlgRgb(0xF0F0F0), line = SlgRgb(0xC8C8C8), total = SlgRgb(0xF7F3E8);
  p.fillRect(0, 0, f.RowHeaderWidth, f.ColumnHeaderHeight, SlgRgb(0xE4E4E4));
  p.setFont(font);
  const auto headerCell = [&](const SliceGridHeaderCell& h) {
    const QRect r(h.Bounds.Left, h.Bounds.Top, h.Bounds.Width, h.Bounds.Height);
    p.fillRect(r, h.IsTotal ? total : header);
    p.setPen(line);
    // A one-pixel pen draws the right and bottom lines just outside the rectangle; one pixel less
    // keeps the outline inside the cell, where the next one doesn't paint over it.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
    // Text of an expandable header starts at 16 pixels, clear of the button, which at 100 % ends
    // at 3 + 9 = 12.
    p.drawText(r.adjusted(h.Expandable ? 16 : 3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter,
               ToQString(h.Text));
  };
  // Header bounds can start before the visible range, so each axis is clipped to its own strip;
  // otherwise a long span would paint over the corner. The restore lifts the clip for the buttons
  // and cells.
  p.save();
  p.setClipRect(f.RowHeaderWidth, 0, f.Width - f.RowHeaderWidth, f.ColumnHeaderHeight);
  for (const SliceGridHeaderCell& h : f.ColumnHeaders) headerCell(h);
  p.setClipRect(0, f.ColumnHeaderHeight, f.RowHeaderWidth, f.Height - f.ColumnHeaderHeight);
  for (const SliceGridHeaderCell& h : f.RowHeaders) headerCell(h);
  p.restore();
  for (const SliceGridFieldButton& b : f.FieldButtons) {
    const QRect r(b.Bounds.Left, b.Bounds.Top, b.Bounds.Width, b.Bounds.Height);
    p.fillRect(r, SlgRgb(0xDDE6F0));
    p.setPen(line);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(Qt::black);
    p.drawText(r.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, ToQString(b.Caption));
  }
  if (f.Cells.Empty()) return;
  for (int32_t row = f.Cells.Top; row <= f.Cells.Bottom; ++row)
    for (int32_t column = f.Cells.Left; column <= f.Cells.Right; ++column) {
      const Rect c = f.CellRect(column, row);
      const SliceGridCellData* d = f.CellAt(column, row);
      const QRect r(c.Left, c.Top, c.Width, c.Height);
      // Selection goes before the total's colour, so a selected total shows as selected.
      if (d && d->Selected)
        p.fillRect(r, SlgRgb(0xCCE0F5));
      else if (d && d->IsTotal)
        p.fillRect(r, total);
      p.setPen(line);
      p.drawRect(r.adjusted(0, 0, -1, -1));
      // A cell without data still has its outline, so the grid stays complete.
      if (!d) continue;
      p.setPen(Qt::black);
      p.drawText(r.adjusted(3, 0, -3, 0),
                 (d->HasNumber ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                 ToQString(d->Text));
    }
}

}  // namespace slice_grid_view_detail

// The Qt side of the control: it passes events to the view, then brings the scroll bars into line
// and repaints. Every use of the control is behind a check of owner_, because the native widget
// can outlast it.
class SliceGridControlWidget : public QWidget {
 public:
  explicit SliceGridControlWidget(SliceGridControl* owner) : owner_(owner) {
    setFocusPolicy(Qt::StrongFocus);
    // Qt then doesn't clear the background, so paintEvent has to fill the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves without a button are needed for the cursor's shape over edges and buttons.
    setMouseTracking(true);
    vertical_ = new QScrollBar(Qt::Vertical, this);
    horizontal_ = new QScrollBar(Qt::Horizontal, this);
    QObject::connect(vertical_, &QScrollBar::valueChanged, [this](int value) {
      // Values set by Sync come from the view and must not be written back to it.
      if (!owner_ || syncing_) return;
      owner_->view_.SetTopRow(value);
      update();
    });
    QObject::connect(horizontal_, &QScrollBar::valueChanged, [this](int value) {
      if (!owner_ || syncing_) return;
      owner_->view_.SetLeftColumn(value);
      update();
    });
  }
  // After this the handlers find no owner and return; the control's destructor calls it.
  void Detach() { owner_ = nullptr; }
  // The view's size without the scroll bars, their ranges and places.
  void Sync() {
    if (!owner_) return;
    SliceGridView& v = owner_->view_;
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Comes before the page steps below, which are computed from the view's size through
    // VisibleCells.
    v.SetViewSize(std::max(0, width() - bar), std::max(0, height() - bar));
    vertical_->setGeometry(width() - bar, 0, bar, std::max(0, height() - bar));
    horizontal_->setGeometry(0, height() - bar, std::max(0, width() - bar), bar);
    // setRange and setValue both can emit valueChanged; between them the bars hold a mix of old
    // and new values that would scroll the view.
    syncing_ = true;
    // Runs to the last row, matching what SetTopRow accepts.
    vertical_->setRange(0, std::max(v.Rows().Count() - 1, 0));
    vertical_->setPageStep(std::max(v.VisibleCells().Bottom - v.VisibleCells().Top, 1));
    vertical_->setValue(v.TopRow());
    horizontal_->setRange(0, std::max(v.Columns().Count() - 1, 0));
    horizontal_->setPageStep(std::max(v.VisibleCells().Right - v.VisibleCells().Left, 1));
    horizontal_->setValue(v.LeftColumn());
    syncing_ = false;
  }
  // For use after anything that may have changed the view. update() just schedules a paint, so
  // several calls in a row cost one.
  void Refresh() {
    Sync();
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override;
  void resizeEvent(QResizeEvent* e) override {
    QWidget::resizeEvent(e);
    Sync();
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (!owner_ || e->button() != Qt::LeftButton) return;
    setFocus();
    const QPoint p = e->position().toPoint();
    owner_->view_.UserMouseDown(p.x(), p.y(), slice_grid_view_detail::SlgShiftOf(e->modifiers()));
    Refresh();
  }
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!owner_) return;
    const QPoint p = e->position().toPoint();
    // During a drag the cursor keeps the shape it had at the press, as the part below is reached
    // without the left button.
    if (e->buttons() & Qt::LeftButton) {
      owner_->view_.UserMouseMove(p.x(), p.y());
      Refresh();
      return;
    }
    const SliceGridHit kind = owner_->view_.HitTest(p.x(), p.y()).Kind;
    setCursor(kind == SliceGridHit::ColumnEdge || kind == SliceGridHit::RowLevelEdge
                  ? Qt::SplitHCursor
              : kind == SliceGridHit::FieldButton ? Qt::OpenHandCursor
              : kind == SliceGridHit::ExpandButton || kind == SliceGridHit::SortMark
                  ? Qt::PointingHandCursor
                  : Qt::ArrowCursor);
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    if (!owner_ || e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    owner_->view_.UserMouseUp(p.x(), p.y());
    Refresh();
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    if (!owner_ || e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    owner_->view_.UserDoubleClick(p.x(), p.y());
    Refresh();
  }
  void contextMenuEvent(QContextMenuEvent* e) override {
    if (!owner_) return;
    owner_->view_.UserContextMenu(e->pos().x(), e->pos().y());
    Refresh();
    e->accept();
  }
  void wheelEvent(QWheelEvent* e) override {
    if (!owner_) return;
    // Qt counts 120 for a notch, positive when turned away from the user, while the view counts
    // positive as down, hence the minus: a notch of -120 becomes one step down.
    const int steps = e->angleDelta().y() / 120;
    if (steps) owner_->view_.UserWheel(-steps, e->modifiers() & Qt::ControlModifier);
    Refresh();
    e->accept();
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (!owner_) return;
    // Asks Qt for the platform's copy shortcut, before the key table is searched.
    if (e->matches(QKeySequence::Copy)) {
      owner_->CopyToClipboard();
      e->accept();
      return;
    }
    static constexpr std::pair<int, SliceGridKey> kKeys[] = {
        {Qt::Key_Up, SliceGridKey::Up},         {Qt::Key_Down, SliceGridKey::Down},
        {Qt::Key_Left, SliceGridKey::Left},     {Qt::Key_Right, SliceGridKey::Right},
        {Qt::Key_PageUp, SliceGridKey::PageUp}, {Qt::Key_PageDown, SliceGridKey::PageDown},
        {Qt::Key_Home, SliceGridKey::Home},     {Qt::Key_End, SliceGridKey::End}};
    for (const auto& [qt, key] : kKeys)
      if (e->key() == qt) {
        owner_->view_.UserKey(key, slice_grid_view_detail::SlgShiftOf(e->modifiers()));
        // UserKey doesn't report, so it is done here, after the key has been applied, even when
        // the active cell was already at the edge.
        if (owner_->view_.OnSelectionChanged) owner_->view_.OnSelectionChanged();
        Refresh();
        e->accept();
        return;
      }
    // Keys not used here go on to Qt's default handling, which lets the parent have them.
    QWidget::keyPressEvent(e);
  }

 private:
  // Not owned; null once the control is gone.
  SliceGridControl* owner_;
  // Both bars are children of this widget, and Qt deletes them with it.
  QScrollBar* vertical_;
  QScrollBar* horizontal_;
  // True while Sync sets the bars, to keep their signals from reaching the view.
  bool syncing_ = false;
};

// Builds the frame anew for each paint and lets the adapter draw it as one picture; when it
// declines or gives an empty picture, the plain drawing takes over.
void SliceGridControlWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  if (!owner_) return;
  const SliceGridView& v = owner_->view_;
  const SliceGridFrame frame = v.BuildFrame();
  ISliceGridViewAdapter* a = v.Adapter();
  // Lives until the end of the paint because the QImage below uses its bits without copying them.
  imaging::Bitmap picture;
  if (a && frame.Width > 0 && frame.Height > 0 && a->DrawFrame(frame, picture) &&
      picture.Width() > 0 && picture.Height() > 0)
    p.drawImage(0, 0,
                QImage(picture.Bits(), picture.Width(), picture.Height(), picture.Stride(),
                       QImage::Format_ARGB32));
  else
    slice_grid_view_detail::PaintPlainFrame(p, frame, font());
  // An edge being dragged shows where it would go.
  if (const int32_t size = v.DraggedSize(); size >= 0) {
    // The size just tells that a drag is on; the line itself stands at the mouse, and each move
    // repaints it.
    p.setPen(QPen(Qt::black, 1, Qt::DotLine));
    const int x = mapFromGlobal(QCursor::pos()).x();
    p.drawLine(x, 0, x, frame.Height);
  }
}

namespace {
// An unchecked cast, valid because the control's constructor sets this very type as its native
// widget. Null stays null, and callers outside the constructor test for it.
SliceGridControlWidget* SlgW(const Widget& w) {
  return static_cast<SliceGridControlWidget*>(NativeWidget(w));
}
}  // namespace

SliceGridControl::SliceGridControl() : Widget(nullptr) {
  SetNative(new SliceGridControlWidget(this));
  // Puts the scroll bars in place before the first resize. The view is a member and so already
  // built when this reads it.
  SlgW(*this)->Sync();
}

// The members are destroyed after this body, so the widget must let go of the control here; an
// event arriving later would otherwise reach a view that is gone.
SliceGridControl::~SliceGridControl() {
  if (SliceGridControlWidget* w = SlgW(*this)) w->Detach();
}

void SliceGridControl::SetAdapter(ISliceGridViewAdapter* adapter) {
  // The view reads the sizes itself here, so a repaint is all that is left to do.
  view_.SetAdapter(adapter);
  Repaint();
}

void SliceGridControl::Invalidate() {
  view_.Invalidate();
  Repaint();
}

// Goes through Refresh, so the scroll bars' ranges follow a changed number of rows or columns as
// well.
void SliceGridControl::Repaint() {
  if (SliceGridControlWidget* w = SlgW(*this)) w->Refresh();
}

void SliceGridControl::CopyToClipboard() {
  const core::String text = view_.CopySelection();
  // Nothing to copy leaves the clipboard's present content in place.
  if (text.empty()) return;
  ClipboardContent content;
  content.SetText(text);
  SetClipboardContent(content);
}

}  // namespace qv::platform::ui
