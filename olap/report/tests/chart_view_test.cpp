// The report chart view over a slice chart: a schema kept until its cube is there, the
// cube and the provider clearing each other, the provider chart's template used when
// the report is prepared, and the captured picture made only over a slice with a layout.
#include <gtest/gtest.h>

#include <memory>

#include "core/stream.h"
#include "olap/report/chart_view.h"
#include "olap/report/cross_memo.h"
#include "olap/report/report_components.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/chart_template.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice_chart.h"
#include "olap/slice/tests/slice_test_cube.h"
#include "reports/model/pages/page.h"
#include "reports/model/template/report.h"

namespace qv::olap::slice_test {
namespace {

const bool kChartViewRegistered = [] {
  RegisterOlapReportObjects();
  return true;
}();

// A slice with cities on the rows and Sum(Qty).
void ChartLayout(Slice& s) {
  s.BeginUpdate();
  s.YAxisContainer().AddDimension(s.GetSliceFieldByName(u"City"), u"", u"");
  s.MeasuresContainer().AddMeasure(s.GetSliceFieldByName(u"Qty"), u"", u"Qty", AgrFunc::af_Sum);
  s.EndUpdate();
}

// The layout with the measure on the columns, charted one point per city.
void ChartMeasureByCity(Slice& s, SliceChart& chart) {
  ChartLayout(s);
  s.MeasuresContainer().MoveToContainer(&s.XAxisContainer());
  chart.Template().Param = {
      TypeChartData::tcd_ByAxisMeasures, AxisRegion::ar_ColAxis, 0, AxisRegion::ar_RowAxis, 1, 0};
}

struct ChartOnPage {
  report::Report report;
  report::ReportPage* page = new report::ReportPage(&report);
  ChartView* view = new ChartView(page);
  ChartOnPage() {
    (void)kChartViewRegistered;
    view->SetName(u"TolpChart1");
    view->SetBounds(0, 0, 400, 300);
  }
};

TEST(ChartViewTest, ASchemaReadBeforeTheCubeIsAppliedWhenTheCubeComes) {
  SalesCube cube(FiveSales());
  // A template written with the view's slice laid out, read into a report without cube.
  ChartOnPage written;
  written.view->OwnSlice().SetCube(&cube.cube);
  ChartLayout(written.view->OwnSlice());
  core::MemoryStream saved;
  written.report.SaveToStream(saved);
  saved.SetPosition(0);
  ChartOnPage loaded;
  loaded.report.LoadFromStream(saved);
  auto* back = dynamic_cast<ChartView*>(loaded.report.FindObject(u"TolpChart1"));
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->HasPendingSchema());
  ReportCube later(&loaded.report);
  later.SetCube(&cube.cube);
  back->SetCube(&later);
  EXPECT_FALSE(back->HasPendingSchema());
  EXPECT_TRUE(back->OwnSlice().HaveLayout());
}

TEST(ChartViewTest, CubeAndProviderClearEachOtherAndTheProviderTemplateWins) {
  SalesCube cube(FiveSales());
  ChartOnPage t;
  ReportCube component(&t.report);
  component.SetCube(&cube.cube);
  Slice appSlice;
  appSlice.SetCube(&cube.cube);
  ChartLayout(appSlice);
  SliceChart appChart;
  appChart.SetSlice(&appSlice);
  appChart.Template().SetSeriesClass(u"TLineSeries");
  ChartProvider provider(nullptr);
  provider.SetUserName(u"Charts");
  provider.SetChart(&appChart);
  ChartView& v = *t.view;
  v.SetCube(&component);
  v.SetOlpChartProviderName(u"charts");
  EXPECT_EQ(v.OlpChartProvider(), &provider);
  EXPECT_EQ(v.Cube(), nullptr);
  EXPECT_EQ(v.GetSlice(), &appSlice);
  v.OlapChart().Template().SetSeriesClass(u"TPieSeries");  // what the report stored
  v.GetData();
  EXPECT_EQ(v.OlapChart().Template().SeriesClass(), u"TLineSeries");
  ASSERT_NE(v.Picture(), nullptr);
  EXPECT_FALSE(v.Picture()->Records().empty());
  v.AfterPrint();
  EXPECT_EQ(v.Picture(), nullptr);
  v.SetCube(&component);
  EXPECT_EQ(v.OlpChartProvider(), nullptr);
  EXPECT_EQ(v.OlpChartProviderName(), u"");
  // A name no provider has binds the own slice.
  v.SetOlpChartProviderName(u"nobody");
  EXPECT_EQ(v.GetSlice(), &v.OwnSlice());
  EXPECT_EQ(v.OlpChartProviderName(), u"nobody");
}

// Each series asks for its kind before it is made: the provider chart's handler is heard
// through the view's chart, and a kind it changes is that series' own.
TEST(ChartViewTest, TheSeriesClassEventChoosesEachSeriesKind) {
  SalesCube cube(FiveSales());
  ChartOnPage t;
  Slice appSlice;
  appSlice.SetCube(&cube.cube);
  SliceChart appChart;
  ChartMeasureByCity(appSlice, appChart);
  appChart.SetSlice(&appSlice);
  std::vector<std::pair<int32_t, String>> asked;
  appChart.OnGetSeriesClass = [&](SliceChart&, int32_t index, const String& title,
                                  SeriesType& type) {
    asked.emplace_back(index, title);
    EXPECT_EQ(type, SeriesType::stTBarSeries);  // the template's
    type = SeriesType::stTPieSeries;
  };
  ChartProvider provider(nullptr);
  provider.SetUserName(u"Charts");
  provider.SetChart(&appChart);
  t.view->SetOlpChartProvider(&provider);
  asked.clear();
  t.view->GetData();
  ASSERT_FALSE(asked.empty());  // once for each rebuild of the series
  for (const auto& a : asked) EXPECT_EQ(a, (std::pair<int32_t, String>{0, u"Qty"}));
  const platform::charts::Chart& chart = t.view->OlapChart().Chart();
  ASSERT_EQ(chart.SeriesCount(), 1);
  EXPECT_EQ(chart.Series(0)->ClassName(), u"TPieSeries");
  EXPECT_EQ(chart.Series(0)->Family(), platform::charts::SeriesFamily::Circled);
  // Not passed on: the template's kind.
  provider.SetUseOlChartEvents(false);
  t.view->GetData();
  EXPECT_EQ(t.view->OlapChart().Chart().Series(0)->ClassName(), u"TBarSeries");
}

// The capture is the same every time it runs, printed as the engine prints it or filled
// and captured directly: restoring the bounds never collapses the view to nothing.
TEST(ChartViewTest, EveryCaptureRecordsTheChart) {
  SalesCube cube(FiveSales());
  ChartOnPage t;
  Slice slice;
  slice.SetCube(&cube.cube);
  ChartMeasureByCity(slice, t.view->OlapChart());
  t.view->SetSlice(&slice);
  size_t first = 0;
  for (const bool engine : {false, true}) {
    for (int i = 0; i < 200; ++i) {
      if (engine) t.view->BeforePrint();
      t.view->GetData();
      ASSERT_NE(t.view->Picture(), nullptr) << "run " << i << (engine ? " printed" : " direct");
      const size_t records = t.view->Picture()->Records().size();
      if (first == 0) first = records;
      ASSERT_EQ(records, first) << "run " << i << (engine ? " printed" : " direct");
      t.view->AfterPrint();
      EXPECT_EQ(t.view->Width(), 400);
      EXPECT_EQ(t.view->Height(), 300);
    }
  }
  // The series' bars, beyond the empty chart's frame.
  ASSERT_EQ(t.view->OlapChart().Chart().SeriesCount(), 1);
  EXPECT_GT(first, 9u + 5u);
}

TEST(ChartViewTest, WithoutALayoutNoPictureIsMade) {
  SalesCube cube(FiveSales());
  ChartOnPage t;
  t.view->GetData();  // no cube
  EXPECT_EQ(t.view->Picture(), nullptr);
  Slice empty;
  empty.SetCube(&cube.cube);
  t.view->SetSlice(&empty);
  t.view->GetData();  // a cube but no layout
  EXPECT_EQ(t.view->Picture(), nullptr);
}

}  // namespace
}  // namespace qv::olap::slice_test
