// The canvas back end of the metafile player: the bitmap records. Device-independent bitmaps
// are cut to their source rectangle and stretched into the destination by their raster
// operation; masked, transparent and alpha-blended ones become bitmaps with alpha; the
// operations without a source fill with the brush, black or white, or invert.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/graphics/metafile_play_canvas.h"
#include "platform/imaging/dib.h"

namespace qv::platform::graphics {

namespace {

// Bits 16 to 23 of a code hold the truth table of its result over brush, source and destination.
// DrawBits and BlockFill compare whole codes, so the low word must match too; PlayMaskBlt
// therefore strips the top byte before it passes a code on.
constexpr uint32_t kPlayRopSrcCopy = 0x00CC0020;
constexpr uint32_t kPlayRopNotSrcCopy = 0x00330008;
constexpr uint32_t kPlayRopDstInvert = 0x00550009;
constexpr uint32_t kPlayRopPatInvert = 0x005A0049;
constexpr uint32_t kPlayRopPatCopy = 0x00F00021;
constexpr uint32_t kPlayRopBlackness = 0x00000042;
constexpr uint32_t kPlayRopWhiteness = 0x00FF0062;
constexpr uint32_t kPlayRopDestination = 0x00AA0029;

// Whether a raster operation reads the source bitmap.
bool PlayRopUsesSource(uint32_t rop) {
  // Entries of the truth table that differ only in the source lie two bits apart, so shifting by
  // two and comparing shows whether the source matters. For SRCCOPY, 0xCC ^ 0x33 = 0xFF, and
  // masked with 0x33 that is not zero: source needed. For PATCOPY, 0xF0 ^ 0x3C = 0xCC, and masked
  // that is 0: no source.
  return (((rop >> 2) ^ rop) & 0x00330000u) != 0;
}

// Cuts the source rectangle (y counted from the bottom of a bottom-up bitmap when asked) out
// of the decoded top-down pixels.
imaging::Bitmap PlayCrop(const imaging::Bitmap& b, int32_t sourceX, int32_t sourceY,
                         int32_t sourceWidth, int32_t sourceHeight, bool fromBottom) {
  // The whole bitmap is the same rectangle counted from either end, so `fromBottom` does not
  // matter here.
  if (sourceX == 0 && sourceY == 0 && sourceWidth == b.Width() && sourceHeight == b.Height())
    return b;
  // In 64 bits: a record's fields may be anything.
  int64_t xs = sourceX, ys = sourceY, cx = sourceWidth, cy = sourceHeight;
  // A negative extent runs back from the start: x 10 with width -4 becomes x 6 with width 4.
  if (cx < 0) xs += cx, cx = -cx;
  if (cy < 0) ys += cy, cy = -cy;
  // Needs the height already made positive. In a bitmap of 100 rows, y 10 with height 20 from the
  // bottom becomes top-down row 70.
  if (fromBottom) ys = b.Height() - ys - cy;
  // Both ends are clamped to the bitmap, so the differences below fit 32 bits. What lies outside
  // is dropped, not padded: the result can be smaller than asked for.
  const int64_t x0 = std::clamp<int64_t>(xs, 0, b.Width()),
                y0 = std::clamp<int64_t>(ys, 0, b.Height());
  const int32_t w = static_cast<int32_t>(std::clamp<int64_t>(xs + cx, 0, b.Width()) - x0);
  const int32_t h = static_cast<int32_t>(std::clamp<int64_t>(ys + cy, 0, b.Height()) - y0);
  // An empty bitmap tells the callers that there is nothing to draw.
  if (w <= 0 || h <= 0) return {};
  imaging::Bitmap out(w, h);
  for (int32_t y = 0; y < h; ++y)
    std::memcpy(out.ScanLine(y), b.ScanLine(static_cast<int32_t>(y0) + y) + size_t(x0) * 4,
                size_t(w) * 4);
  return out;
}

// The pixels where the mask is dark become transparent.
void PlayApplyMask(imaging::Bitmap& pixels, const imaging::Bitmap& mask) {
  for (int32_t y = 0; y < pixels.Height(); ++y)
    for (int32_t x = 0; x < pixels.Width(); ++x) {
      // Pixels beyond the mask's edge count as black, so a mask smaller than the bitmap hides the
      // rest.
      const imaging::Argb q = x < mask.Width() && y < mask.Height() ? mask.Pixel(x, y) : 0;
      // Dark means that the three channels average 127 or less: white (765) keeps the pixel, black
      // (0) clears it. Writing 0 clears the colour along with the alpha.
      if (((q >> 16) & 0xFF) + ((q >> 8) & 0xFF) + (q & 0xFF) <= 3 * 127) pixels.SetPixel(x, y, 0);
    }
}

// Straight alpha to premultiplied colours, for AlphaBlend.
imaging::Bitmap PlayPremultiplied(imaging::Bitmap b) {
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x) {
      const imaging::Argb p = b.Pixel(x, y);
      const uint32_t a = p >> 24;
      // Rounded to the nearest step: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
      auto c = [a](uint32_t v) { return (v * a + 127) / 255; };
      b.SetPixel(x, y,
                 (a << 24) | (c((p >> 16) & 0xFF) << 16) | (c((p >> 8) & 0xFF) << 8) | c(p & 0xFF));
    }
  return b;
}

// The reverse of PlayPremultiplied, for pixels that must go to PlaceBitmap, which takes straight
// alpha.
imaging::Bitmap PlayStraight(imaging::Bitmap b) {
  for (int32_t y = 0; y < b.Height(); ++y)
    for (int32_t x = 0; x < b.Width(); ++x) {
      const imaging::Argb p = b.Pixel(x, y);
      const uint32_t a = p >> 24;
      // Alpha 0 would divide by zero, and at 255 both forms are equal.
      if (a == 0 || a == 255) continue;
      // A channel larger than its alpha is not valid premultiplied colour, but a record may hold
      // it: 200 at alpha 100 would give 510, so the result is capped at 255.
      auto c = [a](uint32_t v) { return std::min<uint32_t>(255, (v * 255 + a / 2) / a); };
      b.SetPixel(x, y,
                 (a << 24) | (c((p >> 16) & 0xFF) << 16) | (c((p >> 8) & 0xFF) << 8) | c(p & 0xFF));
    }
  return b;
}

}  // namespace

