// The BIFF8 record stream.
#include "spreadsheet/formats/package/biff_record_stream.h"

#include <algorithm>
#include <cstring>

#include "core/exception.h"
#include "core/stream.h"

namespace qv::sheet {

// Builds the stream by appending: Open writes a four-byte header with a zero length, and the write
// methods add body bytes and renew that length through SetLength. When the body reaches maxBody_,
// writing goes on under a new CONTINUE header. Positions count from the start of the whole stream;
// those below base_ are in the spill file, the rest in bytes_. Bytes move to the file only when a
// record opens, so the current header stays in memory for SetLength. Add must come before the
// first body bytes.
BiffRecordStream::BiffRecordStream(size_t maxBody) : maxBody_(maxBody) {}

BiffRecordStream::~BiffRecordStream() = default;

void BiffRecordStream::Clear() {
  bytes_.clear();
  base_ = 0;
  current_ = 0;
  any_ = false;
}

// With base_ 0 and 100 bytes held, Open sets current_ to 100, so all 100 go to the file and base_
// becomes 100; Size() does not change. The file position is set first because ReadAt and WriteAt
// move it.
void BiffRecordStream::FlushFinished() {
  if (!spill_ || current_ <= base_) return;
  const size_t finished = current_ - base_;
  spill_->SetPosition(static_cast<int64_t>(base_));
  spill_->Write(bytes_.data(), static_cast<int64_t>(finished));
  bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<ptrdiff_t>(finished));
  base_ = current_;
}

void BiffRecordStream::Open(uint16_t id) {
  // Must be taken before the new header is appended; it also tells FlushFinished where the
  // finished records end.
  current_ = Size();
  any_ = true;
  FlushFinished();
  const uint8_t header[4] = {static_cast<uint8_t>(id & 0xFF), static_cast<uint8_t>(id >> 8), 0, 0};
  bytes_.insert(bytes_.end(), header, header + 4);
  RecordOpened(current_);
}

void BiffRecordStream::Add(uint16_t id) {
  Open(id);
}

// With a maximum of 10, 25 bytes in a fresh record become bodies of 10, 10 and 5. A CONTINUE
// record starts only while bytes remain, so a body that ends exactly at the maximum leaves no
// empty one behind.
void BiffRecordStream::WriteSplit(const void* data, size_t count) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (count > 0) {
    if (Room() == 0) StartContinue();
    const size_t n = std::min(count, Room());
    bytes_.insert(bytes_.end(), p, p + n);
    SetLength();
    p += n;
    count -= n;
  }
}

// The bytes may part at a record's end; a caller that needs them together checks Room() first, as
// WriteString does.
void BiffRecordStream::WriteConst(uint32_t value, int size) {
  uint8_t b[4];
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(value >> (8 * i));
  Write(b, static_cast<size_t>(std::clamp(size, 1, 4)));
}

void BiffRecordStream::WriteDouble(double value) {
  uint8_t b[8];
  std::memcpy(b, &value, 8);  // little-endian IEEE 754 on the machines we build for
  Write(b, 8);
}

void BiffRecordStream::WriteZeros(size_t count) {
  const std::vector<uint8_t> zeros(count, 0);
  Write(zeros.data(), zeros.size());
}

// The count is in bytes, not characters. With 5 bytes of room and 2-byte characters, 4 bytes are
// written and the fifth stays unused, so no character is split.
void BiffRecordStream::WriteCharacters(const uint8_t* data, size_t count, size_t charSize,
                                       uint8_t flag) {
  while (count > 0) {
    size_t fits = Room() / charSize;
    if (fits == 0) {
      // Each further part of a string starts with its option byte.
      StartContinue();
      Write(&flag, 1);
      fits = Room() / charSize;
    }
    const size_t n = std::min(count, fits * charSize);
    bytes_.insert(bytes_.end(), data, data + n);
    SetLength();
    data += n;
    count -= n;
  }
}

// Compressed output keeps only the low byte, so the caller must make sure that no character
// exceeds 255.
void BiffRecordStream::WriteCharacters(core::StringView text, bool compressed) {
  const size_t charSize = compressed ? 1 : 2;
  characters_.resize(text.size() * charSize);
  uint8_t* out = characters_.data();
  for (const char16_t c : text) {
    *out++ = static_cast<uint8_t>(c);
    if (!compressed) *out++ = static_cast<uint8_t>(c >> 8);
  }
  WriteCharacters(characters_.data(), characters_.size(), charSize, compressed ? 0 : 1);
}

