// Playing recorded metafiles back onto image surfaces, and the bitmap operations the
// picture drawing relies on (raster operations, masked drawing, alpha blending).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>

#include "platform/graphics/canvas_bitmap.h"
#include "platform/graphics/canvas_emf.h"
#include "platform/graphics/canvas_image.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_play.h"
#include "platform/graphics/tests/metafile_scenes.h"
#include "platform/imaging/bitmap.h"

namespace qv::platform::graphics {
namespace {

using imaging::MakeArgb;

// Counts the pixels where two surfaces differ.
int PlayTestDiff(ImageCanvas& a, ImageCanvas& b) {
  // Only a's size bounds the loops, so b must be at least as large. Each comparison is a bool that
  // adds 0 or 1 to the sum.
  int diff = 0;
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x) diff += a.Pixel(x, y) != b.Pixel(x, y);
  return diff;
}

// (0, 0) has an even sum and is green, (1, 0) is blue. MakeArgb takes red, green, blue, while
// canvas colours hold blue in the high byte, so this blue reads back from a canvas as 0xFF0000.
imaging::Bitmap PlayTestChecker() {
  imaging::Bitmap b(4, 4);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x)
      b.SetPixel(x, y, (x + y) % 2 ? MakeArgb(0, 0, 255) : MakeArgb(0, 255, 0));
  return b;
}

// Takes the base Canvas so that the same calls can drive an image surface and a recorder. Pen and
// brush carry over between calls: the ellipse still uses the green pen, and the polygon uses the
// yellow brush and the wide purple pen. Everything has to fit the 72 x 60 surfaces of the caller.
void PlayTestScene(Canvas& c) {
  c.GetBrush() = {0x0000FF, BrushStyle::Solid};
  c.FillRect({2, 2, 30, 12});
  c.GetPen() = Pen{0x00FF00, 1};
  c.GetBrush() = {0xFF0000, BrushStyle::Cross};
  c.Rectangle(35, 2, 60, 20);
  c.GetBrush() = {0x00FFFF, BrushStyle::Solid};
  c.Ellipse(2, 20, 30, 40);
  c.GetPen() = Pen{0x800080, 3, PenStyle::Solid, true, PenEndCap::Flat};
  c.Line(5, 45, 55, 45);
  const core::Point tri[] = {{40, 25}, {60, 40}, {40, 40}};
  c.Polygon(tri);
  // The clip cuts the 60-pixel-wide grey fill to x below 10. Without the restore, the XOR box at x
  // 20 and the bitmap at x 62 would be clipped away too.
  c.SaveClip();
  c.IntersectClipRect({0, 0, 10, 60});
  c.GetBrush() = {0x808080, BrushStyle::Solid};
  c.FillRect({0, 50, 60, 58});
  c.RestoreClip();
  c.XorRect({20, 48, 40, 56}, 0xFFFFFF);
  c.StretchBitmap({62, 2, 70, 10}, PlayTestChecker());
}

TEST(MetafilePlayTest, ARecordingPlaysBackPixelForPixel) {
  ImageCanvas direct(72, 60);
  PlayTestScene(direct);
  EmfCanvas recorder(72, 60, u"scene");
  PlayTestScene(recorder);
  // Going through Write and Read tests the serialised bytes as well as the records in memory.
  const EmfMetafile emf = EmfMetafile::Read(recorder.Finish().Write());
  // The destination equals the recorded frame, so one unit stays one pixel; the exact comparison
  // depends on that.
  ImageCanvas played(72, 60);
  PlayEmf(played, emf, {0, 0, 72, 60});
  EXPECT_EQ(PlayTestDiff(direct, played), 0);
}

