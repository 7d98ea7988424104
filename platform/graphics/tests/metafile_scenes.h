// Enhanced metafiles that draw whole scenes, record by record, for the tests that play them
// through every writer: shapes with styled pens and hatched brushes, aligned and rotated
// text with advance arrays, world transforms, region clips and Bézier paths, and bitmaps.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/strings.h"
#include "platform/graphics/canvas_emf.h"
#include "platform/graphics/metafile_emf.h"
#include "platform/imaging/bitmap.h"

namespace qv::platform::graphics::test {

// Appends records of 32-bit fields (and a few packed forms) to an EMF.
class SceneWriter {
 public:
  explicit SceneWriter(int32_t width = 400, int32_t height = 300)
      : emf_(EmfMetafile::CreateWithPixelFrame(width, height)) {
    emf_.Header().Handles = 16;
  }
  SceneWriter& Rec(uint32_t type, std::initializer_list<int64_t> fields) {
    std::vector<uint8_t> p;
    ByteWriter w(p);
    for (int64_t v : fields) w.U32(static_cast<uint32_t>(v));
    emf_.AddRecord(type, std::move(p));
    return *this;
  }
  SceneWriter& Raw(uint32_t type, std::vector<uint8_t> params) {
    emf_.AddRecord(type, std::move(params));
    return *this;
  }
  static uint32_t Float(float f) { return std::bit_cast<uint32_t>(f); }
  SceneWriter& Pen(uint32_t slot, uint32_t style, int32_t width, uint32_t color) {
    return Rec(38, {slot, style, width, 0, color}).Rec(37, {slot});
  }
  SceneWriter& Brush(uint32_t slot, uint32_t style, uint32_t color, uint32_t hatch = 0) {
    return Rec(39, {slot, style, color, hatch}).Rec(37, {slot});
  }
  SceneWriter& Stock(uint32_t index) { return Rec(37, {0x80000000ll + index}); }
  SceneWriter& Font(uint32_t slot, std::u16string_view face, int32_t height, int32_t escapement = 0,
                    int32_t weight = 400) {
    std::vector<uint8_t> p;
    ByteWriter w(p);
    w.U32(slot);
    w.I32(height);
    w.I32(0);
    w.I32(escapement);
    w.I32(escapement);
    w.I32(weight);
    w.U32(0);  // italic, underline, strike-out, charset
    w.U32(0);  // precisions, quality, pitch and family
    for (size_t i = 0; i < 32; ++i) w.U16(i < face.size() ? face[i] : 0);
    emf_.AddRecord(82, std::move(p));
    return Rec(37, {slot});
  }
  // A 16-bit poly record: bounds, count, points.
  SceneWriter& Poly16(uint32_t type, std::initializer_list<std::pair<int16_t, int16_t>> points) {
    std::vector<uint8_t> p;
    ByteWriter w(p);
    w.Rect32({0, 0, 0, 0});
    w.U32(static_cast<uint32_t>(points.size()));
    for (auto [x, y] : points) w.I16(x), w.I16(y);
    emf_.AddRecord(type, std::move(p));
    return *this;
  }
  // EMR_POLYPOLYGON16 of the given polygons.
  SceneWriter& PolyPolygon16(std::vector<std::vector<std::pair<int16_t, int16_t>>> polygons) {
    std::vector<uint8_t> p;
    ByteWriter w(p);
    w.Rect32({0, 0, 0, 0});
    uint32_t total = 0;
    for (const auto& poly : polygons) total += static_cast<uint32_t>(poly.size());
    w.U32(static_cast<uint32_t>(polygons.size()));
    w.U32(total);
    for (const auto& poly : polygons) w.U32(static_cast<uint32_t>(poly.size()));
    for (const auto& poly : polygons)
      for (auto [x, y] : poly) w.I16(x), w.I16(y);
    emf_.AddRecord(91, std::move(p));
    return *this;
  }
  // EMR_EXTSELECTCLIPRGN with the rectangles (device units); none resets the clip.
  SceneWriter& SelectClipRegion(uint32_t mode, std::initializer_list<RectL> rects) {
    std::vector<uint8_t> p;
    ByteWriter w(p);
    w.U32(rects.size() == 0 ? 0 : static_cast<uint32_t>(32 + 16 * rects.size()));
    w.U32(mode);
    if (rects.size() != 0) {
      RectL bounds = *rects.begin();
      for (const RectL& r : rects) {
        bounds.Left = std::min(bounds.Left, r.Left);
        bounds.Top = std::min(bounds.Top, r.Top);
        bounds.Right = std::max(bounds.Right, r.Right);
        bounds.Bottom = std::max(bounds.Bottom, r.Bottom);
      }
      w.U32(32);
      w.U32(1);
      w.U32(static_cast<uint32_t>(rects.size()));
      w.U32(static_cast<uint32_t>(16 * rects.size()));
      w.Rect32(bounds);
      for (const RectL& r : rects) w.Rect32(r);
    }
    emf_.AddRecord(75, std::move(p));
    return *this;
  }
  SceneWriter& Transform(uint32_t type, double m11, double m12, double m21, double m22, double dx,
                         double dy, int64_t mode = -1) {
    std::vector<uint8_t> p;
    ByteWriter w(p);
    for (double v : {m11, m12, m21, m22, dx, dy}) w.U32(Float(static_cast<float>(v)));
    if (mode >= 0) w.U32(static_cast<uint32_t>(mode));
    emf_.AddRecord(type, std::move(p));
    return *this;
  }
  // EMR_EXTTEXTOUTW at (x, y) with one advance per character and no bounds.
  SceneWriter& Text(int32_t x, int32_t y, std::u16string_view text, std::vector<int32_t> advances,
                    uint32_t options = 0, RectL clip = {0, 0, 0, 0}) {
    std::vector<uint8_t> p;
    ByteWriter w(p);
    const uint32_t fixed = 8 + 16 + 12 + 40;
    const uint32_t offString = fixed;
    const uint32_t offDx = fixed + static_cast<uint32_t>((text.size() * 2 + 3) & ~size_t(3));
    w.Rect32({0, 0, -1, -1});
    w.U32(1);  // GM_COMPATIBLE
    w.U32(Float(1));
    w.U32(Float(1));
    w.Point32({x, y});
    w.U32(static_cast<uint32_t>(text.size()));
    w.U32(offString);
    w.U32(options);
    w.Rect32(clip);
    w.U32(offDx);
    for (char16_t c : text) w.U16(c);
    w.PadTo(4);
    for (size_t i = 0; i < text.size(); ++i)
      w.I32(i < advances.size() ? advances[i] : advances.empty() ? 10 : advances.back());
    emf_.AddRecord(84, std::move(p));
    return *this;
  }
  // EMR_STRETCHDIBITS of a 24-bit checker of cells x cells pixels into the rectangle.
  SceneWriter& Checker(const RectL& dest, int32_t cells, uint32_t a, uint32_t b) {
    std::vector<uint8_t> info, bits;
    ByteWriter i(info), d(bits);
    i.U32(40), i.I32(cells), i.I32(cells), i.U16(1), i.U16(24);
    for (int k = 0; k < 6; ++k) i.U32(0);
    for (int32_t y = 0; y < cells; ++y) {
      for (int32_t x = 0; x < cells; ++x) {
        const uint32_t c = (x + y) % 2 ? a : b;
        d.U8(static_cast<uint8_t>(c >> 16)), d.U8(static_cast<uint8_t>(c >> 8));
        d.U8(static_cast<uint8_t>(c));
      }
      d.PadTo(4);
    }
    emf_.Records().push_back(MakeStretchDiBits(dest, cells, cells, info, bits));
    return *this;
  }
  EmfMetafile Finish() const { return emf_; }

