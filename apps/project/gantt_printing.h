// The Project's printed pages: the active view (the Gantt chart's sheet columns and bars on
// their time scale, the resource sheet, or the timeline) painted by the Gantt view onto the
// print canvas, cut into pages across and down with the column and time-scale headers on
// every page, at the page setup's scale or fitted to its pages.
#pragma once

#include "core/strings.h"
#include "platform/ui/views/gantt_page_cutter.h"
#include "platform/ui/views/gantt_view.h"
#include "platform/ui/views/page_printing.h"

namespace qv::apps::project {

class GanttControl;

class GanttPrintSource : public platform::ui::PrintPageSource {
 public:
  // The control is not owned and must outlive this.
  explicit GanttPrintSource(GanttControl& control) : control_(control) {}

  void Paginate(const platform::ui::PageSetupOptions& options, int width, int height) override;
  int32_t PageCount() const override { return pages_.PageCount(); }
  void DrawPage(int32_t index, platform::graphics::Canvas& canvas, double x, double y,
                double scale) override;
  // The project's title, or "Project" without one.
  core::String PageTitle(int32_t index) const override;

  // The pages as the view is cut into them.
  const platform::ui::GanttPageCutter& Pages() const { return pages_; }

 private:
  // The printing view set up as the control's view shows the active view, every row at
  // once; the dates its chart covers.
  void Configure(double& first, double& end);

  GanttControl& control_;
  platform::ui::GanttView view_;
  platform::ui::GanttPageCutter pages_{view_};
};

}  // namespace qv::apps::project
