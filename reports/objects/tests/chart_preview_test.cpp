// The chart object in the preview: the point under the pointer found from the
// last draw, its values given to scripts and its colour highlighted while the
// object has a hyperlink, and a 3-D chart turned and zoomed while the button is
// down.
#include <gtest/gtest.h>

#include <functional>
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

InteractiveEventsParams PreviewEvent() {
  InteractiveEventsParams p;
  p.EventSender = EventSenderKind::Preview;
  return p;
}

TEST(ChartPreviewTest, PointsUnderThePointerAndTheTurnedView) {
  Report report;
  auto* chart = new ChartView(new ReportPage(&report));
  chart->SetBounds(0, 0, 400, 300);
  chart->AddSeries(static_cast<int32_t>(ChartSeriesKind::csBar));
  SeriesItem& item = *chart->SeriesData().GetSeries(0);
  item.DataType = SeriesDataType::dtFixedData;
  item.Source[0] = u"a;b";
  item.Source[1] = u"1;4";
  item.Source[2] = u"x;y";
  chart->GetData();
  platform::graphics::ImageCanvas canvas(400, 300);
  chart->Draw(canvas, 1, 1, 0, 0);
  // A pixel of each bar: the leftmost column of each run in the series colour.
  const uint32_t c = ch::DefaultSeriesColor(0);
  std::vector<core::Point> bars;
  bool inRun = false;
  for (int32_t x = 0; x < 300; ++x) {
    int32_t y = -1;
    for (int32_t yy = 299; yy >= 0 && y < 0; --yy)
      if (canvas.Pixel(x, yy) == c) y = yy;
    if (y >= 0 && !inRun) bars.push_back({x + 2, y - 1});
    inRun = y >= 0;
  }
  ASSERT_EQ(bars.size(), 2u);

  InteractiveEventsParams p = PreviewEvent();
  chart->MouseMove(bars[1].X, bars[1].Y, ShiftState{}, p);
  EXPECT_EQ(chart->ClickedSeriesIndex, 0);
  EXPECT_EQ(chart->HighlightIndex, 1);
  EXPECT_EQ(chart->ClickedVal[0], u"b");
  EXPECT_EQ(chart->ClickedVal[1], u"4");
  EXPECT_EQ(chart->ClickedVal[2], u"y");
  EXPECT_FALSE(p.Refresh);  // without a hyperlink nothing is recoloured
  EXPECT_EQ(chart->Chart().Series(0)->Point(1).Color, ch::kSeriesChoosesColor);

  chart->GetHyperlink().Value = u"http://example.com";
  p = PreviewEvent();
  chart->MouseMove(bars[0].X, bars[0].Y, ShiftState{}, p);
  EXPECT_TRUE(p.Refresh);
  EXPECT_EQ(chart->ClickedVal[0], u"a");
  EXPECT_EQ(chart->Chart().Series(0)->Point(0).Color, chart->HighlightColor);
  p = PreviewEvent();
  chart->MouseMove(bars[0].X, bars[0].Y + 1, ShiftState{}, p);  // the same point
  EXPECT_FALSE(p.Refresh);

  // Off every point with the button down: the values go, the 3-D view turns.
  p = PreviewEvent();
  EXPECT_TRUE(chart->MouseDown(350, 275, MouseButton::Left, ShiftState{}, p));
  p = PreviewEvent();
  chart->MouseMove(250, 295, ShiftState{}, p);  // below the bars
  EXPECT_EQ(chart->ClickedSeriesIndex, -1);
  EXPECT_EQ(chart->ClickedVal[0], u"");
  EXPECT_EQ(chart->Chart().Series(0)->Point(0).Color, ch::kSeriesChoosesColor);
  EXPECT_FALSE(chart->Chart().Orthogonal);
  EXPECT_EQ(chart->Chart().Rotation, 10);    // 0 - (250 - 350) / 10
  EXPECT_EQ(chart->Chart().Elevation, 343);  // 345 - (40 - 20) / 10
  EXPECT_TRUE(p.Refresh);
  p = PreviewEvent();
  EXPECT_TRUE(chart->MouseWheel(ShiftState{}, 120, {250, 295}, p));
  EXPECT_EQ(chart->Chart().Zoom, 88);
  p = PreviewEvent();
  chart->MouseUp(250, 295, MouseButton::Left, ShiftState{}, p);
  EXPECT_TRUE(p.Modified);
}