 private:
  EmfMetafile emf_;
};

// Pens of several widths and styles, solid and hatched brushes, the null brush and pen,
// rectangles, rounded rectangles, ellipses, polygons, poly-polygons, lines, arcs and pies.
inline EmfMetafile ShapesScene() {
  SceneWriter s;
  s.Pen(1, 0, 3, 0x802000).Brush(2, 0, 0x00CCFF);
  s.Rec(43, {20, 20, 140, 100}).Rec(44, {160, 20, 280, 100, 30, 30}).Rec(42, {300, 20, 380, 100});
  s.Pen(3, 1, 1, 0x000000).Brush(4, 2, 0x008000, 4);
  s.Poly16(86, {{20, 130}, {140, 130}, {80, 210}});
  s.Pen(5, 0, 2, 0x0000C0).Brush(6, 0, 0xFFE0C0);
  s.PolyPolygon16(
      {{{160, 130}, {220, 130}, {220, 190}, {160, 190}}, {{230, 150}, {280, 150}, {255, 200}}});
  s.Poly16(87, {{300, 130}, {320, 200}, {340, 130}, {360, 200}, {380, 130}});
  s.Rec(27, {20, 240}).Rec(54, {140, 280});
  s.Rec(45, {160, 220, 240, 290, 240, 255, 160, 255});  // arc
  s.Rec(47, {250, 220, 320, 290, 320, 255, 285, 220});  // pie
  s.Stock(5).Pen(7, 0, 1, 0x404040).Rec(43, {330, 220, 390, 290});
  return s.Finish();
}

// The same words aligned left, centred and right on one line and on the baseline, a run of
// two pieces, an opaque run and text turned by 90 degrees.
inline EmfMetafile TextScene() {
  SceneWriter s;
  s.Font(1, u"Liberation Sans", -20).Rec(24, {0x202020}).Rec(18, {1});
  const std::vector<int32_t> advances{11, 11, 11, 11, 11, 11, 11, 11};
  s.Rec(22, {0}).Text(20, 20, u"Leftward", advances);
  s.Rec(22, {6}).Text(200, 60, u"Centred!", advances);
  s.Rec(22, {2}).Text(380, 100, u"Rightish", advances);
  s.Rec(22, {24}).Text(20, 160, u"Baseline", advances);
  s.Rec(22, {0}).Text(20, 190, u"Two ", {11, 11, 11, 11}).Text(64, 190, u"pieces", advances);
  s.Rec(18, {2}).Rec(25, {0x80FFFF}).Text(200, 190, u"Opaque", advances, 2, {200, 190, 266, 212});
  s.Rec(18, {1}).Font(2, u"DejaVu Sans", -16, 900).Rec(24, {0x0000A0});
  s.Text(360, 290, u"Upwards", {10, 10, 10, 10, 10, 10, 10});
  return s.Finish();
}

// Shapes under a rotating world transform inside a saved state, a fill clipped to a region
// of two rectangles (selected in `regionMode`: RGN_COPY, or RGN_AND), a path of Bézier
// curves stroked and filled, loose Bézier curves and an ellipse clipped to a rectangle.
inline EmfMetafile TransformScene(uint32_t regionMode = 5) {
  SceneWriter s;
  const double a = 30 * 3.14159265358979323846 / 180, c = std::cos(a), n = std::sin(a);
  s.Rec(33, {});
  s.Transform(35, c, n, -n, c, 200 - 200 * c + 150 * n, 150 - 200 * n - 150 * c);
  s.Pen(1, 0, 2, 0x000000).Brush(2, 0, 0x3030E0);
  s.Rec(43, {150, 110, 250, 190});
  s.Rec(34, {static_cast<uint32_t>(-1)});
  s.SelectClipRegion(regionMode, {{10, 10, 120, 60}, {10, 70, 60, 140}});
  s.Stock(8).Brush(3, 0, 0x30B030).Rec(43, {0, 0, 200, 150});
  s.SelectClipRegion(5, {});
  s.Pen(4, 0, 3, 0x900090).Brush(5, 0, 0xC0F0FF);
  s.Rec(59, {}).Rec(27, {220, 200});
  s.Poly16(88, {{260, 140}, {340, 140}, {380, 200}, {340, 260}, {260, 260}, {220, 200}});
  s.Rec(61, {}).Rec(60, {}).Rec(63, {0, 0, 0, 0});
  s.Poly16(85, {{20, 200}, {60, 150}, {100, 290}, {140, 200}, {160, 160}, {180, 160}, {200, 200}});
  s.Rec(30, {60, 230, 150, 300}).Stock(4).Rec(42, {40, 220, 170, 320});
  return s.Finish();
}

// A stretched checker bitmap, a pattern fill of a block transfer and a rectangle beside them.
inline EmfMetafile BitmapScene() {
  SceneWriter s;
  s.Checker({20, 20, 180, 180}, 8, 0x2040C0, 0xF0F0F0);
  s.Brush(1, 0, 0x00A0FF);
  std::vector<uint8_t> p;
  ByteWriter w(p);
  w.Rect32({200, 20, 380, 100});
  w.I32(200), w.I32(20), w.I32(180), w.I32(80), w.U32(0x00F00021), w.I32(0), w.I32(0);
  for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) w.U32(std::bit_cast<uint32_t>(f));
  for (int i = 0; i < 6; ++i) w.U32(0);
  s.Raw(76, std::move(p));
  s.Pen(2, 0, 4, 0x006000).Stock(5).Rec(43, {200, 120, 380, 280});
  return s.Finish();
}

