// The chart object drawn: bars as tall as their values, pie sectors as large as their
// shares, a line rising with its values.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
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

// A chart of one series of the class drawn straight through the chart layer on a
// 400 x 400 picture, the hits kept.
struct LayerChart {
  static constexpr int32_t kSize = 400;
  ch::Chart chart;
  ch::ChartSeries* series;
  std::vector<ch::ChartHit> hits;
  platform::graphics::ImageCanvas canvas{kSize, kSize};
  ch::ChartDrawOptions options;
  explicit LayerChart(const char16_t* seriesClass)
      : series(chart.AddSeries(
            std::make_unique<ch::ChartSeries>(seriesClass, ch::SeriesFamily::Custom))) {
    options.LegendVisible = false;
    options.Hits = &hits;
  }
  void Draw() {
    hits.clear();
    ch::DrawChart(canvas, {0, 0, kSize, kSize}, chart, options);
  }
  // The centre of the hit of point i (of its box, or of its outline's corners).
  core::Point Centre(int32_t i) const {
    for (const ch::ChartHit& h : hits)
      if (h.Index == i) {
        if (h.Shape.empty())
          return {(h.Box.Left + h.Box.Right) / 2, (h.Box.Top + h.Box.Bottom) / 2};
        int64_t x = 0, y = 0;
        for (const core::Point& p : h.Shape) x += p.X, y += p.Y;
        const int64_t n = static_cast<int64_t>(h.Shape.size());
        return {static_cast<int32_t>(x / n), static_cast<int32_t>(y / n)};
      }
    ADD_FAILURE() << "no hit of point " << i;
    return {};
  }
  int32_t WidestRow(uint32_t color) {
    int32_t widest = 0;
    for (int32_t y = 0; y < kSize; ++y) {
      int32_t n = 0;
      for (int32_t x = 0; x < kSize; ++x) n += canvas.Pixel(x, y) == color;
      widest = std::max(widest, n);
    }
    return widest;
  }
};

TEST(ChartDrawTest, FunnelPolarGridAndGaugeKindsInTheirOwnPlots) {
  {
    // Funnel segments as wide as their quotes, from the top down.
    LayerChart t(u"TFunnelSeries");
    t.series->AddSegment(4, 4, u"lead", 0x0000FF);
    t.series->AddSegment(2, 1, u"won", 0xFF0000);
    t.Draw();
    EXPECT_NEAR(static_cast<double>(t.WidestRow(0x0000FF)) / t.WidestRow(0xFF0000), 2.0, 0.1);
    EXPECT_LT(t.Centre(0).Y, t.Centre(1).Y);
  }
  {
    // Polar points at their angle (counter-clockwise from the right) and radius; radar
    // points on spokes from the top clockwise.
    LayerChart t(u"TPolarSeries");
    t.series->AddXY(0, 10, u"", ch::kSeriesChoosesColor);
    t.series->AddXY(90, 5, u"", ch::kSeriesChoosesColor);
    t.Draw();
    const core::Point right = t.Centre(0), up = t.Centre(1);
    // Centre of the grid: below the second point, left of the first.
    const int32_t cx = up.X, cy = right.Y;
    EXPECT_NEAR(static_cast<double>(right.X - cx) / (cy - up.Y), 2.0, 0.1);
    LayerChart radar(u"TRadarSeries");
    for (double v : {4.0, 2.0, 4.0, 2.0}) radar.series->Add(v, u"", ch::kSeriesChoosesColor);
    radar.Draw();
    const core::Point top = radar.Centre(0), east = radar.Centre(1), bottom = radar.Centre(2);
    EXPECT_EQ(top.X, bottom.X);
    EXPECT_GT(east.X, top.X);
    const int32_t mid = (top.Y + bottom.Y) / 2;
    EXPECT_NEAR(static_cast<double>(mid - top.Y) / (east.X - top.X), 2.0, 0.1);
  }
  {
    // Polar bars: a sector from the centre, as long as its value.
    LayerChart t(u"TPolarBarSeries");
    t.series->AddXY(0, 8, u"", 0x00FF00);
    t.series->AddXY(180, 4, u"", 0x00FF00);
    t.Draw();
    EXPECT_GT(t.Centre(0).X, t.Centre(1).X);
    int32_t left = LayerChart::kSize, right = 0;
    for (int32_t x = 0; x < LayerChart::kSize; ++x)
      if (t.canvas.Pixel(x, LayerChart::kSize / 2) == 0x00FF00) left = std::min(left, x), right = x;
    const int32_t cx = LayerChart::kSize / 2;
    EXPECT_NEAR(static_cast<double>(right - cx) / (cx - left), 2.0, 0.1);
  }
  {
    // A grid of coloured cells: X across, Z upwards, the least value blue and the largest
    // red.
    LayerChart t(u"TColorGridSeries");
    t.series->AddXYZ(1, 0, 1, u"", ch::kSeriesChoosesColor);
    t.series->AddXYZ(2, 3, 2, u"", ch::kSeriesChoosesColor);
    t.series->AddXYZ(1, 1, 2, u"", ch::kSeriesChoosesColor);
    t.series->AddXYZ(2, 2, 1, u"", ch::kSeriesChoosesColor);
    t.Draw();
    const core::Point low = t.Centre(0), high = t.Centre(1);
    EXPECT_LT(low.X, high.X);
    EXPECT_GT(low.Y, high.Y);
    EXPECT_EQ(t.canvas.Pixel(low.X, low.Y), 0xFF0000u);    // blue
    EXPECT_EQ(t.canvas.Pixel(high.X, high.Y), 0x0000FFu);  // red
    // A polar grid's cells: sector 0 at the top, track 1 outside track 0.
    LayerChart polar(u"TPolarGridSeries");
    polar.series->AddCell(0, 0, 1);
    polar.series->AddCell(0, 1, 2);
    polar.series->AddCell(1, 1, 3);  // of three sectors, the one at the bottom
    polar.series->AddCell(2, 0, 0);
    polar.Draw();
    EXPECT_LT(polar.Centre(1).Y, polar.Centre(0).Y);
    EXPECT_LT(polar.Centre(0).Y, LayerChart::kSize / 2);
    EXPECT_GT(polar.Centre(2).Y, LayerChart::kSize / 2);
  }
  {
    // A gauge's needle points at its last value over its range: the lower left for the
    // least, the lower right for the largest.
    const auto needleSide = [](double value) {
      LayerChart t(u"TGaugeSeries");
      t.series->SeriesColor = 0x00FF00;
      t.series->Add(50, u"", ch::kSeriesChoosesColor);
      t.series->Add(value, u"", ch::kSeriesChoosesColor);
      t.Draw();
      int32_t x = 0, y = 0, n = 0;
      for (int32_t yy = 0; yy < LayerChart::kSize; ++yy)
        for (int32_t xx = 0; xx < LayerChart::kSize; ++xx)
          if (t.canvas.Pixel(xx, yy) == 0x00FF00) x += xx, y += yy, ++n;
      EXPECT_GT(n, 100);
      return core::Point{x / std::max(n, 1) - LayerChart::kSize / 2,
                         y / std::max(n, 1) - LayerChart::kSize / 2};
    };
    const core::Point least = needleSide(0), largest = needleSide(100), half = needleSide(50);
    EXPECT_LT(least.X, 0);
    EXPECT_GT(least.Y, 0);
    EXPECT_GT(largest.X, 0);
    EXPECT_GT(largest.Y, 0);
    EXPECT_NEAR(half.X, 0, 2);
    EXPECT_LT(half.Y, 0);
  }
}