// Drawn at twice its size away from the page's corner, the chart is stretched from a
// picture of its own size; the pointer over a bar on the page finds that bar.
TEST(ChartPreviewTest, PointerOverAScaledDrawFindsItsPoint) {
  Report report;
  auto* chart = new ChartView(new ReportPage(&report));
  chart->SetBounds(20, 10, 200, 150);
  chart->AddSeries(static_cast<int32_t>(ChartSeriesKind::csBar));
  SeriesItem& item = *chart->SeriesData().GetSeries(0);
  item.DataType = SeriesDataType::dtFixedData;
  item.Source[0] = u"a;b";
  item.Source[1] = u"4;1";
  chart->Chart().LegendVisible = false;
  chart->GetData();
  platform::graphics::ImageCanvas canvas(500, 400);
  chart->Draw(canvas, 2, 2, 0, 0);
  // The second bar's front: the rightmost run of the series colour on the page.
  const uint32_t c = ch::DefaultSeriesColor(0);
  int32_t lastX = -1, lastY = -1;
  for (int32_t x = 0; x < 500; ++x)
    for (int32_t y = 399; y >= 0; --y)
      if (canvas.Pixel(x, y) == c) {
        lastX = x;
        lastY = y;
        break;
      }
  ASSERT_GT(lastX, 40);
  InteractiveEventsParams p = PreviewEvent();
  chart->MouseMove(lastX - 4, lastY - 2, ShiftState{}, p);
  EXPECT_EQ(chart->HighlightIndex, 1);
  EXPECT_EQ(chart->ClickedVal[1], u"1");
  p = PreviewEvent();
  chart->MouseMove(45, 25, ShiftState{}, p);  // above the chart's plot, on its title row
  EXPECT_EQ(chart->HighlightIndex, -1);
}

// Candles span their low to high, Gantt bars their start to end along the value axis,
// bubbles their radius: the hit boxes of a draw, in proportion.
TEST(ChartPreviewTest, FamiliesDrawTheirOwnShapes) {
  const auto hitsOf = [](const char16_t* seriesClass,
                         const std::function<void(ch::ChartSeries&)>& fill) {
    ch::Chart chart;
    fill(*chart.AddSeries(std::make_unique<ch::ChartSeries>(seriesClass, ch::SeriesFamily::Other)));
    std::vector<ch::ChartHit> hits;
    ch::ChartDrawOptions options;
    options.LegendVisible = false;
    options.Hits = &hits;
    platform::graphics::ImageCanvas canvas(400, 300);
    ch::DrawChart(canvas, {0, 0, 400, 300}, chart, options);
    return hits;
  };
  const auto ratio = [](double a, double b) { return a / b; };
  {
    const auto hits = hitsOf(u"TCandleSeries", [](ch::ChartSeries& s) {
      s.AddOHLC(1, 3, 10, 2, 8, u"a", ch::kSeriesChoosesColor);
      s.AddOHLC(2, 5, 6, 4, 4.5, u"b", ch::kSeriesChoosesColor);
    });
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_NEAR(ratio(hits[0].Box.Height() - 1, hits[1].Box.Height() - 1), 4.0, 0.2);
    EXPECT_LT(hits[0].Box.Top, hits[1].Box.Top);  // the higher high
  }
  {
    const auto hits = hitsOf(u"TGanttSeries", [](ch::ChartSeries& s) {
      s.AddGantt(10, 30, 0, u"a", ch::kSeriesChoosesColor);
      s.AddGantt(20, 25, 1, u"b", ch::kSeriesChoosesColor);
    });
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_NEAR(ratio(hits[0].Box.Width() - 1, hits[1].Box.Width() - 1), 4.0, 0.2);
    EXPECT_LT(hits[0].Box.Left, hits[1].Box.Left);       // the earlier start
    EXPECT_LT(hits[0].Box.Bottom, hits[1].Box.Top + 1);  // one row after the other
  }
  {
    const auto hits = hitsOf(u"TBubbleSeries", [](ch::ChartSeries& s) {
      s.AddBubble(1, 10, 4, u"a", ch::kSeriesChoosesColor);
      s.AddBubble(2, 10, 2, u"b", ch::kSeriesChoosesColor);
    });
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_NEAR(ratio(hits[0].Box.Height() - 1, hits[1].Box.Height() - 1), 2.0, 0.15);
  }
}

}  // namespace
}  // namespace qv::report
