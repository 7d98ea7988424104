// The statistics highlights compare cells with: the aggregates, repeat marks and
// percentiles of each group of sibling cells, along either axis, and their containers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <span>
#include <string>

#include "core/stream.h"
#include "olap/cube/ranges.h"
#include "olap/slice/axis_container.h"
#include "olap/slice/cell_store.h"
#include "olap/slice/cell_values.h"
#include "olap/slice/continuous_highlights.h"
#include "olap/slice/highlight_calculators.h"
#include "olap/slice/highlight_icons.h"
#include "olap/slice/highlights.h"
#include "olap/slice/measure_field.h"
#include "olap/slice/measures_container.h"
#include "olap/slice/slice_field.h"
#include "olap/slice/tests/slice_test_cube.h"
#include "platform/components/object.h"
#include "platform/graphics/canvas_image.h"
#include "platform/graphics/svg_image.h"
#include "platform/storage/xml_items.h"
#include "platform/threading/fault_report.h"

namespace qv::olap::slice_test {
namespace {

// A slice over the rows with Sum(Qty) as its measure and the given fields on each axis.
class StatsSlice {
 public:
  StatsSlice(const std::vector<SaleRow>& rows, std::vector<const char16_t*> onRows,
             std::vector<const char16_t*> onColumns)
      : cube(rows), w(&cube.cube) {
    Slice& slice = w.slice;
    // The fields and the measure are placed as one batch, and the cells are read only after
    // EndUpdate has closed it.
    slice.BeginUpdate();
    for (const char16_t* f : onRows) slice.YAxisContainer().AddDimension(w.Field(f), u"", u"");
    for (const char16_t* f : onColumns) slice.XAxisContainer().AddDimension(w.Field(f), u"", u"");
    slice.MeasuresContainer().AddMeasure(w.Field(u"Qty"), u"", u"", AgrFunc::af_Sum);
    // On the columns, so that the grid's cells are measure cells.
    slice.MeasuresContainer().MoveToContainer(&slice.XAxisContainer());
    slice.EndUpdate();
  }
  MeasureField& Measure() { return *w.slice.MeasuresContainer().GetMeasure(0); }
  const CellStore& Cells() { return w.slice.MeasuresContainer().Cells(); }
  // Computes the statistics on first use and returns the same tables afterwards. A change of the
  // cells drops them, so a reference obtained here, or into a group, must not be used after such a
  // change; ask again instead.
  const HighlightTables& Tables() {
    if (!Measure().HighlightTablesOrNull())
      FieldAggregatesCalculator(Measure(), Cells()).Calculate();
    return *Measure().HighlightTablesOrNull();
  }
  // The position of a node's cell in a base node's row.
  int32_t At(int32_t b, int32_t s, int32_t n, int32_t k) {
    return Cells().DirectIndex(b, s, n, k, 0);
  }

