// Links of the image pipeline that change the pixels of the rows they wrap: Decode
// arrays, inversion, CMYK and gray to RGB, colour-space conversion of CIE-based,
// Separation, DeviceN and Lab rows, palette lookup of Indexed rows; and the factory that
// chains the interpolators and the palette lookup.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "pdf/objects/image_scanline.h"
#include "pdf/objects/types.h"

namespace qv::platform::imaging {
class ColorProfileTransform;
}

namespace qv::pdf {

class PDFCustomColorSpace;

// The inner source's rows of `sourceWidth` pixels, changed pixel by pixel.
class PDFImageScanlineSourceDecorator : public IPDFImageScanlineSource {
 public:
  int32_t ComponentCount() const override { return source_->ComponentCount(); }
  bool HasAlpha() const override { return source_->HasAlpha(); }

 protected:
  PDFImageScanlineSourceDecorator(PDFImageScanlineSourcePtr source, int32_t sourceWidth);
  // The inner row, read into a buffer of its own.
  const std::vector<uint8_t>& ReadSourceScanline();
  size_t Width() const { return static_cast<size_t>(sourceWidth_); }

  PDFImageScanlineSourcePtr source_;
  int32_t sourceWidth_;
  std::vector<uint8_t> sourceScanline_;
};

// Each byte complemented (an explicit mask's 1 bits mark what is painted).
class PDFInvertedImageScanlineSource final : public IPDFImageScanlineSource {
 public:
  explicit PDFInvertedImageScanlineSource(PDFImageScanlineSourcePtr source)
      : source_(std::move(source)) {}
  int32_t ComponentCount() const override { return source_->ComponentCount(); }
  bool HasAlpha() const override { return source_->HasAlpha(); }
  void GetNextScanline(std::vector<uint8_t>& buffer) override;

 private:
  PDFImageScanlineSourcePtr source_;
};

// The first components of each pixel mapped from [0, 255] onto their Decode range.
class PDFDecodeImageScanlineSource final : public PDFImageScanlineSourceDecorator {
 public:
  PDFDecodeImageScanlineSource(std::vector<DoubleRange> decode, PDFImageScanlineSourcePtr source,
                               int32_t imageWidth);
  void GetNextScanline(std::vector<uint8_t>& buffer) override;

 private:
  std::vector<DoubleRange> decode_;
  // The output byte of every input byte, per component.
  std::vector<std::array<uint8_t, 256>> tables_;
};

// Rows of three bytes a pixel through an RGB profile to sRGB.
class PDFProfileImageScanlineSource final : public PDFImageScanlineSourceDecorator {
 public:
  PDFProfileImageScanlineSource(
      std::shared_ptr<const platform::imaging::ColorProfileTransform> profile,
      PDFImageScanlineSourcePtr source, int32_t imageWidth)
      : PDFImageScanlineSourceDecorator(std::move(source), imageWidth),
        profile_(std::move(profile)) {}
  void GetNextScanline(std::vector<uint8_t>& buffer) override;

 private:
  std::shared_ptr<const platform::imaging::ColorProfileTransform> profile_;
};

// The first component of each pixel through a table of 256 bytes (a gray profile's tone
// curve).
class PDFToneCurveImageScanlineSource final : public PDFImageScanlineSourceDecorator {
 public:
  PDFToneCurveImageScanlineSource(std::array<uint8_t, 256> table, PDFImageScanlineSourcePtr source,
                                  int32_t imageWidth)
      : PDFImageScanlineSourceDecorator(std::move(source), imageWidth), table_(table) {}
  void GetNextScanline(std::vector<uint8_t>& buffer) override;

 private:
  std::array<uint8_t, 256> table_;
};

// Four ink bytes to three colour bytes through the 16 corners of the ink cube; full
// black ink is black.
class PDFCMYKToRGBImageScanlineSource final : public PDFImageScanlineSourceDecorator {
 public:
  PDFCMYKToRGBImageScanlineSource(PDFImageScanlineSourcePtr source, int32_t sourceWidth)
      : PDFImageScanlineSourceDecorator(std::move(source), sourceWidth) {}
  int32_t ComponentCount() const override { return source_->ComponentCount() - 1; }
  void GetNextScanline(std::vector<uint8_t>& buffer) override;
  static std::array<uint8_t, 3> ConvertCMYKToRGB(uint8_t c, uint8_t m, uint8_t y, uint8_t k);
};

class PDFGrayToRGBImageScanlineSource final : public PDFImageScanlineSourceDecorator {
 public:
  PDFGrayToRGBImageScanlineSource(PDFImageScanlineSourcePtr source, int32_t sourceWidth)
      : PDFImageScanlineSourceDecorator(std::move(source), sourceWidth) {}
  int32_t ComponentCount() const override { return source_->ComponentCount() + 2; }
  void GetNextScanline(std::vector<uint8_t>& buffer) override;
};

// Pixels of `sourceComponentCount` bytes converted through the colour space to RGB. Each
// distinct input converts once: one 8-bit component through a 256-entry table made on
// first use of each value, more components through a memo of the previous pixel.
class PDFCIEBasedImageScanlineSource : public PDFImageScanlineSourceDecorator {
 public:
  PDFCIEBasedImageScanlineSource(PDFImageScanlineSourcePtr source, int32_t sourceComponentCount,
                                 int32_t width, const PDFCustomColorSpace* colorSpace);
  int32_t ComponentCount() const override { return HasAlpha() ? 4 : 3; }
  void GetNextScanline(std::vector<uint8_t>& buffer) override;