// What a report object draws through the recording canvas: filled and framed boxes, lines,
// an ellipse, a polygon, lines of text and a picture.
inline EmfMetafile ReportScene() {
  EmfCanvas c(400, 300, u"report");
  c.GetBrush() = {0xF0E0D0, BrushStyle::Solid};
  c.FillRect({0, 0, 400, 40});
  c.SetBackgroundMode(BackgroundMode::Transparent);
  c.SetFont(fonts::FontDescription{u"Liberation Sans", 14, true}, 0x400000);
  c.TextOut(12, 8, u"Quarterly figures");
  c.SetFont(fonts::FontDescription{u"Liberation Serif", 11}, 0x202020);
  c.TextOut(12, 52, u"North region, sales in thousands");
  c.TextOut(12, 72, u"South region, sales in thousands");
  c.GetPen() = Pen{0x808080, 1};
  c.Line(10, 96, 390, 96);
  c.GetPen() = Pen{0x000000, 2, PenStyle::Solid, true, PenEndCap::Flat};
  c.GetBrush() = {0xFFFFFF, BrushStyle::Clear};
  c.Rectangle(10, 110, 190, 290);
  c.GetBrush() = {0x3060C0, BrushStyle::Solid};
  c.Ellipse(30, 130, 170, 270);
  c.GetPen() = Pen{0x006000, 1};
  c.GetBrush() = {0x80E080, BrushStyle::Solid};
  const core::Point bars[] = {{210, 290}, {210, 200}, {250, 200}, {250, 150}, {290, 150},
                              {290, 230}, {330, 230}, {330, 120}, {370, 120}, {370, 290}};
  c.Polygon(bars);
  imaging::Bitmap logo(16, 8);
  for (int32_t y = 0; y < 8; ++y)
    for (int32_t x = 0; x < 16; ++x)
      logo.SetPixel(x, y, imaging::MakeArgb(uint8_t(x * 16), 80, uint8_t(y * 32)));
  c.StretchBitmap({330, 4, 394, 36}, logo, RasterOp::SrcCopy, StretchMode::Halftone);
  return c.Finish();
}

}  // namespace qv::platform::graphics::test
