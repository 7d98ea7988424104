// The process's memory allocator: what the programs call of it.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace qv::platform::memory {

// Hands the memory the allocator keeps free back to the system. The allocator keeps what a
// closed model freed for the next one; a long-running program calls this when a large part
// of its memory has just been freed (a document window closed), not during work.
void ReleaseFreeMemory();

// Gives the allocator address space that the system backs with huge pages (2 MiB) as it is
// first touched, for a large model about to be made of many small objects (a large sheet
// being read): their memory then costs a page fault and its zeroing every 2 MiB rather than
// every 4 KiB, some 12,000 faults fewer for a 100,000-row sheet. Untouched, the space costs
// no memory. Once a process, and only under the thread-caching allocator, which keeps what is
// freed for its next allocations (the C library's allocator would give the space straight back).
// True for the call that readied it.
bool PrepareLargeHeap();
// Whether PrepareLargeHeap has readied that space: a large model is being made.
bool LargeHeapPrepared();

// Faults in, on a thread of its own, the pages of [begin, end) that lie less than `ahead` bytes
// past `frontier()`, the point up to which the work on other threads has used the range and
// which it moves up as it goes. That work then finds its new memory ready instead of waiting
// for each page to be cleared, while a core that would wait does the clearing. Stops at once
// and joins when destroyed; a system that cannot fault pages in on request ends it at its start.
class PageWarmer {
 public:
  PageWarmer(uintptr_t begin, uintptr_t end, std::function<uintptr_t()> frontier, size_t ahead);
  ~PageWarmer();
  PageWarmer(const PageWarmer&) = delete;
  PageWarmer& operator=(const PageWarmer&) = delete;

  // Bytes faulted in so far.
  size_t Warmed() const;

 private:
  void Run();
  const uintptr_t begin_, end_;
  const std::function<uintptr_t()> frontier_;
  const size_t ahead_;
  mutable std::mutex mutex_;
  std::condition_variable stopping_;
  bool stop_ = false;
  size_t warmed_ = 0;
  std::thread thread_;  // last: started once the rest is set
};

// A warmer of the space PrepareLargeHeap readied, following the allocator's use of it (which
// hands the space out from its start up), for the time a large model is being made and the
// core beside its reading thread may wait; null without that space. For the model the space
// was readied for: once models have been made and freed in it, the allocator serves from
// their free pages, which the warmer cannot follow.
std::unique_ptr<PageWarmer> WarmLargeHeap();

// The bytes the program's allocations hold now (allocated and not yet freed), as the
// process's allocator counts them; for measurements. Subtract two readings as signed.
size_t AllocatedBytes();

}  // namespace qv::platform::memory