// Changes `box` and `pixels` together, and only when it cuts; on every other return, true or
// false, both are as they came in.
bool EmfCanvasPlayer::BoundBits(core::Rect& box, imaging::Bitmap& pixels) const {
  const core::Rect d = DestBox();
  // A mirrored box has a negative width or height, hence the absolute value; doubles keep the
  // product of two large sides from overflowing.
  const double boxArea = std::fabs(double(box.Width()) * box.Height());
  // For a destination of 1000 by 1000 the limit below is 4 000 000 + 1 048 576, so a box of 2000
  // by 2000 passes uncut and one of 10000 by 10000 is cut.
  const double destArea = double(d.Width()) * d.Height();
  // Canvases stretch the pixels to the box before clipping: a box far larger than the
  // picture (a recorded coordinate off the page) is cut to the part inside it first.
  if (!ClipToDestination() || boxArea <= 4 * destArea + (1 << 20) || pixels.Empty()) return true;
  // The mirroring is noted here because everything up to the final swaps works with ordered edges.
  const bool flipX = box.Right < box.Left, flipY = box.Bottom < box.Top;
  const double l = std::min(box.Left, box.Right), r = std::max(box.Left, box.Right);
  const double t = std::min(box.Top, box.Bottom), b = std::max(box.Top, box.Bottom);
  const double vl = std::max<double>(l, d.Left), vr = std::min<double>(r, d.Right);
  const double vt = std::max<double>(t, d.Top), vb = std::min<double>(b, d.Bottom);
  // A box that misses the destination, or only touches its edge, shows nothing.
  if (!(vr > vl) || !(vb > vt)) return false;
  // The source pixels that cover the visible part, and the box they cover.
  const double w = pixels.Width(), h = pixels.Height();
  // Turns a visible stretch, given as fractions of the box, into a half-open range of source
  // pixels. In a mirrored box the fractions count from the other end: 0.1 to 0.3 becomes 0.7 to
  // 0.9.
  auto range = [](double from, double to, bool flip, double size, int32_t& first, int32_t& last) {
    if (flip) std::swap(from, to), from = 1 - from, to = 1 - to;
    // Rounding down here and up below keeps pixels that are only partly visible: 0.255 to 0.301 of
    // 100 pixels gives 25 to 31. The range holds at least one pixel.
    first = static_cast<int32_t>(std::clamp(std::floor(from * size), 0.0, size));
    last = static_cast<int32_t>(std::clamp(std::ceil(to * size), first + 1.0, size));
  };
  int32_t x0, x1, y0, y1;
  // Example: a box from 0 to 10000 over a destination from 0 to 1000 shows the fractions 0 to 0.1,
  // so of 100 source pixels the first ten are kept, or the last ten when mirrored.
  range((vl - l) / (r - l), (vr - l) / (r - l), flipX, w, x0, x1);
  range((vt - t) / (b - t), (vb - t) / (b - t), flipY, h, y0, y1);
  imaging::Bitmap part(x1 - x0, y1 - y0);
  for (int32_t y = y0; y < y1; ++y)
    std::memcpy(part.ScanLine(y - y0), pixels.ScanLine(y) + size_t(x0) * 4, size_t(x1 - x0) * 4);
  auto at = [](double edge, double length, double fraction) {
    return static_cast<int32_t>(std::lround(edge + length * fraction));
  };
  // The range was widened to whole pixels, so the box is worked out again from the pixels kept;
  // otherwise the picture would shift or change scale. Mirrored, the last pixel kept lies at the
  // left edge, so x1 gives the start. `w` and `h` are doubles, which keeps these divisions from
  // truncating.
  const double fx0 = flipX ? 1 - x1 / w : x0 / w, fx1 = flipX ? 1 - x0 / w : x1 / w;
  const double fy0 = flipY ? 1 - y1 / h : y0 / h, fy1 = flipY ? 1 - y0 / h : y1 / h;
  core::Rect out{at(l, r - l, fx0), at(t, b - t, fy0), at(l, r - l, fx1), at(t, b - t, fy1)};
  // Source pixels larger than the picture still reach far beyond it: the box ends a pixel
  // past the visible part, the edge pixels drawn narrower.
  out = {std::max(out.Left, static_cast<int32_t>(vl) - 1),
         std::max(out.Top, static_cast<int32_t>(vt) - 1),
         std::min(out.Right, static_cast<int32_t>(vr) + 1),
         std::min(out.Bottom, static_cast<int32_t>(vb) + 1)};
  // Swapped edges are how the canvas is told to mirror, so they are put back last, after the
  // limits above, which need ordered edges.
  if (flipX) std::swap(out.Left, out.Right);
  if (flipY) std::swap(out.Top, out.Bottom);
  box = out;
  pixels = std::move(part);
  return true;
}

