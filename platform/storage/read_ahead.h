// A pull source read on a worker thread a few blocks ahead of its reader, so that making the
// bytes (inflating a large part, say) runs beside their use.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/strings.h"

namespace qv::platform::storage {

class ReadAheadSource {
 public:
  // Fills up to `count` bytes of `buffer` and returns how many, 0 at the end.
  using Source = std::function<size_t(uint8_t* buffer, size_t count)>;
  static constexpr size_t kBlockSize = 128 * 1024;
  static constexpr size_t kBlocks = 4;
  // Asked on the worker after each read of the source, for a state of the source (damage
  // found, say) that the reader should see as of the bytes it has taken, not as far as the
  // worker has read.
  using Mark = std::function<bool()>;
  // The worker starts at once and calls `source` for up to `blocks` blocks of `blockSize`
  // bytes before the reader takes them.
  explicit ReadAheadSource(Source source, Mark mark = {}, size_t blockSize = kBlockSize,
                           size_t blocks = kBlocks);
  // Stops the worker (after the block it is on) and waits for it.
  ~ReadAheadSource();
  ReadAheadSource(const ReadAheadSource&) = delete;
  ReadAheadSource& operator=(const ReadAheadSource&) = delete;

  // The source's bytes in order, up to `count` of them; 0 at the end. What the source threw
  // is thrown once the bytes before it are read, and by every later read. Once a read has
  // returned 0 or thrown, the worker has ended: what the source touched may be looked at.
  size_t Read(uint8_t* buffer, size_t count);
  // Whether the mark held after the source gave any of the bytes read so far (or its end,
  // once read).
  bool Marked() const { return marked_; }

 private:
  struct Block {
    std::vector<uint8_t> Bytes;
    size_t Size = 0;
    bool Marked = false;
  };
  void Work();
  // The worker ended: joined, so that all it did is seen by the reader.
  void Finish();

  Source source_;
  Mark mark_;
  std::mutex mutex_;
  std::condition_variable filled_, freed_;
  std::deque<std::unique_ptr<Block>> ready_;  // filled, in the source's order
  std::vector<std::unique_ptr<Block>> free_;
  bool stop_ = false;
  bool ended_ = false;  // no block comes after those ready
  std::exception_ptr error_;
  bool endMarked_ = false;
  // The reader's side.
  std::unique_ptr<Block> current_;
  size_t at_ = 0;
  bool marked_ = false;
  bool finished_ = false;
  std::thread worker_;
};

class ZipEntryReader;

// A ZIP entry read as it inflates, a large one inflated on a worker a few blocks ahead.
class ZipEntrySource {
 public:
  // From this declared size on, a thread pays for itself.
  static constexpr uint64_t kReadAheadFrom = 1 << 20;
  explicit ZipEntrySource(std::unique_ptr<ZipEntryReader> entry,
                          uint64_t readAheadFrom = kReadAheadFrom);
  ~ZipEntrySource();
  ZipEntrySource(const ZipEntrySource&) = delete;
  ZipEntrySource& operator=(const ZipEntrySource&) = delete;

  // As ZipEntryReader::Read.
  size_t Read(uint8_t* buffer, size_t count);
  uint64_t DeclaredSize() const;
  // Reads what is left: a checksum is known at the entry's end.
  void ReadToEnd();
  // What was wrong with the entry (see ZipEntryReader::Damage), as found in the bytes read so
  // far, however far the worker has gone; empty while nothing was found.
  core::String Damage() const;

 private:
  std::unique_ptr<ZipEntryReader> entry_;
  std::unique_ptr<ReadAheadSource> ahead_;  // ends before the entry it reads
};

}  // namespace qv::platform::storage
