// The Project's pages: a printing view set up as the active view shows, holding every row
// and the dates of the plan's bars, cut into pages by the Gantt page cutter.
#include "apps/project/gantt_printing.h"

#include <algorithm>
#include <cmath>

#include "apps/project/gantt_control.h"
#include "core/date_time.h"
#include "project/model/data_model.h"

namespace qv::apps::project {

namespace ui = platform::ui;

// Sets up a private view like the one on screen and has the page cutter divide it into pages.
// Paginate first runs Configure, which copies the view's settings and finds the dates to cover,
// then passes those dates to the cutter. DrawPage and the page count read what the last cut left,
// so Paginate has to come before them. Outside the chart mode both dates go back as 0.
void GanttPrintSource::Configure(double& first, double& end) {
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
  // The start is put right first, because the finish is then compared with it.
  if (!std::isfinite(start) || start < -600000) start = std::floor(core::DateTimeNow());
  if (!std::isfinite(finish) || finish < start) finish = start;
  GanttSheetView* sheet = control_.ActiveSheet();
  const int32_t rows = sheet ? sheet->VisibleItemCount() : 0;
  view_.SetRowCount(rows);
  first = end = 0;
  if (shown.Mode() == ui::GanttViewMode::Timeline) {
    view_.SetTimeline(start, finish, shown.TimelineItems());
    return;
  }
  if (shown.Mode() != ui::GanttViewMode::Chart) return;
  // The dates of the bars printed (the project's own dates without any).
  double barsFirst = 0, barsLast = 0;
  // Tells the first bar from later ones; starting from the zeros would stretch the range back to
  // date 0.
  bool anyBar = false;
  for (int32_t r = 0; r < rows && shown.RowData; ++r) {
    ui::GanttViewRow row;
    shown.RowData(r, row);
    if (row.Bar == ui::GanttBarKind::None) continue;
    // Ordered here, so a row whose finish lies before its start still widens the range correctly.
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
  // Whole days with a margin: bars from 10.3 to 12.7 give 9 to 15.
  first = std::floor(start) - 1;
  end = std::ceil(finish) + 2;
  view_.SetDateRange(first, end);
}

void GanttPrintSource::Paginate(const ui::PageSetupOptions& options, int width, int height) {
  double first = 0, end = 0;
  Configure(first, end);
  pages_.Cut(options, width, height, first, end);
}

void GanttPrintSource::DrawPage(int32_t index, platform::graphics::Canvas& canvas, double x,
                                double y, double scale) {
  pages_.DrawPage(index, canvas, x, y, scale);
}

core::String GanttPrintSource::PageTitle(int32_t) const {
  const core::String title = control_.DataModel().Properties()->Title();
  return title.empty() ? core::String(u"Project") : title;
}

}  // namespace qv::apps::project
