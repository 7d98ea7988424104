// Real-coordinate paths, clips, gradients, images by matrix, groups and glyphs on the
// anti-aliased canvas, and the generic forms on a canvas that only has the basic calls.
#include <gtest/gtest.h>

#include "platform/fonts/font_face.h"
#include "platform/graphics/canvas_argb.h"
#include "platform/graphics/canvas_image.h"
#include "platform/graphics/glyph_outlines.h"

namespace qv::platform::graphics {
namespace {

constexpr uint32_t kPathsRed = 0xFFFF0000;
constexpr uint32_t kPathsBlue = 0xFF0000FF;

Paint PathsSolid(uint32_t argb) {
  Paint paint;
  paint.Argb = argb;
  return paint;
}

// With y running down the canvas, the default order (right, down, left) turns clockwise. The turn
// matters to the non-zero rule, where nested squares of the same turn add up and those of opposite
// turns cancel.
CanvasPath PathsSquare(double x, double y, double side, bool clockwise = true) {
  CanvasPath path;
  path.MoveTo(x, y);
  if (clockwise) {
    path.LineTo(x + side, y);
    path.LineTo(x + side, y + side);
    path.LineTo(x, y + side);
  } else {
    path.LineTo(x, y + side);
    path.LineTo(x + side, y + side);
    path.LineTo(x + side, y);
  }
  path.Close();
  return path;
}

uint32_t PathsAlpha(uint32_t argb) {
  return argb >> 24;
}

// Pixel (20, 20) lies in both squares, so its winding number is 2: not zero, hence filled by
// NonZero, but even, hence left clear by EvenOdd. Pixel (5, 5) lies only in the outer square and
// is filled under both rules.
TEST(CanvasPathsTest, FillRulesDecideNestedFigures) {
  for (const auto& [rule, holeAlpha] :
       {std::pair{FillRule::NonZero, 255u}, {FillRule::EvenOdd, 0u}}) {
    ArgbImageCanvas canvas(40, 40);
    CanvasPath path = PathsSquare(0, 0, 40);
    path.Append(PathsSquare(10, 10, 20));  // the same turn: a hole only for even-odd
    canvas.FillPath(path, rule, PathsSolid(kPathsRed));
    EXPECT_EQ(PathsAlpha(canvas.Pixel(20, 20)), holeAlpha);
    EXPECT_EQ(canvas.Pixel(5, 5), kPathsRed);
  }
}

TEST(CanvasPathsTest, AntialiasingOffPaintsWholePixelsOnly) {
  for (bool on : {true, false}) {
    ArgbImageCanvas canvas(10, 10);
    canvas.SetAntialias(on);
    CanvasPath path;
    path.AddRectangle(2.5, 0, 5, 10);  // half of column 2 is inside
    canvas.FillPath(path, FillRule::NonZero, PathsSolid(kPathsRed));
    // The rectangle's left edge at 2.5 runs through the middle of column 2, so smoothing gives an
    // alpha near 128. Without smoothing the edge falls exactly on the pixel centre; either full or
    // no paint is accepted, but nothing between.
    const uint32_t a = PathsAlpha(canvas.Pixel(2, 5));
    if (on)
      EXPECT_TRUE(a > 100 && a < 160) << a;
    else
      EXPECT_TRUE(a == 0 || a == 255) << a;
  }
}

TEST(CanvasPathsTest, StrokeStylesMiterDashAndDots) {
  struct Case {
    const char* Name;
    LineStyle Style;
    int32_t X, Y;
    bool Painted;
  };
  // A horizontal line at y 10 from x 0 to 60, 4 wide; and a sharp corner for the miter.
  const Case cases[] = {
      {"dash on", {4, LineCap::Butt, LineJoin::Miter, 10, {10, 10}, 0}, 5, 10, true},
      {"dash off", {4, LineCap::Butt, LineJoin::Miter, 10, {10, 10}, 0}, 15, 10, false},
      {"phase shifts", {4, LineCap::Butt, LineJoin::Miter, 10, {10, 10}, 10}, 5, 10, false},
      {"dot at zero", {4, LineCap::Round, LineJoin::Miter, 10, {0, 8}, 0}, 0, 10, true},
      {"dot at eight", {4, LineCap::Round, LineJoin::Miter, 10, {0, 8}, 0}, 8, 10, true},
      {"between dots", {4, LineCap::Round, LineJoin::Miter, 10, {0, 8}, 0}, 4, 10, false},
      {"all-zero dashes stroke solid",
       {4, LineCap::Butt, LineJoin::Miter, 10, {0, 0}, 0},
       30,
       10,
       true},
  };
  // The style's values are width, cap, join, miter limit, dash lengths and dash phase. Dashes of
  // 10 and 10 paint x 0 to 10 and skip 10 to 20; a phase of 10 starts inside the gap, so x 5 turns
  // clear. Zero-length dashes with round caps leave dots of radius 2 around x 0, 8 and so on, with
  // x 4 in the gap between 2 and 6.
  for (const Case& c : cases) {
    ArgbImageCanvas canvas(70, 30);
    CanvasPath line;
    line.MoveTo(0, 10);
    line.LineTo(60, 10);
    canvas.StrokePath(line, c.Style, PathsSolid(kPathsRed));
    EXPECT_EQ(PathsAlpha(canvas.Pixel(c.X, c.Y)) > 128, c.Painted) << c.Name;
  }
  // A corner of about 11 degrees: its miter reaches far beyond the point at limit 20 and is
  // cut to a bevel at limit 1.
  for (const auto& [limit, painted] : {std::pair{20.0, true}, {1.0, false}}) {
    ArgbImageCanvas canvas(120, 40);
    CanvasPath corner;
    corner.MoveTo(0, 10);
    corner.LineTo(60, 20);
    corner.LineTo(0, 30);
    canvas.StrokePath(corner, {4, LineCap::Butt, LineJoin::Miter, limit, {}, 0},
                      PathsSolid(kPathsRed));
    // The sides rise 10 in 60, which makes the miter about 6 times as long as the line is wide:
    // over limit 1, under limit 20. Its tip then lies about 12 past the corner, near x 72, so
    // column 66 is covered. The bevel ends just past x 60.
    EXPECT_EQ(PathsAlpha(canvas.Pixel(66, 20)) > 128, painted) << limit;
  }
}

TEST(CanvasPathsTest, GradientExtendModes) {
  struct Case {
    PaintExtend Extend;
    uint32_t At75;  // beyond the end at 50: red at 0, blue at 50
  };
  const Case cases[] = {{PaintExtend::Pad, kPathsBlue},
                        {PaintExtend::None, 0},
                        {PaintExtend::Repeat, 0xFF800080},
                        {PaintExtend::Reflect, 0xFF800080}};
  // Pixel 75 lies at about 1.5 times the gradient's length. Pad holds the last stop, None paints
  // nothing, Repeat wraps 1.5 to 0.5 and Reflect folds it back to 2 - 1.5 = 0.5, so both of those
  // give the even mix of red and blue.
  for (const Case& c : cases) {
    ArgbImageCanvas canvas(100, 4);
    Paint paint;
    paint.Kind = PaintKind::LinearGradient;
    paint.Start = {0, 0};
    paint.End = {50, 0};
    paint.Stops = {{0, kPathsRed}, {1, kPathsBlue}};
    paint.Extend = c.Extend;
    CanvasPath all;
    all.AddRectangle(0, 0, 100, 4);
    canvas.FillPath(all, FillRule::NonZero, paint);
    const uint32_t p = canvas.Pixel(75, 2);
    // Each channel is compared by itself with some slack, because the sample is taken at the
    // pixel's centre, 75.5, and not at exactly 75.
    for (int shift : {0, 8, 16, 24})
      EXPECT_NEAR(static_cast<int>((p >> shift) & 0xFF), static_cast<int>((c.At75 >> shift) & 0xFF),
                  8)
          << static_cast<int>(c.Extend) << " " << shift;
  }
}

TEST(CanvasPathsTest, RadialGradientRunsBetweenItsCircles) {
  ArgbImageCanvas canvas(100, 100);
  Paint paint;
  paint.Kind = PaintKind::RadialGradient;
  paint.Start = paint.End = {50, 50};
  paint.StartRadius = 0;
  paint.EndRadius = 40;
  paint.Stops = {{0, kPathsRed}, {1, kPathsBlue}};
  paint.Extend = PaintExtend::None;
  CanvasPath all;
  all.AddRectangle(0, 0, 100, 100);
  canvas.FillPath(all, FillRule::NonZero, paint);
  // Both circles share the centre (50, 50), so the colour depends on the distance alone: about 0
  // here, about 39.5 of 40 at (50, 89), and about 67 at (2, 2), which is past the end circle.
  EXPECT_GT((canvas.Pixel(50, 50) >> 16) & 0xFF, 0xF0u);  // red at the centre
  EXPECT_GT(canvas.Pixel(50, 89) & 0xFF, 0xE0u);          // blue near the end circle
  EXPECT_EQ(PathsAlpha(canvas.Pixel(2, 2)), 0u);          // outside the end circle, no extend
}

TEST(CanvasPathsTest, ClipByPathAndRestore) {
  ArgbImageCanvas canvas(40, 40);
  canvas.SaveClip();
  CanvasPath triangle;
  triangle.MoveTo(0, 0);
  triangle.LineTo(40, 0);
  triangle.LineTo(0, 40);
  triangle.Close();
  // The triangle holds the points whose x + y is below 40: (5, 5) is inside, (35, 35) is not.
  canvas.ClipPath(triangle, FillRule::EvenOdd);
  CanvasPath all;
  all.AddRectangle(0, 0, 40, 40);
  canvas.FillPath(all, FillRule::NonZero, PathsSolid(kPathsRed));
  EXPECT_EQ(canvas.Pixel(5, 5), kPathsRed);
  EXPECT_EQ(canvas.Pixel(35, 35), 0u);
  canvas.RestoreClip();
  // The second fill covers the same rectangle as the first; blue reaches (35, 35) only if
  // RestoreClip has brought back the clip that SaveClip kept.
  canvas.FillPath(all, FillRule::NonZero, PathsSolid(kPathsBlue));
  EXPECT_EQ(canvas.Pixel(35, 35), kPathsBlue);
}

TEST(CanvasPathsTest, ImagesByMatrixWithFilterAndOpacity) {
  imaging::Bitmap bitmap(2, 1);
  bitmap.SetPixel(0, 0, kPathsRed);
  bitmap.SetPixel(1, 0, kPathsBlue);
  ArgbImageCanvas canvas(40, 40);
  // Turned a quarter: the unit square's x runs down the canvas.
  AffineMatrix placement{0, 20, 20, 0, 10, 10};
  // The bitmap fills the unit square, which lands on rows and columns 10 to 30. Its red left half
  // takes rows 10 to 20 and its blue right half rows 20 to 30, while (5, 5) stays outside.
  canvas.DrawImage(bitmap, placement, ImageFilter::Nearest, 1);
  EXPECT_EQ(canvas.Pixel(20, 12), kPathsRed);
  EXPECT_EQ(canvas.Pixel(20, 28), kPathsBlue);
  EXPECT_EQ(canvas.Pixel(5, 5), 0u);
  ArgbImageCanvas faint(40, 40);
  faint.DrawImage(bitmap, AffineMatrix{20, 0, 0, 20, 0, 0}, ImageFilter::Bilinear, 0.5);
  EXPECT_NEAR(static_cast<int>(PathsAlpha(faint.Pixel(2, 10))), 128, 2);
}

TEST(CanvasPathsTest, GroupsCompositeWithOpacityOperatorsAndMasks) {
  CanvasPath left = PathsSquare(0, 0, 20), right = PathsSquare(10, 0, 20);
  // Two overlapping squares in a group at 0.5 are one layer: the overlap is no darker.
  ArgbImageCanvas canvas(40, 20);
  canvas.BeginGroup();
  canvas.FillPath(left, FillRule::NonZero, PathsSolid(kPathsRed));
  canvas.FillPath(right, FillRule::NonZero, PathsSolid(kPathsRed));
  GroupComposite half;
  half.Opacity = 0.5;
  canvas.EndGroup(half);
  // Pixel (5, 5) is under one square and (15, 5) under both. Painted one by one at half opacity,
  // the overlap would reach 1 - 0.5 * 0.5 = 0.75, an alpha of about 191 instead of 128.
  EXPECT_EQ(canvas.Pixel(5, 5), canvas.Pixel(15, 5));
  EXPECT_NEAR(static_cast<int>(PathsAlpha(canvas.Pixel(15, 5))), 128, 2);

  struct Case {
    GroupOperator Operator;
    uint32_t Backdrop, Drawn, Result;
  };
  // Backdrops of black, white or the drawn colour itself make the results easy to check by hand.
  // Exclusion over white, for one, inverts the drawn colour: 33, 66, 99 becomes CC, 99, 66. Darken
  // and Lighten take the smaller or larger value channel by channel, so 8080FF with 336699 gives
  // 336699 or 8080FF.
  const Case cases[] = {
      {GroupOperator::Multiply, 0xFFFFFFFF, 0xFF336699, 0xFF336699},
      {GroupOperator::Multiply, 0xFF000000, 0xFF336699, 0xFF000000},
      {GroupOperator::Darken, 0xFF8080FF, 0xFF336699, 0xFF336699},
      {GroupOperator::Darken, 0xFF202020, 0xFF336699, 0xFF202020},
      {GroupOperator::Over, 0xFF8080FF, 0xFF336699, 0xFF336699},
      {GroupOperator::Screen, 0xFF000000, 0xFF336699, 0xFF336699},
      {GroupOperator::Lighten, 0xFF8080FF, 0xFF336699, 0xFF8080FF},
      {GroupOperator::Difference, 0xFF336699, 0xFF336699, 0xFF000000},
      {GroupOperator::Exclusion, 0xFFFFFFFF, 0xFF336699, 0xFFCC9966},
      {GroupOperator::HardLight, 0xFF808080, 0xFFFFFFFF, 0xFFFFFFFF},
      // The backdrop's hue and saturation with the drawn gray's luminosity.
      {GroupOperator::Luminosity, 0xFFFF0000, 0xFF000000, 0xFF000000},
      {GroupOperator::Color, 0xFF808080, 0xFF808080, 0xFF808080},
  };
  for (const Case& c : cases) {
    ArgbImageCanvas blend(4, 4, c.Backdrop);
    blend.BeginGroup();
    blend.FillPath(PathsSquare(0, 0, 4), FillRule::NonZero, PathsSolid(c.Drawn));
    GroupComposite composite;
    composite.Operator = c.Operator;
    blend.EndGroup(composite);
    const uint32_t p = blend.Pixel(1, 1);
    // Only the three colour channels are compared; the alpha byte at shift 24 is left out.
    for (int shift : {0, 8, 16})
      EXPECT_NEAR(static_cast<int>((p >> shift) & 0xFF),
                  static_cast<int>((c.Result >> shift) & 0xFF), 2)
          << static_cast<int>(c.Operator) << " " << shift;
  }

  // An alpha mask placed at (2, 0): opaque in its left column, clear in its right one;
  // nothing shows outside it.
  imaging::Bitmap mask(2, 4, 0);
  // The mask's pixels are black, yet the red shows unchanged through them: only their alpha
  // counts.
  for (int y = 0; y < 4; ++y) mask.SetPixel(0, y, 0xFF000000);
  ArgbImageCanvas masked(8, 4);
  masked.BeginGroup();
  masked.FillPath(PathsSquare(0, 0, 8), FillRule::NonZero, PathsSolid(kPathsRed));
  GroupComposite composite;
  // The composite keeps a pointer, so the mask has to live until EndGroup has run. Moved by 2, its
  // opaque column falls on canvas column 2 and its clear one on column 3; column 0 lies outside
  // the mask.
  composite.AlphaMask = &mask;
  composite.MaskOrigin = {2, 0};
  masked.EndGroup(composite);
  EXPECT_EQ(masked.Pixel(2, 1), kPathsRed);
  EXPECT_EQ(masked.Pixel(3, 1), 0u);
  EXPECT_EQ(masked.Pixel(0, 1), 0u);
}

TEST(CanvasPathsTest, ReadPixelsGivesStraightAlphaClippedToTheSurface) {
  ArgbImageCanvas canvas(4, 4, 0x80FF0000);
  // Of the requested area only columns and rows 2 and 3 lie on the 4 by 4 surface, hence the width
  // of 2. Red must read as 255 beside the alpha of 0x80; a premultiplied pixel would give about
  // 0x80 for both.
  const imaging::Bitmap pixels = canvas.ReadPixels({2, 2, 10, 10});
  ASSERT_EQ(pixels.Width(), 2);
  EXPECT_NEAR(static_cast<int>((pixels.Pixel(0, 0) >> 16) & 0xFF), 255, 1);
  EXPECT_EQ(PathsAlpha(pixels.Pixel(0, 0)), 0x80u);
  EXPECT_TRUE(canvas.ReadPixels({5, 5, 9, 9}).Empty());
}

// Null when the font is not installed, and the test below then stops at its first assertion.
std::shared_ptr<const GlyphOutlineFace> PathsSansFace() {
  fonts::FontFaceLocation location;
  if (!fonts::ResolveInstalledFace(u"Liberation Sans", false, false, location)) return nullptr;
  return GlyphOutlineFace::FromFile(location.File, location.Index);
}

TEST(CanvasPathsTest, GlyphsFromAFaceWithSyntheticBold) {
  const auto face = PathsSansFace();
  ASSERT_TRUE(face);
  const uint32_t glyph = face->GlyphOfCharacter(U'I');
  // Glyph 0 is the font's missing-glyph shape, so a zero here would mean that the face has no
  // letter I.
  ASSERT_NE(glyph, 0u);
  EXPECT_GT(face->Advance(glyph), 0.2);
  // Glyph positions are in ems, before the matrix: x 1 becomes 40 pixels at the scale used below.
  const CanvasGlyph glyphs[] = {{glyph, 0, 0}, {glyph, 1, 0}};
  int64_t inked[2] = {0, 0};
  for (int bold = 0; bold < 2; ++bold) {
    ArgbImageCanvas canvas(120, 60);
    // 40 pixels per em, baseline at y 50.
    canvas.DrawGlyphs(*face, glyphs, AffineMatrix{40, 0, 0, 40, 10, 50}, PathsSolid(kPathsRed),
                      bold == 1);
    // The sum of all alphas measures the ink, partly covered edge pixels included, so it grows
    // with the stems' width.
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 120; ++x) inked[bold] += PathsAlpha(canvas.Pixel(x, y));
    // The second glyph's stem lies one em to the right of the first.
    EXPECT_GT(PathsAlpha(canvas.Pixel(10 + 40 + 6, 35)), 128u);
    EXPECT_EQ(PathsAlpha(canvas.Pixel(10 + 6, 55)), 0u);  // nothing below the baseline
  }
  // Synthetic bold has to add more than a tenth to the ink of the plain glyphs. A glyph number
  // past the end of the face gives an empty outline.
  EXPECT_GT(inked[1], inked[0] * 11 / 10);
  EXPECT_TRUE(face->Outline(face->GlyphCount() + 5).Empty());
}

// Forwards only the basic calls to an image canvas, so the path calls take their generic
// forms.
class PathsBasicCanvas : public Canvas {
 public:
  // Only a reference is kept, so the target canvas must outlive this one.
  explicit PathsBasicCanvas(ImageCanvas& target) : target_(target) {}
  // The pen position is tracked here, in penPos_, and the target has its own. It is moved to the
  // tracked point before each line, or the line would start wherever the target last stopped.
  void LineTo(int32_t x, int32_t y) override {
    Sync();
    target_.MoveTo(penPos_.X, penPos_.Y);
    target_.LineTo(x, y);
    penPos_ = {x, y};
  }
  void FillRect(const core::Rect& rect) override {
    Sync();
    target_.FillRect(rect);
  }
  void Rectangle(int32_t l, int32_t t, int32_t r, int32_t b) override {
    Sync();
    target_.Rectangle(l, t, r, b);
  }
  void RoundRect(int32_t l, int32_t t, int32_t r, int32_t b, int32_t rx, int32_t ry) override {
    Sync();
    target_.RoundRect(l, t, r, b, rx, ry);
  }
  void Ellipse(int32_t l, int32_t t, int32_t r, int32_t b) override {
    Sync();
    target_.Ellipse(l, t, r, b);
  }
  void Polygon(std::span<const core::Point> points) override {
    Sync();
    target_.Polygon(points);
  }
  void Polyline(std::span<const core::Point> points) override {
    Sync();
    target_.Polyline(points);
  }
  // Clip and path calls go straight through without Sync, as they use neither pen nor brush.
  void SaveClip() override { target_.SaveClip(); }
  void RestoreClip() override { target_.RestoreClip(); }
  void IntersectClipRect(const core::Rect& rect) override { target_.IntersectClipRect(rect); }
  void BeginPath() override { target_.BeginPath(); }
  void EndPath() override { target_.EndPath(); }
  void SelectClipPath() override { target_.SelectClipPath(); }
  // Text, inversion and masks draw nothing here, so a test that relied on them would see an
  // untouched canvas.
  void TextOut(int32_t, int32_t, core::StringView) override {}
  core::Size TextExtent(core::StringView) override { return {}; }
  void XorRect(const core::Rect&, uint32_t) override {}
  void PaintMask(const MaskBitmap&, int32_t, int32_t, uint32_t) override {}
  void StretchBitmap(const core::Rect& dest, const imaging::Bitmap& bitmap, RasterOp rop,
                     StretchMode mode) override {
    target_.StretchBitmap(dest, bitmap, rop, mode);
  }

