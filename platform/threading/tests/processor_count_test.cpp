#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "platform/threading/processor_count.h"
#include "platform/threading/task_dispatcher.h"

namespace qv::platform::threading {
namespace {

// The processors of the calling thread's mask, lowest first.
std::vector<int> ProcessorsOfMask() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> cpus;
  if (sched_getaffinity(0, sizeof(set), &set) != 0) return cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
  return cpus;
}

// Pools are sized by the processors the process may run on: a thread narrowed to fewer
// processors than the machine has (as taskset or a container does) counts only those, and a
// default dispatcher started there keeps its clamp of 2..8 over that count.
TEST(ProcessorCount, FollowsTheAffinityMaskAndSizesTheDispatcher) {
  const std::vector<int> cpus = ProcessorsOfMask();
  ASSERT_FALSE(cpus.empty());
  EXPECT_EQ(AvailableProcessorCount(), static_cast<int>(cpus.size()));
  // Affinity is per thread and new threads inherit it: narrow a thread of the test's own.
  for (size_t wanted : {size_t(1), size_t(2), size_t(3), cpus.size()}) {
    if (wanted > cpus.size()) continue;
    std::thread narrowed([&] {
      cpu_set_t set;
      CPU_ZERO(&set);
      for (size_t i = 0; i < wanted; ++i) CPU_SET(cpus[i], &set);
      ASSERT_EQ(sched_setaffinity(0, sizeof(set), &set), 0);
      EXPECT_EQ(AvailableProcessorCount(), static_cast<int>(wanted));
      const TaskDispatcher dispatcher;
      EXPECT_EQ(dispatcher.ThreadCount(), std::clamp(static_cast<int>(wanted), 2, 8)) << wanted;
    });
    narrowed.join();
  }
}

}  // namespace
}  // namespace qv::platform::threading
