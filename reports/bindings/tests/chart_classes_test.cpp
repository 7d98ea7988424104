// Report scripts building charts of a chart object: series kinds by their ordinals,
// points and titles, clearing, and kinds outside the table refused.
#include <gtest/gtest.h>

#include "reports/bindings/tests/bindings_fixture.h"
#include "reports/foundation/variant_rules.h"
#include "reports/model/pages/page.h"
#include "reports/objects/chart_view.h"
#include "reports/script/script.h"

namespace qv::report::bindings {
namespace {

namespace fd = foundation;

// Drives a chart object from scripts and compares what the script sees with the chart underneath.
// Each test starts with an empty chart on a new report, and a test may run several scripts on that
// report, so series added by one run are still there for the next. The report is released before
// the base fixture clears its factories, and the page and chart pointers are not to be used after
// that.
class ChartFixture : public BindingsFixture {
 protected:
  void SetUp() override {
    BindingsFixture::SetUp();
    report = std::make_unique<Report>();
    page = new ReportPage(report.get());
    page->SetName(u"Page1");
    chart = new ChartView(page);
    chart->SetName(u"Chart1");
  }
  void TearDown() override {
    report.reset();
    BindingsFixture::TearDown();
  }
  std::unique_ptr<Report> report;
  ReportPage* page = nullptr;
  ChartView* chart = nullptr;
};

// Adds series by named kind and by bare ordinal, then edits the points of the first one through a
// script variable and through a class cast.
TEST_F(ChartFixture, SeriesKindsAndPoints) {
  const Outcome out = RunReportScript(
      *report,
      "var r, p: Variant; s: TChartSeries; begin "
      "Chart1.AddSeries(csBar); Chart1.AddSeries(csPolarContourSeries); Chart1.AddSeries(45); "
      "s := Chart1.Series[0]; s.Add(1.5, 'one', clTransparent); s.Add(2, 'two', 0); s.Delete(0); "
      "TCustomBarSeries(Chart1.Series[0]).Title := 'Sales'; "
      "r := IntToStr(csBar3D) + ' ' + IntToStr(csImageBar) + ' ' + IntToStr(csPolarGrid) + ' ' + "
      "IntToStr(csTernary) + ' ' + IntToStr(csDarvas) + ' ' + "
      "IntToStr(Chart1.SeriesCount) + ' ' + IntToStr(s.Count); "
      "p := Chart1.SeriesData.Items[2] end.");
  ASSERT_TRUE(out.Error.empty()) << out.Error;
  // Five ordinals, then three series, then one point: two were added to the first series and
  // Delete(0) removed one.
  EXPECT_EQ(fd::VarToText(out.R), u"43 51 58 68 69 3 1");
  // An object in a script variable is compared by identity, so Items[2] has to hand out the very
  // series the chart data holds.
  EXPECT_EQ(script::ObjectOfValue(report->GetScript().GetVariable(u"p")),
            chart->SeriesData().GetSeries(2));
  ASSERT_EQ(chart->Chart().SeriesCount(), 3);
  EXPECT_EQ(chart->Chart().Series(0)->ClassName(), u"TBarSeries");
  EXPECT_EQ(chart->Chart().Series(0)->Title(), u"Sales");
  // With 'one' deleted, 'two' has moved down from index 1 to index 0.
  EXPECT_EQ(chart->Chart().Series(0)->Point(0).Label, u"two");
  EXPECT_EQ(chart->Chart().Series(1)->ClassName(), u"TPolarContourSeries");
  // The plain number 45 was passed to AddSeries and is resolved like a named kind.
  EXPECT_EQ(chart->Chart().Series(2)->ClassName(), u"TEquiVolumeSeries");
  EXPECT_TRUE(chart->Chart().AxisVisible);
}

TEST_F(ChartFixture, PieViewClearingAndRefusedKinds) {
  // The array counts from 0 and the script properties from 1, so element 2 is read as ClickedVal3.
  chart->ClickedVal[2] = u"third";
  // A value other than -1, so that the reset by ClearSeries further down can be seen.
  chart->ClickedSeriesIndex = 1;
  const Outcome pie = RunReportScript(*report,
                                      "var r: Variant; begin Chart1.AddSeries(csPie); "
                                      "r := Chart1.ClickedVal3 end.");
  ASSERT_TRUE(pie.Error.empty()) << pie.Error;
  EXPECT_EQ(fd::VarToText(pie.R), u"third");
  // A pie turns off the axes and the 3D walls, while the kinds in the test above leave the axes
  // visible.
  EXPECT_FALSE(chart->Chart().AxisVisible);
  EXPECT_FALSE(chart->Chart().View3DWalls);

  // The pie from the first script is still in the chart, so ClearSeries has two series to remove
  // here.
  const Outcome cleared = RunReportScript(*report,
                                          "var r: Variant; begin Chart1.AddSeries(csLine); "
                                          "Chart1.ClearSeries; "
                                          "r := IntToStr(Chart1.SeriesCount) + ' ' + "
                                          "IntToStr(Chart1.ClickedSeriesIndex) end.");
  ASSERT_TRUE(cleared.Error.empty()) << cleared.Error;
  EXPECT_EQ(fd::VarToText(cleared.R), u"0 -1");
  EXPECT_EQ(chart->SeriesData().Count(), 0);

  // The nearest ordinals beyond either end of the table, whose last entry is csDarvas at 69.
  for (const char* kind : {"70", "-1"}) {
    const Outcome refused =
        RunReportScript(*report, std::string("begin Chart1.AddSeries(") + kind + ") end.");
    EXPECT_NE(refused.Error.find("outside 0 to 69"), std::string::npos) << kind << refused.Error;
  }
  // A refused kind must not leave a half-added series behind.
  EXPECT_EQ(chart->Chart().SeriesCount(), 0);
  // The chart is empty at this point, so even index 0 is out of range; only the presence of an
  // error is checked, not its wording.
  const Outcome range =
      RunReportScript(*report, "var r: Variant; begin r := Chart1.Series[0] end.");
  EXPECT_FALSE(range.Error.empty());
}

}  // namespace
}  // namespace qv::report::bindings
