// The chart object: value lists split into points (fixed lists, collected lists, lists of
// different lengths), sorting and Top-N, nulls and dates collected from datasets and
// bands by their two rules, the pie switch of AddSeries, post-processing by macro
// indexes, and the series items through a template.
#include <gtest/gtest.h>

#include <string>

#include "core/stream.h"
#include "platform/text/date_format.h"
#include "reports/model/bands/band.h"
#include "reports/model/data/dataset.h"
#include "reports/model/pages/page.h"
#include "reports/model/postprocess/post_processor.h"
#include "reports/model/template/report.h"
#include "reports/objects/chart_view.h"
#include "reports/script/library/sys_functions.h"

namespace qv::report {
namespace {

namespace ch = platform::charts;

const bool kChartScriptLibrary = [] {
  script::library::RegisterScriptLibrary();
  RegisterChartObject();
  return true;
}();

struct ChartOnPage {
  Report report;
  ReportPage* page = new ReportPage(&report);
  ChartView* chart = new ChartView(page);
  ChartOnPage() {
    (void)kChartScriptLibrary;
    page->SetName(u"Page1");
    chart->SetName(u"Chart1");
  }
  SeriesItem& Item(int32_t i) { return *chart->SeriesData().GetSeries(i); }
  // The points of series i: "label=value" each.
  std::string Points(int32_t i) {
    const ch::ChartSeries& s = *chart->Chart().Series(i);
    std::string out;
    for (int32_t k = 0; k < s.Count(); ++k) {
      const ch::ChartPoint& p = s.Point(k);
      out += (k ? " " : "") + core::U8(p.Label) + "=" +
             (p.Null ? std::string("null") : core::U8(core::FloatToStr(p.Value)));
    }
    return out;
  }
};

TEST(ChartViewTest, ValueListsSplitSortedAndCut) {
  struct Case {
    const char16_t* Labels;
    const char16_t* Values;
    SeriesSortOrder Sort;
    int32_t TopN;
    const char* Points;
  };
  const Case cases[] = {
      {u"A;B;C", u"1;2;3", SeriesSortOrder::soNone, 0, "A=1 B=2 C=3"},
      {u"", u";5;7", SeriesSortOrder::soNone, 0, "=5 =7"},  // a collected list
      {u"A;B", u"", SeriesSortOrder::soNone, 0, ""},        // no values, no points
      {u"A;;C;", u"1;2;3", SeriesSortOrder::soNone, 0, "A=1 =2 C=3"},
      // A longer value list: empty labels, and neither sort nor cut.
      {u"A", u"3;1;2", SeriesSortOrder::soAscending, 2, "A=3 =1 =2"},
      // Not a number counts as 0 for the sort (and is the point 0); equal keep order.
      {u"a;b;c", u"3;x;1", SeriesSortOrder::soAscending, 0, "b=0 c=1 a=3"},
      {u"a;b;c;d", u"2;5;2;9", SeriesSortOrder::soDescending, 0, "d=9 b=5 a=2 c=2"},
      // Top-N: the N - 1 largest and one for the rest.
      {u"a;b;c;d;e", u"1;2;3;4;5", SeriesSortOrder::soNone, 3, "e=5 d=4 rest=6"},
      {u"a;b;c;d;e", u"1;2;3;4;5", SeriesSortOrder::soNone, 1, "rest=15"},
      {u"a;b;c", u"1;2;3", SeriesSortOrder::soNone, 3, "a=1 b=2 c=3"},
  };
  for (const Case& c : cases) {
    ChartOnPage t;
    t.chart->AddSeries(static_cast<int32_t>(ChartSeriesKind::csBar));
    SeriesItem& item = t.Item(0);
    item.DataType = SeriesDataType::dtFixedData;
    item.Source[0] = c.Labels;
    item.Source[1] = c.Values;
    item.SortOrder = c.Sort;
    item.TopN = c.TopN;
    item.TopNCaption = u"rest";
    t.chart->GetData();
    t.chart->FillSeries();
    EXPECT_EQ(t.Points(0), c.Points) << core::U8(c.Labels) << " / " << core::U8(c.Values);
    const bool cut = c.TopN > 0 && std::string(c.Points).find("rest") != std::string::npos;
    if (cut) EXPECT_EQ(item.SortOrder, SeriesSortOrder::soDescending);
  }
}

TEST(ChartViewTest, ShorterListsFollowTheSortWhereTheyHaveEntries) {
  ChartOnPage t;
  t.chart->AddSeries(static_cast<int32_t>(ChartSeriesKind::csBar));
  SeriesItem& item = t.Item(0);
  item.DataType = SeriesDataType::dtFixedData;
  item.Source[0] = u"a;b;c;d";
  item.Source[1] = u"4;3;2;1";
  item.Source[2] = u"p;q";  // only the first two points have a third value
  item.SortOrder = SeriesSortOrder::soAscending;
  t.chart->GetData();
  t.chart->FillSeries();
  EXPECT_EQ(t.Points(0), "d=1 c=2 b=3 a=4");
  // Step 0 moves d (found at 3, beyond the list); step 1 moves c; step 2 finds b at 2
  // (the list's end) and leaves it; so the short list reads q, p.
  const std::vector<String>& third = item.WorkList(2);
  ASSERT_EQ(third.size(), 2u);
  EXPECT_EQ(third[0], u"p");
  EXPECT_EQ(third[1], u"q");
}

TEST(ChartViewTest, NullsAndDatesByDatasetAndBandRules) {
  for (const bool ignore : {false, true}) {
    ChartOnPage t;
    t.chart->IgnoreNulls = ignore;
    auto* data = new UserDataSet(&t.report);
    data->SetName(u"Data1");
    data->SetRangeEnd(RangeEnd::reCount);
    data->SetRangeEndCount(1);
    t.chart->AddSeries(static_cast<int32_t>(ChartSeriesKind::csLine));
    t.chart->AddSeries(static_cast<int32_t>(ChartSeriesKind::csLine));
    SeriesItem& fromData = t.Item(0);
    fromData.SetDataSet(data);
    auto* band = new DataBand(t.page);
    SeriesItem& fromBand = t.Item(1);
    fromBand.DataType = SeriesDataType::dtBandData;
    fromBand.SetDataBand(band);
    for (SeriesItem* item : {&fromData, &fromBand}) {
      item->Source[0] = u"'n'";
      item->Source[1] = u"Null";
      item->Source[2] = u"EncodeDate(2026, 12, 20) + 0.5 + 7 / 86400000";
    }
    t.chart->OnNotify(band);
    t.chart->GetData();
    const String noon = platform::text::FormatDateTime(u"c", 46376.5);
    EXPECT_EQ(fromData.Values[0], u";n");
    EXPECT_EQ(fromData.Values[1], ignore ? u";" : u";0") << ignore;
    EXPECT_EQ(fromData.Values[2], u";" + noon + u".7");
    EXPECT_EQ(fromBand.Values[1], ignore ? u";0" : u";") << ignore;
    EXPECT_EQ(fromBand.Values[2].find(u".7"), String::npos);
    t.chart->FillSeries();
    // "0" is the point 0; a list of one empty value has no entries, so no points.
    EXPECT_EQ(t.Points(0), ignore ? "" : "n=0");
    EXPECT_EQ(t.Points(1), ignore ? "n=0" : "");
    t.chart->AfterPrint();
    EXPECT_EQ(fromBand.Values[1], u"");
  }
}

TEST(ChartViewTest, LastAddedSeriesDecidesTheViewAndItemsGoThroughATemplate) {
  ChartOnPage t;
  t.chart->AddSeries(static_cast<int32_t>(ChartSeriesKind::csPie));
  EXPECT_FALSE(t.chart->Chart().AxisVisible);
  t.chart->AddSeries(static_cast<int32_t>(ChartSeriesKind::csLine));
  EXPECT_TRUE(t.chart->Chart().AxisVisible);
  EXPECT_TRUE(t.chart->Chart().View3DWalls);
  EXPECT_TRUE(t.chart->Chart().Orthogonal);
  t.Item(1).DataType = SeriesDataType::dtFixedData;
  t.Item(1).Source[0] = u"A;B";
  t.Item(1).TopN = 4;
  t.Item(1).Source[1] = u"1;2";
  // Chart and series settings travel in the chart's stream.
  ch::Chart& c = t.chart->Chart();
  c.Title = u"Sales";
  c.Rotation = 30;
  c.Zoom = 80;
  c.Chart3DPercent = 40;
  c.LegendVisible = false;
  c.Series(1)->SeriesColor = 0x0000FF;
  c.Series(1)->MarksVisible = true;
  c.Series(0)->YDateTime = true;
  c.Series(1)->Maximum = 250.5;
  core::MemoryStream stream;
  t.report.SaveToStream(stream);
  Report back;
  stream.SetPosition(0);
  back.LoadFromStream(stream);
  auto* chart = dynamic_cast<ChartView*>(back.FindObject(u"Chart1"));
  ASSERT_NE(chart, nullptr);
  ASSERT_EQ(chart->SeriesData().Count(), 2);
  EXPECT_EQ(chart->SeriesData().GetSeries(1)->Source[0], u"A;B");
  EXPECT_EQ(chart->SeriesData().GetSeries(1)->TopN, 4);
  EXPECT_EQ(chart->SeriesData().GetSeries(1)->DataType, SeriesDataType::dtFixedData);
  // The chart's series come back with their classes, so the items fill them.
  ASSERT_EQ(chart->Chart().SeriesCount(), 2);
  EXPECT_EQ(chart->Chart().Series(0)->ClassName(), u"TPieSeries");
  EXPECT_EQ(chart->Chart().Series(0)->Family(), ch::SeriesFamily::Circled);
  EXPECT_TRUE(chart->Chart().AxisVisible);
  const ch::Chart& r = chart->Chart();
  EXPECT_EQ(r.Title, u"Sales");
  EXPECT_EQ(r.Rotation, 30);
  EXPECT_EQ(r.Zoom, 80);
  EXPECT_EQ(r.Chart3DPercent, 40);
  EXPECT_FALSE(r.LegendVisible);
  EXPECT_EQ(r.Series(1)->SeriesColor, 0x0000FFu);
  EXPECT_TRUE(r.Series(1)->MarksVisible);
  EXPECT_TRUE(r.Series(0)->YDateTime);
  EXPECT_FALSE(r.Series(1)->YDateTime);
  EXPECT_DOUBLE_EQ(r.Series(1)->Maximum, 250.5);
  chart->GetData();
  chart->FillSeries();
  EXPECT_EQ(chart->Chart().Series(1)->Count(), 2);
}

TEST(ChartViewTest, PostProcessedListsBecomeMacroIndexesAndComeBack) {
  ChartOnPage t;
  t.chart->AddSeries(static_cast<int32_t>(ChartSeriesKind::csBar));
  SeriesItem& item = t.Item(0);
  item.Source[0] = u"A;B";
  item.Source[1] = u"1;2";
  PostProcessor pp;
  t.chart->SaveContentToDictionary(&t.report, pp);
  EXPECT_EQ(item.Values[0], core::IntToStr(item.ValueIndex[0]));
  ASSERT_GE(item.ValueIndex[1], 0);
  MacrosItem* macro = pp.GetMacroList(t.chart->Name());
  ASSERT_NE(macro, nullptr);
  // The values collected by the moment the object is processed replace the stored ones.
  const String indexes[] = {item.Values[0], item.Values[1]};
  item.Values[0] = u";X;Y";
  item.Values[1] = u";7;8";
  t.chart->ProcessDictionary(*macro, &t.report, pp);
  item.Values[0] = indexes[0];
  item.Values[1] = indexes[1];
  t.chart->LoadContentFromDictionary(&t.report, *macro);
  EXPECT_EQ(item.Values[0], u";X;Y");
  EXPECT_EQ(item.Values[1], u";7;8");
  t.chart->FillSeries();
  EXPECT_EQ(t.Points(0), "X=7 Y=8");
}

}  // namespace
}  // namespace qv::report
