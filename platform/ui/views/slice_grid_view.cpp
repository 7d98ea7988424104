#include "platform/ui/views/slice_grid_view.h"

#include <algorithm>

namespace qv::platform::ui {

void SliceGridAxisPositions::Reset(int32_t count, const std::function<int32_t(int32_t)>& size) {
  starts_.assign(static_cast<size_t>(std::max(count, 0)) + 1, 0);
  for (int32_t i = 0; i < count; ++i)
    starts_[static_cast<size_t>(i) + 1] =
        starts_[static_cast<size_t>(i)] + std::max<int32_t>(size(i), 0);
}

int32_t SliceGridAxisPositions::Position(int32_t index) const {
  index = std::clamp(index, 0, Count());
  return static_cast<int32_t>(std::min<int64_t>(starts_[static_cast<size_t>(index)], INT32_MAX));
}

int32_t SliceGridAxisPositions::IndexAt(int64_t position) const {
  if (Count() <= 0) return -1;
  // The last start at or before the position.
  const auto it = std::upper_bound(starts_.begin(), starts_.end() - 1, position);
  const int32_t index = static_cast<int32_t>(it - starts_.begin()) - 1;
  return std::clamp(index, 0, Count() - 1);
}

bool ISliceGridViewAdapter::SetExpanded(bool, const SliceGridHeaderCell&, bool) {
  return false;
}

bool ISliceGridViewAdapter::ToggleSort(bool, int32_t) {
  return false;
}

void SliceGridView::SetAdapter(ISliceGridViewAdapter* adapter) {
  adapter_ = adapter;
  topRow_ = leftColumn_ = 0;
  SelectCell(0, 0);
  Invalidate();
}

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
  columnLevels_.assign(static_cast<size_t>(std::max(a.ColumnHeaderLevels(), 0)), 0);
  for (size_t l = 0; l < columnLevels_.size(); ++l)
    columnLevels_[l] = a.ColumnLevelHeight(static_cast<int32_t>(l));
  rowLevels_.assign(static_cast<size_t>(std::max(a.RowHeaderLevels(), 0)), 0);
  for (size_t l = 0; l < rowLevels_.size(); ++l)
    rowLevels_[l] = a.RowLevelWidth(static_cast<int32_t>(l));
  SetTopRow(topRow_);
  SetLeftColumn(leftColumn_);
  const int32_t lastColumn = std::max(columns_.Count() - 1, 0);
  const int32_t lastRow = std::max(rows_.Count() - 1, 0);
  anchorColumn_ = std::min(anchorColumn_, lastColumn);
  anchorRow_ = std::min(anchorRow_, lastRow);
  MoveActive(std::min(activeColumn_, lastColumn), std::min(activeRow_, lastRow),
             anchorColumn_ != activeColumn_ || anchorRow_ != activeRow_);
}

void SliceGridView::SetViewSize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
}

void SliceGridView::SetZoom(int percent) {
  zoom_ = std::clamp(percent, kMinZoom, kMaxZoom);
}

void SliceGridView::SetTopRow(int32_t row) {
  topRow_ = std::clamp(row, 0, std::max(rows_.Count() - 1, 0));
}

void SliceGridView::SetLeftColumn(int32_t column) {
  leftColumn_ = std::clamp(column, 0, std::max(columns_.Count() - 1, 0));
}

int SliceGridView::Scaled(int64_t pixels) const {
  return static_cast<int>(std::min<int64_t>(pixels * zoom_ / 100, INT32_MAX));
}

int SliceGridView::ColumnHeaderHeight() const {
  int64_t sum = 0;
  for (int32_t h : columnLevels_) sum += h;
  return Scaled(sum);
}

int SliceGridView::RowHeaderWidth() const {
  int64_t sum = 0;
  for (int32_t w : rowLevels_) sum += w;
  return Scaled(sum);
}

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
  r.Right = areaWidth > 0 ? columns_.IndexAt(x0 + areaWidth - 1) : leftColumn_ - 1;
  r.Bottom = areaHeight > 0 ? rows_.IndexAt(y0 + areaHeight - 1) : topRow_ - 1;
  return r;
}

SliceGridFrame SliceGridView::BuildFrame() const {
  SliceGridFrame frame;
  frame.Cells = VisibleCells();
  if (!adapter_ || frame.Cells.Empty()) return frame;
  const SliceGridRange& c = frame.Cells;
  adapter_->ColumnHeaders(c.Left, c.Right, [&frame](const SliceGridHeaderCell& h) {
    frame.ColumnHeaders.push_back(h);
  });
  adapter_->RowHeaders(c.Top, c.Bottom,
                       [&frame](const SliceGridHeaderCell& h) { frame.RowHeaders.push_back(h); });
  frame.Data.reserve(static_cast<size_t>(c.Right - c.Left + 1) *
                     static_cast<size_t>(c.Bottom - c.Top + 1));
  for (int32_t row = c.Top; row <= c.Bottom; ++row)
    for (int32_t column = c.Left; column <= c.Right; ++column) {
      SliceGridCellData data;
      adapter_->GetCellData(column, row, data);
      data.Selected = selection_.Contains(column, row);
      frame.Data.push_back(std::move(data));
    }
  return frame;
}

void SliceGridView::SelectCell(int32_t column, int32_t row) {
  anchorColumn_ = activeColumn_ = std::max(column, 0);
  anchorRow_ = activeRow_ = std::max(row, 0);
  selection_ = {activeColumn_, activeRow_, activeColumn_, activeRow_};
}

int32_t SliceGridView::RowsPerPage() const {
  const SliceGridRange v = VisibleCells();
  return std::max(v.Bottom - v.Top, 1);
}

void SliceGridView::MoveActive(int32_t column, int32_t row, bool extend) {
  column = std::clamp(column, 0, std::max(columns_.Count() - 1, 0));
  row = std::clamp(row, 0, std::max(rows_.Count() - 1, 0));
  if (!extend) {
    SelectCell(column, row);
  } else {
    activeColumn_ = column;
    activeRow_ = row;
    selection_ = {std::min(anchorColumn_, column), std::min(anchorRow_, row),
                  std::max(anchorColumn_, column), std::max(anchorRow_, row)};
  }
  ScrollToActive();
}

// The first entry from which `index` shows whole in `area` pixels (`index` itself when it
// is larger than the area).
static int32_t FirstToShow(const SliceGridAxisPositions& axis, int32_t index, int64_t area) {
  const int64_t end = axis.Position(index + 1);
  int32_t first = axis.IndexAt(end - area);
  if (end - axis.Position(first) > area) ++first;
  return std::min(first, index);
}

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

bool SliceGridView::ToggleExpanded(bool columnAxis, int32_t entry, int32_t level) {
  if (!adapter_ || entry < 0) return false;
  SliceGridHeaderCell found;
  bool any = false;
  const SliceGridHeaderProc pick = [&](const SliceGridHeaderCell& h) {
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
  Invalidate();
  return true;
}

bool SliceGridView::ToggleSort(bool columnAxis, int32_t level) {
  if (!adapter_ || !adapter_->ToggleSort(columnAxis, level)) return false;
  Invalidate();
  return true;
}

core::String SliceGridView::CopySelection() const {
  if (!adapter_ || columns_.Count() <= 0 || rows_.Count() <= 0) return core::String();
  return adapter_->CopyText(selection_);
}

}  // namespace qv::platform::ui
