// The scheduler's pages: the range cut into the view's pages, each page's events queried
// once per layout, and each page painted by the scheduler view onto the print canvas; the
// Gantt view's pages from a printing Gantt view holding every row and the range's dates, cut
// by the Gantt page cutter.
#include "apps/calendar/scheduler_printing.h"

#include <algorithm>
#include <cmath>

#include "apps/calendar/scheduler_adapter.h"
#include "calendar/storage/scheduler_storage.h"
#include "core/date_time.h"
#include "platform/text/date_format.h"

namespace qv::apps::calendar {

namespace ui = platform::ui;

namespace scheduler_printing_detail {

// A month page may shrink this far before its weeks go to pages of their own.
constexpr double kMonthMaxZoom = 1.5;
// Where the Gantt scale's cells are hours (or parts of them), its printed span is cut at
// whole hours; at coarser scales at whole days.
constexpr double kGanttHourCellPixelsPerDay = 100;
// Times stored as fractions of days land a hair off whole hours.
constexpr double kGanttSnapTolerance = 1e-6;

double FirstDayOfWeekOnOrBefore(double date, int firstDayOfWeek) {
  double day = std::floor(date);
  while (core::DayOfWeek(day) != firstDayOfWeek) day -= 1;
  return day;
}

}  // namespace scheduler_printing_detail

SchedulerPrintSource::SchedulerPrintSource(cal::SchedulerStorage& storage)
    : storage_(storage), gantt_(std::make_unique<CalendarGanttAdapter>(storage, ganttView_)) {
  // The adapter's columns; the resources' column is the last.
  ganttColumns_ = ganttView_.Columns();
  view_.DayHeaderText = [this](double day) {
    if (DayHeaderText) return DayHeaderText(view_, day);
    int32_t y, m, d;
    core::DecodeDate(day, y, m, d);
    return core::IntToStr(d);
  };
}

SchedulerPrintSource::~SchedulerPrintSource() = default;

int SchedulerPrintSource::LayOut(const std::vector<double>& days, double zoom) {
  view_.SetSize(std::max(1, static_cast<int>(std::lround(width_ * zoom))),
                std::max(1, static_cast<int>(std::lround(height_ * zoom))));
  view_.SetTimeScale(TimeScale);
  view_.SetVisibleMinutes(FirstMinute, LastMinute);
  view_.SetCompressWeekends(CompressWeekends);
  view_.SetGroups(Groups, GroupsDateFirst);
  view_.SetLayout(Layout, days);
  std::vector<ui::SchedulerViewItem> items;
  if (!days.empty()) {
    cal::FilteredEventList list;
    storage_.GetEvents(list, days.front(), days.back() + 1 - 1.0 / 1440);
    for (int32_t i = 0; i < list.Count(); ++i)
      if (cal::SchedulerControlEvent* e = list.ControlEvent(i)) {
        ui::SchedulerViewItem item = SchedulerAdapter::ViewItem(*e);
        std::vector<int> groups = GroupsOf ? GroupsOf(*e) : std::vector<int>{0};
        if (!view_.ShowsGroups() && groups.size() > 1) groups.resize(1);
        for (int group : groups) {
          item.Group = group;
          items.push_back(item);
        }
      }
  }
  view_.SetItems(std::move(items));
  view_.SetTopRow(0);
  return view_.ContentHeight();
}

bool SchedulerPrintSource::Fits(const std::vector<double>& days, double maxZoom, Page& page) {
  page.Days = days;
  page.Zoom = 1;
  const int needed = LayOut(days, 1);
  if (needed <= height_) return true;
  page.Zoom = double(needed) / height_;
  // A wider view may lay its items out in fewer lines: measured again at the zoom.
  page.Zoom = std::max(1.0, double(LayOut(days, page.Zoom)) / height_);
  return page.Zoom <= maxZoom;
}

int32_t SchedulerPrintSource::PageCount() const {
  return ganttPaged_ ? ganttPages_.PageCount() : static_cast<int32_t>(pages_.size());
}

const std::vector<double>& SchedulerPrintSource::PageDays(int32_t index) const {
  if (ganttPaged_) {
    (void)ganttPages_.PageAt(index);  // out of range throws, as for the other pages
    return ganttDays_;
  }
  return pages_.at(size_t(index)).Days;
}

void SchedulerPrintSource::Paginate(const ui::PageSetupOptions& options, int width, int height) {
  using namespace scheduler_printing_detail;
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  pages_.clear();
  ganttPaged_ = Gantt;
  const double first = std::floor(RangeStart);
  const double last = std::max(first, std::floor(RangeFinish));
  if (Gantt) return PaginateGantt(options, first, last);
  Page page;
  switch (Layout) {
    case ui::SchedulerViewLayout::DayColumns:
    case ui::SchedulerViewLayout::Timeline: {
      const int perPage = std::max(1, DaysPerPage);
      const int step = PageStep > 0 ? PageStep : perPage;
      for (double day = first; day <= last; day += step) {
        std::vector<double> days;
        for (int d = 0; d < perPage; ++d) days.push_back(day + d);
        Fits(days, 1e9, page);
        pages_.push_back(page);
      }
      break;
    }
    case ui::SchedulerViewLayout::Month: {
      int32_t y, m, d;
      core::DecodeDate(first, y, m, d);
      const int weekStart = CompressWeekends ? 1 : FirstDayOfWeek;
      for (double month = core::EncodeDate(y, m, 1); month <= last;) {
        core::DecodeDate(month, y, m, d);
        const double monthLast = month + core::DaysInMonth(y, m) - 1;
        std::vector<std::vector<double>> weeks;
        for (double week = FirstDayOfWeekOnOrBefore(month, weekStart); week <= monthLast;
             week += 7) {
          std::vector<double> days;
          for (int k = 0; k < 7; ++k) days.push_back(week + k);
          weeks.push_back(std::move(days));
        }
        // The month on one page, or its weeks over as many pages as they need.
        std::vector<double> all;
        for (const auto& w : weeks) all.insert(all.end(), w.begin(), w.end());
        if (Fits(all, kMonthMaxZoom, page)) {
          pages_.push_back(page);
        } else {
          std::vector<double> days;
          for (const auto& w : weeks) {
            std::vector<double> more = days;
            more.insert(more.end(), w.begin(), w.end());
            if (!days.empty() && !Fits(more, 1, page)) {
              Fits(days, 1e9, page);
              pages_.push_back(page);
              more = w;
            }
            days = std::move(more);
          }
          Fits(days, 1e9, page);
          pages_.push_back(page);
        }
        month = monthLast + 1;
      }
      break;
    }
    case ui::SchedulerViewLayout::Year: {
      int32_t y, m, d;
      core::DecodeDate(first, y, m, d);
      int32_t lastYear, lm, ld;
      core::DecodeDate(last, lastYear, lm, ld);
      for (int32_t year = y; year <= lastYear; ++year) {
        std::vector<double> days;
        for (double day = core::EncodeDate(year, 1, 1); day < core::EncodeDate(year + 1, 1, 1);
             day += 1)
          days.push_back(day);
        pages_.push_back({std::move(days), 1});
      }
      break;
    }
    case ui::SchedulerViewLayout::Agenda: {
      // As many days as fit a page; a day longer than a page is shrunk onto one.
      std::vector<double> days;
      for (double day = first; day <= last; day += 1) {
        std::vector<double> more = days;
        more.push_back(day);
        if (!days.empty() && !Fits(more, 1, page)) {
          Fits(days, 1e9, page);
          pages_.push_back(page);
          more = {day};
        }
        days = std::move(more);
      }
      Fits(days, 1e9, page);
      pages_.push_back(page);
      break;
    }
  }
}

void SchedulerPrintSource::PaginateGantt(const ui::PageSetupOptions& options, double first,
                                         double last) {
  using namespace scheduler_printing_detail;
  ganttView_.SetRowHeaderWidth(0);
  ganttView_.SetAutoRowHeight(false);
  // Every page across starts with the events' subjects, so each bar prints beside its name.
  ganttPages_.SetRepeatedColumns(1);
  if (GanttZoomLevel >= 0) ganttView_.SetZoomLevel(GanttZoomLevel);
  if (GanttTimeScale > 0) ganttView_.SetTimeScale(GanttTimeScale);
  gantt_->SetCollapsed(GanttCollapsed);
  gantt_->SetGrouping(GanttGrouping);
  // A column no row fills (the resources, when no event has one) is left out: it would only
  // push the chart onto pages of its own.
  std::vector<ui::GanttViewColumn> columns = ganttColumns_;
  gantt_->Show(first, last);
  const std::vector<CalendarGanttAdapter::Row>& rows = gantt_->Rows();
  if (std::none_of(rows.begin(), rows.end(),
                   [](const CalendarGanttAdapter::Row& r) { return !r.Resources.empty(); }) &&
      columns.size() > 1)
    columns.pop_back();
  ganttView_.SetColumns(std::move(columns));
  // The chart covers the events' span, not every date of the range: from the whole hour
  // (or day, where the scale's cells are days) before the first start, as the screen shows
  // it, to one cell after the last finish.
  double start = first, end = last + 1;
  bool any = false;
  for (const CalendarGanttAdapter::Row& row : rows) {
    if (row.Group) continue;
    start = any ? std::min(start, row.Start) : row.Start;
    end = any ? std::max(end, row.Finish) : row.Finish;
    any = true;
  }
  if (any) {
    const double cells = ganttView_.PixelsPerDay() >= kGanttHourCellPixelsPerDay ? 24 : 1;
    start = std::floor(start * cells + kGanttSnapTolerance) / cells;
    end = (std::ceil(end * cells - kGanttSnapTolerance) + 1) / cells;
  }
  ganttDays_.clear();
  for (double day = std::floor(start); day < end - kGanttSnapTolerance; day += 1)
    ganttDays_.push_back(day);
  ganttStart_ = start;
  ganttEnd_ = end;
  ganttPages_.Cut(options, width_, height_, start, end);
}

void SchedulerPrintSource::DrawPage(int32_t index, platform::graphics::Canvas& canvas, double x,
                                    double y, double scale) {
  if (ganttPaged_) return ganttPages_.DrawPage(index, canvas, x, y, scale);
  if (index < 0 || index >= PageCount()) return;
  const Page& page = pages_[size_t(index)];
  LayOut(page.Days, page.Zoom);
  view_.PaintOn(canvas, x, y, scale / page.Zoom);
}

core::String SchedulerPrintSource::PageTitle(int32_t index) const {
  if (index < 0 || index >= PageCount() || PageDays(index).empty()) return {};
  const std::vector<double>& days = PageDays(index);
  core::String title = platform::text::FormatDateTime(u"d mmmm yyyy", days.front());
  if (days.back() != days.front())
    title += u" - " + platform::text::FormatDateTime(u"d mmmm yyyy", days.back());
  return title;
}

}  // namespace qv::apps::calendar
