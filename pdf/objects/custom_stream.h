// Big-endian byte streams: the output of the PDF token writer and the reader and
// writer of binary font tables.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "core/stream.h"
#include "core/strings.h"

namespace qv::pdf {

// Wraps a byte stream, owned or not. Multi-byte values are big-endian. Writes are
// collected in a small buffer that goes to the wrapped stream before any read, seek,
// position or size query, on Flush and on destruction.
class PDFCustomStream {
 public:
  // Over a new in-memory stream it owns.
  PDFCustomStream();
  PDFCustomStream(core::Stream* stream, bool freeStream);
  virtual ~PDFCustomStream();
  PDFCustomStream(const PDFCustomStream&) = delete;
  PDFCustomStream& operator=(const PDFCustomStream&) = delete;

  int64_t Position();
  void SetPosition(int64_t position);
  int64_t Size();
  void Flush();

  // Two bytes as a signed 16-bit number; a byte past the end reads as -1 (so at the
  // very end the result is -257).
  int16_t ReadShort();
  uint16_t ReadUShort();
  // The whole stream from position 0, padded with zeros to a multiple of 4 bytes.
  std::vector<uint8_t> ToAlignedArray();

  void WriteByte(uint8_t value) {
    buffer_[used_++] = value;
    if (used_ == kBufferSize) Flush();
  }
  void WriteShort(int16_t value);
  void WriteInt(int32_t value);
  void WriteLong(int64_t value);
  // A 16.16 fixed-point number (the real × 65536 truncated, clamped to 32 bits).
  void WriteFixed(float value);
  // The real in the PDF number format.
  void WriteDouble(double value);
  // One byte per character, its low byte.
  void WriteString(core::StringView value);
  void WriteString(std::string_view bytes) { WriteArray(bytes.data(), bytes.size()); }
  void WriteSpace() { WriteByte(' '); }
  void WriteEmptyArray(int32_t length);
  void WriteArray(std::span<const uint8_t> bytes) { WriteArray(bytes.data(), bytes.size()); }
  // Short writes are copied into the buffer here; the rest goes through WriteLarge.
  void WriteArray(const void* buffer, size_t count) {
    if (count < kBufferSize - used_) {
      if (count > 0) std::memcpy(buffer_.get() + used_, buffer, count);
      used_ += count;
      return;
    }
    WriteLarge(buffer, count);
  }
  // Room in the buffer for `count` bytes written in place and then kept by Commit; null
  // when so many never fit in the buffer.
  uint8_t* Room(size_t count) {
    if (count >= kBufferSize - used_) {
      Flush();
      if (count >= kBufferSize) return nullptr;
    }
    return buffer_.get() + used_;
  }
  void Commit(size_t count) { used_ += count; }
  void WriteShortArray(std::span<const int16_t> values);
  void WriteShortArrayEx(std::span<const uint16_t> values);

 protected:
  core::Stream& Wrapped() { return *stream_; }

 private:
  static constexpr size_t kBufferSize = 64 * 1024;
  int ReadByteOrMinusOne();
  // A write that fills the buffer or does not fit in it.
  void WriteLarge(const void* buffer, size_t count);

  std::unique_ptr<core::Stream> owned_;
  core::Stream* stream_;
  // kBufferSize bytes, the first used_ of them written and not yet flushed.
  std::unique_ptr<uint8_t[]> buffer_;
  size_t used_ = 0;
};

// The stream the token writer writes to.
class PDFDocumentCustomStream : public PDFCustomStream {
 public:
  using PDFCustomStream::PDFCustomStream;
  // The wrapped stream, its buffered bytes written through.
  core::Stream* GetStream() {
    Flush();
    return &Wrapped();
  }
};

// A document stream over bytes in memory that it owns.
class PDFMemoryStream : public PDFDocumentCustomStream {
 public:
  PDFMemoryStream();
  // Starts with the bytes, at position 0.
  explicit PDFMemoryStream(std::vector<uint8_t> data);
  // The bytes written so far.
  const std::vector<uint8_t>& Data();
  // Takes the bytes out, leaving the stream empty.
  std::vector<uint8_t> TakeData();

 private:
  core::MemoryStream* memory_;
};

}  // namespace qv::pdf
