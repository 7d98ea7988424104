// The processor count from the affinity mask.
#include "platform/threading/processor_count.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <thread>

namespace qv::platform::threading {

int AvailableProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) == 0) return std::max(1, CPU_COUNT(&set));
  // A machine with more processors than the fixed set holds needs a set of its size.
  bool tooSmall = errno == EINVAL;
  for (int size = 2 * CPU_SETSIZE; tooSmall && size <= (1 << 16); size *= 2) {
    cpu_set_t* wide = CPU_ALLOC(size);
    if (!wide) break;
    const size_t bytes = CPU_ALLOC_SIZE(size);
    CPU_ZERO_S(bytes, wide);
    const bool read = sched_getaffinity(0, bytes, wide) == 0;
    tooSmall = !read && errno == EINVAL;
    const int count = read ? CPU_COUNT_S(bytes, wide) : 0;
    CPU_FREE(wide);
    if (read) return std::max(1, count);
  }
  return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace qv::platform::threading
