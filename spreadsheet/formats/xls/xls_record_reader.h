// BIFF8 record framing for the XLS reader: a record is loaded with its CONTINUE parts (and
// the MSODRAWINGGROUP records that follow one) into one reused buffer, each part decrypted
// as it is read; and the bounded reads of its fields: numbers, RK values, strings that
// cross part boundaries in either width.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "core/strings.h"
#include "spreadsheet/formats/xls/xls_records.h"

namespace qv::sheet {

class XLSCustomEncryptor;

class XLSRecordReader {
 public:
  // The "Workbook" stream, read from its start.
  explicit XLSRecordReader(std::vector<uint8_t> stream);
  // The stream as the runs of bytes the file holds it in, in order, kept alive by the caller.
  explicit XLSRecordReader(std::vector<std::span<const uint8_t>> runs);
  // The bytes `stream` reads (which it keeps alive), read from `position`, with its
  // decryption: a second reader of one stream, on another thread, say.
  XLSRecordReader(const XLSRecordReader& stream, size_t position);
  XLSRecordReader(const XLSRecordReader&) = delete;
  XLSRecordReader& operator=(const XLSRecordReader&) = delete;

  // Whether a record header remains.
  bool HasRecord() const { return position_ + 4 <= streamSize_; }
  // Reads the header at the position.
  void PrepareRecord() {
    start_ = position_;
    id_ = StreamWordAt(position_);
    size_ = StreamWordAt(position_ + 2);
    position_ += 4;
  }
  // Loads the record's data and parts; the position moves past them.
  void Initialize() {
    parts_.clear();
    const size_t end = std::min(streamSize_, position_ + size_);
    if (!decryptor_ && !ContinuesAt(end)) {
      // A record of one part, read where the stream holds it when one run does.
      const size_t size = end - std::min(end, position_);
      const uint8_t* at = size > 0 ? InOneRun(position_, size) : nullptr;
      if (at || size == 0) {
        view_ = {at, size};
        inStream_ = true;
        parts_.push_back(size);
        position_ = end;
        return;
      }
    }
    InitializeParts(end);
  }
  // Moves past the record and the CONTINUE records after it.
  void SkipRecord();

  uint16_t ID() const { return id_; }
  size_t StartPosition() const { return start_; }
  size_t StreamPosition() const { return position_; }
  size_t StreamSize() const { return streamSize_; }
  // The record's bytes: where the stream holds them for a record of one part that is not
  // encrypted, else its parts copied together (and decrypted).
  std::span<const uint8_t> Data() const { return view_; }
  // The end offset of each part in the data.
  const std::vector<size_t>& Parts() const { return parts_; }
  // Whether Data lies where the stream holds it (alive as long as the stream's bytes) rather
  // than in this reader's buffer, which the next record reuses.
  bool DataInStream() const { return inStream_; }
  // For a record not DataInStream: where each MSODRAWINGGROUP record joined to it starts in
  // the stream.
  const std::vector<size_t>& JoinedAt() const { return joinedAt_; }
  // Parts read from now on are decrypted (none: no longer).
  void SetDecryptor(XLSCustomEncryptor* decryptor) { decryptor_ = decryptor; }
  XLSCustomEncryptor* Decryptor() const { return decryptor_; }
  // Makes a record another reader loaded the current one: its id, where its header starts,
  // its bytes and parts' ends (the bytes kept alive by the caller while it is read).
  void Show(uint16_t id, size_t start, std::span<const uint8_t> data,
            std::span<const size_t> parts) {
    id_ = id;
    start_ = start;
    view_ = data;
    inStream_ = false;
    parts_.assign(parts.begin(), parts.end());
  }

