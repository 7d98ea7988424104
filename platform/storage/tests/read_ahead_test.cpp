// A source read ahead on a worker: its bytes in order whatever the sizes asked and given, its
// failure where it came, the mark as of the bytes taken, and a reader leaving early.
#include "platform/storage/read_ahead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

namespace qv::platform::storage {
namespace {

// Byte i of the source is i * 31 mod 251; it gives at most `most` bytes a call (varying), and
// throws at `failAt` when that is before `size`.
struct CountingSource {
  size_t size = 0, most = 1, failAt = SIZE_MAX;
  size_t at = 0, calls = 0;
  size_t operator()(uint8_t* buffer, size_t count) {
    if (at >= failAt) throw std::runtime_error("source failed at " + std::to_string(at));
    const size_t n = std::min({count, size - at, failAt - at, 1 + (calls++ * 7919) % most});
    for (size_t i = 0; i < n; ++i) buffer[i] = static_cast<uint8_t>((at + i) * 31 % 251);
    at += n;
    return n;
  }
};

TEST(ReadAhead, GivesTheSourcesBytesAndFailureInOrder) {
  const struct {
    size_t size, most, failAt, block, blocks, piece;
  } cases[] = {
      {0, 1, SIZE_MAX, 16, 1, 5},                // empty
      {100000, 1, SIZE_MAX, 16, 1, 7},           // one byte a call, one block
      {300001, 5000, SIZE_MAX, 4096, 4, 65536},  // pieces larger than blocks
      {300001, 70000, SIZE_MAX, 65536, 3, 1000},
      {1, 1, SIZE_MAX, 1, 1, 1},
      {200000, 3000, 123457, 4096, 4, 5000},  // fails in the middle
      {200000, 3000, 0, 4096, 4, 5000},       // fails at once
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("size " + std::to_string(c.size) + ", failing at " + std::to_string(c.failAt) +
                 ", pieces of " + std::to_string(c.piece));
    CountingSource source{c.size, c.most, c.failAt};
    ReadAheadSource ahead([&source](uint8_t* b, size_t n) { return source(b, n); }, {}, c.block,
                          c.blocks);
    std::vector<uint8_t> got, buffer(c.piece);
    std::string error;
    try {
      for (size_t n; (n = ahead.Read(buffer.data(), buffer.size())) > 0;)
        got.insert(got.end(), buffer.begin(), buffer.begin() + n);
    } catch (const std::runtime_error& e) {
      error = e.what();
    }
    const size_t expected = std::min(c.size, c.failAt);
    ASSERT_EQ(got.size(), expected);
    for (size_t i = 0; i < got.size(); ++i)
      ASSERT_EQ(got[i], static_cast<uint8_t>(i * 31 % 251)) << i;
    if (c.failAt < c.size) {
      EXPECT_EQ(error, "source failed at " + std::to_string(c.failAt));
      // And again on every later read.
      EXPECT_THROW(ahead.Read(buffer.data(), 1), std::runtime_error);
    } else {
      EXPECT_EQ(error, "");
      EXPECT_EQ(ahead.Read(buffer.data(), buffer.size()), 0u);
    }
  }
}

// The mark comes with the block the source gave as it turned; the worker's being further on
// does not show it sooner.
TEST(ReadAhead, TheMarkShowsWithTheBytesItCameWith) {
  CountingSource source{1 << 20, 1000};
  constexpr size_t markFrom = 50000;
  ReadAheadSource ahead([&source](uint8_t* b, size_t n) { return source(b, n); },
                        [&source] { return source.at > markFrom; }, 1000, 64);
  std::vector<uint8_t> buffer(1000);
  size_t read = 0;
  while (read < markFrom - 1000) {
    read += ahead.Read(buffer.data(), std::min<size_t>(buffer.size(), markFrom - 1000 - read));
    EXPECT_FALSE(ahead.Marked()) << read;
  }
  while (read <= markFrom) read += ahead.Read(buffer.data(), buffer.size());
  EXPECT_TRUE(ahead.Marked());
}

// A reader that stops early ends the worker, which may be waiting for room or in the source.
TEST(ReadAhead, AReaderLeavingEarlyEndsTheWorker) {
  for (const size_t taken : {size_t{0}, size_t{1}, size_t{100000}}) {
    std::atomic<size_t> calls = 0;
    {
      ReadAheadSource ahead(
          [&calls](uint8_t* buffer, size_t count) {
            ++calls;
            std::fill(buffer, buffer + count, uint8_t{7});
            return count;
          },
          {}, 4096, 2);
      std::vector<uint8_t> buffer(taken);
      size_t got = 0;
      while (got < taken) got += ahead.Read(buffer.data() + got, taken - got);
    }
    EXPECT_LE(calls.load(), taken / 4096 + 4);
  }
}

// Batches of numbers: the producer hands `count` numbers, `perBatch` a batch, waiting after
// each multiple of `waitEvery`, and throws after `failAfter` of them.
struct NumberBatch {
  std::vector<int> Numbers;
  void Clear() { Numbers.clear(); }
};

TEST(ReadAheadBatches, GiveTheBatchesAndFailureInOrder) {
  const struct {
    int count, perBatch, waitEvery, failAfter;
    size_t ahead;
  } cases[] = {
      {0, 1, 0, -1, 1},     {1, 1, 0, -1, 1},      {10000, 7, 0, -1, 4}, {10000, 1, 0, -1, 1},
      {5000, 3, 10, -1, 2}, {5000, 4, 0, 2001, 3}, {5000, 4, 7, 0, 3},   {5000, 1, 1, 4999, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.count << " " << c.perBatch << " " << c.waitEvery << " " << c.failAfter);
    // While the producer waits after a batch, the reader alone touches `shared`.
    int shared = 0;
    ReadAheadBatches<NumberBatch> ahead(
        [&](ReadAheadBatches<NumberBatch>::Sink& sink) {
          for (int i = 0; i < c.count; ++i) {
            if (i == c.failAfter) throw std::runtime_error("failed at " + std::to_string(i));
            sink.Current().Numbers.push_back(i);
            if (c.waitEvery > 0 && i % c.waitEvery == 0) {
              shared = i;
              sink.HandAndWait();
              EXPECT_EQ(shared, -i);
            } else if (sink.Current().Numbers.size() == static_cast<size_t>(c.perBatch)) {
              sink.Hand();
            }
          }
        },
        c.ahead);
    int next = 0;
    std::string error;
    try {
      while (NumberBatch* batch = ahead.Next()) {
        for (int n : batch->Numbers) EXPECT_EQ(n, next++);
        if (c.waitEvery > 0 && !batch->Numbers.empty() &&
            batch->Numbers.back() % c.waitEvery == 0) {
          EXPECT_EQ(shared, batch->Numbers.back());
          shared = -shared;
        }
      }
    } catch (const std::runtime_error& e) {
      error = e.what();
    }
    const bool fails = c.failAfter >= 0 && c.failAfter < c.count;
    EXPECT_EQ(next, fails ? c.failAfter : c.count);
    EXPECT_EQ(error, fails ? "failed at " + std::to_string(c.failAfter) : "");
    // Once it has ended, every later call says so again.
    if (fails)
      EXPECT_THROW(ahead.Next(), std::runtime_error);
    else
      EXPECT_EQ(ahead.Next(), nullptr);
  }
}

TEST(ReadAheadBatches, AReaderLeavingEarlyEndsTheProducer) {
  // The producer is stopped at its next hand-over, waiting for room or for its batch.
  for (const bool wait : {false, true}) {
    for (const int taken : {0, 1, 5}) {
      std::atomic<int> handed{0};
      std::atomic<bool> ended{false};
      {
        ReadAheadBatches<NumberBatch> ahead(
            [&](ReadAheadBatches<NumberBatch>::Sink& sink) {
              struct Ending {
                std::atomic<bool>& ended;
                ~Ending() { ended = true; }
              } ending{ended};
              for (int i = 0;; ++i) {
                sink.Current().Numbers.push_back(i);
                ++handed;
                if (wait)
                  sink.HandAndWait();
                else
                  sink.Hand();
              }
            },
            2);
        for (int i = 0; i < taken; ++i) ASSERT_NE(ahead.Next(), nullptr);
      }
      EXPECT_TRUE(ended);
      // Never more than the batches ahead, the one being filled and those taken.
      EXPECT_LE(handed.load(), wait ? taken + 1 : taken + 3);
    }
  }
}

}  // namespace
}  // namespace qv::platform::storage