// A text record whose string offset lies outside the record is skipped like any record that
// does not read: nothing is drawn and nothing past the record is read.
TEST(MetafilePlayTest, TextOutsideItsRecordIsRefused) {
  // Offsets count from the start of the record. The first two lie far past its end; 4 lies inside
  // it, but in the 8-byte type and size header, ahead of any text.
  for (const uint32_t offset : {0xFFFFFFF0u, 0x10000u, 4u}) {
    EmfCanvas recorder(20, 20, u"text");
    recorder.TextOut(2, 2, u"A");
    EmfMetafile emf = recorder.Finish();
    bool patched = false;
    for (EmfRecord& rec : emf.Records()) {
      if (rec.Type != emf::kExtTextOutW) continue;
      ASSERT_GE(rec.Params.size(), 44u);
      // Params leaves out the 8-byte header. Bounds (16), mode (4), two scales (8), reference
      // point (8) and character count (4) come first, so the string offset is at bytes 40 to 43,
      // low byte first: 0x10000 becomes 00 00 01 00.
      for (int i = 0; i < 4; ++i) rec.Params[40 + i] = uint8_t(offset >> (8 * i));
      patched = true;
    }
    // If no text record had been patched, the comparison with a blank surface would say nothing
    // about the offset.
    ASSERT_TRUE(patched);
    ImageCanvas played(20, 20), blank(20, 20);
    PlayEmf(played, emf, {0, 0, 20, 20});
    EXPECT_EQ(PlayTestDiff(played, blank), 0) << offset;
  }
}

// The canvas's text rotation is recorded as the font's escapement and orientation and
// played back, so rotated text lands where direct drawing puts it, turned.
TEST(MetafilePlayTest, RotatedTextPlaysBackRotated) {
  // Tenths of a degree, so 900 is a quarter turn.
  for (const int32_t tenths : {900, 1800, 2700}) {
    auto scene = [](Canvas& canvas, int32_t rotation) {
      canvas.SetFont(fonts::FontDescription{u"DejaVu Sans", 12}, 0);
      canvas.SetBackgroundMode(BackgroundMode::Transparent);
      canvas.SetTextRotation(rotation);
      canvas.ExtTextOut(30, 30, 0, {}, u"Ab", {});
      // Going back to 0 is recorded as well, which is why the played canvas must end with a
      // rotation of 0.
      canvas.SetTextRotation(0);
    };
    ImageCanvas direct(60, 60), unturned(60, 60);
    scene(direct, tenths);
    scene(unturned, 0);
    EmfCanvas recorder(60, 60, u"text");
    scene(recorder, tenths);
    ImageCanvas played(60, 60);
    PlayEmf(played, EmfMetafile::Read(recorder.Finish().Write()), {0, 0, 60, 60});
    // The number of pixels that turning changes is the yardstick. It must exceed 40 to mean
    // anything, and playback may miss by less than a quarter of it: with 200 changed pixels, at
    // most 49 may differ. A player that ignored the rotation would differ by about the whole
    // amount and fail.
    const int turned = PlayTestDiff(direct, unturned);
    EXPECT_GT(turned, 40) << tenths;
    EXPECT_LT(PlayTestDiff(direct, played), turned / 4) << tenths;
    EXPECT_EQ(played.TextRotation(), 0);
  }
}

TEST(MetafilePlayTest, TheFrameIsMappedOntoTheDestination) {
  EmfCanvas recorder(10, 10, u"");
  recorder.GetBrush() = {0, BrushStyle::Solid};
  recorder.GetPen() = Pen{0, 1};
  recorder.Rectangle(0, 0, 5, 5);  // pixels 0 to 4
  const Metafile picture(recorder.Finish());
  struct Case {
    core::Rect Dest;
    core::Point Black, White;
  };
  // Black covers source pixels 0 to 4, so each pair sits on either side of the scaled edge. At
  // twice the size it ends at pixel 9. Mirrored, x runs from 20 down to 10, so pixel 19 is black
  // and 9 is white. Stretched unevenly, x grows four times (0 to 19) while y stays at 0 to 4.
  const Case cases[] = {
      {{0, 0, 20, 20}, {9, 9}, {10, 10}},    // twice the size
      {{10, 10, 30, 30}, {19, 19}, {9, 9}},  // moved
      {{20, 0, 0, 20}, {19, 0}, {9, 0}},     // mirrored
      {{0, 0, 40, 10}, {19, 4}, {20, 4}},    // stretched unevenly
  };
  for (const Case& c : cases) {
    ImageCanvas canvas(40, 40);
    PlayMetafile(canvas, picture, c.Dest);
    EXPECT_EQ(canvas.Pixel(c.Black.X, c.Black.Y), 0u) << c.Dest.Left << "," << c.Dest.Right;
    EXPECT_EQ(canvas.Pixel(c.White.X, c.White.Y), 0xFFFFFFu) << c.Dest.Left;
  }
}

