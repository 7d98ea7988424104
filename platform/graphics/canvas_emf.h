// A canvas that records its drawing as an enhanced metafile, for vector exports.
#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/metafile_emf.h"

namespace qv::platform::graphics {

// Records GDI records into an EMF of a pixel frame at 96 per inch; pens, brushes and the
// font are created and selected as the drawing calls need them. Text is recorded as
// EMR_EXTTEXTOUTW with the advance of each character.
class EmfCanvas : public Canvas {
 public:
  EmfCanvas(int32_t width, int32_t height, core::StringView description);
  ~EmfCanvas() override;

  // The metafile recorded so far, closed (the objects deleted); the canvas stays usable.
  EmfMetafile Finish() const;
  const EmfMetafile& Recording() const { return emf_; }
  // Appends the records of an earlier recording closed by Finish (its objects deleted), so
  // drawing goes on where it ended.
  void AppendRecording(const EmfMetafile& earlier);
  // An EMR_GDICOMMENT record holding the bytes.
  void Comment(std::span<const uint8_t> data);

  void MoveTo(int32_t x, int32_t y) override;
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
  // One EMR_EXTTEXTOUTW with the advances (the font's own where missing) and the options.
  void ExtTextOut(int32_t x, int32_t y, uint32_t options, const core::Rect& rect,
                  core::StringView text, std::span<const int32_t> advances) override;
  core::Size TextExtent(core::StringView text) override;
  void XorRect(const core::Rect& rect, uint32_t color) override;
  void PaintMask(const MaskBitmap& mask, int32_t x, int32_t y, uint32_t color) override;
  // EMR_STRETCHDIBITS of 24-bit bits with the raster operation; EMR_ALPHABLEND of 32-bit
  // premultiplied bits.
  void StretchBitmap(const core::Rect& dest, const imaging::Bitmap& bitmap, RasterOp rop,
                     StretchMode mode) override;
  void AlphaBlend(const core::Rect& dest, const imaging::Bitmap& premultiplied) override;
  bool CanAlphaBlend() const override { return true; }

 private:
  void SyncPen();
  void SyncBrush();
  void SyncBackground();
  void SyncFont();
  uint32_t NewHandle();
  void Replace(uint32_t& slot, uint32_t handle);
  void Record(uint32_t type, std::vector<uint8_t> params);
  void RecordPoly(uint32_t type, std::span<const core::Point> points);
  void RecordRect(uint32_t type, int32_t left, int32_t top, int32_t right, int32_t bottom);
  void RecordText(int32_t x, int32_t y, uint32_t options, const RectL& rect, core::StringView text,
                  std::span<const int32_t> advances);

  EmfMetafile emf_;
  std::vector<uint32_t> freeHandles_;
  uint32_t nextHandle_ = 1;
  uint32_t penHandle_ = 0, brushHandle_ = 0, fontHandle_ = 0;
  Pen selectedPen_;
  Brush selectedBrush_;
  fonts::FontDescription selectedFont_;
  int32_t selectedRotation_ = 0;
  BackgroundMode selectedMode_ = BackgroundMode::Opaque;
  uint32_t selectedBkColor_ = 0xFFFFFF;
  uint32_t selectedTextColor_ = 0;
  bool penValid_ = false, brushValid_ = false, fontValid_ = false;
};

}  // namespace qv::platform::graphics
