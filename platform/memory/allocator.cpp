#include "platform/memory/allocator.h"

#if !defined(QV_THREAD_CACHING_ALLOCATOR)
#include <malloc.h>
#endif

#if defined(QV_THREAD_CACHING_ALLOCATOR)
// The thread-caching allocator's C interface (its runtime library ships no header).
extern "C" void MallocExtension_ReleaseFreeMemory(void);
#endif

namespace qv::platform::memory {

void ReleaseFreeMemory() {
#if defined(QV_THREAD_CACHING_ALLOCATOR)
  MallocExtension_ReleaseFreeMemory();
#else
  malloc_trim(0);
#endif
}

}  // namespace qv::platform::memory
