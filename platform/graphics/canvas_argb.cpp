// The anti-aliased canvas over a 32-bit Cairo image surface with alpha.
#include "platform/graphics/canvas_argb.h"

#include <algorithm>

#include "platform/graphics/cairo_library.h"
#include "platform/graphics/canvas_image.h"

namespace qv::platform::graphics {

namespace {

void* ArgbSurfaceOf(int32_t width, int32_t height) {
  // Runs while the base class is being constructed, so the size is checked before Cairo allocates
  // anything. A width or height of 0 still gets a one-pixel surface, though width_ and height_
  // keep the 0.
  ImageCanvas::CheckSize(width, height);
  return cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1));
}

}  // namespace

ArgbImageCanvas::ArgbImageCanvas(int32_t width, int32_t height, uint32_t fill)
    : CairoCanvas(ArgbSurfaceOf(width, height)), width_(width), height_(height) {
  SetAntialias(true);
  Clear(fill);
}

ArgbImageCanvas::~ArgbImageCanvas() = default;

// Reads through a one-pixel bitmap on each call, so ToBitmap suits loops better; outside the
// canvas it gives 0.
uint32_t ArgbImageCanvas::Pixel(int32_t x, int32_t y) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  const imaging::Bitmap one = ReadPixels({x, y, x + 1, y + 1});
  return one.Empty() ? 0 : one.Pixel(0, 0);
}

void ArgbImageCanvas::Clear(uint32_t argb) {
  auto* cr = static_cast<cairo_t*>(CairoContext());
  cairo_save(cr);
  cairo_reset_clip(cr);
  // SOURCE replaces the pixels, alpha included; the default OVER would leave old content showing
  // through a translucent fill. Cairo premultiplies the straight colour: 0x80FF0000 is stored as
  // 0x80800000.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                        (argb & 0xFF) / 255.0, (argb >> 24) / 255.0);
  cairo_paint(cr);
  cairo_restore(cr);
}

imaging::Bitmap ArgbImageCanvas::ToBitmap() {
  imaging::Bitmap out = ReadPixels({0, 0, std::max(width_, 1), std::max(height_, 1)});
  return out;
}

const uint8_t* ArgbImageCanvas::PremultipliedBits() {
  auto* surface = static_cast<cairo_surface_t*>(CairoSurface());
  // Completes pending drawing before the memory is read. The surface owns the returned pointer.
  cairo_surface_flush(surface);
  return cairo_image_surface_get_data(surface);
}

int32_t ArgbImageCanvas::Stride() const {
  return cairo_image_surface_get_stride(static_cast<cairo_surface_t*>(CairoSurface()));
}

}  // namespace qv::platform::graphics
