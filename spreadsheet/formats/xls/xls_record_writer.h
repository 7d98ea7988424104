// BIFF8 record framing for the XLS writer: a record is built in memory in bands of at most
// 8,188 data bytes, each band after the first carried by a CONTINUE record, a string's
// characters never split and continued after the flag byte MS-XLS asks for; and the typed
// writes every record uses (numbers, strings, cell references).
// Offsets into a record ("buffer offsets") count from the first band's data.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/strings.h"
#include "spreadsheet/formats/package/biff_record_stream.h"

namespace qv::sheet {

struct XLSRecordBand {
  size_t Offset = 0;  // of the band's data in the record buffer
  size_t Size = 0;
};

// One record at a time over the package's record stream: bands of at most 8,188 bytes,
// strings in UTF-16 whose header may part from their characters.
class XLSRecordWriter {
 public:
  static constexpr uint16_t kContinueID = BiffRecordStream::kContinue;
  static constexpr size_t kMaxBandSize = 8188;

  // Starts a record: an empty buffer, one band, not cancelled.
  void BeginWrite(uint16_t id);
  // The record being built is not written.
  void Cancel() { cancelled_ = true; }
  bool Cancelled() const { return cancelled_; }
  // True when `size` more bytes fit the current band; otherwise starts a new band (a
  // CONTINUE) and answers false.
  bool CheckBounds(size_t size);
  // Appends the record (and its CONTINUE records) to `destination` unless cancelled.
  void EndWrite(std::vector<uint8_t>& destination);
  // Appends bytes across bands; a string's characters go in even chunks, each continuation
  // after the UTF-16 flag byte.
  void WriteSplitData(const uint8_t* data, size_t count, bool isString = false) {
    if (isString)
      stream_.WriteCharacters(data, count, 2, 1);  // continued after the UTF-16 flag
    else
      stream_.Write(data, count);
  }
  void AddBand() { stream_.StartContinue(); }
  size_t CurrentBandSize() const { return stream_.PartSize(); }

  uint16_t ID() const { return id_; }
  // The record's size in buffer bytes: the first band's data, then each CONTINUE's header
  // and data.
  size_t BufferSize() const { return stream_.Size() - 4; }
  // Where the next write goes, counted from the current band's record header.
  size_t OffsetInBand() const { return stream_.Size() - stream_.RecordStart(); }
  // A copy of the record's buffer.
  std::vector<uint8_t> Buffer() const;
  std::vector<XLSRecordBand> Bands() const;
  BiffRecordStream& Stream() { return stream_; }
  const BiffRecordStream& Stream() const { return stream_; }

 private:
  BiffRecordStream stream_{kMaxBandSize};
  uint16_t id_ = 0;
  bool cancelled_ = false;
};

// Typed little-endian writes into the open record: at its end through the band-aware
// write, or at a byte offset of the record (fields patched once known).
class XLSWriter {
 public:
  explicit XLSWriter(XLSRecordWriter& record) : record_(record) {}

  void WriteByte(uint8_t v);
  void WriteWord(uint16_t v);
  void WriteInteger(int32_t v);
  void WriteInt64(int64_t v);
  void WriteDouble(double v);
  void WriteBlock(const uint8_t* data, size_t count);
  // The end of the record's buffer, where the next write goes.
  size_t Position() const { return record_.BufferSize(); }
  // Grows the record to `size` bytes of buffer, zeros after what it holds.
  void SetSize(size_t size);
  uint8_t GetByte(size_t offset) const;
  uint16_t GetWord(size_t offset) const;
  int32_t GetInteger(size_t offset) const;
  void SetByte(size_t offset, uint8_t v);
  void SetWord(size_t offset, uint16_t v);
  void SetInteger(size_t offset, int32_t v);

  // A length field of `lengthSize` bytes (1 or 2), the flag 1 and the UTF-16 characters,
  // the length capped at 255 or 65,535 and exactly that many characters written; at the
  // record offset `offset` when it is 0 or more, else at the end.
  void XLS_WriteSimpleString(core::StringView text, int lengthSize, int64_t offset = -1);
  // A shared string: its count, the flags (9 with formatting runs, else 1) and run count,
  // the characters, then the runs (first character, font number).
  void XLS_WriteSharedString(core::StringView text,
                             const std::vector<std::pair<uint16_t, uint16_t>>& runs = {});
  // First row, last row, first column, last column, 16 bits each, rows capped at 65,535
  // and columns at 255.
  void XLS_WriteRef(const core::Rect& area);
  // First and last row in 16 bits, first and last column in 8 (their low bits).
  void XLS_WriteSimpleRef(const core::Rect& area);

 private:
  XLSRecordWriter& record_;
};

}  // namespace qv::sheet