// Returns none when the header or the bits have no length. BlitRecord and PlayMaskBlt then turn to
// BlockFill; the other callers draw without the bitmap or its mask.
std::optional<imaging::Bitmap> EmfCanvasPlayer::RecordDib(const EnhMetaObj& rec, uint64_t offBmiAt,
                                                          uint64_t cbBmiAt, uint64_t offBitsAt,
                                                          uint64_t cbBitsAt, bool& bottomUp) const {
  const uint32_t offBmi = rec.U32At(offBmiAt), cbBmi = rec.U32At(cbBmiAt);
  const uint32_t offBits = rec.U32At(offBitsAt), cbBits = rec.U32At(cbBitsAt);
  if (cbBmi == 0 || cbBits == 0) return std::nullopt;
  const auto info = rec.BytesAt(offBmi, cbBmi);
  const auto bits = rec.BytesAt(offBits, cbBits);
  // The header and the bits may lie apart in the record, while the decoder takes one packed block,
  // so they are joined in that order.
  std::vector<uint8_t> dib(info.begin(), info.end());
  dib.insert(dib.end(), bits.begin(), bits.end());
  // The height is the little-endian signed field at offset 8, and a positive one means rows stored
  // from the bottom. The size test guards the reads up to byte 11.
  bottomUp = dib.size() >= 12 && !(dib[0] == 12 && dib[1] == 0) &&
             int32_t(dib[8] | dib[9] << 8 | dib[10] << 16 | uint32_t(dib[11]) << 24) > 0;
  // A compressed bitmap may claim any size its few bytes never fill: it may hold no more
  // pixels than 64 times the picture's destination, or 16 million.
  const core::Rect d = DestBox();
  imaging::DecodeOptions options;
  // The decoder's own default stays the ceiling. A destination of 1000 by 1000 allows 64 000 000
  // pixels if that default is not lower; a small one still allows 16 777 216. The products are
  // taken in 64 bits.
  options.MaxPixels = std::min<int64_t>(
      options.MaxPixels, std::max<int64_t>(int64_t(1) << 24, 64 * int64_t(d.Width()) * d.Height()));
  return imaging::DecodePackedDib(dib, options);
}

