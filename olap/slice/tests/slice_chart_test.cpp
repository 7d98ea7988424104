// The chart control over a slice: series filled in each data shape, refreshed when the
// slice changes, kept with the schema, and drawn in every series kind.
#include <gtest/gtest.h>

#include <set>

#include "core/stream.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/charts_manager.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice_chart.h"
#include "olap/slice/tests/slice_test_cube.h"
#include "platform/charts/chart_draw.h"
#include "platform/graphics/canvas_image.h"

namespace qv::olap::slice_test {
namespace {

// City on the rows, Sum(Qty) and Max(Price) on the columns, and a chart on the slice.
class ChartedSlice {
 public:
  ChartedSlice() : cube(FiveSales()), w(&cube.cube) {
    Slice& s = w.slice;
    s.BeginUpdate();
    s.YAxisContainer().AddDimension(w.Field(u"City"), u"", u"");
    s.MeasuresContainer().AddMeasure(w.Field(u"Qty"), u"", u"Qty", AgrFunc::af_Sum);
    s.MeasuresContainer().AddMeasure(w.Field(u"Price"), u"", u"Price", AgrFunc::af_Max);
    // The measures have to be on X, because the chart's first template takes its series from the
    // column axis.
    s.MeasuresContainer().MoveToContainer(&s.XAxisContainer());
    s.EndUpdate();
    // Both handlers are set before SetSlice, which already fills the chart, so the counters
    // include that first fill.
    chart.OnBeforeRefresh = [this](SliceChart&) { ++refreshes; };
    chart.OnSeriesCreated = [this](SliceChart&, platform::charts::ChartSeries&) { ++series; };
    // The first axis and level give the series, the second pair the points, and the last number is
    // a measure index. This start makes one series per measure with the cities as points.
    chart.Template().Param = {
        TypeChartData::tcd_ByAxisMeasures, AxisRegion::ar_ColAxis, 0, AxisRegion::ar_RowAxis, 1, 0};
    chart.SetSlice(&s);
  }
  // "title: label=value ..." per series.
  std::vector<std::string> Series() const {
    std::vector<std::string> out;
    const platform::charts::Chart& c = chart.Chart();
    for (int32_t i = 0; i < c.SeriesCount(); ++i) {
      std::string text = core::U8(c.Series(i)->Title()) + ":";
      for (int32_t p = 0; p < c.Series(i)->Count(); ++p)
        text += " " + core::U8(c.Series(i)->Point(p).Label) + "=" +
                core::U8(core::FloatToStr(c.Series(i)->Point(p).Value));
      out.push_back(text);
    }
    return out;
  }

  // The order of these members matters. The slice points to the cube and the chart to the slice,
  // so they are built in this order and destroyed in reverse.
  SalesCube cube;
  WatchedSlice w;
  SliceChart chart;
  int refreshes = 0;
  int series = 0;
};

// Samples every second pixel in both directions, 16000 of the 64000 in a 320 by 200 image. A thin
// line can fall between the samples, so the result is a lower bound.
int DistinctColours(platform::graphics::ImageCanvas& canvas, int32_t w, int32_t h) {
  std::set<uint32_t> colours;
  for (int32_t y = 0; y < h; y += 2)
    for (int32_t x = 0; x < w; x += 2) colours.insert(canvas.Pixel(x, y));
  return static_cast<int>(colours.size());
}

TEST(OlapSliceChart, SeriesFromEachDataShape) {
  ChartedSlice t;
  EXPECT_EQ(t.Series(), (std::vector<std::string>{"Qty: Bergen=5 Oslo=7 Tromso=3",
                                                  "Price: Bergen=4 Oslo=10.5 Tromso=7.25"}));
  // Attaching the chart in the fixture was enough to create the two series; no RefreshData came
  // before.
  EXPECT_EQ(t.series, 2);
  // The axes swapped: cities are now the series and measures the points, so series 1 is Oslo.
  t.chart.Template().Param = {
      TypeChartData::tcd_ByMeasuresAxis, AxisRegion::ar_RowAxis, 1, AxisRegion::ar_ColAxis, 0, 0};
  t.chart.RefreshData();
  EXPECT_EQ(t.Series()[1], "Oslo: Qty=7 Price=10.5");
  // With an axis on both sides the measure index decides the values: 1 is Price, so Oslo shows its
  // maximum of 10.5 and not the quantity of 7.
  t.chart.Template().Param = {
      TypeChartData::tcd_ByAxisAxis, AxisRegion::ar_RowAxis, 1, AxisRegion::ar_ColAxis, 0, 1};
  t.chart.RefreshData();
  EXPECT_EQ(t.Series(), (std::vector<std::string>{"Bergen: Total=4", "Oslo: Total=10.5",
                                                  "Tromso: Total=7.25"}));
  // A change of the slice refreshes the chart; a detached chart has no series.
  const int before = t.refreshes;
  // No RefreshData follows, so the new values must arrive through the slice's own notification.
  // Oslo's price goes from the maximum 10.5 to the minimum 2.5. The number of refreshes per change
  // is left open.
  t.w.slice.MeasuresContainer().GetMeasure(1)->SetAgrFunc(AgrFunc::af_Min);
  EXPECT_GT(t.refreshes, before);
  EXPECT_EQ(t.Series()[1], "Oslo: Total=2.5");
  // Detaching works on both sides: the chart drops its series and the slice's manager no longer
  // counts it.
  t.chart.SetSlice(nullptr);
  EXPECT_EQ(t.chart.Chart().SeriesCount(), 0);
  EXPECT_EQ(t.w.slice.ChartsManager().Count(), 0);
}

TEST(OlapSliceChart, KeptWithTheSchemaAndGoneWithTheSlice) {
  ChartedSlice t;
  t.chart.Template().SetSeriesClass(u"TPieSeries");
  t.chart.Template().LegendVisible = true;
  core::MemoryStream saved;
  t.w.slice.SaveToStream(saved, {ItemForStoreWithSlice::oliss_Charts});
  // Held by pointer so that the slice can be destroyed while its chart is still alive.
  auto other = std::make_unique<WatchedSlice>(&t.cube.cube);
  std::vector<std::unique_ptr<SliceChart>> made;
  // Loading asks for as many charts as were saved, and the host creates them. SetSlice registers
  // the new chart with the manager, which raises Count; without it this loop would never end.
  other->slice.ChartsManager().OnNeedChart = [&](ChartsManager& m, int32_t count) {
    while (m.Count() < count) {
      made.push_back(std::make_unique<SliceChart>());
      made.back()->SetSlice(m.GetSlice());
    }
  };
  // Saving leaves the position at the end, so the stream is rewound before it is read.
  saved.Seek(0, core::SeekOrigin::Begin);
  other->slice.LoadFromStream(saved);
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0]->Template().GetSeriesType(), SeriesType::stTPieSeries);
  EXPECT_TRUE(made[0]->Template().LegendVisible);
  // Two series show that the measures came back with the chart settings, since the new slice was
  // given none by hand.
  EXPECT_EQ(made[0]->Chart().SeriesCount(), 2);
  other.reset();  // the slice goes first
  // The dying slice clears the chart's pointer to it, so the chart can be used and destroyed
  // afterwards.
  EXPECT_EQ(made[0]->GetSlice(), nullptr);
  EXPECT_EQ(made[0]->Chart().SeriesCount(), 0);
}

