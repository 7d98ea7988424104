// The first links of the image pipeline.
#include "pdf/objects/image_scanline.h"

#include <algorithm>
#include <cmath>

#include "pdf/objects/utils.h"
#include "platform/imaging/image_codecs.h"
#include "platform/imaging/jpeg2000.h"

namespace qv::pdf {

namespace image_scanline_detail {

// Rows of a decoded bitmap as RGB.
class BitmapScanlineSource : public IPDFImageScanlineSource {
 public:
  explicit BitmapScanlineSource(platform::imaging::Bitmap bitmap) : bitmap_(std::move(bitmap)) {}
  int32_t ComponentCount() const override { return 3; }
  bool HasAlpha() const override { return false; }
  void GetNextScanline(std::vector<uint8_t>& buffer) override {
    const int32_t width = bitmap_.Width();
    buffer.resize(static_cast<size_t>(width) * 3);
    if (row_ >= bitmap_.Height()) {
      std::fill(buffer.begin(), buffer.end(), uint8_t{255});
      return;
    }
    const uint8_t* bgra = bitmap_.ScanLine(row_++);
    for (int32_t x = 0; x < width; ++x) {
      buffer[size_t(x) * 3] = bgra[size_t(x) * 4 + 2];
      buffer[size_t(x) * 3 + 1] = bgra[size_t(x) * 4 + 1];
      buffer[size_t(x) * 3 + 2] = bgra[size_t(x) * 4];
    }
  }

