// The BIFF8 record stream.
#include "olap/export/biff_records.h"

#include <algorithm>
#include <cstring>

namespace qv::olap {

void BiffStream::Open(uint16_t id, bool /*main*/) {
  current_ = bytes_.size();
  any_ = true;
  const uint8_t header[4] = {static_cast<uint8_t>(id & 0xFF), static_cast<uint8_t>(id >> 8), 0, 0};
  bytes_.insert(bytes_.end(), header, header + 4);
}

void BiffStream::Add(uint16_t id) {
  Open(id, true);
}

void BiffStream::AddBOF(uint16_t kind) {
  Add(0x0809);
  Write16(0x0600);
  Write16(kind);
  Write16(0x2013);
  Write16(0x07CD);
  Write32(0x0000C009);
  Write32(0x00000306);
}

void BiffStream::SetLength(size_t header, size_t length) {
  bytes_[header + 2] = static_cast<uint8_t>(length & 0xFF);
  bytes_[header + 3] = static_cast<uint8_t>(length >> 8);
}

int32_t BiffStream::Room() const {
  if (!any_) return 0;
  return kMaxBody - static_cast<int32_t>(bytes_.size() - current_ - 4);
}

void BiffStream::Write(const void* data, size_t count) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (count > 0) {
    if (Room() <= 0) StartContinue();
    const size_t n = std::min(count, static_cast<size_t>(Room()));
    bytes_.insert(bytes_.end(), p, p + n);
    SetLength(current_, bytes_.size() - current_ - 4);
    p += n;
    count -= n;
  }
}

void BiffStream::WriteConst(uint32_t value, int size) {
  uint8_t b[4];
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(value >> (8 * i));
  Write(b, static_cast<size_t>(std::clamp(size, 1, 4)));
}

void BiffStream::WriteDouble(double value) {
  uint8_t b[8];
  std::memcpy(b, &value, 8);  // little-endian IEEE 754 on the machines we build for
  Write(b, 8);
}

void BiffStream::WriteZeros(size_t count) {
  const std::vector<uint8_t> zeros(count, 0);
  Write(zeros.data(), zeros.size());
}

void BiffStream::WriteString(const core::String& text, bool count16) {
  const bool compressed =
      std::all_of(text.begin(), text.end(), [](char16_t c) { return c <= 255; });
  const int32_t charSize = compressed ? 1 : 2;
  const int32_t header = (count16 ? 2 : 1) + 1 + (text.empty() ? 0 : charSize);
  // The header and the first character stay together, in a CONTINUE without flags.
  if (Room() < header) StartContinue();
  const auto put = [this, compressed](char16_t c) {
    if (compressed)
      WriteConst(c, 1);
    else
      WriteConst(c, 2);
  };
  WriteConst(static_cast<uint32_t>(text.size()), count16 ? 2 : 1);
  WriteConst(compressed ? 0 : 1, 1);
  if (text.empty()) return;
  put(text[0]);
  size_t at = 1;
  while (at < text.size()) {
    int32_t fits = Room() / charSize;
    if (fits == 0) {
      // Each further part starts with the string's flags byte.
      StartContinue();
      WriteConst(compressed ? 0 : 1, 1);
      fits = Room() / charSize;
    }
    const size_t n = std::min(text.size() - at, static_cast<size_t>(fits));
    for (size_t i = 0; i < n; ++i) put(text[at + i]);
    at += n;
  }
}

void BiffStream::Patch32(size_t position, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes_[position + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace qv::olap