  // The cube is declared before the slice that points to it, so it is built first and destroyed
  // last.
  SalesCube cube;
  WatchedSlice w;
};

TEST(OlapHighlightStatistics, AGroupOfSiblingCells) {
  // Four cities selling 1, 2, 2 and 3 on the rows; the grand total's record holds them.
  StatsSlice t({{u"A", 1, 0, 0}, {u"B", 2, 0, 0}, {u"C", 2, 0, 0}, {u"D", 3, 0, 0}}, {u"City"}, {});
  // With the columns as the base axis, a group's Base part runs along the columns and its Second
  // part down the rows. The choice of Second or Base in these tests depends on this.
  ASSERT_TRUE(t.Cells().BaseAxisIsX());
  // Level -1 stands for the grand total, here on both axes.
  const HighlightGroupStats* grand = t.Tables().Stats(-1, -1, 0, 0);
  ASSERT_NE(grand, nullptr);
  const HighlightAggregates& g = grand->Second;
  EXPECT_EQ(g.Count, 4);
  EXPECT_EQ(g.Distinct, 3);
  EXPECT_EQ(g.Sum, 8);
  EXPECT_EQ(g.Min, 1);
  EXPECT_EQ(g.Max, 3);
  // This is the sample deviation: around the mean 2 the squares 1, 0, 0 and 1 add up to 2, divided
  // by 4 - 1.
  EXPECT_NEAR(g.StdDev, std::sqrt(2.0 / 3.0), 1e-12);
  // Both cells of value 2 repeat a value; the others do not.
  for (int32_t city = 0; city < 4; ++city)
    EXPECT_EQ(t.Tables().SecondIsRepeatable(-1, 0, 0, t.At(-1, 0, 0, city)), city == 1 || city == 2)
        << city;
  // Percentiles on request, each appended to the list once.
  const struct {
    double Percentile, Value;
  } percentiles[] = {{50, 2}, {25, 1.5}, {100, 3}, {0, 1}, {60, 2}};
  // The results are added to the group records that already exist, so `g` sees them without being
  // fetched again.
  for (const auto& p : percentiles)
    PercentileCalculator(t.Measure(), t.Cells()).Calculate(p.Percentile);
  ASSERT_EQ(g.Percentiles.size(), std::size(percentiles));
  // A percentile's index follows the order of the requests, not its size: 50 gets index 0 and 25
  // index 1. The values fit a rule that averages at a boundary: in 1, 2, 2, 3, 25 % ends exactly
  // after the first value, giving (1 + 2) / 2 = 1.5, while 60 % falls inside the third, giving 2.
  for (size_t i = 0; i < std::size(percentiles); ++i) {
    EXPECT_EQ(t.Tables().PercentileIndex(percentiles[i].Percentile), static_cast<int32_t>(i));
    EXPECT_EQ(g.Percentiles[i], percentiles[i].Value) << percentiles[i].Percentile;
  }
  // New cells drop the statistics.
  SliceField* city = t.w.Field(u"City");
  // Hiding one city changes the cells and drops the tables, so `g` must not be read from here on.
  // The next call of Tables counts the three cities left.
  city->SetUVFilterOf(0, false);
  EXPECT_EQ(t.Measure().HighlightTablesOrNull(), nullptr);
  EXPECT_EQ(t.Tables().Stats(-1, -1, 0, 0)->Second.Count, 3);
}

TEST(OlapHighlightStatistics, GroupsUnderEachParentAlongBothAxes) {
  // Cities on the columns, quantities on the rows: Bergen sells 1 and 4, Oslo 2 and 5,
  // Tromso 3.
  StatsSlice t(FiveSales(), {u"Qty"}, {u"City"});
  ASSERT_TRUE(t.Cells().BaseAxisIsX());
  // Along the columns beside the rows' grand total: the three cities' sums 5, 7, 3.
  const HighlightAggregates& cities = t.Tables().Stats(-1, -1, 0, 0)->Base;
  EXPECT_EQ(cities.Count, 3);
  EXPECT_EQ(cities.Sum, 15);
  EXPECT_EQ(cities.Min, 3);
  EXPECT_EQ(cities.Max, 7);
  // The same record serves both directions: its Base part held the three cities, its Second part
  // holds the five quantities 1 to 5.
  EXPECT_EQ(t.Tables().Stats(-1, -1, 0, 0)->Second.Count, 5);
  // Beside the row of quantity 2 only Oslo sells: a group of one cell.
  const HighlightAggregates& two = t.Tables().Stats(-1, 0, 0, t.At(-1, 0, 0, 1))->Base;
  EXPECT_EQ(two.Count, 1);
  EXPECT_EQ(two.Distinct, 1);
  EXPECT_EQ(two.Sum, 2);
  EXPECT_EQ(two.Min, 2);
  EXPECT_EQ(two.Max, 2);
  // A group of one has no spread. The sample formula would divide by 1 - 1 here, so the result
  // must be an explicit 0.
  EXPECT_EQ(two.StdDev, 0);
  // Down each city's column: its own quantities, a group per city.
  struct Column {
    int32_t City, Count;
    double Sum, Min, Max, StdDev;
  };
  // Bergen's 1 and 4 lie 1.5 on either side of their mean 2.5, so the squares add up to 4.5 and
  // are divided by 2 - 1. Oslo's 2 and 5 have the same spread.
  const Column columns[] = {
      {0, 2, 5, 1, 4, std::sqrt(4.5)}, {1, 2, 7, 2, 5, std::sqrt(4.5)}, {2, 1, 3, 3, 3, 0}};
  // One request fills in the median of each group, not just of the grand total, which is why the
  // loop finds it in every city's record.
  PercentileCalculator(t.Measure(), t.Cells()).Calculate(50);
  for (const Column& c : columns) {
    SCOPED_TRACE(c.City);
    // Now the column is a city at level 0 and the rows are at their grand total, the reverse of
    // the row group above.
    const HighlightGroupStats* stats = t.Tables().Stats(0, -1, c.City, 0);
    ASSERT_NE(stats, nullptr);
    EXPECT_EQ(stats->Second.Count, c.Count);
    EXPECT_EQ(stats->Second.Sum, c.Sum);
    EXPECT_EQ(stats->Second.Min, c.Min);
    EXPECT_EQ(stats->Second.Max, c.Max);
    EXPECT_NEAR(stats->Second.StdDev, c.StdDev, 1e-12);
    ASSERT_EQ(stats->Second.Percentiles.size(), 1u);
    // The median of two values is their mean, for Bergen (1 + 4) / 2 = 2.5; a single value is its
    // own median.
    EXPECT_EQ(stats->Second.Percentiles[0], c.Count == 1 ? c.Sum : (c.Min + c.Max) / 2);
    for (int32_t pos = 0; pos < t.Cells().RowCellCount(0, 0, c.City, 0); ++pos)
      EXPECT_FALSE(t.Tables().SecondIsRepeatable(0, 0, c.City, pos));
  }
}

TEST(OlapHighlightStatistics, DoubleAndBitArrays) {
  DoubleArray values;
  std::vector<int32_t> capacities{values.Capacity()};
  for (int32_t i = 0; i < 100; ++i) {
    // 37 and 100 share no factor, so the values are 0 to 99, once each but out of order (0, 37,
    // 74, 11 and so on). Sorting and growth are thus both exercised, with no repeats yet.
    values.AddUnique(static_cast<double>((i * 37) % 100), i);
    if (values.Capacity() != capacities.back()) capacities.push_back(values.Capacity());
  }
  // The capacity grows by 8 twice, then by 16 up to 80, and then by half: 80 + 40 = 120, enough
  // for the 100 values.
  EXPECT_EQ(capacities, (std::vector<int32_t>{0, 8, 16, 32, 48, 64, 80, 120}));
  // Adding 37 again must raise its count instead of adding an entry. The first index stays 1, the
  // step at which 37 first came up, not 500.
  values.AddUnique(37, 500);
  int32_t at = 0;
  ASSERT_TRUE(values.BinarySearch(37, at));
  EXPECT_EQ(values.GetCountAtIndex(at), 2);
  EXPECT_EQ(values.GetFirstValueIndexAtIndex(at), 1);
  for (int32_t i = 1; i < values.Count(); ++i) EXPECT_LT(values.Item(i - 1), values.Item(i));
  EXPECT_FALSE(values.BinarySearch(37.5, at));
  // A failed search still reports where the value would go: 0 to 37 are 38 smaller values, so 37.5
  // belongs at index 38.
  EXPECT_EQ(at, 38);

  BitArray bits(10);
  EXPECT_EQ(bits.Bytes().size(), 2u);
  bits.SetBits();
  // Ten bits take two bytes, and the second holds just bits 8 and 9. Setting all bits must leave
  // its six spare bits clear, hence 0x03 and not 0xFF.
  EXPECT_EQ(bits.Bytes()[1], 0x03);
  bits.SetBit(3, false);
  EXPECT_FALSE(bits.Bits(3));
  EXPECT_TRUE(bits.Bits(9));
  bits.ResetBits();
  EXPECT_FALSE(bits.Bits(9));
}

// Five cities selling 1, 2, 2, 3 and 5 on the rows.
std::vector<SaleRow> FiveCities() {
  return {{u"A", 1, 0, 0}, {u"B", 2, 0, 0}, {u"C", 2, 0, 0}, {u"D", 3, 0, 0}, {u"E", 5, 0, 0}};
}

// The cities whose row cell the highlight accepts.
std::string Accepted(StatsSlice& t, CustomHighlight& h) {
  std::string out;
  AxisContainer& y = t.w.slice.YAxisContainer();
  for (int32_t row = 0; row < y.VisibleNodeCount(); ++row) {
    const int32_t cell = y.VisibleNodes().GetIndex(row);
    // Rows outside level 0, such as the grand total, are no cities and would add a stray caption.
    if (y.LevelOfCell(cell) != 0) continue;
    // The captions are joined in row order, so "DE" means that D and E are accepted and the other
    // cities are not.
    if (h.AcceptCell(t.w.slice.GetMeasureCell(0, row)))
      out += core::U8(y.GetNodeCaption(0, y.IndexInLevelOfCell(cell)));
  }
  return out;
}

TEST(OlapHighlights, KindsAcceptTheCellsOfTheirCondition) {
  StatsSlice t(FiveCities(), {u"City"}, {});
  CustomHighlights& highlights = t.Measure().Highlights();
  using U = UniqueHighlightCondition;
  using A = AverageHighlightCondition;
  struct Case {
    const char* Name;
    std::function<CustomHighlight*()> Make;
    // The expected captions in row order, as Accepted returns them.
    const char* Cities;
  };
  const Case cases[] = {
      {"top 2",
       [&] {
         auto* h = highlights.Add<TopHighlight>();
         h->SetTopCount(2);
         return h;
       },
       "DE"},
      {"bottom 1",
       [&] {
         auto* h = highlights.Add<TopHighlight>();
         h->SetTopType(TopType::ttMin);
         h->SetTopCount(1);
         return h;
       },
       "A"},
      {"top 50 % of 4 distinct values",
       [&] {
         auto* h = highlights.Add<TopHighlight>();
         // The share is taken of the distinct values 1, 2, 3 and 5: 50 % of four is two values, 5
         // and 3.
         h->SetTopCount(50);
         h->SetTopPercent(true);
         return h;
       },
       "DE"},
      {"above the average 2.6", [&] { return highlights.Add<AverageHighlight>(); }, "DE"},
      {"above the average by one standard deviation",
       [&] {
         auto* h = highlights.Add<AverageHighlight>();
         // The squares around 2.6 add up to 9.2; divided by 4 and rooted, the deviation is about
         // 1.52. The limit is thus about 4.12, which only E's 5 exceeds.
         h->SetStdDev(1);
         return h;
       },
       "E"},
      {"below or equal the average",
       [&] {
         auto* h = highlights.Add<AverageHighlight>();
         h->SetCondition(A::ahcBelowOrEqual);
         return h;
       },
       "ABC"},
      {"repeated values", [&] { return highlights.Add<UniqueHighlight>(); }, "BC"},
      {"unique values",
       [&] {
         auto* h = highlights.Add<UniqueHighlight>();
         h->SetCondition(U::uhcUnique);
         return h;
       },
       "ADE"},
      {"range 2 to 3",
       [&] {
         auto* h = highlights.Add<RangeHighlight>();
         // Both ends belong to the range: the cities at exactly 2 and exactly 3 are accepted.
         h->GetRange().SetLowRange(2);
         h->GetRange().SetHighRange(3);
         return h;
       },
       "BCD"},
      {"an empty expression", [&] { return highlights.Add<ExpressionHighlight>(); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each highlight is made just before its check and then stays in the measure's collection.
    // That does not disturb later cases, since each highlight is asked directly.
    CustomHighlight* h = c.Make();
    EXPECT_EQ(Accepted(t, *h), c.Cities);
    // A new highlight applies to plain cells only.
    EXPECT_EQ(h->ApplyTo(), HighlightApplyTo{HighlightApplyToEnum::hatCells});
  }
  // The group's percent and percentiles; a percentile asked for again is not computed
  // again.
  AxisContainer& y = t.w.slice.YAxisContainer();
  // Looks for the first row at level 0 instead of assuming one, so the position of the total's row
  // does not matter.
  int32_t rowOfA = 0;
  while (y.LevelOfCell(y.VisibleNodes().GetIndex(rowOfA)) != 0) ++rowOfA;
  const MeasureCell a = t.w.slice.GetMeasureCell(0, rowOfA);
  using D = HighlightScanDirection;
  // Halfway from the minimum 1 to the maximum 5 is 3, whereas the median of 1, 2, 2, 3, 5 in the
  // next line is 2. The two kinds of request therefore cannot be mistaken for each other.
  EXPECT_EQ(highlights.RequestPercent(a, D::hsdAuto, 50), 3);
  EXPECT_EQ(highlights.RequestPercentile(a, D::hsdAuto, 50), 2);
  EXPECT_EQ(highlights.RequestPercentile(a, D::hsdAuto, 25), 2);
  EXPECT_EQ(highlights.RequestPercentile(a, D::hsdAuto, 50), 2);
  // Three percentile requests leave two entries, since 50 was asked for twice.
  EXPECT_EQ(t.Measure().HighlightTablesOrNull()->Percentiles().size(), 2u);
  EXPECT_EQ(highlights.RequestAggregate(a, HighlightAggregate::haAvg, D::hsdAuto), 2.6);
  // Rows compare a cell with the other rows; along the columns there is no parent, so
  // the cell is its own group.
  EXPECT_EQ(highlights.RequestAggregate(a, HighlightAggregate::haSum, D::hsdRows), 13);
  EXPECT_EQ(highlights.RequestAggregate(a, HighlightAggregate::haSum, D::hsdColumns), 1);
  EXPECT_FALSE(highlights.RequestIsRepeatable(a, D::hsdColumns));
  EXPECT_EQ(highlights.RequestRank(a, D::hsdColumns), 0);
  // The rank counts from 0 at the largest value. Four cells lie above A's 1, the equal cells of B
  // and C both counting, so A gets 4; alone in its group along the columns it gets 0.
  EXPECT_EQ(highlights.RequestRank(a, D::hsdAuto), 4);
}

TEST(OlapHighlights, CollectionsSaveAndLoadEveryKindInOrder) {
  CustomHighlights highlights;
  int changes = 0;
  // Counts the notifications that changes to the highlights raise through their collection. How
  // many the setup causes is left open; setting an equal value must cause none.
  highlights.OnChange = [&] { ++changes; };
  auto* top = highlights.Add<TopHighlight>();
  top->SetTopType(TopType::ttMin);
  top->SetTopCount(3);
  top->SetTopPercent(true);
  top->SetApplyTo({HighlightApplyToEnum::hatCells, HighlightApplyToEnum::hatGrandTotal});
  top->SetScanDirection(HighlightScanDirection::hsdColumns);
  top->Style().SetFillColor(0x00FF00);
  auto* average = highlights.Add<AverageHighlight>();
  average->SetCondition(AverageHighlightCondition::ahcBelowOrEqual);
  average->SetStdDev(1.5);
  highlights.Add<UniqueHighlight>()->SetCondition(UniqueHighlightCondition::uhcUnique);
  highlights.Add<ExpressionHighlight>()->SetExpression(u"[Sales] > 10");
  auto* range = highlights.Add<RangeHighlight>();
  range->GetRange().SetLowRange(-5);
  range->Style().SetFont({u"Liberation Sans", 9, true, false, false, true});
  EXPECT_GT(changes, 0);
  // Setting what is set is no change.
  const int before = changes;
  top->SetTopCount(3);
  EXPECT_EQ(changes, before);

  platform::storage::XMLDocument first;
  highlights.SaveToXML(first.Root());
  // The reference text: both the loaded collection and the copy must save to exactly this, which
  // compares the saved settings without listing them.
  const String text = first.AsText();
  // An unknown kind is skipped, the others load in order.
  platform::storage::XMLDocument withUnknown;
  // The foreign element is put between the first and second highlight, so a loader that stopped at
  // it would return one highlight, not five.
  withUnknown.SetAsText(text);
  withUnknown.Root().InsertItem(1, new platform::storage::XMLItem());
  withUnknown.Root().GetItems(1)->SetName(u"TolFutureHighlight");
  CustomHighlights loaded;
  loaded.LoadFromXML(withUnknown.Root());
  ASSERT_EQ(loaded.Count(), 5);
  platform::storage::XMLDocument second;
  loaded.SaveToXML(second.Root());
  EXPECT_EQ(second.AsText(), text);
  // The attribute is a sum of style bits, 1 for bold and 8 for struck out. That the font's second
  // value is 9 as well is a coincidence.
  EXPECT_NE(text.find(u"FontStyle=\"9\""), String::npos);  // bold and struck out
  EXPECT_TRUE(static_cast<RangeHighlight*>(loaded.GetItem(4))->Style().Font().StrikeOut);
  EXPECT_EQ(loaded.GetItem(3)->AsString(), u"[Sales] > 10");
  EXPECT_EQ(loaded.GetItem(0)->AsString(), u"Least 3 % cell values");
  EXPECT_EQ(loaded.GetItem(1)->AsString(),
            u"Cell value is below or equal average by 1.50 standard deviation");
  EXPECT_EQ(loaded.GetExpressions().size(), 1u);
  // A copy is a collection of the same kinds and settings.
  CustomHighlights copy;
  copy.Assign(loaded);
  platform::storage::XMLDocument third;
  copy.SaveToXML(third.Root());
  EXPECT_EQ(third.AsText(), text);
  // An unknown name gives a null result and adds nothing, so the count below remains 5.
  EXPECT_EQ(copy.AddByName(u"TolNoSuchHighlight"), nullptr);
  EXPECT_EQ(copy.Count(), 5);
}

TEST(OlapContinuousHighlights, ColourScalesAndBarGeometry) {
  // Without an owner the highlight has no cells to consult: colours and bars come from the
  // thresholds passed in alone.
  ContinuousHighlight h(nullptr);
  using T = ContinuousHighlight::Thresholds;
  // Red at 0, green at 100.
  const struct {
    // The thresholds are the minimum, the middle, the maximum and the value. Colours keep red in
    // the lowest byte, so 255 is red and 32768 a green of 128. Halfway between them, red is 0x7F
    // and green 0x40, which gives 0x407F.
    T At;
    int32_t Color;
  } scale[] = {{{0, 50, 100, 50}, 0x0000407F},
               {{0, 50, 100, 100}, 32768},
               {{0, 50, 100, 150}, 32768},
               {{0, 50, 100, 0}, 255},
               {{0, 50, 100, -5}, 255},
               {{7, 7, 7, 7}, 32768},
               {{7, 7, 7, 6}, 255}};
  // Values outside the range take the colour of the nearer end. When minimum and maximum are equal
  // there is no range to divide by: 7 at 7 gets the upper colour, 6 the lower one.
  for (const auto& c : scale) EXPECT_EQ(h.ScaleColor(c.At), c.Color) << c.At.Value;
  h.SetKind(ContinuousHighlightKind::chkThreeColorScale);
  // At the middle threshold the colour is the midpoint's yellow, 65535, though 40 is not the
  // centre of 0 to 100. 20 is halfway from 0 to 40 and so halfway from red to yellow.
  EXPECT_EQ(h.ScaleColor({0, 40, 100, 40}), 65535);
  EXPECT_EQ(h.ScaleColor({0, 40, 100, 20}), ColorBetween(255, 65535, 0.5));

  h.SetKind(ContinuousHighlightKind::chkBarChart);
  const core::Rect cell{0, 0, 100, 20};
  const struct {
    T At;
    // The smallest value still gets 10 of the 100 pixels and the others share the remaining 90: 50
    // of 100 ends at 10 + 45 = 55, and 200 is held at 100. With a negative minimum, 25 and -25
    // give bars of 27 pixels on either side of the axis at 50.
    int32_t Left, Right;
  } bars[] = {
      {{0, 0, 100, 50}, 0, 55},   {{0, 0, 100, 0}, 0, 10},     {{0, 0, 100, 200}, 0, 100},
      {{-50, 0, 50, 25}, 51, 78}, {{-50, 0, 50, -25}, 23, 50},
  };
  for (const auto& b : bars) {
    SCOPED_TRACE(b.At.Value);
    const DataBarGeometry g = h.BarGeometry(cell, b.At, true);
    EXPECT_EQ(g.Bar.Left, b.Left);
    EXPECT_EQ(g.Bar.Right, b.Right);
    EXPECT_EQ(g.HasAxis, b.At.Min < 0);
    // The axis position is checked only where an axis exists, that is, where the minimum is below
    // 0.
    if (g.HasAxis) EXPECT_EQ(g.AxisX, 50);
    EXPECT_EQ(g.TowardsAxis, b.At.Value < 0);
  }
}

TEST(OlapContinuousHighlights, IconsBarsAndScalesOverAGroup) {
  // Values 0, 10, 59, 60 and 90 in one group.
  StatsSlice t(
      {{u"A", 0, 0, 0}, {u"B", 10, 0, 0}, {u"C", 59, 0, 0}, {u"D", 60, 0, 0}, {u"E", 90, 0, 0}},
      {u"City"}, {});
  auto* h = t.Measure().Highlights().Add<ContinuousHighlight>();
  h->SetKind(ContinuousHighlightKind::chkIconSet);
  AxisContainer& y = t.w.slice.YAxisContainer();
  // Keyed by caption, so the checks below can name a city without knowing its row.
  std::map<std::string, MeasureCell> cells;
  for (int32_t row = 0; row < y.VisibleNodeCount(); ++row) {
    const int32_t cell = y.VisibleNodes().GetIndex(row);
    if (y.LevelOfCell(cell) == 0)
      cells[core::U8(y.GetNodeCaption(0, y.IndexInLevelOfCell(cell)))] =
          t.w.slice.GetMeasureCell(0, row);
  }
  // Set 0: thresholds 0 %, 33 % and 66 % of 0 to 90; icon 2 shows image 0.
  EXPECT_EQ(h->IconOf(cells["D"]), 2);
  // The limits are 33 % of 90 = 29.7 and 66 % of 90 = 59.4. That puts 59 just below the upper
  // limit and 60 just above it, while 10 stays under the lower one.
  EXPECT_EQ(h->IconOf(cells["C"]), 1);
  EXPECT_EQ(h->IconOf(cells["B"]), 0);
  EXPECT_EQ(h->ImageIndex(2), 0);
  // Reversing swaps which image the outer icons show and leaves the middle one alone. The
  // thresholds are not touched, and a second reversal restores the first order.
  h->ImageReverseOrder();
  EXPECT_EQ((std::vector<int32_t>{h->ImageIndex(0), h->ImageIndex(1), h->ImageIndex(2)}),
            (std::vector<int32_t>{0, 2, 1}));
  h->ImageReverseOrder();
  EXPECT_EQ(h->ImageIndex(0), 1);
  // An icon's upper bound is the threshold of the icon after it: 33 for icon 0 and 66 for icon 1.
  // The last icon has none after it, so its text names no limit.
  EXPECT_EQ(h->GetImageInfo(0), u"if < 33");
  EXPECT_EQ(h->GetImageInfo(1), u"if < 66 and");
  EXPECT_EQ(h->GetImageInfo(2), u"if value");
  EXPECT_THROW(h->SetIconSet(20), platform::components::ListError);
  // The refused set number leaves the three icons of the current set in place.
  EXPECT_EQ(h->ImageCount(), 3);
  h->SetIconSet(19);
  EXPECT_EQ(h->ImageCount(), 5);
  EXPECT_EQ(h->GetImageValue(4), 80);

  // A three-colour scale: the median (59) gets the midpoint colour.
  h->SetKind(ContinuousHighlightKind::chkThreeColorScale);
  EXPECT_EQ(h->GetStyleFor(cells["C"]).FillColor(), 65535);
  // The largest value gets the scale's upper colour, green, and the smallest its lower colour,
  // red.
  EXPECT_EQ(h->GetStyleFor(cells["E"]).FillColor(), 32768);
  EXPECT_EQ(h->GetStyleFor(cells["A"]).FillColor(), 255);
  EXPECT_FALSE(h->AcceptCell(MeasureCell{}));

  // A bar drawn into a cell: framed, filled towards white, the rest of the cell untouched.
  h->SetKind(ContinuousHighlightKind::chkBarChart);
  h->SetFrameColor(0xFF0000);
  platform::graphics::ImageCanvas canvas(100, 20);
  core::Rect rect{0, 0, 100, 20};
  // In and out parameters: DrawValue reports through them whether the cell's image and text are
  // still to be shown. They stay true here and become false once ShowCellValue is off.
  bool image = true, text = true;
  h->DrawValue(canvas, 100, rect, cells["D"], image, text);
  EXPECT_TRUE(image && text);
  // 60 of 0 to 90 in 100 pixels: 10 + round(90 * 60 / 90) = 70 pixels.
  EXPECT_EQ(canvas.Pixel(0, 10), 0xFF0000u);
  // The bar covers pixels 0 to 69, of which the first and last belong to the frame. Inside, pixel
  // 1 still has the full fill colour, 40 is paler but not yet white, and 71 lies outside the bar.
  EXPECT_EQ(canvas.Pixel(69, 10), 0xFF0000u);
  EXPECT_EQ(canvas.Pixel(1, 10), 255u);
  EXPECT_NE(canvas.Pixel(40, 10), 0xFFFFFFu);
  EXPECT_EQ(canvas.Pixel(71, 10), 0xFFFFFFu);
  h->SetShowCellValue(false);
  h->DrawValue(canvas, 100, rect, cells["D"], image, text);
  EXPECT_FALSE(image || text);
}

// Whether any pixel of the canvas's block differs from `color`.
bool InkIn(platform::graphics::ImageCanvas& canvas, int32_t left, int32_t top, int32_t right,
           int32_t bottom, uint32_t color = 0xFFFFFF) {
  // The right and bottom edges are not part of the block, so neighbouring blocks can share a
  // border coordinate without overlapping.
  for (int32_t y = top; y < bottom; ++y)
    for (int32_t x = left; x < right; ++x)
      if (canvas.Pixel(x, y) != color) return true;
  return false;
}

TEST(OlapContinuousHighlights, IconsAndPreviewsAreDrawn) {
  // Every picture of the shared list draws something.
  const HighlightImageList& list = SharedHighlightImages();
  ASSERT_EQ(list.Count(), 52);
  for (int32_t i = 0; i < list.Count(); ++i) {
    const platform::imaging::Bitmap* image = list.Image(i);
    ASSERT_NE(image, nullptr) << i;
    // The top byte of a pixel is its opacity; one pixel above 128 is proof enough, and the loops
    // stop there.
    bool opaque = false;
    for (int32_t y = 0; y < image->Height() && !opaque; ++y)
      for (int32_t x = 0; x < image->Width() && !opaque; ++x)
        opaque = (image->Pixel(x, y) >> 24) > 128;
    EXPECT_TRUE(opaque) << i;
  }
  // The 52 images have the indexes 0 to 51, so 52 is the first one past the end and gives null.
  EXPECT_EQ(list.Image(52), nullptr);

  // An icon goes before the cell's text; at another scale it is stretched.
  StatsSlice t({{u"A", 0, 0, 0}, {u"B", 90, 0, 0}}, {u"City"}, {});
  auto* h = t.Measure().Highlights().Add<ContinuousHighlight>();
  h->SetKind(ContinuousHighlightKind::chkIconSet);
  const MeasureCell cell = t.w.slice.GetMeasureCell(0, 2);
  for (int32_t scale : {100, 200}) {
    platform::graphics::ImageCanvas canvas(60, 40);
    core::Rect rect{4, 0, 60, 40};
    bool image = true, text = true;
    h->DrawValue(canvas, scale, rect, cell, image, text);
    // An icon is 16 pixels at 100 % and 32 at 200 %. DrawValue moves the rectangle's left edge by
    // that width, so text drawn into it afterwards starts beside the icon.
    const int32_t size = 16 * scale / 100;
    EXPECT_EQ(rect.Left, 4 + size);
    EXPECT_TRUE(InkIn(canvas, 4, 0, 4 + size, 40));
    EXPECT_FALSE(InkIn(canvas, 4 + size, 0, 60, 40));
    // The rectangle starts at 4, and the strip before it must remain untouched.
    EXPECT_FALSE(InkIn(canvas, 0, 0, 4, 40));
  }
  // The previews of each kind and the set picker.
  for (auto kind :
       {ContinuousHighlightKind::chkTwoColorScale, ContinuousHighlightKind::chkThreeColorScale,
        ContinuousHighlightKind::chkBarChart, ContinuousHighlightKind::chkIconSet}) {
    h->SetKind(kind);
    platform::graphics::ImageCanvas canvas(80, 20);
    h->DrawExample(canvas, {0, 0, 80, 20});
    EXPECT_TRUE(InkIn(canvas, 0, 0, 80, 20)) << static_cast<int>(kind);
    // A preview filled with one flat colour would pass the check above. Comparing with the pixel
    // at (10, 10) demands at least two colours.
    EXPECT_TRUE(InkIn(canvas, 0, 0, 80, 20, canvas.Pixel(10, 10))) << static_cast<int>(kind);
  }
  platform::graphics::ImageCanvas picker(120, 20);
  core::Rect rect{0, 0, 120, 20};
  ContinuousHighlight::DrawIconSet(picker, rect, 19);
  EXPECT_FALSE(InkIn(picker, 0, 0, 5, 20));
  EXPECT_TRUE(InkIn(picker, 5, 0, 21, 20));
  // Set 19 has five icons, each 16 pixels wide and 19 from the next, starting at 5. The fifth
  // spans 5 + 76 = 81 to 97, and from 100 on nothing may be drawn.
  EXPECT_TRUE(InkIn(picker, 5 + 4 * 19, 0, 5 + 4 * 19 + 16, 20));
  EXPECT_FALSE(InkIn(picker, 5 + 5 * 19, 0, 120, 20));

  // A graphic highlight's preview shows its gradient and its word.
  auto* range = t.Measure().Highlights().Add<RangeHighlight>();
  range->Style().SetFillColor(0x0000FF);
  range->Style().SetGradientColor(0xFF0000);
  range->Style().SetGradientDirection(1);
  platform::graphics::ImageCanvas preview(100, 30);
  range->DrawExample(preview, {0, 0, 100, 30});
  // Two pixels in the same row, near opposite ends, differ only if the gradient runs across the
  // width.
  EXPECT_NE(preview.Pixel(1, 2), preview.Pixel(98, 2));
  EXPECT_TRUE(InkIn(preview, 20, 5, 80, 25, preview.Pixel(50, 2)));
}

TEST(OlapContinuousHighlights, WithoutTheSvgLibraryIconsKeepTheirRoomAndDrawNothing) {
  int faults = 0;
  // The handler counts reported faults while it is in scope, which covers both the painting
  // without the library and the redrawing after it.
  const platform::threading::ScopedFaultHandler count(
      [&faults](const void*, std::exception_ptr) { ++faults; });
  {
    // The library counts as missing until the end of this block, so the checks after it run with
    // the library back.
    platform::graphics::ScopedSvgLibraryMissing missing;
    const HighlightImageList& list = SharedHighlightImages();
    EXPECT_EQ(list.Image(52), nullptr);
    StatsSlice t({{u"A", 0, 0, 0}, {u"B", 90, 0, 0}}, {u"City"}, {});
    auto* h = t.Measure().Highlights().Add<ContinuousHighlight>();
    h->SetKind(ContinuousHighlightKind::chkIconSet);
    const MeasureCell cell = t.w.slice.GetMeasureCell(0, 2);
    // Painting repeatedly must not report repeatedly: after three repaints the fault counter is
    // still expected to be 1.
    for (int repaint = 0; repaint < 3; ++repaint) {
      platform::graphics::ImageCanvas canvas(60, 40);
      core::Rect rect{4, 0, 60, 40};
      bool image = true, text = true;
      h->DrawValue(canvas, 100, rect, cell, image, text);
      // The icon's width is set aside even though nothing is drawn, so the cell's text stays where
      // it would be with the icon.
      EXPECT_EQ(rect.Left, 4 + 16);
      EXPECT_FALSE(InkIn(canvas, 0, 0, 60, 40));
    }
  }
  EXPECT_EQ(faults, 1);
  // The pictures are drawn again once the library is back.
  const platform::imaging::Bitmap* image = SharedHighlightImages().Image(0);
  // An empty result remembered from the time without the library would fail here.
  ASSERT_NE(image, nullptr);
  bool opaque = false;
  for (int32_t y = 0; y < image->Height() && !opaque; ++y)
    for (int32_t x = 0; x < image->Width() && !opaque; ++x)
      opaque = (image->Pixel(x, y) >> 24) > 128;
  EXPECT_TRUE(opaque);
}

TEST(OlapContinuousHighlights, SavedAndLoadedWithTheirIcons) {
  CustomHighlights highlights;
  auto* h = highlights.Add<ContinuousHighlight>();
  h->SetKind(ContinuousHighlightKind::chkIconSet);
  h->SetIconSet(15);
  h->SetImageValueType(1, ContinuousHighlightValue::chvPercentile);
  h->SetImageValue(1, 12.5);
  h->SetImageValueGE(2, false);
  h->SetMinValueType(ContinuousHighlightValue::chvNumber);
  h->SetBarAxisPosition(ContinuousHighlightBarAxisPosition::chbMiddle);
  h->SetNegativeBarColor(kColorNone);
  platform::storage::XMLDocument first;
  highlights.SaveToXML(first.Root());
  const String text = first.AsText();
  CustomHighlights loaded;
  loaded.LoadFromXML(first.Root());
  ASSERT_EQ(loaded.Count(), 1);
  platform::storage::XMLDocument second;
  loaded.SaveToXML(second.Root());
  EXPECT_EQ(second.AsText(), text);
  auto* back = static_cast<ContinuousHighlight*>(loaded.GetItem(0));
  // Equal texts alone would not reveal a setting that is never written, since it would be absent
  // from both. These getters check that the values themselves came through.
  EXPECT_EQ(back->IconSet(), 15);
  EXPECT_EQ(back->GetImageValue(1), 12.5);
  EXPECT_TRUE(back->NegativeBarColorIsEmpty());
  // Older value types with an axis suffix; a set with too few icons fails to load, and the
  // highlight stays usable.
  platform::storage::XMLItem* item = first.Root().GetItems(0);
  item->SetProp(u"MaxValueType", u"chvPercentByRow");
  platform::storage::XMLItem* set = item->GetItems(item->Find(u"ICONSET"));
  // One icon fewer than the set needs makes the load throw.
  set->DeleteItem(4);
  ContinuousHighlight fresh(nullptr);
  EXPECT_THROW(fresh.LoadFromXML(*item), platform::components::ListError);
  // The value type was read before the icons failed, and its row suffix was dropped:
  // chvPercentByRow became chvPercent.
  EXPECT_EQ(fresh.MaxValueType(), ContinuousHighlightValue::chvPercent);
  int changes = 0;
  fresh.OnChange = [&](CustomHighlight&) { ++changes; };
  // A change after the failed load must still be reported, and once. If the load had left
  // notifications held back, the counter would stay 0.
  fresh.SetMidValue(7);
  EXPECT_EQ(changes, 1);
}

TEST(OlapContinuousHighlights, ASchemaThatFailsToLoadLeavesTheSliceRebuilding) {
  SalesCube cube(FiveSales());
  WatchedSlice w(&cube.cube);
  w.slice.MeasuresContainer().AddMeasure(w.Field(u"Qty"), u"", u"", AgrFunc::af_Sum);
  w.slice.MeasuresContainer().GetMeasure(0)->Highlights().Add<ContinuousHighlight>()->SetIconSet(4);
  core::MemoryStream saved;
  // No optional parts are asked for, yet the highlight's icon set is expected in the output: it is
  // saved along with its measure.
  w.slice.SaveToStream(saved, {});
  std::string text(saved.Data().begin(), saved.Data().end());
  const size_t at = text.find("ICONSET Value=\"4\"");
  // Stops the test here if the saved form no longer contains this text, instead of running into a
  // replace at an invalid position.
  ASSERT_NE(at, std::string::npos);
  // 17 is the length of the text searched for above, so exactly that attribute is exchanged. Set
  // 25 lies beyond the accepted numbers, as 20 is already refused, and the load fails in the
  // middle of the schema.
  text.replace(at, 17, "ICONSET Value=\"25\"");
  WatchedSlice other(&cube.cube);
  core::ReadOnlyMemoryStream in(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
  EXPECT_THROW(other.slice.LoadFromStream(in), platform::components::ListError);
  // The load's batch is closed: a new field rebuilds the axis.
  other.slice.YAxisContainer().AddDimension(other.Field(u"City"), u"", u"");
  EXPECT_EQ(other.slice.YAxisContainer().LevelCount(), 1);
}

}  // namespace
}  // namespace qv::olap::slice_test
