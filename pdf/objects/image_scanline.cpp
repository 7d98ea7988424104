// The first links of the image pipeline.
#include "pdf/objects/image_scanline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

#include "pdf/objects/stream_filters.h"
#include "pdf/objects/utils.h"
#include "platform/imaging/jpeg2000.h"
#include "platform/imaging/jpeg_rows.h"
#include "platform/threading/parallel_visit.h"

namespace qv::pdf {

namespace image_scanline_detail {

// The rows of a JPEG as the image's components: as stored, inverted for Adobe CMYK, gray
// widened to 3 or 4 components, then the colour-key alpha. Rows and columns the JPEG lacks
// against the image's size are white.
class JpegScanlineSource : public IPDFImageScanlineSource {
 public:
  JpegScanlineSource(PDFBytesArray data, std::unique_ptr<platform::imaging::JpegRowReader> reader,
                     int32_t width, int32_t componentCount, std::vector<DoubleRange> colorKey,
                     bool decodeInverts)
      : data_(std::move(data)),
        reader_(std::move(reader)),
        width_(std::max(width, 0)),
        componentCount_(componentCount),
        colorKey_(std::move(colorKey)) {
    // Asked of reader_ because the parameter is already empty here: the initializer list has moved
    // from it.
    const int32_t stored = reader_->Components();
    // Adobe's four-component JPEGs store each ink inverted; one without the Adobe segment
    // stores the inks as they are.
    invert_ = stored == 4 && !decodeInverts && reader_->HasAdobeSegment() &&
              (reader_->AdobeTransform() == 0 || reader_->AdobeTransform() == 2);
    // One row at the JPEG's own width and component count, which may differ from width_ and
    // componentCount_; GetNextScanline crops, pads or widens it.
    row_.resize(static_cast<size_t>(reader_->Width()) * static_cast<size_t>(stored));
  }
  // The alpha byte counts as a component, so three colour components with a colour key give 4.
  int32_t ComponentCount() const override { return componentCount_ + (colorKey_.empty() ? 0 : 1); }
  bool HasAlpha() const override { return !colorKey_.empty(); }

  void GetNextScanline(std::vector<uint8_t>& buffer) override {
    const auto count = static_cast<size_t>(componentCount_);
    const size_t pixelBytes = static_cast<size_t>(ComponentCount());
    buffer.resize(static_cast<size_t>(width_) * pixelBytes);
    // An image taller than its JPEG gets white rows here, with alpha 255 as well, and the
    // exhausted reader is not asked for more.
    if (reader_->Row() >= reader_->Height()) {
      std::fill(buffer.begin(), buffer.end(), uint8_t{255});
      return;
    }
    try {
      reader_->ReadRow(row_.data());
    } catch (const core::Exception&) {
      PDFUtils::Abort();
    }
    const auto stored = static_cast<size_t>(reader_->Components());
    const size_t columns =
        std::min<size_t>(static_cast<size_t>(width_), static_cast<size_t>(reader_->Width()));
    // XOR with 255 equals 255 - v, so a stored 48 becomes 207; XOR with 0 leaves the byte as it
    // is.
    const uint8_t flip = invert_ ? 255 : 0;
    uint8_t* out = buffer.data();
    const uint8_t* in = row_.data();
    // The output steps by pixelBytes, which leaves a gap after each pixel for the alpha that the
    // colour-key pass below fills in.
    for (size_t x = 0; x < columns; ++x, in += stored, out += pixelBytes) {
      if (stored == count) {
        for (size_t k = 0; k < count; ++k) out[k] = in[k] ^ flip;
      } else if (count == 4) {  // gray as the black ink
        out[0] = out[1] = out[2] = 0;
        // Gray measures light and ink measures darkness, hence the subtraction: gray 200 gives
        // black 55.
        out[3] = static_cast<uint8_t>(255 - in[0]);
      } else {
        for (size_t k = 0; k < count; ++k) out[k] = in[0];
      }
    }
    // Here out stands behind the last copied column, so this fills only the columns the JPEG
    // lacks, alpha included; the range is empty when none are missing.
    std::fill(out, buffer.data() + buffer.size(), uint8_t{255});
    if (colorKey_.empty()) return;
    out = buffer.data();
    // The key is compared with the finished bytes, after inversion and widening. Padding columns
    // are not visited, so they stay opaque even if 255 lies within the ranges.
    for (size_t x = 0; x < columns; ++x, out += pixelBytes) {
      // A pixel turns transparent only if each component lies in its range, both ends included; a
      // key with fewer ranges than components matches nothing.
      bool keyed = true;
      for (size_t k = 0; k < count && keyed; ++k)
        keyed = k < colorKey_.size() && out[k] >= colorKey_[k].Min && out[k] <= colorKey_[k].Max;
      out[count] = keyed ? 0 : 255;
    }
  }

