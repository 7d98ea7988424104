// Chart templates (the XML element and the ".mdt" file both ways, the older binary layouts,
// what a template without some attributes leaves as it was), the chart data of a slice and
// the schema's charts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/file_utils.h"
#include "core/stream.h"
#include "core/strings.h"
#include "olap/cube/component.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/axis_field.h"
#include "olap/slice/chart_template.h"
#include "olap/slice/charts_manager.h"
#include "olap/slice/highlights.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice.h"
#include "olap/slice/tests/slice_test_cube.h"
#include "platform/components/object.h"
#include "platform/storage/xml_items.h"
#include "tests/support/peers.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace qv::olap {
namespace {

// Builds the template that serves as both source and expected result. Each call returns a fresh
// copy, so a test can alter one (as `flat` and `target` are altered below) without touching
// another. View3D, LegendVisible and Zoom differ from a fresh template's values, so a load that
// skips them shows up.
ChartTemplate Configured() {
  ChartTemplate t;
  t.SetSeriesClass(u"THorizBarSeries");
  t.StackType = MultiBar::mbStacked100;
  // The members go by position: the kind, one axis with its level count, the other axis with its
  // count, then the measure. As the chart data test below shows, the first axis fills the second
  // list of names and the second axis the first list.
  t.Param = {
      TypeChartData::tcd_ByMeasuresAxis, AxisRegion::ar_ColAxis, 2, AxisRegion::ar_RowAxis, 1, 3};
  t.LogType = ChartLogType::ltHalfLog;
  t.MarksShowStyle = MarksShowStyle::ssAlways;
  t.AllSeriesMarksStyle = SeriesMarksStyle::smsLabelOrValue;
  t.SkipNullPoints = true;
  t.LegendVisible = true;
  t.View3D = true;
  t.View3DProperties = {15, 345, true, 1, -2, 3, 4, 5, 6};
  return t;
}

// Compares setting by setting with EXPECT, so one difference does not hide the next. A setting
// added to the template is covered only once it is both set in Configured and compared here.
void ExpectSameSettings(const ChartTemplate& a, const ChartTemplate& b) {
  EXPECT_EQ(a.SeriesClass(), b.SeriesClass());
  EXPECT_EQ(a.GetSeriesType(), b.GetSeriesType());
  EXPECT_EQ(a.StackType, b.StackType);
  EXPECT_EQ(a.Param, b.Param);
  EXPECT_EQ(a.LogType, b.LogType);
  EXPECT_EQ(a.MarksShowStyle, b.MarksShowStyle);
  EXPECT_EQ(a.AllSeriesMarksStyle, b.AllSeriesMarksStyle);
  EXPECT_EQ(a.SkipNullPoints, b.SkipNullPoints);
  EXPECT_EQ(a.LegendVisible, b.LegendVisible);
  EXPECT_EQ(a.View3D, b.View3D);
  EXPECT_EQ(a.View3DProperties, b.View3DProperties);
}

TEST(OlapChartTemplate, FileAndElementBothWays) {
  const ChartTemplate saved = Configured();
  test::TempDir dir;
  const String path = dir.File(u"Chart.mdt");
  saved.SaveToFile(path);
  ChartTemplate loaded;
  int rebuilt = 0, refreshed = 0;
  // The handlers go on just before the load, so the counters see nothing but the load. Reading
  // many settings must still raise each event once, not once per setting.
  loaded.OnRebuild = [&] { ++rebuilt; };
  loaded.OnRefresh = [&] { ++refreshed; };
  ASSERT_TRUE(loaded.LoadFromFile(path));
  ExpectSameSettings(saved, loaded);
  EXPECT_EQ(rebuilt, 1);
  EXPECT_EQ(refreshed, 1);
  // The tool is optional here: without it the well-formedness check is left out and the rest of
  // the test still runs.
  const std::string xmllint = test::FindProgram("xmllint");
  if (!xmllint.empty()) {
    std::string output;
    EXPECT_EQ(test::RunProgram({xmllint, "--noout", core::U8(path)}, output), 0) << output;
  }

  // Without the 3-D view there is no 3-D element; loading it turns the view off and keeps
  // the other 3-D values. A template without a stacking keeps the current one.
  ChartTemplate flat = Configured();
  flat.View3D = false;
  platform::storage::XMLDocument doc;
  flat.SaveToXMLItem(doc.Root());
  EXPECT_EQ(doc.Root().Find(u"View3DProperties"), -1);
  doc.Root().GetItems(0)->DeleteProp(u"StackType");
  ChartTemplate target = Configured();
  // This differs from Configured's mbStacked100, so keeping the current stacking can be told apart
  // from reading the usual one.
  target.StackType = MultiBar::mbSide;
  target.LoadFromXMLItem(doc.Root());
  EXPECT_FALSE(target.View3D);
  EXPECT_EQ(target.View3DProperties, Configured().View3DProperties);
  EXPECT_EQ(target.StackType, MultiBar::mbSide);

  // A series class that is not registered fails the load.
  doc.Root().GetItems(0)->SetProp(u"SeriesType", u"TGanttSeries");
  EXPECT_THROW(target.LoadFromXMLItem(doc.Root()), platform::components::ClassNotFound);
  // The failed load leaves the series class the target had before.
  EXPECT_EQ(target.SeriesClass(), u"THorizBarSeries");
}

// The older binary layout of a version.
std::vector<uint8_t> Binary(uint16_t version) {
  // The version is a 16-bit number with its low byte first; the versions used here fit in that
  // byte, so the second is 0.
  std::vector<uint8_t> b = {static_cast<uint8_t>(version), 0};
  // Appends a 32-bit number, low byte first: 77 becomes 4D 00 00 00. The cast to unsigned keeps
  // the shifts well defined for negative values.
  const auto i32 = [&b](int32_t v) {
    for (int k = 0; k < 4; ++k)
      b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * k)));
  };
  const std::string series = "TLineSeries";
  // The class name has a 16-bit length before it. With 2 bytes of version, 2 of length and 11 of
  // name, the name ends at offset 15, the bound the truncation loop below relies on.
  b.push_back(static_cast<uint8_t>(series.size()));
  b.push_back(0);
  b.insert(b.end(), series.begin(), series.end());
  // Version 4 stores the chart parameters as three single bytes and then three integers. The
  // second integer, 2, is the one expected back as SeriesFieldCount.
  if (version >= 4) {
    b.insert(b.end(), {2, 1, 0});
    i32(1);
    i32(2);
    i32(1);
  } else {
    // Before version 4 one byte stands in place of the parameters, and the test expects the loaded
    // Param to be tcd_ByAxisAxis with no series fields.
    b.push_back(9);
  }
  b.insert(b.end(), {2, 1, 4});
  // No expectation reads this number, but a loader has to step over it: otherwise the 3-D values
  // and the legend flag after it would be read four bytes too early.
  if (version < 4) i32(77);
  if (version >= 2) {
    // The 3-D block is a flag for the view, two integers, a second flag and six integers, 34 bytes
    // in all. The last integer is the 6 expected as Zoom.
    b.push_back(1);
    for (int32_t v : {20, 10}) i32(v);
    b.push_back(1);
    for (int32_t v : {1, 2, 3, 4, 5, 6}) i32(v);
  }
  if (version >= 3) b.push_back(1);
  return b;
}

