// Map ranges: equal, percentile and cluster bounds, automatic clustering's counts, manual
// bounds kept, the range count and its bound, colour spreading through the middle, the
// continuous single range, sizes, the stream form, the legend's size and its docks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>

#include "core/exception.h"
#include "core/stream.h"
#include "platform/components/filer.h"
#include "platform/graphics/metafile_emf.h"
#include "reports/maps/map_color_ranges.h"

namespace qv::report {
namespace {

// Fills range sets with small data whose results can be worked out by hand, and checks the bounds,
// colours, sizes, stream form and legend measures. A test changes the settings first and then
// calls Fill, which recomputes the automatic parts; a fixture keeps its settings between steps, so
// the order of steps matters. MapBounds turns n ranges into n + 1 numbers, each start and the last
// end, and an empty collection into none, so ExpectMapBounds doesn't see the ends of the inner
// ranges.
std::vector<double> MapBounds(const MapRangeCollection& c) {
  std::vector<double> b;
  for (int32_t i = 0; i < c.Count(); ++i)
    b.push_back(static_cast<double>(c.GetItem(i)->StartValue()));
  if (c.Count() > 0) b.push_back(static_cast<double>(c.GetItem(c.Count() - 1)->EndValue()));
  return b;
}

// A wrong count ends this helper only; the calling test goes on.
void ExpectMapBounds(const MapRangeCollection& c, const std::vector<double>& want) {
  const std::vector<double> got = MapBounds(c);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << i;
}

struct MapRangesFixture {
  MapScale scale;
  ColorRanges colors{&scale};
  SizeRanges sizes{&scale};
};

TEST(MapRangesTest, BoundsByFactor) {
  MapRangesFixture f;
  f.colors.SetRangeCount(3);
  f.colors.Fill({0, 10, 4});
  // Thirds of 0 to 10, with the outer bounds moved out by 0.001 so that the smallest and largest
  // values fall inside a range.
  ExpectMapBounds(f.colors.Collection(), {-0.001, 10.0 / 3, 20.0 / 3, 10.001});
  EXPECT_EQ(f.colors.GetColor(10), f.colors.EndColor);  // the last item holds the maximum

  f.colors.SetRangeFactor(RangeFactor::rfPercentile);
  f.colors.SetRangeCount(4);
  f.colors.Fill({8, 1, 7, 2, 6, 3, 5, 4});
  // Sorted, the eight values go two to a range, and each inner bound lies halfway between
  // neighbours: 2 and 3 give 2.5.
  ExpectMapBounds(f.colors.Collection(), {0.999, 2.5, 4.5, 6.5, 8.001});
  // The values stay sorted; positions by binary search.
  EXPECT_EQ(f.colors.Collection().Values().front(), 1);
  // The position is the index over the last index: 4 is at index 3 of 0 to 7, and 4.5, halfway to
  // the next value, counts as 3.5.
  EXPECT_NEAR(static_cast<double>(f.colors.Collection().RelativePosition(4)), 3.0 / 7, 1e-12);
  EXPECT_NEAR(static_cast<double>(f.colors.Collection().RelativePosition(4.5)), 3.5 / 7, 1e-12);

  f.colors.SetRangeFactor(RangeFactor::rfCluster);
  f.colors.SetRangeCount(3);
  f.colors.Fill({21, 1, 2, 3, 10, 11, 12, 20, 22});
  // The groups around 2, 11 and 21 are parted halfway: (2 + 11) / 2 = 6.5 and (11 + 21) / 2 = 16.
  ExpectMapBounds(f.colors.Collection(), {0.999, 6.5, 16, 22.001});

  // Automatic clustering picks between 2 and min(n div 3, 7) clusters.
  f.colors.SetRangeFactor(RangeFactor::rfAutoCluster);
  DoubleArray thirty;
  // Makes three bands of ten values: 0 to 27, 101 to 128 and 202 to 229. As 30 div 3 is 10, the
  // limit of 7 applies; the nine values further down give 9 div 3 = 3.
  for (int i = 0; i < 30; ++i) thirty.push_back((i % 3) * 100 + i);
  f.colors.Fill(thirty);
  EXPECT_GE(f.colors.RangeCount(), 2);
  EXPECT_LE(f.colors.RangeCount(), 7);
  f.colors.Fill({1, 2, 3, 50, 51, 52, 90, 91, 92});
  EXPECT_GE(f.colors.RangeCount(), 2);
  EXPECT_LE(f.colors.RangeCount(), 3);
  // Fewer than six values: one range per distinct value.
  f.colors.Fill({5, 1, 1, 2});
  // The distinct values 1, 2 and 5 make three ranges, and Fill sets that count itself.
  ExpectMapBounds(f.colors.Collection(), {0.999, 1.5, 3.5, 5.001});
  // Values that sit on their centres give equal intervals.
  f.colors.Fill({1, 1, 1, 9, 9, 9});
  ExpectMapBounds(f.colors.Collection(), {0.999, 5, 9.001});

  // A manual start is kept: StartValue changes nothing, StartValueByForce does.
  f.colors.SetRangeFactor(RangeFactor::rfValue);
  f.colors.SetRangeCount(2);
  // The reference is used again after Fill, so Fill has to keep the existing items.
  MapRangeItem& first = *f.colors.Collection().GetItem(0);
  first.SetAutoStart(false);
  first.SetStartValue(-5);
  EXPECT_NE(first.StartValue(), -5);
  first.SetStartValueByForce(-5);
  f.colors.Fill({0, 10});
  EXPECT_EQ(first.StartValue(), -5);
  // The end is still the middle of the data, 0 to 10; the manual start of -5 doesn't shift it to
  // 2.5.
  EXPECT_NEAR(static_cast<double>(first.EndValue()), 5, 1e-12);
}

TEST(MapRangesTest, RangeCountAndItsBound) {
  MapRangesFixture f;
  f.colors.SetRangeCount(3);
  EXPECT_EQ(f.colors.RangeCount(), 3);
  EXPECT_TRUE(f.colors.Collection().GetItem(2)->AutoStart());
  // The forced 7 marks the first item, to show that a smaller count drops items from the end.
  f.colors.Collection().GetItem(0)->SetStartValueByForce(7);
  f.colors.SetRangeCount(1);
  EXPECT_EQ(f.colors.RangeCount(), 1);
  EXPECT_EQ(f.colors.Collection().GetItem(0)->StartValue(), 7);
  EXPECT_THROW(f.colors.SetRangeCount(kMaxRangeCount + 1), core::Exception);
  EXPECT_EQ(f.colors.RangeCount(), 1);
}

TEST(MapRangesTest, ColoursAndSizes) {
  // Red is the lowest byte and blue the highest, so 0x00FFFF is red plus green.
  const uint32_t red = 0x0000FF, yellow = 0x00FFFF, green = 0x008000;
  MapRangesFixture f;
  f.colors.SetRangeCount(5);
  f.colors.Fill({0, 1, 2, 3, 4});
  const uint32_t want[] = {red, MixMapColors(red, yellow, 0.5L), yellow,
                           MixMapColors(yellow, green, 0.5L), green};
  for (int32_t i = 0; i < 5; ++i)
    EXPECT_EQ(f.colors.GetColorRangeCollection().GetItem(i)->Color(), want[i]) << i;
  EXPECT_EQ(MixMapColors(red, yellow, 0.5L), 0x0080FFu);  // 127.5 rounds to even

  // Without a middle colour; a manual colour draws its neighbours towards it.
  f.colors.MiddleColor = kMapColorNone;
  f.colors.SetRangeCount(3);
  f.colors.Fill({0, 1, 2});
  EXPECT_EQ(f.colors.GetColorRangeCollection().GetItem(1)->Color(), MixMapColors(red, green, 0.5L));
  f.colors.MiddleColor = yellow;
  f.colors.SetRangeCount(5);
  f.colors.GetColorRangeCollection().GetItem(2)->SetAutoColor(false);
  // This is blue in this byte order. Although the middle colour is yellow again, range 1 comes out
  // halfway between red and this blue: the manual colour takes yellow's place in the blend.
  f.colors.GetColorRangeCollection().GetItem(2)->SetColorByForce(0xFF0000);
  f.colors.Fill({0, 1, 2, 3, 4});
  EXPECT_EQ(f.colors.GetColorRangeCollection().GetItem(2)->Color(), 0xFF0000u);
  EXPECT_EQ(f.colors.GetColorRangeCollection().GetItem(1)->Color(),
            MixMapColors(red, 0xFF0000, 0.5L));
  // Outside every range, and without a value: white.
  EXPECT_EQ(f.colors.GetColor(100), 0xFFFFFFu);
  EXPECT_EQ(f.colors.GetColor(std::numeric_limits<long double>::quiet_NaN()), 0xFFFFFFu);

  // One range: continuous through the middle colour.
  MapRangesFixture g;
  g.colors.SetRangeCount(1);
  g.colors.Fill({0, 100});
  // A quarter of the way through 0 to 100 is half of the way from red to yellow, which sits at 50.
  EXPECT_EQ(g.colors.GetColor(25), MixMapColors(red, yellow, 0.5L));
  EXPECT_EQ(g.colors.GetColor(75), MixMapColors(yellow, green, 0.5L));

  f.sizes.SetRangeCount(4);
  f.sizes.Fill({0, 1, 2, 3});
  const double sizes[] = {4, 4 + 16.0 / 3, 4 + 32.0 / 3, 20};
  for (int32_t i = 0; i < 4; ++i)
    EXPECT_NEAR(static_cast<double>(f.sizes.GetSizeRangeCollection().GetItem(i)->Size()), sizes[i],
                1e-12);
  EXPECT_EQ(f.sizes.GetSize(50), 0);
  EXPECT_EQ(f.sizes.GetSize(std::numeric_limits<long double>::quiet_NaN()), 0);
  EXPECT_NEAR(static_cast<double>(f.sizes.GetSize(2.5)), sizes[3], 1e-12);
  g.sizes.SetRangeCount(1);
  g.sizes.Fill({0, 100});
  EXPECT_NEAR(static_cast<double>(g.sizes.GetSize(25)), 8, 1e-12);
}

TEST(MapRangesTest, CollectionStreamRoundTripAndDamage) {
  MapRangesFixture f;
  f.colors.SetRangeFactor(RangeFactor::rfPercentile);
  f.colors.SetRangeCount(3);
  f.colors.Fill({5, 1, 3, 9});
  f.colors.GetColorRangeCollection().GetItem(1)->SetAutoColor(false);
  core::MemoryStream s;
  f.colors.Collection().WriteDFM(s);
  const std::vector<uint8_t> bytes(s.Data().begin(), s.Data().end());
  // With the variable set, the stream is also saved as a file in that directory, after two leading
  // bytes; without it nothing is written.
  if (const char* dir = std::getenv("QV_MAP_FUZZ_SEEDS")) {
    std::ofstream out(std::string(dir) + "/ranges", std::ios::binary);
    out.put(3).put(3).write(reinterpret_cast<const char*>(bytes.data()),
                            static_cast<std::streamsize>(bytes.size()));
  }

  MapRangesFixture g;
  g.colors.SetRangeCount(3);  // items come from RangeCount, the stream fills them
  s.Seek(0, core::SeekOrigin::Begin);
  g.colors.Collection().ReadDFM(s);
  EXPECT_EQ(g.colors.Collection().Factor(), RangeFactor::rfPercentile);
  EXPECT_EQ(g.colors.Collection().Values(), (DoubleArray{1, 3, 5, 9}));
  for (int32_t i = 0; i < 3; ++i) {
    const ColorRangeItem& a = *f.colors.GetColorRangeCollection().GetItem(i);
    const ColorRangeItem& b = *g.colors.GetColorRangeCollection().GetItem(i);
    EXPECT_EQ(a.StartValue(), b.StartValue());
    EXPECT_EQ(a.Color(), b.Color());
    EXPECT_EQ(a.AutoColor(), b.AutoColor());
  }
  // Truncated: refused, nothing changed.
  MapRangesFixture h;
  h.colors.SetRangeCount(3);
  core::MemoryStream cut;
  // Only the last four bytes are missing, so much of the stream could be read before the error;
  // the empty values and unset colour show that none of it was kept.
  cut.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size() - 4));
  cut.Seek(0, core::SeekOrigin::Begin);
  EXPECT_THROW(h.colors.Collection().ReadDFM(cut), platform::components::ReadError);
  EXPECT_TRUE(h.colors.Collection().Values().empty());
  EXPECT_EQ(h.colors.GetColorRangeCollection().GetItem(0)->Color(), kMapColorNone);
}

