// The Gantt view cut into printed pages, for every host that prints one (the Project's
// chart, resource sheet and timeline, the Calendar's Gantt view): a printing view holding
// every row and the whole chart, cut down by bands of rows and then across, each page with
// the column and time-scale headers and the sheet's columns on the first column of pages,
// at the page setup's scale or shrunk to fit its pages wide and tall.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/page_setup_dialog.h"

namespace qv::platform::graphics {
class Canvas;
}

namespace qv::platform::ui {

class GanttView;

class GanttPageCutter {
 public:
  // A page: its column among the pages across, and the rows it shows.
  struct Page {
    int Column = 0;
    int32_t FirstRow = 0;
    int32_t RowCount = 0;
  };

  // The view is not owned. Its owner sets it up for printing (mode, columns, rows and their
  // data, zoom level, the chart's date range or the timeline's items) before Cut and leaves
  // it so until the pages are drawn.
  explicit GanttPageCutter(GanttView& view) : view_(view) {}

  // Cuts the view into pages of a content area of width x height page pixels. The chart
  // holds the sheet's columns and right of them the dates from `first` to `end`; the sheet
  // mode its columns; the timeline takes one page.
  void Cut(const PageSetupOptions& options, int width, int height, double first = 0,
           double end = 0);
  // The chart's pages after the first column of pages start with the sheet's first `count`
  // columns (the rows' names) again, so that every bar is printed beside its row's name; 0
  // (the default) prints the sheet on the first column of pages only. Taken by Cut; none are
  // repeated where they would take half a page or more.
  void SetRepeatedColumns(int count) { repeatedColumns_ = count; }
  int32_t PageCount() const { return static_cast<int32_t>(pages_.size()); }
  const Page& PageAt(int32_t index) const { return pages_.at(size_t(index)); }
  int PagesAcross() const { return across_; }
  // The view's pixels per page pixel (more than 1 where shrunk to fit).
  double Zoom() const { return zoom_; }
  // Draws a page with the content area's top-left corner at (x, y), each page pixel `scale`
  // canvas units wide; nothing of the view outside the page's part shows.
  void DrawPage(int32_t index, graphics::Canvas& canvas, double x, double y, double scale);

 private:
  GanttView& view_;
  std::vector<Page> pages_;
  double zoom_ = 1;
  double pageWidth_ = 1, pageHeight_ = 1;  // a page in the view's pixels
  int fullWidth_ = 1;
  int across_ = 1;
  int repeatedColumns_ = 0;
  int repeatedWidth_ = 0;  // in the view's pixels; 0 when nothing is repeated
  // The chart's left edge, in the view's pixels, on a column of pages.
  double ColumnLeft(int column) const;
};

}  // namespace qv::platform::ui
