// The record stream of a BIFF8 workbook: records of at most 8,224 body bytes, what does
// not fit going on in CONTINUE records, and the Unicode strings that split between
// records only between characters. In cached mode the bytes go to a temporary file and
// the record list lives in a file-backed list cache, so a large workbook's stream is not
// held in memory while it is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "core/stream.h"
#include "core/strings.h"
#include "platform/components/object.h"

namespace qv::platform::storage {
class ListCache;
}

namespace qv::olap {

class BiffStream;

// A record of a stream: a view of its header's position in the stream's bytes.
class BiffRecord : public platform::components::Object {
 public:
  BiffRecord(BiffStream* owner, uint32_t offset) : owner_(owner), offset_(offset) {}
  core::String ClassName() const override { return u"TBiffRecord"; }
  uint32_t Offset() const { return offset_; }
  uint16_t Id() const;
  uint16_t Length() const;
  std::vector<uint8_t> Body() const;

 private:
  BiffStream* owner_;
  uint32_t offset_;
};

class BiffStream {
 public:
  static constexpr int32_t kMaxBody = 8224;
  static constexpr uint16_t kContinue = 0x003C;

  // Cached: the bytes in a temporary file (prefix "fc") and the records in a list cache
  // of four loaded records over two more temporary files; otherwise all in memory.
  explicit BiffStream(bool cached = false);
  ~BiffStream();
  BiffStream(const BiffStream&) = delete;
  BiffStream& operator=(const BiffStream&) = delete;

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
  size_t Size() const { return base_ + bytes_.size(); }
  size_t GetSize() const { return Size(); }
  // The position of the current record's header.
  size_t RecordStart() const { return current_; }
  bool Cached() const { return file_ != nullptr; }

  // Every record, CONTINUE records included, in stream order.
  int32_t GetCount() const;
  // A record of the stream; in cached mode a loaded copy that stays valid until four
  // more records were asked for.
  BiffRecord* GetRecord(int32_t index);
  // `count` bytes from a position.
  void ReadAt(size_t position, void* data, size_t count) const;
  // Lets `edit` change each record's body in place, in stream order.
  void EditBodies(const std::function<void(uint16_t id, std::span<uint8_t> body)>& edit);
  // Copies every byte to `stream`.
  void SaveToStream(core::Stream& stream) const;
  // Every byte (from the file in cached mode).
  std::vector<uint8_t> Bytes() const;
  std::vector<uint8_t> TakeBytes();

 private:
  void Open(uint16_t id, bool main);
  void SetLength(size_t header, size_t length);
  void WriteAt(size_t position, const void* data, size_t count);
  // Cached mode: the finished records go to the file, the buffer keeps the current one.
  void FlushFinished();
  // The stream's bytes from base_ on (all of them in memory mode).
  std::vector<uint8_t> bytes_;
  size_t base_ = 0;
  size_t current_ = 0;  // header of the last record
  bool any_ = false;
  core::String fileName_;
  std::unique_ptr<core::FileStream> file_;
  std::unique_ptr<platform::storage::ListCache> records_;
};

}  // namespace qv::olap
