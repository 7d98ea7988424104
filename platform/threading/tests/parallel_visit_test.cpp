/*
 * Checks that ParallelVisit reaches each index once, passes on a visit's exception and keeps
 * reverse order on one thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "platform/threading/parallel_visit.h"

namespace qv::platform::threading {
namespace {

TEST(ParallelVisit, VisitsEveryIndexOnceAndRethrows) {
  // 63 items make one share and stay on the calling thread; 10000 allow up to 8 shares, given the
  // processors.
  for (size_t count : {size_t(0), size_t(1), size_t(63), size_t(10000)}) {
    std::vector<std::atomic<int>> seen(count);
    ParallelVisit(count, [&](size_t i) { seen[i]++; });
    for (size_t i = 0; i < count; ++i) ASSERT_EQ(seen[i].load(), 1) << count << " " << i;
  }
  EXPECT_THROW(ParallelVisit(5000,
                             [](size_t i) {
                               // With 8 shares of 625, this index falls in the second share, 625
                               // to 1249.
                               if (i == 1234) throw std::runtime_error("visit failed");
                             }),
               std::runtime_error);
  // Without multithreading the items come in order, or last to first.
  SetMultithreadingAllowed(false);
  std::vector<size_t> order;
  ParallelVisit(
      4, [&](size_t i) { order.push_back(i); }, true);
  EXPECT_EQ(order, (std::vector<size_t>{3, 2, 1, 0}));
  SetMultithreadingAllowed(true);
}

}  // namespace
}  // namespace qv::platform::threading
