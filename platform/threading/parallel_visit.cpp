// The multithreaded list visit over a task group of the dispatcher's workers.
#include "platform/threading/parallel_visit.h"

#include <algorithm>
#include <atomic>

#include "platform/threading/processor_count.h"
#include "platform/threading/task_group.h"

namespace qv::platform::threading {

namespace {
std::atomic<bool> gParallelVisitAllowed{true};
// Below this many items per share the hand-over costs more than it saves.
constexpr size_t kMinItemsPerShare = 64;
}  // namespace

void SetMultithreadingAllowed(bool allowed) {
  gParallelVisitAllowed = allowed;
}

bool MultithreadingAllowed() {
  return gParallelVisitAllowed;
}

void ParallelVisit(size_t count, const std::function<void(size_t)>& visit, bool reverse) {
  if (count == 0) return;
  size_t shares = std::clamp<size_t>(size_t(AvailableProcessorCount()), 1, 8);
  shares = std::min(shares, std::max<size_t>(1, count / kMinItemsPerShare));
  if (count < 2 || shares < 2 || !gParallelVisitAllowed) {
    if (reverse) {
      for (size_t i = count; i-- > 0;) visit(i);
    } else {
      for (size_t i = 0; i < count; ++i) visit(i);
    }
    return;
  }
  // Contiguous shares; a share stops early once any visit has failed.
  std::atomic<bool> failed{false};
  TaskGroup group;
  const size_t size = (count + shares - 1) / shares;
  for (size_t from = 0; from < count; from += size) {
    const size_t to = std::min(count, from + size);
    group.Add([&, from, to] {
      try {
        for (size_t i = from; i < to && !failed.load(std::memory_order_relaxed); ++i)
          visit(reverse ? count - 1 - i : i);
      } catch (...) {
        failed = true;
        throw;
      }
    });
  }
  group.Run();
  group.Wait();
}

}  // namespace qv::platform::threading