TEST(OlapChartTemplate, OlderBinaryLayouts) {
  for (uint16_t version : {1, 2, 3, 4}) {
    SCOPED_TRACE(version);
    const std::vector<uint8_t> bytes = Binary(version);
    core::ReadOnlyMemoryStream in(bytes);
    // A new template for each version, so parts a version lacks show a fresh template's values
    // instead of those of the previous round.
    ChartTemplate t;
    ASSERT_TRUE(t.LoadFromStream(in));
    EXPECT_EQ(t.GetSeriesType(), SeriesType::stTLineSeries);
    EXPECT_EQ(t.LogType, ChartLogType::ltFullLog);
    EXPECT_EQ(t.MarksShowStyle, MarksShowStyle::ssAlways);
    EXPECT_EQ(t.AllSeriesMarksStyle, SeriesMarksStyle::smsLabelValue);
    EXPECT_EQ(t.View3D, version >= 2);
    EXPECT_EQ(t.View3DProperties.Zoom, version >= 2 ? 6 : 0);
    EXPECT_EQ(t.LegendVisible, version >= 3);
    EXPECT_EQ(t.Param.TypeChartData,
              version >= 4 ? TypeChartData::tcd_ByMeasuresAxis : TypeChartData::tcd_ByAxisAxis);
    EXPECT_EQ(t.Param.SeriesFieldCount, version >= 4 ? 2 : 0);
  }
  // Too short to say anything; cut anywhere, the rest stays as it was.
  const std::vector<uint8_t> one = {4};
  core::ReadOnlyMemoryStream tiny(one);
  ChartTemplate t;
  // One byte cannot hold the 16-bit version, and this is answered with false, not with an
  // exception.
  EXPECT_FALSE(t.LoadFromStream(tiny));
  const std::vector<uint8_t> full = Binary(4);
  // Cuts start right after the version and end one byte short of the full 68. The result of the
  // load is not checked; what matters is that no exception but ClassNotFound escapes.
  for (size_t cut = 2; cut < full.size(); ++cut) {
    std::vector<uint8_t> part(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(cut));
    core::ReadOnlyMemoryStream in(part);
    ChartTemplate each;
    try {
      each.LoadFromStream(in);
    } catch (const platform::components::ClassNotFound&) {
      // A cut of 15 or more leaves the whole class name in place, so the class must then be found.
      EXPECT_LT(cut, 15u);  // inside the class name
    }
  }
}

