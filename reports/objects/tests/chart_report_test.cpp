// A chart and a gauge in the report title, post-processed when the report is finished:
// the prepared page carries macro indexes, and the objects loaded from it show what the
// data band's records gave after the title was printed.
#include <gtest/gtest.h>

#include "platform/components/string_list.h"
#include "reports/model/postprocess/post_processor.h"
#include "reports/objects/chart_view.h"
#include "reports/objects/gauge_view.h"
#include "reports/script/library/sys_functions.h"
#include "tests/support/report_engine_fixture.h"

namespace qv::report {
namespace {

using enginetest::EngineReport;

const bool kChartReportLibrary = [] {
  script::library::RegisterScriptLibrary();
  RegisterChartObject();
  RegisterGaugeObjects();
  return true;
}();

TEST(ChartReportTest, TitleChartAndGaugeShowTheWholeReport) {
  (void)kChartReportLibrary;
  EngineReport r;
  UserDataSet* data = r.AddData(u"D", 4);
  Band* title = r.AddBand<ReportTitle>(u"Title", 0, 120);
  auto* master = r.AddBand<MasterData>(u"Master", 130, 20);
  master->SetDataSet(data);
  r.report->OnGetValue = [data](const core::String& name, core::Variant& value) {
    if (name == u"N") value = core::Variant((data->RecNo() + 1) * 10);
    if (name == u"L") value = core::Variant(u"r" + core::IntToStr(data->RecNo() + 1));
  };
  auto* chart = new ChartView(title);
  chart->SetName(u"Chart1");
  chart->SetBounds(0, 0, 300, 100);
  ObjectProcessing later;
  later.ProcessAt = ProcessAtMode::ReportFinished;
  chart->SetProcessing(later);
  chart->AddSeries(static_cast<int32_t>(ChartSeriesKind::csBar));
  SeriesItem& item = *chart->SeriesData().GetSeries(0);
  item.DataType = SeriesDataType::dtBandData;
  item.SetDataBand(master);
  item.Source[0] = u"L";
  item.Source[1] = u"N";
  auto* gauge = new GaugeView(title);
  gauge->SetName(u"Gauge1");
  gauge->SetBounds(0, 100, 200, 20);
  gauge->SetProcessing(later);
  gauge->Expression = u"N";
  ASSERT_TRUE(r.Prepare()) << core::U8(r.report->Errors().Text());

  ReportPage* page = r.Pages().GetPage(0);
  ASSERT_NE(page, nullptr);
  ChartView* printed = nullptr;
  GaugeView* printedGauge = nullptr;
  for (Component* c : page->AllObjects()) {
    if (auto* v = dynamic_cast<ChartView*>(c)) printed = v;
    if (auto* g = dynamic_cast<GaugeView*>(c)) printedGauge = g;
  }
  ASSERT_NE(printed, nullptr);
  ASSERT_NE(printedGauge, nullptr);
  // The page shows the four records' values, collected after the title was printed.
  printed->FillSeries();
  const platform::charts::ChartSeries& s = *printed->Chart().Series(0);
  ASSERT_EQ(s.Count(), 4);
  EXPECT_EQ(s.Point(0).Label, u"r1");
  EXPECT_EQ(s.Point(3).Value, 40);
  EXPECT_EQ(printedGauge->Gauge().CurrentValue(), 40);
}

}  // namespace
}  // namespace qv::report
