// Playing recorded metafiles back onto image surfaces, and the bitmap operations the
// picture drawing relies on (raster operations, masked drawing, alpha blending).
#include <gtest/gtest.h>

#include <functional>

#include "platform/graphics/canvas_bitmap.h"
#include "platform/graphics/canvas_emf.h"
#include "platform/graphics/canvas_image.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_play.h"
#include "platform/imaging/bitmap.h"

namespace qv::platform::graphics {
namespace {

using imaging::MakeArgb;

// Counts the pixels where two surfaces differ.
int PlayTestDiff(ImageCanvas& a, ImageCanvas& b) {
  int diff = 0;
  for (int32_t y = 0; y < a.Height(); ++y)
    for (int32_t x = 0; x < a.Width(); ++x) diff += a.Pixel(x, y) != b.Pixel(x, y);
  return diff;
}

imaging::Bitmap PlayTestChecker() {
  imaging::Bitmap b(4, 4);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x)
      b.SetPixel(x, y, (x + y) % 2 ? MakeArgb(0, 0, 255) : MakeArgb(0, 255, 0));
  return b;
}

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
  const EmfMetafile emf = EmfMetafile::Read(recorder.Finish().Write());
  ImageCanvas played(72, 60);
  PlayEmf(played, emf, {0, 0, 72, 60});
  EXPECT_EQ(PlayTestDiff(direct, played), 0);
}

// A text record whose string offset lies outside the record is skipped like any record that
// does not read: nothing is drawn and nothing past the record is read.
TEST(MetafilePlayTest, TextOutsideItsRecordIsRefused) {
  for (const uint32_t offset : {0xFFFFFFF0u, 0x10000u, 4u}) {
    EmfCanvas recorder(20, 20, u"text");
    recorder.TextOut(2, 2, u"A");
    EmfMetafile emf = recorder.Finish();
    bool patched = false;
    for (EmfRecord& rec : emf.Records()) {
      if (rec.Type != emf::kExtTextOutW) continue;
      ASSERT_GE(rec.Params.size(), 44u);
      for (int i = 0; i < 4; ++i) rec.Params[40 + i] = uint8_t(offset >> (8 * i));
      patched = true;
    }
    ASSERT_TRUE(patched);
    ImageCanvas played(20, 20), blank(20, 20);
    PlayEmf(played, emf, {0, 0, 20, 20});
    EXPECT_EQ(PlayTestDiff(played, blank), 0) << offset;
  }
}

// The canvas's text rotation is recorded as the font's escapement and orientation and
// played back, so rotated text lands where direct drawing puts it, turned.
TEST(MetafilePlayTest, RotatedTextPlaysBackRotated) {
  for (const int32_t tenths : {900, 1800, 2700}) {
    auto scene = [](Canvas& canvas, int32_t rotation) {
      canvas.SetFont(fonts::FontDescription{u"DejaVu Sans", 12}, 0);
      canvas.SetBackgroundMode(BackgroundMode::Transparent);
      canvas.SetTextRotation(rotation);
      canvas.ExtTextOut(30, 30, 0, {}, u"Ab", {});
      canvas.SetTextRotation(0);
    };
    ImageCanvas direct(60, 60), unturned(60, 60);
    scene(direct, tenths);
    scene(unturned, 0);
    EmfCanvas recorder(60, 60, u"text");
    scene(recorder, tenths);
    ImageCanvas played(60, 60);
    PlayEmf(played, EmfMetafile::Read(recorder.Finish().Write()), {0, 0, 60, 60});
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
  auto add = [&](uint32_t type, std::function<void(ByteWriter&)> fill) {
    std::vector<uint8_t> p;
    ByteWriter w(p);
    fill(w);
    emf.AddRecord(type, std::move(p));
  };
  add(emf::kSetMapMode, [](ByteWriter& w) { w.I32(8); });
  add(emf::kSetWindowExtEx, [](ByteWriter& w) { w.Size32({1000, 1000}); });
  add(emf::kSetViewportExtEx, [](ByteWriter& w) { w.Size32({100, 100}); });
  add(emf::kSaveDc, [](ByteWriter&) {});
  add(emf::kSetWindowOrgEx, [](ByteWriter& w) { w.Point32({-500, 0}); });  // 50 pixels right
  add(emf::kSelectObject, [](ByteWriter& w) { w.U32(emf::kStockObjectFlag | 4); });  // black
  add(emf::kSelectObject, [](ByteWriter& w) { w.U32(emf::kStockObjectFlag | 8); });  // no pen
  add(emf::kRectangle, [](ByteWriter& w) { w.Rect32({0, 0, 201, 201}); });
  add(emf::kRestoreDc, [](ByteWriter& w) { w.I32(-1); });
  add(emf::kRectangle, [](ByteWriter& w) { w.Rect32({0, 0, 101, 101}); });  // black pen, white
  // A bitmap whose bits lie outside its record is skipped; the rest still plays.
  add(emf::kStretchDiBits, [](ByteWriter& w) {
    for (int i = 0; i < 4; ++i) w.I32(0);
    for (int i = 0; i < 6; ++i) w.I32(1);
    w.U32(80);
    w.U32(40);
    w.U32(5000);
    w.U32(4);
    w.U32(0);
    w.U32(0x00CC0020);
    w.I32(10);
    w.I32(10);
  });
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
  EXPECT_EQ(generic.Pixel(0, 0), 0xFF0000u);
  EXPECT_EQ(generic.Pixel(1, 0), 0x0000FFu);
}

TEST(MetafilePlayTest, BlackOnWhiteKeepsThinMarks) {
  imaging::Bitmap lines(8, 1, MakeArgb(255, 255, 255));
  lines.SetPixel(3, 0, MakeArgb(0, 0, 0));
  const imaging::Bitmap half = StretchPixels(lines, 4, 1, StretchMode::BlackOnWhite);
  EXPECT_EQ(half.Pixel(1, 0) & 0xFFFFFF, 0u);
  EXPECT_EQ(half.Pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
}  // namespace qv::platform::graphics