TEST(OlapSliceChart, DrawnInEveryKind) {
  ChartedSlice t;
  t.chart.Title = u"Sales";
  t.chart.Template().LegendVisible = true;
  t.chart.Template().MarksShowStyle = MarksShowStyle::ssAlways;
  // The table pairs each series class with a stacking mode and a flat or 3D view; bars appear
  // three times to cover side by side, stacked and stacked to 100.
  const struct {
    const char16_t* Class;
    MultiBar Stack;
    bool View3D;
  } cases[] = {
      {u"TBarSeries", MultiBar::mbSide, false},       {u"TBarSeries", MultiBar::mbStacked, true},
      {u"TBarSeries", MultiBar::mbStacked100, false}, {u"TLineSeries", MultiBar::mbNone, false},
      {u"TPointSeries", MultiBar::mbNone, true},      {u"TAreaSeries", MultiBar::mbStacked, false},
      {u"TPieSeries", MultiBar::mbNone, true},        {u"THorizBarSeries", MultiBar::mbSide, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(core::U8(c.Class));
    t.chart.Template().SetSeriesClass(c.Class);
    t.chart.Template().StackType = c.Stack;
    t.chart.Template().View3D = c.View3D;
    t.chart.RefreshData();
    // A new canvas for each case, so colours left by the previous kind cannot satisfy the checks.
    platform::graphics::ImageCanvas canvas(320, 200);
    t.chart.Draw(canvas, {0, 0, 320, 200});
    // The series' colours, the axes, the labels and the background at least.
    EXPECT_GE(DistinctColours(canvas, 320, 200), 4);
    // The first series' colour is somewhere in the plot.
    bool seen = false;
    // Unlike the colour count this visits single pixels and needs an exact match, so some part of
    // the series must be painted in its plain colour even in 3D. Both loops stop at the first hit.
    for (int32_t y = 0; y < 200 && !seen; ++y)
      for (int32_t x = 0; x < 320 && !seen; ++x)
        seen = canvas.Pixel(x, y) == platform::charts::DefaultSeriesColor(0);
    EXPECT_TRUE(seen);
  }
  // Nothing to draw: the background alone, and a degenerate rectangle draws nothing.
  t.chart.Title.clear();
  // The title was cleared first, as its text would add colours to a chart without series.
  t.chart.SetSlice(nullptr);
  platform::graphics::ImageCanvas empty(50, 50);
  t.chart.Draw(empty, {0, 0, 50, 50});
  EXPECT_EQ(DistinctColours(empty, 50, 50), 1);
  // Left and right are both 10, so the rectangle has no width. Nothing is checked afterwards; the
  // call just has to return.
  t.chart.Draw(empty, {10, 10, 10, 40});
}

}  // namespace
}  // namespace qv::olap::slice_test