TEST(MetafilePlayTest, MappingModesAndSavedStates) {
  EmfMetafile emf = EmfMetafile::CreateWithPixelFrame(100, 100);
  // Builds only the parameters of a record; the type is passed separately to AddRecord.
  auto add = [&](uint32_t type, std::function<void(ByteWriter&)> fill) {
    std::vector<uint8_t> p;
    ByteWriter w(p);
    fill(w);
    emf.AddRecord(type, std::move(p));
  };
  // Mode 8 is the anisotropic mapping, which lets the two extents set the scale: 1000 logical
  // units over 100 pixels makes 10 units a pixel.
  add(emf::kSetMapMode, [](ByteWriter& w) { w.I32(8); });
  add(emf::kSetWindowExtEx, [](ByteWriter& w) { w.Size32({1000, 1000}); });
  add(emf::kSetViewportExtEx, [](ByteWriter& w) { w.Size32({100, 100}); });
  // The saved state holds the origin, brush and pen that the next records change; the restore with
  // -1 returns to this most recent save.
  add(emf::kSaveDc, [](ByteWriter&) {});
  add(emf::kSetWindowOrgEx, [](ByteWriter& w) { w.Point32({-500, 0}); });  // 50 pixels right
  add(emf::kSelectObject, [](ByteWriter& w) { w.U32(emf::kStockObjectFlag | 4); });  // black
  add(emf::kSelectObject, [](ByteWriter& w) { w.U32(emf::kStockObjectFlag | 8); });  // no pen
  // With the origin at -500, logical 0 lands on (0 + 500) / 10 = pixel 50, so the box spans about
  // pixels 50 to 70.
  add(emf::kRectangle, [](ByteWriter& w) { w.Rect32({0, 0, 201, 201}); });
  add(emf::kRestoreDc, [](ByteWriter& w) { w.I32(-1); });
  add(emf::kRectangle, [](ByteWriter& w) { w.Rect32({0, 0, 101, 101}); });  // black pen, white
  // A bitmap whose bits lie outside its record is skipped; the rest still plays.
  add(emf::kStretchDiBits, [](ByteWriter& w) {
    for (int i = 0; i < 4; ++i) w.I32(0);
    for (int i = 0; i < 6; ++i) w.I32(1);
    w.U32(80);
    w.U32(40);
    // The fields fill 72 bytes, 80 with the header, so an offset of 5000 is far beyond the end.
    w.U32(5000);
    w.U32(4);
    w.U32(0);
    w.U32(0x00CC0020);
    w.I32(10);
    w.I32(10);
  });
  // Logical 600 to 800 is pixels 60 to 80, so the outline passes through (70, 60), straight above
  // the centre.
  add(emf::kEllipse, [](ByteWriter& w) { w.Rect32({600, 600, 800, 800}); });
  const EmfMetafile back = EmfMetafile::Read(emf.Write());
  ImageCanvas canvas(100, 100);
  PlayEmf(canvas, back, {0, 0, 100, 100});
  EXPECT_EQ(canvas.Pixel(55, 5), 0u);         // the moved black box
  EXPECT_EQ(canvas.Pixel(45, 5), 0xFFFFFFu);  // left of it
  EXPECT_EQ(canvas.Pixel(0, 5), 0u);          // the outline after the restored origin
  EXPECT_EQ(canvas.Pixel(5, 5), 0xFFFFFFu);
  EXPECT_EQ(canvas.Pixel(70, 60), 0u);  // the ellipse's left edge
}

