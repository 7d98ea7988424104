// The BIFF8 record stream.
#include "olap/export/biff_records.h"

#include "core/exception.h"
#include "core/file_utils.h"
#include "core/temp_files.h"
#include "platform/storage/list_cache.h"

namespace qv::olap {

namespace st = platform::storage;

// A record starts with a 4-byte header, the id and then the body length, both low byte first: the
// bytes 09 08 give 0x0809. The header is read from the stream on each call, so the view itself
// holds only a position.
uint16_t BiffRecord::Id() const {
  uint8_t b[2];
  owner_->ReadAt(offset_, b, 2);
  return static_cast<uint16_t>(b[0] | b[1] << 8);
}

uint16_t BiffRecord::Length() const {
  uint8_t b[2];
  owner_->ReadAt(offset_ + 2, b, 2);
  return static_cast<uint16_t>(b[0] | b[1] << 8);
}

std::vector<uint8_t> BiffRecord::Body() const {
  std::vector<uint8_t> body(Length());
  owner_->ReadAt(offset_ + 4, body.data(), body.size());
  return body;
}

BiffStream::BiffStream(bool cached) : BiffRecordStream(kMaxBody) {
  if (!cached) {
    records_ = std::make_unique<st::ListCache>();
    return;
  }
  const core::String folder = core::GetTempPath();
  fileName_ = core::GetTempFileName(folder, u"fc");
  file_ = std::make_unique<core::FileStream>(fileName_, core::FileMode::CreateReadWrite);
  // When the list cache cannot be made, the constructor throws and the destructor does not run, so
  // the byte file is closed and deleted here. It is closed first because an open file may refuse
  // deletion.
  try {
    records_ = std::make_unique<st::ListCache>(core::GetTempFileName(folder, u"fc"),
                                               core::GetTempFileName(folder, u"fc"), 4);
  } catch (...) {
    file_.reset();
    core::DeleteFileAt(fileName_);
    throw;
  }
  SpillTo(file_.get());
  // A record is stored once, as its 32-bit offset, and comes back as a view of this
  // stream; a record read back is never written again.
  records_->SetStaticSize(true);
  records_->SetUpdateWhenUnload(false);
  // Writes exactly four bytes, low byte first, matching the fixed size set above; ReadObj must use
  // the same order. Offset 0x00012345 is stored as 45 23 01 00.
  records_->WriteObj = [](platform::components::Object& object, core::Stream& stream) {
    const uint32_t offset = static_cast<BiffRecord&>(object).Offset();
    const uint8_t b[4] = {static_cast<uint8_t>(offset), static_cast<uint8_t>(offset >> 8),
                          static_cast<uint8_t>(offset >> 16), static_cast<uint8_t>(offset >> 24)};
    stream.Write(b, 4);
  };
  records_->ReadObj =
      [this](core::Stream& stream) -> std::unique_ptr<platform::components::Object> {
    uint8_t b[4];
    if (stream.Read(b, 4) != 4) throw core::IOException(u"The record cache is damaged");
    // The top byte is widened to unsigned before the shift, so that offsets from 0x80000000 up do
    // not run into the sign bit of an int.
    const uint32_t offset = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
    return std::make_unique<BiffRecord>(this, offset);
  };
}

// The base class outlives the members, so it is detached from the file before the file object
// goes; only then can the closed file be deleted.
BiffStream::~BiffStream() {
  records_.reset();  // deletes its own two files
  if (file_) {
    SpillTo(nullptr);
    file_.reset();
    core::DeleteFileAt(fileName_);
  }
}

void BiffStream::RecordOpened(size_t position) {
  records_->Add(std::make_unique<BiffRecord>(this, static_cast<uint32_t>(position)));
}

int32_t BiffStream::GetCount() const {
  return records_->Count();
}

BiffRecord* BiffStream::GetRecord(int32_t index) {
  return static_cast<BiffRecord*>(records_->Objects(index));
}

void BiffStream::EditBodies(const std::function<void(uint16_t id, std::span<uint8_t> body)>& edit) {
  std::vector<uint8_t> body;
  const int32_t count = GetCount();
  for (int32_t i = 0; i < count; ++i) {
    const BiffRecord* record = GetRecord(i);
    // The offset is copied out at once, as a record from the cache is valid only until others are
    // loaded.
    const size_t at = record->Offset();
    uint8_t header[4];
    ReadAt(at, header, 4);
    const uint16_t id = static_cast<uint16_t>(header[0] | header[1] << 8);
    body.resize(static_cast<size_t>(header[2] | header[3] << 8));
    ReadAt(at + 4, body.data(), body.size());
    // The callback gets a span, so it can change bytes but not the length, and the header left in
    // the stream stays true.
    edit(id, body);
    WriteAt(at + 4, body.data(), body.size());
  }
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

void BiffStream::WriteString(const core::String& text, bool count16) {
  BiffRecordStream::WriteString(
      text, {.CountSize = count16 ? 2 : 1, .Compress = true, .HeaderWithFirstCharacter = true});
}

}  // namespace qv::olap
