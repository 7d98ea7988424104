// Memory handles: opaque numbers that are never reused, each registered with its block,
// so a stale or foreign handle is refused instead of being dereferenced.
#include "platform/scan/twain_memory.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>
#include <unordered_map>

namespace qv::platform::scan {

namespace {
// Hands out heap blocks through one map from handle to block, guarded by a single mutex.
// AllocHandle enters a block, LockHandle and HandleSize look it up, and FreeHandle removes the
// entry before it releases the memory. Locks are not counted, so a pointer from LockHandle dies
// with the first FreeHandle on its handle.
struct Block {
  void* data;
  size_t size;
};

std::mutex& Mutex() {
  static std::mutex m;
  return m;
}
std::unordered_map<TW_HANDLE, Block>& Blocks() {
  static std::unordered_map<TW_HANDLE, Block> blocks;
  return blocks;
}
uintptr_t lastHandle = 0x10000;
}  // namespace

TW_HANDLE AllocHandle(size_t size) {
  // A zero size still takes one byte, so a null result means failure; the recorded size stays 0.
  void* data = std::calloc(size == 0 ? 1 : size, 1);
  if (!data) return nullptr;
  std::lock_guard lock(Mutex());
  lastHandle += 0x10;
  TW_HANDLE handle = reinterpret_cast<TW_HANDLE>(lastHandle);
  try {
    Blocks().emplace(handle, Block{data, size});
  } catch (const std::bad_alloc&) {
    std::free(data);
    return nullptr;
  }
  return handle;
}

void* LockHandle(TW_HANDLE handle) {
  if (!handle) return nullptr;
  std::lock_guard lock(Mutex());
  auto it = Blocks().find(handle);
  return it == Blocks().end() ? nullptr : it->second.data;
}

void UnlockHandle(TW_HANDLE) {}

bool FreeHandle(TW_HANDLE handle) {
  if (!handle) return false;
  void* data = nullptr;
  {
    std::lock_guard lock(Mutex());
    auto it = Blocks().find(handle);
    if (it == Blocks().end()) return false;
    data = it->second.data;
    Blocks().erase(it);
  }
  // The entry left the map under the lock, so of two threads freeing one handle only one gets
  // here.
  std::free(data);
  return true;
}

size_t HandleSize(TW_HANDLE handle) {
  if (!handle) return 0;
  std::lock_guard lock(Mutex());
  auto it = Blocks().find(handle);
  return it == Blocks().end() ? 0 : it->second.size;
}

}  // namespace qv::platform::scan
