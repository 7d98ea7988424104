// Image interpolators.
#include "pdf/model/imaging/image_interpolators.h"

#include <algorithm>
#include <cmath>

namespace qv::pdf {

// Resamples image rows in one direction at a time: the horizontal classes change the width of a
// row, the vertical ones the number of rows. The base constructors work out once, for each target
// position, which source samples it takes and their fixed-point weights; GetNextScanline then only
// sums bytes by that table. Each call yields the next target row, and the vertical classes keep
// the source rows they still need, because the wrapped source is read strictly forward. The
// caller's buffer must already hold a full target row, as it is written by index and not resized.
PDFSuperSamplingInterpolator::PDFSuperSamplingInterpolator(PDFImageScanlineSourcePtr dataSource,
                                                           int32_t sourceDimension,
                                                           int32_t targetDimension)
    : PDFImageInterpolator(std::move(dataSource)) {
  // With no table the horizontal class writes no pixels and the vertical one returns before it
  // reads a row.
  if (sourceDimension <= 0 || targetDimension <= 0) return;
  const float ratio = static_cast<float>(sourceDimension) / static_cast<float>(targetDimension);
  const auto source = static_cast<float>(sourceDimension);
  pixelInfo_.resize(static_cast<size_t>(targetDimension));
  for (int32_t k = 0; k < targetDimension; ++k) {
    PDFSourceImageScanlineInfo& info = pixelInfo_[static_cast<size_t>(k)];
    // Target k covers [start, end) in source samples. With 5 samples to 2 targets the ratio is
    // 2.5: target 0 covers 0 to 2.5 and takes samples 0, 1, 2 with weights 0.4, 0.4, 0.2; target 1
    // covers 2.5 to 5 and takes samples 2, 3, 4 with 0.2, 0.4, 0.4.
    const float start = static_cast<float>(k) * ratio;
    const float end = static_cast<float>(k + 1) * ratio;
    const auto i = static_cast<int32_t>(std::ceil(start));
    const auto c = static_cast<int32_t>(std::floor(end));
    // Rounding can carry the last end past the source, so the length counts only what lies inside;
    // the index checks below keep samples in range for the same reason.
    const float length = std::min(end, source) - start;
    if (length <= 0) continue;
    // A start between two samples takes the uncovered rest of sample i - 1, which the previous
    // target ended in.
    if (static_cast<float>(i) - start != 0) {
      info.PixelInfo.push_back(
          {PDFFixedPointNumber::Create((static_cast<float>(i) - start) / length), i - 1});
      info.StartIndex = i - 1;
    } else {
      info.StartIndex = i;
    }
    for (int32_t j = i; j < std::min(c, sourceDimension); ++j)
      info.PixelInfo.push_back({PDFFixedPointNumber::Create(1 / length), j});
    // The sample the end falls into adds its covered part. An end exactly on a boundary adds none,
    // and EndIndex stays at the last whole sample, so the next target does not share it.
    if (end - static_cast<float>(c) != 0 && c < sourceDimension) {
      info.PixelInfo.push_back(
          {PDFFixedPointNumber::Create((end - static_cast<float>(c)) / length), c});
      info.EndIndex = c;
    } else {
      info.EndIndex = c - 1;
    }
    // The vertical class sizes its row store by this, the largest number of samples one target
    // takes.
    windowSize_ = std::max(windowSize_, static_cast<int32_t>(info.PixelInfo.size()));
  }
}

PDFSuperSamplingHorizontalInterpolator::PDFSuperSamplingHorizontalInterpolator(
    PDFImageScanlineSourcePtr dataSource, int32_t sourceWidth, int32_t width)
    : PDFSuperSamplingInterpolator(std::move(dataSource), sourceWidth, width),
      sourceScanline_(static_cast<size_t>(std::max(sourceWidth, 0)) * PixelBytes()) {}

void PDFSuperSamplingHorizontalInterpolator::GetNextScanline(std::vector<uint8_t>& buffer) {
  dataSource_->GetNextScanline(sourceScanline_);
  const size_t bytes = PixelBytes();
  for (size_t x = 0; x < pixelInfo_.size(); ++x) {
    const std::vector<PDFSourceImagePixelInfo>& samples = pixelInfo_[x].PixelInfo;
    for (size_t component = 0; component < bytes; ++component) {
      PDFFixedPointNumber sum;
      for (const PDFSourceImagePixelInfo& sample : samples)
        sum = sum + static_cast<int32_t>(
                        sourceScanline_[static_cast<size_t>(sample.Index) * bytes + component]) *
                        sample.Factor;
      // Rounding comes once, after the whole sum, so the error of single products does not build
      // up in the byte.
      buffer[x * bytes + component] = sum.RoundToByte();
    }
  }
}

PDFSuperSamplingVerticalInterpolator::PDFSuperSamplingVerticalInterpolator(
    PDFImageScanlineSourcePtr dataSource, int32_t sourceHeight, int32_t height, int32_t sourceWidth)
    : PDFSuperSamplingInterpolator(std::move(dataSource), sourceHeight, height),
      sourceWidth_(sourceWidth) {
  sourceScanlines_.assign(
      static_cast<size_t>(std::max(windowSize_, 1)),
      std::vector<uint8_t>(static_cast<size_t>(std::max(sourceWidth, 0)) * PixelBytes()));
}

// Works only as a forward walk: currentY_ picks the table entry, and source rows are pulled as the
// entries need them. Once the target rows are used up, the buffer is left untouched.
void PDFSuperSamplingVerticalInterpolator::GetNextScanline(std::vector<uint8_t>& buffer) {
  if (currentY_ >= static_cast<int32_t>(pixelInfo_.size())) return;
  const PDFSourceImageScanlineInfo& info = pixelInfo_[static_cast<size_t>(currentY_)];
  // A source row partly covered by the previous target row is kept, not read again.
  size_t next = 0;
  // For 5 rows to 2, the first call reads rows 0, 1, 2 into slots 0 to 2. The second starts at row
  // 2, copies slot 2 to slot 0 and reads only rows 3 and 4. The initial -1 matches no first row.
  // This must run before lastRowIndex_ is overwritten, as it still names the previous call's last
  // slot.
  if (info.StartIndex == previousLastIndex_) {
    sourceScanlines_[0] = sourceScanlines_[static_cast<size_t>(lastRowIndex_)];
    next = 1;
  }
  previousLastIndex_ = info.EndIndex;
  // Slots count from StartIndex, so the last one is the distance to EndIndex, held within the
  // allocated rows.
  lastRowIndex_ = std::clamp(info.EndIndex - info.StartIndex, 0, windowSize_ - 1);
  for (size_t row = next; row <= static_cast<size_t>(lastRowIndex_); ++row)
    dataSource_->GetNextScanline(sourceScanlines_[row]);
  const size_t rowBytes = static_cast<size_t>(std::max(sourceWidth_, 0)) * PixelBytes();
  for (size_t p = 0; p < rowBytes; ++p) {
    PDFFixedPointNumber sum;
    for (const PDFSourceImagePixelInfo& sample : info.PixelInfo)
      sum = sum + static_cast<int32_t>(
                      sourceScanlines_[static_cast<size_t>(sample.Index - info.StartIndex)][p]) *
                      sample.Factor;
    buffer[p] = sum.RoundToByte();
  }
  ++currentY_;
}

// A sample 0.25 away weighs 0.75; one at distance 1 or more weighs nothing.
float PDFBilinearUpsamplingInterpolator::CalculateLinearInterpolationWeight(float value) {
  return std::fabs(value) < 1 ? 1 - std::fabs(value) : 0;
}

PDFBilinearUpsamplingInterpolator::PDFBilinearUpsamplingInterpolator(
    PDFImageScanlineSourcePtr dataSource, int32_t sourceDimension, int32_t targetDimension,
    bool smooth)
    : PDFImageInterpolator(std::move(dataSource)) {
  if (sourceDimension <= 0 || targetDimension <= 0) return;
  const float ratio = static_cast<float>(sourceDimension) / static_cast<float>(targetDimension);
  const float last = static_cast<float>(sourceDimension - 1);
  convolutionWindowInfo_.resize(static_cast<size_t>(targetDimension));
  for (int32_t a = 0; a < targetDimension; ++a) {
    ConvolutionWindowInfo& info = convolutionWindowInfo_[static_cast<size_t>(a)];
    // The target sample's centre in source samples, whose centres lie at k + 1/2.
    const float centre = ratio * (static_cast<float>(a) + 0.5f);
    if (!smooth) {
      // Truncating the centre gives the nearest sample: 2 samples to 4 targets have centres 0.25,
      // 0.75, 1.25, 1.75 and take samples 0, 0, 1, 1.
      info.StartPosition = std::min(static_cast<int32_t>(centre), sourceDimension - 1);
      info.Weights.push_back(PDFFixedPointNumber::Create(1.0f));
      continue;
    }
    // Shifts to coordinates where sample k lies at k, and repeats the edge samples beyond the
    // outer centres. For 2 samples to 4 targets, b is 0, 0.25, 0.75, 1, and target 1 weighs
    // samples 0 and 1 by 0.75 and 0.25.
    const float b = std::clamp(centre - 0.5f, 0.0f, last);
    const auto c = static_cast<int32_t>(std::floor(b));
    info.StartPosition = c;
    float weights[kConvolutionWindowSize] = {0, 0};
    float sum = 0;
    int32_t count = 0;
    // At the last sample the window has one entry, so the summing loops, which run over Weights,
    // do not read past the row.
    for (int32_t n = 0; n < kConvolutionWindowSize && c + n < sourceDimension; ++n) {
      weights[n] = CalculateLinearInterpolationWeight(static_cast<float>(c + n) - b);
      sum += weights[n];
      ++count;
    }
    for (int32_t n = 0; n < count; ++n)
      info.Weights.push_back(PDFFixedPointNumber::Create(sum > 0 ? weights[n] / sum : 0));
  }
}

PDFBilinearUpsamplingHorizontalInterpolator::PDFBilinearUpsamplingHorizontalInterpolator(
    PDFImageScanlineSourcePtr dataSource, int32_t sourceWidth, int32_t width, bool smooth)
    : PDFBilinearUpsamplingInterpolator(std::move(dataSource), sourceWidth, width, smooth),
      sourceScanline_(static_cast<size_t>(std::max(sourceWidth, 0)) * PixelBytes()) {}

void PDFBilinearUpsamplingHorizontalInterpolator::GetNextScanline(std::vector<uint8_t>& buffer) {
  dataSource_->GetNextScanline(sourceScanline_);
  const size_t bytes = PixelBytes();
  for (size_t x = 0; x < convolutionWindowInfo_.size(); ++x) {
    const ConvolutionWindowInfo& info = convolutionWindowInfo_[x];
    const size_t start = static_cast<size_t>(info.StartPosition) * bytes;
    for (size_t component = 0; component < bytes; ++component) {
      PDFFixedPointNumber sum;
      for (size_t n = 0; n < info.Weights.size(); ++n)
        sum = sum + static_cast<int32_t>(sourceScanline_[start + n * bytes + component]) *
                        info.Weights[n];
      buffer[x * bytes + component] = sum.RoundToByte();
    }
  }
}

// Reads the first source row ahead into slot 1; the first GetNextScanline call then moves it to
// slot 0 and reads the second row beside it.
PDFBilinearUpsamplingVerticalInterpolator::PDFBilinearUpsamplingVerticalInterpolator(
    PDFImageScanlineSourcePtr dataSource, int32_t sourceHeight, int32_t height, int32_t sourceWidth,
    bool smooth)
    : PDFBilinearUpsamplingInterpolator(std::move(dataSource), sourceHeight, height, smooth),
      sourceHeight_(sourceHeight) {
  const size_t rowBytes = static_cast<size_t>(std::max(sourceWidth, 0)) * PixelBytes();
  sourceBuffers_[0].resize(rowBytes);
  sourceBuffers_[1].resize(rowBytes);
  if (sourceHeight > 0 && height > 0) dataSource_->GetNextScanline(sourceBuffers_[1]);
}

void PDFBilinearUpsamplingVerticalInterpolator::GetNextScanline(std::vector<uint8_t>& buffer) {
  if (currentY_ >= static_cast<int32_t>(convolutionWindowInfo_.size())) return;
  const ConvolutionWindowInfo& info = convolutionWindowInfo_[static_cast<size_t>(currentY_)];
  // Moves on by at most one source row a call, so StartPosition must not rise by more than one
  // between target rows, which holds when enlarging. At the last source row there is no further
  // row to read, and the pair stays as it is.
  if (info.StartPosition > currentSourceY_ && info.StartPosition < sourceHeight_ - 1) {
    currentSourceY_ = info.StartPosition;
    std::swap(sourceBuffers_[0], sourceBuffers_[1]);
    dataSource_->GetNextScanline(sourceBuffers_[1]);
  }
  const size_t rowBytes = sourceBuffers_[0].size();
  // Normally 0. It is 1 at the last source row, which then lies in slot 1; a source of one row
  // also gets 1, as currentSourceY_ is still -1 and its row was read into slot 1.
  const int32_t offset = info.StartPosition - currentSourceY_;
  for (size_t p = 0; p < rowBytes; ++p) {
    PDFFixedPointNumber sum;
    for (size_t n = 0; n < info.Weights.size(); ++n) {
      const int32_t which = std::clamp(static_cast<int32_t>(n) + offset, 0, 1);
      sum = sum + static_cast<int32_t>(sourceBuffers_[which][p]) * info.Weights[n];
    }
    buffer[p] = sum.RoundToByte();
  }
  ++currentY_;
}

}  // namespace qv::pdf
