// The high-quality cubic and nearest-neighbour scalers.
#include "platform/imaging/scaler.h"

#include <gtest/gtest.h>

#include "platform/imaging/tests/test_images.h"

namespace qv::platform::imaging {
namespace {

TEST(ScalerTest, FlatImagesStayFlatAtAnySize) {
  const Bitmap flat(97, 131, MakeArgb(10, 200, 77));
  for (auto [w, h] : {std::pair{600, 848}, {20, 20}, {1, 1}, {97, 3}, {300, 131}}) {
    for (Interpolation mode : {Interpolation::HighQualityCubic, Interpolation::NearestNeighbor}) {
      const Bitmap out = Scale(flat, w, h, mode);
      ASSERT_EQ(out.Width(), w);
      ASSERT_EQ(out.Height(), h);
      EXPECT_EQ(out, Bitmap(w, h, MakeArgb(10, 200, 77))) << w << "x" << h;
    }
  }
}

TEST(ScalerTest, ShrinkingAveragesEveryPixel) {
  // One-pixel black and white columns reduced by 4 become mid grey: the filter widens
  // with the reduction instead of sampling every fourth column.
  Bitmap lines(400, 40);
  for (int32_t y = 0; y < 40; ++y)
    for (int32_t x = 0; x < 400; x += 2) lines.SetPixel(x, y, MakeArgb(0, 0, 0));
  const Bitmap small = Scale(lines, 100, 10);
  for (int32_t x = 2; x < 98; ++x) {
    const int grey = int(small.Pixel(x, 5) & 0xFF);
    EXPECT_NEAR(grey, 128, 3) << x;
  }
  // Nearest neighbour keeps one of the two colours.
  const uint32_t n = Scale(lines, 100, 10, Interpolation::NearestNeighbor).Pixel(50, 5) & 0xFF;
  EXPECT_TRUE(n == 0 || n == 255);
}

TEST(ScalerTest, KeepsShapesWhenShrinkingAndGrowing) {
  const Bitmap g = test::Gradient(240, 340);
  const Bitmap down = Scale(g, 60, 85);
  const Bitmap back = Scale(down, 240, 340);
  EXPECT_LT(test::MeanAbsDifference(back, g), 8.0);
  // The sharp square survives: its centre keeps its colour.
  EXPECT_EQ(down.Pixel(22, 31), MakeArgb(20, 40, 200));
}

TEST(ScalerTest, TransparentPixelsDoNotBleedColour) {
  Bitmap b(8, 8, MakeArgb(255, 0, 0, 0));  // transparent red
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 4; x < 8; ++x) b.SetPixel(x, y, MakeArgb(0, 0, 255));
  const Bitmap out = Scale(b, 4, 4);
  const Argb edge = out.Pixel(2, 2);
  EXPECT_GT(edge >> 24, 0u);
  EXPECT_EQ((edge >> 16) & 0xFF, 0u);  // no red from the transparent half
}

TEST(ScalerTest, RefusesBadSizes) {
  EXPECT_THROW(Scale(Bitmap(), 4, 4), ImagingException);
  EXPECT_THROW(Scale(Bitmap(4, 4), 0, 4), ImagingException);
  EXPECT_THROW(Scale(Bitmap(4, 4), 70000, 4), ImagingException);
}

}  // namespace
}  // namespace qv::platform::imaging
