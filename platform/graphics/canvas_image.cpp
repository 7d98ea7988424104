// The image-surface canvas: the Cairo drawing over a 24-bit surface of its own, with the
// pixel operations (inversion, raster operations) done on the surface's pixels.
#include "platform/graphics/canvas_image.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/graphics/cairo_library.h"
#include "platform/graphics/canvas_bitmap.h"
#include "platform/graphics/color.h"

namespace qv::platform::graphics {

namespace {

// Draws on a 24-bit Cairo image surface and changes its pixels directly where an operation
// combines source and destination bits. The constructor checks the size, hands the surface to
// CairoCanvas and clears it to white. Direct access follows one order: flush the surface, fetch
// data and stride, touch the pixels, then mark the changed area dirty if it was written. Colours
// in calls have red in the low byte while the surface has blue there, so they are swapped on the
// way in and out.
void* ImageSurfaceOf(int32_t width, int32_t height) {
  ImageCanvas::CheckSize(width, height);
  return cairo_image_surface_create(CAIRO_FORMAT_RGB24, std::max(width, 1), std::max(height, 1));
}

// The part of `box` inside the surface and the clip's bounding box.
core::Rect ImageDrawableBox(cairo_t* cr, const core::Rect& box, int32_t width, int32_t height) {
  // Left and top round up, right and bottom down, so pixels the clip cuts through are left out: a
  // clip from 2.3 to 9.7 gives 3 to 9, that is pixels 3 to 8. An empty result has right <= left or
  // bottom <= top, which callers must test.
  double cx0, cy0, cx1, cy1;
  cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
  return {std::max({box.Left, 0, static_cast<int32_t>(std::ceil(cx0))}),
          std::max({box.Top, 0, static_cast<int32_t>(std::ceil(cy0))}),
          std::min({box.Right, width, static_cast<int32_t>(std::floor(cx1))}),
          std::min({box.Bottom, height, static_cast<int32_t>(std::floor(cy1))})};
}

}  // namespace

// Zero is accepted, and the surface is then made 1 pixel wide or high. The product is formed in 64
// bits so that it can't overflow before it is compared.
void ImageCanvas::CheckSize(int32_t width, int32_t height) {
  if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide ||
      static_cast<int64_t>(width) * height > kMaxPixels)
    throw GraphicsException("A drawing surface of " + std::to_string(width) + " x " +
                            std::to_string(height) + " pixels is larger than the limit");
}

ImageCanvas::ImageCanvas(int32_t width, int32_t height)
    : CairoCanvas(ImageSurfaceOf(width, height)), width_(width), height_(height) {
  // A new Cairo image surface starts with zeroed pixels, which would show as black.
  Clear(0xFFFFFF);
}

ImageCanvas::~ImageCanvas() = default;

uint32_t ImageCanvas::Pixel(int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kColorNone;
  auto* surface = static_cast<cairo_surface_t*>(CairoSurface());
  // Cairo may still hold drawing back; the flush completes it before the memory is read.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const uint32_t argb = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
  // Swaps red and blue: a stored 0x112233 is returned as 0x332211. The unused top byte is dropped.
  return ((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16);
}

void ImageCanvas::Clear(uint32_t color) {
  auto* cr = static_cast<cairo_t*>(CairoContext());
  cairo_save(cr);
  // Clearing covers the whole surface whatever the clip; the restore brings back the clip and the
  // source colour.
  cairo_reset_clip(cr);
  const uint32_t rgb = ColorToRGB(color == kColorNone ? 0 : color);
  cairo_set_source_rgb(cr, (rgb & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                       ((rgb >> 16) & 0xFF) / 255.0);
  cairo_paint(cr);
  cairo_restore(cr);
}

void ImageCanvas::XorRect(const core::Rect& rect, uint32_t color) {
  double cx0, cy0, cx1, cy1;
  cairo_clip_extents(static_cast<cairo_t*>(CairoContext()), &cx0, &cy0, &cx1, &cy1);
  const int32_t left = std::max({rect.Left, 0, static_cast<int32_t>(std::ceil(cx0))});
  const int32_t top = std::max({rect.Top, 0, static_cast<int32_t>(std::ceil(cy0))});
  const int32_t right = std::min({rect.Right, width_, static_cast<int32_t>(std::floor(cx1))});
  const int32_t bottom = std::min({rect.Bottom, height_, static_cast<int32_t>(std::floor(cy1))});
  // An empty box must stop here, before its negative or zero size reaches Cairo.
  if (right <= left || bottom <= top) return;
  auto* surface = static_cast<cairo_surface_t*>(CairoSurface());
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const uint32_t rgb = ColorToRGB(color == kColorNone ? 0 : color);
  // Puts red into bits 16 to 23, where the surface has it: 0x0000FF becomes 0xFF0000. The top byte
  // stays 0, so XORing leaves that byte alone, and a second call with the same box and colour
  // restores the pixels.
  const uint32_t bits = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
  for (int32_t y = top; y < bottom; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int32_t x = left; x < right; ++x) row[x] ^= bits;
  }
  // Tells Cairo that the memory changed behind its back; otherwise it could go on using cached
  // contents.
  cairo_surface_mark_dirty_rectangle(surface, left, top, right - left, bottom - top);
}

void ImageCanvas::StretchBitmap(const core::Rect& dest, const imaging::Bitmap& bitmap, RasterOp rop,
                                StretchMode mode) {
  core::Rect box = dest;
  // While a path is being recorded, a bitmap adds nothing to it and must not reach the pixels
  // either.
  if (bitmap.Empty() || box.Width() == 0 || box.Height() == 0 || InPathMode()) return;
  const imaging::Bitmap pixels = StretchForRect(bitmap, box, mode);
  const core::Rect area =
      ImageDrawableBox(static_cast<cairo_t*>(CairoContext()), box, width_, height_);
  if (area.Right <= area.Left || area.Bottom <= area.Top) return;
  auto* surface = static_cast<cairo_surface_t*>(CairoSurface());
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int32_t y = area.Top; y < area.Bottom; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int32_t x = area.Left; x < area.Right; ++x) {
      // The bitmap is already scaled to the box, so the index is the offset from the box's corner,
      // also when the clip cuts off the first rows or columns. The source's alpha is dropped.
      const uint32_t src = pixels.Pixel(x - box.Left, y - box.Top) & 0xFFFFFF;
      uint32_t& dst = row[x];
      switch (rop) {
        case RasterOp::SrcCopy:
          dst = src;
          break;
        case RasterOp::SrcPaint:
          dst = (dst | src) & 0xFFFFFF;
          break;
        case RasterOp::SrcAnd:
          // No mask is needed, as src has a zero top byte. A white source pixel keeps the
          // destination and a black one clears it.
          dst &= src;
          break;
        case RasterOp::SrcInvert:
          dst = (dst ^ src) & 0xFFFFFF;
          break;
      }
    }
  }
  cairo_surface_mark_dirty_rectangle(surface, area.Left, area.Top, area.Width(), area.Height());
}

imaging::Bitmap ImageCanvas::ToBitmap() const {
  // Raised to 1 like the surface itself, so the loops stay within its memory for a canvas of size
  // 0.
  imaging::Bitmap out(std::max(width_, 1), std::max(height_, 1));
  auto* surface = static_cast<cairo_surface_t*>(CairoSurface());
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int32_t y = 0; y < out.Height(); ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    // The top byte of this surface format is undefined, so the alpha is set to opaque explicitly.
    for (int32_t x = 0; x < out.Width(); ++x) out.SetPixel(x, y, row[x] | 0xFF000000u);
  }
  return out;
}

}  // namespace qv::platform::graphics
