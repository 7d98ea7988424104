// BIFF8 record framing and typed record writes.
#include "spreadsheet/formats/xls/xls_record_writer.h"

#include <algorithm>
#include <cstring>

namespace qv::sheet {

void XLSRecordWriter::BeginWrite(uint16_t id) {
  buffer_.clear();
  buffer_.reserve(8192);
  bands_.assign(1, XLSRecordBand{});
  id_ = id;
  cancelled_ = false;
}

bool XLSRecordWriter::CheckBounds(size_t size) {
  if (size + CurrentBandSize() < kMaxBandSize) return true;
  AddBand();
  return false;
}

void XLSRecordWriter::AddBand() {
  const uint8_t header[4] = {uint8_t(kContinueID & 0xFF), uint8_t(kContinueID >> 8), 0, 0};
  buffer_.insert(buffer_.end(), header, header + 4);
  bands_.push_back({buffer_.size(), 0});
}

void XLSRecordWriter::WriteSplitData(const uint8_t* data, size_t count, bool isString) {
  bool continued = false;  // a string's characters already begun in an earlier band
  while (count > 0) {
    size_t room = kMaxBandSize - std::min(kMaxBandSize, CurrentBandSize());
    if (isString && continued) {
      buffer_.push_back(1);  // the continuation's flag: UTF-16 characters
      ++bands_.back().Size;
      --room;
    }
    size_t n = std::min(room, count);
    if (isString) n &= ~size_t{1};
    if (n == 0) {
      AddBand();
      continued = isString;
      continue;
    }
    buffer_.insert(buffer_.end(), data, data + n);
    bands_.back().Size += n;
    data += n;
    count -= n;
    if (count > 0) {
      AddBand();
      continued = isString;
    }
  }
}

void XLSRecordWriter::EndWrite(std::vector<uint8_t>& destination) {
  if (cancelled_) return;
  for (size_t i = 1; i < bands_.size(); ++i) {
    const size_t size = bands_[i].Size;
    buffer_[bands_[i].Offset - 2] = uint8_t(size & 0xFF);
    buffer_[bands_[i].Offset - 1] = uint8_t(size >> 8);
  }
  const size_t first = bands_.front().Size;
  const uint8_t header[4] = {uint8_t(id_ & 0xFF), uint8_t(id_ >> 8), uint8_t(first & 0xFF),
                             uint8_t(first >> 8)};
  destination.insert(destination.end(), header, header + 4);
  destination.insert(destination.end(), buffer_.begin(), buffer_.end());
}

// ---- Typed writes ------------------------------------------------------------------------

namespace {

template <typename T>
void XlsPutLittleEndian(uint8_t* out, T v) {
  for (size_t i = 0; i < sizeof(T); ++i) out[i] = uint8_t(uint64_t(v) >> (8 * i));
}

std::vector<uint8_t> XlsCharacterBytes(core::StringView text) {
  std::vector<uint8_t> bytes(text.size() * 2);
  for (size_t i = 0; i < text.size(); ++i) XlsPutLittleEndian<uint16_t>(&bytes[2 * i], text[i]);
  return bytes;
}

}  // namespace

void XLSWriter::WriteByte(uint8_t v) {
  record_.WriteSplitData(&v, 1);
}

void XLSWriter::WriteWord(uint16_t v) {
  uint8_t b[2];
  XlsPutLittleEndian(b, v);
  record_.WriteSplitData(b, 2);
}

void XLSWriter::WriteInteger(int32_t v) {
  uint8_t b[4];
  XlsPutLittleEndian(b, uint32_t(v));
  record_.WriteSplitData(b, 4);
}

void XLSWriter::WriteInt64(int64_t v) {
  uint8_t b[8];
  XlsPutLittleEndian(b, uint64_t(v));
  record_.WriteSplitData(b, 8);
}

void XLSWriter::WriteDouble(double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  WriteInt64(int64_t(bits));
}

void XLSWriter::WriteBlock(const uint8_t* data, size_t count) {
  record_.WriteSplitData(data, count);
}

void XLSWriter::SetSize(size_t size) {
  std::vector<uint8_t>& b = record_.Buffer();
  if (size <= b.size()) return;
  const std::vector<uint8_t> zeros(size - b.size(), 0);
  record_.WriteSplitData(zeros.data(), zeros.size());
}

uint8_t XLSWriter::GetByte(size_t offset) const {
  return record_.Buffer().at(offset);
}

uint16_t XLSWriter::GetWord(size_t offset) const {
  return uint16_t(GetByte(offset) | (GetByte(offset + 1) << 8));
}

int32_t XLSWriter::GetInteger(size_t offset) const {
  return int32_t(uint32_t(GetWord(offset)) | (uint32_t(GetWord(offset + 2)) << 16));
}

void XLSWriter::SetByte(size_t offset, uint8_t v) {
  record_.Buffer().at(offset) = v;
}

void XLSWriter::SetWord(size_t offset, uint16_t v) {
  SetByte(offset, uint8_t(v & 0xFF));
  SetByte(offset + 1, uint8_t(v >> 8));
}

void XLSWriter::SetInteger(size_t offset, int32_t v) {
  SetWord(offset, uint16_t(uint32_t(v) & 0xFFFF));
  SetWord(offset + 2, uint16_t(uint32_t(v) >> 16));
}

void XLSWriter::XLS_WriteSimpleString(core::StringView text, int lengthSize, int64_t offset) {
  const size_t limit = lengthSize == 1 ? 255 : 65535;
  const core::StringView shown = text.substr(0, std::min(text.size(), limit));
  std::vector<uint8_t> bytes;
  if (lengthSize == 1) {
    bytes.push_back(uint8_t(shown.size()));
  } else {
    bytes.push_back(uint8_t(shown.size() & 0xFF));
    bytes.push_back(uint8_t(shown.size() >> 8));
  }
  bytes.push_back(1);
  std::vector<uint8_t>& buffer = record_.Buffer();
  if (offset >= 0 && size_t(offset) < buffer.size()) {
    // In place (a field reserved earlier): no band boundary is crossed here.
    const std::vector<uint8_t> characters = XlsCharacterBytes(shown);
    bytes.insert(bytes.end(), characters.begin(), characters.end());
    const size_t end = size_t(offset) + bytes.size();
    if (end > buffer.size()) SetSize(end);
    std::copy(bytes.begin(), bytes.end(), buffer.begin() + offset);
    return;
  }
  record_.WriteSplitData(bytes.data(), bytes.size());
  const std::vector<uint8_t> characters = XlsCharacterBytes(shown);
  record_.WriteSplitData(characters.data(), characters.size(), true);
}

void XLSWriter::XLS_WriteSharedString(core::StringView text,
                                      const std::vector<std::pair<uint16_t, uint16_t>>& runs) {
  record_.CheckBounds(5);
  const size_t count = std::min<size_t>(text.size(), 65535);
  WriteWord(uint16_t(count));
  const bool rich = !runs.empty() && count > 0;
  WriteByte(rich ? 9 : 1);
  if (rich) WriteWord(uint16_t(std::min<size_t>(runs.size(), 65535)));
  const std::vector<uint8_t> characters = XlsCharacterBytes(text.substr(0, count));
  record_.WriteSplitData(characters.data(), characters.size(), true);
  if (!rich) return;
  record_.CheckBounds(4 * runs.size());
  for (size_t i = 0; i < runs.size() && i < 65535; ++i) {
    WriteWord(runs[i].first);
    WriteWord(runs[i].second);
  }
}

void XLSWriter::XLS_WriteRef(const core::Rect& area) {
  const auto row = [](int32_t r) { return uint16_t(std::clamp(r, 0, 65535)); };
  const auto column = [](int32_t c) { return uint16_t(std::clamp(c, 0, 255)); };
  WriteWord(row(area.Top));
  WriteWord(row(area.Bottom));
  WriteWord(column(area.Left));
  WriteWord(column(area.Right));
}

void XLSWriter::XLS_WriteSimpleRef(const core::Rect& area) {
  WriteWord(uint16_t(uint32_t(area.Top) & 0xFFFF));
  WriteWord(uint16_t(uint32_t(area.Bottom) & 0xFFFF));
  WriteByte(uint8_t(uint32_t(area.Left) & 0xFF));
  WriteByte(uint8_t(uint32_t(area.Right) & 0xFF));
}

}  // namespace qv::sheet
