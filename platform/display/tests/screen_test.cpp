// The screen values the engines read: 96 dots per inch and a drag distance of 4 by 4
// pixels until a real screen says otherwise, and a value out of range restores them.
#include <gtest/gtest.h>

#include "platform/display/screen.h"

namespace qv::platform::display {
namespace {

TEST(ScreenValues, WithoutAScreenTheyAreNinetySixDotsPerInchAndFourPixels) {
  EXPECT_EQ(ScreenDpi(), 96.0f);
  EXPECT_EQ(ScreenDpi(), kDefaultScreenDpi);
  EXPECT_EQ(GetDragSize().Width, 4);
  EXPECT_EQ(GetDragSize().Height, 4);
}

TEST(ScreenValues, SetValuesHoldAndOutOfRangeOnesRestoreTheDefaults) {
  const struct {
    float Set, Read;
  } resolutions[] = {{120, 120}, {144.5f, 144.5f}, {0, 96}, {-72, 96}, {192, 192}};
  for (const auto& r : resolutions) {
    SetScreenDpi(r.Set);
    EXPECT_EQ(ScreenDpi(), r.Read) << r.Set;
  }
  const struct {
    int Width, Height, ReadWidth, ReadHeight;
  } drags[] = {{10, 6, 10, 6}, {1, 1, 1, 1}, {0, 3, 4, 3}, {-1, -5, 4, 4}, {7, 0, 7, 4}};
  for (const auto& d : drags) {
    SetDragSize(d.Width, d.Height);
    EXPECT_EQ(GetDragSize().Width, d.ReadWidth) << d.Width << "x" << d.Height;
    EXPECT_EQ(GetDragSize().Height, d.ReadHeight) << d.Width << "x" << d.Height;
  }
  SetScreenDpi(0);
  SetDragSize(0, 0);
}

}  // namespace
}  // namespace qv::platform::display
