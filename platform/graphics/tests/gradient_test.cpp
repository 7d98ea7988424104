// The gradient painter: each direction runs from the first colour at its start to the
// second at its end.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/graphics/canvas_image.h"
#include "platform/graphics/gradient.h"

namespace qv::platform::graphics {
namespace {

// The red channel of a pixel (the painter runs from black to white here).
int GradientLevel(ImageCanvas& canvas, int32_t x, int32_t y) {
  // The low byte is red, and in a grey pixel the three channels are equal, so this one byte is the
  // position along the gradient from 0 to 255.
  return static_cast<int>(canvas.Pixel(x, y) & 0xFF);
}

// Paints a 100 by 100 square from black to white in each direction and probes a few pixels. Plain
// directions end at the far side, so x = 50 is about half way, 50 / 99 * 255 = 129. The centre
// variants reach white in the middle and return to black. The corner ones are white along the far
// sides too: Corner1 expects 255 at (99, 0) as well as at (99, 99).
TEST(GradientPainter, EachDirectionRunsFromStartToEnd) {
  struct Probe {
    int32_t X, Y, Level;  // 0 the first colour, 255 the second
  };
  using D = GradientDirection;
  const struct {
    D Direction;
    std::vector<Probe> Probes;
  } cases[] = {
      {D::Horizontal, {{0, 50, 0}, {50, 50, 128}, {99, 50, 255}}},
      {D::Vertical, {{50, 0, 0}, {50, 99, 255}}},
      {D::HorizontalCenter, {{0, 50, 0}, {50, 50, 255}, {99, 50, 0}}},
      {D::VerticalCenter, {{50, 0, 0}, {50, 50, 255}, {50, 99, 0}}},
      {D::Diagonal1, {{0, 0, 0}, {99, 0, 128}, {99, 99, 255}}},
      {D::Diagonal2, {{99, 0, 0}, {0, 99, 255}}},
      {D::Diagonal1Center, {{0, 0, 0}, {99, 0, 255}, {99, 99, 0}}},
      {D::Diagonal2Center, {{99, 0, 0}, {0, 0, 255}, {0, 99, 0}}},
      {D::Corner1, {{0, 0, 0}, {99, 99, 255}, {99, 0, 255}}},
      {D::Corner2, {{99, 0, 0}, {0, 99, 255}}},
      {D::Corner3, {{99, 99, 0}, {0, 0, 255}}},
      {D::Corner4, {{0, 99, 0}, {99, 0, 255}}},
      {D::Center, {{0, 0, 0}, {99, 50, 0}, {50, 50, 255}}},
  };
  // Ties the table to the enum's count, so a direction added later fails here until it gets its
  // probes.
  ASSERT_EQ(std::size(cases), static_cast<size_t>(kGradientDirectionCount));
  for (const auto& c : cases) {
    ImageCanvas canvas(100, 100);
    FillGradient(canvas, {0, 0, 100, 100}, 0x000000, 0xFFFFFF, c.Direction);
    for (const Probe& p : c.Probes)
      EXPECT_LE(std::abs(GradientLevel(canvas, p.X, p.Y) - p.Level), 12)
          << "direction " << static_cast<int>(c.Direction) << " at " << p.X << "," << p.Y;
  }
}

TEST(GradientPainter, StaysInsideItsRectangle) {
  ImageCanvas canvas(20, 20);
  canvas.SetBrush({0x00FF00, BrushStyle::Solid});
  canvas.FillRect({0, 0, 20, 20});
  // The colours run from red to blue and have no green, so a pixel painted outside cannot pass for
  // the background. The loop needs the directions to be numbered from 0 without gaps.
  for (int d = 0; d < kGradientDirectionCount; ++d)
    FillGradient(canvas, {5, 5, 15, 15}, 0x0000FF, 0xFF0000, static_cast<GradientDirection>(d));
  FillGradient(canvas, {8, 8, 8, 12}, 0, 0, GradientDirection::Center);  // empty: nothing
  // Row and column 4 lie just before the rectangle, 15 just past it, as the right and bottom edges
  // are exclusive.
  for (int32_t i = 0; i < 20; ++i) {
    EXPECT_EQ(canvas.Pixel(i, 4), 0x00FF00u) << i;
    EXPECT_EQ(canvas.Pixel(4, i), 0x00FF00u) << i;
    EXPECT_EQ(canvas.Pixel(i, 15), 0x00FF00u) << i;
    EXPECT_EQ(canvas.Pixel(15, i), 0x00FF00u) << i;
  }
  // Without this check a painter that draws nothing would pass.
  EXPECT_NE(canvas.Pixel(10, 10), 0x00FF00u);
}

}  // namespace
}  // namespace qv::platform::graphics
