// A canvas that draws into an image surface of its own (24-bit colour), without
// antialiasing, so that every operation gives exact pixels.
#pragma once

#include <memory>

#include "platform/graphics/canvas.h"
#include "platform/imaging/bitmap.h"

namespace qv::platform::graphics {

class ImageCanvas : public Canvas {
 public:
  // Sizes come from templates: a surface wider or higher than kMaxSide pixels, or with
  // more than kMaxPixels, is refused with GraphicsException, as is a negative size.
  static constexpr int32_t kMaxSide = 32767;
  static constexpr int64_t kMaxPixels = 100'000'000;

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

  void LineTo(int32_t x, int32_t y) override;
  void FillRect(const core::Rect& rect) override;
  void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void RoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t radiusX,
                 int32_t radiusY) override;
  void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) override;
  void Polygon(std::span<const core::Point> points) override;
  void Polyline(std::span<const core::Point> points) override;
  void SaveClip() override;
  void RestoreClip() override;
  void IntersectClipRect(const core::Rect& rect) override;
  void BeginPath() override;
  void EndPath() override;
  void SelectClipPath() override;
  void TextOut(int32_t x, int32_t y, core::StringView text) override;
  core::Size TextExtent(core::StringView text) override;
  void ExtTextOut(int32_t x, int32_t y, uint32_t options, const core::Rect& rect,
                  core::StringView text, std::span<const int32_t> advances) override;
  void XorRect(const core::Rect& rect, uint32_t color) override;
  void PaintMask(const MaskBitmap& mask, int32_t x, int32_t y, uint32_t color) override;
  // Raster operations and blending act on the pixels inside the clip's bounding box.
  void StretchBitmap(const core::Rect& dest, const imaging::Bitmap& bitmap, RasterOp rop,
                     StretchMode mode) override;
  void AlphaBlend(const core::Rect& dest, const imaging::Bitmap& premultiplied) override;
  bool CanAlphaBlend() const override { return true; }
  void FillShape(ShapeOutline shape, const core::RectF& bounds, double cornerRadius,
                 const Paint& paint) override;
  void StrokeShape(ShapeOutline shape, const core::RectF& bounds, double cornerRadius,
                   const Paint& paint, const Stroke& stroke) override;
  void DrawImage(const core::RectF& dest, const imaging::Bitmap& bitmap,
                 const core::Rect& source) override;

 private:
  struct State;
  int32_t width_;
  int32_t height_;
  std::unique_ptr<State> state_;
};

}  // namespace qv::platform::graphics
