// A canvas that draws into an image surface of its own (24-bit colour), without
// antialiasing, so that every operation gives exact pixels. Its drawing is the Cairo
// canvases' (canvas_cairo.h).
#pragma once

#include <memory>

#include "platform/graphics/canvas_cairo.h"
#include "platform/imaging/bitmap.h"

namespace qv::platform::graphics {

class ImageCanvas : public CairoCanvas {
 public:
  // Sizes come from templates: a surface wider or higher than kMaxSide pixels, or with
  // more than kMaxPixels, is refused with GraphicsException, as is a negative size.
  static constexpr int32_t kMaxSide = 32767;
  static constexpr int64_t kMaxPixels = 100'000'000;
  // Raises GraphicsException for a size beyond those limits or a negative one.
  static void CheckSize(int32_t width, int32_t height);

  // A surface of `width` x `height` pixels, white.
  ImageCanvas(int32_t width, int32_t height);
  ~ImageCanvas() override;

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  // The colour at (x, y) as 0x00BBGGRR; kColorNone outside the surface.
  uint32_t Pixel(int32_t x, int32_t y);
  // Fills the whole surface with a colour, whatever the clip.
  void Clear(uint32_t color);
  // The surface's pixels, opaque.
  imaging::Bitmap ToBitmap() const;

  void XorRect(const core::Rect& rect, uint32_t color) override;
  // Raster operations act on the pixels inside the clip's bounding box.
  void StretchBitmap(const core::Rect& dest, const imaging::Bitmap& bitmap, RasterOp rop,
                     StretchMode mode) override;

 private:
  int32_t width_;
  int32_t height_;
};

}  // namespace qv::platform::graphics
