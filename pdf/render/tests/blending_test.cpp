// The pixel blenders, the soft-mask conversions and the backdrop matrix solver.
#include "pdf/render/blending.h"

#include <gtest/gtest.h>

namespace qv::pdf {
namespace {

namespace img = platform::imaging;

TEST(PDFBlendingTest, BlendFormulas) {
  struct Case {
    const char* Name;
    PDFBlendMode Mode;
    uint32_t Drawn, Backdrop, Result;
  };
  // Pixels are 0xAARRGGBB. In the darken case each channel is chosen by itself: 33 against 80
  // gives 33, 66 against FF gives 66, 99 against 10 gives 10, hence 336610.
  const Case cases[] = {
      {"transparent backdrop keeps the drawn pixel", PDFBlendMode::Multiply, 0x80336699, 0x00FFFFFF,
       0x80336699},
      {"darken over a transparent backdrop", PDFBlendMode::Darken, 0x80336699, 0x00000000,
       0x80336699},
      {"multiply with opaque white", PDFBlendMode::Multiply, 0xFF336699, 0xFFFFFFFF, 0xFF336699},
      {"multiply with opaque black", PDFBlendMode::Multiply, 0xFF336699, 0xFF000000, 0xFF000000},
      {"darken takes the smaller channel", PDFBlendMode::Darken, 0xFF336699, 0xFF80FF10,
       0xFF336610},
      {"a clear drawn pixel shows the backdrop", PDFBlendMode::Multiply, 0x00000000, 0xFF204060,
       0xFF204060},
  };
  // The single-pixel results are compared exactly, unlike the bitmap results further down.
  for (const Case& c : cases)
    EXPECT_EQ(PDFBackdropImageBlender::BlendPixel(c.Mode, c.Drawn, c.Backdrop), c.Result) << c.Name;
  // Every mode but Normal blends with the backdrop (the canvas's operators); a drawn pixel
  // over a transparent backdrop stays as it is.
  struct ModeCase {
    PDFBlendMode Mode;
    uint32_t Drawn, Backdrop, Result;
  };
  // Difference against white gives FF-33=CC, FF-66=99, FF-99=66. Saturation and Color with a grey
  // drawn pixel over pure red leave a grey of the red's luminosity, 0.30 * 255 = 76.5, rounded to
  // 4D.
  const ModeCase modes[] = {
      {PDFBlendMode::Normal, 0xFF336699, 0xFF000000, 0xFF336699},
      {PDFBlendMode::Compatible, 0xFF336699, 0xFF000000, 0xFF336699},
      {PDFBlendMode::Multiply, 0xFF336699, 0xFFFFFFFF, 0xFF336699},
      {PDFBlendMode::Screen, 0xFF336699, 0xFF000000, 0xFF336699},
      {PDFBlendMode::Screen, 0xFF336699, 0xFFFFFFFF, 0xFFFFFFFF},
      {PDFBlendMode::Overlay, 0xFF336699, 0xFF000000, 0xFF000000},
      {PDFBlendMode::Lighten, 0xFF336699, 0xFF80FF10, 0xFF80FF99},
      {PDFBlendMode::ColorDodge, 0xFF000000, 0xFF336699, 0xFF336699},
      {PDFBlendMode::ColorBurn, 0xFFFFFFFF, 0xFF336699, 0xFF336699},
      {PDFBlendMode::HardLight, 0xFF000000, 0xFF336699, 0xFF000000},
      {PDFBlendMode::SoftLight, 0xFF808080, 0xFF336699, 0xFF336699},
      {PDFBlendMode::Difference, 0xFFFFFFFF, 0xFF336699, 0xFFCC9966},
      {PDFBlendMode::Exclusion, 0xFF000000, 0xFF336699, 0xFF336699},
      {PDFBlendMode::Hue, 0xFF808080, 0xFF808080, 0xFF808080},
      {PDFBlendMode::Saturation, 0xFF808080, 0xFFFF0000, 0xFF4D4D4D},
      {PDFBlendMode::Color, 0xFF808080, 0xFFFF0000, 0xFF4D4D4D},
      {PDFBlendMode::Luminosity, 0xFFFFFFFF, 0xFF336699, 0xFFFFFFFF},
      {PDFBlendMode::Difference, 0xFF336699, 0x00000000, 0xFF336699},
  };
  for (const ModeCase& c : modes) {
    // Normal and Compatible must be reported as unsupported, yet Blend is still called for them
    // below and has to leave the drawn pixel as it was.
    EXPECT_EQ(PDFBackdropImageBlender::Supports(c.Mode),
              c.Mode != PDFBlendMode::Normal && c.Mode != PDFBlendMode::Compatible);
    img::Bitmap drawn(1, 1, c.Drawn);
    // The result replaces the contents of `drawn`; the backdrop is only read.
    PDFBackdropImageBlender::Blend(c.Mode, drawn, img::Bitmap(1, 1, c.Backdrop));
    // Alpha is compared along with the colours. The tolerance of 3 leaves room for rounding, as in
    // SoftLight, where 80 lies slightly above the exact middle.
    for (int shift : {0, 8, 16, 24})
      EXPECT_NEAR(int((drawn.Pixel(0, 0) >> shift) & 0xFF), int((c.Result >> shift) & 0xFF), 3)
          << static_cast<int>(c.Mode) << " channel " << shift;
  }
}

TEST(PDFBlendingTest, SoftMasks) {
  // Luminosity over a black backdrop: white gives full alpha, pure blue little, pure red
  // somewhat more, transparent the backdrop's (none).
  img::Bitmap group(4, 1, 0);
  group.SetPixel(0, 0, 0xFFFFFFFF);
  group.SetPixel(1, 0, 0xFF0000FF);
  group.SetPixel(2, 0, 0xFFFF0000);
  // The group is converted in place, its alpha becoming the mask. Blue gives 0.11 * 255 = 28 and
  // red 0.30 * 255 = 76.5, rounded to 77; weights of 0.114 and 0.299 would give 29 and 76 and
  // fail.
  PDFLuminosityMaskBlender::ToAlphaMask(group, 0xFF000000, nullptr);
  EXPECT_EQ(group.Pixel(0, 0) >> 24, 255u);
  EXPECT_EQ(group.Pixel(1, 0) >> 24, 28u);
  EXPECT_EQ(group.Pixel(2, 0) >> 24, 77u);
  EXPECT_EQ(group.Pixel(3, 0) >> 24, 0u);
  // A white backdrop shows where the group is clear.
  img::Bitmap clear(1, 1, 0);
  PDFLuminosityMaskBlender::ToAlphaMask(clear, 0xFFFFFFFF, nullptr);
  EXPECT_EQ(clear.Pixel(0, 0) >> 24, 255u);
  // The mask multiplies the target's alpha.
  img::Bitmap target(2, 1, 0xFF102030);
  img::Bitmap mask(2, 1, 0);
  // The mask pixel is black, so only its alpha can count: FF scaled by 80 gives 80, with the
  // target's colour kept. The second mask pixel stays clear and takes the target's alpha to 0.
  mask.SetPixel(0, 0, 0x80000000);
  PDFAlphaMaskBlender::Blend(nullptr, target, mask);
  EXPECT_EQ(target.Pixel(0, 0), 0x80102030u);
  EXPECT_EQ(target.Pixel(1, 0) >> 24, 0u);
}

TEST(PDFBlendingTest, BackdropMatrixSolver) {
  // A turn by 90 degrees with a scale of 2 and a shift, recovered from three points.
  const std::array<core::PointF, 3> points = {core::PointF{10, 10}, core::PointF{20, 10},
                                              core::PointF{10, 30}};
  // Pairs of x and y, one for each point. Less the origin (10, 10) the points are (0, 0), (10, 0)
  // and (0, 20), so the map sought is x' = -2y, y' = 2x.
  const std::array<double, 6> destination = {0, 0, 0, 20, -40, 0};
  const auto m =
      PDFBackdropMatrixCalculator::CalculateTransformationMatrix(10, 10, destination, points);
  // Three points that are not on one line fix an affine matrix completely, so checking their
  // images is as strict as checking its six entries.
  for (int i = 0; i < 3; ++i) {
    const core::PointF p = m.Map(points[i].X - 10, points[i].Y - 10);
    EXPECT_NEAR(p.X, destination[2 * i], 1e-6) << i;
    EXPECT_NEAR(p.Y, destination[2 * i + 1], 1e-6) << i;
  }
}

}  // namespace
}  // namespace qv::pdf
