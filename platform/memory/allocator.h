// The process's memory allocator: what the programs call of it.
#pragma once

#include <cstddef>

namespace qv::platform::memory {

// Hands the memory the allocator keeps free back to the system. The allocator keeps what a
// closed model freed for the next one; a long-running program calls this when a large part
// of its memory has just been freed (a document window closed), not during work.
void ReleaseFreeMemory();

// The bytes the program's allocations hold now (allocated and not yet freed), as the
// process's allocator counts them; for measurements. Subtract two readings as signed.
size_t AllocatedBytes();

}  // namespace qv::platform::memory