 private:
  platform::imaging::Bitmap bitmap_;
  int32_t row_ = 0;
};

uint8_t ToByte(int32_t value) {
  return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

}  // namespace image_scanline_detail

namespace isd = image_scanline_detail;

PDFImageScanlineSourcePtr PDFCommonImageScanlineSource::CreateImageScanlineSource(
    PDFBytesArray sourceData, const IPDFDocumentImage& image, int32_t componentCount) {
  auto source = std::make_shared<PDFCommonImageScanlineSource>(
      std::move(sourceData), image.GetWidth(), componentCount, image.GetBitsPerComponent());
  source->SetColorKey(image.GetColorKeyMask());
  return source;
}

PDFCommonImageScanlineSource::PDFCommonImageScanlineSource(PDFBytesArray sourceData, int32_t width,
                                                           int32_t componentCount,
                                                           int32_t bitsPerComponent)
    : sourceData_(std::move(sourceData)),
      width_(std::max(width, 0)),
      componentCount_(std::max(componentCount, 1)),
      bitsPerComponent_(bitsPerComponent) {
  const int64_t samples = int64_t{width_} * componentCount_;
  if (bitsPerComponent_ == 1 || bitsPerComponent_ == 2 || bitsPerComponent_ == 4)
    sourceStride_ = (samples * bitsPerComponent_ + 7) / 8;
  else if (bitsPerComponent_ == 16)
    sourceStride_ = samples * 2;
  else
    sourceStride_ = samples;
}

void PDFCommonImageScanlineSource::GetNextScanline(std::vector<uint8_t>& buffer) {
  if (!colorKey_.empty()) return GetNextKeyedScanline(buffer);
  const size_t samples = static_cast<size_t>(width_) * static_cast<size_t>(componentCount_);
  buffer.resize(samples);
  const int64_t offset = sourceOffset_;
  sourceOffset_ += sourceStride_;
  const int64_t available = static_cast<int64_t>(sourceData_.size());
  if (bitsPerComponent_ == 1 || bitsPerComponent_ == 2 || bitsPerComponent_ == 4) {
    const uint32_t mask = (1u << bitsPerComponent_) - 1;
    const uint32_t factor = 255 / mask;
    int64_t bit = offset * 8;
    for (size_t i = 0; i < samples; ++i, bit += bitsPerComponent_) {
      const int64_t byte = bit / 8;
      uint32_t sample = mask;
      if (byte < available)
        sample = (sourceData_[size_t(byte)] >> (8 - bitsPerComponent_ - bit % 8)) & mask;
      buffer[i] = static_cast<uint8_t>(sample * factor);
    }
    return;
  }
  const int64_t step = bitsPerComponent_ == 16 ? 2 : 1;
  int64_t position = offset;
  for (size_t i = 0; i < samples; ++i, position += step)
    buffer[i] = position < available ? sourceData_[size_t(position)] : uint8_t{255};
}

uint32_t PDFCommonImageScanlineSource::Sample(int64_t offset, size_t index) const {
  const int64_t available = static_cast<int64_t>(sourceData_.size());
  if (bitsPerComponent_ == 1 || bitsPerComponent_ == 2 || bitsPerComponent_ == 4) {
    const uint32_t mask = (1u << bitsPerComponent_) - 1;
    const int64_t bit = offset * 8 + static_cast<int64_t>(index) * bitsPerComponent_;
    const int64_t byte = bit / 8;
    return byte < available
               ? (sourceData_[size_t(byte)] >> (8 - bitsPerComponent_ - bit % 8)) & mask
               : mask;
  }
  if (bitsPerComponent_ == 16) {
    const int64_t position = offset + static_cast<int64_t>(index) * 2;
    const uint32_t high = position < available ? sourceData_[size_t(position)] : 255;
    const uint32_t low = position + 1 < available ? sourceData_[size_t(position + 1)] : 255;
    return high << 8 | low;
  }
  const int64_t position = offset + static_cast<int64_t>(index);
  return position < available ? sourceData_[size_t(position)] : 255;
}

void PDFCommonImageScanlineSource::GetNextKeyedScanline(std::vector<uint8_t>& buffer) {
  const auto components = static_cast<size_t>(componentCount_);
  const size_t pixelBytes = components + (colorKey_.empty() ? 0 : 1);
  buffer.resize(static_cast<size_t>(width_) * pixelBytes);
  const int64_t offset = sourceOffset_;
  sourceOffset_ += sourceStride_;
  const bool packed = bitsPerComponent_ == 1 || bitsPerComponent_ == 2 || bitsPerComponent_ == 4;
  const uint32_t factor = packed ? 255 / ((1u << bitsPerComponent_) - 1) : 1;
  size_t out = 0;
  for (size_t x = 0, index = 0; x < static_cast<size_t>(width_); ++x) {
    bool keyed = !colorKey_.empty();
    for (size_t k = 0; k < components; ++k, ++index) {
      const uint32_t sample = Sample(offset, index);
      if (keyed &&
          (k >= colorKey_.size() || sample < colorKey_[k].Min || sample > colorKey_[k].Max))
        keyed = false;
      buffer[out++] = static_cast<uint8_t>(
          packed ? sample * factor : (bitsPerComponent_ == 16 ? sample >> 8 : sample));
    }
    if (!colorKey_.empty()) buffer[out++] = keyed ? 0 : 255;
  }
}

PDFJPXImageScanlineSource::PDFJPXImageScanlineSource(platform::imaging::Jpeg2000Image image,
                                                     bool hasAlpha, int32_t componentCount)
    : image_(std::make_unique<platform::imaging::Jpeg2000Image>(std::move(image))),
      componentCount_(
          std::clamp(componentCount, 1, std::max<int32_t>(1, int32_t(image_->Components.size())))),
      hasAlpha_(hasAlpha) {}

PDFJPXImageScanlineSource::~PDFJPXImageScanlineSource() = default;

int32_t PDFJPXImageScanlineSource::Width() const {
  return image_->Width;
}

int32_t PDFJPXImageScanlineSource::Height() const {
  return image_->Height;
}

void PDFJPXImageScanlineSource::GetNextScanline(std::vector<uint8_t>& buffer) {
  const int32_t width = image_->Width;
  const size_t count = static_cast<size_t>(componentCount_);
  buffer.assign(static_cast<size_t>(width) * count, 255);
  if (row_ >= image_->Height) return;
  const int32_t y = row_++;
  for (size_t c = 0; c < count && c < image_->Components.size(); ++c) {
    const platform::imaging::Jpeg2000Component& comp = image_->Components[c];
    if (comp.Width <= 0 || comp.Height <= 0) continue;
    const int32_t cy = std::min(y / comp.Dy, comp.Height - 1);
    const int32_t shift = comp.Precision - 8;
    const int32_t offset = comp.Signed ? 1 << (comp.Precision - 1) : 0;
    const int32_t* row = comp.Data.data() + size_t(cy) * size_t(comp.Width);
    for (int32_t x = 0; x < width; ++x) {
      const int32_t cx = std::min(x / comp.Dx, comp.Width - 1);
      int32_t v = row[cx] + offset;
      v = shift >= 0 ? v >> shift : v << -shift;
      buffer[size_t(x) * count + c] = isd::ToByte(v);
    }
  }
  if (image_->ColorSpace == platform::imaging::Jpeg2000ColorSpace::SYCC && count >= 3) {
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* p = buffer.data() + size_t(x) * count;
      const double yy = p[0];
      const double cb = p[1] - 128.0;
      const double cr = p[2] - 128.0;
      p[0] = isd::ToByte(static_cast<int32_t>(std::lround(yy + 1.402 * cr)));
      p[1] = isd::ToByte(static_cast<int32_t>(std::lround(yy - 0.344136 * cb - 0.714136 * cr)));
      p[2] = isd::ToByte(static_cast<int32_t>(std::lround(yy + 1.772 * cb)));
    }
  }
}

PDFImageScanlineSourcePtr PDFDCTDecoder::CreateScanlineSource(std::span<const uint8_t> imageData,
                                                              const IPDFDocumentImage&, int32_t) {
  try {
    return std::make_shared<isd::BitmapScanlineSource>(platform::imaging::DecodeJpeg(imageData));
  } catch (const core::Exception&) {
    PDFUtils::Abort();
  }
}

}  // namespace qv::pdf