// `a`, `b` and `c` are where the bitmap's top left, top right and bottom left corners go, in
// destination coordinates; the fourth corner follows from them. Drawing() is not tested here, so
// callers must do it.
void EmfCanvasPlayer::PlaceBitmap(const imaging::Bitmap& straight, PathPoint a, PathPoint b,
                                  PathPoint c) {
  // The matrix takes the unit square to the parallelogram. Corners (10,20), (110,20) and (10,70)
  // give M11 = 100, M22 = 50, M12 = M21 = 0 and the offset (10,20).
  AffineMatrix placement;
  placement.M11 = b.X - a.X;
  placement.M12 = b.Y - a.Y;
  placement.M21 = c.X - a.X;
  placement.M22 = c.Y - a.Y;
  placement.Dx = a.X;
  placement.Dy = a.Y;
  AffineMatrix inverse;
  canvas_.SaveState();
  // The corners are already mapped, so the canvas's current transform is cancelled first, or it
  // would be applied a second time. The saved state brings it back afterwards.
  if (canvas_.CurrentTransform().Invert(inverse)) canvas_.Transform(inverse);
  canvas_.DrawImage(straight, placement, ImageFilter::Bilinear, 1);
  canvas_.RestoreState();
}

RectL EmfCanvasPlayer::DestOf(const EnhMetaObj& rec) const {
  const int32_t xd = rec.I32At(24), yd = rec.I32At(28), cxd = rec.I32At(32), cyd = rec.I32At(36);
  // Added in double because the sum of two 32-bit fields can overflow. A negative extent gives
  // swapped edges, which mirror the bitmap.
  return {xd, yd, RoundToInt32(double(xd) + cxd), RoundToInt32(double(yd) + cyd)};
}

// Takes the bitmap by value, so that it can be cut and premultiplied in place. Drawing() is left
// to the callers: PlayMaskBlt and PlayTransparentBlt test it first.
void EmfCanvasPlayer::DrawAlphaBits(const RectL& dest, imaging::Bitmap straight) {
  if (straight.Empty()) return;
  if (!AxisParallel()) {
    PlaceBitmap(straight, Map(dest.Left, dest.Top), Map(dest.Right, dest.Top),
                Map(dest.Left, dest.Bottom));
    return;
  }
  // Under an axis-parallel mapping two opposite corners fix the box; they stay unsorted, so that a
  // mirrored mapping mirrors the bitmap.
  const core::Point a = MapInt(dest.Left, dest.Top), b = MapInt(dest.Right, dest.Bottom);
  core::Rect box{a.X, a.Y, b.X, b.Y};
  // Cut first, so that only the part that shows is premultiplied.
  if (BoundBits(box, straight)) canvas_.AlphaBlend(box, PlayPremultiplied(std::move(straight)));
}

void EmfCanvasPlayer::DrawBits(const RectL& dest, const imaging::Bitmap& source, uint32_t rop) {
  if (source.Empty() || !Drawing()) return;
  // A copy, since inverting and cutting change the pixels and the caller's bitmap is const.
  imaging::Bitmap pixels = source;
  // The inversion is done in the pixels, leaving alpha alone. It therefore also holds for
  // PlaceBitmap, which takes no raster operation, and the canvas can be given a plain copy below.
  if (rop == kPlayRopNotSrcCopy)
    for (int32_t y = 0; y < pixels.Height(); ++y)
      for (int32_t x = 0; x < pixels.Width(); ++x)
        pixels.SetPixel(x, y, pixels.Pixel(x, y) ^ 0x00FFFFFFu);
  if (!AxisParallel()) {
    PlaceBitmap(pixels, Map(dest.Left, dest.Top), Map(dest.Right, dest.Top),
                Map(dest.Left, dest.Bottom));
    return;
  }
  RasterOp op = RasterOp::SrcCopy;
  // The enumerators carry the raster operation codes themselves, so they compare directly with the
  // record's value. A code not listed here is drawn as a copy.
  for (RasterOp known : {RasterOp::SrcPaint, RasterOp::SrcAnd, RasterOp::SrcInvert})
    if (rop == static_cast<uint32_t>(known)) op = known;
  const core::Point a = MapInt(dest.Left, dest.Top), b = MapInt(dest.Right, dest.Bottom);
  core::Rect box{a.X, a.Y, b.X, b.Y};
  if (!BoundBits(box, pixels)) return;
  canvas_.StretchBitmap(
      box, pixels, op,
      DC().Data().StretchMode == 4 ? StretchMode::Halftone : StretchMode::BlackOnWhite);
}

