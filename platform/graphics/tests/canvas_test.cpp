// The image canvas's pixel rules and the recording canvas's records.
#include <gtest/gtest.h>

#include "platform/graphics/canvas_argb.h"
#include "platform/graphics/canvas_emf.h"
#include "platform/graphics/canvas_image.h"
#include "platform/graphics/color.h"

namespace qv::platform::graphics {
namespace {

constexpr uint32_t kCanvasTestRed = 0x0000FF;
constexpr uint32_t kCanvasTestWhite = 0xFFFFFF;

// The pixels of one row as a string: '#' for `ink`, '.' for anything else.
std::string CanvasRow(ImageCanvas& canvas, int32_t y, uint32_t ink, int32_t from, int32_t to) {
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
  canvas.FillRect({2, 2, 5, 4});
  EXPECT_EQ(CanvasRow(canvas, 2, kCanvasTestRed, 0, 7), "..###..");
  EXPECT_EQ(CanvasColumn(canvas, 3, kCanvasTestRed, 0, 6), "..##..");
  // A rectangle without a pen fills one pixel less; with a pen the outline is inside.
  ImageCanvas second(10, 10);
  second.GetBrush() = {kCanvasTestRed, BrushStyle::Solid};
  second.GetPen().Style = PenStyle::Clear;
  second.Rectangle(2, 2, 6, 6);
  EXPECT_EQ(CanvasRow(second, 3, kCanvasTestRed, 0, 8), "..###...");
  second.GetPen() = Pen{};
  second.GetBrush() = {kCanvasTestWhite, BrushStyle::Solid};
  second.Rectangle(0, 0, 4, 4);
  EXPECT_EQ(CanvasRow(second, 0, 0, 0, 6), "####..");
  EXPECT_EQ(CanvasRow(second, 1, 0, 0, 6), "#..#..");
  EXPECT_EQ(CanvasRow(second, 3, 0, 0, 6), "####..");
}

TEST(CanvasTest, HatchesFollowTheBackgroundMode) {
  ImageCanvas canvas(16, 16);
  canvas.Clear(kCanvasTestWhite);
  canvas.GetBrush() = {kCanvasTestRed, BrushStyle::Horizontal};
  canvas.SetBackgroundMode(BackgroundMode::Transparent);
  canvas.FillRect({0, 0, 16, 16});
  EXPECT_EQ(CanvasColumn(canvas, 5, kCanvasTestRed, 0, 16), "#.......#.......");
  EXPECT_EQ(canvas.Pixel(5, 1), kCanvasTestWhite);
  canvas.SetBackgroundMode(BackgroundMode::Opaque);
  canvas.SetBackgroundColor(0x00FF00);
  canvas.GetBrush().Style = BrushStyle::DiagCross;
  canvas.FillRect({0, 0, 8, 8});
  EXPECT_EQ(canvas.Pixel(3, 3), kCanvasTestRed);
  EXPECT_EQ(canvas.Pixel(3, 4), kCanvasTestRed);
  EXPECT_EQ(canvas.Pixel(3, 5), 0x00FF00u);
}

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
  canvas.FillRect({0, 15, 20, 16});
  EXPECT_EQ(canvas.Pixel(0, 15), kCanvasTestRed);

  ImageCanvas round(20, 20);
  round.GetBrush() = {kCanvasTestRed, BrushStyle::Solid};
  round.SaveClip();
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
  canvas.PaintMask(mask, 1, 2, kCanvasTestRed);
  EXPECT_EQ(CanvasRow(canvas, 2, kCanvasTestRed, 0, 6), ".#.#..");
  EXPECT_EQ(canvas.Pixel(2, 2), 0x00FF00u);
}

TEST(CanvasTest, TextHasAnExtentAndInk) {
  ImageCanvas canvas(80, 30);
  canvas.SetFont(fonts::FontDescription{u"Liberation Sans", 12}, 0);
  const core::Size extent = canvas.TextExtent(u"Wide");
  EXPECT_GT(extent.Width, 10);
  EXPECT_GT(extent.Height, 10);
  canvas.SetBackgroundMode(BackgroundMode::Transparent);
  canvas.TextOut(2, 2, u"Wide");
  int ink = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x) ink += canvas.Pixel(x, y) != kCanvasTestWhite;
  EXPECT_GT(ink, 20);
}

TEST(CanvasTest, SurfacesBeyondTheLimitAreRefused) {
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
      canvas.DrawImage(wide, AffineMatrix::Scaling(100, 10), ImageFilter::Nearest, 1);
    } else {
      Paint paint;
      paint.Kind = PaintKind::Texture;
      paint.Texture = &wide;
      paint.TextureMatrix = AffineMatrix::Scaling(100.0 / kWide, 5);
      canvas.FillShape(ShapeOutline::Rectangle, {0, 0, 100, 10}, 0, paint);
    }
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
  const EmfMetafile back = EmfMetafile::Read(emf.Write());
  std::vector<uint32_t> types;
  for (const EmfRecord& r : back.Records()) types.push_back(r.Type);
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
