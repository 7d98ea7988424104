/*
 * Checks regions through the rectangles they list after being combined, moved or built from
 * several rectangles. Right and bottom edges lie outside a region, and a result is expected in its
 * simplest form, so touching parts come back as one rectangle.
 */
#include "platform/graphics/region.h"

#include <gtest/gtest.h>

namespace qv::platform::graphics {
namespace {

TEST(RegionTest, CombineModes) {
  const Region a(RectL{0, 0, 10, 10}), b(RectL{5, 0, 15, 10});
  const struct {
    RegionCombineMode Mode;
    std::vector<RectL> Expected;
  } cases[] = {
      {RegionCombineMode::And, {{5, 0, 10, 10}}},
      {RegionCombineMode::Or, {{0, 0, 15, 10}}},
      {RegionCombineMode::Xor, {{0, 0, 5, 10}, {10, 0, 15, 10}}},
      {RegionCombineMode::Diff, {{0, 0, 5, 10}}},
      {RegionCombineMode::Copy, {{5, 0, 15, 10}}},
  };
  for (const auto& c : cases) {
    // Combine changes its left operand, so each case starts from a new copy of a.
    Region r = a;
    r.Combine(b, c.Mode);
    EXPECT_EQ(r.Rectangles(), c.Expected) << int(c.Mode);
  }
  // The copy is independent of its source.
  Region r = a;
  r.Offset(100, 5);
  EXPECT_EQ(r.Bounds(), (RectL{100, 5, 110, 15}));
  EXPECT_EQ(a.Bounds(), (RectL{0, 0, 10, 10}));
  EXPECT_TRUE(r.Contains(100, 5));
  EXPECT_FALSE(r.Contains(110, 5));
}

TEST(RegionTest, RectanglesEmptyAndReversed) {
  const std::vector<RectL> rects{{0, 0, 2, 2}, {10, 10, 4, 4}};  // the second is reversed
  const Region r = Region::FromRects(rects);
  EXPECT_EQ(r.Rectangles(), (std::vector<RectL>{{0, 0, 2, 2}, {4, 4, 10, 10}}));
  EXPECT_TRUE(Region().Empty());
  // The sides are 2^32 - 1 long, too much for a signed 32-bit difference, yet the region must not
  // count as empty.
  Region huge(RectL{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
  EXPECT_FALSE(huge.Empty());
}

}  // namespace
}  // namespace qv::platform::graphics
