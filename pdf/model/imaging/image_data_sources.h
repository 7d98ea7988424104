// The last links of an image chain: rows of gray, RGB or RGB-plus-alpha components as the
// pixels a graphics device draws (blue, green, red byte order, rows at a stride), with
// the alpha of a colour key, a mask or a soft mask, and the Matte correction of soft
// masks over pre-blended images.
#pragma once

#include <cstdint>
#include <vector>

#include "pdf/objects/image_scanline.h"

namespace qv::pdf {

// Fills whole rows of final pixels; a row through GetNextScanline is FillBuffer of one.
class PDFImageDataSource : public IPDFImageScanlineSource {
 public:
  // Writes `scanlineCount` rows at the source's stride (the buffer holds them all).
  virtual void FillBuffer(uint8_t* buffer, int32_t scanlineCount) = 0;
  void GetNextScanline(std::vector<uint8_t>& buffer) override;
  virtual int32_t Stride() const = 0;

 protected:
  PDFImageDataSource(PDFImageScanlineSourcePtr source, int32_t width);
  // The next inner row.
  const std::vector<uint8_t>& ReadSourceScanline();
  size_t Width() const { return static_cast<size_t>(width_); }

  PDFImageScanlineSourcePtr source_;
  std::vector<uint8_t> sourceScanline_;
  int32_t width_;
};

// Gray (1 byte) or colour (3 bytes, in reverse order) pixels, rows rounded up to 4 bytes.
class PDFBGRImageDataSource final : public PDFImageDataSource {
 public:
  PDFBGRImageDataSource(PDFImageScanlineSourcePtr source, int32_t width);
  int32_t ComponentCount() const override { return componentCount_; }
  bool HasAlpha() const override { return false; }
  int32_t Stride() const override { return stride_; }
  void FillBuffer(uint8_t* buffer, int32_t scanlineCount) override;

 private:
  int32_t componentCount_;
  int32_t stride_;
};

// As BGR, the bytes kept in their order.
class PDFRGBImageDataSource final : public PDFImageDataSource {
 public:
  PDFRGBImageDataSource(PDFImageScanlineSourcePtr source, int32_t width);
  int32_t ComponentCount() const override { return componentCount_; }
  bool HasAlpha() const override { return false; }
  int32_t Stride() const override { return stride_; }
  void FillBuffer(uint8_t* buffer, int32_t scanlineCount) override;

 private:
  int32_t componentCount_;
  int32_t stride_;
};

// Inner pixels of R, G, B and the colour key's alpha, written B, G, R, A.
class PDFColorKeyMaskedImageDataSource final : public PDFImageDataSource {
 public:
  PDFColorKeyMaskedImageDataSource(PDFImageScanlineSourcePtr source, int32_t width)
      : PDFImageDataSource(std::move(source), width) {}
  int32_t ComponentCount() const override { return 4; }
  bool HasAlpha() const override { return true; }
  int32_t Stride() const override { return 4 * width_; }
  void FillBuffer(uint8_t* buffer, int32_t scanlineCount) override;
};

// Colour rows with the alpha of a mask's rows (one byte per pixel, of the same width).
// Sections of rows are kept by index, so a banded redraw reads the sources once.
class PDFTransparentImageDataSource : public PDFImageDataSource {
 public:
  PDFTransparentImageDataSource(PDFImageScanlineSourcePtr source,
                                PDFImageScanlineSourcePtr maskSource, int32_t width);
  int32_t ComponentCount() const override { return 4; }
  bool HasAlpha() const override { return true; }
  int32_t Stride() const override { return 4 * width_; }
  void FillBuffer(uint8_t* buffer, int32_t scanlineCount) override;
  // The section of that index when kept with the buffer's length, else the next rows,
  // kept under the index.
  void FillSection(std::vector<uint8_t>& buffer, int32_t scanlineCount, int32_t index);

 protected:
  const std::vector<uint8_t>& ReadMaskScanline();
  // Writes one pixel's colour (reversed) and alpha.
  virtual void WritePixel(const uint8_t* color, uint8_t alpha, uint8_t* out) const;

 private:
  PDFImageScanlineSourcePtr maskSource_;
  std::vector<uint8_t> maskScanline_;
  std::vector<std::vector<uint8_t>> sections_;
};

// A soft mask over an image pre-blended with the Matte colour (RGB in [0, 1]): each
// channel un-blended as m + (c − m) / a, white where the mask is 0.
class PDFTransparentMatteImageDataSource final : public PDFTransparentImageDataSource {
 public:
  PDFTransparentMatteImageDataSource(PDFImageScanlineSourcePtr source,
                                     PDFImageScanlineSourcePtr maskSource, int32_t width,
                                     std::vector<double> matte);

 protected:
  void WritePixel(const uint8_t* color, uint8_t alpha, uint8_t* out) const override;

 private:
  std::vector<double> matte_;
};

}  // namespace qv::pdf