 private:
  // This canvas and its target each have a pen and a brush. They are copied over before each
  // shape, since the target would otherwise draw with whatever it was given last.
  void Sync() {
    target_.SetPen(pen_);
    target_.SetBrush(brush_);
  }
  ImageCanvas& target_;
};

TEST(CanvasPathsTest, GenericFormsDrawThroughTheBasicCalls) {
  // The platform's colour value has red in its low byte, the reverse of the ARGB paints: kPathsRed
  // reads back as 0x0000FF and kPathsBlue as 0xFF0000. The untouched background is white,
  // 0xFFFFFF.
  constexpr uint32_t red = 0x0000FF;  // platform colour value
  ImageCanvas image(40, 40);
  PathsBasicCanvas canvas(image);
  CanvasPath triangle;
  triangle.MoveTo(0, 0);
  // The control points lie on the top edge, so the curve is really a straight line to (40, 0). The
  // figure stays a plain triangle while the curve still has to go through the generic form.
  triangle.CurveTo(20, 0, 40, 0, 40, 0);
  triangle.LineTo(0, 40);
  triangle.Close();
  canvas.FillPath(triangle, FillRule::EvenOdd, PathsSolid(kPathsRed));
  EXPECT_EQ(image.Pixel(5, 5), red);
  EXPECT_EQ(image.Pixel(35, 35), 0xFFFFFFu);

  ImageCanvas strokes(40, 40);
  PathsBasicCanvas stroker(strokes);
  CanvasPath line;
  line.MoveTo(0, 20.5);
  line.LineTo(40, 20.5);
  // A width of 3 around y 20.5 covers y 19 to 22, so row 20 is painted and row 25 stays white.
  stroker.StrokePath(line, {3, LineCap::Butt, LineJoin::Miter, 10, {}, 0}, PathsSolid(kPathsRed));
  EXPECT_EQ(strokes.Pixel(20, 20), red);
  EXPECT_EQ(strokes.Pixel(20, 25), 0xFFFFFFu);

  ImageCanvas clipped(40, 40);
  PathsBasicCanvas clipper(clipped);
  clipper.SaveClip();
  clipper.ClipPath(triangle, FillRule::EvenOdd);
  CanvasPath all;
  all.AddRectangle(0, 0, 40, 40);
  // The fill covers the whole canvas, so the white left at (35, 35) comes from the triangular clip
  // alone.
  clipper.FillPath(all, FillRule::NonZero, PathsSolid(kPathsBlue));
  clipper.RestoreClip();
  EXPECT_EQ(clipped.Pixel(5, 5), 0xFF0000u);
  EXPECT_EQ(clipped.Pixel(35, 35), 0xFFFFFFu);

  // An image by matrix is stretched over the box its corners span, mirrored with them.
  ImageCanvas images(40, 40);
  PathsBasicCanvas imager(images);
  imaging::Bitmap two(2, 1);
  two.SetPixel(0, 0, kPathsRed);
  two.SetPixel(1, 0, kPathsBlue);
  // The negative scale maps x to 40 - 40x: the bitmap's red left half lands on columns 20 to 40
  // and its blue right half on 0 to 20.
  imager.DrawImage(two, AffineMatrix{-40, 0, 0, 40, 40, 0}, ImageFilter::Nearest, 1);
  EXPECT_EQ(images.Pixel(5, 5), 0xFF0000u);
  EXPECT_EQ(images.Pixel(35, 5), red);
}

}  // namespace
}  // namespace qv::platform::graphics
