// The record stream of a BIFF8 workbook: records of at most 8,224 body bytes, what does
// not fit going on in CONTINUE records, and the Unicode strings that split between
// records only between characters.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/strings.h"

namespace qv::olap {

class BiffStream {
 public:
  static constexpr int32_t kMaxBody = 8224;
  static constexpr uint16_t kContinue = 0x003C;

  // Starts a record; the bytes written next are its body.
  void Add(uint16_t id);
  // BOF of BIFF8: kind 5 workbook globals, 16 worksheet.
  void AddBOF(uint16_t kind);
  void AddEOF() { Add(0x000A); }
  // Appends to the current record, going on in CONTINUE records past 8,224 bytes.
  void Write(const void* data, size_t count);
  // The low `size` bytes (1 to 4) of a value, little-endian.
  void WriteConst(uint32_t value, int size);
  void Write16(uint32_t value) { WriteConst(value, 2); }
  void Write32(uint32_t value) { WriteConst(value, 4); }
  void WriteDouble(double value);
  void WriteZeros(size_t count);
  // Body bytes left in the last record (a CONTINUE one included).
  int32_t Room() const;
  // Starts a CONTINUE record for what comes next.
  void StartContinue() { Open(kContinue, false); }
  // A string in the XLUnicodeString layout (8- or 16-bit count): 8-bit characters when
  // every character allows, split between records only between characters, its header
  // and first character never apart.
  void WriteString(const core::String& text, bool count16);
  // Overwrites 4 bytes at a position of the stream.
  void Patch32(size_t position, uint32_t value);
  size_t Size() const { return bytes_.size(); }
  // The position of the current record's header.
  size_t RecordStart() const { return current_; }
  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  std::vector<uint8_t> TakeBytes() { return std::move(bytes_); }
  std::vector<uint8_t>& MutableBytes() { return bytes_; }

 private:
  void Open(uint16_t id, bool main);
  void SetLength(size_t header, size_t length);
  std::vector<uint8_t> bytes_;
  size_t current_ = 0;  // header of the last record
  bool any_ = false;
};

}  // namespace qv::olap