TEST(MapRangesTest, LegendSizeAndDocks) {
  MapRangesFixture f;
  f.colors.SetRangeCount(4);
  f.colors.Fill({0, 1, 2, 3});
  platform::graphics::EmfMetafile legend = f.colors.GetGraphic();
  const int32_t margin = f.colors.LegendMargin(), step = f.colors.LegendStep();
  EXPECT_EQ(f.colors.Width(), 2 * margin + 4 * step);
  EXPECT_EQ(legend.FrameSizeInPixels().Cx, f.colors.Width());
  const int32_t untitled = f.colors.Height();
  f.scale.TitleText = u"Population";
  f.colors.SetRangeCount(1);
  f.colors.GetGraphic();
  // A single range is drawn two steps wide, where four ranges take one step each.
  EXPECT_EQ(f.colors.Width(), 2 * margin + 2 * step);
  EXPECT_GT(f.colors.Height(), untitled);
  // The variable still holds the picture of four ranges without a title, as the second one was not
  // kept.
  EXPECT_GT(legend.Records().size(), 5u);
  // Size legends grow with the largest size.
  f.sizes.EndSize = 100;
  EXPECT_EQ(f.sizes.LegendStep(), 100);
  EXPECT_EQ(f.sizes.LegendMargin(), 51);

  struct DockCase {
    ScaleDock dock;
    core::Point at;
  };
  const core::Rect r{10, 20, 110, 70};
  for (const DockCase& c :
       {DockCase{ScaleDock::sdTopLeft, {10, 20}}, DockCase{ScaleDock::sdTopCenter, {60, 20}},
        DockCase{ScaleDock::sdMiddleRight, {110, 45}}, DockCase{ScaleDock::sdBottomLeft, {10, 70}},
        DockCase{ScaleDock::sdBottomRight, {110, 70}},
        DockCase{ScaleDock::sdMiddleCenter, {60, 45}}}) {
    f.scale.Dock = c.dock;
    // LeftTopPoint gives the point of the rectangle itself, with no allowance for the legend's
    // size: bottom right is (110, 70).
    EXPECT_EQ(f.scale.LeftTopPoint(r), c.at) << static_cast<int>(c.dock);
  }
}

}  // namespace
}  // namespace qv::report