// Serves the operations that need no source, and blits whose record holds no bitmap: SRCCOPY
// without bits ends up here and draws nothing.
void EmfCanvasPlayer::BlockFill(const RectL& dest, uint32_t rop) {
  if (!Drawing() || rop == kPlayRopDestination) return;
  const PlayBrush brush = CurrentBrush();
  PlayBrush fill = brush;
  if (rop == kPlayRopBlackness || rop == kPlayRopWhiteness) {
    // Resetting drops the current brush's pattern and visibility, so black and white are painted
    // even while a hollow brush is selected.
    fill = {};
    fill.Integer = {rop == kPlayRopBlackness ? 0u : 0xFFFFFFu, BrushStyle::Solid};
    fill.Color = fill.Integer.Color;
  } else if (rop != kPlayRopPatCopy && rop != kPlayRopDstInvert && rop != kPlayRopPatInvert) {
    return;  // other operations without a source have no colour of their own here
  }
  if (!AxisParallel()) {
    // Inversion goes through XorRect, which takes an upright rectangle only, so a turned or
    // sheared mapping leaves it out.
    if (rop == kPlayRopDstInvert || rop == kPlayRopPatInvert) return;
    // The corners go round the rectangle in order; listed crosswise they would make a bow tie.
    const PointL corners[] = {{dest.Left, dest.Top},
                              {dest.Right, dest.Top},
                              {dest.Right, dest.Bottom},
                              {dest.Left, dest.Bottom}};
    FillDestPath(Figure(corners, true), FillRule::NonZero, fill);
    return;
  }
  const core::Rect box = MapBox(dest);
  if (rop == kPlayRopDstInvert || rop == kPlayRopPatInvert) {
    // XorRect is given the last column and row, where FillRect below gets the box itself: 10 to 20
    // goes in as 10 to 19. XOR with 0xFFFFFF flips every colour bit, so 0x123456 becomes 0xEDCBA9;
    // PATINVERT uses the brush colour instead.
    canvas_.XorRect({box.Left, box.Top, box.Right - 1, box.Bottom - 1},
                    rop == kPlayRopDstInvert ? 0xFFFFFF : brush.Color);
    return;
  }
  if (fill.Pattern) {
    CanvasPath path;
    path.AddRectangle(box.Left, box.Top, box.Width(), box.Height());
    FillDestPath(path, FillRule::NonZero, fill);
    return;
  }
  if (!fill.Visible) return;
  // The clear pen keeps an outline off the filled box. Pen and brush stay set on the canvas on
  // return, so later drawing must set its own.
  canvas_.SetPen(Pen{0, 1, PenStyle::Clear});
  canvas_.SetBrush(fill.Integer);
  canvas_.FillRect(box);
}

// Expects the base class's method to have run, so that the last entry of EMRList() is the record
// to draw.
void EmfCanvasPlayer::BlitRecord(bool stretch) {
  const EnhMetaObj& rec = *EMRList().back();
  // While a path bracket is open nothing is painted; the bitmap records all return at this test.
  if (DC().Data().IsPathBracketOpened) return;
  const int32_t cxd = rec.I32At(32), cyd = rec.I32At(36);
  const uint32_t rop = rec.U32At(40);
  const RectL dest = DestOf(rec);
  bool bottomUp = false;
  const std::optional<imaging::Bitmap> source =
      PlayRopUsesSource(rop) ? RecordDib(rec, 84, 88, 92, 96, bottomUp) : std::nullopt;
  if (!source) {
    BlockFill(dest, rop);
    return;
  }
  // Only the stretching record has source extents, at offsets 100 and 104. A plain block transfer
  // takes as many source pixels as its destination extents say.
  const int32_t cxs = stretch ? rec.I32At(100) : cxd, cys = stretch ? rec.I32At(104) : cyd;
  DrawBits(dest, PlayCrop(*source, rec.I32At(44), rec.I32At(48), cxs, cys, false), rop);
}

