// The image canvas's pixel rules and the recording canvas's records.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/graphics/canvas_argb.h"
#include "platform/graphics/canvas_emf.h"
#include "platform/graphics/canvas_image.h"
#include "platform/graphics/color.h"

namespace qv::platform::graphics {
namespace {

// Draws small shapes on in-memory canvases and reads single pixels back, so the expected results
// are exact strings and colours, not stored pictures. CanvasRow and CanvasColumn turn a run of
// pixels into text, which makes a shift of one pixel visible in the failure message. Colours given
// to and read from ImageCanvas hold red in the low byte, while ArgbImageCanvas pixels hold alpha
// in the top byte and red below it. The last test has no pixels to read: it records calls as a
// metafile, writes and rereads the bytes, and looks at the record types.
constexpr uint32_t kCanvasTestRed = 0x0000FF;
constexpr uint32_t kCanvasTestWhite = 0xFFFFFF;

// The pixels of one row as a string: '#' for `ink`, '.' for anything else.
std::string CanvasRow(ImageCanvas& canvas, int32_t y, uint32_t ink, int32_t from, int32_t to) {
  // The range is half open, so the string has to - from characters and column x stands at index x
  // - from.
  std::string row;
  for (int32_t x = from; x < to; ++x) row += canvas.Pixel(x, y) == ink ? '#' : '.';
  return row;
}

std::string CanvasColumn(ImageCanvas& canvas, int32_t x, uint32_t ink, int32_t from, int32_t to) {
  std::string col;
  for (int32_t y = from; y < to; ++y) col += canvas.Pixel(x, y) == ink ? '#' : '.';
  return col;
}

TEST(CanvasTest, FillsLeaveOutTheRightAndBottomEdges) {
  ImageCanvas canvas(10, 10);
  canvas.GetBrush() = {kCanvasTestRed, BrushStyle::Solid};
  // Right and bottom are exclusive: {2, 2, 5, 4} covers columns 2 to 4 and rows 2 to 3, which is
  // three marks across and two down.
  canvas.FillRect({2, 2, 5, 4});
  EXPECT_EQ(CanvasRow(canvas, 2, kCanvasTestRed, 0, 7), "..###..");
  EXPECT_EQ(CanvasColumn(canvas, 3, kCanvasTestRed, 0, 6), "..##..");
  // A rectangle without a pen fills one pixel less; with a pen the outline is inside.
  ImageCanvas second(10, 10);
  second.GetBrush() = {kCanvasTestRed, BrushStyle::Solid};
  // With a clear pen the 2..6 rectangle covers columns 2 to 4. Column 5, where the right outline
  // would run, stays unpainted.
  second.GetPen().Style = PenStyle::Clear;
  second.Rectangle(2, 2, 6, 6);
  EXPECT_EQ(CanvasRow(second, 3, kCanvasTestRed, 0, 8), "..###...");
  // A fresh Pen brings back the black outline. For 0..4 it lies on columns and rows 0 and 3, so
  // row 1 shows ink at its two ends and the white brush between them.
  second.GetPen() = Pen{};
  second.GetBrush() = {kCanvasTestWhite, BrushStyle::Solid};
  second.Rectangle(0, 0, 4, 4);
  EXPECT_EQ(CanvasRow(second, 0, 0, 0, 6), "####..");
  EXPECT_EQ(CanvasRow(second, 1, 0, 0, 6), "#..#..");
  EXPECT_EQ(CanvasRow(second, 3, 0, 0, 6), "####..");
}

// Rectangles filled as boxes of pixels give the pixels of the general fill: the same
// shape with a point added midway along one side, which goes through Cairo's rasteriser.
TEST(CanvasTest, BoxFillsGiveThePixelsOfTheGeneralFill) {
  struct Box {
    double X0, Y0, X1, Y1;
  };
  // Whole, half and fractional edges (on either side of 1/512 of a pixel, at Cairo's
  // rounding), reversed corners, empty and thin boxes, and boxes reaching beyond the
  // surface.
  const Box boxes[] = {
      {2, 3, 9, 7},           {9, 7, 2, 3},          {2.5, 3.5, 9.5, 7.5},
      {2.49, 3.51, 9.2, 7.8}, {0.3, 0.7, 1.6, 1.4},  {3.5019, 2.502, 8.498, 6.4980},
      {4, 4, 4, 9},           {4, 4, 4.6, 9},        {-5.5, -3.25, 30.75, 2.5},
      {5.1, 1, 5.4, 12},      {13.75, 10.5, 20, 14}, {-5e6, 2, 5e6, 3},
  };
  // The clips each box is drawn under: none, a box, a box nested in another, a path.
  enum class ClipKind { None, Box, Nested, Path, Group };
  // Group sets no clip at all. It draws the box inside BeginGroup and EndGroup, so the two fills
  // are also compared when they go through a group.
  const ClipKind kinds[] = {ClipKind::None, ClipKind::Box, ClipKind::Nested, ClipKind::Path,
                            ClipKind::Group};
  auto clipFor = [](Canvas& c, ClipKind kind) {
    c.SaveClip();
    if (kind == ClipKind::Box || kind == ClipKind::Nested) c.IntersectClipRect({1, 2, 12, 9});
    if (kind == ClipKind::Nested) {
      // The inner clip is dropped again before anything is drawn. What remains is {1, 2, 12, 9}
      // cut by {3, 1, 11, 8}, that is {3, 2, 11, 8}; if RestoreClip left the inner box behind, the
      // area would start at column 6.
      c.SaveClip();
      c.IntersectClipRect({6, 0, 20, 20});
      c.RestoreClip();
      c.IntersectClipRect({3, 1, 11, 8});
    }
    if (kind == ClipKind::Path) {
      CanvasPath round;
      round.MoveTo(0, 0);
      round.LineTo(14, 2);
      round.LineTo(6, 12);
      round.Close();
      c.ClipPath(round, FillRule::EvenOdd);
    }
    if (kind == ClipKind::Group) c.BeginGroup();
  };
  auto unclip = [](Canvas& c, ClipKind kind) {
    // Undoes clipFor in reverse order: the group was opened after SaveClip, so it has to end
    // before the clip is restored.
    if (kind == ClipKind::Group) c.EndGroup({});
    c.RestoreClip();
  };
  // Each way of drawing a box: the rectangle itself, or with the extra point.
  auto polygon = [](Canvas& c, const Box& b, bool general) {
    // Polygon takes whole points, so the fractional boxes are floored. Floor and a plain cast
    // differ below zero: -5.5 becomes -6, not -5. Box {4, 4, 4.6, 9} becomes an empty one from 4
    // to 4.
    const int32_t x0 = int32_t(std::floor(b.X0)), y0 = int32_t(std::floor(b.Y0));
    const int32_t x1 = int32_t(std::floor(b.X1)), y1 = int32_t(std::floor(b.Y1));
    std::vector<core::Point> points{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    // The extra point lies on the top edge and leaves the outline unchanged, but the shape now has
    // five corners and no longer looks like a box. Halving the difference keeps the midpoint
    // between the corners for reversed boxes too: from 9 to 2 it gives 9 + (-7) / 2 = 6.
    if (general) points.insert(points.begin() + 1, core::Point{x0 + (x1 - x0) / 2, y0});
    c.Polygon(points);
  };
  auto path = [](Canvas& c, const Box& b, bool general) {
    CanvasPath p;
    p.MoveTo(b.X0, b.Y0);
    // Here the corners keep their fractions, so partly covered edge pixels are compared as well.
    // The midpoint shares Y0 with both neighbours, which keeps the side straight.
    if (general) p.LineTo((b.X0 + b.X1) / 2, b.Y0);
    p.LineTo(b.X1, b.Y0);
    p.LineTo(b.X1, b.Y1);
    p.LineTo(b.X0, b.Y1);
    p.Close();
    Paint paint;
    // The paint carries its own opaque colour, so the brush set in the loop below has no part in
    // the path draws.
    paint.Argb = 0xFF2080C0;
    c.FillPath(p, FillRule::NonZero, paint);
  };
  // Scaled and moved, so that whole user units land on fractional pixels.
  auto scaledPath = [&](Canvas& c, const Box& b, bool general) {
    // The transform is saved and restored around the draw, so that the unclip call that follows
    // runs under the same matrix as clipFor did.
    c.SaveState();
    c.Transform(AffineMatrix::Translation(0.25, -0.5).After(AffineMatrix::Scaling(1.3, 0.7)));
    path(c, b, general);
    c.RestoreState();
  };
  auto rect = [](Canvas& c, const Box& b, bool general) {
    const core::Rect r{int32_t(std::floor(b.X0)), int32_t(std::floor(b.Y0)),
                       int32_t(std::floor(b.X1)), int32_t(std::floor(b.Y1))};
    if (general) {  // the same pixels as a box of the path calls
      std::vector<core::Point> points{{r.Left, r.Top},
                                      {r.Left + (r.Right - r.Left) / 2, r.Top},
                                      {r.Right, r.Top},
                                      {r.Right, r.Bottom},
                                      {r.Left, r.Bottom}};
      // Empty and reversed rectangles draw nothing on the general side, which makes the test
      // demand that FillRect also leaves the canvas alone for them, for example for {9, 7, 2, 3}.
      // The polygon call would fill such a reversed box.
      if (r.Right > r.Left && r.Bottom > r.Top) c.Polygon(points);
    } else {
      c.FillRect(r);
    }
  };
  using Draw = std::function<void(Canvas&, const Box&, bool)>;
  const std::pair<const char*, Draw> draws[] = {
      {"polygon", polygon}, {"path", path}, {"scaled path", scaledPath}, {"rect", rect}};
  for (const auto& [name, draw] : draws)
    for (ClipKind kind : kinds)
      for (size_t i = 0; i < std::size(boxes); ++i) {
        // Names the drawing way, the box index and the clip number. With 4 ways, 5 clips and 12
        // boxes a bare mismatch of bitmaps would not tell which of the 240 combinations failed.
        const std::string what =
            std::string(name) + " box " + std::to_string(i) + " clip " + std::to_string(int(kind));
        ImageCanvas fast(16, 12), general(16, 12);
        // The second pair starts from half-transparent white, so the comparison covers the
        // resulting alpha as well as the colour.
        ArgbImageCanvas fastArgb(16, 12, 0x80FFFFFF), generalArgb(16, 12, 0x80FFFFFF);
        for (Canvas* c : {static_cast<Canvas*>(&fast), static_cast<Canvas*>(&general),
                          static_cast<Canvas*>(&fastArgb), static_cast<Canvas*>(&generalArgb)}) {
          // Without a pen the polygon calls leave only their fill. An outline would cover the edge
          // pixels this test is about.
          c->GetPen().Style = PenStyle::Clear;
          c->GetBrush() = {0x3366CC, BrushStyle::Solid};
          clipFor(*c, kind);
          // The last argument picks the variant: the two general canvases get the extra point, the
          // two fast ones the plain box. Everything else about the four canvases is the same, so a
          // difference can come only from the fill.
          draw(*c, boxes[i], c == &general || c == &generalArgb);
          unclip(*c, kind);
        }
        EXPECT_EQ(fast.ToBitmap(), general.ToBitmap()) << what;
        EXPECT_EQ(fastArgb.ToBitmap(), generalArgb.ToBitmap()) << what;
      }
}

TEST(CanvasTest, HatchesFollowTheBackgroundMode) {
  ImageCanvas canvas(16, 16);
  canvas.Clear(kCanvasTestWhite);
  canvas.GetBrush() = {kCanvasTestRed, BrushStyle::Horizontal};
  canvas.SetBackgroundMode(BackgroundMode::Transparent);
  canvas.FillRect({0, 0, 16, 16});
  // The hatch repeats after 8 pixels, with its line on the first row of the tile: rows 0 and 8 are
  // red. In transparent mode the rows between keep the white laid down by Clear.
  EXPECT_EQ(CanvasColumn(canvas, 5, kCanvasTestRed, 0, 16), "#.......#.......");
  EXPECT_EQ(canvas.Pixel(5, 1), kCanvasTestWhite);
  canvas.SetBackgroundMode(BackgroundMode::Opaque);
  canvas.SetBackgroundColor(0x00FF00);
  // Only the style changes, so the lines stay red while the gaps now take the green background. In
  // the 8 by 8 tile (3, 3) is on the diagonal x = y, (3, 4) on the other one where x + y = 7, and
  // (3, 5) on neither.
  canvas.GetBrush().Style = BrushStyle::DiagCross;
  canvas.FillRect({0, 0, 8, 8});
  EXPECT_EQ(canvas.Pixel(3, 3), kCanvasTestRed);
  EXPECT_EQ(canvas.Pixel(3, 4), kCanvasTestRed);
  EXPECT_EQ(canvas.Pixel(3, 5), 0x00FF00u);
}

// Checks which pixels a horizontal line covers for several pens, one row per case. The row is not
// the line's own y for wide pens: width 3 around y = 5 spans rows 4 to 6, so the cases look at an
// outer row. Square caps add half the width at both ends, so the line from 2 to 8 covers columns 1
// to 9 at width 3 and 1 to 8 at width 2. The dash {2, 2} gives two pixels on and two off.
TEST(CanvasTest, LinesByPenKind) {
  struct Case {
    const char* Name;
    Pen P;
    core::Point From, To;
    int32_t Row;
    const char* Expected;  // columns 0..11 of `Row`
  } cases[] = {
      {"cosmetic leaves out the last point", Pen{}, {2, 5}, {8, 5}, 5, "..######...."},
      {"backwards too", Pen{}, {8, 5}, {2, 5}, 5, "...######..."},
      {"flat width 3",
       Pen{0, 3, PenStyle::Solid, true, PenEndCap::Flat, {}},
       {2, 5},
       {8, 5},
       4,
       "..######...."},
      {"square width 3",
       Pen{0, 3, PenStyle::Solid, true, PenEndCap::Square, {}},
       {2, 5},
       {8, 5},
       6,
       ".#########.."},
      {"square width 2 starts one early",
       Pen{0, 2, PenStyle::Solid, true, PenEndCap::Square, {}},
       {2, 5},
       {8, 5},
       4,
       ".########..."},
      {"user dash flat",
       Pen{0, 1, PenStyle::Solid, true, PenEndCap::Flat, {2, 2}},
       {0, 5},
       {12, 5},
       5,
       "##..##..##.."},
  };
  for (const Case& c : cases) {
    ImageCanvas canvas(12, 12);
    canvas.SetPen(c.P);
    canvas.Line(c.From.X, c.From.Y, c.To.X, c.To.Y);
    EXPECT_EQ(CanvasRow(canvas, c.Row, 0, 0, 12), c.Expected) << c.Name;
  }
  // A dotted cosmetic pen paints its gaps in the background colour when opaque.
  ImageCanvas dotted(12, 2);
  // No background mode is set here, so the check also depends on opaque being the default. Dots
  // and gaps are 3 pixels long; looking for both inks proves that the gaps were painted and not
  // just skipped.
  dotted.GetPen().Style = PenStyle::Dot;
  dotted.SetBackgroundColor(kCanvasTestRed);
  dotted.Line(0, 0, 12, 0);
  EXPECT_EQ(CanvasRow(dotted, 0, 0, 0, 12), "###...###...");
  EXPECT_EQ(CanvasRow(dotted, 0, kCanvasTestRed, 0, 12), "...###...###");
}

TEST(CanvasTest, ClipsNestAndPathsClip) {
  ImageCanvas canvas(20, 20);
  canvas.GetBrush() = {kCanvasTestRed, BrushStyle::Solid};
  canvas.SaveClip();
  canvas.IntersectClipRect({5, 5, 10, 10});
  canvas.FillRect({0, 0, 20, 20});
  canvas.RestoreClip();
  EXPECT_EQ(CanvasRow(canvas, 7, kCanvasTestRed, 0, 12), ".....#####..");
  // Row 16 is outside the rectangle and column 0 is outside the old clip, so ink at (0, 15) shows
  // that RestoreClip really lifted it.
  canvas.FillRect({0, 15, 20, 16});
  EXPECT_EQ(canvas.Pixel(0, 15), kCanvasTestRed);

  ImageCanvas round(20, 20);
  round.GetBrush() = {kCanvasTestRed, BrushStyle::Solid};
  round.SaveClip();
  // Between BeginPath and EndPath the ellipse is collected as an outline, and SelectClipPath then
  // makes it the clip. The order matters, since the fill has to come after the clip is in place.
  // The corner (0, 0) lies outside the circle and stays white, while (10, 0) at its top is
  // painted.
  round.BeginPath();
  round.Ellipse(0, 0, 20, 20);
  round.EndPath();
  round.SelectClipPath();
  round.FillRect({0, 0, 20, 20});
  round.RestoreClip();
  EXPECT_EQ(round.Pixel(0, 0), kCanvasTestWhite);
  EXPECT_EQ(round.Pixel(10, 10), kCanvasTestRed);
  EXPECT_EQ(round.Pixel(10, 0), kCanvasTestRed);
}

TEST(CanvasTest, RasterOperationsTouchOnlyTheirPixels) {
  ImageCanvas canvas(8, 8);
  // Inverting white gives 0, and the same call again brings white back, because x ^ m ^ m = x.
  canvas.XorRect({0, 0, 4, 4}, 0xFFFFFF);
  EXPECT_EQ(canvas.Pixel(1, 1), 0u);
  EXPECT_EQ(canvas.Pixel(5, 5), kCanvasTestWhite);
  canvas.XorRect({0, 0, 4, 4}, 0xFFFFFF);
  EXPECT_EQ(canvas.Pixel(1, 1), kCanvasTestWhite);
  MaskBitmap mask(4, 1);
  mask.Set(0, 0);
  mask.Set(2, 0);
  canvas.GetBrush().Color = 0x00FF00;
  canvas.FillRect({0, 2, 8, 3});
  // Mask bits 0 and 2 placed at x = 1 land on columns 1 and 3. Column 2 belongs to an unset bit
  // and must keep the green that was filled first.
  canvas.PaintMask(mask, 1, 2, kCanvasTestRed);
  EXPECT_EQ(CanvasRow(canvas, 2, kCanvasTestRed, 0, 6), ".#.#..");
  EXPECT_EQ(canvas.Pixel(2, 2), 0x00FF00u);
}

TEST(CanvasTest, TextHasAnExtentAndInk) {
  ImageCanvas canvas(80, 30);
  canvas.SetFont(fonts::FontDescription{u"Liberation Sans", 12}, 0);
  const core::Size extent = canvas.TextExtent(u"Wide");
  // The bounds are loose on purpose of the check: glyph sizes and smoothed edges depend on the
  // font rasteriser, so exact numbers would not hold everywhere.
  EXPECT_GT(extent.Width, 10);
  EXPECT_GT(extent.Height, 10);
  // In transparent mode the text's background is not filled, so the pixels counted below as not
  // white come from the glyphs.
  canvas.SetBackgroundMode(BackgroundMode::Transparent);
  canvas.TextOut(2, 2, u"Wide");
  int ink = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x) ink += canvas.Pixel(x, y) != kCanvasTestWhite;
  EXPECT_GT(ink, 20);
}

TEST(CanvasTest, SurfacesBeyondTheLimitAreRefused) {
  // The three sizes fail in different ways: one very long side, 400 million pixels in total, and a
  // negative width. The exception comes from the constructor, so no canvas exists afterwards.
  EXPECT_THROW(ImageCanvas(40000, 10), GraphicsException);
  EXPECT_THROW(ImageCanvas(20000, 20000), GraphicsException);
  EXPECT_THROW(ImageCanvas(-1, 10), GraphicsException);
}

TEST(CanvasTest, ImagesWiderThanASurfaceAreSampledDown) {
  // 40,000 pixels a row, past the widest image surface: red on the left, blue on the right.
  constexpr int32_t kWide = 40000;
  imaging::Bitmap wide(kWide, 2, imaging::MakeArgb(255, 0, 0));
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = kWide / 2; x < kWide; ++x) wide.SetPixel(x, y, imaging::MakeArgb(0, 0, 255));
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    ArgbImageCanvas canvas(100, 10, 0xFFFFFFFF);
    if (pass == 0) {
      canvas.DrawImage(core::RectF{0, 0, 100, 10}, wide, core::Rect{0, 0, kWide, 2});
    } else if (pass == 1) {
      // The matrix maps the unit square, not source pixels, onto the canvas: scaling by 100 and 10
      // stretches the whole picture over 100 by 10. The texture matrix in the last pass works from
      // source pixels instead, so it uses 100 / 40000 across and 10 / 2 = 5 down.
      canvas.DrawImage(wide, AffineMatrix::Scaling(100, 10), ImageFilter::Nearest, 1);
    } else {
      Paint paint;
      paint.Kind = PaintKind::Texture;
      paint.Texture = &wide;
      paint.TextureMatrix = AffineMatrix::Scaling(100.0 / kWide, 5);
      canvas.FillShape(ShapeOutline::Rectangle, {0, 0, 100, 10}, 0, paint);
    }
    // Column 25 samples around source column 10,000 and column 75 around 30,000, well to either
    // side of the colour change at 20,000, so the choice of filter does not matter.
    EXPECT_EQ(canvas.Pixel(25, 5), 0xFFFF0000u);
    EXPECT_EQ(canvas.Pixel(75, 5), 0xFF0000FFu);
  }
}

