// The generic bitmap drawing of a canvas (runs of solid boxes through its own operations)
// and the helpers of canvas_bitmap.h.
#include "platform/graphics/canvas_bitmap.h"

#include <algorithm>

#include "platform/graphics/metafile_records.h"
#include "platform/imaging/scaler.h"

namespace qv::platform::graphics {

namespace {

// Calls fn(x0, x1, pixel) for each run of equal pixels of a row that `keep` accepts.
template <typename Keep, typename Fn>
void ForEachRun(const imaging::Bitmap& bitmap, int32_t y, Keep keep, Fn fn) {
  // Runs are half-open: a row A A B calls fn(0, 2, A) and then fn(2, 3, B). The comparison takes
  // in the alpha byte, so two pixels of one colour but different alpha split a run, and `keep` is
  // asked once per run.
  const int32_t w = bitmap.Width();
  for (int32_t x = 0; x < w;) {
    const imaging::Argb p = bitmap.Pixel(x, y);
    int32_t end = x + 1;
    while (end < w && bitmap.Pixel(end, y) == p) ++end;
    if (keep(p)) fn(x, end, p);
    x = end;
  }
}

}  // namespace

// Writes the ordered edges back into `dest`, so callers pass a copy and then draw at that copy.
// Edges 30 to 10 become 10 to 30 with the pixels mirrored, and the width handed to StretchPixels
// is 20 instead of -20.
imaging::Bitmap StretchForRect(const imaging::Bitmap& source, core::Rect& dest, StretchMode mode) {
  const bool flipX = dest.Right < dest.Left, flipY = dest.Bottom < dest.Top;
  if (flipX) std::swap(dest.Left, dest.Right);
  if (flipY) std::swap(dest.Top, dest.Bottom);
  imaging::Bitmap out = StretchPixels(source, dest.Width(), dest.Height(), mode);
  if (flipX) out.FlipHorizontal();
  if (flipY) out.FlipVertical();
  return out;
}

imaging::Bitmap StretchPixels(const imaging::Bitmap& source, int32_t width, int32_t height,
                              StretchMode mode) {
  // At equal size both modes hand back the pixels unfiltered.
  if (source.Width() == width && source.Height() == height) return source;
  if (mode == StretchMode::Halftone) return imaging::Scale(source, width, height);
  imaging::Bitmap out(width, height);
  const int64_t sw = source.Width(), sh = source.Height();
  for (int32_t y = 0; y < height; ++y) {
    // The 64-bit product keeps large sizes from overflowing. Shrinking 10 rows to 4, row 1 covers
    // source rows 2 to 4; when enlarging, the max() gives each row at least one source row to
    // read.
    const int32_t y0 = static_cast<int32_t>(y * sh / height);
    const int32_t y1 = std::max<int32_t>(y0 + 1, static_cast<int32_t>((y + 1) * sh / height));
    for (int32_t x = 0; x < width; ++x) {
      const int32_t x0 = static_cast<int32_t>(x * sw / width);
      const int32_t x1 = std::max<int32_t>(x0 + 1, static_cast<int32_t>((x + 1) * sw / width));
      // Starts at the neutral values of the minimum and maximum below. The minimum is taken per
      // channel, so a red and a blue pixel together give black, while alpha keeps the most opaque
      // value.
      uint32_t r = 255, g = 255, b = 255, a = 0;
      for (int32_t sy = y0; sy < y1; ++sy)
        for (int32_t sx = x0; sx < x1; ++sx) {
          const imaging::Argb p = source.Pixel(sx, sy);
          r = std::min(r, (p >> 16) & 0xFF);
          g = std::min(g, (p >> 8) & 0xFF);
          b = std::min(b, p & 0xFF);
          a = std::max(a, p >> 24);
        }
      out.SetPixel(x, y, imaging::MakeArgb(uint8_t(r), uint8_t(g), uint8_t(b), uint8_t(a)));
    }
  }
  return out;
}

// Without access to the surface's pixels, copies become solid runs, exclusive or goes
// through XorRect, and "and" ("or") paints what is not white (black): exact for the black
// and white pictures of masks.
void Canvas::StretchBitmap(const core::Rect& dest, const imaging::Bitmap& bitmap, RasterOp rop,
                           StretchMode mode) {
  core::Rect box = dest;
  if (bitmap.Empty() || box.Width() == 0 || box.Height() == 0) return;
  const imaging::Bitmap pixels = StretchForRect(bitmap, box, mode);
  // FillRect paints with the canvas's own brush, so the runs borrow brush_ and the caller's brush
  // goes back at the end.
  const Brush saved = brush_;
  for (int32_t y = 0; y < pixels.Height(); ++y) {
    const int32_t top = box.Top + y;
    auto fill = [&](int32_t x0, int32_t x1, imaging::Argb p) {
      const core::Rect run{box.Left + x0, top, box.Left + x1, top + 1};
      if (rop == RasterOp::SrcInvert) {
        XorRect(run, PixelColor(p));
        return;
      }
      brush_ = {PixelColor(p), BrushStyle::Solid};
      FillRect(run);
    };
    // White leaves a surface unchanged under "and", as black does under "or", so those runs can be
    // left out.
    switch (rop) {
      case RasterOp::SrcAnd:
        ForEachRun(
            pixels, y, [](imaging::Argb p) { return (p & 0xFFFFFF) != 0xFFFFFF; }, fill);
        break;
      case RasterOp::SrcPaint:
        ForEachRun(
            pixels, y, [](imaging::Argb p) { return (p & 0xFFFFFF) != 0; }, fill);
        break;
      default:
        ForEachRun(
            pixels, y, [](imaging::Argb) { return true; }, fill);
    }
  }
  brush_ = saved;
}

void Canvas::AlphaBlend(const core::Rect& dest, const imaging::Bitmap& premultiplied) {
  core::Rect box = dest;
  if (premultiplied.Empty() || box.Width() == 0 || box.Height() == 0) return;
  // Straight colours of the pixels at least half opaque.
  imaging::Bitmap straight = premultiplied;
  for (int32_t y = 0; y < straight.Height(); ++y)
    for (int32_t x = 0; x < straight.Width(); ++x) {
      const imaging::Argb p = straight.Pixel(x, y);
      const uint32_t a = p >> 24;
      // Undoes the premultiplication with rounding: channel 64 at alpha 128 gives (64 * 255 + 64)
      // / 128 = 128. It is called just for alpha of 128 and up, which also rules out a division by
      // zero.
      auto un = [a](uint32_t c) { return uint8_t(std::min<uint32_t>(255, (c * 255 + a / 2) / a)); };
      straight.SetPixel(
          x, y,
          a < 128 ? 0 : imaging::MakeArgb(un((p >> 16) & 0xFF), un((p >> 8) & 0xFF), un(p & 0xFF)));
    }
  // Filtering blends alpha across edges again, so the runs below are tested against 128 a second
  // time.
  const imaging::Bitmap pixels = StretchForRect(straight, box, StretchMode::Halftone);
  const Brush saved = brush_;
  for (int32_t y = 0; y < pixels.Height(); ++y)
    ForEachRun(
        pixels, y, [](imaging::Argb p) { return (p >> 24) >= 128; },
        [&](int32_t x0, int32_t x1, imaging::Argb p) {
          brush_ = {PixelColor(p), BrushStyle::Solid};
          FillRect({box.Left + x0, box.Top + y, box.Left + x1, box.Top + y + 1});
        });
  brush_ = saved;
}

void DrawMaskedBitmap(Canvas& canvas, const core::Rect& dest, const imaging::Bitmap& picture,
                      const imaging::Bitmap& mask, StretchMode mode) {
  // Both picture passes need the same mode, so that they produce the same pixels p: where the mask
  // is white, (s ^ p) ^ p returns the surface s; where it is black, 0 ^ p leaves p.
  canvas.StretchBitmap(dest, picture, RasterOp::SrcInvert, mode);
  canvas.StretchBitmap(dest, mask, RasterOp::SrcAnd, StretchMode::BlackOnWhite);
  canvas.StretchBitmap(dest, picture, RasterOp::SrcInvert, mode);
}

std::vector<uint8_t> DibInfoHeader(int32_t width, int32_t height, uint16_t bitCount) {
  // Rows are padded to four bytes, as in DibBits: 5 pixels of 24 bits take 15 bytes and a stride
  // of 16.
  const uint32_t stride = (uint32_t(width) * bitCount / 8 + 3) & ~3u;
  std::vector<uint8_t> info;
  ByteWriter w(info);
  w.U32(40);
  w.I32(width);
  // A positive height marks the rows as bottom-up, the order DibBits writes.
  w.I32(height);
  w.U16(1);
  w.U16(bitCount);
  w.U32(0);  // BI_RGB
  w.U32(stride * uint32_t(height));
  w.U32(3780);  // 96 per inch
  w.U32(3780);
  w.U32(0);
  w.U32(0);
  return info;
}

std::vector<uint8_t> DibBits(const imaging::Bitmap& bitmap, uint16_t bitCount) {
  const size_t w = size_t(bitmap.Width()), h = size_t(bitmap.Height());
  const size_t bytes = bitCount / 8, stride = (w * bytes + 3) & ~size_t{3};
  std::vector<uint8_t> bits(stride * h, 0);
  for (size_t y = 0; y < h; ++y) {
    // Output row 0 is the bitmap's last scan line. The first `bytes` bytes of each four-byte pixel
    // are copied, and the padding keeps the zeros the vector was created with.
    const uint8_t* s = bitmap.ScanLine(int32_t(h - 1 - y));
    uint8_t* o = bits.data() + y * stride;
    for (size_t x = 0; x < w; ++x)
      for (size_t c = 0; c < bytes; ++c) o[x * bytes + c] = s[x * 4 + c];
  }
  return bits;
}

}  // namespace qv::platform::graphics