 private:
  // Declared before reader_ so that it is destroyed after it, since members go in reverse order of
  // declaration.
  PDFBytesArray data_;  // the bytes the reader decodes
  std::unique_ptr<platform::imaging::JpegRowReader> reader_;
  std::vector<uint8_t> row_;
  int32_t width_;
  int32_t componentCount_;
  std::vector<DoubleRange> colorKey_;
  bool invert_ = false;
};

// Lowers the decoder's pixel limit to the decoded-stream limit when that is smaller. The floor of
// 1 keeps a zero or negative setting from producing a limit below one pixel.
platform::imaging::DecodeOptions ImageDecodeOptions() {
  platform::imaging::DecodeOptions options;
  options.MaxPixels = std::min(options.MaxPixels, std::max<int64_t>(MaxDecodedStreamSize(), 1));
  return options;
}

// The reader over the data, or null when the decoder refuses it.
std::unique_ptr<platform::imaging::JpegRowReader> OpenJpeg(const PDFBytesArray& data,
                                                           int32_t scaleDenominator) {
  // A refusal becomes null rather than an exception because CreateReducedScanlineSource then tries
  // once more with a patched height.
  try {
    return std::make_unique<platform::imaging::JpegRowReader>(data, ImageDecodeOptions(),
                                                              scaleDenominator);
  } catch (const core::Exception&) {
    return nullptr;
  }
}

// The samples of each byte of 1-, 2- or 4-bit data, each scaled to a byte.
using PackedSampleTable = std::array<std::array<uint8_t, 8>, 256>;

// The leftmost sample sits in the highest bits. For 2 bits the mask is 3 and the factor 255 / 3 =
// 85, so byte 0x1B (00 01 10 11) gives 0, 85, 170, 255. The factor is exact for 1, 2 and 4 bits;
// entries past 8 / bits stay 0 and must not be read.
PackedSampleTable MakePackedSamples(int32_t bits) {
  PackedSampleTable table{};
  const uint32_t mask = (1u << bits) - 1;
  for (uint32_t byte = 0; byte < 256; ++byte)
    for (int32_t k = 0; k < 8 / bits; ++k)
      table[byte][size_t(k)] =
          static_cast<uint8_t>(((byte >> (8 - bits - k * bits)) & mask) * (255 / mask));
  return table;
}

// The first call builds all three tables, and initialization of local statics is thread-safe. Any
// depth other than 1 or 2 gets the 4-bit table, so callers check the depth first.
const PackedSampleTable& PackedSamples(int32_t bits) {
  static const PackedSampleTable one = MakePackedSamples(1);
  static const PackedSampleTable two = MakePackedSamples(2);
  static const PackedSampleTable four = MakePackedSamples(4);
  return bits == 1 ? one : bits == 2 ? two : four;
}

uint8_t ToByte(int32_t value) {
  return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

}  // namespace image_scanline_detail

namespace isd = image_scanline_detail;

// The image's height is not passed on: the source keeps delivering rows for as long as it is
// asked, white ones once the data has run out.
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
  // Packed rows start on a byte boundary, so the bits are rounded up: 10 pixels of 3 one-bit
  // components are 30 bits, (30 + 7) / 8 = 4 bytes. A depth other than 1, 2, 4 or 16 is read as 8
  // bits.
  if (bitsPerComponent_ == 1 || bitsPerComponent_ == 2 || bitsPerComponent_ == 4)
    sourceStride_ = (samples * bitsPerComponent_ + 7) / 8;
  else if (bitsPerComponent_ == 16)
    sourceStride_ = samples * 2;
  else
    sourceStride_ = samples;
}

// Rows can only be read forwards, one per call, because sourceOffset_ is the only record of the
// position. With a colour key the keyed variant does the whole job, including the advance.
void PDFCommonImageScanlineSource::GetNextScanline(std::vector<uint8_t>& buffer) {
  if (!colorKey_.empty()) return GetNextKeyedScanline(buffer);
  const size_t samples = static_cast<size_t>(width_) * static_cast<size_t>(componentCount_);
  buffer.resize(samples);
  const int64_t offset = sourceOffset_;
  // Advanced before the branches so that each way out leaves the offset at the next row, even past
  // the end of the data.
  sourceOffset_ += sourceStride_;
  const int64_t available = static_cast<int64_t>(sourceData_.size());
  if (bitsPerComponent_ == 1 || bitsPerComponent_ == 2 || bitsPerComponent_ == 4) {
    if (offset + sourceStride_ <= available) {
      // The whole row is there: each byte gives its samples through a table.
      const auto& table = isd::PackedSamples(bitsPerComponent_);
      const size_t perByte = static_cast<size_t>(8 / bitsPerComponent_);
      const uint8_t* in = sourceData_.data() + offset;
      size_t i = 0;
      // Copies whole bytes' worth only, so memcpy cannot run past the buffer. With 10 one-bit
      // samples one byte gives 8 here and the loop below takes the last 2 from the next byte.
      for (; i + perByte <= samples; i += perByte, ++in)
        std::memcpy(buffer.data() + i, table[*in].data(), perByte);
      for (size_t k = 0; i < samples; ++i, ++k) buffer[i] = table[*in][k];
      return;
    }
    // Reached when the data ends inside or before this row. Samples are picked bit by bit, and a
    // missing one takes the mask, which scales to 255.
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
  // Samples of 16 bits are stored high byte first, and only that byte is kept: 0x12 0x34 gives
  // 0x12.
  const int64_t step = bitsPerComponent_ == 16 ? 2 : 1;
  int64_t position = offset;
  for (size_t i = 0; i < samples; ++i, position += step)
    buffer[i] = position < available ? sourceData_[size_t(position)] : uint8_t{255};
}

// Returns the sample at its original depth, unscaled, because the colour-key ranges are compared
// in those units. Missing data reads as the largest value of the depth; a 16-bit sample cut in
// half gets 255 as its low byte.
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

// Tests the raw sample but writes the scaled one: a 4-bit sample of 15 matches a range of 15 to 15
// and is stored as 255. The output bytes equal those of the plain path, with an alpha byte after
// each pixel.
void PDFCommonImageScanlineSource::GetNextKeyedScanline(std::vector<uint8_t>& buffer) {
  const auto components = static_cast<size_t>(componentCount_);
  const size_t pixelBytes = components + (colorKey_.empty() ? 0 : 1);
  buffer.resize(static_cast<size_t>(width_) * pixelBytes);
  const int64_t offset = sourceOffset_;
  sourceOffset_ += sourceStride_;
  const bool packed = bitsPerComponent_ == 1 || bitsPerComponent_ == 2 || bitsPerComponent_ == 4;
  const uint32_t factor = packed ? 255 / ((1u << bitsPerComponent_) - 1) : 1;
  size_t out = 0;
  // Two counters are needed: index counts source samples along the row, while out also counts the
  // alpha bytes.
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

PDFJPXImageScanlineSource::PDFJPXImageScanlineSource(
    std::shared_ptr<const platform::imaging::Jpeg2000TileDecoder> image, bool hasAlpha)
    : image_(std::move(image)), hasAlpha_(hasAlpha) {
  // The component count is known only from decoded tiles, so the first tile row is decoded during
  // construction.
  LoadTileRow(0);
  // The smallest count among these tiles, so that each default channel exists in all of them.
  size_t count = SIZE_MAX;
  for (const platform::imaging::Jpeg2000Image& tile : tiles_)
    count = std::min(count, tile.Components.size());
  componentCount_ = static_cast<int32_t>(std::clamp<size_t>(count, 1, 256));
  // Kept apart from componentCount_, which SetChannels changes, so that a later selection is still
  // checked against what was decoded.
  decodedCount_ = componentCount_;
  for (int32_t c = 0; c < componentCount_; ++c) channels_.push_back(c);
}

// Judged by the first tile currently loaded; an index out of range, or no loaded tiles, gives
// false.
bool PDFJPXImageScanlineSource::IsAlphaComponent(int32_t component) const {
  return !tiles_.empty() && component >= 0 &&
         static_cast<size_t>(component) < tiles_.front().Components.size() &&
         tiles_.front().Components[size_t(component)].IsAlpha;
}

// Selects and orders the output channels: 2, 1, 0 reverses three components. Unknown indices are
// dropped, duplicates are kept, and an empty result falls back to component 0. It changes the
// bytes per pixel of later rows.
void PDFJPXImageScanlineSource::SetChannels(std::vector<int32_t> components, bool hasAlpha) {
  channels_.clear();
  for (const int32_t c : components)
    if (c >= 0 && c < decodedCount_) channels_.push_back(c);
  if (channels_.empty()) channels_.push_back(0);
  componentCount_ = static_cast<int32_t>(channels_.size());
  hasAlpha_ = hasAlpha;
}

PDFJPXImageScanlineSource::~PDFJPXImageScanlineSource() = default;

int32_t PDFJPXImageScanlineSource::Width() const {
  return image_->Width();
}

int32_t PDFJPXImageScanlineSource::Height() const {
  return image_->Height();
}

void PDFJPXImageScanlineSource::LoadTileRow(int32_t tileRow) {
  // Releases the old tiles first, so that two decoded tile rows are not held at once.
  tiles_.clear();
  const int32_t columns = image_->TileColumns();
  std::vector<platform::imaging::Jpeg2000Image> tiles(static_cast<size_t>(columns));
  // Each tile has its own decoder and slot.
  platform::threading::ParallelVisit(tiles.size(), [&](size_t column) {
    // Tiles are numbered row by row: with 4 columns, row 2 and column 1 is tile 9.
    tiles[column] = image_->DecodeTile(tileRow * columns + static_cast<int32_t>(column));
  });
  // Set only after decoding, so an exception leaves tileRow_ unchanged and the next line in the
  // same tile row tries again.
  tiles_ = std::move(tiles);
  tileRow_ = tileRow;
  tilesDecoded_ += columns;
}

void PDFJPXImageScanlineSource::GetNextScanline(std::vector<uint8_t>& buffer) {
  const int32_t width = image_->Width();
  const auto count = static_cast<size_t>(componentCount_);
  // Everything starts at 255, so whatever is skipped below stays white: rows past the height,
  // missing components and areas without a tile.
  buffer.assign(static_cast<size_t>(width) * count, 255);
  if (row_ >= image_->Height()) return;
  const int32_t y = row_++;
  const int32_t tileRow = image_->TileRowOf(y);
  // Lines come in order, so a tile row is decoded when its first line is reached and then serves
  // the lines after it.
  if (tileRow != tileRow_) {
    try {
      LoadTileRow(tileRow);
    } catch (const core::Exception&) {
      tiles_.clear();
      PDFUtils::Abort();
    }
  }
  const int64_t gridY = int64_t{image_->Y0()} + y;
  for (const platform::imaging::Jpeg2000Image& tile : tiles_) {
    // Tile positions are on the image's reference grid; subtracting X0 gives output columns,
    // limited to the image's width.
    const int64_t first = std::max<int64_t>(tile.X0 - int64_t{image_->X0()}, 0);
    const int64_t last = std::min<int64_t>(first + tile.Width, width);
    for (size_t channel = 0; channel < count; ++channel) {
      const size_t c = static_cast<size_t>(channels_[channel]);
      if (c >= tile.Components.size()) continue;
      const platform::imaging::Jpeg2000Component& comp = tile.Components[c];
      if (comp.Width <= 0 || comp.Height <= 0) continue;
      // A subsampled component repeats its nearest row. With Dy 2, grid row 5 maps to 2; if the
      // component starts at row 3 that gives -1, which the clamp turns into its first row.
      const int64_t cy = std::clamp<int64_t>(gridY / comp.Dy - comp.Y0, 0, comp.Height - 1);
      // Brings the precision to 8 bits: 12 bits shift right by 4, so 4095 becomes 255, and fewer
      // than 8 bits shift left. The offset moves signed values up from zero-centred first: at 8
      // bits, -128 becomes 0.
      const int32_t shift = comp.Precision - 8;
      const int32_t offset = comp.Signed ? 1 << (comp.Precision - 1) : 0;
      const int32_t* samples = comp.Data.data() + size_t(cy) * size_t(comp.Width);
      uint8_t* out = buffer.data() + size_t(first) * count + channel;
      // Unsigned 8-bit samples without horizontal subsampling that start at the tile's first
      // column need no mapping; cy has already dealt with the vertical side.
      if (comp.Dx == 1 && shift == 0 && offset == 0 && comp.X0 == image_->X0() + first) {
        const int64_t n = std::min<int64_t>(last - first, comp.Width);
        for (int64_t i = 0; i < n; ++i, out += count) *out = isd::ToByte(samples[i]);
        continue;
      }
      for (int64_t x = first; x < last; ++x, out += count) {
        const int64_t cx =
            std::clamp<int64_t>((image_->X0() + x) / comp.Dx - comp.X0, 0, comp.Width - 1);
        int32_t v = samples[cx] + offset;
        v = shift >= 0 ? v >> shift : v << -shift;
        *out = isd::ToByte(v);
      }
    }
  }
  // The conversion works on the first three output channels, so it relies on SetChannels leaving
  // them in the order luma, Cb, Cr.
  if (tiles_.empty() || count < 3 ||
      tiles_.front().ColorSpace != platform::imaging::Jpeg2000ColorSpace::SYCC)
    return;
  for (int32_t x = 0; x < width; ++x) {
    uint8_t* p = buffer.data() + size_t(x) * count;
    // The inputs are copied out before p is overwritten. For 100, 128, 228 the chroma is 0 and
    // 100, giving 240, 29 and 100.
    const double yy = p[0];
    const double cb = p[1] - 128.0;
    const double cr = p[2] - 128.0;
    p[0] = isd::ToByte(static_cast<int32_t>(std::lround(yy + 1.402 * cr)));
    p[1] = isd::ToByte(static_cast<int32_t>(std::lround(yy - 0.344136 * cb - 0.714136 * cr)));
    p[2] = isd::ToByte(static_cast<int32_t>(std::lround(yy + 1.772 * cb)));
  }
}

// Walks the marker segments to the frame header and returns a copy with its height replaced; an
// empty result means that no complete frame header was found.
PDFBytesArray PDFDCTDecoder::PatchJPEGHeight(std::span<const uint8_t> bytes, int32_t height) {
  size_t position = 0;
  while (position < bytes.size()) {
    if (bytes[position] != 0xFF) PDFUtils::RaiseException();
    // Fill bytes before a marker code.
    while (position + 1 < bytes.size() && bytes[position + 1] == 0xFF) ++position;
    if (position + 1 >= bytes.size()) break;
    const uint8_t code = bytes[position + 1];
    position += 2;
    // Start and end of image have no length field, so the next marker follows directly.
    if (code == 0xD8 || code == 0xD9) continue;
    // C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning) lie among the frame
    // codes but carry no image size.
    const bool frame = (code >= 0xC0 && code <= 0xC3) || (code >= 0xC5 && code <= 0xC7) ||
                       (code >= 0xC9 && code <= 0xCB);
    if (frame) {
      // Length (2), precision (1), then the height.
      if (position + 5 > bytes.size()) break;
      PDFBytesArray copy(bytes.begin(), bytes.end());
      // The field is 16 bits, high byte first: 600 is written as 0x02 0x58.
      const auto value = static_cast<uint16_t>(std::clamp(height, 0, 65535));
      copy[position + 3] = static_cast<uint8_t>(value >> 8);
      copy[position + 4] = static_cast<uint8_t>(value & 0xFF);
      return copy;
    }
    if (position + 2 > bytes.size()) break;
    // The length includes its own two bytes, so adding it lands on the next marker. A length of 0
    // stays put, and the 0xFF check then rejects it instead of looping.
    position += size_t{bytes[position]} << 8 | bytes[position + 1];
  }
  return {};
}

PDFImageScanlineSourcePtr PDFDCTDecoder::CreateScanlineSource(std::span<const uint8_t> imageData,
                                                              const IPDFDocumentImage& image,
                                                              int32_t componentCount) {
  core::Size size;
  return CreateReducedScanlineSource(imageData, image, componentCount, {}, size);
}

PDFImageScanlineSourcePtr PDFDCTDecoder::CreateReducedScanlineSource(
    std::span<const uint8_t> imageData, const IPDFDocumentImage& image, int32_t componentCount,
    core::Size minimum, core::Size& size) {
  // Rounds up, as in 1001 / 8 = 126; the 64-bit sum cannot overflow.
  const auto reduced = [](int32_t length, int32_t denominator) {
    return static_cast<int32_t>((int64_t{std::max(length, 0)} + denominator - 1) / denominator);
  };
  // The largest reduction that still covers the minimum wins. For 1000 x 800 and a minimum of 200
  // x 150, 8 gives 125 x 100, too small, and 4 gives 250 x 200. An empty minimum means full size.
  int32_t denominator = 1;
  if (minimum.Width > 0 && minimum.Height > 0)
    for (const int32_t d : {8, 4, 2})
      if (reduced(image.GetWidth(), d) >= minimum.Width &&
          reduced(image.GetHeight(), d) >= minimum.Height) {
        denominator = d;
        break;
      }
  PDFBytesArray data(imageData.begin(), imageData.end());
  std::unique_ptr<platform::imaging::JpegRowReader> reader = isd::OpenJpeg(data, denominator);
  // The second attempt takes the height from the image's own record, in case the one in the JPEG
  // header is what the decoder refused.
  if (!reader) {
    try {
      data = PatchJPEGHeight(imageData, image.GetHeight());
    } catch (const core::Exception&) {
      PDFUtils::Abort();
    }
    if (data.empty() || !(reader = isd::OpenJpeg(data, denominator))) PDFUtils::Abort();
  }
  const int32_t stored = reader->Components();
  if (componentCount <= 0) componentCount = stored;
  // Only gray can be widened. GetNextScanline relies on this: where the counts differ it reads
  // just the first stored byte of a pixel.
  if (componentCount != stored && !(stored == 1 && (componentCount == 3 || componentCount == 4)))
    PDFUtils::Abort();
  // A Decode array of [1 0] for each of four inks has undone the Adobe inversion already.
  const std::vector<DoubleRange> decode = image.GetDecodeRanges();
  // The size check comes first because all_of is true for an empty array.
  const bool decodeInverts =
      decode.size() == 4 && std::all_of(decode.begin(), decode.end(), [](const DoubleRange& r) {
        return r.Min == 1 && r.Max == 0;
      });
  // The size follows the image's record, not the JPEG's; the source pads or crops its rows to this
  // width.
  size = {reduced(image.GetWidth(), denominator), reduced(image.GetHeight(), denominator)};
  return std::make_shared<isd::JpegScanlineSource>(std::move(data), std::move(reader), size.Width,
                                                   componentCount, image.GetColorKeyMask(),
                                                   decodeInverts);
}

}  // namespace qv::pdf
