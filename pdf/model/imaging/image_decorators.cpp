// Image decorators and the scanline-source factory.
#include "pdf/model/imaging/image_decorators.h"
#include "platform/imaging/color_profile.h"

#include <algorithm>
#include <cstring>

#include "pdf/model/imaging/color_spaces.h"
#include "pdf/model/imaging/image_interpolators.h"
#include "pdf/objects/color.h"
#include "pdf/objects/utils.h"

namespace qv::pdf {

// A negative width becomes 0. The source must not be null, since the row readers call it
// unchecked.
PDFImageScanlineSourceDecorator::PDFImageScanlineSourceDecorator(PDFImageScanlineSourcePtr source,
                                                                 int32_t sourceWidth)
    : source_(std::move(source)), sourceWidth_(std::max(sourceWidth, 0)) {}

// Reads one row into a member buffer, for converters whose input and output pixels differ in size.
// The returned reference shows the next row after the following call. Sources that keep the pixel
// layout read straight into the caller's buffer instead.
const std::vector<uint8_t>& PDFImageScanlineSourceDecorator::ReadSourceScanline() {
  sourceScanline_.resize(Width() * static_cast<size_t>(std::max(source_->ComponentCount(), 0)));
  source_->GetNextScanline(sourceScanline_);
  return sourceScanline_;
}

void PDFInvertedImageScanlineSource::GetNextScanline(std::vector<uint8_t>& buffer) {
  source_->GetNextScanline(buffer);
  // Works in place on the whole buffer: 0 becomes 255, and 30 becomes 225.
  for (uint8_t& byte : buffer) byte = static_cast<uint8_t>(~byte);
}

PDFDecodeImageScanlineSource::PDFDecodeImageScanlineSource(std::vector<DoubleRange> decode,
                                                           PDFImageScanlineSourcePtr source,
                                                           int32_t imageWidth)
    : PDFImageScanlineSourceDecorator(std::move(source), imageWidth), decode_(std::move(decode)) {
  // 255 × (min + s / 255 × (max − min)) for every byte s, once.
  tables_.resize(decode_.size());
  // Each component has its own table, so a row costs one lookup per byte. For a range from 1 to 0,
  // byte 51 gives 255 × (1 − 0.2) = 204; for 0 to 1, a byte maps to itself.
  for (size_t k = 0; k < decode_.size(); ++k)
    for (int s = 0; s < 256; ++s)
      tables_[k][static_cast<size_t>(s)] = PDFUtils::ConvertToByte(
          255 * (decode_[k].Min + s * (1.0 / 255) * (decode_[k].Max - decode_[k].Min)));
}

void PDFDecodeImageScanlineSource::GetNextScanline(std::vector<uint8_t>& buffer) {
  source_->GetNextScanline(buffer);
  // At least 1, because this is the loop's step and a step of 0 would never end.
  const auto bytes = static_cast<size_t>(std::max(ComponentCount(), 1));
  // Components without a decode range pass through unchanged, and ranges beyond the pixel's
  // components are ignored.
  const size_t n = std::min(tables_.size(), bytes);
  for (size_t at = 0; at + bytes <= buffer.size(); at += bytes)
    for (size_t k = 0; k < n; ++k) buffer[at + k] = tables_[k][buffer[at + k]];
}

void PDFProfileImageScanlineSource::GetNextScanline(std::vector<uint8_t>& buffer) {
  source_->GetNextScanline(buffer);
  // The transform is applied to three-byte pixels; rows with another component count pass through
  // as read.
  if (ComponentCount() != 3) return;
  // Input and output are the same buffer, and the last argument counts pixels, not bytes: 300
  // bytes are 100 pixels.
  profile_->TransformBytes(buffer.data(), buffer.data(), buffer.size() / 3);
}

void PDFToneCurveImageScanlineSource::GetNextScanline(std::vector<uint8_t>& buffer) {
  source_->GetNextScanline(buffer);
  const auto bytes = static_cast<size_t>(std::max(ComponentCount(), 1));
  // The curve is applied to the first component of each pixel; further components keep their
  // values.
  for (size_t at = 0; at < buffer.size(); at += bytes) buffer[at] = table_[buffer[at]];
}

namespace image_decorators_detail {

// The corners of the ink cube (C, M, Y, K bits from the most significant): R, G, B in
// ten-thousandths.
constexpr int64_t kInkCorners[16][3] = {
    {10000, 10000, 10000}, {1373, 1216, 1255}, {10000, 9490, 0},   {1098, 1020, 0},
    {9255, 0, 5490},       {1412, 0, 0},       {9294, 1098, 1412}, {1333, 0, 0},
    {0, 6784, 9373},       {0, 588, 1412},     {0, 6510, 3137},    {0, 745, 0},
    {1804, 1922, 5725},    {0, 0, 78},         {2118, 2119, 2235}, {0, 0, 0}};

}  // namespace image_decorators_detail

// Interpolates between the 16 corner colours of the ink cube, in integers. With c = 255 and the
// other inks 0, the whole weight falls on the cyan corner {0, 6784, 9373}, which gives 0, 172,
// 239.
std::array<uint8_t, 3> PDFCMYKToRGBImageScanlineSource::ConvertCMYKToRGB(uint8_t c, uint8_t m,
                                                                         uint8_t y, uint8_t k) {
  // Full black needs its own case, because the table's black corner is not pure black: k = 254
  // without other inks gives 35, 31, 32.
  if (k == 255) return {0, 0, 0};
  // A corner weighs the product of each ink's byte where the corner has the ink and 255
  // minus it where not; the weights add up to 255⁴.
  const int64_t inks[3] = {c, m, y};
  // The sums need 64 bits: weights of up to 255⁴ times 10000 reach about 4.2 × 10¹³.
  int64_t sum[3] = {0, 0, 0};
  for (int corner = 0; corner < 8; ++corner) {
    int64_t weight = 1;
    // Bit 2 of the corner stands for c, bit 1 for m and bit 0 for y. Black is the lowest bit of
    // the table index, so corner 4 (c alone) uses row 8 without black and row 9 with it.
    for (int ink = 0; ink < 3; ++ink)
      weight *= (corner >> (2 - ink) & 1) ? inks[ink] : 255 - inks[ink];
    const int64_t withoutBlack = weight * (255 - k), withBlack = weight * k;
    for (int channel = 0; channel < 3; ++channel)
      sum[channel] += withoutBlack * image_decorators_detail::kInkCorners[corner * 2][channel] +
                      withBlack * image_decorators_detail::kInkCorners[corner * 2 + 1][channel];
  }
  std::array<uint8_t, 3> rgb{};
  for (int channel = 0; channel < 3; ++channel)
    rgb[static_cast<size_t>(channel)] =
        static_cast<uint8_t>(std::min<int64_t>(sum[channel] / (16581375LL * 10000), 255));
  return rgb;
}

// The caller sizes the buffer, and this method does not resize it. Conversion ends at the width,
// the end of the input row or the end of the buffer, whichever comes first: a 30-byte buffer
// without alpha receives 10 pixels.
void PDFCMYKToRGBImageScanlineSource::GetNextScanline(std::vector<uint8_t>& buffer) {
  const std::vector<uint8_t>& row = ReadSourceScanline();
  const bool alpha = HasAlpha();
  const size_t in = alpha ? 5 : 4, out = alpha ? 4 : 3;
  for (size_t x = 0; x < Width() && (x + 1) * in <= row.size() && (x + 1) * out <= buffer.size();
       ++x) {
    const uint8_t* pixel = &row[x * in];
    const std::array<uint8_t, 3> rgb = ConvertCMYKToRGB(pixel[0], pixel[1], pixel[2], pixel[3]);
    std::memcpy(&buffer[x * out], rgb.data(), 3);
    // Alpha follows the four inks in the input and is copied without conversion.
    if (alpha) buffer[x * out + 3] = pixel[4];
  }
}

void PDFGrayToRGBImageScanlineSource::GetNextScanline(std::vector<uint8_t>& buffer) {
  const std::vector<uint8_t>& row = ReadSourceScanline();
  const bool alpha = HasAlpha();
  // A gray pixel is one byte, or two with alpha, and grows to three or four; the gray value fills
  // all three colour channels.
  const size_t in = alpha ? 2 : 1, out = alpha ? 4 : 3;
  for (size_t x = 0; x < Width() && (x + 1) * in <= row.size() && (x + 1) * out <= buffer.size();
       ++x) {
    buffer[x * out] = buffer[x * out + 1] = buffer[x * out + 2] = row[x * in];
    if (alpha) buffer[x * out + 3] = row[x * in + 1];
  }
}

PDFCIEBasedImageScanlineSource::PDFCIEBasedImageScanlineSource(
    PDFImageScanlineSourcePtr source, int32_t sourceComponentCount, int32_t width,
    const PDFCustomColorSpace* colorSpace)
    : PDFImageScanlineSourceDecorator(std::move(source), width),
      colorSpace_(colorSpace),
      sourceComponentCount_(std::max(sourceComponentCount, 1)),
      components_(static_cast<size_t>(sourceComponentCount_)) {
  // One component has just 256 possible inputs, so their results are kept in a table, filled as
  // values turn up. With more components, GetNextScanline remembers the last converted colour
  // instead.
  if (sourceComponentCount_ == 1) {
    table_.resize(256);
    known_.assign(256, false);
  }
}

// Maps bytes to components in [0, 1], so 51 becomes 0.2. The Lab source has its own version, which
// uses its decode ranges.
void PDFCIEBasedImageScanlineSource::ConvertPixel(const uint8_t* bytes,
                                                  std::vector<double>& components) const {
  for (size_t k = 0; k < components.size(); ++k) components[k] = bytes[k] / 255.0;
}

// Uses components_ as scratch space to avoid an allocation per pixel, so two conversions on the
// same object must not overlap. Without a colour space the result is black.
std::array<uint8_t, 3> PDFCIEBasedImageScanlineSource::Convert(const uint8_t* bytes) {
  ConvertPixel(bytes, components_);
  std::vector<double> rgb =
      colorSpace_ ? colorSpace_->Transform(components_) : std::vector<double>{0, 0, 0};
  // A space that gives gray is widened.
  if (rgb.size() == 1) rgb.assign(3, rgb[0]);
  // Guarantees three channels for the reads below, whatever number the colour space returned.
  rgb.resize(3, 0.0);
  return {PDFUtils::ConvertToByte(rgb[0] * 255), PDFUtils::ConvertToByte(rgb[1] * 255),
          PDFUtils::ConvertToByte(rgb[2] * 255)};
}

void PDFCIEBasedImageScanlineSource::GetNextScanline(std::vector<uint8_t>& buffer) {
  const std::vector<uint8_t>& row = ReadSourceScanline();
  const bool alpha = HasAlpha();
  const auto n = static_cast<size_t>(sourceComponentCount_);
  // Alpha is not counted in sourceComponentCount_; it adds one byte after the colour components.
  const size_t in = n + (alpha ? 1 : 0), out = alpha ? 4 : 3;
  for (size_t x = 0; x < Width() && (x + 1) * in <= row.size() && (x + 1) * out <= buffer.size();
       ++x) {
    const uint8_t* pixel = &row[x * in];
    std::array<uint8_t, 3> rgb;
    if (n == 1) {
      // The transform runs once per distinct byte value over the life of the source, not once per
      // row.
      if (!known_[pixel[0]]) {
        table_[pixel[0]] = Convert(pixel);
        known_[pixel[0]] = true;
      }
      rgb = table_[pixel[0]];
    } else if (hasPrevious_ && std::equal(pixel, pixel + n, previousInput_.begin())) {
      rgb = previousOutput_;
    } else {
      rgb = Convert(pixel);
      previousInput_.assign(pixel, pixel + n);
      previousOutput_ = rgb;
      hasPrevious_ = true;
    }
    std::memcpy(&buffer[x * out], rgb.data(), 3);
    if (alpha) buffer[x * out + 3] = pixel[n];
  }
}

PDFLabColorSpaceImageScanlineSource::PDFLabColorSpaceImageScanlineSource(
    PDFImageScanlineSourcePtr source, int32_t width, std::vector<DoubleRange> decode,
    const PDFCustomColorSpace* colorSpace)
    : PDFCIEBasedImageScanlineSource(std::move(source), 3, width, colorSpace),
      decode_(std::move(decode)) {
  // ConvertPixel indexes three ranges, so missing ones become 0 to 1.
  decode_.resize(3, DoubleRange{0, 1});
}

// Spreads a byte linearly over its component's decode range: with −100 to 100, byte 0 gives −100,
// 51 gives −60 and 255 gives 100.
void PDFLabColorSpaceImageScanlineSource::ConvertPixel(const uint8_t* bytes,
                                                       std::vector<double>& components) const {
  for (size_t k = 0; k < components.size() && k < 3; ++k) {
    const DoubleRange& range = decode_[k];
    // A range may run downwards, but std::clamp requires its lower bound not to exceed the upper
    // one, so the ends are put in order first.
    const double low = std::min(range.Min, range.Max), high = std::max(range.Min, range.Max);
    components[k] = std::clamp(range.Min + bytes[k] * (range.Max - range.Min) / 255, low, high);
  }
}

PDFIndexedColorSpaceImageScanlineSource::PDFIndexedColorSpaceImageScanlineSource(
    PDFImageScanlineSourcePtr source, int32_t baseColorSpaceComponentCount,
    std::vector<uint8_t> lookupTable, int32_t bitsPerComponent, int32_t width)
    : PDFImageScanlineSourceDecorator(std::move(source), width),
      baseComponentCount_(std::max(baseColorSpaceComponentCount, 1)),
      lookupTable_(std::move(lookupTable)),
      shift_(bitsPerComponent > 0 && bitsPerComponent < 8 ? 8 - bitsPerComponent : 0) {}

// Replaces each index by its table entry. The output has the components of the base colour space,
// not necessarily RGB, so a further conversion may have to follow.
void PDFIndexedColorSpaceImageScanlineSource::GetNextScanline(std::vector<uint8_t>& buffer) {
  const std::vector<uint8_t>& row = ReadSourceScanline();
  const bool alpha = HasAlpha();
  const auto base = static_cast<size_t>(baseComponentCount_);
  const size_t in = alpha ? 2 : 1, out = base + (alpha ? 1 : 0);
  // Counts whole entries; leftover bytes at the end of the table are not used. A table of 13 bytes
  // with 3 components has 4 entries.
  const size_t entries = lookupTable_.size() / base;
  for (size_t x = 0; x < Width() && (x + 1) * in <= row.size() && (x + 1) * out <= buffer.size();
       ++x) {
    size_t index = static_cast<size_t>(row[x * in] >> shift_);
    // An empty table gives zeros; it is handled apart because entries − 1 would wrap around to a
    // huge index.
    if (entries == 0) {
      std::fill_n(&buffer[x * out], base, uint8_t{0});
    } else {
      // An index past the table uses the last entry: with 4 entries, index 9 reads entry 3.
      index = std::min(index, entries - 1);
      std::memcpy(&buffer[x * out], &lookupTable_[index * base], base);
    }
    if (alpha) buffer[x * out + base] = row[x * in + 1];
  }
}

PDFImageScanlineSourcePtr PDFDefaultScanlineSourceFactory::CreateInterpolator(
    PDFImageScanlineSourcePtr source, int32_t targetWidth, bool interpolate, int32_t sourceHeight,
    int32_t sourceWidth, int32_t targetHeight) {
  // Without four positive dimensions there is no meaningful scale, so the source is returned
  // unscaled.
  if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0) return source;
  // Width and height are handled separately, so one can grow while the other shrinks: 400 × 300 to
  // 200 × 600 supersamples across and interpolates down. An equal dimension adds no wrapper, and
  // the interpolate flag reaches just the upsampling classes.
  if (targetWidth > sourceWidth)
    source = std::make_shared<PDFBilinearUpsamplingHorizontalInterpolator>(
        std::move(source), sourceWidth, targetWidth, interpolate);
  else if (targetWidth < sourceWidth)
    source = std::make_shared<PDFSuperSamplingHorizontalInterpolator>(std::move(source),
                                                                      sourceWidth, targetWidth);
  // The vertical step wraps the horizontal one and so receives rows that are already targetWidth
  // wide; that is why it is given that width and not sourceWidth.
  if (targetHeight > sourceHeight)
    source = std::make_shared<PDFBilinearUpsamplingVerticalInterpolator>(
        std::move(source), sourceHeight, targetHeight, targetWidth, interpolate);
  else if (targetHeight < sourceHeight)
    source = std::make_shared<PDFSuperSamplingVerticalInterpolator>(std::move(source), sourceHeight,
                                                                    targetHeight, targetWidth);
  return source;
}

PDFImageScanlineSourcePtr PDFDefaultScanlineSourceFactory::CreateIndexedScanlineSource(
    PDFImageScanlineSourcePtr source, int32_t width, int32_t baseColorSpaceComponentCount,
    std::vector<uint8_t> lookupTable, int32_t bitsPerComponent, int32_t) {
  // The width comes second here but last in the constructor, and both places take integers, so a
  // swapped argument would still compile. The unnamed last parameter is not used.
  return std::make_shared<PDFIndexedColorSpaceImageScanlineSource>(
      std::move(source), baseColorSpaceComponentCount, std::move(lookupTable), bitsPerComponent,
      width);
}

IPDFImageScanlineSourceFactory& ImageScanlineSourceFactory() {
  // Created on the first call, with initialization that is thread-safe by the language rules.
  // Callers share this one instance and must not delete it.
  static PDFDefaultScanlineSourceFactory factory;
  return factory;
}

}  // namespace qv::pdf
