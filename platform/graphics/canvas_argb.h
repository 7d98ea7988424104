// A canvas over a 32-bit surface with alpha (premultiplied, as Cairo keeps it) whose path,
// glyph and image calls are anti-aliased: the surface documents are rendered onto and
// their offscreen layers (groups, masks, pattern cells). The older calls draw as on the
// exact-pixel ImageCanvas.
#pragma once

#include "platform/graphics/canvas_cairo.h"
#include "platform/imaging/bitmap.h"

namespace qv::platform::graphics {

class ArgbImageCanvas : public CairoCanvas {
 public:
  // A surface of `width` x `height` pixels filled with `fill` (straight ARGB; transparent
  // by default). Sizes beyond ImageCanvas's limits raise GraphicsException.
  ArgbImageCanvas(int32_t width, int32_t height, uint32_t fill = 0);
  ~ArgbImageCanvas() override;

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // The pixel at (x, y), straight ARGB (0xAARRGGBB); 0 outside the surface.
  uint32_t Pixel(int32_t x, int32_t y);
  // Fills the whole surface, whatever the clip.
  void Clear(uint32_t argb);
  // The surface's pixels, straight alpha.
  imaging::Bitmap ToBitmap();
  // The surface's own pixels, for showing them without a copy: premultiplied 0xAARRGGBB
  // words in native byte order (a QImage's ARGB32_Premultiplied), Stride() bytes a row.
  // Drawing is flushed to them first.
  const uint8_t* PremultipliedBits();
  int32_t Stride() const;

 private:
  int32_t width_;
  int32_t height_;
};

}  // namespace qv::platform::graphics