TEST(ChartDrawTest, TurnedTiltedAndZoomedViews) {
  // The depth of one bar's 3-D view: to the upper right when orthogonal, to the left
  // when turned the other way, upwards only when just tilted; no walls when they are off.
  const auto bar = [](bool orthogonal, int32_t rotation, int32_t zoom, bool walls) {
    auto t = std::make_unique<LayerChart>(u"TBarSeries");
    t->series->Add(10, u"a", 0x0000FF);
    t->options.View3D = true;
    t->options.Depth3DPercent = 40;
    t->options.Orthogonal = orthogonal;
    t->options.Rotation = rotation;
    t->options.Zoom = zoom;
    t->options.Walls = walls;
    t->Draw();
    return t;
  };
  const auto sideShade = [](LayerChart& t, int32_t dx) {
    const core::Rect box = t.hits.at(0).Box;
    return t.canvas.Pixel(dx > 0 ? box.Right + 2 : box.Left - 3, (box.Top + box.Bottom) / 2);
  };
  const uint32_t side = 0x0000A5;  // the bar's red darkened for its side face
  auto ortho = bar(true, 0, 100, true);
  EXPECT_EQ(sideShade(*ortho, 1), side);
  auto turned = bar(false, -40, 100, true);
  EXPECT_EQ(sideShade(*turned, -1), side);
  EXPECT_NE(sideShade(*turned, 1), side);
  auto tilted = bar(false, 0, 100, true);
  EXPECT_NE(sideShade(*tilted, 1), side);
  EXPECT_NE(sideShade(*tilted, -1), side);
  // Turning narrows the front face.
  EXPECT_LT(turned->hits.at(0).Box.Width(), ortho->hits.at(0).Box.Width());

  auto zoomed = bar(false, 0, 50, true);
  EXPECT_NEAR(
      static_cast<double>(zoomed->hits.at(0).Box.Height()) / tilted->hits.at(0).Box.Height(), 0.5,
      0.05);
  const auto wallPixels = [](LayerChart& t) {
    int32_t n = 0;
    for (int32_t y = 0; y < LayerChart::kSize; ++y)
      for (int32_t x = 0; x < LayerChart::kSize; ++x) n += t.canvas.Pixel(x, y) == 0xF4F4F4;
    return n;
  };
  EXPECT_GT(wallPixels(*ortho), 1000);
  EXPECT_LT(wallPixels(*bar(true, 0, 100, false)), 50);
}

}  // namespace
}  // namespace qv::report