TEST(CanvasTest, RecordingGivesARereadableMetafile) {
  EmfCanvas canvas(100, 50, u"TRPSHAPEVIEW");
  canvas.GetBrush() = {kCanvasTestRed, BrushStyle::Cross};
  canvas.Rectangle(0, 0, 10, 10);
  canvas.GetPen() = Pen{0x00FF00, 3, PenStyle::Solid, true, PenEndCap::Round, {0, 6}};
  canvas.Line(0, 20, 90, 20);
  const core::Point tri[] = {{0, 0}, {50, 40}, {0, 40}};
  canvas.Polygon(tri);
  canvas.SaveClip();
  canvas.IntersectClipRect({0, 0, 50, 50});
  canvas.RestoreClip();
  canvas.TextOut(1, 1, u"ab");
  const EmfMetafile emf = canvas.Finish();
  // Checks go through the written bytes and not the recorder's own state, so a record that is
  // written wrongly shows up on reading.
  const EmfMetafile back = EmfMetafile::Read(emf.Write());
  std::vector<uint32_t> types;
  for (const EmfRecord& r : back.Records()) types.push_back(r.Type);
  // Tests for presence alone; the order and the number of records are left open. Finding
  // kRestoreDc shows that the SaveClip and RestoreClip pair is recorded as a saved and restored
  // device context.
  auto has = [&](uint32_t t) { return std::find(types.begin(), types.end(), t) != types.end(); };
  EXPECT_TRUE(has(emf::kCreateBrushIndirect));
  EXPECT_TRUE(has(emf::kExtCreatePen));
  EXPECT_TRUE(has(emf::kRectangle));
  EXPECT_TRUE(has(emf::kLineTo));
  EXPECT_TRUE(has(emf::kPolygon16));
  EXPECT_TRUE(has(emf::kRestoreDc));
  EXPECT_TRUE(has(84u));  // EMR_EXTTEXTOUTW
  EXPECT_EQ(back.FrameSizeInPixels(), (SizeL{100, 50}));
}

}  // namespace
}  // namespace qv::platform::graphics
