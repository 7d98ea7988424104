// The BIFF8 record stream.
#include "olap/export/biff_records.h"

#include <algorithm>
#include <cstring>

#include "core/exception.h"
#include "core/file_utils.h"
#include "core/temp_files.h"
#include "platform/storage/list_cache.h"

namespace qv::olap {

namespace st = platform::storage;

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

BiffStream::BiffStream(bool cached) {
  if (!cached) {
    records_ = std::make_unique<st::ListCache>();
    return;
  }
  const core::String folder = core::GetTempPath();
  fileName_ = core::GetTempFileName(folder, u"fc");
  file_ = std::make_unique<core::FileStream>(fileName_, core::FileMode::CreateReadWrite);
  try {
    records_ = std::make_unique<st::ListCache>(core::GetTempFileName(folder, u"fc"),
                                               core::GetTempFileName(folder, u"fc"), 4);
  } catch (...) {
    file_.reset();
    core::DeleteFileAt(fileName_);
    throw;
  }
  // A record is stored once, as its 32-bit offset, and comes back as a view of this
  // stream; a record read back is never written again.
  records_->SetStaticSize(true);
  records_->SetUpdateWhenUnload(false);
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
    const uint32_t offset = b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
    return std::make_unique<BiffRecord>(this, offset);
  };
}

BiffStream::~BiffStream() {
  records_.reset();  // deletes its own two files
  if (file_) {
    file_.reset();
    core::DeleteFileAt(fileName_);
  }
}

void BiffStream::FlushFinished() {
  if (!file_ || current_ <= base_) return;
  const size_t finished = current_ - base_;
  file_->SetPosition(static_cast<int64_t>(base_));
  file_->Write(bytes_.data(), static_cast<int64_t>(finished));
  bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<ptrdiff_t>(finished));
  base_ = current_;
}

void BiffStream::Open(uint16_t id, bool /*main*/) {
  current_ = Size();
  any_ = true;
  FlushFinished();
  const uint8_t header[4] = {static_cast<uint8_t>(id & 0xFF), static_cast<uint8_t>(id >> 8), 0, 0};
  bytes_.insert(bytes_.end(), header, header + 4);
  records_->Add(std::make_unique<BiffRecord>(this, static_cast<uint32_t>(current_)));
}

int32_t BiffStream::GetCount() const {
  return records_->Count();
}

BiffRecord* BiffStream::GetRecord(int32_t index) {
  return static_cast<BiffRecord*>(records_->Objects(index));
}

void BiffStream::ReadAt(size_t position, void* data, size_t count) const {
  if (position + count > Size()) throw core::IOException(u"Read past the end of the record stream");
  auto* out = static_cast<uint8_t*>(data);
  if (position < base_) {
    const size_t n = std::min(count, base_ - position);
    file_->SetPosition(static_cast<int64_t>(position));
    if (file_->Read(out, static_cast<int64_t>(n)) != static_cast<int64_t>(n))
      throw core::IOException(u"Cannot read the record stream's temporary file");
    out += n;
    position += n;
    count -= n;
  }
  if (count > 0) std::memcpy(out, bytes_.data() + (position - base_), count);
}

void BiffStream::WriteAt(size_t position, const void* data, size_t count) {
  const auto* in = static_cast<const uint8_t*>(data);
  if (position < base_) {
    const size_t n = std::min(count, base_ - position);
    file_->SetPosition(static_cast<int64_t>(position));
    file_->Write(in, static_cast<int64_t>(n));
    in += n;
    position += n;
    count -= n;
  }
  if (count > 0) std::memcpy(bytes_.data() + (position - base_), in, count);
}

void BiffStream::EditBodies(const std::function<void(uint16_t id, std::span<uint8_t> body)>& edit) {
  std::vector<uint8_t> body;
  const int32_t count = GetCount();
  for (int32_t i = 0; i < count; ++i) {
    const BiffRecord* record = GetRecord(i);
    const size_t at = record->Offset();
    uint8_t header[4];
    ReadAt(at, header, 4);
    const uint16_t id = static_cast<uint16_t>(header[0] | header[1] << 8);
    body.resize(static_cast<size_t>(header[2] | header[3] << 8));
    ReadAt(at + 4, body.data(), body.size());
    edit(id, body);
    WriteAt(at + 4, body.data(), body.size());
  }
}

void BiffStream::SaveToStream(core::Stream& stream) const {
  if (file_ && base_ > 0) {
    std::vector<uint8_t> chunk(1 << 16);
    file_->SetPosition(0);
    for (size_t done = 0; done < base_;) {
      const size_t n = std::min(chunk.size(), base_ - done);
      if (file_->Read(chunk.data(), static_cast<int64_t>(n)) != static_cast<int64_t>(n))
        throw core::IOException(u"Cannot read the record stream's temporary file");
      stream.Write(chunk.data(), static_cast<int64_t>(n));
      done += n;
    }
  }
  stream.Write(bytes_.data(), static_cast<int64_t>(bytes_.size()));
}

std::vector<uint8_t> BiffStream::Bytes() const {
  if (!file_) return bytes_;
  std::vector<uint8_t> all(Size());
  ReadAt(0, all.data(), all.size());
  return all;
}

std::vector<uint8_t> BiffStream::TakeBytes() {
  if (file_) return Bytes();
  std::vector<uint8_t> all = std::move(bytes_);
  bytes_.clear();
  return all;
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
  bytes_[header - base_ + 2] = static_cast<uint8_t>(length & 0xFF);
  bytes_[header - base_ + 3] = static_cast<uint8_t>(length >> 8);
}

int32_t BiffStream::Room() const {
  if (!any_) return 0;
  return kMaxBody - static_cast<int32_t>(Size() - current_ - 4);
}

void BiffStream::Write(const void* data, size_t count) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (count > 0) {
    if (Room() <= 0) StartContinue();
    const size_t n = std::min(count, static_cast<size_t>(Room()));
    bytes_.insert(bytes_.end(), p, p + n);
    SetLength(current_, Size() - current_ - 4);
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
  uint8_t b[4];
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(value >> (8 * i));
  WriteAt(position, b, 4);
}

}  // namespace qv::olap