 private:
  // Initialize for a record copied together: of parts, encrypted, or across runs.
  void InitializeParts(size_t end);
  void AppendPart(size_t at, size_t size);
  // Whether a record at `at` continues the loaded one.
  bool ContinuesAt(size_t at) {
    if (at + 4 > streamSize_) return false;
    const uint16_t next = StreamWordAt(at);
    return next == xls::kContinue ||
           (id_ == xls::kMsoDrawingGroup && next == xls::kMsoDrawingGroup);
  }
  // The stream's little-endian word at `at` (two bytes below its size).
  uint16_t StreamWordAt(size_t at) {
    if (const uint8_t* p = InOneRun(at, 2)) return uint16_t(p[0] | (p[1] << 8));
    return WordAcrossRuns(at);
  }
  uint16_t WordAcrossRuns(size_t at);
  // The run holding the stream's byte at `at` (below its size) becomes the current one.
  void FindRun(size_t at);
  // The bytes at [at, at + count) (count > 0, within the stream) where one run holds them
  // all, else null; their run becomes the current one.
  const uint8_t* InOneRun(size_t at, size_t count) {
    if (at < runStart_ || at + count > runEnd_) {
      FindRun(at);
      if (at + count > runEnd_) return nullptr;
    }
    return runData_ + (at - runStart_);
  }
  std::vector<uint8_t> owned_;  // the stream when the reader holds it
  std::vector<std::span<const uint8_t>> runs_;
  size_t streamSize_ = 0;
  size_t run_ = 0;  // the current run: its bytes and where it starts and ends in the stream
  const uint8_t* runData_ = nullptr;
  size_t runStart_ = 0;
  size_t runEnd_ = 0;
  size_t position_ = 0;
  size_t start_ = 0;
  uint16_t id_ = 0;
  uint16_t size_ = 0;
  std::vector<uint8_t> data_;
  std::span<const uint8_t> view_;
  bool inStream_ = false;
  std::vector<size_t> parts_;
  std::vector<size_t> joinedAt_;
  XLSCustomEncryptor* decryptor_ = nullptr;
};

// The text of a corrupted-document failure.
[[noreturn]] void XlsCorrupted();

// Reads the fields of the loaded record; a read past its data raises SpreadSheetReaderError
// "Document is corrupted".
class XLSReader {
 public:
  explicit XLSReader(const XLSRecordReader& record) : record_(record) {}
  // 8-bit characters as code-page bytes: turns them into text.
  std::function<core::String(const uint8_t* bytes, size_t count)> DecodeBytes;

  void Reset() {
    position_ = 0;
    currentPart_ = 0;
  }
  size_t Position() const { return position_; }
  void Seek(size_t position);
  void Skip(size_t count);
  size_t Size() const { return record_.Data().size(); }
  size_t Remaining() const { return Size() - std::min(Size(), position_); }

  uint8_t ReadByte();
  uint16_t ReadWord();
  uint32_t ReadInteger();
  double ReadDouble();
  uint8_t ByteAt(size_t offset) const;
  // Inline: a cell record's fields are read through it.
  uint16_t WordAt(size_t offset) const {
    const std::span<const uint8_t> data = record_.Data();
    if (offset > data.size() || data.size() - offset < 2) XlsCorrupted();
    return uint16_t(data[offset] | (data[offset + 1] << 8));
  }
  uint32_t IntegerAt(size_t offset) const {
    const std::span<const uint8_t> data = record_.Data();
    if (offset > data.size() || data.size() - offset < 4) XlsCorrupted();
    const uint8_t* p = data.data() + offset;
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
  }
  double DoubleAt(size_t offset) const;
  // The RK number at the offset.
  double RKValueAt(size_t offset) const { return RKValue(IntegerAt(offset)); }
  // An RK number: a 30-bit integer or the high bits of a double, divided by 100 when bit 0
  // is set.
  static double RKValue(uint32_t rk);
  // `length` characters, 16-bit when bit 0 of the options is set, else 8-bit; a string
  // that reaches a part boundary continues after the option byte there, in its width.
  core::String ReadString(uint8_t options, size_t length);
  // An 8-bit count, the option byte and the characters.
  core::String ReadShortString();
  // A 16-bit count, the option byte and the characters.
  core::String ReadLongString();
  // Raises the reader error unless `count` more bytes are there.
  void Need(size_t count) const;

 private:
  const XLSRecordReader& record_;
  size_t position_ = 0;
  size_t currentPart_ = 0;
};

}  // namespace qv::sheet
