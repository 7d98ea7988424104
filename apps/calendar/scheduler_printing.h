// The Calendar's printed pages: the scheduler view's own painting of a date range, page by
// page in the view the user chose (a day, work week or week of day columns per page, a
// month, a timeline of days, a year, or the agenda's days as many as fit), each page laid
// out in a view of the page's size and scaled down where its items need more room; or the
// Gantt view's rows and bars over the span of their events, cut into pages across and down
// with the column and time-scale headers on every page, at the page setup's scale or fitted
// to its pages.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "apps/calendar/calendar_gantt.h"
#include "core/strings.h"
#include "platform/ui/views/gantt_page_cutter.h"
#include "platform/ui/views/gantt_view.h"
#include "platform/ui/views/page_printing.h"
#include "platform/ui/views/scheduler_view.h"

namespace qv::cal {
class SchedulerEvent;
class SchedulerStorage;
}  // namespace qv::cal

namespace qv::apps::calendar {

class SchedulerPrintSource : public platform::ui::PrintPageSource {
 public:
  // The storage is not owned and must outlive this.
  explicit SchedulerPrintSource(cal::SchedulerStorage& storage);
  ~SchedulerPrintSource() override;

  // What is printed: the view, the days (whole dates, the last included), and for day
  // columns and timelines the days on one page.
  platform::ui::SchedulerViewLayout Layout = platform::ui::SchedulerViewLayout::DayColumns;
  double RangeStart = 0;
  double RangeFinish = 0;
  int DaysPerPage = 7;
  // The days from one page's first day to the next page's (0: DaysPerPage), so that work
  // weeks start on Mondays.
  int PageStep = 0;
  // The day columns' time scale and hours; the month's weeks (0 Sunday to 6 Saturday) and
  // shared weekend column.
  int TimeScale = 30;
  int FirstMinute = 0;
  int LastMinute = 24 * 60;
  int FirstDayOfWeek = 0;
  bool CompressWeekends = false;
  // The day columns' groups, as the view shows them, and each event's groups.
  std::vector<core::String> Groups;
  bool GroupsDateFirst = false;
  std::function<std::vector<int>(cal::SchedulerEvent& event)> GroupsOf;
  // The text over a day (the printing view, the day); unset gives the day number.
  std::function<core::String(const platform::ui::SchedulerView& view, double day)> DayHeaderText;
  // The Gantt view is printed instead of the Layout: its rows of the range's events, grouped
  // and collapsed as shown, at the shown zoom level and time scale.
  bool Gantt = false;
  SchedulerGrouping GanttGrouping = SchedulerGrouping::None;
  std::set<core::String> GanttCollapsed;
  int GanttZoomLevel = -1;  // -1: the view's default
  int GanttTimeScale = 0;   // minutes a cell, as the view shows them; 0: the zoom level's

  void Paginate(const platform::ui::PageSetupOptions& options, int width, int height) override;
  int32_t PageCount() const override;
  void DrawPage(int32_t index, platform::graphics::Canvas& canvas, double x, double y,
                double scale) override;
  // The page's dates, "d mmmm yyyy - d mmmm yyyy" (one date for a single day).
  core::String PageTitle(int32_t index) const override;
  // The days a page shows (a Gantt page: those of the events' span).
  const std::vector<double>& PageDays(int32_t index) const;
  // The Gantt view's pages, as its printing view was last cut.
  const platform::ui::GanttPageCutter& GanttPages() const { return ganttPages_; }
  // The printing view, as it was last cut.
  const platform::ui::GanttView& GanttPrintView() const { return ganttView_; }
  // The moments the printed chart starts and ends at.
  double GanttChartStart() const { return ganttStart_; }
  double GanttChartEnd() const { return ganttEnd_; }

 private:
  struct Page {
    std::vector<double> Days;
    double Zoom = 1;  // the view's pixels per page pixel (1 or more)
  };
  // Lays `days` out in the printing view at the page's size times `zoom`; the height its
  // items need at that width.
  int LayOut(const std::vector<double>& days, double zoom);
  // A page of `days`, zoomed out so that its items fit (at most `maxZoom` before false).
  bool Fits(const std::vector<double>& days, double maxZoom, Page& page);
  void PaginateGantt(const platform::ui::PageSetupOptions& options, double first, double last);

  cal::SchedulerStorage& storage_;
  platform::ui::SchedulerView view_;
  platform::ui::GanttView ganttView_;
  std::unique_ptr<CalendarGanttAdapter> gantt_;
  platform::ui::GanttPageCutter ganttPages_{ganttView_};
  bool ganttPaged_ = false;  // the pages are the Gantt view's
  std::vector<double> ganttDays_;
  double ganttStart_ = 0, ganttEnd_ = 0;
  std::vector<platform::ui::GanttViewColumn> ganttColumns_;
  std::vector<Page> pages_;
  int width_ = 1, height_ = 1;
};

}  // namespace qv::apps::calendar
