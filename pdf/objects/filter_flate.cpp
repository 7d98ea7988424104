// FlateDecode (zlib) and LZWDecode, with the PNG and TIFF predictors.
#include <algorithm>
#include <cstdlib>
#include <limits>

#include "pdf/objects/dictionary.h"
#include "pdf/objects/filters.h"
#include "pdf/objects/resource_strings.h"
#include "pdf/objects/utils.h"
#include "platform/storage/zlib_streams.h"

namespace qv::pdf {

namespace filter_flate_detail {

constexpr int32_t kLzwMaxCode = 4095;

uint8_t Paeth(uint8_t left, uint8_t up, uint8_t upperLeft) {
  const int p = int{left} + int{up} - int{upperLeft};
  const int pa = std::abs(p - int{left});
  const int pb = std::abs(p - int{up});
  const int pc = std::abs(p - int{upperLeft});
  if (pa <= pb && pa <= pc) return left;
  if (pb <= pc) return up;
  return upperLeft;
}

// The row geometry of a predictor; refuses parameters no row can be made of.
struct PredictorRows {
  int64_t BytesPerPixel = 1;
  int64_t RowLength = 0;

  PredictorRows(int32_t bitsPerComponent, int32_t colors, int32_t columns) {
    if (bitsPerComponent < 1 || (bitsPerComponent > 8 && bitsPerComponent != 16))
      PDFUtils::RaiseException(ResourceString(sqePDFUnsupportedBitsPerComponent));
    if (colors < 1 || columns < 1) PDFUtils::Abort();
    const int64_t samples = int64_t{columns} * colors;
    BytesPerPixel = std::max<int64_t>(int64_t{bitsPerComponent} * colors / 8, 1);
    if (bitsPerComponent == 16) {
      RowLength = samples * 2;
    } else {
      const int64_t perByte = 8 / bitsPerComponent;
      RowLength = (samples + perByte - 1) / perByte;
    }
    if (RowLength > std::numeric_limits<int32_t>::max()) PDFUtils::Abort();
  }
};

PDFBytesArray DecodePng(std::span<const uint8_t> data, const PredictorRows& geometry) {
  const int64_t encodedRow = geometry.RowLength + 1;
  const int64_t length = static_cast<int64_t>(data.size());
  const int64_t rows = (length + encodedRow - 1) / encodedRow;
  CheckDecodedStreamSize(rows * geometry.RowLength);
  PDFBytesArray out(static_cast<size_t>(rows * geometry.RowLength), 0);
  const size_t rowLength = static_cast<size_t>(geometry.RowLength);
  const size_t bpp = static_cast<size_t>(geometry.BytesPerPixel);
  std::vector<uint8_t> up(rowLength, 0);
  std::vector<uint8_t> left(bpp, 0);
  std::vector<uint8_t> upperLeft(bpp, 0);
  size_t in = 0;
  for (int64_t row = 0; row < rows && in < data.size(); ++row) {
    const uint8_t tag = data[in++];
    if (tag > 4) PDFUtils::Abort();
    std::fill(left.begin(), left.end(), uint8_t{0});
    std::fill(upperLeft.begin(), upperLeft.end(), uint8_t{0});
    uint8_t* target = out.data() + static_cast<size_t>(row) * rowLength;
    for (size_t k = 0; k < rowLength; ++k) {
      if (in >= data.size()) return out;
      const uint8_t x = data[in++];
      const size_t p = k % bpp;
      uint8_t value = x;
      switch (tag) {
        case 1:
          value = uint8_t(x + left[p]);
          break;
        case 2:
          value = uint8_t(x + up[k]);
          break;
        case 3:
          value = uint8_t(x + ((unsigned{left[p]} + unsigned{up[k]}) >> 1));
          break;
        case 4:
          value = uint8_t(x + Paeth(left[p], up[k], upperLeft[p]));
          break;
        default:
          break;
      }
      upperLeft[p] = up[k];
      up[k] = value;
      left[p] = value;
      target[k] = value;
    }
  }
  return out;
}

PDFBytesArray DecodeTiff(std::span<const uint8_t> data, const PredictorRows& geometry,
                         int32_t bitsPerComponent, int32_t components) {
  PDFBytesArray out(data.begin(), data.end());
  const size_t rowLength = static_cast<size_t>(geometry.RowLength);
  if (bitsPerComponent == 16) {
    const size_t samplesPerRow = rowLength / 2;
    std::vector<uint32_t> sums(static_cast<size_t>(components), 0);
    size_t in = 0;
    while (in + 2 <= out.size()) {
      std::fill(sums.begin(), sums.end(), 0u);
      for (size_t s = 0; s < samplesPerRow && in + 2 <= out.size(); ++s, in += 2) {
        uint32_t& sum = sums[s % sums.size()];
        sum += (uint32_t{out[in]} << 8) | out[in + 1];
        out[in] = uint8_t(sum >> 8);
        out[in + 1] = uint8_t(sum);
      }
      if (samplesPerRow == 0) break;
    }
    return out;
  }
  const size_t bpp = static_cast<size_t>(geometry.BytesPerPixel);
  std::vector<uint8_t> sums(bpp, 0);
  for (size_t start = 0; start < out.size(); start += rowLength) {
    std::fill(sums.begin(), sums.end(), uint8_t{0});
    const size_t end = std::min(out.size(), start + rowLength);
    for (size_t k = start; k < end; ++k) {
      uint8_t& sum = sums[(k - start) % bpp];
      sum = uint8_t(sum + out[k]);
      out[k] = sum;
    }
  }
  return out;
}

}  // namespace filter_flate_detail

namespace ffd = filter_flate_detail;

// --- Predictor ---------------------------------------------------------------------------

PDFBytesArray PDFFlateLZWDecodeFilterPredictor::Decode(std::span<const uint8_t> data,
                                                       const PDFFlateLZWDecodeFilter& filter) {
  const int32_t predictor = filter.Predictor();
  const bool png = predictor >= 10 && predictor <= 15;
  if (predictor != 2 && !png) return PDFBytesArray(data.begin(), data.end());
  const ffd::PredictorRows geometry(filter.BitsPerComponent(), filter.Colors(), filter.Columns());
  if (png) return ffd::DecodePng(data, geometry);
  return ffd::DecodeTiff(data, geometry, filter.BitsPerComponent(), filter.Colors());
}

// --- The Flate and LZW base ----------------------------------------------------------------

PDFFlateLZWDecodeFilter::PDFFlateLZWDecodeFilter(uint8_t predictor, int32_t colors,
                                                 int32_t bitsPerComponent, int32_t columns)
    : bitsPerComponent_(bitsPerComponent),
      colors_(colors),
      columns_(columns),
      predictor_(predictor) {}

void PDFFlateLZWDecodeFilter::ReadParameters(const PDFDictionary* parameters) {
  PDFCustomStreamFilter::ReadParameters(parameters);
  bitsPerComponent_ = 8;
  colors_ = 1;
  columns_ = 1;
  predictor_ = 1;
  if (parameters) ReadPredictorParameters(*parameters);
}

void PDFFlateLZWDecodeFilter::ReadPredictorParameters(const PDFDictionary& parameters) {
  bitsPerComponent_ = parameters.GetInteger(u"BitsPerComponent", bitsPerComponent_);
  colors_ = parameters.GetInteger(u"Colors", colors_);
  columns_ = parameters.GetInteger(u"Columns", columns_);
  predictor_ = static_cast<uint8_t>(parameters.GetInteger(u"Predictor", 1));
}

void PDFFlateLZWDecodeFilter::Write(PDFDictionary& parameters) const {
  parameters.Add(u"BitsPerComponent", bitsPerComponent_, 8);
  parameters.Add(u"Colors", colors_, 1);
  parameters.Add(u"Columns", columns_, 1);
  parameters.Add(u"Predictor", int32_t{predictor_}, 1);
}

PDFBytesArray PDFFlateLZWDecodeFilter::DoDecode(std::span<const uint8_t> data) {
  PDFBytesArray decoded = DecodeData(data);
  if (predictor_ == 1) return decoded;
  return PDFFlateLZWDecodeFilterPredictor::Decode(decoded, *this);
}

// --- Flate ---------------------------------------------------------------------------------

PDFBytesArray PDFFlateDecodeFilter::DecodeData(std::span<const uint8_t> data) {
  if (data.size() < 2) return {};
  const unsigned cmf = data[0];
  const unsigned flg = data[1];
  if ((cmf & 0x0F) != 8 || (cmf >> 4) + 8 > 15 || (flg & 0x20) != 0 || (cmf * 256 + flg) % 31 != 0)
    return {};
  if (data.size() == 2) return {};
  // Damaged or truncated data yield what was inflated before the damage; a stream past the
  // limit is refused.
  PDFBytesArray out = platform::storage::ZInflatePrefix(data, MaxDecodedStreamSize());
  CheckDecodedStreamSize(static_cast<int64_t>(out.size()));
  return out;
}

PDFBytesArray PDFFlateDecodeFilter::Encode(std::span<const uint8_t> data, int level) {
  try {
    return platform::storage::ZCompress(data, level);
  } catch (const platform::storage::ZlibStreamError&) {
    PDFUtils::RaiseException(u"The data could not be compressed.");
  }
}

// --- LZW -----------------------------------------------------------------------------------

void PDFLZWDecodeFilter::ReadParameters(const PDFDictionary* parameters) {
  earlyChangeValue_ = true;
  PDFFlateLZWDecodeFilter::ReadParameters(parameters);
}

void PDFLZWDecodeFilter::ReadPredictorParameters(const PDFDictionary& parameters) {
  PDFFlateLZWDecodeFilter::ReadPredictorParameters(parameters);
  earlyChangeValue_ = parameters.GetBoolean(u"EarlyChange", true);
}

void PDFLZWDecodeFilter::Write(PDFDictionary& parameters) const {
  PDFFlateLZWDecodeFilter::Write(parameters);
  if (!earlyChangeValue_) parameters.Add(u"EarlyChange", false);
}

PDFBytesArray PDFLZWDecodeFilter::DecodeData(std::span<const uint8_t> data) {
  return PDFLZWDecoder::Decode(data, 9, earlyChangeValue_);
}

PDFBytesArray PDFLZWDecoder::Decode(std::span<const uint8_t> data, int32_t initialLength,
                                    bool earlyChange) {
  if (initialLength < 3 || initialLength > 9 || data.empty())
    return PDFBytesArray(data.begin(), data.end());
  const int32_t clearTable = 1 << (initialLength - 1);
  const int32_t endOfData = clearTable + 1;
  // Table entries as a prefix code and a last byte, with their length and first byte.
  struct Entry {
    int32_t Prefix;
    int32_t Length;
    uint8_t Last;
    uint8_t First;
  };
  std::vector<Entry> table(static_cast<size_t>(ffd::kLzwMaxCode) + 1);
  for (int32_t c = 0; c < clearTable; ++c)
    table[size_t(c)] = Entry{-1, 1, static_cast<uint8_t>(c), static_cast<uint8_t>(c)};

  size_t position = 0;
  uint32_t bits = 0;
  int32_t bitCount = 0;
  auto readCode = [&](int32_t width) -> int32_t {
    while (bitCount < width) {
      if (position >= data.size()) return endOfData;
      bits = (bits << 8) | data[position++];
      bitCount += 8;
    }
    bitCount -= width;
    return static_cast<int32_t>((bits >> bitCount) & ((1u << width) - 1));
  };

  int32_t width = initialLength;
  int32_t maxCode = (1 << width) - 1;
  int32_t nextCode = endOfData + 1;
  int32_t previous = -1;
  PDFBytesArray out;
  auto append = [&](int32_t code, int32_t extraFirstOf) {
    // The entry's bytes, then (for a code not in the table yet) its own first byte.
    const Entry& e = table[size_t(code)];
    const size_t at = out.size();
    const size_t length = size_t(e.Length) + (extraFirstOf >= 0 ? 1 : 0);
    CheckDecodedStreamSize(static_cast<int64_t>(at + length));
    out.resize(at + length);
    int32_t c = code;
    for (size_t k = size_t(e.Length); k > 0; --k) {
      out[at + k - 1] = table[size_t(c)].Last;
      c = table[size_t(c)].Prefix;
    }
    if (extraFirstOf >= 0) out[at + length - 1] = table[size_t(extraFirstOf)].First;
  };
  for (;;) {
    const int32_t code = readCode(width);
    if (code == endOfData) break;
    if (code == clearTable) {
      width = initialLength;
      maxCode = (1 << width) - 1;
      nextCode = endOfData + 1;
      previous = -1;
      continue;
    }
    uint8_t first = 0;
    if (code < clearTable || code < nextCode) {
      append(code, -1);
      first = table[size_t(code)].First;
    } else {
      if (previous < 0) break;  // corrupt: a code not in the table yet with nothing before
      append(previous, previous);
      first = table[size_t(previous)].First;
    }
    if (previous >= 0) {
      auto addEntry = [&] {
        if (nextCode > ffd::kLzwMaxCode) return;
        table[size_t(nextCode)] = Entry{previous, table[size_t(previous)].Length + 1, first,
                                        table[size_t(previous)].First};
        ++nextCode;
      };
      auto growWidth = [&] {
        if (nextCode == maxCode && width < 12) {
          ++width;
          maxCode = maxCode * 2 + 1;
        }
      };
      if (earlyChange) {
        addEntry();
        growWidth();
      } else {
        growWidth();
        addEntry();
      }
    }
    previous = code < nextCode || code < clearTable ? code : nextCode - 1;
  }
  return out;
}

}  // namespace qv::pdf
