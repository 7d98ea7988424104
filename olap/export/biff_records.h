// The slice exports' BIFF8 record stream over the spreadsheet package's, and views of its
// records. In cached mode the bytes go to a temporary file and the record list lives in a
// file-backed list cache, so a large workbook's stream is not held in memory while it is
// written.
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
#include "spreadsheet/formats/package/biff_record_stream.h"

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

// The slice exports' record stream: records of at most 8,224 body bytes and 8-bit
// strings where every character allows, with the list of its records.
class BiffStream : public sheet::BiffRecordStream {
 public:
  static constexpr int32_t kMaxBody = 8224;

  // Cached: the bytes in a temporary file (prefix "fc") and the records in a list cache
  // of four loaded records over two more temporary files; otherwise all in memory.
  explicit BiffStream(bool cached = false);
  ~BiffStream() override;

  // BOF of BIFF8: kind 5 workbook globals, 16 worksheet.
  void AddBOF(uint16_t kind);
  void AddEOF() { Add(0x000A); }
  // A string in the XLUnicodeString layout (8- or 16-bit count): 8-bit characters when
  // every character allows, split between records only between characters, its header
  // and first character never apart.
  void WriteString(const core::String& text, bool count16);
  size_t GetSize() const { return Size(); }
  bool Cached() const { return file_ != nullptr; }

  // Every record, CONTINUE records included, in stream order.
  int32_t GetCount() const;
  // A record of the stream; in cached mode a loaded copy that stays valid until four
  // more records were asked for.
  BiffRecord* GetRecord(int32_t index);
  // Lets `edit` change each record's body in place, in stream order.
  void EditBodies(const std::function<void(uint16_t id, std::span<uint8_t> body)>& edit);

 protected:
  void RecordOpened(size_t position) override;

 private:
  core::String fileName_;
  std::unique_ptr<core::FileStream> file_;
  std::unique_ptr<platform::storage::ListCache> records_;
};

}  // namespace qv::olap
