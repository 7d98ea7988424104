// The Gantt view's pages: the page size in view pixels from the scale or the fit, the view
// set to its full width, then bands of rows down each column of pages; a page is painted
// by the view with its part shifted onto the paper and clipped to it, after the repeated
// sheet columns when there are some.
#include "platform/ui/views/gantt_page_cutter.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/canvas.h"
#include "platform/ui/views/gantt_view.h"

namespace qv::platform::ui {

void GanttPageCutter::Cut(const PageSetupOptions& options, int width, int height, double first,
                          double end) {
  width = std::max(1, width);
  height = std::max(1, height);
  pages_.clear();
  across_ = 1;
  const int32_t rows = view_.RowCount();
  // The whole view: every row, and in the chart every date after the sheet.
  int sheetWidth = 0;
  for (const GanttViewColumn& c : view_.Columns()) sheetWidth += c.Width;
  // The timeline is a strip as wide as the page.
  int usedWidth = width, usedHeight = GanttView::kTimelineHeight + 24;
  if (view_.Mode() != GanttViewMode::Timeline) {
    usedWidth = sheetWidth;
    usedHeight = GanttView::kHeaderHeight + rows * GanttView::kRowHeight;
  }
  if (view_.Mode() == GanttViewMode::Chart) {
    view_.SetFirstVisibleDate(first);
    usedWidth +=
        1 + std::max(60, static_cast<int>(std::ceil((end - first) * view_.PixelsPerDay())));
  }
  usedWidth = std::max(1, usedWidth);
  // The sheet columns repeated on the chart's later pages across.
  int repeatWidth = 0;
  if (view_.Mode() == GanttViewMode::Chart)
    for (int i = 0; i < repeatedColumns_ && i < int(view_.Columns().size()); ++i)
      repeatWidth += view_.Columns()[size_t(i)].Width;
  zoom_ = 1;
  if (options.ShowScaling && options.FitToPages) {
    // Shrunk (never enlarged) until the view takes the pages wide and tall asked for.
    if (options.FitWide > 0)
      zoom_ = std::max(zoom_, double(usedWidth + (options.FitWide - 1) * repeatWidth) /
                                  (width * options.FitWide));
    // Every page down repeats the headers: tall enough for its share of the rows below them.
    if (options.FitTall > 0 && view_.Mode() != GanttViewMode::Timeline) {
      const int32_t perPage = (rows + options.FitTall - 1) / options.FitTall;
      zoom_ = std::max(zoom_,
                       double(GanttView::kHeaderHeight + perPage * GanttView::kRowHeight) / height);
    }
  } else if (options.ShowScaling && options.ScalePercent > 0) {
    zoom_ = 100.0 / std::clamp(options.ScalePercent, 10, 400);
  }
  pageWidth_ = width * zoom_;
  pageHeight_ = height * zoom_;
  if (view_.Mode() == GanttViewMode::Timeline) {
    fullWidth_ = std::max(1, static_cast<int>(pageWidth_));
    view_.SetSize(fullWidth_, std::min(static_cast<int>(pageHeight_), usedHeight));
    pages_.push_back({0, 0, 0});
    return;
  }
  fullWidth_ = usedWidth + GanttView::kScrollBarSize;
  view_.SetSize(fullWidth_, GanttView::kHeaderHeight + GanttView::kScrollBarSize);
  if (view_.Mode() == GanttViewMode::Chart) view_.SetSheetWidth(sheetWidth);
  repeatedWidth_ = repeatWidth;
  // A hair of tolerance, so that a view fitted to N pages does not spill a sliver onto one
  // more.
  const bool wider = usedWidth / pageWidth_ - 1e-9 > 1;
  if (repeatedWidth_ * 2 >= pageWidth_ || !wider) repeatedWidth_ = 0;
  across_ = 1;
  if (wider)
    across_ += std::max(1, static_cast<int>(std::ceil(
                               (usedWidth - pageWidth_) / (pageWidth_ - repeatedWidth_) - 1e-9)));
  const int32_t perPage = std::max(
      1, static_cast<int32_t>(
             std::floor((pageHeight_ - GanttView::kHeaderHeight) / GanttView::kRowHeight + 1e-9)));
  // Down, then over: every band of rows of the first columns, then of the next.
  for (int column = 0; column < across_; ++column) {
    int32_t firstRow = 0;
    do {
      pages_.push_back({column, firstRow, std::max(0, std::min(perPage, rows - firstRow))});
      firstRow += perPage;
    } while (firstRow < rows);
  }
}

double GanttPageCutter::ColumnLeft(int column) const {
  return column == 0 ? 0 : pageWidth_ + (column - 1) * (pageWidth_ - repeatedWidth_);
}

void GanttPageCutter::DrawPage(int32_t index, graphics::Canvas& canvas, double x, double y,
                               double scale) {
  if (index < 0 || index >= PageCount()) return;
  const Page& page = pages_[size_t(index)];
  const double s = scale / zoom_;
  Rect part{0, 0, view_.Width(), view_.Height()};
  double left = 0, repeated = 0;
  if (view_.Mode() != GanttViewMode::Timeline) {
    const int height = GanttView::kHeaderHeight + page.RowCount * GanttView::kRowHeight;
    view_.SetSize(fullWidth_, height + GanttView::kScrollBarSize);
    view_.SetTopRow(page.FirstRow);
    left = ColumnLeft(page.Column);
    if (page.Column > 0) repeated = repeatedWidth_;
    const int from = static_cast<int>(std::floor(left));
    part = Rect{from, 0, static_cast<int>(std::ceil(left + pageWidth_ - repeated)) - from, height};
  }
  // What crosses the page's edges (a bar, a link, a caption) is cut there, not drawn on
  // into the margin or the strip the next page starts with.
  const auto paintClipped = [&](double from, double to, double origin, const Rect& shown) {
    canvas.SaveClip();
    canvas.IntersectClipRect(core::Rect{static_cast<int32_t>(std::lround(from)),
                                        static_cast<int32_t>(std::lround(y)),
                                        static_cast<int32_t>(std::lround(to)),
                                        static_cast<int32_t>(std::lround(y + part.Height * s))});
    view_.PaintOn(canvas, origin, y, s, shown);
    canvas.RestoreClip();
  };
  // The repeated columns first, then the page's part of the chart beside them.
  if (repeated > 0) paintClipped(x, x + repeated * s, x, Rect{0, 0, repeatedWidth_, part.Height});
  const double start = x + repeated * s;
  const double width = std::min(double(part.Width), pageWidth_ - repeated) * s;
  paintClipped(start, start + width, start - left * s, part);
}

}  // namespace qv::platform::ui
