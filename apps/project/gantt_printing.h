// The Project's printed pages: the active view (the Gantt chart's sheet columns and bars on
// their time scale, the resource sheet, or the timeline) painted by the Gantt view onto the
// print canvas, cut into pages across and down with the column and time-scale headers on
// every page, at the page setup's scale or fitted to its pages.
#pragma once

#include <vector>

#include "core/strings.h"
#include "platform/ui/views/gantt_view.h"
#include "platform/ui/views/page_printing.h"

namespace qv::apps::project {

class GanttControl;

class GanttPrintSource : public platform::ui::PrintPageSource {
 public:
  // The control is not owned and must outlive this.
  explicit GanttPrintSource(GanttControl& control) : control_(control) {}

  void Paginate(const platform::ui::PageSetupOptions& options, int width, int height) override;
  int32_t PageCount() const override { return static_cast<int32_t>(pages_.size()); }
  void DrawPage(int32_t index, platform::graphics::Canvas& canvas, double x, double y,
                double scale) override;
  // The project's title, or "Project" without one.
  core::String PageTitle(int32_t index) const override;

  // The view's pixels per page pixel (more than 1 where the pages are fitted).
  double Zoom() const { return zoom_; }
  // The pages across the view's width.
  int PagesAcross() const { return across_; }
  // A page: its column among the pages across, and the rows it shows.
  struct Page {
    int Column = 0;
    int32_t FirstRow = 0;
    int32_t RowCount = 0;
  };
  const Page& PageAt(int32_t index) const { return pages_.at(size_t(index)); }

 private:
  // The printing view set up as the control's view shows the active view, every row and
  // column at once; its full width and height.
  void Configure(int& width, int& height);

  GanttControl& control_;
  platform::ui::GanttView view_;
  std::vector<Page> pages_;
  double zoom_ = 1;
  int pageWidth_ = 1, pageHeight_ = 1;  // a page in the view's pixels
  int fullWidth_ = 1;
  int across_ = 1;
  int32_t rows_ = 0;
};

}  // namespace qv::apps::project
