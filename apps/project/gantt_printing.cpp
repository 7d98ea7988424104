// The Gantt view's pages: a printing view holding every row and the whole project's dates,
// painted a page at a time with the page's part of it shifted onto the paper.
#include "apps/project/gantt_printing.h"

#include <algorithm>
#include <cmath>

#include "apps/project/gantt_control.h"
#include "core/date_time.h"
#include "project/model/data_model.h"

namespace qv::apps::project {

namespace ui = platform::ui;

void GanttPrintSource::Configure(int& width, int& height) {
  ui::GanttView& shown = control_.Widget();
  view_.SetMode(shown.Mode());
  view_.SetColumns(shown.Columns());
  view_.SetTreeColumn(shown.TreeColumn());
  view_.SetRowHeaderWidth(0);
  view_.SetAutoRowHeight(false);
  view_.RowData = shown.RowData;
  view_.IsNonWorkingDay = shown.IsNonWorkingDay;
  view_.SetZoomLevel(shown.ZoomLevel());
  prj::GanttControlDataModel& model = control_.DataModel();
  double start = model.RealProjectStart(), finish = model.RealProjectFinish();
  if (!std::isfinite(start) || start < -600000) start = std::floor(core::DateTimeNow());
  if (!std::isfinite(finish) || finish < start) finish = start;
  GanttSheetView* sheet = control_.ActiveSheet();
  rows_ = sheet ? sheet->VisibleItemCount() : 0;
  view_.SetRowCount(rows_);
  int sheetWidth = 0;
  for (const ui::GanttViewColumn& c : shown.Columns()) sheetWidth += c.Width;
  switch (shown.Mode()) {
    case ui::GanttViewMode::Timeline:
      view_.SetTimeline(start, finish, shown.TimelineItems());
      width = pageWidth_;
      height = std::min(pageHeight_, ui::GanttView::kTimelineHeight + 24);
      view_.SetSize(width, height);
      return;
    case ui::GanttViewMode::Chart: {
      // The dates of the bars printed (the project's own dates without any).
      double barsFirst = 0, barsLast = 0;
      bool anyBar = false;
      for (int32_t r = 0; r < rows_ && shown.RowData; ++r) {
        ui::GanttViewRow row;
        shown.RowData(r, row);
        if (row.Bar == ui::GanttBarKind::None) continue;
        double a = std::min(row.Start, row.Finish), b = std::max(row.Start, row.Finish);
        if (row.HasBaseline) {
          a = std::min(a, row.BaselineStart);
          b = std::max(b, row.BaselineFinish);
        }
        barsFirst = anyBar ? std::min(barsFirst, a) : a;
        barsLast = anyBar ? std::max(barsLast, b) : b;
        anyBar = true;
      }
      if (anyBar) {
        start = barsFirst;
        finish = barsLast;
      }
      const double first = std::floor(start) - 1, last = std::ceil(finish) + 2;
      view_.SetDateRange(first, last);
      view_.SetFirstVisibleDate(first);
      const int chartWidth =
          std::max(60, static_cast<int>(std::ceil((last - first) * view_.PixelsPerDay())));
      width = sheetWidth + 1 + chartWidth + ui::GanttView::kScrollBarSize;
      view_.SetSize(width, ui::GanttView::kHeaderHeight + ui::GanttView::kScrollBarSize);
      view_.SetSheetWidth(sheetWidth);
      break;
    }
    case ui::GanttViewMode::Sheet:
      width = sheetWidth + ui::GanttView::kScrollBarSize;
      break;
  }
  height = ui::GanttView::kHeaderHeight + rows_ * ui::GanttView::kRowHeight +
           ui::GanttView::kScrollBarSize;
}

void GanttPrintSource::Paginate(const ui::PageSetupOptions& options, int width, int height) {
  pages_.clear();
  zoom_ = 1;
  if (options.ShowScaling && !options.FitToPages && options.ScalePercent > 0)
    zoom_ = 100.0 / std::clamp(options.ScalePercent, 10, 400);
  pageWidth_ = std::max(1, static_cast<int>(std::floor(width * zoom_)));
  pageHeight_ = std::max(1, static_cast<int>(std::floor(height * zoom_)));
  int fullWidth = 0, fullHeight = 0;
  Configure(fullWidth, fullHeight);
  const int usedWidth = std::max(1, fullWidth - ui::GanttView::kScrollBarSize);
  const int usedHeight = std::max(1, fullHeight - ui::GanttView::kScrollBarSize);
  if (options.ShowScaling && options.FitToPages) {
    // Fitted: shrunk (never enlarged) until the view takes the pages wide and tall asked for.
    if (options.FitWide > 0) zoom_ = std::max(zoom_, double(usedWidth) / (width * options.FitWide));
    if (options.FitTall > 0)
      zoom_ = std::max(zoom_, double(usedHeight) / (height * options.FitTall));
    pageWidth_ = std::max(1, static_cast<int>(std::floor(width * zoom_)));
    pageHeight_ = std::max(1, static_cast<int>(std::floor(height * zoom_)));
    Configure(fullWidth, fullHeight);
  }
  fullWidth_ = fullWidth;
  if (view_.Mode() == ui::GanttViewMode::Timeline) {
    across_ = 1;
    pages_.push_back({0, 0, 0});
    return;
  }
  across_ = std::max(1, (usedWidth + pageWidth_ - 1) / pageWidth_);
  const int32_t perPage =
      std::max(1, (pageHeight_ - ui::GanttView::kHeaderHeight) / ui::GanttView::kRowHeight);
  // Down, then over: every band of rows of the first columns, then of the next.
  for (int column = 0; column < across_; ++column) {
    int32_t first = 0;
    do {
      const int32_t count = std::min(perPage, rows_ - first);
      pages_.push_back({column, first, std::max(0, count)});
      first += perPage;
    } while (first < rows_);
  }
}

void GanttPrintSource::DrawPage(int32_t index, platform::graphics::Canvas& canvas, double x,
                                double y, double scale) {
  if (index < 0 || index >= PageCount()) return;
  const Page& page = pages_[size_t(index)];
  const double s = scale / zoom_;
  if (view_.Mode() == ui::GanttViewMode::Timeline) {
    view_.PaintOn(canvas, x, y, s, ui::Rect{0, 0, view_.Width(), view_.Height()});
    return;
  }
  view_.SetSize(fullWidth_, ui::GanttView::kHeaderHeight +
                                page.RowCount * ui::GanttView::kRowHeight +
                                ui::GanttView::kScrollBarSize);
  view_.SetTopRow(page.FirstRow);
  const int left = page.Column * pageWidth_;
  view_.PaintOn(canvas, x - left * s, y, s,
                ui::Rect{left, 0, pageWidth_,
                         ui::GanttView::kHeaderHeight + page.RowCount * ui::GanttView::kRowHeight});
}

core::String GanttPrintSource::PageTitle(int32_t) const {
  const core::String title = control_.DataModel().Properties()->Title();
  return title.empty() ? core::String(u"Project") : title;
}

}  // namespace qv::apps::project
