#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <thread>
#include <vector>

#include "platform/threading/processor_count.h"
#include "platform/threading/task_dispatcher.h"

namespace qv::platform::threading {
namespace {

// A processor set of `size` processors: the fixed cpu_set_t holds only 1,024.
struct ProcessorSet {
  explicit ProcessorSet(int size)
      : Size(size), Bytes(CPU_ALLOC_SIZE(size)), Set(CPU_ALLOC(size), &FreeProcessorSet) {
    if (Set) CPU_ZERO_S(Bytes, Set.get());
  }
  static void FreeProcessorSet(cpu_set_t* set) { CPU_FREE(set); }
  int Size;
  size_t Bytes;
  std::unique_ptr<cpu_set_t, void (*)(cpu_set_t*)> Set;
};

// The processors of the calling thread's mask, lowest first, read into a set as large as the
// machine needs (its size in `setSize`); empty when the mask cannot be read.
std::vector<int> ProcessorsOfMask(int& setSize) {
  std::vector<int> cpus;
  for (int size = CPU_SETSIZE; size <= (1 << 16); size *= 2) {
    ProcessorSet set(size);
    if (!set.Set) break;
    if (sched_getaffinity(0, set.Bytes, set.Set.get()) != 0) {
      if (errno == EINVAL) continue;
      break;
    }
    for (int cpu = 0; cpu < size; ++cpu)
      if (CPU_ISSET_S(cpu, set.Bytes, set.Set.get())) cpus.push_back(cpu);
    setSize = size;
    break;
  }
  return cpus;
}

// Pools are sized by the processors the process may run on: a thread narrowed to fewer
// processors than the machine has (as taskset or a container does) counts only those, and a
// default dispatcher started there keeps its clamp of 2..8 over that count.
TEST(ProcessorCount, FollowsTheAffinityMaskAndSizesTheDispatcher) {
  int setSize = 0;
  const std::vector<int> cpus = ProcessorsOfMask(setSize);
  ASSERT_FALSE(cpus.empty());
  EXPECT_EQ(AvailableProcessorCount(), static_cast<int>(cpus.size()));
  // Affinity is per thread and new threads inherit it: narrow a thread of the test's own.
  for (size_t wanted : {size_t(1), size_t(2), size_t(3), cpus.size()}) {
    if (wanted > cpus.size()) continue;
    std::thread narrowed([&] {
      ProcessorSet set(setSize);
      ASSERT_TRUE(set.Set);
      for (size_t i = 0; i < wanted; ++i) CPU_SET_S(cpus[i], set.Bytes, set.Set.get());
      ASSERT_EQ(sched_setaffinity(0, set.Bytes, set.Set.get()), 0);
      EXPECT_EQ(AvailableProcessorCount(), static_cast<int>(wanted));
      const TaskDispatcher dispatcher;
      EXPECT_EQ(dispatcher.ThreadCount(), std::clamp(static_cast<int>(wanted), 2, 8)) << wanted;
    });
    narrowed.join();
  }
}

}  // namespace
}  // namespace qv::platform::threading