TEST(MetafilePlayTest, MaskedDrawingKeepsTheSurfaceWhereTheMaskIsWhite) {
  imaging::Bitmap picture(4, 2, MakeArgb(0, 0, 255));
  imaging::Bitmap mask(4, 2, MakeArgb(255, 255, 255));
  for (int32_t y = 0; y < 2; ++y)
    for (int32_t x = 0; x < 2; ++x) mask.SetPixel(x, y, MakeArgb(0, 0, 0));
  // The 4 x 2 picture is doubled to 8 x 4, so (1, 1) comes from the black half of the mask and (6,
  // 1) from the white half.
  auto check = [](ImageCanvas& c, const char* how) {
    EXPECT_EQ(c.Pixel(1, 1), 0xFF0000u) << how;  // the picture (blue)
    EXPECT_EQ(c.Pixel(6, 1), 0x0000FFu) << how;  // the red surface
  };
  ImageCanvas direct(8, 4);
  direct.Clear(0x0000FF);
  DrawMaskedBitmap(direct, {0, 0, 8, 4}, picture, mask);
  check(direct, "image surface");
  ImageCanvas generic(8, 4);
  generic.Clear(0x0000FF);
  // The Canvas:: qualifier calls the base class version rather than an override. XOR, AND, XOR
  // does the masking: red 0x0000FF ^ blue 0xFF0000 gives 0xFF00FF. Where the mask is black the AND
  // leaves 0 and the last XOR yields the picture; where it is white the second XOR cancels the
  // first and red returns.
  generic.Canvas::StretchBitmap({0, 0, 8, 4}, picture, RasterOp::SrcInvert);
  generic.Canvas::StretchBitmap({0, 0, 8, 4}, mask, RasterOp::SrcAnd, StretchMode::BlackOnWhite);
  generic.Canvas::StretchBitmap({0, 0, 8, 4}, picture, RasterOp::SrcInvert);
  check(generic, "generic canvas");
  EmfCanvas recorder(8, 4, u"");
  DrawMaskedBitmap(recorder, {0, 0, 8, 4}, picture, mask);
  ImageCanvas played(8, 4);
  played.Clear(0x0000FF);
  PlayEmf(played, recorder.Finish(), {0, 0, 8, 4});
  check(played, "played metafile");
}

