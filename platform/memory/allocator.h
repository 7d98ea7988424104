// The process's memory allocator: what the programs call of it.
#pragma once

#include <cstddef>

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
void PrepareLargeHeap();
// Whether PrepareLargeHeap has readied that space: a large model is being made.
bool LargeHeapPrepared();

// The bytes the program's allocations hold now (allocated and not yet freed), as the
// process's allocator counts them; for measurements. Subtract two readings as signed.
size_t AllocatedBytes();

}  // namespace qv::platform::memory