// ---- chart data and the schema's charts

// The calls a chart receives, as "serIndex:data1|data2=values".
std::vector<std::string> ChartCalls(Slice& slice, const ChartParam& param) {
  std::vector<std::string> calls;
  slice.GetChartData(
      param, [&](Slice&, TypeChartData, const std::vector<String>& a, const std::vector<String>& b,
                 const std::vector<core::Variant>& v, int32_t ser) {
        // A comma follows each name and value, so a list with one empty name (",") differs from an
        // empty list ("").
        std::string text = std::to_string(ser) + ":";
        for (const String& s : a) text += core::U8(s) + ",";
        text += "|";
        for (const String& s : b) text += core::U8(s) + ",";
        text += "=";
        for (const core::Variant& x : v) {
          double d = 0;
          // An empty value, or one that is no number, is written as "-", which keeps a missing
          // value apart from a 0.
          text += (x.TryAsDouble(d) && !x.IsEmpty() ? core::U8(core::FloatToStr(d)) : "-") + ",";
        }
        calls.push_back(text);
      });
  return calls;
}

TEST(OlapChartData, SeriesAndCategoriesInDisplayOrder) {
  slice_test::SalesCube cube(slice_test::FiveSales());
  slice_test::WatchedSlice w(&cube.cube);
  Slice& s = w.slice;
  s.BeginUpdate();
  s.YAxisContainer().AddDimension(w.Field(u"City"), u"", u"");
  s.MeasuresContainer().AddMeasure(w.Field(u"Qty"), u"", u"Qty", AgrFunc::af_Sum);
  s.MeasuresContainer().AddMeasure(w.Field(u"Price"), u"", u"Price", AgrFunc::af_Max);
  // With the measures on the columns and City on the rows, measure 0 is the sum of Qty and measure
  // 1 the maximum of Price.
  s.MeasuresContainer().MoveToContainer(&s.XAxisContainer());
  s.EndUpdate();
  using TD = TypeChartData;
  const AxisRegion col = AxisRegion::ar_ColAxis, row = AxisRegion::ar_RowAxis;
  // With no levels on either axis, each side shrinks to its total. The call with index -1 brings
  // the category without a value; series 0 then brings 5 + 7 + 3 = 15.
  EXPECT_EQ(ChartCalls(s, {TD::tcd_ByAxisAxis, row, 0, col, 0, 0}),
            (std::vector<std::string>{"-1:,|Total,=-,", "0:Total,|=15,"}));
  const std::vector<std::string> byCity = {
      "-1:Bergen,|Qty,Price,=5,4,", "-1:Oslo,|Qty,Price,=7,10.5,", "-1:Tromso,|Qty,Price,=3,7.25,"};
  EXPECT_EQ(ChartCalls(s, {TD::tcd_ByAxisMeasures, col, 0, row, 1, 0}), byCity);
  EXPECT_EQ(ChartCalls(s, {TD::tcd_ByMeasuresAxis, row, 1, col, 0, 0})[0],
            "-1:Qty,Price,|Bergen,=5,4,");
  // The last parameter, 1, selects Price. The categories come first, one call each with index -1,
  // followed by one call per value, numbered from 0 in the same order.
  EXPECT_EQ(ChartCalls(s, {TD::tcd_ByAxisAxis, row, 1, col, 0, 1}),
            (std::vector<std::string>{"-1:,|Bergen,=-,", "-1:,|Oslo,=-,", "-1:,|Tromso,=-,",
                                      "0:Total,|=4,", "1:Total,|=10.5,", "2:Total,|=7.25,"}));
  // More levels than the axis has, the same axis twice, a measure past the visible ones:
  // nothing.
  EXPECT_TRUE(ChartCalls(s, {TD::tcd_ByAxisMeasures, col, 0, row, 2, 0}).empty());
  EXPECT_TRUE(ChartCalls(s, {TD::tcd_ByAxisAxis, row, 1, row, 1, 0}).empty());
  // Index 2 is one past Price, the last of the two measures.
  EXPECT_TRUE(ChartCalls(s, {TD::tcd_ByAxisAxis, row, 1, col, 0, 2}).empty());
  // A descending field reverses its members.
  s.YAxisContainer().Fields().GetItem(0)->SetSortDirection(SortDirection::olsd_Desc);
  EXPECT_EQ(ChartCalls(s, {TD::tcd_ByAxisMeasures, col, 0, row, 1, 0}),
            (std::vector<std::string>{byCity[2], byCity[1], byCity[0]}));
}

