// The text buffer of a story: UTF-16 text in fixed-size chunks, so appending to a long
// document never moves the text already stored and a character's chunk follows from
// its index by one division.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/strings.h"

namespace qv::platform::text {
class Encoding;
}

namespace qv::wp {

using core::String;
using core::StringView;

// Invariant: every chunk but the last is full, so character i lies in chunk
// i / MaxChunkSize() at offset i % MaxChunkSize(). Reads and writes of single
// characters and ranges are checked against Length() (core::ArgumentOutOfRangeException),
// and the total length stays within 32 bits. Belongs to one piece table or writer at
// a time; not thread-safe.
class ChunkedStringBuilder {
 public:
  static constexpr int32_t kDefaultMaxChunkSize = 32768;

  // One chunk: a buffer allocated once at its full capacity and the used part at its
  // start. Chunks do not check bounds; the builder keeps them within the chunk.
  class Chunk {
   public:
    explicit Chunk(int32_t capacity);
    int32_t Capacity() const { return capacity_; }
    int32_t Length() const { return length_; }
    const char16_t* Buffer() const { return buffer_.get(); }

    void Append(char16_t c) { buffer_[static_cast<size_t>(length_++)] = c; }
    void Append(const char16_t* chars, int32_t count);
    // Forgets the text and keeps the buffer.
    void Clear() { length_ = 0; }
    void Shorten(int32_t length) { length_ = length; }
    char16_t GetChar(int32_t index) const { return buffer_[static_cast<size_t>(index)]; }
    void SetChar(int32_t index, char16_t c) { buffer_[static_cast<size_t>(index)] = c; }
    String ToString() const { return String(buffer_.get(), static_cast<size_t>(length_)); }
    String ToString(int32_t start, int32_t length) const {
      return String(buffer_.get() + start, static_cast<size_t>(length));
    }

   private:
    int32_t capacity_;
    int32_t length_ = 0;
    std::unique_ptr<char16_t[]> buffer_;
  };

  ChunkedStringBuilder();
  explicit ChunkedStringBuilder(StringView value);
  // A builder with another chunk size (joining builders needs equal sizes).
  ChunkedStringBuilder(int32_t maxChunkSize, StringView value);
  ChunkedStringBuilder(ChunkedStringBuilder&&) noexcept = default;
  ChunkedStringBuilder& operator=(ChunkedStringBuilder&&) noexcept = default;

  int32_t Length() const { return totalLength_; }
  int32_t MaxChunkSize() const { return maxChunkSize_; }
  int32_t ChunkCount() const { return static_cast<int32_t>(chunks_.size()); }
  const Chunk& GetChunk(int32_t index) const;

  // Every Append returns the builder so that calls chain.
  ChunkedStringBuilder& Append(StringView value);
  ChunkedStringBuilder& Append(StringView value, int32_t startIndex, int32_t count);
  ChunkedStringBuilder& Append(const std::vector<char16_t>& chars, int32_t startIndex,
                               int32_t count);
  ChunkedStringBuilder& Append(char16_t c);
  // Numbers as their text: integers in decimal, floating-point values in the general
  // format with up to 15 significant digits and the user's decimal separator.
  ChunkedStringBuilder& Append(uint8_t value);
  ChunkedStringBuilder& Append(int32_t value);
  ChunkedStringBuilder& Append(int64_t value);
  ChunkedStringBuilder& Append(float value);
  ChunkedStringBuilder& Append(double value);
  // A plain char would silently become its number; say which one is meant.
  ChunkedStringBuilder& Append(char) = delete;
  ChunkedStringBuilder& AppendLine();
  ChunkedStringBuilder& AppendLine(StringView value);

  char16_t GetChar(int32_t index) const;
  void SetChar(int32_t index, char16_t c);
  // The text of [startIndex, startIndex + length) read in place as far as it lies in the
  // chunk of startIndex: the whole range when it lies in one chunk, else its part up to that
  // chunk's end (empty for an empty range).
  StringView ChunkSpan(int32_t startIndex, int32_t length) const;

  String ToString() const;
  String ToString(int32_t startIndex, int32_t length) const;
  std::vector<uint8_t> GetBytes(const platform::text::Encoding& encoding) const;
  // The text in UTF-8, as core::Utf16ToUtf8 gives it (a pair split across two chunks is
  // one character), written chunk by chunk without a copy of the whole text.
  std::vector<uint8_t> ToUtf8() const;

  // Keeps one empty chunk (with its buffer) and drops the others.
  void Clear();
  // Cuts the text to its first `length` characters (a longer length changes nothing).
  void Truncate(int32_t length);

  // Joins `other`'s text to the end of this builder and leaves `other` empty. When this
  // builder is empty or its last chunk is full the chunks move without copying;
  // otherwise the characters are copied, so the chunk invariant always holds. A null or
  // empty `other` changes nothing; a non-empty one with another chunk size raises
  // core::ArgumentException "stringBuilder.MaxBufferSize = %d" and changes neither.
  void AppendExistingBuffersUnsafe(ChunkedStringBuilder* other);

 private:
  void AppendCore(const char16_t* chars, int32_t count);
  void CheckRange(int32_t startIndex, int32_t length) const;

  int32_t maxChunkSize_;
  int32_t totalLength_ = 0;
  std::vector<std::unique_ptr<Chunk>> chunks_;
};

}  // namespace qv::wp