void EmfCanvasPlayer::PlayBitBlt() {
  EmfInterpreter::PlayBitBlt();
  BlitRecord(false);
}

void EmfCanvasPlayer::PlayStretchBlt() {
  EmfInterpreter::PlayStretchBlt();
  BlitRecord(true);
}

void EmfCanvasPlayer::PlayMaskBlt() {
  EmfInterpreter::PlayMaskBlt();
  const EnhMetaObj& rec = *EMRList().back();
  if (DC().Data().IsPathBracketOpened) return;
  const int32_t cxd = rec.I32At(32), cyd = rec.I32At(36);
  const uint32_t rop4 = rec.U32At(40);
  // The code holds two operations: the low 24 bits apply where the mask is set, the top byte where
  // it is clear. 0xAACC0020 copies the source under the mask and, by 0xAA, keeps the destination
  // elsewhere.
  const uint32_t foreground = rop4 & 0x00FFFFFF;
  const RectL dest = DestOf(rec);
  bool bottomUp = false;
  const std::optional<imaging::Bitmap> source =
      PlayRopUsesSource(foreground) ? RecordDib(rec, 84, 88, 92, 96, bottomUp) : std::nullopt;
  if (!source) {
    BlockFill(dest, foreground);
    return;
  }
  imaging::Bitmap pixels = PlayCrop(*source, rec.I32At(44), rec.I32At(48), cxd, cyd, false);
  bool maskUp = false;
  std::optional<imaging::Bitmap> mask;
  // The mask's last field starts at offset 124 and takes four bytes, so a shorter record has no
  // mask to read.
  if (rec.Size() >= 128) mask = RecordDib(rec, 112, 116, 120, 124, maskUp);
  // With the destination kept where the mask is clear, the source shows only where it is set.
  if (mask && (rop4 >> 24) == 0xAA && !pixels.Empty()) {
    // The mask is cut to the size of the cropped pixels, so that both line up from their top left
    // corners.
    PlayApplyMask(pixels, PlayCrop(*mask, rec.I32At(100), rec.I32At(104), pixels.Width(),
                                   pixels.Height(), false));
    if (Drawing()) DrawAlphaBits(dest, std::move(pixels));
    return;
  }
  DrawBits(dest, pixels, foreground);
}

void EmfCanvasPlayer::PlayPLGBlt() {
  EmfInterpreter::PlayPLGBlt();
  const EnhMetaObj& rec = *EMRList().back();
  if (DC().Data().IsPathBracketOpened || !Drawing()) return;
  bool bottomUp = false;
  const std::optional<imaging::Bitmap> source = RecordDib(rec, 96, 100, 104, 108, bottomUp);
  if (!source) return;
  imaging::Bitmap pixels =
      PlayCrop(*source, rec.I32At(48), rec.I32At(52), rec.I32At(56), rec.I32At(60), false);
  if (pixels.Empty()) return;
  bool maskUp = false;
  std::optional<imaging::Bitmap> mask;
  // The same test as in PlayMaskBlt, with the last mask field at offset 136.
  if (rec.Size() >= 140) mask = RecordDib(rec, 124, 128, 132, 136, maskUp);
  if (mask) {
    const imaging::Bitmap m =
        PlayCrop(*mask, rec.I32At(112), rec.I32At(116), pixels.Width(), pixels.Height(), false);
    for (int32_t y = 0; y < pixels.Height(); ++y)
      for (int32_t x = 0; x < pixels.Width(); ++x) {
        // The same rule as PlayApplyMask: outside the mask, or dark in it, means transparent.
        const imaging::Argb q = x < m.Width() && y < m.Height() ? m.Pixel(x, y) : 0;
        if (((q >> 16) & 0xFF) + ((q >> 8) & 0xFF) + (q & 0xFF) <= 3 * 127)
          pixels.SetPixel(x, y, 0);
      }
  }
  // The record gives the three corners in the order PlaceBitmap takes them. They may form any
  // parallelogram, so this path is used under an axis-parallel mapping as well.
  const PointL a = rec.PointAt(24), b = rec.PointAt(32), c = rec.PointAt(40);
  PlaceBitmap(pixels, Map(a.X, a.Y), Map(b.X, b.Y), Map(c.X, c.Y));
}