// A chart that keeps the element it was given.
class KeptChart : public IChart {
 public:
  explicit KeptChart(int32_t id) : id_(id) {}
  void SaveToXMLItem(platform::storage::XMLItem& item) override {
    item.SetName(u"chart");
    item.SetPropAsInteger(u"id", id_);
  }
  void LoadFromXMLItem(const platform::storage::XMLItem& item) override {
    loaded = item.GetPropAsInteger(u"id");
  }
  // Stays -1 until LoadFromXMLItem runs, which no id in these tests equals. It is kept apart from
  // `id_`, so a loaded id cannot be mistaken for the constructor's.
  int32_t loaded = -1;

 private:
  int32_t id_;
};

TEST(OlapChartData, ChartsSavedWithTheSchemaAskForTheirCharts) {
  slice_test::SalesCube cube(slice_test::FiveSales());
  std::vector<std::unique_ptr<KeptChart>> charts;
  slice_test::WatchedSlice first(&cube.cube);
  for (int32_t id : {7, 8}) {
    charts.push_back(std::make_unique<KeptChart>(id));
    first.slice.ChartsManager().Add(charts.back().get());
  }
  core::MemoryStream saved;
  first.slice.SaveToStream(saved, {ItemForStoreWithSlice::oliss_Charts});
  slice_test::WatchedSlice second(&cube.cube);
  std::vector<std::unique_ptr<KeptChart>> made;
  // The handler receives the total number of charts wanted, not how many to add, and so fills up
  // to that count.
  second.slice.ChartsManager().OnNeedChart = [&](ChartsManager& m, int32_t count) {
    while (m.Count() < count) {
      made.push_back(std::make_unique<KeptChart>(0));
      m.Add(made.back().get());
    }
  };
  saved.Seek(0, core::SeekOrigin::Begin);
  second.slice.LoadFromStream(saved);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0]->loaded, 7);
  EXPECT_EQ(made[1]->loaded, 8);
  // An older section: children "chart1", "chart2" and others, one chart asked for at a
  // time.
  platform::storage::XMLDocument doc;
  // The legend element between the two charts must be neither loaded nor counted: the second
  // request is for 2 charts, not 3.
  doc.SetAsText(
      u"<?xml version=\"1.0\"?><charts><chart1 id=\"3\"/><legend/><chart2 id=\"4\"/></charts>");
  ChartsManager manager(nullptr);
  std::vector<int32_t> asked;
  std::vector<std::unique_ptr<KeptChart>> older;
  manager.OnNeedChart = [&](ChartsManager& m, int32_t count) {
    asked.push_back(count);
    older.push_back(std::make_unique<KeptChart>(0));
    m.Add(older.back().get());
  };
  EXPECT_TRUE(manager.LoadFromXML(doc.Root()));
  EXPECT_EQ(asked, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(older[1]->loaded, 4);
}

TEST(OlapChartData, SavedSchemasAreWellFormedXml) {
  const std::string xmllint = test::FindProgram("xmllint");
  if (xmllint.empty()) QV_PEER_MISSING() << "xmllint is not installed";
  slice_test::SalesCube cube(slice_test::FiveSales());
  slice_test::WatchedSlice w(&cube.cube);
  Slice& s = w.slice;
  s.BeginUpdate();
  s.YAxisContainer().AddDimension(w.Field(u"City"), u"", u"");
  // The caption holds characters that XML text must escape, as does the expression set below,
  // which adds quotes.
  s.MeasuresContainer().AddMeasure(w.Field(u"Qty"), u"", u"Qty & <more>", AgrFunc::af_Sum);
  s.MeasuresContainer().MoveToContainer(&s.XAxisContainer());
  s.EndUpdate();
  CustomHighlights& highlights = s.MeasuresContainer().GetMeasure(0)->Highlights();
  for (const RegisteredHighlight& kind : RegisteredHighlights())
    highlights.AddByName(kind.ClassName);
  // The cast needs the expression highlight to be the last kind that RegisteredHighlights lists.
  static_cast<ExpressionHighlight*>(highlights.GetItem(highlights.Count() - 1))
      ->SetExpression(u"[Qty] > \"2\" & 1 < 3");
  KeptChart chart(5);
  s.ChartsManager().Add(&chart);
  test::TempDir dir;
  const String path = dir.File(u"slice.xml");
  {
    core::MemoryStream out;
    s.SaveToStream(out, {ItemForStoreWithSlice::oliss_Charts, ItemForStoreWithSlice::oliss_Filters,
                         ItemForStoreWithSlice::oliss_Groups});
    core::WriteFileAtomic(path, out.Data());
  }
  std::string output;
  EXPECT_EQ(test::RunProgram({xmllint, "--noout", core::U8(path)}, output), 0) << output;
  // The chart is declared after the slice and so is destroyed before it. Removing it here keeps
  // the manager from holding a pointer to a dead chart while the slice is torn down.
  s.ChartsManager().Remove(&chart);
}

}  // namespace
}  // namespace qv::olap
