// Big-endian fields over a wrapped byte stream, with buffered writes.
#include "pdf/objects/custom_stream.h"

#include <cmath>
#include <cstring>

#include "pdf/objects/types.h"

namespace qv::pdf {

// owned_ is declared before stream_ and so is initialised first, which the pointer taken from it
// relies on.
PDFCustomStream::PDFCustomStream()
    : owned_(std::make_unique<core::MemoryStream>()),
      stream_(owned_.get()),
      buffer_(new uint8_t[kBufferSize]) {}

PDFCustomStream::PDFCustomStream(core::Stream* stream, bool freeStream)
    : stream_(stream), buffer_(new uint8_t[kBufferSize]) {
  if (freeStream) owned_.reset(stream);
}

// The flush runs while the members are still alive; an owned stream is destroyed only after this
// body ends.
PDFCustomStream::~PDFCustomStream() {
  try {
    Flush();
  } catch (...) {
    // A destructor cannot report a failed write; callers flush (or take the data)
    // before they let go of the stream.
  }
}

// The count is reset only after the write returns, so if it throws, the bytes stay buffered and a
// later flush tries them again.
void PDFCustomStream::Flush() {
  if (used_ == 0) return;
  stream_->WriteBuffer(buffer_.get(), static_cast<int64_t>(used_));
  used_ = 0;
}

// The wrapped stream lags behind by the buffered bytes, so they must go out before its position
// means anything.
int64_t PDFCustomStream::Position() {
  Flush();
  return stream_->Position();
}

// Flushing first puts the buffered bytes at the old position instead of the new one.
void PDFCustomStream::SetPosition(int64_t position) {
  Flush();
  stream_->SetPosition(position);
}

int64_t PDFCustomStream::Size() {
  Flush();
  return stream_->Size();
}

// Does not flush, so the caller must do so before reading.
int PDFCustomStream::ReadByteOrMinusOne() {
  uint8_t b = 0;
  return stream_->Read(&b, 1) == 1 ? b : -1;
}

int16_t PDFCustomStream::ReadShort() {
  return static_cast<int16_t>(ReadUShort());
}

uint16_t PDFCustomStream::ReadUShort() {
  Flush();
  const int b1 = ReadByteOrMinusOne();
  const int b2 = ReadByteOrMinusOne();
  return static_cast<uint16_t>(static_cast<uint32_t>(b1 * 256 + b2) & 0xFFFF);
}

// Size 5 gives 8 bytes, the last three zero. The stream's earlier position is not restored.
std::vector<uint8_t> PDFCustomStream::ToAlignedArray() {
  Flush();
  const int64_t size = stream_->Size();
  std::vector<uint8_t> bytes(static_cast<size_t>((size + 3) / 4 * 4), 0);
  stream_->SetPosition(0);
  stream_->ReadBuffer(bytes.data(), size);
  return bytes;
}

void PDFCustomStream::WriteShort(int16_t value) {
  const auto v = static_cast<uint16_t>(value);
  WriteByte(static_cast<uint8_t>(v >> 8));
  WriteByte(static_cast<uint8_t>(v));
}

void PDFCustomStream::WriteInt(int32_t value) {
  const auto v = static_cast<uint32_t>(value);
  for (int shift = 24; shift >= 0; shift -= 8) WriteByte(static_cast<uint8_t>(v >> shift));
}

void PDFCustomStream::WriteLong(int64_t value) {
  const auto v = static_cast<uint64_t>(value);
  for (int shift = 56; shift >= 0; shift -= 8) WriteByte(static_cast<uint8_t>(v >> shift));
}

// 1.5 becomes 98304 and is written as 00 01 80 00.
void PDFCustomStream::WriteFixed(float value) {
  WriteInt(TruncToInt32(static_cast<double>(value) * 65536.0));
}

void PDFCustomStream::WriteDouble(double value) {
  char text[kFormatDoubleBufferSize];
  WriteArray(text, FormatDouble(value, text));
}

void PDFCustomStream::WriteString(core::StringView value) {
  for (char16_t c : value) WriteByte(static_cast<uint8_t>(c & 0xFF));
}

void PDFCustomStream::WriteEmptyArray(int32_t length) {
  for (int32_t i = 0; i < length; ++i) WriteByte(0);
}

void PDFCustomStream::WriteLarge(const void* buffer, size_t count) {
  if (count == 0) return;
  // A block this large skips the buffer, but earlier bytes must be flushed first to keep the
  // order.
  if (count >= kBufferSize) {
    Flush();
    stream_->WriteBuffer(buffer, static_cast<int64_t>(count));
    return;
  }
  // With 60000 bytes buffered, another 10000 exceed 65536, so the buffer is emptied first and then
  // holds 10000.
  if (used_ + count > kBufferSize) Flush();
  std::memcpy(buffer_.get() + used_, buffer, count);
  used_ += count;
  // The buffer must never stay full between calls, because WriteByte stores its byte before it
  // checks the limit.
  if (used_ == kBufferSize) Flush();
}

void PDFCustomStream::WriteShortArray(std::span<const int16_t> values) {
  for (int16_t v : values) WriteShort(v);
}

// The cast keeps the bit pattern, and WriteShort turns it back to unsigned, so values above 32767
// come out unchanged.
void PDFCustomStream::WriteShortArrayEx(std::span<const uint16_t> values) {
  for (uint16_t v : values) WriteShort(static_cast<int16_t>(v));
}

PDFMemoryStream::PDFMemoryStream() : PDFMemoryStream(std::vector<uint8_t>()) {}

PDFMemoryStream::PDFMemoryStream(std::vector<uint8_t> data)
    : PDFDocumentCustomStream(new core::MemoryStream(std::move(data)), true) {
  // The downcast holds because the wrapped stream is the memory stream created just above.
  memory_ = static_cast<core::MemoryStream*>(&Wrapped());
}

// The reference is to the live storage, so later writes can change what it shows.
const std::vector<uint8_t>& PDFMemoryStream::Data() {
  Flush();
  return memory_->Data();
}

std::vector<uint8_t> PDFMemoryStream::TakeData() {
  Flush();
  std::vector<uint8_t> data = std::move(memory_->Data());
  // A moved-from vector has no guaranteed content, so the stream is cleared explicitly before it
  // is used again.
  memory_->Clear();
  return data;
}

}  // namespace qv::pdf
