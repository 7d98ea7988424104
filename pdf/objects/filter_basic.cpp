// The text and byte-level filters: ASCIIHexDecode, ASCII85Decode and RunLengthDecode.
#include <algorithm>

#include "pdf/objects/filters.h"
#include "pdf/objects/utils.h"

namespace qv::pdf {

namespace filter_ascii_detail {

constexpr uint64_t kMaxGroupValue = 4294967295u;

bool IsFilterWhiteSpace(uint8_t b) {
  return b == 0 || b == 9 || b == 10 || b == 12 || b == 13 || b == 32;
}

}  // namespace filter_ascii_detail

namespace fad = filter_ascii_detail;

std::unique_ptr<PDFTokenDescription> PDFASCIIHexDecodeFilter::CreateEODToken() const {
  return std::make_unique<PDFTokenDescription>(PDFBytesArray{'>'});
}

PDFBytesArray PDFASCIIHexDecodeFilter::DoDecode(std::span<const uint8_t> data) {
  CheckDecodedStreamSize(static_cast<int64_t>(data.size() / 2));
  PDFBytesArray out;
  out.reserve(data.size() / 2);
  bool high = true;
  uint8_t pending = 0;
  for (const uint8_t b : data) {
    if (fad::IsFilterWhiteSpace(b)) continue;
    if (PDFUtils::IsHexDigit(b)) {
      const uint8_t value = PDFUtils::ByteToHexDigit(b);
      if (high) {
        pending = static_cast<uint8_t>(value << 4);
      } else {
        out.push_back(static_cast<uint8_t>(pending + value));
      }
      high = !high;
      continue;
    }
    // ">" ends the data, a pending high digit standing for a byte of its own.
    if (b == '>' && !high) out.push_back(pending);
    return out;
  }
  return out;
}

std::unique_ptr<PDFTokenDescription> PDFASCII85DecodeFilter::CreateEODToken() const {
  return std::make_unique<PDFTokenDescription>(PDFBytesArray{'~', '>'});
}

void PDFASCII85DecodeFilter::EmitGroup(PDFBytesArray& out, int32_t bytes) {
  static constexpr uint64_t kPowers[] = {85ull * 85 * 85 * 85, 85ull * 85 * 85, 85ull * 85, 85, 1};
  uint64_t value = 0;
  for (int32_t k = 0; k < kGroupSize; ++k) value += uint64_t(group_[k] - 33) * kPowers[k];
  value = std::min(value, fad::kMaxGroupValue);
  for (int32_t k = 0; k < std::max(bytes, 1); ++k)
    out.push_back(static_cast<uint8_t>(value >> (24 - 8 * k)));
  index_ = 0;
}

PDFBytesArray PDFASCII85DecodeFilter::DoDecode(std::span<const uint8_t> data) {
  index_ = 0;
  PDFBytesArray out;
  if (data.empty()) return out;
  // At most four bytes for every character, and "z" gives four for one.
  CheckDecodedStreamSize(static_cast<int64_t>(data.size()) * 4);
  out.reserve(data.size() / 5 * 4 + 4);
  auto flush = [&] {
    if (index_ == 0) return;
    const int32_t collected = index_;
    std::fill(group_ + collected, group_ + kGroupSize, uint8_t{'u'});
    EmitGroup(out, std::max(collected - 1, 1));
  };
  for (size_t i = 0; i < data.size(); ++i) {
    const uint8_t b = data[i];
    if (fad::IsFilterWhiteSpace(b)) continue;
    if (b == 'z') {
      if (index_ == 0) out.insert(out.end(), 4, 0);
      continue;
    }
    if (b == '~') {
      size_t j = i + 1;
      while (j < data.size() && fad::IsFilterWhiteSpace(data[j])) ++j;
      if (j < data.size() && data[j] != '>') {
        index_ = 0;
        PDFUtils::Abort();
      }
      flush();
      index_ = 0;
      return out;
    }
    if (b >= 33 && b <= 117) {
      group_[index_++] = b;
      if (index_ == kGroupSize) EmitGroup(out, 4);
    }
  }
  flush();
  index_ = 0;
  return out;
}

PDFBytesArray PDFRunLengthDecodeFilter::DoDecode(std::span<const uint8_t> data) {
  PDFBytesArray out;
  size_t i = 0;
  while (i < data.size()) {
    const uint8_t length = data[i++];
    if (length == 128) break;
    const size_t count = length < 128 ? size_t{length} + 1 : 257u - length;
    CheckDecodedStreamSize(static_cast<int64_t>(out.size() + count));
    if (length < 128) {
      const size_t available = std::min(count, data.size() - i);
      out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(i),
                 data.begin() + static_cast<std::ptrdiff_t>(i + available));
      i += available;
      if (available < count) break;
    } else {
      if (i >= data.size()) break;
      out.insert(out.end(), count, data[i++]);
    }
  }
  return out;
}

}  // namespace qv::pdf
