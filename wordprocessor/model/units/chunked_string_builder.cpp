// The chunked UTF-16 text buffer.
#include "wordprocessor/model/units/chunked_string_builder.h"

#include <algorithm>
#include <limits>

#include "core/exception.h"
#include "platform/text/encoding.h"
#include "platform/text/locale_format.h"

namespace qv::wp {

namespace {
[[noreturn]] void OutOfRange() {
  throw core::ArgumentOutOfRangeException(u"Index was out of range of the text buffer");
}
}  // namespace

// The buffer starts uninitialised, so nothing beyond length_ may be read.
ChunkedStringBuilder::Chunk::Chunk(int32_t capacity)
    : capacity_(capacity),
      buffer_(std::make_unique_for_overwrite<char16_t[]>(static_cast<size_t>(capacity))) {}

// Does not check the capacity; callers must pass no more than the room left.
void ChunkedStringBuilder::Chunk::Append(const char16_t* chars, int32_t count) {
  std::copy_n(chars, count, buffer_.get() + length_);
  length_ += count;
}

ChunkedStringBuilder::ChunkedStringBuilder() : ChunkedStringBuilder(kDefaultMaxChunkSize, {}) {}

ChunkedStringBuilder::ChunkedStringBuilder(StringView value)
    : ChunkedStringBuilder(kDefaultMaxChunkSize, value) {}

// The other constructors end up here. The size must be positive because positions are later
// divided by it, and one chunk is created at once because appending reads chunks_.back() without a
// check.
ChunkedStringBuilder::ChunkedStringBuilder(int32_t maxChunkSize, StringView value)
    : maxChunkSize_(maxChunkSize) {
  if (maxChunkSize_ < 1) throw core::ArgumentException(u"The chunk size must be positive");
  chunks_.push_back(std::make_unique<Chunk>(maxChunkSize_));
  Append(value);
}

const ChunkedStringBuilder::Chunk& ChunkedStringBuilder::GetChunk(int32_t index) const {
  if (index < 0 || index >= ChunkCount()) OutOfRange();
  return *chunks_[static_cast<size_t>(index)];
}

// Keeps the rule that the rest of the class relies on: each chunk but the last is full. With a
// chunk size of 4 and 3 characters held, appending 6 puts 1 into the last chunk and then opens
// chunks with 4 and 1.
void ChunkedStringBuilder::AppendCore(const char16_t* chars, int32_t count) {
  if (count <= 0) return;
  // Compares with the room left, since adding the two lengths first could itself overflow.
  if (count > std::numeric_limits<int32_t>::max() - totalLength_)
    throw core::ArgumentOutOfRangeException(
        u"The text buffer cannot hold more than 2^31-1 characters");
  Chunk* last = chunks_.back().get();
  const int32_t free = maxChunkSize_ - last->Length();
  if (count <= free) {
    last->Append(chars, count);
  } else {
    if (free >= 1) last->Append(chars, free);
    // Characters already placed; 0 when the last chunk was full.
    int32_t done = free;
    chunks_.reserve(chunks_.size() + static_cast<size_t>((count - done) / maxChunkSize_) + 1);
    while (done < count) {
      auto chunk = std::make_unique<Chunk>(maxChunkSize_);
      const int32_t part = std::min(count - done, maxChunkSize_);
      chunk->Append(chars + done, part);
      chunks_.push_back(std::move(chunk));
      done += part;
    }
  }
  totalLength_ += count;
}

ChunkedStringBuilder& ChunkedStringBuilder::Append(StringView value) {
  // Has to come before the cast, which would turn a longer size into a wrong or negative count.
  if (value.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
    throw core::ArgumentOutOfRangeException(u"The text is too long for the text buffer");
  AppendCore(value.data(), static_cast<int32_t>(value.size()));
  return *this;
}

ChunkedStringBuilder& ChunkedStringBuilder::Append(StringView value, int32_t startIndex,
                                                   int32_t count) {
  // The subtraction cannot wrap, because the start has just been found to lie within the text. A
  // start at the very end is accepted with a count of 0.
  if (startIndex < 0 || count < 0 || static_cast<size_t>(startIndex) > value.size() ||
      static_cast<size_t>(count) > value.size() - static_cast<size_t>(startIndex))
    OutOfRange();
  AppendCore(value.data() + startIndex, count);
  return *this;
}

ChunkedStringBuilder& ChunkedStringBuilder::Append(const std::vector<char16_t>& chars,
                                                   int32_t startIndex, int32_t count) {
  return Append(StringView(chars.data(), chars.size()), startIndex, count);
}

ChunkedStringBuilder& ChunkedStringBuilder::Append(char16_t c) {
  if (totalLength_ == std::numeric_limits<int32_t>::max())
    throw core::ArgumentOutOfRangeException(
        u"The text buffer cannot hold more than 2^31-1 characters");
  // A new chunk is opened just when the last one is full, so single characters keep the same
  // layout as AppendCore.
  if (chunks_.back()->Length() == maxChunkSize_)
    chunks_.push_back(std::make_unique<Chunk>(maxChunkSize_));
  chunks_.back()->Append(c);
  ++totalLength_;
  return *this;
}

// Writes the number's digits, not a character: 65 appends "65".
ChunkedStringBuilder& ChunkedStringBuilder::Append(uint8_t value) {
  return Append(StringView(core::IntToStr(value)));
}

ChunkedStringBuilder& ChunkedStringBuilder::Append(int32_t value) {
  return Append(StringView(core::IntToStr(value)));
}

ChunkedStringBuilder& ChunkedStringBuilder::Append(int64_t value) {
  return Append(StringView(core::IntToStr(value)));
}

ChunkedStringBuilder& ChunkedStringBuilder::Append(float value) {
  return Append(StringView(platform::text::FloatToStrLocale(value)));
}

ChunkedStringBuilder& ChunkedStringBuilder::Append(double value) {
  return Append(StringView(platform::text::FloatToStrLocale(value)));
}

ChunkedStringBuilder& ChunkedStringBuilder::AppendLine() {
  return Append(StringView(u"\r\n"));
}

ChunkedStringBuilder& ChunkedStringBuilder::AppendLine(StringView value) {
  Append(value);
  return AppendLine();
}

// Division finds the chunk directly because the earlier ones are full: with a chunk size of 4,
// index 9 is in chunk 2 at offset 1.
char16_t ChunkedStringBuilder::GetChar(int32_t index) const {
  if (index < 0 || index >= totalLength_) OutOfRange();
  return chunks_[static_cast<size_t>(index / maxChunkSize_)]->GetChar(index % maxChunkSize_);
}

void ChunkedStringBuilder::SetChar(int32_t index, char16_t c) {
  if (index < 0 || index >= totalLength_) OutOfRange();
  chunks_[static_cast<size_t>(index / maxChunkSize_)]->SetChar(index % maxChunkSize_, c);
}

String ChunkedStringBuilder::ToString() const {
  String result;
  result.reserve(static_cast<size_t>(totalLength_));
  for (const auto& chunk : chunks_)
    result.append(chunk->Buffer(), static_cast<size_t>(chunk->Length()));
  return result;
}

// An empty range at the very end passes, so callers must handle a length of 0 before they look up
// a chunk.
void ChunkedStringBuilder::CheckRange(int32_t startIndex, int32_t length) const {
  if (startIndex < 0 || length < 0 || startIndex > totalLength_ ||
      length > totalLength_ - startIndex)
    OutOfRange();
}

// Returns at most the part of the range that lies in its first chunk, so a caller has to go on
// from the end of what it got. With a chunk size of 4, start 6 and length 4 give 2 characters. The
// view points into the chunk's own buffer and is valid no longer than that buffer.
StringView ChunkedStringBuilder::ChunkSpan(int32_t startIndex, int32_t length) const {
  CheckRange(startIndex, length);
  // With 8 characters in chunks of 4, start 8 would name chunk 2, which does not exist.
  if (length == 0) return {};
  const Chunk& chunk = *chunks_[static_cast<size_t>(startIndex / maxChunkSize_)];
  const int32_t offset = startIndex % maxChunkSize_;
  return StringView(chunk.Buffer() + offset,
                    static_cast<size_t>(std::min(length, chunk.Length() - offset)));
}

// With a chunk size of 4, start 2 and length 7 cover chunks 0 to 2: 2 characters from the first,
// the whole second, and 2 + 7 - 8 = 1 from the last.
String ChunkedStringBuilder::ToString(int32_t startIndex, int32_t length) const {
  CheckRange(startIndex, length);
  if (length == 0) return String();
  const int32_t first = startIndex / maxChunkSize_;
  // Uses the last character's position, not the end, so a range that stops at a chunk boundary
  // does not reach into the next chunk.
  const int32_t last = (startIndex + length - 1) / maxChunkSize_;
  const int32_t offset = startIndex % maxChunkSize_;
  if (first == last) return chunks_[static_cast<size_t>(first)]->ToString(offset, length);
  String result;
  result.reserve(static_cast<size_t>(length));
  result.append(chunks_[static_cast<size_t>(first)]->Buffer() + offset,
                static_cast<size_t>(maxChunkSize_ - offset));
  for (int32_t i = first + 1; i < last; ++i)
    result.append(chunks_[static_cast<size_t>(i)]->Buffer(), static_cast<size_t>(maxChunkSize_));
  result.append(chunks_[static_cast<size_t>(last)]->Buffer(),
                static_cast<size_t>(startIndex + length - last * maxChunkSize_));
  return result;
}

// Encodes the joined text, so a surrogate pair split between two chunks reaches the encoder whole.
std::vector<uint8_t> ChunkedStringBuilder::GetBytes(
    const platform::text::Encoding& encoding) const {
  return encoding.GetBytes(ToString());
}

// Converts chunk by chunk without building the joined string first. The reserved size fits pure
// ASCII, and other text makes the vector grow.
std::vector<uint8_t> ChunkedStringBuilder::ToUtf8() const {
  std::vector<uint8_t> bytes;
  bytes.reserve(static_cast<size_t>(totalLength_));
  // Each part is converted straight into the output's new end.
  const auto append = [&bytes](StringView text) {
    const size_t at = bytes.size();
    bytes.resize(at + core::Utf8Length(text));
    // The address is taken after the resize, which may have moved the bytes.
    core::Utf16ToUtf8(text, reinterpret_cast<char*>(bytes.data() + at));
  };
  // A high surrogate that ends a chunk waits for the first unit of the next.
  char16_t pending = 0;
  for (size_t i = 0; i < chunks_.size(); ++i) {
    StringView text(chunks_[i]->Buffer(), static_cast<size_t>(chunks_[i]->Length()));
    if (pending) {
      // If the next unit is no low surrogate, the waiting one is converted alone and the chunk
      // keeps its first unit for the normal path.
      const bool pair = !text.empty() && text.front() >= 0xDC00 && text.front() <= 0xDFFF;
      const char16_t units[2] = {pending, pair ? text.front() : u'\0'};
      append(StringView(units, pair ? 2 : 1));
      if (pair) text.remove_prefix(1);
      pending = 0;
    }
    // The last chunk holds nothing back, as no further unit could complete the pair. With a chunk
    // size of 1 the text may already be empty here, hence the test before back().
    if (i + 1 < chunks_.size() && !text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) {
      pending = text.back();
      text.remove_suffix(1);
    }
    append(text);
  }
  return bytes;
}

// Keeps the first chunk's buffer for reuse. The list is empty after its chunks were moved to
// another builder, and then a new chunk restores the rule that there is at least one.
void ChunkedStringBuilder::Clear() {
  if (chunks_.empty()) {
    chunks_.push_back(std::make_unique<Chunk>(maxChunkSize_));
  } else {
    chunks_.resize(1);
    chunks_.front()->Clear();
  }
  totalLength_ = 0;
}

// Drops whole chunks from the end, then shortens the one where the cut falls. With chunks of 4, 4
// and 2, a length of 5 removes the last chunk and keeps 1 character of the second. A length beyond
// the text changes nothing, and a negative one empties it.
void ChunkedStringBuilder::Truncate(int32_t length) {
  if (length < 0) length = 0;
  while (totalLength_ > length) {
    Chunk& last = *chunks_.back();
    const int32_t excess = totalLength_ - length;
    // The last remaining chunk is emptied rather than removed, so chunks_.back() stays valid.
    if (last.Length() > excess || chunks_.size() == 1) {
      const int32_t keep = std::max(0, last.Length() - excess);
      totalLength_ -= last.Length() - keep;
      last.Shorten(keep);
      return;
    }
    totalLength_ -= last.Length();
    chunks_.pop_back();
  }
}

// Moves the other builder's text to the end of this one and leaves the other empty but usable. The
// buffers change owner without copying if this builder is empty or ends in a full chunk; otherwise
// the characters are copied, since a partly filled chunk in the middle would break the lookup by
// division.
void ChunkedStringBuilder::AppendExistingBuffersUnsafe(ChunkedStringBuilder* other) {
  if (!other || other == this || other->totalLength_ == 0) return;
  // Chunks of another size could not be found by this builder's division. This check and the next
  // come before any change, so a throw leaves both builders as they were.
  if (other->maxChunkSize_ != maxChunkSize_)
    throw core::ArgumentException(
        core::Format(u"stringBuilder.MaxBufferSize = %d", {core::IntToStr(other->maxChunkSize_)}));
  if (other->totalLength_ > std::numeric_limits<int32_t>::max() - totalLength_)
    throw core::ArgumentOutOfRangeException(
        u"The text buffer cannot hold more than 2^31-1 characters");
  if (totalLength_ == 0 || chunks_.back()->Length() == maxChunkSize_) {
    // The other builder's chunks satisfy the invariant themselves, so they can follow
    // a full chunk (or replace an empty buffer) as they are.
    if (totalLength_ == 0) chunks_.clear();
    for (auto& chunk : other->chunks_) chunks_.push_back(std::move(chunk));
    totalLength_ += other->totalLength_;
    other->chunks_.clear();
  } else {
    for (const auto& chunk : other->chunks_) AppendCore(chunk->Buffer(), chunk->Length());
  }
  // Needed on both paths: it resets the length and, after a move, gives the other builder a first
  // chunk again.
  other->Clear();
}

}  // namespace qv::wp