void EmfCanvasPlayer::PlaySetDIBitsToDevice() {
  EmfInterpreter::PlaySetDIBitsToDevice();
  const EnhMetaObj& rec = *EMRList().back();
  if (DC().Data().IsPathBracketOpened) return;
  bool bottomUp = false;
  const std::optional<imaging::Bitmap> source = RecordDib(rec, 48, 52, 56, 60, bottomUp);
  if (!source) return;
  const int32_t xd = rec.I32At(24), yd = rec.I32At(28), cx = rec.I32At(40), cy = rec.I32At(44);
  const RectL dest{xd, yd, RoundToInt32(double(xd) + cx), RoundToInt32(double(yd) + cy)};
  // Source y counts from the bottom row of a bottom-up bitmap, so RecordDib's flag is passed on.
  // One pair of extents, at offsets 40 and 44, serves both source and destination.
  DrawBits(dest, PlayCrop(*source, rec.I32At(32), rec.I32At(36), cx, cy, bottomUp),
           kPlayRopSrcCopy);
}

void EmfCanvasPlayer::PlayStretchDIBits() {
  EmfInterpreter::PlayStretchDIBits();
  DrawStretchDIBits();
}

void EmfCanvasPlayer::DrawStretchDIBits() {
  const EnhMetaObj& rec = *EMRList().back();
  if (DC().Data().IsPathBracketOpened) return;
  // This record keeps its destination extents at offsets 72 and 76, so DestOf, which reads 32 and
  // 36, does not fit it.
  const int32_t xd = rec.I32At(24), yd = rec.I32At(28), cxd = rec.I32At(72), cyd = rec.I32At(76);
  const uint32_t rop = rec.U32At(68);
  const RectL dest{xd, yd, RoundToInt32(double(xd) + cxd), RoundToInt32(double(yd) + cyd)};
  // Tested before the bitmap is read, as a fill needs none. Unlike in BlitRecord, an operation
  // that needs a source but has no bits draws nothing.
  if (!PlayRopUsesSource(rop)) {
    BlockFill(dest, rop);
    return;
  }
  bool bottomUp = false;
  const std::optional<imaging::Bitmap> source = RecordDib(rec, 48, 52, 56, 60, bottomUp);
  if (!source) return;
  DrawBits(dest,
           PlayCrop(*source, rec.I32At(32), rec.I32At(36), rec.I32At(40), rec.I32At(44), bottomUp),
           rop);
}

