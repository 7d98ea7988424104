// Work done on a worker thread a few batches ahead of its reader, so that making it (inflating
// a large part, parsing its XML, say) runs beside its use: batches of records, or the bytes of
// a pull source.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "core/strings.h"
#include "platform/threading/parallel_visit.h"

namespace qv::platform::storage {

// Work read on a worker thread a few batches ahead of its reader: the worker fills batches
// (parsed records, say) and hands them over in order through a bounded queue; the reader
// takes them one at a time. `Batch` is default-constructible and has Clear(), which readies
// a used batch for filling again.
template <class Batch>
class ReadAheadBatches {
 public:
  class Sink;
  // Runs on the worker: fills sink.Current(), handing each full batch on with Hand. What it
  // throws reaches the reader after the batches handed before it (and the one it was filling).
  using Producer = std::function<void(Sink& sink)>;

  class Sink {
   public:
    Batch& Current() { return *current_; }
    // Hands the current batch over and starts an empty one, waiting while `batches` are
    // waiting for the reader.
    void Hand() { owner_.Hand(false); }
    // The same, then waits until the reader asks for the batch after it: the reader may use
    // what the worker works on (its parser, say) while it deals with the batch.
    void HandAndWait() { owner_.Hand(true); }

   private:
    friend class ReadAheadBatches;
    explicit Sink(ReadAheadBatches& owner) : owner_(owner) {}
    ReadAheadBatches& owner_;
    std::unique_ptr<Batch> current_;
  };

  // The worker starts at once.
  explicit ReadAheadBatches(Producer producer, size_t batches = 4)
      : producer_(std::move(producer)), sink_(*this) {
    for (size_t i = 0; i < std::max<size_t>(batches, 1) + 1; ++i)
      free_.push_back(std::make_unique<Batch>());
    sink_.current_ = std::move(free_.back());
    free_.pop_back();
    worker_ = std::thread([this] { Work(); });
  }
  // Stops the worker (at its next hand-over) and waits for it.
  ~ReadAheadBatches() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    freed_.notify_all();
    if (worker_.joinable()) worker_.join();
  }
  ReadAheadBatches(const ReadAheadBatches&) = delete;
  ReadAheadBatches& operator=(const ReadAheadBatches&) = delete;

  // The next batch, valid until the next call; null once the producer has returned, when the
  // worker has ended (so all it touched may be used). What the producer threw is thrown in
  // its place, and again by later calls.
  Batch* Next() {
    std::unique_lock lock(mutex_);
    if (current_) {
      current_->Clear();
      free_.push_back(std::move(current_));
      ++returned_;
      freed_.notify_all();
    }
    filled_.wait(lock, [this] { return !ready_.empty() || ended_; });
    if (ready_.empty()) {
      const std::exception_ptr error = error_;
      lock.unlock();
      if (worker_.joinable()) worker_.join();
      if (error) std::rethrow_exception(error);
      return nullptr;
    }
    current_ = std::move(ready_.front());
    ready_.pop_front();
    return current_.get();
  }

 private:
  // Thrown on the worker when the reader has gone, to end the producer.
  struct Stopped {};

  void Hand(bool wait) {
    std::unique_lock lock(mutex_);
    if (stop_) throw Stopped();
    ready_.push_back(std::move(sink_.current_));
    const uint64_t handed = ++handed_;
    filled_.notify_one();
    freed_.wait(lock, [&] { return stop_ || (!free_.empty() && (!wait || returned_ >= handed)); });
    if (stop_) throw Stopped();
    sink_.current_ = std::move(free_.back());
    free_.pop_back();
  }

  void Work() {
    std::exception_ptr error;
    try {
      producer_(sink_);
    } catch (const Stopped&) {
      return;
    } catch (...) {
      error = std::current_exception();
    }
    {
      std::lock_guard lock(mutex_);
      ready_.push_back(std::move(sink_.current_));
      error_ = error;
      ended_ = true;
    }
    filled_.notify_one();
  }

  Producer producer_;
  std::mutex mutex_;
  std::condition_variable filled_, freed_;
  std::deque<std::unique_ptr<Batch>> ready_;
  std::vector<std::unique_ptr<Batch>> free_;
  uint64_t handed_ = 0;    // batches handed over by the worker
  uint64_t returned_ = 0;  // batches the reader is done with
  bool stop_ = false;
  bool ended_ = false;
  std::exception_ptr error_;
  Sink sink_;  // the worker's side
  std::unique_ptr<Batch> current_;
  std::thread worker_;
};

// Starts `ahead`, a read-ahead worker made from `args`, when the work is `large` enough to
// pay for a thread, threads are allowed and one is to be had. Otherwise `ahead` stays empty
// and the caller does the work on its own thread. Whether it started.
template <class Ahead, class... Args>
bool StartReadAhead(std::optional<Ahead>& ahead, bool large, Args&&... args) {
  if (!large || !threading::MultithreadingAllowed()) return false;
  try {
    ahead.emplace(std::forward<Args>(args)...);
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

// A pull source read on the worker of a ReadAheadBatches, its batches blocks of its bytes.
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
  // The worker starts at once and calls `source` for up to `blocks` blocks (at least two) of
  // `blockSize` bytes before the reader takes them.
  explicit ReadAheadSource(Source source, Mark mark = {}, size_t blockSize = kBlockSize,
                           size_t blocks = kBlocks);
  // Stops the worker (after the block it is on) and waits for it.
  ~ReadAheadSource() = default;
  ReadAheadSource(const ReadAheadSource&) = delete;
  ReadAheadSource& operator=(const ReadAheadSource&) = delete;

  // The source's bytes in order, up to `count` of them, 0 at the end; a read that has bytes to
  // give waits for no further block. What the source threw is thrown once the bytes before it
  // are read, and by every later read. Once a read has returned 0 or thrown, the worker has
  // ended: what the source touched may be looked at.
  size_t Read(uint8_t* buffer, size_t count);
  // Whether the mark held after the source gave any of the bytes read so far (or its end,
  // once read).
  bool Marked() const { return marked_; }

 private:
  struct Block {
    std::vector<uint8_t> Bytes;
    size_t Size = 0;
    bool Marked = false;  // the mark held after the source gave these bytes (or its end)
    void Clear() {
      Size = 0;
      Marked = false;
    }
  };
  using Blocks = ReadAheadBatches<Block>;
  // On the worker: the source's bytes a block at a time, the end or the failure in the last.
  void Fill(Blocks::Sink& sink, size_t blockSize);

  Source source_;
  Mark mark_;
  // The reader's side.
  Block* current_ = nullptr;
  size_t at_ = 0;
  bool marked_ = false;
  Blocks blocks_;  // last: the worker ends before what it reads
};

class ZipEntryReader;

// A ZIP entry read as it inflates, a large one inflated on a worker a few blocks ahead.
class ZipEntrySource {
 public:
  // From this declared size on, a thread pays for itself (when threads are allowed).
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
  std::optional<ReadAheadSource> ahead_;  // ends before the entry it reads
};

}  // namespace qv::platform::storage
