// The read-ahead source: the worker fills blocks from the source and hands them on; the reader
// copies them out and hands each back as it asks for the next.
#include "platform/storage/read_ahead.h"

#include <algorithm>
#include <cstring>

#include "platform/storage/zip_archive.h"

namespace qv::platform::storage {

ReadAheadSource::ReadAheadSource(Source source, Mark mark, size_t blockSize, size_t blocks)
    : source_(std::move(source)),
      mark_(std::move(mark)),
      // One block more than those waiting is filled: `blocks` in all.
      blocks_([this, blockSize = std::max<size_t>(blockSize, 1)](
                  Blocks::Sink& sink) { Fill(sink, blockSize); },
              std::max<size_t>(blocks, 2) - 1) {}

void ReadAheadSource::Fill(Blocks::Sink& sink, size_t blockSize) {
  for (;;) {
    Block& block = sink.Current();
    block.Bytes.resize(blockSize);
    try {
      block.Size = std::min(source_(block.Bytes.data(), blockSize), blockSize);
    } catch (...) {
      // The read that refuses may also be the one that found the damage.
      block.Marked = mark_ && mark_();
      throw;
    }
    block.Marked = mark_ && mark_();
    // The end goes over as this empty block, with the mark as of it.
    if (block.Size == 0) return;
    sink.Hand();
  }
}

size_t ReadAheadSource::Read(uint8_t* buffer, size_t count) {
  size_t given = 0;
  while (given < count) {
    if (current_ && at_ < current_->Size) {
      const size_t n = std::min(count - given, current_->Size - at_);
      std::memcpy(buffer + given, current_->Bytes.data() + at_, n);
      at_ += n;
      given += n;
      continue;
    }
    if (given > 0) break;
    // Hands the used block back; throws what the source threw once the blocks before it
    // are read, and a null block is the end.
    current_ = nullptr;
    current_ = blocks_.Next();
    at_ = 0;
    if (!current_) return 0;
    marked_ = marked_ || current_->Marked;
  }
  return given;
}

ZipEntrySource::ZipEntrySource(std::unique_ptr<ZipEntryReader> entry, uint64_t readAheadFrom)
    : entry_(std::move(entry)) {
  ZipEntryReader* reader = entry_.get();
  // The damage is written once, on the worker, before the block it came with is handed on.
  // Without a worker the entry inflates on the reading thread as it is read.
  StartReadAhead(
      ahead_, entry_->DeclaredSize() >= readAheadFrom,
      [reader](uint8_t* buffer, size_t count) { return reader->Read(buffer, count); },
      [reader] { return !reader->Damage().empty(); });
}

ZipEntrySource::~ZipEntrySource() = default;

size_t ZipEntrySource::Read(uint8_t* buffer, size_t count) {
  return ahead_ ? ahead_->Read(buffer, count) : entry_->Read(buffer, count);
}

uint64_t ZipEntrySource::DeclaredSize() const {
  return entry_->DeclaredSize();
}

void ZipEntrySource::ReadToEnd() {
  uint8_t rest[4096];
  while (Read(rest, sizeof rest) > 0) {
  }
}

core::String ZipEntrySource::Damage() const {
  if (ahead_ && !ahead_->Marked()) return {};
  return entry_->Damage();
}

}  // namespace qv::platform::storage
