#include "platform/memory/allocator.h"

#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <system_error>

// The thread-caching allocator's C interface (its runtime library ships no header). Only
// the programs' executables link the allocator, so the names are weak: null in a program
// that runs on the C library's allocator.
extern "C" {
void MallocExtension_ReleaseFreeMemory(void) __attribute__((weak));
int MallocExtension_GetNumericProperty(const char* property, size_t* value) __attribute__((weak));
}

namespace qv::platform::memory {

namespace {

constexpr uintptr_t kHugePage = uintptr_t{2} << 20;

std::atomic<bool> largeHeapPrepared{false};
// The space PrepareLargeHeap readied and the bytes the allocator's pages in use held as it
// gave the space back; set once, before largeHeapPrepared.
uintptr_t spaceBegin = 0;
uintptr_t spaceEnd = 0;
size_t usedAtPrepare = 0;

// The bytes of the allocator's pages that are handed out (to objects or its caches): those
// it holds from the system less the free ones (two counters read under its page lock, where
// the heap's total would walk every cache).
size_t PagesInUse() {
  size_t held = 0, free = 0;
  if (MallocExtension_GetNumericProperty == nullptr ||
      MallocExtension_GetNumericProperty("tcmalloc.pageheap_committed_bytes", &held) == 0 ||
      MallocExtension_GetNumericProperty("tcmalloc.pageheap_free_bytes", &free) == 0)
    return 0;
  return held - std::min(held, free);
}

}  // namespace

void ReleaseFreeMemory() {
  if (MallocExtension_ReleaseFreeMemory != nullptr)
    MallocExtension_ReleaseFreeMemory();
  else
    malloc_trim(0);
}

bool PrepareLargeHeap() {
  bool readied = false;
#ifdef MADV_HUGEPAGE
  if (MallocExtension_ReleaseFreeMemory == nullptr) return false;
  static std::once_flag once;
  std::call_once(once, [&readied] {
    // Taken from the allocator and given back at once: the allocator hands the space out
    // again to the allocations that follow, and the advice stays on the pages.
    constexpr size_t kBytes = size_t{256} << 20;
    void* space = std::malloc(kBytes);
    if (!space) return;
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(space) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(space) + kBytes) & ~(kHugePage - 1);
    madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    std::free(space);
    spaceBegin = reinterpret_cast<uintptr_t>(space);
    spaceEnd = end;
    usedAtPrepare = PagesInUse();
    largeHeapPrepared.store(true, std::memory_order_release);
    readied = true;
  });
#endif
  return readied;
}

bool LargeHeapPrepared() {
  return largeHeapPrepared.load(std::memory_order_acquire);
}

PageWarmer::PageWarmer(uintptr_t begin, uintptr_t end, std::function<uintptr_t()> frontier,
                       size_t ahead)
    : begin_(begin), end_(end), frontier_(std::move(frontier)), ahead_(ahead) {
  thread_ = std::thread([this] { Run(); });
}

PageWarmer::~PageWarmer() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  stopping_.notify_all();
  thread_.join();
}

size_t PageWarmer::Warmed() const {
  std::lock_guard lock(mutex_);
  return warmed_;
}

void PageWarmer::Run() {
#ifdef MADV_POPULATE_WRITE
  // Huge pages (where the range has them) one at a time, each from its start.
  const auto down = [](uintptr_t at) { return at & ~(kHugePage - 1); };
  uintptr_t next = down(begin_);  // below it, all is faulted in here or used already
  std::unique_lock lock(mutex_);
  while (!stop_) {
    lock.unlock();
    const uintptr_t used = std::clamp(frontier_(), begin_, end_);
    // The page holding the frontier is in use: the ones after it are to be ready.
    const uintptr_t from = std::max(next, down(used) + kHugePage);
    const uintptr_t to = std::min(end_, down(used) + kHugePage + ahead_);
    size_t size = 0;
    if (from < to) {
      size = std::min<uintptr_t>(kHugePage, to - from);
      // Faulting in changes no byte a page holds; a page faulted in already stays as it is.
      if (madvise(reinterpret_cast<void*>(from), size, MADV_POPULATE_WRITE) != 0) {
        lock.lock();
        break;  // not done by this system, or the range is gone: the work faults its own
      }
      next = from + size;
    }
    lock.lock();
    if (size > 0)
      warmed_ += size;
    else
      stopping_.wait_for(lock, std::chrono::milliseconds(1), [this] { return stop_; });
  }
#endif
}

std::unique_ptr<PageWarmer> WarmLargeHeap() {
  if (!LargeHeapPrepared()) return nullptr;
  // Two huge pages ahead, looked at each millisecond: a few milliseconds of the reading
  // thread's new memory, and little left unused when the model is made.
  constexpr size_t kAhead = 2 * kHugePage;
  try {
    return std::make_unique<PageWarmer>(
        spaceBegin, spaceEnd,
        [] {
          const size_t used = PagesInUse();
          return spaceBegin + (used - std::min(used, usedAtPrepare));
        },
        kAhead);
  } catch (const std::system_error&) {
    return nullptr;  // no thread to be had
  }
}

size_t AllocatedBytes() {
  size_t bytes = 0;
  if (MallocExtension_GetNumericProperty != nullptr &&
      MallocExtension_GetNumericProperty("generic.current_allocated_bytes", &bytes) != 0)
    return bytes;
  return mallinfo2().uordblks;
}

}  // namespace qv::platform::memory
