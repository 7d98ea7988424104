// The record stream of a BIFF8 workbook: records whose bodies go on in CONTINUE records
// past a maximum the writer chooses, strings that split only between characters, and
// positions patched once known. Finished records may go to a spill file, so a large
// workbook's stream is not held in memory while it is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/strings.h"

namespace qv::core {
class Stream;
}

namespace qv::sheet {

// How a string in the XLUnicodeString layout is written.
struct BiffStringLayout {
  int CountSize = 2;  // bytes of the character count: 1 or 2
  // 8-bit characters (option byte 0) when every character allows, else UTF-16 (1).
  bool Compress = false;
  // The count, the option byte and the first character never part: when they do not fit,
  // the string starts in a CONTINUE record of its own (without an option byte).
  bool HeaderWithFirstCharacter = false;
};

class BiffRecordStream {
 public:
  static constexpr uint16_t kContinue = 0x003C;

  // `maxBody`: the most body bytes a record (or a CONTINUE record) carries.
  explicit BiffRecordStream(size_t maxBody);
  virtual ~BiffRecordStream();
  BiffRecordStream(const BiffRecordStream&) = delete;
  BiffRecordStream& operator=(const BiffRecordStream&) = delete;

  size_t MaxBody() const { return maxBody_; }
  // Finished records go to `file` (positioned freely, owned by the caller) from now on;
  // the stream keeps the last record in memory.
  void SpillTo(core::Stream* file) { spill_ = file; }
  bool Spilled() const { return spill_ != nullptr; }
  // Forgets every byte (memory streams only).
  void Clear();

  // Starts a record; the bytes written next are its body.
  void Add(uint16_t id);
  // Starts a CONTINUE record for what comes next.
  void StartContinue() { Open(kContinue); }
  // Body bytes left in the last record (a CONTINUE one included); 0 before the first.
  size_t Room() const { return any_ ? maxBody_ - PartSize() : 0; }
  // Body bytes of the last record (a CONTINUE one included).
  size_t PartSize() const { return any_ ? Size() - current_ - 4 : 0; }

  // Appends to the current record, going on in CONTINUE records when it is full.
  void Write(const void* data, size_t count) {
    if (count > 0 && count <= Room()) {  // the common case: it fits the record
      const auto* p = static_cast<const uint8_t*>(data);
      bytes_.insert(bytes_.end(), p, p + count);
      SetLength();
    } else {
      WriteSplit(data, count);
    }
  }
  // The low `size` bytes (1 to 4) of a value, little-endian.
  void WriteConst(uint32_t value, int size);
  void Write16(uint32_t value) { WriteConst(value, 2); }
  void Write32(uint32_t value) { WriteConst(value, 4); }
  void WriteDouble(double value);
  void WriteZeros(size_t count);
  // Whole characters of `charSize` bytes: when the record is full they go on in a
  // CONTINUE record that begins with `flag`, the string's option byte.
  void WriteCharacters(const uint8_t* data, size_t count, size_t charSize, uint8_t flag);
  // The characters of `text` (8-bit or UTF-16), continued as WriteCharacters does.
  void WriteCharacters(core::StringView text, bool compressed);
  // A string in the XLUnicodeString layout: the count, the option byte, the characters.
  // A text longer than the count field holds (255 or 65,535 characters) is cut to that
  // many, so that the count always says how many characters follow.
  void WriteString(core::StringView text, const BiffStringLayout& layout);

  // Overwrites bytes at a position of the stream.
  void WriteAt(size_t position, const void* data, size_t count);
  void Patch32(size_t position, uint32_t value);
  void ReadAt(size_t position, void* data, size_t count) const;

  size_t Size() const { return base_ + bytes_.size(); }
  // The position of the last record's header (a CONTINUE one included).
  size_t RecordStart() const { return current_; }

  // Copies every byte to `stream`.
  void SaveToStream(core::Stream& stream) const;
  // Every byte (from the spill file too).
  std::vector<uint8_t> Bytes() const;
  std::vector<uint8_t> TakeBytes();
  // Appends every byte of a memory stream to `destination`.
  void AppendTo(std::vector<uint8_t>& destination) const;

 protected:
  // A record (a CONTINUE one included) was started with its header at `position`.
  virtual void RecordOpened(size_t /*position*/) {}

 private:
  void Open(uint16_t id);
  void WriteSplit(const void* data, size_t count);
  // The last record's length field from what it holds.
  void SetLength() {
    const size_t length = PartSize();
    bytes_[current_ - base_ + 2] = static_cast<uint8_t>(length & 0xFF);
    bytes_[current_ - base_ + 3] = static_cast<uint8_t>(length >> 8);
  }
  void FlushFinished();

  size_t maxBody_;
  // The stream's bytes from base_ on (all of them without a spill file).
  std::vector<uint8_t> bytes_;
  size_t base_ = 0;
  size_t current_ = 0;  // header of the last record
  bool any_ = false;
  core::Stream* spill_ = nullptr;
  std::vector<uint8_t> characters_;  // scratch for WriteString
};

}  // namespace qv::sheet
