// The chart object drawn: bars as tall as their values, pie sectors as large as their
// shares, a line rising with its values.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/charts/chart_draw.h"
#include "platform/graphics/canvas_image.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"
#include "reports/objects/chart_view.h"

namespace qv::report {
namespace {

namespace ch = platform::charts;

struct DrawnChart {
  static constexpr int32_t kW = 400, kH = 300;
  Report report;
  ChartView* chart = new ChartView(new ReportPage(&report));
  platform::graphics::ImageCanvas canvas{kW, kH};
  DrawnChart(ChartSeriesKind kind, const char16_t* values) {
    chart->SetBounds(0, 0, kW, kH);
    chart->AddSeries(static_cast<int32_t>(kind));
    SeriesItem& item = *chart->SeriesData().GetSeries(0);
    item.DataType = SeriesDataType::dtFixedData;
    item.Source[0] = u"a;b";
    item.Source[1] = values;
    chart->GetData();
    chart->Draw(canvas, 1, 1, 0, 0);
  }
  int32_t Count(uint32_t color) {
    int32_t n = 0;
    for (int32_t y = 0; y < kH; ++y)
      for (int32_t x = 0; x < kW; ++x) n += canvas.Pixel(x, y) == color;
    return n;
  }
};

TEST(ChartDrawTest, BarsSectorsAndLinesWhereTheirValuesPutThem) {
  {
    // Bars: the two tallest runs of columns in the series colour, 1 to 4.
    DrawnChart t(ChartSeriesKind::csBar, u"1;4");
    const uint32_t c = ch::DefaultSeriesColor(0);
    std::vector<int32_t> runs;  // the tallest column of each run
    int32_t run = 0;
    for (int32_t x = 0; x < DrawnChart::kW; ++x) {
      int32_t h = 0;
      for (int32_t y = 0; y < DrawnChart::kH; ++y) h += t.canvas.Pixel(x, y) == c;
      if (h > 0) {
        run = std::max(run, h);
      } else if (run > 0) {
        runs.push_back(run);
        run = 0;
      }
    }
    ASSERT_GE(runs.size(), 2u);
    std::vector<int32_t> tallest = runs;
    std::sort(tallest.rbegin(), tallest.rend());
    EXPECT_NEAR(static_cast<double>(tallest[0]) / tallest[1], 4.0, 0.3);
    // The taller bar is the second.
    const auto first = std::find(runs.begin(), runs.end(), tallest[1]);
    const auto second = std::find(runs.begin(), runs.end(), tallest[0]);
    EXPECT_LT(first, second);
  }
  {
    // Sectors of 1 and 3: a quarter and three quarters of the pie.
    DrawnChart t(ChartSeriesKind::csPie, u"1;3");
    const double small = t.Count(ch::DefaultSeriesColor(0));
    const double large = t.Count(ch::DefaultSeriesColor(1));
    ASSERT_GT(small, 1000);
    EXPECT_NEAR(large / small, 3.0, 0.3);
  }
  {
    // A line from 1 to 4 rises: its right end is higher on the picture.
    DrawnChart t(ChartSeriesKind::csLine, u"1;4");
    const uint32_t c = ch::DefaultSeriesColor(0);
    int32_t leftX = DrawnChart::kW, leftY = 0, rightX = -1, rightY = 0;
    for (int32_t y = 0; y < DrawnChart::kH; ++y)
      for (int32_t x = 0; x < DrawnChart::kW * 3 / 4; ++x)  // the legend lies to the right
        if (t.canvas.Pixel(x, y) == c) {
          if (x < leftX) leftX = x, leftY = y;
          if (x > rightX) rightX = x, rightY = y;
        }
    ASSERT_LT(leftX, rightX);
    EXPECT_GT(leftY, rightY);
  }
}

}  // namespace
}  // namespace qv::report
