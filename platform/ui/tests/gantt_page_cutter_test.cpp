// The Gantt view cut into printed pages: the pages across and down each scale or fit gives,
// every row on one page of each column of pages, and nothing drawn past a page's edges.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "core/strings.h"
#include "platform/graphics/canvas_argb.h"
#include "platform/ui/application.h"
#include "platform/ui/views/gantt_page_cutter.h"
#include "platform/ui/views/gantt_view.h"

namespace qv::platform::ui {
namespace {

// 50 rows of three-day bars a day apart over 60 days at 48 pixels a day, a sheet of 250
// pixels: 3131 pixels wide and 1040 high, cut for a content area of 600 x 400.
class GanttPageCutterTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 600, kHeight = 400;
  static constexpr int32_t kRows = 50;
  const double first = 46083;  // Monday 2 March 2026
  GanttView view;
  GanttPageCutter cutter{view};

  void SetUp() override {
    view.SetMode(GanttViewMode::Chart);
    view.SetColumns({{u"Name", 150}, {u"Start", 100}});
    view.SetTreeColumn(0);
    view.SetRowHeaderWidth(0);
    view.SetAutoRowHeight(false);
    view.SetZoomLevel(2);
    view.SetRowCount(kRows);
    view.RowData = [this](int32_t row, GanttViewRow& out) {
      out.Cells = {u"Row" + core::IntToStr(row), u""};
      out.Bar = GanttBarKind::Task;
      out.Start = first + row;
      out.Finish = first + row + 3;
    };
    view.SetDateRange(first, first + 60);
  }
  int PagesDown() const {
    int down = 0;
    for (int32_t p = 0; p < cutter.PageCount(); ++p) down += cutter.PageAt(p).Column == 0;
    return down;
  }
};

TEST_F(GanttPageCutterTest, ScaleAndFitGiveThePagesAcrossAndDown) {
  struct Case {
    bool fit;
    int32_t percent, wide, tall;
    int across, down;
  } cases[] = {
      {false, 100, 0, 0, 6, 3},  {false, 50, 0, 0, 3, 2},
      {false, 200, 0, 0, 11, 7}, {true, 100, 1, 0, 1, 1},
      {true, 100, 2, 0, 2, 1},   {true, 100, 0, 2, 4, 2},
      {true, 100, 3, 1, 3, 1},   {true, 100, 0, 3, 6, 3},
      {true, 100, 20, 20, 6, 3},  // fitting never enlarges
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fit << " " << c.percent << " " << c.wide << "x" << c.tall);
    PageSetupOptions options;
    options.ShowScaling = true;
    options.FitToPages = c.fit;
    options.ScalePercent = c.percent;
    options.FitWide = c.wide;
    options.FitTall = c.tall;
    cutter.Cut(options, kWidth, kHeight, first, first + 60);
    EXPECT_EQ(cutter.PagesAcross(), c.across);
    EXPECT_EQ(PagesDown(), c.down);
    ASSERT_EQ(cutter.PageCount(), c.across * c.down);
    // Down, then over; each column of pages holds every row once, in order.
    for (int column = 0; column < c.across; ++column) {
      int32_t next = 0;
      for (int32_t p = column * c.down; p < (column + 1) * c.down; ++p) {
        EXPECT_EQ(cutter.PageAt(p).Column, column);
        EXPECT_EQ(cutter.PageAt(p).FirstRow, next);
        next += cutter.PageAt(p).RowCount;
      }
      EXPECT_EQ(next, kRows);
    }
  }
  // Without scaling offered the view prints at full size.
  PageSetupOptions plain;
  plain.ShowScaling = false;
  plain.FitToPages = true;
  cutter.Cut(plain, kWidth, kHeight, first, first + 60);
  EXPECT_EQ(cutter.PagesAcross(), 6);
  EXPECT_EQ(cutter.Zoom(), 1);
}

TEST_F(GanttPageCutterTest, APageIsCutAtItsEdges) {
  PageSetupOptions options;
  options.ShowScaling = true;
  cutter.Cut(options, kWidth, kHeight, first, first + 60);
  // Pages 1 (the sheet and the first days) and 4 (the second column's first rows) drawn
  // with their content area at (100, 50) of a white canvas: ink inside, none around it,
  // though bars and the time scale run on past the right edge.
  for (int32_t index : {0, 3}) {
    SCOPED_TRACE(index);
    ASSERT_EQ(cutter.PageAt(index).Column, index == 0 ? 0 : 1);
    graphics::ArgbImageCanvas canvas(900, 600, 0xFFFFFFFF);
    cutter.DrawPage(index, canvas, 100, 50, 1);
    const int right = 100 + kWidth,
              bottom = 50 + GanttView::kHeaderHeight + 18 * GanttView::kRowHeight;
    int inside = 0, outside = 0;
    for (int y = 0; y < canvas.Height(); ++y)
      for (int x = 0; x < canvas.Width(); ++x) {
        const bool ink = (canvas.Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
        const bool in = x >= 100 && x < right && y >= 50 && y < bottom;
        (in ? inside : outside) += ink;
      }
    EXPECT_GT(inside, 2000);
    EXPECT_EQ(outside, 0);
  }
  // A page whose left edge cuts a week still names that week at its left.
  for (int32_t index = 0; index < cutter.PageCount(); ++index) {
    if (cutter.PageAt(index).Column == 0 || cutter.PageAt(index).FirstRow != 0) continue;
    SCOPED_TRACE(index);
    graphics::ArgbImageCanvas canvas(kWidth, kHeight, 0xFFFFFFFF);
    cutter.DrawPage(index, canvas, 0, 0, 1);
    int dark = 0;
    for (int y = 0; y < GanttView::kTierHeight; ++y)
      for (int x = 2; x < 50; ++x) {
        const uint32_t c = canvas.Pixel(x, y);
        dark += ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 300;
      }
    EXPECT_GT(dark, 10);
  }
}

// With the name column repeated, each page across after the first starts with the rows'
// names as the first page shows them, and the chart goes on beside them over more pages.
TEST_F(GanttPageCutterTest, RepeatedColumnsStartEveryPageAcross) {
  cutter.SetRepeatedColumns(1);
  PageSetupOptions options;
  options.ShowScaling = true;
  cutter.Cut(options, kWidth, kHeight, first, first + 60);
  // 3131 pixels: 600 on the first page, then 450 beside the 150 of names on each next one.
  EXPECT_EQ(cutter.PagesAcross(), 7);
  const int down = PagesDown();
  const auto draw = [&](int32_t index) {
    auto canvas = std::make_unique<graphics::ArgbImageCanvas>(kWidth, kHeight, 0xFFFFFFFF);
    cutter.DrawPage(index, *canvas, 0, 0, 1);
    return canvas;
  };
  const auto firstPage = draw(0);
  const auto names = [&](graphics::ArgbImageCanvas& page) {
    std::vector<uint32_t> pixels;
    for (int y = GanttView::kHeaderHeight; y < kHeight; ++y)
      for (int x = 0; x < 150; ++x) pixels.push_back(page.Pixel(x, y));
    return pixels;
  };
  for (int column = 1; column < 7; ++column) {
    SCOPED_TRACE(column);
    const auto page = draw(column * down);
    EXPECT_EQ(names(*page), names(*firstPage));
  }
  // Fitted two pages wide, the names repeated on the second still leave room for the chart.
  options.FitToPages = true;
  options.FitWide = 2;
  options.FitTall = 0;
  cutter.Cut(options, kWidth, kHeight, first, first + 60);
  EXPECT_EQ(cutter.PagesAcross(), 2);
}

}  // namespace
}  // namespace qv::platform::ui
