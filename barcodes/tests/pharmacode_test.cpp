// The two-track pharmacode: bars in bijective base 3, the range, and the figures.
#include <gtest/gtest.h>

#include "barcodes/pharmacode_two_track.h"

namespace qv::barcode {
namespace {

TEST(PharmacodeTwoTrackTest, BarsRangeAndFigures) {
  EXPECT_EQ(PharmacodeTwoTrackBars(4), "11");   // two lower halves
  EXPECT_EQ(PharmacodeTwoTrackBars(12), "00");  // two full bars
  EXPECT_EQ(PharmacodeTwoTrackBars(5), "12");   // lower half, then upper half
  EXPECT_EQ(PharmacodeTwoTrackBars(64570080).size(), 16u);
  EXPECT_EQ(PharmacodeTwoTrackBars(64570080), "0000000000000000");

  PTTDatabar p;
  EXPECT_EQ(p.ErrorText(), u"");
  for (const char16_t* bad : {u"3", u"64570081", u"abc"}) {
    p.SetText(bad);
    EXPECT_EQ(p.ErrorText(), u"Must be digital from 4 to 64,570,080") << core::U8(bad);
    EXPECT_TRUE(p.Bars().empty());
  }
  // An odd height rises to the next even number of rows; bars are 4 wide every 8.
  p.SetShowText(false);
  p.SetText(u"5");
  p.SetHeight(41);
  p.Height();
  EXPECT_EQ(p.ModuleRows(), 42);
  EXPECT_EQ(p.ModuleColumns(), 12);
  const std::vector<ModuleRect> expected = {{0, 21, 4, 21}, {8, 0, 4, 21}};
  EXPECT_EQ(p.VectorPrimitives(), expected);
}

}  // namespace
}  // namespace qv::barcode
