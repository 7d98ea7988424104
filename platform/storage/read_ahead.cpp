// The read-ahead worker: blocks go from the free list through the source to the ready queue
// and back once the reader has copied them out.
#include "platform/storage/read_ahead.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "platform/storage/zip_archive.h"

namespace qv::platform::storage {

ReadAheadSource::ReadAheadSource(Source source, Mark mark, size_t blockSize, size_t blocks)
    : source_(std::move(source)), mark_(std::move(mark)) {
  blockSize = std::max<size_t>(blockSize, 1);
  for (size_t i = 0; i < std::max<size_t>(blocks, 1); ++i) {
    auto block = std::make_unique<Block>();
    block->Bytes.resize(blockSize);
    free_.push_back(std::move(block));
  }
  worker_ = std::thread([this] { Work(); });
}

ReadAheadSource::~ReadAheadSource() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  freed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void ReadAheadSource::Work() {
  for (;;) {
    std::unique_ptr<Block> block;
    {
      std::unique_lock lock(mutex_);
      freed_.wait(lock, [this] { return stop_ || !free_.empty(); });
      if (stop_) return;
      block = std::move(free_.back());
      free_.pop_back();
    }
    size_t n = 0;
    bool marked = false;
    std::exception_ptr error;
    try {
      n = std::min(source_(block->Bytes.data(), block->Bytes.size()), block->Bytes.size());
      marked = mark_ && mark_();
    } catch (...) {
      error = std::current_exception();
      // The read that refuses may also be the one that found the damage.
      marked = mark_ && mark_();
    }
    {
      std::lock_guard lock(mutex_);
      if (error || n == 0) {
        error_ = error;
        endMarked_ = marked;
        ended_ = true;
      } else {
        block->Size = n;
        block->Marked = marked;
        ready_.push_back(std::move(block));
      }
    }
    filled_.notify_one();
    if (error || n == 0) return;
  }
}

void ReadAheadSource::Finish() {
  if (finished_) return;
  finished_ = true;
  if (worker_.joinable()) worker_.join();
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
    std::unique_lock lock(mutex_);
    if (current_) {
      free_.push_back(std::move(current_));
      freed_.notify_one();
    }
    // With bytes given already, a read waits for no more.
    if (given > 0 && ready_.empty()) break;
    filled_.wait(lock, [this] { return !ready_.empty() || ended_; });
    if (ready_.empty()) {
      marked_ = marked_ || endMarked_;
      const std::exception_ptr error = error_;
      lock.unlock();
      Finish();
      if (error) std::rethrow_exception(error);
      return 0;
    }
    current_ = std::move(ready_.front());
    ready_.pop_front();
    marked_ = marked_ || current_->Marked;
    at_ = 0;
  }
  return given;
}

ZipEntrySource::ZipEntrySource(std::unique_ptr<ZipEntryReader> entry, uint64_t readAheadFrom)
    : entry_(std::move(entry)) {
  if (entry_->DeclaredSize() >= readAheadFrom) {
    ZipEntryReader* reader = entry_.get();
    // The damage is written once, on the worker, before the block it came with is handed on.
    try {
      ahead_ = std::make_unique<ReadAheadSource>(
          [reader](uint8_t* buffer, size_t count) { return reader->Read(buffer, count); },
          [reader] { return !reader->Damage().empty(); });
    } catch (const std::system_error&) {
      // No thread to be had: the entry inflates on the reading thread as it is read.
    }
  }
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
