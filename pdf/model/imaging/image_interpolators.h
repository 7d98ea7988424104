// Image interpolators: row sources that change the width or the number of rows of the
// rows they wrap. Enlarging interpolates linearly between the two nearest samples;
// reducing averages the samples a target pixel covers, weighted by the covered part.
// Each byte of a pixel is interpolated on its own, in 22-bit fixed point.
#pragma once

#include <cstdint>
#include <vector>

#include "pdf/objects/geometry.h"
#include "pdf/objects/image_scanline.h"

namespace qv::pdf {

// A source sample and its weight.
struct PDFSourceImagePixelInfo {
  PDFFixedPointNumber Factor;
  int32_t Index = 0;
};

// The source samples one target position takes.
struct PDFSourceImageScanlineInfo {
  int32_t EndIndex = 0;
  std::vector<PDFSourceImagePixelInfo> PixelInfo;
  int32_t StartIndex = 0;
};

// The pixel layout is that of the wrapped source.
class PDFImageInterpolator : public IPDFImageScanlineSource {
 public:
  int32_t ComponentCount() const override { return dataSource_->ComponentCount(); }
  bool HasAlpha() const override { return dataSource_->HasAlpha(); }

 protected:
  explicit PDFImageInterpolator(PDFImageScanlineSourcePtr dataSource)
      : dataSource_(std::move(dataSource)) {}
  size_t PixelBytes() const { return static_cast<size_t>(std::max(ComponentCount(), 0)); }

  PDFImageScanlineSourcePtr dataSource_;
};

class PDFSuperSamplingInterpolator : public PDFImageInterpolator {
 public:
  const std::vector<PDFSourceImageScanlineInfo>& PixelInfo() const { return pixelInfo_; }
  int32_t WindowSize() const { return windowSize_; }

 protected:
  // The table of each target position: the source samples from start to end, those at
  // the ends weighted by the part covered.
  PDFSuperSamplingInterpolator(PDFImageScanlineSourcePtr dataSource, int32_t sourceDimension,
                               int32_t targetDimension);

  std::vector<PDFSourceImageScanlineInfo> pixelInfo_;
  int32_t windowSize_ = 0;
};

class PDFSuperSamplingHorizontalInterpolator final : public PDFSuperSamplingInterpolator {
 public:
  PDFSuperSamplingHorizontalInterpolator(PDFImageScanlineSourcePtr dataSource, int32_t sourceWidth,
                                         int32_t width);
  void GetNextScanline(std::vector<uint8_t>& buffer) override;

 private:
  std::vector<uint8_t> sourceScanline_;
};

// Holds the source rows of one target row, at most the window's.
class PDFSuperSamplingVerticalInterpolator final : public PDFSuperSamplingInterpolator {
 public:
  PDFSuperSamplingVerticalInterpolator(PDFImageScanlineSourcePtr dataSource, int32_t sourceHeight,
                                       int32_t height, int32_t sourceWidth);
  void GetNextScanline(std::vector<uint8_t>& buffer) override;

 private:
  int32_t currentY_ = 0;
  int32_t lastRowIndex_ = 0;
  int32_t previousLastIndex_ = -1;
  std::vector<std::vector<uint8_t>> sourceScanlines_;
  int32_t sourceWidth_;
};

// Enlarging: each target sample is taken at its centre's place among the source samples'
// centres, linearly between the two nearest when smooth, else the nearest alone.
class PDFBilinearUpsamplingInterpolator : public PDFImageInterpolator {
 public:
  // The first source sample and the weights of it and the next.
  struct ConvolutionWindowInfo {
    int32_t StartPosition = 0;
    std::vector<PDFFixedPointNumber> Weights;
  };
  // 1 − |value| inside (−1, 1), else 0.
  static float CalculateLinearInterpolationWeight(float value);
  const std::vector<ConvolutionWindowInfo>& WindowInfo() const { return convolutionWindowInfo_; }

 protected:
  PDFBilinearUpsamplingInterpolator(PDFImageScanlineSourcePtr dataSource, int32_t sourceDimension,
                                    int32_t targetDimension, bool smooth);

  std::vector<ConvolutionWindowInfo> convolutionWindowInfo_;
  static constexpr int32_t kConvolutionWindowSize = 2;
};

class PDFBilinearUpsamplingHorizontalInterpolator final : public PDFBilinearUpsamplingInterpolator {
 public:
  PDFBilinearUpsamplingHorizontalInterpolator(PDFImageScanlineSourcePtr dataSource,
                                              int32_t sourceWidth, int32_t width,
                                              bool smooth = true);
  void GetNextScanline(std::vector<uint8_t>& buffer) override;

 private:
  std::vector<uint8_t> sourceScanline_;
};

// `sourceWidth` is the width of the rows it receives. Holds two source rows.
class PDFBilinearUpsamplingVerticalInterpolator final : public PDFBilinearUpsamplingInterpolator {
 public:
  PDFBilinearUpsamplingVerticalInterpolator(PDFImageScanlineSourcePtr dataSource,
                                            int32_t sourceHeight, int32_t height,
                                            int32_t sourceWidth, bool smooth = true);
  void GetNextScanline(std::vector<uint8_t>& buffer) override;

 private:
  int32_t currentSourceY_ = -1;
  int32_t currentY_ = 0;
  std::vector<uint8_t> sourceBuffers_[2];
  int32_t sourceHeight_;
};

}  // namespace qv::pdf