TEST(MetafilePlayTest, AlphaBlendingAndItsMaskStandIn) {
  imaging::Bitmap pm(2, 1);
  pm.SetPixel(0, 0, MakeArgb(0, 0, 128, 128));  // half-opaque blue, premultiplied
  pm.SetPixel(1, 0, MakeArgb(0, 0, 0, 0));      // transparent
  ImageCanvas canvas(2, 1);
  canvas.Clear(0x0000FF);
  canvas.AlphaBlend({0, 0, 2, 1}, pm);
  // Premultiplied blending adds the source to the surface scaled by 1 - alpha: red 255 * 127 / 255
  // = 127, blue 0 + 128 = 128. The checks allow 1 for rounding.
  const uint32_t blended = canvas.Pixel(0, 0);
  EXPECT_NEAR(int(blended & 0xFF), 127, 1);          // red halved
  EXPECT_NEAR(int((blended >> 16) & 0xFF), 128, 1);  // blue added
  EXPECT_EQ(canvas.Pixel(1, 0), 0x0000FFu);
  // Played from a recording, the same.
  EmfCanvas recorder(2, 1, u"");
  recorder.AlphaBlend({0, 0, 2, 1}, pm);
  ImageCanvas played(2, 1);
  played.Clear(0x0000FF);
  PlayEmf(played, EmfMetafile::Read(recorder.Finish().Write()), {0, 0, 2, 1});
  EXPECT_EQ(played.Pixel(0, 0), blended);
  EXPECT_EQ(played.Pixel(1, 0), 0x0000FFu);
  // Without blending, pixels at least half opaque are painted whole.
  ImageCanvas generic(2, 1);
  generic.Clear(0x0000FF);
  generic.Canvas::AlphaBlend({0, 0, 2, 1}, pm);
  // Full blue, not 128: the premultiplied colour is brought back to full strength before the pixel
  // is painted.
  EXPECT_EQ(generic.Pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(generic.Pixel(1, 0), 0x0000FFu);
}

TEST(MetafilePlayTest, BlackOnWhiteKeepsThinMarks) {
  imaging::Bitmap lines(8, 1, MakeArgb(255, 255, 255));
  lines.SetPixel(3, 0, MakeArgb(0, 0, 0));
  // Each target pixel covers two source pixels. Source 2 is white and 3 is black, and black wins
  // in target 1; sources 0 and 1 leave target 0 white.
  const imaging::Bitmap half = StretchPixels(lines, 4, 1, StretchMode::BlackOnWhite);
  EXPECT_EQ(half.Pixel(1, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(half.Pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
}

// Records the canvas can only draw through its paths and clips: each scene on a 100 x 100
// frame, with pixels that must be painted (black) and left alone (white).
TEST(MetafilePlayTest, TransformsRegionsCurvesAndBlocks) {
  using test::SceneWriter;
  const double a = 45 * 3.14159265358979323846 / 180, c = std::cos(a), n = std::sin(a);
  struct Case {
    const char* Name;
    std::function<void(SceneWriter&)> Records;
    std::vector<core::Point> Black, White;
  };
  const Case cases[] = {
      {"a square turned by 45 degrees about its centre",
       [&](SceneWriter& s) {
         // The offsets keep (50, 50) fixed. The half diagonal is about 28.3, so the top corner
         // reaches y 21.7 and covers (50, 25), while the old corner area at (32, 32) is left bare.
         s.Transform(35, c, n, -n, c, 50 - 50 * c + 50 * n, 50 - 50 * n - 50 * c);
         s.Stock(4).Stock(8).Rec(43, {30, 30, 70, 70});
       },
       {{50, 25}, {25, 50}, {50, 50}},
       {{32, 32}, {68, 68}}},
      {"a scale applied after the window mapping by MODIFYWORLDTRANSFORM",
       [](SceneWriter& s) {
         s.Transform(36, 2, 0, 0, 2, 0, 0, 4).Stock(4).Stock(8).Rec(43, {10, 10, 20, 20});
       },
       {{21, 21}, {38, 38}},
       {{18, 45}, {45, 18}}},
      {"a region of two rectangles clipping a fill, then the clip removed",
       [](SceneWriter& s) {
         s.SelectClipRegion(5, {{0, 0, 40, 40}, {60, 60, 100, 100}});
         s.Stock(4).Stock(8).Rec(43, {0, 0, 101, 101});
         // An empty list resets the clip. This box lies outside both rectangles, so (5, 50) turns
         // black only if the clip is really gone.
         s.SelectClipRegion(5, {}).Rec(43, {0, 45, 11, 56});
       },
       {{20, 20}, {80, 80}, {5, 50}},
       {{80, 20}, {20, 80}, {50, 50}}},
      {"a difference of regions and an excluded rectangle",
       [](SceneWriter& s) {
         // The clip starts as the whole frame so that there is something to subtract from. Without
         // the left half and the top right strip, x 50 to 100 and y 20 to 100 remain.
         s.Rec(30, {0, 0, 100, 100}).SelectClipRegion(4, {{0, 0, 50, 100}});
         s.Rec(29, {50, 0, 100, 20}).Stock(4).Stock(8).Rec(43, {0, 0, 101, 101});
       },
       {{75, 50}},
       {{25, 50}, {75, 10}}},
      {"a path of Bézier curves filled, a clip path from an ellipse",
       [](SceneWriter& s) {
         s.Rec(59, {}).Rec(27, {10, 90});
         s.Poly16(88, {{10, 10}, {90, 10}, {90, 90}});
         s.Rec(61, {}).Rec(60, {}).Stock(4).Stock(8).Rec(62, {0, 0, 0, 0});
         // The second path becomes the clip, so the white fill of the whole frame that follows
         // reaches only the ellipse around (50, 50) and leaves the black shape elsewhere.
         s.Rec(59, {}).Rec(42, {40, 40, 60, 60}).Rec(60, {}).Rec(67, {1});
         s.Stock(0).Rec(43, {0, 0, 101, 101});
       },
       {{20, 50}, {70, 70}},
       {{50, 50}, {95, 5}}},
      {"a block transfer with the brush and one that keeps the destination",
       [](SceneWriter& s) {
         std::vector<uint8_t> p;
         ByteWriter w(p);
         w.Rect32({0, 0, 0, 0});
         // Position and size, not corners: the box covers pixels 10 to 39. 0x00F00021 copies the
         // brush and needs no source, so the bitmap fields below are zero.
         w.I32(10), w.I32(10), w.I32(30), w.I32(30), w.U32(0x00F00021), w.I32(0), w.I32(0);
         for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) w.U32(std::bit_cast<uint32_t>(f));
         for (int i = 0; i < 6; ++i) w.U32(0);
         std::vector<uint8_t> keep = p;
         for (int i = 0; i < 4; ++i) keep[32 + i] = uint8_t(0x00AA0029u >> (8 * i));
         for (int i = 0; i < 4; ++i) keep[16 + i] = 60;
         s.Stock(4).Raw(76, std::move(p)).Raw(76, std::move(keep));
       },
       {{20, 20}},
       {{70, 70}, {45, 45}}},
      {"a bitmap stretched far past the picture, cut to what shows",
       [](SceneWriter& s) {
         // Scaled in full, this would be 18,000,000 x 50 pixels. Both checker colours are black,
         // so only the rectangle's extent is tested: row 51 is below it.
         s.Checker({-9000000, 0, 9000000, 50}, 1, 0x000000, 0x000000);
       },
       {{1, 25}, {98, 49}},
       {{50, 51}}},
      {"a stretched bitmap and a pie",
       [](SceneWriter& s) {
         s.Checker({0, 0, 40, 40}, 1, 0x000000, 0x000000);
         // The radials point right and up from the centre (75, 75) and the pie runs
         // counterclockwise, so it fills the upper right quarter.
         s.Stock(4).Stock(8).Rec(47, {50, 50, 100, 100, 100, 75, 75, 50});
       },
       {{20, 20}, {90, 70}},
       {{45, 45}, {60, 90}}},
  };
  for (const Case& k : cases) {
    SceneWriter s(100, 100);
    k.Records(s);
    ImageCanvas canvas(100, 100);
    PlayEmf(canvas, EmfMetafile::Read(s.Finish().Write()), {0, 0, 100, 100});
    for (const core::Point& p : k.Black)
      EXPECT_EQ(canvas.Pixel(p.X, p.Y), 0u) << k.Name << " at " << p.X << "," << p.Y;
    for (const core::Point& p : k.White)
      EXPECT_EQ(canvas.Pixel(p.X, p.Y), 0xFFFFFFu) << k.Name << " at " << p.X << "," << p.Y;
  }
}

// Text records become runs at the place their alignment gives, with their advances; the
// pieces of a line join into one run.
TEST(MetafilePlayTest, TextRunsByAlignmentAndAdvances) {
  // Keeps the runs instead of drawing them, so the test can check positions and advances without
  // depending on glyph shapes.
  struct RunRecorder : ImageCanvas {
    RunRecorder() : ImageCanvas(200, 100) {}
    std::vector<CanvasTextRun> Runs;
    void DrawTextRun(const CanvasTextRun& run) override { Runs.push_back(run); }
  };
  test::SceneWriter s(200, 100);
  // A negative height gives the em size: 20 pixels at 96 per inch is 20 * 72 / 96 = 15 points.
  s.Font(1, u"DejaVu Sans", -20);
  // The advances add up to 60, so the run starts at 100 - 30 = 70. The right-aligned one starts at
  // 190 - 30 = 160.
  s.Rec(22, {6}).Text(100, 10, u"ab", {30, 30});  // centred: 60 wide
  s.Rec(22, {2}).Text(190, 40, u"cd", {10, 20});  // right-aligned: 30 wide
  // "ef" ends at 10 + 15 + 15 = 40, exactly where "gh" starts on the same line, so the two join.
  // "ij" has another y and stays apart, which makes four runs from five records.
  s.Rec(22, {0}).Text(10, 70, u"ef", {15, 15}).Text(40, 70, u"gh", {5, 5});  // one line
  s.Text(10, 90, u"ij", {5, 5});                                             // the next one
  RunRecorder canvas;
  PlayEmf(canvas, s.Finish(), {0, 0, 200, 100});
  // Stops the test here on a wrong count, since the lines below index the runs directly.
  ASSERT_EQ(canvas.Runs.size(), 4u);
  EXPECT_EQ(canvas.Runs[0].Text, u"ab");
  EXPECT_FLOAT_EQ(canvas.Runs[0].Origin.X, 70);
  EXPECT_FLOAT_EQ(canvas.Runs[0].Origin.Y, 10);
  EXPECT_FLOAT_EQ(canvas.Runs[1].Origin.X, 160);
  EXPECT_EQ(canvas.Runs[2].Text, u"efgh");
  EXPECT_EQ(canvas.Runs[2].Advances, (std::vector<double>{15, 15, 5, 5}));
  EXPECT_FLOAT_EQ(canvas.Runs[2].Font.SizeInPoints, 15);
  EXPECT_EQ(canvas.Runs[3].Text, u"ij");
}

}  // namespace
}  // namespace qv::platform::graphics
