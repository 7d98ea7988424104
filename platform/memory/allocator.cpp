#include "platform/memory/allocator.h"

#include <malloc.h>

// The thread-caching allocator's C interface (its runtime library ships no header). Only
// the programs' executables link the allocator, so the names are weak: null in a program
// that runs on the C library's allocator.
extern "C" {
void MallocExtension_ReleaseFreeMemory(void) __attribute__((weak));
int MallocExtension_GetNumericProperty(const char* property, size_t* value) __attribute__((weak));
}

namespace qv::platform::memory {

void ReleaseFreeMemory() {
  if (MallocExtension_ReleaseFreeMemory != nullptr)
    MallocExtension_ReleaseFreeMemory();
  else
    malloc_trim(0);
}

size_t AllocatedBytes() {
  size_t bytes = 0;
  if (MallocExtension_GetNumericProperty != nullptr &&
      MallocExtension_GetNumericProperty("generic.current_allocated_bytes", &bytes) != 0)
    return bytes;
  return mallinfo2().uordblks;
}

}  // namespace qv::platform::memory
