// Movable memory blocks that the data source manager and the application hand each
// other by handle (capability containers, native transfers), with lock and free calls.
#pragma once

#include <cstddef>

#include "platform/scan/twain.h"

namespace qv::platform::scan {

// A zero-initialised block of `size` bytes; null when it cannot be allocated.
TW_HANDLE AllocHandle(size_t size);
// The block's bytes, or null for a handle that is null, unknown or already freed.
void* LockHandle(TW_HANDLE handle);
void UnlockHandle(TW_HANDLE handle);
// Frees the block; false for a handle that is null, unknown or already freed.
bool FreeHandle(TW_HANDLE handle);
// The block's size in bytes; 0 for a handle that is not live.
size_t HandleSize(TW_HANDLE handle);

}  // namespace qv::platform::scan