 protected:
  // The component values of one pixel's bytes: byte / 255.
  virtual void ConvertPixel(const uint8_t* bytes, std::vector<double>& components) const;

 private:
  std::array<uint8_t, 3> Convert(const uint8_t* bytes);

  const PDFCustomColorSpace* colorSpace_;
  int32_t sourceComponentCount_;
  std::vector<double> components_;
  std::vector<std::array<uint8_t, 3>> table_;
  std::vector<bool> known_;
  std::vector<uint8_t> previousInput_;
  std::array<uint8_t, 3> previousOutput_{};
  bool hasPrevious_ = false;
};

// Lab rows: each byte mapped onto its component's Decode range, clamped to it.
class PDFLabColorSpaceImageScanlineSource final : public PDFCIEBasedImageScanlineSource {
 public:
  PDFLabColorSpaceImageScanlineSource(PDFImageScanlineSourcePtr source, int32_t width,
                                      std::vector<DoubleRange> decode,
                                      const PDFCustomColorSpace* colorSpace);

 protected:
  void ConvertPixel(const uint8_t* bytes, std::vector<double>& components) const override;

 private:
  std::vector<DoubleRange> decode_;
};

// Palette indices (widened samples, shifted back) to the base space's component bytes;
// an index above the table's last entry takes the last entry.
class PDFIndexedColorSpaceImageScanlineSource final : public PDFImageScanlineSourceDecorator {
 public:
  PDFIndexedColorSpaceImageScanlineSource(PDFImageScanlineSourcePtr source,
                                          int32_t baseColorSpaceComponentCount,
                                          std::vector<uint8_t> lookupTable,
                                          int32_t bitsPerComponent, int32_t width);
  int32_t ComponentCount() const override {
    return source_->ComponentCount() + baseComponentCount_ - 1;
  }
  void GetNextScanline(std::vector<uint8_t>& buffer) override;

 private:
  int32_t baseComponentCount_;
  std::vector<uint8_t> lookupTable_;
  int32_t shift_;
};

class IPDFImageScanlineSourceFactory {
 public:
  virtual ~IPDFImageScanlineSourceFactory() = default;
  virtual PDFImageScanlineSourcePtr CreateInterpolator(PDFImageScanlineSourcePtr source,
                                                       int32_t targetWidth, bool shouldInterpolate,
                                                       int32_t sourceHeight, int32_t sourceWidth,
                                                       int32_t targetHeight) = 0;
  virtual PDFImageScanlineSourcePtr CreateIndexedScanlineSource(
      PDFImageScanlineSourcePtr source, int32_t width, int32_t baseColorSpaceComponentCount,
      std::vector<uint8_t> lookupTable, int32_t bitsPerComponent, int32_t height) = 0;
};

// Enlarging interpolates, reducing averages: the width first, the rows over it.
class PDFDefaultScanlineSourceFactory : public IPDFImageScanlineSourceFactory {
 public:
  PDFImageScanlineSourcePtr CreateInterpolator(PDFImageScanlineSourcePtr source,
                                               int32_t targetWidth, bool shouldInterpolate,
                                               int32_t sourceHeight, int32_t sourceWidth,
                                               int32_t targetHeight) override;
  PDFImageScanlineSourcePtr CreateIndexedScanlineSource(
      PDFImageScanlineSourcePtr source, int32_t width, int32_t baseColorSpaceComponentCount,
      std::vector<uint8_t> lookupTable, int32_t bitsPerComponent, int32_t height) override;
};

// The process's factory, made on first use.
IPDFImageScanlineSourceFactory& ImageScanlineSourceFactory();

}  // namespace qv::pdf
