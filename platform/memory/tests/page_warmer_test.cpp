// The page warmer: it faults in the pages ahead of a frontier that another thread moves up,
// no further than asked, changes no byte, and stops at once when destroyed.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/memory/allocator.h"

namespace qv::platform::memory {
namespace {

using namespace std::chrono_literals;

constexpr uintptr_t kStep = uintptr_t{2} << 20;

// An anonymous range of `steps` 2 MiB pieces, its start aligned to one, never touched.
struct Range {
  explicit Range(size_t steps) : Size(steps * kStep) {
    mapped_ =
        mmap(nullptr, Size + kStep, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped_ == MAP_FAILED) mapped_ = nullptr;
    Begin = (reinterpret_cast<uintptr_t>(mapped_) + kStep - 1) & ~(kStep - 1);
  }
  ~Range() {
    if (mapped_) munmap(mapped_, Size + kStep);
  }
  // The 4 KiB pages of piece `step` present in memory.
  size_t PresentPages(size_t step) const {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> present(kStep / page);
    if (mincore(reinterpret_cast<void*>(Begin + step * kStep), kStep, present.data()) != 0)
      return 0;
    size_t count = 0;
    for (unsigned char p : present) count += p & 1;
    return count;
  }
  bool Whole(size_t step) const {
    return PresentPages(step) * static_cast<size_t>(sysconf(_SC_PAGESIZE)) == kStep;
  }
  size_t Size;
  uintptr_t Begin = 0;

 private:
  void* mapped_ = nullptr;
};

template <typename Pred>
bool Within(std::chrono::milliseconds limit, Pred done) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

// Whether this system faults pages in on request.
bool CanFaultIn() {
#ifdef MADV_POPULATE_WRITE
  Range probe(1);
  return probe.Begin != 0 &&
         madvise(reinterpret_cast<void*>(probe.Begin), 4096, MADV_POPULATE_WRITE) == 0;
#else
  return false;  // headers older than the request: the warmer does nothing either
#endif
}

TEST(PageWarmer, FaultsInThePagesAheadOfTheFrontierAsItMovesAndNoFurther) {
  if (!CanFaultIn()) GTEST_SKIP() << "the system does not fault pages in on request";
  Range range(8);
  ASSERT_NE(range.Begin, 0u);
  // Written before the warmer comes: faulting in must leave the bytes as they are.
  char* const ahead = reinterpret_cast<char*>(range.Begin + 2 * kStep + 100);
  std::memcpy(ahead, "kept", 4);
  std::atomic<uintptr_t> frontier{range.Begin + 10};
  {
    PageWarmer warmer(
        range.Begin, range.Begin + range.Size, [&] { return frontier.load(); }, 2 * kStep);
    // The piece holding the frontier is the user's; the two after it are made ready.
    ASSERT_TRUE(Within(10s, [&] { return warmer.Warmed() >= 2 * kStep; }));
    EXPECT_TRUE(range.Whole(1));
    EXPECT_TRUE(range.Whole(2));
    EXPECT_EQ(range.PresentPages(0), 0u);
    EXPECT_EQ(range.PresentPages(3), 0u);
    EXPECT_EQ(std::memcmp(ahead, "kept", 4), 0);
    // The user moves on, past the end too: the warmer follows, within the range.
    frontier = range.Begin + 4 * kStep + 5;
    ASSERT_TRUE(Within(10s, [&] { return warmer.Warmed() >= 4 * kStep; }));
    EXPECT_TRUE(range.Whole(5));
    EXPECT_TRUE(range.Whole(6));
    EXPECT_EQ(range.PresentPages(4), 0u);  // used, as the frontier says, not the warmer's
    EXPECT_EQ(range.PresentPages(7), 0u);
    frontier = range.Begin + 5 * kStep + 1;
    ASSERT_TRUE(Within(10s, [&] { return warmer.Warmed() >= 5 * kStep; }));
    EXPECT_TRUE(range.Whole(7));
    frontier = range.Begin + 64 * kStep;  // all used: nothing more to make ready
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(warmer.Warmed(), 5 * kStep);
  }
  EXPECT_EQ(std::memcmp(ahead, "kept", 4), 0);
}

TEST(PageWarmer, ARangeThatCannotBeFaultedInEndsItQuietly) {
  Range range(4);
  ASSERT_NE(range.Begin, 0u);
  ASSERT_EQ(mprotect(reinterpret_cast<void*>(range.Begin), range.Size, PROT_NONE), 0);
  const auto start = std::chrono::steady_clock::now();
  {
    PageWarmer warmer(
        range.Begin, range.Begin + range.Size, [&] { return range.Begin; }, 2 * kStep);
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(warmer.Warmed(), 0u);
  }
  EXPECT_EQ(range.PresentPages(1), 0u);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

// Warmers made and stopped while other threads move the frontier: each stops at once (the
// bound leaves room for a loaded machine; a warmer that does not stop never returns).
TEST(PageWarmer, StopsAtOnceWhileTheFrontierMoves) {
  Range range(16);
  ASSERT_NE(range.Begin, 0u);
  for (int round = 0; round < 20; ++round) {
    std::atomic<uintptr_t> frontier{range.Begin};
    std::atomic<bool> done{false};
    std::thread user([&] {
      for (uintptr_t at = range.Begin; !done && at < range.Begin + range.Size; at += 4096) {
        *reinterpret_cast<volatile char*>(at) = 1;  // the user's own writes, as it goes
        frontier = at;
      }
    });
    auto warmer = std::make_unique<PageWarmer>(
        range.Begin, range.Begin + range.Size, [&] { return frontier.load(); }, kStep);
    std::this_thread::sleep_for(std::chrono::microseconds(200 * (round % 5)));
    const auto stopping = std::chrono::steady_clock::now();
    warmer.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - stopping, 5s);
    done = true;
    user.join();
    madvise(reinterpret_cast<void*>(range.Begin), range.Size, MADV_DONTNEED);
  }
}

}  // namespace
}  // namespace qv::platform::memory
