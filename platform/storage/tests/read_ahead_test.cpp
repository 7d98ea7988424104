// A source read ahead on a worker: its bytes in order whatever the sizes asked and given, its
// failure where it came, the mark as of the bytes taken, and a reader leaving early.
#include "platform/storage/read_ahead.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>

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

}  // namespace
}  // namespace qv::platform::storage
