// The drawing shared by the canvases over Cairo surfaces: the image canvas and the PDF
// canvas draw through one implementation and differ only in their surface and in what
// needs pixels.
#pragma once

#include <memory>

#include "platform/graphics/canvas.h"

namespace qv::platform::graphics {

class CairoCanvas : public Canvas {
 public:
  ~CairoCanvas() override;
  CairoCanvas(const CairoCanvas&) = delete;
  CairoCanvas& operator=(const CairoCanvas&) = delete;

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
  bool RectVisible(const core::Rect& rect) override;
  void BeginPath() override;
  void EndPath() override;
  void SelectClipPath() override;
  void TextOut(int32_t x, int32_t y, core::StringView text) override;
  core::Size TextExtent(core::StringView text) override;
  void ExtTextOut(int32_t x, int32_t y, uint32_t options, const core::Rect& rect,
                  core::StringView text, std::span<const int32_t> advances) override;
  int32_t TextCellAscent() override;
  bool DrawsShapedText() const override { return true; }
  // Nothing here: a surface without pixels has none to invert.
  void XorRect(const core::Rect& rect, uint32_t color) override;
  void PaintMask(const MaskBitmap& mask, int32_t x, int32_t y, uint32_t color) override;
  // Here every raster operation paints the bitmap over what is there.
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
  void FillPath(const CanvasPath& path, FillRule rule, const Paint& paint) override;
  void StrokePath(const CanvasPath& path, const LineStyle& style, const Paint& paint) override;
  void ClipPath(const CanvasPath& path, FillRule rule) override;
  void DrawImage(const imaging::Bitmap& bitmap, const AffineMatrix& placement, ImageFilter filter,
                 double opacity) override;
  // A group is a Cairo group: it starts with the clip in force and ends the saves made in
  // it.
  void BeginGroup() override;
  void EndGroup(const GroupComposite& composite) override;
  imaging::Bitmap ReadPixels(const core::Rect& rect) override;
  // Glyphs through Cairo's glyph cache: each glyph's mask is made once per size.
  void DrawGlyphs(const GlyphOutlineFace& face, std::span<const CanvasGlyph> glyphs,
                  const AffineMatrix& glyphToUser, const Paint& paint, bool bold) override;

 protected:
  // Takes the surface (a cairo_surface_t*, owned from now on); null or a failed surface
  // raises GraphicsException.
  explicit CairoCanvas(void* surface);
  // The cairo_surface_t* and cairo_t* of the canvas.
  void* CairoSurface() const;
  void* CairoContext() const;
  // Between BeginPath and EndPath, when drawing records the path instead.
  bool InPathMode() const;

 private:
  // Fills the device-space box from (x0, y0) to (x1, y1) in an opaque colour (0xRRGGBB)
  // straight into an image surface, when the pixels are those Cairo's fill of the box would
  // give: no group, a clip of whole pixels, no antialiasing, no transform, no pending
  // path. False when it cannot, and nothing is drawn.
  bool FillBoxPixels(double x0, double y0, double x1, double y1, uint32_t rgb);

  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace qv::platform::graphics