void BiffRecordStream::WriteString(core::StringView text, const BiffStringLayout& layout) {
  // The count field holds what follows: a longer text is cut to what it can count.
  const size_t limit = layout.CountSize == 1 ? 0xFF : 0xFFFF;
  if (text.size() > limit) text = text.substr(0, limit);
  const bool compressed =
      layout.Compress && std::all_of(text.begin(), text.end(), [](char16_t c) { return c <= 255; });
  if (layout.HeaderWithFirstCharacter) {
    // Two count bytes, the option byte and one UTF-16 character need 5 bytes; an empty text needs
    // only 3.
    const size_t header = static_cast<size_t>(layout.CountSize) + 1 +
                          (text.empty() ? 0
                           : compressed ? 1
                                        : 2);
    if (Room() < header) StartContinue();
  }
  WriteConst(static_cast<uint32_t>(text.size()), layout.CountSize);
  WriteConst(compressed ? 0 : 1, 1);
  WriteCharacters(text, compressed);
}

// A range may straddle base_: with base_ 100, 20 bytes from position 90 are 10 from the file and
// 10 from memory.
void BiffRecordStream::ReadAt(size_t position, void* data, size_t count) const {
  if (position + count > Size()) throw core::IOException(u"Read past the end of the record stream");
  auto* out = static_cast<uint8_t*>(data);
  if (position < base_) {
    const size_t n = std::min(count, base_ - position);
    spill_->SetPosition(static_cast<int64_t>(position));
    if (spill_->Read(out, static_cast<int64_t>(n)) != static_cast<int64_t>(n))
      throw core::IOException(u"Cannot read the record stream's temporary file");
    out += n;
    position += n;
    count -= n;
  }
  // A range wholly in the file ends with count 0 and perhaps position below base_, where the
  // subtraction would wrap.
  if (count > 0) std::memcpy(out, bytes_.data() + (position - base_), count);
}

// Replaces bytes without ever growing the stream, in finished records too. Headers count as
// positions, so a range must not run across one.
void BiffRecordStream::WriteAt(size_t position, const void* data, size_t count) {
  if (position + count > Size())
    throw core::IOException(u"Write past the end of the record stream");
  const auto* in = static_cast<const uint8_t*>(data);
  if (position < base_) {
    const size_t n = std::min(count, base_ - position);
    spill_->SetPosition(static_cast<int64_t>(position));
    spill_->Write(in, static_cast<int64_t>(n));
    in += n;
    position += n;
    count -= n;
  }
  if (count > 0) std::memcpy(bytes_.data() + (position - base_), in, count);
}

void BiffRecordStream::Patch32(size_t position, uint32_t value) {
  uint8_t b[4];
  for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(value >> (8 * i));
  WriteAt(position, b, 4);
}

void BiffRecordStream::SaveToStream(core::Stream& stream) const {
  if (spill_ && base_ > 0) {
    // Copies the file part in pieces of 65,536 bytes, so it is never held in memory whole; the
    // bytes still in memory follow it.
    std::vector<uint8_t> chunk(1 << 16);
    spill_->SetPosition(0);
    for (size_t done = 0; done < base_;) {
      const size_t n = std::min(chunk.size(), base_ - done);
      if (spill_->Read(chunk.data(), static_cast<int64_t>(n)) != static_cast<int64_t>(n))
        throw core::IOException(u"Cannot read the record stream's temporary file");
      stream.Write(chunk.data(), static_cast<int64_t>(n));
      done += n;
    }
  }
  stream.Write(bytes_.data(), static_cast<int64_t>(bytes_.size()));
}

std::vector<uint8_t> BiffRecordStream::Bytes() const {
  if (base_ == 0) return bytes_;
  std::vector<uint8_t> all(Size());
  ReadAt(0, all.data(), all.size());
  return all;
}

// With a spill file this is a copy and the stream stays as it was. Otherwise the bytes move out,
// and the next write must be an Add, which sets current_ anew.
std::vector<uint8_t> BiffRecordStream::TakeBytes() {
  if (spill_) return Bytes();
  std::vector<uint8_t> all = std::move(bytes_);
  bytes_.clear();
  return all;
}

void BiffRecordStream::AppendTo(std::vector<uint8_t>& destination) const {
  if (base_ > 0) {
    const std::vector<uint8_t> all = Bytes();
    destination.insert(destination.end(), all.begin(), all.end());
    return;
  }
  destination.insert(destination.end(), bytes_.begin(), bytes_.end());
}

}  // namespace qv::sheet
