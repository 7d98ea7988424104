// SVG pictures through librsvg.
#include "platform/graphics/svg_image.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <memory>

namespace qv::platform::graphics {

namespace svg_image_detail {

struct GObjectFree {
  void operator()(RsvgHandle* h) const { g_object_unref(h); }
};
using Handle = std::unique_ptr<RsvgHandle, GObjectFree>;

Handle Open(std::span<const uint8_t> svg) {
  GError* error = nullptr;
  // No access to other files: a picture's references to images or styles elsewhere stay
  // unresolved.
  RsvgHandle* h = rsvg_handle_new_from_data(svg.data(), svg.size(), &error);
  if (error) g_error_free(error);
  return Handle(h);
}

}  // namespace svg_image_detail

bool SvgSize(std::span<const uint8_t> svg, double& width, double& height) {
  svg_image_detail::Handle h = svg_image_detail::Open(svg);
  if (!h) return false;
  return rsvg_handle_get_intrinsic_size_in_pixels(h.get(), &width, &height) && width > 0 &&
         height > 0;
}

imaging::Bitmap RenderSvg(std::span<const uint8_t> svg, int32_t width, int32_t height) {
  svg_image_detail::Handle h = svg_image_detail::Open(svg);
  if (!h) throw ImageException("The data is no SVG document");
  imaging::Bitmap out(width, height, imaging::MakeArgb(0, 0, 0, 0));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(surface);
  const RsvgRectangle viewport{0, 0, double(width), double(height)};
  GError* error = nullptr;
  const bool drawn = rsvg_handle_render_document(h.get(), cr, &viewport, &error);
  if (error) g_error_free(error);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  if (drawn) {
    // Cairo's pixels are premultiplied 0xAARRGGBB words; the bitmap's alpha is straight.
    const uint8_t* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int32_t y = 0; y < height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride));
      for (int32_t x = 0; x < width; ++x) {
        const uint32_t p = row[x];
        const uint32_t a = p >> 24;
        if (a == 0) continue;
        const auto unpremultiply = [a](uint32_t c) { return uint8_t((c * 255 + a / 2) / a); };
        out.SetPixel(
            x, y,
            imaging::MakeArgb(unpremultiply((p >> 16) & 0xFF), unpremultiply((p >> 8) & 0xFF),
                              unpremultiply(p & 0xFF), uint8_t(a)));
      }
    }
  }
  cairo_surface_destroy(surface);
  if (!drawn) throw ImageException("The SVG document cannot be drawn");
  return out;
}

}  // namespace qv::platform::graphics
