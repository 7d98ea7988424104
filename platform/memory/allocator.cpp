#include "platform/memory/allocator.h"

#include <malloc.h>
#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>

// The thread-caching allocator's C interface (its runtime library ships no header). Only
// the programs' executables link the allocator, so the names are weak: null in a program
// that runs on the C library's allocator.
extern "C" {
void MallocExtension_ReleaseFreeMemory(void) __attribute__((weak));
int MallocExtension_GetNumericProperty(const char* property, size_t* value) __attribute__((weak));
}

namespace qv::platform::memory {

namespace {
std::atomic<bool> largeHeapPrepared{false};
}  // namespace

void ReleaseFreeMemory() {
  if (MallocExtension_ReleaseFreeMemory != nullptr)
    MallocExtension_ReleaseFreeMemory();
  else
    malloc_trim(0);
}

void PrepareLargeHeap() {
#ifdef MADV_HUGEPAGE
  if (MallocExtension_ReleaseFreeMemory == nullptr) return;
  static std::once_flag once;
  std::call_once(once, [] {
    // Taken from the allocator and given back at once: the allocator hands the space out
    // again to the allocations that follow, and the advice stays on the pages.
    constexpr size_t kBytes = size_t{256} << 20;
    constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
    void* space = std::malloc(kBytes);
    if (!space) return;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(space) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(space) + kBytes) & ~(kHugePage - 1);
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    std::free(space);
    largeHeapPrepared.store(true, std::memory_order_release);
  });
#endif
}

bool LargeHeapPrepared() {
  return largeHeapPrepared.load(std::memory_order_acquire);
}

size_t AllocatedBytes() {
  size_t bytes = 0;
  if (MallocExtension_GetNumericProperty != nullptr &&
      MallocExtension_GetNumericProperty("generic.current_allocated_bytes", &bytes) != 0)
    return bytes;
  return mallinfo2().uordblks;
}

}  // namespace qv::platform::memory