void EmfCanvasPlayer::PlayAlphaBlend() {
  EmfInterpreter::PlayAlphaBlend();
  const EnhMetaObj& rec = *EMRList().back();
  if (DC().Data().IsPathBracketOpened || !Drawing()) return;
  const uint32_t constantAlpha = rec.U8At(42);
  // Bit 0 of the alpha format byte says that the pixels carry their own alpha, already multiplied
  // into the colours.
  const bool perPixel = (rec.U8At(43) & 1) != 0;
  const uint32_t offBmi = rec.U32At(84), cbBmi = rec.U32At(88);
  const uint32_t offBits = rec.U32At(92), cbBits = rec.U32At(96);
  // The fields read below up to the bit count take 4 + 4 + 4 + 2 + 2 = 16 bytes.
  if (cbBmi < 16 || cbBits == 0) return;
  const auto info = rec.BytesAt(offBmi, cbBmi);
  const auto bits = rec.BytesAt(offBits, cbBits);
  std::vector<uint8_t> dib(info.begin(), info.end());
  dib.insert(dib.end(), bits.begin(), bits.end());
  ByteReader h(dib, "A metafile alpha blend's bitmap");
  const uint32_t headerSize = h.U32();
  const int32_t w = h.I32(), hh = h.I32();
  h.U16();
  const uint16_t bitCount = h.U16();
  const uint32_t compression = headerSize >= 20 ? h.U32() : 0;
  imaging::Bitmap pixels;
  const int32_t absH = hh < 0 ? -hh : hh;
  // Uncompressed 32-bit pixels are copied directly so that their fourth byte survives as alpha;
  // other formats go through the decoder.
  if (bitCount == 32 && compression == 0 && w > 0 && absH > 0 && headerSize >= 40) {
    imaging::Bitmap::CheckSize(w, absH);
    // Comparing sizes first keeps the unsigned subtraction from wrapping, and dividing avoids an
    // overflowing product. 100 by 50 pixels need 20000 bytes after the header: 20000 / 4 / 100 =
    // 50 rows pass, 19999 give 49 and fail.
    if (headerSize > dib.size() || (dib.size() - headerSize) / 4 / size_t(w) < size_t(absH))
      h.Fail("has fewer bits than its size needs");
    pixels = imaging::Bitmap(w, absH);
    // A positive height means rows stored from the bottom: of 50 rows the first goes to row 49.
    // Rows of 32-bit pixels need no padding, so they follow each other directly.
    for (int32_t y = 0; y < absH; ++y)
      std::memcpy(pixels.ScanLine(hh > 0 ? absH - 1 - y : y),
                  dib.data() + headerSize + size_t(y) * size_t(w) * 4, size_t(w) * 4);
    // Without per-pixel alpha the fourth byte means nothing and is set to opaque, which also makes
    // the colours valid as premultiplied.
    if (!perPixel)
      for (int32_t y = 0; y < absH; ++y)
        for (int32_t x = 0; x < w; ++x) pixels.SetPixel(x, y, pixels.Pixel(x, y) | 0xFF000000u);
  } else {
    pixels = imaging::DecodePackedDib(dib);  // opaque: premultiplied as it is
  }
  pixels = PlayCrop(pixels, rec.I32At(44), rec.I32At(48), rec.I32At(100), rec.I32At(104), hh > 0);
  if (pixels.Empty()) return;
  // In premultiplied form the constant alpha scales all four bytes alike: at 128 an opaque 255
  // becomes 128 and a colour of 200 becomes 100.
  if (constantAlpha != 255)
    for (int32_t y = 0; y < pixels.Height(); ++y) {
      uint8_t* row = pixels.ScanLine(y);
      for (int32_t i = 0; i < pixels.Width() * 4; ++i)
        row[i] = uint8_t((row[i] * constantAlpha + 127) / 255);
    }
  const RectL dest = DestOf(rec);
  if (!AxisParallel()) {
    // PlaceBitmap takes straight alpha, so the colours are divided back here, after the constant
    // alpha has been applied.
    PlaceBitmap(PlayStraight(std::move(pixels)), Map(dest.Left, dest.Top),
                Map(dest.Right, dest.Top), Map(dest.Left, dest.Bottom));
    return;
  }
  const core::Point a = MapInt(dest.Left, dest.Top), b = MapInt(dest.Right, dest.Bottom);
  core::Rect box{a.X, a.Y, b.X, b.Y};
  // Goes to the canvas directly and not through DrawAlphaBits, which would premultiply a second
  // time.
  if (BoundBits(box, pixels)) canvas_.AlphaBlend(box, pixels);
}

void EmfCanvasPlayer::PlayTransparentBlt() {
  EmfInterpreter::PlayTransparentBlt();
  const EnhMetaObj& rec = *EMRList().back();
  if (DC().Data().IsPathBracketOpened || !Drawing()) return;
  bool bottomUp = false;
  const std::optional<imaging::Bitmap> source = RecordDib(rec, 84, 88, 92, 96, bottomUp);
  if (!source) return;
  imaging::Bitmap pixels =
      PlayCrop(*source, rec.I32At(44), rec.I32At(48), rec.I32At(100), rec.I32At(104), false);
  if (pixels.Empty()) return;
  // The record's colour has red in its lowest byte, the bitmap's pixels have blue there, so the
  // key is rebuilt: 0x000000FF is pure red and compares as 0xFF0000.
  const uint32_t key = rec.U32At(40);
  const imaging::Argb keyArgb =
      imaging::MakeArgb(uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16));
  // The key must match exactly, alpha aside, and is matched before any stretching, which could
  // blend it with its neighbours.
  for (int32_t y = 0; y < pixels.Height(); ++y)
    for (int32_t x = 0; x < pixels.Width(); ++x)
      if ((pixels.Pixel(x, y) & 0xFFFFFF) == (keyArgb & 0xFFFFFF)) pixels.SetPixel(x, y, 0);
  DrawAlphaBits(DestOf(rec), std::move(pixels));
}

}  // namespace qv::platform::graphics
