// BIFF8 record framing and typed record writes.
#include "spreadsheet/formats/xls/xls_record_writer.h"

#include <algorithm>
#include <cstring>

namespace qv::sheet {

// Builds one record at a time in a BiffRecordStream and appends the finished bytes to the caller's
// buffer. BeginWrite opens the record, XLSWriter adds fields at its end or patches earlier ones,
// and EndWrite delivers it unless it was cancelled. Buffer offsets leave out the first 4-byte
// header but count the CONTINUE headers, so accesses by offset add 4 to reach the stream position.
void XLSRecordWriter::BeginWrite(uint16_t id) {
  stream_.Clear();
  stream_.Add(id);
  id_ = id;
  cancelled_ = false;
}

bool XLSRecordWriter::CheckBounds(size_t size) {
  if (size < stream_.Room()) return true;
  // The band is already started when false is returned, so the caller just goes on writing.
  AddBand();
  return false;
}

void XLSRecordWriter::EndWrite(std::vector<uint8_t>& destination) {
  // The stream is not cleared here; the record stays readable until the next BeginWrite.
  if (!cancelled_) stream_.AppendTo(destination);
}

std::vector<uint8_t> XLSRecordWriter::Buffer() const {
  std::vector<uint8_t> bytes = stream_.Bytes();
  // Drops the first record header, so that index 0 is buffer offset 0. The record must have been
  // begun, or there are no 4 bytes to erase.
  bytes.erase(bytes.begin(), bytes.begin() + 4);
  return bytes;
}

std::vector<XLSRecordBand> XLSRecordWriter::Bands() const {
  std::vector<XLSRecordBand> bands;
  const std::vector<uint8_t> bytes = stream_.Bytes();
  for (size_t at = 0; at + 4 <= bytes.size();) {
    const size_t size = size_t(bytes[at + 2] | (bytes[at + 3] << 8));
    // `at` is the header's place in the stream, and the data 4 bytes on has that same number as
    // its buffer offset. A band of 8,188 bytes followed by one of 100 gives {0, 8188} and {8192,
    // 100}.
    bands.push_back({at, size});  // the data after the header, in buffer offsets
    at += 4 + size;
  }
  return bands;
}

// ---- Typed writes ------------------------------------------------------------------------

namespace {

template <typename T>
void XlsPutLittleEndian(uint8_t* out, T v) {
  // Shifting gives the low byte first whatever the byte order of the machine.
  for (size_t i = 0; i < sizeof(T); ++i) out[i] = uint8_t(uint64_t(v) >> (8 * i));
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
  const size_t have = record_.BufferSize();
  // Only grows: a smaller size leaves the record as it is.
  if (size > have) record_.Stream().WriteZeros(size - have);
}

uint8_t XLSWriter::GetByte(size_t offset) const {
  uint8_t v = 0;
  record_.Stream().ReadAt(offset + 4, &v, 1);
  return v;
}

uint16_t XLSWriter::GetWord(size_t offset) const {
  return uint16_t(GetByte(offset) | (GetByte(offset + 1) << 8));
}

int32_t XLSWriter::GetInteger(size_t offset) const {
  return int32_t(uint32_t(GetWord(offset)) | (uint32_t(GetWord(offset + 2)) << 16));
}

void XLSWriter::SetByte(size_t offset, uint8_t v) {
  // Overwrites in place. To patch a field later, note Position() before writing it, as that offset
  // already counts any CONTINUE headers.
  record_.Stream().WriteAt(offset + 4, &v, 1);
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
  // An offset equal to the buffer size is not in place and takes the append path below.
  if (offset >= 0 && size_t(offset) < record_.BufferSize()) {
    // In place (a field reserved earlier): no band boundary is crossed here.
    std::vector<uint8_t> bytes;
    bytes.push_back(uint8_t(shown.size() & 0xFF));
    if (lengthSize != 1) bytes.push_back(uint8_t(shown.size() >> 8));
    bytes.push_back(1);
    for (const char16_t c : shown) {
      bytes.push_back(uint8_t(c & 0xFF));
      bytes.push_back(uint8_t(c >> 8));
    }
    // The record must reach the string's end before WriteAt. "AB" with a 1-byte length takes 6
    // bytes, so at offset 10 it grows a 12-byte record to 16.
    SetSize(size_t(offset) + bytes.size());
    record_.Stream().WriteAt(size_t(offset) + 4, bytes.data(), bytes.size());
    return;
  }
  record_.Stream().WriteString(shown, {.CountSize = lengthSize == 1 ? 1 : 2});
}

void XLSWriter::XLS_WriteSharedString(core::StringView text,
                                      const std::vector<std::pair<uint16_t, uint16_t>>& runs) {
  // Five bytes cover the count, the flags and the optional run count, so these stay in one band.
  record_.CheckBounds(5);
  const size_t count = std::min<size_t>(text.size(), 65535);
  WriteWord(uint16_t(count));
  // Empty text drops its runs, and the flag and run count are then left out to match.
  const bool rich = !runs.empty() && count > 0;
  WriteByte(rich ? 9 : 1);
  if (rich) WriteWord(uint16_t(std::min<size_t>(runs.size(), 65535)));
  record_.Stream().WriteCharacters(text.substr(0, count), false);
  if (!rich) return;
  record_.CheckBounds(4 * runs.size());
  // Stops at the same cap as the run count written above, so the two agree.
  for (size_t i = 0; i < runs.size() && i < 65535; ++i) {
    WriteWord(runs[i].first);
    WriteWord(runs[i].second);
  }
}

void XLSWriter::XLS_WriteRef(const core::Rect& area) {
  // Out-of-range cells are pulled to the nearest edge: row 1,048,575 becomes 65,535 and a negative
  // one becomes 0.
  const auto row = [](int32_t r) { return uint16_t(std::clamp(r, 0, 65535)); };
  const auto column = [](int32_t c) { return uint16_t(std::clamp(c, 0, 255)); };
  WriteWord(row(area.Top));
  WriteWord(row(area.Bottom));
  WriteWord(column(area.Left));
  WriteWord(column(area.Right));
}

void XLSWriter::XLS_WriteSimpleRef(const core::Rect& area) {
  // Masks where XLS_WriteRef clamps, so values wrap: row 65,536 becomes 0 and -1 becomes 65,535.
  WriteWord(uint16_t(uint32_t(area.Top) & 0xFFFF));
  WriteWord(uint16_t(uint32_t(area.Bottom) & 0xFFFF));
  WriteByte(uint8_t(uint32_t(area.Left) & 0xFF));
  WriteByte(uint8_t(uint32_t(area.Right) & 0xFF));
}

}  // namespace qv::sheet
