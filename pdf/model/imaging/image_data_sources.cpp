// Image data sources.
#include "pdf/model/imaging/image_data_sources.h"

#include <algorithm>
#include <cstring>

namespace qv::pdf {

namespace image_data_sources_detail {

// Rounds a row's bytes up to a multiple of 4: 10 colour pixels take 30 bytes and get a stride of
// 32, while 32 stays 32. The sum is done in 64 bits and capped, so a huge width cannot wrap to a
// negative stride.
int32_t RoundedStride(int64_t bytes) {
  return static_cast<int32_t>(std::min<int64_t>((bytes + 3) / 4 * 4, INT32_MAX));
}

}  // namespace image_data_sources_detail

PDFImageDataSource::PDFImageDataSource(PDFImageScanlineSourcePtr source, int32_t width)
    : source_(std::move(source)), width_(std::max(width, 0)) {
  // The row is sized here and not in the initializer list because width_ is declared after
  // sourceScanline_ and would not be set yet. The source must not be null.
  sourceScanline_.resize(Width() * static_cast<size_t>(std::max(source_->ComponentCount(), 0)));
}

// Returns the shared row buffer, so the reference shows new contents after the next call. Each
// call moves the source on by one row.
const std::vector<uint8_t>& PDFImageDataSource::ReadSourceScanline() {
  source_->GetNextScanline(sourceScanline_);
  return sourceScanline_;
}

void PDFImageDataSource::GetNextScanline(std::vector<uint8_t>& buffer) {
  // The buffer must hold a full stride, padding included, before FillBuffer writes through the raw
  // pointer.
  buffer.resize(static_cast<size_t>(Stride()));
  FillBuffer(buffer.data(), 1);
}

PDFBGRImageDataSource::PDFBGRImageDataSource(PDFImageScanlineSourcePtr source, int32_t width)
    : PDFImageDataSource(std::move(source), width),
      componentCount_(source_->ComponentCount() == 1 ? 1 : 3),
      stride_(image_data_sources_detail::RoundedStride(int64_t{width_} * componentCount_)) {}

void PDFBGRImageDataSource::FillBuffer(uint8_t* buffer, int32_t scanlineCount) {
  const auto n = static_cast<size_t>(componentCount_);
  for (int32_t row = 0; row < scanlineCount; ++row) {
    const std::vector<uint8_t>& in = ReadSourceScanline();
    uint8_t* out = buffer + static_cast<size_t>(row) * static_cast<size_t>(stride_);
    // Stops at the last whole pixel of a short row; the rest of the output row and its padding
    // keep what the buffer held. With three components, bytes 10, 20, 30 come out as 30, 20, 10;
    // with one, the byte is copied as it is.
    for (size_t x = 0; x < Width() && (x + 1) * n <= in.size(); ++x)
      for (size_t k = 0; k < n; ++k) out[x * n + k] = in[x * n + (n - 1 - k)];
  }
}

PDFRGBImageDataSource::PDFRGBImageDataSource(PDFImageScanlineSourcePtr source, int32_t width)
    : PDFImageDataSource(std::move(source), width),
      componentCount_(source_->ComponentCount() == 1 ? 1 : 3),
      stride_(image_data_sources_detail::RoundedStride(int64_t{width_} * componentCount_)) {}

void PDFRGBImageDataSource::FillBuffer(uint8_t* buffer, int32_t scanlineCount) {
  const size_t bytes = Width() * static_cast<size_t>(componentCount_);
  for (int32_t row = 0; row < scanlineCount; ++row) {
    const std::vector<uint8_t>& in = ReadSourceScanline();
    // An empty row may have a null data pointer, which memcpy must not be given.
    if (in.empty()) continue;
    std::memcpy(buffer + static_cast<size_t>(row) * static_cast<size_t>(stride_), in.data(),
                std::min(bytes, in.size()));
  }
}

void PDFColorKeyMaskedImageDataSource::FillBuffer(uint8_t* buffer, int32_t scanlineCount) {
  for (int32_t row = 0; row < scanlineCount; ++row) {
    const std::vector<uint8_t>& in = ReadSourceScanline();
    // Four bytes per pixel need no padding, so Width() × 4 is the same step as Stride().
    uint8_t* out = buffer + static_cast<size_t>(row) * Width() * 4;
    for (size_t x = 0; x < Width() && (x + 1) * 4 <= in.size(); ++x) {
      out[x * 4] = in[x * 4 + 2];
      out[x * 4 + 1] = in[x * 4 + 1];
      out[x * 4 + 2] = in[x * 4];
      out[x * 4 + 3] = in[x * 4 + 3];
    }
  }
}

PDFTransparentImageDataSource::PDFTransparentImageDataSource(PDFImageScanlineSourcePtr source,
                                                             PDFImageScanlineSourcePtr maskSource,
                                                             int32_t width)
    : PDFImageDataSource(std::move(source), width),
      maskSource_(std::move(maskSource)),
      maskScanline_(Width() * static_cast<size_t>(std::max(maskSource_->ComponentCount(), 1))) {}

const std::vector<uint8_t>& PDFTransparentImageDataSource::ReadMaskScanline() {
  maskSource_->GetNextScanline(maskScanline_);
  return maskScanline_;
}

void PDFTransparentImageDataSource::WritePixel(const uint8_t* color, uint8_t alpha,
                                               uint8_t* out) const {
  out[0] = color[2];
  out[1] = color[1];
  out[2] = color[0];
  out[3] = alpha;
}

void PDFTransparentImageDataSource::FillBuffer(uint8_t* buffer, int32_t scanlineCount) {
  // When the colour source has its own alpha, that byte is stepped over and the mask supplies the
  // alpha.
  const size_t in = source_->HasAlpha() ? 4 : 3;
  const auto maskBytes = static_cast<size_t>(std::max(maskSource_->ComponentCount(), 1));
  for (int32_t row = 0; row < scanlineCount; ++row) {
    // One colour row and one mask row are read per output row, which keeps the two sources in
    // step.
    const std::vector<uint8_t>& color = ReadSourceScanline();
    const std::vector<uint8_t>& mask = ReadMaskScanline();
    uint8_t* out = buffer + static_cast<size_t>(row) * Width() * 4;
    for (size_t x = 0; x < Width() && (x + 1) * in <= color.size(); ++x)
      WritePixel(&color[x * in], x * maskBytes < mask.size() ? mask[x * maskBytes] : 255,
                 &out[x * 4]);
  }
}

// New sections have to be asked for in the order 0, 1, 2 and so on: a section is read from
// wherever the sources stand and appended, so it lies under its index only when that index is the
// next free one.
void PDFTransparentImageDataSource::FillSection(std::vector<uint8_t>& buffer, int32_t scanlineCount,
                                                int32_t index) {
  if (buffer.empty() || index < 0) return;
  const auto at = static_cast<size_t>(index);
  if (at < sections_.size() && sections_[at].size() == buffer.size()) {
    buffer = sections_[at];
    return;
  }
  // Limits the rows to those the buffer can hold: 4000 bytes at width 100 take at most 10 rows.
  // The inner maximum avoids dividing by zero when the width is 0.
  const size_t rows = std::min(static_cast<size_t>(std::max(scanlineCount, 0)),
                               buffer.size() / std::max<size_t>(Width() * 4, 1));
  FillBuffer(buffer.data(), static_cast<int32_t>(rows));
  if (at < sections_.size())
    sections_[at] = buffer;
  else
    sections_.push_back(buffer);
}

PDFTransparentMatteImageDataSource::PDFTransparentMatteImageDataSource(
    PDFImageScanlineSourcePtr source, PDFImageScanlineSourcePtr maskSource, int32_t width,
    std::vector<double> matte)
    : PDFTransparentImageDataSource(std::move(source), std::move(maskSource), width),
      matte_(std::move(matte)) {
  // WritePixel reads three channels, so missing Matte components become 0 and surplus ones are
  // dropped.
  matte_.resize(3, 0.0);
}

void PDFTransparentMatteImageDataSource::WritePixel(const uint8_t* color, uint8_t alpha,
                                                    uint8_t* out) const {
  const float a = static_cast<float>(alpha) / 255;
  for (int channel = 0; channel < 3; ++channel) {
    const double m = matte_[static_cast<size_t>(channel)];
    // With m = 1, a colour byte of 204 (0.8) and alpha 102 (0.4), the value is 1 + (0.8 − 1) / 0.4
    // = 0.5, stored as 127 because the cast truncates. Alpha 0 is handled apart to avoid the
    // division.
    double value = a == 0 ? 1 : m + (color[channel] / 255.0 - m) / a;
    // A small alpha magnifies the difference from the Matte colour and can push the result outside
    // [0, 1], which would not fit the byte.
    value = std::clamp(value, 0.0, 1.0);
    out[2 - channel] = static_cast<uint8_t>(value * 255);
  }
  out[3] = alpha;
}

}  // namespace qv::pdf
